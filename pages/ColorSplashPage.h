// Colour splash: the photo in grey, with colour painted back (and grey over
// it again) in whole strokes, kept as one colour splash record.
#pragma once

#include <memory>
#include <vector>

#include "pages/BrushStrokePage.h"
#include "platform/ui/Animation.h"

namespace Velmora_ {

class ColorSplashPage : public BrushStrokePage {
public:
    ColorSplashPage();

    void OnUndoClick();
    void OnRedoClick();
    void OnOkClick() { KeepStrokes(); }
    void OnHomeClick() { StandardHome(); }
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

    int32_t UndoPosition() const { return lastVisible_; }
    const morvex::BrushStroke& CurrentStroke() const { return currentStroke_; }
    const PixelBuffer& GreyLayer() const { return greyLayer_; }
    bool PanMode() const { return panMode_; }

protected:
    void OnArrived() override;
    void DrawDabAt(float x, float y) override;
    bool BeginStroke() override { return !panMode_; }
    void EndStroke() override;
    void LayoutPreview(int32_t w, int32_t h) override;
    void ClosePanels() override;
    bool InPanMode() const override { return panMode_; }
    void OnResizeTimerTick() override;

private:
    void OpenBrushTools();
    void OnGreyLayerReady(PixelBuffer grey);
    void SelectBrush(int32_t brushType, int32_t effectId);
    void PushColorSplashOperation();
    PixelBuffer DrawStrokesInEffect() const;
    void RebuildAfterResize(PixelBuffer colour);

    PixelBuffer colourLayer_;
    PixelBuffer greyLayer_;
    morvex::BrushStroke currentStroke_;
    bool panMode_ = false;
    bool hasChanges_ = false;
};

}  // namespace Velmora_
