// Takes a photo with a capture device for the editor or the collage page.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Storage.h"
#include "platform/ui/App.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Services.h"

namespace Velmora_ {

struct PhotoResolution {
    uint32_t width = 0, height = 0;
    bool operator==(const PhotoResolution&) const = default;
};
// The photo size to capture at: in the order offered, a candidate replaces
// the best so far when it is wider or taller (from 0 x 0).
PhotoResolution BestPhotoResolution(const std::vector<PhotoResolution>& offered);

// The device's panel as the page keeps it: 1 front, 0 none reported.
int32_t PanelNumber(const ui::DeviceInformation& device);
// The EXIF orientation of a photo taken with the display so and the panel.
uint16_t CaptureOrientation(ui::DisplayOrientations display, int32_t panel);
// The preview's rotation; nothing for an orientation it does not know.
std::optional<ui::VideoRotation> PreviewRotation(ui::DisplayOrientations display, int32_t panel);
// Writes the orientation into a JPEG's EXIF block (made when missing);
// false when the bytes are not a JPEG.
bool SetJpegOrientation(std::vector<uint8_t>& jpeg, uint16_t orientation);

// Halves a length (a centre from a size); back doubles it.
class TransformCameraCenterConverter : public ui::IValueConverter {
public:
    ui::Inspectable Convert(const ui::Inspectable& value, const std::string&, const ui::Inspectable&,
                            const std::wstring&) override;
    ui::Inspectable ConvertBack(const ui::Inspectable& value, const std::string&, const ui::Inspectable&,
                                const std::wstring&) override;
};

class CameraPage : public ui::Page {
public:
    CameraPage();
    void OnNavigatedTo(ui::NavigationEventArgs& e) override;
    void OnNavigatedFrom(ui::NavigationEventArgs& e) override;

    void SwitchDevice();
    void ToggleFlash();
    void Capture();
    void Leave(std::shared_ptr<platform::StorageFile> photo);
    void SetBusy(bool busy);

    std::size_t DeviceIndex() const { return deviceIndex_; }
    bool FlashEnabled() const { return flashEnabled_; }
    const std::shared_ptr<ui::MediaCapture>& Capturer() const { return capture_; }
    // The capture shown in the preview element; null when none.
    const std::shared_ptr<ui::MediaCapture>& PreviewSource() const { return previewSource_; }

private:
    std::shared_ptr<CameraPage> Self();
    void Layout();
    void StartCamera();
    void Initialize();
    void ApplyPreviewRotation();
    void ShowNoCamera();
    bool Busy() const;

    std::shared_ptr<ui::MediaCapture> capture_, previewSource_;
    std::optional<std::vector<ui::DeviceInformation>> devices_;
    std::size_t deviceIndex_ = 0;
    int32_t panel_ = 0;
    bool flashEnabled_ = false;
    bool fromCollage_ = false, replaceCell_ = false;
    bool shown_ = false, leaving_ = false;
    bool ownBusy_ = false;
    ui::EventToken suspendingToken_, resumingToken_, sizeToken_;
};

}  // namespace Velmora_
