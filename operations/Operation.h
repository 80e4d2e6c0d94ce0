// Operation records: one immutable record class per tool, held by shared
// pointers to IOperation. Code that changes a record works on a clone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "operations/OperationParams.h"

namespace morvex {

// Record type ids; the tool ids of the pages follow them. 23, 24, 26 and 27
// have no record class.
enum OperationType : int32_t {
    kOpBrightness = 1,
    kOpContrast = 2,
    kOpColor = 3,
    kOpHue = 4,
    kOpSaturation = 5,
    kOpRotate = 6,
    kOpCrop = 7,
    kOpScale = 8,
    kOpEffect = 9,
    kOpFilter = 10,
    kOpSketch = 11,
    kOpFrame = 12,
    kOpActionSet = 13,
    kOpArray = 14,
    kOpAutoLevels = 15,
    kOpBlur = 16,
    kOpSharpen = 17,
    kOpLensBoost = 18,
    kOpTiltShift = 19,
    kOpSticker = 20,
    kOpText = 21,
    kOpColorSplash = 22,
    kOpFreeRotate = 25,
    kOpTemperature = 28,
    kOpPaint = 29,
    kOpLight = 30,
    kOpSelectiveColor = 31,
    kOpPip = 32,
};

class IOperation;
using OperationPtr = std::shared_ptr<IOperation>;
using OperationList = std::vector<OperationPtr>;

// Records are created only through the Create functions, whose shared
// pointers destroy the concrete class, so the destructor is not virtual.
class IOperation {
public:
    virtual int32_t GetType() const = 0;
    virtual OperationPtr Clone() const = 0;
    virtual CropParams GetAutoLevels() const = 0;
    virtual BlurParams GetBlur() const = 0;
    virtual int32_t GetSharpen() const = 0;
    virtual float GetBrightness() const = 0;
    virtual float GetContrast() const = 0;
    virtual void GetChangeColor(int32_t& delta0, int32_t& delta1, int32_t& delta2) const = 0;
    virtual float GetHue() const = 0;
    virtual float GetSaturation() const = 0;
    virtual float GetTemperature() const = 0;
    virtual void GetRotation(RotationMatrix& matrix, bool& isOrientationChanged) const = 0;
    virtual CropParams GetCrop() const = 0;
    virtual float GetScale() const = 0;
    // Writes level and flip only when levelFlip is given and the record has them.
    virtual void GetEffect(int32_t& id, EffectLevelFlip* levelFlip = nullptr) const = 0;
    virtual void GetFilter(int32_t& id, int32_t& level) const = 0;
    virtual void GetSketch(int32_t& id, int32_t& level) const = 0;
    virtual void GetFrame(FrameParams& params) const = 0;
    virtual std::wstring GetWString() const = 0;
    // The list's own records, shared, not cloned.
    virtual OperationList GetOperations() const = 0;
    virtual LensBoostParams GetLensBoost() const = 0;
    virtual TiltShiftParams GetTiltShift() const = 0;
    virtual void GetStickers(std::vector<StickerItem>& items, float& imageWidth, float& imageHeight) const = 0;
    virtual void GetTexts(std::vector<TextItem>& items, float& imageWidth, float& imageHeight) const = 0;
    virtual void GetColorSplash(std::vector<BrushStroke>& strokes, float& imageWidth, float& imageHeight) const = 0;
    virtual void GetPaint(std::vector<BrushStroke>& strokes, float& imageWidth, float& imageHeight) const = 0;
    virtual void GetReservedA() const = 0;
    virtual void GetReservedB() const = 0;
    virtual float GetFreeRotate() const = 0;
    virtual TiltShiftParams GetTiltShiftB() const = 0;
    virtual TiltShiftParams GetTiltShiftC() const = 0;
    virtual void GetLight(int32_t& highlights, int32_t& midtones, int32_t& shadows) const = 0;
    virtual void GetSelectiveColor(int32_t& cyan, int32_t& magenta, int32_t& yellow, int32_t& black) const = 0;
    virtual PipParams GetPip() const = 0;
    virtual bool IsEqual(const IOperation& other) const = 0;
    virtual bool IsNotEqual(const IOperation& other) const = 0;

protected:
    IOperation() = default;
    IOperation(const IOperation&) = default;
    IOperation& operator=(const IOperation&) = default;
    ~IOperation() = default;
};

// Defaults for every payload getter; out-parameters are left untouched
// unless noted.
class COperationBase : public IOperation {
public:
    CropParams GetAutoLevels() const override { return {}; }
    BlurParams GetBlur() const override { return {}; }
    int32_t GetSharpen() const override { return 0; }
    float GetBrightness() const override { return 0.0f; }
    float GetContrast() const override { return 0.0f; }
    void GetChangeColor(int32_t& delta0, int32_t& delta1, int32_t& delta2) const override;
    float GetHue() const override { return 0.0f; }
    float GetSaturation() const override { return 0.0f; }
    float GetTemperature() const override { return 0.0f; }
    void GetRotation(RotationMatrix&, bool&) const override {}
    CropParams GetCrop() const override { return {}; }
    float GetScale() const override { return 0.0f; }
    void GetEffect(int32_t& id, EffectLevelFlip* levelFlip = nullptr) const override;
    void GetFilter(int32_t& id, int32_t& level) const override;
    void GetSketch(int32_t& id, int32_t& level) const override;
    void GetFrame(FrameParams& params) const override;
    std::wstring GetWString() const override { return {}; }
    OperationList GetOperations() const override { return {}; }
    LensBoostParams GetLensBoost() const override { return {}; }
    TiltShiftParams GetTiltShift() const override { return {}; }
    void GetStickers(std::vector<StickerItem>&, float&, float&) const override {}
    void GetTexts(std::vector<TextItem>&, float&, float&) const override {}
    void GetColorSplash(std::vector<BrushStroke>&, float&, float&) const override {}
    void GetPaint(std::vector<BrushStroke>&, float&, float&) const override {}
    void GetReservedA() const override {}
    void GetReservedB() const override {}
    float GetFreeRotate() const override { return 0.0f; }
    TiltShiftParams GetTiltShiftB() const override { return {}; }
    TiltShiftParams GetTiltShiftC() const override { return {}; }
    void GetLight(int32_t& highlights, int32_t& midtones, int32_t& shadows) const override;
    void GetSelectiveColor(int32_t& cyan, int32_t& magenta, int32_t& yellow, int32_t& black) const override;
    PipParams GetPip() const override { return {}; }
    bool IsNotEqual(const IOperation& other) const override { return !IsEqual(other); }

protected:
    COperationBase() = default;
    COperationBase(const COperationBase&) = default;
    COperationBase& operator=(const COperationBase&) = default;
    ~COperationBase() = default;
};

// ---- Single-value adjustments -------------------------------------------

class CBrightness final : public COperationBase {
public:
    explicit CBrightness(float delta) : delta_(delta) {}
    static OperationPtr Create(float delta);
    int32_t GetType() const override { return kOpBrightness; }
    OperationPtr Clone() const override;
    float GetBrightness() const override { return delta_; }
    bool IsEqual(const IOperation& other) const override;

private:
    float delta_;
};

class CContrast final : public COperationBase {
public:
    explicit CContrast(float delta) : delta_(delta) {}
    static OperationPtr Create(float delta);
    int32_t GetType() const override { return kOpContrast; }
    OperationPtr Clone() const override;
    float GetContrast() const override { return delta_; }
    bool IsEqual(const IOperation& other) const override;

private:
    float delta_;
};

class CHue final : public COperationBase {
public:
    explicit CHue(float hue) : hue_(hue) {}
    static OperationPtr Create(float hue);
    int32_t GetType() const override { return kOpHue; }
    OperationPtr Clone() const override;
    float GetHue() const override { return hue_; }
    bool IsEqual(const IOperation& other) const override;

private:
    float hue_;
};

class CSaturation final : public COperationBase {
public:
    explicit CSaturation(float saturation) : saturation_(saturation) {}
    static OperationPtr Create(float saturation);
    int32_t GetType() const override { return kOpSaturation; }
    OperationPtr Clone() const override;
    float GetSaturation() const override { return saturation_; }
    bool IsEqual(const IOperation& other) const override;

private:
    float saturation_;
};

class CTemperature final : public COperationBase {
public:
    explicit CTemperature(float delta) : delta_(delta) {}
    static OperationPtr Create(float delta);
    int32_t GetType() const override { return kOpTemperature; }
    OperationPtr Clone() const override;
    float GetTemperature() const override { return delta_; }
    bool IsEqual(const IOperation& other) const override;

private:
    float delta_;
};

class CScale final : public COperationBase {
public:
    explicit CScale(float multiplier) : multiplier_(multiplier) {}
    static OperationPtr Create(float multiplier);
    int32_t GetType() const override { return kOpScale; }
    OperationPtr Clone() const override;
    float GetScale() const override { return multiplier_; }
    bool IsEqual(const IOperation& other) const override;

private:
    float multiplier_;
};

class CFreeRotate final : public COperationBase {
public:
    explicit CFreeRotate(float angle) : angle_(angle) {}
    static OperationPtr Create(float angle);
    int32_t GetType() const override { return kOpFreeRotate; }
    OperationPtr Clone() const override;
    float GetFreeRotate() const override { return angle_; }
    bool IsEqual(const IOperation& other) const override;

private:
    float angle_;
};

class CSharpen final : public COperationBase {
public:
    explicit CSharpen(int32_t radius) : radius_(radius) {}
    static OperationPtr Create(int32_t radius);
    int32_t GetType() const override { return kOpSharpen; }
    OperationPtr Clone() const override;
    int32_t GetSharpen() const override { return radius_; }
    bool IsEqual(const IOperation& other) const override;

private:
    int32_t radius_;
};

// ---- Multi-value adjustments ----------------------------------------------

class CColor final : public COperationBase {
public:
    CColor(int32_t delta0, int32_t delta1, int32_t delta2) : delta0_(delta0), delta1_(delta1), delta2_(delta2) {}
    static OperationPtr Create(int32_t delta0, int32_t delta1, int32_t delta2);
    int32_t GetType() const override { return kOpColor; }
    OperationPtr Clone() const override;
    void GetChangeColor(int32_t& delta0, int32_t& delta1, int32_t& delta2) const override;
    bool IsEqual(const IOperation& other) const override;

private:
    int32_t delta0_;
    int32_t delta1_;
    int32_t delta2_;
};

class CLight final : public COperationBase {
public:
    CLight(int32_t highlights, int32_t midtones, int32_t shadows)
        : highlights_(highlights), midtones_(midtones), shadows_(shadows) {}
    static OperationPtr Create(int32_t highlights, int32_t midtones, int32_t shadows);
    int32_t GetType() const override { return kOpLight; }
    OperationPtr Clone() const override;
    void GetLight(int32_t& highlights, int32_t& midtones, int32_t& shadows) const override;
    bool IsEqual(const IOperation& other) const override;

private:
    int32_t highlights_;
    int32_t midtones_;
    int32_t shadows_;
};

class CSelectiveColor final : public COperationBase {
public:
    CSelectiveColor(int32_t cyan, int32_t magenta, int32_t yellow, int32_t black)
        : cyan_(cyan), magenta_(magenta), yellow_(yellow), black_(black) {}
    static OperationPtr Create(int32_t cyan, int32_t magenta, int32_t yellow, int32_t black);
    int32_t GetType() const override { return kOpSelectiveColor; }
    OperationPtr Clone() const override;
    void GetSelectiveColor(int32_t& cyan, int32_t& magenta, int32_t& yellow, int32_t& black) const override;
    bool IsEqual(const IOperation& other) const override;

private:
    int32_t cyan_;
    int32_t magenta_;
    int32_t yellow_;
    int32_t black_;
};

// ---- Geometry ----------------------------------------------------------------

class CRotate final : public COperationBase {
public:
    CRotate(const RotationMatrix& matrix, bool isOrientationChanged)
        : matrix_(matrix), isOrientationChanged_(isOrientationChanged) {}
    static OperationPtr Create(float _11, float _12, float _21, float _22, float _31, float _32,
                               bool isOrientationChanged);
    static OperationPtr Create(const RotationMatrix& matrix, bool isOrientationChanged);
    int32_t GetType() const override { return kOpRotate; }
    OperationPtr Clone() const override;
    void GetRotation(RotationMatrix& matrix, bool& isOrientationChanged) const override;
    bool IsEqual(const IOperation& other) const override;

private:
    RotationMatrix matrix_;
    bool isOrientationChanged_;
};

class CCrop final : public COperationBase {
public:
    explicit CCrop(const CropParams& params) : params_(params) {}
    static OperationPtr Create(const CropParams& params);
    int32_t GetType() const override { return kOpCrop; }
    OperationPtr Clone() const override;
    CropParams GetCrop() const override { return params_; }
    bool IsEqual(const IOperation& other) const override;

private:
    CropParams params_;
};

// Auto levels over a region; all zeros means the whole image.
class CAutoLevels final : public COperationBase {
public:
    explicit CAutoLevels(const CropParams& params) : params_(params) {}
    static OperationPtr Create(const CropParams& params);
    int32_t GetType() const override { return kOpAutoLevels; }
    OperationPtr Clone() const override;
    CropParams GetAutoLevels() const override { return params_; }
    bool IsEqual(const IOperation& other) const override;

private:
    CropParams params_;
};

// ---- Effects -------------------------------------------------------------------

class CEffect final : public COperationBase {
public:
    // Without levelFlip the record has parameter count 0 and level and flip 0.
    CEffect(int32_t id, const EffectLevelFlip* levelFlip);
    static OperationPtr Create(int32_t id, const EffectLevelFlip* levelFlip = nullptr);
    int32_t GetType() const override { return kOpEffect; }
    OperationPtr Clone() const override;
    void GetEffect(int32_t& id, EffectLevelFlip* levelFlip = nullptr) const override;
    bool IsEqual(const IOperation& other) const override;
    int32_t GetParameterCount() const { return parameterCount_; }

private:
    int32_t id_;
    int32_t level_ = 0;
    int32_t flip_ = 0;
    int32_t parameterCount_ = 0;
};

class CFilter final : public COperationBase {
public:
    CFilter(int32_t id, int32_t level) : id_(id), level_(level) {}
    static OperationPtr Create(int32_t id, int32_t level);
    int32_t GetType() const override { return kOpFilter; }
    OperationPtr Clone() const override;
    void GetFilter(int32_t& id, int32_t& level) const override;
    bool IsEqual(const IOperation& other) const override;

private:
    int32_t id_;
    int32_t level_;
};

class CSketch final : public COperationBase {
public:
    CSketch(int32_t id, int32_t level) : id_(id), level_(level) {}
    static OperationPtr Create(int32_t id, int32_t level);
    int32_t GetType() const override { return kOpSketch; }
    OperationPtr Clone() const override;
    void GetSketch(int32_t& id, int32_t& level) const override;
    bool IsEqual(const IOperation& other) const override;

private:
    int32_t id_;
    int32_t level_;
};

class CFrame final : public COperationBase {
public:
    explicit CFrame(const FrameParams& params) : params_(params) {}
    static OperationPtr Create(const FrameParams& params);
    int32_t GetType() const override { return kOpFrame; }
    OperationPtr Clone() const override;
    void GetFrame(FrameParams& params) const override { params = params_; }
    bool IsEqual(const IOperation& other) const override;

private:
    FrameParams params_;
};

class CBlur final : public COperationBase {
public:
    explicit CBlur(const BlurParams& params) : params_(params) {}
    static OperationPtr Create(const BlurParams& params);
    int32_t GetType() const override { return kOpBlur; }
    OperationPtr Clone() const override;
    BlurParams GetBlur() const override { return params_; }
    bool IsEqual(const IOperation& other) const override;

private:
    BlurParams params_;
};

class CLensBoost final : public COperationBase {
public:
    explicit CLensBoost(const LensBoostParams& params) : params_(params) {}
    static OperationPtr Create(const LensBoostParams& params);
    int32_t GetType() const override { return kOpLensBoost; }
    OperationPtr Clone() const override;
    LensBoostParams GetLensBoost() const override { return params_; }
    bool IsEqual(const IOperation& other) const override;

private:
    LensBoostParams params_;
};

class CTiltShift final : public COperationBase {
public:
    explicit CTiltShift(const TiltShiftParams& params) : params_(params) {}
    static OperationPtr Create(const TiltShiftParams& params);
    int32_t GetType() const override { return kOpTiltShift; }
    OperationPtr Clone() const override;
    TiltShiftParams GetTiltShift() const override { return params_; }
    bool IsEqual(const IOperation& other) const override;

private:
    TiltShiftParams params_;
};

class CPip final : public COperationBase {
public:
    explicit CPip(PipParams params) : params_(std::move(params)) {}
    static OperationPtr Create(const PipParams& params);
    int32_t GetType() const override { return kOpPip; }
    OperationPtr Clone() const override;
    PipParams GetPip() const override { return params_; }
    bool IsEqual(const IOperation& other) const override;

private:
    PipParams params_;
};

// ---- Drawing -------------------------------------------------------------------

class CStickerInfo final : public COperationBase {
public:
    CStickerInfo(std::vector<StickerItem> items, float imageWidth, float imageHeight)
        : items_(std::move(items)), imageWidth_(imageWidth), imageHeight_(imageHeight) {}
    static OperationPtr Create(const std::vector<StickerItem>& items, float imageWidth, float imageHeight);
    int32_t GetType() const override { return kOpSticker; }
    OperationPtr Clone() const override;
    void GetStickers(std::vector<StickerItem>& items, float& imageWidth, float& imageHeight) const override;
    bool IsEqual(const IOperation& other) const override;

private:
    std::vector<StickerItem> items_;
    float imageWidth_;
    float imageHeight_;
};

class CTextInfo final : public COperationBase {
public:
    CTextInfo(std::vector<TextItem> items, float imageWidth, float imageHeight)
        : items_(std::move(items)), imageWidth_(imageWidth), imageHeight_(imageHeight) {}
    static OperationPtr Create(const std::vector<TextItem>& items, float imageWidth, float imageHeight);
    int32_t GetType() const override { return kOpText; }
    OperationPtr Clone() const override;
    void GetTexts(std::vector<TextItem>& items, float& imageWidth, float& imageHeight) const override;
    bool IsEqual(const IOperation& other) const override;

private:
    std::vector<TextItem> items_;
    float imageWidth_;
    float imageHeight_;
};

class CColorSplashInfo final : public COperationBase {
public:
    CColorSplashInfo(std::vector<BrushStroke> strokes, float imageWidth, float imageHeight)
        : strokes_(std::move(strokes)), imageWidth_(imageWidth), imageHeight_(imageHeight) {}
    static OperationPtr Create(const std::vector<BrushStroke>& strokes, float imageWidth, float imageHeight);
    int32_t GetType() const override { return kOpColorSplash; }
    OperationPtr Clone() const override;
    void GetColorSplash(std::vector<BrushStroke>& strokes, float& imageWidth, float& imageHeight) const override;
    bool IsEqual(const IOperation& other) const override;

private:
    std::vector<BrushStroke> strokes_;
    float imageWidth_;
    float imageHeight_;
};

class CPaintInfo final : public COperationBase {
public:
    CPaintInfo(std::vector<BrushStroke> strokes, float imageWidth, float imageHeight)
        : strokes_(std::move(strokes)), imageWidth_(imageWidth), imageHeight_(imageHeight) {}
    static OperationPtr Create(const std::vector<BrushStroke>& strokes, float imageWidth, float imageHeight);
    int32_t GetType() const override { return kOpPaint; }
    OperationPtr Clone() const override;
    void GetPaint(std::vector<BrushStroke>& strokes, float& imageWidth, float& imageHeight) const override;
    bool IsEqual(const IOperation& other) const override;

private:
    std::vector<BrushStroke> strokes_;
    float imageWidth_;
    float imageHeight_;
};

// ---- Lists -------------------------------------------------------------------

// A saved action set, carried as its XML text. Never equal to any record.
class CActionSet final : public COperationBase {
public:
    explicit CActionSet(std::wstring xml) : xml_(std::move(xml)) {}
    static OperationPtr Create(const std::wstring& xml);
    int32_t GetType() const override { return kOpActionSet; }
    OperationPtr Clone() const override;
    std::wstring GetWString() const override { return xml_; }
    bool IsEqual(const IOperation&) const override { return false; }

private:
    std::wstring xml_;
};

// A list of records. Clone is deep; never equal to any record.
class COpArray final : public COperationBase {
public:
    explicit COpArray(OperationList operations) : operations_(std::move(operations)) {}
    static OperationPtr Create(const OperationList& operations);
    int32_t GetType() const override { return kOpArray; }
    OperationPtr Clone() const override;
    OperationList GetOperations() const override { return operations_; }
    bool IsEqual(const IOperation&) const override { return false; }

private:
    OperationList operations_;
};

}  // namespace morvex
