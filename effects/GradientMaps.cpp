#include "effects/GradientMaps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>


namespace morvex {

namespace {

constexpr double kPi = 3.141592653589793;

double Radians(double degrees) { return degrees * kPi / 180.0; }

int32_t HexPair(const char* text, int32_t at) {
    const char pair[3] = {text[at], text[at + 1], '\0'};
    return static_cast<int32_t>(std::strtol(pair, nullptr, 16));
}

struct Point {
    double x;
    double y;
};

}  // namespace

GradientStop ParseGradientStop(const char* text, float position) {
    GradientStop stop;
    stop.position = position;
    // Short or missing texts read as 0 for the channels they lack.
    int32_t length = 0;
    while (text && length < 9 && text[length] != '\0') ++length;
    if (length >= 3) stop.alpha = HexPair(text, 1);
    if (length >= 5) stop.red = HexPair(text, 3);
    if (length >= 7) stop.green = HexPair(text, 5);
    if (length >= 9) stop.blue = HexPair(text, 7);
    return stop;
}

Gradient* GradientPresets(int32_t type) {
    Gradient* gradient = new Gradient;
    const GradientPresetRow* row = FindGradientPreset(type);
    if (!row) return gradient;
    gradient->angle = row->angle;
    for (int32_t i = 0; i < row->count && i < kMaxGradientStops; ++i) {
        gradient->stops[i] = new GradientStop(ParseGradientStop(row->colours[i], row->positions[i]));
        gradient->stopCount = i + 1;
    }
    return gradient;
}

void FreeGradient(Gradient* gradient) {
    if (!gradient) return;
    for (GradientStop*& stop : gradient->stops) {
        delete stop;
        stop = nullptr;
    }
    delete gradient;
}

void ReverseStopPositions(Gradient* gradient) {
    if (!gradient) return;
    const int32_t n = gradient->stopCount;
    for (int32_t i = 0; i < n / 2; ++i) {
        GradientStop* a = gradient->stops[i];
        GradientStop* b = gradient->stops[n - 1 - i];
        if (!a || !b) continue;
        const float p = a->position;
        a->position = b->position;
        b->position = p;
    }
}

namespace {

// One segment of the gradient line: u = x * dx + y * dy lies in c..c2 on it.
struct Segment {
    double dx, dy, c, c2, w;
    double from[4], to[4];  // stop i-1 and stop i: alpha, red, green, blue
    double margin;          // how near a whole number a quotient may lie and still count as clear
};

bool Inside(const Segment& s, double rowTerm, int32_t x) {
    const double u = x * s.dx + rowTerm;
    return s.c <= u && u <= s.c2;
}

// The columns 0..width-1 whose u falls in the segment: u is monotonic in x,
// so they form one run. The estimate from the bounds is settled by the exact
// test at both ends.
bool SegmentSpan(const Segment& s, double rowTerm, int32_t width, int32_t* first, int32_t* last) {
    if (s.dx == 0.0) {
        if (!Inside(s, rowTerm, 0)) return false;
        *first = 0;
        *last = width - 1;
        return true;
    }
    double lo = (s.c - rowTerm) / s.dx, hi = (s.c2 - rowTerm) / s.dx;
    if (lo > hi) std::swap(lo, hi);
    if (!(hi >= -1.0) || !(lo <= width)) return false;
    int32_t x0 = static_cast<int32_t>(std::ceil(std::max(lo, -1.0)));
    int32_t x1 = static_cast<int32_t>(std::floor(std::min(hi, static_cast<double>(width))));
    x0 = std::clamp(x0, 0, width - 1);
    x1 = std::clamp(x1, 0, width - 1);
    while (x0 > 0 && Inside(s, rowTerm, x0 - 1)) --x0;
    while (x0 <= x1 && !Inside(s, rowTerm, x0)) ++x0;
    while (x1 < width - 1 && Inside(s, rowTerm, x1 + 1)) ++x1;
    while (x1 >= x0 && !Inside(s, rowTerm, x1)) --x1;
    *first = x0;
    *last = x1;
    return x0 <= x1;
}

// The channel quotients of column x on a segment,
// int((to * (c2 - u) + from * (u - c)) / w); a quotient is clear when it lies
// away from a whole number by more than the segment's margin, far more than
// any rounding of u and of the differences could move it.
struct Probe {
    uint32_t ch[4];
    double q[4];
    bool clear[4];
};

double Quotient(const Segment& s, double rowTerm, int32_t x, int j) {
    const double u = x * s.dx + rowTerm;
    return (s.to[j] * (s.c2 - u) + s.from[j] * (u - s.c)) / s.w;
}

uint32_t Truncated(double q) { return static_cast<uint32_t>(static_cast<int32_t>(q)); }

int32_t Pack(const uint32_t ch[4]) {
    return static_cast<int32_t>((ch[0] << 24) | (ch[1] << 16) | (ch[2] << 8) | ch[3]);
}

Probe Evaluate(const Segment& s, double rowTerm, int32_t x) {
    Probe p;
    for (int j = 0; j < 4; ++j) {
        const double q = Quotient(s, rowTerm, x, j);
        p.q[j] = q;
        p.ch[j] = Truncated(q);
        const double f = q - static_cast<int32_t>(p.ch[j]);
        p.clear[j] = q >= 0.0 && q < 65536.0 && f > s.margin && f < 1.0 - s.margin;
    }
    return p;
}

// Writes count columns from x of a run whose sloped channels stay at
// steadyBits; the flat ones (both stops alike, channel shifts given) are
// recomputed per column, since their quotient is a whole number whose
// rounding may fall either side.
void FillRun(int32_t* out, int32_t x, int32_t count, const Segment& s, double rowTerm, uint32_t steadyBits,
             const int* flatShift, int flatCount) {
    const double dx = s.dx, c = s.c, c2 = s.c2, w = s.w;
    if (flatCount == 0) {
        std::fill(out, out + count, static_cast<int32_t>(steadyBits));
        return;
    }
    double level[4];
    for (int j = 0; j < flatCount; ++j) level[j] = s.to[3 - flatShift[j] / 8];
    if (flatCount == 1) {
        const double a = level[0];
        const int shift = flatShift[0];
        for (int32_t i = 0; i < count; ++i) {
            const double u = (x + i) * dx + rowTerm;
            const uint32_t v = Truncated((a * (c2 - u) + a * (u - c)) / w);
            out[i] = static_cast<int32_t>(steadyBits | (v << shift));
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        const double u = (x + i) * dx + rowTerm;
        const double near = c2 - u, far = u - c;
        uint32_t colour = steadyBits;
        for (int j = 0; j < flatCount; ++j) colour |= Truncated((level[j] * near + level[j] * far) / w) << flatShift[j];
        out[i] = static_cast<int32_t>(colour);
    }
}

// How many further columns (at most limit) the clear quotients stay within
// their whole numbers, by their slopes along x; 0 when a sloped quotient is
// not clear. A flat quotient (both stops alike) is a whole number whose
// rounding may fall either side, so runs recompute it per column.
int32_t SteadySteps(const Segment& s, const Probe& p, int32_t limit) {
    double room = limit;
    for (int j = 0; j < 4; ++j) {
        const double slope = s.dx * (s.from[j] - s.to[j]) / s.w;
        if (slope == 0.0) continue;
        if (!p.clear[j]) return 0;
        const double f = p.q[j] - static_cast<int32_t>(p.ch[j]);  // clear quotients lie in 0..65536
        room = std::min(room, slope > 0.0 ? (1.0 - f) / slope : f / -slope);
    }
    return room >= 1.0 ? static_cast<int32_t>(room) : 0;
}

// pad: a pixel that no segment covers (rounding at the ends of the line)
// takes the stop at the nearest segment end instead of staying unwritten.
// Returns whether every pixel was written.
bool Lay(Gradient* gradient, BitmapG* bitmap, int32_t width, int32_t height, double angle, bool pad) {
    if (!gradient || !bitmap) return false;
    bool coveredAll = false;
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360.0;
    bool reversed = false;
    if (a >= 180.0) {
        ReverseStopPositions(gradient);
        reversed = true;
        a -= 180.0;
    }

    const int32_t count = gradient->stopCount;
    bool usable = count >= 2 && count <= kMaxGradientStops && width > 0 && height > 0;
    for (int32_t i = 0; usable && i < count; ++i) usable = gradient->stops[i] != nullptr;
    if (usable) {
        const double W = width, H = height;
        const double theta =
            static_cast<double>(std::atan(static_cast<float>(height) / static_cast<float>(width))) * (180.0 / kPi);
        const double D = std::sqrt(W * W + H * H);
        Point S, E;
        if (a <= 90.0) {
            S = {0.0, H};
            const double g = std::sin(Radians(theta - a)) * D;
            E = {W + std::sin(Radians(a)) * g, std::cos(Radians(a)) * g};
        } else {
            S = {W, H};
            const double L = std::sin(Radians(180.0 - theta - a)) * D;
            E = {std::cos(Radians(a - 90.0)) * L, -std::sin(Radians(a - 90.0)) * L};
        }

        Point P[kMaxGradientStops];
        for (int32_t i = 0; i < count; ++i) {
            const double p = gradient->stops[i]->position;
            P[i] = p == 0.0 ? S : Point{S.x + (E.x - S.x) * p, S.y + (E.y - S.y) * p};
        }

        Segment seg[kMaxGradientStops];
        int32_t used = 0;
        // Segments in the order of the stop list: where they overlap the one
        // nearer the start wins, so the first match is the colour.
        for (int32_t i = 1; i < count; ++i) {
            Segment s;
            s.dx = P[i - 1].x - P[i].x;
            s.dy = P[i - 1].y - P[i].y;
            s.c = s.dx * P[i].x + s.dy * P[i].y;
            s.c2 = s.dx * P[i - 1].x + s.dy * P[i - 1].y;
            s.w = s.c2 - s.c;
            // Two stops at one point make a segment of no length: nothing to draw.
            if (!(s.w > 0.0)) continue;
            const GradientStop* from = gradient->stops[i - 1];
            const GradientStop* to = gradient->stops[i];
            s.from[0] = from->alpha, s.from[1] = from->red, s.from[2] = from->green, s.from[3] = from->blue;
            s.to[0] = to->alpha, s.to[1] = to->red, s.to[2] = to->green, s.to[3] = to->blue;
            // Rounding moves u and the differences by a few units in the last place of the
            // largest magnitude met; a quotient moves by that times the channel step over w.
            double step = 0.0;
            for (int j = 0; j < 4; ++j) step = std::max(step, std::abs(s.to[j]) + std::abs(s.from[j]));
            const double reach = std::abs(s.c) + std::abs(s.c2) + W * std::abs(s.dx) + H * std::abs(s.dy);
            s.margin = std::min(0.25, 1e-9 + 1e-13 * reach * step / s.w);
            seg[used++] = s;
        }

        auto* flat = dynamic_cast<BitmapG::OneDimensionalBitmap*>(bitmap);
        std::vector<uint8_t> covered(pad ? static_cast<size_t>(width) : 0);
        double rowTerm[kMaxGradientStops];
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t k = 0; k < used; ++k) rowTerm[k] = y * seg[k].dy;
            int32_t* row = flat ? flat->pixels + static_cast<int64_t>(y) * flat->width : nullptr;
            if (pad) std::fill(covered.begin(), covered.end(), uint8_t{0});
            // From the last segment to the first: where segments overlap, the
            // one nearer the start of the stop list is written last and wins.
            for (int32_t k = used - 1; k >= 0; --k) {
                const Segment& s = seg[k];
                int32_t x0 = 0, x1 = -1;
                if (!SegmentSpan(s, rowTerm[k], width, &x0, &x1)) continue;
                auto put = [&](int32_t x, int32_t colour) {
                    if (row)
                        row[x] = colour;
                    else
                        bitmap->SetPixel(x, y, colour);
                };
                bool flat[4];
                int flatChannel[4];  // shifts of the flat channels
                int flatCount = 0;
                for (int j = 0; j < 4; ++j) {
                    flat[j] = s.from[j] == s.to[j];
                    if (flat[j]) flatChannel[flatCount++] = 24 - 8 * j;
                }
                // Runs of one colour between two probes; the far probe starts the next run.
                Probe p = Evaluate(s, rowTerm[k], x0);
                for (int32_t x = x0;;) {
                    put(x, Pack(p.ch));
                    if (x == x1) break;
                    const int32_t run = SteadySteps(s, p, x1 - x);
                    if (run >= 2) {
                        // Linear quotients clear and alike at both ends are alike between.
                        const Probe e = Evaluate(s, rowTerm[k], x + run);
                        bool steady = true;
                        for (int j = 0; j < 4; ++j)
                            steady = steady && (flat[j] || (e.clear[j] && e.ch[j] == p.ch[j]));
                        if (steady) {
                            // The flat channels are recomputed per column; the rest stay.
                            uint32_t steadyBits = 0;
                            for (int j = 0; j < 4; ++j)
                                if (!flat[j]) steadyBits |= p.ch[j] << (24 - 8 * j);
                            if (row) {
                                FillRun(row + x + 1, x + 1, run - 1, s, rowTerm[k], steadyBits, flatChannel, flatCount);
                            } else {
                                for (int32_t i = 1; i < run; ++i) {
                                    int32_t colour;
                                    FillRun(&colour, x + i, 1, s, rowTerm[k], steadyBits, flatChannel, flatCount);
                                    bitmap->SetPixel(x + i, y, colour);
                                }
                            }
                            x += run;
                            p = e;
                            continue;
                        }
                    }
                    ++x;
                    p = Evaluate(s, rowTerm[k], x);
                }
                if (pad) std::fill(covered.begin() + x0, covered.begin() + x1 + 1, uint8_t{1});
            }
            if (!pad || used == 0) continue;
            for (int32_t x = 0; x < width; ++x) {
                if (covered[x]) continue;
                double best = 0.0;
                const double* end = nullptr;
                for (int32_t k = 0; k < used; ++k) {
                    const Segment& s = seg[k];
                    const double u = x * s.dx + rowTerm[k];
                    const double miss = (u < s.c ? s.c - u : u - s.c2) / s.w;
                    if (!end || miss < best) {
                        best = miss;
                        end = u < s.c ? s.to : s.from;
                    }
                }
                const int32_t colour = static_cast<int32_t>(
                    (uint32_t(end[0]) << 24) | (uint32_t(end[1]) << 16) | (uint32_t(end[2]) << 8) | uint32_t(end[3]));
                if (row)
                    row[x] = colour;
                else
                    bitmap->SetPixel(x, y, colour);
            }
        }
        coveredAll = pad && used > 0;
    }

    if (reversed) ReverseStopPositions(gradient);
    return coveredAll;
}

}  // namespace

void LayGradient(Gradient* gradient, BitmapG* bitmap, int32_t width, int32_t height, double angle) {
    Lay(gradient, bitmap, width, height, angle, false);
}

GradientStrip::GradientStrip(int32_t type) {
    int32_t strip[256] = {};
    Gradient* gradient = GradientPresets(type);
    BitmapG::OneDimensionalBitmap bitmap(strip, 256, 1);
    Lay(gradient, &bitmap, 256, 1, gradient->angle, true);
    FreeGradient(gradient);
    for (int32_t i = 0; i < 256; ++i) {
        const uint32_t w = static_cast<uint32_t>(strip[i]);
        red[i] = (w >> 16) & 0xFF;
        green[i] = (w >> 8) & 0xFF;
        blue[i] = w & 0xFF;
    }
}

GradientMap::GradientMap(int32_t type) {
    const GradientStrip strip(type);
    for (int32_t i = 0; i < 256; ++i) {
        red[i] = strip.red[i];
        green[i] = strip.green[i];
        blue[i] = strip.blue[i];
    }
}

void GradientMap::Apply(Algorithm& algorithm) const {
    const int32_t n = algorithm.PixelCount();
    if (n == 0) return;
    const uint8_t swap = algorithm.swapRedBlue;
    // Colour words by grey level, and the grey weights by byte position.
    uint32_t word[256];
    for (int32_t i = 0; i < 256; ++i)
        word[i] = static_cast<uint32_t>(Algorithm::PackWord(red[i], green[i], blue[i], swap));
    const GreyWeights::Lanes lanes = grey.ForOrder(swap);
    const int32_t *hi = lanes.hi, *mid = lanes.mid, *lo = lanes.lo;
    uint32_t* p = reinterpret_cast<uint32_t*>(algorithm.pixels);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t w = p[i];
        p[i] = word[hi[(w >> 16) & 0xFF] + mid[(w >> 8) & 0xFF] + lo[w & 0xFF]];
    }
}

int32_t* BuildGradientLayer(Algorithm& algorithm, int32_t type) {
    const int64_t n = algorithm.PixelCount();
    if (n == 0) return nullptr;
    int32_t* layer = new (std::nothrow) int32_t[n];
    if (!layer) return nullptr;
    Gradient* gradient = GradientPresets(type);
    BitmapG::OneDimensionalBitmap bitmap(layer, algorithm.width, algorithm.height);
    if (!Lay(gradient, &bitmap, algorithm.width, algorithm.height, gradient->angle, true)) {
        // Nothing was drawn: the layer is the first stop's colour (white without stops).
        int32_t fill = static_cast<int32_t>(0xFFFFFFFFu);
        if (gradient->stopCount > 0 && gradient->stops[0]) {
            const GradientStop& s = *gradient->stops[0];
            fill = static_cast<int32_t>((uint32_t(s.alpha & 0xFF) << 24) | (uint32_t(s.red & 0xFF) << 16) |
                                        (uint32_t(s.green & 0xFF) << 8) | uint32_t(s.blue & 0xFF));
        }
        std::fill(layer, layer + n, fill);
    }
    FreeGradient(gradient);
    algorithm.secondPixels = layer;
    algorithm.secondWidth = algorithm.width;
    algorithm.secondHeight = algorithm.height;
    return layer;
}

}  // namespace morvex
