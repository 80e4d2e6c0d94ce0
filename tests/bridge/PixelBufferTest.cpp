/*
 * Checks the pixel buffer's ownership rules, then the scaling and fitting functions, then a
 * handful of small text, size and bitmap helpers. Pixel addresses are compared as well as values,
 * since several cases are about whether a block is kept, copied or released. The scaling cases use
 * small numbers that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "bridge/PixelBuffer.h"
#include "operations/OperationHistory.h"
#include "platform/Errors.h"

using namespace Velmora_;

TEST(PixelBuffer, AllocateCopyAndAssign) {
    PixelBuffer b;
    b.Allocate(0, 10);
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.height, 0);
    EXPECT_EQ(b.pixels, nullptr);
    b.Allocate(3, 2);
    int32_t* block = b.pixels;
    b.pixels[0] = 42;
    // Asking for the size it already has keeps the block and its contents, so a caller can't count
    // on Allocate to clear the pixels.
    b.Allocate(3, 2);
    EXPECT_EQ(b.pixels, block);
    EXPECT_EQ(b.pixels[0], 42);
    // Too many bytes for 32 bits: sizes stay set, no block.
    PixelBuffer huge;
    // 50000 x 50000 pixels of 4 bytes are 10,000,000,000 bytes. Callers have to test the pointer,
    // because the width alone looks valid.
    huge.Allocate(50000, 50000);
    EXPECT_EQ(huge.width, 50000);
    EXPECT_EQ(huge.pixels, nullptr);

    PixelBuffer copy(b);
    EXPECT_NE(copy.pixels, b.pixels);
    EXPECT_EQ(copy.pixels[0], 42);
    PixelBuffer empty, fromEmpty(empty);
    EXPECT_EQ(fromEmpty.pixels, nullptr);
    copy.Assign(empty);
    EXPECT_EQ(copy.pixels, nullptr);
    EXPECT_EQ(copy.width, 0);
    // Assigning a buffer to itself must neither release nor replace the block it is about to read.
    b.Assign(b);
    EXPECT_EQ(b.pixels, block);
    EXPECT_EQ(b.pixels[0], 42);
}

TEST(PixelBuffer, ResampleSamplesShortOfTheLastColumn) {
    // 4 x 4 to 2 x 2 samples columns and rows 0 and 1.5.
    int32_t src[16];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src[y * 4 + x] = (x * 40) | ((y * 40) << 8);
    int32_t dst[4];
    // The step is (4 - 1) / 2 = 1.5, so the second sample falls halfway between 40 and 80 and
    // gives 60.
    PixelBuffer::Resample(src, 4, 4, dst, 2, 2);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[1] & 0xFF, 60);
    EXPECT_EQ((dst[2] >> 8) & 0xFF, 60);
    EXPECT_EQ(dst[3], 60 | (60 << 8));
    // One pixel wide sources take the missing neighbour from the edge.
    int32_t column[3] = {0, 90, 180}, out[2];
    // Here the step is (3 - 1) / 2 = 1, which lands exactly on the middle pixel, 90.
    PixelBuffer::Resample(column, 1, 3, out, 1, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 90);
}

TEST(PixelBuffer, PremultiplyAlpha) {
    PixelBuffer b;
    b.Allocate(2, 1);
    b.pixels[0] = static_cast<int32_t>(0x800080FFu);  // bytes B 255, G 128, R 0, A 128
    b.pixels[1] = 0x00123456;
    b.PremultiplyAlpha();
    // Each colour is scaled by 128 / 255: blue goes from 255 to 128 and green from 128 to 64,
    // while alpha stays.
    EXPECT_EQ(static_cast<uint32_t>(b.pixels[0]), 0x80004080u);
    // A pixel with alpha 0 keeps its colour instead of turning to zero.
    EXPECT_EQ(b.pixels[1], 0x00123456);
}

TEST(FitSize, TableOfBoxes) {
    struct Case {
        int w, h, bw, bh;
        bool noEnlarge;
        int ew, eh;
    };
    // The tighter side decides the scale: 1000 x 500 in 1000 x 200 is held by the height and gives
    // 400 x 200. Results are rounded, so 232.5 becomes 233. An empty side gives 0 x 0.
    const Case cases[] = {
        {4000, 3000, 1000, 1000, true, 1000, 750}, {400, 300, 1000, 1000, false, 1000, 750},
        {400, 300, 1000, 1000, true, 400, 300},    {3000, 4000, 1000, 1000, true, 750, 1000},
        {200, 100, 310, 310, false, 310, 155},     {4000, 3000, 310, 310, false, 310, 233},
        {1000, 500, 1000, 200, true, 400, 200},    {0, 100, 500, 500, true, 0, 0},
        {100, 0, 500, 500, false, 0, 0},
    };
    for (const auto& c : cases) {
        int w = -1, h = -1;
        FitSize(c.w, c.h, c.bw, c.bh, &w, &h, c.noEnlarge);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h << " in " << c.bw << "x" << c.bh;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h << " in " << c.bw << "x" << c.bh;
    }
    int w, h;
    // Covering takes the larger ratio, so one side overshoots the box: 1000 / 300 turns 400 into
    // 1333.
    FitSizeCover(400, 300, 1000, 1000, &w, &h);
    EXPECT_EQ(w, 1333);
    EXPECT_EQ(h, 1000);
    FitSizeCover(300, 400, 1000, 1000, &w, &h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 1333);
    FitSizeCover(0, 400, 1000, 1000, &w, &h);
    EXPECT_EQ(w, 0);
}

TEST(ResampleToFit, ShrinksOnlyAndAverages) {
    PixelBuffer src;
    src.Allocate(4000, 3000);
    // The width is even, so the parity of the index is the parity of the column and the stripes
    // stand upright.
    for (size_t i = 0; i < size_t(4000) * 3000; ++i) src.pixels[i] = (i % 2) ? int32_t(0xFFFFFFFFu) : int32_t(0xFF000000u);
    PixelBuffer dst;
    ResampleToFit(src, dst, 1000, 1000);
    ASSERT_EQ(dst.width, 1000);
    ASSERT_EQ(dst.height, 750);
    // Averaging: alternating black and white columns become mid grey.
    EXPECT_NEAR(dst.pixels[500 * 1000 + 500] & 0xFF, 128, 2);
    PixelBuffer small;
    small.Allocate(800, 600);
    small.pixels[0] = 7;
    // A source already inside the box keeps its size, but dst still gets a block of its own.
    ResampleToFit(small, dst, 1000, 1000);
    EXPECT_EQ(dst.width, 800);
    EXPECT_EQ(dst.pixels[0], 7);
    EXPECT_NE(dst.pixels, small.pixels);
}

TEST(SmallHelpers, TextAndSizes) {
    EXPECT_EQ(FormatFileSize(1536), "1.50 KB");
    // Anything below one kilobyte is shown as zero, not as a count of bytes.
    EXPECT_EQ(FormatFileSize(1023), "0 B");
    EXPECT_EQ(FormatFileSize(-5), "0 B");
    EXPECT_EQ(FormatFileSize(3 * (int64_t(1) << 20)), "3.00 MB");
    EXPECT_EQ(FormatFileSize(int64_t(5) << 30), "5.00 GB");
    EXPECT_EQ(WStringFind(L"abcabc", L"ca"), 2);
    EXPECT_EQ(WStringFind(L"abc", L""), 0);
    EXPECT_EQ(WStringFind(L"abc", L"abcd"), -1);
    EXPECT_EQ(WStringFind(L"abc", L"x"), -1);
    // Only the first 3 characters of the needle count, so the "!" is ignored.
    EXPECT_EQ(WStringFindN(L"abcabc", L"cab!", 3), 2);
    const std::wstring g = NewGuidString();
    // Two braces, 32 digits and 4 dashes make 38, and the first dash follows the brace and 8
    // digits.
    ASSERT_EQ(g.size(), 38u);
    EXPECT_EQ(g.front(), L'{');
    EXPECT_EQ(g[9], L'-');
    EXPECT_NE(g, NewGuidString());
    EXPECT_EQ(WideToNarrow(NarrowToWide("Velmora+ \xC3\xA9")), "Velmora+ \xC3\xA9");
    EXPECT_EQ(ThrowIfFailed(1), 1);
    EXPECT_THROW(ThrowIfFailed(platform::E_FAIL_CODE), platform::PlatformException);
    EXPECT_EQ(CreateWriteableBitmap(nullptr, 2, 2), nullptr);
    int32_t px[2] = {1, 2};
    auto bmp = CreateWriteableBitmap(px, 2, 1);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->PixelBuffer().size(), 8u);
    // Byte 4 is the lowest byte of the second pixel.
    EXPECT_EQ(bmp->PixelBuffer()[4], 2);
    Grid100 grid;
    grid.Allocate();
    EXPECT_EQ(grid.rows, 100);
    grid.Free();
    EXPECT_EQ(grid.columns, 0);
    morvex::OperationHistory history;
    std::pair<int32_t, int32_t> size{640, 480};
    ComputeHistoryResultSize(history, size);
    EXPECT_EQ(size, (std::pair<int32_t, int32_t>{640, 480}));
}
