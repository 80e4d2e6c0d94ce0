/*
 * Checks how the effects page source builds, finds and updates its groups of effects, frames,
 * picture-in-picture layouts and filters. Install flags feed the effects catalog, the source
 * builds its groups from there, and the tests read the resulting lists. Most group tests go
 * through Build, which starts loading and pumps the dispatcher, while one calls BuildAllGroups
 * directly to compare both install states. Further tests cover change notifications of a single
 * item and the pictures in the package folder.
 */
#include <gtest/gtest.h>

#include <set>

#include "Data/EffectsPageDataSource.h"
#include "DataTestSupport.h"
#include "content/AddonsMgr.h"
#include "effects/EffectsCatalog.h"
#include "tests/content/AddonsTestSupport.h"

namespace {

using Data::EffectsPageDataGroupPtr;
using Data::EffectsPageDataSource;

// Adds an application and a registered source to the add-on flags of the base class. Nothing is
// loaded in SetUp, so each test chooses the pack state and the way of building.
class EffectsGroups : public testsupport::AddonsFlags {
protected:
    void SetUp() override {
        AddonsFlags::SetUp();
        fixture = std::make_unique<datatest::AppFixture>();
        source = std::make_shared<EffectsPageDataSource>();
        fixture->app->Resources()["EffectsPageDataSource"] = source;
    }
    // The catalog is a singleton shared by later tests, so it is rebuilt only after the base class
    // has finished with the flags.
    void TearDown() override {
        fixture.reset();
        AddonsFlags::TearDown();
        morvex::EffectsCatalog::GetInstance().Rebuild();
    }
    // Changing flags alone is not enough: the catalog is rebuilt afterwards so that groups built
    // next see the new state.
    void SetAllPacks(bool installed) {
        morvex::KeyList keys;
        mgr.GetAllKeys(keys);
        for (const auto& k : keys) mgr.SetInstalled(k, installed);
        morvex::EffectsCatalog::GetInstance().Rebuild();
    }
    // Loading is handed to the dispatcher, so the lists are complete only once the pump has
    // returned.
    void Build() {
        source->StartLoading(datatest::AppFixture::Dispatcher());
        datatest::AppFixture::Pump();
    }
    std::unique_ptr<datatest::AppFixture> fixture;
    std::shared_ptr<EffectsPageDataSource> source;
};

TEST_F(EffectsGroups, PackGroupsAreOffersWhenNotInstalledAndFilledWhenInstalled) {
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        SetAllPacks(installed);
        // A new source per round keeps the groups of the first round out of the second, and it
        // replaces the registered one so that resource lookups reach the same object.
        source = std::make_shared<EffectsPageDataSource>();
        fixture->app->Resources()["EffectsPageDataSource"] = source;
        source->BuildAllGroups();
        // The counts are equal in both rounds, because a pack has its group whether installed or
        // not. Index 0 is the general group, so 18, 16 and 7 mean 17, 15 and 6 packs.
        EXPECT_EQ(source->AllEffects()->Size(), 18u);
        EXPECT_EQ(source->AllFrames()->Size(), 16u);
        EXPECT_EQ(source->AllPip()->Size(), 7u);
        // The accessors return references to the list pointers, so their addresses can be
        // collected here and the same checks run on all three lists.
        for (const auto* list : {&source->AllEffects(), &source->AllFrames(), &source->AllPip()}) {
            auto general = (*list)->GetAt(0);
            EXPECT_EQ(general->UniqueId(), L"categoryGeneral");
            EXPECT_FALSE(general->IsAddonItem());
            EXPECT_GT(general->Items()->Size(), 0u);
            auto icon = std::dynamic_pointer_cast<ui::BitmapImage>(general->AddonIcon());
            ASSERT_TRUE(icon);
            EXPECT_EQ(icon->UriSource(), L"ms-appx:///Assets/addonsIcons/logo.png");
            for (std::size_t i = 1; i < (*list)->Size(); ++i) {
                auto pack = (*list)->GetAt(i);
                auto packIcon = std::dynamic_pointer_cast<ui::BitmapImage>(pack->AddonIcon());
                ASSERT_TRUE(packIcon);
                EXPECT_EQ(packIcon->UriSource(), L"ms-appx:///Assets/addonsIcons/" + pack->UniqueId() + L".png");
                EXPECT_FALSE(pack->Title().empty());
                if (installed) {
                    EXPECT_FALSE(pack->IsAddonItem()) << pack->UniqueId();
                    EXPECT_GT(pack->Items()->Size(), 0u) << pack->UniqueId();
                } else {
                    // A pack that is not installed is an offer: an empty group showing its
                    // description and download size. Installing turns it into an ordinary group
                    // with items, and IsAddonItem becomes false.
                    EXPECT_TRUE(pack->IsAddonItem());
                    EXPECT_EQ(pack->Items()->Size(), 0u);
                    EXPECT_EQ(pack->DescriptionVisibility(), ui::Visibility::Visible);
                    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);
                    EXPECT_FALSE(pack->Description().empty());
                    EXPECT_NE(pack->PackSize().find(L"B"), std::wstring::npos) << pack->PackSize();
                }
            }
        }
    }
}

TEST_F(EffectsGroups, FifteenFilterCategoriesInCatalogOrder) {
    Build();
    const auto& filters = *source->AllFilters();
    ASSERT_EQ(filters.Size(), 15u);
    EXPECT_EQ(filters.GetAt(0)->Title(), L"Crema");
    EXPECT_EQ(filters.GetAt(14)->Title(), L"Freak");
    auto crema = std::dynamic_pointer_cast<ui::BitmapImage>(filters.GetAt(0)->AddonIcon());
    ASSERT_TRUE(crema);
    EXPECT_EQ(crema->UriSource(), L"ms-appx:///Assets/filterGroups/\u0441rema.jpg");
    std::set<std::wstring> ids;
    std::size_t count = 0;
    for (const auto& group : filters.Items()) {
        // Only items carry an effect id; a category group leaves it empty.
        EXPECT_TRUE(group->EffectId().empty());
        EXPECT_GT(group->Items()->Size(), 0u) << group->Title();
        for (const auto& item : group->Items()->Items()) {
            EXPECT_TRUE(item->IsFilter());
            EXPECT_EQ(item->Description(), L"template");
            EXPECT_EQ(item->Content(), L"content content content");
            EXPECT_FALSE(item->EffectId().empty());
            ids.insert(item->UniqueId());
            ++count;
        }
    }
    // The set drops duplicates, so equal sizes prove that no unique id occurs twice across the
    // fifteen categories.
    EXPECT_EQ(ids.size(), count);
    EXPECT_EQ(source->GetSketchGroup()->UniqueId(), L"categorySketch");
    // The action-set group exists from the start, also with nothing saved.
    EXPECT_TRUE(source->ActionSetIsExist());
    EXPECT_EQ(source->GetActionSetGroup(false)->Title(), L"Saved");
}

TEST_F(EffectsGroups, ItemsOfOneEntryGetDistinctIds) {
    // Both groups have the same key but belong to none of the source's lists, so they are filled
    // independently from the same entry. The effect id names the effect and is shared, while the
    // unique id names one item and differs.
    auto a = std::make_shared<Data::EffectsPageDataGroup>(L"categoryGeneral", L"", L"", L"", L"", L"", L"");
    auto b = std::make_shared<Data::EffectsPageDataGroup>(L"categoryGeneral", L"", L"", L"", L"", L"", L"");
    source->FillEffectGroup(a);
    source->FillEffectGroup(b);
    ASSERT_GT(a->Items()->Size(), 0u);
    EXPECT_EQ(a->Items()->GetAt(0)->EffectId(), b->Items()->GetAt(0)->EffectId());
    EXPECT_NE(a->Items()->GetAt(0)->UniqueId(), b->Items()->GetAt(0)->UniqueId());
}

TEST_F(EffectsGroups, Lookups) {
    Build();
    auto general = source->AllEffects()->GetAt(0);
    const std::wstring effectId = general->Items()->GetAt(0)->EffectId();
    EXPECT_EQ(source->FindGroupOfEffect(effectId), general);
    // An effect id that no group holds gives null rather than an exception.
    EXPECT_EQ(source->FindGroupOfEffect(L"987654"), nullptr);
    auto crema = source->AllFilters()->GetAt(0);
    // The same lookup also covers filter categories, not just effect packs.
    EXPECT_EQ(source->FindGroupOfEffect(crema->Items()->GetAt(0)->EffectId()), crema);
    EXPECT_EQ(source->FindFilterItem(crema->Items()->GetAt(0)->EffectId()), crema->Items()->GetAt(0));
    // Category keys are not pack groups.
    EXPECT_EQ(source->FindGroupById(L"categoryCrema"), nullptr);
    auto byKey = source->FindGroupById(L"seffects1");
    ASSERT_TRUE(byKey);
    EXPECT_EQ(byKey->UniqueId(), L"seffects1");
    // Index 0 belongs to the general group, so a pack must be found at 1 or later; a missing group
    // would fail this check as well.
    EXPECT_GE(source->AllEffects()->IndexOf(byKey), 1);
    // An unknown key returns null and a known one returns the updated group, so callers can tell
    // whether anything was marked.
    EXPECT_EQ(source->MarkAddonGroupInstalled(L"no-such-pack"), nullptr);

    auto pack = source->MarkAddonGroupInstalled(L"seffects1");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->DescriptionVisibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);
    EXPECT_FALSE(pack->ProgressVisible());
}

TEST_F(EffectsGroups, GetEffectItemAddsAMissingItemOnce) {
    Build();
    auto general = source->AllEffects()->GetAt(0);
    const std::size_t last = general->Items()->Size() - 1;
    const std::wstring id = general->Items()->GetAt(last)->EffectId();
    // Removing the item from the group leaves its effect id valid, which sets up the case of a
    // known effect without a listed item.
    general->Items()->RemoveAt(last);
    const std::size_t before = general->Items()->Size();
    auto made = source->GetEffectItem(id);
    EXPECT_EQ(general->Items()->Size(), before + 1);
    EXPECT_EQ(made->EffectId(), id);
    EXPECT_FALSE(made->Title().empty());
    // The second request finds the item made by the first, so the pointer is the same and the
    // group does not grow again.
    EXPECT_EQ(source->GetEffectItem(id), made);
    EXPECT_EQ(general->Items()->Size(), before + 1);
}

TEST_F(EffectsGroups, SelectGroupShadowsEveryOtherGroup) {
    Build();
    auto frames = source->AllFrames()->GetAt(2);
    std::vector<std::string> raised;
    source->PropertyChanged += [&](const ui::Inspectable&, ui::PropertyChangedEventArgs& e) {
        raised.push_back(e.PropertyName);
    };
    // The second pass selects the group that is already selected. Shadows must stay as they were,
    // and the event is expected once, not twice.
    for (int pass = 0; pass < 2; ++pass) {
        source->SelectGroup(frames);
        EXPECT_EQ(source->SelectedGroup(), frames);
        // One selection spans all four lists here: choosing a frame group shadows every filter,
        // effect and picture-in-picture group too.
        for (const auto* list :
             {&source->AllFilters(), &source->AllEffects(), &source->AllFrames(), &source->AllPip()})
            for (const auto& g : (*list)->Items()) EXPECT_EQ(g->IsShadowVisible(), g != frames);
    }
    EXPECT_EQ(raised, std::vector<std::string>{"SelectedGroup"});
    // The action-set group is outside those lists and stays unshadowed although it is not the
    // selected one.
    EXPECT_FALSE(source->GetActionSetGroup(false)->IsShadowVisible());
}

TEST_F(EffectsGroups, SecondStartLoadingKeepsTheGroups) {
    Build();
    // This dispatcher is separate from the one being pumped, so work queued on it would remain
    // visible in Pending. Zero pending entries and still 15 filters, not 30, show that the second
    // call did nothing.
    auto other = std::make_shared<platform::CoreDispatcher>();
    source->StartLoading(other);
    datatest::AppFixture::Pump();
    EXPECT_EQ(source->AllFilters()->Size(), 15u);
    EXPECT_EQ(other->Pending(), 0u);
}

TEST(EffectsPageDataCommon, SettersRaiseOnlyOnChangeExceptTheAlwaysRaisingOnes) {
    Data::EffectsPageDataItem item(L"u", L"1", L"t", L"", L"", L"", L"");
    std::vector<std::string> raised;
    item.PropertyChanged += [&](const ui::Inspectable&, ui::PropertyChangedEventArgs& e) {
        raised.push_back(e.PropertyName);
    };
    // Each value equals what the item already holds from its constructor or defaults, so these
    // five setters must stay silent.
    item.SetTitle(L"t");
    item.SetSubtitle(L"");
    item.SetIsFilter(false);
    item.SetDescriptionVisibility(ui::Visibility::Visible);
    item.SetInstallStatusVisibility(ui::Visibility::Collapsed);
    EXPECT_TRUE(raised.empty());
    // Mask data and both images notify even when set to the same value. Together with the real
    // title change from "t" to "x" that makes four events, compared in call order.
    item.SetMaskData(L"");
    item.SetOrigImage(nullptr);
    item.SetImage(nullptr);
    item.SetTitle(L"x");
    EXPECT_EQ(raised, (std::vector<std::string>{"MaskData", "OrigImage", "Image", "Title"}));
    // Without a data source among the resources an item has no thumbnail.
    EXPECT_EQ(item.Image(), nullptr);
}

}  // namespace

namespace {

// The package pictures the groups and the placeholder name are generated
// into the build's package folder.
TEST(EffectsPackageAssets, CategoryImagesLogoAndPlaceholderExist) {
    // This test has no fixture class, so the application is a local declared first and is
    // destroyed after the pointers below it.
    datatest::AppFixture fixture;
    // Dropping the variable keeps the picture lookup independent of the environment the tests were
    // started in.
    unsetenv("VELMORA_PACKAGE_DIR");
    auto source = std::make_shared<Data::EffectsPageDataSource>();
    fixture.app->Resources()["EffectsPageDataSource"] = source;
    source->StartLoading(datatest::AppFixture::Dispatcher());
    datatest::AppFixture::Pump();
    ASSERT_EQ(source->AllFilters()->Size(), 15u);
    for (const auto& group : source->AllFilters()->Items()) {
        auto icon = std::dynamic_pointer_cast<ui::BitmapImage>(group->AddonIcon());
        ASSERT_TRUE(icon);
        // A positive width stands for a picture that could be found, and the title in the message
        // tells which category lacks one.
        EXPECT_GT(icon->PixelWidth(), 0) << group->Title();
    }
    for (const auto* list : {&source->AllEffects(), &source->AllFrames(), &source->AllPip()})
        for (const auto& group : (*list)->Items())
            EXPECT_GT(group->AddonIcon()->PixelWidth(), 0) << group->UniqueId();
    auto placeholder = source->PlaceholderThumbnail();
    ASSERT_TRUE(placeholder);
    // The bound is 1 rather than 0, so a single-pixel picture does not count as a placeholder.
    EXPECT_GT(placeholder->PixelWidth(), 1);
    EXPECT_GT(Data::MakePackageImage(Data::kStartPageBannerPath)->PixelWidth(), 0);
}

}  // namespace
