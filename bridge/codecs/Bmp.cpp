/*
 * Reads BMP files into 32-bit pixels with alpha in the top byte, and writes such pixels back as a
 * 32-bit BMP with channel masks. Decoding settles the header, masks, palette and extent of the
 * pixel data before it opens the RowSink, so a file refused by those checks produces no rows. It
 * then fills and commits rows from the top of the picture down, whatever order the file stores
 * them in.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bridge/codecs/CodecCommon.h"

namespace Velmora_::codecs {

namespace {

uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(x & 0xFF);
    v.push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// Extracts the field of mask from v, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // Locates the lowest run of set bits: 0x03E0 gives shift 5 and bits 5.
    explicit Channel(uint32_t m = 0) : mask(m) {
        // Without this return the search below would find no set bit and shift past the word's
        // width.
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (bits < 32 - shift && ((m >> (shift + bits)) & 1)) ++bits;
    }
    uint32_t Get(uint32_t v) const {
        if (!mask) return 0;
        const uint32_t x = (v & mask) >> shift;
        // Wide fields drop their low bits, so 1023 in a 10-bit field becomes 255.
        if (bits >= 8) return x >> (bits - 8);
        const uint32_t max = (1u << bits) - 1;
        // Adding max / 2 rounds to nearest: 16 in a 5-bit field gives (4080 + 15) / 31 = 132, and
        // 31 gives 255.
        return (x * 255 + max / 2) / max;
    }
};

constexpr uint32_t kBiRgb = 0, kBiBitfields = 3, kBiAlphaBitfields = 6;

}  // namespace

bool DecodeBmp(const uint8_t* d, std::size_t n, const SizeChooser& choose, PixelBuffer& out, FrameInfo& info,
               int32_t& hr, const RowTarget& target) {
    // The early returns report this code unless a later check replaces it.
    hr = kCodecBadImage;
    if (n < 14 + 12) return false;
    const uint32_t dataOffset = Le32(d + 10);
    const uint32_t headerSize = Le32(d + 14);
    // n is at least 26 here, so n - 14 can't wrap; past this test the header lies wholly inside
    // the buffer.
    if (headerSize < 12 || headerSize > n - 14) return false;
    const uint8_t* hdr = d + 14;
    int64_t w, h;
    uint32_t bpp, compression = kBiRgb, paletteCount = 0;
    uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    std::size_t paletteEntry = 4;
    if (headerSize == 12) {  // OS/2 core header
        w = Le16(hdr + 4);
        h = static_cast<int16_t>(Le16(hdr + 6));
        bpp = Le16(hdr + 10);
        paletteEntry = 3;
    } else {
        if (headerSize < 40) return false;
        w = static_cast<int32_t>(Le32(hdr + 4));
        h = static_cast<int32_t>(Le32(hdr + 8));
        bpp = Le16(hdr + 14);
        compression = Le32(hdr + 16);
        const int32_t xppm = static_cast<int32_t>(Le32(hdr + 24)), yppm = static_cast<int32_t>(Le32(hdr + 28));
        if (xppm > 0 && yppm > 0) {
            // Pixels per metre to dots per inch, kept to two decimals: 3780 gives 96.01. If either
            // value is not positive, both dpi fields stay as the caller set them.
            info.dpiX = std::round(xppm * 2.54) / 100.0;
            info.dpiY = std::round(yppm * 2.54) / 100.0;
        }
        paletteCount = Le32(hdr + 32);
        if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
            // Masks follow the 40-byte header, or live inside a V4/V5 header.
            if (14 + 40 + 12 > n) return false;
            rMask = Le32(hdr + 40);
            gMask = Le32(hdr + 44);
            bMask = Le32(hdr + 48);
            // A 40-byte header with kBiBitfields has only three masks; reading a fourth would take
            // palette or pixel bytes for alpha.
            if (compression == kBiAlphaBitfields || headerSize >= 56) {
                if (14 + 40 + 16 > n) return false;
                aMask = Le32(hdr + 52);
            }
        }
    }
    const bool topDown = h < 0;
    // h is 64-bit, so negating the lowest 32-bit height doesn't overflow.
    if (topDown) h = -h;
    // Filled before the size checks, so the caller learns the declared size even when the picture
    // is refused.
    info.width = static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX));
    info.height = static_cast<int32_t>(std::min<int64_t>(h, INT32_MAX));
    if (w <= 0 || h <= 0) return false;
    if (!HeaderSizeAllowed(w, h)) {
        hr = kCodecTooLarge;
        return false;
    }
    const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
    if (!paletted && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (compression != kBiRgb && !((compression == kBiBitfields || compression == kBiAlphaBitfields) && (bpp == 16 || bpp == 32)))
        return false;  // RLE and embedded JPEG/PNG are not read
    // Without masks in the file, 16-bit pixels are 5-5-5 and the top byte of 32-bit pixels is
    // ignored: aMask stays 0, which reads as opaque.
    if (compression == kBiRgb) {
        if (bpp == 16) {
            rMask = 0x7C00;
            gMask = 0x03E0;
            bMask = 0x001F;
        } else if (bpp == 32) {
            rMask = 0x00FF0000;
            gMask = 0x0000FF00;
            bMask = 0x000000FF;
        }
    }
    std::vector<uint32_t> palette;
    if (paletted) {
        const uint32_t maxColours = 1u << bpp;
        uint32_t count = paletteCount == 0 ? maxColours : std::min(paletteCount, maxColours);
        const std::size_t start = 14 + headerSize + ((compression == kBiBitfields && headerSize == 40) ? 12 : 0);
        if (start + std::size_t(count) * paletteEntry > n) return false;
        // The table has an entry for every index the bit depth can express, so a 4-bit file with
        // 10 colours maps indices 10 to 15 to opaque black instead of reading past the end.
        palette.resize(maxColours, 0xFF000000u);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* p = d + start + std::size_t(i) * paletteEntry;
            palette[i] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
    }
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits take 15 bytes and a stride of 16.
    const std::size_t stride = ((std::size_t(w) * bpp + 31) / 32) * 4;
    // The first test keeps n - dataOffset from wrapping in the second.
    if (dataOffset > n || stride * std::size_t(h) > n - dataOffset) {
        hr = kCodecTruncated;
        return false;
    }
    int32_t tw, th;
    ChooseSize(choose, info.width, info.height, tw, th);
    RowSink sink;
    if (!sink.Begin(info.width, info.height, tw, th, out, hr, target)) return false;
    info.placed = sink.Placed();
    info.streamed = sink.Streamed();
    const Channel cr(rMask), cg(gMask), cb(bMask), ca(aMask);
    for (int64_t y = 0; y < h; ++y) {
        // Bottom-up files hold the last row first: with h = 3, y = 0 reads stored row 2.
        const uint8_t* row = d + dataOffset + stride * std::size_t(topDown ? y : h - 1 - y);
        uint32_t* dst = sink.Row(static_cast<int32_t>(y));
        for (int64_t x = 0; x < w; ++x) {
            uint32_t px;
            if (paletted) {
                const std::size_t bit = std::size_t(x) * bpp;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 2 gives bit 8 and
                // shift 4, the upper half of byte 1, and x = 3 gives shift 0, the lower half.
                const uint32_t idx = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                px = palette[idx];
            } else if (bpp == 24) {
                const uint8_t* p = row + x * 3;
                px = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            } else {
                const uint32_t v = bpp == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
                const uint32_t a = aMask ? ca.Get(v) : 255;
                px = (a << 24) | (cr.Get(v) << 16) | (cg.Get(v) << 8) | cb.Get(v);
            }
            dst[x] = px;
        }
        sink.Commit();
    }
    hr = 0;
    return true;
}

bool EncodeBmp(const int32_t* pixels, int32_t width, int32_t height, const EncodeOptions& options,
               std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!pixels || width < 1 || height < 1) return false;
    const uint64_t imageBytes = uint64_t(width) * height * 4;
    constexpr uint32_t kHeader = 108;  // BITMAPV4HEADER, for the alpha mask
    // The file size is a 32-bit field; 30000 x 40000 pixels need 4.8 billion bytes and are
    // refused.
    if (imageBytes + 14 + kHeader > 0xFFFFFFFFull) return false;
    const auto ppm = [](double dpi) {
        const double v = std::round(dpi / 0.0254);
        // 96 dpi gives 3780. Zero, negative, NaN or oversized values fail the range test and fall
        // back to that same figure.
        return v >= 1.0 && v < 2147483647.0 ? static_cast<uint32_t>(v) : 3780u;
    };
    bytes.reserve(static_cast<std::size_t>(imageBytes) + 14 + kHeader);
    bytes.push_back('B');
    bytes.push_back('M');
    Put32(bytes, static_cast<uint32_t>(14 + kHeader + imageBytes));
    Put32(bytes, 0);
    Put32(bytes, 14 + kHeader);
    Put32(bytes, kHeader);
    Put32(bytes, static_cast<uint32_t>(width));
    Put32(bytes, static_cast<uint32_t>(height));  // bottom-up
    Put16(bytes, 1);
    Put16(bytes, 32);
    Put32(bytes, kBiBitfields);
    Put32(bytes, static_cast<uint32_t>(imageBytes));
    Put32(bytes, ppm(options.dpiX));
    Put32(bytes, ppm(options.dpiY));
    Put32(bytes, 0);
    Put32(bytes, 0);
    // The masks start 40 bytes into the header, where DecodeBmp looks for them.
    Put32(bytes, 0x00FF0000);
    Put32(bytes, 0x0000FF00);
    Put32(bytes, 0x000000FF);
    Put32(bytes, 0xFF000000);
    Put32(bytes, 0x73524742);  // 'sRGB'
    bytes.resize(14 + kHeader, 0);  // endpoints and gamma unused
    const std::size_t start = bytes.size();
    bytes.resize(start + static_cast<std::size_t>(imageBytes));
    // The first row goes to the end, matching the positive height. Four bytes per pixel need no
    // row padding, and a plain copy fits the masks on a little-endian host.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(bytes.data() + start + std::size_t(height - 1 - y) * width * 4, pixels + std::size_t(y) * width,
                    std::size_t(width) * 4);
    return true;
}

}  // namespace Velmora_::codecs
