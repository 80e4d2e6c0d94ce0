/*
 * Encodes PixelBuffers as JPEG, PNG, TIFF or BMP and writes them to a StorageFile, on the calling
 * thread or in a thread pool item. Both ways take over the caller's raw buffer, go through SaveNow
 * for the settings and the encoder, and then tell the handler how it went. Encoding ends in memory
 * before the target is touched, so a failed encode leaves the file alone. EncodePicture stops at
 * that point, and WriteEncoded can store its bytes separately.
 */
#include "bridge/ImageSaving.h"

#include <mutex>
#include <vector>

#include "bridge/Codecs.h"
#include "bridge/ImageLoading.h"
#include "platform/Diagnostics.h"
#include "platform/Errors.h"

namespace Velmora_ {

namespace {

bool IsJpeg(const platform::Guid& g) { return g == platform::BitmapEncoder::JpegEncoderId; }
bool IsTiff(const platform::Guid& g) { return g == platform::BitmapEncoder::TiffEncoderId; }

// The result is set before OnComplete so that the handler can already read it when called. A null
// handler is allowed.
void Report(const std::shared_ptr<IOnCompleteHandler>& handler, bool ok) {
    if (!handler) return;
    handler->SetSucceeded(ok);
    handler->OnComplete();
}

// Owns the buffer by value, so the pixels are freed on each way out, exceptions included.
bool SaveNow(const std::shared_ptr<platform::StorageFile>& target, std::unique_ptr<PixelBuffer> buffer,
             bool copyProperties) {
    try {
        if (!target || !buffer || !buffer->pixels) return false;
        // Asked for when the save runs, not when it was requested, so a queued save uses the
        // settings of that later moment.
        const SaveSettings settings = GetBridgeServices()->CurrentSaveSettings();
        SaveFormat format;
        format.encoder = ChooseEncoder(settings, target->Name());
        format.quality = settings.quality;
        format.dpi = settings.dpi;
        format.photoDpiX = settings.dpiX;
        format.photoDpiY = settings.dpiY;
        // A null source skips the copying of properties. No outcome is passed, so the handler
        // learns just success or failure.
        return SavePicture(*buffer, *target, format, copyProperties ? settings.localImageFile : nullptr);
    } catch (const std::exception& e) {
        // The handler hears of the failure; the log says why.
        platform::LogDiagnostic(std::string("save failed: ") + e.what());
        return false;
    }
}

}  // namespace

platform::Guid ChooseEncoder(const SaveSettings& settings, const std::wstring& targetName) {
    // The target's extension counts only when hasRecentsCopy is set. Then "a.PNG" is saved as PNG
    // even if encoderId names JPEG, while "a.webp" still uses encoderId.
    if (!settings.hasRecentsCopy) return settings.encoderId;
    const auto dot = targetName.rfind(L'.');
    // Unlike in FileExtensionOf, a name without a dot has no extension here: a file called "png"
    // keeps encoderId.
    if (dot == std::wstring::npos) return settings.encoderId;
    const std::wstring ext = targetName.substr(dot + 1);
    using namespace platform::BitmapEncoder;
    if (codecs::EqualsNoCase(ext, L"jpg") || codecs::EqualsNoCase(ext, L"jpeg")) return JpegEncoderId;
    if (codecs::EqualsNoCase(ext, L"png")) return PngEncoderId;
    if (codecs::EqualsNoCase(ext, L"tif") || codecs::EqualsNoCase(ext, L"tiff")) return TiffEncoderId;
    if (codecs::EqualsNoCase(ext, L"bmp")) return BmpEncoderId;
    return settings.encoderId;
}

namespace {

bool Encode(const platform::Guid& encoder, const int32_t* pixels, int32_t width, int32_t height, float quality,
            double dpiX, double dpiY, const platform::BitmapPropertySet* properties, std::vector<uint8_t>& bytes,
            ImageOutcome& why) {
    why = {};
    codecs::EncodeOptions options;
    options.quality = quality;
    options.dpiX = dpiX;
    options.dpiY = dpiY;
    options.properties = properties;
    bool ok = false;
    using namespace platform::BitmapEncoder;
    if (encoder == JpegEncoderId) ok = codecs::EncodeJpeg(pixels, width, height, options, bytes);
    else if (encoder == PngEncoderId) ok = codecs::EncodePng(pixels, width, height, options, bytes);
    else if (encoder == TiffEncoderId) ok = codecs::EncodeTiff(pixels, width, height, options, bytes);
    else if (encoder == BmpEncoderId) ok = codecs::EncodeBmp(pixels, width, height, options, bytes);
    // Also covers an encoder id that matches none of the four: no branch runs and ok stays false.
    if (!ok) why.failure = ImageFailure::WriteFailed;
    return ok;
}

}  // namespace

bool EncodeToFile(platform::StorageFile& target, const platform::Guid& encoder, const int32_t* pixels, int32_t width,
                  int32_t height, float quality, double dpiX, double dpiY,
                  const platform::BitmapPropertySet* properties, ImageOutcome* outcome) {
    ImageOutcome ignored;
    ImageOutcome& why = outcome ? *outcome : ignored;
    std::vector<uint8_t> bytes;
    // The bytes must be complete before WriteEncoded starts; encoding straight into the target
    // could leave half a picture behind.
    if (!Encode(encoder, pixels, width, height, quality, dpiX, dpiY, properties, bytes, why)) return false;
    return WriteEncoded(target, bytes, outcome);
}

bool WriteEncoded(platform::StorageFile& target, const std::vector<uint8_t>& bytes, ImageOutcome* outcome) {
    ImageOutcome ignored;
    ImageOutcome& why = outcome ? *outcome : ignored;
    why = {};
    try {
        target.WriteAll(bytes);
    } catch (const platform::PlatformException& e) {
        why.failure = FailureOfCode(e.HResult());
        // None would read as success, and Corrupt is what FailureOfCode gives for codes it does
        // not list. Both become WriteFailed, while DiskFull or PermissionDenied pass through.
        if (why.failure == ImageFailure::None || why.failure == ImageFailure::Corrupt)
            why.failure = ImageFailure::WriteFailed;
        return false;
    } catch (const std::bad_alloc&) {
        why.failure = ImageFailure::OutOfMemory;
        return false;
    } catch (...) {
        // Anything else the write throws is still this save's failure, told to the caller.
        why.failure = ImageFailure::WriteFailed;
        return false;
    }
    return true;
}

bool EncodePicture(const PixelBuffer& picture, const SaveFormat& format,
                   const std::shared_ptr<platform::StorageFile>& propertiesFrom, std::vector<uint8_t>& bytes,
                   ImageOutcome* outcome) {
    ImageOutcome ignored;
    ImageOutcome& why = outcome ? *outcome : ignored;
    why = {};
    // Emptied first so that a rejected picture does not leave the caller with bytes of an earlier
    // one.
    bytes.clear();
    std::shared_ptr<platform::BitmapPropertySet> properties;
    // For PNG and BMP no properties are passed on, so the source file is not even read. The shared
    // pointer has to outlive the Encode call, which receives a raw pointer.
    if (propertiesFrom && (IsJpeg(format.encoder) || IsTiff(format.encoder)))
        properties = CopyImageProperties(propertiesFrom);
    if (!picture.pixels || picture.width < 1 || picture.height < 1) {
        why.failure = ImageFailure::WriteFailed;
        return false;
    }
    return Encode(format.encoder, picture.pixels, picture.width, picture.height, format.quality, format.DpiX(),
                  format.DpiY(), properties.get(), bytes, why);
}

bool SavePicture(const PixelBuffer& picture, platform::StorageFile& destination, const SaveFormat& format,
                 const std::shared_ptr<platform::StorageFile>& propertiesFrom, ImageOutcome* outcome) {
    std::shared_ptr<platform::BitmapPropertySet> properties;
    // Read before the destination is written: when both are the same file, the write would replace
    // the properties before they could be copied.
    if (propertiesFrom && (IsJpeg(format.encoder) || IsTiff(format.encoder)))
        properties = CopyImageProperties(propertiesFrom);
    if (!picture.pixels || picture.width < 1 || picture.height < 1) {
        if (outcome) {
            *outcome = {};
            outcome->failure = ImageFailure::WriteFailed;
        }
        return false;
    }
    return EncodeToFile(destination, format.encoder, picture.pixels, picture.width, picture.height, format.quality,
                        format.DpiX(), format.DpiY(), properties.get(), outcome);
}

platform::AsyncAction SaveImageToFileAsync(std::shared_ptr<platform::StorageFile> target, PixelBuffer* buffer,
                                           std::shared_ptr<IOnCompleteHandler> handler, bool copyProperties) {
    // Takes ownership at once; the caller must not use or free buffer after the call, whatever its
    // result.
    std::unique_ptr<PixelBuffer> owned(buffer);
    // The work item owns the buffer, so it is freed even when the item cannot start.
    auto shared = std::make_shared<std::unique_ptr<PixelBuffer>>(std::move(owned));
    try {
        return ThreadPoolRunAsync([target = std::move(target), shared, handler, copyProperties] {
            // The buffer moves into SaveNow and is gone when it returns, so the pixels are
            // released before the handler is told.
            const bool ok = SaveNow(target, std::move(*shared), copyProperties);
            Report(handler, ok);
        });
    } catch (const std::exception& e) {
        platform::LogDiagnostic(std::string("save not started: ") + e.what());
        // Frees the pixels now, before the handler runs. The handler was captured by copy, not
        // moved, so it is still here to be told.
        shared->reset();
        Report(handler, false);
        return {};
    }
}

bool SaveBitmapToFile(std::shared_ptr<platform::StorageFile> target, PixelBuffer* buffer,
                      std::shared_ptr<IOnCompleteHandler> handler) {
    // Runs on the calling thread with properties copied; the handler is called before this
    // returns.
    const bool ok = SaveNow(target, std::unique_ptr<PixelBuffer>(buffer), true);
    Report(handler, ok);
    return ok;
}

std::shared_ptr<platform::BitmapPropertySet> CopyImageProperties(const std::shared_ptr<platform::StorageFile>& source) {
    if (!source) return nullptr;
    try {
        const std::vector<uint8_t> bytes = source->ReadAll();
        auto set = std::make_shared<platform::BitmapPropertySet>(codecs::ReadPhotoProperties(bytes.data(), bytes.size()));
        // An empty set is returned as null, so callers see one sign for "nothing to copy", whether
        // the source is missing, unreadable or without properties.
        if (set->empty()) return nullptr;
        return set;
    } catch (const std::exception&) {
        // A photo whose properties cannot be read is saved without them.
        return nullptr;
    }
}

}  // namespace Velmora_
