// Test listener that serves package assets from the Assets/ folder beside
// the binaries (found as the app finds its package folder), decoding PNG and
// JPEG files and scaling them to the requested size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "imagecore/Algorithm.h"

namespace testsupport {

// $VELMORA_PACKAGE_DIR, else the nearest folder above the test executable
// that holds "Assets".
std::filesystem::path PackageDir();

// Decodes a PNG or JPEG file (by its signature) to 0xAARRGGBB words.
bool DecodeImageFile(const std::filesystem::path& file, std::vector<uint32_t>& words, int32_t& width,
                     int32_t& height);

class AssetListener : public morvex::AlgorithmListenter {
public:
    void OnAlgorithmStarted() override { ++started; }
    void OnAlgorithmFinished(int32_t* p, int32_t w, int32_t h) override {
        ++finished;
        lastPixels = p;
        lastWidth = w;
        lastHeight = h;
    }
    void OnAlgorithmNotify1(int32_t, int32_t, int32_t) override {}
    void OnAlgorithmNotify2(int32_t, int32_t, int32_t) override {}
    int32_t* LoadScaledImage(const char* path, int32_t width, int32_t height, bool flag) override;
    int32_t* LoadFittedImage(const char* path, int32_t* width, int32_t* height, bool flag) override;

    int started = 0;
    int finished = 0;
    int32_t* lastPixels = nullptr;
    int32_t lastWidth = 0;
    int32_t lastHeight = 0;
    std::vector<std::string> loaded;  // paths served
    std::vector<std::string> failed;  // paths that could not be served

private:
    int32_t* Load(const char* path, int32_t* width, int32_t* height);
    std::vector<std::unique_ptr<int32_t[]>> served_;
};

}  // namespace testsupport
