/*
 * Checks two predicates over edit records, one judging a single record and one a plain list, plus
 * a third that also takes an index into the list.
 */
#include "operations/OperationUtils.h"

#include <gtest/gtest.h>

using namespace morvex;

TEST(OperationUtils, GeometryRecords) {
    const OperationPtr crop = CCrop::Create({100, 100, 0, 0, 50, 50});
    EXPECT_TRUE(IsGeometryOperation(crop));
    EXPECT_TRUE(IsGeometryOperation(CRotate::Create(RotationMatrix{}, false)));
    EXPECT_TRUE(IsGeometryOperation(CScale::Create(0.5f)));
    // A list counts as soon as a geometry record sits somewhere inside it: the crop here is two
    // lists down.
    EXPECT_TRUE(IsGeometryOperation(COpArray::Create({CBrightness::Create(1), COpArray::Create({crop})})));
    EXPECT_FALSE(IsGeometryOperation(COpArray::Create({CBrightness::Create(1)})));
    EXPECT_FALSE(IsGeometryOperation(CFreeRotate::Create(10)));
    EXPECT_FALSE(IsGeometryOperation(CActionSet::Create(L"<actionSet/>")));
    EXPECT_FALSE(IsGeometryOperation(nullptr));

    EXPECT_TRUE(ContainsGeometryOperation({CBrightness::Create(1), crop}));
    EXPECT_FALSE(ContainsGeometryOperation({CBrightness::Create(1)}));
    EXPECT_FALSE(ContainsGeometryOperation({}));
}

TEST(OperationUtils, HasGeometryOperationFrom) {
    const OperationList list{CCrop::Create({}), CBrightness::Create(1), CCrop::Create({})};
    const struct {
        int32_t index;
        bool result;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {3, true}, {100, true}, {-5, false}};
    // The answer is false for 0 and below, and true from 1 up, even for 3 and 100, past the end of
    // the three records.
    for (const auto& c : cases) EXPECT_EQ(HasGeometryOperationFrom(list, c.index), c.result) << c.index;
    EXPECT_TRUE(HasGeometryOperationFrom({}, 0));
}
