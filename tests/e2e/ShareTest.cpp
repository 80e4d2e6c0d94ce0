// Sharing from the save page in the running app: the share pane shows the
// work and saves a copy of it into a folder picked on screen.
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
using e2e::Scene;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

}  // namespace

TEST(Share, TheSavePageSharesACopyIntoAFolderPickedOnScreen) {
    DataRoot root;
    ASSERT_TRUE(e2e::WriteLandscape(root.CameraRoll() / "beach.jpg", 1600, 1200));
    const fs::path into = root.Home() / "Pictures" / "Shared";
    fs::create_directories(into);
    App app(root);
    Scene s = e2e::OpenFromCameraRoll(app, "beach.jpg");
    ASSERT_EQ(s.page, "Velmora_.MainPage");
    ASSERT_TRUE(app.Click("okButton"));
    app.WaitForPage("Velmora_.FinalPage");
    ASSERT_TRUE(app.Click("shareButton"));
    ASSERT_TRUE(app.Click("shareSmallMenuItem"));
    s = app.WaitFor([](const Scene& sc) { return sc.Has("shareSaveButton"); }, 30s, "the share pane");
    ASSERT_TRUE(s.WithValue("beach.jpg")) << "the pane names the work";
    const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR");
    ASSERT_TRUE(app.Screenshot((dir && *dir ? fs::path(dir) : root.Root()) / "share-pane.png"));

    // Save a copy -> the folder picker, open in the camera roll (the app's
    // input folder) -> up -> the "Shared" folder -> use it.
    ASSERT_TRUE(app.Click("shareSaveButton"));
    s = app.WaitFor([](const Scene& sc) { return sc.Has("upButton") && sc.Has("folderText"); }, 10s, "the folder picker");
    EXPECT_EQ(s.Find("folderText")->value, root.CameraRoll().string());
    ASSERT_TRUE(app.Click("upButton"));
    s = app.WaitFor([](const Scene& sc) { return sc.WithValue("\u25B8 Shared") != nullptr; }, 10s, "the Pictures folder");
    app.Click(*s.WithValue("\u25B8 Shared"));
    app.WaitFor([](const Scene& sc) { return !sc.Has("folderEntry") || sc.WithValue("\u25B8 Shared") == nullptr; }, 10s,
                "the Shared folder");
    ASSERT_TRUE(app.Click("openButton"));
    app.WaitFor([](const Scene& sc) { return !sc.Has("shareSaveButton") && !sc.Has("openButton"); }, 10s,
                "the pane closed");
    EXPECT_TRUE(fs::exists(into / "beach.jpg"));
    EXPECT_GT(fs::file_size(into / "beach.jpg"), 0u);
    EXPECT_EQ(app.Close(), 0);
}
