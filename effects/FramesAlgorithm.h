// Frame designs (ids 10000..10285): a border assembled from piece images
// (sides, edge ends, repeated edge tiles and corner decorations) loaded at
// one common scale and laid around or over the picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "imagecore/Algorithm.h"

namespace morvex {

// A piece loaded and scaled by the frame assembly; owns its pixels.
struct FramePiece {
    std::unique_ptr<int32_t[]> pixels;
    int32_t width = 0;
    int32_t height = 0;

    bool Empty() const { return !pixels || width < 1 || height < 1; }
};

// How a design's run ends: which assembler runs.
enum class FrameEnding : uint8_t {
    AByOrientation,  // portrait layout and assembler A when width < height, else landscape A
    ALandscape,      // landscape assembler A whatever the orientation
    BByOrientation,  // as the first, with the assemblers B
};

// The piece lists InitFramePaths lays out, one per add-on pack form.
enum class FramePathList : uint8_t { Frames12, Frames13_4, Frames14, Frames15_2, Frames15_2Design6, Frames15_2Extended };

class FramesAlgorithm : public Algorithm {
public:
    static constexpr int32_t kSlotCount = 20;

    FramesAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id);

    // Sets the slots for the id, picks layout and assembler, assembles, and
    // reports finished with the (possibly new) canvas.
    void Run() override;

    // Fills the slots, ending and in-place flag of frameId (the design table).
    // portraitFiles: the picture is not wider than high.
    void SetSlotsForId(bool portraitFiles);

    // slot := "Addons/" + pack/DD_PP ["_d"] [suffix] (".png" | ".jpg"), where
    // suffix is "_v" (or "_V" with upperSuffix) when portrait is set.
    void BuildPiecePath(int32_t slot, const char* pack, int32_t design, int32_t piece, bool tile, bool png,
                        bool portrait, bool upperSuffix = false);
    void InitFramePaths(FramePathList list, int32_t design, bool portrait);

    // Loads path at its natural size (turned a quarter clockwise when turn is
    // set) and scales it by (scaleX, scaleY) into out. Both scales below 0:
    // the piece is fitted into the picture and the scale it got is stored in
    // both. False (out empty) for an empty path, a failed load or a size below 1.
    bool LoadPiece(const std::string& path, float& scaleX, float& scaleY, FramePiece& out, bool turn);
    // The same, fitted into a side x side square; no scale is changed.
    bool LoadPieceInBox(const std::string& path, int32_t side, FramePiece& out, bool turn);

    // The four assemblers; 0 when the picture is empty (and, for B, when
    // slot 0 does not load), else 1.
    int32_t AssembleBorder(bool inPlaceFlag);
    int32_t AssembleBorderPortrait(bool inPlaceFlag);
    int32_t AssembleBorderB(bool inPlaceFlag);
    int32_t AssembleBorderBPortrait(bool inPlaceFlag);

    // Copies slots 0, 1, 7, 6, 8, 9 to 14..19 and turns the edge ends and
    // decorations by one place.
    void RelabelForPortrait();

    std::string slots[kSlotCount];
    int32_t frameId = 0;
    bool inPlace = false;
    FrameEnding ending = FrameEnding::AByOrientation;

private:
    int32_t Assemble(bool styleB, bool portrait, bool inPlaceFlag);
};

// Bounds of the design table.
constexpr int32_t kFirstFrameId = 10000;
constexpr int32_t kLastFrameId = 10285;

}  // namespace morvex
