// Frames: a frame design from the catalogue around the picture, in a box that
// is moved, scaled and turned by touch over the blurred picture.
#pragma once

#include <map>
#include <string>

#include "Data/EffectsPageDataSource.h"
#include "pages/ToolPage.h"

namespace Velmora_ {

class FramesPage : public ToolPage {
public:
    FramesPage();

    int32_t FrameId() const { return frameId_; }
    // The record of the current box and frame design.
    morvex::OperationPtr MakeFrameOperation();
    void PushFrameOperation();
    void OnFrameItemClick(const ui::Inspectable& item);
    void BindFrameCatalog();
    void OnOkClick();
    void Cancel();

protected:
    explicit FramesPage(const std::string& markupPath);
    void OnArrived() override;
    void OnLayoutChanged() override;
    void OnLeaving() override;

    // The page's record of the current box, and its push.
    virtual morvex::OperationPtr MakeOperation();
    virtual void PushOperation() { PushFrameOperation(); }
    // The design item tapped in the catalogue.
    virtual void OnDesignItemClick(const ui::Inspectable& item) { OnFrameItemClick(item); }
    // The group lists take the tool's catalogue.
    virtual void BindCatalog() { BindFrameCatalog(); }
    // What an unnamed design of the catalogue is called.
    virtual std::wstring DesignKind() const { return L"Frame"; }
    void BindGroups(const std::shared_ptr<Data::EffectsGroupVector>& groups);
    // The design drawn over the whole picture, shown in the box.
    virtual morvex::OperationPtr DesignOperation();
    virtual const std::shared_ptr<Data::EffectsGroupVector>& Catalog();
    // Reads the edited record: false when it is of another class.
    virtual bool ReadEdited(int32_t& id, int32_t& imageWidth, int32_t& imageHeight, ui::Rect& box, float& angle);

    // The box as recorded: the shown picture's size, the unturned top-left
    // corner in the picture's coordinates, the box size and its angle.
    struct BoxState {
        int32_t imageWidth = 0, imageHeight = 0;
        ui::Point corner{};
        double width = 0, height = 0, angle = 0;
    };
    BoxState CurrentBox();
    // Puts the tapped design in the box and pushes the record.
    void PickDesign(const ui::Inspectable& item);
    void OnShapeDragDelta(const ui::ManipulationDelta& delta);
    void OnShapeManipulationDelta(const std::string& handle, const ui::ManipulationDelta& delta);
    void PlaceCornerHandles();
    void CloseFramesPanel();
    void ShowBlurredBackground();
    void ShowDesign();

    int32_t frameId_ = 0;

private:
    void LayoutPage(bool portrait);
    void PlacePicture(const ui::Rect& r);
    void OnOpenAnimationCompleted();
    void BuildCatalogPreviewSource();
    void SelectGroup(const Data::EffectsPageDataGroupPtr& group);
    std::shared_ptr<ui::CompositeTransform> BoxTransform();

    int32_t tileWidth_ = 0, tileHeight_ = 0;
    std::map<std::string, ui::EventToken> cellTokens_;
    ui::Rect fullPicture_{}, panelPicture_{};
    bool portrait_ = false;
};

}  // namespace Velmora_
