#include "effects/SketchFilter.h"

#include <memory>

#include "effects/CompositeSteps.h"
#include "effects/Recipe.h"
#include "imagecore/Adjustments.h"
#include "imagecore/LookupTables.h"
#include "imagecore/Parallel.h"
#include "imagecore/PixelKernels.h"
#include "imagecore/QuillBlur.h"
#include "imagecore/Sharpen.h"

namespace morvex {

namespace {

constexpr int32_t kBlurRadius[] = {4, 5, 6, 7, 8, 9, 10};
constexpr int32_t kFirstBlack[] = {90, 95, 100, 105, 110};
constexpr int32_t kFirstWhite[] = {165, 160, 155, 150, 145};
constexpr int32_t kSecondBlack[] = {29, 34, 39, 45, 54};
constexpr int32_t kSecondWhite[] = {138, 133, 128, 123, 118};
constexpr float kTintOpacity[] = {0.40f, 0.44f, 0.48f, 0.50f, 0.52f, 0.56f, 0.60f};
constexpr int32_t kSaturationValue[] = {10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

// (level + 50) / d for a level held to -50..50.
int32_t Index(int32_t level, int32_t d) { return (std::clamp(level, -50, 50) + 50) / d; }

int32_t* CopyOf(const int32_t* levels) {
    int32_t* copy = new int32_t[2];
    CopyLevels(levels, copy);
    return copy;
}

// One Levels channel stretching inBlack..inWhite to 0..255.
void StretchTable(int32_t inBlack, int32_t inWhite, int32_t* table) {
    Levels levels;
    levels.inBlack[0] = inBlack;
    levels.inWhite[0] = inWhite;
    levels.BuildTables();
    std::copy(levels.tables[0], levels.tables[0] + 256, table);
}

}  // namespace

// ------------------------------------------------------------------ SketchFilter

SketchFilter::SketchFilter(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id,
                           const int32_t* lv)
    : TwoBaseAlgorithm(l, p, w, h), effectId(id), levels(CopyOf(lv)) {}

SketchFilter::~SketchFilter() { delete[] levels; }

int32_t SketchFilter::BlurRadius(int32_t level) { return kBlurRadius[Index(level, 16)]; }
int32_t SketchFilter::FirstBlack(int32_t level) { return kFirstBlack[Index(level, 25)]; }
int32_t SketchFilter::FirstWhite(int32_t level) { return kFirstWhite[Index(level, 25)]; }
int32_t SketchFilter::SecondBlack(int32_t level) { return kSecondBlack[Index(level, 25)]; }
int32_t SketchFilter::SecondWhite(int32_t level) { return kSecondWhite[Index(level, 25)]; }
float SketchFilter::TintOpacity(int32_t level) { return kTintOpacity[Index(level, 16)]; }

void SketchFilter::Run() {
    if (PixelCount() > 0) {
        QuillBlur blur(this, pixels, width, height, 0, 2,
                       ScaleBlurRadius(width, height, BlurRadius(levels[0])));
        blur.Run();
    }
    // Nothing to draw on (or no blur came back): the picture as it is.
    if (!reported_) {
        reported_ = true;
        ReportFinished(pixels, width, height);
    }
}

void SketchFilter::OnAlgorithmFinished(int32_t* blurred, int32_t, int32_t) {
    if (done) return;
    done = 1;
    if (!blurred || blurred == pixels) return;  // Run reports the picture unchanged
    secondPixels = pixels;
    secondWidth = width;
    secondHeight = height;

    const Fade half(0.5f);
    const GreyWeights grey;
    int32_t first[256], second[256];
    StretchTable(FirstBlack(levels[0]), FirstWhite(levels[0]), first);
    StretchTable(SecondBlack(levels[1]), SecondWhite(levels[1]), second);

    const int32_t n = PixelCount();
    for (int32_t i = 0; i < n; ++i) {
        int32_t br, bg, bb, orr, og, ob;
        SplitWord(uint32_t(blurred[i]), swapRedBlue, br, bg, bb);
        SplitWord(uint32_t(secondPixels[i]), swapRedBlueSecond, orr, og, ob);
        const int32_t mr = first[half.Unmixed(255 - br) + half.Mixed(orr)];
        const int32_t mg = first[half.Unmixed(255 - bg) + half.Mixed(og)];
        const int32_t mb = first[half.Unmixed(255 - bb) + half.Mixed(ob)];
        const int32_t g = second[grey.Grey(mr, mg, mb)];
        if (effectId == 87)
            blurred[i] = PackWord(0, 0, g <= 210 ? 255 - g : 0, swapRedBlue);
        else
            blurred[i] = PackWord(g, g, g, swapRedBlue);
    }
    if (effectId == 88) Tint(blurred, secondPixels);
    reported_ = true;
    ReportFinished(blurred, width, height);
}

// Hard light of the sketch (base) with the input (blend), faded over the sketch.
void SketchFilter::Tint(int32_t* sketch, const int32_t* input) const {
    const Fade fade(TintOpacity(levels[1]));
    const int32_t n = PixelCount();
    for (int32_t i = 0; i < n; ++i) {
        int32_t s[3], o[3];
        SplitWord(uint32_t(sketch[i]), swapRedBlue, s[0], s[1], s[2]);
        SplitWord(uint32_t(input[i]), swapRedBlueSecond, o[0], o[1], o[2]);
        for (int c = 0; c < 3; ++c) s[c] = fade(s[c], blendf::HardLight(s[c], o[c]));
        sketch[i] = PackWord(s[0], s[1], s[2], swapRedBlue);
    }
}

// ------------------------------------------------------------------ ColorSketch2

ColorSketch2::ColorSketch2(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, const int32_t* lv)
    : TwoBaseAlgorithm(l, p, w, h), levels(CopyOf(lv)) {}

ColorSketch2::~ColorSketch2() { delete[] levels; }

int32_t ColorSketch2::SaturationValue(int32_t level) { return kSaturationValue[Index(level, 10)]; }

void ColorSketch2::Finish() {
    if (reported_) return;
    reported_ = true;
    ReportFinished(pixels, width, height);
}

void ColorSketch2::Run() {
    if (PixelCount() > 0) {
        SketchFilter sketch(this, pixels, width, height, 46, levels);
        sketch.Run();
    }
    Finish();
}

void ColorSketch2::OnAlgorithmFinished(int32_t* buffer, int32_t, int32_t) {
    const int32_t n = PixelCount();
    if (stage == 0) {
        // buffer: the grey sketch, ours to free.
        stage = 1;
        int32_t* sketch = buffer == pixels ? nullptr : buffer;
        if (sketch) {
            // The sketch is grey: its level rides in the picture's alpha byte,
            // and Sharpen's high pass is taken of that byte alone.
            ForEachPart(n, 1 << 16, 0, [&](int64_t begin, int64_t end) {
                for (int64_t i = begin; i < end; ++i)
                    pixels[i] = int32_t((uint32_t(pixels[i]) & 0x00FFFFFFu) | (uint32_t(sketch[i]) & 0xFFu) << 24);
            });
            delete[] sketch;
            std::unique_ptr<int32_t[]> blurred(new int32_t[size_t(n)]);
            QuillBlur blur(this, pixels, width, height, -1, -1, ScaleBlurRadius(width, height, 5), blurred.get());
            blur.Run();
        }
        Finish();
        return;
    }
    if (stage != 1) return;
    // buffer: the blur of the sketch's level (in its alpha byte); ours.
    stage = 2;
    if (!buffer || buffer == pixels) return;
    const int32_t swap = swapRedBlue;
    const float scale = HueSaturationAlgorithm(SaturationValue(levels[1]), 1).factor;
    // The saturation tool's change of every pixel (its word kernel, in the
    // picture's channel order and keeping alpha, without the table a part is
    // too short for), then the hard light of the sharpened sketch over it:
    // the sketch overlaid with its inverted blur.
    ForEachPart(n, 1 << 16, 0, [&](int64_t begin, int64_t end) {
        kernels::HueSaturationWords(reinterpret_cast<uint32_t*>(pixels) + begin, end - begin, swap != 0, false, 0.0f,
                                    scale, kernels::Path::Avx2);
        for (int64_t i = begin; i < end; ++i) {
            int32_t r, g, b;
            SplitWord(uint32_t(pixels[i]), swap, r, g, b);
            const uint32_t level = uint32_t(pixels[i]) >> 24, box = uint32_t(buffer[i]) >> 24;
            const int32_t t = int32_t(OverlayByte(level, 255 - box));
            pixels[i] = PackWord(blendf::HardLight(t, r), blendf::HardLight(t, g), blendf::HardLight(t, b), swap);
        }
    });
    Finish();
}

}  // namespace morvex
