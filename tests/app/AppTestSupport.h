// A fresh app process for the shell's tests: data root, settings, state,
// catalogs flag, stand-in pages and a test driver over a new App.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TempHome.h"
#include "app/App.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "app/ContinuationManager.h"
#include "app/Navigation.h"
#include "bridge/RecentsStore.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TestDriver.h"
#include "SourceDir.h"

namespace apptest {

namespace fs = std::filesystem;

// Stands in for a page that is built elsewhere; records its parameter.
class StubPage : public ui::Page {
public:
    StubPage() { SetContent(std::make_shared<ui::Grid>()); }
    void OnNavigatedTo(ui::NavigationEventArgs& e) override { parameter = e.Parameter; }
    ui::Inspectable parameter;
};

// A page that takes picker results of both kinds.
class ContinuablePage : public StubPage,
                        public Velmora_::IFileOpenPickerContinuable,
                        public Velmora_::IFolderPickerContinuable {
public:
    void ContinueFileOpenPicker(ui::FileOpenPickerContinuationEventArgs& a) override { files = a.Files.size(); ++calls; }
    void ContinueFolderPicker(ui::FolderPickerContinuationEventArgs& a) override {
        folder = a.Folder;
        ++calls;
    }
    size_t files = 0;
    std::shared_ptr<platform::StorageFolder> folder;
    int calls = 0;
};

inline fs::path SourceDir() { return testsupport::SourceDir(); }

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Velmora_::AppSettings::Instance().ResetForTesting();
        Velmora_::AppState::Instance().ResetForTesting();
        Velmora_::RecentsStore::Instance().ResetForTesting();
        Velmora_::App::ResetForTesting();
        ui::PageRegistry::Clear();
        ui::MarkupLoader::SetMarkupRoot(SourceDir());
        created = std::make_shared<std::atomic<int>>(0);
        loaded = std::make_shared<std::atomic<int>>(0);
        Velmora_::CatalogStartup startup;
        startup.createDataSources = [c = created] { ++*c; };
        startup.loadCatalogs = [l = loaded](const std::shared_ptr<platform::CoreDispatcher>& d, const ui::WindowPtr&) {
            // A loader posts its builder to the UI thread.
            d->RunAsync(platform::CoreDispatcherPriority::Normal, [l] { ++*l; });
        };
        Velmora_::SetCatalogStartup(startup);
        app = std::make_shared<Velmora_::App>();
        RegisterStubPages();
        driver = std::make_unique<ui::TestDriver>(app);
    }
    // The app registers its own pages as it is made; the pages built
    // elsewhere, and the start page, are stand-ins here.
    virtual void RegisterStubPages() {
        for (const char* name : {"Velmora_.MainPage", "Velmora_.RecentsPage", "Velmora_.PicFramesPage",
                                 "Velmora_.ShareTargetPage", "Velmora_.FinalPage"})
            Velmora_::RegisterPage(name, [] { return std::make_shared<StubPage>(); });
        Velmora_::RegisterPage("Velmora_.StartPage", [] { return std::make_shared<ContinuablePage>(); });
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

    // Ends this process's app and starts a new one over the same data root.
    void Relaunch() {
        driver.reset();
        Velmora_::AppSettings::Instance().ResetForTesting();
        Velmora_::AppState::Instance().ResetForTesting();
        Velmora_::RecentsStore::Instance().ResetForTesting();
        Velmora_::App::ResetForTesting();
        app = std::make_shared<Velmora_::App>();
        RegisterStubPages();
        driver = std::make_unique<ui::TestDriver>(app);
    }

    std::shared_ptr<platform::StorageFile> Photo(const std::string& name, const std::string& bytes = "photo") {
        const fs::path dir = home.Root() / "photos";
        fs::create_directories(dir);
        WriteText(dir / name, bytes);
        return std::make_shared<platform::StorageFile>(dir / name, dir, true);
    }
    static void WriteText(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        platform::WriteFileAtomic(p, text.data(), text.size());
    }
    fs::path TempDir() const { return home.Home() / "TempState"; }
    fs::path RecentsDir() const { return home.Home() / "LocalState" / "Recents"; }

    testsupport::TempHome home;
    std::shared_ptr<std::atomic<int>> created, loaded;
    std::shared_ptr<Velmora_::App> app;
    std::unique_ptr<ui::TestDriver> driver;
};

}  // namespace apptest
