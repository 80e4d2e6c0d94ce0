/*
 * Folds chains of tone steps into one 256-entry table per channel, so a pixel loop needs a single
 * lookup per channel however many steps were added. TableMultiplyPass applies such tables and a
 * mask in one loop, and LoadMask fetches a mask at the image's own size, so both can share one
 * pixel index. ContinuationEffect runs another algorithm with itself as listener and uses three
 * flags to turn whatever that run reports into one finished report.
 */
#include "effects/Recipe.h"

namespace morvex {

ChannelTables::ChannelTables() {
    for (auto& t : t_)
        for (int32_t i = 0; i < 256; ++i) t[i] = i;
}

// Rewrites the table outputs, not the inputs, so order matters: if entry 10 holds 40 and the new
// step maps 40 to 55, entry 10 becomes 55. The 0xFF mask keeps the lookup inside the step table,
// but it wraps: 256 would read entry 0.
ChannelTables& ChannelTables::Then(const int32_t* red, const int32_t* green, const int32_t* blue) {
    const int32_t* step[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i) t_[c][i] = step[c][t_[c][i] & 0xFF];
    return *this;
}

ChannelTables& ChannelTables::ColorBalance(int32_t red, int32_t green, int32_t blue, int32_t strength) {
    int32_t r[256], g[256], b[256];
    steps::ColorBalanceTables(red, green, blue, strength, r, g, b);
    return Then(r, g, b);
}

ChannelTables& ChannelTables::Brightness(int32_t value) {
    int32_t t[256];
    steps::BrightnessTable(value, t);
    return Then(t);
}

ChannelTables& ChannelTables::Contrast(int32_t value) {
    int32_t t[256];
    steps::ContrastTable(value, t);
    return Then(t);
}

ChannelTables& ChannelTables::Levels(const steps::LevelsChannel& red, const steps::LevelsChannel& green,
                                     const steps::LevelsChannel& blue) {
    int32_t r[256], g[256], b[256];
    steps::LevelsTables(red, green, blue, r, g, b);
    return Then(r, g, b);
}

namespace {

// Tables and mask bytes are taken by byte position, so the loop itself does
// not look at the flags. sameOrder: the mask has the image's channel order.
template <bool Grey, bool SameOrder>
void TableMultiplyLoop(uint32_t* p, const uint32_t* mask, int32_t n, const int32_t* thi, const int32_t* tmid,
                       const int32_t* tlo, GreyWeights::Lanes grey) {
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t w = p[i];
        int32_t hi, mid, lo;
        if constexpr (Grey) {
            hi = mid = lo = grey(w);
        } else {
            hi = (w >> 16) & 0xFF;
            mid = (w >> 8) & 0xFF;
            lo = w & 0xFF;
        }
        const uint32_t m = mask[i];
        // The mask has its own channel order; when it differs from the image's, its outer bytes
        // trade places so that red still multiplies red. The middle byte is green in both orders.
        const int32_t mhi = SameOrder ? (m >> 16) & 0xFF : m & 0xFF;
        const int32_t mlo = SameOrder ? m & 0xFF : (m >> 16) & 0xFF;
        const int32_t mmid = (m >> 8) & 0xFF;
        p[i] = 0xFF000000u | (uint32_t(MultiplyChannel(thi[hi], mhi)) << 16) |
               (uint32_t(MultiplyChannel(tmid[mid], mmid)) << 8) | uint32_t(MultiplyChannel(tlo[lo], mlo));
    }
}

}  // namespace

void TableMultiplyPass(Algorithm& a, const int32_t* tableRed, const int32_t* tableGreen, const int32_t* tableBlue,
                       const uint32_t* mask, bool greyFirst) {
    uint32_t* p = reinterpret_cast<uint32_t*>(a.pixels);
    const int32_t n = a.PixelCount();
    // With swapRedBlue set, red sits in bits 16-23, so the red table serves the high byte;
    // otherwise the blue one does.
    const int32_t* thi = a.swapRedBlue ? tableRed : tableBlue;
    const int32_t* tlo = a.swapRedBlue ? tableBlue : tableRed;
    // Comparing with 0 first makes two different non-zero flags count as the same order.
    const bool same = (a.swapRedBlue != 0) == (a.swapRedBlueSecond != 0);
    const GreyWeights weights;
    const GreyWeights::Lanes grey = weights.ForOrder(a.swapRedBlue);
    if (greyFirst) {
        if (same)
            TableMultiplyLoop<true, true>(p, mask, n, thi, tableGreen, tlo, grey);
        else
            TableMultiplyLoop<true, false>(p, mask, n, thi, tableGreen, tlo, grey);
    } else {
        if (same)
            TableMultiplyLoop<false, true>(p, mask, n, thi, tableGreen, tlo, grey);
        else
            TableMultiplyLoop<false, false>(p, mask, n, thi, tableGreen, tlo, grey);
    }
}

int32_t HueSaturationStep::Apply(int32_t word) {
    if (kind_ == kSaturation) return step_.AdjustPixel(word);
    const uint32_t w = static_cast<uint32_t>(word);
    // The conversion leaves its result in step_, so one object must not serve several threads at
    // once.
    step_.RgbToHsv((w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF);
    step_.h += step_.factor;
    int32_t r, g, b;
    step_.HsvToRgb(&r, &g, &b);
    return Algorithm::PackWord(r, g, b, 1);
}

int32_t* LoadMask(Algorithm& algorithm, const char* path) {
    if (!algorithm.listener || algorithm.PixelCount() == 0) return nullptr;
    int32_t* mask = algorithm.listener->LoadScaledImage(path, algorithm.width, algorithm.height, true);
    if (!mask) return nullptr;
    // Recorded only after a successful load; a failed one leaves the previous second image in
    // place.
    algorithm.secondPixels = mask;
    algorithm.secondWidth = algorithm.width;
    algorithm.secondHeight = algorithm.height;
    return mask;
}

void ContinuationEffect::OnAlgorithmFinished(int32_t* result, int32_t w, int32_t h) {
    // A second report of the inner run, or one arriving outside it, is ignored.
    if (!inInner_ || continued_) return;
    // Set before Continue, so a report arriving while it runs is ignored.
    continued_ = true;
    // An inner result that does not cover the image cannot be combined with
    // it; the image is then reported as it is.
    if (result && w == width && h == height && PixelCount() > 0) Continue(result, w, h);
    // Also reached when the size check skipped Continue, so a mismatched buffer is still freed. It
    // must come from new[].
    if (result && result != pixels && result != innerOutput) delete[] result;
    FinishOnce();
}

void ContinuationEffect::RunInner(Algorithm& inner) {
    inInner_ = true;
    inner.Run();
    inInner_ = false;
    // Does nothing if the callback already reported. The flags are never reset, so an object
    // serves one run.
    FinishOnce();
}

void ContinuationEffect::FinishOnce() {
    if (finished_) return;
    finished_ = true;
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
