// Framed pieces of the texture overlays: loading, placing and laying them,
// and the ids made of pieces.
#include <algorithm>
#include <memory>
#include <string>

#include "effects/NoisesAlgorithm.h"
#include "imagecore/GeometryHelpers.h"

namespace morvex {

namespace {

// The piece-alpha weights at strength s: a[v] for a texel of alpha v, k for
// opaque texels.
struct AlphaWeights {
    // Strength 50 is the neutral value: a[v] is then plain v / 255 and k is exactly 1. Otherwise
    // all weights scale by (s + 50) / 100, so s = 0 halves them (a[128] falls from about 0.502 to
    // 0.251) and s = 100 gives k = 1.5. Weights above 1 are possible, which is why AlphaRule
    // clamps its result.
    explicit AlphaWeights(int32_t s) : k(s != 50 ? static_cast<float>(s + 50) / 100.0f : 1.0f) {
        for (int32_t v = 0; v < 256; ++v) {
            a[v] = static_cast<float>(v) / 255.0f;
            if (s != 50) a[v] = static_cast<float>(s + 50) * a[v] / 100.0f;
        }
    }
    float a[256];
    float k;
};

// One pixel by the piece-alpha rule: t over p with the weight of its alpha.
inline uint32_t AlphaRule(uint32_t t, uint32_t p, const AlphaWeights& weights) {
    const uint32_t ta = t >> 24;
    // A fully transparent texel returns the picture word whole, its alpha byte included; the other
    // paths set alpha to 255.
    if (ta == 0) return p;
    const float k = weights.k;
    // The exact float comparison holds because k is set to the literal 1.0f at strength 50. An
    // opaque texel then replaces the colour without passing through float arithmetic.
    if (ta == 255 && k == 1.0f) return 0xFF000000u | (t & 0x00FFFFFFu);
    const float weight = ta == 255 ? k : weights.a[ta];
    // Goes below zero when the weight passes 1. With weight 1.5, a texel channel of 200 over 100
    // gives 300 - 50 = 250, and over 0 it gives 300, which is clamped to 255.
    const float rest = 1.0f - weight;
    uint32_t word = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float tc = static_cast<float>((t >> shift) & 0xFF);
        const float pc = static_cast<float>((p >> shift) & 0xFF);
        // The cast cuts the fraction off instead of rounding: texel 200 over 100 at alpha 128 and
        // strength 50 is about 150.2 and becomes 150. The texel colour is weighted here, so the
        // rule takes it as not premultiplied by its alpha.
        word |= static_cast<uint32_t>(blendf::Clamp255(static_cast<int32_t>(tc * weight + pc * rest))) << shift;
    }
    return word;
}

// Replaces each picture word p under the held w x h piece laid with its
// top-left at (x0, y0) by lay(texel t, p): the piece mirrored with the
// picture and clipped to it.
template <class Lay>
void LayPiece(NoisesAlgorithm& a, int32_t w, int32_t h, int32_t x0, int32_t y0, Lay lay) {
    // The piece is read from the held image with w as its row length, so w and h must be the size
    // of that image, not a size that was asked for.
    const uint32_t* piece = reinterpret_cast<const uint32_t*>(a.secondPixels);
    uint32_t* p = reinterpret_cast<uint32_t*>(a.pixels);
    // Clips in piece coordinates. With h = 100, y0 = -20 and a picture 60 high, rows 20 to 79 are
    // used and land on picture rows 0 to 59. A piece wholly outside gives an end at or before the
    // start, and nothing is written.
    const int32_t yStart = std::max(0, -y0), yEnd = std::min(h, a.height - y0);
    const int32_t xStart = std::max(0, -x0), xEnd = std::min(w, a.width - x0);
    for (int32_t y = yStart; y < yEnd; ++y) {
        // Mirroring changes which texel is read, never where it lands; the mirrored position is
        // the work of PlaceOf. The index is widened to 64 bits before multiplying, so large images
        // do not overflow it.
        const uint32_t* src = piece + int64_t(a.mirrorY ? h - 1 - y : y) * w;
        uint32_t* dst = p + int64_t(y0 + y) * a.width + x0;
        for (int32_t x = xStart; x < xEnd; ++x) dst[x] = lay(src[a.mirrorX ? w - 1 - x : x], dst[x]);
    }
}

std::string Addon(const char* name) { return MakeAddonPath(name); }

}  // namespace

// Makes the image at path the held piece and returns it, or returns null. The old piece is
// forgotten before the request, so after a failure secondPixels is null and the drawing methods
// return at once instead of laying an earlier image.
int32_t* NoisesAlgorithm::LoadPiece(const char* path, int32_t w, int32_t h) {
    secondPixels = nullptr;
    secondWidth = secondHeight = 0;
    // The held texture of a composition is gone once another image is asked for.
    holding_ = false;
    heldPath_.clear();
    if (!listener) return nullptr;
    // w and h go in as the request and come back as the size delivered. Requests may hold negative
    // values, so callers must take the real size from secondWidth and secondHeight afterwards.
    int32_t* piece = listener->LoadFittedImage(path, &w, &h, true);
    if (!piece || w < 1 || h < 1) return nullptr;
    secondPixels = piece;
    secondWidth = w;
    secondHeight = h;
    return piece;
}

// Lays the held piece by its alpha. Does nothing without a held piece or a picture, and reads the
// strength once for the whole piece.
void NoisesAlgorithm::DrawPiece(int32_t w, int32_t h, int32_t x0, int32_t y0) {
    if (!secondPixels || w < 1 || h < 1 || PixelCount() == 0) return;
    const AlphaWeights weights(Strength());
    LayPiece(*this, w, h, x0, y0, [&](uint32_t t, uint32_t p) { return AlphaRule(t, p, weights); });
}

// Lays the held piece through a blend mode. The texel's alpha byte is ignored, so each covered
// pixel counts in full; under Screen a black texel leaves the picture colour as it is.
void NoisesAlgorithm::BlendPiece(int32_t w, int32_t h, int32_t x0, int32_t y0, BlendOperation* helper) {
    if (!secondPixels || !helper || w < 1 || h < 1 || PixelCount() == 0) return;
    const int32_t s = Strength();
    std::unique_ptr<OpacityHelper> fade;
    // Built just when the strength is not neutral. At s = 20 it puts 0.7 of the blended value over
    // 0.3 of the picture, so a channel of 100 blended to 161 ends near 143.
    if (s != 50) fade = std::make_unique<OpacityHelper>(static_cast<float>(s + 50) / 100.0f);
    LayPiece(*this, w, h, x0, y0, [&](uint32_t t, uint32_t p) {
        uint32_t word = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int32_t pc = static_cast<int32_t>((p >> shift) & 0xFF);
            // The picture channel is the first argument and the texel the second, which matters
            // for blend modes that are not symmetric. The clamp keeps b usable as an index into
            // the fade table.
            int32_t b = blendf::Clamp255(helper->Blend(pc, static_cast<int32_t>((t >> shift) & 0xFF)));
            if (fade) b = blendf::Clamp255(fade->mixed[b] + fade->unmixed[pc]);
            word |= static_cast<uint32_t>(b) << shift;
        }
        return word;
    });
}

// Swaps the axes while drawing, so a w x h piece covers h columns and w rows of the picture. It
// does not look at mirrorX or mirrorY; DrawSidePieces turns both off around its calls.
void NoisesAlgorithm::DrawPieceTransposed(int32_t w, int32_t h, int32_t x0, int32_t y0) {
    const uint32_t* piece = reinterpret_cast<const uint32_t*>(secondPixels);
    if (!piece || w < 1 || h < 1 || PixelCount() == 0) return;
    const AlphaWeights weights(Strength());
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    // Piece row r runs down picture column x0 + r; piece column c is picture row y0 + c.
    for (int32_t r = std::max(0, -x0); r < std::min(h, width - x0); ++r)
        for (int32_t c = std::max(0, -y0); c < std::min(w, height - y0); ++c) {
            uint32_t& dst = p[int64_t(y0 + c) * width + x0 + r];
            dst = AlphaRule(piece[int64_t(r) * w + c], dst, weights);
        }
}

// Turns a place into the size to ask for. An edge piece fixes the side it runs along and leaves
// the other as -1, ignoring p; a corner or centred piece asks for the shorter picture side and
// hands p on as the height. On a 1000 x 1500 picture, Top asks for (1000, -1) and TopLeft for
// (1000, p).
void NoisesAlgorithm::RequestOf(Place place, int32_t p, int32_t& w, int32_t& h) const {
    switch (place) {
        case Place::Top:
        case Place::Bottom:
            w = width;
            h = -1;
            break;
        case Place::Left:
        case Place::Right:
            w = -1;
            h = height;
            break;
        default:
            w = std::min(width, height);
            h = p;
            break;
    }
}

void NoisesAlgorithm::PlaceOf(Place place, int32_t w, int32_t h, int32_t& x, int32_t& y) const {
    // Offsets that push the piece against the right or bottom edge. They are negative when the
    // piece is larger than the picture, and LayPiece clips the excess.
    const int32_t farX = width - w, farY = height - h;
    switch (place) {
        case Place::Top:
        case Place::Left:
        case Place::TopLeft:
            // A mirrored picture swaps near and far: a 300 wide piece on a 1000 wide picture moves
            // from x = 0 to x = 700. Top, Left and TopLeft can share this case because they all
            // start from the same corner.
            x = mirrorX ? farX : 0;
            y = mirrorY ? farY : 0;
            break;
        case Place::Bottom:
        case Place::BottomLeft:
            x = mirrorX ? farX : 0;
            y = mirrorY ? 0 : farY;
            break;
        case Place::Right:
        case Place::TopRight:
            x = mirrorX ? 0 : farX;
            y = mirrorY ? farY : 0;
            break;
        case Place::BottomRight:
            x = mirrorX ? 0 : farX;
            y = mirrorY ? 0 : farY;
            break;
        case Place::BottomCentre:
            // A centred piece keeps its x under mirroring; only its texels are flipped, in
            // LayPiece. An odd gap is rounded down, so 701 gives 350.
            x = farX >> 1;
            y = mirrorY ? 0 : farY;
            break;
    }
}

// Returns false when the image did not load, and true once it has been handed to DrawPiece.
bool NoisesAlgorithm::DrawPieceAt(Place place, const char* path, int32_t p) {
    int32_t w = 0, h = 0, x = 0, y = 0;
    RequestOf(place, p, w, h);
    if (!LoadPiece(path, w, h)) return false;
    // Placing has to wait for the load, since the right and bottom offsets depend on the size that
    // was delivered.
    PlaceOf(place, secondWidth, secondHeight, x, y);
    DrawPiece(secondWidth, secondHeight, x, y);
    return true;
}

bool NoisesAlgorithm::BlendPieceAt(Place place, const char* path, BlendOperation* helper, int32_t p) {
    // Refused before LoadPiece, so the held image is not disturbed by the call.
    if (place == Place::BottomCentre) return false;  // drawn only
    int32_t w = 0, h = 0, x = 0, y = 0;
    RequestOf(place, p, w, h);
    if (!LoadPiece(path, w, h)) return false;
    PlaceOf(place, secondWidth, secondHeight, x, y);
    BlendPiece(secondWidth, secondHeight, x, y, helper);
    return true;
}

void NoisesAlgorithm::DrawFourPieceFrame(const char* leftShade, const char* rightShade, const char* leftLight,
                                         const char* rightLight) {
    // The shades are multiplied in before the lights are screened on, so the lights brighten the
    // darkened edge. The results of the four calls are ignored: a piece that fails to load is left
    // out and the rest still go on.
    MultiplyHelper shade;
    ScreenHelper light;
    BlendPieceAt(Place::Left, leftShade, &shade);
    BlendPieceAt(Place::Right, rightShade, &shade);
    BlendPieceAt(Place::Left, leftLight, &light);
    BlendPieceAt(Place::Right, rightLight, &light);
}

// 1067: two strips along the long sides of a landscape picture, laid
// transposed along the top and bottom of a portrait one.
void NoisesAlgorithm::DrawSidePieces(const char* first, const char* second) {
    const bool tall = width < height;
    // Both strips are laid unmirrored, so the flags are saved and cleared here and put back at the
    // end. An early return added in between would leave the picture's mirroring switched off.
    const uint8_t mx = mirrorX, my = mirrorY;
    mirrorX = mirrorY = 0;
    if (LoadPiece(first, -1, std::min(width, height))) {
        if (tall) DrawPieceTransposed(secondWidth, secondHeight, 0, 0);
        else DrawPiece(secondWidth, secondHeight, 0, 0);
    }
    // Gives the same number as the std::min above, the shorter side: 1000 for a 1000 x 1500
    // picture.
    if (LoadPiece(second, -1, tall ? width : height)) {
        // The strip's width becomes its height once transposed, so secondWidth is what is taken
        // from the bottom. An 80 x 1000 strip on a 1000 x 1500 picture fills rows 1420 to 1499.
        if (tall) DrawPieceTransposed(secondWidth, secondHeight, 0, height - secondWidth);
        else DrawPiece(secondWidth, secondHeight, width - secondWidth, 0);
    }
    mirrorX = mx;
    mirrorY = my;
}

// 1057, 1059: the frame the helper builds, then its corners.
void NoisesAlgorithm::DrawBuiltFrame(const char* first, const char* second, const char* third, const char* corner,
                                     const char* secondCorner) {
    FramesHelper helper;
    // A buffer of the picture's own size that this method must release with delete[]. Without it
    // the corners are skipped as well.
    int32_t* frame = helper.BuildFrame(listener, width, height, Addon(first), Addon(second), Addon(third));
    if (!frame) return;
    secondPixels = frame;
    secondWidth = width;
    secondHeight = height;
    DrawPiece(width, height, 0, 0);
    delete[] frame;
    // Cleared together with the buffer, so that no later draw reads freed memory. The corners are
    // loaded afterwards and therefore lie over the frame.
    secondPixels = nullptr;
    DrawPieceAt(Place::TopRight, Addon(corner).c_str(), -720);
    if (secondCorner) DrawPieceAt(Place::BottomLeft, Addon(secondCorner).c_str(), -720);
}

// Lays the pieces of effectId directly into the pixels, in the order written. Returns false for an
// id without a case; true says the id was known, not that its images loaded.
bool NoisesAlgorithm::DrawPieceList() {
    using P = Place;
    auto draw = [this](Place place, const char* name, int32_t p = kCornerSize) {
        return DrawPieceAt(place, Addon(name).c_str(), p);
    };
    auto screenLayerAtOnce = [this](const char* name, float opacity) {
        SetLayers(Layer(Addon(name), NoisesLayer::kScreen, Swap::None, opacity));
        // Composited right away, so the pieces drawn next lie over the layer and are not blended
        // by it.
        ComposeSetLayers();
    };
    switch (effectId) {
        case 1105: draw(P::Bottom, "seffects4/1105-down.png"); draw(P::Top, "seffects4/1105-top.png"); break;
        case 1106: draw(P::Bottom, "seffects4/1106-top.png"); break;
        case 1107: draw(P::TopLeft, "seffects4/1107-top-left.png"); break;
        case 1108:
            draw(P::TopLeft, "seffects4/1108-top-left.png");
            draw(P::TopRight, "seffects4/1108-top-right.png");
            break;
        case 1109: draw(P::Left, "seffects4/1109-left.png"); draw(P::Right, "seffects4/1109-right.png"); break;
        case 1110: draw(P::Left, "seffects4/1110-left.png"); draw(P::Right, "seffects4/1110-right.png"); break;
        case 1111: draw(P::Right, "seffects4/1111-right.png"); break;
        case 1112: draw(P::BottomLeft, "seffects4/1112-down-left.png"); break;
        case 1113: draw(P::BottomRight, "seffects4/1113-down-right.png"); break;
        case 1114: draw(P::Bottom, "seffects4/1114-down.png"); draw(P::Top, "seffects4/1114-top.png"); break;
        case 1115: draw(P::Bottom, "seffects4/1115-down.png"); break;
        case 1116:
            draw(P::BottomLeft, "seffects4/1116-down-left.png");
            draw(P::TopRight, "seffects4/1116-right-top.png");
            break;
        case 1117: draw(P::TopLeft, "seffects4/1117-left-top.png"); break;
        case 1118: draw(P::Bottom, "seffects4/1118-down.png"); break;
        case 1119: draw(P::Bottom, "seffects4/1119-down.png"); draw(P::Top, "seffects4/1119-top.png"); break;
        case 1120: draw(P::Bottom, "seffects4/1120-down.png"); draw(P::Top, "seffects4/1120-top.png"); break;
        case 1121: draw(P::Bottom, "seffects4/1121-down.png"); break;
        case 1122: draw(P::Top, "seffects4/1122-top.png"); break;
        case 1123: draw(P::TopLeft, "seffects4/1123-top-left.png"); break;
        case 1124: draw(P::Bottom, "seffects4/1124-down.png"); break;
        case 1125: draw(P::Bottom, "seffects4/1125-down.png"); break;
        case 1126: draw(P::Bottom, "seffects5/1126-down.png"); draw(P::Top, "seffects5/1126-top.png"); break;
        case 1129:
            draw(P::BottomRight, "seffects5/1129-down-right.png");
            draw(P::TopLeft, "seffects5/1129-top-left.png");
            break;
        case 1132: draw(P::Bottom, "seffects5/1132-down.png"); break;
        case 1133: draw(P::Bottom, "seffects5/1133-down.png"); break;
        case 1141:
            screenLayerAtOnce("seffects5/1141-1.jpg", 1.0f);
            draw(P::BottomRight, "seffects5/1141-2-down-right.png");
            break;
        case 1142: draw(P::BottomRight, "seffects5/1142-down-right.png"); break;
        case 1143: draw(P::TopRight, "seffects5/1143-top-right.png"); break;
        case 1144: draw(P::Bottom, "seffects5/1144-down.png"); draw(P::Top, "seffects5/1144-top.png"); break;
        case 1145: draw(P::TopLeft, "seffects5/1145-top-left.png"); break;
        case 1146:
            screenLayerAtOnce("seffects5/1146.jpg", 0.4f);
            draw(P::BottomLeft, "seffects5/1146-down-left.png");
            draw(P::BottomRight, "seffects5/1146-down-right.png");
            break;
        case 1048: draw(P::BottomRight, "seffects2/1048.png", -720); break;
        case 1057:
            // A square picture takes the landscape files, as the test is strict.
            if (width < height)
                DrawBuiltFrame("seffects2/1057-1-v.png", "seffects2/1057-2-v.png", "seffects2/1057-3-v.png",
                               "seffects2/1057-13.png", nullptr);
            else
                DrawBuiltFrame("seffects2/1057-1.png", "seffects2/1057-2.png", "seffects2/1057-3.png",
                               "seffects2/1057-13.png", nullptr);
            break;
        case 1059:
            if (width < height)
                DrawBuiltFrame("seffects2/1059-1-v.png", "seffects2/1059-2-v.png", "seffects2/1059-3-v.png",
                               "seffects2/1059-13.png", "seffects2/1059-14.png");
            else
                DrawBuiltFrame("seffects2/1059-1.png", "seffects2/1059-2.png", "seffects2/1059-3.png",
                               "seffects2/1059-13.png", "seffects2/1059-14.png");
            break;
        case 1060:
            // The && makes each piece depend on the one before: the third is drawn only if the
            // first two loaded, and the second is not even requested if the first failed.
            if (draw(P::BottomLeft, "seffects2/1060-1.png", -720) && draw(P::TopRight, "seffects2/1060-2.png", -720))
                draw(P::BottomRight, "seffects2/1060-3.png", -720);
            break;
        case 1061: draw(P::BottomRight, "seffects2/1061.png", -720); break;
        case 1062: draw(P::BottomCentre, "seffects2/1062.png", -720); break;
        case 1067: {
            // Portrait pictures ask for the layer with Swap::Always and others with None. It is
            // composited before the side strips so that they stay on top of it.
            SetLayers(Layer(Addon("seffects2/1067.jpg"), NoisesLayer::kSoftLight,
                            width < height ? Swap::Always : Swap::None));
            ComposeSetLayers();
            DrawSidePieces(Addon("seffects2/1067-2.png").c_str(), Addon("seffects2/1067-3.png").c_str());
            break;
        }
        case 1179: draw(P::BottomCentre, "seffects7/1179-down-center.png", -683); break;
        case 1184: {
            ScreenHelper screen;
            BlendPieceAt(P::BottomRight, "Assets\\masks\\noise1184_1.jpg", &screen, -683);
            break;
        }
        case 1185:
            // These paths start at "Assets\\" and go to DrawPieceAt as they are, without the
            // add-on path that the draw helper puts in front.
            DrawPieceAt(P::TopLeft, "Assets\\masks\\noise1185_1.png");
            DrawPieceAt(P::BottomLeft, "Assets\\masks\\noise1185_2.png");
            DrawPieceAt(P::BottomRight, "Assets\\masks\\noise1185_3.png");
            break;
        case 1186:
            DrawPieceAt(P::TopLeft, "Assets\\masks\\noise1186_1.png");
            DrawPieceAt(P::TopRight, "Assets\\masks\\noise1186_2.png");
            break;
        case 1188:
            DrawPieceAt(P::Top, "Assets\\masks\\noise1188_2.png");
            DrawPieceAt(P::Bottom, "Assets\\masks\\noise1188_1.png");
            break;
        default: return false;
    }
    return true;
}

}  // namespace morvex
