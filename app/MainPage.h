// The editor hub: shows the work being edited, re-renders it after opening,
// resizes, undo and redo, and leads to the tool pages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Common/NavigationArgs.h"
#include "app/ContinuationManager.h"
#include "app/ShareSupportPage.h"
#include "bridge/AlgorithmW.h"
#include "bridge/PixelBuffer.h"
#include "Data/OperationMgrDataSource.h"
#include "Data/RecentPageDataSource.h"
#include "operations/OperationHistory.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

class MainPage : public ShareSupportPage, public IFileOpenPickerContinuable {
public:
    MainPage();
    ~MainPage() override;

    void OnNavigatedTo(ui::NavigationEventArgs& e) override;
    void OnNavigatedFrom(ui::NavigationEventArgs& e) override;

    // Opens the package's photo, or keeps the work when back from a tool page.
    void OpenImage(const FileOpenPackagePtr& package);
    void ContinueFileOpenPicker(ui::FileOpenPickerContinuationEventArgs& args) override;

    // Worker thread: renders sourceImage through the history into a new
    // display-sized buffer and hands it to the UI thread, where then runs
    // after the picture was replaced; ends the hub's running step.
    static void RenderHistory(const std::weak_ptr<MainPage>& page, const ui::WindowPtr& window,
                              const morvex::OperationHistory& history, bool full, std::function<void()> then = {});

    void OpenPreviousImage();
    void OpenNextImage();
    void SaveTempImage(const ui::Inspectable& sender, ui::SuspendingEventArgs& args);

    void ComputeDisplayBox(const ui::WindowPtr& window);
    void RefreshAfterHistoryChange(int32_t width, int32_t height);
    bool IsShown() const { return !navigatedAway_; }
    void SetImageVisibility(ui::Visibility visibility);
    void UpdateUndoRedoButtons();
    void ClosePanelsExcept(const ui::PopupPtr& keep);

    void ToggleToolPanel(const ui::UIElementPtr& sender, const ui::PopupPtr& panel);
    void OpenBeautyTools();
    void OpenMagicTools();
    void OpenTransformTools();
    void OpenTuneTools();
    // Tool entries no button is wired to: the picture-in-picture page and the
    // directional blur.
    bool OpenPipTool();
    bool OpenDirectionalBlurTool();
    void EditCurrentOperation();
    // Opens the tool page of the record's type to edit a clone of it; false
    // when no page of that type could be shown.
    bool OpenToolPage(const morvex::OperationPtr& record);
    void Undo();
    void Redo();

    // The operation list.
    void OnOperationListChecked();
    void RebuildOperationList();
    void OnOperationItemClick(const ::Data::OperationMgrDataItemPtr& item);
    void OnOperationDragStarting(ui::DragItemsStartingEventArgs& e);
    void OnOperationListDrop(ui::DragEventArgs& e);
    void OnOperationDroppedOutside(ui::DragEventArgs& e);
    void DeleteCurrentOperation();
    // mode 1 select, 2 reorder inside the list, 3 removal.
    void RefreshOperationList(const ::Data::OperationMgrDataItemPtr& item, int32_t current, int32_t mode);

    // Leaving the work: asks first when it holds unsaved changes.
    void OnHomeClick();
    // The back button leaves the work as home does (a collage cell has no way home).
    void OnBackPressed(ui::BackRequestedEventArgs& e) override;
    void OnBrowseClick();
    void OnMessageSaveClosed();
    void OpenPicker();

    // Action sets: saves the applied records that can be reused under a
    // title; expands the current set.
    void OnSaveActionSetClick(const std::wstring& title = kActionSetTitle);
    static constexpr const wchar_t* kActionSetTitle = L"test000";
    void BuildActionSetXml(const std::wstring& title);
    void ExpandActionSet();

    // OK: the save page, or for a composition cell the cell image and back.
    void OpenFinalPage();
    void ReturnToComposition(const std::shared_ptr<platform::StorageFile>& file, bool fromMirror);
    // Work item of OK on a composition cell: writes the edited cell into
    // "CollageFrames" and goes back to the composition.
    static void SaveEditedCell(const std::weak_ptr<MainPage>& page,
                               const std::shared_ptr<platform::CoreDispatcher>& dispatcher, bool passFile,
                               const platform::Guid& encoder, const std::shared_ptr<Data::RecentPageDataSource>& recents);

    // Whether a render, replay or open of the hub is running.
    static bool IsStepRunning();
    // Forgets running and queued steps and the cached rendering's index.
    static void ResetForTesting();

    int32_t marginX = 0;
    int32_t marginY = 0;
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;
    int32_t pendingAction = 0;

    // Completion handlers of the hub's replays; each deletes itself after
    // its continuation ran on the UI thread.
    class OnCompleteHandlerBase : public IOnCompleteHandler {
    public:
        OnCompleteHandlerBase(ui::WindowPtr window, PixelBuffer* buffer, std::weak_ptr<MainPage> page)
            : window(std::move(window)), buffer(buffer), ownsItself(true), page(std::move(page)) {}
        ~OnCompleteHandlerBase() override { delete buffer; }
        ui::WindowPtr window;
        PixelBuffer* buffer;
        bool ownsItself;
        std::weak_ptr<MainPage> page;
    };
    class OnCompleteApplyChangesAndSetupAfterResizeWindow : public OnCompleteHandlerBase {
    public:
        OnCompleteApplyChangesAndSetupAfterResizeWindow(ui::WindowPtr window, PixelBuffer* buffer,
                                                        std::weak_ptr<MainPage> page, int32_t renderedIndex)
            : OnCompleteHandlerBase(std::move(window), buffer, std::move(page)), renderedIndex(renderedIndex) {}
        void OnComplete() override;
        int32_t renderedIndex;
    };

private:
    std::weak_ptr<MainPage> WeakThis();
    void ReturnFromTool(const ui::WindowPtr& window);
    void StartOpen(const FileOpenPackagePtr& package, const ui::WindowPtr& window, bool changedAfterOpen,
                   bool wasSample);
    void OnOpenFailed();
    void GoHome();
    void ShowToolbarForWork(bool cell, bool fromMirror);
    void ResetScroll();
    void OnWindowSizeChanged(const ui::Inspectable& sender, ui::WindowSizeChangedEventArgs& args);
    void OnResizeTimerTick();
    void OnRootPointerPressed();
    void ShowOriginal();
    void ShowCurrent();
    void FitMessageSave();
    void FitInProgress();
    void OnNoticeClosed();
    void CloseOperationList();
    void OnSaveActionSetButton();
    void WireToolButtons();
    void WireOperationList();
    void OnResuming();
    void OnToolGroupChecked(const std::string& button, const std::string& panel, const std::string& storyboard);
    void OnToolButtonChecked(const std::string& button, int32_t toolId, morvex::OperationPtr operation);
    bool NavigateToTool(const char* pageName, const ToolPageArgsPtr& args);
    void UpdateUndoRedoEnabled();
    void OpenNeighbour(bool next);
    void AskBeforeNeighbour(bool next);
    void StepHistory(bool forward);
    void OnRenderFailed();
    void OnCellSaveFailed();
    void GoToSavePage();
    // Runs fn on the window's dispatcher after the current event.
    void RunLater(std::function<void()> fn);

    ui::DispatcherTimerPtr resizeTimer_;
    ui::EventToken suspendingToken_, resumingToken_, sizeChangedToken_, pointerPressedToken_, tickToken_;
    std::weak_ptr<ui::Window> sizeWindow_;
    std::weak_ptr<ui::Application> app_;
    bool navigatedAway_ = false;
    bool cellSaveFailed_ = false;  // the notice shown is about the cell, not an open
};

}  // namespace Velmora_
