// Paint: strokes of a brush that reveals a layer (a filter of the photo, a
// palette colour, a tiled texture, a background picture or the unpainted
// photo) over the photo, kept as one paint record.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "bridge/DXImageSource.h"
#include "operations/OperationParams.h"
#include "pages/ToolPage.h"
#include "platform/ui/Animation.h"

namespace Data {
class EffectsPageDataGroup;
}

namespace Velmora_ {

class PaintPage : public ToolPage {
public:
    PaintPage();

    // Zoom of the magnifier.
    static constexpr float kMagnifierZoom = 2.0f;

    void Undo();
    void Redo();
    void OnApplyClick();
    void OnHomeClick();
    void EnterPanZoomMode();
    void ExitPanZoomMode();
    void DrawDabAt(float x, float y);
    void PlaceMagnifier(ui::Point point);
    // Fits the layer to stroke's brush and takes its settings; true when the
    // layer was made again.
    bool RenderLayerSync(const morvex::BrushStroke& stroke);
    void ShowLayerPanel(const ui::UIElementPtr& anchor, const std::shared_ptr<ui::Popup>& popup);
    void ClosePanelsExcept(const std::shared_ptr<ui::Popup>& keep);
    void PushRecentBrush(const morvex::BrushStroke& brush);
    void RebuildRecentBrushes(const std::vector<morvex::BrushStroke>& strokes);

    const std::vector<morvex::BrushStroke>& Strokes() const { return strokes_; }
    int32_t LastVisibleStroke() const { return lastVisibleStroke_; }
    const morvex::BrushStroke& CurrentBrush() const { return currentBrush_; }
    const std::array<morvex::BrushStroke, 3>& RecentBrushes() const { return recentBrushes_; }
    const PixelBuffer& LayerImage() const { return layerImage_; }
    const PixelBuffer& BaseImage() const { return baseImage_; }
    const PixelBuffer& ShownImage() const { return renderer_->pixels; }
    bool PanZoomMode() const { return panZoomMode_; }
    int32_t LayerRenders() const { return layerRenders_; }

protected:
    void OnArrived() override;
    void OnLayoutChanged() override;
    void OnLeaving() override;

private:
    void Wire();
    void LayoutPreview(int32_t w, int32_t h);
    void ShowPreview();
    void CommitPaintOperation();
    std::vector<morvex::BrushStroke> VisibleStrokes() const;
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
    void OnPointerPressed(ui::PointerRoutedEventArgs& e);
    void OnPointerMoved(ui::PointerRoutedEventArgs& e);
    void OnPointerReleased(ui::PointerRoutedEventArgs& e);
    void SampleStep(ui::PointerRoutedEventArgs& e);
    void OnBrushSizeChanged(double value);
    void OnCleanerClick();
    void OnFilterItemClick(const ui::Inspectable& item);
    void OnColorItemClick(const ui::Inspectable& item);
    void OnPictureItemClick(const ui::Inspectable& item, int32_t brushType);
    void OnRecentBrushClick(int32_t slot);
    void SetStackImage(int32_t slot, const ui::ImageSourcePtr& image);
    ui::ImageSourcePtr StackImage(int32_t slot);
    void ReplaceLayer(PixelBuffer layer);
    void OnResizeTimerTick();
    void FinishResize(PixelBuffer base);

    class OnCompleteReplay;
    void ReplayFitted(int32_t boxWidth, int32_t boxHeight, void (PaintPage::*step)(PixelBuffer), bool unlessSameSize);
    void PrepareFilterThumbnails(PixelBuffer thumbnail);
    void ShowFilterGroup(const std::shared_ptr<Data::EffectsPageDataGroup>& group);
    std::shared_ptr<ui::DispatcherTimer> resizeTimer_;
    ui::EventToken tickToken_;

    std::shared_ptr<DXImageSource> renderer_;
    PixelBuffer workImage_;
    PixelBuffer baseImage_;
    PixelBuffer layerImage_;
    std::vector<morvex::BrushStroke> strokes_;
    int32_t lastVisibleStroke_ = -1;
    morvex::BrushStroke currentBrush_;
    std::array<morvex::BrushStroke, 3> recentBrushes_;
    bool isChanged_ = false;
    bool firstDab_ = true;
    bool strokeActive_ = false;
    bool panZoomMode_ = false;
    bool loaded_ = false;
    ui::Point lastPointerPosition_{0, 0};
    int32_t thumbnailCell_ = 0;
    int32_t layerRenders_ = 0;
};

}  // namespace Velmora_
