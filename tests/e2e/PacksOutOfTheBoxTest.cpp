// The editor as ./run.sh --app starts it: the packs the build made are served
// on 127.0.0.1 and a pack offered on the effects strip downloads and installs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AppDriver.h"
#include "Journeys.h"
#include "Photos.h"
#include "Xvfb.h"
#include "SourceDir.h"

namespace {

auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new testsupport::XvfbEnvironment);

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::App;
using e2e::DataRoot;
using e2e::GroupTitled;
using e2e::GridItems;
using e2e::OfferedPack;
using e2e::Scene;

TEST(PacksOutOfTheBox, APackOfferedOnTheEffectsStripInstallsFromTheServedFolder) {
    const fs::path source = testsupport::SourceDir();
    // Nothing names a server: the launch starts its own.
    unsetenv("VELMORA_PACK_SERVER");
    unsetenv("VELMORA_PACK_CA_FILE");
    DataRoot root;
    ASSERT_TRUE(e2e::WritePhoto(root.CameraRoll() / "beach.jpg", 640, 480, 2));
    // A build folder of the test's own, holding the built packs, so that the
    // certificate the launch makes stays out of the real one.
    const fs::path build = root.Root() / "build";
    fs::create_directories(build);
    fs::create_directory_symlink(VELMORA_SERVER_DIR, build / "packserver");
    const std::string script = (fs::path(source) / "tools" / "packserver" / "local-server.sh").string();
    App app(root, {}, {},
            {"/bin/bash", "-c", ". \"$1\" && start_local_pack_server \"$2\" || exit 97; shift 2; exec \"$@\"", "run",
             script, build.string()});
    Scene s = e2e::OpenFromCameraRoll(app, "beach.jpg");
    ASSERT_EQ(s.page, "Velmora_.MainPage") << app.Log();
    EXPECT_TRUE(fs::exists(build / "packserver-local" / "cert.pem"));

    ASSERT_TRUE(app.Click("BeautyTools"));
    ASSERT_TRUE(app.Click("Effects"));
    s = app.WaitFor([](const Scene& sc) { return OfferedPack(sc).has_value(); }, 20s, "a pack on offer");
    const std::string title = OfferedPack(s)->element.value;
    app.Click(OfferedPack(s)->element);
    s = app.WaitFor(
        [&](const Scene& sc) {
            auto g = GroupTitled(sc, title);
            return g && !g->texts.count("packOffer") && !g->texts.count("packProgress") &&
                   !GridItems(sc, "filtersGridViewP").empty();
        },
        40s, "the pack installed and its effects listed");
    const fs::path addons = root.Home() / "LocalState" / "Addons" / "addons.xml";
    EXPECT_NE(e2e::ReadText(addons).find("true"), std::string::npos) << "the pack is recorded as installed";
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

}  // namespace
