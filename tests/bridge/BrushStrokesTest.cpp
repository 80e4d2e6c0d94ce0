/*
 * Checks how DXImageSource paints brush strokes: single soft dabs, colour splash on grey, and
 * whole compositions of filter, colour, pattern and texture strokes. A drawing is bracketed by
 * BeginDrawWhole and EndDraw, and the tests read the renderer's pixels after EndDraw. Filters come
 * from the installed bridge services, which FakeFilter replaces with flat colours, so a pixel
 * tells which filter and level made it. The asynchronous path is compared with the synchronous one
 * pixel by pixel and runs when the test serves the dispatcher.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "ImageFixtures.h"
#include "RendererFixtures.h"
#include "TempHome.h"
#include "bridge/AlgorithmW.h"
#include "bridge/Codecs.h"
#include "bridge/DXImageSource.h"
#include "content/ColorPalette.h"
#include "platform/Threading.h"

using namespace Velmora_;
using namespace testsupport;
namespace fs = std::filesystem;
using morvex::BrushStroke;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u;

// In paint compositions the type picks what a stroke shows: 0 a filter, 1 a palette colour, 2 a
// pattern tile, 3 the photo itself, 4 a texture. Fields that a type doesn't use keep their
// defaults.
BrushStroke Stroke(int type, std::vector<morvex::BrushPoint> points, float radius, int effectId = 0, int level = 0,
                   int color = 0, const std::wstring& path = L"") {
    BrushStroke s;
    s.brushType = type;
    s.points = std::move(points);
    s.brushRadius = radius;
    s.effectId = effectId;
    s.level = level;
    s.color = color;
    s.imagePath = path;
    return s;
}

// A filter layer of one flat colour that names the filter: blue = effect id,
// green = level; every run is recorded. Effect id 1 is the grey filter.
struct FakeFilter {
    std::vector<std::pair<int, int>> runs;
    FakeFilter() {
        auto services = std::make_shared<BridgeServices>();
        services->filterLayer = [this](PixelBuffer& image, int32_t effectId, int32_t level) {
            runs.emplace_back(effectId, level);
            for (int i = 0; i < image.width * image.height; ++i) {
                const uint32_t p = uint32_t(image.pixels[i]);
                if (effectId == 1) {
                    const uint32_t g = ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3;
                    image.pixels[i] = int32_t((p & 0xFF000000u) | g << 16 | g << 8 | g);
                } else {
                    // Effect 5 at level 10 gives 0xFF000A05, which the expected colours below rely
                    // on.
                    image.pixels[i] = int32_t(0xFF000000u | uint32_t(level & 0xFF) << 8 | uint32_t(effectId & 0xFF));
                }
            }
            return true;
        };
        InstallBridgeServices(services);
    }
    // The installed filter holds a pointer to this object, so the services have to be replaced
    // before it goes away.
    ~FakeFilter() { InstallBridgeServices(nullptr); }
};

struct CountingHandler : IOnCompleteHandler {
    int calls = 0;
    // Weak, so that the handler doesn't keep the renderer alive itself; the asynchronous test
    // checks who does.
    std::weak_ptr<DXImageSource> renderer;
    PixelBuffer result;
    void OnComplete() override {
        ++calls;
        if (auto r = renderer.lock()) {
            // EndDraw closes the drawing that the test began before the call. The pixels are
            // copied here because the renderer may be gone once the callback is over.
            r->EndDraw();
            result = r->pixels;
        }
    }
};

}  // namespace

TEST(RendererBrush, DabsAreSoftRoundAndRevealTheLayer) {
    PixelBuffer layer = Solid(30, 30, kRed);
    struct Case {
        const char* name;
        BrushStroke stroke;
        int dabs;
    };
    const Case cases[] = {
        {"one", Stroke(3, {{10, 10}}, 5), 1},
        {"two", Stroke(3, {{10, 10}, {20, 20}}, 5), 2},
        {"no points", Stroke(3, {}, 5), 0},
        {"radius 0", Stroke(3, {{10, 10}}, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DXImageSource r(30, 30, false, false);
        r.BeginDrawWhole();
        r.DrawPaintStroke(c.stroke, &layer);
        r.EndDraw();
        if (c.dabs == 0) {
            EXPECT_EQ(Ink(r.pixels).count, 0);
            continue;
        }
        const uint32_t centre = At(r.pixels, 10, 10);
        EXPECT_GT(Alpha(centre), 200);
        // The pixel is premultiplied: pure red scaled by its coverage has a red value equal to its
        // alpha.
        EXPECT_EQ(Red(centre), Alpha(centre));
        // Fading out to the rim, nothing outside the radius.
        EXPECT_GT(Alpha(centre), Alpha(At(r.pixels, 12, 10)));
        EXPECT_GT(Alpha(At(r.pixels, 12, 10)), Alpha(At(r.pixels, 14, 10)));
        EXPECT_EQ(At(r.pixels, 4, 10), 0u);
        EXPECT_EQ(At(r.pixels, 10, 15), 0u);
        // (14, 14) is about 5.7 away from the centre. It lies in the square around the dab but
        // outside the radius of 5, so this tells a round dab from a square one.
        EXPECT_EQ(At(r.pixels, 14, 14), 0u);
        EXPECT_EQ(Alpha(At(r.pixels, 20, 20)) > 200, c.dabs == 2);
    }

    // Without a layer the brush paints nothing over the source.
    PixelBuffer photo = Solid(30, 30, kBlack);
    DXImageSource r(30, 30, false, false);
    r.SetSource(&photo);
    r.BeginDrawWhole();
    r.DrawPaintStroke(Stroke(3, {{10, 10}}, 5), nullptr);
    r.EndDraw();
    for (int i = 0; i < 900; ++i) ASSERT_EQ(uint32_t(r.pixels.pixels[i]), kBlack);
}

TEST(RendererBrush, SoftDabKeepsItsImageUntilReleased) {
    PixelBuffer red = Solid(20, 20, kRed), blue = Solid(20, 20, kBlue);
    DXImageSource r(20, 20, false, false);
    auto dab = [&](PixelBuffer* image) {
        r.BeginDrawWhole();
        r.DrawSoftBrushDab(image, 5, 5, 10);  // centre (10, 10), radius 5
        r.EndDraw();
        return At(r.pixels, 10, 10);
    };
    EXPECT_GT(Red(dab(&red)), 200);
    EXPECT_EQ(At(r.pixels, 4, 10), 0u);
    EXPECT_GT(Red(dab(&blue)), 200);  // the first image is kept
    // The kept image wins over the one passed in until this call, so a caller that changes its
    // image has to release first.
    r.ReleaseDabBitmap();
    const uint32_t p = dab(&blue);
    EXPECT_GT(Blue(p), 200);
    EXPECT_EQ(Red(p), 0);
    // Null draws nothing, even though the blue image is still kept from the dab before.
    EXPECT_EQ(dab(nullptr), 0u);
}

TEST(RendererBrush, SplashStrokesPaintColourBackOnGrey) {
    PixelBuffer photo = Solid(40, 20, 0xFFFF3000u);
    const uint32_t grey = 0xFF656565u;  // (255 + 48 + 0) / 3
    struct Case {
        const char* name;
        std::vector<BrushStroke> strokes;
        uint32_t at10, at30;
        size_t filterRuns;
    };
    // Each case filters the photo once for the grey ground. Type 3 strokes bring the photo's
    // colour back without another run; the type 0 stroke in the last case paints grey over (30,
    // 10) again and accounts for the second run.
    const Case cases[] = {
        {"none", {}, grey, grey, 1},
        {"colour back", {Stroke(3, {{10, 10}}, 8)}, 0xFFFF3000u, grey, 1},
        {"colour then grey again",
         {Stroke(3, {{10, 10}, {30, 10}}, 8), Stroke(0, {{30, 10}}, 8), Stroke(3, {{10, 10}}, 8)},
         0xFFFF3000u, grey, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFilter filter;
        DXImageSource r(40, 20, false, false);
        r.SetSource(&photo);
        r.BeginDrawWhole();
        r.DrawSplashStrokes(c.strokes);
        r.EndDraw();
        EXPECT_EQ(At(r.pixels, 2, 2), grey);
        // The tolerance is wide because a single soft dab isn't fully opaque, so a little of what
        // lies beneath shows through.
        EXPECT_TRUE(Close(At(r.pixels, 10, 10), c.at10, 30)) << std::hex << At(r.pixels, 10, 10);
        EXPECT_TRUE(Close(At(r.pixels, 30, 10), c.at30, 30)) << std::hex << At(r.pixels, 30, 10);
        EXPECT_EQ(filter.runs.size(), c.filterRuns);
        for (auto [id, level] : filter.runs) {
            EXPECT_EQ(id, 1);
            EXPECT_EQ(level, 0);
        }
    }
    // No grey layer: nothing at all is drawn.
    DXImageSource r(40, 20, false, false);
    r.SetSource(&photo);
    r.BeginDrawWhole();
    r.DrawSplashStrokes({Stroke(3, {{10, 10}}, 8)});
    r.EndDraw();
    EXPECT_EQ(Ink(r.pixels).count, 0);

    // One stroke over a given layer, on top of the source.
    PixelBuffer layer = Solid(40, 20, kBlue);
    r.BeginDrawWhole();
    r.DrawSplashStroke(Stroke(0, {{30, 10}}, 6), &layer);
    r.EndDraw();
    EXPECT_EQ(At(r.pixels, 2, 2), 0xFFFF3000u);
    EXPECT_GT(Blue(At(r.pixels, 30, 10)), 200);
}

TEST(RendererBrush, PaintCompositionBuildsALayerOnlyWhenTheSettingsChange) {
    PixelBuffer photo = Solid(20, 20, kBlack);
    const morvex::BrushPoint p{10, 10};
    struct Case {
        const char* name;
        std::vector<BrushStroke> strokes;
        int builds;
        std::vector<std::pair<int, int>> runs;
        uint32_t last;  // the layer colour the last stroke shows
    };
    // builds counts the layers made, runs the filter calls among them. A colour layer is a build
    // without a run, so filter, colour, filter gives 3 builds and 2 runs. Returning to effect 5
    // runs it again, since just the latest layer is kept. A cleaner builds nothing, and a stroke
    // with effect id 0 goes on with the layer already there.
    const Case cases[] = {
        {"same filter twice", {Stroke(0, {p}, 9, 5), Stroke(0, {p}, 9, 5)}, 1, {{5, 0}}, 0xFF000005u},
        {"level differs", {Stroke(0, {p}, 9, 5), Stroke(0, {p}, 9, 5, 10)}, 2, {{5, 0}, {5, 10}}, 0xFF000A05u},
        {"filter, colour, filter", {Stroke(0, {p}, 9, 5), Stroke(1, {p}, 9, 0, 0, 7), Stroke(0, {p}, 9, 5)}, 3,
         {{5, 0}, {5, 0}}, 0xFF000005u},
        // After a cleaner the next stroke gets its own layer.
        {"filter, cleaner, other filter", {Stroke(0, {p}, 9, 5), Stroke(3, {p}, 9), Stroke(0, {p}, 9, 7)}, 2,
         {{5, 0}, {7, 0}}, 0xFF000007u},
        {"effect id 0 builds nothing", {Stroke(0, {p}, 9, 0)}, 0, {}, kBlack},
        {"effect id 0 keeps the layer", {Stroke(0, {p}, 9, 5), Stroke(0, {p}, 9, 0)}, 1, {{5, 0}}, 0xFF000005u},
        {"same colour twice", {Stroke(1, {p}, 9, 0, 0, 7), Stroke(1, {p}, 9, 0, 0, 7)}, 1, {}, 0xFFFE0000u},
        {"colour changes", {Stroke(1, {p}, 9, 0, 0, 7), Stroke(1, {p}, 9, 0, 0, 1)}, 2, {}, kBlack},
        {"cleaner shows the photo", {Stroke(1, {p}, 9, 0, 0, 7), Stroke(3, {p}, 9)}, 1, {}, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFilter filter;
        DXImageSource r(20, 20, false, false);
        r.SetSource(&photo);
        r.BeginDrawWhole();
        // Each stroke fully replaces the centre: draw the last one many times.
        std::vector<BrushStroke> strokes = c.strokes;
        // One dab leaves some of the ground visible; after 30 more at the same point the centre is
        // within 2 of the layer's colour.
        for (int i = 0; i < 30; ++i) strokes.back().points.push_back(p);
        r.DrawPaintStrokes(strokes);
        r.EndDraw();
        EXPECT_EQ(r.LayerBuildsForTesting(), c.builds);
        EXPECT_EQ(filter.runs, c.runs);
        EXPECT_TRUE(Close(At(r.pixels, 10, 10), c.last, 2)) << std::hex << At(r.pixels, 10, 10);
        // The corner is about 14 away from the centre, beyond the radius of 9, so the photo must
        // be untouched there.
        EXPECT_EQ(At(r.pixels, 0, 0), kBlack);
    }
    // No source: nothing; no strokes: the photo only.
    DXImageSource r(20, 20, false, false);
    r.BeginDrawWhole();
    r.DrawPaintStrokes({Stroke(1, {p}, 9, 0, 0, 7)});
    r.EndDraw();
    EXPECT_EQ(Ink(r.pixels).count, 0);
    r.SetSource(&photo);
    r.BeginDrawWhole();
    r.DrawPaintStrokes({});
    r.EndDraw();
    EXPECT_EQ(At(r.pixels, 10, 10), kBlack);
}

TEST(RendererBrush, PatternAndTextureLayersLineUpWithThePhoto) {
    TempHome home;
    // Tile: 4 x 2, left half red. Texture: 40 x 20, left half red, of another
    // size than the photo: scaled to cover it and cut out of the centre.
    WritePng(home.PackageDir() / "Assets" / "brush" / "tile.png",
             Generated(4, 2, [](int x, int) { return x < 2 ? kRed : kBlue; }));
    std::filesystem::create_directories(home.Home() / "LocalState" / "Addons" / "texpack");
    WritePng(home.Home() / "LocalState" / "Addons" / "texpack" / "tex.png", Generated(40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; }));
    PixelBuffer photo = Solid(40, 40, kBlack);
    struct Case {
        const char* name;
        BrushStroke stroke;
        std::vector<std::pair<int, bool>> redAt;  // x on row 20, red (else blue)
    };
    // Tiles are counted from the photo's left edge: x = 17 falls on tile column 17 % 4 = 1, which
    // is red, and x = 18 on column 2, which is blue.
    std::vector<Case> cases = {
        {"pattern", Stroke(2, {}, 20, 0, 0, 0, L"Assets/brush/tile.png"), {{17, true}, {18, false}, {21, true}, {23, false}}},
    };
    // Pattern offsets shift the tiles.
    BrushStroke shifted = Stroke(2, {}, 20, 0, 0, 0, L"Assets/brush/tile.png");
    // An offset of 1 moves the tiles one pixel to the right: x = 18 now shows column (18 - 1) % 4
    // = 1 and turns red.
    shifted.imageXOffset = 1;
    cases.push_back({"pattern shifted", shifted, {{17, true}, {18, true}, {19, false}, {20, false}, {21, true}}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 30; ++i) c.stroke.points.push_back({20, 20});
        DXImageSource r(40, 40, false, false);
        r.SetSource(&photo);
        r.BeginDrawWhole();
        r.DrawPaintStrokes({c.stroke});
        r.EndDraw();
        for (auto [x, red] : c.redAt) {
            const uint32_t px = At(r.pixels, x, 20);
            EXPECT_EQ(Red(px) > 200, red) << x << std::hex << " " << px;
            EXPECT_EQ(Blue(px) > 200, !red) << x << std::hex << " " << px;
        }
    }
    // The texture: left half red, right half blue, lined up with the photo.
    // Only the package and the add-ons folder are searched.
    WritePng(home.Home() / "LocalState" / "tex.png", Generated(40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; }));
    // The file just written makes tex.png and Addons/../tex.png name an existing image, so they
    // fail because of where it lies and not because it is missing.
    for (const wchar_t* path : {L"Addons/texpack/tex.png", L"Assets/brush/missing.png", L"../escape.png", L"tex.png",
                                L"Addons/../tex.png"}) {
        SCOPED_TRACE(std::string(path, path + wcslen(path)));
        BrushStroke s = Stroke(4, {}, 6, 0, 0, 0, path);
        // Covering the 40 x 40 photo takes a scale of 2, so the texture becomes 80 x 40 and loses
        // 20 columns on each side. Its border between red and blue moves from 40 to x = 20, which
        // puts the first point on red and the second on blue.
        for (int i = 0; i < 30; ++i) s.points.push_back({10, 20}), s.points.push_back({30, 20});
        DXImageSource r(40, 40, false, false);
        r.SetSource(&photo);
        r.BeginDrawWhole();
        r.DrawPaintStrokes({s});
        r.EndDraw();
        const bool loaded = std::wstring(path) == L"Addons/texpack/tex.png";
        EXPECT_EQ(Red(At(r.pixels, 10, 20)) > 200, loaded);
        EXPECT_EQ(Blue(At(r.pixels, 30, 20)) > 200, loaded);
        // A stroke whose image can't be loaded paints nothing, so the black photo stays exactly as
        // it was.
        EXPECT_EQ(At(r.pixels, 30, 20) == kBlack, !loaded);
    }
}

TEST(RendererBrush, AsyncPaintMatchesTheSavedCompositionAndKeepsTheRendererAlive) {
    FakeFilter filter;
    auto ui = std::make_shared<platform::CoreDispatcher>();
    PixelBuffer photo = Solid(20, 20, kBlack);
    const morvex::BrushPoint p{10, 10};
    std::vector<BrushStroke> strokes = {Stroke(0, {p}, 9, 5), Stroke(3, {{3, 3}}, 2), Stroke(0, {p}, 9, 7),
                                        Stroke(1, {{16, 16}}, 3, 0, 0, 7)};
    for (int i = 0; i < 30; ++i) strokes[2].points.push_back(p);

    // The synchronous result is the reference. It also runs the filters once, which counts in the
    // list of runs checked at the end.
    DXImageSource sync(20, 20, false, false);
    sync.SetSource(&photo);
    sync.BeginDrawWhole();
    sync.DrawPaintStrokes(strokes);
    sync.EndDraw();

    CountingHandler handler;
    auto r = DXImageSource::Create(20, 20, false, false);
    handler.renderer = r;
    r->SetSource(&photo);
    r->BeginDrawWhole();
    // The drawing is left open here: the strokes are painted in later dispatcher turns, and the
    // handler calls EndDraw when they are done.
    r->DrawPaintStrokesAsync(strokes, &handler, ui);
    std::weak_ptr<DXImageSource> weak = r;
    r.reset();
    // The posted handlers own the renderer now.
    EXPECT_FALSE(weak.expired());
    // Runs the posted steps on this thread, so the handler has been called by the time this
    // returns.
    ASSERT_TRUE(ui->RunUntilIdle());
    ASSERT_EQ(handler.calls, 1);
    ASSERT_EQ(handler.result.width, 20);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(handler.result.pixels[i], sync.pixels.pixels[i]) << i;
    EXPECT_TRUE(Close(At(handler.result, 10, 10), 0xFF000007u, 2));
    // Two runs from the synchronous drawing, then the same two from the asynchronous one. The
    // cleaner and the palette stroke add none.
    EXPECT_EQ(filter.runs, (std::vector<std::pair<int, int>>{{5, 0}, {7, 0}, {5, 0}, {7, 0}}));
    // The last reference may be dropped slightly after the callback, so the test waits up to 100 *
    // 10 ms before it insists that the renderer is gone.
    for (int i = 0; i < 100 && !weak.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(weak.expired());
}

TEST(RendererBrush, AsyncPaintCompletesAtOnceWhenThereIsNothingToDo) {
    auto ui = std::make_shared<platform::CoreDispatcher>();
    PixelBuffer photo = Solid(8, 8, kBlack);
    struct Case {
        const char* name;
        // source sets a photo, owned picks the renderer held by a shared_ptr over the one on the
        // stack, and strokes adds one stroke to the list.
        bool source, owned, strokes;
        bool succeeded;
        uint32_t pixel;
    };
    const Case cases[] = {
        {"no strokes", true, true, false, true, kBlack},
        {"no source", false, true, true, true, 0u},
        // Nothing could keep a renderer without a shared owner alive.
        {"not shared", true, false, true, false, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingHandler handler;
        std::shared_ptr<DXImageSource> shared = DXImageSource::Create(8, 8, false, false);
        DXImageSource plain(8, 8, false, false);
        DXImageSource& r = c.owned ? *shared : plain;
        if (c.source) r.SetSource(&photo);
        r.BeginDrawWhole();
        std::vector<BrushStroke> strokes;
        if (c.strokes) strokes.push_back(Stroke(1, {{4, 4}}, 3, 0, 0, 7));
        r.DrawPaintStrokesAsync(strokes, &handler, ui);
        // The dispatcher is never served in this test, so the call has to come from within
        // DrawPaintStrokesAsync, and nothing may be left pending.
        EXPECT_EQ(handler.calls, 1);
        EXPECT_EQ(handler.Succeeded(), c.succeeded);
        EXPECT_EQ(ui->Pending(), 0u);
        r.EndDraw();
        // With no strokes the photo is still drawn. The renderer that isn't shared reports failure
        // and draws nothing, not even the photo it was given.
        EXPECT_EQ(At(r.pixels, 4, 4), c.pixel);
        // A null handler is fine too.
        r.BeginDrawWhole();
        r.DrawPaintStrokesAsync(strokes, nullptr, ui);
        r.EndDraw();
    }
}

TEST(RendererBrush, PaletteClearAndOutOfRangeIndexes) {
    DXImageSource r(4, 4, false, false);
    for (auto [index, colour] : {std::pair{7, morvex::ColorPalette::GetInstance().GetColor(7)}, std::pair{-1, 0u},
                                 std::pair{100000, 0u}}) {
        r.BeginDrawWhole();
        // A different colour goes down first, so an index outside the palette has to clear to 0
        // and can't pass by leaving the pixels alone.
        r.Clear({255, 1, 2, 3});
        r.ClearToPaletteColor(index);
        r.EndDraw();
        EXPECT_EQ(At(r.pixels, 3, 3), colour);
    }
}
