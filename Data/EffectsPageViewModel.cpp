// The view-model side of the effects data source: bindable properties, the
// thumbnail cache rendered on the thread pool, and the saved action sets.
#include <algorithm>
#include <sstream>

#include "Data/EffectsPageDataSource.h"
#include "bridge/ImageLoading.h"
#include "bridge/OperationImages.h"
#include "bridge/RecordRunner.h"
#include "bridge/RuntimeAccessors.h"
#include "bridge/StorageLocations.h"
#include "effects/EffectsCatalog.h"
#include "operations/TextUtils.h"
#include "platform/ui/App.h"
#include "platform/ui/Window.h"

namespace Data {

namespace {

// The name part of a stored path, after its last separator of either kind.
std::wstring FileNameOf(const std::wstring& fullPath) {
    // Searches for either separator, so mixed paths work: for "a\b/c.xml" the last hit is index 3
    // and substr(4) gives "c.xml". A path with no separator comes back whole, and one that ends in
    // a separator gives an empty name.
    const std::size_t cut = fullPath.find_last_of(L"\\/");
    return cut == std::wstring::npos ? fullPath : fullPath.substr(cut + 1);
}

// Serialises the parsed tree rather than rereading the file. format_raw writes no indentation or
// line breaks, and pugixml writes UTF-8 to a narrow stream by default, which is why the result
// goes through Utf8ToWide.
std::wstring DocumentText(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return morvex::Utf8ToWide(out.str());
}

// Picks the dispatcher by falling through: the current window's own, then the caller's fallback,
// then the main dispatcher if an application exists. The result is null when all three are
// missing.
DispatcherPtr WindowDispatcher(const DispatcherPtr& fallback) {
    if (auto window = ui::Window::Peek())
        if (auto d = window->Dispatcher()) return d;
    if (fallback) return fallback;
    // A running application has a main view served by the main dispatcher.
    if (ui::Application::Current()) return platform::CoreDispatcher::Main();
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- items

EffectsPageDataCommon::EffectsPageDataCommon(std::wstring uniqueId, std::wstring effectId, std::wstring title,
                                             std::wstring subtitle, std::wstring path, std::wstring description,
                                             std::wstring content)
    : CatalogEntry(std::move(uniqueId), std::move(title), std::move(subtitle), std::move(path),
                   std::move(description), std::move(content)),
      effectId_(std::move(effectId)) {
    // Each reader runs when a binding asks for the value, so it returns the state of that moment
    // and not a snapshot. The names must stay equal to the strings the setters in the class pass
    // to SetProperty and OnPropertyChanged, or a change notification would name a property that no
    // reader serves.
    Expose("EffectId", [this] { return BoxValue(effectId_); });
    // Goes through Image() and not a stored field, so a binding that reads this property can start
    // a thumbnail render.
    Expose("Image", [this] { return BoxValue(Image()); });
    Expose("MaskData", [this] { return BoxValue(maskData_); });
    Expose("OrigImage", [this] { return BoxValue(origImage_); });
    Expose("Xml", [this] { return BoxValue(xml_); });
    Expose("IsTitleVisible", [this] { return BoxValue(isTitleVisible_); });
    Expose("IsFilter", [this] { return BoxValue(isFilter_); });
}

// The variant type keeps the two kinds of key apart. An item with effect id "12" and no XML gets
// the integer key 12, while an item with XML gets its unique id as a wide string.
// MakeThumbnailRecord and OnThumbnailRendered branch on that type to find the way back to the
// item.
morvex::VariantPtr EffectsPageDataCommon::ThumbnailKey() const {
    if (xml_.empty()) return morvex::CVariantInt::Create(morvex::PlatformStringToInt(effectId_));
    return morvex::CVariantWString::Create(UniqueId());
}

// Items hold no thumbnail of their own; every read asks the shared cache. Without a data source
// among the application's resources the image is null.
ui::WriteableBitmapPtr EffectsPageDataCommon::Image() {
    auto source = EffectsPageDataSource::TryGetInstance();
    if (!source) return nullptr;
    return source->GetThumbnail(ThumbnailKey());
}

EffectsPageDataGroup::EffectsPageDataGroup(std::wstring uniqueId, std::wstring effectId, std::wstring title,
                                           std::wstring subtitle, std::wstring path, std::wstring description,
                                           std::wstring content)
    : EffectsPageDataCommon(std::move(uniqueId), std::move(effectId), std::move(title), std::move(subtitle),
                            std::move(path), std::move(description), std::move(content)) {
    Expose("IsShadowVisible", [this] { return BoxValue(isShadowVisible_); });
    Expose("Items", [this] { return ui::Inspectable(items_); });
}

// ---------------------------------------------------------------- source

EffectsPageDataSource::EffectsPageDataSource()
    : appTitle_(platform::Package::Current().DisplayName()),
      appStartPageBaner_(std::wstring(kPackageUriBase) + kStartPageBannerPath) {
    Expose("AllEffects", [this] { return ui::Inspectable(allEffects_); });
    Expose("AllFilters", [this] { return ui::Inspectable(allFilters_); });
    Expose("AllFrames", [this] { return ui::Inspectable(allFrames_); });
    Expose("AllPip", [this] { return ui::Inspectable(allPip_); });
    Expose("AllActionSet", [this] { return ui::Inspectable(allActionSet_); });
    Expose("SelectedFilters", [this] { return ui::Inspectable(selectedFilters_); });
    Expose("SelectedGroup", [this] { return BoxValue(selectedGroup_); });
    Expose("IsBusy", [this] { return BoxValue(isBusy_); });
    Expose("IsFolderBusy", [this] { return BoxValue(isFolderBusy_); });
    Expose("SelectedActionSet", [this] { return BoxValue(selectedActionSet_); });
    // Computed on each read from the number of groups, not items, so an action-set group that is
    // still empty already makes it true.
    Expose("ActionSetIsExist", [this] { return BoxValue(ActionSetIsExist()); });
    Expose("SelectedImage1", [this] { return BoxValue(selectedImage1_); });
    Expose("SelectedImage2", [this] { return BoxValue(selectedImage2_); });
    Expose("AppTitle", [this] { return BoxValue(appTitle_); });
    Expose("AppStartPageBaner", [this] { return BoxValue(appStartPageBaner_); });
}

EffectsPageDataSource::~EffectsPageDataSource() = default;

std::shared_ptr<EffectsPageDataSource> EffectsPageDataSource::GetInstance() {
    return KeptResource<EffectsPageDataSource>("EffectsPageDataSource");
}

std::shared_ptr<EffectsPageDataSource> EffectsPageDataSource::TryGetInstance() {
    // Both the application and the resource entry are checked first, so GetInstance is reached
    // only when the entry is there. Item code can therefore run without an application and just
    // get null.
    auto app = ui::Application::Current();
    if (!app || !app->Resources().count("EffectsPageDataSource")) return nullptr;
    return GetInstance();
}

void EffectsPageDataSource::StartLoading(const DispatcherPtr& dispatcher) {
    // dispatcher_ doubles as the "already started" mark, so it is set before any work is queued.
    if (dispatcher_) return;
    dispatcher_ = dispatcher;
    {
        // Emptied first because LoadPlaceholderImage returns at once when a placeholder is
        // present.
        std::lock_guard<std::mutex> guard(lock_);
        placeholder_.reset();
    }
    LoadPlaceholderImage();
    // The posted call holds a shared pointer and so keeps the source alive until it has run.
    // shared_from_this needs an object already owned by a shared_ptr, so this can't be called from
    // the constructor.
    auto self = std::static_pointer_cast<EffectsPageDataSource>(shared_from_this());
    PostToUI(dispatcher_, [self] { self->BuildAllGroups(); });
}

void EffectsPageDataSource::LoadPlaceholderImage() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (placeholder_) return;
    }
    auto self = std::static_pointer_cast<EffectsPageDataSource>(shared_from_this());
    // File access and decoding run on the thread pool; only the finished pixels are posted back,
    // and the bitmap is built in the posted call. A failed decode and an exception both end with
    // Free(), and the posted part then takes the branch for a buffer without pixels.
    platform::RunOnThreadPool([self] {
        auto decoded = std::make_shared<Velmora_::PixelBuffer>();
        try {
            auto file = platform::Package::Current().InstalledLocation()->GetFile(L"Assets/i_start.png");
            int32_t w = 0, h = 0;
            // Decoding happens under the shared image loading lock. The guard lives inside the try
            // block, so it is released before the result is posted.
            std::lock_guard<std::recursive_mutex> decoding(Velmora_::ImageLoadingLock());
            if (!Velmora_::DecodeImageFile(file, *decoded, &w, &h, false)) decoded->Free();
        } catch (const std::exception&) {
            decoded->Free();
        }
        PostToUI(self->dispatcher_, [self, decoded] {
            ui::WriteableBitmapPtr bitmap;
            // Without decoded pixels a 1 by 1 bitmap stands in, so placeholder_ is non-null once
            // this call has run, even if the asset could not be read.
            if (decoded->pixels)
                bitmap = std::make_shared<ui::WriteableBitmap>(reinterpret_cast<const uint32_t*>(decoded->pixels),
                                                               decoded->width, decoded->height);
            else
                bitmap = std::make_shared<ui::WriteableBitmap>(1, 1);
            std::lock_guard<std::mutex> guard(self->lock_);
            // Filled only while still empty: if two loads overlap, the first result stays.
            if (!self->placeholder_) self->placeholder_ = bitmap;
        });
    });
}

ui::WriteableBitmapPtr EffectsPageDataSource::PlaceholderThumbnail() const {
    std::lock_guard<std::mutex> guard(lock_);
    return placeholder_;
}

int32_t EffectsPageDataSource::GetGeneration() const {
    std::lock_guard<std::mutex> guard(lock_);
    return generation_;
}

void EffectsPageDataSource::SetCurrentPixels(Velmora_::PixelBuffer* image, uint8_t flag) {
    // Generation, flag, image and cache change under one lock, so GetThumbnail can't pair the new
    // generation with the old image or find an entry of the previous one. Renders still running
    // are not stopped; OnThumbnailRendered drops their results by comparing generations.
    std::lock_guard<std::mutex> guard(lock_);
    ++generation_;
    flag_ = flag;
    currentImage_.reset(image);
    cache_.clear();
}

bool EffectsPageDataSource::KeysMatch(const morvex::VariantPtr& a, const morvex::VariantPtr& b) {
    // A null key matches nothing, not even another null, and keys of different types never match:
    // the integer 5 and the text "5" are separate entries.
    if (!a || !b || a->GetType() != b->GetType()) return false;
    switch (a->GetType()) {
        case morvex::kVariantInt: return a->GetInt() == b->GetInt();
        case morvex::kVariantWString: return a->GetWString() == b->GetWString();
        default: return false;
    }
}

// Call with lock_ held, and use the result only while it is held. The pointer leads into the
// cache_ vector, so a push_back or clear can leave it dangling.
EffectsPageDataSource::ThumbnailCacheEntry* EffectsPageDataSource::FindEntry(const morvex::VariantPtr& key) {
    for (ThumbnailCacheEntry& e : cache_)
        if (KeysMatch(e.key, key)) return &e;
    return nullptr;
}

morvex::OperationPtr EffectsPageDataSource::MakeThumbnailRecord(const morvex::VariantPtr& key) const {
    // GetThumbnail calls this with lock_ held, and the mutex is not recursive, so nothing called
    // from here may take lock_. That includes FindActionSetItem, PlaceholderThumbnail and
    // GetGeneration.
    if (!key) return nullptr;
    if (key->GetType() == morvex::kVariantWString) {
        auto item = FindActionSetItem(key->GetWString());
        return item ? morvex::CActionSet::Create(item->Xml()) : nullptr;
    }
    if (key->GetType() != morvex::kVariantInt) return nullptr;
    const int32_t id = key->GetInt();
    const morvex::EffectsCatalog& catalog = morvex::EffectsCatalog::GetInstance();
    // The catalog tests run in this order and the first match decides the record type.
    // OnThumbnailRendered tests the same kinds to find the item, so a new kind must be added in
    // both places. An id that matches no kind gives null, and its item keeps the placeholder.
    if (catalog.IsSpecialEffect(id)) {
        const morvex::EffectLevelFlip levelFlip{50, 0};
        return morvex::CEffect::Create(id, &levelFlip);
    }
    if (catalog.IsPlainFilter(id)) return morvex::CFilter::Create(id, 0);
    if (catalog.IsSketch(id)) return morvex::CSketch::Create(id, 0);
    if (catalog.IsFrame(id)) {
        morvex::FrameParams frame;
        frame.id = id;
        frame.blurRadius = 10.0f;
        return morvex::CFrame::Create(frame);
    }
    if (catalog.IsPip(id)) {
        morvex::PipParams pip;
        pip.id = id;
        return morvex::CPip::Create(pip);
    }
    return nullptr;
}

ui::WriteableBitmapPtr EffectsPageDataSource::GetThumbnail(const morvex::VariantPtr& key) {
    // A unique_lock, because it must be released by hand before the render is queued. Image,
    // generation and cache are read under the same hold and so belong together.
    std::unique_lock<std::mutex> guard(lock_);
    const int32_t generation = generation_;
    // An entry without a bitmap means that a render is under way or gave nothing. The placeholder
    // is returned and no second render starts, however often bindings read the image.
    if (ThumbnailCacheEntry* entry = FindEntry(key)) return entry->bitmap ? entry->bitmap : placeholder_;
    if (!currentImage_) return placeholder_;
    auto copy = std::make_shared<Velmora_::PixelBuffer>(*currentImage_);
    // The empty entry goes in before the record is made, so a key without a record is also
    // remembered and not tried again until SetCurrentPixels empties the cache.
    cache_.push_back(ThumbnailCacheEntry{key, nullptr});
    morvex::OperationPtr record = MakeThumbnailRecord(key);
    if (!record) return placeholder_;
    // Taken while the lock is still held, since placeholder_ may be set by a posted call once it
    // is released.
    ui::WriteableBitmapPtr placeholder = placeholder_;
    guard.unlock();

    auto self = std::static_pointer_cast<EffectsPageDataSource>(shared_from_this());
    DispatcherPtr host = WindowDispatcher(dispatcher_);
    platform::RunOnThreadPool([self, record, copy, host, generation, key] {
        self->RenderThumbnail(record, copy, host, generation, key);
    });
    return placeholder;
}

void EffectsPageDataSource::RenderThumbnail(morvex::OperationPtr record, std::shared_ptr<Velmora_::PixelBuffer> copy,
                                            DispatcherPtr host, int32_t generation, morvex::VariantPtr key) {
    try {
        // Works on the buffer copied in GetThumbnail, so lock_ is not needed during the render.
        // The result is posted even after a failure, with the buffer freed.
        Velmora_::RunOperationSync(host, copy.get(), record, nullptr);
    } catch (const std::exception&) {
        // A failed render leaves the placeholder in place.
        copy->Free();
    }
    auto self = std::static_pointer_cast<EffectsPageDataSource>(shared_from_this());
    PostToUI(dispatcher_, [self, copy, generation, key] { self->OnThumbnailRendered(copy, generation, key); });
}

void EffectsPageDataSource::OnThumbnailRendered(std::shared_ptr<Velmora_::PixelBuffer> copy, int32_t generation,
                                                morvex::VariantPtr key) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // For example, a render started in generation 3 arrives after SetCurrentPixels has moved
        // on to 4: its pixels show the previous image, so they are dropped.
        if (generation != generation_) return;
    }
    auto bitmap = ui::WriteableBitmap::Wrap(Velmora_::CreateWriteableBitmap(copy->pixels, copy->width, copy->height));
    copy->Free();
    // A result with no pixels keeps the placeholder; the entry stays empty.
    if (!bitmap) return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Looked up again because the lock was released while the bitmap was made, and the cache
        // may have been emptied in between.
        ThumbnailCacheEntry* entry = FindEntry(key);
        if (!entry) return;
        if (entry->bitmap != bitmap) entry->bitmap = bitmap;
    }
    EffectsPageDataItemPtr item;
    // Only integer and wide-string keys get this far, since MakeThumbnailRecord gives no record
    // for other types. The integer goes back to text because the item lookups take the id as text.
    if (key->GetType() == morvex::kVariantWString) {
        item = FindActionSetItem(key->GetWString());
    } else {
        const int32_t id = key->GetInt();
        const std::wstring idText = morvex::IntToPlatformString(id);
        const morvex::EffectsCatalog& catalog = morvex::EffectsCatalog::GetInstance();
        if (catalog.IsSpecialEffect(id)) item = GetEffectItem(idText);
        else if (catalog.IsPlainFilter(id) || catalog.IsSketch(id)) item = FindFilterItem(idText);
        else if (catalog.IsFrame(id)) item = GetFrameItem(idText);
        else if (catalog.IsPip(id)) item = GetPipItem(idText);
    }
    // Must come after the bitmap is in the cache and lock_ is released. SetImage only raises the
    // change; a binding then reads Image(), which enters GetThumbnail, takes lock_ and finds the
    // new entry.
    if (item) item->SetImage(bitmap);
}

void EffectsPageDataSource::SetOrigImageOfFilterItems(const ui::WriteableBitmapPtr& bitmap) {
    // All filter items share this one bitmap, and each raises its own change notification. Null
    // clears it.
    for (const auto& group : allFilters_->Items())
        for (const auto& item : group->Items()->Items()) item->SetOrigImage(bitmap);
}

void EffectsPageDataSource::InvalidateItemImages() {
    for (const auto& group : allFilters_->Items())
        for (const auto& item : group->Items()->Items()) {
            if (item->OrigImage()) item->OrigImage()->Invalidate();
            // Reading Image() goes through GetThumbnail, so this can also start renders for items
            // that have no cache entry yet.
            if (auto image = item->Image()) image->Invalidate();
        }
    for (const auto* list : {&allEffects_, &allFrames_, &allPip_, &allActionSet_})
        for (const auto& group : (*list)->Items())
            for (const auto& item : group->Items()->Items())
                if (auto image = item->Image()) image->Invalidate();
}

// ---------------------------------------------------------------- action sets

EffectsPageDataGroupPtr EffectsPageDataSource::GetActionSetGroup(bool create) {
    for (const auto& g : allActionSet_->Items())
        if (g->UniqueId() == kActionSetGroupId) return g;
    if (!create) return nullptr;
    auto group = std::make_shared<EffectsPageDataGroup>(kActionSetGroupId, L"", L"Saved", L"", L"", L"", L"");
    allActionSet_->Append(group);
    return group;
}

EffectsPageDataItemPtr EffectsPageDataSource::ReadActionSet(const std::wstring& fullPath,
                                                            const pugi::xml_document& document) {
    const std::wstring title = morvex::Utf8ToWide(document.select_node("actionSet/title").node().text().get());
    // Two layouts count as an action set: an operationList inside actionSet, or one at the top
    // level. With neither, the item is still made but its Xml stays empty.
    bool hasList = !document.select_nodes("actionSet/operationList").empty() ||
                   !document.select_nodes("operationList").empty();
    // The full path becomes the unique id, and only the file name becomes Path. The duplicate
    // checks and DeleteActionSet rely on Path being the bare name.
    auto item = std::make_shared<EffectsPageDataItem>(fullPath, L"", title, L"", FileNameOf(fullPath), L"", L"");
    item->SetIsTitleVisible(!title.empty());
    if (hasList) item->SetXml(DocumentText(document));
    return item;
}

void EffectsPageDataSource::LoadSavedActionSets(const EffectsPageDataGroupPtr& group) {
    if (!group) return;
    // Chosen here, before the loads start, and captured by the callbacks, which may finish after
    // this method has returned.
    const DispatcherPtr dispatcher = WindowDispatcher(dispatcher_);
    auto folder = Velmora_::OpenLocalSubfolder(kActionSetFolder);
    if (!folder) return;
    std::vector<std::shared_ptr<platform::StorageFile>> files;
    try {
        files = folder->GetFiles();
    } catch (const std::exception&) {
        return;
    }
    for (const auto& file : files) {
        const std::wstring fullPath = file->Path();
        Velmora_::XmlDocumentLoadFromFileAsync(file)->Completed(
            [group, dispatcher, fullPath](Velmora_::XmlDocumentLoadOperation::Document document, std::exception_ptr) {
                // A file that is no XML document adds nothing.
                if (!document) return;
                auto item = ReadActionSet(fullPath, *document);
                // The list is changed only in the posted call, and the duplicate check sits there
                // too: AddSavedActionSet may have added the same file while it was loading.
                PostToUI(dispatcher, [group, item] {
                    for (const auto& kept : group->Items()->Items())
                        if (kept->Path() == item->Path()) return;  // added when it was saved
                    group->Items()->Append(item);
                });
            });
    }
}

void EffectsPageDataSource::AddSavedActionSet(const EffectsPageDataItemPtr& item) {
    if (!item) return;
    auto group = GetActionSetGroup(true);
    for (const auto& kept : group->Items()->Items())
        if (kept->Path() == item->Path()) return;
    group->Items()->Append(item);
}

// Reached from GetThumbnail with lock_ held, so it must not lock.
EffectsPageDataItemPtr EffectsPageDataSource::FindActionSetItem(const std::wstring& uniqueId) const {
    for (const auto& group : allActionSet_->Items())
        for (const auto& item : group->Items()->Items())
            if (item->UniqueId() == uniqueId) return item;
    return nullptr;
}

void EffectsPageDataSource::DeleteActionSet(const std::wstring& uniqueId) {
    for (const auto& group : allActionSet_->Items()) {
        auto& items = *group->Items();
        for (std::size_t i = 0; i < items.Size(); ++i) {
            auto item = items.GetAt(i);
            if (item->UniqueId() != uniqueId) continue;
            // The first match is removed and the method returns without going on, as the removal
            // shifts the later indexes. The local item keeps the object alive so that its Path can
            // still be read below.
            items.RemoveAt(i);
            const std::wstring name = item->Path();
            if (!name.empty()) {
                // The file is deleted on the thread pool, after the list has changed. The lambda
                // copies the name and needs neither the item nor the source.
                platform::RunOnThreadPool([name] {
                    try {
                        auto folder = Velmora_::OpenLocalSubfolder(kActionSetFolder);
                        auto found = Velmora_::FindStorageItemByName(folder, name);
                        if (found && found->file) found->file->Delete();
                    } catch (const std::exception&) {
                        // The item is gone from the list whether or not its file could go.
                    }
                });
            }
            return;
        }
    }
}

}  // namespace Data
