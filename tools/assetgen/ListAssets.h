// Pictures of the catalog lists: the filter category images, the logo
// icon of built-in groups, the thumbnail placeholder and the title banner.
#pragma once

#include <vector>

#include "AssetTable.h"

namespace assetgen {

const std::vector<AssetRow>& ListAssetRows();

}  // namespace assetgen
