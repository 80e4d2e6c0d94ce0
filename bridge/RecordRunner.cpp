#include "bridge/RecordRunner.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "bridge/ComposingWrappers.h"
#include "operations/TextUtils.h"

namespace Velmora_ {

using morvex::CVariantBool;
using morvex::CVariantFloat;
using morvex::CVariantFloatVector;
using morvex::CVariantInt;
using morvex::CVariantRect;
using morvex::CVariantWString;
using morvex::OperationPtr;

namespace {

// Ratio of the current size to a stored one; a stored size of 0 (or one that
// is not a number) leaves the geometry unscaled.
double Ratio(double current, double stored) {
    if (!(stored > 0.0) || !std::isfinite(stored)) return 1.0;
    return current / stored;
}

int32_t RoundScaled(double ratio, double value) { return morvex::TruncateToInt(morvex::RoundHalfAway(ratio * value)); }

int32_t Trunc(float value) { return morvex::TruncateToInt(value); }

void SetInt(AlgorithmW& w, const wchar_t* key, int32_t v) { w.Param(key) = CVariantInt::Create(v); }
void SetFloat(AlgorithmW& w, const wchar_t* key, float v) { w.Param(key) = CVariantFloat::Create(v); }
void SetString(AlgorithmW& w, const wchar_t* key, const std::wstring& v) { w.Param(key) = CVariantWString::Create(v); }
void SetRect(AlgorithmW& w, const wchar_t* key, int32_t l, int32_t t, int32_t width, int32_t height) {
    w.Param(key) = CVariantRect::Create(l, t, width, height);
}

// Both ratios of a record that stores width and height; unscaled unless
// both stored sides are usable.
void Ratios(const PixelBuffer* image, double storedW, double storedH, double& rx, double& ry) {
    if (!image || !(storedW > 0.0) || !(storedH > 0.0) || !std::isfinite(storedW) || !std::isfinite(storedH)) {
        rx = ry = 1.0;
        return;
    }
    rx = image->width / storedW;
    ry = image->height / storedH;
}

template <class Item>
void SetPlacement(AlgorithmW& w, const Item& item, double rx) {
    SetFloat(w, L"left", float(morvex::RoundHalfAway(rx * item.left)));
    SetFloat(w, L"top", float(morvex::RoundHalfAway(rx * item.top)));
    SetFloat(w, L"width", float(morvex::RoundHalfAway(rx * item.width)));
    SetFloat(w, L"height", float(morvex::RoundHalfAway(rx * item.height)));
    SetFloat(w, L"angle", item.angle);
    SetInt(w, L"fillColorIndex", item.fillColorIndex);
    SetInt(w, L"strokeColorIndex", item.strokeColorIndex);
    SetFloat(w, L"fillTransparency", item.fillTransparency);
    SetFloat(w, L"strokeTransparency", item.strokeTransparency);
    SetInt(w, L"flipH", item.flipH ? 1 : 0);
    SetInt(w, L"flipV", item.flipV ? 1 : 0);
    SetInt(w, L"invert", item.invert ? 1 : 0);
    const morvex::ShadowParams& s = item.shadow;
    SetInt(w, L"shadowIsValid", s.shadowIsValid ? 1 : 0);
    SetInt(w, L"shadowIsEnabled", s.shadowIsEnabled ? 1 : 0);
    SetFloat(w, L"shadowLeft", float(rx * s.shadowLeft));
    SetFloat(w, L"shadowTop", float(rx * s.shadowTop));
    SetFloat(w, L"shadowWidth", float(rx * s.shadowWidth));
    SetFloat(w, L"shadowHeight", float(rx * s.shadowHeight));
    SetInt(w, L"shadowColorIndex", s.shadowColorIndex);
    SetFloat(w, L"shadowTransparency", s.shadowTransparency);
    SetFloat(w, L"shadowBlurRadius", float(rx * s.shadowBlurRadius));
}

std::vector<morvex::BrushStroke> ScaledStrokes(std::vector<morvex::BrushStroke> strokes, double rx) {
    for (auto& s : strokes) {
        for (auto& p : s.points) {
            p.x = float(p.x * rx);
            p.y = float(p.y * rx);
        }
        s.brushRadius = float(s.brushRadius * rx);
        s.imageXOffset = float(s.imageXOffset * rx);
        s.imageYOffset = float(s.imageYOffset * rx);
        s.imageXScale = float(s.imageXScale * rx);
        s.imageYScale = float(s.imageYScale * rx);
    }
    return strokes;
}

// key = a stored rectangle scaled by rx across and ry down.
template <class Stored>
void SetScaledRect(AlgorithmW& w, const wchar_t* key, const Stored& r, double rx, double ry) {
    SetRect(w, key, RoundScaled(rx, r.left), RoundScaled(ry, r.top), RoundScaled(rx, r.width),
            RoundScaled(ry, r.height));
}

}  // namespace

bool IsRendererDrawnType(int32_t type) {
    switch (type) {
        case morvex::kOpHue:
        case morvex::kOpRotate:
        case morvex::kOpFrame:
        case morvex::kOpBlur:
        case morvex::kOpSticker:
        case morvex::kOpText:
        case morvex::kOpColorSplash:
        case morvex::kOpFreeRotate:
        case morvex::kOpPaint:
        case morvex::kOpPip:
            return true;
        default:
            return false;
    }
}

void RunOperation(const DispatcherPtr& page, OperationPtr record, PixelBuffer* image, IOnCompleteHandler* handler) {
    if (!record) return;
    const int32_t width = image ? image->width : 0;
    switch (record->GetType()) {
        case morvex::kOpBrightness: {
            BrightnessAlgorithmWrapper w;
            SetInt(w, L"delta", Trunc(record->GetBrightness()));
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpContrast: {
            ContrastAlgorithmWrapper w;
            SetInt(w, L"delta", Trunc(record->GetContrast()));
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpColor: {
            ChangeColorAlgorithmWrapper w;
            int32_t d0 = 0, d1 = 0, d2 = 0;
            record->GetChangeColor(d0, d1, d2);
            SetInt(w, L"delta0", d0);
            SetInt(w, L"delta1", d1);
            SetInt(w, L"delta2", d2);
            SetInt(w, L"max", 100);
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpHue: {
            HueSaturationAlgorithmWrapper w;
            SetInt(w, L"hue", Trunc(record->GetHue()));
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpSaturation: {
            HueSaturationAlgorithmWrapper w;
            SetInt(w, L"saturation", Trunc(record->GetSaturation()));
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpRotate: {
            RotateAlgorithmWrapper w;
            morvex::RotationMatrix m;
            bool exchanged = false;
            record->GetRotation(m, exchanged);
            w.Param(L"isOrientationChanged") = CVariantBool::Create(exchanged);
            w.Param(L"matrix") = CVariantFloatVector::Create({m._11, m._12, m._21, m._22, m._31, m._32});
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpCrop: {
            CropAlgorithmWrapper w;
            const morvex::CropParams c = record->GetCrop();
            const double rx = Ratio(width, c.imageWidth);
            SetScaledRect(w, L"crop", c, rx, rx);
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpScale: {
            ScaleAlgorithmWrapper w;
            SetFloat(w, L"scalex", record->GetScale());
            SetFloat(w, L"scaley", record->GetScale());
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpEffect: {
            EffectAlgorithmWrapper w;
            int32_t id = 0;
            morvex::EffectLevelFlip lf;
            record->GetEffect(id, &lf);
            SetInt(w, L"effectId", id);
            SetInt(w, L"level", lf.level);
            SetInt(w, L"flip", lf.flip);
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpFilter: {
            FilterAlgorithmWrapper w;
            int32_t id = 0, level = 0;
            record->GetFilter(id, level);
            SetInt(w, L"effectId", id);
            SetInt(w, L"level", level);
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpSketch: {
            EffectAlgorithmWrapper w;
            int32_t id = 0, level = 0;
            record->GetSketch(id, level);
            SetInt(w, L"effectId", id);
            SetInt(w, L"level", level);
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpFrame: {
            FrameAlgorithmWrapper w;
            morvex::FrameParams f;
            record->GetFrame(f);
            if (f.imageWidth != 0) {
                double rx = 1.0, ry = 1.0;
                Ratios(image, f.imageWidth, f.imageHeight, rx, ry);
                SetScaledRect(w, L"crop", f, rx, ry);
                SetFloat(w, L"blurRadius", float(rx * f.blurRadius));
                SetFloat(w, L"pictureAngle", f.pictureAngle);
            }
            SetInt(w, L"effectId", f.id);
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpActionSet: {
            ActionSetAlgorithmWrapper w(page);
            SetString(w, L"xml", record->GetWString());
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpArray: {
            for (const OperationPtr& r : record->GetOperations()) RunOperationSync(page, image, r, nullptr);
            if (handler) handler->OnComplete();
            break;
        }
        case morvex::kOpAutoLevels: {
            AutoLevelsAlgorithmWrapper w;
            const morvex::CropParams c = record->GetAutoLevels();
            if (c.imageWidth != 0) {
                const double rx = Ratio(width, c.imageWidth);
                SetScaledRect(w, L"crop", c, rx, rx);
            }
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpBlur: {
            QuillBlurWrapper w;
            const morvex::BlurParams b = record->GetBlur();
            SetFloat(w, L"radius", float(Ratio(width, b.imageWidth) * b.radius));
            SetInt(w, L"isDirectional", b.isDirectional ? 1 : 0);
            SetFloat(w, L"angle", b.angle);
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpSharpen: {
            SharpenAlgorithmWrapper w;
            SetInt(w, L"radius", record->GetSharpen());
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpLensBoost: {
            LensCorrection2AlgorithmWrapper w;
            const morvex::LensBoostParams p = record->GetLensBoost();
            const double rx = Ratio(width, p.imageWidth);
            SetInt(w, L"imageWidth", Trunc(p.imageWidth));
            SetInt(w, L"imageHeight", Trunc(p.imageHeight));
            SetInt(w, L"x", RoundScaled(rx, p.x));
            SetInt(w, L"y", RoundScaled(rx, p.y));
            SetInt(w, L"internalRadius", RoundScaled(rx, p.internalRadius));
            SetInt(w, L"externalRadius", RoundScaled(rx, p.externalRadius));
            SetInt(w, L"blurRadius", Trunc(p.blurRadius));
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpTiltShift: {
            TiltShiftAlgorithmWrapper w;
            const morvex::TiltShiftParams p = record->GetTiltShift();
            // Fractions of the stored size; a stored size of 0 passes the values as they stand.
            const bool sized = p.imageWidth > 0.0f && p.imageHeight > 0.0f && std::isfinite(p.imageWidth) &&
                               std::isfinite(p.imageHeight);
            const float sw = sized ? p.imageWidth : 1.0f, sh = sized ? p.imageHeight : 1.0f;
            SetFloat(w, L"imageWidth", p.imageWidth);
            SetFloat(w, L"imageHeight", p.imageHeight);
            SetFloat(w, L"x", p.x / sw);
            SetFloat(w, L"y", p.y / sh);
            SetFloat(w, L"internalRadius", p.internalRadius / sw);
            SetFloat(w, L"externalRadius", p.externalRadius / sw);
            SetFloat(w, L"blurRadius", p.blurRadius);
            SetFloat(w, L"angle", p.angle);
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpSticker: {
            std::vector<morvex::StickerItem> items;
            float iw = 0.0f, ih = 0.0f;
            record->GetStickers(items, iw, ih);
            if (items.empty()) break;
            const morvex::StickerItem& item = items.front();
            StickerAlgorithmWrapper w;
            const double rx = Ratio(width, item.imageWidth);
            SetString(w, L"data", item.data);
            SetPlacement(w, item, rx);
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpText: {
            std::vector<morvex::TextItem> items;
            float iw = 0.0f, ih = 0.0f;
            record->GetTexts(items, iw, ih);
            if (items.empty()) break;
            const morvex::TextItem& item = items.front();
            TextAlgorithmWrapper w;
            const double rx = Ratio(width, item.imageWidth);
            SetPlacement(w, item, rx);
            SetString(w, L"text", item.text);
            SetString(w, L"fontFileName", item.fontFileName);
            SetString(w, L"fontName", item.fontName);
            SetString(w, L"fontFamilyName", item.fontFamilyName);
            SetFloat(w, L"fontSize", float(rx * item.fontSize));
            SetInt(w, L"isBold", item.isBold ? 1 : 0);
            SetInt(w, L"isItalic", item.isItalic ? 1 : 0);
            SetInt(w, L"alignment", item.alignment);
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpColorSplash: {
            std::vector<morvex::BrushStroke> strokes;
            float iw = 0.0f, ih = 0.0f;
            record->GetColorSplash(strokes, iw, ih);
            ColorSplashAlgorithmWrapper w;
            w.strokes = ScaledStrokes(std::move(strokes), Ratio(width, iw));
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpFreeRotate: {
            FreeRotateAlgorithmWrapper w;
            SetFloat(w, L"angle", record->GetFreeRotate());
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpTemperature: {
            TemperatureAlgorithmWrapper w;
            SetInt(w, L"delta", Trunc(record->GetTemperature()));
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpPaint: {
            std::vector<morvex::BrushStroke> strokes;
            float iw = 0.0f, ih = 0.0f;
            record->GetPaint(strokes, iw, ih);
            PaintAlgorithmWrapper w;
            w.strokes = ScaledStrokes(std::move(strokes), Ratio(width, iw));
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpLight: {
            LightAlgorithmWrapper w;
            int32_t hi = 0, mid = 0, sh = 0;
            record->GetLight(hi, mid, sh);
            SetInt(w, L"highlights", hi);
            SetInt(w, L"midtones", mid);
            SetInt(w, L"shadows", sh);
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpSelectiveColor: {
            SelectiveColorAlgorithmWrapper w;
            int32_t c = 0, m = 0, y = 0, k = 0;
            record->GetSelectiveColor(c, m, y, k);
            SetInt(w, L"cyan", c);
            SetInt(w, L"magenta", m);
            SetInt(w, L"yellow", y);
            SetInt(w, L"black", k);
            w.Run(image, 0, handler);
            break;
        }
        case morvex::kOpPip: {
            PipAlgorithmWrapper w;
            const morvex::PipParams p = record->GetPip();
            if (p.imageWidth != 0) {
                double rx = 1.0, ry = 1.0;
                Ratios(image, p.imageWidth, p.imageHeight, rx, ry);
                SetScaledRect(w, L"backgroundPictureRect", p.background, rx, ry);
                SetScaledRect(w, L"pictureRect", p.picture, rx, ry);
                SetScaledRect(w, L"maskRect", p.mask, rx, ry);
                SetFloat(w, L"backgroundBlurRadius", float(rx * p.blurRadius));
            }
            SetInt(w, L"effectId", p.id);
            SetFloat(w, L"backgroundPictureAngle", p.background.angle);
            SetFloat(w, L"pictureAngle", p.picture.angle);
            SetFloat(w, L"maskAngle", p.mask.angle);
            SetFloat(w, L"backgroundPictureFlipH", p.background.flipH ? 1.0f : 0.0f);
            SetFloat(w, L"backgroundPictureFlipV", p.background.flipV ? 1.0f : 0.0f);
            SetFloat(w, L"pictureInPictureFlipH", p.picture.flipH ? 1.0f : 0.0f);
            SetFloat(w, L"pictureInPictureFlipV", p.picture.flipV ? 1.0f : 0.0f);
            SetFloat(w, L"maskFlipH", p.mask.flipH ? 1.0f : 0.0f);
            SetFloat(w, L"maskFlipV", p.mask.flipV ? 1.0f : 0.0f);
            SetString(w, L"backgroundFilePath", p.backgroundPath);
            w.Run(image, 0, handler);
            break;
        }
        default:
            break;
    }
}

void RunOperationSync(const DispatcherPtr& page, PixelBuffer* image, OperationPtr record, IOnCompleteHandler* handler) {
    if (!record) return;
    // On the dispatcher's own thread a post would wait for itself.
    if (!page || !IsRendererDrawnType(record->GetType()) || page->HasThreadAccess()) {
        RunOperation(page, std::move(record), image, handler);
        return;
    }
    struct Outcome {
        platform::Event done;
        std::exception_ptr error;
        bool ran = false;
    };
    auto outcome = std::make_shared<Outcome>();
    std::weak_ptr<platform::CoreDispatcher> weakPage = page;
    platform::AsyncAction posted =
        page->RunAsync(platform::CoreDispatcherPriority::Normal, [outcome, weakPage, record, image, handler] {
            // The worker is released however the record ends.
            struct Release {
                Outcome& o;
                ~Release() { o.done.Set(); }
            } release{*outcome};
            outcome->ran = true;
            try {
                RunOperation(weakPage.lock(), record, image, handler);
            } catch (...) {
                outcome->error = std::current_exception();
            }
        });
    // Completes when the item ran or was dropped by a dispatcher that stopped for good.
    posted.Wait();
    if (!outcome->ran) throw std::runtime_error("the UI dispatcher is gone; the record was not applied");
    outcome->done.Wait();
    if (outcome->error) std::rethrow_exception(outcome->error);
}

void RunOperationsSync(const DispatcherPtr& page, PixelBuffer* image, const morvex::OperationHistory& history) {
    morvex::OperationList records;
    history.GetOperationsFromFirst(records);
    for (const OperationPtr& r : records) RunOperationSync(page, image, r, nullptr);
}

void ActionSetAlgorithm::Run() {
    morvex::OperationList records;
    LoadXml(xml, records);
    for (const OperationPtr& r : records) RunOperationSync(page, image, r, nullptr);
}

}  // namespace Velmora_
