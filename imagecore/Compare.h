// Comparisons used when reading and matching operation records.
#pragma once

#include <cstdint>
#include <string_view>

namespace morvex {

// True when all four pairs are equal.
bool EqualRects(int32_t left1, int32_t top1, int32_t width1, int32_t height1, int32_t left2, int32_t top2,
                int32_t width2, int32_t height2);

// Ordinal, case-sensitive; true when the strings differ. A null string
// equals an empty one.
bool PlatformStringsDiffer(const wchar_t* a, const wchar_t* b);
bool PlatformStringsDiffer(std::wstring_view a, std::wstring_view b);

}  // namespace morvex
