// Picture in picture: the frames page's box and gestures with a design of the
// picture-in-picture catalogue; the box is recorded as the mask placement.
#pragma once

#include "pages/FramesPage.h"

namespace Velmora_ {

class PipPage : public FramesPage {
public:
    PipPage();

    // The record of the current box as the design's mask placement.
    morvex::OperationPtr MakePipOperation();
    void PushPipOperation();
    void OnPipItemClick(const ui::Inspectable& item);
    void BindPipCatalog();

protected:
    morvex::OperationPtr MakeOperation() override { return MakePipOperation(); }
    void PushOperation() override { PushPipOperation(); }
    void OnDesignItemClick(const ui::Inspectable& item) override { OnPipItemClick(item); }
    void BindCatalog() override { BindPipCatalog(); }
    std::wstring DesignKind() const override { return L"Design"; }
    morvex::OperationPtr DesignOperation() override;
    const std::shared_ptr<Data::EffectsGroupVector>& Catalog() override;
    bool ReadEdited(int32_t& id, int32_t& imageWidth, int32_t& imageHeight, ui::Rect& box, float& angle) override;
};

}  // namespace Velmora_
