/*
 * Checks how a free file name is picked, how files to write are handed out, how leftover temporary
 * files are removed and which input folder is used. The tests that touch the disk create a
 * TempHome before they look up any folder. The numbering is tested as a plain function and again
 * against the names the store gives by itself, so the two can't drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "TempHome.h"
#include "app/Common/FileNaming.h"
#include "platform/Diagnostics.h"
#include "platform/Storage.h"

namespace {

using namespace Velmora_;
namespace fs = std::filesystem;

// Number 1 stands for the name itself, so the first suffix is (2). The last dot alone splits off
// an extension, and a leading dot doesn't, so .hidden takes its number at the end.
TEST(FileNaming, CandidatesNumberBeforeTheExtension) {
    const std::vector<std::tuple<std::wstring, int, std::wstring>> cases = {
        {L"photo.jpg", 1, L"photo.jpg"},
        {L"photo.jpg", 2, L"photo (2).jpg"},
        {L"photo.jpg", 3, L"photo (3).jpg"},
        {L"archive.tar.gz", 2, L"archive.tar (2).gz"},
        {L"notes", 2, L"notes (2)"},
        {L".hidden", 2, L".hidden (2)"},
        {L"Action Set", 4, L"Action Set (4)"},
    };
    for (const auto& [name, n, expected] : cases) EXPECT_EQ(MakeUniqueName(name, n), expected);
}

TEST(FileNaming, UniqueNameSkipsTakenNamesAndAgreesWithTheStore) {
    testsupport::TempHome home;
    auto folder = platform::ApplicationData::Current().LocalFolder()->CreateFolder(
        L"Action Set", platform::CreationCollisionOption::OpenIfExists);
    EXPECT_EQ(GenerateUniqueName(*folder, L"actionSet.xml"), L"actionSet.xml");
    for (int i = 0; i < 3; ++i) {
        // The name is asked for before the file is made, so each round compares a prediction with
        // the store's own choice: actionSet.xml, then (2), then (3).
        const std::wstring expected = GenerateUniqueName(*folder, L"actionSet.xml");
        auto made = folder->CreateFile(L"actionSet.xml", platform::CreationCollisionOption::GenerateUniqueName);
        EXPECT_EQ(made->Name(), expected);
    }
    EXPECT_EQ(GenerateUniqueName(*folder, L"actionSet.xml"), L"actionSet (4).xml");
}

TEST(FileNaming, FilesToWriteAreNamedButNotMade) {
    testsupport::TempHome home;
    auto folder = platform::ApplicationData::Current().LocalFolder();
    folder->CreateFile(L"photo.jpg", platform::CreationCollisionOption::FailIfExists)->WriteAll(std::vector<uint8_t>{1});
    auto next = UniqueFileToWrite(*folder, L"photo.jpg");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Name(), L"photo (2).jpg");
    EXPECT_FALSE(next->Exists());
    // The earlier call made no file, so photo (2).jpg is still free and comes back unchanged.
    EXPECT_EQ(UniqueFileToWrite(*folder, L"photo (2).jpg")->Name(), L"photo (2).jpg");
    next->WriteAll(std::vector<uint8_t>{2, 3});
    EXPECT_EQ(next->Size(), 2u);
    // photo.jpg exists, yet FileToWrite returns that very name: it doesn't look for a free one.
    EXPECT_EQ(FileToWrite(*folder, L"photo.jpg")->Name(), L"photo.jpg");
    for (const wchar_t* bad : {L"", L".", L"..", L"a/b.jpg", L"..\\up.jpg"}) EXPECT_FALSE(FileToWrite(*folder, bad));
}

TEST(FileNaming, StaleSaveFilesOfEndedRunsAreRemoved) {
    testsupport::TempHome home;
    const fs::path dir = platform::ApplicationData::Current().LocalFolder()->FsPath();
    // A child that exits at once supplies the id of an ended process. It has to be reaped with
    // waitpid, as an unreaped child still holds its id.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string ended = std::to_string(child), running = std::to_string(getpid());
    const std::vector<std::pair<fs::path, bool>> files = {
        {dir / (".photo.jpg.tmp-" + ended + "-123-0"), true},
        {dir / "run" / (".a.png.tmp-" + ended + "-9-4"), true},
        {dir / "run" / "deeper" / (".b.png.tmp-" + ended + "-9-5"), false},  // below the depth asked
        {dir / (".photo.jpg.tmp-" + running + "-123-1"), false},             // a write of this run
        {dir / "photo.jpg", false},
        {dir / ".photo.jpg", false},
        {dir / "photo.jpg.tmp-1-2-3", false},
    };
    for (const auto& [path, stale] : files) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    // Depth 1 takes in dir and dir/run but not run/deeper, so two files go.
    EXPECT_EQ(RemoveStaleSaveFiles(platform::StorageFolder(dir, dir, false), 1), 2);
    for (const auto& [path, stale] : files) EXPECT_EQ(fs::exists(path), !stale) << path;
}

TEST(FileNaming, InputFolderFallsBackToTheCameraRoll) {
    testsupport::TempHome home;
    auto roll = GetInputFolder();
    ASSERT_TRUE(roll);
    EXPECT_EQ(roll->FsPath(), platform::KnownFolders::CameraRoll()->FsPath());
    auto picked = platform::ApplicationData::Current().LocalFolder()->CreateFolder(
        L"picked", platform::CreationCollisionOption::OpenIfExists);
    platform::FutureAccessList()->AddOrReplace(L"inputPath", picked->FsPath());
    EXPECT_EQ(GetInputFolder()->FsPath(), picked->FsPath());

    // A stored folder that is gone: the camera roll, and one notice that says so.
    platform::ResetDiagnosticsForTesting();
    // The stored path outlives its folder here. Two lookups follow, so the single notice also
    // shows that it isn't repeated for each call.
    picked->Delete();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(GetInputFolder()->FsPath(), platform::KnownFolders::CameraRoll()->FsPath());
    const auto notices = platform::TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(L"camera roll"), std::wstring::npos);
    platform::ResetDiagnosticsForTesting();
}

}  // namespace
