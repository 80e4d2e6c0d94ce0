/*
 * Receives photos shared by another app and adds them to the recent works. Activate stores the
 * share operation and asks for its items; LoadSharedItems lists them at once and lets a worker
 * decode the thumbnails, each posted back to the UI dispatcher. RefreshItems, run by the add
 * button, adds new photos to the recents store on a worker and then reports the share as
 * completed. The workers hold copies and shared pointers instead of the page, so they do not
 * depend on its lifetime.
 */
#include "app/ShareTargetPage.h"

#include <filesystem>

#include "app/Common/AppState.h"
#include "bridge/ImageLoading.h"
#include "bridge/RecentsStore.h"
#include "platform/Diagnostics.h"
#include "platform/Threading.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

namespace {

// The photo upright within 150 x 150, under the app's image loading lock.
bool LoadSharedThumbnail(const ui::StorageFilePtr& file, PixelBuffer& out) {
    std::lock_guard<std::recursive_mutex> lock(ImageLoadingLock());
    return LoadOrientedImage(file, out, 150) && out.pixels;
}

// A recent work made from this very photo: the same name and the same bytes.
bool IsKnownWork(const FolderPtr& recents, const std::vector<RecentRecord>& known, const ui::StorageFilePtr& item) {
    const std::wstring name = item->Name();
    std::vector<uint8_t> shared;
    bool read = false;
    for (const auto& r : known) {
        if (!recents || r.origImagePath != name || r.localImageFileName.empty()) continue;
        // The shared file is read at the first usable record with its name and at most once; with
        // no such record nothing is read. If it cannot be read, the photo counts as new.
        if (!read && !platform::ReadFileWhole(item->FsPath(), shared)) return false;
        read = true;
        std::vector<uint8_t> copy;
        if (platform::ReadFileWhole(recents->FsPath() / r.localImageFileName, copy) && copy == shared) return true;
    }
    return false;
}

bool IsFolderItem(const ui::StorageFilePtr& item) {
    // The error code keeps a failed check from throwing. Null and a failed check both give false,
    // so callers test for null first.
    std::error_code ec;
    return item && std::filesystem::is_directory(item->FsPath(), ec);
}

}  // namespace

SharedPhotoItem::SharedPhotoItem(std::wstring title, std::wstring path)
    : title_(std::move(title)), path_(std::move(path)) {
    Expose("Title", [this] { return ui::Box(title_); });
    Expose("Path", [this] { return ui::Box(path_); });
    Expose("Image", [this] { return ui::Inspectable(image_); });
}

ShareTargetPage::ShareTargetPage() {
    InitializeComponent("app/ShareTargetPage.xaml");
    FindName<ui::Button>("addButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        RefreshItems();
    };
    FindName<ui::ListView>("sharedList")->SetItemsSource(list_);
}

void ShareTargetPage::OnNavigatedTo(ui::NavigationEventArgs& e) {
    if (auto op = std::dynamic_pointer_cast<ui::ShareOperation>(e.Parameter)) Activate(op);
}

void ShareTargetPage::Activate(std::shared_ptr<ui::ShareOperation> operation) {
    operation_ = std::move(operation);
    // The operation is stored before this test, so the add button can still report a share without
    // files as completed.
    if (!operation_ || !operation_->Data || !operation_->Data->HasFormat(ui::StandardDataFormats::StorageItems))
        return;
    std::weak_ptr<ShareTargetPage> weak = std::static_pointer_cast<ShareTargetPage>(shared_from_this());
    operation_->Data->GetStorageItemsAsync([weak](std::vector<ui::StorageFilePtr> items) {
        if (auto page = weak.lock()) page->LoadSharedItems(std::move(items));
    });
}

void ShareTargetPage::LoadSharedItems(std::vector<ui::StorageFilePtr> items) {
    items_ = std::move(items);
    auto window = ui::Window::Peek();
    auto dispatcher = window ? window->Dispatcher() : nullptr;
    std::vector<std::pair<ui::StorageFilePtr, std::shared_ptr<SharedPhotoItem>>> shown;
    for (const auto& item : items_) {
        // Skipped only for display: items_ keeps every entry, so RefreshItems has to make the same
        // test.
        if (!item || IsFolderItem(item)) continue;
        std::wstring path = item->Path();
        if (path.empty()) path = item->Name() + item->FileType();
        const std::wstring name = std::filesystem::path(path).filename().wstring();
        auto entry = std::make_shared<SharedPhotoItem>(name, path);
        list_->Append(entry);
        shown.emplace_back(item, entry);
    }
    platform::RunOnThreadPool([shown, dispatcher] {
        for (const auto& [file, entry] : shown) {
            auto thumbnail = std::make_shared<PixelBuffer>();
            // A photo that fails to decode stays in the list without a picture. Without a
            // dispatcher nothing is decoded.
            if (!dispatcher || !LoadSharedThumbnail(file, *thumbnail)) continue;
            std::weak_ptr<SharedPhotoItem> weakEntry = entry;
            // The bitmap is made on the UI thread, and the shared pointer keeps the pixels alive
            // until then. The weak pointer drops a thumbnail whose entry is gone.
            dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [weakEntry, thumbnail] {
                if (auto e = weakEntry.lock())
                    e->SetImage(ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(*thumbnail)));
            });
        }
    });
}

void ShareTargetPage::RefreshItems() {
    if (adding_ || !operation_) return;
    // Stays set after the work is done, so a second click cannot add the same photos again.
    adding_ = true;
    auto items = items_;
    auto operation = operation_;
    auto window = ui::Window::Peek();
    auto dispatcher = window ? window->Dispatcher() : nullptr;
    platform::RunOnThreadPool([items, operation, dispatcher] {
        std::vector<RecentRecord> known;
        FolderPtr recentsFolder;
        try {
            recentsFolder = GetRecentsFolder();
            RecentsStore::Instance().LoadRecents(recentsFolder, known, false);
        } catch (const std::exception& e) {
            // Without the list every shared photo counts as new; the share goes on.
            platform::LogDiagnostic(std::string("share target: recent works not read: ") + e.what());
        }
        for (const auto& item : items) {
            if (!item || IsFolderItem(item)) continue;
            const std::wstring path = item->Path();
            if (IsKnownWork(recentsFolder, known, item)) continue;
            try {
                // Only photos that decode become recent works.
                PixelBuffer probe;
                // The decoded pixels serve only as a test and are thrown away; the store is given
                // the file itself.
                if (LoadSharedThumbnail(item, probe)) RecentsStore::Instance().AddSharedRecent(item, path, L"");
            } catch (...) {
                // A photo that cannot be copied stays out; the others go on.
            }
        }
        // Reported after the last item, even if none was added. Without a dispatcher the worker
        // reports it itself.
        auto report = [operation] { operation->ReportCompleted(); };
        if (dispatcher) dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, report);
        else report();
    });
}

}  // namespace Velmora_
