// The window host on a private X server: real input through xdotool and SDL
// touch events, checked on the tree and on the screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "Xvfb.h"
#include "platform/Text.h"
#include "platform/host/WindowHost.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Items.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TestDriver.h"

using namespace ui;

namespace {

// Opens a real window on a private X server and checks that input arrives in the element tree and
// that the tree's changes reach the screen. The server is a global test environment, registered
// while statics are initialised and owned by GoogleTest, so it is up before the first test. Mouse
// and keys come from xdotool and fingers from events pushed into SDL's queue; both wait there
// until the test pumps the host. Tests therefore send input, pump until a condition holds, and
// then look at elements or pixels.
auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new testsupport::XvfbEnvironment);

// True if xdotool exits with 0. One string can chain several of its commands, which run in order.
// The call blocks until they are done and the host is not pumped meanwhile, so their effect shows
// after the next pump.
bool Xdotool(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

// The tests' coordinates rest on this layout: the button covers x 20 to 140 and y 20 to 70, the
// slider runs from x 20 to 220, the box covers y 170 to 210, and the sticker is centred on (200,
// 400).
const char* kPage = R"(<Grid Background="Black">
  <Canvas>
    <Button x:Name="button" Canvas.Left="20" Canvas.Top="20" Width="120" Height="50" Content="Press"/>
    <Slider x:Name="slider" Canvas.Left="20" Canvas.Top="100" Width="200" Minimum="0" Maximum="100" Value="0"/>
    <TextBox x:Name="box" Canvas.Left="20" Canvas.Top="170" Width="200" Height="40"/>
    <Border x:Name="sticker" Canvas.Left="100" Canvas.Top="300" Width="200" Height="200" Background="Orange"
            ManipulationMode="All">
      <Border.RenderTransform>
        <CompositeTransform x:Name="stickerTransform" CenterX="100" CenterY="100"/>
      </Border.RenderTransform>
    </Border>
  </Canvas>
</Grid>)";

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = MarkupLoader::LoadFromString(kPage);
        driver.Window()->SetContent(root);
        host = std::make_unique<host::WindowHost>(driver.Window());
        std::string error;
        ASSERT_TRUE(host->Open(&error)) << error;
        ASSERT_TRUE(host->PumpUntilIdle());
        // Input reaches the window once the X server shows it (a busy machine
        // can take a while to map it).
        ASSERT_EQ(std::system("timeout 20 xdotool search --sync --onlyvisible --name Velmora >/dev/null 2>&1"), 0);
        // Handles what arrived while the wait above blocked, so that a test starts with an idle
        // window.
        ASSERT_TRUE(host->PumpUntilIdle());
    }
    // The host works on the driver's window, so it goes while the driver is still alive.
    void TearDown() override { host.reset(); }

    // Pumps until the condition holds; false when it never did.
    bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
        // The time is counted as 10 for each turn, not measured: 3000 allows 300 turns, and turns
        // that return early make the wait shorter. The condition is tested after a pump, so input
        // sent just before has a chance to arrive.
        for (int waited = 0; waited < ms; waited += 10) {
            host->PumpOnce(10);
            if (done()) return true;
        }
        return false;
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        // SDL gives touch positions as fractions of the window, here 480 by 800: the point (160,
        // 400) becomes about (0.333, 0.5).
        e.tfinger.x = x / 480.0f;
        e.tfinger.y = y / 800.0f;
        // SDL copies the event into its queue, so the local may go out of scope; nothing handles
        // it until the host is pumped.
        SDL_PushEvent(&e);
    }

    TestDriver driver{std::make_shared<Application>()};
    UIElementPtr root;
    std::unique_ptr<host::WindowHost> host;
};

TEST_F(WindowHostTest, MouseClickReachesTheButtonAndTheScreenShowsThePress) {
    int clicks = 0;
    root->FindName<Button>("button")->Click += [&](const Inspectable&, RoutedEventArgs&) { ++clicks; };
    const uint32_t before = host->PixelAt(80, 45);
    ASSERT_TRUE(Xdotool("mousemove --sync 80 45 mousedown 1"));
    // The button is still held down here, so the pressed look can be checked before the release
    // makes the click.
    ASSERT_TRUE(PumpUntil([&] { return root->FindName<Button>("button")->IsPressed(); }));
    host->PumpUntilIdle();
    EXPECT_NE(host->PixelAt(24, 24), 0u);
    EXPECT_NE(host->PixelAt(24, 24), before);
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }));
}

TEST_F(WindowHostTest, DraggingTheSliderFollowsThePointer) {
    auto slider = root->FindName<Slider>("slider");
    ASSERT_TRUE(Xdotool("mousemove --sync 25 120 mousedown 1 mousemove --sync 120 120 mousemove --sync 170 120"));
    // Waits before the button is released, so the value has to follow the movement itself.
    ASSERT_TRUE(PumpUntil([&] { return slider->Value() >= 70; }));
    ASSERT_TRUE(Xdotool("mouseup 1"));
    host->PumpUntilIdle();
    // The pointer ends at 170, which is (170 - 20) / 200 of the track, or 75. Adding just the
    // distance dragged from 25 to a value of 0 would give 72.5 and fail.
    EXPECT_NEAR(slider->Value(), 75, 2);
}

TEST_F(WindowHostTest, TypedTextReachesTheFocusedBox) {
    auto box = root->FindName<TextBox>("box");
    ASSERT_TRUE(Xdotool("mousemove --sync 100 190 click 1"));
    // Keys go to the focused element, so typing has to wait for the focus.
    ASSERT_TRUE(PumpUntil([&] { return box->FocusState() != FocusState::Unfocused; }));
    ASSERT_TRUE(Xdotool("type --delay 20 abcd"));
    ASSERT_TRUE(PumpUntil([&] { return box->Text() == L"abcd"; })) << platform::ToUtf8(box->Text());
    ASSERT_TRUE(Xdotool("key BackSpace Left Left x"));
    // BackSpace leaves abc, two steps left put the caret after the a, and x goes in there.
    ASSERT_TRUE(PumpUntil([&] { return box->Text() == L"axbc"; })) << platform::ToUtf8(box->Text());
}

TEST_F(WindowHostTest, ABoxEditsWithTheMouseTheKeysAndTheSystemClipboard) {
    auto box = root->FindName<TextBox>("box");
    box->SetText(L"1030");
    host->PumpUntilIdle();
    // The screen point of a boundary of the box's text.
    auto at = [&](int32_t index) {
        // OffsetOf gives the boundary's x within the box, and 20 is half the box's height. The
        // transform to the null visual turns this into window coordinates, which xdotool is given
        // as they are.
        const Point p = box->TransformToVisual(nullptr).TransformPoint({box->OffsetOf(index), 20});
        return std::to_string(static_cast<int>(std::lround(p.X))) + " " + std::to_string(static_cast<int>(p.Y));
    };
    ASSERT_TRUE(Xdotool("mousemove --sync " + at(2) + " click 1"));
    // The caret stands between 10 and 30, so the 5 typed next makes 10530.
    ASSERT_TRUE(PumpUntil([&] { return box->FocusState() != FocusState::Unfocused && box->CaretIndex() == 2; }))
        << box->CaretIndex();
    ASSERT_TRUE(Xdotool("type 5"));
    ASSERT_TRUE(PumpUntil([&] { return box->Text() == L"10530"; })) << platform::ToUtf8(box->Text());
    // Select all and type over it.
    ASSERT_TRUE(Xdotool("key ctrl+a"));
    ASSERT_TRUE(PumpUntil([&] { return box->SelectionLength() == 5; }));
    ASSERT_TRUE(Xdotool("type 2000"));
    ASSERT_TRUE(PumpUntil([&] { return box->Text() == L"2000"; })) << platform::ToUtf8(box->Text());
    // Shift with the arrows selects; the copy reaches the system's clipboard.
    ASSERT_TRUE(Xdotool("key shift+Left shift+Left ctrl+c End ctrl+v"));
    // Two steps left with shift select the last 00 of 2000. End drops the selection and moves to
    // the end, so the paste appends instead of replacing.
    ASSERT_TRUE(PumpUntil([&] { return box->Text() == L"200000"; })) << platform::ToUtf8(box->Text());
    char* clip = SDL_GetClipboardText();
    EXPECT_STREQ(clip, "00");
    // SDL allocates the returned text and the caller frees it with SDL_free.
    SDL_free(clip);
    ASSERT_TRUE(Xdotool("key Home Delete BackSpace End BackSpace"));
    // Delete at the start takes the 2 from 200000, BackSpace there has nothing to remove, and the
    // last BackSpace takes one zero.
    ASSERT_TRUE(PumpUntil([&] { return box->Text() == L"0000"; })) << platform::ToUtf8(box->Text());

    // Dragging selects; the selection is drawn in the accent behind the text.
    ASSERT_TRUE(Xdotool("mousemove --sync " + at(1) + " mousedown 1 mousemove --sync " + at(3) + " mouseup 1"));
    ASSERT_TRUE(PumpUntil([&] { return box->SelectionStart() == 1 && box->SelectionLength() == 2; }))
        << box->SelectionStart() << "+" << box->SelectionLength();
    host->PumpUntilIdle();
    host->SaveScreenshot(::testing::TempDir() + "text-box-selection.png");
    const Point origin = box->TransformToVisual(nullptr).TransformPoint({0, 0});
    const int y = static_cast<int>(origin.Y + 10);  // in the selection band, above the digits
    // Cast to int before subtracting, since a redder pixel gives a negative result. Greys and
    // white give 0, and the accent gives a clearly positive value.
    auto blueOverRed = [](uint32_t px) { return static_cast<int>(px & 0xFF) - static_cast<int>((px >> 16) & 0xFF); };
    const int inside = static_cast<int>((box->OffsetOf(1) + box->OffsetOf(3)) / 2 + origin.X);
    // Index 4 is the end of the text 0000, so this point lies 20 past it, clear of the selection.
    const int outside = static_cast<int>(box->OffsetOf(4) + 20 + origin.X);
    EXPECT_GT(blueOverRed(host->PixelAt(inside, y)), 40) << std::hex << host->PixelAt(inside, y);
    EXPECT_LT(blueOverRed(host->PixelAt(outside, y)), 10) << std::hex << host->PixelAt(outside, y);
}

TEST_F(WindowHostTest, EscapePressesTheBackButton) {
    int backs = 0;
    driver.Window()->BackRequested += [&](const Inspectable&, BackRequestedEventArgs&) { ++backs; };
    // This point is below the sticker, on an empty part of the page, and no box has been focused.
    ASSERT_TRUE(Xdotool("mousemove --sync 300 700 key Escape"));
    ASSERT_TRUE(PumpUntil([&] { return backs == 1; }));
}

TEST_F(WindowHostTest, TwoFingersPinchTheManipulatedElement) {
    auto sticker = root->FindName<Border>("sticker");
    auto transform = root->FindObject("stickerTransform");
    double scale = 1;
    sticker->ManipulationDeltaEvent += [&](const Inspectable&, ManipulationDeltaRoutedEventArgs& e) {
        // A delta reports the change since the one before, so the total is their product.
        scale *= e.Delta.Scale;
    };
    Finger(SDL_FINGERDOWN, 1, 160, 400);
    Finger(SDL_FINGERDOWN, 2, 240, 400);
    // Each step widens the gap by 16, from 80 through 96 to 160. The ratios multiply out to 160 /
    // 80 = 2 however the moves are split into deltas.
    for (int i = 1; i <= 5; ++i) {
        Finger(SDL_FINGERMOTION, 1, 160.0f - 8 * i, 400);
        Finger(SDL_FINGERMOTION, 2, 240.0f + 8 * i, 400);
    }
    Finger(SDL_FINGERUP, 1, 120, 400);
    Finger(SDL_FINGERUP, 2, 280, 400);
    host->PumpUntilIdle();
    // 80 apart, then 160 apart: twice the scale. No finger came as a mouse.
    EXPECT_NEAR(scale, 2.0, 0.05);
    (void)transform;
}

TEST_F(WindowHostTest, TheWheelScrollsAListThatShowsOnlySomeOfItsItems) {
    auto page = MarkupLoader::LoadFromString(R"(<Grid Background="Black">
  <GridView x:Name="grid" Width="200" Height="116" VerticalAlignment="Top" HorizontalAlignment="Left">
    <GridView.ItemTemplate><DataTemplate><Border Width="100" Height="100" Background="Gray"/></DataTemplate></GridView.ItemTemplate>
  </GridView>
</Grid>)");
    auto grid = page->FindName<GridView>("grid");
    for (int i = 0; i < 12; ++i) grid->Items().push_back(Box(i));
    driver.Window()->SetContent(page);
    host->PumpUntilIdle();
    // Without something to scroll, the waits for the end and for the top below would hold at once
    // at 0.
    ASSERT_GT(grid->ScrollableHeight(), 0);
    // X reports the wheel as buttons: 5 is a notch down and 4 a notch up.
    ASSERT_TRUE(Xdotool("mousemove --sync 100 50 click 5 click 5"));
    ASSERT_TRUE(PumpUntil([&] { return grid->VerticalOffset() >= 96; }));
    // Never past the last row; up again to the top.
    ASSERT_TRUE(Xdotool("click --repeat 12 --delay 10 5"));
    // Equality, not a lower bound: more notches are sent than the list needs, and the offset has
    // to stop at the end.
    ASSERT_TRUE(PumpUntil([&] { return grid->VerticalOffset() == grid->ScrollableHeight(); }));
    ASSERT_TRUE(Xdotool("click --repeat 12 --delay 10 4"));
    ASSERT_TRUE(PumpUntil([&] { return grid->VerticalOffset() == 0; }));
}

TEST_F(WindowHostTest, ResizingRaisesSizeChangedAndLaysOutAgain) {
    int changes = 0;
    DisplayOrientations seen = DisplayOrientations::None;
    driver.Window()->SizeChanged += [&](const Inspectable&, WindowSizeChangedEventArgs&) {
        ++changes;
        // Read inside the handler, because the orientation has to be up to date by the time the
        // event is raised.
        seen = DisplayInformation::GetForCurrentView()->CurrentOrientation();
    };
    struct Case {
        int w, h;
        DisplayOrientations orientation;
    } cases[] = {{800, 480, DisplayOrientations::Landscape}, {600, 700, DisplayOrientations::Portrait}};
    for (const auto& c : cases) {
        // Counted afresh for each size. One resize may raise the event more than once, so the
        // check below asks for at least one.
        changes = 0;
        SDL_SetWindowSize(host->NativeWindow(), c.w, c.h);
        ASSERT_TRUE(PumpUntil([&] { return driver.Window()->Bounds().Width == c.w; }));
        EXPECT_GE(changes, 1);
        EXPECT_EQ(root->ActualWidth(), c.w);
        EXPECT_EQ(root->ActualHeight(), c.h);
        // Handlers of the size change see the orientation of the new size; the screen shows it.
        EXPECT_EQ(seen, c.orientation);
        host->PumpUntilIdle();
        // The last pixel of the new size lies on the black grid and must still read as nonzero, so
        // a 0 from PixelAt does not stand for painted black.
        EXPECT_NE(host->PixelAt(c.w - 1, c.h - 1), 0u);
    }
}

TEST_F(WindowHostTest, IdleWindowDoesNotRepaint) {
    const int frames = host->Frames();
    for (int i = 0; i < 20; ++i) host->PumpOnce(5);
    EXPECT_EQ(host->Frames(), frames);
    root->FindName<Border>("sticker")->SetOpacity(0.5);
    host->Invalidate();
    // A single turn without waiting has to paint the change, and exactly one frame is counted for
    // it.
    host->PumpOnce(0);
    EXPECT_EQ(host->Frames(), frames + 1);
}

TEST_F(WindowHostTest, ClosingCompletesTheSuspensionDeferral) {
    bool saved = false;
    driver.App()->Suspending += [&](const Inspectable&, SuspendingEventArgs& e) {
        auto deferral = e.SuspendingOperation->GetDeferral();
        // The state is written later on the UI thread; the window waits.
        driver.Window()->Dispatcher()->RunAsync(platform::CoreDispatcherPriority::Low, [&saved, deferral] {
            // The lambda holds its own reference to the deferral, which keeps it alive after the
            // handler has returned.
            saved = true;
            deferral->Complete();
        });
    };
    // The test does not pump here, so Close itself has to run the queued work and come back after
    // the deferral is complete.
    EXPECT_TRUE(host->Close());
    EXPECT_TRUE(saved);
}

}  // namespace
