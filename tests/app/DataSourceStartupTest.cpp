/*
 * Checks what the launch does with the app's data sources: they become resources, get the window's
 * dispatcher, load once and register for pack news. The sources are shared instances that outlive
 * a single launch, so the tests launch twice or relaunch and then count groups, colours and
 * listeners to catch anything loaded or registered a second time.
 */
#include "AppTestSupport.h"
#include "KeptDataSources.h"

#include "Data/AddonsPageDataSource.h"
#include "Data/BrushDataSource.h"
#include "Data/EffectsPageDataSource.h"
#include "Data/OperationMgrDataSource.h"
#include "Data/PackListeners.h"
#include "Data/PicFramesPageDataSource.h"
#include "Data/RecentPageDataSource.h"
#include "Data/StartPageDataSource.h"
#include "Data/StickerPageDataSource.h"
#include "Data/TextPageDataSource.h"
#include "app/BridgeWiring.h"
#include "app/DataSourceStartup.h"
#include "content/AddonsMgr.h"

namespace {

using namespace apptest;
using namespace Velmora_;

// Installs the real startup and empties the kept sources before a test launches anything. Without
// the emptying, content loaded by an earlier test would still be there and the counts below would
// depend on the order of the tests.
class Startup : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        SetCatalogStartup(DataSourceStartup());
        EmptyKeptDataSources();
    }
    // Counts matches instead of stopping at the first, so a group that was loaded twice shows up
    // as 2. The comparison adds 0 or 1 for each group.
    size_t GroupCount(const std::wstring& id) {
        size_t n = 0;
        for (const auto& g : Velmora_::Data::StartPageDataSource::GetInstance()->AllItems()->Items()) n += g->UniqueId() == id;
        return n;
    }
};

TEST_F(Startup, LaunchKeepsEveryDataSourceAsAResourceAndLoadsThemOnce) {
    driver->Launch();
    ASSERT_TRUE(driver->RunUntilIdle());
    auto& resources = app->Resources();
    for (const char* key : {"StartPageDataSource", "RecentPageDataSource", "SharePageDataSource", "AddonsPageDataSource",
                            "EffectsPageDataSource", "BrushDataSource", "PicFramesPageDataSource",
                            "OperationMgrDataSource", "TextPageDataSource", "StickerPageDataSource"}) {
        SCOPED_TRACE(key);
        // The key is looked up with count first, because the [] operator of a map would insert an
        // empty entry for a missing key.
        ASSERT_TRUE(resources.count(key));
        EXPECT_TRUE(resources[key]);
    }
    // The brushes lists and typed fields look up by name are there too.
    for (const char* key : {"transparentBackgroundColor", "transparentSelectedBackgroundColor", "popupBackgroundColor",
                            "cropBoxEnteredColor", "textBoxErrorColor"}) {
        SCOPED_TRACE(key);
        // The cast fails on a missing entry as well as on one of another type, so this checks
        // both.
        EXPECT_TRUE(std::dynamic_pointer_cast<ui::SolidColorBrush>(resources[key]));
    }
    // The resource and GetInstance() must lead to the same object, or pages bound to the one would
    // miss changes made through the other. The cast gives both pointers the same type for the
    // comparison.
    EXPECT_EQ(resources["StartPageDataSource"], std::static_pointer_cast<ui::Object>(Velmora_::Data::StartPageDataSource::GetInstance()));
    // The share page needs a source object of its own, separate from that of the recent works.
    EXPECT_NE(resources["SharePageDataSource"], resources["RecentPageDataSource"]);
    auto dispatcher = driver->Window()->Dispatcher();
    EXPECT_EQ(Velmora_::Data::StartPageDataSource::GetInstance()->Dispatcher(), dispatcher);
    EXPECT_EQ(Velmora_::Data::RecentPageDataSource::GetInstance()->Dispatcher(), dispatcher);
    EXPECT_EQ(::Data::AddonsPageDataSource::GetInstance()->Dispatcher(), dispatcher);
    EXPECT_EQ(::Data::BrushDataSource::GetInstance()->Dispatcher(), dispatcher);
    EXPECT_EQ(Velmora_::Data::PicFramesPageDataSource::GetInstance()->Dispatcher(), dispatcher);
    EXPECT_EQ(::Data::OperationMgrDataSource::GetInstance()->Dispatcher(), dispatcher);
    EXPECT_EQ(Velmora_::Data::StickerPageDataSource::GetInstance()->Dispatcher(), dispatcher);
    EXPECT_EQ(GroupCount(L"Collage"), 1u);
    EXPECT_EQ(GroupCount(L"Pictures"), 1u);
    EXPECT_GT(::Data::BrushDataSource::GetInstance()->AllColors()->Size(), 0u);
    // Kept for the comparison after the second launch, where a repeated load that appended its
    // colours would change the number.
    const auto colours = ::Data::BrushDataSource::GetInstance()->AllColors()->Size();

    // Back from the task switcher: nothing loads again.
    driver->Launch();
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(GroupCount(L"Collage"), 1u);
    EXPECT_EQ(::Data::BrushDataSource::GetInstance()->AllColors()->Size(), colours);
}

TEST_F(Startup, PackSourcesListenOnceAndTheRendererReadsTheStickerShape) {
    driver->Launch();
    ASSERT_TRUE(driver->RunUntilIdle());
    // A second app start in the same process. The sources stay alive across it, so registering
    // again without a check would leave two listeners for a kind.
    Relaunch();
    driver->Launch();
    ASSERT_TRUE(driver->RunUntilIdle());
    for (int32_t kind : {morvex::kAddonEffects, morvex::kAddonFrames, morvex::kAddonPip, morvex::kAddonTextures,
                         morvex::kAddonBackgrounds, morvex::kAddonFonts, morvex::kAddonStickers}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(::Data::PackGroupListeners(kind).size(), 1u);
    }
    // The shape is set on the data source and read through the function the renderer uses, which
    // proves that the two are connected.
    Velmora_::Data::StickerPageDataSource::GetInstance()->SetShapeData(L"M0,0 L20,0 L20,10 Z");
    EXPECT_EQ(CurrentShapeData(), L"M0,0 L20,0 L20,10 Z");
}

TEST_F(Startup, APackDownloadShowsOnItsGroup) {
    driver->Launch();
    ASSERT_TRUE(driver->RunUntilIdle());
    auto effects = ::Data::EffectsPageDataSource::GetInstance();
    // The list must not be empty, since the next line takes its first group.
    ASSERT_GT(effects->AllEffects()->Size(), 0u);
    auto group = effects->AllEffects()->GetAt(0);
    auto listeners = ::Data::PackGroupListeners(morvex::kAddonEffects);
    ASSERT_EQ(listeners.size(), 1u);
    // The listener finds the group by its UniqueId. A progress of 40 becomes the text "40 %" and
    // shows the bar; a failure hides the bar and lets the description be seen again.
    listeners[0]->ShowPackProgress(group->UniqueId(), 40);
    EXPECT_EQ(group->ProgressText(), L"40 %");
    EXPECT_TRUE(group->ProgressVisible());
    listeners[0]->ShowPackFailed(group->UniqueId());
    EXPECT_FALSE(group->ProgressVisible());
    EXPECT_EQ(group->DescriptionVisibility(), ui::Visibility::Visible);
    // An unknown key changes nothing.
    listeners[0]->ShowPackProgress(L"no such pack", 10);
    listeners[0]->ShowPackInstalled(L"no such pack");
}

}  // namespace
