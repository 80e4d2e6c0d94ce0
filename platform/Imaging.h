// Image scaling of the platform: 32-bit BGRA words, rows tightly packed.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Scales src (sw x sh) into dst (dw x dh). Shrinking averages every source
// pixel under a destination pixel by the area it covers; enlarging
// interpolates linearly between pixel centres. Each of the four bytes is
// scaled on its own. False when a size is not positive or too large.
bool ScaleBgraArea(const uint32_t* src, int32_t sw, int32_t sh, uint32_t* dst, int32_t dw, int32_t dh);

// The result of ScaleBgraArea through row scalers over bands of destination
// rows on several threads, holding a few rows each.
bool ScaleBgraRows(const uint32_t* src, int32_t sw, int32_t sh, uint32_t* dst, int32_t dw, int32_t dh);

// ScaleBgraArea fed one source row at a time, top to bottom, holding only the
// few rows a destination row needs; the result is the same.
class BgraRowScaler {
public:
    // False when a size is not positive or too large. Only destination rows
    // [firstRow, endRow) are written (endRow -1: to the last).
    bool Begin(int32_t sw, int32_t sh, uint32_t* dst, int32_t dw, int32_t dh, int32_t firstRow = 0,
               int32_t endRow = -1);
    void PushRow(const uint32_t* row);
    // True once every destination row asked for is written.
    bool Done() const { return nextOut_ >= endOut_; }

private:
    struct Taps {
        int32_t first = 0;
        int32_t count = 0;
        int32_t offset = 0;
    };
    void EmitReady();

    int32_t sw_ = 0, sh_ = 0, dw_ = 0, dh_ = 0;
    uint32_t* dst_ = nullptr;
    std::vector<Taps> xt_, yt_;
    std::vector<int32_t> xw_, yw_;
    std::vector<uint16_t> window_;  // horizontally scaled rows windowFirst_ ..
    int32_t windowFirst_ = 0;
    int32_t windowRows_ = 0;
    int32_t capacityRows_ = 0;
    int32_t received_ = 0;
    int32_t nextOut_ = 0;
    int32_t endOut_ = 0;
    std::vector<const uint16_t*> rows_;  // the window rows of one destination row
};

}  // namespace platform

#include <cstddef>
#include <vector>

namespace platform {

// A writeable bitmap: BGRA bytes of a fixed size, shown by the UI's image elements.
class WriteableBitmap {
public:
    WriteableBitmap(int32_t width, int32_t height)
        : width_(width), height_(height), bytes_(static_cast<std::size_t>(width) * height * 4) {}
    int32_t PixelWidth() const { return width_; }
    int32_t PixelHeight() const { return height_; }
    std::vector<uint8_t>& PixelBuffer() { return bytes_; }
    const std::vector<uint8_t>& PixelBuffer() const { return bytes_; }
    void Invalidate() { ++invalidations_; }
    int Invalidations() const { return invalidations_; }

private:
    int32_t width_;
    int32_t height_;
    std::vector<uint8_t> bytes_;
    int invalidations_ = 0;
};

}  // namespace platform

#include <map>
#include <string>
#include <variant>

namespace platform {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
    bool operator==(const Guid&) const = default;
};

// Encoder ids of the four output formats.
namespace BitmapEncoder {
constexpr Guid JpegEncoderId{0x1a34f5c1, 0x4a5a, 0x46dc, {0xb6, 0x44, 0x1f, 0x45, 0x67, 0xe7, 0xa6, 0x76}};
constexpr Guid PngEncoderId{0x27949969, 0x876a, 0x41d7, {0x94, 0x47, 0x56, 0x8f, 0x6a, 0x35, 0xa4, 0xdc}};
constexpr Guid TiffEncoderId{0x0131be10, 0x2001, 0x4c5f, {0xa9, 0xb0, 0xcc, 0x88, 0xfa, 0xb6, 0x4c, 0xe8}};
constexpr Guid BmpEncoderId{0x69be8bb4, 0xd66d, 0x47c8, {0x86, 0x5a, 0xed, 0x15, 0x89, 0x43, 0x37, 0x82}};
}  // namespace BitmapEncoder

enum class PropertyType { DateTime, String, UInt8, UInt16, Int32, UInt32, Single };

// A typed photo property value. DateTime is "YYYY:MM:DD HH:MM:SS".
struct BitmapTypedValue {
    PropertyType type = PropertyType::String;
    std::variant<int64_t, float, std::wstring> value;
};

using BitmapPropertySet = std::map<std::wstring, BitmapTypedValue>;

}  // namespace platform
