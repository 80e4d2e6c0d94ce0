/*
 * Translates between a tilt-shift record and the bands drawn over the picture. A stored record
 * supplies the geometry and the angle; pointer moves then change the state shared with FocusPage,
 * and LayoutFocusBand redraws the outlines from it. MakeRecord packs the same state into a new
 * record when the base class needs one. The angle is held in degrees, and the outlines are turned
 * by its negative.
 */
#include "pages/TiltShiftPage.h"

#include <cmath>

#include "imagecore/GeometryHelpers.h"

namespace Velmora_ {

TiltShiftPage::TiltShiftPage() : FocusPage("pages/TiltShiftPage.xaml", "tiltShiftBlurSlider") {}

// Returns false and leaves g untouched for a record of another kind. The values are listed in the
// order of Geometry's fields, so a change to that struct must be matched here.
bool TiltShiftPage::GeometryOf(const morvex::IOperation& record, Geometry& g) {
    const auto* p = morvex::PayloadIf<morvex::CTiltShift>(record);
    if (!p) return false;
    g = {p->imageWidth, p->x, p->y, p->internalRadius, p->externalRadius, p->blurRadius};
    return true;
}

// The angle is not part of Geometry, so it is read separately; a record of another kind leaves the
// current angle as it is.
void TiltShiftPage::ReadExtra(const morvex::IOperation& record) {
    if (const auto* p = morvex::PayloadIf<morvex::CTiltShift>(record)) angle_ = p->angle;
}

bool TiltShiftPage::IsOnInternalBand(ui::Point p) {
    auto root = Named("rootGrid");
    // The element search works in window coordinates, while p is relative to rootGrid, so the
    // point is converted first.
    const ui::Point onWindow = root->TransformToVisual(nullptr).TransformPoint(p);
    for (const auto& e : ui::FindElementsInHostCoordinates(onWindow, root))
        if (e->Name() == "lensInternalRectW") return true;
    return false;
}

// Mode 1 resizes the inner band and mode 2 the outer one; a press anywhere off the inner band
// counts as the outer.
int32_t TiltShiftPage::ResizeModeAt(ui::Point p, const ui::PointerRoutedEventArgs&) {
    return IsOnInternalBand(p) ? 1 : 2;
}

void TiltShiftPage::TurnBands(ui::Point p, ui::Point last) {
    const float a = morvex::GestureAngle(static_cast<float>(p.X), static_cast<float>(p.Y), static_cast<float>(last.X),
                                            static_cast<float>(last.Y), centerX_, centerY_);
    // A NaN must be caught here: once added to angle_ it would stay there through later moves.
    // Otherwise the result is taken as radians and converted to degrees, so 0.1 turns the bands by
    // about 5.73.
    if (std::isnan(a)) angle_ -= 90;
    else angle_ -= a * 57.29577951308232f;
}

morvex::OperationPtr TiltShiftPage::MakeRecord(float imageWidth, float imageHeight, float x, float y) {
    return morvex::CTiltShift::Make({imageWidth, imageHeight, x, y, internalRadius_, externalRadius_,
                                     static_cast<float>(blurRadius_), angle_, 1});
}

void TiltShiftPage::LayoutFocusBand() {
    Named("lensCenter")->SetMargin({centerX_ - 10.0, centerY_ - 10.0, 0, 0});
    const ui::Rect pic = PictureOnWindow();
    const ui::Point root = Named("rootGrid")->TransformToVisual(nullptr).TransformPoint({0, 0});
    const double x0 = pic.X - root.X, y0 = pic.Y - root.Y;
    auto window = ui::Window::Peek();
    const ui::Rect b = window ? window->Bounds() : ui::Rect{};
    // Twice the window's diagonal, so that a band centred inside the window runs past its edges at
    // whatever angle. For 1366 by 768 the diagonal is about 1567 and the length about 3134.
    const double length = std::sqrt(b.Width * b.Width + b.Height * b.Height) * 2;
    struct Band {
        const char* name;
        float r;
    };
    const Band bands[] = {{"lensInternalRectB", internalRadius_},
                          {"lensInternalRectW", internalRadius_},
                          {"lensExternalRectB", externalRadius_},
                          {"lensExternalRectW", externalRadius_}};
    for (const Band& band : bands) {
        const std::string name = band.name;
        // The last letter is split off because the helper objects carry it at their end:
        // "lensInternalRectB" leads to "lensInternalRectTransformB", "lensInternalRectClipB" and
        // "lensInternalRectClipTransformB".
        const std::string side = name.substr(name.size() - 1);
        const std::string stem = name.substr(0, name.size() - 1);
        auto e = Named(name);
        e->SetMargin({centerX_ - length / 2, centerY_ - band.r, 0, 0});
        e->SetWidth(length);
        e->SetHeight(2.0 * band.r);
        auto turn = Named<ui::RotateTransform>(stem + "Transform" + side);
        // The turning point is the middle of the rectangle, which the margin has put on the focus
        // centre, so turning does not shift the band.
        turn->CenterX = length / 2;
        turn->CenterY = band.r;
        turn->Angle = -angle_;
        e->SetRenderTransform(turn);
        auto clip = Named<ui::RectangleGeometry>(stem + "Clip" + side);
        // The picture's rectangle in the band's own coordinates, whose origin is half a length
        // left of the centre and r above it. With a length of 3134, a centre at 500 and the
        // picture starting at 100, the clip starts at 1567 - 400 = 1167.
        clip->rect = {length / 2 - (centerX_ - x0), band.r - (centerY_ - y0), pic.Width, pic.Height};
        auto clipTurn = Named<ui::RotateTransform>(stem + "ClipTransform" + side);
        clipTurn->CenterX = length / 2;
        clipTurn->CenterY = band.r;
        // The band's own transform turns its clip as well. The opposite turn about the same point
        // cancels that, so the clip stays upright on the picture while the band tilts.
        clipTurn->Angle = angle_;
        clip->transform = clipTurn;
        e->SetClip(clip);
    }
}

void TiltShiftPage::CommitTiltShift() { PushAndRender(); }

void TiltShiftPage::ShowBands() {
    for (const char* name : {"lensExternalRectB", "lensExternalRectW", "lensInternalRectB", "lensInternalRectW",
                             "lensCenter"})
        Named(name)->SetVisibility(ui::Visibility::Visible);
}

}  // namespace Velmora_
