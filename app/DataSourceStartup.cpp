/*
 * Sets up the application's data sources in three steps that DataSourceStartup hands out as
 * callbacks: declare them as resources, create them, and load their contents. Creating runs the
 * declaring step itself and then registers the pack listeners, once per process. Those listeners
 * carry download progress, success and failure from a pack key to the matching group of a source.
 * The steps share the application's resource table and the sources' own instances, and loading
 * works on the instances the earlier steps set up.
 */
#include "app/DataSourceStartup.h"

#include <mutex>
#include <string>
#include <utility>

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
#include "content/AddonsMgr.h"
#include "content/downloader/Downloader.h"
#include "platform/ui/App.h"
#include "platform/ui/Media.h"

namespace Velmora_ {

namespace {

// The source kept under key: the one this process fetched before (the
// sources keep it), else a new one put among the resources.
template <class T, class Fetch>
std::shared_ptr<T> Keep(const std::string& key, Fetch fetch) {
    // Without an application there is no table to store in, so callers that use the result have to
    // allow for null.
    auto app = ui::Application::Current();
    if (!app) return nullptr;
    std::shared_ptr<T> source;
    try {
        // A fetch that throws counts as finding nothing, and the search goes on in the resources.
        source = fetch();
    } catch (const std::exception&) {
        source = nullptr;
    }
    if (!source) {
        auto it = app->Resources().find(key);
        // An object of another type under the key casts to null and is replaced below.
        if (it != app->Resources().end()) source = std::dynamic_pointer_cast<T>(it->second);
    }
    if (!source) source = std::make_shared<T>();
    // Written even when the source was found, so that the key and the fetched instance name the
    // same object. Running this again leaves that object in place.
    app->Resources()[key] = source;
    return source;
}

// Shows a pack's download on the groups of one data source.
template <class Source, class Group>
class PackGroupPresenter : public ::Data::IPackGroupListener {
public:
    using FindGroup = std::function<std::shared_ptr<Group>(const std::wstring&)>;
    using Installed = std::function<void(const std::wstring&)>;
    // Holds functions rather than a source or a group, so each event looks its group up afresh by
    // key.
    PackGroupPresenter(FindGroup find, Installed installed, bool blankBeforeSign)
        : find_(std::move(find)), installed_(std::move(installed)), blank_(blankBeforeSign) {}

    void ShowPackProgress(const std::wstring& key, int percent) override {
        auto group = find_(key);
        // A pack with no group in this source is ignored.
        if (!group) return;
        // The text is set before the progress is shown, so a stale percentage does not appear
        // first.
        group->SetProgressText(::Data::PackProgressText(percent, blank_));
        group->SetProgressVisible(true);
    }
    // What follows an installation differs from source to source, so it is left wholly to the
    // function given.
    void ShowPackInstalled(const std::wstring& key) override { installed_(key); }
    void ShowPackFailed(const std::wstring& key) override {
        auto group = find_(key);
        if (!group) return;
        // The pack is offered again, saying that this download failed.
        group->SetDescription(::Data::kPackFailedText);
        // Undoes what ShowPackProgress showed, then hides the install status and shows the
        // description, which now holds the failure text.
        group->SetProgressVisible(false);
        group->SetInstallStatusVisibility(ui::Visibility::Collapsed);
        group->SetDescriptionVisibility(ui::Visibility::Visible);
    }

private:
    FindGroup find_;
    Installed installed_;
    bool blank_;
};

// The function types depend on Source and Group and cannot be deduced, so each call names both;
// lambdas then convert to the std::function parameters.
template <class Source, class Group>
void Listen(int32_t kind, typename PackGroupPresenter<Source, Group>::FindGroup find,
            typename PackGroupPresenter<Source, Group>::Installed installed, bool blank) {
    ::Data::RegisterPackGroupListener(
        kind, std::make_shared<PackGroupPresenter<Source, Group>>(std::move(find), std::move(installed), blank));
}

// Gives each add-on kind a presenter that updates the source showing that kind. The lambdas call
// GetInstance when an event arrives, not at registration.
void RegisterPackListeners() {
    using EffectsSource = ::Data::EffectsPageDataSource;
    using EffectsGroup = ::Data::EffectsPageDataGroup;
    auto effectsFind = [](const std::wstring& key) { return EffectsSource::GetInstance()->FindGroupById(key); };
    // Makes one handler per kind. The kind is captured by value because the handler lives on after
    // the loop that registers it.
    auto effectsInstalled = [](int32_t kind) {
        return [kind](const std::wstring& key) {
            auto source = EffectsSource::GetInstance();
            auto group = source->MarkAddonGroupInstalled(key);
            // Without a marked group there is nothing to fill.
            if (!group) return;
            // The last branch takes whatever is neither effects nor frames, which is just the
            // picture-in-picture kind in the loop below. A kind added to that loop needs its own
            // branch here, or its group is filled by FillPipGroup.
            if (kind == morvex::kAddonEffects) source->FillEffectGroup(group);
            else if (kind == morvex::kAddonFrames) source->FillFrameGroup(group);
            else source->FillPipGroup(group);
        };
    };
    // The effects source serves three kinds, so each is registered separately with the same
    // lookup. These pass true for the blank before the percent sign; the other sources pass false.
    for (int32_t kind : {morvex::kAddonEffects, morvex::kAddonFrames, morvex::kAddonPip})
        Listen<EffectsSource, EffectsGroup>(kind, effectsFind, effectsInstalled(kind), true);

    using Brushes = ::Data::BrushDataSource;
    // One lookup serves textures and backgrounds, since both kinds of group are found by id in the
    // brush source.
    auto brushFind = [](const std::wstring& key) { return Brushes::GetInstance()->FindGroupById(key); };
    using Refresh = void (Brushes::*)(const ::Data::BrushDataGroupPtr&);
    // Pairs each kind with the member function that refreshes it, so one loop body serves both. A
    // texture pack ends in RefreshTextureAddons, a background pack in RefreshBackgroundAddons.
    const std::pair<int32_t, Refresh> brushKinds[] = {{morvex::kAddonTextures, &Brushes::RefreshTextureAddons},
                                                      {morvex::kAddonBackgrounds, &Brushes::RefreshBackgroundAddons}};
    for (const auto& entry : brushKinds) {
        const Refresh refresh = entry.second;  // a plain copy: lambdas cannot capture a structured binding in C++20
        Listen<Brushes, ::Data::BrushDataGroup>(
            entry.first, brushFind,
            [refresh](const std::wstring& key) {
                // Marking comes first, so the refresh gets a group that is already marked as
                // installed.
                auto source = Brushes::GetInstance();
                source->MarkAddonGroupInstalled(key);
                ((*source).*refresh)(source->FindGroupById(key));
            },
            false);
    }

    ::Data::RegisterPackGroupListener(morvex::kAddonFonts, FontPackGroupPresenter());

    using Stickers = Data::StickerPageDataSource;
    Listen<Stickers, Data::StickerPageDataGroup>(
        morvex::kAddonStickers, [](const std::wstring& key) { return Stickers::GetInstance()->FindGroupById(key); },
        [](const std::wstring& key) {
            auto source = Stickers::GetInstance();
            // Shapes are refreshed just for a group that was found and marked.
            if (auto group = source->MarkAddonGroupInstalled(key)) source->RefreshShapes(group);
        },
        false);
}

}  // namespace

// Makes a new presenter on each call. It holds no state beyond its functions, so several can exist
// side by side and still update the same text source.
std::shared_ptr<::Data::IPackGroupListener> FontPackGroupPresenter() {
    using Texts = Data::TextPageDataSource;
    return std::make_shared<PackGroupPresenter<Texts, Data::TextPageDataGroup>>(
        [](const std::wstring& key) { return Texts::GetInstance()->FindGroupById(key); },
        [](const std::wstring& key) {
            auto source = Texts::GetInstance();
            // Fonts are added once the group is marked; an unknown key adds none.
            if (auto group = source->MarkAddonGroupInstalled(key)) source->AddAddonFonts(group);
        },
        false);
}

// Can run more than once: it is a start-up callback of its own and is called again by
// CreateAppDataSources. Brushes already present are left alone, and Keep stores the instance it
// finds rather than a second one.
void DeclareAppDataSources() {
    // The brushes the lists and the typed fields look up by name, unless the
    // app's resources already give them.
    if (auto app = ui::Application::Current()) {
        const std::pair<const char*, ui::Color> brushes[] = {
            {"transparentBackgroundColor", ui::Color{0x00, 0x00, 0x00, 0x00}},
            {"transparentSelectedBackgroundColor", ui::Color{0x66, 0x2E, 0x9C, 0xF0}},
            {"popupBackgroundColor", ui::Color{0xFF, 0x26, 0x26, 0x2A}},
            {"cropBoxEnteredColor", ui::Color{0xFF, 0xFF, 0xFF, 0xFF}},
            {"textBoxErrorColor", ui::Color{0xFF, 0xFF, 0x80, 0x80}},
        };
        for (const auto& [key, color] : brushes)
            if (!app->Resources().count(key)) app->Resources()[key] = std::make_shared<ui::SolidColorBrush>(color);
    }
    // Each source is stored under its class name, the key that lookups by name use; the share
    // source below is the exception.
    Keep<Data::StartPageDataSource>("StartPageDataSource", [] { return Data::StartPageDataSource::GetInstance(); });
    Keep<Data::RecentPageDataSource>("RecentPageDataSource", [] { return Data::RecentPageDataSource::GetInstance(); });
    // Has the same type as the recent source but its own key and instance, so the two lists stay
    // separate. Keep returns null without an application, hence the test. Start page updates are
    // switched off for this instance, leaving them to the recent one.
    if (auto share = Keep<Data::RecentPageDataSource>("SharePageDataSource",
                                                      [] { return Data::RecentPageDataSource::GetShareInstance(); }))
        share->SetUpdatesStartPage(false);
    Keep<::Data::AddonsPageDataSource>("AddonsPageDataSource", [] { return ::Data::AddonsPageDataSource::GetInstance(); });
    Keep<::Data::EffectsPageDataSource>("EffectsPageDataSource",
                                        [] { return ::Data::EffectsPageDataSource::GetInstance(); });
    Keep<::Data::BrushDataSource>("BrushDataSource", [] { return ::Data::BrushDataSource::GetInstance(); });
    Keep<Data::PicFramesPageDataSource>("PicFramesPageDataSource",
                                        [] { return Data::PicFramesPageDataSource::GetInstance(); });
    Keep<::Data::OperationMgrDataSource>("OperationMgrDataSource",
                                         [] { return ::Data::OperationMgrDataSource::GetInstance(); });
    Keep<Data::TextPageDataSource>("TextPageDataSource", [] { return Data::TextPageDataSource::GetInstance(); });
    Keep<Data::StickerPageDataSource>("StickerPageDataSource", [] { return Data::StickerPageDataSource::GetInstance(); });
}

void CreateAppDataSources() {
    // "addons.xml" is read into the pack catalogue before the effects
    // catalog is built on the work item.
    ::Data::AddonsPageDataSource::RegisterAddonsXmlReader();
    // Puts the sources among the resources before the GetInstance calls below ask for them.
    DeclareAppDataSources();

    // Start-up order.
    Data::StartPageDataSource::GetInstance();
    Data::RecentPageDataSource::GetInstance();
    ::Data::AddonsPageDataSource::GetInstance();
    ::Data::EffectsPageDataSource::GetInstance();
    ::Data::BrushDataSource::GetInstance();
    Data::PicFramesPageDataSource::GetInstance();
    ::Data::OperationMgrDataSource::GetInstance();
    Data::TextPageDataSource::GetInstance();
    Data::StickerPageDataSource::GetInstance();

    static std::once_flag listeners;
    // A second call to CreateAppDataSources does not register another set of presenters. If
    // registration throws, the flag stays unset and the next call tries again.
    std::call_once(listeners, RegisterPackListeners);
}

// Starts the loading of each catalogue, passing the dispatcher to the sources. The sources have to
// exist by now, because the results of GetInstance are used without a test. Leftover downloads are
// cleared before the first load begins.
void LoadAppDataSources(const std::shared_ptr<platform::CoreDispatcher>& dispatcher) {
    // Downloads a killed run left behind.
    Velmora_::CDownloader::RemoveStaleDownloads();
    ::Data::AddonsPageDataSource::GetInstance()->LoadAddons(dispatcher);
    ::Data::EffectsPageDataSource::GetInstance()->StartLoading(dispatcher);
    auto brushes = ::Data::BrushDataSource::GetInstance();
    // Set before the four loads below, which take no dispatcher argument of their own.
    brushes->SetDispatcher(dispatcher);
    brushes->LoadColors();
    // The group lists are asked for before the items that belong in them, so keep this order.
    brushes->LoadTexturesAndBackgrounds();
    brushes->LoadTextureItems();
    brushes->LoadBackgroundItems();
    // Loads the recent source alone; the share instance is not loaded here.
    Data::RecentPageDataSource::GetInstance()->Load(dispatcher);
    Data::StartPageDataSource::GetInstance()->BuildToolTiles(dispatcher);
    // The collage templates are read once per process.
    Data::PicFramesPageDataSource::GetInstance()->Initialize(dispatcher);
    ::Data::OperationMgrDataSource::GetInstance()->SetDispatcher(dispatcher);
    // The text and sticker sources load groups here; packs installed later reach them through the
    // listeners registered at creation.
    Data::TextPageDataSource::GetInstance()->LoadGroups(dispatcher);
    Data::StickerPageDataSource::GetInstance()->LoadGroups(dispatcher);
}

// Just fills in the callbacks and runs none of them, so calling it has no effect on the resources
// or sources.
CatalogStartup DataSourceStartup() {
    CatalogStartup startup;
    startup.declareResources = DeclareAppDataSources;
    startup.createDataSources = CreateAppDataSources;
    // Adapts the loader to the callback's signature; the window is not needed and stays unnamed.
    startup.loadCatalogs = [](const std::shared_ptr<platform::CoreDispatcher>& dispatcher, const ui::WindowPtr&) {
        LoadAppDataSources(dispatcher);
    };
    return startup;
}

}  // namespace Velmora_
