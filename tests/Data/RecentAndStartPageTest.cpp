/*
 * Builds the recent works list and the start page groups from real files in a temporary home and
 * checks what a page would show. The fixture links the two sources both ways and owns one
 * dispatcher. What background work finds or renders arrives through that dispatcher, so a test has
 * to pump before it can see it, whereas deletions show at once. A typical test writes photos or
 * stores works, calls StartUp, then reads group ids, tiles and images. The store, the settings and
 * the application state are singletons, so the fixture resets them between tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "Data/RecentPageDataSource.h"
#include "Data/StartPageDataSource.h"
#include "ImageFixtures.h"
#include "TempHome.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "bridge/RecentsStore.h"
#include "operations/Operation.h"
#include "platform/Storage.h"

using namespace Velmora_;
using namespace Velmora_::Data;
namespace fs = std::filesystem;

namespace {

// Starts at the running executable and climbs at most eight folders until one holds
// Assets/i_start.png. A failed symlink read leaves dir empty, so the loop is skipped and the empty
// path comes back, which SetUp turns into a test failure.
fs::path BuildAssets() {
    std::error_code ec;
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (int i = 0; i < 8 && !dir.empty(); ++i) {
        if (fs::is_regular_file(dir / "Assets" / "i_start.png", ec)) return dir / "Assets";
        // The parent of the root is the root itself, so without this stop the remaining rounds
        // would search the same folder again.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return {};
}

// A fresh data root and package (with the generated icons and examples),
// settings read anew, and the recent and start page sources linked.
class DataSourcesTest : public ::testing::Test {
protected:
    // Fills the temporary package before either source is loaded, then clears the singletons, then
    // links. The link goes both ways: changes made through recents have to reach the Recent group,
    // and the start page takes its recent tiles from recents.
    void SetUp() override {
        const fs::path assets = BuildAssets();
        ASSERT_FALSE(assets.empty());
        for (const char* icon : {"i_start.png", "browse.png", "camera.png", "picframes.png", "freeCollage.png",
                                 "mirror.png"})
            fs::copy_file(assets / icon, home.PackageDir() / "Assets" / icon);
        fs::copy(assets / "samples", home.PackageDir() / "Assets" / "samples", fs::copy_options::recursive);
        fs::create_directories(home.Root() / "photos");
        RecentsStore::Instance().ResetForTesting();
        AppState::Instance().ResetForTesting();
        recents->SetStartPage(start);
        start->SetRecentPage(recents);
    }
    // Waits for pool work first, since a task still running could use the store or the settings
    // while they are reset. The fixture's members are destroyed only after this returns.
    void TearDown() override {
        platform::ThreadPool::Instance().WaitIdle(std::chrono::seconds(30));
        RecentsStore::Instance().ResetForTesting();
        AppSettings::Instance().ResetForTesting();
    }
    // Without the reset and Load, a test could go on with values read before the insert. Call it
    // ahead of StartUp when the value has to shape the first build of the groups, as recentMax and
    // ssShowExamples do.
    void Setting(const wchar_t* key, const wchar_t* value) {
        platform::ApplicationData::Current().LocalSettings()->Insert(key, value);
        AppSettings::Instance().ResetForTesting();
        AppSettings::Instance().Load();
    }
    // The default 40 x 30 is smaller than the 150 x 150 placeholder, so a test can tell a loaded
    // picture from the placeholder by its size.
    fs::path Photo(const std::string& name, int w = 40, int h = 30) {
        PixelBuffer p;
        p.Allocate(w, h);
        auto pattern = testsupport::BlockPattern(w, h);
        std::copy(pattern.begin(), pattern.end(), p.pixels);
        const fs::path path = home.Root() / "photos" / name;
        testsupport::WritePng(path, p);
        return path;
    }
    FilePtr File(const fs::path& path) {
        return std::make_shared<platform::StorageFile>(path, path.parent_path(), true);
    }
    // Adds a work to the store (not through the data source).
    std::wstring StoreWork(const std::string& name, const morvex::OperationHistory& history = {}) {
        // The local file name is known only once the work is stored, so the newest record is read
        // back to learn it; tests then use that name as the work's key and title. The empty path
        // after p means the work has not been saved anywhere yet.
        const fs::path p = Photo(name);
        RecentsStore::Instance().AddRecent(File(p), p.wstring(), L"", L"", history, false);
        RecentRecord r;
        RecentsStore::Instance().GetLatestRecent(r);
        return r.localImageFileName;
    }
    void Pump() { dispatcher->RunUntilIdle(std::chrono::seconds(60)); }
    std::vector<std::wstring> Titles(const std::shared_ptr<RecentPageDataSource::ItemList>& list) {
        std::vector<std::wstring> t;
        for (auto& i : list->Items()) t.push_back(i->Title());
        return t;
    }
    // Comparing the whole vector catches a wrong order or an extra group as well as an absent one.
    std::vector<std::wstring> GroupIds() {
        std::vector<std::wstring> ids;
        for (auto& g : start->AllItems()->Items()) ids.push_back(g->UniqueId());
        return ids;
    }
    // Works are loaded and pumped before the tiles are built, so they are in place when the Recent
    // group is formed. BuildToolTiles then runs on a pool thread and passes its results to the
    // dispatcher, hence the second pump. The lambda copies the shared pointers, which keeps both
    // objects alive as long as the task.
    void StartUp() {
        recents->Load(dispatcher);
        Pump();
        auto s = start;
        auto d = dispatcher;
        platform::RunOnThreadPool([s, d] { s->BuildToolTiles(d); });
        Pump();
    }

    // Declared first and so destroyed last: the temporary home outlives the dispatcher and both
    // sources.
    testsupport::TempHome home;
    std::shared_ptr<platform::CoreDispatcher> dispatcher = std::make_shared<platform::CoreDispatcher>();
    std::shared_ptr<RecentPageDataSource> recents = std::make_shared<RecentPageDataSource>();
    std::shared_ptr<StartPageDataSource> start = std::make_shared<StartPageDataSource>();
};

TEST(StartPageRules, AcceptedExtensionsAndGridNumbers) {
    // Only the part after the last dot counts, in either case, and a dot is required: "jpg" alone
    // and "h.jpg.txt" are both refused.
    const std::pair<const wchar_t*, bool> names[] = {
        {L"a.jpg", true},  {L"a.JPG", true}, {L"b.Tif", true},  {L"c.tiff", true}, {L"d.jpeg", true},
        {L"e.png", true},  {L"f.bmp", true}, {L"g.jpe", false}, {L"jpg", false},   {L"h.jpg.txt", false},
        {L"i.", false}};
    for (auto& [name, ok] : names) EXPECT_EQ(IsListedPictureName(name), ok) << std::string(name, name + wcslen(name));
    EXPECT_EQ(GridRowColumnCountFor(480, 800), 3);
    // The width alone does not decide: 800 wide gives 2 at a height of 400 but 3 at 480.
    EXPECT_EQ(GridRowColumnCountFor(800, 400), 2);
    EXPECT_EQ(GridRowColumnCountFor(800, 480), 3);
    EXPECT_EQ(GridRowColumnCountFor(400.9, 400.5), 2);
    EXPECT_EQ(SavedImageLabel(L""), L"Unsaved");
    // The label is what follows the last slash or backslash; a name without either is kept whole.
    EXPECT_EQ(SavedImageLabel(L"C:\\Pictures\\out.jpg"), L"out.jpg");
    EXPECT_EQ(SavedImageLabel(L"/home/u/Pictures/out.jpg"), L"out.jpg");
    EXPECT_EQ(SavedImageLabel(L"out.png"), L"out.png");
}

TEST_F(DataSourcesTest, PicturesNewestFirstWithSevenTiles) {
    const fs::path dir = home.Root() / "photos";
    const auto now = fs::file_time_type::clock::now();
    // Times are set by hand, as files written in one run may get equal stamps. p0 becomes ten
    // hours old and p9 one hour old. Odd numbers end in .PNG, so the scan has to accept both
    // cases.
    for (int i = 0; i < 10; ++i) {
        const auto p = Photo("p" + std::to_string(i) + (i % 2 ? ".PNG" : ".png"));
        fs::last_write_time(p, now - std::chrono::hours(10 - i));  // p9 is the newest
    }
    // None of these may be listed: an extension that is not accepted, a name without one, a
    // folder, and a photo inside that folder. Ten files stay ten.
    testsupport::WriteBytes(dir / "x.jpe", {1, 2, 3});
    testsupport::WriteBytes(dir / "nodot", {1, 2, 3});
    fs::create_directories(dir / "sub");
    Photo("sub/deep.png");
    platform::FutureAccessList()->AddOrReplace(L"inputPath", dir);
    StartUp();

    EXPECT_EQ(GroupIds(), (std::vector<std::wstring>{L"Collage", L"Pictures", L"Examples"}));
    ASSERT_EQ(start->AllFiles().size(), 10u);
    EXPECT_EQ(start->AllFiles().front()->Name(), L"p9.PNG");
    EXPECT_EQ(start->AllFiles().back()->Name(), L"p0.png");
    auto pictures = start->GetPicturesGroup();
    ASSERT_TRUE(pictures);
    EXPECT_EQ(pictures->Title(), L"photos");
    // Browse and camera come first, then seven photos: 2 + 7 = 9, although AllFiles holds ten.
    ASSERT_EQ(pictures->Items()->Size(), 9u);
    EXPECT_EQ(pictures->Items()->GetAt(0)->UniqueId(), L"Browse Item");
    EXPECT_EQ(pictures->Items()->GetAt(1)->UniqueId(), L"Camera Item");
    auto first = pictures->Items()->GetAt(2);
    EXPECT_EQ(first->Title(), L"p9.PNG");
    EXPECT_TRUE(first->IsFileFromPictures());
    EXPECT_EQ(first->Description(), L"placeholder");
    ASSERT_TRUE(first->OrigImage());
    // The thumbnail (photos are only ever shrunk) replaced the 150 x 150 placeholder.
    EXPECT_EQ(first->OrigImage()->PixelWidth(), 40);
    EXPECT_EQ(first->OrigImage()->PixelHeight(), 30);
    auto collage = start->GetGroup(L"Collage");
    ASSERT_EQ(collage->Items()->Size(), 3u);
    EXPECT_TRUE(collage->Items()->GetAt(0)->IsPicframe());
    EXPECT_TRUE(collage->Items()->GetAt(1)->IsFreeCollage());
    EXPECT_TRUE(collage->Items()->GetAt(2)->IsMirror());
    EXPECT_TRUE(collage->Items()->GetAt(0)->Image());

    // Previous is the newer photo, next the older one.
    AppState::Instance().origImagePath = start->AllFiles()[0]->Path();
    // The neighbours depend on where origImagePath stands in AllFiles. Index 0 has no newer photo
    // and index 9 no older one, so the calls give null there and do not wrap round.
    EXPECT_EQ(start->GetPreviousPicture(), nullptr);
    EXPECT_EQ(start->GetNextPicture(), start->AllFiles()[1]);
    AppState::Instance().origImagePath = start->AllFiles()[9]->Path();
    EXPECT_EQ(start->GetNextPicture(), nullptr);
    EXPECT_EQ(start->GetPreviousPicture(), start->AllFiles()[8]);
    AppState::Instance().origImagePath = L"/nowhere.jpg";
    EXPECT_EQ(start->GetNextPicture(), nullptr);
    EXPECT_EQ(start->GetPreviousPicture(), nullptr);

    // A folder without photos: only browse and camera under its name; the
    // photo list stays the old folder's.
    fs::create_directories(home.Root() / "empty");
    platform::FutureAccessList()->AddOrReplace(L"inputPath", home.Root() / "empty");
    // pictures was fetched before the reload, so the checks below also show that the group is
    // refilled in place and not replaced by a new one.
    start->ReloadPictures();
    Pump();
    EXPECT_EQ(pictures->Items()->Size(), 2u);
    EXPECT_EQ(pictures->Title(), L"empty");
    EXPECT_EQ(start->AllFiles().size(), 10u);
}

TEST_F(DataSourcesTest, PhotoListIsSwappedOnTheUiThread) {
    Photo("one.png");
    Photo("two.png");
    platform::FutureAccessList()->AddOrReplace(L"inputPath", home.Root() / "photos");
    // The scan runs here; what it found reaches the list only through the dispatcher.
    start->BuildToolTiles(dispatcher);
    EXPECT_TRUE(start->AllFiles().empty());
    EXPECT_EQ(start->AllItems()->Size(), 0u);
    // One pass is enough, since BuildToolTiles has already returned. The four tiles are browse,
    // camera and the two photos.
    dispatcher->ProcessEvents();
    EXPECT_EQ(start->AllFiles().size(), 2u);
    EXPECT_EQ(start->GetPicturesGroup()->Items()->Size(), 4u);
}

TEST_F(DataSourcesTest, RecentWorksListedNewestFirstWithTheirImages) {
    const std::wstring a = StoreWork("a.png");
    morvex::OperationHistory cropped;
    cropped.Add(morvex::CCrop::Create({40, 30, 0, 0, 20, 30}));
    const std::wstring b = StoreWork("b.png", cropped);
    StartUp();
    EXPECT_EQ(Titles(recents->AllRecent()), (std::vector<std::wstring>{b, a}));
    EXPECT_EQ(recents->AllRecent()->GetAt(0)->Path(), L"Unsaved");
    EXPECT_EQ(recents->AllSamples()->Size(), 3u);
    EXPECT_TRUE(recents->AllSamples()->GetAt(0)->IsSample());
    EXPECT_EQ(GroupIds(), (std::vector<std::wstring>{L"Collage", L"Pictures", L"Recent", L"Examples"}));
    EXPECT_EQ(start->GetGroup(L"Recent")->ViewAllVisibility(), ui::Visibility::Visible);
    EXPECT_EQ(start->GetGroup(L"Examples")->groupMargin(), ui::Thickness(40, 0, 0, 0));

    // The tiles asked for both works and the examples: one rendering each.
    const int rendered = recents->RenderCount();
    // Two works and three samples make five. The count is compared again at the end, to prove that
    // the later reads start no rendering.
    EXPECT_EQ(rendered, 5);
    auto imagesA = recents->GetImages(a, false);
    ASSERT_TRUE(imagesA.first);
    EXPECT_EQ(imagesA.second, nullptr);  // no edits, no preview
    // The original keeps its 40 pixels, while the cropped 20 x 30 of the other work is enlarged
    // five times to 100 x 150.
    EXPECT_EQ(imagesA.first->PixelWidth(), 40);
    auto imagesB = recents->GetImages(b, false);
    ASSERT_TRUE(imagesB.second);
    EXPECT_EQ(imagesB.second->PixelWidth(), 100);  // the crop to 20 x 30, fitted to 150 high
    EXPECT_EQ(imagesB.second->PixelHeight(), 150);
    auto tileA = start->GetGroup(L"Recent")->Items()->GetAt(1);
    EXPECT_EQ(tileA->Title(), a);
    // A start page tile keeps the original and the preview apart, so Image is null for a work
    // without edits. Items of the recent list fall back: Image gives the preview if there is one,
    // otherwise the original.
    EXPECT_EQ(tileA->OrigImage(), imagesA.first);
    EXPECT_EQ(tileA->Image(), nullptr);
    EXPECT_EQ(recents->AllRecent()->GetAt(1)->Image(), imagesA.first);
    EXPECT_EQ(recents->AllRecent()->GetAt(0)->Image(), imagesB.second);
    EXPECT_EQ(recents->RenderCount(), rendered);
}

TEST_F(DataSourcesTest, TwoReadsOfAnUnrenderedWorkRenderOnce) {
    const std::wstring a = StoreWork("a.png");
    // StartUp is avoided here: its tiles would ask for the picture themselves, and it would be
    // rendered before the first read.
    recents->Load(dispatcher);
    Pump();
    const auto placeholder = recents->Placeholder();
    ASSERT_TRUE(placeholder);
    auto one = recents->GetImages(a, false);
    // This read comes before the dispatcher has run, so it has to share the rendering that the
    // first one asked for.
    auto two = recents->GetImages(a, false);
    EXPECT_EQ(one.first, placeholder);
    EXPECT_EQ(one.second, placeholder);
    EXPECT_EQ(two.first, placeholder);
    Pump();
    EXPECT_EQ(recents->RenderCount(), 1);
    EXPECT_NE(recents->GetImages(a, false).first, placeholder);
    // A work that cannot be found keeps the placeholder and is not rendered again.
    recents->GetImages(L"missing.png", false);
    Pump();
    EXPECT_EQ(recents->GetImages(L"missing.png", false).first, placeholder);
    // The failed attempt is itself counted, which takes the number from 1 to 2.
    EXPECT_EQ(recents->RenderCount(), 2);
}

TEST_F(DataSourcesTest, SavingMovesToTheFrontAndTrimsToRecentMax) {
    // With the setting at 0 the list keeps 25 works, as the steps below show.
    Setting(L"recentMax", L"0");
    for (int i = 0; i < 25; ++i) StoreWork("w" + std::to_string(i) + ".png");
    StartUp();
    ASSERT_EQ(recents->AllRecent()->Size(), 25u);
    EXPECT_EQ(start->GetGroup(L"Recent")->Items()->Size(), 9u);
    const std::wstring oldest = recents->AllRecent()->GetAt(24)->Title();
    // The newest work comes first, so index 2 is w22, after w24 and w23; the path below has to
    // name the same photo.
    const std::wstring third = recents->AllRecent()->GetAt(2)->Title();
    const int before = recents->RenderCount();

    // Saving an unsaved work again keeps one entry and moves it first.
    const fs::path p2 = home.Root() / "photos" / "w22.png";
    // The fourth argument names the existing entry and the third is the saved path, whose last
    // part becomes the item's Path. The file may be null for a work already stored.
    recents->AddRecent(nullptr, p2.wstring(), L"/out/w22.jpg", third, {}, false, false);
    Pump();
    ASSERT_EQ(recents->AllRecent()->Size(), 25u);
    EXPECT_EQ(recents->AllRecent()->GetAt(0)->Title(), third);
    EXPECT_EQ(recents->AllRecent()->GetAt(0)->Path(), L"w22.jpg");
    auto tiles = start->GetGroup(L"Recent")->Items();
    EXPECT_EQ(tiles->Size(), 9u);
    EXPECT_EQ(tiles->GetAt(0)->Title(), third);
    int shown = 0;
    // A count of 2 would mean that the work was put in front without its old tile being taken
    // away.
    for (auto& t : tiles->Items()) shown += t->Title() == third;
    EXPECT_EQ(shown, 1);
    EXPECT_GT(recents->RenderCount(), before);  // rendered again with its new history

    // A new work: still 25, the oldest gone.
    const fs::path p = Photo("new.png");
    recents->AddRecent(File(p), p.wstring(), L"", L"", {}, false, false);
    Pump();
    ASSERT_EQ(recents->AllRecent()->Size(), 25u);
    for (auto& item : recents->AllRecent()->Items()) EXPECT_NE(item->Title(), oldest);
    EXPECT_EQ(tiles->Size(), 9u);

    // Store only: the list does not change.
    const fs::path q = Photo("quiet.png");
    const auto first = recents->AllRecent()->GetAt(0);
    recents->AddRecent(File(q), q.wstring(), L"", L"", {}, false, true);
    Pump();
    EXPECT_EQ(recents->AllRecent()->GetAt(0), first);
}

TEST_F(DataSourcesTest, ExamplesOffHoldsThemAsideAndDoublesTheRecentTiles) {
    Setting(L"ssShowExamples", L"0");
    // Twenty works can fill the group in both states: 18 tiles without the examples, 9 with them.
    for (int i = 0; i < 20; ++i) StoreWork("w" + std::to_string(i) + ".png");
    StartUp();
    EXPECT_EQ(GroupIds(), (std::vector<std::wstring>{L"Collage", L"Pictures", L"Recent"}));
    EXPECT_EQ(start->GetGroup(L"Recent")->Items()->Size(), 18u);
    ASSERT_TRUE(start->KeptAsideExamples());
    Setting(L"ssShowExamples", L"1");
    start->ShowExamples();
    EXPECT_EQ(GroupIds(), (std::vector<std::wstring>{L"Collage", L"Pictures", L"Recent", L"Examples"}));
    EXPECT_EQ(start->GetGroup(L"Recent")->Items()->Size(), 9u);
    Setting(L"ssShowExamples", L"0");
    // Going back, the Recent group has to be filled up again with works beyond the ninth.
    start->HideExamples();
    EXPECT_EQ(GroupIds(), (std::vector<std::wstring>{L"Collage", L"Pictures", L"Recent"}));
    EXPECT_EQ(start->GetGroup(L"Recent")->Items()->Size(), 18u);
}

TEST_F(DataSourcesTest, DeletionsRefillAndRemoveTheRecentGroup) {
    for (int i = 0; i < 10; ++i) StoreWork("w" + std::to_string(i) + ".png");
    StartUp();
    auto tiles = start->GetGroup(L"Recent")->Items();
    ASSERT_EQ(tiles->Size(), 9u);
    // Index 9 is the tenth work, which has no tile yet. Once the first is deleted it moves to
    // index 8 and takes the freed ninth tile, without a pump.
    const std::wstring ninth = recents->AllRecent()->GetAt(9)->Title();
    recents->DeleteRecent(recents->AllRecent()->GetAt(0));
    EXPECT_EQ(recents->AllRecent()->Size(), 9u);
    EXPECT_EQ(tiles->Size(), 9u);
    EXPECT_EQ(tiles->GetAt(8)->Title(), ninth);
    recents->DeleteAllRecents();
    EXPECT_EQ(recents->AllRecent()->Size(), 0u);
    EXPECT_FALSE(start->GetGroup(L"Recent"));  // at once, before the store has deleted
    // Lets the deletion in the store finish before a new work is added.
    Pump();
    // With no recent works, the first saved work makes the group again at index 2.
    const fs::path p = Photo("again.png");
    recents->AddRecent(File(p), p.wstring(), L"", L"", {}, false, false);
    Pump();
    EXPECT_EQ(GroupIds(), (std::vector<std::wstring>{L"Collage", L"Pictures", L"Recent", L"Examples"}));
    ASSERT_EQ(start->GetGroup(L"Recent")->Items()->Size(), 1u);
    recents->DeleteRecent(recents->AllRecent()->GetAt(0));
    EXPECT_FALSE(start->GetGroup(L"Recent"));
}

TEST_F(DataSourcesTest, SharedPhotosNeedToDecodeAndLeaveTheStartPage) {
    StartUp();
    const auto groupsBefore = GroupIds();
    // The extension is an accepted one, but the three bytes are no picture, so it is decoding that
    // turns the file away.
    testsupport::WriteBytes(home.Root() / "photos" / "broken.jpg", {0xFF, 0xD8, 0x00});
    EXPECT_FALSE(recents->AddRecentFromShareTarget(File(home.Root() / "photos" / "broken.jpg"), L"", L"", L""));
    Pump();
    EXPECT_EQ(recents->AllRecent()->Size(), 0u);
    const fs::path p = Photo("shared.png", 60, 20);
    EXPECT_TRUE(recents->AddRecentFromShareTarget(File(p), p.wstring(), L"", L""));
    Pump();
    ASSERT_EQ(recents->AllRecent()->Size(), 1u);
    auto item = recents->AllRecent()->GetAt(0);
    item->SetusePreviewCache(false);
    ASSERT_TRUE(item->Image());
    // Fitting 60 x 20 into 150 gives a factor of 2.5, hence 150 x 50.
    EXPECT_EQ(item->shadowWidth(), 150);
    EXPECT_EQ(item->shadowHeight(), 50);
    // The shared work is in the recent list, yet no Recent group appears, unlike after AddRecent.
    EXPECT_EQ(GroupIds(), groupsBefore);
}

}  // namespace
