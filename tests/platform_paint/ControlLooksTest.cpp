// Each control kind painted in each of its states, compared with a drawing
// of ours of what it should show: every figure we draw is there, and
// nothing is drawn outside our figures (a stray segment between two radio
// buttons, a line through a label) beyond a pixel or two of antialiasing.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/paint/Painter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TestDriver.h"

using namespace ui;

namespace {

// Loads a small page into a test window, paints it into an image surface of this size, and holds
// the pixels against two masks drawn from the controls' own layout boxes. The tight mask says what
// must be lit, the one grown by 3 says what may be lit. A test describes its controls as a
// Drawing; Compare then paints, builds both masks and counts the misses. The pages have a black
// background because a pixel counts as drawn when it is brighter than near black. States are
// changed between calls of Compare, on the same window and painter.
constexpr int kW = 320, kH = 240;

// Our drawing of a control: the figures it must show (drawn with the widths
// given), and the areas where it may draw anything (its labels).
struct Drawing {
    // Compare runs this twice, with grow 0 and with grow 3, so it must draw the same figures both
    // times and pass grow on to them.
    std::function<void(cairo_t*, double grow)> figures;
    std::vector<Rect> free;
};

// Carries the element's own rectangle, from 0,0 to its laid-out size, into window coordinates.
// Under a rotation the result is the bounding box, not the shape. The layout is read at the moment
// of the call.
Rect RootBox(TestDriver& d, const std::string& name) {
    auto e = d.Find(name);
    const Rect r = e->LayoutRect();
    return GeneralTransform(e->LocalToRoot()).TransformBounds({0, 0, r.Width, r.Height});
}

// The box of a content control's content (its label).
Rect LabelBox(TestDriver& d, const std::string& name) {
    auto e = d.Find(name);
    const auto children = e->Children();
    // Without content the result is a zero rectangle, which Mask grows into a 3 by 3 square around
    // the origin.
    if (children.empty()) return {0, 0, 0, 0};
    const Rect r = children[0]->LayoutRect();
    return GeneralTransform(children[0]->LocalToRoot()).TransformBounds({0, 0, r.Width, r.Height});
}

// A stroke lies half on each side of its path, so grow widens the ring by grow / 2 both inwards
// and outwards. Radius 9 and width 2 cover distances 8 to 10 from the centre; grow 3 makes that
// 6.5 to 11.5, and the middle stays forbidden.
void Ring(cairo_t* cr, double cx, double cy, double r, double width, double grow) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_line_width(cr, width + grow);
    cairo_stroke(cr);
}

// A fill has no line width to widen, so the radius itself takes grow / 2, which matches the
// outward growth of Ring.
void Disc(cairo_t* cr, double cx, double cy, double r, double grow) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r + grow / 2, 0, 2 * M_PI);
    cairo_fill(cr);
}

void Box(cairo_t* cr, const Rect& b, double grow) {
    cairo_new_path(cr);
    cairo_rectangle(cr, b.X - grow / 2, b.Y - grow / 2, b.Width + grow, b.Height + grow);
    cairo_fill(cr);
}

struct Pixels {
    std::vector<uint8_t> argb;
    int stride = 0;
    // Adds the three colour bytes and ignores alpha, so opaque black and untouched transparent
    // pixels are both unlit. A sum of 30 is still dark, 31 is lit. In a white mask a pixel covered
    // by about 4 percent already counts. The caller keeps x and y inside the surface.
    bool Lit(int x, int y) const {
        const uint8_t* p = &argb[std::size_t(y) * stride + std::size_t(x) * 4];
        return p[0] + p[1] + p[2] > 30;
    }
};

Pixels Read(cairo_surface_t* s) {
    // Cairo may hold back drawing until a flush, so the data is read after it.
    cairo_surface_flush(s);
    Pixels p;
    p.stride = cairo_image_surface_get_stride(s);
    const uint8_t* d = cairo_image_surface_get_data(s);
    // The bytes are copied because the callers destroy the surface right after. The row count is
    // kH, so the surface must be that tall.
    p.argb.assign(d, d + std::size_t(p.stride) * kH);
    return p;
}

// Our drawing as a mask: figures at their widths grown by grow, free areas filled.
Pixels Mask(const Drawing& drawing, double grow) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    drawing.figures(cr, grow);
    // With grow 0 the free areas are left out: nothing is required of a label, it is just allowed
    // to be there.
    if (grow > 0)
        for (const Rect& r : drawing.free) Box(cr, r, grow);
    cairo_destroy(cr);
    Pixels p = Read(s);
    cairo_surface_destroy(s);
    return p;
}

class ControlLooks : public ::testing::Test {
protected:
    void Show(const std::string& xml) {
        driver.Window()->SetContent(MarkupLoader::LoadFromString(xml));
        // The window gets the size of the surfaces before it runs until idle, so boxes read later
        // match the pixels painted.
        driver.Resize(kW, kH);
        driver.RunUntilIdle();
    }
    // Paints the window and compares it with our drawing.
    void Compare(const std::string& state, const Drawing& drawing) {
        SCOPED_TRACE(state);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
        cairo_t* cr = cairo_create(s);
        painter.Paint(cr, *driver.Window());
        cairo_destroy(cr);
        const Pixels painted = Read(s);
        cairo_surface_destroy(s);
        // The painted surface is judged by light, not by colour: a figure in the wrong colour
        // passes as long as it is lit.
        const Pixels figures = Mask(drawing, 0), allowed = Mask(drawing, 3);
        int wanted = 0, shown = 0, stray = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                if (figures.Lit(x, y)) {
                    ++wanted;
                    shown += painted.Lit(x, y);
                }
                if (painted.Lit(x, y) && !allowed.Lit(x, y)) {
                    // Pixels are visited row by row, so this keeps the topmost stray pixel, and
                    // the leftmost one in that row.
                    if (stray++ == 0) firstX = x, firstY = y;
                }
            }
        // 15 percent may be missing, because a white mask lights faintly covered edge pixels that
        // a dimmer control colour leaves dark. Of 1000 wanted pixels 850 must show. A drawing
        // without figures wants 0 and passes here.
        EXPECT_GE(shown, wanted * 0.85) << "our figures are drawn: " << shown << " of " << wanted << " pixels";
        EXPECT_EQ(stray, 0) << "pixels drawn outside our drawing, the first at (" << firstX << ", " << firstY << ")";
    }

    TestDriver driver;
    paint::Painter painter;
};

constexpr double kGlyph = 20;  // the glyph of check boxes and radio buttons

TEST_F(ControlLooks, RadioButtonsAreRingsWithADotWhenChecked) {
    Show(R"(<Canvas Background="Black"><StackPanel Canvas.Left="10" Canvas.Top="10" Width="200">
      <RadioButton x:Name="a" GroupName="g" Content="Square" Height="32" IsChecked="True"/>
      <RadioButton x:Name="b" GroupName="g" Content="Photo 4:3" Height="32"/>
      <RadioButton x:Name="c" GroupName="g" Content="Wide 16:9" Height="32"/>
    </StackPanel></Canvas>)");
    auto drawing = [this](const std::string& checked) {
        Drawing d;
        for (const std::string name : {"a", "b", "c"}) d.free.push_back(LabelBox(driver, name));
        // The figures run inside Compare, after this lambda has returned, so the checked name is
        // captured by value. The rings' boxes are looked up at that time, the label boxes above
        // when the drawing is made.
        d.figures = [this, checked](cairo_t* cr, double grow) {
            for (const std::string name : {"a", "b", "c"}) {
                const Rect r = RootBox(driver, name);
                // Radius 9 with a 2 wide stroke puts the outer edge at 10, exactly filling the 20
                // wide glyph.
                Ring(cr, r.X + kGlyph / 2, r.Y + r.Height / 2, kGlyph / 2 - 1, 2, grow);
                if (name == checked) Disc(cr, r.X + kGlyph / 2, r.Y + r.Height / 2, kGlyph / 4, grow);
            }
        };
        return d;
    };
    Compare("first checked", drawing("a"));
    // Checking b must also clear a, which shares its group: a dot left in a would light pixels
    // inside radius 5, where the grown ring starts at 6.5.
    driver.Check("b", true);
    Compare("second checked", drawing("b"));
    // The drawing stays the same, so a disabled ring must remain bright enough to count as lit.
    driver.Find("c")->SetIsEnabled(false);
    Compare("third disabled", drawing("b"));
}

TEST_F(ControlLooks, CheckBoxesShowTheirState) {
    Show(R"(<Canvas Background="Black">
      <CheckBox x:Name="box" Canvas.Left="10" Canvas.Top="10" Width="200" Height="32" Content="Keep ratio"
                IsThreeState="True"/>
    </Canvas>)");
    auto drawing = [this](std::optional<bool> state) {
        Drawing d;
        d.free.push_back(LabelBox(driver, "box"));
        d.figures = [this, state](cairo_t* cr, double grow) {
            const Rect r = RootBox(driver, "box");
            // Centres the glyph in the row: with a height of 32 it starts 6 below the top.
            const double y = r.Y + (r.Height - kGlyph) / 2;
            // An empty optional does not equal false, so the indeterminate state takes the filled
            // branch together with true.
            if (state == false) {
                cairo_new_path(cr);
                // The path runs 1 inside the glyph, so the 2 wide stroke covers its outermost 2
                // pixels. The middle is not allowed, so a filled box fails as unchecked.
                cairo_rectangle(cr, r.X + 1, y + 1, kGlyph - 2, kGlyph - 2);
                cairo_set_line_width(cr, 2 + grow);
                cairo_stroke(cr);
            } else {
                // The mark on the fill is not drawn here, so checked and indeterminate share one
                // picture; a dark mark has to fit in the missing 15 percent.
                Box(cr, {r.X + 1, y + 1, kGlyph - 2, kGlyph - 2}, grow);
            }
        };
        return d;
    };
    Compare("unchecked", drawing(false));
    driver.Check("box", true);
    Compare("checked", drawing(true));
    auto box = std::dynamic_pointer_cast<CheckBox>(driver.Find("box"));
    box->SetIsChecked(std::nullopt);
    Compare("indeterminate", drawing(std::nullopt));
    box->SetIsEnabled(false);
    Compare("disabled", drawing(std::nullopt));
}

// The four boxes must be filled nearly whole, and since their texts lie inside them no free areas
// are needed.
TEST_F(ControlLooks, ButtonsFillTheirBoxInEachState) {
    Show(R"(<Canvas Background="Black">
      <Button x:Name="b" Canvas.Left="10" Canvas.Top="10" Width="120" Height="44" Content="Apply"/>
      <ToggleButton x:Name="t" Canvas.Left="150" Canvas.Top="10" Width="120" Height="44" Content="Grid"/>
      <ComboBox x:Name="combo" Canvas.Left="10" Canvas.Top="80" Width="200" Height="40"/>
      <TextBox x:Name="box" Canvas.Left="10" Canvas.Top="140" Width="200" Height="40" Text="1030"/>
    </Canvas>)");
    auto drawing = [this] {
        Drawing d;
        d.figures = [this](cairo_t* cr, double grow) {
            for (const char* name : {"b", "t", "combo", "box"}) {
                Rect r = RootBox(driver, name);
                // The rounded corners leave a pixel or two out.
                r = {r.X + 3, r.Y + 3, r.Width - 6, r.Height - 6};
                Box(cr, r, grow + 6);
            }
        };
        return d;
    };
    Compare("at rest", drawing());
    // The pointer stays down during the next comparison, so one paint covers a pressed, a checked
    // and a focused control. It is released before the button is disabled.
    driver.Press(driver.PointOf("b"));
    driver.Check("t", true);
    driver.Focus("box");
    Compare("pressed, checked and focused", drawing());
    driver.Release(driver.PointOf("b"));
    driver.Find("b")->SetIsEnabled(false);
    Compare("disabled", drawing());
}

TEST_F(ControlLooks, BarButtonsShowTheirLabelUnderTheirIcon) {
    Show(R"(<Canvas Background="Black"><StackPanel Canvas.Left="10" Canvas.Top="10" Orientation="Horizontal">
      <AppBarButton x:Name="a" Icon="home" Label="Home"/>
      <AppBarToggleButton x:Name="b" Icon="crop" Label="A label too long for the button" Width="56"/>
      <AppBarButton x:Name="c" Icon="ok" Label="Off" IsEnabled="False"/>
    </StackPanel></Canvas>)");
    for (const char* name : {"a", "b", "c"}) {
        const Rect r = RootBox(driver, name);
        EXPECT_EQ(r.Height, kAppBarButtonHeight) << name;
        EXPECT_GE(r.Width, kAppBarButtonMinWidth) << name;
    }
    // Each shows its icon, and under it its label inside its own box: one
    // line ending in an ellipsis where it is too long.
    Drawing d;
    // The whole button is free here, because the recorded marks below check icon and label more
    // closely than a mask could.
    for (const char* name : {"a", "b", "c"}) d.free.push_back(RootBox(driver, name));
    // Compare calls the figures without asking whether there are any, and an empty std::function
    // would throw. This one draws nothing, which leaves just the check for stray pixels.
    d.figures = [](cairo_t*, double) {};
    int icons = 0;
    // Paints into a throwaway surface with recording on, checks icon against label, and returns
    // the text marks. The icon count comes back through the captured variable and is reset on each
    // call.
    auto labels = [this, &icons] {
        painter.RecordMarks(true);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
        cairo_t* cr = cairo_create(s);
        painter.Paint(cr, *driver.Window());
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        std::vector<paint::DrawnMark> texts;
        // Texts are gathered first, so an icon finds its label whichever of the two was drawn
        // first.
        for (const auto& m : painter.Marks())
            if (m.kind == paint::DrawnMark::Text) texts.push_back(m);
        icons = 0;
        for (const auto& m : painter.Marks()) {
            if (m.kind != paint::DrawnMark::Icon) continue;
            ++icons;
            EXPECT_EQ(m.ink.Width, kAppBarIconSize);
            for (const auto& t : texts) {
                if (t.element.lock() == m.element.lock()) {
                    EXPECT_GE(t.ink.Y, m.ink.Bottom()) << "the label under the icon";
                }
            }
        }
        painter.RecordMarks(false);
        return texts;
    };
    for (const auto& m : labels()) {
        SCOPED_TRACE(m.element.lock()->Name());
        EXPECT_GE(m.ink.X, m.box.X);
        EXPECT_LE(m.ink.Right(), m.box.Right());
        EXPECT_LT(m.ink.Height, 20) << "one line";
        EXPECT_EQ(m.trimmed, m.element.lock()->Name() == "b");
    }
    // Calling it again paints an unchanged page, which must still record three labels; the icon
    // count checked next is from this call.
    EXPECT_EQ(labels().size(), 3u);
    EXPECT_EQ(icons, 3) << "the icons of the built package";
    Compare("at rest", d);
    driver.Check("b", true);
    Compare("checked", d);
}

TEST_F(ControlLooks, SlidersShowTheirCaptionTrackAndThumb) {
    Show(R"(<Canvas Background="Black">
      <Slider x:Name="s" Canvas.Left="20" Canvas.Top="80" Width="240" Header="Brightness" Minimum="0" Maximum="100"
              Value="25"/>
    </Canvas>)");
    const Rect box = RootBox(driver, "s");
    EXPECT_EQ(box.Height, 40) << "the caption's row and the track share the slider's room";
    auto drawing = [this](double value, bool tip) {
        Drawing d;
        const Rect r = RootBox(driver, "s");
        // The caption may appear anywhere in the row above the track.
        d.free.push_back({r.X, r.Y, r.Width, Slider::kHeaderHeight});
        // The tip: above the thumb, clear of it by 8.
        const double thumbY = r.Y + Slider::kHeaderHeight + (r.Height - Slider::kHeaderHeight) / 2;
        // The tip's area runs from 60 above the thumb's centre down to 8 above its top edge. At
        // rest it is left out, so a tip shown then counts as stray.
        if (tip) d.free.push_back({r.X, thumbY - 60, r.Width, 60 - Slider::kThumbRadius - 8});
        d.figures = [r, value](cairo_t* cr, double grow) {
            // The thumb's centre stops one radius short of both ends, and the track is drawn over
            // that same span.
            const double inset = Slider::kThumbRadius, cy = r.Y + Slider::kHeaderHeight + (r.Height - Slider::kHeaderHeight) / 2;
            cairo_new_path(cr);
            cairo_move_to(cr, r.X + inset, cy);
            cairo_line_to(cr, r.Right() - inset, cy);
            cairo_set_line_width(cr, 4 + grow);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            // Dividing by 100 fits this page's range of 0 to 100: value 25 puts the thumb a
            // quarter of the way along the shortened track.
            Disc(cr, r.X + inset + value / 100 * (r.Width - 2 * inset), cy, Slider::kThumbRadius, grow);
        };
        return d;
    };
    Compare("at rest", drawing(25, false));
    // Dragging shows the value in a tip above the thumb.
    auto slider = std::dynamic_pointer_cast<Slider>(driver.Find("s"));
    const Point thumb = slider->PointForValue(60);
    const Rect r = RootBox(driver, "s");
    // The point for the value is relative to the slider, so its position in the window is added.
    driver.Press({r.X + thumb.X, r.Y + thumb.Y});
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_NEAR(slider->Value(), 60, 1);
    // Uses the value the slider took, not 60, since it may be off by up to 1 and the thumb would
    // shift with it.
    Compare("dragged", drawing(slider->Value(), true));
    driver.Release({r.X + thumb.X, r.Y + thumb.Y});
    EXPECT_FALSE(slider->IsDragging());
    Compare("let go", drawing(slider->Value(), false));
}

}  // namespace
