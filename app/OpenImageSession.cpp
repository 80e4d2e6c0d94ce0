/*
 * Makes a FileOpenPackage the current work in AppState by one of three ways: a stored record that
 * matches the file, the temporary work left from before, or a new photo. The old work is cleared
 * first, so a failed open does not bring it back. The stored and new ways finish by writing the
 * temporary record, which is what a later resume reads.
 */
#include "app/OpenImageSession.h"

#include "app/Common/AppState.h"
#include "bridge/RecentsStore.h"
#include "bridge/StorageLocations.h"
#include "operations/FileNames.h"
#include "platform/Diagnostics.h"
#include "platform/Recovery.h"
#include "platform/Text.h"

namespace Velmora_ {

namespace {

// Clears names, flags, saved size and history, but leaves the pixel images alone. The history is
// cleared under its own lock.
void ResetWork(AppState& s) {
    s.isStoredWork = s.hasRecentsCopy = s.resumedFromTemp = false;
    s.fromCollage = s.fromMirror = s.editsCell = false;
    s.origImagePath.clear();
    s.localImageFileName.clear();
    s.imageName.clear();
    s.savedImagePath.clear();
    s.localImageFile.reset();
    s.savedWidth = s.savedHeight = 0;
    {
        std::lock_guard<std::recursive_mutex> g(s.history.GetLock());
        s.history.Clear();
    }
    s.isChanged = false;
}

void WriteTempImage(const AppState& s) {
    RecentsStore::SaveTempImage(s.origImagePath, s.savedImagePath, s.localImageFileName, s.history);
}

// The text after the last "." of a name; the whole name when it has none.
std::wstring ExtensionOrName(const std::wstring& name) {
    // "beach.jpg" gives "jpg" and "scan" gives "scan"; the dot itself is left out.
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(dot + 1);
}

}  // namespace

bool OpenImageSession(const FileOpenPackage& package, const PhotoDecoder& decode, std::string* problem) {
    auto& s = AppState::Instance();
    // Comes before every check, so even a package without a file ends the earlier work.
    ResetWork(s);
    const auto& file = package.File;
    if (!file) return false;

    std::wstring photoPath = file->Path();
    // A file without a path is known by its name and type instead: "beach" with type ".jpg"
    // becomes "beach.jpg".
    if (photoPath.empty()) photoPath = morvex::GetBaseName(file->Name()) + file->FileType();
    const std::wstring name = morvex::GetFileNameFromPath(photoPath);

    FolderPtr store;
    try {
        store = package.IsSample ? GetSamplesFolder() : GetRecentsFolder();
    } catch (const std::exception& e) {
        // Reported to the caller as a photo that could not be opened.
        platform::LogDiagnostic(std::string("store folder unavailable: ") + e.what());
        store = nullptr;
    }
    if (!store || !store->Exists()) return false;

    // Set only now because ResetWork clears these flags.
    s.fromCollage = package.FromCollage;
    s.fromMirror = package.FromMirror;
    s.editsCell = package.EditCell;

    std::vector<RecentRecord> list;
    if (package.IsSample) RecentsStore::LoadSamples(store, list);
    else RecentsStore::Instance().LoadRecents(store, list, false);

    // A record with an empty savedImagePath can match by its local file name only.
    auto matches = [&](const RecentRecord& r) {
        return r.localImageFileName == name || (!r.savedImagePath.empty() && r.savedImagePath == photoPath);
    };

    RecentRecord* record = nullptr;
    bool resume = false;
    // Only a package that asks to resume and is not a recent skips the list. A recent is looked up
    // even when ResumeTempImage is set, and the first match wins. When nothing matches, the file
    // goes on as a new photo.
    if (package.IsRecent || !package.ResumeTempImage) {
        for (auto& r : list)
            if (matches(r)) {
                record = &r;
                break;
            }
    } else {
        resume = true;
    }

    if (record) {
        // The matched record's own picture and history, whichever way it matched.
        if (!record->localImageFile) {
            // The file and the history are filled in together; a record that already has its file
            // skips both.
            if (auto item = FindStorageItemByName(store, record->localImageFileName)) record->localImageFile = item->file;
            std::string why;
            if (!RecentsStore::LoadHistory(store, record->localImageFileName, record->history, &why)) {
                if (problem) *problem = why;
                // A recovery says it once, as one not brought back.
                if (!package.Recovering)
                    platform::PostNotice(L"This work cannot be opened: " + platform::FromUtf8(why) + L".");
                return false;
            }
        }
        s.origImagePath = record->origImagePath;
        s.localImageFileName = record->localImageFileName;
        s.savedImagePath = record->savedImagePath;
        s.imageName = morvex::GetFileNameFromPath(s.origImagePath);
        s.localImageFile = record->localImageFile;
        s.isStoredWork = true;
        // isChanged stays false from the reset, so stored work opens as unchanged, unlike a
        // resumed one that has records.
        s.history.Assign(record->history);
        WriteTempImage(s);
        return true;
    }

    if (resume) {
        s.resumedFromTemp = true;
        RecentRecord temp;
        if (!RecentsStore::LoadTempImage(temp)) return false;  // says so itself
        s.history.Assign(temp.history);
        // Resumed work with at least one record counts as changed.
        s.isChanged = !temp.history.IsEmpty();
        s.origImagePath = temp.origImagePath;
        s.localImageFileName = temp.localImageFileName;
        s.savedImagePath = temp.savedImagePath;
        s.localImageFile = temp.localImageFile;
        s.imageName = morvex::GetFileNameFromPath(s.origImagePath);
        // Tests whether the name starts with "tempImage.": "tempImage.jpg" gives false, and any
        // other start gives true.
        s.hasRecentsCopy = s.localImageFileName.rfind(L"tempImage.", 0) != 0;
        return true;
    }

    // A new photo: the earlier temporary copy stays until this one decodes.
    if (decode && !decode(file)) return false;
    // Keeps the photo's extension under a fixed name: "beach.jpg" becomes "tempImage.jpg".
    const std::wstring localName = L"tempImage." + ExtensionOrName(name);
    auto temp = platform::ApplicationData::Current().TemporaryFolder();
    // Copied before the fields below are set, so a copy that raises leaves them reset. An earlier
    // copy of the same name is replaced.
    auto copy = file->CopyTo(*temp, localName, platform::CreationCollisionOption::ReplaceExisting);
    s.localImageFileName = localName;
    s.hasRecentsCopy = false;
    s.localImageFile = copy;
    s.origImagePath = photoPath;
    s.imageName = name;
    // Last, because it writes out the paths and file name set just above.
    WriteTempImage(s);
    return true;
}

// Does the telling that OpenImageSession leaves out while Recovering is set, so the user gets one
// message. The recovery is ended last, after the problem is logged and reported.
void ReportRecoveryNotOpened(const FileOpenPackage& package, const std::string& problem) {
    platform::LogDiagnostic("last work not brought back: " + problem);
    if (package.ResumeTempImage)
        RecentsStore::ReportTempImageDropped(problem);
    else
        platform::PostNotice(L"The work that was open when the app last stopped could not be brought back (" +
                             platform::FromUtf8(problem) + L").");
    platform::ReportRecoveryFailed();
}

}  // namespace Velmora_
