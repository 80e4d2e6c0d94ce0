// Small helpers shared by frames, the path parser, the gesture code and the
// size arithmetic of fitting pictures into boxes.
#pragma once

#include <cstdint>
#include <string>

namespace morvex {

// "Addons/" + name: the prefix under which add-on content is asked for.
std::string MakeAddonPath(const std::string& name);

// Reads a float from the start of the text (classic locale); 0 when there is none.
float ParseFloat(const std::wstring& text);

// Signed angle in radians (-pi..pi) from (x0 - cx, y0 - cy) to (x1 - cx, y1 - cy).
// NaN when the start vector is zero.
float GestureAngle(float x1, float y1, float x0, float y0, float cx, float cy);

// Rounds half away from zero, held inside the int range.
int32_t RoundHalfAwayToInt(double v);

// The largest size of w x h that fits the box, enlarging too; 0 x 0 for a
// source without area.
void FitInside(int32_t w, int32_t h, int32_t boxWidth, int32_t boxHeight, int32_t* outWidth, int32_t* outHeight);

// The size of w x h scaled to cover the box; 0 x 0 for a source without area.
void FitCover(int32_t w, int32_t h, int32_t boxWidth, int32_t boxHeight, int32_t* outWidth, int32_t* outHeight);

}  // namespace morvex
