#include "pages/PackGroups.h"

#include <stdexcept>
#include <string>

#include "Data/AddonsPageDataSource.h"
#include "Data/BrushDataSource.h"
#include "bridge/PixelBuffer.h"
#include "bridge/RuntimeAccessors.h"
#include "content/AddonsMgr.h"

namespace Velmora_ {

void OfferPackGroup(const std::shared_ptr<::Data::CatalogEntry>& group, const wchar_t* builtInKey,
                    const std::shared_ptr<ui::Popup>& internetMessage) {
    if (!group) return;
    const std::wstring key = group->UniqueId();
    if (key == builtInKey || morvex::CAddonsMgr::GetInstance().IsInstalled(WideToNarrow(key)) ||
        group->InstallStatusVisibility() != ui::Visibility::Collapsed)
        return;
    if (!HasInternetAccess()) {
        if (internetMessage) internetMessage->SetIsOpen(true);
        return;
    }
    try {
        if (auto addons = ::Data::AddonsPageDataSource::GetInstance()) addons->DownloadAddon(key);
    } catch (const std::exception&) {
    }
    group->SetDescription(L"Downloading...");
    group->SetInstallStatusVisibility(ui::Visibility::Visible);
    group->SetDescriptionVisibility(ui::Visibility::Collapsed);
    group->SetProgressVisible(true);
}

void OpenBrushPackGroup(const std::shared_ptr<::Data::BrushDataGroup>& group, const wchar_t* builtInKey,
                        bool textures, const std::shared_ptr<ui::Popup>& internetMessage) {
    if (!group) return;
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
