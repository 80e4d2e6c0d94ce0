/*
 * Scales a source so that its edited result fits a box, and loads thumbnails and upright photos
 * under one process-wide mutex. Each loader holds the mutex for its whole run and fills size only
 * on success.
 */
#include "bridge/OperationImages.h"

#include "bridge/ImageLoading.h"
#include "operations/OperationHistory.h"

namespace Velmora_ {

// The function-local static is set up once even when several threads make the first call together.
std::recursive_mutex& ImageLoadingLock() {
    // Never destroyed, so loads still running at exit find it.
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

void FitSizeForOperations(PixelBuffer& destination, const PixelBuffer& source, const morvex::OperationList& records,
                          int32_t boxWidth, int32_t boxHeight) {
    if (records.empty()) {
        // ResampleToFit tests the box height itself, so only the width is tested here.
        if (boxWidth > 0) ResampleToFit(source, destination, boxWidth, boxHeight);
        return;
    }
    // The records are applied to the dimensions alone, which costs no pixel work.
    std::pair<int32_t, int32_t> size{source.width, source.height};
    morvex::ComputeResultSize(size, records);
    // No area, no ratio to scale by.
    if (size.first <= 0 || size.second <= 0) return;
    int32_t fw = 0, fh = 0;
    FitSize(size.first, size.second, boxWidth, boxHeight, &fw, &fh, true);
    // The scale comes from the edited result but is applied to the source. If records cut 4000 x
    // 3000 down to 2000 x 1500 and the box is 1000 x 1000, the result fits as 1000 x 750, f is
    // 0.5, and the source is resampled to 2000 x 1500.
    const float f = float(fw) / float(size.first);
    const int32_t targetW = static_cast<int32_t>(float(source.width) * f);
    const int32_t targetH = static_cast<int32_t>(float(source.height) * f);
    // A very small f can truncate the width to 0, and then destination stays as it was.
    if (targetW > 0) ResampleToFit(source, destination, targetW, targetH);
}

bool LoadThumbnail(const std::shared_ptr<platform::StorageFile>& file, PixelBuffer& destination,
                   std::pair<int32_t, int32_t>* size) {
    std::lock_guard<std::recursive_mutex> lock(ImageLoadingLock());
    // Decoding into a local buffer keeps destination intact when the load fails.
    PixelBuffer loaded;
    int32_t hr = 0;
    if (!LoadImageFile(file, loaded, nullptr, &hr) || !loaded.pixels) return false;
    int32_t tw = 0, th = 0;
    // Passing false allows enlarging, so a 75 x 50 photo gives a 150 x 100 thumbnail.
    FitSize(loaded.width, loaded.height, kThumbnailSide, kThumbnailSide, &tw, &th, false);
    if (tw <= 0 || th <= 0) return false;
    destination.Allocate(tw, th);
    if (!destination.pixels) return false;
    PixelBuffer::CopyScaledTo(loaded, destination);
    if (size) *size = {loaded.width, loaded.height};
    return true;
}

bool LoadOrientedImageLocked(const std::shared_ptr<platform::StorageFile>& file, int32_t bound,
                             PixelBuffer& destination, std::pair<int32_t, int32_t>* size) {
    std::lock_guard<std::recursive_mutex> lock(ImageLoadingLock());
    if (!LoadOrientedImage(file, destination, bound)) return false;
    // The size is read from the loaded picture, so it describes what destination now holds.
    if (size) *size = {destination.width, destination.height};
    return true;
}

}  // namespace Velmora_
