// Sticker: one vector shape laid over the picture in a box the user moves,
// scales, turns and stretches, drawn live through the renderer with its
// blurred drop shadow cast by a lamp, and written as one sticker record on
// every change.
//
// The page's files: StickerPage.cpp (opening, the record, window sizes,
// leaving), StickerPageCatalogue.cpp (sticker and texture groups, the
// sticker choice, the panels), StickerPagePlacement.cpp (the box by touch),
// StickerPageStyle.cpp (colours, shadow and lamp, invert, style presets and
// the two previews).
#pragma once

#include <sstream>

#include "pages/PlacedItemPage.h"
#include "platform/ui/Animation.h"

namespace Velmora_ {

namespace Data {
class StickerPageDataSource;
class StickerPageDataGroup;
class StickerPageDataItem;
}

class StickerPage : public PlacedItemPage {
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

    double GetStickerAngle() { return ItemAngle(); }
    void SetStickerAngle(double angle) { SetItemAngle(angle); }
    PlacedBox StickerBox() { return ItemBox(); }

    void ToggleShadow();
    // With placeLamp, the lamp is centred on the picture's centre moved by (ox, oy).
    void EnableShadow(double ox, double oy, bool placeLamp);
    void DisableShadow();
    void EnableInvert();
    void DisableInvert();
    void UpdateInvertClip();
    void RenderFillPreview();
    void RenderShadowPreview() override;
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
    // Places the panel over the anchor (none: centred in the window) and opens it.
    void PlaceFlyout(const ui::UIElementPtr& anchor, const std::string& popup);
    // Renders of the fill preview so far.
    int32_t FillRenders() const { return fillRenders_; }

protected:
    void OnArrived() override;
    void OnLeaving() override;
    // The picture and the second preview image are shown again.
    void OnResuming() override { InvalidateImages(); }

    Data::PlacedItemSettings& Look() override;
    void Commit() override {
        ClipSticker();
        CommitSticker();
    }
    void LayoutItemImage(int32_t w, int32_t h) override;
    void ReplaceFromNewest(int32_t shownWidth) override;
    void OnBoxResized() override { ScheduleRefresh(); }
    void OnItemMoved() override { UpdateInvertClip(); }
    void OnResizeBegins() override { CloseFlyoutsExcept({}); }
    void OnHandlesPlaced() override { UpdateInvertClip(); }

private:
    static std::shared_ptr<Data::StickerPageDataSource> Stickers();
    void PlaceNewSticker();
    // The shape and its shadow are shown inside the picture only, as they are drawn into it.
    void ClipSticker();
    // Applies the sticker item with the scale factor; restores the look when full.
    void RestoreFromItem(const morvex::StickerItem& s, double scale, bool full, bool scaleBlur);
    // After the box changed its size: the handles, the shadow and both previews.
    void RefreshBox();
    void SetInvertFillColor();
    void ScheduleRefresh();
    // The style thumbnails are drawn again with the current shape and flips.
    void RefreshStylePreviews();
    // The previews and the style thumbnails show the flips at once.
    void ShowFlip();
    void OpenFillTools(int32_t target);
    void OpenShadowTools();
    void OnFillTransparencyChanged(double value);
    void OnTextureGroupPicked(const ui::Inspectable& item);
    void OpenListPanel(const std::string& flyout, const std::vector<std::string>& lists, const char* slide,
                       const char* storyboard, const ui::UIElementPtr& anchor);
    void OpenFlyout(const std::string& name, const char* anchor);

    int32_t colorTarget_ = 0;
    int32_t fillRenders_ = 0;
    std::shared_ptr<ui::DispatcherTimer> renderTimer_;
};

}  // namespace Velmora_
