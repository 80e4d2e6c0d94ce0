// The collage page: up to sixteen photos in the cells of a template, or
// lying as tilted snapshots in free-collage mode, over a fill of colour,
// texture or background picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Data/BrushDataSource.h"
#include "Data/PicFramesPageDataSource.h"
#include "app/Common/AppState.h"
#include "app/Common/NavigationArgs.h"
#include "app/ContinuationManager.h"
#include "platform/ui/Animation.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Items.h"
#include "platform/ui/Services.h"
#include "pages/CollagePageSupport.h"
#include "pages/CompositionStore.h"

namespace Velmora_ {

// The one-cell template a new collage starts with.
extern const wchar_t* const kBuiltInCollageTemplate;
// The picture shown in a cell without a photo.
inline constexpr const wchar_t* kEmptyCellPicture = L"ms-appx:///Assets/background32x32.png";
inline constexpr const wchar_t* kDefaultCollageTexture = L"Assets\\textures\\tex0.jpg";
// Photos are decoded with their longer side at most this.
inline constexpr int32_t kCollagePhotoBound = 1250;
// The collage page's panels, in the order they are closed.
inline constexpr const char* kCollagePanels[] = {"framesFlyout",       "colorsFlyout",  "texturesFlyout",
                                                 "textureTransformPopup", "backgroundsFlyout", "ratioPopup",
                                                 "borderPopup",        "currentImageFlyout", "fillToolsFlyout",
                                                 "freeCollageBorderToolsFlyout", "addImageToolsFlyout"};

struct CanvasGeometry {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// The canvas for an aspect ratio (1..11) in a work area of availableWidth x
// availableHeight whose top-left corner is (marginLeft, marginTop); any
// other index keeps the previous size.
void ComputeCanvasGeometry(int32_t ratioIndex, int32_t availableWidth, int32_t availableHeight, int32_t marginLeft,
                           int32_t marginTop, CanvasGeometry& canvas);

struct PixelRect {
    double x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

// Cell rectangles (indexed by position in the template) and separator
// handles on a W x H canvas.
struct CollageLayout {
    std::vector<PixelRect> cells;
    std::vector<PixelRect> thumbs;
};
// Cell rectangles in pixels of a W x H surface; keepPositive: the outer
// margin is not taken from a cell too small for it.
std::vector<PixelRect> ComputeCollageCells(const PicFramesTemplate& layout, double W, double H, int32_t innerBorder,
                                           int32_t outerBorder, bool keepPositive);
CollageLayout ComputeCollageLayout(const PicFramesTemplate& layout, int32_t W, int32_t H, int32_t innerBorder,
                                   int32_t outerBorder);

class PicFramesPage : public ui::Page, public IFileOpenPickerContinuable {
public:
    PicFramesPage();
    ~PicFramesPage() override;

    void OnNavigatedTo(ui::NavigationEventArgs& e) override;
    void OnNavigatedFrom(ui::NavigationEventArgs& e) override;
    void ContinueFileOpenPicker(ui::FileOpenPickerContinuationEventArgs& args) override;

    // Templates and layout.
    bool ApplyTemplateText(const Data::PicFramesPageDataItemPtr& item);
    bool ApplyTemplateText(const std::wstring& xml);
    Data::PicFramesPageDataItemPtr FindTemplateWithFrameCount(std::size_t n) const;
    void ComputeCanvasSize();
    void LayoutFrames(bool redrawFill, bool redrawPhotos, const std::vector<int32_t>& changed = {});
    std::shared_ptr<ui::Border> ImageBorderAt(int32_t i);
    std::shared_ptr<ui::Border> SeparatorThumbAt(int32_t i);
    void UpdateFillLayers();
    void ShowCanvasShadows();
    void SetSeparatorThumbsHidden(bool hide);

    // Photos.
    void InitializeCollage(const std::vector<std::shared_ptr<platform::StorageFile>>& files, bool freeCollage);
    void AddPhotos(const std::shared_ptr<platform::StorageFile>& file);
    void ReplaceSelectedPhoto(const std::shared_ptr<platform::StorageFile>& file);
    void LoadCellPhoto(int32_t cell, const std::wstring& editedName = L"");
    void PlaceFreePhoto(int32_t slot, bool newBrush);
    void ClosePopups(const ui::PopupPtr& keep = nullptr);
    void StopBlinking();
    void SelectCell(int32_t cell);

    // Panels.
    void OpenPanel(const ui::PopupPtr& popup, const ui::UIElementPtr& anchor);
    void PlaceCanvas(int32_t W, int32_t H);
    void RedrawTextureFill();
    void RedrawBackgroundFill();
    void UpdateFreeOuterFrame();
    void OnTemplateItemClick(const ui::Inspectable& item);
    void OnRatioChecked(const std::shared_ptr<ui::RadioButton>& button, int32_t index);
    // which: 0 inner border, 1 outer border, 2 corner radius.
    void OnBorderChanged(int32_t which, double value);
    void OnColorItemClick(const ui::Inspectable& item);
    void OnTextureGroupClick(const ui::Inspectable& group);
    void OnBackgroundGroupClick(const ui::Inspectable& group);
    void OnTextureItemClick(const ui::Inspectable& item);
    void OnBackgroundItemClick(const ui::Inspectable& item);
    // which: an index into kTextureSliders.
    void OnTextureSlider(int32_t which, double value);
    void OnBorderColorClick();
    void OnFillColorClick();
    void OnBackgroundFileClick();
    void OnAddFromFileClick();
    void OnAddFromCameraClick();
    void OnHomeClick();
    void OpenPanelAt(const std::string& panel, const std::string& anchor);
    void OnPopupClosed(const std::string& name);

    // Editing by touch.
    void OnCanvasTapped(ui::Point canvasPoint);
    void SelectTemplateCellAt(ui::Point canvasPoint);
    void SelectFreeCellAt(ui::Point canvasPoint);
    void ShowSelection(int32_t cell);
    void UpdateCurrentFrameBorder();
    void ShowCellMenu(const ui::UIElementPtr& cell, const ui::PopupPtr& popup);
    bool IsPointOverElement(ui::Point canvasPoint, const ui::UIElementPtr& element);
    bool IsPointInElementRect(ui::Point canvasPoint, const ui::UIElementPtr& element) const;
    void ChangeSelectedScale(double step);
    void OnCellManipulationDelta(const ui::UIElementPtr& sender, const ui::ManipulationDelta& delta);
    void OnSeparatorManipulationDelta(int32_t separator, const ui::ManipulationDelta& delta);
    // handle: 0 left-top, 1 right-top, 2 left-bottom, 3 right-bottom.
    void OnCornerHandleManipulationDelta(int32_t handle, const ui::ManipulationDelta& delta);
    void OnZoomInClick() { ChangeSelectedScale(0.01); }
    void OnZoomOutClick() { ChangeSelectedScale(-0.01); }
    void OnBrowseClick();
    void OpenCameraToReplace();
    void OnEditFrameClick();
    void OnMoveFrameClick();
    void OnDeleteFrameClick();
    void DeleteFreeCell();
    void OnCellPhotoLoaded(int32_t cell, bool succeeded);

    // Output.
    void OnOkClick();
    // Compose the collage at x output pixels per canvas pixel into output.
    void ComposeTemplateCollage(PixelBuffer& output, double x);
    void ComposeFreeCollage(PixelBuffer& output, double x);
    double OutputScale() const;
    // Sharing: a freshly composed "collage" in the save format's type.
    void OnDataRequested(ui::DataRequestedEventArgs& args);
    void ProvideShareFile(ui::DataProviderRequest& request);
    // Completion of the share file: hands it to the request.
    class OnSaveImageToFileShare : public CompositionShareHandler {
    public:
        using CompositionShareHandler::CompositionShareHandler;
    };

    const CanvasGeometry& Canvas() const { return canvas_; }
    int32_t AvailableWidth() const { return availableWidth_; }
    int32_t AvailableHeight() const { return availableHeight_; }
    bool IsUnchanged() const { return isUnchanged_; }
    bool IsMoveMode() const { return isMoveMode_; }
    bool ColorTarget() const { return colorTarget_; }

private:
    static void SaveCollageFile(std::weak_ptr<PicFramesPage> page, std::shared_ptr<platform::CoreDispatcher> dispatcher,
                                std::shared_ptr<PixelBuffer> collage);
    void GoToFinalPage();
    void OnSaveFailed();
    void SubscribeEditing();
    void ComputeWorkArea();
    void ResetSlots(bool freshTransforms);
    void ResetSettings();
    void NewCollage();
    void StartNewCollageFromPackage();
    void OnTemplateWaitTick();
    // Decodes the slots' photos on the pool; back on the UI thread lays them
    // out and selects selectAfter (template mode).
    void LoadSlots(std::vector<int32_t> slots, bool freeCollage, int32_t selectAfter);
    // Decodes one slot's photo on the pool; OnCellPhotoLoaded places it.
    void LoadOneSlot(int32_t cell);
    // Shows a kept composition on this page instance as the user left it.
    void RestoreArrangement();
    // Free collage: canvas, fill layers and outer frame for the canvas size.
    void ApplyFreeCanvasSize();
    // The selection outline and the free photo's frame on the selected cell.
    void FollowSelection();
    void ApplyBorderSetting(int32_t which, double value);
    // The composition changed: it is stored once this pass ends.
    void NoteChange() {
        if (!resuming_) NoteCompositionChanged(CompositionKind::Collage);
    }
    // Shows the composition a killed run left stored; without one a new collage.
    void ResumeStoredComposition();
    void ShowResumedPhotos(std::vector<int32_t> loaded);
    void EnterFreeCollage();
    void AfterTemplateGrew();
    void OnWindowSizeChanged();
    void SetBusy(bool busy) { SetCollageBusy(*this, busy); }
    void LoadBackgroundFile(const std::shared_ptr<platform::StorageFile>& file);
    void BindBrushLists();
    void OnBlinkTick();
    std::shared_ptr<ui::Popup> PopupNamed(const std::string& name) { return FindName<ui::Popup>(name); }

    int32_t marginLeft_ = 20, marginTop_ = 20;
    int32_t availableWidth_ = 0, availableHeight_ = 0;
    CanvasGeometry canvas_;
    CollageOpenPackagePtr package_;
    bool isMoveMode_ = false;
    bool isUnchanged_ = true;
    bool leavingForEditor_ = false, leavingForFinal_ = false, leavingForCamera_ = false;
    bool pickingCellPhoto_ = false, pickingBackground_ = false;
    bool colorTarget_ = false;
    bool resettingRatio_ = false;
    bool restoring_ = false;
    bool resuming_ = false;
    ui::DispatcherTimerPtr blinkTimer_, templateWaitTimer_;
    std::vector<ui::EventSubscription> visitSubscriptions_;
    std::shared_ptr<ui::ImageBrush> placeholder_;
    ui::EventToken shareToken_;
    std::shared_ptr<ui::DataTransferManager> shareManager_;
};

// Adds the collage page to the app's page table.
void RegisterPicFramesPage();

}  // namespace Velmora_
