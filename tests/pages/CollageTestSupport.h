// A fresh app with the collage page registered, a template catalogue the
// test fills, stand-in pages for the pages the collage hands over to, and
// photo files on disk.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "TempHome.h"
#include "Data/PicFramesPageDataSource.h"
#include "app/App.h"
#include "app/DataSourceStartup.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "app/Common/NavigationArgs.h"
#include "app/Navigation.h"
#include "bridge/RecentsStore.h"
#include "pages/CollageCellDrawing.h"
#include "pages/PicFramesPage.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TestDriver.h"
#include "SourceDir.h"

namespace collagetest {

namespace fs = std::filesystem;

class StubPage : public ui::Page {
public:
    StubPage() { SetContent(std::make_shared<ui::Grid>()); }
    void OnNavigatedTo(ui::NavigationEventArgs& e) override { parameter = e.Parameter; }
    ui::Inspectable parameter;
};

inline fs::path SourceDir() { return testsupport::SourceDir(); }

// Two cells side by side, split by a vertical line at 50 %.
inline const std::string kTwoCells = Velmora_::Data::kTemplate201Xml;

inline std::string Cell(int id, int l, int t, int w, int h) {
    return "<frame><id>" + std::to_string(id) + "</id><left>" + std::to_string(l) + "</left><top>" +
           std::to_string(t) + "</top><width>" + std::to_string(w) + "</width><height>" + std::to_string(h) +
           "</height></frame>";
}

// Four cells in a 2 x 2 grid.
inline const std::string kFourCells =
    "<template><id>40</id>" + Cell(0, 0, 0, 50, 50) + Cell(1, 50, 0, 50, 50) + Cell(2, 0, 50, 50, 50) +
    Cell(3, 50, 50, 50, 50) +
    "<separator><orientation>vertical</orientation><left>50</left><top>0</top><height>100</height>"
    "<firstFrameList><frameId>0</frameId><frameId>2</frameId></firstFrameList>"
    "<secondFrameList><frameId>1</frameId><frameId>3</frameId></secondFrameList></separator>"
    "<separator><orientation>horizontal</orientation><left>0</left><top>50</top><width>100</width>"
    "<firstFrameList><frameId>0</frameId><frameId>1</frameId></firstFrameList>"
    "<secondFrameList><frameId>2</frameId><frameId>3</frameId></secondFrameList></separator></template>";

// Three cells side by side.
inline const std::string kThreeCells = "<template><id>30</id>" + Cell(0, 0, 0, 33, 100) + Cell(1, 33, 0, 34, 100) +
                                       Cell(2, 67, 0, 33, 100) + "</template>";

class CollageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Velmora_::AppSettings::Instance().ResetForTesting();
        Velmora_::AppState::Instance().ResetForTesting();
        Velmora_::RecentsStore::Instance().ResetForTesting();
        Velmora_::App::ResetForTesting();
        ui::PageRegistry::Clear();
        ui::MarkupLoader::SetMarkupRoot(SourceDir());
        Velmora_::RegisterAppPages();
        Velmora_::RegisterPicFramesPage();
        for (const char* name : {"Velmora_.StartPage", "Velmora_.MainPage", "Velmora_.FinalPage",
                                 "Velmora_.CameraPage"})
            Velmora_::RegisterPage(name, [] { return std::make_shared<StubPage>(); });
        // The tests build the template catalogue themselves: the app's own
        // loaders must not build it behind their back.
        Velmora_::CatalogStartup startup = Velmora_::DataSourceStartup();
        startup.loadCatalogs = [](const std::shared_ptr<platform::CoreDispatcher>&, const ui::WindowPtr&) {};
        // Nor do the app-wide data sources and their pack listeners, which
        // would outlive the test.
        startup.createDataSources = nullptr;
        Velmora_::SetCatalogStartup(startup);
        app = std::make_shared<Velmora_::App>();
        driver = std::make_unique<ui::TestDriver>(app);
        templates = std::make_shared<Velmora_::Data::PicFramesPageDataSource>();
        app->Resources()["PicFramesPageDataSource"] = templates;
        driver->Resize(480, 688);  // a work area of 440 x 600 above the 48-pixel app bar
        driver->Launch();
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    void TearDown() override {
        driver.reset();
        Velmora_::SetCatalogStartup({});
        ui::PageRegistry::Clear();
        ui::MarkupLoader::SetMarkupRoot({});
        Velmora_::AppState::Instance().ResetForTesting();
        Velmora_::AppSettings::Instance().ResetForTesting();
        Velmora_::RecentsStore::Instance().ResetForTesting();
        Velmora_::App::ResetForTesting();
    }

    // The catalogue as it is once built: these templates and the free-collage entry.
    void BuildCatalogue(const std::vector<std::string>& xmls) {
        std::vector<Velmora_::PicFramesTemplate> records;
        for (const auto& x : xmls) {
            Velmora_::PicFramesTemplate r;
            ASSERT_TRUE(Velmora_::Data::ParseTemplateText(x, r)) << x;
            records.push_back(r);
        }
        templates->BuildFrameGroups(records);
    }

    // A w x h PNG of one colour.
    std::shared_ptr<platform::StorageFile> Photo(const std::string& name, int w, int h, uint32_t colour) {
        const fs::path dir = home.Root() / "photos";
        fs::create_directories(dir);
        Velmora_::PixelBuffer image;
        image.Allocate(w, h);
        for (int i = 0; i < w * h; ++i) image.pixels[i] = static_cast<int32_t>(colour);
        testsupport::WritePng(dir / name, image);
        return std::make_shared<platform::StorageFile>(dir / name, dir, true);
    }
    std::shared_ptr<platform::StorageFile> Broken(const std::string& name) {
        const fs::path dir = home.Root() / "photos";
        fs::create_directories(dir);
        testsupport::WriteBytes(dir / name, {'n', 'o', 't', ' ', 'p', 'n', 'g'});
        return std::make_shared<platform::StorageFile>(dir / name, dir, true);
    }

    void Open(const Velmora_::CollageOpenPackagePtr& package) {
        Velmora_::NavigateTo(Velmora_::PageNames::PicFramesPage, package);
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    Velmora_::CollageOpenPackagePtr PackageWith(const std::vector<std::shared_ptr<platform::StorageFile>>& files) {
        auto p = std::make_shared<Velmora_::CollageOpenPackage>();
        p->Files() = files;
        return p;
    }
    std::shared_ptr<Velmora_::PicFramesPage> Page() const {
        return std::dynamic_pointer_cast<Velmora_::PicFramesPage>(driver->CurrentPage());
    }
    static Velmora_::CollageState& Collage() { return Velmora_::AppState::Instance().collage; }

    // Canvas.Left, Canvas.Top, Width and Height of a named element.
    Velmora_::PixelRect Box(const std::string& name) const {
        auto e = driver->Find(name);
        return {e->CanvasLeft(), e->CanvasTop(), e->Width(), e->Height()};
    }
    bool Visible(const std::string& name) const { return driver->Find(name)->Visibility() == ui::Visibility::Visible; }

    testsupport::TempHome home;
    std::shared_ptr<Velmora_::App> app;
    std::unique_ptr<ui::TestDriver> driver;
    std::shared_ptr<Velmora_::Data::PicFramesPageDataSource> templates;
};

// The colour of the swatch a colour list's item shows (its first border
// with a solid background); nullopt when the item shows none.
inline std::optional<platform::Color> SwatchColour(const std::shared_ptr<ui::ListViewBase>& list, std::size_t index) {
    list->UpdateLayout();
    std::optional<platform::Color> found;
    std::function<void(const ui::UIElementPtr&)> walk = [&](const ui::UIElementPtr& e) {
        if (!e || found) return;
        if (auto* b = dynamic_cast<ui::Border*>(e.get()))
            if (auto fill = std::dynamic_pointer_cast<ui::SolidColorBrush>(b->Background())) {
                found = fill->GetColor();
                return;
            }
        for (const auto& child : e->Children()) walk(child);
    };
    walk(list->ContainerFromIndex(index));
    return found;
}

inline std::ostream& operator<<(std::ostream& os, const Velmora_::PixelRect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

}  // namespace collagetest

namespace Velmora_ {
inline std::ostream& operator<<(std::ostream& os, const PixelRect& r) { return collagetest::operator<<(os, r); }
}  // namespace Velmora_
