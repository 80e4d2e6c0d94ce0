/*
 * Paints picture-frame mouldings pixel by pixel from a design seed, without any source image.
 * Thickness, material and pattern all follow from that seed, so pieces painted separately with one
 * seed fit together. A caller turns a word into a role, asks for the size of that role and seed,
 * makes an image of that size and passes it on with the same role and seed. Ornaments for the
 * corners have a painter of their own; sides, ends and tiles share one that layers profile, beads,
 * corner blocks and an optional cut-out edge. The package's own pieces come from a fixed table.
 */
#include "FramePaint.h"

#include <algorithm>
#include <cmath>

#include "Paint.h"
#include "TexturePaint.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// The design's thickness across the border, in pixels.
int32_t Thickness(uint32_t seed) { return 24 + int32_t(seed % 4u) * 8; }

// Each choice takes its own part of the seed: seed % 4 the thickness, seed / 4 % 5 the material,
// seed / 20 % 360 the hue. Seed 47 gives 24 + 3 * 8 = 48 pixels and, with 11 % 5 = 1, gilt.
Rgb Material(uint32_t seed) {
    switch ((seed / 4u) % 5u) {
        case 0: return {128, 78, 40};    // wood
        case 1: return {206, 164, 72};   // gilt
        case 2: return {178, 182, 190};  // silver
        case 3: return {46, 40, 38};     // lacquer
        default: {
            const float h = float((seed / 20u) % 360u) / 360.0f * 2.0f * kPi;
            // 2.094 is a third of a turn in radians, which spreads the channels around the hue
            // circle; each stays within 80 to 220.
            return {150 + 70 * std::cos(h), 150 + 70 * std::cos(h - 2.094f), 150 + 70 * std::cos(h + 2.094f)};
        }
    }
}

// Brightness of the moulding across the border, c = 0 outside to 1 inside.
float Profile(float c) {
    // The curve peaks at c = 0.4 with 0.72 + 0.38 = 1.10 and is back at 0.72 by c = 0.8, where min
    // holds it flat.
    float v = 0.72f + 0.38f * std::sin(kPi * std::min(c / 0.8f, 1.0f));
    // A narrow dark groove centred on c = 0.58.
    v -= 0.30f * std::exp(-((c - 0.58f) / 0.05f) * ((c - 0.58f) / 0.05f));
    if (c < 0.06f) v *= 0.6f;
    if (c > 0.86f) v *= 0.62f;
    return v;
}

// A flourish of petals from one corner of a clear square.
void PaintDecoration(Image& img, FrameRole role, uint32_t seed) {
    const Rgb base = Material(seed);
    const float s = float(std::min(img.width, img.height));
    const bool right = role == FrameRole::DecorationTopRight || role == FrameRole::DecorationBottomRight;
    const bool bottom = role == FrameRole::DecorationBottomLeft || role == FrameRole::DecorationBottomRight;
    const int petals = 2 + int(seed % 3u);
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // Distances run from the ornament's own corner, so one formula draws all four as
            // mirror images.
            const float dx = right ? img.width - 0.5f - x : x + 0.5f;
            const float dy = bottom ? img.height - 0.5f - y : y + 0.5f;
            const float r = std::hypot(dx, dy) / s;
            const float th = std::atan2(dy, dx);  // 0..pi/2 inside the square
            // The outline swings between 0.10 and 0.34 of the square's side. With 3 petals it is
            // longest at 0 and 60 degrees and shortest at 30 and 90.
            const float edge = 0.22f + 0.12f * std::cos(2.0f * petals * th);
            const float a = 1.0f - SmoothStep(edge - 0.03f, edge + 0.01f, r);
            const float light = r < 0.08f ? 1.2f : 0.75f + 0.5f * (1.0f - r / std::max(edge, 0.01f));
            img.Set(x, y, Scale(base, std::max(0.3f, light)), 255.0f * a);
        }
}

}  // namespace

bool IsDecoration(FrameRole role) {
    return role == FrameRole::DecorationTopLeft || role == FrameRole::DecorationTopRight ||
           role == FrameRole::DecorationBottomLeft || role == FrameRole::DecorationBottomRight;
}

// Matches the whole word, case included. out is written only on a match, so an unknown word leaves
// the caller's value as it was.
bool FrameRoleOf(const std::string& word, FrameRole& out) {
    static const struct {
        const char* word;
        FrameRole role;
    } kWords[] = {
        {"side-left", FrameRole::Left},           {"side-right", FrameRole::Right},
        {"end-top-left", FrameRole::TopLeft},     {"end-top-right", FrameRole::TopRight},
        {"end-bottom-left", FrameRole::BottomLeft}, {"end-bottom-right", FrameRole::BottomRight},
        {"tile-top", FrameRole::TopTile},         {"tile-bottom", FrameRole::BottomTile},
        {"decoration-top-left", FrameRole::DecorationTopLeft},
        {"decoration-top-right", FrameRole::DecorationTopRight},
        {"decoration-bottom-left", FrameRole::DecorationBottomLeft},
        {"decoration-bottom-right", FrameRole::DecorationBottomRight},
    };
    for (const auto& w : kWords)
        if (word == w.word) {
            out = w.role;
            return true;
        }
    return false;
}

void FramePieceSize(FrameRole role, bool portrait, uint32_t seed, int32_t& width, int32_t& height) {
    const int32_t t = Thickness(seed);
    // Drawn for a picture of 720 x 480 (portrait 480 x 720): the sides run its height.
    const int32_t side = portrait ? 720 : 480;
    // With t = 32 a landscape side is 32 x 480, a tile 64 x 32, an end 96 x 32 and an ornament 64
    // x 64.
    switch (role) {
        case FrameRole::Left:
        case FrameRole::Right: width = t; height = side; break;
        case FrameRole::TopTile:
        // The width must stay equal to the period in PaintFramePiece, or repeated tiles show a
        // seam.
        case FrameRole::BottomTile: width = 2 * t; height = t; break;
        case FrameRole::DecorationTopLeft:
        case FrameRole::DecorationTopRight:
        case FrameRole::DecorationBottomLeft:
        case FrameRole::DecorationBottomRight: width = height = 2 * t; break;
        default: width = 3 * t; height = t; break;
    }
}

void PaintFramePiece(Image& img, FrameRole role, bool clear, uint32_t seed) {
    if (IsDecoration(role)) {
        PaintDecoration(img, role, seed);
        return;
    }
    // Taken from the seed, not from the image, so the image must have the size FramePieceSize
    // gives for this seed.
    const int32_t t = Thickness(seed);
    const int32_t period = 2 * t;  // the tile's length: every pattern along the border repeats with it
    const Rgb base = Material(seed);
    const bool wood = (seed / 4u) % 5u == 0;
    const bool vertical = role == FrameRole::Left || role == FrameRole::Right;
    const int32_t length = vertical ? img.height : img.width;
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            int32_t along = vertical ? y : x, across = 0;
            // across counts from the frame's outer edge on each piece, so the profile and its
            // shading face the right way on opposite sides.
            switch (role) {
                case FrameRole::Left: across = x; break;
                case FrameRole::Right: across = img.width - 1 - x; break;
                case FrameRole::BottomLeft:
                case FrameRole::BottomRight:
                case FrameRole::BottomTile: across = img.height - 1 - y; break;
                default: across = y; break;
            }
            const float c = (across + 0.5f) / float(vertical ? img.width : img.height);
            const int32_t phase = along % period;
            float v = Profile(c);
            // The inner sine is zero at phase 0 and again at t, so the grain also lines up where
            // an end, 3 * t long, stops halfway through a period and a tile begins.
            if (wood) v *= 0.92f + 0.08f * std::sin(c * 40.0f + 2.0f * std::sin(2.0f * kPi * phase / period));
            // Beads along the moulding, one every half period.
            const float bx = float(phase % t) + 0.5f - t * 0.5f, by = (c - 0.36f) * t;
            // Distance from the bead's centre in bead radii; for t = 32 the radius is about 5
            // pixels, centred 11.5 pixels from the outer edge.
            const float bead = std::hypot(bx, by) / (0.16f * t);
            if (bead < 1.0f) v *= 1.0f + 0.35f * (1.0f - bead);
            // Corner blocks at the two ends of a side.
            if (vertical && (along < t || along >= length - t)) {
                const float cy = along < t ? along + 0.5f - t * 0.5f : along + 0.5f - (length - t * 0.5f);
                const float r = std::hypot(across + 0.5f - t * 0.5f, cy) / (0.42f * t);
                // Assigned, not multiplied: the block replaces the profile, wood grain and beads
                // painted so far.
                v = r < 1.0f ? 1.15f - 0.4f * r : 0.7f;
            }
            // The noise is keyed by phase, not along, so that it repeats with the tile too.
            v += (Hash01(phase, across, seed) - 0.5f) * 0.05f;
            float a = 255.0f;
            if (clear) {
                // One scallop per bead: the opaque part is narrowest (0.73) at the bead's middle
                // and widest (0.87) between two beads.
                const float edge = 0.8f + 0.07f * std::cos(2.0f * kPi * float(phase) / float(t));
                a = 255.0f * (1.0f - SmoothStep(edge - 0.05f, edge + 0.03f, c));
            }
            img.Set(x, y, Scale(base, v), a);
        }
}

const std::vector<FrameAssetRow>& FrameAssetTable() {
    static const std::vector<FrameAssetRow> rows = [] {
        std::vector<FrameAssetRow> out;
        // Eight JPEG pieces per design, in the files' piece order.
        static const FrameRole kEight[8] = {FrameRole::Left,     FrameRole::TopLeft,     FrameRole::TopTile,
                                            FrameRole::TopRight, FrameRole::Right,       FrameRole::BottomRight,
                                            FrameRole::BottomTile, FrameRole::BottomLeft};
        for (int n : {3, 16, 21, 23, 26, 28, 35, 36, 37, 38, 43, 31, 41, 44}) {
            const std::string d = std::to_string(n);
            for (int k = 1; k <= 8; ++k) {
                // Pieces 3 and 7 are the tiles and carry "_d": design 16 has 16_03_d.jpg but
                // 16_04.jpg. The order of kEight must match these numbers.
                const std::string piece = "0" + std::to_string(k) + (k == 3 || k == 7 ? "_d" : "");
                out.push_back({"images/frames/" + d + "/" + d + "_" + piece + ".jpg", kEight[k - 1], false, false,
                               NameSeed("package/" + d)});
            }
        }
        // Four PNG pieces per built-in catalogue design, clear on the inner
        // edge where the design is laid over the picture (1252 and 1253 are copied).
        for (int n = 1241; n <= 1253; ++n) {
            const std::string d = std::to_string(n);
            const bool clear = n < 1252;
            const std::string stem = "images/frames/" + d + "/" + d;
            const uint32_t seed = NameSeed("package/" + d);
            out.push_back({stem + "_01.png", FrameRole::Left, true, clear, seed});
            out.push_back({stem + "_02_d.png", FrameRole::TopTile, true, clear, seed});
            out.push_back({stem + "_03.png", FrameRole::Right, true, clear, seed});
            out.push_back({stem + "_04_d.png", FrameRole::BottomTile, true, clear, seed});
        }
        return out;
    }();
    return rows;
}

}  // namespace assetgen
