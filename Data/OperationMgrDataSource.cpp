/*
 * Builds and maintains the list of edit-history entries that the editor binds to, and can write
 * the list's order back into an OperationHistory. An entry's place and number are tied together:
 * the photo is at position 0 with opIndex -1, and record n is normally at position n + 1. Methods
 * that move or remove entries leave the numbers alone, so RenumberItems has to follow them, and
 * MoveOriginalToTop has to come before both RenumberItems and RebuildHistory, which treat position
 * 0 as the photo. The look of an entry depends on how its number compares with the current one.
 */
#include "Data/OperationMgrDataSource.h"

#include <mutex>

#include "effects/EffectsCatalog.h"
#include "operations/TextUtils.h"
#include "platform/ui/App.h"

namespace Data {

namespace {

std::wstring Localized(const wchar_t* key, const wchar_t* fallback) { return ui::GetLocalizedString(key, fallback); }

std::wstring CatalogName(int32_t id) { return morvex::EffectsCatalog::GetInstance().FindById(id).displayName; }

constexpr platform::Color kOpaqueWhite{255, 255, 255, 255};
// The first component is the alpha: 102 of 255 leaves the white at 40 percent, used for the text
// of entries that are not applied.
constexpr platform::Color kDimmedWhite{102, 255, 255, 255};

ui::BrushPtr WhiteBrush(const platform::Color& c) { return std::make_shared<ui::SolidColorBrush>(c); }

struct TitleRow {
    int32_t type;
    const wchar_t* title;
    const wchar_t* key;
};

// Records whose entry has only a title.
const TitleRow kPlainTitles[] = {
    {1, L"Brightness", L"Resources/sBrightnessOperation"},
    {2, L"Contrast", L"Resources/sContrastOperation"},
    {3, L"Change color", L"Resources/sColorOperation"},
    {4, L"Hue", L"Resources/sHueOperation"},
    {5, L"Saturation", L"Resources/sSaturationOperation"},
    {6, L"Rotation", L"Resources/sRotateOperation"},
    {7, L"Crop", L"Resources/sCropOperation"},
    {8, L"Resize", L"Resources/sResizeOperation"},
    {13, L"Action Set", L"Resources/sActionSetOperation"},
    {16, L"Blur", L"Resources/sBlurOperation"},
    {17, L"Sharpen", L"Resources/sSharpenOperation"},
    {20, L"Sticker", L"Resources/sStickerOperation"},
    {21, L"Text", L"Resources/sTextOperation"},
    {22, L"Color Splash", L"Resources/sColorSplashOperation"},
    {25, L"Free Rotation", L"Resources/sFreeRotateOperation"},
    {28, L"Temperature", L"Resources/sTemperatureOperation"},
    {29, L"Paint", L"Resources/sPaintOperation"},
    {30, L"Light", L"Resources/sLightOperation"},
    {31, L"Slective Color", L"Resources/sSelectiveColorOperation"},
};

}  // namespace

// Looks in the plain table first and goes to the switch only for types not found there, so a type
// listed in the table never gets a subtitle. A null record gives both texts empty, as an unknown
// type does.
OperationTitle TitleOfOperation(const morvex::OperationPtr& operation) {
    OperationTitle t;
    if (!operation) return t;
    const int32_t type = operation->GetType();
    for (const TitleRow& row : kPlainTitles)
        if (row.type == type) {
            t.title = Localized(row.key, row.title);
            return t;
        }
    switch (type) {
        case morvex::kOpEffect:
            t.title = Localized(L"Resources/sEffectOperation", L"Effect");
            t.subtitle = CatalogName(morvex::PayloadIf<morvex::CEffect>(*operation)->id);
            break;
        case morvex::kOpFilter:
            t.title = Localized(L"Resources/sFilterOperation", L"Filter");
            t.subtitle = CatalogName(morvex::PayloadIf<morvex::CFilter>(*operation)->id);
            break;
        case morvex::kOpSketch:
            t.title = Localized(L"Resources/sSketchOperation", L"Sketch");
            t.subtitle = CatalogName(morvex::PayloadIf<morvex::CSketch>(*operation)->id);
            break;
        case morvex::kOpFrame:
            t.title = Localized(L"Resources/sFrameOperation", L"Frame");
            t.subtitle = CatalogName(morvex::PayloadIf<morvex::CFrame>(*operation)->id);
            break;
        case morvex::kOpArray: {
            // A list record is named after its content: one rotate record among its members is
            // enough for "Rotation", so crop plus rotate shows "Rotation" while crop plus resize
            // shows "Action Set". Null members are skipped.
            bool rotation = false;
            for (const morvex::OperationPtr& r : morvex::ListedOperations(*operation))
                if (r && r->GetType() == morvex::kOpRotate) {
                    rotation = true;
                    break;
                }
            t.title = rotation ? Localized(L"Resources/sRotateOperation", L"Rotation")
                               : Localized(L"Resources/sActionSetOperation", L"Action Set");
            break;
        }
        case morvex::kOpAutoLevels:
            t.title = Localized(L"Resources/sMagicToolOperation", L"Magic Tool");
            t.subtitle = Localized(L"Resources/sAutoLevelsOperation", L"Auto Levels");
            break;
        case morvex::kOpLensBoost:
            t.title = Localized(L"Resources/sMagicToolOperation", L"Magic Tool");
            t.subtitle = Localized(L"Resources/sLensBoost", L"Lens Boost");
            break;
        case morvex::kOpTiltShift:
            t.title = Localized(L"Resources/sMagicToolOperation", L"Magic Tool");
            // Unlike the other two Magic Tool subtitles, this one is not looked up in the
            // resources, so it reads the same in every language.
            t.subtitle = L"Tilt-Shift";
            break;
        case morvex::kOpPip:
            t.title = Localized(L"Resources/sPipOperation", L"Picture-in-picture");
            t.subtitle = CatalogName(morvex::PayloadIf<morvex::CPip>(*operation)->id);
            break;
        default: break;
    }
    return t;
}

OperationMgrDataItem::OperationMgrDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle,
                                           std::wstring description)
    : TitledEntry(std::move(uniqueId), std::move(title), std::move(subtitle), std::move(description)),
      background_(ResourceBrush("transparentBackgroundColor")),
      textForeground_(WhiteBrush(kOpaqueWhite)) {
    // The names exposed here must match the names the setters pass to SetProperty, or a binding
    // would not be told of the change. Each getter reads the field when it is called, so it gives
    // the current value.
    Expose("Image", [this] { return BoxValue(image_); });
    Expose("pinVisibility", [this] { return BoxValue(pinVisibility_); });
    Expose("menuVisibility", [this] { return BoxValue(menuVisibility_); });
    Expose("Background", [this] { return BoxValue(background_); });
    Expose("TextForeground", [this] { return BoxValue(textForeground_); });
    Expose("opType", [this] { return BoxValue(opType_); });
    Expose("opIndex", [this] { return BoxValue(opIndex_); });
    Expose("imageOpacity", [this] { return BoxValue(imageOpacity_); });
}

OperationMgrDataSource::OperationMgrDataSource() {
    Expose("AllOperations", [this] { return ui::Inspectable(allOperations_); });
    Expose("SelectedOperation", [this] { return BoxValue(selectedOperation_); });
}

std::shared_ptr<OperationMgrDataSource> OperationMgrDataSource::GetInstance() {
    return KeptResource<OperationMgrDataSource>("OperationMgrDataSource");
}

// Appends at the end whatever the index says, so callers add records in ascending order after the
// photo. The index also becomes the entry's unique id as text; RenumberItems changes only opIndex,
// so the id keeps the number given here.
OperationMgrDataItemPtr OperationMgrDataSource::AddOperationItem(const morvex::OperationPtr& operation,
                                                                 const ui::WriteableBitmapPtr& thumbnail,
                                                                 bool selected, bool applied, int32_t index) {
    const OperationTitle t = TitleOfOperation(operation);
    auto item = std::make_shared<OperationMgrDataItem>(morvex::IntToPlatformString(index), t.title, t.subtitle, L"");
    item->SetImage(thumbnail);
    // A null record still gets an entry, with type 0 and empty texts.
    item->SetopType(operation ? operation->GetType() : 0);
    item->SetopIndex(index);
    item->SetOperation(operation);
    // Must come after SetopIndex: a new entry starts with opIndex -1, which SetItemState takes for
    // the photo and would refuse the menu.
    SetItemState(item, selected, applied);
    allOperations_->Append(item);
    return item;
}

// The photo entry carries no record and counts as applied even when it is not selected, so it is
// not dimmed here. Call it before adding records, since it appends rather than inserting at the
// top.
OperationMgrDataItemPtr OperationMgrDataSource::AddOriginalItem(const ui::WriteableBitmapPtr& thumbnail,
                                                                bool selected) {
    auto item = std::make_shared<OperationMgrDataItem>(
        L"-1", Localized(L"Resources/sOriginalOperation", L"Original"), L"", L"");
    item->SetopIndex(-1);
    item->SetImage(thumbnail);
    SetItemState(item, selected, true);
    allOperations_->Append(item);
    return item;
}

// An entry that is not in the list is ignored. The entries after the removed one keep their
// numbers, leaving a gap until RenumberItems runs.
void OperationMgrDataSource::RemoveItem(const OperationMgrDataItemPtr& item) {
    const int i = allOperations_->IndexOf(item);
    if (i >= 0) allOperations_->RemoveAt(static_cast<std::size_t>(i));
}

// Selected wins over applied, and an entry that is neither is dimmed. Each branch sets all four
// look properties, so nothing remains from the previous state.
void OperationMgrDataSource::SetItemState(const OperationMgrDataItemPtr& item, bool selected, bool applied) {
    if (!item) return;
    if (selected) {
        item->SetBackground(ResourceBrush("transparentSelectedBackgroundColor"));
        // The menu is offered only on a selected record: never on the photo, and not while the pin
        // is showing. The pin must therefore be set before this runs for the menu to follow it.
        item->SetmenuVisibility(item->opIndex() != -1 && item->pinVisibility() == ui::Visibility::Collapsed
                                    ? ui::Visibility::Visible
                                    : ui::Visibility::Collapsed);
        item->SetTextForeground(WhiteBrush(kOpaqueWhite));
        item->SetimageOpacity(1.0f);
    } else if (applied) {
        item->SetBackground(ResourceBrush("transparentBackgroundColor"));
        item->SetmenuVisibility(ui::Visibility::Collapsed);
        item->SetTextForeground(WhiteBrush(kOpaqueWhite));
        item->SetimageOpacity(1.0f);
    } else {
        item->SetBackground(ResourceBrush("popupBackgroundColor"));
        item->SetmenuVisibility(ui::Visibility::Collapsed);
        item->SetTextForeground(WhiteBrush(kDimmedWhite));
        item->SetimageOpacity(0.7f);
    }
}

// With currentIndex 1, the photo (-1) and record 0 are shown as applied, record 1 as selected, and
// record 2 onwards as dimmed. With -1 the photo is selected and every record numbered 0 or above
// is dimmed.
void OperationMgrDataSource::UpdateItemStates(int32_t currentIndex) {
    for (const auto& item : allOperations_->Items())
        SetItemState(item, item->opIndex() == currentIndex, item->opIndex() < currentIndex);
}

// Numbers purely by position, so whatever is first becomes -1. If the photo were elsewhere it
// would get a record's number and could no longer be recognised by MoveOriginalToTop.
void OperationMgrDataSource::RenumberItems() {
    const auto& items = allOperations_->Items();
    for (std::size_t i = 0; i < items.size(); ++i) items[i]->SetopIndex(static_cast<int32_t>(i) - 1);
}

OperationMgrDataItemPtr OperationMgrDataSource::FindItemByIndex(int32_t n) const {
    // Record n sits after the original photo unless the list was reordered.
    const auto& items = allOperations_->Items();
    // The quick path for an ordered list: n = 2 looks at position 3 and accepts it only if the
    // number there agrees. Testing n >= -1 first keeps n + 1 from being negative before the cast
    // to an unsigned size.
    if (n >= -1 && static_cast<std::size_t>(n + 1) < items.size() && items[std::size_t(n + 1)]->opIndex() == n)
        return items[std::size_t(n + 1)];
    // After a removal or reordering the number may sit anywhere, so the list is searched and the
    // first match is taken.
    for (const auto& item : items)
        if (item->opIndex() == n) return item;
    return nullptr;
}

// Replaces the content of the history with the records in list order, skipping position 0 unread.
// The photo must be there, otherwise the first record is lost and the photo's empty record is
// added. An empty list leaves the history empty.
void OperationMgrDataSource::RebuildHistory(morvex::OperationHistory& history) {
    history.Clear();
    const auto& items = allOperations_->Items();
    for (std::size_t i = 1; i < items.size(); ++i) history.Add(items[i]->Operation());
}

void OperationMgrDataSource::MoveOriginalToTop() {
    // A copy of the entries, so that removing and inserting below does not disturb the vector
    // being walked.
    const auto items = allOperations_->Items();
    if (items.size() < 2 || items[0]->opIndex() == -1) return;
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i]->opIndex() == -1) {
            auto photo = items[i];
            allOperations_->RemoveAt(i);
            allOperations_->InsertAt(0, photo);
            return;
        }
}

// True means the entry is now last, including when it already was. Null, the photo entry, an entry
// at position 0 and one not in the list give false and change nothing. Numbers are not updated.
bool OperationMgrDataSource::MoveItemToEnd(const OperationMgrDataItemPtr& item) {
    const auto items = allOperations_->Items();
    if (!item || !item->Operation() || items.size() < 2) return false;
    // With four entries, the photo and three records, the last record has number 2, which is 4 -
    // 2. When both number and position agree, the list is left alone and its observers see no
    // change.
    if (item->opIndex() == static_cast<int32_t>(items.size()) - 2 && items.back() == item) return true;
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i] == item) {
            allOperations_->RemoveAt(i);
            allOperations_->Append(item);
            return true;
        }
    return false;
}

// Asks each bitmap to be redrawn after its pixels were changed in place; the bitmap object stays
// the same, so no "Image" change is raised. Entries without a thumbnail are skipped.
void OperationMgrDataSource::InvalidateThumbnails() {
    for (const auto& item : allOperations_->Items())
        if (item->Image()) item->Image()->Invalidate();
}

}  // namespace Data
