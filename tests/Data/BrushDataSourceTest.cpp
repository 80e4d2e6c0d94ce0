/*
 * Checks the brush data source against a live application fixture: its palette, its texture and
 * background groups, its lookups and its selection state. Each test starts with fresh add-on flags
 * and a new source registered in the application's resources. Tests that need groups call Load,
 * which initializes the source on the UI dispatcher and pumps until the work is done. Pack flags
 * set before Load decide which pack groups arrive filled, while flags set later need an explicit
 * refresh of the group.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "Data/BrushDataSource.h"
#include "DataTestSupport.h"
#include "bridge/PixelBuffer.h"
#include "content/AddonsMgr.h"
#include "content/ColorPalette.h"
#include "tests/content/AddonsTestSupport.h"

namespace {

using Data::BrushDataSource;

// Shares the add-on manager of the base class with an application fixture and one source. The
// source is registered but not loaded in SetUp, so a test can still change install flags or look
// at the unloaded state first.
class Brushes : public testsupport::AddonsFlags {
protected:
    void SetUp() override {
        AddonsFlags::SetUp();
        fixture = std::make_unique<datatest::AppFixture>();
        source = std::make_shared<BrushDataSource>();
        // Registration under this key is what lets BrushDataSource::GetInstance return this very
        // object, which the palette test verifies.
        fixture->app->Resources()["BrushDataSource"] = source;
        mgr.GetTexturePackKeys(texturePacks);
        mgr.GetBackgroundPackKeys(backgroundPacks);
        // A fatal failure in SetUp keeps the test body from running, so the tests may call front()
        // on the key lists and read group 1 without checking again.
        ASSERT_FALSE(texturePacks.empty());
        ASSERT_FALSE(backgroundPacks.empty());
    }
    // The application goes first, while the flags are still in place. The catalogs are singletons
    // that outlive the test, so they are rebuilt last, after the base class has finished with the
    // flags; rebuilding earlier could carry this test's installed packs into the next one.
    void TearDown() override {
        fixture.reset();
        AddonsFlags::TearDown();
        morvex::TextureCatalog::GetInstance().Rebuild();
        morvex::BackgroundCatalog::GetInstance().Rebuild();
    }
    // Groups may be read only after the pump returns, because loading runs through the dispatcher
    // queue.
    void Load() {
        source->Initialize(datatest::AppFixture::Dispatcher());
        datatest::AppFixture::Pump();
    }
    // Gives null when the item has no image or one of another type, so callers assert the result
    // before using it.
    static std::shared_ptr<Data::DecodedBitmapImage> Picture(const Data::BrushDataItemPtr& item) {
        return std::dynamic_pointer_cast<Data::DecodedBitmapImage>(item->Image());
    }
    std::unique_ptr<datatest::AppFixture> fixture;
    std::shared_ptr<BrushDataSource> source;
    morvex::KeyList texturePacks, backgroundPacks;
};

TEST_F(Brushes, ThePaletteIsTheColourGroup) {
    // An unloaded source answers null here, whereas after loading an index past the end throws.
    EXPECT_EQ(source->GetColorAt(0), nullptr);
    Load();
    EXPECT_EQ(BrushDataSource::GetInstance(), source);
    ASSERT_EQ(source->AllColors()->Size(), 1u);
    auto colors = source->AllColors()->GetAt(0);
    EXPECT_EQ(colors->UniqueId(), L"Colors");
    EXPECT_EQ(colors->Title(), L"Colors");
    ASSERT_EQ(colors->Items()->Size(), 254u);
    std::set<std::wstring> distinct;
    for (std::size_t i = 0; i < colors->Items()->Size(); ++i) {
        auto item = colors->Items()->GetAt(i);
        EXPECT_EQ(item->ColorIndex(), static_cast<int32_t>(i));
        EXPECT_EQ(item->Title(), item->UniqueId());
        // A colour id is '#' plus eight hex digits, alpha first: #ff000000 is alpha 255 with red,
        // green and blue 0.
        EXPECT_EQ(item->UniqueId().size(), 9u);
        EXPECT_EQ(item->UniqueId(), BrushDataSource::ColorText(morvex::ColorPalette::GetInstance().GetColor(int32_t(i))));
        distinct.insert(item->UniqueId());
    }
    // Six of the 254 entries repeat a colour, so 248 ids remain. An id therefore does not single
    // out a palette slot; the index does.
    EXPECT_EQ(distinct.size(), 248u);
    EXPECT_EQ(colors->Items()->GetAt(0)->UniqueId(), L"#ffffffff");
    EXPECT_EQ(source->GetColorAt(0)->GetColor(), (ui::Color{255, 255, 255, 255}));
    EXPECT_THROW(source->GetColorAt(254), std::out_of_range);

    auto black = source->FindColorItemById(L"#ff000000");
    ASSERT_TRUE(black);
    EXPECT_EQ(BrushDataSource::MakeColorBrush(black)->GetColor(), (ui::Color{255, 0, 0, 0}));
    EXPECT_EQ(source->FindColorItemByIndex(5), colors->Items()->GetAt(5));
    // The two index lookups differ on a bad index: finding an item returns null, while GetColorAt
    // throws std::out_of_range.
    EXPECT_EQ(source->FindColorItemByIndex(999), nullptr);
    EXPECT_EQ(source->FindColorItemById(L"#12345678"), nullptr);
    // Colour groups are not asset groups.
    EXPECT_EQ(source->FindGroupById(L"Colors"), nullptr);
}

TEST_F(Brushes, TextureAndBackgroundGroupsForEveryPack) {
    const std::string installed = texturePacks.front();
    // The flag has to be set before Load, since the groups are filled from it during loading.
    mgr.SetInstalled(installed, true);
    Load();
    // The built-in group comes first, followed by one group per pack whether installed or not;
    // with three packs the list would hold four groups.
    ASSERT_EQ(source->AllTextures()->Size(), 1 + texturePacks.size());
    ASSERT_EQ(source->AllBackgrounds()->Size(), 1 + backgroundPacks.size());

    auto builtIn = source->AllTextures()->GetAt(0);
    EXPECT_EQ(builtIn->UniqueId(), L"Textures");
    EXPECT_TRUE(builtIn->Title().empty());
    auto logo = std::dynamic_pointer_cast<ui::BitmapImage>(builtIn->AddonIcon());
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->UriSource(), L"ms-appx:///Assets/addonsIcons/logo.png");
    EXPECT_EQ(source->AllBackgrounds()->GetAt(0)->UniqueId(), L"Backgrounds");
    ASSERT_GT(builtIn->Items()->Size(), 0u);
    auto first = builtIn->Items()->GetAt(0);
    EXPECT_NE(first->UniqueId().find(L"\\"), std::wstring::npos) << "stored with backslashes";
    auto picture = Picture(first);
    ASSERT_TRUE(picture);
    // rfind with position 0 can match only at the start, so this is a prefix test. The id keeps
    // its backslashes while the URI made from it has forward slashes only.
    EXPECT_EQ(picture->UriSource().rfind(L"ms-appx:///Assets/", 0), 0u) << picture->UriSource();
    EXPECT_EQ(picture->UriSource().find(L"\\"), std::wstring::npos);
    EXPECT_EQ(picture->DecodePixelWidth(), 80);
    EXPECT_EQ(picture->DecodePixelHeight(), 80);

    const std::wstring key = Velmora_::NarrowToWide(installed);
    auto pack = source->FindGroupById(key);
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->Title(), Velmora_::NarrowToWide(mgr.GetTitle(installed)));
    auto icon = std::dynamic_pointer_cast<ui::BitmapImage>(pack->AddonIcon());
    EXPECT_EQ(icon->UriSource(), L"ms-appx:///Assets/addonsIcons/" + key + L".png");
    ASSERT_GT(pack->Items()->Size(), 0u);
    for (const auto& item : pack->Items()->Items()) {
        auto p = Picture(item);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->UriSource().rfind(L"ms-appdata:///local/Addons/" + key + L"/", 0), 0u) << p->UriSource();
    }
    // A pack picture is a file of the local folder once the pack is there.
    auto packPicture = Picture(pack->Items()->GetAt(0));
    const std::filesystem::path file = packPicture->FilePath();
    EXPECT_EQ(file.parent_path(), fixture->home.Home() / "LocalState" / "Addons" / installed);
    // Size is 0 as long as the file is missing. Once it exists the requested decode size is
    // reported, even though the content "x" is no picture, so the numbers do not come from
    // decoding.
    EXPECT_EQ(packPicture->PixelWidth(), 0);
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next size query.
    std::ofstream(file) << "x";
    EXPECT_EQ(packPicture->PixelWidth(), 80);
    EXPECT_EQ(packPicture->PixelHeight(), 80);
    // A URI that climbs out of the local folder with ".." maps to an empty path.
    EXPECT_TRUE(Data::DecodedBitmapImage(L"ms-appdata:///local/../outside.png", 80, 80).FilePath().empty());
    // Packs not installed have a group with no items.
    auto other = source->FindGroupById(Velmora_::NarrowToWide(texturePacks.back()));
    ASSERT_TRUE(other);
    // With a single pack, back() is the same pack as front(), which was installed above and has
    // items.
    if (texturePacks.size() > 1) {
        EXPECT_EQ(other->Items()->Size(), 0u);
    }
}

TEST_F(Brushes, FindOrAddAndRefresh) {
    Load();
    auto builtIn = source->AllTextures()->GetAt(0);
    auto listed = builtIn->Items()->GetAt(0);
    const std::size_t count = builtIn->Items()->Size();
    // A known id yields the listed object itself and adds nothing.
    EXPECT_EQ(source->FindOrAddTexture(listed->UniqueId()), listed);
    EXPECT_EQ(builtIn->Items()->Size(), count);

    const std::size_t groups = source->AllTextures()->Size();
    // An unknown texture yields an item with an empty id and makes the list grow by a group that
    // also has an empty id. An unknown background is instead appended to the first existing group.
    auto stray = source->FindOrAddTexture(L"nowhere.jpg");
    EXPECT_TRUE(stray->UniqueId().empty());
    ASSERT_EQ(source->AllTextures()->Size(), groups + 1);
    auto unnamed = source->AllTextures()->GetAt(groups);
    EXPECT_TRUE(unnamed->UniqueId().empty());
    EXPECT_EQ(std::dynamic_pointer_cast<ui::BitmapImage>(unnamed->AddonIcon())->UriSource(),
              L"ms-appx:///Assets/addonsIcons/logo.png");
    auto strayBackground = source->FindOrAddBackground(L"nowhere.jpg");
    EXPECT_EQ(source->AllBackgrounds()->GetAt(0)->Items()->GetAt(
                  source->AllBackgrounds()->GetAt(0)->Items()->Size() - 1),
              strayBackground);

    const std::string key = texturePacks.front();
    auto pack = source->FindGroupById(Velmora_::NarrowToWide(key));
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->Items()->Size(), 0u);
    mgr.SetInstalled(key, true);
    source->RefreshTextureAddons(pack);
    const std::size_t once = pack->Items()->Size();
    ASSERT_GT(once, 0u);
    source->RefreshTextureAddons(pack);
    // Refreshing appends without clearing, so a second call doubles the group: 5 items would
    // become 10. Callers have to refresh once per installation.
    EXPECT_EQ(pack->Items()->Size(), 2 * once);

    const std::string bkey = backgroundPacks.front();
    auto bpack = source->FindGroupById(Velmora_::NarrowToWide(bkey));
    ASSERT_TRUE(bpack);
    mgr.SetInstalled(bkey, true);
    source->RefreshBackgroundAddons(bpack);
    EXPECT_GT(bpack->Items()->Size(), 0u);

    // These are switched on first so that the collapse done by MarkAddonGroupInstalled can be
    // observed.
    pack->SetProgressVisible(true);
    pack->SetDescriptionVisibility(ui::Visibility::Visible);
    pack->SetInstallStatusVisibility(ui::Visibility::Visible);
    source->MarkAddonGroupInstalled(pack->UniqueId());
    EXPECT_FALSE(pack->ProgressVisible());
    EXPECT_EQ(pack->DescriptionVisibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);
}

TEST_F(Brushes, SelectingAGroupShadowsTheOthersOfItsListOnly) {
    Load();
    auto chosen = source->AllTextures()->GetAt(1);
    source->SelectTextureGroup(chosen);
    EXPECT_EQ(source->SelectedTextureGroup(), chosen);
    for (const auto& g : source->AllTextures()->Items()) EXPECT_EQ(g->IsShadowVisible(), g != chosen);
    // The background list is still unshadowed, because a selection touches its own list only.
    for (const auto& g : source->AllBackgrounds()->Items()) EXPECT_FALSE(g->IsShadowVisible());
    auto background = source->AllBackgrounds()->GetAt(0);
    source->SelectBackgroundGroup(background);
    EXPECT_FALSE(background->IsShadowVisible());
    EXPECT_TRUE(source->AllBackgrounds()->GetAt(1)->IsShadowVisible());
    EXPECT_EQ(source->SelectedBackgroundGroup(), background);
    // Picking a background leaves the earlier texture choice unshadowed, so both lists keep a
    // selection at once.
    EXPECT_FALSE(chosen->IsShadowVisible());
}

TEST_F(Brushes, IsBusyRaisesOnEveryCall) {
    int raised = 0;
    source->PropertyChanged += [&](const ui::Inspectable&, ui::PropertyChangedEventArgs& e) {
        if (e.PropertyName == "IsBusy") ++raised;
    };
    // The value does not change between the calls, yet each one raises the event: two calls, two
    // notifications.
    source->SetIsBusy(false);
    source->SetIsBusy(false);
    EXPECT_EQ(raised, 2);
}

}  // namespace
