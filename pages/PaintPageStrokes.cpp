// Brush layers, dabs and strokes of the paint page, and its record.
#include <algorithm>

#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"
#include "bridge/ComposingWrappers.h"
#include "bridge/OperationImages.h"
#include "operations/Operation.h"
#include "pages/PaintPage.h"

namespace Velmora_ {

using morvex::BrushStroke;

namespace {

// The brush settings of s in to, with no points.
void TakeBrushFields(BrushStroke& to, const BrushStroke& s) {
    to = s;
    to.points.clear();
}

}  // namespace

// The renderer may still hold a bitmap of the old layer, so callers also drop that when the brush
// changes.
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
    // When no layer can be built, the photo stands in for it, so the brush has pixels to paint
    // with.
    if (!DXImageSource::BuildBrushLayer(s, baseImage_, layer)) layer = baseImage_;
    ReplaceLayer(std::move(layer));
}

// Reads the colour from currentBrush_, which must be set before the call.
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
            // Effect 0 asks for no layer. Otherwise a change of level alone is enough to render
            // again.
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
    // cur refers to currentBrush_, so the comparison above has to be finished before this line
    // overwrites it. The colour and texture layers below read the new fields.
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
    // The work item gets its own buffer object and brush, so it does not reach into the page's
    // members from another thread.
    auto base = std::make_shared<PixelBuffer>(baseImage_);
    const BrushStroke brush = currentBrush_;
    auto window = ui::Window::Peek();
    // A weak pointer lets the page go away while the layer is being built; the result is then
    // dropped.
    std::weak_ptr<ToolPage> weak = Self();
    ThreadPoolRunAsync([base, brush, window, weak, photoWhenNone] {
        auto layer = std::make_shared<PixelBuffer>();
        // With photoWhenNone a failed build falls back to the photo; for a background picture the
        // layer stays as the build left it.
        if (!DXImageSource::BuildBrushLayer(brush, *base, *layer) && photoWhenNone) *layer = *base;
        auto dispatcher = window ? window->Dispatcher() : nullptr;
        if (!dispatcher) return;
        // The page and its controls are changed only back on the window's thread.
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [weak, layer, brush] {
            // Comes before the page check, so the busy state ends even when the page is gone.
            if (auto source = Source()) source->SetIsBusy(false);
            auto page = std::dynamic_pointer_cast<PaintPage>(weak.lock());
            if (!page) return;
            page->ReplaceLayer(std::move(*layer));
            page->DropLayerBitmap();
            page->PushRecentBrush(brush);
        });
    });
}

bool PaintPage::BeginStroke() {
    // Must be read before the panels close: a touch that shuts an open list panel paints nothing.
    // The brush tools popup is not among these names, so a stroke can start while it is open.
    bool panelOpen = false;
    for (const char* name : {"filtersFlyout", "colorsFlyout", "sketchFlyout", "backgroundsFlyout", "texturesFlyout"})
        panelOpen = panelOpen || Named<ui::Popup>(name)->IsOpen();
    const bool paint = !panZoomMode_ && !panelOpen;
    ClosePanelsExcept(nullptr);
    return paint;
}

void PaintPage::DrawDabAt(float x, float y) {
    FollowWithLens(x, y);
    // The shifted point is both stored and drawn, so a replay puts the dab in the same place:
    // (117, 60) becomes (100, 50).
    const float px = x - 17, py = y - 10;
    currentBrush_.points.push_back({px, py});
    // The first dab on a fresh page puts the photo into the renderer; later dabs build on what is
    // there.
    if (firstDab_) {
        renderer_->pixels = baseImage_;
        firstDab_ = false;
    }
    const bool cleaner = currentBrush_.brushType == morvex::kBrushCleaner;
    renderer_->DrawDabInto(renderer_->pixels, cleaner ? &baseImage_ : &layerImage_, px, py, currentBrush_.brushRadius,
                           !cleaner);
    ShowDabs();
}

void PaintPage::StoreStroke() {
    // The stroke is added while the brush still holds its points, and the commit follows so that
    // the record includes it. Clearing the points keeps them out of the next stroke.
    AddStroke(currentBrush_);
    currentBrush_.points.clear();
    CommitPaintOperation();
}

PixelBuffer PaintPage::DrawVisibleStrokes(PixelBuffer photo) const {
    // As a replay of the record draws them.
    DXImageSource r(std::max(1, photo.width), std::max(1, photo.height), true, false);
    // The renderer is given a pointer to photo, which is this function's own parameter and lasts
    // until the drawing is done.
    r.SetSource(&photo);
    r.BeginDrawWhole();
    r.DrawPaintStrokes(VisibleStrokes());
    r.EndDraw();
    return std::move(r.pixels);
}

void PaintPage::CommitPaintOperation() {
    isChanged_ = true;
    // The record holds the whole list of visible strokes, not just the latest change. The
    // picture's size goes with it, and StartReEdit hands the stored width to TakeRecordStrokes.
    PushRecord(morvex::CPaintInfo::Create(VisibleStrokes(), static_cast<float>(workImage_.width),
                                          static_cast<float>(workImage_.height)));
}

}  // namespace Velmora_
