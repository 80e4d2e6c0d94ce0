/*
 * Builds the 256-entry tables behind levels, curves, grey and contrast, and applies them to whole
 * pictures or single pixels. Curve turns control points into samples; Curves keeps one Curve per
 * channel and converts its samples into integer tables. BuildLevelTables chains brightness,
 * contrast and Levels into the caller's tables. Table entries are limited to 0..255 where they
 * serve as an index or a colour. ScaleBlurRadius stands apart and fits a blur window to the
 * picture size.
 */
#include "imagecore/LookupTables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "imagecore/Adjustments.h"
#include "imagecore/BlendOperation.h"

namespace morvex {

namespace {

inline int32_t Clamp255(int64_t v) {
    return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int32_t>(v));
}

// Truncates toward zero; NaN gives 0 and values beyond int32 saturate.
inline int32_t TruncateSaturated(double v) {
    // The tests come before the cast because converting NaN or an out-of-range double to int32_t
    // is undefined in C++.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

void FillIdentity(int32_t* t) {
    for (int32_t i = 0; i < 256; ++i) t[i] = i;
}

void BuildGContrastTable(int32_t* table, int32_t value) {
    const float v50 = static_cast<float>(value) / 50.0f;
    const double slope = std::tan((static_cast<double>(v50) + 1.0) * (std::numbers::pi / 4.0));
    for (int32_t i = 0; i < 256; ++i) {
        float c = static_cast<float>(0.5 + (i / 255.0 - 0.5) * slope);
        if (!(c >= 0.0f)) c = 0.0f;  // also catches NaN
        if (c > 1.0f) c = 1.0f;
        table[i] = static_cast<int32_t>(c * 255.0f);
    }
}

}  // namespace

// ---------------------------------------------------------------- Levels

Levels::Levels() {
    for (auto& t : tables) FillIdentity(t);
}

// Maps one value from the input range to the output range, with gamma in between. The result is
// not limited to 0..255; BuildTables does that.
int32_t Levels::Transfer(int32_t value, int32_t inBlack, int32_t inWhite, int32_t outBlack, double gamma,
                         int32_t outWhite) {
    const double v = static_cast<double>(static_cast<float>(value) / 255.0f) * 255.0;
    double f;
    if (inWhite == inBlack) {
        // No input range: a hard step at inBlack.
        f = v >= inBlack ? 1.0 : 0.0;
    } else {
        // Values outside the input range give f below 0 or above 1. With inBlack 20 and inWhite
        // 235, value 10 gives -10 / 215, about -0.047.
        f = (v - inBlack) / (static_cast<double>(inWhite) - inBlack);
    }
    if (gamma != 1.0) {
        // pow of a negative base with a fractional exponent is NaN, so the power is taken of the
        // magnitude and the sign put back. With gamma 2, 0.25 becomes 0.5.
        const double m = std::pow(std::fabs(f), 1.0 / gamma);
        f = f < 0 ? -m : m;
    }
    double out;
    // An inverted output range runs downward: outBlack 200, outWhite 50 and f = 0.5 give 125.
    if (outWhite < outBlack) {
        out = outBlack - (static_cast<double>(outBlack) - outWhite) * f;
    } else {
        out = outBlack + (static_cast<double>(outWhite) - outBlack) * f;
    }
    return TruncateSaturated(out);
}

void Levels::BuildTables() {
    for (int32_t c = 0; c < 3; ++c) {
        if (inBlack[c] == 0 && inWhite[c] == 255 && outBlack[c] == 0 && outWhite[c] == 255 && gamma[c] == 1.0)
            continue;
        for (int32_t i = 0; i < 256; ++i)
            tables[c][i] = Clamp255(Transfer(i, inBlack[c], inWhite[c], outBlack[c], gamma[c], outWhite[c]));
    }
}

// ---------------------------------------------------------------- Curve

Curve::Curve(int32_t pointCountIn, int32_t sampleCountIn)
    : pointCount(std::max(pointCountIn, 1)), sampleCount(std::max(sampleCountIn, 2)) {
    points = new CurvePoint[pointCount];
    samples = new double[sampleCount];
    // A negative x marks an unused slot, which ComputeSamples passes over. With the two end points
    // set below, a new curve is a straight diagonal.
    for (int32_t i = 0; i < pointCount; ++i) points[i] = {-1.0, -1.0};
    points[0] = {0.0, 0.0};
    if (pointCount > 1) points[pointCount - 1] = {1.0, 1.0};
    // sampleCount is at least 2, so the divisor cannot be zero.
    for (int32_t i = 0; i < sampleCount; ++i) samples[i] = static_cast<double>(i) / (sampleCount - 1);
}

Curve::~Curve() {
    delete[] points;
    delete[] samples;
}

// Fills the samples from the used points in array order, without sorting, so the points should
// come with ascending x. Outside the first and last point the curve is flat; between neighbours it
// is a cubic Bezier whose inner control values are e and f.
void Curve::ComputeSamples() {
    int32_t used[64];
    // Up to 64 points need no allocation. A larger list goes to the heap, and both exits have to
    // free it.
    int32_t* idx = pointCount <= 64 ? used : new int32_t[pointCount];
    int32_t count = 0;
    for (int32_t i = 0; i < pointCount; ++i)
        if (points[i].x >= 0) idx[count++] = i;
    if (count == 0) {
        if (idx != used) delete[] idx;
        return;
    }
    const int32_t n = sampleCount;
    const double last = n - 1;
    // Sample index of an x, kept inside the sample array.
    auto index = [&](double x) -> int64_t {
        // round(last * x) with 256 samples puts x = 0.5 at index 128. Results outside the array
        // move to its nearest end.
        const double r = std::round(last * x);
        return r < 0 ? 0 : (r > last ? static_cast<int64_t>(n - 1) : static_cast<int64_t>(r));
    };
    auto px = [&](int32_t k) { return points[idx[k]].x; };
    auto py = [&](int32_t k) { return points[idx[k]].y; };
    // Points that share an x have no slope between them; take it as flat.
    auto slope = [&](int32_t a, int32_t b) {
        const double dx = px(b) - px(a);
        return dx == 0 ? 0.0 : (py(b) - py(a)) / dx;
    };

    const double yFirst = py(0);
    const double yLast = py(count - 1);
    for (int64_t i = 0, e = index(px(0)); i < e; ++i) samples[i] = yFirst;
    for (int64_t i = index(px(count - 1)); i < n; ++i) samples[i] = yLast;

    for (int32_t j = 0; j + 1 < count; ++j) {
        // Held at the ends of the list, so prev == j marks the first segment and next2 == j + 1
        // the last.
        const int32_t prev = std::max(j - 1, 0);
        const int32_t next2 = std::min(j + 2, count - 1);
        const double x0 = px(j), y0 = py(j), x1 = px(j + 1), y1 = py(j + 1);
        const double d = x1 - x0;
        if (!(d > 0)) continue;  // zero-width (or descending) segment: nothing between its ends
        double e, f;
        if (prev == j && next2 == j + 1) {
            // The only segment: control values at one and two thirds make a straight line.
            e = y0 + (y1 - y0) / 3;
            f = y0 + 2 * (y1 - y0) / 3;
        } else if (prev == j) {
            // The first segment has no point before it, so only its right end gets a slope; e is
            // set halfway between y0 and f. The last segment mirrors this.
            f = y1 - slope(j, next2) * d / 3;
            e = y0 + (f - y0) * 0.5;
        } else if (next2 != j + 1) {
            // The slope at a point is that of the line joining its two neighbours. The next
            // segment uses the same slope at the shared point, so the curve passes through without
            // a kink.
            e = y0 + slope(prev, j + 1) * d / 3;
            f = y1 - slope(j, next2) * d / 3;
        } else {
            e = y0 + slope(prev, j + 1) * d / 3;
            f = y1 + (e - y1) * 0.5;
        }
        const double steps = std::round(last * d);
        const int64_t start = static_cast<int64_t>(std::round(last * x0));
        for (int64_t i = 0; i <= steps; ++i) {
            // Rounded steps can carry t slightly past 1. From x 0 to 0.5 with 256 samples there
            // are 128 steps, and the last t is 128 / 127.5, about 1.004.
            const double t = i / d / last;
            const int64_t at = start + i;
            // Rounding both start and steps can lead past the last sample.
            if (at >= n) continue;
            const double u = 1 - t;
            double value = u * u * u * y0 + 3 * u * u * t * e + 3 * u * t * t * f + t * t * t * y1;
            // The cubic can swing beyond its end values, so it is held to 0..1.
            value = value < 0 ? 0 : (value > 1 ? 1 : value);
            samples[at] = value;
        }
    }
    // Rounding and overlapping segment ends may have shifted the samples at the points, so the
    // exact values go in last. Of points sharing an index, the later one wins.
    for (int32_t k = 0; k < count; ++k) samples[index(px(k))] = py(k);
    if (idx != used) delete[] idx;
}

// ---------------------------------------------------------------- Curves

Curves::Curves(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, const int32_t* points, const int32_t* counts)
    : Algorithm(l, p, w, h) {
    SetPoints(points, counts);
}

Curves::Curves(const int32_t* points, const int32_t* counts) {
    SetPoints(points, counts);
}

Curves::Curves(const int32_t* points, int32_t count, float opacity) {
    const int32_t counts[3] = {count, count, count};
    // One point list serves all three channels. The opacity is used only by ApplyPixel, and an
    // opacity of 1 needs no helper.
    Build(points, counts, true);
    if (opacity != 1.0f) opacityHelper = new OpacityHelper(opacity);
}

Curves::~Curves() {
    if (curves) {
        for (int32_t c = 0; c < 3; ++c) delete curves[c];
        delete[] curves;
    }
    delete opacityHelper;
}

void Curves::SetPoints(const int32_t* points, const int32_t* counts) {
    Build(points, counts, false);
}

void Curves::Build(const int32_t* points, const int32_t* counts, bool sharedList) {
    // SetPoints may be called again, so the curves of an earlier build are freed first.
    if (curves) {
        for (int32_t c = 0; c < 3; ++c) delete curves[c];
        delete[] curves;
    }
    curves = new Curve*[3]{nullptr, nullptr, nullptr};
    for (int32_t c = 0; c < 3; ++c) {
        // Channels without points keep these identity tables.
        FillIdentity(sampleTables[c]);
        FillIdentity(tables[c]);
    }
    if (!points || !counts) return;

    const int32_t* run = points;
    for (int32_t c = 0; c < 3; ++c) {
        // Counts numbers, not points: each point takes an x and a y, so 6 means three points.
        const int32_t count = counts[c];
        if (count <= 0) continue;  // negative counts are treated as no curve
        Curve* curve = new Curve(17, 256);
        // The constructor put (1, 1) in the last slot. Left there, it would act as an extra end
        // point for shorter lists.
        curve->points[16] = {-1.0, -1.0};
        // Points after the 17th are dropped, but run still advances by the whole count, so the
        // next channel starts at its own list.
        const int32_t copy = std::min(17, count / 2);
        for (int32_t k = 0; k < copy; ++k) curve->points[k] = {run[2 * k] / 255.0, run[2 * k + 1] / 255.0};
        curve->ComputeSamples();
        // 255.999 with truncation sends 1.0 to 255 and spreads the steps evenly; 0.5 gives 127.
        for (int32_t i = 0; i < 256; ++i) sampleTables[c][i] = TruncateSaturated(curve->samples[i] * 255.999);
        curves[c] = curve;
        if (!sharedList) run += count;
    }
    for (int32_t c = 0; c < 3; ++c) {
        if (!curves[c]) continue;
        const int32_t* st = sampleTables[c];
        for (int32_t i = 0; i < 256; ++i) {
            const float x = static_cast<float>(i) / 255.0f;
            float e;
            if (x < 0.0f) {
                e = st[0] / 255.0f;
            } else if (x >= 1.0f) {
                e = st[255] / 255.0f;
            } else {
                const float pos = x * 255.0f;
                // Keeps k + 1 inside the table. If pos falls just under i, k is i - 1 with frac
                // close to 1, and the rounding below still arrives at the entry for i.
                const int32_t k = std::min(static_cast<int32_t>(std::floor(pos)), 254);
                const float frac = pos - k;
                e = (st[k] + (st[k + 1] - st[k]) * frac) / 255.0f;
            }
            tables[c][i] = Clamp255(TruncateSaturated(0.5f + e * 255.0f));
        }
    }
}

void Curves::Run() {
    ApplyChannelTables(tables[0], tables[1], tables[2]);
    ReportFinished(pixels, width, height);
}

void Curves::ApplyPixel(int32_t* r, int32_t* g, int32_t* b) const {
    // The channel values index the tables directly and must lie in 0..255.
    const int32_t nr = tables[0][*r], ng = tables[1][*g], nb = tables[2][*b];
    if (opacityHelper) {
        *r = opacityHelper->mixed[nr] + opacityHelper->unmixed[*r];
        *g = opacityHelper->mixed[ng] + opacityHelper->unmixed[*g];
        *b = opacityHelper->mixed[nb] + opacityHelper->unmixed[*b];
    } else {
        *r = nr;
        *g = ng;
        *b = nb;
    }
}

// ---------------------------------------------------------------- GrayScale

GrayScale::GrayScale(float opacity) {
    // Unlike in Curves, a helper is created for an opacity of 1 as well.
    BuildTables();
    opacityHelper = new OpacityHelper(opacity);
}

GrayScale::~GrayScale() {
    delete[] redTable;
    delete[] greenTable;
    delete[] blueTable;
    delete opacityHelper;
}

void GrayScale::BuildTables() {
    if (!redTable) redTable = new int32_t[256];
    if (!greenTable) greenTable = new int32_t[256];
    if (!blueTable) blueTable = new int32_t[256];
    for (int32_t i = 0; i < 256; ++i) {
        // Each share is truncated by itself, so the sum stays below 256: white gives 76 + 150 + 28
        // = 254.
        redTable[i] = static_cast<int32_t>(i * 0.3f);
        greenTable[i] = static_cast<int32_t>(i * 0.59f);
        blueTable[i] = static_cast<int32_t>(i * 0.11f);
    }
}

void GrayScale::ApplyPixel(int32_t* r, int32_t* g, int32_t* b) const {
    // The grey is complete before any channel is overwritten, as all three inputs feed it.
    const int32_t grey = redTable[*r] + greenTable[*g] + blueTable[*b];
    if (opacityHelper) {
        *r = opacityHelper->mixed[grey] + opacityHelper->unmixed[*r];
        *g = opacityHelper->mixed[grey] + opacityHelper->unmixed[*g];
        *b = opacityHelper->mixed[grey] + opacityHelper->unmixed[*b];
    } else {
        *r = *g = *b = grey;
    }
}

// ---------------------------------------------------------------- GContrast

GContrastAlgorithm::GContrastAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t value)
    : Algorithm(l, p, w, h) {
    BuildTable(value);
}

GContrastAlgorithm::GContrastAlgorithm(int32_t value) {
    BuildTable(value);
}

void GContrastAlgorithm::BuildTable(int32_t value) {
    BuildGContrastTable(table, value);
}

void GContrastAlgorithm::Run() {
    ApplyChannelTables(table, table, table);
    ReportFinished(pixels, width, height);
}

// ---------------------------------------------------------------- level tables

void BuildLevelTables(int32_t* tableRed, int32_t* tableGreen, int32_t* tableBlue, int32_t level, bool resetFirst) {
    const bool hasLevels = level != 0;
    Levels levels;
    if (level > 0) {
        for (int32_t c = 0; c < 3; ++c) {
            // A positive level cuts both ends of the input: with 20, values up to 20 become 0,
            // those from 235 become 255, and 100 becomes 94.
            levels.inBlack[c] = level;
            levels.inWhite[c] = 255 - level;
        }
    } else if (level < 0) {
        for (int32_t c = 0; c < 3; ++c) {
            // A negative level narrows the output: -20 gives 30..225. The subtraction is done in
            // 64 bits because 10 minus the lowest int32 would overflow.
            levels.outBlack[c] = static_cast<int32_t>(std::min<int64_t>(10 - static_cast<int64_t>(level), INT32_MAX));
            levels.outWhite[c] = 245 + level;
        }
    }
    if (hasLevels) levels.BuildTables();

    // Zero for positive levels, so brightness and contrast get an amount only from negative ones:
    // -20 gives 4 * 20 / 50 = 1 and 10 * 20 / 50 = 4.
    const int64_t magnitude = level < 0 ? -static_cast<int64_t>(level) : 0;
    const int32_t brightness = static_cast<int32_t>(std::min<int64_t>(4 * magnitude / 50, 1 << 20));
    const int32_t contrast = static_cast<int32_t>(std::min<int64_t>(10 * magnitude / 50, 1 << 20));
    int32_t brightnessTable[256];
    int32_t contrastTable[256];
    BrightnessAlgorithm::BuildTable(brightnessTable, brightness);
    BuildGContrastTable(contrastTable, contrast);

    int32_t* const out[3] = {tableRed, tableGreen, tableBlue};
    for (int32_t c = 0; c < 3; ++c) {
        int32_t* t = out[c];
        // A null table is skipped, which lets BuildLevelTable ask for a single one.
        if (!t) continue;
        // Without the reset, the level is applied on top of the entries the caller passes in.
        if (resetFirst) FillIdentity(t);
        for (int32_t i = 0; i < 256; ++i) {
            // Entries from the caller may lie outside 0..255; keep the lookups inside.
            t[i] = contrastTable[brightnessTable[Clamp255(t[i])]];
            // The contrast table yields 0..255, so its result can index the levels table
            // unchecked.
            if (hasLevels) t[i] = levels.tables[c][t[i]];
        }
    }
}

void BuildLevelTable(int32_t* table, int32_t level) {
    BuildLevelTables(table, nullptr, nullptr, level, true);
}

// Enlarges the window when the short side exceeds 600 pixels and makes the result odd. For 1200 x
// 900 and 19 the factor is 1.5, 28.5 is cut to 28 and raised to 29. Smaller pictures get the
// radius back unchanged, even or odd.
int32_t ScaleBlurRadius(int32_t width, int32_t height, int32_t radius) {
    const float factor = static_cast<float>(std::min(width, height)) / 600.0f;
    if (factor > 1.0f) {
        int32_t r = TruncateSaturated(static_cast<float>(radius) * factor);
        if (r % 2 == 0 && r < std::numeric_limits<int32_t>::max()) r += 1;
        return r;
    }
    return radius;
}

}  // namespace morvex
