/*
 * Turns the picture grey and sends each grey through a steep levels ramp whose start follows the
 * slider.
 */
#include "effects/ThresholdAlgorithm.h"

#include "effects/Recipe.h"

namespace morvex {

int32_t ThresholdAlgorithm::ThresholdBase(int32_t v) {
    if (v < 0) return v * 80 / 50 + 80;
    // Truncating: level 25 gives 3625 / 50 = 72, plus 80 = 152. At level 50 the ramp ends at 225 +
    // 30 = 255.
    if (v > 0) return v * 145 / 50 + 80;
    return 80;
}

void ThresholdAlgorithm::Run() {
    const int32_t b = ThresholdBase(level);
    ChannelTables t;
    t.Levels({b, b + 30, 0, 255, 1.0}, {}, {});
    const int32_t* ramp = t.Red();
    const GreyWeights weights;
    const GreyWeights::Lanes grey = weights.ForOrder(swapRedBlue);
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    const int32_t n = PixelCount();
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t v = static_cast<uint32_t>(ramp[grey(p[i])]);
        p[i] = 0xFF000000u | (v << 16) | (v << 8) | v;
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
