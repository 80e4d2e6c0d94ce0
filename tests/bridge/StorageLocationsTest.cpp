/*
 * Exercises the helpers that find folders, read and write XML, refresh the live tile and report on
 * network and package, mostly against a temporary home that takes the place of the user's folders.
 * Where a result comes back through a callback, the test either drains the main dispatcher on its
 * own thread or waits on an event for up to 30 seconds. The diagnostics log is shared by the whole
 * process, so the test that counts its entries clears it first. The last test does without the
 * temporary home, since it checks how the package is found when no environment variable names it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ImageFixtures.h"
#include "TempHome.h"
#include "bridge/ImageLoading.h"
#include "bridge/LiveTile.h"
#include "bridge/RuntimeAccessors.h"
#include "bridge/StorageLocations.h"
#include "platform/Diagnostics.h"
#include "content/ColorPalette.h"
#include "platform/Errors.h"

using namespace Velmora_;
namespace fs = std::filesystem;

namespace {
class LocationsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with a TempHome of its
    // own.
    testsupport::TempHome home;
};
}  // namespace

TEST_F(LocationsTest, OutputFolderDefaultStoredAndReset) {
    auto first = GetOutputFolderSync();
    EXPECT_EQ(first->FsPath(), home.Home() / "Pictures" / "Velmora+");
    // A marker: had the second call replaced the folder, its file list would be empty.
    first->CreateFile(L"keep.jpg", platform::CreationCollisionOption::FailIfExists);
    EXPECT_EQ(GetOutputFolderSync()->GetFiles().size(), 1u);  // reused, not replaced
    // Falling back to the default folder does not store it, so the token stays unset until
    // something is chosen.
    EXPECT_EQ(GetStoredOutputFolder(), nullptr);

    const fs::path chosen = home.Root() / "chosen";
    GetFutureAccessList()->AddOrReplace(kOutputPathToken, chosen);
    EXPECT_EQ(GetOutputFolderSync()->FsPath(), chosen);  // whether or not it exists

    auto ui = platform::CoreDispatcher::Main();
    // The reset reports through the main dispatcher, so this thread has to be bound as the
    // dispatcher's thread before RunUntilIdle can run the queued callback here.
    ui->BindToCurrentThread();
    std::wstring shown;
    ResetOutputFolder([&](const std::wstring& path) {
        EXPECT_TRUE(ui->HasThreadAccess());
        shown = path;
    });
    ASSERT_TRUE(ui->RunUntilIdle());
    EXPECT_FALSE(GetFutureAccessList()->ContainsItem(kOutputPathToken));
    EXPECT_EQ(fs::path(shown), home.Home() / "Pictures" / "Velmora+");
    // Cleared so that a second call of the callback could be told from the path left by the first.
    shown.clear();
    ResetOutputFolder([&](const std::wstring& path) { shown = path; });
    ASSERT_TRUE(ui->RunUntilIdle());
    EXPECT_TRUE(shown.empty());  // nothing stored: nothing happens
}

TEST_F(LocationsTest, KnownFoldersAndSubfolders) {
    EXPECT_EQ(GetStoredInputFolder(), nullptr);
    EXPECT_EQ(GetKnownFolder()->FsPath(), home.Home() / "Pictures" / "Camera Roll");
    EXPECT_EQ(GetRecentsFolder()->FsPath(), home.Home() / "LocalState" / "Recents");
    EXPECT_EQ(GetCollageFramesFolder()->FsPath(), home.Home() / "TempState" / "CollageFrames");
    // The samples folder of the read-only package is opened, never created.
    EXPECT_THROW(GetSamplesFolder(), platform::PlatformException);
    EXPECT_FALSE(fs::exists(home.PackageDir() / "Assets" / "samples"));
    fs::create_directories(home.PackageDir() / "Assets" / "samples");
    EXPECT_EQ(GetSamplesFolder()->FsPath(), home.PackageDir() / "Assets" / "samples");
    // A name that climbs out of the local folder is refused with an exception and not opened.
    EXPECT_THROW(OpenLocalSubfolder(L"../escape"), platform::PlatformException);

    auto recents = GetRecentsFolder();
    // Gives the folder something to lose, so that the empty list after RecreateSubfolderSync
    // proves it was emptied.
    recents->CreateFile(L"a.xml", platform::CreationCollisionOption::FailIfExists);
    auto again = RecreateSubfolderSync(GetCurrentApplicationData().LocalFolder(), L"Recents");
    EXPECT_TRUE(again->GetItems().empty());
    EXPECT_EQ(RecreateSubfolderSync(nullptr, L"x"), nullptr);
}

TEST_F(LocationsTest, FindItemsAndXmlHelpers) {
    auto local = GetCurrentApplicationData().LocalFolder();
    WriteBytesToFileSync(local, L"Recents.xml", {'<', 'a', '/', '>'});
    local->CreateFolder(L"Addons", platform::CreationCollisionOption::OpenIfExists);
    EXPECT_EQ(FindStorageItemByName(local, L"recents.xml"), nullptr);  // case matters
    ASSERT_NE(FindStorageItemByName(local, L"Recents.xml"), nullptr);
    // The result carries a file pointer and a folder pointer; the one that is set tells which kind
    // of item was found.
    EXPECT_NE(FindStorageItemByName(local, L"Recents.xml")->file, nullptr);
    EXPECT_NE(FindStorageItemByName(local, L"Addons")->folder, nullptr);
    EXPECT_EQ(FindStorageItemByName(nullptr, L"Addons"), nullptr);

    auto file = CreateFileSync(local, L"h.xml", platform::CreationCollisionOption::ReplaceExisting);
    pugi::xml_document doc;
    auto root = doc.append_child("history");
    root.append_child("firstOperationIndex").text().set("7px");
    root.append_child("name").text().set("caf\xC3\xA9");
    root.append_child("word").text().set("abc");
    SaveXmlFileSync(doc, file);
    auto loaded = LoadXmlFileSync(file);
    // Leading digits are enough, so "7px" gives 7, while "abc" has none and gives 0. The default
    // of -1 comes back for a missing node, not for text that is no number.
    EXPECT_EQ(SelectXmlInt(*loaded, L"history/firstOperationIndex", -1), 7);
    EXPECT_EQ(SelectXmlInt(*loaded, L"history/word", -1), 0);
    EXPECT_EQ(SelectXmlInt(*loaded, L"history/missing", -1), -1);
    // The document holds the name as UTF-8, where C3 A9 is é; the helper has to decode it into one
    // wide character.
    EXPECT_EQ(SelectXmlString(*loaded, L"history/name"), L"caf\u00e9");
    EXPECT_EQ(SelectXmlString(*loaded, L"history/missing"), L"");
    // An element that is never closed, written over the good file: the load must throw and not
    // return a partial document.
    file->WriteAll(std::vector<uint8_t>{'<', 'a', '>'});
    EXPECT_THROW(LoadXmlFileSync(file), platform::PlatformException);

    auto shared = std::make_shared<pugi::xml_document>();
    shared->append_child("x");
    platform::Event done;
    bool ok = false;
    SaveXmlFileAsync(shared, file, [&](bool r) {
        // The value is written before the event is set, so the waiting thread reads the final
        // result.
        ok = r;
        done.Set();
    });
    ASSERT_TRUE(done.WaitFor(std::chrono::seconds(30)));
    EXPECT_TRUE(ok);
    EXPECT_NE(LoadXmlFileSync(file)->child("x"), nullptr);

    // A save that cannot be written says so to its completion, and to the log.
    platform::ResetDiagnosticsForTesting();
    const fs::path blocked = file->FsPath().parent_path() / "blocked.xml";
    // The write is blocked by a folder and not by file permissions, which a root user would
    // bypass. The inner folder keeps it non-empty, so a plain remove of the path could not clear
    // the way either.
    fs::create_directories(blocked / "inside");  // a folder where the file should go
    platform::Event failed;
    // Starts as true, so the false checked below can only have come from the callback.
    bool failedOk = true;
    SaveXmlFileAsync(shared, std::make_shared<platform::StorageFile>(blocked, blocked.parent_path(), false),
                     [&](bool r) {
                         failedOk = r;
                         failed.Set();
                     });
    ASSERT_TRUE(failed.WaitFor(std::chrono::seconds(30)));
    EXPECT_FALSE(failedOk);
    const auto logged = platform::LoggedDiagnosticsForTesting();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("XML file not saved"), std::string::npos);
    platform::ResetDiagnosticsForTesting();
}

TEST_F(LocationsTest, LiveTilePicturesAndQueue) {
    PixelBuffer before, after;
    before.Allocate(200, 100);
    after.Allocate(4000, 3000);
    std::fill(before.pixels, before.pixels + 200 * 100, int32_t(0xFF102030u));
    std::fill(after.pixels, after.pixels + 4000 * 3000, int32_t(0xFF405060u));
    // The second round has to replace the pictures and queue entries of the first: the queue must
    // hold 2 entries afterwards, not 4.
    for (int round = 0; round < 2; ++round) UpdateLiveTile(before, after);
    auto local = GetCurrentApplicationData().LocalFolder();
    struct Case {
        const wchar_t* name;
        int w, h;
    };
    // Both pictures become 310 wide and keep their proportions. 200 x 100 is enlarged to 310 x
    // 155; 4000 x 3000 is reduced to a height of 310 * 3000 / 4000 = 232.5, which is expected as
    // 233.
    for (const Case& c : {Case{L"beforeTile.jpg", 310, 155}, Case{L"afterTile.jpg", 310, 233}}) {
        PixelBuffer img;
        ImageResolution res;
        ASSERT_TRUE(LoadImageFile(local->GetFile(c.name), img, &res, nullptr));
        EXPECT_EQ(img.width, c.w);
        EXPECT_EQ(img.height, c.h);
        EXPECT_EQ(res.dpiX, 72);
    }
    const auto queue = platform::TileUpdater::ForApplication().Queue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_NE(queue[0].find(L"ms-appdata:///local/beforeTile.jpg"), std::wstring::npos);
    EXPECT_NE(queue[1].find(L"TileWide310x150Image"), std::wstring::npos);
    EXPECT_NE(queue[1].find(L"afterTile.jpg"), std::wstring::npos);
    EXPECT_THROW(CreateTileNotification(L"<tile>"), platform::PlatformException);
}

TEST_F(LocationsTest, RuntimeAccessors) {
    using platform::NetworkConnectivityLevel;
    struct Case {
        std::optional<NetworkConnectivityLevel> level;
        bool internet;
    };
    // Only full internet access counts; constrained access and an absent level are both reported
    // as no internet.
    for (const Case& c : {Case{std::nullopt, false}, Case{NetworkConnectivityLevel::LocalAccess, false},
                          Case{NetworkConnectivityLevel::ConstrainedInternetAccess, false},
                          Case{NetworkConnectivityLevel::InternetAccess, true}}) {
        platform::NetworkInformation::SetConnectivityLevel(c.level);
        EXPECT_EQ(HasInternetAccess(), c.internet);
    }
    EXPECT_EQ(GetCurrentPackage().DisplayName(), L"Velmora+");
}

TEST(PackageAssets, FoundAboveTheExecutableWithoutAnOverride) {
    const char* old = std::getenv("VELMORA_PACKAGE_DIR");
    // Copied at once, because the pointer from getenv need not stay valid after the environment
    // changes.
    const std::string saved = old ? old : "";
    unsetenv("VELMORA_PACKAGE_DIR");
    // Without the reload, the lookup could answer from strings read while the variable was still
    // set.
    GetResourceManager().Reload();
    EXPECT_EQ(GetResourceManager().Lookup(L"Resources/sOriginalOperation").value_or(L""), L"Original");
    EXPECT_TRUE(fs::is_directory(GetCurrentPackage().InstalledLocation()->FsPath() / "Assets"));
    // Puts the variable back for later tests in the same process; the reload after it brings the
    // resources in line again.
    if (old) setenv("VELMORA_PACKAGE_DIR", saved.c_str(), 1);
    GetResourceManager().Reload();
}
