// Shared pieces of the codecs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/Codecs.h"
#include "platform/Errors.h"
#include "platform/Imaging.h"

namespace Velmora_::codecs {

constexpr int32_t kCodecBadImage = static_cast<int32_t>(0x88982F60u);   // corrupt image
constexpr int32_t kCodecUnknownFormat = platform::E_BAD_FORMAT_CODE;
constexpr int32_t kCodecTooLarge = kCodecTooLargeCode;
constexpr int32_t kCodecTruncated = kCodecTruncatedCode;
constexpr int32_t kCodecUnsupported = kCodecUnsupportedCode;  // a kind of file we do not decode

// The size to deliver for a frame, with 0 meaning the frame's own side.
void ChooseSize(const SizeChooser& choose, int32_t w, int32_t h, int32_t& tw, int32_t& th);

// Moves or scales a decoded full frame into out at tw x th.
bool DeliverScaled(PixelBuffer& full, int32_t tw, int32_t th, PixelBuffer& out);

// Where a decoder's rows go besides out (see DecodeImage).
struct RowTarget {
    Placer place;
    RowConsumer* consumer = nullptr;
    const FrameInfo* info = nullptr;
};

// Rows of a sw x sh frame, top to bottom, into out at tw x th: directly when
// the sizes match, else through a row scaler holding only a few rows (or, for
// a frame far smaller than the target, the whole frame).
class RowSink {
public:
    // False (hr set) when the target cannot be allocated. With a placer and
    // the frame delivered at its own size, out receives the placed rectangle:
    // rows gather in a band of a few and go out from there.
    bool Begin(int32_t sw, int32_t sh, int32_t tw, int32_t th, PixelBuffer& out, int32_t& hr,
               const RowTarget& target = {});
    // Where source row y goes; Commit once it is filled.
    uint32_t* Row(int32_t y);
    void Commit();
    bool Done() const { return committed_ >= sh_; }
    bool Scaling() const { return scaling_; }
    bool Placed() const { return placed_; }
    bool Streamed() const { return streamed_; }
    // A consumer that refused a row.
    bool ConsumerFailed() const { return consumerFailed_; }

private:
    PixelBuffer* out_ = nullptr;
    int32_t sw_ = 0, sh_ = 0;
    int32_t committed_ = 0;
    bool scaling_ = false;
    // A frame much smaller than its target is held whole and scaled once
    // complete, in bands on several threads; a larger one streams.
    bool whole_ = false;
    int32_t tw_ = 0, th_ = 0;
    std::vector<uint32_t> row_;
    platform::BgraRowScaler scaler_;
    bool placed_ = false;
    bool streamed_ = false;
    bool consumerFailed_ = false;
    RowConsumer* consumer_ = nullptr;
    std::vector<uint32_t> mirrored_;
    Placement placement_;
    int32_t bandFirst_ = 0, bandRows_ = 0;
};

// Validates a placement of a w x h frame: inside it, of a size that may be held.
bool PlacementFits(const Placement& p, int32_t w, int32_t h);

bool DecodeJpeg(const uint8_t* data, std::size_t size, const SizeChooser& choose, PixelBuffer& out, FrameInfo& info,
                int32_t& hr, const RowTarget& target = {});
bool DecodePng(const uint8_t* data, std::size_t size, const SizeChooser& choose, PixelBuffer& out, FrameInfo& info,
               int32_t& hr, const RowTarget& target = {});
bool DecodeTiff(const uint8_t* data, std::size_t size, const SizeChooser& choose, PixelBuffer& out, FrameInfo& info,
                int32_t& hr, const RowTarget& target = {});
bool DecodeBmp(const uint8_t* data, std::size_t size, const SizeChooser& choose, PixelBuffer& out, FrameInfo& info,
               int32_t& hr, const RowTarget& target = {});
bool DecodeRaw(const uint8_t* data, std::size_t size, const SizeChooser& choose, PixelBuffer& out, FrameInfo& info,
               int32_t& hr);

// Resolution of the EXIF block of a JPEG, when it has one.
bool ReadJpegExifResolution(const uint8_t* data, std::size_t size, double& dpiX, double& dpiY);
// An APP1 EXIF payload ("Exif\0\0" ...) with the resolution and the properties.
bool BuildExifBlock(const EncodeOptions& options, std::vector<uint8_t>& block);

// Whether any property belongs in the EXIF directory (not IFD0).
bool HasExifIfdProperties(const platform::BitmapPropertySet& properties);
// Appends an EXIF directory with those properties to a little-endian TIFF
// written with a TIFFTAG_EXIFIFD placeholder, and points the tag at it.
bool AppendTiffExifIfd(const platform::BitmapPropertySet& properties, std::vector<uint8_t>& tiff);

// Text for an ASCII tag: every other character becomes '?'.
inline std::string NarrowAscii(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s) out += (c > 0 && c < 0x80) ? static_cast<char>(c) : '?';
    return out;
}

inline uint32_t Rd32Be(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

}  // namespace Velmora_::codecs
