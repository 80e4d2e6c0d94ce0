/*
 * Looks up strings in a table read on first use, and reports a network level that comes from the
 * environment until a call sets it. Each service keeps its state in one process-wide object that
 * is never destroyed, so it can still be used while other statics are torn down, and guards it
 * with a mutex.
 */
#include "platform/Runtime.h"

#include <cstdlib>
#include <vector>

#include "platform/Storage.h"
#include "platform/Text.h"

namespace platform {

ResourceManager& ResourceManager::Current() {
    static ResourceManager* manager = new ResourceManager();
    return *manager;
}

// The caller holds mutex_.
void ResourceManager::EnsureLoaded() {
    if (loaded_) return;
    // Set before reading, so a missing file leaves an empty table and is not tried again on each
    // lookup, only after Reload.
    loaded_ = true;
    table_.clear();
    auto package = Package::Current().InstalledLocation();
    auto path = ResolveInside(package->FsPath(), L"Assets/Strings/Resources.txt");
    std::vector<uint8_t> bytes;
    if (!path || !ReadFileWhole(*path, bytes)) return;
    const std::string text(bytes.begin(), bytes.end());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        // Only the first "=" splits the line, so "a=b=c" gives key "a" and value "b=c". A repeated
        // key keeps its last value.
        table_[FromUtf8(line.substr(0, eq))] = FromUtf8(line.substr(eq + 1));
    }
}

std::optional<std::wstring> ResourceManager::Lookup(const std::wstring& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureLoaded();
    auto it = table_.find(key);
    if (it == table_.end()) return std::nullopt;
    return it->second;
}

void ResourceManager::Reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = false;
}

namespace NetworkInformation {

namespace {

struct NetworkState {
    std::mutex mutex;
    bool initialised = false;
    std::optional<NetworkConnectivityLevel> level;
};

NetworkState& State() {
    static NetworkState* state = new NetworkState();
    return *state;
}

std::optional<NetworkConnectivityLevel> InitialLevel() {
    const char* env = std::getenv("VELMORA_NETWORK_LEVEL");
    if (!env || !*env) return NetworkConnectivityLevel::InternetAccess;
    const std::string v = env;
    if (v == "none") return std::nullopt;
    // One digit is taken as the enum value; "7" or "10" falls through to InternetAccess.
    if (v.size() == 1 && v[0] >= '0' && v[0] <= '3') return static_cast<NetworkConnectivityLevel>(v[0] - '0');
    return NetworkConnectivityLevel::InternetAccess;
}

}  // namespace

std::shared_ptr<ConnectionProfile> GetInternetConnectionProfile() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.initialised) {
        s.level = InitialLevel();
        s.initialised = true;
    }
    if (!s.level) return nullptr;
    return std::make_shared<ConnectionProfile>(*s.level);
}

void SetConnectivityLevel(std::optional<NetworkConnectivityLevel> level) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.level = level;
    // Without this the first query would overwrite the level with the one from the environment.
    s.initialised = true;
}

}  // namespace NetworkInformation

}  // namespace platform
