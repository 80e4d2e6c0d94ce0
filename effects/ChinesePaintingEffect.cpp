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
        for (int32_t i = 0; i < n; ++i) {
            const int32_t g0 = grey(p[i]);
            const int32_t gs = grey(soft[i]);
            // Ink where the picture is darker than its wash, four times the difference.
            const int32_t ink = std::clamp((gs - g0 - 4) * 4, 0, 230);
            // A quarter of the wash's colour around its toned grey.
            int32_t r, g, b;
            SplitWord(soft[i], swapRedBlue, r, g, b);
            const int32_t t = toneTable[gs];
            r = t + (r - gs) / 4;
            g = t + (g - gs) / 4;
            b = t + (b - gs) / 4;
            const int32_t keep = 255 - ink;
            r = std::clamp(r, 0, 255) * keep / 255;
            g = std::clamp(g, 0, 255) * keep / 255;
            b = std::clamp(b, 0, 255) * keep / 255;
            if (paper) {
                int32_t mr, mg, mb;
                SplitWord(paper[i], swapRedBlueSecond, mr, mg, mb);
                r = (r * mr) >> 8;
                g = (g * mg) >> 8;
                b = (b * mb) >> 8;
            }
            p[i] = uint32_t(PackWord(r, g, b, swapRedBlue));
        }
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
