// One way each to reach a runtime service.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <pugixml.hpp>

#include "platform/Runtime.h"
#include "platform/Storage.h"
#include "platform/Threading.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"
#include "platform/ui/Services.h"

namespace Velmora_ {

std::shared_ptr<platform::StorageItemAccessList> GetFutureAccessList();
platform::ApplicationData& GetCurrentApplicationData();
platform::Package& GetCurrentPackage();
platform::ResourceManager& GetResourceManager();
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
// True exactly when a connection profile exists with internet access.
bool HasInternetAccess();

// Replaces the colour palette lookup (entry index as 0xAARRGGBB, false past
// the end); null goes back to the library's ColorPalette.
void SetPaletteSource(std::function<bool(int32_t index, uint32_t* argb)> source);
// The palette entry's red, green and blue with alpha = opacity x 255
// truncated; an index outside the palette gives colour 0.
std::shared_ptr<ui::SolidColorBrush> CreatePaletteBrush(int32_t index, float opacity);

// An XML load running on the thread pool.
class XmlDocumentLoadOperation {
public:
    using Document = std::shared_ptr<pugi::xml_document>;
    // Gets the document, or null and the load's error. Runs once, on the
    // thread that ends the load, or at once when the load has ended.
    using Completion = std::function<void(Document document, std::exception_ptr error)>;
    void Completed(Completion completion);
    // Waits; the document, or rethrows the load's error.
    Document GetResults();
    platform::AsyncAction Action() const { return action_; }

private:
    friend std::shared_ptr<XmlDocumentLoadOperation> XmlDocumentLoadFromFileAsync(
        const std::shared_ptr<platform::StorageFile>& file);
    void Finish(Document document, std::exception_ptr error);

    std::mutex mutex_;
    bool done_ = false;
    Document document_;
    std::exception_ptr error_;
    std::vector<Completion> completions_;
    platform::AsyncAction action_;
};

// Starts loading the file as an XML document; a null file, an unreadable one
// or one that is not well-formed XML ends the load with an error.
std::shared_ptr<XmlDocumentLoadOperation> XmlDocumentLoadFromFileAsync(
    const std::shared_ptr<platform::StorageFile>& file);

}  // namespace Velmora_
