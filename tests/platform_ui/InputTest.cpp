/*
 * Checks how a window turns raw pointer and key input into routed events, clicks, focus changes
 * and manipulations. The fixture loads one small page from a markup string into a new 400 by 600
 * window, and the tests send input at fixed points of that page. Handlers append to a log or raise
 * a counter, and the tests compare the result, including the order of events. The points in the
 * tests depend on the positions and sizes in the markup, so a change to the layout means working
 * them out again.
 */
#include <gtest/gtest.h>

#include "platform/ui/App.h"
#include "platform/ui/Items.h"
#include "platform/ui/Markup.h"

using namespace ui;

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        // A new current window for each test, so focus, pointer state and handlers don't carry
        // over from the one before.
        Window::SetCurrent(std::make_shared<Window>());
        window = Window::Current();
        window->SetBounds({0, 0, 400, 600});
        // The controls don't overlap, so a point picks out one target: (10, 10) is the leaf inside
        // the panel, (100, 100) the bare panel, (300, 25) the button, (300, 125) the toggle, (300,
        // 220) the text box and (300, 300) the bare canvas.
        root = MarkupLoader::LoadFromString(R"(<Grid x:Name="root" Background="White">
          <Canvas x:Name="canvas" Background="Gray">
            <Border x:Name="panel" Canvas.Left="0" Canvas.Top="0" Width="200" Height="200" Background="Red">
              <Rectangle x:Name="leaf" Width="50" Height="50" Fill="Blue" HorizontalAlignment="Left" VerticalAlignment="Top"/>
            </Border>
            <Button x:Name="button" Canvas.Left="250" Canvas.Top="0" Width="100" Height="50" Content="Go"/>
            <Slider x:Name="slider" Canvas.Left="0" Canvas.Top="300" Width="200" Height="40" Minimum="0" Maximum="10" StepFrequency="1"/>
            <ToggleButton x:Name="toggle" Canvas.Left="250" Canvas.Top="100" Width="100" Height="50"/>
            <TextBox x:Name="text" Canvas.Left="250" Canvas.Top="200" Width="100" Height="40"/>
          </Canvas>
          <Popup x:Name="busy">
            <Grid x:Name="busyPanel" Width="400" Height="600"/>
          </Popup>
        </Grid>)",
                                            "Input.xaml");
        window->SetContent(root);
    }
    template <class T = UIElement>
    std::shared_ptr<T> E(const std::string& name) {
        return root->FindName<T>(name);
    }
    // Records "<element>:<event>" for the routed events of the named elements.
    void Record(std::vector<std::string>& log, std::initializer_list<const char*> names, bool handledToo = false) {
        for (auto n : names) {
            auto e = E(n);
            // The handlers keep their own copy of the name. The log is held by reference, so it
            // must outlive the last event sent to these elements.
            std::string name = n;
            // With handledToo set, the handler also runs for events that something nearer the
            // source has marked handled; without it, an empty log shows that the event was handled
            // or never came.
            e->AddHandler(e->PointerPressed, [&log, name](const Inspectable&, PointerRoutedEventArgs&) { log.push_back(name + ":pressed"); }, handledToo);
            e->AddHandler(e->PointerReleased, [&log, name](const Inspectable&, PointerRoutedEventArgs&) { log.push_back(name + ":released"); }, handledToo);
            e->AddHandler(e->Tapped, [&log, name](const Inspectable&, TappedRoutedEventArgs&) { log.push_back(name + ":tapped"); }, handledToo);
        }
    }
    WindowPtr window;
    UIElementPtr root;
};

}  // namespace

TEST_F(Input, PointerEventsBubbleFromTheElementUnderThePointToTheRoot) {
    std::vector<std::string> log;
    Record(log, {"leaf", "panel", "canvas", "root"});
    window->Tap({10, 10});
    // Each event finishes its way from leaf to root before the next one starts, and the tap comes
    // after the release.
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:pressed", "panel:pressed", "canvas:pressed", "root:pressed",
                                             "leaf:released", "panel:released", "canvas:released", "root:released",
                                             "leaf:tapped", "panel:tapped", "canvas:tapped", "root:tapped"}));
}

TEST_F(Input, HandledStopsRoutingExceptForHandledEventsTooHandlers) {
    std::vector<std::string> log;
    // The panel lies between the pressed leaf and the canvas, so the event is already handled when
    // it gets to the canvas, whose plain handler must stay silent, while the root's handler still
    // runs.
    E("panel")->PointerPressed += [](const Inspectable&, PointerRoutedEventArgs& e) { e.Handled = true; };
    Record(log, {"canvas"});
    Record(log, {"root"}, true);
    window->PointerPressed({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"root:pressed"}));
}

TEST_F(Input, ControlsMarkPressesHandled) {
    std::vector<std::string> log;
    // A plain handler on the canvas, the parent of the three controls: it would hear a press,
    // release or tap that one of them failed to mark handled.
    Record(log, {"canvas"});
    int clicks = 0;
    E<Button>("button")->Click += [&](const Inspectable&, RoutedEventArgs&) { ++clicks; };
    window->Tap({300, 25});
    EXPECT_EQ(clicks, 1);
    window->Tap({300, 125});  // toggle
    EXPECT_EQ(E<ToggleButton>("toggle")->IsChecked(), true);
    // The drag ends at 100 on a track 200 wide, which is half of the range 0 to 10, so the value
    // is 5. The height of 320 lies inside the slider, which runs from 300 to 340.
    window->PointerPressed({50, 320});
    window->PointerMoved({100, 320});
    window->PointerReleased({100, 320});
    EXPECT_EQ(E<Slider>("slider")->Value(), 5);
    // The message is built just when the check fails, and then the log has a first entry to show.
    EXPECT_TRUE(log.empty()) << log.front();
    // A press that leaves the button before release is no click.
    window->PointerPressed({300, 25});
    window->PointerMoved({300, 400});
    window->PointerReleased({300, 400});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Input, GetCurrentPointIsRelativeToTheGivenElement) {
    Point atPanel, atWindow;
    bool inContact = false;
    // The button has nothing to do with the press; it merely serves as another origin. It stands
    // at (250, 0), so the window point (10, 20) becomes (-240, 20) relative to it. A null element
    // means window coordinates.
    E("leaf")->PointerPressed += [&](const Inspectable&, PointerRoutedEventArgs& e) {
        atPanel = e.GetCurrentPoint(E("button")).Position;
        atWindow = e.GetCurrentPoint(nullptr).Position;
        inContact = e.GetCurrentPoint(nullptr).IsInContact;
    };
    window->PointerPressed({10, 20});
    EXPECT_EQ(atPanel.X, -240);
    EXPECT_EQ(atPanel.Y, 20);
    EXPECT_EQ(atWindow.X, 10);
    EXPECT_TRUE(inContact);
}

TEST_F(Input, EnteredAndExitedFollowThePointer) {
    std::vector<std::string> log;
    for (auto n : {"leaf", "panel"}) {
        auto e = E(n);
        std::string name = n;
        e->PointerEntered += [&log, name](const Inspectable&, PointerRoutedEventArgs&) { log.push_back(name + ":in"); };
        e->PointerExited += [&log, name](const Inspectable&, PointerRoutedEventArgs&) { log.push_back(name + ":out"); };
    }
    window->PointerMoved({100, 100});
    // The leaf is a child of the panel, so moving onto it doesn't leave the panel: there is a
    // leaf:in but no panel:out.
    window->PointerMoved({10, 10});
    window->PointerMoved({300, 300});
    // Entering runs from the outer element inward, leaving from the inner one outward.
    EXPECT_EQ(log, (std::vector<std::string>{"panel:in", "leaf:in", "leaf:out", "panel:out"}));
    // A touch enters with the press and leaves when the finger lifts.
    log.clear();
    // The pointer was last over the bare canvas, so the press itself has to bring both elements
    // their entered event, and the release has to take it back although the position is the same.
    window->PointerPressed({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"panel:in", "leaf:in"}));
    window->PointerReleased({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"panel:in", "leaf:in", "leaf:out", "panel:out"}));
}

TEST_F(Input, AnOpenOverlayPopupSwallowsInputToThePageBeneath) {
    std::vector<std::string> log;
    // Recorded with handled events included, so an empty log means that the events never came this
    // way, not merely that they were handled. That holds for the root too, though the popup is
    // declared inside it.
    Record(log, {"leaf", "canvas", "root"}, true);
    int clicks = 0;
    E<Button>("button")->Click += [&](const Inspectable&, RoutedEventArgs&) { ++clicks; };
    // In XAML a panel without a background takes no hits. The half transparent brush makes this
    // one a target over the whole 400 by 600 window.
    E("busyPanel")->SetBackground(std::make_shared<SolidColorBrush>(Color{0x80, 0, 0, 0}));
    E<Popup>("busy")->SetIsOpen(true);
    window->Tap({10, 10});
    window->Tap({300, 25});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(clicks, 0);
    E<Popup>("busy")->SetIsOpen(false);
    // The same point as before, now with the popup closed: the click shows that it was the popup
    // that kept the button from being reached.
    window->Tap({300, 25});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Input, ManipulationDeltaGoesToTheElementThatTakesManipulations) {
    auto panel = E("panel");
    // The finger lands on the leaf, which has no manipulation mode set here, so the drag has to be
    // passed up to the panel.
    panel->SetManipulationMode(ManipulationModes::All);
    std::vector<Point> deltas;
    double scale = 0;
    panel->ManipulationDeltaEvent += [&](const Inspectable&, ManipulationDeltaRoutedEventArgs& e) {
        deltas.push_back(e.Delta.Translation);
        scale = e.Delta.Scale;
    };
    int taps = 0;
    panel->Tapped += [&](const Inspectable&, TappedRoutedEventArgs&) { ++taps; };
    window->PointerPressed({10, 10});
    window->PointerMoved({30, 10});
    window->PointerMoved({35, 14});
    window->PointerReleased({35, 14});
    ASSERT_EQ(deltas.size(), 2u);
    // Each delta is measured from the previous move: 30 - 10 = 20, then 35 - 30 = 5 across and 14
    // - 10 = 4 down.
    EXPECT_EQ(deltas[0].X, 20);
    EXPECT_EQ(deltas[1].X, 5);
    EXPECT_EQ(deltas[1].Y, 4);
    EXPECT_EQ(taps, 0);  // a drag is no tap
    ManipulationDelta d;
    d.Translation = {1, 2};
    d.Scale = 1.5;
    // Sends a ready-made delta at a point, without pointer events; its scale must reach the
    // handler unchanged.
    window->Manipulate({10, 10}, d);
    EXPECT_EQ(scale, 1.5);
}

TEST_F(Input, FocusMovesToThePressedControl) {
    std::vector<std::string> log;
    auto text = E<TextBox>("text");
    text->GotFocus += [&](const Inspectable&, RoutedEventArgs&) { log.push_back("text:got"); };
    text->LostFocus += [&](const Inspectable&, RoutedEventArgs&) { log.push_back("text:lost"); };
    window->Tap({300, 220});
    EXPECT_EQ(text->FocusState(), FocusState::Pointer);
    // Pressing the button takes the focus, and that is what makes the text box lose it.
    window->Tap({300, 25});
    EXPECT_EQ(text->FocusState(), FocusState::Unfocused);
    EXPECT_EQ(log, (std::vector<std::string>{"text:got", "text:lost"}));
}

TEST_F(Input, KeysRouteFromTheFocusedElementAndFocusCanLeave) {
    std::vector<std::string> log;
    for (const char* n : {"text", "canvas", "root"}) {
        std::string name = n;
        E(n)->KeyDown += [&log, name](const Inspectable&, KeyRoutedEventArgs& e) {
            log.push_back(name + ":" + std::to_string(static_cast<int>(e.Key)));
            // The canvas hears the key and ends its way there, so the root is missing from the
            // expected log.
            if (name == "canvas") e.Handled = true;
        };
    }
    int lost = 0;
    E("text")->LostFocus += [&](const Inspectable&, RoutedEventArgs&) { ++lost; };
    window->Tap({300, 220});
    ASSERT_EQ(window->FocusedElement(), E("text"));
    window->KeyDown(VirtualKey::Enter);
    EXPECT_EQ(log, (std::vector<std::string>{"text:13", "canvas:13"}));
    // Focus can also be taken away without giving it to another element; LostFocus must still be
    // raised, and once.
    window->SetFocus(nullptr, FocusState::Unfocused);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(E("text")->FocusState(), FocusState::Unfocused);
}

TEST_F(Input, AClickThatChangesThePageTapsNothingOnTheNewOne) {
    auto next = MarkupLoader::LoadFromString(R"(<Grid x:Name="next" Background="White"/>)");
    int taps = 0;
    next->Tapped += [&](const Inspectable&, TappedRoutedEventArgs&) { ++taps; };
    // Click runs while the tap is still being worked through, so by the time Tapped would be
    // raised the content has been replaced. The rest of the tap must not go to whatever now lies
    // under the same point.
    E<Button>("button")->Click += [&](const Inspectable&, RoutedEventArgs&) { window->SetContent(next); };
    window->Tap({300, 25});
    EXPECT_EQ(window->Content(), next);
    EXPECT_EQ(taps, 0);
    // A new tap at the same point does belong to the new page, which shows that the zero above
    // wasn't due to a page that can't be tapped.
    window->Tap({300, 25});
    EXPECT_EQ(taps, 1);
}

TEST_F(Input, APressOutsideALightDismissPopupClosesItAndGoesNoFurther) {
    auto menu = std::make_shared<Popup>();
    auto panel = std::make_shared<Grid>();
    panel->SetWidth(50);
    panel->SetHeight(50);
    panel->SetBackground(std::make_shared<SolidColorBrush>(Color{0xFF, 0, 0, 0}));
    menu->SetChild(panel);
    menu->SetIsLightDismissEnabled(true);
    // Added to the canvas, and yet taps inside the open menu must not bubble to the canvas, not
    // even to a handler that takes handled events too.
    E<Canvas>("canvas")->ChildrenCollection().Append(menu);
    std::vector<std::string> log;
    Record(log, {"canvas"}, true);
    int closed = 0;
    menu->Closed += [&](const Inspectable&, EventArgs&) { ++closed; };
    menu->SetIsOpen(true);
    window->Tap({20, 20});  // inside the menu
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(log.empty());
    // The press is used up by closing the menu, and the release and tap that follow it are held
    // back as well, so the canvas doesn't get half a gesture.
    window->Tap({300, 300});  // outside: closes, and the canvas hears nothing
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(log.empty());
    // With the menu closed the same point gives the canvas the full sequence.
    window->Tap({300, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"canvas:pressed", "canvas:released", "canvas:tapped"}));
}

TEST_F(Input, TwoFingersPinchAndTurnOneManipulation) {
    auto panel = E("panel");
    panel->SetManipulationMode(ManipulationModes::All);
    std::vector<ManipulationDelta> deltas;
    int started = 0, completed = 0;
    ManipulationDelta total;
    panel->ManipulationStarted += [&](const Inspectable&, ManipulationStartedRoutedEventArgs&) { ++started; };
    panel->ManipulationDeltaEvent += [&](const Inspectable&, ManipulationDeltaRoutedEventArgs& e) { deltas.push_back(e.Delta); };
    panel->ManipulationCompleted += [&](const Inspectable&, ManipulationCompletedRoutedEventArgs& e) {
        ++completed;
        total = e.Cumulative;
    };
    window->PointerPressed({50, 100}, 1);
    window->PointerPressed({150, 100}, 2);
    // The distance grows from 100 to 200, so Scale is 2 and Expansion 100. The midpoint goes from
    // (100, 100) to (150, 100), which gives the translation of 50. The finger is now outside the
    // panel, but the gesture stays with the element where it began.
    window->PointerMoved({250, 100}, 2);  // twice as far apart
    // The distance stays 200, so Scale is 1. The line between the fingers turns from pointing
    // right to pointing down, which counts as +90 because y grows downward.
    window->PointerMoved({50, 300}, 2);   // a quarter turn about the first finger
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_DOUBLE_EQ(deltas[0].Scale, 2);
    EXPECT_DOUBLE_EQ(deltas[0].Rotation, 0);
    EXPECT_DOUBLE_EQ(deltas[0].Translation.X, 50);
    EXPECT_DOUBLE_EQ(deltas[0].Expansion, 100);
    // A tolerance, since the scale and angle are worked out in floating point.
    EXPECT_NEAR(deltas[1].Scale, 1, 1e-12);
    EXPECT_NEAR(deltas[1].Rotation, 90, 1e-12);
    window->PointerReleased({50, 100}, 1);
    EXPECT_EQ(completed, 0);  // one finger still down
    window->PointerReleased({50, 300}, 2);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(completed, 1);
    // Over the whole gesture scales multiply, 2 * 1 = 2, and rotations add, 0 + 90 = 90.
    EXPECT_NEAR(total.Scale, 2, 1e-12);
    EXPECT_NEAR(total.Rotation, 90, 1e-12);
}

TEST_F(Input, DisabledButtonDoesNotClick) {
    int clicks = 0;
    auto b = E<Button>("button");
    b->Click += [&](const Inspectable&, RoutedEventArgs&) { ++clicks; };
    b->SetIsEnabled(false);
    // The same point clicks the button in the tests above, so a count of 0 comes from the disabled
    // state and not from a missed target.
    window->Tap({300, 25});
    EXPECT_EQ(clicks, 0);
}
