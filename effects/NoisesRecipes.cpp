// The builder of the add-on packs' overlays: walks the id's row of a pack
// table, lays pieces and colour passes as it goes and leaves the remaining
// layers for the run to composite.
#include "effects/NoisesRecipes.h"

#include <memory>
#include <string>
#include <vector>

#include "effects/CoreSteps.h"
#include "imagecore/GeometryHelpers.h"
#include "imagecore/LookupTables.h"

namespace morvex {

namespace overlay {

// A nonzero packFirst restricts the search to the pack that starts with that id, so id 1759 with
// packFirst 1704 finds nothing although a row for it exists. Zero searches every pack whose range
// holds the id. *pack is written on a hit and left alone otherwise, and the first matching row
// wins.
const Recipe* FindRecipe(const Table& table, int32_t id, const Pack** pack, int32_t packFirst) {
    for (const Pack& p : table) {
        if (id < p.first || id > p.last || (packFirst && p.first != packFirst)) continue;
        for (const Recipe& r : p.recipes)
            if (r.id == id) {
                if (pack) *pack = &p;
                return &r;
            }
    }
    return nullptr;
}

namespace {

std::string PortraitName(const Step& s) {
    std::string name = s.file ? s.file : "";
    switch (s.variant) {
        case Variant::Same: break;
        case Variant::Named: name = s.other ? s.other : ""; break;
        case Variant::GToV: {
            // Swaps the first "-g-" and leaves a name without one unchanged: "01-screen-g-min.jpg"
            // becomes "01-screen-v-min.jpg".
            const size_t at = name.find("-g-");
            if (at != std::string::npos) name.replace(at, 3, "-v-");
            break;
        }
        case Variant::SuffixV: {
            const size_t dot = name.rfind('.');
            // Inserts before the last dot, or at the end when there is none: "7_1_screen_top.jpg"
            // becomes "7_1_screen_top_v.jpg".
            name.insert(dot == std::string::npos ? name.size() : dot, "_v");
            break;
        }
    }
    return name;
}

// Runs f(r, g, b) over every pixel (red in bits 16-23); alpha becomes 255.
template <typename F>
void EachPixel(int32_t* pixels, int32_t count, F&& f) {
    // f receives references to channels in 0..255 and may leave them outside that range, since
    // they are clamped before packing.
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t w = static_cast<uint32_t>(pixels[i]);
        int32_t r = (w >> 16) & 0xFF, g = (w >> 8) & 0xFF, b = w & 0xFF;
        f(r, g, b);
        pixels[i] = static_cast<int32_t>(0xFF000000u | uint32_t(blendf::Clamp255(r)) << 16 |
                                         uint32_t(blendf::Clamp255(g)) << 8 | uint32_t(blendf::Clamp255(b)));
    }
}

}  // namespace

}  // namespace overlay

// Walks the steps once. Pieces and colour passes change the pixels immediately, while layers wait
// in pending until a Compose step or the end, so the order in a row decides what lies over what.
// An id without a recipe changes nothing.
void NoisesAlgorithm::BuildFromTable(const std::vector<overlay::Pack>& table, int32_t packFirst) {
    using namespace overlay;
    const Pack* pack = nullptr;
    const Recipe* recipe = FindRecipe(table, effectId, &pack, packFirst);
    if (!recipe) return;
    // Decides both the file names and the When conditions. A square picture follows the pack's
    // flag here, yet it is never tall.
    const bool wide = pack->squareIsWide ? width >= height : width > height;
    const bool tall = height > width;

    auto pathOf = [&](const Step& s) {
        // The alternative name is used on a picture that is not wide, and null file names become
        // empty strings.
        const std::string name = wide || s.variant == Variant::Same ? std::string(s.file ? s.file : "") : PortraitName(s);
        if (name.rfind("Assets\\", 0) == 0) return name;
        return MakeAddonPath(std::string(pack->key) + "/" + name);
    };
    auto swapOf = [&](overlay::Swap swap) {
        if (swap == overlay::Swap::Default) swap = pack->defaultSwap;
        switch (swap) {
            case overlay::Swap::Tall: return tall;
            case overlay::Swap::NotTall: return !tall;
            // Compares the sides itself instead of using wide, so a square picture is not swapped
            // even in a pack that counts squares as wide.
            case overlay::Swap::Wide: return width > height;
            default: return false;
        }
    };

    std::vector<std::unique_ptr<NoisesLayer>> pending;
    std::string previous;
    auto compose = [&]() {
        if (pending.empty()) return;
        const int32_t n = static_cast<int32_t>(pending.size());
        // release() ends the ownership held by pending, so ComposeLayers receives the array and
        // the layers in it, and nothing is freed here. Clearing pending keeps a later Compose step
        // from seeing the same layers again.
        NoisesLayer** list = new NoisesLayer*[n];
        for (int32_t i = 0; i < n; ++i) list[i] = pending[size_t(i)].release();
        pending.clear();
        ComposeLayers(list, n);
    };
    // One helper per blend mode of the pieces, kept for the whole recipe.
    std::unique_ptr<BlendOperation> screen, multiply;
    // Multiply has its own helper and any other mode gets Screen, so a piece step with a further
    // mode needs a branch here.
    auto helperOf = [&](int32_t mode) -> BlendOperation* {
        if (mode == NoisesLayer::kMultiply) {
            if (!multiply) multiply = std::make_unique<MultiplyHelper>();
            return multiply.get();
        }
        if (!screen) screen = std::make_unique<ScreenHelper>();
        return screen.get();
    };

    for (const Step& s : recipe->steps) {
        if ((s.when == When::Wide && !wide) || (s.when == When::NotWide && wide)) continue;
        switch (s.op) {
            case Op::Layer: {
                // Remembered for an AutoLevels step that reuses the path. A layer skipped by its
                // When condition does not update it, and it is empty until a first layer has run.
                previous = pathOf(s);
                auto layer = std::make_unique<NoisesLayer>(previous.c_str(), s.mode, swapOf(s.swap), s.loadFlag);
                layer->opacity = s.opacity;
                pending.push_back(std::move(layer));
                break;
            }
            case Op::AutoLevels:
                pending.push_back(std::make_unique<NoisesLayer>(s.previousPath ? previous.c_str() : "",
                                                                NoisesLayer::kAutoLevels, false));
                break;
            case Op::Compose: compose(); break;
            // Goes into the pixels now, under any layer still pending. The result is not looked
            // at, so a piece that fails to load is skipped and the recipe goes on.
            case Op::Draw: DrawPieceAt(s.place, pathOf(s).c_str(), pack->cornerSize); break;
            case Op::Blend: BlendPieceAt(s.place, pathOf(s).c_str(), helperOf(s.mode), pack->cornerSize); break;
            case Op::PieceList: DrawPieceList(); break;
            case Op::FourPieceFrame: {
                std::string f[4];
                // Always prefixed with the pack key and used as written: the portrait names and
                // the "Assets\\" exception of pathOf do not apply.
                for (int i = 0; i < 4; ++i) f[i] = MakeAddonPath(std::string(pack->key) + "/" + s.files[i]);
                DrawFourPieceFrame(f[0].c_str(), f[1].c_str(), f[2].c_str(), f[3].c_str());
                break;
            }
            case Op::Grey: {
                GrayScale grey(s.opacity);
                EachPixel(pixels, PixelCount(), [&](int32_t& r, int32_t& g, int32_t& b) { grey.ApplyPixel(&r, &g, &b); });
                break;
            }
            case Op::Levels: {
                const steps::LevelsChannel c{s.points[0], s.points[1], s.points[2], s.points[3], 1.0};
                int32_t t[3][256];
                steps::LevelsTables(c, c, c, t[0], t[1], t[2]);
                EachPixel(pixels, PixelCount(), [&](int32_t& r, int32_t& g, int32_t& b) {
                    // The channel can index the table directly because EachPixel masks each one to
                    // 0..255.
                    r = t[0][r];
                    g = t[1][g];
                    b = t[2][b];
                });
                break;
            }
            case Op::Colour: {
                MultiplyHelper col(s.colour, s.opacity);
                EachPixel(pixels, PixelCount(), [&](int32_t& r, int32_t& g, int32_t& b) { col.ApplyPixel(&r, &g, &b); });
                break;
            }
            case Op::Curve: {
                Curves curve(s.points, s.count, s.opacity);
                EachPixel(pixels, PixelCount(), [&](int32_t& r, int32_t& g, int32_t& b) { curve.ApplyPixel(&r, &g, &b); });
                break;
            }
            case Op::Custom:
                if (s.custom) s.custom(reinterpret_cast<uint32_t*>(pixels), PixelCount());
                break;
        }
    }
    // What is left is the run's to composite.
    if (!pending.empty()) {
        // The old layers are freed before the members are overwritten, as nothing else here keeps
        // their pointers. With pending empty, layers and layerCount stay as they were.
        FreeLayers(layers, layerCount);
        layerCount = static_cast<int32_t>(pending.size());
        layers = new NoisesLayer*[size_t(layerCount)];
        // Ownership passes from pending to the member array, which FreeLayers releases on a later
        // build.
        for (int32_t i = 0; i < layerCount; ++i) layers[i] = pending[size_t(i)].release();
    }
}

// Each of these wrappers pairs a table with the first id of one pack in it. Several packs share a
// table, so the second argument is what tells them apart, and it must equal the pack's first id
// exactly.
void NoisesAlgorithm::BuildLayers1046() { BuildFromTable(overlay::Table1046(), 1046); }
void NoisesAlgorithm::BuildLayers1070() { BuildFromTable(overlay::Table1046(), 1070); }
void NoisesAlgorithm::BuildLayers1105() { BuildFromTable(overlay::Table1105(), 1105); }
void NoisesAlgorithm::BuildLayers1126() { BuildFromTable(overlay::Table1105(), 1126); }
void NoisesAlgorithm::BuildLayers1147() { BuildFromTable(overlay::Table1105(), 1147); }
void NoisesAlgorithm::BuildLayers1167() { BuildFromTable(overlay::Table1105(), 1167); }
void NoisesAlgorithm::BuildLayers1191() { BuildFromTable(overlay::Table1105(), 1191); }
void NoisesAlgorithm::BuildLayers1210() { BuildFromTable(overlay::Table1105(), 1210); }
void NoisesAlgorithm::BuildLayers1225() { BuildFromTable(overlay::Table1105(), 1225); }
void NoisesAlgorithm::BuildLayers1341() { BuildFromTable(overlay::Table1341(), 1341); }
void NoisesAlgorithm::BuildLayers1401() { BuildFromTable(overlay::Table1401(), 1401); }
void NoisesAlgorithm::BuildLayers1601() { BuildFromTable(overlay::Table1401(), 1601); }
void NoisesAlgorithm::BuildLayers1613() { BuildFromTable(overlay::Table1401(), 1613); }
void NoisesAlgorithm::BuildLayers1642() { BuildFromTable(overlay::Table1642(), 1642); }
void NoisesAlgorithm::BuildLayers1659() { BuildFromTable(overlay::Table1642(), 1659); }
void NoisesAlgorithm::BuildLayers1704() { BuildFromTable(overlay::Table1704(), 1704); }
void NoisesAlgorithm::BuildLayers1759() { BuildFromTable(overlay::Table1704(), 1759); }

}  // namespace morvex
