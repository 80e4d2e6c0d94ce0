// Sticker: one vector shape laid over the picture in a box the user moves,
// scales, turns and stretches, drawn live through the renderer with its
// blurred drop shadow cast by a lamp, and written as one sticker record on
// every change.
#pragma once

#include <sstream>

#include "pages/BoxManipulator.h"
#include "pages/ToolPage.h"
#include "platform/ui/Animation.h"

namespace Velmora_ {

namespace Data {
class StickerPageDataSource;
class StickerPageDataGroup;
class StickerPageDataItem;
}

class StickerPage : public ToolPage {
public:
    StickerPage();

    // The single way a change reaches the history.
    void CommitSticker();
    // The box gets the shape's default size, fitted into the picture and centred on it.
    void PrepareSticker();
    // The box covers the whole picture.
    void StretchToImage();
    // The box gets the reference size for the aspect ratio (the rotation stays).
    void SetStickerAspect(double aspect);

    double GetStickerAngle();
    void SetStickerAngle(double angle);
    PlacedBox StickerBox();
    void PlaceHandles();

    void ToggleShadow();
    // With placeLamp, the lamp is centred on the picture's centre moved by (ox, oy).
    void EnableShadow(double ox, double oy, bool placeLamp);
    void DisableShadow();
    void PlaceShadowFromLamp();
    void EnableInvert();
    void DisableInvert();
    void UpdateInvertClip();
    void RenderFillPreview();
    void RenderShadowPreview();
    // One line describing the current look as a style preset, to the debugger output.
    std::wstring TraceStyle();

    int32_t ColorTarget() const { return colorTarget_; }
    void OnColorPicked(int32_t index);
    void ApplyStyle(const std::shared_ptr<Data::StickerPageDataItem>& style);
    void OnStickerPicked(const std::shared_ptr<Data::StickerPageDataItem>& item);
    void OnStickerGroupPicked(const std::shared_ptr<Data::StickerPageDataGroup>& group);
    // The group becomes the selected one and its stickers are listed.
    void ShowGroup(const std::shared_ptr<Data::StickerPageDataGroup>& group);
    void OpenStylesPanel();
    void OpenTexturesPanel();
    // Closes every open panel but the named one (none: all).
    void CloseFlyoutsExcept(const std::string& keep);
    // Places the panel over the anchor (none: centred in the window) and opens it.
    void PlaceFlyout(const ui::UIElementPtr& anchor, const std::string& popup);
    // Back to the editor at once when nothing changed, else the question.
    void OnLeaveRequested();
    // Renders of each preview so far.
    int32_t FillRenders() const { return fillRenders_; }
    int32_t ShadowRenders() const { return shadowRenders_; }
    int32_t ResizeReplays() const { return resizeReplays_; }

    // The resized picture's replay is done: it is shown on the UI thread.
    class OnCompleteApplyChangesAndSetupAfterResizeWindow : public IOnCompleteHandler {
    public:
        OnCompleteApplyChangesAndSetupAfterResizeWindow(ui::WindowPtr window, std::shared_ptr<PixelBuffer> image,
                                                        std::weak_ptr<StickerPage> page)
            : window_(std::move(window)), image_(std::move(image)), page_(std::move(page)) {}
        void OnComplete() override;

    private:
        ui::WindowPtr window_;
        std::shared_ptr<PixelBuffer> image_;
        std::weak_ptr<StickerPage> page_;
    };

protected:
    void OnArrived() override;
    void OnLayoutChanged() override;
    void OnLeaving() override;
    // The picture and the second preview image are shown again.
    void OnResuming() override { InvalidateImages(); }

private:
    static std::shared_ptr<Data::StickerPageDataSource> Stickers();
    ui::Point ImageOrigin();
    void SetStickerBox(const PlacedBox& box);
    void LayoutSticker(int32_t w, int32_t h);
    void PlaceNewSticker();
    // Applies the sticker item with the scale factor; restores the look when full.
    void RestoreFromItem(const morvex::StickerItem& s, double scale, bool full, bool scaleBlur);
    void ShowShadowState(bool on);
    void SetInvertFillColor();
    void ScheduleRefresh();
    // The style thumbnails are drawn again with the current shape and flips.
    void RefreshStylePreviews();
    void SetViewSource(const char* name, const ui::Inspectable& source);
    // The previews and the style thumbnails show the flips at once.
    void ShowFlip();
    void OnHandleDelta(BoxManipulator::Handle h, const ui::ManipulationDelta& d);
    void OpenListPanel(const std::string& flyout, const std::vector<std::string>& lists, const char* slide,
                       const char* storyboard, const ui::UIElementPtr& anchor);
    void OpenFlyout(const std::string& name, const char* anchor);
    void OnResizeTimerTick();
    void ApplyResizedImage(const std::shared_ptr<PixelBuffer>& image);

    BoxManipulator manipulator_;
    int32_t colorTarget_ = 0;
    int32_t fillRenders_ = 0;
    int32_t shadowRenders_ = 0;
    int32_t resizeReplays_ = 0;
    std::shared_ptr<ui::DispatcherTimer> resizeTimer_;
    std::shared_ptr<ui::DispatcherTimer> renderTimer_;
    bool isChanged_ = false;
    bool arrived_ = false;
};

}  // namespace Velmora_
