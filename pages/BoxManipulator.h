// One-finger editing of a placed box (a text or a sticker): moving it,
// scaling and turning it by a corner handle, and stretching it about its
// centre by an edge handle. The geometry is the unrotated box on the
// canvas plus its clockwise rotation about its centre.
#pragma once

#include <array>
#include <cstdint>

namespace Velmora_ {

struct PlacedBox {
    double left = 0, top = 0, width = 0, height = 0;
    double rotation = 0;  // degrees, clockwise
    bool operator==(const PlacedBox&) const = default;
};

class BoxManipulator {
public:
    enum class Handle : int32_t {
        LeftTop,
        RightTop,
        RightBottom,
        LeftBottom,
        Left,
        Right,
        Top,
        Bottom,
    };
    static constexpr int32_t kHandleCount = 8;

    struct Offset {
        double x = 0, y = 0;
        bool operator==(const Offset&) const = default;
    };

    explicit BoxManipulator(double minSide = 50, double cornerOffset = 20, double edgeOffset = 10)
        : minSide_(minSide), cornerOffset_(cornerOffset), edgeOffset_(edgeOffset) {}

    double MinSide() const { return minSide_; }

    // A handle's position in the box's unrotated frame, (0, 0) its top-left.
    Offset HandleOffset(const PlacedBox& box, Handle h) const;
    std::array<Offset, kHandleCount> HandleOffsets(const PlacedBox& box) const;

    static void Move(PlacedBox& box, double dx, double dy);
    // A corner step by (dx, dy) in canvas units: the size scales by the ratio
    // of the handle's distances from the centre (kept when a side would fall
    // below the minimum) and the box turns by the angle the handle swept.
    // A step from the centre itself is ignored; false when ignored.
    bool Corner(PlacedBox& box, Handle h, double dx, double dy) const;
    // An edge step: the side moves along the box's own axis and the opposite
    // side by as much the other way. False for a corner handle.
    bool Edge(PlacedBox& box, Handle h, double dx, double dy) const;

private:
    double minSide_, cornerOffset_, edgeOffset_;
};

}  // namespace Velmora_
