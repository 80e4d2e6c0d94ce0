// What bridge code takes from the app: its save settings, its colour
// palette, the runner of filter layers and the sticker page's shape data.
// The app owns one object, fills in what it has and installs it at start-up;
// bridge code reads the installed object and falls back to the library's
// defaults for whatever is empty (or when none is installed).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bridge/PixelBuffer.h"
#include "platform/Imaging.h"
#include "platform/Storage.h"

namespace Velmora_ {

// What a save takes from the app's settings and state.
struct SaveSettings {
    platform::Guid encoderId = platform::BitmapEncoder::JpegEncoderId;
    float quality = 1.0f;
    int32_t dpi = -1;            // -1: the photo's own resolution below
    bool hasRecentsCopy = false;  // the target's extension chooses the encoder
    int32_t dpiX = 96;
    int32_t dpiY = 96;
    std::shared_ptr<platform::StorageFile> localImageFile;  // source of copied properties
};

// Runs the filter wrapper over image in place (or replacing its block) with
// "effectId" and "level"; false when no filtered image results.
using FilterLayerRunner = std::function<bool(PixelBuffer& image, int32_t effectId, int32_t level)>;

struct BridgeServices {
    // The settings of the next save; empty: SaveSettings' defaults.
    std::function<SaveSettings()> saveSettings;
    // Palette entry index as 0xAARRGGBB, false past the end; empty: the
    // library's ColorPalette.
    std::function<bool(int32_t index, uint32_t* argb)> palette;
    // Filter layers of paint strokes and the grey layer of colour splash;
    // empty: the filter wrapper of this library.
    FilterLayerRunner filterLayer;
    // The sticker page's current shape path data; empty: no shape.
    std::function<std::wstring()> shapeData;

    // Each with its fallback.
    SaveSettings CurrentSaveSettings() const;
    // 0 for a negative index or one past the end.
    uint32_t PaletteColor(int32_t index) const;
    FilterLayerRunner FilterLayer() const;
    std::wstring ShapeData() const;
};
using BridgeServicesPtr = std::shared_ptr<const BridgeServices>;

// Installs the app's services (null: the defaults). Calls already running
// keep the object they read.
void InstallBridgeServices(BridgeServicesPtr services);
// The installed services, or an empty object with every default; never null.
BridgeServicesPtr GetBridgeServices();

// The library's own filter-layer runner, used when the app gives none
// (installed by the filter wrapper's code, which this library's renderer
// cannot name).
void SetDefaultFilterLayerRunner(FilterLayerRunner runner);

}  // namespace Velmora_
