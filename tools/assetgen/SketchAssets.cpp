/*
 * Paints paper, grain and vignette pictures by stacking the primitives of Paint.h on an image
 * whose size the caller has chosen. A painter first lays a ground, either noise per pixel or flat
 * white, and may then add hatching, fibres, grain or a vignette. The order counts, because later
 * passes read the pixels already there and each store clips to 0..255. Every noise call has a
 * fixed seed, so layers stay unrelated to one another while a repeated run gives the same pattern.
 */
#include "SketchAssets.h"

#include <algorithm>
#include <cmath>

#include "Paint.h"

namespace assetgen {

namespace {

constexpr Rgb kWhite = {255, 255, 255};

// A dark ground (screened layers: black keeps the picture) with noise lifted
// towards lift.
void DarkNoise(Image& img, float base, float lift, float cell, uint32_t seed) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float n = Fractal(float(x), float(y), cell, 3, seed);
            // Squaring pushes the middle values down, so most of the ground stays dark with few
            // bright spots. With base 8 and lift 40, noise of 0.5 gives 18, not 28.
            const float v = base + lift * n * n;
            img.Set(x, y, {v, v, v});
        }
}

// Light strokes added onto a dark ground along one direction.
void Hatch(Image& img, float angle, float spacing, float strength, uint32_t seed) {
    const float ca = std::cos(angle), sa = std::sin(angle);
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // u runs along the angle, so the lines themselves lie at right angles to it: an angle
            // of 1.57 gives horizontal lines.
            const float u = x * ca + y * sa;
            const float line = 0.5f + 0.5f * std::cos(u * 6.2832f / spacing);
            // Low-frequency noise fades the lines in and out: none below 0.35, full strength from
            // 0.7.
            const float broken = SmoothStep(0.35f, 0.7f, Fractal(float(x), float(y), 18.0f, 2, seed));
            const Rgb c = img.Get(x, y);
            // The cube thins the lines: halfway between crest and trough only an eighth of the
            // strength is left.
            const float add = strength * line * line * line * broken;
            img.Set(x, y, {c.r + add, c.g + add, c.b + add});
        }
}

// A light fibre added along a short segment.
void LightFibre(Image& img, float x0, float y0, float x1, float y1, float amount) {
    // The extra step keeps the divisor at least 1 for a very short fibre. It also makes samples
    // closer than a pixel, so a pixel can receive the amount twice.
    const int steps = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const int32_t x = int32_t(x0 + (x1 - x0) * i / steps), y = int32_t(y0 + (y1 - y0) * i / steps);
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
        const Rgb c = img.Get(x, y);
        img.Set(x, y, {c.r + amount, c.g + amount, c.b + amount});
    }
}

}  // namespace

void PaintCurvesPaper(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float n = (Fractal(float(x), float(y), 32.0f, 3, 201u) - 0.5f) * 14.0f;
            img.Set(x, y, {252 + n, 246 + n, 236 + n});
        }
    // Grain goes on before the vignette so that it is darkened along with the paper.
    Grain(img, 3.0f, 202u);
    // The end radius lies beyond the corner, so the floor is not quite reached: at distance 1 the
    // fade is about 0.94 and the factor about 0.64.
    Vignette(img, 0.45f, 1.1f, 0.62f, {235, 220, 200});
}

void PaintSoftVignette(Image& img) {
    Fill(img, kWhite);
    // On pure white the positive half of the grain clips at 255, so it can only darken.
    Grain(img, 6.0f, 211u);
    Vignette(img, 0.35f, 1.05f, 0.45f, kWhite);
}

void PaintRoseVignette(Image& img) {
    Fill(img, kWhite);
    Vignette(img, 0.40f, 1.1f, 0.6f, {255, 210, 220});
}

void PaintSepiaPaper(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float n = (Fractal(float(x), float(y), 64.0f, 4, 221u) - 0.5f) * 26.0f;
            img.Set(x, y, {250 + n, 236 + n, 206 + n});
        }
    Grain(img, 5.0f, 222u);
}

void PaintStains(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float blot = SmoothStep(0.62f, 0.8f, Fractal(float(x), float(y), 96.0f, 4, 231u));
            // The colour is constant and the noise drives only the alpha: 0.62 or less is
            // transparent, 0.71 gives 75 and 0.8 or more gives 150.
            img.Set(x, y, {150, 105, 60}, blot * 150.0f);
        }
}

void PaintLightLeak(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // dx is measured from the right side and dy from the top, which puts the glow in the
            // top right corner. From a distance of 0.8 on, the picture is black.
            const float dx = float(img.width - x) / img.width, dy = float(y) / img.height;
            const float glow = 1.0f - SmoothStep(0.0f, 0.8f, std::sqrt(dx * dx + dy * dy));
            img.Set(x, y, Scale({255, 150, 60}, glow * glow));
        }
}

void PaintOvalVignette(Image& img) {
    Fill(img, kWhite);
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float dx = (x + 0.5f - img.width * 0.5f) / (img.width * 0.5f);
            const float dy = (y + 0.5f - img.height * 0.5f) / (img.height * 0.5f);
            // This distance is 1 at the middle of a side and about 1.41 at a corner, unlike
            // CornerDistance. A side's middle is thus mixed half way, to a red of about 172.
            img.Set(x, y, Mix(kWhite, {90, 70, 50}, SmoothStep(0.6f, 1.4f, std::sqrt(dx * dx + dy * dy))));
        }
}

void PaintColdGrain(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float n = (Fractal(float(x), float(y), 12.0f, 2, 241u) - 0.5f) * 20.0f;
            img.Set(x, y, {236 + n, 244 + n, 255 + n});
        }
    Grain(img, 8.0f, 242u);
}

void PaintDeepVignette(Image& img) {
    Fill(img, kWhite);
    // Here the end radius is the corner itself, so floor and tint apply in full there: white falls
    // to about 40, 42, 46.
    Vignette(img, 0.25f, 1.0f, 0.2f, {200, 210, 230});
}

void PaintPencilGrain(Image& img) {
    DarkNoise(img, 8.0f, 40.0f, 6.0f, 301u);
    Hatch(img, 0.78f, 5.0f, 30.0f, 302u);
}

void PaintPencilPaper(Image& img) {
    DarkNoise(img, 6.0f, 34.0f, 20.0f, 311u);
    Rng rng(312u);
    for (int i = 0; i < 60; ++i) {
        // The draws must keep this order, x, y, angle, length, since each one advances the
        // generator. Fibres may run past the border; LightFibre skips those samples.
        const float x = rng.Uniform(0, float(img.width)), y = rng.Uniform(0, float(img.height));
        const float a = rng.Uniform(0.0f, 6.28f), len = rng.Uniform(6.0f, 24.0f);
        LightFibre(img, x, y, x + std::cos(a) * len, y + std::sin(a) * len, 28.0f);
    }
}

void PaintFineGrain(Image& img) {
    // At cell 3 Fractal stops after two of the three octaves.
    DarkNoise(img, 4.0f, 46.0f, 3.0f, 321u);
    Grain(img, 6.0f, 322u);
}

void PaintSketchPaper(Image& img) {
    DarkNoise(img, 5.0f, 30.0f, 40.0f, 331u);
    Hatch(img, 1.57f, 9.0f, 10.0f, 332u);
    Grain(img, 4.0f, 333u);
}

void PaintColourGrain(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // A separate seed per channel makes the grain coloured; with one shared seed it would
            // be almost grey.
            const float r = Fractal(float(x), float(y), 5.0f, 2, 341u);
            const float g = Fractal(float(x), float(y), 5.0f, 2, 342u);
            const float b = Fractal(float(x), float(y), 5.0f, 2, 343u);
            img.Set(x, y, {6 + 44 * r * r, 6 + 40 * g * g, 6 + 50 * b * b});
        }
}

void PaintCrossHatch(Image& img) {
    DarkNoise(img, 6.0f, 24.0f, 8.0f, 351u);
    Hatch(img, 0.78f, 6.0f, 26.0f, 352u);
    // The second set adds to the first, so crossings are brightest. The angles mirror each other
    // and the spacings differ.
    Hatch(img, -0.78f, 7.0f, 20.0f, 353u);
}

void PaintDrawingPaper(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float tooth = (Fractal(float(x), float(y), 4.0f, 2, 361u) - 0.5f) * 18.0f;
            const float cloud = (Fractal(float(x), float(y), 80.0f, 3, 362u) - 0.5f) * 10.0f;
            // Tooth adds up to 9 either way and cloud up to 5, so v runs from 232 to 260 and the
            // top end clips to white. Lowering green and blue below v keeps the paper slightly
            // warm.
            const float v = 246.0f + tooth + cloud;
            img.Set(x, y, {v, v - 1.0f, v - 5.0f});
        }
    Vignette(img, 0.55f, 1.15f, 0.85f, kWhite);
}

}  // namespace assetgen
