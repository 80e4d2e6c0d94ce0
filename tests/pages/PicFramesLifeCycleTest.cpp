// Arriving at the collage page with photos, the wait for the template
// catalogue, photos in cells, template switches, panels and leaving.
#include "CollageTestSupport.h"

#include <algorithm>
#include <cmath>

#include "Data/BrushDataSource.h"
#include "app/UiAccessors.h"
#include "pages/CollageCellDrawing.h"

namespace collagetest {
namespace {

// Opaque ARGB values. Their alpha of 0xFF keeps them apart from the 0 that CellColour returns for
// a cell without a photo.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// The colour a cell's photo brush shows at its centre; 0 without a photo brush.
uint32_t CellColour(const std::shared_ptr<ui::Border>& cell) {
    // A photo is told from the placeholder by the type of the brush's source: photos arrive as a
    // WriteableBitmap, the placeholder as a BitmapImage. A cast that does not fit gives null, so a
    // cell with another kind of background, or none, also ends in 0.
    auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(cell->Background());
    if (!brush) return 0;
    auto bitmap = std::dynamic_pointer_cast<ui::WriteableBitmap>(brush->imageSource);
    if (!bitmap) return 0;
    return bitmap->PixelAt(bitmap->PixelWidth() / 2, bitmap->PixelHeight() / 2);
}

// The counterpart of CellColour. A cell with no image brush fails both checks, so a true result
// means the placeholder is really set and not just that the photo is gone.
bool ShowsPlaceholder(const std::shared_ptr<ui::Border>& cell) {
    auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(cell->Background());
    return brush && std::dynamic_pointer_cast<ui::BitmapImage>(brush->imageSource);
}

// Builds a 4 x 4 template in percent of the canvas, numbered row by row: i = 6 is column 2, row 1,
// so x = 50 and y = 25, and the last cell, 15, starts at 75, 75.
std::string Grid16() {
    std::string x = "<template><id>160</id>";
    for (int i = 0; i < 16; ++i) x += Cell(i, (i % 4) * 25, (i / 4) * 25, 25, 25);
    return x + "</template>";
}

class CollageLifeCycle : public CollageFixture {
protected:
    std::shared_ptr<ui::Border> CellAt(int i) { return driver->Find<ui::Border>("imageBorder" + std::to_string(i)); }
};

// The number of photos picks the template: two photos take the two-cell one out of the three on
// offer, and they fill the cells in the order of the package.
TEST_F(CollageLifeCycle, PhotosFromTheStartPageFillTheCellsOfATemplateOfTheirCount) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells, kFourCells});
    Open(PackageWith({Photo("a.png", 200, 100, kRed), Photo("b.png", 100, 200, kGreen)}));
    ASSERT_EQ(Collage().layout.frames.size(), 2u);
    EXPECT_EQ(CellColour(CellAt(0)), kRed);
    EXPECT_EQ(CellColour(CellAt(1)), kGreen);
    EXPECT_EQ(Collage().slots[0].width, 200);
    EXPECT_EQ(Collage().slots[1].height, 200);
    // Each photo covers its 213 x 430 cell.
    EXPECT_GE(Collage().slots[0].width * Collage().slots[0].scale, 213 - 0.5);
    // Covering means that the larger of the two ratios wins. For 200 x 100 in 213 x 430 these are
    // 1.065 and 4.3, so the photo is shown 860 x 430 and its sides are cut off. The half pixel
    // allows for rounding.
    EXPECT_GE(Collage().slots[0].height * Collage().slots[0].scale, 430 - 0.5);
    EXPECT_EQ(Collage().selectedCell, 0);
    EXPECT_FALSE(Collage().isFreeCollage);
    EXPECT_FALSE(templates->IsBusy());
    EXPECT_FALSE(driver->IsPopupOpen("inProgPage"));
    EXPECT_FALSE(Page()->IsUnchanged());
    EXPECT_TRUE(Visible("separatorThumb0"));
}

// Both ends of the photo count. An empty package still gives a usable one-cell collage with cell 0
// selected, and a seventeenth photo is dropped instead of leading to a search for a template of 17
// cells.
TEST_F(CollageLifeCycle, ZeroPhotosKeepTheOneCellTemplateAndSeventeenUseSixteen) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells, Grid16()});
    Open(PackageWith({}));
    EXPECT_EQ(Collage().templateText, std::wstring(Velmora_::kBuiltInCollageTemplate));
    EXPECT_EQ(Collage().selectedCell, 0);

    std::vector<std::shared_ptr<platform::StorageFile>> files;
    for (int i = 0; i < 17; ++i) files.push_back(Photo("p" + std::to_string(i) + ".png", 8, 8, kBlue));
    Open(PackageWith(files));
    ASSERT_EQ(Collage().layout.frames.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(Collage().slots[i].HasPixels()) << i;
}

// Opening before the catalogue exists leaves the page busy, and a second of waiting does not make
// it give up. Once the catalogue is built, the page's timer has to notice it within 0.3 seconds of
// the driver's clock and then place the photo that was held back.
TEST_F(CollageLifeCycle, WaitsForTheCatalogueThenUsesItsOneCellTemplate) {
    Open(PackageWith({Photo("a.png", 40, 40, kRed)}));
    EXPECT_TRUE(templates->IsBusy());
    EXPECT_TRUE(driver->IsPopupOpen("inProgPage"));
    driver->Advance(ui::TimeSpan::FromSeconds(1));
    EXPECT_TRUE(templates->IsBusy());  // still being built
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    driver->Advance(ui::TimeSpan::FromSeconds(0.3));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(templates->IsBusy());
    EXPECT_EQ(CellColour(CellAt(0)), kRed);
}

// The wait ends when the catalogue is ready, not when a fitting template turns up. Otherwise a
// catalogue without templates would keep the page busy for good; here the photo goes into the
// built-in cell instead.
TEST_F(CollageLifeCycle, ACatalogueWithoutAOneCellTemplateEndsTheWaitWithTheBuiltInOne) {
    Open(PackageWith({Photo("a.png", 40, 40, kRed)}));
    EXPECT_TRUE(templates->IsBusy());
    BuildCatalogue({});  // "templates.txt" missing: only the free-collage entry
    driver->Advance(ui::TimeSpan::FromSeconds(0.3));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(templates->IsBusy());
    EXPECT_FALSE(driver->IsPopupOpen("inProgPage"));
    EXPECT_EQ(Collage().templateText, std::wstring(Velmora_::kBuiltInCollageTemplate));
    EXPECT_EQ(CellColour(CellAt(0)), kRed);
    // Two more seconds give a timer that was still running the time to fire and set the busy state
    // again.
    driver->Advance(ui::TimeSpan::FromSeconds(2));
    EXPECT_FALSE(templates->IsBusy());  // the timer stopped
}

// The broken photo keeps its place: the second photo stays in cell 1 and does not move up into
// cell 0. The failure must also not hold up the end of the busy state.
TEST_F(CollageLifeCycle, APhotoThatFailsToDecodeLeavesItsCellEmpty) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    Open(PackageWith({Broken("bad.png"), Photo("b.png", 50, 50, kGreen)}));
    EXPECT_FALSE(Collage().slots[0].HasPixels());
    EXPECT_EQ(Collage().slots[0].width, 0);
    EXPECT_TRUE(ShowsPlaceholder(CellAt(0)));
    EXPECT_EQ(CellColour(CellAt(1)), kGreen);
    EXPECT_FALSE(templates->IsBusy());
    // A later redraw of every cell still leaves it alone.
    Page()->LayoutFrames(true, true, {0, 1});
    EXPECT_TRUE(ShowsPlaceholder(CellAt(0)));
}

TEST_F(CollageLifeCycle, SwitchingToFewerCellsKeepsThePhotosOfTheCellsLeft) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells, kFourCells});
    Open(PackageWith({Photo("a.png", 20, 20, kRed), Photo("b.png", 20, 20, kGreen), Photo("c.png", 20, 20, kBlue),
                      Photo("d.png", 20, 20, kBlue)}));
    ASSERT_EQ(Collage().layout.frames.size(), 4u);
    ASSERT_TRUE(driver->Check("Collage", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->IsPopupOpen("framesFlyout"));
    EXPECT_EQ(driver->Find("framesPanel")->Width(), 480);
    EXPECT_EQ(driver->Find("framesGridView")->Width(), 476);
    // The list: the free collage group first (free item), then 1, 2, 4 cells.
    auto shown = driver->Find<ui::GridView>("framesGridView")->ShownItems();
    // The size of the list stands for "not found". The assertion after the loop then stops the
    // test before an index past the end could be clicked.
    std::size_t twoAt = shown.size();
    // The entry is looked up by its template text, because its position depends on the groups
    // before it. Items of another type fail the cast and are passed over.
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (auto item = std::dynamic_pointer_cast<Velmora_::Data::PicFramesPageDataItem>(shown[i]))
            if (item->Xml() == Velmora_::NarrowToWide(kTwoCells)) twoAt = i;
    ASSERT_LT(twoAt, shown.size());
    ASSERT_TRUE(driver->ClickItem("framesGridView", twoAt));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(Collage().layout.frames.size(), 2u);
    EXPECT_EQ(CellColour(CellAt(0)), kRed);
    EXPECT_EQ(CellColour(CellAt(1)), kGreen);
    // Cells 2 and 3 are no longer part of the template, so their photos are let go. Cell 2 also
    // gets its placeholder back although it is hidden, so a later, larger template would not bring
    // up the old picture.
    EXPECT_FALSE(Collage().slots[2].source);
    EXPECT_FALSE(Collage().slots[3].HasPixels());
    EXPECT_TRUE(ShowsPlaceholder(CellAt(2)));
    EXPECT_FALSE(Visible("imageBorder2"));
    EXPECT_EQ(Box("imageBorder1"), (Velmora_::PixelRect{222, 5, 213, 430}));
}

// The test holds the angle to a range of 29 degrees either way and not to a value. What it does
// compare exactly is the record with the element's transform, since both describe the same tilt.
TEST_F(CollageLifeCycle, FreeCollageTiltsEveryPhotoWithinTwentyNineDegrees) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    auto p = PackageWith({Photo("a.png", 200, 100, kRed), Photo("b.png", 100, 200, kGreen)});
    p->IsFreeCollage = true;
    Open(p);
    EXPECT_TRUE(Collage().isFreeCollage);
    for (int i = 0; i < 2; ++i) {
        EXPECT_LE(std::abs(Collage().slots[i].rotation), 29.0);
        auto t = std::dynamic_pointer_cast<ui::CompositeTransform>(CellAt(i)->RenderTransform());
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Rotation, Collage().slots[i].rotation);
        EXPECT_EQ(CellAt(i)->BorderThickness(), ui::Thickness(5));
    }
    EXPECT_FALSE(Visible("separatorThumb0"));
    EXPECT_TRUE(Visible("externalBorderRect"));
    // Cell 0 (213 x 430) holds its 200 x 100 photo fitted as 200 x 100 plus the borders.
    EXPECT_EQ(CellAt(0)->Width(), 210);
    EXPECT_EQ(CellAt(0)->Height(), 110);

    // Back from the save page the photos lie on the canvas again.
    ASSERT_TRUE(driver->Click("addFromCameraButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    auto back = std::make_shared<Velmora_::CollageOpenPackage>();
    back->FromSavePage = true;
    Open(back);
    EXPECT_TRUE(Collage().isFreeCollage);
    EXPECT_EQ(CellAt(0)->Width(), 210);
    EXPECT_EQ(CellColour(CellAt(1)), kGreen);
    EXPECT_TRUE(Visible("imageBorder1"));
}

// This is the case with no empty cell: two photos and one more need a template of three cells, so
// kThreeCells has to be in the catalogue. The photos already placed keep their cells and the new
// one takes the last. PhotosFromThePickerAndTheCamera goes through the two cases with an empty
// cell.
TEST_F(CollageLifeCycle, AddedPhotosGoToTheSelectedEmptyCellElseTheFirstEmptyOneElseOneMoreCell) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells, kThreeCells});
    Open(PackageWith({Photo("a.png", 20, 20, kRed), Photo("b.png", 20, 20, kGreen)}));
    // Both cells full: the picked photo brings the three-cell template.
    driver->Pickers().QueueFiles({home.Root() / "photos" / "a.png"});
    // Called for the file it puts on disk; the next call names that file by its path.
    Photo("c.png", 20, 20, kBlue);
    auto page = Page();
    page->AddPhotos(std::make_shared<platform::StorageFile>(home.Root() / "photos" / "c.png", home.Root() / "photos", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(Collage().layout.frames.size(), 3u);
    EXPECT_EQ(CellColour(CellAt(2)), kBlue);
    EXPECT_EQ(CellColour(CellAt(0)), kRed);
}

TEST_F(CollageLifeCycle, PhotosFromThePickerAndTheCamera) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    Open(nullptr);
    ASSERT_TRUE(Page()->ApplyTemplateText(Page()->FindTemplateWithFrameCount(2)));
    // Cell 0 is empty as well, so a photo landing in cell 1 shows that the selected cell comes
    // before the first empty one.
    Collage().selectedCell = 1;  // an empty cell is selected
    auto green = Photo("g.png", 30, 30, kGreen);
    // The picker answers from this queue, so the file has to be in it before the click.
    driver->Pickers().QueueFiles({green->Path()});
    ASSERT_TRUE(driver->Click("addFromFileButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(CellColour(CellAt(1)), kGreen);
    EXPECT_FALSE(Collage().slots[0].source);

    ASSERT_TRUE(driver->Click("addFromCameraButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.CameraPage");
    EXPECT_TRUE(Collage().slots[1].HasPixels());  // kept while the camera is open
    auto back = PackageWith({Photo("r.png", 30, 30, kRed)});
    back->FromCamera = true;
    Open(back);
    // The selected cell is filled: the photo goes into the first empty cell.
    EXPECT_EQ(CellColour(CellAt(0)), kRed);
    EXPECT_EQ(CellColour(CellAt(1)), kGreen);
}

// Two ways of leaving, told apart by whether the page was asked to keep the collage. A plain
// navigation empties the slots even when it goes to the save page; the camera button keeps them,
// and a package marked FromSavePage then picks the collage up again.
TEST_F(CollageLifeCycle, ReturningFromTheSavePageKeepsTheCollageAndLeavingElsewhereEmptiesIt) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    Open(PackageWith({Photo("a.png", 20, 20, kRed), Photo("b.png", 20, 20, kGreen)}));
    Collage().outerBorder = 9;
    Collage().fillKind = 0;
    Collage().fillColor = platform::Color{255, 1, 2, 3};
    Velmora_::NavigateTo(Velmora_::PageNames::FinalPage);  // not flagged: the slots go
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(Collage().slots[0].HasPixels());

    Open(PackageWith({Photo("a.png", 20, 20, kRed), Photo("b.png", 20, 20, kGreen)}));
    // Written straight into the record, with nothing laid out at this point. Cell 0 starting at x
    // = 9 at the end shows that the return computes the layout from the record.
    Collage().outerBorder = 9;
    // Leaving for the camera keeps it; so does coming back from the save page.
    ASSERT_TRUE(driver->Click("addFromCameraButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    auto back = std::make_shared<Velmora_::CollageOpenPackage>();
    back->FromSavePage = true;
    Open(back);
    EXPECT_EQ(Collage().layout.frames.size(), 2u);
    EXPECT_EQ(Collage().outerBorder, 9);
    EXPECT_EQ(CellColour(CellAt(0)), kRed);
    EXPECT_EQ(CellColour(CellAt(1)), kGreen);
    EXPECT_EQ(Box("imageBorder0").x, 9);
}

// A border value alone, set in the record, does not count as a change, so no question comes up.
// The template text is empty afterwards, while opening the page would have filled it: the record
// was replaced and not just reset to its opening values.
TEST_F(CollageLifeCycle, HomeOnAnUnchangedCollageGoesStraightToTheStartPage) {
    Open(nullptr);
    Collage().innerBorder = 30;
    ASSERT_TRUE(driver->Click("homeButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
    EXPECT_EQ(Collage().innerBorder, 5);
    EXPECT_TRUE(Collage().templateText.empty());  // a fresh record
}

// Placed photos count as a change. The page has to stay where it is while the question is open,
// since leaving at once would take the photos with it.
TEST_F(CollageLifeCycle, HomeOnAChangedCollageAsksFirst) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    Open(PackageWith({Photo("a.png", 20, 20, kRed), Photo("b.png", 20, 20, kGreen)}));
    ASSERT_TRUE(driver->Click("homeButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
    EXPECT_TRUE(driver->IsPopupOpen("messageSave"));
}

TEST_F(CollageLifeCycle, AnEditedPhotoComesBackFromCollageFrames) {
    Open(nullptr);  // cell 0 selected, no photo
    // Leaving keeps the collage (the editor's road does so too).
    auto leave = [this] {
        ASSERT_TRUE(driver->Click("addFromCameraButton"));
        ASSERT_TRUE(driver->RunUntilIdle());
    };
    leave();
    Velmora_::PixelBuffer edited;
    edited.Allocate(24, 24);
    for (int i = 0; i < 24 * 24; ++i) edited.pixels[i] = static_cast<int32_t>(kBlue);
    // The page finds the edited picture by its bare name in this folder, which is why the package
    // carries a file name and no file.
    testsupport::WritePng(home.Home() / "TempState" / "CollageFrames" / "edited.png", edited);
    auto back = std::make_shared<Velmora_::CollageOpenPackage>();
    back->ForSelectedCell = true;
    back->ImageName = L"missing.png";
    Open(back);  // a name not in the folder loads nothing
    EXPECT_TRUE(ShowsPlaceholder(CellAt(0)));
    EXPECT_FALSE(Collage().slots[0].source);
    EXPECT_FALSE(templates->IsBusy());
    // The same package is used again with a name that exists. The page has to be left once more
    // first, so that opening it is a new arrival.
    back->ImageName = L"edited.png";
    leave();
    Open(back);
    EXPECT_EQ(CellColour(CellAt(0)), kBlue);
    EXPECT_EQ(Collage().slots[0].width, 24);
    EXPECT_EQ(Collage().selectedCell, 0);
    EXPECT_FALSE(templates->IsBusy());
}

TEST_F(CollageLifeCycle, AWindowSizeChangeLaysTheCanvasOutAgain) {
    Open(nullptr);
    driver->Resize(480, 800);
    ASSERT_TRUE(driver->RunUntilIdle());
    // The bar takes 88 of the height: 800 - 88 = 712. The canvas stays 440 wide and is centred
    // again, at 20 + (712 - 440) / 2 = 156.
    EXPECT_EQ(Page()->AvailableHeight(), 712);  // above the app bar
    EXPECT_EQ(Box("mainPicframeImage"), (Velmora_::PixelRect{20, 156, 440, 440}));
    // Turned on its side, the canvas still ends above the bar.
    driver->Resize(800, 480);
    ASSERT_TRUE(driver->RunUntilIdle());
    const auto canvas = Box("mainPicframeImage");
    const ui::Rect bar = Velmora_::GetElementBounds(driver->Find("appBar"));
    // Now the height is the limit: 480 - 88 = 392, less than the width has to offer, so the square
    // shrinks to 392. Its lower edge is compared with the bar's measured bounds, so the check does
    // not lean on the 88.
    EXPECT_EQ(canvas.h, 392);
    EXPECT_LE(canvas.y + canvas.h, bar.Y);
}

// Offset and width together must come to the window's 130. The panel is pushed left until its
// right edge meets the window's, and with a panel wider than the window that makes the offset
// negative.
TEST_F(CollageLifeCycle, APanelNearTheRightEdgeEndsAtTheWindowEdge) {
    Open(nullptr);
    driver->Resize(130, 640);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Check("Ratio", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    auto popup = driver->Find<ui::Popup>("ratioPopup");
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->HorizontalOffset() + driver->Find("ratioPanel")->Width(), 130);
}

// Opening the popups in reverse makes sure the closing order comes from the page's own list and
// not from the order in which they were opened.
TEST_F(CollageLifeCycle, ClosingPopupsGoesInItsOrderAndSparesTheKeptOne) {
    Open(nullptr);
    const std::vector<std::string> order = {"framesFlyout",      "colorsFlyout",  "texturesFlyout",
                                            "textureTransformPopup", "backgroundsFlyout", "ratioPopup",
                                            "borderPopup",       "currentImageFlyout", "fillToolsFlyout",
                                            "freeCollageBorderToolsFlyout", "addImageToolsFlyout"};
    std::vector<std::string> closed;
    std::vector<ui::EventSubscription> subs;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {  // opened in reverse
        auto popup = driver->Find<ui::Popup>(*it);
        popup->SetIsOpen(true);
        // The name is captured by value, because the iterator has moved on by the time the popup
        // closes. The list of closed names is captured by reference and is declared before the
        // subscriptions, so it outlives them.
        subs.push_back(popup->Closed.Subscribe(
            [&closed, n = *it](const ui::Inspectable&, ui::EventArgs&) { closed.push_back(n); }));
    }
    auto keep = driver->Find<ui::Popup>("borderPopup");
    Page()->ClosePopups(keep);
    EXPECT_TRUE(closed.empty());  // the pass runs after the caller returns
    ASSERT_TRUE(driver->RunUntilIdle());
    std::vector<std::string> expected;
    // The expected order is the full list of eleven without the kept popup. Leaving it out must
    // not shift the other ten.
    for (const auto& n : order)
        if (n != "borderPopup") expected.push_back(n);
    EXPECT_EQ(closed, expected);
    EXPECT_TRUE(keep->IsOpen());
}

// The colour list serves the border as well as the fill. With a template in use a picked colour
// goes to the fill, even when the list was opened through the border button, and the border colour
// keeps its stock value.
TEST_F(CollageLifeCycle, ColoursFromTheListFillTheCanvasInTemplateMode) {
    Open(nullptr);
    auto colours = std::make_shared<ui::ObservableVector<::Data::BrushDataItem>>();
    colours->Append(std::make_shared<::Data::BrushDataItem>(L"c", L"#FF102030", L"", L"", L"", L""));
    // Replaces the page's own colours with a single known one, so index 0 is sure to be FF 10 20
    // 30. The leading :: picks the global Data namespace, not the one inside Velmora_.
    driver->Find<ui::GridView>("colorsGridView")->SetItemsSource(colours);
    ASSERT_TRUE(driver->Check("Border", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Click("BorderColor"));  // opened for the border colour
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->IsPopupOpen("colorsFlyout"));
    EXPECT_FALSE(Page()->ColorTarget());
    // The list shows each colour as a swatch of it.
    EXPECT_EQ(SwatchColour(driver->Find<ui::GridView>("colorsGridView"), 0), (platform::Color{0xFF, 0x10, 0x20, 0x30}));
    ASSERT_TRUE(driver->ClickItem("colorsGridView", 0));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Collage().fillColor, (platform::Color{0xFF, 0x10, 0x20, 0x30}));
    EXPECT_EQ(Collage().borderColor, Velmora_::GetStockColor());
    auto brush = std::dynamic_pointer_cast<ui::SolidColorBrush>(driver->Find("colorRect")->Background());
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->GetColor(), (platform::Color{0xFF, 0x10, 0x20, 0x30}));
}

TEST_F(CollageLifeCycle, PanelsSitAboveTheirAnchorInsideTheWindow) {
    Open(nullptr);
    ASSERT_TRUE(driver->Check("Fill", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    auto popup = driver->Find<ui::Popup>("fillToolsFlyout");
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(driver->Find("fillToolsPanel")->Width(), 394);  // no texture fill
    const ui::Rect anchor = Velmora_::GetElementBounds(driver->Find("Fill"));
    EXPECT_EQ(popup->VerticalOffset(), anchor.Y - 60);
    // The panel may slide between 0 and 480 - 394 = 86 to stay inside the window, so the test
    // checks these limits and not one position. The height above the button is fixed and is
    // compared exactly.
    EXPECT_GE(popup->HorizontalOffset(), 0);
    EXPECT_LE(popup->HorizontalOffset() + 394, 480);
    EXPECT_FALSE(Visible("FillTextureTransform"));
    auto names = driver->BegunStoryboardNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "animOpenFillTools"), names.end());
}

}  // namespace
}  // namespace collagetest
