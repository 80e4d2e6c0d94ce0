// Recent works and examples with their history files, and the editor's
// temporary image.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/StorageLocations.h"
#include "operations/OperationHistory.h"
#include "operations/XmlUtils.h"

namespace Velmora_ {

struct RecentRecord {
    std::wstring origImagePath;
    std::wstring localImageFileName;
    std::wstring savedImagePath;
    FilePtr localImageFile;
    morvex::OperationHistory history;
    bool isCollageImage = false;
};

// Most records a stored history may hold; one with more is refused.
inline constexpr std::size_t kMaxHistoryRecords = 10000;

// Length limit of the recent-works list from the "recentMax" setting
// (index 0: 25, 1: 50, 2: 100; any other index the default 25).
int32_t GetRecentMaxSetting();

class RecentsStore {
public:
    static RecentsStore& Instance();

    // Appends the recent works to list. The cache always holds every work;
    // skipCollages filters only what this call returns.
    void LoadRecents(const FolderPtr& folder, std::vector<RecentRecord>& list, bool skipCollages);
    static void LoadSamples(const FolderPtr& folder, std::vector<RecentRecord>& list);
    static void SaveRecents(const FolderPtr& folder, const std::vector<RecentRecord>& list);

    // Adds a work or replaces its earlier entry (the same saved output, or
    // for an unsaved work the same unsaved photo). With file, the photo is
    // copied into the store under a new name.
    void AddRecent(const FilePtr& file, const std::wstring& origImagePath, const std::wstring& savedImagePath,
                   const std::wstring& localImageFileName, const morvex::OperationHistory& history,
                   bool isCollageImage);
    void AddSharedRecent(const FilePtr& file, const std::wstring& origImagePath, const std::wstring& savedImagePath);
    // The newest work; false (record without its file, problem set when
    // given) when its picture cannot be opened, e.g. a link leading out of
    // the store.
    bool GetLatestRecent(RecentRecord& record, std::string* problem = nullptr);
    void DeleteRecent(const std::wstring& localImageFileName);
    // Deletes the whole store before returning; later additions start empty.
    void DeleteAllRecents();
    // The names of the works it removed.
    std::vector<std::wstring> PurgeCollageEntries();

    // Loads the work's history file. A missing file gives an empty history;
    // one that cannot be read or holds more than kMaxHistoryRecords records
    // gives an empty history and false, with the reason in problem.
    static bool LoadHistory(const FolderPtr& folder, const std::wstring& localImageFileName,
                            morvex::OperationHistory& history, std::string* problem = nullptr);
    // Reads a history document (root "history") into history; false (and an
    // empty history) when it holds more than kMaxHistoryRecords records.
    static bool ReadHistory(const morvex::XmlDocument& document, morvex::OperationHistory& history,
                            std::string* problem = nullptr);
    // Builds the "history" element under parent.
    static morvex::XmlNode WriteHistory(morvex::XmlDocument& document, morvex::XmlNode parent,
                                        const morvex::OperationHistory& history);
    static void SaveHistoryFile(const FolderPtr& folder, const std::wstring& name,
                                const morvex::OperationHistory& history);
    static void TrimRecents(const FolderPtr& folder, std::vector<RecentRecord>& list);
    static void DeleteFileIfExists(const FolderPtr& folder, const std::wstring& name);

    // The temporary image "tempImage.xml" in the temporary folder.
    static void SaveTempImage(const std::wstring& origImagePath, const std::wstring& savedImagePath,
                              const std::wstring& localImageFileName, const morvex::OperationHistory& history);
    // Writes on the thread pool from copies; done (may be empty) is called
    // when the save has ended.
    static void SaveTempImageAsync(const std::wstring& origImagePath, const std::wstring& savedImagePath,
                                   const std::wstring& localImageFileName, const morvex::OperationHistory& history,
                                   std::function<void()> done);
    // Reads "tempImage.xml". True when there is none or it was read; false
    // when it is there but cannot be used (too large, malformed, a history
    // over the record limit, a picture behind a link that leaves its
    // folder), with the reason in problem. A dropped work is logged and
    // posted as a notice once per process.
    static bool LoadTempImage(RecentRecord& record, std::string* problem = nullptr);
    // Logs and posts, once per process, that the unsaved work was dropped
    // for the reason why.
    static void ReportTempImageDropped(const std::string& why);
    static void DeleteTempImage();
    // Deletes on the thread pool. Writes and deletions, whichever thread
    // runs them, take effect in the order they were asked for.
    static void DeleteTempImageAsync();

    // Forgets the cache, as in a new process.
    void ResetForTesting();

private:
    RecentsStore() = default;

    std::mutex lock_;              // cache and isLoaded
    std::recursive_mutex changes_;  // one change of the store at a time
    std::vector<RecentRecord> cache_;
    bool isLoaded_ = false;
};

}  // namespace Velmora_
