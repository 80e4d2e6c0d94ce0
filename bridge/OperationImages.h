// Images sized for operation records, and the photo loads that run under the
// process-wide image-loading lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "bridge/PixelBuffer.h"
#include "operations/Operation.h"
#include "platform/Storage.h"

namespace Velmora_ {

// Serialises photo decoding for thumbnails, previews and the pictures scan.
// Re-entrant, so a holder may call the loads below.
std::recursive_mutex& ImageLoadingLock();

// Resamples source into destination so that what the records make of it fits
// the box. Without records: the source shrunk to fit the box (box width above
// 0). Records whose result has no area leave the destination as it was.
void FitSizeForOperations(PixelBuffer& destination, const PixelBuffer& source, const morvex::OperationList& records,
                          int32_t boxWidth, int32_t boxHeight);

// Side of the box a thumbnail fits into.
constexpr int32_t kThumbnailSide = 150;

// The photo upright and capped, fitted into 150 x 150 (enlarging small ones);
// size gets the loaded photo's width and height. False, destination
// untouched, when the photo cannot be loaded.
bool LoadThumbnail(const std::shared_ptr<platform::StorageFile>& file, PixelBuffer& destination,
                   std::pair<int32_t, int32_t>* size);

// LoadOrientedImage under the lock; on success size gets the image's width
// and height.
bool LoadOrientedImageLocked(const std::shared_ptr<platform::StorageFile>& file, int32_t bound,
                             PixelBuffer& destination, std::pair<int32_t, int32_t>* size);

}  // namespace Velmora_
