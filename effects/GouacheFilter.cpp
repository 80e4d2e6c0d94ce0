/*
 * Smooths the picture by replacing each colour channel with a weighted mean of nearby values on
 * the same line that lie within a threshold of its own. Run turns level into a radius r, which
 * sets the kernel, the sparse tap list and the threshold. FilterLine writes its line with a
 * stride, so the row pass leaves a transposed picture in scratch; the column pass reads that
 * contiguously and writes back into pixels. The output alpha is set to opaque.
 */
#include "effects/GouacheFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "imagecore/Parallel.h"

namespace morvex {

namespace {

struct Tap {
    int32_t offset;
    float weight;
};

typedef float VF4 __attribute__((vector_size(16)));
typedef int32_t VI4 __attribute__((vector_size(16)));

// The word of pixel j: channels c[0..2] (red, green, blue) over the sums of
// the taps within the threshold, or the pixel's own where no tap counts.
inline uint32_t Resolve(const int32_t c[3], const float sum[3], const float weights[3]) {
    uint32_t result = 0xFF000000u;
    for (int ch = 0; ch < 3; ++ch) {
        int32_t r = c[ch];
        if (weights[ch] > 0.0f) {
            // Dividing by the weights that counted keeps the brightness when some taps were
            // skipped. Adding 0.5 rounds to nearest: 99.6 gives 100, not 99.
            r = static_cast<int32_t>(sum[ch] / weights[ch] + 0.5f);
            r = r < 0 ? 0 : (r > 255 ? 255 : r);
        }
        result |= uint32_t(r) << (16 - 8 * ch);
    }
    return result;
}

// Filters one line of n contiguous words into out[j * outStride]. Each
// pixel adds its taps in order; four pixels at a time away from the ends.
// A tap outside the threshold adds +0, which leaves the non-negative sums
// as they are.
void FilterLine(const uint32_t* in, int32_t n, uint32_t* out, int32_t outStride, const std::vector<Tap>& taps,
                int32_t threshold) {
    int32_t reach = 0;
    for (const Tap& tap : taps) reach = std::max(reach, std::abs(tap.offset));
    auto one = [&](int32_t j) {
        const uint32_t centre = in[j];
        const int32_t c[3] = {int32_t((centre >> 16) & 0xFF), int32_t((centre >> 8) & 0xFF), int32_t(centre & 0xFF)};
        float sum[3] = {0, 0, 0};
        float weights[3] = {0, 0, 0};
        for (const Tap& tap : taps) {
            int32_t k = j + tap.offset;
            // A tap beyond the line's end falls back to the centre pixel, whose difference of 0
            // passes, so its weight pulls towards the pixel's own value.
            if (k < 0 || k >= n) k = j;
            const uint32_t w = in[k];
            const int32_t v[3] = {int32_t((w >> 16) & 0xFF), int32_t((w >> 8) & 0xFF), int32_t(w & 0xFF)};
            for (int ch = 0; ch < 3; ++ch) {
                const bool near = std::abs(c[ch] - v[ch]) <= threshold;
                sum[ch] += near ? tap.weight * float(v[ch]) : 0.0f;
                weights[ch] += near ? tap.weight : 0.0f;
            }
        }
        out[int64_t(j) * outStride] = Resolve(c, sum, weights);
    };
    // With n = 100 and reach = 10 the vector loop covers 10..89, so its four-word loads stay
    // inside the line. When n is at most twice the reach, last equals first and one() does the
    // whole line.
    const int32_t first = std::min(reach, n), last = std::max(first, n - reach);  // [first, last) needs no edge
    for (int32_t j = 0; j < first; ++j) one(j);
    int32_t j = first;
    const VI4 limit = {threshold, threshold, threshold, threshold};
    for (; j + 4 <= last; j += 4) {
        VI4 centre;
        std::memcpy(&centre, in + j, sizeof centre);
        VI4 c[3] = {(centre >> 16) & 0xFF, (centre >> 8) & 0xFF, centre & 0xFF};
        VF4 sum[3] = {}, weights[3] = {};
        for (const Tap& tap : taps) {
            VI4 word;
            std::memcpy(&word, in + j + tap.offset, sizeof word);
            const VI4 v[3] = {(word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF};
            for (int ch = 0; ch < 3; ++ch) {
                const VI4 d = c[ch] - v[ch];
                // Each lane becomes all ones or zero, and the selects below use that mask to add
                // the tap or +0 lane by lane.
                const VI4 near = (d <= limit) & (d >= -limit);
                const VF4 value = tap.weight * __builtin_convertvector(v[ch], VF4);
                sum[ch] += near ? value : VF4{} * 0.0f;
                weights[ch] += near ? VF4{} + tap.weight : VF4{} * 0.0f;
            }
        }
        for (int lane = 0; lane < 4; ++lane) {
            const int32_t cl[3] = {c[0][lane], c[1][lane], c[2][lane]};
            const float sl[3] = {sum[0][lane], sum[1][lane], sum[2][lane]};
            const float wl[3] = {weights[0][lane], weights[1][lane], weights[2][lane]};
            out[int64_t(j + lane) * outStride] = Resolve(cl, sl, wl);
        }
    }
    for (; j < n; ++j) one(j);
}

}  // namespace

// Integer division picks the entry: level 0 gives 50 / 25 = 2, so radius 30, and level 24 still
// does. The clamp covers levels outside -50..50.
int32_t GouacheFilter::RadiusForLevel(int32_t level) {
    static const int32_t radii[5] = {10, 20, 30, 40, 50};
    int32_t index = (level + 50) / 25;
    index = index < 0 ? 0 : (index > 4 ? 4 : index);
    return radii[index];
}

int32_t GouacheFilter::TapStep(int32_t r) {
    if (r < 5) return 1;
    if (r < 11) return 2;
    if (r < 21) return 3;
    if (r < 31) return 4;
    return 5;
}

// Weights are indexed by offset + r, so k[r] is the centre. They add up to 1 over all 2 * r + 1
// offsets, not over the subset that Run picks.
std::vector<float> GouacheFilter::BuildKernel(int32_t r) {
    const int32_t end = r;
    const float sigma = r / 3.0f;
    std::vector<float> k(size_t(2 * end + 1), 0.0f);
    float sum = 0.0f;
    for (int32_t i = -end; i <= end; ++i) {
        float w = 0.0f;
        if (i * i <= r * r) w = std::exp(-float(i * i) / (2.0f * sigma * sigma)) / std::sqrt(6.28f * sigma);
        k[size_t(i + end)] = w;
        sum += w;
    }
    if (sum > 0.0f)
        for (float& w : k) w /= sum;
    return k;
}

void GouacheFilter::Run() {
    const int32_t n = PixelCount();
    if (n > 0) {
        const int32_t r = RadiusForLevel(level);
        const int32_t step = TapStep(r);
        kernel = BuildKernel(r);
        std::vector<Tap> taps;
        // The offsets need not include 0: r = 20 with step 3 gives -20, -17, ..., -2, 1, ..., 19.
        // A pixel unlike all its taps then gathers no weight, and Resolve keeps its value.
        for (int32_t k = -r; k <= r; k += step) {
            const float w = kernel[size_t(k + r)];
            if (w != 0.0f) taps.push_back({k, w});
        }
        std::unique_ptr<uint32_t[]> scratch(new uint32_t[size_t(n)]);
        uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
        // Rows, then columns, each line on its own: split across threads.
        ForEachPart(height, 16, 0, [&](int64_t y0, int64_t y1) {
            // Pixel (x, y) goes to scratch[x * height + y], so different rows never write the same
            // word.
            for (int64_t y = y0; y < y1; ++y)
                FilterLine(p + y * width, width, scratch.get() + y, height, taps, r);
        });
        // Needs the finished row pass, since each column takes one word from every row. The
        // threshold here compares row-filtered values.
        ForEachPart(width, 16, 0, [&](int64_t x0, int64_t x1) {
            for (int64_t x = x0; x < x1; ++x)
                FilterLine(scratch.get() + x * height, height, p + x, width, taps, r);
        });
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
