/*
 * Exercises the storage layer on a real file system under a temporary home, along with the string
 * resources and the connectivity setting. Files are made through the storage classes and checked
 * with std::filesystem or a plain stream, or the other way round, so the layer is not merely
 * compared with itself. The fixture builds a new home for each test, so files do not carry over.
 * The resource manager and the connectivity level are shared by the process, so the last test
 * reloads the one and sets the other explicitly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TempHome.h"
#include "platform/Errors.h"
#include "platform/Runtime.h"
#include "platform/Storage.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Reads the bytes through a plain stream, not the storage classes. A file that cannot be opened
// gives an empty string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StorageTest : public ::testing::Test {
protected:
    testsupport::TempHome home;
};

}  // namespace

TEST_F(StorageTest, FoldersLiveUnderTheDataRoot) {
    EXPECT_EQ(ApplicationData::Current().LocalFolder()->FsPath(), home.Home() / "LocalState");
    EXPECT_EQ(ApplicationData::Current().TemporaryFolder()->FsPath(), home.Home() / "TempState");
    EXPECT_EQ(KnownFolders::PicturesLibrary()->FsPath(), home.Home() / "Pictures");
    EXPECT_TRUE(fs::is_directory(KnownFolders::CameraRoll()->FsPath()));
    EXPECT_EQ(Package::Current().InstalledLocation()->FsPath(), home.PackageDir());
}

TEST_F(StorageTest, FileCollisionOptions) {
    auto local = ApplicationData::Current().LocalFolder();
    // The three bytes written next let the size tell the original file from a new, empty one.
    auto first = local->CreateFile(L"a.jpg", CreationCollisionOption::FailIfExists);
    first->WriteAll(std::vector<uint8_t>{1, 2, 3});

    struct Case {
        CreationCollisionOption option;
        bool throws;
        std::wstring name;
        uint64_t size;  // of the returned file
    };
    // The rows build on each other. The first unique name takes "a (2).jpg", so the second must
    // move on to 3. Replacing comes last because it empties a.jpg, whose 3 bytes the first row
    // needs.
    const Case cases[] = {
        {CreationCollisionOption::OpenIfExists, false, L"a.jpg", 3},
        {CreationCollisionOption::FailIfExists, true, L"", 0},
        {CreationCollisionOption::GenerateUniqueName, false, L"a (2).jpg", 0},
        {CreationCollisionOption::GenerateUniqueName, false, L"a (3).jpg", 0},
        {CreationCollisionOption::ReplaceExisting, false, L"a.jpg", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.option));
        if (c.throws) {
            EXPECT_THROW(local->CreateFile(L"a.jpg", c.option), PlatformException);
            continue;
        }
        auto f = local->CreateFile(L"a.jpg", c.option);
        EXPECT_EQ(f->Name(), c.name);
        EXPECT_EQ(f->Size(), c.size);
    }
    // Case-sensitive names: "A.jpg" is another file.
    EXPECT_EQ(local->CreateFile(L"A.jpg", CreationCollisionOption::FailIfExists)->Name(), L"A.jpg");
}

TEST_F(StorageTest, FolderCollisionOptionsAndListing) {
    auto local = ApplicationData::Current().LocalFolder();
    auto recents = local->CreateFolder(L"Recents", CreationCollisionOption::OpenIfExists);
    // This file shows what became of the folder: opening keeps it, giving one file, while
    // replacing leaves none.
    recents->CreateFile(L"x.xml", CreationCollisionOption::FailIfExists);
    EXPECT_EQ(local->CreateFolder(L"Recents", CreationCollisionOption::OpenIfExists)->GetFiles().size(), 1u);
    EXPECT_THROW(local->CreateFolder(L"Recents", CreationCollisionOption::FailIfExists), PlatformException);
    EXPECT_EQ(local->CreateFolder(L"Recents", CreationCollisionOption::GenerateUniqueName)->Name(), L"Recents (2)");
    EXPECT_TRUE(local->CreateFolder(L"Recents", CreationCollisionOption::ReplaceExisting)->GetFiles().empty());
    auto items = local->GetItems();
    // Only "Recents" and "Recents (2)" remain: the refused creation added nothing and the
    // replacement kept its name.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, L"Recents");
    EXPECT_TRUE(items[0].isFolder);
    EXPECT_THROW(local->GetFolder(L"Missing"), PlatformException);
    EXPECT_THROW(local->GetFile(L"missing.jpg"), PlatformException);
}

TEST_F(StorageTest, WritesReplaceAtomicallyAndLeaveNoTemporaries) {
    auto local = ApplicationData::Current().LocalFolder();
    auto f = local->CreateFile(L"data.bin", CreationCollisionOption::ReplaceExisting);
    // Every version has the same length and a single letter, so a short read or a mix of letters
    // means a torn write.
    f->WriteAll(std::vector<uint8_t>(100000, 'a'));
    // A reader only ever sees a whole old or a whole new content.
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            // The file is opened by name again on each pass. A moment with no file under that name
            // would also count as torn, since Slurp would return nothing.
            const std::string s = Slurp(f->FsPath());
            if (s.size() != 100000 || (s.find('a') != std::string::npos && s.find('b') != std::string::npos)) ++torn;
        }
    });
    // The first pass writes 'b' over the initial 'a' and the letters then alternate, so every
    // write changes the content.
    for (int i = 0; i < 50; ++i) f->WriteAll(std::vector<uint8_t>(100000, i % 2 ? 'a' : 'b'));
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    // The one entry is data.bin; a temporary left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(local->FsPath()), fs::directory_iterator{}), 1);
}

TEST_F(StorageTest, FailedWriteKeepsTheOldContent) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores the permission bits";
    auto local = ApplicationData::Current().LocalFolder();
    auto f = local->CreateFile(L"keep.txt", CreationCollisionOption::ReplaceExisting);
    f->WriteAll(std::vector<uint8_t>{'o', 'l', 'd'});
    // Write permission is taken from the folder, not from the file. The write must still fail,
    // because replacing a file needs a new entry in its folder.
    fs::permissions(local->FsPath(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(f->WriteAll(std::vector<uint8_t>{'n', 'e', 'w'}), PlatformException);
    // With write permission back, the folder's content can be removed again.
    fs::permissions(local->FsPath(), fs::perms::owner_all);
    EXPECT_EQ(Slurp(f->FsPath()), "old");
}

TEST_F(StorageTest, NamesAreResolvedInsideTheirFolder) {
    auto local = ApplicationData::Current().LocalFolder();
    fs::create_directories(home.Root() / "outside");
    std::ofstream(home.Root() / "outside" / "secret.txt") << "x";
    // The name "link/secret.txt" has no parent step in it, so only following the link reveals that
    // it leads outside.
    fs::create_directory_symlink(home.Root() / "outside", local->FsPath() / "link");
    local->CreateFolder(L"Addons", CreationCollisionOption::OpenIfExists)
        ->CreateFile(L"in.png", CreationCollisionOption::FailIfExists);

    // Covers parent steps with either slash, an absolute path, a path through the link, a climb
    // out of a folder that exists, and an empty name.
    const std::wstring refused[] = {L"../outside/secret.txt", L"..\\outside\\secret.txt", L"/etc/passwd",
                                    L"link/secret.txt", L"Addons/../../outside/secret.txt", L""};
    for (const auto& name : refused) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_THROW(local->GetFile(name), PlatformException);
        // The same refusal has two forms: GetFile throws, while ResolveInside returns an empty
        // optional.
        EXPECT_FALSE(ResolveInside(local->FsPath(), name).has_value());
    }
    EXPECT_THROW(local->CreateFile(L"link/new.txt", CreationCollisionOption::ReplaceExisting), PlatformException);
    // The throw alone would not prove that nothing was written through the link first.
    EXPECT_FALSE(fs::exists(home.Root() / "outside" / "new.txt"));
    // Both slashes separate folders, and Name() gives only the last part.
    EXPECT_EQ(local->GetFile(L"Addons\\in.png")->Name(), L"in.png");
    EXPECT_EQ(local->GetFile(L"Addons/in.png")->Name(), L"in.png");
}

TEST_F(StorageTest, PackageFolderIsReadOnly) {
    // The folders are made directly on disk, because the package folder refuses to create any.
    fs::create_directories(home.PackageDir() / "Assets" / "samples");
    auto package = Package::Current().InstalledLocation();
    EXPECT_TRUE(package->IsReadOnly());
    EXPECT_NO_THROW(package->GetFolder(L"Assets\\samples"));
    // Opening a folder that exists writes nothing, so it is allowed here. The same option on a
    // missing folder would have to create it, and throws.
    EXPECT_NO_THROW(package->CreateFolder(L"Assets\\samples", CreationCollisionOption::OpenIfExists));
    EXPECT_THROW(package->CreateFolder(L"Assets\\other", CreationCollisionOption::OpenIfExists), PlatformException);
    EXPECT_THROW(package->CreateFile(L"Assets\\x.txt", CreationCollisionOption::ReplaceExisting), PlatformException);
    EXPECT_FALSE(fs::exists(home.PackageDir() / "Assets" / "other"));
}

TEST_F(StorageTest, FutureAccessListAndSettingsPersist) {
    auto list = FutureAccessList();
    EXPECT_FALSE(list->ContainsItem(L"outputPath"));
    // An unknown token gives null, unlike GetFolder on a storage folder, which throws for a
    // missing name.
    EXPECT_EQ(list->GetFolder(L"outputPath"), nullptr);
    // The tab in the path checks that the text file keeps such characters intact when it is read
    // back.
    list->AddOrReplace(L"outputPath", home.Root() / "out\tput");
    // A fresh list over the same file reads the entry back.
    StorageItemAccessList again(home.Home() / "Settings" / "futureAccessList.txt");
    ASSERT_TRUE(again.ContainsItem(L"outputPath"));
    EXPECT_EQ(again.GetFolder(L"outputPath")->FsPath(), home.Root() / "out\tput");
    // Removing through the second list must show in the first, so the first may not answer from
    // what it remembers.
    again.Remove(L"outputPath");
    EXPECT_FALSE(list->ContainsItem(L"outputPath"));

    auto settings = ApplicationData::Current().LocalSettings();
    settings->Insert(L"quality", L"2");
    // The value holds both an equals sign and a line break, which must survive being stored as
    // text.
    settings->Insert(L"text", L"a=b\nc");
    ApplicationDataContainer reread(home.Home() / "Settings" / "localSettings.txt");
    EXPECT_EQ(reread.Lookup(L"quality").value_or(L""), L"2");
    EXPECT_EQ(reread.Lookup(L"text").value_or(L""), L"a=b\nc");
    EXPECT_FALSE(reread.Lookup(L"missing").has_value());
}

TEST_F(StorageTest, ReadsWholeStreamsOverShortReads) {
    // Returns at most 7 bytes a call, so 1000 bytes take at least 143 reads and a reader that
    // trusts one call would fall short.
    class Dribble : public RandomAccessStream {
    public:
        uint64_t Size() const override { return 1000; }
        size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
            if (offset >= 1000) return 0;
            n = std::min<size_t>({n, 7, size_t(1000 - offset)});
            std::memset(buf, int(offset % 251), n);
            return n;
        }
    } dribble;
    std::vector<uint8_t> out;
    ASSERT_TRUE(ReadStreamWhole(dribble, out));
    EXPECT_EQ(out.size(), 1000u);
    // Still reports a size of 1000 but gives nothing from offset 500 on, so the reader has to stop
    // at a zero read and report failure.
    class Truncated : public Dribble {
    public:
        size_t ReadAt(uint64_t offset, void* buf, size_t n) override {
            return offset >= 500 ? 0 : Dribble::ReadAt(offset, buf, std::min<size_t>(n, 500 - offset));
        }
    } truncated;
    EXPECT_FALSE(ReadStreamWhole(truncated, out));
}

TEST_F(StorageTest, ResourcesAndNetwork) {
    fs::create_directories(home.PackageDir() / "Assets" / "Strings");
    std::ofstream(home.PackageDir() / "Assets" / "Strings" / "Resources.txt")
        << "# strings\nResources/sOriginalOperation=Original\r\nResources/sCropOperation=Crop\n";
    // The manager is shared by the process and may have read its strings earlier, so it must load
    // the file just written.
    ResourceManager::Current().Reload();
    EXPECT_EQ(ResourceManager::Current().Lookup(L"Resources/sCropOperation").value_or(L""), L"Crop");
    // This line ends in a carriage return and line feed; the value must come back without the
    // carriage return.
    EXPECT_EQ(ResourceManager::Current().Lookup(L"Resources/sOriginalOperation").value_or(L""), L"Original");
    EXPECT_FALSE(ResourceManager::Current().Lookup(L"Resources/sNothing").has_value());
    ResourceManager::Current().Reload();

    NetworkInformation::SetConnectivityLevel(NetworkConnectivityLevel::LocalAccess);
    EXPECT_EQ(NetworkInformation::GetInternetConnectionProfile()->GetNetworkConnectivityLevel(),
              NetworkConnectivityLevel::LocalAccess);
    NetworkInformation::SetConnectivityLevel(std::nullopt);
    // Having no level means having no profile at all, which is different from a profile with a low
    // level.
    EXPECT_EQ(NetworkInformation::GetInternetConnectionProfile(), nullptr);
    // The level is process-wide, so it is set to full access for whatever runs next.
    NetworkInformation::SetConnectivityLevel(NetworkConnectivityLevel::InternetAccess);
}
