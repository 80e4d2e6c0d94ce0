// Item lists: ListView and GridView over an observable vector (or a grouped
// source), with templates, selection, item clicks and drag reordering.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace ui {

// Makes the element tree of one item; bindings in it read the item through
// the container's data context. The container is the tree's name scope.
class DataTemplate : public DependencyObject {
public:
    DataTemplate() = default;
    explicit DataTemplate(std::function<UIElementPtr()> factory) : factory_(std::move(factory)) {}
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    UIElementPtr LoadContent() const { return factory_ ? factory_() : nullptr; }

private:
    std::function<UIElementPtr()> factory_;
};
using DataTemplatePtr = std::shared_ptr<DataTemplate>;

// A selector's template properties are named properties of its class, so
// markup can set them.
class DataTemplateSelector : public DependencyObject {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    virtual DataTemplatePtr SelectTemplate(const Inspectable& item, const UIElementPtr& container) = 0;
};
using DataTemplateSelectorPtr = std::shared_ptr<DataTemplateSelector>;

// A grouped source: Source is a vector of groups, each group's items are its
// bindable property ItemsPath (an observable vector).
class CollectionViewSource : public DependencyObject {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    Inspectable Source() const { return source_; }
    // Lists showing this view follow the new source.
    void SetSource(const Inspectable& s) {
        source_ = s;
        SourceChanged();
    }
    bool IsSourceGrouped = false;
    std::string ItemsPath = "Items";
    Event<> SourceChanged;

private:
    Inspectable source_;
};

// How the groups of a grouped source are shown: each group gets a header made
// from HeaderTemplate, whose bindings read the group.
class GroupStyle : public DependencyObject {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    DataTemplatePtr HeaderTemplate;
};
using GroupStylePtr = std::shared_ptr<GroupStyle>;

// Raised when a list has made the element of an item or a group header, so
// code can reach the elements its template made (and wire their events).
struct ContainerContentChangingEventArgs {
    UIElementPtr ItemContainer;
    Inspectable Item;  // the item, or the group of a header
    bool IsGroupHeader = false;
};

enum class ListViewSelectionMode { None, Single, Multiple, Extended };
template <> struct EnumNames<ListViewSelectionMode> { static const std::vector<std::pair<ListViewSelectionMode, std::string>>& Get(); };

struct ItemClickEventArgs : RoutedEventArgs {
    Inspectable ClickedItem;
};

struct DragItemsStartingEventArgs {
    std::vector<Inspectable> Items;
    DragDataPtr Data = std::make_shared<DragData>();
    bool Cancel = false;
};

class ListViewBase;

// The element that shows one item; its data context is the item.
class ListViewItem : public ContentControl {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    bool IsSelected() const { return selected_; }
    // The data item the container shows.
    Inspectable Item() const { return item_; }
    void OnPointerPressed(PointerRoutedEventArgs& e) override;
    void OnPointerMoved(PointerRoutedEventArgs& e) override;
    void OnPointerReleased(PointerRoutedEventArgs& e) override;
    void OnTapped(TappedRoutedEventArgs& e) override { e.Handled = true; }

private:
    friend class ListViewBase;
    void SetSelectedState(bool v) { SetField(selected_, v, "IsSelected"); }
    std::weak_ptr<ListViewBase> owner_;
    Point pressPoint_;       // window point of the press
    bool dragging_ = false;  // the press moved far enough in a list that drags items
    Inspectable item_;
    DataTemplatePtr template_;  // the template its content was made from
    bool hasTemplateContent_ = false;
    bool selected_ = false;
};

class GridViewItem : public ListViewItem {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
};

// A list in a bounded height virtualizes: it makes containers only for the
// items in view plus half a view above and below, as layout finds them, and
// reuses the containers of items that scrolled away for those that come in
// (a reused container takes the new item as its data context, so its
// bindings read the new item). Items take the size of the first one made.
// An unbounded list, or a grouped one with headers, makes every container.
// A container applies the item template (or the selector's choice), so the
// template's bindings read an item's properties only when it is made.
class ListViewBase : public Control {
public:
    ~ListViewBase() override;
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }

    // An IObservableVectorBase, a CollectionViewSource, or null.
    Inspectable ItemsSource() const { return source_; }
    void SetItemsSource(const Inspectable& s);
    // Items declared in markup (or added in code) when there is no source.
    std::vector<Inspectable>& Items() { return items_; }
    // The items shown, in order (the groups' items one after the other).
    std::vector<Inspectable> ShownItems() const;

    DataTemplatePtr ItemTemplate() const { return template_; }
    void SetItemTemplate(const DataTemplatePtr& t);
    DataTemplateSelectorPtr ItemTemplateSelector() const { return selector_; }
    void SetItemTemplateSelector(const DataTemplateSelectorPtr& s);
    GroupStylePtr GetGroupStyle() const { return groupStyle_; }
    void SetGroupStyle(const GroupStylePtr& g);
    // The header of a group of a grouped source, or null.
    UIElementPtr HeaderFromGroup(const Inspectable& group) const;

    ListViewSelectionMode SelectionMode() const { return mode_; }
    void SetSelectionMode(ListViewSelectionMode m);
    bool IsItemClickEnabled() const { return itemClick_; }
    void SetIsItemClickEnabled(bool v) { itemClick_ = v; }
    bool CanDragItems() const { return canDrag_; }
    void SetCanDragItems(bool v) { canDrag_ = v; }
    bool CanReorderItems() const { return canReorder_; }
    void SetCanReorderItems(bool v) { canReorder_ = v; }

    Inspectable SelectedItem() const;
    void SetSelectedItem(const Inspectable& item);
    int32_t SelectedIndex() const;
    void SetSelectedIndex(int32_t i);
    std::vector<Inspectable> SelectedItems() const;

    // Lay the list out first; null for an item whose container is not made.
    UIElementPtr ContainerFromItem(const Inspectable& item) const;
    UIElementPtr ContainerFromIndex(std::size_t i) const;
    Inspectable ItemFromContainer(const UIElementPtr& container) const;
    // Scrolls the list (or, for a list that shows every item, the nearest
    // scroll viewer around it) until the item's container is in view.
    void ScrollIntoView(const Inspectable& item);
    Inspectable LastScrolledIntoView() const { return scrolledTo_; }
    // The scrolled distance of a virtualizing list (0 for one that shows every item).
    double VerticalOffset();
    // How far a virtualizing list can scroll (0 for one that shows every item).
    double ScrollableHeight();
    // Clamped to the scrollable range at the next layout.
    void ScrollToVerticalOffset(double offset);
    // Containers made and in use; containers kept for reuse.
    std::size_t RealizedCount() const;
    std::size_t RecycledCount() const { return pool_.size(); }
    Matrix ChildTransform(const UIElement& child) const override;
    bool ClipsChildren() const override { return virtualizing_; }

    TypedEvent<ItemClickEventArgs> ItemClick;
    TypedEvent<SelectionChangedEventArgs> SelectionChanged;
    TypedEvent<DragItemsStartingEventArgs> DragItemsStarting;
    TypedEvent<ContainerContentChangingEventArgs> ContainerContentChanging;

    // A user's press and release on an item: click and selection.
    void ActivateItem(std::size_t index);
    // A user's drag of one item to another place in the list. Raises
    // DragItemsStarting; unless cancelled, moves the item in the source when
    // reordering is allowed (and marks the drop handled), then raises Drop
    // from the list. False when nothing was dragged.
    bool DragItem(std::size_t from, std::size_t to);
    // A drag of one item to a window point: over one of the list's items it
    // is DragItem to that item; elsewhere the drop goes to the element under
    // the point that allows drops, or its nearest ancestor that does. False
    // when the drag was cancelled or nothing took the drop.
    bool DragItemTo(std::size_t from, Point windowPoint);

    std::vector<UIElementPtr> Children() const override;

protected:
    virtual std::shared_ptr<ListViewItem> MakeContainer() const;
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size finalSize) override;
    virtual bool WrapsItems() const { return false; }

private:
    void Rebuild();
    bool AppendedAtEnd(const IObservableVectorBase& changed, const VectorChangedEventArgs& e);
    void DropContainers();
    std::shared_ptr<ListViewItem> Realize(std::size_t index, const Inspectable& item);
    void Recycle(std::size_t index);
    Size MeasureAll(Size available, const std::vector<Inspectable>& items);
    void BuildOrder();
    std::vector<std::pair<Inspectable, std::size_t>> GroupSizes() const;
    void RebuildHeaders(std::vector<std::pair<Inspectable, UIElementPtr>>& made);
    void AnnounceHeaders();
    void Subscribe();
    void Unsubscribe();
    void SelectIndex(int index, bool toggle);
    void UpdateSelectionFlags();

    Inspectable source_;
    std::vector<Inspectable> items_;
    DataTemplatePtr template_;
    DataTemplateSelectorPtr selector_;
    GroupStylePtr groupStyle_;
    ListViewSelectionMode mode_ = ListViewSelectionMode::Single;
    bool StartDrag(std::size_t from, DragItemsStartingEventArgs& start);
    void DropWithin(std::size_t from, std::size_t to, const DragItemsStartingEventArgs& start, Point windowPoint);
    bool itemClick_ = false, canDrag_ = false, canReorder_ = false;
    std::vector<Inspectable> selected_;
    Inspectable scrolledTo_;
    std::vector<std::shared_ptr<ListViewItem>> containers_;  // by item index; null: not made
    std::vector<std::shared_ptr<ListViewItem>> pool_;        // made, not in use
    bool virtualizing_ = false;
    double vOffset_ = 0, viewport_ = 0, extent_ = 0;
    Size slot_;
    bool haveSlot_ = false;
    std::size_t columns_ = 1;
    std::vector<std::pair<Inspectable, std::shared_ptr<ContentControl>>> headers_;  // group, header
    std::vector<UIElementPtr> order_;  // headers and containers, in layout order
    std::vector<std::pair<Inspectable, UIElementPtr>> unannounced_;  // headers made, not yet raised
    std::vector<bool> isHeader_;
    std::vector<std::pair<std::weak_ptr<IObservableVectorBase>, EventToken>> subscriptions_;
    std::weak_ptr<CollectionViewSource> viewSource_;
    EventToken viewToken_;
};

class ListView : public ListViewBase {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
};

// Lays its items out in rows that wrap.
class GridView : public ListViewBase {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }

protected:
    std::shared_ptr<ListViewItem> MakeContainer() const override;
    bool WrapsItems() const override { return true; }
};

}  // namespace ui
