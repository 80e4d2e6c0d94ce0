/*
 * Gives the tool pages their common frame: history handling, background previews, layout and the
 * way back to the editor. A page snapshots the history when it is built; PushRecord puts the
 * tool's record on top of that snapshot, and cancelling restores it. RenderPreview works on the
 * thread pool and reports through a handler to OnRenderDone on the window's dispatcher, where
 * sequence numbers sort out late results. BoxDrag holds the arithmetic for dragging a box by its
 * corners or body, which the page feeds with pointer positions.
 */
#include "pages/ToolPage.h"

#include <cmath>
#include <cwchar>

#include "Data/EffectsPageDataSource.h"
#include "Data/OperationMgrDataSource.h"
#include "app/Common/AppState.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "bridge/DXImageSource.h"
#include "bridge/OperationImages.h"
#include "bridge/RecordRunner.h"
#include "operations/TextUtils.h"

namespace Velmora_ {

namespace {

int32_t Round(double v) { return static_cast<int32_t>(morvex::RoundHalfAway(v)); }

// Both ways back to the editor use this package, so that the editor can tell a return from a tool
// from a plain opening.
FileOpenPackagePtr ReturnPackage() {
    auto package = std::make_shared<FileOpenPackage>();
    package->ReturnFromTool = true;
    return package;
}

}  // namespace

// Empty text is rejected before the digit test, which would have no character to look at.
bool IsNumberText(const std::wstring& text) { return !text.empty() && morvex::IsAllDigits(text); }

// Reads the leading number and ignores what follows: "12abc" gives 12, and text without a number
// gives 0.
int32_t TypedValue(const std::wstring& text) { return Round(std::wcstod(text.c_str(), nullptr)); }

// Returns null when there is no application, when the key is missing or when the resource is not a
// brush.
ui::BrushPtr AppBrush(const char* key) {
    auto app = ui::Application::Current();
    if (!app) return nullptr;
    auto it = app->Resources().find(key);
    return it == app->Resources().end() ? nullptr : std::dynamic_pointer_cast<ui::Brush>(it->second);
}

// Navigates the frame found in the current window, and does nothing when there is no window or its
// content is not a frame.
void ReturnToEditor() {
    auto window = ui::Window::Peek();
    if (!window) return;
    auto frame = std::dynamic_pointer_cast<ui::Frame>(window->Content());
    if (!frame) return;
    NavigateFrame(*frame, PageNames::MainPage, ReturnPackage());
}

void NavigateBackToEditor() { Velmora_::NavigateTo(PageNames::MainPage, ReturnPackage()); }

// Both points are in the container's coordinates and the edges count as hits: an element at 10
// with a width of 20 is hit from 10 to 30. Just the origin is transformed, so the element's size
// is taken without scaling.
bool HitTestElement(float x, float y, const ui::UIElementPtr& container, const ui::UIElementPtr& element) {
    if (!container || !element) return false;
    const double w = element->Width(), h = element->Height();
    // Written as a negated comparison so that NaN, the value of a width or height that was not
    // set, is turned away along with negative sizes.
    if (!(w >= 0) || !(h >= 0)) return false;
    const ui::Point origin = element->TransformToVisual(container).TransformPoint({0, 0});
    return x >= origin.X && x <= origin.X + w && y >= origin.Y && y <= origin.Y + h;
}

void RefreshImagesOnResume() {
    auto source = Data::EffectsPageDataSource::TryGetInstance();
    if (source) {
        if (source->SelectedImage1()) source->SelectedImage1()->Invalidate();
        source->InvalidateItemImages();
    }
    auto app = ui::Application::Current();
    // The instance is asked for only when the application's resources already hold it.
    if (app && app->Resources().count("OperationMgrDataSource"))
        Data::OperationMgrDataSource::GetInstance()->InvalidateThumbnails();
}

void InvalidateImages() {
    auto source = Data::EffectsPageDataSource::TryGetInstance();
    if (!source) return;
    if (source->SelectedImage1()) source->SelectedImage1()->Invalidate();
    if (source->SelectedImage2()) source->SelectedImage2()->Invalidate();
}

platform::AsyncAction ReplayOperationsAsync(DispatcherPtr dispatcher, std::shared_ptr<PixelBuffer> image,
                                            std::shared_ptr<IOnCompleteHandler> handler,
                                            const morvex::OperationHistory& history) {
    // The task may run after the caller has changed or dropped its history, so it works on a copy
    // made here. The captured shared pointers keep the image and the handler alive while
    // ReplayOperations uses them as raw pointers.
    auto copy = std::make_shared<morvex::OperationHistory>(history);
    return ThreadPoolRunAsync([dispatcher = std::move(dispatcher), image = std::move(image),
                               handler = std::move(handler), copy] {
        ReplayOperations(dispatcher, image.get(), handler.get(), *copy);
    });
}

// ---- box drag -----------------------------------------------------------

void BoxDrag::Press(float x, float y, const bool hits[5]) {
    lastX = x;
    lastY = y;
    dragging = true;
    // The first hit wins, so the corners, 0 to 3, take precedence over the body, 4, which they
    // overlap.
    for (int32_t m = 0; m < 5; ++m)
        if (hits[m]) {
            mode = m;
            return;
        }
    // Reached when nothing was hit: the press starts no drag and later moves are ignored.
    dragging = false;
}

// Returns true when the move was applied, so that the caller knows to redraw. A move without
// contact ends the drag, which covers a release that was not seen.
bool BoxDrag::Move(float x, float y, bool inContact, const std::function<void(int32_t&, int32_t&)>& fitRatio) {
    if (!inContact) dragging = false;
    if (!dragging) return false;
    if (mode == 4) {
        // The body moves by the distance since the last event and keeps its size. At an edge it is
        // pushed back inside: with bounds of 1000, a box 100 wide dragged to 950 ends at 900.
        left = Round(x - lastX) + left;
        top = Round(y - lastY) + top;
        if (left < 0) left = 0;
        else if (left + width > boundsWidth) left = boundsWidth - width;
        if (top < 0) top = 0;
        else if (top + height > boundsHeight) top = boundsHeight - height;
        lastX = x;
        lastY = y;
        return true;
    }
    if (mode < 0 || mode > 3) return false;
    // A corner follows the pointer's position itself, not a distance, so the picture's offset
    // within the surface has to be taken off first.
    const float px = x - kImageOffsetX, py = y - kImageOffsetY;
    // Taken before the box changes: these are the edges that stay put when the left or the top
    // edge is dragged.
    const int32_t right = left + width, bottom = top + height;
    // Past the left edge the overshoot comes off the width, so the right edge holds: left -30 and
    // width 130 become 0 and 100. A box that sticks out on the right is moved back without a
    // change of size.
    auto clampLeft = [&] {
        if (left < 0) {
            width += left;
            left = 0;
        } else if (left + width > boundsWidth) {
            left = boundsWidth - width;
        }
    };
    auto clampTop = [&] {
        if (top < 0) {
            height += top;
            top = 0;
        } else if (top + height > boundsHeight) {
            top = boundsHeight - height;
        }
    };
    switch (mode) {
        case 0:
            // Left-top corner: the right and bottom edges are fixed, so the size follows from
            // them. The minimum is applied before the bounds, and by moving left and top back from
            // the fixed edges, so that a corner dragged past the opposite one does not push the
            // box along.
            left = Round(px);
            width = right - left;
            top = Round(py);
            height = bottom - top;
            if (width < kMinSide) left = right - kMinSide, width = kMinSide;
            if (height < kMinSide) top = bottom - kMinSide, height = kMinSide;
            clampLeft();
            clampTop();
            break;
        case 1:
            // Right-top corner: left and bottom are fixed. Too wide a box is cut at the right
            // bound rather than moved, which would shift the fixed left edge.
            width = Round(px - left);
            top = Round(py);
            height = bottom - top;
            if (width < kMinSide) width = kMinSide;
            if (height < kMinSide) top = bottom - kMinSide, height = kMinSide;
            if (left + width > boundsWidth) width = boundsWidth - left;
            clampTop();
            break;
        case 2:
            // Left-bottom corner: right and top are fixed, the mirror image of the case above.
            left = Round(px);
            width = right - left;
            height = Round(py - top);
            if (width < kMinSide) left = right - kMinSide, width = kMinSide;
            if (height < kMinSide) height = kMinSide;
            clampLeft();
            if (top + height > boundsHeight) height = boundsHeight - top;
            break;
        case 3:
            // Right-bottom corner: left and top stay as they are, so the minimum and the bounds
            // touch just the width and the height.
            width = Round(px - left);
            height = Round(py - top);
            if (width < kMinSide) width = kMinSide;
            if (height < kMinSide) height = kMinSide;
            if (left + width > boundsWidth) width = boundsWidth - left;
            if (top + height > boundsHeight) height = boundsHeight - top;
            break;
    }
    if (fitRatio) {
        // fitRatio changes the size alone, so the box is tied again to the corner opposite the
        // dragged one: with a fixed right edge at 300 and a fitted width of 200, left becomes 100.
        // The bounds are not checked after this, so fitRatio has to return sides that still fit.
        const int32_t fixedRight = left + width, fixedBottom = top + height;
        fitRatio(width, height);
        if (mode == 0 || mode == 2) left = fixedRight - width;
        if (mode == 0 || mode == 1) top = fixedBottom - height;
    }
    lastX = px;
    lastY = py;
    return true;
}

// ---- the page frame -------------------------------------------------------

ToolPage::OnCompleteHandlerBase::OnCompleteHandlerBase(ui::WindowPtr window, std::shared_ptr<PixelBuffer> image,
                                                       std::weak_ptr<ToolPage> page, uint64_t sequence)
    : window_(std::move(window)), image_(std::move(image)), page_(std::move(page)), sequence_(sequence) {}

ToolPage::OnCompleteHandlerBase::~OnCompleteHandlerBase() = default;

// Posts the result to the window's thread, once. An operation may report through the handler
// itself and RenderPreview then reports again, so the second call has to be dropped. The page is
// held weakly, so a pending result does not keep it alive, while the image is shared and lives
// until the callback has run. Without a dispatcher there is nowhere to report to.
void ToolPage::OnCompleteHandlerBase::OnComplete() {
    if (completed_) return;
    completed_ = true;
    auto dispatcher = window_ ? window_->Dispatcher() : nullptr;
    if (!dispatcher) return;
    dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal,
                         [weak = page_, image = image_, sequence = sequence_, ok = Succeeded()] {
                             if (auto page = weak.lock()) page->OnRenderDone(sequence, image, ok);
                         });
}

namespace {

// The popups that cover the window: fitted to it when they open and when it changes size.
constexpr const char* kFittedPopups[] = {"inProgPage", "messageSave", "messageCheckInternetAccess"};

}  // namespace

ToolPage::ToolPage(const std::string& markupPath) {
    InitializeComponent(markupPath);
    // The state before this tool: the base for PushRecord and what a cancel returns to. It has to
    // be taken before a derived page pushes a record.
    historySnapshot_.Assign(AppState::Instance().history);
    for (const char* name : kFittedPopups) {
        auto popup = std::dynamic_pointer_cast<ui::Popup>(FindObject(name));
        // Pages need not have all of these popups; a missing one is skipped.
        if (!popup) continue;
        // The content is found by a naming rule, for example "messageSaveWindow" inside
        // "messageSave", so both names must be kept in step in the markup.
        const std::string window = std::string(name) + "Window";
        popup->Opened += [this, window](const ui::Inspectable&, ui::EventArgs&) {
            if (auto w = FindName(window)) FitControlToWindow(*w);
        };
    }
    if (auto popup = FindName<ui::Popup>("messageSave"))
        popup->Closed += [this](const ui::Inspectable&, ui::EventArgs&) { OnMessageSaveClosed(); };
}

// Closing the box without a positive result counts as declining.
void ToolPage::OnMessageSaveClosed() {
    auto box = FindName<MessageSave>("messageSaveWindow");
    if (box && !box->GetResult()) OnMessageSaveDeclined();
}

// Covers a page destroyed without having been navigated away from. The resume and size handlers
// hold a plain pointer to the page, so they must not outlive it. After OnNavigatedFrom the weak
// pointers are empty and nothing is left to do here.
ToolPage::~ToolPage() {
    if (auto app = subscribedApp_.lock()) {
        app->Suspending -= suspendingToken_;
        app->Resuming -= resumingToken_;
    }
    if (auto window = subscribedWindow_.lock()) window->SizeChanged -= sizeChangedToken_;
}

void ToolPage::OnNavigatedTo(ui::NavigationEventArgs& e) {
    RegisterForShare();
    if (auto app = ui::Application::Current()) {
        suspendingToken_ = app->Suspending += [](const ui::Inspectable&, ui::SuspendingEventArgs&) {};
        resumingToken_ = app->Resuming += [this](const ui::Inspectable&, ui::EventArgs&) { OnResuming(); };
        // Held weakly, so that the page does not extend the application's life and can tell later
        // whether there is still something to unsubscribe from.
        subscribedApp_ = app;
    }
    if (auto window = ui::Window::Peek()) {
        sizeChangedToken_ = window->SizeChanged += [this](const ui::Inspectable&, ui::WindowSizeChangedEventArgs&) {
            // The fit area is worked out before OnLayoutChanged, so that a page laying itself out
            // there finds the new size.
            RefitOpenPopups();
            ComputeFitArea();
            OnLayoutChanged();
        };
        subscribedWindow_ = window;
    }
    // Anything but tool arguments opens the page for a new edit.
    toolArgs_ = std::dynamic_pointer_cast<ToolPageArgs>(e.Parameter);
    // From here on the arguments are not null, and they are ready, like the fit area, before
    // OnArrived runs the derived page's own setup.
    if (!toolArgs_) toolArgs_ = std::make_shared<ToolPageArgs>();
    ComputeFitArea();
    OnArrived();
}

void ToolPage::OnNavigatedFrom(ui::NavigationEventArgs&) {
    // Set first, so that a preview finishing from now on is ignored by OnRenderDone.
    hasLeft_ = true;
    OnLeaving();
    auto& state = AppState::Instance();
    // Comes after OnLeaving, so that a record pushed there is undone by a cancel as well.
    if (isCancelled_) state.history.Assign(historySnapshot_);
    UnregisterForShare();
    if (auto source = Source()) source->SetCurrentPixels(nullptr, state.pixelsFlag);
    if (auto app = subscribedApp_.lock()) {
        app->Suspending -= suspendingToken_;
        app->Resuming -= resumingToken_;
    }
    if (auto window = subscribedWindow_.lock()) window->SizeChanged -= sizeChangedToken_;
    subscribedApp_.reset();
    subscribedWindow_.reset();
}

// Starts from the snapshot each time, so repeated adjustments replace one another instead of
// piling up. With three applied records in the snapshot, ten pushes for a new edit leave four;
// when the third is being edited again, it is replaced and there are still three. A null record
// leaves the bare snapshot.
void ToolPage::PushRecord(const morvex::OperationPtr& record) {
    auto& history = AppState::Instance().history;
    history.Assign(historySnapshot_);
    if (!record) return;
    if (toolArgs_ && toolArgs_->IsReEdit) {
        const int32_t index = history.GetCurrentIndex();
        // A negative index means there is no current record to replace, and it must not reach the
        // cast to unsigned.
        if (index >= 0) history.SetAt(static_cast<uint32_t>(index), record);
    } else {
        history.Add(record);
    }
}

// Starts a preview of the record without waiting for earlier ones, so several may be under way and
// finish in a different order. A null record runs no operation and reports the base image
// unchanged.
void ToolPage::RenderPreview(const morvex::OperationPtr& record) {
    auto window = ui::Window::Peek();
    // Each run gets its own buffer object built from the displayed base image, and OnRenderDone
    // frees it.
    auto image = std::make_shared<PixelBuffer>(AppState::Instance().renderedImage);
    // Numbers are given out in the order of the calls, which lets OnRenderDone recognise the
    // newest request.
    const uint64_t sequence = ++latestSequence_;
    std::weak_ptr<ToolPage> page = Self();
    ThreadPoolRunAsync([window, image, record, page, sequence] {
        // The handler lives on the task's stack, which is enough because RunOperationSync is
        // finished before OnComplete is called below.
        OnCompleteHandlerBase handler(window, image, page, sequence);
        try {
            if (record) RunOperationSync(window ? window->Dispatcher() : nullptr, image.get(), record, &handler);
        } catch (...) {
            // The failure is recorded instead of leaving the task as an exception, because the
            // report still has to arrive to end the busy state.
            handler.SetSucceeded(false);
        }
        // Records without a wrapper and failed runs report here.
        handler.OnComplete();
    });
}

// Shows a result only if it is newer than the one on screen. If runs 5, 6 and 7 are started and 6
// arrives first, 6 is shown, a late 5 is dropped, and 7 is shown when it comes. The newest run
// ends the waiting even when it failed; an older one does not, since a later result is still due.
void ToolPage::OnRenderDone(uint64_t sequence, const std::shared_ptr<PixelBuffer>& image, bool succeeded) {
    if (hasLeft_) return;
    if (succeeded && sequence > shownSequence_) {
        shownSequence_ = sequence;
        ShowPreviewResult(BitmapOf(*image));
    }
    // The buffer may go only after BitmapOf has made the bitmap from it.
    image->Free();
    if (sequence == latestSequence_) {
        doneSequence_ = sequence;
        OnNewestRenderDone();
    }
}

void ToolPage::ShowPreviewResult(const ui::WriteableBitmapPtr& bitmap) {
    if (auto source = Source()) source->SetSelectedImage1(bitmap);
}

void ToolPage::OnNewestRenderDone() {
    if (auto source = Source()) source->SetIsBusy(false);
}

// Leaves isCancelled_ unset, so that OnNavigatedFrom keeps the pushed record in the history.
void ToolPage::StandardOk() {
    auto& state = AppState::Instance();
    if (auto source = Source()) source->SetCurrentPixels(nullptr, state.pixelsFlag);
    state.isChanged = true;
    ReturnToEditor();
}

void ToolPage::StandardHome() {
    // Must be set before navigating, because OnNavigatedFrom reads it to decide whether to restore
    // the snapshot.
    isCancelled_ = true;
    ReturnToEditor();
}

// Leaves 20 free on each side, plus what the page reserves at the right and the bottom. A window
// of 1366 by 768 with 300 reserved at the right gives 1026 by 728. Without a window the sizes come
// out negative, which FitPicture turns away.
void ToolPage::ComputeFitArea() {
    auto window = ui::Window::Peek();
    const ui::Rect bounds = window ? window->Bounds() : ui::Rect{};
    fitArea_.left = 20;
    fitArea_.top = 20;
    fitArea_.width = static_cast<int32_t>(bounds.Width - 40) - reservedRight_;
    fitArea_.height = static_cast<int32_t>(bounds.Height - 40) - reservedBottom_;
}

// Gives 0 by 0 when the picture or the area has no extent, so callers must be ready for an empty
// size.
void ToolPage::FitPicture(int32_t w, int32_t h, int32_t& outW, int32_t& outH) const {
    outW = outH = 0;
    if (w <= 0 || h <= 0 || fitArea_.width <= 0 || fitArea_.height <= 0) return;
    FitSize(w, h, fitArea_.width, fitArea_.height, &outW, &outH, true);
}

// The picture sits at 17, 10 so that the left shadow fits beside it. For 800 by 600 the right
// shadow starts at 817 and the bottom one at 610. Elements a page lacks are skipped.
void ToolPage::LayoutImage(int32_t w, int32_t h) {
    for (const char* name : {"selectedImage1", "selectedImage2"})
        if (auto image = FindName(name)) {
            image->SetWidth(w);
            image->SetHeight(h);
            image->SetMargin({17, 10, 0, 0});
        }
    if (auto s = FindName("selectedImageLeftShadow")) {
        s->SetHeight(h);
        s->SetMargin({0, 10, 0, 0});
    }
    if (auto s = FindName("selectedImageRightShadow")) {
        s->SetHeight(h);
        s->SetMargin({static_cast<double>(w) + 17, 10, 0, 0});
    }
    if (auto s = FindName("selectedImageBottomShadow")) {
        s->SetWidth(w);
        s->SetMargin({17, static_cast<double>(h) + 10, 0, 0});
    }
}

void ToolPage::RefitOpenPopups() {
    for (const char* name : kFittedPopups) {
        auto popup = std::dynamic_pointer_cast<ui::Popup>(FindObject(name));
        // A closed popup can wait, since its Opened handler fits it the next time.
        if (!popup || !popup->IsOpen()) continue;
        if (auto w = FindName(std::string(name) + "Window")) FitControlToWindow(*w);
    }
}

// For pages that show the picture in a scroll viewer; the named elements are looked up without a
// check, so the page must have them. The viewer is made larger than the visible area by 17 at the
// left and right and 20 at the top and bottom: a margin of 100 and a width of 800 make it run from
// 83 to 917.
void ToolPage::LayoutScrolledImage(int32_t marginLeft, int32_t marginTop, int32_t availableWidth,
                                   int32_t availableHeight, int32_t w, int32_t h) {
    auto image = Named("selectedImage1");
    image->SetWidth(w);
    image->SetHeight(h);
    image->SetMargin({});
    auto scroll = Named("scrollViewer");
    scroll->SetCanvasLeft(marginLeft - 17);
    scroll->SetCanvasTop(marginTop - 20);
    scroll->SetWidth(availableWidth + 34);
    scroll->SetHeight(availableHeight + 40);
    auto left = Named("selectedImageLeftShadow");
    left->SetHeight(h);
    left->SetMargin({});
    auto right = Named("selectedImageRightShadow");
    right->SetHeight(h);
    right->SetMargin({static_cast<double>(w) + 17, 0, 0, 0});
    auto bottom = Named("selectedImageBottomShadow");
    bottom->SetWidth(w);
    bottom->SetMargin({0, static_cast<double>(h) + 10, 0, 0});
}

// Starts the box as the part of the picture now in view. Offsets and viewport are in zoomed units
// and are divided by the zoom: at zoom 2, an offset of 300 and a viewport of 800 over a picture
// 1000 wide give left 150 and width 400. If the zoomed picture is narrower or lower than the
// viewport, its full side is used.
void ToolPage::InitVisibleBox(BoxDrag& box) {
    auto scroll = Named<ui::ScrollViewer>("scrollViewer");
    auto image = Named("selectedImage1");
    const double zoom = scroll->ZoomFactor();
    const PixelBuffer& display = AppState::Instance().renderedImage;
    box.boundsWidth = display.width;
    box.boundsHeight = display.height;
    box.left = static_cast<int32_t>(scroll->HorizontalOffset() / zoom);
    box.top = static_cast<int32_t>(scroll->VerticalOffset() / zoom);
    box.width = static_cast<int32_t>(scroll->ViewportWidth() <= image->Width() * zoom ? scroll->ViewportWidth() / zoom
                                                                                       : image->Width());
    box.height = static_cast<int32_t>(
        scroll->ViewportHeight() <= image->Height() * zoom ? scroll->ViewportHeight() / zoom : image->Height());
}

void ToolPage::PressBox(BoxDrag& box, ui::PointerRoutedEventArgs& e, const char* boxElement) {
    auto grid = Named("scrollViewerGrid");
    const ui::Point p = e.GetCurrentPoint(grid).Position;
    // The order is fixed by BoxDrag's modes: left-top, right-top, left-bottom, right-bottom, then
    // the body. Swapping two names would make a handle drag the wrong corner.
    const char* names[] = {"cropBoxLeftTop", "cropBoxRightTop", "cropBoxLeftBottom", "cropBoxRightBottom", boxElement};
    bool hits[5];
    for (int i = 0; i < 5; ++i)
        hits[i] = HitTestElement(static_cast<float>(p.X), static_cast<float>(p.Y), grid, Named(names[i]));
    box.Press(static_cast<float>(p.X), static_cast<float>(p.Y), hits);
    // The drag follows the finger beyond the surface.
    if (box.dragging) grid->CapturePointer(e.Pointer);
}

bool ToolPage::MoveBox(BoxDrag& box, ui::PointerRoutedEventArgs& e,
                       const std::function<void(int32_t& w, int32_t& h)>& fitRatio) {
    const ui::PointerPoint p = e.GetCurrentPoint(Named("scrollViewerGrid"));
    return box.Move(static_cast<float>(p.Position.X), static_cast<float>(p.Position.Y), p.IsInContact, fitRatio);
}

void ToolPage::ReleaseBox(BoxDrag& box, ui::PointerRoutedEventArgs& e) {
    box.Release();
    Named("scrollViewerGrid")->ReleasePointerCapture(e.Pointer);
}

// The box is kept in picture coordinates; 17 and 10 are the picture's own offset in LayoutImage
// and have to change together with it.
void ToolPage::PlaceBoxOutline(const BoxDrag& box) {
    for (const char* name : {"cropBoxBlack", "cropBoxWhite"}) {
        auto r = Named(name);
        r->SetWidth(box.width);
        r->SetHeight(box.height);
        r->SetMargin({box.left + 17.0, box.top + 10.0, 0, 0});
    }
}

// The picture's size as this tool receives it. When a record is edited again, it is the current
// one, so the index steps back by one, from 2 to 1 for example, to leave its effect out. This
// happens on a copy, so the shared history keeps its index.
std::pair<int32_t, int32_t> ToolPage::SizeBeforeTool() const {
    const auto& state = AppState::Instance();
    morvex::OperationHistory before(state.history);
    if (toolArgs_ && toolArgs_->IsReEdit) before.SetCurrentIndex(before.GetCurrentIndex() - 1);
    std::pair<int32_t, int32_t> size{state.sourceImage.width, state.sourceImage.height};
    ComputeHistoryResultSize(before, size);
    return size;
}

std::pair<int32_t, int32_t> ToolPage::BeginResizeRework(ui::DispatcherTimer& timer) {
    // Stopping and starting begins the interval anew, so a run of size changes leads to one tick
    // after the last of them. Until then the returned size lets the page lay out the picture at
    // once; it is 0 by 0 when nothing fits.
    timer.Stop();
    timer.Start();
    if (auto source = Source()) source->SetIsBusy(true);
    const auto& state = AppState::Instance();
    std::pair<int32_t, int32_t> size{state.sourceImage.width, state.sourceImage.height};
    ComputeHistoryResultSize(state.history, size);
    int32_t w = 0, h = 0;
    FitPicture(size.first, size.second, w, h);
    return {w, h};
}

// Takes the end of the whole list, regardless of the current index; null when the history is
// empty.
morvex::OperationPtr ToolPage::NewestRecord() {
    morvex::OperationList all;
    AppState::Instance().history.GetAll(all);
    return all.empty() ? nullptr : all.back();
}

void ToolPage::ClosePopup(const std::string& name) {
    if (auto popup = FindName<ui::Popup>(name); popup && popup->IsOpen()) popup->SetIsOpen(false);
}

std::shared_ptr<Data::EffectsPageDataSource> ToolPage::Source() { return Data::EffectsPageDataSource::TryGetInstance(); }

ui::WriteableBitmapPtr ToolPage::BitmapOf(const PixelBuffer& image) {
    // An image without pixels becomes a 0 by 0 bitmap instead of null.
    if (!image.pixels) return std::make_shared<ui::WriteableBitmap>(0, 0);
    return ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(image));
}

// Clones the records, so that a caller may change them without touching the snapshot. With a
// current index of 3, a new edit gets records 0 to 3 and a repeated edit 0 to 2; an index below 0
// gives an empty history.
morvex::OperationHistory ToolPage::RecordsBeforePage() const {
    morvex::OperationList all;
    HistorySnapshot().GetAll(all);
    int32_t last = HistorySnapshot().GetCurrentIndex();
    if (Args().IsReEdit) --last;
    morvex::OperationHistory records;
    for (int32_t i = 0; i <= last && i < static_cast<int32_t>(all.size()); ++i) records.Add(all[size_t(i)]->Clone());
    return records;
}

void ToolPage::HookPointer(const char* name, ui::RoutedEvent<ui::PointerRoutedEventArgs> ui::UIElement::*ev,
                           std::function<void(ui::PointerRoutedEventArgs&)> f) {
    auto element = Named(name);
    // The final argument asks for events that were already marked as handled, so the hook still
    // sees a press that a control inside has consumed. The event is then marked handled itself,
    // after f has run.
    const ui::EventToken token = ((*element).*ev).Add(
        [f = std::move(f)](const ui::Inspectable&, ui::PointerRoutedEventArgs& e) {
            f(e);
            e.Handled = true;
        },
        true);
    pointerTokens_.push_back({element, token});
}

// The stored pair does not say which event a token came from, so it is removed from all five. A
// hook on some other event would stay attached, so HookPointer should be given one of these.
void ToolPage::UnhookPointers() {
    for (auto& [element, token] : pointerTokens_) {
        element->PointerPressed -= token;
        element->PointerMoved -= token;
        element->PointerReleased -= token;
        element->PointerEntered -= token;
        element->PointerExited -= token;
    }
    pointerTokens_.clear();
}

// Draws the buffer onto a new surface of the same size, blurs it there and returns the surface's
// pixels. The surface is cleared first so that it starts from a known state, and the pixels are
// read after EndDraw has finished the drawing. The source is passed by address, so it must stay in
// place until then.
PixelBuffer BlurredPixels(PixelBuffer& drawn, float radius) {
    auto dx = DXImageSource::Create(drawn.width, drawn.height, false, false);
    dx->SetSource(&drawn);
    dx->BeginDrawWhole();
    dx->Clear(platform::Color{});
    dx->GaussianBlur(radius);
    dx->EndDraw();
    return dx->pixels;
}

// Rebuilds the images for a new window size: the base is resampled from the source, the buffer is
// prepared for the snapshot's records, and these are replayed in the background. The fit area has
// to be computed first, as both sizes depend on it.
void ToolPage::ReworkAfterResize(const std::shared_ptr<PixelBuffer>& buffer,
                                 const std::shared_ptr<IOnCompleteHandler>& handler) {
    ComputeFitArea();
    auto& state = AppState::Instance();
    const FitArea& fit = GetFitArea();
    if (fit.width > 0) ResampleToFit(state.sourceImage, state.renderedImage, fit.width, fit.height);
    morvex::OperationList records;
    HistorySnapshot().GetOperationsFromFirst(records);
    FitSizeForOperations(*buffer, state.sourceImage, records, fit.width, fit.height);
    // With nothing to replay the handler is called directly, on this thread and before this method
    // returns, so the caller must already be prepared for it.
    if (state.history.GetCount() == 0) {
        handler->OnComplete();
        return;
    }
    if (auto source = Source()) source->SetIsBusy(true);
    auto window = ui::Window::Peek();
    // Replays the snapshot, not the live history, so the record this tool has pushed is left out
    // of the new base.
    ReplayOperationsAsync(window ? window->Dispatcher() : nullptr, buffer, handler, HistorySnapshot());
}

// A null or empty image keeps the present base, but the bitmap is still set and the busy state
// still ends.
void ToolPage::TakeResizedImage(const std::shared_ptr<PixelBuffer>& image) {
    auto& state = AppState::Instance();
    if (image && image->pixels) state.renderedImage = *image;
    if (auto source = Source()) {
        source->SetSelectedImage1(BitmapOf(state.renderedImage));
        source->SetIsBusy(false);
    }
}

// Returns the transform that is attached to the element, so changes to it take effect there. An
// element with no transform, or one of another type, is given a new one that replaces it.
std::shared_ptr<ui::CompositeTransform> ToolPage::TransformOf(const std::string& name) {
    auto e = Named(name);
    auto t = std::dynamic_pointer_cast<ui::CompositeTransform>(e->RenderTransform());
    if (!t) {
        t = std::make_shared<ui::CompositeTransform>();
        e->SetRenderTransform(t);
    }
    return t;
}

}  // namespace Velmora_
