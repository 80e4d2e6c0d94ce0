// Colour splash: the photo in grey, with colour painted back (and grey over
// it again) in whole strokes, kept as one colour splash record.
#pragma once

#include <memory>
#include <vector>

#include "bridge/DXImageSource.h"
#include "operations/OperationParams.h"
#include "pages/ToolPage.h"
#include "platform/ui/Animation.h"

namespace Velmora_ {

class ColorSplashPage : public ToolPage {
public:
    ColorSplashPage();

    static constexpr float kLensZoom = 2.0f;

    void OnUndoClick();
    void OnRedoClick();
    void OnOkClick();
    void OnHomeClick();
    // The system's back: straight to the editor until a record is pushed,
    // then the save prompt.
    void OnBackRequested();
    void OnBackPressed(ui::BackRequestedEventArgs& e) override {
        e.Handled = true;
        OnBackRequested();
    }
    void OnPanModeChecked();
    void OnColourBrushClick() { SelectBrush(morvex::kBrushCleaner, 0); }
    void OnGreyBrushClick() { SelectBrush(morvex::kBrushFilter, 1); }
    void OnBrushSizeChanged(double value);

    const std::vector<morvex::BrushStroke>& Strokes() const { return strokes_; }
    int32_t UndoPosition() const { return undoPosition_; }
    const morvex::BrushStroke& CurrentStroke() const { return currentStroke_; }
    const PixelBuffer& ShownImage() const { return renderer_->pixels; }
    const PixelBuffer& GreyLayer() const { return greyLayer_; }
    bool PanMode() const { return panMode_; }

protected:
    void OnArrived() override;
    void OnLayoutChanged() override;
    void OnLeaving() override;

private:
    void Wire();
    void LayoutPreview(int32_t w, int32_t h);
    void ShowImage();
    void OnGreyLayerReady(PixelBuffer grey);
    void SelectBrush(int32_t brushType, int32_t effectId);
    void OnPointerPressed(ui::PointerRoutedEventArgs& e);
    void OnPointerMoved(ui::PointerRoutedEventArgs& e);
    void OnPointerReleased();
    void TakePoint(ui::PointerRoutedEventArgs& e);
    void AddStrokePoint(float x, float y);
    void PlaceLens(ui::Point point);
    void PushColorSplashOperation();
    std::vector<morvex::BrushStroke> StrokesInEffect() const;
    PixelBuffer DrawStrokesInEffect() const;
    void Show();
    void OnResizeTimerTick();
    void RebuildAfterResize(PixelBuffer colour);

    std::shared_ptr<ui::DispatcherTimer> resizeTimer_;
    ui::EventToken tickToken_;

    std::shared_ptr<DXImageSource> renderer_;
    PixelBuffer workImage_;
    PixelBuffer colourLayer_;
    PixelBuffer greyLayer_;
    morvex::BrushStroke currentStroke_;
    std::vector<morvex::BrushStroke> strokes_;
    int32_t undoPosition_ = -1;
    bool panMode_ = false;
    bool pressed_ = false;
    bool firstDab_ = true;
    bool hasChanges_ = false;
    ui::Point lastPoint_{0, 0};
};

}  // namespace Velmora_
