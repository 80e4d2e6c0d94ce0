// The mirror page as a user drives it: arrival with a photo, the two
// arrangements, pan and zoom, the fill and borders, and the written result.
#include "CollageTestSupport.h"

#include <algorithm>

#include "Data/BrushDataSource.h"
#include "app/FinalPage.h"
#include "app/StartPage.h"
#include "bridge/OperationImages.h"
#include "bridge/StorageLocations.h"
#include "pages/MirrorPage.h"
#include "platform/Storage.h"
#include "platform/Threading.h"

namespace collagetest {
namespace {

// Alpha sits in the top byte, followed by red, green and blue. Pixel buffers hold int32_t, where
// these opaque values are negative, so the tests cast to uint32_t before comparing.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// Each test opens the page through this fixture, drives controls by their names, and then checks
// three places: the collage state, the boxes on screen and the files written. A fatal assertion
// inside a helper ends that helper and not the test, which is why tests check Mirror() again
// before they use the page.
class MirrorFixture : public CollageFixture {
protected:
    void SetUp() override {
        CollageFixture::SetUp();
        Velmora_::RegisterMirrorPage();
    }
    // Waits until loading has finished, but does not require the mirror page to be current
    // afterwards: an empty file list is a valid call that ends on another page.
    void OpenMirror(const std::vector<std::shared_ptr<platform::StorageFile>>& files) {
        Velmora_::NavigateTo(Velmora_::PageNames::MirrorPage, PackageWith(files));
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    // Null when the current page is of another type, so the tests also use it to check that the
    // mirror page has been left.
    std::shared_ptr<Velmora_::MirrorPage> Mirror() const {
        return std::dynamic_pointer_cast<Velmora_::MirrorPage>(driver->CurrentPage());
    }
    // A photo whose left half is red and right half blue, top rows green.
    std::shared_ptr<platform::StorageFile> Halves(const std::string& name, int w, int h) {
        const fs::path dir = home.Root() / "photos";
        fs::create_directories(dir);
        Velmora_::PixelBuffer image;
        image.Allocate(w, h);
        // For a 2000 by 1000 photo, rows 0 to 249 are green; below them columns 0 to 999 are red
        // and 1000 to 1999 blue. The photo differs along both axes, so a left-right flip can be
        // told from a top-bottom flip.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.pixels[y * w + x] = static_cast<int32_t>(y < h / 4 ? kGreen : (x < w / 2 ? kRed : kBlue));
        testsupport::WritePng(dir / name, image);
        return std::make_shared<platform::StorageFile>(dir / name, dir, true);
    }
    // Gives the pan and zoom as drawn on screen, to compare with the values in the collage state.
    // The result is null when the cell has no image brush or the brush has another kind of
    // transform; the cell element itself must exist.
    std::shared_ptr<ui::CompositeTransform> BrushTransform(int slot) {
        auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(driver->Find("imageBorder" + std::to_string(slot))->Background());
        return brush ? std::dynamic_pointer_cast<ui::CompositeTransform>(brush->transform) : nullptr;
    }
    // The result's path in the temporary folder. One test reads the picture back from here,
    // another puts a folder at this path to make the write fail.
    fs::path CollageFile() const { return platform::ApplicationData::Current().TemporaryFolder()->FsPath() / "collage.jpg"; }
    // Checks an app bar toggle, then clicks a button of the panel it opens.
    void ClickIn(const std::string& toggle, const std::string& button) {
        // The idle run after the check lets the panel open before its button is clicked.
        ASSERT_TRUE(driver->Check(toggle, true));
        ASSERT_TRUE(driver->RunUntilIdle());
        ASSERT_TRUE(driver->Click(button));
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    // Opens a panel from its app bar toggle and checks a radio button in it.
    void CheckIn(const std::string& toggle, const std::string& radio) {
        ASSERT_TRUE(driver->Check(toggle, true));
        ASSERT_TRUE(driver->RunUntilIdle());
        EXPECT_TRUE(driver->Find<ui::ToggleButton>(toggle)->IsChecked().value_or(false));
        // Just two panels are known here: "Ratio" maps to ratioPopup and any other toggle to
        // mirrorFlyout. Another panel needs its own case before this helper can be used for it.
        ASSERT_TRUE(driver->IsPopupOpen(toggle == "Ratio" ? "ratioPopup" : "mirrorFlyout")) << toggle;
        ASSERT_TRUE(driver->Check(radio, true)) << radio;
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    // Decodes with the application's own loader. The separately reported size is dropped; callers
    // look at the width and height of the buffer.
    bool ReadBack(const fs::path& p, Velmora_::PixelBuffer& out) {
        auto file = std::make_shared<platform::StorageFile>(p, p.parent_path(), true);
        std::pair<int32_t, int32_t> size;
        return Velmora_::LoadOrientedImageLocked(file, 4000, out, &size);
    }
    // Pixels lie row by row: At(b, 10, 1250) in a picture 2500 wide reads index 1250 * 2500 + 10 =
    // 3125010. The index is not checked, so x and y must lie inside the buffer.
    static uint32_t At(const Velmora_::PixelBuffer& b, int x, int y) {
        return static_cast<uint32_t>(b.pixels[static_cast<std::size_t>(y) * b.width + x]);
    }
};

// Two frames, each 50 wide and 100 high, meet at left 50, where the vertical separator names frame
// 0 on one side and frame 1 on the other. This separator has no id while the stacked one has; the
// comparison is exact, so the difference must stay.
const std::string kSide =
    "<template><id>201</id><frame><id>0</id><isLeft>1</isLeft><isBottom>1</isBottom><isTop>1</isTop><left>0</left><top>0</top><height>100</height><width>50</width></frame><frame><id>1</id><isTop>1</isTop><isBottom>1</isBottom><isRight>1</isRight><left>50</left><top>0</top><height>100</height><width>50</width></frame><separator><orientation>vertical</orientation><left>50</left><top>0</top><height>100</height><firstFrameList><frameId>0</frameId></firstFrameList><secondFrameList><frameId>1</frameId></secondFrameList></separator></template>";
// The same split turned: frames 100 wide and 50 high meet at top 50 along a horizontal separator.
const std::string kStacked =
    "<template><id>200</id><frame><id>0</id><isLeft>1</isLeft><isTop>1</isTop><isRight>1</isRight><left>0</left><top>0</top><height>50</height><width>100</width></frame><frame><id>1</id><isLeft>1</isLeft><isBottom>1</isBottom><isRight>1</isRight><left>0</left><top>50</top><height>50</height><width>100</width></frame><separator><id>0</id><orientation>horizontal</orientation><left>0</left><top>50</top><width>100</width><firstFrameList><frameId>0</frameId></firstFrameList><secondFrameList><frameId>1</frameId></secondFrameList></separator></template>";

TEST_F(MirrorFixture, TheTemplatesAreKeptByteForByte) {
    const std::wstring side = Velmora_::kMirrorSideBySideTemplate, stacked = Velmora_::kMirrorStackedTemplate;
    // The first 70 characters, the separator and then the whole text are compared, so a failure
    // shows roughly where the template differs.
    EXPECT_EQ(side.substr(0, 70), L"<template><id>201</id><frame><id>0</id><isLeft>1</isLeft><isBottom>1</");
    EXPECT_NE(side.find(L"<separator><orientation>vertical</orientation>"), std::wstring::npos);
    EXPECT_NE(stacked.find(L"<separator><id>0</id><orientation>horizontal</orientation>"), std::wstring::npos);
    EXPECT_EQ(Velmora_::WideToNarrow(side), kSide);
    EXPECT_EQ(Velmora_::WideToNarrow(stacked), kStacked);
}

TEST_F(MirrorFixture, ArrivalLaysOutThePhotoAndItsMirror) {
    OpenMirror({Halves("p.png", 2000, 1000)});
    ASSERT_TRUE(Mirror());
    auto& c = Collage();
    EXPECT_EQ(c.templateText, Velmora_::kMirrorSideBySideTemplate);
    // The longer side is brought down from 2000 to 1250 and the shorter follows, 1000 to 625. The
    // 800 pixel photos of the other tests keep their size.
    EXPECT_EQ(c.slots[0].width, 1250);
    EXPECT_EQ(c.slots[0].height, 625);
    EXPECT_EQ(c.slots[1].width, 1250);
    // Slot 1 is mirrored left to right: its left edge is blue.
    EXPECT_EQ(static_cast<uint32_t>(c.slots[0].pixels[1250 * 400 + 5]), kRed);
    // The index is column 5 of row 400. The green band ends near row 625 / 4 = 156, so this row
    // shows the red and blue halves.
    EXPECT_EQ(static_cast<uint32_t>(c.slots[1].pixels[1250 * 400 + 5]), kBlue);
    EXPECT_EQ(Mirror()->Canvas().width, 440);
    // The canvas starts at (20, 100) in the window. The tap tests add these offsets to reach a
    // point inside it.
    EXPECT_EQ(Box("mainPicframeImage"), (Velmora_::PixelRect{20, 100, 440, 440}));
    // The outer border is 5 and the gap 4, which takes 2 pixels from each side of the middle at
    // 220. Cell 0 therefore spans 5 to 218, a width of 220 - 2 - 5 = 213, and cell 1 starts at
    // 222.
    EXPECT_EQ(Box("imageBorder0"), (Velmora_::PixelRect{5, 5, 213, 430}));
    EXPECT_EQ(Box("imageBorder1"), (Velmora_::PixelRect{222, 5, 213, 430}));
    EXPECT_FALSE(templates->IsBusy());
    // A loaded photo already counts as a change, which is what makes the home button ask before
    // leaving.
    EXPECT_FALSE(Mirror()->IsUnchanged());

    // Stacked and back: two half turns leave slot 1 as it was.
    const std::vector<int32_t> before = c.slots[1].pixels;
    CheckIn("MirrorTemplate", "vTemplateRadioButton");
    EXPECT_EQ(c.templateText, Velmora_::kMirrorStackedTemplate);
    // The side by side numbers with the axes exchanged: full width 430, and 213 high on either
    // side of the middle.
    EXPECT_EQ(Box("imageBorder0"), (Velmora_::PixelRect{5, 5, 430, 213}));
    EXPECT_EQ(Box("imageBorder1"), (Velmora_::PixelRect{5, 222, 430, 213}));
    // Flipped top to bottom: the green rows are at the bottom.
    EXPECT_EQ(static_cast<uint32_t>(c.slots[1].pixels[1250 * 620 + 5]), kGreen);
    // Row 400 comes from row 224 of the unflipped photo, below the green band. Red in column 5
    // shows that the left-right mirror has been undone and has not been combined with the vertical
    // one.
    EXPECT_EQ(static_cast<uint32_t>(c.slots[1].pixels[1250 * 400 + 5]), kRed);
    CheckIn("MirrorTemplate", "hTemplateRadioButton");
    // Whole buffers are compared, so changing the arrangement must move pixels without resampling
    // them.
    EXPECT_EQ(c.slots[1].pixels, before);
}

// The page still opens when decoding fails. Both cells stay without source or pixels, the busy
// state ends, and the page counts as unchanged.
TEST_F(MirrorFixture, APhotoThatCannotBeDecodedLeavesEmptyCells) {
    OpenMirror({Broken("bad.png")});
    ASSERT_TRUE(Mirror());
    EXPECT_FALSE(Collage().slots[0].source);
    EXPECT_FALSE(Collage().slots[1].source);
    EXPECT_TRUE(Collage().slots[0].pixels.empty());
    EXPECT_FALSE(templates->IsBusy());
    EXPECT_TRUE(Mirror()->IsUnchanged());
    // Home leaves without asking.
    ASSERT_TRUE(driver->Click("homeButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(Mirror());
}

TEST_F(MirrorFixture, ANavigationWithoutFilesGoesBack) {
    // Puts a page into the navigation history first, so that going back has a known place to land.
    Velmora_::NavigateTo(Velmora_::PageNames::StartPage, nullptr);
    ASSERT_TRUE(driver->RunUntilIdle());
    OpenMirror({});
    EXPECT_FALSE(Mirror());
    EXPECT_TRUE(std::dynamic_pointer_cast<Velmora_::StartPage>(driver->CurrentPage()));
}

TEST_F(MirrorFixture, DraggingOneCellMovesTheMirrorOppositeAlongTheAxis) {
    OpenMirror({Halves("p.png", 2000, 1000)});
    auto& c = Collage();
    // Drags cell 0 by (dx, dy) and compares how far each pan moved from its value just before. ex1
    // and ey1 are the moves expected of cell 1. Cell 0 must move by the full distance, so a pan
    // stopped at the photo's edge would fail.
    auto drag = [&](double dx, double dy, double ex1, double ey1) {
        const double x0 = c.slots[0].panX, y0 = c.slots[0].panY, x1 = c.slots[1].panX, y1 = c.slots[1].panY;
        ASSERT_TRUE(driver->ManipulateElement("imageBorder0", {{dx, dy}, 1.0}));
        ASSERT_TRUE(driver->RunUntilIdle());
        EXPECT_NEAR(c.slots[0].panX - x0, dx, 1e-6);
        EXPECT_NEAR(c.slots[0].panY - y0, dy, 1e-6);
        EXPECT_NEAR(c.slots[1].panX - x1, ex1, 1e-6);
        EXPECT_NEAR(c.slots[1].panY - y1, ey1, 1e-6);
        // The new pan has to reach the brush of the cell that was not touched, as well as the
        // state.
        EXPECT_DOUBLE_EQ(BrushTransform(1)->TranslateX, c.slots[1].panX);
    };
    // Zoom in so there is room to pan both ways.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(driver->ManipulateElement("imageBorder0", {{0, 0}, 1.05}));
    // At its starting scale the 625 pixel high photo just fills the 430 pixel cell (430 / 625 =
    // 0.688), leaving no vertical room. The twenty steps ask for about 1.05^20 = 2.65 times that,
    // enough for the 10 pixel move.
    ASSERT_TRUE(driver->RunUntilIdle());
    // Side by side cells mirror across a vertical line: x changes sign, so 30 becomes -30, while y
    // stays 10.
    drag(30, 10, -30, 10);
    // A pinch of factor 0 changes no scale.
    const double scale = c.slots[0].scale;
    ASSERT_TRUE(driver->ManipulateElement("imageBorder0", {{0, 0}, 0.0}));
    EXPECT_DOUBLE_EQ(c.slots[0].scale, scale);
}

TEST_F(MirrorFixture, StackedCellsMirrorTheDragVertically) {
    OpenMirror({Halves("p.png", 2000, 1000)});
    auto& c = Collage();
    CheckIn("MirrorTemplate", "vTemplateRadioButton");
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(driver->ManipulateElement("imageBorder0", {{0, 0}, 1.05}));
    ASSERT_TRUE(driver->RunUntilIdle());
    // Read after the zoom, because the zoom may itself move the pans and the test is about the
    // drag alone.
    const double x1 = c.slots[1].panX, y1 = c.slots[1].panY, y0 = c.slots[0].panY;
    ASSERT_TRUE(driver->ManipulateElement("imageBorder0", {{30, 10}, 1.0}));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_NEAR(c.slots[0].panY - y0, 10, 1e-6);
    EXPECT_NEAR(c.slots[1].panX - x1, 30, 1e-6);
    // With a horizontal mirror line the roles change: x is shared at 30, and y turns from 10 to
    // -10.
    EXPECT_NEAR(c.slots[1].panY - y1, -10, 1e-6);
}

TEST_F(MirrorFixture, TappingSelectsACellAndOutsideClearsIt) {
    OpenMirror({Halves("p.png", 800, 800)});
    // Point (100, 100) of the canvas, which lies in cell 0 (columns 5 to 218).
    driver->Tap({20 + 100, 100 + 100});
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Collage().selectedCell, 0);
    EXPECT_TRUE(driver->IsPopupOpen("currentImageFlyout"));
    EXPECT_EQ(Box("selectionRect"), Box("imageBorder0"));
    // Both photos start at their cover scale: zooming out snaps back to it.
    auto& c = Collage();
    // The cell is 213 by 430 and the photo square, so the height decides the cover scale: 430 /
    // 800 = 0.5375. The width needs just 213 / 800.
    const double cover = c.slots[0].scale;
    EXPECT_FLOAT_EQ(static_cast<float>(cover), 430.0f / 800);
    ASSERT_TRUE(driver->Click("zoomOutButton"));
    EXPECT_DOUBLE_EQ(c.slots[0].scale, cover);
    // Zooming acts on both cells: the limit holds for the mirror cell too, although cell 0 is the
    // selected one.
    EXPECT_DOUBLE_EQ(c.slots[1].scale, cover);
    // Column 300 of the canvas is in cell 1, which spans 222 to 435.
    driver->Tap({20 + 300, 100 + 100});
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Collage().selectedCell, 1);
    // Left of and above the canvas, which starts at (20, 100). The selection becomes -1, no cell,
    // yet the flyout stays open.
    driver->Tap({10, 60});
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Collage().selectedCell, -1);
    EXPECT_FALSE(Visible("selectionRect"));
    EXPECT_TRUE(driver->IsPopupOpen("currentImageFlyout"));
}

TEST_F(MirrorFixture, RatioAndBordersRelayTheCells) {
    OpenMirror({Halves("p.png", 800, 800)});
    CheckIn("Ratio", "ratio32RadioButton");
    EXPECT_EQ(Collage().ratioIndex, 2);
    EXPECT_EQ(driver->Find<ui::AppBarToggleButton>("Ratio")->Label(), L"3 : 2");
    EXPECT_EQ(Mirror()->Canvas().width, 440);
    // At 3 : 2 the width stays 440 and the height becomes 440 * 2 / 3 = 293.3, cut to 293.
    EXPECT_EQ(Mirror()->Canvas().height, 293);
    ClickIn("Border", "BorderSize");
    // This slider changes the spacing between the cells. The outer border keeps its 5 pixels, as
    // the width below shows.
    ASSERT_TRUE(driver->SetSlider("borderSlider", 6));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Collage().innerBorder, 6);
    // Half spacing 3: cell 0 ends 3 pixels before the middle.
    EXPECT_EQ(Box("imageBorder0").w, 220 - 3 - 5);
    ASSERT_TRUE(driver->SetSlider("cornerSlider", 12));
    EXPECT_FLOAT_EQ(Collage().cornerRadius, 12.0f);
}

TEST_F(MirrorFixture, UncheckingAnAppBarToggleClosesItsPanel) {
    OpenMirror({Halves("p.png", 800, 800)});
    // The first entry spells out its pair type so that the type of the whole list can be deduced;
    // the others are then plain braces. Each toggle is opened and closed before the next, so no
    // panel depends on another having been open.
    for (const auto& [toggle, popup] : {std::pair<const char*, const char*>{"MirrorTemplate", "mirrorFlyout"},
                                        {"Ratio", "ratioPopup"},
                                        {"Border", "freeCollageBorderToolsFlyout"},
                                        {"Fill", "fillToolsFlyout"}}) {
        ASSERT_TRUE(driver->Check(toggle, true));
        ASSERT_TRUE(driver->RunUntilIdle());
        EXPECT_TRUE(driver->IsPopupOpen(popup)) << popup;
        ASSERT_TRUE(driver->Check(toggle, false));
        ASSERT_TRUE(driver->RunUntilIdle());
        EXPECT_FALSE(driver->IsPopupOpen(popup)) << popup;
    }
}

TEST_F(MirrorFixture, ColourItemsGoToTheFillOrTheBorder) {
    OpenMirror({Halves("p.png", 800, 800)});
    auto items = std::make_shared<ui::ObservableVector<::Data::BrushDataItem>>();
    // The second argument carries the colour as hexadecimal with alpha first: ff is 255, 91 is
    // 145, and the last two are 0.
    items->Append(std::make_shared<::Data::BrushDataItem>(L"c", L"#ff910000", L"", L"", L"", L""));
    driver->Find<ui::GridView>("colorsGridView")->SetItemsSource(items);
    // Starts from a fill kind other than the colour fill (0). This way the test can see that a
    // border colour leaves the kind alone and that a fill colour sets it.
    Collage().fillKind = 1;
    // The same colour list serves both uses; the button that opened it decides where a clicked
    // colour goes. Here that is the border.
    ClickIn("Border", "BorderColor");
    ASSERT_TRUE(driver->ClickItem("colorsGridView", 0));
    EXPECT_EQ(Collage().borderColor, (platform::Color{255, 145, 0, 0}));
    // The list shows each colour as a swatch of it.
    EXPECT_EQ(SwatchColour(driver->Find<ui::GridView>("colorsGridView"), 0), (platform::Color{255, 145, 0, 0}));
    EXPECT_EQ(Collage().fillKind, 1);
    ASSERT_TRUE(driver->Check("Fill", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->Find("fillToolsPanel")->Width(), 484);
    ASSERT_TRUE(driver->Click("FillColor"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->Find("colorsPanel")->Height(), 120);
    ASSERT_TRUE(driver->ClickItem("colorsGridView", 0));
    EXPECT_EQ(Collage().fillColor, (platform::Color{255, 145, 0, 0}));
    // Choosing a colour also changes the kind of fill. These tests see 0 after a colour, 1 after a
    // texture and 2 after a background picture, and the visible canvas element follows it.
    EXPECT_EQ(Collage().fillKind, 0);
    EXPECT_TRUE(Visible("colorRect"));
    EXPECT_FALSE(Visible("backTextureImage"));
}

TEST_F(MirrorFixture, ABackgroundFileArrivesThroughThePickerAndClearsBusy) {
    OpenMirror({Halves("p.png", 800, 800)});
    // The picker takes its answer from this queue, so the file has to be queued before the button
    // opens the picker.
    driver->Pickers().QueueFiles({Photo("green.png", 2048, 1024, kGreen)->FsPath()});
    ClickIn("Fill", "BackgroundFile");
    EXPECT_EQ(Collage().fillKind, 2);
    // The 2048 by 1024 picture is kept at half its width.
    EXPECT_EQ(Collage().backgroundImage.width, 1024);
    EXPECT_FALSE(templates->IsBusy());
    EXPECT_TRUE(Visible("backTextureImage"));
}

TEST_F(MirrorFixture, APackGroupDownloadingIsNotStartedTwice) {
    auto brushes = std::make_shared<::Data::BrushDataSource>();
    // Placed in the resources before the page opens, so that the page works with this source and
    // the test can reach the same group object.
    app->Resources()["BrushDataSource"] = brushes;
    auto pack = std::make_shared<::Data::BrushDataGroup>(L"texpack9", L"Pack", L"", L"", L"", L"");
    brushes->AllTextures()->Append(pack);
    OpenMirror({Halves("p.png", 800, 800)});
    pack->SetInstallStatusVisibility(ui::Visibility::Visible);  // its download runs
    pack->SetDescription(L"42%");
    // With no connection, an attempt to start the download would bring up the internet message.
    // Its absence below shows that the click started nothing.
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::None);
    ClickIn("Fill", "FillTextures");
    ASSERT_TRUE(driver->ClickItem("textureGroupsGridView", 0));
    ASSERT_TRUE(driver->RunUntilIdle());
    // The connectivity level is static and would carry over into later tests, so it is put back
    // before the checks.
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::InternetAccess);
    EXPECT_FALSE(driver->IsPopupOpen("messageCheckInternetAccess"));
    // The progress text is untouched, and the group is still selected although its download has
    // not finished.
    EXPECT_EQ(pack->Description(), L"42%");
    EXPECT_EQ(brushes->SelectedTextureGroup(), pack);
}

TEST_F(MirrorFixture, OkWritesTheScreenAndOpensTheSavePage) {
    OpenMirror({Halves("p.png", 800, 800)});
    auto& state = Velmora_::AppState::Instance();
    // The OK button is a toggle, so it is checked and not clicked. The failure test relies on the
    // page unchecking it again.
    ASSERT_TRUE(driver->Check("okButton", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(std::dynamic_pointer_cast<Velmora_::FinalPage>(driver->CurrentPage()));
    Velmora_::PixelBuffer written;
    ASSERT_TRUE(ReadBack(CollageFile(), written));
    EXPECT_EQ(written.width, 2500);
    EXPECT_EQ(written.height, 2500);
    // Two copies are kept: the full output at 2500 pixels as the source image, and the canvas at
    // its screen size of 440.
    EXPECT_EQ(state.sourceImage.width, 2500);
    EXPECT_EQ(state.renderedImage.width, 440);
    EXPECT_EQ(state.imageName, L"collage.jpg");
    EXPECT_TRUE(state.history.IsEmpty());
    EXPECT_FALSE(templates->IsBusy());
    // Border 5 at 2500 / 440 is 28 pixels of white fill; then the photo.
    EXPECT_TRUE(testsupport::Near(At(written, 10, 1250), 0xFFFFFFFFu, 8));
    // Column 40 of the output is about column 7 of the canvas (40 / 5.68), just inside cell 0.
    // JPEG changes colours slightly, so these checks allow a margin.
    EXPECT_TRUE(testsupport::Near(At(written, 40, 1250), kRed, 24));
    // The mirror cell's outer edge shows the photo's left side (red), its
    // inner edge the right side (blue), as on the screen.
    EXPECT_TRUE(testsupport::Near(At(written, 2460, 1250), kRed, 24));
    EXPECT_TRUE(testsupport::Near(At(written, 1300, 1250), kBlue, 24));
    // The middle spacing of 14 + 14 pixels is fill.
    EXPECT_TRUE(testsupport::Near(At(written, 1250, 1250), 0xFFFFFFFFu, 8));
    // The screen copy agrees.
    const uint32_t screen = static_cast<uint32_t>(state.renderedImage.pixels[220 * 440 + 400]);
    // Row 220, column 400 of the screen copy lies in cell 1 towards its outer edge, so it must be
    // red like the file at column 2460.
    EXPECT_TRUE(testsupport::Near(screen, kRed, 40));

    // The save page comes back: the composition stays.
    auto back = std::make_shared<Velmora_::CollageOpenPackage>();
    // The package brings no files. The flag tells the page to show the composition still held in
    // the collage state, where the photo keeps its width of 800.
    back->FromSavePage = true;
    Velmora_::NavigateTo(Velmora_::PageNames::MirrorPage, back);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(Mirror());
    EXPECT_EQ(Collage().slots[0].width, 800);
    // The toggle must be off again for the next OK. An undetermined state counts as checked here
    // and fails.
    EXPECT_FALSE(driver->Find<ui::ToggleButton>("okButton")->IsChecked().value_or(true));
}

TEST_F(MirrorFixture, AFailedWriteKeepsThePageAndTheHistory) {
    OpenMirror({Halves("p.png", 800, 800)});
    auto& state = Velmora_::AppState::Instance();
    state.imageName = L"before.jpg";
    // A folder where the file should be: the write fails.
    fs::create_directories(CollageFile() / "blocked");
    ASSERT_TRUE(driver->Check("okButton", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_TRUE(Mirror());
    // The name is set to a known value above, so this shows that the current image is not replaced
    // before the file has been written.
    EXPECT_EQ(state.imageName, L"before.jpg");
    EXPECT_TRUE(driver->IsPopupOpen("messageSaveFailed"));
    EXPECT_FALSE(templates->IsBusy());
    EXPECT_FALSE(driver->Find<ui::ToggleButton>("okButton")->IsChecked().value_or(true));
}

TEST_F(MirrorFixture, ComposeScalesTheCanvasToTheLongerSide) {
    auto& c = Collage();
    // Lays out the collage from the parsed template without opening the page: the composing step
    // needs just the collage state, a canvas size and a scale.
    CopyTemplate(c.layout, [] {
        Velmora_::PicFramesTemplate t;
        Velmora_::Data::ParseTemplateText(Velmora_::WideToNarrow(Velmora_::kMirrorSideBySideTemplate), t);
        return t;
    }());
    c.fillColor = platform::Color{255, 0, 0, 255};
    Velmora_::PixelBuffer out;
    // The scale 2500 / 440 is about 5.68, which makes the longer side 2500 and the shorter 293 *
    // 5.68 = 1664.8, rounded to 1665.
    ASSERT_TRUE(Velmora_::ComposeMirror(c, 440, 293, 2500.0 / 440, out));
    EXPECT_EQ(out.width, 2500);
    EXPECT_EQ(out.height, 1665);
    // No photo: the fill alone.
    EXPECT_EQ(At(out, 1250, 800), kBlue);
    // An empty canvas is refused with false, so callers must check the result before using the
    // buffer.
    EXPECT_FALSE(Velmora_::ComposeMirror(c, 0, 0, 1.0, out));
}

}  // namespace
}  // namespace collagetest

namespace collagetest {
namespace {

TEST_F(MirrorFixture, SharingWritesTheCompositionInTheOutputFormat) {
    OpenMirror({Halves("p.png", 800, 800)});
    // Format 1 selects PNG, which changes both the file name and the bytes written, as checked
    // further down.
    Velmora_::AppSettings::Instance().SetFormat(1);
    ui::DataTransferManager::ShowShareUI();
    ASSERT_FALSE(driver->Shares().Shared().empty());
    auto request = driver->Shares().Shared().back();
    EXPECT_EQ(request->Data->Properties.Title, L"Collage");
    // Tests the start of the text: rfind with position 0 can match at the beginning and nowhere
    // else. The rest of the description is left open.
    EXPECT_EQ(request->Data->Properties.Description.rfind(L"Collage has been edited in ", 0), 0u);
    std::vector<ui::StorageFilePtr> items;
    bool done = false;
    // The files arrive through a callback that runs while the driver works off its queue. The done
    // flag tells a callback that did not run from one that brought an empty list.
    request->Data->GetStorageItemsAsync([&](std::vector<ui::StorageFilePtr> got) {
        items = std::move(got);
        done = true;
    });
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(done);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->Name(), L"collage.png");
    const auto bytes = testsupport::ReadBytes(items[0]->FsPath());
    // Makes sure the signature byte read next exists.
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');  // a PNG signature
    Velmora_::PixelBuffer shared;
    ASSERT_TRUE(ReadBack(items[0]->FsPath(), shared));
    EXPECT_EQ(shared.width, 2500);
    // PNG is lossless, so the colour is compared exactly, unlike in the JPEG test.
    EXPECT_EQ(At(shared, 40, 1250), kRed);
    EXPECT_FALSE(templates->IsBusy());
    // Sharing is no OK: the current image stays.
    EXPECT_NE(Velmora_::AppState::Instance().imageName, L"collage.jpg");
}

TEST_F(MirrorFixture, AnEditedCellComesBackFromTheEditor) {
    OpenMirror({Halves("p.png", 800, 800)});
    driver->Tap({20 + 300, 100 + 100});
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Click("editFrameButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(Mirror());
    // The cell under edit is emptied on leaving, so the picture found in it later must have come
    // from the editor.
    EXPECT_FALSE(Collage().slots[1].source);
    EXPECT_TRUE(Collage().slots[1].pixels.empty());
    // The other cell is kept for the way back.
    EXPECT_EQ(Collage().slots[0].width, 800);
    // The editor leaves a green photo in the collage folder (once the clean-up
    // of the collage started on arrival has run).
    ASSERT_TRUE(platform::ThreadPool::Instance().WaitIdle(std::chrono::seconds(10)));
    const fs::path frames = Velmora_::GetCollageFramesFolder()->FsPath();
    Velmora_::PixelBuffer edited;
    edited.Allocate(400, 400);
    for (int i = 0; i < 400 * 400; ++i) edited.pixels[i] = static_cast<int32_t>(kGreen);
    testsupport::WritePng(frames / "edited.png", edited);
    auto back = std::make_shared<Velmora_::CollageOpenPackage>();
    // The package names no cell. The picture goes to the one still selected in the collage state,
    // which is cell 1 from the tap above.
    back->ForSelectedCell = true;
    back->ImageName = L"edited.png";
    Velmora_::NavigateTo(Velmora_::PageNames::MirrorPage, back);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(Mirror());
    // The edited picture is 400 wide and the old one was 800, so the width alone shows which one
    // the cell holds.
    EXPECT_EQ(Collage().slots[1].width, 400);
    EXPECT_EQ(static_cast<uint32_t>(Collage().slots[1].pixels[0]), kGreen);
    // Only the edited cell changes.
    EXPECT_EQ(Collage().slots[0].width, 800);
    EXPECT_FALSE(templates->IsBusy());

    // A name missing from the folder changes nothing.
    Collage().slots[0].source.reset();
    // Cell 0 is emptied and selected, so a picture loaded by mistake would show up in its source.
    // The busy state must end on this path too.
    Collage().selectedCell = 0;
    back->ImageName = L"missing.png";
    Velmora_::NavigateTo(Velmora_::PageNames::MirrorPage, back);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(Collage().slots[0].source);
    EXPECT_FALSE(templates->IsBusy());
}

}  // namespace
}  // namespace collagetest

namespace collagetest {
namespace {

TEST_F(MirrorFixture, TextureAndBackgroundItemsFillTheCanvasAndTheOutput) {
    // Writes a 16 by 16 picture of one colour below the package folder and returns its relative
    // path with backslashes, the form in which the page later stores it.
    auto picture = [this](const std::string& relative, uint32_t colour) {
        Velmora_::PixelBuffer image;
        image.Allocate(16, 16);
        for (int i = 0; i < 256; ++i) image.pixels[i] = static_cast<int32_t>(colour);
        const fs::path p = home.PackageDir() / relative;
        fs::create_directories(p.parent_path());
        testsupport::WritePng(p, image);
        std::wstring w = Velmora_::NarrowToWide(relative);
        std::replace(w.begin(), w.end(), L'/', L'\\');
        return w;
    };
    const auto green = picture("Assets/textures/green.png", kGreen);
    const auto blue = picture("Assets/backgrounds/blue.png", kBlue);
    // With a photo that cannot be decoded the cells stay empty, so the fill can be read anywhere
    // on the canvas.
    OpenMirror({Broken("none.png")});
    // Replaces the items of a list with a single one that carries the picture's path, so that
    // index 0 is known.
    auto show = [this](const std::string& list, const std::wstring& title) {
        auto items = std::make_shared<ui::ObservableVector<::Data::BrushDataItem>>();
        items->Append(std::make_shared<::Data::BrushDataItem>(title, title, L"", L"", L"", L""));
        driver->Find<ui::GridView>(list)->SetItemsSource(items);
    };
    auto fromFill = [this](const std::string& button, const std::string& list) {
        ClickIn("Fill", button);
        ASSERT_TRUE(driver->ClickItem(list, 0));
        ASSERT_TRUE(driver->RunUntilIdle());
    };
    // Reads the pixel the canvas shows as its background. Without a bitmap it returns 0, which
    // cannot equal one of the opaque test colours.
    auto fillAt = [this](int x, int y) -> uint32_t {
        auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(driver->Find("backTextureImage")->Background());
        auto bitmap = brush ? std::dynamic_pointer_cast<ui::WriteableBitmap>(brush->imageSource) : nullptr;
        return bitmap ? bitmap->PixelAt(x, y) : 0;
    };
    show("textureGridView", green);
    fromFill("FillTextures", "textureGridView");
    EXPECT_EQ(Collage().fillKind, 1);
    EXPECT_EQ(Collage().texturePath, green);
    EXPECT_TRUE(Visible("backTextureImage"));
    EXPECT_FALSE(Visible("colorRect"));
    // Position (300, 300) lies far outside the 16 pixel picture, so the texture has to be spread
    // over the canvas.
    EXPECT_EQ(fillAt(300, 300), kGreen);
    ClickIn("Fill", "FillTextureTransform");
    ASSERT_TRUE(driver->SetSlider("textureScaleSlider", 250));
    // The slider works in percent: 250 becomes a factor of 2.5, and one slider sets both
    // directions.
    EXPECT_FLOAT_EQ(Collage().textureScaleX, 2.5f);
    EXPECT_FLOAT_EQ(Collage().textureScaleY, 2.5f);
    // Without a photo the output is the fill alone.
    Velmora_::PixelBuffer out;
    ASSERT_TRUE(Velmora_::ComposeMirror(Collage(), 440, 440, 2500.0 / 440, out));
    EXPECT_EQ(At(out, 1250, 1250), kGreen);

    show("backgroundGridView", blue);
    fromFill("Backgrounds", "backgroundGridView");
    EXPECT_EQ(Collage().fillKind, 2);
    EXPECT_EQ(Collage().backgroundPath, blue);
    EXPECT_EQ(Collage().backgroundImage.width, 16);
    EXPECT_EQ(fillAt(0, 0), kBlue);
    // The loaded background is not read again, yet becomes the fill again.
    const int32_t* pixels = Collage().backgroundImage.pixels;
    Collage().fillKind = 0;
    fromFill("Backgrounds", "backgroundGridView");
    EXPECT_EQ(Collage().fillKind, 2);
    // The same address means the buffer was kept. The kind was set to 0 in between, so choosing
    // the loaded picture again must still make it the fill.
    EXPECT_EQ(Collage().backgroundImage.pixels, pixels);
    ASSERT_TRUE(Velmora_::ComposeMirror(Collage(), 440, 440, 2500.0 / 440, out));
    EXPECT_EQ(At(out, 1250, 1250), kBlue);
    // No photo was loaded and fills are no change: home leaves at once.
    ASSERT_TRUE(driver->Click("homeButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(Mirror());
}

TEST_F(MirrorFixture, HomeAsksOnceThePhotosHaveLoaded) {
    OpenMirror({Halves("p.png", 800, 800)});
    ASSERT_TRUE(driver->Click("homeButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    // The question opens and the page stays behind it until it is answered.
    EXPECT_TRUE(driver->IsPopupOpen("messageSave"));
    EXPECT_TRUE(Mirror());
}

}  // namespace
}  // namespace collagetest
