/*
 * Runs the mix effects on small pictures with flat masks served by a recording listener and checks
 * pixels, loads and reports. Pixel tests rebuild the expected colours with the same integer steps,
 * so every truncation has to match. The others pin down the course of a run: ids outside the
 * family do nothing, a failed mask ends the run with the picture unchanged, and a call that comes
 * after the finish has no effect.
 */
#include "effects/FiltersMix140_157.h"

#include <gtest/gtest.h>

#include <vector>

#include "RecordingListener.h"
#include "TestPhoto.h"
#include "imagecore/LookupTables.h"

using morvex::FiltersMix140_157;
using testsupport::Argb;
using testsupport::RecordingListener;

namespace {

constexpr const char* kMask152 = "Assets\\masks\\r152_4.jpg";
constexpr const char* kMask154 = "Assets\\masks\\r154_4.jpg";

// The constructor performs the whole run, so a MixRun is read only for its results: the changed
// picture and what the listener recorded. Each mask path gets the same flat colour, whichever ones
// the id asks for.
struct MixRun {
    std::vector<int32_t> img;
    RecordingListener listener;

    MixRun(int32_t id, std::vector<int32_t> start, int32_t w, int32_t h, int32_t mask = Argb(255, 255, 255, 255))
        : img(std::move(start)) {
        for (const char* m : {kMask152, kMask154, "Assets\\masks\\r155_2.jpg", "Assets\\masks\\r155_5.png",
                              "Assets\\masks\\r155_6.jpg", "Assets\\masks\\r155_7.jpg", "Assets\\masks\\r156_2.jpg",
                              "Assets\\masks\\r156_6.jpg"})
            listener.SetImage(m, mask);
        FiltersMix140_157 effect(&listener, img.data(), w, h, id);
        effect.Run();
    }
};

TEST(FiltersMix, IdsOutsideTheFamilyDoNothing) {
    const int32_t w = 6, h = 5;
    const auto photo = testsupport::MakePhoto(w, h);
    // 139 and 157 lie just outside the two ends of the family.
    for (int32_t id : {139, 157, 0, -1}) {
        SCOPED_TRACE(id);
        MixRun r(id, photo, w, h);
        EXPECT_TRUE(r.listener.finished.empty());
        EXPECT_TRUE(r.listener.loads.empty());
        EXPECT_EQ(r.img, photo);
    }
}

// 152: red and green trunc(c * 0.3) + trunc(c * 0.7), blue trunc(b * 0.7) +
// trunc((255 - b) * 0.3), each then multiplied by the mask.
TEST(FiltersMix, Member152FadesBlueAgainstItsInverse) {
    // The shares of 0.3 and 0.7 are truncated one by one: red 37 gives 11 + 25 = 36, not 37, and a
    // mask of 128 then makes it 36 * 128 >> 8 = 18.
    auto a = [](int32_t v) { return int32_t(v * 0.3f); };
    auto b = [](int32_t v) { return int32_t(0.7f * v); };
    struct Case {
        int32_t r, g, bl, mask;
    };
    for (const Case& c : {Case{100, 200, 0, 255}, Case{0, 255, 255, 255}, Case{37, 91, 140, 128}, Case{255, 1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.bl << " mask " << c.mask);
        // The start alpha of 9 has to come out as 255. A white mask still darkens a little, since
        // >> 8 divides by 256: 76 becomes 76 * 255 >> 8 = 75.
        MixRun run(152, std::vector<int32_t>(4, Argb(9, c.r, c.g, c.bl)), 2, 2, Argb(255, c.mask, c.mask, c.mask));
        ASSERT_EQ(run.listener.finished.size(), 1u);
        ASSERT_EQ(run.listener.loads.size(), 1u);
        EXPECT_EQ(run.listener.loads[0].path, kMask152);
        const int32_t m = c.mask;
        const int32_t expected = Argb(255, ((a(c.r) + b(c.r)) * m) >> 8, ((a(c.g) + b(c.g)) * m) >> 8,
                                      ((b(c.bl) + a(255 - c.bl)) * m) >> 8);
        for (int32_t v : run.img) EXPECT_EQ(v, expected);
    }
    // A blue of 0 becomes trunc(255 * 0.3) = 76 before the mask.
    EXPECT_EQ(b(0) + a(255), 76);
}

// 153 and 154 share the curves; 154 then screens with #E9077C at 0.3 and
// multiplies the mask in.
TEST(FiltersMix, Member154ContinuesWhere153Stops) {
    const int32_t w = 16, h = 12;
    const auto photo = testsupport::MakePhoto(w, h);
    const int32_t points[] = {0, 0, 95, 80, 159, 181, 255, 255, 0, 0, 57, 46, 130, 127, 181, 199, 255, 255, 0, 43, 255, 211};
    // Counts are in numbers, not points: 8, 10 and 4 split the list into four points for red, five
    // for green and two for blue.
    const int32_t counts[] = {8, 10, 4};
    const morvex::Curves curves(points, counts);
    const int32_t mask = 200;
    MixRun r153(153, photo, w, h), r154(154, photo, w, h, Argb(255, mask, mask, mask));
    ASSERT_EQ(r153.listener.finished.size(), 1u);
    ASSERT_EQ(r154.listener.finished.size(), 1u);
    EXPECT_TRUE(r153.listener.loads.empty());
    ASSERT_EQ(r154.listener.loads.size(), 1u);
    EXPECT_EQ(r154.listener.loads[0].path, kMask154);
    const int32_t colour[3] = {0xE9, 0x07, 0x7C};
    for (size_t i = 0; i < photo.size(); ++i) {
        const uint32_t p = uint32_t(photo[i]);
        const int32_t in[3] = {int32_t((p >> 16) & 0xFF), int32_t((p >> 8) & 0xFF), int32_t(p & 0xFF)};
        int32_t c153[3], c154[3];
        for (int k = 0; k < 3; ++k) {
            c153[k] = curves.tables[k][in[k]];
            // A blue curve value of 43 screens to 255 - (212 * 131 >> 8) = 147, mixes to 44 + 30 =
            // 74 and ends, with a mask of 200, at 74 * 200 >> 8 = 57.
            const int32_t screen = 255 - (((255 - c153[k]) * (255 - colour[k])) >> 8);
            c154[k] = ((int32_t(screen * 0.3f) + int32_t(0.7f * c153[k])) * mask) >> 8;
        }
        // ASSERT ends the test at the first wrong pixel instead of printing one failure for each
        // of them.
        ASSERT_EQ(r153.img[i], Argb(255, c153[0], c153[1], c153[2])) << i;
        ASSERT_EQ(r154.img[i], Argb(255, c154[0], c154[1], c154[2])) << i;
    }
}

// 155 and 156 load several masks in turn; one that fails part-way leaves
// the picture as it was and still reports once.
TEST(FiltersMix, MaskMissingPartWayLeavesThePicture) {
    const int32_t w = 10, h = 8;
    const auto photo = testsupport::MakePhoto(w, h);
    struct Case {
        int32_t id;
        std::vector<const char*> served;  // the masks that load; the next one fails
    };
    const std::vector<Case> cases = {
        {155, {"Assets\\masks\\r155_2.jpg"}},
        {155, {"Assets\\masks\\r155_2.jpg", "Assets\\masks\\r155_5.png", "Assets\\masks\\r155_6.jpg"}},
        {156, {"Assets\\masks\\r156_2.jpg"}},
        {156, {"Assets\\masks\\r156_2.jpg", "Assets\\masks\\r155_6.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " after " << c.served.size() << " masks");
        std::vector<int32_t> img = photo;
        RecordingListener listener;
        // Paths that are not set here fail to load. The order of served has to match the order in
        // which the effect asks; 156 shares r155_6.jpg with 155.
        for (const char* m : c.served) listener.SetImage(m, Argb(255, 128, 90, 200));
        FiltersMix140_157 effect(&listener, img.data(), w, h, c.id);
        effect.Run();
        ASSERT_EQ(listener.finished.size(), 1u);
        EXPECT_EQ(listener.finished[0].pixels, img.data());
        // The extra load is the one that failed, and no further mask is asked for after it.
        EXPECT_EQ(listener.loads.size(), c.served.size() + 1);
        // The effect must therefore hold back its changes to the caller's pixels until the last
        // mask has arrived.
        EXPECT_EQ(img, photo);
    }
}

// A report that reaches the effect after it has finished goes nowhere.
TEST(FiltersMix, LateReportsAreIgnored) {
    const int32_t w = 8, h = 8;
    for (int32_t id : {150, 153, 154}) {
        SCOPED_TRACE(id);
        std::vector<int32_t> img = testsupport::MakePhoto(w, h);
        RecordingListener listener;
        // 154 needs its mask to get through a normal run before the late call is tried.
        listener.SetImage(kMask154, Argb(255, 100, 100, 100));
        FiltersMix140_157 effect(&listener, img.data(), w, h, id);
        effect.Run();
        ASSERT_EQ(listener.finished.size(), 1u);
        const auto after = img;
        // Calls the effect's own callback by hand once Run is over. If it still took part, the
        // listener would get a second report or the picture would change again.
        effect.OnAlgorithmFinished(img.data(), w, h);
        EXPECT_EQ(listener.finished.size(), 1u);
        EXPECT_EQ(img, after);
    }
}

}  // namespace
