/*
 * Runs the text, sticker, paint, colour splash, frame and picture-in-picture wrappers on small
 * synthetic images and judges them by their pixels. A test puts named parameters or strokes on a
 * wrapper, lets Run work in place on a copy of a source image, and compares the copy with the
 * untouched source or with a second run. SamePixels answers whether anything changed, and Changed
 * answers where. The picture-in-picture tests first write their mask files into a temporary
 * package folder, and the template table they share through a singleton is rebuilt around each of
 * them.
 */
#include "bridge/ComposingWrappers.h"

#include <gtest/gtest.h>

#include "BridgeTestSupport.h"
#include "TempHome.h"
#include "bridge/Codecs.h"
#include "content/PipTemplates.h"
#include "platform/Storage.h"

using namespace Velmora_;
using namespace morvex;
using bridgetest::CountingHandler;
using bridgetest::Photo;
using bridgetest::SamePixels;

namespace {

// Fills a w x h image with one colour. Only the default is grey; other callers pass opaque white
// or red.
PixelBuffer Grey(int32_t w, int32_t h, uint32_t argb = 0xFF808080u) {
    PixelBuffer b;
    b.Allocate(w, h);
    // Widening w before the multiplication keeps the pixel count from overflowing 32 bits.
    for (int64_t i = 0; i < int64_t(w) * h; ++i) b.pixels[i] = int32_t(argb);
    return b;
}

// Bounds are inclusive. The starting values describe an empty box: right stays at -1, and below
// left, until a differing pixel is seen, which is how the tests recognise "nothing changed".
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// Bounding box of the pixels that differ between a and b.
Box Changed(const PixelBuffer& a, const PixelBuffer& b) {
    Box box;
    // The loops use the size and row width of a for both images, so b must have the same
    // dimensions. A single difference at (3, 5) gives left = right = 3 and top = bottom = 5.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.pixels[y * a.width + x] != b.pixels[y * a.width + x]) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// Sets up the same unrotated, unflipped text in a 200 x 60 box for every caller, so two runs
// differ just in position, colour, fill and whatever the test adds afterwards.
void SetText(AlgorithmW& w, float left, float top, int32_t colour, float fillOpacity) {
    w.Param(L"text") = CVariantWString::Create(L"HH");
    w.Param(L"fontName") = CVariantWString::Create(L"DejaVu Sans");
    w.Param(L"fontFileName") = CVariantWString::Create(L"");
    w.Param(L"left") = CVariantFloat::Create(left);
    w.Param(L"top") = CVariantFloat::Create(top);
    w.Param(L"width") = CVariantFloat::Create(200);
    w.Param(L"height") = CVariantFloat::Create(60);
    w.Param(L"angle") = CVariantFloat::Create(0);
    w.Param(L"fontSize") = CVariantFloat::Create(40);
    // Despite the parameter's name, 1 draws the fill fully and 0 hides it; the shadow test depends
    // on this.
    w.Param(L"fillTransparency") = CVariantFloat::Create(fillOpacity);
    w.Param(L"strokeTransparency") = CVariantFloat::Create(1);
    w.Param(L"fillColorIndex") = CVariantInt::Create(colour);
    w.Param(L"strokeColorIndex") = CVariantInt::Create(-1);
    w.Param(L"alignment") = CVariantInt::Create(0);
    for (const wchar_t* k : {L"isBold", L"isItalic", L"flipH", L"flipV", L"invert"}) w.Param(k) = CVariantInt::Create(0);
}

struct PipFixture : testing::Test {
    // The template table outlives a single test, so it is rebuilt before the body runs and again
    // afterwards. The temporary home is a member and still exists during both calls.
    void SetUp() override { PipTemplates::GetInstance().Rebuild(); }
    void TearDown() override { PipTemplates::GetInstance().Rebuild(); }
    // The default path is the unit square, which fills a 1 x 1 view box completely. Tests with a
    // larger view box pass their own path.
    void Mask(const char* name, int w, int h, const std::string& path = "M0,0 L1,0 L1,1 L0,1 Z") {
        bridgetest::WriteText(home.PackageDir() / "Assets" / "PIP" / name, bridgetest::MaskText(w, h, path));
    }
    // Takes the image by value, so the caller's source survives for comparison. The wrapper gets
    // the buffer's address and may leave an image of another size in it, which is why the result
    // is returned whole.
    PixelBuffer Run(PipAlgorithmWrapper& w, PixelBuffer image, CountingHandler* handler = nullptr) {
        w.Run(&image, 0, handler);
        return image;
    }
    testsupport::TempHome home;
};

}  // namespace

TEST(TextAlgorithmWrapper, DrawsWithoutShadowParameters) {
    const PixelBuffer source = Grey(240, 100);
    // -1 leaves shadowIsEnabled unset and 0 sets it to off. In both cases the other shadow
    // parameters are absent, and the text must still be drawn.
    for (int enabled : {-1, 0}) {
        TextAlgorithmWrapper w;
        SetText(w, 10, 10, 1, 1.0f);
        if (enabled == 0) w.Param(L"shadowIsEnabled") = CVariantInt::Create(0);
        PixelBuffer image = source;
        w.Run(&image, 0, nullptr);
        EXPECT_FALSE(SamePixels(image, source));
    }
}

TEST(TextAlgorithmWrapper, ShadowTextIsCentredInItsBox) {
    // Only the shadow shows (the text itself is transparent); it lands where
    // the same text drawn at (50, 20) lands.
    const PixelBuffer source = Grey(320, 120, 0xFFFFFFFFu);
    TextAlgorithmWrapper shadowed;
    SetText(shadowed, 0, 0, 1, 0.0f);
    shadowed.Param(L"shadowIsEnabled") = CVariantInt::Create(1);
    shadowed.Param(L"shadowWidth") = CVariantFloat::Create(300);
    shadowed.Param(L"shadowHeight") = CVariantFloat::Create(100);
    shadowed.Param(L"shadowLeft") = CVariantFloat::Create(0);
    shadowed.Param(L"shadowTop") = CVariantFloat::Create(0);
    shadowed.Param(L"shadowColorIndex") = CVariantInt::Create(1);
    shadowed.Param(L"shadowTransparency") = CVariantFloat::Create(1.0f);
    // The small blur softens the shadow's edges a little, so the boxes are compared within 3
    // pixels instead of exactly.
    shadowed.Param(L"shadowBlurRadius") = CVariantFloat::Create(0.5f);
    PixelBuffer a = source;
    shadowed.Run(&a, 0, nullptr);
    TextAlgorithmWrapper direct;
    // The shadow box is 300 x 100 and the text box 200 x 60, so centring shifts the text by (300 -
    // 200) / 2 = 50 and (100 - 60) / 2 = 20.
    SetText(direct, 50, 20, 1, 1.0f);
    PixelBuffer b = source;
    direct.Run(&b, 0, nullptr);
    const Box sa = Changed(a, source), sb = Changed(b, source);
    // If the direct run drew nothing, its box would be empty and could match an equally empty
    // shadow box, so the comparison needs this check first.
    ASSERT_GE(sb.right, 0);
    EXPECT_NEAR(sa.left, sb.left, 3);
    EXPECT_NEAR(sa.top, sb.top, 3);
    EXPECT_NEAR(sa.right, sb.right, 3);
    EXPECT_NEAR(sa.bottom, sb.bottom, 3);
}

TEST(StickerAndPaintWrappers, FailuresLeaveTheImageAndReportNothing) {
    // The renderer cannot make a surface this wide.
    const PixelBuffer source = Photo(40000, 1);
    StickerAlgorithmWrapper sticker;
    sticker.Param(L"data") = CVariantWString::Create(L"M0,0 L10,0 L10,10 Z");
    sticker.Param(L"width") = CVariantFloat::Create(10);
    sticker.Param(L"height") = CVariantFloat::Create(10);
    PaintAlgorithmWrapper paint;
    ColorSplashAlgorithmWrapper splash;
    BrushStroke s;
    s.brushType = kBrushColor;
    // The image is one pixel high, so both points have to lie on row 0.
    s.points = {{1, 0}, {5, 0}};
    s.brushRadius = 3;
    paint.strokes = {s};
    splash.strokes = {s};
    // The casts to the common base let three different wrapper types share one list.
    for (AlgorithmWrapper* w : {static_cast<AlgorithmWrapper*>(&sticker), static_cast<AlgorithmWrapper*>(&paint),
                                static_cast<AlgorithmWrapper*>(&splash)}) {
        PixelBuffer image = source;
        CountingHandler handler;
        EXPECT_NO_THROW(w->Run(&image, 0, &handler));
        EXPECT_TRUE(SamePixels(image, source));
        // The handler is called exactly once even though the effect could not be applied.
        EXPECT_EQ(handler.calls, 1);
    }
}

TEST(FrameAlgorithmWrapper, WholeImageBoxBehavesLikeNoBox) {
    const PixelBuffer source = Photo(120, 80);
    FrameAlgorithmWrapper plain, boxed;
    for (FrameAlgorithmWrapper* w : {&plain, &boxed}) w->Param(L"effectId") = CVariantInt::Create(10000);
    boxed.Param(L"blurRadius") = CVariantFloat::Create(8.0f);
    // The box covers the whole 120 x 80 photo, so no background is left around it for the blur
    // radius to show in.
    boxed.Param(L"crop") = CVariantRect::Create(0, 0, 120, 80);
    boxed.Param(L"pictureAngle") = CVariantFloat::Create(0.0f);
    PixelBuffer a = source, b = source;
    plain.Run(&a, 0, nullptr);
    boxed.Run(&b, 0, nullptr);
    EXPECT_TRUE(SamePixels(a, b));
}

TEST(ParsePipMask, ReadsPathDataAndViewBox) {
    struct Case {
        std::string text;
        std::wstring path;
        int w, h;
    };
    // One unreadable number in the viewBox gives 0 for both sides, not just its own, while the
    // path is still returned.
    const Case cases[] = {
        {bridgetest::MaskText(300, 200, "M0,0 L1,1 Z"), L"M0,0 L1,1 Z", 300, 200},
        {"<svg viewBox=\"0 0 10 20\"><path d=\"M1,1\"/></svg>", L"M1,1", 10, 20},
        {"<svg viewBox=\"0 0 ten 20\"><path d=\"M1,1\"/></svg>", L"M1,1", 0, 0},
        {"<svg><path d=\"M1,1\" /></svg>", L"", 0, 0},  // the path must end in "/>
        {"", L"", 0, 0},
    };
    for (const Case& c : cases) {
        const PipMask m = ParsePipMask(c.text);
        EXPECT_EQ(m.pathData, c.path) << c.text;
        EXPECT_EQ(m.width, c.w) << c.text;
        EXPECT_EQ(m.height, c.h) << c.text;
    }
}

TEST_F(PipFixture, MaskFolderFollowsThePackInThePath) {
    // The package mask is 7 wide and the pack's mask 5 wide, so the width alone tells which folder
    // was read.
    Mask("pip_mask_00.txt", 7, 8);
    const std::filesystem::path local = platform::ApplicationData::Current().LocalFolder()->FsPath();
    bridgetest::WriteText(local / "Addons" / "seffects14" / "1_mask.svg", bridgetest::MaskText(5, 6, "M0,0 L5,6"));
    EXPECT_EQ(PipAlgorithmWrapper::LoadMask(L"Addons\\seffects14\\1_mask.svg").width, 5);
    EXPECT_EQ(PipAlgorithmWrapper::LoadMask(L"Assets\\PIP\\pip_mask_00.txt").width, 7);
    // A path naming no pack reads the package folder, whatever folders it names.
    EXPECT_EQ(PipAlgorithmWrapper::LoadMask(L"Somewhere\\else\\pip_mask_00.txt").width, 7);
    // This file exists in the package folder but not in the pack. Once a path names a pack, there
    // is no falling back to the package.
    EXPECT_TRUE(PipAlgorithmWrapper::LoadMask(L"Addons\\seffects14\\pip_mask_00.txt").pathData.empty());
    EXPECT_TRUE(PipAlgorithmWrapper::LoadMask(L"").pathData.empty());
}

TEST_F(PipFixture, KindOneDesignCropsThePhotoToItsAspectFirst) {
    Mask("pip_mask_04.txt", 1, 1);  // design 20003 is of kind 1
    PipAlgorithmWrapper w;
    w.Param(L"effectId") = CVariantInt::Create(20003);
    const PixelBuffer out = Run(w, Photo(400, 300));
    // The 1 x 1 mask has aspect 1, so a 400 x 300 photo is cut to 300 x 300 before the design is
    // applied.
    EXPECT_EQ(out.width, 300);
    EXPECT_EQ(out.height, 300);
}

TEST_F(PipFixture, MissingMaskOrDesignOfSizeZeroLeavesThePhoto) {
    Mask("pip_mask_01.txt", 0, 0);  // design 20001
    const PixelBuffer source = Photo(60, 40);
    for (int32_t id : {20000 /* no mask file */, 20001 /* size 0 */, 12345 /* no design */}) {
        SCOPED_TRACE(id);
        PipAlgorithmWrapper w;
        w.Param(L"effectId") = CVariantInt::Create(id);
        CountingHandler handler;
        const PixelBuffer out = Run(w, source, &handler);
        EXPECT_TRUE(SamePixels(out, source));
        EXPECT_EQ(handler.calls, 1);
    }
}

TEST_F(PipFixture, ReplayedPlacementPutsTheDesignInTheBox) {
    // The outline runs from 1 to 3 in a view box 4 wide, so it is its own mirror image, and
    // flipping the outline alone would change nothing.
    Mask("pip_mask_00.txt", 4, 3, "M1,0.5 L3,0.5 L3,2.5 L1,2.5 Z");
    const PixelBuffer source = Photo(120, 90);
    PipAlgorithmWrapper design;
    design.Param(L"effectId") = CVariantInt::Create(20000);
    const PixelBuffer whole = Run(design, source);
    EXPECT_FALSE(SamePixels(whole, source));

    auto placed = [&](bool flip) {
        PipAlgorithmWrapper w;
        w.Param(L"effectId") = CVariantInt::Create(20000);
        // The rectangle is left, top, width, height. Its last column is 60 + 40 - 1 = 99 and its
        // last row 45 + 30 - 1 = 74, the limits checked below.
        w.Param(L"maskRect") = CVariantRect::Create(60, 45, 40, 30);
        w.Param(L"maskAngle") = CVariantFloat::Create(0.0f);
        w.Param(L"maskFlipH") = CVariantFloat::Create(flip ? 1.0f : 0.0f);
        w.Param(L"backgroundBlurRadius") = CVariantFloat::Create(6.0f);
        return Run(w, source);
    };
    const PixelBuffer boxed = placed(false), flipped = placed(true);
    // Placing the design in a box keeps the photo's own width.
    ASSERT_EQ(boxed.width, 120);
    // Outside the box only the blurred background shows, the same in both.
    const Box differ = Changed(boxed, flipped);
    EXPECT_GE(differ.left, 60);
    EXPECT_GE(differ.top, 45);
    EXPECT_LE(differ.right, 99);
    EXPECT_LE(differ.bottom, 74);
    EXPECT_GE(differ.right, differ.left);  // the flip shows inside the box
    EXPECT_FALSE(SamePixels(boxed, whole));
}

TEST_F(PipFixture, BackgroundFileReplacesTheBlurredPhotoAndStaysInsideItsRoot) {
    Mask("pip_mask_00.txt", 4, 3, "M1,0.5 L3,0.5 L3,2.5 L1,2.5 Z");
    const PixelBuffer red = Grey(16, 16, 0xFFFF0000u);
    codecs::EncodeOptions options;
    std::vector<uint8_t> png;
    ASSERT_TRUE(codecs::EncodePng(red.pixels, 16, 16, options, png));
    // Built from an iterator range, so zero bytes inside the PNG do not end the string early.
    const std::string bytes(png.begin(), png.end());
    bridgetest::WriteText(home.PackageDir() / "Assets" / "bg.png", bytes);
    // The same red picture, one level above the package. If the climbing path were followed, the
    // background would turn red and the last comparison would fail.
    bridgetest::WriteText(home.Root() / "outside.png", bytes);
    const PixelBuffer source = Photo(120, 90);
    auto run = [&](const std::wstring& path) {
        PipAlgorithmWrapper w;
        w.Param(L"effectId") = CVariantInt::Create(20000);
        w.Param(L"maskRect") = CVariantRect::Create(60, 45, 40, 30);
        w.Param(L"backgroundFilePath") = CVariantWString::Create(path);
        return Run(w, source);
    };
    // Pixel (5, 5) lies well outside the box that starts at (60, 45), so it shows pure background.
    const uint32_t corner = uint32_t(run(L"Assets\\bg.png").pixels[5 * 120 + 5]);
    EXPECT_GT(int(corner >> 16 & 0xFF), 240);
    EXPECT_LT(int(corner >> 8 & 0xFF), 16);
    // A path that leaves the package is not read: the photo is the background.
    EXPECT_TRUE(SamePixels(run(L"Assets\\..\\..\\outside.png"), run(L"")));
}
