// Each element kind's own look, found by the kind the element reports: a
// kind without a look of its own takes its nearest base kind's.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/paint/Drawing.h"
#include "platform/paint/Painter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Items.h"

namespace ui::paint {

// Pairs the type record of a kind with the method that draws it. The map is a function static,
// built on the first call. LookOf searches it by address, so a kind is found only through the very
// record StaticType returns. A kind left out of the table is drawn with the look of its nearest
// listed base.
const std::unordered_map<const TypeInfo*, Painter::Look>& Painter::Looks() {
    static const std::unordered_map<const TypeInfo*, Look> table = {
        {&UIElement::StaticType(), &Painter::DrawBackground},
        {&Border::StaticType(), &Painter::As<Border, &Painter::DrawBorder>},
        {&Shape::StaticType(), &Painter::As<Shape, &Painter::DrawShape>},
        {&Rectangle::StaticType(), &Painter::As<Rectangle, &Painter::DrawRectangle>},
        {&Ellipse::StaticType(), &Painter::As<Ellipse, &Painter::DrawEllipse>},
        {&Line::StaticType(), &Painter::As<Line, &Painter::DrawLineShape>},
        {&Image::StaticType(), &Painter::As<Image, &Painter::DrawImage>},
        {&TextBlock::StaticType(), &Painter::As<TextBlock, &Painter::DrawTextBlock>},
        {&Slider::StaticType(), &Painter::As<Slider, &Painter::DrawSlider>},
        {&TextBox::StaticType(), &Painter::As<TextBox, &Painter::DrawTextBox>},
        {&ComboBox::StaticType(), &Painter::As<ComboBox, &Painter::DrawComboBox>},
        {&ListViewItem::StaticType(), &Painter::As<ListViewItem, &Painter::DrawListViewItem>},
        {&RadioButton::StaticType(), &Painter::As<RadioButton, &Painter::DrawRadioButton>},
        {&CheckBox::StaticType(), &Painter::As<CheckBox, &Painter::DrawCheckBox>},
        {&ButtonBase::StaticType(), &Painter::As<ButtonBase, &Painter::DrawButton>},
        {&AppBarButton::StaticType(), &Painter::As<AppBarButton, &Painter::DrawAppBarButton>},
        {&AppBarToggleButton::StaticType(), &Painter::As<AppBarToggleButton, &Painter::DrawAppBarToggleButton>},
        {&CaptureElement::StaticType(), &Painter::As<CaptureElement, &Painter::DrawCapture>},
    };
    return table;
}

// Walks from the type up its bases until one has a look, then keeps the answer in looks_ under the
// type first asked for, so the walk runs once per type. A type that is not in the table but
// derives from Rectangle ends at DrawRectangle. A chain with no entry at all keeps the
// DrawBackground set before the loop.
Painter::Look Painter::LookOf(const TypeInfo& type) {
    if (auto it = looks_.find(&type); it != looks_.end()) return it->second;
    const auto& table = Looks();
    Look look = &Painter::DrawBackground;
    for (const TypeInfo* t = &type; t; t = t->Base())
        if (auto it = table.find(t); it != table.end()) {
            look = it->second;
            break;
        }
    looks_.emplace(&type, look);
    return look;
}

// Runs one element's look in the element's own coordinates, its box reaching from 0,0 to w,h. The
// callers have already set the transform, the clip and the opacity group, so a look draws as if it
// stood alone.
void Painter::DrawSelf(cairo_t* cr, UIElement& e, double w, double h) {
    // No figure of a look joins a point another left behind.
    cairo_new_path(cr);
    (this->*LookOf(e.Type()))(cr, e, w, h);
    // A cairo path is not undone by cairo_restore. One left behind here would join the rectangle
    // DrawElement builds next to clip the children.
    cairo_new_path(cr);
}

namespace {

// The bounds of a rectangle of user space in device space.
Rect ToDevice(cairo_t* cr, double x1, double y1, double x2, double y2) {
    // All four corners are mapped, since under a rotation any of them can be the outermost. Turned
    // by 90 degrees, the box from 0,0 to 10,4 has its corners at x 0 and -4 and y 0 and 10, which
    // gives {-4, 0, 4, 10}.
    double xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
    // The bounds start inside out, so the first corner replaces all four of them.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        minX = std::min(minX, xs[i]), maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]), maxY = std::max(maxY, ys[i]);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const double x1 = std::max(a.X, b.X), y1 = std::max(a.Y, b.Y);
    const double x2 = std::min(a.Right(), b.Right()), y2 = std::min(a.Bottom(), b.Bottom());
    // Boxes that only touch count as not overlapping. The answer is then a zero box, not one with
    // a negative size.
    if (x2 <= x1 || y2 <= y1) return {0, 0, 0, 0};
    return {x1, y1, x2 - x1, y2 - y1};
}

}  // namespace

// Records in device space what a look has drawn. The matrix and the clip are read as they stand at
// the call, so ink, line, w and h must be in the coordinates current at that moment. A call made
// inside a look's own clip, as in DrawTextBox, also cuts the visible part to that clip.
void Painter::Mark(cairo_t* cr, DrawnMark::Kind kind, UIElement& e, Rect ink, double w, double h, bool trimmed,
                   const std::wstring& text, const Rect* line) {
    // Ink without an area leaves no mark, as with a text of nothing but spaces.
    if (!recordMarks_ || ink.Width <= 0 || ink.Height <= 0) return;
    DrawnMark m;
    m.kind = kind;
    m.element = e.SharedThis();
    m.ink = ToDevice(cr, ink.X, ink.Y, ink.Right(), ink.Bottom());
    m.box = ToDevice(cr, 0, 0, w, h);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const Rect clip = ToDevice(cr, x1, y1, x2, y2);
    m.visible = Intersect(m.ink, clip);
    // A caller that passes no line box gets the visible ink in its place.
    m.line = line ? Intersect(ToDevice(cr, line->X, line->Y, line->Right(), line->Bottom()), clip) : m.visible;
    m.trimmed = trimmed;
    m.layer = layer_;
    m.text = text;
    marks_.push_back(std::move(m));
}

// Marks a background fill and notes whether it hides what lies beneath. That takes full alpha,
// full brush opacity and no open group: inside an element of opacity 0.5 even a solid colour lets
// the things below show through.
void Painter::MarkFill(cairo_t* cr, UIElement& e, Color c, double opacity, double w, double h) {
    if (!recordMarks_ || c.A == 0 || opacity <= 0) return;
    Mark(cr, DrawnMark::Shape, e, {0, 0, w, h}, w, h);
    // Mark adds nothing for an empty box, and the last mark may then belong to another element.
    // The test keeps that element's flag from being overwritten.
    if (!marks_.empty() && marks_.back().element.lock().get() == &e)
        marks_.back().opaque = c.A == 255 && opacity >= 1 && groups_ == 0;
}

// Panels, pages, user controls and the other elements: their background.
void Painter::DrawBackground(cairo_t* cr, UIElement& e, double w, double h) {
    Color c;
    double bo = 1;
    // ColorOf puts the brush on the watch list even when it answers false, so an image brush is
    // followed from here too, together with its picture and its transform.
    if (ColorOf(e.Background(), c, bo)) {
        SetColor(cr, c, bo);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        MarkFill(cr, e, c, bo, w, h);
    } else if (auto ib = std::dynamic_pointer_cast<ImageBrush>(e.Background()); ib && ib->imageSource) {
        if (auto* s = bitmaps_.Surface(*ib->imageSource)) {
            DrawSurface(cr, s, w, h, ib->stretch, ib->transform);
            Mark(cr, DrawnMark::Picture, e, {0, 0, w, h}, w, h);
        }
    }
}

// Draws the background first and the border ring over it, so a translucent border lets the
// background show through. The background reaches under the ring to the outer edge.
void Painter::DrawBorder(cairo_t* cr, Border& border, double w, double h) {
    Color c;
    double bo = 1;
    const CornerRadius r = border.CornerRadius();
    if (ColorOf(border.Background(), c, bo)) {
        RoundedRect(cr, 0, 0, w, h, r);
        SetColor(cr, c, bo);
        cairo_fill(cr);
        MarkFill(cr, border, c, bo, w, h);
    } else if (auto ib = std::dynamic_pointer_cast<ImageBrush>(border.Background()); ib && ib->imageSource) {
        if (auto* s = bitmaps_.Surface(*ib->imageSource)) {
            // DrawSurface knows only a plain box, so the rounded corners come from a clip around
            // it. The restore drops that clip before the mark is made and the ring is drawn.
            cairo_save(cr);
            RoundedRect(cr, 0, 0, w, h, r);
            cairo_clip(cr);
            DrawSurface(cr, s, w, h, ib->stretch, ib->transform);
            cairo_restore(cr);
            Mark(cr, DrawnMark::Picture, border, {0, 0, w, h}, w, h);
        }
    }
    const Thickness t = border.BorderThickness();
    // One side with a thickness is enough. With only Bottom at 1 and no radius, the inner box is
    // one unit shorter than the outer one and the ring is a single line along the bottom.
    if (ColorOf(border.BorderBrush(), c, bo) && (t.Left > 0 || t.Top > 0 || t.Right > 0 || t.Bottom > 0)) {
        SetColor(cr, c, bo);
        // The ring between the outer edge and the edge inset by the thickness.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        RoundedRect(cr, 0, 0, w, h, r);
        // Each inner radius shrinks by the thicker of the two sides that meet at its corner. A
        // radius of 8 with sides of 2 leaves 6 inside; if one of those sides is 10, the result is
        // held at 0 and the inner corner is square.
        const CornerRadius inner{std::max(0.0, r.TopLeft - std::max(t.Left, t.Top)),
                                 std::max(0.0, r.TopRight - std::max(t.Right, t.Top)),
                                 std::max(0.0, r.BottomRight - std::max(t.Right, t.Bottom)),
                                 std::max(0.0, r.BottomLeft - std::max(t.Left, t.Bottom))};
        // A border too thick for its box leaves no hole: a width of 10 with 6 on the left and 6 on
        // the right gives max(0, -2) = 0, and the ring covers the whole box.
        RoundedRect(cr, t.Left, t.Top, std::max(0.0, w - t.Left - t.Right), std::max(0.0, h - t.Top - t.Bottom), inner);
        cairo_fill(cr);
        // The fill rule is part of the context's state and would otherwise stay even-odd for the
        // children drawn next.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
}

// Draws a shape from one path builder, called once for the fill and once for the stroke. The
// builder only adds a path to the context, moved inwards by the inset it is given; colour, width
// and marks are handled here. The fill comes first, so the stroke covers its edge.
void Painter::FillAndStroke(cairo_t* cr, Shape& shape, const std::function<void(double inset)>& path) {
    Color c;
    double bo = 1;
    const double st = std::max(0.0, shape.StrokeThickness());
    const Rect r = shape.LayoutRect();
    if (ColorOf(shape.Fill(), c, bo)) {
        path(0);
        SetColor(cr, c, bo);
        cairo_fill(cr);
        Mark(cr, DrawnMark::Shape, shape, {0, 0, r.Width, r.Height}, r.Width, r.Height);
    }
    if (ColorOf(shape.Stroke(), c, bo) && st > 0) {
        // Cairo centres a line on its path, so the path moves in by half the thickness to keep the
        // stroke inside the box. In a box 100 wide with a stroke of 4, the path runs from 2 to 98
        // and the line covers 0 to 100.
        path(st / 2);
        cairo_set_line_width(cr, st);
        SetColor(cr, c, bo);
        cairo_stroke(cr);
        Mark(cr, DrawnMark::Shape, shape, {0, 0, r.Width, r.Height}, r.Width, r.Height);
    }
}

void Painter::DrawShape(cairo_t* cr, Shape& shape, double w, double h) {
    FillAndStroke(cr, shape, [&](double inset) {
        // A stroke thicker than the box would turn the size negative; it is held at 0.
        cairo_rectangle(cr, inset, inset, std::max(0.0, w - 2 * inset), std::max(0.0, h - 2 * inset));
    });
}

void Painter::DrawRectangle(cairo_t* cr, Rectangle& rect, double w, double h) {
    // The radii are plain fields, so the rectangle itself goes on the watch list, where Read
    // compares both of them from frame to frame.
    Watch(&rect);
    FillAndStroke(cr, rect, [&](double inset) {
        // The smaller radius serves both directions. It shrinks with the inset so that the outer
        // edge of the stroke keeps the full radius: with a radius of 6 and a stroke of 4, the path
        // has radius 4 and the outer edge 6.
        const double rr = std::max(0.0, std::min(rect.RadiusX, rect.RadiusY) - inset);
        RoundedRect(cr, inset, inset, std::max(0.0, w - 2 * inset), std::max(0.0, h - 2 * inset), Uniform(rr));
    });
}

void Painter::DrawEllipse(cairo_t* cr, Ellipse& ellipse, double w, double h) {
    FillAndStroke(cr, ellipse, [&](double inset) {
        const double pw = std::max(0.0, w - 2 * inset), ph = std::max(0.0, h - 2 * inset);
        // Scaling by zero would put the context into an error state that stops all later drawing.
        // With no path added, the fill and the stroke simply draw nothing.
        if (pw <= 0 || ph <= 0) return;
        // A unit circle is scaled to the ellipse. For a box of 60 by 40 and an inset of 2, it is
        // centred at 30,20 and scaled by 28 and 18. The restore comes before the caller strokes,
        // so the line keeps an even width instead of being stretched along with the circle.
        cairo_save(cr);
        cairo_translate(cr, inset + pw / 2, inset + ph / 2);
        cairo_scale(cr, pw / 2, ph / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    });
}

void Painter::DrawLineShape(cairo_t* cr, Line& line, double w, double h) {
    Color c;
    double bo = 1;
    const double st = std::max(0.0, line.StrokeThickness());
    // ColorOf runs before the thickness test, so the brush is watched even while the line is not
    // drawn.
    if (!ColorOf(line.Stroke(), c, bo) || st <= 0) return;
    // The end points are free to lie outside the element's box, so the reach of the line is
    // reported. From 0,0 to 100,50 with a thickness of 4, that is -2,-2 with a size of 104 by 54.
    NoteInk(std::min(line.X1(), line.X2()) - st / 2, std::min(line.Y1(), line.Y2()) - st / 2,
            std::abs(line.X2() - line.X1()) + st, std::abs(line.Y2() - line.Y1()) + st, w, h);
    cairo_move_to(cr, line.X1(), line.Y1());
    cairo_line_to(cr, line.X2(), line.Y2());
    cairo_set_line_width(cr, st);
    SetColor(cr, c, bo);
    cairo_stroke(cr);
    Mark(cr, DrawnMark::Shape, line, {0, 0, w, h}, w, h);
}

void Painter::DrawImage(cairo_t* cr, Image& image, double w, double h) {
    // Watched before a surface is asked for, so a source that has nothing to show yet is still
    // followed and a later change of it is noticed.
    Watch(image.Source().get());
    if (auto src = image.Source())
        if (auto* s = bitmaps_.Surface(*src)) {
            DrawSurface(cr, s, w, h, image.Stretch());
            Mark(cr, DrawnMark::Picture, image, {0, 0, w, h}, w, h);
        }
}

// Draws the block in one of two ways. Wrapped text is placed by its layout alone, while unwrapped
// text is shifted by x here and cut at the sides of the box. The extents feed both the mark and
// NoteInk, which decides whether later changes can be drawn in place.
void Painter::DrawTextBlock(cairo_t* cr, TextBlock& text, double w, double h) {
    const std::wstring t = text.Text();
    // Runs hold their own text; the block hears nothing of their changes.
    if (!text.Inlines().empty()) WatchText(text, Watched::RichText);
    // Comes after the watch, so a block whose runs are all empty now is drawn once one of them
    // gets text.
    if (t.empty()) return;
    TextStyle st = StyleOf(text);
    st.wrapping = text.TextWrapping();
    st.alignment = text.TextAlignment();
    st.ellipsize = text.TextTrimming() != TextTrimming::None;
    // With a height limit, wrapped text ends in an ellipsis on the last line that fits the box.
    // Without trimming the limit stays 0 and the text may run past the bottom.
    if (st.ellipsize) st.maxHeight = h;
    // The colour is settled in steps, each overriding the one before: the theme's, the one
    // inherited from an enclosing control, the block's own brush, and the disabled colour. This
    // needs ColorOf to leave fg alone when it finds no solid brush.
    Color fg = inheritedForeground_ ? *inheritedForeground_ : theme_.foreground;
    double fo = 1;
    ColorOf(text.Foreground(), fg, fo);
    if (!text.IsEffectivelyEnabled()) fg = theme_.foregroundDisabled;
    PangoLayout* layout = text_->Get(text, 0, t, st, w);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    double x = 0;
    const bool single = st.wrapping == TextWrapping::NoWrap;
    if (single) {
        // Text wider than the box gets a negative x and is cut on both sides: 80 in a box of 50
        // starts at -15. Rounding down keeps the text on whole units, so 61 in a box of 100 starts
        // at 19, not 19.5.
        if (st.alignment == TextAlignment::Center) x = std::floor((w - logical.width) / 2);
        else if (st.alignment == TextAlignment::Right) x = w - logical.width;
    }
    const Rect lines{logical.x + x, double(logical.y), double(logical.width), double(logical.height)};
    Mark(cr, DrawnMark::Text, text, {ink.x + x, double(ink.y), double(ink.width), double(ink.height)}, w, h,
         pango_layout_is_ellipsized(layout), t, &lines);
    if (single) {
        // Unwrapped lines are aligned in the box and cut at its sides.
        ink.x += static_cast<int>(x);
        logical.x += static_cast<int>(x);
        // The width is worked out from the old x, so it has to come before x is raised to 0. Ink
        // at -15 with a width of 40 ends at 25 and keeps a width of 25; with x changed first, the
        // result would be 40.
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
        // Cuts only at the sides. The clip starts one combined height of box and text above the
        // top and is three of them tall: for a box of 20 and text of 18 it runs from -38 to 76.
        cairo_rectangle(cr, 0, -h - logical.height, w, 3 * (h + logical.height));
        cairo_clip(cr);
    }
    cairo_move_to(cr, x, 0);
    pango_cairo_show_layout(cr, layout);
    cairo_new_path(cr);
    if (single) cairo_restore(cr);
}

// Draws the caption, the track, the filled part and the thumb, in that order, so the thumb lies on
// top. The bubble with the value is only noted in tips_ here; DrawTips draws it at the end of the
// pass, above everything else.
void Painter::DrawSlider(cairo_t* cr, Slider& slider, double w, double h) {
    const bool enabled = slider.IsEffectivelyEnabled();
    if (!slider.Header().empty()) {
        // The caption, on its row above the track.
        TextStyle st = StyleOf(slider);
        st.size = 12;
        st.ellipsize = true;
        PangoLayout* layout = text_->Get(slider, 0, slider.Header(), st, w);
        // The caption is centred in its row, not in the whole slider. The row is held to the box
        // in case the slider is lower than the row.
        const Rect ink = DrawLine(cr, layout, 0, std::min(h, Slider::kHeaderHeight),
                                  enabled ? theme_.secondary : theme_.foregroundDisabled);
        Mark(cr, DrawnMark::Text, slider, ink, w, h, pango_layout_is_ellipsized(layout), slider.Header());
    }
    const Rect track = slider.TrackArea();
    const Point thumb = slider.PointForValue(slider.Value());
    const bool horizontal = slider.Orientation() == Orientation::Horizontal;
    const Point from = slider.PointForValue(slider.Minimum()), to = slider.PointForValue(slider.Maximum());
    // The track between the thumb's two ends, filled from the minimum to the thumb.
    auto bar = [&](Point a, Point b) {
        // The bar reaches 2 past each end and is 4 thick, so its round ends are centred on the two
        // points: from 10 to 110 it starts at 8 and is 104 long. The smaller coordinate and the
        // absolute distance let the ends come in either order.
        if (horizontal)
            RoundedRect(cr, std::min(a.X, b.X) - 2, track.Y + track.Height / 2 - 2, std::abs(b.X - a.X) + 4, 4,
                        Uniform(2));
        else
            RoundedRect(cr, track.Width / 2 - 2, std::min(a.Y, b.Y) - 2, 4, std::abs(b.Y - a.Y) + 4, Uniform(2));
        cairo_fill(cr);
    };
    SetColor(cr, theme_.track);
    bar(from, to);
    SetColor(cr, enabled ? theme_.accent : theme_.foregroundDisabled);
    bar(from, thumb);
    SetColor(cr, enabled ? theme_.foreground : theme_.foregroundDisabled);
    cairo_new_path(cr);
    cairo_arc(cr, thumb.X, thumb.Y, Slider::kThumbRadius, 0, 2 * M_PI);
    cairo_fill(cr);
    if (slider.IsDragging()) {
        Tip tip;
        // By the time the tips are drawn this element's transform is gone, so the matrix is kept
        // with the point it applies to.
        cairo_get_matrix(cr, &tip.matrix);
        tip.at = thumb;
        const double step = slider.StepFrequency(), v = slider.Value();
        wchar_t buf[64];
        // The number of decimals follows the step, but a whole value is shown without any. With a
        // step of 0.5, 2.5 reads "2.5" and 3 reads "3"; with a step of 0.25, 0.75 reads "0.75".
        if (step >= 1 || std::abs(v - std::round(v)) < 1e-9) std::swprintf(buf, 64, L"%.0f", v);
        else if (step >= 0.1) std::swprintf(buf, 64, L"%.1f", v);
        else std::swprintf(buf, 64, L"%.2f", v);
        tip.text = buf;
        tip.slider = slider.SharedThis();
        tips_.push_back(std::move(tip));
    }
}

// Runs last in DrawPass and empties tips_. The list holds sliders weakly, so a tip whose slider is
// gone is passed over.
void Painter::DrawTips(cairo_t* cr) {
    for (const Tip& tip : tips_) {
        auto slider = tip.slider.lock();
        if (!slider) continue;
        cairo_save(cr);
        // Replaces the current matrix instead of adding to it, since the saved one already holds
        // every transform above the slider.
        cairo_set_matrix(cr, &tip.matrix);
        TextStyle st;
        st.size = 13;
        st.weight = FontWeight::SemiBold;
        // Slot 1 belongs to the tip, as the caption uses slot 0 of the same slider. In a shared
        // slot the two texts would push each other out of the cache.
        PangoLayout* layout = text_->Get(*slider, 1, tip.text, st, -1);
        int lw = 0, lh = 0;
        pango_layout_get_pixel_size(layout, &lw, &lh);
        // The bubble leaves 8 on either side of the text and 4 above and below, and is never
        // narrower than 32. Text 10 wide gets a bubble of 32, text 40 wide one of 56.
        const double bw = std::max(32.0, lw + 16.0), bh = lh + 8.0;
        double x = tip.at.X - bw / 2, y = tip.at.Y - Slider::kThumbRadius - 8 - bh;
        // Below the thumb when the window has no room above it.
        double dx = x, dy = y;
        cairo_user_to_device(cr, &dx, &dy);
        // The test uses device space, where 0 is the top of the frame, because y in the slider's
        // own space says nothing about the window's edge.
        if (dy < 0) y = tip.at.Y + Slider::kThumbRadius + 8;
        RoundedRect(cr, x, y, bw, bh, Uniform(theme_.cornerRadius));
        SetColor(cr, theme_.control);
        // The path is kept so that the stroke after it follows the same outline.
        cairo_fill_preserve(cr);
        SetColor(cr, theme_.accent);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        SetColor(cr, theme_.foreground);
        cairo_move_to(cr, x + (bw - lw) / 2, y + 4);
        pango_cairo_show_layout(cr, layout);
        cairo_new_path(cr);
        cairo_restore(cr);
        // The tip lies outside the slider's box: changes draw whole frames.
        inkOutside_ = true;
    }
    tips_.clear();
}

// Draws the face, then the selection, the text and the caret inside a clip, so that long text
// cannot cover the frame line. Text and placeholder use slots 0 and 1, so both layouts stay cached
// while the box changes between them.
void Painter::DrawTextBox(cairo_t* cr, TextBox& box, double w, double h) {
    Color c;
    double bo = 1;
    const bool enabled = box.IsEffectivelyEnabled();
    const bool focused = box.FocusState() != FocusState::Unfocused;
    RoundedRect(cr, 0.5, 0.5, std::max(0.0, w - 1), std::max(0.0, h - 1), Uniform(theme_.cornerRadius));
    if (!ColorOf(box.Background(), c, bo)) c = enabled ? theme_.control : theme_.controlDisabled, bo = 1;
    SetColor(cr, c, bo);
    cairo_fill_preserve(cr);
    SetColor(cr, focused ? theme_.accent : theme_.border);
    cairo_set_line_width(cr, focused ? 2 : 1);
    cairo_stroke(cr);
    const Thickness pad = box.Padding();
    const double x0 = std::max(6.0, pad.Left);
    const TextStyle st = StyleOf(box);
    cairo_save(cr);
    cairo_rectangle(cr, 2, 2, std::max(0.0, w - 4), std::max(0.0, h - 4));
    cairo_clip(cr);
    const std::wstring& t = box.Text();
    // The box's text scrolls inside it: it is never outside by mistake.
    if (focused && box.SelectionLength() > 0) {
        // The selection behind the text, in the accent at 40 %.
        const double x1 = box.OffsetOf(box.SelectionStart()), x2 = box.OffsetOf(box.SelectionStart() + box.SelectionLength());
        SetColor(cr, theme_.accent, 0.4);
        cairo_rectangle(cr, x1, h * 0.2, x2 - x1, h * 0.6);
        cairo_fill(cr);
    }
    // The placeholder shows only while the box is empty and unfocused. An empty box with the focus
    // shows just the caret.
    if (t.empty()) {
        if (!focused && !box.PlaceholderText().empty())
            Mark(cr, DrawnMark::Text, box,
                 DrawLine(cr, text_->Get(box, 1, box.PlaceholderText(), st, -1), x0, h, theme_.placeholder), w, h, true,
                 box.PlaceholderText());
    } else {
        Color fg = enabled ? theme_.foreground : theme_.foregroundDisabled;
        double fo = 1;
        if (enabled) ColorOf(box.Foreground(), fg, fo);
        // DrawLine runs first and hands its ink to Mark. Both happen inside the clip, so the
        // visible part of the mark ends where the box cuts the text.
        Mark(cr, DrawnMark::Text, box, DrawLine(cr, text_->Get(box, 0, t, st, -1), x0, h, fg), w, h, true, t);
    }
    if (focused && !box.IsReadOnly()) {
        const double cx = box.OffsetOf(box.CaretIndex());
        SetColor(cr, theme_.accent);
        // Rounded down so that the caret's left edge falls on a whole unit.
        cairo_rectangle(cr, std::floor(cx), h * 0.2, 1.5, h * 0.6);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Draws the closed box with its label and chevron; the open list is not drawn here. The accent
// outline shows that the list is open.
void Painter::DrawComboBox(cairo_t* cr, ComboBox& combo, double w, double h) {
    const bool enabled = combo.IsEffectivelyEnabled();
    RoundedRect(cr, 0.5, 0.5, std::max(0.0, w - 1), std::max(0.0, h - 1), Uniform(theme_.cornerRadius));
    SetColor(cr, enabled ? theme_.control : theme_.controlDisabled);
    cairo_fill_preserve(cr);
    SetColor(cr, combo.IsDropDownOpen() ? theme_.accent : theme_.border);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    const TextStyle st = StyleOf(combo);
    const std::wstring label = ComboLabel(combo);
    // The label can come from the content of the selected item, so the text itself is compared
    // between frames rather than just the combo's own state.
    WatchText(combo, Watched::ComboLabel);
    cairo_save(cr);
    // The right side is kept free for the chevron. At a width of 120 the clip runs from 2 to 94,
    // the label may fill 8 to 92, and the chevron lies between 100 and 112.
    cairo_rectangle(cr, 2, 2, std::max(0.0, w - 28), std::max(0.0, h - 4));
    cairo_clip(cr);
    if (!label.empty()) {
        TextStyle trimmed = st;
        trimmed.ellipsize = true;
        // The width is held at 1 or more because the cache takes 0 or less as no width, and the
        // label would then not be shortened at all.
        const Rect ink = DrawLine(cr, text_->Get(combo, 0, label, trimmed, std::max(1.0, w - 36)), 8, h,
                                  enabled ? theme_.foreground : theme_.foregroundDisabled);
        Mark(cr, DrawnMark::Text, combo, ink, w, h, true, label);
    }
    cairo_restore(cr);
    // The chevron.
    SetColor(cr, enabled ? theme_.foreground : theme_.foregroundDisabled);
    cairo_move_to(cr, w - 20, h / 2 - 3);
    cairo_line_to(cr, w - 14, h / 2 + 3);
    cairo_line_to(cr, w - 8, h / 2 - 3);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The selection is painted over the item's own background. Its outline is 2 wide on a path moved
// in by 1, so it covers the outer 2 units and stays in the box.
void Painter::DrawListViewItem(cairo_t* cr, ListViewItem& item, double w, double h) {
    Color c;
    double bo = 1;
    if (ColorOf(item.Background(), c, bo)) {
        SetColor(cr, c, bo);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    }
    if (item.IsSelected()) {
        SetColor(cr, theme_.selection);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        SetColor(cr, theme_.accent);
        cairo_rectangle(cr, 1, 1, std::max(0.0, w - 2), std::max(0.0, h - 2));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

// Draws only the circle, at the left edge and centred in the height. At a height of 32, d is 20,
// the ring's path has radius 9 and reaches 10 with its line, and the dot has radius 5. A state
// without a value draws like an unchecked one.
void Painter::DrawRadioButton(cairo_t* cr, RadioButton& radio, double w, double h) {
    const bool enabled = radio.IsEffectivelyEnabled();
    const double d = std::min(20.0, h), cy = h / 2;
    // The circle is sized by the height alone, so in a narrow box it can pass the right edge: 20
    // in a box 8 wide lies beyond 17.5 and sets inkOutside_.
    NoteInk(0, 0, d, h, w, h);
    SetColor(cr, enabled ? theme_.border : theme_.foregroundDisabled);
    cairo_arc(cr, d / 2, cy, d / 2 - 1, 0, 2 * M_PI);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (radio.IsChecked().value_or(false)) {
        SetColor(cr, enabled ? theme_.accent : theme_.foregroundDisabled);
        cairo_arc(cr, d / 2, cy, d / 4, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void Painter::DrawCheckBox(cairo_t* cr, CheckBox& check, double w, double h) {
    const bool enabled = check.IsEffectivelyEnabled();
    const double d = std::min(20.0, h), y = (h - d) / 2;
    NoteInk(0, 0, d, h, w, h);
    const auto state = check.IsChecked();
    RoundedRect(cr, 1, y + 1, d - 2, d - 2, Uniform(3));
    // A state without a value gets the filled box as well; the mark drawn on it tells the two
    // apart.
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
    // Comparing the optional with true is false for an empty one, so three cases remain: a tick
    // for true, a dash for no value and nothing for false. With d at 20 and y at 6, the tick runs
    // from 5,16 over 8.4,19.6 to 15,12.4.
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
}

// The face is painted in layers: a colour, then a picture if the background is one, then the
// border. The content is drawn later as children.
void Painter::DrawButton(cairo_t* cr, ButtonBase& button, double w, double h) {
    Color c;
    double bo = 1;
    const bool enabled = button.IsEffectivelyEnabled();
    // Toggle buttons have no look of their own in the table, so the checked state is looked up
    // here.
    auto* toggle = dynamic_cast<ToggleButton*>(&button);
    const bool checked = toggle && toggle->IsChecked().value_or(false);
    if (ColorOf(button.Background(), c, bo)) {
        if (button.IsPressed()) c = theme_.controlPressed;
    } else {
        bo = 1;
        // Without a solid background the state picks the colour, and the first match wins:
        // disabled, pressed, checked, normal. An image brush also comes this way, so the theme's
        // colour lies beneath a picture with clear parts.
        c = !enabled ? theme_.controlDisabled
            : button.IsPressed() ? theme_.controlPressed
            : checked ? theme_.accent
            : theme_.control;
    }
    RoundedRect(cr, 0, 0, w, h, Uniform(theme_.cornerRadius));
    SetColor(cr, c, bo);
    cairo_fill(cr);
    // A picture as the background is the button's face.
    if (auto ib = std::dynamic_pointer_cast<ImageBrush>(button.Background()); ib && ib->imageSource) {
        Watch(ib.get());
        if (auto* s = bitmaps_.Surface(*ib->imageSource)) {
            cairo_save(cr);
            RoundedRect(cr, 0, 0, w, h, Uniform(theme_.cornerRadius));
            cairo_clip(cr);
            DrawSurface(cr, s, w, h, ib->stretch, ib->transform);
            cairo_restore(cr);
            Mark(cr, DrawnMark::Picture, button, {0, 0, w, h}, w, h);
        }
    }
    const Thickness t = button.BorderThickness();
    if (ColorOf(button.BorderBrush(), c, bo) && t.Left > 0) {
        // The left thickness stands for all four sides, and half of it is the inset. At 2, the
        // path of a button 100 wide runs from 1 to 99 and the line covers 0 to 100.
        RoundedRect(cr, t.Left / 2, t.Left / 2, std::max(0.0, w - t.Left), std::max(0.0, h - t.Left),
                    Uniform(theme_.cornerRadius));
        SetColor(cr, c, bo);
        cairo_set_line_width(cr, t.Left);
        cairo_stroke(cr);
    }
}

void Painter::DrawAppBarButton(cairo_t* cr, AppBarButton& button, double w, double h) {
    DrawBarButton(cr, button, button.Icon(), button.Label(), false, w, h);
}

void Painter::DrawAppBarToggleButton(cairo_t* cr, AppBarToggleButton& button, double w, double h) {
    DrawBarButton(cr, button, button.Icon(), button.Label(), button.IsChecked().value_or(false), w, h);
}

// Shared by both kinds of bar button. It measures the icon and the label first, then places them
// as one block in the middle of the height, because the top depends on how many lines the label
// takes.
void Painter::DrawBarButton(cairo_t* cr, ButtonBase& button, const std::wstring& icon, const std::wstring& label,
                            bool checked, double w, double h) {
    Color c;
    double bo = 1;
    const bool enabled = button.IsEffectivelyEnabled();
    // Bars show through a bar button; a press darkens it.
    if (ColorOf(button.Background(), c, bo)) {
        // The opacity goes back to 1 with the pressed colour, so a press shows fully on a button
        // with a faint brush.
        if (button.IsPressed()) c = theme_.controlPressed, bo = 1;
        RoundedRect(cr, 0, 0, w, h, Uniform(theme_.cornerRadius));
        SetColor(cr, c, bo);
        cairo_fill(cr);
    } else if (button.IsPressed()) {
        RoundedRect(cr, 0, 0, w, h, Uniform(theme_.cornerRadius));
        SetColor(cr, theme_.controlPressed);
        cairo_fill(cr);
    }
    Color fg = theme_.foreground;
    double fo = 1;
    if (!enabled) fg = theme_.foregroundDisabled;
    else if (checked) fg = theme_.accent;
    else ColorOf(button.Foreground(), fg, fo);

    // The icon at 2x where the frame is drawn at twice the size or more.
    double sx = 1, sy = 0;
    // Measures how long one unit of the element becomes on the device. Both parts are needed under
    // a rotation: at twice the size and turned by 90 degrees the result is 0,2, and hypot still
    // gives 2.
    cairo_user_to_device_distance(cr, &sx, &sy);
    cairo_surface_t* picture = icons_->Get(icon, std::hypot(sx, sy) > 1.5);
    const double iconSize = picture ? std::min({kAppBarIconSize, w, h}) : 0;

    PangoLayout* layout = nullptr;
    PangoRectangle ink{}, logical{};
    const double lineHeight = std::ceil(kAppBarLabelSize * 1.2);
    if (!label.empty()) {
        TextStyle st;
        st.family = button.FontFamily();
        st.size = kAppBarLabelSize;
        st.wrapping = TextWrapping::WrapWholeWords;
        st.alignment = TextAlignment::Center;
        st.ellipsize = true;
        // A second line where the button is tall enough for it.
        st.maxLines = h - iconSize - 2 >= 2 * lineHeight + 2 ? 2 : 1;
        // Slot 10 holds the label. The width leaves 2 free on each side, which is why the text is
        // drawn from x = 2.
        layout = text_->Get(button, 10, label, st, std::max(1.0, w - 4));
        pango_layout_get_pixel_extents(layout, &ink, &logical);
    }
    const double gap = picture && layout ? 2 : 0;
    const double total = iconSize + gap + (layout ? logical.height : 0);
    // An icon of 20, a gap of 2 and a label of 14 make 36, so in a height of 48 they start at 6.
    // Content taller than the button starts at 0 and runs over at the bottom, not at both ends.
    const double top = std::max(0.0, std::floor((h - total) / 2));
    if (picture) {
        const double x = std::floor((w - iconSize) / 2);
        // Scaling by the picture's own width makes the normal and the large picture come out at
        // the same size: 40 pixels in an icon of 20 gives 0.5.
        const double scale = iconSize / cairo_image_surface_get_width(picture);
        cairo_save(cr);
        cairo_translate(cr, x, top);
        cairo_scale(cr, scale, scale);
        SetColor(cr, fg, fo);
        // The picture serves as a stencil: its alpha lets the text colour through and its own
        // colours are not used. That is how the icon follows the disabled and checked states.
        cairo_mask_surface(cr, picture, 0, 0);
        cairo_restore(cr);
        Mark(cr, DrawnMark::Icon, button, {x, top, iconSize, iconSize}, w, h, false, icon);
    }
    if (layout) {
        const double y = top + iconSize + gap;
        SetColor(cr, fg, fo);
        cairo_move_to(cr, 2, y);
        pango_cairo_show_layout(cr, layout);
        cairo_new_path(cr);
        Mark(cr, DrawnMark::Text, button, {2.0 + ink.x, y + ink.y, double(ink.width), double(ink.height)}, w, h,
             pango_layout_is_ellipsized(layout), label);
    }
}

// Fills the box with one fixed colour. The element is not consulted, and no mark is recorded.
void Painter::DrawCapture(cairo_t* cr, CaptureElement&, double w, double h) {
    SetColor(cr, {0xFF, 0, 0, 0});
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

}  // namespace ui::paint
