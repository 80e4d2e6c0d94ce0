/*
 * Checks drawing calls and pixel effects by running them on small generated images and reading
 * single pixels, ink bounds or whole buffers back. The renderer tests mostly go through Render,
 * which wraps one callback in the begin and end of a draw and hands back the pixels. Tests that
 * need BeginDraw's offset, or two draws on one surface, hold a DXImageSource themselves. The
 * effect tests also call the effects functions directly on word arrays, comparing a fast result
 * with an exact kernel, or the portable path with the wide one under a stored vector level.
 * Expected colours are packed words with alpha in the top byte, and colour channels are
 * premultiplied wherever alpha is below 255.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <vector>

#include "ImageFixtures.h"
#include "RendererFixtures.h"
#include "TempHome.h"
#include "bridge/Codecs.h"
#include "bridge/DXImageSource.h"
#include "bridge/ImageEffects.h"
#include "imagecore/CpuFeatures.h"

using namespace Velmora_;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Alpha sits in the top byte, then red, green and blue. All four are opaque, so their straight and
// premultiplied forms are the same word and they can be compared with output directly.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// Runs one draw on a fresh w x h surface. The source may be null, which the tests use both for
// calls that take their own image and for checking that nothing is drawn. The callback runs
// between begin and end, so any check on the transform belongs inside it.
PixelBuffer Render(int w, int h, PixelBuffer* source, const std::function<void(DXImageSource&)>& draw) {
    DXImageSource r(w, h, false, false);
    r.SetSource(source);
    r.BeginDrawWhole();
    draw(r);
    r.EndDraw();
    // The move has to be spelled out: r.pixels is a member of a local, which a plain return would
    // copy.
    return std::move(r.pixels);
}

// Quadrants: red, green / blue, white.
PixelBuffer Quadrants(int w, int h) {
    // The halves use integer division, so with 20 x 10 the red quadrant is x 0..9, y 0..4 and
    // white starts at (10, 5). Capturing w and h by value keeps the lambda independent of this
    // frame.
    return Generated(w, h, [=](int x, int y) {
        if (y < h / 2) return x < w / 2 ? kRed : kGreen;
        return x < w / 2 ? kBlue : kWhite;
    });
}

}  // namespace

TEST(RendererImages, BitmapDrawsInTheCurrentTransformAndOwnTransformsStaySet) {
    PixelBuffer photo = Quadrants(20, 10);
    // BeginDraw's offset applies to a plain bitmap draw.
    DXImageSource r(40, 40, false, true);
    r.SetSource(&photo);
    r.BeginDraw({10, 5, 30, 30});
    r.DrawBitmap();
    // Read before EndDraw, which puts the transform back to identity, as the end of the second
    // draw below confirms.
    EXPECT_EQ(r.Transform(), Matrix3x2::Translation(10, 5));
    r.EndDraw();
    EXPECT_EQ(At(r.pixels, 10, 5), kRed);
    // The 20 x 10 photo starting at (10, 5) has its last pixel at (10 + 19, 5 + 9) = (29, 14).
    // With the transform (12, 7) used further down, that corner becomes (31, 16). If the offset
    // were added instead of replaced, the photo would start at (22, 12).
    EXPECT_EQ(At(r.pixels, 29, 14), kWhite);
    EXPECT_EQ(At(r.pixels, 9, 5), 0u);

    // Its own transform replaces the offset and stays set after the call.
    r.BeginDraw({10, 5, 30, 30});
    r.DrawWithTransform(1, 0, 0, 1, 12, 7);
    EXPECT_EQ(r.Transform(), (Matrix3x2{1, 0, 0, 1, 12, 7}));
    r.EndDraw();
    EXPECT_EQ(At(r.pixels, 12, 7), kRed);
    EXPECT_EQ(At(r.pixels, 31, 16), kWhite);
    EXPECT_EQ(r.Transform(), Matrix3x2::Identity());

    // No source: nothing.
    PixelBuffer none = Render(8, 8, nullptr, [](DXImageSource& d) {
        d.DrawBitmap();
        d.DrawWithTransform(1, 0, 0, 1, 0, 0);
        d.DrawRotated(30);
    });
    EXPECT_EQ(Ink(none).count, 0);
}

TEST(RendererImages, RotatedZoomsToCoverTheFrame) {
    // The angle is in radians here, while DrawRotated takes degrees. A 200 x 100 image turned by a
    // quarter is 100 wide and must still span 200, hence 2. A square turned by an eighth needs cos
    // 45 + sin 45 = 1.414, and the sign of the angle makes no difference.
    EXPECT_FLOAT_EQ(RotationFillScale(200, 100, 0.0f), 1.0f);
    EXPECT_NEAR(RotationFillScale(200, 100, float(std::numbers::pi / 2)), 2.0f, 1e-5);
    EXPECT_NEAR(RotationFillScale(100, 100, float(std::numbers::pi / 4)), std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(RotationFillScale(100, 100, float(-std::numbers::pi / 4)), std::sqrt(2.0f), 1e-5);

    PixelBuffer photo = Quadrants(20, 10);
    PixelBuffer same = Render(20, 10, &photo, [](DXImageSource& d) { d.DrawRotated(0); });
    for (int i = 0; i < 200; ++i) ASSERT_EQ(same.pixels[i], photo.pixels[i]) << i;

    // Left half red, right half blue, turned 90 degrees clockwise and zoomed 2x.
    PixelBuffer halves = Generated(200, 100, [](int x, int) { return x < 100 ? kRed : kBlue; });
    PixelBuffer turned = Render(200, 100, &halves, [](DXImageSource& d) {
        d.DrawRotated(90);
        EXPECT_NE(d.Transform(), Matrix3x2::Identity());
    });
    EXPECT_EQ(At(turned, 100, 20), kRed);
    EXPECT_EQ(At(turned, 100, 80), kBlue);
    EXPECT_EQ(At(turned, 0, 0), kRed);
    EXPECT_EQ(At(turned, 199, 99), kBlue);
    // One pixel that is not opaque would mean the zoom was too small and the turned image left
    // part of the frame uncovered.
    for (int i = 0; i < 200 * 100; ++i) ASSERT_EQ(Alpha(uint32_t(turned.pixels[i])), 255) << i;
}

TEST(RendererImages, FittedCellsCoverTheirBoxCentred) {
    // 2:1 photo: left quarter red, middle green, right quarter blue.
    PixelBuffer photo = Generated(80, 40, [](int x, int) { return x < 20 ? kRed : x < 60 ? kGreen : kBlue; });
    DXImageSource r(40, 40, false, false);
    r.BeginDrawWhole();
    r.DrawImageFitted(&photo, 0, 0);
    // The image passed in becomes the current source, so it must outlive whatever the renderer
    // draws from it next.
    EXPECT_EQ(r.Source(), &photo);
    EXPECT_EQ(r.Transform(), Matrix3x2::Identity());
    r.EndDraw();
    for (int i = 0; i < 40 * 40; ++i) ASSERT_EQ(uint32_t(r.pixels.pixels[i]), kGreen) << i;

    // Inset 5: the box 5..35, outside it clear; rounded corners clear.
    PixelBuffer inset = Render(40, 40, nullptr, [&](DXImageSource& d) { d.DrawImageFitted(&photo, 5, 6); });
    EXPECT_EQ(At(inset, 2, 20), 0u);
    EXPECT_EQ(At(inset, 36, 20), 0u);
    EXPECT_EQ(At(inset, 20, 20), kGreen);
    EXPECT_EQ(At(inset, 8, 20), kGreen);
    EXPECT_EQ(At(inset, 5, 5), 0u);
    EXPECT_EQ(At(inset, 20, 5), kGreen);
    const InkBox box = Ink(inset, 128);
    EXPECT_EQ(box.left, 5);
    // The bounds from Ink are inclusive: a box with edges 5 and 35 has its last inked column at
    // 34.
    EXPECT_EQ(box.right, 34);
}

TEST(RendererImages, PannedRoundedShowsOneToOne) {
    PixelBuffer photo = Quadrants(40, 40);
    struct Case {
        float panX, panY;
        uint32_t topLeft, bottomRight;  // of the 20 x 20 box
    };
    // Pan (0, 0) shows the centre; a positive panX moves to the left part.
    const Case cases[] = {{0, 0, kRed, kWhite}, {10, 0, kRed, kBlue}, {0, 10, kRed, kGreen}, {-10, -10, kWhite, kWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panX);
        PixelBuffer b = Render(30, 30, &photo, [&](DXImageSource& d) {
            d.DrawImagePannedRounded({5, 5, 20, 20}, 0, c.panX, c.panY);
            // Checked inside the callback, because after EndDraw the transform is identity anyway
            // and a call that left its own set would go unnoticed.
            EXPECT_EQ(d.Transform(), Matrix3x2::Identity());
        });
        EXPECT_EQ(At(b, 5, 5), c.topLeft);
        EXPECT_EQ(At(b, 24, 24), c.bottomRight);
        EXPECT_EQ(At(b, 4, 4), 0u);
        EXPECT_EQ(At(b, 25, 25), 0u);
    }
    PixelBuffer rounded = Render(30, 30, &photo, [&](DXImageSource& d) {
        d.DrawImagePannedRounded({5, 5, 20, 20}, 8, 0, 0);
    });
    EXPECT_EQ(At(rounded, 5, 5), 0u);
    EXPECT_EQ(At(rounded, 24, 24), 0u);
    // Surface pixel (15, 15) is photo pixel (15 - 5 + 10) = 20 on both axes, the first one of the
    // white quadrant.
    EXPECT_EQ(At(rounded, 15, 15), kWhite);
}

TEST(RendererImages, LayeredCellsRotateAboutTheirCentreAndClipByEdges) {
    PixelBuffer photo = Quadrants(40, 40);
    struct Case {
        float angle;
        uint32_t topLeft, topRight;
    };
    // Positive angles turn clockwise: at 90 the bottom left blue arrives at the top left and the
    // red moves to the top right. The samples lie two pixels inside the 10..29 box, and Close
    // allows for resampling, which an exact comparison would not.
    for (const Case c : {Case{0, kRed, kGreen}, Case{90, kBlue, kRed}, Case{180, kWhite, kBlue}}) {
        SCOPED_TRACE(c.angle);
        // The whole photo scaled into 20 x 20 at (10, 10).
        PixelBuffer b = Render(40, 40, &photo, [&](DXImageSource& d) {
            d.DrawImageWithLayer({10, 10, 20, 20}, {0, 0, 40, 40}, 0, c.angle);
            EXPECT_EQ(d.Transform(), Matrix3x2::Identity());
        });
        EXPECT_TRUE(Close(At(b, 12, 12), c.topLeft)) << std::hex << At(b, 12, 12);
        EXPECT_TRUE(Close(At(b, 27, 12), c.topRight)) << std::hex << At(b, 27, 12);
        EXPECT_EQ(At(b, 8, 8), 0u);
        EXPECT_EQ(At(b, 31, 31), 0u);
    }

    // The clip rectangle holds edges: {5, 5, 15, 15} ends at 15, not 20.
    PixelBuffer clipped = Render(40, 40, &photo, [&](DXImageSource& d) {
        d.DrawImageInRoundedClip({0, 0, 40, 40}, {0, 0, 40, 40}, {5, 5, 15, 15}, 0, 0);
        EXPECT_EQ(d.Transform(), Matrix3x2::Identity());
    });
    const InkBox box = Ink(clipped, 128);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 5);
    EXPECT_EQ(box.right, 14);
    EXPECT_EQ(box.bottom, 14);
    EXPECT_EQ(At(clipped, 10, 10), kRed);

    // The clip is pushed under the transform of the call (here BeginDraw's
    // offset); the image then gets its own transform, without the offset.
    PixelBuffer ramp = Generated(40, 40, [](int x, int y) { return 0xFF000000u | uint32_t(x * 6) << 16 | uint32_t(y * 6); });
    DXImageSource surface(40, 40, false, true);
    surface.SetSource(&ramp);
    surface.BeginDraw({10, 10, 30, 30});
    surface.DrawImageInRoundedClip({0, 0, 40, 40}, {0, 0, 40, 40}, {0, 0, 10, 10}, 0, 0);
    surface.EndDraw();
    const InkBox shown = Ink(surface.pixels, 128);
    EXPECT_EQ(shown.left, 10);
    EXPECT_EQ(shown.right, 19);
    EXPECT_EQ(shown.top, 10);
    EXPECT_EQ(shown.bottom, 19);
    // The clip {0, 0, 10, 10} moves with the offset to 10..19, but the image does not. So (12, 15)
    // shows ramp pixel (12, 15), where an image that moved as well would show (2, 5).
    EXPECT_EQ(At(surface.pixels, 12, 15), At(ramp, 12, 15));

    // Only the source rectangle's size is read: it always starts at (0, 0).
    PixelBuffer part = Render(40, 40, &photo, [&](DXImageSource& d) {
        d.DrawImageInRoundedClip({0, 0, 40, 40}, {30, 30, 20, 20}, {0, 0, 40, 40}, 0, 0);
    });
    // The 20 x 20 piece taken from the origin is the red quadrant alone, stretched over the whole
    // surface. Had the position (30, 30) been used, red could not appear here.
    EXPECT_EQ(At(part, 35, 35), kRed);
}

TEST(RendererImages, PictureInShapeSitsInTheFittedTemplate) {
    PixelBuffer photo = Solid(40, 40, kGreen);
    // A square from 25 to 75 on both axes, in the coordinates of a 100 x 100 template.
    const std::wstring square = L"M25,25H75V75H25Z";
    struct Case {
        int areaW, areaH;
        int inX, outX;
    };
    // Same aspect: the shape at its own place; wider area: pushed right by W - fw.
    for (const Case c : {Case{100, 100, 50, 10}, Case{200, 100, 150, 50}}) {
        SCOPED_TRACE(c.areaW);
        // Starting from -1, which no fitted size can be, shows that the call really writes both
        // values. Null pointers are accepted too, as the calls further down pass them.
        int32_t fw = -1, fh = -1;
        PixelBuffer b = Render(c.areaW, c.areaH, &photo, [&](DXImageSource& d) {
            d.DrawPictureInShape(square, 100, 100, {0, 0, float(c.areaW), float(c.areaH)}, {0, 0, 40, 40}, &fw, &fh);
            EXPECT_EQ(d.Transform(), Matrix3x2::Identity());
        });
        EXPECT_EQ(fw, 100);
        EXPECT_EQ(fh, 100);
        EXPECT_EQ(At(b, c.inX, 50), kGreen);
        EXPECT_EQ(At(b, c.outX, 50), 0u);
        const InkBox box = Ink(b, 128);
        EXPECT_EQ(box.right - box.left, 49);
        EXPECT_EQ(box.top, 25);
    }

    // No source, no figure or a flat figure: nothing drawn.
    struct Nothing {
        const wchar_t* data;
        PixelBuffer* source;
    };
    for (const Nothing c : {Nothing{L"M25,25H75V75H25Z", nullptr}, Nothing{L"", &photo}, Nothing{L"M0,0L10,0", &photo}}) {
        PixelBuffer b = Render(100, 100, c.source, [&](DXImageSource& d) {
            d.DrawPictureInShape(c.data, 100, 100, {0, 0, 100, 100}, {0, 0, 40, 40}, nullptr, nullptr);
        });
        EXPECT_EQ(Ink(b).count, 0);
    }

    // Layers go over the template's frame, premultiplied in place.
    PixelBuffer layer1 = Solid(10, 10, 0x80FFFFFFu);
    PixelBuffer layer2 = Generated(10, 10, [](int x, int) { return x < 5 ? 0u : kBlue; });
    PixelBuffer layered = Render(200, 100, &photo, [&](DXImageSource& d) {
        d.DrawPictureInShapeWithLayers(square, 100, 100, {0, 0, 200, 100}, {0, 0, 40, 40}, &layer1, &layer2);
    });
    EXPECT_EQ(uint32_t(layer1.pixels[0]), 0x80808080u);
    EXPECT_TRUE(Close(At(layered, 110, 10), 0x80808080u, 1)) << std::hex << At(layered, 110, 10);
    // The frame covers x 100..199 and the square 125..174. At (110, 10) only the first layer
    // shows. At (130, 50) it lies over green: red and blue get 0x80, and green gets 0x80 plus the
    // remaining 0x7F, which is 0xFF. The second layer is clear up to x = 150, then opaque blue.
    EXPECT_TRUE(Close(At(layered, 130, 50), 0xFF80FF80u, 1)) << std::hex << At(layered, 130, 50);
    EXPECT_EQ(At(layered, 190, 50), kBlue);
    EXPECT_EQ(At(layered, 50, 50), 0u);
}

TEST(RendererImages, ImageInRectIsPremultipliedAndStretched) {
    PixelBuffer image = Generated(2, 1, [](int x, int) { return x == 0 ? 0x80FF0000u : kBlue; });
    PixelBuffer b = Render(30, 30, nullptr, [&](DXImageSource& d) {
        d.DrawWithTransform(1, 0, 0, 1, 0, 0);
        // The four numbers are edges, not a size: the rectangle runs from (10, 10) to (30, 20), so
        // column 29 is painted and row 20 is not. The two source pixels are stretched across its
        // 20 columns.
        d.DrawImageInRect(&image, 10, 10, 30, 20);
        // Keeps the transform.
        EXPECT_EQ(d.Transform(), Matrix3x2::Identity());
    });
    // The image itself is premultiplied in place: red 0xFF at alpha 0x80 becomes 0x80.
    EXPECT_EQ(uint32_t(image.pixels[0]), 0x80800000u);
    EXPECT_EQ(At(b, 10, 15), 0x80800000u);
    EXPECT_EQ(At(b, 29, 15), kBlue);
    EXPECT_EQ(At(b, 15, 9), 0u);
    EXPECT_EQ(At(b, 15, 20), 0u);
}

TEST(RendererImages, BlendPictureScreensTheSourceOverTheDestination) {
    PixelBuffer dest = Solid(10, 10, 0xFF808080u), src = Solid(10, 10, 0xFF404000u);
    PixelBuffer b = Render(10, 10, nullptr, [&](DXImageSource& d) { d.BlendPicture(&dest, &src); });
    // 128 + 64 - 128 * 64 / 255 = 160; with 0 the destination stays.
    EXPECT_TRUE(Close(At(b, 5, 5), 0xFFA0A080u, 1)) << std::hex << At(b, 5, 5);
    // An empty source cancels the whole call; the destination picture is not drawn either.
    PixelBuffer empty;
    PixelBuffer none = Render(10, 10, nullptr, [&](DXImageSource& d) { d.BlendPicture(&dest, &empty); });
    EXPECT_EQ(Ink(none).count, 0);
}

TEST(RendererImages, TiledAssetsRepeatUnderTheirTransform) {
    TempHome home;
    // 4 x 2 tile: left half red, right half blue.
    WritePng(home.PackageDir() / "Assets" / "tiles" / "t.png",
             Generated(4, 2, [](int x, int) { return x < 2 ? kRed : kBlue; }));
    struct Case {
        const wchar_t* path;
        float x, scaleX, scale;
        std::vector<std::pair<int, uint32_t>> row;  // x, colour on row 1
    };
    // The pattern is red, red, blue, blue and repeats. With x = 1 it shifts right, so column 0
    // shows the tile's last blue column. Doubling either scaleX or scale makes the tile 8 wide,
    // and those rows sample away from the seams at 4 and 8, where neighbouring colours may mix.
    // The two path spellings check that both separators work.
    const Case cases[] = {
        {L"Assets\\tiles\\t.png", 0, 1, 1, {{0, kRed}, {1, kRed}, {2, kBlue}, {4, kRed}, {15, kBlue}}},
        {L"Assets/tiles/t.png", 1, 1, 1, {{0, kBlue}, {1, kRed}, {3, kBlue}, {5, kRed}}},
        {L"Assets\\tiles\\t.png", 0, 2, 1, {{1, kRed}, {2, kRed}, {5, kBlue}, {6, kBlue}, {9, kRed}}},
        {L"Assets\\tiles\\t.png", 0, 1, 2, {{1, kRed}, {2, kRed}, {5, kBlue}, {6, kBlue}, {9, kRed}}},
    };
    for (const Case& c : cases) {
        for (bool second : {false, true}) {
            SCOPED_TRACE(c.x + 10 * c.scaleX + 100 * c.scale + 1000 * second);
            PixelBuffer b = Render(16, 8, nullptr, [&](DXImageSource& d) {
                // DrawTiled2 takes one extra number before the scale. Both variants are held to
                // the same rows, so the 99 passed there must not affect the picture.
                if (second) d.DrawTiled2(c.path, c.x, 0, c.scaleX, 1, 0, 99.0f, c.scale);
                else d.DrawTiled(c.path, c.x, 0, c.scaleX, 1, 0, c.scale);
                EXPECT_EQ(d.Transform(), Matrix3x2::Identity());
            });
            for (auto [x, colour] : c.row) EXPECT_TRUE(Close(At(b, x, 1), colour, 1)) << x;
            // The tile is only 4 x 2, so a full count of 128 pixels proves that it repeats in both
            // directions.
            EXPECT_EQ(Ink(b, 250).count, 16 * 8);
        }
    }
    // Turned 90 degrees about the origin, shifted down by the tile height.
    PixelBuffer turned = Render(8, 8, nullptr, [&](DXImageSource& d) {
        d.DrawTiled(L"Assets\\tiles\\t.png", 0, 0, 1, 1, 90, 1);
    });
    // The quarter turn makes the tile's x axis run down the surface, so red and blue alternate by
    // rows instead of columns.
    EXPECT_TRUE(Close(At(turned, 0, 0), kRed, 1));
    EXPECT_TRUE(Close(At(turned, 0, 2), kBlue, 1));
    // Missing, unreadable or escaping names draw nothing and still reset the transform.
    fs::create_directories(home.Root() / "outside");
    WritePng(home.Root() / "outside" / "o.png", Solid(2, 2, kRed));
    // The string is kept in a named variable because the loop uses its c_str(), which would dangle
    // if taken from a temporary.
    const std::wstring absolute = (home.Root() / "outside" / "o.png").wstring();
    for (const wchar_t* path : {L"Assets\\tiles\\none.png", L"Assets\\..\\..\\outside\\o.png", L"", absolute.c_str()}) {
        PixelBuffer b = Render(8, 8, nullptr, [&](DXImageSource& d) {
            d.DrawWithTransform(1, 0, 0, 1, 0, 0);
            d.DrawTiled(path, 0, 0, 1, 1, 0, 1);
            EXPECT_EQ(d.Transform(), Matrix3x2::Identity());
        });
        EXPECT_EQ(Ink(b).count, 0);
    }
}

TEST(RendererEffects, BlursKeepAFlatImageFlatToItsEdgesInsideTheInput) {
    PixelBuffer flat = Solid(24, 16, 0xFF6699CCu);
    // A flat image must come out flat whatever the deviation or direction, which is why even an
    // angle that is not a number has an exact expected result. Any clear pixels mixed in from
    // beyond the edges would darken the border and fail the loop.
    const std::function<void(DXImageSource&)> ops[] = {
        [](DXImageSource& d) { d.GaussianBlur(2); },
        [](DXImageSource& d) { d.GaussianBlur(10); },
        [](DXImageSource& d) { d.GaussianBlur(40); },
        [](DXImageSource& d) { d.DirectionalBlur(6, 30); },
        [](DXImageSource& d) { d.DirectionalBlur(15, 0); },
        // Beyond the effects' limit of 250 (or infinite): taken as the limit.
        [](DXImageSource& d) { d.GaussianBlur(1e30f); },
        [](DXImageSource& d) { d.GaussianBlur(INFINITY); },
        [](DXImageSource& d) { d.DirectionalBlur(1e9f, std::nanf("")); },
    };
    for (const auto& op : ops) {
        // A renderer larger than the image: the output stays inside the input.
        PixelBuffer b = Render(30, 20, &flat, op);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                const uint32_t want = x < 24 && y < 16 ? 0xFF6699CCu : 0u;
                ASSERT_EQ(At(b, x, y), want) << x << "," << y;
            }
    }
    // Without a source the effects draw nothing.
    PixelBuffer none = Render(8, 8, nullptr, [](DXImageSource& d) {
        d.GaussianBlur(3);
        d.DirectionalBlur(3, 0);
        d.ConvolveMatrix();
        d.HueRotation(90);
        d.Saturation(0);
    });
    EXPECT_EQ(Ink(none).count, 0);
}

TEST(RendererEffects, GaussianBlurStaysWithinALevelOfTheExactKernel) {
    const int w = 97, h = 61;
    const std::vector<std::pair<const char*, std::function<uint32_t(int, int)>>> images = {
        {"edge", [](int x, int) { return x < 40 ? 0xFFFFFFFFu : 0xFF000000u; }},
        {"checks", [](int x, int y) { return ((x / 5 + y / 5) & 1) ? 0xFFFFFFFFu : 0xFF000000u; }},
        {"dot", [](int x, int y) { return x == 48 && y == 30 ? 0xFFFFFFFFu : 0u; }},
        {"noise", [](int x, int y) {
             uint32_t s = uint32_t(x * 7919 + y * 104729);
             s ^= s << 13, s ^= s >> 17, s ^= s << 5;
             return 0xFF000000u | (s & 0xFFFFFF);
         }},
    };
    for (const auto& [name, f] : images) {
        PixelBuffer src = Generated(w, h, f);
        std::vector<uint32_t> fast(size_t(w) * h), exact(size_t(w) * h);
        // The larger deviations exceed the image's 61 rows, so the kernel reaches far past both
        // ends, and 400 lies beyond the limit of 250, where the two functions still have to agree.
        for (float sd : {0.7f, 2.5f, 3.0f, 4.5f, 10.0f, 25.0f, 80.0f, 400.0f}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(sd));
            effects::GaussianBlur(reinterpret_cast<const uint32_t*>(src.pixels), w, h, fast.data(), sd);
            effects::GaussianBlurExact(reinterpret_cast<const uint32_t*>(src.pixels), w, h, exact.data(), sd);
            int worst = 0;
            for (size_t i = 0; i < fast.size(); ++i)
                for (int s = 0; s < 32; s += 8)
                    worst = std::max(worst, std::abs(int(fast[i] >> s & 0xFF) - int(exact[i] >> s & 0xFF)));
            EXPECT_LE(worst, 1);
        }
    }
    // Premultiplied output: colour never above alpha.
    PixelBuffer dot = Generated(9, 9, [](int x, int y) { return x == 4 && y == 4 ? 0xFFFFFFFFu : 0u; });
    PixelBuffer b = Render(9, 9, &dot, [](DXImageSource& d) { d.GaussianBlur(4); });
    for (int i = 0; i < 81; ++i) {
        const uint32_t p = uint32_t(b.pixels[i]);
        ASSERT_LE(Red(p), Alpha(p));
        ASSERT_LE(Blue(p), Alpha(p));
    }
    // Deviation 0 or not a number copies.
    PixelBuffer copy = Render(9, 9, &dot, [](DXImageSource& d) { d.GaussianBlur(0); });
    EXPECT_EQ(At(copy, 4, 4), 0xFFFFFFFFu);
    PixelBuffer nan = Render(9, 9, &dot, [](DXImageSource& d) { d.GaussianBlur(std::nanf("")); });
    EXPECT_EQ(At(nan, 4, 4), 0xFFFFFFFFu);
}

TEST(RendererEffects, DirectionalBlurFollowsItsAngle) {
    // A vertical white line on black.
    PixelBuffer line = Generated(21, 21, [](int x, int) { return x == 10 ? 0xFFFFFFFFu : 0xFF000000u; });
    // At 90 degrees the samples stay in their own column, so the line and its black neighbours
    // must come through unchanged, exactly.
    PixelBuffer along = Render(21, 21, &line, [](DXImageSource& d) { d.DirectionalBlur(3, 90); });
    for (int y = 0; y < 21; ++y) {
        ASSERT_EQ(At(along, 10, y), 0xFFFFFFFFu) << y;
        ASSERT_EQ(At(along, 9, y), 0xFF000000u) << y;
    }
    PixelBuffer across = Render(21, 21, &line, [](DXImageSource& d) { d.DirectionalBlur(3, 0); });
    // The kernel peak for deviation 3 is about 0.133, so the centre drops from 255 to roughly 34.
    // Two pixels away the weight is about 0.80 of that, near 27, hence the bound of 20.
    EXPECT_LT(Red(At(across, 10, 10)), 200);
    EXPECT_GT(Red(At(across, 12, 10)), 20);
    EXPECT_EQ(At(across, 12, 3), At(across, 12, 17));
    EXPECT_EQ(At(across, 8, 10), At(across, 12, 10));

    // Along the x axis it is the sampled Gaussian of each row, mirrored at
    // the ends, in the middle and at the edges alike.
    const int w = 40, h = 3;
    const float sd = 2.5f;
    PixelBuffer noise = Generated(w, h, [](int x, int y) {
        uint32_t s = uint32_t(x * 2654435761u + y * 40503u);
        s ^= s >> 13, s *= 0x5bd1e995u, s ^= s >> 15;
        return 0xFF000000u | (s & 0xFFFFFF);
    });
    std::vector<uint32_t> got(size_t(w) * h);
    effects::DirectionalBlur(reinterpret_cast<const uint32_t*>(noise.pixels), w, h, got.data(), sd, 0);
    // Four times the deviation of 2.5; the weights beyond it are too small to matter at a
    // tolerance of one level.
    const int radius = 10;
    std::vector<double> k(2 * radius + 1);
    double total = 0;
    // Fills the weights and sums them in one pass; dividing by the total later makes them add up
    // to 1, so brightness is kept.
    for (int i = -radius; i <= radius; ++i) total += k[i + radius] = std::exp(-0.5 * i * i / (sd * sd));
    // Reflects with the edge pixel repeated: -1 gives 0, and 40 gives 79 - 40 = 39. It folds only
    // once, which is enough because x + i stays within -10..49 for a width of 40.
    auto mirror = [&](int i) { return i < 0 ? -i - 1 : i >= w ? 2 * w - 1 - i : i; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 24; c += 8) {
                double v = 0;
                for (int i = -radius; i <= radius; ++i) v += k[i + radius] / total * (At(noise, mirror(x + i), y) >> c & 0xFF);
                ASSERT_NEAR(int(got[size_t(y) * w + x] >> c & 0xFF), v, 1.0) << x << "," << y;
            }
}

// The directional blur's wide vector path draws what the portable one does,
// on translucent pixels, at every kind of slope and at the deviation limit.
TEST(RendererEffects, DirectionalBlurPathsAgree) {
    const int32_t w = 613, h = 419;
    std::vector<uint32_t> src(size_t(w) * h), portable(src.size()), wide(src.size());
    uint32_t seed = 3;
    for (uint32_t& p : src) {
        seed = seed * 1664525u + 1013904223u;
        // The OR keeps alpha at 128 or more, and scaling each channel by a / 255 keeps colour at
        // or below alpha, so the input is valid premultiplied data. A channel of 255 at alpha 128
        // gives 128.
        const uint32_t a = (seed >> 24) | 0x80;
        p = a << 24 | ((seed >> 16 & 0xFF) * a / 255) << 16 | ((seed >> 8 & 0xFF) * a / 255) << 8 | (seed & 0xFF) * a / 255;
    }
    for (float sd : {4.0f, 10.0f, 40.0f, 250.0f})
        for (float angle : {0.0f, 30.0f, 45.0f, 90.0f, 110.0f, -70.0f, 200.0f}) {
            SCOPED_TRACE(testing::Message() << "sd " << sd << " angle " << angle);
            // The level applies to later effect calls, so each store has to come right before the
            // call it is meant for. 0 selects the portable path and 2 the wide one, and their
            // words must match exactly, with no tolerance.
            morvex::VectorLevel().store(0);
            effects::DirectionalBlur(src.data(), w, h, portable.data(), sd, angle);
            morvex::VectorLevel().store(2);
            effects::DirectionalBlur(src.data(), w, h, wide.data(), sd, angle);
            EXPECT_EQ(portable, wide);
        }
}

// The Gaussian's wide path draws what the portable one does, on translucent
// pixels: strips cut by the edges, lines shorter than the deviation, in
// place or not.
TEST(RendererEffects, GaussianBlurPathsAgree) {
    // The small sizes are narrower or lower than the deviations used, down to a single pixel.
    const int32_t sizes[][2] = {{613, 419}, {37, 23}, {5, 300}, {300, 3}, {1, 1}};
    for (const auto& size : sizes) {
        const int32_t w = size[0], h = size[1];
        std::vector<uint32_t> src(size_t(w) * h), portable(src.size()), wide(src.size());
        uint32_t seed = 5;
        for (uint32_t& p : src) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t a = (seed >> 24) | 0x40;
            p = a << 24 | ((seed >> 16 & 0xFF) * a / 255) << 16 | ((seed >> 8 & 0xFF) * a / 255) << 8 |
                (seed & 0xFF) * a / 255;
        }
        for (float sd : {3.0f, 10.0f, 40.0f, 250.0f}) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << " sd " << sd);
            morvex::VectorLevel().store(0);
            effects::GaussianBlur(src.data(), w, h, portable.data(), sd);
            morvex::VectorLevel().store(2);
            effects::GaussianBlur(src.data(), w, h, wide.data(), sd);
            EXPECT_EQ(portable, wide);
            // Input and output are the same buffer here, still at level 2. The copy keeps src
            // intact for the next deviation.
            std::vector<uint32_t> inPlace = src;
            effects::GaussianBlur(inPlace.data(), w, h, inPlace.data(), sd);
            EXPECT_EQ(portable, inPlace);
        }
    }
}

// The colour matrix's wide path gives the portable words, translucent
// pixels and lengths that leave a tail included, in place or not.
TEST(RendererEffects, ColorMatrixPathsAgree) {
    // An odd length leaves a remainder for any vector of two, four or more pixels, so the tail
    // code is exercised as well.
    const int64_t n = 1003;
    std::vector<uint32_t> src(1003), portable(src.size()), wide(src.size());
    uint32_t seed = 11;
    for (uint32_t& p : src) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t a = (seed >> 24) | 0x20;
        p = a << 24 | ((seed >> 16 & 0xFF) * a / 255) << 16 | ((seed >> 8 & 0xFF) * a / 255) << 8 | (seed & 0xFF) * a / 255;
    }
    float m[3][3];
    for (float degrees : {0.0f, 60.0f, 179.0f, -120.0f}) {
        SCOPED_TRACE(testing::Message() << "hue " << degrees);
        // Built once per angle, so both paths work from the same coefficients and any difference
        // comes from applying them.
        effects::HueRotationMatrix(degrees, m);
        morvex::VectorLevel().store(0);
        effects::ColorMatrix(src.data(), n, portable.data(), m);
        morvex::VectorLevel().store(2);
        effects::ColorMatrix(src.data(), n, wide.data(), m);
        EXPECT_EQ(portable, wide);
        std::vector<uint32_t> inPlace = src;
        effects::ColorMatrix(inPlace.data(), n, inPlace.data(), m);
        EXPECT_EQ(portable, inPlace);
    }
}

TEST(RendererEffects, LongDirectionalBlursFollowTheSampledKernel) {
    const int w = 83, h = 57;
    auto edge = [](int x, int y) { return x + y < 60 ? 0xFFFFFFFFu : 0xFF000000u; };
    auto bars = [](int x, int) { return (x / 6) & 1 ? 0xFFFFFFFFu : 0xFF000000u; };
    auto smooth = [](int x, int y) {
        // Each channel stays within its byte at this size: red reaches 82 * 3 = 246, green 56 * 4
        // = 224, and blue 1764 / 10 + 56 = 232. A larger image could carry into the next channel
        // and break the smoothness.
        return 0xFF000000u | uint32_t(x * 3) << 16 | uint32_t(y * 4) << 8 | uint32_t((x - 40) * (x - 40) / 10 + y);
    };
    struct Case {
        const char* name;
        std::function<uint32_t(int, int)> image;
        std::vector<float> angles;
        int tolerance;
    };
    // The fast path mixes neighbouring lines where the reference mixes four
    // pixels per sample: equal along the axes, close on smooth images.
    const Case cases[] = {
        {"edge", edge, {0, 90, 180, -90}, 1},
        {"bars", bars, {0, 90, 180, -90}, 1},
        {"smooth", smooth, {0, 17, 45, 90, 123, -60, 200}, 2},
    };
    for (const Case& c : cases) {
        PixelBuffer src = Generated(w, h, c.image);
        std::vector<uint32_t> fast(size_t(w) * h), exact(size_t(w) * h);
        for (float angle : c.angles) {
            for (float sd : {4.0f, 12.0f}) {
                SCOPED_TRACE(std::string(c.name) + " angle " + std::to_string(angle) + " sd " + std::to_string(sd));
                const uint32_t* in = reinterpret_cast<const uint32_t*>(src.pixels);
                effects::DirectionalBlur(in, w, h, fast.data(), sd, angle);
                effects::DirectionalBlurExact(in, w, h, exact.data(), sd, angle);
                int worst = 0;
                for (size_t i = 0; i < fast.size(); ++i)
                    for (int s = 0; s < 32; s += 8)
                        worst = std::max(worst, std::abs(int(fast[i] >> s & 0xFF) - int(exact[i] >> s & 0xFF)));
                EXPECT_LE(worst, c.tolerance);
            }
        }
    }
    // An edge along the blur stays sharp away from the borders.
    PixelBuffer diagonal = Generated(w, h, edge);
    std::vector<uint32_t> along(size_t(w) * h);
    // The edge follows x + y = 60, and a 45 degree blur runs up and to the right, where x + y does
    // not change. Samples therefore stay on their own side of it.
    effects::DirectionalBlur(reinterpret_cast<const uint32_t*>(diagonal.pixels), w, h, along.data(), 12, 45);
    EXPECT_GE(along[size_t(25) * w + 34] & 0xFF, 250u);  // 34 + 25 = 59: inside
    EXPECT_LE(along[size_t(25) * w + 35] & 0xFF, 5u);    // 35 + 25 = 60: outside
    // In place gives the same result.
    std::vector<uint32_t> apart(size_t(w) * h);
    effects::DirectionalBlur(reinterpret_cast<const uint32_t*>(diagonal.pixels), w, h, apart.data(), 9, 30);
    // The separate result has to be computed first, because this call overwrites the image that
    // both start from.
    effects::DirectionalBlur(reinterpret_cast<const uint32_t*>(diagonal.pixels), w, h,
                             reinterpret_cast<uint32_t*>(diagonal.pixels), 9, 30);
    for (size_t i = 0; i < apart.size(); ++i) ASSERT_EQ(uint32_t(diagonal.pixels[i]), apart[i]) << i;
}

TEST(RendererEffects, SharpenAndColourMatrices) {
    // Sharpen: flat areas stay, a dot is raised and its ring lowered.
    PixelBuffer grey = Generated(9, 9, [](int x, int y) { return x == 4 && y == 4 ? 0xFF888888u : 0xFF808080u; });
    PixelBuffer sharp = Render(9, 9, &grey, [](DXImageSource& d) { d.ConvolveMatrix(); });
    EXPECT_EQ(At(sharp, 1, 7), 0xFF808080u);
    EXPECT_EQ(At(sharp, 4, 4), 0xFFC8C8C8u);
    EXPECT_EQ(At(sharp, 3, 4), 0xFF787878u);

    struct Case {
        const char* name;
        std::function<void(DXImageSource&)> op;
        uint32_t in, out;
        int tolerance;
    };
    // Pure red turned by 120 degrees gives negative red and blue, which clamp to 0, and green of
    // about 0.443 * 255 = 113 (0x71). Saturation 0 leaves only the luminance of red, about 0.213 *
    // 255 = 54 (0x36), in all three channels; a negative amount counts as 0.
    const Case cases[] = {
        {"hue 0", [](DXImageSource& d) { d.HueRotation(0); }, 0xFF3366CCu, 0xFF3366CCu, 1},
        {"hue 360", [](DXImageSource& d) { d.HueRotation(360); }, 0xFF3366CCu, 0xFF3366CCu, 1},
        {"hue grey", [](DXImageSource& d) { d.HueRotation(123); }, 0xFF777777u, 0xFF777777u, 1},
        {"hue red 120", [](DXImageSource& d) { d.HueRotation(120); }, 0xFFFF0000u, 0xFF007100u, 1},
        {"hue keeps alpha", [](DXImageSource& d) { d.HueRotation(180); }, 0x80800000u, 0x80003737u, 1},
        {"saturation 1", [](DXImageSource& d) { d.Saturation(1); }, 0xFF3366CCu, 0xFF3366CCu, 1},
        {"saturation 0", [](DXImageSource& d) { d.Saturation(0); }, 0xFFFF0000u, 0xFF363636u, 1},
        {"saturation clamped", [](DXImageSource& d) { d.Saturation(-3); }, 0xFFFF0000u, 0xFF363636u, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelBuffer in = Solid(4, 4, c.in);
        PixelBuffer out = Render(4, 4, &in, c.op);
        const uint32_t p = At(out, 2, 2);
        EXPECT_TRUE(Close(p, c.out, c.tolerance)) << std::hex << p;
        EXPECT_EQ(Alpha(p), Alpha(c.in));
        // The output must still be valid premultiplied colour. The case with alpha 0x80 is the one
        // that tests this, since an opaque pixel meets it with any colour.
        EXPECT_LE(std::max({Red(p), Green(p), Blue(p)}), Alpha(p));
    }
}
