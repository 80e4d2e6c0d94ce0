/*
 * Checks a contrast stretch that measures a histogram per channel, finds a low and a high cut and
 * maps the values between them onto 0 to 255. The table builder is tested alone first, and its
 * tables then serve as the expected values for whole images. Stretching writes into the caller's
 * buffer, so tests copy or rebuild the input before comparing. Options such as the channel order
 * are set after construction and before the run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "RecordingListener.h"
#include "imagecore/AutoLevels.h"

using morvex::AutoLevels;
using testsupport::Argb;
using testsupport::RecordingListener;

namespace {

// Shift 24 picks alpha, 16 and 0 the two outer colours and 8 green; which outer colour is red
// depends on the channel order flag.
uint32_t Byte(int32_t word, int shift) { return (static_cast<uint32_t>(word) >> shift) & 0xFF; }

// BuildTable writes into storage the caller provides, so the vector is sized to 256 entries first.
// The count n has to match the sum of the histogram.
std::vector<int32_t> Table(const std::vector<int64_t>& histogram, int64_t n) {
    std::vector<int32_t> t(256);
    AutoLevels::BuildTable(histogram.data(), n, t.data());
    return t;
}

// The table expected when no stretch can be computed: each value maps to itself.
std::vector<int32_t> Identity() {
    std::vector<int32_t> t(256);
    for (int i = 0; i < 256; ++i) t[i] = i;
    return t;
}

}  // namespace

TEST(AutoLevelsTable, CutsAndStretch) {
    // Every value equally often: cuts 1 and 254, close to the identity.
    const auto even = Table(std::vector<int64_t>(256, 1), 256);
    EXPECT_EQ(even[0], 0);
    EXPECT_EQ(even[1], 0);
    EXPECT_EQ(even[128], static_cast<int32_t>(127 * (255.0 / 253.0)));
    // 253 * (255.0 / 253.0) may round to just under 255 and then truncate to 254, so both results
    // are accepted.
    EXPECT_GE(even[254], 254);
    EXPECT_EQ(even[255], 255);

    // Flat grey 128: cuts 127 and 129, step 127.5.
    std::vector<int64_t> grey(256, 0);
    grey[128] = 100;
    const auto flat = Table(grey, 100);
    EXPECT_EQ(flat[126], 0);
    EXPECT_EQ(flat[127], 0);
    // One step above the low cut gives 127.5, truncated to 127; two steps give exactly 255, and
    // higher values are clamped there.
    EXPECT_EQ(flat[128], 127);
    EXPECT_EQ(flat[129], 255);
    EXPECT_EQ(flat[130], 255);
}

TEST(AutoLevelsTable, UndefinedStretchKeepsTheChannel) {
    struct Case {
        const char* name;
        std::vector<int64_t> histogram;
    };
    std::vector<int64_t> allBlack(256, 0), allWhite(256, 0), ends(256, 0), nearlyWhite(256, 0);
    allBlack[0] = 1000;
    allWhite[255] = 1000;
    ends[0] = 500;
    ends[255] = 500;  // the low cut lands above the high cut
    nearlyWhite[255] = 9970;
    nearlyWhite[3] = 30;
    const Case cases[] = {
        {"all black", allBlack},
        {"all white", allWhite},
        {"half black, half white", ends},
        {"99.7 % white", nearlyWhite},
        {"nothing counted", std::vector<int64_t>(256, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Summing the histogram keeps n consistent with it. In the last case n is 0, so there is
        // no total to take shares of.
        int64_t n = 0;
        for (int64_t v : c.histogram) n += v;
        EXPECT_EQ(Table(c.histogram, n), Identity());
    }
}

TEST(AutoLevels, StretchesEachChannelAndMakesAlphaOpaque) {
    // Red flat at 128, green spans 0..255 once each, blue 100 and 200.
    std::vector<int32_t> px;
    // 256 pixels fill the 16 by 16 image, so green takes each value exactly once and matches the
    // even histogram used below.
    for (int i = 0; i < 256; ++i) px.push_back(Argb(0x20, 128, i, i < 128 ? 100 : 200));
    RecordingListener l;
    AutoLevels a(&l, px.data(), 16, 16, nullptr);
    a.Run();
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, px.data());
    // Run sends a finish report without a start notification.
    EXPECT_EQ(l.started, 0);
    const auto even = Table(std::vector<int64_t>(256, 1), 256);
    // Blue cuts at 99 and 201: 100 and 200 land just inside 0 and 255.
    std::vector<int64_t> twoValues(256, 0);
    twoValues[100] = twoValues[200] = 128;
    const auto blue = Table(twoValues, 256);
    // The step is 255 / (201 - 99) = 2.5, so 100 maps to 2.5, truncated to 2, and 200 maps to 101
    // * 2.5 = 252.5, truncated to 252.
    EXPECT_EQ(blue[100], 2);
    EXPECT_EQ(blue[200], 252);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(Byte(px[i], 24), 0xFFu);
        ASSERT_EQ(Byte(px[i], 16), 127u);
        ASSERT_EQ(Byte(px[i], 8), uint32_t(even[i]));
        ASSERT_EQ(Byte(px[i], 0), uint32_t(blue[i < 128 ? 100 : 200])) << i;
    }
}

TEST(AutoLevels, ChannelOrderFlagSwapsTheTables) {
    std::vector<int32_t> plain, swapped;
    for (int i = 0; i < 40; ++i) {
        plain.push_back(Argb(0xFF, 128, 0, i * 6));
        swapped.push_back(Argb(0xFF, i * 6, 0, 128));
    }
    AutoLevels a(nullptr, plain.data(), 40, 1, nullptr);
    a.StretchChannels();
    AutoLevels b(nullptr, swapped.data(), 40, 1, nullptr);
    // The second image holds the same colours with the outer bytes exchanged. Clearing the flag
    // makes the low byte red, so both runs should give equal results in mirrored positions.
    b.swapRedBlue = 0;
    b.StretchChannels();
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(Byte(plain[i], 16), Byte(swapped[i], 0));
        ASSERT_EQ(Byte(plain[i], 0), Byte(swapped[i], 16));
    }
}

TEST(AutoLevels, MeasuringArea) {
    // Left half dark (10), right half bright (200) in every channel.
    const int32_t W = 8, H = 4;
    auto image = [&] {
        std::vector<int32_t> v;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The bright half varies from 200 to 202, so measuring it alone yields more than a
                // single flat value.
                const int c = x < W / 2 ? 10 : 200 + (x + y) % 3;
                v.push_back(Argb(0xFF, c, c, c));
            }
        return v;
    };
    // Each run gets a fresh image because the stretch overwrites its input.
    auto run = [&](const int32_t* area) {
        auto v = image();
        AutoLevels a(nullptr, v.data(), W, H, area);
        a.StretchChannels();
        return v;
    };
    const auto whole = run(nullptr);
    struct Case {
        const char* name;
        int32_t area[4];
        // An empty vector is a marker for "pixels stay as they were" and is compared with a fresh
        // image.
        std::vector<int32_t> expected;
    };
    // The area is left, top, right, bottom, with right and bottom exclusive. Clamping {4, -5, 18,
    // 7} to the 8 by 4 image gives {4, 0, 8, 4}, this same rectangle.
    const int32_t rightHalf[4] = {W / 2, 0, W, H};
    const Case cases[] = {
        {"right 0 means the whole image", {3, 1, 0, 2}, whole},
        {"bottom 0 means the whole image", {3, 1, 5, 0}, whole},
        {"area past the edges is clamped", {W / 2, -5, W + 10, H + 3}, run(rightHalf)},
        {"area outside the image keeps the colours", {W + 1, H + 1, W + 5, H + 5}, std::vector<int32_t>()},
        {"inverted area measures nothing", {5, 3, 2, 1}, std::vector<int32_t>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = run(c.area);
        if (c.expected.empty())
            EXPECT_EQ(got, image());
        else
            EXPECT_EQ(got, c.expected);
    }
    // The bright half measured alone pushes the dark half to 0.
    const auto right = run(rightHalf);
    // The area limits what is measured, not what is changed: pixel 0 lies outside it, yet its
    // value 10 is below the low cut and drops to 0.
    EXPECT_EQ(Byte(right[0], 0), 0u);
    EXPECT_NE(right, whole);
}

TEST(AutoLevels, AlphaOnlyStretchesAlphaAndKeepsColours) {
    std::vector<int32_t> px;
    for (int i = 0; i < 100; ++i) px.push_back(Argb(i < 50 ? 100 : 150, i, 2 * i, 3 * i % 256));
    auto before = px;
    AutoLevels a(nullptr, px.data(), 10, 10, nullptr);
    a.alphaOnly = true;
    a.Run();
    for (int i = 0; i < 100; ++i) {
        // The mask drops the alpha byte, so this compares the three colours alone.
        ASSERT_EQ(static_cast<uint32_t>(px[i]) & 0xFFFFFFu, static_cast<uint32_t>(before[i]) & 0xFFFFFFu);
        // Cuts 99 and 151, step 255 / 52.
        ASSERT_EQ(Byte(px[i], 24), i < 50 ? 4u : 250u);
    }
}

TEST(AutoLevels, LargeImageMatchesItsTables) {
    // Odd sizes exercise the tails of the wide paths.
    const int32_t W = 131, H = 77;
    std::vector<int32_t> px(W * H);
    uint32_t seed = 5;
    for (auto& v : px) {
        // Unsigned arithmetic wraps modulo 2^32, so the fixed seed gives the same pixels on each
        // run.
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<int32_t>(seed);
    }
    std::vector<int64_t> hist[3];
    for (auto& h : hist) h.assign(256, 0);
    // The histograms are taken before the run overwrites the pixels. Index 0 is blue, 1 green and
    // 2 red, matching a shift of 8 * c; alpha is not counted because the result is opaque anyway.
    for (int32_t v : px)
        for (int c = 0; c < 3; ++c) ++hist[c][Byte(v, 8 * c)];
    std::vector<int32_t> tables[3];
    for (int c = 0; c < 3; ++c) tables[c] = Table(hist[c], W * H);
    const auto before = px;
    AutoLevels a(nullptr, px.data(), W, H, nullptr);
    a.StretchChannels();
    for (size_t i = 0; i < px.size(); ++i) {
        uint32_t expected = 0xFF000000u;
        for (int c = 0; c < 3; ++c) expected |= uint32_t(tables[c][Byte(before[i], 8 * c)]) << (8 * c);
        ASSERT_EQ(static_cast<uint32_t>(px[i]), expected) << i;
    }
}

TEST(AutoLevels, EmptyImageIsReportedUnchanged) {
    RecordingListener l;
    // A 0 by 0 image may come with a null buffer, and the listener still gets its one finish
    // report.
    AutoLevels a(&l, nullptr, 0, 0, nullptr);
    a.Run();
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, nullptr);
    EXPECT_EQ(l.finished[0].width, 0);
}
