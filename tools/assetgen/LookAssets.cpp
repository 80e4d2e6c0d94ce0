/*
 * Paints three paper and vignette textures in layers, each laid over the one before, so the order
 * of the calls shapes the result. The noise, marks and grain take fixed seeds, a different one for
 * each layer.
 */
#include "LookAssets.h"

#include <cmath>

#include "Paint.h"

namespace assetgen {

void PaintBookPage(Image& img) {
    const Rgb page = {250, 238, 212};
    const Rgb stain = {200, 168, 120};
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float blot = SmoothStep(0.6f, 0.85f, Fractal(float(x), float(y), 96.0f, 4, 201u));
            Rgb c = Mix(page, stain, blot * 0.5f);
            // Shadow of the binding along the left edge, a lighter one on the right.
            const float u = float(x) / float(img.width);
            // The two shadows never meet: this one is gone at 16% of the width and the other
            // starts at 93%, so their sum below stays at 0.6 or less.
            const float spine = 1.0f - SmoothStep(0.0f, 0.16f, u);
            const float fore = SmoothStep(0.93f, 1.0f, u);
            c = Mix(c, {150, 120, 85}, spine * 0.6f + fore * 0.25f);
            img.Set(x, y, c);
        }
    Rng rng(202u);
    for (int i = 0; i < 90; ++i)
        Speck(img, rng.Uniform(0, float(img.width)), rng.Uniform(0, float(img.height)), rng.Uniform(0.8f, 3.5f),
              rng.Uniform(0.15f, 0.45f), {160, 110, 70});
    Grain(img, 4.0f, 203u);
    Vignette(img, 0.45f, 1.1f, 0.7f, {210, 180, 140});
}

void PaintTunnelVignette(Image& img) {
    Fill(img, {255, 255, 255});
    Vignette(img, 0.38f, 0.95f, 0.08f, {255, 255, 255});
    Grain(img, 3.0f, 211u);
}

void PaintRicePaper(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float cloud = (Fractal(float(x), float(y), 80.0f, 3, 221u) - 0.5f) * 10.0f;
            // Squeezing x and stretching y makes the noise eight times longer across than down,
            // which reads as fibres.
            const float fibre = (Fractal(float(x) * 0.25f, float(y) * 2.0f, 20.0f, 2, 222u) - 0.5f) * 8.0f;
            const float v = 246.0f + cloud + fibre;
            img.Set(x, y, {v, v - 5.0f, v - 16.0f});
        }
    Rng rng(223u);
    for (int i = 0; i < 40; ++i) {
        const float x = rng.Uniform(0, float(img.width)), y = rng.Uniform(0, float(img.height));
        // Half a turn covers every direction a line can have.
        const float a = rng.Uniform(0.0f, 3.14159f), len = rng.Uniform(8.0f, 30.0f);
        Stroke(img, x, y, x + std::cos(a) * len, y + std::sin(a) * len, 0.6f, 0.12f, {180, 165, 140});
    }
    Grain(img, 3.0f, 224u);
}

}  // namespace assetgen
