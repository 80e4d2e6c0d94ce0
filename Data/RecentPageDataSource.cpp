/*
 * Keeps the lists of recent works and examples in step with the recents store and renders their
 * thumbnails and previews on demand. Load reads the records and posts the creation of the items;
 * reading an item's image then goes through GetImages, which answers with the placeholder and
 * queues RenderWork on the thread pool. RenderWork decodes the file, replays its edit history and
 * posts StorePreview, which fills the cache, the start page tile and the list item. The mutex
 * guards the placeholder and the cache but not the lists, so background work reaches the lists
 * through Post. A work's local file name is the key that ties record, cache entry, list item and
 * tile together.
 */
#include "Data/RecentPageDataSource.h"

#include <algorithm>

#include <exception>

#include "Data/StartPageDataSource.h"
#include "app/Common/AppSettings.h"
#include "bridge/AlgorithmW.h"
#include "bridge/OperationImages.h"
#include "bridge/RecordRunner.h"

namespace Velmora_::Data {

// Cuts after the last separator of either kind, so "a\b/c.jpg" gives "c.jpg". An empty path and
// one ending in a separator both leave an empty name and give "Unsaved".
std::wstring SavedImageLabel(const std::wstring& savedImagePath) {
    const std::size_t cut = savedImagePath.find_last_of(L"\\/");
    const std::wstring name = cut == std::wstring::npos ? savedImagePath : savedImagePath.substr(cut + 1);
    return name.empty() ? L"Unsaved" : name;
}

// ---- items ----

RecentsPageDataItem::RecentsPageDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle,
                                         std::wstring path, std::wstring description,
                                         std::weak_ptr<RecentPageDataSource> source)
    : CatalogItemBase(std::move(uniqueId), std::move(title), std::move(subtitle), std::move(description)),
      source_(std::move(source)),
      path_(std::move(path)) {
    Expose("Path", [this] { return ui::Box(path_); });
    // Goes through Image() and not image_, so a binding that reads this property can start a
    // rendering. The names must match, letter case included, those raised by SetImage.
    Expose("Image", [this] { return ui::Inspectable(Image()); });
    Expose("shadowWidth", [this] { return ui::Box(shadowWidth_); });
    Expose("shadowHeight", [this] { return ui::Box(shadowHeight_); });
    Expose("componentsVisibility", [this] { return ui::Box(componentsVisibility()); });
    Expose("IsVisible", [this] { return ui::Box(isVisible_); });
}

// Falls back to image_ when the cache is switched off or the data source is gone. Otherwise the
// title is the cache key, and image_ serves just the shadow size and componentsVisibility.
ui::WriteableBitmapPtr RecentsPageDataItem::Image() const {
    if (!usePreviewCache_) return image_;
    auto source = source_.lock();
    if (!source) return image_;
    auto images = source->GetImages(Title(), isSample_);
    // The second image is null for a work rendered without a preview, for example one with no
    // edits; the unedited thumbnail is shown then.
    return images.second ? images.second : images.first;
}

// Setting the same bitmap again raises nothing. A null bitmap sets the shadow size to 0 x 0 and
// collapses the components.
void RecentsPageDataItem::SetImage(const ui::WriteableBitmapPtr& v) {
    if (image_ == v) return;
    image_ = v;
    shadowWidth_ = v ? v->PixelWidth() : 0;
    shadowHeight_ = v ? v->PixelHeight() : 0;
    // Raised after all three fields are set, so a listener that reads the size on the "Image"
    // change sees the new one.
    for (const char* name : {"Image", "shadowHeight", "shadowWidth", "componentsVisibility"}) OnPropertyChanged(name);
}

// ---- source ----

RecentPageDataSource::RecentPageDataSource() {
    Expose("AllRecent", [this] { return ui::Inspectable(allRecent_); });
    Expose("AllSamples", [this] { return ui::Inspectable(allSamples_); });
    Expose("ListForShare", [this] { return ui::Inspectable(listForShare_); });
    Expose("SelectedRecent", [this] { return ui::Inspectable(selectedRecent_); });
}

std::shared_ptr<RecentPageDataSource> RecentPageDataSource::GetInstance() {
    return Instance<RecentPageDataSource>("RecentPageDataSource");
}

// The separate key gives the share page its own lists and cache. With the flag off StartPage()
// returns null, so changes made here leave the start page tiles alone.
std::shared_ptr<RecentPageDataSource> RecentPageDataSource::GetShareInstance() {
    auto shared = Instance<RecentPageDataSource>("SharePageDataSource");
    shared->SetUpdatesStartPage(false);
    return shared;
}

std::shared_ptr<RecentPageDataSource> RecentPageDataSource::Self() { return SelfAs<RecentPageDataSource>(); }

// Looks in order at the flag, the start page that was set, and the application's instance. Callers
// must test for null, which also stands for an instance that could not be created.
std::shared_ptr<StartPageDataSource> RecentPageDataSource::StartPage() const {
    if (!updatesStartPage_) return nullptr;
    if (auto s = startPage_.lock()) return s;
    try {
        return StartPageDataSource::GetInstance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

ui::WriteableBitmapPtr RecentPageDataSource::Placeholder() const {
    std::lock_guard<std::mutex> guard(lock_);
    return placeholder_;
}

// Reads the store on the calling thread and touches the lists only in the posted step. Examples
// and recents fail separately: an exception in one empties that list and the other still loads.
// Records are appended to whatever the lists already hold.
void RecentPageDataSource::Load(std::shared_ptr<platform::CoreDispatcher> dispatcher) {
    SetDispatcher(std::move(dispatcher));
    {
        std::lock_guard<std::mutex> guard(lock_);
        // LoadPlaceholder returns at once while either field is set, so both are reset to make it
        // load again.
        placeholder_ = nullptr;
        placeholderLoading_ = false;
    }
    LoadPlaceholder();
    std::vector<RecentRecord> samples, recents;
    try {
        if (auto folder = GetSamplesFolder()) RecentsStore::LoadSamples(folder, samples);
    } catch (const std::exception&) {
        samples.clear();
    }
    try {
        if (auto folder = GetRecentsFolder()) RecentsStore::Instance().LoadRecents(folder, recents, true);
    } catch (const std::exception&) {
        recents.clear();
    }
    auto self = Self();
    // Shared ownership lets the posted lambda be copied without copying the records.
    auto records = std::make_shared<std::pair<std::vector<RecentRecord>, std::vector<RecentRecord>>>(
        std::move(samples), std::move(recents));
    Post([self, records] {
        for (const RecentRecord& r : records->first) self->AddItemFromRecord(r, true);
        for (const RecentRecord& r : records->second) self->AddItemFromRecord(r, false);
    });
}

void RecentPageDataSource::AddItemFromRecord(const RecentRecord& record, bool isSample) {
    auto item = std::make_shared<RecentsPageDataItem>(record.localImageFileName, record.localImageFileName, L"",
                                                      L"", L"", Self());
    item->SetPath(SavedImageLabel(record.savedImagePath));
    // Set before the item joins its list, because a listener may read the image at once and
    // GetImages uses this flag to choose the folder.
    item->SetIsSample(isSample);
    (isSample ? allSamples_ : allRecent_)->Append(item);
}

void RecentPageDataSource::LoadPlaceholder() {
    {
        // Testing and setting the flag under one lock keeps two callers from both starting a load.
        // The flag stays set whether the load succeeds or fails; Load is what clears it.
        std::lock_guard<std::mutex> guard(lock_);
        if (placeholder_ || placeholderLoading_) return;
        placeholderLoading_ = true;
    }
    // A weak pointer, so a pending load does not keep the data source alive.
    std::weak_ptr<RecentPageDataSource> weak = Self();
    ThreadPoolRunAsync([weak] {
        try {
            auto bitmap = LoadAssetBitmapSync(L"ms-appx:///Assets/i_start.png");
            auto self = weak.lock();
            if (!self || !bitmap) return;
            self->Post([weak, bitmap] {
                auto s = weak.lock();
                if (!s) return;
                std::lock_guard<std::mutex> guard(s->lock_);
                if (!s->placeholder_) s->placeholder_ = bitmap;
            });
        } catch (...) {
            // No placeholder: images stay empty until rendered.
        }
    });
}

// A name has three states. Without an entry, one is added and rendering starts; with an entry
// still lacking its thumbnail, the placeholder is returned twice; with a thumbnail, the cached
// pair is returned and its preview may be null. Entries are matched by name alone.
std::pair<ui::WriteableBitmapPtr, ui::WriteableBitmapPtr> RecentPageDataSource::GetImages(const std::wstring& name,
                                                                                        bool isSample) {
    ui::WriteableBitmapPtr placeholder;
    {
        std::lock_guard<std::mutex> guard(lock_);
        placeholder = placeholder_;
        for (const PreviewCacheEntry& e : cache_) {
            if (e.name != name) continue;
            if (e.unedited) return {e.unedited, e.preview};
            return {placeholder, placeholder};
        }
        // The empty entry marks the work as requested. It is added under the same lock as the
        // search, so repeated reads by bindings start one rendering, not several. It also stays
        // when rendering fails, and the placeholder is then shown until the entry is dropped.
        cache_.push_back(PreviewCacheEntry{name, nullptr, nullptr});
    }
    std::weak_ptr<RecentPageDataSource> weak = Self();
    ThreadPoolRunAsync([weak, name, isSample] {
        try {
            if (auto self = weak.lock()) self->RenderWork(name, isSample);
        } catch (...) {
            // The work keeps the placeholder.
        }
    });
    return {placeholder, placeholder};
}

// Runs on a pool thread. An early return posts nothing, so the entry stays empty and the
// placeholder remains. The counter goes up first and thus includes attempts that fail.
void RecentPageDataSource::RenderWork(const std::wstring& name, bool isSample) {
    ++renders_;
    FolderPtr folder = isSample ? GetSamplesFolder() : GetRecentsFolder();
    if (!folder) return;
    std::vector<RecentRecord> list;
    if (isSample) RecentsStore::LoadSamples(folder, list);
    else RecentsStore::Instance().LoadRecents(folder, list, true);
    const RecentRecord* record = nullptr;
    for (const RecentRecord& r : list)
        if (r.localImageFileName == name) {
            record = &r;
            break;
        }
    // Only the presence of the record matters: a work no longer in the store is not rendered, even
    // if its file is still in the folder.
    if (!record) return;
    auto item = FindStorageItemByName(folder, name);
    if (!item || !item->file) return;
    morvex::OperationHistory history;
    RecentsStore::LoadHistory(folder, name, history);

    PixelBuffer thumbnail;
    std::pair<int32_t, int32_t> loaded{0, 0};
    if (!LoadOrientedImageLocked(item->file, kThumbnailSide, thumbnail, &loaded) || !thumbnail.pixels) return;
    morvex::OperationList records;
    history.GetOperations(records);
    std::unique_ptr<PixelBuffer> preview;
    if (!records.empty()) {
        // Works out how large the edited result would be, so the input can be scaled to make the
        // result fit the thumbnail square. If a 200 x 150 thumbnail would come out 400 x 300 and
        // FitSize gives fw = 200, the scale is 0.5 and the operations start from 100 x 75.
        std::pair<int32_t, int32_t> size{thumbnail.width, thumbnail.height};
        morvex::ComputeResultSize(size, records);
        int32_t fw = 0, fh = 0;
        if (size.first > 0 && size.second > 0) {
            FitSize(size.first, size.second, kThumbnailSide, kThumbnailSide, &fw, &fh, false);
            const double scale = double(fw) / size.first;
            const auto w = static_cast<int32_t>(thumbnail.width * scale);
            const auto h = static_cast<int32_t>(thumbnail.height * scale);
            // The casts round down, so a thin image can reach 0: a side of 3 at scale 0.3 gives
            // 0.9 and then 0. No preview is made then, and the unedited thumbnail is still stored.
            if (w >= 1 && h >= 1) {
                preview = std::make_unique<PixelBuffer>();
                if (w == thumbnail.width && h == thumbnail.height) {
                    preview->Assign(thumbnail);
                } else {
                    preview->Allocate(w, h);
                    if (preview->pixels) PixelBuffer::CopyScaledTo(thumbnail, *preview);
                }
                // The operations work in place on the scaled copy, so the thumbnail stays
                // unedited.
                if (preview->pixels) RunOperationsSync(Dispatcher(), preview.get(), history);
                // A buffer without pixels, whether from the allocation or the operations, becomes
                // a null preview.
                if (!preview->pixels) preview.reset();
            }
        }
    }
    // The thumbnail is moved out here, so nothing below may use it. The shared pointers let the
    // posted lambda carry both buffers without copying pixels.
    auto unedited = std::make_shared<PixelBuffer>(std::move(thumbnail));
    std::shared_ptr<PixelBuffer> shared(preview.release());
    std::weak_ptr<RecentPageDataSource> weak = Self();
    Post([weak, name, isSample, unedited, shared] {
        if (auto self = weak.lock()) self->StorePreview(name, isSample, *unedited, shared.get());
    });
}

// Turns the buffers into bitmaps and hands them to the cache, the start page and the list item, in
// that order. A null preview is allowed and means the unedited image is shown.
void RecentPageDataSource::StorePreview(const std::wstring& name, bool isSample, PixelBuffer& unedited,
                                        PixelBuffer* preview) {
    auto uneditedBitmap = ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(unedited));
    ui::WriteableBitmapPtr previewBitmap;
    if (preview && preview->pixels) previewBitmap = ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(*preview));
    // The pixels may be freed only now that both bitmaps have been made from them.
    unedited.Free();
    if (preview) preview->Free();
    {
        // The lock must end before the tile and item are updated. SetImage raises "Image", a bound
        // reader calls GetImages, and that takes the same non-recursive mutex. Filling the cache
        // first means this reader already gets the new images.
        std::lock_guard<std::mutex> guard(lock_);
        for (PreviewCacheEntry& e : cache_)
            if (e.name == name) {
                e.unedited = uneditedBitmap;
                if (previewBitmap) e.preview = previewBitmap;
                break;
            }
    }
    if (auto start = StartPage()) start->UpdateRecentTile(name, isSample, uneditedBitmap, previewBitmap);
    for (const auto& item : (isSample ? allSamples_ : allRecent_)->Items())
        if (item->Title() == name) {
            item->SetImage(previewBitmap ? previewBitmap : uneditedBitmap);
            break;
        }
}

// Writes to the store first and then reads the latest record back, since the list needs the file
// name held there. With storeOnly set, neither the list nor the start page changes.
void RecentPageDataSource::AddRecent(const FilePtr& file, const std::wstring& origImagePath,
                                     const std::wstring& savedImagePath, const std::wstring& localImageFileName,
                                     const morvex::OperationHistory& history, bool isCollageImage, bool storeOnly) {
    RecentsStore::Instance().AddRecent(file, origImagePath, savedImagePath, localImageFileName, history,
                                       isCollageImage);
    if (storeOnly) return;
    auto record = std::make_shared<RecentRecord>();
    RecentsStore::Instance().GetLatestRecent(*record);
    if (record->localImageFileName.empty()) return;
    auto self = Self();
    Post([self, record] {
        const std::wstring name = record->localImageFileName;
        {
            // Dropping the entry makes the next read of the image render the work again with its
            // new history.
            std::lock_guard<std::mutex> guard(self->lock_);
            auto& cache = self->cache_;
            for (auto it = cache.begin(); it != cache.end(); ++it)
                if (it->name == name) {
                    cache.erase(it);
                    break;
                }
        }
        // An item already listed under this name is removed before the new one goes to the top, so
        // saving a work again moves it up and does not list it twice.
        auto& list = self->allRecent_;
        for (std::size_t i = 0; i < list->Size(); ++i)
            if (list->GetAt(i)->Title() == name) {
                list->RemoveAt(i);
                break;
            }
        auto item = std::make_shared<RecentsPageDataItem>(name, name, L"", L"", L"", self);
        item->SetPath(SavedImageLabel(record->savedImagePath));
        list->InsertAt(0, item);
        if (auto start = self->StartPage()) start->AddRecentTile(name);
        // A negative limit would turn into a huge unsigned number and stop the trimming, hence the
        // floor of 0. With a limit of 20 and 21 items, the last one is removed; the store is not
        // touched here.
        const auto max = static_cast<std::size_t>(std::max(0, AppSettings::Instance().RecentMax()));
        while (list->Size() > max) list->RemoveAt(list->Size() - 1);
    });
}

bool RecentPageDataSource::AddRecentFromShareTarget(const FilePtr& file, const std::wstring& sourcePath,
                                                    const std::wstring& path2, const std::wstring&) {
    auto thumbnail = std::make_shared<PixelBuffer>();
    // Decoding comes first, so a photo that cannot be decoded is refused before the store is
    // changed.
    if (!file || !LoadThumbnail(file, *thumbnail, nullptr) || !thumbnail->pixels) return false;
    RecentsStore::Instance().AddSharedRecent(file, sourcePath, path2);
    auto record = std::make_shared<RecentRecord>();
    RecentsStore::Instance().GetLatestRecent(*record);
    if (record->localImageFileName.empty()) return false;
    auto self = Self();
    Post([self, record, thumbnail] {
        const std::wstring name = record->localImageFileName;
        auto item = std::make_shared<RecentsPageDataItem>(name, name, L"", L"", L"", self);
        item->SetPath(SavedImageLabel(record->savedImagePath));
        item->SetImage(ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(*thumbnail)));
        // Freed after the bitmap has been made from it; the lambda is the last user of this
        // buffer.
        thumbnail->Free();
        self->allRecent_->InsertAt(0, item);
    });
    // True means stored and queued; the item itself is inserted by the posted step.
    return true;
}

// Updates the list and the tile at once on the calling thread and leaves the deletion in the store
// to the pool. An item not in the list still has its tile and stored work removed.
void RecentPageDataSource::DeleteRecent(const RecentsPageDataItemPtr& item) {
    if (!item) return;
    // Copied before the removal, because the list may hold the last other reference to the item
    // and the name is needed afterwards.
    const std::wstring name = item->Title();
    const int at = allRecent_->IndexOf(item);
    if (at >= 0) allRecent_->RemoveAt(static_cast<std::size_t>(at));
    if (auto start = StartPage()) start->RemoveRecentTile(name);
    ThreadPoolRunAsync([name] {
        try {
            RecentsStore::Instance().DeleteRecent(name);
        } catch (...) {
            // Not reported.
        }
    });
}

void RecentPageDataSource::ForgetRecents(std::vector<std::wstring> names) {
    if (names.empty()) return;
    auto self = Self();
    Post([self, names] {
        for (const auto& name : names) {
            // An empty name must not get through: DeleteAllRecents passes one to RemoveRecentTile
            // when it clears the whole list.
            if (name.empty()) continue;
            {
                // Held for the cache alone and released before the list and tile change, since
                // listeners may read images and need this lock.
                std::lock_guard<std::mutex> guard(self->lock_);
                auto& cache = self->cache_;
                cache.erase(std::remove_if(cache.begin(), cache.end(),
                                           [&](const PreviewCacheEntry& e) { return e.name == name; }),
                            cache.end());
            }
            auto& list = self->allRecent_;
            for (std::size_t i = 0; i < list->Size(); ++i)
                if (list->GetAt(i)->Title() == name) {
                    list->RemoveAt(i);
                    break;
                }
            if (auto start = self->StartPage()) start->RemoveRecentTile(name);
        }
    });
}

// Empties the list and clears the tiles at once, then deletes the stored works on the pool, so the
// pages do not wait for the files.
void RecentPageDataSource::DeleteAllRecents() {
    allRecent_->Clear();
    if (auto start = StartPage()) start->RemoveRecentTile(L"");
    ThreadPoolRunAsync([] {
        try {
            RecentsStore::Instance().DeleteAllRecents();
        } catch (...) {
            // Not reported.
        }
    });
}

// Asks for a redraw of the bitmaps shown. Image() goes through the cache, so this can also start
// rendering works not requested before; items without any image yet are skipped.
void RecentPageDataSource::UpdateItems() {
    for (const auto& item : allRecent_->Items())
        if (auto image = item->Image()) image->Invalidate();
}

}  // namespace Velmora_::Data
