// The window resized as a person does with the window manager: the hub's
// picture and a tool page are laid out again at the new size.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AppDriver.h"
#include "Journeys.h"
#include "Photos.h"
#include "Xvfb.h"

namespace {

auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new testsupport::XvfbEnvironment);

using e2e::App;
using e2e::DataRoot;
using e2e::Element;
using e2e::Scene;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Resizes the app's window through the X server.
bool ResizeWindow(int w, int h) {
    return App::Xdotool({"search", "--name", "^Velmora$", "windowsize", "--sync", std::to_string(w), std::to_string(h)});
}

fs::path ShotPath(const DataRoot& root, const std::string& name) {
    const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR");
    return (dir && *dir ? fs::path(dir) : root.Root()) / name;
}

// The element lies inside the window.
void ExpectInside(const Scene& s, const Element& e) {
    EXPECT_GE(e.x, 0) << e.name;
    EXPECT_GE(e.y, 0) << e.name;
    EXPECT_LE(e.x + e.w, s.width) << e.name;
    EXPECT_LE(e.y + e.h, s.height) << e.name;
}

}  // namespace

TEST(WindowSize, TheHubAndAToolPageAreLaidOutAgainAtTheNewSize) {
    DataRoot root;
    ASSERT_TRUE(e2e::WriteLandscape(root.CameraRoll() / "beach.jpg", 1600, 1200));
    App app(root);
    Scene s = e2e::OpenFromCameraRoll(app, "beach.jpg");
    ASSERT_EQ(s.page, "Velmora_.MainPage");
    s = app.WaitFor([](const Scene& sc) { return sc.Has("selectedImage1") && sc.Find("selectedImage1")->w > 0; }, 20s,
                    "the hub's picture");
    const Element upright = *s.Find("selectedImage1");

    struct Size {
        int w, h;
    } sizes[] = {{800, 480}, {1000, 900}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        ASSERT_TRUE(ResizeWindow(size.w, size.h));
        // The hub renders the picture again for the new size once the window stops changing.
        s = app.WaitFor(
            [&](const Scene& sc) {
                const Element* p = sc.Find("selectedImage1");
                return sc.width == size.w && sc.height == size.h && p && p->w > 0 && p->w != upright.w &&
                       !sc.Has("inProgPage");
            },
            20s, "the hub's picture at the new size");
        const Element picture = *s.Find("selectedImage1");
        ExpectInside(s, picture);
        // The 4:3 picture keeps its shape and fills the room it has on one side.
        EXPECT_NEAR(double(picture.w) / picture.h, 4.0 / 3.0, 0.03);
        EXPECT_TRUE(picture.w > size.w / 2 || picture.h > size.h / 2) << picture.w << "x" << picture.h;
        ASSERT_TRUE(app.Screenshot(ShotPath(root, "hub-" + std::to_string(size.w) + "x" + std::to_string(size.h) + ".png")));
    }

    // A tool page opened at this size, then the window made landscape again.
    ASSERT_TRUE(app.Click("TuneTools"));
    ASSERT_TRUE(app.Click("Brightness"));
    s = app.WaitForElement("brightnessSlider");
    ASSERT_TRUE(ResizeWindow(800, 480));
    // The tool page lays its picture, slider and bar out in the window it has now.
    auto inside = [](const Scene& sc, const char* name) {
        const Element* e = sc.Find(name);
        return e && e->x >= 0 && e->y >= 0 && e->x + e->w <= sc.width && e->y + e->h <= sc.height;
    };
    s = app.WaitFor(
        [&](const Scene& sc) {
            const Element* ok = sc.Find("okButton");
            return sc.width == 800 && sc.height == 480 && ok && ok->x > 480 && inside(sc, "okButton") &&
                   inside(sc, "selectedImage1") && inside(sc, "brightnessSlider");
        },
        20s, "the tool page laid out again");
    ASSERT_TRUE(app.Screenshot(ShotPath(root, "tool-800x480.png")));
    for (const char* name : {"okButton", "brightnessSlider", "selectedImage1"}) {
        ASSERT_TRUE(s.Find(name)) << name;
        ExpectInside(s, *s.Find(name));
    }
    const Element& picture = *s.Find("selectedImage1");
    EXPECT_NEAR(double(picture.w) / picture.h, 4.0 / 3.0, 0.03);
    EXPECT_EQ(app.Close(), 0);
}
