/*
 * Turns an id into one 256-entry table per channel and maps the picture through the three. The
 * table step is static and touches no pixels, so it can be used without an instance. The run
 * builds the tables on the stack, applies them and then reports the pixel buffer.
 */
#include "effects/December15Filters.h"

#include "effects/GradeSteps.h"

namespace morvex {

using grade::Mode;

namespace {

struct ColourRow {
    int32_t id;
    Mode mode;
    uint32_t colour;
    float opacity;
};

constexpr ColourRow kColourRows[] = {
    {461, Mode::Darken, 0xE59E38, 0.22f},   {462, Mode::ColorDodge, 0x82530F, 0.42f},
    {463, Mode::Darken, 0x82530F, 0.1f},    {464, Mode::Multiply, 0x82530F, 0.15f},
    {465, Mode::ColorBurn, 0x82530F, 0.2f}, {466, Mode::Overlay, 0x82530F, 0.3f},
    {467, Mode::SoftLight, 0x82530F, 0.5f}, {468, Mode::Screen, 0x0B58E5, 0.1f},
    {469, Mode::ColorBurn, 0x0B58E5, 0.2f}, {470, Mode::Overlay, 0x0B58E5, 0.2f},
    {471, Mode::Screen, 0xCAD7EF, 0.18f},
};

}  // namespace

void December15Filters::BuildTables(int32_t id, int32_t* red, int32_t* green, int32_t* blue) {
    grade::ToneChain chain;
    // No id repeats in the rows, so at most one blend joins the chain. 472 has no row and gets
    // only the levels step below.
    for (const ColourRow& row : kColourRows)
        if (row.id == id) chain.Colour(row.mode, row.colour, row.opacity);
    if (id == 472) {
        steps::LevelsChannel c;
        c.inBlack = 21;
        c.inWhite = 223;
        c.gamma = 1.46;
        chain.Levels(c, c, c);
    }
    for (int32_t i = 0; i < 256; ++i) {
        red[i] = chain.t[0][i];
        green[i] = chain.t[1][i];
        blue[i] = chain.t[2][i];
    }
}

void December15Filters::Run() {
    int32_t red[256], green[256], blue[256];
    BuildTables(id, red, green, blue);
    ApplyChannelTables(red, green, blue);
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
