/*
 * Plain equality tests for rectangles and wide strings, with no tolerance and no case folding.
 */
#include "imagecore/Compare.h"

namespace morvex {

bool EqualRects(int32_t left1, int32_t top1, int32_t width1, int32_t height1, int32_t left2, int32_t top2,
                int32_t width2, int32_t height2) {
    return left1 == left2 && top1 == top2 && width1 == width2 && height1 == height2;
}

bool PlatformStringsDiffer(const wchar_t* a, const wchar_t* b) {
    // A string view must not be built from a null pointer, so null becomes an empty view first.
    return PlatformStringsDiffer(a ? std::wstring_view(a) : std::wstring_view(),
                                 b ? std::wstring_view(b) : std::wstring_view());
}

bool PlatformStringsDiffer(std::wstring_view a, std::wstring_view b) { return a != b; }

}  // namespace morvex
