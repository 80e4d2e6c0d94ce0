// The text's styling panels: fonts and font packs, colours and
// transparencies, attributes, textures, and where each panel opens.
#include <algorithm>

#include "Data/BrushDataSource.h"
#include "Data/TextPageDataSource.h"
#include "app/UiAccessors.h"
#include "pages/PackGroups.h"
#include "pages/TextPage.h"

namespace Velmora_ {

using namespace placed;

namespace {

// Shared by the flyout and its two grids in OpenFlyout; the grids are made 4 shorter so that they
// fit inside the panel.
constexpr int32_t kFontsPanelHeight = 220;

}  // namespace

// The fill and the stroke share one flyout and one slider, and colorTarget_ tells the change
// handlers which of them to write. It is set before the slider moves, so that a change notice from
// the slider lands on the fill. The model holds a fraction and the slider a percentage: 0.25 shows
// as 25.
void TextPage::OpenFillTools() {
    colorTarget_ = 0;
    BeginStoryboard("animOpenFillTools");
    Named<ui::Slider>("fillTransparencySlider")->SetValue(Text()->FillTransparency() * 100);
    OpenFlyout("fillToolsFlyout");
}

// Target 1 sends later colour picks and slider moves to the stroke. The slider is loaded afresh
// because it may still show the fill's value.
void TextPage::OpenStrokeTools() {
    colorTarget_ = 1;
    BeginStoryboard("animOpenFillTools");
    Named<ui::Slider>("fillTransparencySlider")->SetValue(Text()->StrokeTransparency() * 100);
    OpenFlyout("fillToolsFlyout");
}

// Turns the slider's percentage back into a fraction, so 40 is stored as 0.4, for the part chosen
// when the panel was opened.
void TextPage::OnFillTransparencyChanged(double v) {
    if (colorTarget_ == 0) Text()->SetFillTransparency(v / 100);
    else Text()->SetStrokeTransparency(v / 100);
    CommitText();
}

// Stores the brush together with its palette index, so the two must be changed as a pair. Targets
// 0 and 1 are the fill and the stroke; other values mean the shadow.
void TextPage::OnColorPicked(int32_t index) {
    auto text = Text();
    const auto brush = ColorBrushAt(index);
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

void TextPage::SetInvert(bool invert) {
    Text()->SetInvert(invert);
    CommitText();
}

// A null group is ignored. The pack offer comes first and gets the popup to use for the internet
// message; the group is then selected whatever came of the offer.
void TextPage::OnFontGroupPicked(const std::shared_ptr<Data::TextPageDataGroup>& group) {
    if (!group) return;
    OfferPackGroupOf(group, L"Fonts", Named<ui::Popup>("messageCheckInternetAccess"));
    Text()->SelectGroup(group);
}

// Sets the file, the name and the family together, since they describe one font. It neither refits
// the box nor commits; both callers do that afterwards.
void TextPage::TakeFont(const Data::TextPageDataItem& item) {
    auto t = Text();
    t->SetSelectedFontFileName(item.FontFilePath());
    t->SetSelectedFontName(item.FontName());
    t->SetSelectedFontFamilyName(std::make_shared<ui::FontFamily>(item.FontFamilyName()));
}

// Handles a pick that also ends the choice: the panel closes before the commit. A picked object
// that is not a font item changes nothing. The box is refitted after the font is taken, because
// the new font can change the text's size.
void TextPage::OnFontPicked(const ui::Inspectable& picked) {
    auto item = std::dynamic_pointer_cast<Data::TextPageDataItem>(picked);
    if (!item) return;
    TakeFont(*item);
    FitBoxToText();
    RenderShadowPreview();
    ClosePopup("fontsFlyout");
    CommitText();
}

// Applies the list's current selection like OnFontPicked but leaves the panel open, so that
// further fonts can be tried. A null list or an empty selection is ignored.
void TextPage::OnFontSelected(const std::shared_ptr<ui::ListViewBase>& list) {
    auto item = list ? std::dynamic_pointer_cast<Data::TextPageDataItem>(list->SelectedItem()) : nullptr;
    if (!item) return;
    TakeFont(*item);
    FitBoxToText();
    RenderShadowPreview();
    CommitText();
}

// Names other than Italic and Oblique fall back to Normal.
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
    // The regular weight stays in force for a name outside the table; "Bold" gives 700, while
    // "Normal" matches no entry and gives 400.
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
    // The table leaves out 5, the normal width between SemiCondensed at 4 and SemiExpanded at 6,
    // so an unlisted name ends up there.
    int32_t stretch = 5;
    for (const auto& [n, s] : stretches)
        if (name == n) stretch = s;
    Text()->SetFontStretch(static_cast<Data::TextFontStretch>(stretch));
    CommitText();
}

// Closes a panel only if its name is in this list; another name is passed over without effect.
void TextPage::CloseFlyout(const std::string& name) {
    for (const char* f : {"textEditorFlyout", "textAttrFlyout", "fontsFlyout", "colorsFlyout", "texturesFlyout"})
        if (name == f) ClosePopup(name);
}

void TextPage::OnFlyoutsClosed(const std::string& keep) {
    // A tool whose panel closed is let go, so that the next click opens it again.
    static const std::pair<const char*, const char*> tools[] = {{"Fonts", "fontsFlyout"},
                                                                {"TextAttr", "textAttrFlyout"},
                                                                {"Style", "styleToolsFlyout"},
                                                                {"Fill", "fillToolsFlyout"},
                                                                {"Shadow", "shadowToolsFlyout"}};
    // The tool that owns the kept panel stays checked. With "fillToolsFlyout" kept, Fill is left
    // alone and a checked Fonts, TextAttr, Style or Shadow button is released. A button missing
    // from the page is skipped.
    for (const auto& [tool, panel] : tools)
        if (keep != panel)
            if (auto radio = FindName<ui::ToggleButton>(tool); radio && radio->IsChecked() == true)
                radio->SetIsChecked(false);
}

void TextPage::SizeElement(const char* name, double width, double height) {
    auto e = Named(name);
    e->SetWidth(width);
    e->SetHeight(height);
}

void TextPage::OnTextureGroupPicked(const ui::Inspectable& item) {
    // A texture group shows its textures; a texture itself changes nothing here.
    auto g = std::dynamic_pointer_cast<::Data::BrushDataGroup>(item);
    if (!g) return;
    // The pack is dealt with before the grid is given the group's items.
    OpenBrushPackGroup(g, L"Textures", true, Named<ui::Popup>("messageCheckInternetAccess"));
    Named<ui::ListViewBase>("textureGridView")->SetItemsSource(g->Items());
}

// Two grids are stacked in the panel: 100 and 135 high, plus 4 to spare, make its 239. In a window
// 1366 wide the grids are 1362 wide and the slide starts at -1366, a full panel width to the left.
void TextPage::OpenTexturesPanel() {
    auto window = ui::Window::Peek();
    const int32_t w = static_cast<int32_t>(window ? window->Bounds().Width : 0);
    SizeElement("texturesFlyout", w, 239);
    SizeElement("textureGridView", w - 4, 100);
    SizeElement("textureGroupsGridView", w - 4, 135);
    // Without a brush source both grids keep the items they had. The lower level is filled only
    // when a texture group is already selected.
    if (auto brushes = Brushes()) {
        Named<ui::ListViewBase>("textureGroupsGridView")->SetItemsSource(brushes->AllTextures());
        if (auto g = brushes->SelectedTextureGroup()) Named<ui::ListViewBase>("textureGridView")->SetItemsSource(g->Items());
    }
    PlaceFlyout(Named("Style"), "texturesFlyout");
    BeginStoryboard("animOpenTextures", "animOpenTexturesFrom", -w);
}

// Sizes the named panel, places it and then starts its animation. The size has to be set before
// PlaceFlyout, which reads the popup's size to work out its position. Names without a branch of
// their own open at the Style button with no animation from here; OpenFillTools and
// OpenStrokeTools start theirs before calling.
void TextPage::OpenFlyout(const std::string& name) {
    auto window = ui::Window::Peek();
    const double W = window ? window->Bounds().Width : 0;
    if (name == "fontsFlyout") {
        // The font groups and the chosen group's fonts in a band as wide as
        // the window, slid in from half its width; the text stays in view.
        const int32_t hw = static_cast<int32_t>(W * 0.5), w = static_cast<int32_t>(W);
        SizeElement("fontsFlyout", w, kFontsPanelHeight);
        SizeElement("fontGroupsGridView", 135, kFontsPanelHeight - 4);
        // The 139 is the group list's 135 plus 4 to spare: a window 1366 wide leaves 1227 for the
        // fonts. The lower limit of 0 keeps the width from going negative in a window narrower
        // than 139.
        SizeElement("fontGridView", std::max(0, w - 139), kFontsPanelHeight - 4);
        PlaceFlyout(Named("Fonts"), name);
        BeginStoryboard("animOpenFont", "animOpenFontFrom", -hw);
    } else if (name == "colorsFlyout") {
        // The palette, as wide as the window, slid in from its left edge.
        const int32_t w = static_cast<int32_t>(W);
        SizeElement("colorsFlyout", w, 120);
        SizeElement("colorsGridView", w - 4, 116);
        // The size is checked before GetAt(0), since an empty collection has no first group to
        // show.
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

// Closes the other flyouts, puts the popup at its anchor and then overrides that position for the
// panels that need their own. A null anchor skips these overrides. The popup opens last, so that
// it appears at its final place.
void TextPage::PlaceFlyout(const ui::UIElementPtr& anchor, const std::string& name) {
    CloseFlyoutsExcept(name);
    auto popup = Named<ui::Popup>(name);
    PlaceOverAnchor(popup, anchor);
    if (anchor) {
        auto window = ui::Window::Peek();
        const double W = window ? window->Bounds().Width : 0, H = window ? window->Bounds().Height : 0;
        const auto [pw, ph] = PopupSize(popup);
        if (name == "colorsFlyout") {
            SetLeft(popup, 0);
            // The panel's lower edge rests on the tool bar: in a window 768 high, with a panel of
            // 120 and a bar of 90, the top is 558.
            SetTop(popup, H - ph - Named("textControls")->Height());
        } else if (name == "fontsFlyout") {
            // Over the tool bar, or at the window's top when the text lies in that band.
            SetLeft(popup, 0);
            const double top = GetElementBounds(Named("textControls")).Y - ph;
            const ui::Rect text = GetElementBounds(Named("textTool"));
            // Tests whether the text and the band overlap vertically. With the bar at 678 and a
            // panel 220 high, the band starts at 458; text from 400 to 500 reaches into it, so the
            // panel goes to 0. Text that merely touches the band's edge does not count.
            SetTop(popup, text.Y + text.Height > top && text.Y < top + ph ? 0 : top);
        } else if (name == "texturesFlyout") {
            // Only the left edge is overridden; the top stays where PlaceOverAnchor put it.
            SetLeft(popup, 0);
        } else if (name == "textEditorFlyout") {
            SetLeft(popup, W * 0.5 - pw * 0.5);
            // Centred across the window, with the lower edge 90 above the window's bottom.
            SetTop(popup, (H - 90) - ph);
        }
    }
    popup->SetIsOpen(true);
}

}  // namespace Velmora_
