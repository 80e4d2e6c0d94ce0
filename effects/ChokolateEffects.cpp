#include "effects/ChokolateEffects.h"

#include <algorithm>

#include "effects/LookPass.h"
#include "imagecore/LookupTables.h"
#include "imagecore/QuillBlur.h"

namespace morvex {

void ChokolateEffects::Run() {
    if (PixelCount() == 0) {
        FinishOnce();
        return;
    }
    QuillBlur blur(this, pixels, width, height, 0, 2, ScaleBlurRadius(width, height, 9));
    RunInner(blur);
}

void ChokolateEffects::Continue(int32_t* blurred, int32_t, int32_t) {
    // BLUR r=9 => SoftLight o=0.6 ; GS ; duotone #2B1608..#F5DEB3 ; S-curve 8,
    // laid over the picture at 0.75 (0.5 at level -50, 1 at 50).
    LookPass pass;
    pass.layer = blurred;
    pass.layerBlend = LookBlend::SoftLight;
    pass.layerOpacity = 0.6f;
    pass.grey = true;
    ThenDuotone(pass.tables, 0x2B1608, 0xF5DEB3);
    ThenSCurve(pass.tables, 8);
    pass.strength = 0.75f + 0.25f * float(std::clamp(level, -50, 50)) / 50.0f;
    RunLookPass(*this, pass);
}

}  // namespace morvex
