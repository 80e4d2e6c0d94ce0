/*
 * Paints colour back into a grey version of the photo, or grey over it again, by copying dabs from
 * one of two equally sized layers into the renderer's pixels. OnArrived shows the photo and builds
 * the grey layer on the thread pool; OnGreyLayerReady then installs it on the UI thread and
 * redraws the strokes of a record being edited again. From there DrawDabAt extends the current
 * stroke, and EndStroke files it and pushes a record of the visible strokes. Undo and redo move
 * lastVisible_ through the stroke list, so it, the list and the pixels must change together.
 */
#include "pages/ColorSplashPage.h"

#include <algorithm>
#include <cmath>

#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"
#include "app/UiAccessors.h"
#include "bridge/ComposingWrappers.h"
#include "bridge/OperationImages.h"
#include "operations/Operation.h"
#include "pages/PageWiring.h"
#include "platform/ui/Animation.h"

namespace Velmora_ {

using morvex::BrushStroke;

ColorSplashPage::ColorSplashPage() : BrushStrokePage("pages/ColorSplashPage.xaml") {
    colourLayer_ = workImage_;
    auto lens = Named("lensFlyout");
    lens->SetCanvasLeft(0);
    lens->SetCanvasTop(0);
    currentStroke_.effectId = 0;
    currentStroke_.level = 0;
    currentStroke_.color = 0;
    currentStroke_.brushType = morvex::kBrushCleaner;
    // Matches a slider value of 50, since OnBrushSizeChanged halves the value.
    currentStroke_.brushRadius = 25.0f;
    wiring::Checks(*this, {
        {"panModeButton", [this](bool) { OnPanModeChecked(); }},
        {"BrushTools", [this](bool) { OpenBrushTools(); }},
    });
    wiring::Values(*this, {{"brushSize", [this](double v) { OnBrushSizeChanged(v); }}});
    wiring::Clicks(*this, {
        {"homeButton", [this] { OnHomeClick(); }},
        {"undoButton", [this] { OnUndoClick(); }},
        {"redoButton", [this] { OnRedoClick(); }},
        {"applyButton", [this] { OnOkClick(); }},
        {"colourBrushButton", [this] { OnColourBrushClick(); }},
        {"greyBrushButton", [this] { OnGreyBrushClick(); }},
    });
}

void ColorSplashPage::OpenBrushTools() {
    if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject("animOpenBrushTools"))) sb->Begin();
    auto popup = Named<ui::Popup>("brushToolsFlyout");
    // The popup takes its panel's size, so that it can be placed.
    auto panel = popup->Child();
    // An unset width can be NaN, for which the comparison is false too, so it counts as 0.
    const double pw = panel && panel->Width() > 0 ? panel->Width() : 0;
    const double ph = panel && panel->Height() > 0 ? panel->Height() : 0;
    popup->SetWidth(pw);
    popup->SetHeight(ph);
    auto anchor = Named("BrushTools");
    auto window = ui::Window::Peek();
    const double W = window ? window->Bounds().Width : 0, H = window ? window->Bounds().Height : 0;
    const ui::Rect at = GetElementBounds(anchor);
    double left = at.X + at.Width / 2 - pw / 2;
    // The right edge is limited first and the left edge last, so a panel wider than the window
    // starts at 0. With an anchor at 900, 56 wide, a panel of 300 and a window of 1000, 778
    // becomes 700.
    left = std::max(0.0, std::min(left, W - pw));
    popup->SetCanvasLeft(left);
    // Over the tool bar, which stays in reach while the panel is open.
    popup->SetCanvasTop(std::min(H, GetElementBounds(Named("colorSplashControls")).Y) - ph);
    popup->SetIsOpen(true);
}

void ColorSplashPage::OnArrived() {
    HookStrokePointers();
    LayoutPreview(workImage_.width, workImage_.height);
    ShowPicture();
    EnsureFilterLayerRunner();
    if (auto source = Source()) source->SetIsBusy(true);
    auto colour = std::make_shared<PixelBuffer>(colourLayer_);
    auto window = ui::Window::Peek();
    // The page may be gone before the grey layer is done, so the pool work holds it weakly.
    std::weak_ptr<ToolPage> weak = Self();
    ThreadPoolRunAsync([colour, window, weak] {
        auto grey = std::make_shared<PixelBuffer>();
        // When the filter fails, the colour picture stands in as the grey layer, so painting still
        // has a base.
        if (!DXImageSource::BuildBrushLayer(GreyFilterBrush(), *colour, *grey)) *grey = *colour;
        auto dispatcher = window ? window->Dispatcher() : nullptr;
        if (!dispatcher) return;
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [weak, grey] {
            // Without the page the busy flag is still cleared, because the data source outlives
            // it.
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
        TakeRecordStrokes(record->items, record->imageWidth);
        if (!strokes_.empty()) {
            // Every restored stroke starts out visible: three strokes give 2.
            lastVisible_ = static_cast<int32_t>(strokes_.size()) - 1;
            // Keeps the next dab from resetting the pixels to the plain grey layer, which would
            // wipe the restored strokes.
            firstDab_ = false;
            renderer_->pixels = DrawStrokesInEffect();
        }
    }
    ShowDabs();
    if (auto source = Source()) source->SetIsBusy(false);
}

void ColorSplashPage::ClosePanels() {
    if (auto popup = FindName<ui::Popup>("brushToolsFlyout")) popup->SetIsOpen(false);
}

void ColorSplashPage::OnResizeTimerTick() {
    const FitArea& fit = GetFitArea();
    ReplayFitted(fit.width, fit.height,
                 [](BrushStrokePage& p, PixelBuffer colour) {
                     static_cast<ColorSplashPage&>(p).RebuildAfterResize(std::move(colour));
                 },
                 true);
}

void ColorSplashPage::RebuildAfterResize(PixelBuffer colour) {
    // Taken before workImage_ is replaced below, as it needs the old width: going from 800 to 600
    // gives 0.75.
    const float scale =
        workImage_.width > 0 ? static_cast<float>(colour.width) / static_cast<float>(workImage_.width) : 1.0f;
    ScaleStrokes(strokes_, scale);
    colourLayer_ = std::move(colour);
    workImage_ = colourLayer_;
    PixelBuffer grey;
    if (!DXImageSource::BuildBrushLayer(GreyFilterBrush(), colourLayer_, grey)) grey = colourLayer_;
    greyLayer_ = std::move(grey);
    renderer_ = DXImageSource::Create(colourLayer_.width, colourLayer_.height, true, false);
    // The replay reads colourLayer_ and the stroke list, so both must already have the new size.
    renderer_->pixels = lastVisible_ >= 0 ? DrawStrokesInEffect() : greyLayer_;
    firstDab_ = false;
    ShowDabs();
    if (auto source = Source()) source->SetIsBusy(false);
    ShowPicture();
    LayoutPreview(workImage_.width, workImage_.height);
}

void ColorSplashPage::LayoutPreview(int32_t w, int32_t h) {
    LayoutViewer(w, h);
    PlaceToolBar("colorSplashControls", 6 * 56, 1);
    auto lensImage = Named("lensSelectedImage1");
    auto grid = Named("lensScrollViewerGrid");
    // The extra 234 is twice the image's offset of 117 set below, so an image w wide has the same
    // margin on both sides.
    grid->SetWidth(w + 34 + 200);
    grid->SetHeight(h + 34 + 200);
    lensImage->SetCanvasLeft(117);
    lensImage->SetCanvasTop(117);
}

void ColorSplashPage::SelectBrush(int32_t brushType, int32_t effectId) {
    ClosePanels();
    panMode_ = false;
    if (auto toggle = FindName<ui::ToggleButton>("panModeButton")) toggle->SetIsChecked(false);
    SetPanZoom(false);
    Named("brushSize")->SetVisibility(ui::Visibility::Visible);
    // Choosing the same brush again keeps the bitmap; only a change of type drops it.
    if (currentStroke_.brushType != brushType) renderer_->ReleaseDabBitmap();
    currentStroke_.brushType = brushType;
    currentStroke_.effectId = effectId;
}

void ColorSplashPage::OnPanModeChecked() {
    panMode_ = true;
    SetPanZoom(true);
    Named("brushSize")->SetVisibility(ui::Visibility::Collapsed);
}

void ColorSplashPage::OnBrushSizeChanged(double value) {
    // The slider gives a diameter: 50 makes a radius of 25, while the lens finger takes the full
    // value.
    currentStroke_.brushRadius = static_cast<float>(value * 0.5);
    SizeLensFinger(value);
}

void ColorSplashPage::DrawDabAt(float x, float y) {
    FollowWithLens(x, y);
    const float px = x - 17, py = y - 10;
    // The stroke records the shifted point that is also drawn, so a replay lands where the dab
    // did.
    currentStroke_.points.push_back({px, py});
    if (firstDab_) {
        renderer_->pixels = greyLayer_;
        firstDab_ = false;
    }
    const bool colour = currentStroke_.brushType == morvex::kBrushCleaner;
    // The brush copies from a layer rather than mixing a colour, which is why grey can be painted
    // over colour and back without loss.
    renderer_->DrawDabInto(renderer_->pixels, colour ? &colourLayer_ : &greyLayer_, px, py, currentStroke_.brushRadius,
                           true);
    ShowDabs();
}

void ColorSplashPage::EndStroke() {
    // Filed before the points are cleared and before the push, whose record is built from the
    // visible strokes. Brush type and radius stay for the next stroke.
    AddStroke(currentStroke_);
    currentStroke_.points.clear();
    PushColorSplashOperation();
}

PixelBuffer ColorSplashPage::DrawStrokesInEffect() const {
    // As a replay of the record draws them: the grey base, then the strokes.
    PixelBuffer colour = colourLayer_;
    DXImageSource r(std::max(1, colour.width), std::max(1, colour.height), true, false);
    // The renderer is given a pointer to the local copy, which therefore has to live until
    // EndDraw.
    r.SetSource(&colour);
    r.BeginDrawWhole();
    r.DrawSplashStrokes(VisibleStrokes());
    r.EndDraw();
    // A member of a local is not moved on return by itself, hence the explicit move.
    return std::move(r.pixels);
}

void ColorSplashPage::PushColorSplashOperation() {
    // Undo comes through here as well, so leaving after an undo still brings up the save prompt.
    hasChanges_ = true;
    PushRecord(morvex::CColorSplashInfo::Create(VisibleStrokes(), static_cast<float>(workImage_.width),
                                                static_cast<float>(workImage_.height)));
}

void ColorSplashPage::OnUndoClick() {
    if (lastVisible_ == -1) return;
    // The stroke stays in the list for redo. Dabs overwrite what was below them, so the remaining
    // strokes are all drawn afresh: going from 2 to 1 replays strokes 0 and 1.
    --lastVisible_;
    workImage_ = colourLayer_;
    renderer_->ReleaseDabBitmap();
    renderer_->pixels = DrawStrokesInEffect();
    firstDab_ = false;
    ShowDabs();
    PushColorSplashOperation();
}

void ColorSplashPage::OnRedoClick() {
    if (!CanRedo()) return;
    ++lastVisible_;
    const BrushStroke stroke = strokes_[size_t(lastVisible_)];
    if (firstDab_) {
        renderer_->pixels = greyLayer_;
        firstDab_ = false;
    }
    renderer_->ReleaseDabBitmap();
    // Redo only adds to what is shown, so this one stroke is drawn on top instead of replaying
    // all.
    RedrawStroke(stroke, stroke.brushType == morvex::kBrushCleaner ? &colourLayer_ : &greyLayer_, false);
    ShowDabs();
    PushColorSplashOperation();
}

void ColorSplashPage::OnBackRequested() {
    if (!hasChanges_) ReturnToEditor();
    else Named<ui::Popup>("messageSave")->SetIsOpen(true);
}

}  // namespace Velmora_
