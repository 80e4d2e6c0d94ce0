/*
 * Follows collage templates from XML to the page. ParseTemplateText() reads cells and separators
 * whose positions are percentages of a square, RenderTemplateIcon() draws them as a 100 x 100
 * bitmap, and PicFramesPageDataSource groups the templates by cell count. The parser tests use
 * inline strings, one test checks the packaged catalogue, and the last two point the loader at a
 * temporary package folder. Groups built by a load become visible only after the dispatcher has
 * processed its events.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "Data/PicFramesPageDataSource.h"
#include "TempHome.h"
#include "platform/Storage.h"

using namespace Velmora_::Data;

namespace {

PicFramesTemplate Parse(const std::string& xml) {
    PicFramesTemplate t;
    // EXPECT is used because the ASSERT macros need a function returning void. After a failure the
    // caller gets whatever was parsed so far.
    EXPECT_TRUE(ParseTemplateText(xml, t)) << xml;
    return t;
}

std::string Frame(const std::string& body) { return "<template><id>9</id><frame>" + body + "</frame></template>"; }

TEST(CollageTemplates, PositionsSnapToThirds) {
    // Values a little above a third or two thirds snap: 39.9 becomes 33.333336 and 66.01 becomes
    // 66.66667, while 33, 40 and 70 stay as written. Snapping lets thirds fill the square, since
    // three cells of 33.3 reach only 99.9. Text that is not a number reads as 0.
    const std::vector<std::pair<const char*, float>> cases = {
        {"33.3", 33.333336f}, {"66.6", 66.66667f}, {"40", 40.0f},   {"33", 33.0f},
        {"70", 70.0f},           {"39.9", 33.333336f}, {"66.01", 66.66667f}, {"abc", 0.0f}};
    for (auto& [text, expected] : cases) {
        auto t = Parse(Frame(std::string("<left>") + text + "</left><top>" + text + "</top><width>" + text +
                             "</width><height>" + text + "</height>"));
        ASSERT_EQ(t.frames.size(), 1u);
        // Compared exactly, so the parser must produce these very floats, both of which lie
        // slightly above the true thirds.
        EXPECT_EQ(t.frames[0].left, expected) << text;
        EXPECT_EQ(t.frames[0].top, expected) << text;
        EXPECT_EQ(t.frames[0].width, expected) << text;
        EXPECT_EQ(t.frames[0].height, expected) << text;
    }
}

TEST(CollageTemplates, IdsFlagsAndOrientationRead) {
    auto t = Parse(
        "<template><id>abc</id>"
        "<frame><id>2.7</id><isLeft>2</isLeft><isTop>1.9</isTop><isRight>1</isRight></frame>"
        "<frame><left>5</left></frame>"
        "<separator><orientation>Horizontal</orientation><firstFrameList><frameId>0</frameId><frameId>1</frameId>"
        "</firstFrameList><secondFrameList><frameId>1</frameId></secondFrameList></separator>"
        "<separator><orientation>horizontal</orientation></separator></template>");
    EXPECT_EQ(t.id, L"abc");
    ASSERT_EQ(t.frames.size(), 2u);
    // Numbers are cut to integers, so 2.7 gives id 2. A flag is set only when its cut value is 1:
    // "1.9" counts as true, "2" as false, and a missing flag is false.
    EXPECT_EQ(t.frames[0].id, 2);
    EXPECT_FALSE(t.frames[0].isLeft);
    EXPECT_TRUE(t.frames[0].isTop);
    EXPECT_TRUE(t.frames[0].isRight);
    EXPECT_FALSE(t.frames[0].isBottom);
    // A missing id is allowed and reads as -1, although a negative id written out is refused.
    EXPECT_EQ(t.frames[1].id, -1);
    ASSERT_EQ(t.separators.size(), 2u);
    // Only the exact lowercase word "horizontal" gives a horizontal separator. "Horizontal" with a
    // capital falls through to vertical.
    EXPECT_TRUE(t.separators[0].isVertical);
    EXPECT_EQ(t.separators[0].firstFrameList, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(t.separators[0].secondFrameList, (std::vector<int32_t>{1}));
    EXPECT_FALSE(t.separators[1].isVertical);
    EXPECT_NE(t.xml.find(L"<id>abc</id>"), std::wstring::npos);
}

TEST(CollageTemplates, MissingPositionsReadZeroFirstAndKeepThePreviousAfter) {
    auto t = Parse(
        "<template><frame><left>20</left></frame><frame><top>30</top></frame>"
        "<separator><width>50</width></separator><separator><left>10</left></separator></template>");
    ASSERT_EQ(t.frames.size(), 2u);
    EXPECT_EQ(t.frames[0].top, 0.0f);
    EXPECT_EQ(t.frames[0].width, 0.0f);
    // The second cell has no left of its own and takes over 20 from the cell before it. In the
    // same way the second separator takes over the width of 50.
    EXPECT_EQ(t.frames[1].left, 20.0f);
    EXPECT_EQ(t.frames[1].top, 30.0f);
    // Separators start again from 0, not from the cells' values.
    EXPECT_EQ(t.separators[0].left, 0.0f);
    EXPECT_EQ(t.separators[0].top, 0.0f);
    EXPECT_EQ(t.separators[1].width, 50.0f);
    EXPECT_EQ(t.separators[1].left, 10.0f);
}

TEST(CollageTemplates, IdsOfSixteenOrMoreAreRefused) {
    // Valid cell ids run from 0 to 15, both on cells and in the two lists of a separator. One bad
    // id refuses the whole template.
    const std::vector<std::string> bad = {
        Frame("<id>16</id>"), Frame("<id>-3</id>"),
        "<template><separator><firstFrameList><frameId>16</frameId></firstFrameList></separator></template>",
        "<template><separator><secondFrameList><frameId>-1</frameId></secondFrameList></separator></template>"};
    for (const auto& xml : bad) {
        PicFramesTemplate t;
        EXPECT_FALSE(ParseTemplateText(xml, t)) << xml;
    }
    PicFramesTemplate t;
    EXPECT_TRUE(ParseTemplateText(Frame("<id>15</id>"), t));
    EXPECT_FALSE(ParseTemplateText("<template><frame>", t));
}

TEST(CollageTemplates, BuiltInTemplates) {
    auto one = Parse(kTemplate1Xml);
    ASSERT_EQ(one.frames.size(), 1u);
    EXPECT_TRUE(one.frames[0].isLeft && one.frames[0].isTop && one.frames[0].isRight && one.frames[0].isBottom);
    EXPECT_EQ(one.frames[0].width, 100.0f);
    // Template 200 puts one cell above the other, with a separator across the full width at 50.
    // Template 201 is its sideways counterpart. The icon and loading tests below rely on both.
    auto h = Parse(kTemplate200Xml);
    ASSERT_EQ(h.frames.size(), 2u);
    ASSERT_EQ(h.separators.size(), 1u);
    EXPECT_FALSE(h.separators[0].isVertical);
    EXPECT_EQ(h.separators[0].top, 50.0f);
    EXPECT_EQ(h.separators[0].width, 100.0f);
    EXPECT_TRUE(h.frames[1].isBottom);
    EXPECT_FALSE(h.frames[1].isTop);
    auto v = Parse(kTemplate201Xml);
    ASSERT_EQ(v.separators.size(), 1u);
    EXPECT_TRUE(v.separators[0].isVertical);
    EXPECT_EQ(v.separators[0].left, 50.0f);
    EXPECT_EQ(v.separators[0].height, 100.0f);
    EXPECT_EQ(v.separators[0].secondFrameList, (std::vector<int32_t>{1}));
}

TEST(CollageTemplates, IconOfTheWholePictureTemplate) {
    auto icon = RenderTemplateIcon(Parse(kTemplate1Xml));
    ASSERT_EQ(icon->PixelWidth(), 100);
    ASSERT_EQ(icon->PixelHeight(), 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // The white border is two pixels wide: columns and rows 0, 1, 98 and 99. ASSERT ends
            // the test at the first wrong pixel, where EXPECT could report up to 10,000.
            const bool border = x < 2 || y < 2 || x > 97 || y > 97;
            ASSERT_EQ(icon->PixelAt(x, y), border ? 0xFFFFFFFFu : 0xFF646464u) << x << "," << y;
        }
}

TEST(CollageTemplates, IconDrawsSeparatorsInsideTheSquare) {
    auto icon = RenderTemplateIcon(Parse(kTemplate201Xml));
    for (int y = 0; y < 100; ++y) EXPECT_EQ(icon->PixelAt(50, y), 0xFFFFFFFFu);
    // The line starts at its position and is not centred on it, so column 49 keeps the fill
    // colour.
    EXPECT_EQ(icon->PixelAt(49, 50), 0xFF646464u);
    // A separator running out of the square is cut, not wrapped.
    auto off = RenderTemplateIcon(Parse(
        "<template><separator><orientation>horizontal</orientation><left>90</left><top>40.5</top>"
        "<width>30</width></separator></template>"));
    EXPECT_EQ(off->PixelAt(95, 41), 0xFFFFFFFFu);
    EXPECT_EQ(off->PixelAt(89, 41), 0xFF646464u);
    // From 90 with width 30 the line would run to 120. Written past the row's end, the extra 20
    // pixels would land at x = 0 to 19 of row 42, which is where this looks.
    EXPECT_EQ(off->PixelAt(5, 42), 0xFF646464u);
}

std::string TemplateWithCells(int n) {
    std::string x = "<template><id>" + std::to_string(100 + n) + "</id>";
    // Cell ids wrap at 16 because higher ones are refused. With 20 cells the ids 0 to 3 occur
    // twice, which the parser accepts.
    for (int i = 0; i < n; ++i) x += "<frame><id>" + std::to_string(i % 16) + "</id></frame>";
    return x + "</template>";
}

TEST(CollageTemplates, GroupsBucketTemplatesByCellCount) {
    auto source = std::make_shared<PicFramesPageDataSource>();
    std::vector<PicFramesTemplate> records;
    // The order is deliberately mixed: groups appear in the order their first template arrives,
    // after the fixed group "X", and not sorted by cell count.
    for (int n : {0, 1, 2, 3, 7, 16, 20, 4, 5, 9, 10}) records.push_back(Parse(TemplateWithCells(n)));
    source->BuildFrameGroups(records);
    std::map<std::wstring, std::vector<std::wstring>> byTitle;
    std::vector<std::wstring> titles;
    for (auto& g : source->AllFrames()->Items()) {
        titles.push_back(g->Title());
        for (auto& item : g->Items()->Items()) byTitle[g->Title()].push_back(item->UniqueId());
    }
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"X", L"1-2", L"3", L"6-9", L"10-16", L"4", L"5"}));
    // A template without cells falls into the lowest group, just as one with 20 cells falls into
    // "10-16".
    EXPECT_EQ(byTitle[L"1-2"], (std::vector<std::wstring>{L"100", L"101", L"102"}));
    EXPECT_EQ(byTitle[L"6-9"], (std::vector<std::wstring>{L"107", L"109"}));
    EXPECT_EQ(byTitle[L"10-16"], (std::vector<std::wstring>{L"116", L"120", L"110"}));
    // The group id uses the lower bound of its range, so "1-2" gives "Frames 1" and "10-16" gives
    // "Frames 10".
    EXPECT_EQ(source->AllFrames()->GetAt(1)->UniqueId(), L"Frames 1");
    EXPECT_EQ(source->AllFrames()->GetAt(4)->UniqueId(), L"Frames 10");
    auto freeItem = source->FindItemById(L"Free Collage Item");
    ASSERT_TRUE(freeItem);
    // The free collage has no template to draw, so it shows a packaged picture and carries no XML,
    // while template items get a rendered bitmap.
    auto bitmap = std::dynamic_pointer_cast<ui::BitmapImage>(freeItem->Image());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->UriSource(), L"ms-appx:///Assets/fcTemplateIcon.png");
    EXPECT_TRUE(freeItem->Xml().empty());
    auto item = source->FindItemById(L"107");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Title(), L"107");
    EXPECT_NE(item->Xml().find(L"<id>107</id>"), std::wstring::npos);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::WriteableBitmap>(item->Image()));
    EXPECT_EQ(item->ProgressVisibility(), ui::Visibility::Collapsed);
    EXPECT_FALSE(source->FindItemById(L"999"));
}

TEST(CollageTemplates, GeneratedCatalogueCoversEveryCellCount) {
    // The generated package assets beside the binaries.
    auto package = platform::Package::Current().InstalledLocation();
    const auto file = package->FsPath() / "Assets" / "picframes" / "templates.txt";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(package->FsPath() / "Assets" / "fcTemplateIcon.png"));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str()));
    std::map<std::size_t, int> perCount;
    std::set<std::wstring> ids;
    for (auto n : doc.select_nodes("templateList/template")) {
        PicFramesTemplate t;
        ASSERT_TRUE(ParseTemplates(n.node(), t));
        EXPECT_TRUE(ids.insert(t.id).second) << "duplicate id";
        perCount[t.frames.size()]++;
        double area = 0;
        std::set<int32_t> cellIds;
        for (auto& f : t.frames) {
            area += double(f.width) * f.height;
            cellIds.insert(f.id);
            EXPECT_GE(f.left, 0.0f);
            // The margin is needed because snapped thirds add up to a hair more than 100: 66.66667
            // + 33.333336 is about 100.00001.
            EXPECT_LE(f.left + f.width, 100.01f);
            EXPECT_LE(f.top + f.height, 100.01f);
        }
        // Separators refer to cells by id, so an id must be unique within its template.
        EXPECT_EQ(cellIds.size(), t.frames.size());
        // Cells that fill the square add up to 100 x 100 = 10000. The tolerance absorbs rounded
        // thirds.
        EXPECT_NEAR(area, 10000.0, 5.0);
        EXPECT_LT(t.separators.size(), 16u);
        // A separator needs cells on both sides.
        for (auto& s : t.separators) EXPECT_FALSE(s.firstFrameList.empty() || s.secondFrameList.empty());
    }
    for (std::size_t n = 1; n <= 16; ++n) {
        // One cell allows a single layout; larger counts must offer at least two. operator[] adds
        // a zero entry for a missing count, so a gap fails here instead of throwing.
        EXPECT_GE(perCount[n], n == 1 ? 1 : 2) << n << " cells";
    }
    // The loop has made sure that keys 1 to 16 exist, so any further key means a template with no
    // cells or with more than 16.
    EXPECT_EQ(perCount.size(), 16u);
}

TEST(CollageTemplates, LoadsTheCatalogueOnceOnTheDispatcher) {
    testsupport::TempHome home;
    std::filesystem::create_directories(home.PackageDir() / "Assets" / "picframes");
    {
        std::ofstream f(home.PackageDir() / "Assets" / "picframes" / "templates.txt");
        // The middle template has a cell id out of range. It must be skipped without losing the
        // valid ones around it. The inner scope closes the file before loading starts.
        f << "<templateList>" << kTemplate200Xml << Frame("<id>20</id>") << kTemplate201Xml << "</templateList>";
    }
    auto dispatcher = std::make_shared<platform::CoreDispatcher>();
    auto source = std::make_shared<PicFramesPageDataSource>();
    source->Initialize(dispatcher);
    EXPECT_EQ(source->AllFrames()->Size(), 0u);  // built on the UI thread
    dispatcher->ProcessEvents();
    // A second call must add neither groups nor items: the counts below stay at two each.
    source->Initialize(dispatcher);
    dispatcher->ProcessEvents();
    ASSERT_EQ(source->AllFrames()->Size(), 2u);
    auto group = source->AllFrames()->GetAt(1);
    EXPECT_EQ(group->Title(), L"1-2");
    ASSERT_EQ(group->Items()->Size(), 2u);  // the template with cell id 20 is left out
    EXPECT_EQ(group->Items()->GetAt(0)->UniqueId(), L"200");
    EXPECT_EQ(group->Items()->GetAt(1)->UniqueId(), L"201");
}

TEST(CollageTemplates, MissingOrMalformedCatalogueLeavesOnlyTheFreeCollage) {
    testsupport::TempHome home;
    // Both rounds share one home folder, so the missing file has to be tested before the malformed
    // one is written.
    for (bool malformed : {false, true}) {
        if (malformed) {
            std::filesystem::create_directories(home.PackageDir() / "Assets" / "picframes");
            std::ofstream f(home.PackageDir() / "Assets" / "picframes" / "templates.txt");
            f << "<templateList><template>";
        }
        auto dispatcher = std::make_shared<platform::CoreDispatcher>();
        auto source = std::make_shared<PicFramesPageDataSource>();
        source->SetDispatcher(dispatcher);
        // Called directly instead of through Initialize() so that the test can see the result.
        // Although it reports failure, the group with the free collage still appears once events
        // are processed.
        EXPECT_FALSE(source->LoadTemplates());
        dispatcher->ProcessEvents();
        ASSERT_EQ(source->AllFrames()->Size(), 1u);
        EXPECT_EQ(source->AllFrames()->GetAt(0)->Items()->Size(), 1u);
    }
}

}  // namespace
