#include "app/App.h"

#include <atomic>
#include <ctime>
#include <cstdlib>
#include <mutex>

#include "app/BridgeWiring.h"
#include "app/Common/AppSettings.h"
#include "app/Common/Converters.h"
#include "app/Common/FileNaming.h"
#include "app/ContinuationManager.h"
#include "app/DataSourceStartup.h"
#include "app/Navigation.h"
#include "app/OpenImageSession.h"
#include "bridge/Codecs.h"
#include "bridge/RecentsStore.h"
#include "bridge/StorageLocations.h"
#include "effects/EffectsCatalog.h"
#include "platform/Diagnostics.h"
#include "platform/Text.h"
#include "platform/ui/Services.h"

namespace Velmora_ {

namespace {

std::atomic<bool> g_catalogsStarted{false};

std::mutex& StartupMutex() {
    static std::mutex m;
    return m;
}

CatalogStartup& Startup() {
    static CatalogStartup startup;
    return startup;
}

CatalogStartup CurrentStartup() {
    std::lock_guard<std::mutex> g(StartupMutex());
    return Startup();
}

// Whether the file begins as a photo of a format the app reads (a RAW file
// by its extension): the recovered work's picture is checked before the
// editor is shown with it.
bool LooksLikeAPhoto(const std::shared_ptr<platform::StorageFile>& file) {
    uint8_t head[64] = {};
    const auto stream = file->OpenRead();
    const std::size_t n = stream->ReadAt(0, head, sizeof head);
    return codecs::DetectFormat(head, n, file->FileType()) != codecs::ImageFormat::Unknown;
}

}  // namespace

void SetCatalogStartup(CatalogStartup startup) {
    std::lock_guard<std::mutex> g(StartupMutex());
    Startup() = std::move(startup);
}

App::App() {
    {
        // The app's own data sources unless another start-up was set.
        std::lock_guard<std::mutex> g(StartupMutex());
        auto& s = Startup();
        if (!s.declareResources && !s.createDataSources && !s.loadCatalogs && !s.addonsXmlReader)
            s = DataSourceStartup();
    }
    Suspending += [](const ui::Inspectable&, ui::SuspendingEventArgs&) {};
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    RegisterCommonMarkupTypes();
    RegisterAppPages();
    WireBridgeToApp();
}

namespace {
std::mutex g_compositionMutex;
std::function<std::string()> g_storedCompositionPage;
}  // namespace

void SetStoredCompositionPage(std::function<std::string()> page) {
    std::lock_guard<std::mutex> lock(g_compositionMutex);
    g_storedCompositionPage = std::move(page);
}

static std::string StoredCompositionPageOf() {
    std::function<std::string()> page;
    {
        std::lock_guard<std::mutex> lock(g_compositionMutex);
        page = g_storedCompositionPage;
    }
    return page ? page() : std::string();
}

bool App::CatalogsStarted() { return g_catalogsStarted.load(); }

void App::ResetForTesting() { g_catalogsStarted = false; }

bool App::ClaimCatalogs() { return !g_catalogsStarted.exchange(true); }

void App::DeclareResources() {
    auto startup = CurrentStartup();
    if (startup.declareResources) startup.declareResources();
}

void App::CreateDataSources() {
    auto startup = CurrentStartup();
    // Pack queries and the installed flags must be answered before the
    // effects catalog is built on the work item.
    morvex::AnswerPackQueriesFromAddonsMgr();
    if (startup.addonsXmlReader) morvex::CAddonsMgr::SetAddonsXmlReader(startup.addonsXmlReader);
    if (startup.createDataSources) startup.createDataSources();
}

namespace {

// What the saves of a run that ended before finishing left beside their
// destinations: the output folder and its folder runs, the temporary and
// the local folder.
void RemoveStaleSaves() {
    std::vector<std::shared_ptr<platform::StorageFolder>> folders;
    try {
        folders.push_back(GetStoredOutputFolder());
        auto pictures = platform::KnownFolders::PicturesLibrary();
        const auto output = pictures->FsPath() / kDefaultOutputFolderName;
        std::error_code ec;
        if (std::filesystem::is_directory(output, ec))
            folders.push_back(std::make_shared<platform::StorageFolder>(output, pictures->Root(), false));
        folders.push_back(platform::ApplicationData::Current().TemporaryFolder());
        folders.push_back(platform::ApplicationData::Current().LocalFolder());
    } catch (const std::exception& e) {
        platform::LogDiagnostic(std::string("save folders not swept: ") + e.what());
    }
    for (const auto& folder : folders) {
        if (!folder) continue;
        const int removed = RemoveStaleSaveFiles(*folder, 1);
        if (removed > 0)
            platform::LogDiagnostic("removed " + std::to_string(removed) + " unfinished save files in " +
                                    folder->FsPath().string());
    }
}

}  // namespace

void App::LoadCatalogs(const std::shared_ptr<platform::CoreDispatcher>& dispatcher, const ui::WindowPtr& window) {
    RemoveStaleSaves();
    morvex::EffectsCatalog::GetInstance();
    auto startup = CurrentStartup();
    if (startup.loadCatalogs) startup.loadCatalogs(dispatcher, window);
}

void App::OnLaunched(ui::LaunchActivatedEventArgs& args) {
    auto window = ui::Window::Current();
    if (args.PreviousExecutionState == ui::ApplicationExecutionState::Terminated && !window->Content()) {
        // The last process was ended without closing (killed, crashed): the
        // work it had open comes back as after any relaunch of that kind.
        InitializeForActivation(nullptr, true);
        return;
    }
    DeclareResources();
    auto frame = std::dynamic_pointer_cast<ui::Frame>(window->Content());
    if (!frame) {
        frame = std::make_shared<ui::Frame>();
        frame->SetCacheSize(1);
        window->SetContent(frame);
    }
    if (!frame->CurrentPage()) {
        frame->ContentTransitions().clear();
        frame->SetHasContentTransitions(false);
        launchFrame_ = frame;
        firstNavigatedToken_ = frame->Navigated += [this](const ui::Inspectable& sender, ui::NavigationEventArgs& e) {
            RootFrame_FirstNavigated(sender, e);
        };
        bool navigated = false;
        try {
            navigated = NavigateFrame(*frame, PageNames::StartPage, ui::Box(args.Arguments));
        } catch (const PageNotRegistered&) {
            navigated = false;
        }
        if (!navigated) throw std::runtime_error("Failed to create initial page");
    }
    window->Activate();

    if (!ClaimCatalogs()) return;
    AppSettings::Instance().Load();
    auto dispatcher = window->Dispatcher();
    CreateDataSources();
    platform::RunOnThreadPool([dispatcher, window] { LoadCatalogs(dispatcher, window); });
}

void App::RootFrame_FirstNavigated(const ui::Inspectable&, ui::NavigationEventArgs&) {
    if (launchFrame_) {
        launchFrame_->Navigated -= firstNavigatedToken_;
        launchFrame_.reset();
    }
    firstNavigatedToken_ = {};
    ui::ApplicationView::GetForCurrentView().SetSuppressSystemOverlays(true);
    ui::StatusBar::GetForCurrentView().HideAsync();
}

void App::OnFileActivated(ui::FileActivatedEventArgs& args) {
    if (args.Kind() != ui::ActivationKind::File) {
        InitializeForActivation(nullptr, true);
        return;
    }
    std::shared_ptr<platform::StorageFile> file = args.Files.empty() ? nullptr : args.Files.front();
    auto window = ui::Window::Current();
    if (window->Content()) {
        auto package = std::make_shared<FileOpenPackage>();
        package->File = file;
        Velmora_::NavigateTo(PageNames::MainPage, package);
        return;
    }
    InitializeForActivation(file, false);
}

void App::InitializeForActivation(std::shared_ptr<platform::StorageFile> file, bool resumeLastPage) {
    auto window = ui::Window::Current();
    if (window->Content()) return;
    DeclareResources();
    auto frame = std::make_shared<ui::Frame>();
    AppSettings::Instance().Load();
    auto dispatcher = window->Dispatcher();
    // The catalogs load once per process, whichever road comes first.
    const bool loadCatalogs = ClaimCatalogs();
    if (loadCatalogs) CreateDataSources();
    platform::RunOnThreadPool([dispatcher, window, file, resumeLastPage, frame, loadCatalogs] {
        if (loadCatalogs) {
            try {
                LoadCatalogs(dispatcher, window);
            } catch (const std::exception& e) {
                // The lists stay as far as they got; a page is shown all the same.
                platform::LogDiagnostic(std::string("catalogs not loaded: ") + e.what());
            }
        }
        OpenActivatedFile(dispatcher, window, file, resumeLastPage, frame);
    });
}

void App::OpenActivatedFile(std::shared_ptr<platform::CoreDispatcher> dispatcher, ui::WindowPtr window,
                            std::shared_ptr<platform::StorageFile> file, bool resumeLastPage, ui::FramePtr frame) {
    int32_t page = AppSettings::Instance().Page();
    auto package = std::make_shared<FileOpenPackage>();
    if (file) {
        page = 1;
        package->File = file;
    } else if (resumeLastPage && page == 1) {
        // The work the last run had open: the temporary image, else the
        // newest recent work. One that cannot be opened leaves the start
        // page to show, saying so, and this run is no longer a recovery.
        std::string problem;
        try {
            RecentRecord temp;
            const bool tempRead = RecentsStore::LoadTempImage(temp, &problem);
            if (tempRead && temp.localImageFile && temp.localImageFile->Exists()) {
                package->ResumeTempImage = true;
                package->File = temp.localImageFile;
            } else {
                RecentRecord latest;
                std::string latestProblem;
                if (!RecentsStore::Instance().GetLatestRecent(latest, &latestProblem) && problem.empty())
                    problem = latestProblem;
                if (latest.localImageFile && latest.localImageFile->Exists()) {
                    package->IsRecent = true;
                    package->File = latest.localImageFile;
                    problem.clear();
                }
            }
            if (package->File && !LooksLikeAPhoto(package->File)) {
                problem = "its picture " + platform::ToUtf8(package->File->Name()) + " is no photo";
                package->File = nullptr;
                package->ResumeTempImage = package->IsRecent = false;
            }
        } catch (const std::exception& e) {
            package->File = nullptr;
            problem = e.what();
        }
        if (!package->File && !problem.empty()) {
            ReportRecoveryNotOpened(*package, problem);
            page = 0;
        }
        package->Recovering = package->File != nullptr;
    }
    auto chosen = package->File;
    (void)window;
    if (!dispatcher) return;
    dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [resumeLastPage, page, chosen, frame, package] {
        NavigateAfterActivation(resumeLastPage, page, chosen, frame, package);
    });
}

void App::NavigateAfterActivation(bool resumeLastPage, int32_t page, std::shared_ptr<platform::StorageFile> file,
                                  ui::FramePtr frame, FileOpenPackagePtr package) {
    if (resumeLastPage) {
        if (page == 1 && file) NavigateFrame(*frame, PageNames::MainPage, package);
        else if (page == 2) NavigateFrame(*frame, PageNames::RecentsPage);
        else if (page == 3) {
            // The composer pages come back only with the composition they showed.
            const std::string stored = StoredCompositionPageOf();
            if (stored.empty())
                NavigateFrame(*frame, PageNames::StartPage);
            else
                NavigateFrame(*frame, stored, ui::Box(std::wstring(kResumeComposition)));
        }
        else NavigateFrame(*frame, PageNames::StartPage);
    } else if (file) {
        NavigateFrame(*frame, PageNames::MainPage, package);
    } else {
        NavigateFrame(*frame, PageNames::StartPage);
    }
    auto window = ui::Window::Current();
    window->SetContent(frame);
    window->Activate();
}

void App::OnShareTargetActivated(ui::ShareTargetActivatedEventArgs& args) {
    DeclareResources();
    auto frame = std::make_shared<ui::Frame>();
    NavigateFrame(*frame, PageNames::ShareTargetPage, std::static_pointer_cast<ui::Object>(args.ShareOperation));
    auto window = ui::Window::Current();
    window->SetContent(frame);
    window->Activate();
}

void App::OnActivated(ui::IActivatedEventArgs& args) {
    ui::Application::OnActivated(args);
    auto window = ui::Window::Current();
    const auto kind = args.Kind();
    const bool continuation = kind == ui::ActivationKind::PickFileContinuation ||
                              kind == ui::ActivationKind::PickFolderContinuation ||
                              kind == ui::ActivationKind::PickSaveFileContinuation;
    if (!window->Content()) {
        // The process ended while a picker was open: nothing waits for the
        // result, so come back as a relaunch would.
        InitializeForActivation(nullptr, true);
        return;
    }
    ContinuationManager manager;
    auto frame = std::dynamic_pointer_cast<ui::Frame>(window->Content());
    if (continuation) manager.Continue(args, frame);
    window->Activate();
}

}  // namespace Velmora_
