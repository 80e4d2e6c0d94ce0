/*
 * Loads generated JPEG, PNG, TIFF, BMP and raw files, and in-memory streams, and checks size,
 * orientation, resolution and failure. Most images are grids of 16 x 16 coloured blocks, so the
 * colour of an output pixel tells which stored block it came from. StoredFor maps an upright
 * position back to the stored one, and ExpectUpright compares colours through it. Files go through
 * the local folder of a temporary home, written either by the project's own encoder or as prepared
 * bytes. The bitmap size cap is shared by the whole process, so the fixture sets it back after
 * each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "ImageFixtures.h"
#include "TempHome.h"
#include "bridge/ImageLoading.h"
#include "bridge/ImageSaving.h"

using namespace Velmora_;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// The sides differ, so an image whose width and height were not exchanged is noticed by its size
// alone.
constexpr int kW = 64, kH = 32;  // 4 x 2 blocks

// Upright pixel (x, y) of a stored w x h image S for an EXIF orientation.
void StoredFor(int o, int w, int h, int x, int y, int& sx, int& sy) {
    // Orientations 5 to 8 exchange the axes, so their upright image is h wide and w high. For
    // orientation 6 with a 64 x 32 image, upright (8, 8) comes from stored (8, 32 - 1 - 8) = (8,
    // 23), which is block (0, 1).
    switch (o) {
    case 2: sx = w - 1 - x; sy = y; break;
    case 3: sx = w - 1 - x; sy = h - 1 - y; break;
    case 4: sx = x; sy = h - 1 - y; break;
    case 5: sx = y; sy = x; break;
    case 6: sx = y; sy = h - 1 - x; break;
    case 7: sx = w - 1 - y; sy = h - 1 - x; break;
    case 8: sx = w - 1 - y; sy = x; break;
    // Covers orientation 1, where both images agree.
    default: sx = x; sy = y; break;
    }
}

// Compares block centres of an upright image with the stored pattern.
void ExpectUpright(const PixelBuffer& img, int o, int tolerance) {
    const bool swapped = o >= 5 && o <= 8;
    // A failed ASSERT leaves just this helper, not the calling test, but it does keep the loops
    // below from running on an image of the wrong size.
    ASSERT_EQ(img.width, swapped ? kH : kW);
    ASSERT_EQ(img.height, swapped ? kW : kH);
    // Starting at 8 and stepping by 16 hits block centres, away from the edges where JPEG
    // compression mixes neighbouring colours. A 64 x 32 image gives x = 8, 24, 40, 56 and y = 8,
    // 24.
    for (int y = 8; y < img.height; y += 16)
        for (int x = 8; x < img.width; x += 16) {
            int sx, sy;
            StoredFor(o, kW, kH, x, y, sx, sy);
            const uint32_t got = uint32_t(img.pixels[size_t(y) * img.width + x]);
            EXPECT_TRUE(Near(got, BlockColour(sx / 16, sy / 16), tolerance))
                << "orientation " << o << " at " << x << "," << y << std::hex << " got " << got;
        }
}

class LoadingTest : public ::testing::Test {
protected:
    // Without this, a cap set by one test would shrink the images of the next.
    void TearDown() override { SetMaxBitmapSizeForTesting(-2); }
    // An existing file is replaced, so loops can reuse one name for different contents.
    std::shared_ptr<platform::StorageFile> Put(const std::wstring& name, const std::vector<uint8_t>& bytes) {
        auto file = platform::ApplicationData::Current().LocalFolder()->CreateFile(
            name, platform::CreationCollisionOption::ReplaceExisting);
        file->WriteAll(bytes);
        return file;
    }
    std::shared_ptr<platform::StorageFile> Encoded(const std::wstring& name, const platform::Guid& encoder, int w,
                                                   int h, double dpi = 96) {
        auto file = platform::ApplicationData::Current().LocalFolder()->CreateFile(
            name, platform::CreationCollisionOption::ReplaceExisting);
        const auto px = BlockPattern(w, h);
        // EXPECT is used because the function returns a value, and gtest's fatal assertions work
        // only in functions returning void.
        EXPECT_TRUE(EncodeToFile(*file, encoder, px.data(), w, h, 1.0f, dpi, dpi, nullptr));
        return file;
    }
    TempHome home;
};

}  // namespace

TEST_F(LoadingTest, EveryExifOrientationLoadsUprightFromJpegAndTiff) {
    const auto px = BlockPattern(kW, kH);
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        PixelBuffer jpeg;
        ASSERT_TRUE(LoadImageFile(Put(L"o.jpg", JpegWithOrientation(px, kW, kH, o)), jpeg, nullptr, nullptr));
        // JPEG is lossy, so colours may be off by up to 40. The TIFF checks below allow no
        // deviation.
        ExpectUpright(jpeg, o, 40);
        // 8-bit TIFF (row reader) and 16-bit TIFF (libtiff's RGBA reader):
        // the stored orientation must be applied exactly once.
        for (int bits : {8, 16}) {
            SCOPED_TRACE(bits);
            // Written straight to disk and then opened through the local folder, which is the same
            // LocalState directory.
            const fs::path path = home.Home() / "LocalState" / "o.tif";
            WriteTiff(path, px, kW, kH, o, bits);
            PixelBuffer tiff;
            ASSERT_TRUE(LoadImageFile(platform::ApplicationData::Current().LocalFolder()->GetFile(L"o.tif"), tiff,
                                      nullptr, nullptr));
            ExpectUpright(tiff, o, 0);
        }
    }
}

TEST_F(LoadingTest, TiffOrientationIsFoundWhereverTheDirectoryLies) {
    // libtiff writes the directory after the image data, here past 64 KiB.
    const int w = 320, h = 160;
    const auto px = BlockPattern(w, h);
    WriteTiff(home.Home() / "LocalState" / "big.tif", px, w, h, 6);
    PixelBuffer img;
    ASSERT_TRUE(LoadImageFile(platform::ApplicationData::Current().LocalFolder()->GetFile(L"big.tif"), img, nullptr,
                              nullptr));
    EXPECT_EQ(img.width, h);
    EXPECT_EQ(img.height, w);
    // Upright (x, y) comes from stored (y, h - 1 - x).
    EXPECT_EQ(uint32_t(img.pixels[0]), BlockColour(0, (h - 1) / 16));
}

TEST_F(LoadingTest, OrientationIsReadOnlyForJpegAndTiffNamesAndShortValues) {
    const auto px = BlockPattern(kW, kH);
    const auto rotated = JpegWithOrientation(px, kW, kH, 6);
    PixelBuffer img;
    // The content is a JPEG with orientation 6. It decodes in spite of its .png name, but the
    // orientation is ignored because the name decides whether it is read.
    ASSERT_TRUE(LoadImageFile(Put(L"same.png", rotated), img, nullptr, nullptr));
    ExpectUpright(img, 1, 40);
    // The extension is matched without regard to case.
    ASSERT_TRUE(LoadImageFile(Put(L"upper.JPEG", rotated), img, nullptr, nullptr));
    ExpectUpright(img, 6, 40);
    // The tag holds the same value 6 but as a long instead of a short, and counts as no
    // orientation at all.
    ASSERT_TRUE(LoadImageFile(Put(L"long.jpg", JpegWithOrientation(px, kW, kH, 6, EXIF_FORMAT_LONG)), img, nullptr,
                              nullptr));
    ExpectUpright(img, 1, 40);
    // LoadOrientedImage turns the same way.
    ASSERT_TRUE(LoadOrientedImage(Put(L"o8.jpg", JpegWithOrientation(px, kW, kH, 8)), img, -1));
    ExpectUpright(img, 8, 40);
}

TEST_F(LoadingTest, CapAndCallerBound) {
    // The sizes of a 4000 x 3000 photo and a 2048 cap, divided by four.
    struct Case {
        int w, h;
        int maxSide;  // for LoadOrientedImage; 999 means LoadImageFile
        int cap;
        int ew, eh;
    };
    // The smaller of the caller's bound and the cap limits the longer side, and the other side
    // follows in proportion: 750 * 512 / 1000 = 384. With a bound of 150 the height is 112.5,
    // rounded up to 113. A bound of 0 or -1 sets no limit.
    const Case cases[] = {
        {1000, 750, 999, 512, 512, 384}, {750, 1000, 999, 512, 384, 512},
        {512, 250, 999, 512, 512, 250},  // exactly at the cap: untouched
        {1000, 750, 999, -1, 1000, 750},  // cap unknown: full size
        {1000, 750, 150, -1, 150, 113},   // caller's bound alone
        {1000, 750, 150, 512, 150, 113},  {1000, 750, 750, 512, 512, 384},
        {1000, 750, -1, 512, 512, 384},   // no bound of the caller: still capped
        {1000, 750, 0, 512, 512, 384},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " max " << c.maxSide << " cap " << c.cap);
        SetMaxBitmapSizeForTesting(c.cap);
        auto file = Encoded(L"big.bmp", platform::BitmapEncoder::BmpEncoderId, c.w, c.h);
        PixelBuffer img;
        ASSERT_TRUE(c.maxSide == 999 ? LoadImageFile(file, img, nullptr, nullptr)
                                     : LoadOrientedImage(file, img, c.maxSide));
        EXPECT_EQ(img.width, c.ew);
        EXPECT_EQ(img.height, c.eh);
    }
}

TEST_F(LoadingTest, JpegIsReducedInsideTheDecoderToo) {
    SetMaxBitmapSizeForTesting(1000);
    auto file = Encoded(L"big.jpg", platform::BitmapEncoder::JpegEncoderId, 4000, 3000);
    PixelBuffer img;
    ASSERT_TRUE(LoadImageFile(file, img, nullptr, nullptr));
    EXPECT_EQ(img.width, 1000);
    EXPECT_EQ(img.height, 750);
    // Both sides shrink by four, so a 16-pixel block becomes 4 pixels wide and the first pixel
    // still belongs to block (0, 0).
    EXPECT_TRUE(Near(uint32_t(img.pixels[0]), BlockColour(0, 0), 40));
}

TEST_F(LoadingTest, ResolutionOfEachFormat) {
    using namespace platform::BitmapEncoder;
    const std::pair<std::wstring, platform::Guid> formats[] = {
        {L"r.jpg", JpegEncoderId}, {L"r.png", PngEncoderId}, {L"r.tif", TiffEncoderId}, {L"r.bmp", BmpEncoderId}};
    for (const auto& [name, id] : formats) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        // PNG and BMP store whole pixels per metre. 300 dpi becomes 11811, which converts back to
        // 299.9994, so the loader has to round; cutting off the fraction would report 299.
        for (double dpi : {72.0, 180.0, 300.0}) {
            PixelBuffer img;
            ImageResolution res;
            // Starts at a value other than 0, so the check below proves that the loader wrote the
            // result.
            int32_t hr = 12345;
            ASSERT_TRUE(LoadImageFile(Encoded(name, id, 40, 20, dpi), img, &res, &hr));
            EXPECT_EQ(res.dpiX, int(dpi));
            EXPECT_EQ(res.dpiY, int(dpi));
            EXPECT_EQ(hr, 0);
            EXPECT_EQ(img.width, 40);
        }
    }
}

TEST_F(LoadingTest, TruncatedCorruptAndForeignFilesFailCleanly) {
    using namespace platform::BitmapEncoder;
    const std::pair<std::wstring, platform::Guid> formats[] = {
        {L"t.jpg", JpegEncoderId}, {L"t.png", PngEncoderId}, {L"t.tif", TiffEncoderId}, {L"t.bmp", BmpEncoderId}};
    for (const auto& [name, id] : formats) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const auto whole = Encoded(name, id, 200, 100)->ReadAll();
        // Cuts in the image data, close to the end, and within the first bytes, so both the header
        // and the pixel stage meet a file that stops short.
        for (size_t keep : {whole.size() / 2, whole.size() * 9 / 10, size_t(20), size_t(3)}) {
            SCOPED_TRACE(keep);
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + keep);
            PixelBuffer img;
            int32_t w = 0, h = 0;
            // The file is written again before each call, and all three entry points have to
            // refuse it.
            EXPECT_FALSE(LoadImageFile(Put(name, cut), img, nullptr, nullptr));
            EXPECT_FALSE(LoadOrientedImage(Put(name, cut), img, 100));
            EXPECT_FALSE(DecodeImageFile(Put(name, cut), img, &w, &h, false));
        }
        std::vector<uint8_t> garbled = whole;
        // The first two bytes stay intact, so JPEG and BMP files still begin with their signature
        // and have to be refused for what follows it. The upper limit keeps the loop inside files
        // shorter than 400 bytes.
        for (size_t i = 2; i < std::min<size_t>(garbled.size(), 400); ++i) garbled[i] ^= 0x5A;
        PixelBuffer img;
        EXPECT_FALSE(LoadImageFile(Put(name, garbled), img, nullptr, nullptr));
    }
    const std::string text = "this is not an image at all, just some text";
    PixelBuffer img;
    int32_t hr = 0;
    EXPECT_FALSE(LoadImageFile(Put(L"x.jpg", std::vector<uint8_t>(text.begin(), text.end())), img, nullptr, &hr));
    // A failed load reports a negative code, where the successful loads above reported 0.
    EXPECT_LT(hr, 0);
    // The .nef name marks a camera raw file, so the same text is also tried under a raw extension.
    EXPECT_FALSE(LoadImageFile(Put(L"x.nef", std::vector<uint8_t>(text.begin(), text.end())), img, nullptr, nullptr));
    EXPECT_FALSE(LoadImageFile(Put(L"empty.png", {}), img, nullptr, nullptr));
    // A null file or stream is an ordinary failure and returns false.
    EXPECT_FALSE(LoadImageFile(nullptr, img, nullptr, nullptr));
    EXPECT_FALSE(DecodeOrientedImageStream(nullptr, L"jpg", img, nullptr, nullptr));
}

TEST_F(LoadingTest, HeadersClaimingHugeSizesAreRefused) {
    // BMP: 14 + 40 byte header claiming 100000 x 100000 at 32 bits.
    std::vector<uint8_t> bmp(54 + 16, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    // Pixel data starts at byte 54, right after the two headers. Width and height sit at 18 and 22
    // and are copied in as little-endian values, followed by one plane and 32 bits per pixel.
    bmp[10] = 54;
    bmp[14] = 40;
    // 100000 x 100000 pixels of 4 bytes would need 40,000,000,000 bytes, while the file holds 70.
    const uint32_t big = 100000;
    std::memcpy(&bmp[18], &big, 4);
    std::memcpy(&bmp[22], &big, 4);
    bmp[26] = 1;
    bmp[28] = 32;
    PixelBuffer img;
    EXPECT_FALSE(LoadImageFile(Put(L"huge.bmp", bmp), img, nullptr, nullptr));
    // BMP whose width times bits overflows a 32-bit stride computation.
    const uint32_t wide = 0x7FFFFFFF, one = 1;
    std::memcpy(&bmp[18], &wide, 4);
    std::memcpy(&bmp[22], &one, 4);
    EXPECT_FALSE(LoadImageFile(Put(L"wide.bmp", bmp), img, nullptr, nullptr));
    // PNG whose IHDR claims 60000 x 60000.
    auto png = Encoded(L"p.png", platform::BitmapEncoder::PngEncoderId, 4, 4)->ReadAll();
    // Two big-endian numbers, each 0xEA60 = 60000. They go to byte 16, after the 8-byte signature
    // and the length and type of the first chunk.
    const uint8_t dims[8] = {0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60};
    std::memcpy(&png[16], dims, 8);
    EXPECT_FALSE(LoadImageFile(Put(L"huge.png", png), img, nullptr, nullptr));
}

TEST_F(LoadingTest, DecodeImageFileSizes) {
    struct Case {
        int sw, sh, w, h;
        bool stretch;
        int ew, eh;
    };
    // With stretch, a negative side follows from the other: height 300 from 1200 x 600 gives width
    // 600. The pair 1 and -2 gives half size. Two positive sides are taken as they are, even if
    // that distorts. Without stretch, 400 x 200 asked as 100 x 100 is scaled to cover the box and
    // cropped, and 0 x 0 keeps the full size.
    const Case cases[] = {
        {1200, 600, 0, 0, false, 1200, 600}, {1200, 600, -1, 300, true, 600, 300},
        {1200, 600, 300, -1, true, 300, 150}, {1200, 600, 1, -2, true, 600, 300},
        {1200, 600, 100, 70, true, 100, 70},  {400, 200, 100, 100, false, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " ask " << c.w << "x" << c.h);
        auto file = Encoded(L"asset.png", platform::BitmapEncoder::PngEncoderId, c.sw, c.sh);
        PixelBuffer img;
        // Both variables are input and output: they carry the request in and the final size out,
        // so each case starts from fresh copies.
        int32_t w = c.w, h = c.h;
        ASSERT_TRUE(DecodeImageFile(file, img, &w, &h, c.stretch));
        EXPECT_EQ(w, c.ew);
        EXPECT_EQ(h, c.eh);
        EXPECT_EQ(img.width, c.ew);
        EXPECT_EQ(img.height, c.eh);
    }
}

TEST_F(LoadingTest, CoverCropTakesTheMiddle) {
    // 48 x 16: three 16 x 16 blocks; asking 16 x 16 without stretch keeps
    // the scale 1 and crops the middle block at x = 16.
    auto file = Encoded(L"strip.png", platform::BitmapEncoder::PngEncoderId, 48, 16);
    PixelBuffer img;
    int32_t w = 16, h = 16;
    ASSERT_TRUE(DecodeImageFile(file, img, &w, &h, false));
    ASSERT_EQ(img.width, 16);
    // All 256 pixels must have the middle block's colour; a crop that is off by one column would
    // take in a neighbour.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(uint32_t(img.pixels[i]), BlockColour(1, 0));
    // Negative or one-sided sizes without stretch fail instead of dividing by them.
    w = -5;
    h = 10;
    EXPECT_FALSE(DecodeImageFile(file, img, &w, &h, false));
}

TEST_F(LoadingTest, RawFilesGoThroughLibRaw) {
    // The second name is in capitals, so raw files too are recognised regardless of case.
    for (const wchar_t* name : {L"shot.dng", L"shot.NEF"}) {
        const std::string narrow(name, name + std::wcslen(name));
        WriteLinearDng(home.Home() / "LocalState" / narrow, 64, 48);
        PixelBuffer img;
        ASSERT_TRUE(LoadImageFile(platform::ApplicationData::Current().LocalFolder()->GetFile(name), img, nullptr,
                                  nullptr))
            << narrow;
        ASSERT_EQ(img.width, 64);
        ASSERT_EQ(img.height, 48);
        // Both samples lie on the middle row, one in the left half and one in the right. Only the
        // order of red and blue is compared, since developing a raw file changes the exact values.
        const uint32_t left = uint32_t(img.pixels[24 * 64 + 8]), right = uint32_t(img.pixels[24 * 64 + 56]);
        EXPECT_GT((left >> 16) & 0xFF, left & 0xFF) << narrow;    // red over blue
        EXPECT_GT(right & 0xFF, (right >> 16) & 0xFF) << narrow;  // blue over red
        EXPECT_EQ(left >> 24, 0xFFu);
    }
    // Capped like any photo.
    SetMaxBitmapSizeForTesting(32);
    PixelBuffer small;
    ASSERT_TRUE(LoadImageFile(platform::ApplicationData::Current().LocalFolder()->GetFile(L"shot.dng"), small, nullptr,
                              nullptr));
    EXPECT_EQ(small.width, 32);
    EXPECT_EQ(small.height, 24);
}

TEST_F(LoadingTest, StreamsThatReturnShortReadsAreReadWhole) {
    // Hands out at most 1000 bytes per call, as a stream may, so a loader that trusts a single
    // read would get a fragment.
    class Dribble : public platform::RandomAccessStream {
    public:
        explicit Dribble(std::vector<uint8_t> b) : bytes(std::move(b)) {}
        uint64_t Size() const override { return bytes.size(); }
        size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
            // Zero marks the end of the data and also keeps the subtraction below from wrapping
            // around.
            if (offset >= bytes.size()) return 0;
            n = std::min<size_t>({n, 1000, size_t(bytes.size() - offset)});
            std::memcpy(buf, bytes.data() + offset, n);
            return n;
        }
        std::vector<uint8_t> bytes;
    };
    const auto px = BlockPattern(kW, kH);
    auto stream = std::make_shared<Dribble>(JpegWithOrientation(px, kW, kH, 3));
    PixelBuffer img;
    ASSERT_TRUE(DecodeOrientedImageStream(stream, L"jpg", img, nullptr, nullptr));
    ExpectUpright(img, 3, 40);
    // A stream that ends before its size fails.
    stream->bytes.resize(stream->bytes.size() / 2);
    class Short : public Dribble {
    public:
        using Dribble::Dribble;
        // Promises twice the bytes it holds, so reads return 0 halfway. A loader that looped until
        // it had Size() bytes without minding that 0 would never finish.
        uint64_t Size() const override { return bytes.size() * 2; }
    };
    EXPECT_FALSE(DecodeOrientedImageStream(std::make_shared<Short>(stream->bytes), L"jpg", img, nullptr, nullptr));
}

TEST(MaxBitmapSize, ProbedOnceFromTheEnvironmentOrTheRendererConstant) {
    std::vector<std::thread> threads;
    std::vector<int32_t> seen(16);
    // i is captured by value because the loop goes on changing it. Each thread writes just its own
    // slot, so no lock is needed, and the slots are read after all threads have joined.
    for (int i = 0; i < 16; ++i) threads.emplace_back([&, i] { seen[i] = GetMaxBitmapSize(); });
    for (auto& t : threads) t.join();
    for (int32_t v : seen) EXPECT_EQ(v, seen[0]);
    const int32_t first = GetMaxBitmapSize();
    const char* env = std::getenv("VELMORA_MAX_BITMAP_SIZE");
    // The constant is the expected answer only when the environment gives no size of its own.
    if (!env) {
        EXPECT_EQ(first, kRendererMaxBitmapSize);
    }
    // The size is already known by now, so a new value in the environment must have no effect.
    setenv("VELMORA_MAX_BITMAP_SIZE", "77", 1);
    EXPECT_EQ(GetMaxBitmapSize(), first);  // never probed again
    if (env) setenv("VELMORA_MAX_BITMAP_SIZE", env, 1);
    else unsetenv("VELMORA_MAX_BITMAP_SIZE");
}
