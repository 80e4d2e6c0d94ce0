/*
 * Checks two channel effects on images of one or two pixels, small enough to work out the expected
 * words by hand. Each test runs an effect in place over its own vector, then compares the pixels,
 * and in most cases also what the recording listener was told.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RecordingListener.h"
#include "effects/SelfMadeAlgorithm.h"
#include "effects/SwapEffectAlgorithm.h"

using morvex::SelfMadeAlgorithm;
using morvex::SwapEffectAlgorithm;
using testsupport::Argb;
using testsupport::RecordingListener;

namespace {

// Makes pixels unsigned, so that they compare with the hex literals without a sign mismatch.
uint32_t U(int32_t v) { return uint32_t(v); }

TEST(SwapEffect, ExchangesChannelsPerRow) {
    struct Case {
        int32_t id;
        uint32_t expected;
    };
    // Input 0x80102030: red 0x10, green 0x20, blue 0x30.
    const Case cases[] = {
        {28, 0xFF203010u}, {47, 0xFF201030u}, {48, 0xFF301020u}, {49, 0xFF103020u}, {50, 0x80102030u},
    };
    // Id 28 writes green, blue, red into the red, green and blue places, giving 203010. Id 50
    // leaves the pixel alone, with its alpha of 0x80, yet still reports finished once.
    for (const Case& c : cases) {
        std::vector<int32_t> img = {int32_t(0x80102030u)};
        RecordingListener l;
        SwapEffectAlgorithm(&l, img.data(), 1, 1, c.id).Run();
        EXPECT_EQ(U(img[0]), c.expected) << c.id;
        EXPECT_EQ(l.finished.size(), 1u);
        EXPECT_EQ(l.started, 0);
    }
}

TEST(SwapEffect, GreyStaysGreyUnder49) {
    std::vector<int32_t> img = {Argb(0xFF, 77, 77, 77), Argb(0x00, 200, 200, 200)};
    RecordingListener l;
    SwapEffectAlgorithm(&l, img.data(), 2, 1, 49).Run();
    EXPECT_EQ(U(img[0]), U(Argb(0xFF, 77, 77, 77)));
    // The second pixel came in with alpha 0, so this also shows that alpha is set to full.
    EXPECT_EQ(U(img[1]), U(Argb(0xFF, 200, 200, 200)));
}

TEST(SwapEffect, ReadsWithTheChannelOrderFlag) {
    std::vector<int32_t> img = {int32_t(0x80102030u)};
    RecordingListener l;
    SwapEffectAlgorithm a(&l, img.data(), 1, 1, 28);
    a.swapRedBlue = 0;  // red 0x30, blue 0x10
    a.Run();
    EXPECT_EQ(U(img[0]), 0xFF201030u);  // green, blue, red
}

// The tone reaches 255 in each channel, and 255 * 255 >> 8 is 254, or FE.
TEST(SelfMade, Id25OnWhiteClampsEveryToneAndMultipliesTo254) {
    std::vector<int32_t> img = {Argb(0x10, 255, 255, 255)};
    RecordingListener l;
    SelfMadeAlgorithm(&l, img.data(), 1, 1, 25).Run();
    EXPECT_EQ(U(img[0]), 0xFFFEFEFEu);
    EXPECT_EQ(l.finished.size(), 1u);
}

TEST(SelfMade, TonedChannelsMultiplyTheOriginal) {
    // Id 14: grey 99 -> CC (40, 0, -40) -> 139, 99, 59 -> BR -10 (-25) -> 114, 74, 34.
    std::vector<int32_t> img = {Argb(0xFF, 100, 100, 100)};
    RecordingListener l;
    SelfMadeAlgorithm(&l, img.data(), 1, 1, 14).Run();
    // The shift drops the fraction: 44, 28 and 13.
    EXPECT_EQ(U(img[0]), U(Argb(0xFF, 100 * 114 >> 8, 100 * 74 >> 8, 100 * 34 >> 8)));

    // Id 25: red 100 -> +50 -> +101 = 251; green 100 -> -50 -> +101 = 151; blue 100 -> +101 = 201.
    std::vector<int32_t> c = {Argb(0xFF, 100, 100, 100)};
    SelfMadeAlgorithm(&l, c.data(), 1, 1, 25).Run();
    EXPECT_EQ(U(c[0]), U(Argb(0xFF, 100 * 251 >> 8, 100 * 151 >> 8, 100 * 201 >> 8)));
}

// Unlike id 50 of the swap effect, an id without a recipe doesn't report finished.
TEST(SelfMade, OtherIdsDoNothingAndReportNothing) {
    std::vector<int32_t> img = {Argb(0x20, 1, 2, 3)};
    RecordingListener l;
    SelfMadeAlgorithm(&l, img.data(), 1, 1, 15).Run();
    EXPECT_EQ(U(img[0]), U(Argb(0x20, 1, 2, 3)));
    EXPECT_TRUE(l.finished.empty());
}

}  // namespace
