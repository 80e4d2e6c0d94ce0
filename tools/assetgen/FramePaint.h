// Procedural frame pieces: mouldings cut into sides, edge ends and edge
// tiles, and corner ornaments. Every piece of one design shares one
// thickness, material and pattern period, so the pieces meet at one common
// scale and a tile repeats without a seam.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"

namespace assetgen {

enum class FrameRole {
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    TopTile,
    BottomTile,
    // Ornaments for the picture's inner corners, gathered in that corner of a clear square.
    DecorationTopLeft,
    DecorationTopRight,
    DecorationBottomLeft,
    DecorationBottomRight,
};

bool IsDecoration(FrameRole role);

// Manifest words: "side-left", "side-right", "end-top-left", "end-top-right",
// "end-bottom-left", "end-bottom-right", "tile-top", "tile-bottom",
// "decoration-top-left", "decoration-top-right", "decoration-bottom-left",
// "decoration-bottom-right". False for an unknown word.
bool FrameRoleOf(const std::string& word, FrameRole& out);

// Size of a piece of the design (seed) for a landscape or portrait picture.
void FramePieceSize(FrameRole role, bool portrait, uint32_t designSeed, int32_t& width, int32_t& height);

// Paints the piece; clear makes the inner edge of a side, end or tile
// transparent (decorations always have a clear ground).
void PaintFramePiece(Image& img, FrameRole role, bool clear, uint32_t designSeed);

// The package's frame pieces, below Assets/.
struct FrameAssetRow {
    std::string path;
    FrameRole role;
    bool png;
    bool clear;
    uint32_t seed;
};
const std::vector<FrameAssetRow>& FrameAssetTable();

}  // namespace assetgen
