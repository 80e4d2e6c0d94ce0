// The automation channel while the app works: a sync answers at once with
// what is shown, the folder run's progress box and its Cancel button among it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "AppDriver.h"
#include "Journeys.h"
#include "Photos.h"
#include "Xvfb.h"
#include "bridge/PhotoMemory.h"

namespace {

auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new testsupport::XvfbEnvironment);

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::App;
using e2e::DataRoot;
using e2e::Element;
using e2e::Scene;
using e2e::OpenPickerFolder;

TEST(BusyApp, ASyncDuringAFolderRunAnswersAtOnceAndShowsTheProgressBoxAndItsCancelButton) {
    DataRoot root;
    ASSERT_TRUE(e2e::WritePhoto(root.CameraRoll() / "first.jpg", 800, 600, 1));
    const fs::path batch = root.Home() / "Pictures" / "batch";
    // Enough large photos, and three cores for the app, that the run takes seconds.
    constexpr int kPhotos = 40;
    for (int i = 0; i < kPhotos; ++i)
        ASSERT_TRUE(e2e::WritePhoto(batch / ("p" + std::to_string(i) + ".jpg"), 4000, 3000, i + 2));

    App app(root, {}, {}, {"/usr/bin/taskset", "-c", "0-2"});
    Scene s = e2e::OpenFromCameraRoll(app, "first.jpg");
    ASSERT_EQ(s.page, "Velmora_.MainPage");
    ASSERT_TRUE(app.Click("TuneTools"));
    ASSERT_TRUE(app.Click("Brightness"));
    s = app.WaitForElement("brightnessSlider");
    const Element slider = *s.Find("brightnessSlider");
    app.Drag(slider.CentreX(), slider.CentreY(), slider.CentreX() + slider.w / 5, slider.CentreY());
    ASSERT_TRUE(app.Click("okButton"));
    app.WaitForPage("Velmora_.MainPage");
    ASSERT_TRUE(app.Click("okButton"));
    app.WaitForPage("Velmora_.FinalPage");

    ASSERT_TRUE(app.Click("applyFolderButton"));
    ASSERT_TRUE(e2e::OpenPickerFolder(app, "batch"));
    app.WaitFor([](const Scene& sc) { return sc.Find("openButton") && sc.Find("openButton")->value == "Use this folder"; },
                10s, "the folder picker");
    ASSERT_TRUE(app.Click("openButton"));

    // While the run goes on, each sync is answered within about a second.
    bool sawBox = false, sawBusy = false;
    Element cancel;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end && !(sawBox && sawBusy)) {
        const auto asked = std::chrono::steady_clock::now();
        auto scene = app.SyncOnce(5s);
        ASSERT_TRUE(scene);
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 1500ms);
        sawBusy |= !scene->idle;
        if (scene->Has("folderInProgPageWindow") && scene->Has("cancelButton")) {
            sawBox = true;
            cancel = *scene->Find("cancelButton");
        }
    }
    EXPECT_TRUE(sawBusy) << "the run kept the app busy";
    ASSERT_TRUE(sawBox) << "the progress box and its Cancel button are in the scene";

    // The Cancel button where the scene shows it ends the run: the box
    // closes as the app takes it, and no photo starts after that.
    auto written = [&] {
        size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(root.Home() / "Pictures" / "Velmora+" / "batch", ec)) {
            (void)e;
            ++n;
        }
        return n;
    };
    app.Click(cancel);
    ASSERT_TRUE(app.WaitWhileWorking([](const Scene& sc) { return !sc.Has("folderInProgPageWindow"); }))
        << "the box closes on the cancel";
    const size_t atCancel = written();
    s = app.Sync(40s);  // the photos already running end
    const std::vector<uint64_t> needs(kPhotos, uint64_t(4000) * 3000 * 4 * 4);
    const Velmora_::FolderRunLimits limits = Velmora_::FolderRunLimitsFor(needs);
    EXPECT_LE(written(), atCancel + limits.atOnce) << "at once " << limits.atOnce << ", written at the cancel " << atCancel;
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

}  // namespace
