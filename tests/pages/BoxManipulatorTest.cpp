// The one-finger box steps shared by the text and sticker pages.
#include <gtest/gtest.h>

#include <cmath>

#include "pages/BoxManipulator.h"

using Velmora_::BoxManipulator;
using Velmora_::PlacedBox;
using H = BoxManipulator::Handle;

namespace {

TEST(BoxManipulatorTest, HandleTableFollowsTheBoxSize) {
    const BoxManipulator m;
    const PlacedBox box{0, 0, 200, 100, 0};
    // Corner entries lie 20 before their corner on both axes, as in 200 - 20 = 180 and 100 - 20 =
    // 80. Edge entries lie 10 before the edge's midpoint: the right one is (200 - 10, 50 - 10).
    const std::array<BoxManipulator::Offset, 8> expected{{
        {-20, -20}, {180, -20}, {180, 80}, {-20, 80}, {-10, 40}, {190, 40}, {90, -10}, {90, 90},
    }};
    EXPECT_EQ(m.HandleOffsets(box), expected);
}

TEST(BoxManipulatorTest, MoveShiftsOnlyThePosition) {
    PlacedBox box{10, 20, 100, 60, 30};
    BoxManipulator::Move(box, 5, -7);
    // The box is turned by 30 degrees, yet the step is added as it is: 10 + 5 and 20 - 7. Moving
    // does not go through the box's own axes.
    EXPECT_EQ(box, (PlacedBox{15, 13, 100, 60, 30}));
}

struct EdgeCase {
    const char* what;
    PlacedBox before;
    H handle;
    double dx, dy;
    PlacedBox after;
};

TEST(BoxManipulatorTest, EdgeStepsStretchAboutTheCentreWithTheMinimumRule) {
    const BoxManipulator m;
    // An edge step counts on both sides, so the left edge moved in by 10 gives 100 - 2 * 10 = 80.
    // The bottom pulled in by 10 would leave 40; the height becomes 50 but the top still moves by
    // 10, so the centre shifts there. In the turned box the left edge faces up, which makes a
    // downward drag of 10 an inward step.
    const EdgeCase cases[] = {
        {"left inward 10", {0, 0, 100, 60, 0}, H::Left, 10, 0, {10, 0, 80, 60, 0}},
        {"right outward 10", {0, 0, 100, 60, 0}, H::Right, 10, 0, {-10, 0, 120, 60, 0}},
        {"top inward 5", {0, 0, 100, 60, 0}, H::Top, 0, 5, {0, 5, 100, 50, 0}},
        {"bottom outward 5", {0, 0, 100, 60, 0}, H::Bottom, 0, 5, {0, -5, 100, 70, 0}},
        {"left below the minimum keeps the moved left", {0, 0, 100, 60, 0}, H::Left, 20, 0, {20, 0, 50, 60, 0}},
        {"bottom below the minimum", {0, 0, 100, 60, 0}, H::Bottom, 0, -10, {0, 10, 100, 50, 0}},
        {"a vertical drag on the left edge of a box turned 90 degrees", {0, 0, 100, 60, 90}, H::Left, 0, 10,
         {10, 0, 80, 60, 90}},
    };
    for (const auto& c : cases) {
        // Edge changes the box in place, so a copy keeps the table row intact.
        PlacedBox box = c.before;
        EXPECT_TRUE(m.Edge(box, c.handle, c.dx, c.dy)) << c.what;
        EXPECT_NEAR(box.left, c.after.left, 1e-9) << c.what;
        EXPECT_NEAR(box.top, c.after.top, 1e-9) << c.what;
        EXPECT_NEAR(box.width, c.after.width, 1e-9) << c.what;
        EXPECT_NEAR(box.height, c.after.height, 1e-9) << c.what;
    }
    PlacedBox box{0, 0, 100, 60, 0};
    // A corner handle is refused, and the refused step leaves the box unchanged.
    EXPECT_FALSE(m.Edge(box, H::LeftTop, 10, 0));
    EXPECT_EQ(box, (PlacedBox{0, 0, 100, 60, 0}));
}

TEST(BoxManipulatorTest, CornerStepsScaleAboutTheCentreAndTurn) {
    const BoxManipulator m;
    // Right-bottom handle at (80, 80) of a 100 x 100 box: 30, 30 from the centre.
    PlacedBox box{0, 0, 100, 100, 0};
    // The handle's distance from the centre doubles, from (30, 30) to (60, 60), so both sides
    // double. The direction is the same, so the rotation stays at 0.
    ASSERT_TRUE(m.Corner(box, H::RightBottom, 30, 30));
    EXPECT_NEAR(box.width, 200, 1e-4);
    EXPECT_NEAR(box.height, 200, 1e-4);
    EXPECT_NEAR(box.left + box.width / 2, 50, 1e-4) << "the centre stays";
    EXPECT_NEAR(box.top + box.height / 2, 50, 1e-4);
    EXPECT_NEAR(box.rotation, 0, 1e-6);

    // A quarter turn of the handle's vector about the centre, same distance.
    box = {0, 0, 100, 100, 0};
    // The vector goes from (30, 30) to (-30, 30): equal length, so no scaling, and the angle goes
    // from 45 to 135 degrees.
    ASSERT_TRUE(m.Corner(box, H::RightBottom, -60, 0));
    EXPECT_NEAR(box.width, 100, 1e-4);
    EXPECT_NEAR(box.rotation, 90, 1e-6);

    // Shrinking below the minimum only turns the box.
    box = {0, 0, 100, 100, 10};
    const PlacedBox before = box;
    ASSERT_TRUE(m.Corner(box, H::LeftTop, 60, 60));  // into the centre and past it
    EXPECT_EQ(box.width, before.width);
    EXPECT_EQ(box.height, before.height);
    EXPECT_EQ(box.left, before.left);
}

TEST(BoxManipulatorTest, CornerStepFromTheCentreIsIgnored) {
    // A 40 x 40 box puts its right-bottom handle exactly on the centre.
    const BoxManipulator m;
    PlacedBox box{5, 5, 40, 40, 15};
    // The handle offset is 40 - 20 = 20, which is also half the box. A vector of zero length has
    // no angle and would be the divisor of the scale, so the step is refused before it can put a
    // NaN or infinity into the box.
    EXPECT_FALSE(m.Corner(box, H::RightBottom, 10, 10));
    EXPECT_EQ(box, (PlacedBox{5, 5, 40, 40, 15}));
    EXPECT_TRUE(std::isfinite(box.width));
    EXPECT_FALSE(m.Corner(box, H::Left, 10, 10)) << "an edge handle is no corner";
}

}  // namespace
