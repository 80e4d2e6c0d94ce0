/*
 * Checks which picture-in-picture templates are listed for a given set of installed packs. Install
 * swaps in a query that answers from a fixed set of keys and then rebuilds the shared list, which
 * the tests read by id or as a whole. A test must call Install before it reads, because the list
 * keeps what its last rebuild found.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "effects/InstalledPacks.h"
#include "content/PipTemplates.h"

using morvex::PipTemplate;
using morvex::PipTemplates;

namespace {

class PipTemplatesTest : public ::testing::Test {
protected:
    void Install(std::set<std::string> keys) {
        // The keys are captured by copy because the query is still called after Install has
        // returned, as in the second Rebuild below.
        morvex::SetPackInstalledQuery([keys](const std::string& k) { return keys.count(k) > 0; });
        PipTemplates::GetInstance().Rebuild();
    }
    void TearDown() override { morvex::SetPackInstalledQuery(nullptr); }
};

}  // namespace

TEST_F(PipTemplatesTest, BuiltInOnlyWithoutPacks) {
    Install({});
    auto& t = PipTemplates::GetInstance();
    EXPECT_EQ(t.Templates().size(), 11u);
    const PipTemplate p = t.FindById(20003);
    EXPECT_EQ(p.mode, 1);
    EXPECT_EQ(p.frontImage, L"Assets\\PIP\\pip_front_04.png");
    EXPECT_EQ(p.secondImage, L"Assets\\PIP\\pip_front_04_1.jpg");
    EXPECT_EQ(p.mask, L"Assets\\PIP\\pip_mask_04.txt");
    // An id that is not in the list gives a default template, not an error; 20101 needs
    // seffects11.
    EXPECT_EQ(t.FindById(20101), PipTemplate{});
    EXPECT_EQ(t.FindById(20010).mode, 5);
}

TEST_F(PipTemplatesTest, PackTemplatesAndTheirExceptions) {
    Install({"seffects11", "seffects13", "seffects14", "seffects15", "seffects17hr", "seffects18hr"});
    auto& t = PipTemplates::GetInstance();
    const auto all = t.Templates();
    // The 11 built-in templates and 72 from the six packs.
    EXPECT_EQ(all.size(), 83u);

    const PipTemplate first18 = t.FindById(20177);
    EXPECT_EQ(first18.mode, 1);
    // A template may have a second picture and no front one.
    EXPECT_TRUE(first18.frontImage.empty());
    EXPECT_EQ(first18.secondImage, L"Addons\\seffects18hr\\pip_front_01.jpg");
    EXPECT_EQ(first18.mask, L"Addons\\seffects18hr\\pip_mask_01.svg");

    EXPECT_EQ(t.FindById(20101).frontImage, L"Addons\\seffects11\\2-01-min.png");
    EXPECT_EQ(t.FindById(20101).mask, L"Addons\\seffects11\\2-01mask.svg");
    EXPECT_EQ(t.FindById(20142).frontImage, L"Addons\\seffects13\\10_1080x1080-min.png");
    EXPECT_TRUE(t.FindById(20172).frontImage.empty());
    EXPECT_EQ(t.FindById(20172).secondImage, L"Addons\\seffects17hr\\p-3-10-min.jpg");
    for (int id = 20143; id <= 20152; ++id) EXPECT_EQ(t.FindById(id).mode, 1) << id;

    // The thirteen designs with a second picture.
    std::set<int> withSecond;
    for (const auto& p : all)
        if (!p.secondImage.empty()) withSecond.insert(p.id);
    EXPECT_EQ(withSecond, (std::set<int>{20003, 20004, 20005, 20006, 20167, 20169, 20172, 20175, 20177, 20181,
                                         20185, 20187, 20190}));
}

TEST_F(PipTemplatesTest, RebuildTwiceHasNoDuplicates) {
    Install({"seffects14"});
    PipTemplates::GetInstance().Rebuild();
    const auto all = PipTemplates::GetInstance().Templates();
    // The 11 built-in templates and 10 from seffects14; a list that was not cleared before the
    // second rebuild would be longer.
    EXPECT_EQ(all.size(), 21u);
    std::set<int> ids;
    for (const auto& p : all) ids.insert(p.id);
    // A set drops repeats, so equal sizes mean that each id occurs once.
    EXPECT_EQ(ids.size(), all.size());
}
