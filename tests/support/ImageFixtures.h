// Image files made by the tests themselves: block patterns, JPEGs with an
// EXIF orientation, TIFFs with an orientation tag.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libexif/exif-data.h>
#include <tiffio.h>

#include "bridge/Codecs.h"
#include "bridge/PixelBuffer.h"

namespace testsupport {

// Colour of block (bx, by) of a pattern: distinct, far apart.
inline uint32_t BlockColour(int bx, int by) {
    static const uint32_t kColours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
                                        0xFF00FFFFu, 0xFFFF00FFu, 0xFF000000u, 0xFFFFFFFFu};
    // The index steps by 1 across and by 4 down, so 4 x 2 neighbouring blocks (64 x 32 pixels)
    // show all eight colours. After that they repeat: blocks (5, 0) and (1, 1) both give index 5.
    // Block coordinates must not be negative.
    return kColours[(by * 4 + bx) % 8];
}

// w x h image of 16 x 16 blocks coloured by BlockColour.
inline std::vector<int32_t> BlockPattern(int w, int h) {
    // The width is widened before multiplying so that the product is not computed in int.
    std::vector<int32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = static_cast<int32_t>(BlockColour(x / 16, y / 16));
    return px;
}

// Compares the four 8-bit channels one by one, alpha included. The tolerance is inclusive: 250
// against 245 passes with 5 and fails with 4.
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int s = 0; s < 32; s += 8) {
        const int d = int((a >> s) & 0xFF) - int((b >> s) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// APP1 payload holding only an orientation entry of the given format.
inline std::vector<uint8_t> OrientationExif(int orientation, ExifFormat format = EXIF_FORMAT_SHORT) {
    ExifData* ed = exif_data_new();
    // With this option off, libexif is not asked to bring the data in line with the specification,
    // so an orientation stored in an unusual format can stay as given.
    exif_data_unset_option(ed, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_byte_order(ed, EXIF_BYTE_ORDER_MOTOROLA);
    ExifEntry* e = exif_entry_new();
    const unsigned size = exif_format_get_size(format);
    // The entry frees its data with the C allocator, so the memory must come from calloc and not
    // from new. Zeroed bytes also serve as the value for formats that neither branch below fills
    // in.
    e->data = static_cast<unsigned char*>(calloc(1, size));
    e->size = size;
    e->components = 1;
    e->format = format;
    e->tag = EXIF_TAG_ORIENTATION;
    exif_content_add_entry(ed->ifd[EXIF_IFD_0], e);
    // The byte order must be the one set on the whole block above, or readers would see the value
    // with its bytes swapped.
    if (format == EXIF_FORMAT_SHORT) exif_set_short(e->data, EXIF_BYTE_ORDER_MOTOROLA, uint16_t(orientation));
    else if (format == EXIF_FORMAT_LONG) exif_set_long(e->data, EXIF_BYTE_ORDER_MOTOROLA, uint32_t(orientation));
    // The IFD took its own reference when the entry was added, so this drops only the local one;
    // the entry goes away with ed.
    exif_entry_unref(e);
    unsigned char* buf = nullptr;
    unsigned int len = 0;
    exif_data_save_data(ed, &buf, &len);
    // Copied before the free, because libexif hands over a buffer that the caller owns.
    std::vector<uint8_t> out(buf, buf + len);
    free(buf);
    exif_data_unref(ed);
    return out;
}

// A JPEG of pixels with an APP1 orientation segment right after SOI.
inline std::vector<uint8_t> JpegWithOrientation(const std::vector<int32_t>& px, int w, int h, int orientation,
                                                ExifFormat format = EXIF_FORMAT_SHORT) {
    Velmora_::codecs::EncodeOptions opt;
    std::vector<uint8_t> jpeg;
    Velmora_::codecs::EncodeJpeg(px.data(), w, h, opt, jpeg);
    const std::vector<uint8_t> exif = OrientationExif(orientation, format);
    // The first two bytes are the SOI marker, which has to stay in front of the new segment.
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    // The segment length counts its own two bytes but not the marker, and is written high byte
    // first. A 300-byte payload gives 302, stored as 01 2E. It has to fit in 16 bits.
    const size_t len = exif.size() + 2;
    out.push_back(0xFF);
    out.push_back(0xE1);
    out.push_back(uint8_t(len >> 8));
    out.push_back(uint8_t(len & 0xFF));
    out.insert(out.end(), exif.begin(), exif.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// An RGB TIFF (8 or 16 bits a sample) with the given orientation tag.
inline void WriteTiff(const std::filesystem::path& path, const std::vector<int32_t>& px, int w, int h,
                      int orientation, int bits = 8) {
    std::filesystem::create_directories(path.parent_path());
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return;
    // The layout tags must be set before the first scanline, when libtiff fixes the strip and line
    // sizes from them.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
    // Short strips make even small images span several: 20 rows are stored as 8, 8 and 4.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
    // Three samples a pixel, in bytes: 10 pixels take 30 bytes at 8 bits and 60 at 16 bits.
    std::vector<uint8_t> row(size_t(w) * 3 * (bits / 8));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = uint32_t(px[size_t(y) * w + x]);
            // Pixels are packed as ARGB; the shifts pick out red, green and blue, and alpha is
            // dropped.
            const uint8_t rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
            for (int c = 0; c < 3; ++c) {
                if (bits == 8) {
                    row[x * 3 + c] = rgb[c];
                } else {
                    // Multiplying by 257 repeats the byte in both halves, so 0x80 becomes 0x8080
                    // and 255 reaches the full 65535.
                    const uint16_t v = uint16_t(rgb[c] * 257);
                    // Samples go in with the machine's own byte order, which is what
                    // TIFFWriteScanline expects; memcpy avoids writing a uint16_t through a byte
                    // buffer.
                    std::memcpy(&row[(x * 3 + c) * 2], &v, 2);
                }
            }
        }
        TIFFWriteScanline(tif, row.data(), y, 0);
    }
    TIFFClose(tif);
}

// A tiny linear (already demosaiced) DNG: left half red, right half blue.
inline void WriteLinearDng(const std::filesystem::path& path, int w, int h) {
    std::filesystem::create_directories(path.parent_path());
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return;
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, 34892);  // linear raw
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_MAKE, "Velmora");
    TIFFSetField(tif, TIFFTAG_MODEL, "Test");
    const uint8_t version[4] = {1, 4, 0, 0};
    TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Velmora Test");
    // An identity matrix and, below, a neutral of all ones keep the colour data plain: no channel
    // mixing in the matrix and equal white balance for the three channels.
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, identity);
    TIFFSetField(tif, TIFFTAG_CALIBRATIONILLUMINANT1, 21);
    const float neutral[3] = {1, 1, 1};
    TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
    // The elements are 16-bit samples here, so indexes need no scaling by sample size as they do
    // in WriteTiff.
    std::vector<uint16_t> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The division rounds down, so an odd width gives the extra column to blue: with w =
            // 5, columns 0 and 1 are red and 2 to 4 blue.
            const bool left = x < w / 2;
            row[x * 3] = left ? 60000 : 1000;
            row[x * 3 + 1] = 1000;
            row[x * 3 + 2] = left ? 1000 : 60000;
        }
        TIFFWriteScanline(tif, row.data(), y, 0);
    }
    TIFFClose(tif);
}

// The folder must already exist; WritePng makes it before calling this.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Writes image as a PNG file, making its folder.
inline void WritePng(const std::filesystem::path& path, const Velmora_::PixelBuffer& image) {
    std::vector<uint8_t> bytes;
    // ASSERT_TRUE returns from this function alone, which is why it returns void. After a failed
    // encode no file is written, and the calling test carries on unless it checks for the failure.
    ASSERT_TRUE(Velmora_::codecs::EncodePng(image.pixels, image.width, image.height, {}, bytes));
    std::filesystem::create_directories(path.parent_path());
    WriteBytes(path, bytes);
}

// A 1 x 1 PNG whose header claims w x h, with a valid checksum.
inline std::vector<uint8_t> PngClaimingSize(uint32_t w, uint32_t h) {
    Velmora_::PixelBuffer one;
    one.Allocate(1, 1);
    one.pixels[0] = int32_t(0xFF102030u);
    std::vector<uint8_t> png;
    Velmora_::codecs::EncodePng(one.pixels, 1, 1, {}, png);
    const uint8_t dims[8] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                             uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h)};
    // Width and height start at byte 16, after the 8-byte signature, the 4-byte chunk length and
    // the 4-byte chunk type, and are stored high byte first.
    std::memcpy(&png[16], dims, 8);
    uint32_t c = 0xFFFFFFFFu;
    // The checksum covers chunk type and data but not the length: 4 + 13 bytes, from 12 to 28. The
    // stored value follows at 29.
    for (size_t i = 12; i < 29; ++i) {
        c ^= png[i];
        // The subtraction yields all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    c = ~c;
    const uint8_t crc[4] = {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
    std::memcpy(&png[29], crc, 4);
    return png;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

}  // namespace testsupport
