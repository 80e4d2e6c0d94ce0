/*
 * Turns image sources into cairo surfaces and keeps the result for each source object. A request
 * compares the stored owner and version with the source: on a match the kept surface comes back,
 * otherwise the old one is destroyed and the pixels are made again, from a writeable bitmap's
 * buffer or from the file behind a bitmap image. The decoding functions return a surface that
 * their caller must destroy; the cache does so on replacement, in Trim and in its destructor, so a
 * pointer taken from it lasts no longer than that.
 */
#include "platform/paint/BitmapCache.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "platform/Text.h"

namespace ui::paint {

namespace {

// mgr must stay the first member: libjpeg only knows the address of mgr, and OnJpegError casts
// that address back to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, and its default handler ends the process. The jump
// goes back into DecodeJpeg instead, which must still be running.
void OnJpegError(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(err->jump, 1);
}

// Reads from the current position of f and leaves closing it to the caller.
cairo_surface_t* DecodeJpeg(FILE* f, int maxSide) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    cairo_surface_t* surface = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (surface) cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // Doubles the divisor while the longer side would still be at least maxSide, so the result can
    // stay above it. With 10000 pixels and 4096, 5000 passes and 2500 does not, giving 1/2 and a
    // 5000 pixel side.
    unsigned denom = 1;
    const unsigned longer = cinfo.image_width > cinfo.image_height ? cinfo.image_width : cinfo.image_height;
    while (denom < 8 && longer / (denom * 2) >= static_cast<unsigned>(maxSide)) denom *= 2;
    cinfo.scale_num = 1;
    cinfo.scale_denom = denom;
    // Gives the byte order of ARGB32 on a little-endian machine with alpha 255, so rows can be
    // decoded straight into the surface without premultiplying.
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        jpeg_destroy_decompress(&cinfo);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Cairo may pad its rows, so the row address comes from the stride and not from the width.
        // jpeg_read_scanlines advances output_scanline, which moves the loop on.
        JSAMPROW row = data + static_cast<std::size_t>(cinfo.output_scanline) * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Straight BGRA bytes to a premultiplied surface.
cairo_surface_t* FromStraightBgra(const uint8_t* px, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = px + static_cast<std::size_t>(y) * w * 4;
        uint8_t* dst = data + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < w; ++x, src += 4, dst += 4) {
            const unsigned a = src[3];
            if (a == 255) {
                std::memcpy(dst, src, 4);
            } else {
                // Adding 127 rounds to the nearest value: 101 at alpha 128 gives (12928 + 127) /
                // 255 = 51, where plain division would give 50.
                dst[0] = static_cast<uint8_t>((src[0] * a + 127) / 255);
                dst[1] = static_cast<uint8_t>((src[1] * a + 127) / 255);
                dst[2] = static_cast<uint8_t>((src[2] * a + 127) / 255);
                dst[3] = static_cast<uint8_t>(a);
            }
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

}  // namespace

// Picks the decoder by the leading bytes, not by the file extension. maxSide has no effect on a
// PNG, which is loaded at full size.
cairo_surface_t* DecodeImageFile(const std::string& path, int maxSide) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    unsigned char magic[8] = {};
    const std::size_t n = std::fread(magic, 1, sizeof magic, f);
    // The JPEG decoder reads from this same handle and needs the signature bytes again.
    std::rewind(f);
    cairo_surface_t* s = nullptr;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n == 8 && std::memcmp(magic, png, 8) == 0) {
        std::fclose(f);
        s = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return nullptr;
        }
        return s;
    }
    if (n >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) s = DecodeJpeg(f, maxSide);
    std::fclose(f);
    return s;
}

BitmapCache::~BitmapCache() {
    for (auto& [key, e] : entries_)
        if (e.surface) cairo_surface_destroy(e.surface);
}

cairo_surface_t* BitmapCache::Surface(const ImageSource& source) {
    // A writeable bitmap's pixels change with each Invalidate; a bitmap
    // image's address or stream with each notified change.
    auto* wb = dynamic_cast<const WriteableBitmap*>(&source);
    // Both counters serve as the version; the kept surface is used only while the number is
    // unchanged.
    const long version = wb ? static_cast<long>(wb->InvalidateCount()) : static_cast<long>(source.ChangeSerial());
    auto it = entries_.find(&source);
    if (it != entries_.end()) {
        // Another object at a freed object's address starts afresh.
        const bool same = !it->second.owner.expired() && it->second.owner.lock().get() == &source;
        if (same && it->second.version == version) return it->second.surface;
        if (it->second.surface) cairo_surface_destroy(it->second.surface);
        entries_.erase(it);
    }
    cairo_surface_t* s = nullptr;
    if (wb) {
        s = FromStraightBgra(wb->PixelBuffer().data(), wb->PixelWidth(), wb->PixelHeight());
    } else if (auto* bi = dynamic_cast<const BitmapImage*>(&source)) {
        const std::wstring path = bi->ResolvedPath();
        if (!path.empty()) s = DecodeImageFile(platform::ToUtf8(path));
    }
    ++conversions_;
    Entry e;
    // A source not held by a shared_ptr leaves this empty, which counts as expired, so it is
    // converted anew on each request.
    e.owner = source.weak_from_this();
    e.version = version;
    e.surface = s;
    // A null result is stored too, so a file that cannot be decoded is not tried again until its
    // source changes.
    entries_[&source] = e;
    return s;
}

void BitmapCache::Trim() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.surface) cairo_surface_destroy(it->second.surface);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ui::paint
