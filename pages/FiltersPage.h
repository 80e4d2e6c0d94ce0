// The page of the effects, filters, sketches, frames and saved action sets:
// a strip of the tool's groups, a grid of the chosen group's thumbnails and
// a level slider; a tap on a thumbnail applies the item at once.
#pragma once

#include <map>
#include <string>

#include "Data/EffectsPageDataSource.h"
#include "Data/PackListeners.h"
#include "pages/ToolPage.h"

namespace Velmora_ {

class FiltersPage : public ToolPage {
public:
    FiltersPage();
    ~FiltersPage() override;

    // The record of the page state; null for a tool this page does not serve.
    morvex::OperationPtr MakeEffectOperation() const;
    void OnFilterItemClick(const Data::EffectsPageDataItemPtr& item);
    void OnGroupItemClick(const Data::EffectsPageDataGroupPtr& group);
    void OnOkClick();

    int32_t EffectId() const { return effectId_; }
    int32_t Level() const { return level_; }
    int32_t FlipBits() const { return flip_; }
    bool FirstImageOnTop() const { return firstImageOnTop_; }
    static float ControlsExtent() { return controlsExtent_; }

protected:
    void OnArrived() override;
    void OnLayoutChanged() override;
    void OnLeaving() override;
    void ShowPreviewResult(const ui::WriteableBitmapPtr& bitmap) override;
    void OnNewestRenderDone() override;

private:
    void PushAndRender();
    // The scroll viewer and the two preview images take the rectangle.
    void PlacePicture(const ui::Rect& r);
    void LayoutPage(bool portrait);
    void OpenPanel(bool portrait);
    void ClosePanel();
    void OnPanelOpened();
    void BuildThumbnailBase();
    void SelectInitialGroup();
    void CancelAndClose();
    void OnDeleteClick();
    void ShowRenderedImage();
    void FirstImageInFront();
    void ShowControls();
    bool Portrait();
    bool HasGroupList() const;
    void PrepareCells();
    void MarkChoice();

    int32_t toolId_ = 0;
    int32_t effectId_ = 0;
    int32_t level_ = 0;
    int32_t flip_ = 0;
    std::wstring itemUniqueId_;
    std::wstring actionSetXml_;
    bool firstImageOnTop_ = true;
    int32_t thumbWidth_ = 0, thumbHeight_ = 0;
    int32_t cellWidth_ = 0, cellHeight_ = 0;
    ui::Rect fullRect_{}, reducedRect_{};
    std::shared_ptr<Data::IPackGroupListener> packListener_;
    std::map<std::string, ui::EventToken> cellTokens_;
    static float controlsExtent_;
};

}  // namespace Velmora_
