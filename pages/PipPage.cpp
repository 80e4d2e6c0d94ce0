/*
 * Supplies the picture-in-picture variant of a frames page: the groups to choose from and the
 * records to push. A picked item goes to the inherited PickDesign, while MakePipOperation turns
 * frameId_ and the current box into a record that PushPipOperation hands to PushRecord.
 */
#include "pages/PipPage.h"

namespace Velmora_ {

PipPage::PipPage() : FramesPage("pages/PipPage.xaml") {}

const std::shared_ptr<Data::EffectsGroupVector>& PipPage::Catalog() { return Source()->AllPip(); }

// The edited record stays in the history until a design is picked; nothing of
// it is taken over.
bool PipPage::ReadEdited(int32_t& id, int32_t& imageWidth, int32_t& imageHeight, ui::Rect&, float&) {
    // The rectangle and angle parameters are unnamed and stay as the caller set them; only the id
    // and the image size are written, as zeros.
    id = imageWidth = imageHeight = 0;
    return true;
}

morvex::OperationPtr PipPage::DesignOperation() {
    // Only the id is filled, so image size, mask and blur radius keep the defaults of PipParams,
    // unlike in MakePipOperation.
    morvex::PipParams p;
    p.id = frameId_;
    return morvex::CPip::Make(p);
}

void PipPage::BindPipCatalog() {
    if (Args().ToolId == morvex::kOpPip) BindGroups(Source()->AllPip());
}

void PipPage::OnPipItemClick(const ui::Inspectable& item) { PickDesign(item); }

void PipPage::PushPipOperation() { PushRecord(MakePipOperation()); }

morvex::OperationPtr PipPage::MakePipOperation() {
    // For another tool the box is not read and the record holds default parameters.
    if (Args().ToolId != morvex::kOpPip) return morvex::CPip::Make({});
    const BoxState b = CurrentBox();
    morvex::PipParams p;
    p.id = frameId_;
    p.imageWidth = b.imageWidth;
    p.imageHeight = b.imageHeight;
    p.mask.left = static_cast<float>(b.corner.X);
    p.mask.top = static_cast<float>(b.corner.Y);
    p.mask.width = static_cast<float>(b.width);
    p.mask.height = static_cast<float>(b.height);
    p.mask.angle = static_cast<float>(b.angle);
    p.blurRadius = 10.0f;
    return morvex::CPip::Make(p);
}

}  // namespace Velmora_
