/*
 * Pins down the value semantics of CollageSlot: a fresh slot has no pixels and unit scale, while
 * assignment gives the target its own pixel buffer and shares the two reference members.
 */
#include <gtest/gtest.h>

#include "operations/CollageSlot.h"

using namespace morvex;

TEST(CollageSlot, NewSlotIsEmptyWithUnitScale) {
    const CollageSlot slot;
    EXPECT_EQ(slot.width, 0);
    EXPECT_EQ(slot.height, 0);
    EXPECT_FALSE(slot.HasPixels());
    EXPECT_EQ(slot.scale, 1.0);
    EXPECT_EQ(slot.panX, 0.0);
    EXPECT_EQ(slot.panY, 0.0);
    EXPECT_EQ(slot.rotation, 0.0);
    EXPECT_FALSE(slot.element);
    EXPECT_FALSE(slot.source);
}

TEST(CollageSlot, AssignmentDuplicatesPixelsAndSharesReferences) {
    CollageSlot source;
    source.width = 2;
    source.height = 1;
    source.pixels = {1, 2};
    source.scale = 2.5;
    source.panX = 3.0;
    source.element = std::make_shared<int>(1);
    source.source = std::make_shared<int>(2);

    CollageSlot target;
    target.width = 1;
    target.height = 1;
    target.pixels = {9};
    // The weak pointer adds no owner, so target.element alone keeps this int alive and the later
    // expiry check shows that assignment let go of it.
    const std::weak_ptr<void> oldElement = target.element = std::make_shared<int>(3);
    target = source;

    EXPECT_EQ(target.width, 2);
    EXPECT_EQ(target.pixels, source.pixels);
    EXPECT_NE(target.pixels.data(), source.pixels.data());
    EXPECT_EQ(target.scale, 2.5);
    EXPECT_EQ(target.panX, 3.0);
    EXPECT_EQ(target.element.get(), source.element.get());
    EXPECT_EQ(target.source.get(), source.source.get());
    EXPECT_TRUE(oldElement.expired());  // the old reference was released

    target.pixels[0] = 7;
    EXPECT_EQ(source.pixels[0], 1);

    // Assigning a slot to itself keeps it intact.
    CollageSlot& alias = target;
    // The slot holds {7, 2} here because of the write above; an assignment that cleared its
    // destination before reading the source would lose both pixels and element.
    target = alias;
    EXPECT_EQ(target.pixels, (std::vector<int32_t>{7, 2}));
    EXPECT_TRUE(target.element);

    // An empty source empties the target.
    target = CollageSlot{};
    EXPECT_FALSE(target.HasPixels());
    EXPECT_FALSE(target.element);
}
