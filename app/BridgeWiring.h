// The app's side of what the bridge reads from the app: the settings and
// state of a save, the live tile's pictures and the collage slots.
#pragma once

#include "bridge/ImageSaving.h"
#include "platform/Threading.h"

#include <string>

namespace Velmora_ {

// Installs the app's readers into the bridge; called when the app starts.
void WireBridgeToApp();

// The current sticker's path data, for the renderer's shape aspect ratio;
// empty without a sticker source.
std::wstring CurrentShapeData();

// What a save takes from AppSettings and AppState now.
SaveSettings SaveSettingsFromApp();

// Shows the opened photo and the rendered result of AppState on the tile.
void UpdateLiveTileFromAppState();

// Empties the sixteen collage slots at once; a work item (returned) drops
// the collage entries of the recent works, deletes "CollageFrames" and
// releases the old pixels.
platform::AsyncAction ResetCollageSlots();

}  // namespace Velmora_
