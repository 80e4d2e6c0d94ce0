/*
 * Runs LightAlgorithm over tiny buffers and compares the words it leaves there. The tool works in
 * place and tells a RecordingListener when it is done, so a test reads its results from the vector
 * it passed in, once Run has returned. Curve shapes are checked through RunGreys, one level per
 * pixel, while the order of the curves is checked against tables built directly with LightCurve.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "RecordingListener.h"
#include "imagecore/LightAlgorithm.h"

using morvex::LightAlgorithm;
using morvex::LightCurve;
using testsupport::Argb;
using testsupport::RecordingListener;

namespace {

// Runs the light tool over one grey pixel per level and returns the results.
std::vector<int32_t> RunGreys(int32_t highlights, int32_t midtones, int32_t shadows, const std::vector<int>& levels) {
    std::vector<int32_t> px;
    for (int v : levels) px.push_back(Argb(0xFF, v, v, v));
    RecordingListener l;
    // The samples form one row, as wide as there are levels, so an empty list would be a run of
    // width 0.
    LightAlgorithm a(&l, px.data(), int32_t(px.size()), 1, highlights, midtones, shadows);
    a.Run();
    std::vector<int32_t> out;
    // The low byte stands for all three channels, since they start equal and go through the same
    // curves.
    for (int32_t w : px) out.push_back(w & 0xFF);
    return out;
}

}  // namespace

// Alpha is forced to 0xFF even when no slider is set, and a pixel with alpha 0 keeps its colour 1,
// 2, 3 instead of being cleared.
TEST(LightAlgorithm, ZeroSlidersKeepColoursAndReportOnce) {
    std::vector<int32_t> px = {Argb(0x00, 1, 2, 3), Argb(0x80, 0x10, 0x20, 0x30), Argb(0xFF, 255, 128, 0)};
    RecordingListener l;
    LightAlgorithm a(&l, px.data(), 3, 1, 0, 0, 0);
    a.Run();
    EXPECT_EQ(px[0], Argb(0xFF, 1, 2, 3));
    EXPECT_EQ(px[1], Argb(0xFF, 0x10, 0x20, 0x30));
    EXPECT_EQ(px[2], Argb(0xFF, 255, 128, 0));
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, px.data());
    EXPECT_EQ(l.finished[0].width, 3);
    EXPECT_EQ(l.finished[0].height, 1);
    EXPECT_EQ(l.started, 0);
}

// The sliders are set, so the run has curves to apply but no pixel to read through the null
// pointer. The listener still gets its one report.
TEST(LightAlgorithm, EmptyBufferReportsOnce) {
    RecordingListener l;
    LightAlgorithm a(&l, nullptr, 0, 0, 10, 10, 10);
    a.Run();
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].width, 0);
}

// Exact points of the curves at full strength.
TEST(LightAlgorithm, CurveEndPoints) {
    struct Case {
        int32_t highlights, midtones, shadows;
        int in, out;
    };
    const Case cases[] = {
        {50, 0, 0, 255, 255}, {50, 0, 0, 0, 0},       // b = 255: the ends stay
        {-50, 0, 0, 255, 63},                          // int(255 - 191.25)
        {-50, 0, 0, 0, 0},
        {0, 0, 50, 0, 127}, {0, 0, 50, 255, 255},      // black point lifted to 127.5
        {0, 0, -50, 255, 255}, {0, 0, -50, 0, 0},
        {0, 50, 0, 128, 191}, {0, -50, 0, 128, 65},    // +- int(63.75 sin(u pi))
        {0, 50, 0, 0, 0}, {0, 50, 0, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.highlights << " " << c.midtones << " " << c.shadows << " at " << c.in);
        // Results are truncated, not rounded: 63.75 is expected as 63 and 127.5 as 127.
        EXPECT_EQ(RunGreys(c.highlights, c.midtones, c.shadows, {c.in})[0], c.out);
    }
}

// Each slider moves every level its own way, and moves its own tones most.
TEST(LightAlgorithm, EachKindMovesItsTonesInTheSlidersDirection) {
    struct Case {
        const char* name;
        int32_t highlights, midtones, shadows;
        int sign;    // +1 brighter, -1 darker
        int tone;    // level that must move more than the other two samples
    };
    const Case cases[] = {
        {"highlights up", 10, 0, 0, +1, 200}, {"highlights down", -10, 0, 0, -1, 200},
        {"midtones up", 0, 10, 0, +1, 128},   {"midtones down", 0, -10, 0, -1, 128},
        {"shadows up", 0, 0, 10, +1, 64},     {"shadows down", 0, 0, -10, -1, 64},
    };
    std::vector<int> all;
    for (int v = 0; v < 256; ++v) all.push_back(v);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scale 5 takes the sliders from 10 to 50, the end of their range.
        for (int32_t scale : {1, 5}) {
            const std::vector<int32_t> out = RunGreys(c.highlights * scale, c.midtones * scale, c.shadows * scale, all);
            int moved = 0;
            for (int v = 0; v < 256; ++v) {
                // The product is negative only for a move against the slider, so a level that
                // stays put passes here.
                EXPECT_GE((out[v] - v) * c.sign, 0) << "level " << v;
                if (out[v] != v) ++moved;
                if (v > 0) {
                    EXPECT_GE(out[v], out[v - 1]) << "level " << v;
                }
            }
            // Without this count a curve that does nothing would pass the checks above.
            EXPECT_GT(moved, 100);
        }
        const std::vector<int32_t> out = RunGreys(c.highlights, c.midtones, c.shadows, {64, 128, 200});
        const int levels[3] = {64, 128, 200};
        int best = 0;
        // The strict comparison keeps the earlier level on a tie, so the last tone, 200, has to
        // win outright.
        for (int k = 1; k < 3; ++k)
            if (std::abs(out[k] - levels[k]) > std::abs(out[best] - levels[best])) best = k;
        EXPECT_EQ(levels[best], c.tone);
    }
}

// The pixel goes through the highlight, then the midtone, then the shadow curve.
TEST(LightAlgorithm, CurvesApplyInOrderToEveryChannel) {
    int32_t hi[256], mid[256], sh[256];
    for (int i = 0; i < 256; ++i) hi[i] = mid[i] = sh[i] = i;
    // The slider's sign is carried by the kind and the strength is its magnitude: highlights -40
    // match kind 3 at 40, and shadows -50 match kind 5 at 50.
    LightCurve(40, hi, 3);
    LightCurve(30, mid, 1);
    LightCurve(50, sh, 5);
    std::vector<int32_t> px = {Argb(0x12, 40, 140, 250)};
    RecordingListener l;
    LightAlgorithm a(&l, px.data(), 1, 1, -40, 30, -50);
    a.Run();
    EXPECT_EQ(px[0], Argb(0xFF, sh[mid[hi[40]]], sh[mid[hi[140]]], sh[mid[hi[250]]]));
    // Proves that these colours can tell the orders apart; if both orders gave the same pixel, the
    // check above would say nothing.
    EXPECT_NE(px[0], Argb(0xFF, hi[mid[sh[40]]], hi[mid[sh[140]]], hi[mid[sh[250]]]));
}

TEST(LightAlgorithm, ValuesBeyondTheSliderActAsItsEnd) {
    const std::vector<int> levels = {0, 40, 128, 200, 255};
    EXPECT_EQ(RunGreys(5000, -70, 90, levels), RunGreys(50, -50, 50, levels));
    // INT32_MIN has no positive counterpart in int32_t, so it must be limited to -50 before its
    // magnitude is taken.
    EXPECT_EQ(RunGreys(INT32_MIN, INT32_MAX, INT32_MIN, levels), RunGreys(-50, 50, -50, levels));
}

TEST(LightAlgorithm, UnknownKindLeavesTableAlone) {
    int32_t t[256];
    // A constant fill shows a reset to the identity as well as an applied curve.
    for (int i = 0; i < 256; ++i) t[i] = 7;
    LightCurve(50, t, 6);
    LightCurve(50, t, -1);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(t[i], 7);
}
