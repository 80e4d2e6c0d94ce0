/*
 * Runs the editor hub page: it opens a photo with its record history, renders that history at
 * window size and shows the result. Slow work goes through steps: BeginStep starts one,
 * RunStepWork does the heavy part, PostToUI brings the pixels back, and EndStep has to be reached
 * on every way out. AppState holds the source photo, the history and the cached rendering, while
 * g_renderedIndex tells which record the cache reflects, so that RenderHistory can sometimes apply
 * a single record instead of replaying them all. Opening, returning from a tool and resizing each
 * compute the display box before they render. Callbacks hold the page weakly, because it can be
 * gone when they run.
 */
#include "app/MainPage.h"


#include <array>
#include <atomic>
#include <climits>
#include <deque>
#include <filesystem>
#include <mutex>

#include "Data/EffectsPageDataSource.h"
#include "Data/OperationMgrDataSource.h"
#include "Data/RecentPageDataSource.h"
#include "Data/StartPageDataSource.h"
#include "bridge/ImageSaving.h"
#include "bridge/StorageLocations.h"
#include "operations/OperationXml.h"
#include "app/HandlerWiring.h"
#include "app/HubSteps.h"
#include "app/UiAccessors.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "app/OpenImageSession.h"
#include "app/Replay.h"
#include "bridge/ImageLoading.h"
#include "bridge/OperationImages.h"
#include "bridge/RecentsStore.h"
#include "bridge/RecordRunner.h"
#include "operations/OperationUtils.h"
#include "platform/Text.h"
#include "platform/ui/Markup.h"


namespace Velmora_ {

using namespace hub;

namespace {

// The popups that ClosePanelsExcept closes. A panel missing from this list stays open when the
// user presses the background, resizes the window or moves to another photo.
const std::array<const char*, 6> kPanels = {"beautyToolsFlyout", "magicToolsFlyout", "transformToolsFlyout",
                                            "tuneToolsFlyout",   "opListPopup",      "currentOpFlyout"};

// The lock is held over both the change and the save, so another thread that takes the same lock
// cannot alter the settings between the two. The mutex is recursive, so the calls inside may lock
// it again.
void StorePage(int32_t page) {
    auto& settings = AppSettings::Instance();
    std::lock_guard<std::recursive_mutex> guard(settings.Lock());
    settings.SetPage(page);
    settings.Save();
}

// Pages the work stays open for: the tools and the save page.
bool KeepsWorkOpen(const std::string& pageType) {
    if (pageType == PageNames::FinalPage) return true;
    // ToolPageForId may return null for an id without a page, and such ids are skipped. A tool
    // page whose id lies above 40 would be taken for leaving the work, and its temporary image
    // would be deleted.
    for (int32_t id = 0; id <= 40; ++id)
        if (const char* page = ToolPageForId(id); page && pageType == page) return true;
    return false;
}

// The work as it was before an open, put back when the open fails.
struct WorkSnapshot {
    // Holds the fields of AppState that describe which work is open, but not its pixels: StartOpen
    // replaces sourceImage and renderedImage only after a successful open. A new AppState field
    // that opening a photo changes has to be added to the members, the constructor and Restore, or
    // a failed open leaves it with the new value.
    std::wstring origImagePath, imageName, localImageFileName, savedImagePath;
    std::shared_ptr<platform::StorageFile> localImageFile;
    bool isStoredWork, hasRecentsCopy, resumedFromTemp, fromCollage, fromMirror, editsCell, isSample, isChanged;
    morvex::OperationHistory history;

    explicit WorkSnapshot(const AppState& s)
        : origImagePath(s.origImagePath),
          imageName(s.imageName),
          localImageFileName(s.localImageFileName),
          savedImagePath(s.savedImagePath),
          localImageFile(s.localImageFile),
          isStoredWork(s.isStoredWork),
          hasRecentsCopy(s.hasRecentsCopy),
          resumedFromTemp(s.resumedFromTemp),
          fromCollage(s.fromCollage),
          fromMirror(s.fromMirror),
          editsCell(s.editsCell),
          isSample(s.isSample),
          isChanged(s.isChanged),
          history(s.history) {}

    // Runs on the step's worker, before the failure is posted to the UI thread, so the page
    // already finds the old work there. The history is put back before the temporary image is
    // written, because that image is saved with the history.
    void Restore(AppState& s) const {
        s.origImagePath = origImagePath;
        s.imageName = imageName;
        s.localImageFileName = localImageFileName;
        s.savedImagePath = savedImagePath;
        s.localImageFile = localImageFile;
        s.isStoredWork = isStoredWork;
        s.hasRecentsCopy = hasRecentsCopy;
        s.resumedFromTemp = resumedFromTemp;
        s.fromCollage = fromCollage;
        s.fromMirror = fromMirror;
        s.editsCell = editsCell;
        s.isSample = isSample;
        s.isChanged = isChanged;
        s.history.Assign(history);
        // The temporary image names the work that is open again.
        if (localImageFileName.empty()) RecentsStore::DeleteTempImage();
        else RecentsStore::SaveTempImage(origImagePath, savedImagePath, localImageFileName, s.history);
    }
};

}  // namespace

MainPage::MainPage() {
    // The markup comes first: the wiring below refers to elements by the names it defines.
    InitializeComponent("app/MainPage.xaml");
    resizeTimer_ = ui::DispatcherTimer::Create();
    // OnWindowSizeChanged restarts this interval with each size event, so the re-render starts
    // only once the window has kept its size for the whole interval.
    resizeTimer_->SetInterval(ui::TimeSpan{5000000});

    WireClicks<MainPage>(this, {
        {"prevImageButton", &MainPage::OpenPreviousImage},
        {"nextImageButton", &MainPage::OpenNextImage},
        {"undoButton", &MainPage::Undo},
        {"redoButton", &MainPage::Redo},
        {"editCurOpButton", &MainPage::EditCurrentOperation},
        {"deleteCurOpButton", &MainPage::DeleteCurrentOperation},
        {"expandActionSetButton", &MainPage::ExpandActionSet},
        {"saveActionSetButton", &MainPage::OnSaveActionSetButton},
        {"homeButton", &MainPage::OnHomeClick},
        {"browseButton", &MainPage::OnBrowseClick},
        {"okButton", &MainPage::OpenFinalPage},
    });
    // A toggle button needs both its checked and its unchecked handler: lookOriginalButton goes
    // from ShowOriginal to ShowCurrent, and opListButton opens and closes the operation list. Code
    // that sets the checked state relies on these handlers as well.
    WireChecked<MainPage>(this, {
        {"lookOriginalButton", &MainPage::ShowOriginal},
        {"opListButton", &MainPage::OnOperationListChecked},
    });
    WireUnchecked<MainPage>(this, {
        {"lookOriginalButton", &MainPage::ShowCurrent},
        {"opListButton", &MainPage::CloseOperationList},
    });
    WireOpened<MainPage>(this, {
        {"messageSave", &MainPage::FitMessageSave},
        {"inProgPage", &MainPage::FitInProgress},
    });
    WireClosed<MainPage>(this, {
        {"messageSave", &MainPage::OnMessageSaveClosed},
        {"messageOpenFailed", &MainPage::OnNoticeClosed},
    });
    WireToolButtons();
    WireOperationList();
}

void MainPage::FitMessageSave() { FindName<MessageSave>("messageSaveWindow")->FitToWindow(); }

void MainPage::FitInProgress() {
    if (auto box = FindName<InProgressPage>("inProgPageWindow")) box->FitToWindow();
}

// The messageOpenFailed popup serves two notices, and cellSaveFailed_ tells which one was closed.
// The flag is cleared here so that the next failed open leads home again.
void MainPage::OnNoticeClosed() {
    // After a failed cell save the user stays with the work.
    if (cellSaveFailed_) cellSaveFailed_ = false;
    else GoHome();
}

// The window, application and timer handlers capture this as a raw pointer, so they have to be
// gone before the page is. The window and application are held weakly, since either may be
// destroyed before the page.
MainPage::~MainPage() {
    if (auto window = sizeWindow_.lock()) window->SizeChanged -= sizeChangedToken_;
    if (auto app = app_.lock()) {
        app->Suspending -= suspendingToken_;
        app->Resuming -= resumingToken_;
    }
    if (resizeTimer_) resizeTimer_->Stop();
}

// Needs a page that a shared_ptr already owns, so it cannot be used in the constructor or the
// destructor.
std::weak_ptr<MainPage> MainPage::WeakThis() {
    return std::dynamic_pointer_cast<MainPage>(shared_from_this());
}

bool MainPage::IsStepRunning() { return Steps().running; }

void MainPage::ResetForTesting() {
    Steps().running = false;
    Steps().resizePending = false;
    Steps().queued.clear();
    g_renderedIndex = kUnknownIndex;
    g_boxWidth = 0;
    g_boxHeight = 0;
}

// ---- life cycle ----

void MainPage::OnNavigatedTo(ui::NavigationEventArgs& e) {
    // The same page object can be shown again, so the flag set by an earlier OnNavigatedFrom is
    // cleared before anything renders.
    navigatedAway_ = false;
    RegisterForShare();
    if (auto app = ui::Application::Current()) {
        app_ = app;
        suspendingToken_ = app->Suspending += [this](const ui::Inspectable& sender, ui::SuspendingEventArgs& args) {
            SaveTempImage(sender, args);
        };
        resumingToken_ = app->Resuming += [this](const ui::Inspectable&, ui::EventArgs&) { OnResuming(); };
    }
    if (auto window = PageWindow()) {
        sizeWindow_ = window;
        sizeChangedToken_ = window->SizeChanged += [this](const ui::Inspectable& sender,
                                                          ui::WindowSizeChangedEventArgs& args) {
            OnWindowSizeChanged(sender, args);
        };
    }
    pointerPressedToken_ = FindName("rootGrid")->PointerPressed += [this](const ui::Inspectable&,
                                                                         ui::PointerRoutedEventArgs&) {
        OnRootPointerPressed();
    };
    tickToken_ = resizeTimer_->Tick += [this](const ui::Inspectable&, ui::EventArgs&) { OnResizeTimerTick(); };
    // A parameter of another type becomes a null package here, which OpenImage answers by going
    // home. The handlers are registered first, so a size change or suspension during the open is
    // already noticed.
    OpenImage(std::dynamic_pointer_cast<FileOpenPackage>(e.Parameter));
}

void MainPage::OnNavigatedFrom(ui::NavigationEventArgs& e) {
    // Set before the temporary image is handled below: a render that finishes later asks IsShown
    // and then does not save a temporary image for a work that was left.
    navigatedAway_ = true;
    resizeTimer_->Stop();
    resizeTimer_->Tick -= tickToken_;
    if (Steps().resizePending) {
        // The debounced re-render will not come: nothing is busy for it.
        Steps().resizePending = false;
        UpdateBusy();
    }
    UnregisterForShare();
    ClosePanelsExcept(nullptr);
    SetCurrentPixelsNone();
    if (auto app = app_.lock()) {
        app->Suspending -= suspendingToken_;
        app->Resuming -= resumingToken_;
    }
    // Decides what happens to the temporary image. A tool or the save page keeps it up to date;
    // leaving for another page deletes it, so the work is not taken up again at the next launch.
    if (KeepsWorkOpen(e.SourcePageType)) {
        // A process that ends on a tool or the save page resumes this work.
        auto& s = AppState::Instance();
        // Without a local file name no work is open that could be resumed, so nothing is written.
        if (!s.localImageFileName.empty())
            RecentsStore::SaveTempImageAsync(s.origImagePath, s.savedImagePath, s.localImageFileName, s.history, {});
    } else {
        RecentsStore::DeleteTempImageAsync();
        // Another work replaces the rendering; only this work's pages read the flag.
        AppState::Instance().renderedIsBehind = false;
    }
    if (auto window = sizeWindow_.lock()) window->SizeChanged -= sizeChangedToken_;
    FindName("rootGrid")->PointerPressed.Remove(pointerPressedToken_);
}

void MainPage::SaveTempImage(const ui::Inspectable&, ui::SuspendingEventArgs& args) {
    auto& s = AppState::Instance();
    // The save is asynchronous, so the deferral holds the suspension open until the callback
    // completes it. The lambda keeps its own reference to the deferral, which therefore outlives
    // this method.
    auto deferral = args.SuspendingOperation->GetDeferral();
    RecentsStore::SaveTempImageAsync(s.origImagePath, s.savedImagePath, s.localImageFileName, s.history,
                                     [deferral] { deferral->Complete(); });
}

void MainPage::OnResuming() {
    if (auto model = Model()) {
        if (auto bitmap = model->SelectedImage1()) bitmap->Invalidate();
        model->InvalidateItemImages();
    }
    auto app = ui::Application::Current();
    // The data source is asked for only when the application's resources hold it; there are no
    // thumbnails to refresh otherwise.
    if (app && app->Resources().count("OperationMgrDataSource"))
        ::Data::OperationMgrDataSource::GetInstance()->InvalidateThumbnails();
}

// Navigation is put off through RunLater because OpenImage can call this while OnNavigatedTo is
// still running. If the start page is not registered, the hub simply stays where it is.
void MainPage::GoHome() {
    auto go = [] {
        try {
            Velmora_::NavigateTo(PageNames::StartPage);
        } catch (const PageNotRegistered&) {
        }
    };
    RunLater(go);
}

// ---- opening ----

void MainPage::ShowToolbarForWork(bool cell, bool fromMirror) {
    if (!cell) {
        FindName("homeButton")->SetVisibility(ui::Visibility::Visible);
        FindName("TransformTools")->SetVisibility(ui::Visibility::Visible);
    } else {
        FindName("homeButton")->SetVisibility(ui::Visibility::Collapsed);
        FindName("browseButton")->SetVisibility(ui::Visibility::Collapsed);
        // A mirror cell loses the transform tools, while a collage cell keeps them.
        FindName("TransformTools")->SetVisibility(fromMirror ? ui::Visibility::Collapsed : ui::Visibility::Visible);
    }
}

void MainPage::ResetScroll() {
    FindName<ui::ScrollViewer>("scrollViewer")->ChangeView(0.0, 0.0, 1.0f);
}

void MainPage::OpenImage(const FileOpenPackagePtr& package) {
    auto window = ui::Window::Current();
    if (!package) {
        GoHome();
        return;
    }
    // Tested before File, since a return from a tool goes on with the work in AppState and needs
    // no photo in its package.
    if (package->ReturnFromTool) {
        ReturnFromTool(window);
        return;
    }
    if (!package->File) {
        GoHome();
        return;
    }
    auto& s = AppState::Instance();
    // A collage or mirror package opens either one cell or the finished composition. With
    // FromCollage set and EditCell false, cell is false and changedAfterOpen is true: the page
    // behaves as for a normal photo, but the composition counts as unsaved from the start. With
    // EditCell true it is the reverse.
    const bool composite = package->FromCollage || package->FromMirror;
    const bool cell = composite && package->EditCell;
    const bool changedAfterOpen = composite && !package->EditCell;

    // Read before the flag is overwritten below, as the open itself may start later. StartOpen
    // puts this value into the snapshot so that a failed open restores the old one.
    const bool wasSample = s.isSample;
    ComputeDisplayBox(window);
    SetImageVisibility(ui::Visibility::Collapsed);
    ResetScroll();
    if (!cell) {
        s.isSample = package->IsSample;
        StorePage(1);
    } else {
        s.isSample = false;
        StorePage(3);
    }
    ShowToolbarForWork(cell, package->FromMirror);
    if (!s.isSample) {
        FindName("prevImageButton")->SetVisibility(ui::Visibility::Visible);
        FindName("nextImageButton")->SetVisibility(ui::Visibility::Visible);
    }
    std::weak_ptr<MainPage> weak = WeakThis();
    // The step may have to wait for one that is still running, so the page is looked up again when
    // it starts. If the page is gone the step still has to end, or those queued behind it would
    // not get their turn.
    BeginStep([weak, package, window, changedAfterOpen, wasSample] {
        auto page = weak.lock();
        if (!page) {
            EndStep();
            return;
        }
        page->StartOpen(package, window, changedAfterOpen, wasSample);
    });
}

void MainPage::StartOpen(const FileOpenPackagePtr& package, const ui::WindowPtr& window, bool changedAfterOpen,
                         bool wasSample) {
    auto& s = AppState::Instance();
    // The snapshot is taken when the open really starts, after any step before
    // it; the example flag is the one from before this open set it.
    auto snapshot = std::make_shared<WorkSnapshot>(s);
    snapshot->isSample = wasSample;
    std::weak_ptr<MainPage> weak = WeakThis();
    auto dispatcher = DispatcherOf(window);
    // The work decodes and fits the photo into buffers of its own and touches the shown picture
    // only in the function posted at the end. That way a photo that cannot be decoded leaves the
    // old pixels on screen.
    RunStepWork(window, [weak, package, window, dispatcher, snapshot, changedAfterOpen] {
        auto& s = AppState::Instance();
        auto decoded = std::make_shared<PixelBuffer>();
        ImageResolution resolution;
        int32_t hresult = 0;
        auto fitted = std::make_shared<PixelBuffer>();
        // The box is copied once, so the whole fit uses one size even if the window changes
        // meanwhile. A box without a positive width gives no preview, and fitted stays empty.
        const int32_t bw = g_boxWidth, bh = g_boxHeight;
        // The preview is fitted while the session copies the new photo.
        platform::AsyncAction fitting;
        auto startFit = [&] {
            if (bw > 0) fitting = ThreadPoolRunAsync([decoded, fitted, bw, bh] { ResampleToFit(*decoded, *fitted, bw, bh); });
        };
        bool haveDecoded = false;
        bool ok = false;
        std::string problem = "it could not be opened";
        try {
            // The session calls back with the photo it wants decoded, and the result tells it
            // whether that worked. Fitting starts inside the callback, so it runs while the
            // session goes on with its own work.
            ok = OpenImageSession(*package, [&](const std::shared_ptr<platform::StorageFile>& photo) {
                haveDecoded = LoadImageFile(photo, *decoded, &resolution, &hresult);
                if (haveDecoded) startFit();
                return haveDecoded;
            }, &problem);
            // The session can succeed without having called the loader. The picture is then
            // decoded from the local file that the session left in AppState.
            if (ok && !haveDecoded) {
                ok = LoadImageFile(s.localImageFile, *decoded, &resolution, &hresult);
                if (ok) startFit();
                else if (s.localImageFile)
                    problem = "its picture " + platform::ToUtf8(s.localImageFile->Name()) + " cannot be decoded";
            }
        } catch (const std::exception& e) {
            ok = false;
            problem = e.what();
        } catch (...) {
            ok = false;
        }
        // Waits on success and on failure alike. Without it, fitted could be moved into AppState
        // below while ResampleToFit was still writing to it.
        if (fitting.Valid()) fitting.Wait();
        if (!ok) {
            snapshot->Restore(s);
            // A work brought back at launch that cannot be opened: the start
            // page says so, and the launch is no longer a recovery.
            const bool recovering = package->Recovering;
            if (recovering) ReportRecoveryNotOpened(*package, problem);
            // The step is ended before the page is looked up, so it ends even when the page no
            // longer exists.
            PostToUI(dispatcher, [weak, recovering] {
                EndStep();
                auto page = weak.lock();
                if (!page) return;
                if (recovering) page->GoHome();
                else page->OnOpenFailed();
            });
            return;
        }
        PostToUI(dispatcher, [weak, window, decoded, fitted, resolution, changedAfterOpen] {
            auto& s = AppState::Instance();
            // The old photo's pixels are released off the UI thread.
            auto old = std::make_shared<PixelBuffer>(std::move(s.sourceImage));
            ThreadPoolRunAsync([old] { old->Free(); });
            s.sourceImage = std::move(*decoded);
            // Set only now that the open has succeeded: a normal photo or a cell starts unchanged,
            // a whole composition starts as changed.
            s.isChanged = changedAfterOpen;
            s.spareImage1.Free();
            s.spareImage2.Free();
            s.dpiX = resolution.dpiX;
            s.dpiY = resolution.dpiY;
            s.renderedImage = std::move(*fitted);
            s.renderedIsBehind = false;
            // The fitted photo is the rendering of no record at this box.
            g_renderedIndex = -1;
            ShowPixels(s.renderedImage);
            if (auto page = weak.lock()) {
                // The neighbour or other action that led to this open is done, so it must not be
                // carried out again when a later save message closes.
                page->pendingAction = 0;
                page->RefreshAfterHistoryChange(s.renderedImage.width, s.renderedImage.height);
                page->SetImageVisibility(ui::Visibility::Visible);
                page->FindName("okButton")->SetVisibility(ui::Visibility::Visible);
            }
            // Checking opListButton also runs OnOperationListChecked through the wiring in the
            // constructor, so a work that comes with records opens with its list showing.
            auto finish = [weak](bool hadRecords) {
                SetCurrentPixelsNone();
                if (auto page = weak.lock()) {
                    page->SetImageVisibility(ui::Visibility::Visible);
                    if (hadRecords) page->FindName<ui::ToggleButton>("opListButton")->SetIsChecked(true);
                }
            };
            // This branch ends the step itself. The other one leaves that to RenderHistory, so
            // ending it here as well would end it twice.
            if (s.history.IsEmpty()) {
                // Nothing to replay: the fitted photo is the rendering.
                if (auto page = weak.lock()) {
                    page->UpdateUndoRedoEnabled();
                    page->FindName("opListButton")->SetIsEnabled(false);
                }
                finish(false);
                EndStep();
                return;
            }
            // The fitted photo is already on screen while the records are replayed. The replay is
            // a full one, and the picture it gives replaces the preview.
            RunStepWork(
                window,
                [weak, window, finish] {
                    RenderHistory(weak, window, AppState::Instance().history, true, [finish] { finish(true); });
                },
                [weak] {
                    if (auto page = weak.lock()) page->OnRenderFailed();
                });
        });
    });
}

void MainPage::OnOpenFailed() {
    auto box = FindName<MessageSimple>("messageOpenFailedWindow");
    box->SetText(ui::GetLocalizedString(L"Resources/sCannotOpenImage", L"This photo cannot be opened."));
    box->FitToWindow();
    // Closing the notice goes home.
    FindName<ui::Popup>("messageOpenFailed")->SetIsOpen(true);
}

// The photo and history stay in AppState, so nothing is decoded. The cached rendering gives the
// picture its first size, then a full replay replaces it.
void MainPage::ReturnFromTool(const ui::WindowPtr& window) {
    auto& s = AppState::Instance();
    ComputeDisplayBox(window);
    StorePage(1);
    const bool cell = (s.fromCollage || s.fromMirror) && s.editsCell;
    ShowToolbarForWork(cell, s.fromMirror);
    FindName("okButton")->SetVisibility(ui::Visibility::Visible);
    RefreshAfterHistoryChange(s.renderedImage.width, s.renderedImage.height);
    SetImageVisibility(ui::Visibility::Visible);
    ResetScroll();
    std::weak_ptr<MainPage> weak = WeakThis();
    // The index is forgotten inside the step, not before it: a render still running at this point
    // would set it again when it finishes.
    BeginStep([weak, window] {
        // The tool page drew into the cached rendering.
        g_renderedIndex = kUnknownIndex;
        RunStepWork(
            window,
            [weak, window] {
                auto& s = AppState::Instance();
                // Noted before the render, so the list is opened according to the history this
                // render started from.
                const bool hadRecords = !s.history.IsEmpty();
                RenderHistory(weak, window, s.history, true, [weak, hadRecords] {
                    SetCurrentPixelsNone();
                    if (auto page = weak.lock()) {
                        page->SetImageVisibility(ui::Visibility::Visible);
                        if (hadRecords) page->FindName<ui::ToggleButton>("opListButton")->SetIsChecked(true);
                    }
                });
            },
            [weak] {
                if (auto page = weak.lock()) page->OnRenderFailed();
            });
    });
}

void MainPage::ContinueFileOpenPicker(ui::FileOpenPickerContinuationEventArgs& args) {
    // A cancelled picker brings no file, and the open work then stays as it is.
    if (args.Files.size() != 1) return;
    auto package = std::make_shared<FileOpenPackage>();
    package->File = args.Files.front();
    OpenImage(package);
}

void MainPage::OpenPreviousImage() { AskBeforeNeighbour(false); }

void MainPage::OpenNextImage() { AskBeforeNeighbour(true); }

void MainPage::AskBeforeNeighbour(bool next) {
    // The choice is kept as 2 for the previous and 3 for the next photo, because the save message
    // may come first and its closing calls OnMessageSaveClosed. Without unsaved changes the
    // neighbour is opened at once.
    pendingAction = next ? 3 : 2;
    if (AppState::Instance().isChanged) {
        ClosePanelsExcept(nullptr);
        FindName<ui::Popup>("messageSave")->SetIsOpen(true);
        return;
    }
    OpenNeighbour(next);
}

void MainPage::OpenNeighbour(bool next) {
    ClosePanelsExcept(nullptr);
    // The start page's photo list, newest first, around the open photo.
    auto app = ui::Application::Current();
    if (!app || !app->Resources().count("StartPageDataSource")) return;
    auto start = Data::StartPageDataSource::GetInstance();
    auto file = next ? start->GetNextPicture() : start->GetPreviousPicture();
    // When the data source has no neighbour to give, the current photo stays open.
    if (!file) return;
    auto package = std::make_shared<FileOpenPackage>();
    package->File = file;
    OpenImage(package);
}

// ---- rendering ----

void MainPage::RenderHistory(const std::weak_ptr<MainPage>& page, const ui::WindowPtr& window,
                             const morvex::OperationHistory& history, bool full, std::function<void()> then) {
    auto& s = AppState::Instance();
    auto dispatcher = DispatcherOf(window);
    int32_t current = -1;
    bool hasRecords = false;
    morvex::OperationPtr record;
    {
        // Index, emptiness and record are read under one lock so that they belong to the same
        // state of the history. The record pointer keeps the record alive after the lock is
        // released.
        std::lock_guard<std::recursive_mutex> guard(history.GetLock());
        current = history.GetCurrentIndex();
        hasRecords = !history.IsEmpty();
        if (hasRecords && current != -1) record = history.GetAt(static_cast<uint32_t>(current));
    }
    const int32_t bw = g_boxWidth, bh = g_boxHeight;
    auto result = std::make_shared<PixelBuffer>();
    // An index of -1 means that all records are undone, so the fitted photo is the result. It is
    // resampled only if the cache is not already that photo at the size FitSize gives for this
    // box.
    if (!hasRecords || current == -1) {
        int32_t fw = 0, fh = 0;
        FitSize(s.sourceImage.width, s.sourceImage.height, bw, bh, &fw, &fh, true);
        if (g_renderedIndex == -1 && s.renderedImage.pixels && s.renderedImage.width == fw &&
            s.renderedImage.height == fh)
            result->Assign(s.renderedImage);  // already the fitted photo
        else if (bw > 0)
            ResampleToFit(s.sourceImage, *result, bw, bh);
    } else if (!full && record && !morvex::IsGeometryOperation(record) && g_renderedIndex == current - 1 &&
               s.renderedImage.pixels) {
        // The cache holds the state up to the record before: apply this one alone.
        *result = std::move(s.renderedImage);
        // The pixels have just been moved out of the cache. If the record fails to run, the
        // unknown index keeps the next render from building on them.
        g_renderedIndex = kUnknownIndex;
        RunOperationSync(dispatcher, result.get(), record, nullptr);
    } else {
        // The full replay from the source photo. Stepping from record 1 to 2 finds index 1 in the
        // cache and applies record 2 alone, but undoing from 2 to 1 would need index 0 and finds
        // 2, so it lands here. Geometry records do too, because the buffer has to be sized for the
        // whole list of records.
        morvex::OperationList records;
        history.GetOperations(records);
        FitSizeForOperations(*result, s.sourceImage, records, bw, bh);
        RunOperationsSync(dispatcher, result.get(), history);
    }
    // The shown picture, its index and the buttons change together on the UI thread. The index is
    // the one read at the start, so it describes the pixels even if the history has moved on
    // since.
    PostToUI(dispatcher, [page, result, current, then = std::move(then)] {
        auto& s = AppState::Instance();
        s.renderedImage = std::move(*result);
        s.renderedIsBehind = false;
        g_renderedIndex = current;
        ShowPixels(s.renderedImage);
        if (auto p = page.lock()) {
            p->RefreshAfterHistoryChange(s.renderedImage.width, s.renderedImage.height);
            p->UpdateUndoRedoEnabled();
            p->FindName("opListButton")->SetIsEnabled(!s.history.IsEmpty());
            // The work as the hub now shows it survives a process that is killed.
            if (p->IsShown() && !s.localImageFileName.empty())
                RecentsStore::SaveTempImageAsync(s.origImagePath, s.savedImagePath, s.localImageFileName, s.history,
                                                 {});
        }
        // The continuation runs before the step ends, so a queued step cannot start between the
        // new picture and what belongs to it.
        if (then) then();
        EndStep();
    });
}

void MainPage::ComputeDisplayBox(const ui::WindowPtr& window) {
    marginX = 20;
    marginY = 20;
    // Without a window the last known box stays in use.
    if (!window) return;
    const auto bounds = window->Bounds();
    // Leaves 20 on each side: a window of 1366 by 768 gives a box of 1326 by 728. A window
    // narrower than 40 gives a negative width, which is why the callers that resample test for a
    // width above 0.
    boxWidth = static_cast<int32_t>(bounds.Width - 40.0);
    boxHeight = static_cast<int32_t>(bounds.Height - 40.0);
    // The box is also kept outside the page because the static rendering code reads it without a
    // page.
    g_boxWidth = boxWidth;
    g_boxHeight = boxHeight;
    AppState::Instance().displayWidth = boxWidth;
    AppState::Instance().displayHeight = boxHeight;
}

// Takes the size as arguments because the picture of that size may not exist yet, as during a
// resize. The 17 left of the image is room for the shadow: with marginX 20 the scroll area starts
// at 3, so the image starts at 20. For a picture of 800 by 600 the right shadow starts at 817 and
// the bottom one at 610.
void MainPage::RefreshAfterHistoryChange(int32_t w, int32_t h) {
    auto image = FindName("selectedImage1");
    image->SetWidth(w);
    image->SetHeight(h);
    image->SetMargin({17, 10, 0, 0});
    auto scroll = FindName("scrollViewer");
    scroll->SetCanvasLeft(marginX - 17);
    scroll->SetCanvasTop(marginY - 20);
    scroll->SetWidth(boxWidth + 34);
    scroll->SetHeight(boxHeight + 40);
    auto left = FindName("selectedImageLeftShadow");
    left->SetHeight(h);
    left->SetMargin({0, 10, 0, 0});
    auto right = FindName("selectedImageRightShadow");
    right->SetHeight(h);
    right->SetMargin({static_cast<double>(w) + 17, 10, 0, 0});
    auto bottom = FindName("selectedImageBottomShadow");
    bottom->SetWidth(w);
    bottom->SetMargin({17, static_cast<double>(h) + 10, 0, 0});
}

void MainPage::SetImageVisibility(ui::Visibility v) {
    for (const char* name :
         {"selectedImage1", "selectedImageLeftShadow", "selectedImageRightShadow", "selectedImageBottomShadow"})
        FindName(name)->SetVisibility(v);
}

void MainPage::UpdateUndoRedoEnabled() {
    auto& history = AppState::Instance().history;
    // Index -1 stands before the first record, so there is nothing left to undo.
    FindName("undoButton")->SetIsEnabled(history.GetCurrentIndex() != -1);
    FindName("redoButton")->SetIsEnabled(history.CanRedo());
}

void MainPage::OnRenderFailed() {
    // The picture stays as it was; the history can still be stepped.
    UpdateUndoRedoEnabled();
    FindName("opListButton")->SetIsEnabled(!AppState::Instance().history.IsEmpty());
}

// Besides refreshing the buttons this marks the work as changed, so it is meant for real edits.
// Code that only shows the present state uses UpdateUndoRedoEnabled.
void MainPage::UpdateUndoRedoButtons() {
    UpdateUndoRedoEnabled();
    SetCurrentPixelsNone();
    AppState::Instance().isChanged = true;
}

void MainPage::ClosePanelsExcept(const ui::PopupPtr& keep) {
    std::weak_ptr<MainPage> weak = WeakThis();
    // May be called from any thread, since the elements are touched only in this function on the
    // UI thread. It holds the page weakly and keeps the popup to be spared alive.
    RunOnUIThread([weak, keep] {
        auto page = weak.lock();
        if (!page) return;
        for (const char* name : kPanels) {
            auto panel = page->FindName<ui::Popup>(name);
            if (panel && panel != keep && panel->IsOpen()) panel->SetIsOpen(false);
        }
        // Samples have no neighbours to browse, so their arrows are left alone. For other photos
        // the arrows give way while a panel is kept open and return when none is.
        if (AppState::Instance().isSample) return;
        const auto arrows = keep ? ui::Visibility::Collapsed : ui::Visibility::Visible;
        page->FindName("prevImageButton")->SetVisibility(arrows);
        page->FindName("nextImageButton")->SetVisibility(arrows);
    });
}

// ---- window size ----

void MainPage::OnWindowSizeChanged(const ui::Inspectable&, ui::WindowSizeChangedEventArgs&) {
    auto window = PageWindow();
    ComputeDisplayBox(window);
    ClosePanelsExcept(nullptr);
    // Stopping and starting again sets the wait back to its full length, so dragging the window
    // border leads to one render rather than one for every size event.
    resizeTimer_->Stop();
    resizeTimer_->Start();
    // Counts as busy from the first size event on, not only once the render starts.
    Steps().resizePending = true;
    UpdateBusy();
    if (FindName<ui::Popup>("inProgPage")->IsOpen()) FindName<InProgressPage>("inProgPageWindow")->FitToWindow();
    if (FindName<ui::Popup>("messageSave")->IsOpen()) FindName<MessageSave>("messageSaveWindow")->FitToWindow();
    if (FindName<ui::Popup>("messageOpenFailed")->IsOpen())
        FindName<MessageSimple>("messageOpenFailedWindow")->FitToWindow();
    auto& s = AppState::Instance();
    std::pair<int32_t, int32_t> size{s.sourceImage.width, s.sourceImage.height};
    // The records can change the size of the photo, so their result is what gets fitted, not the
    // source. Until the timer fires, the old pixels are shown stretched to this new size.
    ComputeHistoryResultSize(s.history, size);
    int32_t w = 0, h = 0;
    FitSize(size.first, size.second, boxWidth, boxHeight, &w, &h, true);
    RefreshAfterHistoryChange(w, h);
}

void MainPage::OnResizeTimerTick() {
    // A dispatcher timer keeps ticking until it is stopped, and one render is enough.
    resizeTimer_->Stop();
    Steps().resizePending = false;
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    BeginStep([weak, window] {
        auto page = weak.lock();
        if (!page) {
            EndStep();
            return;
        }
        // Computed again because the step may have waited, and the window may have another size by
        // now.
        page->ComputeDisplayBox(window);
        auto& s = AppState::Instance();
        morvex::OperationList records;
        int32_t current = -1;
        bool empty = true;
        {
            std::lock_guard<std::recursive_mutex> guard(s.history.GetLock());
            // The new buffer starts from the source photo, so the replay has to begin at record 0.
            // This is set before the list is read and before the history is copied for the worker.
            s.history.SetFirstIndex(0);
            s.history.GetOperations(records);
            current = s.history.GetCurrentIndex();
            empty = s.history.IsEmpty();
        }
        auto* buffer = new PixelBuffer();
        FitSizeForOperations(*buffer, s.sourceImage, records, page->boxWidth, page->boxHeight);
        // The handler owns the buffer and frees it in its destructor. It also deletes itself in
        // OnComplete, so neither pointer may be used after that call.
        auto* handler = new OnCompleteApplyChangesAndSetupAfterResizeWindow(window, buffer, weak, current);
        // With no records the buffer already holds the fitted photo, and the handler can show it
        // without a worker.
        if (empty) {
            handler->OnComplete();
            return;
        }
        // The worker replays its own copy, not the live history that the UI thread can change in
        // the meantime.
        auto copy = std::make_shared<morvex::OperationHistory>(s.history);
        auto dispatcher = DispatcherOf(window);
        RunStepWork(window, [dispatcher, buffer, handler, copy] {
            try {
                ReplayOperations(dispatcher, buffer, handler, *copy);
            } catch (...) {
                // After a throw the handler will not get to delete itself, so it is deleted here
                // together with its buffer. The exception goes on to RunStepWork, which has to
                // learn that the work failed.
                delete handler;
                throw;
            }
        });
    });
}

void MainPage::OnCompleteApplyChangesAndSetupAfterResizeWindow::OnComplete() {
    auto dispatcher = DispatcherOf(window);
    auto* self = this;
    // Captures the bare pointer because the handler has to live until this function has run,
    // perhaps long after OnComplete returned. The index it stores was read along with the records,
    // so it matches the pixels.
    auto apply = [self] {
        auto& s = AppState::Instance();
        s.renderedImage = std::move(*self->buffer);
        s.renderedIsBehind = false;
        g_renderedIndex = self->renderedIndex;
        ShowPixels(s.renderedImage);
        if (auto page = self->page.lock()) {
            page->SetImageVisibility(ui::Visibility::Visible);
            page->RefreshAfterHistoryChange(s.renderedImage.width, s.renderedImage.height);
        }
        // The deletion comes after the last use of self; EndStep needs nothing from the handler.
        if (self->ownsItself) delete self;
        EndStep();
    };
    if (dispatcher) dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, apply);
    else apply();
}

// ---- look at the original, background ----

void MainPage::ShowOriginal() {
    PixelBuffer original;
    // The photo is fitted into a buffer of its own and the cached rendering stays untouched, so
    // ShowCurrent can bring the edited picture back without rendering.
    if (boxWidth > 0) ResampleToFit(AppState::Instance().sourceImage, original, boxWidth, boxHeight);
    ShowPixels(original);
    RefreshAfterHistoryChange(original.width, original.height);
}

void MainPage::ShowCurrent() {
    auto& s = AppState::Instance();
    ShowPixels(s.renderedImage);
    RefreshAfterHistoryChange(s.renderedImage.width, s.renderedImage.height);
}

void MainPage::OnRootPointerPressed() {
    ClosePanelsExcept(nullptr);
    auto look = FindName<ui::ToggleButton>("lookOriginalButton");
    // Unchecking the button runs ShowCurrent through the constructor's wiring, so a press on the
    // background also ends the look at the original.
    if (look->IsChecked().value_or(false)) look->SetIsChecked(false);
}

// ---- tools ----

void MainPage::RunLater(std::function<void()> fn) {
    auto dispatcher = PageDispatcher();
    // Without a dispatcher the function runs at once, before RunLater returns, so callers cannot
    // count on the delay.
    if (dispatcher) dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, std::move(fn));
    else fn();
}

}  // namespace Velmora_
