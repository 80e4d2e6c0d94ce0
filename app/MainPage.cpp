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
#include "bridge/ImageSaving.h"
#include "bridge/StorageLocations.h"
#include "operations/OperationXml.h"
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
#include "platform/ui/Markup.h"

namespace Velmora_ {

namespace {

constexpr int32_t kUnknownIndex = INT32_MIN;

// The hub runs one open, render or replay at a time, across its page
// instances; later ones wait in order. Touched on the UI thread only.
struct HubSteps {
    bool running = false;
    bool resizePending = false;  // a resize waits for its debounce
    std::deque<std::function<void()>> queued;
};

HubSteps& Steps() {
    static HubSteps steps;
    return steps;
}

// The display box of the hub, read by the render work items.
std::atomic<int32_t> g_boxWidth{0};
std::atomic<int32_t> g_boxHeight{0};
// The current index whose state AppState::renderedImage holds, or unknown.
std::atomic<int32_t> g_renderedIndex{kUnknownIndex};

std::mutex& LookupMutex() {
    static std::mutex m;
    return m;
}

MainPage::NeighbourPhotoLookup& Lookup() {
    static MainPage::NeighbourPhotoLookup lookup;
    return lookup;
}

const std::array<const char*, 6> kPanels = {"beautyToolsFlyout", "magicToolsFlyout", "transformToolsFlyout",
                                            "tuneToolsFlyout",   "opListPopup",      "currentOpFlyout"};

struct ToolGroup {
    const char* button;
    const char* panel;
    const char* storyboard;
};
const std::array<ToolGroup, 4> kToolGroups = {{{"BeautyTools", "beautyToolsFlyout", "animOpenBeautyTools"},
                                               {"MagicTools", "magicToolsFlyout", "animOpenMagicTools"},
                                               {"TransformTools", "transformToolsFlyout", "animOpenTransformTools"},
                                               {"TuneTools", "tuneToolsFlyout", "animOpenTuneTools"}}};

enum class ToolRecord { None, Blur, DirectionalBlur, AutoLevels, AreaAutoLevels };

struct ToolButton {
    const char* name;
    int32_t toolId;
    ToolRecord record;
};
const std::array<ToolButton, 26> kToolButtons = {{
    {"Crop", morvex::kOpCrop, ToolRecord::None},
    {"Scale", morvex::kOpScale, ToolRecord::None},
    {"FreeRotate", morvex::kOpFreeRotate, ToolRecord::None},
    {"Rotate", morvex::kOpRotate, ToolRecord::None},
    {"Hue", morvex::kOpHue, ToolRecord::None},
    {"BlurDir", morvex::kOpBlur, ToolRecord::Blur},
    {"Sharpen", morvex::kOpSharpen, ToolRecord::None},
    {"ChangeColors", morvex::kOpColor, ToolRecord::None},
    {"Temperature", morvex::kOpTemperature, ToolRecord::None},
    {"Light", morvex::kOpLight, ToolRecord::None},
    {"Brightness", morvex::kOpBrightness, ToolRecord::None},
    {"Contrast", morvex::kOpContrast, ToolRecord::None},
    {"Saturation", morvex::kOpSaturation, ToolRecord::None},
    {"LensBoost", morvex::kOpLensBoost, ToolRecord::None},
    {"TiltShift", morvex::kOpTiltShift, ToolRecord::None},
    {"AutoLevels", morvex::kOpAutoLevels, ToolRecord::AutoLevels},
    {"AreaAutoLevels", morvex::kOpAutoLevels, ToolRecord::AreaAutoLevels},
    {"ActionSet", morvex::kOpActionSet, ToolRecord::None},
    {"ColorSplashTool", morvex::kOpColorSplash, ToolRecord::None},
    {"PaintTool", morvex::kOpPaint, ToolRecord::None},
    {"Sketch", morvex::kOpSketch, ToolRecord::None},
    {"StickerTool", morvex::kOpSticker, ToolRecord::None},
    {"TextTool", morvex::kOpText, ToolRecord::None},
    {"Filters", morvex::kOpFilter, ToolRecord::None},
    {"Effects", morvex::kOpEffect, ToolRecord::None},
    {"Frames", morvex::kOpFrame, ToolRecord::None},
}};

morvex::OperationPtr MakeToolRecord(ToolRecord kind) {
    switch (kind) {
        case ToolRecord::Blur:
        case ToolRecord::DirectionalBlur: {
            morvex::BlurParams blur;
            blur.imageWidth = 0;
            blur.imageHeight = 0;
            blur.radius = 1.0f;
            blur.isDirectional = kind == ToolRecord::DirectionalBlur;
            blur.angle = 0.0f;
            return std::make_shared<morvex::CBlur>(blur);
        }
        case ToolRecord::AutoLevels:
        case ToolRecord::AreaAutoLevels: {
            morvex::CropParams levels;
            levels.imageWidth = kind == ToolRecord::AreaAutoLevels ? 1 : 0;
            return std::make_shared<morvex::CAutoLevels>(levels);
        }
        case ToolRecord::None:
            break;
    }
    return nullptr;
}

::Data::OperationMgrDataSourcePtr OpList();
::Data::OperationMgrDataItemPtr ItemOf(const ui::Inspectable& object);

std::shared_ptr<::Data::EffectsPageDataSource> Model() { return ::Data::EffectsPageDataSource::TryGetInstance(); }

void UpdateBusy() {
    const bool busy = Steps().running || Steps().resizePending;
    if (auto model = Model()) model->SetIsBusy(busy);
}

void BeginStep(std::function<void()> start) {
    auto& steps = Steps();
    if (steps.running) {
        steps.queued.push_back(std::move(start));
        return;
    }
    steps.running = true;
    UpdateBusy();
    start();
}

void EndStep() {
    auto& steps = Steps();
    steps.running = false;
    if (!steps.queued.empty()) {
        auto next = std::move(steps.queued.front());
        steps.queued.pop_front();
        BeginStep(std::move(next));
        return;
    }
    UpdateBusy();
}

void PostToUI(const std::shared_ptr<platform::CoreDispatcher>& dispatcher, std::function<void()> fn) {
    if (dispatcher) dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, std::move(fn));
}

std::shared_ptr<platform::CoreDispatcher> DispatcherOf(const ui::WindowPtr& window) {
    return window ? window->Dispatcher() : nullptr;
}

// Runs a step's work on the pool; a failure runs onFailure and ends the step
// on the UI thread and leaves the cached rendering unknown.
void RunStepWork(const ui::WindowPtr& window, std::function<void()> work, std::function<void()> onFailure = {}) {
    auto dispatcher = DispatcherOf(window);
    ThreadPoolRunAsync([dispatcher, work = std::move(work), onFailure = std::move(onFailure)] {
        try {
            work();
        } catch (...) {
            g_renderedIndex = kUnknownIndex;
            PostToUI(dispatcher, [onFailure] {
                if (onFailure) onFailure();
                EndStep();
            });
        }
    });
}

void ShowPixels(const PixelBuffer& pixels) {
    auto model = Model();
    if (!model) return;
    ui::WriteableBitmapPtr bitmap;
    if (pixels.pixels && pixels.width > 0 && pixels.height > 0)
        bitmap = ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(pixels));
    model->SetSelectedImage1(bitmap);
}

void SetCurrentPixelsNone() {
    if (auto model = Model()) model->SetCurrentPixels(nullptr, AppState::Instance().isSample ? 1 : 0);
}

void StorePage(int32_t page) {
    auto& settings = AppSettings::Instance();
    std::lock_guard<std::recursive_mutex> guard(settings.Lock());
    settings.SetPage(page);
    settings.Save();
}

// Pages the work stays open for: the tools and the save page.
bool KeepsWorkOpen(const std::string& pageType) {
    if (pageType == PageNames::FinalPage) return true;
    for (int32_t id = 0; id <= 40; ++id)
        if (const char* page = ToolPageForId(id); page && pageType == page) return true;
    return false;
}

// The work as it was before an open, put back when the open fails.
struct WorkSnapshot {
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
    InitializeComponent("app/MainPage.xaml");
    resizeTimer_ = ui::DispatcherTimer::Create();
    resizeTimer_->SetInterval(ui::TimeSpan{5000000});

    for (const auto& group : kToolGroups) {
        auto button = FindName<ui::ToggleButton>(group.button);
        const std::string name = group.button, panel = group.panel, storyboard = group.storyboard;
        button->Checked += [this, name, panel, storyboard](const ui::Inspectable&, ui::RoutedEventArgs&) {
            OnToolGroupChecked(name, panel, storyboard);
        };
        button->Unchecked += [this, panel](const ui::Inspectable&, ui::RoutedEventArgs&) {
            if (auto p = FindName<ui::Popup>(panel)) p->SetIsOpen(false);
        };
    }
    // A panel that closes releases its button.
    const std::array<std::pair<const char*, const char*>, 5> panelButtons = {{{"beautyToolsFlyout", "BeautyTools"},
                                                                             {"magicToolsFlyout", "MagicTools"},
                                                                             {"transformToolsFlyout", "TransformTools"},
                                                                             {"tuneToolsFlyout", "TuneTools"},
                                                                             {"opListPopup", "opListButton"}}};
    for (const auto& [panel, button] : panelButtons) {
        const std::string buttonName = button;
        FindName<ui::Popup>(panel)->Closed += [this, buttonName](const ui::Inspectable&, ui::EventArgs&) {
            auto toggle = FindName<ui::ToggleButton>(buttonName);
            if (toggle && toggle->IsChecked().value_or(false)) toggle->SetIsChecked(false);
        };
    }
    for (const auto& tool : kToolButtons) {
        const std::string name = tool.name;
        const int32_t id = tool.toolId;
        const ToolRecord record = tool.record;
        FindName<ui::ToggleButton>(name)->Checked += [this, name, id, record](const ui::Inspectable&,
                                                                            ui::RoutedEventArgs&) {
            OnToolButtonChecked(name, id, MakeToolRecord(record));
        };
    }
    auto opListButton = FindName<ui::ToggleButton>("opListButton");
    opListButton->Checked += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnOperationListChecked(); };
    auto opListView = FindName<ui::ListViewBase>("operationListView");
    if (auto data = OpList()) opListView->SetItemsSource(data->AllOperations());
    opListView->SetIsItemClickEnabled(true);
    opListView->SetCanDragItems(true);
    opListView->SetCanReorderItems(true);
    opListView->ItemClick += [this](const ui::Inspectable&, ui::ItemClickEventArgs& e) {
        OnOperationItemClick(ItemOf(e.ClickedItem));
    };
    opListView->DragItemsStarting += [this](const ui::Inspectable&, ui::DragItemsStartingEventArgs& e) {
        OnOperationDragStarting(e);
    };
    // Runs also when the list has handled the drop itself.
    opListView->AddHandler(opListView->Drop, [this](const ui::Inspectable&, ui::DragEventArgs& e) {
        OnOperationListDrop(e);
    }, true);
    auto rootGrid = FindName("rootGrid");
    rootGrid->SetAllowDrop(true);
    rootGrid->Drop += [this](const ui::Inspectable&, ui::DragEventArgs& e) { OnOperationDroppedOutside(e); };
    FindName<ui::Button>("deleteCurOpButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        DeleteCurrentOperation();
    };
    FindName<ui::Button>("homeButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        OnHomeClick();
    };
    FindName<ui::Button>("browseButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        OnBrowseClick();
    };
    FindName<ui::Popup>("messageSave")->Opened += [this](const ui::Inspectable&, ui::EventArgs&) {
        FindName<MessageSave>("messageSaveWindow")->FitToWindow();
    };
    FindName<ui::Popup>("messageSave")->Closed += [this](const ui::Inspectable&, ui::EventArgs&) {
        OnMessageSaveClosed();
    };
    opListButton->Unchecked += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        FindName<ui::Popup>("opListPopup")->SetIsOpen(false);
    };
    FindName<ui::Button>("undoButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { Undo(); };
    FindName<ui::Button>("redoButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { Redo(); };
    FindName<ui::Button>("editCurOpButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        EditCurrentOperation();
    };
    FindName<ui::Button>("prevImageButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        OpenPreviousImage();
    };
    FindName<ui::Button>("nextImageButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        OpenNextImage();
    };
    auto look = FindName<ui::ToggleButton>("lookOriginalButton");
    look->Checked += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnLookOriginal(true); };
    look->Unchecked += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnLookOriginal(false); };
    FindName<ui::Popup>("inProgPage")->Opened += [this](const ui::Inspectable&, ui::EventArgs&) {
        if (auto box = FindName<InProgressPage>("inProgPageWindow")) box->FitToWindow();
    };
    FindName<ui::Popup>("messageOpenFailed")->Closed += [this](const ui::Inspectable&, ui::EventArgs&) {
        // After a failed cell save the user stays with the work.
        if (cellSaveFailed_) cellSaveFailed_ = false;
        else GoHome();
    };
    FindName<ui::Button>("okButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        OpenFinalPage();
    };
    FindName<ui::Button>("saveActionSetButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        OnSaveActionSetClick();
    };
    FindName<ui::Button>("expandActionSetButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        ExpandActionSet();
    };
}

MainPage::~MainPage() {
    if (auto window = sizeWindow_.lock()) window->SizeChanged -= sizeChangedToken_;
    if (auto app = app_.lock()) {
        app->Suspending -= suspendingToken_;
        app->Resuming -= resumingToken_;
    }
    if (resizeTimer_) resizeTimer_->Stop();
}

std::weak_ptr<MainPage> MainPage::WeakThis() {
    return std::dynamic_pointer_cast<MainPage>(shared_from_this());
}

void MainPage::SetNeighbourPhotoLookup(NeighbourPhotoLookup lookup) {
    std::lock_guard<std::mutex> guard(LookupMutex());
    Lookup() = std::move(lookup);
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
    OpenImage(std::dynamic_pointer_cast<FileOpenPackage>(e.Parameter));
}

void MainPage::OnNavigatedFrom(ui::NavigationEventArgs& e) {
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
    if (KeepsWorkOpen(e.SourcePageType)) {
        // A process that ends on a tool or the save page resumes this work.
        auto& s = AppState::Instance();
        if (!s.localImageFileName.empty())
            RecentsStore::SaveTempImageAsync(s.origImagePath, s.savedImagePath, s.localImageFileName, s.history, {});
    } else {
        RecentsStore::DeleteTempImageAsync();
    }
    if (auto window = sizeWindow_.lock()) window->SizeChanged -= sizeChangedToken_;
    FindName("rootGrid")->PointerPressed.Remove(pointerPressedToken_);
}

void MainPage::SaveTempImage(const ui::Inspectable&, ui::SuspendingEventArgs& args) {
    auto& s = AppState::Instance();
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
    if (app && app->Resources().count("OperationMgrDataSource"))
        ::Data::OperationMgrDataSource::GetInstance()->InvalidateThumbnails();
}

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
    if (package->ReturnFromTool) {
        ReturnFromTool(window);
        return;
    }
    if (!package->File) {
        GoHome();
        return;
    }
    auto& s = AppState::Instance();
    const bool composite = package->FromCollage || package->FromMirror;
    const bool cell = composite && package->EditCell;
    const bool changedAfterOpen = composite && !package->EditCell;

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
    RunStepWork(window, [weak, package, window, dispatcher, snapshot, changedAfterOpen] {
        auto& s = AppState::Instance();
        auto decoded = std::make_shared<PixelBuffer>();
        ImageResolution resolution;
        int32_t hresult = 0;
        auto fitted = std::make_shared<PixelBuffer>();
        const int32_t bw = g_boxWidth, bh = g_boxHeight;
        // The preview is fitted while the session copies the new photo.
        platform::AsyncAction fitting;
        auto startFit = [&] {
            if (bw > 0) fitting = ThreadPoolRunAsync([decoded, fitted, bw, bh] { ResampleToFit(*decoded, *fitted, bw, bh); });
        };
        bool haveDecoded = false;
        bool ok = false;
        try {
            ok = OpenImageSession(*package, [&](const std::shared_ptr<platform::StorageFile>& photo) {
                haveDecoded = LoadImageFile(photo, *decoded, &resolution, &hresult);
                if (haveDecoded) startFit();
                return haveDecoded;
            });
            if (ok && !haveDecoded) {
                ok = LoadImageFile(s.localImageFile, *decoded, &resolution, &hresult);
                if (ok) startFit();
            }
        } catch (...) {
            ok = false;
        }
        if (fitting.Valid()) fitting.Wait();
        if (!ok) {
            snapshot->Restore(s);
            PostToUI(dispatcher, [weak] {
                EndStep();
                if (auto page = weak.lock()) page->OnOpenFailed();
            });
            return;
        }
        PostToUI(dispatcher, [weak, window, decoded, fitted, resolution, changedAfterOpen] {
            auto& s = AppState::Instance();
            // The old photo's pixels are released off the UI thread.
            auto old = std::make_shared<PixelBuffer>(std::move(s.sourceImage));
            ThreadPoolRunAsync([old] { old->Free(); });
            s.sourceImage = std::move(*decoded);
            s.isChanged = changedAfterOpen;
            s.spareImage1.Free();
            s.spareImage2.Free();
            s.dpiX = resolution.dpiX;
            s.dpiY = resolution.dpiY;
            s.renderedImage = std::move(*fitted);
            // The fitted photo is the rendering of no record at this box.
            g_renderedIndex = -1;
            ShowPixels(s.renderedImage);
            if (auto page = weak.lock()) {
                page->pendingAction = 0;
                page->RefreshAfterHistoryChange(s.renderedImage.width, s.renderedImage.height);
                page->SetImageVisibility(ui::Visibility::Visible);
                page->FindName("okButton")->SetVisibility(ui::Visibility::Visible);
            }
            auto finish = [weak](bool hadRecords) {
                SetCurrentPixelsNone();
                if (auto page = weak.lock()) {
                    page->SetImageVisibility(ui::Visibility::Visible);
                    if (hadRecords) page->FindName<ui::ToggleButton>("opListButton")->SetIsChecked(true);
                }
            };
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
    BeginStep([weak, window] {
        // The tool page drew into the cached rendering.
        g_renderedIndex = kUnknownIndex;
        RunStepWork(
            window,
            [weak, window] {
                auto& s = AppState::Instance();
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
    if (args.Files.size() != 1) return;
    auto package = std::make_shared<FileOpenPackage>();
    package->File = args.Files.front();
    OpenImage(package);
}

void MainPage::OpenPreviousImage() { AskBeforeNeighbour(false); }

void MainPage::OpenNextImage() { AskBeforeNeighbour(true); }

void MainPage::AskBeforeNeighbour(bool next) {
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
    NeighbourPhotoLookup lookup;
    {
        std::lock_guard<std::mutex> guard(LookupMutex());
        lookup = Lookup();
    }
    if (!lookup) return;
    auto file = lookup(AppState::Instance().origImagePath, next);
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
        std::lock_guard<std::recursive_mutex> guard(history.GetLock());
        current = history.GetCurrentIndex();
        hasRecords = !history.IsEmpty();
        if (hasRecords && current != -1) record = history.GetAt(static_cast<uint32_t>(current));
    }
    const int32_t bw = g_boxWidth, bh = g_boxHeight;
    auto result = std::make_shared<PixelBuffer>();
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
        g_renderedIndex = kUnknownIndex;
        RunOperationSync(dispatcher, result.get(), record, nullptr);
    } else {
        morvex::OperationList records;
        history.GetOperations(records);
        FitSizeForOperations(*result, s.sourceImage, records, bw, bh);
        RunOperationsSync(dispatcher, result.get(), history);
    }
    PostToUI(dispatcher, [page, result, current, then = std::move(then)] {
        auto& s = AppState::Instance();
        s.renderedImage = std::move(*result);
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
        if (then) then();
        EndStep();
    });
}

void MainPage::ComputeDisplayBox(const ui::WindowPtr& window) {
    marginX = 20;
    marginY = 20;
    if (!window) return;
    const auto bounds = window->Bounds();
    boxWidth = static_cast<int32_t>(bounds.Width - 40.0);
    boxHeight = static_cast<int32_t>(bounds.Height - 40.0);
    g_boxWidth = boxWidth;
    g_boxHeight = boxHeight;
}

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
    FindName("undoButton")->SetIsEnabled(history.GetCurrentIndex() != -1);
    FindName("redoButton")->SetIsEnabled(history.CanRedo());
}

void MainPage::OnRenderFailed() {
    // The picture stays as it was; the history can still be stepped.
    UpdateUndoRedoEnabled();
    FindName("opListButton")->SetIsEnabled(!AppState::Instance().history.IsEmpty());
}

void MainPage::UpdateUndoRedoButtons() {
    UpdateUndoRedoEnabled();
    SetCurrentPixelsNone();
    AppState::Instance().isChanged = true;
}

void MainPage::ClosePanelsExcept(const ui::PopupPtr& keep) {
    std::weak_ptr<MainPage> weak = WeakThis();
    RunOnUIThread([weak, keep] {
        auto page = weak.lock();
        if (!page) return;
        for (const char* name : kPanels) {
            auto panel = page->FindName<ui::Popup>(name);
            if (panel && panel != keep && panel->IsOpen()) panel->SetIsOpen(false);
        }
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
    resizeTimer_->Stop();
    resizeTimer_->Start();
    Steps().resizePending = true;
    UpdateBusy();
    if (FindName<ui::Popup>("inProgPage")->IsOpen()) FindName<InProgressPage>("inProgPageWindow")->FitToWindow();
    if (FindName<ui::Popup>("messageSave")->IsOpen()) FindName<MessageSave>("messageSaveWindow")->FitToWindow();
    if (FindName<ui::Popup>("messageOpenFailed")->IsOpen())
        FindName<MessageSimple>("messageOpenFailedWindow")->FitToWindow();
    auto& s = AppState::Instance();
    std::pair<int32_t, int32_t> size{s.sourceImage.width, s.sourceImage.height};
    ComputeHistoryResultSize(s.history, size);
    int32_t w = 0, h = 0;
    FitSize(size.first, size.second, boxWidth, boxHeight, &w, &h, true);
    RefreshAfterHistoryChange(w, h);
}

void MainPage::OnResizeTimerTick() {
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
        page->ComputeDisplayBox(window);
        auto& s = AppState::Instance();
        morvex::OperationList records;
        int32_t current = -1;
        bool empty = true;
        {
            std::lock_guard<std::recursive_mutex> guard(s.history.GetLock());
            s.history.SetFirstIndex(0);
            s.history.GetOperations(records);
            current = s.history.GetCurrentIndex();
            empty = s.history.IsEmpty();
        }
        auto* buffer = new PixelBuffer();
        FitSizeForOperations(*buffer, s.sourceImage, records, page->boxWidth, page->boxHeight);
        auto* handler = new OnCompleteApplyChangesAndSetupAfterResizeWindow(window, buffer, weak, current);
        if (empty) {
            handler->OnComplete();
            return;
        }
        auto copy = std::make_shared<morvex::OperationHistory>(s.history);
        auto dispatcher = DispatcherOf(window);
        RunStepWork(window, [dispatcher, buffer, handler, copy] {
            try {
                ReplayOperations(dispatcher, buffer, handler, *copy);
            } catch (...) {
                delete handler;
                throw;
            }
        });
    });
}

void MainPage::OnCompleteApplyChangesAndSetupAfterResizeWindow::OnComplete() {
    auto dispatcher = DispatcherOf(window);
    auto* self = this;
    auto apply = [self] {
        auto& s = AppState::Instance();
        s.renderedImage = std::move(*self->buffer);
        g_renderedIndex = self->renderedIndex;
        ShowPixels(s.renderedImage);
        if (auto page = self->page.lock()) {
            page->SetImageVisibility(ui::Visibility::Visible);
            page->RefreshAfterHistoryChange(s.renderedImage.width, s.renderedImage.height);
        }
        if (self->ownsItself) delete self;
        EndStep();
    };
    if (dispatcher) dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, apply);
    else apply();
}

// ---- look at the original, background ----

void MainPage::OnLookOriginal(bool checked) {
    auto& s = AppState::Instance();
    if (checked) {
        PixelBuffer original;
        if (boxWidth > 0) ResampleToFit(s.sourceImage, original, boxWidth, boxHeight);
        ShowPixels(original);
        RefreshAfterHistoryChange(original.width, original.height);
    } else {
        ShowPixels(s.renderedImage);
        RefreshAfterHistoryChange(s.renderedImage.width, s.renderedImage.height);
    }
}

void MainPage::OnRootPointerPressed() {
    ClosePanelsExcept(nullptr);
    auto look = FindName<ui::ToggleButton>("lookOriginalButton");
    if (look->IsChecked().value_or(false)) look->SetIsChecked(false);
}

// ---- tools ----

void MainPage::OnToolGroupChecked(const std::string& button, const std::string& panel, const std::string& storyboard) {
    if (auto sb = FindName<ui::Storyboard>(storyboard)) sb->Begin();
    ToggleToolPanel(FindName(button), FindName<ui::Popup>(panel));
}

void MainPage::OpenBeautyTools() { OnToolGroupChecked("BeautyTools", "beautyToolsFlyout", "animOpenBeautyTools"); }

void MainPage::OpenMagicTools() { OnToolGroupChecked("MagicTools", "magicToolsFlyout", "animOpenMagicTools"); }

void MainPage::OpenTransformTools() {
    OnToolGroupChecked("TransformTools", "transformToolsFlyout", "animOpenTransformTools");
}

void MainPage::OpenTuneTools() { OnToolGroupChecked("TuneTools", "tuneToolsFlyout", "animOpenTuneTools"); }

void MainPage::ToggleToolPanel(const ui::UIElementPtr& sender, const ui::PopupPtr& panel) {
    if (!panel) return;
    auto currentOp = FindName<ui::Popup>("currentOpFlyout");
    auto opList = FindName<ui::Popup>("opListPopup");
    const bool isCurrentOp = panel == currentOp;
    if (!isCurrentOp) ClosePanelsExcept(panel);
    auto window = PageWindow();
    const ui::Rect bounds = window ? window->Bounds() : ui::Rect{};
    const double W = bounds.Width, H = bounds.Height;
    const ui::Rect s = sender ? sender->BoundsInWindow() : ui::Rect{};
    const double pw = panel->Width(), ph = panel->Height();
    double left = panel->CanvasLeft();
    double top = panel->CanvasTop();
    if (!isCurrentOp) top = s.Y - ph;
    if (!sender) {
        left = W / 2 - pw / 2;
        top = H / 2 - ph / 2;
    } else if (panel == opList) {
        left = W - pw;
        top = 90;
    } else if (isCurrentOp) {
        left = W - s.Width - pw - 10;
        top = opList->CanvasTop() + opList->Height() / 2 - ph / 2;
    } else {
        left = s.X + s.Width / 2 - pw / 2;
        if (left < 0) left = 0;
        if (left + pw > W) left = W - pw;
    }
    panel->SetCanvasLeft(left);
    panel->SetCanvasTop(top);
    panel->SetIsOpen(true);
    if (panel == opList) RebuildOperationList();
}

bool MainPage::NavigateToTool(const char* pageName, const ToolPageArgsPtr& args) {
    if (!pageName) return false;
    // The frame lets go of this page when it navigates.
    auto self = shared_from_this();
    try {
        Velmora_::NavigateTo(pageName, args);
    } catch (const PageNotRegistered&) {
        return false;
    }
    return navigatedAway_;
}

void MainPage::OnToolButtonChecked(const std::string& button, int32_t toolId, morvex::OperationPtr operation) {
    auto args = std::make_shared<ToolPageArgs>();
    args->ToolId = toolId;
    args->IsReEdit = false;
    args->Operation = std::move(operation);
    // The page goes after the button's event has run its course.
    std::weak_ptr<MainPage> weak = WeakThis();
    RunLater([weak, button, toolId, args] {
        auto page = weak.lock();
        if (!page || page->navigatedAway_) return;
        if (page->NavigateToTool(ToolPageForId(toolId), args)) return;
        // No page for the tool: the hub stays as it was.
        if (auto toggle = page->FindName<ui::ToggleButton>(button)) toggle->SetIsChecked(false);
    });
}

void MainPage::RunLater(std::function<void()> fn) {
    auto dispatcher = PageDispatcher();
    if (dispatcher) dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, std::move(fn));
    else fn();
}

bool MainPage::OpenPipTool() {
    auto args = std::make_shared<ToolPageArgs>();
    args->ToolId = morvex::kOpPip;
    return NavigateToTool(ToolPageForId(morvex::kOpPip), args);
}

bool MainPage::OpenDirectionalBlurTool() {
    auto args = std::make_shared<ToolPageArgs>();
    args->ToolId = morvex::kOpBlur;
    args->Operation = MakeToolRecord(ToolRecord::DirectionalBlur);
    return NavigateToTool(ToolPageForId(morvex::kOpBlur), args);
}

bool MainPage::OpenToolPage(const morvex::OperationPtr& record) {
    if (!record) return false;
    auto args = std::make_shared<ToolPageArgs>();
    args->ToolId = record->GetType();
    args->IsReEdit = true;
    args->Operation = record->Clone();
    return NavigateToTool(ToolPageForId(record->GetType()), args);
}

void MainPage::EditCurrentOperation() {
    ClosePanelsExcept(FindName<ui::Popup>("opListPopup"));
    auto& s = AppState::Instance();
    const int32_t current = s.history.GetCurrentIndex();
    if (current < 0) return;
    auto record = s.history.GetAt(static_cast<uint32_t>(current));
    if (!record) return;
    if (record->GetType() == morvex::kOpRotate) {
        std::weak_ptr<MainPage> weak = WeakThis();
        RunLater([weak, record] {
            if (auto page = weak.lock()) page->OpenToolPage(record);
        });
        return;
    }
    if (Steps().running) return;
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    auto copy = std::make_shared<morvex::OperationHistory>(s.history);
    copy->SetCurrentIndex(current - 1);
    const int32_t bw = boxWidth, bh = boxHeight;
    BeginStep([weak, window, copy, record, current, bw, bh] {
        auto dispatcher = DispatcherOf(window);
        RunStepWork(window, [weak, dispatcher, copy, record, current, bw, bh] {
            auto& s = AppState::Instance();
            morvex::OperationList records;
            copy->GetOperations(records);
            auto buffer = std::make_shared<PixelBuffer>();
            FitSizeForOperations(*buffer, s.sourceImage, records, bw, bh);
            if (!records.empty()) RunOperationsSync(dispatcher, buffer.get(), *copy);
            PostToUI(dispatcher, [weak, buffer, record, current] {
                auto& s = AppState::Instance();
                // The tool page starts from every record before the edited one.
                s.renderedImage = std::move(*buffer);
                g_renderedIndex = current - 1;
                EndStep();
                if (auto page = weak.lock()) page->OpenToolPage(record);
            });
        });
    });
}

void MainPage::Undo() { StepHistory(false); }

void MainPage::Redo() { StepHistory(true); }

void MainPage::StepHistory(bool forward) {
    ClosePanelsExcept(nullptr);
    auto& s = AppState::Instance();
    if (forward ? !s.history.CanRedo() : s.history.GetCurrentIndex() == -1) return;
    if (Steps().running) return;
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    BeginStep([weak, window, forward] {
        auto& s = AppState::Instance();
        if (forward) {
            s.history.Redo();
        } else {
            s.history.Undo();
            g_renderedIndex = kUnknownIndex;
        }
        if (auto page = weak.lock()) page->UpdateUndoRedoButtons();
        auto copy = std::make_shared<morvex::OperationHistory>(s.history);
        // Redo applies the new record to the cached rendering; undo replays in full.
        RunStepWork(
            window, [weak, window, copy, forward] { RenderHistory(weak, window, *copy, !forward); },
            [weak] {
                if (auto page = weak.lock()) page->OnRenderFailed();
            });
    });
}

}  // namespace Velmora_

namespace Velmora_ {

namespace {

constexpr int32_t kThumbSize = 86;

::Data::OperationMgrDataSourcePtr OpList() {
    auto app = ui::Application::Current();
    if (!app || !app->Resources().count("OperationMgrDataSource")) return nullptr;
    return ::Data::OperationMgrDataSource::GetInstance();
}

ui::WriteableBitmapPtr Thumbnail(const PixelBuffer& pixels) {
    if (!pixels.pixels || pixels.width <= 0 || pixels.height <= 0) return nullptr;
    return ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(pixels));
}

// The buffer fitted into the thumbnail box (no enlarging).
PixelBuffer FitThumbnail(const PixelBuffer& source) {
    int32_t w = 0, h = 0;
    FitSize(source.width, source.height, kThumbSize, kThumbSize, &w, &h, false);
    PixelBuffer result;
    if (w == source.width && h == source.height) {
        result = source;
    } else if (w > 0 && h > 0) {
        result.Allocate(w, h);
        PixelBuffer::CopyScaledTo(source, result);
    }
    return result;
}

bool IsPinned(const morvex::OperationList& records, int32_t index) {
    return !morvex::HasGeometryOperationFrom(records, index);
}

::Data::OperationMgrDataItemPtr ItemOf(const ui::Inspectable& object) {
    return std::dynamic_pointer_cast<::Data::OperationMgrDataItem>(object);
}

::Data::OperationMgrDataItemPtr DraggedItem(const ui::DragEventArgs& e) {
    if (!e.Data) return nullptr;
    auto it = e.Data->Properties.find("item");
    return it == e.Data->Properties.end() ? nullptr : ItemOf(it->second);
}

// Worker: applies every record in turn to a running thumbnail buffer and
// hands each state to each(i, picture, records) on the UI thread.
void WalkThumbnails(const std::shared_ptr<platform::CoreDispatcher>& dispatcher, PixelBuffer running,
                    const morvex::OperationList& records, bool geometry,
                    const std::function<void(int32_t, std::shared_ptr<PixelBuffer>)>& each) {
    for (size_t i = 0; i < records.size(); ++i) {
        RunOperationSync(dispatcher, &running, records[i], nullptr);
        auto picture = std::make_shared<PixelBuffer>(geometry ? FitThumbnail(running) : running);
        PostToUI(dispatcher, [each, i, picture] { each(static_cast<int32_t>(i), picture); });
    }
}

}  // namespace

void MainPage::OnOperationListChecked() {
    auto& s = AppState::Instance();
    if (s.history.IsEmpty()) return;
    auto window = PageWindow();
    const double H = window ? window->Bounds().Height : 0.0;
    const int32_t height = static_cast<int32_t>(H - 180);
    auto popup = FindName<ui::Popup>("opListPopup");
    popup->SetWidth(225);
    popup->SetHeight(height);
    auto list = FindName("operationListView");
    list->SetWidth(221);
    list->SetHeight(height - 4);
    if (auto sb = FindName<ui::Storyboard>("animOpenOpList")) sb->Begin();
    ToggleToolPanel(FindName("opListButton"), popup);
}

void MainPage::RebuildOperationList() {
    auto data = OpList();
    if (!data) return;
    auto& s = AppState::Instance();
    morvex::OperationList records;
    int32_t current = -1;
    {
        std::lock_guard<std::recursive_mutex> guard(s.history.GetLock());
        s.history.GetAll(records);
        current = s.history.GetCurrentIndex();
    }
    const bool geometry = morvex::ContainsGeometryOperation(records);
    PixelBuffer running;
    FitSizeForOperations(running, s.sourceImage, records, kThumbSize, kThumbSize);
    data->AllOperations()->Clear();
    data->AddOriginalItem(Thumbnail(geometry ? FitThumbnail(running) : running), current == -1);
    if (records.empty()) return;
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    auto start = std::make_shared<PixelBuffer>(std::move(running));
    BeginStep([weak, window, records, start, current, geometry] {
        auto dispatcher = DispatcherOf(window);
        RunStepWork(window, [dispatcher, records, start, current, geometry] {
            WalkThumbnails(dispatcher, std::move(*start), records, geometry,
                           [records, current](int32_t i, std::shared_ptr<PixelBuffer> picture) {
                               auto data = OpList();
                               if (!data) return;
                               auto item = data->AddOperationItem(records[size_t(i)], Thumbnail(*picture),
                                                                  i == current, i <= current, i);
                               item->SetpinVisibility(IsPinned(records, i) ? ui::Visibility::Visible
                                                                           : ui::Visibility::Collapsed);
                           });
            PostToUI(dispatcher, [] { EndStep(); });
        });
    });
}

void MainPage::OnOperationItemClick(const ::Data::OperationMgrDataItemPtr& item) {
    if (!item) return;
    ClosePanelsExcept(FindName<ui::Popup>("opListPopup"));
    auto& s = AppState::Instance();
    const int32_t i = item->opIndex();
    const int32_t c = s.history.GetCurrentIndex();
    auto window = PageWindow();
    const double H = window ? window->Bounds().Height : 0.0;
    if (i != -1 && item->pinVisibility() != ui::Visibility::Visible) {
        auto flyout = FindName<ui::Popup>("currentOpFlyout");
        auto expand = FindName("expandActionSetButton");
        double height = 194;
        expand->SetVisibility(ui::Visibility::Collapsed);
        if (auto record = item->Operation();
            record && (record->GetType() == morvex::kOpActionSet || record->GetType() == morvex::kOpArray)) {
            height = 254;
            expand->SetVisibility(ui::Visibility::Visible);
        }
        flyout->SetHeight(height);
        if (auto panel = FindName("currentOpPanel")) panel->SetHeight(height);
        auto list = FindName<ui::ListViewBase>("operationListView");
        ToggleToolPanel(list, flyout);
        if (auto entry = list->ContainerFromItem(item)) {
            const ui::Rect r = entry->BoundsInWindow();
            double top = r.Y + r.Height / 2 - height / 2;
            if (top + height <= H - 90) top = std::max(top, 90.0);
            else top = H - height - 90;
            flyout->SetCanvasTop(top);
        }
        if (auto sb = FindName<ui::Storyboard>("animOpenCurOp")) sb->Begin();
    }
    if (i != c) RefreshOperationList(item, i, 1);
}

void MainPage::OnOperationDragStarting(ui::DragItemsStartingEventArgs& e) {
    ClosePanelsExcept(FindName<ui::Popup>("opListPopup"));
    auto item = e.Items.empty() ? nullptr : ItemOf(e.Items.front());
    morvex::OperationList records;
    AppState::Instance().history.GetAll(records);
    if (!item || !morvex::HasGeometryOperationFrom(records, item->opIndex())) {
        e.Cancel = true;
        return;
    }
    e.Data->Properties["item"] = item;
}

void MainPage::OnOperationListDrop(ui::DragEventArgs& e) {
    e.Handled = true;
    if (auto item = DraggedItem(e)) RefreshOperationList(item, AppState::Instance().history.GetCurrentIndex(), 2);
}

void MainPage::OnOperationDroppedOutside(ui::DragEventArgs& e) {
    if (e.Handled) return;
    auto item = DraggedItem(e);
    auto data = OpList();
    if (!item || !data) return;
    e.Handled = true;
    int32_t c = AppState::Instance().history.GetCurrentIndex();
    if (item->opIndex() < c) --c;
    data->RemoveItem(item);
    RefreshOperationList(item, c, 3);
}

void MainPage::DeleteCurrentOperation() {
    ClosePanelsExcept(FindName<ui::Popup>("opListPopup"));
    auto data = OpList();
    if (!data) return;
    const int32_t c = AppState::Instance().history.GetCurrentIndex();
    auto items = data->AllOperations();
    if (c < 0 || size_t(c) + 1 >= items->Size()) return;
    auto item = items->GetAt(size_t(c) + 1);
    if (item->pinVisibility() == ui::Visibility::Visible) return;
    data->RemoveItem(item);
    RefreshOperationList(item, c, 3);
}

void MainPage::RefreshOperationList(const ::Data::OperationMgrDataItemPtr& item, int32_t k, int32_t mode) {
    auto data = OpList();
    if (!data || !item) return;
    auto& s = AppState::Instance();
    const int32_t o = item->opIndex();
    const int32_t c = s.history.GetCurrentIndex();
    data->MoveOriginalToTop();
    // A geometry record dropped inside the list goes last, where the records
    // after it are not re-sized by it; the history follows at once.
    if (mode == 2 && morvex::IsGeometryOperation(item->Operation())) data->MoveItemToEnd(item);
    std::shared_ptr<morvex::OperationHistory> copy;
    {
        std::lock_guard<std::recursive_mutex> guard(s.history.GetLock());
        data->RebuildHistory(s.history);
        const int32_t n = static_cast<int32_t>(s.history.GetCount());
        k = std::min(k, n - 1);
        s.history.SetFirstIndex(0);
        s.history.SetCurrentIndex(k);
        copy = std::make_shared<morvex::OperationHistory>(s.history);
    }
    if (copy->IsEmpty()) FindName("opListButton")->SetIsEnabled(false);
    data->RenumberItems();
    bool render = true;
    if (mode != 1) {
        if (data->FindItemByIndex(o) == item) return;  // nothing moved
        render = !(k < o && k < item->opIndex() && c == k);
    }
    data->UpdateItemStates(k);
    UpdateUndoRedoButtons();
    FindName("okButton")->SetVisibility(ui::Visibility::Visible);
    if (render) g_renderedIndex = kUnknownIndex;
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    BeginStep([weak, window, copy, mode, render] {
        auto dispatcher = DispatcherOf(window);
        RunStepWork(
            window,
            [weak, window, dispatcher, copy, mode, render] {
                if (mode != 1) {
                    auto& s = AppState::Instance();
                    morvex::OperationList records;
                    copy->GetAll(records);
                    PixelBuffer running;
                    FitSizeForOperations(running, s.sourceImage, records, kThumbSize, kThumbSize);
                    const bool geometry = morvex::ContainsGeometryOperation(records);
                    WalkThumbnails(dispatcher, std::move(running), records, geometry,
                                   [records](int32_t i, std::shared_ptr<PixelBuffer> picture) {
                                       auto data = OpList();
                                       auto entry = data ? data->FindItemByIndex(i) : nullptr;
                                       if (!entry) return;
                                       entry->SetOperation(records[size_t(i)]);
                                       entry->SetpinVisibility(IsPinned(records, i) ? ui::Visibility::Visible
                                                                                    : ui::Visibility::Collapsed);
                                       entry->SetImage(Thumbnail(*picture));
                                   });
                }
                if (render) RenderHistory(weak, window, *copy, true);
                else PostToUI(dispatcher, [] { EndStep(); });
            },
            [weak] {
                if (auto page = weak.lock()) page->OnRenderFailed();
            });
    });
}

// ---- leaving the work ----

void MainPage::OnHomeClick() {
    pendingAction = 0;
    auto& s = AppState::Instance();
    if (!s.isSample && s.isChanged) {
        FindName<ui::Popup>("messageSave")->SetIsOpen(true);
        return;
    }
    GoHome();
}

void MainPage::OnBrowseClick() {
    ClosePanelsExcept(nullptr);
    pendingAction = 1;
    if (AppState::Instance().isChanged) {
        FindName<ui::Popup>("messageSave")->SetIsOpen(true);
        return;
    }
    OpenPicker();
}

void MainPage::GoToSavePage() {
    std::weak_ptr<MainPage> weak = WeakThis();
    RunLater([weak] {
        if (!weak.lock()) return;
        try {
            Velmora_::NavigateTo(PageNames::FinalPage);
        } catch (const PageNotRegistered&) {
        }
    });
}

void MainPage::OnMessageSaveClosed() {
    if (FindName<MessageSave>("messageSaveWindow")->GetResult()) {
        pendingAction = 0;
        GoToSavePage();
        return;
    }
    switch (pendingAction) {
        case 1:
            OpenPicker();
            break;
        case 2:
            OpenNeighbour(false);
            break;
        case 3:
            OpenNeighbour(true);
            break;
        default:
            GoHome();
            break;
    }
}

void MainPage::OpenPicker() {
    if (auto picker = CreateImageOpenPicker()) picker->PickSingleFileAndContinue();
}

}  // namespace Velmora_

namespace Velmora_ {

namespace {

// Records an action set can replay on another photo.
bool KeptInActionSet(const morvex::OperationPtr& record) {
    if (!record || morvex::IsGeometryOperation(record)) return false;
    switch (record->GetType()) {
        case morvex::kOpLensBoost:
        case morvex::kOpTiltShift:
        case morvex::kOpSticker:
        case morvex::kOpText:
        case morvex::kOpColorSplash:
        case morvex::kOpPaint:
            return false;
        case morvex::kOpAutoLevels: {
            auto levels = morvex::PayloadIf<morvex::CAutoLevels>(*record);
            return levels && levels->imageWidth == 0;
        }
        default:
            return true;
    }
}

std::wstring SaveExtension(const platform::Guid& encoder) {
    namespace E = platform::BitmapEncoder;
    if (encoder == E::PngEncoderId) return L".png";
    if (encoder == E::TiffEncoderId) return L".tiff";
    if (encoder == E::BmpEncoderId) return L".bmp";
    return L".jpg";
}

// The name after the last path separator.
std::wstring BareName(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

void MainPage::OnSaveActionSetClick(const std::wstring& title) {
    ClosePanelsExcept(FindName<ui::Popup>("opListPopup"));
    BuildActionSetXml(title);
}

void MainPage::BuildActionSetXml(const std::wstring& title) {
    morvex::OperationList records;
    AppState::Instance().history.GetOperations(records);
    morvex::OperationList kept;
    for (const auto& record : records)
        if (KeptInActionSet(record)) kept.push_back(record);
    if (kept.empty()) return;
    auto document = morvex::NewXmlDocument();
    try {
        auto root = morvex::AppendElement(*document, "actionSet");
        morvex::SetInnerText(morvex::AppendElement(root, "title"), title);
        auto list = morvex::AppendElement(root, "operationList");
        for (const auto& record : kept) morvex::WriteOperationXml(record, *document, list);
    } catch (const morvex::XmlError&) {
        return;
    }
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    BeginStep([window, document, title] {
        auto dispatcher = DispatcherOf(window);
        RunStepWork(window, [dispatcher, document, title] {
            auto folder = OpenLocalSubfolder(::Data::kActionSetFolder);
            auto file = folder ? CreateFileSync(folder, L"actionSet.xml",
                                                platform::CreationCollisionOption::GenerateUniqueName)
                               : nullptr;
            if (!file) {
                PostToUI(dispatcher, [] { EndStep(); });
                return;
            }
            SaveXmlFileSync(*document, file);
            const std::wstring name = BareName(file->Path());
            const std::wstring xml = morvex::GetXmlText(*document);
            PostToUI(dispatcher, [name, xml, title] {
                if (auto model = Model()) {
                    auto item = std::make_shared<::Data::EffectsPageDataItem>(name, L"", title, L"", name, L"", L"");
                    item->SetIsTitleVisible(!title.empty());
                    item->SetXml(xml);
                    if (auto group = model->GetActionSetGroup(true)) group->Items()->Append(item);
                }
                EndStep();
            });
        });
    });
}

void MainPage::ExpandActionSet() {
    ClosePanelsExcept(FindName<ui::Popup>("opListPopup"));
    auto& s = AppState::Instance();
    auto data = OpList();
    morvex::OperationList records;
    s.history.GetAll(records);
    const int32_t c = s.history.GetCurrentIndex();
    if (c < 0 || size_t(c) >= records.size()) return;
    const auto& record = records[size_t(c)];
    morvex::OperationList expansion;
    if (record->GetType() == morvex::kOpActionSet) {
        auto set = morvex::PayloadIf<morvex::CActionSet>(*record);
        if (!set) return;
        morvex::XmlDocument document;
        morvex::OperationHistory parsed;
        try {
            morvex::LoadXmlText(document, set->xml);
            morvex::ParseOperationXml(morvex::SelectNodes(document, "actionSet/operationList/operation"), parsed);
        } catch (const morvex::XmlError&) {
            return;
        }
        parsed.GetAll(expansion);
    } else if (record->GetType() == morvex::kOpArray) {
        expansion = morvex::ListedOperations(*record);
    } else {
        return;
    }
    morvex::OperationList rebuilt(records.begin(), records.begin() + c);
    rebuilt.insert(rebuilt.end(), expansion.begin(), expansion.end());
    rebuilt.insert(rebuilt.end(), records.begin() + c + 1, records.end());
    {
        std::lock_guard<std::recursive_mutex> guard(s.history.GetLock());
        s.history.Clear();
        for (const auto& r : rebuilt) s.history.Add(r);
        s.history.SetFirstIndex(0);
        // The work stays at the end of the expansion, before any redo tail.
        s.history.SetCurrentIndex(c + static_cast<int32_t>(expansion.size()) - 1);
    }
    UpdateUndoRedoButtons();
    g_renderedIndex = kUnknownIndex;
    // The list shows the expanded records; the picture follows the current one.
    if (data) RebuildOperationList();
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    auto copy = std::make_shared<morvex::OperationHistory>(s.history);
    BeginStep([weak, window, copy] {
        RunStepWork(
            window, [weak, window, copy] { RenderHistory(weak, window, *copy, true); },
            [weak] {
                if (auto page = weak.lock()) page->OnRenderFailed();
            });
    });
}

namespace {

// Tells the hub the cell image was written (or not) on the UI thread.
class OnCompleteEditForFrame : public IOnCompleteHandler {
public:
    OnCompleteEditForFrame(std::shared_ptr<platform::CoreDispatcher> dispatcher, std::weak_ptr<MainPage> page,
                           std::shared_ptr<platform::StorageFile> file, std::function<void(bool)> done)
        : dispatcher_(std::move(dispatcher)), page_(std::move(page)), file_(std::move(file)), done_(std::move(done)) {}
    void OnComplete() override {
        // A new file that holds no picture does not stay behind.
        if (!Succeeded() && removeOnFailure && file_) {
            std::error_code ignored;
            std::filesystem::remove(file_->FsPath(), ignored);
        }
        PostToUI(dispatcher_, [done = done_, ok = Succeeded()] { done(ok); });
    }
    bool removeOnFailure = false;

private:
    std::shared_ptr<platform::CoreDispatcher> dispatcher_;
    std::weak_ptr<MainPage> page_;
    std::shared_ptr<platform::StorageFile> file_;
    std::function<void(bool)> done_;
};

}  // namespace

void MainPage::OpenFinalPage() {
    auto& s = AppState::Instance();
    if (!s.fromCollage && !s.fromMirror) {
        GoToSavePage();
        return;
    }
    ClosePanelsExcept(nullptr);
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    const bool passFile = FindName("homeButton")->Visibility() == ui::Visibility::Visible;
    const platform::Guid encoder = AppSettings::Instance().EncoderId();
    std::shared_ptr<Velmora_::Data::RecentPageDataSource> recents;
    if (auto app = ui::Application::Current(); app && app->Resources().count("RecentPageDataSource"))
        recents = Velmora_::Data::RecentPageDataSource::GetInstance();
    BeginStep([weak, window, passFile, encoder, recents] {
        auto dispatcher = DispatcherOf(window);
        RunStepWork(window, [weak, dispatcher, passFile, encoder, recents] {
            auto& s = AppState::Instance();
            auto folder = GetCollageFramesFolder();
            if (!folder) {
                PostToUI(dispatcher, [] { EndStep(); });
                return;
            }
            const bool fresh = s.savedImagePath.empty();
            std::wstring name;
            if (fresh) {
                name = BareName(s.imageName);
                const auto dot = name.rfind(L'.');
                if (dot != std::wstring::npos) name.resize(dot);
                name += SaveExtension(encoder);
            } else {
                name = BareName(s.savedImagePath);
            }
            auto file = CreateFileSync(folder, name,
                                       fresh ? platform::CreationCollisionOption::GenerateUniqueName
                                             : platform::CreationCollisionOption::ReplaceExisting);
            if (!file) {
                PostToUI(dispatcher, [] { EndStep(); });
                return;
            }
            const std::wstring previousSaved = s.savedImagePath;
            if (fresh) s.savedImagePath = file->Path();
            if (recents)
                recents->AddRecent(s.isStoredWork || s.hasRecentsCopy ? nullptr : s.localImageFile, s.origImagePath,
                                   s.savedImagePath, s.localImageFileName, s.history, false, true);
            morvex::OperationHistory copy(s.history);
            copy.SetFirstIndex(0);
            auto* buffer = new PixelBuffer(s.sourceImage);
            ReplayOperations(dispatcher, buffer, nullptr, copy);
            auto handler = std::make_shared<OnCompleteEditForFrame>(
                dispatcher, weak, file, [weak, file, passFile, fresh, previousSaved](bool ok) {
                    EndStep();
                    auto page = weak.lock();
                    if (!ok) {
                        // Nothing was written: the cell is not done.
                        if (fresh) AppState::Instance().savedImagePath = previousSaved;
                        if (page) page->OnCellSaveFailed();
                        return;
                    }
                    if (page) page->ReturnToComposition(passFile ? file : nullptr, AppState::Instance().fromMirror);
                });
            handler->removeOnFailure = fresh;
            SaveImageToFileAsync(file, buffer, handler, false);
        }, [weak] {
            if (auto page = weak.lock()) page->OnCellSaveFailed();
        });
    });
}

void MainPage::OnCellSaveFailed() {
    auto box = FindName<MessageSimple>("messageOpenFailedWindow");
    box->SetText(ui::GetLocalizedString(L"Resources/sCannotSaveImage", L"The photo could not be saved."));
    box->FitToWindow();
    cellSaveFailed_ = true;
    FindName<ui::Popup>("messageOpenFailed")->SetIsOpen(true);
}

void MainPage::ReturnToComposition(const std::shared_ptr<platform::StorageFile>& file, bool fromMirror) {
    auto package = std::make_shared<CollageOpenPackage>();
    package->ForSelectedCell = !file;
    if (!file) {
        package->ImagePath = AppState::Instance().savedImagePath;
        package->ImageName = BareName(package->ImagePath);
    } else {
        package->Files().push_back(file);
    }
    try {
        Velmora_::NavigateTo(fromMirror ? PageNames::MirrorPage : PageNames::PicFramesPage, package);
    } catch (const PageNotRegistered&) {
    }
}

}  // namespace Velmora_
