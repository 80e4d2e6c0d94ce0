// Texture-overlay recipes of the add-on packs, written as data: per pack a
// list of rows, per row the steps in the order they run (layers, layers
// composited at once, framed pieces, colour passes). NoisesAlgorithm's group
// functions hand a pack table to one builder that walks the id's row.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/NoisesAlgorithm.h"

namespace morvex::overlay {

using Place = NoisesAlgorithm::Place;

enum class Op : uint8_t {
    Layer,           // a NoisesLayer added to the pending list
    AutoLevels,      // a mode 100 layer (path of the previous layer when asked)
    Compose,         // composites the pending list at once and empties it
    Draw,            // a framed piece laid by its alpha
    Blend,           // a framed piece blended through the helper of its mode
    PieceList,       // the id's own framed-piece list
    FourPieceFrame,  // the four-piece frame of four files
    Grey,            // GS with an opacity
    Levels,          // LV, the same on every channel
    Colour,          // COL Multiply #colour with an opacity
    Curve,           // CV, one curve for every channel, with an opacity
    Custom,          // a per-pixel pass of its own
};

// When a layer's texture is loaded with width and height exchanged.
enum class Swap : uint8_t {
    Default,  // the pack's rule
    None,
    Tall,     // height > width
    NotTall,  // width >= height
    Wide,     // width > height
};

// The orientation a step runs on, by the pack's test of a wide picture.
enum class When : uint8_t { Always, Wide, NotWide };

// How the file for a picture that is not wide is named.
enum class Variant : uint8_t {
    Same,
    Named,    // the file given with Portrait()
    GToV,     // "-g-" becomes "-v-"
    SuffixV,  // "_v" before the extension
};

struct Step {
    Op op = Op::Layer;
    int32_t mode = 0;
    const char* file = nullptr;  // pack file name, or a whole "Assets\" path
    const char* other = nullptr;
    Variant variant = Variant::Same;
    Swap swap = Swap::Default;
    float opacity = 1.0f;
    bool loadFlag = true;
    Place place = Place::Top;
    When when = When::Always;
    bool previousPath = false;            // AutoLevels: carries the previous layer's path
    int32_t colour = 0;                   // Colour: 0xRRGGBB
    const int32_t* points = nullptr;      // Levels: in black, in white, out black, out white; Curve: (x, y) pairs
    int32_t count = 0;                    // Curve: number of ints in points
    const char* const* files = nullptr;   // FourPieceFrame: four file names
    void (*custom)(uint32_t* pixels, int32_t count) = nullptr;  // words 0xAARRGGBB

    // Row modifiers, in the words of the recipe tables.
    constexpr Step Opacity(float o) const { Step s = *this; s.opacity = o; return s; }
    constexpr Step F0() const { Step s = *this; s.loadFlag = false; return s; }
    constexpr Step X0() const { Step s = *this; s.swap = Swap::None; return s; }
    constexpr Step XL() const { Step s = *this; s.swap = Swap::NotTall; return s; }
    constexpr Step SwapWide() const { Step s = *this; s.swap = Swap::Wide; return s; }
    constexpr Step Portrait(const char* f) const { Step s = *this; s.other = f; s.variant = Variant::Named; return s; }
    constexpr Step GV() const { Step s = *this; s.variant = Variant::GToV; return s; }
    constexpr Step V() const { Step s = *this; s.variant = Variant::SuffixV; return s; }
    constexpr Step OnWide() const { Step s = *this; s.when = When::Wide; return s; }
    constexpr Step OnNotWide() const { Step s = *this; s.when = When::NotWide; return s; }
};

struct Recipe {
    int32_t id;
    std::vector<Step> steps;
};

// One pack's rows, or the package masks' rows (key "").
struct Pack {
    const char* key;
    int32_t first;
    int32_t last;
    bool squareIsWide;        // a square picture takes the landscape choices
    int32_t cornerSize;       // height parameter of corner and centre pieces
    Swap defaultSwap;         // swap of a layer with no mark
    std::vector<Recipe> recipes;
};

using Table = std::vector<Pack>;

// The row of id in table and its pack (only the pack whose range starts at
// packFirst, when that is given); null when there is none.
const Recipe* FindRecipe(const Table& table, int32_t id, const Pack** pack = nullptr, int32_t packFirst = 0);

// The tables, one per family of packs.
const Table& Table1046();  // seffects2, seffects3
const Table& Table1105();  // seffects4 to seffects9_3 and the package masks 1225..1234
const Table& Table1341();  // seffects12_1
const Table& Table1401();  // seffects16, seffects21, seffects22
const Table& Table1642();  // seffects24, seffects25
const Table& Table1704();  // seffects31, seffects37

// Step words.
constexpr Step Lay(int32_t mode, const char* file) {
    Step s;
    s.op = Op::Layer;
    s.mode = mode;
    s.file = file;
    return s;
}
constexpr Step Auto(bool previousPath = false) {
    Step s;
    s.op = Op::AutoLevels;
    s.mode = NoisesLayer::kAutoLevels;
    s.previousPath = previousPath;
    return s;
}
constexpr Step Now() {
    Step s;
    s.op = Op::Compose;
    return s;
}
constexpr Step Draw(Place place, const char* file) {
    Step s;
    s.op = Op::Draw;
    s.place = place;
    s.file = file;
    return s;
}
constexpr Step Piece(Place place, int32_t mode, const char* file) {
    Step s;
    s.op = Op::Blend;
    s.place = place;
    s.mode = mode;
    s.file = file;
    return s;
}
constexpr Step Framed() {
    Step s;
    s.op = Op::PieceList;
    return s;
}
constexpr Step Frame4(const char* const* files) {
    Step s;
    s.op = Op::FourPieceFrame;
    s.files = files;
    return s;
}
constexpr Step Grey(float o) {
    Step s;
    s.op = Op::Grey;
    s.opacity = o;
    return s;
}
constexpr Step Levels(const int32_t* fourLevels) {
    Step s;
    s.op = Op::Levels;
    s.points = fourLevels;
    return s;
}
constexpr Step Colour(int32_t rgb, float o) {
    Step s;
    s.op = Op::Colour;
    s.mode = NoisesLayer::kMultiply;
    s.colour = rgb;
    s.opacity = o;
    return s;
}
constexpr Step Curve(const int32_t* points, int32_t count, float o) {
    Step s;
    s.op = Op::Curve;
    s.points = points;
    s.count = count;
    s.opacity = o;
    return s;
}
constexpr Step Custom(void (*pass)(uint32_t*, int32_t)) {
    Step s;
    s.op = Op::Custom;
    s.custom = pass;
    return s;
}

// Mode words.
constexpr int32_t kAlpha = NoisesLayer::kAlphaMix;
constexpr int32_t kMul = NoisesLayer::kMultiply;
constexpr int32_t kScr = NoisesLayer::kScreen;
constexpr int32_t kOvl = NoisesLayer::kOverlay;
constexpr int32_t kLgt = NoisesLayer::kLighten;
constexpr int32_t kSoft = NoisesLayer::kSoftLight;
constexpr int32_t kBurn = NoisesLayer::kColorBurn;
constexpr int32_t kDodge = NoisesLayer::kLinearDodge;

constexpr Place TL = Place::TopLeft;
constexpr Place TR = Place::TopRight;
constexpr Place BL = Place::BottomLeft;
constexpr Place BR = Place::BottomRight;
constexpr Place Top = Place::Top;
constexpr Place Bottom = Place::Bottom;
constexpr Place Left = Place::Left;
constexpr Place Right = Place::Right;
constexpr Place Centre = Place::BottomCentre;

}  // namespace morvex::overlay
