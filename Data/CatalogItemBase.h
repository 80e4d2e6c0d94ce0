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
using CatalogItemBase = ::Data::TitledEntry;

// The texts with a pack group's icon, offer and download progress.
using PackItemBase = ::Data::PackEntry;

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
