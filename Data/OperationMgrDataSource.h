// The edit history as the editor's list: the photo entry, then one entry per
// operation record with its title, subtitle, thumbnail and look.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Data/CatalogEntry.h"
#include "Data/DataSourceSupport.h"
#include "app/Common/BindableBase.h"
#include "operations/Operation.h"
#include "operations/OperationHistory.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"

namespace Data {

// One row of the list. Its setters go through SetProperty with the property's name, which is how
// bound views learn of a change; the data source decides the values, mostly in SetItemState.
class OperationMgrDataItem : public TitledEntry {
public:
    OperationMgrDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle, std::wstring description);

    const ui::WriteableBitmapPtr& Image() const { return image_; }
    void SetImage(const ui::WriteableBitmapPtr& v) { SetProperty(image_, v, "Image"); }
    ui::Visibility pinVisibility() const { return pinVisibility_; }
    // Changing the pin does not recompute the menu: SetItemState reads the pin when it chooses
    // menuVisibility, so call it again afterwards.
    void SetpinVisibility(ui::Visibility v) { SetProperty(pinVisibility_, v, "pinVisibility"); }
    ui::Visibility menuVisibility() const { return menuVisibility_; }
    void SetmenuVisibility(ui::Visibility v) { SetProperty(menuVisibility_, v, "menuVisibility"); }
    const ui::BrushPtr& Background() const { return background_; }
    void SetBackground(const ui::BrushPtr& v) { SetProperty(background_, v, "Background"); }
    const ui::BrushPtr& TextForeground() const { return textForeground_; }
    void SetTextForeground(const ui::BrushPtr& v) { SetProperty(textForeground_, v, "TextForeground"); }
    int32_t opType() const { return opType_; }
    void SetopType(int32_t v) { SetProperty(opType_, v, "opType"); }
    int32_t opIndex() const { return opIndex_; }
    void SetopIndex(int32_t v) { SetProperty(opIndex_, v, "opIndex"); }
    float imageOpacity() const { return imageOpacity_; }
    void SetimageOpacity(float v) { SetProperty(imageOpacity_, v, "imageOpacity"); }

    // The record the entry stands for; empty for the photo entry.
    const morvex::OperationPtr& Operation() const { return operation_; }
    // Raises no change notice, because the record is not exposed to bindings. The type, title and
    // subtitle are not derived again either; AddOperationItem sets them alongside.
    void SetOperation(morvex::OperationPtr op) { operation_ = std::move(op); }

private:
    ui::WriteableBitmapPtr image_;
    ui::Visibility pinVisibility_ = ui::Visibility::Collapsed;
    ui::Visibility menuVisibility_ = ui::Visibility::Collapsed;
    // Both brushes are given their values in the constructor, so an entry has a look even before
    // its first SetItemState.
    ui::BrushPtr background_;
    ui::BrushPtr textForeground_;
    // Stays 0 for the photo entry and for an entry made from a null record.
    int32_t opType_ = 0;
    // The number of the record, counted from 0; -1 marks the photo. A new entry thus looks like
    // the photo until SetopIndex is called.
    int32_t opIndex_ = -1;
    float imageOpacity_ = 1.0f;
    morvex::OperationPtr operation_;
};
using OperationMgrDataItemPtr = std::shared_ptr<OperationMgrDataItem>;
using OperationItemVector = ui::ObservableVector<OperationMgrDataItem>;

// The title and subtitle of a record's entry; an unknown type gives both empty.
struct OperationTitle {
    std::wstring title;
    std::wstring subtitle;
};
OperationTitle TitleOfOperation(const morvex::OperationPtr& operation);

// Owns the entries and the selection as bindable state. Its methods change the list directly on
// the calling thread, so with a view bound to it they belong on the UI thread.
class OperationMgrDataSource : public Common::BindableBase {
public:
    OperationMgrDataSource();
    // The instance among the application's resources ("OperationMgrDataSource").
    static std::shared_ptr<OperationMgrDataSource> GetInstance();

    const std::shared_ptr<OperationItemVector>& AllOperations() const { return allOperations_; }
    const OperationMgrDataItemPtr& SelectedOperation() const { return selectedOperation_; }
    // Records the choice and notifies bindings, but does not restyle any entry; the highlight
    // comes from SetItemState or UpdateItemStates.
    void SetSelectedOperation(const OperationMgrDataItemPtr& v) {
        SetProperty(selectedOperation_, v, "SelectedOperation");
    }
    const DispatcherPtr& Dispatcher() const { return dispatcher_; }
    // Kept for callers to fetch. No method of this class posts work through it.
    void SetDispatcher(DispatcherPtr d) { dispatcher_ = std::move(d); }

    OperationMgrDataItemPtr AddOperationItem(const morvex::OperationPtr& operation,
                                             const ui::WriteableBitmapPtr& thumbnail, bool selected, bool applied,
                                             int32_t index);
    OperationMgrDataItemPtr AddOriginalItem(const ui::WriteableBitmapPtr& thumbnail, bool selected);
    void RemoveItem(const OperationMgrDataItemPtr& item);
    void SetItemState(const OperationMgrDataItemPtr& item, bool selected, bool applied);
    void UpdateItemStates(int32_t currentIndex);
    void RenumberItems();
    // Gives null when no entry has the number; -1 finds the photo.
    OperationMgrDataItemPtr FindItemByIndex(int32_t n) const;
    void RebuildHistory(morvex::OperationHistory& history);
    void MoveOriginalToTop();
    bool MoveItemToEnd(const OperationMgrDataItemPtr& item);
    void InvalidateThumbnails();

private:
    // Created with the source and never replaced, so a view may bind to the vector once and follow
    // its changes from then on.
    std::shared_ptr<OperationItemVector> allOperations_ = std::make_shared<OperationItemVector>();
    // Held separately from the list: removing the entry from allOperations_ does not clear it, and
    // it keeps the removed entry alive.
    OperationMgrDataItemPtr selectedOperation_;
    DispatcherPtr dispatcher_;
};
using OperationMgrDataSourcePtr = std::shared_ptr<OperationMgrDataSource>;

}  // namespace Data
