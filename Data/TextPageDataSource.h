// The text page's model: the system fonts and the font packs' fonts, the
// fixed pickers' lists and the settings of the text being placed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Data/CatalogItemBase.h"
#include "Data/PlacedItemSettings.h"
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

// The nearest weight the element tree draws with (SemiLight, 350, draws Light).
ui::FontWeight PlatformFontWeight(TextFontWeight w);

class TextPageDataItem : public PackItemBase {
public:
    TextPageDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring description);

    ui::ImageSourcePtr Image() const { return image_; }
    void SetImage(const ui::ImageSourcePtr& v) { SetProperty(image_, v, "Image"); }
    const std::wstring& FontFilePath() const { return fontFilePath_; }
    void SetFontFilePath(const std::wstring& v) { Store(fontFilePath_, v, "FontFilePath"); }
    const std::wstring& FontName() const { return fontName_; }
    void SetFontName(const std::wstring& v) { SetProperty(fontName_, v, "FontName"); }
    const std::wstring& FontFamilyName() const { return fontFamilyName_; }
    void SetFontFamilyName(const std::wstring& v) { SetProperty(fontFamilyName_, v, "FontFamilyName"); }

private:
    std::wstring fontFilePath_, fontName_, fontFamilyName_;
    ui::ImageSourcePtr image_;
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

class TextPageDataSource : public PlacedItemSettings {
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
    double FontSize() const { return fontSize_; }
    void SetFontSize(double v) { Store(fontSize_, v, "FontSize"); }
    TextFontStyle FontStyle() const { return fontStyle_; }
    void SetFontStyle(TextFontStyle v) { Store(fontStyle_, v, "FontStyle"); }
    TextFontWeight FontWeight() const { return fontWeight_; }
    void SetFontWeight(TextFontWeight v) { Store(fontWeight_, v, "FontWeight"); }
    TextFontStretch FontStretch() const { return fontStretch_; }
    void SetFontStretch(TextFontStretch v) { Store(fontStretch_, v, "FontStretch"); }
    ui::TextAlignment TextAlignment() const { return textAlignment_; }
    void SetTextAlignment(ui::TextAlignment v) { Store(textAlignment_, v, "TextAlignment"); }
    bool IsBold() const { return isBold_; }
    void SetIsBold(bool v) { Store(isBold_, v, "IsBold"); }
    bool IsItalic() const { return isItalic_; }
    void SetIsItalic(bool v) { Store(isItalic_, v, "IsItalic"); }
    double TextScaleX() const { return textScaleX_; }
    void SetTextScaleX(double v) { Store(textScaleX_, v, "TextScaleX"); }
    double TextScaleY() const { return textScaleY_; }
    void SetTextScaleY(double v) { Store(textScaleY_, v, "TextScaleY"); }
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
    TextPageDataGroupPtr NewPackGroup(const std::string& key);

    std::shared_ptr<GroupList> allFonts_ = std::make_shared<GroupList>();
    std::shared_ptr<StringList> fontSizeList_ = std::make_shared<StringList>();
    std::shared_ptr<StringList> fontStyleList_ = std::make_shared<StringList>();
    std::shared_ptr<StringList> fontWeightList_ = std::make_shared<StringList>();
    std::shared_ptr<StringList> fontStretchList_ = std::make_shared<StringList>();
    int32_t fontNameIndex_ = 0;
    std::wstring pathData_;
    std::wstring textString_ = L"Some text...";
    std::wstring selectedFontFileName_;
    std::wstring selectedFontName_ = L"Segoe Print";
    ui::FontFamilyPtr selectedFontFamilyName_ = std::make_shared<ui::FontFamily>(L"Segoe Print");
    double fontSize_ = 40.0;
    TextFontStyle fontStyle_ = TextFontStyle::Normal;
    TextFontWeight fontWeight_{};
    TextFontStretch fontStretch_ = TextFontStretch::Normal;
    ui::TextAlignment textAlignment_ = ui::TextAlignment::Left;
    bool isBold_ = false, isItalic_ = false;
    double textScaleX_ = 1.0, textScaleY_ = 1.0;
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
