// What the items and groups of the catalog lists share: their texts, the
// pack display of a group, and the lookups over a list of groups.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "Data/CatalogEntry.h"
#include "app/Common/BindableBase.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"

namespace Velmora_::Data {

// UniqueId (the key code finds an item by), Title, Subtitle and Description.
class CatalogItemBase : public ::Data::TitledEntry {
public:
    using TitledEntry::TitledEntry;
};

// A pack group's icon, offer and download progress (items carry them too).
class PackItemBase : public CatalogItemBase {
public:
    using CatalogItemBase::CatalogItemBase;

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
    bool isAddonItem_ = false, progressVisible_ = false;
    ui::ImageSourcePtr addonIcon_;
    std::wstring packSize_, progressText_;
    ui::Visibility descriptionVisibility_ = ui::Visibility::Visible;
    ui::Visibility installStatusVisibility_ = ui::Visibility::Collapsed;
};

// The first group of the list whose UniqueId is key, or null.
template <class Group>
std::shared_ptr<Group> FindGroupIn(const ui::ObservableVector<Group>& groups, const std::wstring& key) {
    for (const auto& g : groups.Items())
        if (g->UniqueId() == key) return g;
    return nullptr;
}

// After a pack install: the offer and the progress of its group go.
template <class Group>
std::shared_ptr<Group> MarkGroupInstalled(std::shared_ptr<Group> group) {
    if (!group) return nullptr;
    group->SetInstallStatusVisibility(ui::Visibility::Collapsed);
    group->SetDescriptionVisibility(ui::Visibility::Collapsed);
    group->SetProgressVisible(false);
    return group;
}

// Every group of the list but the selected one shows its shadow.
template <class Group>
void ShowShadowsExcept(const ui::ObservableVector<Group>& groups, const std::shared_ptr<Group>& selected) {
    for (const auto& g : groups.Items()) g->SetIsShadowVisible(g != selected);
}

}  // namespace Velmora_::Data
