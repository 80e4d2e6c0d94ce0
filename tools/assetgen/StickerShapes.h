// Sticker shapes as SVG path data in a 100 by 100 box: hearts, stars, speech
// bubbles, arrows, flowers, crowns, glasses, moustaches and the like. Shapes
// are drawn with even-odd fill, so a hole is a second subpath inside.
#pragma once

#include <cstdint>
#include <string>

namespace assetgen {

// Number of shape families.
int StickerShapeCount();

// Path data of family shape % count, varied by seed (points, petals, tilt).
std::string StickerShapePath(int shape, uint32_t seed);

// A shape file: one element whose d attribute holds the path data.
std::string StickerShapeFile(int shape, uint32_t seed);

}  // namespace assetgen
