// A collage or mirror composition is stored as it changes; a launch after
// the process was killed shows it again as it was, and a missing, refused
// or malformed store leads to the start page.
#include "CollageTestSupport.h"

#include <fstream>

#include "pages/CompositionStore.h"
#include "platform/Diagnostics.h"
#include "pages/MirrorPage.h"

namespace collagetest {
namespace {

// The colours are opaque, so none of them equals the 0 that CellColour returns for a cell without
// a picture.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// Follows the cell from its border to the background brush to the bitmap and reads the pixel in
// the middle. A null cell or a step of another type gives 0, so a missing picture shows up as a
// failed comparison, not as a crash.
uint32_t CellColour(const ui::UIElementPtr& cell) {
    auto border = std::dynamic_pointer_cast<ui::Border>(cell);
    auto brush = border ? std::dynamic_pointer_cast<ui::ImageBrush>(border->Background()) : nullptr;
    auto bitmap = brush ? std::dynamic_pointer_cast<ui::WriteableBitmap>(brush->imageSource) : nullptr;
    return bitmap ? bitmap->PixelAt(bitmap->PixelWidth() / 2, bitmap->PixelHeight() / 2) : 0;
}

class CompositionResume : public CollageFixture {
protected:
    // The mirror page is registered on top of what the base fixture prepares, because one test
    // navigates to it by name and the relaunch must be able to show it again.
    void SetUp() override {
        CollageFixture::SetUp();
        Velmora_::RegisterMirrorPage();
    }
    // The process is killed here (nothing is closed or saved on the way
    // out) and the app launched again over the same data root.
    void KillAndRelaunch() {
        // Queued work is finished first, so a store still waiting to be written is not lost with
        // the driver. An ASSERT here leaves this helper but not the calling test.
        ASSERT_TRUE(driver->RunUntilIdle());
        driver.reset();
        // Both launches run in one test process, so the singletons would carry the old state over.
        // With them reset, what the second launch shows has to come from disk.
        Velmora_::AppSettings::Instance().ResetForTesting();
        Velmora_::AppState::Instance().ResetForTesting();
        Velmora_::RecentsStore::Instance().ResetForTesting();
        Velmora_::App::ResetForTesting();
        app = std::make_shared<Velmora_::App>();
        // A new App starts without the fixture's template source, so it is put back before the
        // launch. It is the same object as before, which lets the tests ask it afterwards whether
        // it is still busy.
        app->Resources()["PicFramesPageDataSource"] = templates;
        driver = std::make_unique<ui::TestDriver>(app);
        driver->Resize(480, 688);
        ui::LaunchActivatedEventArgs args;
        // Terminated is the platform's value for an app that was ended while suspended, as opposed
        // to one closed by the user. It has to be in the arguments before OnLaunched reads them.
        args.PreviousExecutionState = ui::ApplicationExecutionState::Terminated;
        app->OnLaunched(args);
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    // The defaulted comparison is exact on all five doubles, so a position or rotation that was
    // rounded on its way through the store makes the poses differ.
    struct Pose {
        double left, top, width, height, rotation;
        bool operator==(const Pose&) const = default;
    };
    // Takes the pose from the live element and not from the model, so it also covers the layout
    // done after a restore. A cell without a composite transform counts as unrotated.
    Pose PoseOf(int i) {
        auto cell = driver->Find<ui::Border>("imageBorder" + std::to_string(i));
        auto t = std::dynamic_pointer_cast<ui::CompositeTransform>(cell->RenderTransform());
        return {cell->CanvasLeft(), cell->CanvasTop(), cell->Width(), cell->Height(), t ? t->Rotation : 0.0};
    }
    fs::path StoreFile() const { return Velmora_::CompositionFolder() / "composition.txt"; }
};

TEST_F(CompositionResume, ATemplateCollageComesBackWithItsPhotosLayoutAndFill) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    Open(PackageWith({Photo("a.png", 200, 100, kRed), Photo("b.png", 100, 200, kGreen)}));
    ASSERT_TRUE(driver->Check("Ratio", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Check("ratio43RadioButton", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Check("Border", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Click("BorderSize"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->SetSlider("borderSlider", 14));
    ASSERT_TRUE(driver->TapElement("imageBorder1"));
    ASSERT_TRUE(driver->RunUntilIdle());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(driver->Click("zoomInButton"));
    ui::ManipulationDelta pan;
    // The pan is applied after the zoom and may be limited by the page. The expectations therefore
    // use the values the slot ended up with, not -6 and 9.
    pan.Translation = {-6, 9};
    ASSERT_TRUE(driver->ManipulateElement("imageBorder1", pan));
    ASSERT_TRUE(driver->RunUntilIdle());
    // The colour is written straight into the model, past the page's controls, so the fill layers
    // have to be refreshed by hand. The idle run at the start of the relaunch then handles
    // whatever this queued.
    Collage().fillColor = platform::Color{255, 10, 20, 30};
    Page()->UpdateFillLayers();
    // A copy, not a reference: the relaunch replaces the page and its collage.
    const auto before = Collage().slots[1];
    const auto cell1 = Box("imageBorder1");

    KillAndRelaunch();
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
    EXPECT_EQ(Collage().layout.frames.size(), 2u);
    EXPECT_EQ(Collage().ratioIndex, 4);
    EXPECT_EQ(Collage().innerBorder, 14);
    EXPECT_EQ(Collage().fillColor, (platform::Color{255, 10, 20, 30}));
    EXPECT_EQ(Collage().selectedCell, 1);
    EXPECT_DOUBLE_EQ(Collage().slots[1].scale, before.scale);
    EXPECT_DOUBLE_EQ(Collage().slots[1].panX, before.panX);
    EXPECT_DOUBLE_EQ(Collage().slots[1].panY, before.panY);
    EXPECT_EQ(Box("imageBorder1"), cell1);
    EXPECT_EQ(CellColour(driver->Find("imageBorder0")), kRed);
    EXPECT_EQ(CellColour(driver->Find("imageBorder1")), kGreen);
    EXPECT_EQ(driver->Find<ui::AppBarToggleButton>("Ratio")->Label(), L"4 : 3");
    // A restored collage still counts as changed, as it did before the kill.
    EXPECT_FALSE(Page()->IsUnchanged());
    EXPECT_FALSE(templates->IsBusy());
}

TEST_F(CompositionResume, AFreeCollageComesBackAsTheUserArrangedIt) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    auto p = PackageWith({Photo("a.png", 200, 100, kRed), Photo("b.png", 100, 200, kGreen)});
    // The flag is set on the package before it is opened, since the page chooses between template
    // and free layout from it.
    p->IsFreeCollage = true;
    Open(p);
    ui::ManipulationDelta drag;
    drag.Translation = {25, 40};
    ASSERT_TRUE(driver->ManipulateElement("imageBorder1", drag));
    ASSERT_TRUE(driver->RunUntilIdle());
    // Cell 0 was not dragged, so its pose covers the place the page gave it, while cell 1 covers
    // the user's move.
    const Pose first = PoseOf(0), second = PoseOf(1);

    KillAndRelaunch();
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
    EXPECT_TRUE(Collage().isFreeCollage);
    EXPECT_EQ(PoseOf(0), first);
    EXPECT_EQ(PoseOf(1), second);
    EXPECT_EQ(CellColour(driver->Find("imageBorder1")), kGreen);
    EXPECT_FALSE(Visible("separatorThumb0"));
}

TEST_F(CompositionResume, AMirrorComesBackStackedAndZoomedAsItWas) {
    Velmora_::NavigateTo(Velmora_::PageNames::MirrorPage, PackageWith({Photo("m.png", 300, 200, kBlue)}));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Check("MirrorTemplate", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Check("vTemplateRadioButton", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ui::ManipulationDelta pinch;
    pinch.Scale = 1.5;
    ASSERT_TRUE(driver->ManipulateElement("imageBorder0", pinch));
    ASSERT_TRUE(driver->RunUntilIdle());
    // The zoom is read back after the pinch instead of being taken as 1.5, so the test holds
    // whatever base scale or limit the page applies.
    const double zoom = Collage().slots[0].scale;

    KillAndRelaunch();
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.MirrorPage");
    EXPECT_EQ(Collage().templateText, std::wstring(Velmora_::kMirrorStackedTemplate));
    EXPECT_DOUBLE_EQ(Collage().slots[0].scale, zoom);
    // One photo was handed over, yet the second slot has pixels too: the restore must fill both
    // halves of the mirror.
    EXPECT_TRUE(Collage().slots[1].HasPixels());
    EXPECT_EQ(CellColour(driver->Find("imageBorder0")), kBlue);
    EXPECT_FALSE(templates->IsBusy());
    // The selection shows where it was: on no cell.
    EXPECT_EQ(Collage().selectedCell, -1);
    EXPECT_FALSE(Visible("selectionRect"));
}

TEST_F(CompositionResume, ABackgroundPickedFromAFileComesBackWithTheComposition) {
    Open(nullptr);
    // The answer is queued before the click, because the picker takes it when the button opens it.
    driver->Pickers().QueueFiles({Photo("bg.png", 40, 30, kGreen)->FsPath()});
    ASSERT_TRUE(driver->Check("Fill", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Click("BackgroundFile"));
    ASSERT_TRUE(driver->RunUntilIdle());
    // Makes sure the picture was really loaded before its file is deleted below.
    ASSERT_EQ(Collage().backgroundImage.width, 40);
    // The picked file may go; the kept copy stays.
    fs::remove(home.Root() / "photos" / "bg.png");

    KillAndRelaunch();
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
    EXPECT_EQ(Collage().fillKind, 2);
    EXPECT_EQ(Collage().backgroundImage.width, 40);
    EXPECT_EQ(Collage().backgroundImage.height, 30);
}

TEST_F(CompositionResume, LeavingTheCompositionDropsTheStore) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    Open(PackageWith({Photo("a.png", 20, 20, kRed)}));
    ASSERT_TRUE(driver->RunUntilIdle());
    // Without this check the last expectation would also pass if nothing had ever been stored.
    ASSERT_TRUE(fs::exists(StoreFile()));
    ASSERT_TRUE(driver->Click("homeButton"));  // changed: asks first
    ASSERT_TRUE(driver->RunUntilIdle());
    Velmora_::ReturnToStartPage();  // the answer that leaves
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(fs::exists(StoreFile()));
}

// The page number alone never brings back a blank composition.
TEST_F(CompositionResume, WithoutAReadableStoreTheRelaunchShowsTheStartPage) {
    // One way for the store to be unusable. The content is written when it is not empty, otherwise
    // the size decides, and with neither no file is made.
    struct Case {
        const char* what;
        std::string content;  // empty: no store
        std::uintmax_t size;  // a sparse store of this size when non-zero
    };
    // A readable start for the cases that append one bad line, so that the appended line is the
    // reason for the refusal.
    const std::string valid = "velmora-composition 1\nkind\tcollage\ntemplateText\t" + Velmora_::WideToNarrow(Velmora_::kBuiltInCollageTemplate) + "\n";
    for (const Case& c : std::vector<Case>{{"nothing stored", "", 0},
                                           {"another format", "hello\n", 0},
                                           {"a malformed value", valid + "ratioIndex\tseven\n", 0},
                                           {"a bad escape", valid + "texturePath\ta\\qb\n", 0},
                                           {"no kind", "velmora-composition 1\ntemplateText\tx\n", 0},
                                           {"a template that does not parse", "velmora-composition 1\nkind\tmirror\ntemplateText\t<nope\n", 0},
                                           {"too large", "", Velmora_::kMaxCompositionBytes + 1}}) {
        SCOPED_TRACE(c.what);
        Open(nullptr);  // the page number is 3 now
        ASSERT_TRUE(driver->RunUntilIdle());
        // Opening the page may already have stored a composition, so it is dropped before the case
        // writes its own. The folder is then created in case it is not there.
        Velmora_::ForgetComposition();
        fs::create_directories(StoreFile().parent_path());
        if (!c.content.empty()) {
            std::ofstream(StoreFile(), std::ios::binary) << c.content;
        } else if (c.size) {
            // The stream is a temporary and closes at the end of the statement, so the file can be
            // resized right after. The extension makes it one byte larger than the limit while its
            // beginning stays readable.
            std::ofstream(StoreFile(), std::ios::binary) << valid;
            fs::resize_file(StoreFile(), c.size);
        }
        (void)platform::TakeNotices();
        KillAndRelaunch();
        EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
        // Notices left from earlier were taken out before the relaunch, so an open popup belongs
        // to this case.
        const bool told = driver->IsPopupOpen("messageNotice");
        // Compared as a std::string, since comparing two character pointers would compare
        // addresses.
        if (std::string(c.what) == "nothing stored") {
            EXPECT_FALSE(told);
        } else {
            // The user is told, and the store is not tried again.
            ASSERT_TRUE(told);
            auto box = driver->Find<ui::UIElement>("messageNoticeWindow");
            auto text = box ? std::dynamic_pointer_cast<ui::Page>(box)->FindName<ui::Run>("messageText") : nullptr;
            ASSERT_TRUE(text);
            EXPECT_EQ(text->Text(), L"The last collage could not be opened again.");
            EXPECT_FALSE(fs::exists(StoreFile()));
        }
    }
}

TEST_F(CompositionResume, AStoredPhotoThatIsGoneLeavesItsCellEmpty) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    Open(PackageWith({Photo("a.png", 20, 20, kRed), Photo("b.png", 20, 20, kGreen)}));
    ASSERT_TRUE(driver->RunUntilIdle());
    fs::remove(home.Root() / "photos" / "a.png");
    KillAndRelaunch();
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
    // The missing photo does not shift the others: slot 0 stays empty and the green photo is still
    // in cell 1.
    EXPECT_FALSE(Collage().slots[0].source);
    EXPECT_FALSE(Collage().slots[0].HasPixels());
    EXPECT_EQ(CellColour(driver->Find("imageBorder1")), kGreen);
    EXPECT_FALSE(templates->IsBusy());
}

}  // namespace
}  // namespace collagetest
