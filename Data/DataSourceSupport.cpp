#include "Data/DataSourceSupport.h"

#include <stdexcept>

#include "bridge/PixelBuffer.h"
#include "platform/ui/App.h"

namespace Data {

std::shared_ptr<ui::BitmapImage> MakePackageImage(const std::wstring& relativePath) {
    return std::make_shared<ui::BitmapImage>(std::wstring(kPackageUriBase) + relativePath);
}

std::wstring PackIconPath(const std::string& packKey) {
    return L"Assets/addonsIcons/" + Velmora_::NarrowToWide(packKey) + L".png";
}

void PostToUI(const DispatcherPtr& dispatcher, std::function<void()> work) {
    if (!dispatcher) return;
    dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, std::move(work));
}

ui::BrushPtr ResourceBrush(const std::string& key) {
    auto app = ui::Application::Current();
    if (!app) throw std::out_of_range("no application for resource " + key);
    auto it = app->Resources().find(key);
    if (it == app->Resources().end()) throw std::out_of_range("no resource named " + key);
    auto brush = std::dynamic_pointer_cast<ui::Brush>(it->second);
    if (!brush) throw std::out_of_range("resource " + key + " is not a brush");
    return brush;
}

}  // namespace Data
