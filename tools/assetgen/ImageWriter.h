// Encoders for the generated assets and the atomic file write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Image.h"

namespace assetgen {

// PNG, RGBA when the image has alpha, else RGB. Empty on failure.
std::vector<uint8_t> EncodePng(const Image& img);
// Baseline JPEG of the colour channels. Empty on failure.
std::vector<uint8_t> EncodeJpeg(const Image& img, int quality);

// Writes bytes to path through a temporary file renamed over it. Unless
// always is set, an existing file with the same bytes is left alone (so its
// time stays). False on failure, with a message.
bool WriteFileIfChanged(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error,
                        bool always = false);

}  // namespace assetgen
