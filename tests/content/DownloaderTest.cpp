// The downloader through real HTTPS transfers against the loopback content
// server: addresses, one transfer per address, progress, and every bad
// answer ending its entry once with no file left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "PackServer.h"
#include "ScopedEnv.h"
#include "TempHome.h"
#include "content/AddonsMgr.h"
#include "content/downloader/Downloader.h"
#include "platform/Storage.h"
#include "platform/Text.h"
#include "platform/Threading.h"

using Velmora_::CDownloader;
namespace fs = std::filesystem;

namespace {

// Counts the completion calls and keeps the file of the last one. The event is set last, after the
// count and the file are stored, so a test that has returned from Wait can read both.
struct Completion : CDownloader::OnCompleteHandler {
    void OnComplete(std::shared_ptr<platform::StorageFile> f) override {
        std::lock_guard<std::mutex> g(mutex);
        ++calls;
        file = std::move(f);
        done.Set();
    }
    // Gives false after 30 seconds, so a transfer that never ends fails its test instead of
    // hanging the run.
    bool Wait() { return done.WaitFor(std::chrono::seconds(30)); }
    std::mutex mutex;
    int calls = 0;
    std::shared_ptr<platform::StorageFile> file;
    platform::Event done;
};

// Keeps the percents in the order they arrive. The mutex lets a test read the list while reports
// may still come from another thread.
struct Progress : CDownloader::OnProgressHandler {
    void OnProgress(int percent, int scale) override {
        std::lock_guard<std::mutex> g(mutex);
        EXPECT_EQ(scale, 100);
        seen.push_back(percent);
    }
    std::mutex mutex;
    std::vector<int> seen;
};

// A file that cannot be opened reads as empty.
std::vector<char> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts regular files only, each adding one; folders add nothing. The temporary folder must
// exist, as directory_iterator throws without it.
size_t TempFileCount() {
    const fs::path temp = platform::ApplicationData::Current().TemporaryFolder()->FsPath();
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(temp)) n += e.is_regular_file();
    return n;
}

class DownloaderTest : public testing::Test {
protected:
    // The downloader is shared by all the tests here, so limits that one test changes are put back
    // in TearDown.
    void SetUp() override { saved_ = downloader.GetTransferLimits(); }
    void TearDown() override {
        downloader.SetTransferLimits(saved_);
        // The fixture's members are destroyed only after TearDown, so work still in the pool gets
        // up to 30 seconds to finish while home exists.
        platform::ThreadPool::Instance().WaitIdle(std::chrono::seconds(30));
    }
    // Builds the item for a pack key. The address is worked out at this moment from the server in
    // force, so a test must choose its server or mode before it calls this. The byte limit is the
    // size the add-ons manager gives for the key.
    CDownloader::DownloadItem Request(const std::wstring& key, std::shared_ptr<Completion> done,
                                      std::shared_ptr<Progress> progress = nullptr) {
        CDownloader::DownloadItem item;
        item.address = CDownloader::GetServerName(key, L"");
        item.complete = std::move(done);
        item.progress = std::move(progress);
        item.maxBytes = uint64_t(morvex::CAddonsMgr::GetInstance().GetSize(platform::ToUtf8(key)));
        return item;
    }
    testsupport::TempHome home;
    CDownloader& downloader = CDownloader::GetInstance();
    CDownloader::TransferLimits saved_;
};

TEST_F(DownloaderTest, ServerNamesFollowTheNameRulesUnderTheBaseAddress) {
    testsupport::ScopedEnv server("VELMORA_PACK_SERVER");
    server.Unset();
    const std::wstring first = platform::FromUtf8(morvex::CAddonsMgr::kFirstBaseAddress);
    // The key and the name on the server can differ: seffects1 becomes aseffects1 and seffects8
    // becomes seffects8hr, while seffects12_1 stays as it is. The match is case-sensitive, so
    // Seffects1 is left alone.
    EXPECT_EQ(CDownloader::GetServerName(L"seffects1", L""), first + L"aseffects1");
    EXPECT_EQ(CDownloader::GetServerName(L"seffects8", L""), first + L"seffects8hr");
    EXPECT_EQ(CDownloader::GetServerName(L"seffects12_1", L""), first + L"seffects12_1");
    EXPECT_EQ(CDownloader::GetServerName(L"Seffects1", L""), first + L"Seffects1");
    // One base address: a failed address has no next one.
    EXPECT_EQ(CDownloader::GetServerName(L"seffects1", first + L"aseffects1"), L"");
    EXPECT_EQ(CDownloader::GetServerName(L"seffects1", L"https://elsewhere/x"), L"");

    // The setting moves the base address; the environment overrides the setting.
    platform::ApplicationData::Current().LocalSettings()->Insert(CDownloader::kServerSettingKey,
                                                                 L"https://mine.example/packs");
    // The base has no slash at its end here, so one is put in before the name.
    EXPECT_EQ(CDownloader::GetServerName(L"fonts2", L""), L"https://mine.example/packs/fonts2");
    server.Set("https://127.0.0.1:9");
    EXPECT_EQ(CDownloader::GetServerName(L"fonts2", L""), L"https://127.0.0.1:9/fonts2");
}

TEST_F(DownloaderTest, PercentIsWholeAndZeroWhileTheTotalIsUnknown) {
    struct Case {
        uint64_t total, received;
        uint16_t percent;
    } cases[] = {{1000, 999, 99}, {1000, 1000, 100}, {0, 0, 0}, {0, 500, 0}, {3, 1, 33}, {1000, 1500, 100}};
    // The percent is cut, not rounded: 999 of 1000 is 99.9 and gives 99. More bytes than the
    // total, 1500 of 1000, stay at 100, and a total of 0 gives 0 instead of a division by zero.
    for (const Case& c : cases) EXPECT_EQ(CDownloader::Percent(c.total, c.received), c.percent) << c.received;
}

TEST_F(DownloaderTest, APackArrivesWholeInANewTemporaryFileWithProgressTo100) {
    testsupport::PackServer server;
    auto done = std::make_shared<Completion>();
    auto progress = std::make_shared<Progress>();
    ASSERT_TRUE(downloader.Download(Request(L"seffects8", done, progress)));
    ASSERT_TRUE(done->Wait());
    ASSERT_TRUE(done->file);
    EXPECT_EQ(done->calls, 1);
    EXPECT_EQ(done->file->FsPath().parent_path(), platform::ApplicationData::Current().TemporaryFolder()->FsPath());
    const std::string name = done->file->FsPath().filename().string();
    // The 52 characters are 10 for the opening part, 36 between the braces and 6 for the ending,
    // which therefore starts at 46.
    ASSERT_EQ(name.size(), 52u);
    EXPECT_EQ(name.substr(0, 10), "download-{");
    EXPECT_EQ(name.substr(46), "}.part");
    EXPECT_EQ(Bytes(done->file->FsPath()), Bytes(fs::path(VELMORA_SERVER_DIR) / "seffects8hr"));
    {
        std::lock_guard<std::mutex> g(progress->mutex);
        ASSERT_FALSE(progress->seen.empty());
        EXPECT_EQ(progress->seen.back(), 100);
        // The percents must rise strictly, so the same percent is not reported twice.
        for (size_t i = 1; i < progress->seen.size(); ++i) EXPECT_LT(progress->seen[i - 1], progress->seen[i]);
    }
    // This is checked right after Wait, without waiting for the pool, so the entry must have left
    // the queue before OnComplete signals. A handler can then ask for the same address again.
    EXPECT_EQ(downloader.QueuedCount(), 0u);

    // Once done, the same pack can be asked for again.
    auto again = std::make_shared<Completion>();
    // The count runs on across tests, so it is compared with its value before the request and not
    // with a fixed number.
    const uint64_t started = downloader.StartedCount();
    ASSERT_TRUE(downloader.Download(Request(L"seffects8", again)));
    ASSERT_TRUE(again->Wait());
    EXPECT_TRUE(again->file);
    EXPECT_EQ(downloader.StartedCount(), started + 1);
}

TEST_F(DownloaderTest, TwoRequestsForOneAddressMakeOneTransfer) {
    testsupport::PackServer server;
    auto first = std::make_shared<Completion>(), second = std::make_shared<Completion>();
    const uint64_t started = downloader.StartedCount();
    ASSERT_TRUE(downloader.Download(Request(L"fonts2", first)));
    // The address is still taken by the first request, so this one is turned down and its handler
    // is dropped, not joined to the running transfer.
    EXPECT_FALSE(downloader.Download(Request(L"fonts2", second)));
    ASSERT_TRUE(first->Wait());
    EXPECT_TRUE(first->file);
    // Waiting for the pool first means a late call to the second handler would be seen by the next
    // check.
    platform::ThreadPool::Instance().WaitIdle(std::chrono::seconds(30));
    EXPECT_EQ(second->calls, 0);
    EXPECT_EQ(downloader.StartedCount(), started + 1);
}

TEST_F(DownloaderTest, EveryBadAnswerFailsOnceAndLeavesNoFile) {
    testsupport::PackServer server;
    CDownloader::TransferLimits quick;
    // Tight low-speed limits let the slow/ answer be given up well within the 30 seconds of Wait.
    quick.lowSpeedBytes = 1000;
    quick.lowSpeedSeconds = 1;
    downloader.SetTransferLimits(quick);
    const char* modes[] = {"status/404/", "status/500/", "status/403/", "long/", "long-unsized/",
                           "redirect-http/", "slow/", "no-such-folder/"};
    for (const char* mode : modes) {
        SCOPED_TRACE(mode);
        server.UseMode(mode);
        auto done = std::make_shared<Completion>();
        ASSERT_TRUE(downloader.Download(Request(L"fonts5", done)));
        ASSERT_TRUE(done->Wait());
        // Wait returns from inside the completion call, so the pool must go idle before a second
        // call or a leftover file can be ruled out.
        platform::ThreadPool::Instance().WaitIdle(std::chrono::seconds(30));
        EXPECT_EQ(done->calls, 1);
        // A failure is told by a null file.
        EXPECT_FALSE(done->file);
        EXPECT_EQ(downloader.QueuedCount(), 0u);
        EXPECT_EQ(TempFileCount(), 0u);
    }
    // A redirect to another HTTPS address is followed.
    server.UseMode("redirect-https/");
    auto done = std::make_shared<Completion>();
    ASSERT_TRUE(downloader.Download(Request(L"fonts5", done)));
    ASSERT_TRUE(done->Wait());
    EXPECT_TRUE(done->file);
}

TEST_F(DownloaderTest, PlainHttpAndUntrustedCertificatesAreRefused) {
    testsupport::PackServer server;
    auto plain = std::make_shared<Completion>();
    setenv("VELMORA_PACK_SERVER", ("http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/").c_str(), 1);
    // The request itself is accepted; the refusal arrives later through OnComplete with a null
    // file.
    ASSERT_TRUE(downloader.Download(Request(L"fonts5", plain)));
    ASSERT_TRUE(plain->Wait());
    EXPECT_FALSE(plain->file);

    server.UseMode("");
    // Without this CA file the certificate of the loopback server cannot be verified.
    unsetenv("VELMORA_PACK_CA_FILE");
    auto untrusted = std::make_shared<Completion>();
    ASSERT_TRUE(downloader.Download(Request(L"fonts5", untrusted)));
    ASSERT_TRUE(untrusted->Wait());
    EXPECT_FALSE(untrusted->file);
    platform::ThreadPool::Instance().WaitIdle(std::chrono::seconds(30));
    EXPECT_EQ(TempFileCount(), 0u);
}

TEST_F(DownloaderTest, ATemporaryFileThatCannotBeMadeEndsTheEntry) {
    testsupport::PackServer server;
    fs::create_directories(home.Home());
    // A plain file takes the name of the temporary folder, so the folder cannot be made and no
    // file can be opened in it.
    std::ofstream(home.Home() / "TempState") << "not a folder";
    auto done = std::make_shared<Completion>();
    ASSERT_TRUE(downloader.Download(Request(L"fonts5", done)));
    ASSERT_TRUE(done->Wait());
    EXPECT_FALSE(done->file);
    platform::ThreadPool::Instance().WaitIdle(std::chrono::seconds(30));
    EXPECT_EQ(downloader.QueuedCount(), 0u);
    // The address is free again.
    fs::remove(home.Home() / "TempState");
    auto next = std::make_shared<Completion>();
    ASSERT_TRUE(downloader.Download(Request(L"fonts5", next)));
    ASSERT_TRUE(next->Wait());
    EXPECT_TRUE(next->file);
}

}  // namespace

namespace {

TEST_F(DownloaderTest, ACancelledDownloadStopsAndLeavesNoFile) {
    testsupport::PackServer server;
    // The transfer limits are left alone here, so that the cancel ends the slow transfer and not a
    // tight low-speed limit.
    server.UseMode("slow/");
    auto done = std::make_shared<Completion>();
    auto progress = std::make_shared<Progress>();
    const auto item = Request(L"fonts5", done, progress);
    ASSERT_TRUE(downloader.Download(item));
    // Wait until the body has begun to arrive, then cancel.
    for (int i = 0; i < 500 && TempFileCount() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop gives up after 500 waits of 10 ms, about 5 seconds; this stops the test if no file
    // has appeared by then.
    ASSERT_EQ(TempFileCount(), 1u);
    const auto start = std::chrono::steady_clock::now();
    downloader.Remove(item.address);
    ASSERT_TRUE(platform::ThreadPool::Instance().WaitIdle(std::chrono::seconds(30)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // A cancelled entry gets no completion call, unlike a failed one, so the test waits on the
    // pool and not on done.
    EXPECT_EQ(done->calls, 0);
    EXPECT_EQ(TempFileCount(), 0u);
}

TEST_F(DownloaderTest, DownloadsAKilledRunLeftAreRemovedButNotOnesInUse) {
    const fs::path temp = platform::ApplicationData::Current().TemporaryFolder()->FsPath();
    const fs::path left = temp / "download-{left}.part", held = temp / "download-{held}.part";
    const fs::path other = temp / "tempImage.jpg";
    for (const fs::path& p : {left, held, other}) std::ofstream(p) << "x";
    // A flock lock belongs to the open file, not to the process, so this descriptor blocks a lock
    // taken through another open even within the same process.
    const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(CDownloader::RemoveStaleDownloads(), 1u);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(other));
    ::close(fd);
    // Closing the descriptor released the lock, so the held file now counts as stale.
    EXPECT_EQ(CDownloader::RemoveStaleDownloads(), 1u);
    EXPECT_FALSE(fs::exists(held));
}

}  // namespace
