// An RGBA image in memory, rows tightly packed, 8 bits per channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

struct Rgb {
    float r, g, b;
};

struct Image {
    Image(int32_t w, int32_t h, bool withAlpha)
        : width(w), height(h), hasAlpha(withAlpha), rgba(size_t(w) * h * 4, 255) {}

    void Set(int32_t x, int32_t y, Rgb c, float a = 255.0f);
    Rgb Get(int32_t x, int32_t y) const;

    int32_t width;
    int32_t height;
    bool hasAlpha;
    std::vector<uint8_t> rgba;
};

}  // namespace assetgen
