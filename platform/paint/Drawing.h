// Drawing helpers the painter's looks share: colours, rounded boxes,
// stretched pictures and the text layouts kept per element.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/Controls.h"
#include "platform/ui/Elements.h"

namespace ui::paint {

void SetColor(cairo_t* cr, Color c, double opacity = 1);
// A solid brush's colour with its opacity; false for no brush or another kind.
bool BrushColor(const BrushPtr& b, Color& out, double& opacity);
// A closed box path with its corners rounded (each radius limited to half the box).
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, CornerRadius r);
inline CornerRadius Uniform(double r) { return {r, r, r, r}; }
bool IsPopup(const UIElement& e);
// Draws the picture stretched into the box (clipped to it); a brush's
// transform maps the stretched picture inside the box.
void DrawSurface(cairo_t* cr, cairo_surface_t* s, double w, double h, Stretch stretch,
                 const TransformPtr& transform = nullptr);

// The font and the flow of a text the painter lays out.
struct TextStyle {
    std::wstring family;  // empty: the default face
    double size = 15;
    FontWeight weight = FontWeight::Normal;
    FontStyle style = FontStyle::Normal;
    FontStretch stretch = FontStretch::Normal;
    TextWrapping wrapping = TextWrapping::NoWrap;
    TextAlignment alignment = TextAlignment::Left;
    // A text that does not fit the width ends in an ellipsis: on its one
    // line, or on the last of maxLines wrapped lines (0: as many as fit maxHeight).
    bool ellipsize = false;
    int maxLines = 0;
    double maxHeight = 0;
    bool operator==(const TextStyle&) const = default;
};

// The style of a text block's or control's own font.
template <class T>
TextStyle StyleOf(const T& element) {
    return {element.FontFamily(), element.FontSize(), element.FontWeight(), element.FontStyle(), element.FontStretch()};
}

// Text layouts kept per element (and slot, for elements that show more than
// one text) while their text and style stay the same.
class TextCache {
public:
    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    // The text laid out at the style, wrapped and aligned in width (<= 0: no width).
    PangoLayout* Get(const UIElement& owner, int slot, const std::wstring& text, const TextStyle& st, double width);
    // Drops the layouts of elements that are gone.
    void Trim();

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

// The bar icons of the package ("Assets/Icons/<name>.png", and
// ".scale-200.png" at twice the size), decoded once per name and size.
class IconCache {
public:
    IconCache() = default;
    ~IconCache();
    IconCache(const IconCache&) = delete;
    IconCache& operator=(const IconCache&) = delete;
    // Null for a name of no icon (or not a plain name).
    cairo_surface_t* Get(const std::wstring& name, bool large);

private:
    std::map<std::pair<std::wstring, bool>, cairo_surface_t*> icons_;
    std::wstring root_;  // the package folder the icons came from
};

// The label a combo box shows: its selected item's content or the item itself.
std::wstring ComboLabel(const ComboBox& combo);

// Draws one line of text vertically centred in the box, from x; its ink.
Rect DrawLine(cairo_t* cr, PangoLayout* layout, double x, double h, Color c);

}  // namespace ui::paint
