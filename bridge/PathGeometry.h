// Vector figures of the renderer: filled, closed figures of lines and cubic
// curves, their bounds and their replay onto a cairo context.
#pragma once

#include <vector>

typedef struct _cairo cairo_t;

namespace Velmora_ {

struct PointF {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const PointF&) const = default;
};

// Affine matrix in Direct2D order: x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
struct Matrix3x2 {
    float m11 = 1.0f, m12 = 0.0f, m21 = 0.0f, m22 = 1.0f, dx = 0.0f, dy = 0.0f;

    static Matrix3x2 Identity() { return {}; }
    static Matrix3x2 Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Matrix3x2 Scale(float sx, float sy, PointF centre = {});
    // Degrees, clockwise on a y-down surface.
    static Matrix3x2 Rotation(float degrees, PointF centre = {});
    // this, then next.
    Matrix3x2 operator*(const Matrix3x2& next) const;
    PointF Apply(PointF p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
    bool IsInvertible() const;
    bool operator==(const Matrix3x2&) const = default;
};

struct RectF {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
};

class PathGeometry {
public:
    enum class SegmentKind { Line, Cubic };
    struct Segment {
        SegmentKind kind = SegmentKind::Line;
        PointF c1, c2, end;  // c1, c2 only for cubic segments
    };
    struct Figure {
        PointF start;
        std::vector<Segment> segments;
        bool closed = true;
    };

    void BeginFigure(PointF p);
    void AddLine(PointF p);
    void AddBezier(PointF c1, PointF c2, PointF p);
    void EndFigure(bool closed);

    static PathGeometry Rectangle(const RectF& r);
    // Radii are limited to half the width and height.
    static PathGeometry RoundedRectangle(const RectF& r, float radius);

    const std::vector<Figure>& Figures() const { return figures_; }
    bool Empty() const { return figures_.empty(); }
    // Tight bounds of the untransformed figures; false when there is no point.
    bool GetBounds(RectF& bounds) const;
    // Appends every figure, transformed by m, to the context's path (the
    // context's own matrix is used as it is).
    void AppendTo(cairo_t* cr, const Matrix3x2& m) const;

private:
    std::vector<Figure> figures_;
    bool open_ = false;
};

}  // namespace Velmora_
