/*
 * Paints a whole image in place, steered by the kind of ground, the side or corner and a seed.
 * PaintTexture hands the image to one of four painters, which build a ground from flat colour or
 * noise and may lay marks drawn from an Rng over it. SideDistance tells them how far a pixel is
 * from the piece's side, while Tint, Light and Glow supply the colour. The seed drives hue,
 * variant and noise, with offsets such as seed + 1 so that layers do not repeat each other. The
 * remaining functions turn words into the enums, choose a pixel size and hash a name into a seed.
 */
#include "TexturePaint.h"

#include <algorithm>
#include <cmath>

#include "Paint.h"

namespace assetgen {

namespace {

constexpr Rgb kWhite = {255, 255, 255};
constexpr float kPi = 3.14159265f;

// Gives alpha on the 0 to 255 scale that Set is handed here. There is no bounds check, so x and y
// must lie inside the image.
float AlphaAt(const Image& img, int32_t x, int32_t y) { return img.rgba[(size_t(y) * img.width + x) * 4 + 3]; }

// A hue from the seed, kept light.
Rgb Tint(uint32_t seed, float lightness) {
    // The hue is an angle in whole degrees, so seeds 360 apart share a tint. Three cosines a third
    // of a turn apart give the channels: seed 0 yields 1, 0.25 and 0.25.
    const float h = float(seed % 360u) / 360.0f * 2.0f * kPi;
    const Rgb c = {0.5f + 0.5f * std::cos(h), 0.5f + 0.5f * std::cos(h - 2.094f), 0.5f + 0.5f * std::cos(h + 2.094f)};
    // Lightness is a floor the hue adds to: at 0.35, seed 0 becomes about 255, 131, 131.
    return {255.0f * (lightness + (1.0f - lightness) * c.r), 255.0f * (lightness + (1.0f - lightness) * c.g),
            255.0f * (lightness + (1.0f - lightness) * c.b)};
}

// Adds light as a screen of colour by cover.
void Light(Image& img, int32_t x, int32_t y, Rgb colour, float cover) {
    // Pixels outside the image are dropped here, so the sparkle arms in PaintDark can run over the
    // edge.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height || cover <= 0.0f) return;
    cover = Clamp01(cover);
    const Rgb c = img.Get(x, y);
    const Rgb add = Scale(colour, cover);
    // Each channel moves towards 255 by the share of light added: 100 lit with 127.5 gives 255 -
    // 155 * 127.5 / 255 = 177.5. It cannot darken or pass 255, so glows may pile up. The old alpha
    // is handed back unchanged.
    img.Set(x, y,
            {255.0f - (255.0f - c.r) * (255.0f - add.r) / 255.0f, 255.0f - (255.0f - c.g) * (255.0f - add.g) / 255.0f,
             255.0f - (255.0f - c.b) * (255.0f - add.b) / 255.0f},
            AlphaAt(img, x, y));
}

// The radius must be above zero because it divides the distance.
void Glow(Image& img, float cx, float cy, float radius, Rgb colour, float strength, bool ring = false) {
    for (int32_t y = std::max(0, int32_t(cy - radius - 1)); y <= std::min(img.height - 1, int32_t(cy + radius + 1)); ++y)
        for (int32_t x = std::max(0, int32_t(cx - radius - 1)); x <= std::min(img.width - 1, int32_t(cx + radius + 1));
             ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d >= 1.0f) continue;
            // A ring holds 0.55 in the middle, brightens from 0.7 of the radius and fades out
            // between 0.92 and 1. A plain glow falls with the square, so halfway out a quarter of
            // its strength is left.
            float cover = ring ? (0.55f + 0.45f * SmoothStep(0.7f, 0.95f, d)) * (1.0f - SmoothStep(0.92f, 1.0f, d))
                               : (1.0f - d) * (1.0f - d);
            Light(img, x, y, colour, cover * strength);
        }
}

// Distance (0 at the side, 1 across the piece) from the side a piece is laid at.
float SideDistance(Placement p, int32_t x, int32_t y, int32_t w, int32_t h) {
    const float fx = (x + 0.5f) / w, fy = (y + 0.5f) / h;
    switch (p) {
        case Placement::Top: return fy;
        case Placement::Bottom: return 1.0f - fy;
        case Placement::Left: return fx;
        case Placement::Right: return 1.0f - fx;
        // Corners use the straight-line distance: one full side away along an edge gives 1 / 1.2,
        // about 0.83, and the opposite corner about 1.18.
        case Placement::TopLeft: return std::hypot(fx, fy) / 1.2f;
        case Placement::TopRight: return std::hypot(1.0f - fx, fy) / 1.2f;
        case Placement::BottomLeft: return std::hypot(fx, 1.0f - fy) / 1.2f;
        case Placement::BottomRight: return std::hypot(1.0f - fx, 1.0f - fy) / 1.2f;
        // The middle of the bottom edge gives 0 and its two ends 0.7, so the piece bulges up from
        // the centre.
        case Placement::BottomCentre: return std::hypot((fx - 0.5f) * 1.4f, 1.0f - fy);
        // The nearest edge counts, times 4: a pixel a quarter of the way in already gives 1 and
        // the centre 2, which keeps the ornament close to the border.
        case Placement::Frame: return std::min(std::min(fx, 1.0f - fx), std::min(fy, 1.0f - fy)) * 4.0f;
        case Placement::Full: break;
    }
    return 0.5f;
}

// Paper, shade, scratches or a wash on white: multiply leaves the white alone.
void PaintLight(Image& img, Placement placement, uint32_t seed) {
    const int32_t w = img.width, h = img.height;
    if (placement != Placement::Full) {
        // A shaded, ragged band at the side the strip is laid at.
        const Rgb ink = Tint(seed, 0.35f);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // For noise from 0 to 1 this shifts the distance by up to 0.175 either way, which
                // breaks up the straight edge of the band.
                const float ragged = (Fractal(float(x), float(y), 24.0f, 4, seed) - 0.5f) * 0.35f;
                const float t = 1.0f - SmoothStep(0.25f, 0.95f, SideDistance(placement, x, y, w, h) + ragged);
                img.Set(x, y, Mix(kWhite, ink, t * 0.85f));
            }
        Grain(img, 4.0f, seed + 1);
        return;
    }
    const Rgb paper = Mix(kWhite, Tint(seed, 0.8f), 0.35f);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Stretching y by 3 makes the noise change three times as fast downwards as across, so
            // the fibres lie flat. All three channels get the same offset, which leaves the
            // paper's tint nearly as it was.
            const float fibre = (Fractal(x * 1.0f, y * 3.0f, 32.0f, 4, seed) - 0.5f) * 14.0f;
            img.Set(x, y, {paper.r + fibre, paper.g + fibre, paper.b + fibre});
        }
    Rng rng(seed);
    switch (seed % 4u) {
        case 0:  // stains
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    const float blot = SmoothStep(0.6f, 0.85f, Fractal(float(x), float(y), 110.0f, 4, seed + 7));
                    const Rgb c = img.Get(x, y);
                    img.Set(x, y, Mix(c, {190, 150, 105}, blot * 0.5f));
                }
            break;
        case 1:  // scratches and dust
            for (int i = 0; i < 24; ++i) {
                const float x = rng.Uniform(0, float(w));
                // A scratch may begin above the image: with h at 512 it starts between about -102
                // and 307, then falls 102 to 512 pixels while drifting at most 8 sideways.
                const float y0 = rng.Uniform(-0.2f, 0.6f) * h;
                Stroke(img, x, y0, x + rng.Uniform(-8, 8), y0 + rng.Uniform(0.2f, 1.0f) * h, rng.Uniform(0.6f, 1.8f),
                       rng.Uniform(0.25f, 0.6f), {80, 80, 80});
            }
            for (int i = 0; i < 120; ++i)
                Speck(img, rng.Uniform(0, float(w)), rng.Uniform(0, float(h)), rng.Uniform(0.5f, 2.5f),
                      rng.Uniform(0.3f, 0.8f), {50, 50, 50});
            break;
        case 2:  // crossed hatching
            for (int i = 0; i < 60; ++i) {
                const float x = rng.Uniform(0, float(w)), y = rng.Uniform(0, float(h));
                const float a = rng.Uniform(0.5f, 1.0f);
                // One factor scales both legs, so the strokes share a slope and differ in length:
                // a = 0.5 gives 30 by 20 pixels. The hue moves on by one degree per stroke.
                Stroke(img, x, y, x + 60.0f * a, y + 40.0f * a, 1.0f, 0.3f, Tint(seed + i, 0.4f));
            }
            break;
        default:  // colour wash from one side
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    // The wash grows towards the lower right, x weighing more than y, and leaves
                    // the upper left corner as bare paper.
                    const float t = SmoothStep(0.3f, 1.0f, float(x) / w * 0.7f + float(y) / h * 0.3f);
                    const Rgb c = img.Get(x, y);
                    img.Set(x, y, Mix(c, Tint(seed + 3, 0.55f), t * 0.6f));
                }
            break;
    }
    // Grain and vignette come last so that they cover the treatment as well as the paper.
    Grain(img, 5.0f, seed + 2);
    Vignette(img, 0.35f, 1.1f, 0.35f + float(seed % 5u) * 0.08f, Tint(seed + 5, 0.5f));
}

// Light leaks, bokeh, sparkles or streaks on black: screen leaves the black alone.
void PaintDark(Image& img, Placement placement, uint32_t seed) {
    const int32_t w = img.width, h = img.height;
    // Light mixes with what a pixel already holds, so the black must be there before the first
    // glow.
    Fill(img, {0, 0, 0});
    Rng rng(seed);
    if (placement != Placement::Full) {
        // Light ornament gathered at the side or corner the piece is laid at.
        for (int i = 0; i < 70; ++i) {
            const float x = rng.Uniform(0, float(w)), y = rng.Uniform(0, float(h));
            const float d = SideDistance(placement, int32_t(x), int32_t(y), w, h);
            // Spots too far from the side are dropped, not moved, so fewer than 70 may appear. The
            // limit also keeps 1 - d at 0.2 or more, which holds the radius below above zero.
            if (d > 0.8f) continue;
            Glow(img, x, y, rng.Uniform(0.02f, 0.12f) * std::min(w, h) * (1.0f - d), Tint(seed + i, 0.5f), 0.9f,
                 i % 3 == 0);
        }
        Grain(img, 2.0f, seed + 1);
        return;
    }
    const float side = float(std::min(w, h));
    switch (seed % 4u) {
        case 0:  // bokeh
            for (int i = 0; i < 36; ++i)
                Glow(img, rng.Uniform(0, float(w)), rng.Uniform(0, float(h)), rng.Uniform(0.03f, 0.11f) * side,
                     Tint(seed + i * 7, 0.55f), rng.Uniform(0.35f, 0.8f), true);
            break;
        case 1: {  // light leak from a corner
            // Bits 4 and 5 choose the corner, apart from the low two bits that led to this case:
            // seed 1 leaks from the top left, seed 17 from the top right.
            const float cx = (seed & 16u) ? float(w) : 0.0f, cy = (seed & 32u) ? float(h) : 0.0f;
            const Rgb leak = Tint(seed, 0.35f);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    const float d = std::hypot(x - cx, y - cy) / std::hypot(float(w), float(h));
                    const float wave = Fractal(float(x), float(y), 90.0f, 3, seed) * 0.3f;
                    Light(img, x, y, leak, (1.0f - SmoothStep(0.0f, 0.75f, d)) * (0.7f + wave));
                }
            break;
        }
        case 2:  // sparkles
            for (int i = 0; i < 160; ++i) {
                const float x = rng.Uniform(0, float(w)), y = rng.Uniform(0, float(h));
                const float r = rng.Uniform(1.5f, 5.0f);
                Glow(img, x, y, r * 2.0f, kWhite, 0.9f);
                // One sparkle in eight, 20 in all, gets a cross whose arms reach 4r pixels and
                // fade evenly to the tip.
                if (i % 8 == 0)
                    for (int k = -int(r * 4); k <= int(r * 4); ++k) {
                        const float f = 1.0f - std::abs(float(k)) / (r * 4.0f);
                        Light(img, int32_t(x) + k, int32_t(y), Tint(seed, 0.7f), f * 0.8f);
                        Light(img, int32_t(x), int32_t(y) + k, Tint(seed, 0.7f), f * 0.8f);
                    }
            }
            break;
        default:  // soft streaks of light
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    // A streak returns each time 0.6x + y grows by two thirds of the short side,
                    // so the streaks lie aslant; with side at 512 they are about 341 pixels apart
                    // down a column.
                    const float band = std::sin((x * 0.6f + y) / side * kPi * 3.0f + float(seed % 7u));
                    const float n = Fractal(float(x), float(y), 70.0f, 3, seed + 3);
                    Light(img, x, y, Tint(seed + 11, 0.5f), SmoothStep(0.55f, 1.0f, band) * n * 0.8f);
                }
            break;
    }
    Grain(img, 3.0f, seed + 2);
}

// Mid-grey with texture: overlay and soft light keep the picture where it is 128.
void PaintMid(Image& img, uint32_t seed) {
    const Rgb tint = Tint(seed, 0.7f);
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float n = (Fractal(float(x), float(y), 40.0f, 5, seed) - 0.5f) * 70.0f;
            // Odd seeds add a weave that repeats about every 8 pixels both ways and shifts the
            // grey by at most 8.
            const float weave = (seed & 1u) ? 8.0f * std::sin(x * 0.8f) * std::sin(y * 0.8f) : 0.0f;
            const float v = 128.0f + n + weave;
            // At lightness 0.7 a tint channel lies between 178.5 and 255, so the factor runs from
            // 0.76 to 1.09 and a grey of 128 lands between about 97 and 139.
            img.Set(x, y, {v * tint.r / 235.0f, v * tint.g / 235.0f, v * tint.b / 235.0f});
        }
    Grain(img, 10.0f, seed + 1);
}

// Transparent ground with an opaque ornament at the side or corner.
void PaintClear(Image& img, Placement placement, uint32_t seed) {
    const int32_t w = img.width, h = img.height;
    const Rgb band = Tint(seed, 0.45f);
    const Rgb edge = Scale(band, 0.6f);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const float ragged = (Fractal(float(x), float(y), 18.0f, 4, seed) - 0.5f) * 0.25f;
            const float d = SideDistance(placement, x, y, w, h) + ragged;
            // The ornament is opaque below 0.38 and gone above 0.46, a short fade that softens its
            // edge. The shade below darkens the colour to 60 percent just before that, which draws
            // a rim.
            const float a = 1.0f - SmoothStep(0.38f, 0.46f, d);
            const float shade = SmoothStep(0.2f, 0.44f, d);
            const float n = (ValueNoise(float(x), float(y), 5.0f, seed + 1) - 0.5f) * 18.0f;
            const Rgb c = Mix(band, edge, shade);
            img.Set(x, y, {c.r + n, c.g + n, c.b + n}, a * 255.0f);
        }
    // Petals and dots along the ornament's inner edge.
    Rng rng(seed + 2);
    for (int i = 0; i < 28; ++i) {
        const float cx = rng.Uniform(0, float(w)), cy = rng.Uniform(0, float(h));
        const float d = SideDistance(placement, int32_t(cx), int32_t(cy), w, h);
        // Petals keep to a belt around the ornament's edge, measured without the ragged shift.
        if (d < 0.25f || d > 0.55f) continue;
        const float r = rng.Uniform(0.02f, 0.06f) * float(std::max(w, h));
        const Rgb petal = Tint(seed + 40 + i, 0.6f);
        for (int32_t y = std::max(0, int32_t(cy - r)); y <= std::min(h - 1, int32_t(cy + r)); ++y)
            for (int32_t x = std::max(0, int32_t(cx - r)); x <= std::min(w - 1, int32_t(cx + r)); ++x) {
                const float dd = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
                if (dd >= 1.0f) continue;
                const float a = 1.0f - SmoothStep(0.8f, 1.0f, dd);
                const float old = AlphaAt(img, x, y) / 255.0f;
                const Rgb c = Mix(img.Get(x, y), Mix(kWhite, petal, dd), a);
                // The larger alpha wins, so a petal can cover clear ground but never thins the
                // band: old at 1 and a at 0.2 stays 1.
                img.Set(x, y, c, 255.0f * std::max(old, a));
            }
    }
}

}  // namespace

void PaintTexture(Image& img, Ground ground, Placement placement, uint32_t seed) {
    // Mid takes no placement, so its texture fills the image whatever place is given.
    switch (ground) {
        case Ground::Light: PaintLight(img, placement, seed); break;
        case Ground::Dark: PaintDark(img, placement, seed); break;
        case Ground::Mid: PaintMid(img, seed); break;
        case Ground::Clear: PaintClear(img, placement, seed); break;
    }
}

bool GroundOf(const std::string& word, Ground& out) {
    // Words must match exactly, case included, and out is written only for a known word.
    if (word == "multiply" || word == "colorburn") out = Ground::Light;
    else if (word == "screen" || word == "lighten" || word == "lineardodge") out = Ground::Dark;
    else if (word == "overlay" || word == "softlight") out = Ground::Mid;
    else if (word == "alpha") out = Ground::Clear;
    else return false;
    return true;
}

bool PlacementOf(const std::string& word, Placement& out) {
    static const struct {
        const char* word;
        Placement placement;
    } kWords[] = {
        {"full", Placement::Full},
        {"top", Placement::Top},
        {"bottom", Placement::Bottom},
        {"left", Placement::Left},
        {"right", Placement::Right},
        {"top-left", Placement::TopLeft},
        {"top-right", Placement::TopRight},
        {"bottom-left", Placement::BottomLeft},
        {"bottom-right", Placement::BottomRight},
        {"bottom-centre", Placement::BottomCentre},
        {"frame", Placement::Frame},
    };
    // On an unknown word out keeps its old value.
    for (const auto& w : kWords)
        if (word == w.word) {
            out = w.placement;
            return true;
        }
    return false;
}

bool SizeOf(Placement placement, const std::string& orientation, int32_t& width, int32_t& height) {
    const bool tall = orientation == "portrait";
    // "any" is sized as landscape. Another word fails for every placement, even where the size
    // ignores orientation, and leaves width and height unset.
    if (!tall && orientation != "landscape" && orientation != "any") return false;
    switch (placement) {
        case Placement::Full:
        case Placement::Frame:
            width = tall ? 512 : 768;
            height = tall ? 768 : 512;
            break;
        case Placement::Top:
        case Placement::Bottom:
            width = 1024;
            height = 128;
            break;
        case Placement::Left:
        case Placement::Right:
            width = 128;
            height = 1024;
            break;
        case Placement::BottomCentre:
            width = 360;
            height = 150;
            break;
        default:  // corners, drawn for a short side of about 700
            width = 240;
            height = 240;
            break;
    }
    return true;
}

uint32_t NameSeed(const std::string& name) {
    uint32_t h = 2166136261u;
    // Going through unsigned char keeps bytes above 127 from turning negative and flipping the
    // upper bits of h. The product wraps modulo 2^32, and an empty name returns the starting
    // value.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace assetgen
