// Quarter turns and mirrors, crop, resize and free rotation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

// Mode 0 turns a quarter counter-clockwise, 1 a quarter clockwise (both into a
// new buffer of height x width); 2 mirrors left-right and 3 flips top-bottom
// in place. Other modes report the buffer unchanged.
class RotateAlgorithm : public Algorithm {
public:
    RotateAlgorithm() = default;
    RotateAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t mode)
        : Algorithm(l, p, w, h), mode(mode) {}
    void Run() override;

    int32_t mode = 0;
};

// Copies the rectangle (left, top, width, height), clamped to the image,
// into a new buffer. An empty rectangle reports a null buffer.
class CropAlgorithm : public Algorithm {
public:
    CropAlgorithm() = default;
    CropAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t left, int32_t top,
                  int32_t cropWidth, int32_t cropHeight)
        : Algorithm(l, p, w, h), left(left), top(top), cropWidth(cropWidth), cropHeight(cropHeight) {}
    void Run() override;

    int32_t left = 0;
    int32_t top = 0;
    int32_t cropWidth = 0;
    int32_t cropHeight = 0;
};

// Scales into a new newWidth x newHeight buffer (area average, bilinear when
// that cannot be done). A size below 1 reports the source itself.
class ResizeAlgorithm : public Algorithm {
public:
    ResizeAlgorithm() = default;
    ResizeAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t newWidth, int32_t newHeight,
                    int32_t flag)
        : Algorithm(l, p, w, h), newWidth(newWidth), newHeight(newHeight), flag(flag == 1) {}
    void Run() override;

    int32_t newWidth = 0;
    int32_t newHeight = 0;
    bool flag = false;  // kept for callers; not used by the run
};

// Turns the image by angle (radians) about its centre, zoomed so that it
// still covers the frame; the result (same size) is built in secondPixels.
class FreeRotateAlgorithm : public Algorithm {
public:
    FreeRotateAlgorithm() = default;
    FreeRotateAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, float angle)
        : Algorithm(l, p, w, h), angle(angle) {}
    void Run() override;

    float angle = 0.0f;
};

// Zoom at which an image turned by angle still covers its own frame.
float FreeRotateScale(int32_t width, int32_t height, float angle);

// Nearest-neighbour turn of src (width x height) by angle at zoom k into dst
// (same size); samples outside the source are 0.
void FreeRotateSample(float angle, const int32_t* src, int32_t width, int32_t height, float k, int32_t* dst);

// Bilinear resampling of src (width x height) into dst (dstWidth x
// dstHeight) through the affine map m from destination positions to source
// positions: sx = m[0] x + m[2] y + m[4], sy = m[1] x + m[3] y + m[5], taken at
// pixel centres. Samples beyond the edges repeat the edge pixels. Positions
// run in 16.16 fixed point, stepped along each row from a start fixed at the
// middle of the destination, and the weights have 7 bits, as a 2D vector
// renderer samples an image. Rows run on up to `threads` threads (0: as
// many as the core allows).
void BilinearAffine(const int32_t* src, int32_t width, int32_t height, const double m[6], int32_t* dst,
                    int32_t dstWidth, int32_t dstHeight, unsigned threads);

// BilinearAffine into the image itself: each destination row waits in a
// buffer until no row still to be made reads the source row it replaces.
// False, the image untouched, when the map is unusable or the rows held
// would take more than maxHeldBytes.
bool BilinearAffineInPlace(int32_t* pixels, int32_t width, int32_t height, const double m[6], size_t maxHeldBytes,
                           unsigned threads);

}  // namespace morvex
