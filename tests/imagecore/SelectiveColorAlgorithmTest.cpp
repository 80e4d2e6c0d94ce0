#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RecordingListener.h"
#include "imagecore/SelectiveColorAlgorithm.h"

using morvex::SelectiveColorAlgorithm;
using testsupport::Argb;
using testsupport::RecordingListener;
using Range = SelectiveColorAlgorithm::Range;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

int32_t Word(Rgb c) { return Argb(0xFF, c.r, c.g, c.b); }
Rgb Colour(int32_t w) { return {(w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF}; }

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Nine rows of cyan, magenta, yellow, black as the caller hands them over.
struct Adjustments {
    std::array<std::array<int32_t, 4>, 9> rows{};
    std::array<int32_t*, 9> pointers{};
    Adjustments() {
        for (int i = 0; i < 9; ++i) pointers[i] = rows[i].data();
    }
    Adjustments& Set(int range, int slider, int32_t value) {
        rows[range][slider] = value;
        return *this;
    }
    int32_t** get() { return pointers.data(); }
};

std::vector<int32_t> RunPass(Adjustments& adj, std::vector<int32_t> px, RecordingListener* listener = nullptr) {
    RecordingListener own;
    SelectiveColorAlgorithm a(listener ? listener : &own, px.data(), int32_t(px.size()), 1, adj.get());
    a.Run();
    return px;
}

Rgb RunOne(Adjustments& adj, Rgb c) { return Colour(RunPass(adj, {Word(c)})[0]); }

// A grid over the colour cube, corners included.
std::vector<int32_t> Grid() {
    std::vector<int32_t> px;
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) px.push_back(Word({r, g, b}));
    return px;
}

const char* const kRangeNames[9] = {"reds", "yellows", "greens", "cyans", "blues",
                                    "magentas", "whites", "neutrals", "blacks"};
const char* const kSliderNames[4] = {"cyan", "magenta", "yellow", "black"};

}  // namespace

TEST(SelectiveColor, ZeroRowsLeaveTheImageUntouched) {
    const std::vector<int32_t> px = {Argb(0x00, 200, 90, 60), Argb(0x80, 20, 20, 20), Argb(0xFF, 230, 230, 230)};
    Adjustments zero;
    RecordingListener l;
    EXPECT_EQ(RunPass(zero, px, &l), px);
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].width, 3);
    EXPECT_EQ(l.finished[0].height, 1);
    EXPECT_EQ(l.started, 0);

    // A missing table or row counts as all 0.
    std::vector<int32_t> copy = px;
    RecordingListener l2;
    SelectiveColorAlgorithm none(&l2, copy.data(), 3, 1, nullptr);
    none.Run();
    EXPECT_EQ(copy, px);
    EXPECT_EQ(l2.finished.size(), 1u);
    Adjustments partial;
    partial.Set(Range::kReds, 0, 100);
    partial.pointers[Range::kReds] = nullptr;
    EXPECT_EQ(RunPass(partial, px), px);
}

TEST(SelectiveColor, ReportsFinishedOnceAfterAllRanges) {
    Adjustments adj;
    for (int range = 0; range < 9; ++range) adj.Set(range, range % 4, range % 2 ? 40 : -40);
    std::vector<int32_t> px = Grid();
    RecordingListener l;
    SelectiveColorAlgorithm a(&l, px.data(), int32_t(px.size()), 1, adj.get());
    a.Run();
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, px.data());
    EXPECT_EQ(l.finished[0].width, int32_t(px.size()));
    EXPECT_EQ(l.started, 0);

    RecordingListener empty;
    SelectiveColorAlgorithm none(&empty, nullptr, 0, 0, adj.get());
    none.Run();
    EXPECT_EQ(empty.finished.size(), 1u);
}

// The two red curves of the reds range are fixed data.
TEST(SelectiveColor, RedsRedCurvesAreKeptExactly) {
    const double up[9] = {-0.30317387563308795,    -0.7534495393323455,     0.07774264550696991,
                          -0.0026891558521940206,  0.000042762669689175156, -3.5667153483852014e-7,
                          1.6126342615417993e-9,   -3.7434720098517025e-12, 3.4989738842042687e-15};
    const double down[9] = {-1.0641156891977204,   1.0623110532944942,     -0.09598920727524818,
                            0.0031991593798564692, -5.071908792777214e-5,  4.273819782136496e-7,
                            -1.9639876822245306e-9, 4.648202115084651e-12, -4.437364789664186e-15};
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(morvex::kSelectiveCurves[morvex::kRedsRedUp][k], up[k]) << "c" << k;
        EXPECT_EQ(morvex::kSelectiveCurves[morvex::kRedsRedDown][k], down[k]) << "c" << k;
    }
    // They reach the red channel scaled by 1.5 for cyan and 0.75 for black:
    // at red 200 the down curve is 18.92 and the up curve -19.63.
    struct Case {
        int slider;
        int32_t value;
        int red;
    };
    const Case cases[] = {{0, 100, 172}, {0, -100, 229}, {0, 50, 186}, {0, -50, 214}, {3, 100, 186}, {3, -100, 214}};
    for (const Case& c : cases) {
        Adjustments adj;
        adj.Set(Range::kReds, c.slider, c.value);
        EXPECT_EQ(RunOne(adj, {200, 90, 60}).r, c.red) << kSliderNames[c.slider] << " " << c.value;
    }
    int32_t table[256];
    SelectiveColorAlgorithm::CurveTable(morvex::kRedsRedDown, 1.5, table);
    EXPECT_EQ(table[160], -17);
    EXPECT_EQ(table[200], -28);
    SelectiveColorAlgorithm::CurveTable(morvex::kRedsRedUp, 1.5, table);
    EXPECT_EQ(table[160], 16);
    EXPECT_EQ(table[200], 29);
}

// Which colours belong to which range.
TEST(SelectiveColor, RangeFamilies) {
    struct Sample {
        const char* name;
        Rgb c;
        const char* ranges;  // one letter per range it belongs to: r y g c b m w n k
    };
    const Sample samples[] = {
        // Primaries and secondaries with two equal channels belong to one hue range.
        {"red", {200, 50, 50}, "r"},         {"yellow", {200, 200, 50}, "y"},
        {"green", {50, 200, 50}, "g"},       {"cyan", {50, 200, 200}, "c"},
        {"blue", {50, 50, 200}, "b"},        {"magenta", {200, 50, 200}, "m"},
        // Otherwise one by the largest channel, one by the smallest.
        {"orange", {220, 140, 40}, "ry"},    {"lime", {140, 220, 40}, "gy"},
        {"teal", {40, 200, 150}, "gc"},      {"azure", {40, 150, 220}, "bc"},
        {"violet", {150, 40, 220}, "bm"},    {"rose", {220, 40, 150}, "rm"},
        {"white", {255, 255, 255}, "wn"},    {"grey", {128, 128, 128}, "wn"},
        {"dark grey", {60, 60, 60}, "nk"},   {"black", {0, 0, 0}, "nk"},
        {"dark red", {100, 20, 10}, "ryk"},  {"pale pink", {250, 200, 210}, "rmwn"},
        {"grey-green", {100, 140, 110}, "gcn"}, {"pale cyan", {170, 200, 200}, "cwn"},
    };
    const char letters[] = "rygcbmwnk";
    for (const Sample& s : samples) {
        for (int range = 0; range < 9; ++range) {
            const bool expected = std::string(s.ranges).find(letters[range]) != std::string::npos;
            EXPECT_EQ(SelectiveColorAlgorithm::InRange(range, s.c.r, s.c.g, s.c.b), expected)
                << s.name << " in " << kRangeNames[range];
        }
    }
}

// Every slider of every range, both ways: a colour of the range moves its
// slider's channel (black: all three) the slider's way, and colours of other
// families stay as they are.
TEST(SelectiveColor, EachRangeMovesOnlyItsFamilyTheSlidersWay) {
    struct Case {
        Range range;
        Rgb inside;
        std::vector<Rgb> outside;
    };
    const Rgb red{200, 50, 50}, yellow{200, 200, 50}, green{50, 200, 50}, cyan{50, 200, 200}, blue{50, 50, 200},
        magenta{200, 50, 200}, white{240, 240, 240}, grey{128, 128, 128}, black{20, 20, 20};
    const Case cases[] = {
        {Range::kReds, {200, 90, 60}, {yellow, green, cyan, blue, magenta, white, grey, black, {140, 220, 40}}},
        {Range::kYellows, {200, 190, 80}, {red, green, cyan, blue, magenta, white, grey, black, {150, 40, 220}}},
        {Range::kGreens, {90, 200, 60}, {red, yellow, cyan, blue, magenta, white, grey, black, {40, 150, 220}}},
        {Range::kCyans, {60, 180, 200}, {red, yellow, green, blue, magenta, white, grey, black, {220, 40, 150}}},
        {Range::kBlues, {60, 80, 200}, {red, yellow, green, cyan, magenta, white, grey, black, {40, 200, 150}}},
        {Range::kMagentas, {170, 40, 190}, {red, yellow, green, cyan, blue, white, grey, black, {220, 140, 40}}},
        {Range::kWhites, {220, 210, 200}, {red, yellow, green, cyan, blue, magenta, black, {127, 127, 127},
                                           {127, 200, 200}, {250, 250, 100}}},
        {Range::kNeutrals, {120, 128, 110}, {red, yellow, green, cyan, blue, magenta, {220, 140, 40}, {0, 0, 255}}},
        {Range::kBlacks, {40, 60, 50}, {red, yellow, green, cyan, blue, magenta, white, grey, {20, 20, 128}}},
    };
    for (const Case& c : cases) {
        for (int slider = 0; slider < 4; ++slider) {
            for (int32_t value : {-100, -50, 50, 100}) {
                SCOPED_TRACE(testing::Message() << kRangeNames[c.range] << " " << kSliderNames[slider] << " " << value);
                Adjustments adj;
                adj.Set(c.range, slider, value);
                const int way = value < 0 ? 1 : -1;  // more cyan, magenta, yellow, black darkens
                const Rgb out = RunOne(adj, c.inside);
                const int before[3] = {c.inside.r, c.inside.g, c.inside.b};
                const int after[3] = {out.r, out.g, out.b};
                int moved = 0;
                for (int ch = 0; ch < 3; ++ch) {
                    if (slider < 3 && ch != slider) {
                        EXPECT_EQ(after[ch], before[ch]) << "channel " << ch << " of " << out;
                    } else {
                        EXPECT_GE((after[ch] - before[ch]) * way, 0) << "channel " << ch << " of " << out;
                        if (after[ch] != before[ch]) ++moved;
                    }
                }
                EXPECT_GE(moved, 1) << out;
                for (const Rgb& o : c.outside) EXPECT_EQ(RunOne(adj, o), o);
            }
        }
    }
}

// Over the whole colour cube: a range pass never touches a colour outside its
// family and never moves a channel against the slider.
TEST(SelectiveColor, NoRangeLeaksOrMovesAgainstItsSlider) {
    const std::vector<int32_t> grid = Grid();
    for (int range = 0; range < 9; ++range) {
        for (int slider = 0; slider < 4; ++slider) {
            for (int32_t value : {-100, -30, 30, 100}) {
                SCOPED_TRACE(testing::Message() << kRangeNames[range] << " " << kSliderNames[slider] << " " << value);
                Adjustments adj;
                adj.Set(range, slider, value);
                const std::vector<int32_t> out = RunPass(adj, grid);
                const int way = value < 0 ? 1 : -1;
                int leaks = 0, against = 0, others = 0;
                for (size_t i = 0; i < grid.size(); ++i) {
                    const Rgb a = Colour(grid[i]), b = Colour(out[i]);
                    if (!SelectiveColorAlgorithm::InRange(range, a.r, a.g, a.b)) {
                        if (!(a == b)) ++leaks;
                        continue;
                    }
                    const int before[3] = {a.r, a.g, a.b}, after[3] = {b.r, b.g, b.b};
                    for (int ch = 0; ch < 3; ++ch) {
                        if (slider < 3 && ch != slider) {
                            if (after[ch] != before[ch]) ++others;
                        } else if ((after[ch] - before[ch]) * way < 0) {
                            // The fixed red curves of the reds range ripple below red 56.
                            if (!(range == Range::kReds && ch == 0 && before[0] < 56)) ++against;
                        }
                    }
                }
                EXPECT_EQ(leaks, 0);
                EXPECT_EQ(against, 0);
                EXPECT_EQ(others, 0);
            }
        }
    }
}

// Per-pixel channel steps at known points.
TEST(SelectiveColor, ChannelSteps) {
    struct Case {
        Range range;
        int slider;
        int32_t value;
        Rgb in, out;
    };
    const Case cases[] = {
        // reds: sized by red - green = 110
        {Range::kReds, 1, -100, {200, 90, 60}, {200, 183, 60}},   // green + int(0.85 * 110)
        {Range::kReds, 1, -100, {200, 90, 210}, {200, 90, 210}},  // blue not below red: not a red
        {Range::kReds, 2, -100, {200, 90, 60}, {200, 90, 142}},   // blue + int(0.75 * 110)
        {Range::kReds, 2, 100, {200, 90, 60}, {200, 90, 0}},
        {Range::kReds, 2, 50, {200, 90, 60}, {200, 90, 19}},      // blue - int(41.25)
        // greens: sized by green - red = 110
        {Range::kGreens, 2, -100, {90, 200, 60}, {90, 200, 145}},  // + int(0.775 * 110)
        {Range::kGreens, 2, 100, {90, 200, 60}, {90, 200, 19}},    // - int(1.5 * 0.25 * 110)
        // cyans: fixed green steps, larger for red 15 or less
        {Range::kCyans, 1, -100, {60, 180, 200}, {60, 205, 200}},
        {Range::kCyans, 1, 100, {60, 180, 200}, {60, 155, 200}},
        {Range::kCyans, 1, 100, {10, 180, 200}, {10, 120, 200}},
        {Range::kCyans, 1, -50, {10, 180, 200}, {10, 210, 200}},
        // blues: 0.3 |x| (blue - red / 2) when red is above 31, else (0.8 blue - green) |x|
        {Range::kBlues, 1, 100, {60, 80, 200}, {60, 29, 200}},
        {Range::kBlues, 1, -100, {60, 80, 200}, {60, 131, 200}},
        {Range::kBlues, 1, 50, {20, 60, 200}, {20, 10, 200}},
        {Range::kBlues, 1, 100, {20, 170, 190}, {20, 170, 190}},  // 0.8 blue below green: no step back
        // magentas: bumps over the channel value
        {Range::kMagentas, 0, 100, {170, 40, 190}, {139, 40, 190}},   // red - int(31.11)
        {Range::kMagentas, 0, 100, {170, 70, 190}, {170, 70, 190}},   // green not below 64
        {Range::kMagentas, 1, -100, {170, 40, 190}, {170, 59, 190}},  // green + int(0.75 * 26.45)
        {Range::kMagentas, 1, 100, {170, 40, 190}, {170, 23, 190}},   // green - int(0.65 * 26.45)
        {Range::kMagentas, 2, 100, {170, 40, 190}, {170, 40, 153}},   // blue - int(37.99)
        {Range::kMagentas, 2, 100, {190, 40, 170}, {190, 40, 170}},   // red not below blue
        // blacks: s = int(|2 (140 - (255 - max))| |x|)
        {Range::kBlacks, 0, 100, {40, 60, 50}, {0, 60, 50}},          // s = 110
        {Range::kBlacks, 0, -50, {40, 60, 50}, {95, 60, 50}},
        {Range::kBlacks, 2, -100, {40, 60, 50}, {40, 60, 160}},
        {Range::kBlacks, 3, -100, {40, 60, 50}, {150, 170, 160}},
        {Range::kBlacks, 3, 100, {120, 127, 100}, {96, 103, 76}},     // max 127: s = 24
    };
    for (const Case& c : cases) {
        Adjustments adj;
        adj.Set(c.range, c.slider, c.value);
        EXPECT_EQ(RunOne(adj, c.in), c.out) << kRangeNames[c.range] << " " << kSliderNames[c.slider] << " "
                                             << c.value << " on " << c.in;
    }
}

TEST(SelectiveColor, BlacksLeaveEveryPixelWithABrightChannel) {
    Adjustments adj;
    adj.Set(Range::kBlacks, 0, 60).Set(Range::kBlacks, 1, -40).Set(Range::kBlacks, 2, 100).Set(Range::kBlacks, 3, -100);
    const std::vector<int32_t> grid = Grid();
    const std::vector<int32_t> out = RunPass(adj, grid);
    int moved = 0;
    for (size_t i = 0; i < grid.size(); ++i) {
        const Rgb c = Colour(grid[i]);
        if (c.r >= 128 || c.g >= 128 || c.b >= 128) {
            EXPECT_EQ(out[i], grid[i]) << c;
        } else if (out[i] != grid[i]) {
            ++moved;
        }
    }
    EXPECT_GT(moved, 0);
}

// Each pass sees the previous pass's result: the reds pass lifts blue above
// green, which makes the colour a magenta for the magentas pass.
TEST(SelectiveColor, RangesRunInOrderOnThePreviousResult) {
    Adjustments magentasOnly;
    magentasOnly.Set(Range::kMagentas, 1, 100);
    EXPECT_EQ(RunOne(magentasOnly, {200, 90, 60}), (Rgb{200, 90, 60}));

    Adjustments both;
    both.Set(Range::kReds, 2, -100).Set(Range::kMagentas, 1, 100);
    const Rgb out = RunOne(both, {200, 90, 60});
    EXPECT_EQ(out.b, 142);
    EXPECT_LT(out.g, 90);
}

TEST(SelectiveColor, HonoursTheChannelOrderFlag) {
    Adjustments adj;
    adj.Set(Range::kReds, 0, 100);
    // Red 200 sits in bits 0-7 when the flag is 0.
    std::vector<int32_t> px = {Argb(0x00, 60, 90, 200)};
    SelectiveColorAlgorithm a(nullptr, px.data(), 1, 1, adj.get());
    a.swapRedBlue = 0;
    a.Run();
    EXPECT_EQ(px[0], Argb(0xFF, 60, 90, 172));
}

TEST(SelectiveColor, ValuesBeyondTheSliderActAsItsEnd) {
    const std::vector<int32_t> grid = Grid();
    for (int range = 0; range < 9; ++range) {
        Adjustments big, end;
        big.Set(range, 0, 100000).Set(range, 1, INT32_MIN).Set(range, 2, 250).Set(range, 3, INT32_MAX);
        end.Set(range, 0, 100).Set(range, 1, -100).Set(range, 2, 100).Set(range, 3, 100);
        EXPECT_EQ(RunPass(big, grid), RunPass(end, grid)) << kRangeNames[range];
    }
}

// Step sizes follow the slider from 0: the greens' darkening on positive
// black grows with it instead of jumping by 20 at once.
TEST(SelectiveColor, GreensBlackGrowsFromZero) {
    Adjustments small, full;
    small.Set(Range::kGreens, 3, 1);
    full.Set(Range::kGreens, 3, 100);
    const Rgb s = RunOne(small, {90, 200, 60}), f = RunOne(full, {90, 200, 60});
    EXPECT_GE(s.r, 89);
    EXPECT_GE(s.g, 199);
    EXPECT_LE(f.r, 90 - 20);
    EXPECT_LE(f.g, 200 - 20);
}

// Every fitted curve row is one-signed at the largest factor in use (5), so a
// table built from it moves its channel one way only.
TEST(SelectiveColor, FittedCurvesAreOneSigned) {
    for (int curve = morvex::kRedsRedDown + 1; curve < morvex::kSelectiveCurveCount; ++curve) {
        int32_t table[256];
        SelectiveColorAlgorithm::CurveTable(morvex::SelectiveCurve(curve), 5.0, table);
        int raised = 0, lowered = 0;
        for (int i = 0; i < 256; ++i) {
            if (table[i] > 0) ++raised;
            if (table[i] < 0) ++lowered;
        }
        EXPECT_TRUE(raised == 0 || lowered == 0) << "row " << curve;
        EXPECT_GT(raised + lowered, 100) << "row " << curve;
    }
}

// A large picture gives each pixel what it gets alone, whether its colours
// repeat (results remembered by colour) or hardly ever do (passes run
// directly), alpha and all.
TEST(SelectiveColor, LargePicturesGiveEachPixelItsOwnResult) {
    Adjustments all;
    for (int range = 0; range < 9; ++range)
        for (int slider = 0; slider < 4; ++slider) all.Set(range, slider, ((range * 4 + slider) % 7 - 3) * 30);
    const int32_t count = 256 * 170;
    struct Case {
        const char* name;
        uint32_t colours;  // distinct colours drawn from
    } cases[] = {{"repeating", 300}, {"noise", 1u << 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> px(static_cast<size_t>(count));
        uint32_t seed = 9;
        for (int32_t& p : px) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t colour = (seed >> 8) % c.colours;
            p = int32_t((seed & 0xFF000000u) | (colour * 2654435761u & 0xFFFFFFu));
        }
        const std::vector<int32_t> whole = RunPass(all, px);
        for (size_t i = 0; i < px.size(); i += 97) ASSERT_EQ(whole[i], RunPass(all, {px[i]})[0]) << "pixel " << i;
    }
}
