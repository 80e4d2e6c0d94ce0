// Decoding of the less common layouts: 16-bit and interlaced PNGs, CMYK
// TIFFs, and frames larger than the cap.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/resource.h>
#include <tiffio.h>
#include <unistd.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <functional>
#include <jpeglib.h>

#include "ImageFixtures.h"
#include "TempHome.h"
#include "bridge/ImageLoading.h"
#include "bridge/ImageSaving.h"

using namespace Velmora_;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

struct PngForm {
    int depth;       // 8 or 16
    bool interlaced;
    int colour;      // PNG_COLOR_TYPE_RGB, _RGB_ALPHA, _GRAY
    double gamma;    // 0: no gAMA chunk
};

// Channel c (0 R, 1 G, 2 B, 3 A) of pixel (x, y) as a 16-bit sample; chosen
// so that rounding and truncation to 8 bits differ.
uint16_t Sample16(int x, int y, int c) { return uint16_t((x * 977 + y * 331 + c * 12345 + 200) * 37 % 65536); }

// Adding half the divisor rounds to the nearest 8-bit value. Sample16(0, 0, 0) is 200 * 37 = 7400,
// which gives 29 here, while dropping the low byte would give 28. The product stays within 32 bits
// even for 65535.
uint8_t Round8(uint16_t v) { return uint8_t((v * 255u + 32767u) / 65535u); }

// Writes one test PNG from Sample16. It returns void because the ASSERT and FAIL macros leave the
// function with a plain return.
void WriteOnePng(const fs::path& path, int w, int h, const PngForm& f) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        FAIL() << "libpng refused to write";
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, w, h, f.depth, f.colour, f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (f.gamma > 0) png_set_gAMA(png, info, f.gamma);
    png_write_info(png, info);
    // PNG stores the high byte of a 16-bit sample first, while the memcpy below keeps the
    // machine's own order. Without the swap each sample would be written with its two bytes
    // exchanged.
    if (f.depth == 16) png_set_swap(png);  // rows below are little-endian
    const int channels = f.colour == PNG_COLOR_TYPE_GRAY ? 1 : f.colour == PNG_COLOR_TYPE_RGB ? 3 : 4;
    const int bytes = f.depth / 8;
    // The whole picture is built before anything is written, because an interlaced file goes over
    // the rows several times.
    std::vector<std::vector<uint8_t>> rows(h, std::vector<uint8_t>(size_t(w) * channels * bytes));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const uint16_t v = Sample16(x, y, c);
                // Samples are interleaved, so the byte offset counts channels first and bytes
                // second. Pixel 2, green, in 16-bit RGB starts at (2 * 3 + 1) * 2 = 14.
                uint8_t* p = &rows[y][(size_t(x) * channels + c) * bytes];
                if (bytes == 2) std::memcpy(p, &v, 2);
                else *p = Round8(v);
            }
    std::vector<png_bytep> pointers;
    // The pointers stay good because no row is resized after this point.
    for (auto& r : rows) pointers.push_back(r.data());
    // This call makes the Adam7 passes itself for an interlaced file, so both forms share the same
    // code.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
}

class PhotoDecodingTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a cap of 4000 or 150 set inside a test does not carry
    // over into the next one.
    void TearDown() override { SetMaxBitmapSizeForTesting(-2); }
    // Opens through the storage layer what the tests write with plain file calls under Local(), so
    // both must name the same folder.
    std::shared_ptr<platform::StorageFile> File(const std::wstring& name) {
        return platform::ApplicationData::Current().LocalFolder()->GetFile(name);
    }
    fs::path Local() const { return home.Home() / "LocalState"; }
    TempHome home;
};

}  // namespace

TEST_F(PhotoDecodingTest, SixteenBitAndInterlacedPngsMatchTheirEightBitForms) {
    constexpr int w = 37, h = 23;  // odd sizes leave partial interlace blocks
    const int colours[] = {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_GRAY};
    fs::create_directories(Local());
    // Without a gamma chunk (or with sRGB's) the samples are the photo's sRGB
    // values, 16 bits rounded to 8; a linear file is brought to sRGB.
    const auto expected = [](int x, int y, int c, int depth, double gamma) {
        // The expectation starts from what the file really holds: the full sample at 16 bits, or
        // the already rounded byte at 8 bits. For 7400 that is 7400 / 65535 or 29 / 255.
        const uint16_t v = Sample16(x, y, c);
        const double s = depth == 16 ? v / 65535.0 : Round8(v) / 255.0;
        // Alpha is a coverage and not a light level, so it is never gamma corrected, even in the
        // linear file.
        if (c == 3 || gamma != 1.0) return int(std::lround(255 * s));
        // A linear sample of 0.5 becomes 0.5 ^ (1 / 2.2), about 0.73, and so 186 instead of 128.
        return int(std::lround(255 * std::pow(s, 1 / 2.2)));
    };
    // Three gammas, three colour types, two depths and two interlace modes make 36 files, each
    // written over the last under the same name.
    for (const double gamma : {0.0, 1.0 / 2.2, 1.0})
        for (const int colour : colours)
            for (const int depth : {8, 16})
                for (const bool interlaced : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "gamma " << gamma << " colour " << colour << " depth " << depth
                                                    << (interlaced ? " interlaced" : ""));
                    WriteOnePng(Local() / "p.png", w, h, {depth, interlaced, colour, gamma});
                    PixelBuffer img;
                    ASSERT_TRUE(LoadImageFile(File(L"p.png"), img, nullptr, nullptr));
                    ASSERT_EQ(img.width, w);
                    ASSERT_EQ(img.height, h);
                    int worst = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const uint32_t p = uint32_t(img.pixels[y * w + x]);
                            const bool grey = colour == PNG_COLOR_TYPE_GRAY;
                            // The list runs blue, green, red, alpha to match the shift of 8 * k
                            // below, since blue sits in the lowest byte of a pixel. Grey files
                            // have channel 0 only, which must appear in all three colours, and
                            // files without alpha must come out opaque.
                            const int want[4] = {expected(x, y, grey ? 0 : 2, depth, gamma),
                                                 expected(x, y, grey ? 0 : 1, depth, gamma),
                                                 expected(x, y, 0, depth, gamma),
                                                 colour == PNG_COLOR_TYPE_RGB_ALPHA ? expected(x, y, 3, depth, gamma)
                                                                                    : 255};
                            for (int k = 0; k < 4; ++k)
                                worst = std::max(worst, std::abs(int((p >> (8 * k)) & 0xFF) - want[k]));
                        }
                    // One step of difference is allowed because the decoder may round at another
                    // stage than the formula does. Checking the worst value once gives a single
                    // failure for each form instead of one for each pixel.
                    EXPECT_LE(worst, 1);
                }
}

TEST_F(PhotoDecodingTest, PalettedAndLowBitGreyPngsOpenExactlyInterlacedOrNot) {
    // At 1, 2 and 4 bits a row of 13 samples takes 13, 26 and 52 bits, so it always ends inside a
    // byte and the reader has to skip the padding.
    constexpr int w = 13, h = 11;
    fs::create_directories(Local());
    const auto write = [&](int colour, int depth, bool interlaced, const std::function<int(int, int)>& sample) {
        FILE* fp = std::fopen((Local() / "q.png").c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, fp);
        png_set_IHDR(png, info, w, h, depth, colour, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The 16 entries differ from one another in every channel, so a wrong index shows up in
        // the colour. Alpha falls from 255 to 135, which checks that the transparency table is
        // applied entry by entry.
        if (colour == PNG_COLOR_TYPE_PALETTE) {
            png_color palette[16];
            png_byte alpha[16];
            for (int i = 0; i < 16; ++i) {
                palette[i] = {png_byte(i * 16), png_byte(255 - i * 16), png_byte(i * 7)};
                alpha[i] = png_byte(255 - i * 8);
            }
            png_set_PLTE(png, info, palette, 16);
            png_set_tRNS(png, info, alpha, 16, nullptr);
        }
        // The palette and its transparency belong to the header chunks, so they have to be set
        // before this call writes those out.
        png_write_info(png, info);
        // libpng packs the bytes down to the file's depth, so sample() must return values that fit
        // in it. That is why the index is taken modulo 16 and the greys modulo levels + 1.
        png_set_packing(png);  // one sample a byte below
        std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(w));
        std::vector<png_bytep> pointers;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) rows[y][x] = png_byte(sample(x, y));
            pointers.push_back(rows[y].data());
        }
        png_write_image(png, pointers.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
    };
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        const auto index = [](int x, int y) { return (x * 3 + y * 5) % 16; };
        write(PNG_COLOR_TYPE_PALETTE, 4, interlaced, index);
        PixelBuffer img;
        ASSERT_TRUE(LoadImageFile(File(L"q.png"), img, nullptr, nullptr));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int i = index(x, y);
                // Index 5 gives alpha 215, red 80, green 175 and blue 35, or 0xD750AF23. The
                // colours are expected as stored in the palette and not multiplied by alpha, which
                // would turn the red into 67.
                const uint32_t want = (uint32_t(255 - i * 8) << 24) | (uint32_t(i * 16) << 16) |
                                      (uint32_t(255 - i * 16) << 8) | uint32_t(i * 7);
                ASSERT_EQ(uint32_t(img.pixels[y * w + x]), want) << x << "," << y;
            }
        for (const int depth : {1, 2, 4}) {
            SCOPED_TRACE(depth);
            // The highest sample the depth can hold: 1, 3 or 15.
            const int levels = (1 << depth) - 1;
            const auto grey = [levels](int x, int y) { return (x + 2 * y) % (levels + 1); };
            write(PNG_COLOR_TYPE_GRAY, depth, interlaced, grey);
            ASSERT_TRUE(LoadImageFile(File(L"q.png"), img, nullptr, nullptr));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // 255 divides evenly by 1, 3 and 15, so the widened greys are exact and no
                    // tolerance is needed. At 2 bits the samples 0 to 3 become 0, 85, 170 and 255.
                    const uint32_t v = uint32_t(grey(x, y) * 255 / levels);
                    ASSERT_EQ(uint32_t(img.pixels[y * w + x]), 0xFF000000u | v << 16 | v << 8 | v) << x << "," << y;
                }
        }
    }
}

TEST_F(PhotoDecodingTest, CmykTiffOpensThroughTheRgbaReader) {
    fs::create_directories(Local());
    const fs::path path = Local() / "cmyk.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    constexpr int w = 4, h = 2;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    // Separated photometry with four samples a pixel marks the data as inks, where 0 means bare
    // paper, so an all-zero pixel is white and not black.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // One row to a strip makes each scanline written below a strip of its own.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    // Cyan, magenta, yellow, black; then white and half black.
    const uint8_t inks[h][w][4] = {{{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 255}},
                                   {{0, 0, 0, 0}, {0, 0, 0, 128}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    // TIFFWriteScanline takes a pointer to non-const data, hence the cast.
    for (int y = 0; y < h; ++y) TIFFWriteScanline(tif, const_cast<uint8_t*>(&inks[y][0][0]), y, 0);
    // Closing writes the directory that describes the image, so it has to come before the load.
    TIFFClose(tif);
    PixelBuffer img;
    ASSERT_TRUE(LoadImageFile(File(L"cmyk.tif"), img, nullptr, nullptr));
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
    // Each ink takes light away from its opposite colour: full cyan leaves red at 0, and half
    // black leaves 255 - 128 = 127 (0x7F) in all three.
    const uint32_t expected[h][w] = {{0xFF00FFFFu, 0xFFFF00FFu, 0xFFFFFF00u, 0xFF000000u},
                                     {0xFFFFFFFFu, 0xFF7F7F7Fu, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_TRUE(Near(uint32_t(img.pixels[y * w + x]), expected[y][x], 1))
                << x << "," << y << std::hex << " got " << uint32_t(img.pixels[y * w + x]);
}

namespace {

// A w x h greyscale-ramp JPEG written row by row, so the test never holds it whole.
std::vector<uint8_t> RampJpeg(int w, int h) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // libjpeg allocates this buffer and replaces it as the output grows, so the pointer and length
    // are final only after jpeg_finish_compress. The caller then owns the block and releases it
    // with free.
    jpeg_mem_dest(&c, &buffer, &length);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 50, TRUE);
    // The fast transform trades a little accuracy for time, which the test below can afford since
    // it allows 2 steps of error.
    c.dct_method = JDCT_IFAST;
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(w);
    // The ramp runs from 0 in the first column to 255 in the last, and needs w to be at least 2
    // because of the division. One row serves for the whole height.
    for (int x = 0; x < w; ++x) row[x] = uint8_t(x * 255 / (w - 1));
    // jpeg_write_scanlines moves next_scanline forward, and that is what ends the loop.
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(buffer, buffer + length);
    std::free(buffer);
    return out;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizers reserve far more address space than the program uses, so a limit on address space
// would stop the process before the loader could be judged.
#define VELMORA_NO_ADDRESS_LIMIT 1
#endif

// 20000 x 15000 is 300,000,000 pixels against a limit of 268,435,456. In the limited form the load
// runs in a child process, so the lowered limit ends with it. That limit is the child's current
// size plus 400 MiB, which leaves room for the 48 MB result but not for the full frame. The child
// exits with 0 for a good picture, 1 for a bad one and 3 when its own size can't be read.
TEST_F(PhotoDecodingTest, FramesPastTheBufferLimitOpenScaledToTheCapInBoundedMemory) {
    // 20000 x 15000 is past the 2^28 pixels a buffer may hold whole.
    fs::create_directories(Local());
    WriteBytes(Local() / "huge.jpg", RampJpeg(20000, 15000));
    SetMaxBitmapSizeForTesting(4000);
    // A cap of 4000 shrinks both sides by 5, giving 4000 x 3000. The first and last pixels of the
    // middle row must still be the black and white ends of the ramp, which proves that the full
    // width was read and not just a corner.
    const auto load = [&] {
        PixelBuffer img;
        const bool ok = LoadImageFile(File(L"huge.jpg"), img, nullptr, nullptr);
        return ok && img.width == 4000 && img.height == 3000 &&
               std::abs(int(uint32_t(img.pixels[1500 * 4000 + 3999]) & 0xFF) - 255) <= 2 &&
               (uint32_t(img.pixels[1500 * 4000]) & 0xFF) <= 2;
    };
#ifdef VELMORA_NO_ADDRESS_LIMIT
    EXPECT_TRUE(load());
#else
    // Under an address-space limit far below the frame's 1.2 GB of pixels.
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            FILE* f = std::fopen("/proc/self/statm", "r");
            unsigned long pages = 0;
            if (!f || std::fscanf(f, "%lu", &pages) != 1) std::_Exit(3);
            std::fclose(f);
            limit.rlim_cur = rlim_t(pages) * sysconf(_SC_PAGESIZE) + (rlim_t(400) << 20);
            setrlimit(RLIMIT_AS, &limit);
            std::_Exit(load() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(PhotoDecodingTest, AbsurdHeadersAreRefusedAsTooLarge) {
    // A PNG header claiming 2000000 pixels a row.
    fs::create_directories(Local());
    // The claimed 20,000,000 pixels are far fewer than in the JPEG that opens above, so the total
    // is not what makes this header absurd.
    const std::vector<uint8_t> png = PngClaimingSize(2000000, 10);
    WriteBytes(Local() / "wide.png", png);
    PixelBuffer img;
    // Starts at 0 so that a nonzero value afterwards can only have come from the failed load.
    int32_t hr = 0;
    ImageOutcome outcome;
    EXPECT_FALSE(LoadImageFile(File(L"wide.png"), img, nullptr, &hr, &outcome));
    EXPECT_NE(hr, 0);
    EXPECT_EQ(outcome.Describe(), "PNG too large");
}

TEST_F(PhotoDecodingTest, HeadersTellTheSizeAPhotoLoadsAt) {
    using namespace platform::BitmapEncoder;
    const std::pair<std::wstring, platform::Guid> formats[] = {
        {L"s.jpg", JpegEncoderId}, {L"s.png", PngEncoderId}, {L"s.tif", TiffEncoderId}, {L"s.bmp", BmpEncoderId}};
    const auto px = BlockPattern(300, 200);
    for (const auto& [name, id] : formats) {
        // The names are plain ASCII, so narrowing them character by character loses nothing.
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        auto file = platform::ApplicationData::Current().LocalFolder()->CreateFile(
            name, platform::CreationCollisionOption::ReplaceExisting);
        ASSERT_TRUE(EncodeToFile(*file, id, px.data(), 300, 200, 1.0f, 96, 96, nullptr));
        int32_t w = 0, h = 0;
        SetMaxBitmapSizeForTesting(-1);
        ASSERT_TRUE(PeekPhotoSize(file, w, h));
        EXPECT_EQ(w, 300);
        EXPECT_EQ(h, 200);
        // The cap applies to the longer side: 300 becomes 150, and 200 is halved with it to 100.
        // The size must follow the cap just as a real load would.
        SetMaxBitmapSizeForTesting(150);
        ASSERT_TRUE(PeekPhotoSize(file, w, h));
        EXPECT_EQ(w, 150);
        EXPECT_EQ(h, 100);
    }
    auto text = platform::ApplicationData::Current().LocalFolder()->CreateFile(
        L"t.jpg", platform::CreationCollisionOption::ReplaceExisting);
    // The name promises a JPEG but the two bytes don't, so the answer has to come from the content
    // and not from the extension.
    text->WriteAll(std::vector<uint8_t>{'n', 'o'});
    int32_t w = 0, h = 0;
    EXPECT_FALSE(PeekPhotoSize(text, w, h));
}
