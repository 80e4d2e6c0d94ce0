/*
 * Reads and writes TIFF images held in memory, by giving libtiff a set of callbacks over a
 * MemoryFile in place of a real file. Decoding checks the header size, begins a RowSink, and feeds
 * it rows from one of two readers: a direct one for plain 8-bit RGB(A), and libtiff's RGBA
 * conversion for the rest. Encoding sets the tags, writes LZW rows and the directory, and appends
 * EXIF data only after libtiff has closed the file. Each function that opens a TIFF closes it on
 * every return path after that.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include <tiffio.h>

#include "bridge/codecs/CodecCommon.h"

namespace Velmora_::codecs {

namespace {

// The file handle libtiff passes back to each callback. One of data and out is set and decides the
// direction: with data the size is fixed, with out it follows the vector as it grows. It lives on
// the caller's stack, so TIFFClose must run before it goes out of scope.
struct MemoryFile {
    const uint8_t* data = nullptr;  // reading
    std::vector<uint8_t>* out = nullptr;  // writing
    uint64_t size = 0;
    uint64_t pos = 0;
};

tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    // At or past the end this returns 0 bytes; a read that crosses the end is cut short, and
    // libtiff sees the smaller count.
    if (!f->data || n < 0 || f->pos >= f->size) return 0;
    const uint64_t k = std::min<uint64_t>(static_cast<uint64_t>(n), f->size - f->pos);
    std::memcpy(buf, f->data + f->pos, k);
    f->pos += k;
    return static_cast<tmsize_t>(k);
}

tmsize_t MemWrite(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    if (!f->out || n < 0) return -1;
    const uint64_t end = f->pos + static_cast<uint64_t>(n);
    // Grows the vector only when the write passes its end. libtiff also seeks back to patch
    // offsets it has already written, and those writes must overwrite in place.
    if (end > f->out->size()) f->out->resize(end);
    std::memcpy(f->out->data() + f->pos, buf, static_cast<size_t>(n));
    f->pos = end;
    f->size = f->out->size();
    return n;
}

toff_t MemSeek(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    uint64_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    // toff_t is unsigned, so a negative step arrives as a huge value and the addition wraps to the
    // right place: 100 plus the wrapped form of -20 gives 80.
    const uint64_t target = base + off;
    if (f->data && target > f->size) return static_cast<toff_t>(-1);
    f->pos = target;
    // A seek past the end while writing fills the gap with zeros, so pos stays within the vector
    // and MemWrite can copy straight to it.
    if (f->out && target > f->out->size()) {
        f->out->resize(target);
        f->size = target;
    }
    return target;
}

// Nothing to release: the bytes belong to the caller.
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemoryFile*>(h)->size; }
// Returning 0 tells libtiff that the file cannot be mapped, so it goes through MemRead instead.
int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}

void Silence() {
    static std::once_flag once;
    // The handlers are global to the process, so they are set a single time, even when several
    // threads open images at once.
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

TIFF* OpenMemory(MemoryFile& f, const char* mode) {
    Silence();
    return TIFFClientOpen("memory", mode, &f, MemRead, MemWrite, MemSeek, MemClose, MemSize, MapNothing, UnmapNothing);
}

void ReadDpi(TIFF* tif, FrameInfo& info) {
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    const bool hx = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) == 1;
    const bool hy = TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y) == 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Leaves info as it was unless both resolutions are present and positive; written as !(x > 0),
    // the test also rejects NaN.
    if (!hx || !hy || !(x > 0) || !(y > 0) || unit == RESUNIT_NONE) return;
    // Pixels per centimetre become pixels per inch: 118.11 * 2.54 is about 300.
    const double f = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    info.dpiX = x * f;
    info.dpiY = y * f;
}

// Straight 8-bit RGB(A) in one plane, read row by row without libtiff's
// RGBA conversion (which premultiplies and may reorient).
bool ReadContigRgb(TIFF* tif, int32_t w, int32_t h, uint16_t spp, bool alpha, RowSink& sink) {
    std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(tif)));
    // The pixel loop reads w * spp bytes from each row, so a shorter scanline must be refused
    // before it starts.
    if (row.size() < size_t(w) * spp) return false;
    for (int32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(tif, row.data(), static_cast<uint32_t>(y), 0) < 0) return false;
        auto* dst = reinterpret_cast<uint8_t*>(sink.Row(y));
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* s = row.data() + size_t(x) * spp;
            // Swaps the file's R, G, B order to the B, G, R, A byte order of the output; without
            // an alpha sample the pixel is opaque.
            dst[x * 4 + 0] = s[2];
            dst[x * 4 + 1] = s[1];
            dst[x * 4 + 2] = s[0];
            dst[x * 4 + 3] = alpha ? s[3] : 255;
        }
        sink.Commit();
    }
    return true;
}

// Every other layout (CMYK, palette, grey, YCbCr, 16-bit, planes, tiles)
// through libtiff's RGBA reader, a band of rows at a time.
bool ReadThroughRgba(TIFF* tif, int32_t w, int32_t h, RowSink& sink, int32_t& hr) {
    char message[1024] = {};
    TIFFRGBAImage img;
    if (!TIFFRGBAImageOK(tif, message)) {
        hr = kCodecUnsupported;
        return false;
    }
    // Failures from here on leave hr alone, so the caller's preset code stands. Once this call
    // succeeds, every exit needs TIFFRGBAImageEnd.
    if (!TIFFRGBAImageBegin(&img, tif, 1, message)) return false;
    // Keep the stored orientation; the loader turns the image itself.
    img.req_orientation = img.orientation;
    // libtiff hands both kinds of alpha back premultiplied.
    const bool premultiplied = img.alpha == EXTRASAMPLE_UNASSALPHA || img.alpha == EXTRASAMPLE_ASSOCALPHA;
    // A band for images stored top-down; the whole frame for the others.
    const bool topDown = img.orientation == ORIENTATION_TOPLEFT || img.orientation == ORIENTATION_TOPRIGHT ||
                         img.orientation == ORIENTATION_LEFTTOP || img.orientation == ORIENTATION_RIGHTTOP;
    // Limits the raster to about 16 MiB: a 4000 pixel wide image takes 16000 bytes a row, which
    // gives bands of 1048 rows. The outer max keeps at least one row for very wide images.
    int32_t band = topDown ? std::max<int32_t>(1, std::min<int32_t>(h, int32_t((size_t(16) << 20) / (size_t(w) * 4))))
                           : h;
    // Without bands the raster holds the whole picture, so the size has to pass the frame limit
    // too, not just the header limit checked earlier.
    if (!topDown && !FrameSizeAllowed(w, h)) {
        TIFFRGBAImageEnd(&img);
        hr = kCodecTooLarge;
        return false;
    }
    std::vector<uint32_t> raster(size_t(w) * band);
    bool ok = true;
    for (int32_t top = 0; top < h && ok; top += band) {
        const int32_t rows = std::min(band, h - top);
        img.row_offset = top;
        img.col_offset = 0;
        ok = TIFFRGBAImageGet(&img, raster.data(), static_cast<uint32_t>(w), static_cast<uint32_t>(rows)) == 1;
        for (int32_t r = 0; r < rows && ok; ++r) {
            const uint32_t* src = raster.data() + size_t(r) * w;
            uint32_t* dst = sink.Row(top + r);
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t p = src[x];
                uint32_t red = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p);
                const uint32_t a = TIFFGetA(p);
                // Divides the alpha back out, rounding to nearest: red 64 at alpha 128 becomes (64
                // * 255 + 64) / 128 = 128. Alpha 0 would divide by zero and 255 changes nothing,
                // so both are skipped; the min caps colours that were larger than their alpha.
                if (premultiplied && a != 0 && a != 255) {
                    red = std::min<uint32_t>(255, (red * 255 + a / 2) / a);
                    g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
                    b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
                }
                dst[x] = (a << 24) | (red << 16) | (g << 8) | b;
            }
            sink.Commit();
        }
    }
    TIFFRGBAImageEnd(&img);
    return ok;
}

}  // namespace

bool PeekTiffSize(const uint8_t* data, std::size_t size, int32_t& width, int32_t& height) {
    MemoryFile f;
    f.data = data;
    f.size = size;
    TIFF* tif = OpenMemory(f, "rm");
    if (!tif) return false;
    // Zero stays in place when a tag is missing, which the final test turns into a failure.
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFClose(tif);
    width = static_cast<int32_t>(std::min<uint32_t>(w, INT32_MAX));
    height = static_cast<int32_t>(std::min<uint32_t>(h, INT32_MAX));
    return width > 0 && height > 0;
}

bool DecodeTiff(const uint8_t* data, std::size_t size, const SizeChooser& choose, PixelBuffer& out, FrameInfo& info,
                int32_t& hr, const RowTarget& target) {
    MemoryFile f;
    f.data = data;
    f.size = size;
    TIFF* tif = OpenMemory(f, "rm");
    if (!tif) {
        hr = kCodecBadImage;
        return false;
    }
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    // The size is stored before the limit check, so info carries it even for a refused image. The
    // check itself uses the unclamped values.
    info.width = static_cast<int32_t>(std::min<uint32_t>(w, INT32_MAX));
    info.height = static_cast<int32_t>(std::min<uint32_t>(h, INT32_MAX));
    if (!HeaderSizeAllowed(w, h)) {
        TIFFClose(tif);
        hr = w == 0 || h == 0 ? kCodecBadImage : kCodecTooLarge;
        return false;
    }
    ReadDpi(tif, info);
    uint16_t bps = 0, spp = 0, photometric = 0, planar = PLANARCONFIG_CONTIG, extraCount = 0;
    uint16_t* extra = nullptr;
    // The Defaulted form supplies the standard's value when a tag is absent, such as 1 bit per
    // sample. The extra samples array belongs to libtiff and is valid only until TIFFClose.
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    int32_t tw, th;
    ChooseSize(choose, info.width, info.height, tw, th);
    RowSink sink;
    if (!sink.Begin(info.width, info.height, tw, th, out, hr, target)) {
        TIFFClose(tif);
        return false;
    }
    info.placed = sink.Placed();
    info.streamed = sink.Streamed();
    // Four samples count as simple only when the fourth is declared as unassociated alpha.
    // Premultiplied alpha has to take the other reader, which divides it out again.
    const bool simple = bps == 8 && planar == PLANARCONFIG_CONTIG && photometric == PHOTOMETRIC_RGB &&
                        (spp == 3 || (spp == 4 && extraCount == 1 && extra && extra[0] == EXTRASAMPLE_UNASSALPHA)) &&
                        !TIFFIsTiled(tif);
    // The default for a reader that fails without a code of its own; ReadThroughRgba replaces it
    // for unsupported or oversized images.
    int32_t code = kCodecBadImage;
    const bool ok = simple ? ReadContigRgb(tif, info.width, info.height, spp, spp == 4, sink)
                           : ReadThroughRgba(tif, info.width, info.height, sink, code);
    TIFFClose(tif);
    // The pixels are released on failure, so no half-filled image reaches the caller.
    if (!ok || !sink.Done()) {
        out.Free();
        hr = code;
        return false;
    }
    hr = 0;
    return true;
}

namespace {
// Declared ahead because EncodeTiff calls it before its definition at the end.
void WritePropertiesToTiff(TIFF* tif, const platform::BitmapPropertySet& properties);
}

bool EncodeTiff(const int32_t* pixels, int32_t width, int32_t height, const EncodeOptions& options,
                std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!pixels || width < 1 || height < 1) return false;
    MemoryFile f;
    f.out = &bytes;
    // The l asks libtiff for a little-endian file whatever the machine's own byte order.
    TIFF* tif = OpenMemory(f, "wl");
    if (!tif) return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The predictor tag belongs to the LZW codec, so libtiff knows it only once the compression
    // has been set.
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // The default strip size is worked out from the length of a row, so the width and sample tags
    // must already be set.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    // Zero, negative, infinite and NaN resolutions fall back to 96.
    const auto res = [](double dpi) { return dpi > 0 && std::isfinite(dpi) ? static_cast<float>(dpi) : 96.0f; };
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, res(options.dpiX));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, res(options.dpiY));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (options.properties) WritePropertiesToTiff(tif, *options.properties);
    std::vector<uint8_t> row(size_t(width) * 4);
    bool ok = true;
    for (int32_t y = 0; y < height && ok; ++y) {
        const auto* src = reinterpret_cast<const uint8_t*>(pixels + size_t(y) * width);
        for (int32_t x = 0; x < width; ++x) {
            row[x * 4 + 0] = src[x * 4 + 2];
            row[x * 4 + 1] = src[x * 4 + 1];
            row[x * 4 + 2] = src[x * 4 + 0];
            row[x * 4 + 3] = src[x * 4 + 3];
        }
        ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) >= 0;
    }
    // Written explicitly because TIFFClose returns nothing, so a failure there would go unnoticed.
    if (ok) ok = TIFFWriteDirectory(tif) == 1;
    TIFFClose(tif);
    // Has to follow TIFFClose, when bytes holds the finished file with the zero EXIF pointer that
    // WritePropertiesToTiff reserved.
    if (ok && options.properties && HasExifIfdProperties(*options.properties))
        ok = AppendTiffExifIfd(*options.properties, bytes);
    // On failure the caller gets an empty vector rather than a partial file.
    if (!ok) bytes.clear();
    return ok && !bytes.empty();
}

namespace {

// IFD0 text tags libtiff writes with the image directory; the rest of the
// properties go into an EXIF directory added afterwards.
void WritePropertiesToTiff(TIFF* tif, const platform::BitmapPropertySet& properties) {
    // Pairs a property name with the tag it is stored under. Absent properties and those that hold
    // something other than text are skipped, so neither fails the encode.
    struct Text {
        const wchar_t* name;
        ttag_t tag;
    };
    static const Text kTexts[] = {
        {L"System.Photo.CameraManufacturer", TIFFTAG_MAKE},
        {L"System.Photo.CameraModel", TIFFTAG_MODEL},
    };
    for (const auto& t : kTexts) {
        auto it = properties.find(t.name);
        if (it == properties.end()) continue;
        const auto* text = std::get_if<std::wstring>(&it->second.value);
        if (!text) continue;
        // The narrowed string is a temporary that lives until the call ends, which is enough
        // because libtiff copies text values.
        TIFFSetField(tif, t.tag, NarrowAscii(*text).c_str());
    }
    // Placeholder, pointed at the EXIF directory once the file is written.
    if (HasExifIfdProperties(properties)) TIFFSetField(tif, TIFFTAG_EXIFIFD, uint64_t(0));
}

}  // namespace

}  // namespace Velmora_::codecs
