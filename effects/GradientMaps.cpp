#include "effects/GradientMaps.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "imagecore/LookupTables.h"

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

// pad: a pixel that no segment covers (rounding at the ends of the line)
// takes the stop at the nearest segment end instead of staying unwritten.
void Lay(Gradient* gradient, BitmapG* bitmap, int32_t width, int32_t height, double angle, bool pad) {
    if (!gradient || !bitmap) return;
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

        struct Segment {
            double dx, dy, c, c2, w;
            double from[4], to[4];  // stop i-1 and stop i: alpha, red, green, blue
        };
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
            seg[used++] = s;
        }

        auto* flat = dynamic_cast<BitmapG::OneDimensionalBitmap*>(bitmap);
        double rowTerm[kMaxGradientStops];
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t k = 0; k < used; ++k) rowTerm[k] = y * seg[k].dy;
            int32_t* row = flat ? flat->pixels + static_cast<int64_t>(y) * flat->width : nullptr;
            for (int32_t x = 0; x < width; ++x) {
                bool written = false;
                for (int32_t k = 0; k < used; ++k) {
                    const Segment& s = seg[k];
                    const double u = x * s.dx + rowTerm[k];
                    if (u < s.c || u > s.c2) continue;
                    const double near = s.c2 - u, far = u - s.c;
                    const uint32_t ch[4] = {
                        static_cast<uint32_t>(static_cast<int32_t>((s.to[0] * near + s.from[0] * far) / s.w)),
                        static_cast<uint32_t>(static_cast<int32_t>((s.to[1] * near + s.from[1] * far) / s.w)),
                        static_cast<uint32_t>(static_cast<int32_t>((s.to[2] * near + s.from[2] * far) / s.w)),
                        static_cast<uint32_t>(static_cast<int32_t>((s.to[3] * near + s.from[3] * far) / s.w))};
                    const int32_t colour = static_cast<int32_t>((ch[0] << 24) | (ch[1] << 16) | (ch[2] << 8) | ch[3]);
                    if (row)
                        row[x] = colour;
                    else
                        bitmap->SetPixel(x, y, colour);
                    written = true;
                    break;
                }
                if (written || !pad || used == 0) continue;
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
    }

    if (reversed) ReverseStopPositions(gradient);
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
    GrayScale grey;
    grey.BuildTables();
    greyRed = grey.redTable;
    greyGreen = grey.greenTable;
    greyBlue = grey.blueTable;
    grey.redTable = grey.greenTable = grey.blueTable = nullptr;  // the map owns them now
    const GradientStrip strip(type);
    for (int32_t i = 0; i < 256; ++i) {
        red[i] = strip.red[i];
        green[i] = strip.green[i];
        blue[i] = strip.blue[i];
    }
}

GradientMap::~GradientMap() {
    delete[] greyRed;
    delete[] greyGreen;
    delete[] greyBlue;
}

void GradientMap::Apply(Algorithm& algorithm) const {
    const int32_t n = algorithm.PixelCount();
    if (n == 0) return;
    const uint8_t swap = algorithm.swapRedBlue;
    // Colour words by grey level, and the grey weights by byte position.
    uint32_t word[256];
    for (int32_t i = 0; i < 256; ++i) word[i] = static_cast<uint32_t>(Algorithm::PackWord(red[i], green[i], blue[i], swap));
    const int32_t* hi = swap ? greyRed : greyBlue;
    const int32_t* lo = swap ? greyBlue : greyRed;
    const int32_t* mid = greyGreen;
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
    // Pixels no segment reaches keep the first stop's colour.
    int32_t fill = static_cast<int32_t>(0xFFFFFFFFu);
    if (gradient->stopCount > 0 && gradient->stops[0]) {
        const GradientStop& s = *gradient->stops[0];
        fill = static_cast<int32_t>((uint32_t(s.alpha & 0xFF) << 24) | (uint32_t(s.red & 0xFF) << 16) |
                                    (uint32_t(s.green & 0xFF) << 8) | uint32_t(s.blue & 0xFF));
    }
    for (int64_t i = 0; i < n; ++i) layer[i] = fill;
    BitmapG::OneDimensionalBitmap bitmap(layer, algorithm.width, algorithm.height);
    Lay(gradient, &bitmap, algorithm.width, algorithm.height, gradient->angle, true);
    FreeGradient(gradient);
    algorithm.secondPixels = layer;
    algorithm.secondWidth = algorithm.width;
    algorithm.secondHeight = algorithm.height;
    return layer;
}

}  // namespace morvex
