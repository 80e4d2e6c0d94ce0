/*
 * Small independent helpers for text, gesture and size calculations. The two fitting functions
 * compare the box height with the height the image would have at box width, then round through
 * RoundHalfAwayToInt.
 */
#include "imagecore/GeometryHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace morvex {

std::string MakeAddonPath(const std::string& name) { return "Addons/" + name; }

// The classic locale fixes the decimal point whatever the global locale is. Text after the number
// is ignored ("2.5 px" gives 2.5); unreadable or out-of-range text gives 0.
float ParseFloat(const std::wstring& text) {
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    float v = 0.0f;
    if (!(in >> v)) return 0.0f;
    return v;
}

// Signed angle of z1 / z0, the turn about (cx, cy) from (x0, y0) to (x1, y1): offsets (1, 0) to
// (0, 1) give pi / 2. A start point on the centre gives NaN.
float GestureAngle(float x1, float y1, float x0, float y0, float cx, float cy) {
    const double a = x1 - cx, b = y1 - cy;  // z1 = a + ib
    const double c = x0 - cx, d = y0 - cy;  // z0 = c + id
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double re, im;
    if (std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d) || (c == 0.0 && d == 0.0)) {
        re = im = nan;
    } else if (std::fabs(c) >= std::fabs(d)) {
        // Smith's division: divide by the larger component first.
        const double r = d / c;
        const double den = c + d * r;
        re = (a + b * r) / den;
        im = (b - a * r) / den;
    } else {
        const double r = c / d;
        const double den = c * r + d;
        re = (a * r + b) / den;
        im = (b * r - a) / den;
    }
    return static_cast<float>(std::atan2(im, re));
}

int32_t RoundHalfAwayToInt(double v) {
    const double r = std::round(v);
    // The negated test sends NaN to the minimum too.
    if (!(r > -2147483648.0)) return std::numeric_limits<int32_t>::min();
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

// 400 x 300 in a 100 x 100 box gives 100 x 75.
void FitInside(int32_t w, int32_t h, int32_t boxWidth, int32_t boxHeight, int32_t* outWidth, int32_t* outHeight) {
    if (w <= 0 || h <= 0) {
        *outWidth = *outHeight = 0;
        return;
    }
    const float W = float(w), H = float(h), BW = float(boxWidth), BH = float(boxHeight);
    const float hAtBoxWidth = BW * H / W;
    const float wAtBoxHeight = BH * W / H;
    float rw, rh;
    if (BH < hAtBoxWidth) {
        rw = wAtBoxHeight;
        rh = BH;
    } else {
        rw = BW;
        rh = hAtBoxWidth;
    }
    *outWidth = std::min(RoundHalfAwayToInt(rw), boxWidth);
    *outHeight = std::min(RoundHalfAwayToInt(rh), boxHeight);
}

// 400 x 300 over a 100 x 100 box gives 133 x 100.
void FitCover(int32_t w, int32_t h, int32_t boxWidth, int32_t boxHeight, int32_t* outWidth, int32_t* outHeight) {
    if (w <= 0 || h <= 0) {
        *outWidth = *outHeight = 0;
        return;
    }
    const float W = float(w), H = float(h), BW = float(boxWidth), BH = float(boxHeight);
    const float hAtBoxWidth = BW * H / W;
    if (hAtBoxWidth >= BH) {
        *outWidth = boxWidth;
        *outHeight = std::max(boxHeight, RoundHalfAwayToInt(hAtBoxWidth));
    } else {
        *outWidth = std::max(boxWidth, RoundHalfAwayToInt(BH * W / H));
        *outHeight = boxHeight;
    }
}

}  // namespace morvex
