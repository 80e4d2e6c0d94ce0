/*
 * Collects figures of lines and cubics, measures them and replays them onto a cairo context.
 * BeginFigure opens a figure, the Add methods extend the last one, EndFigure shuts it, and open_
 * tells whether the last figure still takes segments. Points are stored untransformed; AppendTo
 * applies the matrix on the way out.
 */
#include "bridge/PathGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bridge/RenderLibraries.h"

namespace Velmora_ {

// The offset keeps the centre in place. Scaling by 2 about x = 10 gives dx = -10, and 10 maps to
// 20 - 10 = 10.
Matrix3x2 Matrix3x2::Scale(float sx, float sy, PointF c) {
    return {sx, 0, 0, sy, c.x - sx * c.x, c.y - sy * c.y};
}

Matrix3x2 Matrix3x2::Rotation(float degrees, PointF c) {
    const double rad = double(degrees) * std::numbers::pi / 180.0;
    const float cs = float(std::cos(rad)), sn = float(std::sin(rad));
    // Ninety degrees takes (1, 0) to (0, 1), which is clockwise where y points down. The
    // translations around r bring the centre to the origin and back.
    Matrix3x2 r{cs, sn, -sn, cs, 0, 0};
    return Translation(-c.x, -c.y) * r * Translation(c.x, c.y);
}

// Points are row vectors, so the left matrix acts first. Its offset passes through n's linear part
// before n's own offset is added, and swapping the operands gives another result.
Matrix3x2 Matrix3x2::operator*(const Matrix3x2& n) const {
    return {m11 * n.m11 + m12 * n.m21,       m11 * n.m12 + m12 * n.m22,       m21 * n.m11 + m22 * n.m21,
            m21 * n.m12 + m22 * n.m22,       dx * n.m11 + dy * n.m21 + n.dx, dx * n.m12 + dy * n.m22 + n.dy};
}

bool Matrix3x2::IsInvertible() const {
    // A scale of 1e-7 on both axes has a determinant near 1e-14 and counts as not invertible. A
    // NaN or infinite element fails the isfinite tests.
    const double det = double(m11) * m22 - double(m12) * m21;
    return std::isfinite(det) && std::fabs(det) > 1e-12 && std::isfinite(dx) && std::isfinite(dy);
}

void PathGeometry::BeginFigure(PointF p) {
    // A figure still open is ended as closed, so starting the next one loses nothing.
    if (open_) EndFigure(true);
    figures_.push_back(Figure{p, {}, true});
    open_ = true;
}

void PathGeometry::AddLine(PointF p) {
    // Without an open figure the line starts at its own end point, so the first call after
    // EndFigure acts as a move to p.
    if (!open_) BeginFigure(p);
    figures_.back().segments.push_back({SegmentKind::Line, {}, {}, p});
}

void PathGeometry::AddBezier(PointF c1, PointF c2, PointF p) {
    // A curve without an open figure starts at its first control point.
    if (!open_) BeginFigure(c1);
    figures_.back().segments.push_back({SegmentKind::Cubic, c1, c2, p});
}

void PathGeometry::EndFigure(bool closed) {
    if (!open_) return;
    // Closing only sets a flag and stores no segment back to the start; AppendTo turns the flag
    // into cairo_close_path.
    figures_.back().closed = closed;
    open_ = false;
}

PathGeometry PathGeometry::Rectangle(const RectF& r) {
    PathGeometry g;
    g.BeginFigure({r.left, r.top});
    g.AddLine({r.right, r.top});
    g.AddLine({r.right, r.bottom});
    // The fourth side comes from closing the figure.
    g.AddLine({r.left, r.bottom});
    g.EndFigure(true);
    return g;
}

PathGeometry PathGeometry::RoundedRectangle(const RectF& r, float radius) {
    // The radii are limited separately, so a corner may be elliptical: radius 30 in a 100 x 40
    // rectangle gives rx = 30 and ry = 20.
    const float rx = std::min(std::max(radius, 0.0f), std::fabs(r.Width()) / 2);
    const float ry = std::min(std::max(radius, 0.0f), std::fabs(r.Height()) / 2);
    if (rx <= 0 || ry <= 0) return Rectangle(r);
    // Quarter circles as cubics.
    const float k = 0.5522847498f;
    const float l = r.left, t = r.top, rt = r.right, b = r.bottom;
    PathGeometry g;
    g.BeginFigure({l + rx, t});
    g.AddLine({rt - rx, t});
    // Each control point lies k of the radius from its end of the arc towards the corner. With rx
    // = 10 the first one is about 5.52 past the end of the top side.
    g.AddBezier({rt - rx + k * rx, t}, {rt, t + ry - k * ry}, {rt, t + ry});
    g.AddLine({rt, b - ry});
    g.AddBezier({rt, b - ry + k * ry}, {rt - rx + k * rx, b}, {rt - rx, b});
    g.AddLine({l + rx, b});
    g.AddBezier({l + rx - k * rx, b}, {l, b - ry + k * ry}, {l, b - ry});
    g.AddLine({l, t + ry});
    g.AddBezier({l, t + ry - k * ry}, {l + rx - k * rx, t}, {l + rx, t});
    g.EndFigure(true);
    return g;
}

namespace {

// Extremes of one coordinate of a cubic from p0 to p3.
void CubicRange(float p0, float p1, float p2, float p3, float& lo, float& hi) {
    lo = std::min(lo, std::min(p0, p3));
    hi = std::max(hi, std::max(p0, p3));
    // The curve's derivative is 3(a t² + b t + c), and inner extremes lie at its roots. For 0, 10,
    // 10, 0 this gives a = 0, b = -20, c = 10, so t = 0.5 and the extreme is 7.5, well short of
    // the control points' 10.
    const double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
    const double b = 2.0 * (p0 - 2.0 * p1 + p2);
    const double c = p1 - p0;
    auto at = [&](double t) {
        // Roots outside the open interval are not on the curve, and the end points are already
        // counted.
        if (t <= 0 || t >= 1) return;
        const double u = 1 - t;
        const double v = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        lo = std::min(lo, float(v));
        hi = std::max(hi, float(v));
    };
    // With a near 0 the derivative is linear, and the quadratic formula would divide by almost
    // nothing.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) at(-c / b);
        return;
    }
    const double d = b * b - 4 * a * c;
    // No real root means the coordinate runs one way, so its ends are its extremes.
    if (d < 0) return;
    const double s = std::sqrt(d);
    at((-b + s) / (2 * a));
    at((-b - s) / (2 * a));
}

}  // namespace

bool PathGeometry::GetBounds(RectF& bounds) const {
    bool any = false;
    float l = 0, t = 0, r = 0, b = 0;
    auto add = [&](PointF p) {
        // The first point sets all four sides; otherwise the initial zeros would pull the origin
        // into the box.
        if (!any) {
            l = r = p.x;
            t = b = p.y;
            any = true;
        }
        l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
    };
    for (const auto& f : figures_) {
        // The start must be added before CubicRange runs, because that only widens limits already
        // set.
        add(f.start);
        PointF cur = f.start;
        for (const auto& s : f.segments) {
            if (s.kind == SegmentKind::Cubic) {
                CubicRange(cur.x, s.c1.x, s.c2.x, s.end.x, l, r);
                CubicRange(cur.y, s.c1.y, s.c2.y, s.end.y, t, b);
            }
            add(s.end);
            cur = s.end;
        }
    }
    // bounds is written only on success, so a caller's value survives a false return.
    if (!any || !std::isfinite(l) || !std::isfinite(t) || !std::isfinite(r) || !std::isfinite(b)) return false;
    bounds = {l, t, r, b};
    return true;
}

void PathGeometry::AppendTo(cairo_t* cr, const Matrix3x2& m) const {
    const RenderLibraries& render = Render();
    for (const auto& f : figures_) {
        const PointF s = m.Apply(f.start);
        render.cairo_move_to(cr, s.x, s.y);
        for (const auto& seg : f.segments) {
            const PointF e = m.Apply(seg.end);
            if (seg.kind == SegmentKind::Line) {
                render.cairo_line_to(cr, e.x, e.y);
            } else {
                // An affine map of a cubic is the cubic of its mapped control points, so the curve
                // needs no flattening.
                const PointF a = m.Apply(seg.c1), b = m.Apply(seg.c2);
                render.cairo_curve_to(cr, a.x, a.y, b.x, b.y, e.x, e.y);
            }
        }
        if (f.closed) render.cairo_close_path(cr);
    }
}

}  // namespace Velmora_
