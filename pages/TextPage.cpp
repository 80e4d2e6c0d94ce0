/*
 * Runs the page that lays one text over a picture and records it after each change. The
 * constructor ties the controls to the shared text settings, and most of their handlers pass
 * through Redraw, which applies the change, fits the box, draws the shadow and commits. Arrival
 * restores the text of a record opened again for editing, or else places a new one. CommitText
 * copies the settings into a record and RestoreFromItem copies a record back, so a field added to
 * one needs its counterpart in the other.
 */
#include "pages/TextPage.h"

#include "Data/BrushDataSource.h"
#include "Data/EffectsPageDataSource.h"
#include "Data/TextPageDataSource.h"
#include "app/Common/AppState.h"
#include "pages/PageWiring.h"

namespace Velmora_ {

using namespace placed;

// RestoreFromItem reads these codes back, so the two must change together. An alignment without a
// code of its own is saved as 0 and returns as Left.
int32_t TextPage::AlignmentCode(ui::TextAlignment a) {
    switch (a) {
        case ui::TextAlignment::Right: return 1;
        case ui::TextAlignment::Center: return 2;
        default: return 0;
    }
}

TextPage::TextPage()
    : PlacedItemPage("pages/TextPage.xaml", "textTool", "TextShadow",
                     {"textEditorFlyout", "textAttrFlyout", "fontsFlyout", "colorsFlyout", "texturesFlyout",
                      "fillToolsFlyout", "shadowToolsFlyout", "styleToolsFlyout"}) {
    using ui::Inspectable;
    // The handlers outlive the constructor, so they capture these helper lambdas by value; a
    // reference would dangle once it returns.
    auto text = [] { return Text(); };
    // Controls shown to match the text (ShowTextControls) change nothing.
    auto user = [this](std::function<void(bool)> f) {
        // The flag is read when the control fires, not when it is wired, so one wrapper serves
        // both the user's changes and those made by ShowTextControls.
        return [this, f](bool on) {
            if (!showingControls_) f(on);
        };
    };
    auto userValue = [this](std::function<void(double)> f) {
        return [this, f](double v) {
            if (!showingControls_) f(v);
        };
    };
    auto align = [this, text, user](ui::TextAlignment a) {
        return user([this, text, a](bool on) {
            // Only switching a button on sets an alignment; switching one off does not say which
            // should follow.
            if (on) Redraw([text, a] { text()->SetTextAlignment(a); });
        });
    };
    wiring::Clicks(*this, {
        {"homeButton", [this] { StandardHome(); }},
        {"okButton", [this] { StandardOk(); }},
        {"fillColorButton", [this] { OpenFlyout("colorsFlyout"); }},
        {"strokeColorButton", [this] { OpenFlyout("colorsFlyout"); }},
    });
    wiring::Checks(*this, {
        {"Fonts", user([this](bool on) { if (on) OpenFlyout("fontsFlyout"); }), true},
        {"TextAttr", user([this](bool on) { if (on) OpenFlyout("textAttrFlyout"); }), true},
        {"Style", user([this](bool on) { if (on) OpenFlyout("styleToolsFlyout"); }), true},
        {"Fill", user([this](bool on) { if (on) OpenFillTools(); }), true},
        {"Shadow", user([this](bool on) { if (on) OpenShadowTools(); }), true},
        {"fontBold", user([this, text](bool on) {
             Redraw([text, on] {
                 // Bold is kept twice, as a weight and as a flag. The drawing and the record take
                 // the flag, so both have to be set together.
                 text()->SetFontWeight(Data::TextFontWeight{uint16_t(on ? 700 : 400)});
                 text()->SetIsBold(on);
             });
         }), true},
        {"fontItalic", user([this, text](bool on) {
             Redraw([text, on] {
                 text()->SetFontStyle(on ? Data::TextFontStyle::Italic : Data::TextFontStyle::Normal);
                 text()->SetIsItalic(on);
             });
         }), true},
        {"textFlipH", user([this, text](bool on) { Redraw([text, on] { text()->SetTextScaleX(on ? -1 : 1); }); }), true},
        {"textFlipV", user([this, text](bool on) { Redraw([text, on] { text()->SetTextScaleY(on ? -1 : 1); }); }), true},
        {"textAlignmentLeft", align(ui::TextAlignment::Left), true},
        {"textAlignmentCenter", align(ui::TextAlignment::Center), true},
        {"textAlignmentRight", align(ui::TextAlignment::Right), true},
    });
    // The transparency and shadow sliders run in hundredths, so 35 on the blur slider is stored as
    // 0.35. The font size is passed on as it is.
    wiring::Values(*this, {
        {"fontSizeSlider", userValue([this, text](double v) { Redraw([text, v] { text()->SetFontSize(v); }); })},
        {"fillTransparencySlider", userValue([this](double v) { OnFillTransparencyChanged(v); })},
        {"shadowBlurRadiusSlider",
         userValue([this, text](double v) { Redraw([text, v] { text()->SetShadowBlurRadius(v / 100); }); })},
        {"shadowOpacitySlider",
         userValue([this, text](double v) { Redraw([text, v] { text()->SetShadowOpacity(v / 100); }); })},
    });
    wiring::Items(*this, {
        {"fontGridView", [this](const Inspectable& item) { OnFontPicked(item); }},
        {"fontGroupsGridView", [this](const Inspectable& item) {
             // An item of another type fails the cast and is ignored.
             if (auto g = std::dynamic_pointer_cast<Data::TextPageDataGroup>(item)) OnFontGroupPicked(g);
         }},
        {"colorsGridView", [this](const Inspectable& item) {
             if (auto c = std::dynamic_pointer_cast<::Data::BrushDataItem>(item)) OnColorPicked(c->ColorIndex());
         }},
        {"textureGroupsGridView", [this](const Inspectable& item) { OnTextureGroupPicked(item); }},
    });
    wiring::Drags(*this, {{"TextBox", [this](const ui::ManipulationDelta& d) { MoveItem(d); }}});
    Named<ui::TextBox>("userText")->TextChanged += [this](const Inspectable&, ui::TextChangedEventArgs&) {
        // Without this check, filling the entry from the settings would count as typing and could
        // add a record.
        if (!showingControls_) OnTextChangedByUser();
    };
    // The text is typed in the entry that a tap on it opens.
    Named("TextBox")->Tapped += [this](const Inspectable&, ui::TappedRoutedEventArgs&) { OpenTextEditor(); };
}

std::shared_ptr<Data::TextPageDataSource> TextPage::Text() { return Data::TextPageDataSource::GetInstance(); }

Data::PlacedItemSettings& TextPage::Look() { return *Text(); }

// The order matters: the box is fitted to the changed text, the shadow is drawn for the fitted
// box, and the commit records the result. The text itself needs no call here because CommitText
// draws it.
void TextPage::Redraw(const std::function<void()>& change) {
    change();
    FitBoxToText();
    RenderShadowPreview();
    CommitText();
}

void TextPage::OnArrived() {
    auto& state = AppState::Instance();
    ArriveWithImage();
    // Stays null unless the page was opened to edit an existing operation and that operation holds
    // a text; a null or empty payload leads to a new text below.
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
        // Queued, so it runs after this method has returned. It captures nothing of the page and
        // fetches the settings anew, and it copes with a font list that is null or empty.
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [] {
            auto text = Text();
            if (auto groups = text->AllFonts(); groups && groups->Size() > 0) text->SelectGroup(groups->GetAt(0));
        });
    }
    arrived_ = true;
    // Records the text as it stands on arrival, before the user has changed anything.
    CommitText();
}

void TextPage::PlaceNewText() {
    CentreNewItem();
    // Brings the layout up to date first, so that FitBoxToText measures the text control in its
    // current state.
    UpdateLayout();
    FitBoxToText();
    ShowShadowState(Text()->ShadowIsEnabled());
    // FitBoxToText places the handles and the shadow only when it enlarges the box, so both are
    // placed here for a text that already fits.
    PlaceHandles();
    PlaceShadowFromLamp();
    // A shadow left on by the last visit is drawn, as the record will have it.
    RenderShadowPreview();
    ShowTextControls();
}

// Without full, only the font size and the placement come from the record, and the wording, font,
// colours and flips stay as the settings have them. It does not commit.
void TextPage::RestoreFromItem(const morvex::TextItem& t, double e, bool full, bool scaleBlur) {
    auto text = Text();
    // The recorded size belongs to the recorded picture width, and e converts it: 24 with e at 1.5
    // becomes 36.
    text->SetFontSize(e * t.fontSize);
    if (full) {
        text->SetTextString(t.text);
        text->SetSelectedFontFileName(t.fontFileName);
        text->SetSelectedFontName(t.fontName);
        // A record without a family name leaves the current family in place. CommitText writes
        // such a record when no family is set.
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
        // A code other than 0, 1 or 2 leaves the alignment unchanged.
        if (t.alignment == 0) text->SetTextAlignment(ui::TextAlignment::Left);
        else if (t.alignment == 1) text->SetTextAlignment(ui::TextAlignment::Right);
        else if (t.alignment == 2) text->SetTextAlignment(ui::TextAlignment::Center);
        text->SetIsBold(t.isBold);
        text->SetIsItalic(t.isItalic);
    }
    // Comes before the drawing below, since both previews depend on the box and the shadow
    // settings.
    RestorePlacement(t, e, true, scaleBlur);
    ShowShadowState(text->ShadowIsEnabled());
    PlaceHandles();
    PlaceShadowFromLamp();
    RenderTextPreview();
    RenderShadowPreview();
    ShowTextControls();
}

// Each call pushes a complete record with one text item, not a difference from the last one.
// Without the textTool element it returns before drawing or recording anything.
void TextPage::CommitText() {
    if (!FindName("textTool")) return;
    RenderTextPreview();
    isChanged_ = true;
    auto text = Text();
    morvex::TextItem t;
    t.text = text->TextString();
    t.fontFileName = text->SelectedFontFileName();
    t.fontName = text->SelectedFontName();
    if (auto family = text->SelectedFontFamilyName()) t.fontFamilyName = family->Source();
    t.fontSize = float(text->FontSize());
    t.fillColorIndex = text->SelectedFillColorIndex();
    t.fillTransparency = float(text->FillTransparency());
    t.strokeTransparency = float(text->StrokeTransparency());
    // The record keeps a flip as a yes or no, the settings as the sign of a scale; RestoreFromItem
    // turns it back into -1 or 1.
    t.flipH = text->TextScaleX() < 0;
    t.flipV = text->TextScaleY() < 0;
    t.alignment = AlignmentCode(text->TextAlignment());
    t.isBold = text->IsBold();
    t.isItalic = text->IsItalic();
    FillPlacement(t);
    PushRecord(morvex::CTextInfo::Create({t}, 0, 0));
}

// Rescales from the newest record, not from the values on screen, so repeated size changes do not
// build up rounding errors. Without a text record nothing changes.
void TextPage::ReplaceFromNewest(int32_t shownWidth) {
    const auto newest = NewestRecord();
    auto payload = newest ? morvex::PayloadIf<morvex::CTextInfo>(*newest) : nullptr;
    if (!payload || payload->items.empty()) return;
    RestoreFromItem(payload->items.front(), ScaleFor(shownWidth, payload->items.front().imageWidth), false, true);
}

}  // namespace Velmora_
