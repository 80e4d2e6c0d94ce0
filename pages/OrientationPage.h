// Quarter turns and mirrors: each step is applied to the editor's picture
// at once and all steps are recorded as one rotation.
#pragma once

#include "operations/OperationParams.h"
#include "pages/ToolPage.h"

namespace Velmora_ {

class OrientationPage : public ToolPage {
public:
    OrientationPage();

    enum class Step { RotateLeft, RotateRight, FlipHorizontal, FlipVertical };
    // The matrix of one step.
    static morvex::RotationMatrix StepMatrix(Step step);
    // a then b, in row-vector convention.
    static morvex::RotationMatrix Compose(const morvex::RotationMatrix& a, const morvex::RotationMatrix& b);

    void ApplyStep(Step step);
    void OnOkClick();
    void OnHomeClick();
    const morvex::RotationMatrix& Matrix() const { return matrix_; }
    bool IsOrientationChanged() const { return isOrientationChanged_; }

protected:
    void OnArrived() override;
    void OnLayoutChanged() override { LayoutImage(); }

private:
    void LayoutImage();
    void PushRotateOperation();
    void OnAnimationCompleted();

    morvex::RotationMatrix matrix_;
    bool isOrientationChanged_ = false;
    bool changed_ = false;
};

}  // namespace Velmora_
