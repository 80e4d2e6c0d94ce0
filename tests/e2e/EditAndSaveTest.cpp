// A photo browsed to from the start page, edited in the hub and its tools,
// then saved.
#include <gtest/gtest.h>

#include "AppDriver.h"
#include "Photos.h"
#include "Xvfb.h"

namespace {

auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new testsupport::XvfbEnvironment);

using e2e::App;
using e2e::DataRoot;
using e2e::Scene;

TEST(EditAndSave, BrowsesToAPhotoAndBrightensIt) {
    DataRoot root;
    ASSERT_TRUE(e2e::WritePhoto(root.CameraRoll() / "beach.jpg", 800, 600, 1));
    App app(root);
    app.WaitForPage("Velmora_.StartPage");

    // The first camera-roll tile browses.
    Scene s = app.WaitFor([](const Scene& sc) { return sc.WithValue("Camera Roll") != nullptr; }, std::chrono::seconds(20),
                          "the camera roll group");
    const e2e::Element* header = s.WithValue("Camera Roll");
    ASSERT_NE(header, nullptr);
    app.Click(header->x + 50, header->y + header->h + 50);
    ASSERT_TRUE(app.Click("folderEntry"));
    s = app.WaitFor([](const Scene& sc) { return sc.Find("fileEntry") != nullptr; }, std::chrono::seconds(10), "files");
    ASSERT_EQ(s.Find("fileEntry")->value, "beach.jpg");
    app.Click(*s.Find("fileEntry"));
    s = app.WaitForPage("Velmora_.MainPage");
    EXPECT_FALSE(s.Find("undoButton")->enabled);

    ASSERT_TRUE(app.Click("TuneTools"));
    ASSERT_TRUE(app.Click("Brightness"));
    s = app.WaitForElement("brightnessSlider");
    const e2e::Element slider = *s.Find("brightnessSlider");
    app.Drag(slider.CentreX(), slider.CentreY(), slider.CentreX() + slider.w / 5, slider.CentreY());
    s = app.Sync();
    EXPECT_GT(std::stod(s.Find("brightnessSlider")->value), 0.0);
    ASSERT_TRUE(app.Click("okButton"));
    s = app.WaitForPage("Velmora_.MainPage");
    EXPECT_TRUE(s.Find("undoButton")->enabled);
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

}  // namespace
