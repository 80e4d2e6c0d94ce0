/*
 * Exercises the camera page from the pure rules for orientation and resolution up to whole visits
 * with a simulated camera. The fixture launches the app in portrait, and a test sets up the
 * devices before it opens the page. Clicks only start the work; running the driver until idle
 * carries it through to the next page. The outcome is then read from the parameter that the stub
 * page received and from the files in the Pictures folder.
 */
#include "AppTestSupport.h"

#include <fstream>
#include <iterator>

#include "app/CameraPage.h"
#include "app/Common/NavigationArgs.h"
#include "bridge/Codecs.h"

namespace {

using namespace apptest;
using namespace Velmora_;

// Opened in binary mode so that no line ending is translated. A file that can't be opened yields
// an empty vector, because the iterator of a failed stream equals the end iterator at once.
std::vector<uint8_t> Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Portrait is set after the launch and before a page opens, which fixes the row of the orientation
// table the page tests rely on: 6 for a camera that is not at the front, 7 for one that is.
class CameraFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        driver->Launch();
        ASSERT_TRUE(driver->RunUntilIdle());
        ui::DisplayInformation::GetForCurrentView()->SetCurrentOrientation(ui::DisplayOrientations::Portrait);
    }
    void RegisterStubPages() override {
        AppFixture::RegisterStubPages();
        Velmora_::RegisterPage("Velmora_.MirrorPage", [] { return std::make_shared<StubPage>(); });
    }
    // The id doubles as the name. Passing std::nullopt leaves the enclosure location unset, which
    // describes a device that doesn't say where it sits.
    ui::DeviceInformation Device(const wchar_t* id, std::optional<ui::EnclosurePanel> panel) {
        ui::DeviceInformation d;
        d.Id = id;
        d.Name = id;
        if (panel) d.EnclosureLocation = ui::EnclosureLocation{*panel};
        return d;
    }
    // Returns null when the app ended up on a page of another type, so callers assert the result
    // first. EXPECT is used because the ASSERT macros can't be used in a function that returns a
    // value.
    std::shared_ptr<CameraPage> Open(const ui::Inspectable& parameter = nullptr) {
        Velmora_::NavigateTo(PageNames::CameraPage, parameter);
        EXPECT_TRUE(driver->RunUntilIdle());
        return std::dynamic_pointer_cast<CameraPage>(driver->CurrentPage());
    }
    // Gives null both when the current page is not a stub and when its parameter has another type
    // than T, so a single check covers a wrong page and a wrong package.
    template <class T>
    std::shared_ptr<T> Parameter() {
        auto stub = std::dynamic_pointer_cast<StubPage>(driver->CurrentPage());
        return stub ? std::dynamic_pointer_cast<T>(stub->parameter) : nullptr;
    }
    // Lists regular files whatever their extension, so a leftover temporary file shows up as well.
    // The names are sorted because a directory iterator promises no order.
    std::vector<std::string> PicturesJpegs() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(home.Home() / "Pictures"))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The numbers are EXIF orientations. The front column holds the mirrored ones (2, 7, 4, 5) and the
// other column the plain ones (1, 6, 3, 8). A second argument of 1 selects the front column, while
// 2 and 0 both select the other. An unknown display orientation gives 0 and no rotation.
TEST(CameraRules, OrientationAndRotationTables) {
    using D = ui::DisplayOrientations;
    using R = ui::VideoRotation;
    struct Case {
        D display;
        uint16_t front, other;
        std::optional<R> frontRotation, otherRotation;
    };
    for (const Case& c : std::vector<Case>{
             {D::Landscape, 2, 1, R::None, R::None},
             {D::Portrait, 7, 6, R::Clockwise270Degrees, R::Clockwise90Degrees},
             {D::LandscapeFlipped, 4, 3, R::Clockwise180Degrees, R::Clockwise180Degrees},
             {D::PortraitFlipped, 5, 8, R::Clockwise90Degrees, R::Clockwise270Degrees},
             {D::None, 0, 0, std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(static_cast<int>(c.display));
        EXPECT_EQ(CaptureOrientation(c.display, 1), c.front);
        EXPECT_EQ(CaptureOrientation(c.display, 2), c.other);
        EXPECT_EQ(CaptureOrientation(c.display, 0), c.other);
        EXPECT_EQ(PreviewRotation(c.display, 1), c.frontRotation);
        EXPECT_EQ(PreviewRotation(c.display, 2), c.otherRotation);
    }
}

// In the first list 1280 x 720 replaces 640 x 480, then 1024 x 768 replaces that because 768
// exceeds 720, even though it has fewer pixels (786432 against 921600). The result therefore
// depends on the order of the list.
TEST(CameraRules, TheBestResolutionIsWiderOrTallerThanTheOnesBefore) {
    // A taller one replaces a wider one before it.
    EXPECT_EQ(BestPhotoResolution({{640, 480}, {1280, 720}, {1024, 768}}), (PhotoResolution{1024, 768}));
    // Nothing later is wider or taller than the first entry, so the first stays.
    EXPECT_EQ(BestPhotoResolution({{1920, 1080}, {1280, 720}, {640, 480}}), (PhotoResolution{1920, 1080}));
    // An empty list is no error; it yields 0 x 0, which callers can tell from a real resolution.
    EXPECT_EQ(BestPhotoResolution({}), (PhotoResolution{0, 0}));
}

TEST(CameraRules, TheOrientationIsWrittenIntoTheJpeg) {
    testsupport::TempHome home;
    const auto path = home.Root() / "p.jpg";
    std::vector<uint32_t> px(8 * 8, 0xFF808080u);
    ASSERT_TRUE(ui::WriteJpeg(path, px, 8, 8));
    // The bytes are patched in memory and read back from there; the file itself is not written
    // again.
    auto bytes = Bytes(path);
    for (uint16_t o : {6, 3}) {  // a second write replaces the first
        ASSERT_TRUE(SetJpegOrientation(bytes, o));
        EXPECT_EQ(codecs::ReadJpegOrientation(bytes.data(), bytes.size()), o);
    }
    // These bytes lack the FF D8 marker that starts a JPEG, so the call has to refuse them by
    // returning false.
    std::vector<uint8_t> notJpeg{'P', 'N', 'G', 0};
    EXPECT_FALSE(SetJpegOrientation(notJpeg, 6));
    // Convert halves a length, 300 to 150, and ConvertBack doubles it, so the two undo each other.
    TransformCameraCenterConverter half;
    EXPECT_EQ(ui::Unbox<double>(half.Convert(ui::Box(300.0), "", nullptr, L"")), 150.0);
    EXPECT_EQ(ui::Unbox<double>(half.ConvertBack(ui::Box(150.0), "", nullptr, L"")), 300.0);
}

TEST_F(CameraFixture, ACaptureInPortraitOpensTheEditorWithAnUprightPhoto) {
    auto page = Open();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->PreviewSource());
    EXPECT_TRUE(page->Capturer()->IsPreviewing());
    // Portrait with a camera that is not at the front: the preview is turned by 90 degrees here,
    // and the photo is tagged 6 further down. Both values come from the same row of the table.
    EXPECT_EQ(page->Capturer()->GetPreviewRotation(), ui::VideoRotation::Clockwise90Degrees);
    EXPECT_FALSE(driver->IsPopupOpen("inProgPage"));
    auto scroll = driver->Find("scrollViewer");
    EXPECT_EQ(scroll->Width(), 480 - 40);
    EXPECT_EQ(scroll->Height(), 800 - 40);

    // The click returns while the capture is still pending, since the driver runs only further
    // down. That gap is what lets the next call overlap with it.
    ASSERT_TRUE(driver->Click("okButton"));
    // A second capture while the first runs is ignored.
    page->Capture();
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->Camera().captures, 1);
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    auto package = Parameter<FileOpenPackage>();
    ASSERT_TRUE(package && package->File);
    EXPECT_EQ(package->File->FsPath().parent_path(), home.Home() / "Pictures");
    const auto bytes = Bytes(package->File->FsPath());
    EXPECT_EQ(codecs::ReadJpegOrientation(bytes.data(), bytes.size()), 6);
    // The raw capture is gone; only the oriented photo stays.
    EXPECT_EQ(PicturesJpegs(), (std::vector<std::string>{package->File->FsPath().filename().string()}));
    // The test's own pointer keeps the page alive after the navigation, which makes it possible to
    // see that leaving released the capturer.
    EXPECT_FALSE(page->Capturer());
}

TEST_F(CameraFixture, FromTheCollageThePhotoGoesBackToItsCell) {
    // The device list is replaced before the page opens, so the page starts with the front camera
    // as its only choice.
    driver->Camera().devices = {Device(L"front", ui::EnclosurePanel::Front)};
    // The text of the parameter decides where the photo goes. "Edit From Collage" is meant for the
    // selected cell, while "From Collage" further down leads to a package with ForSelectedCell
    // unset.
    auto page = Open(ui::Box(std::wstring(L"Edit From Collage")));
    ASSERT_TRUE(page);
    auto scale = std::dynamic_pointer_cast<ui::ScaleTransform>(driver->Find("previewElement")->RenderTransform());
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->ScaleX, -1.0);  // the front camera is mirrored
    ASSERT_TRUE(driver->Click("okButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
    auto package = Parameter<CollageOpenPackage>();
    ASSERT_TRUE(package);
    EXPECT_TRUE(package->FromCamera);
    EXPECT_TRUE(package->ForSelectedCell);
    ASSERT_EQ(package->Files().size(), 1u);
    const auto bytes = Bytes(package->Files()[0]->FsPath());
    // The front camera in portrait is tagged 7, the mirrored counterpart of 6.
    EXPECT_EQ(codecs::ReadJpegOrientation(bytes.data(), bytes.size()), 7);

    // "From Collage" and back without a photo: an empty package.
    Open(ui::Box(std::wstring(L"From Collage")));
    ASSERT_TRUE(driver->Click("homeButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
    package = Parameter<CollageOpenPackage>();
    ASSERT_TRUE(package);
    EXPECT_FALSE(package->ForSelectedCell);
    EXPECT_TRUE(package->Files().empty());
}

TEST_F(CameraFixture, WithoutACameraThePageSaysSoAndGoesBack) {
    driver->RemoveCamera();
    auto page = Open();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->Capturer());
    EXPECT_TRUE(driver->IsPopupOpen("messageNoCamera"));
    EXPECT_FALSE(driver->IsPopupOpen("inProgPage"));
    // Without a capturer both calls have to do nothing. The close button is clicked afterwards,
    // which also shows that the message is still there to answer.
    page->Capture();
    page->SwitchDevice();
    ASSERT_TRUE(driver->Click("closeButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
    EXPECT_FALSE(driver->CurrentParameter());
}

TEST_F(CameraFixture, SwitchingAlternatesTheDevicesAndKeepsTheFlash) {
    auto back = Device(L"back", ui::EnclosurePanel::Back);
    driver->Camera().devices = {back, Device(L"front", ui::EnclosurePanel::Front)};
    auto page = Open();
    ASSERT_TRUE(page);
    ASSERT_TRUE(driver->Click("flashOnButton"));
    EXPECT_TRUE(page->FlashEnabled());
    // The starting index is recorded first, then one after each switch, so two switches between
    // two devices read 0, 1, 0.
    std::vector<std::size_t> seen{page->DeviceIndex()};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(driver->Click("switchButton"));
        ASSERT_TRUE(driver->RunUntilIdle());
        seen.push_back(page->DeviceIndex());
        // A switch has to end with a running preview on the new device, not merely with a changed
        // index, and the flash choice must outlast it.
        EXPECT_TRUE(page->Capturer() && page->Capturer()->IsPreviewing());
        EXPECT_TRUE(page->FlashEnabled());
    }
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 0}));
    // One camera: a switch starts the same one again.
    driver->Camera().devices = {back};
    // The page is left and opened anew so that a fresh visit meets the shortened device list. With
    // one entry the index has to stay 0.
    Velmora_::NavigateTo(PageNames::StartPage);
    page = Open();
    ASSERT_TRUE(driver->Click("switchButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(page->DeviceIndex(), 0u);
    ASSERT_TRUE(driver->Click("homeButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
}

TEST_F(CameraFixture, AFailedCaptureLeavesWithoutAPhoto) {
    // The zero width is set before the page opens, yet a capturer still exists afterwards: the
    // failure shows up at the capture, not at the start of the preview.
    driver->Camera().width = 0;  // the device delivers nothing
    auto page = Open();
    ASSERT_TRUE(page && page->Capturer());
    ASSERT_TRUE(driver->Click("okButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
    EXPECT_FALSE(driver->CurrentParameter());
    // A failed capture must not leave an empty or partial file behind in Pictures.
    EXPECT_TRUE(PicturesJpegs().empty());
    EXPECT_FALSE(driver->IsPopupOpen("inProgPage"));
}

}  // namespace
