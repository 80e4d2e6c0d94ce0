/*
 * Turns path text into drawing calls and, in the second class, those calls into a filled geometry.
 * Parse finds a command letter, collects the numbers after it, splits them into sets and calls
 * MoveTo, LineTo, CurveTo or ClosePath with absolute points. SVGPathDataParserDX keeps at most one
 * figure open while it receives them, so Finish has to follow Parse to end the last one, as
 * ParsePathData does.
 */
#include "bridge/SVGPathDataParser.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace morvex {

namespace {

// Parse stops its search only at these letters, which is how an unsupported command loses its
// numbers: in "M0 0 Q1 1 2 2 L5 5" the Q ends the list of M, and the search then runs on to L.
constexpr wchar_t kCommands[] = L"MmLlHhVvCcSsZz";

bool IsCommand(wchar_t c) {
    for (const wchar_t* p = kCommands; *p; ++p)
        if (*p == c) return true;
    return false;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\r' || c == L'\n' || c == L'\t' || c == L'\f'; }

// The leading number of a token of digits, '.' and a leading '-'; 0 when
// nothing readable.
float TokenValue(const std::wstring& t) {
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && t[i] == L'-') negative = true, ++i;
    // Accumulated in double and narrowed once at the end: "-12.5" gives 12, then 12 + 5 * 0.1,
    // then -12.5.
    double v = 0;
    bool digits = false;
    while (i < t.size() && t[i] >= L'0' && t[i] <= L'9') v = v * 10 + (t[i++] - L'0'), digits = true;
    if (i < t.size() && t[i] == L'.') {
        ++i;
        double scale = 0.1;
        while (i < t.size() && t[i] >= L'0' && t[i] <= L'9') v += (t[i++] - L'0') * scale, scale *= 0.1, digits = true;
    }
    if (!digits) return 0.0f;
    return float(negative ? -v : v);
}

// Numbers in one set of the command. Parse divides by this, so each letter of kCommands except Z,
// which it handles earlier, needs a nonzero entry.
int Arity(wchar_t cmd) {
    switch (std::towupper(cmd)) {
        case L'M':
        case L'L': return 2;
        case L'H':
        case L'V': return 1;
        case L'C': return 6;
        case L'S': return 4;
        default: return 0;
    }
}

}  // namespace

void SVGPathDataParser::Parse() {
    // cur is the current point. ctl is the second control point of the last curve, or cur after a
    // move or line, so that an S or s following one of those starts with its control point on cur.
    PathPoint cur{}, ctl{};
    const std::wstring& d = data_;
    size_t pos = 0;
    while (true) {
        while (pos < d.size() && !IsCommand(d[pos])) ++pos;
        if (pos >= d.size()) return;
        wchar_t cmd = d[pos++];
        if (cmd == L'Z' || cmd == L'z') {
            ClosePath();
            continue;
        }
        // The number list after the letter.
        std::vector<float> nums;
        std::wstring token;
        bool blankEnded = false;  // the last number was ended by a blank
        for (; pos < d.size(); ++pos) {
            const wchar_t c = d[pos];
            if (IsBlank(c)) {
                if (!token.empty()) nums.push_back(TokenValue(token)), token.clear(), blankEnded = true;
            } else if ((c >= L'0' && c <= L'9') || c == L'.') {
                token += c, blankEnded = false;
            } else if (c == L'-') {
                // A minus sign also separates numbers: "10-5" reads as 10 and -5.
                if (!token.empty()) nums.push_back(TokenValue(token)), token.clear();
                token = L"-", blankEnded = false;
            } else if (c == L',') {
                // A comma straight after another comma, or after the letter, stands for a missing
                // number: "1,,2" gives 1, 0, 2. In "1 ,2" the blank has already stored the 1, and
                // blankEnded keeps the comma from adding a 0.
                if (!token.empty() || !blankEnded) nums.push_back(TokenValue(token));
                token.clear(), blankEnded = false;
            } else {
                break;
            }
        }
        // The last number may have no separator behind it, ended by a letter or the end of the
        // text.
        if (!token.empty()) nums.push_back(TokenValue(token));

        const int n = Arity(cmd);
        // The first set reads missing numbers as 0; later sets repeat the
        // command only when complete (M and m repeat as line-tos).
        size_t sets = nums.size() / size_t(n);
        if (sets == 0) sets = 1;
        // Pads a short first set and never shrinks the list: "L5" becomes 5, 0. With "L1 2 3 4 5"
        // there are two sets, and the 5 left over is not read.
        nums.resize(std::max(nums.size(), size_t(n)), 0.0f);
        for (size_t k = 0; k < sets; ++k) {
            const float* a = nums.data() + k * n;
            wchar_t c = cmd;
            if (k > 0 && c == L'M') c = L'L';
            if (k > 0 && c == L'm') c = L'l';
            switch (c) {
                case L'M': cur = {a[0], a[1]}, MoveTo(cur), ctl = cur; break;
                case L'm': cur = {cur.x + a[0], cur.y + a[1]}, MoveTo(cur), ctl = cur; break;
                case L'L': cur = {a[0], a[1]}, LineTo(cur), ctl = cur; break;
                case L'l': cur = {cur.x + a[0], cur.y + a[1]}, LineTo(cur), ctl = cur; break;
                case L'H': cur = {a[0], cur.y}, LineTo(cur), ctl = cur; break;
                case L'h': cur = {cur.x + a[0], cur.y}, LineTo(cur), ctl = cur; break;
                case L'V': cur = {cur.x, a[0]}, LineTo(cur), ctl = cur; break;
                case L'v': cur = {cur.x, cur.y + a[0]}, LineTo(cur), ctl = cur; break;
                case L'C':
                    CurveTo({a[0], a[1]}, {a[2], a[3]}, {a[4], a[5]});
                    ctl = {a[2], a[3]}, cur = {a[4], a[5]};
                    break;
                case L'c': {
                    // All three points are offsets from the point where the curve starts, not from
                    // one another, so cur may change only after they are computed.
                    PathPoint c1{cur.x + a[0], cur.y + a[1]}, c2{cur.x + a[2], cur.y + a[3]},
                        p{cur.x + a[4], cur.y + a[5]};
                    CurveTo(c1, c2, p);
                    ctl = c2, cur = p;
                    break;
                }
                case L'S': {
                    // The previous control point mirrored through the current point, which keeps
                    // the join smooth: cur (10,10) and ctl (8,6) give (12,14).
                    PathPoint c1{2 * cur.x - ctl.x, 2 * cur.y - ctl.y};
                    CurveTo(c1, {a[0], a[1]}, {a[2], a[3]});
                    ctl = {a[0], a[1]}, cur = {a[2], a[3]};
                    break;
                }
                case L's': {
                    PathPoint c1{2 * cur.x - ctl.x, 2 * cur.y - ctl.y};
                    PathPoint c2{cur.x + a[0], cur.y + a[1]}, p{cur.x + a[2], cur.y + a[3]};
                    CurveTo(c1, c2, p);
                    ctl = c2, cur = p;
                    break;
                }
                default: break;
            }
        }
    }
}

}  // namespace morvex

namespace Velmora_ {

// A move while a figure is open ends that figure first, so figures never nest and the begun count
// leads the ended count by at most one.
void SVGPathDataParserDX::MoveTo(morvex::PathPoint p) {
    if (figureOpen_) {
        geometry_.EndFigure(true);
        ++figuresEnded_;
    }
    geometry_.BeginFigure({p.x, p.y});
    last_ = p;
    figureOpen_ = true;
    ++figuresBegun_;
}

void SVGPathDataParserDX::LineTo(morvex::PathPoint p) {
    // A segment outside a figure starts one at the current point.
    if (!figureOpen_) MoveTo(last_);
    geometry_.AddLine({p.x, p.y});
    last_ = p;
}

void SVGPathDataParserDX::CurveTo(morvex::PathPoint c1, morvex::PathPoint c2, morvex::PathPoint p) {
    if (!figureOpen_) MoveTo(last_);
    geometry_.AddBezier({c1.x, c1.y}, {c2.x, c2.y}, {p.x, p.y});
    last_ = p;
}

void SVGPathDataParserDX::ClosePath() {
    // Makes a repeated Z, or Finish after a final Z, do nothing, so no figure is ended twice.
    if (!figureOpen_) return;
    geometry_.EndFigure(true);
    figureOpen_ = false;
    ++figuresEnded_;
}

void SVGPathDataParserDX::Finish() { ClosePath(); }

float SVGPathDataParserDX::GetAspectRatio() {
    RectF b;
    if (!geometry_.GetBounds(b) || b.Height() <= 0) return 1.0f;
    return b.Width() / b.Height();
}

PathGeometry ParsePathData(const std::wstring& pathData) {
    SVGPathDataParserDX parser(pathData);
    parser.Parse();
    parser.Finish();
    return parser.Geometry();
}

}  // namespace Velmora_
