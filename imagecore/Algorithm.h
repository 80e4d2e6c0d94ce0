// Pixel-buffer model and run protocol shared by every library algorithm.
#pragma once

#include <cstdint>

namespace morvex {

// Host interface an algorithm reports to. Slot order matters to hosts that
// forward calls (see TwoBaseAlgorithm).
class AlgorithmListenter {
public:
    virtual ~AlgorithmListenter() = default;
    virtual void OnAlgorithmStarted() = 0;
    virtual void OnAlgorithmFinished(int32_t* pixels, int32_t width, int32_t height) = 0;
    virtual void OnAlgorithmNotify1(int32_t a, int32_t b, int32_t c) = 0;
    virtual void OnAlgorithmNotify2(int32_t a, int32_t b, int32_t c) = 0;
    // Loads a mask or texture at exactly width x height. The buffer stays
    // owned by the listener and valid at least until the next load.
    virtual int32_t* LoadScaledImage(const char* path, int32_t width, int32_t height, bool flag) = 0;
    // *width / *height hold the wanted size; the listener writes the size it delivers.
    virtual int32_t* LoadFittedImage(const char* path, int32_t* width, int32_t* height, bool flag) = 0;
    virtual int32_t* GetResultPixels() { return nullptr; }
    virtual int32_t GetResultWidth() { return 0; }
    virtual int32_t GetResultHeight() { return 0; }
    // The images loaded so far are no longer read: a listener may free them.
    virtual void ReleaseLoadedImages() {}
};

// Base of every algorithm. A word is 0xAARRGGBB when the channel-order flag
// is 1 and 0xAABBGGRR when it is 0.
class Algorithm {
public:
    Algorithm() = default;
    Algorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h)
        : listener(l), pixels(p), width(w), height(h), sourcePixels(p) {}
    virtual ~Algorithm() = default;
    Algorithm(const Algorithm&) = delete;
    Algorithm& operator=(const Algorithm&) = delete;

    // Runs over pixels and reports finished exactly once before returning.
    virtual void Run() = 0;

    // Reads word i into the scratch fields; alpha scratch is set to 0.
    void UnpackPixel(int32_t i) {
        pixel = pixels[i];
        alpha = 0;
        const uint32_t w = static_cast<uint32_t>(pixel);
        if (swapRedBlue) {
            red = (w >> 16) & 0xFF;
            blue = w & 0xFF;
        } else {
            blue = (w >> 16) & 0xFF;
            red = w & 0xFF;
        }
        green = (w >> 8) & 0xFF;
    }

    // Writes the scratch channels back to word i with alpha 0xFF.
    void PackPixel(int32_t i) {
        pixels[i] = PackWord(red, green, blue, swapRedBlue);
    }

    // Maps every pixel through three 256-entry tables; alpha becomes 0xFF.
    void ApplyChannelTables(const int32_t* tableRed, const int32_t* tableGreen, const int32_t* tableBlue);

    static int32_t PackWord(int32_t r, int32_t g, int32_t b, uint8_t swap) {
        const uint32_t hi = static_cast<uint32_t>(swap ? r : b) & 0xFF;
        const uint32_t lo = static_cast<uint32_t>(swap ? b : r) & 0xFF;
        return static_cast<int32_t>(0xFF000000u | (hi << 16) | ((static_cast<uint32_t>(g) & 0xFF) << 8) | lo);
    }

    int32_t PixelCount() const {
        return (width > 0 && height > 0) ? width * height : 0;
    }

    void ReportFinished(int32_t* result, int32_t w, int32_t h) {
        if (listener) listener->OnAlgorithmFinished(result, w, h);
    }

    AlgorithmListenter* listener = nullptr;
    int32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t alpha = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t pixel = 0;
    int32_t* secondPixels = nullptr;
    int32_t secondAlpha = 0;
    int32_t secondRed = 0;
    int32_t secondGreen = 0;
    int32_t secondBlue = 0;
    int32_t secondPixel = 0;
    int32_t secondWidth = 0;
    int32_t secondHeight = 0;
    int32_t* sourcePixels = nullptr;
    uint8_t swapRedBlue = 1;
    uint8_t swapRedBlueSecond = 1;
};

// An algorithm that runs an inner algorithm with itself as that one's
// listener and continues in OnAlgorithmFinished. Every other slot forwards
// to the outer listener.
class TwoBaseAlgorithm : public Algorithm, public AlgorithmListenter {
public:
    using Algorithm::Algorithm;

    // Continuation: receives the inner result, finishes the outer work and
    // reports to the outer listener.
    void OnAlgorithmFinished(int32_t* p, int32_t w, int32_t h) override = 0;

    void OnAlgorithmStarted() override {
        if (listener) listener->OnAlgorithmStarted();
    }
    void OnAlgorithmNotify1(int32_t a, int32_t b, int32_t c) override {
        if (listener) listener->OnAlgorithmNotify1(a, b, c);
    }
    void OnAlgorithmNotify2(int32_t a, int32_t b, int32_t c) override {
        if (listener) listener->OnAlgorithmNotify2(a, b, c);
    }
    int32_t* LoadScaledImage(const char* path, int32_t w, int32_t h, bool flag) override {
        return listener ? listener->LoadScaledImage(path, w, h, flag) : nullptr;
    }
    int32_t* LoadFittedImage(const char* path, int32_t* w, int32_t* h, bool flag) override {
        return listener ? listener->LoadFittedImage(path, w, h, flag) : nullptr;
    }
    void ReleaseLoadedImages() override {
        if (listener) listener->ReleaseLoadedImages();
    }
    int32_t* GetResultPixels() override { return nullptr; }
    int32_t GetResultWidth() override { return 0; }
    int32_t GetResultHeight() override { return 0; }
};

// h, s, l in 0..1.
void RgbToHsl(int r, int g, int b, float* h, float* l, float* s);
void HslToRgb(int* r, int* g, int* b, float h, float l, float s);

}  // namespace morvex
