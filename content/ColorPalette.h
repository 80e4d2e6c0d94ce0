// The fixed list of colours that text, sticker and brush records index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvex {

class ColorPalette {
public:
    // Built once, thread-safely, on the first call.
    static const ColorPalette& GetInstance();

    // 0xAARRGGBB at index, or 0 (transparent black) out of range.
    uint32_t GetColor(int32_t index) const;
    size_t Size() const { return colors_.size(); }
    const std::vector<uint32_t>& Colors() const { return colors_; }

private:
    ColorPalette();
    std::vector<uint32_t> colors_;
};

}  // namespace morvex
