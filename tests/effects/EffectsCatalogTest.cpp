/*
 * Drives the effect factory and the algorithms it builds: an id goes in with a level or a
 * parameter record, and the tests inspect the object that comes out or run it on a small picture
 * in memory. Creation has two entries, CreateAlgorithm with a raw record pointer and
 * CreateEffectAlgorithm with a level pair. An algorithm keeps pointers to its listener and pixel
 * buffer, so both must outlive its Run. Results are read back through the listener, because some
 * tools deliver a new buffer instead of writing over the caller's.
 */
#include "effects/EffectsCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "AssetListener.h"
#include "effects/SwapEffectAlgorithm.h"
#include "effects/ThresholdAlgorithm.h"
#include "imagecore/Adjustments.h"
#include "imagecore/Geometry.h"
#include "imagecore/QuillBlur.h"
#include "MakeEffect.h"
#include "RecordingListener.h"
#include "TestPhoto.h"

using morvex::Algorithm;
using morvex::EffectParams;
using morvex::EffectsCatalog;
using testsupport::Argb;
using testsupport::AssetListener;
using testsupport::RecordingListener;
using testsupport::MakeEffect;

namespace {

struct RenderCase {
    int32_t id;
    // Has to equal listener.loaded.size() after the run, so a skipped load and an extra one both
    // fail.
    int32_t masks;  // package images the run loads
};

// Every id of the built families, rendered on a photo with the package assets.
const RenderCase kRenderCases[] = {
    {1, 0},  {2, 0},  {3, 0},  {5, 0},  {13, 0},                                     // toning
    {4, 1},  {6, 1},  {7, 1},  {8, 1},  {9, 1},  {11, 1}, {12, 1}, {16, 1}, {17, 1},  // masks
    {18, 1}, {19, 1}, {20, 1}, {21, 1}, {22, 1},                                     //
    {14, 0}, {25, 0}, {28, 0}, {47, 0}, {48, 0}, {49, 0},                            // swap, self-made
    {56, 1}, {58, 1}, {59, 1}, {60, 1}, {61, 1},                                     // lomo
    {90, 0}, {1951, 0},                                                              // threshold, gouache
    {15, 0}, {50, 0},                                                                // negatives
};

// The effects in the table work in place: the report must name the caller's own buffer and size,
// and the picture is then checked in img itself. The levels are the two ends of the range and its
// middle.
TEST(EffectsCatalogRender, EveryBuiltIdRendersAndReportsFinishedOnce) {
    const int32_t w = 96, h = 64;
    for (const RenderCase& c : kRenderCases) {
        for (int32_t level : {-50, 0, 50}) {
            SCOPED_TRACE(testing::Message() << "id " << c.id << " level " << level);
            std::vector<int32_t> img = testsupport::MakePhoto(w, h);
            // Run overwrites img, so the input is copied first to show later that something
            // changed.
            const std::vector<int32_t> before = img;
            AssetListener listener;
            auto algorithm = MakeEffect(c.id, &listener, img, w, h, level);
            // ASSERT rather than EXPECT, as the next line would dereference a null pointer.
            ASSERT_TRUE(algorithm);
            algorithm->Run();
            EXPECT_EQ(listener.finished, 1);
            EXPECT_EQ(listener.lastPixels, img.data());
            EXPECT_EQ(listener.lastWidth, w);
            EXPECT_EQ(listener.lastHeight, h);
            // The streamed text is evaluated only when the check fails, so front() is not reached
            // on an empty list.
            EXPECT_TRUE(listener.failed.empty()) << listener.failed.front();
            EXPECT_EQ(int32_t(listener.loaded.size()), c.masks);
            EXPECT_NE(img, before);
            // The cast comes before the shift because an opaque pixel is negative as int32_t, and
            // shifting it signed would give -1 instead of 0xFF.
            EXPECT_TRUE(std::all_of(img.begin(), img.end(), [](int32_t v) { return (uint32_t(v) >> 24) == 0xFF; }));
        }
    }
}

// With no pixels there is nothing to write, yet the caller still expects its report. The data
// pointer of an empty vector may be null, so Run must not read through it.
TEST(EffectsCatalogRender, EmptyImageIsReportedUnchanged) {
    for (const RenderCase& c : kRenderCases) {
        SCOPED_TRACE(c.id);
        std::vector<int32_t> img;
        AssetListener listener;
        auto algorithm = MakeEffect(c.id, &listener, img, 0, 0);
        ASSERT_TRUE(algorithm);
        algorithm->Run();
        EXPECT_EQ(listener.finished, 1);
    }
}

// The list has ids right beside working ones, such as 1952 after 1951, 20193 after the last
// picture-in-picture design and -15 next to -14, so a range check that is off by one shows up
// here.
TEST(EffectsCatalogFactory, IdsWithoutAnAlgorithmYieldNothing) {
    std::vector<int32_t> img(4, 0);
    RecordingListener listener;
    for (int32_t id : {10, 23, 26, 51, 52, 53, 54, 57, 63, 64, 65, 66, 67, 68, 157, 10011, 10012, -9, 0, 133, 1782,
                       1949, 1952, 20193, 99999, -15, -99}) {
        SCOPED_TRACE(id);
        // A live object goes in as out, so a factory that returned early without touching it would
        // be caught.
        std::shared_ptr<Algorithm> out = std::make_shared<morvex::SwapEffectAlgorithm>(nullptr, nullptr, 0, 0, 28);
        EffectParams params{};
        EffectsCatalog::GetInstance().CreateAlgorithm(out, id, &listener, img.data(), 2, 2, 0, &params);
        EXPECT_FALSE(out) << "the factory clears out first";
    }
}

// 20000 and 20192 are the ends of the design range. The factory returns a real object for them,
// but its Run neither writes pixels nor reports, so a caller cannot wait for a finished call on
// these ids.
TEST(EffectsCatalogFactory, PictureInPictureDesignsRunAsNothing) {
    for (int32_t id : {20000, 20100, 20192}) {
        std::vector<int32_t> img = testsupport::MakePhoto(8, 8);
        const auto before = img;
        RecordingListener listener;
        auto algorithm = MakeEffect(id, &listener, img, 8, 8);
        ASSERT_TRUE(algorithm);
        algorithm->Run();
        EXPECT_EQ(img, before);
        EXPECT_TRUE(listener.finished.empty());
    }
}

TEST(EffectsCatalogFactory, SetsTheBaseFields) {
    std::vector<int32_t> img(6, 0);
    RecordingListener listener;
    auto a = MakeEffect(1, &listener, img, 3, 2);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->listener, &listener);
    EXPECT_EQ(a->pixels, img.data());
    // Source and target are the same buffer, which is why tests that need the input afterwards
    // keep their own copy.
    EXPECT_EQ(a->sourcePixels, img.data());
    EXPECT_EQ(a->width, 3);
    EXPECT_EQ(a->height, 2);
    EXPECT_EQ(a->secondPixels, nullptr);
    EXPECT_EQ(a->swapRedBlue, 1);
    EXPECT_EQ(a->swapRedBlueSecond, 1);
    // Compares addresses: both calls have to return the one shared instance, not a copy.
    EXPECT_EQ(&EffectsCatalog::GetInstance(), &EffectsCatalog::GetInstance());
}

// A level from a record beyond -50..50 reaches the families clamped.
TEST(EffectsCatalogFactory, LevelsOutsideTheRangeAreClamped) {
    const int32_t w = 40, h = 30;
    for (int32_t id : {90, 1951, 1}) {
        // Each pair is a level outside the range and the end it must act like; 51 and -51 sit one
        // step out and catch a limit that is off by one.
        for (auto [wild, edge] : {std::pair{1000, 50}, std::pair{-1000, -50}, std::pair{51, 50}, std::pair{-51, -50}}) {
            SCOPED_TRACE(testing::Message() << "id " << id << " level " << wild);
            // Each run overwrites its own photo, so the two need separate but equal copies.
            std::vector<int32_t> a = testsupport::MakePhoto(w, h), b = a;
            AssetListener la, lb;
            auto wildRun = MakeEffect(id, &la, a, w, h, wild);
            auto edgeRun = MakeEffect(id, &lb, b, w, h, edge);
            ASSERT_TRUE(wildRun && edgeRun);
            wildRun->Run();
            edgeRun->Run();
            EXPECT_EQ(a, b);
        }
    }
}

// CreateAlgorithm does build these negative ids, as the tool tests below show. The wrapper entry
// has only a level pair to pass on, which is not the record that tools such as -3, -7 or -101
// read, so it must give nothing for them.
TEST(EffectsCatalogFactory, WrapperEntryRefusesToolIds) {
    std::vector<int32_t> img = testsupport::MakePhoto(8, 8);
    RecordingListener listener;
    for (int32_t id : {-1, -3, -7, -13, -100, -101, -102}) {
        std::shared_ptr<Algorithm> out;
        EffectsCatalog::GetInstance().CreateEffectAlgorithm(out, id, &listener, img.data(), 8, 8, EffectParams{10, 1});
        EXPECT_FALSE(out) << id;
    }
    std::shared_ptr<Algorithm> out;
    // An effect id does get through, and the first member of the pair arrives as the level of the
    // algorithm.
    EffectsCatalog::GetInstance().CreateEffectAlgorithm(out, 90, &listener, img.data(), 8, 8, EffectParams{-50, 0});
    ASSERT_TRUE(out);
    EXPECT_EQ(static_cast<morvex::ThresholdAlgorithm*>(out.get())->level, -50);
}

// The expected radii follow 5 + 2 * ((level + 50) / 16) in integer division: -34 gives 16 / 16 = 1
// and so 7, 0 gives 50 / 16 = 3 and so 11, and 50 gives 100 / 16 = 6 and so 17.
TEST(EffectsCatalogFactory, OilPaintBaseRadiusFromLevel) {
    EXPECT_EQ(morvex::OilPaintBaseRadius(50), 17);
    EXPECT_EQ(morvex::OilPaintBaseRadius(-50), 5);
    EXPECT_EQ(morvex::OilPaintBaseRadius(-35), 5);  // 15 / 16
    EXPECT_EQ(morvex::OilPaintBaseRadius(-34), 7);
    EXPECT_EQ(morvex::OilPaintBaseRadius(0), 11);
    EXPECT_EQ(morvex::OilPaintBaseRadius(400), 17);  // clamped, not read past the table
    EXPECT_EQ(morvex::OilPaintBaseRadius(-400), 5);
}

TEST(EffectsCatalogFactory, OilPaintRadiusScaling) {
    struct Case {
        int32_t w, h, r, expected;
    };
    // The expected values fit a factor of the shorter side over 500. At 1000 x 1500 the factor 2
    // takes 5 to 10, made odd 11; at 750 x 750 the factor 1.5 takes 6 to 9. At 400 x 2000 the
    // shorter side is below 500, and 6 stays as it is, even though it is even.
    for (const Case& c : {Case{500, 500, 5, 5}, Case{400, 2000, 6, 6}, Case{1000, 1500, 5, 11},
                          Case{750, 750, 6, 9}, Case{1500, 1500, 17, 51}}) {
        EXPECT_EQ(morvex::ScaleOilPaintRadius(c.w, c.h, c.r), c.expected) << c.w << "x" << c.h << " r " << c.r;
    }
}

}  // namespace

namespace {

// Opaque pixels are negative as int32_t; comparing them unsigned makes a failure print a positive
// number.
uint32_t U(int32_t v) { return uint32_t(v); }

// Builds through CreateAlgorithm, the entry that accepts tool ids, and returns null when the
// factory makes nothing. What params must point to depends on the id: an int array for some tools,
// a float array for others, with no type to check it.
std::shared_ptr<Algorithm> CreateTool(int32_t id, RecordingListener& l, std::vector<int32_t>& img, int32_t w,
                                      int32_t h, int32_t level, const void* params) {
    std::shared_ptr<Algorithm> out;
    EffectsCatalog::GetInstance().CreateAlgorithm(out, id, &l, img.data(), w, h, level, params);
    return out;
}

TEST(EffectsCatalogTools, AdjustmentRowsTakeTheLevelOrTheirRecord) {
    std::vector<int32_t> img = {Argb(0x40, 0, 100, 200)};
    RecordingListener l;
    // Level 50 adds 127 to each colour here: 0 becomes 127, 100 becomes 227, and 200 would be 327
    // but stops at 255.
    auto bright = CreateTool(-1, l, img, 1, 1, 50, nullptr);
    ASSERT_TRUE(bright);
    bright->Run();
    EXPECT_EQ(U(img[0]), U(Argb(0x40, 127, 227, 255)));  // alpha kept

    // The level argument is 0 for this tool, so the change has to come from the record. Division
    // truncates toward zero, so -10 gives -27 just as 10 gives 27: red rises to 127 and blue falls
    // to 73.
    const int32_t attributes[3] = {10, 0, -10};
    img = {Argb(0xFF, 100, 100, 100)};
    auto balance = CreateTool(-3, l, img, 1, 1, 0, attributes);
    ASSERT_TRUE(balance);
    balance->Run();
    EXPECT_EQ(U(img[0]), U(Argb(0xFF, 127, 100, 73)));  // strength 137: 10 * 137 / 50 = 27

    // A saturation of -50 takes out the colour completely and leaves the largest channel, max(200,
    // 100, 50) = 200, in all three.
    const int32_t hueSat[2] = {0, -50};
    img = {Argb(0xFF, 200, 100, 50)};
    for (int32_t id : {-4, -5}) {
        auto hs = CreateTool(id, l, img, 1, 1, 0, hueSat);
        ASSERT_TRUE(hs);
        hs->Run();
        EXPECT_EQ(U(img[0]), U(Argb(0xFF, 200, 200, 200))) << id;
    }

    // These rows need their record and do not fall back on the level, so null gives no algorithm,
    // whereas -1 was built above with null.
    for (int32_t id : {-3, -4, -5, -7, -8}) EXPECT_FALSE(CreateTool(id, l, img, 1, 1, 0, nullptr)) << id;
}

TEST(EffectsCatalogTools, InvertRows) {
    std::vector<int32_t> img = {Argb(0xFF, 10, 20, 30)};
    RecordingListener l;
    auto colour = CreateTool(15, l, img, 1, 1, 0, nullptr);
    ASSERT_TRUE(colour);
    colour->Run();
    EXPECT_EQ(U(img[0]), U(Argb(0xFF, 245, 235, 225)));
    img = {Argb(0xFF, 255, 255, 255)};
    auto grey = CreateTool(50, l, img, 1, 1, 0, nullptr);
    ASSERT_TRUE(grey);
    grey->Run();
    EXPECT_EQ(U(img[0]), U(Argb(0xFF, 1, 1, 1)));  // 255 - 254
}

TEST(EffectsCatalogTools, GeometryRows) {
    std::vector<int32_t> img = testsupport::MakePhoto(4, 3);
    RecordingListener l;
    // Level 1 is one clockwise quarter turn, so 4 x 3 becomes 3 x 4 and index 2 ends the first row
    // of the result.
    auto turn = CreateTool(-6, l, img, 4, 3, 1, nullptr);
    ASSERT_TRUE(turn);
    turn->Run();
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].width, 3);
    EXPECT_EQ(l.finished[0].height, 4);
    EXPECT_EQ(l.finished[0].pixels[2], img[0]);  // top-left goes to the top-right corner
    l.AdoptResultUnless(img.data());

    const int32_t rect[4] = {1, 1, 2, 2};
    auto crop = CreateTool(-7, l, img, 4, 3, 0, rect);
    ASSERT_TRUE(crop);
    crop->Run();
    // The listener is shared by both runs and keeps the earlier report, so the crop is entry 1.
    ASSERT_EQ(l.finished.size(), 2u);
    EXPECT_EQ(l.finished[1].width, 2);
    // The crop starts at column 1 of row 1, and in a picture 4 wide that is index 1 * 4 + 1 = 5.
    EXPECT_EQ(l.finished[1].pixels[0], img[5]);
    l.AdoptResultUnless(img.data());

    auto rotate = CreateTool(-100, l, img, 4, 3, 90, nullptr);
    ASSERT_TRUE(rotate);
    // The level is given in degrees and stored in radians: 90 * pi / 180 = 1.5707964. The
    // static_cast has no run-time check, so it relies on -100 making a FreeRotateAlgorithm.
    EXPECT_FLOAT_EQ(static_cast<morvex::FreeRotateAlgorithm*>(rotate.get())->angle, 1.5707964f);

    auto levels = CreateTool(-10, l, img, 4, 3, 0, nullptr);
    ASSERT_TRUE(levels);
    auto temperature = CreateTool(-14, l, img, 4, 3, 50, nullptr);
    ASSERT_TRUE(temperature);
    EXPECT_EQ(static_cast<morvex::TemperatureAlgorithm*>(temperature.get())->value, 50);
}

}  // namespace

namespace {

// The blur, sharpen and focus tools: each row builds its core class from the
// level or its record and reports finished once; a missing record makes nothing.
TEST(EffectsCatalogTools, BlurSharpenAndFocusRows) {
    const int32_t w = 12, h = 10;
    const int32_t lens[5] = {6, 5, 2, 5, 0};
    const float tilt[7] = {0.5f, 0.5f, 0.1f, 0.3f, 0.0f, 0.0f, 0.0f};
    const float masked[7] = {40.0f, 6.0f, 5.0f, 2.0f, 5.0f, 0.0f, 1.0f};
    struct Case {
        int32_t id;
        const void* params;
        bool newBuffer;  // the result comes in a buffer of its own
    };
    for (const Case& c : {Case{27, nullptr, true}, Case{-13, nullptr, true}, Case{-11, lens, false},
                          Case{-12, tilt, false}, Case{-101, masked, false}, Case{-102, masked, false}}) {
        SCOPED_TRACE(c.id);
        std::vector<int32_t> img = testsupport::MakePhoto(w, h);
        const auto before = img;
        RecordingListener l;
        auto tool = CreateTool(c.id, l, img, w, h, 5, c.params);
        ASSERT_TRUE(tool);
        tool->Run();
        ASSERT_EQ(l.finished.size(), 1u);
        EXPECT_EQ(l.finished[0].width, w);
        EXPECT_EQ(l.finished[0].height, h);
        // Comparing addresses tells a result in a new buffer from one written over img; the pixels
        // are then read through the reported pointer, which holds for both kinds.
        EXPECT_EQ(l.finished[0].pixels != img.data(), c.newBuffer);
        const int32_t* result = l.finished[0].pixels;
        EXPECT_FALSE(std::equal(before.begin(), before.end(), result));
        if (c.newBuffer) l.Adopt(l.finished[0].pixels);
    }
    for (int32_t id : {-11, -12, -101, -102}) {
        RecordingListener l;
        std::vector<int32_t> img(4, 0);
        EXPECT_FALSE(CreateTool(id, l, img, 2, 2, 0, nullptr)) << id;
    }
}

// Id 27 scales its level as a blur radius: factor min(w, h) / 600, truncated and made odd.
// At 1200 x 800 the factor 1.33 takes 3 to 4, made odd 5; at 1800 x 1800 3 becomes 9.
TEST(EffectsCatalogTools, BlurRowScalesTheLevelToTheImage) {
    struct Case {
        int32_t w, h, level, window;
    };
    // In the last row the shorter side of 400 is below 600, and level 50 is kept: neither shrunk
    // nor made odd.
    for (const Case& c : {Case{1200, 800, 3, 5}, Case{1800, 1800, 3, 9}, Case{500, 400, 50, 50}}) {
        // One pixel stands behind sizes that claim far more, so this blur must not be run. The
        // test reads only what creation has already set.
        std::vector<int32_t> img(1, 0);
        RecordingListener l;
        auto blur = CreateTool(27, l, img, c.w, c.h, c.level, nullptr);
        ASSERT_TRUE(blur);
        const auto* q = static_cast<morvex::QuillBlur*>(blur.get());
        EXPECT_EQ(q->window, c.window) << c.w << "x" << c.h;
        EXPECT_EQ(q->firstChannel, 0);
        EXPECT_EQ(q->lastChannel, 2);
    }
}

}  // namespace

namespace {

// Every id the wrappers can reach makes an algorithm that reports finished
// exactly once on a photo (the picture-in-picture designs excepted: their run
// does nothing), and every package asset it asks for exists. The pair the
// wrapper passes is gone before the run, and a level beyond -50..50 renders
// as the nearest end.
struct Rendered {
    bool built = false;
    int finished = 0;
    std::vector<std::string> failed;
    std::vector<int32_t> result;
};

// Creates through the wrapper entry, runs, and copies what the listener saw into a value that
// outlives the listener and the photo. For an id without an algorithm it returns early with built
// still false.
Rendered RenderThroughWrapperEntry(int32_t id, int32_t level) {
    const int32_t w = 24, h = 16;
    Rendered out;
    std::vector<int32_t> img = testsupport::MakePhoto(w, h);
    AssetListener listener;
    std::shared_ptr<Algorithm> algorithm;
    {
        const EffectParams pair{level, 0};
        EffectsCatalog::GetInstance().CreateEffectAlgorithm(algorithm, id, &listener, img.data(), w, h, pair);
    }
    if (!algorithm) return out;
    out.built = true;
    algorithm->Run();
    out.finished = listener.finished;
    out.failed = listener.failed;
    const int32_t* result = listener.lastPixels ? listener.lastPixels : img.data();
    // Limiting each side to 0 keeps a negative size from turning into a huge size_t; the result is
    // then empty.
    out.result.assign(result, result + size_t(std::max(listener.lastWidth, 0)) * std::max(listener.lastHeight, 0));
    // A result in a buffer of its own belongs to the receiver and is freed with delete[], after
    // the copy above. The buffer of img belongs to its vector and must be left alone.
    if (listener.lastPixels && listener.lastPixels != img.data()) delete[] listener.lastPixels;
    return out;
}

TEST(EffectsCatalogRender, EveryIdTheWrappersReachReportsFinishedOnce) {
    int built = 0;
    for (int32_t id = 0; id <= 21000; ++id) {
        // These are the picture-in-picture designs, whose Run does not report, so the check for
        // one report would fail on them.
        if (id >= 20000 && id <= 20192) continue;
        const Rendered top = RenderThroughWrapperEntry(id, 50);
        if (!top.built) continue;
        ++built;
        SCOPED_TRACE(id);
        EXPECT_EQ(top.finished, 1);
        // rfind with position 0 tests for a prefix. A failed load counts as an error only for
        // paths under the package folder.
        for (const std::string& path : top.failed)
            EXPECT_NE(path.rfind("Assets\\", 0), 0u) << "missing package asset " << path;
        EXPECT_EQ(RenderThroughWrapperEntry(id, 1000).result, top.result);
        EXPECT_EQ(RenderThroughWrapperEntry(id, -1000).result, RenderThroughWrapperEntry(id, -50).result);
    }
    // Without a lower bound the sweep would pass even if the factory built nothing, since ids
    // without an algorithm are skipped.
    EXPECT_GE(built, int(std::size(kRenderCases)));
}

}  // namespace
