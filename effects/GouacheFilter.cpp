#include "effects/GouacheFilter.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "imagecore/Parallel.h"

namespace morvex {

namespace {

struct Tap {
    int32_t offset;
    float weight;
};

// Filters one line of n words read at in[j * inStride] into out[j * outStride].
void FilterLine(const uint32_t* in, int32_t inStride, int32_t n, uint32_t* out, int32_t outStride,
                const std::vector<Tap>& taps, int32_t threshold) {
    for (int32_t j = 0; j < n; ++j) {
        const uint32_t centre = in[int64_t(j) * inStride];
        const int32_t c[3] = {int32_t((centre >> 16) & 0xFF), int32_t((centre >> 8) & 0xFF), int32_t(centre & 0xFF)};
        float sum[3] = {0, 0, 0};
        float weights[3] = {0, 0, 0};
        for (const Tap& tap : taps) {
            int32_t k = j + tap.offset;
            if (k < 0 || k >= n) k = j;
            const uint32_t w = in[int64_t(k) * inStride];
            const int32_t v[3] = {int32_t((w >> 16) & 0xFF), int32_t((w >> 8) & 0xFF), int32_t(w & 0xFF)};
            // Without branches: a tap outside the threshold adds +0, which
            // leaves the non-negative sums as they are.
            for (int ch = 0; ch < 3; ++ch) {
                const bool near = std::abs(c[ch] - v[ch]) <= threshold;
                sum[ch] += near ? tap.weight * float(v[ch]) : 0.0f;
                weights[ch] += near ? tap.weight : 0.0f;
            }
        }
        uint32_t result = 0xFF000000u;
        for (int ch = 0; ch < 3; ++ch) {
            int32_t r = c[ch];
            if (weights[ch] > 0.0f) {
                r = static_cast<int32_t>(sum[ch] / weights[ch] + 0.5f);
                r = r < 0 ? 0 : (r > 255 ? 255 : r);
            }
            result |= uint32_t(r) << (16 - 8 * ch);
        }
        out[int64_t(j) * outStride] = result;
    }
}

}  // namespace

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
        for (int32_t k = -r; k <= r; k += step) {
            const float w = kernel[size_t(k + r)];
            if (w != 0.0f) taps.push_back({k, w});
        }
        std::unique_ptr<uint32_t[]> scratch(new uint32_t[size_t(n)]);
        uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
        // Rows, then columns, each line on its own: split across threads.
        ForEachPart(height, 16, 0, [&](int64_t y0, int64_t y1) {
            for (int64_t y = y0; y < y1; ++y)
                FilterLine(p + y * width, 1, width, scratch.get() + y, height, taps, r);
        });
        ForEachPart(width, 16, 0, [&](int64_t x0, int64_t x1) {
            for (int64_t x = x0; x < x1; ++x)
                FilterLine(scratch.get() + x * height, 1, height, p + x, width, taps, r);
        });
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
