/*
 * Forwards each question to a catalog singleton at the moment it is asked, so answers follow later
 * catalog rebuilds.
 */
#include "content/InstalledCatalogs.h"

#include "content/AddonsMgr.h"
#include "content/AssetCatalogs.h"
#include "effects/EffectsCatalog.h"

namespace morvex {

namespace {

class CatalogContent final : public IInstalledContent {
public:
    bool IsKnownEffectId(int32_t id) const override { return EffectsCatalog::GetInstance().IsKnownId(id); }
    bool HasStickerShape(const std::wstring& filePath) const override {
        return StickerShapeCatalog::GetInstance().FindByName(filePath).available;
    }
};

}  // namespace

const IInstalledContent& InstalledCatalogs() {
    // The pack catalogue answers the catalogs' installed-pack questions.
    (void)CAddonsMgr::GetInstance();
    // The object holds no data, so one const instance can serve all callers at once.
    static const CatalogContent content;
    return content;
}

}  // namespace morvex
