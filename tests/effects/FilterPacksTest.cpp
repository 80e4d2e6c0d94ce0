/*
 * Checks the colour filter packs against numbers worked out apart from them: each test feeds greys
 * or a few chosen pixels through a filter, or reads its tables and curve lists directly, and
 * compares channels with a formula written out in the test. Most expected values are exact
 * integers, so the place where each product is truncated matters as much as the formula. Channel
 * and Fade hold the arithmetic the tests share, and RunOn runs a filter in place and checks that
 * it reports once.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RecordingListener.h"
#include "effects/December15Filters.h"
#include "effects/February15Filters.h"
#include "effects/FiltersJune14.h"
#include "effects/GradientMaps.h"
#include "effects/January16Filters.h"
#include "effects/October14Filters.h"
#include "imagecore/LookupTables.h"

using namespace morvex;
using testsupport::Argb;

namespace {

// Shift 16 reads red, 8 green, 0 blue and 24 alpha; loops over c use 16 - 8 * c to go from red to
// blue.
int Channel(int32_t w, int shift) { return (uint32_t(w) >> shift) & 0xFF; }
// Mixes r over a with opacity o, truncating each part by itself. Do not merge the two casts:
// Fade(1, 1, 0.3f) is 0 + 0 = 0, while a single cast of the sum would give about 1.
int Fade(int r, int a, float o) { return int(r * o) + int((1.0f - o) * a); }

// Treats img as one row of pixels. The vector is taken by value, changed in place by the filter
// and returned, so the caller's data stays as it was. Filter needs a constructor taking listener,
// pixels, width, height and id.
template <typename Filter>
std::vector<int32_t> RunOn(std::vector<int32_t> img, int32_t id) {
    testsupport::RecordingListener listener;
    Filter f(&listener, img.data(), int32_t(img.size()), 1, id);
    f.Run();
    EXPECT_EQ(listener.finished.size(), 1u);
    return img;
}

// FiltersJune14 with the level argument fixed, for RunOn.
struct FiltersJune14Level0 : FiltersJune14 {
    FiltersJune14Level0(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id)
        : FiltersJune14(l, p, w, h, id, 0.0f) {}
};

// Pixel i holds grey i, so after a run img[i] shows what each channel makes of the input i.
std::vector<int32_t> Greys() {
    std::vector<int32_t> v;
    for (int i = 0; i < 256; ++i) v.push_back(Argb(255, i, i, i));
    return v;
}

TEST(FiltersJune14, LightenMixAloneOnRedOf201) {
    std::vector<int32_t> img = Greys();
    // No listener is given, so Run has to finish without one to report to.
    FiltersJune14 f(nullptr, img.data(), 256, 1, 201, 0.0f);
    f.Run();
    // Red is lightened to at least 0x35 = 53 and mixed in at 0.26: for i = 0 that is int(53 *
    // 0.26) + 0 = 13.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(Channel(img[i], 16), Fade(std::max(i, 0x35), i, 0.26f)) << i;
    EXPECT_NE(Channel(img[40], 8), Channel(img[40], 16));
}

TEST(FiltersJune14, OverlayOfTheBalancedValueOver204) {
    std::vector<int32_t> img = Greys();
    FiltersJune14 f(nullptr, img.data(), 256, 1, 204, 0.0f);
    f.Run();
    // Integer division gives offsets of 13, 21 and 28 for red, green and blue.
    const int offset[3] = {34 * 40 / 100, 54 * 40 / 100, 72 * 40 / 100};
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) {
            const int base = std::min(255, i + offset[c]);
            // On red, i = 100 has base 113 and gives (11300 >> 8) << 1 = 88; i = 200 has base 213
            // and gives 255 - (42 * 55 * 2 >> 8) = 255 - 18 = 237. The shift down comes before the
            // doubling, so the lower branch yields even values.
            const int want = base > 126 ? 255 - (((255 - base) * (255 - i) * 2) >> 8) : ((base * i) >> 8) << 1;
            EXPECT_EQ(Channel(img[i], 16 - 8 * c), want) << i << " channel " << c;
        }
}

// 205's curves pass through their control points: four on red and green,
// three on blue.
TEST(FiltersJune14, CurvesOf205MeetTheirPoints) {
    const std::vector<int32_t> img = RunOn<FiltersJune14Level0>(Greys(), 205);
    const struct {
        int shift, x, y;
    } points[] = {{16, 24, 37}, {16, 133, 143}, {8, 67, 44}, {8, 136, 164}, {0, 92, 146}};
    for (const auto& p : points) EXPECT_EQ(Channel(img[p.x], p.shift), p.y) << p.x;
    // Together with the ends at 0 and 255, the two inner points of red and green and the one of
    // blue make up the curves.
    for (int shift : {16, 8, 0}) {
        EXPECT_EQ(Channel(img[0], shift), 0);
        EXPECT_EQ(Channel(img[255], shift), 255);
    }
}

TEST(FiltersJune14, BlackIsLiftedBy206AndOtherIdsDoNothing) {
    std::vector<int32_t> img(4, Argb(255, 0, 0, 0));
    FiltersJune14 f(nullptr, img.data(), 4, 1, 206, 0.0f);
    f.Run();
    EXPECT_GT(Channel(img[0], 16), 0);
    EXPECT_GT(Channel(img[0], 0), 0);

    // The alpha of 9 would give away even a pass that left the colours alone but made the pixels
    // opaque.
    std::vector<int32_t> other(4, Argb(9, 1, 2, 3));
    testsupport::RecordingListener listener;
    FiltersJune14 none(&listener, other.data(), 4, 1, 207, 0.0f);
    none.Run();
    EXPECT_EQ(other, std::vector<int32_t>(4, Argb(9, 1, 2, 3)));
    EXPECT_TRUE(listener.finished.empty());
}

TEST(October14Filters, CurvesOf211AreTheThirteenPointTables) {
    const grade::CurveStep& c = October14Curves211();
    const std::vector<int32_t>* lists[3] = {&c.red, &c.green, &c.blue};
    const int32_t ends[3][4] = {{0, 26, 255, 255}, {0, 0, 255, 255}, {1, 29, 255, 247}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Each list holds x and y in turn, so 26 numbers are 13 points and entries 24 and 25 are
        // the last one. ASSERT stops here, before a shorter list is indexed out of range.
        ASSERT_EQ(lists[k]->size(), 26u);
        EXPECT_EQ((*lists[k])[0], ends[k][0]);
        EXPECT_EQ((*lists[k])[1], ends[k][1]);
        EXPECT_EQ((*lists[k])[24], ends[k][2]);
        EXPECT_EQ((*lists[k])[25], ends[k][3]);
        // Even entries are the x values; they must rise strictly, so no two points share an input.
        for (size_t i = 2; i < lists[k]->size(); i += 2) EXPECT_GT((*lists[k])[i], (*lists[k])[i - 2]);
    }
}

// Black goes through the first points (0,26) and (1,29), so the strip is
// read at grey 10, not 0.
TEST(October14Filters, BlackReadsTheStripAboveZero) {
    std::vector<int32_t> img = RunOn<October14Filters>({Argb(255, 0, 0, 0)}, 211);
    // Blue's first point is at x = 1, and an input of 0 before it takes that point's 29.
    const int r = 26, g = 0, b = 29;
    // Each weighted part is truncated alone: 7 + 0 + 3 = 10.
    const int k = int(r * 0.3f) + int(g * 0.59f) + int(b * 0.11f);
    ASSERT_EQ(k, 10);
    const GradientStrip strip(1);
    const int want[3] = {Fade(grade::formula::SoftLight(r, strip.red[k]), r, 0.3f),
                         Fade(grade::formula::SoftLight(g, strip.green[k]), g, 0.3f),
                         Fade(grade::formula::SoftLight(b, strip.blue[k]), b, 0.3f)};
    EXPECT_EQ(img[0], Argb(255, want[0], want[1], want[2]));
}

TEST(February15Filters, BlackOf221IsTheCurveFloorLessContrast) {
    // Curve at 0 gives 53; grey keeps its saturation of 0; CT -10 gives int(53 * 0.8) = 42.
    EXPECT_EQ(RunOn<February15Filters>({Argb(255, 0, 0, 0)}, 221)[0], Argb(255, 42, 42, 42));
}

TEST(January16Filters, FullDesaturationKeepsAlpha) {
    std::vector<int32_t> img = RunOn<January16Filters>({Argb(0x80, 255, 0, 0), Argb(0xFF, 10, 200, 90)}, 288);
    for (int32_t v : img) {
        EXPECT_EQ(Channel(v, 16), Channel(v, 8));
        EXPECT_EQ(Channel(v, 8), Channel(v, 0));
    }
    // Alpha passes through here, unlike in December15Filters, where the last test expects 0x40 to
    // become 255.
    EXPECT_EQ(Channel(img[0], 24), 0x80);
    EXPECT_EQ(Channel(img[0], 16), 255);  // value of pure red
}

TEST(January16Filters, BlueOf286StartsLifted) {
    int32_t r[256], g[256], b[256];
    // BuildTables fills the three arrays without a picture or a listener, so the tables can be
    // checked on their own.
    January16Filters::BuildTables(286, r, g, b);
    EXPECT_EQ(r[0], 0);
    EXPECT_GE(b[0], 42);
    January16Filters::BuildTables(290, r, g, b);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(g[i], i);
}

// The chains as data: kind and point count of each step, first and last points.
TEST(January16Filters, RecipeTablesMatchTheirRows) {
    struct Row {
        int32_t id;
        const char* shape;  // Rn/Gn/Bn curves of n points, An all channels, C colour, M mix
    };
    const Row rows[] = {
        {281, "R3 A4 R3 A5 B5 A5 B5 A5 C"},
        {282, "C C R4B3 A5"},
        {283, "R3 A4 C B5 C A4"},
        {284, "R5G5B4 A5 M R4 A3 C R5G5B4"},
        {285, "R5 A5 C B5 A5"},
        {286, "R3G3B4 A5"},
        {287, "B4 A4 R4G5B5 C"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        std::ostringstream shape;
        bool firstStep = true;
        for (const January16Step& s : January16Recipe(row.id)) {
            if (!firstStep) shape << ' ';
            firstStep = false;
            if (s.kind == January16Step::Colour) {
                shape << 'C';
                continue;
            }
            if (s.kind == January16Step::MixOriginal) {
                shape << 'M';
                continue;
            }
            const auto& c = s.curves;
            // Equal curves must be tested first, or a step for all channels with 4 points would
            // print as R4G4B4 instead of A4.
            if (c.red == c.green && c.green == c.blue) {
                shape << 'A' << c.PointCount(0);
            } else {
                if (!c.red.empty()) shape << 'R' << c.PointCount(0);
                if (!c.green.empty()) shape << 'G' << c.PointCount(1);
                if (!c.blue.empty()) shape << 'B' << c.PointCount(2);
            }
            for (const std::vector<int32_t>* list : {&c.red, &c.green, &c.blue}) {
                if (list->empty()) continue;
                // The front is the x of the first point. Its y is not checked, because a curve may
                // lift black, as blue of 286 does.
                EXPECT_EQ(list->front(), 0);
                EXPECT_EQ((*list)[list->size() - 2], 255);
                EXPECT_EQ(list->back(), 255);
            }
        }
        EXPECT_EQ(shape.str(), row.shape);
    }
    // 288 has no curve steps; its desaturation is tested above.
    EXPECT_TRUE(January16Recipe(288).empty());
}

TEST(December15Filters, TellingValues) {
    int32_t r[256], g[256], b[256];
    December15Filters::BuildTables(461, r, g, b);
    EXPECT_EQ(r[255], 248);
    December15Filters::BuildTables(462, r, g, b);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(g[0], 0);
    EXPECT_EQ(b[0], 0);
    // From 126 up the curve is at 255 before mixing: for i = 126 that is int(107.1) + int(73.08) =
    // 180.
    for (int i = 126; i < 256; ++i) EXPECT_EQ(r[i], Fade(255, i, 0.42f)) << i;
    December15Filters::BuildTables(465, r, g, b);
    EXPECT_EQ(r[200], Fade(147, 200, 0.2f));
    // Black is at 21 and white at 223, so 122 lies at 101 / 202 = 0.5; the gamma lifts it to about
    // 158.6, truncated to 158.
    December15Filters::BuildTables(472, r, g, b);
    for (int i = 0; i <= 21; ++i) EXPECT_EQ(r[i], 0) << i;
    for (int i = 223; i < 256; ++i) EXPECT_EQ(b[i], 255) << i;
    EXPECT_EQ(g[122], 158);  // the middle of 21..223, lifted by 0.5^(1/1.46)
}

TEST(December15Filters, RunMapsEveryPixelThroughTheTables) {
    std::vector<int32_t> img = RunOn<December15Filters>({Argb(0x40, 255, 128, 0)}, 468);
    int32_t r[256], g[256], b[256];
    December15Filters::BuildTables(468, r, g, b);
    // The three inputs differ, so a channel sent through the wrong table would show.
    EXPECT_EQ(img[0], Argb(255, r[255], g[128], b[0]));
}

}  // namespace
