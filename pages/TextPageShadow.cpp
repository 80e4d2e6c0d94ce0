// The text as the renderer draws it into its box, and its drop shadow: on and
// off, its tools, and its image drawn through the renderer and blurred, cast
// away from the lamp.
#include "Data/TextPageDataSource.h"
#include "bridge/BridgeServices.h"
#include "pages/TextPage.h"

#include <cmath>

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

// The box shows the text drawn by the renderer, from the box's top-left in
// the face the record names, so that the page shows what the saved file holds.
void TextPage::RenderTextPreview() {
    auto fill = FindName<ui::Image>("TextFill");
    if (!fill || !FindName("textTool")) return;
    const PlacedBox box = ItemBox();
    if (!(box.width > 0) || !(box.height > 0)) return;
    // The picture lies on whole pixels; the box may not. The image starts on
    // the whole pixel before the box and the text keeps the box's fraction,
    // so that its pixels are the renderer's.
    const double fx = box.left - std::floor(box.left), fy = box.top - std::floor(box.top);
    const int32_t w = static_cast<int32_t>(std::ceil(box.width + fx)), h = static_cast<int32_t>(std::ceil(box.height + fy));
    auto text = Text();
    const int32_t size = static_cast<int32_t>(text->FontSize());
    PixelBuffer pixels;
    {
        auto dx = DXImageSource::Create(w, h, false, false);
        dx->BeginDrawWhole();
        dx->Clear(platform::Color{});
        if (size >= 1)
            dx->DrawText(text->TextString(), text->SelectedFontFileName(), text->SelectedFontName(),
                         {float(fx), float(fy), float(box.width), float(box.height)}, 0,
                         float(text->FillTransparency()), size,
                         GetBridgeServices()->PaletteColor(text->SelectedFillColorIndex()), 0,
                         AlignmentCode(text->TextAlignment()), text->IsBold(), text->IsItalic(),
                         text->TextScaleX() < 0, text->TextScaleY() < 0, false);
        dx->EndDraw();
        pixels = dx->pixels;
    }
    fill->SetWidth(w);
    fill->SetHeight(h);
    fill->SetMargin({-fx, -fy, 0, 0});
    if (pixels.pixels) fill->SetSource(ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(pixels)));
}

}  // namespace Velmora_
