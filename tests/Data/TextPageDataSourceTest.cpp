/*
 * Checks the font data behind the text page at three depths: the fixed lists and setters of the
 * data source, the table that turns a pack font's path into a family name and an address, and the
 * font files themselves, opened with FreeType. Groups are built either straight from given names
 * or through LoadGroups, which needs the dispatcher's events run before its groups are looked at.
 * The add-ons manager is one shared instance, so a test that turns an installed flag on turns it
 * off again.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>

#include "Data/TextPageDataSource.h"
#include "Data/TextPageFontFamilies.h"
#include "TempHome.h"
#include "content/AddonsMgr.h"
#include "platform/Storage.h"

using namespace Velmora_::Data;
namespace fs = std::filesystem;

namespace {

// Climbs from the folder of the running test binary, looking for content/Addons in at most eight
// folders, so the working directory does not matter. Errors go to ec instead of being thrown: an
// unreadable link leaves dir empty, the loop is skipped and the caller gets an empty path to test
// for.
fs::path ContentDir() {
    std::error_code ec;
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (int i = 0; i < 8 && !dir.empty(); ++i) {
        if (fs::is_directory(dir / "content" / "Addons", ec)) return dir / "content" / "Addons";
        // The root folder is its own parent, so the climb can end here.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return {};
}

// Each entry serves both as a key for the add-ons manager and as a folder name under
// content/Addons.
const std::vector<std::string> kFontPacks = {"fonts1_1", "fonts2", "fonts3", "fonts4_1", "fonts5", "fonts6", "fonts7"};

TEST(TextPageFonts, FixedListsInOrder) {
    TextPageDataSource s;
    // Whole sizes from 5 to 200 make 200 - 5 + 1 = 196 entries; the second entry fixes the step as
    // well.
    ASSERT_EQ(s.FontSizeList().size(), 196u);
    EXPECT_EQ(s.FontSizeList().front(), L"5");
    EXPECT_EQ(s.FontSizeList()[1], L"6");
    EXPECT_EQ(s.FontSizeList().back(), L"200");
    EXPECT_EQ(s.FontStyleList(), (std::vector<std::wstring>{L"Italic", L"Normal", L"Oblique"}));
    EXPECT_EQ(s.FontWeightList(),
              (std::vector<std::wstring>{L"Black", L"Bold", L"ExtraBlack", L"ExtraBold", L"ExtraLight", L"Light",
                                         L"Medium", L"Normal", L"SemiBold", L"SemiLight", L"Thin"}));
    EXPECT_EQ(s.FontStretchList(),
              (std::vector<std::wstring>{L"Condensed", L"Expanded", L"ExtraCondensed", L"ExtraExpanded", L"Normal",
                                         L"SemiCondensed", L"SemiExpanded", L"UltraCondensed", L"UltraExpanded"}));
    EXPECT_EQ(s.TextString(), L"Some text...");
    EXPECT_EQ(s.SelectedFontName(), L"Segoe Print");
    EXPECT_EQ(s.SelectedFontFamilyName()->Source(), L"Segoe Print");
    EXPECT_EQ(s.FontSize(), 40.0);
    EXPECT_EQ(s.FontWeight().Weight, 400);
}

TEST(TextPageFonts, SettersRaiseAsTheirRulesSay) {
    auto s = std::make_shared<TextPageDataSource>();
    std::vector<std::string> raised;
    s->PropertyChanged += [&](const ui::Inspectable&, ui::PropertyChangedEventArgs& e) {
        raised.push_back(e.PropertyName);
    };
    // Writing the same text back must still give a TextString notice, so this setter may not skip
    // equal values.
    s->SetTextString(s->TextString());
    // The expected list holds one FontNameIndex for these two calls: setting 0 changes nothing on
    // a new source and stays silent, setting 3 does not.
    s->SetFontNameIndex(0);
    s->SetFontNameIndex(3);
    s->SetIsBold(false);
    s->SetSelectedGroup(nullptr);
    EXPECT_EQ(raised, (std::vector<std::string>{"TextString", "PathData", "FontNameIndex", "IsBold"}));
    auto item = std::make_shared<TextPageDataItem>(L"a", L"a", L"", L"");
    int paths = 0;
    item->PropertyChanged += [&](const ui::Inspectable&, ui::PropertyChangedEventArgs& e) {
        // The comparison adds 0 or 1, so only notices for this property count. The same empty path
        // set twice must give two.
        paths += e.PropertyName == "FontFilePath";
    };
    item->SetFontFilePath(L"");
    item->SetFontFilePath(L"");
    EXPECT_EQ(paths, 2);
}

TEST(TextPageFonts, SystemGroupFindsSegoePrintExactly) {
    struct Case {
        std::vector<std::wstring> names;
        int32_t index;
    };
    // The match needs the whole name in the same letter case. In the second row one name differs
    // in case and another is longer, so the index is 0; in the third the exact name is at position
    // 2. An index of 0 therefore also covers "not found".
    const Case cases[] = {
        {{L"Arial", L"DejaVu Sans"}, 0},
        {{L"Arial", L"segoe print", L"Segoe Print Bold"}, 0},
        {{L"Arial", L"DejaVu Sans", L"Segoe Print"}, 2},
    };
    for (const Case& c : cases) {
        // A new source for each row keeps the group count at 1 and the index free of the row
        // before.
        auto s = std::make_shared<TextPageDataSource>();
        s->BuildSystemFontGroup(c.names);
        EXPECT_EQ(s->FontNameIndex(), c.index);
        ASSERT_EQ(s->AllFonts()->Size(), 1u);
        auto g = s->AllFonts()->GetAt(0);
        EXPECT_EQ(g->UniqueId(), L"Fonts");
        EXPECT_EQ(g->Title(), L"System");
        ASSERT_EQ(g->Items()->Size(), c.names.size());
        // Each row has at least two names, so entry 1 exists. A system font is known by name
        // alone: its family name is the plain name and its file path is empty.
        EXPECT_EQ(g->Items()->GetAt(1)->FontName(), c.names[1]);
        EXPECT_EQ(g->Items()->GetAt(1)->FontFamilyName(), c.names[1]);
        EXPECT_TRUE(g->Items()->GetAt(1)->FontFilePath().empty());
    }
}

TEST(TextPageFonts, FamilyTableAndPackFontAddress) {
    // The key is a path with forward slashes that starts at local/Addons. The family cannot be
    // worked out from names such as font2.ttf, hence the table.
    EXPECT_EQ(FontFamilyForPath(L"local/Addons/fonts6/font2.ttf"), L"Andalus");
    EXPECT_EQ(FontFamilyForPath(L"local/Addons/fonts6/font11.ttf"), L"KacstTitle");
    EXPECT_EQ(FontFamilyForPath(L"local/Addons/fonts6/font1.ttf"), L"Dune Kufi");
    EXPECT_EQ(FontFamilyForPath(L"local/Addons/fonts7/font0.ttf"), L"Bergell LET Plain:1.0");
    EXPECT_EQ(FontFamilyForPath(L"local/Addons/fonts7/font1.ttf"), L"bearerFond");
    EXPECT_EQ(FontFamilyForPath(L"local/Addons/fonts1_1/alpha_echo.ttf"), L"Alpha Echo");
    EXPECT_EQ(FontFamilyForPath(L"local/Addons/fonts1_1/BLKCHCRY.TTF"), L"BlackChancery");
    // Two files of one family share a name, so a family name does not lead back to a single file.
    EXPECT_EQ(FontFamilyForPath(L"local/Addons/fonts1_1/CharisSILB.ttf"), L"Charis SIL");
    EXPECT_EQ(FontFamilyForPath(L"local/Addons/fonts1_1/CharisSILI.ttf"), L"Charis SIL");
    // The family has two spaces where the file name has one. Keep both, as the table is also
    // compared with the name stored in the font file.
    EXPECT_EQ(FontFamilyForPath(L"local/Addons/fonts1_1/always forever.ttf"), L"always  forever");
    EXPECT_EQ(FontFamilyForPath(L"local/Addons/fonts1_1/Lato-Regular.ttf"), L"Lato");
    // An empty string is the answer both for a file without a row and for a key that differs only
    // in letter case.
    EXPECT_EQ(FontFamilyForPath(L"local/Addons/fonts7/font14.ttf"), L"");
    EXPECT_EQ(FontFamilyForPath(L"local/Addons/fonts6/FONT2.ttf"), L"");

    // Both separators must give the same address, written with forward slashes.
    for (const wchar_t* path : {L"Addons\\fonts6\\font2.ttf", L"Addons/fonts6/font2.ttf"}) {
        const PackFontAddress a = PackFontAddressFor(path, L"/home/u/velmora/local");
        EXPECT_EQ(a.familyName, L"Andalus");
        EXPECT_EQ(a.familySource, L"ms-appdata:///local/Addons/fonts6/font2.ttf#Andalus");
        EXPECT_EQ(a.filePath, L"/home/u/velmora/local/Addons/fonts6/font2.ttf");
    }
    // A file without a row still gets an address, with nothing after the "#". The root's own
    // trailing slash is not doubled in the file path.
    const PackFontAddress none = PackFontAddressFor(L"Addons\\fontsX\\x.ttf", L"/l/");
    EXPECT_EQ(none.familyName, L"");
    EXPECT_EQ(none.familySource, L"ms-appdata:///local/Addons/fontsX/x.ttf#");
    EXPECT_EQ(none.filePath, L"/l/Addons/fontsX/x.ttf");
}

TEST(TextPageFonts, GroupsPerPackAndInstalledFonts) {
    testsupport::TempHome home;
    auto& mgr = morvex::CAddonsMgr::GetInstance();
    mgr.SetInstalled("fonts6", true);
    auto dispatcher = std::make_shared<platform::CoreDispatcher>();
    auto s = std::make_shared<TextPageDataSource>();
    s->LoadGroups(dispatcher);
    // A second call before the events have run must not double the groups: the count stays at one
    // for System plus one per pack.
    s->LoadGroups(dispatcher);
    dispatcher->ProcessEvents();
    // Put back before the first ASSERT, which could leave the test early with the flag still on.
    mgr.SetInstalled("fonts6", false);
    morvex::KeyList keys;
    mgr.GetFontPackKeys(keys);
    ASSERT_EQ(s->AllFonts()->Size(), keys.size() + 1);
    EXPECT_EQ(s->AllFonts()->GetAt(0)->Title(), L"System");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto g = s->AllFonts()->GetAt(i + 1);
        // Widening char by char is right only for plain ASCII keys and titles.
        EXPECT_EQ(g->UniqueId(), std::wstring(keys[i].begin(), keys[i].end()));
        const std::string title = mgr.GetTitle(keys[i]);
        EXPECT_EQ(g->Title(), std::wstring(title.begin(), title.end()));
    }
    auto pack = s->FindGroupById(L"fonts6");
    ASSERT_TRUE(pack);
    ASSERT_EQ(pack->Items()->Size(), 12u);
    auto andalus = pack->Items()->GetAt(2);
    // The id keeps the backslashes of the pack path, while the source and the file path use
    // forward slashes.
    EXPECT_EQ(andalus->UniqueId(), L"Addons\\fonts6\\font2.ttf");
    EXPECT_EQ(andalus->Title(), L"Andalus");
    EXPECT_EQ(andalus->FontName(), L"Andalus");
    EXPECT_EQ(andalus->FontFamilyName(), L"ms-appdata:///local/Addons/fonts6/font2.ttf#Andalus");
    EXPECT_EQ(andalus->FontFilePath(),
              platform::ApplicationData::Current().LocalFolder()->Path() + L"/Addons/fonts6/font2.ttf");
    EXPECT_EQ(pack->DescriptionVisibility(), ui::Visibility::Visible);

    // A fresh install: marked, then its fonts appended again (no check for doubles).
    EXPECT_EQ(s->MarkAddonGroupInstalled(L"fonts6"), pack);
    EXPECT_EQ(pack->DescriptionVisibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);
    mgr.SetInstalled("fonts6", true);
    s->AddAddonFonts(pack);
    mgr.SetInstalled("fonts6", false);
    // The 12 fonts from loading plus the same 12 again.
    EXPECT_EQ(pack->Items()->Size(), 24u);
    EXPECT_FALSE(s->MarkAddonGroupInstalled(L"nothing"));

    s->SelectGroup(s->AllFonts()->GetAt(0));
    EXPECT_FALSE(s->AllFonts()->GetAt(0)->IsShadowVisible());
    EXPECT_TRUE(pack->IsShadowVisible());
}

// Reads the family of the first face in a font file. A file that does not open gives a marker
// text, so the caller's comparison fails with a readable message.
std::string FamilyOf(FT_Library lib, const fs::path& file) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) return "<unreadable>";
    // The name may be null and belongs to the face, so it is copied before the face is released.
    std::string family = face->family_name ? face->family_name : "";
    FT_Done_Face(face);
    return family;
}

TEST(TextPageFonts, EveryGeneratedPackFontCarriesItsTableFamily) {
    const fs::path addons = ContentDir();
    ASSERT_FALSE(addons.empty());
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    int fonts = 0, named = 0;
    for (const std::string& key : kFontPacks) {
        std::vector<morvex::AddonPackFile> files;
        morvex::CAddonsMgr::GetInstance().GetPackFiles(key, files, false);
        for (const auto& f : files) {
            const std::string file = f.name;
            const fs::path path = addons / key / file;
            ++fonts;
            const std::string q = "local/Addons/" + key + "/" + file;
            const std::wstring expected = FontFamilyForPath(std::wstring(q.begin(), q.end()));
            const std::string family = FamilyOf(lib, path);
            if (expected.empty()) {
                EXPECT_EQ(key + "/" + file, "fonts7/font14.ttf");  // the file the catalogue leaves out
                continue;
            }
            ++named;
            EXPECT_EQ(family, std::string(expected.begin(), expected.end())) << q;
        }
    }
    FT_Done_FreeType(lib);
    // The totals guard the loops above, which would pass without a single check if the packs
    // listed no files. With one file skipped, 103 fonts leave 102 named, one for each row of the
    // table.
    EXPECT_EQ(fonts, 103);
    EXPECT_EQ(named, kFontFamilyRowCount);
}

}  // namespace
