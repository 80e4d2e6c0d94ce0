// Focus masks of the lens-boost and tilt-shift tools: 0..255 written into
// the alpha byte of every word (255 sharp, 0 fully blurred), colour bytes kept.
#pragma once

#include <cstdint>
#include <climits>
#include <vector>

namespace morvex {

// float to int32 truncated toward zero; NaN gives 0 and out-of-range values the nearest limit.
inline int32_t TruncateToInt32(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Round area about (cx, cy), clamped into the image: 255 inside the inner
// radius, falling to 0 at the outer one, 0 beyond.
void BuildRadialMask(int32_t* buffer, int32_t width, int32_t height, int32_t cx, int32_t cy, int32_t inner,
                     int32_t outer);

// Straight band through (x, y) at angle degrees; innerWidth and outerWidth
// are the full widths of the sharp band and of the band with its transition.
void BuildLinearMask(int32_t* buffer, int32_t rows, int32_t columns, int32_t x, int32_t y, int32_t angle,
                     int32_t innerWidth, int32_t outerWidth);

// Mask values row by row, for builders that use each row at once.
class FocusMask {
public:
    static FocusMask Radial(int32_t width, int32_t height, int32_t cx, int32_t cy, int32_t inner, int32_t outer);
    static FocusMask Linear(int32_t rows, int32_t columns, int32_t x, int32_t y, int32_t angle, int32_t innerWidth,
                            int32_t outerWidth);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // Mask of row y, width() bytes.
    void Row(int32_t y, uint8_t* out) const;
    // Writes the mask into the alpha bytes of buffer.
    void Apply(int32_t* buffer) const;

    // Radial values in closed form: 255 up to inner, circles lo..hi valued
    // outer - R (byOne) or int(255 - (R - inner) * step), 0 beyond.
    struct Ring {
        int32_t inner, lo, hi, outer;
        bool byOne;
        float step;
    };

private:
    enum class Kind { Radial, Horizontal, Vertical, Band };
    FocusMask() = default;

    Kind kind_ = Kind::Radial;
    int32_t width_ = 0;
    int32_t height_ = 0;
    // Radial: centre and the radius values; value_[R] is the mask of the smallest
    // circle of radius R holding a pixel (last entry: outside every circle).
    int32_t cx_ = 0;
    int32_t cy_ = 0;
    int64_t inner_ = 0;
    std::vector<int32_t> value_;
    int64_t zeroFrom_ = 0;  // value_ is 0 from this radius on
    Ring ring_{};
    bool ringVector_ = false;
    // Horizontal: one value per row; vertical: one row for every row.
    std::vector<uint8_t> line_;
    // Band: value by distance from the centre row (last entry holds for all
    // larger distances) and the centre row of every column.
    std::vector<int32_t> byDistance_;
    std::vector<int32_t> centreRow_;
    int64_t bandSharp_ = -1;    // distances up to this are 255
    int64_t bandNonZero_ = -1;  // distances beyond this are 0
};

}  // namespace morvex
