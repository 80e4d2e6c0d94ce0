/*
 * Feeds path strings to the parser and checks what comes out, first as drawing calls and then as
 * geometry. A recording subclass overrides the callbacks that Parse makes and turns them into
 * text, so a table can set each input beside its expected calls. The later tests use the parser
 * that builds geometry, where Finish has to follow Parse to end the last figure before the bounds
 * or the ratio are read.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "bridge/SVGPathDataParser.h"

using namespace Velmora_;

namespace {

// Writes every call as text: "M10,20 L30,40 C1,1,2,2,3,3 Z".
class Recorder : public morvex::SVGPathDataParser {
public:
    using SVGPathDataParser::SVGPathDataParser;
    void MoveTo(morvex::PathPoint p) override { Add("M", {p}); }
    void LineTo(morvex::PathPoint p) override { Add("L", {p}); }
    void CurveTo(morvex::PathPoint a, morvex::PathPoint b, morvex::PathPoint p) override { Add("C", {a, b, p}); }
    void ClosePath() override { Add("Z", {}); }
    float GetAspectRatio() override { return 1.0f; }
    std::string calls;

private:
    void Add(const char* op, std::initializer_list<morvex::PathPoint> pts) {
        // Default stream formatting prints whole floats without a decimal point, so 10.0f appears
        // as 10 in the expected strings.
        std::ostringstream s;
        if (!calls.empty()) s << ' ';
        s << op;
        bool first = true;
        for (auto p : pts) s << (first ? "" : ",") << p.x << ',' << p.y, first = false;
        calls += s.str();
    }
};

std::string Calls(const std::wstring& d) {
    Recorder r(d);
    // Parsing is a step of its own after construction, because virtual calls made from a base
    // constructor would not reach Recorder's overrides.
    r.Parse();
    return r.calls;
}

}  // namespace

TEST(SVGPathDataParser, CommandsNumbersAndSeparators) {
    struct Case {
        const wchar_t* data;
        const char* calls;
    };
    // Expected points are absolute. In m5,5c1,1,2,2,3,3s4,4,5,5 the first curve adds 5 to its
    // numbers and ends at 8,8. The s mirrors the last control point 7,7 about 8,8, which gives
    // 9,9, then adds 8 to its own numbers for 12,12 and 13,13.
    const Case cases[] = {
        {L"M10,20L30,40Z", "M10,20 L30,40 Z"},
        {L"M10,20 30,40", "M10,20 L30,40"},
        {L"M10 20", "M10,20"},
        {L"M 10 , 20 L 30\t40\r\n", "M10,20 L30,40"},
        {L"M10-20", "M10,-20"},
        {L"M-1.5-.5", "M-1.5,-0.5"},
        {L"M,5", "M0,5"},
        {L"m5,5c1,1,2,2,3,3s4,4,5,5", "M5,5 C6,6,7,7,8,8 C9,9,12,12,13,13"},
        {L"M0,0Q1,1,2,2L3,3", "M0,0 L3,3"},
        {L"M0,0A5,5,0,0,1,9,9L3,3", "M0,0 L3,3"},
        // Each command takes its sets of numbers; an incomplete set is dropped.
        {L"M0,0C1,1,2,2,3,3,4", "M0,0 C1,1,2,2,3,3"},
        {L"M0,0C1,1,2,2,3,3 4,4,5,5,6,6", "M0,0 C1,1,2,2,3,3 C4,4,5,5,6,6"},
        {L"m1,1 2,2", "M1,1 L3,3"},
        {L"M1,1H5V7h-2v-2", "M1,1 L5,1 L5,7 L3,7 L3,5"},
        // Exponents are not read: 'e' ends the list after 1.
        {L"M1e-3,4", "M1,0"},
        {L"M1+2", "M1,0"},
        // Z keeps the current point.
        {L"M10,10L20,10Zl5,5", "M10,10 L20,10 Z L25,15"},
        {L"M1.2.3,4", "M1.2,4"},
        {L"Q1,2T3,4 ()", ""},
        {L"M", "M0,0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Calls(c.data), c.calls) << std::string(c.data, c.data + wcslen(c.data));
    }
}

TEST(SVGPathDataParser, FiguresAreFilledAndClosed) {
    SVGPathDataParserDX one(L"M10,20L30,40Z");
    one.Parse();
    one.Finish();
    ASSERT_EQ(one.Geometry().Figures().size(), 1u);
    EXPECT_TRUE(one.Geometry().Figures()[0].closed);
    EXPECT_EQ(one.FiguresBegun(), 1);
    EXPECT_EQ(one.FiguresEnded(), 1);

    SVGPathDataParserDX two(L"M10,20L30,40M50,60L70,80");
    two.Parse();
    EXPECT_EQ(two.FiguresBegun(), 2);
    // The second M ends the first figure by itself; the last figure stays open until Finish.
    EXPECT_EQ(two.FiguresEnded(), 1);
    two.Finish();
    EXPECT_EQ(two.FiguresEnded(), 2);
    ASSERT_EQ(two.Geometry().Figures().size(), 2u);
    // The data has no Z, yet the figure counts as closed.
    EXPECT_TRUE(two.Geometry().Figures()[1].closed);
    RectF b;
    ASSERT_TRUE(two.Geometry().GetBounds(b));
    // The bounds span both figures: left comes from the first, bottom from the second.
    EXPECT_FLOAT_EQ(b.left, 10);
    EXPECT_FLOAT_EQ(b.bottom, 80);
}

TEST(SVGPathDataParser, AspectRatioFromTightBounds) {
    struct Case {
        const wchar_t* data;
        float ratio;
    };
    // For the curve, y is -120t(1-t), lowest at t = 0.5 with -30, so the box is 100 by 30; the
    // control points would wrongly give 100 by 40. Without a usable height the ratio falls back to
    // 1.
    const Case cases[] = {
        {L"M0,0H50V100H0Z", 0.5f},
        // The curve's control points lie outside its bounds.
        {L"M0,0C0,-40,100,-40,100,0Z", 100.0f / 30.0f},
        {L"", 1.0f},
        {L"M0,0L10,0", 1.0f},  // no height
    };
    for (const Case& c : cases) {
        SVGPathDataParserDX p(c.data);
        p.Parse();
        p.Finish();
        EXPECT_NEAR(p.GetAspectRatio(), c.ratio, 1e-4);
    }
}
