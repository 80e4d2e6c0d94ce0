// A fresh app with the tool pages registered, a stand-in editor hub, the
// data sources the pages bind to and a picture in the app state; helpers to
// open a tool page through the app's frame and to compare pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "Data/EffectsPageDataSource.h"
#include "Data/OperationMgrDataSource.h"
#include "ImageFixtures.h"
#include "TempHome.h"
#include "tests/app/AppTestSupport.h"
#include "app/App.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "bridge/RecentsStore.h"
#include "bridge/ImageLoading.h"
#include "bridge/RecordRunner.h"
#include "pages/ToolPage.h"
#include "platform/Storage.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TestDriver.h"

namespace pagestest {

namespace fs = std::filesystem;

using apptest::SourceDir;
using apptest::StubPage;

// A smooth picture with every channel varying, so that adjustments show.
inline Velmora_::PixelBuffer TestPicture(int32_t w, int32_t h) {
    Velmora_::PixelBuffer b;
    b.Allocate(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t r = 40 + (x * 170) / w, g = 30 + (y * 180) / h, bl = 60 + ((x + y) * 120) / (w + h);
            b.pixels[size_t(y) * w + x] = static_cast<int32_t>(0xFF000000u | (r << 16) | (g << 8) | bl);
        }
    return b;
}

// The payload of a record of class R; a default payload (and a failure) for another class.
template <class R>
typename R::Payload PayloadOf(const morvex::OperationPtr& record) {
    const auto* p = record ? morvex::PayloadIf<R>(*record) : nullptr;
    if (!p) {
        ADD_FAILURE() << "not a record of type " << R::kType;
        return {};
    }
    return *p;
}

// The value of a single-value record of class R.
template <class R>
auto ValueOf(const morvex::OperationPtr& record) {
    return PayloadOf<R>(record).value;
}

// The matrix and the width-height exchange of a rotation record.
inline std::pair<morvex::RotationMatrix, bool> RotationOf(const morvex::OperationPtr& record) {
    const auto p = PayloadOf<morvex::CRotate>(record);
    return {p.matrix, p.isOrientationChanged};
}

inline std::vector<uint32_t> PixelsOf(const Velmora_::PixelBuffer& b) {
    if (!b.pixels) return {};
    return std::vector<uint32_t>(reinterpret_cast<const uint32_t*>(b.pixels),
                                 reinterpret_cast<const uint32_t*>(b.pixels) + size_t(b.width) * b.height);
}

// The bounds (minX, minY, maxX, maxY) of the pixels that differ; maxX -1 when none do.
inline std::array<int32_t, 4> ChangedBounds(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                                            int32_t width) {
    std::array<int32_t, 4> b{width, 1 << 30, -1, -1};
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        if (after[i] != before[i]) {
            const int32_t x = int32_t(i % size_t(width)), y = int32_t(i / size_t(width));
            b[0] = std::min(b[0], x), b[2] = std::max(b[2], x);
            b[1] = std::min(b[1], y), b[3] = std::max(b[3], y);
        }
    return b;
}

#ifdef VELMORA_EXE
// What `velmora apply` draws from the history saved as a history file in the
// local folder, over the image saved there as a photo.
inline std::vector<uint32_t> CommandLineApply(const morvex::OperationHistory& history,
                                              const Velmora_::PixelBuffer& image) {
    auto local = platform::ApplicationData::Current().LocalFolder();
    Velmora_::RecentsStore::SaveHistoryFile(local, L"edits.xml", history);
    const fs::path dir = local->FsPath(), out = dir / "out.png";
    testsupport::WritePng(dir / "photo.png", image);
    const std::string cmd = std::string("'") + VELMORA_EXE + "' apply '" + (dir / "edits.xml").string() + "' '" +
                            (dir / "photo.png").string() + "' '" + out.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    auto file = std::make_shared<platform::StorageFile>(out, dir, true);
    Velmora_::PixelBuffer result;
    EXPECT_TRUE(Velmora_::LoadImageFile(file, result, nullptr, nullptr));
    return PixelsOf(result);
}
#endif

// The app of the shell's tests, with the data sources the pages bind to and
// the tool pages registered, showing an empty frame.
class ToolPageFixture : public apptest::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        effects = std::make_shared<Data::EffectsPageDataSource>();
        operations = std::make_shared<Data::OperationMgrDataSource>();
        app->Resources()["EffectsPageDataSource"] = effects;
        app->Resources()["OperationMgrDataSource"] = operations;
        app->Resources()["textBoxErrorColor"] = errorBrush;
        app->Resources()["cropBoxEnteredColor"] = enteredBrush;
        Velmora_::RegisterToolPages();
        frame = std::make_shared<ui::Frame>();
        driver->Window()->SetContent(frame);
        driver->Window()->Activate();
    }
    void TearDown() override {
        if (driver) {
            EXPECT_TRUE(driver->RunUntilIdle());
        }
        AppFixture::TearDown();
    }

    // The editor's picture: source and rendered image alike, shown as the preview.
    void SetPicture(int32_t w, int32_t h) {
        auto& state = Velmora_::AppState::Instance();
        state.sourceImage = TestPicture(w, h);
        state.renderedImage = state.sourceImage;
        effects->SetSelectedImage1(ui::WriteableBitmap::Wrap(Velmora_::CreateWriteableBitmapFromPixels(state.renderedImage)));
    }

    // Opens the tool page as the hub does and lets its arrival finish.
    template <class Page>
    std::shared_ptr<Page> Open(const char* pageName, int32_t toolId, morvex::OperationPtr record = nullptr,
                               bool reEdit = false) {
        auto args = std::make_shared<Velmora_::ToolPageArgs>();
        args->ToolId = toolId;
        args->Operation = std::move(record);
        args->IsReEdit = reEdit;
        Velmora_::NavigateTo(pageName, args);
        Settle();
        auto page = std::dynamic_pointer_cast<Page>(driver->CurrentPage());
        EXPECT_TRUE(page) << "not on " << pageName << " but " << driver->CurrentPageType();
        return page;
    }

    // Pumps the dispatcher and the pool, then lets every storyboard end.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(driver->RunUntilIdle());
            driver->Advance(ui::TimeSpan::FromSeconds(2));
        }
        ASSERT_TRUE(driver->RunUntilIdle());
    }

    // Presses at a point of the touch surface, moves to another and lets go.
    void DragOnSurface(ui::Point from, ui::Point to) {
        driver->Press(driver->PointOf("scrollViewerGrid", from));
        driver->Move(driver->PointOf("scrollViewerGrid", to));
        driver->Release(driver->PointOf("scrollViewerGrid", to));
        Settle();
    }

    // Presses the named element where it shows and lets go, as a tap on it does.
    void PressOn(const std::string& name) {
        const ui::Point p = driver->PointOf(name);
        driver->Press(p);
        driver->Release(p);
        Settle();
    }

    bool OnEditor() const { return driver->CurrentPageType() == Velmora_::PageNames::MainPage; }

    static morvex::OperationList Records() {
        morvex::OperationList all;
        Velmora_::AppState::Instance().history.GetAll(all);
        return all;
    }

    // What the command line's apply gives for the history over the source.
    static std::vector<uint32_t> Replayed() {
        Velmora_::PixelBuffer image = Velmora_::AppState::Instance().sourceImage;
        Velmora_::RunOperationsSync(nullptr, &image, Velmora_::AppState::Instance().history);
        return PixelsOf(image);
    }

    std::vector<uint32_t> Preview() const {
        auto bitmap = effects->SelectedImage1();
        return bitmap ? bitmap->CopyPixels() : std::vector<uint32_t>{};
    }

    std::shared_ptr<Data::EffectsPageDataSource> effects;
    std::shared_ptr<Data::OperationMgrDataSource> operations;
    std::shared_ptr<ui::SolidColorBrush> errorBrush = std::make_shared<ui::SolidColorBrush>(ui::Color{255, 200, 0, 0});
    std::shared_ptr<ui::SolidColorBrush> enteredBrush = std::make_shared<ui::SolidColorBrush>(ui::Color{255, 0, 0, 200});
    ui::FramePtr frame;
};

}  // namespace pagestest
