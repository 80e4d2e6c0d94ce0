#include "content/AddonsMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AddonsTestSupport.h"

using morvex::AddonPackFile;
using morvex::CAddonsMgr;
using morvex::KeyList;

namespace {

using AddonsMgrTest = testsupport::AddonsFlags;

// Every pack of kinds 0 to 8 with its number of files, and the three sticker
// packs without a record.
const std::map<std::string, size_t>& FileCounts() {
    static const std::map<std::string, size_t> counts = {
        {"frames15_2", 248},    {"frames14", 300},      {"frames13_4", 300},    {"frames12", 214},
        {"aframes11_2", 313},   {"aframes10_2", 300},   {"artframes5_1", 92},   {"artframes4", 72},
        {"artframes3", 52},     {"artframes2", 60},     {"aframes5", 143},      {"aframes4", 274},
        {"aframes3", 382},      {"aframes2_1", 362},    {"aframes1_1", 192},    {"seffects37", 100},
        {"seffects31", 47},     {"seffects25", 58},     {"seffects24", 40},     {"seffects22", 34},
        {"seffects21", 32},     {"seffects16", 20},     {"seffects12_1", 53},   {"seffects9_3", 24},
        {"seffects8", 17},      {"seffects7", 16},      {"seffects6", 21},      {"seffects5", 29},
        {"seffects4", 29},      {"seffects3", 37},      {"seffects2", 58},      {"seffects1", 55},
        {"backgrounds15", 18},  {"backgrounds14", 10},  {"backgrounds13", 24},  {"backgrounds12", 22},
        {"backgrounds11", 19},  {"backgrounds10", 20},  {"backgrounds9", 21},   {"backgrounds8", 16},
        {"backgrounds7_2", 113}, {"backgrounds6", 16},  {"backgrounds5", 17},   {"backgrounds4", 13},
        {"backgrounds3", 99},   {"backgrounds2", 14},   {"backgrounds1_1", 10}, {"bigtextures1", 47},
        {"textures9", 32},      {"textures8", 38},      {"textures7", 43},      {"textures6", 43},
        {"textures5", 68},      {"textures4", 64},      {"textures3", 51},      {"textures2", 49},
        {"stickers12", 36},     {"stickers10", 80},     {"stickers9", 66},      {"stickers8", 38},
        {"stickers7_2", 29},    {"stickers6", 52},      {"stickers5_2", 38},    {"stickers4", 140},
        {"stickers2_1", 471},   {"stickers3", 226},     {"stickers1_1", 451},   {"fonts1_1", 29},
        {"fonts2", 6},          {"fonts3", 9},          {"fonts4_1", 13},       {"fonts5", 5},
        {"fonts6", 12},         {"fonts7", 29},         {"seffects11", 24},     {"seffects13", 20},
        {"seffects14", 20},     {"seffects15", 20},     {"seffects17hr", 31},   {"seffects18hr", 36},
        {"stickers11", 25},     {"stickers13_1", 40},   {"stickers14", 25},
    };
    return counts;
}

TEST_F(AddonsMgrTest, RecordsInOrderWithTheirKinds) {
    ASSERT_EQ(mgr.Count(), 113);
    KeyList all;
    mgr.GetAllKeys(all);
    ASSERT_EQ(all.size(), 113u);
    EXPECT_EQ(all.front(), "frames15_2");
    EXPECT_EQ(all[15], "seffects37");
    EXPECT_EQ(all[79], "seffects18hr");
    EXPECT_EQ(all[80], "thanksgiving_day");
    EXPECT_EQ(all.back(), "flags");
    const std::pair<int32_t, size_t> kinds[] = {{0, 15}, {2, 17}, {4, 8}, {5, 11}, {6, 0}, {7, 7}, {8, 6}, {9, 0}};
    for (auto [kind, count] : kinds) {
        KeyList keys;
        mgr.GetKeysOfKind(kind, keys);
        EXPECT_EQ(keys.size(), count) << kind;  // 6 and 9 have no branch
    }
    KeyList backgrounds, sets, pips;
    mgr.GetBackgroundPackKeys(backgrounds);
    mgr.GetStickerSetKeys(sets);
    mgr.GetPipPackKeys(pips);
    EXPECT_EQ(backgrounds.size(), 16u);
    EXPECT_EQ(sets.size(), 33u);
    EXPECT_EQ(pips.size(), 6u);
    EXPECT_EQ(mgr.GetTitle("frames13_4"), "Happy Childhood");
    EXPECT_EQ(mgr.GetTitle("seffects15"), "PIP-Effects Summer Fun");
    EXPECT_EQ(mgr.GetDescription("textures3"), "51 textures");
    EXPECT_EQ(mgr.GetDescription("textures2"), "");
    EXPECT_EQ(mgr.GetDescription("seffects13"),
              "Wonderful picture-in-picture effects package adds more impressions to your photos");
    EXPECT_EQ(mgr.GetIcon("textures7"), "addon_icon_flowers_textures");
    EXPECT_EQ(mgr.GetIcon("frames15_2"), "");
    EXPECT_EQ(mgr.GetIconAt(6), "");
    EXPECT_EQ(mgr.GetTitleAt(0), "Handmade Frames");
}

TEST_F(AddonsMgrTest, InstalledAtConstructionExactlyWhenBuiltIn) {
    KeyList all;
    mgr.GetAllKeys(all);
    std::set<std::string> installed;
    for (const std::string& key : all)
        if (mgr.IsInstalled(key)) installed.insert(key);
    EXPECT_EQ(installed, (std::set<std::string>{"love", "half_face", "eyes", "robot", "military", "animal", "art"}));
    EXPECT_FALSE(mgr.IsInstalled("seffects1"));
    EXPECT_FALSE(mgr.IsInstalled("nosuchpack"));
    mgr.SetInstalled("nosuchpack", true);
    EXPECT_FALSE(mgr.IsInstalled("nosuchpack"));
    mgr.SetInstalled("seffects1", true);
    EXPECT_TRUE(mgr.IsInstalled("seffects1"));
}

TEST_F(AddonsMgrTest, FileListsAndSizes) {
    for (const auto& [key, count] : FileCounts()) {
        SCOPED_TRACE(key);
        std::vector<AddonPackFile> bare, paths;
        mgr.GetPackFiles(key, bare, false);
        mgr.GetPackFiles(key, paths, true);
        ASSERT_EQ(bare.size(), count);
        ASSERT_EQ(paths.size(), count);
        int64_t sum = 0;
        std::set<std::string> names;
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(paths[i].name, "Addons/" + key + "/" + bare[i].name);
            EXPECT_EQ(paths[i].size, bare[i].size);
            EXPECT_GT(bare[i].size, 0);
            EXPECT_TRUE(names.insert(bare[i].name).second) << bare[i].name;
            sum += bare[i].size;
        }
        const bool hasRecord = key != "stickers11" && key != "stickers13_1" && key != "stickers14";
        EXPECT_EQ(mgr.GetSize(key), hasRecord ? sum : 0);
        EXPECT_EQ(mgr.GetSizeText(key), hasRecord ? CAddonsMgr::FormatSize(int32_t(sum)) : "");
    }
    EXPECT_EQ(mgr.GetSize("frames15_2"), 9383744);
    EXPECT_EQ(mgr.GetSizeText("frames15_2"), "8.95 MB");
    EXPECT_FALSE(mgr.IsInstalled("stickers11"));
    EXPECT_EQ(mgr.GetSizeText("flags"), "");
    std::vector<AddonPackFile> none;
    mgr.GetPackFiles("nosuchpack", none, true);
    mgr.GetPackFiles("art2", none, true);
    EXPECT_TRUE(none.empty());
    // Sticker sets: bare names whatever the flag, sizes not kept.
    for (bool withPaths : {false, true}) {
        std::vector<AddonPackFile> set;
        mgr.GetPackFiles("flags", set, withPaths);
        ASSERT_FALSE(set.empty());
        EXPECT_EQ(set.front().name, "1.jpg");
        for (const AddonPackFile& f : set) {
            EXPECT_EQ(f.size, -1);
            EXPECT_EQ(f.name.find('/'), std::string::npos);
        }
    }
    std::vector<AddonPackFile> love;
    mgr.GetPackFiles("love", love, false);
    EXPECT_EQ(love.front().name, "1-min.jpg");
    EXPECT_EQ(love.back().name.rfind("a22-", 0), 0u);
}

TEST(AddonsMgrFiles, EveryListedFileIsInTheGeneratedContent) {
    const std::filesystem::path content = std::filesystem::path(VELMORA_BUILD_DIR) / "content";
    auto& mgr = CAddonsMgr::GetInstance();
    for (const auto& entry : FileCounts()) {
        std::vector<AddonPackFile> files;
        mgr.GetPackFiles(entry.first, files, true);
        for (const AddonPackFile& f : files) {
            const auto path = content / f.name;
            ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
            EXPECT_EQ(std::filesystem::file_size(path), uintmax_t(f.size)) << path;
        }
    }
}

TEST(AddonsMgrText, FormatSize) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0.00 bytes"},        {1023, "1023.00 bytes"},  {1024, "1024.00 bytes"}, {1025, "1.00 KB"},
        {9383744, "8.95 MB"},     {1048576, "1024.00 KB"},  {1048577, "1.00 MB"},    {2147483647, "2.00 GB"},
        {-5, "-5.00 bytes"},
    };
    for (auto [bytes, text] : cases) EXPECT_EQ(CAddonsMgr::FormatSize(bytes), text) << bytes;
}

TEST(AddonsMgrText, PackUrl) {
    auto& mgr = CAddonsMgr::GetInstance();
    const std::string first = CAddonsMgr::kFirstBaseAddress, second = CAddonsMgr::kSecondBaseAddress;
    EXPECT_EQ(mgr.GetPackUrl("seffects1", ""), first + "aseffects1");
    EXPECT_EQ(mgr.GetPackUrl("seffects8", ""), first + "seffects8");
    EXPECT_EQ(mgr.GetPackUrl("seffects8", first + "seffects8"), second + "seffects8");
    EXPECT_EQ(mgr.GetPackUrl("seffects1", first + "aseffects1"), second + "aseffects1");
    EXPECT_EQ(mgr.GetPackUrl("seffects8", second + "seffects8"), "");
    EXPECT_EQ(mgr.GetPackUrl("seffects8", "https://elsewhere.example/seffects8"), "");
    EXPECT_EQ(first.back(), '/');
    EXPECT_EQ(second.back(), '/');
    EXPECT_EQ(first.rfind("https://", 0), 0u);
    EXPECT_EQ(second.rfind("https://", 0), 0u);
}

TEST_F(AddonsMgrTest, IndexSlotsOutOfRangeAnswerNothing) {
    for (int32_t index : {-1, 113, 1000, INT32_MIN}) {
        EXPECT_EQ(mgr.GetKey(index), "") << index;
        EXPECT_EQ(mgr.GetTitleAt(index), "") << index;
        EXPECT_EQ(mgr.GetIconAt(index), "") << index;
    }
    EXPECT_EQ(mgr.GetKey(112), "flags");
}

TEST_F(AddonsMgrTest, MissingAndAllInstalledTests) {
    EXPECT_TRUE(mgr.HasMissingEffectPacks());
    EXPECT_TRUE(mgr.HasMissingFramePacks());
    EXPECT_TRUE(mgr.HasMissingTexturePacks());
    EXPECT_TRUE(mgr.HasMissingPipPacks());
    KeyList frames;
    mgr.GetFramePackKeys(frames);
    for (const std::string& key : frames)
        if (key != "artframes5_1") mgr.SetInstalled(key, true);
    EXPECT_TRUE(mgr.AllFramePacksInstalled());
    EXPECT_FALSE(mgr.HasMissingFramePacks());
    for (const char* key : {"textures3", "textures4", "textures5"}) mgr.SetInstalled(key, true);
    EXPECT_FALSE(mgr.HasMissingTexturePacks());
    InstallAll();
    EXPECT_TRUE(mgr.AllEffectPacksInstalled());
    EXPECT_TRUE(mgr.AllPipPacksInstalled());
    // Keys of the sticker and sticker-set lists without a record never count as installed.
    EXPECT_FALSE(mgr.AllStickerSetsInstalled());
    EXPECT_TRUE(mgr.HasMissingStickerSets());
    EXPECT_TRUE(mgr.HasMissingStickerPacks());
    EXPECT_TRUE(mgr.Reserved1());
    EXPECT_FALSE(mgr.Reserved2());
}

TEST(AddonsMgrKinds, KindTestsReadTheFixedLists) {
    auto& mgr = CAddonsMgr::GetInstance();
    struct Case {
        const char* key;
        bool texture, background, frame, effect, font, sticker, pip, set;
    };
    const Case cases[] = {
        {"textures2", 1, 0, 0, 0, 0, 0, 0, 0},    {"bigtextures1", 0, 1, 0, 0, 0, 0, 0, 0},
        {"artframes5_1", 0, 0, 1, 0, 0, 0, 0, 0}, {"seffects9_3", 0, 0, 0, 1, 0, 0, 0, 0},
        {"fonts4_1", 0, 0, 0, 0, 1, 0, 0, 0},     {"stickers14", 0, 0, 0, 0, 0, 1, 0, 0},
        {"seffects17hr", 0, 0, 0, 0, 0, 0, 1, 0}, {"art2", 0, 0, 0, 0, 0, 0, 0, 1},
        {"Textures2", 0, 0, 0, 0, 0, 0, 0, 0},    {"seffects11", 0, 0, 0, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(mgr.IsTexturePack(c.key), c.texture);
        EXPECT_EQ(mgr.IsBackgroundPack(c.key), c.background);
        EXPECT_EQ(mgr.IsFramePack(c.key), c.frame);
        EXPECT_EQ(mgr.IsEffectPack(c.key), c.effect);
        EXPECT_EQ(mgr.IsFontPack(c.key), c.font);
        EXPECT_EQ(mgr.IsStickerPack(c.key), c.sticker);
        EXPECT_EQ(mgr.IsPipPack(c.key), c.pip);
        EXPECT_EQ(mgr.IsStickerSet(c.key), c.set);
    }
    KeyList a, b;
    mgr.GetPackKeySetA(a);
    mgr.GetPackKeySetB(b);
    EXPECT_EQ(a.size(), 6u);
    EXPECT_EQ(b.size(), 9u);
    EXPECT_EQ(b[3], "backgrounds1_1");
}

TEST_F(AddonsMgrTest, InitRunsTheRegisteredReaderOnce) {
    int calls = 0;
    CAddonsMgr::SetAddonsXmlReader([&calls](morvex::IAddonsMgr& m) {
        ++calls;
        m.SetInstalled("seffects3", true);  // the reader calls back under the catalogue's lock
    });
    mgr.Init();
    mgr.Init();
    CAddonsMgr::SetAddonsXmlReader(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(mgr.IsInstalled("seffects3"));
}

}  // namespace
