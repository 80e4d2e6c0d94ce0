/*
 * Checks the conversions between numbers, wide strings and UTF-8, along with rounding and
 * localized string lookup, against fixed results that include out of range and malformed input.
 * The last two tests run one shared set of number checks under a comma-decimal locale, because the
 * text form must not follow the process locale. The lookup test changes state shared by the
 * process and has to clear it before it ends.
 */
#include "operations/TextUtils.h"

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include <gtest/gtest.h>

#include "LocaleGuard.h"

using namespace morvex;

// Six significant digits, trailing zeros dropped, and an exponent padded to three digits. The
// switch to exponent form lies between 100000 and 1000000 at the top and between 0.0001 and 1e-005
// at the bottom.
TEST(TextUtils, FormatFloatUsesStreamFormWithThreeDigitExponent) {
    const struct {
        float value;
        const wchar_t* text;
    } cases[] = {
        {1.5f, L"1.5"},          {10.0f, L"10"},          {1.0f / 3.0f, L"0.333333"},
        {1e-5f, L"1e-005"},      {1234567.0f, L"1.23457e+006"}, {-12.25f, L"-12.25"},
        {0.0f, L"0"},            {100000.0f, L"100000"},  {1000000.0f, L"1e+006"},
        {0.0001f, L"0.0001"},    {3e38f, L"3e+038"},      {-2.5e-10f, L"-2.5e-010"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << c.text;
}

TEST(TextUtils, FormatIntIsPlainDecimal) {
    EXPECT_EQ(FormatInt(0), L"0");
    EXPECT_EQ(FormatInt(-1234567), L"-1234567");
    EXPECT_EQ(FormatInt(std::numeric_limits<int32_t>::min()), L"-2147483648");
    EXPECT_EQ(Int64ToPlatformString(-9000000000LL), L"-9000000000");
    EXPECT_EQ(IntToPlatformString(1000000), L"1000000");
}

// Parsing skips leading spaces and stops at the first character that doesn't fit, so "12.75" gives
// 12. Text without a number gives 0, and values beyond 32 bits clamp to the nearest limit instead
// of wrapping.
TEST(TextUtils, WideTextToIntReadsLeadingNumber) {
    const struct {
        const wchar_t* text;
        int32_t value;
    } cases[] = {
        {L"12", 12},          {L"  -7", -7},        {L"+5", 5},          {L"7px", 7},
        {L"12.75", 12},       {L"", 0},             {L"abc", 0},         {L"-", 0},
        {L"99999999999", std::numeric_limits<int32_t>::max()},
        {L"-99999999999", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WideTextToInt(c.text), c.value) << c.text;
        EXPECT_EQ(PlatformStringToInt(c.text), c.value) << c.text;
    }
}

TEST(TextUtils, WideTextToFloatAndStreamFloat) {
    EXPECT_FLOAT_EQ(WideTextToFloat(L"12.5"), 12.5f);
    EXPECT_FLOAT_EQ(WideTextToFloat(L" 1e-005"), 1e-5f);
    EXPECT_FLOAT_EQ(WideTextToFloat(L"1.23457e+006"), 1234570.0f);
    EXPECT_FLOAT_EQ(WideTextToFloat(L"3x"), 3.0f);
    EXPECT_EQ(WideTextToFloat(L"x"), 0.0f);

    float v = 7.0f;
    EXPECT_TRUE(StreamTextToFloat(L"0.5", v));
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_TRUE(StreamTextToFloat(L"  1e-005", v));
    EXPECT_FLOAT_EQ(v, 1e-5f);
    // Reset to a nonzero value so the checks below can tell an untouched output from one set to 0.
    // On failure the caller's value has to survive.
    v = 7.0f;
    EXPECT_FALSE(StreamTextToFloat(L"abc", v));
    EXPECT_EQ(v, 7.0f);
    EXPECT_FALSE(StreamTextToFloat(L"", v));
    EXPECT_EQ(v, 7.0f);
}

// Halves move away from zero, so -50.5 becomes -51, where floor(x + 0.5) would give -50.
// TruncateToInt clamps large values and maps NaN to 0, since a plain cast of either is undefined
// in C++.
TEST(TextUtils, RoundingAndTruncation) {
    EXPECT_EQ(RoundHalfAway(50.5), 51.0);
    EXPECT_EQ(RoundHalfAway(-50.5), -51.0);
    EXPECT_EQ(RoundHalfAway(0.49), 0.0);
    EXPECT_EQ(TruncateToInt(-12.7), -12);
    EXPECT_EQ(TruncateToInt(10.9), 10);
    EXPECT_EQ(TruncateToInt(1e20), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TruncateToInt(-1e20), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(TruncateToInt(std::nan("")), 0);
}

TEST(TextUtils, IsAllDigits) {
    // Empty text counts as all digits, so a caller that needs a number has to test for empty
    // separately.
    EXPECT_TRUE(IsAllDigits(L""));
    EXPECT_TRUE(IsAllDigits(L"0123"));
    EXPECT_FALSE(IsAllDigits(L"12a"));
    EXPECT_FALSE(IsAllDigits(L"-5"));
    EXPECT_FALSE(IsAllDigits(L"1 2"));
}

TEST(TextUtils, Utf8RoundTripAndMalformedInput) {
    const std::wstring text = L"caf\u00e9 \u65e5\u672c \U0001F600 <&>";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(WideToUtf8(L"\u00e9"), "\xc3\xa9");
    // The literal is split because "\xffb" would be read as one longer hex escape.
    EXPECT_EQ(Utf8ToWide("a\xff" "b"), L"a\ufffdb");
    EXPECT_EQ(Utf8ToWide("\xc3"), L"\ufffd");          // truncated sequence
    EXPECT_EQ(Utf8ToWide("\xc0\xaf"), L"\ufffd");      // overlong "/"
    EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xef\xbf\xbd");
}

TEST(TextUtils, LocalizedStringFallsBackWithoutResource) {
    EXPECT_EQ(GetLocalizedString(L"Resources/sMissing", L"Fallback"), L"Fallback");
    EXPECT_EQ(GetLocalizedString(L"Resources/sMissing", nullptr), L"");
    SetResourceLookup([](const std::wstring& key) -> std::optional<std::wstring> {
        if (key == L"Resources/sCrop") return std::wstring(L"Crop");
        return std::nullopt;
    });
    EXPECT_EQ(GetLocalizedString(L"Resources/sCrop", L"x"), L"Crop");
    EXPECT_EQ(GetLocalizedString(L"Resources/sOther", L"x"), L"x");
    // Clears the lookup so that later tests in the same process don't see it.
    SetResourceLookup(nullptr);
    EXPECT_EQ(GetLocalizedString(L"Resources/sCrop", L"x"), L"x");
}

namespace {

void CheckClassicNumbers() {
    EXPECT_EQ(FormatFloat(1.5f), L"1.5");
    EXPECT_EQ(FormatFloat(1234567.0f), L"1.23457e+006");
    EXPECT_EQ(FormatInt(1234567), L"1234567");
    EXPECT_FLOAT_EQ(WideTextToFloat(L"12.5"), 12.5f);
    float v = 0;
    EXPECT_TRUE(StreamTextToFloat(L"0.25", v));
    EXPECT_FLOAT_EQ(v, 0.25f);
}

}  // namespace

// Numbers keep "." whatever the process locale.
TEST(TextUtils, NumbersIgnoreCommaDecimalStreamLocale) {
    // The guard needs a name: a temporary would be destroyed before the checks run.
    testsupport::LocaleGuard guard(testsupport::CommaDecimalFacetLocale());
    CheckClassicNumbers();
}

TEST(TextUtils, NumbersIgnoreInstalledCommaDecimalLocale) {
    const char* named = testsupport::InstalledCommaDecimalLocale();
    if (!named) GTEST_SKIP() << "no comma-decimal locale installed";
    testsupport::LocaleGuard guard{std::locale(named)};
    // With a comma as decimal separator strtod stops at the point and returns 0. If it still read
    // 0.5, the checks below would pass without testing the C locale.
    ASSERT_EQ(std::strtod("0.5", nullptr), 0.0) << "the C locale did not switch";
    CheckClassicNumbers();
}
