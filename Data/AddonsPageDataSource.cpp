/*
 * Lists the content packs in bindable groups and takes a pack from a tap to its files on disk.
 * LoadAddons comes first: it stores the dispatcher and has the groups built on it. DownloadAddon
 * then hands the downloader two handlers, and the finished file goes to a work item that splits
 * it, swaps the pack folder into place, saves the installed flag and rebuilds a catalogue. Results
 * return to the dispatcher through Post, where items and listeners are updated. mutex_ guards the
 * dispatcher and the keys on their way; a separate process-wide lock guards addons.xml.
 */
#include "Data/AddonsPageDataSource.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <system_error>

#include <pugixml.hpp>

#include "Data/PackListeners.h"
#include "bridge/AlgorithmW.h"
#include "bridge/PixelBuffer.h"
#include "bridge/StorageLocations.h"
#include "content/PackFileTable.h"
#include "content/AssetCatalogs.h"
#include "effects/EffectsCatalog.h"
#include "platform/Diagnostics.h"
#include "platform/Text.h"

namespace Data {

namespace fs = std::filesystem;
using morvex::CAddonsMgr;

namespace {

const char* const kAddonsXml = "addons.xml";

// One "addons.xml" write at a time, each with the whole current state.
std::recursive_mutex& AddonsXmlLock() {
    // A function-local static is built on first use, so the lock also works during static
    // initialization. It is recursive because FinishInstall holds it while SaveAddonsXml takes it
    // again.
    static std::recursive_mutex lock;
    return lock;
}

// Set and read only under AddonsXmlLock, which keeps another thread from replacing the hook while
// SaveAddonsXml runs it.
std::function<void()>& BeforeRename() {
    static std::function<void()> hook;
    return hook;
}

fs::path AddonsFolder() { return Velmora_::OpenLocalSubfolder(L"Addons")->FsPath(); }

// A pack key or file name: one path part, no separator, not "." or "..".
bool PlainPart(const std::string& name) {
    // The NUL check matters because c_str() ends at the first NUL, so the name checked and the
    // name a system call sees could differ. "a.png" passes, while "a/b", ".." and an empty name
    // are refused.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Owns one descriptor and closes it on scope exit. Copying is deleted because two owners would
// close the same number twice, the second time perhaps hitting a descriptor opened since.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    // Lets a writer see the result of close, which can report a late write error; the destructor
    // can't pass that on. With nothing open it returns true.
    bool Close() {
        if (fd_ < 0) return true;
        const int rc = ::close(fd_);
        // Cleared even when close fails, since Linux has released the descriptor by then and a
        // retry could close another thread's file.
        fd_ = -1;
        return rc == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too; going on would loop without progress.
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies exactly count bytes from in to out; false on a short read or a failed write.
// Copies count bytes and feeds them to hash.
bool CopyBytes(int in, int out, int64_t count, uint64_t& hash) {
    // One 64 KiB buffer per thread is reused from file to file, so installations on different
    // threads don't share it.
    static thread_local std::vector<char> buffer(1 << 16);
    while (count > 0) {
        // Reading never goes past count, which leaves the offset at the first byte of the next
        // packed file. For 150000 bytes the requests are 65536, 65536 and 18928 when reads come
        // back full.
        const size_t want = static_cast<size_t>(std::min<int64_t>(count, int64_t(buffer.size())));
        const ssize_t n = ::read(in, buffer.data(), want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) return false;
        hash = morvex::PackHashUpdate(hash, buffer.data(), static_cast<size_t>(n));
        count -= n;
    }
    return true;
}

// A rename is durable only once the folder that holds the entry is synced. Failure is ignored, as
// the rename itself has already taken effect.
void SyncFolder(const fs::path& folder) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0) ::fsync(fd.Get());
}

// Puts the staging folder in the pack folder's place; the old pack folder,
// if any, is gone afterwards.
bool SwapIntoPlace(const fs::path& staging, const fs::path& target, const fs::path& aside) {
    std::error_code ec;
    struct stat st;
    // lstat looks at the entry itself, so even a dangling symbolic link counts as present. With
    // nothing there a plain rename is enough; an error other than ENOENT stops the swap before a
    // folder is touched.
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) return false;
        return ::rename(staging.c_str(), target.c_str()) == 0;
    }
    // The exchange is atomic: the pack's path names the old folder or the new one, with no gap
    // between. If it fails, the two-step way below is tried.
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(staging, ec);  // now the old pack
        return true;
    }
    // No exchange on this file system: set the old pack aside first; start-up
    // puts it back when the process ends between the two renames.
    fs::remove_all(aside, ec);
    if (::rename(target.c_str(), aside.c_str()) != 0) return false;
    // When the new folder can't move in, the old one is renamed back, so that a failed update
    // keeps the earlier pack.
    if (::rename(staging.c_str(), target.c_str()) != 0) {
        ::rename(aside.c_str(), target.c_str());
        return false;
    }
    fs::remove_all(aside, ec);
    return true;
}

ui::Inspectable BoxText(const std::wstring& s) { return ui::Box(s); }

}  // namespace

// ---- items and groups ------------------------------------------------------

AddonsPageDataItem::AddonsPageDataItem(std::wstring uniqueId, std::wstring title)
    : uniqueId_(std::move(uniqueId)), title_(std::move(title)) {
    // The exposed names repeat the strings that the setters in the header pass to SetProperty, so
    // a renamed property has to change in both places.
    Expose("UniqueId", [this] { return BoxText(uniqueId_); });
    Expose("Title", [this] { return BoxText(title_); });
    Expose("Subtitle", [this] { return BoxText(subtitle_); });
    Expose("AddonIcon", [this] { return ui::Inspectable(addonIcon_); });
    Expose("Path", [this] { return BoxText(path_); });
    Expose("Xml", [this] { return BoxText(xml_); });
    Expose("Description", [this] { return BoxText(description_); });
    Expose("PackSize", [this] { return BoxText(packSize_); });
    Expose("ProgressVisibility", [this] { return ui::Box(progressVisibility_); });
    Expose("Content", [this] { return BoxText(content_); });
    Expose("DescriptionVisibility", [this] { return ui::Box(descriptionVisibility_); });
    Expose("InstallStatusVisibility", [this] { return ui::Box(installStatusVisibility_); });
}

const ui::TypeInfo& AddonsPageDataItem::StaticType() {
    static ui::TypeInfo t("Velmora_.Data.AddonsPageDataItem", &Common::BindableBase::StaticType());
    return t;
}

AddonsPageDataGroup::AddonsPageDataGroup(std::wstring uniqueId, std::wstring title)
    : AddonsPageDataItem(std::move(uniqueId), std::move(title)),
      items_(std::make_shared<ui::ObservableVector<AddonsPageDataItem>>()) {
    Expose("Items", [this] { return ui::Inspectable(items_); });
}

const ui::TypeInfo& AddonsPageDataGroup::StaticType() {
    static ui::TypeInfo t("Velmora_.Data.AddonsPageDataGroup", &AddonsPageDataItem::StaticType());
    return t;
}

// ---- the data source -------------------------------------------------------

AddonsPageDataSource::AddonsPageDataSource()
    : allAddons_(std::make_shared<AddonsGroupVector>()),
      editorAddons_(std::make_shared<AddonsGroupVector>()),
      picFramesAddons_(std::make_shared<AddonsGroupVector>()) {
    Expose("AllAddons", [this] { return ui::Inspectable(allAddons_); });
    Expose("EditorAddons", [this] { return ui::Inspectable(editorAddons_); });
    Expose("PicFramesAddons", [this] { return ui::Inspectable(picFramesAddons_); });
}

const ui::TypeInfo& AddonsPageDataSource::StaticType() {
    static ui::TypeInfo t("Velmora_.Data.AddonsPageDataSource", &Common::BindableBase::StaticType());
    return t;
}

std::shared_ptr<AddonsPageDataSource> AddonsPageDataSource::GetInstance() {
    // Downloads outlive the resource entry: the instance is kept for as long
    // as the application object it was fetched for.
    static std::weak_ptr<ui::Application> keptFor;
    static std::shared_ptr<AddonsPageDataSource> instance;
    auto app = ui::Application::Current();
    // The weak reference tells a replaced application from the current one without keeping the old
    // one alive. Once that application is gone lock() gives null, which differs from the new one,
    // and the resource is fetched again.
    if (!instance || keptFor.lock() != app) {
        instance = Common::GetResourceInstance<AddonsPageDataSource>("AddonsPageDataSource");
        keptFor = app;
    }
    return instance;
}

AddonsPageDataItemPtr AddonsPageDataSource::FindItem(const std::wstring& id) const {
    for (const auto& group : allAddons_->Items())
        for (const auto& item : group->Items()->Items())
            if (item->UniqueId() == id) return item;
    return nullptr;
}

std::shared_ptr<platform::CoreDispatcher> AddonsPageDataSource::Dispatcher() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return dispatcher_;
}

bool AddonsPageDataSource::IsPackOnItsWay(const std::wstring& key) const {
    std::lock_guard<std::mutex> guard(mutex_);
    return onItsWay_.count(key) != 0;
}

// Sends a step to the UI thread. Without a dispatcher the step is dropped silently, which is why
// LoadAddons has to run first.
void AddonsPageDataSource::Post(std::function<void(AddonsPageDataSource&)> step) {
    auto dispatcher = Dispatcher();
    if (!dispatcher) return;
    // The captured shared pointer keeps the data source alive until the step has run.
    auto self = std::static_pointer_cast<AddonsPageDataSource>(shared_from_this());
    dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [self, step = std::move(step)] { step(*self); });
}

void AddonsPageDataSource::LoadAddons(std::shared_ptr<platform::CoreDispatcher> dispatcher) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        dispatcher_ = std::move(dispatcher);
    }
    CAddonsMgr& mgr = CAddonsMgr::GetInstance();
    mgr.Init();  // reads "addons.xml" when the catalogue was built before its reader was registered
    std::vector<std::string> keys;
    for (int32_t i = 0, n = mgr.Count(); i < n; ++i) keys.push_back(mgr.GetKey(i));
    Post([keys](AddonsPageDataSource& self) { self.BuildGroups(keys); });
}

void AddonsPageDataSource::BuildGroups(const std::vector<std::string>& keys) {
    auto all = std::make_shared<AddonsPageDataGroup>(L"Addons", L"Addons");
    auto editor = std::make_shared<AddonsPageDataGroup>(L"editorAddons", L"Addons");
    auto picframes = std::make_shared<AddonsPageDataGroup>(L"picframesAddons", L"Addons");
    allAddons_->Append(all);
    editorAddons_->Append(editor);
    picFramesAddons_->Append(picframes);
    CAddonsMgr& mgr = CAddonsMgr::GetInstance();
    for (const std::string& key : keys) {
        const std::wstring id = platform::FromUtf8(key);
        auto item = std::make_shared<AddonsPageDataItem>(id, platform::FromUtf8(mgr.GetTitle(key)));
        // The two visibilities are set as opposites, so install status and description don't show
        // together.
        if (mgr.IsInstalled(key)) {
            item->SetInstallStatusVisibility(ui::Visibility::Visible);
            item->SetDescriptionVisibility(ui::Visibility::Collapsed);
            item->SetDescription(kPackInstalledText);
        } else {
            item->SetInstallStatusVisibility(ui::Visibility::Collapsed);
            item->SetDescriptionVisibility(ui::Visibility::Visible);
            item->SetDescription(platform::FromUtf8(mgr.GetDescription(key)));
        }
        item->SetAddonIcon(std::make_shared<ui::BitmapImage>(L"ms-appx:///Assets/addonsIcons/" + id + L".png"));
        item->SetPackSize(platform::FromUtf8(Velmora_::FormatFileSize(mgr.GetSize(key))));
        // The same item object goes into the full list and one of the two narrower ones, so a
        // change made through FindItem shows in both.
        all->Items()->Append(item);
        if (mgr.IsTexturePack(key) || mgr.IsBackgroundPack(key)) picframes->Items()->Append(item);
        else editor->Items()->Append(item);
    }
}

void AddonsPageDataSource::DownloadAddon(const std::wstring& id) {
    AddonsPageDataItemPtr item = FindItem(id);
    if (!item) return;
    {
        // A second tap while the pack is on its way starts nothing.
        std::lock_guard<std::mutex> guard(mutex_);
        // insert reports false for a key already in the set, so test and mark are one step under
        // the lock. The key leaves the set in ShowPackInstalled, in ShowPackFailed, or below when
        // the download isn't accepted.
        if (!onItsWay_.insert(id).second) return;
    }
    item->SetDescription(kPackDownloadingText);
    item->SetInstallStatusVisibility(ui::Visibility::Visible);
    item->SetDescriptionVisibility(ui::Visibility::Collapsed);
    item->SetProgressVisibility(ui::Visibility::Visible);

    CAddonsMgr& mgr = CAddonsMgr::GetInstance();
    const std::string key = platform::ToUtf8(id);
    // Size and file list are taken now and travel with the handler, so the installation checks the
    // download against the catalogue as it was at the request.
    const int64_t size = mgr.GetSize(key);
    std::vector<morvex::AddonPackFile> files;
    mgr.GetPackFiles(key, files, false);
    auto self = std::static_pointer_cast<AddonsPageDataSource>(shared_from_this());
    Velmora_::CDownloader::DownloadItem request;
    request.address = Velmora_::CDownloader::GetServerName(id, L"");
    // Both handlers keep only a weak reference to the source, so a waiting download doesn't hold
    // it in memory.
    request.progress = std::make_shared<OnProgressDownload>(self, key);
    request.complete = std::make_shared<OnCompleteDownload>(self, key, request.address, size, files);
    // The test keeps a negative size from turning into a huge unsigned limit.
    request.maxBytes = size > 0 ? uint64_t(size) : 0;
    if (!Velmora_::CDownloader::GetInstance().Download(request)) {
        std::lock_guard<std::mutex> guard(mutex_);
        onItsWay_.erase(id);
    }
}

void AddonsPageDataSource::OnProgressDownload::OnProgress(int percent, int) {
    if (auto source = source_.lock()) source->ReportInstallProgress(platform::FromUtf8(key_), percent);
}

void AddonsPageDataSource::OnCompleteDownload::OnComplete(std::shared_ptr<platform::StorageFile> file) {
    auto source = source_.lock();
    if (!source) return;
    const std::wstring key = platform::FromUtf8(key_);
    // A null file is treated as a failed download, and the installation step is skipped.
    if (!file) {
        source->ReportInstallFailed(key);
        return;
    }
    // Called with the downloader's lock held: the installation runs on a work item.
    Velmora_::ThreadPoolRunAsync([source, key, file, size = size_, files = files_] {
        source->InstallPack(key, file, size, files);
    });
}

void AddonsPageDataSource::InstallPack(const std::wstring& key, std::shared_ptr<platform::StorageFile> file,
                                       int64_t size, const std::vector<morvex::AddonPackFile>& files) {
    bool installed = false;
    // An exception must not leave the work item, since the clean-up and the report below still
    // have to happen.
    try {
        installed = SplitPackFile(platform::ToUtf8(key), file->FsPath(), size, files,
                                  [this, &key](int percent) { ReportInstallProgress(key, percent); });
    } catch (const std::exception& e) {
        platform::LogDiagnostic("pack " + platform::ToUtf8(key) + " not installed: " + e.what());
        installed = false;
    }
    std::error_code ec;
    fs::remove(file->FsPath(), ec);
    if (installed) FinishInstall(key);
    else ReportInstallFailed(key);
}

bool AddonsPageDataSource::SplitPackFile(const std::string& key, const fs::path& packFile, int64_t size,
                                         const std::vector<morvex::AddonPackFile>& files,
                                         const std::function<void(int percent)>& progress) {
    // The key becomes a folder name and each f.name a file name, so both must be plain parts, or a
    // path could lead outside Addons.
    if (!PlainPart(key) || size <= 0 || files.empty()) return false;
    int64_t total = 0;
    for (const morvex::AddonPackFile& f : files) {
        if (!PlainPart(f.name) || f.size < 0) return false;
        total += f.size;
    }
    // The pieces must fill the pack file exactly. With size 1000, files of 600 and 400 bytes fit;
    // 600 and 300 would leave bytes that belong to no file, and the pack is refused before
    // anything is written.
    if (total != size) return false;
    Fd in(::open(packFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st;
    // Checked on the open descriptor, not on the path, so the file examined is the file that is
    // read.
    if (in.Get() < 0 || ::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != size) return false;

    const fs::path addons = AddonsFolder();
    // Staging lies beside the pack folder so that the swap is a rename within one folder. The
    // leading dot and the .part ending are what RemoveStaleStaging looks for: key "p1" stages in
    // ".p1.part".
    const fs::path staging = addons / ("." + key + ".part");
    std::error_code ec;
    fs::remove_all(staging, ec);
    if (::mkdir(staging.c_str(), 0755) != 0) return false;
    bool ok = true;
    {
        Fd dir(::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        ok = dir.Get() >= 0;
        for (size_t n = 0; ok && n < files.size(); ++n) {
            // O_EXCL makes a name that occurs twice in the list fail instead of overwriting the
            // first copy.
            Fd out(::openat(dir.Get(), files[n].name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0644));
            uint64_t hash = morvex::kPackHashStart;
            // All files are read from the same descriptor, so the list's order must be the order
            // of the bytes in the pack. Each file is flushed before the folder can be swapped in.
            ok = out.Get() >= 0 && CopyBytes(in.Get(), out.Get(), files[n].size, hash) && ::fsync(out.Get()) == 0;
            // Close stands first so that it runs even after a failure, and its own error also
            // counts.
            ok = out.Close() && ok;
            if (ok && files[n].hasHash && hash != files[n].hash) {
                // The right size but other bytes: not the pack the catalogue knows.
                platform::LogDiagnostic("pack " + key + " refused: " + files[n].name +
                                        " does not match the catalogue");
                ok = false;
            }
            // Progress goes by files done, not bytes: with four files it reports 25, 50, 75 and
            // 100.
            if (ok && progress) progress(static_cast<int>(float(n + 1) * 100.0f / float(files.size())));
        }
        if (ok) ::fsync(dir.Get());
    }
    // Only a complete staging folder reaches the swap; a failure before this point leaves the old
    // pack untouched.
    ok = ok && SwapIntoPlace(staging, addons / key, addons / ("." + key + ".old"));
    if (!ok) fs::remove_all(staging, ec);
    else SyncFolder(addons);
    return ok;
}

void AddonsPageDataSource::FinishInstall(const std::wstring& key) {
    const std::string narrow = platform::ToUtf8(key);
    CAddonsMgr& mgr = CAddonsMgr::GetInstance();
    {
        // The lock spans flag, save and rollback. Otherwise another installation could save in
        // between and record this pack as installed although its own save then failed.
        std::lock_guard<std::recursive_mutex> guard(AddonsXmlLock());
        // SaveAddonsXml writes what the manager holds, so the flag is raised before the save and
        // lowered again if the save fails.
        mgr.SetInstalled(narrow, true);
        if (!SaveAddonsXml()) {
            mgr.SetInstalled(narrow, false);
            ReportInstallFailed(key);
            return;
        }
    }
    // The catalog lists the pack before any page hears that it is installed.
    if (mgr.IsTexturePack(narrow)) morvex::TextureCatalog::GetInstance().Rebuild();
    else if (mgr.IsBackgroundPack(narrow)) morvex::BackgroundCatalog::GetInstance().Rebuild();
    else if (mgr.IsFontPack(narrow)) morvex::FontCatalog::GetInstance().Rebuild();
    else if (mgr.IsStickerPack(narrow)) morvex::StickerShapeCatalog::GetInstance().Rebuild();
    else morvex::EffectsCatalog::GetInstance().Rebuild();
    Post([key](AddonsPageDataSource& self) { self.ShowPackInstalled(key); });
}

void AddonsPageDataSource::ReportInstallFailed(const std::wstring& key) {
    Post([key](AddonsPageDataSource& self) { self.ShowPackFailed(key); });
}

void AddonsPageDataSource::ReportInstallProgress(const std::wstring& key, int percent) {
    Post([key, percent](AddonsPageDataSource& self) { self.ShowPackProgress(key, percent); });
}

void AddonsPageDataSource::ShowPackInstalled(const std::wstring& key) {
    if (AddonsPageDataItemPtr item = FindItem(key)) {
        item->SetDescription(kPackInstalledText);
        item->SetInstallStatusVisibility(ui::Visibility::Visible);
        item->SetDescriptionVisibility(ui::Visibility::Collapsed);
        item->SetProgressVisibility(ui::Visibility::Collapsed);
    }
    {
        // The key is released before the listeners run, so one that asks IsPackOnItsWay gets
        // false. The guard's scope ends first as well, because std::mutex isn't recursive and that
        // question locks it again.
        std::lock_guard<std::mutex> guard(mutex_);
        onItsWay_.erase(key);
    }
    for (const auto& listener : PackGroupListeners(PackListKindOf(platform::ToUtf8(key))))
        listener->ShowPackInstalled(key);
}

void AddonsPageDataSource::ShowPackFailed(const std::wstring& key) {
    if (AddonsPageDataItemPtr item = FindItem(key)) {
        item->SetDescription(kPackFailedText);
        item->SetProgressVisibility(ui::Visibility::Collapsed);
    }
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // From here on DownloadAddon accepts the key again, so the download can be retried.
        onItsWay_.erase(key);
    }
    for (const auto& listener : PackGroupListeners(PackListKindOf(platform::ToUtf8(key))))
        listener->ShowPackFailed(key);
}

void AddonsPageDataSource::ShowPackProgress(const std::wstring& key, int percent) {
    for (const auto& listener : PackGroupListeners(PackListKindOf(platform::ToUtf8(key))))
        listener->ShowPackProgress(key, percent);
}

// ---- "addons.xml" ----------------------------------------------------------

void AddonsPageDataSource::SetBeforeAddonsXmlRename(std::function<void()> hook) {
    std::lock_guard<std::recursive_mutex> guard(AddonsXmlLock());
    BeforeRename() = std::move(hook);
}

void AddonsPageDataSource::RegisterAddonsXmlReader() { CAddonsMgr::SetAddonsXmlReader(&LoadAddonsXml); }

void AddonsPageDataSource::LoadAddonsXml(morvex::IAddonsMgr& mgr) {
    static std::once_flag once;
    // call_once would run the function again on the next call if it threw; the handler inside
    // makes one failed attempt final.
    std::call_once(once, [&mgr] {
        try {
            // Folders are put right before the flags are read, so a pack that was set aside can be
            // back in place when it is marked installed.
            RemoveStaleStaging();
            ReadAddonsXml(mgr);
        } catch (...) {
            // No readable "addons.xml": the construction-time flags stand.
        }
    });
}

void AddonsPageDataSource::ReadAddonsXml(morvex::IAddonsMgr& mgr) {
    auto item = Velmora_::FindStorageItemByName(Velmora_::OpenLocalSubfolder(L"Addons"), L"addons.xml");
    if (!item || !item->file) return;
    std::unique_ptr<pugi::xml_document> doc;
    try {
        doc = Velmora_::LoadXmlFileSync(item->file);
    } catch (const std::exception& e) {
        // Too large or malformed: the packs count as not installed and can be fetched again.
        platform::LogDiagnostic(std::string("addons.xml not read: ") + e.what());
        return;
    }
    const pugi::xml_node list = doc->child("addonList");
    // In pugixml a missing node gives empty text, so a file without addonList or version ends here
    // just like one with another version.
    if (std::string(list.child("version").text().get()) != "1.0") return;
    for (const pugi::xml_node addon : list.children("addon")) {
        const pugi::xml_node id = addon.child("id");
        if (!id) continue;
        // Flags are only raised: an entry with anything but the exact text true leaves the
        // manager's state alone.
        if (std::string(addon.child("isInstalled").text().get()) == "true") mgr.SetInstalled(id.text().get(), true);
    }
}

bool AddonsPageDataSource::SaveAddonsXml() {
    std::lock_guard<std::recursive_mutex> guard(AddonsXmlLock());
    fs::path folder;
    try {
        folder = AddonsFolder();
    } catch (...) {
        return false;
    }
    // The document is built from the manager alone, not from the old file, so entries for keys the
    // catalogue doesn't list disappear.
    pugi::xml_document doc;
    pugi::xml_node list = doc.append_child("addonList");
    list.append_child("version").text().set("1.0");
    CAddonsMgr& mgr = CAddonsMgr::GetInstance();
    std::vector<std::string> keys;
    for (int32_t i = 0, n = mgr.Count(); i < n; ++i) keys.push_back(mgr.GetKey(i));
    for (const std::string& key : keys) {
        pugi::xml_node addon = list.append_child("addon");
        addon.append_child("id").text().set(key.c_str());
        addon.append_child("isInstalled").text().set(mgr.IsInstalled(key) ? "true" : "false");
    }
    std::ostringstream text;
    doc.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string bytes = text.str();

    const fs::path target = folder / kAddonsXml;
    const fs::path tmp = folder / ".addons.xml.tmp";
    ::unlink(tmp.c_str());  // left by an interrupted write
    {
        Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        // The data must be on disk before the rename; otherwise a power loss could leave the new
        // name with empty contents.
        bool ok = fd.Get() >= 0 && WriteAll(fd.Get(), bytes.data(), bytes.size()) && ::fsync(fd.Get()) == 0;
        ok = fd.Close() && ok;
        if (!ok) {
            ::unlink(tmp.c_str());
            return false;
        }
    }
    try {
        if (BeforeRename()) BeforeRename()();
    } catch (...) {
        ::unlink(tmp.c_str());
        return false;
    }
    // rename replaces the target in one step, so a reader sees the whole old file or the whole new
    // one.
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

void AddonsPageDataSource::RemoveStaleStaging() {
    const fs::path addons = AddonsFolder();
    std::error_code ec;
    // Paths are collected first and changed afterwards, because altering a folder during iteration
    // leaves it open which entries the iterator still returns.
    std::vector<fs::path> parts, asides;
    for (const auto& entry : fs::directory_iterator(addons, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 2 || name[0] != '.') continue;
        if (name.ends_with(".part")) parts.push_back(entry.path());
        else if (name.ends_with(".old")) asides.push_back(entry.path());
    }
    // A .part folder can hold a half-made pack or, when the process ended right after an exchange,
    // the old one; neither is needed.
    for (const fs::path& p : parts) fs::remove_all(p, ec);
    for (const fs::path& p : asides) {
        const std::string name = p.filename().string();
        // Drops the leading dot and the four characters of .old: ".p1.old" has 7, so 2 are taken
        // from position 1, giving "p1".
        const fs::path pack = addons / name.substr(1, name.size() - 5);
        struct stat st;
        // A missing pack folder means the swap stopped between its two renames, so the old pack
        // returns. If the folder is there, the one set aside is surplus.
        if (::lstat(pack.c_str(), &st) != 0 && errno == ENOENT) ::rename(p.c_str(), pack.c_str());
        else fs::remove_all(p, ec);
    }
}

namespace {
// The catalogue reads "addons.xml" through this library once it is linked in.
const bool kReaderRegistered = [] {
    AddonsPageDataSource::RegisterAddonsXmlReader();
    return true;
}();
}  // namespace

}  // namespace Data
