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

#include "Data/CatalogItemBase.h"
#include "Data/PlacedItemSettings.h"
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

class StickerPageDataItem : public PackItemBase {
public:
    StickerPageDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring description,
                        std::weak_ptr<StickerPageDataSource> source = {});

    // A style item: the preview of the style its id names, drawn with the
    // current shape. A sticker: its own shape, empty until the shape is read.
    ui::WriteableBitmapPtr Image() const;
    // Stores nothing: tells bindings to read the preview again.
    void SetImage(const ui::WriteableBitmapPtr&) { OnPropertyChanged("Image"); }
    const std::wstring& ShapeData() const { return shapeData_; }
    void SetShapeData(const std::wstring& v) {
        Store(shapeData_, v, "ShapeData");
        if (!isStyleItem_) OnPropertyChanged("Image");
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

private:
    std::weak_ptr<StickerPageDataSource> source_;
    std::wstring shapeData_;
    bool isStyleItem_ = false;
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

class StickerPageDataSource : public PlacedItemSettings {
public:
    StickerPageDataSource();
    static std::shared_ptr<StickerPageDataSource> GetInstance();

    using GroupList = ui::ObservableVector<StickerPageDataGroup>;
    const std::shared_ptr<GroupList>& AllStickers() const { return allStickers_; }
    const std::shared_ptr<GroupList>& AllStyles() const { return allStyles_; }

    const std::wstring& StickerPath() const { return stickerPath_; }
    void SetStickerPath(const std::wstring& v) { Store(stickerPath_, v, "StickerPath"); }
    const std::wstring& ShapeData() const { return shapeData_; }
    void SetShapeData(const std::wstring& v) { Store(shapeData_, v, "ShapeData"); }
    double StickerScaleX() const { return stickerScaleX_; }
    void SetStickerScaleX(double v) { Store(stickerScaleX_, v, "StickerScaleX"); }
    double StickerScaleY() const { return stickerScaleY_; }
    void SetStickerScaleY(double v) { Store(stickerScaleY_, v, "StickerScaleY"); }
    StickerPageDataGroupPtr SelectedGroup() const { return selectedGroup_; }
    void SetSelectedGroup(const StickerPageDataGroupPtr& v) { SetProperty(selectedGroup_, v, "SelectedGroup"); }

    StickerPageDataItemPtr FindOrAddStickerItem(const std::wstring& name);
    StickerPageDataItemPtr FindStyleItem(const std::wstring& uniqueId) const;
    StickerPageDataItemPtr FindStickerItem(const std::wstring& uniqueId) const;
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
    // UI thread: a preview drawn on the pool is shown unless a newer drawing of it was started.
    void TakeStylePreview(const morvex::VariantPtr& key, const std::wstring& signature, uint32_t generation,
                          const PixelBuffer& pixels);
    uint32_t PreviewGeneration() const;

    // Reads one shape file on the calling thread and posts its path data to
    // the dispatcher (the work of LoadShapeData). False when nothing is posted.
    bool LoadShapeDataNow(const std::wstring& path, const std::wstring& name);

    std::shared_ptr<platform::CoreDispatcher> Dispatcher() const;

private:
    void BuildBuiltInGroup();
    void BuildPackGroups();
    void BuildStickerItems();
    void BuildStyles();
    StickerPageDataGroupPtr NewPackGroup(const std::string& key);
    void LoadShapeData(const std::wstring& path, const std::wstring& name);
    std::shared_ptr<StickerPageDataSource> Self();

    std::shared_ptr<GroupList> allStickers_ = std::make_shared<GroupList>();
    std::shared_ptr<GroupList> allStyles_ = std::make_shared<GroupList>();
    std::wstring stickerPath_;
    std::wstring shapeData_;
    double stickerScaleX_ = 1.0, stickerScaleY_ = 1.0;
    StickerPageDataGroupPtr selectedGroup_;

    mutable std::mutex dispatcherLock_;
    std::shared_ptr<platform::CoreDispatcher> dispatcher_;

    // Preview cache: guarded by previewLock_.
    struct PreviewEntry {
        morvex::VariantPtr key;
        ui::WriteableBitmapPtr image;
        std::wstring drawnFrom;  // what image was drawn from
        std::wstring drawing;    // what the drawing under way is drawn from
        uint32_t generation = 0;
    };
    mutable std::mutex previewLock_;
    uint32_t previewGeneration_ = 0;
    std::vector<PreviewEntry> previews_;
    ui::WriteableBitmapPtr placeholder_;  // stays empty
};

}  // namespace Velmora_::Data
