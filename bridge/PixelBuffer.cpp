/*
 * Manages blocks of 32-bit pixels and scales them, with helpers for fitted sizes, bitmaps and
 * strings. A PixelBuffer is the only owner of its new[] block: copies get their own, moves and
 * Adopt hand one over. ResampleToFit picks a size with FitSize, allocates it and calls
 * CopyScaledTo, which tries the platform scaler and falls back to the bilinear Resample. Callers
 * test pixels, not the width, to learn whether there is an image.
 */
#include "bridge/PixelBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include <sys/mman.h>

#include "imagecore/GeometryHelpers.h"
#include "operations/OperationHistory.h"
#include "platform/Errors.h"
#include "platform/Imaging.h"
#include "platform/Text.h"

namespace Velmora_ {

// The copy gets a block of its own, so the two destructors never free the same memory.
PixelBuffer::PixelBuffer(const PixelBuffer& other) {
    if (other.pixels) {
        Allocate(other.width, other.height);
        if (pixels) std::memcpy(pixels, other.pixels, size_t(width) * height * 4);
    }
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : width(other.width), height(other.height), pixels(other.pixels) {
    // The source is emptied, or its destructor would free the block that now belongs here.
    other.width = other.height = 0;
    other.pixels = nullptr;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    // Without this test a self-move would delete the block and then keep the dangling pointer.
    if (this != &other) {
        delete[] pixels;
        width = other.width;
        height = other.height;
        pixels = other.pixels;
        other.width = other.height = 0;
        other.pixels = nullptr;
    }
    return *this;
}

PixelBuffer::~PixelBuffer() { delete[] pixels; }

void PixelBuffer::Assign(const PixelBuffer& source) {
    // Free below would destroy the very pixels to be copied if the source were this buffer.
    if (this == &source) return;
    Free();
    if (source.pixels) {
        Allocate(source.width, source.height);
        if (pixels) std::memcpy(pixels, source.pixels, size_t(width) * height * 4);
    }
}

namespace {

// A photo-sized block faults in a few hundred huge pages instead of thousands
// of small ones (when the kernel has them to give).
void AskForHugePages(void* block, size_t bytes) {
    constexpr size_t kLargeBlock = size_t(1) << 20;
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    if (bytes < kLargeBlock) return;
    // The start is rounded up and the end down, so the advice covers only huge pages wholly inside
    // the block. A 6 MiB block at address 3 MiB gives the range 4 to 8 MiB, two pages.
    const std::uintptr_t first = (std::uintptr_t(block) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (std::uintptr_t(block) + bytes) & ~(kHugePage - 1);
    // A block just over 1 MiB may hold no whole huge page, hence the test. The result is ignored
    // because the advice affects speed, not contents.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

void PixelBuffer::Allocate(int32_t w, int32_t h) {
    // A block of the right size is kept with its old pixels, and a new one is not cleared, so the
    // caller must write every pixel.
    if (pixels && width == w && height == h) return;
    Free();
    if (w < 1 || h < 1) return;
    width = w;
    height = h;
    // The product is taken in 64 bits because 32 would overflow. The limit admits 23170 x 23170
    // and refuses 23171 x 23171, which leaves pixels null.
    const int64_t bytes = int64_t(w) * h * 4;
    if (bytes <= 0 || bytes > INT32_MAX) return;
    pixels = new int32_t[size_t(w) * h];
    AskForHugePages(pixels, size_t(bytes));
}

void PixelBuffer::Free() {
    delete[] pixels;
    pixels = nullptr;
    width = height = 0;
}

// Takes ownership of block, which must come from new[] because delete[] will free it. Passing the
// current block changes only the dimensions, and a null block empties the buffer.
void PixelBuffer::Adopt(int32_t* block, int32_t w, int32_t h) {
    if (block != pixels) delete[] pixels;
    pixels = block;
    width = block ? w : 0;
    height = block ? h : 0;
}

void PixelBuffer::PremultiplyAlpha() {
    if (!pixels) return;
    const size_t n = size_t(width) * height;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = static_cast<uint32_t>(pixels[i]);
        const uint32_t a = p >> 24;
        if (a == 0) continue;
        // Alpha 128 turns a colour value of 200 into 100, as 100.39 is cut down. The call is not
        // repeatable: a second run would darken the colours again.
        const float fa = a / 255.0f;
        uint32_t out = p & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const float c = ((p >> shift) & 0xFF) / 255.0f;
            out |= (static_cast<uint32_t>(c * fa * 255.0f) & 0xFF) << shift;
        }
        pixels[i] = static_cast<int32_t>(out);
    }
}

// Bilinear scaling: each target pixel mixes the four source pixels around its position. Invalid
// pointers or sizes leave dst as it was.
void PixelBuffer::Resample(const int32_t* src, int32_t sw, int32_t sh, int32_t* dst, int32_t dw, int32_t dh) {
    if (!src || !dst || sw < 1 || sh < 1 || dw < 1 || dh < 1) return;
    if (sw == dw && sh == dh) {
        std::memcpy(dst, src, size_t(sw) * sh * 4);
        return;
    }
    // Five source columns on eight target columns give a step of 0.5, so the last target column
    // reads at 3.5, between columns 3 and 4.
    const float xStep = float(sw - 1) / float(dw);
    const float yStep = float(sh - 1) / float(dh);
    // Column positions are the same for each row, so they are worked out once.
    std::vector<int32_t> xi(dw);
    std::vector<float> fx(dw);
    for (int32_t i = 0; i < dw; ++i) {
        const float x = float(i) * xStep;
        xi[i] = static_cast<int32_t>(x);
        fx[i] = x - float(xi[i]);
    }
    const auto* s = reinterpret_cast<const uint32_t*>(src);
    auto* d = reinterpret_cast<uint32_t*>(dst);
    for (int32_t j = 0; j < dh; ++j) {
        const float y = yStep * float(j);
        const int32_t yi = static_cast<int32_t>(y);
        const float fy = y - float(yi);
        // The clamp keeps the lower neighbour inside the image. With a source one row high, both
        // rows are row 0.
        const int32_t y1 = std::min(yi + 1, sh - 1);
        const uint32_t* r0 = s + size_t(yi) * sw;
        const uint32_t* r1 = s + size_t(y1) * sw;
        for (int32_t i = 0; i < dw; ++i) {
            const int32_t x0 = xi[i];
            const int32_t x1 = std::min(x0 + 1, sw - 1);
            // The four weights add up to 1. With fx = 0.5 and fy = 0, the two upper pixels count
            // half each and the lower ones nothing.
            const float w00 = (1 - fx[i]) * (1 - fy), w10 = fx[i] * (1 - fy);
            const float w01 = (1 - fx[i]) * fy, w11 = fx[i] * fy;
            const uint32_t p00 = r0[x0], p10 = r0[x1], p01 = r1[x0], p11 = r1[x1];
            uint32_t out = 0;
            // All four bytes, alpha included, are mixed separately, and the fraction is dropped.
            for (int shift = 0; shift < 32; shift += 8) {
                const float v = ((p00 >> shift) & 0xFF) * w00 + ((p10 >> shift) & 0xFF) * w10 +
                                ((p01 >> shift) & 0xFF) * w01 + ((p11 >> shift) & 0xFF) * w11;
                out |= (static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFF) << shift;
            }
            d[size_t(j) * dw + i] = out;
        }
    }
}

void PixelBuffer::CopyScaledTo(const PixelBuffer& source, PixelBuffer& destination) {
    // The destination must be allocated beforehand, since its dimensions are the target size.
    if (!source.pixels || !destination.pixels) return;
    if (source.width == destination.width && source.height == destination.height) {
        // Assign gives destination a new block, so a pointer taken from it earlier is no longer
        // valid.
        destination.Assign(source);
        return;
    }
    // Resample takes over when the platform scaler reports failure or throws.
    if (!CopyPixels(source.pixels, source.width, source.height, destination.pixels, destination.width,
                    destination.height))
        Resample(source.pixels, source.width, source.height, destination.pixels, destination.width,
                 destination.height);
}

void Grid100::Allocate() {
    // Freeing first keeps a second Allocate from leaking the earlier rows.
    Free();
    cells = new int32_t*[100];
    // Each row is a separate block, so cells cannot be walked as one array of 10,000 values.
    for (int i = 0; i < 100; ++i) cells[i] = new int32_t[100];
    rows = columns = 100;
}

void Grid100::Free() {
    if (cells) {
        for (int i = 0; i < rows; ++i) delete[] cells[i];
        delete[] cells;
    }
    // Clearing the pointer makes a repeated Free do nothing.
    cells = nullptr;
    rows = columns = 0;
}

bool CopyPixels(const int32_t* src, int32_t sw, int32_t sh, int32_t* dst, int32_t dw, int32_t dh) {
    if (!src || !dst || sw < 1 || sh < 1 || dw < 1 || dh < 1) return false;
    if (sw == dw && sh == dh) {
        std::memcpy(dst, src, size_t(sw) * sh * 4);
        return true;
    }
    // Exceptions of the scaler become false, so callers have one kind of failure to handle.
    try {
        return platform::ScaleBgraArea(reinterpret_cast<const uint32_t*>(src), sw, sh,
                                       reinterpret_cast<uint32_t*>(dst), dw, dh);
    } catch (...) {
        return false;
    }
}

void ResampleToFit(const PixelBuffer& source, PixelBuffer& destination, int32_t boxWidth, int32_t boxHeight) {
    // A box without height, or a fitted size without area, leaves destination as it was.
    if (boxHeight < 1) return;
    int32_t fw = 0, fh = 0;
    // Passing true rules out enlarging: a 100 x 50 source in a 400 x 400 box stays 100 x 50.
    FitSize(source.width, source.height, boxWidth, boxHeight, &fw, &fh, true);
    if (fw <= 0 || fh <= 0) return;
    if (fw == source.width && fh == source.height) {
        destination.Assign(source);
        return;
    }
    destination.Allocate(fw, fh);
    PixelBuffer::CopyScaledTo(source, destination);
}

// Computes dimensions that keep the source's ratio inside the box. A source wider than the box has
// to shrink in any case, so it goes to FitInside whatever noEnlarge says.
void FitSize(int32_t w, int32_t h, int32_t boxWidth, int32_t boxHeight, int32_t* outWidth, int32_t* outHeight,
             bool noEnlarge) {
    const float W = float(w), H = float(h), BW = float(boxWidth), BH = float(boxHeight);
    // Not wider than the box: a source too tall takes the box height, one
    // that is not to be enlarged keeps its size.
    if (w > 0 && h > 0 && !(BW < W) && (H > BH || noEnlarge || BW == W)) {
        // A 300 x 600 source in a 400 x 300 box takes the height 300 and the width 300 * 300 / 600
        // = 150. The results are capped at the box after rounding.
        const float rw = H > BH ? BH * W / H : W, rh = H > BH ? BH : H;
        *outWidth = std::min(morvex::RoundHalfAwayToInt(rw), boxWidth);
        *outHeight = std::min(morvex::RoundHalfAwayToInt(rh), boxHeight);
        return;
    }
    // Otherwise the largest size that fits (0 x 0 for a source without area).
    morvex::FitInside(w, h, boxWidth, boxHeight, outWidth, outHeight);
}

// Finds the smallest size of the source's ratio that covers the whole box, so one side may stick
// out. A source without area gives 0 x 0.
void FitSizeCover(int32_t w, int32_t h, int32_t boxWidth, int32_t boxHeight, int32_t* outWidth, int32_t* outHeight) {
    if (w <= 0 || h <= 0) {
        *outWidth = 0;
        *outHeight = 0;
        return;
    }
    const float W = float(w), H = float(h), BW = float(boxWidth), BH = float(boxHeight);
    const float wAtBoxHeight = BH * W / H;
    const float hAtBoxWidth = BW * H / W;
    float rw, rh;
    // Wide sources compare widths, tall ones heights. A 400 x 200 source over a 300 x 100 box
    // would be only 200 wide at the box height, so it takes the box width and becomes 300 x 150.
    // Over 100 x 100 it becomes 200 x 100.
    if (W >= H) {
        if (BW > wAtBoxHeight) {
            rw = BW;
            rh = hAtBoxWidth;
        } else {
            rw = wAtBoxHeight;
            rh = BH;
        }
    } else if (BH <= hAtBoxWidth) {
        rw = BW;
        rh = hAtBoxWidth;
    } else {
        rw = wAtBoxHeight;
        rh = BH;
    }
    *outWidth = morvex::RoundHalfAwayToInt(rw);
    *outHeight = morvex::RoundHalfAwayToInt(rh);
}

std::shared_ptr<platform::WriteableBitmap> CreateWriteableBitmap(const int32_t* pixels, int32_t width, int32_t height) {
    if (!pixels || width < 1 || height < 1) return nullptr;
    auto bitmap = std::make_shared<platform::WriteableBitmap>(width, height);
    // The bitmap receives a copy, so the caller keeps its pixels and may free them afterwards.
    std::memcpy(bitmap->PixelBuffer().data(), pixels, size_t(width) * height * 4);
    return bitmap;
}

std::shared_ptr<platform::WriteableBitmap> CreateWriteableBitmapFromPixels(const PixelBuffer& buffer) {
    return CreateWriteableBitmap(buffer.pixels, buffer.width, buffer.height);
}

std::wstring NewGuidString() {
    // Each thread has its own generator, so no lock is needed. Two draws of random_device make up
    // the 64-bit seed.
    static thread_local std::mt19937_64 rng{std::random_device{}() ^ (uint64_t(std::random_device{}()) << 32)};
    uint8_t b[16];
    for (int i = 0; i < 16; i += 8) {
        const uint64_t v = rng();
        std::memcpy(b + i, &v, 8);
    }
    // These two lines set the version 4 and variant bits of a random GUID: 0xAB in byte 6 becomes
    // 0x4B, and 0xFF in byte 8 becomes 0xBF.
    b[6] = (b[6] & 0x0F) | 0x40;
    b[8] = (b[8] & 0x3F) | 0x80;
    // The braces, 32 digits, 4 hyphens and the terminator take 39 characters.
    char text[40];
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return platform::FromUtf8(text);
}

std::wstring NarrowToWide(const std::string& text) { return platform::FromUtf8(text); }

std::string WideToNarrow(const std::wstring& text) { return platform::ToUtf8(text); }

// A null text counts as empty, because assigning a null pointer to a wstring is undefined.
void AssignWString(std::wstring& target, const wchar_t* text) { target = text ? text : L""; }

int32_t WStringFindN(const std::wstring& haystack, const wchar_t* needle, std::size_t count) {
    // A null or empty needle is found at position 0.
    if (!needle || count == 0) return 0;
    if (count > haystack.size()) return -1;
    // Only count characters of needle are read, so it needs no terminator but must be at least
    // that long.
    const auto pos = haystack.find(needle, 0, count);
    return pos == std::wstring::npos ? -1 : static_cast<int32_t>(pos);
}

int32_t WStringFind(const std::wstring& haystack, const wchar_t* needle) {
    return WStringFindN(haystack, needle, needle ? std::wcslen(needle) : 0);
}

std::string FormatFileSize(int64_t count) {
    // Shifting before the division drops the lower bits: 1,610,612,736 bytes become 1536 whole
    // units of 1 MiB and print as 1.50 GB.
    char text[64];
    if (count >= (int64_t(1) << 30))
        std::snprintf(text, sizeof text, "%.2f %s", double(count >> 20) / 1024.0, "GB");
    else if (count >= (int64_t(1) << 20))
        std::snprintf(text, sizeof text, "%.2f %s", double(count >> 10) / 1024.0, "MB");
    else if (count >= 1024)
        std::snprintf(text, sizeof text, "%.2f %s", double(count) / 1024.0, "KB");
    else
        return "0 B";
    return text;
}

// On entry size is the picture before the edits, and on return it is the size after the history's
// operations.
void ComputeHistoryResultSize(const morvex::OperationHistory& history, std::pair<int32_t, int32_t>& size) {
    morvex::OperationList records;
    history.GetOperations(records);
    morvex::ComputeResultSize(size, records);
}

int32_t ThrowIfFailed(int32_t hresult) {
    // Only negative values are failures. Zero and positive codes are passed back to the caller.
    if (hresult < 0) platform::Throw(hresult, "platform call failed");
    return hresult;
}

}  // namespace Velmora_
