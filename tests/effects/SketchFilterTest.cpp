/*
 * Checks the sketch effects at three depths: the tables that turn a level into blur radius, bounds
 * and opacity, the pixels of whole runs, and the way results are reported. SketchFilter leaves its
 * input alone and reports a new buffer that the receiver must free, whereas ColorSketch2 rewrites
 * the input and reports that. The Sketch helper runs a SketchFilter and takes over its buffer, so
 * tests can compare results after the filter is gone.
 */
#include "effects/SketchFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RecordingListener.h"
#include "TestPhoto.h"

using morvex::ColorSketch2;
using morvex::SketchFilter;
using testsupport::RecordingListener;

namespace {

TEST(SketchFilterTables, EndsAndMiddle) {
    struct Case {
        int32_t level;
        int32_t radius, firstBlack, firstWhite, secondBlack, secondWhite;
        float tint;
        int32_t saturation;
    };
    // Between level -50 and 50 the first pair of bounds closes from 75 apart to 35, the second
    // from 109 to 64. At -34 radius, tint and saturation have already moved on (4 to 5, 0.40 to
    // 0.44, 10 to 12) while the bounds have not, so the settings do not share one step width.
    for (const Case& c : {Case{-50, 4, 90, 165, 29, 138, 0.40f, 10}, Case{0, 7, 100, 155, 39, 128, 0.50f, 20},
                          Case{50, 10, 110, 145, 54, 118, 0.60f, 30}, Case{-34, 5, 90, 165, 29, 138, 0.44f, 12}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(SketchFilter::BlurRadius(c.level), c.radius);
        EXPECT_EQ(SketchFilter::FirstBlack(c.level), c.firstBlack);
        EXPECT_EQ(SketchFilter::FirstWhite(c.level), c.firstWhite);
        EXPECT_EQ(SketchFilter::SecondBlack(c.level), c.secondBlack);
        EXPECT_EQ(SketchFilter::SecondWhite(c.level), c.secondWhite);
        EXPECT_FLOAT_EQ(SketchFilter::TintOpacity(c.level), c.tint);
        EXPECT_EQ(ColorSketch2::SaturationValue(c.level), c.saturation);
    }
}

TEST(SketchFilterTables, LevelsBeyondTheRangeAreHeldToIt) {
    const int32_t wild[2] = {400, -400};
    // Null listener and pixels are enough here, because levels are held to the range in the
    // constructor and Run is not called. A null level pointer counts as 0, 0.
    SketchFilter s(nullptr, nullptr, 0, 0, 46, wild);
    EXPECT_EQ(s.levels[0], 50);
    EXPECT_EQ(s.levels[1], -50);
    SketchFilter none(nullptr, nullptr, 0, 0, 46, nullptr);
    EXPECT_EQ(none.levels[0], 0);
    EXPECT_EQ(none.levels[1], 0);
}

// Runs a sketch and takes over the buffer it reports.
struct Sketch {
    std::vector<int32_t> img;
    RecordingListener listener;
    std::unique_ptr<int32_t[]> result;

    Sketch(int32_t id, std::vector<int32_t> start, int32_t w, int32_t h, const int32_t* levels)
        : img(std::move(start)) {
        // The filter lives only inside this constructor, while img, listener and the reported
        // buffer outlast it.
        SketchFilter s(&listener, img.data(), w, h, id, levels);
        s.Run();
        // Takes ownership only of a single report that is not the input; freeing the vector's own
        // storage would corrupt the heap. Otherwise result stays null, which callers must check
        // first.
        if (listener.finished.size() == 1 && listener.finished[0].pixels != img.data())
            result.reset(listener.finished[0].pixels);
    }
};

// A flat picture blurs to itself: m = 127, first levels 125, grey 123, second levels 240.
TEST(SketchFilter, FlatAreaAtLevelsZero) {
    const int32_t w = 9, h = 7;
    // Two unlike colours, one of them with alpha 0, must give the same opaque output. By the
    // bounds for level 0, (127 - 100) * 255 / 55 gives 125, and (123 - 39) * 255 / 89 gives 240,
    // the 0xF0 expected below.
    for (int32_t colour : {testsupport::Argb(255, 10, 200, 90), testsupport::Argb(0, 128, 128, 128)}) {
        const std::vector<int32_t> flat(w * h, colour);
        const int32_t zero[2] = {0, 0};
        Sketch grey(46, flat, w, h, zero), blue(87, flat, w, h, zero), noLevels(46, flat, w, h, nullptr);
        ASSERT_TRUE(grey.result && blue.result && noLevels.result);
        EXPECT_EQ(grey.img, flat) << "the input stays as it was";
        for (int32_t i = 0; i < w * h; ++i) {
            EXPECT_EQ(uint32_t(grey.result[i]), 0xFFF0F0F0u);
            EXPECT_EQ(uint32_t(blue.result[i]), 0xFF000000u);
            EXPECT_EQ(noLevels.result[i], grey.result[i]);
        }
    }
}

TEST(SketchFilter, BlueStrokesKeepOnlyBlue) {
    const int32_t w = 40, h = 30;
    const int32_t levels[2] = {0, 0};
    Sketch s(87, testsupport::MakePhoto(w, h), w, h, levels);
    ASSERT_TRUE(s.result);
    // A flat picture comes out black with id 87, so masking out the other channels is not enough:
    // some pixel must carry blue.
    bool stroke = false;
    for (int32_t i = 0; i < w * h; ++i) {
        const uint32_t v = uint32_t(s.result[i]);
        EXPECT_EQ(v & 0xFFFFFF00u, 0xFF000000u);
        stroke |= (v & 0xFF) != 0;
    }
    EXPECT_TRUE(stroke);
}

// 88 hard-lights the grey sketch with the input and fades it over the sketch.
TEST(SketchFilter, TintFollowsTheFormula) {
    const int32_t w = 5, h = 5;
    const std::vector<int32_t> flat(w * h, testsupport::Argb(255, 200, 60, 127));
    // The levels differ so that the expected 0.40, the tint opacity for -50, shows that the second
    // one sets it.
    const int32_t levels[2] = {0, -50};
    Sketch grey(46, flat, w, h, levels), tint(88, flat, w, h, levels);
    ASSERT_TRUE(grey.result && tint.result);
    const int32_t s = grey.result[0] & 0xFF;
    // The input picks the branch: 60 multiplies, 200 screens, and 127 sits on the border and
    // screens. With s = 240 and input 60, hard gives (14400 >> 8) << 1 = 112.
    auto hard = [](int32_t a, int32_t b) {
        return b < 127 ? ((a * b) >> 8) << 1 : 255 - ((2 * (255 - a) * (255 - b)) >> 8);
    };
    const float x = 0.40f;
    // Both parts are cut to integers before they are added; for that example 96 + 67 = 163.
    // Rounding the sum instead could differ by one.
    auto mix = [&](int32_t o) { return int32_t(s * x) + int32_t((1.0f - x) * hard(s, o)); };
    EXPECT_EQ(tint.result[0], testsupport::Argb(255, mix(200), mix(60), mix(127)));
}

TEST(SketchFilter, RepeatedReportsAreIgnored) {
    const int32_t w = 6, h = 4;
    std::vector<int32_t> img = testsupport::MakePhoto(w, h);
    RecordingListener listener;
    SketchFilter s(&listener, img.data(), w, h, 46, nullptr);
    s.Run();
    ASSERT_EQ(listener.finished.size(), 1u);
    std::unique_ptr<int32_t[]> owned(listener.finished[0].pixels);
    EXPECT_EQ(s.done, 1);
    std::vector<int32_t> other(w * h, 0);
    // Plays a late second report. The filter must neither pass it on, write to it nor free it,
    // since this buffer belongs to the vector.
    s.OnAlgorithmFinished(other.data(), w, h);
    EXPECT_EQ(listener.finished.size(), 1u);
    EXPECT_EQ(other, std::vector<int32_t>(w * h, 0));
}

TEST(ColorSketch2, ReportsTheInputRewrittenOnce) {
    const int32_t w = 48, h = 32;
    const auto photo = testsupport::MakePhoto(w, h);
    for (auto levels : {std::pair{-50, -50}, std::pair{0, 0}, std::pair{50, 50}}) {
        std::vector<int32_t> img = photo;
        RecordingListener listener;
        const int32_t lv[2] = {levels.first, levels.second};
        ColorSketch2 s(&listener, img.data(), w, h, lv);
        s.Run();
        ASSERT_EQ(listener.finished.size(), 1u);
        // The result is the input itself, so there is no buffer to release here.
        EXPECT_EQ(listener.finished[0].pixels, img.data());
        EXPECT_EQ(s.stage, 2);
        EXPECT_NE(img, photo);
        for (int32_t v : img) EXPECT_EQ(uint32_t(v) >> 24, 0xFFu);
    }
}

// Same levels, same picture: the factory's missing levels are {0, 0}.
TEST(ColorSketch2, NoLevelsIsLevelsZero) {
    const int32_t w = 20, h = 12;
    std::vector<int32_t> a = testsupport::MakePhoto(w, h), b = a;
    RecordingListener la, lb;
    const int32_t zero[2] = {0, 0};
    ColorSketch2 none(&la, a.data(), w, h, nullptr), withZero(&lb, b.data(), w, h, zero);
    none.Run();
    withZero.Run();
    // Both runs work in place on separate copies of one photo, so comparing the inputs compares
    // the results.
    EXPECT_EQ(a, b);
}

}  // namespace
