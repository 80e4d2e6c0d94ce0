/*
 * Checks two focus effects that keep a region sharp and blend the rest towards a blurred copy, in
 * place. Each expected image is built in the same order: blur the saved source with the window for
 * the level, write the mask into the blurred copy's alpha, then mix. The objects keep that copy in
 * secondPixels between runs, so later runs start from already mixed pixels and may reuse the old
 * blur. Tests must therefore snapshot the pixels before each Run. The parameterised tests repeat
 * the comparison at several vector levels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BlurReference.h"
#include "RecordingListener.h"
#include "VectorLevels.h"
#include "VectorLevels.h"
#include "imagecore/FocusMasks.h"
#include "imagecore/LensBoost.h"

using blurtest::NoiseImage;
using blurtest::ReferenceColourBlur;
using morvex::LensCorrection2;
using morvex::TiltShiftAlgorithm;
using morvex::TiltShiftValues;
using testsupport::RecordingListener;

namespace {

// The mix written out: mask in the blurred copy's alpha; 255 keeps the
// pixel, others take int(b * w + s * (1 - w)) with w = (255 - m) / 255.
std::vector<int32_t> ExpectedMix(const std::vector<int32_t>& src, const std::vector<int32_t>& maskedBlur) {
    // The two inputs are matched word by word and must be equally long. Mask 0 gives w = 1, the
    // pure blur. At mask 128, w is about 0.498, so a blurred 200 over a source 100 comes to about
    // 149.8 and is stored as 149, because the cast truncates.
    std::vector<int32_t> out(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        const uint32_t b = static_cast<uint32_t>(maskedBlur[i]), s = static_cast<uint32_t>(src[i]);
        const uint32_t m = b >> 24;
        if (m == 255) {
            // The whole word is kept, including the source's own alpha, whereas a mixed pixel is
            // made opaque.
            out[i] = src[i];
            continue;
        }
        const float w = static_cast<float>(255 - m) / 255.0f;
        uint32_t word = 0xFF000000u;
        for (int shift : {0, 8, 16}) {
            const float bc = static_cast<float>((b >> shift) & 0xFF), sc = static_cast<float>((s >> shift) & 0xFF);
            word |= static_cast<uint32_t>(static_cast<int>(bc * w + sc * (1.0f - w))) << shift;
        }
        out[i] = static_cast<int32_t>(word);
    }
    return out;
}

// Takes a snapshot of a raw buffer that a later Run will overwrite, and gives gtest something it
// can compare by value.
std::vector<int32_t> Copy(const int32_t* p, size_t n) { return std::vector<int32_t>(p, p + n); }

}  // namespace

class LensBoostPaths : public VectorLevels {};

class TiltShiftPaths : public VectorLevels {};

TEST(LensBoost, BlurWindowTable) {
    EXPECT_EQ(LensCorrection2::BlurWindow(-50), 11);
    EXPECT_EQ(LensCorrection2::BlurWindow(0), 19);
    EXPECT_EQ(LensCorrection2::BlurWindow(50), 35);
    // Levels outside -50..50 take the nearest end instead of reading past the table.
    EXPECT_EQ(LensCorrection2::BlurWindow(90), 35);
    EXPECT_EQ(LensCorrection2::BlurWindow(-200), 11);
}

TEST_P(LensBoostPaths, MixesBlurByRadialMaskAndReportsOnce) {
    const int32_t w = 90, h = 70;
    auto px = NoiseImage(w, h);
    const auto src = px;
    // In order: centre x and y, inner radius, outer radius and blur level.
    int32_t params[5] = {40, 30, 10, 30, 0};  // window 19
    RecordingListener l;
    LensCorrection2 lens(&l, px.data(), w, h, params);
    lens.Run();
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, px.data());
    EXPECT_EQ(l.finished[0].width, w);
    EXPECT_EQ(l.finished[0].height, h);
    ASSERT_NE(lens.secondPixels, nullptr);

    // The blur starts from the saved source, because px already holds the mix. The mask has to
    // come second, as it is stored in the alpha of the blurred words.
    auto maskedBlur = ReferenceColourBlur(src, w, h, 19);
    morvex::BuildRadialMask(maskedBlur.data(), w, h, 40, 30, 10, 30);
    EXPECT_EQ(Copy(lens.secondPixels, size_t(w) * h), maskedBlur);
    EXPECT_EQ(px, ExpectedMix(src, maskedBlur));
}

TEST_P(LensBoostPaths, SecondRunReusesTheBlurredCopy) {
    const int32_t w = 60, h = 40;
    auto px = NoiseImage(w, h);
    int32_t params[5] = {10, 10, 5, 20, 50};
    RecordingListener l;
    LensCorrection2 lens(&l, px.data(), w, h, params);
    lens.Run();
    int32_t* copy = lens.secondPixels;
    const auto blurColours = Copy(copy, size_t(w) * h);
    const auto afterFirst = px;

    // The object was given a pointer to params and reads it again on each Run, so editing the
    // array is enough to move the centre. The array must outlive the object's last Run.
    params[0] = 50;  // move the centre
    params[1] = 30;
    lens.Run();
    ASSERT_EQ(l.finished.size(), 2u);
    EXPECT_EQ(lens.secondPixels, copy);
    // The old mask still sits in the alpha of these words, but building the new one replaces it.
    // The colours are those of the first blur, while the other side of the mix is the result of
    // the first run, so the effect builds up.
    auto maskedBlur = blurColours;
    morvex::BuildRadialMask(maskedBlur.data(), w, h, 50, 30, 5, 20);
    EXPECT_EQ(px, ExpectedMix(afterFirst, maskedBlur));
}

TEST(LensBoost, InnerBeyondOuterBlursAllButTheDisc) {
    const int32_t w = 40, h = 40;
    auto px = NoiseImage(w, h);
    const auto src = px;
    // With outer radius 3 inside inner radius 6 there is no room for a transition. The pixel 6 to
    // the right of the centre stays sharp and the one at 7 is already pure blur.
    int32_t params[5] = {20, 20, 6, 3, -50};
    RecordingListener l;
    LensCorrection2 lens(&l, px.data(), w, h, params);
    lens.Run();
    const auto blur = ReferenceColourBlur(src, w, h, 11);
    EXPECT_EQ(px[20 * w + 20], src[20 * w + 20]);
    EXPECT_EQ(px[20 * w + 26], src[20 * w + 26]);
    EXPECT_EQ(px[20 * w + 27], blur[20 * w + 27]);
    EXPECT_EQ(px[0], blur[0]);
}

TEST(LensBoost, CallerBufferIsUsedAsTheCopyAndNotFreed) {
    const int32_t w = 16, h = 12;
    auto px = NoiseImage(w, h);
    std::vector<int32_t> given(size_t(w) * h, static_cast<int32_t>(0xFF102030u));
    // The farthest corner is 10 from the centre, well within the inner radius of 100, so the mask
    // is 255 everywhere. Writing it leaves the given words unchanged, and any new blur would show
    // up in their colours.
    int32_t params[5] = {8, 6, 100, 200, 0};  // everything sharp
    RecordingListener l;
    {
        LensCorrection2 lens(&l, px.data(), w, h, params);
        // The buffer has to be set before Run. The inner scope destroys the object before given is
        // read again.
        lens.secondPixels = given.data();
        lens.Run();
    }
    EXPECT_EQ(static_cast<uint32_t>(given[0]), 0xFF102030u);
    EXPECT_EQ(l.finished.size(), 1u);
}

TEST(LensBoost, TinyImageAndEmptyImage) {
    // A negative inner radius and an image far smaller than the blur window must still give opaque
    // pixels.
    int32_t params[5] = {0, 0, -4, 0, 0};
    RecordingListener l;
    auto px = NoiseImage(3, 2);
    LensCorrection2 lens(&l, px.data(), 3, 2, params);
    lens.Run();
    for (int32_t v : px) EXPECT_EQ(static_cast<uint32_t>(v) >> 24, 0xFFu);

    RecordingListener l0;
    LensCorrection2 empty(&l0, nullptr, 0, 0, params);
    empty.Run();
    EXPECT_EQ(l0.finished.size(), 1u);
}

TEST(TiltShift, ConstructorReadsSevenValues) {
    std::vector<int32_t> px(200 * 100, 0);
    RecordingListener l;
    // Positions are fractions of the image: 0.5 * 200 = 100 across and 0.25 * 100 = 25 down. Both
    // radii scale with 200, giving 20 and 40. Level, angle and the reblur switch are taken as they
    // are.
    TiltShiftAlgorithm t(&l, px.data(), 200, 100, TiltShiftValues{0.5f, 0.25f, 0.1f, 0.2f, 10.0f, 30.0f, 1.0f});
    EXPECT_EQ(t.centreX, 100);
    EXPECT_EQ(t.centreY, 25);
    EXPECT_EQ(t.innerRadius, 20);
    EXPECT_EQ(t.outerRadius, 40);
    EXPECT_EQ(t.blurLevel, 10);
    EXPECT_EQ(t.angle, 30);
    EXPECT_EQ(t.reblur, 1);
    // NaN becomes 0 and values too large for an int stop at its limits, since casting them
    // directly would be undefined.
    t.SetValues({NAN, 0.0f, 1e30f, -1e30f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(t.centreX, 0);
    EXPECT_EQ(t.innerRadius, INT32_MAX);
    EXPECT_EQ(t.outerRadius, INT32_MIN);
}

TEST(TiltShift, BlurWindowTable) {
    EXPECT_EQ(TiltShiftAlgorithm::BlurWindow(-50), 5);
    EXPECT_EQ(TiltShiftAlgorithm::BlurWindow(0), 17);  // (0 + 50) / 8 = 6
    // Level 50 gives step 100 / 8 = 12, and level 60 would give 13 yet takes the same window.
    EXPECT_EQ(TiltShiftAlgorithm::BlurWindow(50), 35);
    EXPECT_EQ(TiltShiftAlgorithm::BlurWindow(60), 35);
}

TEST_P(TiltShiftPaths, BandMixAndReblur) {
    const int32_t w = 80, h = 60;
    auto px = NoiseImage(w, h);
    const auto src = px;
    RecordingListener l;
    TiltShiftAlgorithm t(&l, px.data(), w, h, TiltShiftValues{0.5f, 0.5f, 0.05f, 0.2f, 0.0f, 0.0f, 0.0f});
    t.Run();
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, px.data());
    auto maskedBlur = ReferenceColourBlur(src, w, h, 17);
    // The mask builder takes height before width. The band widths are twice the radii: 0.05 * 80 =
    // 4 becomes 8 and 0.2 * 80 = 16 becomes 32.
    morvex::BuildLinearMask(maskedBlur.data(), h, w, 40, 30, 0, 8, 32);
    EXPECT_EQ(Copy(t.secondPixels, size_t(w) * h), maskedBlur);
    EXPECT_EQ(px, ExpectedMix(src, maskedBlur));
    int32_t* copy = t.secondPixels;

    // New angle without reblur: the copy is mixed again.
    const auto afterFirst = px;
    t.SetValues({0.5f, 0.5f, 0.05f, 0.2f, 0.0f, 30.0f, 0.0f});
    t.Run();
    auto again = maskedBlur;
    morvex::BuildLinearMask(again.data(), h, w, 40, 30, 30, 8, 32);
    EXPECT_EQ(px, ExpectedMix(afterFirst, again));
    EXPECT_EQ(t.secondPixels, copy);

    // Reblur with a new level: blurred again into the same buffer.
    const auto afterSecond = px;
    // With the reblur value at 1 the copy is made afresh from the current pixels, which have been
    // mixed twice by now, and not from the original image.
    t.SetValues({0.5f, 0.5f, 0.05f, 0.2f, 50.0f, 0.0f, 1.0f});
    t.Run();
    EXPECT_EQ(t.secondPixels, copy);
    auto fresh = ReferenceColourBlur(afterSecond, w, h, 35);
    morvex::BuildLinearMask(fresh.data(), h, w, 40, 30, 0, 8, 32);
    EXPECT_EQ(px, ExpectedMix(afterSecond, fresh));
    EXPECT_EQ(l.finished.size(), 3u);
}

TEST(TiltShift, RadiiOfZeroOnSmallImageStayDefined) {
    // int(0.05 * 8) = 0: band widths 0; no division by a zero transition.
    const int32_t w = 8, h = 6;
    auto px = NoiseImage(w, h);
    const auto src = px;
    RecordingListener l;
    TiltShiftAlgorithm t(&l, px.data(), w, h, TiltShiftValues{0.5f, 0.5f, 0.05f, 0.05f, 0.0f, 20.0f, 0.0f});
    t.Run();
    ASSERT_EQ(l.finished.size(), 1u);
    const auto blur = ReferenceColourBlur(src, w, h, 17);
    // With both widths 0 the mask is a hard edge, so the corner is pure blur.
    EXPECT_EQ(px[3 * w + 4], src[3 * w + 4]);  // the centre pixel stays sharp
    EXPECT_EQ(px[0], blur[0]);

    // Negative radii behave as zero.
    auto px2 = NoiseImage(w, h);
    RecordingListener l2;
    TiltShiftAlgorithm neg(&l2, px2.data(), w, h, TiltShiftValues{0.5f, 0.5f, -0.5f, -0.2f, 0.0f, 0.0f, 0.0f});
    neg.Run();
    EXPECT_EQ(l2.finished.size(), 1u);
}

ALL_VECTOR_LEVELS(LensBoostPaths);

ALL_VECTOR_LEVELS(TiltShiftPaths);
