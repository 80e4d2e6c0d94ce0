// Brush dabs, colour splash and paint compositions of the renderer.

#include <algorithm>
#include <cstring>

#include "bridge/AlgorithmW.h"
#include "bridge/DXImageSource.h"
#include "bridge/ImageLoading.h"
#include "bridge/RenderLibraries.h"
#include "platform/Storage.h"
#include "platform/Text.h"
#include "platform/Threading.h"

namespace Velmora_ {

using morvex::BrushStroke;

namespace {

// Whether stroke s needs another layer than the one left by prev.
bool NeedsRebuild(const BrushStroke& prev, const BrushStroke& s) {
    // Compares only with the stroke just before. Two filter strokes with effect 5 and level 50
    // share one layer; a third with level 60 asks for a new one. A cleaner stroke needs none,
    // because its callers paint the photo itself.
    switch (s.brushType) {
        case morvex::kBrushFilter:
            return s.effectId != 0 && (prev.brushType != s.brushType || prev.effectId != s.effectId || prev.level != s.level);
        case morvex::kBrushTexture:
        case morvex::kBrushPattern: return s.imagePath != prev.imagePath || prev.brushType != s.brushType;
        case morvex::kBrushColor: return s.color != prev.color || prev.brushType != s.brushType;
        default: return false;
    }
}

// The state before the first stroke. Its cleaner type differs from that of each layered brush, so
// a first texture, pattern or colour stroke, or a filter stroke with a nonzero effectId, builds
// its layer.
BrushStroke StartSettings() {
    BrushStroke s;
    s.brushType = morvex::kBrushCleaner;
    return s;
}

}  // namespace

bool DXImageSource::UpdateDab(float cx, float cy, float r) {
    // The mask depends on centre and radius alone, so a repeated dab reuses it. After a failure
    // dabBrush_ is null, and the same values are tried again.
    if (dabBrush_ && r == dabRadius_ && cx == dabX_ && cy == dabY_) return true;
    dabRadius_ = r, dabX_ = cx, dabY_ = cy;
    if (dabBrush_) Render().cairo_pattern_destroy(dabBrush_);
    dabBrush_ = nullptr;
    // Written as a negation so that a NaN radius is refused along with zero and negative ones.
    if (!(r > 0)) return false;
    cairo_pattern_t* p = Render().cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    // Alpha falls linearly from the centre to the rim: with r = 10, a pixel 5 away from the centre
    // gets about half. Past the rim the padding repeats the last stop, which is fully transparent.
    Render().cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 1);
    Render().cairo_pattern_add_color_stop_rgba(p, 1.0, 1, 1, 1, 0);
    Render().cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    if (Render().cairo_pattern_status(p) != CAIRO_STATUS_SUCCESS) {
        Render().cairo_pattern_destroy(p);
        return false;
    }
    dabBrush_ = p;
    return true;
}

void DXImageSource::DrawStroke(const Bitmap& brushImage, const BrushStroke& stroke) {
    // A null brushImage draws nothing, so a stroke whose layer could not be built is skipped while
    // the strokes after it go on.
    if (!cr_ || !brushImage || stroke.points.empty()) return;
    Render().cairo_save(cr_);
    if (!SetCairoMatrix(transform_)) {
        Render().cairo_restore(cr_);
        return;
    }
    // The pattern lies at the origin of the stroke's coordinates, not at the dab. Pixel (x, y) of
    // the layer therefore lands on point (x, y) of the photo, and a stroke uncovers the layer in
    // place instead of stamping a small picture.
    cairo_pattern_t* brush = Render().cairo_pattern_create_for_surface(brushImage.get());
    Render().cairo_pattern_set_extend(brush, CAIRO_EXTEND_PAD);
    Render().cairo_pattern_set_filter(brush, CAIRO_FILTER_BILINEAR);
    Render().cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    const float r = stroke.brushRadius;
    for (const auto& p : stroke.points) {
        if (!UpdateDab(p.x, p.y, r)) continue;
        // A cairo clip can only shrink. Without a save and restore for each point, the second dab
        // would be cut to the overlap of both boxes, and dabs further along would vanish.
        Render().cairo_save(cr_);
        Render().cairo_new_path(cr_);
        // Limits the painting to the square around the dab; the mask is transparent outside its
        // circle anyway.
        Render().cairo_rectangle(cr_, p.x - r, p.y - r, 2 * r, 2 * r);
        Render().cairo_clip(cr_);
        Render().cairo_set_source(cr_, brush);
        Render().cairo_mask(cr_, dabBrush_);
        Render().cairo_restore(cr_);
    }
    Render().cairo_pattern_destroy(brush);
    Render().cairo_restore(cr_);
}

void DXImageSource::DrawSoftBrushDab(PixelBuffer* image, float x, float y, float size) {
    if (!cr_ || !image) return;
    // The first image is kept until ReleaseDabBitmap.
    if (!dabBitmap_) dabBitmap_ = CreateBitmapFromPixels(image, true);
    if (!dabBitmap_) return;
    BrushStroke dab;
    dab.brushRadius = size / 2;
    // x and y name the top left corner of the dab's box and size its diameter: x = 10, y = 20,
    // size = 8 gives centre (14, 24) and radius 4.
    dab.points.push_back({x + size / 2, y + size / 2});
    DrawStroke(dabBitmap_, dab);
}

// DrawSoftBrushDab and a caching DrawDabInto share this bitmap and do not compare it with the
// image they are given. Call this before changing to another layer, or the dabs keep coming from
// the old one.
void DXImageSource::ReleaseDabBitmap() { dabBitmap_.reset(); }

void DXImageSource::DrawDabInto(PixelBuffer& image, const PixelBuffer* layer, float cx, float cy, float r,
                                bool cacheLayer) {
    // This paints through a context of its own, so it needs no drawing in progress on cr_ and
    // ignores transform_: cx, cy and r are in pixels of image.
    if (!image.pixels || !layer || !layer->pixels || !(r > 0)) return;
    Bitmap brushImage;
    if (cacheLayer) {
        if (!dabBitmap_) dabBitmap_ = CreateBitmapFromPixels(layer, true);
        brushImage = dabBitmap_;
    } else {
        brushImage = CreateBitmapFromPixels(layer, false);
    }
    const Bitmap target = CreateBitmapFromPixels(&image, false);
    if (!brushImage || !target) return;
    cairo_t* cr = Render().cairo_create(target.get());
    if (Render().cairo_status(cr) == CAIRO_STATUS_SUCCESS) {
        cairo_pattern_t* brush = Render().cairo_pattern_create_for_surface(brushImage.get());
        Render().cairo_pattern_set_extend(brush, CAIRO_EXTEND_PAD);
        Render().cairo_pattern_set_filter(brush, CAIRO_FILTER_BILINEAR);
        cairo_pattern_t* mask = Render().cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        Render().cairo_pattern_add_color_stop_rgba(mask, 0.0, 1, 1, 1, 1);
        Render().cairo_pattern_add_color_stop_rgba(mask, 1.0, 1, 1, 1, 0);
        Render().cairo_pattern_set_extend(mask, CAIRO_EXTEND_PAD);
        Render().cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        Render().cairo_rectangle(cr, cx - r, cy - r, 2 * r, 2 * r);
        Render().cairo_clip(cr);
        Render().cairo_set_source(cr, brush);
        Render().cairo_mask(cr, mask);
        Render().cairo_pattern_destroy(mask);
        Render().cairo_pattern_destroy(brush);
    }
    Render().cairo_destroy(cr);
    // Nothing copies the dab back into image afterwards, so drawing still pending on the surface
    // has to be finished before the pixels are read directly.
    Render().cairo_surface_flush(target.get());
}

bool DXImageSource::BuildBrushLayer(const BrushStroke& s, const PixelBuffer& photo, PixelBuffer& out) {
    // Exceptions from loading or drawing become false, which the callers treat as a missing layer.
    // A cleaner stroke also ends in false, since it has no layer to build.
    try {
        switch (s.brushType) {
            case morvex::kBrushFilter: return FilterLayer(s, photo, out);
            case morvex::kBrushTexture: return TextureLayer(s, photo, out);
            case morvex::kBrushPattern: return PatternLayer(s, photo, out);
            case morvex::kBrushColor: return ColorLayer(s, photo, out);
            default: return false;
        }
    } catch (...) {
        return false;
    }
}

bool DXImageSource::FilterLayer(const BrushStroke& s, const PixelBuffer& photo, PixelBuffer& out) {
    const FilterLayerRunner run = GetBridgeServices()->FilterLayer();
    if (!run || !photo.pixels) return false;
    // The runner works in place or replaces the block, so it gets a copy and the photo stays
    // usable for later layers.
    out.Assign(photo);
    try {
        if (!run(out, s.effectId, s.level) || !out.pixels) return false;
    } catch (...) {
        return false;
    }
    return true;
}

bool DXImageSource::LoadBrushPicture(const std::wstring& path, PixelBuffer& out) {
    std::wstring name = path;
    // Both slash styles are accepted: "Assets/a.png" becomes "Assets\a.png" before the prefix
    // test. The test is case-sensitive, and a name with neither prefix is refused.
    std::replace(name.begin(), name.end(), L'/', L'\\');
    const bool package = name.compare(0, 7, L"Assets\\") == 0;
    const bool addon = name.compare(0, 7, L"Addons\\") == 0;
    if (!package && !addon) return false;
    try {
        // The name keeps its prefix, so the folder opened here is the parent of Assets or Addons.
        // Packaged pictures come from the install folder, add-on pictures from the app's local
        // data.
        auto folder = package ? platform::Package::Current().InstalledLocation()
                              : platform::ApplicationData::Current().LocalFolder();
        // GetFile refuses names that leave the folder.
        auto file = folder ? folder->GetFile(name) : nullptr;
        if (!file) return false;
        int32_t w = 0, h = 0;
        PixelBuffer loaded;
        if (!DecodeImageFile(file, loaded, &w, &h, false) || !loaded.pixels || loaded.width < 1 || loaded.height < 1)
            return false;
        // out is replaced only after a complete load, so a failure leaves it as it was.
        out = std::move(loaded);
        return true;
    } catch (...) {
        return false;
    }
}

bool DXImageSource::TextureLayer(const BrushStroke& s, const PixelBuffer& photo, PixelBuffer& out) {
    if (!photo.pixels) return false;
    PixelBuffer texture;
    if (!LoadBrushPicture(s.imagePath, texture)) return false;
    // A texture that already has the photo's size is handed over without scaling or a second copy.
    if (texture.width == photo.width && texture.height == photo.height) {
        out = std::move(texture);
        return true;
    }
    int32_t cw = 0, ch = 0;
    FitSizeCover(texture.width, texture.height, photo.width, photo.height, &cw, &ch);
    // Both sides must reach at least the photo's. Otherwise x0 or y0 could turn negative and the
    // row copy below would read outside scaled.
    cw = std::max(cw, photo.width), ch = std::max(ch, photo.height);
    PixelBuffer scaled;
    scaled.Allocate(cw, ch);
    if (!scaled.pixels) return false;
    PixelBuffer::CopyScaledTo(texture, scaled);
    // The centre part of the photo's size.
    const int32_t x0 = (cw - photo.width) / 2, y0 = (ch - photo.height) / 2;
    out.Allocate(photo.width, photo.height);
    if (!out.pixels) return false;
    // With a 300 x 200 photo and a texture scaled to 300 x 300, x0 is 0 and y0 is 50, so rows 50
    // to 249 are kept. Offsets count pixels, while the copied length counts bytes, four to a
    // pixel.
    for (int32_t y = 0; y < photo.height; ++y)
        std::memcpy(out.pixels + size_t(y) * photo.width, scaled.pixels + size_t(y + y0) * cw + x0,
                    size_t(photo.width) * 4);
    return true;
}

namespace {

// The read-back of draw(renderer) on an offscreen renderer of photo's size.
template <class Draw>
bool DrawnLayer(const PixelBuffer& photo, PixelBuffer& out, Draw draw) {
    if (photo.width < 1 || photo.height < 1) return false;
    DXImageSource r(photo.width, photo.height, false, false);
    r.BeginDrawWhole();
    draw(r);
    r.EndDraw();
    // The read-back is taken after EndDraw and moved out before the temporary renderer goes, so
    // out owns the block without a copy.
    out = std::move(r.pixels);
    return out.pixels != nullptr;
}

}  // namespace

bool DXImageSource::PatternLayer(const BrushStroke& s, const PixelBuffer& photo, PixelBuffer& out) {
    // The tiles are drawn on the temporary renderer r, so the drawing in progress on this object
    // is not disturbed. The photo supplies only the size.
    return DrawnLayer(photo, out, [&](DXImageSource& r) {
        r.DrawTiled(s.imagePath, s.imageXOffset, s.imageYOffset, s.imageXScale, s.imageYScale, s.imageAngle, 1.0f);
    });
}

bool DXImageSource::ColorLayer(const BrushStroke& s, const PixelBuffer& photo, PixelBuffer& out) {
    return DrawnLayer(photo, out, [&](DXImageSource& r) { r.ClearToPaletteColor(s.color); });
}

bool DXImageSource::BuildLayer(const BrushStroke& s, const PixelBuffer& photo, PixelBuffer& out) {
    // Counts attempts, including those that fail.
    ++layerBuilds_;
    return BuildBrushLayer(s, photo, out);
}

void DXImageSource::DrawSplashStrokes(const std::vector<BrushStroke>& strokes) {
    if (!cr_ || !source_ || !source_->pixels) return;
    BrushStroke grey;
    grey.brushType = morvex::kBrushFilter;
    grey.effectId = 1;
    grey.level = 0;
    // Runs the filter on a fresh copy of the source at each call, which makes a switch back to
    // grey cost a full filter pass.
    auto filtered = [&]() -> Bitmap {
        PixelBuffer copy;
        ++layerBuilds_;
        if (!FilterLayer(grey, *source_, copy)) return nullptr;
        return CreateBitmapFromPixels(&copy, true);
    };
    Bitmap layer = filtered();
    if (!layer) return;
    // The grey picture covers everything first. Cleaner strokes then bring the colours back from
    // the source, and strokes of other types paint grey over them again.
    DrawBitmapAtOrigin(layer);
    bool layerIsGrey = true;
    for (const auto& s : strokes) {
        const bool wantGrey = s.brushType != morvex::kBrushCleaner;
        // The layer is exchanged only when the kind changes: cleaner, cleaner, filter makes two
        // exchanges, and the filter runs twice counting the initial layer.
        if (wantGrey != layerIsGrey) {
            layer = wantGrey ? filtered() : CreateBitmapFromPixels(source_, true);
            layerIsGrey = wantGrey;
        }
        DrawStroke(layer, s);
    }
}

void DXImageSource::DrawSplashStroke(const BrushStroke& stroke, PixelBuffer* layer) { DrawPaintStroke(stroke, layer); }

// Draws the source and this one stroke over it. Earlier strokes show only if they are already part
// of the source, and the caller chooses the layer.
void DXImageSource::DrawPaintStroke(const BrushStroke& stroke, PixelBuffer* layer) {
    if (!cr_) return;
    DrawBitmap();
    DrawStroke(CreateBitmapFromPixels(layer, false), stroke);
}

void DXImageSource::DrawPaintStrokes(const std::vector<BrushStroke>& strokes) {
    if (!cr_) return;
    const Bitmap photo = SourceBitmap();
    if (!photo) return;
    DrawBitmapAtOrigin(photo);
    if (strokes.empty()) return;
    layerBitmap_.reset();
    BrushStroke prev = StartSettings();
    for (const auto& s : strokes) {
        // Checked for every stroke, as the preview does, so a saved paint
        // record looks like its preview.
        if (NeedsRebuild(prev, s)) {
            PixelBuffer out;
            // A failed build clears the layer, so the stroke draws nothing instead of showing the
            // previous stroke's layer.
            layerBitmap_ = BuildLayer(s, *source_, out) ? CreateBitmapFromPixels(&out, true) : nullptr;
        }
        // Cleaner strokes count as the previous stroke too: colour 3, colour 3, cleaner, colour 3
        // builds two layers, because the last stroke follows one of another type.
        prev = s;
        DrawStroke(s.brushType == morvex::kBrushCleaner ? photo : layerBitmap_, s);
    }
    layerBitmap_.reset();
}

void DXImageSource::DrawPaintStrokesAsync(const std::vector<BrushStroke>& strokes, IOnCompleteHandler* handler,
                                          std::shared_ptr<platform::CoreDispatcher> page) {
    // Gives null unless a shared_ptr owns this renderer. The queued work holds self, which keeps
    // the renderer alive until the last stroke is drawn.
    std::shared_ptr<DXImageSource> self = weak_from_this().lock();
    const Bitmap photoBitmap = cr_ ? CreateBitmapFromPixels(source_, true) : nullptr;
    if (!photoBitmap || !self || !page) {
        // Without a shared owner or a dispatcher nothing could be kept alive
        // or posted: report failure rather than run unsafely.
        if (handler) {
            if (photoBitmap) handler->SetSucceeded(false);
            handler->OnComplete();
        }
        return;
    }
    DrawBitmapAtOrigin(photoBitmap);
    if (strokes.empty()) {
        if (handler) handler->OnComplete();
        return;
    }
    layerBitmap_.reset();
    // The work outlives this call, so it reads its own copy of the photo and does not depend on
    // the caller's buffer. The handler is held as a plain pointer and must stay valid until
    // OnComplete.
    auto photo = std::make_shared<PixelBuffer>(*source_);
    ThreadPoolRunAsync([self, strokes, photo, photoBitmap, handler, page] {
        BrushStroke prev = StartSettings();
        for (size_t i = 0; i < strokes.size(); ++i) {
            const BrushStroke& s = strokes[i];
            bool rebuilt = false;
            std::shared_ptr<PixelBuffer> prepared;
            if (NeedsRebuild(prev, s)) {
                rebuilt = true;
                auto out = std::make_shared<PixelBuffer>();
                bool ok = false;
                if (s.brushType == morvex::kBrushPattern || s.brushType == morvex::kBrushColor) {
                    // Drawn on the renderer's thread; the work item waits.
                    auto done = std::make_shared<platform::Event>();
                    auto result = std::make_shared<bool>(false);
                    page->RunAsync(platform::CoreDispatcherPriority::Normal, [self, s, photo, out, done, result] {
                        *result = self->BuildLayer(s, *photo, *out);
                        done->Set();
                    });
                    // The page's thread must stay free to run the posted build. If it blocked
                    // until this work item ended, both would wait forever.
                    done->Wait();
                    ok = *result;
                } else {
                    ok = self->BuildLayer(s, *photo, *out);
                }
                if (ok) prepared = out;
            }
            prev = s;
            const bool last = i + 1 == strokes.size();
            // One post per stroke, in stroke order, each relying on the layer left by the posts
            // before it. The rebuilt flag tells a stroke that keeps the current layer from one
            // whose build failed and must replace it.
            page->RunAsync(platform::CoreDispatcherPriority::Normal,
                           [self, s, rebuilt, prepared, last, photoBitmap, handler] {
                               if (rebuilt) self->layerBitmap_ = CreateBitmapFromPixels(prepared.get(), true);
                               self->DrawStroke(s.brushType == morvex::kBrushCleaner ? photoBitmap : self->layerBitmap_,
                                                s);
                               // Completion is reported inside the final post, after that stroke
                               // is drawn. The list is not empty here, so there is a last stroke
                               // to report it.
                               if (last) {
                                   self->layerBitmap_.reset();
                                   if (handler) handler->OnComplete();
                               }
                           });
        }
    });
}

}  // namespace Velmora_
