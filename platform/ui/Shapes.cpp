/*
 * Registers the shape types and their properties, and decides whether a point touches what a shape
 * paints. The hit tests first look for a brush, since a shape with nothing painted cannot be hit.
 * Line derives its desired size from its end points, while Ellipse is tested against the size
 * layout gave it.
 */
#include <algorithm>

#include "platform/ui/Elements.h"
#include "platform/ui/LayoutUtil.h"

namespace ui {

using layout::Clamp;

const TypeInfo& Shape::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Shape", &UIElement::StaticType());
        AddProperty(t, "Fill", &Shape::Fill, &Shape::SetFill, PropertyFlags::AffectsRender);
        AddProperty(t, "Stroke", &Shape::Stroke, &Shape::SetStroke, PropertyFlags::AffectsRender);
        AddProperty(t, "StrokeThickness", &Shape::StrokeThickness, &Shape::SetStrokeThickness, PropertyFlags::AffectsRender);
        return t;
    }();
    return t;
}

const TypeInfo& Rectangle::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Rectangle", &Shape::StaticType(), [] { return std::make_shared<Rectangle>(); });
        AddProperty(t, "RadiusX", &Rectangle::RadiusX, PropertyFlags::AffectsRender);
        AddProperty(t, "RadiusY", &Rectangle::RadiusY, PropertyFlags::AffectsRender);
        return t;
    }();
    return t;
}
bool Rectangle::HitsSelf(Point) { return Fill() || Stroke(); }

const TypeInfo& Line::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Line", &Shape::StaticType(), [] { return std::make_shared<Line>(); });
        // The end points affect measure, not just rendering, because MeasureOverride computes the
        // size from them.
        AddProperty(t, "X1", &Line::X1, &Line::SetX1, PropertyFlags::AffectsMeasure);
        AddProperty(t, "Y1", &Line::Y1, &Line::SetY1, PropertyFlags::AffectsMeasure);
        AddProperty(t, "X2", &Line::X2, &Line::SetX2, PropertyFlags::AffectsMeasure);
        AddProperty(t, "Y2", &Line::Y2, &Line::SetY2, PropertyFlags::AffectsMeasure);
        return t;
    }();
    return t;
}
void Line::SetX1(double v) { SetField(x1_, v, "X1"); }
void Line::SetY1(double v) { SetField(y1_, v, "Y1"); }
void Line::SetX2(double v) { SetField(x2_, v, "X2"); }
void Line::SetY2(double v) { SetField(y2_, v, "Y2"); }
// The size reaches from the local origin to the farthest coordinate: (10, 20) to (50, 5) asks for
// 50 x 20. Negative coordinates add nothing.
Size Line::MeasureOverride(Size) {
    return {std::max({0.0, x1_, x2_}), std::max({0.0, y1_, y2_})};
}
bool Line::HitsSelf(Point p) {
    if (!Stroke()) return false;
    const double dx = x2_ - x1_, dy = y2_ - y1_;
    const double len2 = dx * dx + dy * dy;
    // Position of the nearest spot along the segment, 0 at the first end and 1 at the second. A
    // line of zero length uses 0, which avoids the division and makes it a dot.
    double t = len2 > 0 ? ((p.X - x1_) * dx + (p.Y - y1_) * dy) / len2 : 0;
    // Without the clamp the line would be hit beyond its ends. From (0, 0) to (10, 0), the point
    // (12, 0) gives 1.2, becomes 1, and lies 2 away: a hit only from thickness 4 up.
    t = Clamp(t, 0, 1);
    const double ex = x1_ + t * dx - p.X, ey = y1_ + t * dy - p.Y;
    const double half = std::max(0.5, StrokeThickness() / 2);
    return ex * ex + ey * ey <= half * half;
}

const TypeInfo& Ellipse::StaticType() {
    static TypeInfo t("Ellipse", &Shape::StaticType(), [] { return std::make_shared<Ellipse>(); });
    return t;
}
bool Ellipse::HitsSelf(Point local) {
    if (!Fill() && !Stroke()) return false;
    const Rect r = LayoutRect();
    if (r.Width <= 0 || r.Height <= 0) return false;
    // Scales the box to a unit circle around its centre. In a 100 x 50 box the corner (0, 0) gives
    // 1 + 1 = 2, a miss. The size check above keeps the divisors above zero.
    const double dx = (local.X - r.Width / 2) / (r.Width / 2), dy = (local.Y - r.Height / 2) / (r.Height / 2);
    return dx * dx + dy * dy <= 1.0;
}

}  // namespace ui
