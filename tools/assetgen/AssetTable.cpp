// Procedural art for the masks the effect families load. Multiply layers are
// a near-white ground with marks (so untouched areas keep the picture),
// alpha-over layers are transparent where the picture shows through.
#include "AssetTable.h"

#include <cmath>

#include "ListAssets.h"
#include "LookAssets.h"
#include "Paint.h"
#include "SketchAssets.h"
#include "TexturePaint.h"

namespace assetgen {

namespace {

// White is the neutral value of a multiply layer: 255 / 255 = 1 leaves the picture as it is. That
// is why it serves as the ground, and as the far end of several mixes below.
constexpr Rgb kWhite = {255, 255, 255};

// Round lomo vignette: clean centre, corners down to about a quarter.
void PaintLomoVignette(Image& img) {
    Fill(img, kWhite);
    // Going by the calls here, the third number sets how much light is left at the corners, and
    // lower is darker: 0.22 here, 0.12 for the heavy vignette, 0.8 for the faint falloff on the
    // scratches.
    Vignette(img, 0.30f, 1.05f, 0.22f, kWhite);
}

// Cool paper: blue-white ground with fine fibres and a soft edge.
void PaintCoolPaper(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // Stepping y four times as fast as x squeezes the noise vertically, so its features
            // come out about four times as wide as tall and read as fibres lying across the sheet.
            const float fibre = Fractal(x * 1.0f, y * 4.0f, 24.0f, 3, 11u) - 0.5f;
            // One offset is shared by the three channels, so a fibre changes brightness and hardly
            // the hue. A noise value of 0.25 gives n = -4.5 and the colour 233.5, 239.5, 250.5.
            const float n = fibre * 18.0f;
            img.Set(x, y, {238 + n, 244 + n, 255 + n});
        }
    // Grain has to follow the loop, which sets every pixel and would wipe it out. The vignette
    // comes last so that it shades the grain too.
    Grain(img, 4.0f, 12u);
    Vignette(img, 0.45f, 1.1f, 0.72f, {225, 232, 255});
}

// Aged paper: cream ground, brown stains and foxing, darker worn edges.
void PaintAgedPaper(Image& img) {
    const Rgb cream = {252, 238, 210};
    const Rgb stain = {196, 160, 112};
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // Noise below 0.58 leaves plain cream, so the stains form separate islands and not an
            // even tint. Halfway, at 0.70, blot is 0.5.
            const float blot = SmoothStep(0.58f, 0.82f, Fractal(float(x), float(y), 128.0f, 4, 21u));
            // The factor 0.55 caps the stain at a little over half strength. With blot at 1, red
            // goes from 252 to 252 - 56 * 0.55 = 221.2, so the darkest blot still lets the cream
            // through.
            img.Set(x, y, Mix(cream, stain, blot * 0.55f));
        }
    Rng rng(22u);
    // The number of specks is fixed and does not follow the canvas, so a larger image would look
    // more sparsely spotted. Positions do scale with width and height.
    for (int i = 0; i < 60; ++i)
        Speck(img, rng.Uniform(0, float(img.width)), rng.Uniform(0, float(img.height)), rng.Uniform(1.0f, 4.0f),
              rng.Uniform(0.2f, 0.5f), {170, 120, 80});
    Grain(img, 5.0f, 23u);
    Vignette(img, 0.40f, 1.05f, 0.55f, {215, 175, 130});
}

// Film scratches: white ground, thin vertical lines and dust, light edge falloff.
void PaintScratches(Image& img) {
    Fill(img, kWhite);
    // Scratches and dust draw from this one generator in turn. Adding or removing a draw in the
    // first loop moves all the dust as well.
    Rng rng(31u);
    for (int i = 0; i < 18; ++i) {
        const float x = rng.Uniform(0, float(img.width));
        // A scratch may start above the top edge or run past the bottom. For a height of 512, y0
        // lies between about -102 and 307 and the length between about 102 and 512, so Stroke is
        // given points outside the image.
        const float y0 = rng.Uniform(-0.2f, 0.6f) * img.height;
        const float y1 = y0 + rng.Uniform(0.2f, 1.0f) * img.height;
        // The lower end shifts by at most 6 pixels sideways. Over the shortest scratch of a 512
        // high image, about 102 pixels, that is a lean of some 3 degrees, so the lines still look
        // vertical.
        Stroke(img, x, y0, x + rng.Uniform(-6.0f, 6.0f), y1, rng.Uniform(0.6f, 1.6f), rng.Uniform(0.25f, 0.6f),
               {90, 90, 90});
    }
    for (int i = 0; i < 80; ++i)
        Speck(img, rng.Uniform(0, float(img.width)), rng.Uniform(0, float(img.height)), rng.Uniform(0.5f, 2.0f),
              rng.Uniform(0.3f, 0.8f), {60, 60, 60});
    Vignette(img, 0.55f, 1.1f, 0.8f, kWhite);
}

// Dust and grain: white ground with grain, specks and short hairs.
void PaintDust(Image& img) {
    // This ground is slightly below white, so even its unmarked areas darken a multiplied picture
    // a little: 250 / 255 is about 0.98.
    Fill(img, {250, 250, 250});
    // Grain goes on before the specks and hairs, so those marks stay even in tone on top of it.
    Grain(img, 9.0f, 41u);
    Rng rng(42u);
    for (int i = 0; i < 140; ++i)
        Speck(img, rng.Uniform(0, float(img.width)), rng.Uniform(0, float(img.height)), rng.Uniform(0.6f, 2.5f),
              rng.Uniform(0.3f, 0.9f), {40, 40, 40});
    // Each hair is a chain of six strokes of 6 pixels, 36 pixels along its length at most whatever
    // the size of the image. It may leave the canvas, since only its starting point is kept
    // inside.
    for (int i = 0; i < 14; ++i) {
        float x = rng.Uniform(0, float(img.width)), y = rng.Uniform(0, float(img.height));
        // The range 0 to 6.28 is close to a full turn in radians, so hairs start off in any
        // direction.
        float angle = rng.Uniform(0.0f, 6.28f);
        for (int s = 0; s < 6; ++s) {
            const float nx = x + std::cos(angle) * 6.0f, ny = y + std::sin(angle) * 6.0f;
            Stroke(img, x, y, nx, ny, 0.8f, 0.6f, {50, 50, 50});
            // The next stroke starts where this one ended, which keeps the hair unbroken.
            x = nx;
            y = ny;
            // The heading changes by at most 0.6 radians, about 34 degrees, per step. The turn
            // adds to the last heading and does not replace it, so the hair curls and does not
            // zigzag at random.
            angle += rng.Uniform(-0.6f, 0.6f);
        }
    }
}

// Worn white photo border over a transparent middle.
void PaintWhiteBorder(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float edge = EdgeDistance(x, y, img.width, img.height);
            // With noise from 0 to 1 this shifts the border line by up to 0.015 either way, in the
            // same unit as the edge distance. That is what makes the inner rim look worn and not
            // ruled.
            const float wobble = (Fractal(float(x), float(y), 16.0f, 3, 51u) - 0.5f) * 0.03f;
            // Opacity is full up to 0.07 from the edge and gone from 0.11 on. Halfway, at 0.09, a
            // is 0.5 and the pixel gets alpha 127.5.
            const float a = 1.0f - SmoothStep(0.07f, 0.11f, edge + wobble);
            const float shade = 246.0f + (Hash01(x, y, 52u) - 0.5f) * 10.0f;
            // Blue is kept 8 and green 2 below red for a faint yellowing. This is the one painter
            // here that passes an alpha to Set, so its table row needs the alpha flag and a format
            // that stores it, PNG.
            img.Set(x, y, {shade, shade - 2.0f, shade - 8.0f}, a * 255.0f);
        }
}

// Heavy vignette with grain.
void PaintDarkVignette(Image& img) {
    Fill(img, kWhite);
    Grain(img, 7.0f, 61u);
    // The first and third numbers are the lowest of the Vignette calls in these painters, so the
    // shading begins nearest the centre and ends darkest. It runs after the grain, which therefore
    // fades with it.
    Vignette(img, 0.20f, 1.0f, 0.12f, kWhite);
}

// Coloured tint sweep: warm top left to cool bottom right, near white.
void PaintTintSweep(Image& img) {
    const Rgb warm = {255, 222, 190};
    const Rgb cool = {205, 215, 255};
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // Averaging the two fractions gives 0 at the top left and just under 1 at the bottom
            // right. The other two corners land near 0.5, so the white band runs along the
            // diagonal between them.
            const float t = (float(x) / img.width + float(y) / img.height) * 0.5f;
            // The two ramps meet at 0.5 without overlapping: the warm tint is fully gone before
            // the cool one begins, so the two never mix directly. At t = 0.25 the ramp is 0.5 and
            // the colour is 255, 238.5, 222.5.
            const Rgb mid = Mix(warm, kWhite, SmoothStep(0.0f, 0.5f, t));
            img.Set(x, y, Mix(mid, cool, SmoothStep(0.5f, 1.0f, t)));
        }
}

// Folded paper: light texture with two soft creases.
void PaintCreasedPaper(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // The texture varies by up to 11 levels either way for noise from 0 to 1. The base
            // colours below keep blue lowest, for a slightly warm sheet.
            const float n = (Fractal(float(x), float(y), 48.0f, 4, 71u) - 0.5f) * 22.0f;
            img.Set(x, y, {248 + n, 246 + n, 240 + n});
        }
    const float w = float(img.width), h = float(img.height);
    // Crease ends are fractions of the canvas, so the folds keep their place at other sizes. At
    // 512 wide this one runs from x = 245.8 at the top to 266.2 at the bottom; the slight slant
    // keeps it from looking printed.
    Stroke(img, w * 0.48f, 0.0f, w * 0.52f, h, 3.0f, 0.35f, {150, 145, 140});
    Stroke(img, 0.0f, h * 0.36f, w, h * 0.33f, 2.5f, 0.3f, {150, 145, 140});
    // Grain and vignette follow the creases so that the folds take on the same grain and shading
    // as the sheet.
    Grain(img, 3.0f, 72u);
    Vignette(img, 0.5f, 1.1f, 0.75f, kWhite);
}

// Oval vignette with warm edges.
void PaintWarmOval(Image& img) {
    Fill(img, kWhite);
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // Adding 0.5 measures from the pixel's centre, which keeps the oval symmetric. Each
            // axis is divided by its own half size, so on a canvas that is not square the shape
            // stretches into an ellipse that fits it.
            const float dx = (x + 0.5f - img.width * 0.5f) / (img.width * 0.5f);
            const float dy = (y + 0.5f - img.height * 0.5f) / (img.height * 0.5f);
            // In these units the middle of a side is at distance 1 and a corner at about 1.41. The
            // corners are thus past 1.35 and fully brown, while the side middles reach only about
            // 0.59 of the tint.
            const float t = SmoothStep(0.55f, 1.35f, std::sqrt(dx * dx + dy * dy));
            img.Set(x, y, Mix(kWhite, {150, 95, 50}, t));
        }
}

// Film grain with faint horizontal banding.
void PaintBandedGrain(Image& img) {
    for (int32_t y = 0; y < img.height; ++y) {
        // The two waves repeat about every 70 and 273 rows, so the bands do not look evenly
        // spaced. Their sum stays between 234 and 254 before the grain. The value depends on y
        // alone and is worked out once per row.
        const float band = 244.0f + 6.0f * std::sin(y * 0.09f) + 4.0f * std::sin(y * 0.023f + 1.0f);
        for (int32_t x = 0; x < img.width; ++x) img.Set(x, y, {band, band, band});
    }
    Grain(img, 12.0f, 81u);
}

// Canvas weave.
void PaintCanvas(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // A factor of 1.1 radians per pixel repeats the thread about every 5.7 pixels. Adding
            // 0.5 after halving moves the sine into 0 to 1, so that the product below is never
            // negative.
            const float warp = std::sin(x * 1.1f) * 0.5f + 0.5f;
            const float weft = std::sin(y * 1.1f) * 0.5f + 0.5f;
            // Multiplying the two waves brightens the points where both peak and leaves a grid of
            // bumps, where a sum would show stripes. With hash and noise from 0 to 1, v stays
            // between 221 and 253 and so below white.
            const float v = 232.0f + 10.0f * (warp * weft) + (Hash01(x, y, 91u) - 0.5f) * 10.0f +
                            (Fractal(float(x), float(y), 64.0f, 2, 92u) - 0.5f) * 12.0f;
            img.Set(x, y, {v, v - 3.0f, v - 10.0f});
        }
}

// Burnt edges: clean middle, ragged brown to near-black rim.
void PaintBurntEdges(Image& img) {
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // The same shifted distance feeds both burns below, so the brown and the black edge
            // follow one ragged outline. Separate noise for each would let black patches drift
            // away from the brown.
            const float ragged = (Fractal(float(x), float(y), 40.0f, 4, 101u) - 0.5f) * 0.12f;
            const float e = EdgeDistance(x, y, img.width, img.height) + ragged;
            // Brown is at full strength up to 0.04 and ends at 0.22, well beyond the black, which
            // ends at 0.07. This leaves a brown band between the black rim and the clean middle.
            const float scorch = 1.0f - SmoothStep(0.04f, 0.22f, e);
            // The underscore is needed because char is a keyword.
            const float char_ = 1.0f - SmoothStep(0.0f, 0.07f, e);
            Rgb c = Mix(kWhite, {170, 110, 55}, scorch);
            // The black is mixed over the browned colour, not over white, so the order of the two
            // mixes matters. At e = 0.07 the black share is 0 and the brown share about 0.93;
            // nearer the edge the black takes over.
            c = Mix(c, {35, 22, 12}, char_);
            img.Set(x, y, c);
        }
}

// Cool sky tint at the top fading to white, with a soft vignette.
void PaintCoolTop(Image& img) {
    for (int32_t y = 0; y < img.height; ++y) {
        // The tint is gone at 65 percent of the height. In a 512 high image the rows from 333 down
        // are plain white until the vignette shades them.
        const float t = SmoothStep(0.0f, 0.65f, float(y) / img.height);
        const Rgb c = Mix({190, 210, 250}, kWhite, t);
        for (int32_t x = 0; x < img.width; ++x) img.Set(x, y, c);
    }
    Vignette(img, 0.45f, 1.1f, 0.6f, kWhite);
}

}  // namespace

const std::vector<AssetRow>& AssetTable() {
    // The table is built once, on the first call, and then kept for the rest of the program, so
    // the returned reference stays valid and later calls, such as the count for the stamp, are
    // cheap.
    static const std::vector<AssetRow> rows = [] {
        // A row gives path, width, height, alpha flag and painter. The path's ending picks the
        // encoder in assetgen, separately from the flag, and one other than .png or .jpg counts as
        // a failure. Rows that need transparency must therefore set the flag and use .png as well;
        // masks/r002.png shows that a PNG may also be opaque. Each PaintTextureRow instance is a
        // function of its own, with ground, placement and number fixed at compile time, so it fits
        // the same painter field as the plain functions.
        std::vector<AssetRow> r = {
        // Toning and simple mask effects, and the lomo vignette.
        {"masks/r004.jpg", 512, 512, false, PaintLomoVignette},
        {"masks/r006.jpg", 512, 512, false, PaintCoolPaper},
        {"masks/r007.jpg", 512, 512, false, PaintAgedPaper},
        {"masks/r008.jpg", 512, 512, false, PaintScratches},
        {"masks/r009.jpg", 512, 512, false, PaintDust},
        {"masks/r011.png", 512, 512, true, PaintWhiteBorder},
        {"masks/r012.jpg", 512, 512, false, PaintDarkVignette},
        {"masks/mask16.jpg", 512, 512, false, PaintTintSweep},
        {"masks/r17mask.jpg", 512, 512, false, PaintCreasedPaper},
        {"masks/r22mask.jpg", 512, 512, false, PaintWarmOval},
        {"masks/r23mask.jpg", 512, 512, false, PaintBandedGrain},
        {"masks/r24mask.jpg", 512, 512, false, PaintCanvas},
        {"masks/r25mask.jpg", 512, 512, false, PaintBurntEdges},
        {"masks/r26mask.jpg", 512, 512, false, PaintCoolTop},
        // Texture overlays: multiply layers on near-white, screen layers on
        // near-black, overlay layers on mid-grey, pieces on a clear ground.
        {"masks/noise021_1.jpg", 768, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 1003u>},
        {"masks/noise021_2water.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 2103u>},
        {"masks/noise020_1.jpg", 768, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 2000u>},
        {"masks/noise020_2fire.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 2001u>},
        {"masks/noise001shadow.jpg", 768, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 1007u>},
        {"masks/noise19heart.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 1900u>},
        {"masks/noise1010v.jpg", 512, 768, false, PaintTextureRow<Ground::Dark, Placement::Full, 1010u>},
        {"masks/noise011light.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 1101u>},
        {"masks/noise004brush.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 407u>},
        {"masks/noise003akvarel.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 301u>},
        {"masks/noise002fabric.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 202u>},
        {"masks/noise005rust.jpg", 768, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 500u>},
        {"masks/noise009frame.jpg", 768, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 902u>},
        {"masks/noise010scratch.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 1011u>},
        {"masks/noise014noise.jpg", 768, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 1400u>},
        {"masks/noise1041_1.jpg", 768, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 4101u>},
        {"masks/noise1041_2.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 4102u>},
        {"masks/noise1042.jpg", 768, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 4200u>},
        {"masks/noise1043.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 4300u>},
        {"masks/noise1044.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 4401u>},
        {"masks/noise1045.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 4503u>},
        {"masks/noise1181_1.jpg", 512, 768, false, PaintTextureRow<Ground::Mid, Placement::Full, 1181u>},
        {"masks/noise1181_2.jpg", 512, 768, false, PaintTextureRow<Ground::Dark, Placement::Full, 11812u>},
        {"masks/noise1182_1.jpg", 512, 768, false, PaintTextureRow<Ground::Dark, Placement::Full, 11821u>},
        {"masks/noise1183_1.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 11832u>},
        {"masks/noise1187_1.jpg", 512, 768, false, PaintTextureRow<Ground::Dark, Placement::Full, 11874u>},
        {"masks/noise1184_1.jpg", 240, 240, false, PaintTextureRow<Ground::Dark, Placement::BottomRight, 11841u>},
        {"masks/noise1185_1.png", 240, 240, true, PaintTextureRow<Ground::Clear, Placement::TopLeft, 11851u>},
        {"masks/noise1185_2.png", 240, 240, true, PaintTextureRow<Ground::Clear, Placement::BottomLeft, 11852u>},
        {"masks/noise1185_3.png", 240, 240, true, PaintTextureRow<Ground::Clear, Placement::BottomRight, 11853u>},
        {"masks/noise1186_1.png", 240, 240, true, PaintTextureRow<Ground::Clear, Placement::TopLeft, 11861u>},
        {"masks/noise1186_2.png", 240, 240, true, PaintTextureRow<Ground::Clear, Placement::TopRight, 11862u>},
        {"masks/noise1188_2.png", 1024, 128, true, PaintTextureRow<Ground::Clear, Placement::Top, 11882u>},
        {"masks/noise1188_1.png", 1024, 128, true, PaintTextureRow<Ground::Clear, Placement::Bottom, 11881u>},
        // Brush, collage and mirror textures and backgrounds.
        {"textures/tex0.jpg", 512, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7000u>},
        {"textures/tex1.jpg", 512, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7001u>},
        {"textures/tex2.jpg", 512, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 7002u>},
        {"textures/tex3.jpg", 512, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7003u>},
        {"textures/tex4.jpg", 512, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7004u>},
        {"textures/tex5.jpg", 512, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 7005u>},
        {"textures/tex6.jpg", 512, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7006u>},
        {"textures/tex7.jpg", 512, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7007u>},
        {"textures/tex8.jpg", 512, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 7008u>},
        {"textures/tex9.jpg", 512, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7009u>},
        {"textures/tex10.jpg", 512, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7010u>},
        {"textures/tex11.jpg", 512, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 7011u>},
        {"textures/tex12.jpg", 512, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7012u>},
        {"textures/tex13.jpg", 512, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7013u>},
        {"textures/tex14.jpg", 512, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 7014u>},
        {"textures/tex15.jpg", 512, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7015u>},
        {"textures/tex16.jpg", 512, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7016u>},
        {"textures/tex17.jpg", 512, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 7017u>},
        {"textures/tex18.jpg", 512, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7018u>},
        {"textures/tex19.jpg", 512, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7019u>},
        {"textures/tex20.jpg", 512, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 7020u>},
        {"textures/tex21.jpg", 512, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7021u>},
        {"textures/tex22.jpg", 512, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7022u>},
        {"textures/tex23.jpg", 512, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 7023u>},
        {"textures/tex24.jpg", 512, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7024u>},
        {"textures/tex25.jpg", 512, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7025u>},
        {"textures/tex26.jpg", 512, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 7026u>},
        {"textures/tex27.jpg", 512, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7027u>},
        {"textures/tex28.jpg", 512, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7028u>},
        {"textures/tex29.jpg", 512, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 7029u>},
        {"backgrounds/tex30.jpg", 768, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7030u>},
        {"backgrounds/tex31.jpg", 768, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7031u>},
        {"backgrounds/tex32.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 7032u>},
        {"backgrounds/tex33.jpg", 768, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7033u>},
        {"backgrounds/tex34.jpg", 768, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7034u>},
        {"backgrounds/tex35.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 7035u>},
        {"backgrounds/tex36.jpg", 768, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7036u>},
        {"backgrounds/tex37.jpg", 768, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7037u>},
        {"backgrounds/tex38.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 7038u>},
        {"backgrounds/tex39.jpg", 768, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 7039u>},
        {"backgrounds/tex40.jpg", 768, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 7040u>},
        // Overlays of the add-on ranges that read package masks.
        {"masks/noise1079_1.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 12001u>},
        {"masks/noise1084_1.jpg", 768, 512, false, PaintTextureRow<Ground::Mid, Placement::Full, 12008u>},
        {"masks/noise1085_1.jpg", 768, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 12015u>},
        {"masks/noise1085_2.jpg", 512, 768, false, PaintTextureRow<Ground::Light, Placement::Full, 12022u>},
        {"masks/noise1103_1.jpg", 768, 512, false, PaintTextureRow<Ground::Dark, Placement::Full, 12029u>},
        {"masks/noise1198_1_min.jpg", 768, 512, false, PaintTextureRow<Ground::Light, Placement::Full, 12036u>},
        {"masks/noise1198_2_min.png", 1024, 128, true, PaintTextureRow<Ground::Clear, Placement::Top, 12043u>},
        {"masks/noise1198_3_min.png", 1024, 128, true, PaintTextureRow<Ground::Clear, Placement::Bottom, 12050u>},
        {"masks/noise1199_1_min.png", 1024, 128, true, PaintTextureRow<Ground::Clear, Placement::Top, 12057u>},
        {"masks/noise1199_2_min.png", 1024, 128, true, PaintTextureRow<Ground::Clear, Placement::Bottom, 12064u>},
        {"masks/noise1200_2_min.jpg", 128, 1024, false, PaintTextureRow<Ground::Dark, Placement::Left, 12071u>},
        {"masks/noise1200_1_min.jpg", 128, 1024, false, PaintTextureRow<Ground::Dark, Placement::Right, 12078u>},
        {"masks/noise1201_1_min.jpg", 240, 240, false, PaintTextureRow<Ground::Dark, Placement::BottomLeft, 12085u>},
        {"masks/noise1201_2_min.jpg", 240, 240, false, PaintTextureRow<Ground::Dark, Placement::TopRight, 12092u>},
        {"masks/noise1204_1_min.jpg", 512, 768, false, PaintTextureRow<Ground::Dark, Placement::Full, 12099u>},
        {"masks/noise1205_1_min.jpg", 512, 768, false, PaintTextureRow<Ground::Light, Placement::Full, 12106u>},
        {"masks/noise1205_2_min.jpg", 512, 768, false, PaintTextureRow<Ground::Dark, Placement::Full, 12113u>},
        {"masks/noise1208_1_min.jpg", 512, 768, false, PaintTextureRow<Ground::Dark, Placement::Full, 12120u>},
        {"masks/noise1209_1_min.jpg", 512, 768, false, PaintTextureRow<Ground::Dark, Placement::Full, 12127u>},
        {"masks/noise1210_1_min.png", 1024, 128, true, PaintTextureRow<Ground::Clear, Placement::Top, 12134u>},
        {"masks/noise1210_2_min.png", 1024, 128, true, PaintTextureRow<Ground::Clear, Placement::Bottom, 12141u>},
        // Curves looks, filter mix and pencil sketches.
        {"masks/r002.png", 512, 512, false, PaintCurvesPaper},
        {"masks/r152_4.jpg", 512, 512, false, PaintSoftVignette},
        {"masks/r154_4.jpg", 512, 512, false, PaintRoseVignette},
        {"masks/r155_2.jpg", 512, 512, false, PaintSepiaPaper},
        {"masks/r155_5.png", 512, 512, true, PaintStains},
        {"masks/r155_6.jpg", 512, 512, false, PaintLightLeak},
        {"masks/r155_7.jpg", 512, 512, false, PaintOvalVignette},
        {"masks/r156_2.jpg", 512, 512, false, PaintColdGrain},
        {"masks/r156_6.jpg", 512, 512, false, PaintDeepVignette},
        {"masks/s1800_3.jpg", 512, 512, false, PaintPencilGrain},
        {"masks/s1800_7.jpg", 512, 512, false, PaintPencilPaper},
        {"masks/s1801_2.jpg", 512, 512, false, PaintFineGrain},
        {"masks/s1801_5.jpg", 512, 512, false, PaintSketchPaper},
        {"masks/s1802_2.jpg", 512, 512, false, PaintColourGrain},
        {"masks/s1803_1.jpg", 512, 512, false, PaintCrossHatch},
        {"masks/s1803_4.jpg", 512, 512, false, PaintDrawingPaper},
        {"masks/s1804_1.jpg", 512, 512, false, PaintDrawingPaper},
        // Lomo, old book and ink-wash looks.
        {"masks/lomo2.jpg", 512, 512, false, PaintTunnelVignette},
        {"masks/oldbook.jpg", 512, 512, false, PaintBookPage},
        {"masks/ricepaper.jpg", 512, 512, false, PaintRicePaper},
        };
        const std::vector<AssetRow>& lists = ListAssetRows();
        // The list rows are appended, so they are painted and written after all the rows above.
        // Should both name the same path, the later row's file would remain.
        r.insert(r.end(), lists.begin(), lists.end());
        return r;
    }();
    return rows;
}

}  // namespace assetgen
