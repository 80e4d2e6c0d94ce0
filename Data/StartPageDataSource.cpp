/*
 * Fills one observable list of tile groups for the UI and keeps it in step with the picture
 * folder, the recent works and the examples setting. The folder scan runs on the caller's thread
 * and posts its results to the dispatcher. BuildToolTiles has to come first, because it stores the
 * dispatcher and posts the two fixed groups that later posts expect at positions 0 and 1. Photo,
 * recent and example tiles are found again by title. The methods that add, remove, hide or show
 * tiles change the lists directly, so they belong on the UI thread.
 */
#include "Data/StartPageDataSource.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <exception>
#include <filesystem>

#include "Data/RecentPageDataSource.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "app/Common/FileNaming.h"
#include "bridge/AlgorithmW.h"
#include "bridge/ImageLoading.h"
#include "bridge/OperationImages.h"
#include "bridge/PixelBuffer.h"
#include "platform/ui/App.h"

namespace Velmora_::Data {

namespace {

// Caps the photo tiles only; allFiles_ still receives each listed photo, so the previous and next
// buttons can go past the seventh.
constexpr int kPictureTiles = 7;

std::wstring Lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

std::wstring FolderTitle(const FolderPtr& folder) { return folder ? folder->Name() : L""; }

}  // namespace

bool IsListedPictureName(const std::wstring& name) {
    // The last dot decides: "trip.2.JPG" gives "jpg" and is listed, while a name ending in a dot
    // gives an empty extension and is not.
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    const std::wstring ext = Lower(name.substr(dot + 1));
    for (const wchar_t* e : {L"jpeg", L"jpg", L"png", L"tiff", L"tif", L"bmp"})
        if (ext == e) return true;
    return false;
}

int32_t GridRowColumnCountFor(double width, double height) {
    // The cast drops the fraction, so a smaller side of 400.9 counts as 400 and is not above the
    // limit. 800 x 600 gives 3, 640 x 360 gives 2, and 360 x 640 gives 3 because it is taller than
    // wide.
    const int32_t smaller = static_cast<int32_t>(std::min(width, height));
    return (smaller > 400 || height > width) ? 3 : 2;
}

ui::WriteableBitmapPtr LoadAssetBitmapSync(const std::wstring& uri) {
    try {
        std::wstring path = uri;
        const std::wstring scheme = L"ms-appx:///";
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A path without the scheme is taken as relative to the package folder as it stands.
        if (path.rfind(scheme, 0) == 0) path = path.substr(scheme.size());
        auto package = platform::Package::Current().InstalledLocation();
        const auto file = platform::ResolveInside(package->FsPath(), path);
        if (!file || !std::filesystem::is_regular_file(*file)) return nullptr;
        auto storageFile = std::make_shared<platform::StorageFile>(*file, package->FsPath(), true);
        PixelBuffer pixels;
        if (!LoadOrientedImage(storageFile, pixels, 0) || !pixels.pixels) return nullptr;
        return ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(pixels));
    } catch (const std::exception&) {
        // An unreadable asset costs one picture, not the whole build, since callers accept null: a
        // tool tile skips SetImage, and SetOrigImage(null) on a new tile returns early.
        return nullptr;
    }
}

// ---- items ----

StartPageDataItem::StartPageDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle,
                                     std::wstring path, std::wstring description)
    : CatalogItemBase(std::move(uniqueId), std::move(title), std::move(subtitle), std::move(description)),
      path_(std::move(path)) {
    Expose("Image", [this] { return ui::Inspectable(image_); });
    Expose("OrigImage", [this] { return ui::Inspectable(origImage_); });
    Expose("componentsVisibility", [this] { return ui::Box(componentsVisibility_); });
    // Derived from componentsVisibility_ as its opposite, so it has no field of its own. A new
    // tile starts with the logo visible and the components collapsed.
    Expose("logoVisibility", [this] { return ui::Box(logoVisibility()); });
}

void StartPageDataItem::SetOrigImage(const ui::WriteableBitmapPtr& v) {
    // A new tile already holds null, so setting null on it changes nothing and leaves the logo
    // showing.
    if (origImage_ == v) return;
    origImage_ = v;
    componentsVisibility_ = ui::Visibility::Visible;
    OnPropertyChanged("OrigImage");
    OnPropertyChanged("componentsVisibility");
}

void StartPageDataItem::SetImage(const ui::WriteableBitmapPtr& v) {
    if (image_ == v) return;
    image_ = v;
    // Set before the notifications go out, so a listener that reads either visibility gets the new
    // state.
    componentsVisibility_ = ui::Visibility::Visible;
    for (const char* name : {"Image", "logoVisibility", "componentsVisibility"}) OnPropertyChanged(name);
}

// ---- source ----

StartPageDataSource::StartPageDataSource() {
    Expose("AllItems", [this] { return ui::Inspectable(allItems_); });
    Expose("StartPageGridRowColumnCount", [this] { return ui::Box(gridCount_); });
    Expose("StartPageTileSize", [this] { return ui::Box(tileSize_); });
}

std::shared_ptr<StartPageDataSource> StartPageDataSource::GetInstance() {
    return Instance<StartPageDataSource>("StartPageDataSource");
}

std::shared_ptr<StartPageDataSource> StartPageDataSource::Self() { return SelfAs<StartPageDataSource>(); }

// Prefers the source handed in through SetRecentPage and falls back to the shared instance. The
// result can be null, so each caller has to test it.
std::shared_ptr<RecentPageDataSource> StartPageDataSource::Recents() const {
    if (auto r = recents_.lock()) return r;
    try {
        return RecentPageDataSource::GetInstance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Read from the settings at each call, so the setting must be changed before HideExamples or
// ShowExamples runs; both work out their tile counts from this number.
int32_t StartPageDataSource::RecentGroupLimit() const { return AppSettings::Instance().GetShowExamples() ? 9 : 18; }

StartPageDataGroupPtr StartPageDataSource::GetGroup(const std::wstring& uniqueId) const {
    return FindGroupIn(*allItems_, uniqueId);
}

StartPageDataGroupPtr StartPageDataSource::GetPicturesGroup() const { return GetGroup(L"Pictures"); }

// Decodes the icons on the calling thread, then posts the two fixed groups, the photos, the
// examples and the recent works, relying on the posts to run in that order.
void StartPageDataSource::BuildToolTiles(std::shared_ptr<platform::CoreDispatcher> dispatcher) {
    // Must precede the scan below, because LoadPicturesLibrary returns at once when there is no
    // dispatcher.
    SetDispatcher(std::move(dispatcher));
    browseIcon_ = LoadAssetBitmapSync(L"ms-appx:///Assets/browse.png");
    cameraIcon_ = LoadAssetBitmapSync(L"ms-appx:///Assets/camera.png");
    picframesIcon_ = LoadAssetBitmapSync(L"ms-appx:///Assets/picframes.png");
    freeCollageIcon_ = LoadAssetBitmapSync(L"ms-appx:///Assets/freeCollage.png");
    mirrorIcon_ = LoadAssetBitmapSync(L"ms-appx:///Assets/mirror.png");
    FolderPtr folder;
    try {
        folder = GetInputFolder();
    } catch (const std::exception&) {
        // Without a folder the Pictures group still appears, with an empty title and just its two
        // tool tiles.
        folder = nullptr;
    }
    auto self = Self();
    const std::wstring folderTitle = FolderTitle(folder);
    Post([self, folderTitle] {
        auto collage = std::make_shared<StartPageDataGroup>(
            L"Collage", ui::GetLocalizedString(L"Resources/sCollage", L"Collage"), L"Collage", L"", L"");
        auto tile = [](const wchar_t* id, const ui::WriteableBitmapPtr& icon) {
            // Tool tiles have an empty title, so the search by file name in LoadPicturesLibrary
            // cannot mistake one for a photo.
            auto t = std::make_shared<StartPageDataItem>(id, L"", L"", L"", L"");
            if (icon) t->SetImage(icon);
            return t;
        };
        auto picframes = tile(L"Collage Item", self->picframesIcon_);
        picframes->SetIsPicframe(true);
        auto freeCollage = tile(L"Free Collage Item", self->freeCollageIcon_);
        freeCollage->SetIsFreeCollage(true);
        auto mirror = tile(L"Mirror Item", self->mirrorIcon_);
        mirror->SetIsMirror(true);
        collage->Items()->Append(picframes);
        collage->Items()->Append(freeCollage);
        collage->Items()->Append(mirror);
        self->allItems_->Append(collage);
        auto pictures = std::make_shared<StartPageDataGroup>(L"Pictures", folderTitle, L"Pictures", L"", L"");
        // Browse and Camera take positions 0 and 1 in the group; ReloadPictures relies on this
        // when it clears everything from position 2 on.
        pictures->Items()->Append(tile(L"Browse Item", self->browseIcon_));
        pictures->Items()->Append(tile(L"Camera Item", self->cameraIcon_));
        self->allItems_->Append(pictures);
    });
    LoadPicturesLibrary(folder);
    // Both groups are inserted at position 2, so the one posted last ends up in front: Recent at
    // 2, with Examples pushed to 3.
    PostRecentGroup(true);
    PostRecentGroup(false);
}

void StartPageDataSource::LoadPicturesLibrary(const FolderPtr& folder) {
    if (!Dispatcher() || !folder) return;
    try {
        struct Kept {
            FilePtr file;
            std::filesystem::file_time_type modified;
        };
        std::vector<Kept> kept;
        for (const FilePtr& file : folder->GetFiles()) {
            if (!IsListedPictureName(file->Name())) continue;
            std::error_code ec;
            // The error_code overload does not throw, so a file that vanished after the listing is
            // skipped instead of ending the scan.
            const auto modified = std::filesystem::last_write_time(file->FsPath(), ec);
            if (ec) continue;
            kept.push_back(Kept{file, modified});
        }
        if (kept.empty()) return;
        // Newest first; photos with the same time keep the order in which the folder listed them.
        std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.modified > b.modified; });
        std::vector<FilePtr> files;
        for (const Kept& k : kept) files.push_back(k.file);
        auto self = Self();
        // The list is swapped on the UI thread, where bindings read it.
        Post([self, files] { self->allFiles_ = files; });

        // Decoded once and shared by all the placeholder tiles.
        auto placeholder = LoadAssetBitmapSync(L"ms-appx:///Assets/i_start.png");
        // Three photos give 3 tiles, forty give 7.
        const std::size_t shown = std::min<std::size_t>(files.size(), kPictureTiles);
        // All placeholders are posted before the first decode, so the tiles appear in their final
        // order at once and fill in as the pictures become ready.
        for (std::size_t i = 0; i < shown; ++i) {
            const std::wstring name = files[i]->Name();
            Post([self, name, placeholder] {
                // Looked up when the post runs, since the list may have changed since it was
                // queued.
                auto group = self->GetPicturesGroup();
                if (!group) return;
                auto tile = std::make_shared<StartPageDataItem>(name, name, L"", L"", L"placeholder");
                tile->SetIsFileFromPictures(true);
                tile->SetOrigImage(placeholder);
                group->Items()->Append(tile);
            });
        }
        for (std::size_t i = 0; i < shown; ++i) {
            auto pixels = std::make_shared<PixelBuffer>();
            bool ok = false;
            {
                // Held for the decode alone and released before posting, so other users of the
                // lock can get in between two photos.
                std::lock_guard<std::recursive_mutex> lock(ImageLoadingLock());
                ok = LoadOrientedImage(files[i], *pixels, 150) && pixels->pixels;
            }
            // A photo that fails to decode keeps its placeholder tile.
            if (!ok) continue;
            const std::wstring name = files[i]->Name();
            Post([self, name, pixels] {
                auto group = self->GetPicturesGroup();
                if (!group) return;
                for (const auto& tile : group->Items()->Items()) {
                    if (tile->Title() != name) continue;
                    tile->SetOrigImage(ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(*pixels)));
                    break;
                }
                // Releases the pixels as soon as they have been used, also when no tile had that
                // title.
                pixels->Free();
            });
        }
    } catch (...) {
        // The scan ends quietly, keeping what it posted.
    }
}

// Makes an empty group without adding it to allItems_; the caller decides where it goes and fills
// it.
StartPageDataGroupPtr StartPageDataSource::NewRecentGroup(bool examples) const {
    auto group = examples ? std::make_shared<StartPageDataGroup>(
                                L"Examples", ui::GetLocalizedString(L"Resources/sSamplesTitle", L"Examples"),
                                L"View All", L"", L"")
                          : std::make_shared<StartPageDataGroup>(
                                L"Recent", ui::GetLocalizedString(L"Resources/sRecentWorksTitle", L"Recent Works"),
                                L"View All", L"", L"");
    if (examples) group->SetgroupMargin(ui::Thickness(40, 0, 0, 0));
    group->SetViewAllVisibility(ui::Visibility::Visible);
    return group;
}

// The title serves as the id too. Of the cached pair, the first image is the unedited one and the
// second the preview, the same order UpdateRecentTile takes them in.
StartPageDataItemPtr StartPageDataSource::NewWorkTile(const std::wstring& title, bool examples) const {
    auto tile = std::make_shared<StartPageDataItem>(title, title, L"", L"", L"");
    if (auto recents = Recents()) {
        auto images = recents->GetImages(title, examples);
        tile->SetOrigImage(images.first);
        tile->SetImage(images.second);
    }
    if (examples) tile->SetIsSample(true);
    return tile;
}

void StartPageDataSource::PostRecentGroup(bool examples) {
    auto self = Self();
    Post([self, examples] {
        auto recents = self->Recents();
        if (!recents) return;
        const auto& list = examples ? recents->AllSamples()->Items() : recents->AllRecent()->Items();
        // An empty list gets no group, which matches RemoveRecentTile dropping the group along
        // with its last tile.
        if (list.empty()) return;
        auto group = self->NewRecentGroup(examples);
        // Places the group behind Collage and Pictures; the minimum keeps the index valid if the
        // list is shorter than two.
        const std::size_t at = std::min<std::size_t>(2, self->allItems_->Size());
        if (!examples || AppSettings::Instance().GetShowExamples()) {
            self->allItems_->InsertAt(at, group);
        } else {
            // Hidden examples are still built and set aside, so ShowExamples can put the group
            // back without making it again.
            self->keptExamples_ = group;
        }
        const auto limit = static_cast<std::size_t>(self->RecentGroupLimit());
        const auto items = list;  // the tiles ask the cache, which may post
        for (std::size_t i = 0; i < items.size() && i < limit; ++i)
            group->Items()->Append(self->NewWorkTile(items[i]->Title(), examples));
    });
}

// Moves a work to the front, creating the Recent group if needed. The recent list must already
// contain the name, because the new tile is made only when it is found there.
void StartPageDataSource::AddRecentTile(const std::wstring& name) {
    auto group = GetGroup(L"Recent");
    if (!group) {
        group = NewRecentGroup(false);
        allItems_->InsertAt(std::min<std::size_t>(2, allItems_->Size()), group);
    }
    auto& tiles = group->Items();
    for (std::size_t i = 0; i < tiles->Size(); ++i)
        if (tiles->GetAt(i)->Title() == name) {
            tiles->RemoveAt(i);
            break;
        }
    // Makes room before the insert: at a limit of 9, nine tiles drop to eight and the new one
    // makes nine. If an old tile of that name was just removed, there are already eight and
    // nothing more goes.
    if (static_cast<int32_t>(tiles->Size()) == RecentGroupLimit()) tiles->RemoveAt(tiles->Size() - 1);
    auto recents = Recents();
    if (!recents) return;
    for (const auto& item : recents->AllRecent()->Items())
        if (item->Title() == name) {
            tiles->InsertAt(0, NewWorkTile(name, false));
            break;
        }
}

void StartPageDataSource::RemoveRecentTile(const std::wstring& name) {
    auto group = GetGroup(L"Recent");
    if (!group) return;
    // An empty name stands for all recent works and takes away the whole group.
    if (name.empty()) {
        allItems_->RemoveAt(static_cast<std::size_t>(allItems_->IndexOf(group)));
        return;
    }
    auto& tiles = group->Items();
    for (std::size_t i = 0; i < tiles->Size(); ++i)
        if (tiles->GetAt(i)->Title() == name) {
            tiles->RemoveAt(i);
            break;
        }
    const int32_t limit = RecentGroupLimit();
    auto recents = Recents();
    // Refills the free place from the list, which must already lack the removed work. With a limit
    // of 9 and ten works, removing one leaves eight tiles and nine works, and index 8 is the work
    // that had no tile yet.
    if (recents && static_cast<int32_t>(tiles->Size()) < limit &&
        static_cast<int32_t>(recents->AllRecent()->Size()) >= limit) {
        tiles->Append(NewWorkTile(recents->AllRecent()->GetAt(static_cast<std::size_t>(limit - 1))->Title(), false));
    }
    if (tiles->Size() == 0) allItems_->RemoveAt(static_cast<std::size_t>(allItems_->IndexOf(group)));
}

void StartPageDataSource::UpdateRecentTile(const std::wstring& name, bool examples,
                                           const ui::WriteableBitmapPtr& unedited,
                                           const ui::WriteableBitmapPtr& preview) {
    // Examples that are set aside are not in allItems_ and are not found here, which is why
    // ShowExamples reads their images again.
    auto group = GetGroup(examples ? L"Examples" : L"Recent");
    if (!group) return;
    auto& tiles = group->Items();
    for (std::size_t i = 0; i < tiles->Size(); ++i) {
        auto tile = tiles->GetAt(i);
        if (tile->Title() != name) continue;
        tile->SetOrigImage(unedited);
        tile->SetImage(preview);
        tiles->SetAt(i, tile);  // bound views make the tile again
        return;
    }
}

void StartPageDataSource::RefreshRecentTiles() {
    for (const auto& g : allItems_->Items()) {
        if (g->UniqueId() != L"Recent" && g->UniqueId() != L"Examples") continue;
        // Putting each tile back into its own slot reports a change to bound views without making
        // a new tile.
        for (std::size_t i = 0; i < g->Items()->Size(); ++i) g->Items()->SetAt(i, g->Items()->GetAt(i));
    }
}

void StartPageDataSource::HideExamples() {
    auto examples = GetGroup(L"Examples");
    if (!examples) return;
    keptExamples_ = examples;
    allItems_->RemoveAt(static_cast<std::size_t>(allItems_->IndexOf(examples)));
    auto recent = GetGroup(L"Recent");
    auto recents = Recents();
    if (!recent || !recents) return;
    const auto items = recents->AllRecent()->Items();
    const auto limit = static_cast<std::size_t>(RecentGroupLimit());
    // Nine recent tiles were shown beside the examples, so filling starts at index 9. With the
    // limit now 18, a list of twelve works adds indexes 9, 10 and 11.
    for (std::size_t i = 9; i < items.size() && i < limit; ++i)
        recent->Items()->Append(NewWorkTile(items[i]->Title(), false));
}

void StartPageDataSource::ShowExamples() {
    if (!keptExamples_) return;
    // Goes to the end of the list, which keeps Examples behind Recent.
    allItems_->Append(keptExamples_);
    keptExamples_ = nullptr;
    // With the examples setting on again this is 9, so the loop below cuts Recent back from as
    // many as 18 tiles.
    const auto limit = static_cast<std::size_t>(RecentGroupLimit());
    auto recents = Recents();
    for (const auto& g : allItems_->Items()) {
        if (g->UniqueId() == L"Recent") {
            while (g->Items()->Size() > limit) g->Items()->RemoveAt(g->Items()->Size() - 1);
        } else if (g->UniqueId() == L"Examples" && recents) {
            for (const auto& tile : g->Items()->Items()) {
                auto images = recents->GetImages(tile->Title(), true);
                tile->SetOrigImage(images.first);
                tile->SetImage(images.second);
            }
        }
    }
}

void StartPageDataSource::InvalidateTileImages() {
    for (const auto& g : allItems_->Items())
        for (const auto& tile : g->Items()->Items())
            if (auto image = tile->Image()) image->Invalidate();
}

void StartPageDataSource::ReloadPictures() {
    FolderPtr folder;
    try {
        folder = GetInputFolder();
    } catch (const std::exception&) {
        // If the folder cannot be obtained, the tiles on show stay as they are.
        return;
    }
    auto self = Self();
    Post([self, folder] {
        auto group = self->GetPicturesGroup();
        if (!group) return;
        while (group->Items()->Size() >= 3) group->Items()->RemoveAt(2);
        group->SetTitle(FolderTitle(folder));
        std::weak_ptr<StartPageDataSource> weak = self;
        // Started from inside the post, so the old photo tiles are gone before the scan can post
        // new ones. The weak pointer lets a queued scan lapse if the source is gone.
        ThreadPoolRunAsync([weak, folder] {
            if (auto s = weak.lock()) s->LoadPicturesLibrary(folder);
        });
    });
}

// Returns the index of the open picture, or -1 if it is not listed, and puts the neighbour at the
// given distance into out. There is no wrap-around: at index 4 of five photos, a delta of 1 gives
// 5, so out stays null and 4 is returned.
int32_t StartPageDataSource::IndexOfPicture(int32_t delta, FilePtr& out) const {
    out = nullptr;
    const std::wstring current = AppState::Instance().origImagePath;
    for (std::size_t i = 0; i < allFiles_.size(); ++i) {
        if (allFiles_[i]->Path() != current) continue;
        // Signed arithmetic, so index 0 with delta -1 gives -1 and fails the range test instead of
        // becoming a huge unsigned value.
        const auto j = static_cast<std::ptrdiff_t>(i) + delta;
        if (j >= 0 && j < static_cast<std::ptrdiff_t>(allFiles_.size())) out = allFiles_[static_cast<std::size_t>(j)];
        return static_cast<int32_t>(i);
    }
    return -1;
}

// The list is sorted newest first, so the previous picture is the one before it in the list, no
// older than the current one.
FilePtr StartPageDataSource::GetPreviousPicture() const {
    FilePtr f;
    IndexOfPicture(-1, f);
    return f;
}

FilePtr StartPageDataSource::GetNextPicture() const {
    FilePtr f;
    IndexOfPicture(1, f);
    return f;
}

}  // namespace Velmora_::Data
