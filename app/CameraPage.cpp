/*
 * Lists the video capture devices, runs a rotated preview, takes a JPEG into the pictures library
 * and hands it on by navigating. Control passes through callbacks: StartCamera stops an earlier
 * capture, gets the device list and leads to Initialize, while Capture takes the photo, stamps its
 * EXIF orientation on a pool thread and ends in Leave. The callbacks share capture_, shown_ and
 * leaving_, which tell them whether the page and the capture they were started for are still
 * current. The free functions hold the rules for sizes, rotations and JPEG bytes apart from the
 * page's state.
 */
#include "app/CameraPage.h"

#include <fstream>
#include <iterator>

#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"
#include "app/Common/NavigationArgs.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "app/UiAccessors.h"
#include "bridge/AlgorithmW.h"
#include "bridge/RuntimeAccessors.h"
#include "platform/ui/Media.h"

namespace Velmora_ {

namespace {

constexpr int kMargin = 20;

// Null also stands for a lookup that threw, so callers test the result instead of catching.
std::shared_ptr<::Data::EffectsPageDataSource> Effects() {
    try {
        return ::Data::EffectsPageDataSource::TryGetInstance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Takes work from a pool thread to the UI thread, where controls may be touched; without a
// dispatcher the work is dropped.
void Post(std::function<void()> work) {
    if (auto d = GetUIDispatcher()) d->RunAsync(platform::CoreDispatcherPriority::Normal, std::move(work));
}

// High byte first, as both JPEG lengths and the "MM" TIFF header need: 0x0112 becomes 01, then 12.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v & 0xFF));
}

// A taken name gets a unique variant, so asking twice for temp.jpg yields two files. Capture
// relies on this to hold the raw and the stamped photo side by side.
std::shared_ptr<platform::StorageFile> NewPicturesFile(const std::wstring& name) {
    auto pictures = platform::KnownFolders::PicturesLibrary();
    if (!pictures) return nullptr;
    return pictures->CreateFile(name, platform::CreationCollisionOption::GenerateUniqueName);
}

}  // namespace

PhotoResolution BestPhotoResolution(const std::vector<PhotoResolution>& offered) {
    PhotoResolution best;
    // One larger dimension is enough, so the order matters: 4000 x 2000 followed by 3000 x 2500
    // gives 3000 x 2500. An empty list gives 0 x 0.
    for (const auto& candidate : offered)
        if (candidate.width > best.width || candidate.height > best.height) best = candidate;
    return best;
}

// Front must stay 1, the number the orientation, rotation and mirroring code compares with. A
// device without a location gives 0 and is then handled like a rear one.
int32_t PanelNumber(const ui::DeviceInformation& device) {
    if (!device.EnclosureLocation) return 0;
    switch (device.EnclosureLocation->Panel) {
        case ui::EnclosurePanel::Unknown: return 0;
        case ui::EnclosurePanel::Front: return 1;
        default: return static_cast<int32_t>(device.EnclosureLocation->Panel);
    }
}

// Rear photos get EXIF's plain rotations (1, 3, 6, 8) and front ones its mirrored values (2, 4, 5,
// 7). Portrait, for instance, gives 6 for a rear camera and 7 for a front one.
uint16_t CaptureOrientation(ui::DisplayOrientations display, int32_t panel) {
    const bool front = panel == 1;
    switch (display) {
        case ui::DisplayOrientations::Landscape: return front ? 2 : 1;
        case ui::DisplayOrientations::Portrait: return front ? 7 : 6;
        case ui::DisplayOrientations::LandscapeFlipped: return front ? 4 : 3;
        case ui::DisplayOrientations::PortraitFlipped: return front ? 5 : 8;
        default: return 0;
    }
}

// Only the two portrait cases depend on the panel: a front camera turns the opposite way, 270
// degrees instead of 90 in Portrait.
std::optional<ui::VideoRotation> PreviewRotation(ui::DisplayOrientations display, int32_t panel) {
    const bool front = panel == 1;
    using R = ui::VideoRotation;
    switch (display) {
        case ui::DisplayOrientations::Landscape: return R::None;
        case ui::DisplayOrientations::Portrait: return front ? R::Clockwise270Degrees : R::Clockwise90Degrees;
        case ui::DisplayOrientations::LandscapeFlipped: return R::Clockwise180Degrees;
        case ui::DisplayOrientations::PortraitFlipped: return front ? R::Clockwise90Degrees : R::Clockwise270Degrees;
        default: return std::nullopt;
    }
}

// Builds the new bytes in out and swaps them in last, so jpeg is unchanged whenever the result is
// false. The new APP1 goes right after the start marker; the kept segments follow in their old
// order.
bool SetJpegOrientation(std::vector<uint8_t>& jpeg, uint16_t orientation) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return false;
    // Keep every segment before the scan but an old EXIF block.
    std::vector<uint8_t> out{0xFF, 0xD8};
    // APP1: "Exif", a big-endian TIFF header and IFD0 with the one tag.
    std::vector<uint8_t> app1{'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8};
    // IFD0 has one entry: tag 0x0112 (orientation), type 3, count 1. A SHORT fills two of the four
    // value bytes, hence the zero padding written after it.
    Put16(app1, 1);
    Put16(app1, 0x0112);
    Put16(app1, 3);  // SHORT
    app1.insert(app1.end(), {0, 0, 0, 1});
    Put16(app1, orientation);
    Put16(app1, 0);
    app1.insert(app1.end(), {0, 0, 0, 0});  // no next IFD
    out.push_back(0xFF);
    out.push_back(0xE1);
    // A segment's length counts its own two bytes but not the marker: app1 holds 32 bytes by now,
    // so 34 is written.
    Put16(out, static_cast<uint16_t>(app1.size() + 2));
    out.insert(out.end(), app1.begin(), app1.end());
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const uint8_t marker = jpeg[at + 1];
        if (marker == 0xDA) break;  // the scan: copy the rest as it is
        const std::size_t length = (std::size_t(jpeg[at + 2]) << 8) | jpeg[at + 3];
        // The length includes its own two bytes, so less than 2 is malformed, and a segment
        // running past the end means a truncated file.
        if (length < 2 || at + 2 + length > jpeg.size()) return false;
        // APP1 also carries other data, such as XMP, so the name is compared and only EXIF blocks
        // are dropped, together with any other tags they held.
        const bool exif = marker == 0xE1 && length >= 8 && std::equal(jpeg.begin() + at + 4, jpeg.begin() + at + 8,
                                                                       std::begin({'E', 'x', 'i', 'f'}));
        if (!exif) out.insert(out.end(), jpeg.begin() + at, jpeg.begin() + at + 2 + length);
        at += 2 + length;
    }
    // Segments that use up the whole input leave no image data to copy.
    if (at >= jpeg.size()) return false;
    out.insert(out.end(), jpeg.begin() + at, jpeg.end());
    jpeg.swap(out);
    return true;
}

// A value that holds no double counts as 0; 300 gives 150.
ui::Inspectable TransformCameraCenterConverter::Convert(const ui::Inspectable& value, const std::string&,
                                                        const ui::Inspectable&, const std::wstring&) {
    return ui::Box(ui::Unbox<double>(value).value_or(0.0) * 0.5);
}

ui::Inspectable TransformCameraCenterConverter::ConvertBack(const ui::Inspectable& value, const std::string&,
                                                            const ui::Inspectable&, const std::wstring&) {
    return ui::Box(ui::Unbox<double>(value).value_or(0.0) * 2.0);
}

// ---- page ----

CameraPage::CameraPage() {
    InitializeComponent("app/CameraPage.xaml");
    auto click = [this](const char* name, void (CameraPage::*action)()) {
        FindName<ui::Button>(name)->Click += [this, action](const ui::Inspectable&, ui::RoutedEventArgs&) {
            (this->*action)();
        };
    };
    click("switchButton", &CameraPage::SwitchDevice);
    click("flashOnButton", &CameraPage::ToggleFlash);
    click("flashOffButton", &CameraPage::ToggleFlash);
    click("okButton", &CameraPage::Capture);
    FindName<ui::Button>("homeButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        if (!leaving_) Leave(nullptr);
    };
    auto busy = FindName<ui::Popup>("inProgPage");
    busy->Opened += [this](const ui::Inspectable&, ui::EventArgs&) {
        FitControlToWindow(*FindName<ui::UIElement>("inProgPageWindow"));
    };
    // Dismissing the message is what leaves the page. shown_ keeps a popup closed after navigation
    // from navigating again.
    FindName<ui::Popup>("messageNoCamera")->Closed += [this](const ui::Inspectable&, ui::EventArgs&) {
        if (shown_ && !leaving_) Leave(nullptr);
    };
}

// Needs a shared_ptr that owns the page, so it can't be used in the constructor. Asynchronous
// callbacks capture the result to keep the page alive until they have run.
std::shared_ptr<CameraPage> CameraPage::Self() { return std::static_pointer_cast<CameraPage>(shared_from_this()); }

void CameraPage::SetBusy(bool busy) {
    // Kept here as well as in the data source, so that Busy still works when Effects returns null.
    ownBusy_ = busy;
    if (auto effects = Effects()) effects->SetIsBusy(busy);
    FindName<ui::Popup>("inProgPage")->SetIsOpen(busy);
}

bool CameraPage::Busy() const {
    auto effects = Effects();
    return ownBusy_ || (effects && effects->IsBusy());
}

void CameraPage::OnNavigatedTo(ui::NavigationEventArgs& e) {
    shown_ = true;
    if (auto app = ui::Application::Current()) {
        suspendingToken_ = app->Suspending += [](const ui::Inspectable&, ui::SuspendingEventArgs&) {};
        resumingToken_ = app->Resuming += [](const ui::Inspectable&, ui::EventArgs&) {
            if (auto effects = Effects()) effects->InvalidateItemImages();
        };
    }
    if (auto window = ui::Window::Peek()) {
        // The handler captures a bare this, so OnNavigatedFrom has to remove it by its token.
        sizeToken_ = window->SizeChanged += [this](const ui::Inspectable&, ui::WindowSizeChangedEventArgs&) {
            if (FindName<ui::Popup>("inProgPage")->IsOpen())
                FitControlToWindow(*FindName<ui::UIElement>("inProgPageWindow"));
            Layout();
            ApplyPreviewRotation();
        };
    }
    // Any string parameter sends the result to the collage page; one containing "Edit" also marks
    // it for the selected cell.
    if (auto text = ui::Unbox<std::wstring>(e.Parameter)) {
        fromCollage_ = true;
        replaceCell_ = text->find(L"Edit") != std::wstring::npos;
    }
    Layout();
    StartCamera();
}

void CameraPage::OnNavigatedFrom(ui::NavigationEventArgs&) {
    // Callbacks still pending test this, and then neither start a camera nor navigate.
    shown_ = false;
    if (auto effects = Effects()) effects->SetCurrentPixels(nullptr, AppState::Instance().isSample ? 1 : 0);
    if (auto app = ui::Application::Current()) {
        app->Suspending -= suspendingToken_;
        app->Resuming -= resumingToken_;
    }
    if (auto window = ui::Window::Peek()) window->SizeChanged -= sizeToken_;
}

void CameraPage::Layout() {
    auto window = ui::Window::Peek();
    if (!window) return;
    auto viewer = FindName<ui::UIElement>("scrollViewer");
    viewer->SetCanvasLeft(kMargin);
    viewer->SetCanvasTop(kMargin);
    // The margin applies on both sides: a window 1000 wide gives a viewer of 960.
    viewer->SetWidth(window->Bounds().Width - 2 * kMargin);
    viewer->SetHeight(window->Bounds().Height - 2 * kMargin);
}

// The busy state set here outlasts this call; the callbacks of Initialize, or ShowNoCamera, end
// it.
void CameraPage::StartCamera() {
    SetBusy(true);
    auto self = Self();
    auto next = [self] {
        if (!self->shown_) return;
        // devices_ without a value means not asked yet, while an empty list means asked and none
        // found. The list is kept, so switching cameras doesn't query again.
        if (self->devices_) {
            self->Initialize();
            return;
        }
        ui::DeviceInformationQuery::FindAllVideoCaptureAsync([self](std::vector<ui::DeviceInformation> found) {
            self->devices_ = std::move(found);
            if (self->shown_) self->Initialize();
        });
    };
    // The old preview must have stopped before the next capture starts. Clearing capture_ first
    // makes callbacks of the old capture see that they are out of date.
    if (auto old = capture_) {
        capture_ = nullptr;
        old->StopPreviewAsync([next](bool) { next(); });
        return;
    }
    next();
}

void CameraPage::Initialize() {
    if (!devices_ || devices_->empty()) {
        ShowNoCamera();
        return;
    }
    if (deviceIndex_ >= devices_->size()) deviceIndex_ = 0;
    const ui::DeviceInformation device = (*devices_)[deviceIndex_];
    panel_ = PanelNumber(device);
    auto capture = std::make_shared<ui::MediaCapture>();
    // Set before the asynchronous start, since the callbacks below compare it with their own
    // capture to detect a switch or a leave in between.
    capture_ = capture;
    ui::MediaCaptureInitializationSettings settings;
    settings.VideoDeviceId = device.Id;
    auto self = Self();
    capture->InitializeAsync(settings, [self, capture](bool ok) {
        if (!ok || self->capture_ != capture || !self->shown_) {
            self->SetBusy(false);
            return;
        }
        self->previewSource_ = capture;
        // The stand-in offers one photo size: its own.
        if (capture->FlashControl.Supported) capture->FlashControl.Enabled = self->flashEnabled_;
        capture->StartPreviewAsync([self, capture](bool) {
            if (self->capture_ != capture) return;
            self->ApplyPreviewRotation();
            self->SetBusy(false);
        });
    });
}

void CameraPage::ShowNoCamera() {
    // The progress popup closes before the message opens; the Closed handler set in the
    // constructor then leaves the page.
    SetBusy(false);
    auto box = FindName<MessageSimple>("messageNoCameraWindow");
    box->SetText(ui::GetLocalizedString(L"Resources/sNoCamera", L"No camera was found on this device."));
    FindName<ui::Popup>("messageNoCamera")->SetIsOpen(true);
}

void CameraPage::ApplyPreviewRotation() {
    // Mirroring follows panel_ and is set even without a capture; the rotation needs one. An
    // orientation PreviewRotation doesn't know leaves the last rotation in force.
    auto preview = FindName<ui::UIElement>("previewElement");
    if (auto scale = std::dynamic_pointer_cast<ui::ScaleTransform>(preview->RenderTransform()))
        scale->ScaleX = panel_ == 1 ? -1.0 : 1.0;
    if (!capture_) return;
    auto display = ui::DisplayInformation::GetForCurrentView();
    if (auto rotation = PreviewRotation(display->CurrentOrientation(), panel_)) capture_->SetPreviewRotation(*rotation);
}

void CameraPage::SwitchDevice() {
    if (!devices_ || devices_->empty() || leaving_) return;
    // Wraps round: with two devices, index 1 goes back to 0. A single device is simply restarted.
    deviceIndex_ = (deviceIndex_ + 1) % devices_->size();
    StartCamera();
}

void CameraPage::ToggleFlash() {
    if (!capture_) return;
    // The choice is flipped even when this device has no flash, and Initialize applies it to the
    // next one that has.
    flashEnabled_ = !flashEnabled_;
    if (capture_->FlashControl.Supported) capture_->FlashControl.Enabled = flashEnabled_;
}

void CameraPage::Capture() {
    if (Busy() || leaving_ || !capture_) return;
    SetBusy(true);
    // Read before the asynchronous capture, so that turning the device while the photo is written
    // doesn't change its orientation.
    const uint16_t orientation =
        CaptureOrientation(ui::DisplayInformation::GetForCurrentView()->CurrentOrientation(), panel_);
    auto self = Self();
    auto capture = capture_;
    std::shared_ptr<platform::StorageFile> raw;
    try {
        raw = NewPicturesFile(L"temp.jpg");
    } catch (const std::exception&) {
        raw = nullptr;
    }
    if (!raw) {
        Leave(nullptr);
        return;
    }
    capture->CapturePhotoToStorageFileAsync(raw, [self, raw, orientation](bool ok) {
        if (!ok) {
            std::error_code ec;
            std::filesystem::remove(raw->FsPath(), ec);  // no empty photo left behind
            self->Leave(nullptr);
            return;
        }
        // Reading and rewriting the file happens off the UI thread. The raw photo still exists
        // when the second file is created, so that one gets its own name; the raw one is then
        // removed.
        ThreadPoolRunAsync([self, raw, orientation] {
            std::shared_ptr<platform::StorageFile> photo;
            try {
                std::ifstream in(raw->FsPath(), std::ios::binary);
                std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                // Bytes that are not a usable JPEG leave photo null, and Leave then goes on as if
                // none had been taken.
                if (SetJpegOrientation(bytes, orientation)) {
                    photo = NewPicturesFile(L"temp.jpg");
                    if (photo) platform::WriteFileAtomic(photo->FsPath(), bytes.data(), bytes.size());
                }
                std::error_code ec;
                std::filesystem::remove(raw->FsPath(), ec);
            } catch (const std::exception&) {
                photo = nullptr;
            }
            // Leave touches controls and navigates, so it has to run on the UI thread.
            Post([self, photo] { self->Leave(photo); });
        });
    });
}

// Runs once per page: leaving_ is not reset, so a second click or a late callback does nothing. A
// null photo means cancelled or failed.
void CameraPage::Leave(std::shared_ptr<platform::StorageFile> photo) {
    if (leaving_) return;
    leaving_ = true;
    auto self = Self();
    auto capture = capture_;
    // Makes callbacks of a start still under way stop; navigation waits until the preview has
    // stopped.
    capture_ = nullptr;
    auto go = [self, photo] {
        self->previewSource_ = nullptr;
        self->SetBusy(false);
        if (!self->shown_) return;
        // The collage page is returned to even without a photo, with an empty file list; otherwise
        // no photo leads to the start page.
        if (self->fromCollage_) {
            auto package = std::make_shared<CollageOpenPackage>();
            package->FromCamera = true;
            package->ForSelectedCell = self->replaceCell_;
            if (photo) package->Files().push_back(photo);
            Velmora_::NavigateTo(PageNames::PicFramesPage, package);
        } else if (photo) {
            auto package = std::make_shared<FileOpenPackage>();
            package->File = photo;
            Velmora_::NavigateTo(PageNames::MainPage, package);
        } else {
            Velmora_::NavigateTo(PageNames::StartPage);
        }
    };
    if (capture) capture->StopPreviewAsync([go](bool) { go(); });
    else go();
}

}  // namespace Velmora_
