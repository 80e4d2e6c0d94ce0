/*
 * Runs the start page in the UI test driver, covering its tiles, background slide show, pickers
 * and group headers, along with the provider of photo files. The fixture prepares settings and a
 * background picture but leaves the launch to Start, so a test can put files in place first. Most
 * tests queue a picker answer, click a tile, pump until idle and then read the parameter that a
 * stub destination page received. The background tests move the driver's clock by hand. The cycle
 * position, the add-on flag and the settings live outside the page, which is why the fixture sets
 * or resets them.
 */
#include "AppTestSupport.h"
#include "KeptDataSources.h"

#include "Data/EffectsPageDataSource.h"
#include "Data/StartPageDataSource.h"
#include "app/Common/NavigationArgs.h"
#include "app/DataSourceStartup.h"
#include "app/StartPage.h"
#include "bridge/RuntimeAccessors.h"
#include "content/AddonsMgr.h"

namespace {

using namespace apptest;
using namespace Velmora_;
using StartData = Velmora_::Data::StartPageDataSource;
using StartItem = Velmora_::Data::StartPageDataItem;

class StartPageFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        SetCatalogStartup(DataSourceStartup());
        EmptyKeptDataSources();
        // The cycle position is kept outside the page, so without this reset a test would go on
        // from the frame where the previous one stopped.
        ResetBackgroundCycleForTesting();
        // One opaque colour is enough for a background. The number of pixels has to match the 48
        // by 80 passed to the JPEG writer.
        std::vector<uint32_t> pixels(48 * 80, 0xFF4080C0u);
        ASSERT_TRUE(ui::WriteJpeg(home.PackageDir() / "Assets" / "editorBackground.jpg", pixels, 48, 80));
        // The stored page starts at 2, so a 0 found later can be traced to the start page writing
        // its own number.
        AppSettings::Instance().SetPage(2);
        AppSettings::Instance().Save();
    }
    void TearDown() override {
        // The add-on manager is a singleton, so a pack switched on by one test would still be
        // installed in the next.
        morvex::CAddonsMgr::GetInstance().SetInstalled("seffects3", false);
        AppFixture::TearDown();
    }
    void RegisterStubPages() override {
        for (const char* name : {"Velmora_.MainPage", "Velmora_.RecentsPage", "Velmora_.PicFramesPage",
                                 "Velmora_.MirrorPage", "Velmora_.CameraPage", "Velmora_.ShareTargetPage",
                                 "Velmora_.FinalPage"})
            Velmora_::RegisterPage(name, [] { return std::make_shared<StubPage>(); });
    }
    // Called by the tests and not by SetUp, because some of them write files first and the
    // background test launches twice.
    void Start() {
        driver->Launch();
        ASSERT_TRUE(driver->RunUntilIdle());
        ASSERT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
    }
    std::shared_ptr<StartPage> Page() { return std::dynamic_pointer_cast<StartPage>(driver->CurrentPage()); }
    // The index of the first shown tile that matches, in the portrait grid.
    std::size_t TileIndex(const std::function<bool(const StartItem&)>& match) {
        // The position counts the items shown, which is how ClickItem numbers them. Items that are
        // not a StartItem are passed over but still counted.
        auto shown = driver->Find<ui::ListViewBase>("startGrid")->ShownItems();
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (auto t = std::dynamic_pointer_cast<StartItem>(shown[i]); t && match(*t)) return i;
        // The failure does not end the test, and the 0 returned makes a click that follows land on
        // the first tile. Look at this message first when later checks fail too.
        ADD_FAILURE() << "no such tile";
        return 0;
    }
    std::size_t TileById(const std::wstring& id) {
        return TileIndex([id](const StartItem& t) { return t.UniqueId() == id; });
    }
    // The current page must be a stub, because the cast to StubPage is unchecked; tests assert the
    // page type beforehand. The result is null when the parameter has a different type.
    template <class T>
    std::shared_ptr<T> Parameter() {
        return std::dynamic_pointer_cast<T>(std::static_pointer_cast<StubPage>(driver->CurrentPage())->parameter);
    }
    // One slide: the timer's tick, the frame rendered, the fade run out.
    void Slide() {
        driver->Advance(ui::TimeSpan::FromSeconds(3));
        // The frame has to be rendered before the clock moves on, since its fade begins after that
        // and needs the next second to run out.
        ASSERT_TRUE(driver->RunUntilIdle());
        driver->Advance(ui::TimeSpan::FromSeconds(1));
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    bool Busy() { return ::Data::EffectsPageDataSource::GetInstance()->IsBusy(); }
    // Writes the raw local setting and then makes AppSettings load again, so the value takes the
    // same route as one stored by an earlier run. Changes made to AppSettings but not saved do not
    // survive this.
    void StoreSetting(const wchar_t* key, const wchar_t* value) {
        GetCurrentApplicationData().LocalSettings()->Insert(key, value);
        AppSettings::Instance().ResetForTesting();
        AppSettings::Instance().Load();
    }
};

TEST_F(StartPageFixture, StoresItsPageAndLaysTheGroupsOutForTheWindow) {
    Start();
    EXPECT_EQ(AppSettings::Instance().Page(), 0);
    EXPECT_EQ(GetCurrentApplicationData().LocalSettings()->Lookup(L"page").value_or(L""), L"0");
    EXPECT_TRUE(driver->Find("aboutButton")->Visibility() == ui::Visibility::Visible);
    for (const char* hidden : {"supportButton", "likeButton", "webButton"}) EXPECT_FALSE(driver->Find(hidden)->Visibility() == ui::Visibility::Visible);
    struct Case {
        double w, h;
        int32_t count;
        bool portrait;
    };
    // The first window is taller than wide and shows the portrait grid. The other two are both
    // landscape but expect 2 and 3, so a resize has to work out the count again and not just swap
    // the grids.
    for (const Case& c : std::vector<Case>{{480, 800, 3, true}, {800, 400, 2, false}, {1280, 720, 3, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        driver->Resize(c.w, c.h);
        EXPECT_EQ(StartData::GetInstance()->StartPageGridRowColumnCount(), c.count);
        EXPECT_EQ(driver->Find("portraitGrid")->Visibility() == ui::Visibility::Visible, c.portrait);
        EXPECT_EQ(driver->Find("landscapeGrid")->Visibility() == ui::Visibility::Visible, !c.portrait);
    }
    EXPECT_TRUE(driver->Click("aboutButton"));
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.AboutPage");
}

TEST_F(StartPageFixture, TheBackgroundCyclesThroughItsEffectsAndBackToThePhoto) {
    struct Case {
        bool pack;
        std::vector<int32_t> frames;
    };
    // Frame 0 is the unfiltered photo. Without the pack the round is five frames long, so the
    // sixth slide wraps to 105. With the pack, 1078 comes in before the photo, and the sixth slide
    // is the photo itself.
    for (const Case& c : std::vector<Case>{{false, {105, 120, 60, 1182, 0, 105}}, {true, {105, 120, 60, 1182, 1078, 0}}}) {
        SCOPED_TRACE(c.pack ? "with seffects3" : "without seffects3");
        // The pack flag and the cycle are set before the relaunch, so the new page starts from
        // them and not from the state the first case left.
        morvex::CAddonsMgr::GetInstance().SetInstalled("seffects3", c.pack);
        ResetBackgroundCycleForTesting();
        Relaunch();
        EmptyKeptDataSources();
        Start();
        // The same page object is kept for the whole round, because the list of frames shown
        // belongs to it.
        auto page = Page();
        for (std::size_t i = 0; i < c.frames.size(); ++i) Slide();
        EXPECT_EQ(page->BackgroundFramesShown(), c.frames);
        // The two pictures take turns, each faded in by its storyboard.
        auto names = driver->BegunStoryboardNames();
        std::vector<std::string> fades;
        // Other storyboards may have begun as well, so the names are filtered. Searching backwards
        // from position 0 can match at the very start alone, which makes this a prefix test.
        for (const auto& n : names)
            if (n.rfind("showBackImage", 0) == 0) fades.push_back(n);
        ASSERT_GE(fades.size(), 2u);
        EXPECT_EQ(fades[0], "showBackImage1");
        EXPECT_EQ(fades[1], "showBackImage0");
        EXPECT_TRUE(driver->Find<ui::Image>("backImage0")->Source());
        EXPECT_TRUE(driver->Find<ui::Image>("backImage1")->Source());
    }
}

TEST_F(StartPageFixture, AnimationsOffBringTheUnfilteredPhotoBackOnce) {
    Start();
    auto page = Page();
    Slide();  // 105
    EXPECT_FALSE(page->ShowsOriginalBackground());
    // The setting changes while the page is live, and the page picks it up at its next timer tick.
    StoreSetting(L"ssEnableAnimations", L"0");
    driver->Advance(ui::TimeSpan::FromSeconds(3));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_TRUE(page->ShowsOriginalBackground());
    // Going back to the photo counts as a frame shown, so a 0 is added after 105.
    EXPECT_EQ(page->BackgroundFramesShown(), (std::vector<int32_t>{105, 0}));
    EXPECT_EQ(driver->Find<ui::ListViewBase>("startGrid")->ItemTemplateSelector(),
              Page()->Resources()["StartItemSelectorAnimationOff"]);
    // The timer keeps running and only refreshes the tiles now.
    EXPECT_TRUE(page->SlideTimer()->IsEnabled());
    driver->Advance(ui::TimeSpan::FromSeconds(3));
    ASSERT_TRUE(driver->RunUntilIdle());
    // A further tick with animations off adds no frame; the photo is not brought back a second
    // time.
    EXPECT_EQ(page->BackgroundFramesShown().size(), 2u);

    // Back on: the animated templates and the cycle go on where they were.
    StoreSetting(L"ssEnableAnimations", L"1");
    Slide();
    // 120 is the frame after 105, so the photo shown in between did not move the position in the
    // cycle.
    EXPECT_EQ(page->BackgroundFramesShown().back(), 120);
    EXPECT_EQ(driver->Find<ui::ListViewBase>("startGrid")->ItemTemplateSelector(),
              Page()->Resources()["StartItemSelector"]);
}

TEST_F(StartPageFixture, TheSelectorPicksATemplateByWhatTheTileShows) {
    // The selector looks at whether a tile has a picture, not at its content, so one small bitmap
    // serves all the cases.
    auto bitmap = std::make_shared<ui::WriteableBitmap>(2, 2);
    auto tile = [&](const wchar_t* id, const wchar_t* description, std::function<void(StartItem&)> set) {
        auto t = std::make_shared<StartItem>(id, L"t", L"", L"", description);
        // Passing nullptr gives an empty std::function, and calling that would throw, so it is
        // tested first.
        if (set) set(*t);
        return t;
    };
    struct Case {
        const char* rule;
        std::shared_ptr<StartItem> item;
        // Index into the templates vector filled below: 0 tools, 1 animated fade, 2 plain work, 3
        // empty, 4 placeholder.
        int expected;
    };
    // The order of the rules matters. The browse, camera and mirror tiles have no picture either,
    // yet they expect 0 and not the empty template, so the tool tiles must be recognised before
    // the check for a missing image.
    std::vector<Case> cases{
        {"browse", tile(L"Browse Item", L"", nullptr), 0},
        {"camera", tile(L"Camera Item", L"", nullptr), 0},
        {"placeholder", tile(L"a.jpg", L"placeholder", [&](StartItem& t) {
             // This tile has an image too and still expects the placeholder template, so the
             // description outranks the picture.
             t.SetIsFileFromPictures(true);
             t.SetImage(bitmap);
         }), 4},
        {"collage tools", tile(L"Mirror Item", L"", [](StartItem& t) { t.SetIsMirror(true); }), 0},
        {"no image", tile(L"w.jpg", L"", nullptr), 3},
        {"unedited only", tile(L"w.jpg", L"", [&](StartItem& t) { t.SetOrigImage(bitmap); }), 2},
        {"edited", tile(L"w.jpg", L"", [&](StartItem& t) {
             // With both pictures set the animated template is chosen; the original alone, as in
             // the case before, gives the plain one.
             t.SetOrigImage(bitmap);
             t.SetImage(bitmap);
         }), 1},
    };
    StartItemSelector selector;
    std::vector<ui::DataTemplatePtr> templates;
    for (int i = 0; i < 5; ++i) templates.push_back(std::make_shared<ui::DataTemplate>());
    selector.PicframesTemplate = templates[0];
    selector.RecentTemplateAnimationFade = templates[1];
    selector.RecentTemplate = templates[2];
    selector.EmptyTemplate = templates[3];
    selector.PlaceholderTemplate = templates[4];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(selector.SelectTemplate(c.item, nullptr), templates[static_cast<std::size_t>(c.expected)]);
    }
    selector.EmptyTemplate = nullptr;
    // Entry 4 is the "no image" case, so adding a case ahead of it would shift this index. A
    // template that was not set gives null, with no fallback to another one.
    EXPECT_FALSE(selector.SelectTemplate(cases[4].item, nullptr));
    // An item that is not a start tile, here a boxed number, gives null as well.
    EXPECT_FALSE(selector.SelectTemplate(ui::Box(3), nullptr));
}

TEST_F(StartPageFixture, CollagePicksPassEveryFileAndEditorPicksTheFirst) {
    Start();
    std::vector<std::filesystem::path> three;
    for (const char* n : {"c1.jpg", "c2.jpg", "c3.jpg"}) three.push_back(Photo(n)->FsPath());

    // The answer is queued before the click, since the click sends the request and the pump
    // delivers the answer.
    driver->Pickers().QueueFiles(three);
    ASSERT_TRUE(driver->ClickItem("startGrid", TileById(L"Collage Item")));
    ASSERT_TRUE(driver->RunUntilIdle());
    // Requests pile up over the whole test, so the latest one is read from the back.
    EXPECT_TRUE(driver->Pickers().Requests().back().multiple);
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
    auto collage = Parameter<CollageOpenPackage>();
    ASSERT_TRUE(collage);
    ASSERT_EQ(collage->Files().size(), 3u);
    // The files must arrive in the order in which they were picked.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(collage->Files()[i]->FsPath(), three[i]);
    EXPECT_FALSE(collage->IsFreeCollage);

    NavigateTo(PageNames::StartPage);
    driver->Pickers().QueueFiles(three);
    ASSERT_TRUE(driver->ClickItem("startGrid", TileById(L"Free Collage Item")));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
    // The free collage uses the same destination page as the collage, and this flag is the
    // difference between them.
    EXPECT_TRUE(Parameter<CollageOpenPackage>()->IsFreeCollage);

    NavigateTo(PageNames::StartPage);
    driver->Pickers().QueueFiles({three[1]});
    ASSERT_TRUE(driver->ClickItem("startGrid", TileById(L"Mirror Item")));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.MirrorPage");
    EXPECT_EQ(Parameter<CollageOpenPackage>()->Files().size(), 1u);

    NavigateTo(PageNames::StartPage);
    // Three files are queued although the request is for a single one; the page has to take the
    // first and leave the rest.
    driver->Pickers().QueueFiles(three);
    ASSERT_TRUE(driver->ClickItem("startGrid", TileById(L"Browse Item")));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(driver->Pickers().Requests().back().multiple);
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    auto open = Parameter<FileOpenPackage>();
    ASSERT_TRUE(open && open->File);
    EXPECT_EQ(open->File->FsPath(), three[0]);
}

TEST_F(StartPageFixture, ASecondPickerWaitsAndACancelClearsThePicking) {
    Start();
    auto page = Page();
    driver->Pickers().QueueCancel();
    ASSERT_TRUE(driver->ClickItem("startGrid", TileById(L"Browse Item")));
    // Checked before pumping: the click has sent the request, but the cancel has not been
    // delivered yet.
    EXPECT_TRUE(page->IsPicking());
    ASSERT_TRUE(driver->ClickItem("startGrid", TileById(L"Collage Item")));
    // The second tile accepts the click, but no second request goes out while the first is
    // pending.
    EXPECT_EQ(driver->Pickers().Requests().size(), 1u);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(page->IsPicking());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
    // Free again: the next tap asks the picker.
    driver->Pickers().QueueCancel();
    ASSERT_TRUE(driver->ClickItem("startGrid", TileById(L"Collage Item")));
    ASSERT_TRUE(driver->RunUntilIdle());
    // The count covers both rounds: one request from the first tap and one from this tap. The tap
    // made during picking added none.
    EXPECT_EQ(driver->Pickers().Requests().size(), 2u);
    EXPECT_FALSE(page->IsPicking());
}

TEST_F(StartPageFixture, APictureTileOpensThePhotoOfTheChosenFolder) {
    // Same names in the camera roll and in the chosen folder.
    const auto roll = home.Home() / "Pictures" / "Camera Roll";
    // The camera roll holds a file with the same name, so a page that looked in the wrong folder
    // would still find one. The full path checked at the end tells the two apart.
    WriteText(roll / "a.jpg", "roll");
    const auto chosen = home.Root() / "chosen";
    std::vector<uint32_t> px(16 * 16, 0xFF00FF00u);
    std::filesystem::create_directories(chosen);
    ASSERT_TRUE(ui::WriteJpeg(chosen / "a.jpg", px, 16, 16));
    Start();

    auto group = StartData::GetInstance()->GetPicturesGroup();
    ASSERT_TRUE(group);
    auto header = driver->Find<ui::ListViewBase>("startGrid")->HeaderFromGroup(group);
    ASSERT_TRUE(header);
    // The button's name is registered inside the header, so it is looked up there and not through
    // the driver.
    auto button = std::dynamic_pointer_cast<ui::Button>(header->FindName("headerButton"));
    ASSERT_TRUE(button);
    driver->Pickers().QueueFolder(chosen);
    button->OnClick();
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_TRUE(driver->Pickers().Requests().back().folder);
    EXPECT_FALSE(Page()->IsPicking());
    // The chosen folder is remembered in the future access list under this token, which is how it
    // can be found again later.
    ASSERT_TRUE(GetFutureAccessList()->GetFolder(kInputPathToken));
    EXPECT_EQ(GetFutureAccessList()->GetFolder(kInputPathToken)->FsPath(), chosen);

    // The title alone is not enough, because the tile of a recent work can also have a file name
    // as its title.
    ASSERT_TRUE(driver->ClickItem("startGrid", TileIndex([](const StartItem& t) {
        return t.IsFileFromPictures() && t.Title() == L"a.jpg";
    })));
    ASSERT_TRUE(driver->RunUntilIdle());
    // The flag has to be down again once the look-up is over, even though the page has been left.
    EXPECT_FALSE(Busy());
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    auto open = Parameter<FileOpenPackage>();
    ASSERT_TRUE(open && open->File);
    EXPECT_EQ(open->File->FsPath(), chosen / "a.jpg");
}

TEST_F(StartPageFixture, TilesWhoseFileIsGoneOnlyClearTheBusyFlag) {
    Start();
    auto& tiles = StartData::GetInstance()->GetPicturesGroup()->Items();
    auto gone = std::make_shared<StartItem>(L"gone.jpg", L"gone.jpg", L"", L"", L"");
    // This flag marks the tile as a picture from the photo folder. The w.jpg tile below lacks it,
    // so the loop covers a missing file for both kinds of tile.
    gone->SetIsFileFromPictures(true);
    tiles->Append(gone);
    auto work = std::make_shared<StartItem>(L"w.jpg", L"w.jpg", L"", L"", L"");
    tiles->Append(work);
    for (const wchar_t* name : {L"gone.jpg", L"w.jpg"}) {
        ASSERT_TRUE(driver->ClickItem("startGrid", TileIndex([name](const StartItem& t) { return t.Title() == name; })));
        ASSERT_TRUE(driver->RunUntilIdle());
        // A look-up that finds nothing must still lower the flag, and the page must stay where it
        // is.
        EXPECT_FALSE(Busy());
        EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
    }
    // A look-up that ends after the page is gone clears the flag and opens nothing.
    WriteText(home.Home() / "Pictures" / "Camera Roll" / "late.jpg", "x");
    auto late = std::make_shared<StartItem>(L"late.jpg", L"late.jpg", L"", L"", L"");
    late->SetIsFileFromPictures(true);
    tiles->Append(late);
    ASSERT_TRUE(driver->ClickItem("startGrid", TileIndex([](const StartItem& t) { return t.Title() == L"late.jpg"; })));
    // The navigation comes before the pump, so the look-up started by the click ends after the
    // start page is gone. The file does exist this time, so a missing file cannot be the reason
    // that nothing opens.
    NavigateTo(PageNames::AboutPage);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(Busy());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.AboutPage");
}

TEST_F(StartPageFixture, CameraTileNavigates) {
    Start();
    ASSERT_TRUE(driver->ClickItem("startGrid", TileById(L"Camera Item")));
    // No pumping is needed here, as the camera tile navigates within the click itself.
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.CameraPage");
    EXPECT_FALSE(driver->CurrentParameter());
}

// Taps the header of the start group with that id where it is shown, as a
// user does.
void TapHeader(ui::TestDriver& driver, const std::wstring& id) {
    auto grid = driver.Find<ui::ListViewBase>("startGrid");
    auto group = StartData::GetInstance()->GetGroup(id);
    ASSERT_TRUE(group) << "no group " << std::string(id.begin(), id.end());
    // The header must be on screen before it can be tapped. Scrolling to the group's first item
    // brings it there; an empty group has no item to scroll to and is left where it is.
    if (group->Items()->Size() > 0) grid->ScrollIntoView(group->Items()->GetAt(0));
    ASSERT_TRUE(driver.RunUntilIdle());
    auto header = grid->HeaderFromGroup(group);
    ASSERT_TRUE(header);
    // The bounds are read after the pump, because scrolling moves the header. The tap goes to the
    // middle: a header at X = 100 with a width of 60 is tapped at 130.
    const ui::Rect r = header->BoundsInWindow();
    // A header that has not been laid out has no width, and a tap there would miss it.
    ASSERT_GT(r.Width, 0);
    driver.Tap({r.X + r.Width / 2, r.Y + r.Height / 2});
    ASSERT_TRUE(driver.RunUntilIdle());
}

TEST_F(StartPageFixture, GroupHeadersOpenTheFolderPickerTheCollagePickerAndTheRecentsPage) {
    Start();
    const fs::path folder = home.Root() / "chosen";
    fs::create_directories(folder);
    driver->Pickers().QueueFolder(folder);
    TapHeader(*driver, L"Pictures");
    ASSERT_FALSE(driver->Pickers().Requests().empty());
    EXPECT_TRUE(driver->Pickers().Requests().back().folder);
    // The group takes the name of the chosen folder as its title.
    EXPECT_EQ(StartData::GetInstance()->GetPicturesGroup()->Title(), L"chosen");

    std::vector<fs::path> two;
    for (const char* n : {"h1.jpg", "h2.jpg"}) two.push_back(Photo(n)->FsPath());
    driver->Pickers().QueueFiles(two);
    TapHeader(*driver, L"Collage");
    EXPECT_TRUE(driver->Pickers().Requests().back().multiple);
    ASSERT_EQ(driver->CurrentPageType(), "Velmora_.PicFramesPage");
    EXPECT_EQ(Parameter<CollageOpenPackage>()->Files().size(), 2u);
    EXPECT_FALSE(Parameter<CollageOpenPackage>()->IsFreeCollage);

    // The recent works' and the examples' groups, as their lists fill them.
    for (bool examples : {false, true}) {
        NavigateTo(PageNames::StartPage);
        ASSERT_TRUE(driver->RunUntilIdle());
        const std::wstring id = examples ? L"Examples" : L"Recent";
        // A group is made here just when the start page has none with that id. It gets one tile so
        // that TapHeader has an item to scroll to.
        if (!StartData::GetInstance()->GetGroup(id)) {
            auto group = std::make_shared<Velmora_::Data::StartPageDataGroup>(id, id, id, L"", L"");
            group->Items()->Append(std::make_shared<StartItem>(L"w.jpg", L"w.jpg", L"", L"", L""));
            StartData::GetInstance()->AllItems()->Append(group);
        }
        // Both headers lead to the same page, and the IsSample flag in the package tells it which
        // list to show.
        TapHeader(*driver, id);
        ASSERT_EQ(driver->CurrentPageType(), "Velmora_.RecentsPage");
        auto package = Parameter<FileOpenPackage>();
        ASSERT_TRUE(package);
        EXPECT_EQ(package->IsSample, examples);
    }
}

TEST_F(StartPageFixture, PhotoFilesAreTheTopLevelFilesOfThePicturesLibrary) {
    WriteText(home.Home() / "Pictures" / "one.jpg", "1");
    WriteText(home.Home() / "Pictures" / "two.png", "2");
    // Lies one folder deeper, so it must be missing from the result.
    WriteText(home.Home() / "Pictures" / "Camera Roll" / "deeper.jpg", "3");
    auto provider = PhotoFilesProvider::GetInstance();
    EXPECT_EQ(provider, PhotoFilesProvider::GetInstance());
    std::vector<std::string> names;
    // Tells a callback that ran with no files apart from one that did not run at all.
    bool done = false;
    // The callback writes to locals by reference, so it has to run before the test returns; the
    // pump below sees to that.
    provider->GetPhotoFilesAsync([&](std::vector<std::shared_ptr<platform::StorageFile>> files) {
        for (const auto& f : files) names.push_back(f->FsPath().filename().string());
        done = true;
    });
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(done);
    // Sorted because the check is about which files are found, not about the order in which they
    // come.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one.jpg", "two.png"}));
}

}  // namespace
