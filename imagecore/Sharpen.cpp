#include "imagecore/Sharpen.h"

#include <algorithm>
#include <cmath>

#include "imagecore/QuillBlur.h"

namespace morvex {

namespace {

int32_t ScaledWindow(int32_t width, int32_t height, int32_t radius) {
    const float factor = static_cast<float>(std::min(width, height)) / 600.0f;
    if (factor > 1.0f) {
        int32_t r = static_cast<int32_t>(static_cast<float>(radius) * factor);
        if (r % 2 == 0) ++r;
        return r;
    }
    return radius;
}

int32_t LevelIndex(int32_t level, int32_t divisor) { return (std::clamp(level, -50, 50) + 50) / divisor; }

inline uint32_t SharpenByte(uint32_t o, uint32_t b, float threshold, float amount) {
    const float d = static_cast<float>(static_cast<int32_t>(o) - static_cast<int32_t>(b));
    if (!(threshold <= std::fabs(d))) return o;
    const int32_t v = static_cast<int32_t>(static_cast<float>(o) + d * amount);
    return static_cast<uint32_t>(std::clamp(v, 0, 255));
}

inline uint32_t OverlayByte(uint32_t s, uint32_t v) {
    const uint32_t h = (s >> 1) + (v >> 1);  // int(s * 0.5) + int(v * 0.5)
    return h < 127 ? ((h * s) >> 8) << 1 : 255 - (((255 - h) * (255 - s) * 2) >> 8);
}

}  // namespace

// QuillSharpen.

QuillSharpen::QuillSharpen(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t radius, int32_t threshold,
                           int32_t amount)
    : TwoBaseAlgorithm(l, p, w, h), radiusLevel(radius), thresholdLevel(threshold), amountLevel(amount) {}

int32_t QuillSharpen::WindowForLevel(int32_t level) {
    static const int32_t kWindows[] = {1, 3, 5, 7, 9, 11, 13, 15, 19, 21};
    return kWindows[LevelIndex(level, 11)];
}

float QuillSharpen::AmountForLevel(int32_t level) {
    static const float kAmounts[] = {0.0f, 0.05f, 0.10f, 0.15f, 0.20f, 0.25f, 0.30f, 0.35f, 0.40f, 0.45f, 0.50f};
    return kAmounts[LevelIndex(level, 10)];
}

void QuillSharpen::Run() {
    QuillBlur blur(this, pixels, width, height, 0, 2, ScaledWindow(width, height, WindowForLevel(radiusLevel)),
                   secondPixels);
    blur.Run();
}

void QuillSharpen::OnAlgorithmFinished(int32_t* blurred, int32_t, int32_t) {
    const int32_t n = PixelCount();
    if (blurred && n > 0) {
        const float threshold = static_cast<float>(ScaledWindow(width, height, WindowForLevel(thresholdLevel)));
        const float amount = AmountForLevel(amountLevel);
        const uint32_t* src = reinterpret_cast<const uint32_t*>(pixels);
        uint32_t* out = reinterpret_cast<uint32_t*>(blurred);
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t o = src[i], b = out[i];
            out[i] = 0xFF000000u | SharpenByte((o >> 16) & 0xFF, (b >> 16) & 0xFF, threshold, amount) << 16 |
                     SharpenByte((o >> 8) & 0xFF, (b >> 8) & 0xFF, threshold, amount) << 8 |
                     SharpenByte(o & 0xFF, b & 0xFF, threshold, amount);
        }
    }
    ReportFinished(blurred, width, height);
}

// Sharpen.

Sharpen::Sharpen(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h) : TwoBaseAlgorithm(l, p, w, h) {}

void Sharpen::Run() {
    step = 0;
    QuillBlur blur(this, pixels, width, height, 0, 2, ScaledWindow(width, height, 5));
    blur.Run();
}

void Sharpen::OnAlgorithmFinished(int32_t* buffer, int32_t, int32_t) {
    const int32_t n = PixelCount();
    if (step == 0) {
        step = 1;
        // Inverted blur, then this continuation again.
        uint32_t* b = reinterpret_cast<uint32_t*>(buffer);
        for (int32_t i = 0; buffer && i < n; ++i) b[i] = 0xFF000000u | (~b[i] & 0x00FFFFFFu);
        OnAlgorithmFinished(buffer, width, height);
        return;
    }
    if (step != 1) return;
    step = 2;
    int32_t* source = pixels;
    int32_t* keptSecond = secondPixels;
    secondPixels = source;
    pixels = buffer;
    const uint32_t* s = reinterpret_cast<const uint32_t*>(secondPixels);
    uint32_t* v = reinterpret_cast<uint32_t*>(pixels);
    for (int32_t i = 0; buffer && i < n; ++i) {
        const uint32_t sw = s[i], vw = v[i];
        v[i] = 0xFF000000u | OverlayByte((sw >> 16) & 0xFF, (vw >> 16) & 0xFF) << 16 |
               OverlayByte((sw >> 8) & 0xFF, (vw >> 8) & 0xFF) << 8 | OverlayByte(sw & 0xFF, vw & 0xFF);
    }
    ReportFinished(buffer, width, height);
    pixels = source;
    secondPixels = keptSecond;
}

}  // namespace morvex
