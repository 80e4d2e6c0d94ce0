// Whole-buffer pixel loops shared by the table-driven algorithms. Each has a
// portable form and, where the CPU allows, a vector form with the same result.
#pragma once

#include <cstdint>

namespace morvex::kernels {

// Maps bytes 0-7, 8-15 and 16-23 of every word through lo, mid and hi
// (256 entries each). Alpha becomes 0xFF, or is kept when keepAlpha.
void MapBytes(uint32_t* words, int64_t count, const uint8_t* lo, const uint8_t* mid, const uint8_t* hi,
              bool keepAlpha);
void MapBytesPortable(uint32_t* words, int64_t count, const uint8_t* lo, const uint8_t* mid, const uint8_t* hi,
                      bool keepAlpha);

// True when MapBytes uses the byte-permute vector path on this CPU.
bool HasVectorMapBytes();

// Code paths of the float kernels. Best picks the fastest the CPU runs;
// the others are there so tests can hold each against the scalar steps.
enum class Path { Best, Portable, Avx2, Avx2Table };
bool CanRun(Path path);

// Hue/saturation step of HueSaturationAlgorithm's HSV round trip over whole
// words, red in bits 16-23 when swap is set (else bits 0-7). shiftHue: h +=
// hueShift, alpha 0xFF; otherwise s = clamp(s * saturationScale, 0, 1),
// alpha kept.
void HueSaturationWords(uint32_t* words, int64_t count, bool swap, bool shiftHue, float hueShift,
                        float saturationScale, Path path = Path::Best);

// The saturation record's step on one colour, in fewer steps than the round
// trip. Scaling the HSV saturation s to clamp(s * scale, 0, 1) with hue and
// value kept moves each channel from the largest, max, by one factor:
// c' = max - (max - c) * factor, factor = scale for a scale in [0, 1], 0
// below, min(scale, max / (max - min)) above. Each channel is within a level
// of the round trip's.
inline float SaturationFactor(int32_t mx, int32_t d, float scale) {
    if (!(scale > 0.0f)) return 0.0f;
    if (scale <= 1.0f || d == 0) return scale;
    const float q = static_cast<float>(mx) / static_cast<float>(d);
    return q < scale ? q : scale;
}
inline int32_t SaturatedChannel(int32_t c, int32_t mx, float factor) {
    return static_cast<int32_t>(0.5f + (static_cast<float>(mx) - static_cast<float>(mx - c) * factor));
}

// That step over whole words (red as for HueSaturationWords), alpha kept;
// every path gives the words of the functions above.
void SaturationWords(uint32_t* words, int64_t count, bool swap, float scale, Path path = Path::Best);

}  // namespace morvex::kernels
