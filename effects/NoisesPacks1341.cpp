// Overlays 1341..1360: pack "seffects12_1", mostly a Multiply tint composited
// at once under corner or edge pieces; files N_k with N = id - 1340.
#include "effects/NoisesRecipes.h"

namespace morvex::overlay {

// Layers wait in a list, while pieces go straight onto the picture, so a row that has both puts
// Now() between them. Without it the tint would be multiplied over the ornaments too: a white
// ornament pixel under a tint of 128 would drop from 255 to 128. Rows with only layers, such as
// 1341, or only pieces, such as 1349, do not need it.
const Table& Table1341() {
    // No corner size is named for this pack: its corners are fitted as
    // those of "seffects4" (short side, height parameter -683).
    static const Table table = {
        {"seffects12_1", 1341, 1360, false, NoisesAlgorithm::kCornerSize, Swap::None,
         {
             {1341, {Lay(kMul, "1_1.jpg"), Lay(kScr, "1_2.jpg")}},
             {1342, {Lay(kMul, "2_1.jpg"), Now(), Piece(TR, kScr, "2_2.jpg"), Piece(TL, kScr, "2_3.jpg")}},
             {1343, {Lay(kMul, "3_1.jpg"), Now(), Piece(BR, kScr, "3_2.jpg"), Piece(TL, kScr, "3_3.jpg")}},
             {1344, {Lay(kMul, "4_1.jpg"), Now(), Piece(TL, kScr, "4_2.jpg"), Piece(TR, kScr, "4_3.jpg")}},
             {1345, {Piece(BR, kScr, "5_1.jpg"), Piece(TL, kScr, "5_2.jpg")}},
             {1346, {Lay(kMul, "6_1.jpg"), Now(), Draw(BL, "6_2.png"), Draw(BR, "6_3.png")}},
             {1347, {Lay(kMul, "7_1.jpg"), Now(), Piece(BL, kScr, "7_2.jpg")}},
             {1348, {Lay(kMul, "8_1.jpg"), Now(), Draw(BL, "8_2.png"), Draw(BR, "8_3.png"), Piece(BR, kScr, "8_4.jpg")}},
             {1349, {Draw(BL, "9_1.png"), Draw(BR, "9_2.png")}},
             {1350,
              {Draw(Left, "10_1.png").OnWide(), Draw(Right, "10_2.png").OnWide(), Draw(TL, "10_1.png").OnNotWide(),
               Draw(BR, "10_2.png").OnNotWide()}},
             {1351, {Draw(Bottom, "11_1.png")}},
             {1352, {Lay(kMul, "12_1.jpg"), Now(), Draw(TL, "12_2.png"), Draw(BR, "12_3.png")}},
             {1353, {Lay(kMul, "13_1.jpg"), Now(), Piece(BR, kScr, "13_2.jpg"), Draw(BR, "13_3.png")}},
             {1354, {Lay(kMul, "14_1.jpg"), Now(), Draw(BL, "14_2.png"), Draw(BR, "14_3.png")}},
             {1355,
              {Draw(BR, "15_1.png"), Piece(BR, kScr, "15_2.jpg"), Draw(TL, "15_3.png"), Piece(TL, kScr, "15_4.jpg")}},
             {1356, {Lay(kMul, "16_1.jpg"), Lay(kScr, "16_2.jpg")}},
             {1357, {Lay(kMul, "17_1.jpg"), Now(), Piece(Left, kScr, "17_2.jpg"), Piece(Right, kScr, "17_3.jpg")}},
             {1358, {Lay(kMul, "18_1.jpg"), Now(), Draw(BR, "18_2.png")}},
             {1359, {Draw(BL, "19_1.png"), Draw(BR, "19_2.png"), Piece(TL, kScr, "19_3.jpg")}},
             {1360, {Lay(kMul, "20_1.jpg"), Now(), Draw(TL, "20_2.png"), Draw(BR, "20_3.png")}},
         }},
    };
    // 1350 uses the same two files in both orientations: as side edges when the picture is wide,
    // otherwise in two opposite corners, where the corner size applies. With a short side of 1366
    // a corner piece is scaled by 1366 / 683 = 2. A square picture takes the corner form.
    return table;
}

}  // namespace morvex::overlay
