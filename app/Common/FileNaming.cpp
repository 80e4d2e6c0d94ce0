#include "app/Common/FileNaming.h"

#include <filesystem>
#include <set>

#include "bridge/StorageLocations.h"
#include "platform/Diagnostics.h"
#include "platform/Text.h"

namespace Velmora_ {

std::wstring MakeUniqueName(const std::wstring& name, int n) {
    if (n <= 1) return name;
    const size_t dot = name.rfind(L'.');
    const std::wstring suffix = L" (" + std::to_wstring(n) + L")";
    // A leading dot starts the name, not an extension.
    if (dot == std::wstring::npos || dot == 0) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

std::wstring GenerateUniqueName(const platform::StorageFolder& folder, const std::wstring& name) {
    std::set<std::wstring> taken;
    if (folder.Exists())
        for (const auto& item : folder.GetItems()) taken.insert(item.name);
    for (int n = 1;; ++n) {
        std::wstring candidate = MakeUniqueName(name, n);
        if (!taken.count(candidate)) return candidate;
    }
}

std::shared_ptr<platform::StorageFolder> GetInputFolder() {
    auto stored = GetStoredInputFolder();
    if (!stored) return GetKnownFolder();
    std::error_code ec;
    if (std::filesystem::is_directory(stored->FsPath(), ec)) return stored;
    // Kept as chosen (it may come back, a card put in again); said once per process.
    const std::string path = stored->FsPath().string();
    if (platform::LogDiagnosticOnce("input-folder-missing:" + path, "input folder missing: " + path))
        platform::PostNotice(L"The folder chosen for your photos (" + platform::FromUtf8(path) +
                             L") is not there any more; the camera roll is shown instead.");
    return GetKnownFolder();
}

}  // namespace Velmora_
