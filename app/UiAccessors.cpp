/*
 * Wraps the pickers, the dispatcher, element bounds and palette brushes in free functions that
 * keep no state of their own.
 */
#include "app/UiAccessors.h"

#include "bridge/BridgeServices.h"
#include "operations/FileNames.h"
#include "platform/Errors.h"
#include "platform/ui/App.h"
#include "platform/ui/Window.h"

namespace Velmora_ {

std::shared_ptr<ui::FileOpenPicker> NewFileOpenPicker() { return std::make_shared<ui::FileOpenPicker>(); }

std::shared_ptr<ui::FileOpenPicker> CreateImageOpenPicker() {
    auto picker = NewFileOpenPicker();
    picker->SuggestedStartLocation = ui::PickerLocationId::PicturesLibrary;
    picker->ViewMode = ui::PickerViewMode::Thumbnail;
    morvex::GetOpenFileTypes(picker->FileTypeFilter);
    return picker;
}

std::shared_ptr<platform::CoreDispatcher> GetUIDispatcher() {
    // Peek may give no window, and a window may have no dispatcher; either case goes on to the
    // application's main one.
    if (auto window = ui::Window::Peek()) {
        if (auto dispatcher = window->Dispatcher()) return dispatcher;
    }
    // A running application has a main view served by the main dispatcher.
    if (ui::Application::Current()) return platform::CoreDispatcher::Main();
    return nullptr;
}

ui::Rect GetElementBounds(const ui::UIElementPtr& element) {
    if (!element) platform::Throw(platform::E_INVALIDARG_CODE, "no element");
    const ui::Point corner = element->TransformToVisual(nullptr).TransformPoint({0, 0});
    const double width = element->ActualWidth();
    const double height = element->ActualHeight();
    // Written as negated comparisons so that NaN, which fails every comparison, is refused along
    // with negative sizes.
    if (!(width >= 0) || !(height >= 0)) platform::Throw(platform::E_INVALIDARG_CODE, "negative element size");
    return {corner.X, corner.Y, width, height};
}

std::shared_ptr<ui::SolidColorBrush> CreatePaletteBrush(int32_t index, float opacity) {
    const uint32_t argb = GetBridgeServices()->PaletteColor(index);
    float o = opacity;
    // The negated test also turns NaN into 0, so the conversion to a byte below gets a value from
    // 0 to 255.
    if (!(o >= 0.0f)) o = 0.0f;
    if (o > 1.0f) o = 1.0f;
    platform::Color c;
    // An opacity of 0.5 gives 127.5 and so alpha 127.
    c.A = static_cast<uint8_t>(static_cast<int32_t>(o * 255.0f));
    // The palette's own top byte is ignored: 0xFF336699 gives red 0x33, green 0x66 and blue 0x99.
    c.R = static_cast<uint8_t>(argb >> 16);
    c.G = static_cast<uint8_t>(argb >> 8);
    c.B = static_cast<uint8_t>(argb);
    return std::make_shared<ui::SolidColorBrush>(c);
}

}  // namespace Velmora_
