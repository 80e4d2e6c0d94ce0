// The colour splash page, driven through the app's frame: the grey layer,
// colour and grey strokes, undo and redo, brush size, pan mode and re-editing.
#include <algorithm>

#include "PagesTestSupport.h"
#include "app/UiAccessors.h"
#include "bridge/OperationImages.h"
#include "operations/Operation.h"
#include "pages/ColorSplashPage.h"

using namespace pagestest;
using Velmora_::AppState;
using Velmora_::ColorSplashPage;

namespace {

// Paints on the page through the driver and compares three things: the strokes the page holds, the
// single record in the history, and the shown pixels against a replay of that record. The 200 x
// 150 picture starts at (17, 10) in scrollViewerGrid, so a stroke point less that offset is the
// stored picture coordinate.
class ColorSplashPageTest : public ToolPageFixture {
protected:
    // The picture is set before the page opens because the page builds its layers from it. A null
    // record opens the page without earlier strokes.
    std::shared_ptr<ColorSplashPage> OpenSplash(morvex::OperationPtr record = nullptr, bool reEdit = false) {
        SetPicture(200, 150);
        return Open<ColorSplashPage>(Velmora_::PageNames::ColorSplashPage, morvex::kOpColorSplash, std::move(record),
                                     reEdit);
    }

    // Presses at the first point, moves through the others and releases at the last one. A list of
    // one point is a tap; an empty list is not allowed, since the first and last points are read
    // unconditionally. Settling at the end lets rendering finish before the caller compares
    // pixels.
    void Stroke(std::initializer_list<ui::Point> points) {
        auto it = points.begin();
        driver->Press(driver->PointOf("scrollViewerGrid", *it));
        for (++it; it != points.end(); ++it) driver->Move(driver->PointOf("scrollViewerGrid", *it));
        driver->Release(driver->PointOf("scrollViewerGrid", *(points.end() - 1)));
        Settle();
    }

    // Opens the brush tools the way a user does.
    void OpenBrushTools() {
        // Unchecking first makes the next check a real change even when the button is already on.
        // Its result is ignored, as the button may be off already.
        driver->Check("BrushTools", false);
        ASSERT_TRUE(driver->Check("BrushTools", true));
        Settle();
    }

    // The page keeps its strokes in one record, so another count gives empty parameters. That
    // looks the same as a record without strokes, and tests that care check the record count
    // separately.
    static morvex::BrushParams Splash() {
        auto all = Records();
        if (all.size() != 1) return {};
        const auto* p = morvex::PayloadIf<morvex::CColorSplashInfo>(*all[0]);
        return p ? *p : morvex::BrushParams{};
    }
};

TEST_F(ColorSplashPageTest, ShowsGreyFirstAndOkWithoutStrokesLeavesTheHistory) {
    auto page = OpenSplash();
    EXPECT_FALSE(effects->IsBusy());
    EXPECT_TRUE(Records().empty());
    // Until a stroke is drawn the page shows its grey layer alone, and no record exists.
    EXPECT_EQ(PixelsOf(page->ShownImage()), PixelsOf(page->GreyLayer()));
    EXPECT_NE(PixelsOf(page->GreyLayer()), PixelsOf(AppState::Instance().sourceImage));
    EXPECT_EQ(Preview(), PixelsOf(page->GreyLayer()));
    EXPECT_EQ(page->CurrentStroke().brushType, morvex::kBrushCleaner);
    EXPECT_FLOAT_EQ(page->CurrentStroke().brushRadius, 25.0f);
    ASSERT_TRUE(driver->Click("applyButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_TRUE(Records().empty());
    EXPECT_FALSE(AppState::Instance().isChanged);
}

TEST_F(ColorSplashPageTest, StrokesArePicturePixelsAndOkMatchesTheReplay) {
    auto page = OpenSplash();
    // The doubled first point is dropped, leaving two, and (80, 60) on the grid is stored as (63,
    // 50).
    Stroke({{80, 60}, {80, 60}, {120, 90}});
    auto splash = Splash();
    ASSERT_EQ(splash.items.size(), 1u);
    ASSERT_EQ(splash.items[0].points.size(), 2u) << "a repeated point adds nothing";
    EXPECT_FLOAT_EQ(splash.items[0].points[0].x, 80 - 17);
    EXPECT_FLOAT_EQ(splash.items[0].points[0].y, 60 - 10);
    EXPECT_EQ(splash.items[0].brushType, morvex::kBrushCleaner);
    EXPECT_FLOAT_EQ(splash.imageWidth, 200);
    EXPECT_FLOAT_EQ(splash.imageHeight, 150);
    // The grey brush paints grey back over the colour.
    OpenBrushTools();
    ASSERT_TRUE(driver->Click("greyBrushButton"));
    Stroke({{100, 70}});
    splash = Splash();
    ASSERT_EQ(splash.items.size(), 2u);
    // The two brushes are told apart by type: colour strokes are stored as kBrushCleaner, grey
    // ones as kBrushFilter with an effect number.
    EXPECT_EQ(splash.items[1].brushType, morvex::kBrushFilter);
    EXPECT_EQ(splash.items[1].effectId, 1);
    // Edge strokes store negative coordinates.
    OpenBrushTools();
    ASSERT_TRUE(driver->Click("colourBrushButton"));
    Stroke({{5, 4}});
    splash = Splash();
    ASSERT_EQ(splash.items.size(), 3u);
    // The press falls in the margin outside the picture, giving (-12, -6). The point is stored
    // without clamping, since a wide brush centred there can still reach the picture.
    EXPECT_FLOAT_EQ(splash.items[2].points[0].x, 5 - 17);
    EXPECT_FLOAT_EQ(splash.items[2].points[0].y, 4 - 10);
    // Taken before leaving the page, then compared with the replay both before and after OK, so
    // accepting must not alter the result.
    const auto shown = PixelsOf(page->ShownImage());
    EXPECT_EQ(shown, Replayed());
    ASSERT_TRUE(driver->Click("applyButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_TRUE(AppState::Instance().isChanged);
    EXPECT_EQ(shown, Replayed());
}

TEST_F(ColorSplashPageTest, UndoRedoAndANewStrokeAfterUndo) {
    auto page = OpenSplash();
    ASSERT_TRUE(driver->Click("undoButton"));
    EXPECT_TRUE(Records().empty()) << "undo with nothing in effect does nothing";
    Stroke({{50, 50}, {70, 60}});
    const auto one = PixelsOf(page->ShownImage());
    Stroke({{120, 90}});
    ASSERT_TRUE(driver->Click("redoButton"));
    // Nothing has been undone yet, so redo leaves both strokes as they are.
    EXPECT_EQ(Splash().items.size(), 2u);
    ASSERT_TRUE(driver->Click("undoButton"));
    // The position is the index of the last stroke in effect: 1 after two strokes, 0 after one
    // undo, and -1 when none is left.
    EXPECT_EQ(page->UndoPosition(), 0);
    ASSERT_EQ(Splash().items.size(), 1u);
    // Undo has to give back exactly the pixels seen after the first stroke, and these must also
    // match a replay of the shortened record.
    EXPECT_EQ(PixelsOf(page->ShownImage()), one);
    EXPECT_EQ(PixelsOf(page->ShownImage()), Replayed());
    ASSERT_TRUE(driver->Click("redoButton"));
    EXPECT_EQ(Splash().items.size(), 2u);
    EXPECT_EQ(PixelsOf(page->ShownImage()), Replayed());
    ASSERT_TRUE(driver->Click("undoButton"));
    ASSERT_TRUE(driver->Click("undoButton"));
    EXPECT_EQ(page->UndoPosition(), -1);
    EXPECT_TRUE(Splash().items.empty()) << "a record with no strokes is pushed";
    // Undoing everything keeps a record with an empty list, unlike a page that has not been drawn
    // on, which has no record.
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(PixelsOf(page->ShownImage()), PixelsOf(page->GreyLayer()));
    // A new stroke drops the undone ones; redo then does nothing.
    Stroke({{90, 90}});
    // Both undone strokes are discarded when the new one is added, so the list holds one stroke
    // rather than three.
    EXPECT_EQ(page->Strokes().size(), 1u);
    ASSERT_TRUE(driver->Click("redoButton"));
    EXPECT_EQ(Splash().items.size(), 1u);
    EXPECT_EQ(PixelsOf(page->ShownImage()), Replayed());
    ASSERT_TRUE(driver->Click("undoButton"));
    ASSERT_TRUE(driver->Click("applyButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_FALSE(AppState::Instance().isChanged) << "nothing in effect is no change";
}

TEST_F(ColorSplashPageTest, TheBrushToolsPanelSitsOverItsButtonAboveTheBarInBothOrientations) {
    auto page = OpenSplash();
    for (const auto& [w, h] : {std::pair{480.0, 800.0}, std::pair{800.0, 480.0}}) {
        // The panel is opened again after the resize, so its position is worked out for the
        // current window and not carried over from the other orientation.
        driver->Resize(w, h);
        Settle();
        OpenBrushTools();
        auto popup = page->FindName<ui::Popup>("brushToolsFlyout");
        ASSERT_TRUE(popup->IsOpen());
        const ui::Rect panel = Velmora_::GetElementBounds(page->FindName("brushToolsPanel"));
        const ui::Rect button = Velmora_::GetElementBounds(page->FindName("BrushTools"));
        EXPECT_GT(panel.Width, 0);
        EXPECT_GT(panel.Height, 0);
        EXPECT_GE(panel.X, 0);
        EXPECT_LE(panel.X + panel.Width, w + 0.5);
        const ui::Rect bar = Velmora_::GetElementBounds(page->FindName("colorSplashControls"));
        EXPECT_NEAR(bar.Y + bar.Height, h, 0.5) << "the tool bar along the window's bottom";
        EXPECT_NEAR(panel.Y + panel.Height, bar.Y, 0.5) << "the panel's bottom on the bar's top";
        // The panel is centred on its button unless that would push it past a window side; its
        // centre then stops half a panel width from that side.
        EXPECT_NEAR(panel.X + panel.Width / 2, std::clamp(button.X + button.Width / 2, panel.Width / 2, w - panel.Width / 2),
                    0.5);
        // Every control of the panel can be reached and the size slider works.
        ASSERT_TRUE(driver->SetSlider("brushSize", 40));
        // The slider gives the diameter: 40 on the slider is a radius of 20.
        EXPECT_FLOAT_EQ(page->CurrentStroke().brushRadius, 20.0f);
        const ui::Rect slider = Velmora_::GetElementBounds(page->FindName("brushSize"));
        EXPECT_GE(slider.Y, panel.Y);
        EXPECT_LE(slider.Y + slider.Height, panel.Y + panel.Height + 0.5);
        driver->Check("BrushTools", false);
    }
}

TEST_F(ColorSplashPageTest, BrushSizePanModeAndHome) {
    auto page = OpenSplash();
    OpenBrushTools();
    ASSERT_TRUE(driver->SetSlider("brushSize", 30));
    EXPECT_FLOAT_EQ(page->CurrentStroke().brushRadius, 15.0f);
    // The finger rings of the magnifier are drawn at twice the brush's diameter: 2 * 30 = 60.
    EXPECT_DOUBLE_EQ(page->FindName("lensFingerBlack")->Width(), 60);
    EXPECT_DOUBLE_EQ(page->FindName("lensFingerWhite")->Height(), 60);
    ASSERT_TRUE(driver->Check("panModeButton", true));
    EXPECT_TRUE(page->PanMode());
    Stroke({{60, 60}});
    EXPECT_TRUE(Records().empty()) << "pan mode does not draw";
    EXPECT_EQ(driver->Find<ui::ScrollViewer>("scrollViewer")->ZoomMode(), ui::ZoomMode::Enabled);
    // Scrolls and doubles the zoom while pan mode allows it. Choosing a brush afterwards ends pan
    // mode, and the stroke below is then drawn on the changed view.
    driver->Find<ui::ScrollViewer>("scrollViewer")->ChangeView(40.0, 30.0, 2.0f);
    Settle();
    OpenBrushTools();
    ASSERT_TRUE(driver->Click("colourBrushButton"));
    EXPECT_FALSE(page->PanMode());
    EXPECT_EQ(driver->Find<ui::ScrollViewer>("scrollViewer")->ZoomMode(), ui::ZoomMode::Disabled);
    // Press and release are sent separately so that the magnifier can be looked at while the
    // pointer is still down.
    driver->Press(driver->PointOf("scrollViewerGrid", {80, 60}));
    EXPECT_TRUE(page->FindName<ui::Popup>("lensFlyout")->IsOpen()) << "the magnifier shows while drawing";
    driver->Release(driver->PointOf("scrollViewerGrid", {80, 60}));
    Settle();
    EXPECT_FALSE(page->FindName<ui::Popup>("lensFlyout")->IsOpen());
    ASSERT_EQ(Splash().items.size(), 1u);
    EXPECT_FLOAT_EQ(Splash().items[0].brushRadius, 15.0f);
    // 80 - 17 = 63, the same value as at normal zoom. Storing window distances would give a
    // different number here.
    EXPECT_NEAR(Splash().items[0].points[0].x, 63, 1e-3) << "picture pixels whatever the zoom";
    EXPECT_NEAR(Splash().items[0].points[0].y, 50, 1e-3);
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_TRUE(Records().empty()) << "home puts the history back";
}

TEST_F(ColorSplashPageTest, BackLeavesAtOnceUntilAStrokeThenAsksToSave) {
    auto page = OpenSplash();
    // Escape acts as the back key. With no stroke drawn there is nothing to save, so the page
    // closes without asking.
    driver->Window()->KeyDown(ui::VirtualKey::Escape);
    Settle();
    EXPECT_TRUE(OnEditor());
    page = OpenSplash();
    Stroke({{60, 60}});
    driver->Window()->KeyDown(ui::VirtualKey::Escape);
    Settle();
    // The page stays open behind the question, still holding the stroke.
    EXPECT_FALSE(OnEditor());
    EXPECT_TRUE(page->FindName<ui::Popup>("messageSave")->IsOpen());
}

TEST_F(ColorSplashPageTest, ReEditScalesStrokesToTheWorkingWidth) {
    morvex::BrushStroke s;
    s.brushType = morvex::kBrushCleaner;
    s.brushRadius = 30;
    s.points = {{300, 150}};
    // The stroke was recorded on a picture 300 wide and the working one is 200 wide, so it scales
    // by 2 / 3: radius 30 becomes 20 and x 300 becomes 200. Dividing by 299.5 itself would give a
    // radius of about 20.03 and fail the check.
    AppState::Instance().history.Add(morvex::CColorSplashInfo::Create({s}, 299.5f, 225));
    // The page gets a clone, so the record in the history is a separate object until the page
    // replaces it.
    auto page = OpenSplash(Records()[0]->Clone(), true);
    ASSERT_EQ(page->Strokes().size(), 1u);
    EXPECT_FLOAT_EQ(page->Strokes()[0].brushRadius, 20.0f) << "stored width 299.5 counts as 300";
    EXPECT_FLOAT_EQ(page->Strokes()[0].points[0].x, 200.0f);
    // The loaded stroke counts as in effect, so it can be undone like a newly drawn one.
    EXPECT_EQ(page->UndoPosition(), 0);
    Stroke({{60, 60}});
    ASSERT_EQ(Records().size(), 1u) << "the record edited again is replaced";
    EXPECT_EQ(Splash().items.size(), 2u);
    EXPECT_EQ(PixelsOf(page->ShownImage()), Replayed());
}

TEST_F(ColorSplashPageTest, AWindowSizeChangeRebuildsTheLayersAndStrokesAtTheNewSize) {
    auto page = OpenSplash();
    Stroke({{80, 60}, {120, 90}});
    // Ten more pixels of width do not change the size at which the picture fits, so layers and
    // strokes can stay as they are.
    driver->Resize(driver->Window()->Bounds().Width + 10, driver->Window()->Bounds().Height);
    Settle();
    EXPECT_FALSE(effects->IsBusy());
    EXPECT_EQ(page->GreyLayer().width, 200) << "the same fitted size rebuilds nothing";
    // A window 140 wide leaves 100 for the picture, half its working width, so the layers become
    // 100 x 75 and the strokes are halved with them: x 63 becomes 31.5 and the radius 25 becomes
    // 12.5.
    driver->Resize(140, 600);
    Settle();
    EXPECT_FALSE(effects->IsBusy());
    ASSERT_EQ(page->GreyLayer().width, 100);
    ASSERT_EQ(page->GreyLayer().height, 75);
    EXPECT_FLOAT_EQ(page->Strokes()[0].points[0].x, (80 - 17) / 2.0f);
    EXPECT_FLOAT_EQ(page->Strokes()[0].brushRadius, 12.5f);
    // Builds the expected picture without the page: the source is fitted to the new size and the
    // page's scaled strokes are replayed once over it. If the rebuilt colour layer had strokes
    // painted into it, the shown pixels would differ from this.
    Velmora_::PixelBuffer expected;
    Velmora_::FitSizeForOperations(expected, AppState::Instance().sourceImage, {}, 100, 560);
    morvex::OperationHistory one;
    one.Add(morvex::CColorSplashInfo::Create(page->Strokes(), 100, 75));
    Velmora_::RunOperationsSync(nullptr, &expected, one);
    EXPECT_EQ(PixelsOf(page->ShownImage()), PixelsOf(expected)) << "the colour layer holds none of the strokes";
    Stroke({{40, 40}});
    // The next record carries the new working size. Its strokes and its stored width must belong
    // together, since editing it again scales by that width.
    EXPECT_FLOAT_EQ(Splash().imageWidth, 100);
    EXPECT_EQ(page->Strokes().size(), 2u);
}

}  // namespace

namespace {

TEST_F(ColorSplashPageTest, PressingTheToolBarButtonsPaintsNothing) {
    auto page = OpenSplash();
    Stroke({{50, 50}, {70, 60}});
    Stroke({{120, 90}, {130, 95}});
    const auto two = PixelsOf(page->ShownImage());
    // A press that also reached the drawing surface would add a stroke. As a new stroke discards
    // the undone ones, the redo below would then have nothing to bring back.
    PressOn("undoButton");
    EXPECT_EQ(page->Strokes().size(), 2u) << "the button's press is no stroke";
    ASSERT_EQ(Splash().items.size(), 1u);
    PressOn("redoButton");
    ASSERT_EQ(Splash().items.size(), 2u) << "the undone stroke comes back";
    EXPECT_EQ(PixelsOf(page->ShownImage()), two);
}

}  // namespace
