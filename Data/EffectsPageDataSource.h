// The effects catalog as bindable groups of items (filter categories,
// special effects, frames, picture-in-picture designs, saved action sets),
// and the app-wide view model: busy flags, preview images and the item
// thumbnails rendered from the current image.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Data/CatalogEntry.h"
#include "Data/DataSourceSupport.h"
#include "app/Common/BindableBase.h"
#include "bridge/PixelBuffer.h"
#include "operations/Operation.h"
#include "operations/Variant.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"

namespace Data {

// Base of the effect items and groups (and of the add-on page's groups).
class EffectsPageDataCommon : public CatalogEntry {
public:
    EffectsPageDataCommon(std::wstring uniqueId, std::wstring effectId, std::wstring title, std::wstring subtitle,
                          std::wstring path, std::wstring description, std::wstring content);

    const std::wstring& EffectId() const { return effectId_; }
    void SetEffectId(const std::wstring& v) { SetProperty(effectId_, v, "EffectId"); }
    // The thumbnail of the item from the effects data source; reading it may
    // start its render. The setter only tells bindings to read it again.
    ui::WriteableBitmapPtr Image();
    void SetImage(const ui::WriteableBitmapPtr&) { OnPropertyChanged("Image"); }
    const std::wstring& MaskData() const { return maskData_; }
    void SetMaskData(const std::wstring& v) {
        maskData_ = v;
        OnPropertyChanged("MaskData");
    }
    const ui::WriteableBitmapPtr& OrigImage() const { return origImage_; }
    void SetOrigImage(const ui::WriteableBitmapPtr& v) {
        origImage_ = v;
        OnPropertyChanged("OrigImage");
    }
    const std::wstring& Xml() const { return xml_; }
    void SetXml(const std::wstring& v) { SetProperty(xml_, v, "Xml"); }
    bool IsTitleVisible() const { return isTitleVisible_; }
    void SetIsTitleVisible(bool v) { SetProperty(isTitleVisible_, v, "IsTitleVisible"); }
    bool IsFilter() const { return isFilter_; }
    void SetIsFilter(bool v) { SetProperty(isFilter_, v, "IsFilter"); }

    // The key of the item's thumbnail: its effect id, or for a saved action
    // set (an item with XML text) its unique id.
    morvex::VariantPtr ThumbnailKey() const;

private:
    std::wstring effectId_;
    std::wstring maskData_;
    ui::WriteableBitmapPtr origImage_;
    std::wstring xml_;
    bool isTitleVisible_ = false, isFilter_ = false;
};

class EffectsPageDataItem : public EffectsPageDataCommon {
public:
    using EffectsPageDataCommon::EffectsPageDataCommon;
};
using EffectsPageDataItemPtr = std::shared_ptr<EffectsPageDataItem>;
using EffectsItemVector = ui::ObservableVector<EffectsPageDataItem>;

class EffectsPageDataGroup : public EffectsPageDataCommon {
public:
    EffectsPageDataGroup(std::wstring uniqueId, std::wstring effectId, std::wstring title, std::wstring subtitle,
                         std::wstring path, std::wstring description, std::wstring content);
    bool IsShadowVisible() const { return isShadowVisible_; }
    void SetIsShadowVisible(bool v) { SetProperty(isShadowVisible_, v, "IsShadowVisible"); }
    const std::shared_ptr<EffectsItemVector>& Items() const { return items_; }

private:
    bool isShadowVisible_ = false;
    std::shared_ptr<EffectsItemVector> items_ = std::make_shared<EffectsItemVector>();
};
using EffectsPageDataGroupPtr = std::shared_ptr<EffectsPageDataGroup>;
using EffectsGroupVector = ui::ObservableVector<EffectsPageDataGroup>;

inline constexpr const wchar_t* kActionSetGroupId = L"Action Set";
inline constexpr const wchar_t* kActionSetFolder = L"Action Set";

class EffectsPageDataSource : public Common::BindableBase {
public:
    EffectsPageDataSource();
    ~EffectsPageDataSource() override;

    // The instance among the application's resources ("EffectsPageDataSource").
    static std::shared_ptr<EffectsPageDataSource> GetInstance();
    // As GetInstance, null when the application holds none.
    static std::shared_ptr<EffectsPageDataSource> TryGetInstance();

    // --- lists ---
    const std::shared_ptr<EffectsGroupVector>& AllEffects() const { return allEffects_; }
    const std::shared_ptr<EffectsGroupVector>& AllFilters() const { return allFilters_; }
    const std::shared_ptr<EffectsGroupVector>& AllFrames() const { return allFrames_; }
    const std::shared_ptr<EffectsGroupVector>& AllPip() const { return allPip_; }
    const std::shared_ptr<EffectsGroupVector>& AllActionSet() const { return allActionSet_; }
    const std::shared_ptr<EffectsItemVector>& SelectedFilters() const { return selectedFilters_; }
    const EffectsPageDataGroupPtr& SelectedGroup() const { return selectedGroup_; }
    void SetSelectedGroup(const EffectsPageDataGroupPtr& g) { SetProperty(selectedGroup_, g, "SelectedGroup"); }

    // The catalog lists, then the saved action sets.
    void BuildAllGroups();
    // The filter, effect, frame and picture-in-picture lists alone.
    void BuildCatalogGroups();
    void FillFilterCategory(const EffectsPageDataGroupPtr& group);
    void FillEffectGroup(const EffectsPageDataGroupPtr& group);
    void FillFrameGroup(const EffectsPageDataGroupPtr& group);
    void FillPipGroup(const EffectsPageDataGroupPtr& group);
    EffectsPageDataGroupPtr FindGroupById(const std::wstring& key) const;
    EffectsPageDataGroupPtr MarkAddonGroupInstalled(const std::wstring& key);
    EffectsPageDataGroupPtr FindGroupOfEffect(const std::wstring& idText) const;
    EffectsPageDataGroupPtr GetSketchGroup() const;
    EffectsPageDataItemPtr FindFilterItem(const std::wstring& idText) const;
    EffectsPageDataItemPtr GetEffectItem(const std::wstring& idText);
    EffectsPageDataItemPtr GetFrameItem(const std::wstring& idText);
    EffectsPageDataItemPtr GetPipItem(const std::wstring& idText);
    void SelectGroup(const EffectsPageDataGroupPtr& group);

    // --- view model ---
    bool IsBusy() const { return isBusy_; }
    void SetIsBusy(bool v) {
        isBusy_ = v;
        OnPropertyChanged("IsBusy");
    }
    bool IsFolderBusy() const { return isFolderBusy_; }
    void SetIsFolderBusy(bool v) {
        isFolderBusy_ = v;
        OnPropertyChanged("IsFolderBusy");
    }
    const EffectsPageDataItemPtr& SelectedActionSet() const { return selectedActionSet_; }
    void SetSelectedActionSet(const EffectsPageDataItemPtr& v) {
        selectedActionSet_ = v;
        OnPropertyChanged("SelectedActionSet");
    }
    bool ActionSetIsExist() const { return allActionSet_->Size() > 0; }
    const ui::WriteableBitmapPtr& SelectedImage1() const { return selectedImage1_; }
    void SetSelectedImage1(const ui::WriteableBitmapPtr& v) { SetProperty(selectedImage1_, v, "SelectedImage1"); }
    const ui::WriteableBitmapPtr& SelectedImage2() const { return selectedImage2_; }
    void SetSelectedImage2(const ui::WriteableBitmapPtr& v) { SetProperty(selectedImage2_, v, "SelectedImage2"); }
    const std::wstring& AppTitle() const { return appTitle_; }
    void SetAppTitle(const std::wstring& v) { SetProperty(appTitle_, v, "AppTitle"); }
    const std::wstring& AppStartPageBaner() const { return appStartPageBaner_; }
    void SetAppStartPageBaner(const std::wstring& v) { SetProperty(appStartPageBaner_, v, "AppStartPageBaner"); }

    // Only the first call has an effect: keeps the dispatcher, loads the
    // placeholder thumbnail and posts BuildAllGroups.
    void StartLoading(const DispatcherPtr& dispatcher);
    // Takes ownership of image (or null): a new generation, the thumbnail
    // cache emptied.
    void SetCurrentPixels(Velmora_::PixelBuffer* image, uint8_t flag);
    int32_t GetGeneration() const;
    // The cached thumbnail of key, else the placeholder (starting a render
    // on the thread pool when there is a current image and no entry yet).
    ui::WriteableBitmapPtr GetThumbnail(const morvex::VariantPtr& key);
    void SetOrigImageOfFilterItems(const ui::WriteableBitmapPtr& bitmap);
    void InvalidateItemImages();
    EffectsPageDataGroupPtr GetActionSetGroup(bool create);
    void LoadSavedActionSets(const EffectsPageDataGroupPtr& group);
    EffectsPageDataItemPtr FindActionSetItem(const std::wstring& uniqueId) const;
    // Appends a saved set's item to the action-set group (made when missing),
    // unless an item of the same file is there already.
    void AddSavedActionSet(const EffectsPageDataItemPtr& item);
    void DeleteActionSet(const std::wstring& uniqueId);

    // The placeholder thumbnail (null until it has been loaded).
    ui::WriteableBitmapPtr PlaceholderThumbnail() const;
    // The item of an action-set file read from its document text; null for
    // text that is no XML document.
    static EffectsPageDataItemPtr ReadActionSet(const std::wstring& fullPath, const pugi::xml_document& document);

    // Builds the image record that renders a thumbnail key; null when none.
    morvex::OperationPtr MakeThumbnailRecord(const morvex::VariantPtr& key) const;

private:
    struct ThumbnailCacheEntry {
        morvex::VariantPtr key;
        ui::WriteableBitmapPtr bitmap;
    };
    static bool KeysMatch(const morvex::VariantPtr& a, const morvex::VariantPtr& b);
    ThumbnailCacheEntry* FindEntry(const morvex::VariantPtr& key);
    void LoadPlaceholderImage();
    void RenderThumbnail(morvex::OperationPtr record, std::shared_ptr<Velmora_::PixelBuffer> copy,
                         DispatcherPtr host, int32_t generation, morvex::VariantPtr key);
    void OnThumbnailRendered(std::shared_ptr<Velmora_::PixelBuffer> copy, int32_t generation,
                             morvex::VariantPtr key);
    EffectsPageDataItemPtr GetCatalogItem(const std::shared_ptr<EffectsGroupVector>& list, const std::wstring& idText,
                                          bool dropOffer);
    void FillGroupFrom(const EffectsPageDataGroupPtr& group, int kind);

    std::shared_ptr<EffectsGroupVector> allEffects_ = std::make_shared<EffectsGroupVector>();
    std::shared_ptr<EffectsGroupVector> allFilters_ = std::make_shared<EffectsGroupVector>();
    std::shared_ptr<EffectsGroupVector> allFrames_ = std::make_shared<EffectsGroupVector>();
    std::shared_ptr<EffectsGroupVector> allPip_ = std::make_shared<EffectsGroupVector>();
    std::shared_ptr<EffectsGroupVector> allActionSet_ = std::make_shared<EffectsGroupVector>();
    std::shared_ptr<EffectsItemVector> selectedFilters_ = std::make_shared<EffectsItemVector>();
    EffectsPageDataGroupPtr selectedGroup_;

    bool isBusy_ = false, isFolderBusy_ = false;
    EffectsPageDataItemPtr selectedActionSet_;
    ui::WriteableBitmapPtr selectedImage1_, selectedImage2_;
    std::wstring appTitle_;
    std::wstring appStartPageBaner_;

    DispatcherPtr dispatcher_;
    int32_t generation_ = 0;
    uint8_t flag_ = 0;
    std::unique_ptr<Velmora_::PixelBuffer> currentImage_;
    mutable std::mutex lock_;
    ui::WriteableBitmapPtr placeholder_;
    std::vector<ThumbnailCacheEntry> cache_;
};
using EffectsPageDataSourcePtr = std::shared_ptr<EffectsPageDataSource>;

inline constexpr const wchar_t* kPlaceholderThumbnailPath = L"Assets/i_start.png";
inline constexpr const wchar_t* kStartPageBannerPath = L"Assets/banner.png";

}  // namespace Data
