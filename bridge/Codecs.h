// Decoders and encoders behind image loading and saving: JPEG (libjpeg-turbo),
// PNG (libpng), TIFF (libtiff), BMP (our own) and camera RAW (LibRaw), with
// EXIF through libexif.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/PixelBuffer.h"
#include "platform/Imaging.h"

namespace Velmora_::codecs {

// Largest buffer a decoder delivers or holds whole.
constexpr int64_t kMaxDecodePixels = int64_t(1) << 28;
constexpr int32_t kMaxDecodeSide = 65535;
// Headers past these are corrupt or absurd and refused; frames between the
// two limits are decoded row by row into a smaller buffer.
constexpr int64_t kMaxHeaderPixels = int64_t(1) << 34;
constexpr int32_t kMaxHeaderSide = 1000000;

// True when a buffer of w x h may be held whole.
inline bool FrameSizeAllowed(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= kMaxDecodeSide && h <= kMaxDecodeSide && w * h <= kMaxDecodePixels;
}
// True when a header of w x h names a frame we try to decode at all.
inline bool HeaderSizeAllowed(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= kMaxHeaderSide && h <= kMaxHeaderSide && w * h <= kMaxHeaderPixels;
}

// Result codes of the decoders that callers tell apart.
constexpr int32_t kCodecTooLargeCode = static_cast<int32_t>(0x88982F62u);
constexpr int32_t kCodecTruncatedCode = static_cast<int32_t>(0x88982F81u);
constexpr int32_t kCodecUnsupportedCode = static_cast<int32_t>(0x88982F8Bu);

enum class ImageFormat { Unknown, Jpeg, Png, Tiff, Bmp, Raw };

// Format of the bytes by their signature; RAW only by a RAW extension.
ImageFormat DetectFormat(const uint8_t* data, std::size_t size, const std::wstring& extension);
bool IsRawExtension(const std::wstring& extension);
bool EqualsNoCase(const std::wstring& a, const wchar_t* b);

struct FrameInfo {
    ImageFormat format = ImageFormat::Unknown;
    int32_t width = 0;   // of the stored frame
    int32_t height = 0;
    double dpiX = 96.0;
    double dpiY = 96.0;
    bool placed = false;    // the decoder placed the rows itself
    bool streamed = false;  // ... and handed them on one by one, never holding the frame
};

// Given the frame size, sets the size to deliver (a side of 0: the frame's own).
using SizeChooser = std::function<void(int32_t frameWidth, int32_t frameHeight, int32_t& width, int32_t& height)>;

// A rectangle of the delivered frame, turned and mirrored on its way out:
// the rectangle's pixel (x, y) goes to (y, x) when transposed, else to
// (x, y), then mirrored across (u -> width - 1 - u) and down as flagged.
struct Placement {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool transpose = false, mirrorX = false, mirrorY = false;

    int32_t OutWidth() const { return transpose ? height : width; }
    int32_t OutHeight() const { return transpose ? width : height; }
    // True when it lies inside a w x h frame and leaves it as it is.
    bool IsIdentity(int32_t w, int32_t h) const {
        return left == 0 && top == 0 && width == w && height == h && !transpose && !mirrorX && !mirrorY;
    }
};

// The placement for a delivered frame of w x h; false to deliver it whole.
using Placer = std::function<bool(int32_t w, int32_t h, Placement& placement)>;

// Places rows first .. first + count - 1 of a frame (rows at stride words
// apart, the first at rows) into out, which holds placement.OutWidth() x
// OutHeight() words; rows outside the rectangle are skipped.
void PlaceRows(const uint32_t* rows, std::size_t stride, int32_t first, int32_t count, const Placement& placement,
               uint32_t* out);

// Takes the rows of a decoded (and placed) frame, top to bottom.
class RowConsumer {
public:
    virtual ~RowConsumer() = default;
    // Once, before the first row; false fails the decoding.
    virtual bool Begin(int32_t width, int32_t height, const FrameInfo& info) = 0;
    // Each row of width words; false fails the decoding.
    virtual bool Row(const uint32_t* row) = 0;
};

// Decodes frame 0 into out (BGRA words, straight alpha) at the chosen size;
// shrinking averages. hresult receives the result code. False on any failure.
// With a placer, out receives the placed rectangle of the delivered frame,
// decoded straight into it where the decoder streams rows. With a consumer,
// the rows go to it instead of out: as they are decoded where the decoder
// streams rows and the placement keeps their order (no transposing, no
// mirroring top to bottom), else from the whole frame once decoded.
bool DecodeImage(const uint8_t* data, std::size_t size, const std::wstring& extension, const SizeChooser& choose,
                 PixelBuffer& out, FrameInfo& info, int32_t& hresult, const Placer& place = nullptr,
                 RowConsumer* consumer = nullptr);

// The stored frame size from the header alone (JPEG, PNG and BMP from their
// first bytes, TIFF from the whole file). False when it cannot be told.
bool PeekFrameSize(const uint8_t* data, std::size_t size, const std::wstring& extension, int32_t& width,
                   int32_t& height);
bool PeekTiffSize(const uint8_t* data, std::size_t size, int32_t& width, int32_t& height);

// EXIF orientation 1..8 of a JPEG (APP1) or TIFF (IFD0) file; 1 when the tag
// is absent or not an unsigned 16-bit value.
int32_t ReadJpegOrientation(const uint8_t* data, std::size_t size);
int32_t ReadTiffOrientation(const uint8_t* data, std::size_t size);

struct EncodeOptions {
    float quality = 1.0f;  // JPEG only, 0..1
    double dpiX = 96.0;
    double dpiY = 96.0;
    const platform::BitmapPropertySet* properties = nullptr;  // JPEG and TIFF
};

// A JPEG written row by row into memory: Begin, every row, Finish.
class JpegRowWriter {
public:
    JpegRowWriter();
    ~JpegRowWriter();
    JpegRowWriter(const JpegRowWriter&) = delete;
    JpegRowWriter& operator=(const JpegRowWriter&) = delete;
    // options.properties need only last for the call.
    bool Begin(int32_t width, int32_t height, const EncodeOptions& options);
    bool Row(const uint32_t* row);
    // The whole file once every row is in; false on any failure before.
    bool Finish(std::vector<uint8_t>& bytes);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Each returns false on failure; bytes then hold nothing useful.
bool EncodeJpeg(const int32_t* pixels, int32_t width, int32_t height, const EncodeOptions& options,
                std::vector<uint8_t>& bytes);
bool EncodePng(const int32_t* pixels, int32_t width, int32_t height, const EncodeOptions& options,
               std::vector<uint8_t>& bytes);
bool EncodeTiff(const int32_t* pixels, int32_t width, int32_t height, const EncodeOptions& options,
                std::vector<uint8_t>& bytes);
bool EncodeBmp(const int32_t* pixels, int32_t width, int32_t height, const EncodeOptions& options,
               std::vector<uint8_t>& bytes);

// Photo properties of a JPEG or TIFF file, by property name. Empty when the
// file has none or cannot be read.
platform::BitmapPropertySet ReadPhotoProperties(const uint8_t* data, std::size_t size);

}  // namespace Velmora_::codecs
