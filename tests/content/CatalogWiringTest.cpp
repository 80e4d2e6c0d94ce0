// The effects catalog, the shape catalog and the history's applicability
// test, answered through the pack catalogue.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "AddonsTestSupport.h"
#include "content/AssetCatalogs.h"
#include "content/EffectsListing.h"
#include "content/InstalledCatalogs.h"
#include "effects/EffectsCatalog.h"
#include "operations/Operation.h"
#include "operations/OperationHistory.h"

using morvex::EffectsCatalog;

namespace {

class CatalogWiringTest : public testsupport::AddonsFlags {
protected:
    // The catalog is one shared instance that outlives the test, so it is rebuilt here for the
    // tests that follow. The base teardown has to come first: rebuilding before it would read the
    // flags as the test left them.
    void TearDown() override {
        testsupport::AddonsFlags::TearDown();
        EffectsCatalog::GetInstance().Rebuild();
    }
};

TEST_F(CatalogWiringTest, TheEffectsCatalogListsInstalledPacks) {
    auto& catalog = EffectsCatalog::GetInstance();
    catalog.Rebuild();
    EXPECT_EQ(catalog.GetSpecialEffects().size(), 20u);
    // Effect 1013 comes with seffects1: not available here, available once the flag is set and the
    // catalog rebuilt. That pack takes the special effects from 20 to 48, so it brings 28 of them.
    EXPECT_FALSE(catalog.IsAvailable(1013));
    mgr.SetInstalled("seffects1", true);
    catalog.Rebuild();
    EXPECT_EQ(catalog.GetSpecialEffects().size(), 48u);
    EXPECT_TRUE(catalog.IsAvailable(1013));
    InstallAll();
    catalog.Rebuild();
    EXPECT_EQ(catalog.GetSpecialEffects().size(), 355u);
    EXPECT_EQ(catalog.GetFrames().size(), 264u);
    EXPECT_EQ(catalog.GetPips().size(), 70u);
}

TEST_F(CatalogWiringTest, HistoryApplicabilityFollowsTheCatalogs) {
    const morvex::IInstalledContent& content = morvex::InstalledCatalogs();
    EffectsCatalog::GetInstance().Rebuild();
    morvex::OperationHistory history;
    const morvex::EffectLevelFlip pair{10, 0};
    history.Add(morvex::CEffect::Create(1013, &pair));
    // The history is not touched between this check and the next; only the flag and the rebuilt
    // catalog change the answer.
    EXPECT_FALSE(history.IsApplicable(content));
    mgr.SetInstalled("seffects1", true);
    EffectsCatalog::GetInstance().Rebuild();
    EXPECT_TRUE(history.IsApplicable(content));
    EXPECT_FALSE(content.IsKnownEffectId(217));
    // A negative id can be a known one, so the sign alone must not rule an id out.
    EXPECT_TRUE(content.IsKnownEffectId(-13));
    morvex::StickerShapeCatalog::GetInstance().Rebuild();
    EXPECT_TRUE(content.HasStickerShape(L"art_035.txt"));
    EXPECT_TRUE(content.HasStickerShape(L"Addons\\stickers4\\unknown.svg"));
}

TEST_F(CatalogWiringTest, ListingHasOneLinePerEntry) {
    auto& catalog = EffectsCatalog::GetInstance();
    catalog.Rebuild();
    const std::string text = morvex::ListEffects(catalog);
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    bool pencil = false, aimer = false, frame = false;
    while (std::getline(lines, line)) {
        ++count;
        // The flags are gathered with |= so that a match on one line is not lost on the next. An
        // entry without a name keeps its field, which gives two tabs in a row as in the 10159
        // line.
        pencil |= line == "1800\tcategorySketch\tPencil\tyes";
        aimer |= line == "217\tcategoryUltra\tAimer\tno";
        frame |= line == "10159\tcategoryGeneral\t\tyes";
    }
    EXPECT_EQ(count, 20 + 169 + 17 + 7);
    EXPECT_TRUE(pencil);
    EXPECT_TRUE(aimer);
    EXPECT_TRUE(frame);
    // Searching backwards from position 0 can match only at position 0, so this tests that the
    // text starts with that whole line.
    EXPECT_EQ(text.rfind("1181\tcategoryGeneral\t\tyes\n", 0), 0u);
}

}  // namespace
