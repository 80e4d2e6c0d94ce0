/*
 * Checks the groups, style presets, shapes and previews that the sticker page source provides.
 * Many tests begin with Loaded, which loads the groups and runs the dispatcher until idle, so the
 * lists are complete when the test body starts. Previews are drawn on request: reading Image
 * returns what is there now and asks for a drawing if one is due, and the result arrives when the
 * dispatcher runs. Hence the repeated order of read, run and read again. The shape parsing and
 * preview box functions are tested without a source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "Data/StickerPageDataSource.h"
#include "Data/StickerPageDefaultShape.h"
#include "content/AddonsMgr.h"
#include "TempHome.h"
#include "platform/Storage.h"
#include "platform/ui/App.h"

using namespace Velmora_::Data;

namespace {

// Keeps the dispatcher beside the source, because drawings asked for later arrive through the same
// one and the test has to run it again.
struct Loaded {
    std::shared_ptr<platform::CoreDispatcher> dispatcher = std::make_shared<platform::CoreDispatcher>();
    std::shared_ptr<StickerPageDataSource> source = std::make_shared<StickerPageDataSource>();
    Loaded() {
        source->LoadGroups(dispatcher);
        dispatcher->RunUntilIdle(std::chrono::seconds(30));
    }
};

TEST(StickerPageDataSource, BuildsTheGroupsOnceInOrder) {
    Loaded l;
    // A reference to the live list, not a copy, so the checks after the repeated loads at the end
    // see the current groups.
    auto& groups = l.source->AllStickers()->Items();
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups[0]->UniqueId(), L"Stickers");
    auto logo = std::dynamic_pointer_cast<ui::BitmapImage>(groups[0]->AddonIcon());
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->UriSource(), L"ms-appx:///Assets/addonsIcons/logo.png");
    morvex::KeyList keys;
    morvex::CAddonsMgr::GetInstance().GetStickerPackKeys(keys);
    // One built-in group comes first, then one group for each pack key in the manager's order.
    // That is why key i belongs to group i + 1 throughout the loop.
    ASSERT_EQ(groups.size(), keys.size() + 1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(groups[i + 1]->UniqueId(), std::wstring(keys[i].begin(), keys[i].end()));
        auto icon = std::dynamic_pointer_cast<ui::BitmapImage>(groups[i + 1]->AddonIcon());
        EXPECT_EQ(icon->UriSource(), L"ms-appx:///Assets/addonsIcons/" + groups[i + 1]->UniqueId() + L".png");
        EXPECT_EQ(groups[i + 1]->DescriptionVisibility(), ui::Visibility::Visible);
    }
    const auto builtIn = groups[0]->Items()->Size();
    EXPECT_EQ(groups[0]->Items()->GetAt(0)->UniqueId(), L"art_035.txt");
    EXPECT_EQ(groups[0]->Items()->GetAt(0)->Title(), L"art_035.txt");
    ASSERT_EQ(l.source->AllStyles()->Size(), 1u);
    EXPECT_EQ(l.source->AllStyles()->GetAt(0)->UniqueId(), L"styles group");

    // Loading again must change nothing, whether with another dispatcher or the first one. If
    // either call built anew, the group, sticker or style counts checked below would grow.
    l.source->LoadGroups(std::make_shared<platform::CoreDispatcher>());
    l.source->LoadGroups(l.dispatcher);
    l.dispatcher->RunUntilIdle(std::chrono::seconds(30));
    EXPECT_EQ(l.source->AllStickers()->Size(), keys.size() + 1);
    EXPECT_EQ(groups[0]->Items()->Size(), builtIn);
    EXPECT_EQ(l.source->AllStyles()->GetAt(0)->Items()->Size(), 20u);
}

TEST(StickerPageDataSource, ShapesFillInFromTheirFiles) {
    Loaded l;
    auto builtIn = l.source->AllStickers()->GetAt(0);
    ASSERT_GT(builtIn->Items()->Size(), 0u);
    for (auto& item : builtIn->Items()->Items()) {
        // LoadGroups has already read the shape texts by now, whereas the picture is made only
        // after someone reads Image.
        EXPECT_FALSE(item->ShapeData().empty()) << std::string(item->UniqueId().begin(), item->UniqueId().end());
        EXPECT_EQ(item->Image(), nullptr);  // asked for: drawn later on the dispatcher
    }
}

TEST(StickerPageDataSource, StylePresetsHoldTheTableValues) {
    Loaded l;
    auto p0 = l.source->FindStyleItem(L"100000");
    ASSERT_TRUE(p0);
    EXPECT_TRUE(p0->IsStyleItem());
    EXPECT_EQ(p0->StyleFillColorIndex(), 0);
    EXPECT_EQ(p0->StyleStrokeColorIndex(), 1);
    EXPECT_EQ(p0->StyleShadowColorIndex(), 1);
    EXPECT_EQ(p0->StyleFillTransparency(), 1.0);
    EXPECT_EQ(p0->StyleStrokeTransparency(), 1.0);
    // The presets are stored as float and widened to double. 0.7f widened is about 0.69999999, not
    // 0.7, so the expected value needs the same conversion; the next check makes sure that the
    // float value was not replaced by the double one.
    EXPECT_EQ(p0->StyleShadowOpacity(), double(0.7f));
    EXPECT_NE(p0->StyleShadowOpacity(), 0.7);
    EXPECT_FALSE(p0->StyleShadowIsEnabled());
    EXPECT_EQ(p0->StyleShadowBlurRadius(), 2.0);
    EXPECT_FALSE(p0->StyleInvert());
    EXPECT_EQ(p0->StyleShadowOffsetX(), 5.0);
    EXPECT_EQ(p0->StyleShadowOffsetY(), 5.0);
    EXPECT_EQ(p0->StyleShadowSizeMultiplier(), 1.0);

    auto p13 = l.source->FindStyleItem(L"100013");
    ASSERT_TRUE(p13);
    EXPECT_EQ(p13->StyleFillColorIndex(), 102);
    EXPECT_EQ(p13->StyleStrokeColorIndex(), 71);
    EXPECT_EQ(p13->StyleShadowColorIndex(), 199);
    EXPECT_EQ(p13->StyleFillTransparency(), 1.0);
    EXPECT_EQ(p13->StyleStrokeTransparency(), 1.0);
    EXPECT_EQ(p13->StyleShadowOpacity(), double(0.77f));
    EXPECT_TRUE(p13->StyleShadowIsEnabled());
    EXPECT_EQ(p13->StyleShadowBlurRadius(), double(0.354386f));
    EXPECT_FALSE(p13->StyleInvert());
    EXPECT_EQ(p13->StyleShadowOffsetX(), double(0.35364f));
    EXPECT_EQ(p13->StyleShadowOffsetY(), double(4.56637f));

    auto& styles = l.source->AllStyles()->GetAt(0)->Items()->Items();
    // Ids are 100000 plus the position in the list, so the twenty presets end at 100019 and 100020
    // finds nothing.
    for (std::size_t i = 0; i < styles.size(); ++i) EXPECT_EQ(styles[i]->UniqueId(), std::to_wstring(100000 + i));
    EXPECT_FALSE(l.source->FindStyleItem(L"100020"));
}

TEST(StickerPageDataSource, GroupSelectionAndInstalledPackMarks) {
    Loaded l;
    // A copy of the list this time, so the loops below go over the groups as they were after
    // loading.
    auto groups = l.source->AllStickers()->Items();
    l.source->SelectGroup(groups[0]);
    EXPECT_EQ(l.source->SelectedGroup(), groups[0]);
    // The shadow marks the groups that are not selected: selecting one clears its own shadow and
    // sets it on the others.
    EXPECT_FALSE(groups[0]->IsShadowVisible());
    for (std::size_t i = 1; i < groups.size(); ++i) EXPECT_TRUE(groups[i]->IsShadowVisible());
    // A group outside the list can be selected too. No listed group matches it, so the shadow is
    // then visible on each of them.
    auto stray = std::make_shared<StickerPageDataGroup>(L"x", L"", L"", L"");
    l.source->SelectGroup(stray);
    EXPECT_EQ(l.source->SelectedGroup(), stray);
    for (auto& g : groups) EXPECT_TRUE(g->IsShadowVisible());

    // An unknown id yields nothing. For a known one the group itself is returned, with its install
    // status and description collapsed.
    EXPECT_FALSE(l.source->MarkAddonGroupInstalled(L"no such pack"));
    auto pack = groups.back();
    // Switched on beforehand, so that the last check proves the marking turns the progress display
    // off.
    pack->SetProgressVisible(true);
    EXPECT_EQ(l.source->MarkAddonGroupInstalled(pack->UniqueId()), pack);
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(pack->DescriptionVisibility(), ui::Visibility::Collapsed);
    EXPECT_FALSE(pack->ProgressVisible());
}

TEST(StickerPageDataSource, CurrentStickerSettersAlwaysRaise) {
    auto source = std::make_shared<StickerPageDataSource>();
    std::vector<std::string> raised;
    source->PropertyChanged += [&](const ui::Inspectable&, ui::PropertyChangedEventArgs& e) {
        raised.push_back(e.PropertyName);
    };
    // Three setters run but two names are expected: the first two raise PropertyChanged, while
    // setting a null group on this new source raises nothing.
    source->SetFillTransparency(1.0);
    source->SetInvert(false);
    source->SetSelectedGroup(nullptr);
    EXPECT_EQ(raised, (std::vector<std::string>{"FillTransparency", "Invert"}));
    EXPECT_EQ(source->SelectedFillColor()->GetColor(), ui::ParseColor("White"));
    EXPECT_EQ(source->SelectedStrokeColor()->GetColor(), ui::ParseColor("Black"));
    EXPECT_EQ(source->SelectedStrokeColorIndex(), 1);
    // The current sticker's opacity is the double 0.7, unlike the widened float in the presets.
    EXPECT_EQ(source->ShadowOpacity(), 0.7);
}

TEST(StickerPageDataSource, DefaultShapeIsABannerOfTheUsualExtent) {
    const std::wstring d = kDefaultStickerShape;
    EXPECT_NEAR(double(d.size()), 6876.0, 700.0);
    std::set<wchar_t> commands;
    // Collects the distinct letters of the path. An exponent such as 1e5 would fail the check
    // below as well, since e is a letter outside the accepted set.
    for (wchar_t c : d)
        if (std::iswalpha(c)) commands.insert(c);
    for (wchar_t c : commands) EXPECT_NE(std::wstring(L"MLVCcZ").find(c), std::wstring::npos) << char(c);
    const float r = ShapeAspectRatio(d);
    // The ratio is width over height: 287 / 85 is about 3.38, so values from roughly 3.18 to 3.58
    // pass.
    EXPECT_NEAR(r, (294.0 - 7.0) / (205.0 - 120.0), 0.2);
}

TEST(StickerShapeData, FolderMarkersAndCutting) {
    struct Case {
        const wchar_t* path;
        bool found, inPackage;
        const wchar_t* key;
    };
    // Either slash works, and with two pack folders in one path the first gives the key. A package
    // shape is found with an empty key. stickers15 has the form of a pack folder but is not found,
    // so the form alone is not enough.
    const Case cases[] = {
        {L"Assets\\stickers\\art_001.txt", true, true, L""},
        {L"Addons\\stickers3\\a.txt", true, false, L"stickers3"},
        {L"Addons/stickers13_1/a.txt", true, false, L"stickers13_1"},
        {L"Addons\\stickers1_1\\b\\stickers2_1\\x", true, false, L"stickers1_1"},
        {L"Addons\\fonts2\\a.txt", false, false, L""},
        {L"Addons\\stickers15\\a.txt", false, false, L""},
    };
    for (const Case& c : cases) {
        auto loc = LocateShapeFile(c.path);
        ASSERT_EQ(loc.has_value(), c.found) << std::string(c.path, c.path + wcslen(c.path));
        // Stops here for paths that are rightly not found, because an empty optional must not be
        // dereferenced.
        if (!loc) continue;
        EXPECT_EQ(loc->inPackage, c.inPackage);
        EXPECT_EQ(loc->packKey, c.key);
    }
    // The text runs from d=" to the closing "/> and loses its line breaks and tabs, so the pieces
    // join without gaps. A tag closed without the slash, or one without d, gives an empty string.
    EXPECT_EQ(ExtractShapePathData("<svg>\r\n<path d=\"M1,2\r\n\tL3,4\nZ\"/>\n</svg>"), L"M1,2L3,4Z");
    EXPECT_EQ(ExtractShapePathData("<path d=\"M1,2\">"), L"");
    EXPECT_EQ(ExtractShapePathData("<path x=\"M1,2\"/>"), L"");
}

TEST(StickerShapeData, PreviewBoxFitsTheSquare) {
    // The square has a side of 120. The longer side fills it and the other is centred: at 0.5 the
    // width is 120 x 0.5 = 60, which leaves (120 - 60) / 2 = 30 on the left.
    auto tall = StylePreviewBox(0.5f);
    ASSERT_TRUE(tall);
    EXPECT_FLOAT_EQ(tall->width, 60);
    EXPECT_FLOAT_EQ(tall->height, 120);
    EXPECT_FLOAT_EQ(tall->left, 30);
    EXPECT_FLOAT_EQ(tall->top, 0);
    auto wide = StylePreviewBox(2.0f);
    ASSERT_TRUE(wide);
    EXPECT_FLOAT_EQ(wide->width, 120);
    EXPECT_FLOAT_EQ(wide->height, 60);
    EXPECT_FLOAT_EQ(wide->left, 0);
    EXPECT_FLOAT_EQ(wide->top, 30);
    for (float bad : {0.0f, -1.0f, INFINITY, NAN}) EXPECT_FALSE(StylePreviewBox(bad)) << bad;
    // A flat line has a height of 0, and the result is NaN rather than the infinity that 10 / 0
    // would give. StylePreviewBox refuses both values, so neither leads to a box.
    EXPECT_TRUE(std::isnan(ShapeAspectRatio(L"M0,0L10,0")));
    EXPECT_TRUE(std::isnan(ShapeAspectRatio(L"")));
    EXPECT_FLOAT_EQ(ShapeAspectRatio(L"M0,0L20,0L20,10Z"), 2.0f);
}

// Counts pixels whose top byte is not zero. Partly transparent edge pixels are included, so the
// numbers serve to compare areas and not to measure them exactly.
int CountOpaque(const ui::WriteableBitmapPtr& b) {
    int n = 0;
    for (uint32_t p : b->CopyPixels()) n += (p >> 24) != 0;
    return n;
}

TEST(StickerStylePreviews, RenderOnceAndAgainOnlyWhenWhatTheyShowChanges) {
    Loaded l;
    auto style = l.source->FindStyleItem(L"100003");
    ASSERT_TRUE(style);
    int imageRaised = 0;
    // Counts only the notices for Image, which stand for finished drawings; other properties
    // raising the event add 0.
    style->PropertyChanged += [&](const ui::Inspectable&, ui::PropertyChangedEventArgs& e) {
        imageRaised += e.PropertyName == "Image";
    };
    EXPECT_EQ(style->Image(), nullptr);
    EXPECT_EQ(style->Image(), nullptr);
    l.dispatcher->RunUntilIdle(std::chrono::seconds(30));
    EXPECT_EQ(imageRaised, 1);  // one rendering for two reads
    auto preview = style->Image();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->PixelWidth(), 120);
    EXPECT_EQ(preview->PixelHeight(), 120);
    EXPECT_GT(CountOpaque(preview), 1000);
    // Once drawn, the same bitmap object is handed out again.
    EXPECT_EQ(style->Image(), preview);

    // A tap that changes neither the shape nor the flips keeps the preview.
    l.source->InvalidatePreviews();
    // The comparison is by pointer, so a new bitmap with equal pixels would fail too.
    EXPECT_EQ(style->Image(), preview);
    l.dispatcher->RunUntilIdle(std::chrono::seconds(30));
    EXPECT_EQ(imageRaised, 1) << "nothing drawn again";

    // Another shape draws again; the old preview shows until the new one is in.
    l.source->SetShapeData(L"M0,0 L100,0 L0,100 Z");
    l.source->InvalidatePreviews();
    // This read does two jobs: it shows that the old bitmap is still there and asks for the new
    // drawing, which the next line then lets finish.
    EXPECT_EQ(style->Image(), preview);
    l.dispatcher->RunUntilIdle(std::chrono::seconds(30));
    EXPECT_EQ(imageRaised, 2);
    auto triangle = style->Image();
    ASSERT_TRUE(triangle);
    EXPECT_NE(triangle->CopyPixels(), preview->CopyPixels());
    // A flip is a change too; two quick changes show the last one.
    l.source->SetStickerScaleX(-1);
    // No InvalidatePreviews call comes before this read or the next one: both setters are expected
    // to bring about the new drawing themselves.
    EXPECT_EQ(style->Image(), triangle);
    l.source->SetShapeData(L"M0,0 L100,0 L100,100 L0,100 Z");
    EXPECT_EQ(style->Image(), triangle);
    l.dispatcher->RunUntilIdle(std::chrono::seconds(30));
    auto square = style->Image();
    ASSERT_TRUE(square);
    // The triangle covers half of the square's box, so the larger count shows that the last shape
    // set is the one drawn.
    EXPECT_GT(CountOpaque(square), CountOpaque(triangle));
    l.source->SetStickerScaleX(1);
}

TEST(StickerStylePreviews, StickersShowTheirOwnShape) {
    Loaded l;
    auto builtIn = l.source->AllStickers()->GetAt(0);
    ASSERT_GT(builtIn->Items()->Size(), 1u);
    auto first = builtIn->Items()->GetAt(0), second = builtIn->Items()->GetAt(1);
    // Both outlines span 100 x 100, so both fill the same preview box and the pixel counts differ
    // by shape alone.
    first->SetShapeData(L"M0,0 L100,0 L100,100 L0,100 Z");
    second->SetShapeData(L"M0,0 L100,0 L0,100 Z");
    auto shapeless = std::make_shared<StickerPageDataItem>(L"none", L"none", L"", L"", l.source);
    builtIn->Items()->Append(shapeless);
    EXPECT_EQ(first->Image(), nullptr);
    EXPECT_EQ(second->Image(), nullptr);
    l.dispatcher->RunUntilIdle(std::chrono::seconds(30));
    auto square = first->Image(), triangle = second->Image();
    ASSERT_TRUE(square);
    ASSERT_TRUE(triangle);
    EXPECT_EQ(square->PixelWidth(), 120);
    EXPECT_GT(CountOpaque(square), CountOpaque(triangle)) << "each sticker is drawn with its own shape";
    EXPECT_GT(CountOpaque(triangle), 1000);
    l.dispatcher->RunUntilIdle(std::chrono::seconds(30));
    EXPECT_EQ(shapeless->Image(), nullptr) << "no shape, no preview";
    // The current shape of the styles does not change a sticker's own.
    l.source->SetShapeData(L"M0,0 L10,0 L10,1 Z");
    // Pointer equality again: changing the source's shape matters to the style previews, while a
    // sticker keeps the picture of its own shape.
    EXPECT_EQ(first->Image(), square);
}

TEST(StickerStylePreviews, ShapeWithoutAreaMakesNoPreview) {
    // Starts from a style that has never been drawn. An earlier preview stays visible until a new
    // one replaces it, so it would hide the null result expected here.
    Loaded l;
    auto style = l.source->FindStyleItem(L"100000");
    ASSERT_TRUE(style);
    // A line without height, an empty path, and numbers beyond the float range (about 3.4e38).
    // None of them has a usable aspect ratio, so no preview may appear, not even after the
    // dispatcher has run.
    for (const wchar_t* shape : {L"M0,0L10,0", L"", L"M1e39,0L2e39,5"}) {
        l.source->SetShapeData(shape);
        l.source->InvalidatePreviews();
        EXPECT_EQ(style->Image(), nullptr);
        l.dispatcher->RunUntilIdle(std::chrono::seconds(30));
        EXPECT_EQ(style->Image(), nullptr);
    }
}

}  // namespace

namespace {

// Climbs from the running executable, at most eight folders, until content/Addons/key exists as a
// folder. It returns an empty path if the search or the symlink read fails, and the caller asserts
// on that.
std::filesystem::path PackDir(const std::string& key) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    for (int i = 0; i < 8 && !dir.empty(); ++i) {
        if (std::filesystem::is_directory(dir / "content" / "Addons" / key, ec)) return dir / "content" / "Addons" / key;
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return {};
}

TEST(StickerPageDataSource, InstalledPackShapesLoadFromTheLocalFolder) {
    testsupport::TempHome home;
    const std::filesystem::path built = PackDir("stickers3");
    ASSERT_FALSE(built.empty());
    const auto local = platform::ApplicationData::Current().LocalFolder()->FsPath() / "Addons" / "stickers3";
    // The recursive copy creates the pack folder itself but not the folders above it, so those
    // have to exist first.
    std::filesystem::create_directories(local.parent_path());
    std::filesystem::copy(built, local, std::filesystem::copy_options::recursive);
    // Left empty on purpose: it gives the package a sticker folder with no shapes in it for the
    // check on the built-in items.
    std::filesystem::create_directories(home.PackageDir() / "Assets" / "stickers");
    auto& mgr = morvex::CAddonsMgr::GetInstance();
    mgr.SetInstalled("stickers3", true);
    // Comes after the files are copied and the pack is marked as installed, because the
    // constructor loads at once.
    Loaded l;
    auto pack = l.source->FindGroupById(L"stickers3");
    ASSERT_TRUE(pack);
    const std::size_t shapes = pack->Items()->Size();
    ASSERT_GT(shapes, 0u);
    for (auto& item : pack->Items()->Items()) EXPECT_FALSE(item->ShapeData().empty());
    // A refresh appends the pack's shapes again, without looking for doubles.
    l.source->RefreshShapes(pack);
    l.dispatcher->RunUntilIdle(std::chrono::seconds(30));
    // The manager is a singleton, so the mark is taken back for the tests that follow.
    mgr.SetInstalled("stickers3", false);
    EXPECT_EQ(pack->Items()->Size(), 2 * shapes);
    // The built-in shapes of this package are missing: their items stay empty.
    for (auto& item : l.source->AllStickers()->GetAt(0)->Items()->Items()) EXPECT_TRUE(item->ShapeData().empty());
    // A name the catalogue knows is listed on request; an unknown one is not.
    EXPECT_EQ(l.source->FindOrAddStickerItem(pack->Items()->GetAt(0)->UniqueId()), pack->Items()->GetAt(0));
    EXPECT_EQ(l.source->FindOrAddStickerItem(L"no-such-shape.svg"), nullptr);
}

TEST(StickerPageDataSource, LookupReturnsTheApplicationsInstance) {
    auto app = std::make_shared<ui::Application>();
    ui::Application::Start(app);
    auto source = std::make_shared<StickerPageDataSource>();
    // GetInstance looks the source up in the application's resources under this key, so the
    // application has to be started and the entry made before the call.
    app->Resources()["StickerPageDataSource"] = source;
    EXPECT_EQ(StickerPageDataSource::GetInstance(), source);
    EXPECT_EQ(StickerPageDataSource::GetInstance(), StickerPageDataSource::GetInstance());
    // Drops the application again, so that later tests do not find this source through it.
    ui::Application::Reset();
}

}  // namespace
