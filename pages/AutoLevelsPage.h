// Auto levels over the whole picture or over a region dragged on it.
#pragma once

#include "operations/OperationParams.h"
#include "pages/ToolPage.h"

namespace Velmora_ {

class AutoLevelsPage : public ToolPage {
public:
    AutoLevelsPage();

    bool RegionMode() const { return regionMode_; }
    morvex::CropParams Region() const;
    // The resume refresh shared by the adjustment pages.
    static void CleanUpOnLeave() { RefreshImagesOnResume(); }

protected:
    void OnArrived() override;
    void OnLayoutChanged() override;
    void OnLeaving() override;
    void OnMessageSaveDeclined() override { NavigateBackToEditor(); }

private:
    void LayoutPage();
    void InitRegion();
    void UpdateRegionBox();
    void SetRegionVisibility(ui::Visibility v);
    void PushAutoLevelsOperation();
    void OnPressed(ui::PointerRoutedEventArgs& e);
    void OnMoved(ui::PointerRoutedEventArgs& e);
    void OnReleased(ui::PointerRoutedEventArgs& e);

    bool regionMode_ = false;
    BoxDrag box_;
    int32_t marginLeft_ = 20, marginTop_ = 20;
    int32_t availableWidth_ = 0, availableHeight_ = 0;
    ui::EventToken pressedToken_, movedToken_, releasedToken_;
};

}  // namespace Velmora_
