#include "effects/Lomo2.h"

#include "effects/LookPass.h"

namespace morvex {

void Lomo2::Run() {
    LookPass pass;
    ChannelTables& t = pass.tables;
    switch (effectId) {
        case 74:  // Delicacy: HS sat=-20 ; BR 10 ; S-curve -10 ; CC r=4 g=0 b=2 s=137 (pastel) ; soft vignette
            pass.saturation = -20;
            t.Brightness(10);
            ThenSCurve(t, -10);
            t.ColorBalance(4, 0, 2, 137);
            pass.mask = kSoftVignette;
            break;
        case 75:  // Active day: HS sat=30 ; S-curve 18 ; CC r=4 g=2 b=-4 s=137 ; tunnel vignette
            pass.saturation = 30;
            ThenSCurve(t, 18);
            t.ColorBalance(4, 2, -4, 137);
            pass.mask = kTunnelVignette;
            break;
        case 76:  // Lomo cross: HS sat=20 ; CV R S-curve, B lifted and cut ; tunnel vignette
            pass.saturation = 20;
            ThenCurves(t, {{0, 0}, {70, 50}, {180, 210}, {255, 255}}, {{0, 0}, {128, 138}, {255, 255}},
                       {{0, 40}, {255, 215}});
            pass.mask = kTunnelVignette;
            break;
        case 77: {  // Cold tones: CC r=-8 g=0 b=12 s=137 times the level strength ; S-curve 12 ; soft vignette
            const float s = LevelStrength(level);
            t.ColorBalance(int32_t(-8 * s), 0, int32_t(12 * s), 137);
            ThenSCurve(t, 12);
            pass.mask = kSoftVignette;
            break;
        }
        case 78:  // Cruise: COL SoftLight #40A0C0 o=0.5 (sea teal) ; S-curve 15 ; HS sat=15 ; soft vignette
            pass.saturation = 15;
            ThenColour(t, LookBlend::SoftLight, 0x40A0C0, 0.5f);
            ThenSCurve(t, 15);
            pass.mask = kSoftVignette;
            break;
        case 79:  // Evening light: COL Multiply #FFB070 o=0.6 ; S-curve 10 ; dark vignette
            ThenColour(t, LookBlend::Multiply, 0xFFB070, 0.6f);
            ThenSCurve(t, 10);
            pass.mask = kDarkVignette;
            break;
        case 80:  // Contrast: HS sat=10 ; S-curve 30 ; dark vignette
            pass.saturation = 10;
            ThenSCurve(t, 30);
            pass.mask = kDarkVignette;
            break;
        case 81:  // Aqua: CC r=-12 g=4 b=8 s=137 ; COL Screen #003040 ; soft vignette
            t.ColorBalance(-12, 4, 8, 137);
            ThenColour(t, LookBlend::Screen, 0x003040);
            pass.mask = kSoftVignette;
            break;
        case 82:  // Ice: HS sat=-40 ; CC r=-8 g=0 b=10 s=137 ; BR 10 ; S-curve 8 ; soft vignette
            pass.saturation = -40;
            t.ColorBalance(-8, 0, 10, 137).Brightness(10);
            ThenSCurve(t, 8);
            pass.mask = kSoftVignette;
            break;
        case 83:  // Blue: COL Overlay #2050C0 o=0.5 ; dark vignette
            ThenColour(t, LookBlend::Overlay, 0x2050C0, 0.5f);
            pass.mask = kDarkVignette;
            break;
        case 84:  // Green lomo: LV G(20,220) ; S-curve 18 ; tunnel vignette
            t.Levels({}, {20, 220, 0, 255, 1.0}, {});
            ThenSCurve(t, 18);
            pass.mask = kTunnelVignette;
            break;
        case 85:  // Black-and-white lomo: GS ; S-curve 28 ; tunnel vignette
            pass.grey = true;
            ThenSCurve(t, 28);
            pass.mask = kTunnelVignette;
            break;
        default:
            return;
    }
    RunLookPass(*this, pass);
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
