// The core pieces the composite families run as inner algorithms (box blur,
// sharpen, colour frame) and the blend formulas and fade tables they mix
// with. Builds against the core's own classes; while a tree lacks one of
// them, a plain stand-in with the same interface is used instead.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imagecore/Algorithm.h"
#include "imagecore/LookupTables.h"

#if __has_include("imagecore/BlendOperation.h")
#include "imagecore/BlendOperation.h"
#else
#include "imagecore/OpacityHelperFallback.h"

namespace morvex::blendf {

constexpr int32_t Screen(int32_t a, int32_t b) { return 255 - (((255 - a) * (255 - b)) >> 8); }
constexpr int32_t Multiply(int32_t a, int32_t b) { return (a * b) >> 8; }
constexpr int32_t Overlay(int32_t a, int32_t b) {
    return a > 126 ? 255 - (((255 - a) * (255 - b) * 2) >> 8) : ((a * b) >> 8) << 1;
}
constexpr int32_t HardLight(int32_t a, int32_t b) {
    return b > 126 ? 255 - (((255 - a) * (255 - b) * 2) >> 8) : ((a * b) >> 8) << 1;
}
constexpr int32_t SoftMul(int32_t x, int32_t y) {
    const int32_t p = x * y + 128;
    return (p + (p >> 8)) >> 8;
}
constexpr int32_t SoftLight(int32_t a, int32_t b) {
    return SoftMul(SoftMul(a, b), 255 - a) + SoftMul(255 - SoftMul(255 - a, 255 - b), a);
}

}  // namespace morvex::blendf
#endif

#if __has_include("imagecore/QuillBlur.h")
#include "imagecore/QuillBlur.h"
#include "imagecore/Sharpen.h"
#else
namespace morvex {

// Stand-in box blur: channel k 0..2 are bits 16-23, 8-15, 0-7, -1 alpha.
class QuillBlur : public Algorithm {
public:
    QuillBlur(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t first, int32_t last, int32_t win,
              int32_t* output = nullptr)
        : Algorithm(l, p, w, h), firstChannel(first), lastChannel(last), window(win) {
        secondPixels = output;
    }

    void Run() override {
        if (window < 1) window = 1;
        if (window % 2 == 0) ++window;
        const int32_t n = PixelCount();
        if (n > 0 && !secondPixels) secondPixels = new int32_t[n];
        if (n == 0) {
            ReportFinished(secondPixels, width, height);
            return;
        }
        const bool alphaOnly = firstChannel == -1 || lastChannel == -1;
        const uint32_t fill = alphaOnly ? 0u : 0xFF000000u;
        const std::vector<uint32_t> src(reinterpret_cast<const uint32_t*>(pixels),
                                        reinterpret_cast<const uint32_t*>(pixels) + n);
        uint32_t* out = reinterpret_cast<uint32_t*>(secondPixels);
        std::fill(out, out + n, fill);
        const int32_t r = std::min(window / 2, std::max(width, height));
        std::vector<int64_t> rows(static_cast<size_t>(n));
        for (int lane = 0; lane < 4; ++lane) {
            const int shift = alphaOnly ? 24 : 16 - 8 * lane;
            if (alphaOnly ? lane > 0 : (lane < std::max(0, firstChannel) || lane > std::min(2, lastChannel)))
                continue;
            for (int32_t y = 0; y < height; ++y) {
                const uint32_t* row = src.data() + size_t(y) * width;
                int64_t sum = 0;
                for (int32_t x = 0; x <= std::min(r, width - 1); ++x) sum += (row[x] >> shift) & 0xFF;
                for (int32_t x = 0; x < width; ++x) {
                    rows[size_t(y) * width + x] = sum;
                    if (x + r + 1 < width) sum += (row[x + r + 1] >> shift) & 0xFF;
                    if (x - r >= 0) sum -= (row[x - r] >> shift) & 0xFF;
                }
            }
            for (int32_t x = 0; x < width; ++x) {
                const int64_t cw = std::min(x + r, width - 1) - std::max(x - r, 0) + 1;
                int64_t sum = 0;
                for (int32_t y = 0; y <= std::min(r, height - 1); ++y) sum += rows[size_t(y) * width + x];
                for (int32_t y = 0; y < height; ++y) {
                    const int64_t ch = std::min(y + r, height - 1) - std::max(y - r, 0) + 1;
                    out[size_t(y) * width + x] |= uint32_t(sum / (cw * ch)) << shift;
                    if (y + r + 1 < height) sum += rows[size_t(y + r + 1) * width + x];
                    if (y - r >= 0) sum -= rows[size_t(y - r) * width + x];
                }
            }
        }
        ReportFinished(secondPixels, width, height);
    }

    int32_t firstChannel = 0;
    int32_t lastChannel = 2;
    int32_t window = 1;
};

// Stand-in sharpen: reports a new buffer holding 2 * source - blur.
class Sharpen : public TwoBaseAlgorithm {
public:
    Sharpen(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h) : TwoBaseAlgorithm(l, p, w, h) {}

    void Run() override {
        QuillBlur blur(this, pixels, width, height, 0, 2, ScaleBlurRadius(width, height, 5));
        blur.Run();
    }
    void OnAlgorithmFinished(int32_t* buffer, int32_t, int32_t) override {
        const int32_t n = PixelCount();
        for (int32_t i = 0; buffer && i < n; ++i) {
            const uint32_t s = uint32_t(pixels[i]), b = uint32_t(buffer[i]);
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const int32_t v = 2 * int32_t((s >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF);
                out |= uint32_t(std::clamp(v, 0, 255)) << shift;
            }
            buffer[i] = int32_t(out);
        }
        ReportFinished(buffer, width, height);
    }
};

}  // namespace morvex
#endif

#if __has_include("imagecore/ColorFrame.h")
#include "imagecore/ColorFrame.h"
#else
namespace morvex {

// Stand-in colour frame: a border of min(w, h) * factor / 100 in the colour.
class ApplyColorFrame : public Algorithm {
public:
    ApplyColorFrame(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t colour, float factor)
        : Algorithm(l, p, w, h), frameColour(colour), frameFactor(factor) {}

    void Run() override {
        const int32_t side = std::min(width, height);
        const int32_t border = std::clamp(int32_t(side * frameFactor / 100.0f), 0, std::max(side, 0));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (x < border || y < border || x >= width - border || y >= height - border)
                    pixels[size_t(y) * width + x] = frameColour;
        ReportFinished(pixels, width, height);
    }

    int32_t frameColour = 0;
    float frameFactor = 0.0f;
};

}  // namespace morvex
#endif

namespace morvex {

// A fade of a processed value v over an unprocessed value a:
// trunc(v * x) + trunc((1 - x) * a), through the core's OpacityHelper tables.
class Fade {
public:
    explicit Fade(float opacity) : helper_(opacity) {}
    int32_t operator()(int32_t v, int32_t a) const { return helper_.mixed[v] + helper_.unmixed[a]; }
    int32_t Mixed(int32_t v) const { return helper_.mixed[v]; }
    int32_t Unmixed(int32_t a) const { return helper_.unmixed[a]; }

private:
    OpacityHelper helper_;
};

// Two clamped levels (first, second) copied from a parameter block that
// starts with two int32, or {0, 0} without one.
inline void CopyLevels(const int32_t* params, int32_t* levels) {
    levels[0] = params ? std::clamp(params[0], -50, 50) : 0;
    levels[1] = params ? std::clamp(params[1], -50, 50) : 0;
}

}  // namespace morvex
