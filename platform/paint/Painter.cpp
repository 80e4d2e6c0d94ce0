#include "platform/paint/Painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/Text.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Items.h"

namespace ui::paint {

namespace {

void SetColor(cairo_t* cr, Color c, double opacity = 1) {
    cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0 * opacity);
}

// A solid brush's colour with its opacity; false for no brush or another kind.
bool BrushColor(const BrushPtr& b, Color& out, double& opacity) {
    auto solid = std::dynamic_pointer_cast<SolidColorBrush>(b);
    if (!solid) return false;
    out = solid->GetColor();
    opacity = solid->Opacity();
    return true;
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, CornerRadius r) {
    const double limit = std::min(w, h) / 2;
    const double tl = std::clamp(r.TopLeft, 0.0, limit), tr = std::clamp(r.TopRight, 0.0, limit);
    const double br = std::clamp(r.BottomRight, 0.0, limit), bl = std::clamp(r.BottomLeft, 0.0, limit);
    if (tl == 0 && tr == 0 && br == 0 && bl == 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - tr, y + tr, tr, -M_PI / 2, 0);
    cairo_arc(cr, x + w - br, y + h - br, br, 0, M_PI / 2);
    cairo_arc(cr, x + bl, y + h - bl, bl, M_PI / 2, M_PI);
    cairo_arc(cr, x + tl, y + tl, tl, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

CornerRadius Uniform(double r) { return {r, r, r, r}; }

bool IsPopup(const UIElement& e) {
    for (const TypeInfo* t = &e.Type(); t; t = t->Base())
        if (t == &Popup::StaticType()) return true;
    return false;
}

// A brush's transform maps the stretched picture inside the element's box.
void DrawSurface(cairo_t* cr, cairo_surface_t* s, double w, double h, Stretch stretch,
                 const TransformPtr& transform = nullptr) {
    const double sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return;
    double sx = 1, sy = 1;
    switch (stretch) {
        case Stretch::None: break;
        case Stretch::Fill:
            sx = w / sw;
            sy = h / sh;
            break;
        case Stretch::Uniform: sx = sy = std::min(w / sw, h / sh); break;
        case Stretch::UniformToFill: sx = sy = std::max(w / sw, h / sh); break;
    }
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    if (transform) {
        const Matrix m = transform->Value();
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m.M11, m.M12, m.M21, m.M22, m.OffsetX, m.OffsetY);
        cairo_transform(cr, &cm);
    }
    cairo_translate(cr, (w - sw * sx) / 2, (h - sh * sy) / 2);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), sx < 1 || sy < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

PangoWeight ToPango(FontWeight w) {
    switch (w) {
        case FontWeight::Thin: return PANGO_WEIGHT_THIN;
        case FontWeight::Light: return PANGO_WEIGHT_LIGHT;
        case FontWeight::Normal: return PANGO_WEIGHT_NORMAL;
        case FontWeight::SemiBold: return PANGO_WEIGHT_SEMIBOLD;
        case FontWeight::Bold: return PANGO_WEIGHT_BOLD;
        case FontWeight::Black: return PANGO_WEIGHT_HEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
}

struct TextStyle {
    std::string family;
    double size = 15;
    FontWeight weight = FontWeight::Normal;
    TextWrapping wrapping = TextWrapping::NoWrap;
    TextAlignment alignment = TextAlignment::Left;
    bool operator==(const TextStyle&) const = default;
};

// A layout of the text at the style, wrapped and aligned in width (<= 0: no width).
PangoLayout* MakeLayout(PangoContext* context, const std::wstring& text, const TextStyle& st, double width) {
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, st.family.c_str());
    pango_font_description_set_absolute_size(fd, std::max(1.0, st.size) * PANGO_SCALE);
    pango_font_description_set_weight(fd, ToPango(st.weight));
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    const std::string utf8 = platform::ToUtf8(text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    // Text that does not wrap stays on its lines; the caller aligns and clips it.
    if (width > 0 && st.wrapping != TextWrapping::NoWrap) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, st.wrapping == TextWrapping::WrapWholeWords ? PANGO_WRAP_WORD : PANGO_WRAP_WORD_CHAR);
        switch (st.alignment) {
            case TextAlignment::Left: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
            case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
            case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
            case TextAlignment::Justify:
                pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
                pango_layout_set_justify(layout, TRUE);
                break;
        }
    }
    return layout;
}

std::string FamilyOf(const std::wstring& family, const Theme& theme) {
    return family.empty() ? theme.fontFamily : platform::ToUtf8(family);
}

}  // namespace

// Text layouts kept per element (and slot, for elements that show more than
// one text) while their text and style stay the same.
class TextCache {
public:
    TextCache() : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {}
    ~TextCache() {
        for (auto& [key, e] : entries_) g_object_unref(e.layout);
        g_object_unref(context_);
    }
    PangoLayout* Get(const UIElement& owner, int slot, const std::wstring& text, const TextStyle& st, double width) {
        auto& e = entries_[{&owner, slot}];
        const bool same = e.layout && !e.owner.expired() && e.owner.lock().get() == &owner && e.text == text &&
                          e.style == st && e.width == width;
        if (same) return e.layout;
        if (e.layout) g_object_unref(e.layout);
        e.owner = owner.weak_from_this();
        e.text = text;
        e.style = st;
        e.width = width;
        e.layout = MakeLayout(context_, text, st, width);
        return e.layout;
    }
    void Trim() {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.owner.expired()) {
                if (it->second.layout) g_object_unref(it->second.layout);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Entry {
        std::weak_ptr<const Object> owner;
        std::wstring text;
        TextStyle style;
        double width = 0;
        PangoLayout* layout = nullptr;
    };
    PangoContext* context_;
    std::map<std::pair<const UIElement*, int>, Entry> entries_;
};

namespace {

// Draws one line of text vertically centred in the box, from x.
void DrawLine(cairo_t* cr, PangoLayout* layout, double x, double h, Color c) {
    int lw = 0, lh = 0;
    pango_layout_get_pixel_size(layout, &lw, &lh);
    SetColor(cr, c);
    cairo_move_to(cr, x, (h - lh) / 2);
    pango_cairo_show_layout(cr, layout);
}

}  // namespace

void ApplyMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.M11, m.M12, m.M21, m.M22, m.OffsetX, m.OffsetY);
    cairo_transform(cr, &cm);
}

Painter::Painter() : text_(std::make_unique<TextCache>()) {
    if (auto app = Application::Current()) theme_ = Theme::FromResources(app->Resources());
}

Painter::~Painter() {
    if (frame_) cairo_surface_destroy(frame_);
}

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
    if (!frame) return;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

cairo_surface_t* Painter::Frame(Window& window, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    window.UpdateLayout();
    const FrameState state = Compare(window, width, height);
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
        if (cairo_surface_status(frame_) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(frame_);
            frame_ = nullptr;
            frameValid_ = false;
            return nullptr;
        }
    }
    if (frameWindow_ != &window || frameWindowAlive_.expired()) {
        visualChanged_ = window.VisualChanged.Subscribe(
            [this](UIElement& e, const PropertyInfo& p) { OnVisualChanged(e, p); });
    }
    // Taken before drawing: a change made while drawing shows in the next frame.
    frameWindow_ = &window;
    frameWindowAlive_ = window.weak_from_this();
    frameVisualSerial_ = window.VisualSerial();
    frameArrangeSerial_ = UIElement::ArrangeSerial();
    auto damaged = std::move(damaged_);
    damaged_.clear();
    damaged.insert(damaged.end(), readersChanged_.begin(), readersChanged_.end());
    readersChanged_.clear();
    heard_ = 0;
    wholeFrame_ = false;
    if (state == FrameState::Damaged && DrawDamage(window, damaged)) {
        // The kept frame now shows the values read.
        for (auto& w : watched_) Read(w);
    } else {
        DrawFrame(window);
    }
    frameValid_ = retainable_;
    ++framesDrawn_;
    return frame_;
}

Painter::FrameState Painter::Compare(Window& window, int width, int height) {
    if (!frameValid_ || !frame_ || frameWindow_ != &window) return FrameState::Stale;
    if (frameWindowAlive_.expired() || frameWindowAlive_.lock().get() != &window) return FrameState::Stale;
    if (cairo_image_surface_get_width(frame_) != width || cairo_image_surface_get_height(frame_) != height)
        return FrameState::Stale;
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
        if (now.serial == w.serial && std::equal(std::begin(w.words), std::end(w.words), std::begin(now.words)) &&
            now.text == w.text)
            continue;
        if (w.kind == Watched::TransformKind || w.kind == Watched::Geometry || w.shared || w.reader.expired())
            return FrameState::Stale;
        readersChanged_.push_back(w.reader);
    }
    const uint64_t changes = window.VisualSerial() - frameVisualSerial_;
    if (changes == 0 && readersChanged_.empty()) return FrameState::Current;
    // Only changes of elements' looks heard one by one can be drawn in their areas.
    if (wholeFrame_ || inkOutside_ || changes != heard_ || watched_.size() > watchedAtFrame_ + 256)
        return FrameState::Stale;
    return FrameState::Damaged;
}

void Painter::OnVisualChanged(UIElement& e, const PropertyInfo& property) {
    ++heard_;
    if (wholeFrame_) return;
    // A change that may move the element or its children (layout, transform,
    // clip, a popup) is drawn in a whole frame.
    const bool inPlace = property.flags == PropertyFlags::AffectsRender && property.name != "RenderTransform" &&
                         property.name != "RenderTransformOrigin" && property.name != "Clip" &&
                         property.name != "IsOpen" && !IsPopup(e);
    if (!inPlace || damaged_.size() >= 64) {
        wholeFrame_ = true;
        damaged_.clear();
        return;
    }
    damaged_.push_back(e.SharedThis());
}

bool Painter::DrawDamage(Window& window, const std::vector<std::weak_ptr<UIElement>>& damaged) {
    const double fw = cairo_image_surface_get_width(frame_), fh = cairo_image_surface_get_height(frame_);
    const Rect whole{0, 0, fw, fh};
    // The subtrees' bounds of the whole frame hold: nothing moved since.
    std::vector<Rect> areas;
    for (const auto& weak : damaged) {
        auto e = weak.lock();
        if (!e || e->OwnerWindow().get() != static_cast<ElementHost*>(&window)) continue;
        // Its drawing and its children's, with room for what a look draws
        // just past its box (a slider's thumb, antialiased edges).
        Rect b = GeneralTransform(e->LocalToRoot()).TransformBounds(SubtreeBounds(*e));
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
    if (areas.empty() || area > fw * fh / 2) return false;  // a whole frame costs about the same
    stats_ = {};
    cairo_t* cr = cairo_create(frame_);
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

void Painter::DrawFrame(Window& window) {
    stats_ = {};
    lastAreas_.clear();
    bounds_.clear();
    bounds_.reserve(256);
    watched_.clear();
    watchedSet_.clear();
    retainable_ = true;
    inkOutside_ = false;
    expiresAtMs_ = std::numeric_limits<double>::infinity();
    cairo_t* cr = cairo_create(frame_);
    DrawPass(cr, window);
    cairo_destroy(cr);
    cairo_surface_flush(frame_);
    bitmaps_.Trim();
    text_->Trim();
    watchedAtFrame_ = watched_.size();
}

void Painter::DrawPass(cairo_t* cr, Window& window) {
    SetColor(cr, theme_.page);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (auto content = window.Content()) {
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        PaintTree(cr, content, Rect{x1, y1, x2 - x1, y2 - y1});
    }
    for (auto& popup : window.OpenPopups()) {
        auto child = popup->Child();
        if (!child || child->Visibility() != Visibility::Visible) continue;
        // Where the content lies follows every transform above it.
        for (UIElement* e = child.get(); e; e = e->ParentRaw()) Watch(e->RenderTransform().get());
        // A popup's content lies above everything, wherever the popup sits.
        cairo_save(cr);
        ApplyMatrix(cr, child->LocalToRoot());
        const Rect r = child->LayoutRect();
        DrawElement(cr, *child, r.Width, r.Height);
        cairo_restore(cr);
    }
}

void Painter::Watch(const Object* object) {
    if (!object) return;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    if (auto it = watchedSet_.find(object); it != watchedSet_.end()) {
        // Read for another element too: a change of it draws a whole frame.
        if (it->second != kNone && watched_[it->second].reader.lock().get() != reader_) watched_[it->second].shared = true;
        return;
    }
    watchedSet_.emplace(object, kNone);
    Watched w;
    w.object = object;
    if (reader_) w.reader = reader_->SharedThis();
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
        retainable_ = false;  // nothing here knows its values
        return;
    }
    w.keep = object->weak_from_this().lock();
    if (!w.keep) retainable_ = false;
    Read(w);
    watchedSet_[object] = watched_.size();
    watched_.push_back(std::move(w));
}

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

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }
uint64_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The label a combo box shows: its selected item's content or the item itself.
std::wstring ComboLabel(const ComboBox& combo) {
    auto item = combo.SelectedItem();
    if (!item) return {};
    if (auto cbi = std::dynamic_pointer_cast<ContentControl>(item)) return ToDisplayString(cbi->Content());
    return ToDisplayString(item);
}

}  // namespace

void Painter::Read(Watched& w) {
    auto* dobj = static_cast<const DependencyObject*>(w.object);
    w.serial = dobj->ChangeSerial();
    auto& v = w.words;
    switch (w.kind) {
        case Watched::SolidBrush: {
            auto* b = static_cast<const SolidColorBrush*>(dobj);
            const Color c = b->GetColor();
            v[0] = (uint64_t{c.A} << 24) | (uint64_t{c.R} << 16) | (uint64_t{c.G} << 8) | c.B;
            v[1] = Bits(b->Opacity());
            break;
        }
        case Watched::ImageBrushKind: {
            auto* b = static_cast<const ImageBrush*>(dobj);
            v[0] = Address(b->imageSource.get());
            v[1] = static_cast<uint64_t>(b->stretch);
            v[2] = Bits(b->Opacity());
            v[3] = Address(b->transform.get());
            break;
        }
        case Watched::OtherBrush: v[0] = Bits(static_cast<const Brush*>(dobj)->Opacity()); break;
        case Watched::TransformKind: {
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
            v[0] = static_cast<uint64_t>(b->InvalidateCount());
            v[1] = Address(b->PixelBuffer().data());
            v[2] = b->PixelBuffer().size();
            v[3] = static_cast<uint64_t>(b->PixelWidth());
            v[4] = static_cast<uint64_t>(b->PixelHeight());
            break;
        }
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

void Painter::NoteInk(double x, double y, double w, double h, double boxW, double boxH) {
    // Within the room the areas drawn again leave around a box.
    constexpr double kRoom = 9.5;
    if (x < -kRoom || y < -kRoom || x + w > boxW + kRoom || y + h > boxH + kRoom) inkOutside_ = true;
}

bool Painter::ColorOf(const BrushPtr& b, Color& out, double& opacity) {
    Watch(b.get());
    return BrushColor(b, out, opacity);
}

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
            Watch(c->RenderTransform().get());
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

void Painter::PaintTree(cairo_t* cr, const UIElementPtr& e) {
    bounds_.clear();
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    PaintTree(cr, e, Rect{x1, y1, x2 - x1, y2 - y1});
}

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

void Painter::DrawElement(cairo_t* cr, UIElement& e, double w, double h) {
    const double opacity = std::clamp(std::isfinite(e.Opacity()) ? e.Opacity() : 1.0, 0.0, 1.0);
    if (opacity <= 0) return;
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
    if (group) cairo_push_group(cr);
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
        if (auto* control = dynamic_cast<Control*>(&e)) {
            Color fg;
            double fo = 1;
            if (!control->IsEffectivelyEnabled())
                inheritedForeground_ = theme_.foregroundDisabled;
            else if (ColorOf(control->Foreground(), fg, fo))
                inheritedForeground_ = fg;
        }
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        const Rect clip{x1, y1, x2 - x1, y2 - y1};
        for (auto& c : children) PaintTree(cr, c, clip);
        inheritedForeground_ = saved;
        cairo_restore(cr);
    }
    reader_ = &e;
    if (auto* sv = dynamic_cast<ScrollViewer*>(&e)) DrawScrollBars(cr, *sv, w, h);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
    }
    cairo_restore(cr);
    reader_ = outerReader;
}

void Painter::DrawScrollBars(cairo_t* cr, ScrollViewer& sv, double w, double h) {
    auto& seen = scrolls_[&sv];
    const double hOff = sv.HorizontalOffset(), vOff = sv.VerticalOffset();
    if (hOff != seen.h || vOff != seen.v) {
        seen.h = hOff;
        seen.v = vOff;
        seen.atMs = nowMs_;
    }
    // Shown for a second after the view last moved.
    if (nowMs_ - seen.atMs > 1000) return;
    const int before = stats_.scrollBars;
    const double extentH = sv.ExtentHeight(), extentW = sv.ExtentWidth();
    SetColor(cr, theme_.scrollBar);
    if (extentH > h && h > 0 && sv.VerticalScrollBarVisibility() != ScrollBarVisibility::Disabled &&
        sv.VerticalScrollBarVisibility() != ScrollBarVisibility::Hidden) {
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

void Painter::DrawSelf(cairo_t* cr, UIElement& e, double w, double h) {
    Color c;
    double bo = 1;
    const bool enabled = e.IsEffectivelyEnabled();

    if (auto* border = dynamic_cast<Border*>(&e)) {
        const CornerRadius r = border->CornerRadius();
        if (ColorOf(border->Background(), c, bo)) {
            RoundedRect(cr, 0, 0, w, h, r);
            SetColor(cr, c, bo);
            cairo_fill(cr);
        } else if (auto ib = std::dynamic_pointer_cast<ImageBrush>(border->Background()); ib && ib->imageSource) {
            if (auto* s = bitmaps_.Surface(*ib->imageSource)) {
                cairo_save(cr);
                RoundedRect(cr, 0, 0, w, h, r);
                cairo_clip(cr);
                DrawSurface(cr, s, w, h, ib->stretch, ib->transform);
                cairo_restore(cr);
            }
        }
        const Thickness t = border->BorderThickness();
        if (ColorOf(border->BorderBrush(), c, bo) && (t.Left > 0 || t.Top > 0 || t.Right > 0 || t.Bottom > 0)) {
            SetColor(cr, c, bo);
            // The ring between the outer edge and the edge inset by the thickness.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            RoundedRect(cr, 0, 0, w, h, r);
            const CornerRadius inner{std::max(0.0, r.TopLeft - std::max(t.Left, t.Top)),
                                     std::max(0.0, r.TopRight - std::max(t.Right, t.Top)),
                                     std::max(0.0, r.BottomRight - std::max(t.Right, t.Bottom)),
                                     std::max(0.0, r.BottomLeft - std::max(t.Left, t.Bottom))};
            RoundedRect(cr, t.Left, t.Top, std::max(0.0, w - t.Left - t.Right), std::max(0.0, h - t.Top - t.Bottom),
                        inner);
            cairo_fill(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        }
        return;
    }

    if (auto* shape = dynamic_cast<Shape*>(&e)) {
        const double st = std::max(0.0, shape->StrokeThickness());
        if (auto* line = dynamic_cast<Line*>(&e)) {
            if (ColorOf(shape->Stroke(), c, bo) && st > 0) {
                NoteInk(std::min(line->X1(), line->X2()) - st / 2, std::min(line->Y1(), line->Y2()) - st / 2,
                        std::abs(line->X2() - line->X1()) + st, std::abs(line->Y2() - line->Y1()) + st, w, h);
                cairo_move_to(cr, line->X1(), line->Y1());
                cairo_line_to(cr, line->X2(), line->Y2());
                cairo_set_line_width(cr, st);
                SetColor(cr, c, bo);
                cairo_stroke(cr);
            }
            return;
        }
        auto path = [&](double inset) {
            const double x = inset, y = inset, pw = std::max(0.0, w - 2 * inset), ph = std::max(0.0, h - 2 * inset);
            if (dynamic_cast<Ellipse*>(&e)) {
                if (pw <= 0 || ph <= 0) return;
                cairo_save(cr);
                cairo_translate(cr, x + pw / 2, y + ph / 2);
                cairo_scale(cr, pw / 2, ph / 2);
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(cr);
            } else if (auto* rect = dynamic_cast<Rectangle*>(&e)) {
                Watch(rect);
                const double rr = std::max(0.0, std::min(rect->RadiusX, rect->RadiusY) - inset);
                RoundedRect(cr, x, y, pw, ph, Uniform(rr));
            } else {
                cairo_rectangle(cr, x, y, pw, ph);
            }
        };
        if (ColorOf(shape->Fill(), c, bo)) {
            path(0);
            SetColor(cr, c, bo);
            cairo_fill(cr);
        }
        if (ColorOf(shape->Stroke(), c, bo) && st > 0) {
            path(st / 2);
            cairo_set_line_width(cr, st);
            SetColor(cr, c, bo);
            cairo_stroke(cr);
        }
        return;
    }

    if (auto* image = dynamic_cast<Image*>(&e)) {
        Watch(image->Source().get());
        if (auto src = image->Source())
            if (auto* s = bitmaps_.Surface(*src)) DrawSurface(cr, s, w, h, image->Stretch());
        return;
    }

    if (auto* text = dynamic_cast<TextBlock*>(&e)) {
        const std::wstring t = text->Text();
        // Runs hold their own text; the block hears nothing of their changes.
        if (!text->Inlines().empty()) WatchText(e, Watched::RichText);
        if (t.empty()) return;
        TextStyle st{FamilyOf(text->FontFamily(), theme_), text->FontSize(), text->FontWeight(), text->TextWrapping(),
                     text->TextAlignment()};
        Color fg = inheritedForeground_ ? *inheritedForeground_ : theme_.foreground;
        double fo = 1;
        ColorOf(text->Foreground(), fg, fo);
        if (!enabled) fg = theme_.foregroundDisabled;
        PangoLayout* layout = text_->Get(e, 0, t, st, w);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        double x = 0;
        const bool single = st.wrapping == TextWrapping::NoWrap;
        if (single) {
            // Unwrapped lines are aligned in the box and cut at its sides.
            if (st.alignment == TextAlignment::Center) x = std::floor((w - logical.width) / 2);
            else if (st.alignment == TextAlignment::Right) x = w - logical.width;
            ink.x += static_cast<int>(x);
            logical.x += static_cast<int>(x);
            ink.width = std::min(ink.x + ink.width, static_cast<int>(std::ceil(w))) - std::max(ink.x, 0);
            ink.x = std::max(ink.x, 0);
            logical.width = std::min(logical.x + logical.width, static_cast<int>(std::ceil(w))) - std::max(logical.x, 0);
            logical.x = std::max(logical.x, 0);
        }
        NoteInk(ink.x, ink.y, ink.width, ink.height, w, h);
        NoteInk(logical.x, logical.y, logical.width, logical.height, w, h);
        SetColor(cr, fg, fo);
        if (single) {
            cairo_save(cr);
            cairo_rectangle(cr, 0, -h - logical.height, w, 3 * (h + logical.height));
            cairo_clip(cr);
        }
        cairo_move_to(cr, x, 0);
        pango_cairo_show_layout(cr, layout);
        if (single) cairo_restore(cr);
        return;
    }

    if (auto* slider = dynamic_cast<Slider*>(&e)) {
        const Point thumb = slider->PointForValue(slider->Value());
        const bool horizontal = slider->Orientation() == Orientation::Horizontal;
        SetColor(cr, theme_.track);
        if (horizontal)
            RoundedRect(cr, 0, h / 2 - 2, w, 4, Uniform(2));
        else
            RoundedRect(cr, w / 2 - 2, 0, 4, h, Uniform(2));
        cairo_fill(cr);
        SetColor(cr, enabled ? theme_.accent : theme_.foregroundDisabled);
        const bool reversed = slider->IsDirectionReversed();
        if (horizontal) {
            const double from = reversed ? thumb.X : 0, to = reversed ? w : thumb.X;
            RoundedRect(cr, from, h / 2 - 2, std::max(0.0, to - from), 4, Uniform(2));
        } else {
            const double from = reversed ? 0 : thumb.Y, to = reversed ? thumb.Y : h;
            RoundedRect(cr, w / 2 - 2, from, 4, std::max(0.0, to - from), Uniform(2));
        }
        cairo_fill(cr);
        SetColor(cr, enabled ? theme_.foreground : theme_.foregroundDisabled);
        cairo_arc(cr, thumb.X, thumb.Y, 9, 0, 2 * M_PI);
        cairo_fill(cr);
        return;
    }

    if (auto* box = dynamic_cast<TextBox*>(&e)) {
        const bool focused = box->FocusState() != FocusState::Unfocused;
        RoundedRect(cr, 0.5, 0.5, std::max(0.0, w - 1), std::max(0.0, h - 1), Uniform(theme_.cornerRadius));
        if (!ColorOf(box->Background(), c, bo)) c = enabled ? theme_.control : theme_.controlDisabled, bo = 1;
        SetColor(cr, c, bo);
        cairo_fill_preserve(cr);
        SetColor(cr, focused ? theme_.accent : theme_.border);
        cairo_set_line_width(cr, focused ? 2 : 1);
        cairo_stroke(cr);
        const Thickness pad = box->Padding();
        const double x0 = std::max(6.0, pad.Left);
        TextStyle st{FamilyOf(box->FontFamily(), theme_), box->FontSize(), box->FontWeight()};
        cairo_save(cr);
        cairo_rectangle(cr, 2, 2, std::max(0.0, w - 4), std::max(0.0, h - 4));
        cairo_clip(cr);
        const std::wstring& t = box->Text();
        if (t.empty()) {
            if (!focused && !box->PlaceholderText().empty())
                DrawLine(cr, text_->Get(e, 1, box->PlaceholderText(), st, -1), x0, h, theme_.placeholder);
        } else {
            Color fg = enabled ? theme_.foreground : theme_.foregroundDisabled;
            double fo = 1;
            if (enabled) ColorOf(box->Foreground(), fg, fo);
            DrawLine(cr, text_->Get(e, 0, t, st, -1), x0, h, fg);
        }
        if (focused && !box->IsReadOnly()) {
            // The caret sits at SelectionStart.
            const std::size_t at = static_cast<std::size_t>(std::clamp<int32_t>(box->SelectionStart(), 0,
                                                                               static_cast<int32_t>(t.size())));
            const std::wstring before = t.substr(0, at);
            double cx = x0;
            if (!before.empty()) {
                int lw = 0, lh = 0;
                pango_layout_get_pixel_size(text_->Get(e, 2, before, st, -1), &lw, &lh);
                cx += lw;
            }
            SetColor(cr, theme_.foreground);
            cairo_rectangle(cr, std::floor(cx) + 1, h * 0.2, 1.5, h * 0.6);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        return;
    }

    if (auto* combo = dynamic_cast<ComboBox*>(&e)) {
        RoundedRect(cr, 0.5, 0.5, std::max(0.0, w - 1), std::max(0.0, h - 1), Uniform(theme_.cornerRadius));
        SetColor(cr, enabled ? theme_.control : theme_.controlDisabled);
        cairo_fill_preserve(cr);
        SetColor(cr, combo->IsDropDownOpen() ? theme_.accent : theme_.border);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        TextStyle st{FamilyOf(combo->FontFamily(), theme_), combo->FontSize(), combo->FontWeight()};
        const std::wstring label = ComboLabel(*combo);
        WatchText(e, Watched::ComboLabel);
        cairo_save(cr);
        cairo_rectangle(cr, 2, 2, std::max(0.0, w - 28), std::max(0.0, h - 4));
        cairo_clip(cr);
        if (!label.empty()) DrawLine(cr, text_->Get(e, 0, label, st, -1), 8, h, enabled ? theme_.foreground : theme_.foregroundDisabled);
        cairo_restore(cr);
        // The chevron.
        SetColor(cr, enabled ? theme_.foreground : theme_.foregroundDisabled);
        cairo_move_to(cr, w - 20, h / 2 - 3);
        cairo_line_to(cr, w - 14, h / 2 + 3);
        cairo_line_to(cr, w - 8, h / 2 - 3);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        return;
    }

    if (auto* item = dynamic_cast<ListViewItem*>(&e)) {
        if (ColorOf(item->Background(), c, bo)) {
            SetColor(cr, c, bo);
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_fill(cr);
        }
        if (item->IsSelected()) {
            SetColor(cr, theme_.selection);
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_fill(cr);
            SetColor(cr, theme_.accent);
            cairo_rectangle(cr, 1, 1, std::max(0.0, w - 2), std::max(0.0, h - 2));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        return;
    }

    if (auto* radio = dynamic_cast<RadioButton*>(&e)) {
        const double d = std::min(20.0, h), cy = h / 2;
        NoteInk(0, 0, d, h, w, h);
        SetColor(cr, enabled ? theme_.border : theme_.foregroundDisabled);
        cairo_arc(cr, d / 2, cy, d / 2 - 1, 0, 2 * M_PI);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        if (radio->IsChecked().value_or(false)) {
            SetColor(cr, enabled ? theme_.accent : theme_.foregroundDisabled);
            cairo_arc(cr, d / 2, cy, d / 4, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        return;
    }

    if (auto* check = dynamic_cast<CheckBox*>(&e)) {
        const double d = std::min(20.0, h), y = (h - d) / 2;
        NoteInk(0, 0, d, h, w, h);
        const auto state = check->IsChecked();
        RoundedRect(cr, 1, y + 1, d - 2, d - 2, Uniform(3));
        if (state.value_or(true)) {
            SetColor(cr, enabled ? theme_.accent : theme_.foregroundDisabled);
            cairo_fill(cr);
        } else {
            SetColor(cr, enabled ? theme_.border : theme_.foregroundDisabled);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        SetColor(cr, theme_.foreground);
        cairo_set_line_width(cr, 2);
        if (state == true) {
            cairo_move_to(cr, d * 0.25, y + d * 0.5);
            cairo_line_to(cr, d * 0.42, y + d * 0.68);
            cairo_line_to(cr, d * 0.75, y + d * 0.32);
            cairo_stroke(cr);
        } else if (!state) {
            cairo_move_to(cr, d * 0.28, y + d / 2);
            cairo_line_to(cr, d * 0.72, y + d / 2);
            cairo_stroke(cr);
        }
        return;
    }

    if (auto* button = dynamic_cast<ButtonBase*>(&e)) {
        auto* toggle = dynamic_cast<ToggleButton*>(&e);
        const bool checked = toggle && toggle->IsChecked().value_or(false);
        if (ColorOf(button->Background(), c, bo)) {
            if (button->IsPressed()) c = theme_.controlPressed;
        } else {
            bo = 1;
            c = !enabled ? theme_.controlDisabled
                : button->IsPressed() ? theme_.controlPressed
                : checked ? theme_.accent
                : theme_.control;
        }
        RoundedRect(cr, 0, 0, w, h, Uniform(theme_.cornerRadius));
        SetColor(cr, c, bo);
        cairo_fill(cr);
        const Thickness t = button->BorderThickness();
        if (ColorOf(button->BorderBrush(), c, bo) && t.Left > 0) {
            RoundedRect(cr, t.Left / 2, t.Left / 2, std::max(0.0, w - t.Left), std::max(0.0, h - t.Left),
                        Uniform(theme_.cornerRadius));
            SetColor(cr, c, bo);
            cairo_set_line_width(cr, t.Left);
            cairo_stroke(cr);
        }
        return;
    }

    if (dynamic_cast<CaptureElement*>(&e)) {
        SetColor(cr, {0xFF, 0, 0, 0});
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        return;
    }

    // Panels, pages, user controls and the other elements: their background.
    if (ColorOf(e.Background(), c, bo)) {
        SetColor(cr, c, bo);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    } else if (auto ib = std::dynamic_pointer_cast<ImageBrush>(e.Background()); ib && ib->imageSource) {
        if (auto* s = bitmaps_.Surface(*ib->imageSource)) DrawSurface(cr, s, w, h, ib->stretch, ib->transform);
    }
}

}  // namespace ui::paint
