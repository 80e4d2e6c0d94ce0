// One page for the slider tools: brightness, contrast, colour balance, hue,
// saturation, blur, sharpen, temperature and light.
#pragma once

#include "pages/ToolPage.h"

namespace Velmora_ {

class TuneSimplePage : public ToolPage {
public:
    TuneSimplePage();

    // A new record of the tool from the sliders; empty for an unknown tool.
    morvex::OperationPtr MakeAdjustOperation();
    void PushAdjustOperation();
    void OnOkClick();
    void Cancel();
    bool FirstImageOnTop() const { return firstImageOnTop_; }

protected:
    void OnArrived() override;
    void OnLayoutChanged() override;
    void ShowPreviewResult(const ui::WriteableBitmapPtr& bitmap) override;
    void OnNewestRenderDone() override;

private:
    void ReserveControlsRoom();
    void OnBlurDirChecked();
    void OnBlurDirUnchecked();
    void OnBlurDirChanged(bool checked);
    void OnFadeCompleted();
    double SliderValue(const char* name) { return Named<ui::Slider>(name)->Value(); }

    int32_t toolId_ = 0;
    bool firstImageOnTop_ = false;
    bool blurControlsReady_ = false;
};

}  // namespace Velmora_
