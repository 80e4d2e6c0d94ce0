// The application object: start-up, every activation road, and the one-time
// loading of the catalogs.
#pragma once

#include <functional>
#include <memory>

#include "app/Common/NavigationArgs.h"
#include "content/AddonsMgr.h"
#include "platform/Threading.h"
#include "platform/ui/App.h"

namespace Velmora_ {

// What the catalog data sources add to start-up. Each part may be empty.
struct CatalogStartup {
    // UI thread, before any page is shown: put the data sources among the
    // application's resources, where the pages' markup finds them. Runs on
    // every activation and must keep what is there.
    std::function<void()> declareResources;
    // UI thread: fetch each of the nine data sources once, in start-up order.
    std::function<void()> createDataSources;
    // Thread pool, after the effects catalog is built: hand the sources the
    // dispatcher and run their loaders (add-ons, brushes, recent works,
    // start tiles, collage templates, operation list).
    std::function<void(const std::shared_ptr<platform::CoreDispatcher>&, const ui::WindowPtr&)> loadCatalogs;
    // Reads "addons.xml" into the pack catalogue.
    morvex::AddonsXmlReader addonsXmlReader;
};
void SetCatalogStartup(CatalogStartup startup);

// The page that reopens the collage or mirror composition a killed run left
// stored, empty when there is none; the collage pages register it. The page
// is shown with kResumeComposition as its parameter.
void SetStoredCompositionPage(std::function<std::string()> page);
inline constexpr const wchar_t* kResumeComposition = L"Resume composition";

class App : public ui::Application {
public:
    App();

    void OnLaunched(ui::LaunchActivatedEventArgs& args) override;
    void OnFileActivated(ui::FileActivatedEventArgs& args) override;
    void OnShareTargetActivated(ui::ShareTargetActivatedEventArgs& args) override;
    void OnActivated(ui::IActivatedEventArgs& args) override;

    // Builds a frame, the settings and the catalogs for an activation into an
    // empty window, then opens the file (or the page stored in "page" when
    // resumeLastPage is set) from a work item. Nothing when the window has content.
    void InitializeForActivation(std::shared_ptr<platform::StorageFile> file, bool resumeLastPage);

    // The activation work item: catalogs, then the page to show.
    static void OpenActivatedFile(std::shared_ptr<platform::CoreDispatcher> dispatcher, ui::WindowPtr window,
                                  std::shared_ptr<platform::StorageFile> file, bool resumeLastPage,
                                  ui::FramePtr frame);
    // UI thread: shows the chosen page in the frame and makes it the window's content.
    static void NavigateAfterActivation(bool resumeLastPage, int32_t page, std::shared_ptr<platform::StorageFile> file,
                                        ui::FramePtr frame, FileOpenPackagePtr package);

    // The catalogs were started in this process.
    static bool CatalogsStarted();
    // A new process: catalogs not started.
    static void ResetForTesting();

private:
    void RootFrame_FirstNavigated(const ui::Inspectable& sender, ui::NavigationEventArgs& e);
    // Sets the catalogs-started flag; false when it was set already.
    static bool ClaimCatalogs();
    static void DeclareResources();
    static void CreateDataSources();
    static void LoadCatalogs(const std::shared_ptr<platform::CoreDispatcher>& dispatcher, const ui::WindowPtr& window);

    ui::EventToken firstNavigatedToken_;
    ui::FramePtr launchFrame_;
};

}  // namespace Velmora_
