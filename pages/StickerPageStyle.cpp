// The sticker's look: colours for the fill, the outline and the shadow,
// transparencies, flips, invert, the shadow with its lamp, style presets,
// and the two previews drawn through the renderer.
#include <algorithm>
#include <iostream>

#include "Data/StickerPageDataSource.h"
#include "bridge/OperationImages.h"
#include "pages/StickerPage.h"
#include "platform/ui/Media.h"

namespace Velmora_ {

using namespace placed;

namespace {

// Style lengths are held as if the picture were 120 wide: ApplyStyle multiplies them by width /
// 120 and TraceStyle does the reverse. On a picture 600 wide, a style offset of 4 becomes 20.
constexpr double kStyleWidth = 120;

}  // namespace

// Target 0 shows the fill's transparency and any other value the outline's. The target is stored
// before the slider moves, because OnFillTransparencyChanged uses it to decide which transparency
// receives a value. The slider runs in hundredths, so a stored 0.25 shows as 25.
void StickerPage::OpenFillTools(int32_t target) {
    colorTarget_ = target;
    auto s = Stickers();
    Named<ui::Slider>("fillTransparencySlider")
        ->SetValue(100 * (target == 0 ? s->FillTransparency() : s->StrokeTransparency()));
    OpenFlyout("fillToolsFlyout", "styleTools");
}

void StickerPage::OpenShadowTools() {
    colorTarget_ = 2;
    // Opening the tools turns the shadow on without giving the lamp a point.
    EnableShadow(0, 0, false);
    auto s = Stickers();
    Named<ui::Slider>("shadowOpacitySlider")->SetValue(100 * s->ShadowOpacity());
    Named<ui::Slider>("shadowBlurRadiusSlider")->SetValue(100 * s->ShadowBlurRadius());
    OpenFlyout("shadowToolsFlyout", "styleTools");
}

void StickerPage::OnFillTransparencyChanged(double v) {
    auto s = Stickers();
    if (colorTarget_ == 0) s->SetFillTransparency(v / 100);
    else s->SetStrokeTransparency(v / 100);
    if (FindName("InvertFill")) {
        if (colorTarget_ == 0) {
            SetInvertFillColor();
            Show(Named("InvertSelectedImage"), s->FillTransparency() != 1.0);
        }
        RenderFillPreview();
    }
    // The commit stands outside the check for InvertFill, so a new transparency is recorded even
    // when there is nothing to redraw.
    CommitSticker();
}

void StickerPage::EnableShadow(double ox, double oy, bool placeLamp) { TurnShadowOn(ox, oy, placeLamp); }

// Does not commit, which leaves that to the caller: ToggleShadow and ApplyStyle each do it at
// their end. When the setting is already off it returns before touching what is shown.
void StickerPage::DisableShadow() {
    auto s = Stickers();
    if (!s->ShadowIsEnabled()) return;
    s->SetShadowIsEnabled(false);
    ShowShadowState(false);
}

void StickerPage::ToggleShadow() {
    if (Stickers()->ShadowIsEnabled()) DisableShadow();
    else EnableShadow(0, 0, false);
    CommitSticker();
}

void StickerPage::SetInvertFillColor() {
    auto s = Stickers();
    // The clamp keeps the alpha below within a byte. The product is cut, not rounded: 0.5 gives
    // 127 and 1 gives 255.
    const double t = std::clamp(s->FillTransparency(), 0.0, 1.0);
    Named<ui::Shape>("InvertFill")
        ->SetFill(std::make_shared<ui::SolidColorBrush>(PaletteRgb(s->SelectedFillColorIndex(), uint8_t(int(t * 255)))));
}

// An inverted sticker has no shadow, so the shadow and its lamp go first. InvertFill has to be
// visible before UpdateInvertClip runs, since that method returns at once while the element is
// collapsed.
void StickerPage::EnableInvert() {
    auto s = Stickers();
    s->SetInvert(true);
    DisableShadow();
    Show(Named("lamp"), false);
    if (s->FillTransparency() != 1.0) Show(Named("InvertSelectedImage"), true);
    Show(Named("InvertFill"), true);
    UpdateInvertClip();
}

void StickerPage::DisableInvert() {
    Stickers()->SetInvert(false);
    Show(Named("lamp"), true);
    Show(Named("InvertSelectedImage"), false);
    Show(Named("InvertFill"), false);
    // Removes the clip that UpdateInvertClip set; otherwise the picture would stay cut to the
    // sticker's box.
    Named("selectedImage1")->SetClip(nullptr);
}

// Clips the picture to the sticker's box. The rectangle starts at 0,0 in the box's own size, is
// turned about that corner and then moved to where the corner lies on the picture. With a 100 by
// 50 box, its corner at 30,40 and an angle of 90, the top right corner lands at 30,140. The values
// are read once, so the clip must be set again after the box moves, turns or changes size.
void StickerPage::UpdateInvertClip() {
    auto fill = FindName("InvertFill");
    if (!fill || fill->Visibility() == ui::Visibility::Collapsed) return;
    auto box = Named("shapeTool"), image = Named("selectedImage1");
    const ui::Point p = box->TransformToVisual(image).TransformPoint({0, 0});
    auto clip = std::make_shared<ui::RectangleGeometry>();
    clip->rect = ui::Rect{0, 0, box->Width(), box->Height()};
    auto t = std::make_shared<ui::CompositeTransform>();
    t->TranslateX = p.X;
    t->TranslateY = p.Y;
    t->Rotation = GetStickerAngle();
    clip->transform = t;
    image->SetClip(clip);
}

void StickerPage::RenderFillPreview() {
    auto fill = std::dynamic_pointer_cast<ui::Image>(FindName("ShapeFill"));
    if (!fill) return;
    auto box = Named("shapeTool");
    const int32_t w = static_cast<int32_t>(box->Width()), h = static_cast<int32_t>(box->Height());
    // A box under one whole pixel either way draws nothing and is not counted in fillRenders_.
    if (w <= 0 || h <= 0) return;
    auto s = Stickers();
    ++fillRenders_;
    PixelBuffer pixels;
    {
        auto dx = DXImageSource::Create(w, h, false, false);
        dx->BeginDrawWhole();
        dx->Clear(platform::Color{});
        // The bitmap has whole pixels but the shape gets the box's exact size: a box 120.8 wide is
        // drawn 120.8 wide into 120 pixels. A flip is read from the sign of the scale.
        dx->DrawSticker(s->ShapeData(), s->SelectedFillColorIndex(), s->SelectedStrokeColorIndex(), 0, 0,
                        float(box->Width()), float(box->Height()), 0, float(s->FillTransparency()),
                        float(s->StrokeTransparency()), s->StickerScaleX() < 0, s->StickerScaleY() < 0, s->Invert());
        dx->EndDraw();
        pixels = dx->pixels;
    }
    // If drawing gave no pixels, the image keeps its earlier source.
    if (pixels.pixels) fill->SetSource(ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(pixels)));
}

void StickerPage::RenderShadowPreview() {
    auto s = Stickers();
    if (!FindName("ShapeShadow") || !FindName("lightOn") || !s->ShadowIsEnabled()) return;
    RenderBlurredShadow(s->ShadowBlurRadius(), [s](DXImageSource& dx, int32_t w, int32_t h) {
        // The shape is inset by kShadowMargin on all four sides, which leaves the blur room to
        // spread. The shadow's colour and opacity take the fill's places, and the outline's own
        // colour is not used.
        dx.DrawSticker(s->ShapeData(), s->SelectedShadowColorIndex(), -1, float(kShadowMargin), float(kShadowMargin),
                       float(w - 2 * kShadowMargin), float(h - 2 * kShadowMargin), 0, float(s->ShadowOpacity()), 1.0f,
                       s->StickerScaleX() < 0, s->StickerScaleY() < 0, s->Invert());
    });
}

// Writes the present look as one addStyle line, with lengths brought to kStyleWidth. The offset
// runs from the lamp's centre to the picture's centre, which is why ApplyStyle negates it. On a
// picture 600 wide with the lamp 50 right of the centre, the line holds -10, and applying that
// gives 50 again.
std::wstring StickerPage::TraceStyle() {
    auto s = Stickers();
    auto image = Named("selectedImage1"), lamp = Named("lamp");
    // A picture without width gives 0 here instead of a division by zero.
    const double k = image->Width() > 0 ? kStyleWidth / image->Width() : 0;
    const ui::Point at = ImageOrigin();
    const double ox = (at.X + image->Width() * 0.5) - (Left(lamp) + lamp->Width() * 0.5);
    const double oy = (at.Y + image->Height() * 0.5) - (Top(lamp) + lamp->Height() * 0.5);
    std::wostringstream out;
    out << L"addStyle(x, " << s->SelectedFillColorIndex() << L", " << s->SelectedStrokeColorIndex() << L", "
        << s->SelectedShadowColorIndex() << L", " << s->FillTransparency() << L", " << s->StrokeTransparency() << L", "
        << s->ShadowOpacity() << L", " << (s->ShadowIsEnabled() ? L"true, " : L"false, ") << s->ShadowSizeMultiplier()
        << L", " << s->ShadowBlurRadius() * k << L", " << (s->Invert() ? L"true, " : L"false, ") << ox * k << L", "
        << oy * k << L");\n";
    const std::wstring line = out.str();
    std::wclog << line;
    return line;
}

void StickerPage::OnColorPicked(int32_t index) {
    auto s = Stickers();
    const auto brush = ColorBrushAt(index);
    if (colorTarget_ == 0) {
        s->SetSelectedFillColor(brush);
        s->SetSelectedFillColorIndex(index);
        auto invertBrush = std::make_shared<ui::SolidColorBrush>(brush->GetColor());
        // The transparency goes in as the brush's opacity here, while SetInvertFillColor puts it
        // into the colour's alpha.
        invertBrush->SetOpacity(s->FillTransparency());
        Named<ui::Shape>("InvertFill")->SetFill(invertBrush);
        RenderFillPreview();
    } else if (colorTarget_ == 1) {
        s->SetSelectedStrokeColor(brush);
        s->SetSelectedStrokeColorIndex(index);
        RenderFillPreview();
    } else {
        s->SetSelectedShadowColor(brush);
        s->SetSelectedShadowColorIndex(index);
        RenderShadowPreview();
    }
    CommitSticker();
}

void StickerPage::ApplyStyle(const std::shared_ptr<Data::StickerPageDataItem>& style) {
    if (!style) return;
    auto s = Stickers();
    const double k = Named("selectedImage1")->Width() / kStyleWidth;
    s->SetSelectedFillColorIndex(style->StyleFillColorIndex());
    s->SetSelectedStrokeColorIndex(style->StyleStrokeColorIndex());
    s->SetSelectedShadowColorIndex(style->StyleShadowColorIndex());
    s->SetFillTransparency(style->StyleFillTransparency());
    s->SetStrokeTransparency(style->StyleStrokeTransparency());
    s->SetShadowIsEnabled(style->StyleShadowIsEnabled());
    s->SetShadowSizeMultiplier(style->StyleShadowSizeMultiplier());
    s->SetShadowOpacity(style->StyleShadowOpacity());
    s->SetInvert(style->StyleInvert());
    s->SetShadowBlurRadius(k * style->StyleShadowBlurRadius());
    if (!s->Invert()) {
        DisableInvert();
    } else {
        // Reads the fill colour index and transparency from the settings, so both must have been
        // copied from the style by now.
        SetInvertFillColor();
        EnableInvert();
    }
    // Asks the settings, not the style: EnableInvert has just turned the shadow off, so an
    // inverted style ends without one even if it names one.
    if (s->ShadowIsEnabled()) {
        // Set back to off so that EnableShadow starts from a shadow that is not on yet and takes
        // the style's lamp point.
        s->SetShadowIsEnabled(false);
        EnableShadow(-k * style->StyleShadowOffsetX(), -k * style->StyleShadowOffsetY(), true);
    } else {
        // A style without a shadow hides the one shown.
        ShowShadowState(false);
    }
    RenderFillPreview();
    CommitSticker();
}

// Only redraws: the previews take the flip from the scales in the settings, so those must be
// changed before this call, and the commit is left to the caller.
void StickerPage::ShowFlip() {
    RenderFillPreview();
    RenderShadowPreview();
    RefreshStylePreviews();
}

}  // namespace Velmora_
