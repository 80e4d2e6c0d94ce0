/*
 * Reads variant values through the IVariant interface after building them with the static Create
 * of their class. A helper lists the results expected from getters that do not match the stored
 * type, and the table test tells it which type to leave out. The remaining tests pin two further
 * rules: numbers are not converted between int and float, and strings and vectors are copied on
 * the way in and out.
 */
#include <gtest/gtest.h>

#include "operations/Variant.h"

using namespace morvex;

namespace {

// Every value answers the getters of other types with their defaults.
void ExpectDefaultsExcept(const IVariant& v, int32_t slot) {
    if (slot != kVariantInt) {
        EXPECT_EQ(v.GetInt(), 0);
    }
    if (slot != kVariantFloat) {
        EXPECT_EQ(v.GetFloat(), 0.0f);
    }
    if (slot != kVariantRect) {
        EXPECT_EQ(v.GetRect(), IntRect{});
    }
    // The int pair and the two lists are checked without a slot condition, since no value in the
    // table below carries one of them.
    EXPECT_EQ(v.GetIntPair(), IntPair(0, 0));
    if (slot != kVariantWString) {
        EXPECT_TRUE(v.GetWString().empty());
    }
    EXPECT_TRUE(v.GetListA().empty());
    EXPECT_TRUE(v.GetListB().empty());
    if (slot != kVariantFloatVector) {
        EXPECT_TRUE(v.GetFloatVector().empty());
    }
    if (slot != kVariantBool) {
        EXPECT_FALSE(v.GetBool());
    }
}

}  // namespace

TEST(Variant, EachClassCarriesItsValueAndDefaultsElsewhere) {
    struct Case {
        VariantPtr value;
        int32_t type;
    };
    const Case cases[] = {
        {CVariantInt::Create(7), kVariantInt},
        {CVariantFloat::Create(2.5f), kVariantFloat},
        {CVariantRect::Create(1, 2, 3, 4), kVariantRect},
        {CVariantWString::Create(L"abc"), kVariantWString},
        {CVariantFloatVector::Create({1.0f, 2.0f}), kVariantFloatVector},
        {CVariantBool::Create(true), kVariantBool},
    };
    for (const auto& c : cases) {
        // Failures inside the helper report the helper's own lines; the trace adds the type number
        // that tells which row was being read.
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(c.value);
        EXPECT_EQ(c.value->GetType(), c.type);
        ExpectDefaultsExcept(*c.value, c.type);
    }
    // The indices follow the row order of the table, so a row inserted above has to shift them.
    EXPECT_EQ(cases[0].value->GetInt(), 7);
    EXPECT_EQ(cases[1].value->GetFloat(), 2.5f);
    EXPECT_EQ(cases[2].value->GetRect(), (IntRect{1, 2, 3, 4}));
    EXPECT_EQ(cases[3].value->GetWString(), L"abc");
    EXPECT_EQ(cases[4].value->GetFloatVector(), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_TRUE(cases[5].value->GetBool());
}

TEST(Variant, IntIsNotReadAsFloatNorFloatAsInt) {
    EXPECT_EQ(CVariantInt::Create(7)->GetFloat(), 0.0f);
    // A truncating conversion would give 7 here; 0 shows that the getter falls back to its
    // default.
    EXPECT_EQ(CVariantFloat::Create(7.9f)->GetInt(), 0);
}

TEST(Variant, FloatVectorAndStringAreCopies) {
    std::vector<float> source{1.0f, 2.0f, 3.0f};
    auto v = CVariantFloatVector::Create(source);
    source[0] = 9.0f;  // the value keeps its own copy
    auto got = v->GetFloatVector();
    got[1] = 8.0f;     // and hands out copies
    EXPECT_EQ(v->GetFloatVector(), (std::vector<float>{1.0f, 2.0f, 3.0f}));

    std::wstring text = L"path";
    auto s = CVariantWString::Create(text);
    text += L"x";
    EXPECT_EQ(s->GetWString(), L"path");
    EXPECT_TRUE(CVariantWString::Create(L"")->GetWString().empty());
}
