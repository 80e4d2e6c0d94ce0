/*
 * Checks which entries the effects catalog lists, in what order, and how it answers lookups by id
 * and by key. The catalog is one shared object whose lists are filled in Rebuild, where it asks a
 * replaceable query whether each pack is installed. Tests that need certain packs set that query,
 * rebuild and read the lists, and the fixture returns to the state without packs afterwards. The
 * plain lookup tests rely on that state. The last test ties the catalog to the factory by building
 * every listed id.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "effects/EffectsCatalog.h"
#include "effects/InstalledPacks.h"

using morvex::EffectsCatalog;
using morvex::EffectsCatalogItem;

namespace {

// Installs the given packs (or every pack) for one test and rebuilds; the
// catalog goes back to no pack installed afterwards.
class CatalogWithPacks : public testing::Test {
protected:
    // The query has to be set before Rebuild, which consults it. It captures the keys by value
    // because it stays in use after this call returns. With all set, the keys are ignored.
    void Install(std::set<std::string> keys, bool all = false) {
        morvex::SetPackInstalledQuery([keys, all](const std::string& key) { return all || keys.count(key) > 0; });
        EffectsCatalog::GetInstance().Rebuild();
    }
    // Runs after a fatal failure in the test body too, so packs from one test do not leak into the
    // next through the shared catalog.
    void TearDown() override {
        morvex::SetPackInstalledQuery(nullptr);
        EffectsCatalog::GetInstance().Rebuild();
    }
    EffectsCatalog& catalog = EffectsCatalog::GetInstance();
};

std::vector<int32_t> Ids(const std::vector<EffectsCatalogItem>& items) {
    std::vector<int32_t> ids;
    for (const auto& item : items) ids.push_back(item.id);
    return ids;
}

// Both ends are included: Range(1181, 1188) holds eight ids. It is empty when last is below first.
std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> ids;
    for (int32_t id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

std::vector<int32_t> Concat(std::initializer_list<std::vector<int32_t>> parts) {
    std::vector<int32_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(CatalogWithPacks, WithNoPackInstalledOnlyTheBuiltInEntriesAreListed) {
    Install({});
    // The lists are compared in order, not as sets. The count is 8 + 1 + 11 = 20, the base on
    // which the pack tests below build.
    EXPECT_EQ(Ids(catalog.GetSpecialEffects()), Concat({Range(1181, 1188), {1045}, Range(1002, 1012)}));
    EXPECT_EQ(Ids(catalog.GetFrames()), Concat({Range(10159, 10171), Range(1041, 1044)}));
    EXPECT_EQ(Ids(catalog.GetPips()), Concat({Range(20000, 20002), Range(20007, 20010)}));
    const auto filters = catalog.GetFilters();
    ASSERT_EQ(filters.size(), 169u);
    EXPECT_EQ(filters.front().id, 70);
    EXPECT_EQ(filters.front().categoryKey, "categoryCrema");
    // The first 155 filters are followed by 14 sketches, which makes up the 169.
    for (size_t i = 155; i < filters.size(); ++i) EXPECT_EQ(filters[i].categoryKey, "categorySketch") << i;
    EXPECT_EQ(filters.back().id, 90);
    for (const auto& item : catalog.GetSpecialEffects()) EXPECT_EQ(item.categoryKey, "categoryGeneral");
}

TEST_F(CatalogWithPacks, WithEveryPackInstalledAllEntriesAreListedOnce) {
    Install({}, true);
    EXPECT_EQ(catalog.GetSpecialEffects().size(), 355u);
    EXPECT_EQ(catalog.GetFilters().size(), 169u);
    EXPECT_EQ(catalog.GetFrames().size(), 264u);
    EXPECT_EQ(catalog.GetPips().size(), 70u);
    int sketches = 0;
    // The bool counts as 0 or 1. The filter list has the same size as without packs, so the packs
    // add to the other three lists.
    for (int32_t id : Ids(catalog.GetFilters())) sketches += catalog.IsSketch(id);
    EXPECT_EQ(sketches, 14);
    // An id occurs once per list, and only the sketches occur in two lists.
    std::set<int32_t> seen;
    // inList catches a repeat within one list, and seen, which spans all four, also catches an id
    // that two lists share.
    for (const auto& list : {catalog.GetSpecialEffects(), catalog.GetFilters(), catalog.GetFrames(), catalog.GetPips()}) {
        std::set<int32_t> inList;
        for (int32_t id : Ids(list)) {
            EXPECT_TRUE(inList.insert(id).second) << id;
            EXPECT_TRUE(seen.insert(id).second) << id;
        }
    }
    for (const auto& item : catalog.GetFrames())
        EXPECT_TRUE((item.id >= 1041 && item.id <= 1044) || (item.id >= 10016 && item.id <= 10285)) << item.id;
    for (const auto& item : catalog.GetPips()) EXPECT_TRUE(item.id >= 20000 && item.id <= 20192) << item.id;
    for (const auto& item : catalog.GetSpecialEffects()) EXPECT_TRUE(item.id >= 1002 && item.id <= 1781) << item.id;
}

TEST_F(CatalogWithPacks, PackEntriesKeepTheirPlaceWhateverTheInstallOrder) {
    Install({"seffects3"});
    auto effects = Ids(catalog.GetSpecialEffects());
    ASSERT_EQ(effects.size(), 55u);
    // The pack's 35 ids go in after the first nine built-in entries, at positions 9 to 43, giving
    // 20 + 35 = 55 in total.
    EXPECT_EQ(std::vector<int32_t>(effects.begin() + 9, effects.begin() + 44), Range(1070, 1104));
    EXPECT_EQ(catalog.FindById(1070).categoryKey, "seffects3");

    Install({"seffects3", "seffects2"});
    effects = Ids(catalog.GetSpecialEffects());
    // The 17 entries of seffects2 take positions 9 to 25 and push seffects3 to 26 to 60, so the
    // built-in 1002 moves on to 61.
    ASSERT_EQ(effects.size(), 72u);
    EXPECT_EQ(effects[9], 1046);
    EXPECT_EQ(effects[26], 1070);
    EXPECT_EQ(effects[61], 1002);
}

TEST_F(CatalogWithPacks, AvailabilityFollowsTheInstalledPacks) {
    Install({});
    EXPECT_FALSE(catalog.IsAvailable(1013));
    EXPECT_FALSE(catalog.IsSpecialEffect(1013));
    Install({"seffects1"});
    EXPECT_TRUE(catalog.IsAvailable(1013));
    EXPECT_TRUE(catalog.IsKnownId(1013));
    EXPECT_EQ(catalog.FindById(1013).displayName, L"Snow");
}

TEST_F(CatalogWithPacks, EveryPackBlockAsksForItsOwnKey) {
    std::vector<std::string> asked;
    // Captures a local by reference, which works because TearDown replaces the query before it
    // rebuilds. Answering false still records each question, so the count includes any key asked
    // twice.
    morvex::SetPackInstalledQuery([&asked](const std::string& key) {
        asked.push_back(key);
        return false;
    });
    catalog.Rebuild();
    EXPECT_EQ(asked.size(), 38u);
    EXPECT_EQ(asked.front(), "seffects1");
    EXPECT_EQ(asked.back(), "seffects18hr");
}

TEST(EffectsCatalogLookups, FindById) {
    auto& catalog = EffectsCatalog::GetInstance();
    const EffectsCatalogItem pencil = catalog.FindById(1800);
    EXPECT_EQ(pencil.categoryKey, "categorySketch");
    EXPECT_EQ(pencil.displayName, L"Pencil");
    EXPECT_TRUE(pencil.available);
    // An unknown id gives a filled-in placeholder, not an error. Its id is 0 and not the one asked
    // for, so callers can tell by the category or by available.
    for (int32_t id : {0, 5000, -13}) {
        const EffectsCatalogItem none = catalog.FindById(id);
        EXPECT_EQ(none.categoryKey, "categoryUnknown") << id;
        EXPECT_EQ(none.id, 0);
        EXPECT_TRUE(none.displayName.empty());
        EXPECT_FALSE(none.available);
    }
    EXPECT_EQ(catalog.FindById(29).categoryKey, "categoryTwilight");
    EXPECT_TRUE(catalog.FindById(29).displayName.empty());
    EXPECT_EQ(catalog.FindById(1045).displayName, L"Frame");
    EXPECT_EQ(catalog.FindById(20000).categoryKey, "categoryGeneral");
}

TEST(EffectsCatalogLookups, Categories) {
    auto& catalog = EffectsCatalog::GetInstance();
    const auto categories = catalog.GetCategories();
    ASSERT_EQ(categories.size(), 15u);
    EXPECT_EQ(categories.front().key, "categoryCrema");
    EXPECT_EQ(categories[3].key, "categorySketch");
    EXPECT_EQ(categories.back().key, "categoryFreak");
    EXPECT_EQ(catalog.GetCategoryByKey("categoryColorG").displayName, L"Color G");
    // The match is exact and case sensitive. categoryGeneral and the pack keys do occur as
    // categoryKey of items, yet they are not in the category list.
    for (const char* key : {"categoryGeneral", "seffects1", "categorycolorg", ""}) {
        EXPECT_EQ(catalog.GetCategoryByKey(key).key, "categoryUnknown") << key;
        EXPECT_TRUE(catalog.GetCategoryByKey(key).displayName.empty());
    }
}

TEST(EffectsCatalogLookups, KindTestsAndAvailability) {
    auto& catalog = EffectsCatalog::GetInstance();
    struct Case {
        int32_t id;
        bool special, sketch, frame, pip, plainFilter, available;
    };
    // The answers hold with no pack installed: 1013 belongs to a pack and so has no kind here.
    // Kind and availability are separate: 217 is a plain filter but not available, while -13 is
    // available without being of any kind.
    const Case cases[] = {
        {46, false, true, false, false, false, true},     {1, false, false, false, false, true, true},
        {1013, false, false, false, false, false, false}, {1002, true, false, false, false, false, true},
        {10159, false, false, true, false, false, true},  {1041, false, false, true, false, false, true},
        {20007, false, false, false, true, false, true},  {217, false, false, false, false, true, false},
        {219, false, false, false, false, true, false},   {-13, false, false, false, false, false, true},
        {27, false, false, false, false, false, false},   {1950, false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(catalog.IsSpecialEffect(c.id), c.special);
        EXPECT_EQ(catalog.IsSketch(c.id), c.sketch);
        EXPECT_EQ(catalog.IsFrame(c.id), c.frame);
        EXPECT_EQ(catalog.IsPip(c.id), c.pip);
        EXPECT_EQ(catalog.IsPlainFilter(c.id), c.plainFilter);
        EXPECT_EQ(catalog.IsAvailable(c.id), c.available);
    }
}

TEST(EffectsCatalogLookups, ClassifyId) {
    // Many of the ids sit right at a change of the answer, for example 9 and 10, 45 to 47 or 1000
    // and 1001, so a range that is off by one shows up.
    for (int32_t id : {-5, 0, 1, 9, 12, 13, 16, 22, 33, 46, 52, 56, 58, 62, 72, 77, 86, 89, 114, 130, 1001, 20000})
        EXPECT_EQ(EffectsCatalog::ClassifyId(id), 1) << id;
    for (int32_t id : {10, 11, 14, 15, 23, 32, 34, 45, 47, 51, 53, 55, 57, 63, 71, 73, 76, 78, 85, 90, 113, 115, 129,
                       131, 500, 1000})
        EXPECT_EQ(EffectsCatalog::ClassifyId(id), 0) << id;
}

TEST_F(CatalogWithPacks, CopiesAreNotChangedByALaterRebuild) {
    Install({"seffects1"});
    // Held by value, so the rebuild below cannot touch it. It keeps 20 + 28 = 48 entries while the
    // catalog returns to 20.
    const auto before = catalog.GetSpecialEffects();
    Install({});
    EXPECT_EQ(before.size(), 48u);
    EXPECT_EQ(catalog.GetSpecialEffects().size(), 20u);
}

TEST_F(CatalogWithPacks, EveryListedIdIsBuiltByTheFactory) {
    Install({}, true);
    std::vector<int32_t> img(16, int32_t(0xFF808080u));
    morvex::EffectParams params{};
    for (const auto& list : {catalog.GetSpecialEffects(), catalog.GetFilters(), catalog.GetFrames(), catalog.GetPips()}) {
        for (const auto& item : list) {
            // A fresh pointer for every id, so an earlier success cannot hide an id for which
            // nothing is made. The algorithms are only built, not run, on a 4x4 grey picture
            // without a listener.
            std::shared_ptr<morvex::Algorithm> out;
            catalog.CreateAlgorithm(out, item.id, nullptr, img.data(), 4, 4, 0, &params);
            EXPECT_TRUE(out) << "no algorithm for listed id " << item.id;
        }
    }
}

}  // namespace
