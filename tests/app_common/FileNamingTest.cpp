#include <gtest/gtest.h>

#include "TempHome.h"
#include "app/Common/FileNaming.h"
#include "platform/Diagnostics.h"
#include "platform/Storage.h"

namespace {

using namespace Velmora_;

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
        const std::wstring expected = GenerateUniqueName(*folder, L"actionSet.xml");
        auto made = folder->CreateFile(L"actionSet.xml", platform::CreationCollisionOption::GenerateUniqueName);
        EXPECT_EQ(made->Name(), expected);
    }
    EXPECT_EQ(GenerateUniqueName(*folder, L"actionSet.xml"), L"actionSet (4).xml");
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
    picked->Delete();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(GetInputFolder()->FsPath(), platform::KnownFolders::CameraRoll()->FsPath());
    const auto notices = platform::TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(L"camera roll"), std::wstring::npos);
    platform::ResetDiagnosticsForTesting();
}

}  // namespace
