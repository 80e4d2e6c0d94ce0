/*
 * Tests the texture overlay effect at two levels. Some tests hand ComposeLayers a layer list of
 * their own, to check blend modes, strength, mirroring, transposing and texture reuse against the
 * formulas. Others call Run, where the id selects a recipe and the picture's shape selects files
 * and orientation. A pattern listener serves textures whose pixels depend on position, so a texel
 * read from the wrong place shows, and it records each request in order.
 */
#include "effects/NoisesAlgorithm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoisesTestSupport.h"
#include "RecordingListener.h"
#include "TestPhoto.h"
#include "effects/EffectsCatalog.h"
#include "imagecore/AutoLevels.h"
#include "imagecore/BlendOperation.h"

using morvex::NoisesAlgorithm;
using morvex::NoisesLayer;
using testsupport::Argb;
using testsupport::LayerRow;
using testsupport::MakeLayers;
using testsupport::PatternListener;
namespace blendf = morvex::blendf;

namespace {

uint32_t U(int32_t v) { return uint32_t(v); }
uint32_t Chan(uint32_t w, int shift) { return (w >> shift) & 0xFF; }

// The packed word of f applied to each channel pair of picture p and texture t.
template <class F>
uint32_t PerChannel(uint32_t p, uint32_t t, F f) {
    // Output alpha is fixed at 0xFF. Each result of f must lie in 0..255, since a larger one would
    // spill into the next channel's byte. The picture's value is the first argument and the
    // texture's the second, which matters for the formulas that are not symmetric.
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) out |= uint32_t(f(int32_t(Chan(p, shift)), int32_t(Chan(t, shift)))) << shift;
    return out;
}

// The index is the layer's blend mode. Entry 0 is null because mode 0 mixes by the texture's
// alpha, not by a formula, and has a test of its own.
int32_t (*const kFormula[10])(int32_t, int32_t) = {
    nullptr,          blendf::Multiply, blendf::Screen,    blendf::Overlay,   blendf::Darken,
    blendf::HardLight, blendf::Lighten, blendf::SoftLight, blendf::ColorBurn, blendf::LinearDodge,
};

// Hands the layers straight to the composer, so the id 1004 given to the constructor in these
// tests does not decide which textures are used.
void Compose(NoisesAlgorithm& a, const std::vector<LayerRow>& rows) {
    a.ComposeLayers(MakeLayers(rows), int32_t(rows.size()));
}

TEST(NoisesLayer, ConstructorsCopyThePathAndSetTheFlags) {
    std::string path = "Assets\\masks\\noise021_1.jpg";
    NoisesLayer a(path.c_str(), 2, true);
    NoisesLayer b(path.c_str(), 7, false, false);
    // Changing the source string after construction shows that the layers hold their own copy of
    // the path.
    path[0] = 'X';
    EXPECT_STREQ(a.path, "Assets\\masks\\noise021_1.jpg");
    EXPECT_EQ(a.blendMode, 2);
    EXPECT_EQ(a.swapSides, 1);
    EXPECT_EQ(a.loadFlag, 1);
    EXPECT_EQ(a.opacity, 1.0f);
    EXPECT_EQ(b.swapSides, 0);
    EXPECT_EQ(b.loadFlag, 0);
    EXPECT_EQ(b.opacity, 1.0f);
}

TEST(NoisesAlgorithm, ParametersFlipBitsAndStrengthBounds) {
    int32_t px = 0;
    struct Case {
        const int32_t* params;
        int32_t strength, flip;
        uint8_t mx, my;
    };
    // Strength is limited to -50..50, so 200 becomes 50 and -90 becomes -50, and null parameters
    // mean 50 with no flip. The flip value is kept as given, but only bits 0 and 1 set a mirror: 4
    // is stored and mirrors nothing.
    const int32_t p1[2] = {10, 1}, p2[2] = {-20, 2}, p3[2] = {0, 3}, p4[2] = {200, 0}, p5[2] = {-90, 4};
    const Case cases[] = {{nullptr, 50, 0, 0, 0}, {p1, 10, 1, 1, 0}, {p2, -20, 2, 0, 1},
                          {p3, 0, 3, 1, 1},       {p4, 50, 0, 0, 0}, {p5, -50, 4, 0, 0}};
    for (const Case& c : cases) {
        NoisesAlgorithm a(nullptr, &px, 1, 1, 1004, c.params);
        EXPECT_EQ(a.params[0], c.strength);
        EXPECT_EQ(a.params[1], c.flip);
        EXPECT_EQ(a.mirrorX, c.mx);
        EXPECT_EQ(a.mirrorY, c.my);
        EXPECT_EQ(a.layers, nullptr);
        EXPECT_EQ(a.layerCount, 0);
        EXPECT_EQ(a.swapRedBlue, 1);
        EXPECT_EQ(a.swapRedBlueSecond, 1);
    }
}

// Every helper mode at full strength gives its formula; at strength 0 the
// result is faded halfway through the opacity tables.
TEST(NoisesCompose, BlendModesAtFullAndHalfStrength) {
    const int32_t w = 7, h = 5;
    for (int32_t mode = 1; mode <= 9; ++mode) {
        // Strength runs from -50 for no effect to 50 for full effect, so 0 is a share of one half.
        for (int32_t s : {50, 0}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " strength " << s);
            std::vector<int32_t> img = testsupport::MakePhoto(w, h);
            const auto before = img;
            PatternListener l;
            l.Set("t", testsupport::Texel);
            const int32_t params[2] = {s, 0};
            NoisesAlgorithm a(&l, img.data(), w, h, 1004, params);
            Compose(a, {{"t", mode}});
            morvex::OpacityHelper half(0.5f);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    const uint32_t p = U(before[y * w + x]), t = U(testsupport::Texel(x, y, w, h));
                    const uint32_t want = PerChannel(p, t, [&](int32_t pc, int32_t tc) {
                        const int32_t b = kFormula[mode](pc, tc);
                        // The half-strength result is the sum of two table entries, each rounded
                        // on its own. Averaging b and pc directly could differ by one, so the
                        // expectation goes through the same tables.
                        return s == 50 ? b : half.mixed[b] + half.unmixed[pc];
                    });
                    ASSERT_EQ(U(img[y * w + x]), want) << x << "," << y;
                }
        }
    }
}

TEST(NoisesCompose, StrengthMinus50LeavesThePictureForEveryMode) {
    const int32_t w = 9, h = 6;
    for (int32_t mode : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(mode);
        std::vector<int32_t> img = testsupport::MakePhoto(w, h);
        const auto before = img;
        PatternListener l;
        l.Set("t", [](int32_t x, int32_t y, int32_t, int32_t) { return int32_t(0x80000000u | U(x * 999 + y * 12345)); });
        const int32_t params[2] = {-50, 0};
        NoisesAlgorithm a(&l, img.data(), w, h, 1004, params);
        // The second layer has an opacity of its own, 0.4, to show that opacity cannot bring back
        // an effect the strength has removed. Two layers also mean the picture must survive
        // repeated passes exactly.
        Compose(a, {{"t", mode}, {"t", mode, false, 0.4f}});
        EXPECT_EQ(img, before);
    }
}

TEST(NoisesCompose, AlphaMixByTextureAlphaScaledByStrength) {
    const int32_t p = Argb(0xFF, 200, 100, 0);
    const int32_t t = Argb(102, 0, 50, 255);  // alpha 0.4
    // k is the texture's share of the mix. Alpha 102 gives 0.4 at full strength and half of that,
    // 0.2, at strength 0, so red goes from 200 to roughly 120 and 160.
    for (auto [s, k] : {std::pair{50, 102 / 255.0f}, std::pair{0, 50 * (102 / 255.0f) / 100}}) {
        int32_t img[2] = {p, p};
        PatternListener l;
        l.SetWord("t", t);
        const int32_t params[2] = {s, 0};
        NoisesAlgorithm a(&l, img, 2, 1, 1004, params);
        Compose(a, {{"t", 0, false, 0.1f}});  // opacity plays no part in mode 0
        // The mix is done in float and truncated once at the end. Keeping the same form of the
        // expression matters because the words are compared exactly.
        const uint32_t want = PerChannel(U(p), U(t), [k = k](int32_t pc, int32_t tc) {
            return int32_t(float(tc) * k + float(pc) * (1.0f - k));
        });
        EXPECT_EQ(U(img[0]), want) << s;
        EXPECT_EQ(U(img[1]), want) << s;
    }
}

// Flip bits 3 lay the texture turned a half turn; 1 and 2 mirror one axis.
TEST(NoisesCompose, FlipBitsMirrorTheTexture) {
    const int32_t w = 6, h = 4;
    for (int32_t flip : {0, 1, 2, 3}) {
        SCOPED_TRACE(flip);
        std::vector<int32_t> img(w * h, Argb(0xFF, 1, 2, 3));
        PatternListener l;
        l.Set("t", testsupport::Texel);
        const int32_t params[2] = {50, flip};
        NoisesAlgorithm a(&l, img.data(), w, h, 1004, params);
        Compose(a, {{"t", 0}});  // opaque alpha mix: the texture itself
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Bit 0 mirrors columns and bit 1 mirrors rows. With flip 1 and a width of 6,
                // picture column 0 reads texture column 5.
                const int32_t tx = (flip & 1) ? w - 1 - x : x, ty = (flip & 2) ? h - 1 - y : y;
                ASSERT_EQ(U(img[y * w + x]), U(testsupport::Texel(tx, ty, w, h))) << x << "," << y;
            }
    }
}

// A swapSides layer is asked for at (height, width) and read transposed,
// with the mirrors applied before the transpose.
TEST(NoisesCompose, SwapSidesLoadsExchangedAndReadsTransposed) {
    // The sides differ so that a texture requested or read the wrong way round cannot match.
    const int32_t w = 3, h = 5;
    for (int32_t flip : {0, 3}) {
        std::vector<int32_t> img(w * h, 0);
        PatternListener l;
        l.Set("t", testsupport::Texel);
        const int32_t params[2] = {50, flip};
        NoisesAlgorithm a(&l, img.data(), w, h, 1004, params);
        Compose(a, {{"t", 0, true, 1.0f, false}});
        ASSERT_EQ(l.requests.size(), 1u);
        EXPECT_EQ(l.requests[0].width, h);
        EXPECT_EQ(l.requests[0].height, w);
        EXPECT_FALSE(l.requests[0].flag);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // The mirrors act on picture coordinates, and only then are the axes exchanged.
                // Without a flip, picture pixel (2, 1) reads texture column 1, row 2.
                const int32_t tx = flip ? w - 1 - x : x, ty = flip ? h - 1 - y : y;
                // Texture h wide: its row tx runs down picture column x.
                ASSERT_EQ(U(img[y * w + x]), U(testsupport::Texel(ty, tx, h, w))) << x << "," << y;
            }
    }
}

TEST(NoisesCompose, RepeatedPathsLoadOnceAndAutoLevelsKeepsTheRemembered) {
    const int32_t w = 4, h = 4;
    std::vector<int32_t> img = testsupport::MakePhoto(w, h);
    PatternListener l;
    l.Set("a", testsupport::Texel);
    l.Set("b", testsupport::Texel);
    NoisesAlgorithm a(&l, img.data(), w, h, 1004, nullptr);
    // Only the latest texture is remembered. The first row loads "a"; the next three make no
    // request, since a different swap or load flag still reuses it and the mode 100 row neither
    // loads "x" nor drops "a". Then "b" replaces it, so the final "a" has to be loaded again.
    Compose(a, {{"a", 1}, {"a", 2, true}, {"x", 100}, {"a", 3, false, 1.0f, false}, {"b", 2}, {"a", 2}});
    ASSERT_EQ(l.requests.size(), 3u);
    EXPECT_EQ(l.requests[0].path, "a");
    EXPECT_EQ(l.requests[1].path, "b");
    EXPECT_EQ(l.requests[2].path, "a");
}

TEST(NoisesCompose, MissingTexturesAndUnknownModesSkipTheirLayer) {
    const int32_t w = 5, h = 3;
    std::vector<int32_t> img = testsupport::MakePhoto(w, h), expected = img;
    PatternListener l;
    l.SetWord("white", Argb(0xFF, 255, 255, 255));
    NoisesAlgorithm a(&l, img.data(), w, h, 1004, nullptr);
    // Only the second row draws. A missing texture or a mode of 10 or -1 drops its own layer and
    // does not stop the ones around it.
    Compose(a, {{"missing", 2}, {"white", 1}, {"white", 10}, {"white", -1}, {"missing", 1}});
    // Multiplying by white is run through the real formula instead of being assumed to leave the
    // value as it was.
    for (int32_t& v : expected) v = int32_t(PerChannel(U(v), 0xFFFFFFFFu, blendf::Multiply));
    EXPECT_EQ(img, expected);
}

TEST(NoisesCompose, AutoLevelsLayerStretchesThePicture) {
    const int32_t w = 16, h = 8;
    std::vector<int32_t> img(w * h), expected;
    // The channels span only 60-109, 80-109 and 100-169, which leaves the levels room to stretch.
    for (int32_t i = 0; i < w * h; ++i) img[i] = Argb(0xFF, 60 + i % 50, 80 + i % 30, 100 + i % 70);
    expected = img;
    morvex::AutoLevels reference(nullptr, expected.data(), w, h, nullptr);
    reference.StretchChannels();
    PatternListener l;
    NoisesAlgorithm a(&l, img.data(), w, h, 1004, nullptr);
    // Mode 100 stretches the picture itself, so it must match AutoLevels run on a copy and request
    // no texture.
    Compose(a, {{"", 100}});
    EXPECT_EQ(img, expected);
    EXPECT_TRUE(l.requests.empty());
    // Guards against a pass in which both pictures had collapsed to a single colour.
    EXPECT_NE(img, std::vector<int32_t>(img.size(), img[0]));
}

// The run: started, the recipe's loads, finished once with the picture.
TEST(NoisesRun, IdsWithoutARecipeReportTheUnchangedPicture) {
    for (int32_t id : {1189, 1190, 1206, 1209, 1235, 1340, 1361, 1400, 1421, 1600, 1630, 1641, 1681, 1703, 1723,
                       1758}) {
        SCOPED_TRACE(id);
        std::vector<int32_t> img = testsupport::MakePhoto(8, 6);
        const auto before = img;
        PatternListener l;
        // Textures are available for any path, so the absence of requests comes from the id and
        // not from failed loads.
        l.SetDefault(Argb(0xFF, 10, 20, 30));
        NoisesAlgorithm a(&l, img.data(), 8, 6, id, nullptr);
        a.Run();
        EXPECT_EQ(img, before);
        EXPECT_EQ(l.started, 1);
        EXPECT_EQ(l.finished, 1);
        // The reported pixels are the caller's own buffer: the effect works in place.
        EXPECT_EQ(l.lastPixels, img.data());
        EXPECT_EQ(l.lastWidth, 8);
        EXPECT_EQ(l.lastHeight, 6);
        EXPECT_TRUE(l.requests.empty());
        EXPECT_EQ(a.layers, nullptr);
    }
}

TEST(NoisesRun, EmptyPictureLoadsNothingAndReportsOnce) {
    PatternListener l;
    l.SetDefault(Argb(0xFF, 10, 20, 30));
    // Id 1001 does have a recipe with two textures, so it is the empty size that prevents the
    // loads. The finish is still reported.
    NoisesAlgorithm a(&l, nullptr, 0, 0, 1001, nullptr);
    a.Run();
    EXPECT_EQ(l.finished, 1);
    EXPECT_TRUE(l.requests.empty());
}

// A portrait picture asks for the swap=portrait layer at (height, width);
// a landscape one at its own size.
TEST(NoisesRun, PortraitSwapLayerIsRequestedExchanged) {
    for (auto [w, h] : {std::pair{6, 10}, std::pair{10, 6}, std::pair{8, 8}}) {
        std::vector<int32_t> img = testsupport::MakePhoto(w, h);
        PatternListener l;
        l.SetDefault(Argb(0xFF, 0, 0, 0));
        NoisesAlgorithm a(&l, img.data(), w, h, 1004, nullptr);
        a.Run();
        ASSERT_EQ(l.requests.size(), 1u);
        EXPECT_EQ(l.requests[0].path, "Assets\\masks\\noise011light.jpg");
        // For a 6 by 10 picture the request is 10 by 6. The 8 by 8 case shows that a square does
        // not count as portrait for the exchange.
        EXPECT_EQ(l.requests[0].width, h > w ? h : w);
        EXPECT_EQ(l.requests[0].height, h > w ? w : h);
        EXPECT_TRUE(l.requests[0].flag);
    }
}

// Flip bits 3 through the factory: a screened texture over black, turned a half turn.
TEST(NoisesRun, FlipBitsThreeThroughTheFactory) {
    const int32_t w = 8, h = 5;
    // Over black, the screen result depends on the texture alone, so any error in the flip shows
    // directly. The picture is landscape, which keeps the portrait transpose out of the way.
    std::vector<int32_t> img(w * h, Argb(0xFF, 0, 0, 0));
    PatternListener l;
    l.Set("Assets\\masks\\noise011light.jpg", testsupport::Texel);
    std::shared_ptr<morvex::Algorithm> algorithm;
    morvex::EffectsCatalog::GetInstance().CreateEffectAlgorithm(algorithm, 1004, &l, img.data(), w, h,
                                                                morvex::EffectParams{50, 3});
    ASSERT_TRUE(algorithm);
    algorithm->Run();
    EXPECT_EQ(l.finished, 1);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            ASSERT_EQ(U(img[y * w + x]),
                      PerChannel(0xFF000000u, U(testsupport::Texel(w - 1 - x, h - 1 - y, w, h)), blendf::Screen));
}

TEST(NoisesRun, SameFileTwiceLoadsOnce) {
    for (int32_t id : {1017, 1033, 1182}) {
        // Both shapes are run because a layer's transpose can depend on orientation, and a change
        // of transpose between two layers must not cause a second load.
        for (auto [w, h] : {std::pair{9, 6}, std::pair{6, 9}}) {
            SCOPED_TRACE(testing::Message() << id << " " << w << "x" << h);
            std::vector<int32_t> img = testsupport::MakePhoto(w, h);
            PatternListener l;
            l.SetDefault(Argb(0xFF, 128, 128, 128));
            NoisesAlgorithm a(&l, img.data(), w, h, id, nullptr);
            a.Run();
            EXPECT_EQ(l.requests.size(), 1u);
        }
    }
}

// 1182 on a landscape picture: the first layer loads at (h, w) and reads
// transposed; the second reuses that buffer read as w wide.
TEST(NoisesRun, Id1182SecondLayerReadsTheFirstLoadWithItsOwnOrientation) {
    // The texture is requested 4 wide and 6 high. Both shapes hold 24 pixels, so the second layer
    // can read the same buffer as 6 wide without leaving it, though the texels land in other
    // places.
    const int32_t w = 6, h = 4;
    std::vector<int32_t> img = testsupport::MakePhoto(w, h), expected = img;
    PatternListener l;
    l.Set("Assets\\masks\\noise1182_1.jpg", testsupport::Texel);
    NoisesAlgorithm a(&l, img.data(), w, h, 1182, nullptr);
    a.Run();
    ASSERT_EQ(l.requests.size(), 1u);
    EXPECT_EQ(l.requests[0].width, h);
    EXPECT_EQ(l.requests[0].height, w);
    std::vector<int32_t> tex(w * h);
    // Rebuilds the buffer as the loader fills it, with rows h pixels long.
    for (int32_t y = 0; y < w; ++y)
        for (int32_t x = 0; x < h; ++x) tex[y * h + x] = testsupport::Texel(x, y, h, w);
    morvex::OpacityHelper o1(0.4f), o2(0.7f);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& e = reinterpret_cast<uint32_t&>(expected[y * w + x]);
            // Transposed read with a stride of h: picture pixel (1, 2) takes entry 1 * 4 + 2 = 6.
            e = PerChannel(e, U(tex[x * h + y]), [&](int32_t p, int32_t t) {
                return o1.mixed[blendf::Overlay(p, t)] + o1.unmixed[p];
            });
            // Plain read with a stride of w: the same pixel now takes entry 2 * 6 + 1 = 13. It
            // starts from the overlay's result, so the order of the two blends matters.
            e = PerChannel(e, U(tex[y * w + x]), [&](int32_t p, int32_t t) {
                return o2.mixed[blendf::Screen(p, t)] + o2.unmixed[p];
            });
        }
    EXPECT_EQ(img, expected);
}

// A square picture takes the portrait files and transposes no swap=portrait layer.
TEST(NoisesRun, SquarePicturesTakeThePortraitFiles) {
    struct Case {
        int32_t id;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {1003, {"Assets\\masks\\noise001shadow.jpg", "Assets\\masks\\noise1010v.jpg"}},
        {1019, {"Addons/seffects1/1019-v.jpg"}},
        {1020, {"Addons/seffects1/1020-1-v.jpg", "Addons/seffects1/1020-2-v.jpg"}},
        {1028, {"Addons/seffects1/1028-1-v.jpg", "Addons/seffects1/1028-2-v.jpg"}},
        {1030, {"Addons/seffects1/1030-v.jpg"}},
        {1001, {"Assets\\masks\\noise021_1.jpg", "Assets\\masks\\noise021_2water.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<int32_t> img = testsupport::MakePhoto(7, 7);
        PatternListener l;
        l.SetDefault(Argb(0xFF, 128, 128, 128));
        NoisesAlgorithm a(&l, img.data(), 7, 7, c.id, nullptr);
        a.Run();
        ASSERT_EQ(l.requests.size(), c.paths.size());
        for (size_t i = 0; i < c.paths.size(); ++i) EXPECT_EQ(l.requests[i].path, c.paths[i]);
    }
    // A landscape picture takes the other file of a pair.
    std::vector<int32_t> img = testsupport::MakePhoto(8, 7);
    PatternListener l;
    l.SetDefault(Argb(0xFF, 128, 128, 128));
    // One extra column is enough to make the picture landscape and select the other file.
    NoisesAlgorithm(&l, img.data(), 8, 7, 1019, nullptr).Run();
    ASSERT_EQ(l.requests.size(), 1u);
    EXPECT_EQ(l.requests[0].path, "Addons/seffects1/1019-h.jpg");
}

// 1015: the colour balance (strength 40: -28, -6, +7) under a white
// multiply and a black screen.
TEST(NoisesRun, ColourPassRunsBeforeItsLayers) {
    int32_t img[1] = {Argb(0xFF, 100, 100, 100)};
    PatternListener l;
    l.SetWord("Addons/seffects1/1015-1.jpg", Argb(0xFF, 255, 255, 255));
    l.SetWord("Addons/seffects1/1015-2.jpg", Argb(0xFF, 0, 0, 0));
    NoisesAlgorithm a(&l, img, 1, 1, 1015, nullptr);
    a.Run();
    // White multiply and black screen are near-neutral but are not assumed to be exact, so the
    // expected values go through both formulas.
    const auto after = [](int32_t v) { return blendf::Screen(blendf::Multiply(v, 255), 0); };
    // The balance shifts 100 by -28, -6 and +7 to 72, 94 and 107 before either texture is applied.
    EXPECT_EQ(U(img[0]), U(Argb(0xFF, after(72), after(94), after(107))));
    EXPECT_EQ(l.requests.size(), 2u);
    EXPECT_EQ(l.finished, 1);
}

// Recipes with a colour pass leave the picture alone when their first
// texture is missing.
TEST(NoisesRun, ColourPassesWaitForTheirTexture) {
    for (int32_t id : {1015, 1018, 1022, 1023, 1024, 1025, 1026, 1036}) {
        SCOPED_TRACE(id);
        std::vector<int32_t> img = testsupport::MakePhoto(6, 4);
        const auto before = img;
        PatternListener l;
        NoisesAlgorithm a(&l, img.data(), 6, 4, id, nullptr);
        a.Run();
        EXPECT_EQ(img, before);
        EXPECT_EQ(l.finished, 1);
        // After the first texture fails, the recipe stops: even 1015, which names two files, asks
        // for only one. Grading before that load would leave the picture changed without its
        // overlay.
        EXPECT_EQ(l.requests.size(), 1u);

        // With a neutral-ish texture in place the grade shows.
        PatternListener served;
        served.SetDefault(Argb(0xFF, 128, 128, 128));
        // The failed run left img as it was, so this second run starts from the original picture
        // and can be compared with the same copy.
        NoisesAlgorithm b(&served, img.data(), 6, 4, id, nullptr);
        b.Run();
        EXPECT_NE(img, before);
    }
}

// Layer lists of the first pack: every id asks for what its recipe names.
TEST(NoisesRun, FirstPackIdsLoadTheirFiles) {
    struct Case {
        int32_t id;
        std::vector<std::string> paths;  // landscape picture
        std::vector<bool> flags;
    };
    // The flags are the load flag of each request, in order. Id 1181 has one of each, so the flag
    // belongs to the layer and not to the recipe.
    const Case cases[] = {
        {1013, {"Addons/seffects1/1013.jpg"}, {false}},
        {1016, {"Addons/seffects1/1016-1.jpg", "Addons/seffects1/1016-2.jpg"}, {true, true}},
        {1029, {"Addons/seffects1/1029-1.jpg", "Addons/seffects1/1029-2.jpg"}, {false, false}},
        {1041, {"Assets\\masks\\noise1041_1.jpg", "Assets\\masks\\noise1041_2.jpg"}, {true, true}},
        {1181, {"Assets\\masks\\noise1181_1.jpg", "Assets\\masks\\noise1181_2.jpg"}, {true, false}},
        {1187, {"Assets\\masks\\noise1187_1.jpg"}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<int32_t> img = testsupport::MakePhoto(10, 6);
        PatternListener l;
        l.SetDefault(Argb(0xFF, 128, 128, 128));
        NoisesAlgorithm(&l, img.data(), 10, 6, c.id, nullptr).Run();
        // The sizes must agree before the loop indexes both lists; a missing request ends the test
        // here.
        ASSERT_EQ(l.requests.size(), c.paths.size());
        for (size_t i = 0; i < c.paths.size(); ++i) {
            EXPECT_EQ(l.requests[i].path, c.paths[i]);
            EXPECT_EQ(l.requests[i].flag, c.flags[i]);
        }
        // swap=landscape layers of 1181 and 1187 are asked for exchanged on a landscape picture.
        if (c.id == 1181 || c.id == 1187) {
            EXPECT_EQ(l.requests[0].width, 6);
            EXPECT_EQ(l.requests[0].height, 10);
        }
    }
}

TEST(NoisesRun, ListenerFaceForwardsLoadsAndTheSecondNotification) {
    int32_t px = 0;
    PatternListener l;
    l.SetDefault(Argb(0xFF, 1, 2, 3));
    NoisesAlgorithm a(&l, &px, 1, 1, 1001, nullptr);
    // The algorithm is itself a listener, so another algorithm can be run with it as the receiver.
    // Image loads and the second notification pass through to the outer listener. Started and
    // finished are held back, so that an inner step is not reported as the start or end of the
    // whole run.
    morvex::AlgorithmListenter& face = a;
    int32_t w = 2, h = 3;
    EXPECT_NE(face.LoadScaledImage("p", 2, 2, true), nullptr);
    EXPECT_NE(face.LoadFittedImage("p", &w, &h, false), nullptr);
    face.OnAlgorithmStarted();
    face.OnAlgorithmFinished(&px, 1, 1);
    face.OnAlgorithmNotify1(1, 2, 3);
    face.OnAlgorithmNotify2(1, 2, 3);
    EXPECT_EQ(l.requests.size(), 2u);
    EXPECT_EQ(l.started, 0);
    EXPECT_EQ(l.finished, 0);
    EXPECT_EQ(l.notify2, 1);
    // The listener face keeps no result: even after a finish with valid pixels, it returns null
    // and a width of 0.
    EXPECT_EQ(face.GetResultPixels(), nullptr);
    EXPECT_EQ(face.GetResultWidth(), 0);
}

}  // namespace
