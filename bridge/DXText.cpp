// Text and sticker drawing of the renderer.

#include <algorithm>
#include <cmath>

#include "bridge/DXImageSource.h"
#include "bridge/Fonts.h"
#include "bridge/RenderLibraries.h"
#include "bridge/SVGPathDataParser.h"
#include "content/ColorPalette.h"
#include "platform/Text.h"

namespace Velmora_ {

namespace {

// An opacity other than 1 replaces the alpha byte.
uint32_t WithOpacity(uint32_t argb, float opacity) {
    if (opacity == 1.0f) return argb;
    // The new alpha is truncated, not rounded, and not multiplied with the old one: 0x80FF0000 at
    // opacity 0.5 gives 127.5, so 0x7FFF0000. NaN fails the self-comparison and becomes 0, because
    // clamp would pass it on and converting it to int is undefined.
    const float scaled = opacity * 255.0f;
    const int a = scaled == scaled ? int(std::clamp(scaled, 0.0f, 255.0f)) : 0;
    return (argb & 0x00FFFFFFu) | uint32_t(a) << 24;
}

uint32_t Palette(int32_t index) { return morvex::ColorPalette::GetInstance().GetColor(index); }

}  // namespace

// Draws the source picture first, then one text laid out by Pango in box. Even when no font
// results, the picture has been drawn. transform_ is left at the text's placement on return.
void DXImageSource::DrawText(const std::wstring& text, const std::wstring& fontFilePath, const std::wstring& fontFamily,
                             Rect box, float angle, float opacity, int32_t fontSize, uint32_t color, int32_t,
                             int32_t alignment, bool bold, bool italic, bool flipHorizontal, bool flipVertical,
                             bool fillBox) {
    if (!cr_) return;
    if (source_) DrawBitmap();

    std::shared_ptr<TextFormat> format;
    if (fontFilePath.empty()) {
        // Both creators leave format null on failure, for example for a font size of 0. A file
        // that does not resolve leaves it null too; there is no fallback to a system font.
        CreateSystemTextFormat(fontFamily, bold, float(fontSize), italic, format);
    } else if (auto file = ResolveFontFile(fontFilePath)) {
        CreateTextFormatFromFontFile(*file, fontFamily, bold, float(fontSize), italic, format);
    }
    if (!format) return;

    const PointF c{box.X + box.Width * 0.5f, box.Y + box.Height * 0.5f};
    // The leftmost factor applies first: move the centre to the origin, flip, rotate, move back.
    // With X 10 and Width 100 the centre is 60, so a horizontal flip without rotation takes x = 10
    // to -50, 50 and finally 110, the right edge.
    transform_ = Matrix3x2::Translation(-c.x, -c.y) *
                 Matrix3x2::Scale(flipHorizontal ? -1.0f : 1.0f, flipVertical ? -1.0f : 1.0f) *
                 Matrix3x2::Rotation(angle) * Matrix3x2::Translation(c.x, c.y);

    if (fillBox) {
        // The layer confines Clear to the placed box. This path uses the alpha in color itself;
        // text and opacity play no part.
        PushLayer(PathGeometry::Rectangle({box.X, box.Y, box.X + box.Width, box.Y + box.Height}), transform_);
        Clear({uint8_t(color >> 24), uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)});
        PopLayer();
        return;
    }

    PangoFontMap* map = format->collection->NewFontMap();
    if (!map) return;
    PangoContext* context = Render().pango_font_map_create_context(map);
    cairo_font_options_t* options = Render().cairo_font_options_create();
    // Without hinting, glyph shapes and advances are not snapped to the pixel grid, which suits
    // text that may be rotated. The context copies the options, so they can be destroyed right
    // after.
    Render().cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    Render().cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    Render().cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    Render().pango_cairo_context_set_font_options(context, options);
    Render().cairo_font_options_destroy(options);
    Render().pango_context_set_language(context, Render().pango_language_from_string(format->locale.c_str()));

    PangoLayout* layout = Render().pango_layout_new(context);
    const std::string utf8 = platform::ToUtf8(text);
    // Pango takes the length in UTF-8 bytes, not in characters.
    Render().pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
    PangoFontDescription* desc = format->NewDescription();
    Render().pango_layout_set_font_description(layout, desc);
    Render().pango_font_description_free(desc);
    // Pango counts 1024 units per pixel, so a width of 200 becomes 204800. The cap of 1e6 pixels
    // keeps the product, 1,024,000,000, within an int. Without a positive width the layout stays
    // unlimited and does not wrap.
    if (box.Width > 0) Render().pango_layout_set_width(layout, int(std::min(double(box.Width), 1e6) * PANGO_SCALE));
    Render().pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    switch (alignment) {
        case 1: Render().pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
        case 2: Render().pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
        default: Render().pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    }

    Render().cairo_save(cr_);
    // The clip is set under the text's transform, so it turns with the box and cuts off lines that
    // run past it. If the matrix is refused, nothing is drawn, but the restore and the releases
    // below still run.
    if (SetCairoMatrix(transform_)) {
        Render().cairo_new_path(cr_);
        Render().cairo_rectangle(cr_, box.X, box.Y, box.Width, box.Height);
        Render().cairo_clip(cr_);
        SetSourceColor(WithOpacity(color, opacity));
        Render().cairo_move_to(cr_, box.X, box.Y);
        // This must follow SetCairoMatrix, since the context picks up the current cairo matrix
        // here. The layout caches its measurements, so it has to be told that the context changed.
        Render().pango_cairo_update_context(cr_, context);
        Render().pango_layout_context_changed(layout);
        Render().pango_cairo_show_layout(cr_, layout);
    }
    Render().cairo_restore(cr_);
    Render().g_object_unref(layout);
    Render().g_object_unref(context);
    Render().g_object_unref(map);
}

// Stretches the path's bounds to width by height, without keeping the aspect ratio, and draws the
// source picture, the fill and the outline in that order. A colour index of -1 leaves out that
// part, except that an inverted fill then takes the stroke colour.
void DXImageSource::DrawSticker(const std::wstring& pathData, int32_t fillColorIndex, int32_t strokeColorIndex,
                                float x, float y, float width, float height, float angle, float fillOpacity,
                                float strokeOpacity, bool flipHorizontal, bool flipVertical, bool invert) {
    if (!cr_) return;
    if (source_) DrawBitmap();
    const PathGeometry g = ParsePathData(pathData);
    RectF b;
    // No figure, a point or a straight line: no area to fit to the box.
    if (!g.GetBounds(b)) return;
    const float bw = b.Width(), bh = b.Height();
    // Written as a negation so that NaN is refused as well; the divisions below need positive
    // sizes.
    if (!(bw > 0) || !(bh > 0)) return;
    const float sx = width / bw, sy = height / bh;
    // Scaling comes first, so the shift to the origin uses the scaled left edge. With bounds from
    // 10 to 30 and width 100, sx is 5: x = 10 goes to 50, then 0, then -50 about the centre, and
    // back to 0, or to 100 when flipped, before x is added.
    const Matrix3x2 m = Matrix3x2::Scale(sx, sy) * Matrix3x2::Translation(-sx * b.left, -sy * b.top) *
                        Matrix3x2::Translation(-width / 2, -height / 2) *
                        Matrix3x2::Scale(flipHorizontal ? -1.0f : 1.0f, flipVertical ? -1.0f : 1.0f) *
                        Matrix3x2::Rotation(angle) * Matrix3x2::Translation(width / 2, height / 2) *
                        Matrix3x2::Translation(x, y);
    if (!invert) {
        transform_ = m;
        if (fillColorIndex != -1) FillGeometry(g, WithOpacity(Palette(fillColorIndex), fillOpacity), true);
    } else if (transform_.IsInvertible()) {
        // The renderer's rectangle minus the placed shape.
        const int32_t index = fillColorIndex != -1 ? fillColorIndex : strokeColorIndex;
        Render().cairo_save(cr_);
        // The points are transformed by AppendTo itself, so cairo's own matrix must be the
        // identity or they would be transformed twice.
        Render().cairo_identity_matrix(cr_);
        Render().cairo_new_path(cr_);
        PathGeometry::Rectangle({0, 0, float(width_), float(height_)}).AppendTo(cr_, transform_);
        Render().cairo_clip(cr_);
        // The oversized rectangle is the outer contour. Under the even-odd rule a point outside
        // the shape is enclosed once and filled, while one inside a simple shape is enclosed twice
        // and left open. The clip above limits the result to the renderer's area.
        Render().cairo_rectangle(cr_, -65536, -65536, 131072, 131072);
        if (m.IsInvertible()) g.AppendTo(cr_, m * transform_);
        Render().cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        SetSourceColor(WithOpacity(Palette(index), fillOpacity));
        Render().cairo_fill(cr_);
        Render().cairo_restore(cr_);
    }
    if (strokeColorIndex != -1) {
        transform_ = m;
        Render().cairo_save(cr_);
        if (SetCairoMatrix(m)) {
            Render().cairo_new_path(cr_);
            g.AppendTo(cr_, Matrix3x2::Identity());
            // The path is added in its own units under matrix m, so the pen is scaled too: at sx =
            // 5 a vertical edge is drawn 5 units wide.
            Render().cairo_set_line_width(cr_, 1.0);
            SetSourceColor(WithOpacity(Palette(strokeColorIndex), strokeOpacity));
            Render().cairo_stroke(cr_);
        }
        Render().cairo_restore(cr_);
    }
}

// The qualifier picks the free function; without it the member would call itself.
void DXImageSource::GetSystemFontNames(std::vector<std::wstring>& names) { Velmora_::GetSystemFontNames(names); }

}  // namespace Velmora_
