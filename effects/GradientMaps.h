// Gradient engine: a fixed catalogue of colour-stop gradients, laying a
// gradient across a 2-D target at an angle, gradient maps by grey level and
// image-sized gradient layers.
#pragma once

#include <cstdint>

#include "effects/Recipe.h"
#include "imagecore/Algorithm.h"

namespace morvex {

// Abstract 2-D colour target (colours 0xAARRGGBB).
class BitmapG {
public:
    virtual ~BitmapG() = default;
    virtual void SetPixel(int32_t column, int32_t row, int32_t colour) = 0;
    virtual int32_t GetPixel(int32_t column, int32_t row) = 0;

    class OneDimensionalBitmap;
};

// A view over a caller's row-major buffer of width x height words. No bounds checks.
// Final: the lay writes its buffer directly.
class BitmapG::OneDimensionalBitmap final : public BitmapG {
public:
    OneDimensionalBitmap(int32_t* p, int32_t w, int32_t h) : pixels(p), width(w), height(h) {}
    void SetPixel(int32_t column, int32_t row, int32_t colour) override { pixels[column + row * width] = colour; }
    int32_t GetPixel(int32_t column, int32_t row) override { return pixels[column + row * width]; }

    int32_t* pixels;
    int32_t width;
    int32_t height;
};

struct GradientStop {
    float position = 0.0f;  // 0 = start of the gradient line, 1 = its end
    int32_t alpha = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
};

constexpr int32_t kMaxGradientStops = 50;

// Owns its stops; free with FreeGradient.
struct Gradient {
    int32_t stopCount = 0;
    double angle = 0.0;  // degrees
    GradientStop* stops[kMaxGradientStops] = {};
};

// A new gradient of the catalogue type; an unknown type has no stops and angle 0.
Gradient* GradientPresets(int32_t type);
void FreeGradient(Gradient* gradient);

// "#AARRGGBB" read as four two-digit hexadecimal numbers.
GradientStop ParseGradientStop(const char* text, float position);

// Writes the gradient's colours over columns 0..width-1 and rows 0..height-1.
// Pixels that no segment covers are not written.
void LayGradient(Gradient* gradient, BitmapG* bitmap, int32_t width, int32_t height, double angle);

// Exchanges the positions of stop i and stop count-1-i; colours stay.
void ReverseStopPositions(Gradient* gradient);

// Per grey level colours of a catalogue gradient laid over a 256 x 1 strip.
class GradientMap {
public:
    explicit GradientMap(int32_t type);
    virtual ~GradientMap() = default;
    GradientMap(const GradientMap&) = delete;
    GradientMap& operator=(const GradientMap&) = delete;

    // GMAP: every pixel's grey level becomes its colour, alpha 0xFF; channel
    // order by the algorithm's first flag.
    void Apply(Algorithm& algorithm) const;

    int32_t red[256];
    int32_t green[256];
    int32_t blue[256];
    GreyWeights grey;
};

// The catalogue gradient laid over a 256 x 1 strip at its own angle, split
// into channel tables (strip alpha dropped).
struct GradientStrip {
    explicit GradientStrip(int32_t type);
    int32_t red[256];
    int32_t green[256];
    int32_t blue[256];
};

// Lays the catalogue type over a new width x height buffer at its own angle
// and stores it as the algorithm's second image. Returns the buffer (caller
// frees it with delete[] and clears the slot), or null for an empty image.
int32_t* BuildGradientLayer(Algorithm& algorithm, int32_t type);

// One catalogue row: colours as "#AARRGGBB" with their positions.
struct GradientPresetRow {
    int32_t type;
    double angle;
    int32_t count;
    const char* colours[8];
    float positions[8];
};

// The whole catalogue, in type order.
const GradientPresetRow* GradientCatalogue(int32_t* size);
const GradientPresetRow* FindGradientPreset(int32_t type);

}  // namespace morvex
