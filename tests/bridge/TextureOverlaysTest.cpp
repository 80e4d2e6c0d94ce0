// Texture overlays end to end: the factory's algorithm run with the app's
// listener over the generated package masks and content packs, installed
// into the local folder as a downloaded pack would be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PackTestSupport.h"

using Velmora_::AlgorithmDefaultListenter;

namespace fs = std::filesystem;

namespace {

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

// The three-piece frames of this build give no frame.
bool LeavesThePicture(int32_t id) { return id == 1057 || id == 1059; }

class TextureOverlays : public packtest::PackTest {
protected:
    TextureOverlays() : PackTest("masks") {}

    // Render with a listener of its own; missing gets the images it could not load.
    bool Render(int32_t id, int32_t w, int32_t h, int32_t level, int32_t flip,
                std::vector<std::string>* missing = nullptr) {
        packtest::CheckedListener listener;
        const bool changed = PackTest::Render(id, w, h, level, flip, listener);
        if (missing) *missing = listener.missing;
        return changed;
    }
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
