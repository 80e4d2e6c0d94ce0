/*
 * Checks gradients from catalogue lookup to painted pixels. A preset is fetched by type, laid
 * along an angled line into a bitmap, and compared with a slow per-pixel lay written out here or
 * with values worked out by hand. The 256-entry strips, the grey-to-colour maps and the
 * second-image layers are then checked against the same stops. Presets are heap objects, so a test
 * that fetches one hands it back through FreeGradient, and any field changed for a test belongs to
 * that one copy.
 */
#include "effects/GradientMaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "RecordingListener.h"
#include "TestPhoto.h"

using namespace morvex;

namespace {

struct CatalogueEntry {
    int32_t type, stops;
    double angle;
};

// Every type of the catalogue with its stop count and angle.
const CatalogueEntry kCatalogue[] = {
    {1, 3, 0},    {2, 2, 0},    {3, 2, 0},    {4, 3, 0},    {5, 2, 0},    {6, 2, 0},    {7, 2, 0},    {8, 3, 0},
    {9, 2, 0},    {10, 2, 0},   {11, 3, 90},  {12, 3, 90},  {13, 3, 90},  {14, 3, 90},  {15, 2, 90},  {16, 3, 90},
    {17, 2, 90},  {18, 2, 90},  {19, 2, 90},  {20, 2, 45},  {21, 3, 110}, {22, 2, -41}, {23, 2, 102}, {24, 3, 50},
    {25, 5, 90},  {26, 3, 90},  {27, 3, 90},  {28, 3, 74},  {29, 3, 74},  {30, 6, 50},  {31, 6, 50},  {32, 7, 140},
    {33, 3, 60},  {34, 3, 125}, {35, 5, 51},  {36, 3, 51},  {37, 3, 51},  {38, 3, 90},  {39, 5, 51},  {40, 3, 51},
    {41, 4, 51},  {42, 3, 51},  {43, 2, 90},  {44, 2, 40},  {45, 2, 90},  {46, 2, 90},  {47, 2, 90},  {48, 2, 52},
    {49, 3, 52},  {50, 3, 62},  {51, 4, -35}, {52, 6, -25}, {53, 5, 35},  {54, 8, -35}, {55, 7, -35}, {56, 6, -38},
    {57, 5, -38}, {58, 6, -38}, {59, 4, -38}, {60, 5, -45}, {100, 3, 0},  {101, 2, 0},  {102, 3, 0},  {103, 2, 0},
    {104, 2, 0},  {105, 2, 0},  {250, 3, 0},  {251, 4, 0},  {252, 4, 0},  {253, 6, 0},  {254, 5, 0},  {255, 6, 0},
    {256, 4, 0},  {257, 4, 0},  {258, 6, 0},  {259, 4, 0},  {260, 5, 0},  {261, 4, 0},  {262, 6, 0},  {263, 5, 0},
    {264, 4, 0},  {265, 4, 0},  {266, 4, 0},  {267, 6, 0},  {268, 5, 0},  {269, 5, 0},  {270, 4, 0},  {271, 3, 0},
    {272, 4, 0},  {273, 6, 0},  {274, 5, 0},  {275, 2, 0},  {276, 7, -140},
};

// Packs a stop as alpha, red, green, blue from the high byte down. The casts come before the
// shifts because 255 << 24 does not fit a signed 32-bit int.
uint32_t Word(const GradientStop& s) {
    return (uint32_t(s.alpha) << 24) | (uint32_t(s.red) << 16) | (uint32_t(s.green) << 8) | uint32_t(s.blue);
}

TEST(GradientCatalogue, TypesStopCountsAndAngles) {
    int32_t size = 0;
    GradientCatalogue(&size);
    // The count is checked on both sides: 60 types from 1, 6 from 100 and 27 from 250 make 93. A
    // type added to the catalogue therefore fails here until the table above has a row for it.
    EXPECT_EQ(size, 93);
    EXPECT_EQ(std::size(kCatalogue), 93u);
    for (const CatalogueEntry& e : kCatalogue) {
        SCOPED_TRACE(e.type);
        Gradient* g = GradientPresets(e.type);
        EXPECT_EQ(g->stopCount, e.stops);
        EXPECT_EQ(g->angle, e.angle);
        for (int32_t i = 0; i < g->stopCount; ++i) {
            ASSERT_NE(g->stops[i], nullptr);
            EXPECT_GE(g->stops[i]->position, 0.0f);
            EXPECT_LE(g->stops[i]->position, 1.0f);
            // Type 276 is exempt because its first stop is translucent, with alpha 0x66.
            if (e.type != 276) {
                EXPECT_EQ(g->stops[i]->alpha, 255);
            }
        }
        // Type 276 is exempt here too: its first stop sits at 0.4 rather than 0, so its positions
        // do not rise steadily from one end to the other.
        if (e.type != 276) {
            EXPECT_EQ(g->stops[0]->position, 0.0f);
            EXPECT_EQ(g->stops[g->stopCount - 1]->position, 1.0f);
        }
        FreeGradient(g);
    }
}

// First and last stops of the rows the effects use, as the catalogue lists them.
TEST(GradientCatalogue, EndStopsOfTheUsedRows) {
    struct Ends {
        int32_t type;
        uint32_t first, last;
        float lastBut;  // position of the stop before the last
    };
    const Ends rows[] = {
        {1, 0xff6f156c, 0xfffd7c00, 0.5f},   {2, 0xfff1ae44, 0xff000000, 0.0f},  {3, 0xff171714, 0xffff7c00, 0.0f},
        {5, 0xff000000, 0xffffffff, 0.0f},   {6, 0xff2b0669, 0xffff9600, 0.0f},  {9, 0xff080b25, 0xff7d2a0d, 0.0f},
        {22, 0xffaf9ed7, 0xff305d80, 0.0f},  {32, 0xff8d5d85, 0xff604a7b, 0.85f}, {51, 0xff84adc2, 0xfffcdbff, 0.78f},
        {54, 0xff2b2b2b, 0xffbb8484, 0.88f}, {55, 0xfffffbf6, 0xffe2e0e0, 0.94f}, {60, 0xffd0ecfc, 0xff80dcb8, 0.76f},
        {100, 0xff000000, 0xffffffff, 0.7f}, {102, 0xffc61cc0, 0xff754813, 0.5f}, {103, 0xff0a79c7, 0xfff9b000, 0.0f},
        {105, 0xff997f40, 0xff000000, 0.0f}, {250, 0xff292829, 0xfffbdd97, 0.13f}, {253, 0xff000000, 0xffffffff, 0.66f},
        {262, 0xff4c483d, 0xfffafcfb, 0.86f}, {273, 0xff7a0000, 0xffffffaf, 0.8f}, {274, 0xff7c2939, 0xffffffff, 0.77f},
        {275, 0xff281818, 0xff404f5e, 0.0f}, {276, 0x66bc63c3, 0xffffffff, 0.87f},
    };
    for (const Ends& e : rows) {
        SCOPED_TRACE(e.type);
        Gradient* g = GradientPresets(e.type);
        ASSERT_GE(g->stopCount, 2);
        EXPECT_EQ(Word(*g->stops[0]), e.first);
        EXPECT_EQ(Word(*g->stops[g->stopCount - 1]), e.last);
        // In a two-stop row the stop before the last is also the first, which is why those rows
        // list 0. The comparison is exact and works because both sides are floats made from the
        // same decimal.
        EXPECT_EQ(g->stops[g->stopCount - 2]->position, e.lastBut);
        FreeGradient(g);
    }
}

TEST(GradientCatalogue, UnknownTypeHasNoStops) {
    // The numbers sit just outside the known ranges 1-60, 100-105 and 250-276, plus a negative
    // one. An unknown type still yields a gradient object that has to be freed; it merely has no
    // stops and angle 0.
    for (int32_t type : {0, 61, 99, 106, 249, 277, -1}) {
        Gradient* g = GradientPresets(type);
        EXPECT_EQ(g->stopCount, 0) << type;
        EXPECT_EQ(g->angle, 0.0) << type;
        FreeGradient(g);
    }
}

TEST(GradientStops, ParsesHexPairsCaseInsensitive) {
    const GradientStop s = ParseGradientStop("#4C95dDe1", 0.87f);
    EXPECT_EQ(s.alpha, 0x4C);
    EXPECT_EQ(s.red, 0x95);
    EXPECT_EQ(s.green, 0xDD);
    EXPECT_EQ(s.blue, 0xE1);
    EXPECT_EQ(s.position, 0.87f);
    // With one pair of digits only alpha is given; the missing red and green read as 0 instead of
    // failing the parse.
    const GradientStop shortText = ParseGradientStop("#ff", 0.0f);
    EXPECT_EQ(shortText.alpha, 255);
    EXPECT_EQ(shortText.red, 0);
}

// The lay as written out step by step: columns outer, rows inner, segments
// from the last down to the first, each match overwriting the pixel.
void ReferenceLay(Gradient* g, std::vector<int32_t>& out, int32_t W, int32_t H, double angle) {
    // fmod keeps the sign of its argument, so a negative angle needs one turn added. From -35
    // comes 325, which the next step turns into 145 with the stop positions reversed; 360 comes
    // out as 0.
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360;
    bool rev = false;
    if (a >= 180) {
        // Reversal changes the caller's gradient in place, so it is undone at the end. Without
        // that, the next lay of the same gradient would run backwards.
        ReverseStopPositions(g);
        rev = true;
        a -= 180;
    }
    const double pi = 3.141592653589793;
    // The ratio and its arctangent are computed in float and only then widened. Results are
    // compared for exact equality, so a switch to double here could move a channel value by one.
    const double theta = double(std::atan(float(H) / float(W))) * (180.0 / pi);
    const double D = std::sqrt(double(W) * W + double(H) * H);
    double sx, sy, ex, ey;
    if (a <= 90) {
        // Up to 90 degrees the line starts in the bottom left corner and ends where the opposite
        // corner projects onto it. At 0, gg equals H and the end is (W, H), a run from left to
        // right; at 90, gg equals -W and the end is (0, 0), a run from bottom to top.
        sx = 0, sy = H;
        const double gg = std::sin((theta - a) * pi / 180) * D;
        ex = W + std::sin(a * pi / 180) * gg, ey = std::cos(a * pi / 180) * gg;
    } else {
        // Past 90 degrees the line starts in the bottom right corner instead. Just above 90 it
        // still points straight up, and towards 180 it swings round to point left.
        sx = W, sy = H;
        const double L = std::sin((180 - theta - a) * pi / 180) * D;
        ex = std::cos((a - 90) * pi / 180) * L, ey = -std::sin((a - 90) * pi / 180) * L;
    }
    std::vector<double> px(g->stopCount), py(g->stopCount);
    for (int i = 0; i < g->stopCount; ++i) {
        const double p = g->stops[i]->position;
        px[i] = sx + (ex - sx) * p;
        py[i] = sy + (ey - sy) * p;
    }
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            for (int i = g->stopCount - 1; i >= 1; --i) {
                const double dx = px[i - 1] - px[i], dy = py[i - 1] - py[i];
                // c and c2 are the projections of stops i and i-1 on the segment's direction, and
                // w is the segment's squared length. With stops at 0 and 1 on a 256 by 1 image at
                // angle 0, c is -65536, c2 is 0 and pixel x projects to -256x, so a black-to-white
                // channel comes out as 255x/256, truncated.
                const double c = dx * px[i] + dy * py[i], c2 = dx * px[i - 1] + dy * py[i - 1], w = c2 - c;
                const double u = x * dx + y * dy;
                // Both ends are inclusive, so a pixel exactly on a stop matches two neighbouring
                // segments. As i counts down, the segment nearer the start is written last and
                // wins.
                if (c <= u && u <= c2) {
                    const GradientStop &s1 = *g->stops[i], &s0 = *g->stops[i - 1];
                    auto ch = [&](int32_t k1, int32_t k0) { return uint32_t(int32_t((k1 * (c2 - u) + k0 * (u - c)) / w)); };
                    out[size_t(y) * W + x] = int32_t((ch(s1.alpha, s0.alpha) << 24) | (ch(s1.red, s0.red) << 16) |
                                                     (ch(s1.green, s0.green) << 8) | ch(s1.blue, s0.blue));
                }
            }
    if (rev) ReverseStopPositions(g);
}

TEST(LayGradient, MatchesTheStepByStepLay) {
    struct Case {
        int32_t type, w, h;
        double angle;
    };
    // Angles cover negative values, the exact 180 and 360 turns, and both sides of 90. Sizes cover
    // portrait, landscape and square as well as images one pixel wide or high.
    const Case cases[] = {{5, 256, 1, 0},    {1, 37, 23, 0},    {54, 40, 30, -35}, {52, 31, 47, -25},
                          {53, 50, 20, 35},  {60, 33, 33, -45}, {32, 41, 29, 140}, {22, 17, 60, -41},
                          {276, 45, 35, -140}, {25, 20, 31, 90}, {34, 28, 19, 125}, {56, 64, 48, 322},
                          {5, 30, 20, 180},  {5, 30, 20, 360},  {41, 1, 9, 51},    {23, 9, 1, 102},
                          // Wide enough for long runs of one colour.
                          {54, 640, 480, -35}, {5, 1000, 3, 0}, {253, 777, 5, 0}, {276, 500, 300, -140},
                          {58, 300, 700, -38}, {22, 900, 40, -41}, {20, 2000, 2, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " angle " << c.angle << " " << c.w << "x" << c.h);
        Gradient* g = GradientPresets(c.type);
        // Both buffers begin with the same marker value, so a pixel that no segment covers must be
        // left untouched by LayGradient just as it is by the reference.
        std::vector<int32_t> got(size_t(c.w) * c.h, 0x12345678), want = got;
        BitmapG::OneDimensionalBitmap bitmap(got.data(), c.w, c.h);
        LayGradient(g, &bitmap, c.w, c.h, c.angle);
        ReferenceLay(g, want, c.w, c.h, c.angle);
        EXPECT_EQ(got, want);
        FreeGradient(g);
    }
}

// Stops a hair apart on a wide image: the steep segment still matches the
// lay written out step by step.
TEST(LayGradient, CloseStopsOnAWideImage) {
    Gradient* g = GradientPresets(253);  // six stops
    // The two stops are 0.0001 apart, about 0.3 of a pixel on a 3000-pixel line, so the whole
    // colour change falls on a single pixel column or between two.
    g->stops[2]->position = 0.4999f;
    g->stops[3]->position = 0.5f;
    const int32_t w = 3000, h = 7;
    // One gradient serves all three angles. The -150 case is a reversed 30, so this also relies on
    // each lay restoring the positions it reversed.
    for (double angle : {0.0, 30.0, -150.0}) {
        SCOPED_TRACE(angle);
        std::vector<int32_t> got(size_t(w) * h, 0), want = got;
        BitmapG::OneDimensionalBitmap bitmap(got.data(), w, h);
        LayGradient(g, &bitmap, w, h, angle);
        ReferenceLay(g, want, w, h, angle);
        EXPECT_EQ(got, want);
    }
    FreeGradient(g);
}

// A target that is not a plain buffer goes through SetPixel.
class MapBitmap : public BitmapG {
public:
    MapBitmap(int32_t w, int32_t h) : w_(w), v(size_t(w) * h, 0) {}
    // Pixels are stored row by row, as in a plain buffer. The count of writes lets a test tell
    // that nothing was drawn, which the pixel values alone could not show if zeros were written.
    void SetPixel(int32_t c, int32_t r, int32_t colour) override { v[size_t(r) * w_ + c] = colour, ++sets; }
    int32_t GetPixel(int32_t c, int32_t r) override { return v[size_t(r) * w_ + c]; }
    int32_t w_;
    std::vector<int32_t> v;
    int sets = 0;
};

TEST(LayGradient, AnglesThatDrawTheSamePicture) {
    const int32_t w = 36, h = 24;
    auto lay = [&](int32_t type, double angle) {
        Gradient* g = GradientPresets(type);
        MapBitmap b(w, h);
        LayGradient(g, &b, w, h, angle);
        FreeGradient(g);
        return b.v;
    };
    EXPECT_EQ(lay(1, 360), lay(1, 0));
    EXPECT_EQ(lay(1, -320), lay(1, 40));

    // -35 is 145 with the positions reversed; the gradient comes back unchanged.
    Gradient* g = GradientPresets(54);
    std::vector<float> before;
    for (int i = 0; i < g->stopCount; ++i) before.push_back(g->stops[i]->position);
    MapBitmap negative(w, h), turned(w, h);
    LayGradient(g, &negative, w, h, -35);
    // Equality is exact, so reversing the positions twice has to give back the very same floats
    // and not just near ones.
    for (int i = 0; i < g->stopCount; ++i) EXPECT_EQ(g->stops[i]->position, before[i]);
    // Done by hand here because 145 is below 180 and LayGradient does not reverse for it; for -35
    // it does so itself.
    ReverseStopPositions(g);
    LayGradient(g, &turned, w, h, 145);
    ReverseStopPositions(g);
    EXPECT_EQ(negative.v, turned.v);
    for (int i = 0; i < g->stopCount; ++i) EXPECT_EQ(g->stops[i]->position, before[i]);
    FreeGradient(g);

    // 180 is 0 with reversed positions: black-to-white becomes white-to-black.
    const std::vector<int32_t> flipped = lay(5, 180);
    // Pixel 1 of 36 should be near 255 * 35 / 36, about 247, and pixel 35 near 255 / 36, about 7.
    // Pixel 0 is avoided because rounding may leave it uncovered, and it would then read as the
    // bitmap's initial 0.
    EXPECT_GE(uint32_t(flipped[1]) & 0xFF, 240u);
    EXPECT_LE(uint32_t(flipped[w - 1]) & 0xFF, 8u);
}

TEST(LayGradient, NinetyDegreesRunsFromTheBottomUp) {
    const int32_t w = 5, h = 64;
    Gradient* g = GradientPresets(5);
    std::vector<int32_t> v(size_t(w) * h, 0);
    BitmapG::OneDimensionalBitmap b(v.data(), w, h);
    LayGradient(g, &b, w, h, 90);
    FreeGradient(g);
    // At 90 degrees colour depends on the row alone, so each row is compared with its own first
    // column. Alpha is masked off.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 1; x < w; ++x) EXPECT_EQ(v[size_t(y) * w + x] & 0xFFFFFF, v[size_t(y) * w] & 0xFFFFFF);
    // The bottom row is one step from the black start, 255 * 1 / 64 or about 3. Row 1 is used at
    // the top, 255 * 63 / 64 or about 251, because row 0 lies at the very end of the line.
    EXPECT_LT(uint32_t(v[size_t(h - 1) * w]) & 0xFF, 8u);
    EXPECT_GE(uint32_t(v[w]) & 0xFF, 248u);
}

TEST(LayGradient, FewerThanTwoStopsWriteNothing) {
    MapBitmap b(10, 10);
    Gradient* unknown = GradientPresets(999);
    LayGradient(unknown, &b, 10, 10, 0);
    FreeGradient(unknown);
    Gradient* one = GradientPresets(5);
    one->stopCount = 1;
    LayGradient(one, &b, 10, 10, 0);
    // The count is put back before freeing, so that FreeGradient sees the gradient with the number
    // of stops it was made with.
    one->stopCount = 2;
    FreeGradient(one);
    EXPECT_EQ(b.sets, 0);
    // A null gradient has to be accepted as well; returning normally is the whole check.
    LayGradient(nullptr, &b, 10, 10, 0);
}

// Two stops at one position make no segment; the rest still draws.
TEST(LayGradient, StopsAtOnePositionDoNotDivideByZero) {
    Gradient* g = GradientPresets(100);  // 0, 0.7, 1
    // Moving the middle stop onto the last one leaves a zero-length segment, whose w would be 0.
    // Only the segment from 0 to 1 then draws, giving 255 * i / 256, for example 127 at i = 128.
    g->stops[1]->position = 1.0f;
    std::vector<int32_t> v(256, 0);
    BitmapG::OneDimensionalBitmap b(v.data(), 256, 1);
    LayGradient(g, &b, 256, 1, 0);
    FreeGradient(g);
    for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(uint32_t(v[i]) & 0xFF, uint32_t(255 * i / 256)) << i;
}

// Rounding can leave the very ends of the line uncovered; strips and layers
// take the end stop there.
TEST(GradientStrip, EndsTakeTheEndStops) {
    Gradient* g = GradientPresets(2);
    std::vector<int32_t> plain(256, 0x12345678);
    BitmapG::OneDimensionalBitmap b(plain.data(), 256, 1);
    LayGradient(g, &b, 256, 1, 0);
    FreeGradient(g);
    const GradientStrip strip(2);
    for (int32_t i = 0; i < 256; ++i) {
        // Entries still holding the marker were not covered by the lay and have nothing to
        // compare. All others must equal the strip's value at the same index.
        if (plain[i] == 0x12345678) continue;
        EXPECT_EQ(strip.red[i], int32_t(uint32_t(plain[i]) >> 16 & 0xFF)) << i;
        EXPECT_EQ(strip.blue[i], int32_t(uint32_t(plain[i]) & 0xFF)) << i;
    }
    // Type 2 starts with the colour f1ae44, and entry 0 must hold it whether or not the lay
    // reached that pixel.
    EXPECT_EQ(strip.red[0], 0xf1);
    EXPECT_EQ(strip.green[0], 0xae);
    EXPECT_EQ(strip.blue[0], 0x44);
}

TEST(GradientStrip, BlackToWhiteAndFirstStop) {
    const GradientStrip mono(5);
    // The division truncates, so the last entry is 255 * 255 / 256 = 254: a strip stops just short
    // of its end colour when the lay covers that pixel.
    for (int32_t i = 0; i < 256; ++i) {
        EXPECT_EQ(mono.red[i], 255 * i / 256) << i;
        EXPECT_EQ(mono.green[i], 255 * i / 256) << i;
        EXPECT_EQ(mono.blue[i], 255 * i / 256) << i;
    }
    for (int32_t type : {1, 2, 6, 9, 100, 102, 250, 253, 271, 275}) {
        Gradient* g = GradientPresets(type);
        const GradientStrip s(type);
        EXPECT_EQ(s.red[0], g->stops[0]->red) << type;
        EXPECT_EQ(s.green[0], g->stops[0]->green) << type;
        EXPECT_EQ(s.blue[0], g->stops[0]->blue) << type;
        FreeGradient(g);
    }
}

// Type 276's first segment runs from 0.4 back to 0.16 and wins over the
// segments it overlaps.
TEST(GradientStrip, OverlappingSegmentsNearerTheStartWin) {
    const int32_t w = 200, h = 1;
    Gradient* g = GradientPresets(276);
    g->angle = 0;
    std::vector<int32_t> v(w, 0);
    BitmapG::OneDimensionalBitmap b(v.data(), w, h);
    LayGradient(g, &b, w, h, 0);
    // At position 0.35 the segments 0.4-0.16 and 0.31-0.59 overlap.
    const int32_t x = 70;
    const uint32_t got = uint32_t(v[x]);
    // Pixel 70 of 200 lies at 0.35, so t is 0.05 / 0.24, about 0.21, and the expected alpha is
    // about 134. The tolerance of 2 absorbs float positions and truncation.
    const double t = (0.4 - 0.35) / (0.4 - 0.16);  // share of the second stop
    EXPECT_NEAR(double((got >> 24) & 0xFF), 0x66 * (1 - t) + 0xff * t, 2.0);
    EXPECT_NEAR(double((got >> 16) & 0xFF), 0xbc * (1 - t) + 0xff * t, 2.0);
    FreeGradient(g);
}

TEST(GradientMap, GreyLevelsAndChannelOrder) {
    const GradientMap map(250);
    EXPECT_EQ(map.red[0], 0x29);
    EXPECT_EQ(map.green[0], 0x28);
    EXPECT_EQ(map.blue[0], 0x29);

    std::vector<int32_t> img = {int32_t(0xFF000000u), int32_t(0x80FFFFFFu), int32_t(0xFF204060u)};
    // Probe exists to carry a picture and its channel-order flag into Apply. Run has nothing to do
    // because the map is applied directly.
    struct Probe : Algorithm {
        using Algorithm::Algorithm;
        void Run() override {}
    } probe(nullptr, img.data(), 3, 1);
    map.Apply(probe);
    EXPECT_EQ(uint32_t(img[0]), 0xFF292829u);
    const int32_t top = 254;  // white's grey level
    // The pixel came in with alpha 0x80, yet the expected word is packed from the mapped colours
    // alone: the map does not carry the picture's alpha over.
    EXPECT_EQ(uint32_t(img[1]), uint32_t(Algorithm::PackWord(map.red[top], map.green[top], map.blue[top], 1)));
    const int32_t k = testsupport::WeightedGrey(0xFF204060u);
    EXPECT_EQ(uint32_t(img[2]), uint32_t(Algorithm::PackWord(map.red[k], map.green[k], map.blue[k], 1)));

    // Channel order 0: red is in the low byte on both sides.
    std::vector<int32_t> swapped = {int32_t(0xFF604020u)};
    // Read with red in the low byte, this word is red 0x20, green 0x40, blue 0x60, the same colour
    // as the third pixel above. It must therefore reach the same grey level k.
    Probe other(nullptr, swapped.data(), 1, 1);
    other.swapRedBlue = 0;
    map.Apply(other);
    EXPECT_EQ(uint32_t(swapped[0]), uint32_t(Algorithm::PackWord(map.red[k], map.green[k], map.blue[k], 0)));
}

TEST(GradientLayer, LaysTheTypeAsTheSecondImageKeepingAlpha) {
    std::vector<int32_t> img(24 * 16, 0);
    struct Probe : Algorithm {
        using Algorithm::Algorithm;
        void Run() override {}
    } probe(nullptr, img.data(), 24, 16);
    int32_t* layer = BuildGradientLayer(probe, 276);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(probe.secondPixels, layer);
    EXPECT_EQ(probe.secondWidth, 24);
    EXPECT_EQ(probe.secondHeight, 16);
    // The translucent first stop of type 276 should leave some pixels with alpha below 0xFF. If
    // the layer were forced opaque, this flag would stay false.
    bool translucent = false;
    for (int32_t i = 0; i < 24 * 16; ++i) translucent |= (uint32_t(layer[i]) >> 24) != 0xFF;
    EXPECT_TRUE(translucent);
    // The returned pointer and probe.secondPixels are the same array, so it is released once, with
    // delete[].
    delete[] layer;

    // A picture without pixels gets no layer, and the second-image pointer stays null.
    Probe empty(nullptr, nullptr, 0, 0);
    EXPECT_EQ(BuildGradientLayer(empty, 51), nullptr);
    EXPECT_EQ(empty.secondPixels, nullptr);
}

}  // namespace
