// The overlay, lomo, 80s, chocolate, old book, cross processing, ink-wash,
// October 2015, cartoon and oil painting families, made through the factory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "AssetListener.h"
#include "MakeEffect.h"
#include "RecordingListener.h"
#include "TestPhoto.h"
#include "effects/CatroonFilter1.h"
#include "effects/Effects80.h"
#include "effects/EffectsCatalog.h"
#include "effects/Lomo2.h"
#include "effects/LookPass.h"
#include "effects/October15Filters.h"
#include "effects/OilPaintingAlgorithm.h"
#include "effects/OverlayEffectsAlgorithm.h"
#include "imagecore/CpuFeatures.h"

using testsupport::Argb;
using testsupport::AssetListener;
using testsupport::RecordingListener;
using testsupport::MakeEffect;

namespace {

// What a look is meant to do to the picture.
enum Direction : unsigned {
    kDesaturate = 1u << 0,  // mean HSV saturation down by a fifth
    kSaturate = 1u << 1,    // mean saturation up
    kMono = 1u << 2,        // no colour left
    kWarmer = 1u << 3,      // red minus blue up
    kCooler = 1u << 4,      // blue minus red up
    kPinker = 1u << 5,      // red minus green up
    kGreener = 1u << 6,     // green minus the mean of red and blue up
    kVignette = 1u << 7,    // corners darker against the centre
    kSmoother = 1u << 8,    // less difference between neighbours
    kBrighter = 1u << 9,    // mean grey up
    kDarker = 1u << 10,     // mean grey down
    kFaded = 1u << 11,      // spread of the grey down
    kHarder = 1u << 12,     // spread of the grey up
    kInked = 1u << 13,      // more near-black pixels
};

// One row drives an id through most tests here. masks is compared exactly with the images loaded,
// and with the load requests when no image is served. readsLevel picks between a strict growth in
// strength and byte-equal output at three levels.
struct LookCase {
    int32_t id;
    int32_t masks;      // package images the run loads
    bool readsLevel;    // the recipe itself reads the level
    unsigned expected;  // Direction bits
};

// The expected bits are a minimum: Failures looks at no direction that is missing from a row, so a
// look may also shift the picture in ways not listed.
const LookCase kLooks[] = {
    {24, 1, false, kDesaturate | kBrighter},
    {29, 0, false, kCooler},
    {30, 0, false, kWarmer},
    {31, 0, false, kCooler},
    {32, 1, false, kDesaturate},
    {33, 0, true, kPinker | kBrighter},
    {34, 0, false, kGreener},
    {35, 0, false, kWarmer},
    {36, 1, false, kDesaturate | kWarmer},
    {37, 1, false, kDesaturate | kFaded},
    {38, 0, false, kWarmer | kDarker},
    {39, 0, false, kWarmer},
    {40, 1, false, kDesaturate | kFaded},
    {41, 0, false, kCooler},
    {42, 0, false, kCooler | kDarker},
    {43, 0, false, kDesaturate},
    {44, 0, false, kCooler},
    {45, 1, false, kPinker | kVignette},
    {55, 0, false, kSaturate},
    {62, 1, false, kDesaturate | kWarmer | kSmoother},
    {69, 1, false, kPinker | kVignette | kSmoother},
    {70, 1, false, kWarmer | kVignette},
    {71, 1, false, kCooler | kVignette},
    {72, 1, true, kCooler | kVignette | kSmoother},
    {73, 1, false, kPinker | kVignette},
    {74, 1, false, kDesaturate | kVignette},
    {75, 1, false, kSaturate | kVignette},
    {76, 1, false, kVignette},
    {77, 1, true, kCooler | kVignette},
    {78, 1, false, kCooler | kVignette},
    {79, 1, false, kWarmer | kVignette},
    {80, 1, false, kHarder | kVignette},
    {81, 1, false, kCooler | kVignette},
    {82, 1, false, kDesaturate | kCooler},
    {83, 1, false, kCooler | kVignette},
    {84, 1, false, kGreener | kVignette},
    {85, 1, false, kMono | kVignette},
    {86, 0, true, kDesaturate | kWarmer},
    {231, 0, false, kWarmer},
    {232, 0, false, kDesaturate | kFaded | kBrighter},
    {233, 0, false, kDesaturate | kFaded},
    {234, 0, false, kFaded},
    {235, 0, false, kBrighter},
    {236, 0, false, kSaturate | kWarmer},
    {237, 0, false, kGreener},
    {238, 0, false, kDesaturate},
    {1900, 0, true, kInked},
    {1950, 0, true, kSmoother},
};

// Means over the pixels of one picture, except maxSaturation, which is a peak. saturation runs
// from 0 to 1, while maxSaturation is a channel difference from 0 to 255. warmth, pink and green
// are signed.
struct Stats {
    double saturation = 0, warmth = 0, pink = 0, green = 0, grey = 0, spread = 0, vignette = 0, roughness = 0,
           inked = 0, maxSaturation = 0;
};

// Pixels are packed as 0xAARRGGBB in a signed int. An opaque pixel is negative, so the cast to
// unsigned keeps sign bits out of the shift: 0xFFC82828 gives red 200.
int32_t R(int32_t v) { return (uint32_t(v) >> 16) & 0xFF; }
int32_t G(int32_t v) { return (uint32_t(v) >> 8) & 0xFF; }
int32_t B(int32_t v) { return uint32_t(v) & 0xFF; }

// Needs w * h pixels and at least one of them, because n is a divisor. Most means are built by
// adding value / n per pixel, so they are complete as soon as the loop ends.
Stats Measure(const std::vector<int32_t>& img, int32_t w, int32_t h) {
    Stats s;
    const double n = double(img.size());
    std::vector<double> greys(img.size());
    double centre = 0, corners = 0, centreCount = 0, cornerCount = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t v = img[size_t(y) * w + x];
            const int32_t r = R(v), g = G(v), b = B(v);
            const int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
            // For 200, 40, 40 this is 160 / 200 = 0.8. Black counts as 0, which avoids dividing by
            // zero.
            s.saturation += (mx > 0 ? double(mx - mn) / mx : 0.0) / n;  // HSV saturation
            s.maxSaturation = std::max(s.maxSaturation, double(mx - mn));
            s.warmth += (r - b) / n;
            s.pink += (r - g) / n;
            s.green += (g - (r + b) / 2.0) / n;
            const double grey = testsupport::WeightedGrey(uint32_t(v));
            greys[size_t(y) * w + x] = grey;
            s.grey += grey / n;
            if (grey < 40) s.inked += 1 / n;
            // Pixel centres are mapped to -0.5..0.5 on both axes, so the distance is independent
            // of the size and nears 0.707 in a corner. On a picture that is not square the zones
            // are ellipses; pixels between 0.2 and 0.6 count for neither.
            const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < 0.2) {
                centre += grey;
                ++centreCount;
            } else if (d > 0.6) {
                corners += grey;
                ++cornerCount;
            }
            // Differences are taken along rows, and the last column has no right neighbour. The
            // sum is later divided by n and not by the number of pairs, which does not matter
            // while pictures of the same size are compared.
            if (x + 1 < w) s.roughness += std::abs(grey - testsupport::WeightedGrey(uint32_t(img[size_t(y) * w + x + 1])));
        }
    // A second pass is needed because the mean grey is known only after the first. The result is
    // the standard deviation.
    for (double g : greys) s.spread += (g - s.grey) * (g - s.grey) / n;
    s.spread = std::sqrt(s.spread);
    // Corner mean over centre mean: 100 against 160 gives 0.625, and an evenly lit picture gives
    // 1. The inner maxima cover pictures too small to have pixels in a zone, the outer one a
    // centre that is nearly black.
    s.vignette = (corners / std::max(1.0, cornerCount)) / std::max(1.0, centre / std::max(1.0, centreCount));
    s.roughness /= n;
    return s;
}

// Compares the picture before (a) with the one after (b) and returns the names of the expected
// directions that were missed, each followed by a space. An empty string means success, so a
// failing test prints what went wrong.
std::string Failures(const Stats& a, const Stats& b, unsigned expected) {
    std::string out;
    auto check = [&](unsigned bit, bool ok, const char* what) {
        if ((expected & bit) && !ok) out += std::string(what) + " ";
    };
    // Saturation, vignette, roughness and spread are judged by ratio. The colour balances further
    // down use a fixed margin instead, since they can be zero or negative and a ratio would then
    // mean nothing.
    check(kDesaturate, b.saturation < a.saturation * 0.8, "desaturate");
    check(kSaturate, b.saturation > a.saturation * 1.05, "saturate");
    // Looks at the result alone: not one pixel may have channels more than 8 steps apart, so a
    // single coloured pixel fails the check.
    check(kMono, b.maxSaturation <= 8, "mono");
    check(kWarmer, b.warmth > a.warmth + 4, "warmer");
    check(kCooler, b.warmth < a.warmth - 4, "cooler");
    check(kPinker, b.pink > a.pink + 4, "pinker");
    check(kGreener, b.green > a.green + 4, "greener");
    check(kVignette, b.vignette < a.vignette * 0.85, "vignette");
    check(kSmoother, b.roughness < a.roughness * 0.8, "smoother");
    check(kBrighter, b.grey > a.grey + 3, "brighter");
    check(kDarker, b.grey < a.grey - 3, "darker");
    check(kFaded, b.spread < a.spread * 0.95, "faded");
    check(kHarder, b.spread > a.spread * 1.05, "harder");
    // One more pixel in a hundred has to be near black. On the 96x64 scene of 6144 pixels that is
    // at least 62 pixels.
    check(kInked, b.inked > a.inked + 0.01, "inked");
    return out;
}

// The photo of the other effect tests with a few flat patches and hard
// edges, so the painterly and edge looks have something to keep or draw.
std::vector<int32_t> MakeScene(int32_t w, int32_t h) {
    // On 96x64 the red patch covers columns 12 to 31 of rows 16 to 31, and the pale one columns 48
    // to 71 of rows 32 to 47.
    std::vector<int32_t> img = testsupport::MakePhoto(w, h);
    for (int32_t y = h / 4; y < h / 2; ++y)
        for (int32_t x = w / 8; x < w / 3; ++x) img[size_t(y) * w + x] = Argb(0xFF, 200, 40, 40);
    for (int32_t y = h / 2; y < 3 * h / 4; ++y)
        for (int32_t x = w / 2; x < 3 * w / 4; ++x) img[size_t(y) * w + x] = Argb(0xFF, 240, 230, 200);
    return img;
}

// 96 divides evenly by four and by eight, so rows of this width leave no remainder for such
// vectors; VectorPathsGiveThePlainBytes uses a width of 45 for that.
constexpr int32_t kW = 96, kH = 64;

// What one run left behind. reported is the address the listener was given and owns nothing; it is
// there to be compared with pixels.data().
struct Render {
    std::vector<int32_t> pixels;
    int finished = 0;
    int32_t* reported = nullptr;
    int32_t reportedW = 0, reportedH = 0;
    std::vector<std::string> loaded, failed;
};

// Takes the picture by value, so callers can reuse their original for the next run. The pixels go
// into out before the algorithm is made, because it works in that buffer. Returning out moves or
// elides the vector and keeps its address, so reported can still be compared.
Render RunLook(int32_t id, int32_t level, std::vector<int32_t> img, int32_t w, int32_t h) {
    Render out;
    out.pixels = std::move(img);
    AssetListener listener;
    auto algorithm = MakeEffect(id, &listener, out.pixels, w, h, level);
    // With no algorithm, finished stays 0 and the pixels stay as they were, which the callers'
    // checks on finished then catch.
    if (!algorithm) return out;
    algorithm->Run();
    out.finished = listener.finished;
    out.reported = listener.lastPixels;
    out.reportedW = listener.lastWidth;
    out.reportedH = listener.lastHeight;
    out.loaded = listener.loaded;
    out.failed = listener.failed;
    return out;
}

TEST(DesignedLooks, EveryIdRendersInPlaceOnceAndTheSameTwice) {
    for (const LookCase& c : kLooks) {
        for (int32_t level : {-50, 0, 50}) {
            SCOPED_TRACE(testing::Message() << "id " << c.id << " level " << level);
            const std::vector<int32_t> before = MakeScene(kW, kH);
            Render first = RunLook(c.id, level, before, kW, kH);
            // Fatal, because the checks below mean little if the run did not finish exactly once.
            ASSERT_EQ(first.finished, 1);
            EXPECT_EQ(first.reported, first.pixels.data());
            EXPECT_EQ(first.reportedW, kW);
            EXPECT_EQ(first.reportedH, kH);
            // front() is evaluated only when the expectation fails, which is when the list has an
            // entry, so it is not called on an empty vector.
            EXPECT_TRUE(first.failed.empty()) << first.failed.front();
            EXPECT_EQ(int32_t(first.loaded.size()), c.masks);
            EXPECT_NE(first.pixels, before);
            EXPECT_TRUE(std::all_of(first.pixels.begin(), first.pixels.end(),
                                    [](int32_t v) { return (uint32_t(v) >> 24) == 0xFF; }));
            // Starts again from the same input with a new listener and algorithm. A look with
            // unseeded noise, or with state left over from the first run, would differ here.
            const Render second = RunLook(c.id, level, before, kW, kH);
            EXPECT_EQ(second.pixels, first.pixels);
        }
    }
}

// Runs at level 0, and the untouched scene is measured once as the common baseline. The margins in
// Failures therefore depend on the content of MakeScene: changing the scene can fail looks that
// did not change.
TEST(DesignedLooks, EveryIdMovesThePictureItsWay) {
    const std::vector<int32_t> before = MakeScene(kW, kH);
    const Stats a = Measure(before, kW, kH);
    for (const LookCase& c : kLooks) {
        const Render r = RunLook(c.id, 0, before, kW, kH);
        const Stats b = Measure(r.pixels, kW, kH);
        EXPECT_EQ(Failures(a, b, c.expected), "") << "id " << c.id;
    }
}

// Sum of the absolute red, green and blue differences per pixel, from 0 to 765, with alpha
// ignored. Going from 10, 20, 30 to 13, 18, 30 counts as 5. Both pictures need the same size, and
// a must not be empty.
double MeanChange(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(R(a[i]) - R(b[i])) + std::abs(G(a[i]) - G(b[i])) + std::abs(B(a[i]) - B(b[i]));
    return sum / double(a.size());
}

TEST(DesignedLooks, LevelSetsTheStrengthWhereTheRecipeReadsIt) {
    const std::vector<int32_t> before = MakeScene(kW, kH);
    for (const LookCase& c : kLooks) {
        SCOPED_TRACE(c.id);
        const Render low = RunLook(c.id, -50, before, kW, kH);
        const Render mid = RunLook(c.id, 0, before, kW, kH);
        const Render high = RunLook(c.id, 50, before, kW, kH);
        if (c.readsLevel) {
            // Strength is the distance from the untouched scene, and it has to grow strictly from
            // -50 over 0 to 50.
            const double l = MeanChange(before, low.pixels), m = MeanChange(before, mid.pixels),
                         h = MeanChange(before, high.pixels);
            EXPECT_LT(l, m);
            EXPECT_LT(m, h);
        } else {
            // The filter wrapper gives these its level pass.
            EXPECT_EQ(low.pixels, mid.pixels);
            EXPECT_EQ(high.pixels, mid.pixels);
        }
    }
}

TEST(DesignedLooks, TinyAndOddSizes) {
    struct Size {
        int32_t w, h;
    };
    for (const LookCase& c : kLooks) {
        // Covers an empty picture, single pixels, rows and columns, and sizes that leave
        // remainders. Level 50 is used for all of them.
        for (const Size s : {Size{0, 0}, Size{1, 1}, Size{1, 9}, Size{9, 1}, Size{2, 3}, Size{7, 5}, Size{33, 17}}) {
            SCOPED_TRACE(testing::Message() << "id " << c.id << " " << s.w << "x" << s.h);
            // MakePhoto is asked for at least one pixel, and the vector is emptied afterwards for
            // the 0x0 case. Even that run must report finished once; the opacity check holds
            // trivially for it.
            std::vector<int32_t> img = testsupport::MakePhoto(std::max(s.w, 1), std::max(s.h, 1));
            if (s.w == 0) img.clear();
            const Render r = RunLook(c.id, 50, img, s.w, s.h);
            EXPECT_EQ(r.finished, 1);
            EXPECT_EQ(r.pixels.size(), img.size());
            EXPECT_TRUE(std::all_of(r.pixels.begin(), r.pixels.end(),
                                    [](int32_t v) { return (uint32_t(v) >> 24) == 0xFF; }));
        }
    }
}

// Swapping red and blue in the picture and clearing its channel-order flag
// gives the same look with red and blue swapped back.
TEST(DesignedLooks, ChannelOrderFlagIsHonoured) {
    // Works on its own copy and is its own inverse, so the same lambda prepares the input and
    // turns the output back.
    auto swapped = [](std::vector<int32_t> v) {
        for (int32_t& p : v) p = Argb(uint32_t(p) >> 24, B(p), G(p), R(p));
        return v;
    };
    const std::vector<int32_t> before = MakeScene(kW, kH);
    for (const LookCase& c : kLooks) {
        SCOPED_TRACE(c.id);
        const Render plain = RunLook(c.id, 0, before, kW, kH);
        std::vector<int32_t> img = swapped(before);
        AssetListener listener;
        auto algorithm = MakeEffect(c.id, &listener, img, kW, kH);
        ASSERT_TRUE(algorithm);
        // Has to be set after the factory has built the algorithm and before Run, which is when
        // the flag takes effect on the picture.
        algorithm->swapRedBlue = 0;  // the masks stay in the default order
        algorithm->Run();
        EXPECT_EQ(listener.finished, 1);
        EXPECT_EQ(swapped(img), plain.pixels);
    }
}

// Without its mask a look still grades the picture and reports once.
TEST(DesignedLooks, MissingMasksLeaveTheRestOfTheLook) {
    for (const LookCase& c : kLooks) {
        if (c.masks == 0) continue;
        SCOPED_TRACE(c.id);
        std::vector<int32_t> img = MakeScene(kW, kH);
        const auto before = img;
        RecordingListener listener;  // serves nothing
        auto algorithm = MakeEffect(c.id, &listener, img, kW, kH);
        ASSERT_TRUE(algorithm);
        algorithm->Run();
        EXPECT_EQ(listener.finished.size(), 1u);
        // The look still asks for its mask, and a load that yields nothing is not repeated.
        EXPECT_EQ(int32_t(listener.loads.size()), c.masks);
        EXPECT_NE(img, before);
    }
}

// The blur of the composite looks runs with the look as its listener; its
// started report reaches the outer listener and the blur's own buffer does
// not: finished comes once, with the picture.
TEST(DesignedLooks, CompositesReportThePictureNotTheBlur) {
    for (int32_t id : {62, 69, 70, 71, 72, 73, 86, 1900}) {
        SCOPED_TRACE(id);
        std::vector<int32_t> img = MakeScene(kW, kH);
        RecordingListener listener;
        // Both images are registered for every id in the loop, although 86 and 1900 load no mask
        // according to kLooks.
        listener.SetImage("Assets\\masks\\r004.jpg", Argb(0xFF, 255, 255, 255));
        listener.SetImage("Assets\\masks\\oldbook.jpg", Argb(0xFF, 255, 255, 255));
        auto algorithm = MakeEffect(id, &listener, img, kW, kH);
        ASSERT_TRUE(algorithm);
        algorithm->Run();
        // Fatal, since the next line reads the first entry. A second finished report, such as one
        // passed on from the blur, would fail here.
        ASSERT_EQ(listener.finished.size(), 1u);
        EXPECT_EQ(listener.finished[0].pixels, img.data());
    }
}

TEST(DesignedLooks, IdsOutsideAFamilyRunNothing) {
    // The classes serve only their own ids; the factory never makes them for others.
    struct Stray {
        int32_t family;  // an id the factory makes the class for
        int32_t other;
    };
    for (const Stray s : {Stray{29, 46}, Stray{74, 86}, Stray{69, 74}, Stray{231, 239}}) {
        std::vector<int32_t> img = MakeScene(8, 8);
        RecordingListener listener;
        auto algorithm = MakeEffect(s.family, &listener, img, 8, 8);
        ASSERT_TRUE(algorithm);
        // One of the four casts fits the object at hand and the others give null, so the id is
        // changed after construction whatever the class is.
        if (auto* overlay = dynamic_cast<morvex::OverlayEffectsAlgorithm*>(algorithm.get())) overlay->effectId = s.other;
        if (auto* lomo = dynamic_cast<morvex::Lomo2*>(algorithm.get())) lomo->effectId = s.other;
        if (auto* e80 = dynamic_cast<morvex::Effects80*>(algorithm.get())) e80->effectId = s.other;
        if (auto* oct = dynamic_cast<morvex::October15Filters*>(algorithm.get())) oct->effectId = s.other;
        const auto before = img;
        algorithm->Run();
        // A foreign id must leave no trace at all: the pixels are unchanged, no image is requested
        // and even finished is not reported.
        EXPECT_EQ(img, before) << s.family;
        EXPECT_TRUE(listener.finished.empty()) << s.family;
        EXPECT_TRUE(listener.loads.empty()) << s.family;
    }
}

TEST(DesignedLooks, FactoryRowsAndOilRadius) {
    std::vector<int32_t> img(1000 * 1500, 0);
    RecordingListener listener;
    // The radius is already fixed when the object is made, so nothing is run here. At level 0 the
    // base of 11 becomes 22 and then 23; -50 gives 5, 10, 11 and 50 gives 17, 34, 35.
    for (auto [level, radius] : {std::pair{-50, 11}, std::pair{0, 23}, std::pair{50, 35}}) {
        auto a = MakeEffect(1950, &listener, img, 1000, 1500, level);
        auto* oil = dynamic_cast<morvex::OilPaintingAlgorithm*>(a.get());
        ASSERT_TRUE(oil);
        EXPECT_EQ(oil->sharpness, 6);
        EXPECT_EQ(oil->radius, radius) << level;  // {5, 11, 17} scaled by 2 and made odd
    }
    auto cartoon = MakeEffect(1900, &listener, img, 10, 10, 20);
    ASSERT_TRUE(dynamic_cast<morvex::CatroonFilter1*>(cartoon.get()));
    EXPECT_EQ(static_cast<morvex::CatroonFilter1*>(cartoon.get())->level, 20);
    // The composite rows are listeners of their own.
    for (int32_t id : {62, 69, 86, 1900})
        EXPECT_TRUE(dynamic_cast<morvex::AlgorithmListenter*>(MakeEffect(id, &listener, img, 10, 10).get())) << id;
    // These looks are no listeners themselves, so the cast has to give null.
    for (int32_t id : {24, 29, 55, 74, 231, 1950})
        EXPECT_FALSE(dynamic_cast<morvex::AlgorithmListenter*>(MakeEffect(id, &listener, img, 10, 10).get())) << id;
}

// Slide film in negative chemistry: blue lifted in the shadows and cut in
// the highlights, red and green with harder contrast.
TEST(DesignedLooks, CrossProcessingShiftsTheChannelCurves) {
    // Black, white, a dark grey and a light grey in one row. As the inputs are neutral, a
    // difference between the channels afterwards comes from the look.
    std::vector<int32_t> img = {Argb(0xFF, 0, 0, 0), Argb(0xFF, 255, 255, 255), Argb(0xFF, 64, 64, 64),
                                Argb(0xFF, 192, 192, 192)};
    RecordingListener listener;
    auto a = MakeEffect(55, &listener, img, 4, 1);
    ASSERT_TRUE(a);
    a->Run();
    EXPECT_EQ(B(img[0]), 48);  // cyan-blue blacks
    EXPECT_EQ(R(img[0]), 0);
    EXPECT_LT(B(img[1]), 210);  // yellow whites
    EXPECT_EQ(R(img[1]), 255);
    EXPECT_LT(R(img[2]), 64);   // darker shadows in red
    EXPECT_GT(R(img[3]), 192);  // brighter highlights in red
}

TEST(DesignedLooks, OilPaintingFlattensAreasAndKeepsEdges) {
    // Two noisy halves, dark red and light blue.
    const int32_t w = 40, h = 30;
    std::vector<int32_t> img(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // n runs from -5 to 5, so the varying channel strays up to 15 from its base. At x = 1,
            // y = 0 it is 7 - 5 = 2, which makes the red 126.
            const int32_t n = ((x * 7 + y * 13) % 11) - 5;
            img[size_t(y) * w + x] = x < w / 2 ? Argb(0xFF, 120 + 3 * n, 30, 30) : Argb(0xFF, 80, 120, 220 + 3 * n);
        }
    const Stats before = Measure(img, w, h);
    // Built directly and without a listener, so Run has to cope with a null one.
    morvex::OilPaintingAlgorithm oil(nullptr, img.data(), w, h, 5);
    oil.Run();
    const Stats after = Measure(img, w, h);
    EXPECT_LT(after.roughness, before.roughness * 0.5);
    for (int32_t y = 0; y < h; ++y) {
        // Columns 19 and 20 lie on either side of the step. Mixing colours across it would pull
        // red 120 towards 80 and blue 220 towards 30, far outside the tolerance of 6.
        EXPECT_NEAR(R(img[size_t(y) * w + w / 2 - 1]), 120, 6) << y;  // the edge stays where it was
        EXPECT_NEAR(B(img[size_t(y) * w + w / 2]), 220, 6) << y;
    }
    // Radii beyond the image (or beyond any use) are held to what the image holds.
    for (int32_t radius : {0, -3, 41, 1 << 30}) {
        std::vector<int32_t> copy = testsupport::MakePhoto(w, h);
        RecordingListener listener;
        morvex::OilPaintingAlgorithm(&listener, copy.data(), w, h, radius).Run();
        EXPECT_EQ(listener.finished.size(), 1u) << radius;
        EXPECT_TRUE(std::all_of(copy.begin(), copy.end(), [](int32_t v) { return (uint32_t(v) >> 24) == 0xFF; }));
    }
    // A flat picture stays as it is.
    std::vector<int32_t> flat(size_t(w) * h, Argb(0x20, 10, 200, 90));
    morvex::OilPaintingAlgorithm(nullptr, flat.data(), w, h, 17).Run();
    for (int32_t v : flat) ASSERT_EQ(uint32_t(v), uint32_t(Argb(0xFF, 10, 200, 90)));
}

TEST(DesignedLooks, CartoonDrawsEdgesAndFlattensColour) {
    // The threshold falls by 25 for every 50 levels, so a higher level lets weaker edges become
    // lines.
    EXPECT_EQ(morvex::CatroonFilter1::EdgeThreshold(-50), 70);
    EXPECT_EQ(morvex::CatroonFilter1::EdgeThreshold(0), 45);
    EXPECT_EQ(morvex::CatroonFilter1::EdgeThreshold(50), 20);
    const int32_t w = 32, h = 16;
    std::vector<int32_t> img(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            img[size_t(y) * w + x] = x < w / 2 ? Argb(0xFF, 230, 220, 210) : Argb(0xFF, 40 + y, 90 + y, 160 + y);
    RecordingListener listener;
    auto a = MakeEffect(1900, &listener, img, w, h);
    ASSERT_TRUE(a);
    a->Run();
    // A dark line along the step, none inside the flat area.
    for (int32_t y = 2; y < h - 2; ++y) {
        // Column 15 is the last light one, with a grey above 200 before the run, so a value under
        // 30 must come from a drawn line. Column 3 is far enough from the step to stay light.
        EXPECT_LT(testsupport::WeightedGrey(uint32_t(img[size_t(y) * w + w / 2 - 1])), 30) << y;
        EXPECT_GT(testsupport::WeightedGrey(uint32_t(img[size_t(y) * w + 3])), 200) << y;
    }
    // The shaded right half is flattened to a few colours.
    std::set<int32_t> colours;
    // Starts three columns past the step to stay clear of the line. The sixteen rows went in with
    // sixteen shades, and at most four may remain.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = w / 2 + 3; x < w; ++x) colours.insert(img[size_t(y) * w + x]);
    EXPECT_LE(colours.size(), 4u);
}

// The vector forms of the loops give the plain loops' bytes, for both
// channel orders and rows that end in part of a vector.
TEST(DesignedLooks, VectorPathsGiveThePlainBytes) {
    // 45 is 11 * 4 + 1 and 5 * 8 + 5, so rows end in a partial vector for groups of four as well
    // as eight.
    const int32_t w = 45, h = 23;
    for (const LookCase& c : kLooks) {
        for (int32_t level : {-50, 50}) {
            for (uint8_t swap : {uint8_t(1), uint8_t(0)}) {
                SCOPED_TRACE(testing::Message() << "id " << c.id << " level " << level << " swap " << int(swap));
                std::vector<int32_t> results[3];
                for (int vectorLevel = 0; vectorLevel <= 2; ++vectorLevel) {
                    // The setting is shared by the whole program and has to be in place before the
                    // algorithm runs. Level 0 gives the plain result that the other two are
                    // compared with; it goes back to 2 after the loop for the tests that follow.
                    morvex::VectorLevel() = vectorLevel;
                    results[vectorLevel] = MakeScene(w, h);
                    AssetListener listener;
                    auto algorithm = MakeEffect(c.id, &listener, results[vectorLevel], w, h, level);
                    ASSERT_TRUE(algorithm);
                    algorithm->swapRedBlue = swap;
                    algorithm->Run();
                }
                morvex::VectorLevel() = 2;
                EXPECT_EQ(results[1], results[0]);
                EXPECT_EQ(results[2], results[0]);
            }
        }
    }
}

TEST(DesignedLooks, SaturatorKeepsHueAndValue) {
    struct Case {
        float factor;
        int32_t r, g, b, er, eg, eb;
    };
    // The largest channel stays and the others move to max - (max - c) * factor: at 0.5, 100
    // becomes 200 - 50 = 150. At 2.0 the 50 would fall below zero, so the factor is held to 200 /
    // 150 and 100 becomes 67. Greys do not move, nor does 255, 128, 0, whose smallest channel is
    // already zero.
    for (const Case& c : {Case{0.0f, 200, 100, 50, 200, 200, 200}, Case{0.5f, 200, 100, 50, 200, 150, 125},
                          Case{0.8f, 200, 100, 50, 200, 120, 80}, Case{2.0f, 200, 100, 50, 200, 67, 0},
                          Case{1.2f, 120, 120, 120, 120, 120, 120}, Case{1.5f, 0, 0, 0, 0, 0, 0},
                          Case{3.0f, 255, 128, 0, 255, 128, 0}}) {
        const morvex::Saturator s(c.factor);
        int32_t r = c.r, g = c.g, b = c.b;
        // The template argument has to match the factor. Up to 1 no channel can drop below zero,
        // so the limit matters only above that.
        if (c.factor > 1.0f)
            s.Apply<true>(r, g, b);
        else
            s.Apply<false>(r, g, b);
        EXPECT_EQ(r, c.er) << c.factor;
        EXPECT_EQ(g, c.eg) << c.factor;
        EXPECT_EQ(b, c.eb) << c.factor;
    }
}

}  // namespace
