/*
 * Implements the services that pages use for picking, sharing, launching, the input pane,
 * orientation and the camera, along with a JPEG writer. One process-wide set of slots, guarded by
 * a mutex, holds the implementation in use. The page-facing classes fetch it from there, call it
 * and post the answer through PostToUi, so that callbacks run from the window's dispatcher. The
 * Set functions in Services swap a single slot, and Reset puts back a fresh set of defaults.
 */
#include "platform/ui/Services.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "platform/Text.h"
#include "platform/ui/App.h"
#include "platform/ui/Clipboard.h"

namespace ui {

namespace fs = std::filesystem;

// A current window with a dispatcher must exist when this is called.
void PostToUi(std::function<void()> work) {
    Window::Current()->Dispatcher()->RunAsync(platform::CoreDispatcherPriority::Normal, std::move(work));
}

namespace {

// The services in use; a fresh value holds the defaults.
struct ServiceSlots {
    // The defaults are member initialisers, which lets Reset restore them all by assigning
    // ServiceSlots{}.
    std::shared_ptr<IPickerService> pickers = std::make_shared<CommandLinePickerService>();
    std::shared_ptr<IShareService> share = std::make_shared<RecordingShareService>();
    // The argument true makes this launcher print each URI to standard error besides recording it.
    std::shared_ptr<ILauncherService> launcher = std::make_shared<RecordingLauncher>(true);
    std::shared_ptr<ICameraService> camera = std::make_shared<NoCameraService>();
    std::shared_ptr<InputPane> inputPane = std::make_shared<InputPane>();
    std::shared_ptr<DisplayInformation> display = std::make_shared<DisplayInformation>();
    std::shared_ptr<DataTransferManager> transfer = std::make_shared<DataTransferManager>();
};

// The mutex guards the slot pointers, not the services behind them.
struct ServiceSet {
    std::mutex mutex;
    ServiceSlots slots;
};

// Created on first use and never deleted, so the services are not torn down at exit while other
// static objects may still reach for them.
ServiceSet& Set() {
    static ServiceSet* s = new ServiceSet();
    return *s;
}

// Copies the pointer under the lock, so a caller that keeps the copy keeps the object alive even
// if Hold replaces the slot right after. The member pointer selects the slot.
template <class T>
std::shared_ptr<T> Held(std::shared_ptr<T> ServiceSlots::*slot) {
    std::lock_guard<std::mutex> lock(Set().mutex);
    return Set().slots.*slot;
}

// The replaced service may be destroyed by this assignment, while the lock is held. Its destructor
// must not call Held or Hold, because the mutex is not recursive.
template <class T>
void Hold(std::shared_ptr<T> ServiceSlots::*slot, std::shared_ptr<T> s) {
    std::lock_guard<std::mutex> lock(Set().mutex);
    Set().slots.*slot = std::move(s);
}

// Gives null for a missing path, a folder or a path that cannot be examined; the error_code
// overload reports these without throwing. The parent folder is passed as the file's bound.
StorageFilePtr FileAt(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return nullptr;
    const fs::path abs = fs::absolute(p, ec);
    return std::make_shared<platform::StorageFile>(abs, abs.parent_path(), true);
}

// A folder is its own bound, and it passes false where FileAt passes true.
StorageFolderPtr FolderAt(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_directory(p, ec)) return nullptr;
    const fs::path abs = fs::absolute(p, ec);
    return std::make_shared<platform::StorageFolder>(abs, abs, false);
}

PickResult Resolve(const std::vector<fs::path>& paths, bool folder, bool multiple) {
    PickResult r;
    if (folder) {
        if (!paths.empty()) r.folder = FolderAt(paths.front());
        return r;
    }
    for (auto& p : paths) {
        if (auto f = FileAt(p)) r.files.push_back(f);
        if (!multiple && !r.files.empty()) break;
    }
    return r;
}

}  // namespace

PickResult CommandLinePickerService::Pick(const PickRequest& request) {
    if (queue_.empty()) return {};
    // Takes the whole entry out of the queue, even when none of its paths resolves; such an entry
    // is not tried again.
    auto paths = std::move(queue_.front());
    queue_.pop_front();
    return Resolve(paths, request.folder, request.multiple);
}

// Paths are resolved now rather than at pick time, so the files must exist before they are queued.
// All are kept, and Pick trims them for a single pick.
void ScriptedPickerService::QueueFiles(const std::vector<fs::path>& paths) {
    QueueResult(Resolve(paths, false, true));
}

void ScriptedPickerService::QueueFolder(const fs::path& path) { QueueResult(Resolve({path}, true, false)); }

PickResult ScriptedPickerService::Pick(const PickRequest& request) {
    // Recorded before the queue is checked, so a pick that ends as a cancel shows up in Requests()
    // too.
    requests_.push_back(request);
    if (results_.empty()) return {};
    PickResult r = std::move(results_.front());
    results_.pop_front();
    // A single pick that meets a queued result of three files returns the first and drops the
    // other two.
    if (!request.multiple && r.files.size() > 1) r.files.resize(1);
    return r;
}

// Copies the settings, so changing the picker afterwards does not alter a request already made.
PickRequest FileOpenPicker::Request(bool multiple) const {
    PickRequest r;
    r.multiple = multiple;
    r.fileTypes = FileTypeFilter;
    r.location = SuggestedStartLocation;
    r.continuationData = ContinuationData;
    return r;
}

namespace {

// The picked files come back through the application's activation.
void PickFilesAndContinue(const PickRequest& req) {
    // The continuation data is copied into the callback because the service may answer after req
    // is gone. A cancelled pick still activates the application, with empty Files; with no current
    // application the result is dropped.
    Services::Pickers().PickAsync(req, [data = req.continuationData](PickResult r) {
        PostToUi([r, data] {
            FileOpenPickerContinuationEventArgs args;
            args.Files = r.files;
            args.ContinuationData = data;
            if (auto app = Application::Current()) app->Activate(args);
        });
    });
}

}  // namespace

void FileOpenPicker::PickSingleFileAndContinue() { PickFilesAndContinue(Request(false)); }

void FileOpenPicker::PickMultipleFilesAndContinue() { PickFilesAndContinue(Request(true)); }

void FileOpenPicker::PickSingleFileAsync(std::function<void(StorageFilePtr)> done) {
    // The callbacks hold copies of done and the result but not this, so the picker object may be
    // gone when the answer arrives.
    Services::Pickers().PickAsync(Request(false), [done](PickResult r) {
        PostToUi([r, done] {
            if (done) done(r.files.empty() ? nullptr : r.files.front());
        });
    });
}

void FileOpenPicker::PickMultipleFilesAsync(std::function<void(std::vector<StorageFilePtr>)> done) {
    Services::Pickers().PickAsync(Request(true), [done](PickResult r) {
        PostToUi([r, done] {
            if (done) done(r.files);
        });
    });
}

PickRequest FolderPicker::Request() const {
    PickRequest r;
    r.folder = true;
    r.fileTypes = FileTypeFilter;
    r.location = SuggestedStartLocation;
    r.continuationData = ContinuationData;
    return r;
}

void FolderPicker::PickFolderAndContinue() {
    auto req = Request();
    // As with files, a cancel still activates the application, here with a null Folder.
    Services::Pickers().PickAsync(req, [data = req.continuationData](PickResult r) {
        PostToUi([r, data] {
            FolderPickerContinuationEventArgs args;
            args.Folder = r.folder;
            args.ContinuationData = data;
            if (auto app = Application::Current()) app->Activate(args);
        });
    });
}

void FolderPicker::PickSingleFolderAsync(std::function<void(StorageFolderPtr)> done) {
    Services::Pickers().PickAsync(Request(), [done](PickResult r) {
        PostToUi([r, done] {
            if (done) done(r.folder);
        });
    });
}

// Each deferral adds one to the count and completing it takes that one off; whichever step reaches
// zero runs onDone_. The deferral refers to the request by a plain this, and GetStorageItemsAsync
// keeps the request alive until the count is back at zero.
std::shared_ptr<DataProviderDeferral> DataProviderRequest::GetDeferral() {
    ++pending_;
    return std::make_shared<DataProviderDeferral>([this] {
        if (--pending_ == 0 && onDone_) {
            // Moved to a local first because d() can release the request that owns onDone_, and
            // the function must outlast its own call. Clearing the member also keeps it from
            // running twice.
            auto d = std::move(onDone_);
            onDone_ = nullptr;
            d();
        }
    });
}

void DataPackage::SetDataProvider(const std::string& format, std::function<void(DataProviderRequest&)> provider) {
    // A second provider for the same format replaces the first.
    providers_[format] = std::move(provider);
}

bool DataPackage::HasFormat(const std::string& format) const {
    // A registered provider counts as having the format without being asked for data; plain items
    // count for StorageItems only.
    return providers_.count(format) != 0 || (format == StandardDataFormats::StorageItems && !items_.empty());
}

void DataPackage::GetStorageItemsAsync(std::function<void(std::vector<StorageFilePtr>)> done) {
    // A provider takes precedence over items given to SetStorageItems.
    auto it = providers_.find(StandardDataFormats::StorageItems);
    if (it == providers_.end()) {
        auto items = items_;
        PostToUi([items, done] {
            if (done) done(items);
        });
        return;
    }
    // The request lives until its provider completes.
    auto request = std::make_shared<DataProviderRequest>();
    request->FormatId = StandardDataFormats::StorageItems;
    std::weak_ptr<DataProviderRequest> weak = request;
    // onDone_ holds keep and keep holds the request, a cycle that keeps the request alive while a
    // deferral is open after this method returns. The keep->reset() at the end of onDone_ breaks
    // it.
    auto keep = std::make_shared<std::shared_ptr<DataProviderRequest>>(request);
    request->onDone_ = [weak, done, keep] {
        auto r = weak.lock();
        auto items = r ? r->Items() : std::vector<StorageFilePtr>{};
        PostToUi([items, done] {
            if (done) done(items);
        });
        keep->reset();
    };
    // This count stands for the provider call itself. Without it, a deferral completed inside the
    // provider would finish the request before the provider returned. In that case the count goes
    // 1, 2, 1 and reaches 0 below; if the deferral stays open, it is 1 after the check below and
    // Complete finishes later.
    ++request->pending_;
    it->second(*request);
    if (--request->pending_ == 0 && request->onDone_) {
        auto d = std::move(request->onDone_);
        request->onDone_ = nullptr;
        d();
    }
}

std::shared_ptr<DataTransferManager> DataTransferManager::GetForCurrentView() {
    return Held(&ServiceSlots::transfer);
}

void DataTransferManager::ShowShareUI() {
    auto m = GetForCurrentView();
    DataRequestedEventArgs e;
    // Raised before Share so that handlers can fill in the request. It is handed on even if a
    // handler called FailWithDisplayText, so a share service has to look at Failure() itself.
    m->DataRequested(m, e);
    Services::Share().Share(e.Request);
}

bool RecordingLauncher::Launch(const std::wstring& uri) {
    launched_.push_back(uri);
    if (print_) std::cerr << "launch: " << platform::ToUtf8(uri) << "\n";
    // Success is reported for any URI, so LaunchUriAsync answers true with this service.
    return true;
}

void Launcher::LaunchUriAsync(const std::wstring& uri, std::function<void(bool)> done) {
    // The launch happens inside the call; only its answer is posted.
    const bool ok = Services::Launcher().Launch(uri);
    PostToUi([ok, done] {
        if (done) done(ok);
    });
}

std::shared_ptr<InputPane> InputPane::GetForCurrentView() {
    return Held(&ServiceSlots::inputPane);
}

void InputPane::Show(ui::Rect occluded) {
    // Stored before the event, so a handler that asks the pane sees the new rectangle.
    occluded_ = occluded;
    InputPaneVisibilityEventArgs e;
    e.OccludedRect = occluded;
    Showing(weak_from_this().lock(), e);
}

void InputPane::Hide() {
    occluded_ = {};
    InputPaneVisibilityEventArgs e;
    Hiding(weak_from_this().lock(), e);
}

std::shared_ptr<DisplayInformation> DisplayInformation::GetForCurrentView() {
    return Held(&ServiceSlots::display);
}

void DisplayInformation::SetCurrentOrientation(DisplayOrientations o) {
    // Repeats are silent, which lets FollowWindowSize be called for every resize: going from 800
    // by 600 to 810 by 600 stays Landscape and raises nothing.
    if (o == current_) return;
    current_ = o;
    EventArgs e;
    OrientationChanged(weak_from_this().lock(), e);
}

TestCameraService::TestCameraService() {
    DeviceInformation back;
    back.Id = L"camera-back";
    back.Name = L"Test back camera";
    back.EnclosureLocation = ui::EnclosureLocation{EnclosurePanel::Back};
    devices.push_back(back);
}

bool TestCameraService::CapturePhoto(const std::wstring& deviceId, const fs::path& jpeg) {
    bool known = false;
    for (auto& d : devices) known = known || d.Id == deviceId;
    // An unknown device or an empty picture size fails before the capture is counted.
    if (!known || width <= 0 || height <= 0) return false;
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Paints a gradient: red grows across, green grows down, blue and alpha are fixed. At width
    // 64, red is 0 at x = 0 and 255 at x = 63; max(1, ...) avoids dividing by zero when a side is
    // one pixel.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                0xFF000000u | (static_cast<uint32_t>(x * 255 / std::max(1, width - 1)) << 16) |
                (static_cast<uint32_t>(y * 255 / std::max(1, height - 1)) << 8) | 0x80u;
    // Counts captures that reach the encoder, even if writing the file then fails.
    ++captures;
    return WriteJpeg(jpeg, pixels, width, height);
}

namespace {
// mgr has to stay the first member: libjpeg hands back a pointer to it, and error_exit casts that
// to JpegError to find jump.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
}  // namespace

// Encodes the whole picture in memory and only then writes the file, so a failed encode leaves the
// path untouched. The size check matters because the rows are read straight from pixels by width
// and height.
bool WriteJpeg(const fs::path& path, const std::vector<uint32_t>& pixels, int width, int height, int quality) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    jpeg_compress_struct c{};
    JpegError err{};
    c.err = jpeg_std_error(&err.mgr);
    // libjpeg's default error_exit ends the process, and the library expects a replacement not to
    // return; the jump lands at setjmp below, which returns false.
    err.mgr.error_exit = [](j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    // Must come before the first libjpeg call that can fail, or error_exit would have no place to
    // jump to.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        free(buffer);
        return false;
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both selects the source row and ends the
    // loop.
    while (c.next_scanline < c.image_height) {
        const uint32_t* src = pixels.data() + static_cast<std::size_t>(c.next_scanline) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // Splits 0xAARRGGBB into bytes and drops alpha: 0xFF102030 becomes 0x10, 0x20, 0x30.
            row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(src[x] >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(src[x] >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(src[x]);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    bool ok = true;
    // An exception becomes false here, so that the buffer is still freed below.
    try {
        platform::WriteFileAtomic(path, buffer, size);
    } catch (...) {
        ok = false;
    }
    // jpeg_mem_dest leaves the buffer to the caller, who releases it with free.
    free(buffer);
    return ok;
}

void DeviceInformationQuery::FindAllVideoCaptureAsync(std::function<void(std::vector<DeviceInformation>)> done) {
    auto devices = Services::Camera().VideoCaptureDevices();
    PostToUi([devices, done] {
        if (done) done(devices);
    });
}

void MediaCapture::InitializeAsync(const MediaCaptureInitializationSettings& settings, std::function<void(bool)> done) {
    bool ok = false;
    auto devices = Services::Camera().VideoCaptureDevices();
    for (auto& d : devices)
        if (d.Id == settings.VideoDeviceId || settings.VideoDeviceId.empty()) {
            deviceId_ = d.Id;
            ok = true;
            break;
        }
    // Set before the answer is posted. A failed attempt also clears an earlier success, and the
    // deviceId_ left from it is not used while this is false.
    initialized_ = ok;
    PostToUi([ok, done] {
        if (done) done(ok);
    });
}

void MediaCapture::StartPreviewAsync(std::function<void(bool)> done) {
    // Preview is only a flag here, and it needs a successful InitializeAsync first.
    previewing_ = initialized_;
    const bool ok = previewing_;
    PostToUi([ok, done] {
        if (done) done(ok);
    });
}

void MediaCapture::StopPreviewAsync(std::function<void(bool)> done) {
    previewing_ = false;
    PostToUi([done] {
        if (done) done(true);
    });
}

void MediaCapture::CapturePhotoToStorageFileAsync(const StorageFilePtr& file, std::function<void(bool)> done) {
    // The checks run left to right, so a null or read-only file never reaches the camera. The
    // capture itself happens inside the call.
    const bool ok = initialized_ && file && !file->IsReadOnly() && Services::Camera().CapturePhoto(deviceId_, file->FsPath());
    PostToUi([ok, done] {
        if (done) done(ok);
    });
}

namespace Services {
// The copy from Held ends with this return, so the reference relies on the slot to keep the
// service alive. Fetch it anew for each use instead of storing it across SetPickers or Reset; the
// same goes for the getters below.
IPickerService& Pickers() { return *Held(&ServiceSlots::pickers); }
void SetPickers(std::shared_ptr<IPickerService> s) { Hold(&ServiceSlots::pickers, std::move(s)); }
IShareService& Share() { return *Held(&ServiceSlots::share); }
void SetShare(std::shared_ptr<IShareService> s) { Hold(&ServiceSlots::share, std::move(s)); }
ILauncherService& Launcher() { return *Held(&ServiceSlots::launcher); }
void SetLauncher(std::shared_ptr<ILauncherService> s) { Hold(&ServiceSlots::launcher, std::move(s)); }
ICameraService& Camera() { return *Held(&ServiceSlots::camera); }
void SetCamera(std::shared_ptr<ICameraService> s) { Hold(&ServiceSlots::camera, std::move(s)); }
void Reset() {
    {
        std::lock_guard<std::mutex> lock(Set().mutex);
        // Objects obtained earlier are not updated: a handler attached to the old InputPane or
        // DataTransferManager does not carry over to the new one.
        Set().slots = ServiceSlots{};
    }
    // The clipboard keeps its backend outside the slots, so it is reset separately, after the lock
    // is released.
    Clipboard::SetBackend(std::make_shared<MemoryClipboard>());
}
}  // namespace Services

}  // namespace ui
