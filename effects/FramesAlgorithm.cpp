/*
 * Builds a picture frame from separate piece images. Run has the slots filled for the frame id,
 * picks one of four thin assembler entry points, and all of them end in Assemble, which loads the
 * pieces through the listener, places them and fills the edges between the corners with tiles. The
 * first piece loaded sets a scale that the later sides, ends, tiles and corner decorations share.
 * Portrait pictures reuse the landscape layout with axes swapped and pieces turned, which needs
 * the slots relabelled first. Depending on the assembler and the in-place flag, the result is a
 * new canvas or the picture's own buffer.
 */
#include "effects/FramesAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "imagecore/Geometry.h"
#include "imagecore/GeometryHelpers.h"
#include "imagecore/PixelRect.h"
#include "imagecore/Scaling.h"

namespace morvex {

namespace {

// Keeps the quarter-turned piece; every other slot does nothing.
class RotateListenter : public AlgorithmListenter {
public:
    void OnAlgorithmStarted() override {}
    // Only the pointer is stored here; TurnQuarter takes ownership of it afterwards.
    void OnAlgorithmFinished(int32_t* p, int32_t w, int32_t h) override {
        result = p;
        width = w;
        height = h;
    }
    void OnAlgorithmNotify1(int32_t, int32_t, int32_t) override {}
    void OnAlgorithmNotify2(int32_t, int32_t, int32_t) override {}
    int32_t* LoadScaledImage(const char*, int32_t, int32_t, bool) override { return nullptr; }
    int32_t* LoadFittedImage(const char*, int32_t*, int32_t*, bool) override { return nullptr; }

    int32_t* result = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// The piece turned a quarter clockwise into turned; w and h become the turned extent.
bool TurnQuarter(int32_t* piece, int32_t& w, int32_t& h, std::unique_ptr<int32_t[]>& turned) {
    RotateListenter rotated;
    RotateAlgorithm rotate(&rotated, piece, w, h, 1);
    rotate.Run();
    // A null result means the rotation reported nothing; w, h and turned then keep their values.
    if (!rotated.result) return false;
    turned.reset(rotated.result);
    w = rotated.width;
    h = rotated.height;
    return true;
}

// Pieces and strips larger than this are refused rather than allocated.
constexpr int64_t kMaxPieceWords = int64_t(1) << 27;

// Clears out first, so a refused size leaves it Empty and frees what it held. The product is taken
// in 64 bits because two valid int32_t sides can overflow 32 bits before the limit is tested.
bool Allocate(FramePiece& out, int32_t w, int32_t h) {
    out = {};
    if (w < 1 || h < 1 || int64_t(w) * h > kMaxPieceWords) return false;
    out.pixels.reset(AllocatePixels(w, h));
    out.width = w;
    out.height = h;
    return true;
}

// Scales src into dst (area average, bilinear when that cannot be done).
void ScaleInto(const int32_t* src, int32_t sw, int32_t sh, int32_t* dst, int32_t dw, int32_t dh) {
    if (!ScalePixels(src, sw, sh, dst, dw, dh)) ResampleBilinear(src, sw, sh, dst, dw, dh);
}

// src and out must be different objects: Allocate clears out before src is read.
bool Stretch(const FramePiece& src, int32_t w, int32_t h, FramePiece& out) {
    if (src.Empty() || !Allocate(out, w, h)) return false;
    ScaleInto(src.pixels.get(), src.width, src.height, out.pixels.get(), w, h);
    return true;
}

// The view owns nothing and is valid only while the piece keeps its pixels.
ImageBuffer View(const FramePiece& p) { return ImageBuffer{p.width, p.height, p.pixels.get()}; }

// Slots read for the roles 0..13 of the landscape layout; the portrait
// layout reads the copies 14..19 and swaps the roles of two edge ends and two
// decorations, so that the turned pieces land where the turned design has them.
constexpr int32_t kLandscapeRoles[14] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
// Read after RelabelForPortrait. Role 3, the top right end, reads slot 4, which by then holds the
// old slot 5: the layout's top right lands at the canvas's bottom left, and that is where a
// clockwise turn takes a bottom right piece.
constexpr int32_t kPortraitRoles[14] = {14, 15, 2, 4, 3, 5, 16, 17, 18, 19, 10, 12, 11, 13};

}  // namespace

FramesAlgorithm::FramesAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id)
    : Algorithm(l, p, w, h), frameId(id) {
    swapRedBlue = 1;
    swapRedBlueSecond = 1;
    secondPixels = p;
}

// A bad slot or null pack leaves the slots unchanged. The tile mark comes before the orientation
// suffix: pack "frames12", design 3, piece 7 as a jpg tile gives the name "frames12/03_07_d.jpg".
void FramesAlgorithm::BuildPiecePath(int32_t slot, const char* pack, int32_t design, int32_t piece, bool tile,
                                     bool png, bool portrait, bool upperSuffix) {
    if (slot < 0 || slot >= kSlotCount || !pack) return;
    char text[96];
    std::snprintf(text, sizeof text, "%s/%02d_%02d", pack, design, piece);
    std::string name = text;
    if (tile) name += "_d";
    if (portrait) name += upperSuffix ? "_V" : "_v";
    name += png ? ".png" : ".jpg";
    slots[slot] = MakeAddonPath(name);
}

void FramesAlgorithm::InitFramePaths(FramePathList list, int32_t design, bool portrait) {
    // piece is the number in the file name and slot the place it fills. byOrientation marks files
    // that exist in two forms; the suffix is added only when the portrait argument is set as well.
    struct Entry {
        int8_t piece, slot;
        bool tile, png, byOrientation;
    };
    // The eight pieces of "frames12", shared by the "frames15_2" lists.
    static const Entry kFrames12[] = {{1, 0, false, false, false}, {2, 2, false, false, false},
                                      {3, 6, true, false, false},  {4, 3, false, false, false},
                                      {5, 1, false, false, false}, {6, 5, false, false, false},
                                      {7, 7, true, false, false},  {8, 4, false, false, false}};
    // Here the edge tiles, slots 6 and 7, come from files without the "_d" mark, and slots 8 and 9
    // get the side decorations.
    static const Entry kFrames13_4[] = {{1, 0, false, false, false}, {2, 2, false, false, false},
                                        {3, 6, false, false, false}, {4, 3, false, false, false},
                                        {5, 1, false, false, false}, {8, 4, false, false, false},
                                        {9, 7, false, false, false}, {10, 5, false, false, false},
                                        {6, 8, false, true, true},   {7, 9, false, true, true}};
    static const Entry kFrames14[] = {{1, 0, false, false, false}, {2, 2, false, false, false},
                                      {3, 6, true, false, false},  {4, 3, false, false, false},
                                      {5, 1, false, false, false}, {8, 4, false, false, false},
                                      {7, 7, true, false, false},  {10, 9, false, true, true},
                                      {6, 5, false, false, false}, {9, 8, false, true, true}};
    // Slot 11 gets no path from this list.
    static const Entry kDesign6[] = {{10, 13, false, true, true}, {9, 10, false, true, true}, {11, 12, false, true, true}};
    // Piece numbers do not follow those of the list above: piece 10 goes to slot 12 here but to
    // slot 13 there.
    static const Entry kExtended[] = {{10, 12, false, true, true},
                                      {9, 10, false, true, true},
                                      {12, 11, false, true, true},
                                      {11, 13, false, true, true}};
    // upper matters only for entries with byOrientation, so it has no effect on the eight shared
    // pieces.
    const auto lay = [&](const char* pack, const Entry* entries, size_t count, bool upper) {
        for (size_t i = 0; i < count; ++i) {
            const Entry& e = entries[i];
            BuildPiecePath(e.slot, pack, design, e.piece, e.tile, e.png, e.byOrientation && portrait, upper);
        }
    };
    switch (list) {
        case FramePathList::Frames12: lay("frames12", kFrames12, std::size(kFrames12), true); break;
        case FramePathList::Frames13_4: lay("frames13_4", kFrames13_4, std::size(kFrames13_4), false); break;
        case FramePathList::Frames14: lay("frames14", kFrames14, std::size(kFrames14), false); break;
        case FramePathList::Frames15_2: lay("frames15_2", kFrames12, std::size(kFrames12), true); break;
        case FramePathList::Frames15_2Design6:
            // The shared pieces fill slots 0 to 7 and the second list only slots from 10 up, so
            // neither call overwrites the other.
            lay("frames15_2", kFrames12, std::size(kFrames12), true);
            lay("frames15_2", kDesign6, std::size(kDesign6), true);
            break;
        case FramePathList::Frames15_2Extended:
            lay("frames15_2", kFrames12, std::size(kFrames12), true);
            lay("frames15_2", kExtended, std::size(kExtended), true);
            break;
    }
}

bool FramesAlgorithm::LoadPiece(const std::string& path, float& scaleX, float& scaleY, FramePiece& out, bool turn) {
    out = {};
    if (path.empty() || !listener) return false;
    int32_t w = 0, h = 0;
    int32_t* piece = listener->LoadFittedImage(path.c_str(), &w, &h, true);
    // The piece is published as the second image while it is being worked on; each return from
    // here on goes through done, which clears it again.
    secondPixels = piece;
    secondWidth = w;
    secondHeight = h;
    const auto done = [this](bool ok) {
        secondPixels = nullptr;
        secondWidth = secondHeight = 0;
        return ok;
    };
    if (!piece || w <= 0 || h <= 0) return done(false);
    std::unique_ptr<int32_t[]> turned;
    if (turn && !TurnQuarter(piece, w, h, turned)) return done(false);
    const int32_t* src = turned ? turned.get() : piece;
    int32_t ow = 0, oh = 0;
    // The first piece sets the common scale. Its longer fitted side is used because rounding to
    // whole pixels distorts that ratio least: a 200 x 1600 piece fitted to 100 x 800 gives 800 /
    // 1600 = 0.5. A failed load returns earlier and leaves both scales negative, so the next piece
    // that loads sets them instead.
    if (scaleX < 0.0f && scaleY < 0.0f) {
        FitInside(w, h, width, height, &ow, &oh);
        if (ow < 1 || oh < 1) return done(false);
        const float scale = ow > oh ? float(ow) / float(w) : float(oh) / float(h);
        scaleX = scaleY = scale;
    } else {
        // At scale 0.5 a width of 301 gives 150.5 and rounds to 151. The lower bound of 1 keeps a
        // very thin piece from vanishing.
        ow = std::max(1, RoundHalfAwayToInt(double(w) * scaleX));
        oh = std::max(1, RoundHalfAwayToInt(double(h) * scaleY));
    }
    if (!Allocate(out, ow, oh)) return done(false);
    ScaleInto(src, w, h, out.pixels.get(), ow, oh);
    return done(true);
}

bool FramesAlgorithm::LoadPieceInBox(const std::string& path, int32_t side, FramePiece& out, bool turn) {
    out = {};
    if (path.empty() || !listener || side < 1) return false;
    int32_t w = 0, h = 0;
    int32_t* piece = listener->LoadFittedImage(path.c_str(), &w, &h, true);
    if (!piece || w <= 0 || h <= 0) return false;
    std::unique_ptr<int32_t[]> turned;
    if (turn && !TurnQuarter(piece, w, h, turned)) return false;
    const int32_t* src = turned ? turned.get() : piece;
    int32_t ow = 0, oh = 0;
    // The fit is made after the turn, and the piece gets a scale of its own, independent of the
    // one the frame pieces share.
    FitInside(w, h, side, side, &ow, &oh);
    if (ow < 1 || oh < 1 || !Allocate(out, ow, oh)) return false;
    ScaleInto(src, w, h, out.pixels.get(), ow, oh);
    return true;
}

// A clockwise turn takes the bottom edge to the left and the left edge to the top, so each slot
// must receive the piece that will arrive there. Call it once per filling of the slots: a second
// call would move the pieces on by another place.
void FramesAlgorithm::RelabelForPortrait() {
    slots[14] = slots[0];
    slots[15] = slots[1];
    // Tiles 6 and 7 cross over, because the layout's top edge becomes the canvas's left side,
    // where the turned bottom tile belongs.
    slots[16] = slots[7];
    slots[17] = slots[6];
    slots[18] = slots[8];
    slots[19] = slots[9];
    // The four moves form a cycle (2 from 4, 4 from 5, 5 from 3, 3 from 2), so the old values are
    // copied before any is overwritten.
    std::string old2 = slots[2], old3 = slots[3], old4 = slots[4], old5 = slots[5];
    slots[2] = old4;
    slots[4] = old5;
    slots[5] = old3;
    slots[3] = old2;
    // The corner decorations form a second cycle: 10 from 11, 11 from 13, 13 from 12, 12 from 10.
    std::string old10 = slots[10], old11 = slots[11], old12 = slots[12], old13 = slots[13];
    slots[10] = old11;
    slots[11] = old13;
    slots[13] = old12;
    slots[12] = old10;
}

int32_t FramesAlgorithm::AssembleBorder(bool inPlaceFlag) { return Assemble(false, false, inPlaceFlag); }
int32_t FramesAlgorithm::AssembleBorderPortrait(bool inPlaceFlag) { return Assemble(false, true, inPlaceFlag); }
int32_t FramesAlgorithm::AssembleBorderB(bool inPlaceFlag) { return Assemble(true, false, inPlaceFlag); }
int32_t FramesAlgorithm::AssembleBorderBPortrait(bool inPlaceFlag) { return Assemble(true, true, inPlaceFlag); }

// The layout is written for a landscape picture. The portrait assemblers run
// it transposed: positions and extents swap axes, the pieces are turned a
// quarter clockwise and the tiles are stacked down the sides.
int32_t FramesAlgorithm::Assemble(bool styleB, bool portrait, bool inPlaceFlag) {
    if (!pixels || width < 1 || height < 1) return 0;
    const bool t = portrait;
    // Layout extents: a 600 x 900 portrait picture is laid out as 900 x 600, and layout point
    // (850, 20) is drawn at canvas point (20, 850).
    const int32_t VW = t ? height : width, VH = t ? width : height;
    const int32_t* roles = t ? kPortraitRoles : kLandscapeRoles;

    // Only style A without the in-place flag draws on a fresh canvas. Style B always draws on the
    // picture, and there the flag merely chooses blending over copying.
    const bool newCanvas = !styleB && !inPlaceFlag;
    std::unique_ptr<int32_t[]> owned;
    ImageBuffer canvas{width, height, pixels};
    if (newCanvas) {
        // Keeps the canvas size in bytes, at four per pixel, within int32_t.
        if (int64_t(width) * height > std::numeric_limits<int32_t>::max() / 4) return 0;
        owned.reset(AllocatePixels(width, height));
        // Opaque black remains wherever no piece or picture is drawn.
        std::fill_n(owned.get(), size_t(width) * height, int32_t(0xFF000000u));
        canvas.pixels = owned.get();
    }

    // Negative means not yet set. Since the first successful load fixes the scale, the order of
    // the load calls below affects the size of the whole frame.
    float scaleX = -1.0f, scaleY = -1.0f;
    // A loaded piece and its extent in the landscape layout.
    struct Placed {
        FramePiece piece;
        int32_t w = 0, h = 0;
    };
    // A piece that fails to load is left with zero extent, so its neighbours close up and drawing
    // it does nothing; callers can therefore ignore the result.
    const auto load = [&](int32_t role, Placed& p) {
        p = {};
        if (!LoadPiece(slots[roles[role]], scaleX, scaleY, p.piece, t)) return false;
        p.w = t ? p.piece.height : p.piece.width;
        p.h = t ? p.piece.width : p.piece.height;
        return true;
    };
    // Takes layout coordinates and swaps them for portrait; the piece itself has already been
    // turned by LoadPiece.
    const auto at = [&](const FramePiece& piece, int32_t x, int32_t y, bool blend) {
        if (piece.Empty()) return;
        const int32_t cx = t ? y : x, cy = t ? x : y;
        if (blend)
            BlendPixelsOver(canvas, cx, cy, View(piece));
        else
            CopyPixelRect(canvas, cx, cy, View(piece), 0, 0, piece.width, piece.height);
    };
    const auto draw = [&](const Placed& p, int32_t x, int32_t y) { at(p.piece, x, y, inPlaceFlag); };
    // Fills gap along the top (or bottom) edge from x with the role's tile:
    // whole tiles, the strip stretched by the remainder. Returns the strip's height.
    const auto tiles = [&](int32_t role, int32_t gap, int32_t x, bool bottom) -> int32_t {
        if (gap <= 0) return 0;
        Placed tile;
        if (!load(role, tile)) return 0;
        // A loaded tile is at least 1 wide, so the division is defined. Gap 250 with tile width 80
        // gives n = 3 and r = 10: a strip of 240 stretched to 250. Gap 50 gives n = 0 and r = 50:
        // the single tile is squeezed to 50.
        const int32_t n = gap / tile.w, r = gap % tile.w;
        FramePiece strip;
        if (n >= 1) {
            FramePiece whole;
            const int32_t len = n * tile.w;
            if (!Allocate(whole, t ? tile.piece.width : len, t ? len : tile.piece.height)) return 0;
            if (t)
                TileVertically(View(whole), n, View(tile.piece));
            else
                TileHorizontally(View(whole), n, View(tile.piece));
            if (r >= 1) {
                if (!Stretch(whole, t ? whole.width : len + r, t ? len + r : whole.height, strip)) return 0;
            } else {
                strip = std::move(whole);
            }
        } else if (!Stretch(tile.piece, t ? tile.piece.width : r, t ? r : tile.piece.height, strip)) {
            return 0;
        }
        const int32_t stripHeight = t ? strip.width : strip.height;
        at(strip, x, bottom ? VH - stripHeight : 0, inPlaceFlag);
        return stripHeight;
    };

    Placed left, right, topLeft, topRight, bottomLeft, bottomRight;
    if (!styleB) {
        load(0, left);
        draw(left, 0, 0);
        load(1, right);
        draw(right, VW - right.w, 0);
        load(2, topLeft);
        draw(topLeft, left.w, 0);
        load(3, topRight);
        // On a narrow picture the right end is pushed past the left one instead of covering it.
        // With VW 300, sides of 50 and ends of 120, x is max(170, 130) = 170; the gap for the
        // tiles is then -40 and none are drawn.
        draw(topRight, std::max(left.w + topLeft.w, VW - right.w - topRight.w), 0);
        load(4, bottomLeft);
        draw(bottomLeft, left.w, VH - bottomLeft.h);
        load(5, bottomRight);
        draw(bottomRight, std::max(left.w + bottomLeft.w, VW - right.w - bottomRight.w), VH - bottomRight.h);
        tiles(6, VW - topRight.w - topLeft.w - right.w - left.w, left.w + topLeft.w, false);
        tiles(7, VW - bottomRight.w - bottomLeft.w - right.w - left.w, left.w + bottomLeft.w, true);
        if (newCanvas) {
            // The picture, scaled to cover the inner box, shows through it.
            const int32_t boxW = VW - right.w - left.w, boxH = VH - bottomLeft.h - topLeft.h;
            if (boxW > 0 && boxH > 0) {
                const int32_t bx = t ? topLeft.h : left.w, by = t ? left.w : topLeft.h;
                const int32_t bw = t ? boxH : boxW, bh = t ? boxW : boxH;
                int32_t cw = 0, ch = 0;
                // For a 1000 x 800 picture and an 800 x 600 box the cover is 800 x 640, and the
                // centred crop skips (640 - 600) / 2 = 20 rows at the top.
                FitCover(width, height, bw, bh, &cw, &ch);
                FramePiece cover;
                const ImageBuffer source{width, height, pixels};
                // No scaling is needed here, so the crop is copied straight from the picture,
                // which is still unchanged because drawing went to the new canvas.
                if (cw == width && ch == height) {
                    CopyPixelRect(canvas, bx, by, source, (cw - bw) / 2, (ch - bh) / 2, bw, bh);
                } else if (Allocate(cover, cw, ch)) {
                    ScaleInto(pixels, width, height, cover.pixels.get(), cw, ch);
                    CopyPixelRect(canvas, bx, by, View(cover), (cw - bw) / 2, (ch - bh) / 2, bw, bh);
                }
            }
            // Decorations over the picture's corners.
            FramePiece deco;
            // The free length of the side between its two ends limits the decoration: a side of
            // 800 with ends of 100 each leaves a 600 square.
            const int32_t leftSquare = left.h - bottomLeft.h - topLeft.h;
            if (leftSquare > 0 && LoadPieceInBox(slots[roles[8]], leftSquare, deco, t))
                at(deco, left.w, topLeft.h, true);
            Placed d;
            if (load(10, d)) at(d.piece, left.w, topLeft.h, true);
            if (load(11, d)) at(d.piece, left.w, VH - bottomLeft.h - d.h, true);
            const int32_t rightSquare = right.h - bottomRight.h - topRight.h;
            if (rightSquare > 0 && LoadPieceInBox(slots[roles[9]], rightSquare, deco, t)) {
                // The box loader returns the turned piece's real extent, so in portrait its height
                // is the layout width.
                const int32_t dw = t ? deco.height : deco.width;
                at(deco, VW - right.w - dw, topRight.h, true);
            }
            if (load(12, d)) at(d.piece, VW - right.w - d.w, topRight.h, true);
            if (load(13, d)) at(d.piece, VW - right.w - d.w, VH - bottomRight.h - d.h, true);
        }
    } else {
        // Style B gives up without its left side, before anything has been drawn on the picture.
        if (!load(0, left)) return 0;
        draw(left, 0, 0);
        load(2, topLeft);
        draw(topLeft, left.w, 0);
        load(1, right);
        draw(right, VW - right.w, 0);
        load(5, bottomRight);
        // Unlike style A, the limit here is only the left side, so on a narrow picture the ends
        // may overlap and the one drawn later covers or blends over the earlier.
        draw(bottomRight, std::max(left.w, VW - right.w - bottomRight.w), VH - bottomRight.h);
        load(4, bottomLeft);
        draw(bottomLeft, left.w, VH - bottomLeft.h);
        load(3, topRight);
        draw(topRight, std::max(left.w, VW - right.w - topRight.w), 0);
        tiles(6, VW - topRight.w - right.w - topLeft.w - left.w, left.w + topLeft.w, false);
        const int32_t bottomStrip =
            tiles(7, VW - bottomRight.w - right.w - bottomLeft.w - left.w, left.w + bottomLeft.w, true);
        Placed d;
        // Stands on the taller of the corner end and the tiled strip, so that it overlaps neither;
        // bottomStrip is 0 when no tiles were laid.
        if (load(11, d)) at(d.piece, left.w, VH - std::max(bottomLeft.h, bottomStrip) - d.h, true);
    }

    // Done last, since the cover step reads the original pixels. Any earlier return leaves pixels
    // as it was and frees the canvas through owned.
    if (newCanvas) pixels = owned.release();
    return 1;
}

void FramesAlgorithm::Run() {
    // Designs that choose files by orientation take the portrait files for a square picture.
    SetSlotsForId(width <= height);
    // Strict, unlike the file choice above: a 500 x 500 picture takes portrait files but the
    // landscape assembler.
    const bool portrait = width < height;
    switch (ending) {
        case FrameEnding::ALandscape:
            AssembleBorder(inPlace);
            break;
        case FrameEnding::BByOrientation:
            if (portrait) {
                // Must come before the assembler, whose portrait roles read slots 14 to 19.
                RelabelForPortrait();
                AssembleBorderBPortrait(inPlace);
            } else {
                AssembleBorderB(inPlace);
            }
            break;
        case FrameEnding::AByOrientation:
            if (portrait) {
                RelabelForPortrait();
                AssembleBorderPortrait(inPlace);
            } else {
                AssembleBorder(inPlace);
            }
            break;
    }
    // Reported whatever the assembler returned, and only now, because pixels may have been
    // replaced by the new canvas.
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
