// What the user arranged stays as it was: free photos across an added photo
// and across the camera, the editor and the save page; the selection outline
// on the selected cell after a ratio, border or window change; catalogue
// backgrounds at their own size; the mirror's zoom across the save page.
#include "CollageTestSupport.h"

#include <algorithm>

#include "Data/BrushDataSource.h"
#include "pages/MirrorPage.h"

namespace collagetest {
namespace {

// Opaque colours with alpha in the top byte, then red, green and blue. The output check further
// down relies on this order when it shifts by 16 to get red.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// Where a photo cell lies on the canvas and how it is turned. The comparison is exact, without
// tolerance, because a photo that was not moved must keep the very same values.
struct Pose {
    double left, top, width, height, rotation;
    bool operator==(const Pose&) const = default;
};
// Lets a failed comparison print both poses in readable form. It stands in the namespace of Pose
// so that the test library finds it by argument lookup.
std::ostream& operator<<(std::ostream& os, const Pose& p) {
    return os << "(" << p.left << ", " << p.top << ", " << p.width << " x " << p.height << ", " << p.rotation << ")";
}

// The tests arrange a collage, take it through some event and compare it with what was noted
// before. The helpers build the collage, work the panels of the page and supply backgrounds. Poses
// are read from the elements on screen and not from the collage state, so a layout that runs again
// and moves a photo is noticed.
class CollageArrangement : public CollageFixture {
protected:
    // The cell for this index must exist. A cell without a composite transform counts as not
    // rotated.
    Pose PoseOf(int i) {
        auto cell = driver->Find<ui::Border>("imageBorder" + std::to_string(i));
        auto t = std::dynamic_pointer_cast<ui::CompositeTransform>(cell->RenderTransform());
        return {cell->CanvasLeft(), cell->CanvasTop(), cell->Width(), cell->Height(), t ? t->Rotation : 0.0};
    }
    // A free collage of two photos whose first photo the user dragged.
    void ArrangeFreeCollage() {
        BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
        auto p = PackageWith({Photo("a.png", 200, 100, kRed), Photo("b.png", 100, 200, kGreen)});
        // The flag has to be set before the package is opened, since the page decides from it
        // whether to lay the photos out freely.
        p->IsFreeCollage = true;
        Open(p);
        ASSERT_TRUE(Collage().isFreeCollage);
        ui::ManipulationDelta drag;
        // The drag takes the photo away from the place the page gave it. Without it, a page that
        // laid everything out again could end at the same pose and go unnoticed.
        drag.Translation = {37, -21};
        ASSERT_TRUE(driver->ManipulateElement("imageBorder0", drag));
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    // Only the photos in the list are compared, by index from 0. A caller can therefore pass the
    // poses noted before a photo was added and leave the new one out.
    void ExpectPoses(const std::vector<Pose>& poses, const char* when) {
        for (std::size_t i = 0; i < poses.size(); ++i) EXPECT_EQ(PoseOf(static_cast<int>(i)), poses[i]) << when << ", photo " << i;
    }
    // The Ratio button is checked first to bring up the panel with the radio buttons. An assertion
    // that fails in here ends only this helper, and the calling test goes on.
    void CheckRatio(const std::string& radio) {
        ASSERT_TRUE(driver->Check("Ratio", true));
        ASSERT_TRUE(driver->RunUntilIdle());
        ASSERT_TRUE(driver->Check(radio, true));
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    void OpenBorderSizes() {
        ASSERT_TRUE(driver->Check("Border", true));
        ASSERT_TRUE(driver->RunUntilIdle());
        ASSERT_TRUE(driver->Click("BorderSize"));
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    std::shared_ptr<platform::StorageFile> LargePicture(const std::string& relative, int w, int h) {
        Velmora_::PixelBuffer image;
        image.Allocate(w, h);
        // Columns alternate red and blue: a downscaled copy would blend them.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.pixels[y * w + x] = static_cast<int32_t>(x % 2 ? kBlue : kRed);
        // The file goes into the app's package folder under the given relative path, where
        // ShowBackground's catalogue item with the same path can find it.
        const fs::path p = home.PackageDir() / relative;
        fs::create_directories(p.parent_path());
        testsupport::WritePng(p, image);
        return std::make_shared<platform::StorageFile>(p, p.parent_path(), true);
    }
    void ShowBackground(const std::string& relative) {
        std::wstring w = Velmora_::NarrowToWide(relative);
        // Catalogue paths use backslashes, so "Assets/backgrounds/stripes.png" becomes
        // "Assets\backgrounds\stripes.png". The grid's items are replaced by this single one,
        // which makes it item 0 for the click.
        std::replace(w.begin(), w.end(), L'/', L'\\');
        auto items = std::make_shared<ui::ObservableVector<::Data::BrushDataItem>>();
        items->Append(std::make_shared<::Data::BrushDataItem>(w, w, L"", L"", L"", L""));
        driver->Find<ui::GridView>("backgroundGridView")->SetItemsSource(items);
        ASSERT_TRUE(driver->Check("Fill", true));
        ASSERT_TRUE(driver->RunUntilIdle());
        ASSERT_TRUE(driver->Click("Backgrounds"));
        ASSERT_TRUE(driver->RunUntilIdle());
        ASSERT_TRUE(driver->ClickItem("backgroundGridView", 0));
        ASSERT_TRUE(driver->RunUntilIdle());
    }
};

TEST_F(CollageArrangement, FreePhotosStayWhereTheUserLeftThemWhenAPhotoIsAdded) {
    ArrangeFreeCollage();
    const std::vector<Pose> arranged = {PoseOf(0), PoseOf(1)};
    // The file is queued before the click, so that the picker has an answer ready when the page
    // asks for one.
    driver->Pickers().QueueFiles({Photo("c.png", 100, 50, kBlue)->FsPath()});
    ASSERT_TRUE(driver->Click("addFromFileButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(Collage().slots[2].HasPixels());
    ExpectPoses(arranged, "after adding a photo");
    // The new photo lies fitted into a 400-pixel box, with its border, and is selected.
    EXPECT_EQ(PoseOf(2).width, 110);
    // The picture is 100 x 50 and is not enlarged to fill the box. The border adds 10 in each
    // direction, which gives 110 x 60.
    EXPECT_EQ(PoseOf(2).height, 60);
    EXPECT_TRUE(Visible("imageBorder2"));
    EXPECT_EQ(Collage().selectedCell, 2);
    EXPECT_FALSE(templates->IsBusy());
}

TEST_F(CollageArrangement, FreePhotosStayAcrossTheCameraTheEditorAndTheSavePage) {
    ArrangeFreeCollage();
    std::vector<Pose> arranged = {PoseOf(0), PoseOf(1)};

    // The camera brings one more photo; the others stay.
    ASSERT_TRUE(driver->Click("addFromCameraButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    auto fromCamera = PackageWith({Photo("c.png", 60, 60, kBlue)});
    // With this flag the one photo in the package joins the collage in the next slot and does not
    // replace the two that are there.
    fromCamera->FromCamera = true;
    Open(fromCamera);
    ASSERT_TRUE(Collage().slots[2].HasPixels());
    ExpectPoses(arranged, "back from the camera");
    // From here on the camera's photo counts as arranged too, so later steps must leave it in
    // place as well.
    arranged.push_back(PoseOf(2));

    // The editor hands back the selected photo; the others stay.
    ASSERT_TRUE(driver->TapElement("imageBorder1"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(Collage().selectedCell, 1);
    ASSERT_TRUE(driver->Click("editFrameButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    Velmora_::PixelBuffer edited;
    edited.Allocate(100, 200);
    for (int i = 0; i < 100 * 200; ++i) edited.pixels[i] = static_cast<int32_t>(kBlue);
    // The package below carries only the file name, so the edited picture has to lie in this
    // temporary folder to be found.
    testsupport::WritePng(home.Home() / "TempState" / "CollageFrames" / "edited.png", edited);
    auto fromEditor = std::make_shared<Velmora_::CollageOpenPackage>();
    // The picture goes to the cell that was selected on leaving, which is why the selection of
    // cell 1 is asserted before the editor opens.
    fromEditor->ForSelectedCell = true;
    fromEditor->ImageName = L"edited.png";
    Open(fromEditor);
    ASSERT_TRUE(Collage().slots[1].HasPixels());
    EXPECT_EQ(PoseOf(0), arranged[0]) << "back from the editor";
    EXPECT_EQ(PoseOf(2), arranged[2]) << "back from the editor";
    // The edited photo is left out of the comparison above and its pose is read anew, so the save
    // page check starts from where it lies now.
    arranged[1] = PoseOf(1);

    // OK, then back from the save page: nothing moves.
    ASSERT_TRUE(driver->Check("okButton", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.FinalPage");
    auto fromSave = std::make_shared<Velmora_::CollageOpenPackage>();
    fromSave->FromSavePage = true;
    Open(fromSave);
    EXPECT_TRUE(Collage().isFreeCollage);
    ExpectPoses(arranged, "back from the save page");
    // A free collage has no separators between cells and marks its selection with
    // currentFrameBorder. Seeing a separator here would mean that the collage came back as a
    // template.
    EXPECT_FALSE(Visible("separatorThumb0"));
    EXPECT_TRUE(Visible("currentFrameBorder"));
}

TEST_F(CollageArrangement, ATemplateCollageKeepsZoomPanAndSettingsAcrossTheSavePage) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    Open(PackageWith({Photo("a.png", 200, 100, kRed), Photo("b.png", 100, 200, kGreen)}));
    CheckRatio("ratio43RadioButton");
    OpenBorderSizes();
    ASSERT_TRUE(driver->SetSlider("borderSlider", 12));
    // The zoom buttons act on the selected cell, so cell 0 is tapped before the three clicks.
    ASSERT_TRUE(driver->TapElement("imageBorder0"));
    ASSERT_TRUE(driver->RunUntilIdle());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver->Click("zoomInButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    const double scale = Collage().slots[0].scale;
    ASSERT_TRUE(driver->Check("okButton", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    auto fromSave = std::make_shared<Velmora_::CollageOpenPackage>();
    fromSave->FromSavePage = true;
    Open(fromSave);
    EXPECT_DOUBLE_EQ(Collage().slots[0].scale, scale);
    EXPECT_EQ(driver->Find<ui::AppBarToggleButton>("Ratio")->Label(), L"4 : 3");
    // The slider and the collage each hold the border width. Both are checked, since a restored
    // collage beside a slider at its default would jump at the next touch.
    EXPECT_EQ(driver->Find<ui::Slider>("borderSlider")->Value(), 12);
    EXPECT_EQ(Collage().innerBorder, 12);
    EXPECT_EQ(Box("selectionRect"), Box("imageBorder0"));
}

TEST_F(CollageArrangement, TheOutlineFollowsTheSelectedCellAfterRatioBorderAndWindowChanges) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    Open(PackageWith({Photo("a.png", 200, 100, kRed), Photo("b.png", 100, 200, kGreen)}));
    ASSERT_TRUE(driver->TapElement("imageBorder1"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(Collage().selectedCell, 1);
    ASSERT_TRUE(Visible("selectionRect"));
    EXPECT_EQ(Box("selectionRect"), Box("imageBorder1"));

    CheckRatio("ratio32RadioButton");
    EXPECT_EQ(Box("selectionRect"), Box("imageBorder1")) << "after a ratio change";
    OpenBorderSizes();
    // The outline is compared right after each slider is set, without running the dispatcher in
    // between, so it has to follow within the same change. The window resize below is given time
    // to settle first.
    for (const char* slider : {"borderSlider", "externalBorderSlider", "cornerSlider"}) {
        ASSERT_TRUE(driver->SetSlider(slider, 20));
        EXPECT_EQ(Box("selectionRect"), Box("imageBorder1")) << "after " << slider;
    }
    driver->Resize(800, 480);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Box("selectionRect"), Box("imageBorder1")) << "after a window size change";
}

TEST_F(CollageArrangement, TheFreePhotoFrameFollowsTheBorderSlider) {
    ArrangeFreeCollage();
    ASSERT_TRUE(driver->TapElement("imageBorder0"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(Collage().selectedCell, 0);
    ASSERT_TRUE(Visible("currentFrameBorder"));
    OpenBorderSizes();
    ASSERT_TRUE(driver->SetSlider("borderSlider", 15));
    // The pose is read after the slider has moved, as the border is part of the cell's size. The
    // frame has to match the new size and not the one at selection.
    const Pose cell = PoseOf(0);
    EXPECT_EQ(Box("currentFrameBorder"), (Velmora_::PixelRect{cell.left, cell.top, cell.width, cell.height}));
    EXPECT_EQ(driver->Find("currentFrameBorderBlack")->Width(), cell.width);
    auto handle = std::dynamic_pointer_cast<ui::CompositeTransform>(
        driver->Find("currentFrameBorderRightBottom")->RenderTransform());
    ASSERT_TRUE(handle);
    // The handle is shifted to 10 short of the cell's far corner in both directions; a cell 110
    // wide would put it at 100.
    EXPECT_EQ(handle->TranslateX, cell.width - 10);
    EXPECT_EQ(handle->TranslateY, cell.height - 10);
}

TEST_F(CollageArrangement, ACatalogueBackgroundIsUsedAtItsOwnSizeInTheOutput) {
    LargePicture("Assets/backgrounds/stripes.png", 2400, 2400);
    // No package is passed, so the collage has no photos and the background is what fills the
    // sampled part of the output.
    Open(nullptr);
    ShowBackground("Assets/backgrounds/stripes.png");
    ASSERT_EQ(Collage().fillKind, 2);
    EXPECT_EQ(Collage().backgroundImage.width, 2400);
    EXPECT_EQ(Collage().backgroundImage.height, 2400);
    ASSERT_TRUE(driver->Check("okButton", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    const auto& out = Velmora_::AppState::Instance().sourceImage;
    ASSERT_EQ(out.width, 2500);
    // Neighbouring columns of the output still differ strongly: a picture
    // shrunk below the output first would have blended its stripes to one
    // purple.
    int strong = 0;
    // A hundred neighbouring columns of one row are sampled. Pure red has a red value of 0xFF and
    // pure blue 0x00, while an even blend lies near 0x80 and is not counted. The bound of 30
    // leaves room for columns softened by the slight enlargement from 2400 to 2500.
    for (int x = 1000; x < 1100; ++x) {
        const int red = (static_cast<uint32_t>(out.pixels[1250 * out.width + x]) >> 16) & 0xFF;
        if (red >= 0xC0 || red <= 0x3F) ++strong;
    }
    EXPECT_GT(strong, 30);
}

// Adds the mirror page to the collage fixture, so its tests can use the same picture and
// background helpers. The page is registered after the base set-up and before a test navigates to
// it.
class MirrorArrangement : public CollageArrangement {
protected:
    void SetUp() override {
        CollageArrangement::SetUp();
        Velmora_::RegisterMirrorPage();
    }
};

TEST_F(MirrorArrangement, TheZoomStaysAcrossTheSavePage) {
    Velmora_::NavigateTo(Velmora_::PageNames::MirrorPage, PackageWith({Photo("m.png", 300, 200, kRed)}));
    ASSERT_TRUE(driver->RunUntilIdle());
    ui::ManipulationDelta pinch;
    // The exact zoom that follows from a pinch of 1.7 is not checked. It only has to be above 1,
    // as an ignored pinch would leave nothing for the save page to lose.
    pinch.Scale = 1.7;
    ASSERT_TRUE(driver->ManipulateElement("imageBorder0", pinch));
    ASSERT_TRUE(driver->RunUntilIdle());
    const double zoom0 = Collage().slots[0].scale, zoom1 = Collage().slots[1].scale;
    ASSERT_GT(zoom0, 1.0);
    ASSERT_TRUE(driver->Check("okButton", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.FinalPage");
    auto fromSave = std::make_shared<Velmora_::CollageOpenPackage>();
    fromSave->FromSavePage = true;
    Velmora_::NavigateTo(Velmora_::PageNames::MirrorPage, fromSave);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_DOUBLE_EQ(Collage().slots[0].scale, zoom0);
    EXPECT_DOUBLE_EQ(Collage().slots[1].scale, zoom1);
    // The state alone does not prove what is drawn. The cell paints its photo through the
    // transform of its background brush, so the restored zoom has to be found there too.
    auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(driver->Find("imageBorder0")->Background());
    ASSERT_TRUE(brush);
    auto t = std::dynamic_pointer_cast<ui::CompositeTransform>(brush->transform);
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->ScaleX, zoom0);
}

TEST_F(MirrorArrangement, ACatalogueBackgroundIsLoadedAtItsOwnSize) {
    // Width and height differ here, so a limit on either side or a forced square would show in the
    // loaded size.
    LargePicture("Assets/backgrounds/stripes.png", 2400, 1800);
    Velmora_::NavigateTo(Velmora_::PageNames::MirrorPage, PackageWith({Photo("m.png", 300, 200, kRed)}));
    ASSERT_TRUE(driver->RunUntilIdle());
    ShowBackground("Assets/backgrounds/stripes.png");
    EXPECT_EQ(Collage().fillKind, 2);
    EXPECT_EQ(Collage().backgroundImage.width, 2400);
    EXPECT_EQ(Collage().backgroundImage.height, 1800);
}

}  // namespace
}  // namespace collagetest
