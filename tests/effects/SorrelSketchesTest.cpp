/*
 * Runs SorrelSketches on small in-memory pictures and compares the resulting words with values
 * worked out in the test. The static helpers BlurRadius, DodgeOpacity and Dodge are checked first,
 * with no picture or listener. In the picture tests a RecordingListener gets its masks by path
 * before Run, the effect then changes the caller's buffer in place, and the listener's records
 * show which loads were asked for and how often the end was reported. Failed masks, a late
 * callback and ids outside 1800 to 1805 are held to the same rule: pixels stay as they were.
 */
#include "effects/SorrelSketches.h"

#include <gtest/gtest.h>

#include <vector>

#include "RecordingListener.h"
#include "TestPhoto.h"

using morvex::SorrelSketches;
using testsupport::Argb;
using testsupport::RecordingListener;

namespace {

TEST(SorrelSketchesTables, RadiusFromTheLongerSide) {
    struct Case {
        int32_t id, w, h, level, radius;
    };
    // Only the longer side counts, so 1280x720 and 720x1280 both give 71, and halving it to 640
    // gives 35. The id changes the scale too: at level -50 the same picture gets 11 for 1800 and
    // 1802 but 5 for 1801.
    for (const Case& c : {Case{1800, 1280, 720, 0, 71}, Case{1800, 640, 480, 0, 35}, Case{1800, 720, 1280, 0, 71},
                          Case{1800, 1280, 720, -50, 11}, Case{1801, 1280, 720, -50, 5},
                          Case{1802, 1280, 720, -50, 11}, Case{1802, 2560, 100, 50, 91},
                          Case{1801, 64, 48, 0, 1}, Case{1800, 1280, 720, 50, 111}}) {
        EXPECT_EQ(SorrelSketches::BlurRadius(c.id, c.w, c.h, c.level), c.radius)
            << c.id << " " << c.w << "x" << c.h << " level " << c.level;
    }
}

TEST(SorrelSketchesTables, DodgeOpacityAndDodge) {
    // The level acts unevenly around 0: fifty steps down cost 0.12 of opacity, fifty steps up add
    // 0.08. Level 500 gives the same 1.0 as level 50, so the opacity is capped.
    EXPECT_FLOAT_EQ(SorrelSketches::DodgeOpacity(-50), 0.80f);
    EXPECT_FLOAT_EQ(SorrelSketches::DodgeOpacity(0), 0.92f);
    EXPECT_FLOAT_EQ(SorrelSketches::DodgeOpacity(50), 1.0f);
    EXPECT_FLOAT_EQ(SorrelSketches::DodgeOpacity(500), 1.0f);
    // A zero source must be handled before the division: with a = 255 the divisor 255 - a would be
    // 0.
    for (int32_t a : {0, 100, 254, 255}) EXPECT_EQ(SorrelSketches::Dodge(0, a), 0) << a;
    EXPECT_EQ(SorrelSketches::Dodge(100, 156), 255) << "s + a reaches 256";
    // The sum is 255, so this still goes through the division: 1 * 255 / (255 - 254) = 255. The
    // next line meets the same limit from the other side, 100 * 255 / 100.
    EXPECT_EQ(SorrelSketches::Dodge(1, 254), 255);
    EXPECT_EQ(SorrelSketches::Dodge(100, 155), 255);
    EXPECT_EQ(SorrelSketches::Dodge(100, 55), 100 * 255 / 200);
    EXPECT_EQ(SorrelSketches::Dodge(200, 0), 200);
}

// Flat picture and masks, so every blur equals its input and the result can
// be written out: grey g, first pass, dodge by 255 - g, paper screen.
TEST(SorrelSketches, FlatPictureFollowsTheSteps) {
    const int32_t w = 12, h = 10;
    const int32_t r = 90, g = 160, b = 40;
    // Each product is truncated before the sum: 27 + 94 + 4 = 125. Rounding once at the end could
    // give another grey and shift all the expected values below.
    const int32_t grey = int32_t(r * 0.3f) + int32_t(g * 0.59f) + int32_t(b * 0.11f);
    const int32_t mask1 = 30, paper = 20;
    auto screen = [](int32_t a, int32_t x) { return 255 - (((255 - a) * (255 - x)) >> 8); };
    auto mul = [](int32_t a, int32_t x) { return (a * x) >> 8; };
    // Both halves are truncated separately, so mixing can lose a level against a single rounded
    // sum. The order of the casts is part of the expected result.
    auto mix = [](int32_t v, int32_t a, float x) { return int32_t(v * x) + int32_t((1.0f - x) * a); };
    // With s at least 1 and s + a below 256, the divisor 255 - a is at least s, so it cannot be 0
    // and the quotient cannot pass 255.
    auto dodge = [](int32_t s, int32_t a) { return s == 0 ? 0 : (s + a < 256 ? s * 255 / (255 - a) : 255); };

    struct Case {
        int32_t id;
        const char* first;
        const char* second;
        int32_t expected;
    };
    const int32_t inverse = 255 - grey;
    // For grey 125 this is 62 + 114 = 176, and screening with 30 gives 186. The next line
    // multiplies to 90 and mixes to 88 + 3 = 91. Dodging by 130 gives 185, the 0.92 mix 177, and
    // the paper screen 184.
    const int32_t v1800 = screen(int32_t(0.5f * grey) + 114, mask1);
    const int32_t p1800 = mix(mul(v1800, grey), v1800, 0.98f);
    // Id 1801 screens the grey directly: 125 becomes 141, then 68 after multiply and mix, 138
    // after the dodge, 131 after the 0.92 mix and 142 after the paper.
    const int32_t v1801 = screen(grey, mask1);
    const int32_t p1801 = mix(mul(v1801, grey), v1801, 0.98f);
    for (const Case& c : {Case{1800, "Assets\\masks\\s1800_3.jpg", "Assets\\masks\\s1800_7.jpg",
                               screen(paper, mix(dodge(p1800, inverse), p1800, 0.92f))},
                          Case{1801, "Assets\\masks\\s1801_2.jpg", "Assets\\masks\\s1801_5.jpg",
                               screen(paper, mix(dodge(p1801, inverse), p1801, 0.92f))}}) {
        SCOPED_TRACE(c.id);
        std::vector<int32_t> img(w * h, Argb(255, r, g, b));
        RecordingListener listener;
        listener.SetImage(c.first, Argb(255, mask1, mask1, mask1));
        listener.SetImage(c.second, Argb(255, paper, paper, paper));
        SorrelSketches s(&listener, img.data(), w, h, c.id, nullptr);
        s.Run();
        ASSERT_EQ(listener.finished.size(), 1u);
        EXPECT_EQ(listener.finished[0].pixels, img.data());
        for (int32_t v : img) EXPECT_EQ(v, Argb(255, c.expected, c.expected, c.expected));
    }
    // 1802 works per channel, at levels {50, 50} the dodge is unmixed.
    std::vector<int32_t> img(w * h, Argb(255, r, g, b));
    RecordingListener listener;
    listener.SetImage("Assets\\masks\\s1802_2.jpg", Argb(255, mask1, mask1, mask1));
    // Id 1802 asks for the paper that 1801 uses, so it must be registered under the 1801 name.
    listener.SetImage("Assets\\masks\\s1801_5.jpg", Argb(255, paper, paper, paper));
    const int32_t top[2] = {50, 50};
    SorrelSketches s(&listener, img.data(), w, h, 1802, top);
    s.Run();
    int32_t out[3];
    const int32_t in[3] = {r, g, b};
    for (int k = 0; k < 3; ++k) {
        // The colour channel is screened by itself, but the multiply and the dodge use the shared
        // grey and its inverse. Red 90 goes to 110, 55 after the mix, 112 after the dodge and 124
        // after the paper.
        const int32_t v = screen(in[k], mask1);
        out[k] = screen(paper, dodge(mix(mul(v, grey), v, 0.95f), inverse));
    }
    for (int32_t v : img) EXPECT_EQ(v, Argb(255, out[0], out[1], out[2]));
}

TEST(SorrelSketches, BlackStaysBlackAndAlphaIsOpaque) {
    const int32_t w = 16, h = 16;
    for (int32_t id = 1800; id <= 1805; ++id) {
        SCOPED_TRACE(id);
        // Alpha starts at 7 so that an effect which merely kept it would fail the 0xFF check.
        std::vector<int32_t> img(w * h, Argb(7, 0, 0, 0));
        RecordingListener listener;
        for (const char* m : {"Assets\\masks\\s1800_3.jpg", "Assets\\masks\\s1800_7.jpg", "Assets\\masks\\s1801_2.jpg",
                              "Assets\\masks\\s1801_5.jpg", "Assets\\masks\\s1802_2.jpg", "Assets\\masks\\s1803_1.jpg",
                              "Assets\\masks\\s1803_4.jpg", "Assets\\masks\\s1804_1.jpg"})
            listener.SetImage(m, id <= 1802 ? Argb(255, 0, 0, 0) : Argb(255, 255, 255, 255));
        SorrelSketches s(&listener, img.data(), w, h, id, nullptr);
        s.Run();
        ASSERT_EQ(listener.finished.size(), 1u);
        for (int32_t v : img) {
            EXPECT_EQ(uint32_t(v) >> 24, 0xFFu);
            // 1800 lifts its grey by the 0.5 mix with 228 before the dodge;
            // the black paper's screen gives 255 - (255 * 255 >> 8) = 1.
            if (id == 1801 || id == 1802) {
                // For 1801 the first screen of black with black also gives 1, but multiplying by
                // grey 0 and truncating the 0.02 share brings it back to 0. Dodge keeps 0, so the
                // final 1 comes from the paper alone.
                EXPECT_EQ(uint32_t(v), 0xFF010101u);
            }
        }
    }
}

// The first pass writes nothing into the listener's masks.
TEST(SorrelSketches, MasksAreOnlyRead) {
    const int32_t w = 10, h = 10;
    std::vector<int32_t> img = testsupport::MakePhoto(w, h);
    std::vector<int32_t> mask(w * h, Argb(255, 40, 40, 40));
    struct OneMask : RecordingListener {
        int32_t* served = nullptr;
        // Every request gets the same buffer, so a write through either the first mask or the
        // paper shows up in one comparison. The base call is there only to record the load; its
        // result is dropped.
        int32_t* LoadScaledImage(const char* path, int32_t lw, int32_t lh, bool f) override {
            RecordingListener::LoadScaledImage(path, lw, lh, f);
            return served;
        }
    } listener;
    listener.served = mask.data();
    SorrelSketches s(&listener, img.data(), w, h, 1801, nullptr);
    s.Run();
    EXPECT_EQ(listener.finished.size(), 1u);
    EXPECT_EQ(mask, std::vector<int32_t>(w * h, Argb(255, 40, 40, 40)));
}

// A paper that fails after the first mask loaded still leaves the picture.
TEST(SorrelSketches, MissingSecondMaskLeavesThePicture) {
    const int32_t w = 20, h = 14;
    const auto photo = testsupport::MakePhoto(w, h);
    struct Case {
        int32_t id;
        const char* first;
    };
    for (const Case& c : {Case{1800, "Assets\\masks\\s1800_3.jpg"}, Case{1801, "Assets\\masks\\s1801_2.jpg"},
                          Case{1802, "Assets\\masks\\s1802_2.jpg"}, Case{1803, "Assets\\masks\\s1803_1.jpg"}}) {
        SCOPED_TRACE(c.id);
        std::vector<int32_t> img = photo;
        RecordingListener listener;
        listener.SetImage(c.first, Argb(255, 50, 50, 50));
        SorrelSketches s(&listener, img.data(), w, h, c.id, nullptr);
        s.Run();
        // A run that cannot get its masks still reports finished once, so a caller waiting for the
        // end is not left hanging.
        ASSERT_EQ(listener.finished.size(), 1u);
        EXPECT_EQ(listener.loads.size(), 1u) << "the paper is tried before anything is drawn";
        EXPECT_EQ(img, photo);
    }
}

TEST(SorrelSketches, Id1804RunsBothStagesAndReportsOnce) {
    const int32_t w = 30, h = 20;
    std::vector<int32_t> img = testsupport::MakePhoto(w, h);
    RecordingListener listener;
    listener.SetImage("Assets\\masks\\s1804_1.jpg", Argb(255, 255, 255, 255));
    SorrelSketches s(&listener, img.data(), w, h, 1804, nullptr);
    s.Run();
    EXPECT_EQ(s.stage, 2);
    ASSERT_EQ(listener.finished.size(), 1u);
    const auto after = img;
    // Calling the callback by hand after stage 2 stands for a late notification. It must neither
    // report a second time nor touch the finished picture.
    s.OnAlgorithmFinished(img.data(), w, h);
    EXPECT_EQ(listener.finished.size(), 1u);
    EXPECT_EQ(img, after);
}

TEST(SorrelSketches, IdsOutsideTheFamilyDoNothing) {
    std::vector<int32_t> img = testsupport::MakePhoto(4, 4);
    const auto before = img;
    // These are the direct neighbours of the range 1800 to 1805. Unlike a missing mask, an unknown
    // id reports no finish at all, so a caller must not wait for one.
    for (int32_t id : {1799, 1806}) {
        RecordingListener listener;
        SorrelSketches s(&listener, img.data(), 4, 4, id, nullptr);
        s.Run();
        EXPECT_TRUE(listener.finished.empty());
        EXPECT_TRUE(listener.loads.empty());
        EXPECT_EQ(img, before);
    }
}

}  // namespace
