// The share pane, driven through the tree without a display: what a share
// request delivers is shown and saved as a copy, its path copied, or the
// share cancelled.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <fstream>

#include "TempHome.h"
#include "platform/Storage.h"
#include "platform/Text.h"
#include "platform/host/SharePane.h"
#include "platform/paint/Painter.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/TestDriver.h"

using namespace ui;
namespace fs = std::filesystem;

namespace {

// Drives the share pane from the share command to its end. The fixture answers the data request
// with a title, a description and a provider that hands over the file named by deliver, so a test
// sets deliver before it calls Share(). The service then shows a pane, whose buttons save a copy,
// copy the path or cancel, and the data package reports how the share ended. Those reports collect
// in endings, in order, over all the shares of one test.
class SharePaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        shared = platform::DataRoot() / "shared";
        target = platform::DataRoot() / "target";
        fs::create_directories(shared);
        fs::create_directories(target);
        // One opaque colour, red 0x20, green 0x80 and blue 0xC0, so that JPEG compression changes
        // it little and the drawn thumbnail can be checked against it.
        std::vector<uint32_t> pixels(80 * 60, 0xFF2080C0);
        ASSERT_TRUE(WriteJpeg(shared / "beach.jpg", pixels, 80, 60));
        service = std::make_shared<host::ScreenShareService>(driver.Window());
        Services::SetShare(service);
        // The page's answer to a share request: its texts, and the file on demand.
        token = DataTransferManager::GetForCurrentView()->DataRequested +=
            [this](const Inspectable&, DataRequestedEventArgs& e) {
                e.Request->Data->Properties.Title = L"beach.jpg";
                e.Request->Data->Properties.Description = L"Image has been edited in Velmora";
                // Copied by value, because the provider runs later, on demand: it delivers the
                // path that was set when the share was requested.
                const fs::path file = deliver;
                e.Request->Data->SetDataProvider(StandardDataFormats::StorageItems, [file](DataProviderRequest& r) {
                    // Returning without SetData is how a test makes a share that delivers nothing;
                    // deliver is empty until a test sets it.
                    if (file.empty()) return;
                    r.SetData({std::make_shared<platform::StorageFile>(file, file.parent_path(), true)});
                });
                data = e.Request->Data;
                data->ShareCompleted += [this](const Inspectable&, ShareCompletedEventArgs& c) {
                    endings.push_back(c.Target);
                };
                data->ShareCanceled += [this](const Inspectable&, EventArgs&) { endings.push_back(L"cancelled"); };
            };
    }
    // The handler holds a pointer to this fixture, so it has to come off before the fixture is
    // destroyed; a later share would otherwise call into a dead object.
    void TearDown() override { DataTransferManager::GetForCurrentView()->DataRequested -= token; }

    // The share command, as a page's share button gives it.
    std::shared_ptr<host::SharePane> Share() {
        DataTransferManager::ShowShareUI();
        EXPECT_TRUE(driver.RunUntilIdle());
        // Null when the request led to no pane, as when the provider gave no file.
        return service->Current();
    }
    std::wstring Text(const std::string& name) { return driver.Find<TextBlock>(name)->Text(); }

    testsupport::TempHome home;
    TestDriver driver{std::make_shared<Application>()};
    fs::path shared, target, deliver;
    std::shared_ptr<host::ScreenShareService> service;
    DataPackagePtr data;
    std::vector<std::wstring> endings;
    EventToken token;
};

}  // namespace

TEST_F(SharePaneTest, ADeliveredFileIsShownAndSavedAsACopyInThePickedFolder) {
    deliver = shared / "beach.jpg";
    auto pane = Share();
    ASSERT_TRUE(pane);
    ASSERT_EQ(driver.OpenPopups().size(), 1u);
    EXPECT_EQ(Text("shareTitle"), L"beach.jpg");
    EXPECT_EQ(Text("shareDescription"), L"Image has been edited in Velmora");
    EXPECT_EQ(Text("shareFileName"), L"beach.jpg");
    auto thumbnail = std::dynamic_pointer_cast<WriteableBitmap>(driver.Find<Image>("shareThumbnail")->Source());
    ASSERT_TRUE(thumbnail) << "the thumbnail arrives from the pool";
    // Compares the proportions without dividing: 80 by 60 gives 4800 on both sides, and a
    // thumbnail of 40 by 30 gives 2400 on both.
    EXPECT_EQ(thumbnail->PixelWidth() * 60, thumbnail->PixelHeight() * 80);
    {
        // The pane is drawn over the window: the panel, its picture and its buttons.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 480, 800);
        cairo_t* cr = cairo_create(s);
        paint::Painter painter;
        painter.Paint(cr, *driver.Window());
        cairo_destroy(cr);
        // Cairo requires a flush before the pixel memory is read directly.
        cairo_surface_flush(s);
        cairo_surface_write_to_png(s, (::testing::TempDir() + "share-pane.png").c_str());
        auto pixel = [&](const std::string& name, Point local) {
            const Point p = driver.PointOf(name, local);
            // Rows lie a stride apart, in bytes, and a pixel takes four. With a stride of 1920,
            // the point (10, 2) is read at 2 * 1920 + 10 * 4 = 3880. The mask below drops the
            // alpha.
            const auto* row = cairo_image_surface_get_data(s) + static_cast<int>(p.Y) * cairo_image_surface_get_stride(s);
            uint32_t v;
            std::memcpy(&v, row + static_cast<int>(p.X) * 4, 4);
            return v & 0xFFFFFF;
        };
        // The photo's colour, within what JPEG makes of it.
        const uint32_t photo = pixel("shareThumbnail", {driver.Find("shareThumbnail")->ActualWidth() / 2, 90});
        // Blue, green and red in turn, expected near 192, 128 and 32.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((photo >> shift) & 0xFF), static_cast<int>((0x2080C0u >> shift) & 0xFF), 4)
                << std::hex << photo;
        // A point near the panel's corner shows its plain background, which no JPEG has touched,
        // so the match is exact.
        EXPECT_EQ(pixel("sharePanel", {4, 4}), 0x1E1E1Eu) << std::hex << pixel("sharePanel", {4, 4});
        cairo_surface_destroy(s);
    }

    // A cancelled folder pick leaves the pane as it was.
    driver.Pickers().QueueCancel();
    // The answer is queued before the click, since the picker request it leads to takes it from
    // there.
    ASSERT_TRUE(driver.Click("shareSaveButton"));
    ASSERT_TRUE(driver.RunUntilIdle());
    ASSERT_EQ(driver.Pickers().Requests().size(), 1u);
    EXPECT_TRUE(driver.Pickers().Requests()[0].folder);
    EXPECT_FALSE(pane->IsDone());
    EXPECT_TRUE(endings.empty());

    driver.Pickers().QueueFolder(target);
    ASSERT_TRUE(driver.Click("shareSaveButton"));
    ASSERT_TRUE(driver.RunUntilIdle());
    EXPECT_TRUE(pane->IsDone());
    EXPECT_TRUE(driver.OpenPopups().empty());
    // A single entry: the cancelled folder pick before it ended nothing.
    EXPECT_EQ(endings, std::vector<std::wstring>{L"Save a copy"});
    EXPECT_EQ(fs::file_size(target / "beach.jpg"), fs::file_size(shared / "beach.jpg"));

    // The same share again keeps the first copy and takes the next free name.
    pane = Share();
    ASSERT_TRUE(pane);
    driver.Pickers().QueueFolder(target);
    ASSERT_TRUE(driver.Click("shareSaveButton"));
    ASSERT_TRUE(driver.RunUntilIdle());
    // The list belongs to this pane, so it holds one path although two copies are now in the
    // folder.
    ASSERT_EQ(pane->Saved().size(), 1u);
    EXPECT_EQ(pane->Saved()[0], target / "beach (2).jpg");
    EXPECT_TRUE(fs::exists(target / "beach.jpg"));
}

TEST_F(SharePaneTest, CopyPathPutsThePathOnTheClipboardAndCancelDoesNothing) {
    deliver = shared / "beach.jpg";
    ASSERT_TRUE(Share());
    ASSERT_TRUE(driver.Click("shareCopyPathButton"));
    // Checked straight after the click: copying the path and closing the pane need no further turn
    // of the driver.
    EXPECT_EQ(Clipboard::GetText(), std::optional<std::wstring>(platform::FromUtf8(deliver.string())));
    EXPECT_TRUE(driver.OpenPopups().empty());

    // A known text, so that a cancel which wrote to the clipboard would show.
    Clipboard::SetText(L"before");
    ASSERT_TRUE(Share());
    ASSERT_TRUE(driver.Click("shareCancelButton"));
    ASSERT_TRUE(driver.RunUntilIdle());
    EXPECT_EQ(endings, (std::vector<std::wstring>{L"Copy path", L"cancelled"}));
    EXPECT_TRUE(driver.OpenPopups().empty());
    EXPECT_EQ(Clipboard::GetText(), std::optional<std::wstring>(L"before"));
    // Neither ending wrote a file.
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(SharePaneTest, NothingDeliveredIsCancelledAndAFailedCopyIsShown) {
    // The provider delivers no file: no pane, the share ends with nothing.
    EXPECT_FALSE(Share());
    EXPECT_TRUE(driver.OpenPopups().empty());
    EXPECT_EQ(endings, std::vector<std::wstring>{L"cancelled"});

    // The picked folder cannot take the copy: the reason shows, the pane stays.
    deliver = shared / "beach.jpg";
    auto pane = Share();
    ASSERT_TRUE(pane);
    // This folder is never created, so the copy has nowhere to go. SaveInto is called directly,
    // without a folder picker in between.
    const fs::path gone = target / "gone";
    EXPECT_FALSE(pane->SaveInto(std::make_shared<platform::StorageFolder>(gone, gone, false)));
    EXPECT_EQ(driver.Find("shareStatus")->Visibility(), Visibility::Visible);
    EXPECT_FALSE(Text("shareStatus").empty());
    EXPECT_FALSE(pane->IsDone());
}
