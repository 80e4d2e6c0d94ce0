// The add-on packs' overlay tables (1046..1781): their size, the files a row
// asks for on each orientation, and the colour passes and placements that
// the rows add to the compositor.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "NoisesTestSupport.h"
#include "RecordingListener.h"
#include "TestPhoto.h"
#include "effects/NoisesRecipes.h"
#include "imagecore/BlendOperation.h"

using morvex::NoisesAlgorithm;
using testsupport::Argb;
using testsupport::PatternListener;
namespace overlay = morvex::overlay;

namespace {

uint32_t U(int32_t v) { return uint32_t(v); }
uint32_t Chan(uint32_t w, int shift) { return (w >> shift) & 0xFF; }

struct TableSize {
    const char* name;
    const overlay::Table& (*table)();
    int ids;
    int layers;  // layer steps, the auto-levels ones included
};

const TableSize kTables[] = {
    {"1401", overlay::Table1401, 49, 51}, {"1642", overlay::Table1642, 39, 29}, {"1704", overlay::Table1704, 42, 15},
    {"1046", overlay::Table1046, 59, 83}, {"1105", overlay::Table1105, 116, 73}, {"1341", overlay::Table1341, 20, 16},
};

// Every table has one row per id of its packs' ranges, and as many layers
// as its recipes name.
TEST(NoisesPackTables, IdsAndLayersPerTable) {
    std::set<int32_t> all;
    for (const TableSize& part : kTables) {
        SCOPED_TRACE(part.name);
        int ids = 0, layers = 0, span = 0;
        for (const overlay::Pack& pack : part.table()) {
            span += pack.last - pack.first + 1;
            for (const overlay::Recipe& r : pack.recipes) {
                ++ids;
                EXPECT_GE(r.id, pack.first);
                EXPECT_LE(r.id, pack.last);
                EXPECT_TRUE(all.insert(r.id).second) << "row twice: " << r.id;
                EXPECT_FALSE(r.steps.empty()) << r.id;
                for (const overlay::Step& s : r.steps)
                    layers += s.op == overlay::Op::Layer || s.op == overlay::Op::AutoLevels;
            }
        }
        EXPECT_EQ(ids, part.ids);
        EXPECT_EQ(span, part.ids);
        EXPECT_EQ(layers, part.layers);
    }
}

// The loads of one run, written "path WxH" plus " f0" for load flag 0 and
// " fit" for a fitted piece (the size asked for, before the loader's answer).
std::vector<std::string> Loads(int32_t id, int32_t w, int32_t h) {
    std::vector<int32_t> img = testsupport::MakePhoto(w, h);
    PatternListener l;
    l.SetDefault(Argb(0xFF, 90, 120, 150));
    NoisesAlgorithm a(&l, img.data(), w, h, id, nullptr);
    a.Run();
    EXPECT_EQ(l.finished, 1);
    EXPECT_EQ(a.layers, nullptr);
    EXPECT_EQ(a.layerCount, 0);
    std::vector<std::string> out;
    for (const auto& r : l.requests)
        out.push_back(r.path + " " + std::to_string(r.width) + "x" + std::to_string(r.height) + (r.flag ? "" : " f0") +
                      (r.fitted ? " fit" : ""));
    return out;
}

struct LoadCase {
    int32_t id;
    int32_t w;
    int32_t h;
    std::vector<std::string> loads;
};

void CheckLoads(const std::vector<LoadCase>& cases) {
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.w << "x" << c.h);
        EXPECT_EQ(Loads(c.id, c.w, c.h), c.loads);
    }
}

// Packs 16, 21, 22: "-v-" files unless wide, no exchange, 1612's edge pieces.
TEST(NoisesPackRows, Packs16To22) {
    CheckLoads({
        {1401, 12, 8, {"Addons/seffects16/01-screen-min.jpg 12x8"}},
        {1402, 8, 12, {"Addons/seffects16/02-screen.jpg 8x12"}},
        {1408, 12, 8, {"Addons/seffects16/08-lighten.jpg 12x8"}},
        {1601, 12, 8, {"Addons/seffects21/07-soft_light-g-min.jpg 12x8 f0"}},
        {1606, 8, 12,
         {"Addons/seffects21/51-1-multiply-v-min.jpg 8x12 f0", "Addons/seffects21/51-2-screen-v-min.jpg 8x12 f0"}},
        {1611, 10, 10, {"Addons/seffects21/55-v-min.png 10x10 f0"}},
        {1612, 12, 8, {"Addons/seffects21/58-left-g-min.png -1x8 fit", "Addons/seffects21/58-right-g-min.png -1x8 fit"}},
        {1612, 10, 10,
         {"Addons/seffects21/58-top-v-min.png 10x-1 fit", "Addons/seffects21/58-bottom-v-min.png 10x-1 fit"}},
        {1617, 10, 10, {"Addons/seffects22/13-screen-v-min.jpg 10x10"}},
        {1628, 12, 8, {"Addons/seffects22/46-screen-g-min.jpg 12x8 f0"}},
        {1629, 10, 10, {"Addons/seffects22/48-multiply-v-min.jpg 10x10"}},
    });
}

// Packs 24 and 25: a square picture takes "-v-" in 24 and the landscape
// choices in 25; corners are asked at the short side with -2000.
TEST(NoisesPackRows, Packs24And25) {
    CheckLoads({
        {1648, 10, 10,
         {"Addons/seffects24/29-1-multiply-v-min.jpg 10x10 f0", "Addons/seffects24/29-2-screen-v-min.jpg 10x10 f0"}},
        {1657, 12, 8, {"Addons/seffects24/59-overlay-g-min.jpg 12x8 f0"}},
        {1659, 12, 8,
         {"Addons/seffects25/1_1-min.jpg 8x-2000 fit", "Addons/seffects25/1_2-min.jpg 8x-2000 fit",
          "Addons/seffects25/1_3-min.jpg 8x-2000 fit", "Addons/seffects25/1_4-min.jpg 8x-2000 fit"}},
        {1668, 10, 10, {"Addons/seffects25/10_1_2-min.jpg 10x-2000 fit", "Addons/seffects25/10_2-min.jpg 10x-2000 fit"}},
        {1668, 8, 12, {"Addons/seffects25/10_1_1-min.jpg 8x12 f0", "Addons/seffects25/10_2-min.jpg 8x-2000 fit"}},
        {1670, 8, 12, {"Addons/seffects25/12_1_1-min.jpg 8x-2000 fit", "Addons/seffects25/12_2-min.jpg 8x-2000 fit"}},
        {1674, 8, 12,
         {"Addons/seffects25/16_1-min.jpg 8x12", "Addons/seffects25/16_2-min.jpg 8x-2000 fit",
          "Addons/seffects25/16_3-min.jpg 8x-2000 fit"}},
        {1677, 10, 10,
         {"Addons/seffects25/19_1_2-min.jpg 10x10", "Addons/seffects25/19_2-min.jpg 10x-2000 fit",
          "Addons/seffects25/19_3_2-min.jpg 10x-2000 fit"}},
        {1679, 12, 8,
         {"Addons/seffects25/21_1_min.jpg 12x8", "Addons/seffects25/21_2-min.jpg 8x-2000 fit",
          "Addons/seffects25/21_3-min.jpg 8x-2000 fit"}},
    });
}

// Packs 31 and 37: a square picture is portrait ("_v", no exchange).
TEST(NoisesPackRows, Packs31And37) {
    CheckLoads({
        {1706, 10, 10, {"Addons/seffects31/effect-3_1_1-min.jpg 10x10"}},
        {1706, 12, 8, {"Addons/seffects31/effect-3_1_2-min.jpg 12x8"}},
        {1708, 12, 8, {"Addons/seffects31/effect-3_3-min.jpg 8x12 f0"}},
        {1708, 10, 10, {"Addons/seffects31/effect-3_3-min.jpg 10x10 f0"}},
        {1714, 12, 8, {"Addons/seffects31/effect-9_1-min.jpg 8x12", "Addons/seffects31/effect-9_3-min.jpg 12x8"}},
        {1716, 12, 8, {"Addons/seffects31/effect-11_1-min.jpg 12x-1 fit"}},
        {1716, 8, 12, {"Addons/seffects31/effect-11_1-min.jpg 8x12"}},
        {1719, 8, 12,
         {"Addons/seffects31/effect-12_3_1-min.jpg 8x-1 fit", "Addons/seffects31/effect-12_3_2-min.jpg 8x-1 fit"}},
        {1759, 12, 8,
         {"Addons/seffects37/1_1_multiply_v.jpg 12x8", "Addons/seffects37/1_2_screen_left_top_v.jpg 8x-2000 fit",
          "Addons/seffects37/1_3_screen_right_bottom.jpg 8x-2000 fit"}},
        {1759, 10, 10,
         {"Addons/seffects37/1_1_multiply_v.jpg 10x10", "Addons/seffects37/1_2_screen_left_top_v.jpg 10x-2000 fit",
          "Addons/seffects37/1_3_screen_right_bottom_v.jpg 10x-2000 fit"}},
        {1767, 8, 12,
         {"Addons/seffects37/9_1_left_top_v.png 8x-2000 fit", "Addons/seffects37/9_2_bottom_v.png 8x-1 fit",
          "Addons/seffects37/9_3_screen_left_top_v.jpg 8x-2000 fit",
          "Addons/seffects37/9_4_screen_right_bottom_v.jpg 8x-2000 fit"}},
        {1777, 12, 8,
         {"Addons/seffects37/19_1_screen_left_bottom.jpg 8x-2000 fit", "Addons/seffects37/19_1_screen_top.jpg 12x-1 fit"}},
        {1778, 12, 8, {"Addons/seffects37/20_1_screen_right_top.jpg -1x8 fit"}},
    });
}

// Packs 2 and 3: unmarked layers are exchanged on a portrait picture; pairs
// give a square picture the bracketed file; auto levels loads nothing.
TEST(NoisesPackRows, Packs2And3) {
    CheckLoads({
        {1046, 10, 10, {"Addons/seffects2/1046-3.jpg 10x10", "Addons/seffects2/1046-4.jpg 10x10"}},
        {1046, 12, 8, {"Addons/seffects2/1046-1.jpg 12x8", "Addons/seffects2/1046-2.jpg 12x8"}},
        {1047, 8, 12, {"Addons/seffects2/1047-1.jpg 12x8", "Addons/seffects2/1047-2.jpg 12x8"}},
        {1047, 10, 10, {"Addons/seffects2/1047-1.jpg 10x10", "Addons/seffects2/1047-2.jpg 10x10"}},
        {1051, 12, 8,
         {"Addons/seffects2/1051-1-1.jpg -1x8 fit", "Addons/seffects2/1051-2-1.jpg -1x8 fit",
          "Addons/seffects2/1051-1-2.jpg -1x8 fit", "Addons/seffects2/1051-2-2.jpg -1x8 fit"}},
        {1053, 12, 8, {"Addons/seffects2/1053.jpg 12x8 f0"}},
        {1061, 12, 8, {"Addons/seffects2/1061.png 8x-720 fit"}},
        {1079, 8, 12, {"Assets\\masks\\noise1079_1.jpg 12x8"}},
        {1085, 8, 12, {"Assets\\masks\\noise1085_2.jpg 8x12"}},
        {1092, 12, 8, {"Addons/seffects3/1091-1.jpg 12x8 f0"}},
        {1097, 10, 10, {"Addons/seffects3/1097-2.jpg 10x10 f0"}},
        {1104, 8, 12, {"Addons/seffects3/1104-1.jpg 8x12"}},
    });
}

// Packs 4 to 9_3 and the package masks: xL layers are exchanged unless the
// picture is portrait; corners of packs with no size named use -683.
TEST(NoisesPackRows, Packs4To9AndMasks) {
    CheckLoads({
        {1105, 12, 8, {"Addons/seffects4/1105-down.png 12x-1 fit", "Addons/seffects4/1105-top.png 12x-1 fit"}},
        {1127, 12, 8, {"Addons/seffects5/1127.jpg 8x12"}},
        {1127, 10, 10, {"Addons/seffects5/1127.jpg 10x10"}},
        {1127, 8, 12, {"Addons/seffects5/1127.jpg 8x12"}},
        {1137, 10, 10, {"Addons/seffects5/1137-top.jpg 10x10 f0"}},
        {1137, 12, 8, {"Addons/seffects5/1137-top-g.jpg 12x8 f0"}},
        {1170, 12, 8, {"Addons/seffects7/1170-right-down.png 8x-683 fit"}},
        {1179, 12, 8, {"Addons/seffects7/1179-down-center.png 8x-683 fit"}},
        {1192, 12, 8, {"Addons/seffects8/1182-2-left.png -1x8 fit", "Addons/seffects8/1182-1-right.png -1x8 fit"}},
        {1199, 12, 8, {"Addons/seffects8/1189-1.jpg 12x8"}},
        {1214, 12, 8, {"Addons/seffects9_3/1206-1-min.jpg 8x12 f0"}},
        {1217, 10, 10, {"Addons/seffects9_3/1212-1-min.jpg 10x10"}},
        {1224, 10, 10, {"Addons/seffects9_3/1220-1-min.png 10x-1 fit"}},
        {1225, 12, 8,
         {"Assets\\masks\\noise1198_1_min.jpg 12x8", "Assets\\masks\\noise1198_2_min.png 12x-1 fit",
          "Assets\\masks\\noise1198_3_min.png 12x-1 fit"}},
        {1228, 12, 8, {"Assets\\masks\\noise1201_1_min.jpg 8x-683 fit", "Assets\\masks\\noise1201_2_min.jpg 8x-683 fit"}},
        {1234, 12, 8, {"Assets\\masks\\noise1209_1_min.jpg 8x12 f0"}},
    });
}

// Pack 12_1: 1350 lays edges on a wide picture, corners otherwise.
TEST(NoisesPackRows, Pack12) {
    CheckLoads({
        {1341, 8, 12, {"Addons/seffects12_1/1_1.jpg 8x12", "Addons/seffects12_1/1_2.jpg 8x12"}},
        {1342, 12, 8,
         {"Addons/seffects12_1/2_1.jpg 12x8", "Addons/seffects12_1/2_2.jpg 8x-683 fit",
          "Addons/seffects12_1/2_3.jpg 8x-683 fit"}},
        {1350, 12, 8, {"Addons/seffects12_1/10_1.png -1x8 fit", "Addons/seffects12_1/10_2.png -1x8 fit"}},
        {1350, 10, 10, {"Addons/seffects12_1/10_1.png 10x-683 fit", "Addons/seffects12_1/10_2.png 10x-683 fit"}},
        {1351, 12, 8, {"Addons/seffects12_1/11_1.png 12x-1 fit"}},
    });
}

// Runs id over a uniform picture with the given files served as one word each.
std::vector<int32_t> RunUniform(int32_t id, int32_t w, int32_t h, int32_t picture,
                                const std::vector<std::pair<std::string, int32_t>>& files, int32_t flip = 0) {
    std::vector<int32_t> img(size_t(w) * h, picture);
    PatternListener l;
    for (const auto& [path, word] : files) l.SetWord(path, word);
    const int32_t params[2] = {50, flip};
    NoisesAlgorithm a(&l, img.data(), w, h, id, params);
    a.Run();
    EXPECT_EQ(l.finished, 1);
    return img;
}

// The blend word of a row, not of its file name: 1402 lightens.
TEST(NoisesPackRows, BlendByTheRowNotTheFileName) {
    const auto img = RunUniform(1402, 6, 4, Argb(0xFF, 100, 100, 100), {{"Addons/seffects16/02-screen.jpg", Argb(0xFF, 150, 60, 100)}});
    for (int32_t v : img) EXPECT_EQ(U(v), U(Argb(0xFF, 150, 100, 100)));
    // ColorBurn and LinearDodge rows.
    const auto burn = RunUniform(1607, 6, 4, Argb(0xFF, 200, 200, 200),
                                 {{"Addons/seffects21/52-color_burn-g-min.jpg", Argb(0xFF, 128, 255, 64)}});
    EXPECT_EQ(U(burn[0]), U(Argb(0xFF, morvex::blendf::ColorBurn(200, 128), 200, morvex::blendf::ColorBurn(200, 64))));
}

// 1664's layer is a Multiply at 0.4: out = int(0.4 b) + int(0.6 p).
TEST(NoisesPackRows, LayerOpacityFadesTheBlend) {
    const auto img = RunUniform(1664, 6, 4, Argb(0xFF, 200, 200, 200), {{"Addons/seffects25/6_1-min.jpg", Argb(0xFF, 100, 100, 100)}});
    const morvex::OpacityHelper o(0.4f);
    const int32_t v = o.mixed[(200 * 100) >> 8] + o.unmixed[200];
    for (int32_t p : img) EXPECT_EQ(U(p), U(Argb(0xFF, v, v, v)));
}

// Colour passes run over the picture before the pieces, with or without
// the pack's files.
TEST(NoisesPackRows, ColourPasses) {
    // 1661: COL Multiply #DFDCDA at full opacity.
    const auto col = RunUniform(1661, 4, 4, Argb(0xFF, 100, 150, 200), {});
    EXPECT_EQ(U(col[0]), U(Argb(0xFF, (100 * 0xDF) >> 8, (150 * 0xDC) >> 8, (200 * 0xDA) >> 8)));
    // 1659: GS at 0.25 over the input.
    const auto grey = RunUniform(1659, 4, 4, Argb(0xFF, 100, 150, 200), {});
    const int32_t g = int32_t(100 * 0.3f) + int32_t(150 * 0.59f) + int32_t(200 * 0.11f);
    const morvex::OpacityHelper q(0.25f);
    EXPECT_EQ(U(grey[0]), U(Argb(0xFF, q.mixed[g] + q.unmixed[100], q.mixed[g] + q.unmixed[150], q.mixed[g] + q.unmixed[200])));
    // 1671: a red picture takes a little of the steel-blue colour's hue.
    const uint32_t red = U(RunUniform(1671, 4, 4, Argb(0xFF, 255, 0, 0), {})[0]);
    EXPECT_LT(Chan(red, 16), 255u);
    EXPECT_GT(Chan(red, 0), Chan(red, 8));
    EXPECT_GT(Chan(red, 8), 0u);
    // 1680's curve follows its layer: the picture changes without the files.
    const int32_t mid = Argb(0xFF, 138, 138, 138);
    EXPECT_NE(U(RunUniform(1680, 4, 4, mid, {})[0]), U(mid));
}

// The auto-levels layer stretches the picture even when the texture before
// it is missing.
TEST(NoisesPackRows, AutoLevelsWithoutItsTexture) {
    const int32_t w = 8, h = 2;
    for (int32_t id : {1076, 1092, 1094}) {
        SCOPED_TRACE(id);
        std::vector<int32_t> img(w * h);
        for (int32_t i = 0; i < w * h; ++i) img[size_t(i)] = Argb(0xFF, 100 + i * 3, 100 + i * 3, 100 + i * 3);
        PatternListener l;
        NoisesAlgorithm a(&l, img.data(), w, h, id, nullptr);
        a.Run();
        EXPECT_EQ(l.requests.size(), 1u);
        // 100..145 spread to nearly the whole range.
        EXPECT_LT(Chan(U(img.front()), 8), 20u);
        EXPECT_GT(Chan(U(img.back()), 8), 235u);
    }
}

// 1612 with the horizontal mirror: the left piece lands at the right edge.
TEST(NoisesPackRows, MirroredEdgePiecesSwapSides) {
    const int32_t w = 12, h = 8, back = Argb(0xFF, 10, 10, 10);
    const int32_t left = Argb(0xFF, 200, 0, 0), right = Argb(0xFF, 0, 0, 200);
    for (int32_t flip : {0, 1}) {
        std::vector<int32_t> img(w * h, back);
        PatternListener l;
        l.SetWord("Addons/seffects21/58-left-g-min.png", left);
        l.SetWord("Addons/seffects21/58-right-g-min.png", right);
        l.SetSize("Addons/seffects21/58-left-g-min.png", 3, h);
        l.SetSize("Addons/seffects21/58-right-g-min.png", 3, h);
        const int32_t params[2] = {50, flip};
        NoisesAlgorithm a(&l, img.data(), w, h, 1612, params);
        a.Run();
        for (int32_t y = 0; y < h; ++y) {
            EXPECT_EQ(img[size_t(y * w)], flip ? right : left);
            EXPECT_EQ(img[size_t(y * w + w - 1)], flip ? left : right);
            EXPECT_EQ(img[size_t(y * w + 5)], back);
        }
    }
}

// A missing piece is skipped and the next step still runs.
TEST(NoisesPackRows, MissingPieceSkipsOnlyItself) {
    const int32_t w = 6, h = 4, back = Argb(0xFF, 10, 10, 10), red = Argb(0xFF, 250, 0, 0);
    std::vector<int32_t> img(w * h, back);
    PatternListener l;
    l.SetWord("Addons/seffects31/effect-2_2-min.png", red);  // 1705's top piece is missing
    l.SetSize("Addons/seffects31/effect-2_2-min.png", w, 1);
    NoisesAlgorithm a(&l, img.data(), w, h, 1705, nullptr);
    a.Run();
    ASSERT_EQ(l.requests.size(), 2u);
    for (int32_t x = 0; x < w; ++x) {
        EXPECT_EQ(img[size_t(x)], back);
        EXPECT_EQ(img[size_t((h - 1) * w + x)], red);
    }
}

}  // namespace
