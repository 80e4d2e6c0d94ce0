// Box blur over a square window into a buffer of its own.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

// Channel k: 0 is bits 16-23, 1 bits 8-15, 2 bits 0-7, any other value
// (-1 by convention) the alpha bits 24-31. Every output byte of a blurred
// channel is the truncated mean of the window clipped to the image.
class QuillBlur : public Algorithm {
public:
    QuillBlur(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t firstChannel, int32_t lastChannel,
              int32_t window, int32_t* output = nullptr);

    // Makes the window odd, allocates secondPixels (width x height) when it
    // is null, blurs pixels into it and reports (secondPixels, width, height).
    // A buffer it allocates passes to the listener.
    void Run() override;

    // Tiles per side for a tiled summed-area form of the blur: x grows by 4
    // (n = n / x each time) until n is at most 40000 pixels; t = floor(sqrt(x)) + 1.
    // Run itself works with running sums over rows, whose memory is a few rows,
    // so it needs no cut; the result is the same for any cut.
    static int32_t TileCut(int32_t width, int32_t height);

    int32_t firstChannel = 0;
    int32_t lastChannel = 2;
    int32_t window = 1;
};

}  // namespace morvex
