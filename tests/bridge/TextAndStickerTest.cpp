/*
 * Draws text and stickers into small off-screen buffers and judges them by their pixels, without
 * reference pictures. Each drawing keeps one order: construct the DXImageSource, give it a photo
 * if one is wanted, call BeginDrawWhole, make a single draw call, call EndDraw, and only then read
 * the pixels. Text is largely measured by the extent and number of its inked pixels, so those
 * checks state limits and not exact glyph shapes. The font tests follow the way from a file or
 * family name to a usable font, including reuse of files already read and fonts registered for the
 * process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "PackTestSupport.h"
#include "RendererFixtures.h"
#include "TempHome.h"
#include "bridge/DXImageSource.h"
#include "bridge/Fonts.h"
#include "content/ColorPalette.h"

using namespace Velmora_;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Fixes the family, a size of 16 and plain style without flips, so that a test names just what it
// varies.
PixelBuffer Text(const std::wstring& text, Rect box, float angle, float opacity, uint32_t colour, int alignment,
                 bool fillBox = false, const std::wstring& file = L"", int w = 120, int h = 60) {
    DXImageSource r(w, h, false, false);
    r.BeginDrawWhole();
    r.DrawText(text, file, L"DejaVu Sans", box, angle, opacity, 16, colour, 0, alignment, false, false, false, false,
               fillBox);
    r.EndDraw();
    // A member of a local object is not moved implicitly on return, so the move has to be spelled
    // out.
    return std::move(r.pixels);
}

int MaxAlpha(const PixelBuffer& b) {
    int m = 0;
    for (int i = 0; i < b.width * b.height; ++i) m = std::max(m, Alpha(uint32_t(b.pixels[i])));
    return m;
}

// Expected sticker colours are looked up by index, so these tests do not depend on what the
// palette holds there.
uint32_t PaletteColour(int i) { return morvex::ColorPalette::GetInstance().GetColor(i); }

}  // namespace

TEST(RendererText, LandsInsideItsBoxAndWraps) {
    const Rect box{10, 5, 60, 50};
    const PixelBuffer b = Text(L"Hello wrapped words", box, 0.0f, 1.0f, 0xFF000000u, 0);
    const InkBox ink = Ink(b);
    // Guards the limits below, which would mean nothing for a blank picture.
    ASSERT_GT(ink.count, 20);
    EXPECT_GE(ink.left, 10);
    // Limits are the last pixels inside the box: 10 + 60 - 1 = 69 across and 5 + 50 - 1 = 54 down.
    EXPECT_LE(ink.right, 69);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 54);
    // Too wide for one line of 60 pixels: a second line below the first.
    EXPECT_GT(ink.bottom - ink.top, 20);
}

TEST(RendererText, OpacityReplacesAlpha) {
    struct Case {
        uint32_t colour;
        float opacity;
        int alpha;
    };
    // An opacity below 1 takes the place of the colour's alpha and is cut to a whole number: 0.5 *
    // 255 = 127.5 gives 127, and 0.25 * 255 = 63.75 gives 63, not 128 * 0.25 = 32. At opacity 1
    // the colour keeps its own alpha, 0x80 = 128.
    for (const Case c : {Case{0xFF0000FFu, 0.5f, 127}, Case{0x800000FFu, 1.0f, 128}, Case{0x800000FFu, 0.25f, 63}}) {
        const PixelBuffer b = Text(L"WWWW", {0, 0, 120, 60}, 0, c.opacity, c.colour, 0);
        EXPECT_EQ(MaxAlpha(b), c.alpha);
        // Same hue: blue only.
        const InkBox ink = Ink(b, c.alpha - 1);
        ASSERT_GT(ink.count, 0);
        bool found = false;
        for (int y = 0; y < b.height && !found; ++y)
            for (int x = 0; x < b.width && !found; ++x)
                if (Alpha(At(b, x, y)) == c.alpha) {
                    // Pixels are premultiplied, so pure blue at alpha 127 is stored as 0x7F00007F,
                    // with the blue channel scaled down to the alpha.
                    EXPECT_EQ(At(b, x, y), uint32_t(c.alpha) << 24 | uint32_t(c.alpha));
                    found = true;
                }
    }
}

TEST(RendererText, AlignmentPlacesTheLine) {
    struct Case {
        int alignment;
        bool left;  // ink starts near the left edge
        bool right; // ink ends near the right edge
    };
    // 0 places the line at the left, 1 at the right and 2 in the centre; 3 behaves like 0 for a
    // single short line.
    for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}, Case{3, true, false}}) {
        SCOPED_TRACE(c.alignment);
        const InkBox ink = Ink(Text(L"ab", {0, 0, 120, 60}, 0, 1, 0xFF000000u, c.alignment));
        ASSERT_GT(ink.count, 0);
        EXPECT_EQ(ink.left < 6, c.left);
        EXPECT_EQ(ink.right > 113, c.right);
        if (c.alignment == 2) {
            EXPECT_NEAR((ink.left + ink.right) / 2.0, 60, 4);
        }
    }
}

TEST(RendererText, RotatesAndFlipsAboutTheBoxCentre) {
    // A filled box turned 90 degrees: 40 x 10 at (40, 25) becomes 10 x 40 at (55, 10).
    const PixelBuffer b = Text(L"ignored", {40, 25, 40, 10}, 90.0f, 1.0f, 0xFF00FF00u, 0, true);
    // The threshold keeps faintly covered edge pixels out, so the edges can be compared exactly.
    // The centre (60, 30) stays put while the half sizes 20 and 5 change places, which gives 55 to
    // 64 across and 10 to 49 down.
    const InkBox ink = Ink(b, 128);
    EXPECT_EQ(ink.left, 55);
    EXPECT_EQ(ink.right, 64);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.bottom, 49);
    EXPECT_EQ(At(b, 60, 30), 0xFF00FF00u);

    // Text flipped horizontally: left-aligned ink ends up at the right.
    DXImageSource r(120, 40, false, false);
    r.BeginDrawWhole();
    r.DrawText(L"ab", L"", L"DejaVu Sans", {0, 0, 120, 40}, 0, 1, 16, 0xFF000000u, 0, 0, false, false, true, false,
               false);
    r.EndDraw();
    const InkBox flipped = Ink(r.pixels);
    EXPECT_GT(flipped.right, 113);
    EXPECT_GT(flipped.left, 60);
}

TEST(RendererText, WeightAndSlantChangeTheInk) {
    auto ink = [](bool bold, bool italic) {
        DXImageSource r(160, 40, false, false);
        r.BeginDrawWhole();
        r.DrawText(L"IIIIIIII", L"", L"DejaVu Sans", {0, 0, 160, 40}, 0, 1, 20, 0xFF000000u, 0, 0, bold, italic,
                   false, false, false);
        r.EndDraw();
        return Ink(r.pixels, 128);
    };
    const InkBox regular = ink(false, false), bold = ink(true, false), italic = ink(false, true);
    EXPECT_GT(bold.count, regular.count + 20);
    // Slanted stems reach further right at the top.
    EXPECT_GT(italic.right, regular.right);
}

TEST(RendererText, FontFileIsACollectionOfOne) {
    TempHome home;
    fs::create_directories(home.PackageDir() / "Assets" / "Fonts");
    fs::copy_file(kDejaVu, home.PackageDir() / "Assets" / "Fonts" / "f.ttf");
    fs::create_directories(home.Home());
    std::ofstream(home.PackageDir() / "Assets" / "Fonts" / "bad.ttf") << "not a font";

    PixelBuffer photo = Solid(120, 60, 0xFF808080u);
    struct Case {
        std::wstring file;
        bool drawn;
    };
    // Either slash works, and so does an absolute path inside the package. The last entry names a
    // font that exists and is a good file, so only the rule about allowed folders can keep its
    // text from being drawn.
    const Case cases[] = {
        {L"Assets\\Fonts\\f.ttf", true},
        {L"Assets/Fonts/f.ttf", true},
        {(home.PackageDir() / "Assets" / "Fonts" / "f.ttf").wstring(), true},
        {L"Assets\\Fonts\\missing.ttf", false},
        {L"Assets\\Fonts\\bad.ttf", false},
        {L"Assets\\..\\..\\..\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf", false},
        {kDejaVu.wstring(), false},  // outside the package and the local folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file.begin(), c.file.end()));
        DXImageSource r(120, 60, false, false);
        r.SetSource(&photo);
        r.BeginDrawWhole();
        // The family matches nothing in the file, and the text must still be drawn: the file
        // decides the face.
        r.DrawText(L"Text", c.file, L"Whatever Family", {0, 0, 120, 60}, 0, 1, 20, 0xFF000000u, 0, 0, false, false,
                   false, false, false);
        r.EndDraw();
        // The source image is drawn first in every case.
        EXPECT_EQ(At(r.pixels, 119, 59), 0xFF808080u);
        int dark = 0;
        // The photo is mid grey, 0x80, so pixels with red below 0x40 can only come from the black
        // text.
        for (int i = 0; i < 120 * 60; ++i) dark += Red(uint32_t(r.pixels.pixels[i])) < 0x40;
        EXPECT_EQ(dark > 10, c.drawn);
    }
}

TEST(RendererFonts, EnumeratorYieldsTheFileOnce) {
    FileFontCollectionLoader loader(kDejaVu);
    std::shared_ptr<FileFontFileEnumerator> e;
    // Results follow the HRESULT convention: 0 is success and a negative value is failure.
    ASSERT_EQ(loader.CreateEnumeratorFromKey(nullptr, 0, e), 0);
    std::shared_ptr<FontFile> file;
    // The enumerator starts before its first item, so MoveNext has to come first.
    EXPECT_LT(e->GetCurrentFontFile(file), 0);
    bool has = false;
    EXPECT_EQ(e->MoveNext(has), 0);
    EXPECT_TRUE(has);
    EXPECT_EQ(e->GetCurrentFontFile(file), 0);
    EXPECT_EQ(file->path, kDejaVu);
    EXPECT_EQ(e->MoveNext(has), 0);
    EXPECT_FALSE(has);
    EXPECT_LT(e->GetCurrentFontFile(file), 0);
    // A failed call also clears the pointer, which still held the file from the successful call
    // above.
    EXPECT_EQ(file, nullptr);

    FileFontFileEnumerator missing("/nonexistent/font.ttf");
    EXPECT_LT(missing.MoveNext(has), 0);
    EXPECT_FALSE(has);

    std::shared_ptr<FontCollection> c;
    EXPECT_EQ(CreateFontCollectionFromFile(kDejaVu, c), 0);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->IsSystem());
    std::shared_ptr<TextFormat> f;
    EXPECT_LT(CreateTextFormatFromFontFile("/nonexistent/font.ttf", L"X", false, 12, false, f), 0);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(CreateTextFormatFromFontFile(kDejaVu, L"DejaVu Sans", true, 12, false, f), 0);
    EXPECT_EQ(f->locale, "en-us");
}

TEST(RendererFonts, SystemNamesSortedWithoutMtExtraAndAppended) {
    std::vector<std::wstring> names{L"zz preset", L"Aa preset"};
    // The names are added to those already in the vector and the whole is sorted, so the two
    // presets end up among the system's fonts.
    DXImageSource::GetSystemFontNames(names);
    ASSERT_GT(names.size(), 2u);
    EXPECT_NE(std::find(names.begin(), names.end(), L"DejaVu Sans"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), L"zz preset"), names.end());
    for (size_t i = 1; i < names.size(); ++i) EXPECT_LE(names[i - 1], names[i]);
    for (const auto& n : names) EXPECT_EQ(n.find(L"MT Extra"), std::wstring::npos);
    // Capitals sort before small letters.
    EXPECT_LT(std::find(names.begin(), names.end(), L"DejaVu Sans"), std::find(names.begin(), names.end(), L"zz preset"));
    // Takes off the two presets to leave the system's own count.
    const size_t once = names.size() - 2;
    std::vector<std::wstring> twice;
    DXImageSource::GetSystemFontNames(twice);
    DXImageSource::GetSystemFontNames(twice);
    // A second call on the same vector adds every name again; duplicates are not removed.
    EXPECT_EQ(twice.size(), 2 * once);
}

TEST(RendererSticker, FillsEvenOddFittedToTheBox) {
    // A square with a square hole (same winding): even-odd leaves the hole open.
    const std::wstring data = L"M0,0H10V10H0Z M3,3H7V7H3Z";
    DXImageSource r(40, 40, false, false);
    r.BeginDrawWhole();
    // The 10 units of the path fill 20 pixels from 10 on, a scale of 2. The hole from 3 to 7
    // therefore covers pixels 16 to 23, and the outer square 10 to 29.
    r.DrawSticker(data, 1, -1, 10, 10, 20, 20, 0, 1, 1, false, false, false);
    r.EndDraw();
    EXPECT_EQ(At(r.pixels, 11, 11), PaletteColour(1));
    EXPECT_EQ(At(r.pixels, 28, 28), PaletteColour(1));
    EXPECT_EQ(At(r.pixels, 20, 20), 0u);  // the hole
    EXPECT_EQ(At(r.pixels, 9, 9), 0u);
    EXPECT_EQ(At(r.pixels, 30, 30), 0u);
    const InkBox ink = Ink(r.pixels, 128);
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.right, 29);
}

TEST(RendererSticker, BoundsStretchRotationAndFlips) {
    // Bounds 50 x 100 at (50, 0) into a 100 x 100 box: stretched by 2 horizontally.
    const std::wstring half = L"M50,0H100V50H50Z M50,50H75V100H50Z";
    struct Case {
        float angle;
        bool flipH, flipV;
        int x, y;       // filled
        int ex, ey;     // empty
    };
    // Stretched to the box, the shape covers the whole upper half and the left part of the lower
    // half, so its one empty quarter is at the lower right. A horizontal flip moves that quarter
    // to the lower left, a vertical one to the upper right and a half turn to the upper left.
    const Case cases[] = {
        {0, false, false, 10, 10, 60, 80},
        {0, true, false, 90, 10, 10, 80},
        {0, false, true, 10, 90, 60, 10},
        {180, false, false, 90, 90, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        DXImageSource r(100, 100, false, false);
        r.BeginDrawWhole();
        r.DrawSticker(half, 1, -1, 0, 0, 100, 100, c.angle, 1, 1, c.flipH, c.flipV, false);
        r.EndDraw();
        EXPECT_EQ(At(r.pixels, c.x, c.y), PaletteColour(1));
        EXPECT_EQ(At(r.pixels, c.ex, c.ey), 0u);
    }
}

TEST(RendererSticker, InvertOutlineOpacityAndNothingToDraw) {
    const std::wstring square = L"M0,0H10V10H0Z";
    PixelBuffer photo = Solid(40, 40, 0xFF808080u);
    auto draw = [&](int fill, int stroke, float fillOpacity, bool invert, const std::wstring& data) {
        DXImageSource r(40, 40, false, false);
        // With the photo underneath, a pixel the sticker leaves alone reads 0xFF808080 and not 0.
        r.SetSource(&photo);
        r.BeginDrawWhole();
        r.DrawSticker(data, fill, stroke, 10, 10, 20, 20, 0, fillOpacity, 1, false, false, invert);
        r.EndDraw();
        return std::move(r.pixels);
    };
    // Both indexes -1: only the photo.
    PixelBuffer none = draw(-1, -1, 1, false, square);
    EXPECT_EQ(At(none, 20, 20), 0xFF808080u);
    // Inverted with fill -1: the outside in the stroke colour, then its outline.
    PixelBuffer inv = draw(-1, 1, 1, true, square);
    EXPECT_EQ(At(inv, 2, 2), PaletteColour(1));
    EXPECT_EQ(At(inv, 20, 20), 0xFF808080u);
    EXPECT_EQ(Red(At(inv, 10, 20)), 0);  // the outline on the edge
    // Opacity replaces the palette alpha: half white over grey.
    PixelBuffer half = draw(0, -1, 0.5f, false, square);
    // White at opacity 0.5 moves the grey halfway to 255: 128 + 63 = 191, with 2 either way for
    // rounding.
    EXPECT_NEAR(Red(At(half, 20, 20)), 0x80 + (0xFF - 0x80) / 2, 2);
    // A palette index out of range is transparent.
    PixelBuffer out = draw(100000, -1, 1, false, square);
    EXPECT_EQ(At(out, 20, 20), 0xFF808080u);
    // Degenerate bounds (a straight line) and no figures draw no shape.
    for (const wchar_t* d : {L"M0,0L10,0", L"M5,5", L""}) {
        PixelBuffer p = draw(1, 1, 1, false, d);
        // ASSERT stops at the first wrong pixel, so a bad picture does not report all 1600.
        for (int i = 0; i < 40 * 40; ++i) ASSERT_EQ(uint32_t(p.pixels[i]), 0xFF808080u) << i;
        // Inverting a shape that covers nothing could be taken to mean filling the whole picture;
        // the photo must stay as it is.
        PixelBuffer q = draw(1, 1, 1, true, d);
        for (int i = 0; i < 40 * 40; ++i) ASSERT_EQ(uint32_t(q.pixels[i]), 0xFF808080u) << i;
    }
}

TEST(RendererSticker, ShapeAspectRatioOfThePageShape) {
    std::wstring shape = L"M0,0H50V100H0Z";
    auto services = std::make_shared<BridgeServices>();
    // Captures the string by reference, so assigning to shape below changes what the renderer sees
    // without installing the services again.
    services->shapeData = [&] { return shape; };
    InstallBridgeServices(services);
    DXImageSource r(4, 4, false, false);
    EXPECT_FLOAT_EQ(r.GetShapeAspectRatio(), 0.5f);
    shape = L"";
    EXPECT_FLOAT_EQ(r.GetShapeAspectRatio(), 1.0f);
    // The services are taken out before shape goes out of scope, as the lambda still refers to it.
    // Without services the ratio falls back to 1.
    InstallBridgeServices(nullptr);
    EXPECT_FLOAT_EQ(r.GetShapeAspectRatio(), 1.0f);
}

TEST(RendererFonts, AFontFileIsReadOncePerVersion) {
    TempHome home;
    const fs::path file = home.Root() / "f.ttf";
    fs::copy_file(kDejaVu, file);
    std::shared_ptr<FontCollection> a, b, c;
    ASSERT_EQ(CreateFontCollectionFromFile(file, a), 0);
    // The same file spelled with an extra dot: getting the same collection object back shows that
    // such spellings are treated as one path.
    ASSERT_EQ(CreateFontCollectionFromFile(home.Root() / "." / "f.ttf", b), 0);
    EXPECT_EQ(a, b);
    // A file replaced on disk is read again.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    ASSERT_EQ(CreateFontCollectionFromFile(file, c), 0);
    EXPECT_NE(a, c);
    // A failed read is not kept: the file can be fixed.
    const fs::path bad = home.Root() / "bad.ttf";
    std::ofstream(bad) << "not a font";
    EXPECT_LT(CreateFontCollectionFromFile(bad, a), 0);
    // The pointer held a good collection before the call; a failure must not leave the old one in
    // place.
    EXPECT_EQ(a, nullptr);
    fs::copy_file(kDejaVu, bad, fs::copy_options::overwrite_existing);
    fs::last_write_time(bad, fs::last_write_time(bad) + std::chrono::seconds(5));
    EXPECT_EQ(CreateFontCollectionFromFile(bad, a), 0);
}

TEST(RendererText, OddArgumentsDrawNothingOrStayInTheBox) {
    struct Case {
        std::wstring text;
        Rect box;
        int size;
        float angle;
    };
    const float nan = std::nanf("");
    // Covers empty text, sizes of zero, below zero and up to the largest int, an empty box, and
    // NaN as position or angle. The explicit length of 4 in the last entry keeps the text after
    // the null character, which a plain literal would lose.
    const Case cases[] = {
        {L"", {0, 0, 40, 20}, 12, 0},
        {L"abc", {0, 0, 40, 20}, 0, 0},
        {L"abc", {0, 0, 40, 20}, -5, 0},
        {L"abc", {0, 0, 40, 20}, 100000, 0},
        {L"abc", {0, 0, 40, 20}, 100000, 0},
        {L"abc", {0, 0, 40, 20}, 2147483647, 0},
        {L"abc", {0, 0, 0, 0}, 12, 0},
        {L"abc", {nan, 0, 40, 20}, 12, 0},
        {L"abc", {0, 0, 40, 20}, 12, nan},
        {std::wstring(L"a\0b\U0001F600", 4), {0, 0, 40, 20}, 12, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        DXImageSource r(60, 30, false, false);
        r.BeginDrawWhole();
        r.DrawText(c.text, L"", L"DejaVu Sans", c.box, c.angle, 1, c.size, 0xFF000000u, 0, 0, false, false, false, false,
                   false);
        ASSERT_NO_THROW(r.EndDraw());
        const InkBox ink = Ink(r.pixels);
        // Drawing nothing is accepted. The picture is 60 x 30 and the box 40 x 20, so ink that
        // left the box would show.
        if (ink.count > 0) {
            EXPECT_LE(ink.right, 40);
            EXPECT_LE(ink.bottom, 20);
        }
    }
}

namespace {

// A pack font registered for the process is found by its family name alone,
// the way the page's text box names it, in the face its file draws; the
// system font list stays the system's.
TEST(RendererText, ARegisteredPackFontIsFoundByItsFamilyInTheFaceOfItsFile) {
    const fs::path build = packtest::BuildDir("addonsIcons");
    const fs::path file = build / "content" / "Addons" / "fonts3" / "Fathom.ttf";
    // The font comes from generated packs; without them the test is skipped and not failed.
    if (!fs::is_regular_file(file)) GTEST_SKIP() << "no generated font packs";
    auto draw = [](const std::wstring& fontFile) {
        DXImageSource r(240, 60, false, false);
        r.BeginDrawWhole();
        r.DrawText(L"Fathom face", fontFile, L"Fathom", {0, 0, 240, 60}, 0, 1, 30, 0xFF000000u, 0, 0, false, false,
                   false, false, false);
        r.EndDraw();
        // Copied out because the buffer belongs to r, which ends with the lambda; vectors also let
        // whole pictures be compared with ==.
        return std::vector<int32_t>(r.pixels.pixels, r.pixels.pixels + r.pixels.width * r.pixels.height);
    };
    const auto fromFile = draw(file.wstring());
    const auto fallback = draw(L"");
    // The family alone must draw something else at first, or the match after registration would
    // prove nothing.
    ASSERT_NE(fromFile, fallback) << "unregistered, the family is not the system's";
    std::vector<std::wstring> before;
    GetSystemFontNames(before);
    EXPECT_TRUE(RegisterProcessFont(file));
    EXPECT_TRUE(RegisterProcessFont(file)) << "once is enough";
    EXPECT_FALSE(RegisterProcessFont(build / "no such font.ttf"));
    // The same call that gave the fallback face now matches the file's picture pixel for pixel, so
    // registration takes effect without any change in the drawing arguments.
    EXPECT_EQ(draw(L""), fromFile);
    std::vector<std::wstring> after;
    GetSystemFontNames(after);
    EXPECT_EQ(after, before);
}

}  // namespace
