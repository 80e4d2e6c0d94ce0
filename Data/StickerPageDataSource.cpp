/*
 * Builds the sticker groups and the list of style presets, reads each sticker's vector shape from
 * its file, and draws the small previews that the items show. LoadGroups queues the build steps on
 * the dispatcher; each sticker added starts a file read on the thread pool, whose result is posted
 * back to the item. Reading an item's image leads to GetPreviewImage, which answers at once from a
 * cache and, if needed, draws on the pool and delivers through TakeStylePreview. The cache is
 * guarded by previewLock_ and the dispatcher pointer by dispatcherLock_, while the build steps and
 * posted results change the lists on the dispatcher.
 */
#include "Data/StickerPageDataSource.h"

#include "Data/DataSourceSupport.h"
#include "Data/PackGroupItems.h"
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "Data/StickerPageDefaultShape.h"
#include "bridge/AlgorithmW.h"
#include "bridge/ComposingWrappers.h"
#include "bridge/SVGPathDataParser.h"
#include "bridge/WrapperParams.h"
#include "content/AddonsMgr.h"
#include "platform/Storage.h"

namespace Velmora_::Data {

namespace {

constexpr const wchar_t* kLogoIcon = L"ms-appx:///Assets/addonsIcons/logo.png";
// Side of the square preview in pixels; the box from StylePreviewBox uses the same units.
constexpr int32_t kPreviewSize = 120;
// Preset ids are this base plus the list index, so index 3 has the id "100003". Image() parses the
// id into an int key, and GetPreviewImage turns that back into text to find the item.
constexpr int32_t kStylePresetBase = 100000;

std::shared_ptr<ui::BitmapImage> PackIcon(const std::wstring& key) {
    return std::make_shared<ui::BitmapImage>(L"ms-appx:///Assets/addonsIcons/" + key + L".png");
}

// The searches in this file look for backslashes, so paths written with forward slashes must pass
// through here first.
std::wstring WithBackslashes(std::wstring s) {
    for (auto& c : s)
        if (c == L'/') c = L'\\';
    return s;
}

// Compares by value, since each image read creates a new key object. The types must match too, so
// the number 5 and the text "5" are different keys, and a null key equals nothing, not even
// another null.
bool SameKey(const morvex::VariantPtr& a, const morvex::VariantPtr& b) {
    if (!a || !b || a->GetType() != b->GetType()) return false;
    if (a->GetType() == morvex::kVariantInt) return a->GetInt() == b->GetInt();
    if (a->GetType() == morvex::kVariantWString) return a->GetWString() == b->GetWString();
    return false;
}

// Decimal integer at the start of the text, as a wide stream reads it; 0 when none.
int32_t ParseDecimal(const std::wstring& text) {
    try {
        std::size_t used = 0;
        // Reading stops at the first character that is not a digit, so "12ab" gives 12; text with
        // no leading number throws and gives 0.
        const long v = std::stol(text, &used, 10);
        // Where long has 64 bits, stol accepts values that do not fit the result; those give 0
        // rather than a truncated number.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return 0;
        return static_cast<int32_t>(v);
    } catch (const std::exception&) {
        return 0;
    }
}

// The table below fills these fields by position, so reordering them changes the meaning of each
// row. shadowOn and invert are 0 or 1 and become bools in AddStylePreset.
struct StylePreset {
    int32_t fill, stroke, shadowColor;
    float fillTransparency, strokeTransparency, shadowOpacity;
    int32_t shadowOn;
    float blurRadius;
    int32_t invert;
    float offsetX, offsetY;
};

// The twenty style presets, in list order.
const StylePreset kStylePresets[20] = {
    {0, 1, 1, 1, 1, 0.7f, 0, 2, 0, 5, 5},
    {0, 1, 1, 1, 1, 0.7f, 1, 2, 0, 5, 5},
    {0, 1, 1, 1, 1, 0.7f, 0, 2, 1, 5, 5},
    {1, 0, 1, 1, 1, 0.7f, 0, 2, 0, 5, 5},
    {1, 0, 1, 1, 1, 0.7f, 1, 2, 0, 5, 5},
    {1, 0, 1, 1, 1, 0.7f, 0, 2, 1, 5, 5},
    {42, 33, 1, 0.6f, 1, 0.86f, 1, 0.416374f, 0, 1.24506f, 1.13013f},
    {65, 64, 64, 0, 1, 0.77f, 1, 0.584795f, 0, 0, 0},
    {65, 64, 216, 0, 0, 0.94f, 1, 0.584795f, 0, 0, 0},
    {179, 45, 188, 0, 0.29f, 0.69f, 1, 0.584795f, 0, 0, 0},
    {1, 15, 5, 1, 1, 1, 1, 0.584795f, 0, 0.937147f, 0.119354f},
    {1, 119, 5, 1, 1, 0.59f, 1, 0.116959f, 0, 0.119354f, 1.64f},
    {173, 149, 5, 0.7f, 1, 0.59f, 0, 0.116959f, 1, 0.119354f, 1.64f},
    {102, 71, 199, 1, 1, 0.77f, 1, 0.354386f, 0, 0.35364f, 4.56637f},
    {0, 1, 1, 1, 0, 1, 1, 0.584795f, 0, 0, 0},
    {151, 33, 42, 0.6f, 1, 0.86f, 1, 0.416374f, 0, 1.24506f, 1.13013f},
    {166, 27, 29, 0.6f, 1, 0.27f, 1, 0.584795f, 0, 1.24506f, 1.13013f},
    {189, 59, 104, 0.6f, 0.55f, 0.23f, 0, 0.478363f, 1, 1.24506f, 1.13013f},
    {65, 64, 176, 0, 0, 0.94f, 1, 0.584795f, 0, 0, 0},
    {150, 33, 145, 0.6f, 1, 1, 1, 0.116959f, 0, 1.24506f, 1.13013f},
};

// Pack folders a shape path can name, tried in this order.
const wchar_t* const kStickerPackKeys[] = {L"stickers1_1", L"stickers2_1", L"stickers3",    L"stickers4",
                                           L"stickers5_2", L"stickers6",   L"stickers7_2",  L"stickers8",
                                           L"stickers9",   L"stickers10",  L"stickers11",   L"stickers12",
                                           L"stickers13_1", L"stickers14"};

}  // namespace

// ---- shape files ----

std::optional<ShapeFileLocation> LocateShapeFile(const std::wstring& path) {
    // Sorts a path into one of three outcomes: a package file, a file in a known pack folder, or
    // no location at all.
    const std::wstring p = WithBackslashes(path);
    if (p.find(L"Addons\\") == std::wstring::npos) return ShapeFileLocation{true, L""};
    // The backslashes on both sides force a match on the whole folder name.
    // "Addons/stickers3/a.svg" gives the key stickers3, whereas a folder named stickers33 does not
    // match it.
    for (const wchar_t* key : kStickerPackKeys)
        if (p.find(L"\\" + std::wstring(key) + L"\\") != std::wstring::npos) return ShapeFileLocation{false, key};
    // An add-on path outside the known packs has no location, and LoadShapeDataNow then gives up
    // without reading anything.
    return std::nullopt;
}

std::wstring ExtractShapePathData(const std::string& fileText) {
    std::string text;
    text.reserve(fileText.size());
    // Dropping line breaks and tabs joins path data that the file spreads over several lines.
    for (char c : fileText)
        if (c != '\r' && c != '\n' && c != '\t') text.push_back(c);
    // The leading space keeps an id attribute from matching. The data ends at a quote directly
    // followed by the closing slash, so d has to be the element's last attribute.
    const std::string open = " d=\"", close = "\"/>";
    const std::size_t start = text.find(open);
    if (start == std::string::npos) return L"";
    const std::size_t end = text.find(close);
    // The search for the end covers the whole text, so the first match may lie before the data;
    // the result is then empty, and the unsigned subtraction below cannot wrap around.
    if (end == std::string::npos || end < start + open.size()) return L"";
    // With start at 5 and end at 17, the data begins at 9, after the four opening characters, and
    // is 17 - 5 - 4 = 8 characters long.
    return NarrowToWide(text.substr(start + open.size(), end - start - open.size()));
}

// ---- preview box ----

std::optional<PreviewBox> StylePreviewBox(float ratio) {
    // Also turns away the NaN by which ShapeAspectRatio reports a shape without a usable ratio.
    if (!std::isfinite(ratio) || ratio <= 0.0f) return std::nullopt;
    PreviewBox b;
    // The longer side fills the 120 pixels and the other follows the ratio: 0.5 gives 60 x 120,
    // and 2 gives 120 x 60.
    if (ratio < 1.0f) {
        b.width = kPreviewSize * ratio;
        b.height = kPreviewSize;
    } else {
        b.width = kPreviewSize;
        b.height = kPreviewSize / ratio;
    }
    // Centres the box: a width of 60 gives left = 60 - 30 = 30, and a height of 120 gives top = 0.
    b.left = kPreviewSize / 2.0f - b.width / 2.0f;
    b.top = kPreviewSize / 2.0f - b.height / 2.0f;
    if (!(b.width > 0.0f) || !(b.height > 0.0f)) return std::nullopt;
    return b;
}

// Measures the bounds of the parsed path and returns width over height. NaN is the single answer
// for each failure, be it unparsable text, no bounds or an empty side.
float ShapeAspectRatio(const std::wstring& pathData) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    try {
        PathGeometry g = ParsePathData(pathData);
        RectF b;
        if (!g.GetBounds(b)) return nan;
        const float w = b.Width(), h = b.Height();
        // A straight horizontal or vertical line has one side of zero and is refused here, before
        // the division.
        if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0.0f) || !(h > 0.0f)) return nan;
        return w / h;
    } catch (const std::exception&) {
        return nan;
    }
}

// ---- items ----

StickerPageDataItem::StickerPageDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle,
                                         std::wstring description, std::weak_ptr<StickerPageDataSource> source)
    : PackItemBase(std::move(uniqueId), std::move(title), std::move(subtitle), std::move(description)),
      source_(std::move(source)) {
    // Calls the method instead of reading a stored bitmap, so a bound view that reads this
    // property may start a drawing.
    Expose("Image", [this] { return ui::Inspectable(Image()); });
    Expose("ShapeData", [this] { return ui::Box(shapeData_); });
}

// Style items are looked up by number and stickers by name. The source is held weakly, so an item
// that outlives it shows no image.
ui::WriteableBitmapPtr StickerPageDataItem::Image() const {
    auto source = source_.lock();
    if (!source) return nullptr;
    if (IsStyleItem()) return source->GetPreviewImage(morvex::CVariantInt::Create(ParseDecimal(UniqueId())));
    // A sticker shows its own shape once the shape is read.
    if (ShapeData().empty()) return nullptr;
    return source->GetPreviewImage(morvex::CVariantWString::Create(UniqueId()));
}

// ---- source ----

StickerPageDataSource::StickerPageDataSource()
    : shapeData_(kDefaultStickerShape) {
    Expose("AllStickers", [this] { return ui::Inspectable(allStickers_); });
    Expose("AllStyles", [this] { return ui::Inspectable(allStyles_); });
    Expose("ShapeData", [this] { return ui::Box(shapeData_); });
    Expose("SelectedGroup", [this] { return ui::Inspectable(selectedGroup_); });
}

std::shared_ptr<StickerPageDataSource> StickerPageDataSource::GetInstance() { return ::Data::KeptResource<StickerPageDataSource>("StickerPageDataSource"); }

std::shared_ptr<StickerPageDataSource> StickerPageDataSource::Self() {
    return std::static_pointer_cast<StickerPageDataSource>(shared_from_this());
}

// Returns a copy made under the lock, because LoadShapeDataNow asks for it from a pool thread.
std::shared_ptr<platform::CoreDispatcher> StickerPageDataSource::Dispatcher() const {
    std::lock_guard<std::mutex> guard(dispatcherLock_);
    return dispatcher_;
}

// Takes effect once: the first non-null dispatcher is kept and later calls return without building
// the lists twice. A null dispatcher is ignored and does not use up that one chance.
void StickerPageDataSource::LoadGroups(std::shared_ptr<platform::CoreDispatcher> dispatcher) {
    {
        std::lock_guard<std::mutex> guard(dispatcherLock_);
        if (dispatcher_ || !dispatcher) return;
        dispatcher_ = dispatcher;
    }
    auto self = Self();
    const auto normal = platform::CoreDispatcherPriority::Normal;
    // Four separate tasks let other UI work run in between. Their order matters, since the groups
    // should exist before BuildStickerItems looks for them.
    dispatcher->RunAsync(normal, [self] { self->BuildBuiltInGroup(); });
    dispatcher->RunAsync(normal, [self] { self->BuildPackGroups(); });
    dispatcher->RunAsync(normal, [self] { self->BuildStickerItems(); });
    dispatcher->RunAsync(normal, [self] { self->BuildStyles(); });
}

void StickerPageDataSource::BuildBuiltInGroup() {
    // AddStickerItem looks for the id "Stickers" when a catalog entry names no group.
    auto group = std::make_shared<StickerPageDataGroup>(L"Stickers", L"", L"", L"", Self());
    group->SetAddonIcon(std::make_shared<ui::BitmapImage>(kLogoIcon));
    allStickers_->Append(group);
}

// Creates the group for a pack and appends it to the list straight away, so a following
// FindGroupById with that key finds it.
StickerPageDataGroupPtr StickerPageDataSource::NewPackGroup(const std::string& key) {
    const std::wstring wkey = NarrowToWide(key);
    auto group = std::make_shared<StickerPageDataGroup>(
        wkey, NarrowToWide(morvex::CAddonsMgr::GetInstance().GetTitle(key)), L"", L"", Self());
    group->SetAddonIcon(key.empty() ? std::make_shared<ui::BitmapImage>(kLogoIcon) : PackIcon(wkey));
    allStickers_->Append(group);
    return group;
}

void StickerPageDataSource::BuildPackGroups() {
    morvex::KeyList keys;
    morvex::CAddonsMgr::GetInstance().GetStickerPackKeys(keys);
    // Keys that already have a group are passed over, so no pack is listed twice.
    for (const std::string& key : keys)
        if (!FindGroupById(NarrowToWide(key))) NewPackGroup(key);
}

void StickerPageDataSource::BuildStickerItems() {
    auto& catalog = morvex::StickerShapeCatalog::GetInstance();
    // The entries are read after the rebuild, so they reflect its result. Passing no group makes
    // AddStickerItem choose one from the entry itself.
    catalog.Rebuild();
    for (const morvex::StickerShapeItem& entry : catalog.GetItems()) AddStickerItem(entry, nullptr);
}

void StickerPageDataSource::BuildStyles() {
    // Must be appended before the loop, because AddStylePreset puts items into the first group and
    // does nothing while there is none.
    allStyles_->Append(std::make_shared<StickerPageDataGroup>(L"styles group", L"", L"", L"", Self()));
    for (int32_t i = 0; i < 20; ++i) {
        const StylePreset& p = kStylePresets[i];
        // The size multiplier is 1 for all presets and has no column in the table. The argument
        // order differs from the field order of StylePreset, so match them by name when changing
        // either.
        AddStylePreset(i, p.fill, p.stroke, p.fillTransparency, p.strokeTransparency, p.shadowOpacity, 1.0f,
                       p.blurRadius, p.offsetX, p.offsetY, p.shadowColor, p.shadowOn, p.invert);
    }
}

// Adds one sticker to the given group, or to the group its entry names, and starts reading its
// shape. The item is returned before its shape is there.
StickerPageDataItemPtr StickerPageDataSource::AddStickerItem(const morvex::StickerShapeItem& entry,
                                                             StickerPageDataGroupPtr group) {
    if (!group) {
        const std::wstring title = entry.group.empty() ? L"Stickers" : NarrowToWide(entry.group);
        group = FindGroupById(title);
        if (!group) group = NewPackGroup(entry.group);
    }
    const std::wstring path = WithBackslashes(entry.path);
    std::wstring name;
    if (path.find(L"Addons\\") != std::wstring::npos) {
        // A pack sticker is known by its bare file name: "Addons\stickers3\a.svg" gives "a.svg".
        name = path.substr(path.rfind(L'\\') + 1);
    } else {
        // A package sticker keeps its subfolder, as LoadShapeDataNow resolves the name below this
        // folder. "Assets\stickers\x\a.svg" gives "x\a.svg", cut at 15 + 1 = 16; the minimum keeps
        // substr from throwing when the path ends with the folder.
        const std::wstring folder = L"Assets\\stickers";
        const std::size_t at = path.find(folder);
        name = at == std::wstring::npos ? path.substr(path.rfind(L'\\') + 1)
                                        : path.substr(std::min(path.size(), at + folder.size() + 1));
    }
    auto item = std::make_shared<StickerPageDataItem>(name, name, L"", L"", Self());
    // Appended before the read starts, so the posted result finds this item by name instead of
    // adding a second one.
    group->Items()->Append(item);
    LoadShapeData(path, name);
    return item;
}

StickerPageDataItemPtr StickerPageDataSource::FindOrAddStickerItem(const std::wstring& name) {
    if (auto item = FindStickerItem(name)) return item;
    const morvex::StickerShapeItem entry = morvex::StickerShapeCatalog::GetInstance().FindByName(name);
    // An entry without a path means that the catalog does not know the name either, and the caller
    // gets null.
    if (entry.path.empty()) return nullptr;
    return AddStickerItem(entry, nullptr);
}

// Searches all groups in list order and returns the first match, so a name present in two groups
// leads to the earlier one.
StickerPageDataItemPtr StickerPageDataSource::FindStickerItem(const std::wstring& uniqueId) const {
    for (const auto& g : allStickers_->Items())
        for (const auto& item : g->Items()->Items())
            if (item->UniqueId() == uniqueId) return item;
    return nullptr;
}

StickerPageDataItemPtr StickerPageDataSource::FindStyleItem(const std::wstring& uniqueId) const {
    for (const auto& g : allStyles_->Items())
        for (const auto& item : g->Items()->Items())
            if (item->UniqueId() == uniqueId) return item;
    return nullptr;
}

StickerPageDataGroupPtr StickerPageDataSource::FindGroupById(const std::wstring& key) const {
    return FindGroupIn(*allStickers_, key);
}

StickerPageDataGroupPtr StickerPageDataSource::MarkAddonGroupInstalled(const std::wstring& key) {
    return MarkGroupInstalled(FindGroupById(key));
}

void StickerPageDataSource::RefreshShapes(const StickerPageDataGroupPtr& group) {
    // The group is handed on to AddStickerItem, which then skips its own search for one.
    AddPackGroupItems(morvex::StickerShapeCatalog::GetInstance(), group,
                      [this](const morvex::StickerShapeItem& entry, const StickerPageDataGroupPtr& g) {
                          AddStickerItem(entry, g);
                      });
}

void StickerPageDataSource::AddStylePreset(int32_t index, int32_t fillColorIndex, int32_t strokeColorIndex,
                                           float fillTransparency, float strokeTransparency, float shadowOpacity,
                                           float shadowSizeMultiplier, float shadowBlurRadius, float shadowOffsetX,
                                           float shadowOffsetY, int32_t shadowColorIndex, int32_t shadowIsEnabled,
                                           int32_t invert) {
    // Without the group made by BuildStyles there is nowhere to put the item.
    if (allStyles_->Size() == 0) return;
    auto item = std::make_shared<StickerPageDataItem>(std::to_wstring(kStylePresetBase + index), L"", L"", L"",
                                                      Self());
    item->SetIsStyleItem(true);
    item->SetStyleFillColorIndex(fillColorIndex);
    item->SetStyleStrokeColorIndex(strokeColorIndex);
    item->SetStyleShadowColorIndex(shadowColorIndex);
    item->SetStyleFillTransparency(fillTransparency);
    item->SetStyleStrokeTransparency(strokeTransparency);
    item->SetStyleShadowOpacity(shadowOpacity);
    item->SetStyleShadowIsEnabled(shadowIsEnabled != 0);
    item->SetStyleShadowSizeMultiplier(shadowSizeMultiplier);
    item->SetStyleShadowBlurRadius(shadowBlurRadius);
    item->SetStyleInvert(invert != 0);
    item->SetStyleShadowOffsetX(shadowOffsetX);
    item->SetStyleShadowOffsetY(shadowOffsetY);
    allStyles_->GetAt(0)->Items()->Append(item);
}

void StickerPageDataSource::SelectGroup(const StickerPageDataGroupPtr& group) {
    SetSelectedGroup(group);
    ShowShadowsExcept(*allStickers_, group);
}

// ---- shape data ----

void StickerPageDataSource::LoadShapeData(const std::wstring& path, const std::wstring& name) {
    // A weak pointer lets queued reads lapse once the source is gone; the lock inside the task
    // then keeps it alive while one read runs.
    std::weak_ptr<StickerPageDataSource> weak = Self();
    ThreadPoolRunAsync([weak, path, name] {
        try {
            if (auto self = weak.lock()) self->LoadShapeDataNow(path, name);
        } catch (...) {
            // The item keeps empty path data.
        }
    });
}

// Runs on a pool thread and returns true once the shape data is queued for the item, not once it
// is set. Each false means that nothing was posted and the item keeps its present data.
bool StickerPageDataSource::LoadShapeDataNow(const std::wstring& path, const std::wstring& name) {
    const auto location = LocateShapeFile(path);
    if (!location) return false;
    std::filesystem::path folder;
    if (location->inPackage) {
        folder = platform::Package::Current().InstalledLocation()->FsPath() / "Assets" / "stickers";
    } else {
        // OpenIfExists creates a missing folder, so a pack that is not there yet leads to a failed
        // file read below rather than a failure here.
        auto addons = platform::ApplicationData::Current().LocalFolder()->CreateFolder(
            L"Addons", platform::CreationCollisionOption::OpenIfExists);
        folder = addons->CreateFolder(location->packKey, platform::CreationCollisionOption::OpenIfExists)->FsPath();
    }
    // The name can contain a subfolder; when no path inside the folder results, the read is given
    // up.
    const auto file = platform::ResolveInside(folder, name);
    if (!file) return false;
    std::vector<uint8_t> bytes;
    if (!platform::ReadFileWhole(*file, bytes)) return false;
    const std::wstring data = ExtractShapePathData(std::string(bytes.begin(), bytes.end()));
    if (data.empty()) return false;
    auto dispatcher = Dispatcher();
    if (!dispatcher) return false;
    std::weak_ptr<StickerPageDataSource> weak = Self();
    // The item is looked up and changed in this posted task, because bound views read it on the
    // dispatcher's thread.
    dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [weak, name, data] {
        auto self = weak.lock();
        if (!self) return;
        if (auto item = self->FindOrAddStickerItem(name)) item->SetShapeData(data);
    });
    return true;
}

// ---- style previews ----

uint32_t StickerPageDataSource::PreviewGeneration() const {
    std::lock_guard<std::mutex> guard(previewLock_);
    return previewGeneration_;
}

namespace {

// What a preview is drawn from, taken on the UI thread.
struct PreviewInputs {
    // Plain copies of the item's values, so the drawing on the pool touches neither the item nor
    // the source.
    std::wstring shape;
    bool flipH = false, flipV = false;
    int32_t fill = 0, stroke = 0, shadowColor = 0;
    float fillTr = 1, strokeTr = 1, shadowOpacity = 1, shadowBlur = 0, shadowX = 0, shadowY = 0;
    bool invert = false, shadow = false;

    // Equal inputs draw equal previews.
    std::wstring Signature() const {
        // For the shape "M0 0" mirrored horizontally this gives "M0 0|h", and unmirrored "M0 0|".
        // A changed shape or flip therefore leads to a new drawing.
        return shape + L"|" + (flipH ? L"h" : L"") + (flipV ? L"v" : L"");
    }
};

// The preview of the inputs; empty for a shape without area.
PixelBuffer DrawPreview(const PreviewInputs& in) {
    PixelBuffer buffer;
    const auto box = StylePreviewBox(ShapeAspectRatio(in.shape));
    if (!box) return buffer;
    buffer.Allocate(kPreviewSize, kPreviewSize);
    // A failed allocation returns the same empty buffer as a shape without area, and
    // TakeStylePreview turns both into a null bitmap.
    if (!buffer.pixels) return buffer;
    // Sets all 120 x 120 = 14400 pixels to zero before the drawing goes on top.
    std::fill(buffer.pixels, buffer.pixels + kPreviewSize * kPreviewSize, 0);
    StickerAlgorithmWrapper wrapper;
    SetParam(wrapper, keys::kData, in.shape);
    SetParam(wrapper, keys::kLeft, float(box->left));
    SetParam(wrapper, keys::kTop, float(box->top));
    SetParam(wrapper, keys::kWidth, float(box->width));
    SetParam(wrapper, keys::kHeight, float(box->height));
    SetParam(wrapper, keys::kAngle, 0.0f);
    SetParam(wrapper, keys::kFillColorIndex, in.fill);
    SetParam(wrapper, keys::kStrokeColorIndex, in.stroke);
    SetParam(wrapper, keys::kFillTransparency, in.fillTr);
    SetParam(wrapper, keys::kStrokeTransparency, in.strokeTr);
    SetParam(wrapper, keys::kFlipH, in.flipH ? 1 : 0);
    SetParam(wrapper, keys::kFlipV, in.flipV ? 1 : 0);
    SetParam(wrapper, keys::kInvert, in.invert ? 1 : 0);
    SetParam(wrapper, keys::kShadowIsEnabled, in.shadow ? 1 : 0);
    // The shadow has the size of the shape and is moved by the offsets: with left 30, top 0 and
    // offsets of 5, it starts at 35 and 5.
    SetParam(wrapper, keys::kShadowLeft, float(in.shadowX + box->left));
    SetParam(wrapper, keys::kShadowTop, float(in.shadowY + box->top));
    SetParam(wrapper, keys::kShadowWidth, float(box->width));
    SetParam(wrapper, keys::kShadowHeight, float(box->height));
    SetParam(wrapper, keys::kShadowColorIndex, in.shadowColor);
    SetParam(wrapper, keys::kShadowTransparency, in.shadowOpacity);
    SetParam(wrapper, keys::kShadowBlurRadius, in.shadowBlur);
    wrapper.Run(&buffer, 0, nullptr);
    return buffer;
}

}  // namespace

// Returns without waiting for a drawing: the cached image if there is one, otherwise the
// placeholder. A drawing starts only when the entry is new or its signature differs from both the
// drawn and the pending one.
ui::WriteableBitmapPtr StickerPageDataSource::GetPreviewImage(const morvex::VariantPtr& key) {
    if (!key) return placeholder_;
    // An int key names a style drawn with the current shape; a text key a
    // sticker drawn with its own shape and the items' default look.
    const bool sticker = key->GetType() == morvex::kVariantWString;
    StickerPageDataItemPtr item;
    if (sticker) item = FindStickerItem(key->GetWString());
    else if (key->GetType() == morvex::kVariantInt) item = FindStyleItem(std::to_wstring(key->GetInt()));
    // Also covers keys that are neither number nor text, so no cache entry is made for them.
    if (!item) return placeholder_;
    PreviewInputs in;
    in.shape = sticker ? item->ShapeData() : shapeData_;
    // Flips follow the current sticker's scale and apply to styles alone; a scale below 1, such as
    // -1, counts as mirrored.
    in.flipH = !sticker && StickerScaleX() < 1;
    in.flipV = !sticker && StickerScaleY() < 1;
    in.fill = item->StyleFillColorIndex();
    in.stroke = item->StyleStrokeColorIndex();
    in.fillTr = float(item->StyleFillTransparency());
    in.strokeTr = float(item->StyleStrokeTransparency());
    in.invert = item->StyleInvert();
    in.shadow = item->StyleShadowIsEnabled();
    in.shadowX = float(item->StyleShadowOffsetX());
    in.shadowY = float(item->StyleShadowOffsetY());
    in.shadowColor = item->StyleShadowColorIndex();
    in.shadowOpacity = float(item->StyleShadowOpacity());
    in.shadowBlur = float(item->StyleShadowBlurRadius());
    const std::wstring signature = in.Signature();
    uint32_t generation = 0;
    {
        std::lock_guard<std::mutex> guard(previewLock_);
        PreviewEntry* entry = nullptr;
        for (PreviewEntry& e : previews_)
            if (SameKey(e.key, key)) entry = &e;
        if (!entry) {
            // push_back can move the elements, so the pointer is taken afterwards and is not used
            // once the lock is released.
            previews_.push_back(PreviewEntry{key, nullptr, L"", L""});
            entry = &previews_.back();
        } else if (entry->drawnFrom == signature || entry->drawing == signature) {
            // Kept while what it is drawn from stays the same.
            return entry->image ? entry->image : placeholder_;
        }
        // Marks the drawing as under way, so further reads with the same signature do not start it
        // again.
        entry->drawing = signature;
        // Gives the drawing its own number. If shape A starts as 5 and shape B follows as 6, the
        // late result of A carries 5, no longer matches the entry and is dropped.
        generation = ++previewGeneration_;
        entry->generation = generation;
    }
    // Drawn on the pool; the old preview shows until the new one is in.
    auto dispatcher = Dispatcher();
    std::weak_ptr<StickerPageDataSource> weak = Self();
    ThreadPoolRunAsync([weak, dispatcher, key, in, signature, generation] {
        auto pixels = std::make_shared<PixelBuffer>();
        try {
            *pixels = DrawPreview(in);
        } catch (const std::exception&) {
            // A preview that cannot be drawn stays empty.
            pixels = std::make_shared<PixelBuffer>();
        }
        if (!dispatcher) return;
        // Posted even when the buffer is empty, so that TakeStylePreview clears the pending mark.
        // The signature then counts as drawn, and a failed preview is not tried again until it
        // changes.
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [weak, key, pixels, signature, generation] {
            if (auto self = weak.lock()) self->TakeStylePreview(key, signature, generation, *pixels);
        });
    });
    std::lock_guard<std::mutex> guard(previewLock_);
    // Searched anew because the list may have changed while the lock was free.
    for (const PreviewEntry& e : previews_)
        if (SameKey(e.key, key)) return e.image ? e.image : placeholder_;
    return placeholder_;
}

void StickerPageDataSource::InvalidatePreviews() {
    // The next reads compare what each preview was drawn from; only changed ones draw again.
    std::lock_guard<std::mutex> guard(previewLock_);
    // Moves the counter alone. Entries keep their images and numbers, so a drawing already under
    // way is still accepted.
    ++previewGeneration_;
}

void StickerPageDataSource::TakeStylePreview(const morvex::VariantPtr& key, const std::wstring& signature,
                                             uint32_t generation, const PixelBuffer& pixels) {
    // The bitmap is made before the lock is taken, which keeps the locked part short.
    ui::WriteableBitmapPtr bitmap;
    if (pixels.pixels) bitmap = ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(pixels));
    {
        std::lock_guard<std::mutex> guard(previewLock_);
        PreviewEntry* entry = nullptr;
        for (PreviewEntry& e : previews_)
            if (SameKey(e.key, key)) entry = &e;
        // A newer drawing of this preview is on its way.
        if (!entry || entry->generation != generation) return;
        entry->image = bitmap;
        // Records what the image shows, so the next read with this signature is answered from the
        // cache.
        entry->drawnFrom = signature;
        entry->drawing.clear();
    }
    // The lock is released by now. A view that reacts to SetImage by reading the image comes back
    // to GetPreviewImage, which takes the same non-recursive mutex, and finds the entry already up
    // to date.
    StickerPageDataItemPtr item = key->GetType() == morvex::kVariantWString
                                      ? FindStickerItem(key->GetWString())
                                      : FindStyleItem(std::to_wstring(key->GetInt()));
    if (item) item->SetImage(bitmap);
}

}  // namespace Velmora_::Data
