// Number and text conversions shared by the XML code, the stores and the pages.
// Every conversion here uses the classic locale, whatever the process locale.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvex {

// UTF-8 <-> wide text. Malformed input turns into U+FFFD.
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

// Decimal text of an int: "-" for negatives, no grouping.
std::wstring FormatInt(int32_t value);
std::wstring FormatInt64(int64_t value);

// A float as a default-formatted stream writes it: six significant digits,
// trailing zeros dropped, exponent form below 1e-4 and from 1e6 on, with a
// signed exponent of at least three digits ("1.23457e+006", "1e-005").
std::wstring FormatFloat(float value);

// Leading blanks, optional sign, decimal digits up to the first other
// character; 0 when there are none. Saturates at the int32 range.
int32_t WideTextToInt(std::wstring_view text);

// Leading blanks, then the longest decimal or exponent form number; 0 when
// there is none. Narrowed to float.
float WideTextToFloat(std::wstring_view text);

// Reads one float the way a classic-locale stream does. Returns false and
// leaves value alone when no number can be read.
bool StreamTextToFloat(std::wstring_view text, float& value);

// floor(x + 0.5) for x > 0, otherwise ceil(x - 0.5).
double RoundHalfAway(double x);

// Float to int by truncation toward zero, saturating at the int32 range;
// NaN gives 0.
int32_t TruncateToInt(double value);

std::wstring IntToPlatformString(int32_t value);
std::wstring Int64ToPlatformString(int64_t value);

// Reads an int from the text as a stream does (leading blanks skipped, the
// value read up to the first character that cannot continue it); 0 when
// nothing can be read.
int32_t PlatformStringToInt(std::wstring_view text);

// True when every character is 0..9; true for the empty string.
bool IsAllDigits(std::wstring_view text);

// Resource lookup behind GetLocalizedString. The app installs one at
// start-up; without one every key falls back.
using ResourceLookup = std::function<std::optional<std::wstring>(const std::wstring& key)>;
void SetResourceLookup(ResourceLookup lookup);

// The resource text for key, else a copy of fallback (empty when fallback is null).
std::wstring GetLocalizedString(const std::wstring& key, const wchar_t* fallback);

}  // namespace morvex
