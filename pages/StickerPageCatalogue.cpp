// The sticker catalogue: sticker and texture groups with their pack
// downloads, the sticker choice, and the panels over the tool bar.
#include "Data/BrushDataSource.h"
#include "Data/StickerPageDataSource.h"
#include "app/UiAccessors.h"
#include "pages/PackGroups.h"
#include "pages/StickerPage.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

using namespace placed;

// The shape is stored first, because the box, the thumbnails and the record that follow all depend
// on it. Items of another type arrive here as null and change nothing.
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
    // Assigning the same source again would count as no change, so the list is emptied first to
    // make it build its items anew. The old previews are dropped before that, so the new items do
    // not pick them up.
    styles->SetItemsSource(nullptr);
    styles->SetItemsSource(FindResource("stylesViewSource"));
}

void StickerPage::OnStickerGroupPicked(const std::shared_ptr<Data::StickerPageDataGroup>& group) {
    if (!group) return;
    OfferPackGroupOf(group, L"Stickers", Named<ui::Popup>("messageCheckInternetAccess"));
    // The group is listed whatever comes of the pack offer.
    ShowGroup(group);
}

// Also called on arrival, where the first group is listed without a pack offer. The group must not
// be null; both callers check that.
void StickerPage::ShowGroup(const std::shared_ptr<Data::StickerPageDataGroup>& group) {
    Stickers()->SelectGroup(group);
    SetViewSource("stickersViewSource", group->Items());
}

void StickerPage::OnTextureGroupPicked(const ui::Inspectable& item) {
    auto g = std::dynamic_pointer_cast<::Data::BrushDataGroup>(item);
    if (!g) return;
    OpenBrushPackGroup(g, L"Textures", true, Named<ui::Popup>("messageCheckInternetAccess"));
    // Picking a group only fills the texture list; the record is written when a texture itself is
    // picked.
    SetViewSource("texturesViewSource", g->Items());
}

// Sets widths and lists before the panel opens, then starts its slide. With no window the width is
// 0.
void StickerPage::OpenListPanel(const std::string& flyout, const std::vector<std::string>& lists, const char* slide,
                                const char* storyboard, const ui::UIElementPtr& anchor) {
    auto window = ui::Window::Peek();
    const double w = window ? window->Bounds().Width : 0;
    Named(flyout)->SetWidth(w);
    if (auto panel = Named<ui::Popup>(flyout)->Child()) panel->SetWidth(w);
    for (const auto& l : lists) Named(l)->SetWidth(w);
    if (flyout == "colorsFlyout")
        if (auto brushes = Brushes(); brushes && brushes->AllColors()->Size() > 0)
            SetViewSource("colorsViewSource", brushes->AllColors());
    if (flyout == "texturesFlyout")
        if (auto brushes = Brushes()) {
            SetViewSource("textureGroupsViewSource", brushes->AllTextures());
            if (auto g = brushes->SelectedTextureGroup()) SetViewSource("texturesViewSource", g->Items());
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
    // A flyout that is not in the table opens without an animation.
    for (const auto& [flyout, sb] : storyboards)
        if (name == flyout) BeginStoryboard(sb);
    PlaceFlyout(Named(anchor), name);
}

void StickerPage::PlaceFlyout(const ui::UIElementPtr& anchor, const std::string& name) {
    // Other flyouts close first, so one panel is open at a time.
    CloseFlyoutsExcept(name);
    auto popup = Named<ui::Popup>(name);
    popup->SetIsOpen(true);
    // The anchor decides the place of the small flyouts. For the four list panels the left edge is
    // then overridden, so a new panel of full width has to be added to the test below.
    PlaceOverAnchor(popup, anchor);
    // The list panels are as wide as the window.
    if (name == "stickersFlyout" || name == "stylesFlyout" || name == "colorsFlyout" || name == "texturesFlyout")
        SetLeft(popup, 0);
}

}  // namespace Velmora_
