// CPU forms of the renderer's built-in effects over premultiplied BGRA words.
// Every effect keeps the input's size; samples beyond the edges are mirrored
// unless a function says otherwise.
#pragma once

#include <atomic>
#include <cstdint>

namespace Velmora_::effects {

// Whether the blurs take their scratch lines from the heap (false: each is
// mapped for itself and unmapped when done). A process that keeps its
// blocks in the threads' heaps (the command line's folder form) sets it:
// mapping and unmapping takes the memory map lock the photos wait on.
std::atomic<bool>& BlurScratchFromHeap();

// Deviations above this (the built-in effects' own limit) are taken as it.
constexpr float kMaxStandardDeviation = 250.0f;


// Gaussian blur. Below a deviation of 3 the exact kernel is applied; from 3
// on a fourth-order recursive filter (within a level of the exact kernel,
// cost independent of the deviation). A deviation <= 0 copies.
void GaussianBlur(const uint32_t* src, int32_t width, int32_t height, uint32_t* dst, float standardDeviation);

// The exact sampled Gaussian (radius ceil(4 sd)) with mirrored edges; the
// reference of the fast path.
void GaussianBlurExact(const uint32_t* src, int32_t width, int32_t height, uint32_t* dst, float standardDeviation);

// One-dimensional Gaussian along angle (degrees, counter-clockwise from the
// x axis on screen) with mirrored edges. Long kernels run as recursive
// filters along sheared lines (cost independent of the deviation).
void DirectionalBlur(const uint32_t* src, int32_t width, int32_t height, uint32_t* dst, float standardDeviation,
                     float angle);

// The sampled kernel (radius ceil(4 sd)) with bilinear samples; the
// reference of the fast path.
void DirectionalBlurExact(const uint32_t* src, int32_t width, int32_t height, uint32_t* dst, float standardDeviation,
                          float angle);

// 3 x 3 convolution (kernel row by row, divisor 1); outside the image is
// transparent black.
void Convolve3x3(const uint32_t* src, int32_t width, int32_t height, uint32_t* dst, const float kernel[9]);

// Colour matrix on red, green and blue (rows give the output r, g, b);
// alpha is kept and colours are clamped to it.
void ColorMatrix(const uint32_t* src, int64_t count, uint32_t* dst, const float m[3][3]);

void HueRotationMatrix(float degrees, float m[3][3]);
// saturation is limited to 0..1.
void SaturationMatrix(float saturation, float m[3][3]);

}  // namespace Velmora_::effects
