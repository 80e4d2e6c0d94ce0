// Paint: strokes of a brush that reveals a layer (a filter of the photo, a
// palette colour, a tiled texture, a background picture or the unpainted
// photo) over the photo, kept as one paint record.
//
// The page's files: PaintPage.cpp (opening, the filter thumbnails, window
// sizes, undo, redo, OK and leaving), PaintPageStrokes.cpp (brush layers,
// dabs and strokes, the record), PaintPagePanels.cpp (the brush panels and
// the recent brushes).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "pages/BrushStrokePage.h"
#include "platform/ui/Animation.h"

namespace Data {
class BrushDataSource;
class EffectsPageDataGroup;
}

namespace Velmora_ {

class PaintPage : public BrushStrokePage {
public:
    PaintPage();

    // Zoom of the magnifier.
    static constexpr float kMagnifierZoom = kLensZoom;

    void Undo();
    void Redo();
    void OnApplyClick() { KeepStrokes(); }
    void OnHomeClick() { StandardHome(); }
    void EnterPanZoomMode();
    void ExitPanZoomMode();
    void DrawDabAt(float x, float y) override;
    void PlaceMagnifier(ui::Point point) { PlaceLens(point); }
    // Fits the layer to stroke's brush and takes its settings; true when the
    // layer was made again.
    bool RenderLayerSync(const morvex::BrushStroke& stroke);
    void ShowLayerPanel(const ui::UIElementPtr& anchor, const std::shared_ptr<ui::Popup>& popup);
    void ClosePanelsExcept(const std::shared_ptr<ui::Popup>& keep);
    void PushRecentBrush(const morvex::BrushStroke& brush);
    void RebuildRecentBrushes(const std::vector<morvex::BrushStroke>& strokes);
    void EnableRecentBrushButtons();

    int32_t LastVisibleStroke() const { return lastVisible_; }
    const morvex::BrushStroke& CurrentBrush() const { return currentBrush_; }
    const std::array<morvex::BrushStroke, 3>& RecentBrushes() const { return recentBrushes_; }
    const PixelBuffer& LayerImage() const { return layerImage_; }
    const PixelBuffer& BaseImage() const { return baseImage_; }
    bool PanZoomMode() const { return panZoomMode_; }
    int32_t LayerRenders() const { return layerRenders_; }

protected:
    void OnArrived() override;
    bool BeginStroke() override;
    void EndStroke() override { StoreStroke(); }
    void LayoutPreview(int32_t w, int32_t h) override;
    void ClosePanels() override { ClosePanelsExcept(nullptr); }
    bool InPanMode() const override { return panZoomMode_; }
    void OnResizeTimerTick() override;

private:
    // The app's brush catalogue; null when the app has none.
    static std::shared_ptr<::Data::BrushDataSource> Brushes();
    void Wire();
    void OpenBrushTools();
    void OnSketchClick();
    void OnPackGroupClick(const ui::Inspectable& item, const char* list, const wchar_t* builtIn, bool textures);
    void OnFilterGroupClick(const ui::Inspectable& item);
    void CommitPaintOperation();
    PixelBuffer DrawVisibleStrokes(PixelBuffer photo) const;
    void StoreStroke();
    void StartFilterLayer();
    // The current brush's layer on a work item, then recorded as a recent brush.
    void StartLayerWork(bool photoWhenNone);
    void StartReEdit();
    void RenderFilterLayer(int32_t effectId, int32_t level);
    void RenderColorLayer();
    void RenderTextureLayer();
    void LoadBackgroundLayer(const std::wstring& path);
    void DropLayerBitmap() { renderer_->ReleaseDabBitmap(); }
    void OpenPanel(const char* popupName, const char* storyboard, const char* animation);
    void OnBrushSizeChanged(double value);
    void OnCleanerClick();
    void OnFilterItemClick(const ui::Inspectable& item);
    void OnColorItemClick(const ui::Inspectable& item);
    void OnPictureItemClick(const ui::Inspectable& item, int32_t brushType);
    void OnRecentBrushClick(int32_t slot);
    void SetStackImage(int32_t slot, const ui::ImageSourcePtr& image);
    ui::ImageSourcePtr StackImage(int32_t slot);
    void ReplaceLayer(PixelBuffer layer);
    void FinishResize(PixelBuffer base);
    void PrepareFilterThumbnails(PixelBuffer thumbnail);
    void ShowFilterGroup(const std::shared_ptr<Data::EffectsPageDataGroup>& group);

    PixelBuffer baseImage_;
    PixelBuffer layerImage_;
    morvex::BrushStroke currentBrush_;
    std::array<morvex::BrushStroke, 3> recentBrushes_;
    bool isChanged_ = false;
    bool panZoomMode_ = false;
    bool loaded_ = false;
    int32_t thumbnailCell_ = 0;
    int32_t layerRenders_ = 0;
};

}  // namespace Velmora_
