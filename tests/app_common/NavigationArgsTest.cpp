/*
 * Checks the defaults of the page parameter types and the mapping from tool ids to page names. The
 * mapping is held from both sides: ids in the table must give their page, and the other ids from
 * -5 to 39 must give null. The last test ties it to AllPageNames, so a page that a tool opens has
 * to be in that list.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/Common/NavigationArgs.h"

namespace {

using namespace Velmora_;

TEST(NavigationArgs, NewParametersHoldTheirDefaults) {
    FileOpenPackage f;
    EXPECT_FALSE(f.File);
    EXPECT_EQ(f.CellIndex, -1);
    EXPECT_FALSE(f.ResumeTempImage || f.IsRecent || f.IsSample || f.FromCollage || f.FromMirror || f.EditCell ||
                 f.ReturnFromTool || f.Recovering);
    CollageOpenPackage c;
    EXPECT_TRUE(c.Files().empty());
    EXPECT_TRUE(c.ImagePath.empty());
    EXPECT_FALSE(c.ForSelectedCell || c.FromCamera || c.IsFreeCollage || c.FromSavePage);
    ToolPageArgs t;
    // Id 0 has no page, as the mapping test below shows, so fresh arguments open no tool.
    EXPECT_EQ(t.ToolId, 0);
    EXPECT_FALSE(t.IsReEdit);
    EXPECT_FALSE(t.Operation);
}

TEST(NavigationArgs, ToolIdsMapToTheirPages) {
    const std::vector<std::pair<std::vector<int>, std::string>> table = {
        {{1, 2, 3, 4, 5, 16, 17, 28, 30}, "Velmora_.TuneSimplePage"},
        {{6}, "Velmora_.OrientationPage"},
        {{7}, "Velmora_.CropPage"},
        {{8}, "Velmora_.ResizePage"},
        {{9, 10, 11, 13}, "Velmora_.FiltersPage"},
        {{12}, "Velmora_.FramesPage"},
        {{15}, "Velmora_.AutoLevelsPage"},
        {{18}, "Velmora_.LensBoostPage"},
        {{19}, "Velmora_.TiltShiftPage"},
        {{20}, "Velmora_.StickerPage"},
        {{21}, "Velmora_.TextPage"},
        {{22}, "Velmora_.ColorSplashPage"},
        {{25}, "Velmora_.RotationPage"},
        {{29}, "Velmora_.PaintPage"},
        {{32}, "Velmora_.PipPage"},
    };
    std::set<int> mapped;
    for (const auto& [ids, page] : table)
        for (int id : ids) {
            // This check must stop the test, because the comparison below reads the result as a C
            // string and must not get null.
            ASSERT_NE(ToolPageForId(id), nullptr) << id;
            EXPECT_EQ(ToolPageForId(id), page) << id;
            mapped.insert(id);
        }
    // Covers the gaps 14, 23, 24, 26, 27 and 31 as well as ids outside 1 to 32.
    for (int id = -5; id < 40; ++id)
        if (!mapped.count(id)) {
            EXPECT_EQ(ToolPageForId(id), nullptr) << id;
        }
}

TEST(NavigationArgs, PageNamesAreDistinctRuntimeNames) {
    std::set<std::string> names;
    for (const char* n : AllPageNames()) {
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test.
        EXPECT_EQ(std::string(n).rfind("Velmora_.", 0), 0u) << n;
        names.insert(n);
    }
    // The set drops duplicates, so a name listed twice would make it smaller than the list.
    EXPECT_EQ(names.size(), AllPageNames().size());
    for (int id = 0; id < 40; ++id)
        if (const char* p = ToolPageForId(id)) {
            EXPECT_TRUE(names.count(p)) << p;
        }
}

}  // namespace
