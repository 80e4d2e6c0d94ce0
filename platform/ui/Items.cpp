/*
 * Shows a collection as selectable, draggable item containers, with optional group headers, and
 * scrolls them itself when it can. A source change either adds an empty slot or runs Rebuild,
 * which matches old containers to the new items; layout then fills slots through Realize and
 * returns unneeded containers to a pool. The flat order from ShownItems ties it together: an index
 * means the same place in that order, in containers_ and in the selection calls. BuildOrder has to
 * follow changes to the containers, because Children reports only what it collected.
 */
#include "platform/ui/Items.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>


namespace ui {

const TypeInfo& DataTemplate::StaticType() {
    static TypeInfo t("DataTemplate", &DependencyObject::StaticType());
    return t;
}

const TypeInfo& DataTemplateSelector::StaticType() {
    static TypeInfo t("DataTemplateSelector", &DependencyObject::StaticType());
    return t;
}

const TypeInfo& GroupStyle::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("GroupStyle", &DependencyObject::StaticType(), [] { return std::make_shared<GroupStyle>(); });
        AddProperty(t, "HeaderTemplate", &GroupStyle::HeaderTemplate);
        return t;
    }();
    return t;
}

const TypeInfo& CollectionViewSource::StaticType() {
    static TypeInfo t = [] {
        using C = CollectionViewSource;
        TypeInfo t("CollectionViewSource", &DependencyObject::StaticType(), [] { return std::make_shared<C>(); });
        AddProperty<C, Inspectable>(t, "Source", [](C& c) { return c.Source(); }, [](C& c, Inspectable v) { c.SetSource(v); });
        AddProperty(t, "IsSourceGrouped", &C::IsSourceGrouped);
        AddProperty(t, "ItemsPath", &C::ItemsPath);
        return t;
    }();
    return t;
}

const std::vector<std::pair<ListViewSelectionMode, std::string>>& EnumNames<ListViewSelectionMode>::Get() {
    static const std::vector<std::pair<ListViewSelectionMode, std::string>> v = {
        {ListViewSelectionMode::None, "None"},
        {ListViewSelectionMode::Single, "Single"},
        {ListViewSelectionMode::Multiple, "Multiple"},
        {ListViewSelectionMode::Extended, "Extended"}};
    return v;
}

const TypeInfo& ListViewItem::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("ListViewItem", &ContentControl::StaticType(), [] { return std::make_shared<ListViewItem>(); });
        // The empty setter makes this a property that can be read by name but not written; the
        // state comes from the list through SetSelectedState.
        AddProperty<ListViewItem, bool>(t, "IsSelected", [](ListViewItem& i) { return i.IsSelected(); }, {},
                                        PropertyFlags::AffectsRender);
        return t;
    }();
    return t;
}

void ListViewItem::OnPointerPressed(PointerRoutedEventArgs& e) {
    BeginPress(e);
    pressPoint_ = e.WindowPosition;
    dragging_ = false;
}

// Turns a press into a drag once the pointer is 8 or more units from where it went down. A move of
// 6 across and 5 down is about 7.8 and stays a click; 6 and 6 is about 8.5 and starts a drag. The
// flag then holds until release, even if the pointer comes back.
void ListViewItem::OnPointerMoved(PointerRoutedEventArgs& e) {
    if (!pressed_) return;
    auto owner = owner_.lock();
    if (!owner || !owner->CanDragItems()) return;
    constexpr double kDragSlop = 8;
    if (std::hypot(e.WindowPosition.X - pressPoint_.X, e.WindowPosition.Y - pressPoint_.Y) >= kDragSlop)
        dragging_ = true;
    if (dragging_) e.Handled = true;
}

void ListViewItem::OnPointerReleased(PointerRoutedEventArgs& e) {
    // Read before the reset, since the flag decides below between a drop and a click.
    const bool dragged = dragging_;
    dragging_ = false;
    const bool inside = EndPress(e);
    // A press that moved in a list that drags items drops the item where it is released.
    if (!inside && !dragged) return;
    // The list is held weakly, so an item that outlives it just ignores the release.
    auto owner = owner_.lock();
    if (!owner || !owner->IsEffectivelyEnabled()) return;
    // The container does not know its index, so it looks its item up in the current order. The
    // search runs on a copy and returns right after the call, because handlers may change the
    // list.
    const auto items = owner->ShownItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == item_) {
            if (dragged) owner->DragItemTo(i, e.WindowPosition);
            else owner->ActivateItem(i);
            return;
        }
}

const TypeInfo& GridViewItem::StaticType() {
    static TypeInfo t("GridViewItem", &ListViewItem::StaticType(), [] { return std::make_shared<GridViewItem>(); });
    return t;
}

namespace {

using VectorPtr = std::shared_ptr<IObservableVectorBase>;

// A grouped view's groups, each with its items (null when they are not a vector).
std::vector<std::pair<Inspectable, VectorPtr>> GroupsOf(const CollectionViewSource& cvs) {
    // The result is empty for an ungrouped view or a source that is not a vector. A group whose
    // items are not a vector stays in with a null pointer, so it can still get a header.
    std::vector<std::pair<Inspectable, VectorPtr>> out;
    if (!cvs.IsSourceGrouped) return out;
    auto groups = std::dynamic_pointer_cast<IObservableVectorBase>(cvs.Source());
    if (!groups) return out;
    for (std::size_t i = 0; i < groups->Size(); ++i) {
        auto g = groups->GetObjectAt(i);
        out.push_back({g, std::dynamic_pointer_cast<IObservableVectorBase>(ReadPath(g, cvs.ItemsPath))});
    }
    return out;
}

}  // namespace

// The handlers added in Subscribe capture a raw this, so they must be gone before the list is.
ListViewBase::~ListViewBase() { Unsubscribe(); }

const TypeInfo& ListViewBase::StaticType() {
    static TypeInfo t = [] {
        using L = ListViewBase;
        // No factory is passed, unlike for the derived lists, so this type only serves as their
        // base.
        TypeInfo t("ListViewBase", &Control::StaticType());
        AddProperty(t, "ItemsSource", &L::ItemsSource, &L::SetItemsSource);
        AddProperty(t, "ItemTemplate", &L::ItemTemplate, &L::SetItemTemplate);
        AddProperty(t, "ItemTemplateSelector", &L::ItemTemplateSelector, &L::SetItemTemplateSelector);
        AddProperty(t, "GroupStyle", &L::GetGroupStyle, &L::SetGroupStyle);
        // Scroll settings of the list's viewer; the list scrolls its own view.
        AddIgnoredProperties(t, {"ScrollViewer.HorizontalScrollBarVisibility", "ScrollViewer.VerticalScrollBarVisibility",
                                 "ScrollViewer.HorizontalScrollMode", "ScrollViewer.VerticalScrollMode",
                                 "ScrollViewer.ZoomMode", "IsSwipeEnabled", "ShowsScrollingPlaceholders",
                                 "IncrementalLoadingTrigger"});
        AddProperty(t, "SelectionMode", &L::SelectionMode, &L::SetSelectionMode);
        AddProperty(t, "IsItemClickEnabled", &L::IsItemClickEnabled, &L::SetIsItemClickEnabled);
        AddProperty(t, "CanDragItems", &L::CanDragItems, &L::SetCanDragItems);
        AddProperty(t, "CanReorderItems", &L::CanReorderItems, &L::SetCanReorderItems);
        AddProperty(t, "SelectedItem", &L::SelectedItem, &L::SetSelectedItem);
        AddProperty(t, "SelectedIndex", &L::SelectedIndex, &L::SetSelectedIndex);
        return t;
    }();
    return t;
}

// Sources are held weakly here: one that has already died took its handlers with it, and the
// others have theirs removed by token.
void ListViewBase::Unsubscribe() {
    for (auto& [w, token] : subscriptions_)
        if (auto v = w.lock()) v->VectorChanged.Remove(token);
    subscriptions_.clear();
    if (auto v = viewSource_.lock()) v->SourceChanged.Remove(viewToken_);
    viewSource_.reset();
}

void ListViewBase::Subscribe() {
    // Starting from nothing lets this run again after each change without a vector ending up with
    // two handlers.
    Unsubscribe();
    auto watch = [this](const Inspectable& o) {
        if (auto v = std::dynamic_pointer_cast<IObservableVectorBase>(o)) {
            auto token = v->VectorChanged.Add([this](IObservableVectorBase& changed, const VectorChangedEventArgs& e) {
                if (AppendedAtEnd(changed, e)) return;
                Subscribe();  // groups may have come or gone
                Rebuild();
            });
            subscriptions_.push_back({v, token});
        }
    };
    // A view needs three levels of watching: the view for a replaced source, that source for
    // groups that come and go, and each group's items. A plain source needs only the last line's
    // single watch.
    if (auto cvs = std::dynamic_pointer_cast<CollectionViewSource>(source_)) {
        viewSource_ = cvs;
        viewToken_ = cvs->SourceChanged.Add([this] {
            Subscribe();
            Rebuild();
        });
        watch(cvs->Source());
        for (auto& [group, items] : GroupsOf(*cvs)) watch(items);
    } else {
        watch(source_);
    }
}

// An item appended to a plain list: its container is made when layout
// needs it, nothing else moves, so the list is not built again (a list
// filled one item at a time stays linear).
bool ListViewBase::AppendedAtEnd(const IObservableVectorBase& changed, const VectorChangedEventArgs& e) {
    // Only the list's own source qualifies; a vector inside a view takes the full path, as its
    // index is not the flat one. Both sides are compared as Object pointers, since the vector
    // interface may sit at another address in the same object.
    if (e.Change != CollectionChange::ItemInserted || source_.get() != static_cast<const Object*>(&changed)) return false;
    // With 3 slots, an insert at index 3 that leaves 4 items passes. An insert at 1, or a vector
    // that has grown by more than the one item, goes on to Rebuild.
    if (e.Index != containers_.size() || changed.Size() != containers_.size() + 1) return false;
    containers_.push_back(nullptr);
    InvalidateMeasure();
    return true;
}

void ListViewBase::SetItemsSource(const Inspectable& s) {
    source_ = s;
    Subscribe();
    // Emptied before Rebuild, which therefore finds no lost selection and raises no
    // SelectionChanged for a replaced source.
    selected_.clear();
    Rebuild();
}

// Flattens the source into one list, groups in order. The vector is built anew on each call, so
// callers take it once and keep it through their loops.
std::vector<Inspectable> ListViewBase::ShownItems() const {
    std::vector<Inspectable> out;
    auto add = [&out](const Inspectable& o) {
        if (auto v = std::dynamic_pointer_cast<IObservableVectorBase>(o))
            for (std::size_t i = 0; i < v->Size(); ++i) out.push_back(v->GetObjectAt(i));
    };
    // Without a source the list shows the items held directly in items_.
    if (!source_) return items_;
    if (auto cvs = std::dynamic_pointer_cast<CollectionViewSource>(source_)) {
        if (!cvs->IsSourceGrouped) add(cvs->Source());
        // GroupsOf returns nothing for an ungrouped view, so just one of these two lines adds
        // items.
        for (auto& [group, items] : GroupsOf(*cvs)) add(items);
        return out;
    }
    add(source_);
    return out;
}

void ListViewBase::SetItemTemplate(const DataTemplatePtr& t) {
    template_ = t;
    // Must come before Rebuild, which would otherwise carry containers with the old template's
    // content over to the new layout.
    DropContainers();
    Rebuild();
}

void ListViewBase::SetItemTemplateSelector(const DataTemplateSelectorPtr& s) {
    selector_ = s;
    DropContainers();
    Rebuild();
}

// Every item is made again with the new template.
void ListViewBase::DropContainers() {
    for (auto& c : containers_)
        if (c) DetachChild(c);
    for (auto& c : containers_) c = nullptr;
    // Pooled containers hold old content too. The slot size is forgotten with them, so the next
    // measure takes it from a container made with the new template.
    pool_.clear();
    haveSlot_ = false;
}

void ListViewBase::SetGroupStyle(const GroupStylePtr& g) {
    groupStyle_ = g;
    // Every header is dropped here because RebuildHeaders reuses a header by its group alone and
    // would not notice a new template.
    for (auto& h : headers_)
        if (h.second) DetachChild(h.second);
    headers_.clear();
    Rebuild();
}

UIElementPtr ListViewBase::HeaderFromGroup(const Inspectable& group) const {
    for (auto& [g, h] : headers_)
        if (g == group) return h;
    return nullptr;
}

void ListViewBase::SetSelectionMode(ListViewSelectionMode m) {
    mode_ = m;
    // Only a switch to None empties the selection. The old items go into the event before the
    // clear, and handlers run last, when SelectedItem already answers null.
    if (m == ListViewSelectionMode::None && !selected_.empty()) {
        SelectionChangedEventArgs e;
        e.OriginalSource = SharedThis();
        e.RemovedItems = selected_;
        selected_.clear();
        UpdateSelectionFlags();
        SelectionChanged(weak_from_this().lock(), e);
    }
}

std::shared_ptr<ListViewItem> ListViewBase::MakeContainer() const { return std::make_shared<ListViewItem>(); }

std::vector<std::pair<Inspectable, std::size_t>> ListViewBase::GroupSizes() const {
    std::vector<std::pair<Inspectable, std::size_t>> out;
    // A group without an item vector counts as size 0, which keeps its header and takes no slots
    // in the flat order.
    if (auto cvs = std::dynamic_pointer_cast<CollectionViewSource>(source_))
        for (auto& [group, items] : GroupsOf(*cvs)) out.push_back({group, items ? items->Size() : 0});
    return out;
}

// Brings headers in line with the current groups: one for a group still present is kept with its
// state, a missing one is made, and the rest are detached. Only new ones go into made, so a kept
// header is not announced again. Without a header template the result is empty.
void ListViewBase::RebuildHeaders(std::vector<std::pair<Inspectable, UIElementPtr>>& made) {
    std::vector<std::pair<Inspectable, std::shared_ptr<ContentControl>>> next;
    const DataTemplatePtr t = groupStyle_ ? groupStyle_->HeaderTemplate : nullptr;
    if (t) {
        for (auto& [group, size] : GroupSizes()) {
            std::shared_ptr<ContentControl> h;
            for (auto& old : headers_)
                if (old.second && old.first == group) {
                    h = old.second;
                    // Marks the header as taken, so a group listed twice cannot claim it again and
                    // the clean-up below does not detach it.
                    old.second = nullptr;
                    break;
                }
            if (!h) {
                h = std::make_shared<ContentControl>();
                h->SetIsNameScope(true);
                h->SetDataContext(group);
                AttachChild(h);
                h->SetContent(t->LoadContent());
                // Runs after the template content is in place, so bindings in that content are
                // read against the group set above.
                h->RefreshBindings();
                made.push_back({group, h});
            }
            next.push_back({group, h});
        }
    }
    for (auto& old : headers_)
        if (old.second) DetachChild(old.second);
    headers_ = std::move(next);
}

void ListViewBase::Rebuild() {
    // Keep the containers of items still shown, so their state survives;
    // the rest are made when layout needs them.
    const auto items = ShownItems();
    std::vector<std::pair<Inspectable, UIElementPtr>> madeHeaders;
    std::vector<std::shared_ptr<ListViewItem>> next(items.size());
    // Old containers by item, in order (an item may be shown twice).
    std::unordered_map<const Object*, std::deque<std::size_t>> byItem;
    // Maps each item to the old slots that show it. A queue per item lets two appearances of one
    // item keep two separate containers, matched in order.
    for (std::size_t i = 0; i < containers_.size(); ++i)
        if (containers_[i]) byItem[containers_[i]->Item().get()].push_back(i);
    // With containers for A, B, C and new items A, C, D, the slots become A's container, C's
    // container and null, and B's is left over. D gets one when layout reaches it.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (auto it = byItem.find(items[i].get()); it != byItem.end() && !it->second.empty()) {
            auto& old = containers_[it->second.front()];
            it->second.pop_front();
            next[i] = old;
            old = nullptr;
        }
    }
    // What is still here belongs to no shown item. It leaves the tree but goes to the pool, where
    // Realize can give it a new item.
    for (auto& old : containers_)
        if (old) {
            DetachChild(old);
            pool_.push_back(old);
        }
    containers_ = std::move(next);
    // Headers come before BuildOrder, which looks each of them up by group.
    RebuildHeaders(madeHeaders);
    BuildOrder();
    // Drop selected items that are gone.
    std::vector<Inspectable> kept;
    for (auto& s : selected_)
        if (std::find(items.begin(), items.end(), s) != items.end()) kept.push_back(s);
    if (kept.size() != selected_.size()) {
        SelectionChangedEventArgs e;
        e.OriginalSource = SharedThis();
        for (auto& s : selected_)
            if (std::find(kept.begin(), kept.end(), s) == kept.end()) e.RemovedItems.push_back(s);
        // The selection and the container flags are updated before the event, so handlers see the
        // list without the lost items.
        selected_ = kept;
        UpdateSelectionFlags();
        SelectionChanged(weak_from_this().lock(), e);
    }
    UpdateSelectionFlags();
    InvalidateMeasure();
    // Only queued here; AnnounceHeaders raises the events from the measure pass.
    for (auto& made : madeHeaders) unannounced_.push_back(made);
}

// Headers are announced when layout first reaches them, so code that hooks
// the list after its source was set still wires them.
void ListViewBase::AnnounceHeaders() {
    // The queue is taken over first, so a handler that causes a rebuild adds to a fresh queue and
    // does not disturb this loop.
    auto pending = std::move(unannounced_);
    unannounced_.clear();
    auto self = weak_from_this().lock();
    for (auto& [group, h] : pending) {
        // The group may have lost its header or been given another since this one was queued; only
        // the current one is announced.
        if (HeaderFromGroup(group) != h) continue;  // gone again
        ContainerContentChangingEventArgs e{h, group, true};
        ContainerContentChanging(self, e);
    }
}

// Gives the slot a container, taking one from the pool before making a new one. The order matters:
// item and data context are set first, then content, then selection, then the event, and the
// container joins the tree last.
std::shared_ptr<ListViewItem> ListViewBase::Realize(std::size_t index, const Inspectable& item) {
    if (auto& c = containers_[index]) return c;
    std::shared_ptr<ListViewItem> c;
    if (!pool_.empty()) {
        c = pool_.back();
        pool_.pop_back();
    } else {
        c = MakeContainer();
        c->owner_ = std::static_pointer_cast<ListViewBase>(weak_from_this().lock());
        c->SetIsNameScope(true);
    }
    c->item_ = item;
    // A selector wins over the plain template and may choose differently for each item.
    DataTemplatePtr t = selector_ ? selector_->SelectTemplate(item, c) : template_;
    c->SetDataContext(item);  // a reused container's bindings read the new item here
    // With no template the item itself is the content. The flag is cleared so that a later use of
    // this container with a template loads its content even if template_ matches.
    if (!t) {
        c->SetContent(item);
        c->hasTemplateContent_ = false;
    } else if (!c->hasTemplateContent_ || c->template_ != t) {
        c->SetContent(t->LoadContent());
        c->hasTemplateContent_ = true;
        c->RefreshBindings();
    }
    c->template_ = t;
    // A pooled container may carry the selected state of its former item, so it is always set
    // again.
    c->SetSelectedState(std::find(selected_.begin(), selected_.end(), item) != selected_.end());
    containers_[index] = c;
    // Code wires the container's elements before it joins the tree (and is loaded).
    ContainerContentChangingEventArgs e{c, item, false};
    ContainerContentChanging(weak_from_this().lock(), e);
    // The handler may have changed the slot, so the container is attached only if it is still the
    // one in place and has no parent yet.
    if (containers_[index] == c && !c->ParentRaw()) AttachChild(c);
    return containers_[index];
}

// Empties a slot and saves its container. Content and template stay on it, which is what lets
// Realize reuse it without loading the template again.
void ListViewBase::Recycle(std::size_t index) {
    auto c = std::move(containers_[index]);
    containers_[index] = nullptr;
    if (!c) return;
    DetachChild(c);
    pool_.push_back(std::move(c));
}

std::size_t ListViewBase::RealizedCount() const {
    std::size_t n = 0;
    for (auto& c : containers_)
        if (c) ++n;
    return n;
}

// Layout order of a list that shows every item: each group's header before its items.
void ListViewBase::BuildOrder() {
    order_.clear();
    isHeader_.clear();
    // Counts through the flat item order across all groups. Sizes 2 and 3 give header, 0, 1,
    // header, 2, 3, 4.
    std::size_t at = 0;
    auto addItem = [this](std::size_t i) {
        // Slots that layout has not filled are left out, so order_ holds only live elements, and
        // isHeader_ keeps an entry for each of them.
        if (!containers_[i]) return;
        order_.push_back(containers_[i]);
        isHeader_.push_back(false);
    };
    for (auto& [group, size] : GroupSizes()) {
        if (auto h = HeaderFromGroup(group)) {
            order_.push_back(h);
            isHeader_.push_back(true);
        }
        for (std::size_t i = 0; i < size && at < containers_.size(); ++i, ++at) addItem(at);
    }
    // A list without groups skips the loop above and adds all its containers here.
    for (; at < containers_.size(); ++at) addItem(at);
}

std::vector<UIElementPtr> ListViewBase::Children() const { return order_; }

Matrix ListViewBase::ChildTransform(const UIElement&) const {
    // Items are arranged at their unscrolled places and shifted as a whole here, so an offset of
    // 120 draws the item at 120 on the top edge.
    return virtualizing_ ? Matrix::Translation(0, -vOffset_) : Matrix{};
}

double ListViewBase::VerticalOffset() {
    // A requested offset is limited only during measure, so layout runs first to return the real
    // value.
    UpdateLayout();
    return virtualizing_ ? vOffset_ : 0;
}

double ListViewBase::ScrollableHeight() {
    UpdateLayout();
    return virtualizing_ ? std::max(0.0, extent_ - viewport_) : 0;
}

void ListViewBase::ScrollToVerticalOffset(double offset) {
    // Negative, infinite and NaN offsets become 0. The upper limit depends on the extent and is
    // applied in MeasureOverride.
    const double v = std::isfinite(offset) ? std::max(0.0, offset) : 0;
    if (v == vOffset_) return;
    vOffset_ = v;
    // A new measure is needed, not just a new arrange, because the offset decides which rows have
    // containers.
    InvalidateMeasure();
}

// Moves the view just far enough to show the item: to its top edge if it lies above, to its bottom
// edge if below, not at all if it is fully visible. A null or absent item is only remembered in
// scrolledTo_.
void ListViewBase::ScrollIntoView(const Inspectable& item) {
    scrolledTo_ = item;
    const auto items = ShownItems();
    auto it = std::find(items.begin(), items.end(), item);
    if (!item || it == items.end()) return;
    const auto index = static_cast<std::size_t>(it - items.begin());
    // Brings the columns, slot size and viewport used below up to date.
    UpdateLayout();
    if (virtualizing_ && haveSlot_) {
        // Whole division gives the row. Index 7 in 3 columns is row 2, so with slots 100 high its
        // top is 200; in a viewport of 150 at offset 0 the list scrolls to 200 + 100 - 150 = 150.
        const double top = static_cast<double>(index / std::max<std::size_t>(1, columns_)) * slot_.Height;
        if (top < vOffset_)
            ScrollToVerticalOffset(top);
        else if (top + slot_.Height > vOffset_ + viewport_)
            ScrollToVerticalOffset(top + slot_.Height - viewport_);
        return;
    }
    // Every item is shown: scroll the viewer the list sits in.
    auto c = ContainerFromIndex(index);
    // Climbs to the nearest ScrollViewer and stops there; viewers further out are not moved.
    for (UIElement* p = ParentRaw(); p && c; p = p->ParentRaw()) {
        auto* sv = dynamic_cast<ScrollViewer*>(p);
        if (!sv) continue;
        // The bounds are relative to the viewer, so a negative top means the item starts above the
        // visible part.
        const Rect r = c->TransformToVisual(sv->SharedThis()).TransformBounds({0, 0, c->ActualWidth(), c->ActualHeight()});
        const double view = sv->ViewportHeight();
        if (r.Y < 0)
            sv->ChangeView(std::nullopt, sv->VerticalOffset() + r.Y, std::nullopt);
        else if (r.Y + r.Height > view)
            sv->ChangeView(std::nullopt, sv->VerticalOffset() + r.Y + r.Height - view, std::nullopt);
        return;
    }
}

void ListViewBase::UpdateSelectionFlags() {
    for (auto& c : containers_)
        if (c) c->SetSelectedState(std::find(selected_.begin(), selected_.end(), c->Item()) != selected_.end());
}

Inspectable ListViewBase::SelectedItem() const { return selected_.empty() ? nullptr : selected_.front(); }

// A null item or one not shown becomes index -1, which clears the selection.
void ListViewBase::SetSelectedItem(const Inspectable& item) {
    const auto items = ShownItems();
    auto it = std::find(items.begin(), items.end(), item);
    SetSelectedIndex(item && it != items.end() ? static_cast<int32_t>(it - items.begin()) : -1);
}

int32_t ListViewBase::SelectedIndex() const {
    if (selected_.empty()) return -1;
    const auto items = ShownItems();
    auto it = std::find(items.begin(), items.end(), selected_.front());
    return it == items.end() ? -1 : static_cast<int32_t>(it - items.begin());
}

// Makes the item at this index the whole selection, or clears it when the index is out of range.
// Selecting what is already the sole selection raises no event.
void ListViewBase::SetSelectedIndex(int32_t i) {
    const auto items = ShownItems();
    std::vector<Inspectable> next;
    if (i >= 0 && i < static_cast<int32_t>(items.size())) next.push_back(items[static_cast<std::size_t>(i)]);
    if (next == selected_) return;
    SelectionChangedEventArgs e;
    e.OriginalSource = SharedThis();
    // The event carries only differences: going from A and B to B alone reports A as removed and
    // nothing as added.
    for (auto& s : selected_)
        if (std::find(next.begin(), next.end(), s) == next.end()) e.RemovedItems.push_back(s);
    for (auto& s : next)
        if (std::find(selected_.begin(), selected_.end(), s) == selected_.end()) e.AddedItems.push_back(s);
    selected_ = next;
    UpdateSelectionFlags();
    SelectionChanged(weak_from_this().lock(), e);
}

std::vector<Inspectable> ListViewBase::SelectedItems() const { return selected_; }

void ListViewBase::SelectIndex(int index, bool toggle) {
    const auto items = ShownItems();
    // An index out of range is ignored here, whereas SetSelectedIndex would clear the selection.
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    const Inspectable item = items[static_cast<std::size_t>(index)];
    if (!toggle) {
        SetSelectedIndex(index);
        return;
    }
    SelectionChangedEventArgs e;
    e.OriginalSource = SharedThis();
    // Toggling changes this one item and leaves the other selected ones alone.
    auto it = std::find(selected_.begin(), selected_.end(), item);
    if (it != selected_.end()) {
        selected_.erase(it);
        e.RemovedItems.push_back(item);
    } else {
        selected_.push_back(item);
        e.AddedItems.push_back(item);
    }
    UpdateSelectionFlags();
    SelectionChanged(weak_from_this().lock(), e);
}

void ListViewBase::ActivateItem(std::size_t index) {
    const auto items = ShownItems();
    if (index >= items.size()) return;
    // A list with item clicks enabled reports the click and leaves the selection as it is,
    // whatever the mode.
    if (itemClick_) {
        ItemClickEventArgs e;
        e.OriginalSource = SharedThis();
        e.ClickedItem = items[index];
        ItemClick(weak_from_this().lock(), e);
        return;
    }
    // Single replaces the selection; Multiple and Extended both toggle the item. In mode None
    // neither line applies.
    if (mode_ == ListViewSelectionMode::Single) SelectIndex(static_cast<int>(index), false);
    if (mode_ == ListViewSelectionMode::Multiple || mode_ == ListViewSelectionMode::Extended)
        SelectIndex(static_cast<int>(index), true);
}

// Asks the DragItemsStarting handlers whether the drag may go on. They can cancel it or fill in
// the data that the later drop carries, so start is passed on to the drop.
bool ListViewBase::StartDrag(std::size_t from, DragItemsStartingEventArgs& start) {
    const auto items = ShownItems();
    if (!canDrag_ || from >= items.size()) return false;
    start.Items.push_back(items[from]);
    DragItemsStarting(weak_from_this().lock(), start);
    return !start.Cancel;
}

// Finishes a drag that ends on the list itself: it moves the item if reordering is on, then sends
// Drop along the list's route in either case.
void ListViewBase::DropWithin(std::size_t from, std::size_t to, const DragItemsStartingEventArgs& start,
                              Point windowPoint) {
    DragEventArgs drop;
    drop.OriginalSource = SharedThis();
    drop.Items = start.Items;
    drop.Data = start.Data;
    drop.WindowPosition = windowPoint;
    if (canReorder_) {
        if (from != to) {
            // The move is made in the source vector, not in the containers. For an ungrouped view
            // that is the vector inside it, whose indexes match the shown order.
            auto vec = std::dynamic_pointer_cast<IObservableVectorBase>(source_);
            if (auto cvs = std::dynamic_pointer_cast<CollectionViewSource>(source_); cvs && !cvs->IsSourceGrouped)
                vec = std::dynamic_pointer_cast<IObservableVectorBase>(cvs->Source());
            if (vec) vec->Move(from, to);
        }
        // Set even when the item lands on its own place, so Drop handlers can tell that the list
        // dealt with it.
        drop.Handled = true;  // the list took the drop itself
    }
    for (auto& e : EventRoute(SharedThis())) e->Drop.Invoke(e, drop);
}

bool ListViewBase::DragItem(std::size_t from, std::size_t to) {
    // Checked before StartDrag, so a bad target raises no drag event at all.
    if (to >= ShownItems().size()) return false;
    DragItemsStartingEventArgs start;
    if (!StartDrag(from, start)) return false;
    Point at;
    // A point just inside the target's top left corner stands in for a real pointer position. A
    // target outside the realized rows has no container, and the point keeps its default.
    if (auto c = ContainerFromIndex(to)) at = c->TransformToVisual(nullptr).TransformPoint({1, 1});
    DropWithin(from, to, start, at);
    return true;
}

bool ListViewBase::DragItemTo(std::size_t from, Point windowPoint) {
    DragItemsStartingEventArgs start;
    if (!StartDrag(from, start)) return false;
    auto window = OwnerWindow();
    if (!window) return false;
    auto hit = window->HitTest(windowPoint);
    // The first walk asks whether the point is over this list at all; if so the list handles the
    // drop and elements around it are not considered.
    for (UIElement* p = hit.get(); p; p = p->ParentRaw()) {
        if (p != this) continue;
        // Over the list: onto the item under the point, else the last place.
        std::size_t to = containers_.empty() ? 0 : containers_.size() - 1;
        for (std::size_t i = 0; i < containers_.size(); ++i)
            for (UIElement* q = hit.get(); containers_[i] && q && q != this; q = q->ParentRaw())
                if (q == containers_[i].get()) to = i;
        DropWithin(from, to, start, windowPoint);
        return true;
    }
    // Outside the list, the nearest enabled element that allows drops gets the event, along its
    // own route. If there is none, the drag ends with false.
    for (auto e = hit; e; e = e->Parent()) {
        if (!e->AllowDrop() || !e->IsEffectivelyEnabled()) continue;
        DragEventArgs drop;
        drop.OriginalSource = e;
        drop.Items = start.Items;
        drop.Data = start.Data;
        drop.WindowPosition = windowPoint;
        for (auto& r : EventRoute(e)) r->Drop.Invoke(r, drop);
        return true;
    }
    return false;
}

// Layout runs first, since it makes the containers; the cast is needed because that changes a list
// seen as const here. An item outside the realized rows still gives null.
UIElementPtr ListViewBase::ContainerFromItem(const Inspectable& item) const {
    const_cast<ListViewBase*>(this)->UpdateLayout();
    for (auto& c : containers_)
        if (c && c->Item() == item) return c;
    return nullptr;
}

UIElementPtr ListViewBase::ContainerFromIndex(std::size_t i) const {
    const_cast<ListViewBase*>(this)->UpdateLayout();
    return i < containers_.size() ? containers_[i] : nullptr;
}

// Compares containers only, so a group header gives null. No layout is forced, as a container in
// use is already in its slot.
Inspectable ListViewBase::ItemFromContainer(const UIElementPtr& container) const {
    for (auto& c : containers_)
        if (c && c == container) return c->Item();
    return nullptr;
}

// Measures a list in which every item has a container: under headers, or where the height is
// unbounded. Wrapping items fill rows; headers and unwrapped items each take a full line.
Size ListViewBase::MeasureAll(Size available, const std::vector<Inspectable>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) Realize(i, items[i]);
    BuildOrder();
    Size s;
    double rowW = 0, rowH = 0;
    auto endRow = [&] {
        s.Width = std::max(s.Width, rowW);
        s.Height += rowH;
        rowW = rowH = 0;
    };
    for (std::size_t i = 0; i < order_.size(); ++i) {
        auto& c = order_[i];
        const bool header = isHeader_[i];
        c->Measure(WrapsItems() && !header ? Size{kInfinity, kInfinity} : Size{available.Width, kInfinity});
        const Size d = c->DesiredSize();
        if (!WrapsItems() || header) {
            // Closes a row still open above a header, so its height is counted before the
            // header's.
            endRow();
            s.Width = std::max(s.Width, d.Width);
            s.Height += d.Height;
            continue;
        }
        // In a width of 100, items 40 wide fit two to a row, as a third would reach 120. The rowW
        // test keeps an item wider than the list from leaving an empty row before it.
        if (rowW > 0 && std::isfinite(available.Width) && rowW + d.Width > available.Width) endRow();
        rowW += d.Width;
        rowH = std::max(rowH, d.Height);
    }
    // The last row has nothing after it to close it.
    endRow();
    return s;
}

Size ListViewBase::MeasureOverride(Size available) {
    const auto items = ShownItems();
    // Catches a slot count that no change handler has brought up to date; the code below indexes
    // both lists alike.
    if (containers_.size() != items.size()) Rebuild();
    AnnounceHeaders();
    // Placing rows by index needs equal heights, which headers would break, and an unbounded
    // height leaves no viewport to limit the work to.
    virtualizing_ = headers_.empty() && std::isfinite(available.Height);
    if (!virtualizing_) return MeasureAll(available, items);
    viewport_ = available.Height;
    const std::size_t n = items.size();
    if (n == 0) {
        extent_ = 0;
        BuildOrder();
        return {};
    }
    const Size itemAvailable = WrapsItems() ? Size{kInfinity, kInfinity} : Size{available.Width, kInfinity};
    if (!haveSlot_) {
        // The first container made gives every item's size.
        std::size_t first = 0;
        while (first < n && !containers_[first]) ++first;
        // A container that already exists is measured in preference to a new one; only when no
        // slot is filled does the first item get one.
        if (first == n) first = 0;
        auto c = Realize(first, items[first]);
        c->Measure(itemAvailable);
        slot_ = c->DesiredSize();
        haveSlot_ = true;
    }
    // At least 1, so that items measuring as empty cannot cause a division by zero or an endless
    // number of rows.
    const double slotH = std::max(1.0, slot_.Height);
    // Wrapping fits as many whole slots as the width holds, at least one: 320 over 100 gives 3.
    // With an unbounded width all items share one row.
    columns_ = 1;
    if (WrapsItems())
        columns_ = std::isfinite(available.Width) && slot_.Width > 0
                       ? std::max<std::size_t>(1, static_cast<std::size_t>(available.Width / slot_.Width))
                       : n;
    // Rounds up, so 10 items in 3 columns need 4 rows.
    const std::size_t rows = (n + columns_ - 1) / columns_;
    const double extent = static_cast<double>(rows) * slotH;
    extent_ = extent;
    // Pulls the offset back when the list has become shorter; a list that fits its viewport ends
    // up at 0.
    vOffset_ = std::max(0.0, std::min(vOffset_, extent - viewport_));
    // Half a viewport is kept ready on both sides. With rows 50 high, a viewport of 400 and an
    // offset of 1000, rows 16 up to but not including 32 are realized.
    const double margin = viewport_ / 2;
    const auto firstRow = static_cast<std::size_t>(std::max(0.0, vOffset_ - margin) / slotH);
    const auto endRow = std::min(rows, static_cast<std::size_t>(std::ceil((vOffset_ + viewport_ + margin) / slotH)));
    const std::size_t first = std::min(n, firstRow * columns_), end = std::min(n, endRow * columns_);
    // Recycling comes before realizing, so containers scrolled out of range can serve the rows
    // coming in.
    for (std::size_t i = 0; i < n; ++i)
        if (containers_[i] && (i < first || i >= end)) Recycle(i);
    for (std::size_t i = first; i < end; ++i) Realize(i, items[i]);
    BuildOrder();
    double width = 0;
    for (std::size_t i = first; i < end; ++i) {
        containers_[i]->Measure(itemAvailable);
        width = std::max(width, containers_[i]->DesiredSize().Width);
    }
    if (WrapsItems()) width = static_cast<double>(std::min(columns_, n)) * slot_.Width;
    // A short list asks only for the height of its rows, a long one for the viewport, since it
    // scrolls the rest itself.
    return {width, std::min(extent, viewport_)};
}

Size ListViewBase::ArrangeOverride(Size finalSize) {
    // Places come from the index alone, so unfilled slots need no work: index 7 in 3 columns goes
    // to row 2, column 1. The scroll offset is left to ChildTransform.
    if (virtualizing_) {
        const double slotH = std::max(1.0, slot_.Height);
        for (std::size_t i = 0; i < containers_.size(); ++i) {
            auto& c = containers_[i];
            if (!c) continue;
            const double row = static_cast<double>(i / columns_), col = static_cast<double>(i % columns_);
            if (WrapsItems())
                c->Arrange({col * slot_.Width, row * slotH, slot_.Width, slotH});
            else
                c->Arrange({0, row * slotH, finalSize.Width, slotH});
        }
        return finalSize;
    }
    // Repeats the row breaking of MeasureAll, now against the final width, which may differ from
    // the measured one.
    double x = 0, y = 0, rowH = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        auto& c = order_[i];
        const Size d = c->DesiredSize();
        if (!WrapsItems() || isHeader_[i]) {
            // Moves below a row still open before placing a header; for unwrapped items rowH is 0
            // and nothing shifts.
            y += rowH;
            x = rowH = 0;
            c->Arrange({0, y, finalSize.Width, d.Height});
            y += d.Height;
            continue;
        }
        if (x > 0 && x + d.Width > finalSize.Width) {
            x = 0;
            y += rowH;
            rowH = 0;
        }
        c->Arrange({x, y, d.Width, d.Height});
        x += d.Width;
        rowH = std::max(rowH, d.Height);
    }
    return finalSize;
}

const TypeInfo& ListView::StaticType() {
    static TypeInfo t("ListView", &ListViewBase::StaticType(), [] { return std::make_shared<ListView>(); });
    return t;
}

const TypeInfo& GridView::StaticType() {
    static TypeInfo t("GridView", &ListViewBase::StaticType(), [] { return std::make_shared<GridView>(); });
    return t;
}

// Realize calls this when the pool is empty, so a grid's items get their own type while recycling
// stays shared.
std::shared_ptr<ListViewItem> GridView::MakeContainer() const { return std::make_shared<GridViewItem>(); }

}  // namespace ui
