/*
 * Builds the text page's font lists and gives bindings access to the current text settings. The
 * first LoadGroups call with a dispatcher queues three steps on it: the system font group, the
 * font pack groups, then one item per font catalogue entry. Each step appends to the shared list
 * allFonts_, and the later steps look groups up there by key before creating new ones. Font files
 * from the catalogue also get a disk path and a URI, and are registered with the process as their
 * items are added.
 */
#include "Data/TextPageDataSource.h"

#include <filesystem>

#include "Data/DataSourceSupport.h"
#include "Data/PackGroupItems.h"
#include "Data/TextPageFontFamilies.h"
#include "bridge/DXImageSource.h"
#include "bridge/Fonts.h"
#include "bridge/PixelBuffer.h"
#include "content/AddonsMgr.h"
#include "platform/Storage.h"
#include "platform/Text.h"

namespace Velmora_::Data {

namespace {

constexpr const wchar_t* kLogoIcon = L"ms-appx:///Assets/addonsIcons/logo.png";

// Works on its own copy, so the caller's string keeps its backslashes.
std::wstring WithSlashes(std::wstring s) {
    for (auto& c : s)
        if (c == L'\\') c = L'/';
    return s;
}

}  // namespace

// Maps a numeric weight to the nearest lower named step by half-open ranges, so in-between values
// are accepted: 350 gives Light, 500 gives Normal, 650 gives SemiBold and 900 or more gives Black.
ui::FontWeight PlatformFontWeight(TextFontWeight w) {
    if (w.Weight < 200) return ui::FontWeight::Thin;
    if (w.Weight < 400) return ui::FontWeight::Light;
    if (w.Weight < 600) return ui::FontWeight::Normal;
    if (w.Weight < 700) return ui::FontWeight::SemiBold;
    if (w.Weight < 900) return ui::FontWeight::Bold;
    return ui::FontWeight::Black;
}

PackFontAddress PackFontAddressFor(const std::wstring& catalogPath, const std::wstring& localFolder) {
    std::wstring q = WithSlashes(catalogPath);
    // The search needs forward slashes, so it must follow the conversion above; it is also
    // case-sensitive.
    const std::size_t at = q.find(L"Addons/");
    // Trailing slashes are dropped because filePath adds its own separator.
    std::wstring root = WithSlashes(localFolder);
    while (!root.empty() && root.back() == L'/') root.pop_back();
    PackFontAddress a;
    a.filePath = root + L"/" + (at == std::wstring::npos ? q : q.substr(at));
    q = L"local/" + q;
    // The family is looked up by the "local/" form of the path, so the prefix has to be added
    // first.
    a.familyName = FontFamilyForPath(q);
    a.familySource = L"ms-appdata:///" + q + L"#" + a.familyName;
    return a;
}

TextPageDataItem::TextPageDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle,
                                   std::wstring description)
    : PackItemBase(std::move(uniqueId), std::move(title), std::move(subtitle), std::move(description)) {
    Expose("FontName", [this] { return ui::Box(fontName_); });
    Expose("FontFamilyName", [this] { return ui::Box(fontFamilyName_); });
}

TextPageDataSource::TextPageDataSource() {
    // Entry i holds size i + 5, so size 20 sits at index 15 and the last entry, 200, at index 195.
    for (int size = 5; size <= 200; ++size) fontSizeList_->items.push_back(std::to_wstring(size));
    fontStyleList_->items = {L"Italic", L"Normal", L"Oblique"};
    fontWeightList_->items = {L"Black", L"Bold",   L"ExtraBlack", L"ExtraBold", L"ExtraLight", L"Light",
                              L"Medium", L"Normal", L"SemiBold",   L"SemiLight", L"Thin"};
    fontStretchList_->items = {L"Condensed",     L"Expanded",       L"ExtraCondensed",
                               L"ExtraExpanded", L"Normal",         L"SemiCondensed",
                               L"SemiExpanded",  L"UltraCondensed", L"UltraExpanded"};
    // These getters read the member when they are called, so a binding sees the current value.
    // They capture a plain this and must not be called after the object is gone.
    Expose("AllFonts", [this] { return ui::Inspectable(allFonts_); });
    Expose("FontSizeList", [this] { return ui::Inspectable(fontSizeList_); });
    Expose("FontStyleList", [this] { return ui::Inspectable(fontStyleList_); });
    Expose("FontWeightList", [this] { return ui::Inspectable(fontWeightList_); });
    Expose("FontStretchList", [this] { return ui::Inspectable(fontStretchList_); });
    Expose("FontNameIndex", [this] { return ui::Box(fontNameIndex_); });
    Expose("TextString", [this] { return ui::Box(textString_); });
    Expose("PathData", [this] { return ui::Box(pathData_); });
    Expose("SelectedGroup", [this] { return ui::Inspectable(selectedGroup_); });
    Expose("SelectedFontFileName", [this] { return ui::Box(selectedFontFileName_); });
    Expose("SelectedFontName", [this] { return ui::Box(selectedFontName_); });
    Expose("SelectedFontFamilyName", [this] { return ui::Inspectable(selectedFontFamilyName_); });
    Expose("FontSize", [this] { return ui::Box(fontSize_); });
    Expose("FontStyle", [this] { return ui::Box(static_cast<int32_t>(fontStyle_)); });
    // Bindings get the platform's named weight, not the stored number.
    Expose("FontWeight", [this] { return ui::Box(PlatformFontWeight(fontWeight_)); });
    Expose("FontStretch", [this] { return ui::Box(static_cast<int32_t>(fontStretch_)); });
    Expose("TextAlignment", [this] { return ui::Box(textAlignment_); });
    Expose("IsBold", [this] { return ui::Box(isBold_); });
    Expose("IsItalic", [this] { return ui::Box(isItalic_); });
    Expose("TextScaleX", [this] { return ui::Box(textScaleX_); });
    Expose("TextScaleY", [this] { return ui::Box(textScaleY_); });
}

std::shared_ptr<TextPageDataSource> TextPageDataSource::GetInstance() { return ::Data::KeptResource<TextPageDataSource>("TextPageDataSource"); }

void TextPageDataSource::LoadGroups(std::shared_ptr<platform::CoreDispatcher> dispatcher) {
    {
        std::lock_guard<std::mutex> guard(dispatcherLock_);
        // Only the first non-null dispatcher is taken; later calls return here, which keeps the
        // groups from being built twice.
        if (dispatcher_ || !dispatcher) return;
        dispatcher_ = dispatcher;
    }
    // Each queued step holds this shared pointer, so the source stays alive until the steps have
    // run. The object must therefore be owned by a shared_ptr.
    auto self = std::static_pointer_cast<TextPageDataSource>(shared_from_this());
    const auto normal = platform::CoreDispatcherPriority::Normal;
    dispatcher->RunAsync(normal, [self] { self->BuildSystemFontGroup(); });
    dispatcher->RunAsync(normal, [self] { self->BuildPackFontGroups(); });
    dispatcher->RunAsync(normal, [self] { self->BuildFontItems(); });
}

void TextPageDataSource::BuildSystemFontGroup() {
    std::vector<std::wstring> names;
    DXImageSource::GetSystemFontNames(names);
    BuildSystemFontGroup(names);
}

void TextPageDataSource::BuildSystemFontGroup(const std::vector<std::wstring>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == L"Segoe Print") {
            // The position in names is also the item's position in the group built below, since
            // items are appended in the same order. When the font is absent the index stays as it
            // was.
            SetFontNameIndex(static_cast<int32_t>(i));
            break;
        }
    }
    // AddFontItem looks for the key "Fonts" when a catalogue entry has no group, so such fonts
    // join this group.
    auto group = std::make_shared<TextPageDataGroup>(L"Fonts", L"System", L"", L"");
    group->SetAddonIcon(std::make_shared<ui::BitmapImage>(kLogoIcon));
    allFonts_->Append(group);
    for (const std::wstring& name : names) {
        auto item = std::make_shared<TextPageDataItem>(name, name, L"", L"");
        item->SetFontName(name);
        item->SetFontFamilyName(name);
        group->Items()->Append(item);
    }
}

// The group is already in allFonts_ when it is returned, so callers must not append it again.
TextPageDataGroupPtr TextPageDataSource::NewPackGroup(const std::string& key) {
    const std::wstring wkey = NarrowToWide(key);
    auto group = std::make_shared<TextPageDataGroup>(
        wkey, NarrowToWide(morvex::CAddonsMgr::GetInstance().GetTitle(key)), L"", L"");
    group->SetAddonIcon(std::make_shared<ui::BitmapImage>(
        key.empty() ? std::wstring(kLogoIcon) : L"ms-appx:///Assets/addonsIcons/" + wkey + L".png"));
    allFonts_->Append(group);
    return group;
}

void TextPageDataSource::BuildPackFontGroups() {
    morvex::KeyList keys;
    morvex::CAddonsMgr::GetInstance().GetFontPackKeys(keys);
    // The lookup runs anew for each key, so a repeated key or an existing group adds nothing.
    for (const std::string& key : keys)
        if (!FindGroupById(NarrowToWide(key))) NewPackGroup(key);
}

void TextPageDataSource::BuildFontItems() {
    auto& catalog = morvex::FontCatalog::GetInstance();
    // The catalogue is rebuilt before its items are read, so the loop sees the fresh list.
    catalog.Rebuild();
    for (const morvex::AssetCatalogItem& entry : catalog.GetItems()) AddFontItem(entry, nullptr);
}

// A null group means the entry's own group is found by key, or created when there is none. The
// catalogue path becomes the item's id and the family name its title.
TextPageDataItemPtr TextPageDataSource::AddFontItem(const morvex::AssetCatalogItem& entry,
                                                    TextPageDataGroupPtr group) {
    if (!group) {
        const std::wstring title = entry.group.empty() ? L"Fonts" : NarrowToWide(entry.group);
        group = FindGroupById(title);
        if (!group) group = NewPackGroup(entry.group);
    }
    const std::wstring path = NarrowToWide(entry.name);
    const PackFontAddress address =
        PackFontAddressFor(path, platform::ApplicationData::Current().LocalFolder()->Path());
    auto item = std::make_shared<TextPageDataItem>(path, address.familyName, L"", L"");
    item->SetFontName(address.familyName);
    item->SetFontFamilyName(address.familySource);
    item->SetFontFilePath(address.filePath);
    // The page's text box and the renderer find the face by its family.
    RegisterProcessFont(std::filesystem::path(platform::ToUtf8(address.filePath)));
    group->Items()->Append(item);
    return item;
}

TextPageDataGroupPtr TextPageDataSource::FindGroupById(const std::wstring& key) const {
    return FindGroupIn(*allFonts_, key);
}

TextPageDataGroupPtr TextPageDataSource::MarkAddonGroupInstalled(const std::wstring& key) {
    return MarkGroupInstalled(FindGroupById(key));
}

void TextPageDataSource::AddAddonFonts(const TextPageDataGroupPtr& group) {
    AddPackGroupItems(morvex::FontCatalog::GetInstance(), group,
                      [this](const morvex::AssetCatalogItem& entry, const TextPageDataGroupPtr& g) {
                          // Passing the group skips the lookup by key, so the fonts land in the
                          // group the caller gave.
                          AddFontItem(entry, g);
                      });
}

void TextPageDataSource::SelectGroup(const TextPageDataGroupPtr& group) {
    SetSelectedGroup(group);
    ShowShadowsExcept(*allFonts_, group);
}

}  // namespace Velmora_::Data
