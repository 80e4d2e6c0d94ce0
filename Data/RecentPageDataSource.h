// The recent works, the examples and the photos offered on the share page,
// with a cache of thumbnails and previews rendered on demand.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Data/CatalogItemBase.h"
#include "Data/DispatchedSource.h"
#include "app/Common/BindableBase.h"
#include "bridge/PixelBuffer.h"
#include "bridge/RecentsStore.h"
#include "platform/Threading.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"

namespace Velmora_::Data {

class RecentPageDataSource;
class StartPageDataSource;

class RecentsPageDataItem : public CatalogItemBase {
public:
    RecentsPageDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring path,
                        std::wstring description, std::weak_ptr<RecentPageDataSource> source = {});

    // From the preview cache (the preview, else the unedited thumbnail, else
    // the placeholder) unless usePreviewCache is off.
    ui::WriteableBitmapPtr Image() const;
    void SetImage(const ui::WriteableBitmapPtr& v);
    const std::wstring& Path() const { return path_; }
    void SetPath(const std::wstring& v) { SetProperty(path_, v, "Path"); }
    int32_t shadowHeight() const { return shadowHeight_; }
    int32_t shadowWidth() const { return shadowWidth_; }
    ui::Visibility componentsVisibility() const {
        return image_ ? ui::Visibility::Visible : ui::Visibility::Collapsed;
    }
    bool IsVisible() const { return isVisible_; }
    void SetIsVisible(bool v) { Store(isVisible_, v, "IsVisible"); }
    bool IsSample() const { return isSample_; }
    void SetIsSample(bool v) { Store(isSample_, v, "IsSample"); }
    bool usePreviewCache() const { return usePreviewCache_; }
    void SetusePreviewCache(bool v) { Store(usePreviewCache_, v, "usePreviewCache"); }

private:
    std::weak_ptr<RecentPageDataSource> source_;
    std::wstring path_;
    ui::WriteableBitmapPtr image_;
    int32_t shadowHeight_ = 0, shadowWidth_ = 0;
    bool isVisible_ = true, isSample_ = false, usePreviewCache_ = true;
};
using RecentsPageDataItemPtr = std::shared_ptr<RecentsPageDataItem>;

// The text a list shows for a work's saved image: its file name ("/" and
// "\" both separate folders), "Unsaved" when there is none.
std::wstring SavedImageLabel(const std::wstring& savedImagePath);

class RecentPageDataSource : public DispatchedSource {
public:
    RecentPageDataSource();
    static std::shared_ptr<RecentPageDataSource> GetInstance();
    // The share page's own instance.
    static std::shared_ptr<RecentPageDataSource> GetShareInstance();

    using ItemList = ui::ObservableVector<RecentsPageDataItem>;
    const std::shared_ptr<ItemList>& AllRecent() const { return allRecent_; }
    const std::shared_ptr<ItemList>& AllSamples() const { return allSamples_; }
    const std::shared_ptr<ItemList>& ListForShare() const { return listForShare_; }
    RecentsPageDataItemPtr SelectedRecent() const { return selectedRecent_; }
    void SetSelectedRecent(const RecentsPageDataItemPtr& v) {
        selectedRecent_ = v;
        OnPropertyChanged("SelectedRecent");
    }

    void Load(std::shared_ptr<platform::CoreDispatcher> dispatcher);
    void UpdateItems();
    void AddRecent(const FilePtr& file, const std::wstring& origImagePath, const std::wstring& savedImagePath,
                   const std::wstring& localImageFileName, const morvex::OperationHistory& history,
                   bool isCollageImage, bool storeOnly);
    // Decodes the photo and adds it as a new work; false when it cannot be decoded.
    bool AddRecentFromShareTarget(const FilePtr& file, const std::wstring& sourcePath, const std::wstring& path2,
                                  const std::wstring& path3);
    void DeleteRecent(const RecentsPageDataItemPtr& item);
    // Takes works the store no longer holds off the list and the start page
    // (from any thread; done on the data source's dispatcher).
    void ForgetRecents(std::vector<std::wstring> names);
    void DeleteAllRecents();
    // (unedited thumbnail, preview) of a work; the placeholder twice while
    // they are rendered (the first request starts the rendering).
    std::pair<ui::WriteableBitmapPtr, ui::WriteableBitmapPtr> GetImages(const std::wstring& name, bool isSample);

    void AddItemFromRecord(const RecentRecord& record, bool isSample);
    ui::WriteableBitmapPtr Placeholder() const;

    // The start page whose tiles follow this list: the one set, else the
    // application's; none for the share page's instance.
    void SetStartPage(std::weak_ptr<StartPageDataSource> startPage) { startPage_ = std::move(startPage); }
    void SetUpdatesStartPage(bool v) { updatesStartPage_ = v; }
    int RenderCount() const { return renders_.load(); }

private:
    struct PreviewCacheEntry {
        std::wstring name;
        ui::WriteableBitmapPtr unedited;
        ui::WriteableBitmapPtr preview;
    };
    std::shared_ptr<RecentPageDataSource> Self();
    std::shared_ptr<StartPageDataSource> StartPage() const;
    void LoadPlaceholder();
    void RenderWork(const std::wstring& name, bool isSample);
    void StorePreview(const std::wstring& name, bool isSample, PixelBuffer& unedited, PixelBuffer* preview);

    std::shared_ptr<ItemList> allRecent_ = std::make_shared<ItemList>();
    std::shared_ptr<ItemList> allSamples_ = std::make_shared<ItemList>();
    std::shared_ptr<ItemList> listForShare_ = std::make_shared<ItemList>();
    RecentsPageDataItemPtr selectedRecent_;

    std::weak_ptr<StartPageDataSource> startPage_;
    bool updatesStartPage_ = true;

    mutable std::mutex lock_;  // placeholder and preview cache
    ui::WriteableBitmapPtr placeholder_;
    bool placeholderLoading_ = false;
    std::vector<PreviewCacheEntry> cache_;
    std::atomic<int> renders_{0};
};

}  // namespace Velmora_::Data
