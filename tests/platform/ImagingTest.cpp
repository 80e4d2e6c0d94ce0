#include <gtest/gtest.h>

#include <vector>

#include "platform/Imaging.h"

TEST(ScaleBgraArea, ShrinkAveragesAndEnlargeInterpolates) {
    // 4 x 1 row of grey 0, 100, 200, 40 halves into the means of each pair.
    std::vector<uint32_t> src = {0xFF000000u, 0xFF646464u, 0xFFC8C8C8u, 0xFF282828u};
    std::vector<uint32_t> dst(2);
    ASSERT_TRUE(platform::ScaleBgraArea(src.data(), 4, 1, dst.data(), 2, 1));
    EXPECT_EQ(dst[0], 0xFF323232u);
    EXPECT_EQ(dst[1], 0xFF787878u);
    // A constant image stays constant at any size.
    std::vector<uint32_t> flat(7 * 5, 0x80112233u), out(3 * 11);
    ASSERT_TRUE(platform::ScaleBgraArea(flat.data(), 7, 5, out.data(), 3, 11));
    for (uint32_t p : out) EXPECT_EQ(p, 0x80112233u);
    EXPECT_FALSE(platform::ScaleBgraArea(flat.data(), 7, 5, out.data(), 0, 11));
    EXPECT_FALSE(platform::ScaleBgraArea(nullptr, 7, 5, out.data(), 3, 11));
}

// A photo large enough to be scaled in row bands: every band of source rows
// lands in its own rows of the result.
TEST(ScaleBgraArea, LargePhotosScaleLikeSmallOnes) {
    const int32_t sw = 2000, sh = 1200, dw = 100, dh = 60;
    std::vector<uint32_t> big(size_t(sw) * sh);
    // Each run of 20 source rows has its own colour; each source column 20 wide too.
    for (int32_t y = 0; y < sh; ++y)
        for (int32_t x = 0; x < sw; ++x)
            big[size_t(y) * sw + x] = 0xFF000000u | uint32_t((y / 20) * 4) << 16 | uint32_t((x / 20) * 2) << 8 | 0x40;
    std::vector<uint32_t> out(size_t(dw) * dh);
    ASSERT_TRUE(platform::ScaleBgraArea(big.data(), sw, sh, out.data(), dw, dh));
    for (int32_t y = 0; y < dh; ++y)
        for (int32_t x = 0; x < dw; ++x)
            ASSERT_EQ(out[size_t(y) * dw + x], 0xFF000000u | uint32_t(y * 4) << 16 | uint32_t(x * 2) << 8 | 0x40)
                << x << "," << y;
}

// The row scaler fed row by row, and row scalers over bands of rows, give the
// area scaler's result, enlarging and shrinking, with widths that leave an odd
// pixel at the end of a row.
TEST(BgraRowScaler, MatchesTheAreaScaler) {
    struct Case {
        int32_t sw, sh, dw, dh;
    };
    const Case cases[] = {{64, 48, 501, 377}, {37, 23, 37, 90}, {301, 211, 45, 31}, {9, 7, 8, 7}, {512, 512, 1001, 750}};
    uint32_t seed = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
        std::vector<uint32_t> src(size_t(c.sw) * c.sh);
        for (uint32_t& p : src) p = seed = seed * 1664525u + 1013904223u;
        std::vector<uint32_t> area(size_t(c.dw) * c.dh), rows(area.size());
        ASSERT_TRUE(platform::ScaleBgraArea(src.data(), c.sw, c.sh, area.data(), c.dw, c.dh));
        platform::BgraRowScaler scaler;
        ASSERT_TRUE(scaler.Begin(c.sw, c.sh, rows.data(), c.dw, c.dh));
        for (int32_t y = 0; y < c.sh; ++y) scaler.PushRow(src.data() + size_t(y) * c.sw);
        EXPECT_TRUE(scaler.Done());
        EXPECT_EQ(rows, area);
        std::vector<uint32_t> banded(area.size());
        ASSERT_TRUE(platform::ScaleBgraRows(src.data(), c.sw, c.sh, banded.data(), c.dw, c.dh));
        EXPECT_EQ(banded, area);
    }
}
