// effects_contact_sheet [OUT.png] [LEVEL] [ID,ID,...]: applies every look of the
// overlay, lomo, 80s, chocolate, old book, cross processing, ink-wash,
// October 2015, cartoon and oil painting families to one generated photo
// and writes them side by side, each labelled with its id and name, the
// untouched photo first. Default output: contact-sheet.png, level 0; a list
// of ids keeps only those looks.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AssetListener.h"
#include "effects/EffectsCatalog.h"

namespace {

// One tile of the sheet. Id 0 stands for the untouched photo; the other ids are passed to the
// effects catalogue. Names may use only characters that kFont holds, or gaps appear in the label.
struct Look {
    int32_t id;
    const char* name;
};

const Look kLooks[] = {
    {0, "ORIGINAL"},       {24, "INK WASH"},      {29, "DUSK BLUE"},     {30, "AMBER GLOW"},
    {31, "BLUE MATTE"},    {32, "OLD-STYLE"},     {33, "IN LOVE"},       {34, "GREEN CAST"},
    {35, "WARM"},          {36, "OLD BOOK"},      {37, "OLD FILM"},      {38, "EVENING"},
    {39, "HOT"},           {40, "FAMILY FILM"},   {41, "INSPIRATION"},   {42, "NIGHT VIOLET"},
    {43, "GRAY MOOD"},     {44, "COOL LIGHT"},    {45, "ROMANCE"},       {55, "CROSS-PROCESSING"},
    {62, "AN OLD BOOK"},   {69, "PINK DREAM"},    {70, "ROMANCE"},       {71, "TWILIGHT"},
    {72, "NEON"},          {73, "IN LOVE"},       {74, "DELICACY"},      {75, "ACTIVE DAY"},
    {76, "LOMO CROSS"},    {77, "COLD TONES"},    {78, "CRUISE"},        {79, "EVENING LIGHT"},
    {80, "CONTRAST"},      {81, "AQUA"},          {82, "ICE"},           {83, "BLUE"},
    {84, "GREEN LOMO"},    {85, "B&W LOMO"},      {86, "CHOKOLATE"},     {231, "NASHVILLE"},
    {232, "REYES"},        {233, "CREMA"},        {234, "SIERRA"},       {235, "AMARO"},
    {236, "TOREADOR"},     {237, "RETRO GREEN"},  {238, "TONIQUE"},      {1900, "CARTOON"},
    {1950, "OIL PAINTING"},
};

// A cell is a tile, its label strip below and one gap, 324 by 260 pixels. The full table of 49
// looks fills seven rows of seven, which makes a sheet of 2272 by 1824.
constexpr int32_t kTileW = 320, kTileH = 240, kLabelH = 16, kGap = 4, kColumns = 7;

// Eased step from 0 at e0 to 1 at e1, flat at both ends. The two limits must differ, as their
// difference is the divisor.
float Smooth(float e0, float e1, float v) {
    const float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Packs opaque 0xAARRGGBB. The clamp has to come before the cast, because converting a negative
// float to an unsigned integer is undefined; fractions are cut off, so 254.9 becomes 254.
uint32_t Word(float r, float g, float b) {
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f)); };
    return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// A landscape: sky with a sun, hills, a lake, a red house and some grass
// texture, so colour, tone and edge looks all have something to act on.
std::vector<int32_t> MakeScene(int32_t w, int32_t h) {
    std::vector<int32_t> img(size_t(w) * h);
    // The fixed start value makes the noise the same on each run, so sheets can be compared with
    // one another.
    uint32_t seed = 99;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The high bits are used because the low bits of such a generator repeat after short
            // periods. Five bits less 16 give noise from -16 to 15.
            const float noise = float((seed >> 24) & 0x1F) - 16.0f;
            const float u = float(x) / w, v = float(y) / h;
            float r = 90 + 120 * v, g = 140 + 80 * v, b = 230 - 20 * v;  // sky
            const float sun = std::hypot(u - 0.78f, v - 0.2f);
            // The sun is solid within 0.05 of its centre and has faded into the sky at 0.09.
            // Distances are in fractions of width and height, so on a 320 by 240 tile it comes out
            // wider than tall.
            const float glow = 1.0f - Smooth(0.05f, 0.09f, sun);
            r += (255 - r) * glow;
            g += (240 - g) * glow;
            b += (180 - b) * glow;
            // The ridge wavers between 0.43 and 0.67 of the height. v grows downwards, so larger
            // values lie below the ridge. Each later test overwrites the colour of the earlier
            // ones, which makes their order the drawing order from back to front.
            const float hill = 0.55f + 0.08f * std::sin(u * 7.0f) + 0.04f * std::sin(u * 17.0f + 1.0f);
            if (v > hill) {
                const float d = (v - hill) * 3.0f;
                r = 60 + 40 * d + noise;
                g = 130 - 30 * d + noise * 1.5f;
                b = 50 + noise;
            }
            if (v > 0.8f && u < 0.55f) {  // lake
                r = 40 + 60 * (v - 0.8f) * 5;
                g = 90 + 40 * (v - 0.8f) * 5;
                b = 150 + noise * 0.5f;
            }
            if (u > 0.15f && u < 0.3f && v > 0.5f && v < 0.68f) {  // house
                r = 190 + noise;
                g = 40;
                b = 35;
                if (u > 0.2f && u < 0.24f && v > 0.58f) r = g = b = 40;  // door
            }
            // A triangle with its tip at v = 0.42 above the middle of the house. At v = 0.5 it
            // reaches 0.096 to each side, a little past the walls, and there the house begins
            // without a gap.
            if (u > 0.13f && u < 0.32f && v > 0.42f && v <= 0.5f && std::abs(u - 0.225f) < (v - 0.42f) * 1.2f) {
                r = 90;  // roof
                g = 60;
                b = 50;
            }
            img[size_t(y) * w + x] = int32_t(Word(r, g, b));
        }
    return img;
}

// 5 x 7 glyphs, one row per byte (bit 4 the leftmost column).
struct Glyph {
    char c;
    uint8_t rows[7];
};

const Glyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'&', {12, 18, 20, 8, 21, 18, 13}},  {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// Each character moves the pen by 6 pixels, five for the glyph and one of space, and one without a
// glyph leaves a blank. Nothing is clipped: the caller must keep the whole text, 7 rows high,
// inside the sheet.
void DrawText(std::vector<uint32_t>& sheet, int32_t sheetW, int32_t x0, int32_t y0, const std::string& text) {
    int32_t x = x0;
    for (char c : text) {
        const Glyph* glyph = nullptr;
        for (const Glyph& g : kFont)
            if (g.c == c) glyph = &g;
        if (glyph)
            for (int32_t row = 0; row < 7; ++row)
                for (int32_t col = 0; col < 5; ++col)
                    if (glyph->rows[row] & (16 >> col)) sheet[size_t(y0 + row) * sheetW + x + col] = 0xFF202020u;
        x += 6;
    }
}

bool WritePng(const char* path, const std::vector<uint32_t>& words, int32_t w, int32_t h) {
    // The structure must start zeroed with its version set, as libpng's simplified interface
    // checks it. The stride of 0 below means rows packed without padding.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(w);
    image.height = uint32_t(h);
    image.format = PNG_FORMAT_BGRA;  // the word 0xAARRGGBB in memory order
    return png_image_write_to_file(&image, path, 0, words.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "contact-sheet.png";
    const int32_t level = argc > 2 ? std::atoi(argv[2]) : 0;
    std::vector<Look> looks;
    // Commas around the list and around each id make the match whole: 3 is not found in ",30,31,".
    // A space after a comma hides the id that follows it.
    const std::string only = argc > 3 ? std::string(",") + argv[3] + "," : std::string();
    for (const Look& look : kLooks)
        if (only.empty() || look.id == 0 || only.find("," + std::to_string(look.id) + ",") != std::string::npos)
            looks.push_back(look);
    const int32_t count = int32_t(looks.size());
    const int32_t rows = (count + kColumns - 1) / kColumns;
    const int32_t cellW = kTileW + kGap, cellH = kTileH + kLabelH + kGap;
    const int32_t sheetW = kColumns * cellW + kGap, sheetH = rows * cellH + kGap;
    std::vector<uint32_t> sheet(size_t(sheetW) * sheetH, 0xFFF4F4F4u);
    const std::vector<int32_t> scene = MakeScene(kTileW, kTileH);
    int failures = 0;
    for (int32_t k = 0; k < count; ++k) {
        // Each look gets a fresh copy of the scene, because the effect is handed this buffer and
        // the tile is read back from it.
        std::vector<int32_t> img = scene;
        if (looks[size_t(k)].id != 0) {
            // Declared before the algorithm so that it is destroyed after this handle to the
            // algorithm is released.
            testsupport::AssetListener listener;
            std::shared_ptr<morvex::Algorithm> algorithm;
            morvex::EffectsCatalog::GetInstance().CreateEffectAlgorithm(algorithm, looks[size_t(k)].id, &listener, img.data(),
                                                                        kTileW, kTileH, {level, 0});
            if (algorithm) algorithm->Run();
            if (!algorithm || listener.finished != 1 || !listener.failed.empty()) {
                std::fprintf(stderr, "effects_contact_sheet: id %d did not render cleanly\n", looks[size_t(k)].id);
                // A failed look does not stop the run: its tile shows whatever the buffer holds,
                // the sheet is still written, and the exit code becomes 1.
                ++failures;
            }
        }
        const int32_t x0 = kGap + (k % kColumns) * cellW, y0 = kGap + (k / kColumns) * cellH;
        // Alpha is forced to full, since the sheet is saved with its alpha channel and an effect
        // may have changed it.
        for (int32_t y = 0; y < kTileH; ++y)
            for (int32_t x = 0; x < kTileW; ++x)
                sheet[size_t(y0 + y) * sheetW + x0 + x] = uint32_t(img[size_t(y) * kTileW + x]) | 0xFF000000u;
        const std::string label = (looks[size_t(k)].id ? std::to_string(looks[size_t(k)].id) + " " : std::string()) + looks[size_t(k)].name;
        DrawText(sheet, sheetW, x0 + 2, y0 + kTileH + 4, label);
    }
    if (!WritePng(out, sheet, sheetW, sheetH)) {
        std::fprintf(stderr, "effects_contact_sheet: cannot write %s\n", out);
        return 1;
    }
    // The untouched photo is left out of the count; looks that failed are included.
    std::printf("wrote %s (%d looks, level %d)\n", out, count - 1, level);
    return failures ? 1 : 0;
}
