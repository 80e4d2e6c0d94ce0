// Picture in picture: the frames page's box and gestures with a design of the
// picture-in-picture catalogue; the box is recorded as the mask placement.
#pragma once

#include "pages/FramesPage.h"

namespace Velmora_ {

class PipPage : public FramesPage {
public:
    PipPage();

protected:
    morvex::OperationPtr MakeOperation() override;
    morvex::OperationPtr DesignOperation() override;
    const std::shared_ptr<Data::EffectsGroupVector>& Catalog() override;
    bool ReadEdited(int32_t& id, int32_t& imageWidth, int32_t& imageHeight, ui::Rect& box, float& angle) override;
};

}  // namespace Velmora_
