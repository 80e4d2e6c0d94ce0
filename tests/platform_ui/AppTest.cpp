/*
 * Drives the UI layer end to end through a TestDriver, which stands in for the system: it
 * suspends, resumes, resizes, answers pickers, presses keys and advances the clock. Asynchronous
 * calls deliver their results when the driver runs the dispatcher, so the tests start an
 * operation, run until idle and then look at what the callback stored. Navigation tests share one
 * static log that pages and handlers append to, and compare it as a whole to pin the order of
 * events. Their fixture empties that log and registers the page factories before a test and clears
 * the registry after it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "TempHome.h"
#include "platform/ui/TestDriver.h"

using namespace ui;

namespace {

// Constructors, navigation overrides and event handlers append to this one list, so a single
// comparison checks their relative order. Being static it outlives a test, which is why the
// fixture clears it.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Writes its construction and its navigation calls to the shared log under a short name. The
// parameter it was entered with is kept, so a test can compare it with the one that was passed.
class LoggingPage : public Page {
public:
    explicit LoggingPage(std::string name) : name_(std::move(name)) { Log().push_back(name_ + ":ctor"); }
    void OnNavigatedTo(NavigationEventArgs& e) override {
        Log().push_back(name_ + ":to");
        parameter = e.Parameter;
    }
    // Here SourcePageType names the page being navigated to, not the one being left: going from A
    // to B logs "A:from->Velmora_.BPage".
    void OnNavigatedFrom(NavigationEventArgs& e) override { Log().push_back(name_ + ":from->" + e.SourcePageType); }
    Inspectable parameter;

private:
    std::string name_;
};

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        // The factory runs when navigation needs the page, not at registration, so the log stays
        // empty until the first Navigate.
        PageRegistry::Register("Velmora_.APage", [] { return std::make_shared<LoggingPage>("A"); });
        PageRegistry::Register("Velmora_.BPage", [] { return std::make_shared<LoggingPage>("B"); });
    }
    // Also drops the names that single tests add for themselves, so a later test cannot find them.
    void TearDown() override { PageRegistry::Clear(); }
};

}  // namespace

TEST_F(NavigationTest, NewPageIsMadeBeforeTheOldOneIsLeftAndEnteredAfterNavigated) {
    // The driver comes before the frame because its window has to hold the frame before the free
    // function NavigateTo can find it.
    TestDriver driver;
    auto frame = std::make_shared<Frame>();
    driver.Window()->SetContent(frame);
    frame->Navigated += [](const Inspectable&, NavigationEventArgs& e) { Log().push_back("navigated:" + e.SourcePageType); };
    EXPECT_TRUE(NavigateTo("Velmora_.APage"));
    // The same boxed object is compared below, in the driver and in the page. Comparing pointers
    // shows that the parameter was passed along and not boxed again.
    auto param = Box(42);
    EXPECT_TRUE(frame->Navigate("Velmora_.BPage", param));
    // The new page is constructed before the old one hears that it is being left, and Navigated
    // fires before the new page is entered. On the first navigation there is no old page, so no
    // "from" entry lies between "A:ctor" and "navigated".
    EXPECT_EQ(Log(), (std::vector<std::string>{"A:ctor", "navigated:Velmora_.APage", "A:to", "B:ctor",
                                               "A:from->Velmora_.BPage", "navigated:Velmora_.BPage", "B:to"}));
    EXPECT_EQ(driver.CurrentPageType(), "Velmora_.BPage");
    EXPECT_EQ(driver.CurrentParameter(), param);
    EXPECT_EQ(std::static_pointer_cast<LoggingPage>(driver.CurrentPage())->parameter, param);
    EXPECT_EQ(driver.CurrentPage()->Frame(), frame);
    EXPECT_EQ(driver.CurrentPage()->Parent(), frame);
    // An unregistered name makes Navigate return false and leaves the current page shown.
    EXPECT_FALSE(frame->Navigate("Velmora_.NoSuchPage"));
    EXPECT_EQ(driver.CurrentPageType(), "Velmora_.BPage");
    // The failed navigation left no entry in the history: one step back from B is still A.
    EXPECT_TRUE(frame->GoBack());
    EXPECT_EQ(driver.CurrentPageType(), "Velmora_.APage");
}

// Covers both ways of having no frame: a window without content and one whose content is a Grid.
// The empty log shows that the page was not even constructed, although its name is registered.
TEST_F(NavigationTest, NavigateToWithoutAFrameDoesNothing) {
    TestDriver driver;
    EXPECT_FALSE(NavigateTo("Velmora_.APage"));
    driver.Window()->SetContent(std::make_shared<Grid>());
    EXPECT_FALSE(NavigateTo("Velmora_.APage"));
    EXPECT_TRUE(Log().empty());
}

namespace {

// Keeps what the system hands to the application, so the tests can check which callback ran and
// with what. Files and folder change only when an activation of the matching type arrives.
class RecordingApp : public Application {
public:
    void OnLaunched(LaunchActivatedEventArgs& e) override { log.push_back(L"launched:" + e.Arguments); }
    void OnActivated(IActivatedEventArgs& e) override {
        // The kind goes into the log as its number, which is where entries such as
        // "activated:1002" come from.
        log.push_back(L"activated:" + std::to_wstring(static_cast<int>(e.Kind())));
        if (auto f = dynamic_cast<FileOpenPickerContinuationEventArgs*>(&e)) files = f->Files;
        if (auto f = dynamic_cast<FolderPickerContinuationEventArgs*>(&e)) folder = f->Folder;
    }
    std::vector<std::wstring> log;
    std::vector<StorageFilePtr> files;
    StorageFolderPtr folder;
};

}  // namespace

// Follows the count of outstanding deferrals through two suspensions. The handler takes a new
// deferral in both, replacing the one held from before.
TEST(AppModel, SuspendingWaitsForDeferralsAndResumingFires) {
    auto app = std::make_shared<RecordingApp>();
    TestDriver driver(app);
    std::shared_ptr<SuspendingDeferral> deferral;
    app->Suspending += [&](const Inspectable&, SuspendingEventArgs& e) { deferral = e.SuspendingOperation->GetDeferral(); };
    int resumed = 0;
    app->Resuming += [&](const Inspectable&, EventArgs&) { ++resumed; };
    // Suspend returns while the deferral is still open, so the test can read the count before and
    // after completing it.
    auto op = driver.Suspend();
    EXPECT_EQ(op->Outstanding(), 1);
    deferral->Complete();
    // Completing the same deferral twice counts once: the count stops at 0.
    deferral->Complete();
    EXPECT_EQ(op->Outstanding(), 0);
    // A deferral completed late, on another thread, after the system let go.
    auto late = driver.Suspend();
    EXPECT_EQ(late->Outstanding(), 1);
    // Gives up the test's hold on the operation while the deferral is still open. The deferral has
    // to remain usable without it.
    late.reset();
    // The lambda holds its own copy of the deferral pointer, and the join makes sure Complete has
    // finished before Resume is called.
    std::thread([d = deferral] { d->Complete(); }).join();
    driver.Resume();
    EXPECT_EQ(resumed, 1);
    driver.Launch(L"args");
    EXPECT_EQ(app->log.back(), L"launched:args");
}

// Three answers are queued up front and used in order: the files go to the multiple pick, the
// cancel to the single pick and the folder to the folder pick. Changing the order of the picks
// below means changing the queue too.
TEST(AppModel, PickerContinuationsReachOnActivatedAndCancelledPicksAreEmpty) {
    testsupport::TempHome home;
    const auto dir = platform::DataRoot();
    // The temporary stream is destroyed at the end of the statement, which closes the file, so it
    // is complete on disk before the picker looks at it.
    std::ofstream(dir / "a.jpg") << "x";
    auto app = std::make_shared<RecordingApp>();
    TestDriver driver(app);
    // Only a.jpg was created; the missing path is dropped, so one file arrives out of two.
    driver.Pickers().QueueFiles({dir / "a.jpg", dir / "missing.jpg"});
    driver.Pickers().QueueCancel();
    driver.Pickers().QueueFolder(dir);
    FileOpenPicker picker;
    picker.FileTypeFilter = {L".jpg"};
    picker.ContinuationData[L"for"] = L"cell";
    picker.PickMultipleFilesAndContinue();
    EXPECT_TRUE(app->log.empty());  // delivered later, on the dispatcher
    ASSERT_TRUE(driver.RunUntilIdle());
    ASSERT_EQ(app->files.size(), 1u);
    EXPECT_EQ(app->files[0]->Name(), L"a.jpg");
    // Files from the open picker are read-only, while the folder picked further down may be
    // written to.
    EXPECT_TRUE(app->files[0]->IsReadOnly());
    EXPECT_EQ(driver.Pickers().Requests().at(0).fileTypes, std::vector<std::wstring>{L".jpg"});
    // Starts as a real file so that the null expected below must come from the callback. The flag
    // separately proves that the callback ran.
    StorageFilePtr single = std::make_shared<platform::StorageFile>(dir, dir, true);
    bool called = false;
    picker.PickSingleFileAsync([&](StorageFilePtr f) {
        single = f;
        called = true;
    });
    driver.RunUntilIdle();
    EXPECT_TRUE(called);
    EXPECT_EQ(single, nullptr);
    FolderPicker folders;
    folders.PickFolderAndContinue();
    driver.RunUntilIdle();
    // Two entries for three picks: the file continuation and the folder continuation. The
    // cancelled pick in between reported to its own callback and did not go through OnActivated.
    EXPECT_EQ(app->log, (std::vector<std::wstring>{L"activated:1002", L"activated:1004"}));
    ASSERT_TRUE(app->folder);
    EXPECT_FALSE(app->folder->IsReadOnly());
}

// View and status bar are fetched anew for each call, so the checks also show that what was set is
// kept between calls.
TEST(AppModel, ChromeRequestsAreRecorded) {
    TestDriver driver;
    ApplicationView::GetForCurrentView().SetSuppressSystemOverlays(true);
    StatusBar::GetForCurrentView().HideAsync();
    EXPECT_TRUE(ApplicationView::GetForCurrentView().SuppressSystemOverlays());
    EXPECT_EQ(StatusBar::GetForCurrentView().HideRequests(), 1);
    EXPECT_FALSE(StatusBar::GetForCurrentView().IsVisible());
    int sizes = 0;
    driver.Window()->SizeChanged += [&](const Inspectable&, WindowSizeChangedEventArgs& e) {
        ++sizes;
        EXPECT_EQ(e.NewSize.Width, 800);
    };
    driver.Resize(800, 480);
    driver.Resize(800, 480);
    // The second Resize asks for the size the window already has and raises nothing. 800 by 480 is
    // wider than tall, hence the landscape orientation.
    EXPECT_EQ(sizes, 1);
    // The display's orientation follows the window's shape.
    EXPECT_EQ(DisplayInformation::GetForCurrentView()->CurrentOrientation(), DisplayOrientations::Landscape);
    driver.Window()->Activate();
    EXPECT_EQ(driver.Window()->ActivationCount(), 1);
}

// Follows a deferred share: the request handler promises a format, the provider is asked when a
// consumer wants the items, and the data arrives once the deferral completes.
TEST(Services, ShareAsksForDataAndResolvesDeferredItems) {
    testsupport::TempHome home;
    const auto dir = platform::DataRoot();
    std::ofstream(dir / "out.jpg") << "x";
    TestDriver driver;
    std::function<void()> finish;
    auto token = DataTransferManager::GetForCurrentView()->DataRequested += [&](const Inspectable&, DataRequestedEventArgs& e) {
        e.Request->Data->Properties.Title = L"Collage";
        e.Request->Data->SetDataProvider(StandardDataFormats::StorageItems, [&](DataProviderRequest& r) {
            auto deferral = r.GetDeferral();
            // Runs after the provider has returned, so it holds the deferral itself, and the
            // request it refers to has to stay alive until then. SetData comes before Complete
            // because completing is what lets the consumer receive the items.
            finish = [&r, deferral, dir] {
                r.SetData({std::make_shared<platform::StorageFile>(dir / "out.jpg", dir, true)});
                deferral->Complete();
            };
        });
    };
    DataTransferManager::ShowShareUI();
    ASSERT_EQ(driver.Shares().Shared().size(), 1u);
    auto package = driver.Shares().Shared()[0]->Data;
    EXPECT_EQ(package->Properties.Title, L"Collage");
    // The format is announced as soon as a provider is set, before it has produced data.
    EXPECT_TRUE(package->HasFormat(StandardDataFormats::StorageItems));
    std::vector<StorageFilePtr> items;
    bool got = false;
    package->GetStorageItemsAsync([&](std::vector<StorageFilePtr> v) {
        items = v;
        got = true;
    });
    driver.RunUntilIdle();
    EXPECT_FALSE(got);  // the provider has not completed yet
    // Set by the provider, so it may be called only after the items were requested and the
    // dispatcher has run. Calling an empty std::function throws.
    finish();
    driver.RunUntilIdle();
    ASSERT_TRUE(got);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->Name(), L"out.jpg");
    // The handler refers to locals of this test, so it is removed before they go out of scope.
    DataTransferManager::GetForCurrentView()->DataRequested -= token;
}

// Walks from listing the devices through initialising one to capturing a photo, with a dispatcher
// run after each asynchronous step. Then it removes the camera and expects initialisation to fail.
TEST(Services, LauncherRecordsAndCameraCapturesOrReportsNoDevice) {
    testsupport::TempHome home;
    TestDriver driver;
    bool launched = false;
    Launcher::LaunchUriAsync(L"ms-windows-store:REVIEW?PFN=x", [&](bool ok) { launched = ok; });
    driver.RunUntilIdle();
    EXPECT_TRUE(launched);
    EXPECT_EQ(driver.Launches().Launched(), std::vector<std::wstring>{L"ms-windows-store:REVIEW?PFN=x"});

    std::vector<DeviceInformation> devices;
    DeviceInformationQuery::FindAllVideoCaptureAsync([&](std::vector<DeviceInformation> d) { devices = d; });
    driver.RunUntilIdle();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].EnclosureLocation->Panel, EnclosurePanel::Back);
    auto capture = std::make_shared<MediaCapture>();
    bool ready = false, captured = false;
    capture->InitializeAsync({devices[0].Id}, [&](bool ok) { ready = ok; });
    driver.RunUntilIdle();
    EXPECT_TRUE(ready);
    auto file = platform::KnownFolders::PicturesLibrary()->CreateFile(L"temp.jpg", platform::CreationCollisionOption::GenerateUniqueName);
    capture->CapturePhotoToStorageFileAsync(file, [&](bool ok) { captured = ok; });
    driver.RunUntilIdle();
    EXPECT_TRUE(captured);
    auto bytes = file->ReadAll();
    // Asserted, not just expected, because the lines below index into the bytes.
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);  // JPEG start of image

    driver.RemoveCamera();
    auto none = std::make_shared<MediaCapture>();
    // Starts true so that a false result proves the callback ran and reported the failure.
    bool noneReady = true;
    none->InitializeAsync({}, [&](bool ok) { noneReady = ok; });
    driver.RunUntilIdle();
    EXPECT_FALSE(noneReady);
    NoCameraService machine;
    EXPECT_TRUE(machine.VideoCaptureDevices().empty());
}

// Showing carries the covered rectangle, whose second value, 500, is the Y checked below. Setting
// the orientation twice to the same value raises one change.
TEST(Services, InputPaneAndOrientationRaiseTheirEvents) {
    TestDriver driver;
    Rect occluded;
    int hidden = 0, turned = 0;
    InputPane::GetForCurrentView()->Showing += [&](const Inspectable&, InputPaneVisibilityEventArgs& e) { occluded = e.OccludedRect; };
    InputPane::GetForCurrentView()->Hiding += [&](const Inspectable&, InputPaneVisibilityEventArgs&) { ++hidden; };
    InputPane::GetForCurrentView()->Show({0, 500, 480, 300});
    InputPane::GetForCurrentView()->Hide();
    EXPECT_EQ(occluded.Y, 500);
    EXPECT_EQ(hidden, 1);
    DisplayInformation::GetForCurrentView()->OrientationChanged += [&](const Inspectable&, EventArgs&) { ++turned; };
    DisplayInformation::GetForCurrentView()->SetCurrentOrientation(DisplayOrientations::Landscape);
    DisplayInformation::GetForCurrentView()->SetCurrentOrientation(DisplayOrientations::Landscape);
    EXPECT_EQ(turned, 1);
    EXPECT_EQ(DisplayInformation::GetForCurrentView()->CurrentOrientation(), DisplayOrientations::Landscape);
}

// Compares a page with the Required cache mode to one without: the first comes back as the same
// object, the second is built anew.
TEST_F(NavigationTest, PagesThatAskToBeKeptAreReused) {
    TestDriver driver;
    PageRegistry::Register("Velmora_.KeptPage", [] {
        auto p = std::make_shared<LoggingPage>("K");
        p->SetNavigationCacheMode(NavigationCacheMode::Required);
        return p;
    });
    auto frame = std::make_shared<Frame>();
    driver.Window()->SetContent(frame);
    frame->Navigate("Velmora_.KeptPage");
    auto first = frame->CurrentPage();
    // A kept page loads each time it is shown and unloads each time it leaves.
    int loaded = 0, unloaded = 0;
    // Attached after the first navigation, which had already loaded the page. The count of 1 below
    // is therefore the return to the page, not its first showing.
    first->Loaded += [&](const Inspectable&, RoutedEventArgs&) { ++loaded; };
    first->Unloaded += [&](const Inspectable&, RoutedEventArgs&) { ++unloaded; };
    EXPECT_TRUE(first->IsLoaded());
    frame->Navigate("Velmora_.APage");
    EXPECT_EQ(unloaded, 1);
    EXPECT_FALSE(first->IsLoaded());
    frame->Navigate("Velmora_.KeptPage");
    EXPECT_EQ(frame->CurrentPage(), first);
    EXPECT_EQ(loaded, 1);
    frame->Navigate("Velmora_.APage");
    auto a = frame->CurrentPage();
    frame->Navigate("Velmora_.BPage");
    frame->Navigate("Velmora_.APage");
    EXPECT_NE(frame->CurrentPage(), a);  // not kept: made again
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "K:ctor"), 1);
}

// The posted work reads ticks by reference when it runs, not when it is posted. With a 3 second
// interval, 10 seconds hold ticks at 3, 6 and 9; if the work waited until all were done, seen
// would be {3, 3, 3} and not {1, 2, 3}.
TEST(AppModel, WorkPostedByATickRunsBeforeTheNextTick) {
    TestDriver driver;
    auto timer = DispatcherTimer::Create();
    timer->SetInterval(TimeSpan::FromSeconds(3));
    int ticks = 0;
    std::vector<int> seen;
    timer->Tick += [&](const Inspectable&, EventArgs&) {
        ++ticks;
        PostToUi([&] { seen.push_back(ticks); });
    };
    timer->Start();
    driver.Advance(TimeSpan::FromSeconds(10));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // The clock ends at the full 10 seconds, not at the last tick at 9.
    EXPECT_EQ(Clock::Current().Now(), TimeSpan::FromSeconds(10).Duration);
    timer->Stop();
}

namespace {

// Answers the back button by going to the other page, as a page that leaves does.
class BackPage : public LoggingPage {
public:
    BackPage() : LoggingPage("Back") {
        auto box = std::make_shared<TextBox>();
        box->SetName("field");
        SetContent(box);
    }
    void OnBackPressed(BackRequestedEventArgs& e) override {
        Log().push_back("Back:back");
        e.Handled = true;
        NavigateTo("Velmora_.APage");
    }
};

}  // namespace

// Sends Escape past three possible takers in turn: the focused element, the window's BackRequested
// handlers and the page's OnBackPressed. Whoever sets Handled stops it there.
TEST_F(NavigationTest, EscapeIsTheBackButtonOfTheShownPage) {
    TestDriver driver;
    PageRegistry::Register("Velmora_.BackPage", [] { return std::make_shared<BackPage>(); });
    auto frame = std::make_shared<Frame>();
    driver.Window()->SetContent(frame);
    // A page without back handling: nothing happens.
    ASSERT_TRUE(NavigateTo("Velmora_.APage"));
    // Drops the entries of the first navigation, so an empty log below means that the key caused
    // nothing.
    Log().clear();
    driver.Window()->KeyDown(VirtualKey::Escape);
    EXPECT_FALSE(driver.PressBack());
    EXPECT_EQ(driver.CurrentPageType(), "Velmora_.APage");
    EXPECT_TRUE(Log().empty());

    ASSERT_TRUE(NavigateTo("Velmora_.BackPage"));
    // An element that uses Escape itself keeps it from the page.
    auto field = std::dynamic_pointer_cast<TextBox>(driver.CurrentPage()->FindName("field"));
    ASSERT_TRUE(field);
    auto token = field->KeyDown += [](const Inspectable&, KeyRoutedEventArgs& e) {
        if (e.Key == VirtualKey::Escape) e.Handled = true;
    };
    ASSERT_TRUE(driver.PressKey("field", VirtualKey::Escape));
    EXPECT_EQ(driver.CurrentPageType(), "Velmora_.BackPage");
    // Without this the element would go on taking Escape and the window's handler below would not
    // be asked.
    field->KeyDown -= token;
    // A handler of the window's back request goes first and can take it.
    int asked = 0;
    bool take = true;
    driver.Window()->BackRequested += [&](const Inspectable&, BackRequestedEventArgs& e) {
        ++asked;
        e.Handled = take;
    };
    ASSERT_TRUE(driver.PressKey("field", VirtualKey::Escape));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(driver.CurrentPageType(), "Velmora_.BackPage");
    // The handler still runs but now declines, so the request goes on to the page, which navigates
    // away.
    take = false;
    Log().clear();
    ASSERT_TRUE(driver.PressKey("field", VirtualKey::Escape));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(driver.CurrentPageType(), "Velmora_.APage");
    EXPECT_EQ(Log(), (std::vector<std::string>{"Back:back", "A:ctor", "Back:from->Velmora_.APage", "A:to"}));
}
