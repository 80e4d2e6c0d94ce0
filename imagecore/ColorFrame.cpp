/*
 * Paints a solid frame straight into the pixel buffer. Run takes the thickness from BorderWidth,
 * fills the outer rows whole and the others only at both ends, then reports finished even when
 * nothing was painted.
 */
#include "imagecore/ColorFrame.h"

#include <algorithm>

namespace morvex {

int32_t ApplyColorFrame::BorderWidth() const {
    if (width <= 0 || height <= 0) return 0;
    const int32_t side = std::min(width, height);
    // A 200 by 80 image with a factor of 5 gives n = 4.0, a border four pixels thick.
    const float n = static_cast<float>(side) * frameFactor / 100.0f;
    // Compared as floats first: a huge or NaN factor must not reach the conversion.
    if (!(n >= 1.0f)) return 0;
    if (n >= static_cast<float>(side)) return side;
    return static_cast<int32_t>(n);
}

void ApplyColorFrame::Run() {
    const int32_t n = pixels ? BorderWidth() : 0;
    if (n > 0) {
        for (int32_t y = 0; y < height; ++y) {
            int32_t* row = pixels + static_cast<size_t>(y) * width;
            if (y < n || y >= height - n) {
                std::fill(row, row + width, frameColour);
            } else {
                const int32_t edge = std::min(n, width);
                std::fill(row, row + edge, frameColour);
                std::fill(row + std::max(width - n, edge), row + width, frameColour);
            }
        }
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
