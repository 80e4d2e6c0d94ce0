/*
 * Turns a 3 x 2 image whose pixels hold their own indices, so the expected lists show directly
 * where each pixel came from. Each case sets one parameter on an algorithm, runs it with a handler
 * that counts completions, and compares the new size and pixel order. The last case turns an image
 * of 4000 x 3000 and follows two marked corners instead of comparing every pixel.
 */
#include <gtest/gtest.h>

#include "bridge/Orientation.h"

using namespace Velmora_;

namespace {

struct Count : IOnCompleteHandler {
    void OnComplete() override { ++calls; }
    int calls = 0;
};

PixelBuffer Numbered(int w, int h) {
    PixelBuffer b;
    b.Allocate(w, h);
    for (int i = 0; i < w * h; ++i) b.pixels[i] = i;
    return b;
}

std::vector<int32_t> Pixels(const PixelBuffer& b) { return {b.pixels, b.pixels + b.width * b.height}; }

}  // namespace

TEST(RotateAlgorithm, EachRop) {
    // 3 x 2:  0 1 2 / 3 4 5
    struct Case {
        int rop;
        int w, h;
        std::vector<int32_t> expect;
    };
    const Case cases[] = {
        {0, 2, 3, {2, 5, 1, 4, 0, 3}},  // counter-clockwise
        {1, 2, 3, {3, 0, 4, 1, 5, 2}},  // clockwise: old bottom-left at top-left
        {2, 3, 2, {2, 1, 0, 5, 4, 3}},  // odd width keeps the middle column
        {3, 3, 2, {3, 4, 5, 0, 1, 2}},
        {7, 3, 2, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        PixelBuffer img = Numbered(3, 2);
        RotateAlgorithm r;
        r.Param(L"rop") = morvex::CVariantInt::Create(c.rop);
        Count done;
        EXPECT_EQ(r.Run(&img, 0, &done), 1);
        EXPECT_EQ(done.calls, 1) << c.rop;
        EXPECT_EQ(r.currentImage, &img);
        EXPECT_EQ(img.width, c.w) << c.rop;
        EXPECT_EQ(img.height, c.h) << c.rop;
        EXPECT_EQ(Pixels(img), c.expect) << c.rop;
    }
}

TEST(ExifOrientationAlgorithm, EveryValue) {
    // Expected results of the 3 x 2 image for orientations 1..9.
    const std::vector<int32_t> expect[] = {
        {0, 1, 2, 3, 4, 5}, {2, 1, 0, 5, 4, 3}, {5, 4, 3, 2, 1, 0}, {3, 4, 5, 0, 1, 2},
        {0, 3, 1, 4, 2, 5}, {3, 0, 4, 1, 5, 2}, {5, 2, 4, 1, 3, 0}, {2, 5, 1, 4, 0, 3},
        {0, 1, 2, 3, 4, 5},
    };
    for (int o = 1; o <= 9; ++o) {
        PixelBuffer img = Numbered(3, 2);
        int32_t* before = img.pixels;
        ExifOrientationAlgorithm a;
        a.Param(L"orientation") = morvex::CVariantInt::Create(o);
        Count done;
        a.Run(&img, 0, &done);
        EXPECT_EQ(done.calls, 1);
        // Orientations 5 to 8 exchange rows and columns, so the 3 x 2 image comes back 2 wide.
        const bool swapped = o >= 5 && o <= 8;
        EXPECT_EQ(img.width, swapped ? 2 : 3) << o;
        EXPECT_EQ(Pixels(img), expect[o - 1]) << o;
        // Value 1 and the out-of-range 9 must leave the pixel block itself in place, which equal
        // contents alone would not show.
        if (o == 1 || o == 9) {
            EXPECT_EQ(img.pixels, before);
        }
    }
}

TEST(ExifOrientationAlgorithm, LargeQuarterTurnSwapsTheSize) {
    PixelBuffer img;
    img.Allocate(4000, 3000);
    img.pixels[0] = 11;                 // top-left
    img.pixels[2999 * 4000] = 22;       // bottom-left
    ExifOrientationAlgorithm a;
    a.Param(L"orientation") = morvex::CVariantInt::Create(6);
    a.Run(&img, 0, nullptr);
    EXPECT_EQ(img.width, 3000);
    EXPECT_EQ(img.height, 4000);
    EXPECT_EQ(img.pixels[0], 22);
    // Clockwise, the old top-left lands at the end of the first row, at 3000 - 1 = 2999, while the
    // old bottom-left takes index 0.
    EXPECT_EQ(img.pixels[2999], 11);
}
