/*
 * Chooses names and files for saves, clears what interrupted saves left behind, and finds the
 * folder photos are picked from. A save under a fresh name goes from UniqueFileToWrite through the
 * candidate search to FileToWrite, which checks the name. Nothing on disk is created or reserved
 * along that path, so two calls made before the first file is written can return the same name.
 */
#include "app/Common/FileNaming.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <regex>
#include <set>

#include "bridge/StorageLocations.h"
#include "platform/Diagnostics.h"
#include "platform/Text.h"

namespace Velmora_ {

namespace fs = std::filesystem;

// The number goes before the last dot: "a.tar.gz" with n = 3 gives "a.tar (3).gz", while
// ".profile" with n = 2 gives ".profile (2)".
std::wstring MakeUniqueName(const std::wstring& name, int n) {
    if (n <= 1) return name;
    const size_t dot = name.rfind(L'.');
    const std::wstring suffix = L" (" + std::to_wstring(n) + L")";
    // A leading dot starts the name, not an extension.
    if (dot == std::wstring::npos || dot == 0) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

std::wstring GenerateUniqueName(const platform::StorageFolder& folder, const std::wstring& name) {
    // Names are read once and compared exactly, case included.
    std::set<std::wstring> taken;
    // A folder that does not exist has no names taken, so the name comes back unchanged.
    if (folder.Exists())
        for (const auto& item : folder.GetItems()) taken.insert(item.name);
    // Ends because the taken names are finite and each n gives a different candidate. With
    // "photo.jpg" and "photo (2).jpg" taken, n = 3 wins.
    for (int n = 1;; ++n) {
        std::wstring candidate = MakeUniqueName(name, n);
        if (!taken.count(candidate)) return candidate;
    }
}

std::shared_ptr<platform::StorageFile> FileToWrite(const platform::StorageFolder& folder, const std::wstring& name) {
    // Separators and dot names would lead the joined path out of the folder, and a null character
    // would cut it short in system calls.
    if (name.empty() || name == L"." || name == L".." || name.find_first_of(L"/\\") != std::wstring::npos ||
        name.find(L'\0') != std::wstring::npos)
        return nullptr;
    return std::make_shared<platform::StorageFile>(folder.FsPath() / name, folder.Root(), folder.IsReadOnly());
}

std::shared_ptr<platform::StorageFile> UniqueFileToWrite(const platform::StorageFolder& folder,
                                                        const std::wstring& name) {
    return FileToWrite(folder, GenerateUniqueName(folder, name));
}

namespace {

// A process that no longer runs (one of another user counts as running).
bool Ended(long pid) {
    // For kill, zero and negative numbers address process groups rather than one process, so they
    // do not count as ended.
    if (pid <= 0 || pid == long(::getpid())) return false;
    // Signal 0 delivers nothing and just tests for existence. A refusal for lack of permission
    // sets another error and means the process exists.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

int RemoveStaleSaveFiles(const platform::StorageFolder& folder, int depth) {
    // ".<name>.tmp-<pid>-<seed>-<count>", as the atomic write names its file.
    static const std::regex kTemporary(R"(^\..+\.tmp-([0-9]+)-[0-9]+-[0-9]+$)");
    int removed = 0;
    std::error_code ec;
    // The error code ends the walk quietly when the folder cannot be read; what was removed until
    // then still counts.
    for (fs::directory_iterator it(folder.FsPath(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        // Tested before the directory check, which follows links and could lead the walk outside
        // the folder.
        if (it->is_symlink(kind)) continue;
        if (it->is_directory(kind)) {
            // Depth 0 handles this folder alone, depth 1 its direct subfolders too.
            if (depth > 0) removed += RemoveStaleSaveFiles(platform::StorageFolder(it->path(), folder.Root(), false),
                                                           depth - 1);
            continue;
        }
        std::smatch m;
        // For ".a.jpg.tmp-4711-5-1" the first group captures "4711".
        if (!it->is_regular_file(kind) || !std::regex_match(name, m, kTemporary)) continue;
        long pid = 0;
        try {
            pid = std::stol(m[1].str());
        } catch (const std::exception&) {
            // A number too large for long makes stol throw, and the file stays.
            continue;
        }
        std::error_code gone;
        // With an error code, remove returns false on failure, so just real removals are counted.
        if (Ended(pid) && fs::remove(it->path(), gone)) ++removed;
    }
    return removed;
}

std::shared_ptr<platform::StorageFolder> GetInputFolder() {
    auto stored = GetStoredInputFolder();
    if (!stored) return GetKnownFolder();
    std::error_code ec;
    // A failed query gives false too and is treated like a missing folder.
    if (std::filesystem::is_directory(stored->FsPath(), ec)) return stored;
    // Kept as chosen (it may come back, a card put in again); said once per process.
    const std::string path = stored->FsPath().string();
    // The path is part of the key, so another missing folder gets its own notice.
    if (platform::LogDiagnosticOnce("input-folder-missing:" + path, "input folder missing: " + path))
        platform::PostNotice(L"The folder chosen for your photos (" + platform::FromUtf8(path) +
                             L") is not there any more; the camera roll is shown instead.");
    return GetKnownFolder();
}

}  // namespace Velmora_
