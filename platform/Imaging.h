// Image scaling of the platform: 32-bit BGRA words, rows tightly packed.
#pragma once

#include <cstdint>

namespace platform {

// Scales src (sw x sh) into dst (dw x dh). Shrinking averages every source
// pixel under a destination pixel by the area it covers; enlarging
// interpolates linearly between pixel centres. Each of the four bytes is
// scaled on its own. False when a size is not positive or too large.
bool ScaleBgraArea(const uint32_t* src, int32_t sw, int32_t sh, uint32_t* dst, int32_t dw, int32_t dh);

}  // namespace platform
