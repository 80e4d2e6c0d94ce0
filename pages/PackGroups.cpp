/*
 * Decides whether a content pack has to be downloaded, starts the download, and selects a texture
 * or background group in the brush data source. Failures of the data sources are swallowed, so a
 * click on a group never throws a standard exception from those calls.
 */
#include "pages/PackGroups.h"

#include <stdexcept>
#include <string>

#include "Data/AddonsPageDataSource.h"
#include "Data/BrushDataSource.h"
#include "bridge/PixelBuffer.h"
#include "bridge/RuntimeAccessors.h"
#include "content/AddonsMgr.h"

namespace Velmora_ {

namespace packgroups {

// True only if the pack is not the built-in one, is not installed and its install status is
// collapsed.
bool WantsDownload(const std::wstring& key, const wchar_t* builtInKey, ui::Visibility installStatus) {
    return key != builtInKey && !morvex::CAddonsMgr::GetInstance().IsInstalled(WideToNarrow(key)) &&
           installStatus == ui::Visibility::Collapsed;
}

// False means only that there is no internet access; a download that throws still returns true.
bool StartDownload(const std::wstring& key, const std::shared_ptr<ui::Popup>& internetMessage) {
    if (!HasInternetAccess()) {
        if (internetMessage) internetMessage->SetIsOpen(true);
        return false;
    }
    try {
        if (auto addons = ::Data::AddonsPageDataSource::GetInstance()) addons->DownloadAddon(key);
    } catch (const std::exception&) {
    }
    return true;
}

}  // namespace packgroups

void OfferPackGroup(const std::shared_ptr<::Data::CatalogEntry>& group, const wchar_t* builtInKey,
                    const std::shared_ptr<ui::Popup>& internetMessage) {
    OfferPackGroupOf(group, builtInKey, internetMessage);
}

void OpenBrushPackGroup(const std::shared_ptr<::Data::BrushDataGroup>& group, const wchar_t* builtInKey,
                        bool textures, const std::shared_ptr<ui::Popup>& internetMessage) {
    if (!group) return;
    // The group is selected below whatever comes of this offer.
    OfferPackGroup(group, builtInKey, internetMessage);
    try {
        auto brushes = ::Data::BrushDataSource::GetInstance();
        if (textures)
            brushes->SelectTextureGroup(group);
        else
            brushes->SelectBackgroundGroup(group);
    } catch (const std::exception&) {
    }
}

}  // namespace Velmora_
