/*
 * Registers a getter under a property name for each field of the entry classes, so that bindings
 * can read them by text. Each constructor in the chain registers only the fields of its own class
 * after its base has done the same, so a catalog entry ends up with the names of all three levels.
 */
#include "Data/CatalogEntry.h"

namespace Data {

TitledEntry::TitledEntry(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring description)
    : uniqueId_(std::move(uniqueId)),
      title_(std::move(title)),
      subtitle_(std::move(subtitle)),
      description_(std::move(description)) {
    // The getter captures this and boxes the field when it is called, so it returns the current
    // value and not the one given at construction. The name must match the one the setter passes
    // to SetProperty.
    Expose("UniqueId", [this] { return BoxValue(uniqueId_); });
    Expose("Title", [this] { return BoxValue(title_); });
    Expose("Subtitle", [this] { return BoxValue(subtitle_); });
    Expose("Description", [this] { return BoxValue(description_); });
}

PackEntry::PackEntry(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring description)
    : TitledEntry(std::move(uniqueId), std::move(title), std::move(subtitle), std::move(description)) {
    Expose("IsAddonItem", [this] { return BoxValue(isAddonItem_); });
    Expose("AddonIcon", [this] { return BoxValue(addonIcon_); });
    Expose("PackSize", [this] { return BoxValue(packSize_); });
    Expose("ProgressVisible", [this] { return BoxValue(progressVisible_); });
    Expose("DescriptionVisibility", [this] { return BoxValue(descriptionVisibility_); });
    Expose("InstallStatusVisibility", [this] { return BoxValue(installStatusVisibility_); });
    Expose("ProgressText", [this] { return BoxValue(progressText_); });
}

CatalogEntry::CatalogEntry(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring path,
                           std::wstring description, std::wstring content)
    : PackEntry(std::move(uniqueId), std::move(title), std::move(subtitle), std::move(description)),
      path_(std::move(path)),
      content_(std::move(content)) {
    // Reads path_ and not the parameter path, which was already moved from above.
    Expose("Path", [this] { return BoxValue(path_); });
    Expose("Content", [this] { return BoxValue(content_); });
}

}  // namespace Data
