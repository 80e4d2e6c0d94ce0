/*
 * Downloads files on pool threads into freshly created, locked temporary files and reports each
 * outcome to the entry's callback. Download queues an entry and starts a task; RunTransfer fetches
 * the body with libcurl and ends in the success or failure handler, which removes the entry. The
 * queue, guarded by a recursive lock, is the shared state: a transfer goes on only while its entry
 * is there and carries the same Transfer object, so removing the entry is what cancels it. A
 * separate counter tells the destructor when the tasks have finished.
 */
#include "content/downloader/Downloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "bridge/PixelBuffer.h"
#include "content/AddonsMgr.h"
#include "platform/Diagnostics.h"
#include "platform/Text.h"
#include "platform/Threading.h"

namespace Velmora_ {

namespace fs = std::filesystem;
using Guard = std::lock_guard<std::recursive_mutex>;

// Shared by the queue entry and the running transfer. The file lock ends when the last of them
// lets go, because closing the descriptor releases it. The object's identity also marks one
// particular attempt, which IsWanted compares.
struct CDownloader::Transfer {
    std::wstring address;
    int lockFd = -1;  // holds the file's lock while the download is in use
    ~Transfer() {
        if (lockFd >= 0) ::close(lockFd);
    }
};

namespace {

// What the transfer's callbacks share.
struct TransferState {
    CDownloader* owner = nullptr;
    std::wstring address;
    std::shared_ptr<CDownloader::Transfer> transfer;
    int fd = -1;
    uint64_t received = 0;
    uint64_t maxBytes = 0;
    bool tooLong = false;
    bool writeFailed = false;
    // Starting from all ones makes the first progress call count as a change, even when it reports
    // 0 of 0.
    uint64_t lastTotal = ~uint64_t(0);
    uint64_t lastReceived = ~uint64_t(0);
};

// libcurl treats a return value other than the size it offered as a write error and ends the
// transfer. The two flags record which condition caused that.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<TransferState*>(user);
    const size_t n = size * count;
    // A maxBytes of 0 means no limit. The test comes before the write, so the file never grows
    // past the limit: with 900 of 1000 bytes received, a piece of 200 is refused whole.
    if (s->maxBytes && s->received + n > s->maxBytes) {
        s->tooLong = true;
        return 0;  // aborts the transfer
    }
    size_t done = 0;
    // write may take fewer bytes than asked or be interrupted by a signal, so the rest is offered
    // again until the piece is done.
    while (done < n) {
        const ssize_t w = ::write(s->fd, data + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            s->writeFailed = true;
            return 0;
        }
        done += static_cast<size_t>(w);
    }
    s->received += n;
    return n;
}

// The closing slash matters twice: GetServerName appends the file name directly, and
// OnDownloadFailed searches with a base that still has its slash.
std::wstring WithSlash(std::wstring base) {
    if (!base.empty() && base.back() != L'/') base += L'/';
    return base;
}

}  // namespace

// The progress hook reaches the downloader's private step through this.
struct ProgressBridge {
    static int Call(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);
};

CDownloader& CDownloader::GetInstance() {
    static CDownloader downloader;
    return downloader;
}

// libcurl's global setup has to precede the first easy handle. Doing it here ensures that, as
// transfers start only through a constructed downloader.
CDownloader::CDownloader() : lock_(std::make_unique<std::recursive_mutex>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

CDownloader::~CDownloader() {
    // Running transfers end at their next progress call, without callbacks.
    stopping_ = true;
    {
        // lock_ is not held during the wait, so a task in a step that needs it can finish and
        // lower active_.
        std::unique_lock<std::mutex> lock(activeMutex_);
        activeCv_.wait_for(lock, std::chrono::seconds(5), [this] { return active_ == 0; });
    }
    queue_.clear();
    lock_.reset();
}

// The environment variable wins over the stored setting, and the setting over the built-in
// address; an empty value falls through to the next source. The sources are read on each call, so
// a changed setting applies to the next address built.
std::vector<std::wstring> CDownloader::BaseAddresses() {
    std::wstring base;
    if (const char* env = std::getenv("VELMORA_PACK_SERVER"); env && *env) {
        base = platform::FromUtf8(env);
    } else {
        try {
            if (auto v = platform::ApplicationData::Current().LocalSettings()->Lookup(kServerSettingKey);
                v && !v->empty())
                base = *v;
        } catch (const std::exception& e) {
            // Nothing to report to: the built-in address is used instead.
            platform::LogDiagnostic(std::string("pack server setting not read: ") + e.what());
        }
    }
    if (base.empty()) base = platform::FromUtf8(morvex::CAddonsMgr::kFirstBaseAddress);
    return {WithSlash(base)};
}

// Names that are already mapped pass through unchanged: "seffects8" becomes "seffects8hr", and
// "seffects8hr" stays as it is. This lets OnDownloadFailed feed a name taken from an address back
// through GetServerName.
std::wstring CDownloader::ServerFileName(const std::wstring& name) {
    if (name == L"seffects1") return L"aseffects1";
    if (name == L"seffects8") return name + L"hr";
    return name;
}

// An empty current asks for the first base, otherwise the base after the one found in current is
// used. The result is empty when current matches no base or the last one. BaseAddresses returns a
// single entry, so any non-empty current gives an empty result.
std::wstring CDownloader::GetServerName(const std::wstring& name, const std::wstring& current) {
    const std::vector<std::wstring> bases = BaseAddresses();
    std::wstring base;
    if (current.empty()) {
        base = bases.front();
    } else {
        for (size_t i = 0; i < bases.size(); ++i) {
            if (current.find(bases[i]) == std::wstring::npos) continue;
            if (i + 1 < bases.size()) base = bases[i + 1];
            break;
        }
        if (base.empty()) return std::wstring();
    }
    return base + ServerFileName(name);
}

// Rounds down, so 199 of 200 bytes is 99 and 100 appears only when everything has arrived. An
// unknown total gives 0, and the cap covers more bytes arriving than were announced.
uint16_t CDownloader::Percent(uint64_t total, uint64_t received) {
    if (total == 0) return 0;
    const uint64_t p = received * 100 / total;
    return static_cast<uint16_t>(p > 100 ? 100 : p);
}

void CDownloader::SetTransferLimits(const TransferLimits& limits) {
    Guard guard(*lock_);
    limits_ = limits;
}

CDownloader::TransferLimits CDownloader::GetTransferLimits() const {
    Guard guard(*lock_);
    return limits_;
}

std::size_t CDownloader::QueuedCount() const {
    Guard guard(*lock_);
    return queue_.size();
}

uint64_t CDownloader::StartedCount() const {
    Guard guard(*lock_);
    return started_;
}

// The address is the key: while an entry for it is queued, a second request is refused and its
// callbacks are not kept. True means queued and started, not finished.
bool CDownloader::Download(const DownloadItem& item) {
    Guard guard(*lock_);
    if (FindItem(item.address)) return false;
    // The entry has to be in the queue before the task starts, because RunTransfer gives up at
    // once when it finds none.
    queue_.push_back(item);
    StartDownload(queue_.back());
    return true;
}

// Calls no callback. A running transfer notices the missing entry at its next progress call and
// deletes its file.
void CDownloader::Remove(const std::wstring& address) {
    Guard guard(*lock_);
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->address == address) {
            queue_.erase(it);
            return;
        }
    }
}

// Call with lock_ held and use the pointer only while holding it, since another thread could
// otherwise erase the entry.
CDownloader::DownloadItem* CDownloader::FindItem(const std::wstring& address) {
    for (DownloadItem& item : queue_)
        if (item.address == address) return &item;
    return nullptr;
}

void CDownloader::AttachOperation(const std::wstring& address, std::shared_ptr<Transfer> operation,
                                  std::shared_ptr<platform::StorageFile> file) {
    Guard guard(*lock_);
    if (DownloadItem* item = FindItem(address)) {
        item->operation = std::move(operation);
        item->resultFile = std::move(file);
    }
}

void CDownloader::StartDownload(const DownloadItem& item) {
    ++started_;
    {
        // Counted here and not inside the task, so the destructor also waits for tasks that are
        // queued but not yet running.
        std::lock_guard<std::mutex> guard(activeMutex_);
        ++active_;
    }
    // The task gets its own copy of the address, because the entry may be removed before the task
    // runs.
    const std::wstring address = item.address;
    platform::RunOnThreadPool([this, address] {
        RunTransfer(address);
        // Notifying while the mutex is held keeps the destructor from passing its wait and
        // destroying the condition variable before the call returns.
        std::lock_guard<std::mutex> guard(activeMutex_);
        --active_;
        activeCv_.notify_all();
    });
}

// A non-zero return makes libcurl abort. libcurl calls this often, also without news, so repeated
// pairs of numbers are dropped before they reach OnProgress. The total stays 0 while the length is
// unknown.
int ProgressBridge::Call(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* s = static_cast<TransferState*>(user);
    if (s->owner->stopping_) return 1;  // aborts the transfer
    if (!s->owner->IsWanted(s->address, s->transfer)) return 1;  // removed: cancelled
    const uint64_t t = total > 0 ? uint64_t(total) : 0, r = now > 0 ? uint64_t(now) : 0;
    if (t != s->lastTotal || r != s->lastReceived) {
        s->lastTotal = t;
        s->lastReceived = r;
        s->owner->OnProgress(s->address, t, r);
    }
    return 0;
}

// Runs on a pool thread and takes lock_ only for short steps, never across the network transfer. A
// setup failure goes through FailEntry, so the entry's callback still hears of it.
void CDownloader::RunTransfer(const std::wstring& address) {
    if (stopping_) return;
    TransferState state;
    state.owner = this;
    state.address = address;
    TransferLimits limits;
    {
        Guard guard(*lock_);
        const DownloadItem* item = FindItem(address);
        if (!item) return;
        state.maxBytes = item->maxBytes;
        // The limits are copied once, so a later SetTransferLimits affects only transfers that
        // have not reached this point.
        limits = limits_;
    }
    // The body goes to a new file of the temporary folder, locked while this
    // process may still use it (see RemoveStaleDownloads).
    fs::path dir, path;
    try {
        dir = platform::ApplicationData::Current().TemporaryFolder()->FsPath();
        path = dir / (kDownloadPrefix + platform::ToUtf8(NewGuidString()) + kDownloadSuffix);
    } catch (const std::exception& e) {
        platform::LogDiagnostic(std::string("download not started: ") + e.what());
        FailEntry(address);
        return;
    }
    // O_EXCL insists on creating the file and O_NOFOLLOW refuses a symbolic link, so the body
    // never lands in something that already existed. Mode 0600 keeps the file to the current user.
    state.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (state.fd < 0) {
        FailEntry(address);
        return;
    }
    // A second descriptor holds the lock past the transfer, until the file
    // has been used (installed) and removed, or this process ends.
    int lockFd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // An flock belongs to the open file description, so closing state.fd later does not release
    // this one. If the lock cannot be taken, the download goes on with lockFd at -1.
    if (lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        lockFd = -1;
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->address = address;
    transfer->lockFd = lockFd;
    state.transfer = transfer;
    // Must come before the transfer starts: the progress hook compares the entry's operation with
    // this object and would abort on its first call if they differed.
    AttachOperation(address, transfer, std::make_shared<platform::StorageFile>(path, dir, false));

    bool ok = false;
    if (CURL* curl = curl_easy_init()) {
        const std::string url = platform::ToUtf8(address);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // HTTPS only, redirects included; the peer is always verified.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (const char* ca = std::getenv(kCaFileVariable); ca && *ca) curl_easy_setopt(curl, CURLOPT_CAINFO, ca);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
        // Together with the next option this ends a transfer that stays below the given speed for
        // the given time. A large file on a slow but steady line is not cut off by a total time
        // limit.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
        // Keeps libcurl from using signals for its timeouts, which does not suit transfers running
        // on several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // Turns HTTP statuses of 400 and above into an error, so a server's error page is not
        // taken for the file.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        // This can refuse a file early from its announced length; the count in WriteBody also
        // covers a body whose length was not announced.
        if (state.maxBytes)
            curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(state.maxBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
        // libcurl leaves progress calls off by default, and without them neither removal nor
        // shutdown could stop a transfer.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ProgressBridge::Call);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
        const CURLcode result = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
        ok = result == CURLE_OK && status >= 200 && status < 300 && !state.tooLong && !state.writeFailed;
    }
    // EINVAL means the file does not support syncing and is tolerated. Any other error here, or
    // one from close, can mean that written data was lost, so the download counts as failed.
    if (::fsync(state.fd) != 0 && errno != EINVAL) ok = false;
    if (::close(state.fd) != 0) ok = false;
    // The entry may have been removed after the last progress call, so this is asked again before
    // the file is handed on.
    if (!ok || stopping_ || !IsWanted(address, transfer)) {
        std::error_code ec;
        fs::remove(path, ec);
        ok = false;
    }
    if (!stopping_) OnDownloadCompleted(address, ok);
}

// Comparing the Transfer as well as the address tells this attempt from a later entry queued under
// the same address.
bool CDownloader::IsWanted(const std::wstring& address, const std::shared_ptr<Transfer>& transfer) {
    Guard guard(*lock_);
    const DownloadItem* item = FindItem(address);
    return item && item->operation == transfer;
}

std::size_t CDownloader::RemoveStaleDownloads() {
    std::size_t removed = 0;
    fs::path dir;
    try {
        dir = platform::ApplicationData::Current().TemporaryFolder()->FsPath();
    } catch (const std::exception& e) {
        platform::LogDiagnostic(std::string("stale downloads not removed: ") + e.what());
        return 0;
    }
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length test comes first so that the subtraction in the suffix comparison cannot wrap
        // below zero.
        if (name.rfind(kDownloadPrefix, 0) != 0 || name.size() <= std::strlen(kDownloadSuffix) ||
            name.compare(name.size() - std::strlen(kDownloadSuffix), std::string::npos, kDownloadSuffix) != 0)
            continue;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc) || it->is_symlink(typeEc)) continue;
        // A file still locked belongs to a download of a running process.
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // The system drops a process's locks when it ends, so getting the lock means that nobody
        // holds the file any more. It is kept until after the removal.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        std::error_code rmEc;
        if (free && fs::remove(it->path(), rmEc)) ++removed;
        ::close(fd);
    }
    return removed;
}

void CDownloader::OnDownloadCompleted(const std::wstring& address, bool completed) {
    if (completed) OnDownloadSucceeded(address);
    else OnDownloadFailed(address);
}

// The callback runs with lock_ held; the lock is recursive, so it may call back into the
// downloader on this thread. The entry is still queued then, so a Download of the same address
// from inside it is refused.
void CDownloader::OnDownloadSucceeded(const std::wstring& address) {
    Guard guard(*lock_);
    DownloadItem* item = FindItem(address);
    if (!item) return;
    if (item->complete) item->complete->OnComplete(item->resultFile);
    Remove(address);
}

void CDownloader::OnDownloadFailed(const std::wstring& address) {
    Guard guard(*lock_);
    DownloadItem* item = FindItem(address);
    if (!item) {
        Remove(address);
        return;
    }
    // Splits the address after its last slash: "base/seffects8hr" gives the name "seffects8hr" and
    // the current base "base/". Without a slash there is no base to move on from, and the entry
    // fails.
    const size_t slash = address.rfind(L'/');
    const std::wstring name = slash == std::wstring::npos ? address : address.substr(slash + 1);
    const std::wstring current = slash == std::wstring::npos ? std::wstring() : address.substr(0, slash + 1);
    const std::wstring next = current.empty() ? std::wstring() : GetServerName(name, current);
    if (next.empty()) {
        FailEntry(address);
        return;
    }
    // Filled before Remove is called, because that erases the entry item points to.
    DownloadItem retry;
    retry.address = next;
    retry.complete = item->complete;
    retry.maxBytes = item->maxBytes;
    Remove(address);
    Download(retry);
}

// A null file is how the callback learns of failure. An entry that is already gone is ignored.
void CDownloader::FailEntry(const std::wstring& address) {
    Guard guard(*lock_);
    DownloadItem* item = FindItem(address);
    if (!item) return;
    if (item->complete) item->complete->OnComplete(nullptr);
    Remove(address);
}

void CDownloader::OnProgress(const std::wstring& address, uint64_t total, uint64_t received) {
    Guard guard(*lock_);
    DownloadItem* item = FindItem(address);
    if (!item) return;
    const uint16_t percent = Percent(total, received);
    // The callback hears each new percent once.
    const bool changed = percent != item->percent || (total != item->total && item->total == 0);
    // The old values are replaced only after changed was worked out from them. A total that
    // becomes known counts as a change even at the same percent: going from an unknown total to 10
    // of 5000 bytes stays at 0 but is still reported.
    item->total = total;
    item->percent = percent;
    if (changed && item->progress) item->progress->OnProgress(percent, 100);
}

}  // namespace Velmora_
