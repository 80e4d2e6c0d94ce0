// Procedural art for the masks of the curves looks, the filter mix and the
// pencil sketches.
#pragma once

#include "Image.h"

namespace assetgen {

void PaintCurvesPaper(Image& img);     // r002: warm paper, soft vignette
void PaintSoftVignette(Image& img);    // r152_4: grainy round vignette
void PaintRoseVignette(Image& img);    // r154_4: light warm vignette
void PaintSepiaPaper(Image& img);      // r155_2: cream paper
void PaintStains(Image& img);          // r155_5: brown stains over transparency
void PaintLightLeak(Image& img);       // r155_6: dark ground, orange glow at a corner
void PaintOvalVignette(Image& img);    // r155_7: oval vignette
void PaintColdGrain(Image& img);       // r156_2: cold near-white grain
void PaintDeepVignette(Image& img);    // r156_6: strong vignette
void PaintPencilGrain(Image& img);     // s1800_3: dark ground, faint diagonal hatching
void PaintPencilPaper(Image& img);     // s1800_7: dark ground, light paper fibres
void PaintFineGrain(Image& img);       // s1801_2: dark fine grain
void PaintSketchPaper(Image& img);     // s1801_5: dark ground, fibres and tooth
void PaintColourGrain(Image& img);     // s1802_2: dark coloured grain
void PaintCrossHatch(Image& img);      // s1803_1: dark ground, cross hatching
void PaintDrawingPaper(Image& img);    // s1803_4, s1804_1: light paper for multiplying

}  // namespace assetgen
