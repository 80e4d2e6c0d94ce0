// The save page: saves the work at a size class, saves it under a new name,
// size and format, shares it at a size class, and applies the history to
// every photo of a folder.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/ContinuationManager.h"
#include "app/ShareSupportPage.h"
#include "platform/ui/Animation.h"

namespace Velmora_ {

enum class SizeClass { Small, Normal, Large, Original };

// The size classes of a work, between its rendered result and its full result.
struct SizeClasses {
    int32_t sourceWidth = 0, sourceHeight = 0;
    int32_t renderedWidth = 0, renderedHeight = 0;
    int32_t fullWidth = 0, fullHeight = 0;  // the source through the history
    int32_t level = 1;                      // full width over rendered width, rounded
    bool hasResize = false;
    morvex::OperationList records;  // the history up to its current record

    // No menu: a resize record, or a level below 2.
    bool Single() const { return hasResize || level < 2; }
    // The classes offered, smallest first (Original alone when Single).
    std::vector<SizeClass> Offered() const;
    float Factor(SizeClass c) const;
    // What the source is resampled to (Small: the rendered size itself).
    std::pair<int32_t, int32_t> SourceSize(SizeClass c) const;
    // The result size shown with the class.
    std::pair<int32_t, int32_t> ResultSize(SizeClass c) const;
};

// The size a replay of records writes from a picture of that size: quarter
// turns as the history's result size counts them, crops and resizes as
// their wrappers size their blocks.
std::pair<int32_t, int32_t> WrittenSize(std::pair<int32_t, int32_t> size, const morvex::OperationList& records);

SizeClasses ComputeSizeClasses(const morvex::OperationHistory& history, int32_t sourceWidth, int32_t sourceHeight,
                               int32_t renderedWidth, int32_t renderedHeight);
// The classes of the work in AppState now.
SizeClasses CurrentSizeClasses();

// " (W x H)".
std::wstring SizeTag(std::pair<int32_t, int32_t> size);
// A name the save-as takes: not empty and none of * | \ : " < > ? /.
bool IsValidSaveName(const std::wstring& name);
// Format index of an extension (jpeg/jpg 0, png 1, tiff/tif 2, bmp 3), -1 for others.
int32_t FormatIndexOfExtension(const std::wstring& extension);
// The six photo types folder processing takes, by the text after the last ".".
bool IsFolderPhotoName(const std::wstring& name);

class FinalPage : public ShareSupportPage, public IFolderPickerContinuable {
public:
    FinalPage();
    ~FinalPage() override;

    void OnNavigatedTo(ui::NavigationEventArgs& e) override;
    void OnNavigatedFrom(ui::NavigationEventArgs& e) override;
    void ContinueFolderPicker(ui::FolderPickerContinuationEventArgs& args) override;

    // Starts a plain save of the source resampled to width x height (the
    // rendered result when the size is the rendered size). False when a
    // save is already running.
    bool SaveAtSize(int32_t width, int32_t height);
    bool StartSaveAs(const std::wstring& fileName, int32_t width, int32_t height);
    void StartFolderRun(std::shared_ptr<platform::StorageFolder> folder);

    bool OpenedFromCollage() const { return openedFromCollage_; }
    bool OpenedFromMirror() const { return openedFromMirror_; }
    bool SavedOnThisPage() const { return savedOnThisPage_; }
    // A save of any page is running.
    static bool SaveRunning();

private:
    struct SaveRequest;
    class OnSaveImageToFile;
    struct FolderRun;
    class OnSaveNImageToFile;

    template <class T>
    std::shared_ptr<T> El(const std::string& name) { return FindName<T>(name); }
    std::weak_ptr<FinalPage> Weak();
    bool FromComposition() const { return openedFromCollage_ || openedFromMirror_; }

    void CloseSaveSize();
    void CloseSaveAs();
    void CloseShareSize();
    // The buttons the page shows with no behaviour.
    void DoNothing() {}
    void OnSaveButtonChecked();
    void OnShareButtonChecked();
    void FillSizeOptions();
    void ValidateFileName();
    void OnSaveAsOkClicked();
    void OnHomeClick();
    void OnOkClick();
    void OnMessageSaveClosed();
    void OnApplyFolderChecked();
    void OnFolderRunClosed();
    void PickOutputFolder();
    void ResetFolder();
    void ShareAtSize(std::pair<int32_t, int32_t> size);
    void CloseMenus(const std::string& except);
    void PlaceMenu(const std::string& anchor, const std::string& popup);
    void LayoutPreview();
    void AddSizeOption(const std::wstring& label, std::pair<int32_t, int32_t> size, bool selected);
    void SetMenuItems(const std::vector<std::string>& items, const std::string& popup, const std::string& storyboard,
                      const std::string& toggle, bool share);

    bool StartSave(std::shared_ptr<SaveRequest> request);
    static void RunSave(std::shared_ptr<SaveRequest> request);
    void OnSaveCompleted(const std::wstring& path);
    void OnSaveFailed(const std::wstring& reason);

    static void ProcessFolder(std::shared_ptr<FolderRun> run);
    void SetFolderTexts(const std::wstring& source, const std::wstring& destination, bool setSource, bool setDest);
    bool FolderRunStopped();

    bool openedFromCollage_ = false;
    bool openedFromMirror_ = false;
    bool savedOnThisPage_ = false;
    bool folderRunStopped_ = true;
    std::mutex folderLock_;
    ui::DispatcherTimerPtr pathLabelTimer_;
    int32_t previewLeft_ = 20, previewTop_ = 20;
    double previewWidth_ = 0, previewHeight_ = 0;
    ui::EventToken suspendingToken_, resumingToken_, sizeChangedToken_, tickToken_;
};

}  // namespace Velmora_
