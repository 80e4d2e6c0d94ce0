// Encoding PixelBuffers into JPEG, PNG, TIFF and BMP files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "bridge/AlgorithmW.h"
#include "bridge/BridgeServices.h"
#include "bridge/ImageLoading.h"
#include "bridge/PixelBuffer.h"
#include "platform/Imaging.h"
#include "platform/Storage.h"

namespace Velmora_ {

// Saves take their SaveSettings from the installed BridgeServices.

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

// How a save writes its picture: the format, its quality and the resolution
// rule (dpi -1 keeps the photo's own resolution, 96 when it has none).
struct SaveFormat {
    platform::Guid encoder = platform::BitmapEncoder::JpegEncoderId;
    float quality = 1.0f;
    int32_t dpi = -1;
    double photoDpiX = 0, photoDpiY = 0;
    double DpiX() const { return dpi != -1 ? dpi : photoDpiX > 0 ? photoDpiX : 96; }
    double DpiY() const { return dpi != -1 ? dpi : photoDpiY > 0 ? photoDpiY : 96; }
};

// The one save of a picture: encodes it in format into destination, copying
// into JPEG and TIFF the photo properties of propertiesFrom (may be null).
// The file appears whole or not at all: it is written beside the
// destination and renamed into place when complete. True on success;
// outcome (may be null) says why it failed.
bool SavePicture(const PixelBuffer& picture, platform::StorageFile& destination, const SaveFormat& format,
                 const std::shared_ptr<platform::StorageFile>& propertiesFrom, ImageOutcome* outcome = nullptr);

// The two halves of SavePicture: the picture encoded in memory, and those
// bytes written whole into destination. Each true on success; outcome (may
// be null) says why it failed.
bool EncodePicture(const PixelBuffer& picture, const SaveFormat& format,
                   const std::shared_ptr<platform::StorageFile>& propertiesFrom, std::vector<uint8_t>& bytes,
                   ImageOutcome* outcome = nullptr);
bool WriteEncoded(platform::StorageFile& destination, const std::vector<uint8_t>& bytes,
                  ImageOutcome* outcome = nullptr);

// Encodes pixels with encoder and writes them atomically into target;
// outcome (may be null) says why it failed.
bool EncodeToFile(platform::StorageFile& target, const platform::Guid& encoder, const int32_t* pixels, int32_t width,
                  int32_t height, float quality, double dpiX, double dpiY,
                  const platform::BitmapPropertySet* properties, ImageOutcome* outcome = nullptr);

}  // namespace Velmora_
