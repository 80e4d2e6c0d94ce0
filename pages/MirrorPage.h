// The mirror page: one photo beside (or above) its own mirror image, over a
// fill of colour, texture or background picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Data/BrushDataSource.h"
#include "app/Common/AppState.h"
#include "app/Common/NavigationArgs.h"
#include "app/ContinuationManager.h"
#include "pages/CollagePageSupport.h"
#include "pages/CompositionStore.h"
#include "pages/PicFramesPage.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Services.h"

namespace Velmora_ {

// The side-by-side and stacked templates.
extern const wchar_t* const kMirrorSideBySideTemplate;
extern const wchar_t* const kMirrorStackedTemplate;

// The mirror page's panels, in the order they are closed.
inline constexpr const char* kMirrorPanels[] = {"mirrorFlyout",      "colorsFlyout",       "texturesFlyout",
                                                "textureTransformPopup", "backgroundsFlyout", "ratioPopup",
                                                "borderPopup",       "currentImageFlyout", "fillToolsFlyout",
                                                "freeCollageBorderToolsFlyout"};

// Renders the composition of a canvasWidth x canvasHeight mirror page at
// scale s into out. False (out empty) when the output would have no pixels.
bool ComposeMirror(const CollageState& state, int32_t canvasWidth, int32_t canvasHeight, double s, PixelBuffer& out);

class MirrorPage : public ui::Page, public IFileOpenPickerContinuable {
public:
    MirrorPage();
    ~MirrorPage() override;

    void OnNavigatedTo(ui::NavigationEventArgs& e) override;
    void OnNavigatedFrom(ui::NavigationEventArgs& e) override;
    void ContinueFileOpenPicker(ui::FileOpenPickerContinuationEventArgs& args) override;

    void InitializeMirror(const std::shared_ptr<platform::StorageFile>& photo);
    bool ApplyTemplate(const std::wstring& text);
    void SwitchTemplate(bool sideBySide);
    void SetRatio(int32_t index);
    void ComputeCanvasSize();
    void LayoutFrames(bool redrawFill, bool redrawPhotos, const std::vector<int32_t>& changed = {});
    void LoadMirrorPhotos(const std::shared_ptr<platform::StorageFile>& photo);
    void ReplaceCellPhoto(int32_t slot, const std::wstring& editedName);
    void SelectCell(int32_t slot);
    void PlaceSelectionRect(int32_t slot);
    void CloseOtherPanels(const ui::PopupPtr& keep = nullptr);
    void OpenPanel(const ui::UIElementPtr& anchor, const ui::PopupPtr& panel);
    void ShowFillLayer();
    void RenderTextureFill();
    void RenderBackgroundFill();
    // Pan (dx, dy) and pinch factor f on the cell of slot `sender`.
    void ManipulateCell(int32_t sender, double dx, double dy, double f);
    void Zoom(double step);
    void OnCanvasTapped(double x, double y);
    void OnOkClick();

    // Handlers of the page's controls.
    void OnHomeClick();
    void OpenPanelAt(const std::string& panel, const std::string& anchor);
    void OnPopupClosed(const std::string& name);
    void OnFillColorClick();
    void OnBorderColorClick();
    void OnBackgroundFileClick();
    void OnEditFrameClick();
    void OnZoomInClick() { Zoom(0.01); }
    void OnZoomOutClick() { Zoom(-0.01); }
    void OnColorItemClick(const ui::Inspectable& item);
    void OnTextureItemClick(const ui::Inspectable& item);
    void OnBackgroundItemClick(const ui::Inspectable& item);
    void OnTextureGroupClick(const ui::Inspectable& group);
    void OnBackgroundGroupClick(const ui::Inspectable& group);
    // which: 0 inner border, 1 outer border, 2 corner radius.
    void OnBorderSlider(int32_t which, double value);
    // which: an index into kTextureSliders.
    void OnTextureSlider(int32_t which, double value);

    // Completion of the share file: hands it to the request.
    class OnSaveImageToFileShare : public CompositionShareHandler {
    public:
        using CompositionShareHandler::CompositionShareHandler;
    };

    const CanvasGeometry& Canvas() const { return canvas_; }
    bool IsUnchanged() const { return isUnchanged_; }
    bool IsFillColorTarget() const { return isFillColorTarget_; }
    bool IsSideBySide() const;

private:
    void ComputeWorkArea();
    // Shows the kept composition on this page instance as it was left.
    void RestoreComposition();
    // Shows the composition a killed run left stored; without one the start page.
    void ResumeStoredComposition();
    // The composition changed: it is stored once this pass ends.
    void NoteChange() {
        if (!resuming_) NoteCompositionChanged(CompositionKind::Mirror);
    }
    void SetBusy(bool busy) { SetCollageBusy(*this, busy); }
    void OnWindowSizeChanged();
    void BindBrushLists();
    void LoadBackgroundFile(const std::shared_ptr<platform::StorageFile>& file);
    void OnWriteFailed();
    void OnDataRequested(ui::DataRequestedEventArgs& args);
    void ProvideShareFile(ui::DataProviderRequest& request);
    std::shared_ptr<ui::Popup> PopupNamed(const std::string& name) { return FindName<ui::Popup>(name); }

    int32_t marginLeft_ = 20, marginTop_ = 20;
    int32_t availableWidth_ = 0, availableHeight_ = 0;
    CanvasGeometry canvas_;
    bool isFillColorTarget_ = false;
    bool isUnchanged_ = true;
    bool resuming_ = false;
    bool leavingForEditor_ = false, leavingForFinal_ = false;
    std::vector<ui::EventSubscription> visitSubscriptions_;
    std::shared_ptr<ui::ImageBrush> placeholder_;
};

// Adds the mirror page to the app's page table.
void RegisterMirrorPage();

}  // namespace Velmora_
