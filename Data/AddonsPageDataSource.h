// The bindable list of content packs, the installed state in "addons.xml",
// and a pack's way from a download request to its files in "Addons/<key>/"
// and the refreshed lists.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/Common/BindableBase.h"
#include "content/AddonsMgr.h"
#include "content/downloader/Downloader.h"
#include "platform/Threading.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"

namespace Data {

class AddonsPageDataItem : public Common::BindableBase {
public:
    AddonsPageDataItem(std::wstring uniqueId, std::wstring title);
    static const ui::TypeInfo& StaticType();
    const ui::TypeInfo& Type() const override { return StaticType(); }

    const std::wstring& UniqueId() const { return uniqueId_; }
    void SetUniqueId(const std::wstring& v) { SetProperty(uniqueId_, v, "UniqueId"); }
    const std::wstring& Title() const { return title_; }
    void SetTitle(const std::wstring& v) { SetProperty(title_, v, "Title"); }
    const std::wstring& Subtitle() const { return subtitle_; }
    void SetSubtitle(const std::wstring& v) { SetProperty(subtitle_, v, "Subtitle"); }
    const ui::ImageSourcePtr& AddonIcon() const { return addonIcon_; }
    void SetAddonIcon(const ui::ImageSourcePtr& v) { SetProperty(addonIcon_, v, "AddonIcon"); }
    const std::wstring& Path() const { return path_; }
    void SetPath(const std::wstring& v) { SetProperty(path_, v, "Path"); }
    const std::wstring& Xml() const { return xml_; }
    void SetXml(const std::wstring& v) { SetProperty(xml_, v, "Xml"); }
    const std::wstring& Description() const { return description_; }
    void SetDescription(const std::wstring& v) { SetProperty(description_, v, "Description"); }
    const std::wstring& PackSize() const { return packSize_; }
    void SetPackSize(const std::wstring& v) { SetProperty(packSize_, v, "PackSize"); }
    ui::Visibility ProgressVisibility() const { return progressVisibility_; }
    void SetProgressVisibility(ui::Visibility v) { SetProperty(progressVisibility_, v, "ProgressVisibility"); }
    const std::wstring& Content() const { return content_; }
    void SetContent(const std::wstring& v) { SetProperty(content_, v, "Content"); }
    ui::Visibility DescriptionVisibility() const { return descriptionVisibility_; }
    void SetDescriptionVisibility(ui::Visibility v) { SetProperty(descriptionVisibility_, v, "DescriptionVisibility"); }
    ui::Visibility InstallStatusVisibility() const { return installStatusVisibility_; }
    void SetInstallStatusVisibility(ui::Visibility v) {
        SetProperty(installStatusVisibility_, v, "InstallStatusVisibility");
    }

private:
    std::wstring uniqueId_, title_, subtitle_;
    ui::ImageSourcePtr addonIcon_;
    std::wstring path_, xml_, description_, packSize_;
    ui::Visibility progressVisibility_ = ui::Visibility::Collapsed;
    std::wstring content_;
    ui::Visibility descriptionVisibility_ = ui::Visibility::Visible;
    ui::Visibility installStatusVisibility_ = ui::Visibility::Collapsed;
};
using AddonsPageDataItemPtr = std::shared_ptr<AddonsPageDataItem>;

// A group is an item with the list of its items.
class AddonsPageDataGroup : public AddonsPageDataItem {
public:
    AddonsPageDataGroup(std::wstring uniqueId, std::wstring title);
    static const ui::TypeInfo& StaticType();
    const ui::TypeInfo& Type() const override { return StaticType(); }
    const std::shared_ptr<ui::ObservableVector<AddonsPageDataItem>>& Items() const { return items_; }

private:
    std::shared_ptr<ui::ObservableVector<AddonsPageDataItem>> items_;
};
using AddonsPageDataGroupPtr = std::shared_ptr<AddonsPageDataGroup>;
using AddonsGroupVector = ui::ObservableVector<AddonsPageDataGroup>;

// Status texts of a pack's item.
inline constexpr const wchar_t* kPackDownloadingText = L"Downloading...";
inline constexpr const wchar_t* kPackInstalledText = L"Installed";
inline constexpr const wchar_t* kPackFailedText = L"Failed. Please try to download later.";

class AddonsPageDataSource : public Common::BindableBase {
public:
    AddonsPageDataSource();
    static const ui::TypeInfo& StaticType();
    const ui::TypeInfo& Type() const override { return StaticType(); }

    // The application resource "AddonsPageDataSource", fetched once.
    static std::shared_ptr<AddonsPageDataSource> GetInstance();

    const std::shared_ptr<AddonsGroupVector>& AllAddons() const { return allAddons_; }
    const std::shared_ptr<AddonsGroupVector>& EditorAddons() const { return editorAddons_; }
    const std::shared_ptr<AddonsGroupVector>& PicFramesAddons() const { return picFramesAddons_; }
    // The first item of any group of AllAddons with this UniqueId; null when none.
    AddonsPageDataItemPtr FindItem(const std::wstring& id) const;
    // Stores the UI dispatcher and posts the building of the three groups to it.
    void LoadAddons(std::shared_ptr<platform::CoreDispatcher> dispatcher);
    // Starts the pack's download and installation (UI thread). Nothing
    // happens for a key without an item or while the pack is on its way.
    void DownloadAddon(const std::wstring& id);
    std::shared_ptr<platform::CoreDispatcher> Dispatcher() const;
    // True from DownloadAddon until the pack's item shows it installed or failed.
    bool IsPackOnItsWay(const std::wstring& key) const;

    // The catalogue's "addons.xml" reader, registered when this library is
    // linked in (again by RegisterAddonsXmlReader): once per process, removes
    // stale staging folders, then reads the installed flags into mgr.
    static void LoadAddonsXml(morvex::IAddonsMgr& mgr);
    static void RegisterAddonsXmlReader();
    // Raises the flags of the packs that "addons.xml" marks installed.
    static void ReadAddonsXml(morvex::IAddonsMgr& mgr);
    // Writes the catalogue's whole installed state to "addons.xml" through a
    // temporary file renamed over it; false when it was not written.
    static bool SaveAddonsXml();
    // Removes "Addons/.<key>.part" staging folders an interrupted
    // installation left, and puts back a pack folder set aside for a swap.
    static void RemoveStaleStaging();
    // Test hook: runs between the write of the temporary "addons.xml" and
    // its rename; null for none.
    static void SetBeforeAddonsXmlRename(std::function<void()> hook);

    // Installation steps (work item): the split into the staging folder and
    // its swap over the pack folder, then FinishInstall; true when installed.
    static bool SplitPackFile(const std::string& key, const std::filesystem::path& packFile, int64_t size,
                              const std::vector<morvex::AddonPackFile>& files,
                              const std::function<void(int percent)>& progress);

    class OnProgressDownload;
    class OnCompleteDownload;

private:
    void BuildGroups(const std::vector<std::string>& keys);
    void InstallPack(const std::wstring& key, std::shared_ptr<platform::StorageFile> file, int64_t size,
                     const std::vector<morvex::AddonPackFile>& files);
    void FinishInstall(const std::wstring& key);
    void ReportInstallFailed(const std::wstring& key);
    void ReportInstallProgress(const std::wstring& key, int percent);
    void ShowPackInstalled(const std::wstring& key);
    void ShowPackFailed(const std::wstring& key);
    void ShowPackProgress(const std::wstring& key, int percent);
    void Post(std::function<void(AddonsPageDataSource&)> step);

    std::shared_ptr<AddonsGroupVector> allAddons_, editorAddons_, picFramesAddons_;
    mutable std::mutex mutex_;
    std::shared_ptr<platform::CoreDispatcher> dispatcher_;
    std::set<std::wstring> onItsWay_;
};
using AddonsPageDataSourcePtr = std::shared_ptr<AddonsPageDataSource>;

class AddonsPageDataSource::OnProgressDownload : public Velmora_::CDownloader::OnProgressHandler {
public:
    OnProgressDownload(std::weak_ptr<AddonsPageDataSource> source, std::string key)
        : source_(std::move(source)), key_(std::move(key)) {}
    void OnProgress(int percent, int scale) override;

private:
    std::weak_ptr<AddonsPageDataSource> source_;
    std::string key_;
};

class AddonsPageDataSource::OnCompleteDownload : public Velmora_::CDownloader::OnCompleteHandler {
public:
    OnCompleteDownload(std::weak_ptr<AddonsPageDataSource> source, std::string key, std::wstring address,
                       int64_t size, std::vector<morvex::AddonPackFile> files)
        : source_(std::move(source)),
          key_(std::move(key)),
          address_(std::move(address)),
          size_(size),
          files_(std::move(files)) {}
    void OnComplete(std::shared_ptr<platform::StorageFile> file) override;

private:
    std::weak_ptr<AddonsPageDataSource> source_;
    std::string key_;
    std::wstring address_;
    int64_t size_;
    std::vector<morvex::AddonPackFile> files_;
};

}  // namespace Data
