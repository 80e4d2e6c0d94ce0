// The first pack's overlays (1001..1045, 1181..1188): package masks and the
// "seffects1" add-on pack.
#include <string>

#include "effects/NoisesAlgorithm.h"
#include "effects/Recipe.h"
#include "imagecore/GeometryHelpers.h"

namespace morvex {

namespace {

// Returns by value: in the frame calls below, each temporary string lives until the end of the
// full call expression, so the pointer from c_str() stays good while DrawFourPieceFrame runs.
// Keeping such a pointer in a variable for a later statement would leave it dangling.
std::string Addon(const char* name) { return MakeAddonPath(name); }

// Only the five modes that the recipes below use have a short name here.
constexpr int32_t M = NoisesLayer::kMultiply;
constexpr int32_t S = NoisesLayer::kScreen;
constexpr int32_t O = NoisesLayer::kOverlay;
constexpr int32_t L = NoisesLayer::kLighten;
constexpr int32_t SL = NoisesLayer::kSoftLight;

}  // namespace

// Handles one id in one of three ways. Plain recipes only set the layer list and leave compositing
// for later; graded ones set the list and run it at once through GradeThenCompose; framed ones
// draw straight onto the picture. The result says whether the id belongs to this function, not
// whether its textures loaded.
bool NoisesAlgorithm::BuildFirstPack() {
    const Swap P = Swap::Portrait;
    // The opposite of P: sides are exchanged on a landscape picture. Only 1181, 1182 and 1187 use
    // it.
    const Swap G = Swap::Landscape;
    const Swap N = Swap::None;
    // Files that come in a pair take the landscape one only when width > height.
    const bool wide = width > height;
    switch (effectId) {
        case 1001:
            // List order is compositing order, and it matters. With picture, shade and light all
            // at 0.5, Multiply then Screen gives 0.25, then 1 - 0.75 * 0.5 = 0.625; the other way
            // round gives 0.75, then 0.375.
            SetLayers(Layer("Assets\\masks\\noise021_1.jpg", M, P), Layer("Assets\\masks\\noise021_2water.jpg", S, P));
            break;
        case 1002:
            SetLayers(Layer("Assets\\masks\\noise020_1.jpg", M, P), Layer("Assets\\masks\\noise020_2fire.jpg", S, P));
            break;
        case 1003:
            // The shade is one file turned to fit, while the second layer has a file for each
            // orientation and so is not exchanged. The conditional evaluates one branch only, so
            // just one of the two layers is allocated.
            SetLayers(Layer("Assets\\masks\\noise001shadow.jpg", M, P),
                      wide ? Layer("Assets\\masks\\noise19heart.jpg", S) : Layer("Assets\\masks\\noise1010v.jpg", S));
            break;
        case 1004: SetLayers(Layer("Assets\\masks\\noise011light.jpg", S, P)); break;
        case 1005: SetLayers(Layer("Assets\\masks\\noise004brush.jpg", S, P)); break;
        case 1006: SetLayers(Layer("Assets\\masks\\noise003akvarel.jpg", S, P)); break;
        case 1007: SetLayers(Layer("Assets\\masks\\noise001shadow.jpg", M, P)); break;
        case 1008: SetLayers(Layer("Assets\\masks\\noise002fabric.jpg", S, P)); break;
        case 1009: SetLayers(Layer("Assets\\masks\\noise005rust.jpg", M, P)); break;
        case 1010: SetLayers(Layer("Assets\\masks\\noise009frame.jpg", M, P)); break;
        case 1011: SetLayers(Layer("Assets\\masks\\noise010scratch.jpg", S, P)); break;
        case 1012: SetLayers(Layer("Assets\\masks\\noise014noise.jpg", O, P)); break;
        // The opacity is written out here only because the load flag comes after it in the
        // argument list.
        case 1013: SetLayers(Layer(Addon("seffects1/1013.jpg"), S, P, 1.0f, false)); break;
        case 1014: SetLayers(Layer(Addon("seffects1/1014.jpg"), M, P)); break;
        // The braces are required: a jump to a later case label may not pass over the
        // initialisation of t in the same scope.
        case 1015: {
            SetLayers(Layer(Addon("seffects1/1015-1.jpg"), M, P), Layer(Addon("seffects1/1015-2.jpg"), S, P));
            ChannelTables t;
            t.ColorBalance(-70, -16, 18, 40);
            // The layers must be set before this call, because it looks for the first layer's
            // texture before it grades. Both passes finish inside the call, so the tables may live
            // on the stack.
            GradeThenCompose(t.Red(), t.Green(), t.Blue());
            break;
        }
        case 1016:
            SetLayers(Layer(Addon("seffects1/1016-1.jpg"), M, P), Layer(Addon("seffects1/1016-2.jpg"), S, P, 0.75f));
            break;
        case 1017:
            // The same file is stacked twice, as a full Multiply and then a weak Overlay. It needs
            // two separate layer objects, since each entry in the list is freed after compositing.
            SetLayers(Layer(Addon("seffects1/1017.jpg"), M, P, 1.0f, false),
                      Layer(Addon("seffects1/1017.jpg"), O, P, 0.3f, false));
            break;
        case 1018: {
            // Warm, slightly harder grade under a paper multiply.
            SetLayers(Layer(Addon("seffects1/1018.jpg"), M, P));
            ChannelTables t;
            t.ColorBalance(30, 6, -34, 40).Contrast(12);
            GradeThenCompose(t.Red(), t.Green(), t.Blue());
            break;
        }
        case 1019:
            // A square picture counts as not wide: 800 x 800 takes the "-v" file, 801 x 800 the
            // "-h" one.
            SetLayers(wide ? Layer(Addon("seffects1/1019-h.jpg"), S) : Layer(Addon("seffects1/1019-v.jpg"), S));
            break;
        case 1020:
            // Shade and light are chosen together, so the two files of a pair are never mixed
            // between orientations.
            if (wide)
                SetLayers(Layer(Addon("seffects1/1020-1-h.jpg"), M), Layer(Addon("seffects1/1020-2-h.jpg"), S));
            else
                SetLayers(Layer(Addon("seffects1/1020-1-v.jpg"), M), Layer(Addon("seffects1/1020-2-v.jpg"), S));
            break;
        case 1021:
            // The first digit after the id is the side and the second is the kind, so the order is
            // left shade, right shade, left light, right light. No layer list is set for this id.
            DrawFourPieceFrame(Addon("seffects1/1021-1-1.jpg").c_str(), Addon("seffects1/1021-2-1.jpg").c_str(),
                               Addon("seffects1/1021-1-2.jpg").c_str(), Addon("seffects1/1021-2-2.jpg").c_str());
            break;
        case 1022: {
            // Faded blacks and whites, then a light leak screened in.
            SetLayers(Layer(Addon("seffects1/1022-1.jpg"), S, P));
            ChannelTables t;
            // The output range is narrowed to 24..236: input 0 becomes 24, 128 about 130 and 255
            // becomes 236.
            const steps::LevelsChannel faded{0, 255, 24, 236, 1.0};
            t.Levels(faded, faded, faded).ColorBalance(10, 0, 16, 40);
            GradeThenCompose(t.Red(), t.Green(), t.Blue());
            break;
        }
        case 1023: {
            // Cool, lifted grade under an orientation-matched glow.
            SetLayers(wide ? Layer(Addon("seffects1/1023-h.jpg"), S) : Layer(Addon("seffects1/1023-v.jpg"), S));
            ChannelTables t;
            t.ColorBalance(-30, 8, 44, 40).Brightness(6);
            // The texture tested before grading is the one chosen above. If the "-v" file is
            // missing, a portrait picture stays ungraded even when the "-h" file is present.
            GradeThenCompose(t.Red(), t.Green(), t.Blue());
            break;
        }
        case 1024: {
            // Brighter mid-tones (gamma 1.25) and contrast, a shade and a soft overlay.
            SetLayers(Layer(Addon("seffects1/1024-1.jpg"), M, P), Layer(Addon("seffects1/1024-2.jpg"), O, P, 0.5f));
            ChannelTables t;
            // The end points stay at 0 and 255 and only the middle rises: 128 becomes 255 * (128 /
            // 255)^(1 / 1.25), about 147.
            const steps::LevelsChannel lift{0, 255, 0, 255, 1.25};
            t.Levels(lift, lift, lift).Contrast(10);
            GradeThenCompose(t.Red(), t.Green(), t.Blue());
            break;
        }
        case 1025: {
            SetLayers(Layer(Addon("seffects1/1025-1.jpg"), M, P, 0.75f), Layer(Addon("seffects1/1025-2.jpg"), S, P));
            ChannelTables t;
            t.ColorBalance(51, 0, -38, 40);
            // Only the first layer's texture decides whether the grade runs; the second one is not
            // part of that test.
            GradeThenCompose(t.Red(), t.Green(), t.Blue());
            break;
        }
        case 1026: {
            // Crushed, green-shifted film grade under a shade and a glow.
            SetLayers(Layer(Addon("seffects1/1026-1.jpg"), M, P), Layer(Addon("seffects1/1026-2.jpg"), S, P));
            ChannelTables t;
            // The input range is narrowed instead: 16 and below become 0, 240 and above become
            // 255, and 64 falls to 48 * 255 / 224, about 55.
            const steps::LevelsChannel crush{16, 240, 0, 255, 1.0};
            t.Levels(crush, crush, crush).ColorBalance(-12, 20, -8, 40).Contrast(-8);
            GradeThenCompose(t.Red(), t.Green(), t.Blue());
            break;
        }
        case 1027:
            SetLayers(Layer(Addon("seffects1/1027-1.jpg"), M, P), Layer(Addon("seffects1/1027-2.jpg"), O, P));
            break;
        case 1028:
            if (wide)
                SetLayers(Layer(Addon("seffects1/1028-1-h.jpg"), M), Layer(Addon("seffects1/1028-2-h.jpg"), S));
            else
                SetLayers(Layer(Addon("seffects1/1028-1-v.jpg"), M), Layer(Addon("seffects1/1028-2-v.jpg"), S));
            break;
        case 1029:
            SetLayers(Layer(Addon("seffects1/1029-1.jpg"), M, P, 1.0f, false),
                      Layer(Addon("seffects1/1029-2.jpg"), S, P, 1.0f, false));
            break;
        case 1030:
            // N is spelled out only to reach the two arguments after it.
            SetLayers(wide ? Layer(Addon("seffects1/1030-h.jpg"), S, N, 1.0f, false)
                           : Layer(Addon("seffects1/1030-v.jpg"), S, N, 1.0f, false));
            break;
        case 1031: SetLayers(Layer(Addon("seffects1/1031.jpg"), S, P, 1.0f, false)); break;
        case 1032: SetLayers(Layer(Addon("seffects1/1032.jpg"), S, P, 0.75f, false)); break;
        case 1033:
            // Multiply at 0.26 darkens a little, then Lighten keeps the larger value per channel.
            // Taking opacity as a plain mix and leaving the strength aside, texture 100 turns
            // picture 200 into about 168, which stays, and picture 60 into about 50, which is
            // raised to 100.
            SetLayers(Layer(Addon("seffects1/1033.jpg"), M, P, 0.26f, false),
                      Layer(Addon("seffects1/1033.jpg"), L, P, 1.0f, false));
            break;
        case 1034: SetLayers(Layer(Addon("seffects1/1034.jpg"), S, P)); break;
        case 1035: SetLayers(Layer(Addon("seffects1/1035.jpg"), S, P, 1.0f, false)); break;
        case 1036: {
            // Teal shadows and a little contrast, a shade and a soft-light glaze.
            SetLayers(Layer(Addon("seffects1/1036-1.jpg"), M, P), Layer(Addon("seffects1/1036-2.jpg"), SL, P, 0.6f));
            ChannelTables t;
            t.ColorBalance(-8, -20, 30, 40).Contrast(15);
            GradeThenCompose(t.Red(), t.Green(), t.Blue());
            break;
        }
        case 1037: SetLayers(Layer(Addon("seffects1/1037.jpg"), S, P)); break;
        case 1038:
            DrawFourPieceFrame(Addon("seffects1/1038-1_1.jpg").c_str(), Addon("seffects1/1038-2_1.jpg").c_str(),
                               Addon("seffects1/1038-1_2.jpg").c_str(), Addon("seffects1/1038-2_2.jpg").c_str());
            break;
        case 1039: SetLayers(Layer(Addon("seffects1/1039.jpg"), S, P)); break;
        case 1040:
            DrawFourPieceFrame(Addon("seffects1/1040-1_1.jpg").c_str(), Addon("seffects1/1040-2_1.jpg").c_str(),
                               Addon("seffects1/1040-1_2.jpg").c_str(), Addon("seffects1/1040-2_2.jpg").c_str());
            break;
        case 1041:
            SetLayers(Layer("Assets\\masks\\noise1041_1.jpg", M, P), Layer("Assets\\masks\\noise1041_2.jpg", S, P));
            break;
        case 1042: SetLayers(Layer("Assets\\masks\\noise1042.jpg", M, P)); break;
        case 1043: SetLayers(Layer("Assets\\masks\\noise1043.jpg", S, P)); break;
        case 1044: SetLayers(Layer("Assets\\masks\\noise1044.jpg", S, P)); break;
        case 1045: SetLayers(Layer("Assets\\masks\\noise1045.jpg", S, P)); break;
        case 1181:
            SetLayers(Layer("Assets\\masks\\noise1181_1.jpg", O, G),
                      Layer("Assets\\masks\\noise1181_2.jpg", S, G, 1.0f, false));
            break;
        case 1182:
            // One file is used twice with opposite exchange rules, so on any picture that is not
            // square one copy lies turned against the other.
            SetLayers(Layer("Assets\\masks\\noise1182_1.jpg", O, G, 0.4f),
                      Layer("Assets\\masks\\noise1182_1.jpg", S, P, 0.7f));
            break;
        case 1183: SetLayers(Layer("Assets\\masks\\noise1183_1.jpg", S, P)); break;
        case 1187: SetLayers(Layer("Assets\\masks\\noise1187_1.jpg", S, G, 1.0f, false)); break;
        // These ids share one call because DrawPieceList finds the pieces by effectId. Its result
        // is dropped, so they count as handled either way. 1187 lies among them but is a layer
        // recipe.
        case 1184:
        case 1185:
        case 1186:
        case 1188: DrawPieceList(); break;
        // Each id of 1001..1045 and 1181..1188 has its own case, so among the ids that get here
        // only 1189 and 1190 return true. 1046, for example, returns false. A new recipe inside
        // these ranges needs a case above, as the range test alone sets no layers.
        default:
            // 1189 and 1190 lie between the inline recipes and the ranges but have none.
            return (effectId >= 1001 && effectId <= 1045) || (effectId >= 1181 && effectId <= 1190);
    }
    return true;
}

}  // namespace morvex
