// Overlays 1046..1104: packs "seffects2" and "seffects3" (a few package
// masks among them). A layer with no mark is exchanged on a portrait
// picture; a pair of files takes the first only on a wide one.
#include "effects/NoisesRecipes.h"

namespace morvex::overlay {

namespace {

// Four-piece frames: a shade and a light strip for each long side, in the
// order of DrawFourPieceFrame (left shade, right shade, left light, right light).
constexpr const char* kFrame1051[4] = {"1051-1-1.jpg", "1051-2-1.jpg", "1051-1-2.jpg", "1051-2-2.jpg"};
// Numbered straight through instead of by side and kind, but the positions mean the same as above:
// files 1 and 2 are the left and right shades, 3 and 4 the left and right lights. At namespace
// scope the arrays last for the whole program, so a table entry may go on pointing at them.
constexpr const char* kFrame1058[4] = {"1058-1.jpg", "1058-2.jpg", "1058-3.jpg", "1058-4.jpg"};

}  // namespace

// Holds two packs whose id ranges are inclusive and meet without a gap: 1046..1069 and 1070..1104,
// with one row for each id. A pack is looked up by the id its range starts at, so the first number
// of a pack must stay equal to the one its group function passes. The pack also supplies the
// defaults for its rows, such as the exchange on portrait pictures and the corner size of -720.
const Table& Table1046() {
    // Built once, on the first call, and shared afterwards. Bare file names belong to the folder
    // named by the pack, while the rows that start with "Assets" carry a full package path, as
    // 1079 does. Framed() rows name no files, so the pieces of 1048 or 1057 are not changed here.
    // Where Auto() appears it comes last, because entries work in list order and the levels have
    // to be taken from the picture with the texture already on it.
    static const Table table = {
        {"seffects2", 1046, 1069, false, -720, Swap::Tall,
         {
             {1046, {Lay(kMul, "1046-1.jpg").Portrait("1046-3.jpg").X0(), Lay(kLgt, "1046-2.jpg").Portrait("1046-4.jpg").X0()}},
             {1047, {Lay(kMul, "1047-1.jpg"), Lay(kScr, "1047-2.jpg")}},
             {1048, {Framed()}},
             {1049, {Lay(kMul, "1049-1.jpg"), Lay(kLgt, "1049-2.jpg")}},
             {1050, {Lay(kScr, "1050.jpg")}},
             {1051, {Frame4(kFrame1051)}},
             {1052, {Lay(kMul, "1052-1.jpg").Portrait("1052-3.jpg").X0(), Lay(kLgt, "1052-2.jpg").Portrait("1052-4.jpg").X0()}},
             {1053, {Lay(kScr, "1053.jpg").F0()}},
             {1054, {Lay(kMul, "1054-1.jpg").Opacity(0.3f), Lay(kScr, "1054-2.jpg")}},
             {1055, {Lay(kScr, "1055.jpg")}},
             {1056, {Lay(kScr, "1056.jpg")}},
             {1057, {Framed()}},
             {1058, {Frame4(kFrame1058)}},
             {1059, {Framed()}},
             {1060, {Framed()}},
             {1061, {Framed()}},
             {1062, {Framed()}},
             {1063, {Lay(kMul, "1063-1.jpg"), Lay(kLgt, "1063-2.jpg")}},
             {1064, {Lay(kScr, "1064.jpg")}},
             {1065, {Lay(kScr, "1065.jpg")}},
             {1066, {Lay(kScr, "1066.jpg")}},
             {1067, {Framed()}},
             {1068, {Lay(kSoft, "1068.jpg")}},
             {1069, {Lay(kMul, "1069-1.jpg"), Lay(kScr, "1069-2.jpg").Opacity(0.5f)}},
         }},
        {"seffects3", 1070, 1104, false, -720, Swap::Tall,
         {
             {1070, {Lay(kScr, "1070-1.jpg")}},
             {1071, {Lay(kMul, "1071-1.jpg")}},
             {1072, {Lay(kOvl, "1072-1.jpg").Opacity(0.5f).F0()}},
             {1073, {Lay(kSoft, "1073-1.jpg").F0(), Lay(kScr, "1073-1.jpg").F0()}},
             {1074, {Lay(kMul, "1074-1.jpg").F0(), Lay(kOvl, "1074-1.jpg").Opacity(0.5f).F0()}},
             {1075, {Lay(kMul, "1075-1.jpg").F0(), Lay(kOvl, "1075-1.jpg").Opacity(0.5f).F0()}},
             {1076, {Lay(kScr, "1076-1.jpg"), Auto()}},
             {1077, {Lay(kScr, "1077-1.jpg"), Auto()}},
             {1078, {Lay(kScr, "1078-1.jpg"), Auto()}},
             {1079, {Lay(kScr, "Assets\\masks\\noise1079_1.jpg").Opacity(0.8f), Auto()}},
             {1080, {Lay(kScr, "1080-1.jpg"), Auto()}},
             {1081, {Lay(kScr, "1081-1.jpg").Opacity(0.7f), Auto()}},
             {1082, {Lay(kScr, "1082-1.jpg").Opacity(0.7f), Auto()}},
             {1083, {Lay(kScr, "1083-1.jpg").Opacity(0.5f)}},
             {1084, {Lay(kScr, "Assets\\masks\\noise1084_1.jpg").Opacity(0.5f), Lay(kOvl, "Assets\\masks\\noise1084_1.jpg")}},
             {1085,
              {Lay(kMul, "Assets\\masks\\noise1085_1.jpg").Portrait("Assets\\masks\\noise1085_2.jpg").X0(),
               Lay(kSoft, "Assets\\masks\\noise1085_1.jpg").Portrait("Assets\\masks\\noise1085_2.jpg").X0()}},
             {1086, {Lay(kScr, "1086-1.jpg"), Lay(kOvl, "1086-2.jpg").Opacity(0.7f)}},
             {1087, {Lay(kSoft, "1087-1.jpg").F0(), Lay(kMul, "1087-1.jpg").F0()}},
             {1088, {Lay(kMul, "1088-1.jpg").F0(), Lay(kSoft, "1088-1.jpg").F0()}},
             {1089, {Lay(kScr, "1089-1.jpg").F0(), Lay(kMul, "1089-1.jpg").Opacity(0.1f).F0()}},
             {1090, {Lay(kLgt, "1090-1.jpg")}},
             {1091, {Lay(kMul, "1091-1.jpg").Opacity(0.7f).F0()}},
             // 1091's file, as the pack names it.
             {1092, {Lay(kLgt, "1091-1.jpg").Opacity(0.5f).F0(), Auto(true)}},
             {1093, {Lay(kScr, "1093-1.jpg").F0(), Auto()}},
             {1094, {Lay(kLgt, "1094-1.jpg").Opacity(0.6f).F0(), Auto(true)}},
             {1095, {Lay(kMul, "1095-1.jpg").Opacity(0.3f).F0(), Lay(kOvl, "1095-1.jpg").Opacity(0.4f).F0()}},
             {1096, {Lay(kMul, "1096-1.jpg").Opacity(0.3f).F0(), Lay(kOvl, "1096-1.jpg").F0()}},
             {1097,
              {Lay(kMul, "1097-1.jpg").Portrait("1097-2.jpg").Opacity(0.2f).X0().F0(),
               Lay(kLgt, "1097-1.jpg").Portrait("1097-2.jpg").X0().F0()}},
             {1098, {Lay(kScr, "1098-1.jpg").Opacity(0.7f), Auto()}},
             {1099, {Lay(kMul, "1099-1.jpg").F0(), Lay(kSoft, "1099-1.jpg").F0()}},
             {1100, {Lay(kOvl, "1100-1.jpg").F0()}},
             {1101, {Lay(kScr, "1101-1.jpg").Opacity(0.7f).F0()}},
             {1102, {Lay(kMul, "1102-1.jpg").X0().F0(), Lay(kSoft, "1102-1.jpg").X0().F0()}},
             {1103, {Lay(kScr, "Assets\\masks\\noise1103_1.jpg")}},
             {1104, {Lay(kMul, "1104-1.jpg").Opacity(0.4f).X0(), Lay(kSoft, "1104-1.jpg").Opacity(0.8f).X0()}},
         }},
    };
    // Entries within a row must not be sorted or merged. 1087 applies Soft Light and then Multiply
    // from one file, and 1088 applies the same two modes in the opposite order, which gives a
    // different picture. The reference stays valid until the program ends, and each call returns
    // the same table.
    return table;
}

}  // namespace morvex::overlay
