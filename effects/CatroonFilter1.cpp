#include "effects/CatroonFilter1.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "effects/LookPass.h"
#include "imagecore/LookupTables.h"
#include "imagecore/QuillBlur.h"

namespace morvex {

int32_t CatroonFilter1::EdgeThreshold(int32_t level) { return 45 - std::clamp(level, -50, 50) / 2; }

int32_t CatroonFilter1::Bands(int32_t level) {
    level = std::clamp(level, -50, 50);
    return level < 0 ? 8 : (level < 25 ? 6 : 5);
}

void CatroonFilter1::Run() {
    if (PixelCount() == 0) {
        FinishOnce();
        return;
    }
    QuillBlur blur(this, pixels, width, height, 0, 2, ScaleBlurRadius(width, height, 5));
    RunInner(blur);
}

void CatroonFilter1::Continue(int32_t* blurredWords, int32_t, int32_t) {
    const int32_t w = width, h = height, n = PixelCount();
    const uint32_t* blurred = reinterpret_cast<const uint32_t*>(blurredWords);
    const GreyWeights weights;
    const GreyWeights::Lanes lanes = weights.ForOrder(swapRedBlue);
    std::unique_ptr<uint8_t[]> grey(new uint8_t[size_t(n)]);
    for (int32_t i = 0; i < n; ++i) grey[i] = uint8_t(lanes(blurred[i]));

    // Flat colour: every channel snapped to the middle of its band, then HS sat=25.
    // Channels are taken by byte position: both steps treat them alike.
    const int32_t bands = Bands(level);
    int32_t band[256];
    for (int32_t v = 0; v < 256; ++v) band[v] = (v * bands / 256) * 255 / (bands - 1);
    const Saturator saturation(SaturationFactor(25));

    // Lines fade in over one threshold's width above the threshold: what is
    // kept of the colour, in 1/256 steps, by edge strength.
    const int32_t threshold = EdgeThreshold(level);
    int32_t keep[2041];
    for (int32_t e = 0; e <= 2040; ++e) keep[e] = 256 - std::clamp((e - threshold) * 256 / threshold, 0, 256);

    uint32_t* out = reinterpret_cast<uint32_t*>(pixels);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* up = grey.get() + int64_t(std::max(y - 1, 0)) * w;
        const uint8_t* mid = grey.get() + int64_t(y) * w;
        const uint8_t* down = grey.get() + int64_t(std::min(y + 1, h - 1)) * w;
        const uint32_t* src = blurred + int64_t(y) * w;
        uint32_t* row = out + int64_t(y) * w;
        for (int32_t x = 0; x < w; ++x) {
            const int32_t l = x > 0 ? x - 1 : 0, r = x + 1 < w ? x + 1 : w - 1;
            const int32_t gx = (up[r] + 2 * mid[r] + down[r]) - (up[l] + 2 * mid[l] + down[l]);
            const int32_t gy = (down[l] + 2 * down[x] + down[r]) - (up[l] + 2 * up[x] + up[r]);
            const int32_t k = keep[std::abs(gx) + std::abs(gy)];
            const uint32_t v = src[x];
            int32_t a = band[(v >> 16) & 0xFF], b = band[(v >> 8) & 0xFF], c = band[v & 0xFF];
            saturation.Apply<true>(a, b, c);
            row[x] = 0xFF000000u | uint32_t((a * k) >> 8) << 16 | uint32_t((b * k) >> 8) << 8 | uint32_t((c * k) >> 8);
        }
    }
}

}  // namespace morvex
