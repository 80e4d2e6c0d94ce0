#include "pages/ColorSplashPage.h"

#include <algorithm>
#include <cmath>

#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"
#include "bridge/ComposingWrappers.h"
#include "bridge/OperationImages.h"
#include "operations/Operation.h"
#include "operations/TextUtils.h"
#include "platform/ui/Animation.h"

namespace Velmora_ {

using morvex::BrushStroke;

namespace {

BrushStroke GreyBrush() {
    BrushStroke s;
    s.brushType = morvex::kBrushFilter;
    s.effectId = 1;
    s.level = 0;
    return s;
}

void ScaleStrokes(std::vector<BrushStroke>& strokes, float scale) {
    for (auto& s : strokes) {
        s.brushRadius *= scale;
        for (auto& p : s.points) p.x *= scale, p.y *= scale;
    }
}

}  // namespace

ColorSplashPage::ColorSplashPage() : ToolPage("pages/ColorSplashPage.xaml") {
    auto& state = AppState::Instance();
    workImage_ = state.renderedImage;
    renderer_ = DXImageSource::Create(std::max(1, workImage_.width), std::max(1, workImage_.height), true, false);
    colourLayer_ = workImage_;
    renderer_->pixels = workImage_;
    auto lens = Named("lensFlyout");
    lens->SetCanvasLeft(0);
    lens->SetCanvasTop(0);
    currentStroke_.effectId = 0;
    currentStroke_.level = 0;
    currentStroke_.color = 0;
    currentStroke_.brushType = morvex::kBrushCleaner;
    currentStroke_.brushRadius = 25.0f;
    Wire();
}

void ColorSplashPage::Wire() {
    auto click = [this](const char* name, std::function<void()> f) {
        Named<ui::ButtonBase>(name)->Click += [f = std::move(f)](const ui::Inspectable&, ui::RoutedEventArgs&) { f(); };
    };
    Named<ui::ToggleButton>("panModeButton")->Checked += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        OnPanModeChecked();
    };
    Named<ui::ToggleButton>("BrushTools")->Checked += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject("animOpenBrushTools"))) sb->Begin();
        auto popup = Named<ui::Popup>("brushToolsFlyout");
        auto anchor = Named("BrushTools");
        auto window = ui::Window::Peek();
        const double W = window ? window->Bounds().Width : 0, H = window ? window->Bounds().Height : 0;
        const ui::Point at = anchor->TransformToVisual(nullptr).TransformPoint({0, 0});
        double left = at.X + anchor->Width() / 2 - popup->Width() / 2;
        left = std::max(0.0, std::min(left, W - popup->Width()));
        popup->SetCanvasLeft(left);
        popup->SetCanvasTop(H - popup->Height());
        popup->SetIsOpen(true);
    };
    Named<ui::Slider>("brushSize")->ValueChanged +=
        [this](const ui::Inspectable&, ui::RangeBaseValueChangedEventArgs& e) { OnBrushSizeChanged(e.NewValue); };
    click("homeButton", [this] { OnHomeClick(); });
    click("undoButton", [this] { OnUndoClick(); });
    click("redoButton", [this] { OnRedoClick(); });
    click("applyButton", [this] { OnOkClick(); });
    click("colourBrushButton", [this] { OnColourBrushClick(); });
    click("greyBrushButton", [this] { OnGreyBrushClick(); });
}

void ColorSplashPage::OnArrived() {
    HookPointer("rootGrid", &ui::UIElement::PointerPressed, [this](ui::PointerRoutedEventArgs& e) { OnPointerPressed(e); });
    HookPointer("rootGrid", &ui::UIElement::PointerMoved, [this](ui::PointerRoutedEventArgs& e) { OnPointerMoved(e); });
    HookPointer("rootGrid", &ui::UIElement::PointerReleased, [this](ui::PointerRoutedEventArgs&) { OnPointerReleased(); });
    HookPointer("brushSize", &ui::UIElement::PointerEntered,
        [this](ui::PointerRoutedEventArgs&) { Named<ui::Popup>("lensFlyout")->SetIsOpen(true); });
    HookPointer("brushSize", &ui::UIElement::PointerExited,
        [this](ui::PointerRoutedEventArgs&) { Named<ui::Popup>("lensFlyout")->SetIsOpen(false); });

    LayoutPreview(workImage_.width, workImage_.height);
    ShowImage();
    EnsureFilterLayerRunner();
    if (auto source = Source()) source->SetIsBusy(true);
    auto colour = std::make_shared<PixelBuffer>(colourLayer_);
    auto window = ui::Window::Peek();
    std::weak_ptr<ToolPage> weak = Self();
    ThreadPoolRunAsync([colour, window, weak] {
        auto grey = std::make_shared<PixelBuffer>();
        if (!DXImageSource::BuildBrushLayer(GreyBrush(), *colour, *grey)) *grey = *colour;
        auto dispatcher = window ? window->Dispatcher() : nullptr;
        if (!dispatcher) return;
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [weak, grey] {
            if (auto page = std::dynamic_pointer_cast<ColorSplashPage>(weak.lock())) page->OnGreyLayerReady(std::move(*grey));
            else if (auto source = Source()) source->SetIsBusy(false);
        });
    });
}

void ColorSplashPage::OnGreyLayerReady(PixelBuffer grey) {
    greyLayer_ = std::move(grey);
    renderer_->pixels = greyLayer_;
    const auto* record = Args().IsReEdit && Args().Operation ? morvex::PayloadIf<morvex::CColorSplashInfo>(*Args().Operation)
                                                              : nullptr;
    if (record) {
        const float W = static_cast<float>(morvex::RoundHalfAway(record->imageWidth));
        strokes_ = record->items;
        ScaleStrokes(strokes_, W > 0 ? static_cast<float>(AppState::Instance().renderedImage.width) / W : 1.0f);
        if (!strokes_.empty()) {
            undoPosition_ = static_cast<int32_t>(strokes_.size()) - 1;
            firstDab_ = false;
            renderer_->pixels = DrawStrokesInEffect();
        }
    }
    Show();
    if (auto source = Source()) source->SetIsBusy(false);
}

void ColorSplashPage::OnLayoutChanged() {
    if (auto popup = FindName<ui::Popup>("brushToolsFlyout")) popup->SetIsOpen(false);
    if (!resizeTimer_) {
        resizeTimer_ = ui::DispatcherTimer::Create();
        resizeTimer_->SetInterval(ui::TimeSpan::FromSeconds(0.5));
        tickToken_ = resizeTimer_->Tick += [this](const ui::Inspectable&, ui::EventArgs&) { OnResizeTimerTick(); };
    }
    resizeTimer_->Stop();
    resizeTimer_->Start();
    if (auto source = Source()) source->SetIsBusy(true);
    const FitArea& fit = GetFitArea();
    int32_t w = workImage_.width, h = workImage_.height;
    if (w > 0 && h > 0 && fit.width > 0 && fit.height > 0) FitSize(w, h, fit.width, fit.height, &w, &h, true);
    LayoutPreview(w, h);
}


namespace {

// A replayed colour layer handed to the UI thread.
class OnCompleteResize : public IOnCompleteHandler {
public:
    OnCompleteResize(ui::WindowPtr window, std::weak_ptr<ToolPage> page, std::shared_ptr<PixelBuffer> image,
                     std::function<void(ColorSplashPage*, PixelBuffer)> step)
        : window_(std::move(window)), page_(std::move(page)), image_(std::move(image)), step_(std::move(step)) {}
    void OnComplete() override {
        auto dispatcher = window_ ? window_->Dispatcher() : nullptr;
        if (!dispatcher) return;
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page = page_, image = image_, step = step_] {
            step(std::dynamic_pointer_cast<ColorSplashPage>(page.lock()).get(), std::move(*image));
        });
    }

private:
    ui::WindowPtr window_;
    std::weak_ptr<ToolPage> page_;
    std::shared_ptr<PixelBuffer> image_;
    std::function<void(ColorSplashPage*, PixelBuffer)> step_;
};

}  // namespace

void ColorSplashPage::OnResizeTimerTick() {
    resizeTimer_->Stop();
    ComputeFitArea();
    const FitArea& fit = GetFitArea();
    const morvex::OperationHistory records = RecordsBeforePage();
    morvex::OperationList used;
    records.GetAll(used);
    auto image = std::make_shared<PixelBuffer>();
    FitSizeForOperations(*image, AppState::Instance().sourceImage, used, fit.width, fit.height);
    if (!image->pixels || (image->width == workImage_.width && image->height == workImage_.height)) {
        LayoutPreview(workImage_.width, workImage_.height);
        if (auto source = Source()) source->SetIsBusy(false);
        return;
    }
    auto window = ui::Window::Peek();
    auto handler = std::make_shared<OnCompleteResize>(
        window, Self(), image, [](ColorSplashPage* p, PixelBuffer colour) {
            if (p) p->RebuildAfterResize(std::move(colour));
            else if (auto source = Source()) source->SetIsBusy(false);
        });
    if (used.empty()) handler->OnComplete();
    else ReplayOperationsAsync(window ? window->Dispatcher() : nullptr, image, handler, records);
}

void ColorSplashPage::RebuildAfterResize(PixelBuffer colour) {
    const float scale =
        workImage_.width > 0 ? static_cast<float>(colour.width) / static_cast<float>(workImage_.width) : 1.0f;
    ScaleStrokes(strokes_, scale);
    colourLayer_ = std::move(colour);
    workImage_ = colourLayer_;
    PixelBuffer grey;
    if (!DXImageSource::BuildBrushLayer(GreyBrush(), colourLayer_, grey)) grey = colourLayer_;
    greyLayer_ = std::move(grey);
    renderer_ = DXImageSource::Create(colourLayer_.width, colourLayer_.height, true, false);
    renderer_->pixels = undoPosition_ >= 0 ? DrawStrokesInEffect() : greyLayer_;
    firstDab_ = false;
    Show();
    if (auto source = Source()) source->SetIsBusy(false);
    ShowImage();
    LayoutPreview(workImage_.width, workImage_.height);
}

void ColorSplashPage::OnLeaving() {
    if (resizeTimer_) {
        resizeTimer_->Stop();
        resizeTimer_->Tick -= tickToken_;
    }
    if (auto popup = FindName<ui::Popup>("brushToolsFlyout")) popup->SetIsOpen(false);
    UnhookPointers();
}

void ColorSplashPage::LayoutPreview(int32_t w, int32_t h) {
    LayoutImage(w, h);
    auto lensImage = Named("lensSelectedImage1");
    lensImage->SetWidth(w);
    lensImage->SetHeight(h);
    const FitArea& fit = GetFitArea();
    auto scroll = Named("scrollViewer");
    scroll->SetCanvasLeft(fit.left - 17);
    scroll->SetCanvasTop(fit.top - 20);
    scroll->SetWidth(fit.width + 34);
    scroll->SetHeight(fit.height + 40);
    auto grid = Named("lensScrollViewerGrid");
    grid->SetWidth(w + 34 + 200);
    grid->SetHeight(h + 34 + 200);
    lensImage->SetCanvasLeft(117);
    lensImage->SetCanvasTop(117);
}

void ColorSplashPage::ShowImage() {
    for (const char* name :
         {"selectedImage1", "selectedImageLeftShadow", "selectedImageRightShadow", "selectedImageBottomShadow"})
        Named(name)->SetVisibility(ui::Visibility::Visible);
}

void ColorSplashPage::Show() {
    if (auto source = Source()) source->SetSelectedImage1(BitmapOf(renderer_->pixels));
}

void ColorSplashPage::SelectBrush(int32_t brushType, int32_t effectId) {
    if (auto popup = FindName<ui::Popup>("brushToolsFlyout")) popup->SetIsOpen(false);
    panMode_ = false;
    if (auto toggle = FindName<ui::ToggleButton>("panModeButton")) toggle->SetIsChecked(false);
    auto scroll = Named<ui::ScrollViewer>("scrollViewer");
    scroll->SetHorizontalScrollMode(ui::ScrollMode::Disabled);
    scroll->SetVerticalScrollMode(ui::ScrollMode::Disabled);
    scroll->SetZoomMode(ui::ZoomMode::Disabled);
    Named("brushSize")->SetVisibility(ui::Visibility::Visible);
    Named("brushSizeLabel")->SetVisibility(ui::Visibility::Visible);
    if (currentStroke_.brushType != brushType) renderer_->ReleaseDabBitmap();
    currentStroke_.brushType = brushType;
    currentStroke_.effectId = effectId;
}

void ColorSplashPage::OnPanModeChecked() {
    panMode_ = true;
    auto scroll = Named<ui::ScrollViewer>("scrollViewer");
    scroll->SetHorizontalScrollMode(ui::ScrollMode::Enabled);
    scroll->SetVerticalScrollMode(ui::ScrollMode::Enabled);
    scroll->SetZoomMode(ui::ZoomMode::Enabled);
    scroll->Focus(ui::FocusState::Programmatic);
    Named("brushSize")->SetVisibility(ui::Visibility::Collapsed);
    Named("brushSizeLabel")->SetVisibility(ui::Visibility::Collapsed);
}

void ColorSplashPage::OnBrushSizeChanged(double value) {
    currentStroke_.brushRadius = static_cast<float>(value * 0.5);
    for (const char* name : {"lensFingerBlack", "lensFingerWhite"}) {
        auto e = Named(name);
        e->SetWidth(kLensZoom * value);
        e->SetHeight(kLensZoom * value);
    }
}

void ColorSplashPage::OnPointerPressed(ui::PointerRoutedEventArgs& e) {
    // A press a control took (a tool bar button, a slider) is not a stroke.
    if (panMode_ || e.Handled) return;
    pressed_ = true;
    Named<ui::Popup>("lensFlyout")->SetIsOpen(true);
    TakePoint(e);
}

void ColorSplashPage::OnPointerMoved(ui::PointerRoutedEventArgs& e) {
    if (panMode_ || !pressed_) return;
    TakePoint(e);
}

void ColorSplashPage::TakePoint(ui::PointerRoutedEventArgs& e) {
    const ui::Point p = e.GetCurrentPoint(Named("scrollViewerGrid")).Position;
    if (p.X == lastPoint_.X && p.Y == lastPoint_.Y) return;
    lastPoint_ = p;
    PlaceLens(e.GetCurrentPoint(Named("canvas")).Position);
    AddStrokePoint(static_cast<float>(p.X), static_cast<float>(p.Y));
}

void ColorSplashPage::AddStrokePoint(float x, float y) {
    Named<ui::ScrollViewer>("lensScrollViewer")
        ->ChangeView((x + 100.0) * kLensZoom - 100, (y + 100.0) * kLensZoom - 100 + 15, kLensZoom, true);
    const float px = x - 17, py = y - 10;
    currentStroke_.points.push_back({px, py});
    if (firstDab_) {
        renderer_->pixels = greyLayer_;
        firstDab_ = false;
    }
    const bool colour = currentStroke_.brushType == morvex::kBrushCleaner;
    renderer_->DrawDabInto(renderer_->pixels, colour ? &colourLayer_ : &greyLayer_, px, py, currentStroke_.brushRadius,
                           true);
    Show();
}

void ColorSplashPage::PlaceLens(ui::Point point) {
    auto window = ui::Window::Peek();
    const double H = window ? window->Bounds().Height : 0;
    auto lens = Named("lensFlyout");
    if (point.X < 300 && point.Y < 300 && lens->CanvasTop() < H / 2) lens->SetCanvasTop(H - 304);
    else if (point.X < 300 && point.Y > H - 404 && lens->CanvasTop() > H / 2) lens->SetCanvasTop(100);
}

void ColorSplashPage::OnPointerReleased() {
    if (panMode_ || !pressed_) return;
    Named<ui::Popup>("lensFlyout")->SetIsOpen(false);
    pressed_ = false;
    const int32_t count = static_cast<int32_t>(strokes_.size());
    if (undoPosition_ >= 0 && undoPosition_ < count - 1) strokes_.resize(size_t(undoPosition_) + 1);
    else if (undoPosition_ == -1) strokes_.clear();
    strokes_.push_back(currentStroke_);
    undoPosition_ = static_cast<int32_t>(strokes_.size()) - 1;
    currentStroke_.points.clear();
    PushColorSplashOperation();
}

std::vector<BrushStroke> ColorSplashPage::StrokesInEffect() const {
    return std::vector<BrushStroke>(strokes_.begin(), strokes_.begin() + (undoPosition_ + 1));
}

PixelBuffer ColorSplashPage::DrawStrokesInEffect() const {
    // As a replay of the record draws them: the grey base, then the strokes.
    PixelBuffer colour = colourLayer_;
    DXImageSource r(std::max(1, colour.width), std::max(1, colour.height), true, false);
    r.SetSource(&colour);
    r.BeginDrawWhole();
    r.DrawSplashStrokes(StrokesInEffect());
    r.EndDraw();
    return std::move(r.pixels);
}

void ColorSplashPage::PushColorSplashOperation() {
    hasChanges_ = true;
    PushRecord(morvex::CColorSplashInfo::Create(StrokesInEffect(), static_cast<float>(workImage_.width),
                                                static_cast<float>(workImage_.height)));
}

void ColorSplashPage::OnUndoClick() {
    if (undoPosition_ == -1) return;
    --undoPosition_;
    workImage_ = colourLayer_;
    renderer_->ReleaseDabBitmap();
    renderer_->pixels = DrawStrokesInEffect();
    firstDab_ = false;
    Show();
    PushColorSplashOperation();
}

void ColorSplashPage::OnRedoClick() {
    const int32_t count = static_cast<int32_t>(strokes_.size());
    if (strokes_.empty() || undoPosition_ >= count - 1) return;
    ++undoPosition_;
    const BrushStroke stroke = strokes_[size_t(undoPosition_)];
    if (firstDab_) {
        renderer_->pixels = greyLayer_;
        firstDab_ = false;
    }
    renderer_->ReleaseDabBitmap();
    const bool colour = stroke.brushType == morvex::kBrushCleaner;
    for (const auto& p : stroke.points)
        renderer_->DrawDabInto(renderer_->pixels, colour ? &colourLayer_ : &greyLayer_, p.x, p.y, stroke.brushRadius,
                               false);
    Show();
    PushColorSplashOperation();
}

void ColorSplashPage::OnOkClick() {
    auto& state = AppState::Instance();
    if (!strokes_.empty() && undoPosition_ != -1) {
        if (auto source = Source()) source->SetCurrentPixels(nullptr, state.pixelsFlag);
        state.isChanged = true;
    }
    ReturnToEditor();
}

void ColorSplashPage::OnHomeClick() { StandardHome(); }

void ColorSplashPage::OnBackRequested() {
    if (!hasChanges_) ReturnToEditor();
    else Named<ui::Popup>("messageSave")->SetIsOpen(true);
}

}  // namespace Velmora_
