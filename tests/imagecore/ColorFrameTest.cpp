/*
 * Checks how a coloured border is sized and painted into an image, and two small comparison
 * routines. The border is a percentage of the shorter side, cut to whole pixels and limited to
 * that side. Painting happens in place when Run is called, and the listener then gets one finished
 * report.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "RecordingListener.h"
#include "imagecore/ColorFrame.h"
#include "imagecore/Compare.h"

using morvex::ApplyColorFrame;
using testsupport::RecordingListener;

namespace {

constexpr int32_t kFill = 0x11223344;
constexpr int32_t kFrame = int32_t(0x80A0B0C0u);  // alpha kept as given

// Runs a frame over a w x h image and returns the painted mask.
std::vector<int32_t> Frame(int32_t w, int32_t h, float factor, RecordingListener* listener = nullptr) {
    std::vector<int32_t> px(size_t(w) * h, kFill);
    // The frame paints straight into px, so px has to outlive the Run call.
    ApplyColorFrame f(listener, px.data(), w, h, kFrame, factor);
    f.Run();
    return px;
}

}  // namespace

TEST(ApplyColorFrame, PaintsBorderOfFactorPercentOfShorterSide) {
    RecordingListener l;
    const auto px = Frame(200, 100, 10.0f, &l);
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            // 10 percent of the shorter side, 100, is 10 pixels: columns 0..9 and 190..199, rows
            // 0..9 and 90..99.
            const bool edge = x < 10 || x >= 190 || y < 10 || y >= 90;
            ASSERT_EQ(px[size_t(y) * 200 + x], edge ? kFrame : kFill) << x << "," << y;
        }
    // ASSERT is needed because the next lines index the first report.
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].width, 200);
    EXPECT_EQ(l.finished[0].height, 100);
    EXPECT_EQ(l.started, 0);
}

TEST(ApplyColorFrame, BorderWidthTruncates) {
    struct Case {
        int32_t w, h;
        float factor;
        int32_t n;
    };
    // 10.99 percent of 100 is cut to 10, and 1 percent of 99 to 0. Large factors stop at the
    // shorter side, not at half of it, so 75 stays 75; negative and NaN factors give 0.
    const Case cases[] = {
        {200, 100, 0.0f, 0},   {200, 100, 10.0f, 10}, {200, 100, 10.99f, 10}, {99, 300, 1.0f, 0},
        {100, 100, 50.0f, 50}, {100, 100, 75.0f, 75}, {100, 100, 150.0f, 100}, {100, 100, -5.0f, 0},
        {100, 100, 1e30f, 100}, {100, 100, std::numeric_limits<float>::quiet_NaN(), 0},
        {100, 100, std::numeric_limits<float>::infinity(), 100}, {0, 100, 10.0f, 0},
    };
    for (const Case& c : cases) {
        // BorderWidth works from the size and factor alone, so null pixels are fine as long as Run
        // is not called.
        ApplyColorFrame f(nullptr, nullptr, c.w, c.h, kFrame, c.factor);
        EXPECT_EQ(f.BorderWidth(), c.n) << c.w << "x" << c.h << " factor " << c.factor;
    }
}

TEST(ApplyColorFrame, FactorZeroLeavesImageAndHugeFactorFillsIt) {
    for (int32_t v : Frame(30, 20, 0.0f)) ASSERT_EQ(v, kFill);
    for (int32_t v : Frame(30, 20, 1e30f)) ASSERT_EQ(v, kFrame);
    for (int32_t v : Frame(30, 20, 60.0f)) ASSERT_EQ(v, kFrame);  // 12 from each side covers 20 rows
}

TEST(ApplyColorFrame, EmptyImageIsReportedUnchanged) {
    RecordingListener l;
    ApplyColorFrame f(&l, nullptr, 0, 0, kFrame, 10.0f);
    f.Run();
    // A listener waiting for the result still hears once, even with nothing to paint.
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, nullptr);
}

TEST(SharedRoutines, EqualRects) {
    EXPECT_TRUE(morvex::EqualRects(1, 2, 3, 4, 1, 2, 3, 4));
    EXPECT_FALSE(morvex::EqualRects(1, 2, 3, 4, 0, 2, 3, 4));
    EXPECT_FALSE(morvex::EqualRects(1, 2, 3, 4, 1, 0, 3, 4));
    EXPECT_FALSE(morvex::EqualRects(1, 2, 3, 4, 1, 2, 0, 4));
    EXPECT_FALSE(morvex::EqualRects(1, 2, 3, 4, 1, 2, 3, 0));
}

TEST(SharedRoutines, PlatformStringsDiffer) {
    using morvex::PlatformStringsDiffer;
    EXPECT_TRUE(PlatformStringsDiffer(L"type", L"Type"));
    EXPECT_FALSE(PlatformStringsDiffer(L"type", L"type"));
    EXPECT_TRUE(PlatformStringsDiffer(L"type", L"types"));
    // Null and empty text count as equal, in either position.
    EXPECT_FALSE(PlatformStringsDiffer(static_cast<const wchar_t*>(nullptr), L""));
    EXPECT_FALSE(PlatformStringsDiffer(L"", static_cast<const wchar_t*>(nullptr)));
    EXPECT_FALSE(PlatformStringsDiffer(static_cast<const wchar_t*>(nullptr), static_cast<const wchar_t*>(nullptr)));
    EXPECT_TRUE(PlatformStringsDiffer(static_cast<const wchar_t*>(nullptr), L"a"));
    EXPECT_FALSE(PlatformStringsDiffer(std::wstring(L"crop"), std::wstring(L"crop")));
}
