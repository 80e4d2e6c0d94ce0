// Every id of the gradient filters and the dated filter packs, made by the
// factory and run over a generated photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AssetListener.h"
#include "MakeEffect.h"
#include "RecordingListener.h"
#include "TestPhoto.h"
#include "effects/EffectsCatalog.h"

using morvex::Algorithm;
using morvex::EffectParams;
using morvex::EffectsCatalog;
using testsupport::MakeEffect;

namespace {

// Both ends belong to the range.
struct IdRange {
    int32_t first, last;
};

// The ranges hold 79 ids. One added here reaches each test that calls AllIds, but the last test
// keeps its own list of neighbouring ids and has to be changed along with it.
const IdRange kRanges[] = {{201, 206}, {211, 220}, {221, 228}, {250, 274}, {281, 288}, {301, 310}, {461, 472}};

std::vector<int32_t> AllIds() {
    std::vector<int32_t> ids;
    for (const IdRange& r : kRanges)
        for (int32_t id = r.first; id <= r.last; ++id) ids.push_back(id);
    return ids;
}

TEST(GradeFamiliesRender, EveryIdRendersAndReportsFinishedOnce) {
    const int32_t w = 90, h = 60;
    const std::vector<int32_t> photo = testsupport::MakePhoto(w, h);
    for (int32_t id : AllIds()) {
        SCOPED_TRACE(id);
        // The run writes its result into this buffer, so each id starts from a new copy and the
        // photo stays intact for the comparison below.
        std::vector<int32_t> img = photo;
        testsupport::AssetListener listener;
        auto algorithm = MakeEffect(id, &listener, img, w, h, 0);
        ASSERT_TRUE(algorithm);
        algorithm->Run();
        EXPECT_EQ(listener.started, 0);
        EXPECT_EQ(listener.finished, 1);
        EXPECT_EQ(listener.lastPixels, img.data());
        EXPECT_EQ(listener.lastWidth, w);
        EXPECT_EQ(listener.lastHeight, h);
        // These effects work from the picture alone; a load of any asset would show up here.
        EXPECT_TRUE(listener.loaded.empty());
        EXPECT_NE(img, photo);
        // The cast to unsigned keeps the sign bit from spreading in the shift, so the top byte can
        // be compared with 0xFF.
        EXPECT_TRUE(std::all_of(img.begin(), img.end(), [](int32_t v) { return (uint32_t(v) >> 24) == 0xFF; }));
        EXPECT_EQ(algorithm->secondPixels, nullptr) << "a layer built by the run is released";
    }
}

TEST(GradeFamiliesRender, NoMemberReadsTheLevel) {
    const int32_t w = 40, h = 30;
    const std::vector<int32_t> photo = testsupport::MakePhoto(w, h);
    for (int32_t id : AllIds()) {
        SCOPED_TRACE(id);
        std::vector<int32_t> low = photo, high = photo;
        testsupport::RecordingListener la, lb;
        auto a = MakeEffect(id, &la, low, w, h, -50);
        auto b = MakeEffect(id, &lb, high, w, h, 50);
        ASSERT_TRUE(a && b);
        a->Run();
        b->Run();
        EXPECT_EQ(low, high);
    }
}

// With the first flag 0 the picture's words hold red in the low byte: the
// same picture stored that way comes out as the same result stored that way.
TEST(GradeFamiliesRender, ChannelOrderOfThePictureIsHonoured) {
    const int32_t w = 48, h = 32;
    const std::vector<int32_t> photo = testsupport::MakePhoto(w, h);
    // Exchanges red and blue and keeps alpha and green: 0xFF102030 becomes 0xFF302010. Applied
    // twice it restores the word, so it serves for the input and for the result. The vector is
    // taken by value, which leaves the photo unchanged.
    auto swapped = [](std::vector<int32_t> v) {
        for (int32_t& p : v) {
            const uint32_t u = uint32_t(p);
            p = int32_t((u & 0xFF00FF00u) | ((u >> 16) & 0xFF) | ((u & 0xFF) << 16));
        }
        return v;
    };
    for (int32_t id : AllIds()) {
        SCOPED_TRACE(id);
        std::vector<int32_t> plain = photo, other = swapped(photo);
        testsupport::RecordingListener la, lb;
        auto a = MakeEffect(id, &la, plain, w, h, 0);
        auto b = MakeEffect(id, &lb, other, w, h, 0);
        ASSERT_TRUE(a && b);
        // Has to be set before Run. Only b gets it; a stays as the factory made it and serves as
        // the reference.
        b->swapRedBlue = 0;
        a->Run();
        b->Run();
        EXPECT_EQ(swapped(other), plain);
    }
}

TEST(GradeFamiliesRender, EmptyImageIsReportedOnce) {
    for (int32_t id : AllIds()) {
        SCOPED_TRACE(id);
        // The data pointer of an empty vector may be null, so the run must report without touching
        // a pixel.
        std::vector<int32_t> img;
        testsupport::RecordingListener listener;
        auto algorithm = MakeEffect(id, &listener, img, 0, 0, 0);
        ASSERT_TRUE(algorithm);
        algorithm->Run();
        EXPECT_EQ(listener.finished.size(), 1u);
    }
}

TEST(GradeFamiliesRender, GapsAroundThePacksYieldNothing) {
    std::vector<int32_t> img(4, 0);
    // The ids just outside the ranges, such as 200 and 207 around 201 to 206, and 276 besides. 220
    // and 221 adjoin, so nothing lies between them. The result pointer is declared inside the loop
    // so that none is left over from an earlier id.
    for (int32_t id : {200, 207, 210, 229, 249, 275, 276, 280, 289, 300, 311, 460, 473}) {
        std::shared_ptr<Algorithm> out;
        EffectParams params{};
        EffectsCatalog::GetInstance().CreateAlgorithm(out, id, nullptr, img.data(), 2, 2, 0, &params);
        EXPECT_FALSE(out) << id;
    }
}

}  // namespace
