// Which content packs are installed. The add-on manager registers the real
// answer; until it does, no pack is installed.
#pragma once

#include <functional>
#include <string>

namespace morvex {

using PackInstalledQuery = std::function<bool(const std::string& packKey)>;

void SetPackInstalledQuery(PackInstalledQuery query);
bool IsPackInstalled(const std::string& packKey);

}  // namespace morvex
