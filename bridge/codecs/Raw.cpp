/*
 * Decodes a camera raw photo from memory with LibRaw and delivers it scaled. The steps run in a
 * fixed order: open, check the size, set the parameters, unpack, process, then copy LibRaw's 8-bit
 * bitmap into packed ARGB for DeliverScaled. hr starts as kCodecBadImage, so an early return that
 * sets no code reports that.
 */
#include <libraw/libraw.h>

#include "bridge/codecs/CodecCommon.h"

namespace Velmora_::codecs {

bool DecodeRaw(const uint8_t* data, std::size_t size, const SizeChooser& choose, PixelBuffer& out, FrameInfo& info,
               int32_t& hr) {
    hr = kCodecBadImage;
    libraw_data_t* raw = libraw_init(0);
    if (!raw) return false;
    struct Closer {
        libraw_data_t* r;
        ~Closer() { libraw_close(r); }
    } closer{raw};
    if (libraw_open_buffer(raw, const_cast<uint8_t*>(data), size) != LIBRAW_SUCCESS) return false;
    const int32_t w = raw->sizes.width, h = raw->sizes.height;
    if (!FrameSizeAllowed(w, h)) {
        hr = kCodecTooLarge;
        return false;
    }
    raw->params.output_bps = 8;
    raw->params.use_camera_wb = 1;
    int32_t tw, th;
    // This first size only settles the decode mode. The test below tries both orientations, as the
    // picture may yet be turned: for 6000x4000 a 1500x1000 target decodes at half size, but
    // 2400x1600 does not, because 4800 exceeds 4000.
    ChooseSize(choose, raw->sizes.iwidth, raw->sizes.iheight, tw, th);
    // Half size is plenty when the result is that small anyway.
    if (tw * 2 <= w && th * 2 <= h && tw * 2 <= h && th * 2 <= w) raw->params.half_size = 1;
    if (libraw_unpack(raw) != LIBRAW_SUCCESS || libraw_dcraw_process(raw) != LIBRAW_SUCCESS) return false;
    int err = 0;
    libraw_processed_image_t* img = libraw_dcraw_make_mem_image(raw, &err);
    if (!img) return false;
    struct ImageFree {
        libraw_processed_image_t* i;
        ~ImageFree() { libraw_dcraw_clear_mem(i); }
    } imageFree{img};
    if (img->type != LIBRAW_IMAGE_BITMAP || img->bits != 8 || (img->colors != 3 && img->colors != 1)) return false;
    const int32_t ow = img->width, oh = img->height;
    // The data_size check keeps the copy loop inside LibRaw's buffer.
    if (!FrameSizeAllowed(ow, oh) || img->data_size < std::size_t(ow) * oh * img->colors) return false;
    // LibRaw has already turned the picture upright.
    info.width = ow;
    info.height = oh;
    PixelBuffer full;
    full.Allocate(ow, oh);
    if (!full.pixels) return false;
    auto* dst = reinterpret_cast<uint32_t*>(full.pixels);
    const uint8_t* src = img->data;
    for (std::size_t i = 0, n = std::size_t(ow) * oh; i < n; ++i) {
        const uint8_t* p = src + i * img->colors;
        const uint32_t r = p[0], g = img->colors == 3 ? p[1] : p[0], b = img->colors == 3 ? p[2] : p[0];
        dst[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    // Asked again with the real output size, which half-size decoding or turning may have changed.
    ChooseSize(choose, ow, oh, tw, th);
    if (!DeliverScaled(full, tw, th, out)) return false;
    hr = 0;
    return true;
}

}  // namespace Velmora_::codecs
