/*
 * Drives the recents page through the UI test driver against three known works and one sample. The
 * fixture launches the app, replaces the entries of the shared data source and writes files for
 * all but one of them, so tests can address rows by position. A test then opens the page by
 * navigation and reads the outcome from the list size, the settings or the parameter of the page
 * that follows. The destination pages are stubs, and that parameter is what shows which file was
 * opened.
 */
#include "AppTestSupport.h"
#include "KeptDataSources.h"

#include "Data/RecentPageDataSource.h"
#include "app/Common/NavigationArgs.h"
#include "app/DataSourceStartup.h"
#include "app/RecentsPage.h"
#include "bridge/RuntimeAccessors.h"

namespace {

using namespace apptest;
using namespace Velmora_;
using Recents = Velmora_::Data::RecentPageDataSource;

class RecentsPageFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        SetCatalogStartup(DataSourceStartup());
        EmptyKeptDataSources();
        driver->Launch();
        ASSERT_TRUE(driver->RunUntilIdle());
        auto recents = Recents::GetInstance();
        // Clearing waits until the launch has gone idle, so whatever startup put into the shared
        // lists is dropped before the known entries go in.
        recents->AllRecent()->Clear();
        recents->AllSamples()->Clear();
        // Rows follow this order: 0 is r1.jpg, 1 is r2.jpg, 2 is gone.jpg. The last one gets a
        // record but no file.
        for (const wchar_t* name : {L"r1.jpg", L"r2.jpg", L"gone.jpg"}) Add(name, false);
        WriteText(RecentsDir() / "r1.jpg", "work one");
        WriteText(RecentsDir() / "r2.jpg", "work two");
        Add(L"s1.jpg", true);
        // Samples are read from the package's assets, not from the recents folder, so this file
        // needs its own place.
        WriteText(home.PackageDir() / "Assets" / "samples" / "s1.jpg", "example");
    }
    void RegisterStubPages() override {
        for (const char* name : {"Velmora_.MainPage", "Velmora_.PicFramesPage", "Velmora_.ShareTargetPage",
                                 "Velmora_.FinalPage", "Velmora_.CameraPage", "Velmora_.MirrorPage"})
            Velmora_::RegisterPage(name, [] { return std::make_shared<StubPage>(); });
    }
    void Add(const wchar_t* name, bool sample) {
        RecentRecord record;
        record.localImageFileName = name;
        Recents::GetInstance()->AddItemFromRecord(record, sample);
    }
    void Open(bool examples) {
        auto package = std::make_shared<FileOpenPackage>();
        package->IsSample = examples;
        // Recent works are opened with a null parameter; a package goes along just for the
        // examples, with IsSample set.
        Velmora_::NavigateTo(PageNames::RecentsPage, examples ? ui::Inspectable(package) : nullptr);
        ASSERT_EQ(driver->CurrentPageType(), "Velmora_.RecentsPage");
    }
    // Returns null while a page other than the main page shows, or when the parameter has another
    // type. Checking the page name first is what makes the static cast to StubPage valid.
    std::shared_ptr<FileOpenPackage> Opened() {
        if (driver->CurrentPageType() != "Velmora_.MainPage") return nullptr;
        return std::dynamic_pointer_cast<FileOpenPackage>(
            std::static_pointer_cast<StubPage>(driver->CurrentPage())->parameter);
    }
    // The slider inside the settings control.
    std::shared_ptr<ui::Slider> Slider() {
        // The look-up takes two steps because the slider's name is registered inside the settings
        // control, not on the page.
        return driver->Find<RecentSettings>("recentSettings")->FindName<ui::Slider>("recentMaxSlider");
    }
    std::size_t Works() { return Recents::GetInstance()->AllRecent()->Size(); }
};

TEST_F(RecentsPageFixture, RecentWorksOpenFromTheRecentsFolder) {
    Open(false);
    // Opening the page records it as page 2, both in AppSettings and as text in the local
    // settings.
    EXPECT_EQ(AppSettings::Instance().Page(), 2);
    EXPECT_EQ(GetCurrentApplicationData().LocalSettings()->Lookup(L"page").value_or(L""), L"2");
    EXPECT_EQ(driver->Find<ui::TextBlock>("titleText")->Text(), L"Recent Works");
    EXPECT_EQ(driver->Find("deleteCommands")->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(driver->Find<ui::ListViewBase>("worksList")->SelectionMode(), ui::ListViewSelectionMode::Single);

    // A work whose file was removed opens nothing.
    ASSERT_TRUE(driver->ClickItem("worksList", 2));
    // Pumping lets the look-up for gone.jpg finish; checking the page right after the click would
    // prove nothing.
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.RecentsPage");

    ASSERT_TRUE(driver->Select("worksList", 1));
    ASSERT_TRUE(driver->Click("openButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    auto package = Opened();
    ASSERT_TRUE(package && package->File);
    EXPECT_EQ(package->File->FsPath(), RecentsDir() / "r2.jpg");
    EXPECT_TRUE(package->IsRecent);
    EXPECT_FALSE(package->IsSample);
}

TEST_F(RecentsPageFixture, ExamplesOpenFromThePackageWithoutDeletion) {
    Open(true);
    EXPECT_EQ(driver->Find<ui::TextBlock>("titleText")->Text(), L"Examples");
    EXPECT_EQ(driver->Find("deleteCommands")->Visibility(), ui::Visibility::Collapsed);
    // Click reports false for a button inside a collapsed panel.
    EXPECT_FALSE(driver->Click("deleteAllButton"));
    auto list = driver->Find<ui::ListViewBase>("worksList");
    EXPECT_EQ(list->SelectionMode(), ui::ListViewSelectionMode::None);
    ASSERT_TRUE(driver->ClickItem("worksList", 0));
    // With selection mode None the click opens the item but leaves nothing selected.
    EXPECT_FALSE(list->SelectedItem());
    ASSERT_TRUE(driver->RunUntilIdle());
    auto package = Opened();
    ASSERT_TRUE(package && package->File);
    EXPECT_EQ(package->File->FsPath(), home.PackageDir() / "Assets" / "samples" / "s1.jpg");
    EXPECT_TRUE(package->IsSample);
    EXPECT_FALSE(package->IsRecent);
}

TEST_F(RecentsPageFixture, DeletingOneNeedsASelectionAndAllNeedsAYes) {
    Open(false);
    // The click itself succeeds without a selection and deletes nothing, so the count stays 3
    // until row 0 is selected.
    ASSERT_TRUE(driver->Click("deleteButton"));
    EXPECT_EQ(Works(), 3u);
    ASSERT_TRUE(driver->Select("worksList", 0));
    ASSERT_TRUE(driver->Click("deleteButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Works(), 2u);

    // "No" keeps every work.
    ASSERT_TRUE(driver->Click("deleteAllButton"));
    EXPECT_TRUE(driver->IsPopupOpen("messageDeleteAll"));
    ASSERT_TRUE(driver->Click("secondButton"));
    EXPECT_FALSE(driver->IsPopupOpen("messageDeleteAll"));
    EXPECT_EQ(Works(), 2u);

    ASSERT_TRUE(driver->Click("deleteAllButton"));
    // The first button is the yes: the two remaining works go, and the count drops from 2 to 0.
    ASSERT_TRUE(driver->Click("firstButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Works(), 0u);

    // An empty list asks nothing.
    ASSERT_TRUE(driver->Click("deleteAllButton"));
    EXPECT_FALSE(driver->IsPopupOpen("messageDeleteAll"));
    ASSERT_TRUE(driver->Click("backButton"));
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
}

TEST_F(RecentsPageFixture, TheSliderStoresHowManyWorksAreKept) {
    Open(false);
    auto slider = Slider();
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->Value(), 0.0);
    slider->SetValue(1.0);  // the middle position
    EXPECT_EQ(AppSettings::Instance().RecentMaxIndex(), 1);
    EXPECT_EQ(AppSettings::Instance().RecentMax(), 50);
    // The stored value is the slider index, 1, and not the limit of 50 works it stands for.
    EXPECT_EQ(GetCurrentApplicationData().LocalSettings()->Lookup(L"recentMax").value_or(L""), L"1");
    // A new control shows the stored index.
    Open(false);
    EXPECT_EQ(Slider()->Value(), 1.0);
}

}  // namespace
