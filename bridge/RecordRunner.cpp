/*
 * Turns each stored record into one run of the wrapper for its type. RunOperation visits the
 * record, and the visitor's tag picks the Apply overload, which sets the wrapper's parameters from
 * the payload and runs it. RunOperationSync decides the thread first; nested lists, histories and
 * action sets pass their records through it one by one. Records of a sequence share one
 * PixelBuffer and must run in order, since each reads its scaling ratio from the size it finds
 * there when it starts.
 */
#include "bridge/RecordRunner.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "bridge/ComposingWrappers.h"
#include "imagecore/Parallel.h"
#include "operations/TextUtils.h"

namespace Velmora_ {

using morvex::OperationPtr;

namespace {

// Ratio of the current size to a stored one; a stored size of 0 (or one that
// is not a number) leaves the geometry unscaled.
double Ratio(double current, double stored) {
    // Written as a negated comparison so that NaN fails it too, along with 0 and negative sizes.
    // Infinity needs its own test, as dividing by it would shrink the geometry to 0. A width of
    // 500 against a stored 1000 gives 0.5.
    if (!(stored > 0.0) || !std::isfinite(stored)) return 1.0;
    return current / stored;
}

// Rounds before converting, so the truncation has no fraction left to drop: 0.5 * 51 = 25.5 would
// become 25 by truncation alone.
int32_t RoundScaled(double ratio, double value) { return morvex::TruncateToInt(morvex::RoundHalfAway(ratio * value)); }

// For amounts that are not rescaled; unlike RoundScaled it drops the fraction, so 12.9 becomes 12.
int32_t Trunc(float value) { return morvex::TruncateToInt(value); }

// Both ratios of a record that stores width and height; unscaled unless
// both stored sides are usable.
void Ratios(const PixelBuffer* image, double storedW, double storedH, double& rx, double& ry) {
    // One bad side resets both ratios: a stored 800 x 0 gives 1.0 and 1.0, not a scale across
    // only. A 400 x 300 image against a stored 800 x 600 gives 0.5 and 0.5.
    if (!image || !(storedW > 0.0) || !(storedH > 0.0) || !std::isfinite(storedW) || !std::isfinite(storedH)) {
        rx = ry = 1.0;
        return;
    }
    rx = image->width / storedW;
    ry = image->height / storedH;
}

// Shared by stickers and text. One ratio, that of the widths, serves both axes, so an item keeps
// its proportions. The box is rounded to whole pixels, while the shadow lengths keep their
// fraction: at rx 0.5 a shadowLeft of 25 stays 12.5. Angles, colour indices and transparencies are
// not lengths and pass as stored.
template <class Item>
void SetPlacement(AlgorithmW& w, const Item& item, double rx) {
    SetParam(w, keys::kLeft, float(morvex::RoundHalfAway(rx * item.left)));
    SetParam(w, keys::kTop, float(morvex::RoundHalfAway(rx * item.top)));
    SetParam(w, keys::kWidth, float(morvex::RoundHalfAway(rx * item.width)));
    SetParam(w, keys::kHeight, float(morvex::RoundHalfAway(rx * item.height)));
    SetParam(w, keys::kAngle, item.angle);
    SetParam(w, keys::kFillColorIndex, item.fillColorIndex);
    SetParam(w, keys::kStrokeColorIndex, item.strokeColorIndex);
    SetParam(w, keys::kFillTransparency, item.fillTransparency);
    SetParam(w, keys::kStrokeTransparency, item.strokeTransparency);
    SetParam(w, keys::kFlipH, item.flipH ? 1 : 0);
    SetParam(w, keys::kFlipV, item.flipV ? 1 : 0);
    SetParam(w, keys::kInvert, item.invert ? 1 : 0);
    const morvex::ShadowParams& s = item.shadow;
    SetParam(w, keys::kShadowIsValid, s.shadowIsValid ? 1 : 0);
    SetParam(w, keys::kShadowIsEnabled, s.shadowIsEnabled ? 1 : 0);
    SetParam(w, keys::kShadowLeft, float(rx * s.shadowLeft));
    SetParam(w, keys::kShadowTop, float(rx * s.shadowTop));
    SetParam(w, keys::kShadowWidth, float(rx * s.shadowWidth));
    SetParam(w, keys::kShadowHeight, float(rx * s.shadowHeight));
    SetParam(w, keys::kShadowColorIndex, s.shadowColorIndex);
    SetParam(w, keys::kShadowTransparency, s.shadowTransparency);
    SetParam(w, keys::kShadowBlurRadius, float(rx * s.shadowBlurRadius));
}

// Takes the strokes by value: the record's payload must stay as stored, so that it can be replayed
// again on an image of another size.
std::vector<morvex::BrushStroke> ScaledStrokes(std::vector<morvex::BrushStroke> strokes, double rx) {
    for (auto& s : strokes) {
        for (auto& p : s.points) {
            p.x = float(p.x * rx);
            p.y = float(p.y * rx);
        }
        s.brushRadius = float(s.brushRadius * rx);
        s.imageXOffset = float(s.imageXOffset * rx);
        s.imageYOffset = float(s.imageYOffset * rx);
        // The image scales take the same factor as the brush radius and the offsets, so their
        // proportion to one another holds at any ratio.
        s.imageXScale = float(s.imageXScale * rx);
        s.imageYScale = float(s.imageYScale * rx);
    }
    return strokes;
}

// key = a stored rectangle scaled by rx across and ry down.
template <class Stored>
void SetScaledRect(AlgorithmW& w, ParamKey<morvex::IntRect> key, const Stored& r, double rx, double ry) {
    // The four values are rounded separately. At a ratio of 0.6, left 1 and width 1 both become
    // 0.6 and round to 1, so the rectangle ends at 2, while scaling its end directly would give
    // 1.2.
    SetParam(w, key, {RoundScaled(rx, r.left), RoundScaled(ry, r.top), RoundScaled(rx, r.width),
                      RoundScaled(ry, r.height)});
}

// One replay of one record: the wrapper of its type, its parameters from
// the payload, one run.
struct Replay {
    // A reference to the page argument of RunOperation, so a Replay must not outlive that call.
    const DispatcherPtr& page;
    PixelBuffer* image;
    IOnCompleteHandler* handler;
    // Taken once, before the wrapper runs. Records inside a list get a Replay of their own and so
    // see the width their predecessors left.
    int32_t width;  // of the image being processed
};

// The parameters must all be set before Run, so fill comes first. The wrapper is
// default-constructed unless the caller passes one that needs constructor arguments. The handler
// goes to Run, and nothing here calls it.
template <class W, class Fill>
void RunWrapper(Replay& r, Fill&& fill, W w = W()) {
    fill(w);
    w.Run(r.image, 0, r.handler);
}

// An empty value that carries only the record type. The payload type alone could not choose the
// overload: CBrightness and CContrast both store a OneValue<float>. A tag passed to Apply without
// an overload here does not compile.
template <class R>
using Tag = std::type_identity<R>;

void Apply(Tag<morvex::CBrightness>, const morvex::OneValue<float>& p, Replay& r) {
    RunWrapper<BrightnessAlgorithmWrapper>(r, [&](AlgorithmW& w) { SetParam(w, keys::kDelta, Trunc(p.value)); });
}

void Apply(Tag<morvex::CContrast>, const morvex::OneValue<float>& p, Replay& r) {
    RunWrapper<ContrastAlgorithmWrapper>(r, [&](AlgorithmW& w) { SetParam(w, keys::kDelta, Trunc(p.value)); });
}

void Apply(Tag<morvex::CTemperature>, const morvex::OneValue<float>& p, Replay& r) {
    RunWrapper<TemperatureAlgorithmWrapper>(r, [&](AlgorithmW& w) { SetParam(w, keys::kDelta, Trunc(p.value)); });
}

void Apply(Tag<morvex::CColor>, const morvex::ColorParams& p, Replay& r) {
    RunWrapper<ChangeColorAlgorithmWrapper>(r, [&](AlgorithmW& w) {
        SetParam(w, keys::kDelta0, p.delta0);
        SetParam(w, keys::kDelta1, p.delta1);
        SetParam(w, keys::kDelta2, p.delta2);
        // A constant set here and not read from the payload, so changing it would affect the
        // replay of records that are already stored.
        SetParam(w, keys::kMax, 100);
    });
}

// Hue and saturation records share one wrapper. Each sets its own key and leaves the other at
// whatever the wrapper starts with.
void Apply(Tag<morvex::CHue>, const morvex::OneValue<float>& p, Replay& r) {
    RunWrapper<HueSaturationAlgorithmWrapper>(r, [&](AlgorithmW& w) { SetParam(w, keys::kHue, Trunc(p.value)); });
}

void Apply(Tag<morvex::CSaturation>, const morvex::OneValue<float>& p, Replay& r) {
    RunWrapper<HueSaturationAlgorithmWrapper>(
        r, [&](AlgorithmW& w) { SetParam(w, keys::kSaturation, Trunc(p.value)); });
}

void Apply(Tag<morvex::CRotate>, const morvex::RotateParams& p, Replay& r) {
    RunWrapper<RotateAlgorithmWrapper>(r, [&](AlgorithmW& w) {
        const morvex::RotationMatrix& m = p.matrix;
        SetParam(w, keys::kIsOrientationChanged, p.isOrientationChanged);
        // The elements go in row by row, _11 to _32, and the order must match what the key
        // expects.
        SetParam(w, keys::kMatrix, {m._11, m._12, m._21, m._22, m._31, m._32});
    });
}

void Apply(Tag<morvex::CCrop>, const morvex::CropParams& c, Replay& r) {
    RunWrapper<CropAlgorithmWrapper>(r, [&](AlgorithmW& w) { SetParam(w, keys::kCrop, CropRectFor(c, r.width)); });
}

// The record has a single factor; giving it to both axes keeps the proportions of the image.
void Apply(Tag<morvex::CScale>, const morvex::OneValue<float>& p, Replay& r) {
    RunWrapper<ScaleAlgorithmWrapper>(r, [&](AlgorithmW& w) {
        SetParam(w, keys::kScaleX, p.value);
        SetParam(w, keys::kScaleY, p.value);
    });
}

void Apply(Tag<morvex::CEffect>, const morvex::EffectRecordParams& p, Replay& r) {
    RunWrapper<EffectAlgorithmWrapper>(r, [&](AlgorithmW& w) {
        SetParam(w, keys::kEffectId, p.id);
        SetParam(w, keys::kLevel, p.level);
        SetParam(w, keys::kFlip, p.flip);
    });
}

void SetIdLevel(AlgorithmW& w, const morvex::IdLevelParams& p) {
    SetParam(w, keys::kEffectId, p.id);
    SetParam(w, keys::kLevel, p.level);
}

void Apply(Tag<morvex::CFilter>, const morvex::IdLevelParams& p, Replay& r) {
    RunWrapper<FilterAlgorithmWrapper>(r, [&](AlgorithmW& w) { SetIdLevel(w, p); });
}

// Sketch records run through the effect wrapper with just an id and a level; unlike CEffect they
// leave the flip key unset.
void Apply(Tag<morvex::CSketch>, const morvex::IdLevelParams& p, Replay& r) {
    RunWrapper<EffectAlgorithmWrapper>(r, [&](AlgorithmW& w) { SetIdLevel(w, p); });
}

void Apply(Tag<morvex::CFrame>, const morvex::FrameParams& f, Replay& r) {
    RunWrapper<FrameAlgorithmWrapper>(r, [&](AlgorithmW& w) {
        // A record without a stored size sets only the id and leaves rectangle, blur and angle to
        // the wrapper. Otherwise each axis has its own ratio: a 500 x 500 record on a 1000 x 500
        // image gives rx 2 and ry 1, and the blur radius follows rx.
        if (f.imageWidth != 0) {
            double rx = 1.0, ry = 1.0;
            Ratios(r.image, f.imageWidth, f.imageHeight, rx, ry);
            SetScaledRect(w, keys::kCrop, f, rx, ry);
            SetParam(w, keys::kBlurRadius, float(rx * f.blurRadius));
            SetParam(w, keys::kPictureAngle, f.pictureAngle);
        }
        SetParam(w, keys::kEffectId, f.id);
    });
}

void Apply(Tag<morvex::CActionSet>, const morvex::ActionSetParams& p, Replay& r) {
    // This wrapper needs the page, so it is built here and handed over in place of RunWrapper's
    // default one.
    RunWrapper<ActionSetAlgorithmWrapper>(
        r, [&](AlgorithmW& w) { SetParam(w, keys::kXml, p.xml); }, ActionSetAlgorithmWrapper(r.page));
}

void Apply(Tag<morvex::COpArray>, const morvex::OperationListParams& p, Replay& r) {
    // The inner records get no handler, so the caller's handler is called once, after the last
    // one, and also for an empty list. An exception leaves the loop: later records do not run and
    // the handler is not called. Each record chooses its own thread.
    for (const OperationPtr& record : p.operations) RunOperationSync(r.page, r.image, record, nullptr);
    if (r.handler) r.handler->OnComplete();
}

void Apply(Tag<morvex::CAutoLevels>, const morvex::CropParams& c, Replay& r) {
    RunWrapper<AutoLevelsAlgorithmWrapper>(r, [&](AlgorithmW& w) {
        // Without a stored width no crop is set, but the wrapper still runs.
        if (c.imageWidth == 0) return;
        const double rx = Ratio(r.width, c.imageWidth);
        SetScaledRect(w, keys::kCrop, c, rx, rx);
    });
}

void Apply(Tag<morvex::CBlur>, const morvex::BlurParams& b, Replay& r) {
    RunWrapper<QuillBlurWrapper>(r, [&](AlgorithmW& w) {
        // The radius follows the image width: 8 on a width of 1600 becomes 2 on one of 400.
        SetParam(w, keys::kRadius, float(Ratio(r.width, b.imageWidth) * b.radius));
        SetParam(w, keys::kIsDirectional, b.isDirectional ? 1 : 0);
        SetParam(w, keys::kAngle, b.angle);
    });
}

void Apply(Tag<morvex::CSharpen>, const morvex::OneValue<int32_t>& p, Replay& r) {
    RunWrapper<SharpenAlgorithmWrapper>(r, [&](AlgorithmW& w) { SetParam(w, keys::kSharpenRadius, p.value); });
}

void Apply(Tag<morvex::CLensBoost>, const morvex::LensBoostParams& p, Replay& r) {
    RunWrapper<LensCorrection2AlgorithmWrapper>(r, [&](AlgorithmW& w) {
        // Position and both radii follow the width ratio, so x 200 from a width of 800 becomes 100
        // on 400. The stored size and the blur radius are passed without it.
        const double rx = Ratio(r.width, p.imageWidth);
        SetParam(w, keys::lens::kImageWidth, Trunc(p.imageWidth));
        SetParam(w, keys::lens::kImageHeight, Trunc(p.imageHeight));
        SetParam(w, keys::lens::kX, RoundScaled(rx, p.x));
        SetParam(w, keys::lens::kY, RoundScaled(rx, p.y));
        SetParam(w, keys::lens::kInternalRadius, RoundScaled(rx, p.internalRadius));
        SetParam(w, keys::lens::kExternalRadius, RoundScaled(rx, p.externalRadius));
        SetParam(w, keys::lens::kBlurRadius, Trunc(p.blurRadius));
    });
}

void Apply(Tag<morvex::CTiltShift>, const morvex::TiltShiftParams& p, Replay& r) {
    RunWrapper<TiltShiftAlgorithmWrapper>(r, [&](AlgorithmW& w) {
        // Fractions of the stored size; a stored size of 0 passes the values as they stand.
        const bool sized = p.imageWidth > 0.0f && p.imageHeight > 0.0f && std::isfinite(p.imageWidth) &&
                           std::isfinite(p.imageHeight);
        // Dividing by the stored size makes a ratio to the current image unnecessary. For a record
        // made on 800 x 600, x 200 and y 150 both become 0.25. The radii are divided by the width,
        // so 80 becomes 0.1.
        const float sw = sized ? p.imageWidth : 1.0f, sh = sized ? p.imageHeight : 1.0f;
        SetParam(w, keys::tilt::kImageWidth, p.imageWidth);
        SetParam(w, keys::tilt::kImageHeight, p.imageHeight);
        SetParam(w, keys::tilt::kX, p.x / sw);
        SetParam(w, keys::tilt::kY, p.y / sh);
        SetParam(w, keys::tilt::kInternalRadius, p.internalRadius / sw);
        SetParam(w, keys::tilt::kExternalRadius, p.externalRadius / sw);
        SetParam(w, keys::kBlurRadius, p.blurRadius);
        SetParam(w, keys::kAngle, p.angle);
    });
}

void Apply(Tag<morvex::CStickerInfo>, const morvex::StickerParams& p, Replay& r) {
    // An empty record ends here, with no wrapper run and no call to the handler. Otherwise the
    // first item alone is replayed.
    if (p.items.empty()) return;
    const morvex::StickerItem& item = p.items.front();
    RunWrapper<StickerAlgorithmWrapper>(r, [&](AlgorithmW& w) {
        SetParam(w, keys::kData, item.data);
        // The ratio comes from the item's own stored width, as each item carries one.
        SetPlacement(w, item, Ratio(r.width, item.imageWidth));
    });
}

void Apply(Tag<morvex::CTextInfo>, const morvex::TextParams& p, Replay& r) {
    if (p.items.empty()) return;
    const morvex::TextItem& item = p.items.front();
    RunWrapper<TextAlgorithmWrapper>(r, [&](AlgorithmW& w) {
        const double rx = Ratio(r.width, item.imageWidth);
        SetPlacement(w, item, rx);
        SetParam(w, keys::kText, item.text);
        SetParam(w, keys::kFontFileName, item.fontFileName);
        SetParam(w, keys::kFontName, item.fontName);
        SetParam(w, keys::kFontFamilyName, item.fontFamilyName);
        // Left unrounded, so the text keeps its proportion to the box: 25 at a ratio of 0.5 gives
        // 12.5.
        SetParam(w, keys::kFontSize, float(rx * item.fontSize));
        SetParam(w, keys::kIsBold, item.isBold ? 1 : 0);
        SetParam(w, keys::kIsItalic, item.isItalic ? 1 : 0);
        SetParam(w, keys::kAlignment, item.alignment);
    });
}

// Strokes are a member of the concrete wrapper and not a keyed parameter, so they are assigned
// directly and not through a fill function working on AlgorithmW.
template <class W>
void RunStrokes(const morvex::BrushParams& p, Replay& r) {
    W w;
    w.strokes = ScaledStrokes(p.items, Ratio(r.width, p.imageWidth));
    w.Run(r.image, 0, r.handler);
}

void Apply(Tag<morvex::CColorSplashInfo>, const morvex::BrushParams& p, Replay& r) {
    RunStrokes<ColorSplashAlgorithmWrapper>(p, r);
}

void Apply(Tag<morvex::CPaintInfo>, const morvex::BrushParams& p, Replay& r) {
    RunStrokes<PaintAlgorithmWrapper>(p, r);
}

void Apply(Tag<morvex::CFreeRotate>, const morvex::OneValue<float>& p, Replay& r) {
    RunWrapper<FreeRotateAlgorithmWrapper>(r, [&](AlgorithmW& w) { SetParam(w, keys::kAngle, p.value); });
}

void Apply(Tag<morvex::CLight>, const morvex::LightParams& p, Replay& r) {
    RunWrapper<LightAlgorithmWrapper>(r, [&](AlgorithmW& w) {
        SetParam(w, keys::kHighlights, p.highlights);
        SetParam(w, keys::kMidtones, p.midtones);
        SetParam(w, keys::kShadows, p.shadows);
    });
}

void Apply(Tag<morvex::CSelectiveColor>, const morvex::SelectiveColorParams& p, Replay& r) {
    RunWrapper<SelectiveColorAlgorithmWrapper>(r, [&](AlgorithmW& w) {
        SetParam(w, keys::kCyan, p.cyan);
        SetParam(w, keys::kMagenta, p.magenta);
        SetParam(w, keys::kYellow, p.yellow);
        SetParam(w, keys::kBlack, p.black);
    });
}

// The flip keys of CPip are given floats, where SetPlacement passes the integers 1 and 0.
float Flag(bool value) { return value ? 1.0f : 0.0f; }

void Apply(Tag<morvex::CPip>, const morvex::PipParams& p, Replay& r) {
    RunWrapper<PipAlgorithmWrapper>(r, [&](AlgorithmW& w) {
        // Without a stored width the three rectangles and the blur are left unset, while the id,
        // angles, flips and background path below still apply. Ratios differ per axis, and the
        // blur radius uses the one across.
        if (p.imageWidth != 0) {
            double rx = 1.0, ry = 1.0;
            Ratios(r.image, p.imageWidth, p.imageHeight, rx, ry);
            SetScaledRect(w, keys::kBackgroundPictureRect, p.background, rx, ry);
            SetScaledRect(w, keys::kPictureRect, p.picture, rx, ry);
            SetScaledRect(w, keys::kMaskRect, p.mask, rx, ry);
            SetParam(w, keys::kBackgroundBlurRadius, float(rx * p.blurRadius));
        }
        SetParam(w, keys::kEffectId, p.id);
        SetParam(w, keys::kBackgroundPictureAngle, p.background.angle);
        SetParam(w, keys::kPictureAngle, p.picture.angle);
        SetParam(w, keys::kMaskAngle, p.mask.angle);
        SetParam(w, keys::kBackgroundPictureFlipH, Flag(p.background.flipH));
        SetParam(w, keys::kBackgroundPictureFlipV, Flag(p.background.flipV));
        SetParam(w, keys::kPictureInPictureFlipH, Flag(p.picture.flipH));
        SetParam(w, keys::kPictureInPictureFlipV, Flag(p.picture.flipV));
        SetParam(w, keys::kMaskFlipH, Flag(p.mask.flipH));
        SetParam(w, keys::kMaskFlipV, Flag(p.mask.flipV));
        SetParam(w, keys::kBackgroundFilePath, p.backgroundPath);
    });
}

}  // namespace

// Top and height also use the width ratio. A crop of left 100, top 40, width 600, height 400 made
// on a width of 1000 becomes 50, 20, 300, 200 on a width of 500.
morvex::IntRect CropRectFor(const morvex::CropParams& c, int32_t width) {
    const double rx = Ratio(width, c.imageWidth);
    return {RoundScaled(rx, c.left), RoundScaled(rx, c.top), RoundScaled(rx, c.width), RoundScaled(rx, c.height)};
}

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
        // Unlisted types stay on the calling thread, so a new type whose wrapper must draw on the
        // dispatcher has to be added above.
        default:
            return false;
    }
}

void RunOperation(const DispatcherPtr& page, OperationPtr record, PixelBuffer* image, IOnCompleteHandler* handler) {
    if (!record) return;
    // Without an image the width is 0, which makes Ratio return 0 for any usable stored width.
    Replay replay{page, image, handler, image ? image->width : 0};
    morvex::VisitRecord(*record, [&](auto tag, const auto& payload) { Apply(tag, payload, replay); });
}

void RunOperationSync(const DispatcherPtr& page, PixelBuffer* image, OperationPtr record, IOnCompleteHandler* handler) {
    if (!record) return;
    // On the dispatcher's own thread a post would wait for itself.
    if (!page || !IsRendererDrawnType(record->GetType()) || page->HasThreadAccess()) {
        // Records of a list or action set already running on the dispatcher also take this path,
        // so they do not queue behind the item that is waiting for them.
        RunOperation(page, std::move(record), image, handler);
        return;
    }
    // Shared by the waiting thread and the posted item. ran tells a record that started from one
    // that was dropped, and error carries its exception across threads.
    struct Outcome {
        platform::Event done;
        std::exception_ptr error;
        bool ran = false;
    };
    auto outcome = std::make_shared<Outcome>();
    // Weak, so that a queued item does not keep the dispatcher alive by itself. If it is gone by
    // then, lock gives null and the record runs without a page.
    std::weak_ptr<platform::CoreDispatcher> weakPage = page;
    // The record splits its rows as this thread would.
    const unsigned parts = morvex::ThreadPartLimit();
    // image and handler are captured as plain pointers. They stay valid because this function does
    // not return normally before the item has ended or been dropped; returning earlier would leave
    // them dangling.
    platform::AsyncAction posted =
        page->RunAsync(platform::CoreDispatcherPriority::Normal, [outcome, weakPage, record, image, handler, parts] {
            // The worker is released however the record ends.
            struct Release {
                Outcome& o;
                ~Release() { o.done.Set(); }
            } release{*outcome};
            // Declared after release and therefore destroyed before it: the limit's scope has
            // ended by the time the waiting thread is woken.
            const morvex::ScopedPartLimit share(parts);
            // Set before the record runs, so that one that throws is reported with its own error
            // and not as a stopped dispatcher.
            outcome->ran = true;
            try {
                RunOperation(weakPage.lock(), record, image, handler);
            } catch (...) {
                outcome->error = std::current_exception();
            }
        });
    // Completes when the item ran or was dropped by a dispatcher that stopped for good.
    posted.Wait();
    // Must be tested before waiting on done: a dropped item never sets that event, and the wait
    // would not end.
    if (!outcome->ran) throw std::runtime_error("the UI dispatcher is gone; the record was not applied");
    outcome->done.Wait();
    // Read after done is set, when the item no longer writes to it.
    if (outcome->error) std::rethrow_exception(outcome->error);
}

void RunOperationsSync(const DispatcherPtr& page, PixelBuffer* image, const morvex::OperationHistory& history) {
    morvex::OperationList records;
    history.GetOperationsFromFirst(records);
    // An exception stops the replay at that record, and nothing here undoes the records before it.
    for (const OperationPtr& r : records) RunOperationSync(page, image, r, nullptr);
}

void ActionSetAlgorithm::Run() {
    morvex::OperationList records;
    // The whole text is read into the list before the first record runs, so an error in its last
    // line still leaves the image untouched.
    LoadXml(xml, records);
    for (const OperationPtr& r : records) RunOperationSync(page, image, r, nullptr);
}

}  // namespace Velmora_
