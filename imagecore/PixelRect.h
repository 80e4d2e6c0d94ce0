// Non-owning pixel buffer record and the rectangle routines shared by crop,
// frames and collages.
#pragma once

#include <cstdint>

namespace morvex {

// {width, height, pixels}: row-major, rows tightly packed. Not owned.
struct ImageBuffer {
    int32_t width = 0;
    int32_t height = 0;
    int32_t* pixels = nullptr;

    bool HasPixels() const { return pixels != nullptr && width > 0 && height > 0; }
};

// Allocates width x height words with new[] (released with delete[]), or
// returns null when either side is below 1. Contents are uninitialised.
int32_t* AllocatePixels(int32_t width, int32_t height);

// Copies the w x h rectangle at (sx, sy) of src to (dx, dy) of dst, row by
// row, clipped to both buffers on every side.
void CopyPixelRect(const ImageBuffer& dst, int32_t dx, int32_t dy, const ImageBuffer& src, int32_t sx, int32_t sy,
                   int32_t w, int32_t h);

// Copies src count times along the top row (x = 0, W, 2W, ...) or down the
// left column (y = 0, H, 2H, ...), clipped to dst.
void TileHorizontally(const ImageBuffer& dst, int32_t count, const ImageBuffer& src);
void TileVertically(const ImageBuffer& dst, int32_t count, const ImageBuffer& src);

// Draws src at (x, y) over dst by the source alpha; dst keeps its alpha. The
// word 0x000000FF is copied as it is.
void BlendPixelsOver(const ImageBuffer& dst, int32_t x, int32_t y, const ImageBuffer& src);

}  // namespace morvex
