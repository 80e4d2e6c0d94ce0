#include "effects/Lomo1.h"

#include <algorithm>

#include "effects/Recipe.h"

namespace morvex {

void Lomo1::Run() {
    switch (effectId) {
        case 56:
            RunContrastGrade(0, 0, 0);
            break;
        case 58:
            RunContrastGrade(6, 6, -12);
            break;
        case 59:
            RunCrossGrade();
            break;
        case 60:
            RunGreenLevels();
            break;
        case 61:
            RunGreyLevels();
            break;
        default:
            return;
    }
    ReportFinished(pixels, width, height);
}

// Grades through the tables, then multiplies by the vignette. Without the
// vignette the image stays as it is.
void Lomo1::MultiplyVignette(const int32_t* tr, const int32_t* tg, const int32_t* tb) {
    const uint32_t* mask = reinterpret_cast<const uint32_t*>(LoadMask(*this, kVignette));
    if (mask) TableMultiplyPass(*this, tr, tg, tb, mask, false);
}

// 56, 58: CC (strength 137) ; CT 10 ; vignette.
void Lomo1::RunContrastGrade(int32_t red, int32_t green, int32_t blue) {
    ChannelTables t;
    t.ColorBalance(red, green, blue, 137).Contrast(10);
    MultiplyVignette(t.Red(), t.Green(), t.Blue());
}

// 59: red CT 40, green + 47, blue CT 25 + 8 ; vignette.
void Lomo1::RunCrossGrade() {
    int32_t tr[256], tg[256], tb[256];
    steps::ContrastTable(40, tr);
    steps::ContrastTable(25, tb);
    for (int32_t i = 0; i < 256; ++i) {
        tg[i] = std::min(255, i + 47);
        tb[i] = std::min(255, tb[i] + 8);
    }
    MultiplyVignette(tr, tg, tb);
}

// 60: green input 31..207 stretched to 0..255 ; vignette.
void Lomo1::RunGreenLevels() {
    ChannelTables t;
    t.Levels({}, {31, 207, 0, 255, 1.0}, {});
    MultiplyVignette(t.Red(), t.Green(), t.Blue());
}

// 61: GS ; red levels 100..200 on the grey ; times the vignette's red for all three.
void Lomo1::RunGreyLevels() {
    const uint32_t* mask = reinterpret_cast<const uint32_t*>(LoadMask(*this, kVignette));
    if (!mask) return;
    ChannelTables t;
    t.Levels({100, 200, 0, 255, 1.0}, {}, {});
    const int32_t* levels = t.Red();
    const GreyWeights weights;
    const GreyWeights::Lanes grey = weights.ForOrder(swapRedBlue);
    const int shift = swapRedBlueSecond ? 16 : 0;
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    const int32_t n = PixelCount();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t v = MultiplyChannel(levels[grey(p[i])], (mask[i] >> shift) & 0xFF);
        p[i] = 0xFF000000u | (uint32_t(v) << 16) | (uint32_t(v) << 8) | uint32_t(v);
    }
}

}  // namespace morvex
