// 256-entry table builders shared by the adjustment tools and the filters:
// levels, curves, grey weights, the tan-slope contrast and the signed-level
// tables, plus the blur radius scaling.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class OpacityHelper;

// Per-channel input/output levels with gamma. Fill the parameters, then
// BuildTables. Tables start as the identity.
class Levels {
public:
    Levels();
    virtual ~Levels() = default;

    // Fills the table of every channel whose parameters are not the identity.
    void BuildTables();

    // Levels transfer of one value 0..255, truncated (not clamped).
    static int32_t Transfer(int32_t value, int32_t inBlack, int32_t inWhite, int32_t outBlack, double gamma,
                            int32_t outWhite);

    int32_t reserved = 0;
    int32_t inBlack[3] = {0, 0, 0};
    int32_t inWhite[3] = {255, 255, 255};
    int32_t outBlack[3] = {0, 0, 0};
    int32_t outWhite[3] = {255, 255, 255};
    double gamma[3] = {1.0, 1.0, 1.0};
    int32_t tables[3][256];
};

struct CurvePoint {
    double x;
    double y;
};

// A tone curve through up to pointCount control points (x = -1: unused),
// sampled at sampleCount positions i / (sampleCount - 1).
class Curve {
public:
    // Identity samples; point 0 at (0, 0), the last at (1, 1), the rest unused.
    explicit Curve(int32_t pointCount = 17, int32_t sampleCount = 256);
    virtual ~Curve();
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;

    // Samples the curve through the used points (x ascending).
    void ComputeSamples();

    int32_t pointCount;
    CurvePoint* points;
    int32_t sampleCount;
    double* samples;
};

// Per-channel curves from integer control points on 0..255.
class Curves : public Algorithm {
public:
    // points: the channels' (x, y) lists one after another; counts[c] is the
    // number of int32 values of channel c (0: no curve).
    Curves(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height, const int32_t* points,
           const int32_t* counts);
    Curves(const int32_t* points, const int32_t* counts);
    // One list for all three channels; fades with an OpacityHelper when opacity != 1.
    Curves(const int32_t* points, int32_t count, float opacity);
    ~Curves() override;

    void SetPoints(const int32_t* points, const int32_t* counts);
    void Run() override;
    void ApplyPixel(int32_t* r, int32_t* g, int32_t* b) const;

    int32_t sampleTables[3][256];
    int32_t tables[3][256];
    Curve** curves = nullptr;
    OpacityHelper* opacityHelper = nullptr;

private:
    void Build(const int32_t* points, const int32_t* counts, bool sharedList);
};

// Grey weights int(i * 0.3), int(i * 0.59), int(i * 0.11).
class GrayScale {
public:
    // No tables, no fade; call BuildTables.
    GrayScale() = default;
    // Builds the tables and always creates an OpacityHelper.
    explicit GrayScale(float opacity);
    virtual ~GrayScale();
    GrayScale(const GrayScale&) = delete;
    GrayScale& operator=(const GrayScale&) = delete;

    void BuildTables();
    void ApplyPixel(int32_t* r, int32_t* g, int32_t* b) const;

    int32_t* redTable = nullptr;
    int32_t* greenTable = nullptr;
    int32_t* blueTable = nullptr;
    OpacityHelper* opacityHelper = nullptr;
};

// Contrast through a tan slope about mid grey; -50 flat, 0 identity, 50 step.
class GContrastAlgorithm : public Algorithm {
public:
    GContrastAlgorithm(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height, int32_t value);
    explicit GContrastAlgorithm(int32_t value);

    void BuildTable(int32_t value);
    void Run() override;

    int32_t table[256];
};

// Signed-level tables: > 0 stretches the input, < 0 lifts blacks and lowers
// whites with a little brightness and contrast. Composes onto the tables'
// current content unless resetFirst.
void BuildLevelTables(int32_t* tableRed, int32_t* tableGreen, int32_t* tableBlue, int32_t level, bool resetFirst);
void BuildLevelTable(int32_t* table, int32_t level);

// Scales a blur radius to images whose shorter side exceeds 600; scaled
// radii are made odd.
int32_t ScaleBlurRadius(int32_t width, int32_t height, int32_t radius);

}  // namespace morvex
