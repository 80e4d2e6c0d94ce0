/*
 * Turns JPEG bytes into BGRA pixels and BGRA rows into JPEG bytes through libjpeg. Decoding reads
 * the header, chooses a target size, lets libjpeg do part of the reduction and passes the rows one
 * by one to a RowSink set up with the target size. Encoding is a small state machine: Begin once,
 * Row once per image line, then Finish; EncodeJpeg drives it for a whole pixel array. Both
 * directions use JpegError, whose jump buffer turns a fatal libjpeg error into a failed return.
 */
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <algorithm>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "bridge/codecs/CodecCommon.h"

namespace Velmora_::codecs {

namespace {

// pub has to stay the first member: libjpeg keeps a pointer to it, and the callbacks cast that
// pointer to the whole struct.
struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool truncated;
};

// libjpeg does not expect error_exit to return, so control jumps to the setjmp armed last on this
// struct.
void OnError(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    std::longjmp(e->jump, 1);
}

// Negative levels are warnings; trace messages are dropped. When the data ends early libjpeg only
// warns and goes on with a made-up end marker, so this flag is what lets DecodeJpeg report a cut
// file as a failure.
void OnMessage(j_common_ptr c, int level) {
    if (level >= 0) return;
    auto* e = reinterpret_cast<JpegError*>(c->err);
    if (c->err->msg_code == JWRN_JPEG_EOF) e->truncated = true;
    c->err->num_warnings++;
}

// Fits a dpi value into JFIF's 16-bit field: 0.4 rounds to 0 and becomes 1, 70000 becomes 65535.
// The negated comparison also sends NaN to 1.
uint16_t Density(double dpi) {
    const double v = std::round(dpi);
    if (!(v >= 1.0)) return 1;
    if (v > 65535.0) return 65535;
    return static_cast<uint16_t>(v);
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, std::size_t size, const SizeChooser& choose, PixelBuffer& out, FrameInfo& info,
                int32_t& hr, const RowTarget& target) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    err.truncated = false;
    RowSink sink;
    std::vector<uint8_t> cmykRow;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        out.Free();
        hr = err.truncated ? kCodecTruncated : kCodecBadImage;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        hr = kCodecTruncated;
        return false;
    }
    const int32_t w = static_cast<int32_t>(cinfo.image_width);
    const int32_t h = static_cast<int32_t>(cinfo.image_height);
    info.width = w;
    info.height = h;
    if (cinfo.saw_JFIF_marker && (cinfo.density_unit == 1 || cinfo.density_unit == 2) && cinfo.X_density > 0 &&
        cinfo.Y_density > 0) {
        // Unit 2 is dots per centimetre, so 118 becomes 299.72 dpi.
        const double f = cinfo.density_unit == 2 ? 2.54 : 1.0;
        info.dpiX = cinfo.X_density * f;
        info.dpiY = cinfo.Y_density * f;
    } else {
        ReadJpegExifResolution(data, size, info.dpiX, info.dpiY);
    }
    int32_t tw, th;
    ChooseSize(choose, w, h, tw, th);
    // Reduce inside the decoder while the result stays at least the target.
    unsigned denom = 1;
    // Tries 8, 4, 2 and takes the strongest reduction that fits, rounding up as libjpeg does. For
    // 4000x3000 and a target of 900x700, 8 gives 500x375, which is too small, and 4 gives
    // 1000x750, so denom is 4.
    for (unsigned d = 8; d > 1; d /= 2) {
        if ((w + int32_t(d) - 1) / int32_t(d) >= tw && (h + int32_t(d) - 1) / int32_t(d) >= th) {
            denom = d;
            break;
        }
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = denom;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // libjpeg converts YCCK to CMYK but neither of them to BGRA, so these files are decoded to
    // CMYK and mixed down in the row loop.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(&cinfo);
    if (!HeaderSizeAllowed(w, h)) {
        jpeg_destroy_decompress(&cinfo);
        hr = kCodecTooLarge;
        return false;
    }
    const int32_t ow = static_cast<int32_t>(cinfo.output_width);
    const int32_t oh = static_cast<int32_t>(cinfo.output_height);
    if (!sink.Begin(ow, oh, tw, th, out, hr, target)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    info.placed = sink.Placed();
    info.streamed = sink.Streamed();
    jpeg_start_decompress(&cinfo);
    if (cmyk) cmykRow.resize(size_t(ow) * 4);
    // With an Adobe marker the four inks are taken as stored inverted, 255 meaning no ink, which
    // is the form the mixing below needs. Without it they are flipped first: C 0, M 255, Y 255, K
    // 0 becomes 255, 0, 0, 255 and yields pure red.
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int32_t y = static_cast<int32_t>(cinfo.output_scanline);
        uint8_t* dst = reinterpret_cast<uint8_t*>(sink.Row(y));
        JSAMPROW row = cmyk ? cmykRow.data() : dst;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
        if (cmyk) {
            for (int32_t x = 0; x < ow; ++x) {
                uint32_t c = cmykRow[x * 4], m = cmykRow[x * 4 + 1], yy = cmykRow[x * 4 + 2], k = cmykRow[x * 4 + 3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                dst[x * 4 + 0] = static_cast<uint8_t>(yy * k / 255);
                dst[x * 4 + 1] = static_cast<uint8_t>(m * k / 255);
                dst[x * 4 + 2] = static_cast<uint8_t>(c * k / 255);
                dst[x * 4 + 3] = 255;
            }
        }
        // Checked before Commit so that a row decoded from the made-up end of data is not passed
        // on.
        if (err.truncated) break;
        sink.Commit();
    }
    // jpeg_finish_decompress raises a fatal error if scanlines are still unread, so it runs only
    // after the last one. It may read further input and set the truncated flag, hence the second
    // look at the flag afterwards.
    const bool complete = cinfo.output_scanline == cinfo.output_height && !err.truncated;
    if (complete) jpeg_finish_decompress(&cinfo);
    const bool truncated = err.truncated;
    jpeg_destroy_decompress(&cinfo);
    if (!complete || truncated) {
        out.Free();
        hr = kCodecTruncated;
        return false;
    }
    hr = 0;
    return true;
}

// Owns the compressor and the output buffer. libjpeg allocates that buffer with malloc, so it is
// released with free, and only after the compressor that writes to it is destroyed.
struct JpegRowWriter::State {
    jpeg_compress_struct cinfo;
    JpegError err;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    bool started = false;  // cinfo made
    bool failed = false;
    int32_t rowsLeft = 0;
    ~State() {
        if (started) jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

JpegRowWriter::JpegRowWriter() : state_(std::make_unique<State>()) {}
// Defaulted here because destroying the held State needs its complete type.
JpegRowWriter::~JpegRowWriter() = default;

bool JpegRowWriter::Begin(int32_t width, int32_t height, const EncodeOptions& options) {
    State& s = *state_;
    // One writer makes one image: a second Begin, or one after a failure, is refused.
    if (s.started || s.failed) return false;
    if (width < 1 || height < 1 || width > 65500 || height > 65500) {
        s.failed = true;
        return false;
    }
    std::vector<uint8_t> exif;
    if (!BuildExifBlock(options, exif)) exif.clear();
    s.cinfo.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = OnError;
    s.err.pub.emit_message = OnMessage;
    s.err.truncated = false;
    if (setjmp(s.err.jump)) {
        s.failed = true;
        return false;
    }
    jpeg_create_compress(&s.cinfo);
    s.started = true;
    jpeg_mem_dest(&s.cinfo, &s.buffer, &s.length);
    s.cinfo.image_width = static_cast<JDIMENSION>(width);
    s.cinfo.image_height = static_cast<JDIMENSION>(height);
    // The input layout must be set before jpeg_set_defaults, which derives the file's colour space
    // from it; quality and density come after, since the defaults would overwrite them.
    s.cinfo.input_components = 4;
    s.cinfo.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&s.cinfo);
    float q = options.quality;
    // The negated test maps NaN to 0 too. The result is kept within 1 to 100: 0.9 gives 90, 0.004
    // gives 1.
    if (!(q >= 0.0f)) q = 0.0f;
    if (q > 1.0f) q = 1.0f;
    int quality = static_cast<int>(std::lround(q * 100.0f));
    if (quality < 1) quality = 1;
    jpeg_set_quality(&s.cinfo, quality, TRUE);
    s.cinfo.write_JFIF_header = TRUE;
    s.cinfo.density_unit = 1;
    s.cinfo.X_density = Density(options.dpiX);
    s.cinfo.Y_density = Density(options.dpiY);
    jpeg_start_compress(&s.cinfo, TRUE);
    // A marker's 16-bit length counts its own two bytes, leaving 65533 for data; a larger block is
    // left out and the image still written. The marker has to come after jpeg_start_compress and
    // before the first scanline.
    if (!exif.empty() && exif.size() <= 65533)
        jpeg_write_marker(&s.cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    s.rowsLeft = height;
    return true;
}

bool JpegRowWriter::Row(const uint32_t* row) {
    State& s = *state_;
    if (!s.started || s.failed || s.rowsLeft <= 0) {
        s.failed = true;
        return false;
    }
    // Each method arms the jump anew, because the frame that called setjmp earlier has returned
    // and may not be jumped to.
    if (setjmp(s.err.jump)) {
        s.failed = true;
        return false;
    }
    JSAMPROW line = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(row));
    jpeg_write_scanlines(&s.cinfo, &line, 1);
    --s.rowsLeft;
    return true;
}

bool JpegRowWriter::Finish(std::vector<uint8_t>& bytes) {
    State& s = *state_;
    bytes.clear();
    // Too few rows fail here; a surplus Row call has already set failed.
    if (!s.started || s.failed || s.rowsLeft != 0) return false;
    if (setjmp(s.err.jump)) {
        s.failed = true;
        return false;
    }
    jpeg_finish_compress(&s.cinfo);
    // buffer and length are brought up to date by jpeg_finish_compress, so they are read only
    // after it.
    bytes.assign(s.buffer, s.buffer + s.length);
    return !bytes.empty();
}

bool EncodeJpeg(const int32_t* pixels, int32_t width, int32_t height, const EncodeOptions& options,
                std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!pixels || width < 1 || height < 1 || width > 65500 || height > 65500) return false;
    JpegRowWriter writer;
    if (!writer.Begin(width, height, options)) return false;
    const auto* words = reinterpret_cast<const uint32_t*>(pixels);
    // The offset is computed in size_t, as 65500 rows of 65500 pixels exceed 32-bit signed range.
    for (int32_t y = 0; y < height; ++y)
        if (!writer.Row(words + size_t(y) * width)) return false;
    return writer.Finish(bytes);
}

}  // namespace Velmora_::codecs
