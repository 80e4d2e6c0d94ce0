/*
 * Drives batch runs over a folder, the format and output folder settings, and sharing out of and
 * into the app, with a driver that plays the user. The answer a picker will give is queued first,
 * then a button is pressed, and RunUntilIdle lets the asynchronous work finish before files,
 * popups and settings are looked at. Files are checked by name, by leading bytes or by decoded
 * pixels compared with a replay of the same history. The settings and the app state are shared
 * instances, so the order of steps inside a test matters.
 */
#include "SavePageSupport.h"

#include "app/FormatSettingsFlyout.h"
#include "app/MessageBoxes.h"
#include "app/OutputFlyout.h"
#include "app/ShareSupportPage.h"
#include "bridge/PhotoMemory.h"
#include "imagecore/Parallel.h"

namespace {

using namespace savetest;

// A failed ASSERT_TRUE returns from this helper only. The calling test goes on without the photo
// and fails later, where it looks for the result. With no properties passed, the encoder gets a
// null pointer and the photo carries none.
void WritePhoto(const fs::path& p, const platform::Guid& encoder, int32_t w, int32_t h,
                const platform::BitmapPropertySet* properties = nullptr) {
    fs::create_directories(p.parent_path());
    const PixelBuffer picture = Picture(w, h);
    platform::StorageFile file(p, p.parent_path(), false);
    ASSERT_TRUE(Velmora_::EncodeToFile(file, encoder, picture.pixels, w, h, 1.0f, 72, 72, properties));
}

class FolderRunTest : public SaveFixture {
protected:
    // A folder of every kind of entry the run meets.
    fs::path Trip() {
        // Seven entries, of which the runs below are expected to write three: a.jpg, B.JPG and
        // c.png. The .jpe file, the photo in the subfolder, the text file and the .jpg that is no
        // photo must leave nothing in the output folder.
        const fs::path trip = home.Root() / "trip";
        platform::BitmapPropertySet props;
        props[L"System.Photo.CameraModel"] = {platform::PropertyType::String, std::wstring(L"Cam 1")};
        props[L"System.Photo.DateTaken"] = {platform::PropertyType::DateTime, std::wstring(L"2024:05:06 07:08:09")};
        WritePhoto(trip / "a.jpg", platform::BitmapEncoder::JpegEncoderId, 160, 120, &props);
        WritePhoto(trip / "B.JPG", platform::BitmapEncoder::JpegEncoderId, 80, 60);
        WritePhoto(trip / "c.png", platform::BitmapEncoder::PngEncoderId, 120, 90);
        WritePhoto(trip / "d.jpe", platform::BitmapEncoder::JpegEncoderId, 40, 30);
        WritePhoto(trip / "sub" / "x.jpg", platform::BitmapEncoder::JpegEncoderId, 40, 30);
        WriteText(trip / "notes.txt", "text");
        WriteText(trip / "broken.jpg", "not a photo");
        return trip;
    }
    // The folder has to be queued before the button is checked, because checking it is what asks
    // the picker. The run itself happens inside RunUntilIdle, so after this call the output can be
    // read.
    void RunOn(const fs::path& folder) {
        driver->Pickers().QueueFolder(folder);
        ASSERT_TRUE(driver->Check("applyFolderButton", true));
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    // The end of a run shows in three places that have to agree: the busy flag, the progress popup
    // and the button, which must have let go so that it can be checked again.
    void ExpectIdle() {
        EXPECT_FALSE(source->IsFolderBusy());
        EXPECT_FALSE(driver->IsPopupOpen("folderInProgPage"));
        EXPECT_FALSE(*driver->Find<ui::ToggleButton>("applyFolderButton")->IsChecked());
    }
};

TEST_F(FolderRunTest, EveryPhotoIsWrittenInItsOwnFormatWithItsOwnProperties) {
    SetFormat(0);  // JPEG: a ".png" photo must still get PNG data
    const auto history = ThreeRecords();
    // The open work is 800 x 600 and no photo in the folder has that size, so records that hold
    // coordinates only fit if the run scales them to each photo.
    OpenWork(800, 600, history, 200);
    const fs::path trip = Trip();
    OpenSavePage();
    RunOn(trip);
    ExpectIdle();
    const fs::path out = OutputDir() / "trip";
    // Plain string order puts capitals first: "B" is 66 and "a" is 97, so B.JPG comes before
    // a.jpg.
    EXPECT_EQ(Names(out), (std::vector<std::string>{"B.JPG", "a.jpg", "c.png"}));
    EXPECT_EQ(Magic(out / "a.jpg"), "jpeg");
    EXPECT_EQ(Magic(out / "B.JPG"), "jpeg");
    EXPECT_EQ(Magic(out / "c.png"), "png");
    // Each photo at its own size, the crop scaled to it.
    EXPECT_TRUE(SamePixels(Decode(out / "c.png"), Replayed(Decode(trip / "c.png"), history)));
    // The 160 x 120 photo comes out as 120 x 120 because of the crop. JPEG does not keep exact
    // pixels, so only the size is checked here, while the PNG above is compared pixel by pixel.
    const PixelBuffer a = Decode(out / "a.jpg");
    EXPECT_EQ(a.width, 120);
    EXPECT_EQ(a.height, 120);
    // Reads the properties back from the written file. They were put into the source photo by
    // Trip, so they can only be here if the run carried them over.
    auto props = Velmora_::CopyImageProperties(
        std::make_shared<platform::StorageFile>(out / "a.jpg", out, true));
    ASSERT_TRUE(props);
    EXPECT_EQ(std::get<std::wstring>((*props)[L"System.Photo.CameraModel"].value), L"Cam 1");
    EXPECT_EQ(std::get<std::wstring>((*props)[L"System.Photo.DateTaken"].value), L"2024:05:06 07:08:09");
    // Nothing is recorded by a folder run, and the history is untouched.
    EXPECT_TRUE(Recents().empty());
    EXPECT_EQ(AppSettings::Instance().SaveCount(), 0);
    EXPECT_EQ(AppState::Instance().history.GetCount(), 3u);

    // A second run writes into a new folder beside the first.
    RunOn(trip);
    // The first run already took the name "trip", so the second must leave that folder alone and
    // count on to "trip (2)".
    EXPECT_EQ(Names(OutputDir() / "trip (2)"), (std::vector<std::string>{"B.JPG", "a.jpg", "c.png"}));
}

TEST_F(FolderRunTest, EmptyAndPhotolessFoldersAndAFailingLastPhotoEndTheRun) {
    OpenWork(400, 300, ThreeRecords(), 100);
    OpenSavePage();
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::wstring sourceText;  // after the run
    };
    const fs::path root = home.Root() / "cases";
    // The text shown after the run tells the cases apart. Folders without a photo to try leave it
    // empty, while a photo that fails leaves its full path followed by " error!", as no later
    // photo replaces it.
    const std::vector<Case> cases = {
        {"empty", {}, L""},
        {"texts", {{"a.txt", "x"}, {"b.txt", "y"}}, L""},
        {"bad", {{"z.jpg", "not a photo"}}, (root / "bad" / "z.jpg").wstring() + L" error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = root / c.name;
        fs::create_directories(dir);
        for (const auto& [name, text] : c.files) WriteText(dir / name, text);
        RunOn(dir);
        ExpectIdle();
        // The output folder is made even when nothing ends up in it, so its existence says nothing
        // about success.
        EXPECT_TRUE(fs::is_directory(OutputDir() / c.name));
        EXPECT_TRUE(Names(OutputDir() / c.name).empty());
        auto box = Page()->FindName<Velmora_::FolderInProgressPage>("folderInProgPageWindow");
        EXPECT_EQ(box->FindName<ui::TextBlock>("currentSourceFilePath")->Text(), c.sourceText);
    }
    // A cancelled picker only ends the busy state.
    driver->Pickers().QueueCancel();
    ASSERT_TRUE(driver->Check("applyFolderButton", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ExpectIdle();
}

TEST_F(FolderRunTest, TheContinuationRoadRunsAndCancelStopsBeforeTheNextPhoto) {
    OpenWork(400, 300, ThreeRecords(), 100);
    const fs::path trip = Trip();
    OpenSavePage();
    ui::FolderPickerContinuationEventArgs args;
    // On this road the folder arrives with an activation of the app and no button is pressed. The
    // result must be the same three photos as through the picker.
    args.Folder = std::make_shared<platform::StorageFolder>(trip, trip, true);
    driver->Activate(args);
    ASSERT_TRUE(driver->RunUntilIdle());
    ExpectIdle();
    EXPECT_EQ(Names(OutputDir() / "trip").size(), 3u);

    // Cancel while the picker's answer is on its way: no photo starts.
    driver->Pickers().QueueFolder(trip);
    ASSERT_TRUE(driver->Check("applyFolderButton", true));
    // The queue has not been run since the button was checked, so the popup is open while the
    // picker's folder is still undelivered. The cancel click therefore comes before any photo can
    // start.
    EXPECT_TRUE(driver->IsPopupOpen("folderInProgPage"));
    ASSERT_TRUE(driver->Click("cancelButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ExpectIdle();
    // The continuation run above used "trip", so this run's folder would be "trip (2)", and no
    // photo may be in it.
    EXPECT_TRUE(Names(OutputDir() / "trip (2)").empty());
}

// The most parts any split of rows ran in while the listener was on.
std::atomic<int64_t> gMostParts{0};
void NoteParts(int64_t parts) {
    // Keeps a running maximum without a lock. A failed exchange loads the current value into seen,
    // so the loop body can stay empty. With 2 stored, one thread brings 4 and another 3: if the 4
    // gets in first, the 3 fails to exchange, sees 4 and stops.
    int64_t seen = gMostParts.load();
    while (parts > seen && !gMostParts.compare_exchange_weak(seen, parts)) {
    }
}

TEST_F(FolderRunTest, EachPhotoSplitsItsRowsIntoItsShareOfTheCores) {
    // A Gaussian splits its rows as far as it may.
    morvex::OperationHistory blur;
    blur.Add(morvex::CBlur::Create({400, 300, 8.0f, false, 0.0f}));
    OpenWork(400, 300, blur, 100);
    const fs::path folder = home.Root() / "three";
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        WritePhoto(folder / name, platform::BitmapEncoder::JpegEncoderId, 400, 300);
    OpenSavePage();
    // The limits are worked out from the same three files the run will meet, so the expected
    // number of parts follows the machine the test runs on instead of being a fixed number.
    std::vector<uint64_t> needs;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        needs.push_back(Velmora_::PhotoMemoryNeed(
            std::make_shared<platform::StorageFile>(folder / name, folder, true)));
    const Velmora_::FolderRunLimits limits = Velmora_::FolderRunLimitsFor(needs);
    gMostParts = 0;
    morvex::SplitListenerHook() = NoteParts;
    // The destructor takes the listener off on every way out of the test, so splits in later tests
    // do not reach NoteParts.
    struct Off {
        ~Off() { morvex::SplitListenerHook() = nullptr; }
    } off;
    RunOn(folder);
    ExpectIdle();
    EXPECT_EQ(Names(OutputDir() / "three").size(), 3u);
    // Each photo in its share; the share itself when the cores leave more than one part.
    EXPECT_LE(gMostParts.load(), int64_t(limits.parts)) << limits.atOnce << " at once";
    // The upper bound holds on any machine. That the share is really used up is asked only when it
    // is more than one part.
    if (limits.parts > 1) {
        EXPECT_EQ(gMostParts.load(), int64_t(limits.parts)) << limits.atOnce << " at once";
    }
}

class FlyoutTest : public SaveFixture {};

TEST_F(FlyoutTest, FormatRadioTable) {
    auto settings = platform::ApplicationData::Current().LocalSettings();
    for (const auto& [key, value] : settings->Values()) settings->Remove(key);
    settings->Insert(L"format", L"2");
    settings->Insert(L"quality", L"1");
    settings->Insert(L"dpi", L"0");
    // The order counts: the strings go into the store first, then the settings are reset, and only
    // then is the flyout built. The buttons checked below, TIFF, normal quality and 72 dpi, come
    // from the stored indexes 2, 1 and 0.
    AppSettings::Instance().ResetForTesting();
    auto flyout = std::make_shared<Velmora_::FormatSettingsFlyout>();
    driver->Window()->SetContent(flyout);
    for (const char* on : {"formatTiff", "qualityNormal", "dpi72"})
        EXPECT_TRUE(*driver->Find<ui::RadioButton>(on)->IsChecked()) << on;
    for (const char* off : {"formatJpeg", "formatPng", "formatBmp", "qualityLow", "qualityHigh", "dpi300",
                            "dpiOriginal"})
        EXPECT_FALSE(*driver->Find<ui::RadioButton>(off)->IsChecked()) << off;
    // Setting the radio buttons up from the store must not be taken for the user's choice. The
    // saveCount key appears with the first real change, which the loop below checks.
    EXPECT_FALSE(settings->HasKey(L"saveCount")) << "construction saved the settings";

    // One flyout goes through all rows, so a row's expectations include what earlier rows left
    // behind. After "dpiOriginal" the dpi index is 2 and the value -1; "dpi72" brings back 0, and
    // the rows after it rely on that. Reordering rows means reworking their numbers.
    struct Row {
        const char* button;
        int32_t formatIndex, qualityIndex, dpiIndex;
        float quality;
        int32_t dpi;
        platform::Guid encoder;
    };
    using namespace platform::BitmapEncoder;
    const std::vector<Row> rows = {
        {"dpi300", 2, 1, 1, 0.9f, 300, TiffEncoderId},      {"dpiOriginal", 2, 1, 2, 0.9f, -1, TiffEncoderId},
        {"dpi72", 2, 1, 0, 0.9f, 72, TiffEncoderId},        {"qualityLow", 2, 0, 0, 0.85f, 72, TiffEncoderId},
        {"qualityHigh", 2, 2, 0, 1.0f, 72, TiffEncoderId},  {"qualityNormal", 2, 1, 0, 0.9f, 72, TiffEncoderId},
        {"formatJpeg", 0, 1, 0, 0.9f, 72, JpegEncoderId},   {"formatPng", 1, 1, 0, 0.9f, 72, PngEncoderId},
        {"formatBmp", 3, 1, 0, 0.9f, 72, BmpEncoderId},     {"formatTiff", 2, 1, 0, 0.9f, 72, TiffEncoderId},
    };
    auto& s = AppSettings::Instance();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.button);
        ASSERT_TRUE(driver->Check(r.button, true));
        EXPECT_EQ(s.FormatIndex(), r.formatIndex);
        EXPECT_EQ(s.QualityIndex(), r.qualityIndex);
        EXPECT_EQ(s.DpiIndex(), r.dpiIndex);
        EXPECT_FLOAT_EQ(s.Quality(), r.quality);
        EXPECT_EQ(s.Dpi(), r.dpi);
        EXPECT_TRUE(s.EncoderId() == r.encoder);
        EXPECT_EQ(settings->Lookup(L"quality").value_or(L""), std::to_wstring(r.qualityIndex));
        EXPECT_TRUE(settings->HasKey(L"saveCount"));
    }
}

TEST_F(FlyoutTest, OutputFolderChooseAndReset) {
    auto flyout = std::make_shared<Velmora_::OutputFlyout>();
    driver->Window()->SetContent(flyout);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Text("folderPath"), OutputDir().wstring());
    // Reset with nothing stored changes nothing.
    driver->Find<ui::TextBlock>("folderPath")->SetText(L"unchanged");
    ASSERT_TRUE(driver->Click("resetFolderButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    // The text was overwritten by hand before the click, so finding it untouched shows that the
    // reset did not even rewrite the path.
    EXPECT_EQ(Text("folderPath"), L"unchanged");
    // A cancelled picker keeps the setting.
    driver->Pickers().QueueCancel();
    ASSERT_TRUE(driver->Click("chooseFolderButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    // The stored folder is known by this token in the access list. A cancelled picker must not
    // create it, and the reset at the end has to take it out again.
    EXPECT_FALSE(platform::FutureAccessList()->ContainsItem(Velmora_::kOutputPathToken));
    const fs::path chosen = home.Root() / "chosen";
    fs::create_directories(chosen);
    driver->Pickers().QueueFolder(chosen);
    ASSERT_TRUE(driver->Click("chooseFolderButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Text("folderPath"), chosen.wstring());
    // Saving asks this function for the folder, so the choice has to count at once and not only in
    // the flyout's text.
    EXPECT_EQ(Velmora_::GetOutputFolderSync()->FsPath(), chosen);
    ASSERT_TRUE(driver->Click("resetFolderButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Text("folderPath"), OutputDir().wstring());
    EXPECT_FALSE(platform::FutureAccessList()->ContainsItem(Velmora_::kOutputPathToken));
}

class ShareTest : public SaveFixture {
protected:
    // What the system's share command does, up to the target asking for the file.
    std::vector<ui::StorageFilePtr> ShareNow() {
        ui::DataTransferManager::ShowShareUI();
        // EXPECT is used throughout, because an ASSERT needs a function that returns nothing.
        EXPECT_FALSE(driver->Shares().Shared().empty());
        auto request = driver->Shares().Shared().back();
        std::vector<ui::StorageFilePtr> items;
        bool done = false;
        // The callback writes into locals of this function, so the queue must be run before
        // returning. The done flag tells a share that ended with an empty list from one that never
        // answered.
        request->Data->GetStorageItemsAsync([&](std::vector<ui::StorageFilePtr> got) {
            items = std::move(got);
            done = true;
        });
        EXPECT_TRUE(driver->RunUntilIdle());
        EXPECT_TRUE(done);
        EXPECT_FALSE(source->IsBusy());
        return items;
    }
};

TEST(SharedFileName, IsABareNameWithTheFormatsExtension) {
    // Both kinds of slash end a folder part, and only the last extension is replaced, so "a.b.jpg"
    // keeps its "a.b". Characters such as ":" and "?" drop out. A name with nothing left, as "" or
    // "..", becomes "image".
    const std::vector<std::tuple<std::wstring, std::wstring, std::wstring>> cases = {
        {L"photo.jpg", L".png", L"photo.png"},     {L"a.b.jpg", L".jpg", L"a.b.jpg"},
        {L"../../evil.jpg", L".bmp", L"evil.bmp"}, {L"dir\\sub\\x.tif", L".tiff", L"x.tiff"},
        {L"/etc/passwd", L".jpg", L"passwd.jpg"},  {L"..", L".jpg", L"image.jpg"},
        {L"", L".png", L"image.png"},              {L"noext", L".jpg", L"noext.jpg"},
        {L"a:b?.jpg", L".jpg", L"ab.jpg"},
    };
    for (const auto& [name, ext, expected] : cases)
        EXPECT_EQ(Velmora_::SharedFileName(name, ext), expected) << platform::ToUtf8(name);
}

TEST_F(ShareTest, AWorkNeverSavedReplaysTheHistoryAtFullSize) {
    const auto history = ThreeRecords();
    OpenWork(400, 300, history, 100);
    OpenSavePage();
    auto items = ShareNow();
    auto request = driver->Shares().Shared().back();
    // The title keeps the photo's own name, while the shared file and the announced type take the
    // extension of the format it is written in, here .png.
    EXPECT_EQ(request->Data->Properties.Title, L"photo.jpg");
    EXPECT_EQ(request->Data->Properties.Description, L"Image has been edited in Velmora+");
    EXPECT_EQ(request->Data->Properties.ApplicationName, L"Velmora+");
    EXPECT_EQ(request->Data->Properties.FileTypes, std::vector<std::wstring>{L".png"});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->FsPath(), TempDir() / "photo.png");
    EXPECT_TRUE(SamePixels(Decode(items[0]->FsPath()), Replayed(AppState::Instance().sourceImage, history)));

    // The share menu's small class shares the rendered pixels.
    ASSERT_TRUE(driver->Check("shareButton", true));
    EXPECT_TRUE(driver->IsPopupOpen("shareSize"));
    ASSERT_TRUE(driver->Click("shareSmallMenuItem"));
    EXPECT_EQ(AppState::Instance().savedWidth, AppState::Instance().renderedImage.width);
    // The menu click made a new request, so the last one is fetched again. The earlier request
    // still stands for the full-size share.
    auto request2 = driver->Shares().Shared().back();
    std::vector<ui::StorageFilePtr> small;
    request2->Data->GetStorageItemsAsync([&](std::vector<ui::StorageFilePtr> got) { small = std::move(got); });
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(small.size(), 1u);
    EXPECT_TRUE(SamePixels(Decode(small[0]->FsPath()), AppState::Instance().renderedImage));
}

TEST_F(ShareTest, ANameFromAPathStaysInTheTemporaryFolderAndAFailedWriteEndsTheShare) {
    OpenWork(200, 150, ThreeRecords(), 50);
    // This file lies exactly where the name set below would lead if its folder were kept and .jpg
    // were exchanged for .png. Its text must survive the share.
    const fs::path victim = home.Root() / "evil.png";
    WriteText(victim, "the user's own file");
    AppState::Instance().imageName = (home.Root() / "evil.jpg").wstring();
    OpenSavePage();
    auto items = ShareNow();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->FsPath(), TempDir() / "evil.png");
    std::vector<uint8_t> bytes;
    platform::ReadFileWhole(victim, bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "the user's own file");

    BreakEncoder();
    EXPECT_TRUE(ShareNow().empty());
    // The first share left evil.png in the temporary folder. A failed write has to remove it, or a
    // stale picture would remain under the shared name.
    EXPECT_FALSE(fs::exists(TempDir() / "evil.png"));

    // A shared file that cannot be created ends the share the same way.
    Velmora_::WireBridgeToApp();
    // A directory under the file's name makes creating the file fail. The cleanup that follows a
    // failure must leave the directory in place.
    fs::create_directories(TempDir() / "evil.png");
    EXPECT_TRUE(ShareNow().empty());
    EXPECT_TRUE(fs::is_directory(TempDir() / "evil.png"));
}

TEST_F(ShareTest, ThreePhotosAndAFolderSharedIn) {
    const fs::path in = home.Root() / "incoming";
    std::vector<ui::StorageFilePtr> shared;
    for (const char* name : {"one.jpg", "two.png", "three.jpg"}) {
        WritePhoto(in / name, std::string(name).find(".png") != std::string::npos
                                  ? platform::BitmapEncoder::PngEncoderId
                                  : platform::BitmapEncoder::JpegEncoderId,
                   64, 48);
        shared.push_back(std::make_shared<platform::StorageFile>(in / name, in, true));
    }
    fs::create_directories(in / "album");
    // The folder goes in at position 1, between one.jpg and two.png, so skipping it must not shift
    // or end the reading of the photos behind it. Four items go in and the page shows three.
    shared.insert(shared.begin() + 1, std::make_shared<platform::StorageFile>(in / "album", in, true));
    auto package = std::make_shared<ui::DataPackage>();
    package->SetStorageItems(shared);
    ui::ShareTargetActivatedEventArgs args;
    args.ShareOperation = std::make_shared<ui::ShareOperation>(package);
    driver->Activate(args);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->CurrentPageType(), Velmora_::PageNames::ShareTargetPage);
    auto page = std::dynamic_pointer_cast<Velmora_::ShareTargetPage>(driver->CurrentPage());
    ASSERT_EQ(page->Items()->Size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(page->Items()->GetAt(i)->Image()) << i;
    EXPECT_EQ(page->Items()->GetAt(0)->Title(), L"one.jpg");

    ASSERT_TRUE(driver->Click("addButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_TRUE(args.ShareOperation->completed);
    const auto recents = Recents();
    ASSERT_EQ(recents.size(), 3u);
    std::vector<std::wstring> origins;
    for (const auto& r : recents) origins.push_back(r.origImagePath);
    // Only the presence of the names is checked, not their order in the recent list.
    for (const char* name : {"one.jpg", "two.png", "three.jpg"})
        EXPECT_NE(std::find(origins.begin(), origins.end(), platform::FromUtf8(name)), origins.end()) << name;

    // The same photos shared again are recent works already.
    auto again = std::make_shared<ui::ShareOperation>(package);
    // The package is the same, so the same files arrive again, but the operation has to be new
    // because the first one is already completed.
    ui::ShareTargetActivatedEventArgs second;
    second.ShareOperation = again;
    driver->Activate(second);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Click("addButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_TRUE(again->completed);
    EXPECT_EQ(Recents().size(), 3u);
}

}  // namespace
