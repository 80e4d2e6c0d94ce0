// The auto levels page in its whole-picture and region modes.
#include "PagesTestSupport.h"
#include "pages/AutoLevelsPage.h"

using namespace pagestest;
using Velmora_::AppState;

namespace {

// Drives the page over a 400 x 300 picture that starts at (17, 10) on the drag surface, which is
// why the drag points below are written as 17 + x and 10 + y. Results are read from the history
// records and from the page's elements.
class AutoLevelsPageTest : public ToolPageFixture {
protected:
    std::shared_ptr<Velmora_::AutoLevelsPage> OpenLevels(morvex::CropParams record, bool reEdit = false) {
        SetPicture(400, 300);
        return Open<Velmora_::AutoLevelsPage>(Velmora_::PageNames::AutoLevelsPage, morvex::kOpAutoLevels,
                                              morvex::CAutoLevels::Create(record), reEdit);
    }
    // An empty history gives the same zeros as a whole-picture record, so a test expecting zeros
    // has to check the record count as well.
    morvex::CropParams Last() const {
        auto all = Records();
        return all.empty() ? morvex::CropParams{} : PayloadOf<morvex::CAutoLevels>(all.back());
    }
    // The first two fields are the size of the display picture, and the other four give the region
    // in that picture's pixels.
    static morvex::CropParams Region(int32_t l, int32_t t, int32_t w, int32_t h) {
        return {400, 300, l, t, w, h};
    }
};

TEST_F(AutoLevelsPageTest, TheWholePictureButtonPushesZerosAndShowsNoRegion) {
    auto page = OpenLevels({});
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->RegionMode());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Last(), morvex::CropParams{});
    EXPECT_EQ(driver->Find("cropBoxWhite")->Visibility(), ui::Visibility::Collapsed);
    EXPECT_FALSE(effects->IsBusy());
    EXPECT_EQ(driver->Find("scrollViewer")->CanvasTop(), 0) << "no band above the picture";
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_TRUE(AppState::Instance().isChanged);
    // The preview handed to the editor has to match what a replay of the recorded history
    // produces.
    EXPECT_EQ(Preview(), Replayed());
    EXPECT_NE(Preview(), PixelsOf(AppState::Instance().sourceImage)) << "the levels were stretched";
}

TEST_F(AutoLevelsPageTest, TheRegionButtonPushesTheVisiblePartOfTheDisplayPicture) {
    // A nonzero first field is what selects region mode here. The region itself is empty, so the
    // page fills in the whole picture.
    auto page = OpenLevels({1, 0, 0, 0, 0, 0});
    EXPECT_TRUE(page->RegionMode());
    EXPECT_EQ(Last(), Region(0, 0, 400, 300));
    EXPECT_EQ(driver->Find("cropBoxWhite")->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(driver->Find("scrollViewer")->CanvasTop(), 90);
    EXPECT_EQ(driver->Find("cropBoxRightBottom")->Margin().Left, 400 - 10 + 17);
}

TEST_F(AutoLevelsPageTest, DraggingStopsAtTheEdgesAndEachReleasePushesAndRenders) {
    auto page = OpenLevels({1, 0, 0, 0, 0, 0});
    DragOnSurface({17, 10}, {17 + 120, 10 + 80});  // left-top handle
    // The handle moves by (120, 80) while the opposite corner stays put, leaving 400 - 120 = 280
    // by 300 - 80 = 220.
    EXPECT_EQ(Last(), Region(120, 80, 280, 220));
    // The release replaced the record pushed on opening, so the count stays at one however often
    // the region is dragged.
    EXPECT_EQ(Records().size(), 1u);
    DragOnSurface({17 + 400, 10 + 300}, {900, 900});  // right-bottom handle, far outside
    // The right edge is already at 120 + 280 = 400 and the bottom at 80 + 220 = 300, so a pull
    // further out changes nothing.
    EXPECT_EQ(Last(), Region(120, 80, 280, 220));
    DragOnSurface({17 + 200, 10 + 150}, {17 + 100, 10 + 100});  // the region itself
    // Dragging inside the region moves it by (-100, -50), from (120, 80) to (20, 30), and keeps
    // its size.
    EXPECT_EQ(Last(), Region(20, 30, 280, 220));
    EXPECT_FALSE(effects->IsBusy());
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_EQ(Preview(), Replayed());
    (void)page;
}

TEST_F(AutoLevelsPageTest, ATapOutsideTheRegionStillPushesAndRenders) {
    OpenLevels({1, 0, 0, 0, 0, 0});
    DragOnSurface({17, 10}, {17 + 200, 10 + 150});
    const auto before = effects->SelectedImage1();
    // Emptying the history first means that the record found below can only come from the tap. The
    // tap lands at (50, 50) in the picture, outside the region that now starts at (200, 150).
    AppState::Instance().history.Clear();
    DragOnSurface({17 + 50, 10 + 50}, {17 + 50, 10 + 50});
    EXPECT_EQ(Last(), Region(200, 150, 200, 150));
    EXPECT_NE(effects->SelectedImage1(), before) << "a new preview was rendered";
}

TEST_F(AutoLevelsPageTest, ReEditingAWholePictureRecordOpensTheRegionAndReplacesIt) {
    auto& history = AppState::Instance().history;
    history.Add(morvex::CAutoLevels::Create({}));
    history.Add(morvex::CSharpen::Create(2));
    // The record being edited sits below a later one, so replacing it must leave the sharpen
    // record in place.
    history.SetCurrentIndex(0);
    auto page = OpenLevels({}, true);
    // The same zeros open the whole-picture mode for a new record; when editing again they open
    // the region mode with a full-size region.
    EXPECT_TRUE(page->RegionMode());
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(PayloadOf<morvex::CAutoLevels>(Records()[0]), Region(0, 0, 400, 300));
    EXPECT_EQ(PayloadOf<morvex::CSharpen>(Records()[1]).value, 2);
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    // Home puts the stored zeros back in place of the region pushed on opening.
    EXPECT_EQ(PayloadOf<morvex::CAutoLevels>(Records()[0]), morvex::CropParams{});
    EXPECT_FALSE(AppState::Instance().isChanged);
}

TEST_F(AutoLevelsPageTest, ReEditingARegionStartsFromIt) {
    AppState::Instance().history.Add(morvex::CAutoLevels::Create(Region(10, 20, 100, 50)));
    auto page = OpenLevels(Region(10, 20, 100, 50), true);
    EXPECT_EQ(Last(), Region(10, 20, 100, 50));
    // The region's left edge, 10, plus the picture's offset of 17.
    EXPECT_EQ(driver->Find("cropBoxBlack")->Margin().Left, 27);
    EXPECT_EQ(driver->Find("cropBoxBlack")->Width(), 100);
    (void)page;
}

TEST_F(AutoLevelsPageTest, AWindowSizeChangeResetsTheRegionWithoutPushing) {
    auto page = OpenLevels({1, 0, 0, 0, 0, 0});
    DragOnSurface({17, 10}, {17 + 120, 10 + 80});
    driver->Resize(600, 900);
    Settle();
    EXPECT_EQ(page->Region(), Region(0, 0, 400, 300));
    // The page's region is back to the full picture, but the history keeps the last released
    // region until another release.
    EXPECT_EQ(Last(), Region(120, 80, 280, 220)) << "the next release pushes it";
}

}  // namespace
