// Lens boost: sharp inside an inner circle, blurred beyond an outer one; the
// circles are moved and sized by touch. FocusPage holds what the lens and the
// tilt-shift pages share: the centre and two radii, the gestures, the blur
// slider, the push and the re-layout after a window size change.
#pragma once

#include "pages/ToolPage.h"
#include "platform/ui/Animation.h"

namespace Velmora_ {

class FocusPage : public ToolPage {
public:
    float CenterX() const { return centerX_; }
    float CenterY() const { return centerY_; }
    float InternalRadius() const { return internalRadius_; }
    float ExternalRadius() const { return externalRadius_; }
    int32_t BlurRadius() const { return blurRadius_; }
    int32_t DragMode() const { return dragMode_; }

    // Whether a point of rootGrid lies on the centre marker.
    bool OnLensTouch(ui::Point p);
    void OnOkClick();
    void OnHomeClick() { StandardHome(); }

protected:
    FocusPage(const std::string& markupPath, const char* sliderName);

    void OnArrived() override;
    void OnLayoutChanged() override;
    void OnLeaving() override;

    // The geometry of one record: centre in picture pixels, radii, blur.
    struct Geometry {
        float imageWidth = 0, x = 0, y = 0, internalRadius = 0, externalRadius = 0, blurRadius = 0;
    };
    // The edited record's geometry; false when it is of another class.
    virtual bool GeometryOf(const morvex::IOperation& record, Geometry& g) = 0;
    virtual void ReadExtra(const morvex::IOperation&) {}
    virtual void Layout() = 0;
    // 1 (inner) or 2 (outer) for a press off the marker.
    virtual int32_t ResizeModeAt(ui::Point p, const ui::PointerRoutedEventArgs& e) = 0;
    virtual void AfterResizeMove(ui::Point, ui::Point) {}
    virtual morvex::OperationPtr MakeRecord(float imageWidth, float imageHeight, float x, float y) = 0;

    // Renders the preview of the page state's record, then pushes it.
    void PushAndRender();
    // The page's push (the lens's or the bands').
    virtual void Commit() = 0;
    // The picture and its shadows shown.
    void ShowImages();
    // The page's outlines and centre marker shown.
    virtual void ShowOutlines() = 0;
    // The picture's rectangle in window coordinates.
    ui::Rect PictureOnWindow();

    float centerX_ = 0, centerY_ = 0;
    float externalRadius_ = 100, internalRadius_ = 50;
    int32_t blurRadius_ = 0;
    int32_t dragMode_ = -1;
    bool isPressed_ = false, hasMoved_ = false;
    ui::Point lastPoint_{};

private:
    void PlacePicture(int32_t w, int32_t h);
    void ApplyGeometry(const Geometry& g, float pictureWidth);
    ui::Point PictureOrigin();
    void OnPointerPressed(ui::PointerRoutedEventArgs& e);
    void OnPointerMoved(ui::PointerRoutedEventArgs& e);
    void OnPointerReleased(ui::PointerRoutedEventArgs& e);
    void OnBlurSliderReleased();
    void OnResizeTimerTick();

    std::string sliderName_;
    ui::DispatcherTimerPtr resizeTimer_;
    ui::EventToken pressedToken_, movedToken_, releasedToken_, tickToken_;
    uint64_t resizeSequence_ = 0;
};

class LensBoostPage : public FocusPage {
public:
    LensBoostPage();

    void PushLensBoostOperation();
    void ShowLens();

protected:
    bool GeometryOf(const morvex::IOperation& record, Geometry& g) override;
    void Layout() override { LayoutLens(); }
    void Commit() override { PushLensBoostOperation(); }
    void ShowOutlines() override { ShowLens(); }
    int32_t ResizeModeAt(ui::Point p, const ui::PointerRoutedEventArgs& e) override;
    morvex::OperationPtr MakeRecord(float imageWidth, float imageHeight, float x, float y) override;

private:
    void LayoutLens();
};

}  // namespace Velmora_
