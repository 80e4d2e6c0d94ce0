#include "bridge/RuntimeAccessors.h"

#include <mutex>

#include "content/ColorPalette.h"

namespace Velmora_ {

namespace {
std::mutex gPaletteLock;
std::function<bool(int32_t, uint32_t*)> gPalette;
}  // namespace

std::shared_ptr<platform::StorageItemAccessList> GetFutureAccessList() { return platform::FutureAccessList(); }
platform::ApplicationData& GetCurrentApplicationData() { return platform::ApplicationData::Current(); }
platform::Package& GetCurrentPackage() { return platform::Package::Current(); }
platform::ResourceManager& GetResourceManager() { return platform::ResourceManager::Current(); }
std::shared_ptr<platform::CoreDispatcher> GetUIDispatcher() { return platform::CoreDispatcher::Main(); }

bool HasInternetAccess() {
    auto profile = platform::NetworkInformation::GetInternetConnectionProfile();
    return profile && profile->GetNetworkConnectivityLevel() == platform::NetworkConnectivityLevel::InternetAccess;
}

void SetPaletteSource(std::function<bool(int32_t, uint32_t*)> source) {
    std::lock_guard<std::mutex> lock(gPaletteLock);
    gPalette = std::move(source);
}

std::shared_ptr<platform::SolidColorBrush> CreatePaletteBrush(int32_t index, float opacity) {
    uint32_t argb = 0;
    {
        std::lock_guard<std::mutex> lock(gPaletteLock);
        if (index < 0) argb = 0;
        else if (gPalette) argb = gPalette(index, &argb) ? argb : 0;
        else argb = morvex::ColorPalette::GetInstance().GetColor(index);
    }
    float o = opacity;
    if (!(o >= 0.0f)) o = 0.0f;
    if (o > 1.0f) o = 1.0f;
    platform::Color c;
    c.A = static_cast<uint8_t>(static_cast<int32_t>(o * 255.0f));
    c.R = static_cast<uint8_t>(argb >> 16);
    c.G = static_cast<uint8_t>(argb >> 8);
    c.B = static_cast<uint8_t>(argb);
    return std::make_shared<platform::SolidColorBrush>(c);
}

}  // namespace Velmora_
