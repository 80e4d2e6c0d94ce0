// The history's applicability questions, answered by the catalogs.
#pragma once

#include "operations/InstalledContent.h"

namespace morvex {

// Effect ids through the effects catalog, sticker shapes through the
// sticker shape catalog, as they stand.
const IInstalledContent& InstalledCatalogs();

}  // namespace morvex
