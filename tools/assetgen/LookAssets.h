// Procedural art for the masks of the overlay, lomo, old book and ink-wash
// looks.
#pragma once

#include "Image.h"

namespace assetgen {

void PaintBookPage(Image& img);       // oldbook: aged page, stains, foxing, spine shadow at the left
void PaintTunnelVignette(Image& img);  // lomo2: clean centre, steep dark fall-off to the corners
void PaintRicePaper(Image& img);       // ricepaper: warm paper with long fibres

}  // namespace assetgen
