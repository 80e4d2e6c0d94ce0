// The parameters pages hand each other when they navigate, the page type
// names and the tool page of each tool id.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "operations/Operation.h"
#include "platform/Storage.h"
#include "platform/ui/Core.h"

namespace Velmora_ {

// Runtime type names of the pages reached by navigation.
namespace PageNames {
inline constexpr const char* StartPage = "Velmora_.StartPage";
inline constexpr const char* MainPage = "Velmora_.MainPage";
inline constexpr const char* FinalPage = "Velmora_.FinalPage";
inline constexpr const char* RecentsPage = "Velmora_.RecentsPage";
inline constexpr const char* CameraPage = "Velmora_.CameraPage";
inline constexpr const char* ShareTargetPage = "Velmora_.ShareTargetPage";
inline constexpr const char* AboutPage = "Velmora_.AboutPage";
inline constexpr const char* PicFramesPage = "Velmora_.PicFramesPage";
inline constexpr const char* MirrorPage = "Velmora_.MirrorPage";
inline constexpr const char* CropPage = "Velmora_.CropPage";
inline constexpr const char* ResizePage = "Velmora_.ResizePage";
inline constexpr const char* RotationPage = "Velmora_.RotationPage";
inline constexpr const char* OrientationPage = "Velmora_.OrientationPage";
inline constexpr const char* TuneSimplePage = "Velmora_.TuneSimplePage";
inline constexpr const char* AutoLevelsPage = "Velmora_.AutoLevelsPage";
inline constexpr const char* LensBoostPage = "Velmora_.LensBoostPage";
inline constexpr const char* TiltShiftPage = "Velmora_.TiltShiftPage";
inline constexpr const char* FiltersPage = "Velmora_.FiltersPage";
inline constexpr const char* FramesPage = "Velmora_.FramesPage";
inline constexpr const char* PipPage = "Velmora_.PipPage";
inline constexpr const char* ColorSplashPage = "Velmora_.ColorSplashPage";
inline constexpr const char* PaintPage = "Velmora_.PaintPage";
inline constexpr const char* StickerPage = "Velmora_.StickerPage";
inline constexpr const char* TextPage = "Velmora_.TextPage";
}  // namespace PageNames

// Every page type name above, in that order.
const std::array<const char*, 24>& AllPageNames();

// The tool page of a tool id (an operation type id); null for an id no tool page takes.
const char* ToolPageForId(int32_t toolId);

// A photo to open in the editor hub, and where it comes from.
class FileOpenPackage : public ui::Object {
public:
    std::shared_ptr<platform::StorageFile> File;
    bool ResumeTempImage = false;
    bool IsRecent = false;
    bool IsSample = false;
    bool FromCollage = false;
    bool FromMirror = false;
    bool EditCell = false;
    bool ReturnFromTool = false;
    // The work of a run that did not end cleanly, brought back at launch:
    // one that cannot be opened goes home with a notice.
    bool Recovering = false;
    int32_t CellIndex = -1;
};
using FileOpenPackagePtr = std::shared_ptr<FileOpenPackage>;

// Photos for the collage and mirror pages.
class CollageOpenPackage : public ui::Object {
public:
    std::wstring ImagePath;
    std::wstring ImageName;
    bool ForSelectedCell = false;
    bool FromCamera = false;
    bool IsFreeCollage = false;
    bool FromSavePage = false;
    // Created empty, filled in place before navigating.
    std::vector<std::shared_ptr<platform::StorageFile>>& Files() { return files_; }
    const std::vector<std::shared_ptr<platform::StorageFile>>& Files() const { return files_; }

private:
    std::vector<std::shared_ptr<platform::StorageFile>> files_;
};
using CollageOpenPackagePtr = std::shared_ptr<CollageOpenPackage>;

// Which tool page the editor hub opens, and the record it edits again.
class ToolPageArgs : public ui::Object {
public:
    morvex::OperationPtr Operation;  // a clone of the record edited again
    int32_t ToolId = 0;
    bool IsReEdit = false;
};
using ToolPageArgsPtr = std::shared_ptr<ToolPageArgs>;

}  // namespace Velmora_
