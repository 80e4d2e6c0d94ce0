/*
 * Turns an asset name from an effect into a pixel buffer of the size asked for. Load runs the
 * whole path: the name is resolved to a file inside the package folder, the file is decoded as PNG
 * or JPEG, the target size is worked out, and the picture is resampled into a new buffer. The two
 * public loaders differ in whether the caller gets the final size back. Each request ends up in
 * either the loaded or the failed list, and the listener owns the buffers it hands out.
 */
#include "AssetListener.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <jpeglib.h>

namespace testsupport {

namespace fs = std::filesystem;

// A non-empty variable wins without a check for Assets. Otherwise the search starts in the
// executable's own folder and looks at no more than eight folders, then falls back to the current
// directory, also when the link can't be read.
fs::path PackageDir() {
    if (const char* env = std::getenv("VELMORA_PACKAGE_DIR"); env && *env) return env;
    std::error_code ec;
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (int i = 0; i < 8 && !dir.empty(); ++i) {
        if (fs::is_directory(dir / "Assets", ec)) return dir;
        // The root folder is its own parent, so the climb ends there.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return fs::current_path(ec);
}

namespace {

// "Assets\masks\x.jpg" -> <package>/Assets/masks/x.jpg; empty when the name
// is absolute, has an empty, "." or ".." part, or leads out of the package.
fs::path ResolveAsset(const std::string& name) {
    std::string rel = name;
    for (char& c : rel)
        if (c == '\\') c = '/';
    if (rel.rfind("Assets/", 0) != 0) return {};
    const fs::path root = PackageDir();
    fs::path out = root;
    std::stringstream parts(rel);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..") return {};
        out /= part;
    }
    std::error_code ec;
    // Links are resolved before the comparison, so a link inside Assets that points elsewhere is
    // refused although its name looks fine. A missing file passes here and fails later, when it is
    // opened.
    const fs::path real = fs::weakly_canonical(out, ec);
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return {};
    // Comparing part by part keeps a sibling such as /pkg2 from counting as inside /pkg, which a
    // plain text prefix would allow.
    auto r = realRoot.begin();
    for (auto p = real.begin(); r != realRoot.end(); ++p, ++r)
        if (p == real.end() || *p != *r) return {};
    return out;
}

bool DecodePng(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& words, int32_t& w, int32_t& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    image.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: the word 0xAARRGGBB
    w = int32_t(image.width);
    h = int32_t(image.height);
    words.assign(size_t(w) * h, 0);
    if (!png_image_finish_read(&image, nullptr, words.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// The libjpeg manager must stay the first member, because JpegFail casts the pointer to it back to
// the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg's own handler ends the process, and a replacement must not return to the library, so
// this jumps back to the setjmp in ReadJpeg.
void JpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

// Only plain values live below the jump point; the caller owns the buffers.
bool ReadJpeg(jpeg_decompress_struct& cinfo, JpegError& err, const std::vector<uint8_t>& bytes,
              std::vector<uint32_t>& words, std::vector<uint8_t>& row, int32_t& w, int32_t& h) {
    if (setjmp(err.jump)) return false;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // This must come after the header is read, which sets the default, and before decompression
    // starts. It makes a grey file give three bytes per pixel too, as the row buffer expects.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    w = int32_t(cinfo.output_width);
    h = int32_t(cinfo.output_height);
    words.assign(size_t(w) * h, 0);
    row.assign(size_t(w) * 3, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Reading a scanline advances output_scanline, so the row number is taken first.
        const int32_t y = int32_t(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (int32_t x = 0; x < w; ++x)
            words[size_t(y) * w + x] = 0xFF000000u | (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) |
                                       uint32_t(row[x * 3 + 2]);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

// The row buffer lives here because a jump out of ReadJpeg would skip its destructor there. Both
// outcomes pass through the destroy call.
bool DecodeJpeg(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& words, int32_t& w, int32_t& h) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    jpeg_create_decompress(&cinfo);
    std::vector<uint8_t> row;
    const bool ok = ReadJpeg(cinfo, err, bytes, words, row, w, h);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

// Bilinear resample of every byte.
void Resample(const std::vector<uint32_t>& src, int32_t sw, int32_t sh, int32_t* dst, int32_t dw, int32_t dh) {
    for (int32_t y = 0; y < dh; ++y) {
        // Pixel centres are matched, not corners. Going from 4 rows to 2, row 0 maps to 0.5 and
        // blends source rows 0 and 1 equally; row 1 maps to 2.5 and blends 2 and 3.
        const float fy = std::max(0.0f, (y + 0.5f) * sh / dh - 0.5f);
        const int32_t y0 = std::min(int32_t(fy), sh - 1), y1 = std::min(y0 + 1, sh - 1);
        const float ty = fy - y0;
        for (int32_t x = 0; x < dw; ++x) {
            const float fx = std::max(0.0f, (x + 0.5f) * sw / dw - 0.5f);
            const int32_t x0 = std::min(int32_t(fx), sw - 1), x1 = std::min(x0 + 1, sw - 1);
            const float tx = fx - x0;
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                auto at = [&](int32_t xx, int32_t yy) { return float((src[size_t(yy) * sw + xx] >> shift) & 0xFF); };
                const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
                const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
                const float v = top + (bottom - top) * ty + 0.5f;
                out |= uint32_t(v > 255.0f ? 255.0f : v) << shift;
            }
            dst[size_t(y) * dw + x] = int32_t(out);
        }
    }
}

}  // namespace

bool DecodeImageFile(const fs::path& file, std::vector<uint32_t>& words, int32_t& width, int32_t& height) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
        return DecodePng(bytes, words, width, height);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8) return DecodeJpeg(bytes, words, width, height);
    return false;
}

// Two positive sizes are used as they are, even if that changes the shape; two zeros mean the
// file's own size; -1 on one side derives it from the other. On failure the result is null, the
// caller's sizes stay untouched and the name goes into failed. A null path fails as an empty name.
int32_t* AssetListener::Load(const char* path, int32_t* width, int32_t* height) {
    const std::string name = path ? path : "";
    const fs::path file = ResolveAsset(name);
    std::vector<uint32_t> words;
    int32_t sw = 0, sh = 0;
    if (file.empty() || !DecodeImageFile(file, words, sw, sh) || sw < 1 || sh < 1) {
        failed.push_back(name);
        return nullptr;
    }
    int32_t w = *width, h = *height;
    if (w == 0 && h == 0) {
        w = sw;
        h = sh;
    } else if (w == -1 && h > 0) {
        w = std::max(1, int32_t(int64_t(sw) * h / sh));
    } else if (h == -1 && w > 0) {
        h = std::max(1, int32_t(int64_t(sh) * w / sw));
    } else if (h < -1 && w > 0) {
        // A piece drawn for a short side of -h, scaled to the side w.
        h = std::max(1, int32_t(int64_t(sh) * w / -int64_t(h)));
        // For a 400x300 file, w = 300 and h = -600 give a height of 300 * 300 / 600 = 150 and then
        // a width of 400 * 150 / 300 = 200: half size, as 300 is half of 600.
        w = std::max(1, int32_t(int64_t(sw) * h / sh));
    }
    if (w < 1 || h < 1) {
        failed.push_back(name);
        return nullptr;
    }
    auto buf = std::make_unique<int32_t[]>(size_t(w) * h);
    Resample(words, sw, sh, buf.get(), w, h);
    *width = w;
    *height = h;
    loaded.push_back(name);
    // The pointer stays valid until the listener is destroyed; growth of the vector moves the
    // owners, not the arrays.
    served_.push_back(std::move(buf));
    return served_.back().get();
}

// The size is passed by value, so a derived size isn't reported back to the caller.
int32_t* AssetListener::LoadScaledImage(const char* path, int32_t width, int32_t height, bool) {
    return Load(path, &width, &height);
}

int32_t* AssetListener::LoadFittedImage(const char* path, int32_t* width, int32_t* height, bool) {
    return Load(path, width, height);
}

}  // namespace testsupport
