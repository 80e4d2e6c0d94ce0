// The catalog side of the effects data source: groups and items built from
// the effects catalog and the pack catalogue, lookups and group selection.
#include "Data/EffectsPageDataSource.h"

#include <array>
#include <utility>

#include "content/AddonsMgr.h"
#include "content/PipTemplates.h"
#include "effects/EffectsCatalog.h"
#include "operations/TextUtils.h"

namespace Data {

using Velmora_::NarrowToWide;
using Velmora_::WideToNarrow;

namespace {

// Selects the catalog list that CatalogListOf returns; it is passed on as a plain int.
enum GroupKind { kEffects = 0, kFrames = 1, kPips = 2 };

struct CategoryImage {
    const char* key;
    const wchar_t* path;
};

// The category pictures; the crema file name begins with U+0441.
const std::array<CategoryImage, 15> kCategoryImages = {{
    {"categoryCrema", L"Assets/filterGroups/\u0441rema.jpg"},
    {"categoryLighter", L"Assets/filterGroups/lighter.jpg"},
    {"categorySunny", L"Assets/filterGroups/sunny.jpg"},
    {"categorySketch", L"Assets/filterGroups/sketch.jpg"},
    {"categoryCinema", L"Assets/filterGroups/cinema.jpg"},
    {"categoryTwilight", L"Assets/filterGroups/twilight.jpg"},
    {"categoryModern", L"Assets/filterGroups/modern.jpg"},
    {"categoryColorG", L"Assets/filterGroups/color_g.jpg"},
    {"categoryUltra", L"Assets/filterGroups/ultra.jpg"},
    {"categoryGray", L"Assets/filterGroups/gray.jpg"},
    {"categoryRose", L"Assets/filterGroups/rose.jpg"},
    {"categoryDeeper", L"Assets/filterGroups/deeper.jpg"},
    {"categoryOld", L"Assets/filterGroups/old.jpg"},
    {"categoryDuotone", L"Assets/filterGroups/duotone.jpg"},
    {"categoryFreak", L"Assets/filterGroups/freak.jpg"},
}};

// Null means the category has no picture, and BuildCatalogGroups then makes no group for it. The
// comparison is by content, since key is a std::string.
const wchar_t* CategoryImagePath(const std::string& key) {
    for (const CategoryImage& c : kCategoryImages)
        if (key == c.key) return c.path;
    return nullptr;
}

// The key comes first and the title third. The key has to be right from the start, because
// FillGroupFrom and FillFilterCategory read it back through UniqueId() to choose the entries.
EffectsPageDataGroupPtr NewGroup(const std::wstring& key, const std::wstring& title) {
    return std::make_shared<EffectsPageDataGroup>(key, L"", title, L"", L"", L"", L"");
}

// Each call makes a new GUID, so two items built from the same entry have different unique ids.
// Searches for an effect therefore compare EffectId(), which holds the catalog id as text.
EffectsPageDataItemPtr NewEffectItem(const morvex::EffectsCatalogItem& entry) {
    return std::make_shared<EffectsPageDataItem>(Velmora_::NewGuidString(), morvex::IntToPlatformString(entry.id),
                                                 entry.displayName, L"", L"", L"", L"");
}

// Returns a vector of its own, so a caller can loop over the result directly. Any kind other than
// frames and pips gives the special effects.
std::vector<morvex::EffectsCatalogItem> CatalogListOf(int kind) {
    const morvex::EffectsCatalog& catalog = morvex::EffectsCatalog::GetInstance();
    switch (kind) {
        case kFrames: return catalog.GetFrames();
        case kPips: return catalog.GetPips();
        default: return catalog.GetSpecialEffects();
    }
}

// Returns the first match in list order, or null when no group has the key.
EffectsPageDataGroupPtr FindIn(const std::shared_ptr<EffectsGroupVector>& list, const std::wstring& key) {
    for (const auto& g : list->Items())
        if (g->UniqueId() == key) return g;
    return nullptr;
}

}  // namespace

void EffectsPageDataSource::BuildAllGroups() {
    BuildCatalogGroups();
    LoadSavedActionSets(GetActionSetGroup(true));
}

// Appends to the lists and clears nothing, so it expects empty lists; a second call would add the
// groups again. Filter categories come first, then a general group for each of the other lists,
// then the packs, which leaves the general group ahead of the pack groups.
void EffectsPageDataSource::BuildCatalogGroups() {
    for (const morvex::EffectCategoryEntry& entry : morvex::EffectsCatalog::GetInstance().GetCategories()) {
        const wchar_t* image = CategoryImagePath(entry.key);
        // The filters of a skipped category get no group, so FindFilterItem does not find them
        // either.
        if (!image) continue;
        auto group = NewGroup(NarrowToWide(entry.key), entry.displayName);
        group->SetAddonIcon(MakePackageImage(image));
        // The group joins the list while still empty, and its filters are appended afterwards; the
        // general and pack groups below are filled first.
        allFilters_->Append(group);
        FillFilterCategory(group);
    }

    const std::pair<std::shared_ptr<EffectsGroupVector>, int> general[] = {
        {allEffects_, kEffects}, {allFrames_, kFrames}, {allPip_, kPips}};
    for (const auto& [list, kind] : general) {
        // All three lists get a group with this same key, so the key names a group only within one
        // list. FillGroupFrom treats it as built-in and does not ask whether a pack is installed.
        auto group = NewGroup(L"categoryGeneral", L"");
        FillGroupFrom(group, kind);
        group->SetAddonIcon(MakePackageImage(kLogoIconPath));
        list->Append(group);
    }

    morvex::CAddonsMgr& packs = morvex::CAddonsMgr::GetInstance();
    const int32_t count = packs.Count();
    for (int32_t i = 0; i < count; ++i) {
        const std::string key = packs.GetKey(i);
        std::shared_ptr<EffectsGroupVector> list;
        // Already right for effect packs, which is why that branch sets only the list.
        int kind = kEffects;
        // The first test that holds decides: a key accepted as both a frame and a pip pack would
        // go to the frames.
        if (packs.IsFramePack(key)) {
            list = allFrames_;
            kind = kFrames;
        } else if (packs.IsPipPack(key)) {
            list = allPip_;
            kind = kPips;
        } else if (packs.IsEffectPack(key)) {
            list = allEffects_;
        } else {
            // Packs of other kinds get no group in these lists.
            continue;
        }
        auto group = NewGroup(NarrowToWide(key), NarrowToWide(packs.GetTitle(key)));
        FillGroupFrom(group, kind);
        // For an offer FillGroupFrom has already set this same icon; for an installed pack this is
        // the line that sets it.
        group->SetAddonIcon(MakePackageImage(PackIconPath(key)));
        list->Append(group);
    }
}

// Takes the filters whose category key equals the group's id, in catalog order. It only appends,
// so filling the same group twice doubles its items.
void EffectsPageDataSource::FillFilterCategory(const EffectsPageDataGroupPtr& group) {
    const std::string key = WideToNarrow(group->UniqueId());
    for (const morvex::EffectsCatalogItem& entry : morvex::EffectsCatalog::GetInstance().GetFilters()) {
        if (entry.categoryKey != key) continue;
        auto item = std::make_shared<EffectsPageDataItem>(Velmora_::NewGuidString(),
                                                          morvex::IntToPlatformString(entry.id), entry.displayName,
                                                          L"", L"", L"template", L"content content content");
        // Marks the item as a filter; items made by NewEffectItem do not get this mark.
        item->SetIsFilter(true);
        group->Items()->Append(item);
    }
}

void EffectsPageDataSource::FillEffectGroup(const EffectsPageDataGroupPtr& group) { FillGroupFrom(group, kEffects); }
void EffectsPageDataSource::FillFrameGroup(const EffectsPageDataGroupPtr& group) { FillGroupFrom(group, kFrames); }
void EffectsPageDataSource::FillPipGroup(const EffectsPageDataGroupPtr& group) {
    // The templates are rebuilt before the pip entries are read for the group.
    morvex::PipTemplates::GetInstance().Rebuild();
    FillGroupFrom(group, kPips);
}

// Fills the group in one of two ways. The general group and installed packs get one item for each
// entry of their category; any other key turns the group into an offer with description, icon and
// size but adds no items. Existing items are kept, so a group that is to be refilled must be
// emptied first.
void EffectsPageDataSource::FillGroupFrom(const EffectsPageDataGroupPtr& group, int kind) {
    const std::string key = WideToNarrow(group->UniqueId());
    morvex::CAddonsMgr& packs = morvex::CAddonsMgr::GetInstance();
    // The general key is tested first, so the pack manager is not asked about a key that is no
    // pack.
    if (key == "categoryGeneral" || packs.IsInstalled(key)) {
        for (const morvex::EffectsCatalogItem& entry : CatalogListOf(kind))
            if (entry.categoryKey == key) group->Items()->Append(NewEffectItem(entry));
        return;
    }
    // A pack that is not installed: the group is its offer.
    group->SetIsAddonItem(true);
    // Before an install starts the description is what shows; the status stays hidden.
    group->SetInstallStatusVisibility(ui::Visibility::Collapsed);
    group->SetDescriptionVisibility(ui::Visibility::Visible);
    group->SetDescription(NarrowToWide(packs.GetDescription(key)));
    group->SetAddonIcon(MakePackageImage(PackIconPath(key)));
    group->SetPackSize(NarrowToWide(Velmora_::FormatFileSize(packs.GetSize(key))));
}

// Searches effects, frames and pips in that order, so "categoryGeneral" gives the effects group
// even though frames and pips have one too. Filter categories are not searched.
EffectsPageDataGroupPtr EffectsPageDataSource::FindGroupById(const std::wstring& key) const {
    for (const auto* list : {&allEffects_, &allFrames_, &allPip_})
        if (auto g = FindIn(*list, key)) return g;
    return nullptr;
}

// Changes only the display of the offer; giving the group its items is a separate step, for which
// the group is returned. An unknown key changes nothing and gives null.
EffectsPageDataGroupPtr EffectsPageDataSource::MarkAddonGroupInstalled(const std::wstring& key) {
    auto group = FindGroupById(key);
    if (!group) return nullptr;
    group->SetInstallStatusVisibility(ui::Visibility::Collapsed);
    group->SetDescriptionVisibility(ui::Visibility::Collapsed);
    group->SetProgressVisible(false);
    return group;
}

// Walks the items of all four lists and returns the group holding the first match, effects before
// filters. Ids are compared as text, so the argument must be written as the items store it: "07"
// does not match "7".
EffectsPageDataGroupPtr EffectsPageDataSource::FindGroupOfEffect(const std::wstring& idText) const {
    for (const auto* list : {&allEffects_, &allFilters_, &allFrames_, &allPip_})
        for (const auto& group : (*list)->Items())
            for (const auto& item : group->Items()->Items())
                if (item->EffectId() == idText) return group;
    return nullptr;
}

EffectsPageDataGroupPtr EffectsPageDataSource::GetSketchGroup() const { return FindIn(allFilters_, L"categorySketch"); }

// Looks at filters only and returns the item itself; an effect, frame or pip id gives null unless
// a filter has the same id text.
EffectsPageDataItemPtr EffectsPageDataSource::FindFilterItem(const std::wstring& idText) const {
    for (const auto& group : allFilters_->Items())
        for (const auto& item : group->Items()->Items())
            if (item->EffectId() == idText) return item;
    return nullptr;
}

// Finds the item for an id or creates it, together with its group if the list has none for the
// entry's category. The result is thus already part of the list, and a second call with the same
// text returns the same item as long as it stays there.
EffectsPageDataItemPtr EffectsPageDataSource::GetCatalogItem(const std::shared_ptr<EffectsGroupVector>& list,
                                                             const std::wstring& idText, bool dropOffer) {
    const morvex::EffectsCatalogItem entry =
        morvex::EffectsCatalog::GetInstance().FindById(morvex::PlatformStringToInt(idText));
    const std::wstring key = NarrowToWide(entry.categoryKey);
    auto group = FindIn(list, key);
    if (!group) {
        group = NewGroup(key, NarrowToWide(morvex::CAddonsMgr::GetInstance().GetTitle(entry.categoryKey)));
        group->SetAddonIcon(MakePackageImage(PackIconPath(entry.categoryKey)));
        // Appended while empty; the item made below then arrives in a group that is already
        // listed.
        list->Append(group);
    }
    auto& items = *group->Items();
    // A single offer item stands in for the real ones and has to go before the first of them is
    // added. The size is checked before GetAt(0), so an empty group is not indexed, and a group
    // with two or more items is left alone.
    if (dropOffer && items.Size() == 1 && items.GetAt(0)->IsAddonItem()) items.Clear();
    for (const auto& item : items.Items())
        if (item->EffectId() == idText) return item;
    // Stores idText as given, which is what lets the loop above find this item next time.
    auto item = std::make_shared<EffectsPageDataItem>(Velmora_::NewGuidString(), idText, entry.displayName, L"", L"",
                                                      L"", L"");
    items.Append(item);
    return item;
}

// Only effects ask for a lone offer item to be dropped; the frame and pip versions keep what their
// group holds.
EffectsPageDataItemPtr EffectsPageDataSource::GetEffectItem(const std::wstring& idText) {
    return GetCatalogItem(allEffects_, idText, true);
}
EffectsPageDataItemPtr EffectsPageDataSource::GetFrameItem(const std::wstring& idText) {
    return GetCatalogItem(allFrames_, idText, false);
}
EffectsPageDataItemPtr EffectsPageDataSource::GetPipItem(const std::wstring& idText) {
    return GetCatalogItem(allPip_, idText, false);
}

// Stores the selection and then updates the shadow flag of every group in the four lists, so
// selecting a frame group also gives the previously selected filter group its shadow back. The
// comparison is by pointer: groups that share a key stay distinct, and a null group turns all
// shadows on.
void EffectsPageDataSource::SelectGroup(const EffectsPageDataGroupPtr& group) {
    SetSelectedGroup(group);
    for (const auto* list : {&allFilters_, &allEffects_, &allFrames_, &allPip_})
        for (const auto& g : (*list)->Items()) g->SetIsShadowVisible(g != group);
}

}  // namespace Data
