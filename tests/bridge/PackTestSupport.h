// The end-to-end runs over the generated package assets and content packs:
// finding them, a ramp photo, the app's listener noting what it loads, and a
// fixture that installs packs into the local folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempHome.h"
#include "bridge/AlgorithmW.h"
#include "effects/EffectsCatalog.h"
#include "platform/Storage.h"

namespace packtest {

namespace fs = std::filesystem;

// The nearest folder above this executable holding the generated package
// folder Assets/<assets> and the content packs.
inline fs::path BuildDir(const fs::path& assets) {
    std::error_code ec;
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (int i = 0; i < 8 && !dir.empty(); ++i) {
        if (fs::is_directory(dir / "Assets" / assets, ec) && fs::is_directory(dir / "content" / "Addons", ec))
            return dir;
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return {};
}

inline std::vector<int32_t> Photo(int32_t w, int32_t h) {
    std::vector<int32_t> v(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t r = 40 + x * 170 / w, g = 60 + y * 150 / h, b = 200 - (x + y) * 120 / (w + h);
            v[size_t(y) * w + x] = int32_t(0xFF000000u | r << 16 | g << 8 | b);
        }
    return v;
}

// The app's listener, noting every image asked for, every one it loaded and
// every one it could not load.
class CheckedListener : public Velmora_::AlgorithmDefaultListenter {
public:
    CheckedListener() : AlgorithmDefaultListenter(nullptr) {}
    int32_t* LoadScaledImage(const char* name, int32_t w, int32_t h, bool flag) override {
        return Note(name, AlgorithmDefaultListenter::LoadScaledImage(name, w, h, flag));
    }
    int32_t* LoadFittedImage(const char* name, int32_t* w, int32_t* h, bool flag) override {
        return Note(name, AlgorithmDefaultListenter::LoadFittedImage(name, w, h, flag));
    }
    int loads = 0;
    std::vector<std::string> loaded, missing;

private:
    int32_t* Note(const char* name, int32_t* p) {
        ++loads;
        (p ? loaded : missing).push_back(name);
        return p;
    }
};

// Points the package folder at the build's generated assets (TempHome puts
// the old value back) and installs generated packs as a download would.
class PackTest : public ::testing::Test {
protected:
    explicit PackTest(fs::path assets) : assets_(std::move(assets)) {}

    void SetUp() override {
        build_ = BuildDir(assets_);
        ASSERT_FALSE(build_.empty()) << "generated assets not found";
        setenv("VELMORA_PACKAGE_DIR", build_.c_str(), 1);
    }

    // Copies a generated pack into the local folder's Addons/<key>/.
    void Install(const std::string& key) {
        const fs::path to = platform::DataRoot() / "LocalState" / "Addons" / key;
        fs::create_directories(to);
        fs::copy(build_ / "content" / "Addons" / key, to, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    }

    // Runs an effect id in place over a photo; true when the picture changed.
    // Checks the run's report and the packed words on the way.
    bool Render(int32_t id, int32_t w, int32_t h, int32_t level, int32_t flip, CheckedListener& listener) {
        std::vector<int32_t> img = Photo(w, h);
        const std::vector<int32_t> before = img;
        std::shared_ptr<morvex::Algorithm> algorithm;
        morvex::EffectsCatalog::GetInstance().CreateEffectAlgorithm(algorithm, id, &listener, img.data(), w, h,
                                                                    morvex::EffectParams{level, flip});
        EXPECT_TRUE(algorithm);
        if (!algorithm) return false;
        algorithm->Run();
        EXPECT_EQ(listener.GetResultPixels(), img.data());
        EXPECT_EQ(listener.GetResultWidth(), w);
        EXPECT_EQ(listener.GetResultHeight(), h);
        for (int32_t v : img) EXPECT_EQ(uint32_t(v) >> 24, 0xFFu);
        return img != before;
    }

    testsupport::TempHome home_;
    fs::path build_;

private:
    fs::path assets_;
};

}  // namespace packtest
