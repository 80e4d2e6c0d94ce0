// The family names of the fonts of the font packs, by path fragment.
#pragma once

#include <string>

namespace Velmora_::Data {

struct FontFamilyRow {
    const char* fragment;  // a file name without extension, or "fontsN/fontM.ttf"
    const char* family;
};

inline constexpr int kFontFamilyRowCount = 102;
extern const FontFamilyRow kFontFamilyRows[kFontFamilyRowCount];

// The family of the first row whose fragment occurs in path (ordinal,
// case-sensitive); empty when none does.
std::wstring FontFamilyForPath(const std::wstring& path);

}  // namespace Velmora_::Data
