/*
 * Runs the five vignette colour recipes, ids 56 and 58 to 61, on pictures of a few pixels and
 * compares each result with the arithmetic worked out by hand. The recording listener supplies a
 * mask of one colour and counts the loads and notifications. Each recipe grades the pixel first
 * and then scales it by the mask as value * mask >> 8, so even a white mask turns 255 into 254.
 */
#include "effects/Lomo1.h"

#include <gtest/gtest.h>

#include <vector>

#include "RecordingListener.h"
#include "TestPhoto.h"

using morvex::Lomo1;
using testsupport::Argb;
using testsupport::RecordingListener;

namespace {

uint32_t U(int32_t v) { return uint32_t(v); }
const char* kVignette = "Assets\\masks\\r004.jpg";

// Scales i by 1 + v / 50, truncates, and caps at 255. Contrast(10, 16) is 19.2, cut to 19;
// Contrast(40, 250) would be 450 and gives 255.
int32_t Contrast(int32_t v, int32_t i) {
    const int32_t t = int32_t(i * (v * 0.02f + 1.0f));
    return t > 255 ? 255 : t;
}

std::vector<int32_t> RunLomo(int32_t id, std::vector<int32_t> img, int32_t mask, RecordingListener& l) {
    l.SetImage(kVignette, mask);
    Lomo1(&l, img.data(), int32_t(img.size()), 1, id).Run();
    return img;
}

TEST(Lomo1, Id56WhiteMaskTakes255To254) {
    RecordingListener l;
    auto out = RunLomo(56, {Argb(0x00, 255, 100, 0)}, Argb(0xFF, 255, 255, 255), l);
    // Red is already at the cap, so only the mask lowers it, to 254. The input alpha of 0 comes
    // out as 0xFF.
    EXPECT_EQ(U(out[0]), U(Argb(0xFF, 254, Contrast(10, 100) * 255 >> 8, 0)));
    ASSERT_EQ(l.loads.size(), 1u);
    EXPECT_EQ(l.loads[0].path, kVignette);
    EXPECT_EQ(l.started, 0);
    EXPECT_EQ(l.finished.size(), 1u);
}

TEST(Lomo1, Id58BalancesAtStrength137) {
    RecordingListener l;
    auto out = RunLomo(58, {Argb(0xFF, 0, 0, 0)}, Argb(0xFF, 255, 255, 255), l);
    // The offset lifts black to 16, contrast makes it 19, and the mask leaves 19 * 255 >> 8 = 18.
    // Blue's -32 is clamped at 0.
    const int32_t lifted = Contrast(10, 16) * 255 >> 8;  // offsets 16, 16, -32
    EXPECT_EQ(U(out[0]), U(Argb(0xFF, lifted, lifted, 0)));
}

TEST(Lomo1, Id59KeepsGreenAtLeast47BeforeTheMask) {
    RecordingListener l;
    auto out = RunLomo(59, {Argb(0xFF, 0, 0, 0), Argb(0xFF, 100, 250, 100)}, Argb(0xFF, 255, 128, 255), l);
    // Green's floor applies before the mask, so the output can be lower: 47 * 128 >> 8 = 23.
    // Blue's 8 is added after contrast, as the second pixel shows.
    EXPECT_EQ(U(out[0]), U(Argb(0xFF, 0, 47 * 128 >> 8, 8 * 255 >> 8)));
    EXPECT_EQ(U(out[1]), U(Argb(0xFF, Contrast(40, 100) * 255 >> 8, 255 * 128 >> 8,
                                (Contrast(25, 100) + 8) * 255 >> 8)));
}

TEST(Lomo1, Id60StretchesGreenOnly) {
    RecordingListener l;
    auto out = RunLomo(60, {Argb(0xFF, 31, 31, 31), Argb(0xFF, 207, 207, 207), Argb(0xFF, 119, 119, 119)},
                       Argb(0xFF, 255, 255, 255), l);
    // Green maps 31 to 0 and 207 to 255, while red and blue are only scaled by the mask.
    EXPECT_EQ(U(out[0]), U(Argb(0xFF, 31 * 255 >> 8, 0, 31 * 255 >> 8)));
    EXPECT_EQ(U(out[1]), U(Argb(0xFF, 207 * 255 >> 8, 254, 207 * 255 >> 8)));
    EXPECT_EQ((U(out[2]) >> 8) & 0xFF, uint32_t(127 * 255 >> 8));  // (119 - 31) / 176 of 255
}

TEST(Lomo1, Id61ThresholdsTheGreyAndUsesTheMaskRed) {
    RecordingListener l;
    // Greys: 98 (at or below 100), 254 (at or above 200).
    auto out = RunLomo(61, {Argb(0xFF, 100, 100, 100), Argb(0xFF, 255, 255, 255)}, Argb(0xFF, 200, 10, 20), l);
    EXPECT_EQ(U(out[0]), 0xFF000000u);
    const uint32_t v = 255 * 200 >> 8;
    EXPECT_EQ(U(out[1]), 0xFF000000u | v << 16 | v << 8 | v);

    // With the second flag 0 the mask's red is read from bits 0-7.
    std::vector<int32_t> img = {Argb(0xFF, 255, 255, 255)};
    RecordingListener l2;
    l2.SetImage(kVignette, Argb(0xFF, 200, 10, 20));
    Lomo1 a(&l2, img.data(), 1, 1, 61);
    // Only the mask's channel order changes, so the factor becomes 20 instead of 200 and white
    // ends at 19 instead of 199.
    a.swapRedBlueSecond = 0;
    a.Run();
    const uint32_t w = 255 * 20 >> 8;
    EXPECT_EQ(U(img[0]), 0xFF000000u | w << 16 | w << 8 | w);
}

TEST(Lomo1, OtherIdsLeaveTheImageAndReportNothing) {
    for (int32_t id : {55, 57, 62}) {
        std::vector<int32_t> img = testsupport::MakePhoto(4, 4);
        const auto before = img;
        RecordingListener l;
        l.SetImage(kVignette, Argb(0xFF, 255, 255, 255));
        Lomo1(&l, img.data(), 4, 4, id).Run();
        EXPECT_EQ(img, before);
        // An unhandled id does not even report that it finished, unlike a handled id whose mask
        // fails to load.
        EXPECT_TRUE(l.finished.empty());
        EXPECT_TRUE(l.loads.empty());
    }
}

TEST(Lomo1, MissingVignetteLeavesTheImageAndReportsFinishedOnce) {
    for (int32_t id : {56, 58, 59, 60, 61}) {
        std::vector<int32_t> img = testsupport::MakePhoto(4, 4);
        const auto before = img;
        RecordingListener l;
        // No image is registered, so the mask load fails. The finish is still reported, which a
        // caller waiting for it depends on.
        Lomo1(&l, img.data(), 4, 4, id).Run();
        EXPECT_EQ(img, before) << id;
        EXPECT_EQ(l.finished.size(), 1u) << id;
    }
}

}  // namespace
