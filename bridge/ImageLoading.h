// Decoding photos and assets into PixelBuffers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/PixelBuffer.h"
#include "operations/Operation.h"
#include "platform/Storage.h"

namespace Velmora_ {

namespace codecs {
class RowConsumer;
}

// Largest bitmap side of the renderer, unless $VELMORA_MAX_BITMAP_SIZE says
// otherwise (a positive number; anything else counts as a failed probe: -1).
constexpr int32_t kRendererMaxBitmapSize = 16384;

// The cap on photo sides, probed once per process; -1 when unknown.
int32_t GetMaxBitmapSize();
// Replaces the probed cap for tests; a value below -1 goes back to the probe.
void SetMaxBitmapSizeForTesting(int32_t cap);

// Why a photo could not be read or written, for the messages of callers.
enum class ImageFailure {
    None,
    NotFound,
    PermissionDenied,
    NotAFile,
    Empty,
    NotAPhoto,
    Truncated,
    Corrupt,
    Unsupported,
    TooLarge,
    OutOfMemory,
    DiskFull,
    WriteFailed,
};

struct ImageOutcome {
    ImageFailure failure = ImageFailure::None;
    std::string format;  // "JPEG", "PNG", "TIFF", "BMP", "RAW" once known
    // "truncated JPEG", "permission denied", ...; empty without a failure.
    std::string Describe() const;
};

// The failure a platform result code stands for.
ImageFailure FailureOfCode(int32_t code);

struct ImageResolution {
    int32_t dpiX = 0;
    int32_t dpiY = 0;
};

// A photo, upright and capped. A null file gives false.
bool LoadImageFile(const std::shared_ptr<platform::StorageFile>& file, PixelBuffer& out, ImageResolution* resolution,
                   int32_t* hresult, ImageOutcome* outcome = nullptr);
// As LoadImageFile, with the records at the head of `records` that only
// cut, turn or mirror the photo applied while it is decoded, so no second
// full copy is made; `applied` says how many (the caller runs the rest).
bool LoadImageFileApplying(const std::shared_ptr<platform::StorageFile>& file, const morvex::OperationList& records,
                           std::size_t& applied, PixelBuffer& out, ImageResolution* resolution, int32_t* hresult,
                           ImageOutcome* outcome = nullptr);
// As LoadImageFileApplying for an edit list whose records all apply while
// decoding: the rows go to consumer (see codecs::DecodeImage), as they are
// decoded where the decoder and the placement allow, so the photo is never
// held whole. When some record would remain, false with `all` false and
// nothing consumed: the caller loads, edits and saves as usual.
bool StreamImageFileApplying(const std::shared_ptr<platform::StorageFile>& file, const morvex::OperationList& records,
                             codecs::RowConsumer& consumer, bool& all, ImageResolution* resolution, int32_t* hresult,
                             ImageOutcome* outcome = nullptr);
// The same over an open stream; extension decides the EXIF lookup.
bool DecodeOrientedImageStream(const std::shared_ptr<platform::RandomAccessStream>& stream,
                               const std::wstring& extension, PixelBuffer& out, ImageResolution* resolution,
                               int32_t* hresult, ImageOutcome* outcome = nullptr);
bool DecodeOrientedImageStream(const std::shared_ptr<platform::RandomAccessStream>& stream,
                               const std::wstring& extension, PixelBuffer& out, ImageResolution* resolution,
                               int32_t* hresult, ImageOutcome* outcome, const morvex::OperationList* leading,
                               std::size_t* applied);
// A photo, upright, bounded by maxSide (-1 or 0: no bound of the caller) and the cap.
bool LoadOrientedImage(const std::shared_ptr<platform::StorageFile>& file, PixelBuffer& out, int32_t maxSide);
// An asset scaled to *width x *height (see the stretch rules), no EXIF, no cap.
bool DecodeImageFile(const std::shared_ptr<platform::StorageFile>& file, PixelBuffer& out, int32_t* width,
                     int32_t* height, bool stretch);

// The size a photo would load at (its stored frame fitted under the cap,
// before orientation) from its header; false when the header cannot tell.
bool PeekPhotoSize(const std::shared_ptr<platform::StorageFile>& file, int32_t& width, int32_t& height);

// The text after the last "." of a name; the whole name without one.
std::wstring FileExtensionOf(const std::wstring& name);

}  // namespace Velmora_
