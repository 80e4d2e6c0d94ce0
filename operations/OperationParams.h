// Payload structures of the operation records, with the field tables of
// the structures that records share. Floats compare exactly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "operations/RecordFields.h"

namespace morvex {

// A rectangle in the pixels of an image of imageWidth x imageHeight.
struct CropParams {
    // The initial values in these structures matter to reading: a member whose XML element is
    // missing or empty keeps the value it started with, unless the record class supplies its own
    // kReadStart.
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;

    // The image size takes part, so the same rectangle on an image of another size is a different
    // crop.
    bool operator==(const CropParams&) const = default;
};

struct BlurParams {
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    float radius = 1.0f;
    bool isDirectional = false;
    float angle = 0.0f;

    // The angle is compared even when isDirectional is false, so two blurs that differ only in an
    // unused angle are unequal.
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

    // As with all the defaulted comparisons here that cover floats, a NaN member makes a value
    // unequal to itself.
    bool operator==(const FrameParams&) const = default;
};

// Sizes and positions are floats here, whereas CropParams and FrameParams hold whole pixels.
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

// Begins with the same members and initial values as LensBoostParams but is a type of its own, so
// a change to one does not reach the other.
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

// Used three times in PipParams. A single field table, kPipPlacementFields, can describe each use
// because the names differ only in their prefix.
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
    // Compared as text: two spellings of the path to one file make the records unequal.
    std::wstring backgroundPath;
    float blurRadius = 10.0f;

    bool operator==(const PipParams&) const = default;
};

// The member names carry the word shadow themselves because kShadowFields is joined to an item
// with an empty prefix; a bare left or width would clash with the item's own.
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

    // An item read from XML has the initial values above, so it equals the item that was written
    // only if that one held those values too.
    bool operator==(const ItemAux&) const = default;
};

// One placed sticker. Colour indexes point into the colour palette.
struct StickerItem {
    // imageX and imageY have no entry in kStickerItemFields, unlike imageWidth and imageHeight, so
    // they count in comparisons but are not carried by that table.
    float imageX = 0.0f;
    float imageY = 0.0f;
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
    std::wstring filePath;
    std::wstring data;  // SVG path data
    int32_t fillColorIndex = 0;
    // Palette indexes start at 0, so -1 points at no entry.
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
    // Starts at 0 where a sticker's starts at 1, so a text item built by the reader without this
    // element gets 0.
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
    // The three font names are stored and compared separately; setting one does not update the
    // others.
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
    // The numbers go into the XML as they are through the brushType field, so changing an existing
    // value would alter the meaning of stored strokes. The fixed int32_t base matches the member
    // that holds them.
    kBrushFilter = 0,
    kBrushColor = 1,
    kBrushPattern = 2,
    kBrushCleaner = 3,
    kBrushTexture = 4,
};

// One stroke of the colour-splash or paint tool.
struct BrushStroke {
    // Order counts in the comparison: the same points in reverse make a different stroke.
    std::vector<BrushPoint> points;
    int32_t effectId = 0;
    int32_t level = 0;
    int32_t color = 0;  // palette index
    // A stroke without a brushType element therefore reads as kBrushCleaner (3), not as the zero
    // value kBrushFilter.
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
    // Starts as the identity. A point maps to x' = x*_11 + y*_21 + _31 and y' = x*_12 + y*_22 +
    // _32, so {0, 1, -1, 0, 0, 0} sends (1, 0) to (0, 1). Keep the member order, since ReadRop
    // fills the matrix from plain brace lists.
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

// ---- Payloads of the records with a few values of their own -----------------

// The payload of a record with a single value; the record's type says
// what the value is.
template <class T>
struct OneValue {
    // The braces give numbers 0, bools false and strings empty, so no instance starts with an
    // undefined value.
    T value{};
    bool operator==(const OneValue&) const = default;
};

struct ColorParams {
    int32_t delta0 = 0;
    int32_t delta1 = 0;
    int32_t delta2 = 0;
    bool operator==(const ColorParams&) const = default;
};

struct LightParams {
    int32_t highlights = 0;
    int32_t midtones = 0;
    int32_t shadows = 0;
    bool operator==(const LightParams&) const = default;
};

struct SelectiveColorParams {
    int32_t cyan = 0;
    int32_t magenta = 0;
    int32_t yellow = 0;
    int32_t black = 0;
    bool operator==(const SelectiveColorParams&) const = default;
};

struct RotateParams {
    RotationMatrix matrix;
    // Held beside the matrix rather than worked out from it. ReadRop sets it for the quarter
    // turns, which make width and height change places.
    bool isOrientationChanged = false;
    bool operator==(const RotateParams&) const = default;
};

// An effect record; parameterCount 2 when it carries level and flip.
struct EffectRecordParams {
    int32_t id = 0;
    int32_t level = 0;
    int32_t flip = 0;
    // For example, id 5 with level 0, flip 0 and count 2 equals id 5 with count 0. Code that
    // depends on the count must look at it directly.
    int32_t parameterCount = 0;
    // The count is not compared: a record without level and flip has 0 for both.
    bool operator==(const EffectRecordParams& o) const { return id == o.id && level == o.level && flip == o.flip; }
};

// Filter and sketch records.
struct IdLevelParams {
    // A filter and a sketch with the same numbers have equal payloads, so only the type of the
    // record tells them apart.
    int32_t id = 0;
    int32_t level = 0;
    bool operator==(const IdLevelParams&) const = default;
};

// Sticker, text, colour-splash and paint records: the items and the size
// of the image they were placed on.
template <class Item>
struct ItemsParams {
    // Vectors compare element by element in order, so two records with the same items in another
    // sequence are unequal.
    std::vector<Item> items;
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
    bool operator==(const ItemsParams&) const = default;
};

using StickerParams = ItemsParams<StickerItem>;
using TextParams = ItemsParams<TextItem>;
using BrushParams = ItemsParams<BrushStroke>;  // brush strokes

// Never equal, not even to itself.
struct ActionSetParams {
    std::wstring xml;  // the action-set document
    // C++20 derives != from this operator, so != is true for every pair and a search for an equal
    // record does not match an action set.
    bool operator==(const ActionSetParams&) const { return false; }
};

// ---- Field tables of the shared structures ------------------------------------

inline constexpr auto kCropFields =
    Fields(Field("imageWidth", &CropParams::imageWidth), Field("imageHeight", &CropParams::imageHeight),
           Field("left", &CropParams::left), Field("top", &CropParams::top), Field("width", &CropParams::width),
           Field("height", &CropParams::height));

// The writer emits elements in table order, while the reader goes by name, so reordering changes
// only the output. Renaming an entry stops existing XML from being read unless the old name stays
// as an alias.
inline constexpr auto kMatrixFields =
    Fields(Field("_11", &RotationMatrix::_11), Field("_12", &RotationMatrix::_12), Field("_21", &RotationMatrix::_21),
           Field("_22", &RotationMatrix::_22), Field("_31", &RotationMatrix::_31), Field("_32", &RotationMatrix::_32));

// kFieldStream affects reading: such a float goes through StreamTextToFloat instead of
// WideTextToFloat.
inline constexpr auto kShadowFields = Fields(
    Field("shadowIsValid", &ShadowParams::shadowIsValid), Field("shadowIsEnabled", &ShadowParams::shadowIsEnabled),
    Field("shadowLeft", &ShadowParams::shadowLeft), Field("shadowTop", &ShadowParams::shadowTop),
    Field("shadowWidth", &ShadowParams::shadowWidth), Field("shadowHeight", &ShadowParams::shadowHeight),
    Field("shadowColorIndex", &ShadowParams::shadowColorIndex),
    Field("shadowTransparency", &ShadowParams::shadowTransparency, kFieldStream),
    Field("shadowBlurRadius", &ShadowParams::shadowBlurRadius, kFieldStream));

// Placement, colours and shadow of a sticker or text item.
template <class Item>
inline constexpr auto kItemPlacementFields = Fields(
    Field("imageWidth", &Item::imageWidth), Field("imageHeight", &Item::imageHeight), Field("left", &Item::left),
    Field("top", &Item::top), Field("width", &Item::width), Field("height", &Item::height),
    Field("angle", &Item::angle), Field("fillColorIndex", &Item::fillColorIndex),
    Field("strokeColorIndex", &Item::strokeColorIndex),
    Field("fillTransparency", &Item::fillTransparency, kFieldStream, "transparency"),
    Field("strokeTransparency", &Item::strokeTransparency, kFieldStream), Field("flipH", &Item::flipH),
    Field("flipV", &Item::flipV), Field("invert", &Item::invert), Group("", &Item::shadow, kShadowFields));

// The sticker's own fields come first and the shared placement fields follow. Through the alias in
// the shared table an element named transparency is also read into fillTransparency, but the
// writer uses the main name.
inline constexpr auto kStickerItemFields = std::tuple_cat(
    Fields(Field("filePath", &StickerItem::filePath), Field("data", &StickerItem::data)),
    kItemPlacementFields<StickerItem>);

// The order of the font entries differs from that in TextItem without effect, because each name is
// tied to its member by a pointer.
inline constexpr auto kTextItemFields = std::tuple_cat(
    Fields(Field("text", &TextItem::text), Field("fontFileName", &TextItem::fontFileName),
           Field("fontName", &TextItem::fontName), Field("fontFamilyName", &TextItem::fontFamilyName),
           Field("fontSize", &TextItem::fontSize, kFieldStream), Field("alignment", &TextItem::alignment),
           Field("isBold", &TextItem::isBold), Field("isItalic", &TextItem::isItalic)),
    kItemPlacementFields<TextItem>);

inline constexpr auto kPointFields = Fields(Field("x", &BrushPoint::x), Field("y", &BrushPoint::y));

// One table serves different stroke records: a record class whose kWriterSkips contains
// kFieldPaintOnly leaves the image fields out when writing, while the reader still accepts them.
inline constexpr auto kStrokeFields = Fields(
    Field("brushType", &BrushStroke::brushType), Field("effectId", &BrushStroke::effectId),
    Field("level", &BrushStroke::level), Field("imagePath", &BrushStroke::imagePath, kFieldPaintOnly),
    Field("imageXOffset", &BrushStroke::imageXOffset, kFieldPaintOnly),
    Field("imageYOffset", &BrushStroke::imageYOffset, kFieldPaintOnly),
    Field("imageXScale", &BrushStroke::imageXScale, kFieldPaintOnly),
    Field("imageYScale", &BrushStroke::imageYScale, kFieldPaintOnly),
    Field("imageAngle", &BrushStroke::imageAngle, kFieldPaintOnly), Field("color", &BrushStroke::color),
    Field("brushRadius", &BrushStroke::brushRadius), List("pointList", "point", &BrushStroke::points, kPointFields));

// Gives two size elements and then one brushStrokeList with a brushStroke per item, each of which
// nests its own pointList.
inline constexpr auto kBrushFields =
    Fields(Field("imageWidth", &BrushParams::imageWidth), Field("imageHeight", &BrushParams::imageHeight),
           List("brushStrokeList", "brushStroke", &BrushParams::items, kStrokeFields));

// The capitals fit names built from a prefix: mask and Left would join to maskLeft. Matching is
// case-sensitive, so they must stay as they are.
inline constexpr auto kPipPlacementFields =
    Fields(Field("Left", &PipPlacement::left), Field("Top", &PipPlacement::top), Field("Width", &PipPlacement::width),
           Field("Height", &PipPlacement::height), Field("Scale", &PipPlacement::scale),
           Field("Angle", &PipPlacement::angle), Field("FlipH", &PipPlacement::flipH),
           Field("FlipV", &PipPlacement::flipV));

}  // namespace morvex
