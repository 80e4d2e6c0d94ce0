// A content pack fetched from the effects strip, and work that outlives a
// killed process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <map>
#include <optional>

#include <pugixml.hpp>

#include "AppDriver.h"
#include "Journeys.h"
#include "PackServer.h"
#include "Photos.h"
#include "Xvfb.h"
#include "bridge/Codecs.h"

namespace {

// The initializer runs before main, so the environment is registered in time for its set-up to run
// ahead of the first test. GoogleTest owns the object from then on, so nothing here may delete it.
auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new testsupport::XvfbEnvironment);

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::App;
using e2e::DataRoot;
using e2e::Element;
using e2e::Scene;
using e2e::Item;
using e2e::GridItems;
using e2e::OfferedPack;
using e2e::GroupTitled;

// Compared through ShowsText, so a strip that cuts it short with an ellipsis still matches.
const char* const kFailedText = "Failed. Please try to download later.";

// Runs the command line on a data root, with its output to a file; its exit status.
int RunCli(std::vector<std::string> args, const fs::path& home, const fs::path& out) {
    // The child receives this process's environment through environ, so the variable has to be set
    // before the spawn.
    const testsupport::ScopedEnv root("VELMORA_HOME", home.string());
    args.insert(args.begin(), VELMORA_CLI_BINARY);
    // These pointers lead into the strings held by args, so args must not change once the loop has
    // run; that is why the program path is inserted first. The closing null marks the end of the
    // list for posix_spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is opened first and then duplicated onto 2, so errors land in the same file.
    // O_TRUNC means a log path used twice holds only the last run's output.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Gives -1 when the program can't be started or waited for, and also when a signal ended it,
    // so a caller that expects 0 fails in all these cases.
    if (rc != 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The work in progress the app keeps in its temporary folder: the history
// as a file of its own (root "history"), and how many records it holds.
int TempHistory(const fs::path& home, const fs::path& historyFile) {
    // Returns -1 when the file can't be loaded or the copy can't be saved. With no history element
    // the count is 0, because pugixml lets a null node be searched and finds no children in it.
    pugi::xml_document doc;
    if (!doc.load_file((home / "TempState" / "tempImage.xml").c_str())) return -1;
    pugi::xml_node history = doc.child("tempImage").child("history");
    pugi::xml_document out;
    out.append_copy(history ? history : doc.child("tempImage").append_child("history"));
    if (!historyFile.empty() && !out.save_file(historyFile.c_str())) return -1;
    int n = 0;
    for (auto op : history.child("operationList").children("operation")) n += op ? 1 : 0;
    return n;
}

// Waits until the work in progress on disk stands at that record.
bool WaitForTempIndex(const fs::path& home, int index) {
    // Reads at least once, then polls every 10 ms for up to 5 seconds. A load that fails, for
    // instance while the file is being replaced, just leads to another try.
    const auto end = std::chrono::steady_clock::now() + 5s;
    do {
        pugi::xml_document doc;
        // The fallback of -2 keeps a missing index apart from -1, which is a real value: it is
        // what the file holds once the only record has been undone.
        if (doc.load_file((home / "TempState" / "tempImage.xml").c_str()) &&
            doc.child("tempImage").child("history").child("lastOperationIndex").text().as_int(-2) == index)
            return true;
        std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// Copies the pixels out because the buffer is local. An empty result means the file did not
// decode, so callers have to rule that out before a comparison says anything about the picture.
std::vector<int32_t> Decode(const fs::path& p) {
    Velmora_::PixelBuffer image;
    if (!e2e::DecodeFile(p, image)) return {};
    return std::vector<int32_t>(image.pixels, image.pixels + size_t(image.width) * image.height);
}

TEST(PacksAndRecovery, APackInstallsFromTheEffectsStripAfterAFailedDownload) {
    DataRoot root;
    ASSERT_TRUE(e2e::WritePhoto(root.CameraRoll() / "beach.jpg", 640, 480, 2));
    // The server answers from a folder that holds no pack yet: every download fails.
    const fs::path serverRoot = root.Root() / "server";
    fs::create_directories(serverRoot);
    // Declared before the app, so it is destroyed after it and keeps answering for as long as the
    // app lives. The packs are later linked into the same folder, so neither needs a restart.
    testsupport::PackServer server(serverRoot);
    App app(root);
    Scene s = e2e::OpenFromCameraRoll(app, "beach.jpg");
    ASSERT_EQ(s.page, "Velmora_.MainPage");

    ASSERT_TRUE(app.Click("BeautyTools"));
    ASSERT_TRUE(app.Click("Effects"));
    s = app.WaitFor([](const Scene& sc) { return OfferedPack(sc).has_value(); }, 20s, "a pack on offer");
    const std::optional<Item> pack = OfferedPack(s);
    ASSERT_TRUE(pack);
    // The title is the key for finding this group again in later scenes, where its position and
    // texts may differ.
    const std::string title = pack->element.value;
    const std::string offer = pack->texts.at("packOffer");
    // If the failure text already showed here, the wait after the tap would succeed without any
    // download having been tried.
    EXPECT_FALSE(e2e::ShowsText(offer, kFailedText));

    // The download fails: the group says so and is offered again.
    app.Click(pack->element);
    s = app.WaitFor(
        [&](const Scene& sc) {
            auto g = GroupTitled(sc, title);
            return g && g->texts.count("packOffer") && e2e::ShowsText(g->texts.at("packOffer"), kFailedText);
        },
        20s, "the failure shown on the pack's group");
    EXPECT_FALSE(GroupTitled(s, title)->texts.count("packProgress")) << "no progress shows after the failure";
    // The word "true" anywhere in addons.xml is taken as the sign of an installed pack, here and
    // after the second tap. A missing file counts as nothing installed.
    EXPECT_TRUE(fs::is_empty(root.Home() / "LocalState" / "Addons") ||
                !fs::exists(root.Home() / "LocalState" / "Addons" / "addons.xml") ||
                e2e::ReadText(root.Home() / "LocalState" / "Addons" / "addons.xml").find("true") == std::string::npos)
        << "nothing is installed";

    // The page still works: a built-in effect previews and can be chosen.
    const std::vector<Item> groups = GridItems(s, "filterGroupsGridViewP");
    // front() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(groups.empty());
    app.Click(groups.front().element);
    s = app.WaitFor([](const Scene& sc) { return !GridItems(sc, "filtersGridViewP").empty(); }, 10s, "built-in effects");
    app.Click(GridItems(s, "filtersGridViewP").front().element);
    s = app.WaitForElement("okButton");
    EXPECT_TRUE(s.Has("filterLevelSlider"));

    // The server now holds the packs: a second tap installs this one and its
    // effects fill the strip.
    for (const auto& f : fs::directory_iterator(VELMORA_SERVER_DIR))
        if (f.path().filename().string()[0] != '.') fs::create_symlink(f.path(), serverRoot / f.path().filename());
    s = app.Sync();
    // Looked up afresh, since pack->element carries coordinates from before the other taps.
    ASSERT_TRUE(GroupTitled(s, title));
    app.Click(GroupTitled(s, title)->element);
    // A filled effects grid proves little by itself, because the built-in group filled it earlier.
    // The group must also show neither an offer, as before the download, nor progress, as during
    // it.
    s = app.WaitFor(
        [&](const Scene& sc) {
            auto g = GroupTitled(sc, title);
            return g && !g->texts.count("packOffer") && !g->texts.count("packProgress") &&
                   !GridItems(sc, "filtersGridViewP").empty();
        },
        40s, "the pack installed and its effects listed");
    // Takes the folder name from disk, skipping names that start with a dot; it serves the failure
    // message at the end.
    std::string key;
    for (const auto& d : fs::directory_iterator(root.Home() / "LocalState" / "Addons"))
        if (d.is_directory() && d.path().filename().string()[0] != '.') key = d.path().filename().string();
    ASSERT_FALSE(key.empty()) << "the pack's folder";
    EXPECT_NE(e2e::ReadText(root.Home() / "LocalState" / "Addons" / "addons.xml").find("true"), std::string::npos);

    app.Click(GridItems(s, "filtersGridViewP").front().element);
    app.WaitFor([](const Scene& sc) { return sc.Has("okButton") && sc.Has("filterLevelSlider"); }, 10s, "controls");
    // The choice is confirmed only after the progress window has gone.
    s = app.WaitFor([](const Scene& sc) { return !sc.Has("inProgPageWindow"); }, 20s, "the preview");
    ASSERT_TRUE(app.Click("okButton"));
    s = app.WaitForPage("Velmora_.MainPage");
    s = app.WaitFor([](const Scene& sc) { return sc.Find("undoButton") && sc.Find("undoButton")->enabled; }, 10s,
                    "the record in the history");

    // The history holds one record, and it draws with the pack's files: the
    // command line renders it differently without them.
    EXPECT_EQ(app.Close(), 0) << app.Log();
    const fs::path history = root.Root() / "history.xml";
    // Read after the app has closed, so the file is no longer being written.
    ASSERT_EQ(TempHistory(root.Home(), history), 1);
    // An empty data root: both runs get the same history and photo, so the installed files are the
    // only input that differs.
    const fs::path bare = root.Root() / "bare";
    fs::create_directories(bare);
    ASSERT_EQ(RunCli({"apply", history.string(), (root.CameraRoll() / "beach.jpg").string(),
                      (root.Root() / "with.png").string()},
                     root.Home(), root.Root() / "cli.log"),
              0)
        << e2e::ReadText(root.Root() / "cli.log");
    ASSERT_EQ(RunCli({"apply", history.string(), (root.CameraRoll() / "beach.jpg").string(),
                      (root.Root() / "without.png").string()},
                     bare, root.Root() / "cli.log"),
              0)
        << e2e::ReadText(root.Root() / "cli.log");
    const std::vector<int32_t> with = Decode(root.Root() / "with.png"), without = Decode(root.Root() / "without.png");
    // An empty vector would differ from any real picture and let the next check pass for the wrong
    // reason.
    ASSERT_FALSE(with.empty());
    EXPECT_NE(with, without) << "the record uses the files of " << key;
}

TEST(PacksAndRecovery, WorkOnAToolPageComesBackAfterTheProcessIsKilled) {
    DataRoot root;
    ASSERT_TRUE(e2e::WritePhoto(root.CameraRoll() / "harbour.jpg", 800, 600, 3));
    {
        // The inner scope ends this app before the next one starts on the same data root.
        App app(root);
        Scene s = e2e::OpenFromCameraRoll(app, "harbour.jpg");
        ASSERT_EQ(s.page, "Velmora_.MainPage");
        ASSERT_TRUE(app.Click("TuneTools"));
        ASSERT_TRUE(app.Click("Brightness"));
        s = app.WaitForElement("brightnessSlider");
        const Element slider = *s.Find("brightnessSlider");
        // Drags from the middle a quarter of the width to the right: on a slider 400 wide with its
        // centre at 300, from 300 to 400. The value has to change, as the last check expects
        // altered pixels.
        app.Drag(slider.CentreX(), slider.CentreY(), slider.CentreX() + slider.w / 4, slider.CentreY());
        ASSERT_TRUE(app.Click("okButton"));
        s = app.WaitForPage("Velmora_.MainPage");
        s = app.WaitFor([](const Scene& sc) { return sc.Find("undoButton") && sc.Find("undoButton")->enabled; }, 10s,
                        "the brightness record");

        // A second tool is open, with a choice not yet confirmed, when the process dies.
        ASSERT_TRUE(app.Click("BeautyTools"));
        ASSERT_TRUE(app.Click("Effects"));
        s = app.WaitFor([](const Scene& sc) { return !GridItems(sc, "filtersGridViewP").empty(); }, 20s, "effects");
        app.Click(GridItems(s, "filtersGridViewP").front().element);
        app.WaitForElement("okButton");
        app.Kill();
    }
    const fs::path history = root.Root() / "history.xml";
    // One and not two: the effect was chosen but never confirmed with okButton.
    EXPECT_EQ(TempHistory(root.Home(), history), 1) << "the confirmed record is on disk";

    {
        App app(root);
        Scene s = app.WaitForPage("Velmora_.MainPage", 30s);
        s = app.WaitFor([](const Scene& sc) { return sc.Find("undoButton") && sc.Find("undoButton")->enabled; }, 20s,
                        "the history back");
        ASSERT_TRUE(s.Find("undoButton"));
        // A redo button that is absent passes as well as one that is disabled.
        EXPECT_FALSE(s.Find("redoButton") && s.Find("redoButton")->enabled);
        // The record is the one confirmed before: undo takes it off. The
        // process is killed again, now at the hub.
        ASSERT_TRUE(app.Click("undoButton"));
        s = app.WaitFor([](const Scene& sc) { return sc.Find("redoButton") && sc.Find("redoButton")->enabled; }, 10s,
                        "redo after undo");
        EXPECT_FALSE(s.Find("undoButton")->enabled);
        // The buttons can change before the file does, so the kill waits for the index to drop
        // from 0 to -1 on disk; an earlier kill could bring the record back as still applied.
        EXPECT_TRUE(WaitForTempIndex(root.Home(), -1)) << "the undo is on disk";
        app.Kill();
    }
    App app(root);
    Scene s = app.WaitForPage("Velmora_.MainPage", 30s);
    s = app.WaitFor([](const Scene& sc) { return sc.Find("redoButton") && sc.Find("redoButton")->enabled; }, 20s,
                    "the undone record back, ready to redo");
    EXPECT_FALSE(s.Find("undoButton")->enabled);
    // The photo is on screen again.
    const Element* picture = s.Find("selectedImage1");
    // The pointer leads into s, so s must not be assigned again until the pixel loop is done.
    ASSERT_TRUE(picture);
    ASSERT_TRUE(app.Screenshot(root.Root() / "restored.png"));
    {
        const std::string bytes = e2e::ReadText(root.Root() / "restored.png");
        Velmora_::PixelBuffer shot;
        Velmora_::codecs::FrameInfo info;
        int32_t hr = 0;
        ASSERT_TRUE(Velmora_::codecs::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), L".png",
                                                  nullptr, shot, info, hr));
        // Samples every eighth pixel in both directions, clipped to the screenshot, and masks off
        // the top byte so that opaque black counts as empty. A 400 by 300 picture gives 50 * 38 =
        // 1900 samples, of which more than 10 must not be black.
        int coloured = 0;
        for (int y = picture->y; y < picture->y + picture->h && y < shot.height; y += 8)
            for (int x = picture->x; x < picture->x + picture->w && x < shot.width; x += 8)
                coloured += (uint32_t(shot.pixels[size_t(y) * shot.width + x]) & 0xFFFFFFu) != 0;
        EXPECT_GT(coloured, 10) << "the picture area shows the photo";
    }
    ASSERT_TRUE(app.Click("redoButton"));
    s = app.WaitFor([](const Scene& sc) { return sc.Find("undoButton")->enabled; }, 10s, "undo after redo");

    // The saved history renders as the command line renders it.
    EXPECT_EQ(app.Close(), 0) << app.Log();
    // Still one record: undo, the kill and redo have neither dropped nor doubled it.
    ASSERT_EQ(TempHistory(root.Home(), history), 1);
    ASSERT_EQ(RunCli({"apply", history.string(), (root.CameraRoll() / "harbour.jpg").string(),
                      (root.Root() / "out.png").string()},
                     root.Home(), root.Root() / "cli.log"),
              0)
        << e2e::ReadText(root.Root() / "cli.log");
    const std::vector<int32_t> out = Decode(root.Root() / "out.png");
    const std::vector<int32_t> photo = Decode(root.CameraRoll() / "harbour.jpg");
    // Equal sizes come first, so the difference checked next lies in pixel values and not in a
    // changed size or a failed decode.
    ASSERT_EQ(out.size(), photo.size());
    EXPECT_NE(out, photo) << "the brightness record changes the photo";
}

}  // namespace
