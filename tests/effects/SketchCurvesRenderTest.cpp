// Every id of the sketch, curves, filter-mix and pencil families through the
// factory, on a photo, with the generated package masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AssetListener.h"
#include "effects/EffectsCatalog.h"
#include "MakeEffect.h"
#include "RecordingListener.h"
#include "TestPhoto.h"

using testsupport::AssetListener;
using testsupport::RecordingListener;
using testsupport::MakeEffect;

namespace {

// One row covers the ids from first to last, both included, that share a mask count and a way of
// returning the result.
struct RenderCase {
    int32_t first, last;
    int32_t masks;     // package images each run loads (155, 156 and 1800-1803 try masks at one pixel first)
    bool newBuffer;    // the result is a buffer of the effect's own
};

// The tests below walk this table, so an id missing here goes untested. Rows that load masks all
// rewrite the input, which the missing-mask test relies on when it expects the input pointer back.
const RenderCase kCases[] = {
    {46, 46, 0, true},      {87, 88, 0, true},      {89, 89, 0, false},    // sketch filter
    {101, 105, 1, false},   {106, 132, 0, false},                         // curves looks
    {140, 151, 0, false},   {152, 152, 1, false},   {153, 153, 0, false},  // filter mix
    {154, 154, 1, false},   {155, 155, 8, false},   {156, 156, 6, false},  //
    {1800, 1803, 3, false}, {1804, 1804, 1, false}, {1805, 1805, 0, false},  // pencil sketches
};

TEST(SketchCurvesRender, EveryIdRendersAPhotoAndReportsFinishedOnce) {
    const int32_t w = 120, h = 80;
    const std::vector<int32_t> photo = testsupport::MakePhoto(w, h);
    for (const RenderCase& c : kCases) {
        for (int32_t id = c.first; id <= c.last; ++id) {
            // Both ends and the middle of the level range. The middle matters as well: at 0, 0 an
            // effect must still change the photo.
            for (auto [level, second] : {std::pair{-50, -50}, std::pair{0, 0}, std::pair{50, 50}}) {
                SCOPED_TRACE(testing::Message() << "id " << id << " levels " << level << "," << second);
                std::vector<int32_t> img = photo;
                AssetListener listener;
                auto algorithm = MakeEffect(id, &listener, img, w, h, level, second);
                ASSERT_TRUE(algorithm);
                algorithm->Run();
                // The effect is destroyed before its result is read, so the reported pixels must
                // not belong to it.
                algorithm.reset();
                // Fatal on failure, because the lines below use the reported pointer.
                ASSERT_EQ(listener.finished, 1);
                EXPECT_EQ(listener.lastWidth, w);
                EXPECT_EQ(listener.lastHeight, h);
                // The message is built only when the check fails, so front() is not called on an
                // empty list.
                EXPECT_TRUE(listener.failed.empty()) << listener.failed.front();
                EXPECT_EQ(int32_t(listener.loaded.size()), c.masks);
                std::unique_ptr<int32_t[]> owned;
                if (c.newBuffer) {
                    ASSERT_NE(listener.lastPixels, img.data());
                    // The reported buffer now belongs to the test. It is released at the end of
                    // this pass, after the last use of out, and also when an assertion returns
                    // early.
                    owned.reset(listener.lastPixels);
                    EXPECT_EQ(img, photo) << "the input stays as it was";
                } else {
                    ASSERT_EQ(listener.lastPixels, img.data());
                }
                const int32_t* out = listener.lastPixels;
                EXPECT_FALSE(std::equal(out, out + w * h, photo.begin()));
                // Each output pixel must be opaque, whichever of the two buffers holds it.
                EXPECT_TRUE(std::all_of(out, out + w * h, [](int32_t v) { return (uint32_t(v) >> 24) == 0xFF; }));
            }
        }
    }
}

// Even ids with a mask count above 0 must see the zero size before they ask for an image, and
// still report finished so that the caller is not left waiting.
TEST(SketchCurvesRender, EmptyImageReportsOnceWithoutLoading) {
    for (const RenderCase& c : kCases) {
        for (int32_t id = c.first; id <= c.last; ++id) {
            SCOPED_TRACE(id);
            std::vector<int32_t> img;
            RecordingListener listener;
            auto algorithm = MakeEffect(id, &listener, img, 0, 0, 0, 0);
            ASSERT_TRUE(algorithm);
            algorithm->Run();
            EXPECT_EQ(listener.finished.size(), 1u);
            EXPECT_TRUE(listener.loads.empty());
        }
    }
}

// No mask can be had: the families that load one leave the photo as it was.
TEST(SketchCurvesRender, MissingMasksLeaveThePhotoUnchanged) {
    const int32_t w = 40, h = 30;
    const std::vector<int32_t> photo = testsupport::MakePhoto(w, h);
    for (const RenderCase& c : kCases) {
        // Families without masks have nothing to miss, and would rightly change the photo.
        if (c.masks == 0) continue;
        for (int32_t id = c.first; id <= c.last; ++id) {
            SCOPED_TRACE(id);
            std::vector<int32_t> img = photo;
            // No image is registered, so every request fails but is still recorded in loads.
            RecordingListener listener;
            auto algorithm = MakeEffect(id, &listener, img, w, h, 0, 0);
            ASSERT_TRUE(algorithm);
            algorithm->Run();
            ASSERT_EQ(listener.finished.size(), 1u);
            EXPECT_EQ(listener.finished[0].pixels, img.data());
            EXPECT_EQ(img, photo);
            EXPECT_EQ(listener.loads.size(), 1u) << "stops at the first missing mask";
        }
    }
}

// The app's listener frees its cached images when it loads one it does not
// hold, so a mask must not be read after the next load: the same run with
// every earlier mask overwritten at each load gives the same picture.
TEST(SketchCurvesRender, NoMaskIsReadAfterTheNextLoad) {
    // Keeps the address and length of each mask it has handed out and spoils them all at the next
    // request. The buffers must stay allocated in the base listener, since they are written to
    // long after they were served.
    struct Evicting : RecordingListener {
        std::vector<std::pair<int32_t*, size_t>> served;
        int32_t* LoadScaledImage(const char* path, int32_t w, int32_t h, bool flag) override {
            // Runs before the base load, so the mask about to be returned is still intact when the
            // effect gets it.
            for (auto [p, n] : served) std::fill(p, p + n, int32_t(0x5A3C2D1E));
            int32_t* p = RecordingListener::LoadScaledImage(path, w, h, flag);
            // A failed load is not remembered; a null entry would be written through at the next
            // request.
            if (p) served.emplace_back(p, size_t(w) * h);
            return p;
        }
    };
    // Both listeners need every path these families ask for. One left out would fail to load and
    // end the run early, which the load count below would show.
    const char* masks[] = {"Assets\\masks\\r002.png",     "Assets\\masks\\r152_4.jpg",  "Assets\\masks\\r154_4.jpg",
                           "Assets\\masks\\r155_2.jpg",   "Assets\\masks\\r155_5.png",  "Assets\\masks\\r155_6.jpg",
                           "Assets\\masks\\r155_7.jpg",   "Assets\\masks\\r156_2.jpg",  "Assets\\masks\\r156_6.jpg",
                           "Assets\\masks\\s1800_3.jpg",  "Assets\\masks\\s1800_7.jpg", "Assets\\masks\\s1801_2.jpg",
                           "Assets\\masks\\s1801_5.jpg",  "Assets\\masks\\s1802_2.jpg", "Assets\\masks\\s1803_1.jpg",
                           "Assets\\masks\\s1803_4.jpg",  "Assets\\masks\\s1804_1.jpg"};
    const int32_t w = 24, h = 18;
    const std::vector<int32_t> photo = testsupport::MakePhoto(w, h);
    for (const RenderCase& c : kCases) {
        if (c.masks == 0) continue;
        for (int32_t id = c.first; id <= c.last; ++id) {
            SCOPED_TRACE(id);
            std::vector<int32_t> plainImg = photo, evictedImg = photo;
            RecordingListener plain;
            Evicting evicting;
            int32_t k = 0;
            for (const char* m : masks) {
                // Each mask gets a flat colour of its own, from (90, 160, 40) for the first to
                // (106, 144, 88) for the last, so mixing up two masks can alter the picture too.
                const int32_t word = testsupport::Argb(200, 90 + k, 160 - k, 40 + 3 * k);
                plain.SetImage(m, word);
                evicting.SetImage(m, word);
                ++k;
            }
            auto a = MakeEffect(id, &plain, plainImg, w, h, 0, 0);
            auto b = MakeEffect(id, &evicting, evictedImg, w, h, 0, 0);
            a->Run();
            b->Run();
            // Shows that the run got through all its masks; a run cut short would make the
            // comparison below prove little.
            ASSERT_EQ(plain.loads.size(), size_t(c.masks));
            EXPECT_EQ(evicting.finished.size(), 1u);
            EXPECT_EQ(evictedImg, plainImg);
            // Two untouched photos would also be equal, so the effect must have done something.
            EXPECT_NE(plainImg, photo);
        }
    }
}

}  // namespace
