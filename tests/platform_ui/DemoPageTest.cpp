// A small page with its own markup, driven end to end through the test driver.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/Markup.h"
#include "platform/ui/TestDriver.h"

using namespace ui;

namespace {

// The page's data source. Expose files a getter under a name, and the getter reads busy when it is
// called, so it gives the present value and not a copy from construction. The getter captures
// this, so the object has to stay at one address; the fixture holds it in a shared_ptr.
class ViewModel : public BindableBase {
public:
    ViewModel() {
        Expose("IsBusy", [this] { return Box(busy); });
    }
    void SetIsBusy(bool b) {
        // Store first, notify second: a listener that reads IsBusy back during the notification
        // would otherwise still get the old value.
        busy = b;
        OnPropertyChanged("IsBusy");
    }
    bool busy = false;
};

class BoolToVisibility : public IValueConverter {
public:
    Inspectable Convert(const Inspectable& v, const std::string&, const Inspectable&, const std::wstring&) override {
        // A value that doesn't unbox to a bool counts as false, so it gives Collapsed instead of
        // an error.
        return Box(Unbox<bool>(v).value_or(false) ? Visibility::Visible : Visibility::Collapsed);
    }
    Inspectable ConvertBack(const Inspectable&, const std::string&, const Inspectable&, const std::wstring&) override {
        // The conversion runs one way, from source to target; a binding that tried to write back
        // would end in this exception.
        throw std::logic_error("not implemented");
    }
};

// A list row. Title is read through the getter, but writing to title raises no notification, so it
// has to be set before the row is shown.
class Item : public BindableBase {
public:
    explicit Item(std::wstring t) : title(std::move(t)) {
        Expose("Title", [this] { return Box(title); });
    }
    std::wstring title;
};

// Holds the one model shared by the fixture, the app's resources and the busy box. It returns a
// reference so that SetUp can put in a fresh model for each test; before the first SetUp the
// pointer is null.
std::shared_ptr<ViewModel>& Model() {
    static std::shared_ptr<ViewModel> vm;
    return vm;
}

// The busy box: fills the window and closes its host popup.
class BusyBox : public UserControl {
public:
    BusyBox() {
        // The markup has to be loaded before the lookup below, since cancelButton and rootPanel
        // come from it.
        InitializeComponent("BusyBox.xaml");
        FindName<Button>("cancelButton")->Click += [this](const Inspectable&, RoutedEventArgs&) {
            Model()->SetIsBusy(false);
            // The flag is cleared whatever the parent is; the popup is closed here just when the
            // box sits directly in one.
            if (auto popup = std::dynamic_pointer_cast<Popup>(Parent())) popup->SetIsOpen(false);
        };
        FitToWindow();
    }
    // Copies the window's present size into fixed numbers. The panel doesn't follow a later resize
    // by itself, which is why DemoPage calls this again when the popup opens and when the window
    // changes size.
    void FitToWindow() {
        auto b = Window::Current()->Bounds();
        auto root = FindName("rootPanel");
        root->SetWidth(b.Width);
        root->SetHeight(b.Height);
    }
};

// The page under test. Its handlers capture this and look elements up by name at the time of the
// event, so renaming an element in the markup shows up as a failure when the handler runs, not
// when it is attached.
class DemoPage : public Page {
public:
    DemoPage() {
        InitializeComponent("DemoPage.xaml");
        FindName<Button>("addButton")->Click += [this](const Inspectable&, RoutedEventArgs&) {
            ++count;
            FindName<TextBlock>("counterText")->SetText(std::to_wstring(count));
        };
        FindName<Slider>("sizeSlider")->ValueChanged += [this](const Inspectable&, RangeBaseValueChangedEventArgs& e) {
            FindName("sticker")->SetWidth(e.NewValue);
        };
        FindName("sticker")->ManipulationDeltaEvent += [this](const Inspectable&, ManipulationDeltaRoutedEventArgs& e) {
            auto s = FindName("sticker");
            // Delta is the movement since the last event, not since the start, so it is added to
            // the current place: a sticker at 40 moved by 15 ends at 55.
            s->SetCanvasLeft(s->CanvasLeft() + e.Delta.Translation.X);
            s->SetCanvasTop(s->CanvasTop() + e.Delta.Translation.Y);
            // The cast is unchecked: the markup must give the sticker a CompositeTransform.
            // Rotation adds up over events just as the position does.
            auto t = std::static_pointer_cast<CompositeTransform>(s->RenderTransform());
            t->Rotation += e.Delta.Rotation;
        };
        // Created before the toggle handlers that use it, but not started; ticking begins when
        // tickToggle is checked.
        timer = DispatcherTimer::Create();
        timer->SetInterval(TimeSpan::FromSeconds(1));
        timer->Tick += [this](const Inspectable&, EventArgs&) {
            ++ticks;
            FindName<TextBlock>("ticksText")->SetText(std::to_wstring(ticks));
        };
        auto toggle = FindName<ToggleButton>("tickToggle");
        toggle->Checked += [this](const Inspectable&, RoutedEventArgs&) { timer->Start(); };
        toggle->Unchecked += [this](const Inspectable&, RoutedEventArgs&) { timer->Stop(); };
        FindName<Button>("nextButton")->Click += [this](const Inspectable&, RoutedEventArgs&) {
            // The count is boxed as an int, so the receiver must unbox an int as well.
            NavigateTo("Velmora_.DetailPage", Box(count));
        };
        // While the popup is closed the resize handler below skips the box, so its size may be out
        // of date by the time it opens; fitting it here makes up for that.
        FindName<Popup>("inProgPage")->Opened += [this](const Inspectable&, EventArgs&) {
            FindName<BusyBox>("inProgPageWindow")->FitToWindow();
        };
        // The window can outlive the page, and this handler captures the page, so the token is
        // kept for the destructor to detach it.
        sizeToken = Window::Current()->SizeChanged += [this](const Inspectable&, WindowSizeChangedEventArgs&) {
            if (FindName<Popup>("inProgPage")->IsOpen()) FindName<BusyBox>("inProgPageWindow")->FitToWindow();
        };
    }
    ~DemoPage() override {
        // The fixture still holds the page after its driver is gone, so there may be no current
        // window left when this runs.
        if (auto w = Window::Current()) w->SizeChanged -= sizeToken;
    }
    EventToken sizeToken;
    void OnNavigatedTo(NavigationEventArgs&) override {
        items = std::make_shared<ObservableVector<Item>>();
        items->Append(std::make_shared<Item>(L"first"));
        items->Append(std::make_shared<Item>(L"second"));
        FindName<ListView>("list")->SetItemsSource(items);
        FindName<ListView>("list")->ItemClick += [this](const Inspectable&, ItemClickEventArgs& e) {
            // The unchecked cast holds because the source vector contains nothing but Item
            // objects.
            clicked = std::static_pointer_cast<Item>(e.ClickedItem)->title;
        };
        FindName<Storyboard>("pulse")->Begin();
    }
    // Leaving doesn't destroy a page that someone still holds, as the fixture does, so without
    // this the timer would go on counting on a page no longer shown.
    void OnNavigatedFrom(NavigationEventArgs&) override { timer->Stop(); }
    int count = 0;
    int ticks = 0;
    std::wstring clicked;
    DispatcherTimerPtr timer;
    std::shared_ptr<ObservableVector<Item>> items;
};

class DetailPage : public Page {
public:
    DetailPage() { SetContent(std::make_shared<Grid>()); }
};

class DemoApp : public Application {
public:
    void OnLaunched(LaunchActivatedEventArgs&) override {
        auto frame = std::make_shared<Frame>();
        Window::Current()->SetContent(frame);
        // A refused navigation ends the launch here, before a window without a page is activated.
        if (!frame->Navigate("Velmora_.DemoPage")) throw std::runtime_error("Failed to create initial page");
        Window::Current()->Activate();
    }
};

// Launches a new app and model for each test. The order in SetUp matters: launching builds
// DemoPage, which at once needs the markup root, the registered types and the data source.
class Demo : public ::testing::Test {
protected:
    void SetUp() override {
        MarkupLoader::SetMarkupRoot(std::filesystem::path(DEMO_MARKUP_DIR));
        MarkupLoader::RegisterType("BoolToVisibility", [] { return std::make_shared<BoolToVisibility>(); });
        MarkupLoader::RegisterType("BusyBox", [] { return std::make_shared<BusyBox>(); });
        PageRegistry::Register("Velmora_.DemoPage", [] { return std::make_shared<DemoPage>(); });
        PageRegistry::Register("Velmora_.DetailPage", [] { return std::make_shared<DetailPage>(); });
        Model() = std::make_shared<ViewModel>();
        app = std::make_shared<DemoApp>();
        // The same object that Model() returns, so a test that flips IsBusy changes what the page
        // is bound to.
        app->Resources()["EffectsPageDataSource"] = Model();
        driver = std::make_unique<TestDriver>(app);
        driver->Launch();
        // Kept as a second owner, so tests can still look at the page after navigating away from
        // it.
        page = std::static_pointer_cast<DemoPage>(driver->CurrentPage());
    }
    void TearDown() override {
        // The driver goes first, while the registrations it was launched with are still in place.
        // The app and page members live on until the fixture itself is destroyed.
        driver.reset();
        PageRegistry::Clear();
        MarkupLoader::SetMarkupRoot({});
    }
    std::shared_ptr<DemoApp> app;
    std::unique_ptr<TestDriver> driver;
    std::shared_ptr<DemoPage> page;
};

}  // namespace

TEST_F(Demo, ClicksSlidersAndTextsByName) {
    ASSERT_TRUE(page);
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.DemoPage");
    // Two ways to press the button, by action and by a tap on the element; both must reach the
    // same Click handler, hence the count of 2.
    EXPECT_TRUE(driver->Click("addButton"));
    EXPECT_TRUE(driver->TapElement("addButton"));
    EXPECT_EQ(driver->Find<TextBlock>("counterText")->Text(), L"2");
    // A slider is set by a press where the value lies: its release reaches
    // only handlers that take handled events too.
    auto slider = driver->Find<Slider>("sizeSlider");
    int releasedToo = 0, released = 0, changes = 0;
    slider->AddHandler(slider->PointerReleased, [&](const Inspectable&, PointerRoutedEventArgs&) { ++releasedToo; }, true);
    slider->PointerReleased += [&](const Inspectable&, PointerRoutedEventArgs&) { ++released; };
    slider->ValueChanged += [&](const Inspectable&, RangeBaseValueChangedEventArgs&) { ++changes; };
    // One press and release gives one change: from 100 to 130, with no separate step for the
    // unsnapped 133.
    EXPECT_TRUE(driver->SetSlider("sizeSlider", 133));
    EXPECT_EQ(driver->Find("sticker")->Width(), 130);  // snapped to the step
    EXPECT_EQ(releasedToo, 1);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(changes, 1);
    // Three values that already lie on a step, each different from the one before, so the change
    // count goes from 1 to 4.
    for (double v : {50.0, 200.0, 170.0}) {
        EXPECT_TRUE(driver->SetSlider("sizeSlider", v));
        EXPECT_EQ(slider->Value(), v);
    }
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(ValueTraits<double>::FromObject(driver->Property("sticker", "Width")), 170);
    // Typing, Enter and leaving the box.
    std::vector<std::string> log;
    auto box = driver->Find<TextBox>("nameBox");
    box->TextChanged += [&](const Inspectable&, TextChangedEventArgs&) { log.push_back("changed"); };
    box->KeyDown += [&](const Inspectable&, KeyRoutedEventArgs& e) { log.push_back("key " + std::to_string(static_cast<int>(e.Key))); };
    box->LostFocus += [&](const Inspectable&, RoutedEventArgs&) { log.push_back("lost"); };
    auto pane = InputPane::GetForCurrentView();
    pane->Showing += [&](const Inspectable&, InputPaneVisibilityEventArgs& e) {
        log.push_back("keyboard up " + std::to_string(static_cast<int>(e.OccludedRect.Y)));
    };
    pane->Hiding += [&](const Inspectable&, InputPaneVisibilityEventArgs&) { log.push_back("keyboard down"); };
    EXPECT_TRUE(driver->SetText("nameBox", L"12"));
    EXPECT_TRUE(driver->PressKey("nameBox", VirtualKey::Enter));
    EXPECT_TRUE(driver->Focus(""));
    // The order is part of the check: the keyboard rises before the text changes, and goes down
    // before the box reports the lost focus. 13 is the code of VirtualKey::Enter.
    EXPECT_EQ(log, (std::vector<std::string>{"keyboard up 480", "changed", "key 13", "keyboard down", "lost"}));
    driver->Find("addButton")->SetVisibility(Visibility::Collapsed);
    // An element that exists but can't be reached gives false; an unknown name throws instead, so
    // a typo in a test can't pass for a refused click.
    EXPECT_FALSE(driver->Click("addButton"));
    EXPECT_THROW(driver->Find("nothing"), std::logic_error);
}

TEST_F(Demo, TouchMovesTheStickerAndRotatedHitsAreExact) {
    const Point centre = driver->PointOf("sticker");
    // The sticker starts at (40, 40), so a drag of (15, -5) takes it to (55, 35).
    driver->Manipulate(centre, Point{15, -5});
    EXPECT_EQ(driver->Find("sticker")->CanvasLeft(), 55);
    EXPECT_EQ(driver->Find("sticker")->CanvasTop(), 35);
    ManipulationDelta back;
    back.Translation = {-15, 5};
    EXPECT_TRUE(driver->ManipulateElement("sticker", back));
    EXPECT_EQ(driver->Find("sticker")->CanvasLeft(), 40);
    // Moves it back to (55, 35), the place the corner check below is worked out from.
    back.Translation = {15, -5};
    EXPECT_TRUE(driver->ManipulateElement("sticker", back));
    EXPECT_FALSE(driver->ManipulateElement("canvas", back));  // takes no manipulations
    ManipulationDelta turn;
    turn.Rotation = 45;
    driver->Manipulate(driver->PointOf("sticker"), turn);
    auto sticker = driver->Find("sticker");
    auto canvas = driver->Find("canvas");
    // A corner of the unrotated box is now outside it; the rotated tip is inside.
    const Point topLeftInWindow = canvas->TransformToVisual(nullptr).TransformPoint({55 + 2, 35 + 2});
    EXPECT_EQ(driver->Window()->HitTest(topLeftInWindow), canvas);
    // Taken through the sticker, so this point turns with it and stays just inside its left edge.
    const Point tip = sticker->TransformToVisual(nullptr).TransformPoint({2, 50});
    EXPECT_EQ(driver->Window()->HitTest(tip), sticker);
}

TEST_F(Demo, BusyOverlaySwallowsInputAndRefitsToTheWindow) {
    // Just the model is touched; the popup and the shade must follow through their bindings.
    Model()->SetIsBusy(true);
    EXPECT_TRUE(driver->IsPopupOpen("inProgPage"));
    EXPECT_EQ(driver->Find("busyShade")->Visibility(), Visibility::Visible);
    EXPECT_EQ(driver->Find("rootPanel")->Width(), 480);
    // A tap by position takes the ordinary hit test, where the overlay lies on top. The calls by
    // name below must be refused as well.
    driver->Tap(driver->PointOf("addButton"));
    EXPECT_EQ(page->count, 0);
    // Actions by name are swallowed too; the overlay's own button is reachable.
    EXPECT_FALSE(driver->Click("addButton"));
    EXPECT_FALSE(driver->SetSlider("sizeSlider", 60));
    EXPECT_FALSE(driver->Check("tickToggle", true));
    EXPECT_EQ(page->count, 0);
    EXPECT_EQ(driver->Find<Slider>("sizeSlider")->Value(), 100);
    // Fires SizeChanged with the popup open, which leads to FitToWindow and a new width of 800.
    driver->Resize(800, 480);
    EXPECT_EQ(driver->Find("rootPanel")->Width(), 800);
    // The cancel handler clears the flag, which collapses the shade, and closes the popup; the
    // last tap then reaches the page again.
    EXPECT_TRUE(driver->Click("cancelButton"));
    EXPECT_FALSE(driver->IsPopupOpen("inProgPage"));
    EXPECT_EQ(driver->Find("busyShade")->Visibility(), Visibility::Collapsed);
    driver->Tap(driver->PointOf("addButton"));
    EXPECT_EQ(page->count, 1);
}

TEST_F(Demo, TimerAndStoryboardRunOnTheTestClock) {
    EXPECT_EQ(driver->BegunStoryboardNames(), std::vector<std::string>{"pulse"});
    EXPECT_EQ(driver->Find("sticker")->Opacity(), 0);
    EXPECT_TRUE(driver->Check("tickToggle", true));
    // Time moves just by Advance, so nothing here waits. With a one second interval, 3.5 seconds
    // hold ticks at 1, 2 and 3; the rest isn't enough for a fourth.
    driver->Advance(TimeSpan::FromSeconds(3.5));
    EXPECT_EQ(driver->Find<TextBlock>("ticksText")->Text(), L"3");
    EXPECT_DOUBLE_EQ(driver->Find("sticker")->Opacity(), 0.8);
    EXPECT_TRUE(driver->Check("tickToggle", false));
    // Long enough for three more ticks, so an unchanged count shows that the timer has stopped.
    driver->Advance(TimeSpan::FromSeconds(3));
    EXPECT_EQ(page->ticks, 3);
}

TEST_F(Demo, ListItemsShowTheirTitlesAndClickThrough) {
    auto list = driver->Find<ListView>("list");
    auto container = list->ContainerFromItem(page->items->GetAt(1));
    ASSERT_TRUE(container);
    // The lookup starts at the container, since every row has its own itemTitle.
    EXPECT_EQ(container->FindName<TextBlock>("itemTitle")->Text(), L"second");
    EXPECT_TRUE(driver->ClickItem("list", 1));
    EXPECT_EQ(page->clicked, L"second");
    driver->Tap(container->TransformToVisual(nullptr).TransformPoint({5, 5}));
    EXPECT_EQ(page->clicked, L"second");
    // Emptied so that the next value can come from nothing but the tap on the first row.
    page->clicked.clear();
    driver->Tap(list->ContainerFromIndex(0)->TransformToVisual(nullptr).TransformPoint({5, 5}));
    EXPECT_EQ(page->clicked, L"first");
}

TEST_F(Demo, NextNavigatesWithTheCountAndLeavingStopsTheTimer) {
    // One click first, so that the parameter carried to the next page is 1 and can be told from a
    // default of 0.
    driver->Click("addButton");
    driver->Check("tickToggle", true);
    driver->Click("nextButton");
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.DetailPage");
    EXPECT_EQ(Unbox<int>(driver->CurrentParameter()), 1);
    // The fixture's pointer keeps the old page alive, so its timer can still be asked after the
    // navigation.
    EXPECT_FALSE(page->timer->IsEnabled());
    EXPECT_EQ(driver->RootFrame()->History(), (std::vector<std::string>{"Velmora_.DemoPage", "Velmora_.DetailPage"}));
}
