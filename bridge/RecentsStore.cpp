/*
 * Keeps the list of recent works on disk and in memory, stores their edit histories, and maintains
 * one temporary record of unsaved work. The list is held newest first in recents.xml, while a
 * history lies beside its picture under the picture's name plus ".xml". Methods that change the
 * list take changes_, load the full list, alter and save it, then replace cache_ under lock_.
 * LoadRecents takes lock_ itself, and that mutex is not recursive, so it must not be called with
 * lock_ held. The temporary record does not use these locks: its writes and deletions are put in
 * order by tickets.
 */
#include "bridge/RecentsStore.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "bridge/PixelBuffer.h"
#include "operations/FileNames.h"
#include "operations/OperationXml.h"
#include "platform/Diagnostics.h"
#include "platform/Errors.h"
#include "platform/Storage.h"
#include "platform/Text.h"
#include "platform/Threading.h"

namespace Velmora_ {

using morvex::XmlDocument;
using morvex::XmlNode;

namespace {

constexpr const wchar_t* kRecentsFile = L"recents.xml";
constexpr const wchar_t* kSamplesFile = L"samples.xml";
constexpr const wchar_t* kTempImageFile = L"tempImage.xml";

// Turns a failure to get the folder into null, so callers test for null and give up quietly
// instead of handling exceptions. The fixed key given to LogDiagnosticOnce is the same for every
// failure here.
FolderPtr TryRecentsFolder() {
    try {
        return GetRecentsFolder();
    } catch (const std::exception& e) {
        platform::LogDiagnosticOnce("recents-folder", std::string("recent works unavailable: ") + e.what());
        return nullptr;
    }
}

FolderPtr TemporaryFolder() { return platform::ApplicationData::Current().TemporaryFolder(); }

// The named file of folder read as XML; null when it is missing, and null
// with the reason in problem when it is there but cannot be read (larger
// than the limit, malformed, a link that leaves the folder).
std::unique_ptr<XmlDocument> LoadNamedXml(const FolderPtr& folder, const std::wstring& name,
                                          std::string* problem = nullptr, bool* tooLarge = nullptr) {
    // Neither out parameter is written when the file is simply missing, so a caller has to
    // initialise both and can tell "missing" from "unreadable" by an empty problem text. Only the
    // platform handler can set tooLarge; other exceptions leave it as the caller set it.
    try {
        auto item = FindStorageItemByName(folder, name);
        if (!item || !item->file) return nullptr;
        return LoadXmlFileSync(item->file);
    } catch (const platform::PlatformException& e) {
        if (problem) *problem = e.what();
        if (tooLarge) *tooLarge = e.HResult() == platform::E_FILE_TOO_LARGE_CODE;
        return nullptr;
    } catch (const std::exception& e) {
        if (problem) *problem = e.what();
        return nullptr;
    }
}

// The named file of folder; null when it is not there, and null with the
// reason in problem when it cannot be opened (a link leaving the folder).
FilePtr FindFile(const FolderPtr& folder, const std::wstring& name, std::string* problem = nullptr) {
    try {
        auto item = FindStorageItemByName(folder, name);
        return item ? item->file : nullptr;
    } catch (const std::exception& e) {
        if (problem) *problem = e.what();
        return nullptr;
    }
}

// The records under base ("history" or "tempImage/history") with their
// indexes and frame; false (history left empty) over the record limit.
bool ReadHistoryUnder(const XmlNode& root, const std::string& base, int32_t currentDefault,
                      morvex::OperationHistory& history, std::string* problem) {
    history.Clear();
    // The records are counted before any is parsed, so a history over the limit is refused without
    // building its operations. Exactly kMaxHistoryRecords records still pass.
    const auto nodes = morvex::SelectNodes(root, (base + "/operationList/operation").c_str());
    if (nodes.size() > kMaxHistoryRecords) {
        if (problem)
            *problem = "the history holds " + std::to_string(nodes.size()) + " records, more than " +
                       std::to_string(kMaxHistoryRecords);
        return false;
    }
    morvex::ParseOperationXml(nodes, history);
    history.SetFirstIndex(SelectXmlInt(root, platform::FromUtf8(base + "/firstOperationIndex"), 0));
    // The default matters when the element is absent: history files pass 0, while the temporary
    // record passes -1, because BuildTempImageDocument leaves out the whole history element when
    // there are no operations.
    history.SetCurrentIndex(SelectXmlInt(root, platform::FromUtf8(base + "/lastOperationIndex"), currentDefault));
    // WriteHistory writes no frame element, so this value comes only from files written by other
    // means. A nonzero value is turned into a frame operation of its own, and 0 or a missing
    // element adds nothing.
    const int32_t frame = SelectXmlInt(root, platform::FromUtf8(base + "/frame"), 0);
    if (frame != 0) {
        morvex::FrameParams f;
        f.id = frame;
        f.blurRadius = 10.0f;
        history.Add(morvex::CFrame::Create(f));
    }
    return true;
}

// Writes atomically inside folder; false when the name leaves it or the write fails.
bool SaveNamedXml(const FolderPtr& folder, const std::wstring& name, const XmlDocument& document) {
    if (!folder) return false;
    auto path = platform::ResolveInside(folder->FsPath(), name);
    if (!path) return false;
    return morvex::SaveXmlFile(document, *path);
}

// Tests presence, not content: an element that is there but empty counts. ReadRecentFields relies
// on this, since a work that was never saved has an empty savedImagePath and must still be
// accepted.
bool HasChild(const XmlNode& node, const char* name) { return bool(node.child(name)); }

// The extension of a path's file-name part with its dot; empty without one.
std::wstring DottedExtension(const std::wstring& path) {
    // The directory part is cut off first, so a dot in a folder name is not taken for an
    // extension. "a.b/photo.jpg" gives ".jpg", and "a.b/photo" gives an empty string.
    const std::wstring ext = morvex::GetFileExtension(morvex::GetFileNameFromPath(path));
    return ext.empty() ? std::wstring() : L"." + ext;
}

// Shared by the recents list and the temporary record. The element names must stay equal to those
// in ReadRecentFields and in the paths LoadTempImage selects, or entries are written that can no
// longer be read back.
void AppendRecentFields(XmlDocument& doc, XmlNode parent, const std::wstring& orig, const std::wstring& saved,
                        const std::wstring& local) {
    morvex::AppendXmlValue(doc, parent, "origImagePath", orig);
    morvex::AppendXmlValue(doc, parent, "savedImagePath", saved);
    morvex::AppendXmlValue(doc, parent, "localImageFileName", local);
}

// The three paths of a listed entry; false when any is missing.
bool ReadRecentFields(const XmlNode& node, RecentRecord& r) {
    if (!HasChild(node, "origImagePath") || !HasChild(node, "savedImagePath") || !HasChild(node, "localImageFileName"))
        return false;
    r.origImagePath = morvex::GetChildText(node, "origImagePath");
    r.savedImagePath = morvex::GetChildText(node, "savedImagePath");
    r.localImageFileName = morvex::GetChildText(node, "localImageFileName");
    return true;
}

std::shared_ptr<XmlDocument> BuildTempImageDocument(const std::wstring& orig, const std::wstring& saved,
                                                    const std::wstring& local,
                                                    const morvex::OperationHistory& history) {
    auto doc = std::make_shared<XmlDocument>();
    XmlNode root = morvex::AppendElement(*doc, "tempImage");
    morvex::AppendXmlValue(*doc, root, "version", std::string("1.0"));
    XmlNode recent = morvex::AppendElement(root, "recent");
    AppendRecentFields(*doc, recent, orig, saved, local);
    // An empty history is left out altogether. On reading, the defaults then give first index 0
    // and current index -1.
    if (!history.IsEmpty()) RecentsStore::WriteHistory(*doc, root, history);
    return doc;
}

// Whether an example of the package has this local file name.
bool IsSampleName(const FolderPtr& samples, const std::wstring& name) {
    // An empty name is turned away before the list is read, so a record without a local picture
    // never matches. Otherwise samples.xml is read again on each call, as LoadSamples keeps no
    // cache.
    if (!samples || name.empty()) return false;
    std::vector<RecentRecord> list;
    RecentsStore::LoadSamples(samples, list);
    return std::any_of(list.begin(), list.end(), [&](const RecentRecord& r) { return r.localImageFileName == name; });
}

}  // namespace

// The setting stores a choice, not a count: "2" gives 100, while "7", text or no value gives 25.
// The result is never below 25, so TrimRecents cannot drop the entry that AddRecent has just put
// at the front.
int32_t GetRecentMaxSetting() {
    int32_t index = 0;
    try {
        if (auto v = platform::ApplicationData::Current().LocalSettings()->Lookup(L"recentMax"))
            index = std::stoi(*v);
    } catch (const std::exception&) {
        index = 0;  // a stored value that is no number keeps the default
    }
    switch (index) {
        case 1: return 50;
        case 2: return 100;
        default: return 25;  // any other index keeps the default
    }
}

RecentsStore& RecentsStore::Instance() {
    // Allocated once and never deleted, so the store and its mutexes stay valid for code that
    // still runs while the process shuts down.
    static RecentsStore* store = new RecentsStore();
    return *store;
}

// Clearing isLoaded_ as well as the cache makes the next LoadRecents read recents.xml again; with
// the flag left set, it would return the empty cache.
void RecentsStore::ResetForTesting() {
    std::lock_guard<std::mutex> guard(lock_);
    cache_.clear();
    isLoaded_ = false;
}

// Appends to list without clearing it. The file is read on the first call only; later calls answer
// from cache_ and ignore folder. The collage filter applies to the output alone, so the cache
// keeps every entry. A caller that will save the list must pass false for skipCollages, otherwise
// the collage entries would vanish from recents.xml.
void RecentsStore::LoadRecents(const FolderPtr& folder, std::vector<RecentRecord>& list, bool skipCollages) {
    auto filtered = [&](const std::vector<RecentRecord>& all) {
        for (const RecentRecord& r : all)
            if (!(skipCollages && r.isCollageImage)) list.push_back(r);
    };
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (isLoaded_) {
            filtered(cache_);
            return;
        }
        isLoaded_ = true;
        cache_.clear();
    }
    std::vector<RecentRecord> all;
    if (auto doc = LoadNamedXml(folder, kRecentsFile)) {
        for (const XmlNode& node : morvex::SelectNodes(*doc, "recentList/recent")) {
            RecentRecord r;
            // An entry lacking one of the three path elements is skipped alone; the rest of the
            // list is still loaded.
            if (!ReadRecentFields(node, r)) continue;
            // A missing flag means an ordinary picture, and so does any value other than 1.
            r.isCollageImage = HasChild(node, "isCollageImage") && morvex::GetChildInt(node, "isCollageImage") == 1;
            all.push_back(std::move(r));
        }
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        cache_ = all;
    }
    filtered(all);
}

// Appends the examples to list and leaves it as it was when samples.xml is missing or unreadable.
// The collage flag is not read for examples.
void RecentsStore::LoadSamples(const FolderPtr& folder, std::vector<RecentRecord>& list) {
    auto doc = LoadNamedXml(folder, kSamplesFile);
    if (!doc) return;
    for (const XmlNode& node : morvex::SelectNodes(*doc, "sampleList/sample")) {
        RecentRecord r;
        if (!ReadRecentFields(node, r)) continue;
        list.push_back(std::move(r));
    }
}

// Rewrites the whole file from list, so an entry absent from list is gone from disk. Histories are
// not part of it; they are written separately by SaveHistoryFile.
void RecentsStore::SaveRecents(const FolderPtr& folder, const std::vector<RecentRecord>& list) {
    XmlDocument doc;
    XmlNode root = morvex::AppendElement(doc, "recentList");
    morvex::AppendXmlValue(doc, root, "version", std::string("1.0"));
    for (const RecentRecord& r : list) {
        XmlNode node = morvex::AppendElement(root, "recent");
        AppendRecentFields(doc, node, r.origImagePath, r.savedImagePath, r.localImageFileName);
        morvex::AppendXmlValue(doc, node, "isCollageImage", int32_t(r.isCollageImage ? 1 : 0));
    }
    SaveNamedXml(folder, kRecentsFile, doc);
}

// Puts a work at the front of the list, replacing an earlier entry of the same work. With file
// given, the picture is copied under a fresh name; with file null, the work keeps the picture and
// name of the entry it replaces, or uses localImageFileName when none matches.
void RecentsStore::AddRecent(const FilePtr& file, const std::wstring& origImagePath,
                             const std::wstring& savedImagePath, const std::wstring& localImageFileName,
                             const morvex::OperationHistory& history, bool isCollageImage) {
    std::lock_guard<std::recursive_mutex> change(changes_);
    FolderPtr folder = TryRecentsFolder();
    if (!folder) return;
    std::vector<RecentRecord> list;
    LoadRecents(folder, list, false);

    std::wstring name = localImageFileName;
    FilePtr fileRef;
    // For example, an unsaved entry for a.jpg is replaced when a.jpg is saved as b.jpg. Saving
    // a.jpg next as c.jpg adds a second entry, because the first now has a saved path and it
    // differs.
    for (auto it = list.begin(); it != list.end(); ++it) {
        // The unsaved entry of the same photo, or the entry of the same saved
        // output; two empty outputs do not make the same work.
        const bool same = (it->savedImagePath.empty() && it->origImagePath == origImagePath) ||
                          (!savedImagePath.empty() && it->savedImagePath == savedImagePath);
        if (!same) continue;
        // The name and file are taken before the erase, which invalidates the iterator. The loop
        // must end right after it, so at most one entry is replaced.
        name = it->localImageFileName;
        fileRef = it->localImageFile;
        list.erase(it);
        break;
    }

    RecentRecord record;
    record.origImagePath = origImagePath;
    record.savedImagePath = savedImagePath;
    record.isCollageImage = isCollageImage;
    if (file) {
        record.localImageFileName = NewGuidString() + DottedExtension(origImagePath);
    } else {
        record.localImageFileName = name;
        record.localImageFile = fileRef;
    }
    record.history.Assign(history);
    // The history and the picture are written before the list that refers to them. If the copy
    // throws, recents.xml has not yet been rewritten to name a picture that is not there.
    SaveHistoryFile(folder, record.localImageFileName + L".xml", record.history);
    if (file)
        record.localImageFile =
            file->CopyTo(*folder, record.localImageFileName, platform::CreationCollisionOption::FailIfExists);
    list.insert(list.begin(), std::move(record));
    TrimRecents(folder, list);
    SaveRecents(folder, list);
    // The cache is replaced only after the list has been trimmed and saved, so it holds the same
    // entries as the list handed to SaveRecents. Holding changes_ since the load keeps another
    // change from slipping in between.
    std::lock_guard<std::mutex> guard(lock_);
    cache_ = list;
}

// Lists a work without writing a history file; LoadHistory treats the missing file as an empty
// history. Of the original path only the file name is kept.
void RecentsStore::AddSharedRecent(const FilePtr& file, const std::wstring& origImagePath,
                                   const std::wstring& savedImagePath) {
    std::lock_guard<std::recursive_mutex> change(changes_);
    FolderPtr folder = TryRecentsFolder();
    if (!folder) return;
    std::vector<RecentRecord> list;
    LoadRecents(folder, list, false);
    RecentRecord record;
    record.origImagePath = morvex::GetFileNameFromPath(origImagePath);
    record.savedImagePath = savedImagePath;
    record.localImageFileName = NewGuidString() + DottedExtension(origImagePath);
    // The name is copied here because the record is moved into the list on the next line, while
    // the copy of the picture below still needs it.
    const std::wstring name = record.localImageFileName;
    list.insert(list.begin(), std::move(record));
    SaveRecents(folder, list);
    {
        std::lock_guard<std::mutex> guard(lock_);
        cache_ = list;
    }
    if (file) file->CopyTo(*folder, name, platform::CreationCollisionOption::FailIfExists);
}

// Returns true with record untouched when there is no folder or no entry, and true with a null
// localImageFile when the picture is missing. False is kept for a picture that is there but cannot
// be opened.
bool RecentsStore::GetLatestRecent(RecentRecord& record, std::string* problem) {
    FolderPtr folder = TryRecentsFolder();
    if (!folder) return true;
    std::vector<RecentRecord> list;
    LoadRecents(folder, list, false);
    if (list.empty()) return true;
    record.origImagePath = list.front().origImagePath;
    record.localImageFileName = list.front().localImageFileName;
    record.savedImagePath = list.front().savedImagePath;
    record.isCollageImage = list.front().isCollageImage;
    // Entries read from recents.xml have had no history loaded, so this carries over only what
    // AddRecent put into the cached entry. LoadHistory reads the stored one.
    record.history.Assign(list.front().history);
    std::string why;
    record.localImageFile = FindFile(folder, record.localImageFileName, &why);
    if (why.empty()) return true;
    platform::LogDiagnostic("newest recent work not opened: " + why);
    if (problem) *problem = why;
    return false;
}

void RecentsStore::DeleteRecent(const std::wstring& localImageFileName) {
    std::lock_guard<std::recursive_mutex> change(changes_);
    FolderPtr folder = TryRecentsFolder();
    if (!folder) return;
    std::vector<RecentRecord> list;
    LoadRecents(folder, list, false);
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const RecentRecord& r) { return r.localImageFileName == localImageFileName; });
    if (it != list.end()) list.erase(it);
    // Both files are deleted even when the name is not in the list, which also clears files whose
    // entry is already gone.
    DeleteFileIfExists(folder, localImageFileName + L".xml");
    DeleteFileIfExists(folder, localImageFileName);
    SaveRecents(folder, list);
    std::lock_guard<std::mutex> guard(lock_);
    cache_ = list;
}

void RecentsStore::DeleteAllRecents() {
    std::lock_guard<std::recursive_mutex> change(changes_);
    FolderPtr folder = TryRecentsFolder();
    if (!folder) return;
    try {
        folder->Delete();
    } catch (const std::exception& e) {
        // The list is emptied all the same; what is left on disk is no
        // longer listed and is overwritten by later works.
        platform::LogDiagnostic(std::string("recent works not all deleted: ") + e.what());
    }
    std::lock_guard<std::mutex> guard(lock_);
    cache_.clear();
    // Marked as loaded on purpose: the next LoadRecents then returns the empty cache instead of
    // reading a recents.xml that a failed deletion may have left behind.
    isLoaded_ = true;
}

// Returns the local picture names of the removed entries, without the ".xml" of their history
// files. The list is saved again even when nothing was removed.
std::vector<std::wstring> RecentsStore::PurgeCollageEntries() {
    std::lock_guard<std::recursive_mutex> change(changes_);
    std::vector<std::wstring> removed;
    FolderPtr folder = TryRecentsFolder();
    if (!folder) return removed;
    std::vector<RecentRecord> list;
    LoadRecents(folder, list, false);
    std::vector<RecentRecord> kept;
    for (RecentRecord& r : list) {
        if (r.isCollageImage) {
            DeleteFileIfExists(folder, r.localImageFileName + L".xml");
            DeleteFileIfExists(folder, r.localImageFileName);
            removed.push_back(r.localImageFileName);
        } else {
            kept.push_back(std::move(r));
        }
    }
    SaveRecents(folder, kept);
    std::lock_guard<std::mutex> guard(lock_);
    cache_ = kept;
    return removed;
}

// A missing or malformed file gives true with an empty history. A file over the size limit gives
// false through tooLarge, and one with too many records gives false because doc was loaded but
// ReadHistory refused it.
bool RecentsStore::LoadHistory(const FolderPtr& folder, const std::wstring& localImageFileName,
                               morvex::OperationHistory& history, std::string* problem) {
    history.Clear();
    std::string why;
    bool tooLarge = false;
    auto doc = LoadNamedXml(folder, localImageFileName + L".xml", &why, &tooLarge);
    if (doc && ReadHistory(*doc, history, &why)) return true;
    if (why.empty()) return true;  // no history file: an empty history
    platform::LogDiagnostic("history of " + platform::ToUtf8(localImageFileName) + " not read: " + why);
    // A malformed file leaves the work with an empty history, as it always
    // did; only a history over the limits is refused.
    if (!doc && !tooLarge) return true;
    if (problem) *problem = why;
    return false;
}

bool RecentsStore::ReadHistory(const XmlDocument& document, morvex::OperationHistory& history, std::string* problem) {
    return ReadHistoryUnder(document, "history", 0, history, problem);
}

XmlNode RecentsStore::WriteHistory(XmlDocument& document, XmlNode parent, const morvex::OperationHistory& history) {
    morvex::OperationList records;
    int32_t first = 0, current = -1;
    {
        // Records and indexes are copied under one hold of the history's lock, so the indexes
        // match the records even if another thread edits the history. The XML is built after the
        // lock is released.
        std::lock_guard<std::recursive_mutex> guard(history.GetLock());
        history.GetAll(records);
        first = history.GetFirstIndex();
        current = history.GetCurrentIndex();
    }
    XmlNode node = morvex::AppendElement(parent, "history");
    morvex::AppendXmlValue(document, node, "firstOperationIndex", first);
    morvex::AppendXmlValue(document, node, "lastOperationIndex", current);
    XmlNode list = morvex::AppendElement(node, "operationList");
    for (const auto& r : records) morvex::WriteOperationXml(r, document, list);
    return node;
}

void RecentsStore::SaveHistoryFile(const FolderPtr& folder, const std::wstring& name,
                                   const morvex::OperationHistory& history) {
    XmlDocument doc;
    // The document itself is the parent, so "history" becomes the root element, which is the path
    // ReadHistory looks under. In the temporary record the same element sits below tempImage.
    WriteHistory(doc, doc, history);
    SaveNamedXml(folder, name, doc);
}

// Cuts the list to the configured limit and deletes the files of what falls off. With 27 entries
// and a limit of 25, entries 25 and 26 go; as new works are inserted at the front, these are the
// oldest. The caller still has to save the list.
void RecentsStore::TrimRecents(const FolderPtr& folder, std::vector<RecentRecord>& list) {
    const size_t limit = size_t(GetRecentMaxSetting());
    if (list.size() <= limit) return;
    for (size_t i = limit; i < list.size(); ++i) {
        DeleteFileIfExists(folder, list[i].localImageFileName + L".xml");
        DeleteFileIfExists(folder, list[i].localImageFileName);
    }
    list.resize(limit);
}

void RecentsStore::DeleteFileIfExists(const FolderPtr& folder, const std::wstring& name) {
    try {
        auto item = FindStorageItemByName(folder, name);
        if (item && item->file) item->file->Delete();
    } catch (const std::exception& e) {
        // Deletions are best effort: a file left behind is no longer listed.
        platform::LogDiagnostic("not deleted: " + platform::ToUtf8(name) + ": " + e.what());
    }
}

namespace {

// Writes and deletions of "tempImage.xml" in the order they were asked for:
// each takes a ticket when asked, and one that is older than the last done
// is skipped, so that a slow write never brings back older work.
struct TempImageOrder {
    std::mutex lock;
    uint64_t asked = 0, done = 0;
    uint64_t Ask() {
        std::lock_guard<std::mutex> g(lock);
        return ++asked;
    }
};
TempImageOrder& TempOrder() {
    static TempImageOrder order;
    return order;
}

// The step runs with the order's lock held, so two writes of the temporary file cannot overlap.
// That mutex is not recursive: a step must not call Ask or InTicketOrder, or it would deadlock.
template <class Step>
void InTicketOrder(uint64_t ticket, const Step& step) {
    auto& order = TempOrder();
    std::lock_guard<std::mutex> g(order.lock);
    // Say a write holds ticket 4 and a deletion ticket 5. If the deletion runs first, done becomes
    // 5 and the late write is skipped, so the deleted work does not come back.
    if (ticket < order.done) return;
    // Recorded before the step runs, so a step that throws still counts and older tickets stay
    // shut out.
    order.done = ticket;
    step();
}

}  // namespace

void RecentsStore::SaveTempImage(const std::wstring& origImagePath, const std::wstring& savedImagePath,
                                 const std::wstring& localImageFileName, const morvex::OperationHistory& history) {
    auto doc = BuildTempImageDocument(origImagePath, savedImagePath, localImageFileName, history);
    InTicketOrder(TempOrder().Ask(), [&] { SaveNamedXml(TemporaryFolder(), kTempImageFile, *doc); });
}

void RecentsStore::SaveTempImageAsync(const std::wstring& origImagePath, const std::wstring& savedImagePath,
                                      const std::wstring& localImageFileName,
                                      const morvex::OperationHistory& history, std::function<void()> done) {
    // The history object for the worker is made on the calling thread, before the work is queued,
    // so the worker does not use the caller's reference, which may no longer be valid by then.
    auto copy = std::make_shared<morvex::OperationHistory>(history);
    // The ticket is drawn here and not in the worker, so the order follows the requests and not
    // the moment the pool gets round to them.
    const uint64_t ticket = TempOrder().Ask();
    platform::RunOnThreadPool([origImagePath, savedImagePath, localImageFileName, copy, done, ticket] {
        try {
            auto doc = BuildTempImageDocument(origImagePath, savedImagePath, localImageFileName, *copy);
            InTicketOrder(ticket, [&] { SaveNamedXml(TemporaryFolder(), kTempImageFile, *doc); });
        } catch (const std::exception& e) {
            // Nobody waits for the outcome: the earlier file stays whole, and
            // the next write of the work tries again.
            platform::LogDiagnostic(std::string("temporary image not saved: ") + e.what());
        }
        // Called on the pool thread, and also after a skipped write or a logged failure, so it
        // signals the end of the attempt and not its success.
        if (done) done();
    });
}

// Returns true when there is nothing to restore, leaving record as it was, and also when the
// picture is missing, with localImageFile null. On false the file and history are cleared, but the
// paths already read stay in record.
bool RecentsStore::LoadTempImage(RecentRecord& record, std::string* problem) {
    std::string why;
    const bool ok = [&] {
        auto doc = LoadNamedXml(TemporaryFolder(), kTempImageFile, &why);
        if (!doc) return why.empty();
        record.origImagePath = SelectXmlString(*doc, L"tempImage/recent/origImagePath");
        record.savedImagePath = SelectXmlString(*doc, L"tempImage/recent/savedImagePath");
        record.localImageFileName = SelectXmlString(*doc, L"tempImage/recent/localImageFileName");
        if (!ReadHistoryUnder(*doc, "tempImage/history", -1, record.history, &why)) return false;

        record.localImageFile = nullptr;
        const std::wstring& name = record.localImageFileName;
        // An example's picture lives in the package, not in another work's copy.
        FolderPtr samples;
        try {
            samples = GetSamplesFolder();
        } catch (const std::exception&) {
            samples = nullptr;  // a package without examples: the name is no example's
        }
        // A name that belongs to an example is looked up among the examples only; a missing
        // picture there does not lead on to the other folders.
        if (IsSampleName(samples, name)) {
            record.localImageFile = FindFile(samples, name, &why);
            return why.empty();
        }
        if (FolderPtr recents = TryRecentsFolder()) {
            if (auto file = FindFile(recents, name, &why)) {
                record.localImageFile = file;
                return true;
            }
            // The search goes on to the temporary folder only when the picture is absent from the
            // recents folder. One that is there but cannot be opened ends it as a failure.
            if (!why.empty()) return false;
        }
        const std::wstring ext = morvex::GetFileExtension(name);
        // The temporary picture is found by extension: "abc.jpg" leads to "tempImage.jpg". A name
        // without an extension is used whole, so "abc" leads to "tempImage.abc".
        const std::wstring tempName = L"tempImage." + (ext.empty() ? name : ext);
        record.localImageFile = FindFile(TemporaryFolder(), tempName, &why);
        return why.empty();
    }();
    if (ok) return true;
    record.localImageFile = nullptr;
    record.history.Clear();
    ReportTempImageDropped(why);
    if (problem) *problem = why;
    return false;
}

void RecentsStore::ReportTempImageDropped(const std::string& why) {
    // The notice depends on the result of LogDiagnosticOnce, which ties what the user sees to the
    // same once-only key as the log entry.
    if (platform::LogDiagnosticOnce("temp-image-dropped", "unsaved work dropped: " + why))
        platform::PostNotice(L"The unsaved work of the last session could not be read and was dropped (" +
                             platform::FromUtf8(why) + L").");
}

// Takes a ticket like a write does, so a save requested earlier but still waiting in the pool is
// skipped once this deletion has run.
void RecentsStore::DeleteTempImage() {
    InTicketOrder(TempOrder().Ask(), [] { DeleteFileIfExists(TemporaryFolder(), kTempImageFile); });
}

void RecentsStore::DeleteTempImageAsync() {
    // Drawn before queueing, so a save requested after this call has a higher ticket and is not
    // undone if the deletion runs late.
    const uint64_t ticket = TempOrder().Ask();
    platform::RunOnThreadPool([ticket] {
        try {
            InTicketOrder(ticket, [] { DeleteFileIfExists(TemporaryFolder(), kTempImageFile); });
        } catch (const std::exception& e) {
            // Only the temporary folder could fail here; a file left behind
            // is replaced by the next write.
            platform::LogDiagnostic(std::string("temporary image not deleted: ") + e.what());
        }
    });
}

}  // namespace Velmora_
