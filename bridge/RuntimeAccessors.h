// One way each to reach a runtime service.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Runtime.h"
#include "platform/Storage.h"
#include "platform/Threading.h"

namespace Velmora_ {

std::shared_ptr<platform::StorageItemAccessList> GetFutureAccessList();
platform::ApplicationData& GetCurrentApplicationData();
platform::Package& GetCurrentPackage();
platform::ResourceManager& GetResourceManager();
// The main window's dispatcher.
std::shared_ptr<platform::CoreDispatcher> GetUIDispatcher();
// True exactly when a connection profile exists with internet access.
bool HasInternetAccess();

// Replaces the colour palette lookup (entry index as 0xAARRGGBB, false past
// the end); null goes back to the library's ColorPalette.
void SetPaletteSource(std::function<bool(int32_t index, uint32_t* argb)> source);
// The palette entry's red, green and blue with alpha = opacity x 255
// truncated; an index outside the palette gives colour 0.
std::shared_ptr<platform::SolidColorBrush> CreatePaletteBrush(int32_t index, float opacity);

}  // namespace Velmora_
