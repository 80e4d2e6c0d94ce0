/*
 * Draws shapes, pictures, tiles and filtered copies of an image through cairo and copies the
 * finished surface into a pixel buffer. A drawing runs from BeginDraw, which opens the context cr_
 * on either the lasting surface_ or a fresh target, to EndDraw, which closes it and reads the
 * result into pixels. The calls in between share transform_, which places geometry and bitmaps,
 * and source_, a borrowed image that must stay alive while it is drawn. Layers are nested clips on
 * the same context, so each PushLayer needs its PopLayer before the drawing ends.
 */
#include "bridge/DXImageSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <numbers>

#include "bridge/AlgorithmW.h"
#include "bridge/ImageEffects.h"
#include "bridge/RenderLibraries.h"
#include "bridge/SVGPathDataParser.h"
#include "content/ColorPalette.h"
#include "platform/Errors.h"
#include "platform/Text.h"

namespace Velmora_ {

namespace {

RectF Edges(const Rect& r) { return {r.X, r.Y, r.X + r.Width, r.Y + r.Height}; }

// Truncation toward zero that saturates (and reads NaN as 0) instead of
// overflowing.
int32_t ToInt(float v) {
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31, so the cast at the end never sees a value
    // outside int32_t. Ordinary values lose their fraction: 10.9 gives 10 and -0.5 gives 0.
    if (v >= 2147483520.0f) return 2147483520;
    if (v <= -2147483520.0f) return -2147483520;
    return int32_t(v);
}

uint32_t ToArgb(platform::Color c) {
    return uint32_t(c.A) << 24 | uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | uint32_t(c.B);
}

// The fields go over in the same order because cairo also computes x' = m11*x + m21*y + dx. In a
// product of matrices the left factor therefore acts on a point first.
cairo_matrix_t ToCairo(const Matrix3x2& m) {
    cairo_matrix_t cm;
    Render().cairo_matrix_init(&cm, m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
    return cm;
}

void DestroySurface(cairo_surface_t* s) {
    if (s) Render().cairo_surface_destroy(s);
}

}  // namespace

// With copy false the surface only borrows image->pixels, so the buffer must outlive the bitmap
// and must not be reallocated meanwhile. With copy true the bitmap has its own storage. Null is
// returned for an empty image or a cairo failure, and callers have to allow for it. Cairo reads
// the words as ARGB with premultiplied alpha.
DXImageSource::Bitmap CreateBitmapFromPixels(const PixelBuffer* image, bool copy) {
    if (!image || !image->pixels || image->width < 1 || image->height < 1) return nullptr;
    const int w = image->width, h = image->height;
    cairo_surface_t* s = nullptr;
    if (copy) {
        s = Render().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        // Cairo reports failure through an error surface rather than a null pointer, so the status
        // has to be checked, and the error surface is still released.
        if (Render().cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            Render().cairo_surface_destroy(s);
            return nullptr;
        }
        Render().cairo_surface_flush(s);
        unsigned char* d = Render().cairo_image_surface_get_data(s);
        const int stride = Render().cairo_image_surface_get_stride(s);
        // Rows are copied one by one because cairo chooses the stride, which may be wider than w *
        // 4. The flush before and the mark after are what cairo asks for around direct access to
        // its pixels.
        for (int y = 0; y < h; ++y) std::memcpy(d + size_t(y) * stride, image->pixels + size_t(y) * w, size_t(w) * 4);
        Render().cairo_surface_mark_dirty(s);
    } else {
        s = Render().cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image->pixels),
                                                         CAIRO_FORMAT_ARGB32, w, h, w * 4);
        if (Render().cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            Render().cairo_surface_destroy(s);
            return nullptr;
        }
    }
    return DXImageSource::Bitmap(s, DestroySurface);
}

// Returns the scale at which a w by h picture, turned by theta radians about its centre, still
// covers its own unturned frame; meant for up to a quarter turn either way. The terms are the
// turned frame's width over w and its height over h, found from the diagonal d and its angle a.
// For 400 by 300 at a quarter turn, d is 500, k1 is 0.6 * 500 / 400 = 0.75 and k2 is 0.8 * 500 /
// 300 = 1.33, so 1.33 is returned. An empty size gives 1.
float RotationFillScale(float w, float h, float theta) {
    if (!(w > 0) || !(h > 0)) return 1.0f;
    const double d = std::sqrt(double(w) * w + double(h) * h);
    const double a = std::atan(double(h) / w);
    const double t = std::fabs(double(theta));
    const double k1 = std::cos(a - t) * d / w;
    const double k2 = std::cos((std::numbers::pi / 2 - a) - t) * d / h;
    return float(k1 > k2 ? k1 : k2);
}

DXImageSource::DXImageSource(int32_t width, int32_t height, bool isOpaque, bool drawIntoSurface)
    : width_(width), height_(height), isOpaque_(isOpaque), drawIntoSurface_(drawIntoSurface) {
    if (width > 0 && height > 0) {
        pixels.Allocate(width, height);
        // Transparent black until the first read-back.
        if (pixels.pixels) std::memset(pixels.pixels, 0, size_t(width) * height * 4);
        surface_ = Render().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // A failed surface is turned into null and the constructor goes on; BeginSurfaceDraw later
        // refuses to draw without a surface. The same happens for a width or height of zero or
        // less.
        if (Render().cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            Render().cairo_surface_destroy(surface_);
            surface_ = nullptr;
        }
    }
    CreateDeviceResources();
}

DXImageSource::~DXImageSource() {
    dabBitmap_.reset();
    layerBitmap_.reset();
    if (cr_) Render().cairo_destroy(cr_);
    // When drawing straight into the surface, target_ is the same pointer as surface_, so it is
    // skipped here and released once below. A drawing still open is dropped without a read-back.
    if (target_ && target_ != surface_) Render().cairo_surface_destroy(target_);
    if (dabBrush_) Render().cairo_pattern_destroy(dabBrush_);
    if (surface_) Render().cairo_surface_destroy(surface_);
}

// There is no device to lose: this is the seam where a lost device would be
// rebuilt.
void DXImageSource::CreateDeviceResources() { ++deviceCreations_; }

// Checks an update rectangle and hands back its corner as the drawing offset. The rectangle must
// be non-empty and lie fully inside the surface; it is refused, not cropped. Pending simulated
// losses are used up one per call before any other check.
int32_t DXImageSource::BeginSurfaceDraw(int left, int top, int right, int bottom, int& offX, int& offY) {
    if (simulatedLosses_ > 0) {
        --simulatedLosses_;
        return kDeviceRemoved;
    }
    if (!surface_ || left < 0 || top < 0 || right > width_ || bottom > height_ || left >= right || top >= bottom)
        return platform::E_INVALIDARG_CODE;
    offX = left;
    offY = top;
    return 0;
}

void DXImageSource::BeginDraw(Rect updateRect) {
    if (cr_) platform::Throw(platform::E_FAIL_CODE, "BeginDraw: a drawing is already open");
    const int left = ToInt(updateRect.X), top = ToInt(updateRect.Y);
    const int right = ToInt(updateRect.X + updateRect.Width), bottom = ToInt(updateRect.Y + updateRect.Height);
    int offX = 0, offY = 0;
    int32_t hr = BeginSurfaceDraw(left, top, right, bottom, offX, offY);
    // A lost device is rebuilt and tried once more. With one simulated loss pending the second
    // call goes through; with two, the second result is an error too and is thrown below.
    if (hr == kDeviceRemoved || hr == kDeviceReset) {
        CreateDeviceResources();
        hr = BeginSurfaceDraw(left, top, right, bottom, offX, offY);
    }
    if (hr < 0) platform::Throw(hr, "BeginDraw failed");
    // A separate target is drawn from its own origin. For an update rectangle at (10, 20) sized
    // 100 by 50, the clip starts at (10, 20) when drawing into the surface and at (0, 0)
    // otherwise.
    if (!drawIntoSurface_) offX = offY = 0;

    if (drawIntoSurface_) {
        target_ = surface_;
    } else {
        // A new target starts out transparent, while surface_ keeps what earlier drawings left on
        // it. The target has the full size, not that of the update rectangle, because EndDraw
        // reads back width_ by height_ pixels.
        target_ = Render().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
        if (Render().cairo_surface_status(target_) != CAIRO_STATUS_SUCCESS) {
            Render().cairo_surface_destroy(target_);
            target_ = nullptr;
            // target_ is already null and cr_ was not yet created, so after this throw a new
            // BeginDraw can be tried.
            platform::Throw(platform::E_OUTOFMEMORY_CODE, "BeginDraw: no target");
        }
    }
    cr_ = Render().cairo_create(target_);
    Render().cairo_rectangle(cr_, offX, offY, updateRect.Width, updateRect.Height);
    Render().cairo_clip(cr_);
    layerDepth_ = 0;
    // The offset lives in transform_, not in the cairo context, whose own matrix stays at identity
    // between calls. It lasts only until a method assigns transform_ anew.
    transform_ = Matrix3x2::Translation(float(offX), float(offY));
}

void DXImageSource::BeginDrawWhole() { BeginDraw({0, 0, float(width_), float(height_)}); }

// Closes the drawing and fills pixels from the target. All drawing state is cleared before
// anything can throw, so the object can begin again after a failure, and pixels then still holds
// the earlier result.
void DXImageSource::EndDraw() {
    if (!cr_) return;
    transform_ = Matrix3x2::Identity();
    // Cairo keeps the first error of a context and ignores later calls, so this one check covers
    // the whole drawing. It has to come before cairo_destroy.
    const bool failed = Render().cairo_status(cr_) != CAIRO_STATUS_SUCCESS || failNextDraw_;
    failNextDraw_ = false;
    Render().cairo_destroy(cr_);
    cr_ = nullptr;
    layerDepth_ = 0;
    cairo_surface_t* target = target_;
    target_ = nullptr;
    auto release = [&] {
        // Only a target made for this drawing is released; surface_ stays for the next one.
        if (target != surface_) Render().cairo_surface_destroy(target);
    };
    if (failed) {
        release();
        platform::Throw(platform::E_FAIL_CODE, "EndDraw: the drawing failed");
    }
    Render().cairo_surface_flush(target);
    // The read-back always has the renderer's size, whatever SetPixels left.
    pixels.Allocate(width_, height_);
    if (pixels.pixels) {
        const unsigned char* s = Render().cairo_image_surface_get_data(target);
        const int stride = Render().cairo_image_surface_get_stride(target);
        const size_t row = size_t(width_) * 4;
        // When rows have no padding the whole image goes in one copy; otherwise the padding is
        // skipped row by row.
        if (size_t(stride) == row) {
            std::memcpy(pixels.pixels, s, row * height_);
        } else {
            for (int y = 0; y < height_; ++y) std::memcpy(pixels.pixels + size_t(y) * width_, s + size_t(y) * stride, row);
        }
    }
    release();
}

// Takes a copy, so the caller keeps its image. Null or an image without pixels leaves the buffer
// empty. The check for the own buffer must come first, since Free would destroy the data about to
// be copied.
void DXImageSource::SetPixels(PixelBuffer* image) {
    if (image == &pixels) return;  // already there
    pixels.Free();
    if (image && image->pixels) {
        pixels.Allocate(image->width, image->height);
        if (pixels.pixels) std::memcpy(pixels.pixels, image->pixels, size_t(image->width) * image->height * 4);
    }
}

// Cairo puts the whole context into an error state when given a matrix that cannot be inverted,
// which would make EndDraw throw. Such a matrix is refused here, and callers then draw nothing.
bool DXImageSource::SetCairoMatrix(const Matrix3x2& m) {
    if (!m.IsInvertible()) return false;
    const cairo_matrix_t cm = ToCairo(m);
    Render().cairo_set_matrix(cr_, &cm);
    return true;
}

// Cairo expects plain, not premultiplied, components from 0 to 1. 0x80FF0000 becomes red 1.0 with
// alpha 128 / 255, about 0.5.
void DXImageSource::SetSourceColor(uint32_t argb) {
    Render().cairo_set_source_rgba(cr_, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                   (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

void DXImageSource::Clear(platform::Color color) {
    if (!cr_) return;
    Render().cairo_save(cr_);
    Render().cairo_identity_matrix(cr_);
    // Inside a layer the cleared layer is laid over what is below it.
    Render().cairo_set_operator(cr_, layerDepth_ > 0 ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
    SetSourceColor(ToArgb(color));
    Render().cairo_paint(cr_);
    Render().cairo_restore(cr_);
}

// The layer is a clip, not a separate bitmap: drawing goes directly to the target. The caller must
// have an open drawing, as cr_ is not checked. The mask points are transformed while the path is
// built, so the context matrix is set to identity to avoid applying it twice. With a matrix that
// cannot be inverted the path stays empty and the layer lets nothing through.
void DXImageSource::PushLayer(const PathGeometry& mask, const Matrix3x2& maskTransform) {
    Render().cairo_save(cr_);
    Render().cairo_identity_matrix(cr_);
    Render().cairo_new_path(cr_);
    if (maskTransform.IsInvertible()) mask.AppendTo(cr_, maskTransform);
    Render().cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    Render().cairo_clip(cr_);
    ++layerDepth_;
}

// Restoring brings back the clip and every other context setting from before the matching
// PushLayer. transform_ is a member and is not restored, which is why callers reset it themselves.
void DXImageSource::PopLayer() {
    Render().cairo_restore(cr_);
    --layerDepth_;
}

// transform_ is applied to the points by AppendTo, so the context has to be at identity here. The
// save and restore keep the path's matrix, fill rule and colour from reaching later calls.
void DXImageSource::FillGeometry(const PathGeometry& g, uint32_t argb, bool evenOdd) {
    if (!cr_ || !transform_.IsInvertible()) return;
    Render().cairo_save(cr_);
    Render().cairo_identity_matrix(cr_);
    Render().cairo_new_path(cr_);
    g.AppendTo(cr_, transform_);
    Render().cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    SetSourceColor(argb);
    Render().cairo_fill(cr_);
    Render().cairo_restore(cr_);
}

void DXImageSource::FillRectangle(platform::Color color, Rect rect) {
    FillGeometry(PathGeometry::Rectangle(Edges(rect)), ToArgb(color), false);
}

void DXImageSource::FillRoundedRectangle(platform::Color color, Rect rect, float radius) {
    FillGeometry(PathGeometry::RoundedRectangle(Edges(rect), radius), ToArgb(color), false);
}

void DXImageSource::FillOutsideRectangle(platform::Color color, Rect outer, Rect inner) {
    FillOutsideRoundedRectangle(color, outer, inner, 0.0f);
}

void DXImageSource::FillOutsideRoundedRectangle(platform::Color color, Rect outer, Rect inner, float radius) {
    if (!cr_) return;
    const PathGeometry o = PathGeometry::Rectangle(Edges(outer));
    const PathGeometry i = radius > 0 ? PathGeometry::RoundedRectangle(Edges(inner), radius)
                                      : PathGeometry::Rectangle(Edges(inner));
    // Layer masked by outer minus inner.
    PushLayer(o, transform_);
    Render().cairo_new_path(cr_);
    // Under the even-odd rule a point inside both this huge rectangle and the inner shape is
    // crossed twice and drops out. With outer 0 to 100 and inner 10 to 90, the point (5, 5) is
    // painted and (50, 50) is not.
    Render().cairo_rectangle(cr_, -65536, -65536, 131072, 131072);
    if (transform_.IsInvertible()) i.AppendTo(cr_, transform_);
    Render().cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    Render().cairo_clip(cr_);
    // Since a layer is open, Clear blends the colour over the picture instead of replacing it, so
    // a half-transparent colour dims what lies outside the inner shape.
    Clear(color);
    PopLayer();
    transform_ = Matrix3x2::Identity();
}

void DXImageSource::FillRoundedRectangleRotated(uint32_t color, Rect rect, float radius, float angle) {
    if (!cr_) return;
    // The box is turned about its own centre while it sits at the origin, then moved to the corner
    // of rect. The mask and the fill below share this transform, so the rounded corners turn with
    // the box. The angle is in degrees.
    transform_ = Matrix3x2::Rotation(angle, {rect.Width / 2, rect.Height / 2}) * Matrix3x2::Translation(rect.X, rect.Y);
    const RectF box{0, 0, rect.Width, rect.Height};
    PushLayer(PathGeometry::RoundedRectangle(box, radius), transform_);
    FillGeometry(PathGeometry::Rectangle(box), color, false);
    PopLayer();
    transform_ = Matrix3x2::Identity();
}

void DXImageSource::ClearToPaletteColor(int32_t colorIndex) {
    const uint32_t c = morvex::ColorPalette::GetInstance().GetColor(colorIndex);
    Clear({uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
}

float DXImageSource::GetShapeAspectRatio() {
    SVGPathDataParserDX parser(GetBridgeServices()->ShapeData());
    parser.Parse();
    parser.Finish();
    return parser.GetAspectRatio();
}

// ---- images ----

DXImageSource::Bitmap DXImageSource::SourceBitmap() const { return CreateBitmapFromPixels(source_, false); }

// Stretches src of the bitmap onto dst under transform_. A null bitmap, an empty rectangle or a
// NaN size draws nothing.
void DXImageSource::DrawBitmapRect(const Bitmap& bitmap, RectF src, RectF dst) {
    if (!cr_ || !bitmap) return;
    const float iw = float(Render().cairo_image_surface_get_width(bitmap.get()));
    const float ih = float(Render().cairo_image_surface_get_height(bitmap.get()));
    if (!(src.Width() > 0) || !(src.Height() > 0) || !(dst.Width() > 0) || !(dst.Height() > 0)) return;
    // The scale comes from the full src, before cropping, so a src reaching past the image does
    // not stretch the rest. For src 0 to 200 on an image 100 wide and dst 0 to 50, sx is 0.25 and
    // the picture fills only 0 to 25.
    const double sx = double(dst.Width()) / src.Width(), sy = double(dst.Height()) / src.Height();
    // Only the part of src inside the image is drawn.
    const RectF in{std::max(src.left, 0.0f), std::max(src.top, 0.0f), std::min(src.right, iw), std::min(src.bottom, ih)};
    if (!(in.Width() > 0) || !(in.Height() > 0)) return;
    Render().cairo_save(cr_);
    if (!SetCairoMatrix(transform_)) {
        Render().cairo_restore(cr_);
        return;
    }
    Render().cairo_new_path(cr_);
    Render().cairo_rectangle(cr_, dst.left + (in.left - src.left) * sx, dst.top + (in.top - src.top) * sy,
                             in.Width() * sx, in.Height() * sy);
    Render().cairo_clip(cr_);
    cairo_pattern_t* p = Render().cairo_pattern_create_for_surface(bitmap.get());
    cairo_matrix_t pm;
    // A pattern matrix maps drawing space back to image space, hence the inverse scale. With
    // src.left 20, dst.left 100 and sx 2 the offset is 20 - 50 = -30, so x = 100 reads image
    // column 100 / 2 - 30 = 20.
    Render().cairo_matrix_init(&pm, 1.0 / sx, 0, 0, 1.0 / sy, src.left - dst.left / sx, src.top - dst.top / sy);
    Render().cairo_pattern_set_matrix(p, &pm);
    // Padding repeats the border pixels, so the bilinear filter does not blend the picture's edge
    // with transparency. The clip above keeps the repeated pixels out of the area beyond the
    // image.
    Render().cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    Render().cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
    Render().cairo_set_source(cr_, p);
    Render().cairo_paint(cr_);
    Render().cairo_pattern_destroy(p);
    Render().cairo_restore(cr_);
}

void DXImageSource::DrawBitmapAtOrigin(const Bitmap& bitmap) {
    if (!bitmap) return;
    const float w = float(Render().cairo_image_surface_get_width(bitmap.get()));
    const float h = float(Render().cairo_image_surface_get_height(bitmap.get()));
    DrawBitmapRect(bitmap, {0, 0, w, h}, {0, 0, w, h});
}

void DXImageSource::DrawBitmap() {
    if (!cr_) return;
    DrawBitmapAtOrigin(SourceBitmap());
}

// Turns the source by angle degrees about its centre and enlarges it just enough to leave no empty
// corners. transform_ is left set afterwards and also applies to later calls until one of them
// changes it.
void DXImageSource::DrawRotated(float angle) {
    if (!cr_ || !source_ || !source_->pixels) return;
    const float w = float(source_->width), h = float(source_->height);
    const float theta = float(double(angle) * std::numbers::pi / 180.0);
    const float k = RotationFillScale(w, h, theta);
    transform_ = Matrix3x2::Scale(k, k, {w / 2, h / 2}) * Matrix3x2::Rotation(angle, {w / 2, h / 2});
    DrawBitmap();
}

void DXImageSource::DrawWithTransform(float m11, float m12, float m21, float m22, float dx, float dy) {
    if (!cr_) return;
    transform_ = {m11, m12, m21, m22, dx, dy};
    DrawBitmap();
}

// Centres the image in the area left by inset on each side, cut to a rounded rectangle. The image
// becomes source_ and stays so after the call, even when it is null and nothing is drawn.
void DXImageSource::DrawImageFitted(PixelBuffer* image, float inset, float radius) {
    if (!cr_) return;
    source_ = image;
    if (!image || !image->pixels) return;
    int32_t cw = 0, ch = 0;
    // A 200 by 200 target with inset 10 asks for a size to cover 180 by 180. The clip below keeps
    // what sticks out off the margin.
    FitSizeCover(image->width, image->height, ToInt(width_ - 2 * inset), ToInt(height_ - 2 * inset), &cw, &ch);
    if (cw <= 0 || ch <= 0) return;
    // Whole-pixel halves keep a 1:1 cell sharp.
    const Rect dest{float(width_ / 2 - cw / 2), float(height_ / 2 - ch / 2), float(cw), float(ch)};
    const Rect src{0, 0, float(image->width), float(image->height)};
    const Rect clip{inset, inset, width_ - inset, height_ - inset};
    DrawImageInRoundedClip(dest, src, clip, radius, 0.0f);
}

void DXImageSource::DrawImageInRoundedClip(Rect dest, Rect src, Rect clip, float radius, float angle) {
    if (!cr_) return;
    // clip holds edges, not a size.
    PushLayer(PathGeometry::RoundedRectangle({clip.X, clip.Y, clip.Width, clip.Height}, radius), transform_);
    transform_ = Matrix3x2::Rotation(angle) * Matrix3x2::Translation(dest.X, dest.Y);
    DrawBitmapRect(SourceBitmap(), {0, 0, src.Width, src.Height}, {0, 0, dest.Width, dest.Height});
    PopLayer();
    transform_ = Matrix3x2::Identity();
}

void DXImageSource::DrawImageWithLayer(Rect dest, Rect src, float radius, float angle) {
    if (!cr_) return;
    // The transform is set before the layer is pushed, so here the rounded mask turns together
    // with the picture, about the centre of dest.
    transform_ = Matrix3x2::Rotation(angle, {dest.Width / 2, dest.Height / 2}) * Matrix3x2::Translation(dest.X, dest.Y);
    PushLayer(PathGeometry::RoundedRectangle({0, 0, dest.Width, dest.Height}, radius), transform_);
    DrawBitmapRect(SourceBitmap(), {0, 0, src.Width, src.Height}, {0, 0, dest.Width, dest.Height});
    PopLayer();
    transform_ = Matrix3x2::Identity();
}

void DXImageSource::DrawImagePannedRounded(Rect box, float radius, float panX, float panY) {
    if (!cr_) return;
    transform_ = Matrix3x2::Identity();
    PushLayer(PathGeometry::RoundedRectangle(Edges(box), radius), transform_);
    if (source_ && source_->pixels) {
        // The box shows an unscaled window of the source, centred when the pan is zero. For a
        // source 400 wide, a box 200 wide and panX 30, dx is 200 - 100 - 30 = 70, so columns 70 to
        // 270 show and a positive pan moves the picture right.
        const float dx = (source_->width * 0.5f - box.Width * 0.5f) - panX;
        const float dy = (source_->height * 0.5f - box.Height * 0.5f) - panY;
        DrawBitmapRect(SourceBitmap(), {dx, dy, dx + box.Width, dy + box.Height}, Edges(box));
    }
    PopLayer();
}

void DXImageSource::DrawTiled(const std::wstring& assetPath, float x, float y, float scaleX, float scaleY, float angle,
                              float scale) {
    if (!cr_) return;
    // The listener owns the loaded image; it goes when the listener does.
    AlgorithmDefaultListenter listener(nullptr);
    const std::string name = platform::ToUtf8(assetPath);
    int32_t w = 0, h = 0;
    int32_t* loaded = listener.LoadFittedImage(name.c_str(), &w, &h, false);
    if (loaded && w > 0 && h > 0) {
        PixelBuffer view;
        view.width = w, view.height = h, view.pixels = loaded;
        Bitmap tile = CreateBitmapFromPixels(&view, true);
        // view only lends the listener's buffer to the copy above. The pointer is taken out again
        // so that view does not act as a second owner.
        view.pixels = nullptr;
        // The offset comes first, so it is turned and scaled along with the tiles: x = 10 with
        // scaleX 2, scale 1.5 and no angle shifts the pattern by 30 pixels. This matrix replaces
        // transform_ rather than adding to it.
        const Matrix3x2 m = Matrix3x2::Translation(x, y) * Matrix3x2::Rotation(angle) *
                            Matrix3x2::Scale(scaleX * scale, scaleY * scale);
        if (tile) {
            Render().cairo_save(cr_);
            if (SetCairoMatrix(m)) {
                cairo_pattern_t* p = Render().cairo_pattern_create_for_surface(tile.get());
                Render().cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
                Render().cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
                Render().cairo_set_source(cr_, p);
                Render().cairo_paint(cr_);
                Render().cairo_pattern_destroy(p);
            }
            Render().cairo_restore(cr_);
        }
    }
    transform_ = Matrix3x2::Identity();
}

// The unnamed float before scale has no effect.
void DXImageSource::DrawTiled2(const std::wstring& assetPath, float x, float y, float scaleX, float scaleY, float angle,
                               float, float scale) {
    DrawTiled(assetPath, x, y, scaleX, scaleY, angle, scale);
}

// Fits the template into area, sets it against the bottom right corner and shows the source
// through the path. The path is in template units. The two outputs get the fitted size, or zeros
// when the path or template is empty; they are not written when no drawing is open or there is no
// source bitmap, so callers preset them.
void DXImageSource::DrawPictureInShape(const std::wstring& pathData, int32_t templateWidth, int32_t templateHeight,
                                       Rect area, Rect source, int32_t* fittedWidth, int32_t* fittedHeight) {
    if (!cr_) return;
    transform_ = Matrix3x2::Identity();
    const Bitmap bitmap = SourceBitmap();
    if (!bitmap) return;
    int32_t fw = 0, fh = 0;
    const PathGeometry g = ParsePathData(pathData);
    RectF b;
    if (g.GetBounds(b) && templateWidth > 0 && templateHeight > 0) {
        const float W = area.Width, H = area.Height;
        FitSize(templateWidth, templateHeight, ToInt(W), ToInt(H), &fw, &fh, false);
        if (fw > 0 && fh > 0) {
            const float k = float(fw) / float(templateWidth), sy = float(fh) / float(templateHeight);
            const RectF sb{b.left * k, b.top * k, b.right * k, b.bottom * k};
            const float bw = sb.Width(), bh = sb.Height();
            int32_t cw = 0, ch = 0;
            // A shape or source under one pixel truncates to 0; cw and ch then stay 0 and no
            // picture is drawn.
            if (ToInt(bw) > 0 && ToInt(bh) > 0 && ToInt(source.Width) > 0 && ToInt(source.Height) > 0)
                FitSizeCover(ToInt(source.Width), ToInt(source.Height), ToInt(bw), ToInt(bh), &cw, &ch);
            // Centres the covering picture on the shape's bounds. With W 1000, fw 800, sb.left
            // 160, bw 320 and cw 400, x0 is 200 + 160 + 160 - 200 = 320, and its middle, 520, is
            // also the middle of the shape.
            const int32_t x0 = ToInt((W - fw) + sb.left + bw * 0.5f) - cw / 2;
            const int32_t y0 = ToInt((H - fh) + sb.top + bh * 0.5f) - ch / 2;
            PushLayer(g, Matrix3x2::Scale(k, sy) * Matrix3x2::Translation(W - fw, H - fh));
            if (cw > 0 && ch > 0)
                DrawBitmapRect(bitmap, {0, 0, source.Width, source.Height},
                               {float(x0), float(y0), float(x0 + cw), float(y0 + ch)});
            PopLayer();
        }
    }
    if (fittedWidth) *fittedWidth = fw;
    if (fittedHeight) *fittedHeight = fh;
}

void DXImageSource::DrawPictureInShapeWithLayers(const std::wstring& pathData, int32_t templateWidth,
                                                 int32_t templateHeight, Rect area, Rect source, PixelBuffer* layer1,
                                                 PixelBuffer* layer2) {
    if (!cr_) return;
    int32_t fw = 0, fh = 0;
    DrawPictureInShape(pathData, templateWidth, templateHeight, area, source, &fw, &fh);
    // Without a fitted size there is no frame to lay the layers on. This also covers the early
    // returns of DrawPictureInShape, as fw and fh start at 0.
    if (fw <= 0 || fh <= 0) return;
    // The same bottom right placement as the template, so both layers line up with the shape.
    // layer2 is drawn last and ends up on top.
    const RectF frame{area.Width - fw, area.Height - fh, area.Width, area.Height};
    for (PixelBuffer* layer : {layer1, layer2}) {
        if (!layer || !layer->pixels) continue;
        // Cairo blends premultiplied colours. This is called on the caller's own buffer, not on a
        // copy.
        layer->PremultiplyAlpha();
        const Bitmap b = CreateBitmapFromPixels(layer, false);
        if (b) DrawBitmapRect(b, {0, 0, float(layer->width), float(layer->height)}, frame);
    }
}

void DXImageSource::DrawImageInRect(PixelBuffer* image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!cr_ || !image || !image->pixels) return;
    image->PremultiplyAlpha();
    const Bitmap b = CreateBitmapFromPixels(image, false);
    DrawBitmapRect(b, {0, 0, float(image->width), float(image->height)},
                   {float(left), float(top), float(right), float(bottom)});
}

// Combines the two pictures in a surface of their own, so the screen mode acts between them and
// not on what is already drawn; neither input is changed. Two channels of 128 give 255 - 127 * 127
// / 255, about 192. Where only one picture reaches, it shows unchanged.
void DXImageSource::BlendPicture(PixelBuffer* destination, PixelBuffer* source) {
    if (!cr_) return;
    const Bitmap d = CreateBitmapFromPixels(destination, false), s = CreateBitmapFromPixels(source, false);
    if (!d || !s) return;
    const int w = std::max(destination->width, source->width), h = std::max(destination->height, source->height);
    cairo_surface_t* out = Render().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // The bitmap takes ownership before the status check, so the early return releases a failed
    // surface too.
    Bitmap result(out, DestroySurface);
    if (Render().cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) return;
    cairo_t* c = Render().cairo_create(out);
    Render().cairo_set_source_surface(c, d.get(), 0, 0);
    Render().cairo_paint(c);
    Render().cairo_set_operator(c, CAIRO_OPERATOR_SCREEN);
    Render().cairo_set_source_surface(c, s.get(), 0, 0);
    Render().cairo_paint(c);
    Render().cairo_destroy(c);
    Render().cairo_surface_flush(out);
    DrawBitmapAtOrigin(result);
}

// Draws nothing for an output without pixels.
void DXImageSource::DrawEffectOutput(const PixelBuffer& output) {
    // The surface borrows the words of output. The effect methods pass a temporary, which lives
    // until this call has returned.
    DrawBitmapAtOrigin(CreateBitmapFromPixels(&output, false));
}

namespace {

bool HasPixels(const PixelBuffer* b) { return b && b->pixels && b->width > 0 && b->height > 0; }

// A buffer of the source's size written by filter(source words, width,
// height, output words); without pixels when it cannot be allocated.
template <class Filter>
PixelBuffer Filtered(const PixelBuffer& source, Filter filter) {
    PixelBuffer out;
    out.Allocate(source.width, source.height);
    if (out.pixels)
        filter(reinterpret_cast<const uint32_t*>(source.pixels), out.width, out.height,
               reinterpret_cast<uint32_t*>(out.pixels));
    return out;
}

PixelBuffer ColorMatrixOf(const PixelBuffer& source, const float m[3][3]) {
    return Filtered(source, [m](const uint32_t* src, int32_t w, int32_t h, uint32_t* dst) {
        // The pixel count is taken in 64 bits so that the product of width and height cannot
        // overflow. The captured m is a pointer to the caller's array, which is fine because the
        // filter runs before Filtered returns.
        effects::ColorMatrix(src, int64_t(w) * h, dst, m);
    });
}

}  // namespace

// Like the other effects below, it filters the whole source into a new buffer and draws that at
// the origin under transform_, leaving source_ as it was.
void DXImageSource::GaussianBlur(float standardDeviation) {
    if (!cr_ || !HasPixels(source_)) return;
    DrawEffectOutput(Filtered(*source_, [&](const uint32_t* src, int32_t w, int32_t h, uint32_t* dst) {
        effects::GaussianBlur(src, w, h, dst, standardDeviation);
    }));
}

void DXImageSource::DirectionalBlur(float standardDeviation, float angle) {
    if (!cr_ || !HasPixels(source_)) return;
    DrawEffectOutput(Filtered(*source_, [&](const uint32_t* src, int32_t w, int32_t h, uint32_t* dst) {
        effects::DirectionalBlur(src, w, h, dst, standardDeviation, angle);
    }));
}

void DXImageSource::ConvolveMatrix() {
    if (!cr_ || !HasPixels(source_)) return;
    // The weights add up to 1, so flat areas keep their value: 9 * 100 - 8 * 100 = 100. A pixel of
    // 110 among neighbours of 100 rises to 990 - 800 = 190.
    static const float kSharpen[9] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
    DrawEffectOutput(Filtered(*source_, [](const uint32_t* src, int32_t w, int32_t h, uint32_t* dst) {
        effects::Convolve3x3(src, w, h, dst, kSharpen);
    }));
}

void DXImageSource::HueRotation(float angle) {
    if (!cr_ || !HasPixels(source_)) return;
    float m[3][3];
    effects::HueRotationMatrix(angle, m);
    DrawEffectOutput(ColorMatrixOf(*source_, m));
}

void DXImageSource::Saturation(float saturation) {
    if (!cr_ || !HasPixels(source_)) return;
    float m[3][3];
    effects::SaturationMatrix(saturation, m);
    DrawEffectOutput(ColorMatrixOf(*source_, m));
}

}  // namespace Velmora_
