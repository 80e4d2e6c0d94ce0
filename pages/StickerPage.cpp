#include "pages/StickerPage.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <iostream>

#include "Data/BrushDataSource.h"
#include "Data/EffectsPageDataSource.h"
#include "Data/StickerPageDataSource.h"
#include "app/Common/AppState.h"
#include "app/MessageBoxes.h"
#include "app/UiAccessors.h"
#include "bridge/BridgeServices.h"
#include "bridge/DXImageSource.h"
#include "bridge/OperationImages.h"
#include "bridge/RuntimeAccessors.h"
#include "bridge/SVGPathDataParser.h"
#include "operations/TextUtils.h"
#include "pages/HandleArtwork.h"
#include "pages/PackGroups.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

namespace {

constexpr double kShadowMargin = 20;
constexpr double kReferenceSide = 200;
constexpr double kStyleWidth = 120;
using H = BoxManipulator::Handle;

const char* const kHandleNames[BoxManipulator::kHandleCount] = {
    "leftTopCornerImage", "rightTopCornerImage", "rightBottomCornerImage", "leftBottomCornerImage",
    "leftCornerImage",    "rightCornerImage",    "topCornerImage",         "bottomCornerImage",
};

const char* const kFlyouts[] = {"stickersFlyout",   "stylesFlyout",         "colorsFlyout",
                                "texturesFlyout",   "fillToolsFlyout",      "shadowToolsFlyout",
                                "alignmentToolsFlyout", "geometryToolsFlyout", "styleToolsFlyout"};

double Left(const ui::UIElementPtr& e) { return ui::Canvas::LeftProperty().Get(*e); }
double Top(const ui::UIElementPtr& e) { return ui::Canvas::TopProperty().Get(*e); }
void SetLeft(const ui::UIElementPtr& e, double v) { ui::Canvas::LeftProperty().Set(*e, v); }
void SetTop(const ui::UIElementPtr& e, double v) { ui::Canvas::TopProperty().Set(*e, v); }
void Show(const ui::UIElementPtr& e, bool on) { e->SetVisibility(on ? ui::Visibility::Visible : ui::Visibility::Collapsed); }

// The scale from a record's picture width to the shown one; 1 when the record has none.
double ScaleFor(double shownWidth, float storedWidth) {
    const double stored = morvex::RoundHalfAway(storedWidth);
    return stored > 0 ? shownWidth / stored : 1.0;
}

ui::Color PaletteRgb(int32_t index, uint8_t alpha) {
    const uint32_t c = GetBridgeServices()->PaletteColor(index);
    return ui::Color{alpha, uint8_t((c >> 16) & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t(c & 0xFF)};
}

std::shared_ptr<ui::SolidColorBrush> PaletteBrush(int32_t index) {
    return std::make_shared<ui::SolidColorBrush>(PaletteRgb(index, 255));
}

// Width over height of the path's bounds; 1 for an empty path.
double ShapeAspect(const std::wstring& data) {
    SVGPathDataParserDX parser(data);
    parser.Parse();
    parser.Finish();
    const double a = parser.GetAspectRatio();
    return a > 0 && std::isfinite(a) ? a : 1.0;
}

std::shared_ptr<::Data::BrushDataSource> Brushes() {
    try {
        return ::Data::BrushDataSource::GetInstance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

StickerPage::StickerPage() : ToolPage("pages/StickerPage.xaml") {
    using ui::Inspectable;
    auto click = [this](const char* name, std::function<void()> f) {
        Named<ui::ButtonBase>(name)->Click += [f](const Inspectable&, ui::RoutedEventArgs&) { f(); };
    };
    auto checked = [this](const char* name, std::function<void()> f) {
        Named<ui::ToggleButton>(name)->Checked += [f](const Inspectable&, ui::RoutedEventArgs&) { f(); };
    };
    auto slider = [this](const char* name, std::function<void(double)> f) {
        Named<ui::Slider>(name)->ValueChanged += [f](const Inspectable&, ui::RangeBaseValueChangedEventArgs& e) {
            f(e.NewValue);
        };
    };
    auto manipulated = [this](const char* name, std::function<void(const ui::ManipulationDelta&)> f) {
        auto e = Named(name);
        e->SetManipulationMode(ui::ManipulationModes::TranslateX | ui::ManipulationModes::TranslateY);
        e->ManipulationDeltaEvent += [f](const Inspectable&, ui::ManipulationDeltaRoutedEventArgs& a) {
            a.Handled = true;
            f(a.Delta);
        };
    };
    auto listClick = [this](const char* name, std::function<void(const Inspectable&)> f) {
        Named<ui::ListViewBase>(name)->ItemClick += [f](const Inspectable&, ui::ItemClickEventArgs& e) {
            f(e.ClickedItem);
        };
    };

    // The panels slide in along their own transforms.
    for (const char* name : {"stickerStackPanel", "colorsGridView", "stylesGridView", "textureStackPanel"})
        TransformOf(name);
    Named("rootGrid")->PointerPressed += [this](const Inspectable&, ui::PointerRoutedEventArgs&) {
        CloseFlyoutsExcept({});
    };
    resizeTimer_ = ui::DispatcherTimer::Create();
    resizeTimer_->SetInterval(ui::TimeSpan::FromSeconds(0.5));
    resizeTimer_->Tick += [this](const Inspectable&, ui::EventArgs&) { OnResizeTimerTick(); };
    renderTimer_ = ui::DispatcherTimer::Create();
    renderTimer_->SetInterval(ui::TimeSpan::FromSeconds(0.5));
    renderTimer_->Tick += [this](const Inspectable&, ui::EventArgs&) {
        renderTimer_->Stop();
        RenderShadowPreview();
        RenderFillPreview();
    };

    checked("Stickers", [this] {
        OpenListPanel("stickersFlyout", {"stickerGroupsGridView", "stickerGridView"}, "animOpenStickerFrom",
                      "animOpenSticker", Named("Stickers"));
    });
    checked("shapeAlignment", [this] { OpenFlyout("alignmentToolsFlyout", "shapeAlignment"); });
    checked("shapeGeometry", [this] { OpenFlyout("geometryToolsFlyout", "shapeGeometry"); });
    checked("styleTools", [this] { OpenFlyout("styleToolsFlyout", "styleTools"); });
    click("homeButton", [this] { StandardHome(); });
    click("okButton", [this] { StandardOk(); });
    Named<ui::Popup>("fillToolsFlyout")->Closed += [this](const Inspectable&, ui::EventArgs&) {
        Named<ui::ToggleButton>("Fill")->SetIsChecked(false);
        Named<ui::ToggleButton>("Stroke")->SetIsChecked(false);
    };
    manipulated("lamp", [this](const ui::ManipulationDelta& d) {
        auto lamp = Named("lamp");
        SetLeft(lamp, Left(lamp) + d.Translation.X);
        SetTop(lamp, Top(lamp) + d.Translation.Y);
        PlaceShadowFromLamp();
        CommitSticker();
    });
    manipulated("ShapeFill", [this](const ui::ManipulationDelta& d) {
        for (const char* name : {"shapeTool", "lamp", "ShapeShadow"}) {
            auto e = Named(name);
            SetLeft(e, Left(e) + d.Translation.X);
            SetTop(e, Top(e) + d.Translation.Y);
        }
        UpdateInvertClip();
        CommitSticker();
    });
    for (int32_t i = 0; i < BoxManipulator::kHandleCount; ++i) {
        const H h = H(i);
        manipulated(kHandleNames[i], [this, h](const ui::ManipulationDelta& d) { OnHandleDelta(h, d); });
        auto handle = Named<ui::Image>(kHandleNames[i]);
        handle->SetSource(HandleArtwork(static_cast<int32_t>(handle->Width())));
    }
    auto fillTools = [this](int32_t target) {
        colorTarget_ = target;
        auto s = Stickers();
        Named<ui::Slider>("fillTransparencySlider")
            ->SetValue(100 * (target == 0 ? s->FillTransparency() : s->StrokeTransparency()));
        OpenFlyout("fillToolsFlyout", "styleTools");
    };
    checked("Fill", [fillTools] { fillTools(0); });
    checked("Stroke", [fillTools] { fillTools(1); });
    checked("Shadow", [this] {
        colorTarget_ = 2;
        EnableShadow(0, 0, false);
        auto s = Stickers();
        Named<ui::Slider>("shadowOpacitySlider")->SetValue(100 * s->ShadowOpacity());
        Named<ui::Slider>("shadowBlurRadiusSlider")->SetValue(100 * s->ShadowBlurRadius());
        OpenFlyout("shadowToolsFlyout", "styleTools");
    });
    // A flip shows at once and reaches the record at the next commit.
    click("textFlipH", [this] {
        Stickers()->SetStickerScaleX(-Stickers()->StickerScaleX());
        ShowFlip();
    });
    click("textFlipV", [this] {
        Stickers()->SetStickerScaleY(-Stickers()->StickerScaleY());
        ShowFlip();
    });
    click("shapeInvert", [this] {
        if (Stickers()->Invert()) DisableInvert();
        else EnableInvert();
        RenderFillPreview();
        CommitSticker();
    });
    click("shapeFitToImage", [this] {
        PrepareSticker();
        CommitSticker();
    });
    click("shapeStretchToImage", [this] { StretchToImage(); });
    for (const char* name : {"fillColorButton", "strokeColorButton"})
        click(name, [this] {
            OpenListPanel("colorsFlyout", {"colorsGridView"}, "animOpenColorFrom", "animOpenColor", Named("styleTools"));
        });
    slider("shadowBlurRadiusSlider", [this](double v) {
        Stickers()->SetShadowBlurRadius(v / 100);
        RenderShadowPreview();
        CommitSticker();
    });
    slider("shadowOpacitySlider", [this](double v) {
        Stickers()->SetShadowOpacity(v / 100);
        RenderShadowPreview();
        CommitSticker();
    });
    slider("fillTransparencySlider", [this](double v) {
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
        CommitSticker();
    });
    listClick("textureGridView", [this](const Inspectable&) { CommitSticker(); });
    listClick("textureGroupsGridView", [this](const Inspectable& item) {
        auto g = std::dynamic_pointer_cast<::Data::BrushDataGroup>(item);
        if (!g) return;
        OpenBrushPackGroup(g, L"Textures", true, Named<ui::Popup>("messageCheckInternetAccess"));
        SetViewSource("texturesViewSource", g->Items());
    });
    listClick("colorsGridView", [this](const Inspectable& item) {
        if (auto c = std::dynamic_pointer_cast<::Data::BrushDataItem>(item)) OnColorPicked(c->ColorIndex());
    });
    listClick("stylesGridView", [this](const Inspectable& item) {
        ApplyStyle(std::dynamic_pointer_cast<Data::StickerPageDataItem>(item));
    });
    listClick("stickerGridView", [this](const Inspectable& item) {
        OnStickerPicked(std::dynamic_pointer_cast<Data::StickerPageDataItem>(item));
    });
    listClick("stickerGroupsGridView", [this](const Inspectable& item) {
        OnStickerGroupPicked(std::dynamic_pointer_cast<Data::StickerPageDataGroup>(item));
    });
}

std::shared_ptr<Data::StickerPageDataSource> StickerPage::Stickers() { return Data::StickerPageDataSource::GetInstance(); }

ui::Point StickerPage::ImageOrigin() {
    return Named("selectedImage1")->TransformToVisual(Named("canvas")).TransformPoint({0, 0});
}

PlacedBox StickerPage::StickerBox() {
    auto box = Named("shapeTool");
    return {Left(box), Top(box), box->Width(), box->Height(), GetStickerAngle()};
}

double StickerPage::GetStickerAngle() { return TransformOf("shapeTool")->Rotation; }

void StickerPage::SetStickerAngle(double angle) {
    TransformOf("shapeTool")->Rotation = angle;
    Named("shapeTool")->InvalidateArrange();
}

void StickerPage::SetStickerBox(const PlacedBox& b) {
    auto box = Named("shapeTool");
    SetLeft(box, b.left);
    SetTop(box, b.top);
    box->SetWidth(b.width);
    box->SetHeight(b.height);
    auto t = TransformOf("shapeTool");
    t->TranslateX = t->TranslateY = 0;
    t->CenterX = b.width * 0.5;
    t->CenterY = b.height * 0.5;
    SetStickerAngle(b.rotation);
}

void StickerPage::PlaceHandles() {
    UpdateInvertClip();
    const auto offsets = manipulator_.HandleOffsets(StickerBox());
    for (int32_t i = 0; i < BoxManipulator::kHandleCount; ++i) {
        auto t = TransformOf(kHandleNames[i]);
        t->TranslateX = offsets[size_t(i)].x;
        t->TranslateY = offsets[size_t(i)].y;
        Named(kHandleNames[i])->InvalidateArrange();
    }
    Show(Named("shapeTool"), true);
}

void StickerPage::PrepareSticker() {
    const double a = ShapeAspect(Stickers()->ShapeData());
    const double rw = a < 1 ? kReferenceSide * a : kReferenceSide, rh = a < 1 ? kReferenceSide : kReferenceSide / a;
    auto image = Named("selectedImage1");
    const int32_t iw = static_cast<int32_t>(image->Width()), ih = static_cast<int32_t>(image->Height());
    int32_t fw = static_cast<int32_t>(rw), fh = static_cast<int32_t>(rh);
    if (iw > 0 && ih > 0 && fw > 0 && fh > 0) FitSize(fw, fh, iw, ih, &fw, &fh, false);
    const ui::Point at = ImageOrigin();
    SetStickerBox({image->Width() * 0.5 - fw * 0.5 + at.X, image->Height() * 0.5 - fh * 0.5 + at.Y, double(fw),
                   double(fh), 0});
    PlaceHandles();
    RenderFillPreview();
    PlaceShadowFromLamp();
    RenderShadowPreview();
}

void StickerPage::StretchToImage() {
    auto image = Named("selectedImage1");
    const ui::Point at = ImageOrigin();
    SetStickerBox({at.X, at.Y, image->Width(), image->Height(), 0});
    PlaceHandles();
    RenderFillPreview();
    PlaceShadowFromLamp();
    RenderShadowPreview();
    CommitSticker();
}

void StickerPage::SetStickerAspect(double aspect) {
    if (!(aspect > 0)) return;
    PlacedBox b = StickerBox();
    b.width = aspect < 1 ? kReferenceSide * aspect : kReferenceSide;
    b.height = aspect < 1 ? kReferenceSide : kReferenceSide / aspect;
    SetStickerBox(b);
    PlaceHandles();
    RenderFillPreview();
    PlaceShadowFromLamp();
    RenderShadowPreview();
    CommitSticker();
}

void StickerPage::ScheduleRefresh() {
    if (!FindName("ShapeFill")) return;
    renderTimer_->Stop();
    renderTimer_->Start();
}

void StickerPage::OnHandleDelta(H h, const ui::ManipulationDelta& d) {
    PlacedBox box = StickerBox();
    const bool changed = h <= H::LeftBottom ? manipulator_.Corner(box, h, d.Translation.X, d.Translation.Y)
                                            : manipulator_.Edge(box, h, d.Translation.X, d.Translation.Y);
    if (!changed) return;
    SetStickerBox(box);
    PlaceHandles();
    PlaceShadowFromLamp();
    ScheduleRefresh();
    CommitSticker();
}

void StickerPage::PlaceShadowFromLamp() {
    auto box = Named("shapeTool"), lamp = Named("lamp"), shadow = Named("ShapeShadow");
    const double bx = Left(box) + box->Width() * 0.5, by = Top(box) + box->Height() * 0.5;
    const double lx = Left(lamp) + lamp->Width() * 0.5, ly = Top(lamp) + lamp->Height() * 0.5;
    shadow->SetWidth(box->Width() + 2 * kShadowMargin);
    shadow->SetHeight(box->Height() + 2 * kShadowMargin);
    auto t = TransformOf("ShapeShadow");
    t->TranslateX = t->TranslateY = 0;
    t->CenterX = shadow->Width() * 0.5;
    t->CenterY = shadow->Height() * 0.5;
    t->Rotation = GetStickerAngle();
    SetLeft(shadow, Left(box) - (lx - bx) - kShadowMargin);
    SetTop(shadow, Top(box) - (ly - by) - kShadowMargin);
    shadow->InvalidateArrange();
}

void StickerPage::ShowShadowState(bool on) {
    Show(Named("ShapeShadow"), on);
    Show(Named("lightOn"), on);
    Show(Named("lightOff"), !on);
}

void StickerPage::EnableShadow(double ox, double oy, bool placeLamp) {
    auto s = Stickers();
    if (s->ShadowIsEnabled()) return;
    s->SetShadowIsEnabled(true);
    ShowShadowState(true);
    if (placeLamp) {
        auto image = Named("selectedImage1"), lamp = Named("lamp");
        const ui::Point at = ImageOrigin();
        SetLeft(lamp, ox + at.X + image->Width() * 0.5 - lamp->Width() * 0.5);
        SetTop(lamp, oy + at.Y + image->Height() * 0.5 - lamp->Height() * 0.5);
    }
    PlaceShadowFromLamp();
    RenderShadowPreview();
}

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
    const double t = std::clamp(s->FillTransparency(), 0.0, 1.0);
    Named<ui::Shape>("InvertFill")
        ->SetFill(std::make_shared<ui::SolidColorBrush>(PaletteRgb(s->SelectedFillColorIndex(), uint8_t(int(t * 255)))));
}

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
    Named("selectedImage1")->SetClip(nullptr);
}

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
    if (w <= 0 || h <= 0) return;
    auto s = Stickers();
    ++fillRenders_;
    PixelBuffer pixels;
    {
        auto dx = DXImageSource::Create(w, h, false, false);
        dx->BeginDrawWhole();
        dx->Clear(platform::Color{});
        dx->DrawSticker(s->ShapeData(), s->SelectedFillColorIndex(), s->SelectedStrokeColorIndex(), 0, 0,
                        float(box->Width()), float(box->Height()), 0, float(s->FillTransparency()),
                        float(s->StrokeTransparency()), s->StickerScaleX() < 0, s->StickerScaleY() < 0, s->Invert());
        dx->EndDraw();
        pixels = dx->pixels;
    }
    if (pixels.pixels) fill->SetSource(ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(pixels)));
}

void StickerPage::RenderShadowPreview() {
    auto shadow = std::dynamic_pointer_cast<ui::Image>(FindName("ShapeShadow"));
    auto s = Stickers();
    if (!shadow || !FindName("lightOn") || !s->ShadowIsEnabled()) return;
    const int32_t w = static_cast<int32_t>(shadow->Width()), h = static_cast<int32_t>(shadow->Height());
    if (w <= 0 || h <= 0) return;
    ++shadowRenders_;
    PixelBuffer buffer;
    {
        auto dx = DXImageSource::Create(w, h, false, false);
        dx->BeginDrawWhole();
        dx->Clear(platform::Color{});
        dx->DrawSticker(s->ShapeData(), s->SelectedShadowColorIndex(), -1, float(kShadowMargin), float(kShadowMargin),
                        float(shadow->Width() - 2 * kShadowMargin), float(shadow->Height() - 2 * kShadowMargin), 0,
                        float(s->ShadowOpacity()), 1.0f, s->StickerScaleX() < 0, s->StickerScaleY() < 0, s->Invert());
        dx->EndDraw();
        buffer = dx->pixels;
    }
    const PixelBuffer blurred = BlurredPixels(buffer, float(s->ShadowBlurRadius()));
    if (blurred.pixels) shadow->SetSource(ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(blurred)));
}

std::wstring StickerPage::TraceStyle() {
    auto s = Stickers();
    auto image = Named("selectedImage1"), lamp = Named("lamp");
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
    auto brushes = Brushes();
    std::shared_ptr<ui::SolidColorBrush> brush;
    try {
        if (brushes) brush = brushes->GetColorAt(index);
    } catch (const std::exception&) {
    }
    if (!brush) brush = PaletteBrush(index);
    if (colorTarget_ == 0) {
        s->SetSelectedFillColor(brush);
        s->SetSelectedFillColorIndex(index);
        auto invertBrush = std::make_shared<ui::SolidColorBrush>(brush->GetColor());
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
        SetInvertFillColor();
        EnableInvert();
    }
    if (s->ShadowIsEnabled()) {
        s->SetShadowIsEnabled(false);
        EnableShadow(-k * style->StyleShadowOffsetX(), -k * style->StyleShadowOffsetY(), true);
    } else {
        // A style without a shadow hides the one shown.
        ShowShadowState(false);
    }
    RenderFillPreview();
    CommitSticker();
}

void StickerPage::OnStickerPicked(const std::shared_ptr<Data::StickerPageDataItem>& item) {
    if (!item) return;
    auto s = Stickers();
    s->SetStickerPath(item->UniqueId());
    s->SetShapeData(item->ShapeData());
    PrepareSticker();
    RefreshStylePreviews();
    CommitSticker();
}

void StickerPage::RefreshStylePreviews() {
    Stickers()->InvalidatePreviews();
    auto styles = Named<ui::ListViewBase>("stylesGridView");
    styles->SetItemsSource(nullptr);
    styles->SetItemsSource(FindResource("stylesViewSource"));
}

void StickerPage::SetViewSource(const char* name, const ui::Inspectable& source) {
    if (auto view = std::dynamic_pointer_cast<ui::CollectionViewSource>(FindResource(name))) view->SetSource(source);
}

void StickerPage::ShowFlip() {
    RenderFillPreview();
    RenderShadowPreview();
    RefreshStylePreviews();
}

void StickerPage::OnStickerGroupPicked(const std::shared_ptr<Data::StickerPageDataGroup>& group) {
    if (!group) return;
    OfferPackGroupOf(group, L"Stickers", Named<ui::Popup>("messageCheckInternetAccess"));
    ShowGroup(group);
}

void StickerPage::ShowGroup(const std::shared_ptr<Data::StickerPageDataGroup>& group) {
    Stickers()->SelectGroup(group);
    SetViewSource("stickersViewSource", group->Items());
}

void StickerPage::CloseFlyoutsExcept(const std::string& keep) {
    for (const char* f : kFlyouts)
        if (keep != f) ClosePopup(f);
}

void StickerPage::OpenListPanel(const std::string& flyout, const std::vector<std::string>& lists, const char* slide,
                                const char* storyboard, const ui::UIElementPtr& anchor) {
    auto window = ui::Window::Peek();
    const double w = window ? window->Bounds().Width : 0;
    Named(flyout)->SetWidth(w);
    for (const auto& l : lists) Named(l)->SetWidth(w);
    if (flyout == "colorsFlyout")
        if (auto brushes = Brushes(); brushes && brushes->AllColors()->Size() > 0)
            SetViewSource("colorsViewSource", brushes->AllColors());
    if (flyout == "texturesFlyout")
        if (auto brushes = Brushes()) {
            SetViewSource("textureGroupsViewSource", brushes->AllTextures());
            if (auto g = brushes->SelectedTextureGroup())
                SetViewSource("texturesViewSource", g->Items());
        }
    auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject(storyboard));
    if (sb)
        if (auto a = sb->FindAnimation(slide)) a->From = -w;
    PlaceFlyout(anchor, flyout);
    if (sb) sb->Begin();
}

void StickerPage::OpenStylesPanel() {
    OpenListPanel("stylesFlyout", {"stylesGridView"}, "animOpenStyleFrom", "animOpenStyle", Named("styleTools"));
}

void StickerPage::OpenTexturesPanel() {
    OpenListPanel("texturesFlyout", {"textureGroupsGridView", "textureGridView"}, "animOpenTexturesFrom",
                  "animOpenTextures", Named("styleTools"));
}

void StickerPage::OpenFlyout(const std::string& name, const char* anchor) {
    static const std::pair<const char*, const char*> storyboards[] = {
        {"alignmentToolsFlyout", "animOpenAlignmentTools"}, {"geometryToolsFlyout", "animOpenGeometryTools"},
        {"styleToolsFlyout", "animOpenStyleTools"},         {"fillToolsFlyout", "animOpenFillTools"},
        {"shadowToolsFlyout", "animOpenShadowTools"}};
    for (const auto& [flyout, sb] : storyboards)
        if (name == flyout)
            if (auto s = std::dynamic_pointer_cast<ui::Storyboard>(FindObject(sb))) s->Begin();
    PlaceFlyout(Named(anchor), name);
}

void StickerPage::PlaceFlyout(const ui::UIElementPtr& anchor, const std::string& name) {
    CloseFlyoutsExcept(name);
    auto popup = Named<ui::Popup>(name);
    popup->SetIsOpen(true);
    auto window = ui::Window::Peek();
    const double W = window ? window->Bounds().Width : 0, Hh = window ? window->Bounds().Height : 0;
    // A popup without a size of its own takes its content's.
    auto sideOf = [&popup](double own, double (ui::UIElement::*side)() const) {
        if (own > 0) return own;
        auto child = popup->Child();
        const double v = child ? ((*child).*side)() : 0;
        return v > 0 ? v : 0;
    };
    const double pw = sideOf(popup->Width(), &ui::UIElement::Width);
    const double ph = sideOf(popup->Height(), &ui::UIElement::Height);
    const bool wide = name == "stickersFlyout" || name == "stylesFlyout" || name == "colorsFlyout" ||
                      name == "texturesFlyout";
    if (!anchor) {
        SetLeft(popup, W * 0.5 - pw * 0.5);
        SetTop(popup, Hh * 0.5 - ph * 0.5);
        if (wide) SetLeft(popup, 0);
        return;
    }
    const ui::Rect b = GetElementBounds(anchor);
    SetTop(popup, b.Y - ph);
    if (wide) {
        SetLeft(popup, 0);
        return;
    }
    double left = b.X + b.Width * 0.5 - pw * 0.5;
    if (left < 0) left = 0;
    if (left + pw > W) left = W - pw;
    SetLeft(popup, left);
}

void StickerPage::OnLeaveRequested() {
    if (!isChanged_) {
        ReturnToEditor();
        return;
    }
    Named<ui::Popup>("messageSave")->SetIsOpen(true);
}

void StickerPage::LayoutSticker(int32_t w, int32_t h) {
    LayoutImage(w, h);
    for (const char* name : {"InvertSelectedImage", "InvertFill"}) {
        auto e = Named(name);
        e->SetWidth(w);
        e->SetHeight(h);
        e->SetMargin({17, 10, 0, 0});
    }
    const FitArea& fit = GetFitArea();
    if (fit.width > 0 && fit.height > 0) {
        auto viewer = Named("scrollViewer");
        SetLeft(viewer, fit.left - 17);
        SetTop(viewer, fit.top - 20);
        viewer->SetWidth(fit.width + 34);
        viewer->SetHeight(fit.height + 40);
    }
}

void StickerPage::OnLayoutChanged() {
    auto& state = AppState::Instance();
    int32_t w = 0, h = 0;
    if (!arrived_) {
        FitPicture(state.renderedImage.width, state.renderedImage.height, w, h);
        LayoutSticker(w, h);
        return;
    }
    // A size change: the picture is reworked once the changes stop.
    CloseFlyoutsExcept({});
    std::tie(w, h) = BeginResizeRework(*resizeTimer_);
    LayoutSticker(w, h);
    const auto newest = NewestRecord();
    auto payload = newest ? morvex::PayloadIf<morvex::CStickerInfo>(*newest) : nullptr;
    if (!payload || payload->items.empty()) return;
    RestoreFromItem(payload->items.front(), ScaleFor(w, payload->items.front().imageWidth), false, true);
}

void StickerPage::OnLeaving() {
    resizeTimer_->Stop();
    renderTimer_->Stop();
    CloseFlyoutsExcept({});
}

void StickerPage::OnResizeTimerTick() {
    resizeTimer_->Stop();
    auto buffer = std::make_shared<PixelBuffer>();
    auto handler = std::make_shared<OnCompleteApplyChangesAndSetupAfterResizeWindow>(
        ui::Window::Peek(), buffer, std::static_pointer_cast<StickerPage>(shared_from_this()));
    ++resizeReplays_;
    ReworkAfterResize(buffer, handler);
}

void StickerPage::OnCompleteApplyChangesAndSetupAfterResizeWindow::OnComplete() {
    auto dispatcher = window_ ? window_->Dispatcher() : nullptr;
    if (!dispatcher) return;
    dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page = page_, image = image_] {
        if (auto p = page.lock()) p->ApplyResizedImage(image);
    });
}

void StickerPage::ApplyResizedImage(const std::shared_ptr<PixelBuffer>& image) {
    TakeResizedImage(image);
    const auto& state = AppState::Instance();
    LayoutSticker(state.renderedImage.width, state.renderedImage.height);
}

void StickerPage::PlaceNewSticker() {
    auto box = Named("shapeTool"), viewer = Named("scrollViewer"), lamp = Named("lamp");
    if (Stickers()->ShadowIsEnabled()) ShowShadowState(true);
    PlacedBox b{Left(viewer) + (viewer->Width() - box->Width()) * 0.5,
                Top(viewer) + (viewer->Height() - box->Height()) * 0.5, box->Width(), box->Height(), 0};
    SetStickerBox(b);
    SetLeft(lamp, b.left - lamp->Width() - 20);
    SetTop(lamp, b.top - lamp->Height() - 20);
    PlaceHandles();
    PlaceShadowFromLamp();
    RenderShadowPreview();
    PrepareSticker();
}

void StickerPage::RestoreFromItem(const morvex::StickerItem& item, double e, bool full, bool scaleBlur) {
    auto s = Stickers();
    if (full) {
        s->SetShapeData(item.data);
        s->SetStickerPath(item.filePath);
        s->SetSelectedFillColorIndex(item.fillColorIndex);
        s->SetSelectedStrokeColorIndex(item.strokeColorIndex);
        s->SetSelectedFillColor(PaletteBrush(item.fillColorIndex));
        s->SetSelectedStrokeColor(PaletteBrush(item.strokeColorIndex));
        s->SetFillTransparency(item.fillTransparency);
        s->SetStrokeTransparency(item.strokeTransparency);
        s->SetInvert(item.invert);
        s->SetRotation(item.angle);
        s->SetStickerScaleX(item.flipH ? -1 : 1);
        s->SetStickerScaleY(item.flipV ? -1 : 1);
        if (s->Invert()) SetInvertFillColor();
    }
    UpdateLayout();
    const ui::Point origin = ImageOrigin();
    const PlacedBox box{origin.X + e * item.left, origin.Y + e * item.top, e * item.width, e * item.height, item.angle};
    SetStickerBox(box);
    const bool wasEnabled = s->ShadowIsEnabled();
    s->SetShadowIsEnabled(false);
    const auto& sh = item.shadow;
    if (sh.shadowIsValid) {
        s->SetShadowBlurRadius(scaleBlur ? e * sh.shadowBlurRadius : sh.shadowBlurRadius);
        if (full) {
            s->SetSelectedShadowColorIndex(sh.shadowColorIndex);
            s->SetSelectedShadowColor(PaletteBrush(sh.shadowColorIndex));
            s->SetShadowOpacity(sh.shadowTransparency);
        }
        // The lamp mirrors the shadow's centre through the box's centre.
        auto lamp = Named("lamp");
        const double bx = box.left + box.width * 0.5, by = box.top + box.height * 0.5;
        const double cx = origin.X + e * (sh.shadowLeft + sh.shadowWidth * 0.5);
        const double cy = origin.Y + e * (sh.shadowTop + sh.shadowHeight * 0.5);
        SetLeft(lamp, 2 * bx - cx - lamp->Width() * 0.5);
        SetTop(lamp, 2 * by - cy - lamp->Height() * 0.5);
        s->SetShadowIsEnabled(sh.shadowIsEnabled);
    }
    if (full) ShowShadowState(s->ShadowIsEnabled());
    else if (s->ShadowIsEnabled() != wasEnabled) ShowShadowState(s->ShadowIsEnabled());
    PlaceHandles();
    PlaceShadowFromLamp();
    RenderShadowPreview();
    RenderFillPreview();
}

void StickerPage::OnArrived() {
    auto& state = AppState::Instance();
    // The record's geometry is in the shown picture's pixels: a working image
    // larger than the area is shown, and recorded, at its fitted size.
    const FitArea& fit = GetFitArea();
    if (fit.width > 0 && (state.renderedImage.width > fit.width || state.renderedImage.height > fit.height)) {
        const PixelBuffer copy = state.renderedImage;
        ResampleToFit(copy, state.renderedImage, fit.width, fit.height);
    }
    OnLayoutChanged();
    if (auto source = Source()) source->SetSelectedImage1(BitmapOf(state.renderedImage));
    UpdateLayout();
    // A record without a sticker item places a new sticker.
    auto payload = Args().IsReEdit && Args().Operation ? morvex::PayloadIf<morvex::CStickerInfo>(*Args().Operation)
                                                       : nullptr;
    if (payload && !payload->items.empty()) {
        const auto& item = payload->items.front();
        RestoreFromItem(item, ScaleFor(state.renderedImage.width, item.imageWidth), true, false);
    } else {
        PlaceNewSticker();
    }
    Show(Named("shapeTool"), true);
    // The lists follow the app-wide catalogues.
    SetViewSource("stickerGroupsViewSource", Stickers()->AllStickers());
    SetViewSource("stylesViewSource", Stickers()->AllStyles());
    // The catalogue loads on every visit; the first group is then shown.
    if (auto window = ui::Window::Peek(); auto dispatcher = window ? window->Dispatcher() : nullptr) {
        Stickers()->LoadGroups(dispatcher);
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal,
                             [page = std::weak_ptr<StickerPage>(std::static_pointer_cast<StickerPage>(shared_from_this()))] {
                                 auto p = page.lock();
                                 auto groups = Stickers()->AllStickers();
                                 if (p && groups && groups->Size() > 0) p->ShowGroup(groups->GetAt(0));
                             });
    }
    arrived_ = true;
    CommitSticker();
    if (Stickers()->Invert()) EnableInvert();
    else DisableInvert();
    Named<ui::ToggleButton>("Stickers")->SetIsChecked(true);
}

void StickerPage::CommitSticker() {
    auto box = FindName("shapeTool");
    if (!box) return;
    isChanged_ = true;
    auto s = Stickers();
    const auto& state = AppState::Instance();
    morvex::StickerItem item;
    item.filePath = s->StickerPath();
    item.data = s->ShapeData();
    item.fillColorIndex = s->SelectedFillColorIndex();
    item.strokeColorIndex = s->SelectedStrokeColorIndex();
    item.fillTransparency = float(s->FillTransparency());
    item.strokeTransparency = float(s->StrokeTransparency());
    item.imageWidth = float(state.renderedImage.width);
    item.imageHeight = float(state.renderedImage.height);
    item.flipH = s->StickerScaleX() < 0;
    item.flipV = s->StickerScaleY() < 0;
    item.invert = s->Invert();

    // Positions of the unrotated boxes relative to the picture.
    auto shadow = Named("ShapeShadow");
    const ui::Point origin = ImageOrigin();
    item.angle = float(GetStickerAngle());
    item.left = float(Left(box) - origin.X);
    item.top = float(Top(box) - origin.Y);
    item.width = float(box->Width());
    item.height = float(box->Height());
    item.shadow.shadowIsValid = true;
    item.shadow.shadowIsEnabled = s->ShadowIsEnabled();
    item.shadow.shadowLeft = float(Left(shadow) - origin.X);
    item.shadow.shadowTop = float(Top(shadow) - origin.Y);
    item.shadow.shadowWidth = float(shadow->Width());
    item.shadow.shadowHeight = float(shadow->Height());
    item.shadow.shadowColorIndex = s->SelectedShadowColorIndex();
    item.shadow.shadowTransparency = float(s->ShadowOpacity());
    item.shadow.shadowBlurRadius = float(s->ShadowBlurRadius());
    PushRecord(morvex::CStickerInfo::Create({item}, 0, 0));
}

}  // namespace Velmora_
