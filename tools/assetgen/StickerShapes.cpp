/*
 * Generates sticker outlines as SVG path text in a box of 100 by 100 units with y pointing down. A
 * shape number picks a family function, and the seed varies one or two of its proportions through
 * small remainders, so many seeds share an outline. Each family chains calls on PathText, which
 * formats the points and remembers the last end point. StickerShapePath returns the bare path
 * data, and StickerShapeFile wraps it in a complete document.
 */
#include "StickerShapes.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Path data in the letters every reader of ours takes: M, L, C and Z.
class PathText {
public:
    PathText& M(double x, double y) { return Cmd('M').Pt(x, y).At(x, y); }
    PathText& L(double x, double y) { return Cmd('L').Pt(x, y).At(x, y); }
    // A quadratic curve, written as the cubic that traces it.
    PathText& Q(double cx, double cy, double x, double y) {
        // Each cubic control point lies two thirds of the way from an end point to the quadratic
        // one. From (80, 8) with control (96, 8) to (96, 24) they are about (90.7, 8) and (96,
        // 13.3). The start comes from x0_ and y0_, so a command that sets the current point has to
        // come first.
        return C(x0_ + 2.0 / 3.0 * (cx - x0_), y0_ + 2.0 / 3.0 * (cy - y0_), x + 2.0 / 3.0 * (cx - x),
                 y + 2.0 / 3.0 * (cy - y), x, y);
    }
    PathText& C(double x1, double y1, double x2, double y2, double x, double y) {
        return Cmd('C').Pt(x1, y1).Pt(x2, y2).Pt(x, y).At(x, y);
    }
    // Leaves the remembered point where it was, not at the start of the contour, so begin the next
    // contour with M before using Q.
    PathText& Z() { return Cmd('Z'); }
    // A closed polygon through the points.
    PathText& Polygon(const std::vector<std::pair<double, double>>& pts) {
        // Reads the first point unconditionally, so the list must not be empty.
        M(pts[0].first, pts[0].second);
        for (size_t i = 1; i < pts.size(); ++i) L(pts[i].first, pts[i].second);
        return Z();
    }
    // A circle as four cubic arcs.
    PathText& Circle(double cx, double cy, double r) {
        // The usual factor for a quarter circle drawn as one cubic. It scales with the radius: r =
        // 46 gives handles of about 25.4.
        const double k = 0.5523 * r;
        M(cx + r, cy);
        C(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
        C(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
        C(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
        C(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
        return Z();
    }
    std::string str() const {
        // Pt leaves a space after each number, which is trimmed here if the path does not end in
        // Z.
        std::string s = text_;
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

private:
    PathText& Cmd(char c) {
        text_ += c;
        return *this;
    }
    PathText& Pt(double x, double y) {
        char buf[48];
        // One decimal keeps the text short; on a box of 100 units, rounding moves a point by at
        // most 0.05 per axis.
        std::snprintf(buf, sizeof buf, "%.1f %.1f ", x, y);
        text_ += buf;
        return *this;
    }
    PathText& At(double x, double y) {
        x0_ = x;
        y0_ = y;
        return *this;
    }
    // Path text so far, followed by the end point of the last drawing command, which Q needs as
    // its start.
    std::string text_;
    double x0_ = 0, y0_ = 0;
};

std::vector<std::pair<double, double>> StarPoints(int points, double inner, double tilt) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Even indices are tips at radius 48 and odd ones are notches. With no tilt the first tip
        // is at (50, 2), straight up.
        const double r = (i % 2 == 0) ? 48.0 : 48.0 * inner;
        const double a = -kPi / 2 + tilt + i * kPi / points;
        pts.push_back({50 + r * std::cos(a), 50 + r * std::sin(a)});
    }
    return pts;
}

std::string Heart(uint32_t s) {
    // Only the notch between the lobes moves, from y 16 to 21; the two halves mirror each other
    // about x = 50.
    const double dip = 16 + s % 6;
    PathText p;
    p.M(50, 92).C(22, 70, 4, 52, 4, 32).C(4, 14, 16, 4, 30, 4).C(40, 4, 47, 10, 50, dip);
    p.C(53, 10, 60, 4, 70, 4).C(84, 4, 96, 14, 96, 32).C(96, 52, 78, 70, 50, 92).Z();
    return p.str();
}

std::string Star(uint32_t s) {
    const int points = 5 + int(s % 4);
    // Tips and depth use different remainders, giving twelve stars. Seed 7 has eight points and an
    // inner ratio of 0.42.
    return PathText().Polygon(StarPoints(points, 0.38 + 0.04 * (s % 3), 0)).str();
}

std::string SpeechBubble(uint32_t s) {
    const bool right = s % 2;
    PathText p;
    p.M(20, 8).L(80, 8).Q(96, 8, 96, 24).L(96, 56).Q(96, 72, 80, 72);
    // The outline runs right to left along the bottom here, so the tail's points are listed in
    // that direction on both branches.
    if (right) {
        p.L(74, 72).L(84, 94).L(58, 72);
    } else {
        p.L(42, 72).L(16, 94).L(26, 72);
    }
    p.L(20, 72).Q(4, 72, 4, 56).L(4, 24).Q(4, 8, 20, 8).Z();
    return p.str();
}

std::string Arrow(uint32_t s) {
    // The shaft is 18 to 25 thick and centred on y = 50; the head stays fixed. Seed 0 puts its
    // edges at 41 and 59.
    const double shaft = 18 + s % 8;
    return PathText()
        .Polygon({{4, 50 - shaft / 2}, {58, 50 - shaft / 2}, {58, 18}, {96, 50}, {58, 82}, {58, 50 + shaft / 2},
                  {4, 50 + shaft / 2}})
        .str();
}

std::string Flower(uint32_t s) {
    const int petals = 5 + int(s % 4);
    PathText p;
    // Petals meet in valleys at radius 20. The first pass also moves to the valley before petal 0,
    // and the last pass, i == petals, draws nothing.
    for (int i = 0; i <= petals; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / petals;
        const double vx = 50 + 20 * std::cos(a + kPi / petals), vy = 50 + 20 * std::sin(a + kPi / petals);
        if (i == 0) {
            const double sx = 50 + 20 * std::cos(a - kPi / petals), sy = 50 + 20 * std::sin(a - kPi / petals);
            p.M(sx, sy);
        }
        // The control point at radius 62 is not reached; a petal's tip ends at roughly radius 39
        // to 40.
        if (i < petals) p.Q(50 + 62 * std::cos(a), 50 + 62 * std::sin(a), vx, vy);
    }
    p.Z();
    p.Circle(50, 50, 9);  // the flower's heart is a hole
    return p.str();
}

std::string Crown(uint32_t s) {
    const int spikes = 3 + int(s % 3);
    std::vector<std::pair<double, double>> pts = {{8, 86}, {8, 24}};
    for (int i = 0; i < spikes; ++i) {
        // The width of 84 is split evenly, with a dip in the middle of each part. Three parts put
        // tips at x = 8, 36, 64 and 92.
        const double x0 = 8 + 84.0 * i / spikes, x1 = 8 + 84.0 * (i + 1) / spikes;
        pts.push_back({(x0 + x1) / 2, 52});
        pts.push_back({x1, 24});
    }
    pts.push_back({92, 86});
    return PathText().Polygon(pts).str();
}

std::string Glasses(uint32_t s) {
    // The largest radius, 21, still leaves the circles apart, at x = 47 and 53. The bridge starts
    // one unit inside each rim so that no gap shows.
    const double r = 18 + s % 4;
    PathText p;
    p.Circle(26, 50, r).Circle(26, 50, r - 6).Circle(74, 50, r).Circle(74, 50, r - 6);
    p.Polygon({{26 + r - 1, 46}, {74 - r + 1, 46}, {74 - r + 1, 52}, {26 + r - 1, 52}});
    return p.str();
}

std::string Moustache(uint32_t s) {
    // Sets the height of both tips, y 20 to 29. Both halves use the same value and mirrored
    // points, so edit them in pairs.
    const double curl = 20 + s % 10;
    PathText p;
    p.M(50, 42).C(60, 30, 76, 34, 84, 46).C(88, 52, 94, 50, 96, curl);
    p.C(98, 58, 86, 70, 72, 64).C(62, 60, 56, 54, 50, 52);
    p.C(44, 54, 38, 60, 28, 64).C(14, 70, 2, 58, 4, curl);
    p.C(6, 50, 12, 52, 16, 46).C(24, 34, 40, 30, 50, 42).Z();
    return p.str();
}

std::string Bolt(uint32_t) {
    return PathText().Polygon({{58, 4}, {18, 56}, {46, 56}, {36, 96}, {82, 40}, {54, 40}, {66, 4}}).str();
}

std::string Cloud(uint32_t s) {
    // This is the height of the control points of the middle bump, not of its crest: 18 gives a
    // crest at y = 23.
    const double top = 18 + s % 8;
    PathText p;
    p.M(20, 76).C(6, 76, 4, 56, 18, 52).C(14, 36, 32, 28, 42, 38).C(46, top, 72, top, 74, 38);
    p.C(88, 32, 98, 46, 92, 56).C(100, 64, 94, 78, 82, 76).Z();
    return p.str();
}

std::string Moon(uint32_t s) {
    // The x of the inner edge at mid-height. The neighbouring control points share it, so the two
    // inner curves join smoothly there. A larger value makes a thicker crescent.
    const double bite = 30 + s % 10;
    PathText p;
    p.M(60, 4).C(30, 4, 6, 26, 6, 50).C(6, 74, 30, 96, 60, 96).C(40, 84, bite, 68, bite, 50);
    p.C(bite, 32, 40, 16, 60, 4).Z();
    return p.str();
}

// The seed is ignored, but the parameter has to stay because all families share one signature.
std::string Gem(uint32_t) {
    PathText p;
    p.Polygon({{24, 10}, {76, 10}, {96, 36}, {50, 94}, {4, 36}});
    p.Polygon({{30, 36}, {70, 36}, {50, 76}});
    return p.str();
}

std::string Ring(uint32_t s) {
    // The gap between the two circles narrows from 20 to 11 units as the remainder grows.
    const double inner = 26 + s % 10;
    return PathText().Circle(50, 50, 46).Circle(50, 50, inner).str();
}

std::string Sun(uint32_t s) {
    const int rays = 8 + 2 * int(s % 3);
    PathText p;
    p.Circle(50, 50, 22);
    for (int i = 0; i < rays; ++i) {
        // w is a quarter of the angle between rays, so each base covers half of its share and
        // leaves an equal gap. Bases at radius 28 stay clear of the disc at 22.
        const double a = i * 2 * kPi / rays, w = kPi / rays / 2;
        p.Polygon({{50 + 28 * std::cos(a - w), 50 + 28 * std::sin(a - w)},
                   {50 + 48 * std::cos(a), 50 + 48 * std::sin(a)},
                   {50 + 28 * std::cos(a + w), 50 + 28 * std::sin(a + w)}});
    }
    return p.str();
}

std::string Note(uint32_t) {
    PathText p;
    // Both heads, the stems and the beam form a single contour, so every point must continue from
    // the one before.
    p.M(40, 76).C(40, 88, 30, 94, 20, 94).C(10, 94, 4, 88, 4, 80).C(4, 70, 14, 64, 24, 64).C(28, 64, 31, 65, 34, 66);
    p.L(34, 8).L(88, 4).L(88, 64).C(88, 76, 78, 82, 68, 82).C(58, 82, 52, 76, 52, 68).C(52, 58, 62, 52, 72, 52);
    p.C(76, 52, 79, 53, 82, 54).L(82, 22).L(40, 26).Z();
    return p.str();
}

std::string Leaf(uint32_t s) {
    const double bend = 8 + s % 12;
    PathText p;
    // The blade ends on the diagonal at (10 + bend, 90 - bend), for example (18, 82), and the last
    // two points form the stalk.
    p.M(10, 90).C(10, 40, 40, 8, 92, 8).C(92, 60, 60, 90, 10 + bend, 90 - bend).L(10, 96).Z();
    return p.str();
}

const std::vector<std::function<std::string(uint32_t)>>& Families() {
    // The position in this list is the shape number. Reordering or inserting entries changes which
    // outline an existing number gives; even appending changes the numbers that wrap around.
    static const std::vector<std::function<std::string(uint32_t)>> f = {
        Heart, Star, SpeechBubble, Arrow, Flower, Crown, Glasses, Moustache,
        Bolt,  Cloud, Moon,        Gem,   Ring,   Sun,   Note,    Leaf};
    return f;
}

}  // namespace

int StickerShapeCount() { return static_cast<int>(Families().size()); }

std::string StickerShapePath(int shape, uint32_t seed) {
    const int n = StickerShapeCount();
    // Wraps any number into the list, including negative ones, for which % alone gives a negative
    // remainder. With 16 families, 16 gives Heart and -1 gives Leaf.
    return Families()[static_cast<size_t>(((shape % n) + n) % n)](seed);
}

std::string StickerShapeFile(int shape, uint32_t seed) {
    // The viewBox has to match the 0..100 coordinates used by the families.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n<path d=\"" +
           StickerShapePath(shape, seed) + "\"/>\n</svg>\n";
}

}  // namespace assetgen
