/*
 * Markup is loaded into a 400 by 600 window, and the resulting rectangles, transforms and hit-test
 * results are compared with values worked out by hand. Layout needs no explicit call here, because
 * asking for a rectangle or a hit brings the tree up to date first. LayoutRect is relative to the
 * parent, BoundsInWindow to the window, and TransformToVisual converts between two elements. Some
 * tests change visibility, scrolling, clips or popups on the same tree and ask again, so the order
 * of statements inside a test matters.
 */
#include <gtest/gtest.h>

#include "platform/ui/App.h"
#include "platform/ui/Markup.h"

using namespace ui;

namespace {

// Thirds from star sizing and sines from rotation are not exact in floating point, hence the small
// tolerance.
void ExpectPoint(Point got, Point want) {
    EXPECT_NEAR(got.X, want.X, 1e-9);
    EXPECT_NEAR(got.Y, want.Y, 1e-9);
}

void ExpectRect(Rect got, Rect want) {
    EXPECT_NEAR(got.X, want.X, 1e-9);
    EXPECT_NEAR(got.Y, want.Y, 1e-9);
    EXPECT_NEAR(got.Width, want.Width, 1e-9);
    EXPECT_NEAR(got.Height, want.Height, 1e-9);
}

// Gives each test its own current window. Show must run before E, because E searches the tree that
// Show has just loaded.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Window::SetCurrent(std::make_shared<Window>());
        window = Window::Current();
        window->SetBounds({0, 0, 400, 600});
    }
    void Show(const std::string& xml) {
        root = MarkupLoader::LoadFromString(xml, "Test.xaml");
        window->SetContent(root);
    }
    template <class T = UIElement>
    std::shared_ptr<T> E(const std::string& name) {
        auto e = root->FindName<T>(name);
        // A failed lookup is reported with the missing name but does not stop the test, and the
        // null pointer is still returned.
        EXPECT_TRUE(e) << name;
        return e;
    }
    WindowPtr window;
    UIElementPtr root;
};

}  // namespace

using Layout = WindowFixture;

TEST_F(Layout, GridRowsAndColumnsFixedAutoAndStar) {
    Show(R"(<Grid Margin="10">
      <Grid.RowDefinitions><RowDefinition Height="50"/><RowDefinition Height="Auto"/><RowDefinition Height="*"/><RowDefinition Height="2*"/></Grid.RowDefinitions>
      <Grid.ColumnDefinitions><ColumnDefinition Width="100"/><ColumnDefinition Width="*"/></Grid.ColumnDefinitions>
      <Border x:Name="a" Background="Red"/>
      <Border x:Name="auto" Grid.Row="1" Grid.Column="1" Height="30" Width="40" HorizontalAlignment="Left"/>
      <Border x:Name="star1" Grid.Row="2" Grid.ColumnSpan="2"/>
      <Border x:Name="star2" Grid.Row="3" Grid.Column="1" Margin="5,6,7,8"/>
    </Grid>)");
    // 380 x 580 inside the margin: rows 50, 30, (500/3), (1000/3); columns 100, 280.
    ExpectRect(E("a")->LayoutRect(), {0, 0, 100, 50});
    // The Auto row takes its 30 from this border. Its own width and left alignment keep it at 40
    // in the 280 wide column.
    ExpectRect(E("auto")->LayoutRect(), {100, 50, 40, 30});
    // Fixed and Auto rows use 80 of the 580, and the remaining 500 is shared 1 to 2. Spanning both
    // columns gives 100 + 280 = 380.
    ExpectRect(E("star1")->LayoutRect(), {0, 80, 380, 500.0 / 3});
    // The margin moves the cell's corner by 5 and 6, then takes 5 + 7 from the width and 6 + 8
    // from the height.
    ExpectRect(E("star2")->LayoutRect(), {105, 80 + 500.0 / 3 + 6, 280 - 12, 1000.0 / 3 - 14});
    ExpectRect(root->LayoutRect(), {10, 10, 380, 580});
    // A null target means window coordinates, so the root's own margin of 10 is added: 105 + 10 =
    // 115.
    ExpectPoint(E("star2")->TransformToVisual(nullptr).TransformPoint({0, 0}), {115, 10 + 80 + 500.0 / 3 + 6});
}

TEST_F(Layout, StackPanelBorderAlignmentAndCollapsed) {
    Show(R"(<StackPanel>
      <Border x:Name="one" Height="20" BorderThickness="3" Padding="2"><Grid x:Name="inner"/></Border>
      <Border x:Name="gone" Height="40" Visibility="Collapsed"/>
      <Border x:Name="two" Height="10" Width="100" HorizontalAlignment="Right"/>
      <Border x:Name="three" Height="10" Width="100"/>
    </StackPanel>)");
    ExpectRect(E("one")->LayoutRect(), {0, 0, 400, 20});
    // Border 3 and padding 2 inset each side by 5, leaving 400 - 10 by 20 - 10.
    ExpectRect(E("inner")->LayoutRect(), {5, 5, 390, 10});
    // A collapsed child has an empty rectangle and takes no height, so the next child also starts
    // at 20.
    ExpectRect(E("gone")->LayoutRect(), {0, 20, 0, 0});
    ExpectRect(E("two")->LayoutRect(), {300, 20, 100, 10});
    ExpectRect(E("three")->LayoutRect(), {150, 30, 100, 10});  // fixed width centres in a stretch slot
    E("gone")->SetVisibility(Visibility::Visible);
    ExpectRect(E("two")->LayoutRect(), {300, 60, 100, 10});
}

TEST_F(Layout, TransformToVisualThroughRotationScrollAndZoom) {
    Show(R"(<Canvas x:Name="canvas">
      <ScrollViewer x:Name="scroll" Canvas.Left="20" Canvas.Top="30" Width="200" Height="100"
                    HorizontalScrollBarVisibility="Visible">
        <Canvas x:Name="content" Width="1000" Height="1000" Margin="0">
          <Grid x:Name="box" Canvas.Left="100" Canvas.Top="50" Width="80" Height="40">
            <Grid.RenderTransform><CompositeTransform Rotation="90" CenterX="40" CenterY="20" TranslateX="5"/></Grid.RenderTransform>
            <Border x:Name="mark" Margin="10,4,0,0" Width="10" Height="10" HorizontalAlignment="Left" VerticalAlignment="Top"/>
          </Grid>
        </Canvas>
      </ScrollViewer>
    </Canvas>)");
    auto scroll = E<ScrollViewer>("scroll");
    auto mark = E("mark");
    auto canvas = E("canvas");
    // Unscrolled: mark's origin (10, 4) in the box; rotating 90 degrees about (40, 20)
    // maps (10, 4) to (40 - (4 - 20), 20 + (10 - 40)) = (56, -10); translate 5; box at (100, 50).
    ExpectPoint(mark->TransformToVisual(canvas).TransformPoint({0, 0}), {20 + 100 + 56 + 5, 30 + 50 - 10});
    bool changed = false;
    scroll->ViewChanged += [&](const Inspectable&, ScrollViewerViewChangedEventArgs&) { changed = true; };
    // Arguments are horizontal offset, vertical offset and zoom. The offsets count in zoomed
    // units, so they are subtracted after scaling: x is 20 + 161 * 2 - 30 = 312 and y is 30 + 40 *
    // 2 - 15 = 95.
    scroll->ChangeView(30.0, 15.0, 2.0f);
    EXPECT_TRUE(changed);
    EXPECT_EQ(scroll->ZoomFactor(), 2);
    // Content scaled by 2 then scrolled by (30, 15).
    ExpectPoint(mark->TransformToVisual(canvas).TransformPoint({0, 0}),
                {20 + (100 + 56 + 5) * 2 - 30, 30 + (50 - 10) * 2 - 15});
    // Round trip to the mark's own coordinates.
    auto back = canvas->TransformToVisual(mark);
    ExpectPoint(back.TransformPoint(mark->TransformToVisual(canvas).TransformPoint({3, 7})), {3, 7});
    // Offsets are clamped to the scrollable range: extent 1000 * 2 - viewport.
    scroll->ChangeView(5000.0, -4.0, std::nullopt);
    // The zoom argument was empty, so the factor stays 2, and 5000 is cut to 1800 while the
    // negative offset becomes 0.
    EXPECT_EQ(scroll->HorizontalOffset(), 2000 - 200);
    EXPECT_EQ(scroll->VerticalOffset(), 0);
    // Bounds are the upright box around the rotated mark. Its corner (20, 14) turns to (46, 0), so
    // it spans x 46 to 56 and y -10 to 0 before the translation; that is why 10 is taken from x,
    // and zoom doubles the size to 20.
    ExpectRect(mark->BoundsInWindow(), {20 + (100 + 56 + 5 - 10) * 2 - 1800, 30 + (50 - 10) * 2, 20, 20});
}

TEST_F(Layout, HitTestingHonoursRotationClipAndVisibility) {
    Show(R"(<Canvas x:Name="canvas" Background="White">
      <Rectangle x:Name="bar" Canvas.Left="100" Canvas.Top="100" Width="100" Height="20" Fill="Red">
        <Rectangle.RenderTransform><RotateTransform Angle="90" CenterX="50" CenterY="10"/></Rectangle.RenderTransform>
      </Rectangle>
      <Rectangle x:Name="clipped" Canvas.Left="300" Canvas.Top="0" Width="100" Height="100" Fill="Blue">
        <Rectangle.Clip><RectangleGeometry Rect="0,0,50,50"/></Rectangle.Clip>
      </Rectangle>
      <Ellipse x:Name="round" Canvas.Left="0" Canvas.Top="300" Width="100" Height="100" Fill="Green"/>
      <Rectangle x:Name="hidden" Canvas.Left="0" Canvas.Top="500" Width="50" Height="50" Fill="Red" Visibility="Collapsed"/>
      <Line x:Name="diagonal" Canvas.Left="200" Canvas.Top="300" X1="0" Y1="0" X2="100" Y2="100" Stroke="White" StrokeThickness="4"/>
      <Border x:Name="outline" Canvas.Left="300" Canvas.Top="500" Width="100" Height="100" BorderBrush="Orange" BorderThickness="3"/>
    </Canvas>)");
    auto canvas = E("canvas");
    // Hits come front to back, so the first is the topmost; an empty result gives an empty name
    // rather than reading front() of nothing.
    auto topIs = [&](Point p) -> std::string {
        auto hits = FindElementsInHostCoordinates(p, canvas);
        return hits.empty() ? "" : hits.front()->Name();
    };
    // Points are in canvas coordinates. The bar turns about (150, 110) and so covers x 140 to 160
    // and y 60 to 160. For the diagonal, (251, 349) lies about 1.4 from the line, within half the
    // stroke of 4, while (280, 320) is about 42 away.
    struct Case {
        Point p;
        const char* top;
    } cases[] = {
        {{150, 110}, "bar"},     // centre of the bar, in either orientation
        {{105, 110}, "canvas"},  // inside the unrotated bar, outside the rotated one
        {{150, 65}, "bar"},      // inside the rotated bar only
        {{320, 20}, "clipped"},  // inside the clip
        {{380, 80}, "canvas"},   // inside the bounds, outside the clip
        {{50, 350}, "round"},    // ellipse centre
        {{5, 305}, "canvas"},    // ellipse corner
        {{10, 510}, "canvas"},   // collapsed element
        {{251, 349}, "diagonal"},  // on the line, within its stroke
        {{280, 320}, "canvas"},    // in its bounds, off the stroke
        {{301, 550}, "outline"},   // on an outline's ring
        {{398, 598}, "outline"},
        {{350, 550}, "canvas"},    // inside an outline without background
    };
    for (const auto& c : cases) EXPECT_EQ(topIs(c.p), c.top) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(E("diagonal")->LayoutRect(), (Rect{200, 300, 100, 100}));
    // Ancestors of a hit come after it.
    auto hits = FindElementsInHostCoordinates({150, 65}, canvas);
    // This check has to be fatal, because hits[1] is read next.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1], canvas);
    // A rotated clip.
    auto clip = E("clipped")->Clip();
    auto rot = std::make_shared<RotateTransform>();
    rot->Angle = 45;
    // The clip turns about the rectangle's own top left corner. Turned back by 45 degrees, (45, 5)
    // becomes about (35, -28), which is above the clip, whereas (20, 20) lands on its top edge and
    // still counts.
    clip->transform = rot;
    EXPECT_EQ(topIs({320, 20}), "clipped");
    EXPECT_EQ(topIs({345, 5}), "canvas");  // left the rotated square
}

TEST_F(Layout, ZIndexOrdersHitsAndPopupsStayOnTop) {
    Show(R"(<Canvas x:Name="canvas">
      <Rectangle x:Name="low" Width="100" Height="100" Fill="Red" Canvas.ZIndex="5"/>
      <Rectangle x:Name="high" Width="100" Height="100" Fill="Red"/>
      <Popup x:Name="popup" HorizontalOffset="50" VerticalOffset="50">
        <Grid x:Name="overlay" Width="200" Height="200" Background="Black">
          <Popup x:Name="inner"><Grid x:Name="innerPanel" Width="30" Height="30" Background="White"/></Popup>
        </Grid>
      </Popup>
    </Canvas>)");
    // Both rectangles cover this point. ZIndex 5 puts the first above the second, although the
    // later sibling would otherwise win.
    EXPECT_EQ(window->HitTest({10, 10})->Name(), "low");
    E<Popup>("popup")->SetIsOpen(true);
    EXPECT_EQ(window->HitTest({60, 60})->Name(), "overlay");
    ExpectRect(E("overlay")->BoundsInWindow(), {50, 50, 200, 200});
    EXPECT_EQ(window->HitTest({10, 10})->Name(), "low");
    E<Popup>("inner")->SetIsOpen(true);
    // With no offsets of its own, the inner popup starts at its parent's corner (50, 50), and its
    // 30 by 30 panel covers (60, 60).
    EXPECT_EQ(window->HitTest({60, 60})->Name(), "innerPanel");
    E<Popup>("popup")->SetIsOpen(false);
    // A popup inside a closed one is not shown, open or not.
    EXPECT_EQ(window->HitTest({60, 60})->Name(), "low");
}
