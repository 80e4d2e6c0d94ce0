/*
 * Scrolls and zooms one child inside a smaller viewport. Measure and arrange let the child grow
 * past the viewport on an axis whose scroll bar is not Disabled, ChangeView moves the view within
 * the resulting range, and ChildTransform turns the zoom and offsets into the matrix for the
 * child. Offsets are counted in zoomed units, so their upper limit depends on zoom_ and has to be
 * worked out again whenever the zoom or the layout changes.
 */
#include <algorithm>

#include "platform/ui/Elements.h"
#include "platform/ui/LayoutUtil.h"

namespace ui {

using layout::Clamp;

const TypeInfo& ScrollViewer::StaticType() {
    static TypeInfo t = [] {
        using S = ScrollViewer;
        TypeInfo t("ScrollViewer", &SingleChildElement::StaticType(), [] { return std::make_shared<ScrollViewer>(); });
        AddProperty(t, "Content", &S::Content, &S::SetContent);
        // The two offsets and the zoom are registered with a getter and an empty setter;
        // ChangeView is the way to set them, because it keeps them in range.
        AddProperty<S, double>(t, "HorizontalOffset", [](S& s) { return s.HorizontalOffset(); }, {},
                               PropertyFlags::AffectsRender);
        AddProperty<S, double>(t, "VerticalOffset", [](S& s) { return s.VerticalOffset(); }, {},
                               PropertyFlags::AffectsRender);
        AddProperty<S, double>(t, "ZoomFactor", [](S& s) { return s.ZoomFactor(); }, {}, PropertyFlags::AffectsRender);
        AddProperty(t, "MinZoomFactor", &S::MinZoomFactor, &S::SetMinZoomFactor);
        AddProperty(t, "MaxZoomFactor", &S::MaxZoomFactor, &S::SetMaxZoomFactor);
        AddProperty(t, "HorizontalScrollBarVisibility", &S::HorizontalScrollBarVisibility,
                    &S::SetHorizontalScrollBarVisibility, PropertyFlags::AffectsMeasure);
        AddProperty(t, "VerticalScrollBarVisibility", &S::VerticalScrollBarVisibility,
                    &S::SetVerticalScrollBarVisibility, PropertyFlags::AffectsMeasure);
        AddProperty(t, "ZoomMode", &S::ZoomMode, &S::SetZoomMode);
        AddProperty(t, "HorizontalScrollMode", &S::HorizontalScrollMode, &S::SetHorizontalScrollMode);
        AddProperty(t, "VerticalScrollMode", &S::VerticalScrollMode, &S::SetVerticalScrollMode);
        AddIgnoredProperties(t, {"IsHorizontalRailEnabled", "IsVerticalRailEnabled", "IsScrollInertiaEnabled",
                                 "IsZoomInertiaEnabled", "HorizontalSnapPointsType", "VerticalSnapPointsType"});
        return t;
    }();
    return t;
}
void ScrollViewer::SetHorizontalScrollBarVisibility(ScrollBarVisibility v) { SetField(hBar_, v, "HorizontalScrollBarVisibility"); }
void ScrollViewer::SetVerticalScrollBarVisibility(ScrollBarVisibility v) { SetField(vBar_, v, "VerticalScrollBarVisibility"); }
double ScrollViewer::ViewportWidth() { return ActualWidth(); }
double ScrollViewer::ViewportHeight() { return ActualHeight(); }
// Margins count as part of the extent, so they can be scrolled into view: a 500 wide child with
// margins of 10 on both sides gives 520. Without a child the extent is 0.
double ScrollViewer::ExtentWidth() { return child_ ? child_->LayoutRect().Width + child_->Margin().Left + child_->Margin().Right : 0; }
double ScrollViewer::ExtentHeight() { return child_ ? child_->LayoutRect().Height + child_->Margin().Top + child_->Margin().Bottom : 0; }
// The largest valid offset. An extent of 1000 at zoom 2 in a viewport of 400 gives 1600; an extent
// of 300 at zoom 1 would give -100, which max turns into 0.
double ScrollViewer::ScrollableWidth() { return std::max(0.0, ExtentWidth() * zoom_ - ViewportWidth()); }
double ScrollViewer::ScrollableHeight() { return std::max(0.0, ExtentHeight() * zoom_ - ViewportHeight()); }

bool ScrollViewer::ChangeView(std::optional<double> h, std::optional<double> v, std::optional<float> zoom, bool) {
    // The limits below come from the last arranged sizes, so pending layout has to be done first.
    UpdateLayout();
    const double oldH = hOffset_, oldV = vOffset_, oldZ = zoom_;
    // The zoom goes before the offsets because ScrollableWidth and ScrollableHeight read zoom_. An
    // offset that was not given is clamped too, since zooming out can shrink its range.
    if (zoom) zoom_ = Clamp(*zoom, minZoom_, maxZoom_);
    hOffset_ = Clamp(h ? *h : hOffset_, 0, ScrollableWidth());
    vOffset_ = Clamp(v ? *v : vOffset_, 0, ScrollableHeight());
    // The fields are all final before the first notification, so a handler does not meet a new
    // zoom with an old offset. If clamping leaves everything as it was, nothing is raised and the
    // result is still true.
    if (oldH != hOffset_ || oldV != vOffset_ || oldZ != zoom_) {
        if (oldH != hOffset_) NotifyValueChanged("HorizontalOffset");
        if (oldV != vOffset_) NotifyValueChanged("VerticalOffset");
        if (oldZ != zoom_) NotifyValueChanged("ZoomFactor");
        ScrollViewerViewChangedEventArgs e;
        ViewChanged(weak_from_this().lock(), e);
    }
    return true;
}

Matrix ScrollViewer::ChildTransform(const UIElement&) const {
    // Scaling comes first in the product because the offsets are in zoomed units.
    return Matrix::Scaling(zoom_, zoom_) * Matrix::Translation(-hOffset_, -vOffset_);
}

Size ScrollViewer::MeasureOverride(Size available) {
    if (!child_) return {};
    // A Disabled bar ties the child to the available size on that axis; otherwise it may ask for
    // as much as it likes.
    child_->Measure({hBar_ == ScrollBarVisibility::Disabled ? available.Width : kInfinity,
                     vBar_ == ScrollBarVisibility::Disabled ? available.Height : kInfinity});
    const Size d = child_->DesiredSize();
    return {std::isfinite(available.Width) ? std::min(d.Width, available.Width) : d.Width,
            std::isfinite(available.Height) ? std::min(d.Height, available.Height) : d.Height};
}

Size ScrollViewer::ArrangeOverride(Size finalSize) {
    if (!child_) return finalSize;
    const Size d = child_->DesiredSize();
    // A scrollable axis gives the child its desired size but at least the viewport: desired 1000
    // in 400 gives 1000, desired 200 in 400 gives 400.
    const double w = hBar_ == ScrollBarVisibility::Disabled ? finalSize.Width : std::max(d.Width, finalSize.Width);
    const double h = vBar_ == ScrollBarVisibility::Disabled ? finalSize.Height : std::max(d.Height, finalSize.Height);
    child_->Arrange({0, 0, w, h});
    // Keep the offsets inside the new extent.
    const double cw = child_->LayoutRect().Width + child_->Margin().Left + child_->Margin().Right;
    const double ch = child_->LayoutRect().Height + child_->Margin().Top + child_->Margin().Bottom;
    // finalSize serves as the viewport here. At zoom 1, content of 1000 that shrinks to 600 in a
    // viewport of 400 pulls an offset of 500 back to 200.
    hOffset_ = Clamp(hOffset_, 0, std::max(0.0, cw * zoom_ - finalSize.Width));
    vOffset_ = Clamp(vOffset_, 0, std::max(0.0, ch * zoom_ - finalSize.Height));
    return finalSize;
}

}  // namespace ui
