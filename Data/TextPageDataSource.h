// The text page's model: the system fonts and the font packs' fonts, the
// fixed pickers' lists and the settings of the text being placed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/Common/BindableBase.h"
#include "content/AssetCatalogs.h"
#include "platform/Threading.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"

namespace Velmora_::Data {

enum class TextFontStyle { Normal, Oblique, Italic };
enum class TextFontStretch {
    Undefined, UltraCondensed, ExtraCondensed, Condensed, SemiCondensed, Normal,
    SemiExpanded, Expanded, ExtraExpanded, UltraExpanded
};
// A font weight as its number (400 is Normal).
struct TextFontWeight {
    uint16_t Weight = 400;
    bool operator==(const TextFontWeight&) const = default;
};

class TextPageDataItem : public Common::BindableBase {
public:
    TextPageDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring description);

    const std::wstring& UniqueId() const { return uniqueId_; }
    void SetUniqueId(const std::wstring& v) { SetProperty(uniqueId_, v, "UniqueId"); }
    const std::wstring& Title() const { return title_; }
    void SetTitle(const std::wstring& v) { SetProperty(title_, v, "Title"); }
    const std::wstring& Subtitle() const { return subtitle_; }
    void SetSubtitle(const std::wstring& v) { SetProperty(subtitle_, v, "Subtitle"); }
    ui::ImageSourcePtr Image() const { return image_; }
    void SetImage(const ui::ImageSourcePtr& v) { SetProperty(image_, v, "Image"); }
    const std::wstring& Description() const { return description_; }
    void SetDescription(const std::wstring& v) { SetProperty(description_, v, "Description"); }
    const std::wstring& FontFilePath() const { return fontFilePath_; }
    void SetFontFilePath(const std::wstring& v) {
        fontFilePath_ = v;
        OnPropertyChanged("FontFilePath");
    }
    const std::wstring& FontName() const { return fontName_; }
    void SetFontName(const std::wstring& v) { SetProperty(fontName_, v, "FontName"); }
    const std::wstring& FontFamilyName() const { return fontFamilyName_; }
    void SetFontFamilyName(const std::wstring& v) { SetProperty(fontFamilyName_, v, "FontFamilyName"); }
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
    const std::wstring& ProgressText() const { return progressText_; }
    void SetProgressText(const std::wstring& v) { SetProperty(progressText_, v, "ProgressText"); }

private:
    std::wstring uniqueId_, title_, subtitle_, description_, fontFilePath_, fontName_, fontFamilyName_, packSize_,
        progressText_;
    ui::ImageSourcePtr image_, addonIcon_;
    bool isAddonItem_ = false, progressVisible_ = false;
    ui::Visibility descriptionVisibility_ = ui::Visibility::Visible;
    ui::Visibility installStatusVisibility_ = ui::Visibility::Collapsed;
};
using TextPageDataItemPtr = std::shared_ptr<TextPageDataItem>;

class TextPageDataGroup : public Common::DataGroup<TextPageDataItem> {
public:
    using Common::DataGroup<TextPageDataItem>::DataGroup;
    bool IsShadowVisible() const { return isShadowVisible_; }
    void SetIsShadowVisible(bool v) { SetProperty(isShadowVisible_, v, "IsShadowVisible"); }

private:
    bool isShadowVisible_ = false;
};
using TextPageDataGroupPtr = std::shared_ptr<TextPageDataGroup>;

// A list of texts the pickers bind to.
class StringList : public ui::Object {
public:
    std::vector<std::wstring> items;
};

class TextPageDataSource : public Common::BindableBase {
public:
    TextPageDataSource();
    static std::shared_ptr<TextPageDataSource> GetInstance();

    using GroupList = ui::ObservableVector<TextPageDataGroup>;
    const std::shared_ptr<GroupList>& AllFonts() const { return allFonts_; }
    const std::vector<std::wstring>& FontSizeList() const { return fontSizeList_->items; }
    const std::vector<std::wstring>& FontStyleList() const { return fontStyleList_->items; }
    const std::vector<std::wstring>& FontWeightList() const { return fontWeightList_->items; }
    const std::vector<std::wstring>& FontStretchList() const { return fontStretchList_->items; }

    int32_t FontNameIndex() const { return fontNameIndex_; }
    void SetFontNameIndex(int32_t v) { SetProperty(fontNameIndex_, v, "FontNameIndex"); }
    bool IsBusy() const { return isBusy_; }
    void SetIsBusy(bool v) { Store(isBusy_, v, "IsBusy"); }
    const std::wstring& PathData() const { return pathData_; }
    void SetPathData(const std::wstring& v) { Store(pathData_, v, "PathData"); }
    const std::wstring& TextString() const { return textString_; }
    void SetTextString(const std::wstring& v) {
        textString_ = v;
        OnPropertyChanged("TextString");
        OnPropertyChanged("PathData");
    }
    const std::wstring& SelectedFontFileName() const { return selectedFontFileName_; }
    void SetSelectedFontFileName(const std::wstring& v) { Store(selectedFontFileName_, v, "SelectedFontFileName"); }
    const std::wstring& SelectedFontName() const { return selectedFontName_; }
    void SetSelectedFontName(const std::wstring& v) { Store(selectedFontName_, v, "SelectedFontName"); }
    ui::FontFamilyPtr SelectedFontFamilyName() const { return selectedFontFamilyName_; }
    void SetSelectedFontFamilyName(const ui::FontFamilyPtr& v) {
        Store(selectedFontFamilyName_, v, "SelectedFontFamilyName");
    }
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
    double FontSize() const { return fontSize_; }
    void SetFontSize(double v) { Store(fontSize_, v, "FontSize"); }
    double FillTransparency() const { return fillTransparency_; }
    void SetFillTransparency(double v) { Store(fillTransparency_, v, "FillTransparency"); }
    double StrokeTransparency() const { return strokeTransparency_; }
    void SetStrokeTransparency(double v) { Store(strokeTransparency_, v, "StrokeTransparency"); }
    double Rotation() const { return rotation_; }
    void SetRotation(double v) { Store(rotation_, v, "Rotation"); }
    TextFontStyle FontStyle() const { return fontStyle_; }
    void SetFontStyle(TextFontStyle v) { Store(fontStyle_, v, "FontStyle"); }
    TextFontWeight FontWeight() const { return fontWeight_; }
    void SetFontWeight(TextFontWeight v) { Store(fontWeight_, v, "FontWeight"); }
    TextFontStretch FontStretch() const { return fontStretch_; }
    void SetFontStretch(TextFontStretch v) { Store(fontStretch_, v, "FontStretch"); }
    ui::TextAlignment TextAlignment() const { return textAlignment_; }
    void SetTextAlignment(ui::TextAlignment v) { Store(textAlignment_, v, "TextAlignment"); }
    bool ShadowIsEnabled() const { return shadowIsEnabled_; }
    void SetShadowIsEnabled(bool v) { Store(shadowIsEnabled_, v, "ShadowIsEnabled"); }
    double ShadowSizeMultiplier() const { return shadowSizeMultiplier_; }
    void SetShadowSizeMultiplier(double v) { Store(shadowSizeMultiplier_, v, "ShadowSizeMultiplier"); }
    double ShadowBlurRadius() const { return shadowBlurRadius_; }
    void SetShadowBlurRadius(double v) { Store(shadowBlurRadius_, v, "ShadowBlurRadius"); }
    double ShadowOpacity() const { return shadowOpacity_; }
    void SetShadowOpacity(double v) { Store(shadowOpacity_, v, "ShadowOpacity"); }
    bool IsBold() const { return isBold_; }
    void SetIsBold(bool v) { Store(isBold_, v, "IsBold"); }
    bool IsItalic() const { return isItalic_; }
    void SetIsItalic(bool v) { Store(isItalic_, v, "IsItalic"); }
    double TextScaleX() const { return textScaleX_; }
    void SetTextScaleX(double v) { Store(textScaleX_, v, "TextScaleX"); }
    double TextScaleY() const { return textScaleY_; }
    void SetTextScaleY(double v) { Store(textScaleY_, v, "TextScaleY"); }
    bool Invert() const { return invert_; }
    void SetInvert(bool v) { Store(invert_, v, "Invert"); }
    TextPageDataGroupPtr SelectedGroup() const { return selectedGroup_; }
    void SetSelectedGroup(const TextPageDataGroupPtr& v) { SetProperty(selectedGroup_, v, "SelectedGroup"); }

    void LoadGroups(std::shared_ptr<platform::CoreDispatcher> dispatcher);
    TextPageDataGroupPtr FindGroupById(const std::wstring& key) const;
    TextPageDataGroupPtr MarkAddonGroupInstalled(const std::wstring& key);
    void AddAddonFonts(const TextPageDataGroupPtr& group);
    void SelectGroup(const TextPageDataGroupPtr& group);
    TextPageDataItemPtr AddFontItem(const morvex::AssetCatalogItem& entry, TextPageDataGroupPtr group);

    // The builders LoadGroups posts, in their order.
    void BuildSystemFontGroup();
    void BuildSystemFontGroup(const std::vector<std::wstring>& names);
    void BuildPackFontGroups();
    void BuildFontItems();

private:
    template <class T, class U>
    void Store(T& field, U&& value, const char* name) {
        field = std::forward<U>(value);
        OnPropertyChanged(name);
    }
    TextPageDataGroupPtr NewPackGroup(const std::string& key);

    std::shared_ptr<GroupList> allFonts_ = std::make_shared<GroupList>();
    std::shared_ptr<StringList> fontSizeList_ = std::make_shared<StringList>();
    std::shared_ptr<StringList> fontStyleList_ = std::make_shared<StringList>();
    std::shared_ptr<StringList> fontWeightList_ = std::make_shared<StringList>();
    std::shared_ptr<StringList> fontStretchList_ = std::make_shared<StringList>();
    int32_t fontNameIndex_ = 0;
    bool isBusy_ = false;
    std::wstring pathData_;
    std::wstring textString_ = L"Some text...";
    std::wstring selectedFontFileName_;
    std::wstring selectedFontName_ = L"Segoe Print";
    ui::FontFamilyPtr selectedFontFamilyName_ = std::make_shared<ui::FontFamily>(L"Segoe Print");
    std::shared_ptr<ui::SolidColorBrush> selectedFillColor_, selectedStrokeColor_, selectedShadowColor_;
    int32_t selectedFillColorIndex_ = 0, selectedStrokeColorIndex_ = 1, selectedShadowColorIndex_ = 1;
    double fontSize_ = 40.0, fillTransparency_ = 1.0, strokeTransparency_ = 1.0, rotation_ = 0;
    TextFontStyle fontStyle_ = TextFontStyle::Normal;
    TextFontWeight fontWeight_{};
    TextFontStretch fontStretch_ = TextFontStretch::Normal;
    ui::TextAlignment textAlignment_ = ui::TextAlignment::Left;
    bool shadowIsEnabled_ = false;
    double shadowSizeMultiplier_ = 1.0, shadowBlurRadius_ = 2.0, shadowOpacity_ = 0.7;
    bool isBold_ = false, isItalic_ = false;
    double textScaleX_ = 1.0, textScaleY_ = 1.0;
    bool invert_ = false;
    TextPageDataGroupPtr selectedGroup_;

    mutable std::mutex dispatcherLock_;
    std::shared_ptr<platform::CoreDispatcher> dispatcher_;
};

// The file path and the font family source of a pack font's catalogue path
// ("Addons\<key>\<file>"; slashes or backslashes), for the local folder.
struct PackFontAddress {
    std::wstring filePath;    // local folder + "/Addons/<key>/<file>"
    std::wstring familyName;  // the family from the font table
    std::wstring familySource;  // "ms-appdata:///local/Addons/<key>/<file>#<family>"
};
PackFontAddress PackFontAddressFor(const std::wstring& catalogPath, const std::wstring& localFolder);

}  // namespace Velmora_::Data
