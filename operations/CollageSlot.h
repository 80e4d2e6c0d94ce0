// One photo slot of the collage state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace morvex {

// Copying duplicates the pixels and shares the two runtime objects.
struct CollageSlot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> pixels;  // width x height words, empty when no photo
    double scale = 1.0;
    double panX = 0.0;
    double panY = 0.0;
    double rotation = 0.0;
    std::shared_ptr<void> element;  // the cell's view, may be null
    std::shared_ptr<void> source;   // the photo's file, may be null

    bool HasPixels() const { return !pixels.empty(); }
};

}  // namespace morvex
