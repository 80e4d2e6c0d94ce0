#include "AppTestSupport.h"

#include "app/Common/NavigationArgs.h"
#include "platform/Diagnostics.h"
#include "platform/Recovery.h"

namespace {

using namespace apptest;
using Velmora_::AppSettings;
using Velmora_::FileOpenPackage;

// The first bytes of a JPEG file: enough for a work's picture to be taken
// back (the stand-in pages never decode it).
const std::string kJpegStart = "\xFF\xD8\xFF\xE0 photo";

// Adds the steps shared by these tests to the fixture: reading the package a page received,
// resuming, and storing a page number.
class Activation : public AppFixture {
protected:
    std::shared_ptr<FileOpenPackage> Package() {
        return std::dynamic_pointer_cast<FileOpenPackage>(
            std::static_pointer_cast<StubPage>(driver->CurrentPage())->parameter);
    }
    // A relaunch into an empty window by a road that resumes the last page.
    void ResumeActivation() {
        ui::FileActivatedEventArgs args;
        args.kind = ui::ActivationKind::PickSaveFileContinuation;  // any kind but the file kind
        app->OnFileActivated(args);
        // An ASSERT in a helper ends only the helper; the calling test goes on to its own checks.
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    // Saving matters as much as setting: Relaunch resets the settings in memory, and only the
    // saved number reaches the next app.
    void StorePage(int page) {
        AppSettings::Instance().SetPage(page);
        AppSettings::Instance().Save();
    }
};

TEST_F(Activation, LaunchShowsTheStartPageAndLoadsTheCatalogsOnce) {
    driver->Launch(L"tile");
    // The loading counter is raised by a callback posted to the UI thread, so it is reliable only
    // after the queue has run.
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
    EXPECT_EQ(ui::Unbox<std::wstring>(driver->CurrentParameter()).value_or(L""), L"tile");
    EXPECT_EQ(driver->RootFrame()->CacheSize(), 1);
    EXPECT_FALSE(driver->RootFrame()->HasContentTransitions());
    EXPECT_EQ(driver->Window()->ActivationCount(), 1);
    EXPECT_TRUE(ui::ApplicationView::GetForCurrentView().SuppressSystemOverlays());
    EXPECT_EQ(ui::StatusBar::GetForCurrentView().HideRequests(), 1);
    EXPECT_TRUE(AppSettings::Instance().IsLoaded());
    EXPECT_EQ(*created, 1);
    EXPECT_EQ(*loaded, 1);

    // Resumed from the task switcher: no navigation, no second load.
    driver->Launch();
    ASSERT_TRUE(driver->RunUntilIdle());
    // One history entry means the second launch kept the page instead of navigating to it again.
    EXPECT_EQ(driver->RootFrame()->History().size(), 1u);
    EXPECT_EQ(ui::StatusBar::GetForCurrentView().HideRequests(), 1);
    EXPECT_EQ(*created, 1);
    EXPECT_EQ(*loaded, 1);
}

TEST_F(Activation, LaunchWithoutAStartPageFails) {
    ui::PageRegistry::Clear();
    try {
        driver->Launch();
        FAIL() << "launch went on";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to create initial page");
    }
}

TEST_F(Activation, LaunchingTwiceKeepsStoredSettings) {
    driver->Launch();
    ASSERT_TRUE(driver->RunUntilIdle());
    AppSettings::Instance().SetQuality(1);
    AppSettings::Instance().SetSaveCount(3);
    AppSettings::Instance().Save();
    // A save made before the settings are loaded must not replace the stored quality and count
    // with defaults. The second round would also show a loss that the first round wrote to
    // storage.
    for (int i = 0; i < 2; ++i) {
        Relaunch();
        // The start page writes "page" as it is made, before launch loads.
        AppSettings::Instance().SetPage(0);
        AppSettings::Instance().Save();
        driver->Launch();
        ASSERT_TRUE(driver->RunUntilIdle());
        // The setter took 1 and the getter gives 0.9, so the two do not use the same scale.
        EXPECT_FLOAT_EQ(AppSettings::Instance().Quality(), 0.9f);
        EXPECT_EQ(AppSettings::Instance().SaveCount(), 3);
    }
}

TEST_F(Activation, FileWhileRunningGoesStraightToTheEditor) {
    driver->Launch();
    ASSERT_TRUE(driver->RunUntilIdle());
    auto photo = Photo("a.jpg");
    ui::FileActivatedEventArgs args;
    args.Files = {photo};
    driver->Activate(args);
    // The queue is not run first: with a frame already there, the editor must be showing when the
    // activation returns.
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    ASSERT_TRUE(Package());
    EXPECT_EQ(Package()->File, photo);
    EXPECT_EQ(*loaded, 1);
}

// A file opened with the app not running, then a launch: one catalog load.
TEST_F(Activation, FileIntoAnEmptyWindowLoadsCatalogsOnceThenOpensTheEditor) {
    // Page 2 would resume to the recents page, so this shows that an opened file goes before the
    // stored page.
    StorePage(2);
    auto photo = Photo("b.png");
    ui::FileActivatedEventArgs args;
    args.Files = {photo};
    driver->Activate(args);
    // Nothing is shown yet; the editor comes only when the queued work has run.
    EXPECT_FALSE(driver->Window()->Content());
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    ASSERT_TRUE(Package());
    EXPECT_EQ(Package()->File, photo);
    EXPECT_FALSE(Package()->ResumeTempImage || Package()->IsRecent || Package()->Recovering);
    EXPECT_EQ(driver->Window()->ActivationCount(), 1);
    EXPECT_TRUE(Velmora_::App::CatalogsStarted());

    // This launch finds the editor open and must neither replace it nor start the catalogs again.
    driver->Launch();
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(*created, 1);
    EXPECT_EQ(*loaded, 1);
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
}

TEST_F(Activation, ResumeReopensTheStoredPage) {
    struct Case {
        int page;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{0, "Velmora_.StartPage"},
                                           {1, "Velmora_.StartPage"},  // no temporary image, no recent work
                                           {2, "Velmora_.RecentsPage"},
                                           {3, "Velmora_.StartPage"},  // no composition stored
                                           {7, "Velmora_.StartPage"}}) {
        SCOPED_TRACE(c.page);
        // The first relaunch ends the app of the row before; the second makes the new app read the
        // number from storage rather than from memory. A number without a page of its own, such as
        // 7, leads to the start page.
        Relaunch();
        StorePage(c.page);
        Relaunch();
        ResumeActivation();
        EXPECT_EQ(driver->CurrentPageType(), c.expected);
        // Pages resumed here get no parameter; the editor, which needs a package, is not reached
        // by any of these rows.
        EXPECT_FALSE(driver->CurrentParameter());
    }
}

TEST_F(Activation, ResumeOfTheEditorTakesTheTemporaryImageElseTheNewestRecent) {
    StorePage(1);
    auto photo = Photo("c.jpg", kJpegStart);
    // With no temporary image there, the newest recent work is the one to come back.
    Velmora_::RecentsStore::Instance().AddRecent(photo, photo->Path(), L"", L"", morvex::OperationHistory(), false);
    Relaunch();
    ResumeActivation();
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.MainPage");
    ASSERT_TRUE(Package());
    EXPECT_TRUE(Package()->IsRecent);
    EXPECT_FALSE(Package()->ResumeTempImage);
    EXPECT_TRUE(Package()->Recovering);
    ASSERT_TRUE(Package()->File);
    // The file reopened lies in the recents folder, not in the photo folder it was added from.
    EXPECT_EQ(Package()->File->FsPath().parent_path(), RecentsDir());

    // Now both a temporary image and a recent work exist, and the temporary one must win:
    // ResumeTempImage is set and IsRecent is not.
    WriteText(TempDir() / "tempImage.jpg", kJpegStart);
    Velmora_::RecentsStore::SaveTempImage(L"c.jpg", L"", L"tempImage.jpg", morvex::OperationHistory());
    Relaunch();
    ResumeActivation();
    ASSERT_TRUE(Package());
    EXPECT_TRUE(Package()->ResumeTempImage);
    EXPECT_FALSE(Package()->IsRecent);
    EXPECT_EQ(Package()->File->FsPath(), TempDir() / "tempImage.jpg");
}

// A launch after a process that was killed brings back its work; after a
// close, or the first time, a launch shows the start page.
TEST_F(Activation, LaunchAfterTheProcessWasKilledResumesTheWorkInProgress) {
    WriteText(TempDir() / "tempImage.jpg", kJpegStart);
    Velmora_::RecentsStore::SaveTempImage(L"c.jpg", L"", L"tempImage.jpg", morvex::OperationHistory());
    struct Case {
        ui::ApplicationExecutionState previous;
        const char* expected;
    };
    // The rows share the stored page and the temporary image written above, so the previous
    // execution state is what decides between the editor and the start page.
    for (const Case& c : std::vector<Case>{{ui::ApplicationExecutionState::Terminated, "Velmora_.MainPage"},
                                           {ui::ApplicationExecutionState::ClosedByUser, "Velmora_.StartPage"},
                                           {ui::ApplicationExecutionState::NotRunning, "Velmora_.StartPage"}}) {
        // Stored anew in each row, because the app of the row before may have left another page
        // number.
        StorePage(1);
        Relaunch();
        ui::LaunchActivatedEventArgs args;
        args.PreviousExecutionState = c.previous;
        app->OnLaunched(args);
        ASSERT_TRUE(driver->RunUntilIdle());
        EXPECT_EQ(driver->CurrentPageType(), c.expected);
        EXPECT_EQ(driver->Window()->ActivationCount(), 1);
        if (std::string(c.expected) == "Velmora_.MainPage") {
            ASSERT_TRUE(Package());
            EXPECT_TRUE(Package()->ResumeTempImage);
            EXPECT_TRUE(Package()->Recovering);
            EXPECT_EQ(Package()->File->FsPath(), TempDir() / "tempImage.jpg");
        }
    }
}

TEST_F(Activation, ContinuationsReachThePageThatTakesThem) {
    driver->Launch();
    ASSERT_TRUE(driver->RunUntilIdle());
    // Holding the page keeps its counters readable after the test has navigated away from it.
    auto page = std::dynamic_pointer_cast<ContinuablePage>(driver->CurrentPage());
    ASSERT_TRUE(page);

    ui::FileOpenPickerContinuationEventArgs files;
    files.Files = {Photo("p1.jpg"), Photo("p2.jpg")};
    driver->Activate(files);
    EXPECT_EQ(page->files, 2u);

    ui::FolderPickerContinuationEventArgs folder;
    folder.Folder = platform::ApplicationData::Current().LocalFolder();
    driver->Activate(folder);
    EXPECT_EQ(page->folder, folder.Folder);
    EXPECT_EQ(page->calls, 2);

    // A save-file continuation is dropped.
    ui::FileActivatedEventArgs save;
    // Given straight to the app; the call count staying at 2 shows that no page method was
    // reached.
    save.kind = ui::ActivationKind::PickSaveFileContinuation;
    app->OnActivated(save);
    EXPECT_EQ(page->calls, 2);

    // A page without the interfaces drops them too.
    Velmora_::NavigateTo("Velmora_.RecentsPage");
    driver->Activate(files);
    driver->Activate(folder);
    EXPECT_EQ(page->calls, 2);
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.RecentsPage");
}

// The process ended while the picker was open: the app comes back instead of staying blank.
TEST_F(Activation, ContinuationIntoAnEmptyWindowResumesTheStoredPage) {
    // The stored page decides what shows; the picked file does not open the editor.
    StorePage(2);
    Relaunch();
    ui::FileOpenPickerContinuationEventArgs files;
    files.Files = {Photo("p.jpg")};
    driver->Activate(files);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.RecentsPage");
    EXPECT_TRUE(AppSettings::Instance().IsLoaded());
    EXPECT_EQ(*loaded, 1);
}

TEST_F(Activation, ShareTargetReplacesTheWindowContent) {
    driver->Launch();
    ASSERT_TRUE(driver->RunUntilIdle());
    auto before = driver->RootFrame();
    ui::ShareTargetActivatedEventArgs share;
    share.ShareOperation = std::make_shared<ui::ShareOperation>(nullptr);
    driver->Activate(share);
    EXPECT_NE(driver->RootFrame(), before);
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.ShareTargetPage");
    // The page must receive the very operation object of the activation, as it has nothing else to
    // read the shared data from.
    EXPECT_EQ(driver->CurrentParameter(), share.ShareOperation);
}

TEST_F(Activation, NavigationNeedsAFrameAndARegisteredPage) {
    Velmora_::NavigateTo("Velmora_.StartPage");  // no content yet: nothing
    EXPECT_FALSE(driver->Window()->Content());
    driver->Window()->SetContent(std::make_shared<ui::Grid>());
    Velmora_::NavigateTo("Velmora_.StartPage");  // content is not a frame: nothing
    // Takes the grid away so that the launch begins with an empty window and builds its own frame.
    driver->Window()->SetContent(nullptr);
    driver->Launch();
    ASSERT_TRUE(driver->RunUntilIdle());
    // A page that nobody registered throws and leaves the current page standing, unlike the silent
    // returns above when there is no frame.
    EXPECT_THROW(Velmora_::NavigateTo("Velmora_.CropPage"), Velmora_::PageNotRegistered);
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
    // Registration refuses a name the app does not know, a different error from navigating to a
    // page that is not registered.
    EXPECT_THROW(Velmora_::RegisterPage("Velmora_.NoSuchPage", [] { return std::make_shared<StubPage>(); }),
                 std::invalid_argument);
}

}  // namespace

namespace {

// A killed run whose work cannot be opened again: the start page shows and
// says so, and the host is told the recovery gave up.
TEST_F(Activation, AWorkThatCannotBeBroughtBackLeavesTheStartPageWithANotice) {
    using Spoil = std::function<void(const fs::path& outside, const fs::path& temp, const fs::path& recents)>;
    const std::vector<std::pair<std::string, Spoil>> cases = {
        {"temporary picture is a link out of its folder",
         [](const fs::path& outside, const fs::path& temp, const fs::path&) {
             // The name lies in the temporary folder but its target does not, so a check of the
             // name alone would accept it.
             fs::create_symlink(outside, temp / "tempImage.jpg");
             Velmora_::RecentsStore::SaveTempImage(L"c.jpg", L"", L"tempImage.jpg", morvex::OperationHistory());
         }},
        {"temporary picture is no photo",
         [](const fs::path&, const fs::path& temp, const fs::path&) {
             WriteText(temp / "tempImage.jpg", "no photo at all");
             Velmora_::RecentsStore::SaveTempImage(L"c.jpg", L"", L"tempImage.jpg", morvex::OperationHistory());
         }},
        {"newest recent work is a link out of its folder",
         [](const fs::path& outside, const fs::path&, const fs::path& recents) {
             // The list is written by hand with one entry whose local file name is the link made
             // below. No temporary image exists in this case, so the resume turns to the recents.
             WriteText(recents / "recents.xml",
                       "<recentList><recent><origImagePath>a.jpg</origImagePath><savedImagePath/>"
                       "<localImageFileName>w.jpg</localImageFileName></recent></recentList>");
             fs::create_symlink(outside, recents / "w.jpg");
         }},
    };
    WriteText(home.Root() / "outside.jpg", "secret");
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        // Each round starts from empty folders. A link or file left by the round before would make
        // creating the next link fail, or would give the resume another work to find.
        fs::remove_all(TempDir());
        fs::remove_all(RecentsDir());
        fs::create_directories(TempDir());
        fs::create_directories(RecentsDir());
        platform::ResetDiagnosticsForTesting();
        spoil(home.Root() / "outside.jpg", TempDir(), RecentsDir());
        // Page 1 is the editor, the page whose resume looks for a work to bring back.
        StorePage(1);
        Relaunch();
        int gaveUp = 0;
        platform::SetRecoveryFailedHandler([&] { ++gaveUp; });
        ui::LaunchActivatedEventArgs args;
        // Only a start after a killed process tries to recover; the other states would show the
        // start page without any failure to report.
        args.PreviousExecutionState = ui::ApplicationExecutionState::Terminated;
        app->OnLaunched(args);
        ASSERT_TRUE(driver->RunUntilIdle());
        platform::SetRecoveryFailedHandler(nullptr);
        EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
        // Exactly one report to the host is expected per failed start.
        EXPECT_EQ(gaveUp, 1);
        bool said = false;
        // One notice with this phrase is enough; other notices may stand beside it.
        for (const auto& n : platform::TakeNotices()) said |= n.find(L"could not be brought back") != std::wstring::npos;
        EXPECT_TRUE(said);
    }
    // Leaves no notices behind for the tests that follow in the same process.
    platform::ResetDiagnosticsForTesting();
}

}  // namespace
