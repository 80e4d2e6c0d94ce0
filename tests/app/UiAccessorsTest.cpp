/*
 * Checks the app's helpers that find the UI dispatcher, measure element bounds, open file pickers
 * and make palette brushes. The current window, the running application, the picker service and
 * the bridge services are process-wide, so a test installs the pieces it needs, calls the helper
 * and compares what comes back. The fixture clears window and application around its own tests;
 * the picker and palette tests put the shared services back within their bodies.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "TempHome.h"
#include "app/UiAccessors.h"
#include "bridge/BridgeServices.h"
#include "content/ColorPalette.h"
#include "operations/FileNames.h"
#include "platform/Errors.h"
#include "platform/ui/App.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Window.h"

using namespace Velmora_;

namespace {

// Leaves no window and no application behind.
class UiStateTest : public ::testing::Test {
protected:
    // Clears before as well as after, since another test in the same program may have left a
    // window or an application set.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        ui::Window::SetCurrent(nullptr);
        ui::Application::Reset();
    }
};

// The current window's dispatcher wins. Without one the lookup goes on to the main view, which
// counts only once an application has been started, so a window that holds no dispatcher behaves
// like no window at all.
TEST_F(UiStateTest, DispatcherOfTheWindowElseOfTheMainViewElseNone) {
    // Distinct from Main(), so that the row with both a window and a main view shows which of the
    // two was taken.
    auto own = std::make_shared<platform::CoreDispatcher>();
    struct Case {
        const char* name;
        bool window;
        std::shared_ptr<platform::CoreDispatcher> windowDispatcher;
        bool app;
        std::shared_ptr<platform::CoreDispatcher> expected;
    };
    const auto main = platform::CoreDispatcher::Main();
    const Case cases[] = {
        {"neither", false, nullptr, false, nullptr},
        {"main view only", false, nullptr, true, main},
        {"window", true, own, false, own},
        {"window and main view", true, own, true, own},
        {"window without dispatcher", true, nullptr, false, nullptr},
        {"window without dispatcher, main view", true, nullptr, true, main},
    };
    for (const Case& c : cases) {
        Clear();
        if (c.window) {
            auto w = std::make_shared<ui::Window>();
            w->SetDispatcher(c.windowDispatcher);
            ui::Window::SetCurrent(w);
        }
        if (c.app) ui::Application::Start(std::make_shared<ui::Application>());
        EXPECT_EQ(GetUIDispatcher(), c.expected) << c.name;
    }
    // Asking makes no window.
    Clear();
    GetUIDispatcher();
    EXPECT_EQ(ui::Window::Peek(), nullptr);
}

TEST_F(UiStateTest, ElementBoundsInWindowCoordinates) {
    auto window = std::make_shared<ui::Window>();
    ui::Window::SetCurrent(window);
    window->SetBounds({0, 0, 400, 600});
    // The root's margin of 10 shifts its children, so box lands at 10 + 20 = 30 and 10 + 30 = 40.
    // For moved the render transform adds 5 and 7, giving 35 and 47 with the size unchanged. The
    // collapsed border takes no space and reports the root's inner corner, 10 and 10, with zero
    // size.
    auto root = ui::MarkupLoader::LoadFromString(R"(<Grid Margin="10">
      <Border x:Name="box" Margin="20,30,0,0" Width="100" Height="50"
              HorizontalAlignment="Left" VerticalAlignment="Top"/>
      <Border x:Name="moved" Margin="20,30,0,0" Width="60" Height="40"
              HorizontalAlignment="Left" VerticalAlignment="Top">
        <Border.RenderTransform><TranslateTransform X="5" Y="7"/></Border.RenderTransform>
      </Border>
      <Border x:Name="gone" Visibility="Collapsed"/>
    </Grid>)",
                                                 "Bounds.xaml");
    window->SetContent(root);
    struct Case {
        const char* name;
        ui::Rect expected;
    };
    for (const Case& c : {Case{"box", {30, 40, 100, 50}}, Case{"moved", {35, 47, 60, 40}},
                          Case{"gone", {10, 10, 0, 0}}}) {
        const ui::Rect r = GetElementBounds(root->FindName<ui::UIElement>(c.name));
        EXPECT_DOUBLE_EQ(r.X, c.expected.X) << c.name;
        EXPECT_DOUBLE_EQ(r.Y, c.expected.Y) << c.name;
        EXPECT_DOUBLE_EQ(r.Width, c.expected.Width) << c.name;
        EXPECT_DOUBLE_EQ(r.Height, c.expected.Height) << c.name;
    }
    try {
        // A null element raises an invalid-argument exception instead of yielding an empty
        // rectangle.
        GetElementBounds(nullptr);
        ADD_FAILURE() << "no failure for a null element";
    } catch (const platform::PlatformException& e) {
        EXPECT_EQ(e.HResult(), platform::E_INVALIDARG_CODE);
    }
}

TEST(Pickers, ImageOpenPickerStartsInPicturesWithThumbnailsAndThePhotoTypes) {
    auto plain = NewFileOpenPicker();
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->FileTypeFilter.empty());
    EXPECT_NE(NewFileOpenPicker(), plain);

    auto picker = CreateImageOpenPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->SuggestedStartLocation, ui::PickerLocationId::PicturesLibrary);
    EXPECT_EQ(picker->ViewMode, ui::PickerViewMode::Thumbnail);
    // Comparing whole vectors fixes the order as well as the content; the next test relies on the
    // same 12 entries.
    const std::vector<std::wstring> types = {L".bmp", L".jpg", L".jpeg", L".png", L".tif", L".tiff",
                                             L".nef", L".nrw", L".cr2", L".crw", L".rw2", L".orf"};
    EXPECT_EQ(picker->FileTypeFilter, types);
}

TEST(Pickers, ImageOpenPickerHandsThePickToTheCaller) {
    auto scripted = std::make_shared<ui::ScriptedPickerService>();
    // Answers with queued files in place of a system dialog, so it has to be installed before the
    // pick starts.
    ui::Services::SetPickers(scripted);
    testsupport::TempHome home;
    const auto photo = home.Root() / "photo.jpg";
    { std::ofstream(photo) << "x"; }
    scripted->QueueFiles({photo});
    auto dispatcher = platform::CoreDispatcher::Main();
    ui::Window::SetCurrent(std::make_shared<ui::Window>());
    std::shared_ptr<platform::StorageFile> picked;
    bool called = false;
    // The callback writes to locals by reference, so the dispatcher must be drained before the
    // results are read and before the test returns.
    CreateImageOpenPicker()->PickSingleFileAsync([&](std::shared_ptr<platform::StorageFile> f) {
        called = true;
        picked = std::move(f);
    });
    EXPECT_TRUE(dispatcher->RunUntilIdle());
    EXPECT_TRUE(called);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->Name(), L"photo.jpg");
    ASSERT_EQ(scripted->Requests().size(), 1u);
    EXPECT_EQ(scripted->Requests()[0].fileTypes.size(), 12u);
    EXPECT_EQ(scripted->Requests()[0].location, ui::PickerLocationId::PicturesLibrary);
    ui::Window::SetCurrent(nullptr);
    ui::Services::Reset();
}

TEST(PaletteBrushes, ComeFromTheInstalledServicesElseTheLibraryPalette) {
    auto services = std::make_shared<BridgeServices>();
    // Gives a colour for indexes below 2 and refuses the rest. It would accept -1 too, so the
    // black expected for that index below means negatives are turned away before this answer is
    // used.
    services->palette = [](int32_t i, uint32_t* argb) {
        if (i >= 2) return false;
        *argb = i == 0 ? 0xFFFF8000u : 0x10123456u;
        return true;
    };
    InstallBridgeServices(services);
    auto brush = CreatePaletteBrush(0, 0.5f);
    // Opacity becomes alpha by truncation: 0.5 * 255 = 127.5 gives 127.
    EXPECT_EQ(brush->GetColor(), (platform::Color{127, 0xFF, 0x80, 0x00}));
    // The palette entry's own alpha, 0x10 here, gives way to the opacity, so 1.0 yields 255.
    EXPECT_EQ(CreatePaletteBrush(1, 1.0f)->GetColor(), (platform::Color{255, 0x12, 0x34, 0x56}));
    EXPECT_EQ(CreatePaletteBrush(-1, 0.5f)->GetColor(), (platform::Color{127, 0, 0, 0}));
    EXPECT_EQ(CreatePaletteBrush(9, 1.0f)->GetColor(), (platform::Color{255, 0, 0, 0}));
    InstallBridgeServices(nullptr);
    const uint32_t first = morvex::ColorPalette::GetInstance().GetColor(0);
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in the lowest eight; the casts cut off
    // what lies above.
    EXPECT_EQ(CreatePaletteBrush(0, 0.5f)->GetColor(),
              (platform::Color{127, uint8_t(first >> 16), uint8_t(first >> 8), uint8_t(first)}));
    // The size is the first index past the end, and it gives black at the requested opacity, as a
    // refusal by the bridge callback does.
    const int32_t past = static_cast<int32_t>(morvex::ColorPalette::GetInstance().Size());
    EXPECT_EQ(CreatePaletteBrush(past, 1.0f)->GetColor(), (platform::Color{255, 0, 0, 0}));
}

}  // namespace
