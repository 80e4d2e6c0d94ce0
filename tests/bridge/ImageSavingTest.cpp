/*
 * Saves generated block patterns through the bridge and checks the resulting files, first with
 * libjpeg, libexif, libpng and libtiff directly and then with the project's own loader. Save calls
 * receive only a target, a buffer and a handler, so a test that needs particular settings installs
 * them as BridgeServices beforehand. TearDown removes those services again, which keeps one test's
 * settings out of the next. Outcomes arrive through a handler that counts its calls and sets an
 * event, so synchronous saves can be checked at once and asynchronous ones after a bounded wait.
 */
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>

#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <png.h>
#include <tiffio.h>

#include "ImageFixtures.h"
#include "TempHome.h"
#include "bridge/ImageLoading.h"
#include "bridge/ImageSaving.h"

using namespace Velmora_;
using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Counts calls instead of keeping a flag, so a completion reported twice fails a test just as a
// missing one does.
class Recorder : public IOnCompleteHandler {
public:
    void OnComplete() override {
        ++calls;
        ok = Succeeded();
        // Set last: a test that wakes on this event reads calls and ok straight away, so both must
        // already be written.
        done.Set();
    }
    int calls = 0;
    bool ok = false;
    platform::Event done;
};

// Returns a heap buffer because the save functions take a raw pointer. The tests hand it over and
// do not touch it afterwards, so each save needs a new one.
PixelBuffer* NewPattern(int w, int h) {
    auto* b = new PixelBuffer();
    b->Allocate(w, h);
    const auto px = BlockPattern(w, h);
    // size() counts pixels and memcpy counts bytes, hence the factor 4: a 64 by 32 pattern copies
    // 2048 * 4 = 8192 bytes.
    std::memcpy(b->pixels, px.data(), px.size() * 4);
    return b;
}

// Density and quality-relevant facts of a JPEG, read by libjpeg itself.
struct JpegFacts {
    // Stays false, with the numbers at zero, when libjpeg does not accept the header.
    bool ok = false;
    int unit = 0, xDensity = 0, yDensity = 0;
    int quantFirst = 0;  // first luminance quantiser: smaller is finer
};

// Reading the header is enough: it yields the density fields and the quantisation tables, so no
// scan is ever decompressed.
JpegFacts ReadJpegFacts(const std::vector<uint8_t>& bytes) {
    JpegFacts f;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
        f.ok = true;
        f.unit = cinfo.density_unit;
        f.xDensity = cinfo.X_density;
        f.yDensity = cinfo.Y_density;
        // The slot is null when the file defines no table 0; quantFirst then stays 0, which the
        // quality test rejects because it demands a value above 0.
        if (cinfo.quant_tbl_ptrs[0]) f.quantFirst = cinfo.quant_tbl_ptrs[0]->quantval[0];
    }
    jpeg_destroy_decompress(&cinfo);
    return f;
}

// Returns -1 when the data holds no EXIF, the tag is absent from IFD 0, or the denominator is
// zero. A stored 300/1 comes back as 300.0, and no expected resolution is negative, so -1 cannot
// pass for a match.
double ExifRationalTag(const std::vector<uint8_t>& bytes, ExifTag tag) {
    ExifData* ed = exif_data_new_from_data(bytes.data(), bytes.size());
    double v = -1;
    if (ExifEntry* e = ed ? exif_content_get_entry(ed->ifd[EXIF_IFD_0], tag) : nullptr) {
        // The entry holds raw bytes in the byte order of the EXIF block, so that order has to be
        // passed along to decode the rational.
        const ExifRational r = exif_get_rational(e->data, exif_data_get_byte_order(ed));
        v = r.denominator ? double(r.numerator) / r.denominator : -1;
    }
    if (ed) exif_data_unref(ed);
    return v;
}

class SavingTest : public ::testing::Test {
protected:
    // The installed services outlive the fixture object, so they are taken away here even when an
    // assertion ended the test early.
    void TearDown() override { InstallBridgeServices(nullptr); }
    // Replacing an existing file lets loops reuse one name, such as q.jpg or out.img, without
    // reading back the previous round's output.
    std::shared_ptr<platform::StorageFile> Target(const std::wstring& name) {
        return platform::ApplicationData::Current().LocalFolder()->CreateFile(
            name, platform::CreationCollisionOption::ReplaceExisting);
    }
    // The lambda holds a copy of the settings. Changing s afterwards has no effect until Use is
    // called again.
    void Use(const SaveSettings& s) {
        auto services = std::make_shared<BridgeServices>();
        services->saveSettings = [s] { return s; };
        InstallBridgeServices(services);
    }
    TempHome home;
};

}  // namespace

// A positive dpi setting wins over dpiX and dpiY, while -1 falls back to them. With 180 in both, a
// setting of 300 must give 300 and a setting of -1 must give 180.
TEST_F(SavingTest, FourFormatsWithResolutionReadableByTheLibraries) {
    using namespace platform::BitmapEncoder;
    struct Case {
        platform::Guid id;
        const wchar_t* name;
        int dpiSetting;
        int expect;
    };
    const Case cases[] = {
        {JpegEncoderId, L"a.jpg", 300, 300}, {JpegEncoderId, L"b.jpg", -1, 180}, {PngEncoderId, L"a.png", 72, 72},
        {PngEncoderId, L"b.png", 300, 300},  {TiffEncoderId, L"a.tif", 300, 300}, {TiffEncoderId, L"b.tif", -1, 180},
        {BmpEncoderId, L"a.bmp", 72, 72},     {BmpEncoderId, L"b.bmp", 300, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.name).size());
        SaveSettings s;
        s.encoderId = c.id;
        s.dpi = c.dpiSetting;
        // 180 differs from both explicit settings, 72 and 300, so a value taken from the wrong
        // field shows up.
        s.dpiX = s.dpiY = 180;
        Use(s);
        auto target = Target(c.name);
        auto handler = std::make_shared<Recorder>();
        ASSERT_TRUE(SaveBitmapToFile(target, NewPattern(64, 32), handler));
        // Checked without waiting: the synchronous save has to call the handler before it returns.
        EXPECT_EQ(handler->calls, 1);
        EXPECT_TRUE(handler->ok);
        const auto bytes = ReadBytes(target->FsPath());
        const fs::path path = target->FsPath();
        if (c.id == JpegEncoderId) {
            const JpegFacts f = ReadJpegFacts(bytes);
            ASSERT_TRUE(f.ok);
            // Unit 1 in the JFIF header means dots per inch; with another unit the same density
            // numbers would mean a different size.
            EXPECT_EQ(f.unit, 1);
            EXPECT_EQ(f.xDensity, c.expect);
            EXPECT_EQ(f.yDensity, c.expect);
            // The resolution is stored a second time in the EXIF block, and readers may trust
            // either place, so both must agree.
            EXPECT_DOUBLE_EQ(ExifRationalTag(bytes, EXIF_TAG_X_RESOLUTION), c.expect);
            EXPECT_DOUBLE_EQ(ExifRationalTag(bytes, EXIF_TAG_Y_RESOLUTION), c.expect);
        } else if (c.id == PngEncoderId) {
            // The simplified libpng interface confirms that the file parses and has the right
            // width, but it does not expose the pHYs chunk. The file is therefore read again below
            // through the full interface.
            png_image img{};
            img.version = PNG_IMAGE_VERSION;
            ASSERT_TRUE(png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()));
            EXPECT_EQ(img.width, 64u);
            png_image_free(&img);
            FILE* fp = std::fopen(path.c_str(), "rb");
            png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            png_infop info = png_create_info_struct(png);
            png_init_io(png, fp);
            png_read_info(png, info);
            png_uint_32 x = 0, y = 0;
            int unit = 0;
            ASSERT_TRUE(png_get_pHYs(png, info, &x, &y, &unit));
            EXPECT_EQ(unit, PNG_RESOLUTION_METER);
            // PNG stores whole pixels per metre. 72 dpi is 2834.65 per metre; rounded to 2835 it
            // reads back as 72.009, inside the tolerance, while a truncated 2834 would give 71.984
            // and fail.
            EXPECT_NEAR(x * 0.0254, c.expect, 0.01);
            EXPECT_NEAR(y * 0.0254, c.expect, 0.01);
            png_destroy_read_struct(&png, &info, nullptr);
            std::fclose(fp);
        } else if (c.id == TiffEncoderId) {
            TIFF* tif = TIFFOpen(path.c_str(), "r");
            ASSERT_NE(tif, nullptr);
            float x = 0, y = 0;
            uint16_t unit = 0;
            TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x);
            TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y);
            TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
            EXPECT_EQ(unit, RESUNIT_INCH);
            EXPECT_FLOAT_EQ(x, c.expect);
            EXPECT_FLOAT_EQ(y, c.expect);
            std::vector<uint32_t> raster(64 * 32);
            // The orientation is given explicitly because TIFFReadRGBAImage puts the bottom row
            // first by default; with the top left as origin, raster[0] is the first pixel of the
            // picture.
            ASSERT_TRUE(TIFFReadRGBAImageOriented(tif, 64, 32, raster.data(), ORIENTATION_TOPLEFT, 1));
            EXPECT_EQ(TIFFGetR(raster[0]), 0xFFu);  // block (0, 0) is red
            TIFFClose(tif);
        } else {
            // 54 bytes are the 14-byte file header plus the 40-byte info header, so the read at
            // offset 38 below stays inside the data.
            ASSERT_GE(bytes.size(), 54u);
            int32_t ppm = 0;
            // Offset 38 is the horizontal pixels-per-metre field: 14 bytes of file header plus 24
            // into the info header. It is copied out because that offset is not aligned for an
            // int32_t.
            std::memcpy(&ppm, &bytes[38], 4);
            EXPECT_NEAR(ppm * 0.0254, c.expect, 0.02);
        }
        // And our own loader reads the pixels back.
        PixelBuffer back;
        ASSERT_TRUE(LoadImageFile(target, back, nullptr, nullptr));
        EXPECT_EQ(back.width, 64);
        // Pixel x 40, y 17 lies in block column 2, row 1, so swapped axes or flipped rows would
        // show another block. JPEG is lossy and gets a tolerance of 40; the other formats must
        // match exactly.
        EXPECT_TRUE(Near(uint32_t(back.pixels[17 * 64 + 40]), BlockColour(2, 1), c.id == JpegEncoderId ? 40 : 0));
    }
}

// Walks the quality downwards and expects a strictly coarser quantiser each time. encoderId keeps
// its default, which has to be JPEG for this test to work.
TEST_F(SavingTest, JpegQualityReachesTheEncoder) {
    int lastQuant = 0;
    size_t lastSize = 0;
    for (float q : {1.0f, 0.9f, 0.85f, 0.5f}) {
        SaveSettings s;
        s.quality = q;
        Use(s);
        auto target = Target(L"q.jpg");
        ASSERT_TRUE(SaveBitmapToFile(target, NewPattern(256, 128), nullptr));
        const auto bytes = ReadBytes(target->FsPath());
        const JpegFacts f = ReadJpegFacts(bytes);
        // lastQuant starts at 0, so the first round also proves that a quantisation table was
        // found.
        EXPECT_GT(f.quantFirst, lastQuant) << q;
        if (lastSize) {
            // Equal sizes are accepted here, since a coarser table need not shrink the compressed
            // data of so plain a pattern.
            EXPECT_LE(bytes.size(), lastSize) << q;
        }
        lastQuant = f.quantFirst;
        lastSize = bytes.size();
    }
}

// Without the recents flag the configured PNG encoder is used even for x.jpg. With it the
// extension decides, regardless of case, and an unknown or absent extension falls back to the
// configured encoder.
TEST_F(SavingTest, EncoderFollowsTheExtensionOnlyForARecentsCopy) {
    using namespace platform::BitmapEncoder;
    struct Case {
        bool recentsCopy;
        const wchar_t* name;
        const char* magic;
    };
    const Case cases[] = {
        {false, L"x.jpg", "\x89PNG"}, {true, L"x.jpg", "\xFF\xD8\xFF"}, {true, L"x.JPEG", "\xFF\xD8\xFF"},
        {true, L"x.tiff", "II*"},      {true, L"x.bmp", "BM"},          {true, L"x.gif", "\x89PNG"},
        {true, L"noext", "\x89PNG"},
    };
    for (const auto& c : cases) {
        SaveSettings s;
        s.encoderId = PngEncoderId;
        s.hasRecentsCopy = c.recentsCopy;
        Use(s);
        auto target = Target(c.name);
        ASSERT_TRUE(SaveBitmapToFile(target, NewPattern(8, 8), nullptr));
        const auto bytes = ReadBytes(target->FsPath());
        // Four bytes is the longest signature in the table, so the memcmp below cannot run past
        // the data.
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(std::memcmp(bytes.data(), c.magic, std::strlen(c.magic)), 0) << c.recentsCopy;
    }
}

TEST_F(SavingTest, PhotoPropertiesAreCopiedIntoJpegAndTiffOnly) {
    // A source photo whose EXIF carries camera facts and an orientation.
    platform::BitmapPropertySet props;
    // Values are held as std::wstring or int64_t whatever the declared property type, which is why
    // the checks below read even a UInt16 with std::get<int64_t>.
    props[L"System.Photo.CameraManufacturer"] = {platform::PropertyType::String, std::wstring(L"Maker")};
    props[L"System.Photo.CameraModel"] = {platform::PropertyType::String, std::wstring(L"Model 7")};
    props[L"System.Photo.ISOSpeed"] = {platform::PropertyType::UInt16, int64_t(400)};
    // The f-number travels as two properties, 28 over 10 for f/2.8, so both halves have to survive
    // the round trip.
    props[L"System.Photo.FNumberNumerator"] = {platform::PropertyType::UInt32, int64_t(28)};
    props[L"System.Photo.FNumberDenominator"] = {platform::PropertyType::UInt32, int64_t(10)};
    props[L"System.Photo.Event"] = {platform::PropertyType::String, std::wstring(L"no tag for this")};
    codecs::EncodeOptions opt;
    // The options keep a pointer to props, which therefore has to stay alive until the encode call
    // is done.
    opt.properties = &props;
    const auto px = BlockPattern(32, 32);
    std::vector<uint8_t> plain;
    ASSERT_TRUE(codecs::EncodeJpeg(px.data(), 32, 32, opt, plain));
    // Splice an orientation in front: the copy must not carry it over.
    std::vector<uint8_t> withOrientation = JpegWithOrientation(px, 32, 32, 6);
    auto source = Target(L"source.jpg");
    source->WriteAll(plain);
    auto rotatedSource = Target(L"rotated.jpg");
    rotatedSource->WriteAll(withOrientation);

    auto read = CopyImageProperties(source);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::get<std::wstring>(read->at(L"System.Photo.CameraModel").value), L"Model 7");
    EXPECT_EQ(std::get<int64_t>(read->at(L"System.Photo.ISOSpeed").value), 400);
    EXPECT_EQ(std::get<int64_t>(read->at(L"System.Photo.FNumberNumerator").value), 28);
    EXPECT_EQ(read->count(L"System.Photo.Event"), 0u);
    EXPECT_EQ(read->count(L"System.Photo.Orientation"), 0u);
    EXPECT_EQ(CopyImageProperties(nullptr), nullptr);

    using namespace platform::BitmapEncoder;
    for (auto id : {JpegEncoderId, TiffEncoderId, PngEncoderId, BmpEncoderId}) {
        SaveSettings s;
        s.encoderId = id;
        s.localImageFile = source;
        Use(s);
        // The extension names no known format, so encoderId alone decides what is written.
        auto target = Target(L"out.img");
        auto handler = std::make_shared<Recorder>();
        // The final true asks for the properties of the settings' localImageFile to be copied. The
        // target may be read only after the handler has fired.
        SaveImageToFileAsync(target, NewPattern(16, 16), handler, true);
        ASSERT_TRUE(handler->done.WaitFor(30s));
        EXPECT_TRUE(handler->ok);
        auto copied = CopyImageProperties(target);
        const bool expectProps = id == JpegEncoderId || id == TiffEncoderId;
        // Null is the expected answer for the PNG and BMP outputs; a set that exists but is empty
        // would fail here.
        ASSERT_EQ(copied != nullptr, expectProps);
        if (copied) {
            EXPECT_EQ(std::get<std::wstring>(copied->at(L"System.Photo.CameraManufacturer").value), L"Maker");
            EXPECT_EQ(std::get<int64_t>(copied->at(L"System.Photo.ISOSpeed").value), 400);
            EXPECT_EQ(std::get<int64_t>(copied->at(L"System.Photo.FNumberDenominator").value), 10);
        }
        if (id == TiffEncoderId) {
            // libtiff itself finds the EXIF directory and the image.
            TIFF* tif = TIFFOpen(target->FsPath().c_str(), "r");
            ASSERT_NE(tif, nullptr);
            uint64_t exifOffset = 0;
            ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_EXIFIFD, &exifOffset));
            std::vector<uint32_t> raster(16 * 16);
            EXPECT_TRUE(TIFFReadRGBAImage(tif, 16, 16, raster.data(), 1));
            // Comes after the image read because it makes the EXIF directory the current one, and
            // that directory holds no picture to decode.
            EXPECT_TRUE(TIFFReadEXIFDirectory(tif, exifOffset));
            TIFFClose(tif);
        }
    }
    // Without the flag nothing is copied.
    SaveSettings s;
    s.localImageFile = source;
    Use(s);
    auto target = Target(L"noprops.jpg");
    auto handler = std::make_shared<Recorder>();
    SaveImageToFileAsync(target, NewPattern(16, 16), handler, false);
    ASSERT_TRUE(handler->done.WaitFor(30s));
    auto none = CopyImageProperties(target);
    // Either result is fine: a JPEG can carry EXIF for its resolution alone, so a set may exist as
    // long as the camera model is not in it.
    EXPECT_TRUE(none == nullptr || none->count(L"System.Photo.CameraModel") == 0);
    // Orientation of a source is never copied: the output loads unturned.
    s.localImageFile = rotatedSource;
    // Installed again because the services still hold the earlier copy of s, with the other source
    // file.
    Use(s);
    auto upright = Target(L"upright.jpg");
    ASSERT_TRUE(SaveBitmapToFile(upright, NewPattern(64, 32), nullptr));
    PixelBuffer back;
    ASSERT_TRUE(LoadImageFile(upright, back, nullptr, nullptr));
    // Orientation 6 would swap the sides on loading and give a width of 32; 64 shows that the
    // output carries no turn.
    EXPECT_EQ(back.width, 64);
}

// Covers a null target, a read-only file, a path that has become a folder, a buffer without pixels
// and a null buffer. Each must report failure exactly once and still finish its action.
TEST_F(SavingTest, FailuresReachTheHandlerAndNothingWaitsForever) {
    // A file of the read-only package cannot be written.
    fs::create_directories(home.PackageDir() / "Assets");
    { std::ofstream(home.PackageDir() / "Assets" / "ro.jpg") << "x"; }
    auto readOnly = platform::Package::Current().InstalledLocation()->GetFile(L"Assets\\ro.jpg");
    // The file object is obtained first and the path swapped afterwards, so the target itself is
    // valid and the failure comes only when the save tries to write.
    auto gone = Target(L"gone.jpg");
    fs::remove(gone->FsPath());
    fs::create_directory(gone->FsPath());  // a folder now stands where the file was

    struct Case {
        std::shared_ptr<platform::StorageFile> target;
        PixelBuffer* buffer;
    };
    PixelBuffer* empty = new PixelBuffer();
    const Case cases[] = {{nullptr, NewPattern(8, 8)},
                          {readOnly, NewPattern(8, 8)},
                          {gone, NewPattern(8, 8)},
                          {Target(L"empty.jpg"), empty},
                          {Target(L"null.jpg"), nullptr}};
    for (const auto& c : cases) {
        auto async = std::make_shared<Recorder>();
        auto action = SaveImageToFileAsync(c.target, c.buffer, async, true);
        // The wait is bounded so that a lost completion fails the test instead of hanging the run.
        ASSERT_TRUE(async->done.WaitFor(30s));
        EXPECT_EQ(async->calls, 1);
        EXPECT_FALSE(async->ok);
        EXPECT_TRUE(action.WaitFor(30s));
    }
    // The file still holds its single byte: a refused save must not truncate the target before it
    // fails.
    EXPECT_EQ(readOnly->ReadAll().size(), 1u);
    auto sync = std::make_shared<Recorder>();
    EXPECT_FALSE(SaveBitmapToFile(readOnly, NewPattern(8, 8), sync));
    EXPECT_EQ(sync->calls, 1);
    EXPECT_FALSE(sync->ok);
    // A null handler is allowed.
    EXPECT_TRUE(SaveImageToFileAsync(Target(L"quiet.png"), NewPattern(8, 8), nullptr, false).WaitFor(30s));
}
