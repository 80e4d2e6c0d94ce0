// Small helpers shared by frames, the path parser and the gesture code.
#pragma once

#include <string>

namespace morvex {

// "Addons/" + name: the prefix under which add-on content is asked for.
std::string MakeAddonPath(const std::string& name);

// Reads a float from the start of the text (classic locale); 0 when there is none.
float ParseFloat(const std::wstring& text);

// Signed angle in radians (-pi..pi) from (x0 - cx, y0 - cy) to (x1 - cx, y1 - cy).
// NaN when the start vector is zero.
float GestureAngle(float x1, float y1, float x0, float y0, float cx, float cy);

}  // namespace morvex
