#include "operations/Operation.h"

namespace morvex {

// ---- COperationBase defaults ----------------------------------------------

void COperationBase::GetChangeColor(int32_t& delta0, int32_t& delta1, int32_t& delta2) const {
    delta0 = 0;
    delta1 = 0;
    delta2 = 0;
}

void COperationBase::GetEffect(int32_t& id, EffectLevelFlip*) const { id = 0; }

void COperationBase::GetFilter(int32_t& id, int32_t&) const { id = 0; }

void COperationBase::GetSketch(int32_t& id, int32_t&) const { id = 0; }

void COperationBase::GetFrame(FrameParams& params) const { params.id = 0; }

void COperationBase::GetLight(int32_t& highlights, int32_t& midtones, int32_t& shadows) const {
    highlights = 0;
    midtones = 0;
    shadows = 0;
}

void COperationBase::GetSelectiveColor(int32_t& cyan, int32_t& magenta, int32_t& yellow, int32_t& black) const {
    cyan = 0;
    magenta = 0;
    yellow = 0;
    black = 0;
}

// ---- Single-value adjustments ----------------------------------------------

OperationPtr CBrightness::Create(float delta) { return std::make_shared<CBrightness>(delta); }
OperationPtr CBrightness::Clone() const { return std::make_shared<CBrightness>(*this); }
bool CBrightness::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetBrightness() == delta_;
}

OperationPtr CContrast::Create(float delta) { return std::make_shared<CContrast>(delta); }
OperationPtr CContrast::Clone() const { return std::make_shared<CContrast>(*this); }
bool CContrast::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetContrast() == delta_;
}

OperationPtr CHue::Create(float hue) { return std::make_shared<CHue>(hue); }
OperationPtr CHue::Clone() const { return std::make_shared<CHue>(*this); }
bool CHue::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetHue() == hue_;
}

OperationPtr CSaturation::Create(float saturation) { return std::make_shared<CSaturation>(saturation); }
OperationPtr CSaturation::Clone() const { return std::make_shared<CSaturation>(*this); }
bool CSaturation::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetSaturation() == saturation_;
}

OperationPtr CTemperature::Create(float delta) { return std::make_shared<CTemperature>(delta); }
OperationPtr CTemperature::Clone() const { return std::make_shared<CTemperature>(*this); }
bool CTemperature::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetTemperature() == delta_;
}

OperationPtr CScale::Create(float multiplier) { return std::make_shared<CScale>(multiplier); }
OperationPtr CScale::Clone() const { return std::make_shared<CScale>(*this); }
bool CScale::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetScale() == multiplier_;
}

OperationPtr CFreeRotate::Create(float angle) { return std::make_shared<CFreeRotate>(angle); }
OperationPtr CFreeRotate::Clone() const { return std::make_shared<CFreeRotate>(*this); }
bool CFreeRotate::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetFreeRotate() == angle_;
}

OperationPtr CSharpen::Create(int32_t radius) { return std::make_shared<CSharpen>(radius); }
OperationPtr CSharpen::Clone() const { return std::make_shared<CSharpen>(*this); }
bool CSharpen::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetSharpen() == radius_;
}

// ---- Multi-value adjustments ------------------------------------------------

OperationPtr CColor::Create(int32_t delta0, int32_t delta1, int32_t delta2) {
    return std::make_shared<CColor>(delta0, delta1, delta2);
}
OperationPtr CColor::Clone() const { return std::make_shared<CColor>(*this); }
void CColor::GetChangeColor(int32_t& delta0, int32_t& delta1, int32_t& delta2) const {
    delta0 = delta0_;
    delta1 = delta1_;
    delta2 = delta2_;
}
bool CColor::IsEqual(const IOperation& other) const {
    if (other.GetType() != GetType()) return false;
    int32_t d0 = 0, d1 = 0, d2 = 0;
    other.GetChangeColor(d0, d1, d2);
    return d0 == delta0_ && d1 == delta1_ && d2 == delta2_;
}

OperationPtr CLight::Create(int32_t highlights, int32_t midtones, int32_t shadows) {
    return std::make_shared<CLight>(highlights, midtones, shadows);
}
OperationPtr CLight::Clone() const { return std::make_shared<CLight>(*this); }
void CLight::GetLight(int32_t& highlights, int32_t& midtones, int32_t& shadows) const {
    highlights = highlights_;
    midtones = midtones_;
    shadows = shadows_;
}
bool CLight::IsEqual(const IOperation& other) const {
    if (other.GetType() != GetType()) return false;
    int32_t h = 0, m = 0, s = 0;
    other.GetLight(h, m, s);
    return h == highlights_ && m == midtones_ && s == shadows_;
}

OperationPtr CSelectiveColor::Create(int32_t cyan, int32_t magenta, int32_t yellow, int32_t black) {
    return std::make_shared<CSelectiveColor>(cyan, magenta, yellow, black);
}
OperationPtr CSelectiveColor::Clone() const { return std::make_shared<CSelectiveColor>(*this); }
void CSelectiveColor::GetSelectiveColor(int32_t& cyan, int32_t& magenta, int32_t& yellow, int32_t& black) const {
    cyan = cyan_;
    magenta = magenta_;
    yellow = yellow_;
    black = black_;
}
bool CSelectiveColor::IsEqual(const IOperation& other) const {
    if (other.GetType() != GetType()) return false;
    int32_t c = 0, m = 0, y = 0, k = 0;
    other.GetSelectiveColor(c, m, y, k);
    return c == cyan_ && m == magenta_ && y == yellow_ && k == black_;
}

// ---- Geometry ----------------------------------------------------------------

OperationPtr CRotate::Create(float _11, float _12, float _21, float _22, float _31, float _32,
                             bool isOrientationChanged) {
    return std::make_shared<CRotate>(RotationMatrix{_11, _12, _21, _22, _31, _32}, isOrientationChanged);
}
OperationPtr CRotate::Create(const RotationMatrix& matrix, bool isOrientationChanged) {
    return std::make_shared<CRotate>(matrix, isOrientationChanged);
}
OperationPtr CRotate::Clone() const { return std::make_shared<CRotate>(*this); }
void CRotate::GetRotation(RotationMatrix& matrix, bool& isOrientationChanged) const {
    matrix = matrix_;
    isOrientationChanged = isOrientationChanged_;
}
bool CRotate::IsEqual(const IOperation& other) const {
    if (other.GetType() != GetType()) return false;
    RotationMatrix m;
    bool changed = false;
    other.GetRotation(m, changed);
    return m == matrix_ && changed == isOrientationChanged_;
}

OperationPtr CCrop::Create(const CropParams& params) { return std::make_shared<CCrop>(params); }
OperationPtr CCrop::Clone() const { return std::make_shared<CCrop>(*this); }
bool CCrop::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetCrop() == params_;
}

OperationPtr CAutoLevels::Create(const CropParams& params) { return std::make_shared<CAutoLevels>(params); }
OperationPtr CAutoLevels::Clone() const { return std::make_shared<CAutoLevels>(*this); }
bool CAutoLevels::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetAutoLevels() == params_;
}

// ---- Effects -------------------------------------------------------------------

CEffect::CEffect(int32_t id, const EffectLevelFlip* levelFlip) : id_(id) {
    if (levelFlip) {
        level_ = levelFlip->level;
        flip_ = levelFlip->flip;
        parameterCount_ = 2;
    }
}
OperationPtr CEffect::Create(int32_t id, const EffectLevelFlip* levelFlip) {
    return std::make_shared<CEffect>(id, levelFlip);
}
OperationPtr CEffect::Clone() const { return std::make_shared<CEffect>(*this); }
void CEffect::GetEffect(int32_t& id, EffectLevelFlip* levelFlip) const {
    id = id_;
    if (levelFlip && parameterCount_ == 2) {
        levelFlip->level = level_;
        levelFlip->flip = flip_;
    }
}
bool CEffect::IsEqual(const IOperation& other) const {
    if (other.GetType() != GetType()) return false;
    int32_t id = 0;
    EffectLevelFlip lf;
    other.GetEffect(id, &lf);
    return id == id_ && lf.level == level_ && lf.flip == flip_;
}

OperationPtr CFilter::Create(int32_t id, int32_t level) { return std::make_shared<CFilter>(id, level); }
OperationPtr CFilter::Clone() const { return std::make_shared<CFilter>(*this); }
void CFilter::GetFilter(int32_t& id, int32_t& level) const {
    id = id_;
    level = level_;
}
bool CFilter::IsEqual(const IOperation& other) const {
    if (other.GetType() != GetType()) return false;
    int32_t id = 0, level = 0;
    other.GetFilter(id, level);
    return id == id_ && level == level_;
}

OperationPtr CSketch::Create(int32_t id, int32_t level) { return std::make_shared<CSketch>(id, level); }
OperationPtr CSketch::Clone() const { return std::make_shared<CSketch>(*this); }
void CSketch::GetSketch(int32_t& id, int32_t& level) const {
    id = id_;
    level = level_;
}
bool CSketch::IsEqual(const IOperation& other) const {
    if (other.GetType() != GetType()) return false;
    int32_t id = 0, level = 0;
    other.GetSketch(id, level);
    return id == id_ && level == level_;
}

OperationPtr CFrame::Create(const FrameParams& params) { return std::make_shared<CFrame>(params); }
OperationPtr CFrame::Clone() const { return std::make_shared<CFrame>(*this); }
bool CFrame::IsEqual(const IOperation& other) const {
    if (other.GetType() != GetType()) return false;
    FrameParams p;  // zeros, blurRadius 10
    other.GetFrame(p);
    return p == params_;
}

OperationPtr CBlur::Create(const BlurParams& params) { return std::make_shared<CBlur>(params); }
OperationPtr CBlur::Clone() const { return std::make_shared<CBlur>(*this); }
bool CBlur::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetBlur() == params_;
}

OperationPtr CLensBoost::Create(const LensBoostParams& params) { return std::make_shared<CLensBoost>(params); }
OperationPtr CLensBoost::Clone() const { return std::make_shared<CLensBoost>(*this); }
bool CLensBoost::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetLensBoost() == params_;
}

OperationPtr CTiltShift::Create(const TiltShiftParams& params) { return std::make_shared<CTiltShift>(params); }
OperationPtr CTiltShift::Clone() const { return std::make_shared<CTiltShift>(*this); }
bool CTiltShift::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetTiltShift() == params_;
}

OperationPtr CPip::Create(const PipParams& params) { return std::make_shared<CPip>(params); }
OperationPtr CPip::Clone() const { return std::make_shared<CPip>(*this); }
bool CPip::IsEqual(const IOperation& other) const {
    return other.GetType() == GetType() && other.GetPip() == params_;
}

// ---- Drawing -------------------------------------------------------------------
// Item lists compare size first, then element by element, so empty lists are fine.

OperationPtr CStickerInfo::Create(const std::vector<StickerItem>& items, float imageWidth, float imageHeight) {
    return std::make_shared<CStickerInfo>(items, imageWidth, imageHeight);
}
OperationPtr CStickerInfo::Clone() const { return std::make_shared<CStickerInfo>(*this); }
void CStickerInfo::GetStickers(std::vector<StickerItem>& items, float& imageWidth, float& imageHeight) const {
    items = items_;
    imageWidth = imageWidth_;
    imageHeight = imageHeight_;
}
bool CStickerInfo::IsEqual(const IOperation& other) const {
    if (other.GetType() != GetType()) return false;
    std::vector<StickerItem> items;
    float w = 0.0f, h = 0.0f;
    other.GetStickers(items, w, h);
    return w == imageWidth_ && h == imageHeight_ && items == items_;
}

OperationPtr CTextInfo::Create(const std::vector<TextItem>& items, float imageWidth, float imageHeight) {
    return std::make_shared<CTextInfo>(items, imageWidth, imageHeight);
}
OperationPtr CTextInfo::Clone() const { return std::make_shared<CTextInfo>(*this); }
void CTextInfo::GetTexts(std::vector<TextItem>& items, float& imageWidth, float& imageHeight) const {
    items = items_;
    imageWidth = imageWidth_;
    imageHeight = imageHeight_;
}
bool CTextInfo::IsEqual(const IOperation& other) const {
    if (other.GetType() != GetType()) return false;
    std::vector<TextItem> items;
    float w = 0.0f, h = 0.0f;
    other.GetTexts(items, w, h);
    return w == imageWidth_ && h == imageHeight_ && items == items_;
}

OperationPtr CColorSplashInfo::Create(const std::vector<BrushStroke>& strokes, float imageWidth, float imageHeight) {
    return std::make_shared<CColorSplashInfo>(strokes, imageWidth, imageHeight);
}
OperationPtr CColorSplashInfo::Clone() const { return std::make_shared<CColorSplashInfo>(*this); }
void CColorSplashInfo::GetColorSplash(std::vector<BrushStroke>& strokes, float& imageWidth,
                                      float& imageHeight) const {
    strokes = strokes_;
    imageWidth = imageWidth_;
    imageHeight = imageHeight_;
}
bool CColorSplashInfo::IsEqual(const IOperation& other) const {
    if (other.GetType() != GetType()) return false;
    std::vector<BrushStroke> strokes;
    float w = 0.0f, h = 0.0f;
    other.GetColorSplash(strokes, w, h);
    return w == imageWidth_ && h == imageHeight_ && strokes == strokes_;
}

OperationPtr CPaintInfo::Create(const std::vector<BrushStroke>& strokes, float imageWidth, float imageHeight) {
    return std::make_shared<CPaintInfo>(strokes, imageWidth, imageHeight);
}
OperationPtr CPaintInfo::Clone() const { return std::make_shared<CPaintInfo>(*this); }
void CPaintInfo::GetPaint(std::vector<BrushStroke>& strokes, float& imageWidth, float& imageHeight) const {
    strokes = strokes_;
    imageWidth = imageWidth_;
    imageHeight = imageHeight_;
}
bool CPaintInfo::IsEqual(const IOperation& other) const {
    if (other.GetType() != GetType()) return false;
    std::vector<BrushStroke> strokes;
    float w = 0.0f, h = 0.0f;
    other.GetPaint(strokes, w, h);
    return w == imageWidth_ && h == imageHeight_ && strokes == strokes_;
}

// ---- Lists -------------------------------------------------------------------

OperationPtr CActionSet::Create(const std::wstring& xml) { return std::make_shared<CActionSet>(xml); }
OperationPtr CActionSet::Clone() const { return std::make_shared<CActionSet>(*this); }

OperationPtr COpArray::Create(const OperationList& operations) { return std::make_shared<COpArray>(operations); }
OperationPtr COpArray::Clone() const {
    OperationList copies;
    copies.reserve(operations_.size());
    for (const auto& op : operations_) copies.push_back(op ? op->Clone() : nullptr);
    return std::make_shared<COpArray>(std::move(copies));
}

}  // namespace morvex
