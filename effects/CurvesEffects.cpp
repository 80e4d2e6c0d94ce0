#include "effects/CurvesEffects.h"

#include <memory>

#include "effects/CompositeSteps.h"
#include "effects/Recipe.h"
#include "imagecore/Adjustments.h"
#include "imagecore/LookupTables.h"
#include "imagecore/Parallel.h"

namespace morvex {

void CurvesEffects::Run() {
    member_ = FindCurvesMember(effectId);
    if (!member_) return;
    step = 0;
    // The paper is fetched before any stage writes, so a missing one leaves
    // the picture as it was.
    if (member_->tail == CurvesTail::MaskMultiply || member_->tail == CurvesTail::Toning) {
        mask_ = reinterpret_cast<const uint32_t*>(LoadMask(*this, kCurvesMask));
        if (!mask_) {
            Finish();
            return;
        }
    }
    if (member_->stages.empty())
        Tail();
    else
        RunStage(member_->stages.front());
    // A stage that did not report back ends the chain here.
    Finish();
}

void CurvesEffects::OnAlgorithmFinished(int32_t*, int32_t, int32_t) {
    if (reported_ || !member_) return;
    if (step + 1 < static_cast<int32_t>(member_->stages.size())) {
        ++step;
        RunStage(member_->stages[step]);
        return;
    }
    Tail();
}

void CurvesEffects::Finish() {
    if (reported_) return;
    reported_ = true;
    ReportFinished(pixels, width, height);
}

void CurvesEffects::RunStage(const CurvesStage& stage) {
    if (stage.frame) {
        ApplyColorFrame frame(this, pixels, width, height, stage.frameColour, stage.frameFactor);
        frame.swapRedBlue = swapRedBlue;
        frame.Run();
        return;
    }
    PreStep(stage.pre, stage.preValue);
    int32_t counts[3];
    const std::vector<int32_t> points = steps::JoinCurvePoints(stage.red, stage.green, stage.blue, counts);
    auto curves = std::make_unique<Curves>(this, pixels, width, height, points.data(), counts);
    curves->swapRedBlue = swapRedBlue;
    if (member_->levelTables) BuildLevelTables(curves->tables[0], curves->tables[1], curves->tables[2], value, false);
    curves->Run();
}

void CurvesEffects::PreStep(CurvesPreStep pre, int32_t v) {
    const int32_t n = PixelCount();
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    switch (pre) {
        case CurvesPreStep::None:
            return;
        case CurvesPreStep::Contrast: {
            int32_t t[256];
            steps::ContrastTable(v, t);
            ApplyChannelTables(t, t, t);
            return;
        }
        case CurvesPreStep::Grey: {
            const GreyWeights weights;
            const GreyWeights::Lanes grey = weights.ForOrder(swapRedBlue);
            for (int32_t i = 0; i < n; ++i) {
                const uint32_t g = uint32_t(grey(p[i]));
                p[i] = 0xFF000000u | (g << 16) | (g << 8) | g;
            }
            return;
        }
        case CurvesPreStep::Saturation: {
            // The value-only tool scales saturation (a negative value fades
            // colour); it keeps state per pixel, so one tool a thread.
            const int32_t swap = swapRedBlue;
            ForEachPart(n, 1 << 16, 0, [&](int64_t begin, int64_t end) {
                HueSaturationAlgorithm saturation(v, 1);
                for (int64_t i = begin; i < end; ++i) {
                    int32_t r, g, b;
                    SplitWord(p[i], swap, r, g, b);
                    SplitWord(uint32_t(saturation.AdjustPixel(PackWord(r, g, b, 1))), 1, r, g, b);
                    p[i] = uint32_t(PackWord(r, g, b, swap));
                }
            });
            return;
        }
    }
}

void CurvesEffects::Tail() {
    const int32_t n = PixelCount();
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    switch (member_->tail) {
        case CurvesTail::Report:
            break;
        case CurvesTail::Saturation:
            PreStep(CurvesPreStep::Saturation, member_->tailValue);
            break;
        case CurvesTail::MaskMultiply: {
            ChannelTables identity;
            TableMultiplyPass(*this, identity.Red(), identity.Green(), identity.Blue(), mask_, false);
            break;
        }
        case CurvesTail::Toning: {
            const CurvesToning& t = member_->toning;
            int32_t cr[256], cg[256], cb[256];
            steps::ColorBalanceTables(t.red, t.green, t.blue, 100, cr, cg, cb);
            const int32_t* tone[3] = {cr, cg, cb};
            const Fade toneFade(t.tone);
            const Fade greyFade(t.grey);
            const GreyWeights weights;
            const int32_t swap = swapRedBlue, swapMask = swapRedBlueSecond;
            const uint32_t* mask = mask_;
            ForEachPart(n, 1 << 16, 0, [&](int64_t begin, int64_t end) {
                for (int64_t i = begin; i < end; ++i) {
                    int32_t c[3], m[3];
                    SplitWord(p[i], swap, c[0], c[1], c[2]);
                    SplitWord(mask[i], swapMask, m[0], m[1], m[2]);
                    const int32_t g = weights.Grey(c[0], c[1], c[2]);
                    for (int k = 0; k < 3; ++k) {
                        int32_t v = MultiplyChannel(toneFade(tone[k][g], c[k]), m[k]);
                        if (t.grey > 0.0f) v = greyFade(g, v);
                        c[k] = v;
                    }
                    p[i] = uint32_t(PackWord(c[0], c[1], c[2], swap));
                }
            });
            break;
        }
    }
    Finish();
}

}  // namespace morvex
