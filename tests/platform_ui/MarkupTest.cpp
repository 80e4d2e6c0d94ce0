/*
 * Builds element trees from markup text and checks what comes out: names, property values,
 * resources, templates, styles, images and error positions. Two loading paths appear:
 * LoadFromString returns a new tree, while LoadComponentFromString and InitializeComponent fill an
 * object the caller already has. Custom types are registered before markup mentions them, and
 * resources are declared ahead of the elements that refer to them. Some tests change process-wide
 * state, namely the clock, the current window, the markup root or the application, and put it back
 * at the end so that it does not reach later tests.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempHome.h"
#include "platform/ui/Animation.h"
#include "platform/ui/App.h"
#include "platform/ui/Items.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Services.h"

using namespace ui;

namespace {

// The fade storyboard sits in the resources and names its target before that element has been
// declared, so the name can be matched to an element only after the rest of the page exists.
const char* kPage = R"(<Page xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
      xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml" x:Class="Velmora_.Demo" NavigationCacheMode="Required">
  <Page.Resources>
    <SolidColorBrush x:Key="accent" Color="#FF102030"/>
    <Storyboard x:Name="fadeIn">
      <DoubleAnimation Storyboard.TargetName="box" Storyboard.TargetProperty="Opacity" From="0" To="1" Duration="0:0:0.5"/>
    </Storyboard>
  </Page.Resources>
  <Grid x:Name="root" Background="{StaticResource accent}">
    <Grid.RowDefinitions>
      <RowDefinition Height="40"/>
      <RowDefinition Height="*"/>
    </Grid.RowDefinitions>
    <TextBlock x:Name="title" Text="Hello" FontSize="20" TextAlignment="Center" FontWeight="Bold"/>
    <Canvas x:Name="canvas" Grid.Row="1">
      <Border x:Name="box" Canvas.Left="10" Canvas.Top="20" Width="100" Height="50" BorderThickness="2" CornerRadius="4">
        <Border.RenderTransform>
          <CompositeTransform Rotation="90" CenterX="50" CenterY="25"/>
        </Border.RenderTransform>
      </Border>
      <Button x:Name="okButton" Content="OK" Visibility="Collapsed" FontFamily="Segoe UI" HorizontalContentAlignment="Left"/>
      <GridView x:Name="tiles" ScrollViewer.VerticalScrollBarVisibility="Disabled" IsSwipeEnabled="False" UseLayoutRounding="False"/>
    </Canvas>
  </Grid>
</Page>)";

}  // namespace

TEST(Markup, BuildsTreeWithNamesPropertiesAndResources) {
    auto page = std::make_shared<Page>();
    // The markup's root element is applied to the existing page, so attributes such as
    // NavigationCacheMode end up on this object.
    MarkupLoader::LoadComponentFromString(*page, kPage, "Demo.xaml");
    auto box = page->FindName<Border>("box");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->CanvasLeft(), 10);
    EXPECT_EQ(box->Width(), 100);
    // One number in the markup stands for all four sides.
    EXPECT_EQ(box->BorderThickness(), Thickness(2));
    auto ct = std::dynamic_pointer_cast<CompositeTransform>(box->RenderTransform());
    ASSERT_TRUE(ct);
    EXPECT_EQ(ct->Rotation, 90);
    EXPECT_EQ(page->FindName<Button>("okButton")->Visibility(), Visibility::Collapsed);
    EXPECT_EQ(page->FindName<TextBlock>("title")->Text(), L"Hello");
    EXPECT_EQ(page->FindName<TextBlock>("title")->TextAlignment(), TextAlignment::Center);
    EXPECT_EQ(page->FindName<Button>("okButton")->FontFamily(), L"Segoe UI");
    EXPECT_EQ(page->NavigationCacheMode(), NavigationCacheMode::Required);
    auto brush = std::dynamic_pointer_cast<SolidColorBrush>(page->FindName("root")->Background());
    ASSERT_TRUE(brush);
    // The eight digits are read as alpha, red, green, blue.
    EXPECT_EQ(brush->GetColor(), (Color{0xFF, 0x10, 0x20, 0x30}));
    // It was declared with x:Name rather than x:Key, and a resource named that way is found like
    // an element of the tree.
    auto sb = page->FindName<Storyboard>("fadeIn");
    ASSERT_TRUE(sb);
    EXPECT_EQ(sb->Children().size(), 1u);
    // A width that was never set is NaN, not 0, so an ordinary equality check would fail.
    EXPECT_TRUE(std::isnan(page->FindName("canvas")->Width()));
    EXPECT_EQ(page->FindName("box")->Parent(), page->FindName("canvas"));
}

namespace {

// Returns values unchanged both ways. The error test further down needs a registered type that
// offers markup no Mode property.
class PlainConverter : public IValueConverter {
public:
    Inspectable Convert(const Inspectable& v, const std::string&, const Inspectable&, const std::wstring&) override { return v; }
    Inspectable ConvertBack(const Inspectable& v, const std::string&, const Inspectable&, const std::wstring&) override { return v; }
};

// A selector with its templates as properties, as the app's selectors have.
class KindSelector : public DataTemplateSelector {
public:
    // The description is built once, on first use, in a function static. Each AddProperty pairs a
    // markup name with a getter and a setter, which is how an attribute such as EvenTemplate
    // reaches its field.
    static const TypeInfo& StaticType() {
        static TypeInfo t = [] {
            TypeInfo t("KindSelector", &DataTemplateSelector::StaticType(), [] { return std::make_shared<KindSelector>(); });
            AddProperty<KindSelector, DataTemplatePtr>(t, "EvenTemplate", [](KindSelector& s) { return s.even; },
                                                       [](KindSelector& s, DataTemplatePtr v) { s.even = v; });
            AddProperty<KindSelector, DataTemplatePtr>(t, "OddTemplate", [](KindSelector& s) { return s.odd; },
                                                       [](KindSelector& s, DataTemplatePtr v) { s.odd = v; });
            return t;
        }();
        return t;
    }
    // Reports the derived type through a base reference, so a lookup by name can see the two added
    // properties.
    const TypeInfo& Type() const override { return StaticType(); }
    DataTemplatePtr SelectTemplate(const Inspectable& item, const UIElementPtr&) override {
        // Any nonzero remainder picks odd, so -1 counts as odd too. An item that does not unbox as
        // int32_t is treated as 0 and gets the even template.
        return Unbox<int32_t>(item).value_or(0) % 2 ? odd : even;
    }
    DataTemplatePtr even, odd;
};

}  // namespace

TEST(Markup, TemplateSelectorsTakeTheirTemplatesFromMarkup) {
    // Registration uses the bare name, while the markup below writes it with a local: prefix.
    MarkupLoader::RegisterType("KindSelector", [] { return std::make_shared<KindSelector>(); });
    auto root = MarkupLoader::LoadFromString(R"(<Grid>
      <Grid.Resources>
        <DataTemplate x:Key="even"><TextBlock x:Name="evenText" Text="even"/></DataTemplate>
        <DataTemplate x:Key="odd"><TextBlock x:Name="oddText" Text="odd"/></DataTemplate>
        <local:KindSelector x:Key="selector" EvenTemplate="{StaticResource even}" OddTemplate="{StaticResource odd}"/>
      </Grid.Resources>
      <ListView x:Name="list" ItemTemplateSelector="{StaticResource selector}"/>
    </Grid>)");
    auto list = root->FindName<ListView>("list");
    auto items = std::make_shared<ObservableVector<Object>>();
    // The boxed type is the one SelectTemplate unboxes, so 1 at index 0 gives the odd template and
    // 2 at index 1 the even one.
    items->Append(Box(int32_t{1}));
    items->Append(Box(int32_t{2}));
    list->SetItemsSource(items);
    EXPECT_TRUE(list->ContainerFromIndex(0)->FindName("oddText"));
    EXPECT_TRUE(list->ContainerFromIndex(1)->FindName("evenText"));
    // Another selector makes every item again.
    auto swapped = std::make_shared<KindSelector>();
    // Both fields receive the odd template. Item 2 showed the even one before, so finding oddText
    // in it proves that its content was made again.
    swapped->even = std::dynamic_pointer_cast<KindSelector>(root->FindResource("selector"))->odd;
    swapped->odd = swapped->even;
    list->SetItemTemplateSelector(swapped);
    EXPECT_TRUE(list->ContainerFromIndex(0)->FindName("oddText"));
    EXPECT_TRUE(list->ContainerFromIndex(1)->FindName("oddText"));
    EXPECT_FALSE(list->ContainerFromIndex(1)->FindName("evenText"));
}

TEST(Markup, StoryboardsInsideTemplatesAnimateTheirOwnCopy) {
    // The clock is shared, so the starting state must not depend on an earlier test.
    Clock::Current().Reset();
    Window::SetCurrent(std::make_shared<Window>());
    auto root = MarkupLoader::LoadFromString(R"(<Grid>
      <Grid.Resources>
        <DataTemplate x:Key="tile">
          <Grid x:Name="tileRoot">
            <Grid.Resources>
              <Storyboard x:Key="LoadedStoryboard">
                <DoubleAnimation Storyboard.TargetName="face" Storyboard.TargetProperty="Opacity" From="0" To="1" Duration="0:0:1"/>
              </Storyboard>
            </Grid.Resources>
            <Border x:Name="face" Width="10" Height="10" Opacity="0"/>
          </Grid>
        </DataTemplate>
      </Grid.Resources>
      <ListView x:Name="list" ItemTemplate="{StaticResource tile}"/>
    </Grid>)");
    auto list = root->FindName<ListView>("list");
    auto items = std::make_shared<ObservableVector<Object>>();
    items->Append(Box(1));
    items->Append(Box(2));
    int begun = 0;
    // Attached before the items are set, because containers are made during the later layout and
    // each announces itself here.
    list->ContainerContentChanging += [&](const Inspectable&, ContainerContentChangingEventArgs& e) {
        auto tileRoot = e.ItemContainer->FindName("tileRoot");
        // Inside a lambda this ends just the lambda, not the test; the count of begun storyboards
        // then reveals the miss.
        ASSERT_TRUE(tileRoot);
        tileRoot->Loaded += [&begun](const Inspectable& sender, RoutedEventArgs&) {
            auto loaded = std::dynamic_pointer_cast<UIElement>(sender);
            // The storyboard is taken from the resources of the element that was loaded, so each
            // tile begins the copy made with it.
            std::dynamic_pointer_cast<Storyboard>(loaded->Resources()["LoadedStoryboard"])->Begin();
            ++begun;
        };
    };
    list->SetItemsSource(items);
    Window::Current()->SetContent(root);
    root->UpdateLayout();  // layout makes the containers
    EXPECT_EQ(begun, 2);
    // Half of the one second run from 0 to 1 gives opacity 0.5. Had both storyboards driven the
    // same border, the other one would still be at its initial 0.
    Clock::Current().Advance(TimeSpan::FromMilliseconds(500));
    for (std::size_t i = 0; i < 2; ++i) {
        auto face = list->ContainerFromIndex(i)->FindName("face");
        ASSERT_TRUE(face);
        EXPECT_DOUBLE_EQ(face->Opacity(), 0.5);
    }
    Window::SetCurrent(nullptr);
    Clock::Current().Reset();
}

TEST(Markup, ErrorsNameTheFileAndLine) {
    // Each row gives the markup, the line the error must report and a piece of its message. Lines
    // count from 1: in the first row two line breaks come before the bad element, hence 3. For
    // mismatched tags it is the line of the closing tag that does not match.
    struct Case {
        const char* what;
        const char* xml;
        int line;
        const char* fragment;
    } cases[] = {
        {"unknown element", "<Page>\n<Grid>\n<Bogus/>\n</Grid>\n</Page>", 3, "unknown element"},
        {"duplicate name", "<Page>\n<Grid>\n<Button x:Name=\"a\"/>\n<Button x:Name=\"a\"/>\n</Grid></Page>", 4, "duplicate name"},
        {"bad number", "<Page>\n<Grid Width=\"wide\"/>\n</Page>", 2, "bad value"},
        {"bad enum", "<Page>\n\n<Grid Visibility=\"Hidden\"/></Page>", 3, "bad value"},
        {"unknown property", "<Page>\n<Grid Colour=\"Red\"/></Page>", 2, "no property"},
        {"missing resource", "<Page>\n<Grid Background=\"{StaticResource nope}\"/></Page>", 2, "unknown resource"},
        {"two children", "<Page>\n<Border>\n<Grid/>\n<Grid/>\n</Border></Page>", 4, "one child"},
        {"malformed", "<Page>\n<Grid>\n</Page>", 3, "malformed"},
        {"wrong root", "<Grid/>", 1, "does not fit"},
        {"bad colour", "<Page>\n<Grid Background=\"#GG0000\"/></Page>", 2, "bad value"},
        {"event in markup", "<Page>\n<Button Click=\"OnOkClick\"/></Page>", 2, "wired in code"},
        {"bad binding", "<Page>\n<Grid Width=\"{Binding A, ElementName=b}\"/></Page>", 2, "unsupported binding"},
        {"negative rect", "<Page>\n<Grid><Grid.Clip><RectangleGeometry Rect=\"0,0,-1,4\"/></Grid.Clip></Grid></Page>", 2, "bad value"},
        {"attribute on a converter", "<Page><Page.Resources>\n<PlainConverter x:Key=\"c\" Mode=\"x\"/></Page.Resources></Page>", 2, "no property"},
    };
    // Without this the last row would stop at an unknown element instead of reaching its
    // attribute.
    MarkupLoader::RegisterType("PlainConverter", [] { return std::make_shared<PlainConverter>(); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A load can fail partway through, so every row gets a new page and sees nothing of the
        // row before.
        auto page = std::make_shared<Page>();
        try {
            MarkupLoader::LoadComponentFromString(*page, c.xml, "Bad.xaml");
            // Reached only if the load did not throw.
            ADD_FAILURE() << "no error";
        } catch (const MarkupError& e) {
            EXPECT_EQ(e.File(), "Bad.xaml");
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Bad.xaml:"), std::string::npos);
        }
    }
}

TEST(Markup, LoadsFilesInsideThePackageOnly) {
    testsupport::TempHome home;
    const auto pkg = platform::Package::Current().InstalledLocation()->FsPath();
    MarkupLoader::SetMarkupRoot(pkg);
    {
        // The inner block closes the stream, so the file is fully written before it is loaded.
        std::ofstream f(pkg / "Box.xaml");
        f << "<UserControl><Grid x:Name=\"rootPanel\"/></UserControl>";
    }
    UserControl box;
    box.InitializeComponent("ms-appx:///Box.xaml");
    EXPECT_TRUE(box.FindName("rootPanel"));
    UserControl other;
    // A path that climbs out of the root is refused with the same error type as a missing file.
    EXPECT_THROW(other.InitializeComponent("../outside.xaml"), MarkupError);
    EXPECT_THROW(other.InitializeComponent("Missing.xaml"), MarkupError);
    MarkupLoader::SetMarkupRoot({});
}

TEST(Markup, StylesGiveValuesTheElementsOwnOnesOverride) {
    auto root = MarkupLoader::LoadFromString(R"(<Grid>
      <Grid.Resources>
        <SolidColorBrush x:Key="accent" Color="#FF102030"/>
        <Style x:Key="tool" TargetType="Button">
          <Setter Property="Width" Value="40"/>
          <Setter Property="Margin" Value="1,2,3,4"/>
          <Setter Property="Background" Value="{StaticResource accent}"/>
        </Style>
        <Style x:Key="wideTool" TargetType="Button" BasedOn="{StaticResource tool}">
          <Setter Property="Height" Value="30"/>
        </Style>
      </Grid.Resources>
      <Button x:Name="plain" Style="{StaticResource tool}"/>
      <Button x:Name="own" Width="90" Style="{StaticResource wideTool}"/>
    </Grid>)");
    auto plain = root->FindName("plain"), own = root->FindName("own");
    EXPECT_EQ(plain->Width(), 40);
    EXPECT_EQ(plain->Margin(), Thickness(1, 2, 3, 4));
    // The setter hands out the shared brush from the resources, so the pointers are equal, not
    // just the colours.
    EXPECT_EQ(plain->Background(), root->FindResource("accent"));
    EXPECT_EQ(own->Width(), 90);  // its own value, though written before the style
    // Height comes from wideTool itself, and Background below comes through BasedOn from tool.
    EXPECT_EQ(own->Height(), 30);
    EXPECT_EQ(own->Background(), root->FindResource("accent"));
    struct Case {
        const char* xml;
        int line;
    } bad[] = {
        {"<Grid><Grid.Resources>\n<Style x:Key=\"s\" TargetType=\"Button\">\n<Setter Property=\"Colour\" Value=\"1\"/></Style></Grid.Resources></Grid>", 3},
        {"<Grid><Grid.Resources>\n<Style x:Key=\"s\"><Setter Property=\"Width\" Value=\"wide\"/></Style></Grid.Resources>\n<Button Style=\"{StaticResource s}\"/></Grid>", 3},
    };
    for (const auto& c : bad) {
        try {
            MarkupLoader::LoadFromString(c.xml, "Styles.xaml");
            ADD_FAILURE() << "no error";
        } catch (const MarkupError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
        }
    }
}

TEST(Markup, PackageImagesLayOutAtTheirPixelSize) {
    testsupport::TempHome home;
    const auto pkg = platform::Package::Current().InstalledLocation()->FsPath();
    std::filesystem::create_directories(pkg / "Assets");
    // The pixel buffer must hold width times height values, 40 * 30 here. Unequal sides also make
    // swapped dimensions show up.
    ASSERT_TRUE(WriteJpeg(pkg / "Assets" / "handle.jpg", std::vector<uint32_t>(40 * 30, 0xFF808080), 40, 30));
    {
        // A PNG's signature and IHDR chunk are all the header reader needs.
        const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                     0, 0, 0, 20, 0, 0, 0x01, 0x2C, 8, 6, 0, 0, 0};
        // Binary mode keeps the line-end bytes in the signature from being translated. The
        // temporary stream closes at the end of the statement, so the file is complete before
        // markup reads it.
        std::ofstream(pkg / "Assets" / "edge.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
        std::ofstream(pkg / "Assets" / "junk.png") << "not an image";
    }
    // The sources cover a full package address, a relative package path, a file that is not an
    // image and a path leaving the package. The last two must load without an exception and simply
    // measure 0 by 0.
    auto root = MarkupLoader::LoadFromString(R"(<Canvas>
      <Image x:Name="jpeg" Source="ms-appx:///Assets/handle.jpg" Stretch="None"/>
      <Image x:Name="png" Source="Assets/edge.png" Stretch="None"/>
      <Image x:Name="junk" Source="Assets/junk.png"/>
      <Image x:Name="outside" Source="../secret.png"/>
    </Canvas>)");
    struct Case {
        const char* name;
        double w, h;
    } cases[] = {{"jpeg", 40, 30}, {"png", 20, 300}, {"junk", 0, 0}, {"outside", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = root->FindName(c.name);
        EXPECT_EQ(e->ActualWidth(), c.w);
        EXPECT_EQ(e->ActualHeight(), c.h);
    }
    // A bound path string becomes a package bitmap.
    auto shown = root->FindName<Image>("junk");
    shown->SetValue("Source", Box(L"ms-appx:///Assets/handle.jpg"));
    auto bitmap = std::dynamic_pointer_cast<BitmapImage>(shown->Source());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->PixelWidth(), 40);
    shown->SetValue("Source", Box(std::wstring()));
    EXPECT_FALSE(shown->Source());
}

TEST(Markup, ApplicationResourcesAreFoundByKey) {
    auto app = std::make_shared<Application>();
    // Starting the application makes its resources the fallback for lookups, so the single TextBox
    // loaded below can find a key it does not hold itself.
    Application::Start(app);
    MarkupLoader::LoadApplicationResources(*app, R"(<Application><Application.Resources>
        <SolidColorBrush x:Key="textBoxErrorColor" Color="#FFFF0000"/>
        <SolidColorBrush x:Key="cropBoxEnteredColor" Color="White"/>
      </Application.Resources></Application>)",
                                           "App.xaml");
    auto brush = std::dynamic_pointer_cast<SolidColorBrush>(app->Resources()["textBoxErrorColor"]);
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->GetColor().R, 0xFF);
    auto box = MarkupLoader::LoadFromString(R"(<TextBox Background="{StaticResource cropBoxEnteredColor}"/>)");
    // Comparing pointers shows that the markup reference yields the application's own brush and
    // not a copy.
    EXPECT_EQ(box->Background(), app->Resources()["cropBoxEnteredColor"]);
    EXPECT_EQ(box->FindResource("textBoxErrorColor"), brush);
    // The brush has no x:Key, so there would be nothing to look it up by, and the load must fail.
    EXPECT_THROW(MarkupLoader::LoadApplicationResources(*app, "<ResourceDictionary><SolidColorBrush/></ResourceDictionary>", "R.xaml"),
                 MarkupError);
    Application::Reset();
}
