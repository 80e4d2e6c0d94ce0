// System services the pages reach: file and folder pickers, sharing, the
// launcher, the input pane, display orientation and the camera. Each is an
// interface with a working implementation for this machine's command line
// and a scriptable one for tests; results reach the caller on the window's
// dispatcher, never inside the call.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Storage.h"
#include "platform/ui/Core.h"
#include "platform/ui/InputPane.h"

namespace ui {

using StorageFilePtr = std::shared_ptr<platform::StorageFile>;
using StorageFolderPtr = std::shared_ptr<platform::StorageFolder>;

// Posts work to the current window's dispatcher.
void PostToUi(std::function<void()> work);

// ---- pickers ----

enum class PickerViewMode { List, Thumbnail };
enum class PickerLocationId { DocumentsLibrary, ComputerFolder, Desktop, Downloads, HomeGroup, MusicLibrary, PicturesLibrary, VideosLibrary };

struct PickRequest {
    bool folder = false;
    bool multiple = false;
    std::vector<std::wstring> fileTypes;
    PickerLocationId location = PickerLocationId::PicturesLibrary;
    std::map<std::wstring, std::wstring> continuationData;
};

// Empty files and null folder: the user cancelled.
struct PickResult {
    std::vector<StorageFilePtr> files;
    StorageFolderPtr folder;
};

class IPickerService {
public:
    virtual ~IPickerService() = default;
    virtual PickResult Pick(const PickRequest& request) = 0;
    // Calls done with the pick, at once or later (a picker the user works
    // with on screen); the callers post the result to the UI thread.
    virtual void PickAsync(const PickRequest& request, std::function<void(PickResult)> done) { done(Pick(request)); }
};

// Command line: picks the paths queued by the program's arguments, one
// queued entry per pick; an empty queue cancels. Only existing regular files
// (or folders) are delivered; a file is read-only and bounded by its folder.
class CommandLinePickerService : public IPickerService {
public:
    void QueueFiles(std::vector<std::filesystem::path> paths) { queue_.push_back(std::move(paths)); }
    PickResult Pick(const PickRequest& request) override;

private:
    std::deque<std::vector<std::filesystem::path>> queue_;
};

// Tests: scripted results in order (an empty result cancels); records requests.
class ScriptedPickerService : public IPickerService {
public:
    void QueueResult(PickResult r) { results_.push_back(std::move(r)); }
    void QueueFiles(const std::vector<std::filesystem::path>& paths);
    void QueueFolder(const std::filesystem::path& path);
    void QueueCancel() { results_.push_back({}); }
    PickResult Pick(const PickRequest& request) override;
    const std::vector<PickRequest>& Requests() const { return requests_; }

private:
    std::deque<PickResult> results_;
    std::vector<PickRequest> requests_;
};

// The picker continuation road delivers through Application::Activate with
// FileOpenPickerContinuationEventArgs (kind 1002) or
// FolderPickerContinuationEventArgs (kind 1004); the async road calls back.
class FileOpenPicker {
public:
    PickerViewMode ViewMode = PickerViewMode::Thumbnail;
    PickerLocationId SuggestedStartLocation = PickerLocationId::PicturesLibrary;
    std::vector<std::wstring> FileTypeFilter;
    std::map<std::wstring, std::wstring> ContinuationData;
    void PickSingleFileAndContinue();
    void PickMultipleFilesAndContinue();
    // Null when cancelled.
    void PickSingleFileAsync(std::function<void(StorageFilePtr)> done);
    void PickMultipleFilesAsync(std::function<void(std::vector<StorageFilePtr>)> done);

private:
    PickRequest Request(bool multiple) const;
};

class FolderPicker {
public:
    PickerViewMode ViewMode = PickerViewMode::List;
    PickerLocationId SuggestedStartLocation = PickerLocationId::PicturesLibrary;
    std::vector<std::wstring> FileTypeFilter;
    std::map<std::wstring, std::wstring> ContinuationData;
    void PickFolderAndContinue();
    void PickSingleFolderAsync(std::function<void(StorageFolderPtr)> done);

private:
    PickRequest Request() const;
};

// ---- sharing ----

struct DataPackagePropertySet {
    std::wstring ApplicationName;
    std::wstring Title;
    std::wstring Description;
    std::vector<std::wstring> FileTypes;  // extensions with their dot
};

class DataProviderDeferral {
public:
    explicit DataProviderDeferral(std::function<void()> done) : done_(std::move(done)) {}
    void Complete() {
        if (auto d = std::move(done_)) {
            done_ = nullptr;
            d();
        }
    }

private:
    std::function<void()> done_;
};

class DataProviderRequest {
public:
    std::string FormatId;
    void SetData(std::vector<StorageFilePtr> items) { items_ = std::move(items); }
    std::shared_ptr<DataProviderDeferral> GetDeferral();
    const std::vector<StorageFilePtr>& Items() const { return items_; }
    bool Pending() const { return pending_ > 0; }

private:
    friend class DataPackage;
    std::vector<StorageFilePtr> items_;
    int pending_ = 0;
    std::function<void()> onDone_;
};

namespace StandardDataFormats {
inline const std::string StorageItems = "StorageItems";
}

// How a share ended: the target that took the data ("Save a copy", "Copy path").
struct ShareCompletedEventArgs {
    std::wstring Target;
};

class DataPackage : public Object {
public:
    DataPackagePropertySet Properties;
    // Raised once when the person finished the share with a target, or
    // cancelled it (ShareCanceled: nothing was done with the data).
    TypedEvent<ShareCompletedEventArgs> ShareCompleted;
    TypedEvent<EventArgs> ShareCanceled;
    void SetStorageItems(std::vector<StorageFilePtr> items) { items_ = std::move(items); }
    // The items are made when a share target asks for them.
    void SetDataProvider(const std::string& format, std::function<void(DataProviderRequest&)> provider);
    bool HasFormat(const std::string& format) const;
    // The items, asking the provider when there is one; done runs when the
    // provider completed (at once when it took no deferral).
    void GetStorageItemsAsync(std::function<void(std::vector<StorageFilePtr>)> done);

private:
    std::vector<StorageFilePtr> items_;
    std::map<std::string, std::function<void(DataProviderRequest&)>> providers_;
};
using DataPackagePtr = std::shared_ptr<DataPackage>;

class DataRequest {
public:
    DataPackagePtr Data = std::make_shared<DataPackage>();
    void FailWithDisplayText(const std::wstring& text) { failure_ = text; }
    const std::wstring& Failure() const { return failure_; }

private:
    std::wstring failure_;
};

struct DataRequestedEventArgs {
    std::shared_ptr<DataRequest> Request = std::make_shared<ui::DataRequest>();
};

class DataTransferManager : public Object {
public:
    static std::shared_ptr<DataTransferManager> GetForCurrentView();
    TypedEvent<DataRequestedEventArgs> DataRequested;
    // Asks the app for its data (DataRequested) and hands the package to the share service.
    static void ShowShareUI();
};

class IShareService {
public:
    virtual ~IShareService() = default;
    virtual void Share(const std::shared_ptr<DataRequest>& request) = 0;
};

// Keeps what was shared; serves as the command line's and the tests' service.
class RecordingShareService : public IShareService {
public:
    void Share(const std::shared_ptr<DataRequest>& request) override { shared_.push_back(request); }
    const std::vector<std::shared_ptr<DataRequest>>& Shared() const { return shared_; }

private:
    std::vector<std::shared_ptr<DataRequest>> shared_;
};

// What a share target receives.
class ShareOperation : public Object {
public:
    explicit ShareOperation(DataPackagePtr data) : Data(std::move(data)) {}
    DataPackagePtr Data;
    void ReportStarted() { started = true; }
    void ReportCompleted() { completed = true; }
    void ReportError(const std::wstring& e) { error = e; }
    bool started = false, completed = false;
    std::wstring error;
};

// ---- launcher ----

class ILauncherService {
public:
    virtual ~ILauncherService() = default;
    virtual bool Launch(const std::wstring& uri) = 0;
};

// Records the URIs (and, for the command line, prints them); opens nothing.
class RecordingLauncher : public ILauncherService {
public:
    explicit RecordingLauncher(bool print = false) : print_(print) {}
    bool Launch(const std::wstring& uri) override;
    const std::vector<std::wstring>& Launched() const { return launched_; }

private:
    bool print_;
    std::vector<std::wstring> launched_;
};

namespace Launcher {
// The result reaches done (may be empty) on the dispatcher.
void LaunchUriAsync(const std::wstring& uri, std::function<void(bool)> done = {});
}

// ---- input pane and display ----

enum class DisplayOrientations { None = 0, Landscape = 1, Portrait = 2, LandscapeFlipped = 4, PortraitFlipped = 8 };

class DisplayInformation : public Object {
public:
    static std::shared_ptr<DisplayInformation> GetForCurrentView();
    DisplayOrientations CurrentOrientation() const { return current_; }
    DisplayOrientations NativeOrientation() const { return DisplayOrientations::Portrait; }
    void SetCurrentOrientation(DisplayOrientations o);
    // A window wider than tall shows landscape, else portrait.
    void FollowWindowSize(double width, double height) {
        SetCurrentOrientation(width > height ? DisplayOrientations::Landscape : DisplayOrientations::Portrait);
    }
    TypedEvent<EventArgs> OrientationChanged;

private:
    DisplayOrientations current_ = DisplayOrientations::Portrait;
};

// ---- camera ----

enum class EnclosurePanel { Unknown, Front, Back, Top, Bottom, Left, Right };

struct EnclosureLocation {
    EnclosurePanel Panel = EnclosurePanel::Unknown;
};

struct DeviceInformation {
    std::wstring Id;
    std::wstring Name;
    // Empty when the device does not say where it sits.
    std::optional<ui::EnclosureLocation> EnclosureLocation;
};

class ICameraService {
public:
    virtual ~ICameraService() = default;
    virtual std::vector<DeviceInformation> VideoCaptureDevices() = 0;
    // Writes a JPEG photo from the device; false on failure.
    virtual bool CapturePhoto(const std::wstring& deviceId, const std::filesystem::path& jpeg) = 0;
};

// This machine has no camera.
class NoCameraService : public ICameraService {
public:
    std::vector<DeviceInformation> VideoCaptureDevices() override { return {}; }
    bool CapturePhoto(const std::wstring&, const std::filesystem::path&) override { return false; }
};

// Tests: the given devices; a capture writes a generated width x height JPEG.
class TestCameraService : public ICameraService {
public:
    TestCameraService();
    std::vector<DeviceInformation> devices;
    int width = 64, height = 48;
    std::vector<DeviceInformation> VideoCaptureDevices() override { return devices; }
    bool CapturePhoto(const std::wstring& deviceId, const std::filesystem::path& jpeg) override;
    int captures = 0;
};

// Writes a JPEG of 0xAARRGGBB pixels; false on failure.
bool WriteJpeg(const std::filesystem::path& path, const std::vector<uint32_t>& pixels, int width, int height, int quality = 90);

namespace DeviceInformationQuery {
void FindAllVideoCaptureAsync(std::function<void(std::vector<DeviceInformation>)> done);
}

enum class VideoRotation { None = 0, Clockwise90Degrees = 1, Clockwise180Degrees = 2, Clockwise270Degrees = 3 };

struct MediaCaptureInitializationSettings {
    std::wstring VideoDeviceId;
};

struct FlashControl {
    bool Supported = false;
    bool Enabled = false;
    bool Auto = false;
};

class MediaCapture : public Object {
public:
    // done(false) when the device is unknown or there is none.
    void InitializeAsync(const MediaCaptureInitializationSettings& settings, std::function<void(bool)> done);
    bool IsInitialized() const { return initialized_; }
    void SetPreviewRotation(VideoRotation r) { rotation_ = r; }
    VideoRotation GetPreviewRotation() const { return rotation_; }
    void StartPreviewAsync(std::function<void(bool)> done = {});
    void StopPreviewAsync(std::function<void(bool)> done = {});
    bool IsPreviewing() const { return previewing_; }
    // Writes a JPEG into the file (replacing its content).
    void CapturePhotoToStorageFileAsync(const StorageFilePtr& file, std::function<void(bool)> done);
    ui::FlashControl FlashControl;

private:
    bool initialized_ = false, previewing_ = false;
    std::wstring deviceId_;
    VideoRotation rotation_ = VideoRotation::None;
};

// The services in use (defaults: command-line pickers, recording share and
// launcher, no camera; the clipboard in memory).
namespace Services {
IPickerService& Pickers();
void SetPickers(std::shared_ptr<IPickerService> s);
IShareService& Share();
void SetShare(std::shared_ptr<IShareService> s);
ILauncherService& Launcher();
void SetLauncher(std::shared_ptr<ILauncherService> s);
ICameraService& Camera();
void SetCamera(std::shared_ptr<ICameraService> s);
// Back to the defaults, with fresh input pane, display and share manager.
void Reset();
}  // namespace Services

}  // namespace ui
