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
    std::size_t pos = 8;
    while (pos + 12 <= n) {
        const uint32_t len = Rd32Be(d + pos);
        const uint8_t* type = d + pos + 4;
        if (len > n - pos - 12) return;
        if (std::memcmp(type, "IDAT", 4) == 0) return;
        if (std::memcmp(type, "pHYs", 4) == 0 && len == 9) {
            const uint32_t x = Rd32Be(d + pos + 8), y = Rd32Be(d + pos + 12);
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

void PngErrorExit(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

}  // namespace

bool DecodePng(const uint8_t* data, std::size_t size, const SizeChooser& choose, PixelBuffer& out, FrameInfo& info,
               int32_t& hr) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        hr = kCodecBadImage;
        return false;
    }
    info.width = static_cast<int32_t>(image.width);
    info.height = static_cast<int32_t>(image.height);
    if (!FrameSizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        hr = kCodecTooLarge;
        return false;
    }
    ReadPngDpi(data, size, info.dpiX, info.dpiY);
    image.format = PNG_FORMAT_BGRA;
    PixelBuffer full;
    full.Allocate(info.width, info.height);
    if (!full.pixels) {
        png_image_free(&image);
        hr = kCodecTooLarge;
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, full.pixels, static_cast<png_int_32>(info.width * 4), nullptr)) {
        png_image_free(&image);
        hr = kCodecBadImage;
        return false;
    }
    return DeliverChosen(full, choose, out, hr);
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
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &pinfo);
        bytes.clear();
        return false;
    }
    png_set_write_fn(png, &bytes, WriteToVector, FlushNothing);
    png_set_IHDR(png, pinfo, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const auto ppm = [](double dpi) {
        const double v = std::round(dpi / 0.0254);
        return v >= 1.0 && v < 4294967295.0 ? static_cast<png_uint_32>(v) : png_uint_32(3780);
    };
    png_set_pHYs(png, pinfo, ppm(options.dpiX), ppm(options.dpiY), PNG_RESOLUTION_METER);
    png_set_compression_level(png, 6);
    png_write_info(png, pinfo);
    png_set_bgr(png);
    for (int32_t y = 0; y < height; ++y) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(pixels + size_t(y) * width));
    }
    png_write_end(png, pinfo);
    png_destroy_write_struct(&png, &pinfo);
    return !bytes.empty();
}

}  // namespace Velmora_::codecs
