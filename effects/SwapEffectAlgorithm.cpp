/*
 * Permutes the colour channels of each pixel in place, as told by the table row whose id matches
 * the effect.
 */
#include "effects/SwapEffectAlgorithm.h"

#include "effects/Recipe.h"

namespace morvex {

namespace {

enum Source { kRed, kGreen, kBlue };

struct SwapRow {
    int32_t id;
    Source hi, mid, lo;  // channels written to bits 16-23, 8-15, 0-7
};

constexpr SwapRow kRows[] = {
    {28, kGreen, kBlue, kRed},
    {47, kGreen, kRed, kBlue},
    {48, kBlue, kRed, kGreen},
    {49, kRed, kBlue, kGreen},
};

}  // namespace

void SwapEffectAlgorithm::Run() {
    const SwapRow* row = nullptr;
    for (const SwapRow& r : kRows)
        if (r.id == effectId) row = &r;
    if (row) {
        uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
        const int32_t n = PixelCount();
        for (int32_t i = 0; i < n; ++i) {
            int32_t c[3];
            SplitWord(p[i], swapRedBlue, c[kRed], c[kGreen], c[kBlue]);
            // The row names source channels for fixed bit positions, so swapRedBlue affects only
            // the split above; id 28 puts green in bits 16-23, and alpha becomes 255.
            p[i] = 0xFF000000u | (uint32_t(c[row->hi]) << 16) | (uint32_t(c[row->mid]) << 8) | uint32_t(c[row->lo]);
        }
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
