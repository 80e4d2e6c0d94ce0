// Draws the element tree with cairo and Pango: backgrounds, borders, shapes,
// bitmaps, text and the controls' looks, through each element's layout
// rectangle, render transform, clip and opacity, with open popups on top.
//
// The painter keeps the last frame it drew. It draws anew only when the
// window announced a change (VisualSerial), a layout pass moved or sized an
// element, a brush, transform, clip, bitmap or run it read holds other values,
// the size or the theme changed, or a shown scroll bar is due to fade; else
// the kept frame is the repaint. When only the looks of some elements changed
// in place (a pressed button, a colour, a bitmap's pixels), just their areas
// are drawn again into the kept frame; anything that moves things, or drawing
// that passes its boxes, draws the whole frame.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/paint/BitmapCache.h"
#include "platform/paint/Theme.h"
#include "platform/ui/Window.h"

namespace ui {
class AppBarButton;
class AppBarToggleButton;
class ButtonBase;
class CaptureElement;
class CheckBox;
class ComboBox;
class ListViewItem;
class RadioButton;
class Slider;
class TextBox;
}  // namespace ui

namespace ui::paint {

class TextCache;
class IconCache;

// Something a frame drew, in window coordinates, for checks of the layout.
struct DrawnMark {
    enum Kind : uint8_t { Text, Icon, Picture, Shape };
    Kind kind = Text;
    std::weak_ptr<UIElement> element;  // the element that drew it
    Rect ink;      // where it lies as laid out
    Rect visible;  // the part of it inside the clips (empty when none)
    Rect box;      // the drawing element's box
    Rect line;     // a text's line boxes, inside the clips (its ink for other marks)
    bool trimmed = false;  // a text that ends in an ellipsis or scrolls inside its box
    bool opaque = false;   // a fill that hides what lies under it
    int layer = 0;         // 0: the page; 1 and up: the open popups in their order
    std::wstring text;
};

struct PaintStats {
    int drawn = 0;    // elements whose own look was drawn
    int skipped = 0;  // elements left out because they lie outside the clip
    int scrollBars = 0;  // scroll bars shown
    bool reused = false;  // the kept frame was shown again (the counts are its own)
    int areas = 0;        // areas drawn again into the kept frame (0: a whole frame)
};

class Painter {
public:
    Painter();
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    // Lays the window out and draws its content and open popups over the
    // whole surface the context targets (the kept frame when nothing changed).
    void Paint(cairo_t* cr, Window& window);
    // The window's frame at the size, drawn anew only when something it shows
    // changed; owned by the painter, valid until the next call.
    cairo_surface_t* Frame(Window& window, int width, int height);
    // Frames drawn anew so far.
    uint64_t FramesDrawn() const { return framesDrawn_; }
    // The areas (frame pixels) the last new frame drew again into the frame
    // before; empty when it was drawn whole.
    const std::vector<Rect>& LastAreas() const { return lastAreas_; }
    // Drops the kept frame: the next paint draws everything.
    void Invalidate() { frameValid_ = false; }
    // The clock time (ms, see SetTime) after which the kept frame is out of
    // date by itself (a scroll bar fades); infinity when never.
    double FrameExpiresAtMs() const { return expiresAtMs_; }
    // Draws one subtree with the context's current matrix as its parent's space.
    void PaintTree(cairo_t* cr, const UIElementPtr& element);

    const PaintStats& Stats() const { return stats_; }
    BitmapCache& Bitmaps() { return bitmaps_; }
    const paint::Theme& Theme() const { return theme_; }
    void SetTheme(const paint::Theme& t) {
        theme_ = t;
        Invalidate();
    }
    // Milliseconds on the clock the scroll bars fade by.
    void SetTime(double ms) { nowMs_ = ms; }
    // While on, every frame is drawn whole and keeps the texts, icons,
    // pictures and shapes it drew (Marks).
    void RecordMarks(bool on) {
        recordMarks_ = on;
        marks_.clear();
        Invalidate();
    }
    const std::vector<DrawnMark>& Marks() const { return marks_; }

private:
    // Values of an object the last frame read that no notification covers
    // (plain fields of brushes, transforms, clips and bitmaps, runs' text).
    struct Watched {
        enum Kind : uint8_t { SolidBrush, ImageBrushKind, OtherBrush, TransformKind, Geometry, Writeable, Bitmap,
                              RichText, ComboLabel, RectangleRadii };
        Kind kind;
        const Object* object;
        std::shared_ptr<const Object> keep;  // the address stays this object's
        std::weak_ptr<UIElement> reader;     // the element drawn with it
        bool shared = false;                 // more than one element read it
        uint64_t serial = 0;
        uint64_t words[6] = {};
        std::wstring text;
    };
    enum class FrameState { Current, Damaged, Stale };
    // Current: the kept frame shows the window; Damaged: only elements'
    // looks changed, in place; Stale: draw a whole frame.
    FrameState Compare(Window& window, int width, int height);
    void OnVisualChanged(UIElement& e, const PropertyInfo& property);
    void DrawFrame(Window& window);
    // Draws the areas of the elements again; false when a whole frame is better.
    bool DrawDamage(Window& window, const std::vector<std::weak_ptr<UIElement>>& damaged);
    // The page and the open popups, through the context's clip.
    void DrawPass(cairo_t* cr, Window& window);
    void Watch(const Object* object);
    void WatchText(UIElement& e, Watched::Kind kind);
    static void Read(Watched& w);
    // A solid brush's colour and opacity (false for none or another kind); watches the brush.
    bool ColorOf(const BrushPtr& b, Color& out, double& opacity);
    void PaintTree(cairo_t* cr, const UIElementPtr& element, const Rect& clip);
    void DrawElement(cairo_t* cr, UIElement& e, double w, double h);
    // The element's own look: the look of its kind (ElementLooks.cpp).
    void DrawSelf(cairo_t* cr, UIElement& e, double w, double h);
    using Look = void (Painter::*)(cairo_t*, UIElement&, double, double);
    template <class Kind, void (Painter::*Draw)(cairo_t*, Kind&, double, double)>
    void As(cairo_t* cr, UIElement& e, double w, double h) {
        (this->*Draw)(cr, static_cast<Kind&>(e), w, h);
    }
    // The looks by kind; a kind not listed takes its nearest listed base's.
    static const std::unordered_map<const TypeInfo*, Look>& Looks();
    Look LookOf(const TypeInfo& type);
    void DrawBackground(cairo_t* cr, UIElement& e, double w, double h);
    void DrawBorder(cairo_t* cr, Border& border, double w, double h);
    // Fills and strokes the path a shape draws at an inset (half the stroke for the stroke).
    void FillAndStroke(cairo_t* cr, Shape& shape, const std::function<void(double inset)>& path);
    void DrawShape(cairo_t* cr, Shape& shape, double w, double h);
    void DrawRectangle(cairo_t* cr, Rectangle& rect, double w, double h);
    void DrawEllipse(cairo_t* cr, Ellipse& ellipse, double w, double h);
    void DrawLineShape(cairo_t* cr, Line& line, double w, double h);
    void DrawImage(cairo_t* cr, Image& image, double w, double h);
    void DrawTextBlock(cairo_t* cr, TextBlock& text, double w, double h);
    void DrawSlider(cairo_t* cr, Slider& slider, double w, double h);
    void DrawTextBox(cairo_t* cr, TextBox& box, double w, double h);
    void DrawComboBox(cairo_t* cr, ComboBox& combo, double w, double h);
    void DrawListViewItem(cairo_t* cr, ListViewItem& item, double w, double h);
    void DrawRadioButton(cairo_t* cr, RadioButton& radio, double w, double h);
    void DrawCheckBox(cairo_t* cr, CheckBox& check, double w, double h);
    void DrawButton(cairo_t* cr, ButtonBase& button, double w, double h);
    void DrawAppBarButton(cairo_t* cr, AppBarButton& button, double w, double h);
    void DrawAppBarToggleButton(cairo_t* cr, AppBarToggleButton& button, double w, double h);
    // A bar button's icon over its label, in the accent colour when checked.
    void DrawBarButton(cairo_t* cr, ButtonBase& button, const std::wstring& icon, const std::wstring& label,
                       bool checked, double w, double h);
    // Notes a mark drawn by the element at the rectangle of its coordinates.
    void Mark(cairo_t* cr, DrawnMark::Kind kind, UIElement& e, Rect ink, double w, double h, bool trimmed = false,
              const std::wstring& text = {}, const Rect* line = nullptr);
    // Notes a solid fill of the element's box.
    void MarkFill(cairo_t* cr, UIElement& e, Color c, double opacity, double w, double h);
    // The slider's value over its thumb, drawn above everything after the pass.
    struct Tip {
        cairo_matrix_t matrix;
        Point at;
        std::wstring text;
        std::weak_ptr<UIElement> slider;
    };
    void DrawTips(cairo_t* cr);
    void DrawCapture(cairo_t* cr, CaptureElement& capture, double w, double h);
    // The element's and its descendants' area in its own coordinates.
    Rect SubtreeBounds(UIElement& e);
    void DrawScrollBars(cairo_t* cr, class ScrollViewer& sv, double w, double h);

    BitmapCache bitmaps_;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<IconCache> icons_;
    std::vector<Tip> tips_;
    bool recordMarks_ = false;
    int layer_ = 0;
    int groups_ = 0;  // translucent groups being drawn into
    std::vector<DrawnMark> marks_;
    std::unordered_map<const TypeInfo*, Look> looks_;  // found per kind
    paint::Theme theme_;
    PaintStats stats_;
    double nowMs_ = 0;
    std::optional<Color> inheritedForeground_;
    // Subtree bounds of the last whole frame's elements; they hold until
    // something moves, which draws a whole frame again.
    std::unordered_map<const UIElement*, Rect> bounds_;
    struct ScrollSeen {
        std::weak_ptr<const Object> viewer;  // an address may be reused by a later viewer
        double h = 0, v = 0, atMs = -1e9;
    };
    std::map<const void*, ScrollSeen> scrolls_;

    cairo_surface_t* frame_ = nullptr;
    bool frameValid_ = false;
    bool retainable_ = true;  // every value read can be watched
    const Window* frameWindow_ = nullptr;
    std::weak_ptr<const Object> frameWindowAlive_;
    uint64_t frameVisualSerial_ = 0, frameArrangeSerial_ = 0, framesDrawn_ = 0;
    double expiresAtMs_ = 0;
    std::vector<Watched> watched_;
    std::unordered_map<const Object*, std::size_t> watchedSet_;  // index in watched_
    UIElement* reader_ = nullptr;                                  // the element being drawn
    std::vector<std::weak_ptr<UIElement>> readersChanged_;
    std::size_t watchedAtFrame_ = 0;
    std::vector<Rect> lastAreas_;
    // Heard from the window since the frame: the elements whose look alone
    // changed, or a change only a whole frame shows.
    EventSubscription visualChanged_;
    std::vector<std::weak_ptr<UIElement>> damaged_;
    uint64_t heard_ = 0;
    bool wholeFrame_ = false;
    // Something drew past its box (text taller or wider than its block):
    // the areas of the elements would not hold it, so changes draw whole frames.
    bool inkOutside_ = false;
    void NoteInk(double x, double y, double w, double h, double boxW, double boxH);
};

// Sets the context's matrix to the element space's matrix.
void ApplyMatrix(cairo_t* cr, const Matrix& m);

}  // namespace ui::paint
