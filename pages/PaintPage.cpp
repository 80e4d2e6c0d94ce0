#include "pages/PaintPage.h"

#include <algorithm>
#include <cmath>

#include "Data/BrushDataSource.h"
#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"
#include "bridge/ComposingWrappers.h"
#include "bridge/OperationImages.h"
#include "operations/Operation.h"
#include "operations/TextUtils.h"
#include "pages/PackGroups.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

using morvex::BrushStroke;

namespace {

// The brush of a new page.
BrushStroke FirstBrush() {
    BrushStroke b;
    b.brushType = morvex::kBrushFilter;
    b.effectId = 1;
    b.level = 0;
    b.color = 0;
    b.brushRadius = 25.0f;
    return b;
}

// The brush settings of s in to, with no points.
void TakeBrushFields(BrushStroke& to, const BrushStroke& s) {
    to = s;
    to.points.clear();
}

const char* const kPanels[] = {"colorsFlyout", "filtersFlyout", "sketchFlyout",
                               "brushToolsFlyout", "backgroundsFlyout", "texturesFlyout"};

std::shared_ptr<Data::BrushDataSource> Brushes() {
    auto app = ui::Application::Current();
    if (!app || !app->Resources().count("BrushDataSource")) return nullptr;
    return Data::BrushDataSource::GetInstance();
}

}  // namespace

PaintPage::PaintPage() : ToolPage("pages/PaintPage.xaml") {
    currentBrush_ = FirstBrush();
    auto& state = AppState::Instance();
    workImage_ = state.renderedImage;
    renderer_ = DXImageSource::Create(std::max(1, workImage_.width), std::max(1, workImage_.height), true, false);
    baseImage_ = workImage_;
    renderer_->pixels = workImage_;
    auto lens = Named("lensFlyout");
    lens->SetCanvasLeft(10);
    lens->SetCanvasTop(100);
    Wire();
    loaded_ = true;
}

void PaintPage::Wire() {
    auto click = [this](const char* name, std::function<void()> f) {
        Named<ui::ButtonBase>(name)->Click += [f = std::move(f)](const ui::Inspectable&, ui::RoutedEventArgs&) { f(); };
    };
    Named<ui::ToggleButton>("panZoomButton")->Checked += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        EnterPanZoomMode();
    };
    click("BrushTools", [this] {
        ExitPanZoomMode();
        if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject("animOpenBrushTools"))) sb->Begin();
        auto popup = Named<ui::Popup>("brushToolsFlyout");
        ShowLayerPanel(Named("BrushTools"), popup);
        popup->SetIsOpen(true);
    });
    Named<ui::Slider>("brushSize")->ValueChanged +=
        [this](const ui::Inspectable&, ui::RangeBaseValueChangedEventArgs& e) { OnBrushSizeChanged(e.NewValue); };
    click("homeButton", [this] { OnHomeClick(); });
    click("undoButton", [this] { Undo(); });
    click("redoButton", [this] { Redo(); });
    click("applyButton", [this] { OnApplyClick(); });
    click("textureButton", [this] { OpenPanel("texturesFlyout", "animOpenTextures", "animOpenTexturesFrom"); });
    click("backgroundButton",
          [this] { OpenPanel("backgroundsFlyout", "animOpenBackgrounds", "animOpenBackgroundsFrom"); });
    click("cleanerButton", [this] { OnCleanerClick(); });
    click("filterButton", [this] { OpenPanel("filtersFlyout", "animOpenFilters", "animOpenFiltersFrom"); });
    click("sketchButton", [this] {
        if (Named<ui::Popup>("sketchFlyout")->IsOpen()) return;
        if (auto source = Source())
            if (auto sketch = source->GetSketchGroup()) ShowFilterGroup(sketch);
        OpenPanel("filtersFlyout", "animOpenFilters", "animOpenFiltersFrom");
    });
    click("colorButton", [this] { OpenPanel("colorsFlyout", "animOpenColors", "animOpenColorsFrom"); });
    click("recentBrush3", [this] { OnRecentBrushClick(2); });
    click("recentBrush2", [this] { OnRecentBrushClick(1); });
    click("recentBrush1", [this] { OnRecentBrushClick(0); });
    auto items = [this](const char* name, std::function<void(const ui::Inspectable&)> f) {
        Named<ui::GridView>(name)->ItemClick += [f = std::move(f)](const ui::Inspectable&, ui::ItemClickEventArgs& a) {
            f(a.ClickedItem);
        };
    };
    items("backgroundGridView", [this](const ui::Inspectable& i) { OnPictureItemClick(i, morvex::kBrushTexture); });
    auto packGroups = [this, items](const char* groups, const char* list, const wchar_t* builtIn, bool textures) {
        items(groups, [this, list, builtIn, textures](const ui::Inspectable& i) {
            auto g = std::dynamic_pointer_cast<Data::BrushDataGroup>(i);
            if (!g) return;
            OpenBrushPackGroup(g, builtIn, textures, Named<ui::Popup>("messageCheckInternetAccess"));
            Named<ui::GridView>(list)->SetItemsSource(g->Items());
        });
    };
    packGroups("backgroundGroupsGridView", "backgroundGridView", L"Backgrounds", false);
    packGroups("textureGroupsGridView", "textureGridView", L"Textures", true);
    items("textureGridView", [this](const ui::Inspectable& i) { OnPictureItemClick(i, morvex::kBrushPattern); });
    items("colorsGridView", [this](const ui::Inspectable& i) { OnColorItemClick(i); });
    items("sketchGridView", [this](const ui::Inspectable& i) { OnFilterItemClick(i); });
    items("filtersGridViewP", [this](const ui::Inspectable& i) { OnFilterItemClick(i); });
    items("filterGroupsGridViewP", [this](const ui::Inspectable& i) {
        auto source = Source();
        auto g = std::dynamic_pointer_cast<Data::EffectsPageDataGroup>(i);
        if (source && g && source->SelectedGroup() != g) ShowFilterGroup(g);
    });
}

void PaintPage::OnArrived() {
    auto& state = AppState::Instance();
    HookPointer("rootGrid", &ui::UIElement::PointerPressed, [this](ui::PointerRoutedEventArgs& e) { OnPointerPressed(e); });
    HookPointer("rootGrid", &ui::UIElement::PointerMoved, [this](ui::PointerRoutedEventArgs& e) { OnPointerMoved(e); });
    HookPointer("rootGrid", &ui::UIElement::PointerReleased, [this](ui::PointerRoutedEventArgs& e) { OnPointerReleased(e); });
    HookPointer("brushSize", &ui::UIElement::PointerEntered,
        [this](ui::PointerRoutedEventArgs&) { Named<ui::Popup>("lensFlyout")->SetIsOpen(true); });
    HookPointer("brushSize", &ui::UIElement::PointerExited,
        [this](ui::PointerRoutedEventArgs&) { Named<ui::Popup>("lensFlyout")->SetIsOpen(false); });

    int32_t tw = 0, th = 0;
    FitSize(std::max(1, state.renderedImage.width), std::max(1, state.renderedImage.height), 176, 176, &tw, &th, true);
    thumbnailCell_ = th + 20;
    if (auto brushes = Brushes()) {
        if (brushes->AllBackgrounds()->Size() > 0) brushes->SetSelectedBackgroundGroup(brushes->AllBackgrounds()->GetAt(0));
        if (brushes->AllTextures()->Size() > 0) brushes->SetSelectedTextureGroup(brushes->AllTextures()->GetAt(0));
        if (brushes->AllColors()->Size() > 0)
            Named<ui::GridView>("colorsGridView")->SetItemsSource(brushes->AllColors()->GetAt(0)->Items());
    }
    if (auto source = Source()) {
        Named<ui::GridView>("filterGroupsGridViewP")->SetItemsSource(source->AllFilters());
    }
    LayoutPreview(workImage_.width, workImage_.height);
    ShowPreview();
    if (Args().IsReEdit && Args().Operation) StartReEdit();
    else StartFilterLayer();
    if (auto source = Source()) {
        if (auto window = ui::Window::Peek()) source->StartLoading(window->Dispatcher());
        ReplayFitted(176, 176, &PaintPage::PrepareFilterThumbnails, false);
    }
}

// A replayed picture (the rebuilt base of a window size change, the filter
// thumbnails' image) handed to the UI thread.
class PaintPage::OnCompleteReplay : public IOnCompleteHandler {
public:
    using Step = void (PaintPage::*)(PixelBuffer);
    OnCompleteReplay(ui::WindowPtr window, std::weak_ptr<ToolPage> page, std::shared_ptr<PixelBuffer> image, Step step)
        : window_(std::move(window)), page_(std::move(page)), image_(std::move(image)), step_(step) {}
    void OnComplete() override {
        auto dispatcher = window_ ? window_->Dispatcher() : nullptr;
        if (!dispatcher) return;
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page = page_, image = image_, step = step_] {
            if (auto p = std::dynamic_pointer_cast<PaintPage>(page.lock())) ((*p).*step)(std::move(*image));
            else if (auto source = Source()) source->SetIsBusy(false);
        });
    }

private:
    ui::WindowPtr window_;
    std::weak_ptr<ToolPage> page_;
    std::shared_ptr<PixelBuffer> image_;
    Step step_;
};


// The picture of what the records make of the source fitted into a box, on
// the pool, then step on the UI thread.
void PaintPage::ReplayFitted(int32_t boxWidth, int32_t boxHeight, void (PaintPage::*step)(PixelBuffer), bool unlessSameSize) {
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
    auto handler = std::make_shared<OnCompleteReplay>(window, Self(), image, step);
    if (used.empty()) handler->OnComplete();
    else ReplayOperationsAsync(window ? window->Dispatcher() : nullptr, image, handler, records);
}

void PaintPage::ShowFilterGroup(const std::shared_ptr<Data::EffectsPageDataGroup>& group) {
    if (auto source = Source()) source->SelectGroup(group);
    Named<ui::GridView>("filtersGridViewP")->SetItemsSource(group ? group->Items() : nullptr);
}

void PaintPage::PrepareFilterThumbnails(PixelBuffer thumbnail) {
    if (auto source = Source()) {
        source->SetOrigImageOfFilterItems(BitmapOf(thumbnail));
        source->SetCurrentPixels(new PixelBuffer(std::move(thumbnail)), AppState::Instance().pixelsFlag);
        source->SelectGroup(nullptr);
        if (source->AllFilters()->Size() > 0) ShowFilterGroup(source->AllFilters()->GetAt(0));
        source->SetIsBusy(false);
    }
}

void PaintPage::OnLayoutChanged() {
    ClosePanelsExcept(nullptr);
    if (!resizeTimer_) {
        resizeTimer_ = ui::DispatcherTimer::Create();
        resizeTimer_->SetInterval(ui::TimeSpan::FromSeconds(0.5));
        tickToken_ = resizeTimer_->Tick += [this](const ui::Inspectable&, ui::EventArgs&) { OnResizeTimerTick(); };
    }
    resizeTimer_->Stop();
    resizeTimer_->Start();
    if (auto source = Source()) source->SetIsBusy(true);
    // The old preview stretched until the rebuild.
    const FitArea& fit = GetFitArea();
    int32_t w = workImage_.width, h = workImage_.height;
    if (w > 0 && h > 0 && fit.width > 0 && fit.height > 0) FitSize(w, h, fit.width, fit.height, &w, &h, true);
    LayoutPreview(w, h);
}

void PaintPage::OnResizeTimerTick() {
    resizeTimer_->Stop();
    ComputeFitArea();
    // The base comes from the history of arrival, which never holds this
    // page's strokes.
    const FitArea& fit = GetFitArea();
    ReplayFitted(fit.width, fit.height, &PaintPage::FinishResize, true);
}

void PaintPage::FinishResize(PixelBuffer base) {
    const float scale = workImage_.width > 0 ? static_cast<float>(base.width) / static_cast<float>(workImage_.width) : 1;
    for (auto& s : strokes_) {
        s.brushRadius *= scale;
        for (auto& p : s.points) p.x *= scale, p.y *= scale;
    }
    baseImage_ = std::move(base);
    // The current brush's layer at the new size.
    const BrushStroke brush = currentBrush_;
    currentBrush_ = BrushStroke{};
    if (brush.brushType == morvex::kBrushFilter && brush.effectId == 0) currentBrush_ = brush;
    else RenderLayerSync(brush);
    workImage_ = DrawVisibleStrokes(baseImage_);
    renderer_ = DXImageSource::Create(baseImage_.width, baseImage_.height, true, false);
    renderer_->pixels = workImage_;
    firstDab_ = false;
    if (auto source = Source()) {
        source->SetSelectedImage1(BitmapOf(workImage_));
        source->SetIsBusy(false);
    }
    ShowPreview();
    LayoutPreview(workImage_.width, workImage_.height);
}

void PaintPage::OnLeaving() {
    ClosePanelsExcept(nullptr);
    if (resizeTimer_) {
        resizeTimer_->Stop();
        resizeTimer_->Tick -= tickToken_;
    }
    UnhookPointers();
}

void PaintPage::LayoutPreview(int32_t w, int32_t h) {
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
    auto left = Named("lensSelectedImageLeftShadow"), right = Named("lensSelectedImageRightShadow"),
         bottom = Named("lensSelectedImageBottomShadow");
    left->SetHeight(h);
    right->SetHeight(h);
    bottom->SetWidth(w);
    const double L = left->Width(), R = right->Width(), B = bottom->Height();
    left->SetCanvasLeft(100);
    left->SetCanvasTop(117);
    lensImage->SetCanvasLeft(L + 100);
    lensImage->SetCanvasTop(117);
    right->SetCanvasLeft(L + w + 100);
    right->SetCanvasTop(117);
    bottom->SetCanvasLeft(L + 100);
    bottom->SetCanvasTop(h + 17 + 100);
    auto grid = Named("lensScrollViewerGrid");
    grid->SetWidth(L + w + R + 200);
    grid->SetHeight(h + 17 + B + 200);
}

void PaintPage::ShowPreview() {
    for (const char* name :
         {"selectedImage1", "selectedImageLeftShadow", "selectedImageRightShadow", "selectedImageBottomShadow"})
        Named(name)->SetVisibility(ui::Visibility::Visible);
}

// ---- layers -----------------------------------------------------------------

void PaintPage::ReplaceLayer(PixelBuffer layer) {
    layerImage_.Free();
    layerImage_ = std::move(layer);
    ++layerRenders_;
}

void PaintPage::RenderFilterLayer(int32_t effectId, int32_t level) {
    EnsureFilterLayerRunner();
    BrushStroke s;
    s.brushType = morvex::kBrushFilter;
    s.effectId = effectId;
    s.level = level;
    PixelBuffer layer;
    if (!DXImageSource::BuildBrushLayer(s, baseImage_, layer)) layer = baseImage_;
    ReplaceLayer(std::move(layer));
}

void PaintPage::RenderColorLayer() {
    PixelBuffer layer;
    DXImageSource::BuildBrushLayer(currentBrush_, baseImage_, layer);
    ReplaceLayer(std::move(layer));
}

void PaintPage::RenderTextureLayer() {
    PixelBuffer layer;
    DXImageSource::BuildBrushLayer(currentBrush_, baseImage_, layer);
    ReplaceLayer(std::move(layer));
}

void PaintPage::LoadBackgroundLayer(const std::wstring& path) {
    BrushStroke s;
    s.brushType = morvex::kBrushTexture;
    s.imagePath = path;
    PixelBuffer layer;
    DXImageSource::BuildBrushLayer(s, baseImage_, layer);
    ReplaceLayer(std::move(layer));
}

bool PaintPage::RenderLayerSync(const BrushStroke& stroke) {
    const BrushStroke& cur = currentBrush_;
    bool render = false;
    switch (stroke.brushType) {
        case morvex::kBrushFilter:
            render = stroke.effectId != 0 &&
                     !(cur.brushType == morvex::kBrushFilter && cur.effectId == stroke.effectId && cur.level == stroke.level);
            break;
        case morvex::kBrushColor:
            render = !(cur.brushType == morvex::kBrushColor && cur.color == stroke.color);
            break;
        case morvex::kBrushPattern:
        case morvex::kBrushTexture:
            render = !(cur.brushType == stroke.brushType && cur.imagePath == stroke.imagePath);
            break;
        default: break;
    }
    TakeBrushFields(currentBrush_, stroke);
    if (render) {
        switch (stroke.brushType) {
            case morvex::kBrushFilter: RenderFilterLayer(stroke.effectId, stroke.level); break;
            case morvex::kBrushColor: RenderColorLayer(); break;
            case morvex::kBrushPattern: RenderTextureLayer(); break;
            // Decoded on this thread: nothing waits on a worker.
            case morvex::kBrushTexture: LoadBackgroundLayer(stroke.imagePath); break;
            default: break;
        }
    }
    return render;
}

void PaintPage::StartFilterLayer() {
    EnsureFilterLayerRunner();
    StartLayerWork(true);
}

void PaintPage::StartLayerWork(bool photoWhenNone) {
    if (auto source = Source()) source->SetIsBusy(true);
    auto base = std::make_shared<PixelBuffer>(baseImage_);
    const BrushStroke brush = currentBrush_;
    auto window = ui::Window::Peek();
    std::weak_ptr<ToolPage> weak = Self();
    ThreadPoolRunAsync([base, brush, window, weak, photoWhenNone] {
        auto layer = std::make_shared<PixelBuffer>();
        if (!DXImageSource::BuildBrushLayer(brush, *base, *layer) && photoWhenNone) *layer = *base;
        auto dispatcher = window ? window->Dispatcher() : nullptr;
        if (!dispatcher) return;
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [weak, layer, brush] {
            if (auto source = Source()) source->SetIsBusy(false);
            auto page = std::dynamic_pointer_cast<PaintPage>(weak.lock());
            if (!page) return;
            page->ReplaceLayer(std::move(*layer));
            page->DropLayerBitmap();
            page->PushRecentBrush(brush);
        });
    });
}

void PaintPage::StartReEdit() {
    auto& state = AppState::Instance();
    const auto* record = morvex::PayloadIf<morvex::CPaintInfo>(*Args().Operation);
    if (!record) {
        StartFilterLayer();
        return;
    }
    const float W = static_cast<float>(morvex::RoundHalfAway(record->imageWidth));
    const float scale = W > 0 ? static_cast<float>(state.renderedImage.width) / W : 1.0f;
    strokes_ = record->items;
    for (auto& s : strokes_) {
        s.brushRadius *= scale;
        for (auto& p : s.points) p.x *= scale, p.y *= scale;
    }
    if (strokes_.empty()) {
        StartFilterLayer();
        return;
    }
    lastVisibleStroke_ = static_cast<int32_t>(strokes_.size()) - 1;
    firstDab_ = false;
    workImage_ = DrawVisibleStrokes(baseImage_);
    renderer_->pixels = workImage_;
    RebuildRecentBrushes(strokes_);
    ShowPreview();
    if (auto source = Source()) {
        source->SetSelectedImage1(BitmapOf(renderer_->pixels));
        source->SetIsBusy(false);
    }
}

// ---- painting -----------------------------------------------------------------

void PaintPage::OnPointerPressed(ui::PointerRoutedEventArgs& e) {
    // A press a control took (a tool bar button, a slider) is not a stroke.
    if (e.Handled) return;
    bool panelOpen = false;
    for (const char* name : {"filtersFlyout", "colorsFlyout", "sketchFlyout", "backgroundsFlyout", "texturesFlyout"})
        panelOpen = panelOpen || Named<ui::Popup>(name)->IsOpen();
    const bool paint = !panZoomMode_ && !panelOpen;
    ClosePanelsExcept(nullptr);
    if (!paint) return;
    strokeActive_ = true;
    Named<ui::Popup>("lensFlyout")->SetIsOpen(true);
    SampleStep(e);
}

void PaintPage::OnPointerMoved(ui::PointerRoutedEventArgs& e) {
    if (!strokeActive_ || panZoomMode_) return;
    SampleStep(e);
}

void PaintPage::SampleStep(ui::PointerRoutedEventArgs& e) {
    const ui::Point p = e.GetCurrentPoint(Named("scrollViewerGrid")).Position;
    if (p.X == lastPointerPosition_.X && p.Y == lastPointerPosition_.Y) return;
    lastPointerPosition_ = p;
    PlaceMagnifier(e.GetCurrentPoint(Named("canvas")).Position);
    DrawDabAt(static_cast<float>(p.X), static_cast<float>(p.Y));
}

void PaintPage::OnPointerReleased(ui::PointerRoutedEventArgs&) {
    if (!strokeActive_ || panZoomMode_) return;
    Named<ui::Popup>("lensFlyout")->SetIsOpen(false);
    strokeActive_ = false;
    StoreStroke();
}

void PaintPage::DrawDabAt(float x, float y) {
    Named<ui::ScrollViewer>("lensScrollViewer")
        ->ChangeView((x + 100.0) * kMagnifierZoom - 100, (y + 100.0) * kMagnifierZoom - 100 + 15, kMagnifierZoom, true);
    const float px = x - 17, py = y - 10;
    currentBrush_.points.push_back({px, py});
    if (firstDab_) {
        renderer_->pixels = baseImage_;
        firstDab_ = false;
    }
    const bool cleaner = currentBrush_.brushType == morvex::kBrushCleaner;
    renderer_->DrawDabInto(renderer_->pixels, cleaner ? &baseImage_ : &layerImage_, px, py, currentBrush_.brushRadius,
                           !cleaner);
    if (auto source = Source()) source->SetSelectedImage1(BitmapOf(renderer_->pixels));
}

void PaintPage::PlaceMagnifier(ui::Point point) {
    auto window = ui::Window::Peek();
    const double H = window ? window->Bounds().Height : 0;
    auto lens = Named("lensFlyout");
    if (point.X < 300 && point.Y < 300 && lens->CanvasTop() < H / 2) lens->SetCanvasTop(H - 304);
    else if (point.X < 300 && point.Y > H - 404 && lens->CanvasTop() > H / 2) lens->SetCanvasTop(100);
}

void PaintPage::StoreStroke() {
    if (!strokes_.empty()) {
        const int32_t count = static_cast<int32_t>(strokes_.size());
        if (lastVisibleStroke_ >= 0 && lastVisibleStroke_ < count - 1) strokes_.resize(size_t(lastVisibleStroke_) + 1);
        else if (lastVisibleStroke_ == -1) strokes_.clear();
    }
    strokes_.push_back(currentBrush_);
    lastVisibleStroke_ = static_cast<int32_t>(strokes_.size()) - 1;
    currentBrush_.points.clear();
    CommitPaintOperation();
}

std::vector<BrushStroke> PaintPage::VisibleStrokes() const {
    return std::vector<BrushStroke>(strokes_.begin(), strokes_.begin() + (lastVisibleStroke_ + 1));
}

PixelBuffer PaintPage::DrawVisibleStrokes(PixelBuffer photo) const {
    // As a replay of the record draws them.
    DXImageSource r(std::max(1, photo.width), std::max(1, photo.height), true, false);
    r.SetSource(&photo);
    r.BeginDrawWhole();
    r.DrawPaintStrokes(VisibleStrokes());
    r.EndDraw();
    return std::move(r.pixels);
}

void PaintPage::CommitPaintOperation() {
    isChanged_ = true;
    PushRecord(morvex::CPaintInfo::Create(VisibleStrokes(), static_cast<float>(workImage_.width),
                                          static_cast<float>(workImage_.height)));
}

void PaintPage::Undo() {
    if (lastVisibleStroke_ < 0) return;
    auto source = Source();
    if (source) source->SetIsBusy(true);
    --lastVisibleStroke_;
    workImage_ = baseImage_;
    if (lastVisibleStroke_ >= 0 && RenderLayerSync(strokes_[size_t(lastVisibleStroke_)])) DropLayerBitmap();
    renderer_->pixels = DrawVisibleStrokes(workImage_);
    firstDab_ = false;
    if (source) source->SetSelectedImage1(BitmapOf(renderer_->pixels));
    CommitPaintOperation();
    if (source) source->SetIsBusy(false);
}

void PaintPage::Redo() {
    const int32_t count = static_cast<int32_t>(strokes_.size());
    if (strokes_.empty() || !(lastVisibleStroke_ == -1 || lastVisibleStroke_ < count - 1)) return;
    ++lastVisibleStroke_;
    const BrushStroke stroke = strokes_[size_t(lastVisibleStroke_)];
    if (RenderLayerSync(stroke)) DropLayerBitmap();
    if (firstDab_) {
        renderer_->pixels = baseImage_;
        firstDab_ = false;
    }
    const bool cleaner = stroke.brushType == morvex::kBrushCleaner;
    for (const auto& p : stroke.points)
        renderer_->DrawDabInto(renderer_->pixels, cleaner ? &baseImage_ : &layerImage_, p.x, p.y, stroke.brushRadius,
                               !cleaner);
    if (auto source = Source()) source->SetSelectedImage1(BitmapOf(renderer_->pixels));
    CommitPaintOperation();
}

void PaintPage::OnApplyClick() {
    auto& state = AppState::Instance();
    if (!strokes_.empty() && lastVisibleStroke_ != -1) {
        if (auto source = Source()) source->SetCurrentPixels(nullptr, state.pixelsFlag);
        state.isChanged = true;
    }
    ReturnToEditor();
}

void PaintPage::OnHomeClick() { StandardHome(); }

void PaintPage::EnterPanZoomMode() {
    ClosePanelsExcept(nullptr);
    panZoomMode_ = true;
    auto scroll = Named<ui::ScrollViewer>("scrollViewer");
    scroll->SetHorizontalScrollMode(ui::ScrollMode::Enabled);
    scroll->SetVerticalScrollMode(ui::ScrollMode::Enabled);
    scroll->SetZoomMode(ui::ZoomMode::Enabled);
    scroll->Focus(ui::FocusState::Programmatic);
}

void PaintPage::ExitPanZoomMode() {
    auto scroll = Named<ui::ScrollViewer>("scrollViewer");
    scroll->SetHorizontalScrollMode(ui::ScrollMode::Disabled);
    scroll->SetVerticalScrollMode(ui::ScrollMode::Disabled);
    scroll->SetZoomMode(ui::ZoomMode::Disabled);
    panZoomMode_ = false;
    if (auto toggle = FindName<ui::ToggleButton>("panZoomButton")) toggle->SetIsChecked(false);
}

// ---- panels -----------------------------------------------------------------

void PaintPage::ClosePanelsExcept(const std::shared_ptr<ui::Popup>& keep) {
    for (const char* name : kPanels) {
        auto popup = Named<ui::Popup>(name);
        if (popup != keep && popup->IsOpen()) popup->SetIsOpen(false);
    }
}

void PaintPage::ShowLayerPanel(const ui::UIElementPtr& anchor, const std::shared_ptr<ui::Popup>& popup) {
    ClosePanelsExcept(popup);
    auto window = ui::Window::Peek();
    const double W = window ? std::floor(window->Bounds().Width) : 0;
    const ui::Point at = anchor->TransformToVisual(nullptr).TransformPoint({0, 0});
    popup->SetCanvasTop(at.Y - popup->Height());
    const std::string name = popup->Name();
    if (name == "filtersFlyout" || name == "sketchFlyout" || name == "colorsFlyout" || name == "backgroundsFlyout" ||
        name == "texturesFlyout") {
        popup->SetCanvasLeft(0);
        return;
    }
    double left = at.X + anchor->Width() / 2 - popup->Width() / 2;
    if (left >= 0 && left + popup->Width() > W) left = W - popup->Width();
    else if (left < 0) left = 0;
    popup->SetCanvasLeft(left);
}

void PaintPage::OpenPanel(const char* popupName, const char* storyboard, const char* animation) {
    auto popup = Named<ui::Popup>(popupName);
    if (popup->IsOpen()) return;
    auto window = ui::Window::Peek();
    const int32_t W = window ? static_cast<int32_t>(window->Bounds().Width) : 0;
    const int32_t cell = thumbnailCell_;
    const std::string name = popupName;
    auto size = [this](const char* element, double w, double h) {
        auto e = Named(element);
        e->SetWidth(w);
        e->SetHeight(h);
    };
    if (name == "colorsFlyout") {
        size(popupName, W, 120);
        size("colorsGridView", W - 4, 116);
    } else {
        const char* stack = name == "filtersFlyout" ? "filtersStackPanelP"
                            : name == "texturesFlyout" ? "textureStackPanel" : "backgroundStackPanel";
        const char* list = name == "filtersFlyout" ? "filtersGridViewP"
                           : name == "texturesFlyout" ? "textureGridView" : "backgroundGridView";
        const char* groups = name == "filtersFlyout" ? "filterGroupsGridViewP"
                             : name == "texturesFlyout" ? "textureGroupsGridView" : "backgroundGroupsGridView";
        size(popupName, W, cell + 139);
        size(stack, W - 4, cell + 135);
        size(list, W - 4, cell);
        size(groups, W - 4, 135);
        if (auto brushes = Brushes()) {
            if (name == "texturesFlyout") {
                Named<ui::GridView>(groups)->SetItemsSource(brushes->AllTextures());
                if (auto g = brushes->SelectedTextureGroup()) Named<ui::GridView>(list)->SetItemsSource(g->Items());
            } else if (name == "backgroundsFlyout") {
                Named<ui::GridView>(groups)->SetItemsSource(brushes->AllBackgrounds());
                if (auto g = brushes->SelectedBackgroundGroup()) Named<ui::GridView>(list)->SetItemsSource(g->Items());
            }
        }
    }
    auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject(storyboard));
    if (sb)
        if (auto a = sb->FindAnimation(animation)) a->From = -W;
    ShowLayerPanel(Named("BrushTools"), popup);
    popup->SetIsOpen(true);
    if (sb) sb->Begin();
}

void PaintPage::OnCleanerClick() {
    ExitPanZoomMode();
    ClosePanelsExcept(nullptr);
    if (currentBrush_.brushType != morvex::kBrushCleaner) DropLayerBitmap();
    currentBrush_.brushType = morvex::kBrushCleaner;
    currentBrush_.effectId = 0;
}

void PaintPage::OnFilterItemClick(const ui::Inspectable& item) {
    auto filter = std::dynamic_pointer_cast<Data::EffectsPageDataItem>(item);
    if (!filter) return;
    const int32_t id = static_cast<int32_t>(std::wcstol(filter->EffectId().c_str(), nullptr, 10));
    if (!(currentBrush_.brushType == morvex::kBrushFilter && currentBrush_.effectId == id)) DropLayerBitmap();
    currentBrush_.points.clear();
    currentBrush_.effectId = id;
    currentBrush_.brushType = morvex::kBrushFilter;
    StartFilterLayer();
    ClosePanelsExcept(nullptr);
}

void PaintPage::OnColorItemClick(const ui::Inspectable& item) {
    auto colour = std::dynamic_pointer_cast<Data::BrushDataItem>(item);
    if (!colour) return;
    const int32_t index = colour->ColorIndex();
    if (!(currentBrush_.brushType == morvex::kBrushColor && currentBrush_.color == index)) DropLayerBitmap();
    currentBrush_.points.clear();
    currentBrush_.brushType = morvex::kBrushColor;
    currentBrush_.color = index;
    RenderColorLayer();
    PushRecentBrush(currentBrush_);
    ClosePanelsExcept(nullptr);
}

void PaintPage::OnPictureItemClick(const ui::Inspectable& item, int32_t brushType) {
    auto picture = std::dynamic_pointer_cast<Data::BrushDataItem>(item);
    if (!picture) return;
    const std::wstring path = picture->Title();
    if (!(currentBrush_.brushType == brushType && currentBrush_.imagePath == path)) DropLayerBitmap();
    currentBrush_.points.clear();
    currentBrush_.imagePath = path;
    currentBrush_.brushType = brushType;
    ClosePanelsExcept(nullptr);
    if (brushType == morvex::kBrushPattern) {
        RenderTextureLayer();
        PushRecentBrush(currentBrush_);
        return;
    }
    // The picture is decoded on a work item; the page shows busy meanwhile.
    StartLayerWork(false);
}

void PaintPage::OnBrushSizeChanged(double value) {
    if (!loaded_) return;
    // The slider's own panel stays open while it is dragged.
    ClosePanelsExcept(Named<ui::Popup>("brushToolsFlyout"));
    Named<ui::ToggleButton>("BrushTools")->SetIsChecked(true);
    ExitPanZoomMode();
    currentBrush_.brushRadius = static_cast<float>(value * 0.5);
    for (const char* name : {"lensFingerBlack", "lensFingerWhite"}) {
        auto finger = Named(name);
        finger->SetWidth(kMagnifierZoom * value);
        finger->SetHeight(kMagnifierZoom * value);
    }
}

// ---- recent brushes -------------------------------------------------------------

ui::ImageSourcePtr PaintPage::StackImage(int32_t slot) {
    return Named<ui::Image>("imageStackImage" + std::to_string(slot + 1))->Source();
}

void PaintPage::SetStackImage(int32_t slot, const ui::ImageSourcePtr& image) {
    Named<ui::Image>("imageStackImage" + std::to_string(slot + 1))->SetSource(image);
}

void PaintPage::PushRecentBrush(const BrushStroke& brush) {
    ui::ImageSourcePtr thumbnail;
    if (layerImage_.pixels) {
        int32_t w = 0, h = 0;
        FitSizeCover(layerImage_.width, layerImage_.height, 56, 56, &w, &h);
        PixelBuffer small;
        small.Allocate(std::max(1, w), std::max(1, h));
        if (small.pixels) {
            PixelBuffer::CopyScaledTo(layerImage_, small);
            thumbnail = BitmapOf(small);
        }
    }
    int32_t visible = -1;
    if (!StackImage(2)) visible = !StackImage(1) ? (!StackImage(0) ? 0 : 1) : 2;
    for (int32_t i = 2; i > 0; --i) {
        recentBrushes_[size_t(i)] = recentBrushes_[size_t(i - 1)];
        SetStackImage(i, StackImage(i - 1));
    }
    recentBrushes_[0] = brush;
    recentBrushes_[0].points.clear();
    SetStackImage(0, thumbnail);
    if (visible >= 0) Named("imageStack" + std::to_string(visible + 1))->SetVisibility(ui::Visibility::Visible);
}

void PaintPage::RebuildRecentBrushes(const std::vector<BrushStroke>& strokes) {
    for (int32_t i = 0; i < 3; ++i) {
        Named("imageStack" + std::to_string(i + 1))->SetVisibility(ui::Visibility::Collapsed);
        SetStackImage(i, nullptr);
        recentBrushes_[size_t(i)] = BrushStroke{};
    }
    std::vector<BrushStroke> collected;
    for (auto it = strokes.rbegin(); it != strokes.rend() && collected.size() < 3; ++it) {
        const bool same = it->brushType != morvex::kBrushCleaner &&
                          std::any_of(collected.begin(), collected.end(), [&](const BrushStroke& c) {
                              if (c.brushType != it->brushType) return false;
                              const bool picture = c.brushType == morvex::kBrushPattern ||
                                                   c.brushType == morvex::kBrushTexture;
                              return !picture || c.imagePath == it->imagePath;
                          });
        if (!same) collected.push_back(*it);
    }
    for (auto it = collected.rbegin(); it != collected.rend(); ++it) {
        if (RenderLayerSync(*it)) DropLayerBitmap();
        PushRecentBrush(*it);
    }
}

void PaintPage::OnRecentBrushClick(int32_t slot) {
    Named<ui::Popup>("brushToolsFlyout")->SetIsOpen(false);
    const BrushStroke brush = recentBrushes_[size_t(slot)];
    if (RenderLayerSync(brush)) DropLayerBitmap();
    if (slot == 1) {
        std::swap(recentBrushes_[0], recentBrushes_[1]);
        auto a = StackImage(0), b = StackImage(1);
        SetStackImage(0, b);
        SetStackImage(1, a);
    } else if (slot == 2) {
        auto images = std::array<ui::ImageSourcePtr, 3>{StackImage(0), StackImage(1), StackImage(2)};
        std::rotate(recentBrushes_.begin(), recentBrushes_.begin() + 2, recentBrushes_.end());
        SetStackImage(0, images[2]);
        SetStackImage(1, images[0]);
        SetStackImage(2, images[1]);
    }
}

}  // namespace Velmora_
