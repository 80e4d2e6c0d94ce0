/*
 * Paints a window into a kept image surface and redraws as little of it as it can. Frame brings
 * the layout up to date and has Compare judge the kept surface: it is handed back as it is,
 * repaired in a few areas by DrawDamage, or drawn anew by DrawFrame. Both ways of drawing go
 * through DrawPass, which walks the page, then the popups, then the slider tips. While elements
 * are drawn, Watch and WatchText note the values they read, and Compare reads those again before
 * the next frame. Changes heard from the window collect in damaged_ until then. A whole frame
 * rebuilds the watch list, the subtree bounds and the flags, while a repair builds on those of the
 * last whole frame.
 */
#include "platform/paint/Painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/paint/Drawing.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Items.h"

namespace ui::paint {

// Puts m in front of the current transform, so a point goes through m first and then through what
// was set before. With a scale of 2 and an OffsetX of 10, x = 3 becomes 16 in the outer space.
void ApplyMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.M11, m.M12, m.M21, m.M22, m.OffsetX, m.OffsetY);
    cairo_transform(cr, &cm);
}

// The theme is read once, here. Without a running application theme_ keeps its initial values.
Painter::Painter() : text_(std::make_unique<TextCache>()), icons_(std::make_unique<IconCache>()) {
    if (auto app = Application::Current()) theme_ = Theme::FromResources(app->Resources());
}

Painter::~Painter() {
    if (frame_) cairo_surface_destroy(frame_);
}

// Copies the window's frame onto the target. An image target sets the size by its own pixels;
// another kind takes the window's bounds, rounded up so that a part of a pixel at the edge is not
// lost.
void Painter::Paint(cairo_t* cr, Window& window) {
    cairo_surface_t* target = cairo_get_target(cr);
    int w = 0, h = 0;
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
        w = cairo_image_surface_get_width(target);
        h = cairo_image_surface_get_height(target);
    } else {
        const Rect b = window.Bounds();
        w = static_cast<int>(std::ceil(b.Width));
        h = static_cast<int>(std::ceil(b.Height));
    }
    cairo_surface_t* frame = Frame(window, w, h);
    // Without a frame the target is left as it was.
    if (!frame) return;
    cairo_save(cr);
    // Replaces the target's pixels, alpha included, instead of blending the frame over what an
    // earlier paint left there.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Returns the up-to-date frame, or null if no surface could be made. The surface stays the
// painter's: callers must not destroy it, and a later call with another size does.
cairo_surface_t* Painter::Frame(Window& window, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Comes before Compare, since a layout run can move elements and so change the arrange serial
    // that Compare looks at.
    window.UpdateLayout();
    // While marks are recorded each frame is drawn whole, so that the marks cover the entire
    // window and not only a repaired area.
    const FrameState state = recordMarks_ ? FrameState::Stale : Compare(window, width, height);
    if (state == FrameState::Current) {
        stats_.reused = true;
        return frame_;
    }
    if (frame_ && (cairo_image_surface_get_width(frame_) != width || cairo_image_surface_get_height(frame_) != height)) {
        cairo_surface_destroy(frame_);
        frame_ = nullptr;
    }
    if (!frame_) {
        frame_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // Cairo reports a failure through an error surface, not through null, and that surface has
        // to be destroyed too.
        if (cairo_surface_status(frame_) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(frame_);
            frame_ = nullptr;
            frameValid_ = false;
            return nullptr;
        }
    }
    // The second test catches a new window that was created at the address of one that is gone:
    // the pointers match, but the subscription belonged to the old window.
    if (frameWindow_ != &window || frameWindowAlive_.expired()) {
        visualChanged_ = window.VisualChanged.Subscribe(
            [this](UIElement& e, const PropertyInfo& p) { OnVisualChanged(e, p); });
    }
    // Taken before drawing: a change made while drawing shows in the next frame.
    frameWindow_ = &window;
    frameWindowAlive_ = window.weak_from_this();
    frameVisualSerial_ = window.VisualSerial();
    frameArrangeSerial_ = UIElement::ArrangeSerial();
    // The lists are emptied before drawing, so a change heard while drawing lands in the fresh
    // list and is kept for the next frame.
    auto damaged = std::move(damaged_);
    damaged_.clear();
    damaged.insert(damaged.end(), readersChanged_.begin(), readersChanged_.end());
    readersChanged_.clear();
    heard_ = 0;
    wholeFrame_ = false;
    // DrawDamage may decline, and then the whole frame is drawn after all.
    if (state == FrameState::Damaged && DrawDamage(window, damaged)) {
        // The kept frame now shows the values read.
        for (auto& w : watched_) Read(w);
    } else {
        DrawFrame(window);
    }
    // A frame that read something Watch cannot follow is not reused; the next call draws it whole.
    frameValid_ = retainable_;
    ++framesDrawn_;
    return frame_;
}

// Decides how much of the kept frame still holds. The cheap tests come first, then each watched
// value is read again, and last the count of changes is checked. Elements whose values changed in
// place are left in readersChanged_ for Frame to pick up.
Painter::FrameState Painter::Compare(Window& window, int width, int height) {
    if (!frameValid_ || !frame_ || frameWindow_ != &window) return FrameState::Stale;
    if (frameWindowAlive_.expired() || frameWindowAlive_.lock().get() != &window) return FrameState::Stale;
    if (cairo_image_surface_get_width(frame_) != width || cairo_image_surface_get_height(frame_) != height)
        return FrameState::Stale;
    // Anything arranged since may have moved, and after expiresAtMs_ a scroll bar in the frame is
    // due to disappear.
    if (UIElement::ArrangeSerial() != frameArrangeSerial_ || nowMs_ > expiresAtMs_) return FrameState::Stale;
    // A value read by one element that changed in place (a colour, a
    // bitmap's pixels, a text) draws that element again; one that moves
    // things (a transform, a clip) or that several elements read, the frame.
    readersChanged_.clear();
    for (const auto& w : watched_) {
        Watched now;
        now.kind = w.kind;
        now.object = w.object;
        Read(now);
        // The serial alone does not settle it, because some of the values are plain fields. A
        // single difference in the serial, the words or the text counts as a change.
        if (now.serial == w.serial && std::equal(std::begin(w.words), std::end(w.words), std::begin(now.words)) &&
            now.text == w.text)
            continue;
        if (w.kind == Watched::TransformKind || w.kind == Watched::Geometry || w.shared || w.reader.expired())
            return FrameState::Stale;
        readersChanged_.push_back(w.reader);
    }
    // Counts the window's changes since the frame was begun. If the serial went from 40 to 43 and
    // heard_ is 3, each change is accounted for; with heard_ at 2, one came without an element to
    // repair, and the frame is stale.
    const uint64_t changes = window.VisualSerial() - frameVisualSerial_;
    if (changes == 0 && readersChanged_.empty()) return FrameState::Current;
    // Only changes of elements' looks heard one by one can be drawn in their areas.
    if (wholeFrame_ || inkOutside_ || changes != heard_ || watched_.size() > watchedAtFrame_ + 256)
        return FrameState::Stale;
    return FrameState::Damaged;
}

// Notes the changed element for a repair, or gives up on repairs until the next drawing. It draws
// nothing itself.
void Painter::OnVisualChanged(UIElement& e, const PropertyInfo& property) {
    // Counted for each call, because Compare matches this number against the window's serial.
    ++heard_;
    if (wholeFrame_) return;
    // A change that may move the element or its children (layout, transform,
    // clip, a popup) is drawn in a whole frame.
    const bool inPlace = property.flags == PropertyFlags::AffectsRender && property.name != "RenderTransform" &&
                         property.name != "RenderTransformOrigin" && property.name != "Clip" &&
                         property.name != "IsOpen" && !IsPopup(e);
    // Past 64 entries the list is dropped in favour of a whole frame. An element that changes
    // twice is listed twice; its two equal areas are merged in DrawDamage.
    if (!inPlace || damaged_.size() >= 64) {
        wholeFrame_ = true;
        damaged_.clear();
        return;
    }
    damaged_.push_back(e.SharedThis());
}

// Redraws only the areas of the given elements in the kept frame. On false nothing has been drawn
// and the caller must draw the whole frame.
bool Painter::DrawDamage(Window& window, const std::vector<std::weak_ptr<UIElement>>& damaged) {
    const double fw = cairo_image_surface_get_width(frame_), fh = cairo_image_surface_get_height(frame_);
    const Rect whole{0, 0, fw, fh};
    // The subtrees' bounds of the whole frame hold: nothing moved since.
    std::vector<Rect> areas;
    for (const auto& weak : damaged) {
        auto e = weak.lock();
        // An element that is gone or has left this window has no place in the frame to repair.
        if (!e || e->OwnerWindow().get() != static_cast<ElementHost*>(&window)) continue;
        // Its drawing and its children's, with room for what a look draws
        // just past its box (a slider's thumb, antialiased edges).
        Rect b = GeneralTransform(e->LocalToRoot()).TransformBounds(SubtreeBounds(*e));
        // Adds 10 on each side, plus 1 for what rounding the corner down can take off the far
        // edge. From 5.5 with a width of 20, the area starts at -5 and is 41 wide, so it ends at
        // 36, past the 35.5 needed. Whole numbers also put the clip on pixel borders, which leaves
        // no half-covered edges.
        b = {std::floor(b.X - 10), std::floor(b.Y - 10), std::ceil(b.Width + 21), std::ceil(b.Height + 21)};
        const double x1 = std::max(b.X, whole.X), y1 = std::max(b.Y, whole.Y);
        const double x2 = std::min(b.Right(), whole.Right()), y2 = std::min(b.Bottom(), whole.Bottom());
        if (x2 > x1 && y2 > y1) areas.push_back({x1, y1, x2 - x1, y2 - y1});
    }
    // Overlapping areas become one.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t a = 0; a < areas.size() && !merged; ++a)
            for (std::size_t b = a + 1; b < areas.size() && !merged; ++b) {
                const Rect& p = areas[a];
                const Rect& q = areas[b];
                if (p.X < q.Right() && q.X < p.Right() && p.Y < q.Bottom() && q.Y < p.Bottom()) {
                    const double x1 = std::min(p.X, q.X), y1 = std::min(p.Y, q.Y);
                    areas[a] = {x1, y1, std::max(p.Right(), q.Right()) - x1, std::max(p.Bottom(), q.Bottom()) - y1};
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(b));
                    merged = true;
                }
            }
    }
    double area = 0;
    for (const auto& r : areas) area += r.Width * r.Height;
    // Also declines when no area is left, for example when each changed element lies outside the
    // frame.
    if (areas.empty() || area > fw * fh / 2) return false;  // a whole frame costs about the same
    stats_ = {};
    cairo_t* cr = cairo_create(frame_);
    // Each area is a full pass behind a clip. PaintTree leaves out the subtrees outside it, which
    // is where the saving comes from.
    for (const auto& r : areas) {
        cairo_save(cr);
        cairo_rectangle(cr, r.X, r.Y, r.Width, r.Height);
        cairo_clip(cr);
        DrawPass(cr, window);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(frame_);
    stats_.areas = static_cast<int>(areas.size());
    lastAreas_ = std::move(areas);
    return true;
}

// Draws the window from nothing. All that repairs add to is reset first: the watch list, the
// bounds and the flags that rule out a repair.
void Painter::DrawFrame(Window& window) {
    stats_ = {};
    lastAreas_.clear();
    bounds_.clear();
    bounds_.reserve(256);
    watched_.clear();
    watchedSet_.clear();
    retainable_ = true;
    inkOutside_ = false;
    marks_.clear();
    // Without a scroll bar in it the frame does not expire; DrawScrollBars lowers this value.
    expiresAtMs_ = std::numeric_limits<double>::infinity();
    cairo_t* cr = cairo_create(frame_);
    DrawPass(cr, window);
    cairo_destroy(cr);
    cairo_surface_flush(frame_);
    bitmaps_.Trim();
    text_->Trim();
    // The size that Compare measures the growth of the list against.
    watchedAtFrame_ = watched_.size();
}

void Painter::DrawPass(cairo_t* cr, Window& window) {
    // The page colour is written with the source operator, so it wipes the old pixels within the
    // clip. After that the normal blending is set again for the elements.
    SetColor(cr, theme_.page);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    tips_.clear();
    layer_ = 0;
    if (auto content = window.Content()) {
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        PaintTree(cr, content, Rect{x1, y1, x2 - x1, y2 - y1});
    }
    for (auto& popup : window.OpenPopups()) {
        // The page is layer 0 and the first popup layer 1. A popup without visible content still
        // takes up its number.
        ++layer_;
        auto child = popup->Child();
        if (!child || child->Visibility() != Visibility::Visible) continue;
        // Where the content lies follows every transform above it.
        for (UIElement* e = child.get(); e; e = e->ParentRaw()) Watch(e->RenderTransform().get());
        // A popup's content lies above everything, wherever the popup sits.
        cairo_save(cr);
        // The content is placed from the root and not within its parent, so DrawElement is called
        // directly; PaintTree would apply the transform to the parent instead.
        ApplyMatrix(cr, child->LocalToRoot());
        const Rect r = child->LayoutRect();
        // A popup's content shows within its box.
        cairo_rectangle(cr, 0, 0, r.Width, r.Height);
        cairo_clip(cr);
        DrawElement(cr, *child, r.Width, r.Height);
        cairo_restore(cr);
    }
    // After the popups, so a tip shows above them too.
    DrawTips(cr);
}

// Puts an object that the current element reads on the list Compare goes through. Null is accepted
// and ignored. The first reader is kept with the object, so that a change can be drawn by that
// element alone.
void Painter::Watch(const Object* object) {
    if (!object) return;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    if (auto it = watchedSet_.find(object); it != watchedSet_.end()) {
        // Read for another element too: a change of it draws a whole frame.
        if (it->second != kNone && watched_[it->second].reader.lock().get() != reader_) watched_[it->second].shared = true;
        return;
    }
    // Entered without an index first. The nested calls below may append their own entries to
    // watched_, so the index is known only when this one is appended.
    watchedSet_.emplace(object, kNone);
    Watched w;
    w.object = object;
    if (reader_) w.reader = reader_->SharedThis();
    // The more specific kinds are tested before their bases; with Brush first, a solid brush would
    // be followed by its opacity only.
    if (dynamic_cast<const SolidColorBrush*>(object)) {
        w.kind = Watched::SolidBrush;
    } else if (auto* ib = dynamic_cast<const ImageBrush*>(object)) {
        w.kind = Watched::ImageBrushKind;
        Watch(ib->imageSource.get());
        Watch(ib->transform.get());
    } else if (dynamic_cast<const Brush*>(object)) {
        w.kind = Watched::OtherBrush;
    } else if (dynamic_cast<const Transform*>(object)) {
        w.kind = Watched::TransformKind;
    } else if (auto* g = dynamic_cast<const RectangleGeometry*>(object)) {
        w.kind = Watched::Geometry;
        Watch(g->transform.get());
    } else if (dynamic_cast<const WriteableBitmap*>(object)) {
        w.kind = Watched::Writeable;
    } else if (dynamic_cast<const ImageSource*>(object)) {
        w.kind = Watched::Bitmap;
    } else if (dynamic_cast<const Rectangle*>(object)) {
        w.kind = Watched::RectangleRadii;
    } else {
        // The object stays without an index, and the frame is not kept for reuse.
        retainable_ = false;  // nothing here knows its values
        return;
    }
    // The strong reference keeps the object alive while it is listed, so its address cannot pass
    // to a new object. Where no shared owner exists the frame is not kept, and Compare returns
    // before it reads the list.
    w.keep = object->weak_from_this().lock();
    if (!w.keep) retainable_ = false;
    Read(w);
    watchedSet_[object] = watched_.size();
    watched_.push_back(std::move(w));
}

// Follows the text an element shows, for texts that can change without the element reporting it.
// The element is both the object and the reader, so a change redraws just that element.
void Painter::WatchText(UIElement& e, Watched::Kind kind) {
    if (watchedSet_.count(&e)) return;
    Watched w;
    w.kind = kind;
    w.object = &e;
    w.reader = e.SharedThis();
    w.keep = e.weak_from_this().lock();
    if (!w.keep) retainable_ = false;
    Read(w);
    watchedSet_[&e] = watched_.size();
    watched_.push_back(std::move(w));
}

namespace {

// Comparing bits makes a NaN equal to itself; compared as a number it would look changed in every
// frame.
uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }
uint64_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

// Fills in the values an object has now. Watch calls it when the object is listed, Compare to get
// a second reading, and Frame after a repair. The kind must match the object's real type, since
// the casts are not checked.
void Painter::Read(Watched& w) {
    auto* dobj = static_cast<const DependencyObject*>(w.object);
    w.serial = dobj->ChangeSerial();
    auto& v = w.words;
    switch (w.kind) {
        case Watched::SolidBrush: {
            auto* b = static_cast<const SolidColorBrush*>(dobj);
            const Color c = b->GetColor();
            // The four channels share one word: A 0xFF, R 0x10, G 0x20 and B 0x30 give 0xFF102030.
            v[0] = (uint64_t{c.A} << 24) | (uint64_t{c.R} << 16) | (uint64_t{c.G} << 8) | c.B;
            v[1] = Bits(b->Opacity());
            break;
        }
        case Watched::ImageBrushKind: {
            auto* b = static_cast<const ImageBrush*>(dobj);
            // The addresses show when the brush is given another picture or transform. Changes
            // inside those objects are found through their own entries.
            v[0] = Address(b->imageSource.get());
            v[1] = static_cast<uint64_t>(b->stretch);
            v[2] = Bits(b->Opacity());
            v[3] = Address(b->transform.get());
            break;
        }
        case Watched::OtherBrush: v[0] = Bits(static_cast<const Brush*>(dobj)->Opacity()); break;
        case Watched::TransformKind: {
            // The resulting matrix is compared, so the kind of transform and its own settings need
            // no cases here.
            const Matrix m = static_cast<const Transform*>(dobj)->Value();
            v[0] = Bits(m.M11), v[1] = Bits(m.M12), v[2] = Bits(m.M21), v[3] = Bits(m.M22);
            v[4] = Bits(m.OffsetX), v[5] = Bits(m.OffsetY);
            break;
        }
        case Watched::Geometry: {
            auto* g = static_cast<const RectangleGeometry*>(dobj);
            v[0] = Bits(g->rect.X), v[1] = Bits(g->rect.Y), v[2] = Bits(g->rect.Width), v[3] = Bits(g->rect.Height);
            v[4] = Address(g->transform.get());
            break;
        }
        case Watched::Writeable: {
            auto* b = static_cast<const WriteableBitmap*>(dobj);
            // The pixels themselves are not compared. New content in the same buffer is seen only
            // through the count or the serial.
            v[0] = static_cast<uint64_t>(b->InvalidateCount());
            v[1] = Address(b->PixelBuffer().data());
            v[2] = b->PixelBuffer().size();
            v[3] = static_cast<uint64_t>(b->PixelWidth());
            v[4] = static_cast<uint64_t>(b->PixelHeight());
            break;
        }
        // For these the serial alone tells of a change.
        case Watched::Bitmap: break;
        case Watched::RichText: w.text = static_cast<const TextBlock*>(dobj)->Text(); break;
        case Watched::ComboLabel: w.text = ComboLabel(*static_cast<const ComboBox*>(dobj)); break;
        case Watched::RectangleRadii: {
            auto* r = static_cast<const Rectangle*>(dobj);
            v[0] = Bits(r->RadiusX), v[1] = Bits(r->RadiusY);
            break;
        }
    }
}

// Takes what a look is about to draw, in the element's own space, and notes when it reaches too
// far for a repair. The limit lies just under the 10 that DrawDamage adds: in a box 100 wide, ink
// up to 108 is fine, and ink up to 110 makes the next change a whole frame. The flag holds until
// DrawFrame clears it.
void Painter::NoteInk(double x, double y, double w, double h, double boxW, double boxH) {
    // Within the room the areas drawn again leave around a box.
    constexpr double kRoom = 9.5;
    if (x < -kRoom || y < -kRoom || x + w > boxW + kRoom || y + h > boxH + kRoom) inkOutside_ = true;
}

// Looks ask for colours through this method so that reading a brush and watching it cannot come
// apart.
bool Painter::ColorOf(const BrushPtr& b, Color& out, double& opacity) {
    Watch(b.get());
    return BrushColor(b, out, opacity);
}

// The box around an element and its visible descendants, in the element's own space and at least
// as large as its own box. It is built from layout boxes, not from ink. Results for elements with
// children are kept in bounds_, which holds only as long as nothing moves.
Rect Painter::SubtreeBounds(UIElement& e) {
    if (auto it = bounds_.find(&e); it != bounds_.end()) return it->second;
    const Rect r = e.LayoutRect();
    if (e.ClipsChildren()) return {0, 0, r.Width, r.Height};
    const auto children = e.Children();
    if (children.empty()) return {0, 0, r.Width, r.Height};
    double x1 = 0, y1 = 0, x2 = r.Width, y2 = r.Height;
    {
        for (auto& c : children) {
            if (!c || c->Visibility() != Visibility::Visible || IsPopup(*c)) continue;
            // Watched even for a subtree that ends up outside the clip, since a new transform
            // could bring it into view.
            Watch(c->RenderTransform().get());
            // A child 40 wide at 80 in a parent 100 wide stretches the bounds to 120.
            const Rect cb = GeneralTransform(c->LocalToParent()).TransformBounds(SubtreeBounds(*c));
            x1 = std::min(x1, cb.X);
            y1 = std::min(y1, cb.Y);
            x2 = std::max(x2, cb.Right());
            y2 = std::max(y2, cb.Bottom());
        }
    }
    const Rect b{x1, y1, x2 - x1, y2 - y1};
    bounds_[&e] = b;
    return b;
}

// For a call from outside a frame: the bounds kept from before may no longer hold, so they are
// dropped first.
void Painter::PaintTree(cairo_t* cr, const UIElementPtr& e) {
    bounds_.clear();
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    PaintTree(cr, e, Rect{x1, y1, x2 - x1, y2 - y1});
}

// Places one child in its parent's space and draws it. The clip is given in that same space, so it
// can be compared with the child's bounds directly.
void Painter::PaintTree(cairo_t* cr, const UIElementPtr& e, const Rect& clip) {
    if (!e || e->Visibility() != Visibility::Visible) return;
    if (IsPopup(*e)) return;  // drawn above the page
    Watch(e->RenderTransform().get());
    const Matrix m = e->LocalToParent();
    // A subtree wholly outside the clip is left out before anything is set up.
    const Rect b = GeneralTransform(m).TransformBounds(SubtreeBounds(*e));
    if (b.X >= clip.Right() || b.Y >= clip.Bottom() || b.Right() <= clip.X || b.Bottom() <= clip.Y) {
        ++stats_.skipped;
        return;
    }
    const Rect r = e->LayoutRect();
    cairo_save(cr);
    ApplyMatrix(cr, m);
    DrawElement(cr, *e, r.Width, r.Height);
    cairo_restore(cr);
}

// Draws an element with everything below it. The order is fixed: its clip, its opacity group, its
// own look, its children, its scroll bars, and then the group blended onto what lies below.
void Painter::DrawElement(cairo_t* cr, UIElement& e, double w, double h) {
    // An opacity that is not finite counts as 1, so a NaN does not make the element vanish.
    const double opacity = std::clamp(std::isfinite(e.Opacity()) ? e.Opacity() : 1.0, 0.0, 1.0);
    if (opacity <= 0) return;
    // Values read from here on belong to this element. The outer reader is put back at the end, as
    // the calls nest.
    UIElement* const outerReader = reader_;
    reader_ = &e;
    cairo_save(cr);
    if (auto clip = e.Clip()) {
        Watch(clip.get());
        cairo_save(cr);
        if (clip->transform) ApplyMatrix(cr, clip->transform->Value());
        cairo_rectangle(cr, clip->rect.X, clip->rect.Y, clip->rect.Width, clip->rect.Height);
        cairo_restore(cr);  // the path keeps the clip's transform
        cairo_clip(cr);
    }
    const auto children = ChildrenInDrawOrder(e);
    const bool group = opacity < 1;
    if (group) {
        // The element and its children are drawn together and blended once. At 0.5, two
        // overlapping children blended one by one would cover 75 % where they meet; as a group
        // they cover 50 % throughout.
        cairo_push_group(cr);
        ++groups_;
    }
    DrawSelf(cr, e, w, h);
    ++stats_.drawn;
    if (!children.empty()) {
        cairo_save(cr);
        if (e.ClipsChildren()) {
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_clip(cr);
        }
        // A control's foreground is its content's text colour.
        const auto saved = inheritedForeground_;
        // A disabled control passes on the disabled colour whatever its own brush is. A control
        // without a solid foreground leaves the colour from further out in force.
        if (auto* control = dynamic_cast<Control*>(&e)) {
            Color fg;
            double fo = 1;
            if (!control->IsEffectivelyEnabled())
                inheritedForeground_ = theme_.foregroundDisabled;
            else if (ColorOf(control->Foreground(), fg, fo))
                inheritedForeground_ = fg;
        }
        double x1, y1, x2, y2;
        // Read after the children's clip is set and in this element's space, which is the space
        // PaintTree compares in.
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        const Rect clip{x1, y1, x2 - x1, y2 - y1};
        for (auto& c : children) PaintTree(cr, c, clip);
        inheritedForeground_ = saved;
        cairo_restore(cr);
    }
    reader_ = &e;
    // Drawn after the children so that the bars lie on top of the content, and before the group
    // closes so that they fade with the viewer.
    if (auto* sv = dynamic_cast<ScrollViewer*>(&e)) DrawScrollBars(cr, *sv, w, h);
    if (group) {
        --groups_;
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
    }
    cairo_restore(cr);
    reader_ = outerReader;
}

void Painter::DrawScrollBars(cairo_t* cr, ScrollViewer& sv, double w, double h) {
    auto& seen = scrolls_[&sv];
    // The entry is found by address. If it belonged to a viewer that is gone, it starts again for
    // this one.
    if (seen.viewer.lock().get() != &sv) seen = ScrollSeen{sv.weak_from_this()};
    const double hOff = sv.HorizontalOffset(), vOff = sv.VerticalOffset();
    if (hOff != seen.h || vOff != seen.v) {
        seen.h = hOff;
        seen.v = vOff;
        seen.atMs = nowMs_;
    }
    // Shown for a second after the view last moved.
    if (nowMs_ - seen.atMs > 1000) return;
    // The count covers all viewers of the frame, so the number before tells whether this viewer
    // drew a bar. Only then does the frame get an end: for a move at 5000 ms it holds up to 6000.
    const int before = stats_.scrollBars;
    const double extentH = sv.ExtentHeight(), extentW = sv.ExtentWidth();
    SetColor(cr, theme_.scrollBar);
    if (extentH > h && h > 0 && sv.VerticalScrollBarVisibility() != ScrollBarVisibility::Disabled &&
        sv.VerticalScrollBarVisibility() != ScrollBarVisibility::Hidden) {
        // The bar's length is the visible share of the content, but at least 16. A view of 200 on
        // content of 1000 gets a bar of 40; at an offset of 400 it is halfway through the 800 that
        // can scroll, so it starts at 80. The clamp keeps the bar in the view when the offset goes
        // past either end.
        const double len = std::max(16.0, h * h / extentH);
        const double y = (h - len) * std::clamp(vOff / std::max(1.0, extentH - h), 0.0, 1.0);
        RoundedRect(cr, w - 5, y, 3, len, Uniform(1.5));
        cairo_fill(cr);
        ++stats_.scrollBars;
    }
    if (extentW > w && w > 0 && sv.HorizontalScrollBarVisibility() != ScrollBarVisibility::Disabled &&
        sv.HorizontalScrollBarVisibility() != ScrollBarVisibility::Hidden) {
        const double len = std::max(16.0, w * w / extentW);
        const double x = (w - len) * std::clamp(hOff / std::max(1.0, extentW - w), 0.0, 1.0);
        RoundedRect(cr, x, h - 5, len, 3, Uniform(1.5));
        cairo_fill(cr);
        ++stats_.scrollBars;
    }
    // The frame holds the bars until they fade.
    if (stats_.scrollBars > before) expiresAtMs_ = std::min(expiresAtMs_, seen.atMs + 1000);
}

}  // namespace ui::paint
