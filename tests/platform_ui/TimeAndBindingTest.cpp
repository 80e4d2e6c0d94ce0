/*
 * Covers the parts of the UI layer that react to time and to changing data: timers, storyboards,
 * bindings, observable vectors and shared bitmaps. Most time tests move the shared clock by hand,
 * so ticks and animation values fall on exact moments; one runs it in real time through the
 * dispatcher. The binding tests change a source or a target and check what reaches the other side.
 * Application resources have to be registered before markup that refers to them is loaded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/ui/Animation.h"
#include "platform/ui/App.h"
#include "platform/ui/Items.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Markup.h"

using namespace ui;

namespace {

// The clock is shared by the whole process, so it is reset on both sides of a test: time that has
// passed in one must not shift the due times of the next. Timers and Storyboards are aliases of
// this fixture.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::Current().Reset(); }
    void TearDown() override { Clock::Current().Reset(); }
};

// The source object for most binding tests. Properties are exposed by name through getters, and
// the setters announce a change under that same name; a name that differs would leave bindings
// with the old value.
class ViewModel : public BindableBase {
public:
    ViewModel() {
        Expose("IsBusy", [this] { return Box(busy_); });
        Expose("Title", [this] { return Box(title_); });
        Expose("SelectedImage1", [this] { return Inspectable(image_); });
    }
    void SetImage(const WriteableBitmapPtr& b) {
        // Stored before the notification, because a binding reads the getter again while it is
        // being notified. The other setters keep this order too.
        image_ = b;
        OnPropertyChanged("SelectedImage1");
    }
    void SetIsBusy(bool b) {
        busy_ = b;
        OnPropertyChanged("IsBusy");
    }
    void SetTitle(const std::wstring& t) {
        title_ = t;
        OnPropertyChanged("Title");
    }

private:
    bool busy_ = false;
    std::wstring title_ = L"start";
    WriteableBitmapPtr image_;
};

class BoolToVisibility : public IValueConverter {
public:
    Inspectable Convert(const Inspectable& v, const std::string&, const Inspectable&, const std::wstring&) override {
        // An empty value or one that is not a bool counts as false and gives Collapsed.
        return Box(Unbox<bool>(v).value_or(false) ? Visibility::Visible : Visibility::Collapsed);
    }
    Inspectable ConvertBack(const Inspectable&, const std::string&, const Inspectable&, const std::wstring&) override {
        // The binding that uses this converter is one-way, so the way back is not needed.
        throw std::logic_error("not implemented");
    }
};

}  // namespace

using Timers = ClockTest;

TEST_F(Timers, TickEveryIntervalOnTheTestClock) {
    auto t = DispatcherTimer::Create();
    t->SetInterval(TimeSpan::FromMilliseconds(500));  // 5,000,000 ticks
    // A tick is 100 nanoseconds, so one millisecond is 10,000 ticks and 500 of them make
    // 5,000,000.
    EXPECT_EQ(t->Interval().Duration, 5000000);
    std::vector<int64_t> at;
    t->Tick += [&](const Inspectable&, EventArgs&) { at.push_back(Clock::Current().Now()); };
    t->Start();
    // One millisecond short of the first tick.
    Clock::Current().Advance(TimeSpan::FromMilliseconds(499));
    EXPECT_TRUE(at.empty());
    // The clock goes from 499 to 1599 ms and passes three due times in a single call. The handler
    // sees the clock at each due time, not at the end of the advance; otherwise the three entries
    // would be equal.
    Clock::Current().Advance(TimeSpan::FromMilliseconds(1100));
    EXPECT_EQ(at, (std::vector<int64_t>{5000000, 10000000, 15000000}));
    // Restarting puts the next tick one interval after the restart.
    t->Start();
    Clock::Current().Advance(TimeSpan::FromMilliseconds(400));
    t->Stop();
    t->Start();
    // The second Start came at 1999 ms, so the tick is due at 2499. This advance reaches 2399, and
    // the next one reaches the due time exactly.
    Clock::Current().Advance(TimeSpan::FromMilliseconds(400));
    EXPECT_EQ(at.size(), 3u);
    Clock::Current().Advance(TimeSpan::FromMilliseconds(100));
    EXPECT_EQ(at.size(), 4u);
    t->Stop();
    Clock::Current().Advance(TimeSpan::FromSeconds(10));
    EXPECT_EQ(at.size(), 4u);
}

TEST_F(Timers, StopFromTheTickHandlerStopsTheTimer) {
    auto t = DispatcherTimer::Create();
    t->SetInterval(TimeSpan::FromSeconds(1));
    int ticks = 0;
    t->Tick += [&](const Inspectable&, EventArgs&) {
        ++ticks;
        // The advance below covers five intervals in one call, so the stop has to take effect
        // between two ticks of the same advance. Otherwise the count would be 5.
        t->Stop();
    };
    t->Start();
    Clock::Current().Advance(TimeSpan::FromSeconds(5));
    EXPECT_EQ(ticks, 1);
}

using Storyboards = ClockTest;

TEST_F(Storyboards, AnimatesAndKeepsTheEndValues) {
    auto root = MarkupLoader::LoadFromString(R"X(<Canvas>
      <Canvas.Resources>
        <Storyboard x:Name="open">
          <DoubleAnimation x:Name="slide" Storyboard.TargetName="panel" Storyboard.TargetProperty="(Canvas.Left)" From="0" To="100" Duration="0:0:1"/>
          <DoubleAnimation Storyboard.TargetName="panel" Storyboard.TargetProperty="(UIElement.RenderTransform).(CompositeTransform.Rotation)" To="90" Duration="0:0:0.5"/>
          <DoubleAnimation Storyboard.TargetName="panel" Storyboard.TargetProperty="Opacity" From="1" To="0.5" Duration="0:0:0.5" BeginTime="0:0:0.5"/>
        </Storyboard>
      </Canvas.Resources>
      <Border x:Name="panel" Width="10" Height="10">
        <Border.RenderTransform><CompositeTransform x:Name="turn"/></Border.RenderTransform>
      </Border>
    </Canvas>)X");
    auto sb = root->FindName<Storyboard>("open");
    auto panel = root->FindName("panel");
    // The transform is kept by pointer, so its rotation can be read directly while the storyboard
    // changes it.
    auto turn = std::dynamic_pointer_cast<CompositeTransform>(panel->RenderTransform());
    int completed = 0;
    sb->Completed += [&](const Inspectable&, EventArgs&) { ++completed; };
    // From/To settable at run time.
    sb->FindAnimation("slide")->To = 200;
    sb->Begin();
    // Begin applies the starting value at once, before the clock moves.
    EXPECT_EQ(panel->CanvasLeft(), 0);
    Clock::Current().Advance(TimeSpan::FromMilliseconds(250));
    // A quarter of the second from 0 to the new end of 200 gives 50; the 100 from the markup would
    // have given 25.
    EXPECT_DOUBLE_EQ(panel->CanvasLeft(), 50);
    // This animation has no From and starts at the current rotation of 0. After 250 of its 500 ms
    // it is halfway to 90.
    EXPECT_DOUBLE_EQ(turn->Rotation, 45);
    // The fade begins at 500 ms, so at 250 the opacity is untouched.
    EXPECT_DOUBLE_EQ(panel->Opacity(), 1);
    Clock::Current().Advance(TimeSpan::FromMilliseconds(500));
    // At 750 ms the fade is halfway from 1 to 0.5. The slide still has 250 ms to go, so the
    // storyboard has not completed.
    EXPECT_DOUBLE_EQ(panel->Opacity(), 0.75);
    EXPECT_EQ(completed, 0);
    // Far beyond the end: the values stop at their targets and completion is reported once.
    Clock::Current().Advance(TimeSpan::FromSeconds(5));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(panel->CanvasLeft(), 200);
    EXPECT_EQ(turn->Rotation, 90);
    EXPECT_EQ(panel->Opacity(), 0.5);
    EXPECT_FALSE(sb->IsRunning());
    // Values stay after completion.
    sb->Stop();
    EXPECT_EQ(panel->CanvasLeft(), 200);
}

TEST_F(Storyboards, StopBeforeTheEndPutsTheOldValuesBack) {
    auto target = std::make_shared<Border>();
    target->SetWidth(10);
    auto sb = std::make_shared<Storyboard>();
    auto a = std::make_shared<DoubleAnimation>();
    a->TargetProperty = "Width";
    a->To = 110;
    sb->Children().push_back(a);
    // The target is given as an object, since this storyboard has no markup tree in which to look
    // up a name.
    sb->SetTarget(a, target);
    int completed = 0;
    sb->Completed += [&](const Inspectable&, EventArgs&) { ++completed; };
    sb->Begin();
    Clock::Current().Advance(TimeSpan::FromMilliseconds(500));
    // Halfway from the current width of 10 to 110. No duration is set, so reaching the middle
    // after 500 ms means that it lasts one second.
    EXPECT_DOUBLE_EQ(target->Width(), 60);
    sb->Stop();
    EXPECT_EQ(target->Width(), 10);
    // The clock passes the planned end, but a stopped storyboard must not report completion any
    // more.
    Clock::Current().Advance(TimeSpan::FromSeconds(2));
    EXPECT_EQ(completed, 0);
}

TEST_F(Storyboards, PathsWithOrWithoutParenthesesReachTheSameProperty) {
    struct Case {
        const char* path;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        double (*read)(UIElement&);
    };
    const Case cases[] = {
        {"Canvas.Left", [](UIElement& e) { return e.CanvasLeft(); }},
        {"(Canvas.Top)", [](UIElement& e) { return e.CanvasTop(); }},
        {"Width", [](UIElement& e) { return e.Width(); }},
        {"RenderTransform.ScaleX",
         [](UIElement& e) { return std::dynamic_pointer_cast<CompositeTransform>(e.RenderTransform())->ScaleX; }},
        {"(UIElement.RenderTransform).(CompositeTransform.Rotation)",
         [](UIElement& e) { return std::dynamic_pointer_cast<CompositeTransform>(e.RenderTransform())->Rotation; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto target = std::make_shared<Border>();
        // Two of the paths lead through RenderTransform and their readers use the cast result
        // directly, so the border needs a CompositeTransform before Begin.
        target->SetRenderTransform(std::make_shared<CompositeTransform>());
        auto sb = std::make_shared<Storyboard>();
        auto a = std::make_shared<DoubleAnimation>();
        a->TargetProperty = c.path;
        a->From = 0;
        a->To = 40;
        sb->Children().push_back(a);
        sb->SetTarget(a, target);
        ASSERT_NO_THROW(sb->Begin());
        Clock::Current().Advance(TimeSpan::FromMilliseconds(500));
        EXPECT_DOUBLE_EQ(c.read(*target), 20);
        Clock::Current().Advance(TimeSpan::FromSeconds(1));
        EXPECT_EQ(c.read(*target), 40);
    }
}

// Targets are resolved when the storyboard begins and not when an animation is added. Once the
// target is unknown, once the property is, and a failed Begin must not leave the storyboard
// running.
TEST_F(Storyboards, UnknownTargetsFailAtBegin) {
    auto sb = std::make_shared<Storyboard>();
    auto a = std::make_shared<DoubleAnimation>();
    a->TargetName = "nothing";
    a->TargetProperty = "Width";
    sb->Children().push_back(a);
    EXPECT_THROW(sb->Begin(), ValueError);
    auto b = std::make_shared<Border>();
    a->Target = b;
    a->TargetProperty = "Wobble";
    EXPECT_THROW(sb->Begin(), ValueError);
    EXPECT_FALSE(sb->IsRunning());
}

TEST(Bindings, OneWayFromASourcePropertyThroughAConverter) {
    auto vm = std::make_shared<ViewModel>();
    auto app = std::make_shared<Application>();
    Application::Start(app);
    // The markup below refers to both entries as static resources, so they have to be in place
    // before it is loaded.
    app->Resources()["EffectsPageDataSource"] = vm;
    app->Resources()["boolToVis"] = std::make_shared<BoolToVisibility>();
    auto root = MarkupLoader::LoadFromString(R"(<Grid>
      <Popup x:Name="busy" IsOpen="{Binding IsBusy, Source={StaticResource EffectsPageDataSource}}"/>
      <Grid x:Name="shade" Visibility="{Binding IsBusy, Source={StaticResource EffectsPageDataSource}, Converter={StaticResource boolToVis}}"/>
      <TextBlock x:Name="title" DataContext="{StaticResource EffectsPageDataSource}" Text="{Binding Title}"/>
    </Grid>)");
    auto busy = root->FindName<Popup>("busy");
    auto shade = root->FindName("shade");
    auto title = root->FindName<TextBlock>("title");
    // The popup and the grid name their source in the binding, while the title takes it from its
    // data context. All three show the model's values right after loading, before any
    // notification.
    EXPECT_FALSE(busy->IsOpen());
    EXPECT_EQ(shade->Visibility(), Visibility::Collapsed);
    EXPECT_EQ(title->Text(), L"start");
    vm->SetIsBusy(true);
    EXPECT_TRUE(busy->IsOpen());
    EXPECT_EQ(shade->Visibility(), Visibility::Visible);
    vm->SetTitle(L"next");
    EXPECT_EQ(title->Text(), L"next");
    // Code bindings; a cleared binding no longer follows.
    auto other = std::make_shared<TextBlock>();
    Binding b;
    b.Source = vm;
    b.Path = "Title";
    other->SetBinding("Text", b);
    EXPECT_EQ(other->Text(), L"next");
    // Clearing stops the updates but keeps the last value, so this block stays at "next" while the
    // bound title goes on to "last".
    other->ClearBinding("Text");
    vm->SetTitle(L"last");
    EXPECT_EQ(other->Text(), L"next");
    EXPECT_EQ(title->Text(), L"last");
    // Ends the application started above, so its resources do not carry over into later tests.
    Application::Reset();
}

TEST(Bindings, DataContextIsInheritedAndRebinds) {
    auto first = std::make_shared<ViewModel>(), second = std::make_shared<ViewModel>();
    second->SetTitle(L"second");
    auto root = MarkupLoader::LoadFromString(R"(<StackPanel><TextBlock x:Name="t" Text="{Binding Title}"/></StackPanel>)");
    auto t = root->FindName<TextBlock>("t");
    // The context is set on the parent after loading. The text block has none of its own, so its
    // binding has to pick up the inherited one at this point.
    root->SetDataContext(first);
    EXPECT_EQ(t->Text(), L"start");
    root->SetDataContext(second);
    EXPECT_EQ(t->Text(), L"second");
    // The first model still announces its changes, but the binding has moved to the second and
    // must not react.
    first->SetTitle(L"ignored");
    EXPECT_EQ(t->Text(), L"second");
}

TEST(Bindings, DottedPathsFollowEveryObjectOnTheWay) {
    class Holder : public BindableBase {
    public:
        Holder() {
            Expose("Selected", [this] { return Inspectable(selected); });
        }
        void Select(std::shared_ptr<ViewModel> vm) {
            // Stored before the notification, so that the path reads the new model when it is
            // followed again.
            selected = std::move(vm);
            OnPropertyChanged("Selected");
        }
        std::shared_ptr<ViewModel> selected;
    };
    auto holder = std::make_shared<Holder>();
    auto first = std::make_shared<ViewModel>(), second = std::make_shared<ViewModel>();
    first->SetTitle(L"first");
    second->SetTitle(L"second");
    holder->Select(first);
    auto root = MarkupLoader::LoadFromString(R"(<Grid><TextBlock x:Name="t" Text="{Binding Selected.Title}"/></Grid>)");
    root->SetDataContext(holder);
    auto t = root->FindName<TextBlock>("t");
    EXPECT_EQ(t->Text(), L"first");
    // Changes the last object on the path; the holder itself announces nothing here.
    first->SetTitle(L"first again");
    EXPECT_EQ(t->Text(), L"first again");
    // Replaces the object in the middle. The binding has to read the title again and also move its
    // listening from the first model to the second.
    holder->Select(second);
    EXPECT_EQ(t->Text(), L"second");
    first->SetTitle(L"ignored");
    EXPECT_EQ(t->Text(), L"second");
    second->SetTitle(L"second again");
    EXPECT_EQ(t->Text(), L"second again");
}

TEST(Bindings, HeldObjectsBindThroughTheirElement) {
    // The inner step of the path SelectedGroup.Items. Its vector exists from construction, so the
    // path does not end in null once a group is selected.
    class Group : public BindableBase {
    public:
        Group() {
            Expose("Items", [this] { return Inspectable(items); });
        }
        std::shared_ptr<ObservableVector<ViewModel>> items = std::make_shared<ObservableVector<ViewModel>>();
    };
    // The data context of the page. It starts without a group, which is why one is selected before
    // the context is set.
    class PageModel : public BindableBase {
    public:
        PageModel() {
            Expose("SelectedGroup", [this] { return Inspectable(group); });
            Expose("FlipX", [this] { return Box(flip); });
        }
        void Select(std::shared_ptr<Group> g) {
            group = std::move(g);
            OnPropertyChanged("SelectedGroup");
        }
        void Flip() {
            flip = -flip;
            OnPropertyChanged("FlipX");
        }
        std::shared_ptr<Group> group;
        double flip = 1;
    };
    auto root = MarkupLoader::LoadFromString(R"(<Grid>
      <Grid.Resources>
        <CollectionViewSource x:Key="thumbs" Source="{Binding SelectedGroup.Items}"/>
      </Grid.Resources>
      <ListView x:Name="list" ItemsSource="{Binding Source={StaticResource thumbs}}"/>
      <Border x:Name="sticker" Width="10" Height="10">
        <Border.RenderTransform><CompositeTransform x:Name="flip" ScaleX="{Binding FlipX}"/></Border.RenderTransform>
      </Border>
    </Grid>)");
    auto model = std::make_shared<PageModel>();
    auto a = std::make_shared<Group>(), b = std::make_shared<Group>();
    a->items->Append(std::make_shared<ViewModel>());
    // One item against three, so that the number of shown items tells which group the list
    // displays.
    for (int i = 0; i < 3; ++i) b->items->Append(std::make_shared<ViewModel>());
    model->Select(a);
    // The view source and the transform are not elements. Their bindings read the context of the
    // element that holds them: the outer grid for one, the border for the other.
    root->SetDataContext(model);
    auto list = root->FindName<ListView>("list");
    EXPECT_EQ(list->ShownItems().size(), 1u);
    // The change passes through two bindings: the view source takes the new group's items, and the
    // list then shows what the view source holds.
    model->Select(b);
    EXPECT_EQ(list->ShownItems().size(), 3u);
    auto flip = std::dynamic_pointer_cast<CompositeTransform>(root->FindName("sticker")->RenderTransform());
    ASSERT_TRUE(flip);
    EXPECT_EQ(flip->ScaleX, 1);
    model->Flip();
    // Flip turned the factor from 1 into -1, and the notification carried it to the transform.
    EXPECT_EQ(flip->ScaleX, -1);
    // A font family object shows as its name.
    auto box = std::make_shared<TextBox>();
    box->SetValue("FontFamily", std::make_shared<FontFamily>(L"Gabriola"));
    EXPECT_EQ(box->FontFamily(), L"Gabriola");
    // Without an element to hold it, a binding has no data context to read.
    auto app = std::make_shared<Application>();
    // Application resources belong to no element, so the relative binding is refused while loading
    // instead of staying silently empty.
    EXPECT_THROW(MarkupLoader::LoadApplicationResources(*app, R"(<ResourceDictionary>
        <CollectionViewSource x:Key="v" Source="{Binding Items}"/></ResourceDictionary>)", "App.xaml"),
                 MarkupError);
}

TEST(Bindings, TwoWayWritesTheUsersChangesBack) {
    class Settings : public BindableBase {
    public:
        // A second function makes an exposed property writable, which a two-way binding needs in
        // order to store the user's change.
        Settings() {
            Expose("Name", [this] { return Box(name); },
                   [this](const Inspectable& v) {
                       name = ToDisplayString(v);
                       // Counts the writes to show whether the notification on the next line comes
                       // back as a second write.
                       ++writes;
                       OnPropertyChanged("Name");
                   });
            Expose("Percent", [this] { return Box(percent); },
                   [this](const Inspectable& v) {
                       percent = ValueTraits<double>::FromObject(v);
                       OnPropertyChanged("Percent");
                   });
            // This setter announces nothing, so the check box tests the way from the control to
            // the source.
            Expose("Shadow", [this] { return Box(shadow); },
                   [this](const Inspectable& v) { shadow = Unbox<bool>(v).value_or(false); });
        }
        std::wstring name = L"a";
        double percent = 0.5;
        bool shadow = false;
        int writes = 0;
    };
    // Slider 0..100 over a fraction 0..1.
    class Hundred : public IValueConverter {
    public:
        Inspectable Convert(const Inspectable& v, const std::string&, const Inspectable&, const std::wstring&) override {
            // 0.5 in the source becomes 50 on the slider.
            return Box(ValueTraits<double>::FromObject(v) * 100);
        }
        Inspectable ConvertBack(const Inspectable& v, const std::string&, const Inspectable&, const std::wstring&) override {
            // The inverse of Convert: a slider value of 25 is stored as 0.25. If the two did not
            // match, the value would drift on its way there and back.
            return Box(ValueTraits<double>::FromObject(v) / 100);
        }
    };
    auto app = std::make_shared<Application>();
    Application::Start(app);
    app->Resources()["hundred"] = std::make_shared<Hundred>();
    auto root = MarkupLoader::LoadFromString(R"(<StackPanel>
      <TextBox x:Name="name" Text="{Binding Name, Mode=TwoWay}"/>
      <Slider x:Name="percent" Maximum="100" Value="{Binding Percent, Mode=TwoWay, Converter={StaticResource hundred}}"/>
      <CheckBox x:Name="shadow" IsChecked="{Binding Shadow, Mode=TwoWay}"/>
    </StackPanel>)");
    auto settings = std::make_shared<Settings>();
    root->SetDataContext(settings);
    auto name = root->FindName<TextBox>("name");
    auto percent = root->FindName<Slider>("percent");
    EXPECT_EQ(name->Text(), L"a");
    EXPECT_EQ(percent->Value(), 50);
    // The new text is written to the source, whose setter notifies while that write is still going
    // on. The binding must not answer with another write, so the count below is 1.
    name->SetTextByUser(L"abc");
    EXPECT_EQ(settings->name, L"abc");
    EXPECT_EQ(settings->writes, 1);  // the source's own notification writes nothing back
    percent->SetValueByUser(25);
    EXPECT_DOUBLE_EQ(settings->percent, 0.25);
    // Unlike the two edits above, this is the ordinary setter, and it is written back as well.
    root->FindName<CheckBox>("shadow")->SetIsChecked(true);
    EXPECT_TRUE(settings->shadow);
    Application::Reset();
    // Any settable registered property binds both ways; a read-only one cannot.
    EXPECT_THROW(
        MarkupLoader::LoadFromString("<Grid>\n<Border ActualWidth=\"{Binding W, Mode=TwoWay}\"/></Grid>", "Two.xaml"),
        MarkupError);
}

TEST(Bindings, TwoWayWorksOnAnyRegisteredProperty) {
    // The trailing underscore keeps the name Box free: in a class called Box, the getter's Box(w)
    // would name the class and not the boxing function.
    class Box_ : public BindableBase {
    public:
        Box_() {
            Expose("W", [this] { return Box(w); }, [this](const Inspectable& v) {
                w = ValueTraits<double>::FromObject(v);
                OnPropertyChanged("W");
            });
        }
        double w = 10;
    };
    auto source = std::make_shared<Box_>();
    auto root = MarkupLoader::LoadFromString(R"(<Grid><Border x:Name="b" Width="{Binding W, Mode=TwoWay}"/></Grid>)");
    root->SetDataContext(source);
    auto b = root->FindName<Border>("b");
    EXPECT_EQ(b->Width(), 10);
    // A plain width set from code reaches the source, although Width is not an input value like a
    // text or a slider position.
    b->SetWidth(42);
    EXPECT_EQ(source->w, 42);
    // Goes the other way: the write by name runs the exposed setter, and its notification brings 7
    // to the border.
    source->SetPropertyValue("W", Box(7.0));
    EXPECT_EQ(b->Width(), 7);
}

TEST(Bindings, ABindingClearedWhileItsSourceNotifiesIsNotCalled) {
    auto vm = std::make_shared<ViewModel>();
    auto shown = std::make_shared<TextBlock>();
    // A handler that runs first and drops the binding (as a list that drops
    // its containers would).
    vm->PropertyChanged += [&](const Inspectable&, PropertyChangedEventArgs&) { shown->ClearBinding("Text"); };
    Binding b;
    b.Source = vm;
    b.Path = "Title";
    // Bound after the handler above was added, so on a change that handler runs first and clears
    // the binding while the notification is still under way.
    shown->SetBinding("Text", b);
    EXPECT_EQ(shown->Text(), L"start");
    vm->SetTitle(L"changed");
    // The title did change, but the binding that was dropped halfway through must not be called
    // for it, so the old text stays.
    EXPECT_EQ(shown->Text(), L"start");
}

TEST(Bindings, ImageShowsAPlatformBitmapWithoutACopy) {
    auto vm = std::make_shared<ViewModel>();
    auto root = MarkupLoader::LoadFromString(R"(<Grid><Image x:Name="preview" Source="{Binding SelectedImage1}"/></Grid>)");
    root->SetDataContext(vm);
    auto preview = root->FindName<Image>("preview");
    // The model holds no bitmap yet, and that null arrives as an empty source.
    EXPECT_EQ(preview->Source(), nullptr);
    // The imaging code's bitmap, shown through the view model.
    auto made = std::make_shared<platform::WriteableBitmap>(3, 2);
    const uint32_t px = 0xFF102030;
    // Row 1, column 2 of a bitmap 3 wide with 4 bytes to a pixel: (1 * 3 + 2) * 4 = 20, the last
    // pixel of 24 bytes. Copying the bytes avoids treating the byte buffer as an array of words.
    std::memcpy(made->PixelBuffer().data() + (1 * 3 + 2) * 4, &px, 4);
    EXPECT_EQ(WriteableBitmap::Wrap(nullptr), nullptr);
    vm->SetImage(WriteableBitmap::Wrap(made));
    auto shown = std::dynamic_pointer_cast<WriteableBitmap>(preview->Source());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->PixelWidth(), 3);
    EXPECT_EQ(shown->PixelHeight(), 2);
    // Written into the platform bitmap and read through the wrapper, which shows that they share
    // one buffer. The write at (0, 0) below checks the opposite direction.
    EXPECT_EQ(shown->PixelAt(2, 1), px);
    shown->SetPixelAt(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(made->PixelBuffer()[0], 0xFF);
    shown->Invalidate();
    // The call on the wrapper is passed on to the platform bitmap, and both count it.
    EXPECT_EQ(made->Invalidations(), 1);
    EXPECT_EQ(shown->InvalidateCount(), 1);
    // Column 3 lies just outside a width of 3. As a flat index 3 would still hit a pixel, the
    // first of row 1, so the column has to be checked by itself.
    EXPECT_THROW(shown->PixelAt(3, 0), std::out_of_range);
    // Made from words.
    const std::vector<uint32_t> words = {1, 2, 3, 4};
    EXPECT_EQ(WriteableBitmap(2, 2, words).CopyPixels(), words);
    // Row 1, column 1 of a bitmap 2 wide is word 1 * 2 + 1 = 3, which holds 4.
    EXPECT_EQ(WriteableBitmap(words.data(), 2, 2).PixelAt(1, 1), 4u);
    // Three by two needs six words and there are four.
    EXPECT_THROW(WriteableBitmap(3, 2, words), ValueError);
    EXPECT_THROW(WriteableBitmap(nullptr, 2, 2), ValueError);
    EXPECT_THROW(WriteableBitmap(-1, 2), ValueError);
}

TEST_F(Timers, RealTimeDrivingTicksThroughTheDispatcher) {
    auto dispatcher = platform::CoreDispatcher::Main();
    // The loop below processes the dispatcher's events on this thread, so the dispatcher is bound
    // to it first.
    dispatcher->BindToCurrentThread();
    auto t = DispatcherTimer::Create();
    t->SetInterval(TimeSpan::FromMilliseconds(20));
    int ticks = 0;
    t->Tick += [&](const Inspectable&, EventArgs&) { ++ticks; };
    t->Start();
    Clock::Current().StartRealTime(dispatcher);
    // An upper limit that keeps the test from hanging if no ticks arrive; normally the loop ends
    // after the second tick.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ticks < 2 && std::chrono::steady_clock::now() < deadline) {
        // The ticks arrive while events are processed here, so a loop that merely slept would wait
        // in vain.
        dispatcher->ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Clock::Current().StopRealTime();
    // Runs what was still queued when real time stopped, while the timer and the counter its
    // handler refers to still exist.
    dispatcher->ProcessEvents();
    EXPECT_GE(ticks, 2);
    // 20 ms are 200,000 ticks, so two intervals must have passed on the clock.
    EXPECT_GE(Clock::Current().Now(), 2 * 200000);
    t->Stop();
}

TEST(Bindings, AnObservableVectorRefusesChangesFromAnotherThread) {
    auto items = std::make_shared<ObservableVector<ViewModel>>();
    items->Append(std::make_shared<ViewModel>());
    int changes = 0;
    // Subscribed after the first Append, so that item is not counted.
    items->VectorChanged += [&](IObservableVectorBase&, const VectorChangedEventArgs&) { ++changes; };
    bool refused = false;
    std::thread worker([&] {
        // The exception has to be caught inside the thread, because one that leaves a thread's
        // function ends the process.
        try {
            items->Append(std::make_shared<ViewModel>());
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    // Joining before the flag is read means that the worker's write is finished and visible here,
    // so a plain bool is enough.
    worker.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(items->Size(), 1u);
    // A refused change must leave no trace: the size is still 1 and no handler was told.
    EXPECT_EQ(changes, 0);
    // The thread that made the vector can still change it after the refusal, and this time the
    // handler is called.
    items->RemoveAt(0);
    EXPECT_EQ(changes, 1);
}
