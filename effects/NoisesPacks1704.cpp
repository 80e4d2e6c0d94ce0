// Overlays 1704..1781: packs "seffects31" and "seffects37", mostly edge and
// corner pieces blended through Screen, some over a layer composited at
// once. A square picture counts as portrait.
#include "effects/NoisesRecipes.h"

namespace morvex::overlay {

// Two id ranges with a gap: 1723..1758 lie in neither pack, so FindRecipe returns null for them
// and the builder leaves pixels and layers as they were. BuildLayers1704 and BuildLayers1759 each
// name their pack by its first id, so that id and the call must change together. Both packs pass
// false for the square rule: a 1000 x 1000 picture is handled as not wide and takes the portrait
// or "_v" name where a step has one, while a 1001 x 1000 picture takes the plain name.
const Table& Table1704() {
    // Each row with a layer also has a Now() after it, so no layer is left over for the run.
    // Pieces that follow Now() land on the composited result; 1714 holds back two layers and
    // composites them in one go, Multiply listed first. In 1716 a wide picture gets the top piece
    // and an empty Now(), any other picture gets the layer. Steps with V() put "_v" before the
    // extension, so "2_1_screen_top.jpg" becomes "2_1_screen_top_v.jpg". Names that already end in
    // "_v" go without V(), or they would become "_v_v" on a portrait picture.
    static const Table table = {
        {"seffects31", 1704, 1722, false, -2000, Swap::None,
         {
             {1704,
              {Piece(Top, kScr, "effect-1_1-min.jpg"), Piece(BR, kScr, "effect-1_2-min.jpg"),
               Draw(BL, "effect-1_3-min.png")}},
             {1705, {Draw(Top, "effect-2_1-min.png"), Draw(Bottom, "effect-2_2-min.png")}},
             {1706, {Lay(kScr, "effect-3_1_2-min.jpg").Portrait("effect-3_1_1-min.jpg"), Now()}},
             {1707, {Lay(kScr, "effect-3_2_2-min.jpg").Portrait("effect-3_2_1-min.jpg"), Now()}},
             {1708, {Lay(kScr, "effect-3_3-min.jpg").SwapWide().F0(), Now()}},
             {1709,
              {Lay(kMul, "effect-4_0-min.jpg").SwapWide(), Now(), Piece(Top, kScr, "effect-4_1-min.jpg"),
               Piece(Bottom, kScr, "effect-4_2-min.jpg"), Draw(Left, "effect-4_3-min.png"),
               Draw(Right, "effect-4_4-min.png")}},
             {1710, {Draw(BL, "effect-5_1-min.png")}},
             {1711, {Piece(BR, kScr, "effect-6_1-min.jpg"), Draw(BR, "effect-6_2-min.png")}},
             {1712,
              {Piece(Bottom, kScr, "effect-7_3-min.jpg").Portrait("effect-7_1-min.jpg"),
               Draw(Bottom, "effect-7_2-min.png")}},
             {1713,
              {Lay(kMul, "effect-8_1-min.jpg").SwapWide(), Now(), Draw(TL, "effect-8_2-min.png"),
               Draw(BR, "effect-8_3-min.png")}},
             {1714,
              {Lay(kMul, "effect-9_1-min.jpg").SwapWide(), Lay(kScr, "effect-9_3-min.jpg").Portrait("effect-9_2-min.jpg"),
               Now()}},
             {1715, {Piece(Bottom, kScr, "effect-10_1-min.jpg"), Draw(BR, "effect-10_2-min.png")}},
             // The same file: a top edge on a wide picture, a whole layer otherwise.
             {1716,
              {Piece(Top, kScr, "effect-11_1-min.jpg").OnWide(), Lay(kScr, "effect-11_1-min.jpg").OnNotWide(), Now()}},
             {1717, {Piece(TR, kScr, "effect-12_1_1-min.jpg"), Piece(BR, kScr, "effect-12_1_2-min.jpg")}},
             {1718,
              {Piece(Bottom, kScr, "effect-12_2_1-min.jpg"),
               Piece(Bottom, kScr, "effect-12_2_3-min.jpg").Portrait("effect-12_2_2-min.jpg")}},
             {1719,
              {Piece(Top, kScr, "effect-12_3_3-min.jpg").Portrait("effect-12_3_1-min.jpg"),
               Piece(Bottom, kScr, "effect-12_3_4-min.jpg").Portrait("effect-12_3_2-min.jpg")}},
             {1720, {Piece(TL, kScr, "effect-13_1-min.jpg"), Piece(BR, kScr, "effect-13_2-min.jpg")}},
             {1721,
              {Lay(kMul, "effect-14_1-min.jpg").SwapWide(), Now(), Piece(TR, kScr, "effect-14_2-min.jpg"),
               Piece(BL, kScr, "effect-14_3-min.jpg")}},
             {1722,
              {Lay(kMul, "effect-15_1-min.jpg").SwapWide(), Now(), Piece(Bottom, kScr, "effect-15_2-min.jpg"),
               Draw(BR, "effect-15_3-min.png")}},
         }},
        // Pieces take "_v" on a picture that is not wide; the Multiply layers
        // and the first piece of 1759 always carry it.
        {"seffects37", 1759, 1781, false, -2000, Swap::None,
         {
             {1759,
              {Lay(kMul, "1_1_multiply_v.jpg"), Now(), Piece(TL, kScr, "1_2_screen_left_top_v.jpg"),
               Piece(BR, kScr, "1_3_screen_right_bottom.jpg").V()}},
             {1760, {Piece(Top, kScr, "2_1_screen_top.jpg").V(), Piece(Bottom, kScr, "2_2_screen_bottom.jpg").V()}},
             {1761, {Piece(Top, kScr, "3_1_screen_top.jpg").V(), Piece(Bottom, kScr, "3_2_screen_bottom.jpg").V()}},
             {1762, {Piece(Top, kScr, "4_1_screen_top.jpg").V(), Piece(Bottom, kScr, "4_2_screen_bottom.jpg").V()}},
             {1763, {Piece(Top, kScr, "5_1_screen_top.jpg").V(), Piece(Bottom, kScr, "5_2_screen_bottom.jpg").V()}},
             {1764,
              {Lay(kMul, "6_1_multiply_v.jpg"), Now(), Piece(Top, kScr, "6_3_screen_top.jpg").V(),
               Piece(Bottom, kScr, "6_2_screen_bottom.jpg").V()}},
             {1765, {Piece(Top, kScr, "7_1_screen_top.jpg").V(), Piece(BR, kScr, "7_2_screen_right_bottom.jpg").V()}},
             {1766, {Piece(Top, kScr, "8_1_screen_top.jpg").V(), Piece(Bottom, kScr, "8_2_screen_bottom.jpg").V()}},
             {1767,
              {Draw(TL, "9_1_left_top.png").V(), Draw(Bottom, "9_2_bottom.png").V(),
               Piece(TL, kScr, "9_3_screen_left_top.jpg").V(), Piece(BR, kScr, "9_4_screen_right_bottom.jpg").V()}},
             {1768, {Piece(TR, kScr, "10_1_screen_right_top.jpg").V(), Piece(Bottom, kScr, "10_2_screen_bottom.jpg").V()}},
             {1769,
              {Piece(BL, kScr, "11_1_screen_left_bottom.jpg").V(), Piece(TR, kScr, "11_2_screen_right_top.jpg").V()}},
             {1770,
              {Piece(TL, kScr, "12_1_screen_left_top.jpg").V(), Piece(BR, kScr, "12_2_screen_right_bottom.jpg").V()}},
             {1771,
              {Piece(TL, kScr, "13_1_screen_left_top.jpg").V(), Piece(BR, kScr, "13_2_screen_right_bottom.jpg").V()}},
             {1772, {Piece(BL, kScr, "14_1_screen_left_bottom.jpg").V(), Piece(Top, kScr, "14_2_screen_top.jpg").V()}},
             {1773, {Piece(Top, kScr, "15_1_screen_top.jpg").V(), Piece(BR, kScr, "15_2_screen_right_bottom.jpg").V()}},
             {1774, {Piece(TR, kScr, "16_1_screen_right_top.jpg").V(), Piece(Bottom, kScr, "16_2_screen_bottom.jpg").V()}},
             {1775,
              {Piece(BL, kScr, "17_1_screen_left_bottom.jpg").V(), Piece(TR, kScr, "17_2_screen_right_top.jpg").V()}},
             {1776,
              {Piece(BL, kScr, "18_1_screen_left_bottom.jpg").V(), Piece(BR, kScr, "18_2_screen_right_bottom.jpg").V()}},
             // Both pieces carry part number 1, as the pack names them.
             {1777, {Piece(BL, kScr, "19_1_screen_left_bottom.jpg").V(), Piece(Top, kScr, "19_1_screen_top.jpg").V()}},
             // Laid along the right edge although the file says right_top.
             {1778, {Piece(Right, kScr, "20_1_screen_right_top.jpg").V()}},
             {1779,
              {Lay(kMul, "21_1_multiply_v.jpg"), Now(), Piece(Bottom, kScr, "21_3_screen_bottom.jpg").V(),
               Piece(TR, kScr, "21_4_screen_right_top.jpg").V()}},
             {1780,
              {Lay(kMul, "22_1_multiply_v.jpg"), Now(), Piece(TL, kScr, "22_2_screen_left_top.jpg").V(),
               Piece(BR, kScr, "22_3_screen_right_bottom.jpg").V()}},
             {1781,
              {Lay(kMul, "23_1_multiply_v.jpg"), Now(), Piece(TL, kScr, "23_2_screen_left_top.jpg").V(),
               Piece(BR, kScr, "23_3_screen_right_bottom.jpg").V()}},
         }},
    };
    // One object for all calls, built on the first of them; C++ guards that first construction
    // against two threads entering together. It is const and never rebuilt, so the builder can
    // hold pointers to its packs and steps while it walks a row, and strings given to the steps as
    // literals outlive it as well. Pieces of a row that overlap depend on the written order, the
    // later one working on the pixels the earlier one left.
    return table;
}

}  // namespace morvex::overlay
