/*
 * Checks the 256-entry tables behind the tone tools, and the pixels that come out of them.
 * Parameters or control points are turned into tables first, and ApplyPixel or Run then only looks
 * channels up, so the tests mostly read the tables directly and run a few pixels to check channel
 * order, alpha and reporting. Tables are often filled with a marker value beforehand, which shows
 * whether a builder rewrites, skips or composes onto what was there. Many expected numbers depend
 * on truncation towards zero at each step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RecordingListener.h"
#include "imagecore/LookupTables.h"

using morvex::BuildLevelTable;
using morvex::BuildLevelTables;
using morvex::Curve;
using morvex::Curves;
using morvex::GContrastAlgorithm;
using morvex::GrayScale;
using morvex::Levels;
using morvex::ScaleBlurRadius;
using testsupport::Argb;
using testsupport::RecordingListener;

namespace {

std::vector<int32_t> Identity() {
    std::vector<int32_t> t(256);
    for (int i = 0; i < 256; ++i) t[i] = i;
    return t;
}

// Equal neighbours pass, so the flat runs that clamping leaves at either end are accepted. The
// pointer must lead to 256 entries.
bool IsMonotonic(const int32_t* t) {
    for (int i = 1; i < 256; ++i)
        if (t[i] < t[i - 1]) return false;
    return true;
}

}  // namespace

// ------------------------------------------------------------------ Levels

TEST(Levels, TransferFollowsRangesAndGamma) {
    // Transfer truncates and does not clamp; BuildTables does the clamping. In the last case
    // sqrt(10 / 235) * 255 is 52.6, so the result is -52 and not -53.
    struct Case {
        int v, inBlack, inWhite, outBlack, outWhite;
        double gamma;
        int expected;
    } cases[] = {
        {0, 0, 255, 0, 255, 1.0, 0},
        {255, 0, 255, 0, 255, 1.0, 255},
        {128, 0, 255, 0, 255, 1.0, 128},
        {10, 10, 245, 0, 255, 1.0, 0},
        {245, 10, 245, 0, 255, 1.0, 255},
        {0, 10, 245, 0, 255, 1.0, -10},     // below the input range, not clamped
        {0, 0, 255, 20, 235, 1.0, 20},
        {255, 0, 255, 20, 235, 1.0, 235},
        {100, 0, 255, 255, 0, 1.0, 154},    // reversed output: 255 - 100.000001, truncated
        {64, 0, 255, 0, 255, 2.0, 127},     // sqrt(64/255) * 255 = 127.75
        {64, 0, 255, 0, 255, 0.5, 16},      // (64/255)^2 * 255 = 16.06
        {0, 10, 245, 0, 255, 2.0, -52},     // sign kept: -sqrt(10/235) * 255
    };
    // Gamma comes before the output white in the argument list, unlike in the struct above. An int
    // and a double convert silently, so swapping them would still compile.
    for (const Case& c : cases)
        EXPECT_EQ(Levels::Transfer(c.v, c.inBlack, c.inWhite, c.outBlack, c.gamma, c.outWhite), c.expected)
            << c.v << " in " << c.inBlack << ".." << c.inWhite << " out " << c.outBlack << ".." << c.outWhite
            << " gamma " << c.gamma;
}

TEST(Levels, BuildTablesClampsAndSkipsIdentityChannels) {
    Levels levels;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) levels.tables[c][i] = 77;  // marks untouched entries
    levels.inBlack[0] = 10;
    levels.inWhite[0] = 245;
    // The output then runs from 300 down to the default white of 255, so every entry is at least
    // 255 before clamping and ends as 255.
    levels.outBlack[2] = 300;  // out of range output still lands in 0..255
    levels.BuildTables();
    EXPECT_EQ(levels.tables[0][0], 0);
    EXPECT_EQ(levels.tables[0][10], 0);
    EXPECT_EQ(levels.tables[0][245], 255);
    EXPECT_EQ(levels.tables[0][255], 255);
    EXPECT_TRUE(IsMonotonic(levels.tables[0]));
    // A channel at its defaults is skipped, not rewritten, so its table keeps whatever it held.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(levels.tables[1][i], 77);
    for (int i = 0; i < 256; ++i) {
        EXPECT_GE(levels.tables[2][i], 0);
        EXPECT_LE(levels.tables[2][i], 255);
    }
    EXPECT_EQ(levels.tables[2][0], 255);
}

// BuildTables skips all three channels here, so the identity has to be in place from construction.
TEST(Levels, FreshObjectHasIdentityTables) {
    Levels levels;
    levels.BuildTables();
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) ASSERT_EQ(levels.tables[c][i], i);
}

// An empty input range used to divide by zero; it is now a hard step.
TEST(Levels, EqualInputBlackAndWhiteIsAStep) {
    // Gamma must not matter on a step: a level below the shared value gives the output black and
    // one at or above it the output white, so 99 gives 0 and 100 gives 255.
    for (double gamma : {1.0, 2.2, 0.4}) {
        EXPECT_EQ(Levels::Transfer(99, 100, 100, 0, gamma, 255), 0);
        EXPECT_EQ(Levels::Transfer(100, 100, 100, 0, gamma, 255), 255);
        EXPECT_EQ(Levels::Transfer(255, 100, 100, 20, gamma, 200), 200);
        EXPECT_EQ(Levels::Transfer(0, 100, 100, 20, gamma, 200), 20);
    }
    Levels levels;
    // With the step at 0 no level lies below it, which makes the whole table white.
    levels.inBlack[1] = levels.inWhite[1] = 0;
    levels.BuildTables();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(levels.tables[1][i], 255);
}

TEST(Levels, DegenerateGammaStaysInRange) {
    Levels levels;
    // The exponent is 1 / gamma, so gamma 0 acts like an infinite power: full input stays 1 and
    // gives 255, while anything less, such as level 100, falls to 0.
    levels.gamma[0] = 0.0;
    levels.gamma[1] = -1.0;
    // An input range of one level with exponent 100 explodes: level 255 is 55 times the range, and
    // 55 to the power of 100 fits no int. Converting such a double is undefined, so the limit has
    // to come first.
    levels.inBlack[2] = 200;
    levels.inWhite[2] = 201;
    levels.gamma[2] = 0.01;
    levels.BuildTables();
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) {
            EXPECT_GE(levels.tables[c][i], 0);
            EXPECT_LE(levels.tables[c][i], 255);
        }
    EXPECT_EQ(levels.tables[0][255], 255);
    EXPECT_EQ(levels.tables[0][100], 0);
}

// ------------------------------------------------------------------ Curve

TEST(Curve, NoUsedPointsKeepsIdentitySamples) {
    Curve curve;
    // The pair -1, -1 marks a slot as unused. A new Curve already holds the points (0,0) and
    // (1,1), so the slots are cleared before a test sets its own.
    for (int k = 0; k < curve.pointCount; ++k) curve.points[k] = {-1, -1};
    curve.ComputeSamples();
    for (int i = 0; i < 256; ++i) EXPECT_DOUBLE_EQ(curve.samples[i], i / 255.0);
}

TEST(Curve, SinglePointIsFlat) {
    Curve curve;
    for (int k = 0; k < curve.pointCount; ++k) curve.points[k] = {-1, -1};
    // The x lies exactly on sample 100, and the samples on both sides of it take the same y.
    curve.points[0] = {100 / 255.0, 0.3};
    curve.ComputeSamples();
    for (int i = 0; i < 256; ++i) EXPECT_DOUBLE_EQ(curve.samples[i], 0.3) << i;
}

TEST(Curve, TwoPointsGiveAStraightLineThroughThem) {
    Curve curve;  // (0,0) and (1,1): the Bezier handles lie on the line
    curve.ComputeSamples();
    // Inner samples may carry rounding errors from the Bezier arithmetic, but the two ends below
    // must be exact.
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(curve.samples[i], i / 255.0, 1e-12);
    EXPECT_EQ(curve.samples[0], 0.0);
    EXPECT_EQ(curve.samples[255], 1.0);
}

TEST(Curve, ControlPointsAreHitExactlyAndEndsAreFlat) {
    Curve curve;
    for (int k = 0; k < curve.pointCount; ++k) curve.points[k] = {-1, -1};
    // The x values are whole steps of 1/255, so each point falls on one sample index: 51, 128 and
    // 204.
    curve.points[0] = {51 / 255.0, 0.1};
    curve.points[1] = {128 / 255.0, 0.7};
    curve.points[2] = {204 / 255.0, 0.8};
    curve.ComputeSamples();
    EXPECT_DOUBLE_EQ(curve.samples[51], 0.1);
    EXPECT_DOUBLE_EQ(curve.samples[128], 0.7);
    EXPECT_DOUBLE_EQ(curve.samples[204], 0.8);
    for (int i = 0; i < 51; ++i) EXPECT_DOUBLE_EQ(curve.samples[i], 0.1);
    for (int i = 204; i < 256; ++i) EXPECT_DOUBLE_EQ(curve.samples[i], 0.8);
    // Between the points only the range is checked, because a smooth curve may swing past its
    // neighbours' y values.
    for (int i = 51; i < 204; ++i) {
        EXPECT_GE(curve.samples[i], 0.0);
        EXPECT_LE(curve.samples[i], 1.0);
    }
}

// Two points with the same x used to give infinite slopes (NaN samples).
TEST(Curve, PointsSharingAnXGiveFiniteSamples) {
    const double xs[][4] = {
        {0.0, 0.5, 0.5, 1.0},   // inner duplicate
        {0.0, 0.0, 0.5, 1.0},   // duplicate first
        {0.0, 0.5, 1.0, 1.0},   // duplicate last
        {0.3, 0.3, 0.3, 0.3},   // all the same
    };
    for (const auto& x : xs) {
        Curve curve;
        for (int k = 0; k < curve.pointCount; ++k) curve.points[k] = {-1, -1};
        const double ys[4] = {0.0, 0.2, 0.9, 1.0};
        // In the first row y goes from 0.2 to 0.9 between the two points at x 0.5, a rise over a
        // width of zero.
        for (int k = 0; k < 4; ++k) curve.points[k] = {x[k], ys[k]};
        curve.ComputeSamples();
        for (int i = 0; i < 256; ++i) {
            ASSERT_TRUE(std::isfinite(curve.samples[i])) << i;
            EXPECT_GE(curve.samples[i], 0.0);
            EXPECT_LE(curve.samples[i], 1.0);
        }
    }
}

TEST(Curve, PointsOutsideTheUnitRangeStayInsideTheSamples) {
    Curve curve;
    for (int k = 0; k < curve.pointCount; ++k) curve.points[k] = {-1, -1};
    curve.points[0] = {0.2, 0.1};
    // An x of 1.5 would be index 382, past the 256 samples, so it has to be brought back to 255,
    // which then holds this point's y.
    curve.points[1] = {1.5, 0.9};  // x beyond 1
    curve.ComputeSamples();
    EXPECT_DOUBLE_EQ(curve.samples[255], 0.9);
    EXPECT_DOUBLE_EQ(curve.samples[51], 0.1);
}

// ------------------------------------------------------------------ Curves

TEST(Curves, RunChangesOnlyCurvedChannelsAndWritesOpaque) {
    const int32_t points[] = {0, 0, 255, 128};
    // Counts are numbers of values, not of points: 4 means two x, y pairs. Only red gets a curve
    // here, from (0,0) to (255,128).
    const int32_t counts[] = {4, 0, 0};
    for (uint8_t swap : {uint8_t(1), uint8_t(0)}) {
        std::vector<int32_t> px = {Argb(0x12, 200, 100, 50), Argb(0x00, 255, 0, 255)};
        RecordingListener l;
        Curves curves(&l, px.data(), 2, 1, points, counts);
        // Set after construction and before Run: the flag only decides which bits of a pixel count
        // as red, and the tables are the same either way.
        curves.swapRedBlue = swap;
        curves.Run();
        ASSERT_EQ(l.finished.size(), 1u);
        EXPECT_EQ(l.finished[0].pixels, px.data());
        EXPECT_EQ(l.finished[0].width, 2);
        EXPECT_EQ(l.started, 0);
        const int r0 = curves.tables[0][200], r1 = curves.tables[0][255];
        EXPECT_EQ(r1, 128);
        // The straight line gives 200 * 128 / 255 = 100.4, and the tolerance of 1 leaves room for
        // truncation.
        EXPECT_NEAR(r0, 100, 1);
        if (swap) {
            EXPECT_EQ(px[0], Argb(0xFF, r0, 100, 50));
            EXPECT_EQ(px[1], Argb(0xFF, r1, 0, 255));
        } else {  // red sits in bits 0-7
            // The low byte, 50, now goes through the red table, and 200 in bits 16-23 stays as it
            // is because blue has no curve.
            EXPECT_EQ(px[0], Argb(0xFF, 200, 100, curves.tables[0][50]));
            EXPECT_EQ(px[1], Argb(0xFF, 255, 0, curves.tables[0][255]));
        }
        // A channel without points gets no Curve object, so code that walks the array must expect
        // null.
        EXPECT_EQ(curves.curves[1], nullptr);
        EXPECT_EQ(curves.curves[2], nullptr);
    }
}

TEST(Curves, ChannelListsFollowOneAnother) {
    // red: inversion; green: none; blue: flat at 64 (one point)
    const int32_t points[] = {0, 255, 255, 0, 128, 64};
    // Red takes the first four values, green takes none, and blue goes on at the fifth with the
    // pair 128, 64.
    const int32_t counts[] = {4, 0, 2};
    Curves curves(points, counts);
    EXPECT_EQ(curves.tables[0][0], 255);
    EXPECT_EQ(curves.tables[0][255], 0);
    for (int i = 0; i < 256; ++i) {
        EXPECT_NEAR(curves.tables[0][i], 255 - i, 1) << i;
        EXPECT_EQ(curves.tables[1][i], i);
        EXPECT_EQ(curves.tables[2][i], 64) << i;
        // The factor 255.999 lets truncation land on the intended level: 64 / 255 * 255.999 is
        // 64.25, giving 64, and a sample of 1.0 still gives 255.
        EXPECT_EQ(curves.sampleTables[2][i], int(64 / 255.0 * 255.999));
    }
    int32_t r = 10, g = 20, b = 30;
    curves.ApplyPixel(&r, &g, &b);
    EXPECT_EQ(r, curves.tables[0][10]);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 64);
}

TEST(Curves, SharedListWithOpacityFadesTowardsInput) {
    const int32_t points[] = {0, 255, 255, 0};
    Curves full(points, 4, 1.0f);
    // Full opacity needs no mixing, so the helper is left null and ApplyPixel has to work without
    // it.
    EXPECT_EQ(full.opacityHelper, nullptr);
    Curves half(points, 4, 0.5f);
    ASSERT_NE(half.opacityHelper, nullptr);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(half.tables[c][0], 255);
    int32_t r = 0, g = 100, b = 255;
    // The two parts are truncated separately. For red the table gives 255, so 127 + 0 = 127; for
    // blue it gives 0, so 0 + 127 = 127.
    half.ApplyPixel(&r, &g, &b);
    // int(t * 0.5) + int(0.5 * v)
    EXPECT_EQ(r, int(half.tables[0][0] * 0.5f) + 0);
    EXPECT_EQ(g, int(half.tables[1][100] * 0.5f) + 50);
    EXPECT_EQ(b, int(half.tables[2][255] * 0.5f) + 127);
}

TEST(Curves, MonotonicPointsGiveMonotonicTables) {
    const int32_t points[] = {0, 0, 64, 40, 128, 150, 192, 220, 255, 255};
    const int32_t counts[] = {10, 10, 10};
    // The per-channel constructor reads its lists one after another, so the ten values are
    // repeated three times. The shared constructor below takes them once and must give equal
    // tables.
    const int32_t all[30] = {0, 0, 64, 40, 128, 150, 192, 220, 255, 255, 0, 0, 64, 40, 128, 150, 192, 220, 255, 255,
                             0, 0, 64, 40, 128, 150, 192, 220, 255, 255};
    Curves curves(all, counts);
    Curves shared(points, 10, 1.0f);
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(IsMonotonic(curves.tables[c]));
        for (int i = 0; i < 256; ++i) EXPECT_EQ(curves.tables[c][i], shared.tables[c][i]);
        EXPECT_EQ(curves.tables[c][64], 40);
        EXPECT_EQ(curves.tables[c][128], 150);
    }
}

TEST(Curves, OddNegativeAndMissingCountsAreSafe) {
    const int32_t points[] = {0, 10, 255, 240, 7};
    const int32_t odd[] = {5, 0, 0};  // two points, the fifth value is skipped
    Curves a(points, odd);
    EXPECT_EQ(a.tables[0][0], 10);
    EXPECT_EQ(a.tables[0][255], 240);
    // A negative count acts as zero and must not move the read position backwards, or green would
    // start before the array.
    const int32_t negative[] = {-4, 4, 0};
    Curves b(points, negative);
    EXPECT_EQ(b.curves[0], nullptr);
    EXPECT_EQ(b.tables[1][0], 10);  // green reads from the start of the list
    // With a null list the count of 5 is ignored and the tables stay the identity.
    Curves c(nullptr, odd);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(c.tables[0][i], i);
    // More than 17 points: only the first 17 are used.
    std::vector<int32_t> many;
    // The points after the 17th have y 0, so using them would pull the table down. The 17th is
    // (208, 208), and the levels above it stay flat at 208.
    for (int k = 0; k < 20; ++k) {
        many.push_back(k * 13);
        many.push_back(k < 17 ? k * 13 : 0);
    }
    const int32_t manyCounts[] = {40, 0, 0};
    Curves d(many.data(), manyCounts);
    EXPECT_EQ(d.tables[0][208], 208);
    EXPECT_EQ(d.tables[0][255], 208);
}

// ------------------------------------------------------------------ GrayScale

TEST(GrayScale, WeightsTruncateSoWhiteIs254) {
    GrayScale plain;
    // An object made without an opacity needs this call before ApplyPixel; the ones made with an
    // opacity below are used straight away.
    plain.BuildTables();
    int32_t r = 255, g = 255, b = 255;
    plain.ApplyPixel(&r, &g, &b);
    EXPECT_EQ(r, 254);
    EXPECT_EQ(g, 254);
    EXPECT_EQ(b, 254);
    // Each weight is truncated on its own: 76.5, 150.45 and 28.05 become 76, 150 and 28, which add
    // up to 254.
    EXPECT_EQ(plain.redTable[255], 76);
    EXPECT_EQ(plain.greenTable[255], 150);
    EXPECT_EQ(plain.blueTable[255], 28);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(plain.redTable[i], int(i * 0.3f));
        EXPECT_EQ(plain.greenTable[i], int(i * 0.59f));
        EXPECT_EQ(plain.blueTable[i], int(i * 0.11f));
    }
}

TEST(GrayScale, OpacityMixesGreyWithEachChannel) {
    GrayScale opaque(1.0f);
    // Unlike Curves, GrayScale creates the helper even at full opacity, so this pixel takes the
    // mixing path and must still come out as pure grey.
    ASSERT_NE(opaque.opacityHelper, nullptr);
    int32_t r = 200, g = 100, b = 0;
    opaque.ApplyPixel(&r, &g, &b);
    const int grey = 60 + 58 + 0;  // int(100 * 0.59f) = 58
    EXPECT_EQ(r, grey);
    EXPECT_EQ(g, grey);
    EXPECT_EQ(b, grey);

    GrayScale half(0.5f);
    r = 200, g = 100, b = 0;
    half.ApplyPixel(&r, &g, &b);
    // The grey is 118, so red becomes 59 + 100 = 159, green 59 + 50 = 109 and blue 59.
    EXPECT_EQ(r, grey / 2 + 100);
    EXPECT_EQ(g, grey / 2 + 50);
    EXPECT_EQ(b, grey / 2);
}

// ------------------------------------------------------------------ GContrast

TEST(GContrast, ZeroIsExactIdentityAndEndsAreFlatOrStep) {
    GContrastAlgorithm zero(0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(zero.table[i], i) << i;

    GContrastAlgorithm flat(-50);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(flat.table[i], 127);

    GContrastAlgorithm step(50);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(step.table[i], 0) << i;
    for (int i = 128; i < 256; ++i) EXPECT_EQ(step.table[i], 255) << i;

    for (int v : {-30, -10, 10, 30}) {
        GContrastAlgorithm g(v);
        EXPECT_TRUE(IsMonotonic(g.table)) << v;
        // Both sides are truth values: a positive setting must keep black below 10, and a negative
        // one must lift it to 10 or more.
        EXPECT_EQ(g.table[0] < 10, v > 0) << v;
    }
}

TEST(GContrast, RunMapsAllChannelsAndReports) {
    std::vector<int32_t> px = {Argb(0x40, 0, 128, 255)};
    RecordingListener l;
    // At 50 the table is the hard step from the test above, so 128 maps to 255 while 0 and 255
    // stay.
    GContrastAlgorithm g(&l, px.data(), 1, 1, 50);
    g.Run();
    EXPECT_EQ(px[0], Argb(0xFF, 0, 255, 255));
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, px.data());
    EXPECT_EQ(l.started, 0);

    RecordingListener empty;
    GContrastAlgorithm none(&empty, nullptr, 0, 0, 10);
    none.Run();
    EXPECT_EQ(empty.finished.size(), 1u);
}

// ------------------------------------------------------------------ level tables

TEST(LevelTables, ZeroLevelWithResetIsIdentity) {
    // The 9s must vanish, since a reset ignores what the tables held.
    std::vector<int32_t> r(256, 9), g(256, 9), b(256, 9);
    BuildLevelTables(r.data(), g.data(), b.data(), 0, true);
    EXPECT_EQ(r, Identity());
    EXPECT_EQ(g, Identity());
    EXPECT_EQ(b, Identity());
}

TEST(LevelTables, PositiveLevelStretchesInput) {
    std::vector<int32_t> r(256), g(256), b(256);
    BuildLevelTables(r.data(), g.data(), b.data(), 10, true);
    // Level 10 moves the input black to 10 and the input white to 245, so both ends become flat.
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(r[i], 0) << i;
    for (int i = 245; i < 256; ++i) EXPECT_EQ(r[i], 255) << i;
    EXPECT_EQ(r, g);
    EXPECT_EQ(r, b);
    EXPECT_TRUE(IsMonotonic(r.data()));
}

TEST(LevelTables, NegativeLevelLiftsBlacksAndLowersWhites) {
    std::vector<int32_t> r(256), g(256), b(256);
    BuildLevelTables(r.data(), g.data(), b.data(), -10, true);
    EXPECT_EQ(r[0], 20);
    EXPECT_EQ(r[255], 235);
    EXPECT_TRUE(IsMonotonic(r.data()));

    // Same as GContrast 2 (brightness 0) then levels out 20..235.
    GContrastAlgorithm k(2);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(r[i], Levels::Transfer(k.table[i], 0, 255, 20, 1.0, 235)) << i;

    // -50: brightness 4, contrast 10, levels out 60..195.
    BuildLevelTables(r.data(), g.data(), b.data(), -50, true);
    GContrastAlgorithm k10(10);
    for (int i = 0; i < 256; ++i) {
        // Integer arithmetic makes the shift 4 * 127 / 50 = 10. It comes before the contrast
        // lookup and is capped at 255, as level 250 would otherwise index entry 260.
        const int bright = std::min(i + 4 * 127 / 50, 255);
        EXPECT_EQ(r[i], Levels::Transfer(k10.table[bright], 0, 255, 60, 1.0, 195)) << i;
    }
}

TEST(LevelTables, ComposesOntoCurrentContentWithoutReset) {
    std::vector<int32_t> r(256), g(256), b(256);
    for (int i = 0; i < 256; ++i) r[i] = g[i] = b[i] = 255 - i;
    BuildLevelTables(r.data(), g.data(), b.data(), 10, false);
    std::vector<int32_t> fresh(256);
    BuildLevelTable(fresh.data(), 10);
    // The level curve is applied to the stored value, not to the index: entry 0 holds 255 and so
    // becomes fresh[255].
    for (int i = 0; i < 256; ++i) EXPECT_EQ(r[i], fresh[255 - i]);

    // Out-of-range entries are looked up as clamped values.
    for (int i = 0; i < 256; ++i) r[i] = g[i] = b[i] = (i % 2) ? 1000 : -1000;
    BuildLevelTables(r.data(), g.data(), b.data(), 0, false);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(r[i], (i % 2) ? 255 : 0);
}

TEST(LevelTables, SingleTableMatchesTheThree) {
    for (int level : {-50, -17, -1, 0, 3, 50}) {
        // The 5s show that the single-table builder starts afresh, like the three-table one with
        // its reset.
        std::vector<int32_t> one(256, 5), r(256), g(256), b(256);
        BuildLevelTable(one.data(), level);
        BuildLevelTables(r.data(), g.data(), b.data(), level, true);
        EXPECT_EQ(one, r) << level;
    }
}

// ------------------------------------------------------------------ ScaleBlurRadius

TEST(ScaleBlurRadius, ScalesAboveSixHundredAndMakesOdd) {
    // The factor is the shorter side divided by 600, so 1200 x 900 gives 1.5 and 500 x 2000 stays
    // below 1. Only a scaled radius is truncated and then made odd by adding one, which turns 8
    // into 9 and 0 into 1.
    struct Case {
        int w, h, r, expected;
    } cases[] = {
        {1200, 900, 5, 7},   // factor 1.5, int(7.5) = 7
        {1300, 1300, 4, 9},  // 8.67 -> 8, made odd
        {500, 2000, 4, 4},   // factor below 1: unchanged, even kept
        {600, 600, 4, 4},    // factor exactly 1: unchanged
        {4000, 3000, 5, 25}, // factor 5
        {4000, 3000, 0, 1},
        {0, 0, 6, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(ScaleBlurRadius(c.w, c.h, c.r), c.expected) << c.w << "x" << c.h;
}
