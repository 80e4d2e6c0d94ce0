// The colour, texture and background pickers' lists: the palette's colour
// group, and the built-in and per-pack texture and background groups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Data/CatalogEntry.h"
#include "Data/DataSourceSupport.h"
#include "app/Common/BindableBase.h"
#include "content/AssetCatalogs.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"

namespace Data {

// One entry of a picker list: the catalog texts and pack fields of the base with a picture and a
// palette position added. Each setter hands SetProperty the name of its property as a string, so
// renaming a property means changing that string and the bindings that use it together.
class BrushDataItem : public CatalogEntry {
public:
    BrushDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring path,
                  std::wstring description, std::wstring content);

    const ui::ImageSourcePtr& Image() const { return image_; }
    void SetImage(const ui::ImageSourcePtr& v) { SetProperty(image_, v, "Image"); }
    int32_t ColorIndex() const { return colorIndex_; }
    void SetColorIndex(int32_t v) { SetProperty(colorIndex_, v, "ColorIndex"); }

private:
    // Null until SetImage is called; the constructor takes a path but no picture.
    ui::ImageSourcePtr image_;
    // An item that was never given an index reads 0, just like one set to 0, so this value alone
    // does not tell a colour from a texture or background.
    int32_t colorIndex_ = 0;
};
using BrushDataItemPtr = std::shared_ptr<BrushDataItem>;
using BrushItemVector = ui::ObservableVector<BrushDataItem>;

// A group is itself an item, so it carries the same texts, picture and pack display, and adds its
// own list of entries and a shadow flag for showing the selection.
class BrushDataGroup : public BrushDataItem {
public:
    BrushDataGroup(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring path,
                   std::wstring description, std::wstring content);
    bool IsShadowVisible() const { return isShadowVisible_; }
    void SetIsShadowVisible(bool v) { SetProperty(isShadowVisible_, v, "IsShadowVisible"); }
    // Hands out the group's own vector, not a copy: the pointer cannot be replaced from outside,
    // but appending through it changes the group.
    const std::shared_ptr<BrushItemVector>& Items() const { return items_; }

private:
    bool isShadowVisible_ = false;
    // Created together with the group, so a group with no entries has an empty vector and not a
    // null one.
    std::shared_ptr<BrushItemVector> items_ = std::make_shared<BrushItemVector>();
};
using BrushDataGroupPtr = std::shared_ptr<BrushDataGroup>;
using BrushGroupVector = ui::ObservableVector<BrushDataGroup>;

// Side of the texture and background pictures of the pickers.
inline constexpr int32_t kBrushThumbnailSide = 80;

// Holds one list of groups for each picker and the selected group for textures and backgrounds;
// colours have no selected group here. Loaders post builders through Dispatcher(), so a list can
// still be empty after a loader has returned.
class BrushDataSource : public Common::BindableBase {
public:
    BrushDataSource();
    // The instance among the application's resources ("BrushDataSource").
    static std::shared_ptr<BrushDataSource> GetInstance();

    const std::shared_ptr<BrushGroupVector>& AllColors() const { return allColors_; }
    const std::shared_ptr<BrushGroupVector>& AllTextures() const { return allTextures_; }
    const std::shared_ptr<BrushGroupVector>& AllBackgrounds() const { return allBackgrounds_; }
    const DispatcherPtr& Dispatcher() const { return dispatcher_; }
    void SetDispatcher(DispatcherPtr d) { dispatcher_ = std::move(d); }
    bool IsBusy() const { return isBusy_; }
    // Writes the field directly and notifies on each call, also when the value stays the same. The
    // field is set first, so a listener that reads IsBusy() during the notification gets the new
    // value.
    void SetIsBusy(bool v) {
        isBusy_ = v;
        OnPropertyChanged("IsBusy");
    }
    const BrushDataGroupPtr& SelectedBackgroundGroup() const { return selectedBackgroundGroup_; }
    // Changes the stored selection alone; no group's shadow flag is touched by this setter.
    void SetSelectedBackgroundGroup(const BrushDataGroupPtr& g) {
        SetProperty(selectedBackgroundGroup_, g, "SelectedBackgroundGroup");
    }
    const BrushDataGroupPtr& SelectedTextureGroup() const { return selectedTextureGroup_; }
    void SetSelectedTextureGroup(const BrushDataGroupPtr& g) {
        SetProperty(selectedTextureGroup_, g, "SelectedTextureGroup");
    }

    // Keeps the dispatcher and posts the four builders, in order.
    void Initialize(const DispatcherPtr& dispatcher);
    void LoadColors();
    void LoadTexturesAndBackgrounds();
    void LoadTextureItems();
    void LoadBackgroundItems();

    static std::shared_ptr<ui::SolidColorBrush> MakeColorBrush(const BrushDataItemPtr& colorItem);
    std::shared_ptr<ui::SolidColorBrush> GetColorAt(int32_t index) const;
    BrushDataItemPtr FindColorItemById(const std::wstring& text) const;
    BrushDataItemPtr FindColorItemByIndex(int32_t n) const;
    BrushDataGroupPtr FindGroupById(const std::wstring& key) const;
    // Not const, unlike the lookups above, so it needs a source that may be modified.
    BrushDataItemPtr FindOrAddTexture(const std::wstring& path);
    BrushDataItemPtr FindOrAddBackground(const std::wstring& path);
    // The group pointer comes by value, so the function may point its copy at another group
    // without changing the caller's variable.
    BrushDataItemPtr AddTextureItem(const morvex::AssetCatalogItem& entry, BrushDataGroupPtr group);
    BrushDataItemPtr AddBackgroundItem(const morvex::AssetCatalogItem& entry, BrushDataGroupPtr group);
    void RefreshTextureAddons(const BrushDataGroupPtr& group);
    void RefreshBackgroundAddons(const BrushDataGroupPtr& group);
    void MarkAddonGroupInstalled(const std::wstring& key);
    void SelectTextureGroup(const BrushDataGroupPtr& group);
    void SelectBackgroundGroup(const BrushDataGroupPtr& group);

    // The builders the loaders post (UI thread).
    void BuildColorsGroup();
    void BuildTexturesGroup();
    void BuildBackgroundsGroup();

    // The text of a palette colour: "#" and eight lower-case hex digits.
    static std::wstring ColorText(uint32_t argb);

private:
    BrushDataItemPtr AddAssetItem(const std::shared_ptr<BrushGroupVector>& list, const morvex::AssetCatalogItem& entry,
                                  BrushDataGroupPtr group, const std::string& emptyKey);
    void BuildAssetGroups(const std::shared_ptr<BrushGroupVector>& list, const std::string& builtInKey,
                          const std::vector<std::string>& packKeys);
    // Accepts a member function without arguments that returns nothing, for example
    // &BrushDataSource::BuildColorsGroup; a builder that needs a group or a key does not fit this
    // signature.
    void Post(void (BrushDataSource::*builder)());
    // Rebuilds the catalogue and adds its entries: all of them without a
    // group, else those of the group's pack into it.
    template <class Catalog>
    void AddCatalogItems(const BrushDataGroupPtr& group);

    // The three vectors exist before the constructor's body runs and have no setters, so bindings
    // can hold on to them while groups are added.
    std::shared_ptr<BrushGroupVector> allColors_ = std::make_shared<BrushGroupVector>();
    std::shared_ptr<BrushGroupVector> allTextures_ = std::make_shared<BrushGroupVector>();
    std::shared_ptr<BrushGroupVector> allBackgrounds_ = std::make_shared<BrushGroupVector>();
    // Starts null, and PostToUI drops work without a dispatcher, so it has to be set before
    // anything is posted.
    DispatcherPtr dispatcher_;
    bool isBusy_ = false;
    // Null while nothing is selected. The selection shares ownership, so a group taken out of its
    // list stays alive as long as it is selected here.
    BrushDataGroupPtr selectedBackgroundGroup_;
    BrushDataGroupPtr selectedTextureGroup_;
};
using BrushDataSourcePtr = std::shared_ptr<BrushDataSource>;

// The address of a texture or background picture: package assets under
// "ms-appx:///", pack files under "ms-appdata:///local/".
std::wstring BrushAssetUri(const std::string& assetPath);

}  // namespace Data
