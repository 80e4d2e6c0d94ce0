#include "pages/TextPage.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "Data/AddonsPageDataSource.h"
#include "Data/BrushDataSource.h"
#include "Data/EffectsPageDataSource.h"
#include "Data/TextPageDataSource.h"
#include "app/Common/AppState.h"
#include "app/MessageBoxes.h"
#include "app/UiAccessors.h"
#include "bridge/BridgeServices.h"
#include "bridge/DXImageSource.h"
#include "bridge/OperationImages.h"
#include "bridge/RuntimeAccessors.h"
#include "content/AddonsMgr.h"
#include "platform/Text.h"
#include "operations/TextUtils.h"
#include "pages/HandleArtwork.h"
#include "pages/PackGroups.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

namespace {

constexpr double kShadowMargin = 20;
using H = BoxManipulator::Handle;

const char* const kHandleNames[BoxManipulator::kHandleCount] = {
    "leftTopCornerImage", "rightTopCornerImage", "rightBottomCornerImage", "leftBottomCornerImage",
    "leftCornerImage",    "rightCornerImage",    "topCornerImage",         "bottomCornerImage",
};

const char* const kFlyouts[] = {"textEditorFlyout", "textAttrFlyout",    "fontsFlyout",      "colorsFlyout",
                                "texturesFlyout",   "fillToolsFlyout",   "shadowToolsFlyout", "styleToolsFlyout"};

double Left(const ui::UIElementPtr& e) { return ui::Canvas::LeftProperty().Get(*e); }
double Top(const ui::UIElementPtr& e) { return ui::Canvas::TopProperty().Get(*e); }
void SetLeft(const ui::UIElementPtr& e, double v) { ui::Canvas::LeftProperty().Set(*e, v); }
void SetTop(const ui::UIElementPtr& e, double v) { ui::Canvas::TopProperty().Set(*e, v); }

// Record alignment: Left 0, Right 1, Center 2, anything else 0.
int32_t AlignmentCode(ui::TextAlignment a) {
    switch (a) {
        case ui::TextAlignment::Right: return 1;
        case ui::TextAlignment::Center: return 2;
        default: return 0;
    }
}

// The scale from a record's picture width to the shown one; 1 when the record has none.
double ScaleFor(double shownWidth, float storedWidth) {
    const double stored = morvex::RoundHalfAway(storedWidth);
    return stored > 0 ? shownWidth / stored : 1.0;
}

// The app's brush catalogue; null when the app has none.
std::shared_ptr<::Data::BrushDataSource> Brushes() {
    try {
        return ::Data::BrushDataSource::GetInstance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The palette's colours in the brush catalogue (its first colour group).
size_t ColorCount(const ::Data::BrushDataSource& brushes) {
    return brushes.AllColors()->Size() > 0 ? brushes.AllColors()->GetAt(0)->Items()->Size() : 0;
}

std::shared_ptr<ui::SolidColorBrush> PaletteBrush(int32_t index) {
    const uint32_t c = GetBridgeServices()->PaletteColor(index);
    return std::make_shared<ui::SolidColorBrush>(
        ui::Color{255, uint8_t((c >> 16) & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t(c & 0xFF)});
}

}  // namespace

TextPage::TextPage() : ToolPage("pages/TextPage.xaml") {
    using ui::Inspectable;
    auto text = [] { return Text(); };
    auto click = [this](const char* name, std::function<void()> f) {
        Named<ui::ButtonBase>(name)->Click += [f](const Inspectable&, ui::RoutedEventArgs&) { f(); };
    };
    // Controls shown to match the text (ShowTextControls) change nothing.
    auto checked = [this](const char* name, std::function<void(bool)> f) {
        auto t = Named<ui::ToggleButton>(name);
        t->Checked += [this, f](const Inspectable&, ui::RoutedEventArgs&) {
            if (!showingControls_) f(true);
        };
        t->Unchecked += [this, f](const Inspectable&, ui::RoutedEventArgs&) {
            if (!showingControls_) f(false);
        };
    };
    auto slider = [this](const char* name, std::function<void(double)> f) {
        Named<ui::Slider>(name)->ValueChanged += [this, f](const Inspectable&, ui::RangeBaseValueChangedEventArgs& e) {
            if (!showingControls_) f(e.NewValue);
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

    Named("rootGrid")->PointerPressed += [this](const Inspectable&, ui::PointerRoutedEventArgs&) {
        CloseFlyoutsExcept({});
    };
    resizeTimer_ = ui::DispatcherTimer::Create();
    resizeTimer_->SetInterval(ui::TimeSpan::FromSeconds(0.5));
    resizeTimer_->Tick += [this](const Inspectable&, ui::EventArgs&) { OnResizeTimerTick(); };
    click("homeButton", [this] { StandardHome(); });
    click("okButton", [this] { StandardOk(); });
    checked("Fonts", [this](bool on) { if (on) OpenFlyout("fontsFlyout"); });
    checked("TextAttr", [this](bool on) { if (on) OpenFlyout("textAttrFlyout"); });
    checked("Style", [this](bool on) { if (on) OpenFlyout("styleToolsFlyout"); });
    checked("Fill", [this](bool on) {
        if (!on) return;
        colorTarget_ = 0;
        BeginStoryboard("animOpenFillTools");
        Named<ui::Slider>("fillTransparencySlider")->SetValue(Text()->FillTransparency() * 100);
        OpenFlyout("fillToolsFlyout");
    });
    checked("Shadow", [this](bool on) {
        if (!on) return;
        colorTarget_ = 2;
        EnableShadow();
        BeginStoryboard("animOpenShadowTools");
        Named<ui::Slider>("shadowOpacitySlider")->SetValue(Text()->ShadowOpacity() * 100);
        Named<ui::Slider>("shadowBlurRadiusSlider")->SetValue(Text()->ShadowBlurRadius() * 100);
        OpenFlyout("shadowToolsFlyout");
    });
    for (const char* name : {"fillColorButton", "strokeColorButton"}) click(name, [this] { OpenFlyout("colorsFlyout"); });

    // Redrawing changes render the shadow, then commit.
    auto redraw = [this](std::function<void()> f) {
        return [this, f] {
            f();
            RenderShadowPreview();
            CommitText();
        };
    };
    slider("fontSizeSlider", [this, text, redraw](double v) { redraw([text, v] { text()->SetFontSize(v); })(); });
    slider("fillTransparencySlider", [this, text](double v) {
        if (colorTarget_ == 0) text()->SetFillTransparency(v / 100);
        else text()->SetStrokeTransparency(v / 100);
        CommitText();
    });
    slider("shadowBlurRadiusSlider", [this, text, redraw](double v) { redraw([text, v] { text()->SetShadowBlurRadius(v / 100); })(); });
    slider("shadowOpacitySlider", [this, text, redraw](double v) { redraw([text, v] { text()->SetShadowOpacity(v / 100); })(); });
    checked("fontBold", [this, text, redraw](bool on) {
        redraw([text, on] {
            text()->SetFontWeight(Data::TextFontWeight{uint16_t(on ? 700 : 400)});
            text()->SetIsBold(on);
        })();
    });
    checked("fontItalic", [this, text, redraw](bool on) {
        redraw([text, on] {
            text()->SetFontStyle(on ? Data::TextFontStyle::Italic : Data::TextFontStyle::Normal);
            text()->SetIsItalic(on);
        })();
    });
    checked("textFlipH", [this, text, redraw](bool on) { redraw([text, on] { text()->SetTextScaleX(on ? -1 : 1); })(); });
    checked("textFlipV", [this, text, redraw](bool on) { redraw([text, on] { text()->SetTextScaleY(on ? -1 : 1); })(); });
    const std::pair<const char*, ui::TextAlignment> alignments[] = {{"textAlignmentLeft", ui::TextAlignment::Left},
                                                                    {"textAlignmentCenter", ui::TextAlignment::Center},
                                                                    {"textAlignmentRight", ui::TextAlignment::Right}};
    for (const auto& [name, a] : alignments)
        checked(name, [this, text, redraw, a = a](bool on) {
            if (on) redraw([text, a] { text()->SetTextAlignment(a); })();
        });
    Named<ui::TextBox>("userText")->TextChanged += [this](const Inspectable&, ui::TextChangedEventArgs&) {
        if (!showingControls_) OnTextChangedByUser();
    };
    // The text is typed in the entry that a tap on it opens.
    Named("TextBox")->Tapped += [this](const Inspectable&, ui::TappedRoutedEventArgs&) { OpenTextEditor(); };
    Named<ui::ListViewBase>("fontGridView")->ItemClick += [this](const Inspectable&, ui::ItemClickEventArgs& e) {
        auto item = std::dynamic_pointer_cast<Data::TextPageDataItem>(e.ClickedItem);
        if (!item) return;
        TakeFont(*item);
        RenderShadowPreview();
        ClosePopup("fontsFlyout");
        CommitText();
    };
    Named<ui::ListViewBase>("fontGroupsGridView")->ItemClick += [this](const Inspectable&, ui::ItemClickEventArgs& e) {
        if (auto g = std::dynamic_pointer_cast<Data::TextPageDataGroup>(e.ClickedItem)) OnFontGroupPicked(g);
    };
    Named<ui::ListViewBase>("colorsGridView")->ItemClick += [this](const Inspectable&, ui::ItemClickEventArgs& e) {
        if (auto item = std::dynamic_pointer_cast<::Data::BrushDataItem>(e.ClickedItem)) OnColorPicked(item->ColorIndex());
    };
    // A texture group shows its textures; a texture itself changes nothing here.
    Named<ui::ListViewBase>("textureGroupsGridView")->ItemClick += [this](const Inspectable&, ui::ItemClickEventArgs& e) {
        auto g = std::dynamic_pointer_cast<::Data::BrushDataGroup>(e.ClickedItem);
        if (!g) return;
        OpenBrushPackGroup(g, L"Textures", true, Named<ui::Popup>("messageCheckInternetAccess"));
        Named<ui::ListViewBase>("textureGridView")->SetItemsSource(g->Items());
    };

    manipulated("TextBox", [this](const ui::ManipulationDelta& d) {
        for (const char* name : {"textTool", "lamp", "TextShadow"}) {
            auto e = Named(name);
            SetLeft(e, Left(e) + d.Translation.X);
            SetTop(e, Top(e) + d.Translation.Y);
        }
        CommitText();
    });
    manipulated("lamp", [this](const ui::ManipulationDelta& d) {
        auto lamp = Named("lamp");
        SetLeft(lamp, Left(lamp) + d.Translation.X);
        SetTop(lamp, Top(lamp) + d.Translation.Y);
        PlaceShadowFromLamp();
        CommitText();
    });
    for (int32_t i = 0; i < BoxManipulator::kHandleCount; ++i) {
        const H h = H(i);
        manipulated(kHandleNames[i], [this, h](const ui::ManipulationDelta& d) { OnHandleDelta(h, d); });
        auto handle = Named<ui::Image>(kHandleNames[i]);
        handle->SetSource(HandleArtwork(static_cast<int32_t>(handle->Width())));
    }
}

std::shared_ptr<Data::TextPageDataSource> TextPage::Text() { return Data::TextPageDataSource::GetInstance(); }

PlacedBox TextPage::TextBox() {
    auto box = Named("textTool");
    return {Left(box), Top(box), box->Width(), box->Height(), GetTextAngle()};
}

double TextPage::GetTextAngle() { return TransformOf("textTool")->Rotation; }

void TextPage::SetTextAngle(double angle) {
    TransformOf("textTool")->Rotation = angle;
    Named("textTool")->InvalidateArrange();
}

void TextPage::SetTextBox(const PlacedBox& b) {
    auto box = Named("textTool");
    SetLeft(box, b.left);
    SetTop(box, b.top);
    box->SetWidth(b.width);
    box->SetHeight(b.height);
    auto t = TransformOf("textTool");
    t->TranslateX = t->TranslateY = 0;
    t->CenterX = b.width * 0.5;
    t->CenterY = b.height * 0.5;
    SetTextAngle(b.rotation);
}

void TextPage::PlaceHandles() {
    const auto offsets = manipulator_.HandleOffsets(TextBox());
    for (int32_t i = 0; i < BoxManipulator::kHandleCount; ++i) {
        auto t = TransformOf(kHandleNames[i]);
        t->TranslateX = offsets[size_t(i)].x;
        t->TranslateY = offsets[size_t(i)].y;
        Named(kHandleNames[i])->InvalidateArrange();
    }
    Named("textTool")->SetVisibility(ui::Visibility::Visible);
}

void TextPage::PlaceShadowFromLamp() {
    auto box = Named("textTool"), lamp = Named("lamp"), shadow = Named("TextShadow");
    const double tx = Left(box) + box->Width() * 0.5, ty = Top(box) + box->Height() * 0.5;
    const double lx = Left(lamp) + lamp->Width() * 0.5, ly = Top(lamp) + lamp->Height() * 0.5;
    shadow->SetWidth(box->Width() + 2 * kShadowMargin);
    shadow->SetHeight(box->Height() + 2 * kShadowMargin);
    auto t = TransformOf("TextShadow");
    t->CenterX = shadow->Width() * 0.5;
    t->CenterY = shadow->Height() * 0.5;
    t->Rotation = GetTextAngle();
    SetLeft(shadow, Left(box) - (lx - tx) - kShadowMargin);
    SetTop(shadow, Top(box) - (ly - ty) - kShadowMargin);
}

void TextPage::LampFromShadow(double originX, double originY, const PlacedBox& text, const PlacedBox& shadow) {
    auto lamp = Named("lamp");
    const double x = 2 * (text.left + text.width * 0.5) - (shadow.left + shadow.width * 0.5);
    const double y = 2 * (text.top + text.height * 0.5) - (shadow.top + shadow.height * 0.5);
    SetLeft(lamp, originX + x - lamp->Width() * 0.5);
    SetTop(lamp, originY + y - lamp->Height() * 0.5);
}

void TextPage::ShowShadowState(bool on) {
    Named("TextShadow")->SetVisibility(on ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    Named("lightOn")->SetVisibility(on ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    Named("lightOff")->SetVisibility(on ? ui::Visibility::Collapsed : ui::Visibility::Visible);
}

void TextPage::EnableShadow(bool hasPoint, double x, double y) {
    auto text = Text();
    if (text->ShadowIsEnabled()) return;
    text->SetShadowIsEnabled(true);
    ShowShadowState(true);
    if (hasPoint) {
        auto image = Named("selectedImage1"), lamp = Named("lamp");
        const ui::Point at = image->TransformToVisual(Named("canvas")).TransformPoint({0, 0});
        SetLeft(lamp, x + (at.X + image->Width() * 0.5 - lamp->Width() * 0.5));
        SetTop(lamp, y + (at.Y + image->Height() * 0.5 - lamp->Height() * 0.5));
    }
    PlaceShadowFromLamp();
    RenderShadowPreview();
    CommitText();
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
    auto shadow = std::dynamic_pointer_cast<ui::Image>(FindName("TextShadow"));
    auto text = Text();
    if (!shadow || !FindName("lightOn") || !text->ShadowIsEnabled()) return;
    const int32_t w = static_cast<int32_t>(shadow->Width()), h = static_cast<int32_t>(shadow->Height());
    if (w <= 0 || h <= 0) return;
    ++shadowRenders_;
    PixelBuffer buffer;
    {
        auto dx = DXImageSource::Create(w, h, false, false);
        dx->BeginDrawWhole();
        dx->Clear(platform::Color{});
        // A size below 1 draws nothing rather than a text of size 0.
        const int32_t size = static_cast<int32_t>(text->FontSize());
        if (size >= 1)
            dx->DrawText(text->TextString(), text->SelectedFontFileName(), text->SelectedFontName(),
                         {float(kShadowMargin), float(kShadowMargin), float(w - 2 * kShadowMargin),
                          float(h - 2 * kShadowMargin)},
                         0, float(text->ShadowOpacity()), size,
                         GetBridgeServices()->PaletteColor(text->SelectedShadowColorIndex()), 0,
                         AlignmentCode(text->TextAlignment()), text->IsBold(), text->IsItalic(),
                         text->TextScaleX() < 0, text->TextScaleY() < 0, false);
        dx->EndDraw();
        buffer = dx->pixels;
    }
    const PixelBuffer blurred = BlurredPixels(buffer, float(text->ShadowBlurRadius()));
    if (!blurred.pixels) return;
    shadow->SetSource(ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(blurred)));
}

void TextPage::OnHandleDelta(H h, const ui::ManipulationDelta& d) {
    PlacedBox box = TextBox();
    const bool changed = h <= H::LeftBottom ? manipulator_.Corner(box, h, d.Translation.X, d.Translation.Y)
                                            : manipulator_.Edge(box, h, d.Translation.X, d.Translation.Y);
    if (!changed) return;
    SetTextBox(box);
    PlaceHandles();
    PlaceShadowFromLamp();
    RenderShadowPreview();
    CommitText();
}

void TextPage::OnTextChangedByUser() {
    Text()->SetTextString(Named<ui::TextBox>("userText")->Text());
    RenderShadowPreview();
    CommitText();
}

void TextPage::OnColorPicked(int32_t index) {
    auto text = Text();
    auto brushes = Brushes();
    std::shared_ptr<ui::SolidColorBrush> brush;
    if (brushes && index >= 0 && size_t(index) < ColorCount(*brushes)) brush = brushes->GetColorAt(index);
    if (!brush) brush = PaletteBrush(index);
    if (colorTarget_ == 0) {
        text->SetSelectedFillColor(brush);
        text->SetSelectedFillColorIndex(index);
    } else if (colorTarget_ == 1) {
        text->SetSelectedStrokeColor(brush);
        text->SetSelectedStrokeColorIndex(index);
    } else {
        text->SetSelectedShadowColor(brush);
        text->SetSelectedShadowColorIndex(index);
    }
    RenderShadowPreview();
    CommitText();
}

void TextPage::OpenStrokeTools() {
    colorTarget_ = 1;
    BeginStoryboard("animOpenFillTools");
    Named<ui::Slider>("fillTransparencySlider")->SetValue(Text()->StrokeTransparency() * 100);
    OpenFlyout("fillToolsFlyout");
}

void TextPage::OnFontGroupPicked(const std::shared_ptr<Data::TextPageDataGroup>& group) {
    if (!group) return;
    if (group->UniqueId() != L"Fonts" &&
        !morvex::CAddonsMgr::GetInstance().IsInstalled(platform::ToUtf8(group->UniqueId())) &&
        group->InstallStatusVisibility() == ui::Visibility::Collapsed) {
        if (HasInternetAccess()) {
            ::Data::AddonsPageDataSource::GetInstance()->DownloadAddon(group->UniqueId());
            group->SetDescription(L"Downloading...");
            group->SetInstallStatusVisibility(ui::Visibility::Visible);
            group->SetDescriptionVisibility(ui::Visibility::Collapsed);
            group->SetProgressVisible(true);
        } else {
            Named<ui::Popup>("messageCheckInternetAccess")->SetIsOpen(true);
        }
    }
    Text()->SelectGroup(group);
}

void TextPage::TakeFont(const Data::TextPageDataItem& item) {
    auto t = Text();
    t->SetSelectedFontFileName(item.FontFilePath());
    t->SetSelectedFontName(item.FontName());
    t->SetSelectedFontFamilyName(std::make_shared<ui::FontFamily>(item.FontFamilyName()));
}

void TextPage::OnFontSelected(const std::shared_ptr<ui::ListViewBase>& list) {
    auto item = list ? std::dynamic_pointer_cast<Data::TextPageDataItem>(list->SelectedItem()) : nullptr;
    if (!item) return;
    TakeFont(*item);
    RenderShadowPreview();
    CommitText();
}

void TextPage::CloseFlyout(const std::string& name) {
    for (const char* f : {"textEditorFlyout", "textAttrFlyout", "fontsFlyout", "colorsFlyout", "texturesFlyout"})
        if (name == f) ClosePopup(name);
}

void TextPage::SetInvert(bool invert) {
    Text()->SetInvert(invert);
    CommitText();
}

void TextPage::OnFontStyleChanged(const std::wstring& name) {
    Text()->SetFontStyle(name == L"Italic"    ? Data::TextFontStyle::Italic
                         : name == L"Oblique" ? Data::TextFontStyle::Oblique
                                              : Data::TextFontStyle::Normal);
    CommitText();
}

void TextPage::OnFontWeightChanged(const std::wstring& name) {
    static const std::pair<const wchar_t*, uint16_t> weights[] = {
        {L"Black", 900}, {L"Bold", 700},  {L"ExtraBlack", 950}, {L"ExtraBold", 800}, {L"ExtraLight", 200},
        {L"Light", 300}, {L"Medium", 500}, {L"SemiBold", 600},  {L"SemiLight", 350}, {L"Thin", 100}};
    uint16_t weight = 400;
    for (const auto& [n, w] : weights)
        if (name == n) weight = w;
    Text()->SetFontWeight(Data::TextFontWeight{weight});
    CommitText();
}

void TextPage::OnFontStretchChanged(const std::wstring& name) {
    static const std::pair<const wchar_t*, int32_t> stretches[] = {
        {L"UltraCondensed", 1}, {L"ExtraCondensed", 2}, {L"Condensed", 3},     {L"SemiCondensed", 4},
        {L"SemiExpanded", 6},   {L"Expanded", 7},       {L"ExtraExpanded", 8}, {L"UltraExpanded", 9}};
    int32_t stretch = 5;
    for (const auto& [n, s] : stretches)
        if (name == n) stretch = s;
    Text()->SetFontStretch(static_cast<Data::TextFontStretch>(stretch));
    CommitText();
}

void TextPage::CloseFlyoutsExcept(const std::string& keep) {
    for (const char* f : kFlyouts)
        if (keep != f) ClosePopup(f);
    // A tool whose panel closed is let go, so that the next click opens it again.
    static const std::pair<const char*, const char*> tools[] = {{"Fonts", "fontsFlyout"},
                                                                {"TextAttr", "textAttrFlyout"},
                                                                {"Style", "styleToolsFlyout"},
                                                                {"Fill", "fillToolsFlyout"},
                                                                {"Shadow", "shadowToolsFlyout"}};
    for (const auto& [tool, panel] : tools)
        if (keep != panel)
            if (auto radio = FindName<ui::ToggleButton>(tool); radio && radio->IsChecked() == true)
                radio->SetIsChecked(false);
}

void TextPage::BeginStoryboard(const char* name, const char* slide, double from) {
    auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject(name));
    if (!sb) return;
    if (slide)
        if (auto a = sb->FindAnimation(slide)) a->From = from;
    sb->Begin();
}

void TextPage::SizeElement(const char* name, double width, double height) {
    auto e = Named(name);
    e->SetWidth(width);
    e->SetHeight(height);
}

void TextPage::OpenTexturesPanel() {
    auto window = ui::Window::Peek();
    const int32_t w = static_cast<int32_t>(window ? window->Bounds().Width : 0);
    SizeElement("texturesFlyout", w, 239);
    SizeElement("textureGridView", w - 4, 100);
    SizeElement("textureGroupsGridView", w - 4, 135);
    if (auto brushes = Brushes()) {
        Named<ui::ListViewBase>("textureGroupsGridView")->SetItemsSource(brushes->AllTextures());
        if (auto g = brushes->SelectedTextureGroup()) Named<ui::ListViewBase>("textureGridView")->SetItemsSource(g->Items());
    }
    PlaceFlyout(Named("Style"), "texturesFlyout");
    BeginStoryboard("animOpenTextures", "animOpenTexturesFrom", -w);
}

void TextPage::OpenTextEditor() {
    PlaceFlyout(Named("TextBox"), "textEditorFlyout");
    BeginStoryboard("animOpenTextEditor");
}

void TextPage::OpenFlyout(const std::string& name) {
    auto window = ui::Window::Peek();
    const double W = window ? window->Bounds().Width : 0, H = window ? window->Bounds().Height : 0;
    if (name == "fontsFlyout") {
        // The font groups and the chosen group's fonts, slid in from half the window's width.
        const int32_t hw = static_cast<int32_t>(W * 0.5), fh = static_cast<int32_t>(H - 180);
        SizeElement("fontsFlyout", 339, fh);
        SizeElement("fontGroupsGridView", 135, fh - 4);
        SizeElement("fontGridView", 200, fh - 4);
        PlaceFlyout(Named("Fonts"), name);
        BeginStoryboard("animOpenFont", "animOpenFontFrom", -hw);
    } else if (name == "colorsFlyout") {
        // The palette, as wide as the window, slid in from its left edge.
        const int32_t w = static_cast<int32_t>(W);
        SizeElement("colorsFlyout", w, 120);
        SizeElement("colorsGridView", w - 4, 116);
        if (auto brushes = Brushes(); brushes && brushes->AllColors()->Size() > 0)
            Named<ui::ListViewBase>("colorsGridView")->SetItemsSource(brushes->AllColors()->GetAt(0)->Items());
        PlaceFlyout(Named("Style"), name);
        BeginStoryboard("animOpenColor", "animOpenColorFrom", -w);
    } else if (name == "textAttrFlyout") {
        PlaceFlyout(Named("TextAttr"), name);
        BeginStoryboard("animOpenTextAttr");
    } else {
        PlaceFlyout(Named("Style"), name);
    }
}

void TextPage::PlaceFlyout(const ui::UIElementPtr& anchor, const std::string& name) {
    CloseFlyoutsExcept(name);
    auto popup = Named<ui::Popup>(name);
    auto window = ui::Window::Peek();
    const double W = window ? window->Bounds().Width : 0, H = window ? window->Bounds().Height : 0;
    // A popup without a size of its own takes its content's.
    auto sideOf = [&popup](double own, double (ui::UIElement::*side)() const) {
        if (own > 0) return own;
        auto child = popup->Child();
        const double v = child ? ((*child).*side)() : 0;
        return v > 0 ? v : 0;
    };
    const double pw = sideOf(popup->Width(), &ui::UIElement::Width);
    const double ph = sideOf(popup->Height(), &ui::UIElement::Height);
    if (!anchor) {
        SetLeft(popup, W * 0.5 - pw * 0.5);
        SetTop(popup, H * 0.5 - ph * 0.5);
    } else {
        const ui::Rect b = GetElementBounds(anchor);
        SetTop(popup, b.Y - ph);
        if (name == "colorsFlyout") {
            SetLeft(popup, 0);
            SetTop(popup, H - ph - Named("textControls")->Height());
        } else if (name == "fontsFlyout" || name == "texturesFlyout") {
            SetLeft(popup, 0);
        } else if (name == "textEditorFlyout") {
            SetLeft(popup, W * 0.5 - pw * 0.5);
            SetTop(popup, (H - 90) - ph);
        } else {
            double left = b.X + b.Width * 0.5 - pw * 0.5;
            if (left < 0) left = 0;
            if (left + pw > W) left = W - pw;
            SetLeft(popup, left);
        }
    }
    popup->SetIsOpen(true);
}

void TextPage::OnLeaveRequested() {
    if (!isChanged_) {
        ReturnToEditor();
        return;
    }
    Named<ui::Popup>("messageSave")->SetIsOpen(true);
}

void TextPage::OnLayoutChanged() {
    auto& state = AppState::Instance();
    int32_t w = 0, h = 0;
    if (!arrived_) {
        FitPicture(state.renderedImage.width, state.renderedImage.height, w, h);
        LayoutImage(w, h);
        return;
    }
    // A size change: the picture is reworked once the changes stop.
    std::tie(w, h) = BeginResizeRework(*resizeTimer_);
    LayoutImage(w, h);
    const auto newest = NewestRecord();
    auto payload = newest ? morvex::PayloadIf<morvex::CTextInfo>(*newest) : nullptr;
    if (!payload || payload->items.empty()) return;
    RestoreFromItem(payload->items.front(), ScaleFor(w, payload->items.front().imageWidth), false, true);
}

void TextPage::OnLeaving() {
    resizeTimer_->Stop();
    CloseFlyoutsExcept({});
}

void TextPage::OnResizeTimerTick() {
    resizeTimer_->Stop();
    auto buffer = std::make_shared<PixelBuffer>();
    auto handler = std::make_shared<OnCompleteApplyChangesAndSetupAfterResizeWindow>(
        ui::Window::Peek(), buffer, std::static_pointer_cast<TextPage>(shared_from_this()));
    ++resizeReplays_;
    ReworkAfterResize(buffer, handler);
}

void TextPage::OnCompleteApplyChangesAndSetupAfterResizeWindow::OnComplete() {
    auto dispatcher = window_ ? window_->Dispatcher() : nullptr;
    if (!dispatcher) return;
    dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page = page_, image = image_] {
        if (auto p = page.lock()) p->ApplyResizedImage(image);
    });
}

void TextPage::ApplyResizedImage(const std::shared_ptr<PixelBuffer>& image) {
    TakeResizedImage(image);
    const auto& state = AppState::Instance();
    LayoutImage(state.renderedImage.width, state.renderedImage.height);
}

void TextPage::ShowTextControls() {
    auto text = Text();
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

void TextPage::PlaceNewText() {
    auto box = Named("textTool"), viewer = Named("scrollViewer"), lamp = Named("lamp");
    PlacedBox b{Left(viewer) + (viewer->Width() - box->Width()) * 0.5,
                Top(viewer) + (viewer->Height() - box->Height()) * 0.5, box->Width(), box->Height(), 0};
    SetTextBox(b);
    SetLeft(lamp, b.left - lamp->Width() - 20);
    SetTop(lamp, b.top - lamp->Height() - 20);
    ShowShadowState(Text()->ShadowIsEnabled());
    PlaceHandles();
    PlaceShadowFromLamp();
    // A shadow left on by the last visit is drawn, as the record will have it.
    RenderShadowPreview();
    ShowTextControls();
}

void TextPage::RestoreFromItem(const morvex::TextItem& t, double e, bool full, bool scaleBlur) {
    auto text = Text();
    text->SetFontSize(e * t.fontSize);
    if (full) {
        text->SetTextString(t.text);
        text->SetSelectedFontFileName(t.fontFileName);
        text->SetSelectedFontName(t.fontName);
        if (!t.fontFamilyName.empty())
            text->SetSelectedFontFamilyName(std::make_shared<ui::FontFamily>(t.fontFamilyName));
        text->SetSelectedFillColorIndex(t.fillColorIndex);
        text->SetSelectedStrokeColorIndex(t.strokeColorIndex);
        text->SetSelectedFillColor(PaletteBrush(t.fillColorIndex));
        text->SetSelectedStrokeColor(PaletteBrush(t.strokeColorIndex));
        text->SetFillTransparency(t.fillTransparency);
        text->SetStrokeTransparency(t.strokeTransparency);
        text->SetTextScaleX(t.flipH ? -1 : 1);
        text->SetTextScaleY(t.flipV ? -1 : 1);
        if (t.alignment == 0) text->SetTextAlignment(ui::TextAlignment::Left);
        else if (t.alignment == 1) text->SetTextAlignment(ui::TextAlignment::Right);
        else if (t.alignment == 2) text->SetTextAlignment(ui::TextAlignment::Center);
        text->SetIsBold(t.isBold);
        text->SetIsItalic(t.isItalic);
    }
    UpdateLayout();
    const ui::Point origin = Named("selectedImage1")->TransformToVisual(Named("canvas")).TransformPoint({0, 0});
    const PlacedBox box{origin.X + e * t.left, origin.Y + e * t.top, e * t.width, e * t.height, t.angle};
    SetTextBox(box);
    text->SetShadowIsEnabled(false);
    const auto& s = t.shadow;
    if (s.shadowIsValid) {
        text->SetShadowBlurRadius(scaleBlur ? e * s.shadowBlurRadius : s.shadowBlurRadius);
        text->SetSelectedShadowColorIndex(s.shadowColorIndex);
        text->SetSelectedShadowColor(PaletteBrush(s.shadowColorIndex));
        text->SetShadowOpacity(s.shadowTransparency);
        const PlacedBox shadow{e * s.shadowLeft, e * s.shadowTop, e * s.shadowWidth, e * s.shadowHeight, t.angle};
        LampFromShadow(origin.X, origin.Y, {e * t.left, e * t.top, box.width, box.height, 0}, shadow);
        text->SetShadowIsEnabled(s.shadowIsEnabled);
    }
    ShowShadowState(text->ShadowIsEnabled());
    PlaceHandles();
    PlaceShadowFromLamp();
    RenderShadowPreview();
    ShowTextControls();
}

void TextPage::OnArrived() {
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
    auto payload = Args().IsReEdit && Args().Operation ? morvex::PayloadIf<morvex::CTextInfo>(*Args().Operation)
                                                       : nullptr;
    if (payload && !payload->items.empty()) {
        const auto& t = payload->items.front();
        RestoreFromItem(t, ScaleFor(state.renderedImage.width, t.imageWidth), true, false);
    } else {
        PlaceNewText();
    }
    Named("textTool")->SetVisibility(ui::Visibility::Visible);
    // The font catalogue loads on the first visit; every visit shows the first group.
    if (auto window = ui::Window::Peek(); auto dispatcher = window ? window->Dispatcher() : nullptr) {
        Text()->LoadGroups(dispatcher);
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [] {
            auto text = Text();
            if (auto groups = text->AllFonts(); groups && groups->Size() > 0) text->SelectGroup(groups->GetAt(0));
        });
    }
    arrived_ = true;
    CommitText();
}

void TextPage::CommitText() {
    auto box = FindName("textTool");
    if (!box) return;
    isChanged_ = true;
    auto text = Text();
    const auto& state = AppState::Instance();
    morvex::TextItem t;
    t.text = text->TextString();
    t.fontFileName = text->SelectedFontFileName();
    t.fontName = text->SelectedFontName();
    if (auto family = text->SelectedFontFamilyName()) t.fontFamilyName = family->Source();
    t.fontSize = float(text->FontSize());
    t.fillColorIndex = text->SelectedFillColorIndex();
    t.fillTransparency = float(text->FillTransparency());
    t.strokeTransparency = float(text->StrokeTransparency());
    t.imageWidth = float(state.renderedImage.width);
    t.imageHeight = float(state.renderedImage.height);
    t.flipH = text->TextScaleX() < 0;
    t.flipV = text->TextScaleY() < 0;
    t.alignment = AlignmentCode(text->TextAlignment());
    t.isBold = text->IsBold();
    t.isItalic = text->IsItalic();

    // Positions of the unrotated boxes relative to the picture.
    auto image = Named("selectedImage1"), shadow = Named("TextShadow");
    const ui::Point origin = image->TransformToVisual(Named("canvas")).TransformPoint({0, 0});
    t.angle = float(GetTextAngle());
    t.left = float(Left(box) - origin.X);
    t.top = float(Top(box) - origin.Y);
    t.width = float(box->Width());
    t.height = float(box->Height());
    t.shadow.shadowIsValid = true;
    t.shadow.shadowIsEnabled = text->ShadowIsEnabled();
    t.shadow.shadowLeft = float(Left(shadow) - origin.X);
    t.shadow.shadowTop = float(Top(shadow) - origin.Y);
    t.shadow.shadowWidth = float(shadow->Width());
    t.shadow.shadowHeight = float(shadow->Height());
    t.shadow.shadowColorIndex = text->SelectedShadowColorIndex();
    t.shadow.shadowTransparency = float(text->ShadowOpacity());
    t.shadow.shadowBlurRadius = float(text->ShadowBlurRadius());
    PushRecord(morvex::CTextInfo::Create({t}, 0, 0));
}

}  // namespace Velmora_
