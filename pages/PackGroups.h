// A click on a catalogue group: a pack that is not installed starts
// downloading (or, offline, the internet message opens); a group whose
// download already runs starts nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Elements.h"

namespace Data {
class BrushDataGroup;
class CatalogEntry;
}

namespace Velmora_ {

void OfferPackGroup(const std::shared_ptr<::Data::CatalogEntry>& group, const wchar_t* builtInKey,
                    const std::shared_ptr<ui::Popup>& internetMessage);

// The same for any group with a key and the install status properties.
namespace packgroups {
bool WantsDownload(const std::wstring& key, const wchar_t* builtInKey, ui::Visibility installStatus);
// Starts the download (true), or opens the internet message when offline (false).
bool StartDownload(const std::wstring& key, const std::shared_ptr<ui::Popup>& internetMessage);
}  // namespace packgroups

template <class Group>
void OfferPackGroupOf(const std::shared_ptr<Group>& group, const wchar_t* builtInKey,
                      const std::shared_ptr<ui::Popup>& internetMessage) {
    if (!group || !packgroups::WantsDownload(group->UniqueId(), builtInKey, group->InstallStatusVisibility())) return;
    if (!packgroups::StartDownload(group->UniqueId(), internetMessage)) return;
    group->SetDescription(L"Downloading...");
    group->SetInstallStatusVisibility(ui::Visibility::Visible);
    group->SetDescriptionVisibility(ui::Visibility::Collapsed);
    group->SetProgressVisible(true);
}

// OfferPackGroup on a texture or background group of the brush data source,
// which then becomes the selected one in every case.
void OpenBrushPackGroup(const std::shared_ptr<::Data::BrushDataGroup>& group, const wchar_t* builtInKey,
                        bool textures, const std::shared_ptr<ui::Popup>& internetMessage);

}  // namespace Velmora_
