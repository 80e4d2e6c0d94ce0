/*
 * Checks how a source image is sized before edit records run on it, and how thumbnails and upright
 * images are loaded under a shared lock. Sizing works backwards: it takes the size the records
 * would produce, finds the factor that fits this into the box, and applies that factor to the
 * whole source. The loading tests write small files into a temporary local folder and check the
 * resulting size, the reported size and what remains after a failure. The last test holds the lock
 * itself to show that loads on another thread wait for it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "BridgeTestSupport.h"
#include "ImageFixtures.h"
#include "TempHome.h"
#include "bridge/ImageLoading.h"
#include "bridge/OperationImages.h"
#include "operations/Operation.h"

using namespace Velmora_;
using namespace morvex;

namespace {

// The rectangle is given in pixels of an image iw by ih, so these two have to match the source for
// the numbers in the tables to hold.
OperationPtr Crop(int32_t iw, int32_t ih, int32_t l, int32_t t, int32_t w, int32_t h) {
    CropParams p;
    p.imageWidth = iw;
    p.imageHeight = ih;
    p.left = l;
    p.top = t;
    p.width = w;
    p.height = h;
    return CCrop::Create(p);
}

// Swaps the sides: a 2000 by 1000 source becomes 1000 by 2000, which makes the height the limiting
// side of a square box.
OperationPtr QuarterTurn() { return CRotate::Create(0, 1, -1, 0, 0, 0, true); }

// The factor never goes above 1, so a box of 4000 leaves the source at 2000 by 1000. Scaling by
// half makes 1000 by 500, which fits the box at f = 0.5, so the destination is 1000 by 500 and the
// record then brings it to 500 by 250.
TEST(FitSizeForOperations, SizesTheSourceForWhatTheRecordsMake) {
    struct Case {
        const char* name;
        OperationList records;
        int32_t boxW, boxH;
        int32_t width, height;  // expected destination size
    };
    const Case cases[] = {
        // The crop makes 1000 x 1000, which fits as 500 x 500: f = 0.5.
        {"left half crop", {Crop(2000, 1000, 0, 0, 1000, 1000)}, 500, 500, 1000, 500},
        {"no records", {}, 500, 500, 500, 250},
        {"no records, box larger", {}, 4000, 4000, 2000, 1000},
        // 1000 x 2000 fits as 250 x 500: f = 0.25.
        {"quarter turn", {QuarterTurn()}, 500, 500, 500, 250},
        {"scale by half", {CScale::Create(0.5f)}, 500, 500, 1000, 500},
        // A small crop already fits: the source is kept whole.
        {"small crop", {Crop(2000, 1000, 10, 10, 100, 100)}, 500, 500, 2000, 1000},
        {"crop inside a list", {COpArray::Create({Crop(2000, 1000, 0, 0, 1000, 1000)})}, 500, 500, 1000, 500},
        {"non-geometry record", {CBrightness::Create(0.2f)}, 500, 500, 500, 250},
    };
    const PixelBuffer source = bridgetest::Photo(2000, 1000);
    for (const Case& c : cases) {
        PixelBuffer destination;
        FitSizeForOperations(destination, source, c.records, c.boxW, c.boxH);
        EXPECT_EQ(destination.width, c.width) << c.name;
        EXPECT_EQ(destination.height, c.height) << c.name;
        EXPECT_NE(destination.pixels, nullptr) << c.name;
    }
}

// An empty box, a result without area and a source without pixels give no usable factor, so the
// call has to return without touching the destination.
TEST(FitSizeForOperations, NothingToFitLeavesTheDestination) {
    struct Case {
        const char* name;
        OperationList records;
        int32_t boxW, boxH;
    };
    const Case cases[] = {
        {"no records, no box", {}, 0, 500},
        {"records, no box", {Crop(2000, 1000, 0, 0, 1000, 1000)}, 0, 0},
        // A result without area has no scale to fit by.
        {"empty crop", {Crop(2000, 1000, 0, 0, 0, 0)}, 500, 500},
        {"scale to nothing", {CScale::Create(0.0f)}, 500, 500},
    };
    const PixelBuffer source = bridgetest::Photo(2000, 1000);
    for (const Case& c : cases) {
        // Starts from a real picture, so clearing the destination is noticed as well as
        // overwriting it.
        PixelBuffer destination = bridgetest::Photo(3, 2);
        const PixelBuffer before = destination;
        FitSizeForOperations(destination, source, c.records, c.boxW, c.boxH);
        EXPECT_TRUE(bridgetest::SamePixels(destination, before)) << c.name;
    }
    PixelBuffer destination;
    FitSizeForOperations(destination, PixelBuffer(), {Crop(2000, 1000, 0, 0, 1000, 1000)}, 500, 500);
    EXPECT_EQ(destination.pixels, nullptr);
}

TEST(FitSizeForOperations, KeepsThePicture) {
    // Left half red, right half blue: halving keeps the halves.
    PixelBuffer source;
    source.Allocate(200, 100);
    // Fills row by row with the colour change at x = 100, which lands at x = 50 once the width is
    // halved.
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 200; ++x) source.pixels[y * 200 + x] = int32_t(x < 100 ? 0xFFFF0000u : 0xFF0000FFu);
    PixelBuffer destination;
    // The 100 by 100 crop fits the 50 by 50 box at f = 0.5. The destination holds the whole source
    // at that factor, not the cut, so the blue half must still be there.
    FitSizeForOperations(destination, source, {Crop(200, 100, 0, 0, 100, 100)}, 50, 50);
    ASSERT_EQ(destination.width, 100);
    ASSERT_EQ(destination.height, 50);
    // Both samples lie 40 pixels from the seam at x = 50, so blending there cannot disturb the
    // exact comparison.
    EXPECT_EQ(uint32_t(destination.pixels[25 * 100 + 10]), 0xFFFF0000u);
    EXPECT_EQ(uint32_t(destination.pixels[25 * 100 + 90]), 0xFF0000FFu);
}

class LockedLoadsTest : public ::testing::Test {
protected:
    // Stores the bytes unchanged, which lets a test write broken or empty files too; an existing
    // file of that name is replaced.
    std::shared_ptr<platform::StorageFile> Put(const std::wstring& name, const std::vector<uint8_t>& bytes) {
        auto file = platform::ApplicationData::Current().LocalFolder()->CreateFile(
            name, platform::CreationCollisionOption::ReplaceExisting);
        file->WriteAll(bytes);
        return file;
    }
    // w and h are the stored sides. With orientation 6, a 64 by 32 file shows upright as 32 by 64.
    std::shared_ptr<platform::StorageFile> Jpeg(const std::wstring& name, int w, int h, int orientation = 1) {
        return Put(name, testsupport::JpegWithOrientation(testsupport::BlockPattern(w, h), w, h, orientation));
    }
    testsupport::TempHome home_;
};

// The longer upright side becomes 150. 600 by 200 shrinks by 0.25 to 150 by 50, while 64 by 32
// under orientation 6 stands 32 by 64 and grows to 75 by 150. The reported size is that of the
// upright photo before scaling.
TEST_F(LockedLoadsTest, ThumbnailFitsTheBoxUpright) {
    struct Case {
        const char* name;
        int w, h, orientation;
        int thumbW, thumbH;  // the thumbnail
        int loadedW, loadedH;  // reported size: the upright photo
    };
    const Case cases[] = {
        {"large landscape", 600, 200, 1, 150, 50, 600, 200},
        // Small photos are enlarged to the box.
        {"small, turned upright", 64, 32, 6, 75, 150, 32, 64},
        {"small square", 48, 48, 1, 150, 150, 48, 48},
    };
    for (const Case& c : cases) {
        auto file = Jpeg(L"thumb.jpg", c.w, c.h, c.orientation);
        PixelBuffer thumb;
        std::pair<int32_t, int32_t> size{-1, -1};
        ASSERT_TRUE(LoadThumbnail(file, thumb, &size)) << c.name;
        EXPECT_EQ(thumb.width, c.thumbW) << c.name;
        EXPECT_EQ(thumb.height, c.thumbH) << c.name;
        ASSERT_NE(thumb.pixels, nullptr) << c.name;
        EXPECT_EQ(size, std::make_pair(c.loadedW, c.loadedH)) << c.name;
    }
    // The size is optional.
    PixelBuffer thumb;
    EXPECT_TRUE(LoadThumbnail(Jpeg(L"t2.jpg", 64, 32), thumb, nullptr));
    EXPECT_EQ(thumb.width, 150);
}

TEST_F(LockedLoadsTest, ThumbnailTurnedUprightShowsTheTopLeftBlock) {
    // Orientation 6 shows the stored bottom-left block at the top left.
    auto file = Jpeg(L"o6.jpg", 64, 32, 6);
    PixelBuffer thumb;
    ASSERT_TRUE(LoadThumbnail(file, thumb, nullptr));
    // Pixel 5, 5 of the 75 by 150 thumbnail corresponds to about 2, 2 of the upright photo, well
    // inside its first block. The tolerance absorbs JPEG loss and scaling.
    const uint32_t got = uint32_t(thumb.pixels[5 * thumb.width + 5]);
    EXPECT_TRUE(testsupport::Near(got, testsupport::BlockColour(0, 1), 40)) << std::hex << got;
}

TEST_F(LockedLoadsTest, FailedLoadsLeaveTheDestination) {
    // No file at all, a file that starts like a JPEG but breaks off, and a file of zero bytes.
    const std::vector<std::shared_ptr<platform::StorageFile>> files = {
        nullptr, Put(L"bad.jpg", {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3}), Put(L"empty.png", {})};
    for (const auto& file : files) {
        PixelBuffer destination = bridgetest::Photo(3, 2);
        const PixelBuffer before = destination;
        std::pair<int32_t, int32_t> size{-1, -1};
        EXPECT_FALSE(LoadThumbnail(file, destination, &size));
        EXPECT_TRUE(bridgetest::SamePixels(destination, before));
        // The size must stay at its starting value too, so a caller cannot mistake it for the size
        // of a loaded image.
        EXPECT_EQ(size, std::make_pair(-1, -1));
        EXPECT_FALSE(LoadOrientedImageLocked(file, 100, destination, &size));
        EXPECT_EQ(size, std::make_pair(-1, -1));
    }
}

// A bound of 100 turns 300 by 100 into 100 by 33. Both 0 and -1 mean no bound, and unlike a
// thumbnail the image is not enlarged when the bound is larger.
TEST_F(LockedLoadsTest, OrientedLoadIsBoundAndReportsItsSize) {
    struct Case {
        int bound;
        int width, height;
    };
    for (const Case& c : {Case{100, 100, 33}, Case{-1, 300, 100}, Case{0, 300, 100}, Case{1000, 300, 100}}) {
        auto file = Jpeg(L"big.jpg", 300, 100);
        PixelBuffer image;
        std::pair<int32_t, int32_t> size{-1, -1};
        ASSERT_TRUE(LoadOrientedImageLocked(file, c.bound, image, &size)) << c.bound;
        EXPECT_EQ(image.width, c.width) << c.bound;
        EXPECT_EQ(image.height, c.height) << c.bound;
        EXPECT_EQ(size, std::make_pair(image.width, image.height)) << c.bound;
    }
}

TEST_F(LockedLoadsTest, LoadsWaitForTheImageLoadingLock) {
    auto file = Jpeg(L"wait.jpg", 64, 32);
    std::atomic<int> finished{0};
    // Declared outside the locked scope so that it can be joined after the lock is released;
    // joining inside would deadlock, as the thread is waiting for that lock.
    std::thread loader;
    {
        std::lock_guard<std::recursive_mutex> lock(ImageLoadingLock());
        loader = std::thread([&] {
            PixelBuffer a, b;
            if (LoadThumbnail(file, a, nullptr)) ++finished;
            if (LoadOrientedImageLocked(file, -1, b, nullptr)) ++finished;
        });
        // Gives the thread time to reach the lock. If it starts late the count is still 0, so a
        // slow machine cannot make this check fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(finished.load(), 0);
        // The holder itself may load.
        PixelBuffer own;
        // Works because the mutex is recursive: this thread already owns it and takes it again
        // inside the load.
        EXPECT_TRUE(LoadThumbnail(file, own, nullptr));
    }
    loader.join();
    EXPECT_EQ(finished.load(), 2);
}

}  // namespace
