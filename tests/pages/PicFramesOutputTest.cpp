// Confirming a collage: the composed picture, "collage.jpg" and the way to
// the save page, and what a failed write leaves.
#include "CollageTestSupport.h"

#include <fstream>
#include <iterator>

#include "HeapPeak.h"
#include "bridge/PixelBuffer.h"

namespace collagetest {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// Drops the colour's own alpha and sets it opaque, as Out does, so that the two can be compared: R
// 0x10, G 0x20, B 0x30 becomes 0xFF102030.
uint32_t Argb(platform::Color c) { return 0xFF000000u | (uint32_t(c.R) << 16) | (uint32_t(c.G) << 8) | c.B; }

class CollageOutput : public CollageFixture {
protected:
    fs::path CollageFile() const { return platform::ApplicationData::Current().TemporaryFolder()->FsPath() / "collage.jpg"; }
    // The composed collage's pixel, alpha forced opaque.
    uint32_t Out(int x, int y) const {
        // Rows lie one after another, so (30, 1250) in a 2500 wide picture is index 1250 * 2500 +
        // 30 = 3125030. There is no range check, and the picture is the collage only once Confirm
        // has gone through.
        const auto& img = Velmora_::AppState::Instance().sourceImage;
        return static_cast<uint32_t>(img.pixels[static_cast<std::size_t>(y) * img.width + x]) | 0xFF000000u;
    }
    // A failed assertion ends this helper and not the calling test. After a good run the app is on
    // the save page, so whatever a test needs from the collage page has to be read before the
    // call.
    void Confirm() {
        ASSERT_TRUE(driver->Check("okButton", true));
        ASSERT_TRUE(driver->RunUntilIdle());
    }
};

// The canvas is scaled so that its longer side becomes 2500. A 340 wide window leaves 300 x 400
// for 3 : 4; 2500 / 400 = 6.25, and 300 * 6.25 = 1875. The rendered image keeps the size of the
// canvas.
TEST_F(CollageOutput, TheLongerSideIs2500Pixels) {
    struct Case {
        double windowWidth;
        const char* ratio;
        int canvasWidth, canvasHeight, outWidth, outHeight;
    };
    for (const Case& c : {Case{440, "ratio11RadioButton", 400, 400, 2500, 2500},
                          Case{340, "ratio34RadioButton", 300, 400, 1875, 2500}}) {
        SCOPED_TRACE(c.ratio);
        driver->Resize(c.windowWidth, 688);
        BuildCatalogue({Velmora_::Data::kTemplate1Xml});
        Open(PackageWith({Photo("a.png", 60, 80, kRed)}));
        ASSERT_TRUE(driver->Click("Ratio"));
        ASSERT_TRUE(driver->RunUntilIdle());
        ASSERT_TRUE(driver->Check(c.ratio, true));
        ASSERT_TRUE(driver->RunUntilIdle());
        ASSERT_EQ(Page()->Canvas().width, c.canvasWidth);
        ASSERT_EQ(Page()->Canvas().height, c.canvasHeight);
        Confirm();
        const auto& s = Velmora_::AppState::Instance();
        EXPECT_EQ(s.sourceImage.width, c.outWidth);
        EXPECT_EQ(s.sourceImage.height, c.outHeight);
        EXPECT_EQ(s.renderedImage.width, c.canvasWidth);
        EXPECT_EQ(s.renderedImage.height, c.canvasHeight);
        EXPECT_EQ(driver->CurrentPageType(), "Velmora_.FinalPage");
        EXPECT_EQ(ui::Unbox<std::wstring>(driver->CurrentParameter()).value_or(L""), L"From Collage");
        // Ends the round on the start page, so the next case arrives at the collage page anew,
        // with its own window size and ratio.
        Velmora_::NavigateTo(Velmora_::PageNames::StartPage);
        ASSERT_TRUE(driver->RunUntilIdle());
    }
}

TEST_F(CollageOutput, TheFileIsAJpegWhateverTheSaveFormatAndBecomesTheCurrentImage) {
    Velmora_::AppSettings::Instance().SetFormat(1);  // PNG
    BuildCatalogue({Velmora_::Data::kTemplate1Xml});
    Open(PackageWith({Photo("a.png", 60, 60, kRed)}));
    auto& s = Velmora_::AppState::Instance();
    // Stale values, so that the checks after confirming can tell a real reset from fields that
    // were empty all along.
    s.imageName = L"old.png";
    s.savedImagePath = L"somewhere";
    Confirm();
    std::ifstream in(CollageFile(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 3u);
    // FF D8 opens a JPEG stream. The format setting says PNG, so these bytes show that the
    // confirmed file does not follow it.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(s.imageName, L"collage.jpg");
    EXPECT_TRUE(s.savedImagePath.empty());
    EXPECT_TRUE(s.localImageFileName.empty());
    ASSERT_TRUE(s.localImageFile);
    EXPECT_EQ(s.localImageFile->FsPath(), CollageFile());
    EXPECT_EQ(s.history.GetCurrentIndex(), -1);
    EXPECT_FALSE(templates->IsBusy());
    // The save page comes back to the composition as it was.
    auto back = std::make_shared<Velmora_::CollageOpenPackage>();
    back->FromSavePage = true;
    Open(back);
    EXPECT_TRUE(Collage().slots[0].HasPixels());
    // The button must come back unchecked, or the collage could not be confirmed a second time.
    // The fallback of true makes an undefined state fail as well.
    EXPECT_FALSE(driver->Find<ui::ToggleButton>("okButton")->IsChecked().value_or(true));
}

TEST_F(CollageOutput, AFailedWriteKeepsThePageAndTheCurrentImage) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml});
    Open(PackageWith({Photo("a.png", 60, 60, kRed)}));
    // A folder where the file should go: it cannot be written.
    fs::create_directories(CollageFile() / "x");
    auto& s = Velmora_::AppState::Instance();
    s.imageName = L"work.jpg";
    // An odd size serves as a marker: a width of still 7 after the failure shows that the composed
    // picture did not stay behind as the current image.
    s.sourceImage.Allocate(7, 5);
    Confirm();
    EXPECT_EQ(s.sourceImage.width, 7);
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
    EXPECT_EQ(s.imageName, L"work.jpg");
    EXPECT_FALSE(templates->IsBusy());
    EXPECT_FALSE(driver->IsPopupOpen("inProgPage"));
    EXPECT_FALSE(driver->Find<ui::ToggleButton>("okButton")->IsChecked().value_or(true));
    EXPECT_TRUE(driver->IsPopupOpen("messageSaveFailed"));
    // Leaving now is no leaving for the save page: the composition goes.
    EXPECT_TRUE(Collage().slots[0].HasPixels());
}

// 400 x 400 canvas, inner and outer border 5: x = 6.25, gap 31, half 15.
class CollageOutputPixels : public CollageOutput {
protected:
    void SetUp() override {
        // The base comes first, because the next line already uses the driver. The width of 440
        // less the margins of 20 gives the 400 wide canvas that the numbers below rely on.
        CollageOutput::SetUp();
        driver->Resize(440, 688);
    }
};

// The scaled gap is 5 * 6.25 = 31.25, so 31, and half of it, cut to 15, is taken on both sides of
// 1250. The outer margin of 31 ends the last cell at 2500 - 31 = 2469. The probes lie a pixel or
// two to either side of these edges.
TEST_F(CollageOutputPixels, TwoCellsAreSplitByTheScaledGapAndFramedByTheOuterMargin) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    Open(PackageWith({Photo("a.png", 60, 60, kRed), Photo("b.png", 60, 60, kGreen)}));
    ASSERT_EQ(Page()->Canvas().width, 400);
    Confirm();
    // Cell 0 from 31 to 1235, cell 1 from 1265: 30 pixels apart.
    EXPECT_EQ(Out(30, 1250), kWhite);
    EXPECT_EQ(Out(32, 1250), kRed);
    EXPECT_EQ(Out(1233, 1250), kRed);
    EXPECT_EQ(Out(1237, 1250), kWhite);
    EXPECT_EQ(Out(1263, 1250), kWhite);
    EXPECT_EQ(Out(1266, 1250), kGreen);
    EXPECT_EQ(Out(2467, 1250), kGreen);
    EXPECT_EQ(Out(2469, 1250), kWhite);
    EXPECT_EQ(Out(1000, 30), kWhite);
    EXPECT_EQ(Out(1000, 32), kRed);
}

// The margin must be equal on the four sides: 30 and 2469 are the last and first pixels of the
// fill, 32 and 2467 lie just within the photo.
TEST_F(CollageOutputPixels, OneCellGetsTheOuterMarginOnEverySide) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml});
    Open(PackageWith({Photo("a.png", 60, 60, kBlue)}));
    Confirm();
    for (auto [x, y] : {std::pair{30, 1250}, {2469, 1250}, {1250, 30}, {1250, 2469}}) EXPECT_EQ(Out(x, y), kWhite);
    for (auto [x, y] : {std::pair{32, 1250}, {2467, 1250}, {1250, 32}, {1250, 2467}}) EXPECT_EQ(Out(x, y), kBlue);
}

TEST_F(CollageOutputPixels, CellsStandWhereTheScreenShowsThemAndEmptyCellsShowTheFill) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kFourCells});
    Open(PackageWith({Photo("a.png", 40, 40, kRed), Photo("b.png", 40, 40, kGreen), Photo("c.png", 40, 40, kBlue),
                      Photo("d.png", 40, 40, kRed)}));
    ASSERT_EQ(Collage().layout.frames.size(), 4u);
    // The last cell is emptied: the fill shows through.
    Collage().slots[3].source.reset();
    const uint32_t expected[] = {kRed, kGreen, kBlue, kWhite};
    std::vector<Velmora_::PixelRect> screen;
    // The boxes are read before confirming, while the collage page is still on screen.
    for (int i = 0; i < 4; ++i) screen.push_back(Box("imageBorder" + std::to_string(i)));
    Confirm();
    for (int i = 0; i < 4; ++i) {
        const auto& r = screen[i];
        // Just inside each on-screen corner, scaled by 6.25.
        for (auto [fx, fy] : {std::pair{0.02, 0.02}, {0.98, 0.02}, {0.02, 0.98}, {0.98, 0.98}, {0.5, 0.5}})
            EXPECT_EQ(Out(static_cast<int>((r.x + r.w * fx) * 6.25), static_cast<int>((r.y + r.h * fy) * 6.25)),
                      expected[i])
                << "cell " << i;
    }
}

TEST_F(CollageOutputPixels, AnExtremePinchShowsTheMiddleOfThePhoto) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml});
    // Red with a green middle of 10 x 10.
    const fs::path dir = home.Root() / "photos";
    fs::create_directories(dir);
    Velmora_::PixelBuffer image;
    image.Allocate(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            image.pixels[y * 100 + x] = static_cast<int32_t>(x >= 45 && x < 55 && y >= 45 && y < 55 ? kGreen : kRed);
    testsupport::WritePng(dir / "m.png", image);
    Open(PackageWith({std::make_shared<platform::StorageFile>(dir / "m.png", dir, true)}));
    ui::ManipulationDelta pinch;
    pinch.Scale = 50;
    ASSERT_TRUE(driver->ManipulateElement("imageBorder0", pinch));
    ASSERT_TRUE(driver->RunUntilIdle());
    // At a scale of 40 the 390 wide cell shows 390 / 40 = 9.75 pixels of the photo, which just
    // fits into the green middle of 10. Above that no red may appear anywhere in the cell, even in
    // the corners probed below.
    ASSERT_GT(Collage().slots[0].scale, 40);
    Confirm();
    EXPECT_EQ(Out(1250, 1250), kGreen);
    EXPECT_EQ(Out(40, 40), kGreen);
    EXPECT_EQ(Out(2460, 2460), kGreen);
}

// The heap's high-water mark while composing and writing stays within ten
// output buffers, even with the photo blown up fifty times.
TEST_F(CollageOutputPixels, AnExtremePinchKeepsThePeakHeapWithinTenOutputBuffers) {
    if (!heappeak::Available()) GTEST_SKIP() << "heap not counted in this build";
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    Open(PackageWith({Photo("a.png", 1200, 900, kRed), Photo("b.png", 900, 1200, kGreen)}));
    // Taken before the pinch, so the check below measures the pinch itself, whatever scale the
    // photo started with.
    const double fitted = Collage().slots[0].scale;
    ui::ManipulationDelta pinch;
    pinch.Scale = 50;
    ASSERT_TRUE(driver->ManipulateElement("imageBorder0", pinch));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_GT(Collage().slots[0].scale, 40 * fitted);
    // Memory already in use is noted first and the peak is then reset, so the difference is what
    // composing and writing add on top.
    const std::size_t before = heappeak::Current();
    heappeak::ResetPeak();
    Confirm();
    const std::size_t peak = heappeak::Peak() - before;
    const auto& out = Velmora_::AppState::Instance().sourceImage;
    ASSERT_EQ(out.width, 2500);
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.FinalPage");
    const std::size_t buffer = std::size_t(out.width) * out.height * 4;
    // One buffer is 2500 * 2500 * 4 = 25000000 bytes, so the limit is 250 MB. The first photo,
    // fitted at 0.433 and enlarged fifty times, would be 26000 x 19500 pixels, about 2 GB, even at
    // screen scale: drawing it whole breaks the limit, drawing the visible part does not.
    EXPECT_LT(peak, 10 * buffer) << "peak " << peak << " bytes over a buffer of " << buffer;
}

TEST_F(CollageOutputPixels, FreePhotosAreDrawnInStackingOrderWithTheirBorder) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    auto package = PackageWith({Photo("a.png", 80, 80, kRed), Photo("b.png", 80, 80, kGreen)});
    package->IsFreeCollage = true;
    Open(package);
    ASSERT_TRUE(Collage().isFreeCollage);
    // Both photos upright on the same spot; the second one in front.
    for (int i = 0; i < 2; ++i) {
        auto cell = driver->Find<ui::Border>("imageBorder" + std::to_string(i));
        // Tilt and position are set on the elements themselves, which takes the angle out of the
        // result and makes the two equal photos overlap completely. Selecting cell 1 then has to
        // decide which one is seen.
        std::dynamic_pointer_cast<ui::CompositeTransform>(cell->RenderTransform())->Rotation = 0;
        cell->SetCanvasLeft(100);
        cell->SetCanvasTop(100);
    }
    Page()->SelectCell(1);
    const auto box = Box("imageBorder1");
    Confirm();
    const int cx = static_cast<int>((box.x + box.w / 2) * 6.25), cy = static_cast<int>((box.y + box.h / 2) * 6.25);
    EXPECT_EQ(Out(cx, cy), kGreen);
    // The border just inside the box's edge.
    EXPECT_EQ(Out(static_cast<int>((box.x + 2) * 6.25), cy), Argb(Velmora_::GetStockColor()));
}

}  // namespace
}  // namespace collagetest

namespace collagetest {
namespace {

class CollageShare : public CollageOutput {
protected:
    // Asks for a share and returns the files it delivers, or nothing if no request came. The
    // checks are non-fatal because a fatal one needs a function without a return value, hence the
    // explicit early return.
    std::vector<ui::StorageFilePtr> ShareNow() {
        ui::DataTransferManager::ShowShareUI();
        EXPECT_FALSE(driver->Shares().Shared().empty());
        if (driver->Shares().Shared().empty()) return {};
        auto request = driver->Shares().Shared().back();
        EXPECT_EQ(request->Data->Properties.Title, L"Collage");
        // Finding the text at position 0 makes this a test of how the description begins; what
        // follows is left open.
        EXPECT_EQ(request->Data->Properties.Description.rfind(L"Collage has been edited in ", 0), 0u);
        std::vector<ui::StorageFilePtr> items;
        bool done = false;
        // The callback runs during the idle run below and writes to these locals by reference, so
        // the queue has to be drained before the function returns.
        request->Data->GetStorageItemsAsync([&](std::vector<ui::StorageFilePtr> got) {
            items = std::move(got);
            done = true;
        });
        EXPECT_TRUE(driver->RunUntilIdle());
        EXPECT_TRUE(done);
        EXPECT_FALSE(templates->IsBusy());
        return items;
    }
};

// Unlike confirming, which writes a JPEG here too, sharing follows the format setting. It also
// leaves the app on the collage page.
TEST_F(CollageShare, TheSharedFileTakesTheSaveFormatsExtension) {
    Velmora_::AppSettings::Instance().SetFormat(1);  // PNG
    BuildCatalogue({Velmora_::Data::kTemplate1Xml});
    Open(PackageWith({Photo("a.png", 60, 60, kRed)}));
    auto items = ShareNow();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->Name(), L"collage.png");
    std::ifstream in(items[0]->FsPath(), std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A PNG file begins with one non-text byte and then the letters, so the comparison starts at
    // the second byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
}

// The folder blocks the name used when no other format is set. The request still has to complete,
// with an empty list: the checks in ShareNow fail if the callback never comes or the page stays
// busy.
TEST_F(CollageShare, AFailedShareFileStillEndsTheRequest) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml});
    Open(PackageWith({Photo("a.png", 60, 60, kRed)}));
    fs::create_directories(platform::ApplicationData::Current().TemporaryFolder()->FsPath() / "collage.jpg" / "x");
    EXPECT_TRUE(ShareNow().empty());
}

}  // namespace
}  // namespace collagetest
