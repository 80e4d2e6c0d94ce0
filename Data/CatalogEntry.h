// Bindable fields shared by the list entries: the texts every entry has,
// and the offer, download and install display of a content-pack group.
#pragma once

#include <memory>
#include <string>

#include "Data/DataSourceSupport.h"
#include "app/Common/BindableBase.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"

namespace Data {

// UniqueId, Title, Subtitle and Description.
class TitledEntry : public Common::BindableBase {
public:
    // Takes the texts by value and moves them into the fields, so a caller can give up its strings
    // without a copy.
    TitledEntry(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring description);

    const std::wstring& UniqueId() const { return uniqueId_; }
    // Changing the id changes what key lookups such as FindGroupIn match, since they compare
    // UniqueId() at the time of the search.
    void SetUniqueId(const std::wstring& v) { SetProperty(uniqueId_, v, "UniqueId"); }
    const std::wstring& Title() const { return title_; }
    void SetTitle(const std::wstring& v) { SetProperty(title_, v, "Title"); }
    const std::wstring& Subtitle() const { return subtitle_; }
    void SetSubtitle(const std::wstring& v) { SetProperty(subtitle_, v, "Subtitle"); }
    const std::wstring& Description() const { return description_; }
    void SetDescription(const std::wstring& v) { SetProperty(description_, v, "Description"); }

private:
    // Members are initialised in this order, whatever order the constructor's list has; keep the
    // two alike.
    std::wstring uniqueId_, title_, subtitle_, description_;
};

// The texts above with a content pack's icon, offer and download progress
// (the groups of a pack show them; their items carry them too).
class PackEntry : public TitledEntry {
public:
    // Takes no pack values: a new entry starts as a plain one, and the setters below turn it into
    // an offer afterwards.
    PackEntry(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring description);

    bool IsAddonItem() const { return isAddonItem_; }
    // FillGroupFrom sets this on the group of a pack that is not installed.
    void SetIsAddonItem(bool v) { SetProperty(isAddonItem_, v, "IsAddonItem"); }
    const ui::ImageSourcePtr& AddonIcon() const { return addonIcon_; }
    void SetAddonIcon(const ui::ImageSourcePtr& v) { SetProperty(addonIcon_, v, "AddonIcon"); }
    const std::wstring& PackSize() const { return packSize_; }
    // Holds display text and not a number of bytes; FillGroupFrom stores the result of
    // FormatFileSize here.
    void SetPackSize(const std::wstring& v) { SetProperty(packSize_, v, "PackSize"); }
    bool ProgressVisible() const { return progressVisible_; }
    // Independent of ProgressText: hiding the progress leaves the last text in place.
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
    bool isAddonItem_ = false;
    ui::ImageSourcePtr addonIcon_;
    std::wstring packSize_;
    bool progressVisible_ = false;
    // The defaults already match an offer that has not been started: description shown, install
    // status and progress hidden. MarkGroupInstalled collapses the description as well.
    ui::Visibility descriptionVisibility_ = ui::Visibility::Visible;
    ui::Visibility installStatusVisibility_ = ui::Visibility::Collapsed;
    std::wstring progressText_;
};

// A catalog entry: the pack entry with Path and Content.
class CatalogEntry : public PackEntry {
public:
    // Path stands between subtitle and description. All six parameters are wide strings, so
    // swapped arguments compile without complaint and end up in the wrong fields.
    CatalogEntry(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring path,
                 std::wstring description, std::wstring content);

    const std::wstring& Path() const { return path_; }
    void SetPath(const std::wstring& v) { SetProperty(path_, v, "Path"); }
    const std::wstring& Content() const { return content_; }
    void SetContent(const std::wstring& v) { SetProperty(content_, v, "Content"); }

private:
    // These are the only two fields this level adds; the other texts are moved on to the base
    // constructor.
    std::wstring path_, content_;
};

}  // namespace Data
