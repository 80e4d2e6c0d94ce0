// The named parameters of the wrappers: one typed key per name, used by the
// record runner, the pages and the wrappers alike, so a name and the value
// class stored under it are spelled once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/AlgorithmW.h"
#include "operations/Variant.h"

namespace Velmora_ {

// A parameter name and the type of its value.
template <class T>
struct ParamKey {
    const wchar_t* name;
};

// Stores a value with the value class of the key's type (truth values as a
// CVariantBool only where the key says bool).
void SetParam(AlgorithmW& w, ParamKey<int32_t> key, int32_t value);
void SetParam(AlgorithmW& w, ParamKey<float> key, float value);
void SetParam(AlgorithmW& w, ParamKey<bool> key, bool value);
void SetParam(AlgorithmW& w, ParamKey<std::wstring> key, const std::wstring& value);
void SetParam(AlgorithmW& w, ParamKey<morvex::IntRect> key, const morvex::IntRect& value);
void SetParam(AlgorithmW& w, ParamKey<std::vector<float>> key, const std::vector<float>& value);

template <class T>
bool HasValue(AlgorithmW& w, ParamKey<T> key) {
    return w.HasParam(key.name);
}

// Required parameters: one that is absent reads as the getter's default and
// is reported to the missing-parameter hook.
int32_t IntParam(AlgorithmW& w, ParamKey<int32_t> key);
float FloatParam(AlgorithmW& w, ParamKey<float> key);
bool BoolParam(AlgorithmW& w, ParamKey<bool> key);
std::wstring StringParam(AlgorithmW& w, ParamKey<std::wstring> key);
morvex::IntRect RectParam(AlgorithmW& w, ParamKey<morvex::IntRect> key);
std::vector<float> FloatVectorParam(AlgorithmW& w, ParamKey<std::vector<float>> key);

// Parameters with a default: absent, they read as def.
int32_t IntParam(AlgorithmW& w, ParamKey<int32_t> key, int32_t def);
float FloatParam(AlgorithmW& w, ParamKey<float> key, float def);

// Called with the name of every required parameter a wrapper reads and
// nobody set; null (the default) reports nothing.
using MissingParamHook = void (*)(const wchar_t* name);
void SetMissingParamHook(MissingParamHook hook);

namespace keys {

// Adjustments.
inline constexpr ParamKey<int32_t> kDelta{L"delta"};
inline constexpr ParamKey<int32_t> kHue{L"hue"};
inline constexpr ParamKey<int32_t> kSaturation{L"saturation"};
inline constexpr ParamKey<int32_t> kDelta0{L"delta0"};
inline constexpr ParamKey<int32_t> kDelta1{L"delta1"};
inline constexpr ParamKey<int32_t> kDelta2{L"delta2"};
inline constexpr ParamKey<int32_t> kMax{L"max"};
inline constexpr ParamKey<int32_t> kHighlights{L"highlights"};
inline constexpr ParamKey<int32_t> kMidtones{L"midtones"};
inline constexpr ParamKey<int32_t> kShadows{L"shadows"};
inline constexpr ParamKey<int32_t> kCyan{L"cyan"};
inline constexpr ParamKey<int32_t> kMagenta{L"magenta"};
inline constexpr ParamKey<int32_t> kYellow{L"yellow"};
inline constexpr ParamKey<int32_t> kBlack{L"black"};
inline constexpr ParamKey<int32_t> kSharpenRadius{L"radius"};

// Blur, rotation, scale, crop.
inline constexpr ParamKey<float> kRadius{L"radius"};
inline constexpr ParamKey<int32_t> kIsDirectional{L"isDirectional"};
inline constexpr ParamKey<float> kAngle{L"angle"};
inline constexpr ParamKey<bool> kIsOrientationChanged{L"isOrientationChanged"};
inline constexpr ParamKey<std::vector<float>> kMatrix{L"matrix"};
inline constexpr ParamKey<float> kScaleX{L"scalex"};
inline constexpr ParamKey<float> kScaleY{L"scaley"};
inline constexpr ParamKey<morvex::IntRect> kCrop{L"crop"};
inline constexpr ParamKey<int32_t> kRop{L"rop"};
inline constexpr ParamKey<int32_t> kOrientation{L"orientation"};

// Effects, filters, sketches, frames, designs.
inline constexpr ParamKey<int32_t> kEffectId{L"effectId"};
inline constexpr ParamKey<int32_t> kLevel{L"level"};
inline constexpr ParamKey<int32_t> kFlip{L"flip"};
inline constexpr ParamKey<float> kBlurRadius{L"blurRadius"};
inline constexpr ParamKey<float> kPictureAngle{L"pictureAngle"};
inline constexpr ParamKey<std::wstring> kXml{L"xml"};

// Lens boost: whole pixels.
namespace lens {
inline constexpr ParamKey<int32_t> kImageWidth{L"imageWidth"};
inline constexpr ParamKey<int32_t> kImageHeight{L"imageHeight"};
inline constexpr ParamKey<int32_t> kX{L"x"};
inline constexpr ParamKey<int32_t> kY{L"y"};
inline constexpr ParamKey<int32_t> kInternalRadius{L"internalRadius"};
inline constexpr ParamKey<int32_t> kExternalRadius{L"externalRadius"};
inline constexpr ParamKey<int32_t> kBlurRadius{L"blurRadius"};
}  // namespace lens

// Tilt-shift: fractions of the image size (blur radius and angle: kBlurRadius, kAngle).
namespace tilt {
inline constexpr ParamKey<float> kImageWidth{L"imageWidth"};
inline constexpr ParamKey<float> kImageHeight{L"imageHeight"};
inline constexpr ParamKey<float> kX{L"x"};
inline constexpr ParamKey<float> kY{L"y"};
inline constexpr ParamKey<float> kInternalRadius{L"internalRadius"};
inline constexpr ParamKey<float> kExternalRadius{L"externalRadius"};
}  // namespace tilt

// Sticker and text items (angle: kAngle); truth values as 0/1.
inline constexpr ParamKey<std::wstring> kData{L"data"};
inline constexpr ParamKey<float> kLeft{L"left"};
inline constexpr ParamKey<float> kTop{L"top"};
inline constexpr ParamKey<float> kWidth{L"width"};
inline constexpr ParamKey<float> kHeight{L"height"};
inline constexpr ParamKey<int32_t> kFillColorIndex{L"fillColorIndex"};
inline constexpr ParamKey<int32_t> kStrokeColorIndex{L"strokeColorIndex"};
inline constexpr ParamKey<float> kFillTransparency{L"fillTransparency"};
inline constexpr ParamKey<float> kStrokeTransparency{L"strokeTransparency"};
inline constexpr ParamKey<int32_t> kFlipH{L"flipH"};
inline constexpr ParamKey<int32_t> kFlipV{L"flipV"};
inline constexpr ParamKey<int32_t> kInvert{L"invert"};
inline constexpr ParamKey<int32_t> kShadowIsValid{L"shadowIsValid"};
inline constexpr ParamKey<int32_t> kShadowIsEnabled{L"shadowIsEnabled"};
inline constexpr ParamKey<float> kShadowLeft{L"shadowLeft"};
inline constexpr ParamKey<float> kShadowTop{L"shadowTop"};
inline constexpr ParamKey<float> kShadowWidth{L"shadowWidth"};
inline constexpr ParamKey<float> kShadowHeight{L"shadowHeight"};
inline constexpr ParamKey<int32_t> kShadowColorIndex{L"shadowColorIndex"};
inline constexpr ParamKey<float> kShadowTransparency{L"shadowTransparency"};
inline constexpr ParamKey<float> kShadowBlurRadius{L"shadowBlurRadius"};
inline constexpr ParamKey<std::wstring> kText{L"text"};
inline constexpr ParamKey<std::wstring> kFontFileName{L"fontFileName"};
inline constexpr ParamKey<std::wstring> kFontName{L"fontName"};
inline constexpr ParamKey<std::wstring> kFontFamilyName{L"fontFamilyName"};
inline constexpr ParamKey<float> kFontSize{L"fontSize"};
inline constexpr ParamKey<int32_t> kIsBold{L"isBold"};
inline constexpr ParamKey<int32_t> kIsItalic{L"isItalic"};
inline constexpr ParamKey<int32_t> kAlignment{L"alignment"};

// Picture in picture (picture angle: kPictureAngle); flips as reals 0.0/1.0.
inline constexpr ParamKey<morvex::IntRect> kBackgroundPictureRect{L"backgroundPictureRect"};
inline constexpr ParamKey<morvex::IntRect> kPictureRect{L"pictureRect"};
inline constexpr ParamKey<morvex::IntRect> kMaskRect{L"maskRect"};
inline constexpr ParamKey<float> kBackgroundBlurRadius{L"backgroundBlurRadius"};
inline constexpr ParamKey<float> kBackgroundPictureAngle{L"backgroundPictureAngle"};
inline constexpr ParamKey<float> kMaskAngle{L"maskAngle"};
inline constexpr ParamKey<float> kBackgroundPictureFlipH{L"backgroundPictureFlipH"};
inline constexpr ParamKey<float> kBackgroundPictureFlipV{L"backgroundPictureFlipV"};
inline constexpr ParamKey<float> kPictureInPictureFlipH{L"pictureInPictureFlipH"};
inline constexpr ParamKey<float> kPictureInPictureFlipV{L"pictureInPictureFlipV"};
inline constexpr ParamKey<float> kMaskFlipH{L"maskFlipH"};
inline constexpr ParamKey<float> kMaskFlipV{L"maskFlipV"};
inline constexpr ParamKey<std::wstring> kBackgroundFilePath{L"backgroundFilePath"};

}  // namespace keys

}  // namespace Velmora_
