// Wrappers that compose layers over the photo: text, sticker, frame,
// picture in picture, colour splash and paint.
#pragma once

#include <string>
#include <vector>

#include "bridge/ToolWrappers.h"
#include "operations/OperationParams.h"

namespace Velmora_ {

class TextAlgorithmWrapper : public AlgorithmWrapper {
public:
    void Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) override;
};

// Failures inside end the run with the image unchanged.
class StickerAlgorithmWrapper : public AlgorithmWrapper {
public:
    void Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) override;
};

class FrameAlgorithmWrapper : public AlgorithmWrapper {
public:
    void Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) override;
};

// The shape of a picture-in-picture design read from its mask file.
struct PipMask {
    std::wstring pathData;
    int32_t width = 0;
    int32_t height = 0;
};

// Parses the text of a mask file: the path data of its first d="..." and
// the size from its viewBox; empty on anything unreadable.
PipMask ParsePipMask(const std::string& text);

class PipAlgorithmWrapper : public AlgorithmWrapper {
public:
    void Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) override;
    // Reads the design's mask on a pool work item and waits; never throws.
    static PipMask LoadMask(const std::wstring& maskPath);
};

// Failures inside end the run with the image unchanged.
class ColorSplashAlgorithmWrapper : public AlgorithmWrapper {
public:
    void Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) override;
    std::vector<morvex::BrushStroke> strokes;
};

class PaintAlgorithmWrapper : public AlgorithmWrapper {
public:
    void Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) override;
    std::vector<morvex::BrushStroke> strokes;
};

// Installs the filter wrapper as the renderer's default filter-layer runner
// (the app's services may give another).
void EnsureFilterLayerRunner();

}  // namespace Velmora_
