/*
 * Checks the masks that are written into the alpha byte of an image, 255 where it stays sharp and
 * falling to 0 further out, while the colour bytes stay as they were. Radial masks are compared
 * with a plain circle-drawing model, linear ones with worked falls and with properties such as
 * symmetry about the band. The parameterised suites repeat their checks for each level
 * VectorLevels supplies; the plain tests run once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "VectorLevels.h"
#include "imagecore/FocusMasks.h"

using morvex::BuildLinearMask;
using morvex::BuildRadialMask;

namespace {

// The radial mask drawn literally: circle spans from the outside in, each
// overwriting, then the inner disc.
std::vector<int> DrawnRadialMask(int w, int h, int cx, int cy, int inner, int outer) {
    cx = std::clamp(cx, 0, w - 1);
    cy = std::clamp(cy, 0, h - 1);
    std::vector<int> m(size_t(w) * h, 0);
    auto disc = [&](int R, int v) {
        // A negative inner radius draws nothing. With inner -3 and outer 8 the smallest circle is
        // therefore R = 0, and the centre gets int(255 - 3 * 256 / 11) = 185 instead of 255.
        if (R < 0) return;
        for (int dy = -R; dy <= R; ++dy) {
            const int y = cy + dy;
            if (y < 0 || y >= h) continue;
            // Half the width of the row, cut down to whole pixels: R = 5 and dy = 3 give 4.
            const int span = static_cast<int>(std::floor(std::sqrt(double(std::abs(R * R - dy * dy)))));
            for (int x = std::max(cx - span, 0); x <= std::min(cx + span, w - 1); ++x) m[size_t(y) * w + x] = v;
        }
    };
    const int d = outer - inner;
    // With 256 rings the value simply counts up by one, from 0 at the outer radius to 255 at inner
    // + 1.
    if (d == 256) {
        for (int R = outer, v = 0; R >= inner + 1; --R, ++v) disc(R, v);
    } else {
        // Going inwards matters, as each smaller disc overwrites the middle of the last. For radii
        // 5 to 15 the step is 25.6, so R = 14 gets int(255 - 230.4) = 24. Beyond 256 rings the
        // outermost value falls between -1 and 0, which the cast turns into 0. When outer is not
        // above inner the loop does not run, so d = 0 is never divided by.
        for (int R = outer - 1; R >= inner; --R)
            disc(R, static_cast<int>(255.0f - static_cast<float>(R - inner) * (256.0f / static_cast<float>(d))));
    }
    // Drawn last so that it lies on top, and it is the whole mask when there are no rings.
    disc(inner, 255);
    return m;
}

std::vector<int> Alphas(const std::vector<int32_t>& buf) {
    std::vector<int> a(buf.size());
    // Without the unsigned cast, alphas from 128 up would come out negative.
    for (size_t i = 0; i < buf.size(); ++i) a[i] = static_cast<int>(static_cast<uint32_t>(buf[i]) >> 24);
    return a;
}

std::vector<int32_t> Colours(int w, int h) {
    std::vector<int32_t> v(size_t(w) * h);
    // Alpha starts as 0x5A = 90, so a pixel the builder skips stands out from the expected values,
    // and the colours vary by position so that a changed or moved one is noticed.
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int32_t>(0x5A000000u | ((i * 2654435761u) & 0xFFFFFF));
    return v;
}

std::vector<int> LinearAlphas(int rows, int cols, int x, int y, int angle, int iw, int ow) {
    // Colours takes width first, while BuildLinearMask takes rows first.
    auto buf = Colours(cols, rows);
    const auto before = buf;
    BuildLinearMask(buf.data(), rows, cols, x, y, angle, iw, ow);
    // EXPECT is used because ASSERT needs a function that returns void.
    for (size_t i = 0; i < buf.size(); ++i) EXPECT_EQ(buf[i] & 0xFFFFFF, before[i] & 0xFFFFFF) << "colour changed";
    return Alphas(buf);
}

}  // namespace

class RadialMaskPaths : public VectorLevels {};
class LinearMaskPaths : public VectorLevels {};

TEST_P(RadialMaskPaths, MatchesDrawnCircles) {
    struct Case {
        int w, h, cx, cy, inner, outer;
    };
    const Case cases[] = {
        {40, 30, 20, 15, 5, 15},   {40, 30, 3, 27, 4, 30},    {41, 31, 20, 15, 0, 40},
        {40, 30, 20, 15, 10, 5},   // inner beyond outer: no rings
        {40, 30, -5, 100, 3, 12},  // centre clamped to (0, 29)
        {40, 30, 20, 15, -3, 8},   {40, 30, 20, 15, 0, 0},    {12, 9, 6, 4, 2, 1000},
        {300, 40, 150, 20, 10, 266},  // outer - inner exactly 256
        {300, 40, 150, 20, 0, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " c(" << c.cx << "," << c.cy << ") r " << c.inner
                                        << ".." << c.outer);
        auto buf = Colours(c.w, c.h);
        const auto before = buf;
        BuildRadialMask(buf.data(), c.w, c.h, c.cx, c.cy, c.inner, c.outer);
        EXPECT_EQ(Alphas(buf), DrawnRadialMask(c.w, c.h, c.cx, c.cy, c.inner, c.outer));
        for (size_t i = 0; i < buf.size(); ++i) ASSERT_EQ(buf[i] & 0xFFFFFF, before[i] & 0xFFFFFF);
    }
}

TEST(RadialMask, InnerBeyondOuterIsSharpDiscOnly) {
    auto buf = Colours(21, 21);
    BuildRadialMask(buf.data(), 21, 21, 10, 10, 4, 2);
    // Row 10 runs through the centre: column 14 is at distance 4 and still inside, column 15 is
    // already 0.
    const auto a = Alphas(buf);
    EXPECT_EQ(a[10 * 21 + 10], 255);
    EXPECT_EQ(a[10 * 21 + 14], 255);
    EXPECT_EQ(a[10 * 21 + 15], 0);
    EXPECT_EQ(a[0], 0);
}

TEST(LinearMask, HorizontalBandSteps) {
    // Band rows 25..35; ten transition rows each side: steps 25, 25, then 26 x 6, then 25, 25.
    const auto a = LinearAlphas(60, 8, 4, 30, 0, 10, 30);
    const int expectFall[10] = {230, 205, 179, 153, 127, 101, 75, 49, 24, 0};
    for (int r = 25; r <= 35; ++r) EXPECT_EQ(a[size_t(r) * 8], 255) << r;
    // k counts away from the band, so k = 0 is row 24 above and row 36 below. The two sides are
    // read from different columns, since at angle 0 a row has one value throughout.
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(a[size_t(24 - k) * 8], expectFall[k]) << "above, k " << k;
        EXPECT_EQ(a[size_t(36 + k) * 8 + 7], expectFall[k]) << "below, k " << k;
    }
    // Rows 14 and 46 are the first ones past the transitions.
    for (int r : {0, 14, 46, 59}) EXPECT_EQ(a[size_t(r) * 8 + 3], 0) << r;
}

TEST(LinearMask, FallOver256RowsAndMore) {
    // 256 transition rows: one level per row.
    auto a = LinearAlphas(600, 1, 0, 300, 180, 0, 512);
    EXPECT_EQ(a[300], 255);
    for (int k = 0; k < 255; ++k) ASSERT_EQ(a[size_t(299 - k)], 254 - k) << k;
    EXPECT_EQ(a[299 - 255], 0);
    EXPECT_EQ(a[0], 0);

    // 300 rows: 44 middle levels (106..149) held two rows, the rest one.
    a = LinearAlphas(700, 1, 0, 350, 0, 0, 600);
    std::vector<int> rowsPerValue(256, 0);
    for (int k = 0; k < 300; ++k) ++rowsPerValue[size_t(a[size_t(349 - k)])];
    EXPECT_EQ(a[349], 254);
    EXPECT_EQ(a[349 - 299], 0);
    // The 254 levels checked take 254 + 44 = 298 rows, so value 0 has the last two of the 300.
    for (int level = 0; level < 254; ++level) {
        const int v = 254 - level;
        EXPECT_EQ(rowsPerValue[size_t(v)], (level >= 106 && level < 150) ? 2 : 1) << "value " << v;
    }
    for (int k = 1; k < 300; ++k) ASSERT_LE(a[size_t(349 - k)], a[size_t(350 - k)]);
}

TEST(LinearMask, BandNearBorderHasNoTransitionOnThatSide) {
    // Upper edge row 3 (within the first ten rows): straight to 0 above it.
    auto a = LinearAlphas(50, 1, 0, 5, 0, 4, 12);
    for (int r = 0; r <= 2; ++r) EXPECT_EQ(a[size_t(r)], 0) << r;
    EXPECT_EQ(a[3], 255);
    EXPECT_EQ(a[7], 255);
    EXPECT_GT(a[8], 0);  // lower side keeps its transition
    // Lower edge row 46 of 50 (within the last ten rows).
    a = LinearAlphas(50, 1, 0, 44, 0, 4, 12);
    EXPECT_EQ(a[46], 255);
    EXPECT_EQ(a[47], 0);
    EXPECT_GT(a[41], 0);
}

TEST(LinearMask, AngleNormalisation) {
    EXPECT_EQ(LinearAlphas(40, 50, 25, 20, 370, 6, 20), LinearAlphas(40, 50, 25, 20, 10, 6, 20));
    EXPECT_EQ(LinearAlphas(40, 50, 25, 20, 450, 6, 20), LinearAlphas(40, 50, 25, 20, 90, 6, 20));
    EXPECT_EQ(LinearAlphas(40, 50, 25, 20, -360, 6, 20), LinearAlphas(40, 50, 25, 20, 0, 6, 20));
    // A band turned by half a circle is the same band, so angles repeat every 180 degrees.
    EXPECT_EQ(LinearAlphas(40, 50, 25, 20, 200, 6, 20), LinearAlphas(40, 50, 25, 20, 20, 6, 20));
}

TEST(LinearMask, VerticalBandAlongColumns) {
    // At -90 the band is columns 25..35, with the same fall as for rows.
    const auto a = LinearAlphas(5, 60, 30, 2, -90, 10, 30);
    const int expectFall[10] = {230, 205, 179, 153, 127, 101, 75, 49, 24, 0};
    for (int y = 0; y < 5; ++y) {
        for (int c = 25; c <= 35; ++c) EXPECT_EQ(a[size_t(y) * 60 + c], 255);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(a[size_t(y) * 60 + 24 - k], expectFall[k]);
            EXPECT_EQ(a[size_t(y) * 60 + 36 + k], expectFall[k]);
        }
        EXPECT_EQ(a[size_t(y) * 60], 0);  // no border rule for columns
    }
}

TEST(LinearMask, SlantedBandRisesToTheRight) {
    const int n = 81;
    const auto a = LinearAlphas(n, n, 40, 40, 45, 4, 40);
    // Rows count downwards, so rising to the right means the row falls as the column grows. The
    // two corners tested after this lie far off that line.
    for (int k = -30; k <= 30; ++k) EXPECT_EQ(a[size_t(40 - k) * n + size_t(40 + k)], 255) << k;
    EXPECT_EQ(a[size_t(80) * n + 80], 0);
    EXPECT_EQ(a[0], 0);
    // Each column: sharp about its centre row, falling away from it.
    for (int c = 0; c < n; c += 10) {
        // The centre line is row = 80 - column, for example row 70 in column 10.
        const int centre = 40 - (c - 40);
        if (centre < 0 || centre >= n) continue;
        for (int r = centre; r + 1 < n; ++r) ASSERT_GE(a[size_t(r) * n + c], a[size_t(r + 1) * n + c]);
        for (int r = centre; r > 0; --r) ASSERT_GE(a[size_t(r) * n + c], a[size_t(r - 1) * n + c]);
    }
}

TEST(LinearMask, ZeroOrNegativeWidthsStayDefined) {
    // Widths that come out 0 on a tiny image: a one-row band, no transition.
    auto a = LinearAlphas(6, 8, 4, 3, 0, 0, 0);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(a[size_t(r) * 8], r == 3 ? 255 : 0);
    a = LinearAlphas(6, 8, 4, 3, 0, -10, -4);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(a[size_t(r) * 8], r == 3 ? 255 : 0);
    a = LinearAlphas(6, 8, 4, 3, 30, 0, 1);
    EXPECT_EQ(a[size_t(3) * 8 + 4], 255);
    // An inner width of 8 around column 4 spans columns 0..8, which covers all eight columns of
    // the image.
    a = LinearAlphas(6, 8, 4, 3, 90, 8, 2);  // outer narrower than inner
    for (int c = 0; c < 8; ++c) EXPECT_EQ(a[c], c >= 0 && c <= 8 ? 255 : 0);
}

TEST_P(LinearMaskPaths, SlantedBandColumnsAreShiftedCopiesOfOneProfile) {
    const int rows = 90, cols = 120;
    for (int angle : {10, 30, -30, 60, 135, -170}) {
        SCOPED_TRACE(angle);
        const auto a = LinearAlphas(rows, cols, 60, 45, angle, 10, 50);
        // Centre of a column: middle of its run of 255.
        auto centreOf = [&](int c) {
            // Both stay -1 when the column has no 255 at all.
            int first = -1, last = -1;
            for (int r = 0; r < rows; ++r)
                if (a[size_t(r) * cols + c] == 255) {
                    if (first < 0) first = r;
                    last = r;
                }
            return std::pair<int, int>(first, last);
        };
        const auto [f0, l0] = centreOf(60);
        ASSERT_GE(f0, 0);
        // The profile is read downwards from the middle of the run in column 60, through which the
        // band's centre passes. The loop below compares it both downwards and upwards, so it
        // checks symmetry as well as the shift.
        const int half = (l0 - f0) / 2, mid = f0 + half;
        std::vector<int> profile;
        for (int d = 0; mid + d < rows; ++d) profile.push_back(a[size_t(mid + d) * cols + 60]);
        int compared = 0;
        for (int c = 0; c < cols; ++c) {
            const auto [f, l] = centreOf(c);
            // This also skips columns without a run, where f is -1. A cut run would have the wrong
            // middle.
            if (f <= 0 || l >= rows - 1) continue;  // run cut by the border
            ASSERT_EQ(l - f, l0 - f0) << "column " << c;
            const int m = f + half;
            for (int d = 0; d < int(profile.size()); ++d) {
                if (m + d < rows) {
                    ASSERT_EQ(a[size_t(m + d) * cols + c], profile[size_t(d)]) << c << " +" << d;
                }
                if (m - d >= 0) {
                    ASSERT_EQ(a[size_t(m - d) * cols + c], profile[size_t(d)]) << c << " -" << d;
                }
            }
            ++compared;
        }
        // Guards against passing with nearly every column skipped.
        EXPECT_GT(compared, 10);
    }
}

// A TEST_P suite needs instantiating before its tests run, so a new fixture of this kind needs its
// own line here.
ALL_VECTOR_LEVELS(RadialMaskPaths);
ALL_VECTOR_LEVELS(LinearMaskPaths);
