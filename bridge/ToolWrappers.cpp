/*
 * Runs the photo tools: each Process reads its parameters by key and passes the image's pixels to
 * a core algorithm, an in-place effect or the renderer. Finished blocks go to the listener, while
 * the blur, the exact quarter turns and the action sets leave their result in the image itself and
 * do not call the listener here. Requests that give no picture, such as a crop outside the image
 * or a scale to nothing, return without a report. Rotations try an exact or in-place route first
 * and use the renderer when the matrix does not allow it.
 */
#include "bridge/ToolWrappers.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "bridge/DXImageSource.h"
#include "bridge/ImageEffects.h"
#include "bridge/Orientation.h"
#include "bridge/ImageLoading.h"
#include "bridge/RecordRunner.h"
#include "effects/EffectsCatalog.h"
#include "imagecore/Adjustments.h"
#include "imagecore/AutoLevels.h"
#include "imagecore/Geometry.h"
#include "imagecore/LensBoost.h"
#include "imagecore/LightAlgorithm.h"
#include "imagecore/LookupTables.h"
#include "imagecore/SelectiveColorAlgorithm.h"
#include "imagecore/Sharpen.h"

namespace Velmora_ {

// Hands the renderer's block to the listener. The size is read and the renderer's fields are
// cleared before the call, so that the block has one holder by the time the listener gets it; a
// renderer without pixels reports nothing.
void ReportRendererResult(AlgorithmDefaultListenter* listener, DXImageSource& renderer) {
    PixelBuffer& out = renderer.pixels;
    if (!out.pixels) return;
    int32_t* block = out.pixels;
    const int32_t w = out.width, h = out.height;
    out.pixels = nullptr;
    out.width = out.height = 0;
    listener->OnAlgorithmFinished(block, w, h);
}

// Draws into a target of the image's own size. The callback runs between BeginDrawWhole and
// EndDraw and should only draw; the result is taken after EndDraw.
void RenderOverImage(AlgorithmDefaultListenter* listener, PixelBuffer* image,
                     const std::function<void(DXImageSource&)>& draw) {
    if (!image->pixels || image->width < 1 || image->height < 1) return;
    DXImageSource renderer(image->width, image->height, false, false);
    renderer.SetSource(image);
    renderer.BeginDrawWhole();
    draw(renderer);
    renderer.EndDraw();
    ReportRendererResult(listener, renderer);
}

void BrightnessAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    morvex::BrightnessAlgorithm a(listener, image->pixels, image->width, image->height, IntParam(*this, keys::kDelta));
    a.Run();
}

void ContrastAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    morvex::ContrastAlgorithm a(listener, image->pixels, image->width, image->height, IntParam(*this, keys::kDelta));
    a.Run();
}

// Hue and saturation are separate steps, and both run when both keys are present. Hue changes the
// image's own words first, so saturation then works on the rotated colours, and the hue step makes
// a report of its own.
void HueSaturationAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    if (HasValue(*this, keys::kHue)) {
        // The renderer's hue rotation drawn over a clear target gives the
        // matrix's words unchanged: run the matrix in place.
        if (image->pixels && image->width > 0 && image->height > 0) {
            float m[3][3];
            effects::HueRotationMatrix(float(IntParam(*this, keys::kHue)), m);
            uint32_t* words = reinterpret_cast<uint32_t*>(image->pixels);
            // The count is widened before multiplying: 50000 by 50000 is 2,500,000,000, more than
            // an int32_t holds.
            effects::ColorMatrix(words, int64_t(image->width) * image->height, words, m);
            listener->OnAlgorithmFinished(image->pixels, image->width, image->height);
        }
    }
    if (HasValue(*this, keys::kSaturation)) {
        // Only the second value is filled from a parameter; hue has been dealt with by the matrix
        // above.
        const int32_t pair[2] = {0, IntParam(*this, keys::kSaturation)};
        morvex::HueSaturationAlgorithm a(listener, image->pixels, image->width, image->height, pair);
        a.Run();
    }
}

void TemperatureAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    morvex::TemperatureAlgorithm a(listener, image->pixels, image->width, image->height,
                                   IntParam(*this, keys::kDelta, 0));
    a.ApplyChannelTables(a.redTable, a.greenTable, a.blueTable);
    // Run is not used on this path, so the finished image is reported by hand after the tables
    // have been applied in place.
    a.ReportFinished(image->pixels, image->width, image->height);
}

void ChangeColorAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    const int32_t attributes[3] = {IntParam(*this, keys::kDelta0), IntParam(*this, keys::kDelta1),
                                   IntParam(*this, keys::kDelta2)};
    morvex::ChangeColorAlgorithm a(listener, image->pixels, image->width, image->height, attributes,
                                   IntParam(*this, keys::kMax));
    a.Run();
}

void LightAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    morvex::LightAlgorithm a(listener, image->pixels, image->width, image->height, IntParam(*this, keys::kHighlights),
                             IntParam(*this, keys::kMidtones), IntParam(*this, keys::kShadows));
    a.Run();
}

void SelectiveColorAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    // One set of shifts for the tool: every colour range takes it.
    const int32_t values[4] = {IntParam(*this, keys::kCyan), IntParam(*this, keys::kMagenta),
                               IntParam(*this, keys::kYellow), IntParam(*this, keys::kBlack)};
    // The rows hold the numbers and table only points into them, so rows must not be resized after
    // the loop, and both must outlive the algorithm's run.
    std::vector<std::array<int32_t, 4>> rows(morvex::SelectiveColorAlgorithm::kRangeCount);
    std::vector<int32_t*> table(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        for (int k = 0; k < 4; ++k) rows[i][k] = values[k];
        table[i] = rows[i].data();
    }
    morvex::SelectiveColorAlgorithm a(listener, image->pixels, image->width, image->height, table.data());
    a.pixelCount = image->width * image->height;
    a.Run();
}

void SharpenAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    // One level, 5 when the parameter is missing, serves for all three sharpening arguments.
    const int32_t level = IntParam(*this, keys::kSharpenRadius, 5);
    morvex::QuillSharpen a(listener, image->pixels, image->width, image->height, level, level, level);
    a.Run();
}

void QuillBlurWrapper::Process(AlgorithmDefaultListenter*, PixelBuffer* image) {
    const float radius = FloatParam(*this, keys::kRadius);
    const float angle = FloatParam(*this, keys::kAngle, 0.0f);
    // Only the value 1 selects the directional blur; anything else gives the Gaussian one, which
    // does not use the angle.
    const bool directional = IntParam(*this, keys::kIsDirectional, 0) == 1;
    if (!image->pixels || image->width < 1 || image->height < 1) return;
    // The renderer's blur, in place: drawing its output over a clear target
    // would copy it unchanged.
    uint32_t* pixels = reinterpret_cast<uint32_t*>(image->pixels);
    if (directional) effects::DirectionalBlur(pixels, image->width, image->height, pixels, radius, angle);
    else effects::GaussianBlur(pixels, image->width, image->height, pixels, radius);
}

void AutoLevelsAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    const int32_t w = image->width, h = image->height;
    int32_t area[4];
    const int32_t* region = nullptr;
    if (HasValue(*this, keys::kCrop)) {
        const morvex::IntRect c = RectParam(*this, keys::kCrop);
        // The right and bottom edges are summed in 64 bits, because left plus width from a record
        // can exceed int32_t.
        int64_t left = c.left, top = c.top, right = int64_t(c.left) + c.width, bottom = int64_t(c.top) + c.height;
        if (left < 0) left = 0;
        if (top < 0) top = 0;
        // The far edges are limited to the last column and row, not to the size: on an image 100
        // wide, a crop at 80 with width 40 has its right edge moved from 120 to 99.
        if (right >= w) right = w - 1;
        if (bottom >= h) bottom = h - 1;
        area[0] = int32_t(std::min<int64_t>(left, INT32_MAX));
        area[1] = int32_t(std::min<int64_t>(top, INT32_MAX));
        // A negative left plus a negative width can fall below INT32_MIN, so the value is limited
        // before the cast and cannot wrap.
        area[2] = int32_t(std::max<int64_t>(right, INT32_MIN));
        area[3] = int32_t(std::max<int64_t>(bottom, INT32_MIN));
        region = area;
    }
    morvex::AutoLevels a(listener, image->pixels, w, h, region);
    a.StretchChannels();
    a.ReportFinished(image->pixels, w, h);
}

// Fits c into an image of w by h; false means that no pixel is left, and c may then be partly
// changed, so it should be used only after true.
bool ClampedCropRect(morvex::IntRect& c, int32_t w, int32_t h) {
    // A negative left moves to 0 and the width is kept: left -10 with width 50 on an image 100
    // wide selects columns 0 to 49.
    if (c.left < 0) c.left = 0;
    if (c.left >= w) return false;
    if (c.top < 0) c.top = 0;
    if (c.top >= h) return false;
    // Cuts the width at the right edge: left 80 with width 40 on an image 100 wide becomes width
    // 20. The sum is taken in 64 bits, so a huge width is cut as well instead of wrapping.
    if (int64_t(c.left) + c.width >= w) c.width = w - c.left;
    if (c.width <= 0) return false;
    if (int64_t(c.top) + c.height >= h) c.height = h - c.top;
    return c.height > 0;
}

void CropAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    morvex::IntRect c = RectParam(*this, keys::kCrop);
    const int32_t w = image->width, h = image->height;
    if (!ClampedCropRect(c, w, h)) return;
    morvex::CropAlgorithm a(listener, image->pixels, w, h, c.left, c.top, c.width, c.height);
    a.Run();
}

void FreeRotateAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    const float angle = FloatParam(*this, keys::kAngle);
    if (!image->pixels || image->width < 1 || image->height < 1) return;
    // The renderer's turn about the middle, zoomed to cover the frame, drawn
    // by the core's resampler with the renderer's sampling.
    const float w = float(image->width), h = float(image->height);
    // RotationFillScale gets the angle in radians, while the matrix below is given it in degrees.
    const float k = RotationFillScale(w, h, float(double(angle) * std::numbers::pi / 180.0));
    // Scale and rotation share the image's middle as their centre and the scale is the same both
    // ways, so the middle stays where it is.
    const Matrix3x2 t = Matrix3x2::Scale(k, k, {w / 2, h / 2}) * Matrix3x2::Rotation(angle, {w / 2, h / 2});
    const double xx = t.m11, yx = t.m12, xy = t.m21, yy = t.m22, x0 = t.dx, y0 = t.dy;
    const double det = xx * yy - yx * xy;
    // The inverse below divides by det, so a zero or non-finite one takes the renderer's path
    // instead.
    if (!t.IsInvertible() || !std::isfinite(det) || det == 0.0) {
        RenderOverImage(listener, image, [angle](DXImageSource& r) { r.DrawRotated(angle); });
        return;
    }
    // The resampler goes from output pixel to source position, so it needs the inverse of the
    // drawing matrix. With a plain scale of 2 about the middle of a 100 by 100 image, x0 and y0
    // are -50 and det is 4; the inverse has scale 0.5 and offset 25, so output (0,0) reads source
    // (25,25).
    const double inverse[6] = {yy / det, -yx / det, -xy / det, xx / det, (xy * y0 - yy * x0) / det,
                               (yx * x0 - xx * y0) / det};
    // In place where the rows waiting for their source rows to be read take
    // at most a third of the photo; else into a buffer of its own.
    const size_t bytes = size_t(image->width) * size_t(image->height) * 4;
    // For 4000 by 3000 pixels the block is 48,000,000 bytes and the waiting rows may take
    // 16,000,000. The route after a false reads the same pixels as its source, so it relies on a
    // refusal leaving them unchanged.
    if (morvex::BilinearAffineInPlace(image->pixels, image->width, image->height, inverse, bytes / 3, 0)) {
        listener->OnAlgorithmFinished(image->pixels, image->width, image->height);
        return;
    }
    PixelBuffer out;
    out.Allocate(image->width, image->height);
    // Without memory for the second block the tool ends with no report and the image stays as it
    // was.
    if (!out.pixels) return;
    morvex::BilinearAffine(image->pixels, image->width, image->height, inverse, out.pixels, out.width, out.height,
                           0);
    int32_t* block = out.pixels;
    // Detached from out before the listener gets it, so that the local buffer no longer holds the
    // block when it goes out of scope.
    out.pixels = nullptr;
    listener->OnAlgorithmFinished(block, image->width, image->height);
}

namespace {

// The core's turns and mirrors for a matrix of whole quarter turns whose
// offsets put the result exactly in its frame; false for any other matrix.
bool TurnStepsOf(const std::vector<float>& m, bool exchanged, int32_t width, int32_t height,
                 std::vector<int32_t>& steps) {
    // Compared exactly on purpose: a value such as 0.9999 means a slight slant or scale, which
    // only the renderer can draw.
    auto unit = [](float v) { return v == 0.0f || v == 1.0f || v == -1.0f; };
    for (int i = 0; i < 4; ++i)
        if (!unit(m[size_t(i)])) return false;
    const bool turns = m[0] == 0.0f && m[3] == 0.0f && m[1] != 0.0f && m[2] != 0.0f;
    const bool straight = m[1] == 0.0f && m[2] == 0.0f && m[0] != 0.0f && m[3] != 0.0f;
    // The exchanged flag has to agree with the matrix: a quarter turn swaps the sides of the
    // frame, an upright picture keeps them.
    if (!(turns ? exchanged : straight && !exchanged)) return false;
    // A turn clockwise first, then mirrors.
    const bool mirrorX = turns ? m[2] > 0.0f : m[0] < 0.0f;
    // For an image 300 by 200 the matrix 0, 1, -1, 0, 200, 0 is a plain clockwise turn: no mirror,
    // outW is 200 and the offsets match, so the steps are 1. The half turn -1, 0, 0, -1, 300, 200
    // gives both mirrors, steps 2 and 3.
    const bool mirrorY = turns ? m[1] < 0.0f : m[3] < 0.0f;
    const float outW = float(turns ? height : width), outH = float(turns ? width : height);
    // The clockwise turn itself takes x' = outW - y; mirrored across, x' = y.
    const float offsetX = turns ? (mirrorX ? 0.0f : outW) : (mirrorX ? outW : 0.0f);
    // Any other offset would shift the picture within its frame, which turns and mirrors cannot
    // do.
    if (m[4] != offsetX || m[5] != (mirrorY ? outH : 0.0f)) return false;
    steps.clear();
    if (turns) steps.push_back(1);
    if (mirrorX) steps.push_back(2);
    if (mirrorY) steps.push_back(3);
    return true;
}

// The matrix as the wrapper takes it: an offset that leaves the far corner
// outside the frame is moved in by the frame's side.
void FitOffsets(std::vector<float>& m, bool exchanged, int32_t w, int32_t h) {
    // A matrix with fewer than six values is replaced by the identity, so the indexing here and in
    // the callers stays within bounds.
    if (m.size() < 6) m = {1, 0, 0, 1, 0, 0};
    const int32_t outW = exchanged ? h : w, outH = exchanged ? w : h;
    // Where the corner (w, h) lands. A mirror of a 300 wide image given without an offset puts it
    // at -300, so m[4] becomes 300; the corner is then at 0, and fitting the matrix again changes
    // nothing.
    const float farX = float(w) * m[0] + float(h) * m[2] + m[4];
    const float farY = float(w) * m[1] + float(h) * m[3] + m[5];
    if (farX < 0) m[4] += float(outW);
    if (farY < 0) m[5] += float(outH);
}

bool TurnExactly(PixelBuffer& image, const std::vector<float>& m, bool exchanged) {
    std::vector<int32_t> steps;
    if (!TurnStepsOf(m, exchanged, image.width, image.height, steps)) return false;
    // Each step works on the result of the one before, so the order from TurnStepsOf matters. An
    // identity matrix gives no steps and counts as done with the image unchanged.
    for (int32_t rop : steps) {
        RotateAlgorithm step;
        step.Param(L"rop") = morvex::CVariantInt::Create(rop);
        step.Run(&image, 0, nullptr);
    }
    return image.pixels != nullptr;
}

}  // namespace

// Tells a caller which steps RotateAlgorithmWrapper would take, by fitting the offsets in the same
// way. The matrix is taken by value, so the caller's own is not altered.
bool ExactTurnSteps(std::vector<float> m, bool exchanged, int32_t w, int32_t h, std::vector<int32_t>& steps) {
    FitOffsets(m, exchanged, w, h);
    return TurnStepsOf(m, exchanged, w, h, steps);
}

void RotateAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    if (!image->pixels || image->width < 1 || image->height < 1) return;
    const bool exchanged = BoolParam(*this, keys::kIsOrientationChanged);
    std::vector<float> m = FloatVectorParam(*this, keys::kMatrix);
    const int32_t w = image->width, h = image->height;
    const int32_t outW = exchanged ? h : w, outH = exchanged ? w : h;
    // Needed before both routes: the exact one compares these offsets with the frame, and the
    // renderer draws with them.
    FitOffsets(m, exchanged, w, h);
    // Turned in place (the image takes the turned block).
    if (TurnExactly(*image, m, exchanged)) return;
    DXImageSource renderer(outW, outH, false, false);
    renderer.SetSource(image);
    renderer.BeginDrawWhole();
    renderer.DrawWithTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    renderer.EndDraw();
    ReportRendererResult(listener, renderer);
}

void ScaleAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    const float sx = FloatParam(*this, keys::kScaleX), sy = FloatParam(*this, keys::kScaleY);
    const float fw = float(image->width) * sx, fh = float(image->height) * sy;
    // Out-of-range products make no size.
    const int32_t nw = (fw >= 1.0f && fw < 2147483648.0f) ? int32_t(fw) : 0;
    const int32_t nh = (fh >= 1.0f && fh < 2147483648.0f) ? int32_t(fh) : 0;
    if (nw < 1 || nh < 1) return;
    // Nothing larger than the largest bitmap the app keeps (a record from a
    // file may ask for gigabytes).
    if (nw > kRendererMaxBitmapSize || nh > kRendererMaxBitmapSize) return;
    morvex::ResizeAlgorithm a(listener, image->pixels, image->width, image->height, nw, nh, 0);
    a.Run();
}

void LensCorrection2AlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    // The algorithm reads these by position, so their order must not change.
    const int32_t params[morvex::kLensParamCount] = {
        IntParam(*this, keys::lens::kX), IntParam(*this, keys::lens::kY), IntParam(*this, keys::lens::kInternalRadius),
        IntParam(*this, keys::lens::kExternalRadius), IntParam(*this, keys::lens::kBlurRadius)};
    morvex::LensCorrection2 a(listener, image->pixels, image->width, image->height, params);
    a.Run();
}

void TiltShiftAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    const morvex::TiltShiftValues values{FloatParam(*this, keys::tilt::kX),
                                         FloatParam(*this, keys::tilt::kY),
                                         FloatParam(*this, keys::tilt::kInternalRadius),
                                         FloatParam(*this, keys::tilt::kExternalRadius),
                                         FloatParam(*this, keys::kBlurRadius),
                                         FloatParam(*this, keys::kAngle),
                                         0.0f};
    morvex::TiltShiftAlgorithm a(listener, image->pixels, image->width, image->height, values);
    a.Run();
}

namespace {

// Builds the effect named by the id parameter without running it. The pointer stays empty when the
// image has no pixels or the catalogue supplies no algorithm, and both callers test for that.
std::shared_ptr<morvex::Algorithm> MakeEffect(AlgorithmW& w, AlgorithmDefaultListenter* listener,
                                              PixelBuffer* image) {
    std::shared_ptr<morvex::Algorithm> algorithm;
    if (!image->pixels) return algorithm;
    morvex::EffectParams params;
    params.level = IntParam(w, keys::kLevel, 0);
    params.flip = IntParam(w, keys::kFlip, 0);
    morvex::EffectsCatalog::GetInstance().CreateEffectAlgorithm(algorithm, IntParam(w, keys::kEffectId), listener,
                                                                image->pixels, image->width, image->height, params);
    return algorithm;
}

}  // namespace

void EffectAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    if (auto algorithm = MakeEffect(*this, listener, image)) algorithm->Run();
}

void FilterAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    auto algorithm = MakeEffect(*this, listener, image);
    if (!algorithm) return;
    algorithm->Run();
    // Only ids in class 0 get the second pass, a level table for each channel built from the same
    // level parameter.
    if (morvex::EffectsCatalog::ClassifyId(IntParam(*this, keys::kEffectId)) != 0) return;
    int32_t red[256], green[256], blue[256];
    morvex::BuildLevelTables(red, green, blue, IntParam(*this, keys::kLevel, 0), true);
    // The pass goes over the filter's result, which may be a block of its own.
    if (int32_t* result = listener->GetResultPixels(); result && result != algorithm->pixels) {
        // The pointer and both sides change together, as the tables are applied to the block the
        // algorithm object describes. That block is already with the listener, so the pass needs
        // no further report.
        algorithm->pixels = result;
        algorithm->width = listener->GetResultWidth();
        algorithm->height = listener->GetResultHeight();
    }
    algorithm->ApplyChannelTables(red, green, blue);
}

void ActionSetAlgorithmWrapper::Process(AlgorithmDefaultListenter*, PixelBuffer* image) {
    // The action set works on the image directly, which is why the listener is not passed on.
    ActionSetAlgorithm algorithm(page_, StringParam(*this, keys::kXml), image);
    algorithm.Run();
}

}  // namespace Velmora_
