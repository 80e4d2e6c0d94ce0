// Deterministic drawing primitives for the procedural assets: integer-hash
// noise (no library random generator, so every build gives the same bytes),
// smooth value noise, vignettes and strokes.
#pragma once

#include <cstdint>

#include "Image.h"

namespace assetgen {

// Hash of a lattice point to 0..1.
float Hash01(int32_t x, int32_t y, uint32_t seed);

// Small deterministic generator for placing marks.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t Next();
    // Uniform in [lo, hi).
    float Uniform(float lo, float hi);

private:
    uint32_t state_;
};

// Smooth value noise 0..1 with the given cell size in pixels.
float ValueNoise(float x, float y, float cell, uint32_t seed);
// A few octaves of value noise, 0..1.
float Fractal(float x, float y, float cell, int octaves, uint32_t seed);

// Distance of (x, y) from the image centre, 1 at the corners, for an image
// of w x h; aspect 1 measures a circle, otherwise an ellipse fitted to the sides.
float CornerDistance(int32_t x, int32_t y, int32_t w, int32_t h);
float EdgeDistance(int32_t x, int32_t y, int32_t w, int32_t h);

float SmoothStep(float e0, float e1, float v);
float Clamp01(float v);
Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scale(Rgb c, float f);

// Fills with a colour.
void Fill(Image& img, Rgb c);
// Multiplies every pixel by a vignette that keeps the centre and darkens
// towards the corners down to floor (0..1) between the radii start and end.
void Vignette(Image& img, float start, float end, float floor, Rgb edgeTint);
// Adds signed grain of the given amplitude (0..255 units).
void Grain(Image& img, float amplitude, uint32_t seed);
// Multiplies a dark, antialiased line segment into the image.
void Stroke(Image& img, float x0, float y0, float x1, float y1, float width, float strength, Rgb ink);
// Multiplies a dark soft dot into the image.
void Speck(Image& img, float cx, float cy, float radius, float strength, Rgb ink);

}  // namespace assetgen
