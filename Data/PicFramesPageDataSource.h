// Collage templates: the template XML parser, the template icon and the
// bindable catalogue of templates grouped by number of cells.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "app/Common/AppState.h"
#include "Data/CatalogItemBase.h"
#include "app/Common/BindableBase.h"
#include "platform/Threading.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"

namespace Velmora_::Data {

// Cell and list ids of a template must lie below this.
inline constexpr int32_t kMaxTemplateCells = 16;

// The parsed records are the collage state's (app/Common/AppState.h).
using Velmora_::PicFramesFrame;
using Velmora_::PicFramesSeparator;
using Velmora_::PicFramesTemplate;

// The templates the collage page ("1") and the mirror page ("200", "201") hold.
extern const char* const kTemplate1Xml;
extern const char* const kTemplate200Xml;
extern const char* const kTemplate201Xml;

// Fills record from a "template" element. False when a cell id or a listed
// cell id is 16 or more (or negative); the record is then unspecified.
bool ParseTemplates(const pugi::xml_node& element, PicFramesTemplate& record);
// Parses the first "template" element of an XML text; false when the text is
// not well-formed or holds no template.
bool ParseTemplateText(const std::string& xml, PicFramesTemplate& record);
// 100 x 100 grey icon with the separators and a two-pixel border in white.
ui::WriteableBitmapPtr RenderTemplateIcon(const PicFramesTemplate& record);
// The group bucket of a template of n cells: 1, 3, 4, 5, 6 or 10.
int32_t TemplateBucket(std::size_t n);

class PicFramesPageDataItem : public PackItemBase {
public:
    PicFramesPageDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring path,
                          std::wstring description, std::wstring content);

    ui::ImageSourcePtr Image() const { return image_; }
    void SetImage(const ui::ImageSourcePtr& v) { SetProperty(image_, v, "Image"); }
    const std::wstring& Path() const { return path_; }
    void SetPath(const std::wstring& v) { SetProperty(path_, v, "Path"); }
    const std::wstring& Xml() const { return xml_; }
    void SetXml(const std::wstring& v) { SetProperty(xml_, v, "Xml"); }
    const std::wstring& Content() const { return content_; }
    void SetContent(const std::wstring& v) { SetProperty(content_, v, "Content"); }
    ui::Visibility ProgressVisibility() const { return progressVisibility_; }
    void SetProgressVisibility(ui::Visibility v) { SetProperty(progressVisibility_, v, "ProgressVisibility"); }

private:
    std::wstring path_, xml_, content_;
    ui::ImageSourcePtr image_;
    ui::Visibility progressVisibility_ = ui::Visibility::Collapsed;
};
using PicFramesPageDataItemPtr = std::shared_ptr<PicFramesPageDataItem>;

class PicFramesPageDataGroup : public Common::DataGroup<PicFramesPageDataItem> {
public:
    // Lists showing the groups read their items through "Items".
    template <class... A>
    explicit PicFramesPageDataGroup(A&&... args) : Common::DataGroup<PicFramesPageDataItem>(std::forward<A>(args)...) {
        Expose("Items", [this] { return ui::Inspectable(Items()); });
    }
};
using PicFramesPageDataGroupPtr = std::shared_ptr<PicFramesPageDataGroup>;

class PicFramesPageDataSource : public Common::BindableBase {
public:
    PicFramesPageDataSource();
    static std::shared_ptr<PicFramesPageDataSource> GetInstance();

    const std::shared_ptr<ui::ObservableVector<PicFramesPageDataGroup>>& AllFrames() const { return allFrames_; }
    bool IsBusy() const { return isBusy_; }
    void SetIsBusy(bool v) {
        isBusy_ = v;
        OnPropertyChanged("IsBusy");
    }

    // Stores the dispatcher and loads the catalogue, the first time only.
    void Initialize(std::shared_ptr<platform::CoreDispatcher> dispatcher);
    std::shared_ptr<platform::CoreDispatcher> Dispatcher() const;
    void SetDispatcher(std::shared_ptr<platform::CoreDispatcher> dispatcher);
    // Reads "Assets/picframes/templates.txt" and posts the building of the
    // groups. A missing or malformed catalogue gives no templates (the
    // free-collage entry is still built) and false.
    bool LoadTemplates();
    // Builds the groups on the UI thread.
    void BuildFrameGroups(const std::vector<PicFramesTemplate>& records);
    PicFramesPageDataGroupPtr GroupTemplates(std::size_t cellCount);
    PicFramesPageDataItemPtr FindItemById(const std::wstring& id) const;

private:
    std::shared_ptr<ui::ObservableVector<PicFramesPageDataGroup>> allFrames_ =
        std::make_shared<ui::ObservableVector<PicFramesPageDataGroup>>();
    bool isBusy_ = false;
    mutable std::mutex lock_;
    std::shared_ptr<platform::CoreDispatcher> dispatcher_;
};

}  // namespace Velmora_::Data
