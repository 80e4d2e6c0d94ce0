// The work being edited, for the whole process: the opened photo and where
// it came from, its local copy, its edit history, the loaded and rendered
// pixels, its flags, and the state of the collage and mirror pages.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/PixelBuffer.h"
#include "operations/CollageSlot.h"
#include "operations/OperationHistory.h"
#include "platform/Runtime.h"
#include "platform/Storage.h"

namespace Velmora_ {

// One cell of a collage template, in percent of the canvas.
struct PicFramesFrame {
    int32_t id = 0;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    bool isLeft = false, isTop = false, isRight = false, isBottom = false;
};

// A draggable line between cells, in percent of the canvas.
struct PicFramesSeparator {
    bool isVertical = true;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    std::vector<int32_t> firstFrameList;   // cells left of (or above) the line
    std::vector<int32_t> secondFrameList;  // cells right of (or below) it
};

// A parsed collage template.
struct PicFramesTemplate {
    std::wstring id;
    std::vector<PicFramesFrame> frames;
    std::vector<PicFramesSeparator> separators;
    std::wstring xml;  // the template element's own XML text
};

constexpr int kCollageSlotCount = 16;

// The process-wide lock that serialises thumbnail and oriented image
// loading and the pictures-library listing (one lock, in the bridge).
std::recursive_mutex& ImageLoadingLock();

// The platform's named colour Aqua, the reset border colour of collages.
platform::Color GetStockColor();
// The platform's named colour White.
platform::Color GetWhiteColor();

// State of the collage and mirror pages. Copying duplicates the pixels.
struct CollageState {
    int32_t ratioIndex = 1;
    int32_t innerBorder = 5;
    int32_t outerBorder = 5;
    float cornerRadius = 0.0f;
    float textureOffsetX = 0.0f;
    float textureOffsetY = 0.0f;
    float textureScaleX = 1.0f;
    float textureScaleY = 1.0f;
    float textureAngle = 0.0f;
    platform::Color fillColor = GetWhiteColor();
    platform::Color borderColor = GetStockColor();
    std::wstring texturePath;
    std::wstring backgroundPath;
    std::wstring templateText;
    int32_t fillKind = 0;  // 0 colour, 1 tiled texture, 2 background image
    PicFramesTemplate layout;  // the current template
    std::array<morvex::CollageSlot, kCollageSlotCount> slots;
    PixelBuffer backgroundImage;
    int32_t selectedCell = -1;
    bool isFreeCollage = false;
};

class AppState {
public:
    static AppState& Instance();
    ~AppState();

    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    int32_t dpiX = 0;
    int32_t dpiY = 0;
    morvex::OperationHistory history;
    int32_t savedWidth = 0;   // size chosen for sharing
    int32_t savedHeight = 0;
    PixelBuffer sourceImage;    // the opened photo, upright and capped
    PixelBuffer renderedImage;  // sourceImage through the history up to its current record
    // renderedImage holds only the records before the current one (a re-edit
    // whose record has no tool page): the editor shows more than it.
    bool renderedIsBehind = false;
    int32_t displayWidth = 0;  // the box the editor fits its renderings into
    int32_t displayHeight = 0;
    PixelBuffer spareImage1;
    PixelBuffer spareImage2;
    std::wstring origImagePath;
    std::wstring localImageFileName;
    std::wstring imageName;  // file-name part of origImagePath, never a directory
    std::wstring savedImagePath;
    std::shared_ptr<platform::StorageFile> localImageFile;
    bool isStoredWork = false;
    bool hasRecentsCopy = false;
    bool resumedFromTemp = false;
    bool fromCollage = false;
    bool fromMirror = false;
    bool editsCell = false;
    bool isSample = false;
    bool isChanged = false;
    bool pixelsFlag = false;  // handed on with the catalogue's current pixels
    CollageState collage;
    std::mutex shareLock;  // held while a share request reads the name and saved size

    // Replaces the collage state by a fresh one (strings, template, slots and
    // background pixels released).
    void ClearEmbeddedRecord();

    // Empties every field, as a new process would see it.
    void ResetForTesting();

private:
    AppState() = default;
};

}  // namespace Velmora_
