// Crop: a movable, resizable box over the picture, free or locked to a
// ratio, with its position and size also typed in result pixels.
#pragma once

#include "operations/OperationParams.h"
#include "pages/ToolPage.h"

namespace Velmora_ {

class CropPage : public ToolPage {
public:
    CropPage();

    // The factors of the ratio presets: width from height, height from width.
    static bool RatioFactors(int32_t preset, float& widthFromHeight, float& heightFromWidth);

    void SelectRatio(int32_t preset);
    void ApplyRatio();
    void ApplyCropX() { ApplyOffset(true); }
    void ApplyCropY() { ApplyOffset(false); }
    void ApplyCropWidth() { ApplyExtent(true); }
    void ApplyCropHeight() { ApplyExtent(false); }
    void PositionPopup(const ui::UIElementPtr& button, const ui::PopupPtr& popup);

    const BoxDrag& Box() const { return box_; }
    const morvex::CropParams& Record() const { return record_; }
    int32_t RatioPreset() const { return ratioPreset_; }

protected:
    void OnArrived() override;
    void OnLayoutChanged() override;
    void OnLeaving() override;
    void OnMessageSaveDeclined() override;

private:
    void ComputeLayoutArea();
    void LayoutImage(int32_t w, int32_t h);
    // Resamples the page's copy to the layout area and shows it.
    void ShowDisplayImage();
    void InitCropBox();
    void UpdateSizeFields();
    void UpdateCropBox();
    void FitToRatio(int32_t& w, int32_t& h, int32_t w0, int32_t h0) const;
    void ClosePopups();
    void CheckField(const char* name);
    void ApplyField(const char* name);
    void ApplyOffset(bool horizontal);
    void ApplyExtent(bool horizontal);
    void OnPressed(ui::PointerRoutedEventArgs& e);
    void OnMoved(ui::PointerRoutedEventArgs& e);
    static void GoHome();

    BoxDrag box_;
    int32_t ratioPreset_ = 0;
    int32_t marginLeft_ = 20, marginTop_ = 110;
    int32_t availableWidth_ = 0, availableHeight_ = 0;
    morvex::CropParams record_;
    PixelBuffer pageImage_;
    int32_t resultWidth_ = 0, resultHeight_ = 0;
    ui::RectangleGeometryPtr clip_;
    ui::EventToken pressedToken_, movedToken_, releasedToken_;
};

}  // namespace Velmora_
