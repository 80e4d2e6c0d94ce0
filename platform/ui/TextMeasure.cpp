// Text measuring through Pango over the system's fontconfig fonts, the
// fonts the renderer draws with.
#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangoft2.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/Text.h"
#include "platform/ui/Elements.h"
#include "platform/ui/FontDescription.h"

namespace ui {

namespace {

PangoWeight WeightOf(FontWeight w) {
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

PangoStyle StyleOf(FontStyle s) {
    switch (s) {
        case FontStyle::Normal: return PANGO_STYLE_NORMAL;
        case FontStyle::Oblique: return PANGO_STYLE_OBLIQUE;
        case FontStyle::Italic: return PANGO_STYLE_ITALIC;
    }
    return PANGO_STYLE_NORMAL;
}

PangoStretch StretchOf(FontStretch s) {
    // The two enumerations list the same widths in the same order.
    return static_cast<PangoStretch>(static_cast<int>(s));
}

// Justify has no Pango alignment of its own: it takes the default, left, and MeasureText turns on
// the layout's separate justify flag for it.
PangoAlignment AlignmentOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::Center: return PANGO_ALIGN_CENTER;
        case TextAlignment::Right: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
    }
}

// One context for the UI thread's measuring; Pango contexts are not shared
// between threads, so measuring takes a lock.
struct Measurer {
    // Held by MeasureText while it uses the map, the context or appFonts.
    std::mutex mutex;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    // The number of application fonts fontconfig held at the last measure; MeasureText compares it
    // with the present number to notice new ones.
    int appFonts = 0;
    Measurer() {
        map = pango_ft2_font_map_new();
        if (map) {
            // At 96 dots per inch a point size would grow by 96/72, but NewFontDescription sets
            // absolute sizes, which Pango takes as device units.
            pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(map), 96, 96);
            context = pango_font_map_create_context(map);
        }
    }
};

Measurer& TheMeasurer() {
    static Measurer* m = new Measurer();  // lives for the process: fonts may be measured at exit
    return *m;
}

// The estimate MeasureText falls back on: half the font size per character and a line of four
// thirds of it, rounded up. At size 15, ten characters are 75 wide and a line is 20 high; wrapped
// to a width of 30 they need ceil(75 / 30) = 3 lines, so the result is 30 x 60.
Size FixedAdvance(const TextFormat& f, double maxWidth) {
    const double advance = f.FontSize * 0.5, line = std::ceil(f.FontSize * 4.0 / 3.0);
    const double w = advance * static_cast<double>(f.Text.size());
    if (f.Text.empty()) return {0, line};
    if (std::isfinite(maxWidth) && maxWidth > 0 && w > maxWidth)
        return {maxWidth, f.TextWrapping == TextWrapping::NoWrap ? line : line * std::ceil(w / maxWidth)};
    return {w, line};
}

}  // namespace

// The caller owns the result and must free it with pango_font_description_free.
PangoFontDescription* NewFontDescription(const TextFormat& f) {
    PangoFontDescription* desc = pango_font_description_new();
    // A family given with its file ("<file uri>#<family>") is looked up by its family.
    const std::size_t hash = f.FontFamily.rfind(L'#');
    // The part after the last '#' counts, so "a.ttf#My Font" gives "My Font". A name ending in '#'
    // leaves nothing and gets the default family, as an empty one does.
    const std::wstring named = hash == std::wstring::npos ? f.FontFamily : f.FontFamily.substr(hash + 1);
    const std::string family = named.empty() ? std::string(kDefaultFontFamily) : platform::ToUtf8(named);
    pango_font_description_set_family(desc, family.c_str());
    // Pango counts in units of 1/PANGO_SCALE, 1024 to the pixel, so size 15 becomes 15360. Sizes
    // below 1 are raised to 1.
    pango_font_description_set_absolute_size(desc, std::max(1.0, f.FontSize) * PANGO_SCALE);
    pango_font_description_set_weight(desc, WeightOf(f.FontWeight));
    pango_font_description_set_style(desc, StyleOf(f.FontStyle));
    pango_font_description_set_stretch(desc, StretchOf(f.FontStretch));
    return desc;
}

Size MeasureText(const TextFormat& f, double maxWidth) {
    auto& m = TheMeasurer();
    // Written as a negation so that a NaN font size takes the estimate too. The context is set
    // once, in the constructor, so it can be read before the lock.
    if (!m.context || !(f.FontSize > 0)) return FixedAdvance(f, maxWidth);
    std::lock_guard<std::mutex> lock(m.mutex);
    // Font files the process registered since the last measure are looked up too.
    if (FcFontSet* app = FcConfigGetFonts(nullptr, FcSetApplication); (app ? app->nfont : 0) != m.appFonts) {
        m.appFonts = app ? app->nfont : 0;
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(m.map));
    }
    PangoFontDescription* desc = NewFontDescription(f);
    PangoLayout* layout = pango_layout_new(m.context);
    pango_layout_set_font_description(layout, desc);
    const std::string text = platform::ToUtf8(f.Text);
    // The length is in UTF-8 bytes, not characters.
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_alignment(layout, AlignmentOf(f.TextAlignment));
    pango_layout_set_justify(layout, f.TextAlignment == TextAlignment::Justify);
    // Without a width the layout breaks only at the line breaks in the text itself, which is what
    // NoWrap and an infinite or non-positive limit need.
    if (std::isfinite(maxWidth) && maxWidth > 0 && f.TextWrapping != TextWrapping::NoWrap) {
        pango_layout_set_width(layout, static_cast<int>(maxWidth * PANGO_SCALE));
        // Whole-word wrapping lets a long word stick out past the width; the other mode breaks
        // inside a word that does not fit a line.
        pango_layout_set_wrap(layout, f.TextWrapping == TextWrapping::WrapWholeWords ? PANGO_WRAP_WORD : PANGO_WRAP_WORD_CHAR);
    }
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    pango_font_description_free(desc);
    // Rounded up to whole pixels so that the text fits the size reported: 100.2 becomes 101.
    double w = std::ceil(static_cast<double>(logical.width) / PANGO_SCALE);
    const double h = std::ceil(static_cast<double>(logical.height) / PANGO_SCALE);
    // An empty layout still has the height of one line, so empty text measures as zero wide and
    // one line high.
    if (f.Text.empty()) w = 0;
    // An unwrapped line or an unbroken word may be wider than the limit; the reported width never
    // is.
    if (std::isfinite(maxWidth) && maxWidth > 0) w = std::min(w, maxWidth);
    if (h <= 0) return FixedAdvance(f, maxWidth);
    return {w, h};
}

}  // namespace ui
