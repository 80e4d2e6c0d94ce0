// Texture overlays end to end: the factory's algorithm run with the app's
// listener over the generated package masks and content packs, installed
// into the local folder as a downloaded pack would be.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TempHome.h"
#include "bridge/AlgorithmW.h"
#include "effects/EffectsCatalog.h"
#include "platform/Storage.h"

namespace fs = std::filesystem;
using Velmora_::AlgorithmDefaultListenter;

namespace {

// The build folder: the nearest folder above this executable holding the
// generated package assets and content packs.
fs::path BuildDir() {
    std::error_code ec;
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (int i = 0; i < 8 && !dir.empty(); ++i) {
        if (fs::is_directory(dir / "Assets" / "masks", ec) && fs::is_directory(dir / "content" / "Addons", ec))
            return dir;
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return {};
}

std::vector<int32_t> Photo(int32_t w, int32_t h) {
    std::vector<int32_t> v(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t r = 40 + x * 170 / w, g = 60 + y * 150 / h, b = 200 - (x + y) * 120 / (w + h);
            v[size_t(y) * w + x] = int32_t(0xFF000000u | r << 16 | g << 8 | b);
        }
    return v;
}

struct IdCase {
    int32_t id;
    const char* pack;  // null when the id reads package masks only
};

// Every id of the first pack's overlays and of the framed-piece lists.
std::vector<IdCase> Cases() {
    std::vector<IdCase> cases;
    for (int32_t id = 1001; id <= 1045; ++id) cases.push_back({id, id >= 1013 && id <= 1040 ? "seffects1" : nullptr});
    for (int32_t id = 1181; id <= 1188; ++id) cases.push_back({id, nullptr});
    for (int32_t id = 1105; id <= 1125; ++id) cases.push_back({id, "seffects4"});
    for (int32_t id : {1126, 1129, 1132, 1133, 1141, 1142, 1143, 1144, 1145, 1146}) cases.push_back({id, "seffects5"});
    for (int32_t id : {1048, 1057, 1059, 1060, 1061, 1062, 1067}) cases.push_back({id, "seffects2"});
    cases.push_back({1179, "seffects7"});
    return cases;
}

// The app's listener, noting every image it could not load.
class CheckedListener : public AlgorithmDefaultListenter {
public:
    CheckedListener() : AlgorithmDefaultListenter(nullptr) {}
    int32_t* LoadScaledImage(const char* name, int32_t w, int32_t h, bool flag) override {
        int32_t* p = AlgorithmDefaultListenter::LoadScaledImage(name, w, h, flag);
        if (!p) missing.push_back(name);
        return p;
    }
    int32_t* LoadFittedImage(const char* name, int32_t* w, int32_t* h, bool flag) override {
        int32_t* p = AlgorithmDefaultListenter::LoadFittedImage(name, w, h, flag);
        if (!p) missing.push_back(name);
        return p;
    }
    std::vector<std::string> missing;
};

// The three-piece frames of this build give no frame.
bool LeavesThePicture(int32_t id) { return id == 1057 || id == 1059; }

class TextureOverlays : public ::testing::Test {
protected:
    void SetUp() override {
        build_ = BuildDir();
        ASSERT_FALSE(build_.empty()) << "generated assets not found";
        setenv("VELMORA_PACKAGE_DIR", build_.c_str(), 1);  // TempHome puts the old value back
    }

    // Copies a generated pack into the local folder's Addons/<key>/.
    void Install(const std::string& key) {
        const fs::path to = platform::DataRoot() / "LocalState" / "Addons" / key;
        fs::create_directories(to);
        fs::copy(build_ / "content" / "Addons" / key, to, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    }

    // Runs id over a copy of photo; true when the picture changed. Checks
    // the run's report and the packed words on the way.
    bool Render(int32_t id, int32_t w, int32_t h, int32_t level, int32_t flip,
                std::vector<std::string>* missing = nullptr) {
        std::vector<int32_t> img = Photo(w, h);
        const std::vector<int32_t> before = img;
        std::shared_ptr<morvex::Algorithm> algorithm;
        CheckedListener listener;
        morvex::EffectsCatalog::GetInstance().CreateEffectAlgorithm(algorithm, id, &listener, img.data(), w, h,
                                                                    morvex::EffectParams{level, flip});
        EXPECT_TRUE(algorithm);
        if (!algorithm) return false;
        algorithm->Run();
        EXPECT_EQ(listener.GetResultPixels(), img.data());
        EXPECT_EQ(listener.GetResultWidth(), w);
        EXPECT_EQ(listener.GetResultHeight(), h);
        for (int32_t v : img) EXPECT_EQ(uint32_t(v) >> 24, 0xFFu);
        if (missing) *missing = listener.missing;
        return img != before;
    }

    testsupport::TempHome home_;
    fs::path build_;
};

TEST_F(TextureOverlays, EveryIdRendersWithItsPackInPlace) {
    for (const char* key : {"seffects1", "seffects2", "seffects4", "seffects5", "seffects7"}) Install(key);
    for (const IdCase& c : Cases()) {
        for (auto [w, h] : {std::pair{96, 64}, std::pair{64, 96}}) {
            for (auto [level, flip] : {std::pair{50, 0}, std::pair{0, 3}}) {
                SCOPED_TRACE(testing::Message() << "id " << c.id << " " << w << "x" << h << " level " << level
                                                << " flip " << flip);
                std::vector<std::string> missing;
                EXPECT_EQ(Render(c.id, w, h, level, flip, &missing), !LeavesThePicture(c.id));
                // Every file a recipe names is generated from the manifest.
                EXPECT_TRUE(missing.empty()) << missing.front();
            }
        }
    }
}

TEST_F(TextureOverlays, StrengthMinus50LeavesThePicture) {
    for (const char* key : {"seffects1", "seffects4"}) Install(key);
    for (int32_t id : {1001, 1012, 1014, 1017, 1033, 1107, 1182, 1188}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Render(id, 80, 60, -50, 0));
    }
}

TEST_F(TextureOverlays, MissingPackFilesLeaveThePicture) {
    // Nothing installed: every pack id leaves the picture.
    for (const IdCase& c : Cases()) {
        if (!c.pack) continue;
        SCOPED_TRACE(c.id);
        EXPECT_FALSE(Render(c.id, 48, 32, 50, 0));
    }
    // A pack folder with one file gone: its id alone is unchanged.
    Install("seffects1");
    fs::remove(platform::DataRoot() / "LocalState" / "Addons" / "seffects1" / "1014.jpg");
    EXPECT_FALSE(Render(1014, 48, 32, 50, 0));
    EXPECT_TRUE(Render(1013, 48, 32, 50, 0));
    // A package without the masks: the mask ids leave the picture too.
    setenv("VELMORA_PACKAGE_DIR", home_.PackageDir().c_str(), 1);
    for (const IdCase& c : Cases()) {
        if (c.pack) continue;
        SCOPED_TRACE(c.id);
        EXPECT_FALSE(Render(c.id, 48, 32, 50, 0));
    }
}

// A pack file named with a path that leaves the add-on folder is not loaded.
TEST_F(TextureOverlays, PackPathsStayInsideTheLocalFolder) {
    const int32_t w = 8, h = 8;
    AlgorithmDefaultListenter listener(nullptr);
    int32_t ww = w, hh = h;
    EXPECT_EQ(listener.LoadFittedImage("Addons/../../outside.png", &ww, &hh, true), nullptr);
}

}  // namespace
