#include "bridge/RuntimeAccessors.h"

#include <cmath>
#include <mutex>

#include "bridge/PixelBuffer.h"
#include "bridge/StorageLocations.h"
#include "content/ColorPalette.h"
#include "operations/FileNames.h"
#include "platform/Errors.h"
#include "platform/ui/App.h"
#include "platform/ui/Window.h"

namespace Velmora_ {

namespace {
std::mutex gPaletteLock;
std::function<bool(int32_t, uint32_t*)> gPalette;
}  // namespace

std::shared_ptr<platform::StorageItemAccessList> GetFutureAccessList() { return platform::FutureAccessList(); }
platform::ApplicationData& GetCurrentApplicationData() { return platform::ApplicationData::Current(); }
platform::Package& GetCurrentPackage() { return platform::Package::Current(); }
platform::ResourceManager& GetResourceManager() { return platform::ResourceManager::Current(); }

std::shared_ptr<ui::FileOpenPicker> NewFileOpenPicker() { return std::make_shared<ui::FileOpenPicker>(); }

std::shared_ptr<ui::FileOpenPicker> CreateImageOpenPicker() {
    auto picker = NewFileOpenPicker();
    picker->SuggestedStartLocation = ui::PickerLocationId::PicturesLibrary;
    picker->ViewMode = ui::PickerViewMode::Thumbnail;
    morvex::GetOpenFileTypes(picker->FileTypeFilter);
    return picker;
}

std::shared_ptr<platform::CoreDispatcher> GetUIDispatcher() {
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
    if (!(width >= 0) || !(height >= 0)) platform::Throw(platform::E_INVALIDARG_CODE, "negative element size");
    return {corner.X, corner.Y, width, height};
}

bool HasInternetAccess() {
    auto profile = platform::NetworkInformation::GetInternetConnectionProfile();
    return profile && profile->GetNetworkConnectivityLevel() == platform::NetworkConnectivityLevel::InternetAccess;
}

void SetPaletteSource(std::function<bool(int32_t, uint32_t*)> source) {
    std::lock_guard<std::mutex> lock(gPaletteLock);
    gPalette = std::move(source);
}

std::shared_ptr<ui::SolidColorBrush> CreatePaletteBrush(int32_t index, float opacity) {
    uint32_t argb = 0;
    {
        std::lock_guard<std::mutex> lock(gPaletteLock);
        if (index < 0) argb = 0;
        else if (gPalette) argb = gPalette(index, &argb) ? argb : 0;
        else argb = morvex::ColorPalette::GetInstance().GetColor(index);
    }
    float o = opacity;
    if (!(o >= 0.0f)) o = 0.0f;
    if (o > 1.0f) o = 1.0f;
    platform::Color c;
    c.A = static_cast<uint8_t>(static_cast<int32_t>(o * 255.0f));
    c.R = static_cast<uint8_t>(argb >> 16);
    c.G = static_cast<uint8_t>(argb >> 8);
    c.B = static_cast<uint8_t>(argb);
    return std::make_shared<ui::SolidColorBrush>(c);
}

FileOutputStream::FileOutputStream(std::shared_ptr<platform::StorageFile> file) : file_(std::move(file)) {
    if (!file_) platform::Throw(platform::E_INVALIDARG_CODE, "no file");
}

void FileOutputStream::Write(const uint8_t* data, std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    written_.insert(written_.end(), data, data + size);
}

void FileOutputStream::Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    file_->WriteAll(written_);
}

uint32_t DataWriter::WriteString(const std::wstring& text) {
    const std::string utf8 = WideToNarrow(text);
    buffer_.insert(buffer_.end(), utf8.begin(), utf8.end());
    return static_cast<uint32_t>(utf8.size());
}

uint32_t DataWriter::Store() {
    if (!stream_) platform::Throw(platform::E_INVALIDARG_CODE, "no stream");
    const auto count = static_cast<uint32_t>(buffer_.size());
    stream_->Write(buffer_.data(), buffer_.size());
    buffer_.clear();
    return count;
}

void DataWriter::Flush() {
    if (!stream_) platform::Throw(platform::E_INVALIDARG_CODE, "no stream");
    stream_->Flush();
}

std::shared_ptr<DataWriter> NewDataWriter(std::shared_ptr<FileOutputStream> stream) {
    return std::make_shared<DataWriter>(std::move(stream));
}

void XmlDocumentLoadOperation::Completed(Completion completion) {
    if (!completion) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!done_) {
            completions_.push_back(std::move(completion));
            return;
        }
    }
    Run(completion);
}

void XmlDocumentLoadOperation::Run(const Completion& completion) {
    // A failing continuation keeps neither the others nor the waiters from running.
    try {
        completion(document_, error_);
    } catch (...) {
    }
}

XmlDocumentLoadOperation::Document XmlDocumentLoadOperation::GetResults() {
    finished_.Wait();
    std::lock_guard<std::mutex> lock(mutex_);
    if (error_) std::rethrow_exception(error_);
    return document_;
}

void XmlDocumentLoadOperation::Finish(Document document, std::exception_ptr error) {
    std::vector<Completion> completions;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        document_ = std::move(document);
        error_ = error;
        done_ = true;
        completions.swap(completions_);
    }
    for (const auto& c : completions) Run(c);
    finished_.Set();
}

std::shared_ptr<XmlDocumentLoadOperation> XmlDocumentLoadFromFileAsync(
    const std::shared_ptr<platform::StorageFile>& file) {
    auto op = std::make_shared<XmlDocumentLoadOperation>();
    platform::RunOnThreadPool([op, file] {
        XmlDocumentLoadOperation::Document document;
        std::exception_ptr error;
        try {
            document = LoadXmlFileSync(file);
        } catch (...) {
            error = std::current_exception();
        }
        op->Finish(std::move(document), error);
    });
    return op;
}

}  // namespace Velmora_
