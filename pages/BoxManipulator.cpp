/*
 * Turns handle drags into new box geometry, editing the caller's box in place and keeping no drag
 * state between calls. A handle drag is first rotated into the box's own frame; a corner then
 * scales and turns the box about its centre, while an edge changes one dimension.
 */
#include "pages/BoxManipulator.h"

#include <cmath>
#include <complex>

namespace Velmora_ {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The drag (dx, dy) turned into the frame of a box rotated by rotation degrees.
void ToBoxFrame(double rotation, double dx, double dy, double& u, double& v) {
    // The negative angle undoes the box's turn. For a box at 90 degrees, a drag of (0, 10) down
    // the canvas becomes (10, 0), which runs along the box's width.
    const double theta = -rotation * kPi / 180.0;
    u = dx * std::cos(theta) - dy * std::sin(theta);
    v = dx * std::sin(theta) + dy * std::cos(theta);
}

}  // namespace

// With the default offsets a 200 x 100 box has its RightBottom handle at (180, 80) and its Right
// handle at (190, 40).
BoxManipulator::Offset BoxManipulator::HandleOffset(const PlacedBox& box, Handle h) const {
    const double w = box.width, hgt = box.height, c = cornerOffset_, e = edgeOffset_;
    switch (h) {
        case Handle::LeftTop: return {-c, -c};
        case Handle::RightTop: return {w - c, -c};
        case Handle::RightBottom: return {w - c, hgt - c};
        case Handle::LeftBottom: return {-c, hgt - c};
        case Handle::Left: return {-e, hgt * 0.5 - e};
        case Handle::Right: return {w - e, hgt * 0.5 - e};
        case Handle::Top: return {w * 0.5 - e, -e};
        case Handle::Bottom: return {w * 0.5 - e, hgt - e};
    }
    return {};
}

std::array<BoxManipulator::Offset, BoxManipulator::kHandleCount> BoxManipulator::HandleOffsets(
    const PlacedBox& box) const {
    std::array<Offset, kHandleCount> all;
    // The index is the enum value, so the Handle values must stay contiguous from 0 and
    // kHandleCount must match them.
    for (int32_t i = 0; i < kHandleCount; ++i) all[size_t(i)] = HandleOffset(box, Handle(i));
    return all;
}

void BoxManipulator::Move(PlacedBox& box, double dx, double dy) {
    box.left += dx;
    box.top += dy;
}

bool BoxManipulator::Corner(PlacedBox& box, Handle h, double dx, double dy) const {
    // Relies on the four corners coming first in Handle, with LeftBottom the last of them.
    if (h > Handle::LeftBottom) return false;
    const Offset at = HandleOffset(box, h);
    double u = 0, v = 0;
    ToBoxFrame(box.rotation, dx, dy, u, v);
    const double hw = box.width * 0.5, hh = box.height * 0.5;
    const double ox = at.x - hw, oy = at.y - hh;
    const double nx = at.x + u - hw, ny = at.y + v - hh;
    const double d0 = std::sqrt(std::pow(float(ox), 2.0f) + std::pow(float(oy), 2.0f));
    if (d0 == 0) return false;  // no scale from a handle on the centre
    const double d1 = std::sqrt(std::pow(float(nx), 2.0f) + std::pow(float(ny), 2.0f));
    // On an unrotated 200 x 100 box the RightBottom handle lies (80, 30) from the centre. Dragging
    // it by (80, 30) doubles that distance, so k is 2 and the box becomes 400 x 200 with no turn.
    const double k = d1 == 0 ? 0 : d1 / d0;

    double w = box.width * k, hgt = box.height * k;
    if (w < minSide_ || hgt < minSide_) {
        w = box.width;
        hgt = box.height;
    }
    const double cx = box.left + hw, cy = box.top + hh;
    box.left = cx - w * 0.5;
    box.top = cy - hgt * 0.5;
    box.width = w;
    box.height = hgt;

    // Dividing complex numbers subtracts their angles, which gives the signed sweep about the
    // centre. It is added to the rotation without wrapping to 0..360, and also when the size was
    // kept.
    const double turn = std::arg(std::complex<double>(nx, ny) / std::complex<double>(ox, oy));
    box.rotation += std::isnan(turn) ? 90.0 : turn * 57.29577951308232;
    return true;
}

// The size changes by twice the step so that the centre stays put while the minimum does not
// apply: Right with u = 10 takes left 100, width 200 to left 90, width 220. Movement along the
// edge itself is ignored.
bool BoxManipulator::Edge(PlacedBox& box, Handle h, double dx, double dy) const {
    double u = 0, v = 0;
    ToBoxFrame(box.rotation, dx, dy, u, v);
    switch (h) {
        case Handle::Left:
            box.left += u;
            box.width -= 2 * u;
            if (box.width - u < minSide_) box.width = minSide_;
            return true;
        case Handle::Right:
            box.left -= u;
            box.width += 2 * u;
            if (box.width + u < minSide_) box.width = minSide_;
            return true;
        case Handle::Top:
            box.top += v;
            box.height -= 2 * v;
            if (box.height - v < minSide_) box.height = minSide_;
            return true;
        case Handle::Bottom:
            box.top -= v;
            box.height += 2 * v;
            if (box.height + v < minSide_) box.height = minSide_;
            return true;
        default: return false;
    }
}

}  // namespace Velmora_
