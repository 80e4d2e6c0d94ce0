// Texture overlays (ids 1001..1781): a short list of texture layers stacked
// over the picture by blend mode, weighted by the strength and mirrored by
// the flip bits, and framed pieces (edges, corners, ornaments) laid at fixed
// places.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imagecore/Algorithm.h"
#include "imagecore/BlendOperation.h"

namespace morvex {

namespace overlay {
struct Pack;
}

// One layer of a texture overlay.
class NoisesLayer {
public:
    // Blend modes: 0 alpha mix, 1..9 a blend helper, 100 auto levels.
    enum Mode : int32_t {
        kAlphaMix = 0,
        kMultiply = 1,
        kScreen = 2,
        kOverlay = 3,
        kDarken = 4,
        kHardLight = 5,
        kLighten = 6,
        kSoftLight = 7,
        kColorBurn = 8,
        kLinearDodge = 9,
        kAutoLevels = 100,
    };

    NoisesLayer(const char* path, int32_t blendMode, bool swapSides);
    NoisesLayer(const char* path, int32_t blendMode, bool swapSides, bool loadFlag);
    ~NoisesLayer();
    NoisesLayer(const NoisesLayer&) = delete;
    NoisesLayer& operator=(const NoisesLayer&) = delete;

    int32_t blendMode;
    char* path;  // owned copy
    uint8_t swapSides;
    float opacity = 1.0f;
    uint8_t loadFlag;
};

// Returns the frame image a three-piece frame would compose; this build has
// none, so it gives null.
class FramesHelper {
public:
    virtual ~FramesHelper() = default;
    virtual int32_t* BuildFrame(AlgorithmListenter* listener, int32_t width, int32_t height, std::string first,
                                std::string second, std::string third);
};

class NoisesAlgorithm : public Algorithm, public AlgorithmListenter {
public:
    // params: {strength, flip bits} or null for {50, 0}. The strength is held
    // to -50..50.
    NoisesAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id, const int32_t* params);
    ~NoisesAlgorithm() override;

    void Run() override;

    // Composites the layers onto the picture in order, then frees them and the array.
    void ComposeLayers(NoisesLayer** list, int32_t count);

    // The held piece (second image, w x h) laid with its top-left at (x0, y0):
    // by its own alpha, or through a blend helper (its alpha ignored). Both
    // mirror the piece with the picture and clip it to the picture.
    void DrawPiece(int32_t w, int32_t h, int32_t x0, int32_t y0);
    void BlendPiece(int32_t w, int32_t h, int32_t x0, int32_t y0, BlendOperation* helper);

    // Where a piece is laid.
    enum class Place { Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight, BottomCentre };

    // Corner size of packs whose recipe names none: the loader scales a
    // corner piece by the picture's short side over 683.
    static constexpr int32_t kCornerSize = -683;

    // Loads a piece for a place (edges at the picture's side length, corners
    // and the centre at the short side with size parameter p) and draws or
    // blends it there. False when the piece did not load. The bottom centre
    // is drawn only.
    bool DrawPieceAt(Place place, const char* path, int32_t p = kCornerSize);
    bool BlendPieceAt(Place place, const char* path, BlendOperation* helper, int32_t p = kCornerSize);

    // A frame of four strips loaded at the picture's height: the first pair
    // along the left edge, the second along the right, each pair a Multiply
    // shade then a Screen light, faded by the strength.
    void DrawFourPieceFrame(const char* leftShade, const char* rightShade, const char* leftLight,
                            const char* rightLight);

    int32_t effectId;
    NoisesLayer** layers = nullptr;
    int32_t layerCount = 0;
    int32_t* params = nullptr;  // [0] strength, [1] flip bits
    uint8_t mirrorX = 0;
    uint8_t mirrorY = 0;

    // Listener face: loads and the second notification go to the outer
    // listener; the rest is empty.
    void OnAlgorithmStarted() override {}
    void OnAlgorithmFinished(int32_t*, int32_t, int32_t) override {}
    void OnAlgorithmNotify1(int32_t, int32_t, int32_t) override {}
    void OnAlgorithmNotify2(int32_t a, int32_t b, int32_t c) override {
        if (listener) listener->OnAlgorithmNotify2(a, b, c);
    }
    int32_t* LoadScaledImage(const char* path, int32_t w, int32_t h, bool flag) override {
        return listener ? listener->LoadScaledImage(path, w, h, flag) : nullptr;
    }
    int32_t* LoadFittedImage(const char* path, int32_t* w, int32_t* h, bool flag) override {
        return listener ? listener->LoadFittedImage(path, w, h, flag) : nullptr;
    }
    void ReleaseLoadedImages() override {
        if (listener) listener->ReleaseLoadedImages();
    }

    int32_t Strength() const { return params[0]; }

private:
    using Group = void (NoisesAlgorithm::*)();
    struct GroupRow {
        int32_t first;
        int32_t last;
        Group group;
    };
    static const GroupRow kGroups[];

    // Inline recipes of 1001..1045 and 1181..1188; false for other ids.
    bool BuildFirstPack();
    // The pieces of the ids that consist of framed pieces; false when the id has none.
    bool DrawPieceList();
    // The add-on packs' group functions: each builds the id's row of its
    // pack table (the pack whose range starts at packFirst).
    void BuildFromTable(const std::vector<overlay::Pack>& table, int32_t packFirst);
    void BuildLayers1046();
    void BuildLayers1070();
    void BuildLayers1105();
    void BuildLayers1126();
    void BuildLayers1147();
    void BuildLayers1167();
    void BuildLayers1191();
    void BuildLayers1210();
    void BuildLayers1225();
    void BuildLayers1341();
    void BuildLayers1401();
    void BuildLayers1601();
    void BuildLayers1613();
    void BuildLayers1642();
    void BuildLayers1659();
    void BuildLayers1704();
    void BuildLayers1759();

    // Sets the layer list to the given layers (at most four).
    void SetLayers(NoisesLayer* a, NoisesLayer* b = nullptr, NoisesLayer* c = nullptr, NoisesLayer* d = nullptr);
    // A new layer; swap is decided by the picture's orientation.
    enum class Swap { None, Portrait, Landscape, Always };
    NoisesLayer* Layer(const std::string& path, int32_t mode, Swap swap = Swap::None, float opacity = 1.0f,
                       bool loadFlag = true) const;
    // Loads the texture of layer into the held slot, so a colour pass can
    // be skipped when the recipe's first texture is missing.
    bool HoldTexture(const NoisesLayer& layer);
    // Runs the table pass, then the layers at once, when the first layer's
    // texture is there; otherwise frees the layers and leaves the picture.
    void GradeThenCompose(const int32_t* red, const int32_t* green, const int32_t* blue);
    void FreeLayers(NoisesLayer** list, int32_t count);
    // Takes the set layers off the algorithm and composites them at once.
    void ComposeSetLayers();

    int32_t* LoadPiece(const char* path, int32_t w, int32_t h);
    void PlaceOf(Place place, int32_t w, int32_t h, int32_t& x, int32_t& y) const;
    void RequestOf(Place place, int32_t p, int32_t& w, int32_t& h) const;
    // The piece laid transposed (its row r down picture column x0 + r), no mirroring.
    void DrawPieceTransposed(int32_t w, int32_t h, int32_t x0, int32_t y0);
    void DrawSidePieces(const char* first, const char* second);
    void DrawBuiltFrame(const char* first, const char* second, const char* third, const char* corner,
                        const char* secondCorner);

    bool portrait_ = false;
    // Path of the texture held in the second image; lives within one composition.
    std::string heldPath_;
    bool holding_ = false;
};

}  // namespace morvex
