/*
 * Checks SimpleToneAlgorithm, which recolours pixels by a numbered recipe, and
 * SimpleEffectAlgorithm, which combines such a toning with a mask loaded through the listener. The
 * tests fill a buffer, register mask colours by path, call Run and compare the buffer changed in
 * place with values computed by hand. Grey conversion comes first, then colour balance, brightness
 * and contrast, with truncation along the way. Any mask is applied to the toned pixel. The last
 * test holds the fast route for big images to the result of running each row separately.
 */
#include "effects/ToningEffects.h"

#include <gtest/gtest.h>

#include <vector>

#include "RecordingListener.h"
#include "TestPhoto.h"

using morvex::SimpleEffectAlgorithm;
using morvex::SimpleToneAlgorithm;
using testsupport::Argb;
using testsupport::RecordingListener;

namespace {

uint32_t U(int32_t v) { return uint32_t(v); }

TEST(SimpleTone, Id1IsTheWeightedGreyWithTheOriginalAlpha) {
    std::vector<int32_t> img = {Argb(0x80, 255, 255, 255), Argb(0x10, 200, 100, 50), Argb(0xFF, 0, 0, 0),
                                Argb(0x00, 12, 240, 7)};
    // Run overwrites its input, so the expected grey and the kept alpha must come from a copy.
    const auto before = img;
    RecordingListener l;
    SimpleToneAlgorithm(&l, img.data(), 2, 2, 1, 0).Run();
    for (size_t i = 0; i < img.size(); ++i) {
        const uint32_t g = uint32_t(testsupport::WeightedGrey(U(before[i])));
        EXPECT_EQ(U(img[i]), (U(before[i]) & 0xFF000000u) | g << 16 | g << 8 | g) << i;
    }
    EXPECT_EQ(U(img[0]) & 0xFF, 254u);  // white greys to 254
    EXPECT_EQ(l.started, 0);
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, img.data());
}

TEST(SimpleTone, RecipesComposeColourBalanceBrightnessContrast) {
    // Offsets at strength 70 truncate toward zero.
    const int32_t g = testsupport::WeightedGrey(U(Argb(0, 100, 100, 100)));
    ASSERT_EQ(g, 99);  // 30 + 58 + 11
    struct Case {
        int32_t id;
        int32_t r, g, b;
    };
    // For id 5 the order matters: red is (99 + 50) * 1.2 = 178, while contrast before brightness
    // would give 118 + 50 = 168. Green is (99 - 42 + 50) * 1.2 = 128. In id 2, 70 percent of -25
    // is -17.5, which truncates to -17.
    const Case cases[] = {
        {2, g - 17, g, g + 35},  // CC -25 0 50
        {3, g + 35, g, g - 28},  // CC 50 0 -40
        {13, g - 14, g, g + 14},
        // CC 0 -60 0 takes 42 from green; BR 20 adds 50; CT 10 scales by 1.2.
        {5, int32_t((g + 50) * 1.2f), int32_t((g - 42 + 50) * 1.2f), int32_t((g + 50) * 1.2f)},
        {99, g, g, g},  // no row: plain grey
    };
    for (const Case& c : cases) {
        std::vector<int32_t> img = {Argb(0xFF, 100, 100, 100)};
        RecordingListener l;
        SimpleToneAlgorithm(&l, img.data(), 1, 1, c.id, 0).Run();
        EXPECT_EQ(U(img[0]), U(Argb(0xFF, c.r, c.g, c.b))) << c.id;
    }
}

TEST(SimpleTone, HonoursTheChannelOrderFlag) {
    std::vector<int32_t> img = {Argb(0xFF, 100, 100, 100)};
    RecordingListener l;
    SimpleToneAlgorithm a(&l, img.data(), 1, 1, 2, 0);
    // The flag is a field and not a constructor argument, so it has to be set between construction
    // and Run.
    a.swapRedBlue = 0;
    a.Run();
    // Red (now bits 0-7) drops by 17, blue (bits 16-23) rises by 35.
    EXPECT_EQ(U(img[0]), U(Argb(0xFF, 99 + 35, 99, 99 - 17)));
}

const char* kMask16 = "Assets\\masks\\mask16.jpg";
const char* kMask11 = "Assets\\masks\\r011.png";

TEST(SimpleEffect, WhiteMaskMultiplyLeavesUntonedChannelsAtVTimes255Shift8) {
    std::vector<int32_t> img = {Argb(0x40, 255, 128, 0), Argb(0xFF, 10, 20, 30)};
    RecordingListener l;
    l.SetImage(kMask16, Argb(0xFF, 255, 255, 255));
    SimpleEffectAlgorithm(&l, img.data(), 2, 1, 16).Run();
    // Multiplying by white is not neutral, because the shift divides by 256: 255 * 255 >> 8 = 254
    // and 128 * 255 >> 8 = 127. Alpha 0x40 becomes 0xFF.
    EXPECT_EQ(U(img[0]), U(Argb(0xFF, 254, 127, 0)));
    EXPECT_EQ(U(img[1]), U(Argb(0xFF, 9, 19, 29)));
    ASSERT_EQ(l.loads.size(), 1u);
    EXPECT_EQ(l.loads[0].path, kMask16);
    // The mask is requested once, at the size of the image and not fitted, so mask and picture
    // pixels pair up one to one.
    EXPECT_EQ(l.loads[0].width, 2);
    EXPECT_EQ(l.loads[0].height, 1);
    EXPECT_FALSE(l.loads[0].fitted);
    // The masked effect reports a start, whereas the plain tone tested above reports none.
    EXPECT_EQ(l.started, 1);
    EXPECT_EQ(l.finished.size(), 1u);
}

TEST(SimpleEffect, MaskChannelsAreMultipliedPerChannel) {
    std::vector<int32_t> img = {Argb(0xFF, 200, 200, 200)};
    RecordingListener l;
    l.SetImage("Assets\\masks\\r008.jpg", Argb(0xFF, 128, 64, 255));
    SimpleEffectAlgorithm(&l, img.data(), 1, 1, 8).Run();  // GS then multiply
    const int32_t g = testsupport::WeightedGrey(U(Argb(0, 200, 200, 200)));
    // Grey 200 truncates to 60 + 117 + 22 = 199, and the three mask channels turn it into 99, 49
    // and 198.
    EXPECT_EQ(U(img[0]), U(Argb(0xFF, g * 128 >> 8, g * 64 >> 8, g * 255 >> 8)));
}

TEST(SimpleEffect, Id11OpaqueMaskReplacesThePixelAndTranslucentMaskMixes) {
    std::vector<int32_t> img = {Argb(0xFF, 30, 60, 90)};
    RecordingListener l;
    l.SetImage(kMask11, Argb(0xFF, 1, 2, 3));
    SimpleEffectAlgorithm(&l, img.data(), 1, 1, 11).Run();
    EXPECT_EQ(U(img[0]), U(Argb(0xFF, 1, 2, 3)));

    // A transparent mask leaves the toned grey.
    std::vector<int32_t> grey = {Argb(0xFF, 100, 100, 100)};
    RecordingListener l2;
    l2.SetImage(kMask11, Argb(0x00, 255, 255, 255));
    SimpleEffectAlgorithm(&l2, grey.data(), 1, 1, 11).Run();
    // Grey 99; CC 0 -30 -50 (s 70) -> 99, 78, 64; BR 20 adds 50; CT -10 scales by 0.8.
    EXPECT_EQ(U(grey[0]), U(Argb(0xFF, 119, 102, 91)));

    // Half alpha: trunc(a * (1 - k) + b * k).
    std::vector<int32_t> half = {Argb(0xFF, 100, 100, 100)};
    RecordingListener l3;
    l3.SetImage(kMask11, Argb(0x80, 255, 0, 255));
    SimpleEffectAlgorithm(&l3, half.data(), 1, 1, 11).Run();
    // With k about 0.502 the result is 187, 50 and 173. Both products are added before the single
    // truncation.
    const float k = 128 / 255.0f;
    EXPECT_EQ(U(half[0]), U(Argb(0xFF, int32_t(119 * (1 - k) + 255 * k), int32_t(102 * (1 - k)),
                                 int32_t(91 * (1 - k) + 255 * k))));
}

TEST(SimpleEffect, MissingMaskLeavesTheImageAndReportsFinishedOnce) {
    for (int32_t id : {4, 6, 7, 8, 9, 11, 12, 16, 17, 18, 19, 20, 21, 22}) {
        std::vector<int32_t> img = testsupport::MakePhoto(5, 4);
        const auto before = img;
        RecordingListener l;  // serves nothing
        SimpleEffectAlgorithm a(&l, img.data(), 5, 4, id);
        a.Run();
        // The toning must not have reached the buffer when the mask load fails; otherwise a
        // missing mask would leave a half-finished picture. One load per id also shows that the
        // request is not repeated.
        EXPECT_EQ(img, before) << id;
        EXPECT_EQ(l.finished.size(), 1u) << id;
        EXPECT_EQ(l.loads.size(), 1u) << id;
        EXPECT_EQ(a.secondPixels, nullptr);
    }
}

TEST(SimpleEffect, KeepsTheMaskAsSecondImage) {
    std::vector<int32_t> img(6, Argb(0xFF, 1, 2, 3));
    RecordingListener l;
    l.SetImage("Assets\\masks\\r004.jpg", Argb(0xFF, 255, 255, 255));
    SimpleEffectAlgorithm a(&l, img.data(), 3, 2, 4);
    a.Run();
    // The effect keeps the mask and its size after Run, which is why it is a named object here and
    // not a temporary.
    EXPECT_NE(a.secondPixels, nullptr);
    EXPECT_EQ(a.secondWidth, 3);
    EXPECT_EQ(a.secondHeight, 2);
}

}  // namespace

namespace {

// Large images take a pair-table path; it must give the same bytes as the
// plain per-pixel path (used for the rows one at a time).
TEST(SimpleTone, LargeImagesMatchRowByRowRuns) {
    const int32_t w = 640, h = 480;
    for (uint8_t swap : {uint8_t(1), uint8_t(0)}) {
        std::vector<int32_t> whole = testsupport::MakePhoto(w, h);
        // Every seventh pixel gets alpha 0x7F, so a fast path that forced or lost alpha would
        // differ from the row runs.
        for (size_t i = 0; i < whole.size(); i += 7) whole[i] = int32_t(uint32_t(whole[i]) & 0x7FFFFFFFu);
        std::vector<int32_t> rows = whole;
        RecordingListener l;
        SimpleToneAlgorithm big(&l, whole.data(), w, h, 5, 0);
        big.swapRedBlue = swap;
        big.Run();
        for (int32_t y = 0; y < h; ++y) {
            // Splitting by rows is valid because toning looks at one pixel at a time. Each object
            // sees 640 pixels as an image of height 1, where the whole picture has 307200.
            SimpleToneAlgorithm row(&l, rows.data() + size_t(y) * w, w, 1, 5, 0);
            row.swapRedBlue = swap;
            row.Run();
        }
        EXPECT_EQ(whole, rows) << int(swap);
    }
}

}  // namespace
