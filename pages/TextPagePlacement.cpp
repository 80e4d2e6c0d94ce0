// The text's box and what it shows: the typed text and its entry; moving,
// scaling, turning and stretching are the frame's (PlacedItemPage).
#include <algorithm>
#include <cmath>

#include "Data/TextPageDataSource.h"
#include "pages/TextPage.h"

namespace Velmora_ {

void TextPage::OpenTextEditor() {
    PlaceFlyout(Named("TextBox"), "textEditorFlyout");
    BeginStoryboard("animOpenTextEditor");
}

// The typed text goes into the settings first, because the shadow and the record are made from
// them. The remaining steps follow the order of Redraw.
void TextPage::OnTextChangedByUser() {
    Text()->SetTextString(Named<ui::TextBox>("userText")->Text());
    FitBoxToText();
    RenderShadowPreview();
    CommitText();
}

void TextPage::FitBoxToText() {
    auto shown = Named("TextBox");
    // Measured with unlimited space, so the present box cannot cap the size the text asks for.
    shown->Measure({ui::kInfinity, ui::kInfinity});
    const ui::Size need = shown->DesiredSize();
    PlacedBox box = ItemBox();
    // Written as negated comparisons so that a size that is not a number also counts as fitting.
    if (!(need.Width > box.width) && !(need.Height > box.height)) return;
    // The box grows about its centre until the whole text shows.
    const double w = std::max(box.width, std::ceil(need.Width)), h = std::max(box.height, std::ceil(need.Height));
    // Uses the old width and height, so it must run before they are replaced. A box 100 wide at 50
    // that needs 130.2 becomes 131 wide at 34.5, and its centre stays at 100.
    box.left -= (w - box.width) * 0.5;
    box.top -= (h - box.height) * 0.5;
    box.width = w;
    box.height = h;
    SetItemBox(box);
    PlaceHandles();
    PlaceShadowFromLamp();
}

void TextPage::ShowTextControls() {
    auto text = Text();
    // Held until the last control is set, so that the handlers wired in the constructor ignore
    // these changes. A return added in between would leave the controls dead.
    showingControls_ = true;
    Named<ui::TextBox>("userText")->SetText(text->TextString());
    Named<ui::Slider>("fontSizeSlider")->SetValue(text->FontSize());
    Named<ui::ToggleButton>("fontBold")->SetIsChecked(text->IsBold());
    Named<ui::ToggleButton>("fontItalic")->SetIsChecked(text->IsItalic());
    Named<ui::ToggleButton>("textFlipH")->SetIsChecked(text->TextScaleX() < 0);
    Named<ui::ToggleButton>("textFlipV")->SetIsChecked(text->TextScaleY() < 0);
    const std::pair<const char*, ui::TextAlignment> alignments[] = {{"textAlignmentLeft", ui::TextAlignment::Left},
                                                                    {"textAlignmentCenter", ui::TextAlignment::Center},
                                                                    {"textAlignmentRight", ui::TextAlignment::Right}};
    for (const auto& [name, a] : alignments) Named<ui::ToggleButton>(name)->SetIsChecked(text->TextAlignment() == a);
    showingControls_ = false;
}

}  // namespace Velmora_
