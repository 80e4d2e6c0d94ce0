#include "effects/October15Filters.h"

#include "effects/LookPass.h"

namespace morvex {

void October15Filters::Run() {
    LookPass pass;
    ChannelTables& t = pass.tables;
    switch (effectId) {
        case 231:  // Nashville: COL Multiply #F8E0C8 (peach) ; CV B[(0,64),(255,210)] ; S-curve 12 ; COL Screen #2A0030 o=0.5
            ThenColour(t, LookBlend::Multiply, 0xF8E0C8);
            ThenCurves(t, {}, {}, {{0, 64}, {255, 210}});
            ThenSCurve(t, 12);
            ThenColour(t, LookBlend::Screen, 0x2A0030, 0.5f);
            break;
        case 232:  // Reyes: HS sat=-25 ; S-curve -14 (faded) ; BR 12 ; COL SoftLight #EFCDAD o=0.5
            pass.saturation = -25;
            ThenSCurve(t, -14);
            t.Brightness(12);
            ThenColour(t, LookBlend::SoftLight, 0xEFCDAD, 0.5f);
            break;
        case 233:  // Crema: HS sat=-15 ; COL SoftLight #F3E2C7 ; CV RGB[(0,20),(255,245)] (creamy, soft ends)
            pass.saturation = -15;
            ThenColour(t, LookBlend::SoftLight, 0xF3E2C7);
            ThenCurve(t, {{0, 20}, {255, 245}});
            break;
        case 234:  // Sierra: S-curve -10 ; COL Overlay #D09060 o=0.3 ; CV RGB[(0,35),(128,124),(255,230)] (faded warm)
            ThenSCurve(t, -10);
            ThenColour(t, LookBlend::Overlay, 0xD09060, 0.3f);
            ThenCurve(t, {{0, 35}, {128, 124}, {255, 230}});
            break;
        case 235:  // Amaro: HS sat=-10 ; BR 10 ; CC r=0 g=2 b=6 s=137 ; COL Screen #1C1C3C o=0.4 (airy, cool shadows)
            pass.saturation = -10;
            t.Brightness(10).ColorBalance(0, 2, 6, 137);
            ThenColour(t, LookBlend::Screen, 0x1C1C3C, 0.4f);
            break;
        case 236:  // Toreador: HS sat=20 ; S-curve 20 ; CC r=8 g=-2 b=-6 s=137 ; CV R[(0,0),(128,142),(255,255)] (bold red)
            pass.saturation = 20;
            ThenSCurve(t, 20);
            t.ColorBalance(8, -2, -6, 137);
            ThenCurves(t, {{0, 0}, {128, 142}, {255, 255}}, {}, {});
            break;
        case 237:  // Retro green: CV G[(0,15),(255,240)] ; COL SoftLight #88C0A0 o=0.5 ; S-curve 6
            ThenCurves(t, {}, {{0, 15}, {255, 240}}, {});
            ThenColour(t, LookBlend::SoftLight, 0x88C0A0, 0.5f);
            ThenSCurve(t, 6);
            break;
        case 238:  // Tonique: HS sat=-60 ; COL Multiply #E8DCC8 ; S-curve 18 (muted, near monochrome)
            pass.saturation = -60;
            ThenColour(t, LookBlend::Multiply, 0xE8DCC8);
            ThenSCurve(t, 18);
            break;
        default:
            return;
    }
    RunLookPass(*this, pass);
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
