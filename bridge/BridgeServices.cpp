/*
 * Holds one process-wide services object and one default filter runner, both guarded by the same
 * lock. Bridge code fetches the object with GetBridgeServices and calls its accessors, which use
 * the app's callback where one is set and a fallback elsewhere.
 */
#include "bridge/BridgeServices.h"

#include <mutex>

#include "content/ColorPalette.h"

namespace Velmora_ {

namespace {

std::mutex gLock;
BridgeServicesPtr gServices;
FilterLayerRunner gDefaultFilter;

}  // namespace

void InstallBridgeServices(BridgeServicesPtr services) {
    std::lock_guard<std::mutex> lock(gLock);
    gServices = std::move(services);
}

BridgeServicesPtr GetBridgeServices() {
    {
        std::lock_guard<std::mutex> lock(gLock);
        if (gServices) return gServices;
    }
    // Reached with the lock already released. The static is built on first need and then shared by
    // later callers.
    static const BridgeServicesPtr defaults = std::make_shared<BridgeServices>();
    return defaults;
}

void SetDefaultFilterLayerRunner(FilterLayerRunner runner) {
    std::lock_guard<std::mutex> lock(gLock);
    gDefaultFilter = std::move(runner);
}

SaveSettings BridgeServices::CurrentSaveSettings() const { return saveSettings ? saveSettings() : SaveSettings{}; }

uint32_t BridgeServices::PaletteColor(int32_t index) const {
    if (index < 0) return 0;
    if (palette) {
        uint32_t argb = 0;
        // A palette that refuses the index yields 0, whatever it wrote to argb.
        return palette(index, &argb) ? argb : 0;
    }
    return morvex::ColorPalette::GetInstance().GetColor(index);
}

FilterLayerRunner BridgeServices::FilterLayer() const {
    if (filterLayer) return filterLayer;
    std::lock_guard<std::mutex> lock(gLock);
    return gDefaultFilter;
}

std::wstring BridgeServices::ShapeData() const { return shapeData ? shapeData() : std::wstring(); }

}  // namespace Velmora_
