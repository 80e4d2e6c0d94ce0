// The app tile's before and after pictures.
#pragma once

#include <memory>
#include <string>

#include "bridge/PixelBuffer.h"
#include "platform/Tiles.h"

namespace Velmora_ {

constexpr int32_t kTileSize = 310;

// Writes "beforeTile.jpg" and "afterTile.jpg" into the local folder and
// replaces the tile's notifications. Throws the failure of a file or tile step.
void UpdateLiveTile(const PixelBuffer& before, const PixelBuffer& after);
// Writes buffer as a JPEG (quality 1.0, 72 dpi) named name into the local folder.
void SaveTileImage(const std::wstring& name, const PixelBuffer& buffer);
// Throws when xml is not a well-formed document.
std::shared_ptr<platform::TileNotification> CreateTileNotification(const std::wstring& xml);

}  // namespace Velmora_
