// A work in AppState, the save page's data source, and the files a save
// writes, for the save and share tests.
#pragma once

#include "AppTestSupport.h"

#include "Data/EffectsPageDataSource.h"
#include "app/BridgeWiring.h"
#include "bridge/BridgeServices.h"
#include "app/FinalPage.h"
#include "app/ShareTargetPage.h"
#include "bridge/ImageLoading.h"
#include "bridge/ImageSaving.h"
#include "bridge/RecordRunner.h"
#include "bridge/StorageLocations.h"
#include "operations/Operation.h"
#include "platform/Text.h"

namespace savetest {

using namespace apptest;
using Velmora_::AppSettings;
using Velmora_::AppState;
using Velmora_::PixelBuffer;

// A smooth picture with some detail, alpha 0xFF.
inline PixelBuffer Picture(int32_t w, int32_t h) {
    PixelBuffer p;
    p.Allocate(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Red runs from 0 to 255 across and green from 0 to 255 down. With w = 400, x = 399
            // gives 399 * 255 / 399 = 255. The max keeps a picture one pixel wide or high from
            // dividing by zero.
            const uint32_t r = uint32_t(x * 255 / std::max(1, w - 1)), g = uint32_t(y * 255 / std::max(1, h - 1));
            // Blue changes in cells of 7 by 5 pixels: x = 14, y = 5 gives 2 ^ 1 = 3.
            const uint32_t b = uint32_t(((x / 7) ^ (y / 5)) & 0xFF);
            p.pixels[y * w + x] = int32_t(0xFF000000u | (r << 16) | (g << 8) | b);
        }
    return p;
}

// Brightness, a crop of the left three quarters made on a 400-wide preview, and a filter.
inline morvex::OperationHistory ThreeRecords() {
    morvex::OperationHistory h;
    // The records are replayed one after another, so the filter works on the picture as already
    // brightened and cropped.
    h.Add(morvex::CBrightness::Create(20));
    h.Add(morvex::CCrop::Create({400, 300, 0, 0, 300, 300}));
    h.Add(morvex::CFilter::Create(14, 10));
    return h;
}

// What `velmora apply` produces: the records replayed over the image.
inline PixelBuffer Replayed(PixelBuffer image, const morvex::OperationHistory& history) {
    Velmora_::RunOperationsSync(nullptr, &image, history);
    return image;
}

inline PixelBuffer Resampled(const PixelBuffer& source, int32_t w, int32_t h) {
    PixelBuffer out;
    // The target size reaches the scaler through the buffer itself, so it has to be allocated
    // first.
    out.Allocate(w, h);
    PixelBuffer::CopyScaledTo(source, out);
    return out;
}

inline PixelBuffer Decode(const fs::path& p) {
    PixelBuffer out;
    auto file = std::make_shared<platform::StorageFile>(p, p.parent_path(), true);
    // A failed load marks the test as failed and prints the path, but does not stop it; the caller
    // still gets the buffer.
    EXPECT_TRUE(Velmora_::LoadImageFile(file, out, nullptr, nullptr)) << p;
    return out;
}

// Exact comparison, alpha included. The sizes are compared first so that std::equal stays inside
// both buffers, and a buffer without pixels equals nothing, not even another empty one.
inline bool SamePixels(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.width != b.width || a.height != b.height || !a.pixels || !b.pixels) return false;
    return std::equal(a.pixels, a.pixels + size_t(a.width) * a.height, b.pixels);
}

// Tells the format from the leading bytes rather than from the file extension. The size checks
// come first in each condition, so an empty or tiny file falls through to "other".
inline std::string Magic(const fs::path& p) {
    std::vector<uint8_t> bytes;
    platform::ReadFileWhole(p, bytes);
    if (bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8) return "jpeg";
    if (bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P') return "png";
    // TIFF starts with II or MM depending on its byte order; requiring both bytes to be equal
    // accepts the two and rejects a mix.
    if (bytes.size() >= 4 && (bytes[0] == 'I' || bytes[0] == 'M') && bytes[1] == bytes[0]) return "tiff";
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return "bmp";
    return "other";
}

// A missing directory gives an empty list, because the error_code overload does not throw on
// opening it. Directory order is unspecified, hence the sort. Subdirectories are listed too.
inline std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Fixture for the save and share pages, both registered as the real classes. A test normally calls
// OpenWork, then OpenSavePage, then SaveWith, and looks at the files afterwards.
class SaveFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        Velmora_::RegisterPage(Velmora_::PageNames::FinalPage, [] { return std::make_shared<Velmora_::FinalPage>(); });
        Velmora_::RegisterPage(Velmora_::PageNames::ShareTargetPage,
                               [] { return std::make_shared<Velmora_::ShareTargetPage>(); });
        source = std::make_shared<Data::EffectsPageDataSource>();
        // The fixture and the app resources share this one object. It goes in before the launch,
        // so pages created from then on find it under its key.
        app->Resources()["EffectsPageDataSource"] = source;
        driver->Launch();
        driver->RunUntilIdle();
        SetFormat(1);  // PNG keeps the pixels for comparison
    }
    void TearDown() override {
        // BreakEncoder leaves its altered services installed; wiring the bridge again keeps them
        // from reaching the next test.
        Velmora_::WireBridgeToApp();
        source.reset();
        AppFixture::TearDown();
    }

    static void SetFormat(int32_t index) {
        auto& s = AppSettings::Instance();
        s.SetFormat(index);
        s.Save();
    }

    // A photo file and a work over it: source w x h, the history, the
    // rendered result at renderedWidth wide.
    void OpenWork(int32_t w, int32_t h, const morvex::OperationHistory& history, int32_t renderedWidth,
                  const std::string& name = "photo.jpg") {
        auto& st = AppState::Instance();
        st.sourceImage = Picture(w, h);
        const fs::path dir = home.Root() / "photos";
        fs::create_directories(dir);
        platform::StorageFile file(dir / name, dir, false);
        // The photo is written as JPEG whatever extension the name has. JPEG is lossy, so decoding
        // this file does not give back exactly the pixels held in sourceImage.
        ASSERT_TRUE(Velmora_::EncodeToFile(file, platform::BitmapEncoder::JpegEncoderId, st.sourceImage.pixels, w, h,
                                           1.0f, 72, 72, nullptr));
        st.localImageFile = std::make_shared<platform::StorageFile>(dir / name, dir, true);
        st.origImagePath = st.localImageFile->Path();
        st.imageName = platform::FromUtf8(name);
        st.localImageFileName = L"tempImage.jpg";
        st.history.Assign(history);
        // The height follows the aspect ratio and is rounded: 640 x 427 at a width of 320 gives
        // 213.5, which becomes 214.
        const int32_t rh = int32_t(std::lround(double(h) * renderedWidth / w));
        // Scaling comes before the replay, so renderedWidth is the width going in. A crop in the
        // history leaves the result narrower.
        st.renderedImage = Replayed(Resampled(st.sourceImage, renderedWidth, rh), history);
        st.isChanged = true;
    }

    void OpenSavePage(const ui::Inspectable& parameter = nullptr) {
        Velmora_::NavigateTo(Velmora_::PageNames::FinalPage, parameter);
        // A failed ASSERT returns from this helper, not from the test that called it; the test
        // goes on unless it checks for a fatal failure.
        ASSERT_TRUE(driver->RunUntilIdle());
        ASSERT_EQ(driver->CurrentPageType(), Velmora_::PageNames::FinalPage);
    }
    // Null when the page now showing is not the save page.
    std::shared_ptr<Velmora_::FinalPage> Page() {
        return std::dynamic_pointer_cast<Velmora_::FinalPage>(driver->CurrentPage());
    }
    fs::path OutputDir() const { return home.Home() / "Pictures" / "Velmora+"; }
    // Text and Visible use the found element directly, so the name must belong to the page now
    // showing.
    std::wstring Text(const std::string& name) { return driver->Find<ui::TextBlock>(name)->Text(); }
    bool Visible(const std::string& name) { return driver->Find(name)->Visibility() == ui::Visibility::Visible; }
    std::vector<Velmora_::RecentRecord> Recents() {
        // The store is reset before loading, so the list shows what a save left in the recents
        // folder and not what the store still remembered.
        Velmora_::RecentsStore::Instance().ResetForTesting();
        std::vector<Velmora_::RecentRecord> list;
        Velmora_::RecentsStore::Instance().LoadRecents(Velmora_::GetRecentsFolder(), list, false);
        return list;
    }
    // Saves through the menu item of the class and pumps.
    void SaveWith(const std::string& item) {
        // The format items belong to the menu behind this toggle, which is checked before an item
        // is clicked.
        ASSERT_TRUE(driver->Check("saveButton", true));
        ASSERT_TRUE(driver->Click(item));
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    // Makes every save's encoder fail.
    static void BreakEncoder() {
        // Works on a copy of the current services, so the other callbacks stay as they were. The
        // app's settings are fetched again at each save, and just the encoder id and the recents
        // copy are overridden.
        auto services = std::make_shared<Velmora_::BridgeServices>(*Velmora_::GetBridgeServices());
        services->saveSettings = [] {
            auto s = Velmora_::SaveSettingsFromApp();
            s.encoderId = platform::Guid{};
            s.hasRecentsCopy = false;
            return s;
        };
        Velmora_::InstallBridgeServices(services);
    }

    std::shared_ptr<Data::EffectsPageDataSource> source;
};

}  // namespace savetest
