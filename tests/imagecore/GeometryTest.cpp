/*
 * Exercises the pixel routines for turning, cropping, scaling, copying, tiling and blending, along
 * with the small helpers that compute sizes and angles. The algorithm classes share one pattern:
 * construct with a listener and a source buffer, call Run, then inspect the pointer and size that
 * the listener recorded. The free functions write straight into buffers the test owns. Expected
 * words come from hand-worked values or from slow, plain reference code, and they are compared
 * exactly, so a faster path may not differ by even one bit. Numbered sources show where a pixel
 * went, while noise sources show errors in the arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "RecordingListener.h"
#include "imagecore/Geometry.h"
#include "imagecore/GeometryHelpers.h"
#include "imagecore/PixelRect.h"
#include "imagecore/Scaling.h"
#include "VectorLevels.h"

using morvex::ImageBuffer;
using testsupport::RecordingListener;

namespace {

// Words run 1, 2, 3 and so on in row order, so each value names its own position and none is 0.
// Tests that fill a destination with 0 can therefore tell a written word from an untouched one.
std::vector<int32_t> Numbered(int32_t w, int32_t h) {
    std::vector<int32_t> v(size_t(w) * h);
    std::iota(v.begin(), v.end(), 1);
    return v;
}

// Deterministic words with every byte in use.
std::vector<int32_t> Noise(int32_t w, int32_t h, uint32_t seed) {
    // Widening w before the multiplication keeps the product out of 32-bit signed arithmetic.
    std::vector<int32_t> v(size_t(w) * h);
    for (auto& x : v) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so a given seed yields the same
        // words on every platform. A signed seed would make the overflow undefined.
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<int32_t>(seed);
    }
    return v;
}

}  // namespace

TEST(RotateAlgorithm, QuarterTurnsMoveEveryPixel) {
    // Sizes around the 4 x 4 blocks and the 64 x 64 tiles; heights that are
    // multiples of 4 take the streamed path.
    const std::pair<int32_t, int32_t> sizes[] = {{3, 2},    {1, 1},   {1, 7},    {9, 1},  {4, 4},
                                                 {67, 133}, {130, 65}, {70, 68}, {5, 128}, {1, 8}};
    for (auto [w, h] : sizes) {
        // Modes 0 and 1 are the two quarter turns: 0 goes counter-clockwise and 1 clockwise.
        for (int32_t mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " mode " << mode);
            auto src = Numbered(w, h);
            // This copy is taken before Run so that the later comparison can show that a quarter
            // turn leaves its source unchanged.
            const auto before = src;
            RecordingListener l;
            morvex::RotateAlgorithm a(&l, src.data(), w, h, mode);
            a.Run();
            ASSERT_EQ(l.finished.size(), 1u);
            // The turned image is a separate buffer handed over through the listener. The source
            // pointer is passed because that one belongs to the vector and must not be taken over
            // as a result.
            l.AdoptResultUnless(src.data());
            const auto& f = l.finished[0];
            ASSERT_NE(f.pixels, src.data());
            EXPECT_EQ(f.width, h);
            EXPECT_EQ(f.height, w);
            EXPECT_EQ(src, before);
            // Mismatches are counted and checked once per image, so a broken turn gives one
            // failure line instead of thousands.
            int wrong = 0;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    // The result is h wide and w high, so its row stride is h. For a 3 x 2 source
                    // in mode 1, the pixel at x 0, y 1 goes to nx = 2 - 1 - 1 = 0 and ny = 0; in
                    // mode 0 it goes to nx = 1 and ny = 3 - 1 - 0 = 2.
                    const int32_t nx = mode == 1 ? h - 1 - y : y;
                    const int32_t ny = mode == 1 ? x : w - 1 - x;
                    wrong += f.pixels[size_t(ny) * h + nx] != src[size_t(y) * w + x];
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(RotateAlgorithm, ClockwiseTurnOfThreeByTwo) {
    // 1 2 3 / 4 5 6 turned clockwise: 4 1 / 5 2 / 6 3.
    auto src = Numbered(3, 2);
    RecordingListener l;
    morvex::RotateAlgorithm a(&l, src.data(), 3, 2, 1);
    a.Run();
    l.AdoptResultUnless(src.data());
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(std::vector<int32_t>(l.finished[0].pixels, l.finished[0].pixels + 6),
              (std::vector<int32_t>{4, 1, 5, 2, 6, 3}));
}

TEST(RotateAlgorithm, MirrorAndFlipWorkInPlaceKeepingTheMiddle) {
    auto row = Numbered(5, 1);
    RecordingListener l;
    // Mode 2 reverses each row within the caller's buffer. With five columns, 1 swaps with 5 and 2
    // with 4, while the 3 in the middle has no partner and must survive.
    morvex::RotateAlgorithm mirror(&l, row.data(), 5, 1, 2);
    mirror.Run();
    EXPECT_EQ(row, (std::vector<int32_t>{5, 4, 3, 2, 1}));

    auto rows = Numbered(2, 3);
    // Mode 3 swaps whole rows from the outside in. With three rows, the pair 1 2 trades places
    // with 5 6 and the middle row 3 4 stays.
    morvex::RotateAlgorithm flip(&l, rows.data(), 2, 3, 3);
    flip.Run();
    EXPECT_EQ(rows, (std::vector<int32_t>{5, 6, 3, 4, 1, 2}));

    auto other = Numbered(2, 2);
    // A mode outside 0 to 3 changes no pixel but still reports the caller's buffer, so whoever
    // waits on the listener is not left hanging.
    morvex::RotateAlgorithm unknown(&l, other.data(), 2, 2, 7);
    unknown.Run();
    EXPECT_EQ(other, Numbered(2, 2));

    ASSERT_EQ(l.finished.size(), 3u);
    EXPECT_EQ(l.finished[0].pixels, row.data());
    EXPECT_EQ(l.finished[1].pixels, rows.data());
    EXPECT_EQ(l.finished[1].width, 2);
    EXPECT_EQ(l.finished[1].height, 3);
    EXPECT_EQ(l.finished[2].pixels, other.data());
}

TEST(RotateAlgorithm, EmptyImages) {
    // The one word behind px lets the zero-width image have a non-null pointer. That separates the
    // modes that hand the source back from those that report a new, empty result.
    int32_t px[1] = {42};
    for (int32_t mode : {0, 1, 2, 3}) {
        RecordingListener l;
        morvex::RotateAlgorithm a(&l, px, 0, 5, mode);
        a.Run();
        ASSERT_EQ(l.finished.size(), 1u);
        // Quarter turns swap the sizes even when there are no pixels, so 0 x 5 is reported as 5 x
        // 0 with a null pointer. The in-place modes return the pointer they were given.
        if (mode < 2) {
            EXPECT_EQ(l.finished[0].pixels, nullptr);
            EXPECT_EQ(l.finished[0].width, 5);
            EXPECT_EQ(l.finished[0].height, 0);
        } else {
            EXPECT_EQ(l.finished[0].pixels, px);
        }
    }
    // Without a listener no buffer is made (nobody could free it).
    morvex::RotateAlgorithm quiet(nullptr, px, 1, 1, 1);
    quiet.Run();
    EXPECT_EQ(px[0], 42);
}

TEST(CropAlgorithm, RectanglesAreClampedToTheImage) {
    struct Case {
        int32_t left, top, w, h;            // requested
        int32_t outL, outT, outW, outH;     // after clamping; outW/outH < 1: null
    };
    // Both edges of the request are clamped, not just the offset. For left -3 and width 5 the
    // right edge is 2, so two columns remain; for left -5 and width 20 the right edge 15 is cut to
    // 8, which leaves the full width.
    const Case cases[] = {
        {2, 1, 3, 2, 2, 1, 3, 2},      // inside
        {0, 0, 8, 6, 0, 0, 8, 6},      // whole image
        {-3, -2, 5, 4, 0, 0, 2, 2},    // negative offsets cut the part outside
        {6, 4, 10, 10, 6, 4, 2, 2},    // runs past the right and bottom edges
        {-5, 1, 20, 2, 0, 1, 8, 2},    // wider than the image on both sides
        {10, 10, 3, 3, 8, 6, 0, 0},    // entirely outside
        {10, 10, 0, 5, 10, 10, 0, 5},  // zero width: reported as given
    };
    const int32_t W = 8, H = 6;
    auto src = Numbered(W, H);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " " << c.w << "x" << c.h);
        RecordingListener l;
        morvex::CropAlgorithm a(&l, src.data(), W, H, c.left, c.top, c.w, c.h);
        a.Run();
        ASSERT_EQ(l.finished.size(), 1u);
        l.AdoptResultUnless(src.data());
        const auto& f = l.finished[0];
        EXPECT_EQ(f.width, c.outW);
        EXPECT_EQ(f.height, c.outH);
        // An empty result has no buffer, so the sizes are checked and the pixel loop is skipped;
        // outL and outT are not compared for these cases.
        if (c.outW < 1 || c.outH < 1) {
            EXPECT_EQ(f.pixels, nullptr);
            continue;
        }
        ASSERT_NE(f.pixels, nullptr);
        for (int32_t y = 0; y < c.outH; ++y)
            for (int32_t x = 0; x < c.outW; ++x)
                ASSERT_EQ(f.pixels[y * c.outW + x], src[(c.outT + y) * W + c.outL + x]) << x << "," << y;
    }
}

TEST(CropAlgorithm, EmptySourceGivesNullBuffer) {
    RecordingListener l;
    // A null source of 0 x 0 still has to produce one report, even though the request asks for 4 x
    // 4.
    morvex::CropAlgorithm a(&l, nullptr, 0, 0, 0, 0, 4, 4);
    a.Run();
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, nullptr);
    EXPECT_EQ(l.finished[0].width, 0);
}

namespace {

// Exact area average by rationals: source pixel k covers [k * dw, (k + 1) * dw)
// and destination pixel i covers [i * sw, (i + 1) * sw) on a common scale.
std::vector<int32_t> AreaReference(const std::vector<int32_t>& src, int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
    // Length shared by two half-open intervals. The lower limit of 0 matters because intervals
    // that don't meet would give a negative length, which would turn into a huge weight once cast
    // to unsigned.
    auto overlap = [](int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
        return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
    };
    std::vector<int32_t> out(size_t(dw) * dh);
    for (int32_t j = 0; j < dh; ++j)
        for (int32_t i = 0; i < dw; ++i) {
            uint64_t sum[4] = {};
            uint64_t total = 0;
            // Integer division finds the first source pixel that touches the destination pixel.
            // For sw 5, dw 3 and i 1 the destination covers [5, 10), so kx starts at 5 / 3 = 1.
            // The loop then takes source pixels 1, 2 and 3, with weights 1, 3 and 1, and stops at
            // 4 because 12 is not below 10.
            const int64_t kx0 = int64_t(i) * sw / dw, ky0 = int64_t(j) * sh / dh;
            for (int64_t ky = ky0; ky < sh && ky * dh < int64_t(j + 1) * sh; ++ky)
                for (int64_t kx = kx0; kx < sw && kx * dw < int64_t(i + 1) * sw; ++kx) {
                    const uint64_t wgt = uint64_t(overlap(kx * dw, (kx + 1) * dw, int64_t(i) * sw, int64_t(i + 1) * sw)) *
                                         uint64_t(overlap(ky * dh, (ky + 1) * dh, int64_t(j) * sh, int64_t(j + 1) * sh));
                    // Going through unsigned keeps the top byte's shift free of sign bits.
                    const uint32_t word = static_cast<uint32_t>(src[size_t(ky) * sw + kx]);
                    for (int c = 0; c < 4; ++c) sum[c] += wgt * ((word >> (8 * c)) & 0xFF);
                    // The weights of one destination pixel add up to sw * sh, because its area
                    // lies wholly inside the source. The divisor is therefore never 0 for sizes of
                    // at least 1.
                    total += wgt;
                }
            uint32_t word = 0;
            // Integer rounding to nearest with halves going up. A sum of 162 over a total of 4 is
            // 40.5, and (324 + 4) / 8 gives 41. No floating point is involved, so the reference
            // has no rounding error of its own.
            for (int c = 0; c < 4; ++c) word |= uint32_t((2 * sum[c] + total) / (2 * total)) << (8 * c);
            out[size_t(j) * dw + i] = static_cast<int32_t>(word);
        }
    return out;
}

}  // namespace

TEST(ScalePixels, MatchesTheExactAreaAverage) {
    struct Case {
        int32_t sw, sh, dw, dh;
    };
    // The sizes mix whole and fractional ratios, enlarging, shrinking, and one axis growing while
    // the other shrinks (64 x 64 to 63 x 65). One-pixel rows and columns are included as well.
    const Case cases[] = {{8, 6, 4, 3},   {40, 30, 20, 15}, {37, 23, 10, 7}, {10, 7, 37, 23},
                          {5, 5, 3, 3},   {1, 9, 1, 4},     {9, 1, 2, 1},    {300, 2, 7, 1},
                          {3, 300, 1, 299}, {64, 64, 63, 65}, {66, 8, 33, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
        const auto src = Noise(c.sw, c.sh, 7 + c.sw);
        // The fill pattern makes a destination word that was never written stand out in the
        // comparison.
        std::vector<int32_t> dst(size_t(c.dw) * c.dh, 0x5A5A5A5A);
        ASSERT_TRUE(morvex::ScalePixels(src.data(), c.sw, c.sh, dst.data(), c.dw, c.dh));
        EXPECT_EQ(dst, AreaReference(src, c.sw, c.sh, c.dw, c.dh));
    }
}

TEST(ScalePixels, WideSumsUseTheExactPath) {
    // Coprime widths make one destination pixel's weights sum past 2^23.
    const int32_t sw = 8388617, dw = sw - 2;
    const auto src = Noise(sw, 1, 3);
    std::vector<int32_t> dst(dw);
    ASSERT_TRUE(morvex::ScalePixels(src.data(), sw, 1, dst.data(), dw, 1));
    const auto ref = AreaReference(src, sw, 1, dw, 1);
    EXPECT_EQ(dst, ref);
}

TEST(ScalePixels, UniformStaysUniformAndBadInputIsRefused) {
    // Averaging equal values must return that value whatever the weights, so any drift in the
    // weights or the rounding shows up. 97 to 13 shrinks the width while 61 to 200 enlarges the
    // height, which covers both directions in one call.
    std::vector<int32_t> src(97 * 61, static_cast<int32_t>(0x80C01F07u));
    std::vector<int32_t> dst(13 * 200);
    ASSERT_TRUE(morvex::ScalePixels(src.data(), 97, 61, dst.data(), 13, 200));
    for (int32_t v : dst) ASSERT_EQ(static_cast<uint32_t>(v), 0x80C01F07u);
    // A zero source width, a null source and a zero destination height each make the call return
    // false.
    EXPECT_FALSE(morvex::ScalePixels(src.data(), 0, 61, dst.data(), 13, 200));
    EXPECT_FALSE(morvex::ScalePixels(nullptr, 97, 61, dst.data(), 13, 200));
    EXPECT_FALSE(morvex::ScalePixels(src.data(), 97, 61, dst.data(), 13, 0));
}

// The vector paths of halving and of bilinear resampling give the portable
// words on every width that leaves a tail, translucent pixels included.
class ScalerPaths : public VectorLevels {};
ALL_VECTOR_LEVELS(ScalerPaths);

TEST_P(ScalerPaths, HalvingAndBilinearMatchThePortableWords) {
    const int level = GetParam();
    for (int32_t sw : {2, 18, 34, 61, 402}) {
        const int32_t sh = 14;
        std::vector<int32_t> src(size_t(sw) * sh);
        uint32_t seed = uint32_t(sw);
        for (int32_t& p : src) {
            seed = seed * 1664525u + 1013904223u;
            p = int32_t(seed);
        }
        struct Size {
            int32_t w, h;
        };
        // The first size is an exact half, except for width 61, where 61 / 2 gives 30 and the
        // ratio is slightly above 2. The others shrink by about three and enlarge. The lower limit
        // of 1 is needed for width 2, since 2 / 3 is 0 and a zero width is refused.
        for (Size d : {Size{sw / 2, sh / 2}, Size{std::max(1, sw / 3), 5}, Size{sw * 2 + 3, 9}}) {
            SCOPED_TRACE(testing::Message() << sw << " -> " << d.w << " x " << d.h);
            std::vector<int32_t> portable(size_t(d.w) * d.h), wide(portable.size());
            // The level must be stored before each call, because both calls are otherwise
            // identical. Level 0 gives the portable words that serve as the reference.
            morvex::VectorLevel().store(0);
            ASSERT_TRUE(morvex::ScalePixels(src.data(), sw, sh, portable.data(), d.w, d.h));
            morvex::VectorLevel().store(level);
            ASSERT_TRUE(morvex::ScalePixels(src.data(), sw, sh, wide.data(), d.w, d.h));
            EXPECT_EQ(portable, wide);
            // Back to level 0, so that the portable buffer is refilled with bilinear words before
            // the vector path is compared with it.
            morvex::VectorLevel().store(0);
            morvex::ResampleBilinear(src.data(), sw, sh, portable.data(), d.w, d.h);
            morvex::VectorLevel().store(level);
            morvex::ResampleBilinear(src.data(), sw, sh, wide.data(), d.w, d.h);
            EXPECT_EQ(portable, wide);
        }
    }
}

TEST(ResampleBilinear, SamplesAtTheStepOfTheSourceSizeLessOne) {
    // One row 0, 30, 60, 90 (in every byte) resampled to two columns samples
    // columns 0 and 1.5 (step 3 / 2), so the second pixel is 45, not 90.
    std::vector<int32_t> src;
    // Four equal rows make vertical blending a no-op, so only the horizontal step affects the
    // result and the second output row equals the first.
    for (int y = 0; y < 4; ++y)
        for (uint32_t v : {0u, 30u, 60u, 90u}) src.push_back(static_cast<int32_t>(v * 0x01010101u));
    std::vector<int32_t> dst(4);
    morvex::ResampleBilinear(src.data(), 4, 4, dst.data(), 2, 2);
    EXPECT_EQ(static_cast<uint32_t>(dst[0]), 0u);
    // Column 1.5 lies halfway between 30 and 60, which gives 45 in each of the four bytes.
    EXPECT_EQ(static_cast<uint32_t>(dst[1]), 45u * 0x01010101u);
    EXPECT_EQ(static_cast<uint32_t>(dst[3]), 45u * 0x01010101u);

    // A one-pixel-wide source repeats its only column.
    const int32_t column[3] = {0x10203040, 0x10203040, 0x10203040};
    std::vector<int32_t> wide(5 * 2);
    // With a source width of 1 the step is (1 - 1) / 5 = 0, so each output column reads column 0
    // and no neighbour to its right is needed.
    morvex::ResampleBilinear(column, 1, 3, wide.data(), 5, 2);
    for (int32_t v : wide) EXPECT_EQ(v, 0x10203040);
}

TEST(ResizeAlgorithm, SizesAndSources) {
    auto src = Numbered(4, 4);
    {
        // A requested width of 0 makes both sizes fall back to those of the source, even though
        // the height of 3 was valid. The source buffer itself is reported, so there is no new
        // result to adopt.
        RecordingListener l;
        morvex::ResizeAlgorithm a(&l, src.data(), 4, 4, 0, 3, 1);
        a.Run();
        ASSERT_EQ(l.finished.size(), 1u);
        EXPECT_EQ(l.finished[0].pixels, src.data());
        EXPECT_EQ(a.newWidth, 4);
        EXPECT_EQ(a.newHeight, 4);
        EXPECT_TRUE(a.flag);
    }
    {
        // With the last argument 0, a request for the size the image already has still produces a
        // separate buffer holding equal pixels.
        RecordingListener l;
        morvex::ResizeAlgorithm a(&l, src.data(), 4, 4, 4, 4, 0);
        a.Run();
        l.AdoptResultUnless(src.data());
        ASSERT_EQ(l.finished.size(), 1u);
        EXPECT_NE(l.finished[0].pixels, src.data());
        EXPECT_EQ(std::vector<int32_t>(l.finished[0].pixels, l.finished[0].pixels + 16), src);
    }
    {
        // Half size averages each 2 x 2 block: (0x10 + 0x20 + 0x30 + 0x42) / 4 = 40.5 rounds to 0x29.
        const int32_t block[4] = {0x10, 0x20, 0x30, 0x42};
        RecordingListener l;
        // The array really is const, so the cast is valid only as long as resizing reads its
        // source and writes elsewhere.
        morvex::ResizeAlgorithm a(&l, const_cast<int32_t*>(block), 2, 2, 1, 1, 0);
        a.Run();
        l.AdoptResultUnless(block);
        ASSERT_EQ(l.finished.size(), 1u);
        EXPECT_EQ(l.finished[0].width, 1);
        EXPECT_EQ(l.finished[0].pixels[0], 0x29);
    }
    {
        // An empty source is reported as it is.
        RecordingListener l;
        morvex::ResizeAlgorithm a(&l, nullptr, 0, 0, 10, 10, 0);
        a.Run();
        ASSERT_EQ(l.finished.size(), 1u);
        EXPECT_EQ(l.finished[0].pixels, nullptr);
        EXPECT_EQ(l.finished[0].width, 0);
    }
}

TEST(FreeRotate, ZeroAngleIsTheIdentity) {
    for (auto [w, h] : {std::pair{4000, 3000}, std::pair{7, 5}, std::pair{1, 1}, std::pair{640, 481}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        // The zoom must be exactly 1 and not merely close. Source positions are truncated, so a
        // factor slightly above 1 could pull a position just below a whole number and pick the
        // neighbouring pixel.
        EXPECT_EQ(morvex::FreeRotateScale(w, h, 0.0f), 1.0f);
        auto src = Noise(w, h, 11);
        RecordingListener l;
        morvex::FreeRotateAlgorithm a(&l, src.data(), w, h, 0.0f);
        a.Run();
        ASSERT_EQ(l.finished.size(), 1u);
        l.AdoptResultUnless(src.data());
        // The reported buffer is the same one the object exposes as secondPixels, not a further
        // copy.
        EXPECT_EQ(l.finished[0].pixels, a.secondPixels);
        EXPECT_EQ(l.finished[0].width, w);
        EXPECT_EQ(l.finished[0].height, h);
        EXPECT_TRUE(std::equal(src.begin(), src.end(), l.finished[0].pixels));
    }
}

TEST(FreeRotate, ZoomKeepsTheFrameCovered) {
    // The zoom is chosen so that no output pixel falls outside the source.
    for (float degrees : {7.0f, -7.0f, 30.0f, -45.0f}) {
        SCOPED_TRACE(degrees);
        const float angle = degrees * static_cast<float>(M_PI) / 180.0f;
        EXPECT_GT(morvex::FreeRotateScale(400, 300, angle), 1.0f);
        // Turning left or right by the same angle needs the same zoom.
        EXPECT_EQ(morvex::FreeRotateScale(400, 300, angle), morvex::FreeRotateScale(400, 300, -angle));
        // The source has no zero words, and samples outside it are written as 0. Counting zeros in
        // the destination therefore counts uncovered pixels.
        std::vector<int32_t> src(400 * 300, -1);
        std::vector<int32_t> dst(400 * 300, 0);
        morvex::FreeRotateSample(angle, src.data(), 400, 300, morvex::FreeRotateScale(400, 300, angle), dst.data());
        EXPECT_EQ(std::count(dst.begin(), dst.end(), 0), 0);
    }
}

TEST(FreeRotate, SamplingFollowsTheSinglePrecisionSteps) {
    // Straight per-pixel form of the sampling, to hold the fast path to it.
    auto reference = [](float angle, const std::vector<int32_t>& src, int32_t w, int32_t h, float k) {
        std::vector<int32_t> out(size_t(w) * h);
        // Size of the zoomed image, truncated to whole pixels.
        const int32_t bw = static_cast<int32_t>(float(w) * k), bh = static_cast<int32_t>(float(h) * k);
        // The output is a window centred in the zoomed image. At k 0.75 a 64-pixel width gives bw
        // 48 and ox (48 - 64) / 2 = -8, so the window is larger than the image. Division truncates
        // toward zero: for height 43, (32 - 43) / 2 is -5, not -6.
        const int32_t ox = (bw - w) / 2, oy = (bh - h) / 2, cx = bw / 2, cy = bh / 2;
        // Cosine, sine and the reciprocal are rounded to float once here. Dividing by k for each
        // pixel, or working in double, could land on the other side of a whole number and choose
        // another source pixel.
        const float c = std::cos(-angle), s = std::sin(-angle), inv = 1.0f / k;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const float xx = float(ox + x - cx), yy = float(oy + y - cy);
                const float fx = (float(cx) + xx * c - yy * s) * inv;
                const float fy = (float(cy) + yy * c + xx * s) * inv;
                // The range check comes before the cast because converting a float that doesn't
                // fit is undefined. NaN fails both comparisons and becomes -1, which means
                // outside. Values between -1 and 0 truncate to 0 and so count as the first column.
                const int32_t sx = fx > -1.0f && fx < 1e9f ? static_cast<int32_t>(fx) : -1;
                const int32_t sy = fy > -1.0f && fy < 1e9f ? static_cast<int32_t>(fy) : -1;
                out[size_t(y) * w + x] = (sx >= 0 && sx < w && sy >= 0 && sy < h) ? src[size_t(sy) * w + sx] : 0;
            }
        return out;
    };
    for (auto [w, h] : {std::pair{61, 43}, std::pair{64, 64}, std::pair{3, 5}, std::pair{401, 17}}) {
        for (float degrees : {7.0f, -7.0f, 33.0f, 90.0f, 180.0f}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " at " << degrees);
            const float angle = degrees * static_cast<float>(M_PI) / 180.0f;
            const auto src = Noise(w, h, 17);
            // The covering zoom keeps samples inside the source, while 1 and 0.75 also exercise
            // the parts that fall outside it.
            for (float k : {morvex::FreeRotateScale(w, h, angle), 1.0f, 0.75f}) {
                std::vector<int32_t> dst(size_t(w) * h);
                morvex::FreeRotateSample(angle, src.data(), w, h, k, dst.data());
                ASSERT_EQ(dst, reference(angle, src, w, h, k)) << "k " << k;
            }
        }
    }
}

TEST(FreeRotate, OutsideSamplesAreTransparentAndEmptyIsNull) {
    // At zoom 1 a quarter turn of a wide image leaves the corners uncovered.
    std::vector<int32_t> src(40 * 10, -1);
    // The fill of 5 shows that uncovered pixels are actively cleared rather than left alone.
    std::vector<int32_t> dst(40 * 10, 5);
    morvex::FreeRotateSample(static_cast<float>(M_PI / 2), src.data(), 40, 10, 1.0f, dst.data());
    // Pixel 0 lies 20 left of and 5 above the centre (20, 5). The quarter turn sends it to about x
    // 15, y 25, which is beyond the ten source rows. The centre pixel maps onto itself and stays
    // -1.
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[5 * 40 + 20], -1);
    // A zoom that is not a number gives transparent output.
    morvex::FreeRotateSample(0.1f, src.data(), 40, 10, NAN, dst.data());
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0), 400);

    RecordingListener l;
    morvex::FreeRotateAlgorithm a(&l, nullptr, 0, 3, 0.5f);
    a.Run();
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, nullptr);
}

TEST(CopyPixelRect, ClipsToBothBuffersOnEverySide) {
    struct Case {
        int32_t dx, dy, sx, sy, w, h;
        int32_t copied;  // words written
    };
    const Case cases[] = {
        {0, 0, 0, 0, 4, 3, 12},   // whole source
        {0, 0, 0, 1, 4, 5, 8},    // runs past the source's bottom: only two rows exist
        {2, 1, 0, 0, 4, 3, 4},    // runs past the destination's right and bottom: 2 x 2 land
        {-1, 0, 0, 0, 4, 3, 9},   // negative destination offset drops the first column
        {0, -2, 0, 0, 4, 3, 4},   // negative destination row offset drops two rows
        {0, 0, -3, 0, 4, 3, 3},   // negative source offset: only the last column lands, at dx 3
        {4, 0, 0, 0, 4, 3, 0},    // starts past the destination
        {0, 0, 0, 0, 0, 3, 0},    // nothing to copy
    };
    const auto src = Numbered(4, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy);
        std::vector<int32_t> dst(4 * 3, 0);
        // The destination and its offset come first, then the source and its offset, then the
        // size. The source is only read, so casting away const is harmless here.
        morvex::CopyPixelRect(ImageBuffer{4, 3, dst.data()}, c.dx, c.dy,
                              ImageBuffer{4, 3, const_cast<int32_t*>(src.data())}, c.sx, c.sy, c.w, c.h);
        int32_t written = 0;
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                // Source words start at 1, so a 0 means this position was never written.
                if (dst[y * 4 + x] == 0) continue;
                ++written;
                // Every written word comes from the matching source position.
                const int32_t sx = x - c.dx + c.sx, sy = y - c.dy + c.sy;
                ASSERT_EQ(dst[y * 4 + x], src[sy * 4 + sx]) << x << "," << y;
            }
        // The count is needed as well, because a copy that wrote nothing would pass the position
        // check.
        EXPECT_EQ(written, c.copied);
    }
    std::vector<int32_t> dst(4, 0);
    // A source without pixels leaves the destination as it was, even though its sizes look valid.
    morvex::CopyPixelRect(ImageBuffer{2, 2, dst.data()}, 0, 0, ImageBuffer{2, 2, nullptr}, 0, 0, 2, 2);
    EXPECT_EQ(dst, std::vector<int32_t>(4, 0));
}

TEST(Tiling, RepeatsTheSourceClipped) {
    const int32_t tile[2] = {7, 8};
    std::vector<int32_t> row(5, 0);
    // Three repeats of a two-word tile make six words, and the last is cut because the row holds
    // five. The vertical case likewise cuts ten words down to three.
    morvex::TileHorizontally(ImageBuffer{5, 1, row.data()}, 3, ImageBuffer{2, 1, const_cast<int32_t*>(tile)});
    EXPECT_EQ(row, (std::vector<int32_t>{7, 8, 7, 8, 7}));

    std::vector<int32_t> column(3, 0);
    morvex::TileVertically(ImageBuffer{1, 3, column.data()}, 5, ImageBuffer{1, 2, const_cast<int32_t*>(tile)});
    EXPECT_EQ(column, (std::vector<int32_t>{7, 8, 7}));

    std::vector<int32_t> untouched(4, 0);
    // A repeat count of 0 and a tile without pixels both write nothing.
    morvex::TileHorizontally(ImageBuffer{4, 1, untouched.data()}, 0, ImageBuffer{2, 1, const_cast<int32_t*>(tile)});
    morvex::TileVertically(ImageBuffer{4, 1, untouched.data()}, 2, ImageBuffer{0, 0, nullptr});
    EXPECT_EQ(untouched, std::vector<int32_t>(4, 0));
}

TEST(BlendPixelsOver, BlendsByAlphaInsideTheDestination) {
    std::vector<int32_t> dst(3 * 2, static_cast<int32_t>(0x40FF0000u));
    const int32_t src[4] = {
        static_cast<int32_t>(0x000000FFu),  // the marker word is copied as it is
        static_cast<int32_t>(0xFF00FF00u),  // opaque: colours replaced, alpha kept
        static_cast<int32_t>(0x00123456u),  // transparent: destination kept
        static_cast<int32_t>(0x800000FFu),  // half: (255 * 127 + 0) / 255 and (0 + 255 * 128) / 255
    };
    morvex::BlendPixelsOver(ImageBuffer{3, 2, dst.data()}, 1, 0, ImageBuffer{2, 2, const_cast<int32_t*>(src)});
    EXPECT_EQ(static_cast<uint32_t>(dst[0]), 0x40FF0000u);
    // The marker has alpha 0, as does the third source word, which leaves its destination alone.
    // Only the exact marker word is copied, alpha included, so it must be recognised before
    // ordinary blending.
    EXPECT_EQ(static_cast<uint32_t>(dst[1]), 0x000000FFu);
    EXPECT_EQ(static_cast<uint32_t>(dst[2]), 0x4000FF00u);
    EXPECT_EQ(static_cast<uint32_t>(dst[4]), 0x40FF0000u);
    // The destination's alpha 0x40 is kept; 255 * 127 / 255 gives 0x7F for the fading colour and
    // 255 * 128 / 255 gives 0x80 for the new one.
    EXPECT_EQ(static_cast<uint32_t>(dst[5]), 0x407F0080u);

    // Negative offsets and overhangs only touch what lies inside.
    std::vector<int32_t> small(2 * 2, static_cast<int32_t>(0xFF000000u));
    const int32_t opaque[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    // At offset -2, -2 only the last pixel of the 3 x 3 source falls inside, at position 0, 0.
    morvex::BlendPixelsOver(ImageBuffer{2, 2, small.data()}, -2, -2, ImageBuffer{3, 3, const_cast<int32_t*>(opaque)});
    EXPECT_EQ(small[0], -1);
    EXPECT_EQ(static_cast<uint32_t>(small[1]), 0xFF000000u);
    EXPECT_EQ(static_cast<uint32_t>(small[3]), 0xFF000000u);
}

TEST(GeometryHelpers, AddonPathParseFloatAndGestureAngle) {
    EXPECT_EQ(morvex::MakeAddonPath("pack/a.png"), "Addons/pack/a.png");
    EXPECT_EQ(morvex::ParseFloat(L"2.5"), 2.5f);
    // Leading spaces are skipped and text after the number is ignored. Input without a number
    // gives 0, which callers can't tell from a real zero.
    EXPECT_EQ(morvex::ParseFloat(L"  -3e2 rest"), -300.0f);
    EXPECT_EQ(morvex::ParseFloat(L"abc"), 0.0f);
    EXPECT_EQ(morvex::ParseFloat(L""), 0.0f);

    // The result is the angle of the first point minus that of the second, both seen from the
    // third. Here it is 90 degrees minus 0; swapping the points flips the sign.
    EXPECT_FLOAT_EQ(morvex::GestureAngle(0, 1, 1, 0, 0, 0), static_cast<float>(M_PI / 2));
    EXPECT_FLOAT_EQ(morvex::GestureAngle(1, 0, 0, 1, 0, 0), static_cast<float>(-M_PI / 2));
    EXPECT_FLOAT_EQ(morvex::GestureAngle(12, 10, 10, 12, 10, 10), static_cast<float>(-M_PI / 2));
    EXPECT_FLOAT_EQ(morvex::GestureAngle(-1, 0, 1, 0, 0, 0), static_cast<float>(M_PI));
    // The second point coincides with the centre, so it has no direction and the result is NaN,
    // which callers have to expect.
    EXPECT_TRUE(std::isnan(morvex::GestureAngle(1, 1, 0, 0, 0, 0)));
}

// Fitting enlarges as well as shrinks and never passes the box; covering
// never falls short of it; a source without area gives 0 x 0.
TEST(GeometryHelpers, FitInsideAndFitCover) {
    struct Case {
        int32_t w, h, bw, bh;
        int32_t insideW, insideH, coverW, coverH;
    };
    // Inside uses the smaller of the two ratios, cover the larger. For 4000 x 3000 in 1000 x 1000
    // these are 0.25 and 1/3, which give 1000 x 750 and 1333 x 1000 after rounding.
    const Case cases[] = {
        {4000, 3000, 1000, 1000, 1000, 750, 1333, 1000}, {400, 300, 1000, 1000, 1000, 750, 1333, 1000},
        {300, 400, 1000, 1000, 750, 1000, 1000, 1333},   {200, 100, 310, 310, 310, 155, 620, 310},
        {1000, 500, 1000, 200, 400, 200, 1000, 500},     {3, 2, 3, 2, 3, 2, 3, 2},
        {0, 100, 500, 500, 0, 0, 0, 0},                  {100, -1, 500, 500, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.bw << "x" << c.bh);
        // Starting from -1 shows that FitInside stores its zeros for a source without area instead
        // of leaving the outputs alone.
        int32_t w = -1, h = -1;
        morvex::FitInside(c.w, c.h, c.bw, c.bh, &w, &h);
        EXPECT_EQ(w, c.insideW);
        EXPECT_EQ(h, c.insideH);
        morvex::FitCover(c.w, c.h, c.bw, c.bh, &w, &h);
        EXPECT_EQ(w, c.coverW);
        EXPECT_EQ(h, c.coverH);
    }
    EXPECT_EQ(morvex::RoundHalfAwayToInt(2.5), 3);
    EXPECT_EQ(morvex::RoundHalfAwayToInt(-2.5), -3);
    // Values beyond the int range take the nearest limit, since a plain cast would be undefined.
    EXPECT_EQ(morvex::RoundHalfAwayToInt(1e12), INT32_MAX);
    EXPECT_EQ(morvex::RoundHalfAwayToInt(-1e12), INT32_MIN);
}

// Turning in place draws what turning into a second buffer draws, for turns
// small and large, zooms and shifts; a map whose waiting rows would not fit
// is refused with the image untouched.
TEST(BilinearAffineInPlace, DrawsTheCopyingTurnsWords) {
    const int32_t w = 157, h = 311;
    std::vector<int32_t> src(size_t(w) * h);
    uint32_t seed = 5;
    for (int32_t& p : src) {
        seed = seed * 1664525u + 1013904223u;
        p = int32_t(seed);
    }
    for (double degrees : {0.0, 7.0, -7.0, 30.0, 95.0, 180.0})
        for (double k : {1.0, 1.3, 0.8}) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees, zoom " << k);
            const double a = degrees * M_PI / 180.0, c = std::cos(a) / k, s = std::sin(a) / k;
            const double cx = w / 2.0, cy = h / 2.0;
            // x becomes m[0] * x + m[2] * y + m[4] and y becomes m[1] * x + m[3] * y + m[5]. The
            // last two terms cancel the movement of the centre, leaving just the shift of 3.5 and
            // -2.25. The fractions force real blending between pixels even at 0 degrees.
            const double m[6] = {c, -s, s, c, cx - c * cx - s * cy + 3.5, cy + s * cx - c * cy - 2.25};
            std::vector<int32_t> copied(src.size()), inPlace = src;
            morvex::BilinearAffine(src.data(), w, h, m, copied.data(), w, h, 0);
            // The allowance is 8 for each pixel of the whole image, so even the half turn has to
            // be accepted.
            ASSERT_TRUE(morvex::BilinearAffineInPlace(inPlace.data(), w, h, m, src.size() * 8, 0));
            EXPECT_EQ(inPlace, copied);
        }
    // The upside-down map needs the bottom rows first and the top rows last. Rows overwritten
    // early must therefore be held for a long time, far more than the four rows' allowance passed
    // below.
    const double flip[6] = {1, 0, 0, -1, 0, double(h)};
    std::vector<int32_t> kept = src;
    EXPECT_FALSE(morvex::BilinearAffineInPlace(kept.data(), w, h, flip, size_t(w) * 4 * 8, 0));
    EXPECT_EQ(kept, src);
}
