#include "content/AssetCatalogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AddonsTestSupport.h"

using morvex::AssetCatalogItem;
using morvex::BackgroundCatalog;
using morvex::FontCatalog;
using morvex::StickerShapeCatalog;
using morvex::TextureCatalog;

namespace {

using AssetCatalogsTest = testsupport::AddonsFlags;

// First in this file: no other test touches the font catalog before it.
TEST(AssetCatalogsFresh, ACatalogNeverRebuiltIsEmpty) {
    EXPECT_TRUE(FontCatalog::GetInstance().GetItems().empty());
    EXPECT_TRUE(TextureCatalog::GetInstance().FindByName("Assets\\textures\\tex0.jpg").name.empty());
}

TEST_F(AssetCatalogsTest, BuiltInFilesWithNoPackInstalled) {
    auto& textures = TextureCatalog::GetInstance();
    textures.Rebuild();
    const auto items = textures.GetItems();
    ASSERT_EQ(items.size(), 30u);
    EXPECT_EQ(items.front().name, "Assets\\textures\\tex0.jpg");
    EXPECT_EQ(items.back().name, "Assets\\textures\\tex29.jpg");
    for (const auto& item : items) {
        EXPECT_EQ(item.group, "Textures");
        EXPECT_TRUE(item.available);
    }
    BackgroundCatalog::GetInstance().Rebuild();
    const auto backgrounds = BackgroundCatalog::GetInstance().GetItems();
    ASSERT_EQ(backgrounds.size(), 11u);
    EXPECT_EQ(backgrounds.front().name, "Assets\\backgrounds\\tex30.jpg");
    EXPECT_EQ(backgrounds.back().name, "Assets\\backgrounds\\tex40.jpg");
    EXPECT_EQ(backgrounds.front().group, "Backgrounds");
    FontCatalog::GetInstance().Rebuild();
    EXPECT_TRUE(FontCatalog::GetInstance().GetItems().empty());
    auto& stickers = StickerShapeCatalog::GetInstance();
    stickers.Rebuild();
    const auto shapes = stickers.GetItems();
    ASSERT_EQ(shapes.size(), 59u);
    EXPECT_EQ(shapes[0].path, L"Assets\\stickers\\art_035.txt");
    EXPECT_EQ(shapes[1].path, L"Assets\\stickers\\art_001.txt");
    EXPECT_EQ(shapes[34].path, L"Assets\\stickers\\art_034.txt");
    EXPECT_EQ(shapes[35].path, L"Assets\\stickers\\art_036.txt");
    EXPECT_EQ(shapes.back().path, L"Assets\\stickers\\art_059.txt");
    EXPECT_EQ(shapes[0].group, "");
}

TEST_F(AssetCatalogsTest, InstalledPackFilesFollowTheBuiltInOnes) {
    mgr.SetInstalled("textures9", true);
    mgr.SetInstalled("textures2", true);
    auto& textures = TextureCatalog::GetInstance();
    textures.Rebuild();
    const auto items = textures.GetItems();
    std::vector<morvex::AddonPackFile> nine, two;
    mgr.GetPackFiles("textures9", nine, false);
    mgr.GetPackFiles("textures2", two, false);
    ASSERT_EQ(items.size(), 30 + nine.size() + two.size());
    EXPECT_EQ(items[29].name, "Assets\\textures\\tex29.jpg");
    EXPECT_EQ(items[30].name, "Addons\\textures9\\" + nine.front().name);
    EXPECT_EQ(items[30].group, "textures9");
    EXPECT_EQ(items[30 + nine.size()].group, "textures2");
    // The same list again, without duplicates.
    textures.Rebuild();
    const auto again = textures.GetItems();
    ASSERT_EQ(again.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(again[i].name, items[i].name);
}

TEST_F(AssetCatalogsTest, FindByNameLooksForTheItemInsideTheText) {
    auto& textures = TextureCatalog::GetInstance();
    textures.Rebuild();
    EXPECT_EQ(textures.FindByName("ms-appx:///Assets\\textures\\tex13.jpg").name, "Assets\\textures\\tex13.jpg");
    const AssetCatalogItem none = textures.FindByName("tex13.jpg");
    EXPECT_TRUE(none.name.empty());
    EXPECT_TRUE(none.group.empty());
    EXPECT_TRUE(none.available);
    EXPECT_TRUE(textures.FindByName("assets\\textures\\tex13.jpg").name.empty());

    auto& stickers = StickerShapeCatalog::GetInstance();
    stickers.Rebuild();
    EXPECT_EQ(stickers.FindByName(L"art_035.txt").path, L"Assets\\stickers\\art_035.txt");
    EXPECT_EQ(stickers.FindByName(L"").path, L"Assets\\stickers\\art_035.txt");
    EXPECT_EQ(stickers.FindByName(L"art_002.txt").path, L"Assets\\stickers\\art_002.txt");
    const auto missing = stickers.FindByName(L"Art_035.txt");
    EXPECT_TRUE(missing.path.empty());
    EXPECT_TRUE(missing.available);
}

TEST_F(AssetCatalogsTest, StickerPacksWithoutARecordAddNothing) {
    InstallAll();
    auto& stickers = StickerShapeCatalog::GetInstance();
    stickers.Rebuild();
    const auto shapes = stickers.GetItems();
    size_t expected = 59;
    for (const char* key : {"stickers12", "stickers10", "stickers9", "stickers8", "stickers7_2", "stickers6",
                            "stickers5_2", "stickers4", "stickers3", "stickers2_1", "stickers1_1"}) {
        std::vector<morvex::AddonPackFile> files;
        mgr.GetPackFiles(key, files, false);
        expected += files.size();
    }
    ASSERT_EQ(shapes.size(), expected);
    EXPECT_EQ(shapes[59].group, "stickers12");
    EXPECT_EQ(shapes[59].path.rfind(L"Addons\\stickers12\\", 0), 0u);
    EXPECT_EQ(shapes.back().group, "stickers1_1");
    for (const auto& s : shapes) EXPECT_NE(s.group, "stickers11");
}

TEST_F(AssetCatalogsTest, FontCatalogLeavesOutThreeFiles) {
    InstallAll();
    auto& fonts = FontCatalog::GetInstance();
    fonts.Rebuild();
    const auto items = fonts.GetItems();
    size_t all = 0;
    for (const char* key : {"fonts1_1", "fonts2", "fonts3", "fonts4_1", "fonts5", "fonts6", "fonts7"}) {
        std::vector<morvex::AddonPackFile> files;
        mgr.GetPackFiles(key, files, false);
        all += files.size();
    }
    ASSERT_EQ(items.size(), all - 3);
    auto listed = [&items](const std::string& name) {
        for (const auto& item : items)
            if (item.name == name) return true;
        return false;
    };
    EXPECT_FALSE(listed("Addons\\fonts7\\font14.ttf"));
    EXPECT_FALSE(listed("Addons\\fonts1_1\\still time.ttf"));
    EXPECT_TRUE(listed("Addons\\fonts7\\font1.ttf"));
    EXPECT_TRUE(listed("Addons\\fonts7\\font13.ttf"));
    EXPECT_EQ(items.front().group, "fonts1_1");
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(AssetCatalogsTest, BuiltInFilesExistInThePackage) {
    const std::filesystem::path build = VELMORA_BUILD_DIR;
    auto local = [&build](std::string name) {
        for (char& c : name)
            if (c == '\\') c = '/';
        return build / name;
    };
    TextureCatalog::GetInstance().Rebuild();
    BackgroundCatalog::GetInstance().Rebuild();
    for (const auto& list : {TextureCatalog::GetInstance().GetItems(), BackgroundCatalog::GetInstance().GetItems()})
        for (const auto& item : list) EXPECT_TRUE(std::filesystem::is_regular_file(local(item.name))) << item.name;
    StickerShapeCatalog::GetInstance().Rebuild();
    for (const auto& shape : StickerShapeCatalog::GetInstance().GetItems()) {
        const std::string name(shape.path.begin(), shape.path.end());
        const std::string text = ReadText(local(name));
        // The path data stands between ` d="` and `"/>`.
        const size_t start = text.find(" d=\"");
        ASSERT_NE(start, std::string::npos) << name;
        const size_t end = text.find("\"/>", start);
        ASSERT_NE(end, std::string::npos) << name;
        const std::string data = text.substr(start + 4, end - start - 4);
        EXPECT_EQ(data.front(), 'M') << name;
        EXPECT_EQ(data.back(), 'Z') << name;
        EXPECT_EQ(data.find_first_not_of("MLCZ0123456789.- "), std::string::npos) << name;
    }
}

}  // namespace
