// The one list of generated package image assets.
#pragma once

#include <cstdint>
#include <vector>

#include "Image.h"

namespace assetgen {

struct AssetRow {
    // Path below Assets/, "/" separated; the extension picks the format
    // (".png" keeps alpha, ".jpg" is written as JPEG).
    const char* path;
    int32_t width;
    int32_t height;
    bool alpha;
    void (*paint)(Image& img);
};

const std::vector<AssetRow>& AssetTable();

}  // namespace assetgen
