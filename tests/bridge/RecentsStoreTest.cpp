/*
 * Puts the store of recent works through its list, its history files and the temporary image that
 * keeps unsaved work. Most tests write recents.xml by hand, call the store, then reset the
 * singleton to drop its cache and load again, so that they compare what reached the disk. The
 * asynchronous tests wait on events or counters before they look at the files. The last group
 * feeds the store oversized, malformed and linked files, and checks both the refusals and the
 * notices they raise.
 */
#include "bridge/RecentsStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "BridgeTestSupport.h"
#include "TempHome.h"
#include "operations/OperationXml.h"
#include "platform/Diagnostics.h"
#include "platform/Errors.h"
#include "platform/Storage.h"
#include "platform/Text.h"
#include "SourceDir.h"

using namespace Velmora_;
using namespace morvex;
namespace fs = std::filesystem;

namespace {

struct RecentsFixture : testing::Test {
    // The store is one object for the whole process while each test has its own home folder, so a
    // cache left from an earlier test would describe files of another home.
    void SetUp() override { RecentsStore::Instance().ResetForTesting(); }
    void TearDown() override { RecentsStore::Instance().ResetForTesting(); }

    fs::path RecentsDir() const { return home.Home() / "LocalState" / "Recents"; }
    fs::path TempDir() const { return home.Home() / "TempState"; }
    FolderPtr Recents() const { return GetRecentsFolder(); }

    void WriteRecents(const std::string& body) {
        // Writes the file directly and does not touch the cache, so a test that has already loaded
        // sees the new list only through OnDisk.
        bridgetest::WriteText(RecentsDir() / "recents.xml", "<recentList><version>1.0</version>" + body + "</recentList>");
    }
    static std::string Entry(const std::string& orig, const std::string& saved, const std::string& local,
                             int collage = 0) {
        return "<recent><origImagePath>" + orig + "</origImagePath><savedImagePath>" + saved +
               "</savedImagePath><localImageFileName>" + local + "</localImageFileName><isCollageImage>" +
               std::to_string(collage) + "</isCollageImage></recent>";
    }
    // Goes through the cache, so after the first call it shows what the store remembers and not
    // necessarily what the file holds.
    std::vector<RecentRecord> Load(bool skipCollages = false) {
        std::vector<RecentRecord> list;
        RecentsStore::Instance().LoadRecents(Recents(), list, skipCollages);
        return list;
    }
    // What "recents.xml" holds now, read afresh.
    std::vector<RecentRecord> OnDisk() {
        RecentsStore::Instance().ResetForTesting();
        return Load();
    }
    // Plain text is enough for a photo here, because these tests only look at names and at whether
    // files exist, never at decoded pixels.
    FilePtr Photo(const std::string& name) {
        bridgetest::WriteText(home.Root() / "photos" / name, "not really a jpeg");
        return std::make_shared<platform::StorageFile>(home.Root() / "photos" / name, home.Root() / "photos", true);
    }

    // Being a member, the home is created before SetUp and removed after TearDown, so both resets
    // run while it still exists.
    testsupport::TempHome home;
};

OperationHistory Three(int32_t current) {
    OperationHistory h;
    h.Add(CBrightness::Create(1));
    h.Add(CContrast::Create(2));
    h.Add(CSharpen::Create(3));
    // Set after the additions, so the history ends at the requested position. Three(1) stops at
    // the contrast and leaves the sharpening beyond the current step, which makes a lost or
    // shifted index visible.
    h.SetCurrentIndex(current);
    return h;
}

}  // namespace

TEST_F(RecentsFixture, MissingListIsEmptyAndTheCacheIsReadOnce) {
    EXPECT_TRUE(Load().empty());
    WriteRecents(Entry("a.jpg", "", "x.jpg"));
    // A missing file is cached as an empty list, just like one that was read.
    EXPECT_TRUE(Load().empty());  // the empty cache, not the new file
    EXPECT_EQ(OnDisk().size(), 1u);
}

TEST_F(RecentsFixture, EntriesNeedAllThreePathsAndCollageMeansOne) {
    // The second entry has no savedImagePath element at all and is skipped, while an empty
    // element, as in the first, counts as present. The collage flag 2 is read as no collage, since
    // only 1 means one.
    WriteRecents(Entry("a.jpg", "", "a1.jpg", 2) +
                 "<recent><origImagePath>b.jpg</origImagePath><localImageFileName>b1.jpg</localImageFileName></recent>" +
                 Entry("c.jpg", "", "c1.jpg", 1));
    const auto list = Load();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].localImageFileName, L"a1.jpg");
    EXPECT_FALSE(list[0].isCollageImage);
    EXPECT_TRUE(list[1].isCollageImage);
}

TEST_F(RecentsFixture, CacheHoldsCollagesWhateverTheFirstCallerAsked) {
    WriteRecents(Entry("a.jpg", "", "a1.jpg") + Entry("c.jpg", "", "c1.jpg", 1));
    // The first caller leaves out collages. If the filter were applied while the cache is filled,
    // the next call would find one entry instead of two.
    EXPECT_EQ(Load(true).size(), 1u);
    EXPECT_EQ(Load(false).size(), 2u);
    EXPECT_EQ(Load(true).size(), 1u);
}

TEST_F(RecentsFixture, SavedWorkReplacesItsEntryAndMovesToTheFront) {
    WriteRecents(Entry("1.jpg", "s1.jpg", "l1.jpg") + Entry("2.jpg", "s2.jpg", "l2.jpg") +
                 Entry("3.jpg", "s3.jpg", "l3.jpg") + Entry("4.jpg", "s4.jpg", "l4.jpg"));
    // The match is made on the saved path s3.jpg, although the original path differs. The entry
    // takes the new original but keeps its local name l3.jpg over the new.jpg passed in, so the
    // work goes on using the files it has.
    RecentsStore::Instance().AddRecent(nullptr, L"other.jpg", L"s3.jpg", L"new.jpg", Three(2), false);
    const auto list = OnDisk();
    // Still four entries: the old one is replaced, not repeated.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].origImagePath, L"other.jpg");
    EXPECT_EQ(list[0].localImageFileName, L"l3.jpg");
    // A history is stored under the local picture's name with ".xml" added.
    EXPECT_TRUE(fs::exists(RecentsDir() / "l3.jpg.xml"));
}

TEST_F(RecentsFixture, UnsavedWorkNeverReplacesADifferentWork) {
    WriteRecents(Entry("a.jpg", "", "la.jpg") + Entry("b.jpg", "saved-b.jpg", "lb.jpg"));
    // The saved path is empty here and in the entry for a.jpg. Two empty paths must not count as
    // the same saved work, or c.jpg would push out a.jpg.
    RecentsStore::Instance().AddRecent(nullptr, L"c.jpg", L"", L"lc.jpg", OperationHistory(), false);
    auto list = OnDisk();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].localImageFileName, L"lc.jpg");
    EXPECT_EQ(list[1].localImageFileName, L"la.jpg");
    // The same unsaved photo again replaces its own entry.
    RecentsStore::Instance().AddRecent(nullptr, L"a.jpg", L"", L"ignored.jpg", OperationHistory(), false);
    list = OnDisk();
    ASSERT_EQ(list.size(), 3u);
    // The local name stays la.jpg and the one passed in is dropped, as for saved work.
    EXPECT_EQ(list[0].localImageFileName, L"la.jpg");
}

TEST_F(RecentsFixture, SavingAnOpenedPhotoReplacesItsUnsavedEntry) {
    WriteRecents(Entry("b.jpg", "s-b.jpg", "lb.jpg") + Entry("a.jpg", "", "la.jpg"));
    // No entry has the saved path s-a.jpg yet, so the match falls to the entry with the same
    // original and no saved path. That entry gains the saved path and moves to the front instead
    // of leaving an unsaved twin behind.
    RecentsStore::Instance().AddRecent(nullptr, L"a.jpg", L"s-a.jpg", L"ignored.jpg", OperationHistory(), false);
    const auto list = OnDisk();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].savedImagePath, L"s-a.jpg");
    EXPECT_EQ(list[0].localImageFileName, L"la.jpg");
    EXPECT_EQ(list[1].localImageFileName, L"lb.jpg");
}

TEST_F(RecentsFixture, AddingBeyondTheLimitDropsTheOldestWithItsFiles) {
    // The setting "0" stands for a limit of 25, which the entries l0 to l24 fill exactly.
    platform::ApplicationData::Current().LocalSettings()->Insert(L"recentMax", L"0");
    std::string body;
    for (int i = 0; i < 25; ++i) {
        const std::string n = std::to_string(i);
        body += Entry(n + ".jpg", "s" + n + ".jpg", "l" + n + ".jpg");
        bridgetest::WriteText(RecentsDir() / ("l" + n + ".jpg"), "x");
        bridgetest::WriteText(RecentsDir() / ("l" + n + ".jpg.xml"), "<history/>");
    }
    WriteRecents(body);
    // With a photo given and no local name, the store has to choose a name itself and copy the
    // picture in under it.
    RecentsStore::Instance().AddRecent(Photo("new.jpg"), L"C:\\pics\\new.jpg", L"out.jpg", L"", Three(1), false);
    const auto list = OnDisk();
    ASSERT_EQ(list.size(), 25u);
    EXPECT_EQ(list[0].savedImagePath, L"out.jpg");
    // The chosen name is not fixed, so only its extension is checked. It has to be that of the
    // photo.
    EXPECT_EQ(list[0].localImageFileName.substr(list[0].localImageFileName.size() - 4), L".jpg");
    EXPECT_TRUE(fs::exists(RecentsDir() / list[0].localImageFileName));
    // The list runs from newest to oldest, so l24 is the one to go, with both its picture and its
    // history, while its neighbour l23 stays.
    EXPECT_FALSE(fs::exists(RecentsDir() / "l24.jpg"));
    EXPECT_FALSE(fs::exists(RecentsDir() / "l24.jpg.xml"));
    EXPECT_TRUE(fs::exists(RecentsDir() / "l23.jpg"));
}

TEST(RecentMaxSetting, IndexesAndDefault) {
    testsupport::TempHome home;
    auto settings = platform::ApplicationData::Current().LocalSettings();
    EXPECT_EQ(GetRecentMaxSetting(), 25);
    // The setting is an index kept as text: "1" gives 50 and "2" gives 100. Negative, unknown and
    // non-numeric values fall back to 25 instead of failing.
    for (auto [text, limit] : std::vector<std::pair<std::wstring, int>>{
             {L"1", 50}, {L"2", 100}, {L"-1", 25}, {L"0", 25}, {L"7", 25}, {L"x", 25}}) {
        settings->Insert(L"recentMax", text);
        EXPECT_EQ(GetRecentMaxSetting(), limit);
    }
}

TEST_F(RecentsFixture, ConcurrentAdditionsAreAllKept) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([i] {
            // Every thread adds a different work. If two additions read the same list and each
            // wrote back its own version, one would be lost and fewer than 8 names would remain.
            const std::wstring n = std::to_wstring(i);
            RecentsStore::Instance().AddRecent(nullptr, n + L".jpg", L"saved" + n + L".jpg", L"l" + n + L".jpg",
                                               OperationHistory(), false);
        });
    for (auto& t : threads) t.join();
    const auto list = OnDisk();
    // The threads finish in no fixed order, so the names are compared as a set and not by
    // position.
    std::set<std::wstring> names;
    for (const auto& r : list) names.insert(r.localImageFileName);
    EXPECT_EQ(names.size(), 8u);
}

TEST_F(RecentsFixture, DeleteAllFinishesBeforeLaterAdditions) {
    WriteRecents(Entry("a.jpg", "sa.jpg", "la.jpg"));
    bridgetest::WriteText(RecentsDir() / "la.jpg", "x");
    // Fills the cache first, so the deletion has to clear the remembered entry as well as the
    // files.
    Load();
    RecentsStore::Instance().DeleteAllRecents();
    // Added right after the deletion is asked for. It must neither be swept away with the old
    // works nor bring the old entry back.
    RecentsStore::Instance().AddRecent(nullptr, L"b.jpg", L"sb.jpg", L"lb.jpg", OperationHistory(), false);
    EXPECT_FALSE(fs::exists(RecentsDir() / "la.jpg"));
    const auto list = OnDisk();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].localImageFileName, L"lb.jpg");
}

TEST_F(RecentsFixture, DeleteAndPurgeStayInsideTheStore) {
    bridgetest::WriteText(home.Home() / "LocalState" / "keep.txt", "precious");
    // Seen from the Recents folder, "../keep.txt" is the file in LocalState written above. The
    // entry is also marked as a collage, so the purge has a reason to act on it. Either call may
    // take the entry off the list, but neither may follow the path to the file.
    WriteRecents(Entry("a.jpg", "sa.jpg", "../keep.txt", 1) + Entry("b.jpg", "sb.jpg", "lb.jpg"));
    bridgetest::WriteText(RecentsDir() / "lb.jpg", "x");
    RecentsStore::Instance().DeleteRecent(L"../keep.txt");
    RecentsStore::Instance().PurgeCollageEntries();
    EXPECT_TRUE(fs::exists(home.Home() / "LocalState" / "keep.txt"));
    RecentsStore::Instance().DeleteRecent(L"lb.jpg");
    EXPECT_FALSE(fs::exists(RecentsDir() / "lb.jpg"));
    EXPECT_TRUE(OnDisk().empty());
}

TEST_F(RecentsFixture, SharedPhotoKeepsItsFileNameAndExtension) {
    // The name has two dots, so the extension must be taken from the last one. The original is
    // listed by file name and not by the full path passed in.
    RecentsStore::Instance().AddSharedRecent(Photo("a.b.jpg"), L"C:\\shared\\a.b.jpg", L"");
    RecentRecord latest;
    RecentsStore::Instance().GetLatestRecent(latest);
    EXPECT_EQ(latest.origImagePath, L"a.b.jpg");
    EXPECT_EQ(latest.localImageFileName.substr(latest.localImageFileName.size() - 4), L".jpg");
    ASSERT_TRUE(latest.localImageFile);
    EXPECT_TRUE(fs::exists(latest.localImageFile->FsPath()));
}

TEST_F(RecentsFixture, HistoryFiles) {
    OperationHistory h = Three(1);
    h.SetFirstIndex(1);
    // Saving takes the complete file name, while LoadHistory takes the picture's name and adds
    // ".xml" itself.
    RecentsStore::SaveHistoryFile(Recents(), L"w.jpg.xml", h);
    OperationHistory back;
    RecentsStore::LoadHistory(Recents(), L"w.jpg", back);
    // All three operations come back although the current index is 1, so steps beyond the current
    // one survive the trip.
    EXPECT_EQ(back.GetCount(), 3u);
    EXPECT_EQ(back.GetFirstIndex(), 1);
    EXPECT_EQ(back.GetCurrentIndex(), 1);

    bridgetest::WriteText(RecentsDir() / "m.jpg.xml",
                          "<history><firstOperationIndex>0</firstOperationIndex><operationList><operation><type>"
                          "brightness</type><delta>3</delta></operation></operationList></history>");
    RecentsStore::LoadHistory(Recents(), L"m.jpg", back);
    EXPECT_EQ(back.GetCount(), 1u);
    // The file gives no lastOperationIndex, and its single operation still becomes the current
    // one.
    EXPECT_EQ(back.GetCurrentIndex(), 0);

    bridgetest::WriteText(RecentsDir() / "f.jpg.xml",
                          "<history><lastOperationIndex>0</lastOperationIndex><operationList><operation><type>"
                          "brightness</type><delta>3</delta></operation><operation><type>contrast</type><delta>3"
                          "</delta></operation></operationList><frame>10016</frame></history>");
    RecentsStore::LoadHistory(Recents(), L"f.jpg", back);
    // The frame stands outside the operation list here. Loading first cuts the list at
    // lastOperationIndex 0, which drops the contrast, and then adds the frame as the operation at
    // index 1. The count of 2 is therefore brightness and frame.
    ASSERT_EQ(back.GetCount(), 2u);
    EXPECT_EQ(back.GetCurrentIndex(), 1);
    FrameParams f;
    f = *PayloadIf<CFrame>(*back.GetAt(1));
    EXPECT_EQ(f.id, 10016);
    // The file holds only the frame's id, so this value comes from the defaults.
    EXPECT_EQ(f.blurRadius, 10.0f);

    bridgetest::WriteText(RecentsDir() / "bad.jpg.xml", "<history><oops");
    RecentsStore::LoadHistory(Recents(), L"bad.jpg", back);
    // back still held two operations from the load above. A file that can't be parsed must empty
    // it, not leave the previous work's steps in place.
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_EQ(back.GetCurrentIndex(), -1);
}

TEST_F(RecentsFixture, TemporaryImageRoundTrips) {
    RecentsStore::DeleteTempImage();  // nothing there: nothing happens
    RecentsStore::SaveTempImage(L"C:\\a.jpg", L"", L"tempImage.jpg", OperationHistory());
    XmlDocument doc;
    ASSERT_TRUE(LoadXmlFile(doc, TempDir() / "tempImage.xml"));
    EXPECT_TRUE(doc.child("tempImage").child("version"));
    EXPECT_TRUE(doc.child("tempImage").child("recent"));
    // An empty history is left out of the file altogether, and loading has to take its absence as
    // empty, with a current index of -1.
    EXPECT_FALSE(doc.child("tempImage").child("history"));
    RecentRecord empty;
    RecentsStore::LoadTempImage(empty);
    EXPECT_EQ(empty.origImagePath, L"C:\\a.jpg");
    EXPECT_TRUE(empty.history.IsEmpty());
    EXPECT_EQ(empty.history.GetCurrentIndex(), -1);
    // No picture has been written yet. The record still loads, only without a file.
    EXPECT_FALSE(empty.localImageFile);

    RecentsStore::SaveTempImage(L"C:\\a.jpg", L"s.jpg", L"tempImage.jpg", Three(1));
    bridgetest::WriteText(TempDir() / "tempImage.jpg", "x");
    RecentRecord three;
    RecentsStore::LoadTempImage(three);
    EXPECT_EQ(three.history.GetCount(), 3u);
    EXPECT_EQ(three.history.GetCurrentIndex(), 1);
    ASSERT_TRUE(three.localImageFile);
    EXPECT_EQ(three.localImageFile->FsPath(), TempDir() / "tempImage.jpg");

    // A recent work's file resolves in the store.
    bridgetest::WriteText(RecentsDir() / "work.jpg", "x");
    // Any local name other than that of the temporary picture refers to a work in the Recents
    // folder, so the same record leads to another folder here.
    RecentsStore::SaveTempImage(L"C:\\a.jpg", L"", L"work.jpg", Three(0));
    RecentRecord work;
    RecentsStore::LoadTempImage(work);
    ASSERT_TRUE(work.localImageFile);
    EXPECT_EQ(work.localImageFile->FsPath(), RecentsDir() / "work.jpg");

    RecentsStore::DeleteTempImage();
    EXPECT_FALSE(fs::exists(TempDir() / "tempImage.xml"));
    // With nothing stored, the load must leave the caller's record as it was, so a value is
    // planted to show it.
    RecentRecord untouched;
    untouched.origImagePath = L"kept";
    RecentsStore::LoadTempImage(untouched);
    EXPECT_EQ(untouched.origImagePath, L"kept");
}

TEST_F(RecentsFixture, ResumedExampleTakesThePictureOfThePackage) {
    // The original path points into the package with backslashes, and the sample list names the
    // same picture.
    const fs::path samples = home.PackageDir() / "Assets" / "samples";
    bridgetest::WriteText(samples / "samples.xml",
                          "<sampleList><sample><origImagePath>Assets\\samples\\ex.jpg</origImagePath><savedImagePath/>"
                          "<localImageFileName>ex.jpg</localImageFileName></sample></sampleList>");
    bridgetest::WriteText(samples / "ex.jpg", "example");
    // Another work's copies that must not be taken.
    bridgetest::WriteText(RecentsDir() / "ex.jpg", "someone else's");
    bridgetest::WriteText(TempDir() / "tempImage.jpg", "the last opened photo");
    // Three folders now hold a candidate picture. The original path has to decide for the package,
    // although Recents has a file with exactly the same local name.
    RecentsStore::SaveTempImage(L"Assets\\samples\\ex.jpg", L"", L"ex.jpg", OperationHistory());
    RecentRecord record;
    RecentsStore::LoadTempImage(record);
    ASSERT_TRUE(record.localImageFile);
    // Both sides are normalised because the same file may be reached through differently spelt
    // paths.
    EXPECT_EQ(fs::weakly_canonical(record.localImageFile->FsPath()), fs::weakly_canonical(samples / "ex.jpg"));

    std::vector<RecentRecord> list;
    RecentsStore::LoadSamples(GetSamplesFolder(), list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].localImageFileName, L"ex.jpg");
}

TEST(BundledExamples, ListedWithTheirPicturesAndHistories) {
    // Reads the examples in the source tree, so a picture or history missing beside the list fails
    // here.
    const fs::path dir = testsupport::SourceDir() / "Assets" / "samples";
    auto folder = std::make_shared<platform::StorageFolder>(dir, dir, true);
    std::vector<RecentRecord> list;
    RecentsStore::LoadSamples(folder, list);
    ASSERT_GE(list.size(), 2u);
    for (const RecentRecord& r : list) {
        SCOPED_TRACE(platform::ToUtf8(r.localImageFileName));
        EXPECT_TRUE(fs::exists(dir / r.localImageFileName));
        OperationHistory h;
        RecentsStore::LoadHistory(folder, r.localImageFileName, h);
        // A missing or unreadable history would leave h empty, so a count above 0 shows that the
        // example really has its steps.
        EXPECT_GT(h.GetCount(), 0u);
    }
}

TEST_F(RecentsFixture, AsynchronousTemporaryImageWritesItsOwnCopy) {
    OperationHistory h = Three(2);
    platform::Event saved;
    RecentsStore::SaveTempImageAsync(L"C:\\a.jpg", L"", L"tempImage.jpg", h, [&] { saved.Set(); });
    // Clearing the history at once, perhaps before the write has begun, shows that the write works
    // from its own copy.
    h.Clear();  // later changes do not reach the file
    // Also keeps the event alive until the callback has used it, since the callback holds a
    // reference to it.
    ASSERT_TRUE(saved.WaitFor(std::chrono::seconds(10)));
    RecentRecord record;
    RecentsStore::LoadTempImage(record);
    EXPECT_EQ(record.history.GetCount(), 3u);
    EXPECT_EQ(record.history.GetCurrentIndex(), 2);
}

namespace {

// Writes asked one after another land in that order, however the pool runs
// them: an older copy never replaces a newer one, and a deletion stays done.
TEST_F(RecentsFixture, TemporaryImageWritesAndDeletionsTakeEffectInTheOrderAsked) {
    // Atomic because the callbacks run on other threads.
    std::atomic<int> finished{0};
    constexpr int kWrites = 40;
    for (int i = 0; i < kWrites; ++i)
        RecentsStore::SaveTempImageAsync(L"C:\\a.jpg", L"", L"tempImage.jpg", Three(i % 3), [&] { ++finished; });
    platform::Event last;
    // The last request names another picture, so its record can't be mistaken for one of the 40
    // before it.
    RecentsStore::SaveTempImageAsync(L"C:\\a.jpg", L"", L"last.jpg", Three(1), [&] { last.Set(); });
    ASSERT_TRUE(last.WaitFor(std::chrono::seconds(10)));
    // The last callback may arrive before some earlier ones, so the others are waited for as well,
    // for about 5 seconds at most. Only then is it certain that no older write can still replace
    // the file.
    for (int n = 0; finished < kWrites && n < 1000; ++n) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(finished, kWrites);
    RecentRecord record;
    RecentsStore::LoadTempImage(record);
    EXPECT_EQ(record.localImageFileName, L"last.jpg");
    EXPECT_EQ(record.history.GetCurrentIndex(), 1);

    // Writes still on their way when the work is closed stay undone.
    finished = 0;
    for (int i = 0; i < kWrites; ++i)
        RecentsStore::SaveTempImageAsync(L"C:\\a.jpg", L"", L"tempImage.jpg", Three(0), [&] { ++finished; });
    // The deletion is asked for after 40 writes and has no callback, so the test waits for the
    // writes by count and then watches for the file to go.
    RecentsStore::DeleteTempImageAsync();
    for (int n = 0; finished < kWrites && n < 1000; ++n) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(finished, kWrites);
    // Only the deletion can still be on its way.
    for (int n = 0; fs::exists(TempDir() / "tempImage.xml") && n < 1000; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A write that landed after the deletion would bring the file back and fail here.
    EXPECT_FALSE(fs::exists(TempDir() / "tempImage.xml"));
}

}  // namespace

namespace {

std::string HistoryXml(size_t records, const std::string& root = "history") {
    std::string ops;
    // One record is 62 characters, so 64 for each lets the string grow without being moved.
    ops.reserve(records * 64);
    for (size_t i = 0; i < records; ++i) ops += "<operation><type>brightness</type><delta>1</delta></operation>";
    return "<" + root + "><firstOperationIndex>0</firstOperationIndex><lastOperationIndex>" +
           std::to_string(records) + "</lastOperationIndex><operationList>" + ops + "</operationList></" + root + ">";
}

struct HostileStores : RecentsFixture {
    void SetUp() override {
        RecentsFixture::SetUp();
        // Notices and log lines are collected for the whole process. The tests below count them
        // exactly, so those of earlier tests must be gone.
        platform::ResetDiagnosticsForTesting();
    }
    void TearDown() override {
        platform::ResetDiagnosticsForTesting();
        RecentsFixture::TearDown();
    }
    // A sparse file of 2 GB that begins with text.
    static void Sparse(const fs::path& p, const std::string& start) {
        bridgetest::WriteText(p, start);
        // Extending the file adds zeros without writing them, which makes the size real at next to
        // no cost. The 2 is widened first because 2 << 30 does not fit an int.
        fs::resize_file(p, uint64_t(2) << 30);
    }
};

TEST_F(HostileStores, AHistoryLoadsInTimeLinearInItsRecordsUpToTheLimitAndIsRefusedPastIt) {
    const auto start = std::chrono::steady_clock::now();
    // Exactly at the limit is still accepted, and one record more is refused below.
    bridgetest::WriteText(RecentsDir() / "big.jpg.xml", HistoryXml(kMaxHistoryRecords));
    OperationHistory back;
    EXPECT_TRUE(RecentsStore::LoadHistory(Recents(), L"big.jpg", back));
    EXPECT_EQ(back.GetCount(), kMaxHistoryRecords);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    bridgetest::WriteText(RecentsDir() / "over.jpg.xml", HistoryXml(kMaxHistoryRecords + 1));
    std::string problem;
    EXPECT_FALSE(RecentsStore::LoadHistory(Recents(), L"over.jpg", back, &problem));
    // back held a full history from the load before, so this also shows that a refusal clears it
    // and leaves no stale steps.
    EXPECT_TRUE(back.IsEmpty());
    // The message has to name the limit, so that the reader learns why the history was refused.
    EXPECT_NE(problem.find(std::to_string(kMaxHistoryRecords)), std::string::npos) << problem;

    // The temporary image is held to the same limit and says it dropped the work, once.
    bridgetest::WriteText(TempDir() / "tempImage.xml",
                          "<tempImage><recent><origImagePath>a</origImagePath><savedImagePath/><localImageFileName>"
                          "tempImage.jpg</localImageFileName></recent>" +
                              HistoryXml(kMaxHistoryRecords + 1) + "</tempImage>");
    RecentRecord temp;
    EXPECT_FALSE(RecentsStore::LoadTempImage(temp, &problem));
    EXPECT_TRUE(temp.history.IsEmpty());
    EXPECT_FALSE(RecentsStore::LoadTempImage(temp));
    EXPECT_EQ(platform::TakeNotices().size(), 1u);
}

TEST_F(HostileStores, OversizedStoredFilesAreRefusedBeforeTheyAreRead) {
    Sparse(RecentsDir() / "recents.xml", "<recentList>");
    Sparse(RecentsDir() / "w.jpg.xml", "<history>");
    Sparse(TempDir() / "tempImage.xml", "<tempImage>");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Load().empty());
    OperationHistory history;
    std::string problem;
    EXPECT_FALSE(RecentsStore::LoadHistory(Recents(), L"w.jpg", history, &problem));
    EXPECT_FALSE(problem.empty());
    RecentRecord temp;
    EXPECT_FALSE(RecentsStore::LoadTempImage(temp));
    // The bound covers three files of 2 GB each, too much to read in a second, so the refusals
    // must rest on the size alone.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // This loader reports the failure by throwing, unlike the store's calls above, which return
    // false.
    EXPECT_THROW(LoadXmlFileSync(std::make_shared<platform::StorageFile>(TempDir() / "tempImage.xml", TempDir(), true)),
                 platform::PlatformException);
}

TEST_F(HostileStores, PicturesBehindLinksThatLeaveTheirFolderAreReportedNotThrown) {
    bridgetest::WriteText(home.Root() / "outside.jpg", "secret");
    fs::create_directories(TempDir());
    // The link lies in the right folder under the right name, and only its target is outside, so a
    // check of the name alone would accept it.
    fs::create_symlink(home.Root() / "outside.jpg", TempDir() / "tempImage.jpg");
    RecentsStore::SaveTempImage(L"/photos/a.jpg", L"", L"tempImage.jpg", Three(0));
    RecentRecord temp;
    std::string problem;
    EXPECT_FALSE(RecentsStore::LoadTempImage(temp, &problem));
    // The failure is reported through the result and the message, and the record must not carry a
    // file that leads outside.
    EXPECT_FALSE(temp.localImageFile);
    EXPECT_FALSE(problem.empty());
    const auto notices = platform::TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(L"dropped"), std::wstring::npos);

    WriteRecents(Entry("/photos/b.jpg", "", "b.jpg"));
    fs::create_symlink(home.Root() / "outside.jpg", RecentsDir() / "b.jpg");
    RecentRecord latest;
    EXPECT_FALSE(RecentsStore::Instance().GetLatestRecent(latest, &problem));
    EXPECT_FALSE(latest.localImageFile);
    // The entry's name is still filled in although its picture is refused, so the caller can tell
    // which work failed.
    EXPECT_EQ(latest.localImageFileName, L"b.jpg");
}

TEST_F(HostileStores, AMalformedTemporaryImageIsDroppedWithANotice) {
    // The elements are never closed, so parsing fails before any record can be read.
    bridgetest::WriteText(TempDir() / "tempImage.xml", "<tempImage><recent>");
    RecentRecord temp;
    EXPECT_FALSE(RecentsStore::LoadTempImage(temp));
    const auto notices = platform::TakeNotices();
    // Unsaved work must not vanish silently: the user gets exactly one notice and the log exactly
    // one line.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(L"could not be read"), std::wstring::npos);
    const auto logged = platform::LoggedDiagnosticsForTesting();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("unsaved work dropped"), std::string::npos);
}

}  // namespace
