// The sticker page's model: sticker groups and their shapes, the twenty
// style presets with their previews, and the settings of the sticker being
// placed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Common/BindableBase.h"
#include "bridge/PixelBuffer.h"
#include "content/AssetCatalogs.h"
#include "operations/Variant.h"
#include "platform/Threading.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"

namespace Velmora_::Data {

class StickerPageDataSource;

class StickerPageDataItem : public Common::BindableBase {
public:
    StickerPageDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring description,
                        std::weak_ptr<StickerPageDataSource> source = {});

    const std::wstring& UniqueId() const { return uniqueId_; }
    void SetUniqueId(const std::wstring& v) { SetProperty(uniqueId_, v, "UniqueId"); }
    const std::wstring& Title() const { return title_; }
    void SetTitle(const std::wstring& v) { SetProperty(title_, v, "Title"); }
    const std::wstring& Subtitle() const { return subtitle_; }
    void SetSubtitle(const std::wstring& v) { SetProperty(subtitle_, v, "Subtitle"); }
    // The preview of the style this item's id names; empty for stickers.
    ui::WriteableBitmapPtr Image() const;
    // Stores nothing: tells bindings to read the preview again.
    void SetImage(const ui::WriteableBitmapPtr&) { OnPropertyChanged("Image"); }
    const std::wstring& Description() const { return description_; }
    void SetDescription(const std::wstring& v) { SetProperty(description_, v, "Description"); }
    const std::wstring& ShapeData() const { return shapeData_; }
    void SetShapeData(const std::wstring& v) {
        shapeData_ = v;
        OnPropertyChanged("ShapeData");
    }
    bool IsAddonItem() const { return isAddonItem_; }
    void SetIsAddonItem(bool v) { SetProperty(isAddonItem_, v, "IsAddonItem"); }
    ui::ImageSourcePtr AddonIcon() const { return addonIcon_; }
    void SetAddonIcon(const ui::ImageSourcePtr& v) { SetProperty(addonIcon_, v, "AddonIcon"); }
    const std::wstring& PackSize() const { return packSize_; }
    void SetPackSize(const std::wstring& v) { SetProperty(packSize_, v, "PackSize"); }
    bool ProgressVisible() const { return progressVisible_; }
    void SetProgressVisible(bool v) { SetProperty(progressVisible_, v, "ProgressVisible"); }
    ui::Visibility DescriptionVisibility() const { return descriptionVisibility_; }
    void SetDescriptionVisibility(ui::Visibility v) { SetProperty(descriptionVisibility_, v, "DescriptionVisibility"); }
    ui::Visibility InstallStatusVisibility() const { return installStatusVisibility_; }
    void SetInstallStatusVisibility(ui::Visibility v) {
        SetProperty(installStatusVisibility_, v, "InstallStatusVisibility");
    }
    bool IsStyleItem() const { return isStyleItem_; }
    void SetIsStyleItem(bool v) { SetProperty(isStyleItem_, v, "IsStyleItem"); }
    int32_t StyleFillColorIndex() const { return styleFillColorIndex_; }
    void SetStyleFillColorIndex(int32_t v) { SetProperty(styleFillColorIndex_, v, "StyleFillColorIndex"); }
    int32_t StyleStrokeColorIndex() const { return styleStrokeColorIndex_; }
    void SetStyleStrokeColorIndex(int32_t v) { SetProperty(styleStrokeColorIndex_, v, "StyleStrokeColorIndex"); }
    int32_t StyleShadowColorIndex() const { return styleShadowColorIndex_; }
    void SetStyleShadowColorIndex(int32_t v) { SetProperty(styleShadowColorIndex_, v, "StyleShadowColorIndex"); }
    double StyleFillTransparency() const { return styleFillTransparency_; }
    void SetStyleFillTransparency(double v) { SetProperty(styleFillTransparency_, v, "StyleFillTransparency"); }
    double StyleStrokeTransparency() const { return styleStrokeTransparency_; }
    void SetStyleStrokeTransparency(double v) { SetProperty(styleStrokeTransparency_, v, "StyleStrokeTransparency"); }
    bool StyleShadowIsEnabled() const { return styleShadowIsEnabled_; }
    void SetStyleShadowIsEnabled(bool v) { SetProperty(styleShadowIsEnabled_, v, "StyleShadowIsEnabled"); }
    double StyleShadowSizeMultiplier() const { return styleShadowSizeMultiplier_; }
    void SetStyleShadowSizeMultiplier(double v) {
        SetProperty(styleShadowSizeMultiplier_, v, "StyleShadowSizeMultiplier");
    }
    double StyleShadowBlurRadius() const { return styleShadowBlurRadius_; }
    void SetStyleShadowBlurRadius(double v) { SetProperty(styleShadowBlurRadius_, v, "StyleShadowBlurRadius"); }
    double StyleShadowOpacity() const { return styleShadowOpacity_; }
    void SetStyleShadowOpacity(double v) { SetProperty(styleShadowOpacity_, v, "StyleShadowOpacity"); }
    bool StyleInvert() const { return styleInvert_; }
    void SetStyleInvert(bool v) { SetProperty(styleInvert_, v, "StyleInvert"); }
    double StyleShadowOffsetX() const { return styleShadowOffsetX_; }
    void SetStyleShadowOffsetX(double v) { SetProperty(styleShadowOffsetX_, v, "StyleShadowOffsetX"); }
    double StyleShadowOffsetY() const { return styleShadowOffsetY_; }
    void SetStyleShadowOffsetY(double v) { SetProperty(styleShadowOffsetY_, v, "StyleShadowOffsetY"); }
    const std::wstring& ProgressText() const { return progressText_; }
    void SetProgressText(const std::wstring& v) { SetProperty(progressText_, v, "ProgressText"); }

private:
    std::weak_ptr<StickerPageDataSource> source_;
    std::wstring uniqueId_, title_, subtitle_, description_, shapeData_, packSize_, progressText_;
    ui::ImageSourcePtr addonIcon_;
    bool isAddonItem_ = false, progressVisible_ = false, isStyleItem_ = false;
    ui::Visibility descriptionVisibility_ = ui::Visibility::Visible;
    ui::Visibility installStatusVisibility_ = ui::Visibility::Collapsed;
    int32_t styleFillColorIndex_ = 0, styleStrokeColorIndex_ = 1, styleShadowColorIndex_ = 1;
    double styleFillTransparency_ = 1.0, styleStrokeTransparency_ = 1.0;
    bool styleShadowIsEnabled_ = false, styleInvert_ = false;
    double styleShadowSizeMultiplier_ = 1.0, styleShadowBlurRadius_ = 2.0, styleShadowOpacity_ = 0.7;
    double styleShadowOffsetX_ = 0, styleShadowOffsetY_ = 0;
};
using StickerPageDataItemPtr = std::shared_ptr<StickerPageDataItem>;

class StickerPageDataGroup : public Common::DataGroup<StickerPageDataItem> {
public:
    using Common::DataGroup<StickerPageDataItem>::DataGroup;
    bool IsShadowVisible() const { return isShadowVisible_; }
    void SetIsShadowVisible(bool v) { SetProperty(isShadowVisible_, v, "IsShadowVisible"); }

private:
    bool isShadowVisible_ = false;
};
using StickerPageDataGroupPtr = std::shared_ptr<StickerPageDataGroup>;

// Where a shape file lies: the package's "Assets/stickers" folder, or a
// sticker pack's folder under the local folder "Addons".
struct ShapeFileLocation {
    bool inPackage = true;
    std::wstring packKey;  // set for a pack's file
};
// The folder of a catalogue path ("Addons\<key>\<file>" or a package path;
// slashes count as backslashes). Empty when the path names an add-on folder
// but none of the sticker packs.
std::optional<ShapeFileLocation> LocateShapeFile(const std::wstring& path);
// The path data of a shape file's text: the `d` attribute's value after
// carriage returns, line feeds and tabs are removed; empty when a delimiter
// is missing.
std::wstring ExtractShapePathData(const std::string& fileText);

// The preview box of a shape whose bounds have width-to-height ratio r,
// centred in the 120 x 120 preview. Empty for a ratio that is 0, negative,
// infinite or not a number.
struct PreviewBox {
    float left = 0, top = 0, width = 0, height = 0;
};
std::optional<PreviewBox> StylePreviewBox(float ratio);
// Width-to-height ratio of the path data's bounds; NaN when it has no area.
float ShapeAspectRatio(const std::wstring& pathData);

class StickerPageDataSource : public Common::BindableBase {
public:
    StickerPageDataSource();
    static std::shared_ptr<StickerPageDataSource> GetInstance();

    using GroupList = ui::ObservableVector<StickerPageDataGroup>;
    const std::shared_ptr<GroupList>& AllStickers() const { return allStickers_; }
    const std::shared_ptr<GroupList>& AllStyles() const { return allStyles_; }

    bool IsBusy() const { return isBusy_; }
    void SetIsBusy(bool v) { Store(isBusy_, v, "IsBusy"); }
    const std::wstring& StickerPath() const { return stickerPath_; }
    void SetStickerPath(const std::wstring& v) { Store(stickerPath_, v, "StickerPath"); }
    const std::wstring& ShapeData() const { return shapeData_; }
    void SetShapeData(const std::wstring& v) { Store(shapeData_, v, "ShapeData"); }
    std::shared_ptr<ui::SolidColorBrush> SelectedFillColor() const { return selectedFillColor_; }
    void SetSelectedFillColor(const std::shared_ptr<ui::SolidColorBrush>& v) {
        Store(selectedFillColor_, v, "SelectedFillColor");
    }
    std::shared_ptr<ui::SolidColorBrush> SelectedStrokeColor() const { return selectedStrokeColor_; }
    void SetSelectedStrokeColor(const std::shared_ptr<ui::SolidColorBrush>& v) {
        Store(selectedStrokeColor_, v, "SelectedStrokeColor");
    }
    std::shared_ptr<ui::SolidColorBrush> SelectedShadowColor() const { return selectedShadowColor_; }
    void SetSelectedShadowColor(const std::shared_ptr<ui::SolidColorBrush>& v) {
        Store(selectedShadowColor_, v, "SelectedShadowColor");
    }
    int32_t SelectedFillColorIndex() const { return selectedFillColorIndex_; }
    void SetSelectedFillColorIndex(int32_t v) { Store(selectedFillColorIndex_, v, "SelectedFillColorIndex"); }
    int32_t SelectedStrokeColorIndex() const { return selectedStrokeColorIndex_; }
    void SetSelectedStrokeColorIndex(int32_t v) { Store(selectedStrokeColorIndex_, v, "SelectedStrokeColorIndex"); }
    int32_t SelectedShadowColorIndex() const { return selectedShadowColorIndex_; }
    void SetSelectedShadowColorIndex(int32_t v) { Store(selectedShadowColorIndex_, v, "SelectedShadowColorIndex"); }
    double FillTransparency() const { return fillTransparency_; }
    void SetFillTransparency(double v) { Store(fillTransparency_, v, "FillTransparency"); }
    double StrokeTransparency() const { return strokeTransparency_; }
    void SetStrokeTransparency(double v) { Store(strokeTransparency_, v, "StrokeTransparency"); }
    double Rotation() const { return rotation_; }
    void SetRotation(double v) { Store(rotation_, v, "Rotation"); }
    bool ShadowIsEnabled() const { return shadowIsEnabled_; }
    void SetShadowIsEnabled(bool v) { Store(shadowIsEnabled_, v, "ShadowIsEnabled"); }
    double ShadowSizeMultiplier() const { return shadowSizeMultiplier_; }
    void SetShadowSizeMultiplier(double v) { Store(shadowSizeMultiplier_, v, "ShadowSizeMultiplier"); }
    double ShadowBlurRadius() const { return shadowBlurRadius_; }
    void SetShadowBlurRadius(double v) { Store(shadowBlurRadius_, v, "ShadowBlurRadius"); }
    double ShadowOpacity() const { return shadowOpacity_; }
    void SetShadowOpacity(double v) { Store(shadowOpacity_, v, "ShadowOpacity"); }
    double StickerScaleX() const { return stickerScaleX_; }
    void SetStickerScaleX(double v) { Store(stickerScaleX_, v, "StickerScaleX"); }
    double StickerScaleY() const { return stickerScaleY_; }
    void SetStickerScaleY(double v) { Store(stickerScaleY_, v, "StickerScaleY"); }
    bool Invert() const { return invert_; }
    void SetInvert(bool v) { Store(invert_, v, "Invert"); }
    StickerPageDataGroupPtr SelectedGroup() const { return selectedGroup_; }
    void SetSelectedGroup(const StickerPageDataGroupPtr& v) { SetProperty(selectedGroup_, v, "SelectedGroup"); }

    StickerPageDataItemPtr FindOrAddStickerItem(const std::wstring& name);
    StickerPageDataItemPtr FindStyleItem(const std::wstring& uniqueId) const;
    void LoadGroups(std::shared_ptr<platform::CoreDispatcher> dispatcher);
    StickerPageDataGroupPtr FindGroupById(const std::wstring& key) const;
    StickerPageDataGroupPtr MarkAddonGroupInstalled(const std::wstring& key);
    void RefreshShapes(const StickerPageDataGroupPtr& group);
    void AddStylePreset(int32_t index, int32_t fillColorIndex, int32_t strokeColorIndex, float fillTransparency,
                        float strokeTransparency, float shadowOpacity, float shadowSizeMultiplier,
                        float shadowBlurRadius, float shadowOffsetX, float shadowOffsetY, int32_t shadowColorIndex,
                        int32_t shadowIsEnabled, int32_t invert);
    void InvalidatePreviews();
    void SelectGroup(const StickerPageDataGroupPtr& group);
    StickerPageDataItemPtr AddStickerItem(const morvex::StickerShapeItem& entry, StickerPageDataGroupPtr group);

    // Style previews.
    ui::WriteableBitmapPtr GetPreviewImage(const morvex::VariantPtr& key);
    void RenderStylePreview(uint32_t generation, const morvex::VariantPtr& key, PixelBuffer* buffer);
    uint32_t PreviewGeneration() const;

    // Reads one shape file on the calling thread and posts its path data to
    // the dispatcher (the work of LoadShapeData). False when nothing is posted.
    bool LoadShapeDataNow(const std::wstring& path, const std::wstring& name);

    std::shared_ptr<platform::CoreDispatcher> Dispatcher() const;

private:
    template <class T, class U>
    void Store(T& field, U&& value, const char* name) {
        field = std::forward<U>(value);
        OnPropertyChanged(name);
    }
    void BuildBuiltInGroup();
    void BuildPackGroups();
    void BuildStickerItems();
    void BuildStyles();
    StickerPageDataGroupPtr NewPackGroup(const std::string& key);
    void LoadShapeData(const std::wstring& path, const std::wstring& name);
    std::shared_ptr<StickerPageDataSource> Self();

    std::shared_ptr<GroupList> allStickers_ = std::make_shared<GroupList>();
    std::shared_ptr<GroupList> allStyles_ = std::make_shared<GroupList>();
    bool isBusy_ = false;
    std::wstring stickerPath_;
    std::wstring shapeData_;
    std::shared_ptr<ui::SolidColorBrush> selectedFillColor_, selectedStrokeColor_, selectedShadowColor_;
    int32_t selectedFillColorIndex_ = 0, selectedStrokeColorIndex_ = 1, selectedShadowColorIndex_ = 1;
    double fillTransparency_ = 1.0, strokeTransparency_ = 1.0, rotation_ = 0;
    bool shadowIsEnabled_ = false;
    double shadowSizeMultiplier_ = 1.0, shadowBlurRadius_ = 2.0, shadowOpacity_ = 0.7;
    double stickerScaleX_ = 1.0, stickerScaleY_ = 1.0;
    bool invert_ = false;
    StickerPageDataGroupPtr selectedGroup_;

    mutable std::mutex dispatcherLock_;
    std::shared_ptr<platform::CoreDispatcher> dispatcher_;

    // Preview cache: guarded by previewLock_.
    struct PreviewEntry {
        morvex::VariantPtr key;
        ui::WriteableBitmapPtr image;
    };
    mutable std::mutex previewLock_;
    uint32_t previewGeneration_ = 0;
    std::vector<PreviewEntry> previews_;
    ui::WriteableBitmapPtr placeholder_;  // stays empty
};

}  // namespace Velmora_::Data
