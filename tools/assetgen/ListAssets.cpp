/*
 * Draws the small pictures for the catalog lists and names them in one table. Each row pairs a
 * relative file name and two dimensions with the function that paints that picture. The painters
 * compute each pixel from its position and the image size, and keep no state between calls. The
 * category pictures share one template and differ only in their two tones and a seed.
 */
#include "ListAssets.h"

#include <cmath>

#include "Paint.h"

namespace assetgen {

namespace {

// A category picture: a diagonal wash between two tones with soft hills.
template <int R0, int G0, int B0, int R1, int G1, int B1, unsigned Seed>
void PaintCategory(Image& img) {
    // Tones and seed are template arguments, so each set makes a function that takes just the
    // image and can stand in a table row.
    const Rgb a = {float(R0), float(G0), float(B0)};
    const Rgb b = {float(R1), float(G1), float(B1)};
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // Runs from 0 at the top left corner to almost 1 at the bottom right: 318 / 320 on a
            // 160 x 160 picture.
            const float t = Clamp01((x + y) / float(img.width + img.height));
            const float hill = Fractal(float(x), float(y), 48.0f, 3, Seed) - 0.5f;
            // The noise shifts the horizon column by column and row by row: with hill at 0 it lies
            // at y = 99.2 of 160, with hill at 0.2 at y = 104. Below it the wash drops to 78%.
            const float horizon = y > img.height * (0.62f + 0.15f * hill) ? 0.78f : 1.0f;
            img.Set(x, y, Scale(Mix(a, b, t), horizon));
        }
    Grain(img, 3.0f, Seed + 1u);
    Vignette(img, 0.5f, 1.1f, 0.75f, Scale(a, 0.6f));
}

// The logo: a light ring on a clear ground.
void PaintLogo(Image& img) {
    // For 64 pixels the centre is 31.5, between two pixels, which keeps the ring symmetric. The
    // width serves both axes, so the image must be square and at least 2 pixels wide.
    const float c = (img.width - 1) / 2.0f;
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float d = std::hypot(x - c, y - c) / c;
            // Full at 0.7 of the radius, gone at 0.58 and 0.82; the dot below is full up to 0.25
            // and gone at 0.3, so the two never overlap.
            const float ring = Clamp01(1.0f - std::fabs(d - 0.7f) / 0.12f);
            const float dot = Clamp01((0.3f - d) / 0.05f);
            img.Set(x, y, {245, 245, 245}, 255.0f * std::max(ring, dot));
        }
}

// The placeholder of a thumbnail still rendering: a grey tile with a frame.
void PaintPlaceholder(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const bool edge = x < 4 || y < 4 || x >= img.width - 4 || y >= img.height - 4;
            img.Set(x, y, edge ? Rgb{150, 150, 150} : Rgb{72, 72, 76});
        }
}

// The title banner: a dark band with a warm light streak.
void PaintBanner(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // The streak slopes by one pixel in ten: on the 480 x 120 banner its middle runs from
            // y = 36 at the left to about 84 at the right. Twelve pixels off the middle it has
            // faded to 37%.
            const float streak = std::exp(-std::pow((y - img.height * 0.5f - (x - img.width * 0.5f) * 0.1f) / 12.0f, 2.0f));
            img.Set(x, y, Mix({24, 24, 30}, {250, 190, 110}, 0.8f * streak));
        }
}

}  // namespace

const std::vector<AssetRow>& ListAssetRows() {
    // The escape \x81 ends at the "r" because that is no hex digit; a letter from a to f there
    // would be read as part of it.
    static const std::vector<AssetRow> rows = {
        // The crema file name begins with U+0441 (UTF-8 d1 81).
        {"filterGroups/\xd1\x81rema.jpg", 160, 160, false, PaintCategory<245, 228, 200, 190, 150, 110, 501u>},
        {"filterGroups/lighter.jpg", 160, 160, false, PaintCategory<255, 250, 235, 200, 215, 230, 502u>},
        {"filterGroups/sunny.jpg", 160, 160, false, PaintCategory<255, 214, 90, 240, 130, 50, 503u>},
        {"filterGroups/sketch.jpg", 160, 160, false, PaintCategory<235, 235, 235, 90, 90, 90, 504u>},
        {"filterGroups/cinema.jpg", 160, 160, false, PaintCategory<30, 70, 90, 220, 150, 80, 505u>},
        {"filterGroups/twilight.jpg", 160, 160, false, PaintCategory<60, 50, 120, 230, 120, 120, 506u>},
        {"filterGroups/modern.jpg", 160, 160, false, PaintCategory<40, 180, 190, 240, 240, 240, 507u>},
        {"filterGroups/color_g.jpg", 160, 160, false, PaintCategory<90, 190, 90, 240, 220, 80, 508u>},
        {"filterGroups/ultra.jpg", 160, 160, false, PaintCategory<255, 40, 120, 40, 80, 255, 509u>},
        {"filterGroups/gray.jpg", 160, 160, false, PaintCategory<200, 200, 200, 50, 50, 50, 510u>},
        {"filterGroups/rose.jpg", 160, 160, false, PaintCategory<250, 200, 210, 200, 90, 120, 511u>},
        {"filterGroups/deeper.jpg", 160, 160, false, PaintCategory<20, 40, 80, 10, 110, 120, 512u>},
        {"filterGroups/old.jpg", 160, 160, false, PaintCategory<200, 170, 120, 110, 80, 50, 513u>},
        {"filterGroups/duotone.jpg", 160, 160, false, PaintCategory<250, 120, 60, 40, 40, 140, 514u>},
        {"filterGroups/freak.jpg", 160, 160, false, PaintCategory<120, 255, 60, 200, 0, 220, 515u>},
        {"addonsIcons/logo.png", 64, 64, true, PaintLogo},
        {"i_start.png", 96, 96, false, PaintPlaceholder},
        {"banner.png", 480, 120, false, PaintBanner},
    };
    return rows;
}

}  // namespace assetgen
