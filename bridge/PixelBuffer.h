// The app side's image record and the size-fitting and small conversion
// helpers around it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/Imaging.h"

namespace morvex {
class OperationHistory;
}

namespace Velmora_ {

// width x height words 0xAARRGGBB, rows tightly packed; pixels is null
// exactly when the buffer is empty (or after an allocation too large to make).
struct PixelBuffer {
    int32_t width = 0;
    int32_t height = 0;
    int32_t* pixels = nullptr;

    PixelBuffer() = default;
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(const PixelBuffer& other) {
        Assign(other);
        return *this;
    }
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    ~PixelBuffer();

    // Independent copy of source; the old block is freed.
    void Assign(const PixelBuffer& source);
    // Keeps a block of exactly this size; otherwise frees the old one and
    // allocates width x height uninitialised words. A side below 1 leaves the
    // buffer empty; a byte count beyond 32 bits leaves the sizes set and
    // pixels null.
    void Allocate(int32_t w, int32_t h);
    // Frees the block and empties the buffer.
    void Free();
    // Takes over a block allocated with new[]; the old block is freed.
    void Adopt(int32_t* block, int32_t w, int32_t h);
    void PremultiplyAlpha();

    // Bilinear resampling into a caller-allocated destination.
    static void Resample(const int32_t* src, int32_t sw, int32_t sh, int32_t* dst, int32_t dw, int32_t dh);
    // Fills destination (keeping its size) from source.
    static void CopyScaledTo(const PixelBuffer& source, PixelBuffer& destination);
};

struct Grid100 {
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t** cells = nullptr;

    Grid100() = default;
    Grid100(const Grid100&) = delete;
    Grid100& operator=(const Grid100&) = delete;
    ~Grid100() { Free(); }
    void Allocate();
    void Free();
};

// Scales with the platform's area-averaging scaler (same size: a copy).
// False when it cannot scale; the destination is then unspecified.
bool CopyPixels(const int32_t* src, int32_t sw, int32_t sh, int32_t* dst, int32_t dw, int32_t dh);
// Shrinks source to fit the box (never enlarges).
void ResampleToFit(const PixelBuffer& source, PixelBuffer& destination, int32_t boxWidth, int32_t boxHeight);
void FitSize(int32_t w, int32_t h, int32_t boxWidth, int32_t boxHeight, int32_t* outWidth, int32_t* outHeight,
             bool noEnlarge);
void FitSizeCover(int32_t w, int32_t h, int32_t boxWidth, int32_t boxHeight, int32_t* outWidth, int32_t* outHeight);

std::shared_ptr<platform::WriteableBitmap> CreateWriteableBitmap(const int32_t* pixels, int32_t width, int32_t height);
std::shared_ptr<platform::WriteableBitmap> CreateWriteableBitmapFromPixels(const PixelBuffer& buffer);

std::wstring NewGuidString();
std::wstring NarrowToWide(const std::string& text);
std::string WideToNarrow(const std::wstring& text);
void AssignWString(std::wstring& target, const wchar_t* text);
int32_t WStringFind(const std::wstring& haystack, const wchar_t* needle);
int32_t WStringFindN(const std::wstring& haystack, const wchar_t* needle, std::size_t count);
std::string FormatFileSize(int64_t count);
void ComputeHistoryResultSize(const morvex::OperationHistory& history, std::pair<int32_t, int32_t>& size);
int32_t ThrowIfFailed(int32_t hresult);

}  // namespace Velmora_
