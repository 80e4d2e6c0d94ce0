// baricons ICON_LIST OUTPUT_DIR: draws every bar icon the list names,
// "Icons/<name>.png" at 24 x 24 and "Icons/<name>.scale-200.png" at 48 x 48:
// white strokes of 2 (4 at 48) on transparent, rounded caps and joins, on a
// 24-unit grid. Fails when the list names an icon nothing here draws.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Image.h"
#include "ImageWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Cairo and the std trig functions take radians; the figures below are written in degrees, so
// angles pass through here.
double Rad(double degrees) { return degrees * kPi / 180; }

// Each call strokes (or fills) one figure on its own path, so no figure
// joins the one before.
struct Pen {
    // Borrowed: Render creates the context and destroys it after the drawing returns, so a drawing
    // must not keep it. Drawings with curves use it directly.
    cairo_t* cr;

    // cairo_stroke uses the pen settings in force at this moment and then empties the path, so
    // width, caps or dash must be set before this call, not after it.
    void Stroke() { cairo_stroke(cr); }
    void Line(double x1, double y1, double x2, double y2) {
        cairo_new_path(cr);
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        Stroke();
    }
    // xy is a flat run of x, y pairs. The first pair is read unchecked, so at least one is
    // required; a leftover odd value at the end is ignored by the loop bound. {9, 4, 4.5, 8.5, 9,
    // 13} has size 6, so i takes 2 and 4 and two segments are drawn.
    void Poly(std::initializer_list<double> xy, bool closed = false) {
        cairo_new_path(cr);
        const double* p = xy.begin();
        cairo_move_to(cr, p[0], p[1]);
        for (std::size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
        // Closing gives the first corner a join like the others; merely returning to the first
        // point would leave two line ends there.
        if (closed) cairo_close_path(cr);
        Stroke();
    }
    void Closed(std::initializer_list<double> xy) { Poly(xy, true); }
    void FillPoly(std::initializer_list<double> xy) {
        cairo_new_path(cr);
        const double* p = xy.begin();
        cairo_move_to(cr, p[0], p[1]);
        for (std::size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    void Circle(double cx, double cy, double r) {
        // cairo_arc draws a straight line from the current point to the arc's start if there is
        // one, so the path has to be empty first.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        Stroke();
    }
    // Clockwise on screen from a0 to a1, in degrees (0 points right, 90 down).
    void Arc(double cx, double cy, double r, double a0, double a1) {
        cairo_new_path(cr);
        // cairo_arc sweeps towards increasing angles, which is clockwise because y grows
        // downwards. An end below the start is raised by full turns, so a pair such as 20 and 340
        // gives the long way round, not the short one.
        cairo_arc(cr, cx, cy, r, Rad(a0), Rad(a1));
        Stroke();
    }
    void Dot(double cx, double cy, double r) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // The coordinates are the centre line of the stroke: with the usual pen of 2, a box from 3 to
    // 21 inks 2 to 22. r must not exceed half the shorter side; "straighten" uses exactly half (5
    // high, r 2.5), which gives a capsule.
    void Box(double x, double y, double w, double h, double r = 0) {
        cairo_new_path(cr);
        if (r <= 0) {
            cairo_rectangle(cr, x, y, w, h);
        } else {
            // Only the corners are given. Cairo joins each arc to the end of the previous one,
            // which makes the right, bottom and left sides, and closing the path adds the top. The
            // arcs must therefore stay in this clockwise order.
            cairo_arc(cr, x + w - r, y + r, r, Rad(-90), 0);
            cairo_arc(cr, x + w - r, y + h - r, r, 0, Rad(90));
            cairo_arc(cr, x + r, y + h - r, r, Rad(90), Rad(180));
            cairo_arc(cr, x + r, y + r, r, Rad(180), Rad(270));
            cairo_close_path(cr);
        }
        Stroke();
    }
    void FillBox(double x, double y, double w, double h) {
        cairo_new_path(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    }
    // Clears what lies under a box (to keep two figures apart).
    void ClearBox(double x, double y, double w, double h) {
        // Save and restore keep the clear operator to this one fill. Without them the figures
        // drawn next would erase instead of paint.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        FillBox(x, y, w, h);
        cairo_restore(cr);
    }
    void Dashed(double x1, double y1, double x2, double y2) {
        // Lengths are in grid units along the centre line. Round caps add 1 at both ends with a
        // pen of 2, so a dash looks 4.5 long and the gap 1.
        const double dash[] = {2.5, 3};
        cairo_save(cr);
        cairo_set_dash(cr, dash, 2, 0);
        Line(x1, y1, x2, y2);
        cairo_restore(cr);
    }
    // A chevron arrow head whose tip is (x, y), pointing along (dx, dy).
    void Head(double x, double y, double dx, double dy, double size = 4.5) {
        // The direction may have any length except zero, which would divide by zero here. After
        // the division, size alone sets the length of the arms.
        const double len = std::hypot(dx, dy);
        dx /= len;
        dy /= len;
        const double c = std::cos(Rad(45)), s = std::sin(Rad(45));
        // For direction (1, 0) this gives a = (-0.71, -0.71) and b = (-0.71, 0.71). Head(20, 8, 1,
        // 0, 4) thus runs from about (17.2, 5.2) through the tip (20, 8) to (17.2, 10.8).
        const double ax = -dx * c + dy * s, ay = -dx * s - dy * c;  // the back direction turned by +45
        const double bx = -dx * c - dy * s, by = dx * s - dy * c;   // and by -45
        // One polyline through the tip, so that the two arms meet in a rounded join.
        Poly({x + ax * size, y + ay * size, x, y, x + bx * size, y + by * size});
    }
    void Star(double cx, double cy, double outer, double inner, int points) {
        cairo_new_path(cr);
        // Even corners lie on the outer radius and odd ones on the inner, 180 / points degrees
        // apart, starting straight up. With 5 points there are 10 corners at -90, -54, -18 and so
        // on.
        for (int i = 0; i < points * 2; ++i) {
            const double r = i % 2 ? inner : outer, a = Rad(-90 + i * 180.0 / points);
            if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
        cairo_close_path(cr);
        Stroke();
    }
    void Droplet(double cx, double top, double r, double bottomY) {
        // A point at the top flowing into a round bottom of radius r centred at (cx, bottomY - r).
        const double cy = bottomY - r;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, top);
        // The second control point lies straight above the end point (cx + r, cy), so the side
        // arrives vertically and runs into the arc without a kink. The curve after the arc is the
        // same one mirrored, drawn from bottom to top; change both together.
        cairo_curve_to(cr, cx + r * 0.3, top + (cy - top) * 0.45, cx + r, cy - r * 0.55, cx + r, cy);
        cairo_arc(cr, cx, cy, r, 0, kPi);
        cairo_curve_to(cr, cx - r, cy - r * 0.55, cx - r * 0.3, top + (cy - top) * 0.45, cx, top);
        cairo_close_path(cr);
        Stroke();
    }
    // Draws the figures of f mirrored left to right.
    void Mirrored(const std::function<void()>& f) {
        cairo_save(cr);
        // Cairo applies the transform added last first, so x becomes -x and then 24 - x: a tip at
        // 4.5 lands on 19.5. The 24 is the grid width, not the pixel size, because Render's scale
        // is already in force.
        cairo_translate(cr, 24, 0);
        cairo_scale(cr, -1, 1);
        f();
        cairo_restore(cr);
    }
    // The n rays are spread evenly over the full turn, the first at start degrees. r0 and r1 are
    // centre line ends, so round caps reach 1 further both ways with a pen of 2: rays from 7 to
    // 9.5 ink 6 to 10.5.
    void Rays(double cx, double cy, double r0, double r1, int n, double start = 0) {
        for (int i = 0; i < n; ++i) {
            const double a = Rad(start + i * 360.0 / n);
            Line(cx + r0 * std::cos(a), cy + r0 * std::sin(a), cx + r1 * std::cos(a), cy + r1 * std::sin(a));
        }
    }
};

void Undo(Pen& p) {
    p.Poly({9, 4, 4.5, 8.5, 9, 13});
    // The shaft is a second path beginning at the chevron's tip. The arc's ends, (14, 8.5) and
    // (14, 19.5), follow from centre y 14 and radius 5.5 and match the two straight lines; moving
    // one means moving the others.
    cairo_new_path(p.cr);
    cairo_move_to(p.cr, 4.5, 8.5);
    cairo_line_to(p.cr, 14, 8.5);
    cairo_arc(p.cr, 14, 14, 5.5, Rad(-90), Rad(90));
    cairo_line_to(p.cr, 8, 19.5);
    p.Stroke();
}

void Bulb(Pen& p) {
    cairo_new_path(p.cr);
    // Ending at 405 rather than 45 spells out the 270 degree sweep over the top. The open quarter
    // at the bottom is where the lines taper to the neck, and closing the path adds the left
    // slope.
    cairo_arc(p.cr, 12, 9.5, 6, Rad(135), Rad(405));
    cairo_line_to(p.cr, 15, 17);
    cairo_line_to(p.cr, 9, 17);
    cairo_close_path(p.cr);
    p.Stroke();
    p.Line(9.5, 20.5, 14.5, 20.5);
}

void Thermometer(Pen& p) {
    // The angle at which the bulb's circle meets the right wall of the tube. The wall is 2 from
    // the centre, and with radius 3.6 the height there is sqrt(3.6 * 3.6 - 2 * 2), about 2.99. A
    // change to the tube width or bulb radius needs a new value here.
    const double a = std::atan2(-2.99, 2.0);
    cairo_new_path(p.cr);
    cairo_move_to(p.cr, 10, 14.5);
    cairo_line_to(p.cr, 10, 5);
    cairo_arc(p.cr, 12, 5, 2, kPi, 2 * kPi);
    cairo_line_to(p.cr, 14, 14.5);
    // From a, about -56 degrees, clockwise round the bottom to the mirrored angle on the left
    // wall. It starts at about (14, 14.5), where the line before it ends.
    cairo_arc(p.cr, 12, 17.5, 3.6, a, kPi - a);
    cairo_close_path(p.cr);
    p.Stroke();
    p.Dot(12, 17.5, 1.6);
    p.Line(12, 9, 12, 17);
}

void Gear(Pen& p) {
    p.Circle(12, 12, 3);
    p.Circle(12, 12, 6.5);
    // The teeth need a wider pen with flat ends; the restore returns width and caps to what the
    // caller had set.
    cairo_save(p.cr);
    cairo_set_line_width(p.cr, 3);
    cairo_set_line_cap(p.cr, CAIRO_LINE_CAP_BUTT);
    // The teeth start on the ring's centre line, so they overlap its stroke and leave no seam. The
    // 22.5 is half the 45 degree step and puts gaps, not teeth, on the axes.
    p.Rays(12, 12, 6.5, 9.5, 8, 22.5);
    cairo_restore(p.cr);
}

void LetterB(Pen& p) {
    cairo_save(p.cr);
    cairo_set_line_width(p.cr, 3);
    cairo_new_path(p.cr);
    // Starts where the bowls meet the stem so that one path can draw both: up and round the upper
    // bowl back to (7, 12), then out again round the lower one. Closing the path draws the lower
    // half of the stem.
    cairo_move_to(p.cr, 7, 12);
    cairo_line_to(p.cr, 7, 4.5);
    cairo_line_to(p.cr, 12.5, 4.5);
    cairo_arc(p.cr, 12.5, 8.25, 3.75, Rad(-90), Rad(90));
    cairo_line_to(p.cr, 7, 12);
    cairo_line_to(p.cr, 13.5, 12);
    cairo_arc(p.cr, 13.5, 15.75, 3.75, Rad(-90), Rad(90));
    cairo_line_to(p.cr, 7, 19.5);
    cairo_close_path(p.cr);
    p.Stroke();
    cairo_restore(p.cr);
}

using Draw = std::function<void(Pen&)>;

const std::map<std::string, Draw>& Drawings() {
    // Built on the first call and shared by later ones. Keys are matched exactly, case included,
    // against the names in the list, and a new icon needs a row here. Coordinates are grid units,
    // so one drawing serves both sizes.
    static const std::map<std::string, Draw> table = {
        {"home", [](Pen& p) {
             p.Poly({3, 11.5, 12, 3.5, 21, 11.5});
             p.Poly({5.5, 9.5, 5.5, 20.5, 18.5, 20.5, 18.5, 9.5});
             p.Poly({10, 20.5, 10, 15, 14, 15, 14, 20.5});
         }},
        {"ok", [](Pen& p) { p.Poly({4, 12.5, 9.5, 18, 20, 6.5}); }},
        {"cancel", [](Pen& p) {
             p.Line(6, 6, 18, 18);
             p.Line(18, 6, 6, 18);
         }},
        {"back", [](Pen& p) {
             p.Line(20, 12, 4.5, 12);
             p.Poly({10.5, 6, 4.5, 12, 10.5, 18});
         }},
        {"previous", [](Pen& p) { p.Poly({15, 5, 8, 12, 15, 19}); }},
        {"next", [](Pen& p) { p.Poly({9, 5, 16, 12, 9, 19}); }},
        {"undo", Undo},
        {"redo", [](Pen& p) { p.Mirrored([&] { Undo(p); }); }},
        {"save", [](Pen& p) {
             p.Line(12, 3.5, 12, 14.5);
             p.Poly({7.5, 10, 12, 14.5, 16.5, 10});
             p.Poly({4, 14, 4, 20, 20, 20, 20, 14});
         }},
        {"share", [](Pen& p) {
             p.Circle(18, 5.5, 2.5);
             p.Circle(6, 12, 2.5);
             p.Circle(18, 18.5, 2.5);
             // The connectors stop about 2.6 from the circle centres, so their round caps end
             // inside the ring strokes and do not poke into the hollow middles.
             p.Line(8.3, 10.8, 15.7, 6.7);
             p.Line(8.3, 13.2, 15.7, 17.3);
         }},
        {"folder", [](Pen& p) { p.Closed({3, 5.5, 9, 5.5, 11, 8, 21, 8, 21, 19, 3, 19}); }},
        {"camera", [](Pen& p) {
             p.Box(3, 7.5, 18, 12.5, 2);
             p.Poly({8, 7.5, 9.5, 4.5, 14.5, 4.5, 16, 7.5});
             p.Circle(12, 13.5, 3.5);
         }},
        {"picture", [](Pen& p) {
             p.Box(3, 4, 18, 16, 2);
             p.Poly({3.5, 17.5, 9, 11.5, 13, 15.5, 15.5, 13, 20.5, 18});
             p.Dot(15.5, 8.5, 1.8);
         }},
        {"collage", [](Pen& p) {
             p.Box(3, 3, 18, 18, 2);
             p.Line(12, 3, 12, 21);
             p.Line(3, 12, 21, 12);
         }},
        {"mirror", [](Pen& p) {
             p.Line(12, 3, 12, 21);
             p.Closed({9, 6, 9, 18, 3, 18});
             p.Closed({15, 6, 15, 18, 21, 18});
         }},
        {"list", [](Pen& p) {
             for (double y : {6.0, 12.0, 18.0}) {
                 p.Dot(4.5, y, 1.4);
                 p.Line(9, y, 20, y);
             }
         }},
        {"sets", [](Pen& p) {
             p.Closed({12, 3.5, 21, 8, 12, 12.5, 3, 8});
             p.Poly({3, 12, 12, 16.5, 21, 12});
             p.Poly({3, 16, 12, 20.5, 21, 16});
         }},
        {"settings", Gear},
        {"info", [](Pen& p) {
             p.Circle(12, 12, 9);
             p.Line(12, 11, 12, 17);
             p.Dot(12, 7.5, 1.3);
         }},
        {"add", [](Pen& p) {
             p.Line(12, 5, 12, 19);
             p.Line(5, 12, 19, 12);
         }},
        {"delete", [](Pen& p) {
             p.Line(4, 6.5, 20, 6.5);
             p.Poly({9, 6.5, 9, 3.5, 15, 3.5, 15, 6.5});
             p.Poly({6, 6.5, 7, 20.5, 17, 20.5, 18, 6.5});
             p.Line(10, 10.5, 10, 16.5);
             p.Line(14, 10.5, 14, 16.5);
         }},
        {"edit", [](Pen& p) {
             p.Closed({4, 20, 5, 15.5, 15.5, 5, 19, 8.5, 8.5, 19});
             p.Line(13, 7.5, 16.5, 11);
         }},
        {"crop", [](Pen& p) {
             p.Poly({7, 2.5, 7, 17, 21.5, 17});
             p.Poly({2.5, 7, 17, 7, 17, 21.5});
         }},
        {"rotate", [](Pen& p) {
             p.Arc(12, 12, 7.5, -60, 200);
             const double a = Rad(200);
             // The head sits at the arc's end. (-sin, cos) is the tangent for increasing angles,
             // so the arrow points the way the arc runs; at 200 degrees that is up and slightly
             // right. Keep this angle equal to the arc's last argument.
             p.Head(12 + 7.5 * std::cos(a), 12 + 7.5 * std::sin(a), -std::sin(a), std::cos(a), 4);
         }},
        {"straighten", [](Pen& p) {
             p.Line(3, 12, 21, 6);
             p.Box(6, 15, 12, 5, 2.5);
             p.Dot(12, 17.5, 1.2);
         }},
        {"flip", [](Pen& p) {
             p.Dashed(12, 3, 12, 21);
             p.Closed({9, 6, 9, 18, 3, 12});
             p.Closed({15, 6, 15, 18, 21, 12});
         }},
        {"resize", [](Pen& p) {
             p.Box(3, 3, 18, 18, 2);
             p.Line(8, 16, 16, 8);
             p.Poly({11.5, 8, 16, 8, 16, 12.5});
             p.Poly({8, 11.5, 8, 16, 12.5, 16});
         }},
        {"brightness", [](Pen& p) {
             p.Circle(12, 12, 4);
             p.Rays(12, 12, 7, 9.5, 8);
         }},
        {"contrast", [](Pen& p) {
             p.Circle(12, 12, 9);
             cairo_new_path(p.cr);
             // From -90 to 90 passes through 0, so this is the right half; closing the path adds
             // the straight edge.
             cairo_arc(p.cr, 12, 12, 9, Rad(-90), Rad(90));
             cairo_close_path(p.cr);
             cairo_fill(p.cr);
         }},
        {"saturation", [](Pen& p) { p.Droplet(12, 3, 6.5, 21); }},
        {"hue", [](Pen& p) {
             // Three arcs of 92 degrees, one every 120, leave gaps of 28 degrees. The round caps
             // use up part of each gap, so much longer arcs would run together.
             for (double a : {-90.0, 30.0, 150.0}) p.Arc(12, 12, 8.5, a + 14, a + 106);
             p.Dot(12, 12, 1.6);
         }},
        {"temperature", Thermometer},
        {"colour", [](Pen& p) {
             cairo_new_path(p.cr);
             cairo_arc(p.cr, 12, 12, 9, Rad(20), Rad(340));
             // The arc stops at 340 degrees, near (20.5, 8.9). The two curves dip inwards to
             // (15.5, 15) and come back to about where the arc began, with the round caps covering
             // the meeting point.
             cairo_curve_to(p.cr, 18, 10, 14, 12, 15.5, 15);
             cairo_curve_to(p.cr, 17, 18, 20, 16, 20.5, 15);
             p.Stroke();
             p.Dot(8, 9, 1.4);
             p.Dot(12, 6.5, 1.4);
             p.Dot(16, 8, 1.4);
             p.Dot(8, 14.5, 1.4);
         }},
        {"light", Bulb},
        {"blur", [](Pen& p) {
             for (int i = 0; i < 8; ++i) p.Dot(12 + 7.5 * std::cos(Rad(i * 45)), 12 + 7.5 * std::sin(Rad(i * 45)), 1.3);
             for (int i = 0; i < 4; ++i)
                 p.Dot(12 + 3.8 * std::cos(Rad(45 + i * 90)), 12 + 3.8 * std::sin(Rad(45 + i * 90)), 1.1);
             p.Dot(12, 12, 1.5);
         }},
        {"sharpen", [](Pen& p) {
             p.Closed({12, 3.5, 21, 20, 3, 20});
             p.Line(12, 9, 12, 15);
         }},
        {"auto", [](Pen& p) {
             p.Line(4, 20, 14.5, 9.5);
             p.Line(17, 3, 17, 8);
             p.Line(14.5, 5.5, 19.5, 5.5);
             p.Line(20.5, 11, 20.5, 14);
             p.Line(19, 12.5, 22, 12.5);
             p.Line(10, 3, 10, 6);
             p.Line(8.5, 4.5, 11.5, 4.5);
         }},
        {"lens", [](Pen& p) {
             p.Circle(12, 12, 9);
             p.Circle(12, 12, 4.5);
             p.Dot(10, 10, 1);
         }},
        {"tiltshift", [](Pen& p) {
             p.Dashed(3, 6.5, 21, 6.5);
             p.Dashed(3, 17.5, 21, 17.5);
             p.Line(4, 12, 20, 12);
         }},
        {"filter", [](Pen& p) {
             p.Circle(12, 8.5, 5);
             p.Circle(8.5, 14.5, 5);
             p.Circle(15.5, 14.5, 5);
         }},
        {"effect", [](Pen& p) {
             p.Closed({10, 3, 12, 10, 19, 12, 12, 14, 10, 21, 8, 14, 1.5, 12, 8, 10});
             p.Line(19, 3, 19, 8);
             p.Line(16.5, 5.5, 21.5, 5.5);
         }},
        {"sketch", [](Pen& p) {
             p.Closed({9, 16, 10, 12.5, 18.5, 4, 21, 6.5, 12.5, 15});
             cairo_new_path(p.cr);
             cairo_move_to(p.cr, 3, 20.5);
             cairo_curve_to(p.cr, 6, 17, 8, 22.5, 12, 20);
             cairo_curve_to(p.cr, 14, 19, 16, 19.5, 20, 20.5);
             p.Stroke();
         }},
        {"frame", [](Pen& p) {
             p.Box(3, 3, 18, 18);
             p.Box(7, 7, 10, 10);
         }},
        {"pip", [](Pen& p) {
             p.Box(3, 5, 18, 14, 2);
             p.Box(12, 11.5, 6, 4.5, 1);
         }},
        {"sticker", [](Pen& p) { p.Star(12, 12.8, 9.5, 4, 5); }},
        {"text", [](Pen& p) {
             p.Poly({5, 7, 5, 4.5, 19, 4.5, 19, 7});
             p.Line(12, 4.5, 12, 19.5);
             p.Line(9, 19.5, 15, 19.5);
         }},
        {"paint", [](Pen& p) {
             p.Line(20.5, 3.5, 12.5, 11.5);
             p.Line(10, 10, 14, 14);
             cairo_new_path(p.cr);
             cairo_move_to(p.cr, 10.5, 12.5);
             cairo_curve_to(p.cr, 7, 12, 5.5, 15, 4, 20);
             cairo_curve_to(p.cr, 8.5, 19, 12, 17.5, 11.5, 14);
             cairo_close_path(p.cr);
             p.Stroke();
         }},
        {"splash", [](Pen& p) {
             p.Droplet(12, 3, 4.5, 16);
             p.Dot(4.5, 15, 1.3);
             p.Dot(19.5, 15, 1.3);
             p.Dot(6.5, 9.5, 1);
             p.Dot(17.5, 9.5, 1);
             p.Line(5, 20.5, 19, 20.5);
         }},
        {"brush", [](Pen& p) {
             p.Dot(12, 12, 3.2);
             p.Circle(12, 12, 8);
         }},
        {"eraser", [](Pen& p) {
             p.Closed({3.5, 14.5, 12.5, 5.5, 19.5, 12.5, 12, 20, 9, 20});
             p.Line(8, 10, 15, 17);
             p.Line(12, 20, 20.5, 20);
         }},
        {"move", [](Pen& p) {
             p.Line(12, 3, 12, 21);
             p.Line(3, 12, 21, 12);
             p.Head(12, 3, 0, -1, 3.5);
             p.Head(12, 21, 0, 1, 3.5);
             p.Head(3, 12, -1, 0, 3.5);
             p.Head(21, 12, 1, 0, 3.5);
         }},
        {"texture", [](Pen& p) {
             p.Box(3, 3, 18, 18);
             // The fills are five of the nine cells of a 3 by 3 board with cells of 6, the corners
             // and the middle.
             p.FillBox(3, 3, 6, 6);
             p.FillBox(15, 3, 6, 6);
             p.FillBox(9, 9, 6, 6);
             p.FillBox(3, 15, 6, 6);
             p.FillBox(15, 15, 6, 6);
         }},
        {"background", [](Pen& p) {
             p.FillBox(3, 3, 13, 13);
             // The order matters: clearing wipes whatever is already there, so the front outline
             // has to come last. The cleared area starts at 8 and the outline's ink at 9, which
             // leaves a gap of 1 between the figures.
             p.ClearBox(8, 8, 15, 15);
             p.Box(10, 10, 11, 11);
         }},
        {"border", [](Pen& p) {
             p.Box(3, 3, 18, 18);
             p.Box(7.5, 7.5, 9, 9);
         }},
        {"ratio", [](Pen& p) {
             p.Box(7, 8, 14, 11, 1.5);
             p.Line(7, 4, 21, 4);
             p.Line(7, 2.5, 7, 5.5);
             p.Line(21, 2.5, 21, 5.5);
             p.Line(3, 8, 3, 19);
             p.Line(1.5, 8, 4.5, 8);
             p.Line(1.5, 19, 4.5, 19);
         }},
        {"layout", [](Pen& p) {
             p.Box(3, 3, 18, 18, 2);
             p.Line(11, 3, 11, 21);
             p.Line(11, 12, 21, 12);
         }},
        {"shadow", [](Pen& p) {
             p.Box(3, 3, 13, 13, 1.5);
             // The ends at 16.5 fall within the front box's stroke, which inks 15 to 17, so the
             // rear outline seems to pass behind it.
             p.Poly({7.5, 16.5, 7.5, 20.5, 20.5, 20.5, 20.5, 7.5, 16.5, 7.5});
         }},
        {"font", [](Pen& p) {
             p.Poly({2.5, 20, 8.5, 4, 14.5, 20});
             p.Line(4.7, 14.5, 12.3, 14.5);
             p.Circle(18.5, 17, 3);
             p.Line(21.5, 13.5, 21.5, 20);
         }},
        {"align-left", [](Pen& p) {
             p.Line(3, 5, 21, 5);
             p.Line(3, 10, 15, 10);
             p.Line(3, 15, 21, 15);
             p.Line(3, 20, 13, 20);
         }},
        {"align-center", [](Pen& p) {
             p.Line(3, 5, 21, 5);
             p.Line(7, 10, 17, 10);
             p.Line(3, 15, 21, 15);
             p.Line(8, 20, 16, 20);
         }},
        {"align-right", [](Pen& p) {
             p.Line(3, 5, 21, 5);
             p.Line(9, 10, 21, 10);
             p.Line(3, 15, 21, 15);
             p.Line(11, 20, 21, 20);
         }},
        {"bold", LetterB},
        {"italic", [](Pen& p) {
             p.Line(14, 4.5, 10, 19.5);
             p.Line(10.5, 4.5, 18, 4.5);
             p.Line(6, 19.5, 13.5, 19.5);
         }},
        {"invert", [](Pen& p) {
             p.Circle(12, 12, 9);
             cairo_new_path(p.cr);
             cairo_arc(p.cr, 12, 12, 9, Rad(90), Rad(270));
             cairo_close_path(p.cr);
             cairo_fill(p.cr);
             // The left half of the inner disc is cut out of the filled left half of the outer
             // one. The restore must come before the last fill, which paints the other inner half
             // in white on the empty side.
             cairo_save(p.cr);
             cairo_set_operator(p.cr, CAIRO_OPERATOR_CLEAR);
             cairo_new_path(p.cr);
             cairo_arc(p.cr, 12, 12, 4, Rad(90), Rad(270));
             cairo_close_path(p.cr);
             cairo_fill(p.cr);
             cairo_restore(p.cr);
             cairo_new_path(p.cr);
             cairo_arc(p.cr, 12, 12, 4, Rad(-90), Rad(90));
             cairo_close_path(p.cr);
             cairo_fill(p.cr);
         }},
        {"zoom", [](Pen& p) {
             p.Circle(10, 10, 6.5);
             p.Line(15, 15, 20.5, 20.5);
         }},
        {"swap", [](Pen& p) {
             p.Line(4, 8, 20, 8);
             p.Head(20, 8, 1, 0, 4);
             p.Line(20, 16, 4, 16);
             p.Head(4, 16, -1, 0, 4);
         }},
        {"shuffle", [](Pen& p) {
             p.Poly({3, 7, 8, 7, 15, 17, 20.5, 17});
             p.Head(20.5, 17, 1, 0, 3.5);
             p.Poly({3, 17, 8, 17, 15, 7, 20.5, 7});
             p.Head(20.5, 7, 1, 0, 3.5);
         }},
        {"select", [](Pen& p) {
             const double dash[] = {3, 3};
             cairo_save(p.cr);
             // The offset of 1.5 starts the pattern halfway through a dash: from the first corner
             // 1.5 units are drawn, then 3 skipped. Round caps lengthen the dashes to 5 and narrow
             // the gaps to 1.
             cairo_set_dash(p.cr, dash, 2, 1.5);
             p.Box(4, 4, 16, 16);
             cairo_restore(p.cr);
         }},
    };
    return table;
}

// The names of the list: the first word of each line that is not a comment.
std::vector<std::string> ReadNames(const fs::path& list, std::string& error) {
    // Only a failure to open the list sets error, and the caller tests that string. A list without
    // names returns empty with no error, and the program then ends with success. Repeated names
    // are kept and drawn again.
    std::ifstream in(list);
    if (!in) {
        error = "cannot read " + list.string();
        return {};
    }
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        // Blank lines fail the read and are skipped. The read also drops leading spaces and stops
        // at the next one, so "  bold # note" gives "bold". A word that was read is never empty,
        // so name[0] exists.
        if (!(words >> name) || name[0] == '#') continue;
        names.push_back(name);
    }
    return names;
}

// Only coverage survives into the image. A drawing that set another colour would still come out
// white, with just its alpha kept.
assetgen::Image Render(const Draw& draw, int size) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    // Maps the 24-unit grid to the pixels: at 48 the factor is 2, so the pen of 2 set below
    // becomes 4 pixels wide.
    cairo_scale(cr, size / 24.0, size / 24.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Pen pen{cr};
    draw(pen);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels are read directly, as pending drawing may not have
    // reached them. The surface outlives the context because this function holds its own
    // reference.
    cairo_surface_flush(s);
    assetgen::Image img(size, size, true);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Cairo may pad its rows, so the source steps by stride, while the output rows are packed at
    // size * 4 bytes.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const unsigned char* px = data + y * stride + x * 4;
            // ARGB32 is a native 32-bit word with alpha in the top byte, which is byte 3 on a
            // little-endian machine. Its colours are premultiplied: half-covered white is stored
            // as 128, 128, 128, 128 and goes out as 255, 255, 255, 128. Copying the colours as
            // they are would darken the edges.
            const unsigned a = px[3];
            uint8_t* out = &img.rgba[(std::size_t(y) * size + x) * 4];
            // White ink: the colour stays white at any coverage.
            out[0] = out[1] = out[2] = 255;
            out[3] = uint8_t(a);
        }
    // data points into the surface, so it can be released only after the copy loop.
    cairo_surface_destroy(s);
    return img;
}

}  // namespace

// Exit codes: 2 for wrong usage, 1 when the list cannot be read or an icon failed, 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: baricons ICON_LIST OUTPUT_DIR\n");
        return 2;
    }
    std::string error;
    const std::vector<std::string> names = ReadNames(argv[1], error);
    if (!error.empty()) {
        std::fprintf(stderr, "baricons: %s\n", error.c_str());
        return 1;
    }
    const fs::path root = fs::path(argv[2]) / "Icons";
    int failures = 0;
    for (const std::string& name : names) {
        auto it = Drawings().find(name);
        if (it == Drawings().end()) {
            std::fprintf(stderr, "baricons: no drawing for \"%s\"\n", name.c_str());
            ++failures;
            // An unknown name is counted and the loop goes on, so one run reports every missing
            // drawing and still writes the other icons.
            continue;
        }
        // Each size is drawn afresh from the figures, not scaled from the other, so the strokes
        // stay sharp at 48.
        for (const auto& [size, suffix] : {std::pair{24, ".png"}, std::pair{48, ".scale-200.png"}}) {
            const std::vector<uint8_t> bytes = assetgen::EncodePng(Render(it->second, size));
            // An empty result counts as a failed encoding, and the || then skips the write, so an
            // existing file is not replaced by an empty one.
            if (bytes.empty() || !assetgen::WriteFileIfChanged(root / (name + suffix), bytes, error)) {
                std::fprintf(stderr, "baricons: %s%s: %s\n", name.c_str(), suffix, error.c_str());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
