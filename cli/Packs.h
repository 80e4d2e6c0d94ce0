// Which content packs the command line finds installed.
#pragma once

#include <filesystem>

namespace morvex {
class IAddonsMgr;
}

namespace velmora_cli {

// Installed flags from addonsFolder: its "addons.xml" when there is one;
// otherwise a pack counts as installed when its folder holds every file of
// its list at its listed size.
void ReadInstalledPacks(morvex::IAddonsMgr& packs, const std::filesystem::path& addonsFolder);

// Registers that reader for the data root's "Addons" folder and rebuilds the
// catalogs that list pack items.
void LearnInstalledPacks();

}  // namespace velmora_cli
