/*
 * Runs the picture tools through their wrappers and compares the pixels that come back. Each
 * wrapper test fills a wrapper's named parameters through Param, passes it with a generated photo
 * to RunWrapper, and checks the result against the source, fixed sizes or another wrapper's
 * output. Leaving a parameter out is a case of its own, because some wrappers then fall back to a
 * default and others leave the picture alone. Pixels are addressed as row * width + column, with
 * the width of the picture being read, which matters once a tool has changed the size.
 */
#include "bridge/ToolWrappers.h"

#include <gtest/gtest.h>

#include "BridgeTestSupport.h"
#include "effects/EffectsCatalog.h"
#include "imagecore/Adjustments.h"
#include "imagecore/LookupTables.h"
#include "imagecore/Sharpen.h"

using namespace Velmora_;
using namespace morvex;
using bridgetest::Photo;
using bridgetest::SamePixels;

namespace {

// Takes the picture by value and hands that copy to Run, which edits it in place and may give it
// another size. Callers go on comparing with their source afterwards, so a run must not reach the
// source's pixels.
template <class W>
PixelBuffer RunWrapper(W& w, PixelBuffer image) {
    w.Run(&image, 0, nullptr);
    return image;
}

}  // namespace

TEST(CropAlgorithmWrapper, ClampsTheRectangleToTheImage) {
    struct Case {
        IntRect crop;
        int32_t left, top, width, height;  // width 0: unchanged
    };
    // A negative left or top moves to 0 and the size is kept: -10,-10 with 50 x 50 gives the first
    // 50 x 50 pixels, not 40 x 40. The size is then cut at the far edge, so left 80 with width 50
    // leaves 100 - 80 = 20 columns. A rectangle starting at 100, or without width, changes
    // nothing.
    const Case cases[] = {
        {{-10, -10, 50, 50}, 0, 0, 50, 50},  {{80, 0, 50, 100}, 80, 0, 20, 100}, {{100, 0, 10, 10}, 0, 0, 0, 0},
        {{0, 100, 10, 10}, 0, 0, 0, 0},      {{10, 10, 0, 20}, 0, 0, 0, 0},      {{0, 0, 100, 100}, 0, 0, 100, 100},
        {{-200, 0, 10, 10}, 0, 0, 10, 10},
    };
    const PixelBuffer source = Photo(100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.crop.left << "," << c.crop.top << "," << c.crop.width << ","
                                        << c.crop.height);
        CropAlgorithmWrapper w;
        w.Param(L"crop") = CVariantRect::Create(c.crop);
        const PixelBuffer out = RunWrapper(w, source);
        if (c.width == 0) {
            EXPECT_TRUE(SamePixels(out, source));
            continue;
        }
        ASSERT_EQ(out.width, c.width);
        ASSERT_EQ(out.height, c.height);
        // The first and last pixels together pin the offset. For left 80 and width 20 the last
        // index is 99 * 100 + 80 + 20 - 1 = 9999, the source's own last pixel.
        EXPECT_EQ(out.pixels[0], source.pixels[c.top * 100 + c.left]);
        EXPECT_EQ(out.pixels[out.width * out.height - 1],
                  source.pixels[(c.top + c.height - 1) * 100 + c.left + c.width - 1]);
    }
}

TEST(ToolWrappers, DefaultsOfOptionalParameters) {
    const PixelBuffer source = Photo(40, 30);
    // Sharpen without "radius" runs with 5.
    SharpenAlgorithmWrapper sharpen, sharpen5;
    sharpen5.Param(L"radius") = CVariantInt::Create(5);
    EXPECT_TRUE(SamePixels(RunWrapper(sharpen, source), RunWrapper(sharpen5, source)));
    // Temperature without "delta" runs with 0.
    TemperatureAlgorithmWrapper temperature, temperature0;
    temperature0.Param(L"delta") = CVariantInt::Create(0);
    EXPECT_TRUE(SamePixels(RunWrapper(temperature, source), RunWrapper(temperature0, source)));
    // A blur whose "isDirectional" is 2 is the Gaussian one.
    QuillBlurWrapper two, gaussian, directional;
    // All three share radius and angle, so a difference can come only from "isDirectional", which
    // gaussian is left without. The final check shows that the flag matters at all; otherwise the
    // equality before it would prove little.
    for (QuillBlurWrapper* w : {&two, &gaussian, &directional}) {
        w->Param(L"radius") = CVariantFloat::Create(3.0f);
        w->Param(L"angle") = CVariantFloat::Create(30.0f);
    }
    two.Param(L"isDirectional") = CVariantInt::Create(2);
    directional.Param(L"isDirectional") = CVariantInt::Create(1);
    EXPECT_TRUE(SamePixels(RunWrapper(two, source), RunWrapper(gaussian, source)));
    EXPECT_FALSE(SamePixels(RunWrapper(directional, source), RunWrapper(gaussian, source)));
}

TEST(ToolWrappers, SizeChangingWrappers) {
    ScaleAlgorithmWrapper scale;
    scale.Param(L"scalex") = CVariantFloat::Create(0.5f);
    scale.Param(L"scaley") = CVariantFloat::Create(0.5f);
    PixelBuffer scaled = RunWrapper(scale, Photo(101, 75));
    // Sizes are cut down, not rounded: 101 * 0.5 = 50.5 gives 50, and 75 * 0.5 = 37.5 gives 37.
    EXPECT_EQ(scaled.width, 50);
    EXPECT_EQ(scaled.height, 37);

    // A scale to nothing leaves the image as it was.
    ScaleAlgorithmWrapper zero;
    zero.Param(L"scalex") = CVariantFloat::Create(0.0f);
    zero.Param(L"scaley") = CVariantFloat::Create(0.5f);
    EXPECT_EQ(RunWrapper(zero, Photo(20, 20)).width, 20);
    // Nor does a scale beyond the largest bitmap.
    ScaleAlgorithmWrapper huge;
    huge.Param(L"scalex") = CVariantFloat::Create(1000.0f);
    huge.Param(L"scaley") = CVariantFloat::Create(1000.0f);
    // The size asked for is 40000 x 30000; the unchanged width shows that the scale was skipped,
    // not reduced to fit.
    EXPECT_EQ(RunWrapper(huge, Photo(40, 30)).width, 40);

    // A quarter turn clockwise: the left column becomes the top row.
    const PixelBuffer source = Photo(400, 300);
    RotateAlgorithmWrapper rotate;
    rotate.Param(L"isOrientationChanged") = CVariantBool::Create(true);
    rotate.Param(L"matrix") = CVariantFloatVector::Create({0, 1, -1, 0, 0, 0});
    const PixelBuffer turned = RunWrapper(rotate, source);
    ASSERT_EQ(turned.width, 300);
    ASSERT_EQ(turned.height, 400);
    // The matrix sends x,y to -y,x, and the shift back into view makes that 299 - y,x. Source
    // column 150, row 100 therefore lands in column 199, row 150.
    EXPECT_EQ(uint32_t(turned.pixels[150 * 300 + 299 - 100]), uint32_t(source.pixels[100 * 400 + 150]));

    // A mirror: the matrix maps the far corner to negative x, so it moves right.
    RotateAlgorithmWrapper mirror;
    mirror.Param(L"isOrientationChanged") = CVariantBool::Create(false);
    mirror.Param(L"matrix") = CVariantFloatVector::Create({-1, 0, 0, 1, 0, 0});
    const PixelBuffer mirrored = RunWrapper(mirror, source);
    // Column 20 goes to 399 - 20 = 379 while the row stays 10.
    EXPECT_EQ(uint32_t(mirrored.pixels[10 * 400 + 399 - 20]), uint32_t(source.pixels[10 * 400 + 20]));
}

TEST(ToolWrappers, HueAndSaturationRunOnlyTheGivenValue) {
    const PixelBuffer source = Photo(32, 32);
    HueSaturationAlgorithmWrapper saturation;
    saturation.Param(L"saturation") = CVariantInt::Create(-50);
    const PixelBuffer grey = RunWrapper(saturation, source);
    const uint32_t p = uint32_t(grey.pixels[5 * 32 + 20]);
    // Equal red and blue mean that -50 took the colour out; the tolerance of 2 leaves room for
    // rounding.
    EXPECT_NEAR(int(p >> 16 & 0xFF), int(p & 0xFF), 2);
    HueSaturationAlgorithmWrapper nothing;
    EXPECT_TRUE(SamePixels(RunWrapper(nothing, source), source));
}

TEST(ToolWrappers, EffectIdsWithoutAlgorithmLeaveTheImage) {
    const PixelBuffer source = Photo(24, 24);
    for (int32_t id : {0, -3, 999999}) {
        EffectAlgorithmWrapper effect;
        effect.Param(L"effectId") = CVariantInt::Create(id);
        EXPECT_TRUE(SamePixels(RunWrapper(effect, source), source)) << id;
        FilterAlgorithmWrapper filter;
        filter.Param(L"effectId") = CVariantInt::Create(id);
        EXPECT_TRUE(SamePixels(RunWrapper(filter, source), source)) << id;
    }
}

TEST(FilterAlgorithmWrapper, LevelPassFollowsTheIdClass) {
    const PixelBuffer source = Photo(24, 24);
    // One id of each class: ClassifyId gives 0 for 14 and 1 for 1, so only 14 goes through the
    // branch below.
    for (int32_t id : {14, 1}) {
        SCOPED_TRACE(id);
        EffectAlgorithmWrapper effect;
        FilterAlgorithmWrapper filter;
        for (AlgorithmW* w : {static_cast<AlgorithmW*>(&effect), static_cast<AlgorithmW*>(&filter)}) {
            w->Param(L"effectId") = CVariantInt::Create(id);
            w->Param(L"level") = CVariantInt::Create(30);
        }
        PixelBuffer effected = RunWrapper(effect, source);
        const PixelBuffer filtered = RunWrapper(filter, source);
        if (EffectsCatalog::ClassifyId(id) == 0) {
            // The filter is the effect followed by the level tables.
            int32_t r[256], g[256], b[256];
            BuildLevelTables(r, g, b, 30, true);
            // Run stays empty because the test calls the table step directly. It works on
            // effected's own pixels, so the comparison below sees the levelled picture.
            struct Apply : Algorithm {
                using Algorithm::Algorithm;
                void Run() override {}
            } apply(nullptr, effected.pixels, effected.width, effected.height);
            apply.ApplyChannelTables(r, g, b);
        }
        EXPECT_TRUE(SamePixels(effected, filtered));
    }
}

TEST(EffectsCatalogClassify, IsAPureFunctionOfTheId) {
    // Zero and negative ids belong to class 1 as well. The two lists meet at several borders: 130
    // gives 1 and 131 gives 0, 1000 gives 0 and 1001 gives 1.
    for (int32_t id : {-5, 0, 1, 5, 9, 12, 13, 16, 22, 33, 46, 52, 56, 58, 62, 72, 77, 86, 89, 114, 130, 1001, 20000})
        EXPECT_EQ(EffectsCatalog::ClassifyId(id), 1) << id;
    for (int32_t id : {10, 11, 14, 15, 23, 32, 34, 57, 63, 90, 113, 131, 1000}) EXPECT_EQ(EffectsCatalog::ClassifyId(id), 0) << id;
}

TEST(AutoLevelsAlgorithmWrapper, RegionIsClampedAndOptional) {
    const PixelBuffer source = Photo(50, 40);
    AutoLevelsAlgorithmWrapper whole, everything;
    // Reaches past the 50 x 40 photo on all four sides. Unlike the crop tool, "crop" here does not
    // cut the picture, so the width stays 50.
    everything.Param(L"crop") = CVariantRect::Create(-10, -10, 500, 500);
    const PixelBuffer a = RunWrapper(whole, source), b = RunWrapper(everything, source);
    EXPECT_FALSE(SamePixels(a, source));
    EXPECT_EQ(a.width, 50);
    EXPECT_EQ(b.width, 50);
}
