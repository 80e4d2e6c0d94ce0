// The add-on packs' texture overlays (1046..1781) end to end: every id made
// by the factory and run with the app's listener over the generated package
// masks and content packs, installed into the local folder.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PackTestSupport.h"

namespace fs = std::filesystem;
using packtest::CheckedListener;

namespace {

struct PackRange {
    int32_t first;
    int32_t last;
    const char* pack;  // "" for the package masks
};

const PackRange kRanges[] = {
    {1046, 1069, "seffects2"},    {1070, 1104, "seffects3"},  {1105, 1125, "seffects4"},  {1126, 1146, "seffects5"},
    {1147, 1166, "seffects6"},    {1167, 1180, "seffects7"},  {1191, 1205, "seffects8"},  {1210, 1224, "seffects9_3"},
    {1225, 1234, ""},             {1341, 1360, "seffects12_1"}, {1401, 1420, "seffects16"}, {1601, 1612, "seffects21"},
    {1613, 1629, "seffects22"},   {1642, 1658, "seffects24"}, {1659, 1680, "seffects25"}, {1704, 1722, "seffects31"},
    {1759, 1781, "seffects37"},
};

// The frames built by FramesHelper, which gives none in this build.
const std::set<int32_t> kNoFrame = {1057, 1059};
// Package masks only, auto levels, or a colour pass: these change the
// picture without their pack.
const std::set<int32_t> kWithoutPack = {1076, 1077, 1078, 1079, 1080, 1081, 1082, 1084, 1085, 1092, 1093, 1094, 1098,
                                        1103, 1225, 1226, 1227, 1228, 1229, 1230, 1231, 1232, 1233, 1234, 1659, 1660,
                                        1661, 1662, 1663, 1665, 1666, 1667, 1668, 1669, 1670, 1671, 1672, 1673, 1674,
                                        1675, 1676, 1677, 1678, 1679, 1680};
// Auto levels and colour passes are not scaled by the strength.
bool UnscaledPass(int32_t id) {
    return kWithoutPack.count(id) && !(id >= 1225 && id <= 1234) && id != 1084 && id != 1085 && id != 1103;
}

class TextureOverlayPacks : public packtest::PackTest {
protected:
    TextureOverlayPacks() : PackTest("masks") {}

    void InstallAll() {
        for (const PackRange& r : kRanges)
            if (*r.pack) Install(r.pack);
    }
};

struct RunCase {
    int32_t w, h, level, flip;
};
// Landscape, portrait and square pictures; half strength mirrored both
// ways; strength -50 mirrored left to right.
const RunCase kRuns[] = {{96, 64, 50, 0}, {64, 96, 50, 0}, {72, 72, 50, 0}, {96, 64, 0, 3}, {64, 96, -50, 1}};

TEST_F(TextureOverlayPacks, EveryIdRendersWithItsPackInPlace) {
    InstallAll();
    for (const PackRange& r : kRanges) {
        for (int32_t id = r.first; id <= r.last; ++id) {
            for (const RunCase& c : kRuns) {
                SCOPED_TRACE(testing::Message() << "id " << id << " " << c.w << "x" << c.h << " level " << c.level
                                                << " flip " << c.flip);
                CheckedListener listener;
                const bool changed = Render(id, c.w, c.h, c.level, c.flip, listener);
                // Every file a recipe names is generated and installed.
                EXPECT_TRUE(listener.missing.empty()) << listener.missing.front();
                if (kNoFrame.count(id)) EXPECT_FALSE(changed);
                else if (c.level == -50) EXPECT_EQ(changed, UnscaledPass(id));
                else EXPECT_TRUE(changed);
            }
        }
    }
}

// The ids between the ranges build nothing, with every pack in place.
TEST_F(TextureOverlayPacks, GapsLeaveThePicture) {
    InstallAll();
    std::vector<int32_t> gaps = {1189, 1190};
    auto span = [&](int32_t a, int32_t b) {
        for (int32_t id = a; id <= b; ++id) gaps.push_back(id);
    };
    span(1206, 1209);
    span(1235, 1340);
    span(1361, 1400);
    span(1421, 1600);
    span(1630, 1641);
    span(1681, 1703);
    span(1723, 1758);
    for (int32_t id : gaps) {
        SCOPED_TRACE(id);
        CheckedListener listener;
        EXPECT_FALSE(Render(id, 40, 30, 50, 0, listener));
        EXPECT_EQ(listener.loads, 0);
    }
}

// Without the packs only the package masks, auto levels and colour passes
// change the picture; the pack files are simply not there.
TEST_F(TextureOverlayPacks, WithoutThePacks) {
    for (const PackRange& r : kRanges) {
        for (int32_t id = r.first; id <= r.last; ++id) {
            SCOPED_TRACE(id);
            CheckedListener listener;
            EXPECT_EQ(Render(id, 48, 32, 50, 0, listener), kWithoutPack.count(id) > 0);
            for (const std::string& path : listener.missing) EXPECT_EQ(path.rfind("Addons/", 0), 0u) << path;
        }
    }
}

}  // namespace
