// The on-screen pickers, driven through the tree without a display.
#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <optional>

#include "TempHome.h"
#include "platform/Storage.h"
#include "platform/host/PickerPage.h"
#include "platform/paint/Painter.h"
#include "platform/ui/TestDriver.h"

using namespace ui;
namespace fs = std::filesystem;

namespace {

// Drives the file and folder pickers over a pictures folder that holds a subfolder, two PNGs and a
// text file. A request on a picker object goes to the registered service, which shows a page as a
// popup. The test then calls methods of that page or clicks its named buttons, and runs the driver
// until idle so that the callback has delivered its result. The folder of the last completed pick
// is remembered and decides where the next page opens.
void WritePng(const fs::path& p, double r, double g, double b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 48);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, p.c_str());
    cairo_surface_destroy(s);
}

class PickerPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        pictures = platform::KnownFolders::PicturesLibrary()->FsPath();
        fs::create_directories(pictures / "Trips");
        WritePng(pictures / "a.png", 1, 0, 0);
        WritePng(pictures / "b.png", 0, 0, 1);
        WritePng(pictures / "Trips" / "c.png", 0, 1, 0);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a page lists the folder.
        std::ofstream(pictures / "notes.txt") << "not a photo";
        service = std::make_shared<host::ScreenPickerService>(driver.Window());
        Services::SetPickers(service);
    }

    // Declared first, so the home is in place before the driver and its application are
    // constructed, and it outlives them.
    testsupport::TempHome home;
    TestDriver driver{std::make_shared<Application>()};
    fs::path pictures;
    std::shared_ptr<host::ScreenPickerService> service;
};

TEST_F(PickerPageTest, MultiplePickBrowsesSelectsAndOpens) {
    // The optional tells a callback that never ran from one that ran with an empty list.
    std::optional<std::vector<StorageFilePtr>> got;
    FileOpenPicker picker;
    picker.FileTypeFilter = {L".png"};
    picker.PickMultipleFilesAsync([&](std::vector<StorageFilePtr> files) { got = files; });
    // The page exists as soon as the request returns; no turn of the driver is needed first.
    auto page = service->Current();
    ASSERT_TRUE(page);
    ASSERT_EQ(driver.OpenPopups().size(), 1u);
    // Folders first, then the accepted files; the text file is left out.
    ASSERT_EQ(page->Entries().size(), 3u);
    EXPECT_EQ(page->Entries()[0].filename(), "Trips");
    EXPECT_EQ(page->Entries()[1].filename(), "a.png");
    EXPECT_FALSE(driver.Find<Button>("openButton")->IsEnabled());

    // Choosing a folder browses into it instead of selecting it.
    page->Choose(0);
    EXPECT_EQ(page->Folder(), pictures / "Trips");
    EXPECT_TRUE(driver.Click("upButton"));
    EXPECT_EQ(page->Folder(), pictures);
    // Back in the pictures folder the indices are 0 Trips, 1 a.png and 2 b.png. In a multiple
    // pick, choosing a file selects it and the page stays up until the open button is clicked.
    page->Choose(1);
    page->Choose(2);
    EXPECT_EQ(page->Selected().size(), 2u);
    ASSERT_TRUE(driver.RunUntilIdle());
    // The thumbnails arrived from the pool and are drawn.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 480, 800);
    cairo_t* cr = cairo_create(s);
    paint::Painter painter;
    painter.Paint(cr, *driver.Window());
    EXPECT_GE(painter.Bitmaps().Conversions(), 2);
    cairo_destroy(cr);
    cairo_surface_destroy(s);

    EXPECT_TRUE(driver.Click("openButton"));
    ASSERT_TRUE(driver.RunUntilIdle());
    ASSERT_TRUE(got.has_value());
    ASSERT_EQ(got->size(), 2u);
    EXPECT_EQ((*got)[0]->Name(), L"a.png");
    EXPECT_EQ((*got)[1]->Name(), L"b.png");
    EXPECT_TRUE(driver.OpenPopups().empty());
}

TEST_F(PickerPageTest, CancelDeliversTheEmptyResultAndAContinuation) {
    bool called = false;
    // Starts as a real file, so the null check at the end passes just when the callback has
    // overwritten it.
    StorageFilePtr file = std::make_shared<platform::StorageFile>(pictures / "a.png", pictures, true);
    FileOpenPicker picker;
    picker.PickSingleFileAsync([&](StorageFilePtr f) {
        called = true;
        file = f;
    });
    // A second request while the first is shown is cancelled at once.
    bool secondCancelled = false;
    // The flag becomes true if this callback runs with a null file. The first page stays up, and
    // the cancel click below is for that one.
    picker.PickSingleFileAsync([&](StorageFilePtr f) { secondCancelled = !f; });
    EXPECT_TRUE(driver.Click("cancelButton"));
    ASSERT_TRUE(driver.RunUntilIdle());
    EXPECT_TRUE(called);
    EXPECT_FALSE(file);
    EXPECT_TRUE(secondCancelled);
}

TEST_F(PickerPageTest, SingleFileAndFolderPicks) {
    StorageFilePtr file;
    FileOpenPicker picker;
    picker.PickSingleFileAsync([&](StorageFilePtr f) { file = f; });
    // In a single pick, choosing a file completes the request; no click on the open button
    // follows.
    service->Current()->Choose(2);  // b.png
    ASSERT_TRUE(driver.RunUntilIdle());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Name(), L"b.png");

    StorageFolderPtr folder;
    FolderPicker folders;
    folders.PickSingleFolderAsync([&](StorageFolderPtr f) { folder = f; });
    auto page = service->Current();
    ASSERT_EQ(page->Entries().size(), 1u);  // folders only
    // This enters Trips, and the open button then delivers the folder being shown.
    page->Choose(0);
    EXPECT_TRUE(driver.Click("openButton"));
    ASSERT_TRUE(driver.RunUntilIdle());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->FsPath(), pictures / "Trips");
}

TEST_F(PickerPageTest, APickerOpensWhereTheLastPickWasMadeElseInTheDefaultFolder) {
    const fs::path roll = pictures / "Camera Roll";
    fs::create_directories(roll);
    WritePng(roll / "d.png", 1, 1, 0);
    StorageFilePtr file;
    FileOpenPicker picker;
    // Without a default, the pictures folder.
    picker.PickSingleFileAsync([&](StorageFilePtr f) { file = f; });
    EXPECT_EQ(service->Current()->Folder(), pictures);
    driver.Click("cancelButton");
    ASSERT_TRUE(driver.RunUntilIdle());
    // The app's default until something is picked; a cancelled pick changes nothing.
    service->SetDefaultFolder([roll] { return roll; });
    // The first pass also shows that the pick cancelled in the pictures folder was not remembered,
    // since a remembered folder would win over the default.
    for (int i = 0; i < 2; ++i) {
        picker.PickSingleFileAsync([&](StorageFilePtr f) { file = f; });
        EXPECT_EQ(service->Current()->Folder(), roll);
        driver.Click("cancelButton");
        ASSERT_TRUE(driver.RunUntilIdle());
    }
    // A file picked in Trips: the next picker opens there.
    picker.PickSingleFileAsync([&](StorageFilePtr f) { file = f; });
    service->Current()->Browse(pictures / "Trips");
    service->Current()->Choose(0);
    ASSERT_TRUE(driver.RunUntilIdle());
    ASSERT_TRUE(file);
    picker.PickSingleFileAsync([&](StorageFilePtr f) { file = f; });
    // The default is still the Camera Roll, so opening in Trips shows that the last pick comes
    // first.
    EXPECT_EQ(service->Current()->Folder(), pictures / "Trips");
    driver.Click("cancelButton");
    ASSERT_TRUE(driver.RunUntilIdle());
    // A folder picked: the next picker (of files too) opens in it.
    StorageFolderPtr folder;
    FolderPicker folders;
    folders.PickSingleFolderAsync([&](StorageFolderPtr f) { folder = f; });
    service->Current()->Browse(roll);
    EXPECT_TRUE(driver.Click("openButton"));
    ASSERT_TRUE(driver.RunUntilIdle());
    ASSERT_TRUE(folder);
    picker.PickSingleFileAsync([&](StorageFilePtr f) { file = f; });
    // Had the folder pick not been recorded, Trips from the file pick before it would show here.
    EXPECT_EQ(service->Current()->Folder(), roll);
    driver.Click("cancelButton");
    ASSERT_TRUE(driver.RunUntilIdle());
    // A last folder that is gone gives the default again.
    fs::remove_all(roll);
    // Trips differs from the pictures folder, so the check below tells the app's default from the
    // folder used when there is none.
    service->SetDefaultFolder([p = pictures] { return p / "Trips"; });
    picker.PickSingleFileAsync([&](StorageFilePtr f) { file = f; });
    EXPECT_EQ(service->Current()->Folder(), pictures / "Trips");
    driver.Click("cancelButton");
    ASSERT_TRUE(driver.RunUntilIdle());
}

}  // namespace
