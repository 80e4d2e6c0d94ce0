/*
 * Tests the main editing page, called the hub here: opening photos, undo and redo, layout, tool
 * pages, the list of records, saving and leaving. Records are mostly put straight into the shared
 * history, and a package marked as a return from a tool then makes the page render them. The
 * picture shown is compared with a fresh replay of the history from the source photo, so wrong
 * reuse of an earlier rendering shows up. Page state that belongs to the class outlives a test and
 * is reset around each one. Later fixtures add the list of records and the real data sources with
 * neighbouring photos.
 */
#include "AppTestSupport.h"
#include "KeptDataSources.h"

#include <chrono>

#include "Data/StartPageDataSource.h"
#include "app/DataSourceStartup.h"

#include "Data/EffectsPageDataSource.h"
#include "Data/OperationMgrDataSource.h"
#include "app/FinalPage.h"
#include "app/MainPage.h"
#include "bridge/Codecs.h"
#include "bridge/ImageLoading.h"
#include "app/MessageBoxes.h"
#include "operations/OperationXml.h"
#include "bridge/OperationImages.h"
#include "bridge/RecordRunner.h"
#include "operations/Operation.h"
#include "operations/OperationUtils.h"
#include "operations/OperationParams.h"
#include "platform/Diagnostics.h"
#include "platform/Recovery.h"
#include "platform/Text.h"

namespace {

using namespace apptest;
using Velmora_::AppSettings;
using Velmora_::AppState;
using Velmora_::FileOpenPackage;
using Velmora_::MainPage;
using Velmora_::PixelBuffer;
using Velmora_::ToolPageArgs;

// A photo whose pixels differ everywhere, so a missed or doubled record shows.
PixelBuffer Gradient(int32_t w, int32_t h) {
    PixelBuffer b;
    b.Allocate(w, h);
    // Red grows with x, green with y, and blue repeats along the diagonals. At a width of 400, x =
    // 200 gives 200 * 255 / 400 = 127 by whole division. The alpha byte is 0xFF throughout.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b.pixels[y * w + x] = int32_t(0xFF000000u | uint32_t((x * 255 / w) << 16) | uint32_t((y * 255 / h) << 8) |
                                          uint32_t(((x + y) * 3) & 0xFF));
    return b;
}

// Base for the tests that need the hub but not the real start page data. Tool pages are stubs, so
// a test can see which page was opened and with which parameter without the tool doing anything.
class HubTest : public AppFixture {
protected:
    // The order matters: the page's class-wide state is cleared first, then pages and resources
    // are registered, and only then is the app launched, since launching may already look them up.
    void SetUp() override {
        AppFixture::SetUp();
        MainPage::ResetForTesting();
        PrepareApp();
        fs::create_directories(home.PackageDir() / "Assets" / "samples");
        driver->Launch();
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    // The hub itself, stand-ins for the tool pages and the app's data sources.
    void PrepareApp() {
        // Kept apart from SetUp because a test that relaunches the app has to register everything
        // once more.
        Velmora_::RegisterPage(Velmora_::PageNames::MainPage, [] { return std::make_shared<MainPage>(); });
        for (const char* name : {"Velmora_.CropPage", "Velmora_.AutoLevelsPage", "Velmora_.OrientationPage",
                                 "Velmora_.TuneSimplePage"})
            Velmora_::RegisterPage(name, [] { return std::make_shared<StubPage>(); });
        // The same object goes into the app's resources and into the member, so the tests read the
        // very picture and busy flag that the page sets.
        model = std::make_shared<Data::EffectsPageDataSource>();
        app->Resources()["EffectsPageDataSource"] = model;
        app->Resources()["OperationMgrDataSource"] = std::make_shared<Data::OperationMgrDataSource>();
        for (const char* key : {"transparentBackgroundColor", "transparentSelectedBackgroundColor", "popupBackgroundColor"})
            app->Resources()[key] = std::make_shared<ui::SolidColorBrush>(ui::Color{255, 1, 2, 3});
    }
    // Whether a step is running is asked of the class and not of one page, so it would carry over
    // into the next test without this reset.
    void TearDown() override {
        AppFixture::TearDown();
        MainPage::ResetForTesting();
    }

    // JPEG changes the pixels a little. Tests therefore compare with what was decoded into
    // sourceImage and not with the gradient itself.
    std::shared_ptr<platform::StorageFile> JpegPhoto(const std::string& name, int32_t w, int32_t h) {
        PixelBuffer pixels = Gradient(w, h);
        std::vector<uint8_t> bytes;
        Velmora_::codecs::EncodeOptions options;
        EXPECT_TRUE(Velmora_::codecs::EncodeJpeg(pixels.pixels, w, h, options, bytes));
        return Photo(name, std::string(bytes.begin(), bytes.end()));
    }

    void Open(const std::shared_ptr<FileOpenPackage>& package) {
        Velmora_::NavigateTo(Velmora_::PageNames::MainPage, package);
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    void OpenPhoto(const std::shared_ptr<platform::StorageFile>& file) {
        auto package = std::make_shared<FileOpenPackage>();
        package->File = file;
        Open(package);
    }
    // Back from a tool page that left the history as it is now.
    void ReturnFromTool() {
        // The package has no file. Only the flag sets it apart from the empty package that sends
        // the user home, and it tells the hub to keep the open work and render its history.
        auto package = std::make_shared<FileOpenPackage>();
        package->ReturnFromTool = true;
        Open(package);
    }
    std::shared_ptr<MainPage> Hub() { return std::dynamic_pointer_cast<MainPage>(driver->CurrentPage()); }
    AppState& S() { return AppState::Instance(); }

    // What the whole history up to its current record makes of the photo.
    std::vector<uint32_t> FullReplay() {
        // Starts from the full photo each time and uses nothing the hub has cached. The size is
        // fitted first, with the records taken into account, and then the records up to the
        // current one run in order. The box of 440 x 760 belongs to the 480 x 800 window, so a
        // test that resizes must build its own expected picture.
        morvex::OperationList records;
        S().history.GetOperations(records);
        PixelBuffer b;
        Velmora_::FitSizeForOperations(b, S().sourceImage, records, 440, 760);
        Velmora_::RunOperationsSync(nullptr, &b, S().history);
        return std::vector<uint32_t>(b.pixels, b.pixels + size_t(b.width) * b.height);
    }
    std::vector<uint32_t> Shown() {
        // Without a picture the result is empty, so comparing it with a replay fails instead of
        // reading through a null pointer.
        auto bitmap = model->SelectedImage1();
        return bitmap ? bitmap->CopyPixels() : std::vector<uint32_t>{};
    }
    bool Enabled(const std::string& name) { return driver->Find(name)->IsEnabled(); }
    bool Visible(const std::string& name) { return driver->Find(name)->Visibility() == ui::Visibility::Visible; }

    // A work with three brightness records, all applied.
    void ThreeRecords(int32_t w = 400, int32_t h = 300) {
        // Records are numbered from 0, so after the three additions the current index is 2. The
        // return from a tool is what makes the hub render them.
        OpenPhoto(JpegPhoto("three.jpg", w, h));
        for (float d : {20.0f, -35.0f, 10.0f}) S().history.Add(morvex::CBrightness::Create(d));
        ReturnFromTool();
    }

    std::shared_ptr<Data::EffectsPageDataSource> model;
};

TEST_F(HubTest, PhotoIsFittedIntoTheBoxAndLaidOut) {
    OpenPhoto(JpegPhoto("wide.jpg", 800, 600));
    auto hub = Hub();
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->marginX, 20);
    EXPECT_EQ(hub->marginY, 20);
    EXPECT_EQ(hub->boxWidth, 440);
    EXPECT_EQ(hub->boxHeight, 760);
    // The window is 480 x 800, and a margin of 20 on every side leaves 440 x 760. For an 800 x 600
    // photo the width decides: 440 / 800 = 0.55, and 600 * 0.55 = 330.
    EXPECT_EQ(S().renderedImage.width, 440);
    EXPECT_EQ(S().renderedImage.height, 330);
    auto image = driver->Find("selectedImage1");
    EXPECT_EQ(image->Width(), 440);
    EXPECT_EQ(image->Height(), 330);
    // Margins count from the scroll viewer, which starts at 3, so a left margin of 17 puts the
    // picture at 20 in the window. The shadows follow from the same numbers: the right one at 17 +
    // 440 = 457, the bottom one at 10 + 330 = 340.
    EXPECT_EQ(image->Margin(), (ui::Thickness{17, 10, 0, 0}));
    EXPECT_EQ(image->Visibility(), ui::Visibility::Visible);
    auto scroll = driver->Find("scrollViewer");
    EXPECT_EQ(scroll->CanvasLeft(), 3);
    EXPECT_EQ(scroll->CanvasTop(), 0);
    EXPECT_EQ(scroll->Width(), 474);
    EXPECT_EQ(scroll->Height(), 800);
    EXPECT_EQ(driver->Find("selectedImageLeftShadow")->Height(), 330);
    EXPECT_EQ(driver->Find("selectedImageLeftShadow")->Margin(), (ui::Thickness{0, 10, 0, 0}));
    EXPECT_EQ(driver->Find("selectedImageRightShadow")->Margin(), (ui::Thickness{457, 10, 0, 0}));
    EXPECT_EQ(driver->Find("selectedImageBottomShadow")->Width(), 440);
    EXPECT_EQ(driver->Find("selectedImageBottomShadow")->Margin(), (ui::Thickness{17, 340, 0, 0}));
    // The picture shown is the fitted photo; no records: no list, no undo.
    PixelBuffer fitted;
    Velmora_::ResampleToFit(S().sourceImage, fitted, 440, 760);
    EXPECT_EQ(Shown(), std::vector<uint32_t>(fitted.pixels, fitted.pixels + 440 * 330));
    EXPECT_FALSE(Enabled("opListButton"));
    EXPECT_FALSE(Enabled("undoButton"));
    EXPECT_FALSE(Enabled("redoButton"));
    EXPECT_TRUE(Visible("okButton"));
    EXPECT_FALSE(model->IsBusy());
    EXPECT_EQ(AppSettings::Instance().Page(), 1);
    EXPECT_EQ(S().sourceImage.width, 800);
    EXPECT_FALSE(S().isChanged);
}

TEST_F(HubTest, NullPackagesGoHome) {
    // Two ways of having nothing to open, a null package and a package whose file is null. Both
    // must end on the start page with the busy state cleared.
    const std::vector<std::shared_ptr<FileOpenPackage>> cases = {nullptr, std::make_shared<FileOpenPackage>()};
    for (const auto& package : cases) {
        SCOPED_TRACE(package ? "no file" : "no package");
        Open(package);
        EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
        EXPECT_FALSE(model->IsBusy());
    }
}

TEST_F(HubTest, ExamplesHideThePreviousAndNextArrows) {
    WriteText(home.PackageDir() / "Assets" / "samples" / "samples.xml", "<samples/>");
    auto sample = std::make_shared<platform::StorageFile>(home.PackageDir() / "Assets" / "samples" / "s1.jpg",
                                                          home.PackageDir(), false);
    {
        // The example is written into the package folder itself, because the second case opens it
        // from there with the sample flag set.
        PixelBuffer pixels = Gradient(64, 48);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(Velmora_::codecs::EncodeJpeg(pixels.pixels, 64, 48, {}, bytes));
        WriteText(sample->FsPath(), std::string(bytes.begin(), bytes.end()));
    }
    struct Case {
        bool isSample;
        bool arrows;
    };
    // The plain photo goes first, so the arrows are visible before the example opens and the
    // second case proves that they get hidden.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.isSample);
        auto package = std::make_shared<FileOpenPackage>();
        package->File = c.isSample ? sample : JpegPhoto("plain.jpg", 64, 48);
        package->IsSample = c.isSample;
        Open(package);
        ASSERT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
        EXPECT_EQ(S().isSample, c.isSample);
        EXPECT_EQ(Visible("prevImageButton"), c.arrows);
        EXPECT_EQ(Visible("nextImageButton"), c.arrows);
        // Closing every panel brings no arrows to an example either.
        Hub()->ClosePanelsExcept(nullptr);
        EXPECT_EQ(Visible("prevImageButton"), c.arrows);
    }
}

TEST_F(HubTest, CompositionCellsHideHomeAndStorePageThree) {
    struct Case {
        const char* name;
        bool fromCollage, fromMirror, editCell;
        bool home, browse, transform;
        int32_t page;
        bool changed;
    };
    // The stored page is 3 while a cell is edited and 1 for a whole picture. A mirror cell loses
    // the transform tools as well, a collage cell keeps them. A finished collage is no cell: it
    // has home and browse, stores page 1, and counts as changed from the moment it opens.
    const Case cases[] = {
        {"plain photo", false, false, false, true, true, true, 1, false},
        {"collage cell", true, false, true, false, false, true, 3, false},
        {"mirror cell", false, true, true, false, false, false, 3, false},
        {"collage result", true, false, false, true, true, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto package = std::make_shared<FileOpenPackage>();
        package->File = JpegPhoto("cell.jpg", 64, 48);
        package->FromCollage = c.fromCollage;
        package->FromMirror = c.fromMirror;
        package->EditCell = c.editCell;
        Open(package);
        EXPECT_EQ(Visible("homeButton"), c.home);
        EXPECT_EQ(Visible("browseButton"), c.browse);
        EXPECT_EQ(Visible("TransformTools"), c.transform);
        EXPECT_EQ(AppSettings::Instance().Page(), c.page);
        EXPECT_EQ(S().isChanged, c.changed);
        if (!c.home) {
            // PressBack returning false means that the page did not act on the key, so the user
            // stays with the cell.
            EXPECT_FALSE(driver->PressBack()) << "a cell has no way home";
            EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
        }
        // Back from a tool page the hub is page 1 in every mode.
        ReturnFromTool();
        // The return package carries none of the cell flags. The buttons still have to follow the
        // mode the work was opened in, although the stored page becomes 1.
        EXPECT_EQ(AppSettings::Instance().Page(), 1);
        EXPECT_EQ(Visible("homeButton"), c.home);
        EXPECT_EQ(Visible("TransformTools"), c.transform);
        // Puts the stored page back and leaves the hub, so the next case starts from a fresh open
        // and not from this case's mode.
        AppSettings::Instance().SetPage(0);
        Velmora_::NavigateTo(Velmora_::PageNames::StartPage);
    }
}

TEST_F(HubTest, UndoAndRedoMatchAFullReplay) {
    ThreeRecords();
    // The index names the last record that is applied: 2 means all three, -1 means the bare photo.
    EXPECT_EQ(S().history.GetCurrentIndex(), 2);
    EXPECT_EQ(Shown(), FullReplay());
    EXPECT_TRUE(Enabled("opListButton"));
    EXPECT_TRUE(driver->Find<ui::ToggleButton>("opListButton")->IsChecked().value_or(false));
    EXPECT_TRUE(driver->IsPopupOpen("opListPopup"));
    EXPECT_TRUE(Enabled("undoButton"));
    EXPECT_FALSE(Enabled("redoButton"));
    // Undo down to the photo, then redo back up, each state checked.
    for (int32_t expected : {1, 0, -1}) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(driver->Click("undoButton"));
        ASSERT_TRUE(driver->RunUntilIdle());
        EXPECT_EQ(S().history.GetCurrentIndex(), expected);
        // Undo and redo may reuse earlier results, but each state must equal the replay from the
        // photo to the last pixel.
        EXPECT_EQ(Shown(), FullReplay());
        EXPECT_TRUE(S().isChanged);
    }
    EXPECT_FALSE(Enabled("undoButton"));
    EXPECT_TRUE(Enabled("redoButton"));
    // The driver refuses to click a disabled button and returns false, so at the bare photo no
    // further undo can begin.
    EXPECT_FALSE(driver->Click("undoButton"));
    for (int32_t expected : {0, 1, 2}) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(driver->Click("redoButton"));
        ASSERT_TRUE(driver->RunUntilIdle());
        EXPECT_EQ(S().history.GetCurrentIndex(), expected);
        EXPECT_EQ(Shown(), FullReplay());
    }
    EXPECT_FALSE(Enabled("redoButton"));
    EXPECT_FALSE(model->IsBusy());
}

TEST_F(HubTest, RedoAfterAReEditThatOpenedNoPageRendersEveryRecord) {
    OpenPhoto(JpegPhoto("list.jpg", 400, 300));
    S().history.Add(morvex::CBrightness::Create(25));
    S().history.Add(morvex::COpArray::Create({morvex::CContrast::Create(30), morvex::CBrightness::Create(-20)}));
    S().history.Add(morvex::CSaturation::Create(40));
    ReturnFromTool();
    ASSERT_TRUE(driver->Click("undoButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    // The current record is now the operation array in the middle, with the saturation record
    // undone behind it.
    ASSERT_EQ(S().history.GetCurrentIndex(), 1);
    const auto shownBefore = Shown();
    // Re-editing the operation list opens nothing; the picture stays.
    Hub()->EditCurrentOperation();
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    EXPECT_EQ(Shown(), shownBefore);
    EXPECT_FALSE(model->IsBusy());
    // Re-editing other records renders only what comes before them. If that had happened here, a
    // redo going on from that picture would leave out the contrast and brightness inside the
    // array. Comparing with the full replay shows such a loss.
    ASSERT_TRUE(driver->Click("redoButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(S().history.GetCurrentIndex(), 2);
    EXPECT_EQ(Shown(), FullReplay());
}

TEST_F(HubTest, OneStepAtATime) {
    ThreeRecords();
    // Two undos leave the index at 0 with two records to redo, so a wrongly accepted second redo
    // would have somewhere to go.
    ASSERT_TRUE(driver->Click("undoButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Click("undoButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(S().history.GetCurrentIndex(), 0);
    // A second redo while the first still renders is refused.
    auto hub = Hub();
    // The page is called directly, because the overlay would already stop a second click on the
    // button and the refusal inside the page would go untested.
    hub->Redo();
    EXPECT_TRUE(MainPage::IsStepRunning());
    EXPECT_TRUE(model->IsBusy());
    EXPECT_TRUE(driver->IsPopupOpen("inProgPage"));
    hub->Redo();
    hub->Undo();
    // The overlay keeps the user's hands off the buttons meanwhile.
    EXPECT_FALSE(driver->Click("redoButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    // One step from 0 gives 1. Index 2 would mean that the second redo was taken, and 0 that the
    // undo was.
    EXPECT_EQ(S().history.GetCurrentIndex(), 1);
    EXPECT_EQ(Shown(), FullReplay());
    EXPECT_FALSE(model->IsBusy());
    EXPECT_FALSE(driver->IsPopupOpen("inProgPage"));
    // An open that starts while a render runs waits for it.
    hub->Redo();
    // This opens the hub again while the redo is still under way. The redo must be complete before
    // the open renders, so the index is 2 and the picture includes the last record.
    ReturnFromTool();
    EXPECT_EQ(S().history.GetCurrentIndex(), 2);
    EXPECT_EQ(Shown(), FullReplay());
    EXPECT_FALSE(model->IsBusy());
}

TEST_F(HubTest, ARenderThatFailsStillClearsTheOverlay) {
    OpenPhoto(JpegPhoto("fails.jpg", 64, 48));
    // The XML breaks off inside an element, so the record can be added to the history but not
    // rendered.
    S().history.Add(morvex::CActionSet::Create(L"<actionSet><operation>"));
    ReturnFromTool();
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    // If the running flag stayed set, every later undo or redo would be refused, and a busy state
    // left on would keep the overlay over the page.
    EXPECT_FALSE(MainPage::IsStepRunning());
    EXPECT_FALSE(model->IsBusy());
    // The next step renders from scratch.
    S().history.SetAt(0, morvex::CBrightness::Create(15));
    // The broken record was replaced by a good one just before. Undo goes to -1 and redo back to
    // 0, and the result must owe nothing to the failed rendering.
    ASSERT_TRUE(driver->Click("undoButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Click("redoButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Shown(), FullReplay());
}

TEST_F(HubTest, ResizesLayOutAtOnceAndRenderOnceAfterTheDebounce) {
    ThreeRecords(800, 600);
    // Counts how often a new picture is announced. The layout may change at once, but this number
    // must stay at 0 until the window has been quiet long enough.
    int pictures = 0;
    model->PropertyChanged += [&](const ui::Inspectable&, ui::PropertyChangedEventArgs& e) {
        if (e.PropertyName == "SelectedImage1") ++pictures;
    };
    driver->Resize(800, 480);
    EXPECT_TRUE(model->IsBusy());
    // The margins stay at 20, so 800 x 480 leaves 800 - 40 = 760 by 480 - 40 = 440.
    EXPECT_EQ(Hub()->boxWidth, 760);
    EXPECT_EQ(Hub()->boxHeight, 440);
    // The layout follows at once: 800 x 600 fitted into 760 x 440.
    EXPECT_EQ(driver->Find("selectedImage1")->Height(), 440);
    EXPECT_EQ(driver->Find("scrollViewer")->Width(), 794);
    // After 0.3 seconds a second resize starts the wait again. Another 0.3 seconds later, 0.6
    // after the first resize, there is still no picture; 0.6 seconds after the second there is
    // exactly one. The wait is thus longer than 0.3 and at most 0.6 seconds.
    driver->Advance(ui::TimeSpan::FromSeconds(0.3));
    driver->Resize(600, 400);
    driver->Advance(ui::TimeSpan::FromSeconds(0.3));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(pictures, 0);
    // The 600 x 400 window leaves a box of 560 x 360. The height decides for the 800 x 600 photo:
    // 360 / 600 = 0.6, so the picture is 480 x 360.
    EXPECT_EQ(driver->Find("selectedImage1")->Width(), 480);
    EXPECT_EQ(driver->Find("selectedImage1")->Height(), 360);
    driver->Advance(ui::TimeSpan::FromSeconds(0.3));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(pictures, 1);
    EXPECT_FALSE(model->IsBusy());
    EXPECT_EQ(S().renderedImage.width, 480);
    EXPECT_EQ(S().renderedImage.height, 360);
    morvex::OperationList records;
    S().history.GetOperations(records);
    PixelBuffer expected;
    // Built by hand, because FullReplay uses the box of the window before the resize.
    Velmora_::FitSizeForOperations(expected, S().sourceImage, records, 560, 360);
    Velmora_::RunOperationsSync(nullptr, &expected, S().history);
    EXPECT_EQ(Shown(), std::vector<uint32_t>(expected.pixels, expected.pixels + 480 * 360));
}

TEST_F(HubTest, LeavingDuringTheResizeDebounceClearsTheOverlay) {
    OpenPhoto(JpegPhoto("turn.jpg", 200, 100));
    driver->Resize(800, 480);
    EXPECT_TRUE(model->IsBusy());
    Velmora_::NavigateTo(Velmora_::PageNames::StartPage);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(model->IsBusy());
    // Moves the clock well past the wait. A timer that outlived the page would set the busy state
    // again or render for a page that is gone.
    driver->Advance(ui::TimeSpan::FromSeconds(1));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(model->IsBusy());
}

TEST_F(HubTest, PanelsSitAboveTheirButtonsInsideTheWindow) {
    OpenPhoto(JpegPhoto("panels.jpg", 64, 48));
    struct Case {
        const char* button;
        const char* panel;
    };
    for (const Case c : {Case{"BeautyTools", "beautyToolsFlyout"}, Case{"MagicTools", "magicToolsFlyout"},
                         Case{"TransformTools", "transformToolsFlyout"}, Case{"TuneTools", "tuneToolsFlyout"}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(driver->Check(c.button, true));
        auto panel = driver->Find<ui::Popup>(c.panel);
        EXPECT_TRUE(panel->IsOpen());
        const ui::Rect b = driver->Find(c.button)->BoundsInWindow();
        // The lower edge of the panel touches the upper edge of its button.
        EXPECT_EQ(panel->CanvasTop(), b.Y - panel->Height());
        double left = b.X + b.Width / 2 - panel->Width() / 2;
        // Centred on the button, then pushed back into the window. For a panel 320 wide the left
        // edge ranges from 0 to 160, which are the values that the first and last panels reach
        // below.
        left = std::clamp(left, 0.0, 480 - panel->Width());
        EXPECT_EQ(panel->CanvasLeft(), left);
        EXPECT_GE(panel->CanvasLeft(), 0);
        EXPECT_LE(panel->CanvasLeft() + panel->Width(), 480);
        EXPECT_FALSE(Visible("prevImageButton"));
        // Only one panel at a time.
        int open = 0;
        // Opening a panel has to close the one before it. The loop leaves each panel open for the
        // next case, so a missed close would give a count of 2.
        for (const char* p : {"beautyToolsFlyout", "magicToolsFlyout", "transformToolsFlyout", "tuneToolsFlyout"})
            open += driver->IsPopupOpen(p);
        EXPECT_EQ(open, 1);
    }
    EXPECT_EQ(driver->Find("beautyToolsFlyout")->CanvasLeft(), 0);
    EXPECT_EQ(driver->Find("tuneToolsFlyout")->CanvasLeft(), 480 - 320);
    // A press on the background closes the panel and its button lets go.
    driver->Press({240, 300});
    driver->Release({240, 300});
    EXPECT_FALSE(driver->IsPopupOpen("tuneToolsFlyout"));
    EXPECT_FALSE(driver->Find<ui::ToggleButton>("TuneTools")->IsChecked().value_or(true));
    EXPECT_TRUE(Visible("prevImageButton"));
    // Without a sender a panel is centred; the list sits at the right edge.
    auto hub = Hub();
    auto magic = driver->Find<ui::Popup>("magicToolsFlyout");
    hub->ToggleToolPanel(nullptr, magic);
    // With no button to sit above, the middle of the 480 x 800 window is used, at 240 and 400,
    // less half of the panel's width and height.
    EXPECT_EQ(magic->CanvasLeft(), 240 - 160);
    EXPECT_EQ(magic->CanvasTop(), 400 - 80);
    auto list = driver->Find<ui::Popup>("opListPopup");
    hub->ToggleToolPanel(driver->Find("opListButton"), list);
    EXPECT_EQ(list->CanvasLeft(), 480 - 200);
    EXPECT_EQ(list->CanvasTop(), 90);
    EXPECT_FALSE(magic->IsOpen());
    // The record's panel opens beside the list, which stays open.
    auto current = driver->Find<ui::Popup>("currentOpFlyout");
    auto entry = driver->Find("undoButton");
    hub->ToggleToolPanel(entry, current);
    // The panel goes to the left of the list entry, so the entry's width, the panel's own width of
    // 160 and a gap of 10 are taken off the right edge. The undo button serves as the entry here,
    // since only its bounds matter.
    EXPECT_EQ(current->CanvasLeft(), 480 - entry->BoundsInWindow().Width - 160 - 10);
    EXPECT_EQ(current->CanvasTop(), 90 + 250 - 120);
    // The one exception to having a single panel open: this panel acts on an entry of the list, so
    // the list must remain.
    EXPECT_TRUE(list->IsOpen());
    EXPECT_TRUE(current->IsOpen());
}

TEST_F(HubTest, ToolButtonsOpenTheirPagesOrLeaveTheHubAsItWas) {
    OpenPhoto(JpegPhoto("tools.jpg", 64, 48));
    // No filters page yet: the hub stays with its panel open.
    ASSERT_TRUE(driver->Check("BeautyTools", true));
    ASSERT_TRUE(driver->Click("Filters"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    // No page is registered for this button, so navigation fails. The button must let go, or it
    // would look as if the tool were active.
    EXPECT_FALSE(driver->Find<ui::ToggleButton>("Filters")->IsChecked().value_or(true));
    EXPECT_TRUE(driver->IsPopupOpen("beautyToolsFlyout"));

    struct Case {
        const char* group;
        const char* button;
        const char* page;
        int32_t toolId;
        int32_t recordType;  // 0: no record handed over
        int32_t firstField;
    };
    // Several buttons share a page and a tool id, and the record handed over tells them apart.
    // AutoLevels and AreaAutoLevels both open page 15, with an imageWidth of 0 or 1. BlurDir hands
    // over a blur that is not directional; the directional one comes from OpenDirectionalBlurTool
    // further down, with the same id 16. Tools without such a record get a null operation.
    const Case cases[] = {
        {"TransformTools", "Crop", "Velmora_.CropPage", 7, 0, 0},
        {"TuneTools", "Brightness", "Velmora_.TuneSimplePage", 1, 0, 0},
        {"MagicTools", "BlurDir", "Velmora_.TuneSimplePage", 16, morvex::kOpBlur, 0},
        {"MagicTools", "AutoLevels", "Velmora_.AutoLevelsPage", 15, morvex::kOpAutoLevels, 0},
        {"MagicTools", "AreaAutoLevels", "Velmora_.AutoLevelsPage", 15, morvex::kOpAutoLevels, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case ends on a tool page, so the hub has to be brought back before the next button
        // exists.
        if (driver->CurrentPageType() != "Velmora_.MainPage") ReturnFromTool();
        ASSERT_TRUE(driver->Check(c.group, true));
        ASSERT_TRUE(driver->Click(c.button));
        ASSERT_TRUE(driver->RunUntilIdle());
        ASSERT_EQ(driver->CurrentPageType(), c.page);
        auto args = std::dynamic_pointer_cast<ToolPageArgs>(driver->CurrentParameter());
        ASSERT_TRUE(args);
        EXPECT_EQ(args->ToolId, c.toolId);
        EXPECT_FALSE(args->IsReEdit);
        if (!c.recordType) {
            EXPECT_FALSE(args->Operation);
            continue;
        }
        // The payload is read through a pointer that depends on the record's type, so the record
        // and its type are checked before it is followed.
        ASSERT_TRUE(args->Operation);
        EXPECT_EQ(args->Operation->GetType(), c.recordType);
        if (c.recordType == morvex::kOpBlur) {
            const auto blur = (*morvex::PayloadIf<morvex::CBlur>(*args->Operation));
            EXPECT_EQ(blur.radius, 1.0f);
            EXPECT_FALSE(blur.isDirectional);
        } else {
            EXPECT_EQ((*morvex::PayloadIf<morvex::CAutoLevels>(*args->Operation)).imageWidth, c.firstField);
        }
    }
    // The entries no button is wired to.
    ReturnFromTool();
    // A tool that has no page to open reports false and leaves the hub where it is.
    EXPECT_FALSE(Hub()->OpenPipTool());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    ASSERT_TRUE(Hub()->OpenDirectionalBlurTool());
    auto args = std::dynamic_pointer_cast<ToolPageArgs>(driver->CurrentParameter());
    ASSERT_TRUE(args && args->Operation);
    EXPECT_EQ(args->ToolId, 16);
    EXPECT_TRUE((*morvex::PayloadIf<morvex::CBlur>(*args->Operation)).isDirectional);
}

TEST_F(HubTest, ReEditingRendersTheRecordsBeforeAndHandsAClone) {
    OpenPhoto(JpegPhoto("reedit.jpg", 400, 300));
    morvex::CropParams crop;
    crop.imageWidth = 400;
    crop.imageHeight = 300;
    crop.left = 40;
    crop.top = 30;
    crop.width = 200;
    crop.height = 150;
    S().history.Add(morvex::CBrightness::Create(30));
    // Brightness is record 0 and the crop record 1. Adding makes the newest record the current
    // one, so the crop is what gets edited.
    auto cropRecord = std::make_shared<morvex::CCrop>(crop);
    S().history.Add(cropRecord);
    ReturnFromTool();
    Hub()->EditCurrentOperation();
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.CropPage");
    auto args = std::dynamic_pointer_cast<ToolPageArgs>(driver->CurrentParameter());
    ASSERT_TRUE(args && args->Operation);
    EXPECT_TRUE(args->IsReEdit);
    EXPECT_EQ(args->ToolId, 7);
    // The pointers must differ. The tool page changes the record it was given, and a shared object
    // would alter the history even if the user then backed out. The contents must still be equal.
    EXPECT_NE(args->Operation, S().history.GetAt(1));
    EXPECT_EQ((*morvex::PayloadIf<morvex::CCrop>(*args->Operation)), crop);
    // The cached rendering is the photo after the brightness record alone.
    morvex::OperationHistory before(S().history);
    // Works on a copy of the history, so moving the index back to 0 leaves the open work where it
    // is.
    before.SetCurrentIndex(0);
    morvex::OperationList records;
    before.GetOperations(records);
    PixelBuffer expected;
    Velmora_::FitSizeForOperations(expected, S().sourceImage, records, 440, 760);
    Velmora_::RunOperationsSync(nullptr, &expected, before);
    // A different width ends the test here, before std::equal walks through both buffers by the
    // expected size.
    ASSERT_EQ(S().renderedImage.width, expected.width);
    EXPECT_TRUE(std::equal(expected.pixels, expected.pixels + expected.width * expected.height,
                           S().renderedImage.pixels));
    EXPECT_FALSE(model->IsBusy());

    // An orientation record opens its page at once.
    ReturnFromTool();
    S().history.Add(morvex::CRotate::Create(morvex::RotationMatrix{}, false));
    // The hub has to render the added rotation first, so that re-editing starts from a complete
    // state.
    ReturnFromTool();
    Hub()->EditCurrentOperation();
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.OrientationPage");
}

TEST_F(HubTest, UnopenablePhotoTellsTheUserKeepsTheWorkAndGoesHome) {
    OpenPhoto(JpegPhoto("good.jpg", 64, 48));
    S().history.Add(morvex::CBrightness::Create(12));
    S().isChanged = true;
    const std::wstring goodPath = S().origImagePath;
    // The flags of this package differ from those of the open work, so it shows whether the hub
    // takes anything over before the new photo has really opened.
    auto broken = std::make_shared<FileOpenPackage>();
    broken->File = Photo("broken.jpg", "not a jpeg at all");
    broken->IsRecent = true;
    broken->IsSample = true;  // no example matches: nothing opens
    Open(broken);
    // The hub stays behind the notice until it is closed. Only the close button leads to the start
    // page.
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    EXPECT_TRUE(driver->IsPopupOpen("messageOpenFailed"));
    EXPECT_FALSE(model->IsBusy());
    // A failed open must change nothing: path, records, the changed mark and the sample flag are
    // still those of the earlier work.
    EXPECT_EQ(S().origImagePath, goodPath);
    EXPECT_EQ(S().history.GetCount(), 1u);
    EXPECT_TRUE(S().isChanged);
    EXPECT_FALSE(S().isSample);
    Velmora_::RecentRecord temp;
    // The copy on disk matters as much as the memory. If it already named the broken photo, a
    // later resume would bring back the wrong work.
    Velmora_::RecentsStore::LoadTempImage(temp);
    EXPECT_EQ(temp.origImagePath, goodPath);
    ASSERT_TRUE(driver->Click("closeButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
    EXPECT_EQ(S().history.GetCount(), 1u);
}

TEST_F(HubTest, ARecentWorkWhosePictureIsGoneKeepsTheOpenWorkRecorded) {
    OpenPhoto(JpegPhoto("kept.jpg", 64, 48));
    const std::wstring keptPath = S().origImagePath;
    auto other = JpegPhoto("gone.jpg", 64, 48);
    Velmora_::RecentsStore::Instance().AddRecent(other, other->Path(), L"", L"", morvex::OperationHistory(), false);
    fs::path stored;
    // Adding a recent work stores its picture in this folder under a name of the store's own
    // choosing, so the name is found by looking. Deleting the file then leaves the package
    // pointing to a picture that is gone.
    for (const auto& entry : fs::directory_iterator(RecentsDir()))
        if (entry.path().extension() == ".jpg") stored = entry.path();
    ASSERT_FALSE(stored.empty());
    fs::remove(stored);
    auto package = std::make_shared<FileOpenPackage>();
    package->File = std::make_shared<platform::StorageFile>(stored, RecentsDir(), false);
    package->IsRecent = true;
    Open(package);
    EXPECT_TRUE(driver->IsPopupOpen("messageOpenFailed"));
    EXPECT_EQ(S().origImagePath, keptPath);
    Velmora_::RecentRecord temp;
    Velmora_::RecentsStore::LoadTempImage(temp);
    // Temporary record and memory must still agree on the work that stayed open.
    EXPECT_EQ(temp.origImagePath, keptPath);
}

// A work brought back at launch whose picture begins as a JPEG but cannot
// be decoded: home with a notice, and the recovery is over.
TEST_F(HubTest, ABroughtBackWorkThatDoesNotDecodeGoesHomeWithANotice) {
    // A JPEG start, then a frame of no pixels: the decoder gives up.
    static const char kBroken[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
                                  "\xFF\xC0\x00\x0B\x08\x00\x00\x00\x00\x01\x01\x11\x00garbage";
    // The length has to be given, since the data holds zero bytes and a plain conversion would
    // stop at the first. sizeof also counts the closing zero of the literal, hence the - 1.
    const std::string broken(kBroken, sizeof kBroken - 1);
    struct Case {
        const char* name;
        bool temporary;
        bool historyOverTheLimit;  // else the picture does not decode
        const wchar_t* said;
    };
    for (const Case& c : {Case{"resumed temporary work", true, false, L"was dropped"},
                          Case{"newest recent work", false, false, L"could not be brought back"},
                          Case{"recent work with too long a history", false, true, L"records, more than"}}) {
        SCOPED_TRACE(c.name);
        // Notices pile up across cases, so they are cleared first; exactly one is expected at the
        // end.
        platform::ResetDiagnosticsForTesting();
        auto package = std::make_shared<FileOpenPackage>();
        package->Recovering = true;
        if (c.temporary) {
            WriteText(TempDir() / "tempImage.jpg", broken);
            Velmora_::RecentsStore::SaveTempImage(L"/photos/c.jpg", L"", L"tempImage.jpg", morvex::OperationHistory());
            package->File = std::make_shared<platform::StorageFile>(TempDir() / "tempImage.jpg", TempDir(), false);
            package->ResumeTempImage = true;
        } else {
            // The folder scan below takes whichever .jpg it meets, so the photo stored by an
            // earlier case has to go first.
            Velmora_::RecentsStore::Instance().DeleteAllRecents();  // one stored photo to find
            auto photo = JpegPhoto("recent.jpg", 64, 48);
            Velmora_::RecentsStore::Instance().AddRecent(photo, photo->Path(), L"", L"", morvex::OperationHistory(),
                                                         false);
            fs::path stored;
            for (const auto& entry : fs::directory_iterator(RecentsDir()))
                if (entry.path().extension() == ".jpg") stored = entry.path();
            ASSERT_FALSE(stored.empty());
            if (c.historyOverTheLimit) {
                std::string ops;
                // Counting from 0 up to and including the limit makes one record more than is
                // allowed.
                for (size_t i = 0; i <= Velmora_::kMaxHistoryRecords; ++i)
                    ops += "<operation><type>brightness</type><delta>2</delta></operation>";
                // The path is copied before ".xml" is appended, so stored itself still names the
                // picture: for "p.jpg" the history goes to "p.jpg.xml".
                WriteText(fs::path(stored) += ".xml",
                          "<history><lastOperationIndex>0</lastOperationIndex><operationList>" + ops +
                              "</operationList></history>");
                // The history was changed behind the store's back, so the store is reset to make
                // it read the file again.
                Velmora_::RecentsStore::Instance().ResetForTesting();
            } else {
                WriteText(stored, broken);
            }
            package->File = std::make_shared<platform::StorageFile>(stored, RecentsDir(), false);
            package->IsRecent = true;
        }
        int gaveUp = 0;
        // The handler writes to a local counter by reference, so it must be taken off again before
        // the counter goes out of scope, as happens right after the open.
        platform::SetRecoveryFailedHandler([&] { ++gaveUp; });
        Open(package);
        platform::SetRecoveryFailedHandler(nullptr);
        EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
        // The recovery must be reported as failed once. No report would leave it pending, and two
        // would mean that two places had each ended it.
        EXPECT_EQ(gaveUp, 1);
        EXPECT_FALSE(model->IsBusy());
        // One notice, the one that says the work was not brought back.
        const auto notices = platform::TakeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(c.said), std::wstring::npos) << platform::ToUtf8(notices[0]);
    }
    platform::ResetDiagnosticsForTesting();
}

TEST_F(HubTest, TemporaryImageStaysWhileAToolIsOpen) {
    OpenPhoto(JpegPhoto("temp.jpg", 64, 48));
    const fs::path temp = TempDir() / "tempImage.xml";
    ASSERT_TRUE(fs::exists(temp));
    // The record goes straight into the history without passing through the hub. It can only be in
    // the file read below because opening the tool wrote the work out.
    S().history.Add(morvex::CBrightness::Create(5));
    ASSERT_TRUE(driver->Check("TransformTools", true));
    ASSERT_TRUE(driver->Click("Crop"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.CropPage");
    ASSERT_TRUE(fs::exists(temp));
    Velmora_::RecentRecord record;
    Velmora_::RecentsStore::LoadTempImage(record);
    EXPECT_EQ(record.history.GetCount(), 1u);
    ReturnFromTool();
    EXPECT_TRUE(fs::exists(temp));
    Velmora_::NavigateTo(Velmora_::PageNames::StartPage);
    ASSERT_TRUE(driver->RunUntilIdle());
    // Leaving for the start page closes the work, so there must be nothing to resume. Opening a
    // tool page also leaves the hub, but there the file has to stay.
    EXPECT_FALSE(fs::exists(temp));
}

// What the hub shows after each step is on disk at once, so a process that
// is killed at the hub loses nothing.
TEST_F(HubTest, EveryStepAtTheHubIsWrittenToTheTemporaryImage) {
    // Loads the record from disk at every call. The pair holds the number of records and the
    // current index: undo keeps the count at 2 and only moves the index from 1 to 0, so the count
    // alone would miss it.
    auto stored = [] {
        Velmora_::RecentRecord record;
        Velmora_::RecentsStore::LoadTempImage(record);
        return std::make_pair(record.history.GetCount(), record.history.GetCurrentIndex());
    };
    using Stored = std::pair<std::size_t, int32_t>;
    OpenPhoto(JpegPhoto("steps.jpg", 64, 48));
    S().history.Add(morvex::CBrightness::Create(5));
    S().history.Add(morvex::CContrast::Create(10));
    ReturnFromTool();
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(stored(), Stored(2u, 1)) << "the records a tool confirmed";
    ASSERT_TRUE(driver->Click("undoButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(stored(), Stored(2u, 0)) << "after undo";
    ASSERT_TRUE(driver->Click("redoButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(stored(), Stored(2u, 1)) << "after redo";
    Velmora_::NavigateTo(Velmora_::PageNames::StartPage);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(fs::exists(TempDir() / "tempImage.xml")) << "closing the work still removes it";
}

TEST_F(HubTest, AProcessEndedOnAToolPageResumesTheWork) {
    OpenPhoto(JpegPhoto("resume.jpg", 200, 150));
    S().history.Add(morvex::CBrightness::Create(30));
    S().history.Add(morvex::CContrast::Create(20));
    ASSERT_TRUE(driver->Check("TransformTools", true));
    ASSERT_TRUE(driver->Click("Crop"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.CropPage");
    // Together with the relaunch this acts as a new process. The hub was left for a tool page and
    // not for the start page, so the temporary work is still on disk.
    MainPage::ResetForTesting();
    Relaunch();
    // The new app knows no pages or resources yet, and the activation below needs the hub to be
    // registered.
    PrepareApp();
    ui::FileActivatedEventArgs args;
    args.kind = ui::ActivationKind::PickSaveFileContinuation;  // a road that resumes the last page
    app->OnFileActivated(args);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    EXPECT_TRUE(S().resumedFromTemp);
    ASSERT_EQ(S().history.GetCount(), 2u);
    EXPECT_EQ(S().history.GetCurrentIndex(), 1);
    // The picture has to come from the stored photo and both records, as no rendering is carried
    // over.
    EXPECT_EQ(Shown(), FullReplay());
}

TEST_F(HubTest, WhileShownTheHubTakesShareRequestsAndResumes) {
    auto share = ui::DataTransferManager::GetForCurrentView();
    // Counts relative to the start, since other parts of the app may listen too. The hub may add
    // one listener while it is shown and has to take it away on leaving.
    const auto before = share->DataRequested.Count();
    OpenPhoto(JpegPhoto("share.jpg", 64, 48));
    EXPECT_EQ(share->DataRequested.Count(), before + 1);
    auto bitmap = model->SelectedImage1();
    ASSERT_TRUE(bitmap);
    // The test holds the bitmap itself, so it can still count redraws after the page is gone.
    // Resuming redraws once while the hub is shown and not at all afterwards.
    const int drawn = bitmap->InvalidateCount();
    driver->Resume();
    EXPECT_EQ(bitmap->InvalidateCount(), drawn + 1);
    Velmora_::NavigateTo(Velmora_::PageNames::StartPage);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(share->DataRequested.Count(), before);
    driver->Resume();
    EXPECT_EQ(bitmap->InvalidateCount(), drawn + 1);
}

TEST_F(HubTest, SuspensionWritesTheTemporaryImage) {
    OpenPhoto(JpegPhoto("suspend.jpg", 64, 48));
    S().history.Add(morvex::CBrightness::Create(5));
    S().history.Add(morvex::CBrightness::Create(6));
    auto operation = driver->Suspend();
    ASSERT_TRUE(driver->RunUntilIdle());
    // The system waits until every taken deferral is given back. An outstanding one here would
    // mean that the writing had not reported its end.
    EXPECT_EQ(operation->Outstanding(), 0);
    Velmora_::RecentRecord record;
    Velmora_::RecentsStore::LoadTempImage(record);
    EXPECT_EQ(record.history.GetCount(), 2u);
}

TEST_F(HubTest, LookingAtTheOriginalAndBack) {
    OpenPhoto(JpegPhoto("look.jpg", 400, 300));
    S().history.Add(morvex::CBrightness::Create(40));
    ReturnFromTool();
    const auto edited = Shown();
    PixelBuffer original;
    // The photo is 400 x 300 and already fits into 440 x 760. It is not enlarged, which is why the
    // comparison below counts 400 * 300 pixels.
    Velmora_::ResampleToFit(S().sourceImage, original, 440, 760);
    ASSERT_TRUE(driver->Check("lookOriginalButton", true));
    EXPECT_EQ(Shown(), std::vector<uint32_t>(original.pixels, original.pixels + 400 * 300));
    // The press goes to the middle of the window and not to the button. It must both release the
    // button and bring the edited picture back.
    driver->Press({240, 400});
    driver->Release({240, 400});
    EXPECT_FALSE(driver->Find<ui::ToggleButton>("lookOriginalButton")->IsChecked().value_or(true));
    EXPECT_EQ(Shown(), edited);
}

TEST_F(HubTest, PickerContinuationOpensExactlyOneFile) {
    OpenPhoto(JpegPhoto("before.jpg", 64, 48));
    auto picked = JpegPhoto("picked.jpg", 32, 32);
    ui::FileOpenPickerContinuationEventArgs two;
    // Two files are as good as none: the hub opens a single photo and must not quietly pick the
    // first.
    two.Files = {picked, picked};
    driver->Activate(two);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_NE(S().origImagePath, picked->Path());
    ui::FileOpenPickerContinuationEventArgs one;
    one.Files = {picked};
    driver->Activate(one);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(S().origImagePath, picked->Path());
}

}  // namespace

namespace {

// Crops to half the size, starting a tenth in from the left and top. For 400 x 300 that is 200 x
// 150 at (40, 30).
morvex::OperationPtr Crop(int32_t w, int32_t h) {
    morvex::CropParams p;
    p.imageWidth = w;
    p.imageHeight = h;
    p.left = w / 10;
    p.top = h / 10;
    p.width = w / 2;
    p.height = h / 2;
    return morvex::CCrop::Create(p);
}

// Adds the list of records to the hub tests. An entry's position is its record's index plus 1,
// because the entry at position 0 is the original photo with the index -1.
class HubListTest : public HubTest {
protected:
    // A work with the given records, the list open on them.
    void Work(const morvex::OperationList& records, int32_t current) {
        OpenPhoto(JpegPhoto("list.jpg", 400, 300));
        for (const auto& r : records) S().history.Add(r);
        // Must come after the additions, since each of them moves the index to the new record.
        // Records behind the given index then form the undone tail.
        S().history.SetCurrentIndex(current);
        ReturnFromTool();
        // Cleared last, so that a test can see whether its own step marks the work as changed.
        S().isChanged = false;
    }
    std::shared_ptr<ui::ListViewBase> List() { return driver->Find<ui::ListViewBase>("operationListView"); }
    std::shared_ptr<Data::OperationMgrDataSource> Data() { return Data::OperationMgrDataSource::GetInstance(); }
    std::vector<int32_t> Indexes() {
        std::vector<int32_t> out;
        auto items = Data()->AllOperations();
        for (size_t i = 0; i < items->Size(); ++i) out.push_back(items->GetAt(i)->opIndex());
        return out;
    }
    std::vector<morvex::OperationPtr> Records() {
        morvex::OperationList all;
        S().history.GetAll(all);
        return all;
    }
    // Every entry carries the history's record at its place and the state
    // after the records up to it.
    void ExpectListFollowsHistory() {
        auto all = Records();
        auto items = Data()->AllOperations();
        // One entry more than there are records, for the original in front.
        ASSERT_EQ(items->Size(), all.size() + 1);
        PixelBuffer running;
        // One small picture is carried through the whole loop and each record is applied on top of
        // the last, so a wrong record early in the list also spoils all later comparisons.
        Velmora_::FitSizeForOperations(running, S().sourceImage, all, 86, 86);
        const bool geometry = morvex::ContainsGeometryOperation(all);
        for (size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(i);
            auto item = items->GetAt(i + 1);
            EXPECT_EQ(item->opIndex(), int32_t(i));
            // The entry must hold the very object in the history and not an equal copy.
            EXPECT_EQ(item->Operation(), all[i]);
            Velmora_::RunOperationSync(nullptr, &running, all[i], nullptr);
            // With geometry the state is fitted into the box once more.
            PixelBuffer thumb(running);
            int32_t w = 0, h = 0;
            Velmora_::FitSize(running.width, running.height, 86, 86, &w, &h, false);
            // This depends on whether the whole list contains a geometry record, not on whether
            // one has been reached yet, so entries before a crop follow the same rule. The scaled
            // copy is only for comparing; the running picture keeps its size for the next record.
            if (geometry && (w != running.width || h != running.height)) {
                thumb.Allocate(w, h);
                PixelBuffer::CopyScaledTo(running, thumb);
            }
            ASSERT_TRUE(item->Image());
            EXPECT_EQ(item->Image()->CopyPixels(),
                      std::vector<uint32_t>(thumb.pixels, thumb.pixels + size_t(thumb.width) * thumb.height));
        }
        // The large picture and the list are updated separately, so both are checked against the
        // same history.
        EXPECT_EQ(Shown(), FullReplay());
        EXPECT_FALSE(model->IsBusy());
    }
    std::vector<morvex::OperationPtr> Three() {
        return {morvex::CBrightness::Create(20.0f), morvex::CContrast::Create(15.0f),
                morvex::CBrightness::Create(-30.0f)};
    }
};

TEST_F(HubListTest, OpeningTheListShowsOriginalThenEveryStateWithUndoneStepsDimmed) {
    auto records = Three();
    records.push_back(morvex::CContrast::Create(-10.0f));
    Work(records, 2);
    ASSERT_TRUE(driver->IsPopupOpen("opListPopup"));
    EXPECT_EQ(driver->Find("opListPopup")->Width(), 225);
    EXPECT_EQ(driver->Find("opListPopup")->Height(), 620);
    EXPECT_EQ(driver->Find("operationListView")->Height(), 616);
    EXPECT_EQ(Indexes(), (std::vector<int32_t>{-1, 0, 1, 2, 3}));
    ExpectListFollowsHistory();
    auto items = Data()->AllOperations();
    // Position 3 is record 2, the current one, and has the selected background. Position 4 is
    // record 3, which is undone and dimmed to 0.7. Position 2 is applied and fully opaque.
    EXPECT_EQ(items->GetAt(3)->Background(), app->Resources()["transparentSelectedBackgroundColor"]);
    EXPECT_FLOAT_EQ(items->GetAt(4)->imageOpacity(), 0.7f);
    EXPECT_FLOAT_EQ(items->GetAt(2)->imageOpacity(), 1.0f);
}

TEST_F(HubListTest, OnlyAGeometryRecordWithALaterOneIsPinned) {
    struct Case {
        const char* name;
        std::vector<morvex::OperationPtr> records;
        std::vector<bool> pinned;
    };
    // A crop followed only by a contrast can move. A crop with a scale behind it is pinned, while
    // the scale, having no geometry after it, is not.
    const Case cases[] = {
        {"crop then contrast", {morvex::CBrightness::Create(10.0f), Crop(400, 300), morvex::CContrast::Create(5.0f)},
         {false, false, false}},
        {"crop before a scale", {Crop(400, 300), morvex::CBrightness::Create(10.0f), morvex::CScale::Create(0.5f)},
         {true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Work(c.records, 2);
        auto items = Data()->AllOperations();
        ASSERT_EQ(items->Size(), 4u);
        // The entries are dragged one after another on the same list, so an earlier drag may
        // already have changed the order. The flags still hold: the first case pins no position,
        // the second only the crop in front, which cannot move.
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items->GetAt(i + 1)->pinVisibility() == ui::Visibility::Visible, c.pinned[i]);
            // A pinned entry cannot be dragged; the list keeps its order.
            const bool dragged = List()->DragItem(i + 1, 3);
            ASSERT_TRUE(driver->RunUntilIdle());
            if (c.pinned[i]) {
                EXPECT_FALSE(dragged);
                EXPECT_EQ(Indexes(), (std::vector<int32_t>{-1, 0, 1, 2}));
                EXPECT_EQ(Records()[0]->GetType(), morvex::kOpCrop);
            }
            ExpectListFollowsHistory();
        }
        // The pinned crop opens no panel.
        if (c.pinned[0]) {
            List()->ActivateItem(1);
            ASSERT_TRUE(driver->RunUntilIdle());
            EXPECT_FALSE(driver->IsPopupOpen("currentOpFlyout"));
            // A pinned entry can still be selected; only its panel is withheld.
            EXPECT_EQ(S().history.GetCurrentIndex(), 0);
        }
    }
}

TEST_F(HubListTest, SelectingMovesTheCurrentIndexAndOriginalShowsThePhoto) {
    Work(Three(), 2);
    List()->ActivateItem(2);
    ASSERT_TRUE(driver->RunUntilIdle());
    // Position 2 in the list is record 1, so one record is left undone and redo becomes available.
    EXPECT_EQ(S().history.GetCurrentIndex(), 1);
    EXPECT_EQ(Shown(), FullReplay());
    EXPECT_TRUE(S().isChanged);
    EXPECT_TRUE(driver->IsPopupOpen("currentOpFlyout"));
    // The panel is 194 high without the button that expands a set. With that button it is 254.
    EXPECT_EQ(driver->Find("currentOpFlyout")->Height(), 194);
    EXPECT_FALSE(Visible("expandActionSetButton"));
    EXPECT_TRUE(Enabled("redoButton"));
    List()->ActivateItem(0);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(S().history.GetCurrentIndex(), -1);
    PixelBuffer fitted;
    Velmora_::ResampleToFit(S().sourceImage, fitted, 440, 760);
    EXPECT_EQ(Shown(), std::vector<uint32_t>(fitted.pixels, fitted.pixels + size_t(fitted.width) * fitted.height));
    // The original has no record to edit or delete, so its panel must not open.
    EXPECT_FALSE(driver->IsPopupOpen("currentOpFlyout"));
    EXPECT_FALSE(Enabled("undoButton"));
}

TEST_F(HubListTest, TheEntryPanelIsCentredOnTheEntryInsideTheWindow) {
    Work(Three(), 2);
    for (size_t index : {1u, 3u}) {
        SCOPED_TRACE(index);
        List()->ActivateItem(index);
        ASSERT_TRUE(driver->RunUntilIdle());
        ASSERT_TRUE(driver->IsPopupOpen("currentOpFlyout"));
        auto entry = List()->ContainerFromIndex(index);
        ASSERT_TRUE(entry);
        const ui::Rect r = entry->BoundsInWindow();
        // The panel is 194 high and keeps 90 free above and below in a window of 800. An entry
        // centred at 200 puts it at 200 - 97 = 103. One centred at 150 would give 53, which
        // becomes 90. One centred at 650 would reach down to 747, past 710, so it goes to 800 -
        // 194 - 90 = 516.
        double top = r.Y + r.Height / 2 - 97;
        if (top + 194 <= 800 - 90) top = std::max(top, 90.0);
        else top = 800 - 194 - 90;
        EXPECT_EQ(driver->Find("currentOpFlyout")->CanvasTop(), top);
        EXPECT_GE(top, 90);
        EXPECT_LE(top + 194, 710);
    }
}

TEST_F(HubListTest, DeletingAndDroppingOutsideKeepTheRightCurrentRecord) {
    struct Case {
        const char* name;
        int32_t current;
        int32_t removed;  // list position; 0 deletes through the panel
        bool outside;
        int32_t currentAfter;
        int32_t typeAfterCurrent;  // type of the current record after
    };
    // Removing the middle record while it is current keeps index 1, which now names the record
    // that moved up. Removing the last moves the index back from 2 to 1. Dropping a record before
    // the current one also gives 1, but there it is still the same record as before. Dropping an
    // undone record moves nothing.
    const Case cases[] = {
        {"delete the middle current", 1, 0, false, 1, morvex::kOpBrightness},
        {"delete the last", 2, 0, false, 1, morvex::kOpContrast},
        {"drop before the current", 2, 1, true, 1, morvex::kOpBrightness},
        {"drop the redo tail", 0, 3, true, 0, morvex::kOpBrightness},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Work(Three(), c.current);
        const auto shownBefore = Shown();
        if (c.outside) {
            ASSERT_TRUE(List()->DragItemTo(size_t(c.removed), ui::Point{40, 400}));
        } else {
            // The panel deletes the current record, so its entry is selected first, at the
            // record's index plus 1.
            List()->ActivateItem(size_t(c.current) + 1);
            ASSERT_TRUE(driver->RunUntilIdle());
            ASSERT_TRUE(driver->Click("deleteCurOpButton"));
        }
        ASSERT_TRUE(driver->RunUntilIdle());
        EXPECT_EQ(S().history.GetCount(), 2u);
        EXPECT_EQ(S().history.GetCurrentIndex(), c.currentAfter);
        EXPECT_EQ(Records()[size_t(c.currentAfter)]->GetType(), c.typeAfterCurrent);
        EXPECT_EQ(Indexes(), (std::vector<int32_t>{-1, 0, 1}));
        ExpectListFollowsHistory();
        // The third record was undone and not part of the picture, so removing it must not change
        // a pixel.
        if (c.removed == 3) {
            EXPECT_EQ(Shown(), shownBefore);
        }
        EXPECT_TRUE(S().isChanged);
    }
}

TEST_F(HubListTest, ReorderingRebuildsTheHistoryAndAGeometryRecordGoesLast) {
    Work({Crop(400, 300), morvex::CBrightness::Create(25.0f), morvex::CContrast::Create(30.0f)}, 2);
    // The crop has no later geometry record: it can move, and goes last.
    ASSERT_TRUE(List()->DragItem(1, 2));
    ASSERT_TRUE(driver->RunUntilIdle());
    // The list alone would now read brightness, crop, contrast. The geometry record is moved on to
    // the end, which gives brightness, contrast, crop, and the list has to take over that order
    // too.
    auto types = Records();
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0]->GetType(), morvex::kOpBrightness);
    EXPECT_EQ(types[2]->GetType(), morvex::kOpCrop);
    ExpectListFollowsHistory();
    // A plain record changes place with the list.
    ASSERT_TRUE(List()->DragItem(1, 2));
    ASSERT_TRUE(driver->RunUntilIdle());
    // Brightness and contrast change places, and the crop stays last.
    EXPECT_EQ(Records()[0]->GetType(), morvex::kOpContrast);
    EXPECT_EQ(Records()[1]->GetType(), morvex::kOpBrightness);
    ExpectListFollowsHistory();
}

TEST_F(HubListTest, ActionSetsKeepOnlyReusableRecordsAndNeverOverwrite) {
    OpenPhoto(JpegPhoto("set.jpg", 400, 300));
    auto& h = S().history;
    morvex::TextItem text;
    h.Add(morvex::CBrightness::Create(12.0f));
    h.Add(Crop(400, 300));
    h.Add(morvex::CFilter::Create(3, 40));
    h.Add(morvex::CTextInfo::Create({text}, 400.0f, 300.0f));
    const fs::path folder = home.Home() / "LocalState" / "Action Set";
    Hub()->OnSaveActionSetClick(L"Warm");
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(fs::exists(folder / "actionSet.xml"));
    morvex::XmlDocument doc;
    ASSERT_TRUE(morvex::LoadXmlFile(doc, folder / "actionSet.xml"));
    // Four records are in the history. The file is read back through the app's own parser, and
    // only the brightness and the filter may be in it: the crop and the text belong to this one
    // picture.
    EXPECT_EQ(morvex::GetInnerText(doc.child("actionSet").child("title")), L"Warm");
    morvex::OperationHistory read;
    morvex::ParseOperationXml(morvex::SelectNodes(doc, "actionSet/operationList/operation"), read);
    morvex::OperationList kept;
    read.GetAll(kept);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]->GetType(), morvex::kOpBrightness);
    EXPECT_EQ(kept[1]->GetType(), morvex::kOpFilter);
    // A second save takes a new name and the usual title; both sets are in the group.
    Hub()->OnSaveActionSetClick();
    ASSERT_TRUE(driver->RunUntilIdle());
    // The second save found actionSet.xml taken and must have made a second file, so both sets
    // exist side by side.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    auto group = model->GetActionSetGroup(false);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Items()->Size(), 2u);
    EXPECT_EQ(group->Items()->GetAt(0)->Title(), L"Warm");
    EXPECT_TRUE(group->Items()->GetAt(0)->IsTitleVisible());
    EXPECT_EQ(group->Items()->GetAt(1)->Title(), L"test000");
    EXPECT_TRUE(group->Items()->GetAt(1)->IsTitleVisible());
    EXPECT_NE(group->Items()->GetAt(1)->Path(), L"actionSet.xml");
    EXPECT_FALSE(model->IsBusy());
    // Only geometry and drawing records: no file at all.
    h.Clear();
    h.Add(Crop(400, 300));
    h.Add(morvex::CTextInfo::Create({text}, 400.0f, 300.0f));
    Hub()->OnSaveActionSetClick(L"none");
    ASSERT_TRUE(driver->RunUntilIdle());
    // With every record filtered out, nothing may be written, not even an empty set. The two
    // earlier files are all there is.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(HubListTest, ExpandingASetWithARedoTailStaysAtTheEndOfTheExpansion) {
    auto set = morvex::COpArray::Create(
        {morvex::CBrightness::Create(5.0f), morvex::CContrast::Create(8.0f), morvex::CBrightness::Create(-9.0f)});
    Work({morvex::CContrast::Create(-12.0f), set, morvex::CBrightness::Create(30.0f)}, 1);
    // Position 2 is the set, which is record 1 and the current one. The brightness behind it is
    // undone.
    List()->ActivateItem(2);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->IsPopupOpen("currentOpFlyout"));
    EXPECT_EQ(driver->Find("currentOpFlyout")->Height(), 254);
    EXPECT_TRUE(Visible("expandActionSetButton"));
    ASSERT_TRUE(driver->Click("expandActionSetButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    auto all = Records();
    // The set gives way to its three records: 3 - 1 + 3 = 5.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[1]->GetType(), morvex::kOpBrightness);
    EXPECT_EQ(all[3]->GetType(), morvex::kOpBrightness);
    EXPECT_EQ(all[4]->GetType(), morvex::kOpBrightness);
    // The index moves from the set to the last record that came out of it: 1 + 3 - 1 = 3. Left at
    // 1 it would undo two of the three, and at 4 it would apply the brightness that had been
    // undone.
    EXPECT_EQ(S().history.GetCurrentIndex(), 3);
    EXPECT_TRUE(Enabled("redoButton"));
    EXPECT_TRUE(S().isChanged);
    EXPECT_EQ(Indexes(), (std::vector<int32_t>{-1, 0, 1, 2, 3, 4}));
    ExpectListFollowsHistory();
}

TEST_F(HubListTest, LeavingAChangedWorkAsksFirstExceptForExamples) {
    Velmora_::RegisterPage(Velmora_::PageNames::FinalPage, [] { return std::make_shared<StubPage>(); });
    struct Case {
        const char* name;
        bool sample, changed, asks;
        bool back = false;  // the back button (Escape) instead of home
    };
    for (const Case c : {Case{"changed photo", false, true, true}, Case{"changed example", true, true, false},
                         Case{"saved photo", false, false, false}, Case{"changed photo, back", false, true, true, true},
                         Case{"saved photo, back", false, false, false, true}}) {
        SCOPED_TRACE(c.name);
        Work(Three(), 2);
        // The flags are set after Work, which opens a photo and clears the changed mark itself.
        S().isSample = c.sample;
        S().isChanged = c.changed;
        if (c.back) driver->Window()->KeyDown(ui::VirtualKey::Escape);
        else ASSERT_TRUE(driver->Click("homeButton"));
        ASSERT_TRUE(driver->RunUntilIdle());
        EXPECT_EQ(driver->IsPopupOpen("messageSave"), c.asks);
        if (c.asks) {
            EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
            // Answers the question through its page, so that the loop does not depend on the
            // buttons inside the message.
            Hub()->FindName<Velmora_::MessageSave>("messageSaveWindow")->Decline();
            ASSERT_TRUE(driver->RunUntilIdle());
        }
        EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
        // The sample flag is shared state and is taken back before the next case opens its photo.
        S().isSample = false;
    }
    // Yes goes to the save page; declining next on the last photo stays.
    Work(Three(), 2);
    S().isChanged = true;
    // This photo has no next one. The question still comes first, and after declining there is
    // nowhere to go, so the hub remains.
    Hub()->OpenNextImage();
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->IsPopupOpen("messageSave"));
    Hub()->FindName<Velmora_::MessageSave>("messageSaveWindow")->Decline();
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    ASSERT_TRUE(driver->Click("homeButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    // Accepting must lead to the save page and not straight to the start page the user asked for.
    Hub()->FindName<Velmora_::MessageSave>("messageSaveWindow")->Accept();
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.FinalPage");
}

TEST_F(HubListTest, OkOnACellWritesItIntoCollageFramesAndReturns) {
    Velmora_::RegisterPage(Velmora_::PageNames::PicFramesPage, [] { return std::make_shared<StubPage>(); });
    // Format 1 is PNG, which keeps the pixels exactly, so the cell can be compared at the end. It
    // also turns IMG_1.jpg into IMG_1.png.
    AppSettings::Instance().SetFormat(1);
    auto package = std::make_shared<FileOpenPackage>();
    package->File = JpegPhoto("IMG_1.jpg", 120, 90);
    package->FromCollage = true;
    package->EditCell = true;
    Open(package);
    S().imageName = L"sub\\IMG_1.jpg";  // a name that carries a folder keeps only its last part
    S().history.Add(morvex::CBrightness::Create(40.0f));
    ReturnFromTool();
    const fs::path cell = TempDir() / "CollageFrames" / "IMG_1.png";
    // The second round writes the same cell again. It must replace the file, since a numbered copy
    // would make two files in the folder and leave the collage with a changed name.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            // The first round ended on the frames page, so the hub is opened again before OK can
            // be pressed.
            auto again = std::make_shared<FileOpenPackage>();
            again->ReturnFromTool = true;
            Open(again);
        }
        ASSERT_TRUE(driver->Click("okButton"));
        ASSERT_TRUE(driver->RunUntilIdle());
        EXPECT_FALSE(driver->IsPopupOpen("messageOpenFailed"));
        EXPECT_TRUE(S().fromCollage);
        EXPECT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
        auto back = std::dynamic_pointer_cast<Velmora_::CollageOpenPackage>(driver->CurrentParameter());
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->ForSelectedCell);
        EXPECT_EQ(back->ImageName, L"IMG_1.png");
        EXPECT_EQ(fs::path(back->ImagePath), cell);
        EXPECT_TRUE(fs::exists(cell));
        EXPECT_EQ(std::distance(fs::directory_iterator(cell.parent_path()), fs::directory_iterator()), 1);
    }
    // The cell holds the whole history at full size.
    PixelBuffer full(S().sourceImage);
    // Runs on a copy of the source at 120 x 90 and not on the fitted rendering. The copy keeps the
    // open photo unaltered.
    Velmora_::RunOperationsSync(nullptr, &full, S().history);
    PixelBuffer written;
    ASSERT_TRUE(Velmora_::LoadImageFile(std::make_shared<platform::StorageFile>(cell, home.Home(), false), written, nullptr, nullptr));
    EXPECT_EQ(std::vector<uint32_t>(written.pixels, written.pixels + 120 * 90),
              std::vector<uint32_t>(full.pixels, full.pixels + 120 * 90));
}

}  // namespace

namespace {

TEST_F(HubListTest, ACellThatCannotBeWrittenKeepsTheUserInTheHub) {
    Velmora_::RegisterPage(Velmora_::PageNames::PicFramesPage, [] { return std::make_shared<StubPage>(); });
    auto package = std::make_shared<FileOpenPackage>();
    package->File = JpegPhoto("IMG_2.jpg", 60, 40);
    package->FromCollage = true;
    package->EditCell = true;
    Open(package);
    // No pixels to encode: the save fails.
    S().sourceImage.Free();
    ASSERT_TRUE(driver->Click("okButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    EXPECT_TRUE(driver->IsPopupOpen("messageOpenFailed"));
    // No path may be kept and no partial file left, or the collage could pick up a cell that was
    // never finished.
    EXPECT_TRUE(S().savedImagePath.empty());
    EXPECT_FALSE(fs::exists(TempDir() / "CollageFrames" / "IMG_2.jpg"));
    EXPECT_FALSE(model->IsBusy());
    // Closing the notice leaves the work open.
    Hub()->FindName<ui::Popup>("messageOpenFailed")->SetIsOpen(false);
    // Closing the same notice after a photo failed to open leads to the start page. Here the work
    // is still good, so the user must stay with it.
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
}

}  // namespace

namespace {

TEST_F(HubListTest, EntriesShowTheirLookAndALowEntryKeepsThePanelAboveTheBar) {
    morvex::OperationList records;
    // The deltas run from -12 to 13 in steps of 5 and miss 0, so every record changes the picture.
    // Six of them are enough to bring the last entry low in the window.
    for (int i = 0; i < 6; ++i) records.push_back(morvex::CBrightness::Create(float(i * 5 - 12)));
    Work(records, 5);
    auto list = List();
    auto selected = list->ContainerFromIndex(6);
    ASSERT_TRUE(selected);
    // The named element inside one entry.
    std::function<ui::UIElementPtr(const ui::UIElementPtr&, const std::string&)> find =
        [&find](const ui::UIElementPtr& root, const std::string& name) -> ui::UIElementPtr {
        // Goes depth first through one entry's tree. Several entries contain elements of the same
        // name, so a search of the whole page could return the one of another entry. The function
        // calls itself, which is why it is held in a std::function captured by reference.
        if (!root) return nullptr;
        if (root->Name() == name) return root;
        for (const auto& child : root->Children())
            if (auto hit = find(child, name)) return hit;
        return nullptr;
    };
    // The current entry offers its menu; none of them is pinned.
    EXPECT_EQ(find(selected, "operationMenu")->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(find(selected, "operationPin")->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(find(list->ContainerFromIndex(2), "operationMenu")->Visibility(), ui::Visibility::Collapsed);
    // An entry low in the window: the panel sits 90 above the bottom.
    List()->ActivateItem(6);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->IsPopupOpen("currentOpFlyout"));
    const ui::Rect r = list->ContainerFromIndex(6)->BoundsInWindow();
    // A condition for the check below: a panel centred on this entry would reach past 710. If the
    // layout changed so that the entry sat higher, the test would stop here instead of checking
    // the wrong case. The limit gives 800 - 194 - 90 = 516.
    ASSERT_GT(r.Y + r.Height / 2 + 97, 710);
    EXPECT_EQ(driver->Find("currentOpFlyout")->CanvasTop(), 516);
}

}  // namespace

namespace {

TEST_F(HubListTest, BrowsingAChangedWorkAsksThenOpensThePickedPhoto) {
    Work(Three(), 2);
    S().isChanged = true;
    auto next = JpegPhoto("next.jpg", 90, 60);
    driver->Pickers().QueueFiles({next->FsPath()});
    ASSERT_TRUE(driver->Click("browseButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->IsPopupOpen("messageSave"));
    // The file is already queued, so an empty request list proves that the picker waits for the
    // answer to the question.
    EXPECT_TRUE(driver->Pickers().Requests().empty());
    Hub()->FindName<Velmora_::MessageSave>("messageSaveWindow")->Decline();
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->Pickers().Requests().size(), 1u);
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    EXPECT_EQ(S().sourceImage.width, 90);
    // The browse request is remembered while the question is open. It has to be used up
    // afterwards, or a later answer would start it again.
    EXPECT_EQ(Hub()->pendingAction, 0);
}

}  // namespace

namespace {

// The app as launched, with its own data sources; the camera roll holds
// three photos, the newest first in the start page's list.
class HubNeighbourTest : public apptest::AppFixture {
protected:
    // The data sources live as long as the process, so lists from earlier tests are emptied before
    // the launch fills them from the camera roll. The photos must be on disk by then as well.
    void SetUp() override {
        AppFixture::SetUp();
        MainPage::ResetForTesting();
        Velmora_::SetCatalogStartup(Velmora_::DataSourceStartup());
        apptest::EmptyKeptDataSources();
        Velmora_::RegisterPage(Velmora_::PageNames::MainPage, [] { return std::make_shared<MainPage>(); });
        const fs::path roll = platform::KnownFolders::CameraRoll()->FsPath();
        const auto now = fs::file_time_type::clock::now();
        // The counter sets the width before it is raised and the file time after, so the photos
        // are 40, 48 and 56 wide and 1, 2 and 3 hours old. The width later tells which one is
        // open.
        int age = 0;
        for (const char* name : {"newest.jpg", "middle.jpg", "oldest.jpg"}) {
            PixelBuffer pixels = Gradient(40 + 8 * age, 30);
            std::vector<uint8_t> bytes;
            Velmora_::codecs::EncodeOptions options;
            ASSERT_TRUE(Velmora_::codecs::EncodeJpeg(pixels.pixels, pixels.width, pixels.height, options, bytes));
            WriteText(roll / name, std::string(bytes.begin(), bytes.end()));
            fs::last_write_time(roll / name, now - std::chrono::hours(++age));
        }
        driver->Launch();
        ASSERT_TRUE(driver->RunUntilIdle());
        // Stops here if the start page did not find all three, since the tests use their positions
        // in this list.
        ASSERT_EQ(Start()->AllFiles().size(), 3u);
    }
    void TearDown() override {
        AppFixture::TearDown();
        MainPage::ResetForTesting();
    }
    std::shared_ptr<Velmora_::Data::StartPageDataSource> Start() {
        return Velmora_::Data::StartPageDataSource::GetInstance();
    }
    std::wstring Open() const { return AppState::Instance().origImagePath; }
    std::wstring Listed(size_t i) { return Start()->AllFiles()[i]->Path(); }
    std::shared_ptr<MainPage> Hub() { return std::dynamic_pointer_cast<MainPage>(driver->CurrentPage()); }
    void Press(const char* button) {
        ASSERT_TRUE(driver->Click(button));
        ASSERT_TRUE(driver->RunUntilIdle());
    }
};

TEST_F(HubNeighbourTest, PreviousAndNextStepThroughTheStartPagePhotos) {
    auto package = std::make_shared<FileOpenPackage>();
    package->File = Start()->AllFiles()[1];
    Velmora_::NavigateTo(Velmora_::PageNames::MainPage, package);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(Open(), Listed(1));
    Press("nextImageButton");
    EXPECT_EQ(Open(), Listed(2));
    // The oldest photo is 56 wide, which shows that the picture changed along with the path.
    EXPECT_EQ(AppState::Instance().sourceImage.width, 56);
    // Past the last photo nothing opens.
    Press("nextImageButton");
    EXPECT_EQ(Open(), Listed(2));
    Press("prevImageButton");
    Press("prevImageButton");
    EXPECT_EQ(Open(), Listed(0));
    Press("prevImageButton");
    // At both ends of the list the press is ignored; stepping does not wrap round to the other
    // end.
    EXPECT_EQ(Open(), Listed(0));
}

TEST_F(HubNeighbourTest, ChangedWorkIsAskedAboutBeforeTheNeighbourOpens) {
    auto package = std::make_shared<FileOpenPackage>();
    package->File = Start()->AllFiles()[1];
    Velmora_::NavigateTo(Velmora_::PageNames::MainPage, package);
    ASSERT_TRUE(driver->RunUntilIdle());
    AppState::Instance().isChanged = true;
    Press("nextImageButton");
    ASSERT_TRUE(driver->IsPopupOpen("messageSave"));
    // While the question is open, the neighbour must not have been loaded yet.
    EXPECT_EQ(Open(), Listed(1));
    // Discarding the changes goes on to the next photo.
    Hub()->FindName<Velmora_::MessageSave>("messageSaveWindow")->Decline();
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Open(), Listed(2));
    // The discarded changes belonged to the earlier photo. A mark left set would ask about the new
    // one, which is untouched.
    EXPECT_FALSE(AppState::Instance().isChanged);
}

}  // namespace

namespace {

TEST_F(HubNeighbourTest, ASavedSetJoinsTheSetsAtOnceWithItsTitleAndAThumbnailOfItsEffect) {
    auto package = std::make_shared<FileOpenPackage>();
    package->File = Start()->AllFiles()[0];
    Velmora_::NavigateTo(Velmora_::PageNames::MainPage, package);
    ASSERT_TRUE(driver->RunUntilIdle());
    auto& s = AppState::Instance();
    s.history.Add(morvex::CBrightness::Create(30.0f));
    s.history.Add(morvex::CContrast::Create(-20.0f));
    auto back = std::make_shared<FileOpenPackage>();
    back->ReturnFromTool = true;
    Velmora_::NavigateTo(Velmora_::PageNames::MainPage, back);
    ASSERT_TRUE(driver->RunUntilIdle());
    auto model = ::Data::EffectsPageDataSource::GetInstance();
    // Sets may already be in the group, so the new one is looked for at this position and not at
    // 0.
    const size_t before = model->GetActionSetGroup(true)->Items()->Size();

    // The list, an entry, its panel's save button.
    ASSERT_TRUE(driver->IsPopupOpen("opListPopup"));
    driver->Find<ui::ListViewBase>("operationListView")->ActivateItem(2);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->IsPopupOpen("currentOpFlyout"));
    Press("saveActionSetButton");
    auto group = model->GetActionSetGroup(false);
    ASSERT_EQ(group->Items()->Size(), before + 1);
    auto item = group->Items()->GetAt(before);
    EXPECT_EQ(item->Title(), L"test000");
    EXPECT_TRUE(item->IsTitleVisible());
    EXPECT_EQ(item->Path(), L"actionSet.xml");
    ASSERT_FALSE(item->Xml().empty());
    // The item's id is the path of its file, while Path holds only the bare name.
    EXPECT_TRUE(fs::exists(fs::path(item->UniqueId())));

    // Its tile shows the set applied to the picture the sets are shown on.
    PixelBuffer picture = Gradient(36, 24);
    model->SetCurrentPixels(new PixelBuffer(picture), 0);
    // The first call only starts the drawing and its result is not used. Once the queue has run,
    // the second call returns the finished thumbnail.
    item->Image();
    ASSERT_TRUE(driver->RunUntilIdle());
    auto thumbnail = item->Image();
    ASSERT_TRUE(thumbnail);
    // The page got its own copy of the picture, so it can be changed here. Running the saved XML
    // on it shows that the file describes the whole effect and not just its title.
    Velmora_::RunOperationSync(nullptr, &picture, morvex::CActionSet::Create(item->Xml()), nullptr);
    EXPECT_EQ(thumbnail->CopyPixels(), std::vector<uint32_t>(picture.pixels, picture.pixels + 36 * 24));

    // Reading the saved sets again does not list it twice.
    model->LoadSavedActionSets(group);
    ASSERT_TRUE(driver->RunUntilIdle());
    // The set came into the list when it was saved and is now found on disk too, so loading has to
    // recognise it.
    EXPECT_EQ(group->Items()->Size(), before + 1);
}

}  // namespace

namespace {

TEST_F(HubNeighbourTest, ASmallSaveAfterReEditingAListWritesThePictureTheHubShows) {
    Velmora_::RegisterPage(Velmora_::PageNames::FinalPage, [] { return std::make_shared<Velmora_::FinalPage>(); });
    AppSettings::Instance().SetFormat(1);  // PNG keeps the pixels
    AppSettings::Instance().Save();
    // Large enough for the small size to differ from the full one: 440 / 1600 = 0.275 and 1200 *
    // 0.275 = 330, the size in the menu text below.
    PixelBuffer pixels = Gradient(1600, 1200);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Velmora_::codecs::EncodeJpeg(pixels.pixels, 1600, 1200, {}, bytes));
    auto package = std::make_shared<FileOpenPackage>();
    package->File = Photo("large.jpg", std::string(bytes.begin(), bytes.end()));
    Velmora_::NavigateTo(Velmora_::PageNames::MainPage, package);
    ASSERT_TRUE(driver->RunUntilIdle());
    auto& s = AppState::Instance();
    s.history.Add(morvex::CBrightness::Create(30.0f));
    s.history.Add(morvex::COpArray::Create({morvex::CContrast::Create(25.0f)}));
    auto back = std::make_shared<FileOpenPackage>();
    back->ReturnFromTool = true;
    Velmora_::NavigateTo(Velmora_::PageNames::MainPage, back);
    ASSERT_TRUE(driver->RunUntilIdle());
    auto model = ::Data::EffectsPageDataSource::GetInstance();
    // The picture is copied before the edit is tried, as later steps could draw into the bitmap
    // itself.
    const auto shown = model->SelectedImage1()->CopyPixels();
    const int32_t shownWidth = model->SelectedImage1()->PixelWidth();

    // Edit on the list: no page edits a list, the hub stays as it was.
    driver->Find<ui::ListViewBase>("operationListView")->ActivateItem(2);
    ASSERT_TRUE(driver->RunUntilIdle());
    Press("editCurOpButton");
    ASSERT_EQ(driver->CurrentPageType(), Velmora_::PageNames::MainPage);
    EXPECT_EQ(model->SelectedImage1()->CopyPixels(), shown);

    Press("okButton");
    ASSERT_EQ(driver->CurrentPageType(), Velmora_::PageNames::FinalPage);
    ASSERT_TRUE(driver->Check("saveButton", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    auto tag = ui::Unbox<std::wstring>(driver->Find("smallMenuItem")->Tag());
    ASSERT_TRUE(tag);
    EXPECT_EQ(*tag, L" (440 x 330)");
    // The small size writes the cached rendering without replaying the history. Had the edit left
    // the picture from before the array there, the file would lack the contrast, although the hub
    // looked right.
    Press("smallMenuItem");
    const fs::path written = home.Home() / "Pictures" / "Velmora+" / "large.png";
    ASSERT_TRUE(fs::exists(written));
    PixelBuffer saved;
    ASSERT_TRUE(Velmora_::LoadImageFile(std::make_shared<platform::StorageFile>(written, written.parent_path(), true),
                                        saved, nullptr, nullptr));
    // The width is compared on its own, as two pictures of another shape could hold the same
    // number of pixels.
    EXPECT_EQ(saved.width, shownWidth);
    EXPECT_EQ(std::vector<uint32_t>(saved.pixels, saved.pixels + size_t(saved.width) * saved.height), shown);
}

}  // namespace
