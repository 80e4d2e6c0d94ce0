/*
 * Maps a whole pixel buffer through one table per channel and converts single colours between RGB
 * and HSL. The table path narrows entries to bytes and passes the tables in the order the word
 * layout needs; the conversions keep no state, and the way back truncates to whole channel values.
 */
#include "imagecore/Algorithm.h"

#include "imagecore/PixelKernels.h"

namespace morvex {

void Algorithm::ApplyChannelTables(const int32_t* tableRed, const int32_t* tableGreen, const int32_t* tableBlue) {
    const int32_t n = PixelCount();
    if (n == 0) return;
    // Each entry contributes its low byte, as in a packed word.
    uint8_t r[256], g[256], b[256];
    for (int32_t i = 0; i < 256; ++i) {
        r[i] = static_cast<uint8_t>(tableRed[i]);
        g[i] = static_cast<uint8_t>(tableGreen[i]);
        b[i] = static_cast<uint8_t>(tableBlue[i]);
    }
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    if (swapRedBlue) {
        kernels::MapBytes(p, n, b, g, r, false);
    } else {
        kernels::MapBytes(p, n, r, g, b, false);
    }
}

void RgbToHsl(int ri, int gi, int bi, float* h, float* l, float* s) {
    const float r = ri / 255.0f;
    const float g = gi / 255.0f;
    const float b = bi / 255.0f;
    float mx = r, mn = r;
    if (g > mx) mx = g;
    if (b > mx) mx = b;
    if (g < mn) mn = g;
    if (b < mn) mn = b;
    *l = (mx + mn) * 0.5f;
    *h = 0.0f;
    *s = 0.0f;
    // Grey leaves hue and saturation at 0 and must return here, since d would be 0 in the
    // divisions below.
    if (mx == mn) return;
    const float d = mx - mn;
    *s = (*l < 0.5f) ? d / (mx + mn) : d / (2.0f - mx - mn);
    float hh;
    if (mx == r) {
        hh = (g - b) / d;
    } else if (mx == g) {
        hh = (b - r) / d + 2.0f;
    } else {
        hh = (r - g) / d + 4.0f;
    }
    hh = hh / 6.0f;
    // Magenta (255, 0, 255) gives (0 - 1) / 1 = -1, so -1/6, which wraps to 5/6.
    if (hh < 0.0f) hh += 1.0f;
    *h = hh;
}

namespace {
float HueChannel(float p, float q, float t) {
    // HslToRgb passes the hue plus or minus a third, so one turn either way brings t back into
    // 0..1 for a hue in that range.
    if (t < 0.0f) t += 1.0f;
    if (t > 1.0f) t -= 1.0f;
    if (6.0f * t < 1.0f) return p + (q - p) * 6.0f * t;
    if (2.0f * t < 1.0f) return q;
    if (3.0f * t < 2.0f) return p + (q - p) * (0.6666667f - t) * 6.0f;
    return p;
}
}  // namespace

void HslToRgb(int* r, int* g, int* b, float h, float l, float s) {
    if (s == 0.0f) {
        *r = *g = *b = static_cast<int>(l * 255.0f);
        return;
    }
    const float q = (l <= 0.5f) ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    *r = static_cast<int>(HueChannel(p, q, h + 1.0f / 3.0f) * 255.0f);
    *g = static_cast<int>(HueChannel(p, q, h) * 255.0f);
    *b = static_cast<int>(HueChannel(p, q, h - 1.0f / 3.0f) * 255.0f);
}

}  // namespace morvex
