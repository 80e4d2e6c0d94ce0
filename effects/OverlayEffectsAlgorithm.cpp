#include "effects/OverlayEffectsAlgorithm.h"

#include "effects/LookPass.h"

namespace morvex {

namespace {

constexpr const char* kAgedPaper = "Assets\\masks\\r007.jpg";
constexpr const char* kScratches = "Assets\\masks\\r008.jpg";
constexpr const char* kWarmOval = "Assets\\masks\\r22mask.jpg";
constexpr const char* kBandedGrain = "Assets\\masks\\r23mask.jpg";

}  // namespace

void OverlayEffectsAlgorithm::Run() {
    LookPass pass;
    ChannelTables& t = pass.tables;
    switch (effectId) {
        case 29:  // Dusk blue: COL Overlay #3A4A8C o=0.5 ; S-curve 10
            ThenColour(t, LookBlend::Overlay, 0x3A4A8C, 0.5f);
            ThenSCurve(t, 10);
            break;
        case 30:  // Amber glow: COL SoftLight #FF9A3C o=0.6 ; BR 5
            ThenColour(t, LookBlend::SoftLight, 0xFF9A3C, 0.6f);
            t.Brightness(5);
            break;
        case 31:  // Blue matte: COL Screen #1E2A5A o=0.6 (lifted blue blacks) ; S-curve 12
            ThenColour(t, LookBlend::Screen, 0x1E2A5A, 0.6f);
            ThenSCurve(t, 12);
            break;
        case 32:  // Old-Style: GS ; COL Overlay #8C7A5A o=0.7 (brown toned grey) ; MASK scratches Multiply
            pass.grey = true;
            ThenColour(t, LookBlend::Overlay, 0x8C7A5A, 0.7f);
            pass.mask = kScratches;
            break;
        case 33:  // In Love: COL Screen #FF6F91 o=0.3 ; COL SoftLight #FFD1DC o=0.6 ; the level sets the strength
            ThenColour(t, LookBlend::Screen, 0xFF6F91, 0.3f);
            ThenColour(t, LookBlend::SoftLight, 0xFFD1DC, 0.6f);
            pass.strength = LevelStrength(level);
            break;
        case 34:  // Green cast: COL SoftLight #6FBF73 o=0.6 ; S-curve 5
            ThenColour(t, LookBlend::SoftLight, 0x6FBF73, 0.6f);
            ThenSCurve(t, 5);
            break;
        case 35:  // Warm: CC r=12 g=4 b=-12 s=137 ; COL SoftLight #FFB060 o=0.5
            t.ColorBalance(12, 4, -12, 137);
            ThenColour(t, LookBlend::SoftLight, 0xFFB060, 0.5f);
            break;
        case 36:  // Old Book: HS sat=-35 ; COL Overlay #C89858 o=0.6 ; MASK aged paper Multiply
            pass.saturation = -35;
            ThenColour(t, LookBlend::Overlay, 0xC89858, 0.6f);
            pass.mask = kAgedPaper;
            break;
        case 37:  // Old Film: GS ; S-curve -12 (faded) ; COL Screen #302010 (faded warm blacks) ; MASK scratches Multiply
            pass.grey = true;
            ThenSCurve(t, -12);
            ThenColour(t, LookBlend::Screen, 0x302010);
            pass.mask = kScratches;
            break;
        case 38:  // Evening: COL Multiply #FFC890 ; COL Overlay #40307A o=0.35
            ThenColour(t, LookBlend::Multiply, 0xFFC890);
            ThenColour(t, LookBlend::Overlay, 0x40307A, 0.35f);
            break;
        case 39:  // Hot: CC r=20 g=0 b=-20 s=137 ; COL Overlay #FF5000 o=0.4 ; S-curve 15
            t.ColorBalance(20, 0, -20, 137);
            ThenColour(t, LookBlend::Overlay, 0xFF5000, 0.4f);
            ThenSCurve(t, 15);
            break;
        case 40:  // Family Film: HS sat=-20 ; COL SoftLight #F0C890 ; COL Screen #281E14 ; MASK banded grain Multiply
            pass.saturation = -20;
            ThenColour(t, LookBlend::SoftLight, 0xF0C890);
            ThenColour(t, LookBlend::Screen, 0x281E14);
            pass.mask = kBandedGrain;
            break;
        case 41:  // Inspiration: COL Overlay #3CB4C8 o=0.35 (teal) ; COL Screen #FFE0B0 o=0.25 ; S-curve 8
            ThenColour(t, LookBlend::Overlay, 0x3CB4C8, 0.35f);
            ThenColour(t, LookBlend::Screen, 0xFFE0B0, 0.25f);
            ThenSCurve(t, 8);
            break;
        case 42:  // Night violet: COL Multiply #B8A8E0 ; COL Screen #1A0830 ; S-curve 10
            ThenColour(t, LookBlend::Multiply, 0xB8A8E0);
            ThenColour(t, LookBlend::Screen, 0x1A0830);
            ThenSCurve(t, 10);
            break;
        case 43:  // Gray Mood: HS sat=-40 ; COL Multiply #C8D0D8 ; COL Screen #202428 ; S-curve 10
            pass.saturation = -40;
            ThenColour(t, LookBlend::Multiply, 0xC8D0D8);
            ThenColour(t, LookBlend::Screen, 0x202428);
            ThenSCurve(t, 10);
            break;
        case 44:  // Cool light: COL HardLight #7F9FFF o=0.3 ; BR 5
            ThenColour(t, LookBlend::HardLight, 0x7F9FFF, 0.3f);
            t.Brightness(5);
            break;
        case 45:  // Romance: COL SoftLight #FF8CA0 o=0.7 ; BR 5 ; MASK warm oval Multiply
            ThenColour(t, LookBlend::SoftLight, 0xFF8CA0, 0.7f);
            t.Brightness(5);
            pass.mask = kWarmOval;
            break;
        default:
            return;
    }
    RunLookPass(*this, pass);
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
