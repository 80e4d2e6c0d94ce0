/*
 * Draws a round handle image pixel by pixel: a light disc, a dark rim two pixels wide and clear
 * corners.
 */
#include "pages/HandleArtwork.h"

#include "bridge/PixelBuffer.h"

namespace Velmora_ {

ui::ImageSourcePtr HandleArtwork(int32_t side) {
    if (side < 1) return nullptr;
    PixelBuffer buffer;
    buffer.Allocate(side, side);
    // The centre falls between pixels for an even side: side 20 gives c 9.5, outer 10 and inner 8.
    const double c = (side - 1) * 0.5, outer = side * 0.5, inner = side * 0.5 - 2;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const double dx = x - c, dy = y - c, d2 = dx * dx + dy * dy;
            uint32_t v = 0;
            if (d2 <= inner * inner) v = 0xFFF0F0F0u;
            else if (d2 <= outer * outer) v = 0xFF303030u;
            buffer.pixels[static_cast<size_t>(y) * side + x] = static_cast<int32_t>(v);
        }
    return ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(buffer));
}

}  // namespace Velmora_
