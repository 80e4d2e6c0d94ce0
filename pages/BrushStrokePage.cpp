/*
 * Turns pointer input into dabs and keeps the stroke list with its undo position, leaving the
 * drawing itself to the derived page. A press that BeginStroke accepts opens the magnifier,
 * further samples go through SampleStep to DrawDabAt, and the release ends in EndStroke. Window
 * size changes restart a timer whose tick calls the derived page, which can rebuild its picture
 * through ReplayFitted. That result returns to the UI thread by way of the dispatcher.
 */
#include "pages/BrushStrokePage.h"

#include <algorithm>

#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"
#include "bridge/ComposingWrappers.h"
#include "bridge/OperationImages.h"
#include "operations/TextUtils.h"

namespace Velmora_ {

using morvex::BrushStroke;

// A replayed picture handed to the UI thread.
class BrushStrokePage::OnCompleteReplay : public IOnCompleteHandler {
public:
    using Step = std::function<void(BrushStrokePage&, PixelBuffer)>;
    OnCompleteReplay(ui::WindowPtr window, std::weak_ptr<ToolPage> page, std::shared_ptr<PixelBuffer> image, Step step)
        : window_(std::move(window)), page_(std::move(page)), image_(std::move(image)), step_(std::move(step)) {}
    // The lambda holds its own copies of the pointers and the step, so it does not depend on this
    // handler still existing when the dispatcher runs it. Without a window or dispatcher the step
    // is dropped.
    void OnComplete() override {
        auto dispatcher = window_ ? window_->Dispatcher() : nullptr;
        if (!dispatcher) return;
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page = page_, image = image_, step = step_] {
            // The page is held weakly, so a pending replay does not keep it alive. If it is gone,
            // the busy flag is cleared here; otherwise that is left to the step. The picture is
            // moved out of the shared buffer, which suits a single run.
            if (auto p = std::dynamic_pointer_cast<BrushStrokePage>(page.lock())) step(*p, std::move(*image));
            else if (auto source = BrushStrokePage::Source()) source->SetIsBusy(false);
        });
    }

private:
    ui::WindowPtr window_;
    std::weak_ptr<ToolPage> page_;
    std::shared_ptr<PixelBuffer> image_;
    Step step_;
};

BrushStrokePage::BrushStrokePage(const std::string& markupPath) : ToolPage(markupPath) {
    workImage_ = AppState::Instance().renderedImage;
    // An empty picture still gets a renderer of at least 1 x 1.
    renderer_ = DXImageSource::Create(std::max(1, workImage_.width), std::max(1, workImage_.height), true, false);
    renderer_->pixels = workImage_;
}

BrushStroke BrushStrokePage::GreyFilterBrush() {
    BrushStroke s;
    s.brushType = morvex::kBrushFilter;
    s.effectId = 1;
    s.level = 0;
    return s;
}

// Drawing after an undo discards the strokes that could be redone. With five strokes and
// lastVisible_ at 2, the list is cut to three, s becomes the fourth and lastVisible_ is 3. At -1
// everything was undone, so the list starts afresh.
void BrushStrokePage::AddStroke(const BrushStroke& s) {
    const int32_t count = static_cast<int32_t>(strokes_.size());
    if (lastVisible_ >= 0 && lastVisible_ < count - 1) strokes_.resize(size_t(lastVisible_) + 1);
    else if (lastVisible_ == -1) strokes_.clear();
    strokes_.push_back(s);
    lastVisible_ = static_cast<int32_t>(strokes_.size()) - 1;
}

// lastVisible_ must stay below the stroke count; -1 gives an empty list.
std::vector<BrushStroke> BrushStrokePage::VisibleStrokes() const {
    return std::vector<BrushStroke>(strokes_.begin(), strokes_.begin() + (lastVisible_ + 1));
}

bool BrushStrokePage::CanRedo() const {
    // The cast keeps the comparison signed. Against an unsigned size, a lastVisible_ of -1 would
    // become a huge value and redo would be refused after undoing everything.
    return !strokes_.empty() && lastVisible_ < static_cast<int32_t>(strokes_.size()) - 1;
}

void BrushStrokePage::ScaleStrokes(std::vector<BrushStroke>& strokes, float scale) {
    for (auto& s : strokes) {
        // The radius scales along with the points so that the stroke covers the same part of the
        // resized picture.
        s.brushRadius *= scale;
        for (auto& p : s.points) p.x *= scale, p.y *= scale;
    }
}

// A record made at width 400 and shown at 800 is scaled by 2: a point (10, 20) with radius 5
// becomes (20, 40) with radius 10. A width that rounds to zero or less leaves the strokes
// unscaled. lastVisible_ is not touched here.
void BrushStrokePage::TakeRecordStrokes(const std::vector<BrushStroke>& strokes, float recordWidth) {
    const float W = static_cast<float>(morvex::RoundHalfAway(recordWidth));
    strokes_ = strokes;
    ScaleStrokes(strokes_, W > 0 ? static_cast<float>(AppState::Instance().renderedImage.width) / W : 1.0f);
}

void BrushStrokePage::HookStrokePointers() {
    HookPointer("rootGrid", &ui::UIElement::PointerPressed, [this](ui::PointerRoutedEventArgs& e) {
        // A press a control took (a tool bar button, a slider) is not a stroke.
        if (e.Handled || !BeginStroke()) return;
        strokeActive_ = true;
        Named<ui::Popup>("lensFlyout")->SetIsOpen(true);
        // The press is sampled as well, so a stroke can begin at the touch point instead of at the
        // first move.
        SampleStep(e);
    });
    HookPointer("rootGrid", &ui::UIElement::PointerMoved, [this](ui::PointerRoutedEventArgs& e) {
        // Without the flag, moves after a press that a control took would draw too.
        if (strokeActive_ && !InPanMode()) SampleStep(e);
    });
    HookPointer("rootGrid", &ui::UIElement::PointerReleased, [this](ui::PointerRoutedEventArgs&) {
        if (!strokeActive_ || InPanMode()) return;
        Named<ui::Popup>("lensFlyout")->SetIsOpen(false);
        strokeActive_ = false;
        EndStroke();
    });
    HookPointer("brushSize", &ui::UIElement::PointerEntered,
                [this](ui::PointerRoutedEventArgs&) { Named<ui::Popup>("lensFlyout")->SetIsOpen(true); });
    HookPointer("brushSize", &ui::UIElement::PointerExited,
                [this](ui::PointerRoutedEventArgs&) { Named<ui::Popup>("lensFlyout")->SetIsOpen(false); });
}

// The two positions use different origins: the dab is taken relative to the picture's grid, the
// magnifier's place relative to the canvas. A sample at the last position is skipped.
void BrushStrokePage::SampleStep(ui::PointerRoutedEventArgs& e) {
    const ui::Point p = e.GetCurrentPoint(Named("scrollViewerGrid")).Position;
    if (p.X == lastPoint_.X && p.Y == lastPoint_.Y) return;
    lastPoint_ = p;
    PlaceLens(e.GetCurrentPoint(Named("canvas")).Position);
    DrawDabAt(static_cast<float>(p.X), static_cast<float>(p.Y));
}

void BrushStrokePage::FollowWithLens(float x, float y) {
    // Point (50, 50) scrolls the magnifier to (200, 215). The last argument turns off the view
    // animation, so the magnifier keeps up with the finger.
    Named<ui::ScrollViewer>("lensScrollViewer")
        ->ChangeView((x + 100.0) * kLensZoom - 100, (y + 100.0) * kLensZoom - 100 + 15, kLensZoom, true);
}

void BrushStrokePage::PlaceLens(ui::Point point) {
    auto window = ui::Window::Peek();
    const double H = window ? window->Bounds().Height : 0;
    auto lens = Named("lensFlyout");
    // In a window 800 high, a finger at (100, 100) sends a magnifier at 100 down to 496, and a
    // finger at (100, 500) sends it back to 100. Testing the magnifier's current half keeps it
    // from being moved again once it is out of the way.
    if (point.X < 300 && point.Y < 300 && lens->CanvasTop() < H / 2) lens->SetCanvasTop(H - 304);
    else if (point.X < 300 && point.Y > H - 404 && lens->CanvasTop() > H / 2) lens->SetCanvasTop(100);
}

void BrushStrokePage::SizeLensFinger(double brushSize) {
    for (const char* name : {"lensFingerBlack", "lensFingerWhite"}) {
        auto finger = Named(name);
        finger->SetWidth(kLensZoom * brushSize);
        finger->SetHeight(kLensZoom * brushSize);
    }
}

void BrushStrokePage::SetPanZoom(bool on) {
    // With scrolling and zooming disabled, the viewer does not take a drag for a pan, so the drag
    // can paint.
    const auto mode = on ? ui::ScrollMode::Enabled : ui::ScrollMode::Disabled;
    auto scroll = Named<ui::ScrollViewer>("scrollViewer");
    scroll->SetHorizontalScrollMode(mode);
    scroll->SetVerticalScrollMode(mode);
    scroll->SetZoomMode(on ? ui::ZoomMode::Enabled : ui::ZoomMode::Disabled);
    if (on) scroll->Focus(ui::FocusState::Programmatic);
}

void BrushStrokePage::RedrawStroke(const BrushStroke& s, const PixelBuffer* layer, bool soft) {
    // Dabs go on top of what the renderer already holds; the result reaches the screen through
    // ShowDabs.
    for (const auto& p : s.points) renderer_->DrawDabInto(renderer_->pixels, layer, p.x, p.y, s.brushRadius, soft);
}

void BrushStrokePage::ShowDabs() {
    if (auto source = Source()) source->SetSelectedImage1(BitmapOf(renderer_->pixels));
}

void BrushStrokePage::LayoutViewer(int32_t w, int32_t h) {
    LayoutImage(w, h);
    auto lensImage = Named("lensSelectedImage1");
    lensImage->SetWidth(w);
    lensImage->SetHeight(h);
    const FitArea& fit = GetFitArea();
    auto scroll = Named("scrollViewer");
    // The viewer overhangs the fit area by 17 at each side and by 20 above and below, which is why
    // the width grows by 34 and the height by 40.
    scroll->SetCanvasLeft(fit.left - 17);
    scroll->SetCanvasTop(fit.top - 20);
    scroll->SetWidth(fit.width + 34);
    scroll->SetHeight(fit.height + 40);
}

void BrushStrokePage::PlaceToolBar(const char* name, double rowWidth, int32_t rows) {
    constexpr double kBarHeight = 48;
    auto window = ui::Window::Peek();
    if (!window) return;
    const double W = window->Bounds().Width, H = window->Bounds().Height;
    // Two rows that need 900 in total stand side by side in a window 1000 wide, at height 48. In
    // one 700 wide they stack, and the bar is 96 high.
    const bool oneRow = rows <= 1 || rowWidth <= W;
    auto bar = Named<ui::StackPanel>(name);
    if (rows > 1) bar->SetOrientation(oneRow ? ui::Orientation::Horizontal : ui::Orientation::Vertical);
    const double height = oneRow ? kBarHeight : kBarHeight * rows;
    bar->SetWidth(W);
    bar->SetHeight(height);
    bar->SetCanvasLeft(0);
    bar->SetCanvasTop(H - height);
}

void BrushStrokePage::ShowPicture() {
    for (const char* name :
         {"selectedImage1", "selectedImageLeftShadow", "selectedImageRightShadow", "selectedImageBottomShadow"})
        Named(name)->SetVisibility(ui::Visibility::Visible);
}

void BrushStrokePage::KeepStrokes() {
    auto& state = AppState::Instance();
    // Strokes that were all undone count as no change, so the picture is not marked, but the page
    // still returns to the editor.
    if (!strokes_.empty() && lastVisible_ != -1) {
        if (auto source = Source()) source->SetCurrentPixels(nullptr, state.pixelsFlag);
        state.isChanged = true;
    }
    ReturnToEditor();
}

// Each size change restarts the half-second timer, so a continuous resize leads to one rebuild
// after it settles. Until then the existing preview is stretched to the new fit.
void BrushStrokePage::OnLayoutChanged() {
    ClosePanels();
    if (!resizeTimer_) {
        resizeTimer_ = ui::DispatcherTimer::Create();
        resizeTimer_->SetInterval(ui::TimeSpan::FromSeconds(0.5));
        tickToken_ = resizeTimer_->Tick += [this](const ui::Inspectable&, ui::EventArgs&) {
            // A DispatcherTimer repeats until stopped; this makes the tick fire once per restart.
            resizeTimer_->Stop();
            ComputeFitArea();
            OnResizeTimerTick();
        };
    }
    resizeTimer_->Stop();
    resizeTimer_->Start();
    if (auto source = Source()) source->SetIsBusy(true);
    // The old preview stretched until the rebuild.
    const FitArea& fit = GetFitArea();
    // These keep the working picture's own size when there is no picture or no fit area.
    int32_t w = workImage_.width, h = workImage_.height;
    if (w > 0 && h > 0 && fit.width > 0 && fit.height > 0) FitSize(w, h, fit.width, fit.height, &w, &h, true);
    LayoutPreview(w, h);
}

void BrushStrokePage::OnLeaving() {
    ClosePanels();
    if (resizeTimer_) {
        // The tick handler captures this page, so it is stopped and detached before the page goes.
        resizeTimer_->Stop();
        resizeTimer_->Tick -= tickToken_;
    }
    UnhookPointers();
}

// Copies of the picture settings are not needed by the caller: the records before the page decide
// the fitted size. When fitting gives no pixels, or the size is unchanged under unlessSameSize,
// the current picture is laid out again and step is not called.
void BrushStrokePage::ReplayFitted(int32_t boxWidth, int32_t boxHeight,
                                   std::function<void(BrushStrokePage&, PixelBuffer)> step, bool unlessSameSize) {
    const morvex::OperationHistory records = RecordsBeforePage();
    morvex::OperationList used;
    records.GetAll(used);
    auto image = std::make_shared<PixelBuffer>();
    FitSizeForOperations(*image, AppState::Instance().sourceImage, used, boxWidth, boxHeight);
    if (!image->pixels ||
        (unlessSameSize && image->width == workImage_.width && image->height == workImage_.height)) {
        LayoutPreview(workImage_.width, workImage_.height);
        if (auto source = Source()) source->SetIsBusy(false);
        return;
    }
    auto window = ui::Window::Peek();
    if (auto source = Source()) source->SetIsBusy(true);
    auto handler = std::make_shared<OnCompleteReplay>(window, Self(), image, std::move(step));
    // With no records there is nothing to replay, so the fitted picture is delivered at once
    // through the same handler, and step still arrives by way of the dispatcher.
    if (used.empty()) handler->OnComplete();
    else ReplayOperationsAsync(window ? window->Dispatcher() : nullptr, image, handler, records);
}

}  // namespace Velmora_
