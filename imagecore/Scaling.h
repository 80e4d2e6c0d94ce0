// Image scalers used by the resize tool.
#pragma once

#include <cstdint>

namespace morvex {

// Area-average scaler: every destination pixel is the mean of the source
// area it covers (partial pixels weighted by their share), each of the four
// bytes rounded to nearest. Same size is a plain copy. Returns false, leaving
// dst untouched, when a buffer is missing or a side is below 1.
bool ScalePixels(const int32_t* src, int32_t srcWidth, int32_t srcHeight, int32_t* dst, int32_t dstWidth,
                 int32_t dstHeight);

// Bilinear resampling into a caller-allocated dst. The column step is
// (srcWidth - 1) / dstWidth and the row step (srcHeight - 1) / dstHeight, in
// single precision; each byte, alpha included, is truncated.
void ResampleBilinear(const int32_t* src, int32_t srcWidth, int32_t srcHeight, int32_t* dst, int32_t dstWidth,
                      int32_t dstHeight);

}  // namespace morvex
