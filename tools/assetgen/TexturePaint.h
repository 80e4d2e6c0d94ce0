// Procedural art for texture overlays and framed pieces, by the ground the
// layer's blend mode needs and the place the piece is laid at.
#pragma once

#include <cstdint>
#include <string>

#include "Image.h"

namespace assetgen {

// light: near-white (multiply), dark: near-black (screen, lighten),
// mid: mid-grey (overlay, soft light), clear: transparent (alpha pieces).
enum class Ground { Light, Dark, Mid, Clear };

// full: a whole-picture texture; the rest name the side or corner a piece is laid at.
enum class Placement { Full, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight, BottomCentre, Frame };

void PaintTexture(Image& img, Ground ground, Placement placement, uint32_t seed);

// For the asset table: one function per row.
template <Ground G, Placement P, uint32_t Seed>
void PaintTextureRow(Image& img) {
    PaintTexture(img, G, P, Seed);
}

// Manifest words: the blend mode a file serves ("multiply", "colorburn",
// "screen", "lighten", "lineardodge", "overlay", "softlight", "alpha") and its place ("full", "top",
// "bottom", "left", "right", "top-left", "top-right", "bottom-left",
// "bottom-right", "bottom-centre", "frame"). False for an unknown word.
bool GroundOf(const std::string& word, Ground& out);
bool PlacementOf(const std::string& word, Placement& out);

// Pixel size of a file by its place and orientation ("landscape", "portrait",
// or "any" for pieces, which are sized by their place alone).
bool SizeOf(Placement placement, const std::string& orientation, int32_t& width, int32_t& height);

// FNV-1a of a name, for per-file variation.
uint32_t NameSeed(const std::string& name);

}  // namespace assetgen
