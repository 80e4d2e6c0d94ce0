// The frame every tool page is built on: the history snapshot, the push of
// the page's one record, the preview render on the pool, OK, home, leaving,
// window fitting and the popups; plus the helpers the pages share (the way
// back to the editor, the handle hit test, the box drag, the resume refresh
// and the replay of a history).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Common/NavigationArgs.h"
#include "app/Replay.h"
#include "app/ShareSupportPage.h"
#include "bridge/AlgorithmW.h"
#include "bridge/PixelBuffer.h"
#include "bridge/ToolWrappers.h"
#include "operations/OperationHistory.h"
#include "platform/ui/Animation.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Media.h"
#include "platform/ui/Window.h"

namespace Data {
class EffectsPageDataSource;
}

namespace Velmora_ {

// Back to the editor hub with a new FileOpenPackage marked as a return from
// a tool: through the current window's frame, or through NavigateTo.
void ReturnToEditor();
void NavigateBackToEditor();

// Whether (x, y), in the container's coordinates, lies in the element's
// declared rectangle. An element with a negative or undefined declared size
// is never hit.
bool HitTestElement(float x, float y, const ui::UIElementPtr& container, const ui::UIElementPtr& element);

// Resume refresh of the pages with one preview image: the preview, the
// catalogue items' and the operation list's images are drawn again.
void RefreshImagesOnResume();
// Resume refresh of the pages with two preview images.
void InvalidateImages();

// ReplayOperations (app/Replay.h) on a pool work item over a copy of the
// history taken now.
platform::AsyncAction ReplayOperationsAsync(DispatcherPtr dispatcher, std::shared_ptr<PixelBuffer> image,
                                            std::shared_ptr<IOnCompleteHandler> handler,
                                            const morvex::OperationHistory& history);

// The crop and auto-levels box in display pixels and its drag by the four
// handles (modes 0-3) or by the box itself (mode 4).
struct BoxDrag {
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t boundsWidth = 0, boundsHeight = 0;
    float lastX = 0, lastY = 0;
    bool dragging = false;
    int32_t mode = -1;

    static constexpr int32_t kImageOffsetX = 17;
    static constexpr int32_t kImageOffsetY = 10;
    static constexpr int32_t kMinSide = 40;

    // hits: left-top, right-top, left-bottom, right-bottom handle, box.
    void Press(float x, float y, const bool hits[5]);
    // A move to (x, y); false when nothing changed. fitRatio (may be empty)
    // adjusts the size of a corner drag before it is re-anchored.
    bool Move(float x, float y, bool inContact, const std::function<void(int32_t& w, int32_t& h)>& fitRatio = {});
    void Release() { dragging = false; }
};

// The drawn pixels blurred by the renderer's Gaussian blur of the radius.
PixelBuffer BlurredPixels(PixelBuffer& drawn, float radius);

// Typed sizes: digits only and something typed; the value rounded.
bool IsNumberText(const std::wstring& text);
int32_t TypedValue(const std::wstring& text);
// An application resource brush, null when there is none.
ui::BrushPtr AppBrush(const char* key);

// Left and top margins and the area the picture is fitted into.
struct FitArea {
    int32_t left = 20;
    int32_t top = 20;
    int32_t width = 0;
    int32_t height = 0;
};

class ToolPage : public ShareSupportPage {
public:
    ~ToolPage() override;

    void OnNavigatedTo(ui::NavigationEventArgs& e) override;
    void OnNavigatedFrom(ui::NavigationEventArgs& e) override;

    const morvex::OperationHistory& HistorySnapshot() const { return historySnapshot_; }
    const ToolPageArgs& Args() const { return *toolArgs_; }
    bool IsCancelled() const { return isCancelled_; }
    const FitArea& GetFitArea() const { return fitArea_; }

    // The completion of one preview render: posts the result to the UI
    // thread. It holds the page weakly, so that a page is only ever released
    // on the UI thread.
    class OnCompleteHandlerBase : public IOnCompleteHandler {
    public:
        OnCompleteHandlerBase(ui::WindowPtr window, std::shared_ptr<PixelBuffer> image,
                              std::weak_ptr<ToolPage> page, uint64_t sequence);
        ~OnCompleteHandlerBase() override;
        void OnComplete() override;
        bool Completed() const { return completed_; }

    private:
        ui::WindowPtr window_;
        std::shared_ptr<PixelBuffer> image_;
        std::weak_ptr<ToolPage> page_;
        uint64_t sequence_;
        bool completed_ = false;
    };

protected:
    explicit ToolPage(const std::string& markupPath);

    // Page set-up after the frame's registrations and the arguments.
    virtual void OnArrived() = 0;
    // Window size change after the open popups were refitted.
    virtual void OnLayoutChanged() = 0;
    virtual void OnResuming() { RefreshImagesOnResume(); }
    virtual void OnLeaving() {}
    // The save question closed: without its answer the page leaves.
    void OnMessageSaveClosed();
    virtual void OnMessageSaveDeclined() { ReturnToEditor(); }
    // UI thread: the newest result so far arrived.
    virtual void ShowPreviewResult(const ui::WriteableBitmapPtr& bitmap);
    // UI thread: the newest render ended (shown or failed).
    virtual void OnNewestRenderDone();

    // Restores the snapshot, then replaces the record at the current index
    // (editing again) or appends it.
    void PushRecord(const morvex::OperationPtr& record);
    // Renders the record over a copy of the rendered image on the pool.
    void RenderPreview(const morvex::OperationPtr& record);
    bool IsRenderPending() const { return latestSequence_ != doneSequence_; }

    // The standard OK and home.
    void StandardOk();
    void StandardHome();
    // Leaving then restores the snapshot.
    void MarkCancelled() { isCancelled_ = true; }

    void ComputeFitArea();
    // Room kept free under the fit area for the page's controls.
    void ReserveBottom(int32_t height) { reservedBottom_ = height > 0 ? height : 0; }
    // Room kept free right of the fit area for the page's controls.
    void ReserveRight(int32_t width) { reservedRight_ = width > 0 ? width : 0; }
    // The picture's size fitted into the fit area without enlarging.
    void FitPicture(int32_t w, int32_t h, int32_t& outW, int32_t& outH) const;
    // Preview images and shadows for a w x h picture.
    void LayoutImage(int32_t w, int32_t h);
    void RefitOpenPopups();
    // The crop and auto-levels layout: the picture at the image offset in a
    // scroll viewer placed from the margins and the available area.
    void LayoutScrolledImage(int32_t marginLeft, int32_t marginTop, int32_t availableWidth, int32_t availableHeight,
                             int32_t w, int32_t h);
    // The box becomes the visible part of the shown picture.
    void InitVisibleBox(BoxDrag& box);
    // A press on the touch surface: the four handles, then the box element.
    void PressBox(BoxDrag& box, ui::PointerRoutedEventArgs& e, const char* boxElement);
    // A move on the touch surface; false when the box did not change.
    bool MoveBox(BoxDrag& box, ui::PointerRoutedEventArgs& e,
                 const std::function<void(int32_t& w, int32_t& h)>& fitRatio = {});
    void ReleaseBox(BoxDrag& box, ui::PointerRoutedEventArgs& e);
    // The box outline ("cropBoxBlack", "cropBoxWhite") over the picture.
    void PlaceBoxOutline(const BoxDrag& box);
    // After window size changes: the rendered image is resampled to the fit
    // area and the snapshot replayed over the source fitted to it, into
    // buffer; handler completes at once when the history is empty.
    void ReworkAfterResize(const std::shared_ptr<PixelBuffer>& buffer, const std::shared_ptr<IOnCompleteHandler>& handler);
    // The reworked image becomes the rendered and shown one.
    void TakeResizedImage(const std::shared_ptr<PixelBuffer>& image);
    // A window size change on a page that places an item over the picture:
    // restarts timer (whose tick reworks the picture once the changes stop),
    // marks the source busy, refits an open no-internet message and gives the
    // history's result fitted to the page.
    std::pair<int32_t, int32_t> BeginResizeRework(ui::DispatcherTimer& timer);
    // The newest record of the history; null when it is empty.
    static morvex::OperationPtr NewestRecord();
    // The size the history gives the source before this tool's record.
    std::pair<int32_t, int32_t> SizeBeforeTool() const;
    void ClosePopup(const std::string& name);
    // The history of arrival up to its current index, without a record
    // being edited again.
    morvex::OperationHistory RecordsBeforePage() const;
    // A pointer handler on a named element that marks the event handled,
    // kept until UnhookPointers.
    void HookPointer(const char* name, ui::RoutedEvent<ui::PointerRoutedEventArgs> ui::UIElement::*ev,
                     std::function<void(ui::PointerRoutedEventArgs&)> f);
    void UnhookPointers();
    // The element's composite transform, given one when it has none.
    std::shared_ptr<ui::CompositeTransform> TransformOf(const std::string& name);

    static std::shared_ptr<::Data::EffectsPageDataSource> Source();
    static ui::WriteableBitmapPtr BitmapOf(const PixelBuffer& image);
    std::shared_ptr<ToolPage> Self() { return std::static_pointer_cast<ToolPage>(shared_from_this()); }

    template <class T = ui::UIElement>
    std::shared_ptr<T> Named(const std::string& name) {
        auto e = FindName<T>(name);
        if (!e) throw std::logic_error("the page has no element \"" + name + "\"");
        return e;
    }

    ToolPageArgsPtr toolArgs_;

private:
    void OnRenderDone(uint64_t sequence, const std::shared_ptr<PixelBuffer>& image, bool succeeded);

    morvex::OperationHistory historySnapshot_;
    bool isCancelled_ = false;
    bool hasLeft_ = false;
    std::vector<std::pair<ui::UIElementPtr, ui::EventToken>> pointerTokens_;
    FitArea fitArea_;
    int32_t reservedBottom_ = 0, reservedRight_ = 0;
    uint64_t latestSequence_ = 0;
    uint64_t shownSequence_ = 0;
    uint64_t doneSequence_ = 0;
    ui::EventToken suspendingToken_, resumingToken_, sizeChangedToken_;
    std::weak_ptr<ui::Application> subscribedApp_;
    std::weak_ptr<ui::Window> subscribedWindow_;
};

// Registers the tool pages with the app's page table.
void RegisterToolPages();

}  // namespace Velmora_
