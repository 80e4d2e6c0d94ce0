/*
 * Reads PNG bytes into 8-bit BGRA and writes BGRA pixels as PNG through libpng, with memory
 * callbacks for input and output. ReadPng sets up libpng's transforms so that rows come out in one
 * layout, then takes one of two roads: non-interlaced rows go straight to a RowSink, while
 * interlaced images are gathered in a full frame and scaled at the end. Errors raised by libpng or
 * by the code itself jump to one setjmp point, and a shared closing step frees the objects and
 * sets the result. EncodePng follows the same jump scheme with a simpler cleanup.
 */
#include <cmath>
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "bridge/codecs/CodecCommon.h"

namespace Velmora_::codecs {

namespace {

// pHYs of a PNG (pixels per metre) as dots per inch, read from the chunks
// before the first IDAT.
void ReadPngDpi(const uint8_t* d, std::size_t n, double& dpiX, double& dpiY) {
    // Skips the 8-byte signature. A chunk is length, type, data and CRC, so it takes 12 bytes
    // beyond its data.
    std::size_t pos = 8;
    while (pos + 12 <= n) {
        const uint32_t len = Rd32Be(d + pos);
        const uint8_t* type = d + pos + 4;
        // Subtracting from n cannot wrap, because the loop condition guarantees pos + 12 <= n;
        // adding len to pos could.
        if (len > n - pos - 12) return;
        if (std::memcmp(type, "IDAT", 4) == 0) return;
        if (std::memcmp(type, "pHYs", 4) == 0 && len == 9) {
            const uint32_t x = Rd32Be(d + pos + 8), y = Rd32Be(d + pos + 12);
            // Unit 1 is the metre; otherwise the numbers give only an aspect ratio and the
            // caller's dpi values stay untouched. Multiplying by 2.54 gives hundredths of a dpi:
            // 11811 becomes 29999.94, rounds to 30000 and ends as 300.
            if (d[pos + 16] == 1 && x > 0 && y > 0) {
                // 300 dpi is stored as 11811 per metre: keep it 300.
                dpiX = std::round(x * 2.54) / 100.0;
                dpiY = std::round(y * 2.54) / 100.0;
            }
            return;
        }
        pos += 12 + static_cast<std::size_t>(len);
    }
}

void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// libpng's error handler must not return; this resumes at the setjmp made on the same png struct.
void PngErrorExit(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

}  // namespace

namespace {

// pos never passes size: it starts at 0 and advances only after ReadFromMemory has checked the
// length, which keeps size - pos from wrapping.
struct PngSource {
    const uint8_t* data;
    std::size_t size;
    std::size_t pos;
    bool truncated;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > src->size - src->pos) {
        // Set before png_error, which does not come back. ReadPng then reports kCodecTruncated in
        // preference to its own failure code.
        src->truncated = true;
        png_error(png, "truncated");
    }
    std::memcpy(out, src->data + src->pos, length);
    src->pos += length;
}

// Reads one PNG with libpng's full reader: every depth and colour type to
// 8-bit BGRA with straight alpha; 16-bit samples rounded to 8 bits; a gamma
// chunk other than sRGB's brought to sRGB; interlaced files through libpng's
// pass handling. Non-interlaced frames stream row by row into the target.
bool ReadPng(const uint8_t* data, std::size_t size, const SizeChooser& choose, PixelBuffer& out, FrameInfo& info,
             int32_t& hr, const RowTarget& target) {
    PngSource src{data, size, 0, false};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit, PngWarning);
    if (!png) {
        hr = platform::E_OUTOFMEMORY_CODE;
        return false;
    }
    png_infop pinfo = png_create_info_struct(png);
    if (!pinfo) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        hr = platform::E_OUTOFMEMORY_CODE;
        return false;
    }
    // Kept outside the jump's reach so that they are freed on every road out.
    auto* full = new PixelBuffer();
    auto* sink = new RowSink();
    auto* rows = new std::vector<png_bytep>();
    // Assigned after setjmp and read after a jump, so the pointers themselves are volatile;
    // otherwise their values would be indeterminate there. The same holds for the three variables
    // that follow.
    std::vector<uint8_t>* volatile tableHeld = nullptr;
    std::vector<uint16_t>* volatile wideHeld = nullptr;
    // The code for an error libpng raises itself. Places that call png_error for another reason
    // store their own code here first.
    volatile int32_t failure = kCodecBadImage;
    volatile int passesSeen = 1;
    volatile bool rowsDone = false;  // a fault in the chunks after the pixels leaves them intact
    // The one way out: frees everything; with complete rows delivers them.
    const auto finish = [&](bool complete, int32_t code) {
        png_destroy_read_struct(&png, &pinfo, nullptr);
        delete rows;
        delete sink;
        delete tableHeld;
        delete wideHeld;
        bool ok = false;
        if (complete) {
            int32_t ctw, cth;
            ChooseSize(choose, info.width, info.height, ctw, cth);
            // With one pass the rows already reached out through the sink. With several they are
            // still in full and are scaled here, so a failure at this point replaces the code.
            ok = passesSeen == 1 || DeliverScaled(*full, ctw, cth, out);
            if (!ok) code = kCodecTooLarge;
        }
        delete full;
        if (ok) {
            hr = 0;
            return true;
        }
        out.Free();
        hr = code;
        return false;
    };
    // Returns 0 when armed and nonzero after an error. If rowsDone is set by then, say because the
    // closing chunk is cut off, the picture is still delivered as a success.
    if (setjmp(png_jmpbuf(png))) return finish(rowsDone, src.truncated ? kCodecTruncated : failure);
    png_set_read_fn(png, &src, ReadFromMemory);
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);  // our own limit follows, with its reason
    // Caps a single chunk allocation by libpng at 64 MiB, so a huge declared length cannot claim
    // more.
    png_set_chunk_malloc_max(png, 64u << 20);
    png_read_info(png, pinfo);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, pinfo, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    info.width = static_cast<int32_t>(w);
    info.height = static_cast<int32_t>(h);
    if (!HeaderSizeAllowed(w, h)) {
        failure = kCodecTooLarge;
        png_error(png, "too large");
    }
    ReadPngDpi(data, size, info.dpiX, info.dpiY);

    // Palette and low-depth grey are expanded, tRNS becomes real alpha and grey becomes three
    // channels, so that a single four-channel layout is left for the rows.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, pinfo, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Samples are sRGB unless a gamma chunk says otherwise.
    double fileGamma = 0;
    // An sRGB chunk overrides gAMA. A file gamma of 0.45455 times 2.2 is about 1 and needs no
    // correction; 1.0 gives 2.2, well outside the 0.05 tolerance, and is corrected.
    const bool gamma = !png_get_valid(png, pinfo, PNG_INFO_sRGB) && png_get_gAMA(png, pinfo, &fileGamma) &&
                       fileGamma > 0 && std::fabs(fileGamma * 2.2 - 1.0) > 0.05;
    // 16-bit samples under a gamma chunk go through a table of our own:
    // libpng's 16-to-8 gamma tables lose several levels in the shadows.
    const bool wide = gamma && depth == 16;
    if (gamma && !wide) png_set_gamma(png, PNG_DEFAULT_sRGB, fileGamma);
    if (depth == 16 && !wide) png_set_scale_16(png);
    // PNG stores 16-bit samples high byte first; swapping lets a little-endian machine read them
    // as uint16_t.
    if (wide) png_set_swap(png);
    png_set_bgr(png);
    if (wide) png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    else png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Gives 7 for an interlaced file and 1 otherwise, and must be called before
    // png_read_update_info. Interlaced files face a second size check, since the whole frame is
    // held in memory.
    const int passes = png_set_interlace_handling(png);
    passesSeen = passes;
    if (passes > 1 && !FrameSizeAllowed(w, h)) {
        failure = kCodecTooLarge;
        png_error(png, "too large");
    }
    png_read_update_info(png, pinfo);
    // Rows are decoded directly into buffers of 4 bytes per pixel, or 8 for wide ones. Any other
    // row size would overrun or misplace them, so it is an error.
    if (png_get_rowbytes(png, pinfo) != png_size_t(w) * (wide ? 8 : 4)) png_error(png, "unexpected row layout");
    auto* table = new std::vector<uint8_t>();
    auto* wideRows = new std::vector<uint16_t>();
    // Handed over at once so that finish can free both objects after a jump from any later call.
    tableHeld = table;
    wideHeld = wideRows;
    if (wide) {
        table->resize(65536);
        // For a file gamma of 1.0 the exponent is about 0.4545, so the sample 32768 maps to 186.
        const double exponent = 1.0 / (fileGamma * 2.2);
        for (int v = 0; v < 65536; ++v)
            (*table)[v] = static_cast<uint8_t>(std::lround(255.0 * std::pow(v / 65535.0, exponent)));
        // Interlaced: the whole frame at 16 bits; else one row.
        wideRows->resize(size_t(w) * 4 * (passes > 1 ? h : 1));
    }
    // Samples arrive as blue, green, red, alpha because of png_set_bgr, so p[0] goes in the low
    // byte. Alpha is linear and bypasses the gamma table; it is scaled with rounding, 32768
    // becoming 128.
    const auto narrow = [table](const uint16_t* src, uint32_t* dst, png_uint_32 n) {
        for (png_uint_32 x = 0; x < n; ++x) {
            const uint16_t* p = src + size_t(x) * 4;
            const uint32_t a = (uint32_t(p[3]) * 255u + 32767u) / 65535u;
            dst[x] = (a << 24) | (uint32_t((*table)[p[2]]) << 16) | (uint32_t((*table)[p[1]]) << 8) | (*table)[p[0]];
        }
    };

    int32_t tw, th;
    ChooseSize(choose, info.width, info.height, tw, th);
    if (passes > 1) {
        // Interlaced: the passes fill the whole frame before it is scaled.
        full->Allocate(info.width, info.height);
        if (!full->pixels) {
            failure = platform::E_OUTOFMEMORY_CODE;
            png_error(png, "no memory");
        }
        rows->resize(h);
        // The row pointers aim at the wide buffer or directly at the final pixels. They must stay
        // valid through every pass, because png_read_image revisits the rows.
        for (png_uint_32 y = 0; y < h; ++y)
            (*rows)[y] = wide ? reinterpret_cast<png_bytep>(wideRows->data() + size_t(y) * w * 4)
                              : reinterpret_cast<png_bytep>(full->pixels + size_t(y) * w);
        png_read_image(png, rows->data());
        if (wide)
            for (png_uint_32 y = 0; y < h; ++y)
                narrow(wideRows->data() + size_t(y) * w * 4, reinterpret_cast<uint32_t*>(full->pixels) + size_t(y) * w,
                       w);
        // Set only after narrowing, so that a jump can never deliver a half-converted frame.
        rowsDone = true;
    } else {
        int32_t code = 0;
        if (!sink->Begin(info.width, info.height, tw, th, out, code, target)) {
            failure = code;
            png_error(png, "no target");
        }
        info.placed = sink->Placed();
        info.streamed = sink->Streamed();
        info.streamed = sink->Streamed();
        for (png_uint_32 y = 0; y < h; ++y) {
            uint32_t* row = sink->Row(static_cast<int32_t>(y));
            // A wide row is decoded to the one-row buffer and narrowed into the sink's row; other
            // rows are decoded in place. Commit follows once the row is full.
            if (wide) {
                png_read_row(png, reinterpret_cast<png_bytep>(wideRows->data()), nullptr);
                narrow(wideRows->data(), row, w);
            } else {
                png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
            }
            sink->Commit();
        }
        rowsDone = true;
    }
    // Reads the chunks after the pixels; an error here jumps back with rowsDone already true.
    png_read_end(png, nullptr);
    return finish(true, 0);
}

}  // namespace

bool DecodePng(const uint8_t* data, std::size_t size, const SizeChooser& choose, PixelBuffer& out, FrameInfo& info,
               int32_t& hr, const RowTarget& target) {
    return ReadPng(data, size, choose, out, info, hr, target);
}

bool EncodePng(const int32_t* pixels, int32_t width, int32_t height, const EncodeOptions& options,
               std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!pixels || width < 1 || height < 1) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit, PngWarning);
    if (!png) return false;
    png_infop pinfo = png_create_info_struct(png);
    if (!pinfo) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Part of the file may already have been appended, so bytes is emptied along with the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &pinfo);
        bytes.clear();
        return false;
    }
    png_set_write_fn(png, &bytes, WriteToVector, FlushNothing);
    png_set_IHDR(png, pinfo, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const auto ppm = [](double dpi) {
        // Dots per inch to pixels per metre: 300 gives 11811, which ReadPngDpi turns back into
        // 300. NaN, values that round below 1 and values too big for the field fall back to 3780,
        // about 96 dpi.
        const double v = std::round(dpi / 0.0254);
        return v >= 1.0 && v < 4294967295.0 ? static_cast<png_uint_32>(v) : png_uint_32(3780);
    };
    png_set_pHYs(png, pinfo, ppm(options.dpiX), ppm(options.dpiY), PNG_RESOLUTION_METER);
    png_set_compression_level(png, 6);
    png_write_info(png, pinfo);
    // The pixels are BGRA in memory while PNG stores RGBA, so the swap must be in force before the
    // first row is written.
    png_set_bgr(png);
    for (int32_t y = 0; y < height; ++y) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(pixels + size_t(y) * width));
    }
    png_write_end(png, pinfo);
    png_destroy_write_struct(&png, &pinfo);
    return !bytes.empty();
}

}  // namespace Velmora_::codecs
