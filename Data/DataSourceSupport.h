// Small pieces the data sources share: package and local image addresses,
// posting builders to the UI dispatcher, and the resource brushes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/Common/BindableBase.h"
#include "platform/Threading.h"
#include "platform/ui/App.h"
#include "platform/ui/Media.h"

namespace Data {

using DispatcherPtr = std::shared_ptr<platform::CoreDispatcher>;

inline constexpr const wchar_t* kPackageUriBase = L"ms-appx:///";
inline constexpr const wchar_t* kLocalUriBase = L"ms-appdata:///";

// A bitmap image named by "ms-appx:///" + relativePath.
std::shared_ptr<ui::BitmapImage> MakePackageImage(const std::wstring& relativePath);

// The icon of a catalog group: the logo for a built-in group, else the
// pack's own icon "Assets/addonsIcons/<key>.png".
std::wstring PackIconPath(const std::string& packKey);
inline constexpr const wchar_t* kLogoIconPath = L"Assets/addonsIcons/logo.png";

// A bitmap image of the package ("ms-appx:///") or of the local folder
// ("ms-appdata:///local/") that is decoded at a fixed size.
class DecodedBitmapImage : public ui::BitmapImage {
public:
    DecodedBitmapImage(std::wstring uri, int32_t decodeWidth, int32_t decodeHeight)
        : ui::BitmapImage(std::move(uri)), decodeWidth_(decodeWidth), decodeHeight_(decodeHeight) {}
    int32_t DecodePixelWidth() const { return decodeWidth_; }
    int32_t DecodePixelHeight() const { return decodeHeight_; }
    // The file the address names, inside its root; empty when it leads outside.
    std::wstring FilePath() const;
    // The decode size when the file exists, else 0.
    int32_t PixelWidth() const override;
    int32_t PixelHeight() const override;

private:
    int32_t decodeWidth_;
    int32_t decodeHeight_;
};

// A property value as the bindings read it.
template <class T>
ui::Inspectable BoxValue(const T& v) {
    return ui::ValueTraits<T>::ToObject(v);
}

// The data source stored among the application's resources under key, kept
// after the first lookup (looked up again for another application object or
// when the resource was replaced).
template <class T>
std::shared_ptr<T> KeptResource(const std::string& key) {
    static std::weak_ptr<ui::Application> keptFor;
    static std::shared_ptr<T> kept;
    auto app = ui::Application::Current();
    bool stale = !app || !kept || keptFor.lock() != app;
    if (!stale) {
        auto it = app->Resources().find(key);
        stale = it == app->Resources().end() || it->second != kept;
    }
    if (stale) {
        kept = Common::GetResourceInstance<T>(key);
        keptFor = app;
    }
    return kept;
}

// Hands work to the dispatcher at normal priority and returns at once. Work
// posted to a missing dispatcher is dropped.
void PostToUI(const DispatcherPtr& dispatcher, std::function<void()> work);

// The brush stored among the application's resources under key; throws
// std::out_of_range when there is none.
ui::BrushPtr ResourceBrush(const std::string& key);

}  // namespace Data
