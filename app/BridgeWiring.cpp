#include "app/BridgeWiring.h"

#include <array>
#include <memory>

#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "Data/RecentPageDataSource.h"
#include "Data/StickerPageDataSource.h"
#include "bridge/BridgeServices.h"
#include "bridge/LiveTile.h"
#include "bridge/RecentsStore.h"
#include "bridge/StorageLocations.h"
#include "platform/ui/App.h"

namespace Velmora_ {

SaveSettings SaveSettingsFromApp() {
    auto& settings = AppSettings::Instance();
    auto& state = AppState::Instance();
    SaveSettings s;
    s.encoderId = settings.EncoderId();
    s.quality = settings.Quality();
    s.dpi = settings.Dpi();
    s.hasRecentsCopy = state.hasRecentsCopy;
    // A photo whose resolution was never read keeps the encoder's default.
    if (state.dpiX > 0 && state.dpiY > 0) {
        s.dpiX = state.dpiX;
        s.dpiY = state.dpiY;
    }
    s.localImageFile = state.localImageFile;
    return s;
}

std::wstring CurrentShapeData() {
    try {
        if (auto stickers = Data::StickerPageDataSource::GetInstance()) return stickers->ShapeData();
    } catch (const std::exception&) {
        // No sticker source yet: no shape.
    }
    return {};
}

void WireBridgeToApp() {
    auto services = std::make_shared<BridgeServices>();
    services->saveSettings = &SaveSettingsFromApp;
    services->shapeData = &CurrentShapeData;
    InstallBridgeServices(services);
}

void UpdateLiveTileFromAppState() {
    auto& state = AppState::Instance();
    UpdateLiveTile(state.sourceImage, state.renderedImage);
}

platform::AsyncAction ResetCollageSlots() {
    auto old = std::make_shared<std::array<morvex::CollageSlot, kCollageSlotCount>>();
    auto& slots = AppState::Instance().collage.slots;
    for (int i = 0; i < kCollageSlotCount; ++i) {
        (*old)[i] = std::move(slots[i]);
        slots[i] = morvex::CollageSlot();
    }
    // The purged works leave the shown recent works too.
    std::shared_ptr<Data::RecentPageDataSource> recents;
    if (auto app = ui::Application::Current(); app && app->Resources().count("RecentPageDataSource"))
        recents = Data::RecentPageDataSource::GetInstance();
    return platform::RunOnThreadPool([old, recents]() mutable {
        auto purged = RecentsStore::Instance().PurgeCollageEntries();
        if (recents) recents->ForgetRecents(std::move(purged));
        try {
            if (auto folder = GetCollageFramesFolder()) folder->Delete();
        } catch (...) {
            // Clean-up only: a folder that cannot go is left for the next reset.
        }
        old.reset();
    });
}

}  // namespace Velmora_
