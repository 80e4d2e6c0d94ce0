// The add-ons data source end to end against the loopback content server:
// the pack list, a pack's download, split, "addons.xml" and the refreshed
// catalogs and listeners, and every road by which an installation fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <pugixml.hpp>

#include "PackServer.h"
#include "TempHome.h"
#include "Data/AddonsPageDataSource.h"
#include "content/PackFileTable.h"
#include "Data/PackListeners.h"
#include "bridge/PixelBuffer.h"
#include "bridge/RecordRunner.h"
#include "content/AssetCatalogs.h"
#include "effects/EffectsCatalog.h"
#include "operations/Operation.h"
#include "platform/Text.h"
#include "platform/ui/App.h"
#include "tests/content/AddonsTestSupport.h"

using Data::AddonsPageDataSource;
namespace fs = std::filesystem;

namespace {

// Records what the pack-group listeners hear, as a page's data source would.
struct Heard : Data::IPackGroupListener {
    void ShowPackProgress(const std::wstring& key, int percent) override { progress[key].push_back(percent); }
    void ShowPackInstalled(const std::wstring& key) override {
        // Recorded before the hook runs, so the hook can see its own notification in the list.
        installed.push_back(key);
        if (whenInstalled) whenInstalled(key);
    }
    void ShowPackFailed(const std::wstring& key) override { failed.push_back(key); }
    std::map<std::wstring, std::vector<int>> progress;
    std::vector<std::wstring> installed, failed;
    // Lets a test look at the program's state at the very moment the listeners are told, rather
    // than after the dispatcher has settled.
    std::function<void(const std::wstring&)> whenInstalled;
};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a test that
// needs the file to exist must compare with text that is not empty.
std::string Text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The data root moves before the pack catalogue is first built, so the
// catalogue reads this test's "addons.xml" only.
struct HomeFirst {
    testsupport::TempHome home;
};

// Bases are constructed in the order they are listed, so the temporary home exists before
// AddonsFlags and the members, and goes after them.
class AddonsInstall : protected HomeFirst, public testsupport::AddonsFlags {
protected:
    // The transfer limits belong to the one downloader of the process, so they are saved here and
    // put back in TearDown. The same listener is registered for each kind, whichever pack a test
    // installs.
    void SetUp() override {
        AddonsFlags::SetUp();
        saved_ = Velmora_::CDownloader::GetInstance().GetTransferLimits();
        for (int32_t kind : {0, 2, 4, 5, 6, 7, 8}) Data::RegisterPackGroupListener(kind, heard);
        source->LoadAddons(dispatcher);
        Pump();
    }
    void TearDown() override {
        // Work still queued is finished while the listener and the test's settings are in place.
        Pump();
        Data::UnregisterPackGroupListener(heard.get());
        Velmora_::CDownloader::GetInstance().SetTransferLimits(saved_);
        // The hook is static and would otherwise act in the next test.
        AddonsPageDataSource::SetBeforeAddonsXmlRename(nullptr);
        AddonsFlags::TearDown();
    }
    // Runs the dispatcher until nothing is left to do and fails after 60 seconds. The assertion
    // leaves only this helper, so the test that called it goes on.
    void Pump() { ASSERT_TRUE(dispatcher->RunUntilIdle(std::chrono::seconds(60))); }
    // DownloadAddon only starts the work; after the pump the installation has either succeeded or
    // failed, and the test can check the result.
    void Install(const std::wstring& key) {
        source->DownloadAddon(key);
        Pump();
    }
    fs::path Addons() const { return platform::ApplicationData::Current().LocalFolder()->FsPath() / "Addons"; }
    // The "isInstalled" text of the key in "addons.xml".
    std::string XmlSays(const std::string& key) const {
        pugi::xml_document doc;
        // An unreadable file and a key that is not listed give words of their own, so a failed
        // comparison shows which of the two it was.
        if (!doc.load_file((Addons() / "addons.xml").c_str())) return "unreadable";
        for (const pugi::xml_node addon : doc.child("addonList").children("addon"))
            if (std::string(addon.child("id").text().get()) == key) return addon.child("isInstalled").text().get();
        return "missing";
    }
    // Every file of the pack folder, by name.
    std::map<std::string, std::string> PackFolder(const std::string& key) const {
        std::map<std::string, std::string> out;
        // Throws when the pack has no folder, which fails the test. Used for comparing whole
        // folders, names and contents together.
        for (const auto& e : fs::directory_iterator(Addons() / key))
            out[e.path().filename().string()] = Text(e.path());
        return out;
    }

    // Declared before the dispatcher and the source, so it is destroyed after them.
    testsupport::PackServer server;
    std::shared_ptr<platform::CoreDispatcher> dispatcher = std::make_shared<platform::CoreDispatcher>();
    std::shared_ptr<AddonsPageDataSource> source = std::make_shared<AddonsPageDataSource>();
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    Velmora_::CDownloader::TransferLimits saved_;
};

TEST_F(AddonsInstall, TheListHoldsEveryPackInItsGroups) {
    ASSERT_EQ(source->AllAddons()->Size(), 1u);
    ASSERT_EQ(source->EditorAddons()->Size(), 1u);
    ASSERT_EQ(source->PicFramesAddons()->Size(), 1u);
    const auto& all = *source->AllAddons()->GetAt(0)->Items();
    EXPECT_EQ(all.Size(), 113u);
    // Tells whether a group has the pack, by its id.
    auto in = [](const Data::AddonsPageDataGroup& g, const std::wstring& id) {
        for (const auto& item : g.Items()->Items())
            if (item->UniqueId() == id) return true;
        return false;
    };
    const auto& editor = *source->EditorAddons()->GetAt(0);
    const auto& picframes = *source->PicFramesAddons()->GetAt(0);
    EXPECT_TRUE(in(picframes, L"backgrounds5"));
    EXPECT_FALSE(in(editor, L"backgrounds5"));
    EXPECT_TRUE(in(editor, L"fonts2"));
    EXPECT_FALSE(in(picframes, L"fonts2"));
    // Both groups together are as large as the whole list; with the checks above, which find each
    // sample pack in one group and not in the other, this speaks for a split without overlap.
    EXPECT_EQ(editor.Items()->Size() + picframes.Items()->Size(), 113u);

    auto fonts = source->FindItem(L"fonts2");
    ASSERT_TRUE(fonts);
    EXPECT_EQ(fonts->Title(), L"Fonts Pack II");
    EXPECT_EQ(fonts->DescriptionVisibility(), ui::Visibility::Visible);
    EXPECT_EQ(fonts->InstallStatusVisibility(), ui::Visibility::Collapsed);
    // The expected text is worked out from the catalogue's own size, so it follows the pack when
    // that changes.
    EXPECT_EQ(fonts->PackSize(), platform::FromUtf8(Velmora_::FormatFileSize(mgr.GetSize("fonts2"))));
    auto icon = std::dynamic_pointer_cast<ui::BitmapImage>(fonts->AddonIcon());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->UriSource(), L"ms-appx:///Assets/addonsIcons/fonts2.png");
    auto love = source->FindItem(L"love");  // a built-in sticker set
    ASSERT_TRUE(love);
    EXPECT_EQ(love->Description(), L"Installed");
    EXPECT_EQ(love->InstallStatusVisibility(), ui::Visibility::Visible);
    EXPECT_FALSE(source->FindItem(L"no-such-pack"));
}

TEST_F(AddonsInstall, AnEffectPackInstallsAndItsEffectsRender) {
    int32_t id = 0;
    // The ids of the pack's effects that the catalog offers as available at the time of the call:
    // none before the installation, some after it.
    auto packIds = [&] {
        std::vector<int32_t> ids;
        for (const auto& e : morvex::EffectsCatalog::GetInstance().GetSpecialEffects())
            if (e.categoryKey == "seffects6" && e.available) ids.push_back(e.id);
        return ids;
    };
    EXPECT_TRUE(packIds().empty());
    auto render = [](int32_t effect) {
        Velmora_::PixelBuffer image;
        image.Allocate(96, 64);
        // A fixed pattern, the same on each call, so two renderings differ only through the
        // effect. The product wraps at 32 bits and the shift leaves 24, so the alpha byte stays
        // 0xFF: pixel 1 is 0xFF9E3779.
        for (int32_t i = 0; i < 96 * 64; ++i) image.pixels[i] = int32_t(0xFF000000u | uint32_t(i * 2654435761u >> 8));
        Velmora_::RunOperationSync(nullptr, &image, morvex::CEffect::Create(effect), nullptr);
        return std::vector<int32_t>(image.pixels, image.pixels + image.width * image.height);
    };

    Install(L"seffects6");
    EXPECT_TRUE(mgr.IsInstalled("seffects6"));
    auto item = source->FindItem(L"seffects6");
    EXPECT_EQ(item->Description(), L"Installed");
    EXPECT_EQ(item->ProgressVisibility(), ui::Visibility::Collapsed);
    // Once installed, the pack no longer counts as being on its way.
    EXPECT_FALSE(source->IsPackOnItsWay(L"seffects6"));
    EXPECT_EQ(heard->installed, std::vector<std::wstring>{L"seffects6"});
    ASSERT_FALSE(heard->progress[L"seffects6"].empty());
    // Progress may come in any number of steps, but the last one heard must be 100.
    EXPECT_EQ(heard->progress[L"seffects6"].back(), 100);

    // The files are those of the generated pack; nothing is left in the temporary folder.
    std::vector<morvex::AddonPackFile> files;
    mgr.GetPackFiles("seffects6", files, false);
    const auto folder = PackFolder("seffects6");
    // Equal counts, with each listed name found below, mean the folder holds the listed files and
    // no others.
    ASSERT_EQ(folder.size(), files.size());
    for (const auto& f : files)
        EXPECT_EQ(folder.at(f.name), Text(fs::path(VELMORA_BUILD_DIR) / "content/Addons/seffects6" / f.name));
    EXPECT_TRUE(fs::is_empty(platform::ApplicationData::Current().TemporaryFolder()->FsPath()));
    EXPECT_FALSE(fs::exists(Addons() / ".seffects6.part"));

    // "addons.xml" lists all 113 packs with this one installed.
    const std::string xml = Text(Addons() / "addons.xml");
    size_t addons = 0;
    // The closing bracket in the search text keeps "<addonList>" from being counted.
    for (size_t at = xml.find("<addon>"); at != std::string::npos; at = xml.find("<addon>", at + 1)) ++addons;
    EXPECT_EQ(addons, 113u);
    EXPECT_EQ(XmlSays("seffects6"), "true");
    // A neighbouring pack that was not installed must be listed as such, so a writer that marks
    // everything as installed fails here.
    EXPECT_EQ(XmlSays("seffects5"), "false");

    // The rebuilt catalog lists the pack's effects, and they draw with its files.
    const std::vector<int32_t> ids = packIds();
    ASSERT_FALSE(ids.empty());
    id = ids.front();
    const std::vector<int32_t> withPack = render(id);
    // The same effect drawn without its files must come out differently, which shows that the
    // first picture really used them.
    fs::remove_all(Addons() / "seffects6");
    EXPECT_NE(withPack, render(id));
}

TEST_F(AddonsInstall, ATexturePackIsListedByTheTextureCatalogBeforeThePagesHear) {
    size_t listedWhenTold = 0;
    // Counts the pack's textures from inside the notification. Had the catalog been rebuilt after
    // the listeners were told, the count would be 0 here although it is right once the pump is
    // done.
    heard->whenInstalled = [&](const std::wstring&) {
        for (const auto& t : morvex::TextureCatalog::GetInstance().GetItems()) listedWhenTold += t.group == "textures5";
    };
    Install(L"textures5");
    EXPECT_EQ(XmlSays("textures5"), "true");
    size_t listed = 0;
    for (const auto& t : morvex::TextureCatalog::GetInstance().GetItems()) listed += t.group == "textures5";
    std::vector<morvex::AddonPackFile> files;
    mgr.GetPackFiles("textures5", files, false);
    // Each file of the pack is one texture in the catalog. Because the hook adds to its count, a
    // second notification would double it and fail the next line.
    EXPECT_EQ(listed, files.size());
    EXPECT_EQ(listedWhenTold, files.size());
    EXPECT_EQ(source->FindItem(L"textures5")->Description(), L"Installed");
}

TEST_F(AddonsInstall, EveryBadAnswerFailsAndLeavesTheInstalledPackAsItWas) {
    // The pack is first installed properly, so that each failure below has something to damage.
    // The folder and "addons.xml" are kept as they are now and compared byte for byte after each
    // attempt.
    Install(L"fonts5");
    ASSERT_TRUE(mgr.IsInstalled("fonts5"));
    const auto before = PackFolder("fonts5");
    const std::string xmlBefore = Text(Addons() / "addons.xml");
    // Tighter limits than the usual ones, so that the "slow/" answer fails quickly. TearDown
    // restores the saved ones.
    Velmora_::CDownloader::TransferLimits quick;
    quick.lowSpeedBytes = 1000;
    quick.lowSpeedSeconds = 1;
    Velmora_::CDownloader::GetInstance().SetTransferLimits(quick);
    for (const char* mode :
         {"status/500/", "status/404/", "short/", "long/", "long-unsized/", "redirect-http/", "slow/", "altered/"}) {
        SCOPED_TRACE(mode);
        server.UseMode(mode);
        // The list grows over the whole test; cleared here, it must hold exactly one entry for
        // each mode.
        heard->failed.clear();
        Install(L"fonts5");
        auto item = source->FindItem(L"fonts5");
        EXPECT_EQ(item->Description(), L"Failed. Please try to download later.");
        EXPECT_EQ(item->ProgressVisibility(), ui::Visibility::Collapsed);
        EXPECT_EQ(heard->failed, std::vector<std::wstring>{L"fonts5"});
        EXPECT_FALSE(source->IsPackOnItsWay(L"fonts5"));
        // A failed download of a pack that is already installed must not take away the installed
        // one: the flag, the files and the list all stay.
        EXPECT_TRUE(mgr.IsInstalled("fonts5"));
        EXPECT_EQ(PackFolder("fonts5"), before);
        EXPECT_EQ(Text(Addons() / "addons.xml"), xmlBefore);
        // Neither the staging folder nor the temporary folder may keep remains, whichever step
        // failed.
        EXPECT_FALSE(fs::exists(Addons() / ".fonts5.part"));
        EXPECT_TRUE(fs::is_empty(platform::ApplicationData::Current().TemporaryFolder()->FsPath()));
    }
    // A pack of the right size but other bytes is not installed either.
    server.UseMode("altered/");
    Install(L"fonts3");
    // This pack was not installed before, so here failure must leave neither the flag nor a
    // folder.
    EXPECT_FALSE(mgr.IsInstalled("fonts3"));
    EXPECT_FALSE(fs::exists(Addons() / "fonts3"));
    // A failed pack that was never installed stays not installed.
    server.UseMode("status/500/");
    Install(L"fonts3");
    EXPECT_FALSE(mgr.IsInstalled("fonts3"));
    EXPECT_FALSE(fs::exists(Addons() / "fonts3"));
    // After a failure the offer works again.
    server.UseMode("");
    Install(L"fonts3");
    EXPECT_TRUE(mgr.IsInstalled("fonts3"));
}

TEST_F(AddonsInstall, ASecondTapWhileThePackIsOnItsWayStartsNothing) {
    // The count runs for the whole process, so the test compares with its value at the start and
    // not with a fixed number.
    const uint64_t started = Velmora_::CDownloader::GetInstance().StartedCount();
    source->DownloadAddon(L"fonts2");
    // Checked before the pump: the item must show the download as soon as DownloadAddon returns,
    // since that state is what a second tap meets.
    EXPECT_TRUE(source->IsPackOnItsWay(L"fonts2"));
    EXPECT_EQ(source->FindItem(L"fonts2")->Description(), L"Downloading...");
    EXPECT_EQ(source->FindItem(L"fonts2")->ProgressVisibility(), ui::Visibility::Visible);
    source->DownloadAddon(L"fonts2");
    Pump();
    // Two calls, one transfer; the single entry in the installed list shows that the second call
    // was not queued for later either.
    EXPECT_EQ(Velmora_::CDownloader::GetInstance().StartedCount(), started + 1);
    EXPECT_EQ(heard->installed, std::vector<std::wstring>{L"fonts2"});
    // Unknown keys start nothing either.
    source->DownloadAddon(L"no-such-pack");
    Pump();
    EXPECT_EQ(Velmora_::CDownloader::GetInstance().StartedCount(), started + 1);
}

// Both downloads are started before the dispatcher runs, so they are under way together. Each
// success has to be recorded in the one "addons.xml"; if one write were based on an outdated list,
// the other pack would read "false" or vanish.
TEST_F(AddonsInstall, TwoInstallsAtOnceBothStayInstalled) {
    source->DownloadAddon(L"fonts2");
    source->DownloadAddon(L"textures9");
    Pump();
    EXPECT_TRUE(mgr.IsInstalled("fonts2"));
    EXPECT_TRUE(mgr.IsInstalled("textures9"));
    EXPECT_EQ(XmlSays("fonts2"), "true");
    EXPECT_EQ(XmlSays("textures9"), "true");
    // As the next start reads them.
    mgr.SetInstalled("fonts2", false);
    mgr.SetInstalled("textures9", false);
    AddonsPageDataSource::ReadAddonsXml(mgr);
    EXPECT_TRUE(mgr.IsInstalled("fonts2"));
    EXPECT_TRUE(mgr.IsInstalled("textures9"));
}

// The crash is played in a child process that ends inside the hook, after the new list is written
// and before it takes the place of the old one. Exit code 0 means the hook was reached; 1 means
// the save returned without calling it. The flag for "fonts3" is set in the child only and does
// not change the parent's catalogue.
TEST_F(AddonsInstall, AddonsXmlSurvivesACrashBetweenWriteAndRename) {
    Install(L"fonts2");
    const std::string before = Text(Addons() / "addons.xml");
    EXPECT_EXIT(
        {
            mgr.SetInstalled("fonts3", true);
            AddonsPageDataSource::SetBeforeAddonsXmlRename([] { _exit(0); });
            AddonsPageDataSource::SaveAddonsXml();
            _exit(1);
        },
        testing::ExitedWithCode(0), "");
    // The files are shared with the child, so this sees what a start after the crash would find:
    // the old list, complete.
    EXPECT_EQ(Text(Addons() / "addons.xml"), before);
    mgr.SetInstalled("fonts2", false);
    AddonsPageDataSource::ReadAddonsXml(mgr);
    EXPECT_TRUE(mgr.IsInstalled("fonts2"));
    EXPECT_FALSE(mgr.IsInstalled("fonts3"));
    // The next write replaces what the crash left.
    mgr.SetInstalled("fonts3", true);
    EXPECT_TRUE(AddonsPageDataSource::SaveAddonsXml());
    EXPECT_EQ(XmlSays("fonts3"), "true");
    EXPECT_FALSE(fs::exists(Addons() / ".addons.xml.tmp"));
}

TEST_F(AddonsInstall, AFailedAddonsXmlWriteReportsFailureAndLeavesThePackNotInstalled) {
    // The exception stands for a full disk at the last step, when the pack's files have already
    // arrived. It must end as an ordinary failure and not escape through the dispatcher.
    AddonsPageDataSource::SetBeforeAddonsXmlRename([] { throw std::runtime_error("disk full"); });
    Install(L"fonts2");
    EXPECT_FALSE(mgr.IsInstalled("fonts2"));
    EXPECT_EQ(source->FindItem(L"fonts2")->Description(), L"Failed. Please try to download later.");
    EXPECT_EQ(heard->failed, std::vector<std::wstring>{L"fonts2"});
    // The listeners hear the failure alone; an early success message would show up here.
    EXPECT_TRUE(heard->installed.empty());
}

// ---- without the server ------------------------------------------------------

class AddonsFiles : protected HomeFirst, public testsupport::AddonsFlags {
protected:
    fs::path Addons() const { return platform::ApplicationData::Current().LocalFolder()->FsPath() / "Addons"; }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the caller reads it.
    void WriteXml(const std::string& text) {
        fs::create_directories(Addons());
        std::ofstream(Addons() / "addons.xml") << text;
    }
};

TEST_F(AddonsFiles, AddonsXmlIsReadOnlyInItsOwnVersionAndSpelling) {
    // The first case is the valid one, and the others each depart from it: a capital in "True",
    // another version, an entry without an id, a file cut off in the middle, and text that is no
    // XML. None of these may install anything.
    struct Case {
        const char* xml;
        bool seffects1;
    } cases[] = {
        {"<addonList><version>1.0</version><addon><id>seffects1</id><isInstalled>true</isInstalled></addon>"
         "</addonList>",
         true},
        {"<addonList><version>1.0</version><addon><id>seffects1</id><isInstalled>True</isInstalled></addon>"
         "</addonList>",
         false},
        {"<addonList><version>2.0</version><addon><id>seffects1</id><isInstalled>true</isInstalled></addon>"
         "</addonList>",
         false},
        {"<addonList><version>1.0</version><addon><isInstalled>true</isInstalled></addon></addonList>", false},
        {"<addonList><version>1.0</version><addon><id>seffects1</id>", false},
        {"not xml at all", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // The flag would otherwise stay set from an earlier case, and a reader that does nothing
        // would pass.
        mgr.SetInstalled("seffects1", false);
        WriteXml(c.xml);
        AddonsPageDataSource::ReadAddonsXml(mgr);
        EXPECT_EQ(mgr.IsInstalled("seffects1"), c.seffects1);
        // A built-in pack stays installed whatever the file says, even when it cannot be read.
        EXPECT_TRUE(mgr.IsInstalled("love"));
    }
}

// Sets up the three states an interrupted installation can leave: a half-written ".part" folder,
// which is deleted; an ".old" folder whose pack is gone, which gets its name back; and an ".old"
// folder beside a pack already in place, which is deleted because the pack has replaced it.
TEST_F(AddonsFiles, StaleStagingIsRemovedAndASetAsidePackPutBack) {
    fs::create_directories(Addons() / ".fonts2.part");
    std::ofstream(Addons() / ".fonts2.part" / "half.ttf") << "half";
    fs::create_directories(Addons() / ".fonts3.old");
    std::ofstream(Addons() / ".fonts3.old" / "font.ttf") << "whole";
    fs::create_directories(Addons() / "fonts4_1");
    fs::create_directories(Addons() / ".fonts4_1.old");
    AddonsPageDataSource::RemoveStaleStaging();
    EXPECT_FALSE(fs::exists(Addons() / ".fonts2.part"));
    EXPECT_EQ(Text(Addons() / "fonts3" / "font.ttf"), "whole");
    EXPECT_FALSE(fs::exists(Addons() / ".fonts3.old"));
    EXPECT_TRUE(fs::exists(Addons() / "fonts4_1"));
    EXPECT_FALSE(fs::exists(Addons() / ".fonts4_1.old"));
}

// Hashes the bytes in a single update from the start value, to give the table below the hashes its
// file entries carry.
uint64_t Hash(const std::string& bytes) {
    return morvex::PackHashUpdate(morvex::kPackHashStart, bytes.data(), bytes.size());
}

TEST_F(AddonsFiles, TheSplitWritesExactlyTheListedFilesOrNothing) {
    const fs::path pack = home.Root() / "pack";
    // Eight bytes, so that a correct list of 3 and 5 splits them into "abc" and "defgh".
    std::ofstream(pack, std::ios::binary) << "abcdefgh";
    using Files = std::vector<morvex::AddonPackFile>;
    // The list, the stated size and the pack file must all agree. Lengths of 3 and 4 add up to the
    // stated 7 but leave a byte of the file over; 3 and 6 add up to 9 and run past its end; 3 and
    // 5 with a stated 9 disagree with each other. The remaining failures have matching sizes, so
    // only the hash, a file name or the key can be the reason for refusing them.
    struct Case {
        const char* name;
        std::string key;
        Files files;
        int64_t size;
        bool ok;
    } cases[] = {
        {"whole", "fonts2", {{"a.ttf", 3}, {"b.ttf", 5}}, 8, true},
        {"whole, each file as the catalogue knows it", "fonts2",
         {{"a.ttf", 3, Hash("abc"), true}, {"b.ttf", 5, Hash("defgh"), true}}, 8, true},
        {"right sizes, other bytes", "fonts2", {{"a.ttf", 3, Hash("abc"), true}, {"b.ttf", 5, Hash("defgX"), true}},
         8, false},
        {"pack file longer than the list", "fonts2", {{"a.ttf", 3}, {"b.ttf", 4}}, 7, false},
        {"list longer than the pack file", "fonts2", {{"a.ttf", 3}, {"b.ttf", 6}}, 9, false},
        {"size not the list's sum", "fonts2", {{"a.ttf", 3}, {"b.ttf", 5}}, 9, false},
        {"parent in a name", "fonts2", {{"..", 3}, {"b.ttf", 5}}, 8, false},
        {"separator in a name", "fonts2", {{"../x", 3}, {"b.ttf", 5}}, 8, false},
        {"backslash in a name", "fonts2", {{"..\\x", 3}, {"b.ttf", 5}}, 8, false},
        {"dot as a name", "fonts2", {{".", 3}, {"b.ttf", 5}}, 8, false},
        {"a name twice", "fonts2", {{"a.ttf", 3}, {"a.ttf", 5}}, 8, false},
        {"separator in the key", "../fonts2", {{"a.ttf", 3}, {"b.ttf", 5}}, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same installed pack, since a successful one replaces the
        // folder.
        fs::remove_all(Addons() / "fonts2");
        fs::create_directories(Addons() / "fonts2");
        std::ofstream(Addons() / "fonts2" / "old.ttf") << "old";
        const bool ok = AddonsPageDataSource::SplitPackFile(c.key, pack, c.size, c.files, nullptr);
        EXPECT_EQ(ok, c.ok);
        EXPECT_FALSE(fs::exists(Addons() / ".fonts2.part"));
        if (c.ok) {
            EXPECT_EQ(Text(Addons() / "fonts2" / "a.ttf"), "abc");
            EXPECT_EQ(Text(Addons() / "fonts2" / "b.ttf"), "defgh");
            // The new folder takes the place of the old one as a whole; files are not merged into
            // it.
            EXPECT_FALSE(fs::exists(Addons() / "fonts2" / "old.ttf"));
        } else {
            // After a refusal the earlier pack is still there, and none of the new files have been
            // put beside it.
            EXPECT_EQ(Text(Addons() / "fonts2" / "old.ttf"), "old");
            EXPECT_FALSE(fs::exists(Addons() / "fonts2" / "a.ttf"));
        }
        EXPECT_FALSE(fs::exists(home.Root() / "x"));
    }
}

TEST_F(AddonsFiles, TheSplitFollowsNoLinks) {
    const fs::path pack = home.Root() / "pack";
    std::ofstream(pack, std::ios::binary) << "abcdefgh";
    // A directory the link points to. Files written through the link would land here, so it must
    // still be empty after the split.
    const fs::path outside = home.Root() / "outside";
    fs::create_directories(outside);
    fs::create_directories(Addons());
    // A link where the staging folder goes is replaced, not followed.
    fs::create_directory_symlink(outside, Addons() / ".fonts2.part");
    EXPECT_TRUE(AddonsPageDataSource::SplitPackFile("fonts2", pack, 8, {{"a.ttf", 3}, {"b.ttf", 5}}, nullptr));
    EXPECT_TRUE(fs::is_empty(outside));
    // A pack file that is a link is refused.
    fs::create_symlink(pack, home.Root() / "link");
    // Behind the link are the same eight bytes that were accepted above, so the link itself is the
    // only reason to refuse.
    EXPECT_FALSE(AddonsPageDataSource::SplitPackFile("fonts2", home.Root() / "link", 8, {{"a.ttf", 3}, {"b.ttf", 5}},
                                                     nullptr));
}

TEST_F(AddonsFiles, SplitProgressCountsFiles) {
    const fs::path pack = home.Root() / "pack";
    std::ofstream(pack, std::ios::binary) << std::string(16, 'x');
    std::vector<morvex::AddonPackFile> files;
    // Sixteen files of one byte each, so that every file completes one step of the progress.
    for (int i = 0; i < 16; ++i) files.push_back({"f" + std::to_string(i), 1});
    std::vector<int> seen;
    ASSERT_TRUE(AddonsPageDataSource::SplitPackFile("stickers12", pack, 16, files, [&](int p) { seen.push_back(p); }));
    // One call after each file, with the percentage cut to a whole number: 1 of 16 is 6.25 and
    // gives 6, 3 of 16 is 18.75 and gives 18, and the last gives exactly 100.
    EXPECT_EQ(seen, (std::vector<int>{6, 12, 18, 25, 31, 37, 43, 50, 56, 62, 68, 75, 81, 87, 93, 100}));
}

// In a process of its own: the catalogue, built for the first time, reads
// "addons.xml" through this library and clears what an interrupted
// installation left.
TEST(AddonsStartUp, TheFirstCatalogueBuildReadsAddonsXmlAndClearsStaleStaging) {
    // This style runs the test program anew for the child, so the catalogue is not yet built
    // there. A plain fork would inherit one that earlier tests had built, and the first build
    // could not be observed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 only when the pack was read as installed and the
    // staging folder is gone. Asking for the catalogue must come first, because that is what
    // triggers both.
    EXPECT_EXIT(
        {
            testsupport::TempHome home;
            const fs::path addons = home.Home() / "LocalState" / "Addons";
            fs::create_directories(addons / ".fonts2.part");
            std::ofstream(addons / ".fonts2.part" / "a.ttf") << "half";
            std::ofstream(addons / "addons.xml") << "<addonList><version>1.0</version><addon><id>fonts2</id>"
                                                    "<isInstalled>true</isInstalled></addon></addonList>";
            const bool installed = morvex::CAddonsMgr::GetInstance().IsInstalled("fonts2");
            const bool cleared = !fs::exists(addons / ".fonts2.part");
            testsupport::RemoveLiveFolders();  // _exit runs no destructors
            _exit(installed && cleared ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// After the resource is erased the same object still comes back, so the lookup happens on the
// first call and its result is kept.
TEST(AddonsResource, GetInstanceFetchesTheOneResourceOnce) {
    auto app = std::make_shared<ui::Application>();
    ui::Application::Start(app);
    auto declared = std::make_shared<AddonsPageDataSource>();
    app->Resources()["AddonsPageDataSource"] = declared;
    EXPECT_EQ(AddonsPageDataSource::GetInstance(), declared);
    app->Resources().erase("AddonsPageDataSource");
    EXPECT_EQ(AddonsPageDataSource::GetInstance(), declared);
    ui::Application::Reset();
}

// The flag puts a space before the percent sign. The kinds go by the whole key and not by its
// beginning: "seffects1" is an effects pack while "seffects11" belongs to another kind. A built-in
// set such as "love" has no list and gives -1.
TEST(PackListeners, ProgressTextAndKinds) {
    EXPECT_EQ(Data::PackProgressText(40, true), L"40 %");
    EXPECT_EQ(Data::PackProgressText(40, false), L"40%");
    EXPECT_EQ(Data::PackListKindOf("seffects1"), morvex::kAddonEffects);
    EXPECT_EQ(Data::PackListKindOf("seffects11"), morvex::kAddonPip);
    EXPECT_EQ(Data::PackListKindOf("frames12"), morvex::kAddonFrames);
    EXPECT_EQ(Data::PackListKindOf("bigtextures1"), morvex::kAddonBackgrounds);
    EXPECT_EQ(Data::PackListKindOf("textures2"), morvex::kAddonTextures);
    EXPECT_EQ(Data::PackListKindOf("fonts7"), morvex::kAddonFonts);
    EXPECT_EQ(Data::PackListKindOf("stickers11"), morvex::kAddonStickers);
    EXPECT_EQ(Data::PackListKindOf("love"), -1);
}

}  // namespace
