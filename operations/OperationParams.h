// Payload structures of the operation records. Floats compare exactly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace morvex {

// A rectangle in the pixels of an image of imageWidth x imageHeight.
struct CropParams {
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const CropParams&) const = default;
};

struct BlurParams {
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    float radius = 1.0f;
    bool isDirectional = false;
    float angle = 0.0f;

    bool operator==(const BlurParams&) const = default;
};

struct FrameParams {
    int32_t id = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    float blurRadius = 10.0f;
    float pictureAngle = 0.0f;

    bool operator==(const FrameParams&) const = default;
};

struct LensBoostParams {
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float internalRadius = 50.0f;
    float externalRadius = 100.0f;
    float blurRadius = 3.0f;

    bool operator==(const LensBoostParams&) const = default;
};

struct TiltShiftParams {
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float internalRadius = 50.0f;
    float externalRadius = 100.0f;
    float blurRadius = 3.0f;
    float angle = 0.0f;
    int32_t flag = 1;  // compared, never stored or passed on

    bool operator==(const TiltShiftParams&) const = default;
};

struct PipPlacement {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float scale = 1.0f;
    float angle = 0.0f;
    bool flipH = false;
    bool flipV = false;

    bool operator==(const PipPlacement&) const = default;
};

struct PipParams {
    int32_t id = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    PipPlacement background;
    PipPlacement picture;
    PipPlacement mask;
    std::wstring backgroundPath;
    float blurRadius = 10.0f;

    bool operator==(const PipParams&) const = default;
};

struct ShadowParams {
    bool shadowIsValid = false;
    bool shadowIsEnabled = false;
    float shadowLeft = 0.0f;
    float shadowTop = 0.0f;
    float shadowWidth = 0.0f;
    float shadowHeight = 0.0f;
    int32_t shadowColorIndex = 0;
    float shadowTransparency = 1.0f;
    float shadowBlurRadius = 1.0f;

    bool operator==(const ShadowParams&) const = default;
};

// Page-owned extras of a sticker or text item; compared, not stored in XML.
struct ItemAux {
    std::string auxName;
    bool auxFlag = true;
    std::array<float, 5> auxValues{0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    std::array<float, 2> auxSize{0.0f, 0.0f};

    bool operator==(const ItemAux&) const = default;
};

// One placed sticker. Colour indexes point into the colour palette.
struct StickerItem {
    float imageX = 0.0f;
    float imageY = 0.0f;
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
    std::wstring filePath;
    std::wstring data;  // SVG path data
    int32_t fillColorIndex = 0;
    int32_t strokeColorIndex = -1;
    ItemAux aux;
    float fillTransparency = 1.0f;
    float strokeTransparency = 1.0f;
    float angle = 0.0f;
    bool flipH = false;
    bool flipV = false;
    bool invert = false;
    bool itemFlag = true;  // not stored in XML
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    ShadowParams shadow;

    bool operator==(const StickerItem&) const = default;
};

// One placed text.
struct TextItem {
    float imageX = 0.0f;
    float imageY = 0.0f;
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
    int32_t fillColorIndex = 0;
    int32_t strokeColorIndex = -1;
    ItemAux aux;
    float fillTransparency = 1.0f;
    float strokeTransparency = 0.0f;
    float angle = 0.0f;
    bool flipH = false;
    bool flipV = false;
    bool invert = false;
    bool itemFlag = true;  // not stored in XML
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::wstring text;
    std::wstring fontFileName;
    std::wstring fontFamilyName;
    std::wstring fontName;
    float fontSize = 12.0f;
    bool isBold = false;
    bool isItalic = false;
    int32_t alignment = 0;
    ShadowParams shadow;

    bool operator==(const TextItem&) const = default;
};

struct BrushPoint {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const BrushPoint&) const = default;
};

// Brush types: 0 filter, 1 colour, 2 pattern, 3 unfiltered photo, 4 texture.
enum BrushType : int32_t {
    kBrushFilter = 0,
    kBrushColor = 1,
    kBrushPattern = 2,
    kBrushCleaner = 3,
    kBrushTexture = 4,
};

// One stroke of the colour-splash or paint tool.
struct BrushStroke {
    std::vector<BrushPoint> points;
    int32_t effectId = 0;
    int32_t level = 0;
    int32_t color = 0;  // palette index
    int32_t brushType = kBrushCleaner;
    float brushRadius = 0.0f;
    std::wstring imagePath;
    float imageXOffset = 0.0f;
    float imageYOffset = 0.0f;
    float imageXScale = 1.0f;
    float imageYScale = 1.0f;
    float imageAngle = 0.0f;

    bool operator==(const BrushStroke&) const = default;
};

// Affine matrix of a rotation record, Direct2D order.
struct RotationMatrix {
    float _11 = 1.0f;
    float _12 = 0.0f;
    float _21 = 0.0f;
    float _22 = 1.0f;
    float _31 = 0.0f;
    float _32 = 0.0f;

    bool operator==(const RotationMatrix&) const = default;
};

// Optional level and flip of an effect record.
struct EffectLevelFlip {
    int32_t level = 0;
    int32_t flip = 0;

    bool operator==(const EffectLevelFlip&) const = default;
};

}  // namespace morvex
