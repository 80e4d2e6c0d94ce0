// Free rotation: the preview is turned and zoomed by a transform; the angle
// is recorded on every slider change.
#pragma once

#include "pages/ToolPage.h"

namespace Velmora_ {

class RotationPage : public ToolPage {
public:
    RotationPage();

    // The zoom that leaves no empty corner when a w x h picture is turned by
    // theta radians.
    static float RotationZoom(float theta, float w, float h);

    void OnOkClick();
    void OnHomeClick();

protected:
    void OnArrived() override;
    void OnLayoutChanged() override { LayoutImage(); }
    void OnMessageSaveDeclined() override { NavigateBackToEditor(); }

private:
    void LayoutImage();
    void OnFreeRotateChanged(double degrees);
    void CommitFreeRotate();
    void OnOpenAnimationCompleted();
    void ResetPreview();
    std::shared_ptr<ui::CompositeTransform> Transform();

    float imageLeft_ = 0, imageTop_ = 0, imageWidth_ = 0, imageHeight_ = 0;
};

}  // namespace Velmora_
