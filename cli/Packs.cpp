/*
 * Turns what is on disk into the pack manager's installed flags. LearnInstalledPacks registers
 * ReadInstalledPacks as the manager's reader, makes sure it has run, then rebuilds the catalogs so
 * that they see the flags. A readable addons.xml settles the matter alone; the folder check runs
 * only without one.
 */
#include "cli/Packs.h"

#include <string>
#include <system_error>
#include <vector>

#include <pugixml.hpp>

#include "content/AddonsMgr.h"
#include "content/AssetCatalogs.h"
#include "content/PipTemplates.h"
#include "effects/EffectsCatalog.h"
#include "platform/Storage.h"

namespace velmora_cli {

namespace fs = std::filesystem;

namespace {

bool ReadAddonsXml(morvex::IAddonsMgr& packs, const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    pugi::xml_document doc;
    if (!doc.load_file(file.c_str())) return false;
    const pugi::xml_node list = doc.child("addonList");
    if (!list) return false;
    for (const pugi::xml_node& addon : list.children("addon")) {
        const std::string key = addon.child_value("id");
        const std::string flag = addon.child_value("isInstalled");
        // Other flag text, or a missing child, leaves the pack's flag as it was.
        if (!key.empty() && (flag == "true" || flag == "false")) packs.SetInstalled(key, flag == "true");
    }
    // An empty list also counts as read, so no folder check follows.
    return true;
}

bool FolderHoldsPack(morvex::IAddonsMgr& packs, const fs::path& addons, const std::string& key) {
    std::vector<morvex::AddonPackFile> files;
    packs.GetPackFiles(key, files, false);
    if (files.empty()) return false;
    for (const morvex::AddonPackFile& f : files) {
        std::error_code ec;
        const fs::path path = addons / key / f.name;
        if (!fs::is_regular_file(path, ec)) return false;
        // Sticker set files are listed with size -1, so for them only existence counts.
        if (f.size >= 0 && fs::file_size(path, ec) != uint64_t(f.size)) return false;
        if (ec) return false;
    }
    return true;
}

}  // namespace

void ReadInstalledPacks(morvex::IAddonsMgr& packs, const fs::path& addonsFolder) {
    if (ReadAddonsXml(packs, addonsFolder / "addons.xml")) return;
    morvex::KeyList keys;
    packs.GetAllKeys(keys);
    packs.GetStickerSetKeys(keys);
    for (const std::string& key : keys)
        if (FolderHoldsPack(packs, addonsFolder, key)) packs.SetInstalled(key, true);
}

void LearnInstalledPacks() {
    fs::path addons;
    try {
        addons = platform::ApplicationData::Current().LocalFolder()->FsPath() / "Addons";
    } catch (...) {
        return;
    }
    morvex::CAddonsMgr::SetAddonsXmlReader([addons](morvex::IAddonsMgr& packs) { ReadInstalledPacks(packs, addons); });
    // Does the reading if the manager was built before the reader was registered; otherwise the
    // reader has already run and this returns early.
    morvex::CAddonsMgr::GetInstance().Init();
    morvex::EffectsCatalog::GetInstance().Rebuild();
    morvex::PipTemplates::GetInstance().Rebuild();
    morvex::TextureCatalog::GetInstance().Rebuild();
    morvex::BackgroundCatalog::GetInstance().Rebuild();
    morvex::FontCatalog::GetInstance().Rebuild();
    morvex::StickerShapeCatalog::GetInstance().Rebuild();
}

}  // namespace velmora_cli
