// Photos decoded straight into their cut and turned form equal the photo
// decoded whole with the same records replayed over it.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "ImageFixtures.h"
#include "TempHome.h"
#include "bridge/Codecs.h"
#include "bridge/ImageLoading.h"
#include "bridge/ImageSaving.h"
#include "bridge/LeadingGeometry.h"
#include "bridge/RecordRunner.h"
#include "operations/Operation.h"

using namespace Velmora_;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Odd sides: partial JPEG blocks at the right and the bottom.
constexpr int kW = 75, kH = 53;

// Copies the photo into a vector because the JPEG and TIFF fixture writers take one, and the copy
// outlives the local buffer.
std::vector<int32_t> Pixels() {
    const PixelBuffer photo = bridgetest::Photo(kW, kH);
    return std::vector<int32_t>(photo.pixels, photo.pixels + size_t(kW) * kH);
}

// Returns void because a fatal googletest assertion leaves the function with a plain return. Adam7
// spreads the pixels over seven passes, so no row is complete until late in the file; that makes
// this the photo a decoder cannot place row by row.
void WriteInterlacedPng(const fs::path& path, const std::vector<int32_t>& px) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, fp);
    png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // All rows are kept at once because png_write_image goes through the whole set again for each
    // interlace pass.
    std::vector<std::vector<uint8_t>> rows(kH, std::vector<uint8_t>(size_t(kW) * 3));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t p = uint32_t(px[size_t(y) * kW + x]);
            // Pixels are packed with alpha on top, then red, green and blue, whereas PNG wants red
            // first: 0xFF102030 is written as 10 20 30 in hex, and the alpha is dropped.
            rows[y][x * 3] = uint8_t(p >> 16);
            rows[y][x * 3 + 1] = uint8_t(p >> 8);
            rows[y][x * 3 + 2] = uint8_t(p);
        }
    std::vector<png_bytep> pointers;
    // The reference matters: a copied row would be gone after its iteration, leaving libpng with
    // dangling pointers.
    for (auto& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
}

// The 0 stands in the image height field; only the width is given as the size the rectangle was
// made on.
morvex::OperationPtr Crop(int32_t imageWidth, int32_t left, int32_t top, int32_t width, int32_t height) {
    return morvex::CCrop::Create({imageWidth, 0, left, top, width, height});
}
// The record the turn buttons write: a quarter turn clockwise.
morvex::OperationPtr Clockwise() { return morvex::CRotate::Create(0, 1, -1, 0, 0, 0, true); }
// The off-diagonal signs are the reverse of Clockwise, so one undoes the other.
morvex::OperationPtr CounterClockwise() { return morvex::CRotate::Create(0, -1, 1, 0, 0, 0, true); }
// Negates x and keeps y, so left and right swap; MirrorDown does the same for top and bottom.
morvex::OperationPtr MirrorAcross() { return morvex::CRotate::Create(-1, 0, 0, 1, 0, 0, false); }
morvex::OperationPtr MirrorDown() { return morvex::CRotate::Create(1, 0, 0, -1, 0, 0, false); }

struct Photo {
    const char* label;
    std::wstring name;
    int orientation;  // what the file says
    bool streams;     // its decoder places rows as they come (no whole frame)
};

// folded counts from the front of the list: decoding takes the records before that index, and
// those from it onwards are replayed on the decoded image.
struct Edits {
    const char* label;
    std::vector<morvex::OperationPtr> records;
    size_t folded;  // how many of them decoding takes
};

// The order is part of the contract: tests below pick lists by position, such as lists[2] for the
// crop with a clockwise turn. Append new lists at the end, or adjust those indices.
std::vector<Edits> EditLists() {
    std::vector<Edits> lists;
    lists.push_back({"nothing", {}, 0});
    lists.push_back({"odd crop", {Crop(0, 13, 7, 37, 21)}, 1});
    lists.push_back({"crop, clockwise", {Crop(0, 3, 5, 41, 29), Clockwise()}, 2});
    lists.push_back({"counter-clockwise, crop, mirror",
                     {CounterClockwise(), Crop(0, 9, 11, 17, 31), MirrorAcross()},
                     3});
    lists.push_back({"mirrors and turns", {MirrorDown(), Clockwise(), MirrorAcross(), Clockwise()}, 4});
    // Made on a photo twice as wide: the rectangle halves.
    lists.push_back({"scaled crop", {Crop(0, 0, 0, 0, 0), Crop(2 * kH, 22, 14, 50, 38)}, 2});
    // On a photo 75 wide, a left edge of 60 leaves 15 columns; on one turned upright to a width of
    // 53 it lies outside altogether. The expected result comes from replaying the records, so both
    // routes have to limit the rectangle in the same way.
    lists.push_back({"crop past the edges", {Crop(0, 60, -4, 500, 500), Clockwise(), Crop(0, 70, 0, 5, 5)}, 3});
    // The clockwise turn is geometry too, but it follows a colour record, so it is not leading any
    // more: one record is folded and two are replayed.
    lists.push_back({"stops at a colour record", {Crop(0, 5, 5, 40, 30), morvex::CBrightness::Create(30.0f),
                                                   Clockwise()},
                     1});
    // Offsets that put the turn off its frame: the renderer draws it.
    lists.push_back({"inexact turn", {Crop(0, 1, 1, 40, 40), morvex::CRotate::Create(0, 1, -1, 0, 3, 0, true)}, 1});
    return lists;
}

class LeadingGeometryTest : public ::testing::Test {
protected:
    // The cap set by the scaling test is not tied to the fixture object, so it is put back here
    // and cannot shrink the photos of later tests.
    void TearDown() override { SetMaxBitmapSizeForTesting(-2); }
    // The same folder that LocalFolder() resolves to, so files written by path here can be opened
    // by name through File.
    fs::path Local() const { return home.Home() / "LocalState"; }
    std::shared_ptr<platform::StorageFile> File(const std::wstring& name) {
        return platform::ApplicationData::Current().LocalFolder()->GetFile(name);
    }
    // The files of every decoder path, each stored under an orientation.
    std::vector<Photo> WritePhotos() {
        // The writers below open plain paths, so the folder must exist before the first of them
        // runs.
        fs::create_directories(Local());
        const auto px = Pixels();
        std::vector<Photo> photos;
        // EXIF defines eight orientations, and the JPEG files cover all of them; from 5 to 8 the
        // upright photo has its sides swapped, 53 by 75.
        for (int o = 1; o <= 8; ++o) {
            const std::wstring name = L"o" + std::to_wstring(o) + L".jpg";
            WriteBytes(Local() / name, JpegWithOrientation(px, kW, kH, o));
            photos.push_back({"jpeg", name, o, true});
        }
        // Upright, a quarter turn, and a turn combined with a mirror. Each is written with 8 and
        // 16 bits per sample to reach both TIFF decoding paths.
        for (int o : {1, 6, 7}) {
            for (int bits : {8, 16}) {
                const std::wstring name = L"o" + std::to_wstring(o) + L"-" + std::to_wstring(bits) + L".tif";
                WriteTiff(Local() / name, px, kW, kH, o, bits);
                photos.push_back({bits == 8 ? "tiff rows" : "tiff rgba", name, o, true});
            }
        }
        PixelBuffer flat;
        flat.Allocate(kW, kH);
        std::copy(px.begin(), px.end(), flat.pixels);
        WritePng(Local() / "plain.png", flat);
        photos.push_back({"png", L"plain.png", 1, true});
        WriteInterlacedPng(Local() / "interlaced.png", px);
        // The only photo marked as not streaming, so it alone drives the branches where rows are
        // placed after decoding.
        photos.push_back({"interlaced png", L"interlaced.png", 1, false});
        std::vector<uint8_t> bmp;
        EXPECT_TRUE(codecs::EncodeBmp(flat.pixels, kW, kH, {}, bmp));
        WriteBytes(Local() / "plain.bmp", bmp);
        photos.push_back({"bmp", L"plain.bmp", 1, true});
        return photos;
    }
    TempHome home;
};

// The photo decoded whole and upright, then every record replayed.
PixelBuffer Replayed(const std::shared_ptr<platform::StorageFile>& file, const Edits& edits) {
    PixelBuffer image;
    EXPECT_TRUE(LoadImageFile(file, image, nullptr, nullptr));
    // Each run gets its own clone, since the same record list is used again for the next photo.
    for (const auto& r : edits.records) RunOperationSync(nullptr, &image, r->Clone(), nullptr);
    return image;
}

// The photo decoded with the leading geometry, then the rest replayed.
PixelBuffer Folded(const std::shared_ptr<platform::StorageFile>& file, const Edits& edits, size_t& applied) {
    PixelBuffer image;
    EXPECT_TRUE(LoadImageFileApplying(file, edits.records, applied, image, nullptr, nullptr));
    // Starts at the count the loader reported. For the list with the colour record applied is 1,
    // so the brightness and the turn are replayed and the crop is not made twice.
    for (size_t i = applied; i < edits.records.size(); ++i)
        RunOperationSync(nullptr, &image, edits.records[i]->Clone(), nullptr);
    return image;
}

}  // namespace

// Runs 17 photos against 9 edit lists. The plain load with a full replay serves as the reference,
// so no expected picture has to be stored.
TEST_F(LeadingGeometryTest, DecodingIntoTheCutAndTurnedFormEqualsReplayingTheRecords) {
    const auto photos = WritePhotos();
    const auto lists = EditLists();
    for (const Photo& photo : photos) {
        for (const Edits& edits : lists) {
            SCOPED_TRACE(testing::Message() << photo.label << " orientation " << photo.orientation << ", "
                                            << edits.label);
            const PixelBuffer expected = Replayed(File(photo.name), edits);
            // No list is anywhere near 99 records long, so a loader that leaves the count unset is
            // caught below.
            size_t applied = 99;
            const PixelBuffer got = Folded(File(photo.name), edits, applied);
            EXPECT_EQ(applied, edits.folded);
            // Fatal on purpose: comparing pixels makes no sense once the sizes differ.
            ASSERT_EQ(got.width, expected.width);
            ASSERT_EQ(got.height, expected.height);
            EXPECT_TRUE(bridgetest::SamePixels(got, expected));
        }
    }
}

TEST_F(LeadingGeometryTest, StreamingDecodersPlaceRowsThemselvesAndTheOthersAfterwards) {
    const auto photos = WritePhotos();
    const auto lists = EditLists();
    const Edits& cutAndTurn = lists[2];
    for (const Photo& photo : photos) {
        SCOPED_TRACE(photo.label);
        const std::vector<uint8_t> bytes = ReadBytes(Local() / photo.name);
        // The fold takes the stored orientation and stored size along with the records, so one
        // placement leads from file rows to the final picture. Here a 41 by 29 crop followed by a
        // quarter turn comes out 29 by 41.
        const LeadingGeometry g = FoldLeadingGeometry(cutAndTurn.records, photo.orientation, kW, kH);
        // The decoder asks for the placement once it knows the frame size. That is the stored
        // size, 75 by 53 even for orientation 6, because the turn is already part of the
        // placement.
        const codecs::Placer place = [&](int32_t w, int32_t h, codecs::Placement& p) {
            EXPECT_EQ(w, kW);
            EXPECT_EQ(h, kH);
            p = g.placement;
            return true;
        };
        PixelBuffer out;
        codecs::FrameInfo info;
        int32_t hr = 0;
        const std::wstring ext = FileExtensionOf(photo.name);
        ASSERT_TRUE(codecs::DecodeImage(bytes.data(), bytes.size(), ext, nullptr, out, info, hr, place));
        // placed tells whether the decoder put the rows in position itself. The output size
        // checked below must be the same either way.
        EXPECT_EQ(info.placed, photo.streams);
        EXPECT_EQ(out.width, g.placement.OutWidth());
        EXPECT_EQ(out.height, g.placement.OutHeight());
    }
}

TEST_F(LeadingGeometryTest, AFrameScaledUnderTheCapIsPlacedAfterScaling) {
    fs::create_directories(Local());
    const auto px = Pixels();
    WriteBytes(Local() / "big.jpg", JpegWithOrientation(px, kW, kH, 6));
    WriteTiff(Local() / "big.tif", px, kW, kH, 1, 8);
    // 75 by 53 exceeds a cap of 40, so both routes have to scale the frame down. Cutting before
    // scaling would apply the rectangle to a different pixel grid and break the match with the
    // replayed photo.
    SetMaxBitmapSizeForTesting(40);
    const auto lists = EditLists();
    for (const std::wstring name : {L"big.jpg", L"big.tif"}) {
        // These three lists are folded completely, so nothing is replayed and the comparison rests
        // on the placement alone.
        for (const Edits& edits : {lists[1], lists[3], lists[6]}) {
            SCOPED_TRACE(testing::Message() << (name == L"big.jpg" ? "jpeg" : "tiff") << ", " << edits.label);
            const PixelBuffer expected = Replayed(File(name), edits);
            size_t applied = 0;
            const PixelBuffer got = Folded(File(name), edits, applied);
            EXPECT_EQ(applied, edits.folded);
            EXPECT_TRUE(bridgetest::SamePixels(got, expected));
        }
    }
}

namespace {

// Rows as a consumer receives them, gathered into a picture.
struct Gather final : codecs::RowConsumer {
    PixelBuffer image;
    // Both the index of the next row and the number received so far.
    int32_t rows = 0;
    // Receives the size of the finished picture, not of the stored frame; returning false when the
    // allocation failed refuses the rows.
    bool Begin(int32_t w, int32_t h, const codecs::FrameInfo&) override {
        image.Allocate(w, h);
        return image.pixels != nullptr;
    }
    bool Row(const uint32_t* row) override {
        // Refuses a surplus row instead of writing past the end of the image.
        if (rows >= image.height) return false;
        // The increment happens inside the offset: with a width of 37, the third row starts at 2 *
        // 37 = 74. The row is copied at once, so the caller's pointer is not needed afterwards.
        std::copy(row, row + image.width, reinterpret_cast<uint32_t*>(image.pixels) + size_t(rows++) * image.width);
        return true;
    }
};

}  // namespace

// Streaming is all or nothing, because rows already handed on could not be given the remaining
// records. A list that folds only in part has to be turned down before the first row.
TEST_F(LeadingGeometryTest, RowsHandedOnWhileDecodingEqualTheReplayedPhoto) {
    const auto photos = WritePhotos();
    for (const Photo& photo : photos) {
        for (const Edits& edits : EditLists()) {
            SCOPED_TRACE(testing::Message() << photo.label << " orientation " << photo.orientation << ", "
                                            << edits.label);
            Gather rows;
            bool all = false;
            const bool ok = StreamImageFileApplying(File(photo.name), edits.records, rows, all, nullptr, nullptr);
            // Only an edit list that decoding takes whole is streamed; the others are left untouched.
            EXPECT_EQ(all, edits.folded == edits.records.size());
            if (!all) {
                EXPECT_FALSE(ok);
                // A null image shows that Begin was not called with a usable size, so a caller can
                // still fall back to the ordinary load with the same consumer.
                EXPECT_EQ(rows.image.pixels, nullptr);
                continue;
            }
            ASSERT_TRUE(ok);
            // A stream that stops early would leave the last rows unfilled, so the count has to
            // reach the height exactly.
            EXPECT_EQ(rows.rows, rows.image.height);
            EXPECT_TRUE(bridgetest::SamePixels(rows.image, Replayed(File(photo.name), edits)));
        }
    }
}

TEST_F(LeadingGeometryTest, RowsInTheirOwnOrderAreNeverHeldWhole) {
    const auto photos = WritePhotos();
    struct Case {
        const char* label;
        codecs::Placement placement;
        bool streams;  // from a decoder that streams rows
    };
    // A cut or a mirror across changes one row at a time and keeps the row order. Mirroring down
    // needs the last row first, and a turn builds each output row from a column, so both need the
    // decoded frame before anything can be handed on.
    const Case cases[] = {
        {"whole", {0, 0, kW, kH}, true},
        {"cut and mirrored across", {3, 4, 50, 40, false, true, false}, true},
        {"mirrored down", {0, 0, kW, kH, false, false, true}, false},
        {"turned", {0, 0, kW, kH, true, true, false}, false},
    };
    for (const Photo& photo : photos) {
        const std::vector<uint8_t> bytes = ReadBytes(Local() / photo.name);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << photo.label << ", " << c.label);
            // Ignores the reported size and the file's orientation: the placements are fixed and
            // refer to the stored frame, which is 75 by 53 for every photo.
            const codecs::Placer place = [&](int32_t, int32_t, codecs::Placement& p) {
                p = c.placement;
                return true;
            };
            Gather rows;
            PixelBuffer out;
            codecs::FrameInfo info;
            int32_t hr = 0;
            ASSERT_TRUE(codecs::DecodeImage(bytes.data(), bytes.size(), FileExtensionOf(photo.name), nullptr, out,
                                            info, hr, place, &rows));
            // Both conditions must hold: an interlaced PNG is not streamed even when its rows are
            // wanted in their own order.
            EXPECT_EQ(info.streamed, c.streams && photo.streams);
            // With a consumer the pixels go to it alone, including the cases where the frame was
            // first decoded whole.
            EXPECT_EQ(out.pixels, nullptr);
            EXPECT_EQ(rows.image.width, c.placement.OutWidth());
            // The turned case delivers 75 rows of 53 pixels, so the consumer sees the sides of the
            // result, not those of the file.
            EXPECT_EQ(rows.rows, c.placement.OutHeight());
        }
    }
}
