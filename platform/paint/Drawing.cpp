/*
 * Holds the drawing helpers for colours, rounded boxes, images and text, with the caches for text
 * layouts and icons. Text goes through TextCache::Get, which builds a Pango layout from text,
 * style and width and reuses it while these stay equal; DrawLine can then put such a layout on the
 * cairo context. Icons are decoded once per name and size for the current package folder, and
 * DrawSurface fits a surface into a box. Both caches own what they return, so callers must not
 * release it.
 */
#include "platform/paint/Drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/Storage.h"
#include "platform/Text.h"
#include "platform/paint/BitmapCache.h"
#include "platform/ui/FontDescription.h"

namespace ui::paint {

// Brush opacity multiplies the colour's own alpha: A = 128 at opacity 0.5 gives about 0.25. Cairo
// takes the colour channels unpremultiplied here.
void SetColor(cairo_t* cr, Color c, double opacity) {
    cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0 * opacity);
}

// False for a null brush or one that is not a solid colour; out and opacity then keep their former
// values.
bool BrushColor(const BrushPtr& b, Color& out, double& opacity) {
    auto solid = std::dynamic_pointer_cast<SolidColorBrush>(b);
    if (!solid) return false;
    out = solid->GetColor();
    opacity = solid->Opacity();
    return true;
}

// Adds to the current path without filling or stroking it. Each radius is held to half the shorter
// side, so a radius of 30 in a 100 by 40 box becomes 20 and neighbouring corners cannot overlap.
// Width and height must not be negative, as std::clamp needs its bounds in order.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, CornerRadius r) {
    const double limit = std::min(w, h) / 2;
    const double tl = std::clamp(r.TopLeft, 0.0, limit), tr = std::clamp(r.TopRight, 0.0, limit);
    const double br = std::clamp(r.BottomRight, 0.0, limit), bl = std::clamp(r.BottomLeft, 0.0, limit);
    if (tl == 0 && tr == 0 && br == 0 && bl == 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Without a new sub-path, cairo_arc would draw a line from any existing current point to the
    // first corner. The arcs then run clockwise from the top right, and cairo joins them with the
    // straight edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - tr, y + tr, tr, -M_PI / 2, 0);
    cairo_arc(cr, x + w - br, y + h - br, br, 0, M_PI / 2);
    cairo_arc(cr, x + bl, y + h - bl, bl, M_PI / 2, M_PI);
    cairo_arc(cr, x + tl, y + tl, tl, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Walks up the base types, so types derived from Popup count as well.
bool IsPopup(const UIElement& e) {
    for (const TypeInfo* t = &e.Type(); t; t = t->Base())
        if (t == &Popup::StaticType()) return true;
    return false;
}

void DrawSurface(cairo_t* cr, cairo_surface_t* s, double w, double h, Stretch stretch, const TransformPtr& transform) {
    const double sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return;
    double sx = 1, sy = 1;
    switch (stretch) {
        case Stretch::None: break;
        case Stretch::Fill:
            sx = w / sw;
            sy = h / sh;
            break;
        // Uniform takes the smaller ratio so the whole image shows; UniformToFill takes the larger
        // so the box is covered. A 200 by 100 image in a 100 by 100 box scales by 0.5 or by 1.
        case Stretch::Uniform: sx = sy = std::min(w / sw, h / sh); break;
        case Stretch::UniformToFill: sx = sy = std::max(w / sw, h / sh); break;
    }
    cairo_save(cr);
    // The clip is set before the transform, so it stays on the untransformed box while the image
    // moves beneath it.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    if (transform) {
        const Matrix m = transform->Value();
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m.M11, m.M12, m.M21, m.M22, m.OffsetX, m.OffsetY);
        cairo_transform(cr, &cm);
    }
    // Centres the scaled image in the box. The offset is negative when the image is larger: 200
    // wide in 100 starts at -50 and loses 50 on either side.
    cairo_translate(cr, (w - sw * sx) / 2, (h - sh * sy) / 2);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, s, 0, 0);
    // The filter belongs to the pattern that cairo_set_source_surface has just created, so it has
    // to be set after that call.
    cairo_pattern_set_filter(cairo_get_source(cr), sx < 1 || sy < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

namespace {

// The caller owns the returned layout. A width of zero or less means no limit: neither wrapping
// nor ellipsis is set up.
PangoLayout* MakeLayout(PangoContext* context, const std::wstring& text, const TextStyle& st, double width) {
    PangoLayout* layout = pango_layout_new(context);
    TextFormat format;
    format.FontFamily = st.family;
    format.FontSize = st.size;
    format.FontWeight = st.weight;
    format.FontStyle = st.style;
    format.FontStretch = st.stretch;
    PangoFontDescription* fd = NewFontDescription(format);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    const std::string utf8 = platform::ToUtf8(text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    if (st.ellipsize && width > 0) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        // Pango measures in units of 1/PANGO_SCALE, hence the factor. Ellipsizing needs a width
        // even for unwrapped text; for wrapped text the height decides where it is cut, and a
        // negative height counts lines instead of units.
        if (st.wrapping == TextWrapping::NoWrap) pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        else if (st.maxLines > 0) pango_layout_set_height(layout, -st.maxLines);
        else if (st.maxHeight > 0) pango_layout_set_height(layout, static_cast<int>(st.maxHeight * PANGO_SCALE));
    }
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

}  // namespace

TextCache::TextCache() : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {}

TextCache::~TextCache() {
    for (auto& [key, e] : entries_) g_object_unref(e.layout);
    g_object_unref(context_);
}

// The slot lets one element keep several layouts. The weak owner is checked besides the address,
// because a new element may be allocated where a freed one was.
PangoLayout* TextCache::Get(const UIElement& owner, int slot, const std::wstring& text, const TextStyle& st,
                            double width) {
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

void TextCache::Trim() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.layout) g_object_unref(it->second.layout);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

IconCache::~IconCache() {
    for (auto& [key, s] : icons_)
        if (s) cairo_surface_destroy(s);
}

// Only lower-case ASCII letters, digits and hyphens pass, so a name cannot bring a slash or dot
// into the path built below.
cairo_surface_t* IconCache::Get(const std::wstring& name, bool large) {
    if (name.empty() || name.size() > 64) return nullptr;
    for (wchar_t c : name)
        if (!((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-')) return nullptr;
    const auto root = platform::Package::Current().InstalledLocation()->FsPath();
    const std::wstring rootText = root.wstring();
    if (rootText != root_) {
        // Another package folder: its icons may differ.
        for (auto& [key, s] : icons_)
            if (s) cairo_surface_destroy(s);
        icons_.clear();
        root_ = rootText;
    }
    // The null entry goes in first, so an icon that is missing or cannot be decoded is remembered
    // and not looked up again until the package folder changes.
    auto [it, added] = icons_.try_emplace({name, large}, nullptr);
    if (added) {
        const std::wstring file = L"Assets/Icons/" + name + (large ? L".scale-200.png" : L".png");
        if (auto path = platform::ResolveInside(root, file)) it->second = DecodeImageFile(path->string());
    }
    return it->second;
}

// A selected ContentControl is shown by its content, other items by their own text; no selection
// gives an empty string.
std::wstring ComboLabel(const ComboBox& combo) {
    auto item = combo.SelectedItem();
    if (!item) return {};
    if (auto cbi = std::dynamic_pointer_cast<ContentControl>(item)) return ToDisplayString(cbi->Content());
    return ToDisplayString(item);
}

// Centres by the logical height, which does not depend on the glyphs' ink: 20 in h = 40 starts at
// y = 10. The returned rectangle is the ink actually covered, in the caller's coordinates.
Rect DrawLine(cairo_t* cr, PangoLayout* layout, double x, double h, Color c) {
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    const double y = (h - logical.height) / 2;
    SetColor(cr, c);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    // Drops the current point left by the move, so the next path does not start from it.
    cairo_new_path(cr);
    return {x + ink.x, y + ink.y, double(ink.width), double(ink.height)};
}

}  // namespace ui::paint
