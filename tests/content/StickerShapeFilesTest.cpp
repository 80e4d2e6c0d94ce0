// Every sticker shape the catalog lists is a file whose path data the
// renderer's parser reads into a shape that fills the 100 by 100 box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AddonsTestSupport.h"
#include "bridge/SVGPathDataParser.h"
#include "content/AssetCatalogs.h"

namespace {

using StickerShapeFilesTest = testsupport::AddonsFlags;

// The sticker page's reading: line breaks and tabs dropped, then the text
// between ` d="` and `"/>`.
std::string PathDataOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string text;
    for (char c : s.str())
        if (c != '\r' && c != '\n' && c != '\t') text += c;
    const size_t start = text.find(" d=\"");
    if (start == std::string::npos) return {};
    const size_t end = text.find("\"/>", start);
    if (end == std::string::npos) return {};
    return text.substr(start + 4, end - start - 4);
}

TEST_F(StickerShapeFilesTest, EveryListedShapeParsesIntoTheBox) {
    InstallAll();
    auto& shapes = morvex::StickerShapeCatalog::GetInstance();
    shapes.Rebuild();
    const std::filesystem::path build = VELMORA_BUILD_DIR;
    int checked = 0;
    for (const auto& item : shapes.GetItems()) {
        std::string name(item.path.begin(), item.path.end());
        for (char& c : name)
            if (c == '\\') c = '/';
        const std::filesystem::path file = item.group.empty() ? build / name : build / "content" / name;
        const std::string data = PathDataOf(file);
        ASSERT_FALSE(data.empty()) << file;
        const auto geometry = Velmora_::ParsePathData(std::wstring(data.begin(), data.end()));
        Velmora_::RectF bounds;
        ASSERT_TRUE(geometry.GetBounds(bounds)) << file;
        EXPECT_GE(bounds.left, -0.5f) << file;
        EXPECT_GE(bounds.top, -0.5f) << file;
        EXPECT_LE(bounds.right, 100.5f) << file;
        EXPECT_LE(bounds.bottom, 100.5f) << file;
        EXPECT_GT(bounds.right - bounds.left, 30.0f) << file;
        EXPECT_GT(bounds.bottom - bounds.top, 30.0f) << file;
        ++checked;
    }
    EXPECT_GT(checked, 59 + 1000);
}

}  // namespace
