// The UI's runtime services as the app reaches them: pickers, the UI
// dispatcher, element bounds and palette brushes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Threading.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"
#include "platform/ui/Services.h"

namespace Velmora_ {

// A new file-open picker with the picker's defaults.
std::shared_ptr<ui::FileOpenPicker> NewFileOpenPicker();
// A photo picker: pictures library, thumbnails, the openable file types.
std::shared_ptr<ui::FileOpenPicker> CreateImageOpenPicker();
// The current window's dispatcher; without a window, that of the running
// application's main view; null when there is neither.
std::shared_ptr<platform::CoreDispatcher> GetUIDispatcher();
// The element's top-left corner in window coordinates with its actual size.
// Throws an invalid-argument PlatformException for a null element or a
// negative (or undefined) actual size.
ui::Rect GetElementBounds(const ui::UIElementPtr& element);
// The palette entry (of the installed BridgeServices) in red, green and
// blue with alpha = opacity x 255 truncated; an index outside the palette
// gives colour 0.
std::shared_ptr<ui::SolidColorBrush> CreatePaletteBrush(int32_t index, float opacity);

}  // namespace Velmora_
