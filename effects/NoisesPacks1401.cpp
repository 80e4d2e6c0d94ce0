// Overlays 1401..1420 and 1601..1629: packs "seffects16", "seffects21" and
// "seffects22". No layer is exchanged; packs 21 and 22 take the "-v-" file
// unless the picture is wide.
#include "effects/NoisesRecipes.h"

namespace morvex::overlay {

// Three packs share this table although their ids are not continuous: nothing here covers
// 1421..1600. Each pack is found by its own first id, 1401, 1601 or 1613. File names are relative
// to the pack's folder, so a row moved to another pack would look for its file in a different
// place.
const Table& Table1401() {
    // The blend mode comes from the first argument of Lay, and the words in the file name have no
    // effect on it. The difference is visible: with picture and texture both at 100, Screen gives
    // about 161 but Lighten leaves 100. In the second and third packs the "-g-" in a name is the
    // part that differs in the portrait file, as in "09-screen-g-min.jpg" and
    // "09-screen-v-min.jpg", so a new layer there needs both files. 1611 is a PNG because its
    // alpha mix needs an alpha channel, which JPEG does not have.
    static const Table table = {
        {"seffects16", 1401, 1420, false, NoisesAlgorithm::kCornerSize, Swap::None,
         {
             {1401, {Lay(kScr, "01-screen-min.jpg")}},
             {1402, {Lay(kLgt, "02-screen.jpg")}},  // Lighten, as its recipe says, whatever the name
             {1403, {Lay(kLgt, "03-lighten-min.jpg")}},
             {1404, {Lay(kLgt, "04-lighten-min.jpg")}},
             {1405, {Lay(kLgt, "05-lighten-min.jpg")}},
             {1406, {Lay(kOvl, "06-overlay-min.jpg")}},
             {1407, {Lay(kOvl, "07-overlay-min.jpg")}},
             {1408, {Lay(kLgt, "08-lighten.jpg")}},
             {1409, {Lay(kOvl, "09-overlay-min.jpg")}},
             {1410, {Lay(kOvl, "10-overlay-min.jpg")}},
             {1411, {Lay(kOvl, "11-overlay-min.jpg")}},
             {1412, {Lay(kOvl, "12-overlay-min.jpg")}},
             {1413, {Lay(kOvl, "13-overlay-min.jpg")}},
             {1414, {Lay(kOvl, "14-overlay-min.jpg")}},
             {1415, {Lay(kOvl, "15-overlay-min.jpg")}},
             {1416, {Lay(kLgt, "16-lighten-min.jpg")}},
             {1417, {Lay(kOvl, "17-overlay-min.jpg")}},
             {1418, {Lay(kOvl, "18-overlay-min.jpg")}},
             {1419, {Lay(kOvl, "19-overlay-min.jpg")}},
             {1420, {Lay(kOvl, "20-overlay-min.jpg")}},
         }},
        {"seffects21", 1601, 1612, false, NoisesAlgorithm::kCornerSize, Swap::None,
         {
             {1601, {Lay(kSoft, "07-soft_light-g-min.jpg").GV().F0()}},
             {1602, {Lay(kScr, "09-screen-g-min.jpg").GV()}},
             {1603, {Lay(kSoft, "10-soft_light-g-min.jpg").GV()}},
             {1604, {Lay(kMul, "38-multiply-g-min.jpg").GV()}},
             {1605, {Lay(kScr, "49-screen-g-min.jpg").GV().F0()}},
             {1606, {Lay(kMul, "51-1-multiply-g-min.jpg").GV().F0(), Lay(kScr, "51-2-screen-g-min.jpg").GV().F0()}},
             {1607, {Lay(kBurn, "52-color_burn-g-min.jpg").GV().F0()}},
             {1608, {Lay(kBurn, "53-color_burn-g-min.jpg").GV().F0()}},
             {1609, {Lay(kMul, "57-1-multiply-g-min.jpg").GV().F0(), Lay(kScr, "57-2-screen-g-min.jpg").GV().F0()}},
             {1610, {Lay(kMul, "69-1-multiply-g-min.jpg").GV(), Lay(kScr, "69-2-screen-g-min.jpg").GV()}},
             {1611, {Lay(kAlpha, "55-g-min.png").GV().F0()}},
             {1612,
              {Draw(Left, "58-left-g-min.png").OnWide(), Draw(Right, "58-right-g-min.png").OnWide(),
               Draw(Top, "58-top-v-min.png").OnNotWide(), Draw(Bottom, "58-bottom-v-min.png").OnNotWide()}},
         }},
        {"seffects22", 1613, 1629, false, NoisesAlgorithm::kCornerSize, Swap::None,
         {
             {1613, {Lay(kScr, "04-screen-g-min.jpg").GV().F0()}},
             {1614, {Lay(kScr, "05-screen-g-min.jpg").GV().F0()}},
             {1615, {Lay(kScr, "06-screen-g-min.jpg").GV().F0()}},
             {1616, {Lay(kScr, "12-screen-g-min.jpg").GV().F0()}},
             {1617, {Lay(kScr, "13-screen-g-min.jpg").GV()}},
             {1618, {Lay(kScr, "14-screen-g-min.jpg").GV().F0()}},
             {1619, {Lay(kScr, "16-screen-g-min.jpg").GV().F0()}},
             {1620, {Lay(kScr, "19-screen-g-min.jpg").GV().F0()}},
             {1621, {Lay(kScr, "20-screen-g-min.jpg").GV().F0()}},
             {1622, {Lay(kScr, "24-screen-g-min.jpg").GV().F0()}},
             {1623, {Lay(kScr, "39-screen-g-min.jpg").GV().F0()}},
             {1624, {Lay(kScr, "40-screen-g-min.jpg").GV()}},
             {1625, {Lay(kScr, "41-screen-g-min.jpg").GV()}},
             {1626, {Lay(kScr, "43-screen-g-min.jpg").GV().F0()}},
             {1627, {Lay(kScr, "44-screen-g-min.jpg").GV().F0()}},
             {1628, {Lay(kScr, "46-screen-g-min.jpg").GV().F0()}},
             {1629, {Lay(kMul, "48-multiply-g-min.jpg").GV()}},
         }},
    };
    // 1612 spells out its files per orientation, because the places change along with the names:
    // left and right strips on a wide picture, top and bottom strips on any other, including a
    // square one. A single name with "-g-" replaced could not express that. The table is built on
    // the first call and lasts until the program ends, so callers may keep the reference.
    return table;
}

}  // namespace morvex::overlay
