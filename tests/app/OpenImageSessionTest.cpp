/*
 * Opens photos through OpenImageSession and checks the resulting AppState, the temporary image and
 * the temporary record. The flags and file in a FileOpenPackage decide the route: a new photo is
 * copied to the temporary folder, a recent work or an example brings its stored history, and a
 * resumed session picks up the temporary record. AppState and RecentsStore are reached as shared
 * instances, so tests dirty the state or reset the store on purpose before an open whose effect
 * they want to see.
 */
#include "AppTestSupport.h"

#include "app/OpenImageSession.h"
#include "operations/Operation.h"
#include "platform/Diagnostics.h"
#include "platform/Text.h"

#include <chrono>

namespace {

using namespace apptest;
using Velmora_::AppState;
using Velmora_::FileOpenPackage;
using Velmora_::OpenImageSession;
using Velmora_::RecentRecord;
using Velmora_::RecentsStore;

class OpenSession : public AppFixture {
protected:
    AppState& S() { return AppState::Instance(); }
    // Each record gets its own brightness value, 1, 2, 3 and so on, but the tests compare only the
    // count. Zero records gives an empty history.
    static morvex::OperationHistory History(int records) {
        morvex::OperationHistory h;
        for (int i = 0; i < records; ++i) h.Add(morvex::CBrightness::Create(float(i + 1)));
        return h;
    }
    FileOpenPackage Package(std::shared_ptr<platform::StorageFile> f) {
        FileOpenPackage p;
        p.File = std::move(f);
        return p;
    }
    // Loads the record through RecentsStore and not from AppState, so a test can tell whether the
    // session was also written down for a later resume.
    RecentRecord TempRecord() {
        RecentRecord r;
        RecentsStore::LoadTempImage(r);
        return r;
    }
    static std::string Read(const fs::path& p) {
        std::vector<uint8_t> b;
        platform::ReadFileWhole(p, b);
        return std::string(b.begin(), b.end());
    }
    // A previous work with unsaved changes and a share size.
    void DirtyWork() {
        // Each value differs from what a fresh session should hold, so a reset that misses one
        // field is noticed.
        S().isChanged = true;
        S().isStoredWork = true;
        S().savedWidth = 640;
        S().savedHeight = 480;
        S().history.Add(morvex::CBrightness::Create(9));
    }
};

TEST_F(OpenSession, NewPhotoIsCopiedAndRecorded) {
    // The local name is tempImage plus whatever follows the last dot of the photo's name. With no
    // dot the whole name serves as the extension, so noextension becomes tempImage.noextension.
    const std::vector<std::pair<std::string, std::wstring>> cases = {{"holiday.jpg", L"tempImage.jpg"},
                                                                     {"scan.tiff", L"tempImage.tiff"},
                                                                     {"noextension", L"tempImage.noextension"}};
    for (const auto& [name, local] : cases) {
        SCOPED_TRACE(name);
        // Repeated on each pass, since the open in the previous pass has already cleared the
        // state.
        DirtyWork();
        auto photo = Photo(name, "bytes of " + name);
        ASSERT_TRUE(OpenImageSession(Package(photo)));
        EXPECT_EQ(S().localImageFileName, local);
        EXPECT_EQ(S().origImagePath, photo->Path());
        EXPECT_EQ(S().imageName, platform::FromUtf8(name));
        EXPECT_TRUE(S().history.IsEmpty());
        EXPECT_FALSE(S().isChanged || S().isStoredWork || S().hasRecentsCopy || S().resumedFromTemp);
        EXPECT_EQ(S().savedWidth, 0);
        EXPECT_EQ(S().savedHeight, 0);
        ASSERT_TRUE(S().localImageFile);
        // The session works on the copy, while origImagePath still points at the photo that was
        // picked.
        EXPECT_EQ(S().localImageFile->FsPath(), TempDir() / local);
        EXPECT_EQ(Read(TempDir() / local), "bytes of " + name);
        auto temp = TempRecord();
        EXPECT_EQ(temp.localImageFileName, local);
        EXPECT_EQ(temp.origImagePath, photo->Path());
    }
}

TEST_F(OpenSession, NameNeverCarriesADirectory) {
    // Three nested folders, so that a name cut at the wrong separator would still carry part of
    // the path. Only beach.png may remain.
    const fs::path dir = home.Root() / "photos" / "2026" / "june";
    WriteText(dir / "beach.png", "png");
    auto photo = std::make_shared<platform::StorageFile>(dir / "beach.png", home.Root(), true);
    ASSERT_TRUE(OpenImageSession(Package(photo)));
    EXPECT_EQ(S().imageName, L"beach.png");
    EXPECT_EQ(S().localImageFileName, L"tempImage.png");
}

TEST_F(OpenSession, UndecodablePhotoKeepsTheEarlierTemporaryCopy) {
    ASSERT_TRUE(OpenImageSession(Package(Photo("good.jpg", "good"))));
    int decoded = 0;
    // Takes the place of the decoder: returning false rejects the photo. The counter shows that it
    // is asked exactly once.
    auto refuse = [&](const std::shared_ptr<platform::StorageFile>&) {
        ++decoded;
        return false;
    };
    EXPECT_FALSE(OpenImageSession(Package(Photo("bad.jpg", "not a photo")), refuse));
    EXPECT_EQ(decoded, 1);
    // Both photos map to tempImage.jpg, so copying before the decode check would already have
    // overwritten the good bytes. The record must still name good.jpg too.
    EXPECT_EQ(Read(TempDir() / "tempImage.jpg"), "good");
    EXPECT_EQ(TempRecord().origImagePath, (home.Root() / "photos" / "good.jpg").wstring());
    auto accept = [](const std::shared_ptr<platform::StorageFile>&) { return true; };
    EXPECT_TRUE(OpenImageSession(Package(Photo("next.jpg", "next")), accept));
    // Once the photo is accepted, the same temporary file is replaced.
    EXPECT_EQ(Read(TempDir() / "tempImage.jpg"), "next");
}

TEST_F(OpenSession, RecentWorkMatchedByNameOrSavedPathBringsItsOwnFileAndHistory) {
    auto first = Photo("first.jpg", "first");
    // The two works differ in bytes and in history length, 2 and 3 records, so the checks below
    // can tell which one was opened.
    RecentsStore::Instance().AddRecent(first, first->Path(), L"/out/first-edit.jpg", L"", History(2), false);
    auto second = Photo("second.jpg", "second");
    RecentsStore::Instance().AddRecent(second, second->Path(), L"", L"", History(3), false);
    std::vector<RecentRecord> list;
    RecentsStore::Instance().LoadRecents(Velmora_::GetRecentsFolder(), list, false);
    ASSERT_EQ(list.size(), 2u);
    // The list comes newest first, so the work added last is at index 0. These references point
    // into the local list, which stays unchanged when the store is reset later.
    const RecentRecord& secondRecord = list[0];
    const RecentRecord& firstRecord = list[1];

    // By name: the recents page hands the stored file itself.
    for (bool isRecent : {true, false}) {
        SCOPED_TRACE(isRecent);
        DirtyWork();
        auto p = Package(std::make_shared<platform::StorageFile>(RecentsDir() / secondRecord.localImageFileName,
                                                                 RecentsDir(), false));
        // The stored work has to be found with the flag on or off; the flag is not a condition for
        // a match.
        p.IsRecent = isRecent;
        ASSERT_TRUE(OpenImageSession(p));
        // DirtyWork set both flags. A matched work counts as stored, yet starts with no unsaved
        // changes.
        EXPECT_TRUE(S().isStoredWork);
        EXPECT_FALSE(S().isChanged);
        EXPECT_EQ(S().localImageFileName, secondRecord.localImageFileName);
        EXPECT_EQ(S().origImagePath, second->Path());
        EXPECT_EQ(S().imageName, L"second.jpg");
        EXPECT_EQ(S().history.GetCount(), 3u);
        ASSERT_TRUE(S().localImageFile);
        EXPECT_EQ(Read(S().localImageFile->FsPath()), "second");
    }

    // By saved path: the saved output opened from a folder.
    WriteText(home.Root() / "out" / "first-edit.jpg", "edited");
    const fs::path out = home.Root() / "out" / "first-edit.jpg";
    // The record stores the output's path; give it the path this file has.
    RecentsStore::Instance().AddRecent(nullptr, first->Path(), out.wstring(), firstRecord.localImageFileName, History(2),
                                       false);
    // Makes the opens below start from the recents on disk and not from what the store holds in
    // memory.
    RecentsStore::Instance().ResetForTesting();
    for (bool isRecent : {true, false}) {
        SCOPED_TRACE(isRecent);
        auto p = Package(std::make_shared<platform::StorageFile>(out, home.Root(), true));
        p.IsRecent = isRecent;
        ASSERT_TRUE(OpenImageSession(p));
        EXPECT_TRUE(S().isStoredWork);
        EXPECT_EQ(S().savedImagePath, out.wstring());
        EXPECT_EQ(S().localImageFileName, firstRecord.localImageFileName);
        EXPECT_EQ(S().history.GetCount(), 2u);
        ASSERT_TRUE(S().localImageFile);
        // The output on disk says edited, but the session loads the unedited copy kept with the
        // recents. The two stored operations belong to that picture.
        EXPECT_EQ(Read(S().localImageFile->FsPath()), "first");
        // The temporary record names the recents file here, since no tempImage copy stands for
        // this work.
        EXPECT_EQ(TempRecord().localImageFileName, firstRecord.localImageFileName);
    }
}

TEST_F(OpenSession, UnmatchedRecentIsOpenedAsANewPhoto) {
    auto p = Package(Photo("gone.jpg", "gone"));
    // The flag is set although no record matches, so the open has to fall back to the route of a
    // new photo, copy included.
    p.IsRecent = true;
    ASSERT_TRUE(OpenImageSession(p));
    EXPECT_FALSE(S().isStoredWork);
    EXPECT_EQ(S().localImageFileName, L"tempImage.jpg");
    EXPECT_EQ(Read(TempDir() / "tempImage.jpg"), "gone");
}

TEST_F(OpenSession, ExampleBringsItsHistoryAndIsNotCopied) {
    const fs::path samples = home.PackageDir() / "Assets" / "samples";
    // The list ties the example to its original path, and its history sits beside the image under
    // the image's full name plus .xml.
    WriteText(samples / "samples.xml",
              "<sampleList><sample><origImagePath>Assets\\samples\\ex.jpg</origImagePath><savedImagePath/>"
              "<localImageFileName>ex.jpg</localImageFileName></sample></sampleList>");
    WriteText(samples / "ex.jpg", "example");
    WriteText(samples / "ex.jpg.xml",
              "<history><firstOperationIndex>0</firstOperationIndex><lastOperationIndex>0</lastOperationIndex>"
              "<operationList><operation><type>brightness</type><delta>3</delta></operation></operationList>"
              "</history>");
    auto p = Package(std::make_shared<platform::StorageFile>(samples / "ex.jpg", home.PackageDir(), true));
    p.IsSample = true;
    ASSERT_TRUE(OpenImageSession(p));
    EXPECT_TRUE(S().isStoredWork);
    EXPECT_EQ(S().imageName, L"ex.jpg");
    EXPECT_EQ(S().history.GetCount(), 1u);
    // The example is used where it lies. Only the temporary record is written, and it names
    // ex.jpg.
    EXPECT_EQ(S().localImageFile->FsPath(), samples / "ex.jpg");
    EXPECT_FALSE(fs::exists(TempDir() / "tempImage.jpg"));
    EXPECT_EQ(TempRecord().localImageFileName, L"ex.jpg");
}

TEST_F(OpenSession, NoExamplesFolderLeavesTheWorkReset) {
    // No samples folder is created in this test, so the open fails. The old work must be cleared
    // all the same, and no temporary record may appear.
    DirtyWork();
    auto p = Package(Photo("x.jpg"));
    p.IsSample = true;
    EXPECT_FALSE(OpenImageSession(p));
    EXPECT_FALSE(S().isChanged || S().isStoredWork);
    EXPECT_TRUE(S().history.IsEmpty());
    EXPECT_TRUE(S().localImageFileName.empty());
    EXPECT_FALSE(fs::exists(TempDir() / "tempImage.xml"));
}

TEST_F(OpenSession, ResumeTakesTheTemporaryImage) {
    struct Case {
        std::wstring localName;
        fs::path file;
        int records;
        bool hasRecentsCopy;
    };
    // One image lies in the temporary folder and one among the recents, because a temporary record
    // can name either.
    WriteText(TempDir() / "tempImage.jpg", "temp");
    WriteText(RecentsDir() / "0a1b.jpg", "recent");
    for (const Case& c : std::vector<Case>{{L"tempImage.jpg", TempDir() / "tempImage.jpg", 2, false},
                                           {L"0a1b.jpg", RecentsDir() / "0a1b.jpg", 0, true}}) {
        // Copying the wide characters one by one into a narrow string works because the names in
        // the table are plain ASCII.
        SCOPED_TRACE(std::string(c.localName.begin(), c.localName.end()));
        // The original path uses backslashes, and the name expected below is just orig.jpg, so the
        // session has to split Windows paths.
        RecentsStore::SaveTempImage(L"C:\\pics\\orig.jpg", L"", c.localName, History(c.records));
        auto p = Package(std::make_shared<platform::StorageFile>(c.file, home.Home(), false));
        p.ResumeTempImage = true;
        ASSERT_TRUE(OpenImageSession(p));
        EXPECT_TRUE(S().resumedFromTemp);
        EXPECT_FALSE(S().isStoredWork);
        EXPECT_EQ(S().hasRecentsCopy, c.hasRecentsCopy);
        // A resumed history counts as unsaved work: 2 records mark the session as changed, 0
        // records do not.
        EXPECT_EQ(S().isChanged, c.records > 0);
        EXPECT_EQ(S().history.GetCount(), size_t(c.records));
        EXPECT_EQ(S().imageName, L"orig.jpg");
        EXPECT_EQ(S().localImageFileName, c.localName);
        ASSERT_TRUE(S().localImageFile);
        EXPECT_EQ(S().localImageFile->FsPath(), c.file);
    }
}

TEST_F(OpenSession, PackageFlagsAreCopied) {
    auto p = Package(Photo("cell.jpg"));
    p.FromCollage = true;
    p.EditCell = true;
    ASSERT_TRUE(OpenImageSession(p));
    EXPECT_TRUE(S().fromCollage);
    EXPECT_TRUE(S().editsCell);
    EXPECT_FALSE(S().fromMirror);
    // A second open with default flags shows that the flags of the previous package do not linger.
    ASSERT_TRUE(OpenImageSession(Package(Photo("plain.jpg"))));
    EXPECT_FALSE(S().fromCollage || S().editsCell);
}

}  // namespace

namespace {

TEST_F(OpenSession, AStoredHistoryOverTheRecordLimitIsRefusedWithANotice) {
    // Clears earlier notices so that the counts below start from zero.
    platform::ResetDiagnosticsForTesting();
    auto photo = Photo("a.jpg", "a");
    FileOpenPackage p = Package(photo);
    p.IsRecent = true;
    // The limit itself is still accepted. One record more makes the open fail, leaves the history
    // empty and raises exactly one notice.
    for (const size_t records : {Velmora_::kMaxHistoryRecords, Velmora_::kMaxHistoryRecords + 1}) {
        SCOPED_TRACE(records);
        std::string ops;
        for (size_t i = 0; i < records; ++i) ops += "<operation><type>brightness</type><delta>2</delta></operation>";
        WriteText(RecentsDir() / "recents.xml",
                  "<recentList><recent><origImagePath>" + platform::ToUtf8(photo->Path()) +
                      "</origImagePath><savedImagePath/><localImageFileName>a.jpg</localImageFileName></recent>"
                      "</recentList>");
        // The last index is 0 although the list is full, so the expected count covers all records
        // in the file and not just those up to that index.
        WriteText(RecentsDir() / "a.jpg.xml", "<history><lastOperationIndex>0</lastOperationIndex><operationList>" +
                                                  ops + "</operationList></history>");
        // The recents files were just written by hand, behind the store's back, so its state is
        // reset before the open.
        RecentsStore::Instance().ResetForTesting();
        const auto start = std::chrono::steady_clock::now();
        const bool opened = OpenImageSession(p);
        // A generous bound that catches loading time growing out of proportion to the number of
        // records.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        const bool refused = records > Velmora_::kMaxHistoryRecords;
        EXPECT_EQ(opened, !refused);
        EXPECT_EQ(S().history.GetCount(), refused ? 0u : records);
        EXPECT_EQ(platform::TakeNotices().size(), refused ? 1u : 0u);
    }
    // Leaves no notice behind for a later test.
    platform::ResetDiagnosticsForTesting();
}

}  // namespace
