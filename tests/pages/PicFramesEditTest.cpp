// Editing a collage by touch: taps, pinches, separator drags, corner
// handles and the cell menu.
#include "CollageTestSupport.h"

#include <cmath>

namespace collagetest {
namespace {

// Drives the collage page through simulated touch input and then checks both the shared collage
// state and the elements on screen. A typical test builds a template catalogue, opens a package of
// generated photos, taps or drags a named element, lets the driver run until idle and reads the
// slots, the layout and the element boxes. The photos differ in width, so a slot's width tells
// which photo it holds. The second fixture adds free collages, where photos lie at their own
// positions and angles instead of in template cells. Boxes of cells are relative to the canvas,
// while taps need window points, so taps inside a cell go through one conversion helper.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

class CollageEdit : public CollageFixture {
protected:
    // The window point at a fraction of a cell (the canvas lies at 20, 100).
    ui::Point InCell(int i, double fx = 0.5, double fy = 0.5) const {
        // Adds the canvas origin to the cell's own offset. With the canvas at 20, 100, a cell at
        // 5, 5 that is 200 wide and high has its centre at 125, 205.
        const auto r = Box("imageBorder" + std::to_string(i));
        const auto m = Box("mainPicframeImage");
        return {m.x + r.x + r.w * fx, m.y + r.y + r.h * fy};
    }
    // Results may be read only after the run until idle. The helper returns void because fatal
    // assertions need that, and such a failure ends only the helper, not the calling test.
    void TapAt(ui::Point p) {
        driver->Tap(p);
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    // The element is addressed by name, so no window point is needed. The default scale of 1 makes
    // the gesture a pure pan, and a zero translation with another scale makes it a pure pinch.
    void Drag(const std::string& name, double dx, double dy, double scale = 1) {
        ui::ManipulationDelta d;
        d.Translation = {dx, dy};
        d.Scale = scale;
        ASSERT_TRUE(driver->ManipulateElement(name, d));
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    // The one-cell template is in the catalogue as well, so that a collage that loses a photo has
    // a layout to fall back to. Slot 0 gets the photo 80 wide and slot 1 the one 60 wide, and
    // later checks rely on these widths.
    void OpenTwo(const std::string& layout) {
        BuildCatalogue({Velmora_::Data::kTemplate1Xml, layout});
        Open(PackageWith({Photo("a.png", 80, 60, kRed), Photo("b.png", 60, 80, kGreen)}));
        ASSERT_EQ(Collage().layout.frames.size(), 2u);
    }
};

TEST_F(CollageEdit, ATapSelectsTheCellAndOpensItsMenu) {
    OpenTwo(kTwoCells);
    TapAt(InCell(1));
    EXPECT_EQ(Collage().selectedCell, 1);
    EXPECT_TRUE(driver->IsPopupOpen("currentImageFlyout"));
    EXPECT_EQ(Box("selectionRect"), Box("imageBorder1"));
    EXPECT_TRUE(Visible("selectionRect"));
    // The selected cell is raised, and the overlap test for free collages expects the same value.
    EXPECT_EQ(driver->Find("imageBorder1")->CanvasZIndex(), 18);
    EXPECT_EQ(driver->Find("currentImagePanel")->Height(), 434);
    for (const char* b : {"editFrameButton", "zoomInButton", "zoomOutButton", "moveFrameButton"}) EXPECT_TRUE(Visible(b)) << b;
    // A tap outside every cell changes nothing.
    TapAt({5, 5});
    // The point 5, 5 lies left of and above the canvas origin, so it can hit no cell, and the
    // earlier selection has to survive.
    EXPECT_EQ(Collage().selectedCell, 1);
}

TEST_F(CollageEdit, AnAppBarToggleOrATapBesideTheCollageClosesItsPanel) {
    OpenTwo(kTwoCells);
    ASSERT_TRUE(driver->Check("Collage", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_TRUE(driver->IsPopupOpen("framesFlyout"));
    ASSERT_TRUE(driver->Check("Collage", false));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(driver->IsPopupOpen("framesFlyout"));
    ASSERT_TRUE(driver->Check("Ratio", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_TRUE(driver->IsPopupOpen("ratioPopup"));
    TapAt({5, 5});
    EXPECT_FALSE(driver->IsPopupOpen("ratioPopup"));
    // An unset toggle state counts as checked here, so the test passes only if the button is
    // really switched off.
    EXPECT_FALSE(driver->Find<ui::ToggleButton>("Ratio")->IsChecked().value_or(true));
    // Closing the panel by a tap must not change the selection.
    EXPECT_EQ(Collage().selectedCell, 0);
}

TEST_F(CollageEdit, AnotherTemplateMovesTheSelectionOutlineToTheSelectedCell) {
    const std::string stacked = "<template><id>21</id>" + Cell(0, 0, 0, 100, 50) + Cell(1, 0, 50, 100, 50) + "</template>";
    // The order matters, because the template is later picked by its position in the list: 0 is
    // the free collage, 1 the single cell, 2 the side-by-side pair and 3 the stacked pair.
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells, stacked});
    Open(PackageWith({Photo("a.png", 80, 60, kRed), Photo("b.png", 60, 80, kGreen)}));
    TapAt(InCell(1));
    ASSERT_EQ(Collage().selectedCell, 1);
    ASSERT_TRUE(driver->Check("Collage", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    // After the free-collage item and the one-cell and side-by-side templates.
    ASSERT_TRUE(driver->ClickItem("framesGridView", 3));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(Collage().layout.frames.size(), 2u);
    // Makes sure the stacked layout has really arrived. Side by side, the two cells start at the
    // same height, and the outline could then match without having followed anything.
    ASSERT_GT(Box("imageBorder1").y, Box("imageBorder0").y);
    EXPECT_EQ(Box("selectionRect"), Box("imageBorder1"));
    EXPECT_TRUE(Visible("selectionRect"));
}

TEST_F(CollageEdit, AnEmptyCellHasTheShortMenu) {
    OpenTwo(kTwoCells);
    // Only the pixels are removed and the source stays, so the shorter menu must depend on the
    // pixels alone.
    Collage().slots[0].pixels.clear();
    TapAt(InCell(0));
    EXPECT_EQ(driver->Find("currentImagePanel")->Height(), 254);
    for (const char* b : {"editFrameButton", "zoomInButton", "zoomOutButton"}) EXPECT_FALSE(Visible(b)) << b;
}

TEST_F(CollageEdit, APinchZoomsThePhotoAndAScaleOfZeroChangesNothing) {
    OpenTwo(kTwoCells);
    const double before = Collage().slots[0].scale;
    // Scales multiply, so a zero that was applied would shrink the photo to nothing. It has to be
    // ignored instead.
    Drag("imageBorder0", 0, 0, 0);
    EXPECT_DOUBLE_EQ(Collage().slots[0].scale, before);
    Drag("imageBorder0", 0, 0, 2);
    EXPECT_NEAR(Collage().slots[0].scale, before * 2, 1e-6);
    EXPECT_EQ(Collage().selectedCell, 0);
    EXPECT_FALSE(Page()->IsUnchanged());
    // A pan past the edge stops where the photo still covers the cell.
    Drag("imageBorder0", 10000, 0);
    // The pan is kept in photo pixels and must be multiplied by the scale to compare it with the
    // cell. Say a photo 80 wide is shown at scale 8, so 640 wide, in a cell 200 wide: 440 hang
    // over, 220 on each side, and the pan stops at 220 / 8 = 27.5.
    const auto& s = Collage().slots[0];
    const double cellWidth = Box("imageBorder0").w;
    EXPECT_NEAR(s.panX * s.scale, (s.width * s.scale - cellWidth) / 2, 1.0);
}

TEST_F(CollageEdit, ZoomButtonsStepTheScaleAndTheCoverMinimumHolds) {
    OpenTwo(kTwoCells);
    TapAt(InCell(0));
    // A freshly opened photo just covers its cell, so the starting scale is also the lower limit.
    const double cover = Collage().slots[0].scale;
    ASSERT_TRUE(driver->Click("zoomInButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_NEAR(Collage().slots[0].scale, cover + 0.01, 1e-6);
    TapAt(InCell(0));
    ASSERT_TRUE(driver->Click("zoomOutButton"));
    // The first click takes back the step of 0.01, and the second would go below the cover scale
    // and must have no effect. The tolerance of 1e-5 is far smaller than a step, so one step too
    // many would show.
    ASSERT_TRUE(driver->Click("zoomOutButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_NEAR(Collage().slots[0].scale, cover, 1e-5);
}

// Two cells above a horizontal line, 30 and 12 percent high, one below.
const std::string kUnevenRow =
    "<template><id>31</id>" + Cell(0, 0, 0, 50, 30) + Cell(1, 50, 18, 50, 12) + Cell(2, 0, 30, 100, 70) +
    "<separator><orientation>horizontal</orientation><left>0</left><top>30</top><width>100</width>"
    "<firstFrameList><frameId>0</frameId><frameId>1</frameId></firstFrameList>"
    "<secondFrameList><frameId>2</frameId></secondFrameList></separator></template>";

TEST_F(CollageEdit, SeparatorsStopWhereACellWouldFallUnderTenPercent) {
    // Drag distance and expected results are in percent of the canvas height. For three cells the
    // heights are in frame order. For two cells the first height is not compared, and the second
    // and third belong to the upper and lower cell.
    struct Case {
        std::string layout;
        double dragPercent;
        std::vector<float> heights;
        float separatorTop;
    };
    // In the first case the separator at 50 is asked to go to 140 and stops at 90, where the lower
    // cell is 10 high. In the second it is asked to go from 30 to 25, but the cell 12 high can
    // give up only 2. So it stops at 28, the heights become 28 and 10, and the cell below grows
    // from 70 to 72. The shortest cell beside the line sets the limit for all.
    const Case cases[] = {
        {Velmora_::Data::kTemplate200Xml, 90, {50, 90, 10}, 90},  // two stacked cells, separator at 50
        {kUnevenRow, -5, {28, 10, 72}, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        BuildCatalogue({Velmora_::Data::kTemplate1Xml, c.layout});
        std::vector<std::shared_ptr<platform::StorageFile>> photos;
        // One photo per cell, since the opened layout has to have as many frames as there are
        // photos.
        for (std::size_t i = 0; i < (c.layout == kUnevenRow ? 3u : 2u); ++i)
            photos.push_back(Photo("p" + std::to_string(i) + ".png", 40, 40, kBlue));
        Open(PackageWith(photos));
        ASSERT_EQ(Collage().layout.frames.size(), photos.size());
        // Converts percent to pixels for the drag. On a canvas 440 high one percent is 4.4 pixels,
        // so 90 percent is a drag of 396.
        const double percent = Page()->Canvas().height / 100.0;
        Drag("separatorThumb0", 0, c.dragPercent * percent);
        const auto& frames = Collage().layout.frames;
        if (c.heights.size() == 3 && frames.size() == 3) {
            for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(frames[i].height, c.heights[i], 1e-3) << i;
            EXPECT_NEAR(frames[2].top, c.separatorTop, 1e-3);
        } else {
            ASSERT_EQ(frames.size(), 2u);
            EXPECT_NEAR(frames[0].height, c.heights[1], 1e-3);
            EXPECT_NEAR(frames[1].height, c.heights[2], 1e-3);
            EXPECT_NEAR(frames[1].top, 90, 1e-3);
        }
        EXPECT_NEAR(Collage().layout.separators[0].top, c.separatorTop, 1e-3);
        EXPECT_FALSE(Page()->IsUnchanged());
        // The cells on the canvas follow.
        EXPECT_NEAR(Box("imageBorder" + std::to_string(frames.size() - 1)).h,
                    frames.back().height * percent - 2.5 - 5, 1.0);
        // Leaves the page, so the next case opens it again with its own catalogue and photos.
        Velmora_::NavigateTo(Velmora_::PageNames::StartPage);
        ASSERT_TRUE(driver->RunUntilIdle());
    }
}

TEST_F(CollageEdit, MoveModeSwapsThePhotosOfTwoCells) {
    OpenTwo(kTwoCells);
    TapAt(InCell(0));
    ASSERT_TRUE(driver->Click("moveFrameButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_TRUE(Page()->IsMoveMode());
    // The separators disappear while a target cell is being chosen and return once the swap is
    // done.
    EXPECT_FALSE(Visible("separatorThumb0"));
    TapAt(InCell(1));
    EXPECT_FALSE(Page()->IsMoveMode());
    // The widths 80 and 60 have changed places, and the selection moves on to the tapped cell
    // along with the photo.
    EXPECT_EQ(Collage().slots[0].width, 60);
    EXPECT_EQ(Collage().slots[1].width, 80);
    EXPECT_EQ(Collage().selectedCell, 1);
    EXPECT_TRUE(Visible("separatorThumb0"));
    // Tapping the selected cell itself only ends move mode.
    TapAt(InCell(1));
    ASSERT_TRUE(driver->Click("moveFrameButton"));
    TapAt(InCell(1));
    EXPECT_FALSE(Page()->IsMoveMode());
    EXPECT_EQ(Collage().slots[1].width, 80);
}

TEST_F(CollageEdit, DeletingAPhotoSwitchesToATemplateWithOneCellFewer) {
    OpenTwo(kTwoCells);
    TapAt(InCell(0));
    ASSERT_TRUE(driver->Click("deleteFrameButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(Collage().layout.frames.size(), 1u);
    EXPECT_EQ(Collage().slots[0].width, 60);  // the second photo moved down
    EXPECT_FALSE(Collage().slots[1].HasPixels());
    EXPECT_EQ(Collage().selectedCell, 0);
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
}

TEST_F(CollageEdit, DeletingTheOnlyPhotoGoesToTheStartPageWithAFreshCollage) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml});
    Open(PackageWith({Photo("a.png", 60, 60, kRed)}));
    // A value other than the default of 5, so the later check proves that the collage was reset
    // and not just left alone.
    Collage().innerBorder = 9;
    TapAt(InCell(0));
    ASSERT_TRUE(driver->Click("deleteFrameButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
    EXPECT_EQ(Collage().innerBorder, 5);
    EXPECT_TRUE(Collage().templateText.empty());
    for (const auto& s : Collage().slots) EXPECT_FALSE(s.HasPixels() || s.source);
}

TEST_F(CollageEdit, TheMenuHandsThePhotoToTheEditorOrTheCamera) {
    OpenTwo(kTwoCells);
    TapAt(InCell(1));
    // The file must be fetched before the click, because handing the photo to the editor empties
    // the source of this slot.
    auto file = std::static_pointer_cast<platform::StorageFile>(Collage().slots[1].source);
    ASSERT_TRUE(driver->Click("editFrameButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    auto package = std::dynamic_pointer_cast<Velmora_::FileOpenPackage>(driver->CurrentParameter());
    ASSERT_TRUE(package);
    EXPECT_EQ(package->File, file);
    EXPECT_TRUE(package->FromCollage);
    EXPECT_TRUE(package->EditCell);
    EXPECT_EQ(package->CellIndex, 1);
    EXPECT_FALSE(Collage().slots[1].source);
    EXPECT_TRUE(Collage().slots[0].HasPixels());  // the rest of the collage stays

    // The first half leaves its collage in the application state, so it is reset before the second
    // half opens a new one.
    Velmora_::AppState::Instance().ResetForTesting();
    OpenTwo(kTwoCells);
    TapAt(InCell(0));
    ASSERT_TRUE(driver->Click("cameraButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.CameraPage");
    // A missing parameter, or one of another type, becomes an empty string and fails the
    // comparison.
    EXPECT_EQ(ui::Unbox<std::wstring>(driver->CurrentParameter()).value_or(L""), L"Edit From Collage");
    EXPECT_TRUE(Collage().slots[0].HasPixels());
}

TEST_F(CollageEdit, BrowsingReplacesTheSelectedPhoto) {
    OpenTwo(kTwoCells);
    TapAt(InCell(1));
    auto file = Photo("c.png", 30, 30, kBlue);
    // The picker takes its answer from this queue, so the file has to be there before the button
    // is clicked.
    driver->Pickers().QueueFiles({file->FsPath()});
    ASSERT_TRUE(driver->Click("browseButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Collage().slots[1].width, 30);
    EXPECT_EQ(Collage().slots[0].width, 80);
}

TEST_F(CollageEdit, APhotoThatCannotBeDecodedLeavesTheCellEmpty) {
    OpenTwo(kTwoCells);
    TapAt(InCell(1));
    driver->Pickers().QueueFiles({Broken("bad.png")->FsPath()});
    ASSERT_TRUE(driver->Click("browseButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    // The photo that was in the cell does not come back after the failure: pixels and source are
    // both gone. The busy state must also end on this path.
    EXPECT_FALSE(Collage().slots[1].HasPixels());
    EXPECT_FALSE(Collage().slots[1].source);
    EXPECT_FALSE(templates->IsBusy());
}

TEST_F(CollageEdit, DeletingWithAnEmptyCellSelectedMovesNoPhoto) {
    OpenTwo(kTwoCells);
    // Slot 0 is emptied by hand while slot 1 keeps its photo 60 wide. Deleting then removes a cell
    // of the template but no photo, so nothing may be shifted into slot 0.
    Collage().slots[0].pixels.clear();
    Collage().slots[0].source.reset();
    Collage().slots[0].width = 0;
    TapAt(InCell(0));
    // Pixels in a slot outside the template: more than one photo is left.
    Collage().slots[2].width = 5;
    Collage().slots[2].height = 5;
    // 25 entries match the 5 by 5 size set just above.
    Collage().slots[2].pixels.assign(25, static_cast<int32_t>(kBlue));
    ASSERT_TRUE(driver->Click("deleteFrameButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(Collage().layout.frames.size(), 1u);
    EXPECT_EQ(Collage().slots[1].width, 60);  // not moved down
    EXPECT_EQ(Collage().selectedCell, 0);
}

// Free collages reuse the tap and drag helpers but need exact positions, so the photos are placed
// by hand before anything is measured.
class CollageFreeEdit : public CollageEdit {
protected:
    // Both photos are 100 by 100, so a cell's inner width divided by 100 is the scale of its
    // photo. The free flag must be set on the package before it is opened.
    void OpenFree() {
        BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
        auto package = PackageWith({Photo("a.png", 100, 100, kRed), Photo("b.png", 100, 100, kGreen)});
        package->IsFreeCollage = true;
        Open(package);
        ASSERT_TRUE(Collage().isFreeCollage);
    }
    // Takes off any rotation, so that the box and the points computed from it match what is on
    // screen, and then puts the cell at a known position.
    void Stack(int i, double left, double top) {
        auto cell = driver->Find<ui::Border>("imageBorder" + std::to_string(i));
        std::dynamic_pointer_cast<ui::CompositeTransform>(cell->RenderTransform())->Rotation = 0;
        cell->SetCanvasLeft(left);
        cell->SetCanvasTop(top);
    }
};

TEST_F(CollageFreeEdit, OverlappingPhotosSelectTheLowestSlotUnderTheFinger) {
    OpenFree();
    Stack(0, 50, 50);
    Stack(1, 60, 60);
    Page()->SelectCell(1);
    ASSERT_EQ(driver->Find("imageBorder1")->CanvasZIndex(), 18);
    // The cells are offset by only 10, so the centre of cell 1 also lies inside cell 0. Cell 1 is
    // on top at this moment, yet slot 0 wins: the slot order decides, not the stacking order.
    TapAt(InCell(1));
    EXPECT_EQ(Collage().selectedCell, 0);
    EXPECT_EQ(driver->Find("currentImagePanel")->Height(), 255);
    EXPECT_TRUE(Visible("currentFrameBorder"));
    EXPECT_FALSE(Visible("selectionRect"));
    EXPECT_FALSE(Visible("zoomInButton"));
    EXPECT_EQ(Box("currentFrameBorder"), Box("imageBorder0"));
}

TEST_F(CollageFreeEdit, DraggingMovesThePhotoAndCornersScaleAndRotateIt) {
    OpenFree();
    Stack(0, 50, 50);
    Page()->SelectCell(0);
    const auto before = Box("imageBorder0");
    Drag("imageBorder0", 30, 20);
    EXPECT_EQ(Box("imageBorder0").x, before.x + 30);
    EXPECT_EQ(Box("imageBorder0").y, before.y + 20);
    // Pulling the bottom-right corner straight outwards: bigger, no turn.
    const auto b = Box("imageBorder0");
    const double k = 2;
    ui::ManipulationDelta d;
    // The handle sits 10 pixels inside the corner. Moving it by k - 1 times its distance from the
    // centre multiplies that distance by k and keeps the direction. For a cell 110 wide with a
    // border of 5, the handle goes from 45 to 90 off the centre, the photo grows from 100 to 200
    // and the cell to 210, as the border does not scale.
    d.Translation = {(b.w * 0.5 - 10) * (k - 1), (b.h * 0.5 - 10) * (k - 1)};
    Page()->OnCornerHandleManipulationDelta(3, d);
    ASSERT_TRUE(driver->RunUntilIdle());
    const auto after = Box("imageBorder0");
    const int inner = Collage().innerBorder;
    EXPECT_NEAR(after.w, 2 * inner + (b.w - 2 * inner) * k, 1e-6);
    EXPECT_NEAR(after.x + after.w / 2, b.x + b.w / 2, 1e-6);
    auto rt = std::dynamic_pointer_cast<ui::CompositeTransform>(driver->Find("imageBorder0")->RenderTransform());
    EXPECT_NEAR(rt->Rotation, 0, 1e-6);
    EXPECT_NEAR(Collage().slots[0].scale, (after.w - 2 * inner) / 100.0, 1e-9);
    // Shrinking under 50 pixels keeps the size but still turns the photo.
    ui::ManipulationDelta in;
    // From the corner to just beside the centre, a quarter turn away.
    const double px = after.w - 10, py = after.h - 10, cx = after.w / 2, cy = after.h / 2;
    // The target is the handle's offset from the centre, turned by 90 degrees and cut to a
    // hundredth. For a cell 210 wide and high the offset 95, 95 becomes -0.95, 0.95, a shift of
    // -95.95, -94.05. The photo would shrink from 200 to 2, so the size is kept and only the turn
    // applies.
    in.Translation = {(cx - (py - cy) * 0.01) - px, (cy + (px - cx) * 0.01) - py};
    Page()->OnCornerHandleManipulationDelta(3, in);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Box("imageBorder0").w, after.w);
    // The transform was fetched before this drag, so the page has to turn that same object and not
    // replace it.
    EXPECT_NEAR(rt->Rotation, 90, 1e-6);
}

TEST_F(CollageFreeEdit, DeletingAFreePhotoMovesTheNextOneDown) {
    OpenFree();
    Stack(0, 50, 50);
    Stack(1, 250, 250);
    TapAt(InCell(0));
    ASSERT_TRUE(driver->Click("deleteFrameButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_TRUE(Collage().slots[0].HasPixels());
    // Both photos have the same size, so the move shows in slot 1 being empty while slot 0 is
    // filled. One photo is left, which is why the page stays open.
    EXPECT_FALSE(Collage().slots[1].HasPixels());
    EXPECT_FALSE(Visible("imageBorder1"));
    EXPECT_EQ(Collage().selectedCell, 0);
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
}

}  // namespace
}  // namespace collagetest
