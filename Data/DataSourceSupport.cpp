/*
 * Turns package and local addresses into images and files, posts work to the UI dispatcher and
 * looks up brushes among the application's resources. A decoded image reports its fixed size only
 * after its address has been resolved to a file that exists.
 */
#include "Data/DataSourceSupport.h"

#include <filesystem>
#include <stdexcept>

#include "bridge/PixelBuffer.h"
#include "platform/Storage.h"
#include "platform/ui/App.h"

namespace Data {

std::shared_ptr<ui::BitmapImage> MakePackageImage(const std::wstring& relativePath) {
    return std::make_shared<ui::BitmapImage>(std::wstring(kPackageUriBase) + relativePath);
}

std::wstring PackIconPath(const std::string& packKey) {
    return L"Assets/addonsIcons/" + Velmora_::NarrowToWide(packKey) + L".png";
}

std::wstring DecodedBitmapImage::FilePath() const {
    const std::wstring& uri = UriSource();
    const std::wstring local = std::wstring(kLocalUriBase) + L"local/";
    if (uri.compare(0, local.size(), local) != 0) return ResolvedPath();
    const auto root = platform::ApplicationData::Current().LocalFolder()->FsPath();
    const auto path = platform::ResolveInside(root, uri.substr(local.size()));
    return path ? path->wstring() : std::wstring();
}

int32_t DecodedBitmapImage::PixelWidth() const {
    const std::wstring path = FilePath();
    // The picture itself is not opened: an existing file with a decode width of 80 reports 80,
    // whatever its real width.
    return !path.empty() && std::filesystem::is_regular_file(path) ? decodeWidth_ : 0;
}

int32_t DecodedBitmapImage::PixelHeight() const { return PixelWidth() > 0 ? decodeHeight_ : 0; }

void PostToUI(const DispatcherPtr& dispatcher, std::function<void()> work) {
    if (!dispatcher) return;
    dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, std::move(work));
}

ui::BrushPtr ResourceBrush(const std::string& key) {
    auto app = ui::Application::Current();
    if (!app) throw std::out_of_range("no application for resource " + key);
    auto it = app->Resources().find(key);
    if (it == app->Resources().end()) throw std::out_of_range("no resource named " + key);
    // The resource map holds other kinds of objects too, so the type is checked here.
    auto brush = std::dynamic_pointer_cast<ui::Brush>(it->second);
    if (!brush) throw std::out_of_range("resource " + key + " is not a brush");
    return brush;
}

}  // namespace Data
