/*
 * Fills three bindable lists of groups, for colours, textures and backgrounds, from the palette,
 * the pack manager and the asset catalogues. Initialize stores the dispatcher and posts the
 * building steps to it, groups before items. Afterwards single assets can be looked up or added on
 * demand, and a pack's group can be refreshed or marked as installed. Colours pass through a text
 * form, "#" with eight hex digits, which serves as id, title and source of the brush. No lock is
 * taken here, so the lists depend on being used on the dispatcher's thread.
 */
#include "Data/BrushDataSource.h"

#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <type_traits>

#include "bridge/PixelBuffer.h"
#include "content/AddonsMgr.h"
#include "content/ColorPalette.h"
#include "platform/ui/App.h"

namespace Data {

using Velmora_::NarrowToWide;
using Velmora_::WideToNarrow;

namespace {

// Colors is both id and title of its group, while the other two are ids that the pack manager is
// asked to turn into a title.
constexpr const char* kColorsKey = "Colors";
constexpr const char* kTexturesKey = "Textures";
constexpr const char* kBackgroundsKey = "Backgrounds";

BrushDataGroupPtr FindIn(const std::shared_ptr<BrushGroupVector>& list, const std::wstring& key) {
    for (const auto& g : list->Items())
        if (g->UniqueId() == key) return g;
    return nullptr;
}

BrushDataGroupPtr NewAssetGroup(const std::string& key, bool builtIn) {
    auto group = std::make_shared<BrushDataGroup>(NarrowToWide(key),
                                                  NarrowToWide(morvex::CAddonsMgr::GetInstance().GetTitle(key)), L"",
                                                  L"", L"", L"");
    group->SetAddonIcon(MakePackageImage(builtIn || key.empty() ? std::wstring(kLogoIconPath) : PackIconPath(key)));
    return group;
}

int HexPair(const std::wstring& text, std::size_t at) {
    // Text too short for the pair gives 0 instead of a half pair or an exception from substr. In
    // "#ff102030" position 3 holds "10", which gives 16.
    if (text.size() < at + 2) return 0;
    return static_cast<int>(std::wcstol(text.substr(at, 2).c_str(), nullptr, 16));
}

}  // namespace

std::wstring BrushAssetUri(const std::string& assetPath) {
    std::string path = assetPath;
    for (char& c : path)
        if (c == '\\') c = '/';
    // Separators are unified first, so the test also catches paths written with backslashes:
    // Addons\p\a.png becomes local/Addons/p/a.png under the local base. A path without Addons/
    // gets the package base.
    if (path.find("Addons/") != std::string::npos) return std::wstring(kLocalUriBase) + L"local/" + NarrowToWide(path);
    return std::wstring(kPackageUriBase) + NarrowToWide(path);
}

BrushDataItem::BrushDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring path,
                             std::wstring description, std::wstring content)
    : CatalogEntry(std::move(uniqueId), std::move(title), std::move(subtitle), std::move(path),
                   std::move(description), std::move(content)) {
    Expose("Image", [this] { return BoxValue(image_); });
    Expose("ColorIndex", [this] { return BoxValue(colorIndex_); });
}

BrushDataGroup::BrushDataGroup(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring path,
                               std::wstring description, std::wstring content)
    : BrushDataItem(std::move(uniqueId), std::move(title), std::move(subtitle), std::move(path),
                    std::move(description), std::move(content)) {
    Expose("IsShadowVisible", [this] { return BoxValue(isShadowVisible_); });
    Expose("Items", [this] { return ui::Inspectable(items_); });
}

BrushDataSource::BrushDataSource() {
    Expose("AllColors", [this] { return ui::Inspectable(allColors_); });
    Expose("AllTextures", [this] { return ui::Inspectable(allTextures_); });
    Expose("AllBackgrounds", [this] { return ui::Inspectable(allBackgrounds_); });
    Expose("IsBusy", [this] { return BoxValue(isBusy_); });
    Expose("SelectedBackgroundGroup", [this] { return BoxValue(selectedBackgroundGroup_); });
    Expose("SelectedTextureGroup", [this] { return BoxValue(selectedTextureGroup_); });
}

std::shared_ptr<BrushDataSource> BrushDataSource::GetInstance() { return KeptResource<BrushDataSource>("BrushDataSource"); }

void BrushDataSource::Initialize(const DispatcherPtr& dispatcher) {
    // Stored first because each load below posts through it. The groups are posted ahead of the
    // items so that items find them; AddAssetItem would otherwise create missing groups itself, in
    // the order of the entries.
    dispatcher_ = dispatcher;
    LoadColors();
    LoadTexturesAndBackgrounds();
    LoadTextureItems();
    LoadBackgroundItems();
}

void BrushDataSource::Post(void (BrushDataSource::*builder)()) {
    auto self = std::static_pointer_cast<BrushDataSource>(shared_from_this());
    // The step holds a shared pointer, so the source lives until the step has run.
    PostToUI(dispatcher_, [self, builder] { ((*self).*builder)(); });
}

void BrushDataSource::LoadColors() { Post(&BrushDataSource::BuildColorsGroup); }

// One posted step builds both lists, so no other posted step comes between textures and
// backgrounds.
void BrushDataSource::LoadTexturesAndBackgrounds() {
    auto self = std::static_pointer_cast<BrushDataSource>(shared_from_this());
    PostToUI(dispatcher_, [self] {
        self->BuildTexturesGroup();
        self->BuildBackgroundsGroup();
    });
}

void BrushDataSource::LoadTextureItems() {
    auto self = std::static_pointer_cast<BrushDataSource>(shared_from_this());
    PostToUI(dispatcher_, [self] { self->AddCatalogItems<morvex::TextureCatalog>(nullptr); });
}

void BrushDataSource::LoadBackgroundItems() {
    auto self = std::static_pointer_cast<BrushDataSource>(shared_from_this());
    PostToUI(dispatcher_, [self] { self->AddCatalogItems<morvex::BackgroundCatalog>(nullptr); });
}

template <class Catalog>
void BrushDataSource::AddCatalogItems(const BrushDataGroupPtr& group) {
    Catalog& catalog = Catalog::GetInstance();
    // Rebuilt first so that the loop doesn't work from an older listing.
    catalog.Rebuild();
    const bool textures = std::is_same_v<Catalog, morvex::TextureCatalog>;
    const std::string key = group ? WideToNarrow(group->UniqueId()) : std::string();
    for (const auto& entry : catalog.GetItems()) {
        // Without a group each entry is added; with one, only entries whose group equals its id,
        // so for "p1" an entry of "p2" is skipped.
        if (group && entry.group != key) continue;
        if (textures) AddTextureItem(entry, group);
        else AddBackgroundItem(entry, group);
    }
}

std::wstring BrushDataSource::ColorText(uint32_t argb) {
    wchar_t text[16];
    // Zero padding keeps each colour at nine characters, so the digit pairs stay at fixed places
    // for MakeColorBrush: 0x00102030 gives "#00102030". The digits are lower case, and
    // FindColorItemById compares exactly.
    std::swprintf(text, 16, L"#%08x", argb);
    return text;
}

void BrushDataSource::BuildColorsGroup() {
    auto group = std::make_shared<BrushDataGroup>(NarrowToWide(kColorsKey), NarrowToWide(kColorsKey), L"", L"", L"",
                                                  L"");
    allColors_->Append(group);
    const auto& colors = morvex::ColorPalette::GetInstance().Colors();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const std::wstring text = ColorText(colors[i]);
        auto item = std::make_shared<BrushDataItem>(text, text, L"", L"", L"", L"");
        // The index is the palette position and, as items are appended in that order, also the
        // place GetColorAt reads.
        item->SetColorIndex(static_cast<int32_t>(i));
        group->Items()->Append(item);
    }
}

void BrushDataSource::BuildAssetGroups(const std::shared_ptr<BrushGroupVector>& list, const std::string& builtInKey,
                                       const std::vector<std::string>& packKeys) {
    std::vector<std::string> keys{builtInKey};
    keys.insert(keys.end(), packKeys.begin(), packKeys.end());
    for (const std::string& key : keys) {
        // A repeated build adds no duplicate, and a group already there keeps its items.
        // FindGroupById searches both lists, so one id can't serve a texture group and a
        // background group at once.
        if (FindGroupById(NarrowToWide(key))) continue;
        list->Append(NewAssetGroup(key, key == builtInKey));
    }
}

void BrushDataSource::BuildTexturesGroup() {
    morvex::KeyList packs;
    morvex::CAddonsMgr::GetInstance().GetTexturePackKeys(packs);
    BuildAssetGroups(allTextures_, kTexturesKey, packs);
}

void BrushDataSource::BuildBackgroundsGroup() {
    morvex::KeyList packs;
    morvex::CAddonsMgr::GetInstance().GetBackgroundPackKeys(packs);
    BuildAssetGroups(allBackgrounds_, kBackgroundsKey, packs);
}

// Uses the given group, else finds one by the entry's key, else appends a new one to list.
// emptyKey stands in for the key of an entry that names no group.
BrushDataItemPtr BrushDataSource::AddAssetItem(const std::shared_ptr<BrushGroupVector>& list,
                                               const morvex::AssetCatalogItem& entry, BrushDataGroupPtr group,
                                               const std::string& emptyKey) {
    const std::string key = entry.group.empty() ? emptyKey : entry.group;
    if (!group) group = FindGroupById(NarrowToWide(key));
    if (!group) {
        group = NewAssetGroup(key, false);
        list->Append(group);
    }
    const std::wstring path = NarrowToWide(entry.name);
    // The catalogue name is both id and title; FindOrAddTexture and FindOrAddBackground compare
    // against this id.
    auto item = std::make_shared<BrushDataItem>(path, path, L"", L"", L"", L"");
    item->SetImage(
        std::make_shared<DecodedBitmapImage>(BrushAssetUri(entry.name), kBrushThumbnailSide, kBrushThumbnailSide));
    group->Items()->Append(item);
    return item;
}

BrushDataItemPtr BrushDataSource::AddTextureItem(const morvex::AssetCatalogItem& entry, BrushDataGroupPtr group) {
    return AddAssetItem(allTextures_, entry, std::move(group), "");
}

BrushDataItemPtr BrushDataSource::AddBackgroundItem(const morvex::AssetCatalogItem& entry, BrushDataGroupPtr group) {
    return AddAssetItem(allBackgrounds_, entry, std::move(group), kBackgroundsKey);
}

std::shared_ptr<ui::SolidColorBrush> BrushDataSource::MakeColorBrush(const BrushDataItemPtr& colorItem) {
    const std::wstring& t = colorItem->Title();
    // The pairs start after the "#", at 1, 3, 5 and 7: "#ff102030" gives 255, 16, 32 and 48.
    return std::make_shared<ui::SolidColorBrush>(ui::Color{uint8_t(HexPair(t, 1)), uint8_t(HexPair(t, 3)),
                                                           uint8_t(HexPair(t, 5)), uint8_t(HexPair(t, 7))});
}

std::shared_ptr<ui::SolidColorBrush> BrushDataSource::GetColorAt(int32_t index) const {
    // Null means the colours haven't been built yet; their group is posted and may not be there
    // when a caller asks.
    if (allColors_->Size() == 0) return nullptr;
    // A negative index would turn into a huge unsigned position in the cast below.
    if (index < 0) throw std::out_of_range("BrushDataSource::GetColorAt");
    return MakeColorBrush(allColors_->GetAt(0)->Items()->GetAt(static_cast<std::size_t>(index)));
}

BrushDataItemPtr BrushDataSource::FindColorItemById(const std::wstring& text) const {
    for (const auto& g : allColors_->Items())
        for (const auto& item : g->Items()->Items())
            if (item->UniqueId() == text) return item;
    return nullptr;
}

BrushDataItemPtr BrushDataSource::FindColorItemByIndex(int32_t n) const {
    for (const auto& g : allColors_->Items())
        for (const auto& item : g->Items()->Items())
            if (item->ColorIndex() == n) return item;
    return nullptr;
}

BrushDataGroupPtr BrushDataSource::FindGroupById(const std::wstring& key) const {
    if (auto g = FindIn(allTextures_, key)) return g;
    return FindIn(allBackgrounds_, key);
}

BrushDataItemPtr BrushDataSource::FindOrAddTexture(const std::wstring& path) {
    for (const auto& g : allTextures_->Items())
        for (const auto& item : g->Items()->Items())
            if (item->UniqueId() == path) return item;
    // Not in a list yet: the catalogue entry is added with no group given, so AddAssetItem places
    // it by the entry's own group.
    return AddTextureItem(morvex::TextureCatalog::GetInstance().FindByName(WideToNarrow(path)), nullptr);
}

BrushDataItemPtr BrushDataSource::FindOrAddBackground(const std::wstring& path) {
    for (const auto& g : allBackgrounds_->Items())
        for (const auto& item : g->Items()->Items())
            if (item->UniqueId() == path) return item;
    return AddBackgroundItem(morvex::BackgroundCatalog::GetInstance().FindByName(WideToNarrow(path)), nullptr);
}

void BrushDataSource::RefreshTextureAddons(const BrushDataGroupPtr& group) {
    // A null group is ignored here, because AddCatalogItems takes null to mean all entries.
    if (group) AddCatalogItems<morvex::TextureCatalog>(group);
}

void BrushDataSource::RefreshBackgroundAddons(const BrushDataGroupPtr& group) {
    if (group) AddCatalogItems<morvex::BackgroundCatalog>(group);
}

// Changes only the group's look, in whichever list holds it; its items are added by the Refresh
// methods.
void BrushDataSource::MarkAddonGroupInstalled(const std::wstring& key) {
    auto group = FindGroupById(key);
    if (!group) return;
    group->SetInstallStatusVisibility(ui::Visibility::Collapsed);
    group->SetDescriptionVisibility(ui::Visibility::Collapsed);
    group->SetProgressVisible(false);
}

void BrushDataSource::SelectTextureGroup(const BrushDataGroupPtr& group) {
    SetSelectedTextureGroup(group);
    // Groups are compared by pointer: the chosen one loses its shadow and the others get it. With
    // null every group is shadowed.
    for (const auto& g : allTextures_->Items()) g->SetIsShadowVisible(g != group);
}

void BrushDataSource::SelectBackgroundGroup(const BrushDataGroupPtr& group) {
    SetSelectedBackgroundGroup(group);
    for (const auto& g : allBackgrounds_->Items()) g->SetIsShadowVisible(g != group);
}

}  // namespace Data
