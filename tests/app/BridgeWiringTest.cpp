/*
 * Checks the functions that tie the app's settings, working state, recent works and live tile to
 * the bridge. The tests write into the process-wide singletons, call a wiring function, and read
 * the outcome back by another route: the installed services, the stored recents, the shown list or
 * the tile files. Where a call returns a pending result, Get() has to come before the checks on
 * disk, and the driver has to run idle before the shown list is read.
 */
#include "AppTestSupport.h"

#include "Data/RecentPageDataSource.h"
#include "app/BridgeWiring.h"
#include "bridge/BridgeServices.h"
#include "bridge/ImageLoading.h"
#include "platform/Tiles.h"

namespace {

using namespace apptest;
using namespace Velmora_;

using Wiring = AppFixture;

TEST_F(Wiring, SavesReadTheSettingsAndTheWork) {
    auto& settings = AppSettings::Instance();
    auto& state = AppState::Instance();
    settings.SetFormat(1);
    settings.SetQuality(0);
    state.dpiX = 180;
    state.dpiY = 181;
    state.hasRecentsCopy = true;
    state.localImageFile = Photo("source.jpg");
    // Quality index 0 comes out as 0.85, and a dpi of -1 appears while no dpi has been set. The
    // separate dpiX and dpiY are copied from the work unchanged.
    SaveSettings s = GetBridgeServices()->CurrentSaveSettings();  // through the services the app installed
    EXPECT_TRUE(s.encoderId == platform::BitmapEncoder::PngEncoderId);
    EXPECT_FLOAT_EQ(s.quality, 0.85f);
    EXPECT_EQ(s.dpi, -1);
    EXPECT_EQ(s.dpiX, 180);
    EXPECT_EQ(s.dpiY, 181);
    EXPECT_TRUE(s.hasRecentsCopy);
    EXPECT_EQ(s.localImageFile, state.localImageFile);
    settings.SetDpi(1);
    // The services are asked again instead of reusing s, so this proves that settings are read at
    // the moment of the call: index 1 now gives 300.
    EXPECT_EQ(GetBridgeServices()->CurrentSaveSettings().dpi, 300);
}

TEST_F(Wiring, ResettingCollageSlotsEmptiesThemAndCleansUp) {
    auto& collage = AppState::Instance().collage;
    // One slot near the start, one in the middle and one further on are filled, while the check
    // below walks all slots. A 1 x 1 size matches the single pixel stored.
    for (int i : {0, 5, 15}) {
        collage.slots[i].width = 1;
        collage.slots[i].height = 1;
        collage.slots[i].pixels = {42};
        collage.slots[i].scale = 2.5;
        collage.slots[i].panX = 3;
        collage.slots[i].source = Photo("cell.jpg");
    }
    collage.ratioIndex = 4;
    auto frames = GetCollageFramesFolder();
    frames->CreateFile(L"cell.jpg", platform::CreationCollisionOption::ReplaceExisting);
    auto a = Photo("a.jpg"), b = Photo("b.jpg");
    RecentsStore::Instance().AddRecent(a, a->Path(), L"", L"", morvex::OperationHistory(), true);
    RecentsStore::Instance().AddRecent(b, b->Path(), L"", L"", morvex::OperationHistory(), false);

    // The slot checks run before Get(), so the slots must already be empty when the call returns.
    // The folder and the recents are cleaned up by the pending part and may be read only after
    // Get().
    auto done = ResetCollageSlots();
    for (const auto& slot : collage.slots) {
        EXPECT_FALSE(slot.HasPixels());
        EXPECT_EQ(slot.scale, 1.0);
        EXPECT_EQ(slot.panX, 0.0);
        EXPECT_FALSE(slot.source);
    }
    EXPECT_EQ(collage.ratioIndex, 4);  // only the slots
    done.Get();
    EXPECT_FALSE(fs::exists(TempDir() / "CollageFrames"));
    std::vector<RecentRecord> list;
    RecentsStore::Instance().LoadRecents(GetRecentsFolder(), list, false);
    ASSERT_EQ(list.size(), 1u);
    // The record added with true is the composition and goes away; the one added with false is a
    // plain photo and must survive.
    EXPECT_EQ(list[0].origImagePath, b->Path());
}

TEST_F(Wiring, PurgedCompositionsLeaveTheShownRecentWorks) {
    auto recents = std::make_shared<Velmora_::Data::RecentPageDataSource>();
    // The test keeps a pointer to the same object it puts under the key, so a removal made through
    // the resource shows in recents.
    app->Resources()["RecentPageDataSource"] = recents;
    driver->Launch();
    ASSERT_TRUE(driver->RunUntilIdle());
    recents->Load(driver->Window()->Dispatcher());
    ASSERT_TRUE(driver->RunUntilIdle());
    auto a = Photo("a.jpg"), b = Photo("b.jpg");
    RecentsStore::Instance().AddRecent(a, a->Path(), L"", L"", morvex::OperationHistory(), true);
    RecentsStore::Instance().AddRecent(b, b->Path(), L"", L"", morvex::OperationHistory(), false);
    std::vector<RecentRecord> stored;
    RecentsStore::Instance().LoadRecents(GetRecentsFolder(), stored, false);
    ASSERT_EQ(stored.size(), 2u);
    // The list is cleared and filled from the stored records by hand, so that it holds exactly
    // these two whatever had reached it before.
    recents->AllRecent()->Clear();
    for (const auto& r : stored) recents->AddItemFromRecord(r, false);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(recents->AllRecent()->Size(), 2u);

    ResetCollageSlots().Get();
    ASSERT_TRUE(driver->RunUntilIdle());
    // The composition is gone from the list; the photo stays.
    const auto photo = std::find_if(stored.begin(), stored.end(), [](const RecentRecord& r) { return !r.isCollageImage; });
    ASSERT_NE(photo, stored.end());
    ASSERT_EQ(recents->AllRecent()->Size(), 1u);
    EXPECT_EQ(recents->AllRecent()->GetAt(0)->Title(), photo->localImageFileName);
    app->Resources().erase("RecentPageDataSource");
}

TEST_F(Wiring, LiveTileShowsTheOpenedPhotoAndTheResult) {
    auto& state = AppState::Instance();
    state.sourceImage.Allocate(200, 100);
    std::fill(state.sourceImage.pixels, state.sourceImage.pixels + 200 * 100, int32_t(0xFF336699));
    state.renderedImage.Allocate(400, 300);
    std::fill(state.renderedImage.pixels, state.renderedImage.pixels + 400 * 300, int32_t(0xFFCC0000));
    UpdateLiveTileFromAppState();
    // Both tiles are scaled to a width of 310 and keep their proportions: 200 x 100 gives 310 x
    // 155, and 400 x 300 gives 232.5, rounded up to 233.
    const struct {
        const wchar_t* name;
        int w, h;
    } expected[] = {{L"beforeTile.jpg", 310, 155}, {L"afterTile.jpg", 310, 233}};
    for (const auto& e : expected) {
        auto file = platform::ApplicationData::Current().LocalFolder()->GetFile(e.name);
        PixelBuffer tile;
        ASSERT_TRUE(LoadImageFile(file, tile, nullptr, nullptr));
        EXPECT_EQ(tile.width, e.w);
        EXPECT_EQ(tile.height, e.h);
    }
    EXPECT_EQ(platform::TileUpdater::ForApplication().Queue().size(), 2u);
}

}  // namespace
