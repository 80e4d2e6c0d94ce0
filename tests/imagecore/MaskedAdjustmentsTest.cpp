#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RecordingListener.h"
#include "imagecore/FocusMasks.h"
#include "imagecore/MaskedAdjustments.h"

using morvex::MaskedBrightnessAlgorithm;
using morvex::MaskedContrastAlgorithm;
using morvex::MaskedValues;
using testsupport::RecordingListener;

namespace {

// One row of pixels with the given alpha bytes as a preset mask (mask type 0).
std::vector<int32_t> Row(const std::vector<uint32_t>& alphas, uint32_t rgb) {
    std::vector<int32_t> v;
    for (uint32_t a : alphas) v.push_back(static_cast<int32_t>(a << 24 | rgb));
    return v;
}

uint32_t Channel(int32_t word, int shift) { return (static_cast<uint32_t>(word) >> shift) & 0xFF; }

}  // namespace

TEST(MaskedBrightness, WeightsByMaskAndItsInverse) {
    const std::vector<uint32_t> alphas = {0, 1, 128, 254, 255};
    struct Case {
        float value;
        uint32_t expect[5];  // red channel from 100
    };
    const Case cases[] = {
        // value 2 halved to 1: g = 2; full weight adds 2, partial (2 * m) / 255.
        {2.0f, {100, 100, 101, 101, 102}},
        // value 50 -> 25: g = 63.
        {50.0f, {100, 100, 131, 162, 163}},
        // value -50 -> -25: g = -63, mask read inverted: 255 - m.
        {-50.0f, {37, 38, 69, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto px = Row(alphas, 0x646464);
        RecordingListener l;
        MaskedBrightnessAlgorithm a(&l, px.data(), 5, 1, MaskedValues{c.value, 0, 0, 0, 0, 0, 0});
        a.Run();
        ASSERT_EQ(l.finished.size(), 1u);
        EXPECT_EQ(l.finished[0].pixels, px.data());
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Channel(px[size_t(i)], 16), c.expect[i]) << i;
            EXPECT_EQ(Channel(px[size_t(i)], 0), c.expect[i]) << i;
            EXPECT_EQ(Channel(px[size_t(i)], 24), 0xFFu) << i;
        }
    }
}

TEST(MaskedContrast, WeightsByMask) {
    const std::vector<uint32_t> alphas = {0, 128, 255};
    auto px = Row(alphas, 0x64C80A);
    RecordingListener l;
    MaskedContrastAlgorithm a(&l, px.data(), 3, 1, MaskedValues{50.0f, 0, 0, 0, 0, 0, 0});  // 25: factor 1.5
    a.Run();
    ASSERT_EQ(l.finished.size(), 1u);
    const float w = 128.0f / 255.0f;
    const auto mix = [&](int c, int t) { return static_cast<uint32_t>(static_cast<int>(w * t + (1.0f - w) * c)); };
    EXPECT_EQ(static_cast<uint32_t>(px[0]), 0xFF64C80Au);
    EXPECT_EQ(Channel(px[1], 16), mix(100, 150));
    EXPECT_EQ(Channel(px[1], 8), mix(200, 255));
    EXPECT_EQ(Channel(px[1], 0), mix(10, 15));
    EXPECT_EQ(static_cast<uint32_t>(px[2]), 0xFF96FF0Fu);
}

TEST(MaskedAdjustments, BuildTheirMaskFirst) {
    const int32_t w = 30, h = 20;
    // Radial: inner radius 4 about (10, 10): inside full brightness, far corner untouched.
    std::vector<int32_t> px(size_t(w) * h, static_cast<int32_t>(0x00505050u));
    RecordingListener l;
    MaskedBrightnessAlgorithm radial(&l, px.data(), w, h, MaskedValues{20.0f, 10, 10, 4, 8, 0, 1});
    radial.Run();
    EXPECT_EQ(Channel(px[10 * w + 10], 16), 0x50u + 10 * 127 / 50);
    EXPECT_EQ(static_cast<uint32_t>(px[size_t(h - 1) * w + w - 1]), 0xFF505050u);

    // Band: rows 10 +- 2 sharp-weighted; with radii 0 on the band the mask stays defined.
    std::vector<int32_t> band(size_t(w) * h, static_cast<int32_t>(0x00505050u));
    MaskedContrastAlgorithm lin(&l, band.data(), w, h, MaskedValues{-100.0f, 0, 10, 0, 0, 0, 2});
    lin.Run();
    EXPECT_EQ(Channel(band[10 * w], 16), 0x50u);          // m 255, negative value: left as it is
    EXPECT_EQ(Channel(band[0], 16), 0u);                   // m 0: full table of -50: every value to 0
    EXPECT_EQ(l.finished.size(), 2u);
}

TEST(MaskedAdjustments, ParametersAreTruncatedAndValueHalved) {
    std::vector<int32_t> px(4, 0);
    MaskedBrightnessAlgorithm a(nullptr, px.data(), 2, 2, MaskedValues{-7.9f, 1.9f, 2.5f, 3.99f, -4.5f, 30.7f, 2.2f});
    EXPECT_EQ(a.value, -3);
    EXPECT_EQ(a.centreX, 1);
    EXPECT_EQ(a.centreY, 2);
    EXPECT_EQ(a.innerRadius, 3);
    EXPECT_EQ(a.outerRadius, -4);
    EXPECT_EQ(a.angle, 30);
    EXPECT_EQ(a.maskType, 2);
    a.Run();  // no listener: nothing reported, nothing broken
}
