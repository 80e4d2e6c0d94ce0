// The text's drop shadow: on and off, its tools, and its image drawn
// through the renderer and blurred, cast away from the lamp.
#include "Data/TextPageDataSource.h"
#include "bridge/BridgeServices.h"
#include "pages/TextPage.h"

namespace Velmora_ {

using namespace placed;

void TextPage::OpenShadowTools() {
    colorTarget_ = 2;
    EnableShadow();
    BeginStoryboard("animOpenShadowTools");
    Named<ui::Slider>("shadowOpacitySlider")->SetValue(Text()->ShadowOpacity() * 100);
    Named<ui::Slider>("shadowBlurRadiusSlider")->SetValue(Text()->ShadowBlurRadius() * 100);
    OpenFlyout("shadowToolsFlyout");
}

void TextPage::EnableShadow(bool hasPoint, double x, double y) {
    if (TurnShadowOn(x, y, hasPoint)) CommitText();
}

void TextPage::ToggleShadow() {
    auto text = Text();
    if (text->ShadowIsEnabled()) {
        text->SetShadowIsEnabled(false);
        ShowShadowState(false);
    } else {
        EnableShadow();
    }
    CommitText();
}

void TextPage::RenderShadowPreview() {
    auto text = Text();
    if (!FindName("TextShadow") || !FindName("lightOn") || !text->ShadowIsEnabled()) return;
    RenderBlurredShadow(text->ShadowBlurRadius(), [text](DXImageSource& dx, int32_t w, int32_t h) {
        // A size below 1 draws nothing rather than a text of size 0.
        const int32_t size = static_cast<int32_t>(text->FontSize());
        if (size < 1) return;
        dx.DrawText(text->TextString(), text->SelectedFontFileName(), text->SelectedFontName(),
                    {float(kShadowMargin), float(kShadowMargin), float(w - 2 * kShadowMargin),
                     float(h - 2 * kShadowMargin)},
                    0, float(text->ShadowOpacity()), size,
                    GetBridgeServices()->PaletteColor(text->SelectedShadowColorIndex()), 0,
                    AlignmentCode(text->TextAlignment()), text->IsBold(), text->IsItalic(), text->TextScaleX() < 0,
                    text->TextScaleY() < 0, false);
    });
}

}  // namespace Velmora_
