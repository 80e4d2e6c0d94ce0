// Tilt-shift: sharp inside a straight band, blurred beyond a wider one; both
// run through the centre at an angle that turns while a band is resized.
#pragma once

#include "pages/LensBoostPage.h"

namespace Velmora_ {

class TiltShiftPage : public FocusPage {
public:
    TiltShiftPage();

    float Angle() const { return angle_; }
    void CommitTiltShift();
    void ShowBands();
    // Whether the inner band lies under a point of rootGrid.
    bool IsOnInternalBand(ui::Point p);

protected:
    bool GeometryOf(const morvex::IOperation& record, Geometry& g) override;
    void ReadExtra(const morvex::IOperation& record) override;
    void Layout() override { LayoutFocusBand(); }
    void Commit() override { CommitTiltShift(); }
    void ShowOutlines() override { ShowBands(); }
    int32_t ResizeModeAt(ui::Point p, const ui::PointerRoutedEventArgs& e) override;
    void AfterResizeMove(ui::Point p, ui::Point last) override { TurnBands(p, last); }
    morvex::OperationPtr MakeRecord(float imageWidth, float imageHeight, float x, float y) override;

private:
    void LayoutFocusBand();
    void TurnBands(ui::Point p, ui::Point last);

    float angle_ = 0;
};

}  // namespace Velmora_
