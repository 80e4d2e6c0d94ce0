// Fetches content packs from the content server into the temporary folder:
// a queue of requests keyed by address, each with a progress and a
// completion callback, transfers over HTTPS on the thread pool.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Storage.h"

namespace Velmora_ {

class CDownloader {
public:
    class OnProgressHandler {
    public:
        virtual void OnProgress(int percent, int scale) = 0;
        virtual ~OnProgressHandler() = default;
    };
    class OnCompleteHandler {
    public:
        // The downloaded file, or null when the transfer failed.
        virtual void OnComplete(std::shared_ptr<platform::StorageFile> file) = 0;
        virtual ~OnCompleteHandler() = default;
    };

    struct Transfer;

    struct DownloadItem {
        std::wstring address;
        uint64_t total = 0;
        uint16_t percent = 0;
        std::shared_ptr<OnProgressHandler> progress;
        std::shared_ptr<OnCompleteHandler> complete;
        std::shared_ptr<platform::StorageFile> resultFile;
        std::shared_ptr<Transfer> operation;
        // The largest body accepted; a longer one is cut off and fails. 0: no bound.
        uint64_t maxBytes = 0;
    };

    // Bounds of one transfer.
    struct TransferLimits {
        long connectSeconds = 20;
        // A transfer slower than lowSpeedBytes a second for lowSpeedSeconds fails.
        long lowSpeedBytes = 64;
        long lowSpeedSeconds = 30;
        long maxRedirects = 5;
    };

    // The local setting that holds the content server's base address;
    // $VELMORA_PACK_SERVER overrides it.
    static constexpr const wchar_t* kServerSettingKey = L"packServer";
    // A file of trusted CA certificates to verify the server against
    // instead of the system's (a server of one's own, tests).
    static constexpr const char* kCaFileVariable = "VELMORA_PACK_CA_FILE";

    static CDownloader& GetInstance();

    // Queues the request and starts its transfer; false (nothing changes)
    // when its address is queued already.
    virtual bool Download(const DownloadItem& item);
    // Erases the entry of the address, if any: a transfer still running for
    // it stops and its file is removed.
    virtual void Remove(const std::wstring& address);
    // Removes the download files ("download-*.part") that no running
    // download holds, such as those of a killed run; the number removed.
    static std::size_t RemoveStaleDownloads();
    static constexpr const char* kDownloadPrefix = "download-";
    static constexpr const char* kDownloadSuffix = ".part";

    // The pack's address on the content server; current is a failed address
    // (then the next base address is used) or empty. Empty when none is left.
    static std::wstring GetServerName(const std::wstring& name, const std::wstring& current);
    // The pack file's name on the server.
    static std::wstring ServerFileName(const std::wstring& name);
    // The base addresses, in the order they are tried; each ends with "/".
    static std::vector<std::wstring> BaseAddresses();
    // received * 100 / total; 0 when the total is unknown.
    static uint16_t Percent(uint64_t total, uint64_t received);

    void SetTransferLimits(const TransferLimits& limits);
    TransferLimits GetTransferLimits() const;
    // Entries queued now.
    std::size_t QueuedCount() const;
    // Transfers started since construction.
    uint64_t StartedCount() const;

    CDownloader(const CDownloader&) = delete;
    CDownloader& operator=(const CDownloader&) = delete;

    ~CDownloader();

private:
    friend struct ProgressBridge;
    CDownloader();

    void StartDownload(const DownloadItem& item);
    void RunTransfer(const std::wstring& address);
    void OnDownloadCompleted(const std::wstring& address, bool completed);
    void OnDownloadSucceeded(const std::wstring& address);
    void OnDownloadFailed(const std::wstring& address);
    // Ends the entry through the failure path without trying another address.
    void FailEntry(const std::wstring& address);
    void OnProgress(const std::wstring& address, uint64_t total, uint64_t received);
    DownloadItem* FindItem(const std::wstring& address);
    // Whether the address is still queued with this transfer.
    bool IsWanted(const std::wstring& address, const std::shared_ptr<Transfer>& transfer);
    void AttachOperation(const std::wstring& address, std::shared_ptr<Transfer> operation,
                         std::shared_ptr<platform::StorageFile> file);

    std::vector<DownloadItem> queue_;
    std::unique_ptr<std::recursive_mutex> lock_;
    TransferLimits limits_;
    uint64_t started_ = 0;
    // Transfers still running; at exit they are stopped and waited for.
    std::atomic<bool> stopping_{false};
    std::mutex activeMutex_;
    std::condition_variable activeCv_;
    int active_ = 0;
};

}  // namespace Velmora_
