/*
 * Shows the edit history as a list of thumbnails and turns clicks, drags and deletions into
 * changes of that history. Row 0 is the original photo with index -1, and record i stands in row i
 * + 1. For a move or a removal the rows change first, and RefreshOperationList then rebuilds the
 * history from them, renumbers the rows and sets the current index. Thumbnails and the main
 * picture are made on a worker, while the rows themselves are touched on the UI thread.
 */
#include "app/MainPage.h"


#include <array>
#include <atomic>
#include <climits>
#include <deque>
#include <filesystem>
#include <mutex>

#include "Data/EffectsPageDataSource.h"
#include "Data/OperationMgrDataSource.h"
#include "Data/RecentPageDataSource.h"
#include "bridge/ImageSaving.h"
#include "bridge/StorageLocations.h"
#include "operations/OperationXml.h"
#include "app/HubSteps.h"
#include "app/UiAccessors.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "app/OpenImageSession.h"
#include "app/Replay.h"
#include "bridge/ImageLoading.h"
#include "bridge/OperationImages.h"
#include "bridge/RecentsStore.h"
#include "bridge/RecordRunner.h"
#include "operations/OperationUtils.h"
#include "platform/ui/Markup.h"


namespace Velmora_ {

using namespace hub;

namespace {

constexpr int32_t kThumbSize = 86;

ui::WriteableBitmapPtr Thumbnail(const PixelBuffer& pixels) {
    // An empty buffer gives null, so its row simply has no picture.
    if (!pixels.pixels || pixels.width <= 0 || pixels.height <= 0) return nullptr;
    return ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(pixels));
}

// The buffer fitted into the thumbnail box (no enlarging).
PixelBuffer FitThumbnail(const PixelBuffer& source) {
    int32_t w = 0, h = 0;
    // A source of 172 by 86 becomes 86 by 43, while one of 60 by 40 already fits and is returned
    // as it is. If a side comes out as 0, nothing is allocated.
    FitSize(source.width, source.height, kThumbSize, kThumbSize, &w, &h, false);
    PixelBuffer result;
    if (w == source.width && h == source.height) {
        result = source;
    } else if (w > 0 && h > 0) {
        result.Allocate(w, h);
        PixelBuffer::CopyScaledTo(source, result);
    }
    return result;
}

bool IsPinned(const morvex::OperationList& records, int32_t index) {
    // OnOperationDragStarting makes the same test itself, while the click flyout and
    // DeleteCurrentOperation read the result from the row's pin. A change here has to be matched
    // there, or the pin and the drag will disagree.
    return !morvex::HasGeometryOperationFrom(records, index);
}

::Data::OperationMgrDataItemPtr DraggedItem(const ui::DragEventArgs& e) {
    if (!e.Data) return nullptr;
    // The "item" property is put there by OnOperationDragStarting; a drag without it gives null,
    // and the drop handlers then change nothing.
    auto it = e.Data->Properties.find("item");
    return it == e.Data->Properties.end() ? nullptr : ItemOf(it->second);
}

// Worker: applies every record in turn to a running thumbnail buffer and
// hands each state to each(i, picture, records) on the UI thread.
void WalkThumbnails(const std::shared_ptr<platform::CoreDispatcher>& dispatcher, PixelBuffer running,
                    const morvex::OperationList& records, bool geometry,
                    const std::function<void(int32_t, std::shared_ptr<PixelBuffer>)>& each) {
    // One callback shared by every post (it may hold the whole list).
    auto shared = std::make_shared<const std::function<void(int32_t, std::shared_ptr<PixelBuffer>)>>(each);
    for (size_t i = 0; i < records.size(); ++i) {
        // running is changed in place, so after record i it shows the effect of records 0 to i
        // together. The snapshot is needed because the next turn overwrites it. Geometry records
        // can change the size on the way, so with them each snapshot is fitted into the box again.
        RunOperationSync(dispatcher, &running, records[i], nullptr);
        auto picture = std::make_shared<PixelBuffer>(geometry ? FitThumbnail(running) : running);
        PostToUI(dispatcher, [shared, i, picture] { (*shared)(static_cast<int32_t>(i), picture); });
    }
}

}  // namespace

// To be called once per page: the handlers are added and not replaced, so a second call would make
// a single click or drop act twice.
void MainPage::WireOperationList() {
    auto list = FindName<ui::ListViewBase>("operationListView");
    if (auto data = OpList()) list->SetItemsSource(data->AllOperations());
    list->SetIsItemClickEnabled(true);
    list->SetCanDragItems(true);
    list->SetCanReorderItems(true);
    list->ItemClick += [this](const ui::Inspectable&, ui::ItemClickEventArgs& e) {
        OnOperationItemClick(ItemOf(e.ClickedItem));
    };
    list->DragItemsStarting += [this](const ui::Inspectable&, ui::DragItemsStartingEventArgs& e) {
        OnOperationDragStarting(e);
    };
    // Runs also when the list has handled the drop itself.
    list->AddHandler(list->Drop, [this](const ui::Inspectable&, ui::DragEventArgs& e) { OnOperationListDrop(e); },
                     true);
    auto rootGrid = FindName("rootGrid");
    rootGrid->SetAllowDrop(true);
    // OnOperationListDrop marks its drops as handled, so this handler acts on drops outside the
    // list.
    rootGrid->Drop += [this](const ui::Inspectable&, ui::DragEventArgs& e) { OnOperationDroppedOutside(e); };
    // The list closing releases its button.
    FindName<ui::Popup>("opListPopup")->Closed += [this](const ui::Inspectable&, ui::EventArgs&) {
        auto toggle = FindName<ui::ToggleButton>("opListButton");
        if (toggle && toggle->IsChecked().value_or(false)) toggle->SetIsChecked(false);
    };
}

void MainPage::CloseOperationList() { FindName<ui::Popup>("opListPopup")->SetIsOpen(false); }

void MainPage::OnOperationListChecked() {
    auto& s = AppState::Instance();
    if (s.history.IsEmpty()) return;
    auto window = PageWindow();
    const double H = window ? window->Bounds().Height : 0.0;
    // In a window 800 high the popup gets 620 and the list inside it 616.
    const int32_t height = static_cast<int32_t>(H - 180);
    auto popup = FindName<ui::Popup>("opListPopup");
    popup->SetWidth(225);
    popup->SetHeight(height);
    // The panel inside follows, so the list sits in the popup, not past it.
    if (auto panel = FindName("opListPanel")) {
        panel->SetWidth(225);
        panel->SetHeight(height);
    }
    auto list = FindName("operationListView");
    list->SetWidth(221);
    list->SetHeight(height - 4);
    if (auto sb = FindName<ui::Storyboard>("animOpenOpList")) sb->Begin();
    ToggleToolPanel(FindName("opListButton"), popup);
}

void MainPage::RebuildOperationList() {
    auto data = OpList();
    if (!data) return;
    auto& s = AppState::Instance();
    morvex::OperationList records;
    int32_t current = -1;
    {
        // Records and current index are read under one lock, so they belong to the same state of
        // the history.
        std::lock_guard<std::recursive_mutex> guard(s.history.GetLock());
        s.history.GetAll(records);
        current = s.history.GetCurrentIndex();
    }
    const bool geometry = morvex::ContainsGeometryOperation(records);
    PixelBuffer running;
    FitSizeForOperations(running, s.sourceImage, records, kThumbSize, kThumbSize);
    data->AllOperations()->Clear();
    // The original row appears at once; the record rows are appended later by the worker's posts.
    // An empty history therefore needs no step.
    data->AddOriginalItem(Thumbnail(geometry ? FitThumbnail(running) : running), current == -1);
    if (records.empty()) return;
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    auto start = std::make_shared<PixelBuffer>(std::move(running));
    BeginStep([weak, window, records, start, current, geometry] {
        auto dispatcher = DispatcherOf(window);
        RunStepWork(window, [dispatcher, records, start, current, geometry] {
            // The buffer is moved out of start, so this work can run just once.
            WalkThumbnails(dispatcher, std::move(*start), records, geometry,
                           [records, current](int32_t i, std::shared_ptr<PixelBuffer> picture) {
                               auto data = OpList();
                               if (!data) return;
                               // The two flags tell the current row and the rows up to it. With
                               // three records and current = 1 they are false and true for row 0's
                               // successor, true and true for the next, false and false for the
                               // last, which is the redo tail.
                               auto item = data->AddOperationItem(records[size_t(i)], Thumbnail(*picture),
                                                                  i == current, i <= current, i);
                               item->SetpinVisibility(IsPinned(records, i) ? ui::Visibility::Visible
                                                                           : ui::Visibility::Collapsed);
                           });
            PostToUI(dispatcher, [] { EndStep(); });
        });
    });
}

void MainPage::OnOperationItemClick(const ::Data::OperationMgrDataItemPtr& item) {
    if (!item) return;
    ClosePanelsExcept(FindName<ui::Popup>("opListPopup"));
    auto& s = AppState::Instance();
    const int32_t i = item->opIndex();
    const int32_t c = s.history.GetCurrentIndex();
    auto window = PageWindow();
    const double H = window ? window->Bounds().Height : 0.0;
    // The original and pinned rows open no flyout, but a click still makes them current below.
    if (i != -1 && item->pinVisibility() != ui::Visibility::Visible) {
        auto flyout = FindName<ui::Popup>("currentOpFlyout");
        auto expand = FindName("expandActionSetButton");
        double height = 194;
        expand->SetVisibility(ui::Visibility::Collapsed);
        if (auto record = item->Operation();
            record && (record->GetType() == morvex::kOpActionSet || record->GetType() == morvex::kOpArray)) {
            height = 254;
            expand->SetVisibility(ui::Visibility::Visible);
        }
        flyout->SetHeight(height);
        if (auto panel = FindName("currentOpPanel")) panel->SetHeight(height);
        auto list = FindName<ui::ListViewBase>("operationListView");
        ToggleToolPanel(list, flyout);
        if (auto entry = list->ContainerFromItem(item)) {
            const ui::Rect r = entry->BoundsInWindow();
            // The flyout is centred on the row and kept 90 from the window's top and bottom. With
            // H = 800 and height 194, a row at Y = 300, 50 high, gives 300 + 25 - 97 = 228. A row
            // at 640 would give 568, which ends at 762, past 710, so top becomes 516.
            double top = r.Y + r.Height / 2 - height / 2;
            if (top + height <= H - 90) top = std::max(top, 90.0);
            else top = H - height - 90;
            flyout->SetCanvasTop(top);
        }
        if (auto sb = FindName<ui::Storyboard>("animOpenCurOp")) sb->Begin();
    }
    // Mode 1 moves the current index without changing the order, which works as undo or redo to
    // the clicked row.
    if (i != c) RefreshOperationList(item, i, 1);
}

void MainPage::OnOperationDragStarting(ui::DragItemsStartingEventArgs& e) {
    ClosePanelsExcept(FindName<ui::Popup>("opListPopup"));
    auto item = e.Items.empty() ? nullptr : ItemOf(e.Items.front());
    morvex::OperationList records;
    AppState::Instance().history.GetAll(records);
    if (!item || !morvex::HasGeometryOperationFrom(records, item->opIndex())) {
        e.Cancel = true;
        return;
    }
    e.Data->Properties["item"] = item;
}

void MainPage::OnOperationListDrop(ui::DragEventArgs& e) {
    e.Handled = true;
    // The current position is kept, not the current record: whichever record stands there after
    // the move becomes current.
    if (auto item = DraggedItem(e)) RefreshOperationList(item, AppState::Instance().history.GetCurrentIndex(), 2);
}

void MainPage::OnOperationDroppedOutside(ui::DragEventArgs& e) {
    if (e.Handled) return;
    auto item = DraggedItem(e);
    auto data = OpList();
    if (!item || !data) return;
    e.Handled = true;
    int32_t c = AppState::Instance().history.GetCurrentIndex();
    // Removing a record before the current one shifts it down: with current 3 and record 1 dropped
    // outside, c becomes 2 and still names the same record.
    if (item->opIndex() < c) --c;
    data->RemoveItem(item);
    RefreshOperationList(item, c, 3);
}

void MainPage::DeleteCurrentOperation() {
    ClosePanelsExcept(FindName<ui::Popup>("opListPopup"));
    auto data = OpList();
    if (!data) return;
    const int32_t c = AppState::Instance().history.GetCurrentIndex();
    auto items = data->AllOperations();
    // Record c is in row c + 1, so the size check uses that row; c = -1, with no record applied,
    // ends here.
    if (c < 0 || size_t(c) + 1 >= items->Size()) return;
    auto item = items->GetAt(size_t(c) + 1);
    if (item->pinVisibility() == ui::Visibility::Visible) return;
    data->RemoveItem(item);
    // k stays c, so the following record moves up and becomes current. When the last of three
    // goes, k = 2 is lowered to 1 in RefreshOperationList.
    RefreshOperationList(item, c, 3);
}

// Brings history, rows and picture in line after a change. k is the wanted current index; mode 1
// is a selection, 2 a move inside the list and 3 a removal, for which the caller has already taken
// the row out.
void MainPage::RefreshOperationList(const ::Data::OperationMgrDataItemPtr& item, int32_t k, int32_t mode) {
    auto data = OpList();
    if (!data || !item) return;
    auto& s = AppState::Instance();
    // Both old values are read before the history is rebuilt and the rows are renumbered, because
    // the checks below compare old with new.
    const int32_t o = item->opIndex();
    const int32_t c = s.history.GetCurrentIndex();
    // A drop can leave a row above the original, and the link between row and record index needs
    // the original in row 0.
    data->MoveOriginalToTop();
    // A geometry record dropped inside the list goes last, where the records
    // after it are not re-sized by it; the history follows at once.
    if (mode == 2 && morvex::IsGeometryOperation(item->Operation())) data->MoveItemToEnd(item);
    std::shared_ptr<morvex::OperationHistory> copy;
    {
        std::lock_guard<std::recursive_mutex> guard(s.history.GetLock());
        data->RebuildHistory(s.history);
        const int32_t n = static_cast<int32_t>(s.history.GetCount());
        // An emptied history gives n = 0 and k = -1, the index of the original.
        k = std::min(k, n - 1);
        s.history.SetFirstIndex(0);
        s.history.SetCurrentIndex(k);
        copy = std::make_shared<morvex::OperationHistory>(s.history);
    }
    if (copy->IsEmpty()) FindName("opListButton")->SetIsEnabled(false);
    data->RenumberItems();
    bool render = true;
    if (mode != 1) {
        // After a move, finding the item at its old index means it was dropped where it came from.
        // A removed row is no longer found, so mode 3 goes on.
        if (data->FindItemByIndex(o) == item) return;  // nothing moved
        // A record that was and stays behind the current one does not affect the picture. With c =
        // k = 1, a move from 3 to 4 skips the render, while a move from 3 to 1 needs it.
        render = !(k < o && k < item->opIndex() && c == k);
    }
    data->UpdateItemStates(k);
    UpdateUndoRedoButtons();
    FindName("okButton")->SetVisibility(ui::Visibility::Visible);
    if (render) g_renderedIndex = kUnknownIndex;
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    BeginStep([weak, window, copy, mode, render] {
        auto dispatcher = DispatcherOf(window);
        RunStepWork(
            window,
            [weak, window, dispatcher, copy, mode, render] {
                // A selection leaves the order as it was, so the thumbnails still hold and are not
                // made again.
                if (mode != 1) {
                    auto& s = AppState::Instance();
                    morvex::OperationList records;
                    copy->GetAll(records);
                    PixelBuffer running;
                    FitSizeForOperations(running, s.sourceImage, records, kThumbSize, kThumbSize);
                    const bool geometry = morvex::ContainsGeometryOperation(records);
                    WalkThumbnails(dispatcher, std::move(running), records, geometry,
                                   [records](int32_t i, std::shared_ptr<PixelBuffer> picture) {
                                       auto data = OpList();
                                       // The row is looked up when the post runs, because the list
                                       // may have changed since; a row that has gone is skipped.
                                       auto entry = data ? data->FindItemByIndex(i) : nullptr;
                                       if (!entry) return;
                                       entry->SetOperation(records[size_t(i)]);
                                       entry->SetpinVisibility(IsPinned(records, i) ? ui::Visibility::Visible
                                                                                    : ui::Visibility::Collapsed);
                                       entry->SetImage(Thumbnail(*picture));
                                   });
                }
                if (render) RenderHistory(weak, window, *copy, true);
                else PostToUI(dispatcher, [] { EndStep(); });
            },
            [weak] {
                if (auto page = weak.lock()) page->OnRenderFailed();
            });
    });
}

}  // namespace Velmora_
