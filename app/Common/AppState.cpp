/*
 * Creates the process-wide editing state on first use and returns it to its starting values,
 * freeing the pixel buffers it holds.
 */
#include "app/Common/AppState.h"

namespace Velmora_ {

// Alpha comes first: opaque, red 0, green and blue 255.
platform::Color GetStockColor() { return platform::Color{255, 0, 255, 255}; }
platform::Color GetWhiteColor() { return platform::Color{255, 255, 255, 255}; }

// ImageLoadingLock is the bridge's (bridge/OperationImages.cpp): one lock
// for every decode.

AppState& AppState::Instance() {
    static AppState instance;
    return instance;
}

AppState::~AppState() { ClearEmbeddedRecord(); }

// Assigning a fresh object restores the member defaults, such as borders of 5, rather than zeros.
void AppState::ClearEmbeddedRecord() { collage = CollageState(); }

// A field added to AppState needs its own line here; collage fields are covered by
// ClearEmbeddedRecord.
void AppState::ResetForTesting() {
    dpiX = dpiY = 0;
    history.Clear();
    savedWidth = savedHeight = 0;
    sourceImage.Free();
    renderedImage.Free();
    renderedIsBehind = false;
    displayWidth = displayHeight = 0;
    spareImage1.Free();
    spareImage2.Free();
    origImagePath.clear();
    localImageFileName.clear();
    imageName.clear();
    savedImagePath.clear();
    localImageFile.reset();
    isStoredWork = hasRecentsCopy = resumedFromTemp = false;
    fromCollage = fromMirror = editsCell = isSample = isChanged = pixelsFlag = false;
    ClearEmbeddedRecord();
}

}  // namespace Velmora_
