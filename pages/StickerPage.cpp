/*
 * Places one sticker on the picture and writes its look and placement to the history. The look
 * lives in the shared StickerPageDataSource: handlers change it there, redraw what is affected,
 * and CommitSticker copies it into a new record. RestoreFromItem is the way back from a record to
 * the settings and the screen, in full when a record is opened again and for the placement alone
 * from ReplaceFromNewest. A setting therefore has to be written before the commit that should
 * carry it.
 */
#include "pages/StickerPage.h"

#include "Data/BrushDataSource.h"
#include "Data/EffectsPageDataSource.h"
#include "Data/StickerPageDataSource.h"
#include "app/Common/AppState.h"
#include "pages/CatalogTitles.h"
#include "pages/PageWiring.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

using namespace placed;

StickerPage::StickerPage()
    : PlacedItemPage("pages/StickerPage.xaml", "shapeTool", "ShapeShadow",
                     {"stickersFlyout", "stylesFlyout", "colorsFlyout", "texturesFlyout", "fillToolsFlyout",
                      "shadowToolsFlyout", "alignmentToolsFlyout", "geometryToolsFlyout", "styleToolsFlyout"}) {
    using ui::Inspectable;
    // The panels slide in along their own transforms.
    for (const char* name : {"stickerStackPanel", "colorsGridView", "stylesGridView", "textureStackPanel"})
        TransformOf(name);
    renderTimer_ = ui::DispatcherTimer::Create();
    renderTimer_->SetInterval(ui::TimeSpan::FromSeconds(0.5));
    // A DispatcherTimer repeats until it is stopped, so the tick stops it first and each start
    // leads to one redraw of both previews.
    renderTimer_->Tick += [this](const Inspectable&, ui::EventArgs&) {
        renderTimer_->Stop();
        RenderShadowPreview();
        RenderFillPreview();
    };
    // The toggles are cleared here, on the popup's own event, so they also come up when it closes
    // without a click on them.
    Named<ui::Popup>("fillToolsFlyout")->Closed += [this](const Inspectable&, ui::EventArgs&) {
        Named<ui::ToggleButton>("Fill")->SetIsChecked(false);
        Named<ui::ToggleButton>("Stroke")->SetIsChecked(false);
    };
    // Both colour buttons open the same list, and this handler is not told which of them was
    // pressed.
    auto openColors = [this] {
        OpenListPanel("colorsFlyout", {"colorsGridView"}, "animOpenColorFrom", "animOpenColor", Named("styleTools"));
    };
    // The built-in group has no catalogue title.
    if (auto fit = std::dynamic_pointer_cast<TitleFitConverter>(FindResource("groupTitleFit"))) {
        fit->SetWidth(1e6);
        fit->SetFallback([](const ui::Inspectable&) { return std::wstring(L"Built-in"); });
    }
    wiring::Checks(*this, {
        {"Stickers", [this](bool) {
             OpenListPanel("stickersFlyout", {"stickerGroupsGridView", "stickerGridView"}, "animOpenStickerFrom",
                           "animOpenSticker", Named("Stickers"));
         }},
        {"shapeAlignment", [this](bool) { OpenFlyout("alignmentToolsFlyout", "shapeAlignment"); }},
        {"shapeGeometry", [this](bool) { OpenFlyout("geometryToolsFlyout", "shapeGeometry"); }},
        {"styleTools", [this](bool) { OpenFlyout("styleToolsFlyout", "styleTools"); }},
        {"Fill", [this](bool) { OpenFillTools(0); }},
        {"Stroke", [this](bool) { OpenFillTools(1); }},
        {"Shadow", [this](bool) { OpenShadowTools(); }},
    });
    wiring::Clicks(*this, {
        {"homeButton", [this] { StandardHome(); }},
        {"okButton", [this] { StandardOk(); }},
        // A flip shows at once and reaches the record at the next commit.
        {"textFlipH", [this] { Stickers()->SetStickerScaleX(-Stickers()->StickerScaleX()), ShowFlip(); }},
        {"textFlipV", [this] { Stickers()->SetStickerScaleY(-Stickers()->StickerScaleY()), ShowFlip(); }},
        {"shapeInvert", [this] {
             // The flag is read before it changes, so each click picks the opposite call. The
             // commit comes last because the record takes the new flag from the settings.
             if (Stickers()->Invert()) DisableInvert();
             else EnableInvert();
             RenderFillPreview();
             CommitSticker();
         }},
        {"shapeFitToImage", [this] { PrepareSticker(), CommitSticker(); }},
        {"shapeStretchToImage", [this] { StretchToImage(); }},
        {"fillColorButton", openColors},
        {"strokeColorButton", openColors},
    });
    wiring::Drags(*this, {{"ShapeFill", [this](const ui::ManipulationDelta& d) { MoveItem(d); }}});
    wiring::Values(*this, {
        {"shadowBlurRadiusSlider", [this](double v) {
             // The slider counts in hundredths: 40 is stored as 0.4.
             Stickers()->SetShadowBlurRadius(v / 100), RenderShadowPreview(), CommitSticker();
         }},
        {"shadowOpacitySlider", [this](double v) {
             Stickers()->SetShadowOpacity(v / 100), RenderShadowPreview(), CommitSticker();
         }},
        {"fillTransparencySlider", [this](double v) { OnFillTransparencyChanged(v); }},
    });
    wiring::Items(*this, {
        {"textureGridView", [this](const Inspectable&) { CommitSticker(); }},
        {"textureGroupsGridView", [this](const Inspectable& item) { OnTextureGroupPicked(item); }},
        {"colorsGridView", [this](const Inspectable& item) {
             // An item of another type casts to null and is ignored.
             if (auto c = std::dynamic_pointer_cast<::Data::BrushDataItem>(item)) OnColorPicked(c->ColorIndex());
         }},
        {"stylesGridView", [this](const Inspectable& item) {
             ApplyStyle(std::dynamic_pointer_cast<Data::StickerPageDataItem>(item));
         }},
        {"stickerGridView", [this](const Inspectable& item) {
             OnStickerPicked(std::dynamic_pointer_cast<Data::StickerPageDataItem>(item));
         }},
        {"stickerGroupsGridView", [this](const Inspectable& item) {
             OnStickerGroupPicked(std::dynamic_pointer_cast<Data::StickerPageDataGroup>(item));
         }},
    });
}

// The settings outlive the page, so a new sticker starts with the look already held there.
std::shared_ptr<Data::StickerPageDataSource> StickerPage::Stickers() { return Data::StickerPageDataSource::GetInstance(); }

Data::PlacedItemSettings& StickerPage::Look() { return *Stickers(); }

void StickerPage::OnArrived() {
    auto& state = AppState::Instance();
    ArriveWithImage();
    // A record without a sticker item places a new sticker.
    auto payload = Args().IsReEdit && Args().Operation ? morvex::PayloadIf<morvex::CStickerInfo>(*Args().Operation)
                                                       : nullptr;
    if (payload && !payload->items.empty()) {
        const auto& item = payload->items.front();
        // A re-edited record brings its whole look back. Its placement is scaled from the picture
        // width it was recorded at to the present one, with the blur left unscaled.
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
        // The first group is shown from a queued call, after this method has returned to the
        // dispatcher. The weak pointer lets the page go away before then, and an empty catalogue
        // shows no group.
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal,
                             [page = std::weak_ptr<StickerPage>(std::static_pointer_cast<StickerPage>(shared_from_this()))] {
                                 auto p = page.lock();
                                 auto groups = Stickers()->AllStickers();
                                 if (p && groups && groups->Size() > 0) p->ShowGroup(groups->GetAt(0));
                             });
    }
    arrived_ = true;
    // The sticker goes to the history on arrival, before the user has touched anything.
    Commit();
    // Both cases are applied, so the page matches the stored flag whatever it showed before.
    if (Stickers()->Invert()) EnableInvert();
    else DisableInvert();
    Named<ui::ToggleButton>("Stickers")->SetIsChecked(true);
}

// Nothing is recorded here; OnArrived commits once the sticker is in place.
void StickerPage::PlaceNewSticker() {
    if (Stickers()->ShadowIsEnabled()) ShowShadowState(true);
    CentreNewItem();
    PlaceHandles();
    PlaceShadowFromLamp();
    RenderShadowPreview();
    PrepareSticker();
}

// Without full, the colours, shape, flips and invert flag stay as they are in the settings, and
// only what RestorePlacement handles is taken from the item.
void StickerPage::RestoreFromItem(const morvex::StickerItem& item, double e, bool full, bool scaleBlur) {
    auto s = Stickers();
    if (full) {
        s->SetShapeData(item.data);
        s->SetStickerPath(item.filePath);
        // The index goes into the next record, while the brush looked up from it is the colour
        // itself, so the two have to be set together.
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
    // Read before RestorePlacement, which can change the flag. The shadow state is then shown
    // again only if it differs, or in a full restore.
    const bool wasEnabled = s->ShadowIsEnabled();
    RestorePlacement(item, e, full, scaleBlur);
    if (full || s->ShadowIsEnabled() != wasEnabled) ShowShadowState(s->ShadowIsEnabled());
    PlaceHandles();
    PlaceShadowFromLamp();
    RenderShadowPreview();
    RenderFillPreview();
    // Clipping comes last because it reads the position, size and turn that the shadow has just
    // been given.
    ClipSticker();
}

// The shape and the shadow have separate boxes and turns, so each gets its own clip. Commit() runs
// this before recording; handlers that call CommitSticker directly do not.
void StickerPage::ClipSticker() {
    ClipToPicture("ShapeFill", ItemBox());
    auto shadow = Named("ShapeShadow");
    ClipToPicture("ShapeShadow",
                  {Left(shadow), Top(shadow), shadow->Width(), shadow->Height(), TransformOf("ShapeShadow")->Rotation});
}

void StickerPage::CommitSticker() {
    // Without the sticker's element on the page there is nothing to record.
    if (!FindName("shapeTool")) return;
    isChanged_ = true;
    auto s = Stickers();
    morvex::StickerItem item;
    item.filePath = s->StickerPath();
    item.data = s->ShapeData();
    item.fillColorIndex = s->SelectedFillColorIndex();
    item.strokeColorIndex = s->SelectedStrokeColorIndex();
    item.fillTransparency = float(s->FillTransparency());
    item.strokeTransparency = float(s->StrokeTransparency());
    // Only the sign of the scale is kept: -1 is recorded as flipped, and RestoreFromItem turns
    // that into -1 again.
    item.flipH = s->StickerScaleX() < 0;
    item.flipV = s->StickerScaleY() < 0;
    item.invert = s->Invert();
    // Adds the placement to the item, which up to here holds only the look.
    FillPlacement(item);
    PushRecord(morvex::CStickerInfo::Create({item}, 0, 0));
}

void StickerPage::LayoutItemImage(int32_t w, int32_t h) {
    LayoutImage(w, h);
    // The two invert layers take the picture's size, so they have to be resized with it at each
    // layout.
    for (const char* name : {"InvertSelectedImage", "InvertFill"}) {
        auto e = Named(name);
        e->SetWidth(w);
        e->SetHeight(h);
        e->SetMargin({17, 10, 0, 0});
    }
    PlaceViewer();
    PlaceBars("stickerControls");
}

// Works from the newest record and not from the box on screen, so rounding does not build up over
// repeated size changes. If that record is no sticker record or holds no item, the box stays as it
// is.
void StickerPage::ReplaceFromNewest(int32_t shownWidth) {
    const auto newest = NewestRecord();
    auto payload = newest ? morvex::PayloadIf<morvex::CStickerInfo>(*newest) : nullptr;
    if (!payload || payload->items.empty()) return;
    RestoreFromItem(payload->items.front(), ScaleFor(shownWidth, payload->items.front().imageWidth), false, true);
}

void StickerPage::OnLeaving() {
    // A tick still pending would draw previews for a page that is being left.
    renderTimer_->Stop();
    PlacedItemPage::OnLeaving();
}

}  // namespace Velmora_
