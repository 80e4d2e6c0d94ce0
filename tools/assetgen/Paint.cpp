/*
 * Reads and writes RGBA pixels and builds noise, vignettes, grain and soft marks on top of that.
 * Colours are worked out as floats in 0..255 units and are clamped and rounded when Set stores
 * them, so each pass starts from the rounded result of the one before. Randomness comes from
 * integer hashing of coordinates and seeds, or from the running state of an Rng. The passes that
 * modify a picture read the alpha byte directly and hand it back to Set, because Get returns
 * colour only.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
// Rounds to the nearest byte, so 3.4 gives 3 and 254.6 gives 255. The limits are tested first
// because converting an out-of-range float to an integer is undefined.
uint8_t ToByte(float v) {
    if (v <= 0.0f) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v + 0.5f);
}
}  // namespace

// Does no bounds check: x and y must lie inside the image.
void Image::Set(int32_t x, int32_t y, Rgb c, float a) {
    uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(a);
}

Rgb Image::Get(int32_t x, int32_t y) const {
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {float(p[0]), float(p[1]), float(p[2])};
}

float Hash01(int32_t x, int32_t y, uint32_t seed) {
    // Unsigned arithmetic makes the overflow well defined, and negative coordinates simply wrap,
    // so lattice points left of or above zero hash as well.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Only 24 bits are kept because a float holds them exactly; the result therefore stays below
    // 1, which a rounded 32-bit value might not.
    return float(h & 0xFFFFFF) / float(0x1000000);
}

// A xorshift step. Every call advances the state, so adding or reordering draws changes all later
// values.
uint32_t Rng::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Rng::Uniform(float lo, float hi) {
    return lo + (hi - lo) * (float(Next() & 0xFFFFFF) / float(0x1000000));
}

float ValueNoise(float x, float y, float cell, uint32_t seed) {
    const float fx = x / cell;
    const float fy = y / cell;
    // floor, not truncation, keeps cells equal across zero: x = -1 with cell 4 gives -0.25, cell
    // -1 and an offset of 0.75.
    const int32_t ix = int32_t(std::floor(fx));
    const int32_t iy = int32_t(std::floor(fy));
    float tx = fx - float(ix);
    float ty = fy - float(iy);
    // The fade has zero slope at both ends, which hides the cell borders. An offset of 0.25
    // becomes about 0.156.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = Hash01(ix, iy, seed);
    const float b = Hash01(ix + 1, iy, seed);
    const float c = Hash01(ix, iy + 1, seed);
    const float d = Hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Each octave halves amplitude and cell size, and dividing by norm brings the sum back to 0..1. At
// least one octave is needed, or norm stays zero.
float Fractal(float x, float y, float cell, int octaves, uint32_t seed) {
    float sum = 0.0f, norm = 0.0f, amp = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ValueNoise(x, y, cell, seed + uint32_t(o) * 101u);
        norm += amp;
        amp *= 0.5f;
        cell *= 0.5f;
        // Detail finer than a pixel is dropped. Cell 3 with three octaves runs at 3 and 1.5, then
        // stops at 0.75.
        if (cell < 1.0f) break;
    }
    return sum / norm;
}

float CornerDistance(int32_t x, int32_t y, int32_t w, int32_t h) {
    const float dx = (x + 0.5f - w * 0.5f) / (w * 0.5f);
    const float dy = (y + 0.5f - h * 0.5f) / (h * 0.5f);
    // Each axis reaches 1 at its side, so halving the sum of squares puts the corner at 1 and the
    // middle of a side at about 0.71.
    return std::sqrt((dx * dx + dy * dy) * 0.5f);
}

float EdgeDistance(int32_t x, int32_t y, int32_t w, int32_t h) {
    const float dx = std::min(x + 0.5f, w - x - 0.5f) / (w * 0.5f);
    const float dy = std::min(y + 0.5f, h - y - 0.5f) / (h * 0.5f);
    return std::min(dx, dy);
}

// e0 and e1 must differ, since their difference is the divisor.
float SmoothStep(float e0, float e1, float v) {
    const float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb Scale(Rgb c, float f) { return {c.r * f, c.g * f, c.b * f}; }

void Fill(Image& img, Rgb c) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) img.Set(x, y, c);
}

void Vignette(Image& img, float start, float end, float floor, Rgb edgeTint) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float t = SmoothStep(start, end, CornerDistance(x, y, img.width, img.height));
            const Rgb c = img.Get(x, y);
            // Brightness and tint follow the same t. With floor 0.62, t = 0.5 gives a factor of
            // 0.81.
            const float f = 1.0f - (1.0f - floor) * t;
            const Rgb tint = Mix({255, 255, 255}, edgeTint, t);
            img.Set(x, y, {c.r * f * tint.r / 255.0f, c.g * f * tint.g / 255.0f, c.b * f * tint.b / 255.0f},
                    img.rgba[(size_t(y) * img.width + x) * 4 + 3]);
        }
}

void Grain(Image& img, float amplitude, uint32_t seed) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // One signed offset goes to all three channels, so grain shifts brightness and not
            // hue, except where a channel clips.
            const float n = (Hash01(x, y, seed) - 0.5f) * 2.0f * amplitude;
            const Rgb c = img.Get(x, y);
            img.Set(x, y, {c.r + n, c.g + n, c.b + n}, img.rgba[(size_t(y) * img.width + x) * 4 + 3]);
        }
}

namespace {
void Darken(Image& img, int32_t x, int32_t y, float cover, Rgb ink) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height || cover <= 0.0f) return;
    const Rgb c = img.Get(x, y);
    // Ink works as a filter: 255 leaves a channel alone. A channel of 200 under ink 51 aims at 40,
    // and half cover gives 120.
    const Rgb target = {c.r * ink.r / 255.0f, c.g * ink.g / 255.0f, c.b * ink.b / 255.0f};
    img.Set(x, y, Mix(c, target, Clamp01(cover)), img.rgba[(size_t(y) * img.width + x) * 4 + 3]);
}
}  // namespace

void Stroke(Image& img, float x0, float y0, float x1, float y1, float width, float strength, Rgb ink) {
    const float minX = std::min(x0, x1) - width - 1, maxX = std::max(x0, x1) + width + 1;
    const float minY = std::min(y0, y1) - width - 1, maxY = std::max(y0, y1) + width + 1;
    const float dx = x1 - x0, dy = y1 - y0;
    // The lower limit avoids dividing by zero when both ends coincide; t is then 0 and the stroke
    // becomes a round dot.
    const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int32_t y = std::max(0, int32_t(minY)); y <= std::min(img.height - 1, int32_t(maxY)); ++y)
        for (int32_t x = std::max(0, int32_t(minX)); x <= std::min(img.width - 1, int32_t(maxX)); ++x) {
            const float px = x + 0.5f - x0, py = y + 0.5f - y0;
            const float t = Clamp01((px * dx + py * dy) / len2);
            const float ex = px - t * dx, ey = py - t * dy;
            const float d = std::sqrt(ex * ex + ey * ey);
            // Full strength holds to half the width and fades over one more pixel: width 4 is
            // solid to 2 and gone at 3. The box above is wide enough to contain that fade.
            Darken(img, x, y, strength * (1.0f - SmoothStep(width * 0.5f, width * 0.5f + 1.0f, d)), ink);
        }
}

void Speck(Image& img, float cx, float cy, float radius, float strength, Rgb ink) {
    for (int32_t y = std::max(0, int32_t(cy - radius - 1)); y <= std::min(img.height - 1, int32_t(cy + radius + 1)); ++y)
        for (int32_t x = std::max(0, int32_t(cx - radius - 1)); x <= std::min(img.width - 1, int32_t(cx + radius + 1));
             ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            Darken(img, x, y, strength * (1.0f - SmoothStep(radius * 0.6f, radius + 0.5f, d)), ink);
        }
}

}  // namespace assetgen
