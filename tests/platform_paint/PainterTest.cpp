// The painter draws the element tree into an image surface; the checks read
// pixels back.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "TempHome.h"
#include "platform/paint/Painter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Items.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TestDriver.h"

using namespace ui;

namespace {

// Paints markup pages through one Painter into an image surface of 480 x 800 and checks the result
// by single pixels, by counts of a colour in a rectangle, or by comparing whole frames.
// PainterTest holds the window driver, the painter and the surface; a test loads a page, paints,
// changes something and paints again on the same surface. RetainedFrameTest builds on it to check
// when the painter may show its kept frame, redraw a few areas or must draw everything. Its
// yardstick is a second painter with no history, which must produce the same pixels for the same
// window.
struct Rgb {
    int r, g, b;
};

// Owns the surface and its context, both released in the destructor, so an instance must not be
// copied: the copy would release them a second time.
class Canvas {
public:
    // The default size is also assumed by DifferenceBox, which turns byte offsets into positions
    // with a width of 480.
    Canvas(int w = 480, int h = 800) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {
        cr_ = cairo_create(surface_);
    }
    ~Canvas() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    cairo_t* Context() { return cr_; }
    // The pixels as they are now.
    std::vector<uint8_t> Pixels() {
        // Flushing completes pending drawing before the bytes are read. The result is a copy, so a
        // frame taken earlier stays as it was when the canvas is painted over.
        cairo_surface_flush(surface_);
        const unsigned char* d = cairo_image_surface_get_data(surface_);
        return {d, d + static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)) *
                               cairo_image_surface_get_height(surface_)};
    }
    // The surface stores a pixel as blue, green, red, alpha in memory on a little-endian machine,
    // so the bytes are picked in reverse. Alpha is dropped. The point must lie inside the surface,
    // as nothing checks it.
    Rgb At(int x, int y) {
        cairo_surface_flush(surface_);
        const unsigned char* d = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        const unsigned char* p = d + y * stride + x * 4;
        return {p[2], p[1], p[0]};
    }
    // Pixels of the rectangle close to the colour.
    int Count(int x0, int y0, int x1, int y1, Rgb c, int tolerance = 40) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb p = At(x, y);
                if (std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) <= tolerance) ++n;
            }
        return n;
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Here each channel has its own tolerance, so a pixel may be off by 6 in all three at once. That
// absorbs rounding, such as 127 or 128 for half of 255.
bool Near(Rgb a, Rgb b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult IsColor(Rgb got, Rgb want) {
    if (Near(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}

// Members are made anew for each test, so no kept frame or converted bitmap passes from one test
// to another. Inside a test they persist, and the tests of repeated painting depend on that.
class PainterTest : public ::testing::Test {
protected:
    UIElementPtr Show(const std::string& xml) {
        auto root = MarkupLoader::LoadFromString(xml);
        driver.Window()->SetContent(root);
        return root;
    }
    // The canvas is not cleared first: a second call paints over what the previous one left.
    void PaintNow() { painter.Paint(canvas.Context(), *driver.Window()); }

    TestDriver driver;
    paint::Painter painter;
    Canvas canvas;
};

// kGreen is the markup colour Green, with 128 in its channel. Bitmaps filled with full green are
// compared with 0,255,0 instead.
const Rgb kRed{255, 0, 0}, kGreen{0, 128, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

TEST_F(PainterTest, DrawsEachElementKindWhereLayoutPutsIt) {
    Show(R"(<Canvas Background="Black">
      <Border Canvas.Left="10" Canvas.Top="10" Width="100" Height="60" Background="Red" CornerRadius="20"
              BorderBrush="White" BorderThickness="4"/>
      <Rectangle Canvas.Left="150" Canvas.Top="10" Width="60" Height="60" Fill="Blue" Stroke="White" StrokeThickness="6"/>
      <Ellipse Canvas.Left="250" Canvas.Top="10" Width="60" Height="60" Fill="Green"/>
      <Line X1="0" Y1="0" X2="100" Y2="0" Canvas.Left="10" Canvas.Top="100" Stroke="White" StrokeThickness="4"/>
      <StackPanel Canvas.Left="10" Canvas.Top="150" Width="50" Height="50" Background="#FF0000FF"/>
    </Canvas>)");
    PaintNow();
    // The points are chosen well inside or outside an edge, so antialiasing does not reach them.
    // The border starts at y 10 with a ring 4 thick, so y 12 is in the ring. Its corner circle has
    // centre 30,30 and radius 20, and 11,11 is about 27 away, so it stays black. The line covers y
    // 98 to 102, so 106 is beside it.
    struct Case {
        const char* what;
        int x, y;
        Rgb want;
    } cases[] = {
        {"border fill", 60, 40, kRed},
        {"border ring", 60, 12, kWhite},
        {"border rounded corner left out", 11, 11, kBlack},
        {"rectangle fill", 180, 40, kBlue},
        {"rectangle stroke", 152, 40, kWhite},
        {"ellipse centre", 280, 40, kGreen},
        {"ellipse corner left out", 252, 12, kBlack},
        {"line", 50, 100, kWhite},
        {"beside the line", 50, 106, kBlack},
        {"panel background", 35, 175, kBlue},
        {"outside everything", 400, 400, kBlack},
    };
    for (const auto& c : cases) EXPECT_TRUE(IsColor(canvas.At(c.x, c.y), c.want)) << c.what;
}

TEST_F(PainterTest, TransformsClipsAndOpacity) {
    Show(R"(<Canvas Background="Black">
      <Border x:Name="turned" Canvas.Left="100" Canvas.Top="100" Width="100" Height="20" Background="White"
              RenderTransformOrigin="0.5,0.5">
        <Border.RenderTransform><RotateTransform Angle="90"/></Border.RenderTransform>
      </Border>
      <Border Canvas.Left="300" Canvas.Top="100" Width="100" Height="100" Background="Red">
        <Border.Clip><RectangleGeometry Rect="0,0,50,100"/></Border.Clip>
      </Border>
      <Border Canvas.Left="10" Canvas.Top="300" Width="100" Height="100" Background="White" Opacity="0.5"/>
      <ScrollViewer Canvas.Left="200" Canvas.Top="300" Width="100" Height="50">
        <Border Width="100" Height="200" Background="Blue"/>
      </ScrollViewer>
    </Canvas>)");
    PaintNow();
    // Turned about its centre (150, 110): now 20 wide and 100 tall.
    EXPECT_TRUE(IsColor(canvas.At(150, 70), kWhite));
    // The turned border spans y 60 to 160, so both this point and the one above lie outside its
    // box before turning, which ended at y 120.
    EXPECT_TRUE(IsColor(canvas.At(150, 150), kWhite));
    // This point was inside the border before the turn, so it must now be black.
    EXPECT_TRUE(IsColor(canvas.At(110, 110), kBlack));
    // The clip is in the border's own coordinates: 50 of its 100 width stay, which is x 300 to
    // 350. 320 is inside, 380 is cut off.
    EXPECT_TRUE(IsColor(canvas.At(320, 150), kRed));
    EXPECT_TRUE(IsColor(canvas.At(380, 150), kBlack));
    // White at half opacity over black gives the middle grey.
    EXPECT_TRUE(IsColor(canvas.At(60, 350), {128, 128, 128}));
    // The viewer shows y 300 to 350 of a child 200 tall, so 340 is blue and 360 lies beyond the
    // view.
    EXPECT_TRUE(IsColor(canvas.At(250, 340), kBlue));
    EXPECT_TRUE(IsColor(canvas.At(250, 360), kBlack));  // clipped by the viewer
}

TEST_F(PainterTest, ChildrenFollowZIndexAndAnOpenPopupLiesOnTop) {
    auto root = Show(R"(<Grid Background="Black">
      <Canvas>
        <Border Canvas.Left="10" Canvas.Top="10" Width="50" Height="50" Background="Red" Canvas.ZIndex="2"/>
        <Border Canvas.Left="30" Canvas.Top="30" Width="50" Height="50" Background="Blue"/>
        <Popup x:Name="pop" HorizontalOffset="100" VerticalOffset="100">
          <Border Width="80" Height="80" Background="White"/>
        </Popup>
      </Canvas>
      <Border Width="480" Height="800" Background="Green" Opacity="1" Margin="0,150,0,0"/>
    </Grid>)");
    PaintNow();
    // The two borders overlap from 30 to 60 in both directions. Red comes first in the tree, so it
    // wins here by its ZIndex alone.
    EXPECT_TRUE(IsColor(canvas.At(45, 45), kRed));
    EXPECT_TRUE(IsColor(canvas.At(140, 200), kGreen));
    // The open popup covers 100 to 180 both ways, and the green border starts at y 150. At y 170
    // they overlap, although the green border comes later in the outer grid.
    root->FindName<Popup>("pop")->SetIsOpen(true);
    PaintNow();
    EXPECT_TRUE(IsColor(canvas.At(140, 140), kWhite));
    EXPECT_TRUE(IsColor(canvas.At(140, 170), kWhite));  // over the later sibling
}

TEST_F(PainterTest, TextIsDrawnInsideItsBlockInItsColour) {
    Show(R"(<Canvas Background="Black">
      <TextBlock x:Name="t" Canvas.Left="20" Canvas.Top="20" Text="Hello" FontSize="30" Foreground="White"/>
      <TextBlock Canvas.Left="20" Canvas.Top="200" Width="200" Text="centre" FontSize="20" Foreground="Red"
                 TextAlignment="Center"/>
    </Canvas>)");
    PaintNow();
    // Glyph shapes depend on the font, so the tests count pixels near the colour instead of
    // looking at fixed points.
    EXPECT_GT(canvas.Count(20, 20, 120, 60, kWhite), 50);
    // The band between the two blocks must stay empty, which also catches text drawn below its
    // line.
    EXPECT_EQ(canvas.Count(0, 70, 480, 190, kWhite), 0);
    // Centred text leaves the block's left part empty.
    EXPECT_EQ(canvas.Count(20, 200, 60, 230, kRed), 0);
    // The word is looked for around x 120, the middle of a block that runs from 20 to 220.
    EXPECT_GT(canvas.Count(80, 200, 160, 230, kRed), 20);
}

TEST_F(PainterTest, TextThatDoesNotWrapStaysOnOneLineCutAtItsSides) {
    auto root = Show(R"(<Canvas Background="Black">
      <TextBlock x:Name="narrow" Canvas.Left="20" Canvas.Top="20" Width="60" FontSize="20" Foreground="White"
                 Text="Download the whole pack of effects"/>
      <TextBlock Canvas.Left="20" Canvas.Top="300" Width="60" FontSize="20" Foreground="Red" TextWrapping="Wrap"
                 Text="Download the whole pack of effects"/>
    </Canvas>)");
    PaintNow();
    // One line at size 20 fits under 40; the same text wrapped to a width of 60 would be several
    // lines tall.
    const double lineHeight = root->FindName("narrow")->ActualHeight();
    EXPECT_LT(lineHeight, 40) << "one line, not wrapped into the width";
    EXPECT_GT(canvas.Count(20, 20, 80, 50, kWhite), 20);
    EXPECT_EQ(canvas.Count(20, 50, 480, 120, kWhite), 0) << "no second line";
    // The block ends at x 80, and counting starts at 81 to leave one column for a soft edge.
    EXPECT_EQ(canvas.Count(81, 0, 480, 120, kWhite), 0) << "cut at the block's right side";
    // Wrapping text takes several lines inside its width.
    EXPECT_GT(canvas.Count(20, 330, 80, 400, kRed), 20);
    EXPECT_EQ(canvas.Count(81, 300, 480, 500, kRed), 0);
}

TEST_F(PainterTest, ControlsShowTheirState) {
    auto root = Show(R"(<Canvas Background="Black">
      <Button x:Name="b" Canvas.Left="10" Canvas.Top="10" Width="100" Height="40" Content="Go"/>
      <ToggleButton x:Name="tg" Canvas.Left="150" Canvas.Top="10" Width="100" Height="40" Content="T"/>
      <Slider x:Name="s" Canvas.Left="10" Canvas.Top="100" Width="200" Minimum="0" Maximum="100" Value="75"/>
      <TextBox x:Name="box" Canvas.Left="10" Canvas.Top="200" Width="200" Height="40"/>
      <CheckBox x:Name="cb" Canvas.Left="10" Canvas.Top="300" Width="100" Height="30"/>
    </Canvas>)");
    PaintNow();
    // Expected colours are read from the painter's own theme, so changing the theme's colours does
    // not break the test.
    const auto& th = painter.Theme();
    const Rgb control{th.control.R, th.control.G, th.control.B}, accent{th.accent.R, th.accent.G, th.accent.B};
    const Rgb fg{th.foreground.R, th.foreground.G, th.foreground.B};
    // 5 pixels in from the left edge at mid height is clear of the rounded corners and of the
    // centred label, so the plain fill shows.
    EXPECT_TRUE(IsColor(canvas.At(15, 25), control));
    EXPECT_TRUE(IsColor(canvas.At(155, 25), control));
    // The thumb at three quarters, the filled track before it.
    EXPECT_TRUE(IsColor(canvas.At(160, 120), fg));
    EXPECT_TRUE(IsColor(canvas.At(60, 120), accent));
    // This point lies past the thumb, where the track is not filled.
    EXPECT_FALSE(IsColor(canvas.At(195, 120), accent));
    // Without this count the check after ticking the box would prove nothing, as accent pixels
    // might have been there all along.
    EXPECT_EQ(canvas.Count(12, 300, 30, 330, accent), 0);

    // The button is held down over the next paint and let go further down, before it is disabled.
    driver.Window()->PointerPressed(driver.PointOf("b"));
    driver.Check("tg", true);
    driver.Check("cb", true);
    // The frame check below expects the text box to have the focus after this call.
    driver.SetText("box", L"abc");
    PaintNow();
    const Rgb pressed{th.controlPressed.R, th.controlPressed.G, th.controlPressed.B};
    EXPECT_TRUE(IsColor(canvas.At(15, 25), pressed));
    EXPECT_TRUE(IsColor(canvas.At(155, 25), accent));
    EXPECT_GT(canvas.Count(12, 300, 30, 330, accent), 100);
    // Focused: accent frame and text.
    EXPECT_TRUE(IsColor(canvas.At(100, 200), accent));
    // Thin glyphs are mostly soft edges, so the tolerance is raised to 120 to count pixels partly
    // covered by the text colour.
    EXPECT_GT(canvas.Count(14, 205, 60, 235, fg, 120), 10);
    driver.Window()->PointerReleased(driver.PointOf("b"));

    root->FindName<Button>("b")->SetIsEnabled(false);
    PaintNow();
    EXPECT_TRUE(IsColor(canvas.At(15, 25), {th.controlDisabled.R, th.controlDisabled.G, th.controlDisabled.B}));
}

TEST_F(PainterTest, BitmapsAreDecodedOnceAndShowNewPixels) {
    testsupport::TempHome home;
    // Overwrites the same file in the package each time, so that address can stand for different
    // pixels during the test.
    auto write = [&](Rgb c) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, (home.PackageDir() / "Assets" / "dot.png").c_str());
        cairo_surface_destroy(s);
    };
    // The file has to exist before the page that names it is loaded and painted.
    write(kRed);
    auto root = Show(R"(<Canvas Background="Black">
      <Image x:Name="img" Canvas.Left="0" Canvas.Top="0" Width="80" Height="80" Stretch="Fill" Source="Assets/dot.png"/>
      <Image x:Name="wb" Canvas.Left="100" Canvas.Top="0" Width="40" Height="40" Stretch="Fill"/>
    </Canvas>)");
    auto bitmap = std::make_shared<WriteableBitmap>(2, 2, std::vector<uint32_t>(4, 0xFF00FF00u));
    root->FindName<Image>("wb")->SetSource(bitmap);
    PaintNow();
    // The second paint must take both bitmaps from the cache; the count below stays at one
    // conversion for each of them.
    PaintNow();
    EXPECT_TRUE(IsColor(canvas.At(40, 40), kRed));
    EXPECT_TRUE(IsColor(canvas.At(120, 20), {0, 255, 0}));
    EXPECT_EQ(painter.Bitmaps().Conversions(), 2);

    // The same address with other pixels: a new bitmap object shows them.
    write(kBlue);
    // A new object with the old address must not be served from what was kept for the earlier
    // object.
    root->FindName<Image>("img")->SetSource(std::make_shared<BitmapImage>(L"Assets/dot.png"));
    // The four indices map to 0,0 then 1,0 then 0,1 then 1,1, which covers the 2 x 2 bitmap.
    for (int i = 0; i < 4; ++i) bitmap->SetPixelAt(i % 2, i / 2, 0xFFFFFFFFu);
    // Follows the pixel writes, so the next paint converts the bitmap again.
    bitmap->Invalidate();
    PaintNow();
    EXPECT_TRUE(IsColor(canvas.At(40, 40), kBlue));
    EXPECT_TRUE(IsColor(canvas.At(120, 20), kWhite));
    // Two conversions from before, one for the new image object and one for the changed pixels.
    EXPECT_EQ(painter.Bitmaps().Conversions(), 4);

    // The same bitmap object given another file shows that file.
    write(kGreen);
    // Moving the file leaves nothing at the old address, so green can come from the new address
    // alone.
    std::filesystem::rename(home.PackageDir() / "Assets" / "dot.png", home.PackageDir() / "Assets" / "other.png");
    std::static_pointer_cast<BitmapImage>(root->FindName<Image>("img")->Source())->SetUriSource(L"Assets/other.png");
    PaintNow();
    EXPECT_TRUE(IsColor(canvas.At(40, 40), kGreen));
}

TEST_F(PainterTest, AnImageBrushDrawsThroughItsTransform) {
    // Left half red, right half blue, stretched over each 100 x 100 border.
    auto root = Show(R"(<Canvas Background="Black">
      <Border x:Name="plain" Canvas.Left="0" Canvas.Top="0" Width="100" Height="100"/>
      <Border x:Name="moved" Canvas.Left="0" Canvas.Top="200" Width="100" Height="100"/>
      <Border x:Name="zoomed" Canvas.Left="0" Canvas.Top="400" Width="100" Height="100"/>
    </Canvas>)");
    std::vector<uint32_t> halves(40 * 40, 0xFFFF0000u);
    // In each row of 40 the last 20 pixels turn blue. Stretched to 100, the colours meet at x 50.
    for (int y = 0; y < 40; ++y) std::fill(halves.begin() + y * 40 + 20, halves.begin() + y * 40 + 40, 0xFF0000FFu);
    auto bitmap = std::make_shared<WriteableBitmap>(40, 40, halves);
    // All three brushes share one bitmap and differ just in the transform, so any difference
    // between the borders comes from it. A null transform gives the plain case to compare with.
    auto brush = [&](TransformPtr t) {
        auto b = std::make_shared<ImageBrush>();
        b->imageSource = bitmap;
        b->stretch = Stretch::Fill;
        b->transform = std::move(t);
        return b;
    };
    auto moved = std::make_shared<CompositeTransform>();
    // The shift is in the border's units, not in bitmap pixels: the meeting line goes from x 50 to
    // 80. Counted in bitmap pixels it would move by 75.
    moved->TranslateX = 30;
    auto zoomed = std::make_shared<CompositeTransform>();
    // Doubling moves the meeting line from 50 to 100, the border's right side, so no blue is left
    // inside.
    zoomed->ScaleX = zoomed->ScaleY = 2;
    root->FindName<Border>("plain")->SetBackground(brush(nullptr));
    root->FindName<Border>("moved")->SetBackground(brush(moved));
    root->FindName<Border>("zoomed")->SetBackground(brush(zoomed));
    PaintNow();
    // The same x is red in the moved border and x 90 is red in the zoomed one, so these two points
    // set the starting state.
    EXPECT_TRUE(IsColor(canvas.At(65, 50), kBlue));
    EXPECT_TRUE(IsColor(canvas.At(90, 50), kBlue));
    // Moved right by 30: the red half reaches x 80; nothing is drawn left of 30.
    EXPECT_TRUE(IsColor(canvas.At(65, 250), kRed));
    EXPECT_TRUE(IsColor(canvas.At(10, 250), kBlack));
    // Twice as large from the top-left corner: red covers the whole border.
    EXPECT_TRUE(IsColor(canvas.At(90, 450), kRed));
    // The picture stays inside its border.
    EXPECT_TRUE(IsColor(canvas.At(150, 450), kBlack));
}

TEST_F(PainterTest, ElementsOutsideTheClipAreSkipped) {
    std::string xml = R"(<ScrollViewer Width="480" Height="800"><StackPanel>)";
    // 1000 borders of height 40 make a column of 40000 in a view of 800, so 20 of them can be
    // seen.
    for (int i = 0; i < 1000; ++i) xml += R"(<Border Height="40" Background="Red"/>)";
    xml += "</StackPanel></ScrollViewer>";
    Show(xml);
    PaintNow();
    // The limit is twice the 20 visible borders, which leaves room for the containers and for
    // borders at the edge of the view.
    EXPECT_LE(painter.Stats().drawn, 40);
    EXPECT_GE(painter.Stats().skipped, 960);
    // Belongs to the twentieth border, from y 760 to 800, and shows that skipping did not drop one
    // that is partly or wholly in view.
    EXPECT_TRUE(IsColor(canvas.At(240, 790), kRed));
}

// A page with one element of each kind whose look can change.
const char* kChangingPage = R"xml(<Grid Background="#FF000080">
  <Grid.Resources>
    <Storyboard x:Name="slide">
      <DoubleAnimation Storyboard.TargetName="animated"
                       Storyboard.TargetProperty="(UIElement.RenderTransform).(CompositeTransform.TranslateX)"
                       From="0" To="100" Duration="0:0:1"/>
    </Storyboard>
  </Grid.Resources>
  <Canvas Background="Black">
    <Border x:Name="composite" Canvas.Left="10" Canvas.Top="10" Width="30" Height="30" Background="Red"><Border.RenderTransform><CompositeTransform/></Border.RenderTransform></Border>
    <Border x:Name="rotated" Canvas.Left="60" Canvas.Top="10" Width="40" Height="10" Background="Red" RenderTransformOrigin="0.5,0.5"><Border.RenderTransform><RotateTransform/></Border.RenderTransform></Border>
    <Border x:Name="scaled" Canvas.Left="110" Canvas.Top="10" Width="20" Height="20" Background="Red"><Border.RenderTransform><ScaleTransform/></Border.RenderTransform></Border>
    <Border x:Name="translated" Canvas.Left="150" Canvas.Top="10" Width="20" Height="20" Background="Red"><Border.RenderTransform><TranslateTransform/></Border.RenderTransform></Border>
    <Border x:Name="animated" Canvas.Left="190" Canvas.Top="10" Width="20" Height="20" Background="Red"><Border.RenderTransform><CompositeTransform/></Border.RenderTransform></Border>
    <Border x:Name="clipped" Canvas.Left="10" Canvas.Top="60" Width="40" Height="40" Background="Blue">
      <Border.Clip><RectangleGeometry Rect="0,0,20,40"/></Border.Clip>
    </Border>
    <Border x:Name="tinted" Canvas.Left="60" Canvas.Top="60" Width="40" Height="40" Background="Green"/>
    <Rectangle x:Name="rounded" Canvas.Left="110" Canvas.Top="60" Width="40" Height="40" Fill="White"/>
    <Image x:Name="picture" Canvas.Left="160" Canvas.Top="60" Width="40" Height="40" Stretch="Fill"/>
    <Border x:Name="brushed" Canvas.Left="210" Canvas.Top="60" Width="40" Height="40"/>
    <TextBlock x:Name="rich" Canvas.Left="10" Canvas.Top="110" FontSize="20" Foreground="White"><Run x:Name="run" Text="ab"/></TextBlock>
    <TextBlock x:Name="plain" Canvas.Left="110" Canvas.Top="110" FontSize="20" Foreground="White" Text="ab"/>
    <Button x:Name="button" Canvas.Left="10" Canvas.Top="150" Width="80" Height="40" Content="Go"/>
    <CheckBox x:Name="check" Canvas.Left="110" Canvas.Top="150" Width="80" Height="30"/>
    <Slider x:Name="slider" Canvas.Left="210" Canvas.Top="150" Width="200" Minimum="0" Maximum="100" Value="20"/>
    <TextBox x:Name="box" Canvas.Left="10" Canvas.Top="210" Width="200" Height="40"/>
    <ComboBox x:Name="combo" Canvas.Left="230" Canvas.Top="210" Width="150" Height="40"/>
    <ListView x:Name="list" Canvas.Left="10" Canvas.Top="270" Width="200" Height="120"/>
    <ScrollViewer x:Name="scroller" Canvas.Left="230" Canvas.Top="270" Width="100" Height="100">
      <Border Height="400" Background="Blue"/>
    </ScrollViewer>
    <StackPanel x:Name="panel" Canvas.Left="350" Canvas.Top="270" Width="40" Height="120" Background="Gray"/>
    <Popup x:Name="pop" HorizontalOffset="300" VerticalOffset="420">
      <Border Width="60" Height="60" Background="White"/>
    </Popup>
  </Canvas>
</Grid>)xml";

// Adds to the painter fixture a page with many kinds of element and two ways to get a frame: from
// the painter that keeps one, and from a new painter. Find and TransformOf look things up in root,
// so root must be set first, by Load or by the test itself.
class RetainedFrameTest : public PainterTest {
public:  // the cases reach in through a reference
    using PainterTest::driver;
    using PainterTest::painter;
    template <class T>
    std::shared_ptr<T> Find(const std::string& name) {
        auto found = root->FindName<T>(name);
        // A missing name is recorded as a failure and null is returned. The ASSERT macros cannot
        // be used here, as they need a function returning void.
        EXPECT_TRUE(found) << name;
        return found;
    }
    template <class T>
    std::shared_ptr<T> TransformOf(const std::string& name) {
        // Gives null when the element's transform is of another type than the one asked for.
        return std::dynamic_pointer_cast<T>(Find<UIElement>(name)->RenderTransform());
    }
    // Builds a new tree on each call, so what an earlier case changed in its elements is gone.
    // Lists, bitmaps and the image brush are filled in here because the markup leaves them empty.
    void Load() {
        root = Show(kChangingPage);
        auto items = std::make_shared<ObservableVector<Object>>();
        for (const wchar_t* t : {L"one", L"two", L"three"}) items->Append(Box(std::wstring(t)));
        Find<ListView>("list")->SetItemsSource(items);
        auto combo = Find<ComboBox>("combo");
        combo->Items() = {Box(std::wstring(L"first")), Box(std::wstring(L"second"))};
        // Comes after the items, since index 0 needs an item to select.
        combo->SetSelectedIndex(0);
        // Kept in a member so that a case can write into the very object the image shows.
        bitmap = std::make_shared<WriteableBitmap>(2, 2, std::vector<uint32_t>(4, 0xFF00FF00u));
        Find<Image>("picture")->SetSource(bitmap);
        auto brush = std::make_shared<ImageBrush>();
        brush->imageSource = std::make_shared<WriteableBitmap>(1, 1, std::vector<uint32_t>{0xFFFF0000u});
        Find<Border>("brushed")->SetBackground(brush);
    }
    // Paints over the canvas's earlier content, so areas the painter chose not to draw keep their
    // old pixels and would show up in a comparison.
    std::vector<uint8_t> Frame() {
        PaintNow();
        return canvas.Pixels();
    }
    // What a painter that kept nothing draws for the same state.
    std::vector<uint8_t> FreshFrame(double nowMs) {
        paint::Painter fresh;
        fresh.SetTime(nowMs);
        Canvas other;
        fresh.Paint(other.Context(), *driver.Window());
        return other.Pixels();
    }

    UIElementPtr root;
    WriteableBitmapPtr bitmap;
};

int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Different sizes give -1, which fails a check for 0 as well as a check for more than 0.
    if (a.size() != b.size()) return -1;
    int n = 0;
    // Compares the four bytes of a pixel at once, alpha included, and adds 1 for each pixel that
    // differs.
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) n += std::memcmp(&a[i], &b[i], 4) != 0;
    return n;
}

// Where two frames of the canvas's size differ, for the failure message.
std::string DifferenceBox(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4)
        if (std::memcmp(&a[i], &b[i], 4) != 0) {
            // Four bytes a pixel and 480 pixels a row: offset 3860 is pixel 965, which is x 5 in
            // row 2.
            const int x = static_cast<int>(i / 4 % 480), y = static_cast<int>(i / 4 / 480);
            x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
        }
    // Both corners belong to the box. x2 stays at -1 when no pixel differs.
    return x2 < 0 ? "none" : std::to_string(x1) + "," + std::to_string(y1) + " .. " + std::to_string(x2) + "," + std::to_string(y2);
}

TEST_F(RetainedFrameTest, ARepaintWithNothingChangedShowsTheKeptFrame) {
    Load();
    const auto first = Frame();
    // The count is compared after the loop, so a frame that was drawn again but came out the same
    // would still be noticed.
    const uint64_t drawn = painter.FramesDrawn();
    for (int i = 0; i < 3; ++i) {
        // Input that changes nothing, and the layout asked again.
        driver.Window()->PointerMoved({470, 790});
        driver.Window()->UpdateLayout();
        EXPECT_EQ(DifferingPixels(Frame(), first), 0);
        EXPECT_TRUE(painter.Stats().reused);
    }
    EXPECT_EQ(painter.FramesDrawn(), drawn);
    // Frames that agree with each other could all be wrong in the same way, so the first is also
    // held against a new painter.
    EXPECT_EQ(DifferingPixels(first, FreshFrame(0)), 0);
}

TEST_F(RetainedFrameTest, EveryChangeThatAffectsDrawingShowsInTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(RetainedFrameTest&)> prepare;  // before the first frame
        std::function<void(RetainedFrameTest&)> change;
    };
    // Many cases change an object in place, such as a field of a transform or the source of a
    // brush. The element still points to the same object, so comparing pointers alone would not
    // reveal the change.
    const Case cases[] = {
        {"composite transform field", nullptr,
         [](RetainedFrameTest& t) { t.TransformOf<CompositeTransform>("composite")->TranslateX = 15; }},
        {"rotate transform angle", nullptr,
         [](RetainedFrameTest& t) { t.TransformOf<RotateTransform>("rotated")->Angle = 90; }},
        {"scale transform", nullptr, [](RetainedFrameTest& t) { t.TransformOf<ScaleTransform>("scaled")->ScaleX = 2; }},
        {"translate transform", nullptr,
         [](RetainedFrameTest& t) { t.TransformOf<TranslateTransform>("translated")->Y = 12; }},
        {"storyboard driving a transform", nullptr,
         [](RetainedFrameTest& t) {
             t.Find<Storyboard>("slide")->Begin();
             // Half of the one second slide has passed, so the element stands between its start
             // and end.
             t.driver.Advance(TimeSpan::FromSeconds(0.5));
         }},
        {"clip rectangle", nullptr,
         [](RetainedFrameTest& t) { t.Find<Border>("clipped")->Clip()->rect = {0, 0, 40, 40}; }},
        {"brush colour", nullptr,
         [](RetainedFrameTest& t) {
             // The border keeps its brush object; just the colour inside it changes.
             std::static_pointer_cast<SolidColorBrush>(t.Find<Border>("tinted")->Background())->SetColor({255, 255, 0, 0});
         }},
        {"brush opacity", nullptr,
         [](RetainedFrameTest& t) { t.Find<Border>("tinted")->Background()->SetOpacity(0.25); }},
        {"rectangle radius", nullptr, [](RetainedFrameTest& t) { t.Find<Rectangle>("rounded")->RadiusX = t.Find<Rectangle>("rounded")->RadiusY = 20; }},
        {"writeable bitmap pixels at the same address", nullptr,
         [](RetainedFrameTest& t) {
             // The buffer's address is noted and checked again after the writes, so the case
             // really covers new pixels at an old address. A cache that goes by address would show
             // the old picture.
             const uint8_t* at = t.bitmap->PixelBuffer().data();
             for (int i = 0; i < 4; ++i) t.bitmap->SetPixelAt(i % 2, i / 2, 0xFFFFFFFFu);
             EXPECT_EQ(t.bitmap->PixelBuffer().data(), at);
             t.bitmap->Invalidate();
         }},
        {"image brush source", nullptr,
         [](RetainedFrameTest& t) {
             // The new bitmap has the same 1 x 1 size as the old one and differs by its colour
             // alone.
             std::static_pointer_cast<ImageBrush>(t.Find<Border>("brushed")->Background())->imageSource =
                 std::make_shared<WriteableBitmap>(1, 1, std::vector<uint32_t>{0xFF0000FFu});
         }},
        {"run text", nullptr, [](RetainedFrameTest& t) { t.Find<ui::Run>("run")->SetText(L"abcd"); }},
        {"text block text", nullptr, [](RetainedFrameTest& t) { t.Find<TextBlock>("plain")->SetText(L"xyz"); }},
        {"button pressed", nullptr,
         [](RetainedFrameTest& t) { t.driver.Window()->PointerPressed(t.driver.PointOf("button")); }},
        {"button released", [](RetainedFrameTest& t) { t.driver.Window()->PointerPressed(t.driver.PointOf("button")); },
         [](RetainedFrameTest& t) { t.driver.Window()->PointerReleased(t.driver.PointOf("button")); }},
        {"button disabled", nullptr, [](RetainedFrameTest& t) { t.Find<Button>("button")->SetIsEnabled(false); }},
        {"check box checked", nullptr, [](RetainedFrameTest& t) { t.driver.Check("check", true); }},
        {"slider value", nullptr, [](RetainedFrameTest& t) { t.Find<Slider>("slider")->SetValue(80); }},
        {"slider range", nullptr, [](RetainedFrameTest& t) { t.Find<Slider>("slider")->SetMaximum(40); }},
        {"text box focused", nullptr, [](RetainedFrameTest& t) { t.driver.Focus("box"); }},
        {"text box caret", [](RetainedFrameTest& t) { t.driver.SetText("box", L"hello"); },
         [](RetainedFrameTest& t) { t.Find<TextBox>("box")->SetSelectionStart(1); }},
        {"text box placeholder", nullptr,
         [](RetainedFrameTest& t) { t.Find<TextBox>("box")->SetPlaceholderText(L"name"); }},
        {"combo box selection", nullptr, [](RetainedFrameTest& t) { t.Find<ComboBox>("combo")->SetSelectedIndex(1); }},
        {"combo box item replaced", nullptr,
         [](RetainedFrameTest& t) { t.Find<ComboBox>("combo")->Items()[0] = Box(std::wstring(L"other")); }},
        {"list item selected", nullptr, [](RetainedFrameTest& t) { t.Find<ListView>("list")->SetSelectedIndex(1); }},
        {"scroll bars while scrolling", nullptr,
         [](RetainedFrameTest& t) { t.Find<ScrollViewer>("scroller")->ChangeView(std::nullopt, 100.0, std::nullopt); }},
        {"child added", nullptr,
         [](RetainedFrameTest& t) {
             auto b = std::make_shared<Border>();
             b->SetHeight(30);
             b->SetBackground(std::make_shared<SolidColorBrush>(Color{255, 255, 255, 255}));
             t.Find<StackPanel>("panel")->ChildrenCollection().Append(b);
         }},
        {"element collapsed", nullptr, [](RetainedFrameTest& t) { t.Find<Border>("tinted")->SetVisibility(Visibility::Collapsed); }},
        {"margin", nullptr, [](RetainedFrameTest& t) { t.Find<Border>("tinted")->SetMargin({-30, 0, 0, 0}); }},
        {"popup opened", nullptr, [](RetainedFrameTest& t) { t.Find<Popup>("pop")->SetIsOpen(true); }},
        {"popup closed", [](RetainedFrameTest& t) { t.Find<Popup>("pop")->SetIsOpen(true); },
         [](RetainedFrameTest& t) { t.Find<Popup>("pop")->SetIsOpen(false); }},
        {"window resized", nullptr, [](RetainedFrameTest& t) { t.driver.Resize(300, 800); }},
        {"theme", nullptr,
         [](RetainedFrameTest& t) {
             // A copy is changed and set back; control fills are on the page, so the new colour
             // must be visible.
             auto theme = t.painter.Theme();
             theme.control = {255, 200, 40, 40};
             t.painter.SetTheme(theme);
         }},
    };
    // Saved before the loop because one case replaces the theme, and restored after each case.
    const paint::Theme original = painter.Theme();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the case that narrows the window to 300; frames are compared at the canvas's full
        // size.
        driver.Resize(480, 800);
        Load();
        // Most cases have no preparation; a function made from nullptr tests as false.
        if (c.prepare) c.prepare(*this);
        const auto before = Frame();
        // The second frame must be a reused one. Otherwise the painter would be redrawing anyway,
        // and a new frame after the change would not show that the change was noticed.
        Frame();
        EXPECT_TRUE(painter.Stats().reused);
        c.change(*this);
        const auto after = Frame();
        EXPECT_FALSE(painter.Stats().reused);
        // Redrawing is not enough: the change has to be visible, or the case tests nothing.
        EXPECT_GT(DifferingPixels(before, after), 0);
        // A fresh painter takes the application's theme.
        if (c.what != std::string("theme")) {
            // Comparing with a new painter finds leftovers, such as the old place of a moved
            // element that was not cleaned. The theme case is left out, since the new painter does
            // not get the replaced theme.
            const auto fresh = FreshFrame(0);
            EXPECT_EQ(DifferingPixels(after, fresh), 0) << DifferenceBox(after, fresh);
        }
        // Pointer and focus belong to the window, which outlives the page. Without these two calls
        // a pressed button or a focused box would carry over into the next case.
        driver.Window()->PointerReleased({470, 790});
        driver.Window()->SetFocus(nullptr, FocusState::Unfocused);
        painter.SetTheme(original);
    }
}

TEST_F(RetainedFrameTest, ALookChangedInPlaceIsDrawnInItsOwnArea) {
    Load();
    Frame();
    // The first frame is drawn in full, so its count is the measure for both checks below.
    const int whole = painter.Stats().drawn;
    driver.Window()->PointerPressed(driver.PointOf("button"));
    // The list is far enough from the button for the two changes to remain separate areas.
    Find<ListView>("list")->SetSelectedIndex(2);
    const auto pressed = Frame();
    EXPECT_EQ(painter.Stats().areas, 2);
    // Drawing two areas must cost less than half of what the whole page does, or redrawing by area
    // gains little.
    EXPECT_LT(painter.Stats().drawn, whole / 2);
    // Pixels outside the two areas come from the kept frame, and together they must look like a
    // full drawing.
    EXPECT_EQ(DifferingPixels(pressed, FreshFrame(0)), 0);
    // A change that moves things draws the whole frame.
    Find<Border>("tinted")->SetMargin({5, 0, 0, 0});
    Frame();
    // Zero areas stands for a frame drawn as a whole. The count equals that of the first frame
    // because a shift of 5 neither adds nor hides an element.
    EXPECT_EQ(painter.Stats().areas, 0);
    EXPECT_EQ(painter.Stats().drawn, whole);
}

TEST_F(RetainedFrameTest, TextPastItsBlockIsKeptOverAChangedNeighbour) {
    // The block is 8 tall and ends at y 478, but its text of size 60 runs on below it, over the
    // border that starts at 515. Judged by layout boxes alone, the text would not belong to the
    // border's area.
    root = Show(R"(<Canvas Background="Black">
      <Border x:Name="under" Canvas.Left="10" Canvas.Top="515" Width="200" Height="40" Background="Green"/>
      <TextBlock Canvas.Left="10" Canvas.Top="470" Width="200" Height="8" FontSize="60" Foreground="White" Text="Big"/>
    </Canvas>)");
    const auto before = Frame();
    // Just the border's look changes, so its area is redrawn and the text over it has to be drawn
    // again too, or its lower part would vanish under red.
    Find<Border>("under")->SetBackground(std::make_shared<SolidColorBrush>(Color{255, 255, 0, 0}));
    const auto after = Frame();
    EXPECT_GT(DifferingPixels(before, after), 0);
    const auto fresh = FreshFrame(0);
    EXPECT_EQ(DifferingPixels(after, fresh), 0) << DifferenceBox(after, fresh);
}

TEST_F(RetainedFrameTest, ABrushSharedByElementsRepaintsThemAll) {
    root = Show(R"(<Canvas Background="Black">
      <Canvas.Resources><SolidColorBrush x:Key="shared" Color="Green"/></Canvas.Resources>
      <Border Canvas.Left="10" Canvas.Top="10" Width="50" Height="50" Background="{StaticResource shared}"/>
      <Border Canvas.Left="300" Canvas.Top="600" Width="50" Height="50" Background="{StaticResource shared}"/>
    </Canvas>)");
    Frame();
    // Changes the one brush object that both borders refer to, without touching either border.
    std::static_pointer_cast<SolidColorBrush>(root->FindResource("shared"))->SetColor({255, 255, 0, 0});
    Frame();
    // The borders are far apart, at opposite ends of the canvas. The painter draws the whole frame
    // here, and the two colour checks show that neither border was missed.
    EXPECT_EQ(painter.Stats().areas, 0);
    EXPECT_TRUE(IsColor(canvas.At(30, 30), kRed));
    EXPECT_TRUE(IsColor(canvas.At(320, 620), kRed));
}

TEST_F(RetainedFrameTest, ScrollBarsFadeFromTheKeptFrame) {
    Load();
    const auto still = Frame();
    Find<ScrollViewer>("scroller")->ChangeView(std::nullopt, 100.0, std::nullopt);
    // Set before painting, so the frame that first shows the bar is drawn at time 100.
    painter.SetTime(100);
    const auto moving = Frame();
    EXPECT_GT(DifferingPixels(still, moving), 0);  // the bar shows; the blue content looks the same
    painter.SetTime(900);
    Frame();
    // At 900 the bar has not begun to change, so the kept frame still holds.
    EXPECT_TRUE(painter.Stats().reused);
    // The painter tells until when its frame may be shown. A caller that waited longer would leave
    // the bar standing, so the time must be no later than 1100, 1000 after the bar appeared.
    EXPECT_LE(painter.FrameExpiresAtMs(), 1100);
    painter.SetTime(1200);
    // Past that time the frame must be drawn again, although nothing in the tree has changed. It
    // equals the one from before scrolling, as the bar is gone and the scrolled content is one
    // even blue.
    EXPECT_EQ(DifferingPixels(Frame(), still), 0);
    EXPECT_FALSE(painter.Stats().reused);
}

}  // namespace
