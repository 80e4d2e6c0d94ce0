// Draws the element tree with cairo and Pango: backgrounds, borders, shapes,
// bitmaps, text and the controls' looks, through each element's layout
// rectangle, render transform, clip and opacity, with open popups on top.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/paint/BitmapCache.h"
#include "platform/paint/Theme.h"
#include "platform/ui/Window.h"

namespace ui::paint {

class TextCache;

struct PaintStats {
    int drawn = 0;    // elements whose own look was drawn
    int skipped = 0;  // elements left out because they lie outside the clip
    int scrollBars = 0;  // scroll bars shown
};

class Painter {
public:
    Painter();
    ~Painter();
    // Lays the window out and draws its content and open popups over the
    // whole surface the context targets.
    void Paint(cairo_t* cr, Window& window);
    // Draws one subtree with the context's current matrix as its parent's space.
    void PaintTree(cairo_t* cr, const UIElementPtr& element);

    const PaintStats& Stats() const { return stats_; }
    BitmapCache& Bitmaps() { return bitmaps_; }
    const paint::Theme& Theme() const { return theme_; }
    void SetTheme(const paint::Theme& t) { theme_ = t; }
    // Milliseconds on the clock the scroll bars fade by.
    void SetTime(double ms) { nowMs_ = ms; }

private:
    void PaintTree(cairo_t* cr, const UIElementPtr& element, const Rect& clip);
    void DrawElement(cairo_t* cr, UIElement& e, double w, double h);
    void DrawSelf(cairo_t* cr, UIElement& e, double w, double h);
    // The element's and its descendants' area in its own coordinates.
    Rect SubtreeBounds(UIElement& e);
    void DrawScrollBars(cairo_t* cr, class ScrollViewer& sv, double w, double h);

    BitmapCache bitmaps_;
    std::unique_ptr<TextCache> text_;
    paint::Theme theme_;
    PaintStats stats_;
    double nowMs_ = 0;
    std::optional<Color> inheritedForeground_;
    std::unordered_map<const UIElement*, Rect> bounds_;
    struct ScrollSeen {
        double h = 0, v = 0, atMs = -1e9;
    };
    std::map<const void*, ScrollSeen> scrolls_;
};

// Sets the context's matrix to the element space's matrix.
void ApplyMatrix(cairo_t* cr, const Matrix& m);

}  // namespace ui::paint
