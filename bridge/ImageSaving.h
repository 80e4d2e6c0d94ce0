// Encoding PixelBuffers into JPEG, PNG, TIFF and BMP files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "bridge/AlgorithmW.h"
#include "bridge/ImageLoading.h"
#include "bridge/PixelBuffer.h"
#include "platform/Imaging.h"
#include "platform/Storage.h"

namespace Velmora_ {

// What a save takes from the app's settings and state.
struct SaveSettings {
    platform::Guid encoderId = platform::BitmapEncoder::JpegEncoderId;
    float quality = 1.0f;
    int32_t dpi = -1;            // -1: the photo's own resolution below
    bool hasRecentsCopy = false;  // the target's extension chooses the encoder
    int32_t dpiX = 96;
    int32_t dpiY = 96;
    std::shared_ptr<platform::StorageFile> localImageFile;  // source of copied properties
};

// The app installs the reader of its settings; without one the defaults above apply.
void SetSaveSettingsSource(std::function<SaveSettings()> source);
SaveSettings CurrentSaveSettings();

// Encoder for a target: the settings' one, or with hasRecentsCopy the one its
// extension names (jpg/jpeg, png, tif/tiff, bmp; others keep the setting).
platform::Guid ChooseEncoder(const SaveSettings& settings, const std::wstring& targetName);

// Saves on the thread pool and returns at once. buffer (heap, ownership
// passes) is freed in every case; handler (may be null) is told success or
// failure exactly once.
platform::AsyncAction SaveImageToFileAsync(std::shared_ptr<platform::StorageFile> target, PixelBuffer* buffer,
                                           std::shared_ptr<IOnCompleteHandler> handler, bool copyProperties);
// The same on the calling thread, always copying properties into JPEG and
// TIFF. Returns the outcome it reports.
bool SaveBitmapToFile(std::shared_ptr<platform::StorageFile> target, PixelBuffer* buffer,
                      std::shared_ptr<IOnCompleteHandler> handler);
// The photo properties of source, or null when it has none or they cannot be read.
std::shared_ptr<platform::BitmapPropertySet> CopyImageProperties(const std::shared_ptr<platform::StorageFile>& source);

// Encodes pixels with encoder and writes them atomically into target;
// outcome (may be null) says why it failed.
bool EncodeToFile(platform::StorageFile& target, const platform::Guid& encoder, const int32_t* pixels, int32_t width,
                  int32_t height, float quality, double dpiX, double dpiY,
                  const platform::BitmapPropertySet* properties, ImageOutcome* outcome = nullptr);

}  // namespace Velmora_
