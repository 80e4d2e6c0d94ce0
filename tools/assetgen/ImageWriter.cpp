/*
 * Turns an image into PNG or JPEG bytes in memory and puts bytes on disk by way of a temporary
 * file. Both encoders have the same shape: an outer function owns the library state and the
 * buffers, and an inner one sets a jump point and makes the library calls. A library error jumps
 * back there, the inner function returns false, and the outer one cleans up and returns an empty
 * vector. The file writer knows nothing of formats and reports failure through its return value
 * and a message.
 */
#include "ImageWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace assetgen {

namespace {

// libpng hands over the output in chunks; the io pointer is the vector given to png_set_write_fn.
void PngAppend(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Needed although it does nothing: with a null flush function libpng falls back to its own, which
// treats the io pointer as a FILE.
void PngFlush(png_structp) {}

}  // namespace

namespace {

// Only plain values live below the jump point; buffers belong to the caller,
// so a jump back skips no destructor.
bool WritePng(png_structp png, png_infop info, const Image& img, std::vector<uint8_t>& out,
              std::vector<uint8_t>& row) {
    // Must come before the other libpng calls here, since an error in them jumps to this point.
    if (setjmp(png_jmpbuf(png))) return false;
    const int channels = img.hasAlpha ? 4 : 3;
    png_set_write_fn(png, &out, PngAppend, PngFlush);
    png_set_IHDR(png, info, png_uint_32(img.width), png_uint_32(img.height), 8,
                 img.hasAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int32_t y = 0; y < img.height; ++y) {
        const uint8_t* src = &img.rgba[size_t(y) * img.width * 4];
        // The image holds four bytes per pixel in either case; without alpha the fourth is dropped
        // here, as the header promises RGB.
        for (int32_t x = 0; x < img.width; ++x)
            for (int c = 0; c < channels; ++c) row[size_t(x) * channels + c] = src[size_t(x) * 4 + c];
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Image& img) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    std::vector<uint8_t> row(size_t(img.width) * (img.hasAlpha ? 4 : 3));
    const bool ok = WritePng(png, info, img, out, row);
    png_destroy_write_struct(&png, &info);
    // A failure midway leaves the chunks written so far in out, and callers take only an empty
    // result as failure.
    if (!ok) out.clear();
    return out;
}

namespace {

// mgr must stay the first member: JpegFail gets a pointer to it and casts that to the whole
// struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// Replaces the library's default error_exit, which would end the process.
void JpegFail(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// As WritePng: the caller owns every buffer.
bool WriteJpeg(jpeg_compress_struct& cinfo, JpegError& err, const Image& img, int quality, unsigned char** mem,
               unsigned long* memSize, std::vector<uint8_t>& row) {
    if (setjmp(err.jump)) return false;
    jpeg_mem_dest(&cinfo, mem, memSize);
    cinfo.image_width = JDIMENSION(img.width);
    cinfo.image_height = JDIMENSION(img.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so that has to be set before, and the quality
    // after, or the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = &img.rgba[size_t(cinfo.next_scanline) * img.width * 4];
        for (int32_t x = 0; x < img.width; ++x)
            for (int c = 0; c < 3; ++c) row[size_t(x) * 3 + c] = src[size_t(x) * 4 + c];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const Image& img, int quality) {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    std::vector<uint8_t> row(size_t(img.width) * 3);
    std::vector<uint8_t> out;
    if (WriteJpeg(cinfo, err, img, quality, &mem, &memSize, row)) out.assign(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    // The library allocated this buffer with malloc and jpeg_destroy_compress does not release it;
    // the bytes were copied to out above.
    std::free(mem);
    return out;
}

bool WriteFileIfChanged(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error,
                        bool always) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!always) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot create " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    // The temporary file lies in the target's own directory, so the rename stays within one file
    // system.
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Flushing first brings buffered write errors, such as a full disk, to light before the
        // stream is tested.
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        // The message is built before the removal below, which overwrites ec.
        error = "cannot rename " + temp.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace assetgen
