/*
 * Opens the paint page, wires its controls and keeps the shown picture in step with the list of
 * strokes. The constructor wires the markup; on arrival the page either restores the strokes of a
 * record or starts a fresh filter brush. Strokes are drawn over baseImage_, which stays unpainted,
 * while renderer_->pixels holds what is shown. lastVisible_ is the index of the last stroke in
 * force, or -1 for none, and undo and redo just move it. Both then commit the visible strokes as
 * the new record.
 */
#include "pages/PaintPage.h"

#include <algorithm>
#include <cmath>

#include "Data/BrushDataSource.h"
#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"
#include "bridge/ComposingWrappers.h"
#include "bridge/OperationImages.h"
#include "operations/Operation.h"
#include "pages/CatalogTitles.h"
#include "pages/PackGroups.h"
#include "pages/PageWiring.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

using morvex::BrushStroke;

namespace {

// The brush of a new page.
BrushStroke FirstBrush() {
    BrushStroke b = BrushStrokePage::GreyFilterBrush();
    b.color = 0;
    // A radius of 25 matches a slider value of 50, since OnBrushSizeChanged halves the value.
    b.brushRadius = 25.0f;
    return b;
}

}  // namespace

PaintPage::PaintPage() : BrushStrokePage("pages/PaintPage.xaml") {
    currentBrush_ = FirstBrush();
    baseImage_ = workImage_;
    auto lens = Named("lensFlyout");
    lens->SetCanvasLeft(10);
    lens->SetCanvasTop(100);
    // The built-in group has no catalogue title.
    if (auto fit = std::dynamic_pointer_cast<TitleFitConverter>(FindResource("groupTitleFit"))) {
        fit->SetWidth(1e6);
        fit->SetFallback([](const ui::Inspectable&) { return std::wstring(L"Built-in"); });
    }
    Wire();
    // Set last, because OnBrushSizeChanged ignores the slider until then. A value change raised
    // while the page is being built therefore leaves the brush and the panels alone.
    loaded_ = true;
}

std::shared_ptr<Data::BrushDataSource> PaintPage::Brushes() {
    auto app = ui::Application::Current();
    // The instance is asked for only when the app has registered the resource, so callers must be
    // ready for null.
    if (!app || !app->Resources().count("BrushDataSource")) return nullptr;
    return Data::BrushDataSource::GetInstance();
}

void PaintPage::Wire() {
    using ui::Inspectable;
    // Only Checked is wired, so ExitPanZoomMode can uncheck the toggle without calling back into
    // the page.
    wiring::Checks(*this, {{"panZoomButton", [this](bool) { EnterPanZoomMode(); }}});
    wiring::Values(*this, {{"brushSize", [this](double v) { OnBrushSizeChanged(v); }}});
    // The recent brush buttons count from 1 and the slots from 0, so recentBrush3 passes slot 2.
    wiring::Clicks(*this, {
        {"BrushTools", [this] { OpenBrushTools(); }},
        {"homeButton", [this] { OnHomeClick(); }},
        {"undoButton", [this] { Undo(); }},
        {"redoButton", [this] { Redo(); }},
        {"applyButton", [this] { OnApplyClick(); }},
        {"textureButton", [this] { OpenPanel("texturesFlyout", "animOpenTextures", "animOpenTexturesFrom"); }},
        {"backgroundButton", [this] { OpenPanel("backgroundsFlyout", "animOpenBackgrounds", "animOpenBackgroundsFrom"); }},
        {"cleanerButton", [this] { OnCleanerClick(); }},
        {"filterButton", [this] { OpenPanel("filtersFlyout", "animOpenFilters", "animOpenFiltersFrom"); }},
        {"sketchButton", [this] { OnSketchClick(); }},
        {"colorButton", [this] { OpenPanel("colorsFlyout", "animOpenColors", "animOpenColorsFrom"); }},
        {"recentBrush3", [this] { OnRecentBrushClick(2); }},
        {"recentBrush2", [this] { OnRecentBrushClick(1); }},
        {"recentBrush1", [this] { OnRecentBrushClick(0); }},
    });
    wiring::Items(*this, {
        {"backgroundGridView", [this](const Inspectable& i) { OnPictureItemClick(i, morvex::kBrushTexture); }},
        {"backgroundGroupsGridView",
         [this](const Inspectable& i) { OnPackGroupClick(i, "backgroundGridView", L"Backgrounds", false); }},
        {"textureGroupsGridView",
         [this](const Inspectable& i) { OnPackGroupClick(i, "textureGridView", L"Textures", true); }},
        {"textureGridView", [this](const Inspectable& i) { OnPictureItemClick(i, morvex::kBrushPattern); }},
        {"colorsGridView", [this](const Inspectable& i) { OnColorItemClick(i); }},
        {"sketchGridView", [this](const Inspectable& i) { OnFilterItemClick(i); }},
        {"filtersGridViewP", [this](const Inspectable& i) { OnFilterItemClick(i); }},
        {"filterGroupsGridViewP", [this](const Inspectable& i) { OnFilterGroupClick(i); }},
    });
}

void PaintPage::OpenBrushTools() {
    ExitPanZoomMode();
    if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject("animOpenBrushTools"))) sb->Begin();
    auto popup = Named<ui::Popup>("brushToolsFlyout");
    // The popup takes its panel's size, so that it can be placed over the bar.
    if (auto panel = popup->Child()) {
        // This must come before ShowLayerPanel, which reads the popup's width and height to place
        // it.
        popup->SetWidth(panel->Width());
        popup->SetHeight(panel->Height());
    }
    ShowLayerPanel(Named("BrushTools"), popup);
    popup->SetIsOpen(true);
}

void PaintPage::OnSketchClick() {
    if (Named<ui::Popup>("sketchFlyout")->IsOpen()) return;
    // Sketches are shown in the filters panel: their group is put in the filter list first, then
    // that panel opens.
    if (auto source = Source())
        if (auto sketch = source->GetSketchGroup()) ShowFilterGroup(sketch);
    OpenPanel("filtersFlyout", "animOpenFilters", "animOpenFiltersFrom");
}

void PaintPage::OnPackGroupClick(const ui::Inspectable& item, const char* list, const wchar_t* builtIn, bool textures) {
    auto g = std::dynamic_pointer_cast<Data::BrushDataGroup>(item);
    if (!g) return;
    OpenBrushPackGroup(g, builtIn, textures, Named<ui::Popup>("messageCheckInternetAccess"));
    // The group's items are listed whether or not a download was started for it.
    Named<ui::GridView>(list)->SetItemsSource(g->Items());
}

void PaintPage::OnFilterGroupClick(const ui::Inspectable& item) {
    auto source = Source();
    auto g = std::dynamic_pointer_cast<Data::EffectsPageDataGroup>(item);
    // A click on the group already selected is ignored, which spares its list a reset.
    if (source && g && source->SelectedGroup() != g) ShowFilterGroup(g);
}

void PaintPage::OnArrived() {
    auto& state = AppState::Instance();
    HookStrokePointers();

    int32_t tw = 0, th = 0;
    // The sizes are raised to at least 1 so that an empty picture still gives a usable ratio.
    // OpenPanel builds its heights from the cell: a fitted height of 132 gives a cell of 152 and a
    // panel 291 high.
    FitSize(std::max(1, state.renderedImage.width), std::max(1, state.renderedImage.height), 176, 176, &tw, &th, true);
    thumbnailCell_ = th + 20;
    if (auto brushes = Brushes()) {
        // The first groups are selected here so that OpenPanel has items to show before a group is
        // clicked. The size checks guard GetAt(0) against an empty catalogue.
        if (brushes->AllBackgrounds()->Size() > 0) brushes->SetSelectedBackgroundGroup(brushes->AllBackgrounds()->GetAt(0));
        if (brushes->AllTextures()->Size() > 0) brushes->SetSelectedTextureGroup(brushes->AllTextures()->GetAt(0));
        if (brushes->AllColors()->Size() > 0)
            Named<ui::GridView>("colorsGridView")->SetItemsSource(brushes->AllColors()->GetAt(0)->Items());
    }
    if (auto source = Source()) {
        Named<ui::GridView>("filterGroupsGridViewP")->SetItemsSource(source->AllFilters());
    }
    LayoutPreview(workImage_.width, workImage_.height);
    ShowPicture();
    // Re-editing needs both the flag and an operation; otherwise the page starts with the first
    // brush's filter layer.
    if (Args().IsReEdit && Args().Operation) StartReEdit();
    else StartFilterLayer();
    if (auto source = Source()) {
        if (auto window = ui::Window::Peek()) source->StartLoading(window->Dispatcher());
        ReplayFitted(
            176, 176,
            [](BrushStrokePage& p, PixelBuffer thumbnail) {
                static_cast<PaintPage&>(p).PrepareFilterThumbnails(std::move(thumbnail));
            },
            false);
    }
}

void PaintPage::ShowFilterGroup(const std::shared_ptr<Data::EffectsPageDataGroup>& group) {
    if (auto source = Source()) source->SelectGroup(group);
    // A null group empties the list.
    Named<ui::GridView>("filtersGridViewP")->SetItemsSource(group ? group->Items() : nullptr);
}

void PaintPage::PrepareFilterThumbnails(PixelBuffer thumbnail) {
    if (auto source = Source()) {
        // The bitmap is made before the next line moves the thumbnail's pixels away.
        source->SetOrigImageOfFilterItems(BitmapOf(thumbnail));
        source->SetCurrentPixels(new PixelBuffer(std::move(thumbnail)), AppState::Instance().pixelsFlag);
        source->SelectGroup(nullptr);
        if (source->AllFilters()->Size() > 0) ShowFilterGroup(source->AllFilters()->GetAt(0));
        source->SetIsBusy(false);
    }
}

void PaintPage::OnResizeTimerTick() {
    // The base comes from the history of arrival, which never holds this
    // page's strokes.
    const FitArea& fit = GetFitArea();
    ReplayFitted(fit.width, fit.height,
                 [](BrushStrokePage& p, PixelBuffer base) { static_cast<PaintPage&>(p).FinishResize(std::move(base)); },
                 true);
}

void PaintPage::FinishResize(PixelBuffer base) {
    // The scale must be taken while workImage_ still has the old size. Going from 800 to 400 wide
    // gives 0.5; with no old width the strokes keep their size.
    const float scale = workImage_.width > 0 ? static_cast<float>(base.width) / static_cast<float>(workImage_.width) : 1;
    ScaleStrokes(strokes_, scale);
    baseImage_ = std::move(base);
    // The current brush's layer at the new size.
    const BrushStroke brush = currentBrush_;
    // With the brush cleared, RenderLayerSync no longer compares it with itself. Otherwise it
    // would find nothing changed and keep the layer of the old size.
    currentBrush_ = BrushStroke{};
    if (brush.brushType == morvex::kBrushFilter && brush.effectId == 0) currentBrush_ = brush;
    else RenderLayerSync(brush);
    // Needs the scaled strokes and the new base, both set above.
    workImage_ = DrawVisibleStrokes(baseImage_);
    renderer_ = DXImageSource::Create(baseImage_.width, baseImage_.height, true, false);
    renderer_->pixels = workImage_;
    // The renderer already holds the strokes. Were this true, the next dab would put the bare base
    // in their place.
    firstDab_ = false;
    if (auto source = Source()) {
        source->SetSelectedImage1(BitmapOf(workImage_));
        source->SetIsBusy(false);
    }
    ShowPicture();
    LayoutPreview(workImage_.width, workImage_.height);
}

void PaintPage::LayoutPreview(int32_t w, int32_t h) {
    LayoutViewer(w, h);
    // Eight brush tools over four actions, or all twelve in one row.
    PlaceToolBar("toolBar", 12 * 56, 2);
    auto lensImage = Named("lensSelectedImage1");
    auto left = Named("lensSelectedImageLeftShadow"), right = Named("lensSelectedImageRightShadow"),
         bottom = Named("lensSelectedImageBottomShadow");
    // The magnifier's picture gets a shadow on the left, right and bottom, with a margin of 100
    // around the whole. With w = 400 and side shadows 10 wide, the picture starts at 110, the
    // right shadow at 510, and the grid is 620 wide.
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

void PaintPage::StartReEdit() {
    // The payload is null when the operation is not a paint record; the page then opens as a new
    // one.
    const auto* record = morvex::PayloadIf<morvex::CPaintInfo>(*Args().Operation);
    if (!record) {
        StartFilterLayer();
        return;
    }
    TakeRecordStrokes(record->items, record->imageWidth);
    if (strokes_.empty()) {
        StartFilterLayer();
        return;
    }
    // All strokes of the record count as visible, so undo can step back through them one by one.
    lastVisible_ = static_cast<int32_t>(strokes_.size()) - 1;
    firstDab_ = false;
    workImage_ = DrawVisibleStrokes(baseImage_);
    renderer_->pixels = workImage_;
    // This also leaves the newest stroke's brush current with its layer rendered, so no filter
    // layer has to be started here.
    RebuildRecentBrushes(strokes_);
    ShowPicture();
    if (auto source = Source()) {
        source->SetSelectedImage1(BitmapOf(renderer_->pixels));
        source->SetIsBusy(false);
    }
}

void PaintPage::Undo() {
    if (lastVisible_ < 0) return;
    auto source = Source();
    if (source) source->SetIsBusy(true);
    // The stroke stays in strokes_ so that Redo can bring it back.
    --lastVisible_;
    // A stroke cannot be lifted off the pixels, so the picture is drawn again from the unpainted
    // base. With three strokes, lastVisible_ goes from 2 to 1 and strokes 0 and 1 are drawn.
    workImage_ = baseImage_;
    // The brush of the stroke that is now last becomes the current one. When its layer was remade,
    // the bitmap the renderer holds for dabs is dropped, as it belongs to the old layer.
    if (lastVisible_ >= 0 && RenderLayerSync(strokes_[size_t(lastVisible_)])) DropLayerBitmap();
    renderer_->pixels = DrawVisibleStrokes(workImage_);
    firstDab_ = false;
    if (source) source->SetSelectedImage1(BitmapOf(renderer_->pixels));
    CommitPaintOperation();
    if (source) source->SetIsBusy(false);
}

void PaintPage::Redo() {
    if (!CanRedo()) return;
    ++lastVisible_;
    const BrushStroke stroke = strokes_[size_t(lastVisible_)];
    // The layer must fit the stroke's brush before RedrawStroke paints from it.
    if (RenderLayerSync(stroke)) DropLayerBitmap();
    if (firstDab_) {
        renderer_->pixels = baseImage_;
        firstDab_ = false;
    }
    const bool cleaner = stroke.brushType == morvex::kBrushCleaner;
    // Unlike Undo, this draws one stroke on top of the pixels already shown. The cleaner takes its
    // pixels from the unpainted base, other brushes from the layer.
    RedrawStroke(stroke, cleaner ? &baseImage_ : &layerImage_, !cleaner);
    ShowDabs();
    CommitPaintOperation();
}

void PaintPage::EnterPanZoomMode() {
    ClosePanelsExcept(nullptr);
    panZoomMode_ = true;
    SetPanZoom(true);
}

void PaintPage::ExitPanZoomMode() {
    SetPanZoom(false);
    panZoomMode_ = false;
    // Unchecks the toggle for callers that leave the mode by another control, such as the brush
    // size slider.
    if (auto toggle = FindName<ui::ToggleButton>("panZoomButton")) toggle->SetIsChecked(false);
}

}  // namespace Velmora_
