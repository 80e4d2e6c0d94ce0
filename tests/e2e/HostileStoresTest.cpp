// Stored files a crash, a full disk or a hostile user left behind, met by
// the real app at launch: it starts, shows the start page and says what it
// could not use, and never hangs on a file's size.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "AppDriver.h"
#include "Journeys.h"
#include "Photos.h"
#include "Xvfb.h"

namespace {

// Lays damaged, oversized or leftover files into a fresh data folder, starts the real app on it
// and checks what its window, its log and its stored files then show. The helpers write the
// stores, and most of the work-in-progress cases build on the state KilledInTheEditor leaves. The
// stores must be in place before App is constructed, since the tests are about what the app meets
// at launch. Where speed matters the clock also starts before that, so the launch itself is
// counted.
auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new testsupport::XvfbEnvironment);

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::App;
using e2e::DataRoot;
using e2e::Scene;

// Makes the missing parent folders and replaces a file that is already there. The stream is a
// temporary, closed at the end of its statement, so the text is written out before the caller goes
// on, as Sparse needs for its resize.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A sparse file of 2 GB that begins with text.
void Sparse(const fs::path& p, const std::string& start) {
    Write(p, start);
    // Growing the file fills the rest with zero bytes, so the given text stays at the front. The
    // size is 2,147,483,648 bytes, one more than a signed 32-bit number holds, hence the 64-bit
    // operand for the shift.
    fs::resize_file(p, uint64_t(2) << 30);
}

// What a run killed while the editor was shown leaves: its marker, the
// editor as the page to come back to, and the work in progress.
void KilledInTheEditor(const DataRoot& root, const std::string& tempImageXml) {
    // The page setting and the temporary work belong with this marker: together they describe a
    // run that ended without closing. The picture itself, tempImage.jpg, is left to the caller,
    // because that is what several cases spoil.
    Write(root.Home() / ".running", "running   ");
    Write(root.Home() / "Settings" / "localSettings.txt", "page\t1\n");
    Write(root.Home() / "TempState" / "tempImage.xml", tempImageXml);
}

// The history goes in as it is, after the recent entry, so it must be well-formed XML. An empty
// string gives a work without a history element.
std::string TempImageXml(const std::string& history) {
    return "<tempImage><version>1.0</version><recent><origImagePath>/photos/a.jpg</origImagePath><savedImagePath/>"
           "<localImageFileName>tempImage.jpg</localImageFileName></recent>" +
           history + "</tempImage>";
}

std::string Marker(const DataRoot& root) { return e2e::ReadText(root.Home() / ".running"); }

TEST(HostileStores, ASettingsStoreThatCannotBeWrittenIsReportedAndTheAppGoesOn) {
    // Two ways to block the same write: a folder stands where the file belongs, or a file stands
    // where its folder belongs.
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
        {"settings file is a folder", [](const fs::path& h) { fs::create_directories(h / "Settings" / "localSettings.txt"); }},
        {"settings folder is a file", [](const fs::path& h) { Write(h / "Settings", "x"); }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        DataRoot root;
        spoil(root.Home());
        App app(root);
        Scene s = app.WaitForPage("Velmora_.StartPage");
        s = app.WaitForElement("messageNoticeWindow", 10s);
        EXPECT_TRUE(s.Has("messageNoticeWindow"));
        // The log line ties the notice to the settings; the window alone would not tell what it is
        // about.
        EXPECT_NE(app.Log().find("settings not saved"), std::string::npos) << app.Log();
        // The notice closes and the app works on with its settings in memory.
        ASSERT_TRUE(app.Click("closeButton"));
        s = app.WaitFor([](const Scene& sc) { return !sc.Has("messageNoticeWindow"); }, 10s, "the notice closed");
        EXPECT_EQ(s.page, "Velmora_.StartPage");
        EXPECT_TRUE(app.Running());
        EXPECT_EQ(app.Close(), 0) << app.Log();
    }
}

TEST(HostileStores, AWorkThatCannotBeBroughtBackLeavesTheStartPageAndANoticeNotABlankWindow) {
    // Holds 10001 records, indexed 0 to 10000. That is one more than the 10000 which the record
    // limit test below expects to come back.
    const std::string over = [] {
        std::string ops;
        for (int i = 0; i < 10001; ++i) ops += "<operation><type>brightness</type><delta>1</delta></operation>";
        return "<history><firstOperationIndex>0</firstOperationIndex><lastOperationIndex>10000</lastOperationIndex>"
               "<operationList>" + ops + "</operationList></history>";
    }();
    const std::vector<std::pair<std::string, std::function<void(const DataRoot&)>>> cases = {
        {"temporary picture is a link out of its folder",
         [](const DataRoot& root) {
             // The target really exists, so the link is not a dangling one; what sets this case
             // apart is that it leads out of TempState.
             Write(root.Root() / "outside.jpg", "not for the app");
             KilledInTheEditor(root, TempImageXml(""));
             fs::create_symlink(root.Root() / "outside.jpg", root.Home() / "TempState" / "tempImage.jpg");
         }},
        {"temporary picture is no photo",
         [](const DataRoot& root) {
             KilledInTheEditor(root, TempImageXml(""));
             Write(root.Home() / "TempState" / "tempImage.jpg", "not a photo at all");
         }},
        {"temporary picture begins as a JPEG but does not decode",
         [](const DataRoot& root) {
             // A frame of no pixels after the start: the decoder gives up.
             static const char kBroken[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
                                           "\xFF\xC0\x00\x0B\x08\x00\x00\x00\x00\x01\x01\x11\x00garbage";
             KilledInTheEditor(root, TempImageXml(""));
             // The length is passed because the bytes contain zeros: read as a C string, the text
             // would end after its first four bytes. The - 1 leaves out the terminator the
             // compiler adds.
             Write(root.Home() / "TempState" / "tempImage.jpg", std::string(kBroken, sizeof kBroken - 1));
         }},
        {"history over the record limit",
         [&](const DataRoot& root) {
             KilledInTheEditor(root, TempImageXml(over));
             // The picture is a good one here, which leaves the history as the reason for the work
             // not coming back.
             ASSERT_TRUE(e2e::WritePhoto(root.Home() / "TempState" / "tempImage.jpg", 320, 240, 1));
         }},
        {"newest recent work is a link out of its folder",
         [](const DataRoot& root) {
             Write(root.Root() / "outside.jpg", "not for the app");
             // Writes the marker and the page setting without a tempImage.xml, so the recent list
             // is the only record of a work in this case.
             Write(root.Home() / ".running", "running   ");
             Write(root.Home() / "Settings" / "localSettings.txt", "page\t1\n");
             Write(root.Home() / "LocalState" / "Recents" / "recents.xml",
                   "<recentList><recent><origImagePath>a.jpg</origImagePath><savedImagePath/>"
                   "<localImageFileName>w.jpg</localImageFileName></recent></recentList>");
             fs::create_symlink(root.Root() / "outside.jpg", root.Home() / "LocalState" / "Recents" / "w.jpg");
         }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        DataRoot root;
        spoil(root);
        {
            App app(root);
            Scene s = app.WaitForPage("Velmora_.StartPage", 20s);
            s = app.WaitForElement("messageNoticeWindow", 10s);
            EXPECT_TRUE(s.Has("messageNoticeWindow"));
            EXPECT_NE(app.Log().find("not brought back"), std::string::npos) << app.Log();
            // This run is a plain one now: killed again, it is recovered again.
            EXPECT_EQ(Marker(root).rfind("running", 0), 0u) << Marker(root);
            // Killed rather than closed, so the second start again follows a run that did not end
            // in order. That start must reach the start page and close with 0.
            app.Kill();
        }
        App again(root);
        Scene s = again.WaitForPage("Velmora_.StartPage", 20s);
        EXPECT_EQ(s.page, "Velmora_.StartPage");
        EXPECT_EQ(again.Close(), 0) << again.Log();
    }
}

TEST(HostileStores, HugeStoredFilesDoNotDelayTheStartAndLeftDownloadsGo) {
    DataRoot root;
    Sparse(root.Home() / "Settings" / "localSettings.txt", "format\t1\n");
    Sparse(root.Home() / "TempState" / "tempImage.xml", "<tempImage>");
    Sparse(root.Home() / "LocalState" / "Addons" / "addons.xml", "<addonList>");
    Sparse(root.Home() / "LocalState" / "Recents" / "recents.xml", "<recentList>");
    // A download a killed run left behind goes at this start.
    Write(root.Home() / "TempState" / "download-{0a1b2c3d-0000-0000-0000-000000000000}.part", "half a pack");
    const auto start = std::chrono::steady_clock::now();
    App app(root);
    Scene s = app.WaitForPage("Velmora_.StartPage", 20s);
    s = app.WaitFor([](const Scene& sc) { return sc.WithValue("Camera Roll") != nullptr; }, 20s,
                    "the camera roll group");
    // The wait above allows 20 s, longer than this limit, so a start that takes 9 s fails here, on
    // the time itself, and not as a group that never appeared.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
    EXPECT_FALSE(fs::exists(root.Home() / "TempState" / "download-{0a1b2c3d-0000-0000-0000-000000000000}.part"));
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

TEST(HostileStores, AStoredInputFolderThatIsGoneFallsBackToTheCameraRollWithANotice) {
    DataRoot root;
    // The folder "gone" is not created anywhere in this test, so the stored path leads nowhere
    // from the start.
    Write(root.Home() / "Settings" / "futureAccessList.txt", "inputPath\t" + (root.Root() / "gone").string() + "\n");
    App app(root);
    Scene s = app.WaitForPage("Velmora_.StartPage");
    s = app.WaitFor([](const Scene& sc) { return sc.WithValue("Camera Roll") != nullptr; }, 20s,
                    "the camera roll group");
    EXPECT_FALSE(s.WithValue("gone"));
    s = app.WaitForElement("messageNoticeWindow", 10s);
    EXPECT_NE(app.Log().find("input folder missing"), std::string::npos) << app.Log();
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

}  // namespace

namespace {

// A work whose history holds as many records as a stored history may opens
// in the editor in time that grows with its records, not their square.
TEST(HostileStores, AHistoryAtTheRecordLimitComesBackInTheEditorSoon) {
    // From 2500 to 10000 records is four times as many, which would cost sixteen times the work if
    // it grew with the square. Both sizes are held to the same time limits.
    for (const int records : {2500, 10000}) {
        SCOPED_TRACE(records);
        DataRoot root;
        std::string ops;
        for (int i = 0; i < records; ++i) ops += "<operation><type>brightness</type><delta>0</delta></operation>";
        // The last index is one less than the count: 2500 records run from 0 to 2499.
        KilledInTheEditor(root, TempImageXml("<history><firstOperationIndex>0</firstOperationIndex><lastOperationIndex>" +
                                             std::to_string(records - 1) + "</lastOperationIndex><operationList>" +
                                             ops + "</operationList></history>"));
        ASSERT_TRUE(e2e::WritePhoto(root.Home() / "TempState" / "tempImage.jpg", 320, 240, 1));
        const auto start = std::chrono::steady_clock::now();
        App app(root);
        Scene s = app.WaitForPage("Velmora_.MainPage", 60s);
        // While the records come back, the app answers each sync at once.
        bool back = false;
        while (!back && std::chrono::steady_clock::now() - start < 60s) {
            const auto asked = std::chrono::steady_clock::now();
            // Asks for one scene at a time, so that each answer can be timed while the work is
            // still going on. No scene within 5 s ends the test; one that takes over 1.5 s is
            // reported and the loop goes on.
            auto scene = app.SyncOnce(5s);
            ASSERT_TRUE(scene);
            EXPECT_LT(std::chrono::steady_clock::now() - asked, 1500ms);
            // The history counts as back when the app is idle and undo is enabled. The button is
            // looked up first, since a scene may not have it yet.
            back = scene->idle && scene->Find("undoButton") && scene->Find("undoButton")->enabled;
            if (!back) std::this_thread::sleep_for(50ms);
        }
        // Tells a loop that ran out of its 60 s from one that saw the history return; only then is
        // the time taken worth checking.
        ASSERT_TRUE(back) << "the history back";
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, 20s);
        EXPECT_EQ(app.Close(), 0) << app.Log();
    }
}

}  // namespace
