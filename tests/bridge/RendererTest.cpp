/*
 * Draws on small surfaces and compares single pixels of what is read back. A drawing is a bracket:
 * BeginDraw or BeginDrawWhole opens it, EndDraw closes it and fills r.pixels, so the pixels are
 * compared after EndDraw. The RendererSurface tests cover the bracket itself, with its offset, its
 * failures and the ownership of the pixel buffer; the RendererFills tests cover where shapes land.
 * Colours are given as alpha, red, green, blue and come back as premultiplied 0xAARRGGBB values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RendererFixtures.h"
#include "bridge/DXImageSource.h"
#include "platform/Errors.h"

using namespace Velmora_;
using namespace testsupport;

namespace {

constexpr platform::Color kRed{255, 255, 0, 0};

}  // namespace

TEST(RendererSurface, StartsTransparentAndReadsBackTightRows) {
    DXImageSource r(7, 5, false, false);
    ASSERT_EQ(r.pixels.width, 7);
    ASSERT_EQ(r.pixels.height, 5);
    // Rows follow each other without padding, so 7 x 5 is exactly 35 values in one run.
    for (int i = 0; i < 35; ++i) EXPECT_EQ(r.pixels.pixels[i], 0);
    r.BeginDrawWhole();
    EXPECT_TRUE(r.IsDrawing());
    r.EndDraw();
    EXPECT_FALSE(r.IsDrawing());
    for (int i = 0; i < 35; ++i) EXPECT_EQ(r.pixels.pixels[i], 0);

    r.BeginDrawWhole();
    r.Clear({128, 255, 0, 0});
    r.EndDraw();
    // Premultiplied: half-transparent red is 0x80800000.
    EXPECT_EQ(At(r.pixels, 6, 4), 0x80800000u);
    EXPECT_EQ(At(r.pixels, 0, 0), 0x80800000u);
}

TEST(RendererSurface, UpdateRectangleOffsetsIntoTheSurfaceOnly) {
    struct Case {
        bool intoSurface;
        int x, y;  // where a fill at (0, 0) lands
    };
    for (const Case c : {Case{true, 10, 20}, Case{false, 0, 0}}) {
        SCOPED_TRACE(c.intoSurface);
        DXImageSource r(40, 40, false, c.intoSurface);
        // A 15 x 10 area at (10, 20). Drawn into the surface, the fill covers (10, 20) to (24,
        // 29); otherwise the same area starts at (0, 0).
        r.BeginDraw({10, 20, 15, 10});
        r.FillRectangle(kRed, {0, 0, 1, 1});
        // The clip has the update rectangle's size at the offset.
        r.FillRectangle(kRed, {0, 0, 100, 100});
        r.EndDraw();
        EXPECT_EQ(At(r.pixels, c.x, c.y), 0xFFFF0000u);
        // Offsets 14 and 9 are the last column and row inside the clip; 15 and 10, tested next,
        // are the first outside.
        EXPECT_EQ(At(r.pixels, c.x + 14, c.y + 9), 0xFFFF0000u);
        EXPECT_EQ(At(r.pixels, c.x + 15, c.y), 0u);
        EXPECT_EQ(At(r.pixels, c.x, c.y + 10), 0u);
        // Only the shifted area has a column to its left.
        if (c.intoSurface) {
            EXPECT_EQ(At(r.pixels, 9, 20), 0u);
        }
    }
}

TEST(RendererSurface, OwnTransformReplacesTheOffset) {
    DXImageSource r(40, 40, false, true);
    r.BeginDraw({10, 10, 30, 30});
    EXPECT_EQ(r.Transform(), Matrix3x2::Translation(10, 10));
    // Even with an angle of 0 the call sets a transform of its own and leaves the identity behind,
    // so the offset is gone for the rest of the bracket.
    r.FillRoundedRectangleRotated(0xFF00FF00u, {0, 0, 4, 4}, 0.0f, 0.0f);
    EXPECT_EQ(r.Transform(), Matrix3x2::Identity());
    r.EndDraw();
    // Drawn at (0, 0) of the surface, then clipped away by the update rectangle.
    EXPECT_EQ(At(r.pixels, 1, 1), 0u);
    EXPECT_EQ(At(r.pixels, 11, 11), 0u);
}

TEST(RendererSurface, DeviceLossIsRetriedOnceThroughTheSeam) {
    DXImageSource r(4, 4, false, false);
    EXPECT_EQ(r.DeviceCreations(), 1);
    // One loss: the begin creates a second device and goes on, which brings the count from 1 to 2.
    r.SimulateDeviceLossForTesting(1);
    r.BeginDrawWhole();
    r.EndDraw();
    EXPECT_EQ(r.DeviceCreations(), 2);
    // A second loss in a row is not looped over.
    r.SimulateDeviceLossForTesting(2);
    try {
        r.BeginDrawWhole();
        FAIL() << "expected a failure";
    } catch (const platform::PlatformException& e) {
        EXPECT_EQ(e.HResult(), kDeviceRemoved);
    }
    // A begin that failed must not leave the bracket open.
    EXPECT_FALSE(r.IsDrawing());
}

TEST(RendererSurface, FailedDrawFailsAndKeepsThePixels) {
    DXImageSource r(3, 3, false, false);
    r.BeginDrawWhole();
    r.Clear(kRed);
    r.EndDraw();
    r.BeginDrawWhole();
    r.Clear({255, 0, 0, 255});
    // The blue was accepted, but the end of the bracket fails, so the red of the previous
    // read-back has to remain.
    r.FailNextDrawForTesting();
    EXPECT_THROW(r.EndDraw(), platform::PlatformException);
    EXPECT_FALSE(r.IsDrawing());
    EXPECT_EQ(At(r.pixels, 1, 1), 0xFFFF0000u);
    // The renderer can draw again afterwards.
    r.BeginDrawWhole();
    r.EndDraw();
    // A bracket starts from a transparent surface: with nothing drawn, the earlier red does not
    // return.
    EXPECT_EQ(At(r.pixels, 1, 1), 0u);
}

TEST(RendererSurface, ZeroSizeRendererFailsToBeginAndDrawsNothing) {
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{0, 0}}) {
        DXImageSource r(w, h, false, false);
        EXPECT_EQ(r.pixels.pixels, nullptr);
        EXPECT_THROW(r.BeginDrawWhole(), platform::PlatformException);
        // Outside a bracket every operation is a no-op.
        r.FillRectangle(kRed, {0, 0, 5, 5});
        r.GaussianBlur(3);
        r.EndDraw();
        EXPECT_EQ(r.pixels.pixels, nullptr);
    }
}

TEST(RendererSurface, UpdateRectangleOutsideTheSurfaceFails) {
    DXImageSource r(10, 10, false, true);
    // Reaches to 15 on a surface of 10; the next one has no width. The rectangle after them ends
    // exactly at 10 and is accepted.
    EXPECT_THROW(r.BeginDraw({5, 5, 10, 10}), platform::PlatformException);
    EXPECT_THROW(r.BeginDraw({0, 0, 0, 4}), platform::PlatformException);
    r.BeginDraw({2, 2, 8, 8});
    // Refused because a bracket is open already. That bracket stays usable and is closed below.
    EXPECT_THROW(r.BeginDraw({2, 2, 8, 8}), platform::PlatformException);
    r.EndDraw();
}

TEST(RendererSurface, SetPixelsCopiesAndTheReadBackKeepsTheRendererSize) {
    DXImageSource r(4, 4, false, false);
    PixelBuffer empty;
    r.SetPixels(&empty);
    EXPECT_EQ(r.pixels.width, 0);
    EXPECT_EQ(r.pixels.pixels, nullptr);

    PixelBuffer big = Solid(9, 9, 0xFF0000FFu);
    r.SetPixels(&big);
    ASSERT_EQ(r.pixels.width, 9);
    // A different address: the renderer holds a copy, not the caller's block.
    EXPECT_NE(r.pixels.pixels, big.pixels);
    EXPECT_EQ(At(r.pixels, 8, 8), 0xFF0000FFu);
    // A read-back into a buffer of another size cannot overflow it.
    r.BeginDrawWhole();
    r.Clear(kRed);
    r.EndDraw();
    // The read-back replaces the 9 x 9 buffer with one of the renderer's own size.
    ASSERT_EQ(r.pixels.width, 4);
    ASSERT_EQ(r.pixels.height, 4);
    EXPECT_EQ(At(r.pixels, 3, 3), 0xFFFF0000u);
    // Its own buffer stays as it is.
    r.SetPixels(&r.pixels);
    ASSERT_NE(r.pixels.pixels, nullptr);
    EXPECT_EQ(At(r.pixels, 3, 3), 0xFFFF0000u);
    // Taken over by a caller: the next read-back gets a new block.
    PixelBuffer taken = std::move(r.pixels);
    r.BeginDrawWhole();
    r.EndDraw();
    ASSERT_NE(r.pixels.pixels, nullptr);
    EXPECT_EQ(At(r.pixels, 0, 0), 0u);
    EXPECT_EQ(At(taken, 0, 0), 0xFFFF0000u);
}

TEST(RendererFills, RectanglesLandWhereTheTransformSays) {
    struct Case {
        Rect rect;
        int inX, inY, outX, outY;
    };
    // The rectangle at (2, 3) of size 4 x 5 covers columns 2 to 5 and rows 3 to 7, so (5, 7) is
    // its last pixel, and (6, 3) and (2, 8) lie just outside.
    const Case cases[] = {
        {{2, 3, 4, 5}, 2, 3, 6, 3},
        {{2, 3, 4, 5}, 5, 7, 2, 8},
        {{0, 0, 20, 1}, 19, 0, 0, 1},
    };
    for (const Case& c : cases) {
        DXImageSource r(20, 20, false, false);
        r.BeginDrawWhole();
        r.FillRectangle(kRed, c.rect);
        r.EndDraw();
        EXPECT_EQ(At(r.pixels, c.inX, c.inY), 0xFFFF0000u);
        EXPECT_EQ(At(r.pixels, c.outX, c.outY), 0u);
    }
}

TEST(RendererFills, RoundedCornersStayClear) {
    DXImageSource r(20, 20, false, false);
    r.BeginDrawWhole();
    // The corner arc has its centre at (8, 8). The middle of pixel (0, 0) is about 10.6 away,
    // beyond the radius of 8, while (10, 0) lies on the straight part of the edge.
    r.FillRoundedRectangle(kRed, {0, 0, 20, 20}, 8.0f);
    r.EndDraw();
    EXPECT_EQ(At(r.pixels, 0, 0), 0u);
    EXPECT_EQ(At(r.pixels, 19, 19), 0u);
    EXPECT_EQ(At(r.pixels, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(At(r.pixels, 10, 0), 0xFFFF0000u);
}

TEST(RendererFills, OutsideFillsAFrameOverTheImage) {
    DXImageSource r(20, 20, false, false);
    r.BeginDrawWhole();
    r.Clear({255, 0, 0, 200});
    // The blue of 200 is reduced to 200 * (1 - 128 / 255), about 100. The hole covers columns 5 to
    // 14, so (15, 10) is the first column of the frame on its right.
    r.FillOutsideRectangle({128, 0, 0, 0}, {0, 0, 20, 20}, {5, 5, 10, 10});
    EXPECT_EQ(r.Transform(), Matrix3x2::Identity());
    r.EndDraw();
    // Half-transparent black over blue darkens it; the hole keeps the blue.
    EXPECT_EQ(At(r.pixels, 10, 10), 0xFF0000C8u);
    EXPECT_EQ(Alpha(At(r.pixels, 2, 2)), 255);
    EXPECT_NEAR(Blue(At(r.pixels, 2, 2)), 100, 1);
    EXPECT_NEAR(Blue(At(r.pixels, 15, 10)), 100, 1);

    // Inner equal to outer: nothing.
    r.BeginDrawWhole();
    r.FillOutsideRoundedRectangle(kRed, {2, 2, 10, 10}, {2, 2, 10, 10}, 0.0f);
    r.EndDraw();
    EXPECT_EQ(Ink(r.pixels).count, 0);

    // A rounded hole leaves the hole's corners filled.
    r.BeginDrawWhole();
    // The hole's corner arc is centred on (8, 8). The middle of pixel (2, 2) is about 7.8 away,
    // more than the radius of 6, so it belongs to the filled frame.
    r.FillOutsideRoundedRectangle(kRed, {0, 0, 20, 20}, {2, 2, 16, 16}, 6.0f);
    r.EndDraw();
    EXPECT_EQ(At(r.pixels, 2, 2), 0xFFFF0000u);
    EXPECT_EQ(At(r.pixels, 10, 10), 0u);
}

TEST(RendererFills, RotatedRoundedRectangleTurnsAboutItsCentre) {
    DXImageSource r(40, 40, false, false);
    r.BeginDrawWhole();
    // 20 x 6 at (10, 17), turned 90 degrees about (20, 20): 6 x 20 at (17, 10).
    r.FillRoundedRectangleRotated(0xFF00FF00u, {10, 17, 20, 6}, 0.0f, 90.0f);
    r.EndDraw();
    // The box edges are inclusive: 17 to 22 is 6 columns and 10 to 29 is 20 rows.
    const InkBox box = Ink(r.pixels, 128);
    EXPECT_EQ(box.left, 17);
    EXPECT_EQ(box.right, 22);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.bottom, 29);
    EXPECT_EQ(At(r.pixels, 20, 12), 0xFF00FF00u);
}
