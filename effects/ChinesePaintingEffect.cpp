#include "effects/ChinesePaintingEffect.h"

#include <algorithm>
#include <memory>

#include "effects/LookPass.h"
#include "imagecore/LookupTables.h"
#include "imagecore/QuillBlur.h"

namespace morvex {

void ChinesePaintingEffect::Run() {
    const int32_t n = PixelCount();
    if (n > 0) {
        // BLUR r=9 into a buffer of our own (no report: the blur is a step of this run).
        std::unique_ptr<int32_t[]> wash(new int32_t[size_t(n)]);
        QuillBlur blur(nullptr, pixels, width, height, 0, 2, ScaleBlurRadius(width, height, 9), wash.get());
        blur.Run();

        // Wash tone: CV RGB[(0,40),(128,176),(255,250)] on the wash's grey.
        ChannelTables tone;
        ThenCurve(tone, {{0, 40}, {128, 176}, {255, 250}});
        const int32_t* toneTable = tone.Red();
        const GreyWeights weights;
        const GreyWeights::Lanes grey = weights.ForOrder(swapRedBlue);
        const uint32_t* paper = reinterpret_cast<const uint32_t*>(LoadMask(*this, kPaper));
        uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
        const uint32_t* soft = reinterpret_cast<const uint32_t*>(wash.get());
        // Channels by byte position (every step treats them alike); the paper's
        // lanes are crossed when its channel order differs.
        const bool crossed = (swapRedBlue != 0) != (swapRedBlueSecond != 0);
        const int shiftHi = crossed ? 0 : 16, shiftLo = crossed ? 16 : 0;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t g0 = grey(p[i]);
            const uint32_t s = soft[i];
            const int32_t gs = grey(s);
            // Ink where the picture is darker than its wash, four times the difference.
            const int32_t keep = 256 - std::clamp((gs - g0 - 4) * 4, 0, 230);
            // A quarter of the wash's colour around its toned grey.
            const int32_t t = toneTable[gs];
            int32_t a = std::clamp(t + ((int32_t((s >> 16) & 0xFF) - gs) >> 2), 0, 255);
            int32_t b = std::clamp(t + ((int32_t((s >> 8) & 0xFF) - gs) >> 2), 0, 255);
            int32_t c = std::clamp(t + ((int32_t(s & 0xFF) - gs) >> 2), 0, 255);
            a = (a * keep) >> 8;
            b = (b * keep) >> 8;
            c = (c * keep) >> 8;
            if (paper) {
                const uint32_t m = paper[i];
                a = (a * int32_t((m >> shiftHi) & 0xFF)) >> 8;
                b = (b * int32_t((m >> 8) & 0xFF)) >> 8;
                c = (c * int32_t((m >> shiftLo) & 0xFF)) >> 8;
            }
            p[i] = 0xFF000000u | uint32_t(a) << 16 | uint32_t(b) << 8 | uint32_t(c);
        }
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
