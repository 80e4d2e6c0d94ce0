/*
 * Checks two level-driven filters, ThresholdAlgorithm and GouacheFilter, on tiny buffers they
 * rewrite in place. The Threshold helper builds a single pixel of a wanted grey, runs the filter
 * and returns the resulting level after checking the report and the grey, opaque form. The gouache
 * tests first pin the radius, tap step and kernel that follow from the level, then show their
 * effect on pixels: distant values stay apart and close ones blend. Input alpha is often 0, which
 * makes the forced 0xFF visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RecordingListener.h"
#include "TestPhoto.h"
#include "effects/GouacheFilter.h"
#include "effects/ThresholdAlgorithm.h"

using morvex::GouacheFilter;
using morvex::ThresholdAlgorithm;
using testsupport::Argb;
using testsupport::RecordingListener;

namespace {

uint32_t U(int32_t v) { return uint32_t(v); }

// A pixel whose weighted grey is exactly g (green carries most of it).
int32_t PixelWithGrey(int32_t g) {
    // The first match is returned, so the colour is repeatable. Greys above 254 cannot be reached,
    // because white itself truncates to 76 + 150 + 28 = 254.
    for (int32_t r = 0; r < 256; ++r)
        for (int32_t gr = 0; gr < 256; ++gr) {
            const int32_t p = Argb(0x00, r, gr, r);
            if (testsupport::WeightedGrey(U(p)) == g) return p;
        }
    ADD_FAILURE() << "no pixel with grey " << g;
    return 0;
}

uint32_t Threshold(int32_t level, int32_t grey) {
    std::vector<int32_t> img = {PixelWithGrey(grey)};
    RecordingListener l;
    ThresholdAlgorithm(&l, img.data(), 1, 1, level).Run();
    EXPECT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.started, 0);
    EXPECT_EQ(U(img[0]) >> 24, 0xFFu);
    const uint32_t v = U(img[0]) & 0xFF;
    EXPECT_EQ(U(img[0]), 0xFF000000u | v << 16 | v << 8 | v);
    return v;
}

TEST(Threshold, BaseFromLevel) {
    EXPECT_EQ(ThresholdAlgorithm::ThresholdBase(-50), 0);
    EXPECT_EQ(ThresholdAlgorithm::ThresholdBase(-1), 79);  // -80 / 50 truncates to -1
    EXPECT_EQ(ThresholdAlgorithm::ThresholdBase(0), 80);
    // Above 0 the slope is steeper: 80 + 145 * 1 / 50 truncates to 82, and level 50 reaches 80 +
    // 145 = 225.
    EXPECT_EQ(ThresholdAlgorithm::ThresholdBase(1), 82);
    EXPECT_EQ(ThresholdAlgorithm::ThresholdBase(50), 225);
}

TEST(Threshold, RampsOverThirtyGreyLevels) {
    struct Case {
        int32_t level, grey;
        uint32_t low, high;  // expected range
    };
    // The ramp starts at the base and is full 30 greys later. At level 0 the base is 80, so grey
    // 95 is halfway, near 127. At level 50 the base is 225, and grey 254 gives 29 * 255 / 30 =
    // 246, so even white stays short of 255.
    const Case cases[] = {
        {0, 0, 0, 0},       {0, 79, 0, 0},       {0, 80, 0, 0},    {0, 95, 126, 128}, {0, 110, 255, 255},
        {0, 200, 255, 255}, {-50, 29, 0, 246},   {-50, 30, 255, 255}, {-50, 0, 0, 0}, {50, 224, 0, 0},
        {50, 240, 126, 128}, {50, 254, 246, 246},
    };
    for (const Case& c : cases) {
        const uint32_t v = Threshold(c.level, c.grey);
        EXPECT_GE(v, c.low) << "level " << c.level << " grey " << c.grey;
        EXPECT_LE(v, c.high) << "level " << c.level << " grey " << c.grey;
    }
}

TEST(Gouache, RadiusStepAndKernelFromLevel) {
    struct Case {
        int32_t level, radius, step;
    };
    // The radius moves in steps of 10, with one change between levels -26 and -25. The tap step
    // grows with it but stays at 5 for both 40 and 50.
    for (const Case& c : {Case{-50, 10, 2}, Case{-26, 10, 2}, Case{-25, 20, 3}, Case{0, 30, 4}, Case{25, 40, 5},
                          Case{50, 50, 5}}) {
        EXPECT_EQ(GouacheFilter::RadiusForLevel(c.level), c.radius) << c.level;
        EXPECT_EQ(GouacheFilter::TapStep(c.radius), c.step) << c.level;
    }
    EXPECT_EQ(GouacheFilter::TapStep(4), 1);
    for (int32_t r : {10, 50}) {
        const auto k = GouacheFilter::BuildKernel(r);
        // Radius 10 gives 21 weights with the centre at index 10. A sum of 1 keeps flat areas at
        // their brightness.
        ASSERT_EQ(k.size(), size_t(2 * r + 1));
        float sum = 0;
        for (float w : k) sum += w;
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(k[size_t(r)], *std::max_element(k.begin(), k.end()));
        EXPECT_FLOAT_EQ(k.front(), k.back());
    }
}

TEST(Gouache, NeighboursBeyondTheThresholdAreNotAveraged) {
    // Every pixel differs from its neighbours by far more than the radius.
    const int32_t w = 9, h = 7;
    std::vector<int32_t> img(size_t(w) * h);
    // The odd width turns the alternation into a checkerboard, so neighbours differ down the
    // columns as well. Channels differ by 180 or more against a radius of 10, and pixels two apart
    // are equal, so averaging them changes nothing.
    for (int32_t i = 0; i < w * h; ++i) img[i] = (i % 2) ? Argb(0x00, 250, 10, 200) : Argb(0x00, 5, 240, 20);
    auto expected = img;
    for (auto& v : expected) v = int32_t(U(v) | 0xFF000000u);
    RecordingListener l;
    GouacheFilter(&l, img.data(), w, h, -50).Run();
    EXPECT_EQ(img, expected);
    EXPECT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.started, 0);
}

TEST(Gouache, OutOfRangeTapsCountTheCentreNotTheEdge) {
    // Radius 10, step 2: pixel 0 of a two-pixel row never taps offset 1; its
    // out-of-range taps read itself, so it keeps 100 (an edge clamp would
    // pull in 108).
    std::vector<int32_t> img = {Argb(0x00, 100, 100, 100), Argb(0x00, 108, 108, 108)};
    RecordingListener l;
    GouacheFilter(&l, img.data(), 2, 1, -50).Run();
    EXPECT_EQ(U(img[0]), U(Argb(0xFF, 100, 100, 100)));
    EXPECT_EQ(U(img[1]), U(Argb(0xFF, 108, 108, 108)));
}

TEST(Gouache, SmoothsCloseValuesAndKeepsUniformAreas) {
    const int32_t w = 32, h = 24;
    std::vector<int32_t> img(size_t(w) * h, Argb(0x10, 120, 60, 30));
    RecordingListener l;
    GouacheFilter(&l, img.data(), w, h, 0).Run();
    for (int32_t v : img) EXPECT_EQ(U(v), U(Argb(0xFF, 120, 60, 30)));

    // Small noise within the threshold is averaged away.
    std::vector<int32_t> noisy = testsupport::MakePhoto(w, h);
    std::vector<int32_t> flat(size_t(w) * h);
    for (int32_t i = 0; i < w * h; ++i) {
        // The values cycle through 0 to 8, well inside the radius of 30 that level 0 gives, so all
        // neighbours take part in the average.
        const int32_t n = (i * 7919) % 9;
        flat[i] = Argb(0xFF, 100 + n, 100 + n, 100 + n);
    }
    GouacheFilter(&l, flat.data(), w, h, 0).Run();
    for (int32_t i = 1; i < w * h; ++i) EXPECT_LE(std::abs(int32_t(U(flat[i]) & 0xFF) - int32_t(U(flat[0]) & 0xFF)), 2);
}

}  // namespace
