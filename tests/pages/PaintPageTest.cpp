// The paint page, driven through the app's frame: strokes, undo and redo,
// brush layers, the panels and the recent brushes.
#include <filesystem>

#include "Data/BrushDataSource.h"
#include "PagesTestSupport.h"
#include "bridge/ComposingWrappers.h"
#include "bridge/ImageLoading.h"
#include "bridge/OperationImages.h"
#include "pages/PaintPage.h"
#include "platform/Runtime.h"
#include "platform/Storage.h"
#include "ImageFixtures.h"

using namespace pagestest;
using Velmora_::AppState;
using Velmora_::PaintPage;

namespace {

// The fixture puts a brush data source into the app next to the base fixture's resources, and its
// tests follow one path. OpenPaint sets the picture and opens the page, Stroke or a button click
// drives it, and Paint() reads back what the page committed to the history. Most tests then
// compare the page's shown image with Replayed(), which runs the stored history over the source
// image. That comparison ties what the user sees to what the record will give later.
class PaintPageTest : public ToolPageFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because it provides the app whose resources are filled here.
        // The test and the app share one BrushDataSource object, so groups a test appends through
        // the member are the ones the page finds.
        ToolPageFixture::SetUp();
        brushes = std::make_shared<::Data::BrushDataSource>();
        app->Resources()["BrushDataSource"] = brushes;
    }

    std::shared_ptr<PaintPage> OpenPaint(morvex::OperationPtr record = nullptr, bool reEdit = false) {
        // The stroke coordinates in the tests rest on this 200 x 150 picture. Setting it leaves
        // the history alone, so a test may add records before it calls this.
        SetPicture(200, 150);
        return Open<PaintPage>(Velmora_::PageNames::PaintPage, morvex::kOpPaint, std::move(record), reEdit);
    }

    // A stroke through the given points of the touch surface.
    void Stroke(std::initializer_list<ui::Point> points) {
        // At least one point is needed, since the first is read unconditionally. With a single
        // point the loop has no turn, and the stroke is a press and a release at the same place.
        // With more, the release repeats the position of the last move.
        auto it = points.begin();
        driver->Press(driver->PointOf("scrollViewerGrid", *it));
        for (++it; it != points.end(); ++it) driver->Move(driver->PointOf("scrollViewerGrid", *it));
        driver->Release(driver->PointOf("scrollViewerGrid", *(points.end() - 1)));
        Settle();
    }

    // The returned reference points to a static that the next call overwrites, so a reference kept
    // from an earlier call then shows the newer record. Unless the history holds exactly one
    // record the result is an empty set, which looks the same as a record without strokes. That
    // one record has to be a paint record, as its payload is dereferenced unchecked.
    static const morvex::BrushParams& Paint() {
        static morvex::BrushParams empty;
        auto all = Records();
        if (all.size() != 1) return empty;
        static morvex::BrushParams copy;
        copy = *morvex::PayloadIf<morvex::CPaintInfo>(*all[0]);
        return copy;
    }

    // Rows lie one after another without padding, so pixel (63, 50) of a 200 pixel wide image is
    // at 50 * 200 + 63 = 10063. The coordinates must lie inside the image. The unsigned result
    // compares directly with literals such as 0xFF0000FF.
    static uint32_t PixelAt(const Velmora_::PixelBuffer& b, int x, int y) {
        return static_cast<uint32_t>(b.pixels[size_t(y) * b.width + x]);
    }

    // Each call appends a group of its own that holds a single colour. The callers do this before
    // they open the page and then pick the colour as item 0 of the grid. The index is stored as
    // given, with no range check here, so a test can pass one the palette lacks.
    void AddColour(int32_t index) {
        auto group = std::make_shared<::Data::BrushDataGroup>(L"Colors", L"Colors", L"", L"", L"", L"");
        auto item = std::make_shared<::Data::BrushDataItem>(L"c", L"c", L"", L"", L"", L"");
        item->SetColorIndex(index);
        group->Items()->Append(item);
        brushes->AllColors()->Append(group);
    }

    std::shared_ptr<::Data::BrushDataSource> brushes;
};

TEST_F(PaintPageTest, ATapStoresOneDabAtTheImagePixelAndTheReplayMatches) {
    auto page = OpenPaint();
    EXPECT_FALSE(effects->IsBusy());
    // Opening the page must not touch the history, otherwise a visit without painting would leave
    // a record behind.
    EXPECT_TRUE(Records().empty()) << "nothing is written before the first stroke";
    EXPECT_EQ(page->CurrentBrush().brushType, morvex::kBrushFilter);
    EXPECT_EQ(page->CurrentBrush().effectId, 1);
    EXPECT_FLOAT_EQ(page->CurrentBrush().brushRadius, 25.0f);
    // The fitted picture starts 17 to the right of and 10 below the surface's origin in this
    // window. Surface point (80, 60) therefore becomes image pixel (63, 50), and the tests below
    // subtract the same offset.
    Stroke({{80, 60}});
    const auto& paint = Paint();
    ASSERT_EQ(paint.items.size(), 1u);
    ASSERT_EQ(paint.items[0].points.size(), 1u);
    EXPECT_FLOAT_EQ(paint.items[0].points[0].x, 80 - 17);
    EXPECT_FLOAT_EQ(paint.items[0].points[0].y, 60 - 10);
    EXPECT_FLOAT_EQ(paint.imageWidth, 200);
    EXPECT_FLOAT_EQ(paint.imageHeight, 150);
    EXPECT_NE(PixelsOf(page->ShownImage()), PixelsOf(AppState::Instance().sourceImage)) << "the dab shows";
    EXPECT_EQ(PixelsOf(page->ShownImage()), Preview());
    // The pixels are copied before the click because applying leaves the page. The replay
    // afterwards starts from the source image and has to arrive at the same pixels from the record
    // alone.
    const auto shown = PixelsOf(page->ShownImage());
    ASSERT_TRUE(driver->Click("applyButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_TRUE(AppState::Instance().isChanged);
    EXPECT_EQ(shown, Replayed()) << "apply of the history gives what the page showed";
}

TEST_F(PaintPageTest, SamplesAreNotInterpolatedAndARepeatedSampleIsDropped) {
    auto page = OpenPaint();
    // Four input points become three stored ones, as the second equals the first. The jump from
    // (40, 40) to (150, 120) adds no points in between, and the release at (160, 120) adds none
    // either.
    Stroke({{40, 40}, {40, 40}, {150, 120}, {160, 120}});
    ASSERT_EQ(Paint().items.size(), 1u);
    // This refers into the static copy behind Paint(), so the points have to be checked before
    // Paint() is called again further down.
    const auto& points = Paint().items[0].points;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[1].x, 150 - 17);
    EXPECT_FLOAT_EQ(points[2].x, 160 - 17);
    // A tap where the last sample was paints nothing but still stores a stroke.
    const auto before = PixelsOf(page->ShownImage());
    // The check for a repeated sample reaches across strokes: the previous stroke ended at (160,
    // 120), so this press counts as a repeat. Tests that paint over the same spot twice have to
    // approach it from another point.
    Stroke({{160, 120}});
    ASSERT_EQ(Paint().items.size(), 2u);
    EXPECT_TRUE(Paint().items[1].points.empty());
    EXPECT_EQ(PixelsOf(page->ShownImage()), before);
    const auto shown = PixelsOf(page->ShownImage());
    EXPECT_EQ(shown, Replayed());
}

TEST_F(PaintPageTest, UndoAndRedoRedrawTheVisibleStrokesAndCommitEachTime) {
    auto page = OpenPaint();
    ASSERT_TRUE(driver->Click("undoButton"));
    EXPECT_TRUE(Records().empty()) << "undo with no stroke does nothing";
    Stroke({{50, 50}, {70, 60}});
    const auto one = PixelsOf(page->ShownImage());
    Stroke({{120, 90}});
    ASSERT_TRUE(driver->Click("redoButton"));
    EXPECT_EQ(Paint().items.size(), 2u) << "redo with nothing undone does nothing";
    ASSERT_TRUE(driver->Click("undoButton"));
    Settle();
    // This is an index into the page's stroke list, so 0 means that the first of the two strokes
    // is the last one visible.
    EXPECT_EQ(page->LastVisibleStroke(), 0);
    // The record holds only the visible strokes, while the page itself keeps the undone one for
    // redo.
    ASSERT_EQ(Paint().items.size(), 1u);
    EXPECT_EQ(PixelsOf(page->ShownImage()), one);
    EXPECT_EQ(PixelsOf(page->ShownImage()), Replayed());
    ASSERT_TRUE(driver->Click("redoButton"));
    ASSERT_EQ(Paint().items.size(), 2u);
    EXPECT_EQ(PixelsOf(page->ShownImage()), Replayed());
    ASSERT_TRUE(driver->Click("undoButton"));
    ASSERT_TRUE(driver->Click("undoButton"));
    Settle();
    // The number of records is checked first, because Paint() also returns an empty set when there
    // is no record at all.
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_TRUE(Paint().items.empty()) << "a record without strokes stays";
    EXPECT_EQ(PixelsOf(page->ShownImage()), PixelsOf(AppState::Instance().sourceImage));
    // Drawing again starts a new list.
    Stroke({{30, 30}});
    // Both earlier strokes were undone, and the new stroke discards them instead of joining them.
    // The list would otherwise hold three.
    EXPECT_EQ(page->Strokes().size(), 1u);
    EXPECT_EQ(Paint().items.size(), 1u);
    ASSERT_TRUE(driver->Click("undoButton"));
    Settle();
    ASSERT_TRUE(driver->Click("applyButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    // The paint record may exist, but its only stroke was undone, so applying must not mark the
    // picture as changed.
    EXPECT_FALSE(AppState::Instance().isChanged) << "no stroke in effect";
}

TEST_F(PaintPageTest, HomeRestoresTheHistoryOfArrival) {
    // The sharpen record stands for work done before the visit. It has to be in the history before
    // the page opens, since that is the state the home button returns to.
    AppState::Instance().history.Add(morvex::CSharpen::Create(1));
    OpenPaint();
    Stroke({{60, 60}});
    // The history now holds the sharpen record and the paint record. Paint() returns its empty set
    // in that case, so this test looks at Records() directly.
    EXPECT_EQ(Records().size(), 2u);
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0]->GetType(), morvex::kOpSharpen);
}

TEST_F(PaintPageTest, ReEditScalesTheRecordToTheWorkingImageAndKeepsPainting) {
    morvex::BrushStroke s;
    s.brushType = morvex::kBrushColor;
    s.color = 2;
    s.brushRadius = 30;
    s.points = {{300, 150}};
    // The record was made for a 300 x 225 image and the page works at 200 x 150, a factor of 2/3.
    // The radius goes from 30 to 20 and the point from (300, 150) to (200, 100).
    AppState::Instance().history.Add(morvex::CPaintInfo::Create({s}, 300, 225));
    // The page receives a clone, so the scaling is done on its own copy and not on the record in
    // the history.
    auto page = OpenPaint(Records()[0]->Clone(), true);
    ASSERT_EQ(page->Strokes().size(), 1u);
    EXPECT_FLOAT_EQ(page->Strokes()[0].brushRadius, 20.0f);
    EXPECT_FLOAT_EQ(page->Strokes()[0].points[0].x, 200.0f);
    // The brush of the record edited again takes the first recent slot, ahead of the page's
    // default filter brush.
    EXPECT_EQ(page->RecentBrushes()[0].brushType, morvex::kBrushColor);
    Stroke({{60, 60}});
    ASSERT_EQ(Records().size(), 1u) << "the record edited again is replaced";
    EXPECT_EQ(Paint().items.size(), 2u);
    EXPECT_EQ(PixelsOf(page->ShownImage()), Replayed());
}

TEST_F(PaintPageTest, LayersAreRebuiltOnlyWhenTheBrushChanges) {
    auto page = OpenPaint();
    // The counter is read after arrival, since opening the page may already have made a layer.
    // Only the difference counts at the end, and it is 1 because a single call below returns true.
    const int renders = page->LayerRenders();
    morvex::BrushStroke none;
    none.brushType = morvex::kBrushFilter;
    none.effectId = 0;
    EXPECT_FALSE(page->RenderLayerSync(none)) << "effect 0 never renders";
    morvex::BrushStroke colour;
    colour.brushType = morvex::kBrushColor;
    colour.color = 3;
    EXPECT_TRUE(page->RenderLayerSync(colour));
    // The second call asks for the same colour, so the layer already fits and the call reports
    // that nothing was rendered.
    EXPECT_FALSE(page->RenderLayerSync(colour));
    // This stroke is left with its default values. It needs no layer, and the call must not count
    // as a render.
    morvex::BrushStroke cleaner;
    EXPECT_FALSE(page->RenderLayerSync(cleaner));
    EXPECT_EQ(page->LayerRenders(), renders + 1);
}

TEST_F(PaintPageTest, AColourOutsideThePaletteChangesNothingVisible) {
    AddColour(100000);
    auto page = OpenPaint();
    ASSERT_TRUE(driver->Click("colorButton"));
    Settle();
    ASSERT_TRUE(driver->IsPopupOpen("colorsFlyout"));
    ASSERT_TRUE(driver->ClickItem("colorsGridView", 0));
    Settle();
    EXPECT_FALSE(driver->IsPopupOpen("colorsFlyout"));
    EXPECT_EQ(page->CurrentBrush().brushType, morvex::kBrushColor);
    EXPECT_EQ(page->CurrentBrush().color, 100000);
    // Every layer pixel is zero, which includes alpha. The brush is accepted and its stroke is
    // stored, but it has nothing to put on the photo, neither on the page nor in the replay.
    for (uint32_t p : PixelsOf(page->LayerImage())) ASSERT_EQ(p, 0u);
    Stroke({{80, 60}, {100, 70}});
    EXPECT_EQ(PixelsOf(page->ShownImage()), PixelsOf(AppState::Instance().sourceImage));
    EXPECT_EQ(PixelsOf(page->ShownImage()), Replayed());
}

TEST_F(PaintPageTest, TheCleanerRevealsTheUnpaintedPhotoOverEarlierStrokes) {
    auto page = OpenPaint();
    Stroke({{80, 60}});
    const auto& base = AppState::Instance().sourceImage;
    EXPECT_NE(PixelAt(page->ShownImage(), 63, 50), PixelAt(base, 63, 50));
    ASSERT_TRUE(driver->Click("cleanerButton"));
    EXPECT_EQ(page->CurrentBrush().brushType, morvex::kBrushCleaner);
    // The stroke starts one pixel to the side because the previous one ended at (80, 60). A press
    // there would be dropped as a repeated sample and the cleaner would never touch the pixel
    // checked below.
    Stroke({{81, 60}, {80, 60}});
    EXPECT_EQ(PixelAt(page->ShownImage(), 63, 50), PixelAt(base, 63, 50));
    EXPECT_EQ(PixelsOf(page->ShownImage()), Replayed());
}

TEST_F(PaintPageTest, BackgroundPicturesCoverThePhotoAndResolveInsideTheirFolders) {
    namespace fs = std::filesystem;
    const fs::path dir = platform::ApplicationData::Current().LocalFolder()->FsPath() / "Addons" / "bgpack";
    fs::create_directories(dir);
    // Twice as wide: scaled to the photo's height and cut equally on both sides.
    Velmora_::PixelBuffer wide;
    // The picture is already 150 high, so it is not scaled and 200 of its 400 columns are surplus.
    // Cutting 100 from each side leaves columns 100 to 299, which are the blue ones. Red at either
    // edge of the layer would mean an uneven cut.
    wide.Allocate(400, 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 400; ++x)
            wide.pixels[size_t(y) * 400 + x] = static_cast<int32_t>(x < 100 || x >= 300 ? 0xFFFF0000u : 0xFF0000FFu);
    testsupport::WritePng(dir / "wide.png", wide);
    testsupport::WritePng(dir / "exact.png", TestPicture(200, 150));
    auto page = OpenPaint();
    morvex::BrushStroke bg;
    bg.brushType = morvex::kBrushTexture;
    bg.imagePath = L"Addons/bgpack/wide.png";
    EXPECT_TRUE(page->RenderLayerSync(bg));
    EXPECT_FALSE(page->RenderLayerSync(bg)) << "the same picture keeps the layer";
    ASSERT_EQ(page->LayerImage().width, 200);
    ASSERT_EQ(page->LayerImage().height, 150);
    EXPECT_EQ(PixelAt(page->LayerImage(), 0, 75), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(page->LayerImage(), 199, 75), 0xFF0000FFu);
    // The separators are backslashes here and forward slashes above; both forms must lead to the
    // same folder.
    bg.imagePath = L"Addons\\bgpack\\exact.png";
    EXPECT_TRUE(page->RenderLayerSync(bg));
    // A picture of exactly the photo's size has to arrive pixel for pixel, as resampling could
    // alter values even at the same size.
    EXPECT_EQ(PixelsOf(page->LayerImage()), PixelsOf(TestPicture(200, 150))) << "used without resampling";
    Stroke({{80, 60}});
    EXPECT_EQ(PixelsOf(page->ShownImage()), Replayed());

    Velmora_::PixelBuffer out;
    // The refused paths climb out of the add-on folder, are absolute, lack the leading Addons
    // folder or begin with a parent step. The trace tells the cases apart by the length of the
    // path, such as 11 for the absolute one.
    for (const wchar_t* bad : {L"Addons\\..\\..\\wide.png", L"/etc/passwd", L"bgpack\\wide.png", L"..\\Addons\\x.png"}) {
        SCOPED_TRACE(std::wstring(bad).size());
        EXPECT_FALSE(Velmora_::DXImageSource::LoadBrushPicture(bad, out));
    }
    // A well-formed path goes through the same loader at the end, which shows that the loader does
    // not simply refuse everything.
    EXPECT_TRUE(Velmora_::DXImageSource::LoadBrushPicture(L"Addons/bgpack/wide.png", out));
}

TEST_F(PaintPageTest, PanelsTakeTheWindowWidthAndOpenOnce) {
    auto page = OpenPaint();
    const double W = std::floor(driver->Window()->Bounds().Width);
    ASSERT_TRUE(driver->Click("colorButton"));
    // The colour panel spans the whole window width, rounded down. Its grid is 4 smaller in both
    // directions: W - 4 wide and 120 - 4 = 116 high.
    EXPECT_EQ(driver->Find("colorsFlyout")->Width(), W);
    EXPECT_EQ(driver->Find("colorsFlyout")->Height(), 120);
    EXPECT_EQ(driver->Find("colorsGridView")->Width(), W - 4);
    EXPECT_EQ(driver->Find("colorsGridView")->Height(), 116);
    EXPECT_EQ(driver->Find("colorsFlyout")->CanvasLeft(), 0);
    ASSERT_TRUE(driver->Click("filterButton"));
    EXPECT_FALSE(driver->IsPopupOpen("colorsFlyout")) << "one panel at a time";
    // 200 x 150 fitted into 176 x 176 is 176 x 132: cells of 152.
    EXPECT_EQ(driver->Find("filtersFlyout")->Height(), 152 + 139);
    // The two grids, 152 and 135 high, add up to the stack panel's 287. The flyout around it is 4
    // higher, at 291.
    EXPECT_EQ(driver->Find("filtersStackPanelP")->Height(), 152 + 135);
    EXPECT_EQ(driver->Find("filtersGridViewP")->Height(), 152);
    EXPECT_EQ(driver->Find("filterGroupsGridViewP")->Height(), 135);
    // The height of 10 serves as a marker: if a click on the button of an open panel laid it out
    // again, the height would go back to 291.
    driver->Find("filtersFlyout")->SetHeight(10);
    ASSERT_TRUE(driver->Click("filterButton"));
    EXPECT_EQ(driver->Find("filtersFlyout")->Height(), 10) << "a click while open does nothing";
    // A press while a panel is open only closes it.
    Stroke({{80, 60}});
    EXPECT_FALSE(driver->IsPopupOpen("filtersFlyout"));
    EXPECT_TRUE(Records().empty());
    (void)page;
}

TEST_F(PaintPageTest, BrushSizeAndRecentBrushes) {
    AddColour(2);
    auto page = OpenPaint();
    // The slots count from 1 in the element names and from 0 in RecentBrushes(), so imageStack1
    // shows entry 0.
    EXPECT_EQ(driver->Find("imageStack1")->Visibility(), ui::Visibility::Visible) << "the first brush";
    EXPECT_EQ(driver->Find("imageStack2")->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(page->RecentBrushes()[0].brushType, morvex::kBrushFilter);
    ASSERT_TRUE(driver->Click("BrushTools"));
    // The first brush already has radius 25, which is size 50. Going to 40 first makes the step to
    // 50 a real change of the slider.
    ASSERT_TRUE(driver->SetSlider("brushSize", 40));
    ASSERT_TRUE(driver->SetSlider("brushSize", 50));
    // The slider sets the diameter, so 50 gives radius 25. The rings in the lens are drawn at
    // twice the diameter, hence 100.
    EXPECT_FLOAT_EQ(page->CurrentBrush().brushRadius, 25.0f);
    EXPECT_EQ(driver->Find("lensFingerBlack")->Width(), 100);
    EXPECT_EQ(driver->Find("lensFingerWhite")->Height(), 100);
    // The same colour is picked twice to show that the list does not merge equal brushes. Each
    // pick goes to the front and moves the filter brush down one place, from entry 0 to entry 2.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(driver->Click("colorButton"));
        ASSERT_TRUE(driver->ClickItem("colorsGridView", 0));
        Settle();
    }
    EXPECT_EQ(page->RecentBrushes()[0].brushType, morvex::kBrushColor);
    EXPECT_EQ(page->RecentBrushes()[1].brushType, morvex::kBrushColor) << "picked twice, two slots";
    EXPECT_EQ(page->RecentBrushes()[2].brushType, morvex::kBrushFilter);
    EXPECT_EQ(driver->Find("imageStack3")->Visibility(), ui::Visibility::Visible);
    auto filterImage = driver->Find<ui::Image>("imageStackImage3")->Source();
    ASSERT_TRUE(filterImage);
    ASSERT_TRUE(driver->Click("BrushTools"));
    ASSERT_TRUE(driver->Click("recentBrush3"));
    EXPECT_FALSE(driver->IsPopupOpen("brushToolsFlyout"));
    Settle();
    EXPECT_EQ(page->RecentBrushes()[0].brushType, morvex::kBrushFilter) << "moved to the front";
    // The comparison is by image object: the thumbnail travels with its brush to the first slot
    // and is not made anew.
    EXPECT_EQ(driver->Find<ui::Image>("imageStackImage1")->Source(), filterImage);
    EXPECT_EQ(page->CurrentBrush().brushType, morvex::kBrushFilter);
    Stroke({{80, 60}});
    EXPECT_EQ(PixelsOf(page->ShownImage()), Replayed());
}

}  // namespace

namespace {

TEST_F(PaintPageTest, AWindowSizeChangeRebuildsTheBaseLayerAndStrokesAtTheNewSize) {
    auto page = OpenPaint();
    Stroke({{80, 60}, {120, 90}});
    // A size that keeps the fitted size only lays the preview out again.
    driver->Resize(driver->Window()->Bounds().Width + 10, driver->Window()->Bounds().Height);
    Settle();
    EXPECT_FALSE(effects->IsBusy());
    EXPECT_EQ(page->BaseImage().width, 200);
    // Fit area 100 x 560: the picture at 100 x 75, strokes at half size.
    driver->Resize(140, 600);
    Settle();
    EXPECT_FALSE(effects->IsBusy());
    ASSERT_EQ(page->BaseImage().width, 100);
    ASSERT_EQ(page->BaseImage().height, 75);
    Velmora_::PixelBuffer fitted;
    // The expected base comes from the original source with an empty operation list, so a stroke
    // painted into the page's base would show up as a difference.
    Velmora_::FitSizeForOperations(fitted, AppState::Instance().sourceImage, {}, 100, 560);
    EXPECT_EQ(PixelsOf(page->BaseImage()), PixelsOf(fitted)) << "the base holds none of the page's strokes";
    EXPECT_EQ(page->LayerImage().width, 100) << "the current brush's layer is rebuilt";
    // Surface x 80 was image x 63 at the old size and is 31.5 at half size. The radius is halved
    // in the same way, from 25 to 12.5.
    EXPECT_FLOAT_EQ(page->Strokes()[0].points[0].x, (80 - 17) / 2.0f);
    EXPECT_FLOAT_EQ(page->Strokes()[0].brushRadius, 12.5f);
    Velmora_::PixelBuffer expected = fitted;
    // A separate history is built from the page's scaled strokes, and running it over the fitted
    // picture tells what the page should show after the rebuild.
    morvex::OperationHistory one;
    one.Add(morvex::CPaintInfo::Create(page->Strokes(), 100, 75));
    Velmora_::RunOperationsSync(nullptr, &expected, one);
    EXPECT_EQ(PixelsOf(page->ShownImage()), PixelsOf(expected));
    EXPECT_EQ(Preview(), PixelsOf(expected));
    // Painting goes on at the new size.
    Stroke({{40, 40}});
    EXPECT_FLOAT_EQ(Paint().imageWidth, 100);
    ASSERT_EQ(Paint().items.size(), 2u);
    Velmora_::PixelBuffer again = fitted;
    // Replayed() would start from the 200 pixel wide source. The strokes now belong to a 100 pixel
    // wide image, so the history runs over the fitted copy instead.
    Velmora_::RunOperationsSync(nullptr, &again, AppState::Instance().history);
    EXPECT_EQ(PixelsOf(page->ShownImage()), PixelsOf(again));
}

}  // namespace

namespace {

TEST_F(PaintPageTest, PackGroupsSelectAndDownloadOnlyWhenNeeded) {
    auto builtIn = std::make_shared<::Data::BrushDataGroup>(L"Textures", L"Textures", L"", L"", L"", L"");
    auto pack = std::make_shared<::Data::BrushDataGroup>(L"texpack9", L"Pack", L"", L"", L"", L"");
    pack->Items()->Append(std::make_shared<::Data::BrushDataItem>(L"x", L"Addons\\texpack9\\x.jpg", L"", L"", L"", L""));
    // The order of appending decides the item numbers used below: 0 is the built-in group and 1
    // the pack. The test writes no file for the pack's picture, so selecting the pack calls for a
    // download.
    brushes->AllTextures()->Append(builtIn);
    brushes->AllTextures()->Append(pack);
    OpenPaint();
    EXPECT_EQ(brushes->SelectedTextureGroup(), builtIn) << "the first group on arrival";
    ASSERT_TRUE(driver->Click("textureButton"));
    // The connectivity level is shared by the whole process, so it is put back right after the two
    // clicks and before the remaining checks.
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::None);
    ASSERT_TRUE(driver->ClickItem("textureGroupsGridView", 0));
    EXPECT_FALSE(driver->IsPopupOpen("messageCheckInternetAccess")) << "the built-in group never downloads";
    ASSERT_TRUE(driver->ClickItem("textureGroupsGridView", 1));
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::InternetAccess);
    EXPECT_TRUE(driver->IsPopupOpen("messageCheckInternetAccess"));
    EXPECT_EQ(brushes->SelectedTextureGroup(), pack) << "still selected";
    // Without a connection no download begins, so the pack must not show an install status, though
    // its one item is still listed.
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(driver->Find<ui::GridView>("textureGridView")->ShownItems().size(), 1u);
}

}  // namespace

namespace {

TEST_F(PaintPageTest, AFilterPickedFromThePanelBecomesTheBrushAndARecentBrush) {
    auto page = OpenPaint();
    ASSERT_GT(effects->AllFilters()->Size(), 0u);
    EXPECT_EQ(effects->SelectedGroup(), effects->AllFilters()->GetAt(0)) << "the first filter group is shown";
    const auto shown = effects->SelectedGroup()->Items();
    ASSERT_GT(shown->Size(), 1u);
    ASSERT_TRUE(driver->Click("filterButton"));
    ASSERT_TRUE(driver->ClickItem("filtersGridViewP", 1));
    // This has to be read before Settle(), which lets the work item finish and clears the busy
    // state.
    EXPECT_TRUE(effects->IsBusy()) << "the layer is made on a work item";
    Settle();
    EXPECT_FALSE(effects->IsBusy());
    EXPECT_FALSE(driver->IsPopupOpen("filtersFlyout"));
    // The data source keeps the effect id as text while the brush holds a number, so it is
    // converted before the comparisons.
    const int32_t id = std::stoi(shown->GetAt(1)->EffectId());
    EXPECT_EQ(page->CurrentBrush().brushType, morvex::kBrushFilter);
    EXPECT_EQ(page->CurrentBrush().effectId, id);
    EXPECT_EQ(page->RecentBrushes()[0].effectId, id);
    EXPECT_EQ(page->RecentBrushes()[1].effectId, 1) << "the first brush moved down";
    Stroke({{80, 60}, {90, 70}});
    EXPECT_EQ(Paint().items[0].effectId, id);
    EXPECT_EQ(PixelsOf(page->ShownImage()), Replayed());
}

}  // namespace

namespace {

// CommandLineApply exists only when VELMORA_EXE is defined, so this test needs that macro at
// compile time. The history passes through a saved XML file and the pictures through PNG, which is
// lossless, so the comparison can be exact. A filter stroke and a cleaner stroke together also
// check that their order survives.
TEST_F(PaintPageTest, TheCommandLineApplyOfTheSavedHistoryGivesThePaintedPicture) {
    auto page = OpenPaint();
    Stroke({{50, 40}, {90, 70}, {130, 100}});
    ASSERT_TRUE(driver->Click("cleanerButton"));
    Stroke({{90, 70}});
    const auto shown = PixelsOf(page->ShownImage());
    ASSERT_TRUE(driver->Click("applyButton"));
    Settle();
    EXPECT_EQ(CommandLineApply(AppState::Instance().history, AppState::Instance().sourceImage), shown);
}

}  // namespace

namespace {

TEST_F(PaintPageTest, PanAndZoomModeStopsPaintingAndZoomedPointsStayInImagePixels) {
    auto page = OpenPaint();
    ASSERT_TRUE(driver->Check("panZoomButton", true));
    EXPECT_TRUE(page->PanZoomMode());
    EXPECT_EQ(driver->Find<ui::ScrollViewer>("scrollViewer")->ZoomMode(), ui::ZoomMode::Enabled);
    Stroke({{80, 60}});
    EXPECT_TRUE(Records().empty()) << "pointer input pans instead";
    // The view is scrolled and enlarged while panning is still on, because choosing the cleaner
    // below ends that mode and switches zooming off.
    driver->Find<ui::ScrollViewer>("scrollViewer")->ChangeView(40.0, 30.0, 2.0f);
    Settle();
    ASSERT_TRUE(driver->Click("cleanerButton"));
    EXPECT_FALSE(page->PanZoomMode());
    EXPECT_EQ(driver->Find<ui::ScrollViewer>("scrollViewer")->ZoomMode(), ui::ZoomMode::Disabled);
    Stroke({{80, 60}});
    ASSERT_EQ(Paint().items.size(), 1u);
    ASSERT_EQ(Paint().items[0].points.size(), 1u);
    // The stroke is given in the surface's own coordinates, so (80, 60) still means pixel (63, 50)
    // in the zoomed view. A small tolerance absorbs the rounding of the conversions to window
    // coordinates and back.
    EXPECT_NEAR(Paint().items[0].points[0].x, 63, 1e-3);
    EXPECT_NEAR(Paint().items[0].points[0].y, 50, 1e-3);
}

TEST_F(PaintPageTest, TheMagnifierMovesOutOfTheFingersWay) {
    auto page = OpenPaint();
    const double H = driver->Window()->Bounds().Height;
    auto lens = driver->Find("lensFlyout");
    EXPECT_EQ(lens->CanvasLeft(), 10);
    EXPECT_EQ(lens->CanvasTop(), 100);
    // The lens starts at the top left, at (10, 100), and a finger at (100, 100) lies under it, so
    // it drops to the bottom.
    page->PlaceMagnifier({100, 100});
    EXPECT_EQ(lens->CanvasTop(), H - 304);
    page->PlaceMagnifier({100, 100});
    EXPECT_EQ(lens->CanvasTop(), H - 304) << "stays at the bottom";
    // The lens now starts at H - 304, so a finger at H - 300 is under it again and sends it back
    // to the top.
    page->PlaceMagnifier({100, H - 300});
    EXPECT_EQ(lens->CanvasTop(), 100);
    // At x 400 the finger is well to the right of the lens. Its height alone must not make the
    // lens move.
    page->PlaceMagnifier({400, 100});
    EXPECT_EQ(lens->CanvasTop(), 100);
}

}  // namespace

namespace {

TEST_F(PaintPageTest, PressingTheToolBarButtonsPaintsNothing) {
    auto page = OpenPaint();
    Stroke({{50, 50}, {70, 60}});
    Stroke({{120, 90}, {130, 95}});
    const auto two = PixelsOf(page->ShownImage());
    // PressOn sends a real pointer press and release at the button, unlike Click. If the press
    // also reached the painting surface, it would start a stroke, and a new stroke discards what
    // undo has just hidden.
    PressOn("undoButton");
    EXPECT_EQ(page->Strokes().size(), 2u) << "the button's press is no stroke";
    ASSERT_EQ(Paint().items.size(), 1u);
    PressOn("redoButton");
    ASSERT_EQ(Paint().items.size(), 2u) << "the undone stroke comes back";
    EXPECT_EQ(PixelsOf(page->ShownImage()), two);
    PressOn("colorButton");
    // The second press arrives while the colour panel is open, a different path for the pointer,
    // and must not leave a stroke either.
    PressOn("colorButton");
    EXPECT_EQ(page->Strokes().size(), 2u);
}

}  // namespace
