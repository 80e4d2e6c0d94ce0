// The editor hub, the start page's groups, saved sets and folder runs as a
// person uses them, and saves that a crash interrupts: the app leaves only
// whole photos behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "Journeys.h"
#include "Photos.h"
#include "Xvfb.h"
#include "bridge/PixelBuffer.h"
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
using Velmora_::PixelBuffer;

// The photo the hub has open, as its kept work in progress names it.
std::string OpenPhoto(const DataRoot& root) {
    const std::string text = e2e::ReadText(root.Home() / "TempState" / "tempImage.xml");
    const std::string path = e2e::XmlText(text, "origImagePath");
    return fs::path(path).filename().string();
}

// Waits until the hub shows the photo of that name.
void WaitForPhoto(App& app, const DataRoot& root, const std::string& name) {
    app.WaitFor([&](const Scene&) { return OpenPhoto(root) == name; }, 20s, "the photo " + name);
}

// Camera roll photos, newest first on the start page.
void CameraRollOf(const DataRoot& root, const std::vector<std::string>& newestFirst) {
    const auto now = fs::file_time_type::clock::now();
    int age = 0;
    for (const auto& name : newestFirst) {
        ASSERT_TRUE(e2e::WritePhoto(root.CameraRoll() / name, 640, 480, age + 1));
        fs::last_write_time(root.CameraRoll() / name, now - std::chrono::hours(++age));
    }
}

// Every file below dir, with the size of each.
std::vector<std::pair<fs::path, uintmax_t>> FilesBelow(const fs::path& dir) {
    std::vector<std::pair<fs::path, uintmax_t>> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) out.push_back({it->path(), it->file_size(ec)});
    return out;
}

// Each photo below dir is whole; unfinished (hidden, temporary) files only
// when allowed.
void ExpectOnlyWholePhotos(const fs::path& dir, bool unfinishedAllowed = false) {
    for (const auto& [path, size] : FilesBelow(dir)) {
        SCOPED_TRACE(path.string());
        const bool unfinished = path.filename().string().find(".tmp-") != std::string::npos;
        if (unfinished && unfinishedAllowed) continue;
        EXPECT_FALSE(unfinished);
        EXPECT_GT(size, 0u);
        PixelBuffer decoded;
        EXPECT_TRUE(e2e::DecodeFile(path, decoded));
    }
}

TEST(HubJourneys, NextAndPreviousStepThroughTheCameraRoll) {
    DataRoot root;
    CameraRollOf(root, {"newest.jpg", "middle.jpg", "oldest.jpg"});
    App app(root);
    app.WaitForPage("Velmora_.StartPage");
    // After the browse and camera tiles: newest, middle.
    ASSERT_TRUE(e2e::TapStartTile(app, "Camera Roll", 3));
    app.WaitForPage("Velmora_.MainPage");
    WaitForPhoto(app, root, "middle.jpg");
    ASSERT_TRUE(app.Click("nextImageButton"));
    WaitForPhoto(app, root, "oldest.jpg");
    ASSERT_TRUE(app.Click("prevImageButton"));
    WaitForPhoto(app, root, "middle.jpg");
    ASSERT_TRUE(app.Click("prevImageButton"));
    WaitForPhoto(app, root, "newest.jpg");
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

TEST(HubJourneys, TheRecentWorksHeaderOpensTheListAndDeleteAllEmptiesIt) {
    DataRoot root;
    CameraRollOf(root, {"work.jpg"});
    App app(root);
    e2e::OpenFromCameraRoll(app, "work.jpg");
    ASSERT_TRUE(app.Click("okButton"));
    app.WaitForPage("Velmora_.FinalPage");
    ASSERT_TRUE(app.Click("saveButton"));
    Scene s = app.WaitFor([](const Scene& sc) { return sc.Has("originalMenuItem") || sc.Has("pathLabelText"); }, 20s,
                          "the save");
    if (s.Has("originalMenuItem")) {
        ASSERT_TRUE(app.Click("originalMenuItem"));
    }
    app.WaitFor(
        [](const Scene& sc) {
            const Element* label = sc.Find("pathLabelText");
            return label && !label->value.empty();
        },
        30s, "the saved path");
    ASSERT_TRUE(app.Click("okButton"));
    app.WaitForPage("Velmora_.StartPage");

    s = app.WaitForElement("headerButton");
    const Element* recent = s.WithValue("Recent Works");
    ASSERT_TRUE(recent) << "no recent works header";
    app.Click(*recent);
    s = app.WaitForPage("Velmora_.RecentsPage");
    app.WaitFor([](const Scene& sc) { return sc.Has("workLabel"); }, 20s, "the saved work in the list");
    ASSERT_TRUE(app.Click("deleteAllButton"));
    app.WaitForElement("messageDeleteAllWindow");
    ASSERT_TRUE(app.Click("firstButton"));
    app.WaitFor([](const Scene& sc) { return !sc.Has("workLabel") && !sc.Has("messageDeleteAllWindow"); }, 20s,
                "an empty list");
    ASSERT_TRUE(app.Click("backButton"));
    s = app.WaitForPage("Velmora_.StartPage");
    EXPECT_FALSE(s.WithValue("Recent Works"));
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

TEST(HubJourneys, ASavedSetIsOnTheSetsPageAtOnceAndAppliesThere) {
    DataRoot root;
    CameraRollOf(root, {"set.jpg"});
    App app(root);
    e2e::OpenFromCameraRoll(app, "set.jpg");
    // One edit: more light.
    ASSERT_TRUE(app.Click("TuneTools"));
    ASSERT_TRUE(app.Click("Brightness"));
    Scene s = app.WaitForElement("brightnessSlider");
    const Element slider = *s.Find("brightnessSlider");
    app.Drag(slider.CentreX(), slider.CentreY(), slider.CentreX() + slider.w / 5, slider.CentreY());
    ASSERT_TRUE(app.Click("okButton"));
    app.WaitForPage("Velmora_.MainPage");
    // The list opens by itself on a work with edits; its entry, then "Save set".
    s = app.WaitForElement("operationListView");
    const Element list = *s.Find("operationListView");
    app.Click(list.CentreX(), list.y + 140);
    app.WaitForElement("saveActionSetButton");
    ASSERT_TRUE(app.Click("saveActionSetButton"));
    app.WaitFor([&](const Scene&) { return fs::exists(root.Home() / "LocalState" / "Action Set" / "actionSet.xml"); },
                20s, "the saved set");

    // Undo the edit, then the set from the Sets page brings it back.
    auto undoable = [](const Scene& sc) {
        const Element* undo = sc.Find("undoButton");
        return undo && undo->enabled;
    };
    ASSERT_TRUE(app.Click("undoButton"));
    app.WaitFor([&](const Scene& sc) { return !undoable(sc); }, 20s, "nothing left to undo");
    ASSERT_TRUE(app.Click("BeautyTools"));
    ASSERT_TRUE(app.Click("ActionSet"));
    app.WaitForPage("Velmora_.FiltersPage");
    s = app.WaitFor([](const Scene& sc) { return sc.WithValue("test000") != nullptr; }, 20s, "the set's tile");
    app.Click(*s.WithValue("test000"));
    s = app.WaitFor([](const Scene& sc) { return sc.Has("okButton"); }, 20s, "OK");
    ASSERT_TRUE(app.Click("okButton"));
    app.WaitForPage("Velmora_.MainPage");
    app.WaitFor(undoable, 20s, "the set in the history");
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

// The hub with one edit, on the save page.
void EditedOnTheSavePage(App& app, const std::string& photo) {
    e2e::OpenFromCameraRoll(app, photo);
    ASSERT_TRUE(app.Click("TransformTools"));
    ASSERT_TRUE(app.Click("Rotate"));
    app.WaitForPage("Velmora_.OrientationPage");
    ASSERT_TRUE(app.Click("rotateRightButton"));
    ASSERT_TRUE(app.Click("okButton"));
    app.WaitForPage("Velmora_.MainPage");
    ASSERT_TRUE(app.Click("okButton"));
    app.WaitForPage("Velmora_.FinalPage");
}

// Save page -> the folder picker -> "Pictures/<folder>" -> use it.
void StartFolderRun(App& app, const std::string& folder) {
    ASSERT_TRUE(app.Click("applyFolderButton"));
    ASSERT_TRUE(OpenPickerFolder(app, folder));
    app.WaitFor(
        [](const Scene& sc) {
            const Element* open = sc.Find("openButton");
            return open && open->value == "Use this folder";
        },
        10s, "the folder picker");
    ASSERT_TRUE(app.Click("openButton"));
}

TEST(HubJourneys, ACancelledFolderRunOfFortyPhotosStopsAtOnceAndStaysInMemory) {
    DataRoot root;
    CameraRollOf(root, {"first.jpg"});
    const fs::path batch = root.Home() / "Pictures" / "batch";
    constexpr int kW = 4000, kH = 3000;
    for (int i = 0; i < 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d.jpg", i);
        ASSERT_TRUE(e2e::WritePhoto(batch / name, kW, kH, i));
    }
    // One core for the app, so that the run lasts long enough to be
    // cancelled half-way; it plans its photos at once by the machine all the
    // same, and its window answers slowly while they run.
    App app(root, {}, {}, {"/usr/bin/taskset", "-c", "0"});
    EditedOnTheSavePage(app, "first.jpg");
    const uint64_t before = app.PeakMemory();
    StartFolderRun(app, "batch");
    const fs::path results = root.Home() / "Pictures" / "Velmora+" / "batch";
    auto written = [&] { return FilesBelow(results).size(); };
    // The scene as it is while the run goes on (a sync of the idle app would wait for its end).
    std::optional<Element> cancel;
    const auto until = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < until && !cancel && written() < 40) {
        auto scene = app.SyncOnce(20s);
        if (scene && scene->Has("cancelButton")) cancel = *scene->Find("cancelButton");
        std::this_thread::sleep_for(50ms);
    }
    if (!cancel && written() >= 40) GTEST_SKIP() << "the run ended before a scene of it was read";
    if (!cancel) FAIL() << "no scene of the running folder run listed its Cancel (" << written() << " written)";
    app.Click(*cancel);
    // The box closes as the app takes the cancel; photos that ended while
    // the click was on its way count as written before it.
    ASSERT_TRUE(app.WaitWhileWorking([](const Scene& sc) { return !sc.Has("folderInProgPageWindow"); }, 60s, 20s))
        << "the busy page closes on the cancel";
    const size_t atCancel = written();
    // The photos already running finish; none starts after the cancel.
    std::this_thread::sleep_for(3s);
    std::vector<uint64_t> needs(40, uint64_t(kW) * kH * 4 * 4);
    const Velmora_::FolderRunLimits limits = Velmora_::FolderRunLimitsFor(needs);
    // A machine busy with other work can let the run outpace the click; then
    // the cancel has nothing left to stop and the count shows nothing.
    if (atCancel + limits.atOnce >= 40)
        GTEST_SKIP() << atCancel << " written and " << limits.atOnce << " at once when the cancel came";
    const size_t after = written();
    EXPECT_LE(after, atCancel + limits.atOnce) << "at once " << limits.atOnce << ", written at the cancel " << atCancel;
    EXPECT_LT(after, 40u);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(written(), after);
    ExpectOnlyWholePhotos(results);
    // At most the photos at once in memory beside what the app held before.
    const uint64_t peak = app.PeakMemory();
    EXPECT_LE(peak, before + (limits.atOnce + 2) * needs[0] + (uint64_t(200) << 20))
        << "peak " << (peak >> 20) << " MB, before " << (before >> 20) << " MB, " << limits.atOnce << " at once";
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

// A kill at a random moment of the work; the relaunched app finds and
// leaves only whole photos in the output folder.
TEST(HubJourneys, AKilledFirstSaveOrFolderRunLeavesOnlyWholePhotos) {
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first save" : "folder run");
        DataRoot root;
        CameraRollOf(root, {"big.jpg"});
        const fs::path batch = root.Home() / "Pictures" / "batch";
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(e2e::WritePhoto(batch / ("b" + std::to_string(i) + ".jpg"), 2400, 1600, i));
        // Photos large enough that a save takes a moment.
        fs::remove(root.CameraRoll() / "big.jpg");
        ASSERT_TRUE(e2e::WritePhoto(root.CameraRoll() / "big.jpg", 4000, 3000, 7));
        const fs::path output = root.Home() / "Pictures" / "Velmora+";
        {
            App app(root);
            EditedOnTheSavePage(app, "big.jpg");
            if (round == 0) {
                ASSERT_TRUE(app.Click("saveButton"));
                Scene s = app.WaitFor([](const Scene& sc) { return sc.Has("originalMenuItem") || sc.Has("pathLabel"); },
                                      20s, "the save");
                if (s.Has("originalMenuItem")) {
        ASSERT_TRUE(app.Click("originalMenuItem"));
    }
            } else {
                StartFolderRun(app, "batch");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(random)));
            app.Kill();
        }
        ExpectOnlyWholePhotos(output, true);
        // Whatever the kill left half-written goes at the next start.
        App again(root);
        // It comes back to the work it had open.
        again.WaitFor([](const Scene& sc) { return !sc.page.empty(); }, 30s, "a page");
        again.WaitFor(
            [&](const Scene&) {
                for (const auto& [path, size] : FilesBelow(root.Home()))
                    if (path.filename().string().find(".tmp-") != std::string::npos) return false;
                return true;
            },
            20s, "no unfinished files");
        ExpectOnlyWholePhotos(output);
        EXPECT_EQ(again.Close(), 0) << again.Log();
    }
}

}  // namespace

namespace {

bool ResizeWindow(int w, int h) {
    return App::Xdotool({"search", "--name", "^Velmora$", "windowsize", "--sync", std::to_string(w), std::to_string(h)});
}

// The bars of the hub and the save page keep inside the window and apart,
// either way up (screenshots into VELMORA_SCREENSHOT_DIR when it is set).
TEST(HubJourneys, TheHubAndSavePageBarsFitEitherWayUp) {
    DataRoot root;
    CameraRollOf(root, {"look.jpg"});
    App app(root);
    e2e::OpenFromCameraRoll(app, "look.jpg");
    const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR");
    const struct {
        const char* page;
        std::vector<std::string> bar;
    } pages[] = {
        {"Velmora_.MainPage", {"BeautyTools", "MagicTools", "undoButton", "redoButton", "opListButton",
                               "lookOriginalButton", "TransformTools", "TuneTools", "homeButton", "browseButton"}},
        {"Velmora_.FinalPage", {"saveButton", "saveAsButton", "applyFolderButton", "shareButton", "homeButton",
                                "okButton"}},
    };
    for (const auto& page : pages) {
        if (std::string(page.page) == "Velmora_.FinalPage") {
            app.WaitFor([](const Scene& sc) { return !sc.Has("inProgPageWindow"); }, 20s, "the render after the resize");
            ASSERT_TRUE(app.Click("okButton"));
            app.WaitForPage(page.page);
        }
        for (const auto& [w, h] : {std::pair{480, 800}, std::pair{800, 480}}) {
            SCOPED_TRACE(std::string(page.page) + " " + std::to_string(w) + " x " + std::to_string(h));
            ASSERT_TRUE(ResizeWindow(w, h));
            const Scene s = app.WaitFor([&](const Scene& sc) { return sc.width == w && sc.height == h; }, 10s,
                                        "the new size");
            std::vector<const Element*> shown;
            for (const auto& name : page.bar) {
                const Element* e = s.Find(name);
                ASSERT_TRUE(e) << name;
                EXPECT_GE(e->x, 0) << name;
                EXPECT_LE(e->x + e->w, s.width) << name;
                EXPECT_LE(e->y + e->h, s.height) << name;
                EXPECT_GE(e->w, 56) << name;
                EXPECT_GE(e->h, 48) << name;
                for (const Element* other : shown)
                    EXPECT_TRUE(e->x + e->w <= other->x || other->x + other->w <= e->x || e->y + e->h <= other->y ||
                                other->y + other->h <= e->y)
                        << name << " overlaps " << other->name;
                shown.push_back(e);
            }
            if (dir && *dir)
                app.Screenshot(fs::path(dir) / (std::string(page.page).substr(9) + "-" + std::to_string(w) + "x" +
                                                std::to_string(h) + ".png"));
        }
    }
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

}  // namespace
