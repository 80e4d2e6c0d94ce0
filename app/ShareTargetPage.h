// The page shown when another app shares photos into this one: the shared
// photos with their thumbnails, added to the recent works on confirmation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Common/BindableBase.h"
#include "platform/ui/App.h"
#include "platform/ui/Media.h"
#include "platform/ui/Services.h"

namespace Velmora_ {

// One shared photo as the page lists it.
class SharedPhotoItem : public Common::BindableBase {
public:
    SharedPhotoItem(std::wstring title, std::wstring path);
    const std::wstring& Title() const { return title_; }
    const std::wstring& Path() const { return path_; }
    const ui::WriteableBitmapPtr& Image() const { return image_; }
    void SetImage(const ui::WriteableBitmapPtr& v) { SetProperty(image_, v, "Image"); }

private:
    std::wstring title_, path_;
    ui::WriteableBitmapPtr image_;
};
using SharedPhotoList = ui::ObservableVector<SharedPhotoItem>;

class ShareTargetPage : public ui::Page {
public:
    ShareTargetPage();
    void OnNavigatedTo(ui::NavigationEventArgs& e) override;

    void Activate(std::shared_ptr<ui::ShareOperation> operation);
    // Adds the shared photos that are not recent works yet and ends the share.
    void RefreshItems();
    const std::shared_ptr<SharedPhotoList>& Items() const { return list_; }

private:
    void LoadSharedItems(std::vector<ui::StorageFilePtr> items);

    std::shared_ptr<ui::ShareOperation> operation_;
    std::vector<ui::StorageFilePtr> items_;
    std::shared_ptr<SharedPhotoList> list_ = std::make_shared<SharedPhotoList>();
    bool adding_ = false;
};

}  // namespace Velmora_
