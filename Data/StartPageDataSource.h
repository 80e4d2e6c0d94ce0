// The start page's model: the collage tools, the newest photos of the
// picture folder, the recent works and the examples, the picture folder's
// photos for the editor's previous and next buttons, and two layout numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Data/CatalogItemBase.h"
#include "Data/DispatchedSource.h"
#include "app/Common/BindableBase.h"
#include "bridge/StorageLocations.h"
#include "platform/Threading.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"

namespace Velmora_::Data {

class RecentPageDataSource;

class StartPageDataItem : public CatalogItemBase {
public:
    StartPageDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring path,
                      std::wstring description);

    ui::WriteableBitmapPtr OrigImage() const { return origImage_; }
    void SetOrigImage(const ui::WriteableBitmapPtr& v);
    ui::WriteableBitmapPtr Image() const { return image_; }
    void SetImage(const ui::WriteableBitmapPtr& v);
    const std::wstring& Path() const { return path_; }
    void SetPath(const std::wstring& v) { SetProperty(path_, v, "Path"); }
    ui::Visibility componentsVisibility() const { return componentsVisibility_; }
    void SetcomponentsVisibility(ui::Visibility v) { Store(componentsVisibility_, v, "componentsVisibility"); }
    ui::Visibility logoVisibility() const {
        return componentsVisibility_ == ui::Visibility::Collapsed ? ui::Visibility::Visible : ui::Visibility::Collapsed;
    }
    bool IsVisible() const { return isVisible_; }
    void SetIsVisible(bool v) { Store(isVisible_, v, "IsVisible"); }
    bool IsFileFromPictures() const { return isFileFromPictures_; }
    void SetIsFileFromPictures(bool v) { Store(isFileFromPictures_, v, "IsFileFromPictures"); }
    bool IsSample() const { return isSample_; }
    void SetIsSample(bool v) { Store(isSample_, v, "IsSample"); }
    bool IsPicframe() const { return isPicframe_; }
    void SetIsPicframe(bool v) { Store(isPicframe_, v, "IsPicframe"); }
    bool IsFreeCollage() const { return isFreeCollage_; }
    void SetIsFreeCollage(bool v) { Store(isFreeCollage_, v, "IsFreeCollage"); }
    bool IsMirror() const { return isMirror_; }
    void SetIsMirror(bool v) { Store(isMirror_, v, "IsMirror"); }

private:
    std::wstring path_;
    ui::WriteableBitmapPtr origImage_, image_;
    ui::Visibility componentsVisibility_ = ui::Visibility::Collapsed;
    bool isVisible_ = true, isFileFromPictures_ = false, isSample_ = false, isPicframe_ = false,
         isFreeCollage_ = false, isMirror_ = false;
};
using StartPageDataItemPtr = std::shared_ptr<StartPageDataItem>;

class StartPageDataGroup : public Common::DataGroup<StartPageDataItem> {
public:
    using Common::DataGroup<StartPageDataItem>::DataGroup;
    ui::Visibility ViewAllVisibility() const { return viewAllVisibility_; }
    void SetViewAllVisibility(ui::Visibility v) { Store(viewAllVisibility_, v, "ViewAllVisibility"); }
    ui::Thickness groupMargin() const { return groupMargin_; }
    void SetgroupMargin(ui::Thickness v) { Store(groupMargin_, v, "groupMargin"); }

private:
    ui::Visibility viewAllVisibility_ = ui::Visibility::Collapsed;
    ui::Thickness groupMargin_{};
};
using StartPageDataGroupPtr = std::shared_ptr<StartPageDataGroup>;

// Whether a file name ends in one of the photo extensions the start page
// lists (jpeg, jpg, png, tiff, tif, bmp; any letter case).
bool IsListedPictureName(const std::wstring& name);
// Rows or columns of the tile grid for a window of that size.
int32_t GridRowColumnCountFor(double width, double height);
// A package image ("ms-appx:///Assets/x.png") decoded into a bitmap; null
// when it cannot be read.
ui::WriteableBitmapPtr LoadAssetBitmapSync(const std::wstring& uri);

class StartPageDataSource : public DispatchedSource {
public:
    StartPageDataSource();
    static std::shared_ptr<StartPageDataSource> GetInstance();

    using GroupList = ui::ObservableVector<StartPageDataGroup>;
    const std::shared_ptr<GroupList>& AllItems() const { return allItems_; }
    // The picture folder's photos, newest first; replaced on the UI thread only.
    const std::vector<FilePtr>& AllFiles() const { return allFiles_; }
    int32_t StartPageGridRowColumnCount() const { return gridCount_; }
    void SetStartPageGridRowColumnCount(int32_t v) { SetProperty(gridCount_, v, "StartPageGridRowColumnCount"); }
    int32_t StartPageTileSize() const { return tileSize_; }
    void SetStartPageTileSize(int32_t v) { SetProperty(tileSize_, v, "StartPageTileSize"); }

    // Scans the folder on the calling (worker) thread; the results reach the
    // lists through the dispatcher. Never throws.
    void LoadPicturesLibrary(const FolderPtr& folder);
    void BuildToolTiles(std::shared_ptr<platform::CoreDispatcher> dispatcher);
    void PostRecentGroup(bool examples);
    void InvalidateTileImages();
    void RefreshRecentTiles();
    void UpdateRecentTile(const std::wstring& name, bool examples, const ui::WriteableBitmapPtr& unedited,
                          const ui::WriteableBitmapPtr& preview);
    void AddRecentTile(const std::wstring& name);
    void RemoveRecentTile(const std::wstring& name);
    void HideExamples();
    void ShowExamples();
    int32_t RecentGroupLimit() const;
    StartPageDataGroupPtr GetGroup(const std::wstring& uniqueId) const;
    StartPageDataGroupPtr GetPicturesGroup() const;
    void ReloadPictures();
    FilePtr GetPreviousPicture() const;
    FilePtr GetNextPicture() const;

    void SetRecentPage(std::weak_ptr<RecentPageDataSource> recents) { recents_ = std::move(recents); }
    StartPageDataGroupPtr KeptAsideExamples() const { return keptExamples_; }

private:
    std::shared_ptr<StartPageDataSource> Self();
    std::shared_ptr<RecentPageDataSource> Recents() const;
    StartPageDataGroupPtr NewRecentGroup(bool examples) const;
    StartPageDataItemPtr NewWorkTile(const std::wstring& title, bool examples) const;
    int32_t IndexOfPicture(int32_t delta, FilePtr& out) const;

    std::shared_ptr<GroupList> allItems_ = std::make_shared<GroupList>();
    std::vector<FilePtr> allFiles_;
    int32_t gridCount_ = 3;
    int32_t tileSize_ = 100;
    StartPageDataGroupPtr keptExamples_;
    std::weak_ptr<RecentPageDataSource> recents_;
    ui::WriteableBitmapPtr browseIcon_, cameraIcon_, picframesIcon_, freeCollageIcon_, mirrorIcon_;
};

}  // namespace Velmora_::Data
