// Resize: one scale factor for the output, picked as a fraction of the size
// or typed as a width or a height. The picture is not rendered again.
#pragma once

#include "pages/ToolPage.h"

namespace Velmora_ {

class ResizePage : public ToolPage {
public:
    ResizePage();

    void CommitScale();
    void ApplyScaleToTextBoxes();
    int32_t BaseWidth() const { return baseWidth_; }
    int32_t BaseHeight() const { return baseHeight_; }

protected:
    void OnArrived() override;
    void OnLayoutChanged() override;

private:
    void OnScaleChanged();
    void OnWidthChanged();
    void OnHeightChanged();
    void OnSizeBoxGotFocus();
    void OnSizeChanged(bool width);
    void FollowTypedSize(int32_t typed, int32_t base);

    int32_t baseWidth_ = 0, baseHeight_ = 0;
};

}  // namespace Velmora_
