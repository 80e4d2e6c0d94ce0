// Overlays 1642..1680: pack "seffects24" (plain layers, "-v-" files unless
// the picture is wide) and pack "seffects25" (a colour pass, layers at once,
// then corner pieces; a square picture counts as landscape there).
#include "effects/NoisesRecipes.h"

#include "imagecore/BlendOperation.h"
#include "imagecore/LookupTables.h"

namespace morvex::overlay {

namespace {

// The four values fill the first four fields of steps::LevelsChannel in this order, and the
// builder supplies 1.0 as the fifth. The same setting is used for red, green and blue, so the pass
// treats the three channels alike.
constexpr int32_t kLevels1660[4] = {29, 255, 0, 255};
// Three points written flat: (0, 0), (138, 95) and (255, 194). The row for 1680 passes 6 with it,
// the number of integers and not of points, so an added point raises that count by two.
constexpr int32_t kCurve1680[6] = {0, 0, 138, 95, 255, 194};

// Drops the top byte, so the source alpha does not survive a trip through Split and Pack3:
// 0x800A141E splits into 10, 20, 30 and packs as 0xFF0A141E.
inline void Split(uint32_t w, int32_t& r, int32_t& g, int32_t& b) {
    r = (w >> 16) & 0xFF;
    g = (w >> 8) & 0xFF;
    b = w & 0xFF;
}
// Clamps before shifting, because a channel outside 0..255 would set bits of its neighbour: green
// 300 is 0x12C, and its high bit would land in red.
inline uint32_t Pack3(int32_t r, int32_t g, int32_t b) {
    return 0xFF000000u | uint32_t(blendf::Clamp255(r)) << 16 | uint32_t(blendf::Clamp255(g)) << 8 |
           uint32_t(blendf::Clamp255(b));
}

// Curves B per channel, curves A on all, 0.4 of that over the input, then
// COL Multiply #CCD4D8 at 0.5.
void Tone1663(uint32_t* px, int32_t n) {
    static constexpr int32_t kB[] = {0, 0, 80, 56, 141, 137, 255, 255,   // red
                                     3, 0, 120, 122, 183, 203, 255, 255,  // green
                                     0, 21, 255, 255};                    // blue
    // How many integers of kB belong to red, green and blue. They add up to the whole array, 8 + 8
    // + 4 = 20, so a point added to one channel changes its count here too.
    static constexpr int32_t kCountsB[3] = {8, 8, 4};
    static constexpr int32_t kA[] = {0, 48, 46, 67, 114, 119, 172, 156, 212, 195, 255, 255};
    // Both curves, the mix and the colour are built ahead of the loop, since none of them depends
    // on the pixel.
    const Curves curvesB(kB, kCountsB);
    const Curves curvesA(kA, 12, 1.0f);
    const OpacityHelper mix(0.4f);
    MultiplyHelper colour(0xCCD4D8, 0.5f);
    for (int32_t i = 0; i < n; ++i) {
        int32_t r0, g0, b0;
        Split(px[i], r0, g0, b0);
        // The curves work in place, so r0, g0 and b0 keep the input for the mix further down.
        int32_t r = r0, g = g0, b = b0;
        // B has to run before A, as A reads what B wrote. For red 0, B keeps 0, A lifts it to 48,
        // and 0.4 of that over the input leaves about 19.
        curvesB.ApplyPixel(&r, &g, &b);
        curvesA.ApplyPixel(&r, &g, &b);
        r = mix.mixed[blendf::Clamp255(r)] + mix.unmixed[r0];
        g = mix.mixed[blendf::Clamp255(g)] + mix.unmixed[g0];
        b = mix.mixed[blendf::Clamp255(b)] + mix.unmixed[b0];
        // Multiplies the mixed value, so the colour acts at its own 0.5 and is not weakened by the
        // 0.4 of the curves.
        colour.ApplyPixel(&r, &g, &b);
        px[i] = Pack3(r, g, b);
    }
}

// COL Multiply #788B9A at full opacity, then a colour recolour: the hue and
// saturation of (120, 139, 154) with the pixel's own lightness; 0.3 of that
// over the input.
void Tone1671(uint32_t* px, int32_t n) {
    float th = 0, tl = 0, ts = 0;
    // The conversion helpers order their values as hue, lightness, saturation, not as the letters
    // HSL suggest. Of the three results the loop uses th and ts; tl is filled because the call
    // needs a place for it.
    RgbToHsl(120, 139, 154, &th, &tl, &ts);
    MultiplyHelper colour(0x788B9A, 1.0f);
    const OpacityHelper mix(0.3f);
    for (int32_t i = 0; i < n; ++i) {
        int32_t r0, g0, b0;
        Split(px[i], r0, g0, b0);
        int32_t r = r0, g = g0, b = b0;
        // White shows the whole path: it multiplies to (120, 139, 154), the recolour gives that
        // colour back because its lightness already fits, and 0.3 of it over 255 ends near (214,
        // 220, 225).
        colour.ApplyPixel(&r, &g, &b);
        float h = 0, l = 0, s = 0;
        // Read after the multiply, so the lightness kept is that of the tinted pixel and not of
        // the input. Its h and s are dropped in favour of th and ts.
        RgbToHsl(r, g, b, &h, &l, &s);
        HslToRgb(&r, &g, &b, th, l, ts);
        r = mix.mixed[blendf::Clamp255(r)] + mix.unmixed[r0];
        g = mix.mixed[blendf::Clamp255(g)] + mix.unmixed[g0];
        b = mix.mixed[blendf::Clamp255(b)] + mix.unmixed[b0];
        px[i] = Pack3(r, g, b);
    }
}

}  // namespace

// Serves BuildLayers1642 and BuildLayers1659, which pick their pack by its first id; changing the
// 1642 or 1659 that opens a pack without changing that call makes the lookup find nothing. The
// rows of the first pack hold layers alone, so they are all left for the run to composite. In the
// second pack a Now() follows the layers of a row before its pieces, because a piece goes straight
// into the pixels and would otherwise end up beneath the layer.
const Table& Table1642() {
    // Steps run in the order written. In 1680 the curve comes after Now(), so it changes the
    // composited layer but not the pieces laid after it. In 1668 a wide picture skips the layer,
    // and Now() then finds nothing to composite and does nothing.
    static const Table table = {
        {"seffects24", 1642, 1658, false, -2000, Swap::None,
         {
             {1642, {Lay(kScr, "01-screen-g-min.jpg").GV().F0()}},
             {1643, {Lay(kScr, "02-screen-g-min.jpg").GV().F0()}},
             {1644, {Lay(kScr, "08-screen-g-min.jpg").GV().F0()}},
             {1645, {Lay(kScr, "17-screen-g-min.jpg").GV().F0()}},
             {1646, {Lay(kScr, "18-screen-g-min.jpg").GV().F0()}},
             {1647, {Lay(kScr, "22-screen-g-min.jpg").GV().F0()}},
             {1648, {Lay(kMul, "29-1-multiply-g-min.jpg").GV().F0(), Lay(kScr, "29-2-screen-g-min.jpg").GV().F0()}},
             {1649, {Lay(kMul, "30-1-multiply-g-min.jpg").GV().F0(), Lay(kScr, "30-2-screen-g-min.jpg").GV().F0()}},
             {1650, {Lay(kScr, "32-screen-g-min.jpg").GV().F0()}},
             {1651, {Lay(kOvl, "33-overlay-g-min.jpg").GV().F0()}},
             {1652, {Lay(kOvl, "34-overlay-g-min.jpg").GV().F0()}},
             {1653, {Lay(kOvl, "35-overlay-g-min.jpg").GV().F0()}},
             {1654, {Lay(kOvl, "36-overlay-g-min.jpg").GV().F0()}},
             {1655, {Lay(kScr, "37-screen-g-min.jpg").GV().F0()}},
             {1656, {Lay(kMul, "42-multiply-g-min.jpg").GV().F0()}},
             {1657, {Lay(kOvl, "59-overlay-g-min.jpg").GV().F0()}},
             {1658, {Lay(kMul, "61-1-multiply-g-min.jpg").GV().F0(), Lay(kScr, "61-2-screen-g-min.jpg").GV().F0()}},
         }},
        {"seffects25", 1659, 1680, true, -2000, Swap::None,
         {
             {1659,
              {Grey(0.25f), Piece(TL, kMul, "1_1-min.jpg"), Piece(TL, kScr, "1_2-min.jpg"), Piece(BL, kMul, "1_3-min.jpg"),
               Piece(BL, kScr, "1_4-min.jpg")}},
             {1660,
              {Grey(0.3f), Levels(kLevels1660), Lay(kScr, "2_1-min.jpg"), Now(), Piece(TL, kScr, "2_2-min.jpg"),
               Piece(BR, kScr, "2_3-min.jpg")}},
             {1661, {Colour(0xDFDCDA, 1.0f), Lay(kScr, "3_1-min.jpg").F0(), Now(), Piece(BR, kScr, "3_2-min.jpg")}},
             {1662, {Colour(0x27655E, 0.15f), Piece(TL, kScr, "4_1-min.jpg"), Piece(BR, kScr, "4_2-min.jpg")}},
             {1663, {Custom(Tone1663), Piece(TL, kScr, "5_1-min.jpg")}},
             {1664,
              {Lay(kMul, "6_1-min.jpg").Opacity(0.4f), Now(), Piece(TL, kScr, "6_2-min.jpg"), Piece(BR, kScr, "6_3-min.jpg")}},
             {1665, {Colour(0xACAC8B, 0.3f), Piece(TL, kScr, "7_1-min.jpg"), Piece(BR, kScr, "7_2-min.jpg")}},
             {1666, {Colour(0x89949B, 0.25f), Piece(TL, kScr, "8_1-min.jpg"), Piece(BR, kScr, "8_2-min.jpg")}},
             {1667, {Colour(0x6E9890, 0.2f), Piece(TL, kScr, "9_1-min.jpg"), Piece(BR, kScr, "9_2-min.jpg")}},
             {1668,
              {Colour(0xB2B7A5, 0.3f), Lay(kScr, "10_1_1-min.jpg").F0().OnNotWide(), Now(),
               Piece(BL, kScr, "10_1_2-min.jpg").OnWide(), Piece(BR, kScr, "10_2-min.jpg")}},
             {1669,
              {Colour(0xA4AEAD, 0.4f), Piece(TL, kScr, "11_1-min.jpg"), Piece(BL, kScr, "11_2_1-min.jpg").OnNotWide(),
               Piece(BR, kScr, "11_2_2-min.jpg").OnWide()}},
             {1670,
              {Colour(0x3F6B62, 0.3f), Piece(BL, kScr, "12_1_2-min.jpg").Portrait("12_1_1-min.jpg"),
               Piece(TR, kScr, "12_2-min.jpg")}},
             {1671, {Custom(Tone1671), Piece(TL, kScr, "13_1-min.jpg"), Piece(BR, kScr, "13_2-min.jpg")}},
             {1672,
              {Colour(0x052B63, 0.2f), Piece(BL, kScr, "14_1_2-min.jpg").Portrait("14_1_1-min.jpg"),
               Piece(TR, kScr, "14_2-min.jpg")}},
             {1673, {Colour(0x003366, 0.1f), Piece(BL, kScr, "15_1-min.jpg")}},
             {1674,
              {Colour(0xBBC5D5, 0.3f), Lay(kScr, "16_1-min.jpg"), Now(), Piece(TL, kScr, "16_2-min.jpg"),
               Piece(BR, kScr, "16_3-min.jpg").OnWide(), Piece(BL, kScr, "16_3-min.jpg").OnNotWide()}},
             {1675, {Colour(0xA6ADD2, 0.35f), Piece(BL, kScr, "17_1-min.jpg"), Piece(TR, kScr, "17_2-min.jpg")}},
             {1676,
              {Colour(0x8BAA85, 0.25f), Lay(kAlpha, "18_1-min.png"), Now(), Piece(TL, kScr, "18_2-min.jpg"),
               Piece(BR, kScr, "18_3-min.jpg")}},
             {1677,
              {Colour(0xB2BFD6, 0.3f), Lay(kScr, "19_1_2-min.jpg").Portrait("19_1_1-min.jpg"), Now(),
               Piece(BL, kScr, "19_2-min.jpg"), Piece(TR, kScr, "19_3_2-min.jpg").Portrait("19_3_1-min.jpg")}},
             {1678, {Colour(0x3A6A20, 0.15f), Draw(BL, "20_1-min.png"), Draw(TR, "20_2-min.png")}},
             {1679,
              {Colour(0x5B295F, 0.2f), Lay(kDodge, "21_1_min.jpg"), Now(), Piece(TL, kScr, "21_2-min.jpg"),
               Piece(BR, kScr, "21_3-min.jpg")}},
             {1680,
              {Lay(kLgt, "22_1-min.jpg"), Now(), Curve(kCurve1680, 6, 0.5f), Draw(TL, "22_2-min.png"),
               Draw(BR, "22_3-min.png"), Piece(TL, kScr, "22_4-min.jpg")}},
         }},
    };
    // The table is built on the first call and lives until the program ends, so the pack and
    // recipe pointers that FindRecipe takes from it stay valid.
    return table;
}

}  // namespace morvex::overlay
