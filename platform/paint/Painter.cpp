#include "platform/paint/Painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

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
    if (width > 0) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, st.wrapping == TextWrapping::NoWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        if (st.wrapping == TextWrapping::NoWrap) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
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

Painter::~Painter() = default;

void Painter::Paint(cairo_t* cr, Window& window) {
    stats_ = {};
    bounds_.clear();
    bounds_.reserve(256);
    cairo_save(cr);
    SetColor(cr, theme_.page);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (auto content = window.Content()) {
        content->UpdateLayout();
        PaintTree(cr, content);
    }
    for (auto& popup : window.OpenPopups()) {
        auto child = popup->Child();
        if (!child || child->Visibility() != Visibility::Visible) continue;
        // A popup's content lies above everything, wherever the popup sits.
        cairo_save(cr);
        ApplyMatrix(cr, child->LocalToRoot());
        const Rect r = child->LayoutRect();
        DrawElement(cr, *child, r.Width, r.Height);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    bounds_.clear();
    bitmaps_.Trim();
    text_->Trim();
}

Rect Painter::SubtreeBounds(UIElement& e) {
    const Rect r = e.LayoutRect();
    if (e.ClipsChildren()) return {0, 0, r.Width, r.Height};
    const auto children = e.Children();
    if (children.empty()) return {0, 0, r.Width, r.Height};
    if (auto it = bounds_.find(&e); it != bounds_.end()) return it->second;
    double x1 = 0, y1 = 0, x2 = r.Width, y2 = r.Height;
    {
        for (auto& c : children) {
            if (!c || c->Visibility() != Visibility::Visible || IsPopup(*c)) continue;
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
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    PaintTree(cr, e, Rect{x1, y1, x2 - x1, y2 - y1});
}

void Painter::PaintTree(cairo_t* cr, const UIElementPtr& e, const Rect& clip) {
    if (!e || e->Visibility() != Visibility::Visible) return;
    if (IsPopup(*e)) return;  // drawn above the page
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
    cairo_save(cr);
    if (auto clip = e.Clip()) {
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
            else if (BrushColor(control->Foreground(), fg, fo))
                inheritedForeground_ = fg;
        }
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        const Rect clip{x1, y1, x2 - x1, y2 - y1};
        for (auto& c : children) PaintTree(cr, c, clip);
        inheritedForeground_ = saved;
        cairo_restore(cr);
    }
    if (auto* sv = dynamic_cast<ScrollViewer*>(&e)) DrawScrollBars(cr, *sv, w, h);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
    }
    cairo_restore(cr);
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
}

void Painter::DrawSelf(cairo_t* cr, UIElement& e, double w, double h) {
    Color c;
    double bo = 1;
    const bool enabled = e.IsEffectivelyEnabled();

    if (auto* border = dynamic_cast<Border*>(&e)) {
        const CornerRadius r = border->CornerRadius();
        if (BrushColor(border->Background(), c, bo)) {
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
        if (BrushColor(border->BorderBrush(), c, bo) && (t.Left > 0 || t.Top > 0 || t.Right > 0 || t.Bottom > 0)) {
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
            if (BrushColor(shape->Stroke(), c, bo) && st > 0) {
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
                const double rr = std::max(0.0, std::min(rect->RadiusX, rect->RadiusY) - inset);
                RoundedRect(cr, x, y, pw, ph, Uniform(rr));
            } else {
                cairo_rectangle(cr, x, y, pw, ph);
            }
        };
        if (BrushColor(shape->Fill(), c, bo)) {
            path(0);
            SetColor(cr, c, bo);
            cairo_fill(cr);
        }
        if (BrushColor(shape->Stroke(), c, bo) && st > 0) {
            path(st / 2);
            cairo_set_line_width(cr, st);
            SetColor(cr, c, bo);
            cairo_stroke(cr);
        }
        return;
    }

    if (auto* image = dynamic_cast<Image*>(&e)) {
        if (auto src = image->Source())
            if (auto* s = bitmaps_.Surface(*src)) DrawSurface(cr, s, w, h, image->Stretch());
        return;
    }

    if (auto* text = dynamic_cast<TextBlock*>(&e)) {
        const std::wstring t = text->Text();
        if (t.empty()) return;
        TextStyle st{FamilyOf(text->FontFamily(), theme_), text->FontSize(), text->FontWeight(), text->TextWrapping(),
                     text->TextAlignment()};
        Color fg = inheritedForeground_ ? *inheritedForeground_ : theme_.foreground;
        double fo = 1;
        BrushColor(text->Foreground(), fg, fo);
        if (!enabled) fg = theme_.foregroundDisabled;
        PangoLayout* layout = text_->Get(e, 0, t, st, w);
        SetColor(cr, fg, fo);
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout(cr, layout);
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
        if (!BrushColor(box->Background(), c, bo)) c = enabled ? theme_.control : theme_.controlDisabled, bo = 1;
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
            if (enabled) BrushColor(box->Foreground(), fg, fo);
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
        std::wstring label;
        if (auto item = combo->SelectedItem()) {
            if (auto cbi = std::dynamic_pointer_cast<ContentControl>(item))
                label = ToDisplayString(cbi->Content());
            else
                label = ToDisplayString(item);
        }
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
        if (BrushColor(item->Background(), c, bo)) {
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
        if (BrushColor(button->Background(), c, bo)) {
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
        if (BrushColor(button->BorderBrush(), c, bo) && t.Left > 0) {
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
    if (BrushColor(e.Background(), c, bo)) {
        SetColor(cr, c, bo);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    } else if (auto ib = std::dynamic_pointer_cast<ImageBrush>(e.Background()); ib && ib->imageSource) {
        if (auto* s = bitmaps_.Surface(*ib->imageSource)) DrawSurface(cr, s, w, h, ib->stretch, ib->transform);
    }
}

}  // namespace ui::paint
