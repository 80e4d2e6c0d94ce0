#include "effects/Effects80.h"

#include "effects/LookPass.h"
#include "imagecore/LookupTables.h"
#include "imagecore/QuillBlur.h"

namespace morvex {

namespace {

// The glow: blur window, how it is blended over the picture and at what opacity.
struct Glow {
    int32_t radius;
    LookBlend mode;
    float opacity;
};

bool GlowFor(int32_t id, Glow& glow) {
    switch (id) {
        case 69:
            glow = {21, LookBlend::Screen, 0.5f};
            return true;
        case 70:
            glow = {15, LookBlend::SoftLight, 0.8f};
            return true;
        case 71:
            glow = {15, LookBlend::Screen, 0.35f};
            return true;
        case 72:
            glow = {25, LookBlend::Screen, 0.45f};
            return true;
        case 73:
            glow = {21, LookBlend::Lighten, 0.6f};
            return true;
        default:
            return false;
    }
}

}  // namespace

void Effects80::Run() {
    Glow glow{};
    if (!GlowFor(effectId, glow)) return;
    if (PixelCount() == 0) {
        FinishOnce();
        return;
    }
    QuillBlur blur(this, pixels, width, height, 0, 2, ScaleBlurRadius(width, height, glow.radius));
    RunInner(blur);
}

void Effects80::Continue(int32_t* blurred, int32_t, int32_t) {
    Glow glow{};
    GlowFor(effectId, glow);
    LookPass pass;
    ChannelTables& t = pass.tables;
    pass.mask = kVignette;
    switch (effectId) {
        case 69:  // Pink dream: BLUR r=21 => Screen o=0.5 ; COL SoftLight #FF80C0 o=0.6 ; vignette
            ThenColour(t, LookBlend::SoftLight, 0xFF80C0, 0.6f);
            break;
        case 70:  // Romance: BLUR r=15 => SoftLight o=0.8 ; COL Overlay #FFA07A o=0.4 ; vignette
            ThenColour(t, LookBlend::Overlay, 0xFFA07A, 0.4f);
            break;
        case 71:  // Twilight: BLUR r=15 => Screen o=0.35 ; COL Multiply #8070C0 o=0.5 ; S-curve 10 ; vignette
            ThenColour(t, LookBlend::Multiply, 0x8070C0, 0.5f);
            ThenSCurve(t, 10);
            break;
        case 72:  // Neon: BLUR r=25 => Screen o=0.45 times the level strength ; COL SoftLight #60C0FF o=0.5 ; vignette
            glow.opacity *= LevelStrength(level);
            ThenColour(t, LookBlend::SoftLight, 0x60C0FF, 0.5f);
            break;
        case 73:  // In Love: BLUR r=21 => Lighten o=0.6 ; COL Screen #FF4070 o=0.2 ; vignette
            ThenColour(t, LookBlend::Screen, 0xFF4070, 0.2f);
            break;
        default:
            return;
    }
    pass.layer = blurred;
    pass.layerBlend = glow.mode;
    pass.layerOpacity = glow.opacity;
    RunLookPass(*this, pass);
}

}  // namespace morvex
