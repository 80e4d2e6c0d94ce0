// Small runtime services: string resources, network information and colours.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// String table read from the package's "Assets/Strings/Resources.txt": one
// "key=value" per line ("#" starts a comment line); keys are looked up as
// given ("Resources/sCropOperation").
class ResourceManager {
public:
    static ResourceManager& Current();
    std::optional<std::wstring> Lookup(const std::wstring& key);
    // Drops the loaded table so the next lookup reads the file again.
    void Reload();

private:
    void EnsureLoaded();
    std::mutex mutex_;
    bool loaded_ = false;
    std::map<std::wstring, std::wstring> table_;
};

enum class NetworkConnectivityLevel { None = 0, LocalAccess = 1, ConstrainedInternetAccess = 2, InternetAccess = 3 };

class ConnectionProfile {
public:
    explicit ConnectionProfile(NetworkConnectivityLevel level) : level_(level) {}
    NetworkConnectivityLevel GetNetworkConnectivityLevel() const { return level_; }

private:
    NetworkConnectivityLevel level_;
};

namespace NetworkInformation {
// Null when there is no connection profile.
std::shared_ptr<ConnectionProfile> GetInternetConnectionProfile();
// Sets the level reported from now on; nullopt removes the profile.
// Initially: $VELMORA_NETWORK_LEVEL (0..3, "none" for no profile), else 3.
void SetConnectivityLevel(std::optional<NetworkConnectivityLevel> level);
}  // namespace NetworkInformation

struct Color {
    uint8_t A = 0, R = 0, G = 0, B = 0;
    bool operator==(const Color&) const = default;
};

class SolidColorBrush {
public:
    explicit SolidColorBrush(Color c) : color_(c) {}
    Color GetColor() const { return color_; }

private:
    Color color_;
};

}  // namespace platform
