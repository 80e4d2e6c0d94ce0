/*
 * Turns an id into a list of grading steps, folds that list into one 256-entry table per channel
 * and maps the image through the tables. Run chooses the path: 288 goes to a saturation pass, any
 * other id to BuildTables, which replays the recipe on a ToneChain. The recipes are plain data, so
 * a look is changed by editing its row, where the order of the steps counts.
 */
#include "effects/January16Filters.h"

#include <map>

namespace morvex {

using grade::Mode;

namespace {

using Pts = std::vector<int32_t>;

// Points are flat input, output pairs: {0, 0, 123, 133, 255, 255} lifts 123 to 133 and holds both
// ends.
January16Step CV(Pts r, Pts g, Pts b) { return {January16Step::Curves, {std::move(r), std::move(g), std::move(b)}}; }
January16Step R(Pts p) { return CV(std::move(p), {}, {}); }
January16Step B(Pts p) { return CV({}, {}, std::move(p)); }
January16Step RGB(Pts p) { return {January16Step::Curves, grade::AllChannels(std::move(p))}; }
January16Step COL(Mode mode, uint32_t colour, float opacity) {
    January16Step s{January16Step::Colour, {}};
    s.mode = mode;
    s.colour = colour;
    s.opacity = opacity;
    return s;
}
January16Step MIXORIG(float opacity) {
    January16Step s{January16Step::MixOriginal, {}};
    s.opacity = opacity;
    return s;
}

// Built on the first call and kept until the program ends, so the references January16Recipe hands
// out stay valid.
const std::map<int32_t, std::vector<January16Step>>& Recipes() {
    static const std::map<int32_t, std::vector<January16Step>> recipes{
        {281,
         {R({0, 0, 123, 133, 255, 255}), RGB({0, 0, 111, 143, 193, 219, 255, 255}), R({0, 0, 129, 131, 255, 255}),
          RGB({0, 0, 62, 62, 123, 134, 184, 196, 255, 255}), B({0, 0, 53, 72, 132, 128, 195, 191, 255, 255}),
          RGB({0, 0, 62, 64, 123, 134, 192, 194, 255, 255}), B({0, 0, 70, 59, 126, 126, 192, 191, 255, 255}),
          RGB({0, 0, 70, 61, 127, 126, 185, 197, 255, 255}), COL(Mode::Exclusion, 0xFF000C2C, 0.4f)}},
        {282,
         {COL(Mode::SoftLight, 0x6D84FA, 1.0f), COL(Mode::SoftLight, 0x908C45, 1.0f),
          CV({0, 0, 70, 44, 133, 121, 255, 255}, {}, {0, 0, 130, 125, 255, 255}),
          RGB({0, 0, 59, 58, 126, 134, 191, 202, 255, 255})}},
        {283,
         {R({0, 0, 123, 133, 255, 255}), RGB({0, 0, 111, 143, 193, 219, 255, 255}),
          COL(Mode::SoftLight, 0x5D1FBA, 0.4f), B({0, 0, 73, 75, 137, 120, 203, 194, 255, 255}),
          COL(Mode::Exclusion, 0x000D38, 1.0f), RGB({0, 0, 125, 136, 187, 196, 255, 255})}},
        {284,
         {CV({0, 0, 64, 63, 127, 129, 216, 192, 255, 255}, {0, 0, 44, 37, 130, 92, 208, 170, 255, 255},
             {0, 0, 117, 141, 195, 185, 255, 255}),
          RGB({0, 0, 58, 64, 131, 141, 196, 202, 255, 255}), MIXORIG(0.5f), R({0, 0, 126, 117, 198, 191, 255, 255}),
          RGB({0, 0, 127, 120, 255, 255}), COL(Mode::SoftLight, 0xFFD156, 0.75f),
          CV({0, 0, 62, 64, 128, 128, 188, 197, 255, 255}, {0, 0, 62, 65, 122, 128, 193, 195, 255, 255},
             {0, 0, 128, 129, 203, 183, 255, 255})}},
        {285,
         {R({0, 0, 99, 96, 148, 150, 201, 204, 255, 255}), RGB({0, 0, 65, 71, 126, 136, 189, 195, 255, 255}),
          COL(Mode::SoftLight, 0x887D55, 0.5f), B({0, 0, 50, 68, 137, 123, 202, 181, 255, 255}),
          RGB({0, 0, 45, 58, 117, 141, 178, 199, 255, 255})}},
        {286,
         {CV({0, 0, 137, 120, 255, 255}, {0, 0, 141, 124, 255, 255}, {0, 42, 110, 122, 191, 193, 255, 255}),
          RGB({0, 0, 54, 78, 128, 135, 215, 226, 255, 255})}},
        {287,
         {B({0, 0, 130, 126, 195, 189, 255, 255}), RGB({0, 0, 111, 152, 181, 212, 255, 255}),
          CV({0, 0, 126, 131, 191, 187, 255, 255}, {0, 0, 66, 64, 125, 134, 188, 199, 255, 255},
             {0, 0, 66, 58, 130, 126, 189, 196, 255, 255}),
          COL(Mode::SoftLight, 0xA5BFDF, 0.75f)}},
    };
    return recipes;
}

}  // namespace

const std::vector<January16Step>& January16Recipe(int32_t id) {
    // Static because the function returns a reference; a local empty list would be gone before the
    // caller read it.
    static const std::vector<January16Step> none;
    const auto& recipes = Recipes();
    const auto it = recipes.find(id);
    return it == recipes.end() ? none : it->second;
}

// Each array must have room for 256 entries. An id without a recipe skips the loop and copies the
// chain's starting tables.
void January16Filters::BuildTables(int32_t id, int32_t* red, int32_t* green, int32_t* blue) {
    grade::ToneChain chain;
    for (const January16Step& step : January16Recipe(id)) {
        switch (step.kind) {
            case January16Step::Curves: chain.Curves(step.curves); break;
            // The mask drops a top byte such as the one in 281's 0xFF000C2C, leaving red 0, green
            // 12 and blue 44.
            case January16Step::Colour: chain.Colour(step.mode, step.colour & 0xFFFFFF, step.opacity); break;
            case January16Step::MixOriginal: chain.MixOriginal(step.opacity); break;
        }
    }
    for (int32_t i = 0; i < 256; ++i) {
        red[i] = chain.t[0][i];
        green[i] = chain.t[1][i];
        blue[i] = chain.t[2][i];
    }
}

void January16Filters::Run() {
    // Desaturation needs all three channels of a pixel at once, which separate channel tables
    // cannot express, so 288 has no recipe.
    if (id == 288) {
        grade::SaturationPass(*this, -50);
    } else {
        int32_t red[256], green[256], blue[256];
        BuildTables(id, red, green, blue);
        ApplyChannelTables(red, green, blue);
    }
    // Reached from both branches, so an unknown id is reported as finished too.
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
