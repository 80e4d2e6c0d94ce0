/*
 * Blurs noise, flat, empty and very large images and compares the pixels with ReferenceBlur, with
 * a second blur or with the source itself. A test hands QuillBlur a listener, calls Run() and then
 * reads the result from the listener's finished list. Where no output buffer is given, the
 * reported pixels are adopted through the listener; where one is given, the test's own vector
 * keeps them. Tests on QuillBlurPaths repeat at each vector level, those on QuillBlur run once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BlurReference.h"
#include "RecordingListener.h"
#include "VectorLevels.h"
#include "imagecore/QuillBlur.h"

using blurtest::NoiseImage;
using blurtest::ReferenceBlur;
using morvex::QuillBlur;
using testsupport::RecordingListener;

namespace {

// Channels run from first to last: -1 is alpha, 0 is bits 16-23, 1 is green, 2 is bits 0-7, and 3
// is alpha again. laneMask holds the bits that range covers. fill is 0xFF000000 unless first is
// -1.
struct BlurCase {
    int32_t width;
    int32_t height;
    int32_t window;
    int32_t first;
    int32_t last;
    uint32_t laneMask;
    uint32_t fill;
};

std::vector<int32_t> RunBlur(RecordingListener& l, std::vector<int32_t>& src, const BlurCase& c) {
    // The constructor takes the window after the channel range, while BlurCase stores it before,
    // so the order of the arguments matters: all are plain integers and a swap would compile.
    QuillBlur blur(&l, src.data(), c.width, c.height, c.first, c.last, c.window);
    blur.Run();
    EXPECT_EQ(l.finished.size(), 1u);
    // EXPECT_EQ does not stop the run, and back() on an empty vector is undefined. The empty
    // result then fails the caller's comparison.
    if (l.finished.empty()) return {};
    const auto& f = l.finished.back();
    l.Adopt(f.pixels);
    EXPECT_NE(f.pixels, src.data());
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
    // Returns a copy, so the caller's pixels do not depend on the listener's lifetime.
    return std::vector<int32_t>(f.pixels, f.pixels + size_t(c.width) * c.height);
}

}  // namespace

// GoogleTest wants one fixture class per suite name, so the per-level tests need a name apart from
// the plain QuillBlur tests.
class QuillBlurPaths : public VectorLevels {};

TEST_P(QuillBlurPaths, MatchesClippedBoxMean) {
    const BlurCase cases[] = {
        {1, 1, 3, 0, 2, 0x00FFFFFF, 0xFF000000},
        {3, 2, 5, 0, 2, 0x00FFFFFF, 0xFF000000},
        {17, 13, 1, 0, 2, 0x00FFFFFF, 0xFF000000},
        {17, 13, 3, 0, 2, 0x00FFFFFF, 0xFF000000},
        {17, 13, 9, 0, 2, 0x00FFFFFF, 0xFF000000},
        {17, 13, 41, 0, 2, 0x00FFFFFF, 0xFF000000},  // window wider than the image
        {1, 50, 7, 0, 2, 0x00FFFFFF, 0xFF000000},
        {50, 1, 7, 0, 2, 0x00FFFFFF, 0xFF000000},
        {100, 100, 9, 0, 2, 0x00FFFFFF, 0xFF000000},   // cut 2 x 2
        {257, 180, 21, 0, 2, 0x00FFFFFF, 0xFF000000},  // above 40000 pixels
        {257, 180, 35, 0, 2, 0x00FFFFFF, 0xFF000000},
        {64, 48, 7, -1, -1, 0xFF000000, 0},             // alpha only
        {64, 48, 7, -1, 2, 0xFFFFFFFF, 0},              // alpha and colours
        {64, 48, 7, 1, 1, 0x0000FF00, 0xFF000000},      // green only
        {64, 48, 7, 0, 0, 0x00FF0000, 0xFF000000},      // bits 16-23 only
        {64, 48, 7, 2, 0, 0, 0xFF000000},               // empty range
        {64, 48, 7, 0, 3, 0xFFFFFFFF, 0xFF000000},      // 3 counts as alpha
        {203, 61, 31, 0, 2, 0x00FFFFFF, 0xFF000000},    // vector edges with tails
        {203, 61, 17, -1, 2, 0xFFFFFFFF, 0},
    };
    for (const BlurCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " window " << c.window << " channels "
                                        << c.first << ".." << c.last);
        RecordingListener l;
        auto src = NoiseImage(c.width, c.height);
        const auto before = src;
        const auto out = RunBlur(l, src, c);
        EXPECT_EQ(src, before) << "source changed";
        // The reference works from the copy taken before the run. The table's windows are all odd,
        // so | 1 leaves them alone; an even 4 would become 5, as the blur makes it.
        EXPECT_EQ(out, ReferenceBlur(before, c.width, c.height, c.window | 1, c.laneMask, c.fill));
    }
}

TEST(QuillBlur, EvenWindowIsMadeOdd) {
    RecordingListener l4, l5;
    auto src = NoiseImage(30, 20);
    QuillBlur four(&l4, src.data(), 30, 20, 0, 2, 4);
    four.Run();
    EXPECT_EQ(four.window, 5);
    QuillBlur five(&l5, src.data(), 30, 20, 0, 2, 5);
    five.Run();
    l4.AdoptResultUnless(nullptr);
    l5.AdoptResultUnless(nullptr);
    // 600 is 30 x 20. std::equal reads that many pixels from the second result too, so both images
    // need the same size.
    EXPECT_TRUE(std::equal(l4.finished[0].pixels, l4.finished[0].pixels + 600, l5.finished[0].pixels));
}

// With window 7 and value 1 an inner sum is 49, and 49 x (1/49) in double falls just under 1,
// which truncates to 0.
TEST_P(QuillBlurPaths, UniformImageStaysUniform) {
    // Mean computed as sum x (1/count) in floating point loses a level for
    // some counts; the exact mean keeps every value.
    for (int32_t window : {3, 5, 7, 11, 25, 49}) {
        for (uint32_t v : {1u, 3u, 49u, 100u, 127u, 200u, 255u}) {
            RecordingListener l;
            // Window 49 is taller than the 37 rows, so it is clipped at every pixel and the
            // divisor varies across the image.
            const int32_t w = 53, h = 37;
            // Alpha is opaque because a blur of channels 0..2 sets it so; whole words can then be
            // compared with the source.
            std::vector<int32_t> src(size_t(w) * h, static_cast<int32_t>(0xFF000000u | v << 16 | v << 8 | v));
            QuillBlur blur(&l, src.data(), w, h, 0, 2, window);
            blur.Run();
            ASSERT_EQ(l.finished.size(), 1u);
            l.Adopt(l.finished[0].pixels);
            for (size_t i = 0; i < src.size(); ++i)
                ASSERT_EQ(l.finished[0].pixels[i], src[i]) << "window " << window << " value " << v << " at " << i;
        }
    }
}

TEST(QuillBlur, WritesIntoGivenBufferAndOverwritesIt) {
    RecordingListener l;
    auto src = NoiseImage(20, 10);
    // The filler makes any pixel the blur skips, or mixes with old content, differ from the
    // reference.
    std::vector<int32_t> out(200, 0x12345678);
    QuillBlur blur(&l, src.data(), 20, 10, 0, 2, 3, out.data());
    blur.Run();
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, out.data());
    EXPECT_EQ(out, ReferenceBlur(src, 20, 10, 3, 0x00FFFFFF, 0xFF000000));
}

// Source and output are one buffer here, so a window that read pixels already written would give a
// different mean from the reference, which uses the saved copy.
TEST_P(QuillBlurPaths, BlurIntoItsOwnSourceUsesTheOriginalValues) {
    RecordingListener l;
    auto src = NoiseImage(20, 10);
    const auto before = src;
    QuillBlur blur(&l, src.data(), 20, 10, 0, 2, 5, src.data());
    blur.Run();
    EXPECT_EQ(src, ReferenceBlur(before, 20, 10, 5, 0x00FFFFFF, 0xFF000000));
}

TEST(QuillBlur, EmptyAndDegenerateInputs) {
    RecordingListener l;
    // A zero width with a null source must still report finished once, so a waiting caller gets
    // its answer.
    QuillBlur empty(&l, nullptr, 0, 5, 0, 2, 3);
    empty.Run();
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].width, 0);
    l.AdoptResultUnless(nullptr);

    // A window below 1 blurs as 1: the colours are copied, alpha made opaque.
    RecordingListener l2;
    auto src = NoiseImage(6, 4);
    // -7 is already odd, so making the window odd would not bring it into range; it has to be
    // raised to 1 as well.
    QuillBlur zero(&l2, src.data(), 6, 4, 0, 2, -7);
    zero.Run();
    ASSERT_EQ(l2.finished.size(), 1u);
    l2.Adopt(l2.finished[0].pixels);
    for (size_t i = 0; i < src.size(); ++i)
        EXPECT_EQ(static_cast<uint32_t>(l2.finished[0].pixels[i]), 0xFF000000u | (static_cast<uint32_t>(src[i]) & 0xFFFFFF));
}

TEST(QuillBlur, HugeWindowOnLargeImage) {
    // Window area beyond the multiply-shift range takes the 64-bit path.
    const int32_t w = 2049, h = 2049;
    auto src = NoiseImage(w, h, 99);
    RecordingListener l;
    const auto out = RunBlur(l, src, {w, h, 2049, 0, 2, 0x00FFFFFF, 0xFF000000});
    // Uses src after the run, relying on the blur leaving its source unchanged. The full window
    // area is 2049 x 2049 = 4198401.
    EXPECT_EQ(out, ReferenceBlur(src, w, h, 2049, 0x00FFFFFF, 0xFF000000));
}

// The pixel count decides: 201 x 200 = 40200 passes 40000. The expected 3 and 5 equal sqrt(x) + 1
// for x = 4 and 16.
TEST(QuillBlur, TileCut) {
    EXPECT_EQ(QuillBlur::TileCut(100, 100), 2);
    EXPECT_EQ(QuillBlur::TileCut(200, 200), 2);    // 40000 is not above the threshold
    EXPECT_EQ(QuillBlur::TileCut(201, 200), 3);    // x = 4
    EXPECT_EQ(QuillBlur::TileCut(1000, 1000), 5);  // 250000, then 15625: x = 16
    EXPECT_EQ(QuillBlur::TileCut(0, 0), 2);
}

// Registers the three TEST_P bodies at levels 0, 1 and 2, nine runs in all.
ALL_VECTOR_LEVELS(QuillBlurPaths);
