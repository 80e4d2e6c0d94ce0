// The element tree: properties, layout, transforms, hit testing and routed
// input events, with the panels Grid, Canvas, StackPanel, Border,
// ScrollViewer and Popup and the simple elements.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Core.h"
#include "platform/ui/Media.h"

namespace ui {

class UIElement;
class Popup;
class Binding;
class BindingExpression;
using UIElementPtr = std::shared_ptr<UIElement>;

enum class Visibility { Visible, Collapsed };
enum class HorizontalAlignment { Left, Center, Right, Stretch };
enum class VerticalAlignment { Top, Center, Bottom, Stretch };
enum class Orientation { Vertical, Horizontal };
enum class FocusState { Unfocused, Pointer, Keyboard, Programmatic };
enum class PointerDeviceType { Touch, Pen, Mouse };

// Flags of ManipulationMode.
namespace ManipulationModes {
constexpr uint32_t None = 0, TranslateX = 1, TranslateY = 2, TranslateRailsX = 4, TranslateRailsY = 8, Rotate = 16,
                   Scale = 32, TranslateInertia = 64, RotateInertia = 128, ScaleInertia = 256, All = 0xFFFF,
                   System = 0x10000;
}

template <> struct EnumNames<Visibility> { static const std::vector<std::pair<Visibility, std::string>>& Get(); };
template <> struct EnumNames<HorizontalAlignment> { static const std::vector<std::pair<HorizontalAlignment, std::string>>& Get(); };
template <> struct EnumNames<VerticalAlignment> { static const std::vector<std::pair<VerticalAlignment, std::string>>& Get(); };
template <> struct EnumNames<Orientation> { static const std::vector<std::pair<Orientation, std::string>>& Get(); };
template <> struct EnumNames<FocusState> { static const std::vector<std::pair<FocusState, std::string>>& Get(); };

struct RoutedEventArgs {
    UIElementPtr OriginalSource;
    bool Handled = false;
};

// Routed event: raised on the source and then on each ancestor; a handler
// added with handledEventsToo also sees events already marked Handled.
template <class Args>
class RoutedEvent {
public:
    using Handler = std::function<void(const Inspectable& sender, Args& e)>;
    RoutedEvent() = default;
    RoutedEvent(const RoutedEvent&) = delete;
    RoutedEvent& operator=(const RoutedEvent&) = delete;
    EventToken Add(Handler h, bool handledEventsToo = false) {
        EventToken t{NextEventToken()};
        handlers_->push_back(std::make_shared<Entry>(Entry{t.Value, std::move(h), handledEventsToo, false}));
        return t;
    }
    EventToken operator+=(Handler h) { return Add(std::move(h)); }
    // Adds the handler for as long as the returned subscription lives.
    [[nodiscard]] EventSubscription Subscribe(Handler h, bool handledEventsToo = false) {
        const EventToken t = Add(std::move(h), handledEventsToo);
        return EventSubscription([weak = std::weak_ptr<List>(handlers_), t] {
            if (auto l = weak.lock()) Remove(*l, t);
        });
    }
    // A handler removed while the event is being raised is not called after.
    void Remove(EventToken t) { Remove(*handlers_, t); }
    void operator-=(EventToken t) { Remove(t); }
    void Invoke(const Inspectable& sender, Args& e) const {
        auto copy = *handlers_;
        for (auto& h : copy)
            if (!h->removed && h->fn && (!e.Handled || h->handledToo)) h->fn(sender, e);
    }
    std::size_t Count() const { return handlers_->size(); }

private:
    struct Entry {
        int64_t token;
        Handler fn;
        bool handledToo;
        bool removed;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    static void Remove(List& l, EventToken t) {
        for (auto it = l.begin(); it != l.end(); ++it)
            if ((*it)->token == t.Value) {
                (*it)->removed = true;
                l.erase(it);
                return;
            }
    }
    std::shared_ptr<List> handlers_ = std::make_shared<List>();
};

struct PointerPoint {
    Point Position;
    uint32_t PointerId = 1;
    bool IsInContact = false;
    PointerDeviceType DeviceType = PointerDeviceType::Touch;
};

struct Pointer {
    uint32_t PointerId = 1;
    bool IsInContact = false;
    PointerDeviceType DeviceType = PointerDeviceType::Touch;
};

// Keys held with a key press or a pointer event (flags).
enum class VirtualKeyModifiers : int32_t { None = 0, Control = 1, Menu = 2, Shift = 4 };
inline VirtualKeyModifiers operator|(VirtualKeyModifiers a, VirtualKeyModifiers b) {
    return static_cast<VirtualKeyModifiers>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
inline bool HasModifier(VirtualKeyModifiers set, VirtualKeyModifiers m) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(m)) != 0;
}

struct PointerRoutedEventArgs : RoutedEventArgs {
    ui::Pointer Pointer;
    Point WindowPosition;
    VirtualKeyModifiers KeyModifiers = VirtualKeyModifiers::None;
    // The position in relativeTo's coordinates (null: the window's).
    PointerPoint GetCurrentPoint(const UIElementPtr& relativeTo) const;
};

struct TappedRoutedEventArgs : RoutedEventArgs {
    Point WindowPosition;
    Point GetPosition(const UIElementPtr& relativeTo) const;
};

struct ManipulationDelta {
    Point Translation;
    double Scale = 1;
    double Rotation = 0;  // degrees
    double Expansion = 0;
};

struct ManipulationStartedRoutedEventArgs : RoutedEventArgs {
    Point Position;
};

// Translation is in window coordinates; Position is relative to the
// manipulated element.
struct ManipulationDeltaRoutedEventArgs : RoutedEventArgs {
    ManipulationDelta Delta;
    ManipulationDelta Cumulative;
    Point Position;
    UIElementPtr Container;
    bool IsInertial = false;
    void Complete() { completeRequested = true; }
    bool completeRequested = false;
};

struct ManipulationCompletedRoutedEventArgs : RoutedEventArgs {
    ManipulationDelta Cumulative;
    Point Position;
};

// Virtual key codes (the named ones the app uses).
enum class VirtualKey : int32_t {
    None = 0,
    Back = 8,
    Tab = 9,
    Enter = 13,
    Escape = 27,
    Shift = 16,
    Control = 17,
    Space = 32,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Delete = 46,
    Number0 = 48,
    Number9 = 57,
    A = 65,
    C = 67,
    V = 86,
    X = 88,
};

struct KeyRoutedEventArgs : RoutedEventArgs {
    VirtualKey Key = VirtualKey::None;
    VirtualKeyModifiers Modifiers = VirtualKeyModifiers::None;
};

// The back button (Escape on this desktop) was pressed.
struct BackRequestedEventArgs {
    bool Handled = false;
};

// What a drag carries besides its items: properties the app sets when the
// drag starts and reads where it is dropped.
class DragData : public Object {
public:
    std::map<std::string, Inspectable> Properties;
};
using DragDataPtr = std::shared_ptr<DragData>;

struct DragEventArgs : RoutedEventArgs {
    std::vector<Inspectable> Items;
    DragDataPtr Data;
    Point WindowPosition;
    Point GetPosition(const std::shared_ptr<UIElement>& relativeTo) const;
};

struct SizeChangedEventArgs : RoutedEventArgs {
    Size PreviousSize;
    Size NewSize;
};

// One property value of a style: markup text (parsed for the element that
// uses the style) or an object.
class Setter : public DependencyObject {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    std::string Property;
    Inspectable Value;
};
using SetterPtr = std::shared_ptr<Setter>;

// Property values given to the elements that use the style, its BasedOn
// style's first. Markup applies an element's style before its own values.
class Style : public DependencyObject {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    std::string TargetType;
    std::shared_ptr<Style> BasedOn;
    std::vector<SetterPtr> Setters;
    // Throws ValueError for a property the target does not have or a bad value.
    void ApplyTo(DependencyObject& target) const;
};
using StylePtr = std::shared_ptr<Style>;

// What an element needs of the window it is shown in: focus, pointer
// capture, the list of open popups and the window's size. The window
// implements it; an element learns its window when it enters the window's tree.
class ElementHost {
public:
    virtual ~ElementHost() = default;
    virtual bool SetFocus(const UIElementPtr& e, FocusState how) = 0;
    virtual bool CapturePointer(const UIElementPtr& e, uint32_t pointerId) = 0;
    virtual void ReleasePointerCapture(const UIElement* e, uint32_t pointerId) = 0;
    virtual void OnPopupOpened(const std::shared_ptr<Popup>& p) = 0;
    virtual void OnPopupClosed(Popup* p) = 0;
    virtual Rect Bounds() const = 0;
    // The element that input at the point goes to (window coordinates).
    virtual UIElementPtr HitTest(Point p) = 0;
    // A property that changes what the element looks like (its drawing or
    // its layout) changed: the window's painter draws again.
    virtual void OnVisualChanged(UIElement& e, const PropertyInfo& property) = 0;
};

// Application-wide resources, looked up after an element's own and its
// ancestors'; the application registers the lookup when it starts.
void SetApplicationResourceLookup(std::function<Inspectable(const std::string& key)> lookup);

class UIElement : public DependencyObject {
public:
    UIElement();
    ~UIElement() override;
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }

    // Null while the element is being constructed.
    std::shared_ptr<UIElement> SharedThis() { return std::static_pointer_cast<UIElement>(weak_from_this().lock()); }

    // Tree.
    const std::string& Name() const { return name_; }
    void SetName(const std::string& n) { name_ = n; }
    // Null while the parent is still being constructed (markup loading).
    UIElementPtr Parent() const;
    UIElement* ParentRaw() const { return parent_; }
    // Expires when the element is destroyed.
    std::weak_ptr<void> AliveToken() const { return alive_; }
    // Elements drawn by this one, in drawing order before ZIndex sorting.
    virtual std::vector<UIElementPtr> Children() const { return {}; }
    // Elements owned by this one, shown or not (a closed popup's child).
    virtual std::vector<UIElementPtr> LogicalChildren() const { return Children(); }
    // Finds a named element (or named resource such as a storyboard) in this
    // element's name scope: the nearest page or user control, or the whole tree.
    Inspectable FindObject(const std::string& name);
    UIElementPtr FindName(const std::string& name);
    // Null when there is no such name or it names something else (a page's
    // FindName<T> throws instead).
    template <class T>
    std::shared_ptr<T> FindName(const std::string& name) {
        return std::dynamic_pointer_cast<T>(FindObject(name));
    }
    // Named resources (brushes, storyboards, converters) registered by markup.
    void RegisterName(const std::string& name, const Inspectable& object);
    bool IsNameScope() const { return nameScope_; }
    void SetIsNameScope(bool v) { nameScope_ = v; }

    // Resources by key; FindResource looks in the ancestors, then in the
    // application's resources.
    std::map<std::string, Inspectable>& Resources() { return resources_; }
    Inspectable FindResource(const std::string& key);

    // Common properties.
    ui::Visibility Visibility() const { return visibility_; }
    void SetVisibility(ui::Visibility v);
    bool IsEnabled() const { return enabled_; }
    void SetIsEnabled(bool v);
    // False when this element or an ancestor is disabled.
    bool IsEffectivelyEnabled() const;
    virtual void OnIsEnabledChanged() {}
    bool IsHitTestVisible() const { return hitTestVisible_; }
    void SetIsHitTestVisible(bool v) { SetField(hitTestVisible_, v, "IsHitTestVisible"); }
    double Width() const { return width_; }
    void SetWidth(double v);
    double Height() const { return height_; }
    void SetHeight(double v);
    double MinWidth() const { return minWidth_; }
    void SetMinWidth(double v);
    double MinHeight() const { return minHeight_; }
    void SetMinHeight(double v);
    double MaxWidth() const { return maxWidth_; }
    void SetMaxWidth(double v);
    double MaxHeight() const { return maxHeight_; }
    void SetMaxHeight(double v);
    Thickness Margin() const { return margin_; }
    void SetMargin(Thickness m);
    ui::HorizontalAlignment HorizontalAlignment() const { return hAlign_; }
    void SetHorizontalAlignment(ui::HorizontalAlignment a);
    ui::VerticalAlignment VerticalAlignment() const { return vAlign_; }
    void SetVerticalAlignment(ui::VerticalAlignment a);
    double Opacity() const { return opacity_; }
    void SetOpacity(double v) { SetField(opacity_, v, "Opacity"); }
    BrushPtr Background() const { return background_; }
    void SetBackground(const BrushPtr& b) { SetField(background_, b, "Background"); }
    Inspectable Tag() const { return tag_; }
    void SetTag(const Inspectable& t) { SetField(tag_, t, "Tag"); }
    // Setting a style applies its values at once.
    StylePtr GetStyle() const { return style_; }
    void SetStyle(const StylePtr& s);
    // Inherited: an element without its own data context uses its parent's.
    Inspectable DataContext() const;
    void SetDataContext(const Inspectable& dc);

    // Attached properties of the panels (Canvas and Grid's own properties).
    double CanvasLeft() const;
    void SetCanvasLeft(double v);
    double CanvasTop() const;
    void SetCanvasTop(double v);
    int32_t CanvasZIndex() const;
    void SetCanvasZIndex(int32_t z);
    int32_t GridRow() const;
    void SetGridRow(int32_t v);
    int32_t GridColumn() const;
    void SetGridColumn(int32_t v);
    int32_t GridRowSpan() const;
    void SetGridRowSpan(int32_t v);
    int32_t GridColumnSpan() const;
    void SetGridColumnSpan(int32_t v);
    // The values of attached properties set on this element, by property.
    Inspectable AttachedValue(const void* property) const;
    // Stores the value and notifies the change under the property's name.
    void SetAttachedValue(const void* property, const Inspectable& value, const std::string& name);

    TransformPtr RenderTransform() const { return renderTransform_; }
    void SetRenderTransform(const TransformPtr& t) { SetField(renderTransform_, t, "RenderTransform"); }
    // Relative to the element's size, (0, 0) is its top-left.
    Point RenderTransformOrigin() const { return renderOrigin_; }
    void SetRenderTransformOrigin(Point p) { SetField(renderOrigin_, p, "RenderTransformOrigin"); }
    RectangleGeometryPtr Clip() const { return clip_; }
    void SetClip(const RectangleGeometryPtr& c) { SetField(clip_, c, "Clip"); }
    // Drops of dragged items are raised on elements that allow them.
    bool AllowDrop() const { return allowDrop_; }
    void SetAllowDrop(bool v) { SetField(allowDrop_, v, "AllowDrop"); }
    uint32_t ManipulationMode() const { return manipulationMode_; }
    void SetManipulationMode(uint32_t m) { SetField(manipulationMode_, m, "ManipulationMode"); }

    // Focus.
    ui::FocusState FocusState() const { return focusState_; }
    virtual bool IsFocusable() const { return false; }
    // Gives the element focus; false when it cannot take it.
    bool Focus(ui::FocusState how);

    // Layout by invalidation: a property that affects layout marks the
    // element and its ancestors; a query lays out the element's own tree,
    // and only the elements marked or given a new size. Measure and Arrange
    // return at once for an element that is valid for the same input.
    void Measure(Size available);
    void Arrange(Rect finalRect);
    Size DesiredSize() const { return desired_; }
    // The arranged rectangle: offset in the parent's coordinates, actual size.
    Rect LayoutRect();
    double ActualWidth();
    double ActualHeight();
    void UpdateLayout();
    void InvalidateMeasure();
    void InvalidateArrange();
    bool IsMeasureValid() const { return !measureDirty_; }
    bool IsArrangeValid() const { return !arrangeDirty_; }
    // How many times the element's own measuring and arranging ran.
    uint64_t MeasurePasses() const { return measurePasses_; }
    uint64_t ArrangePasses() const { return arrangePasses_; }
    // Marks every tree for a new layout pass (values the trees do not own,
    // such as the runs of a text block, changed).
    static void InvalidateLayout();
    // Counts the elements arranged anew in any tree: when it has not moved,
    // no element changed its place or size.
    static uint64_t ArrangeSerial();

    // The window whose tree holds the element; null outside a window.
    std::shared_ptr<ElementHost> OwnerWindow() const { return host_.lock(); }
    // Sets the window of this element and its subtree (the window does it
    // for its content; children take their parent's).
    void SetOwnerWindow(const std::weak_ptr<ElementHost>& host);

    // The element's own rendering matrix: render transform about its origin,
    // then its layout offset, then whatever the parent adds (scrolling).
    Matrix LocalToParent();
    Matrix LocalToRoot();
    // Maps this element's coordinates to target's (null: the window's).
    GeneralTransform TransformToVisual(const UIElementPtr& target);
    // The element's rectangle in window coordinates (axis-aligned bounds).
    Rect BoundsInWindow();

    // Whether a point in local coordinates hits the element's own area
    // (its background, fill or content), ignoring its children.
    virtual bool HitsSelf(Point local);
    // Extra transform the element applies to one of its children.
    virtual Matrix ChildTransform(const UIElement& child) const;
    // Whether children are clipped to the element's bounds (ScrollViewer).
    virtual bool ClipsChildren() const { return false; }

    // Bindings of this element's properties.
    void SetBinding(const std::string& property, const Binding& binding);
    void ClearBinding(const std::string& property);
    // A binding of a property of an object this element holds (its render
    // transform, a brush, a resource); the binding reads this element's data
    // context and lives as long as the element.
    void SetBinding(DependencyObject& target, const std::string& property, const Binding& binding);
    // Re-reads every binding of this element and its descendants.
    void RefreshBindings();

    // Routed input events.
    RoutedEvent<PointerRoutedEventArgs> PointerPressed, PointerMoved, PointerReleased, PointerEntered, PointerExited,
        PointerCanceled, PointerCaptureLost;
    RoutedEvent<TappedRoutedEventArgs> Tapped, DoubleTapped;
    RoutedEvent<ManipulationStartedRoutedEventArgs> ManipulationStarted;
    RoutedEvent<ManipulationDeltaRoutedEventArgs> ManipulationDeltaEvent;
    RoutedEvent<ManipulationCompletedRoutedEventArgs> ManipulationCompleted;
    RoutedEvent<RoutedEventArgs> GotFocus, LostFocus;
    // Raised on the focused element and its ancestors.
    RoutedEvent<KeyRoutedEventArgs> KeyDown, KeyUp;
    // Raised on the element that allows drops under the drop point, and its ancestors.
    RoutedEvent<DragEventArgs> Drop;
    template <class Args>
    EventToken AddHandler(RoutedEvent<Args>& ev, typename RoutedEvent<Args>::Handler h, bool handledEventsToo) {
        return ev.Add(std::move(h), handledEventsToo);
    }
    // Not routed. Loaded comes each time the element joins the window's
    // tree, Unloaded each time it leaves it.
    TypedEvent<RoutedEventArgs> Loaded, Unloaded;
    TypedEvent<SizeChangedEventArgs> SizeChanged;

    bool CapturePointer(const ui::Pointer& p);
    void ReleasePointerCapture(const ui::Pointer& p);
    void ReleasePointerCaptures();

    // Class handlers, called before the instance handlers of the event.
    virtual void OnPointerPressed(PointerRoutedEventArgs&) {}
    virtual void OnPointerMoved(PointerRoutedEventArgs&) {}
    virtual void OnPointerReleased(PointerRoutedEventArgs&) {}
    virtual void OnTapped(TappedRoutedEventArgs&) {}
    virtual void OnKeyDown(KeyRoutedEventArgs&) {}
    // The window's content answers the back button here (a frame hands it to
    // its page); set Handled when it did something.
    virtual void OnBackPressed(BackRequestedEventArgs&) {}
    virtual void OnGotFocus() {}
    virtual void OnLostFocus() {}

    // Tree maintenance for containers.
    void AttachChild(const UIElementPtr& child);
    void DetachChild(const UIElementPtr& child);
    virtual void OnChildDesiredSizeChanged() {}

    // Raises Loaded on this subtree when it is not loaded yet (the window
    // calls it for its content), Unloaded when it is.
    void RaiseLoaded();
    void RaiseUnloaded();
    bool IsLoaded() const { return loaded_; }

protected:
    virtual Size MeasureOverride(Size available);
    virtual Size ArrangeOverride(Size finalSize);
    void OnDependencyPropertyChanged(const PropertyInfo& property) override;
    // Called after the element entered or left a window's tree.
    virtual void OnOwnerWindowChanged(const std::shared_ptr<ElementHost>& /*old*/) {}

private:
    friend class Window;
    friend class InputManager;
    void SetFocusState(ui::FocusState s) { SetField(focusState_, s, "FocusState"); }
    void EnsureLayout();
    void MarkSubtreeDirty();
    UIElement* NameScopeRoot();
    Inspectable FindInScope(const std::string& name, bool isStart);

    std::string name_;
    UIElement* parent_ = nullptr;  // owned by the parent; cleared when the parent dies
    std::vector<std::weak_ptr<UIElement>> attached_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::map<std::string, std::weak_ptr<Object>> names_;
    std::map<std::string, Inspectable> resources_;
    bool nameScope_ = false;
    ui::Visibility visibility_ = ui::Visibility::Visible;
    bool enabled_ = true;
    bool hitTestVisible_ = true;
    bool allowDrop_ = false;
    double width_ = kNaN, height_ = kNaN;
    double minWidth_ = 0, minHeight_ = 0, maxWidth_ = kInfinity, maxHeight_ = kInfinity;
    Thickness margin_;
    ui::HorizontalAlignment hAlign_ = ui::HorizontalAlignment::Stretch;
    ui::VerticalAlignment vAlign_ = ui::VerticalAlignment::Stretch;
    double opacity_ = 1;
    BrushPtr background_;
    Inspectable tag_;
    StylePtr style_;
    Inspectable dataContext_;
    bool hasDataContext_ = false;
    std::vector<std::pair<const void*, Inspectable>> attachedValues_;
    TransformPtr renderTransform_;
    Point renderOrigin_;
    RectangleGeometryPtr clip_;
    uint32_t manipulationMode_ = ManipulationModes::System;
    ui::FocusState focusState_ = ui::FocusState::Unfocused;
    Size desired_;
    Rect layout_;
    Size lastArrangedSize_{kNaN, kNaN};
    bool measureDirty_ = true, arrangeDirty_ = true;
    bool measured_ = false, arranged_ = false;
    Size lastAvailable_;
    Rect lastFinalRect_;
    uint64_t layoutEpoch_ = 0;
    uint64_t measurePasses_ = 0, arrangePasses_ = 0;
    std::weak_ptr<ElementHost> host_;
    std::optional<Size> hostSize_;  // set on a window's content
    bool loaded_ = false;
    std::map<std::string, std::shared_ptr<BindingExpression>> bindings_;
};

// A property a panel defines for the elements it holds ("Canvas.Left",
// "Grid.Row"). It is registered on every element's type like the others;
// an element keeps a value only once one is set.
template <class V>
class AttachedProperty {
public:
    AttachedProperty(std::string name, V defaultValue, uint32_t flags, V (*coerce)(V) = nullptr)
        : name_(std::move(name)), default_(defaultValue), flags_(flags), coerce_(coerce) {}
    const std::string& Name() const { return name_; }
    V Get(const UIElement& e) const {
        auto o = e.AttachedValue(this);
        return o ? Unbox<V>(o).value_or(default_) : default_;
    }
    void Set(UIElement& e, V v) const {
        if (coerce_) v = coerce_(v);
        if (Get(e) == v) return;
        e.SetAttachedValue(this, Box(v), name_);
    }
    // Registers the property on the type (the elements').
    void AddTo(TypeInfo& type) const {
        AddProperty<UIElement, V>(
            type, name_, [this](UIElement& e) { return Get(e); }, [this](UIElement& e, V v) { Set(e, v); }, flags_);
    }

private:
    std::string name_;
    V default_;
    uint32_t flags_;
    V (*coerce_)(V);
};

// The element and its ancestors, up to and including the first popup.
std::vector<UIElementPtr> EventRoute(const UIElementPtr& source);

// Elements drawn in order of ZIndex, then of their position.
std::vector<UIElementPtr> ChildrenInDrawOrder(const UIElement& e);

// Every element of host's subtree under the point (window coordinates), the
// topmost first, honouring render transforms, clips and Visibility. An
// element counts when its own area or one of its descendants is hit.
std::vector<UIElementPtr> FindElementsInHostCoordinates(Point windowPoint, const UIElementPtr& host,
                                                        bool includeAllElements = false);

// Children of a panel; adding sets the parent, removing clears it.
class UIElementCollection {
public:
    explicit UIElementCollection(UIElement& owner) : owner_(owner) {}
    void Append(const UIElementPtr& e);
    void InsertAt(std::size_t index, const UIElementPtr& e);
    void RemoveAt(std::size_t index);
    bool Remove(const UIElementPtr& e);
    void Clear();
    std::size_t Size() const { return items_.size(); }
    UIElementPtr GetAt(std::size_t i) const { return items_.at(i); }
    int IndexOf(const UIElementPtr& e) const;
    const std::vector<UIElementPtr>& Items() const { return items_; }

private:
    UIElement& owner_;
    std::vector<UIElementPtr> items_;
};

class Panel : public UIElement {
public:
    Panel() : children_(*this) {}
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    UIElementCollection& ChildrenCollection() { return children_; }
    std::vector<UIElementPtr> Children() const override { return children_.Items(); }
    bool HitsSelf(Point local) override;

private:
    UIElementCollection children_;
};

class Canvas : public Panel {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    static const AttachedProperty<double>& LeftProperty();
    static const AttachedProperty<double>& TopProperty();
    static const AttachedProperty<int32_t>& ZIndexProperty();

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size finalSize) override;
};

class StackPanel : public Panel {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    ui::Orientation Orientation() const { return orientation_; }
    void SetOrientation(ui::Orientation o);

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size finalSize) override;

private:
    ui::Orientation orientation_ = ui::Orientation::Vertical;
};

enum class GridUnitType { Auto, Pixel, Star };
struct GridLength {
    double Value = 1;
    ui::GridUnitType GridUnitType = ui::GridUnitType::Star;
    static GridLength Auto() { return {1, ui::GridUnitType::Auto}; }
    static GridLength Pixels(double v) { return {v, ui::GridUnitType::Pixel}; }
    static GridLength Star(double v = 1) { return {v, ui::GridUnitType::Star}; }
    bool operator==(const GridLength&) const = default;
};
template <>
struct ValueTraits<GridLength> {
    static Inspectable ToObject(GridLength v) { return Box(v); }
    static GridLength FromObject(const Inspectable& o);
    static GridLength Parse(const std::string& s);
};

struct DefinitionBase : DependencyObject {
    GridLength Length;
    double Min = 0, Max = kInfinity;
    double ActualLength = 0;
    double Offset = 0;
};
class RowDefinition : public DefinitionBase {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
};
class ColumnDefinition : public DefinitionBase {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
};

class Grid : public Panel {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    static const AttachedProperty<int32_t>& RowProperty();
    static const AttachedProperty<int32_t>& ColumnProperty();
    static const AttachedProperty<int32_t>& RowSpanProperty();
    static const AttachedProperty<int32_t>& ColumnSpanProperty();
    std::vector<std::shared_ptr<RowDefinition>>& RowDefinitions() { return rows_; }
    std::vector<std::shared_ptr<ColumnDefinition>>& ColumnDefinitions() { return columns_; }
    void AddRow(GridLength l);
    void AddColumn(GridLength l);

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size finalSize) override;

private:
    std::vector<std::shared_ptr<RowDefinition>> rows_;
    std::vector<std::shared_ptr<ColumnDefinition>> columns_;
};

// An element with one child: Border, ScrollViewer, Popup, UserControl, Page.
class SingleChildElement : public UIElement {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    UIElementPtr Child() const { return child_; }
    void SetChild(const UIElementPtr& c);
    std::vector<UIElementPtr> Children() const override;

protected:
    UIElementPtr child_;
};

class Border : public SingleChildElement {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    BrushPtr BorderBrush() const { return borderBrush_; }
    void SetBorderBrush(const BrushPtr& b) { SetField(borderBrush_, b, "BorderBrush"); }
    Thickness BorderThickness() const { return borderThickness_; }
    void SetBorderThickness(Thickness t);
    Thickness Padding() const { return padding_; }
    void SetPadding(Thickness t);
    ui::CornerRadius CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(ui::CornerRadius r) { SetField(cornerRadius_, r, "CornerRadius"); }
    bool HitsSelf(Point local) override;

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size finalSize) override;

private:
    BrushPtr borderBrush_;
    Thickness borderThickness_;
    Thickness padding_;
    ui::CornerRadius cornerRadius_;
};

enum class ScrollBarVisibility { Disabled, Auto, Hidden, Visible };
template <> struct EnumNames<ScrollBarVisibility> { static const std::vector<std::pair<ScrollBarVisibility, std::string>>& Get(); };

enum class ZoomMode { Disabled, Enabled };
template <> struct EnumNames<ZoomMode> { static const std::vector<std::pair<ZoomMode, std::string>>& Get(); };
enum class ScrollMode { Disabled, Enabled, Auto };
template <> struct EnumNames<ScrollMode> { static const std::vector<std::pair<ScrollMode, std::string>>& Get(); };

struct ScrollViewerViewChangedEventArgs {
    bool IsIntermediate = false;
};

// Shows its content scrolled by (HorizontalOffset, VerticalOffset), in
// zoomed units, and scaled by ZoomFactor; clips it to the viewport.
class ScrollViewer : public SingleChildElement {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    UIElementPtr Content() const { return child_; }
    void SetContent(const UIElementPtr& c) { SetChild(c); }
    double HorizontalOffset() const { return hOffset_; }
    double VerticalOffset() const { return vOffset_; }
    double ZoomFactor() const { return zoom_; }
    double MinZoomFactor() const { return minZoom_; }
    void SetMinZoomFactor(double v) { minZoom_ = v; }
    double MaxZoomFactor() const { return maxZoom_; }
    void SetMaxZoomFactor(double v) { maxZoom_ = v; }
    ScrollBarVisibility HorizontalScrollBarVisibility() const { return hBar_; }
    void SetHorizontalScrollBarVisibility(ScrollBarVisibility v);
    ScrollBarVisibility VerticalScrollBarVisibility() const { return vBar_; }
    void SetVerticalScrollBarVisibility(ScrollBarVisibility v);
    // Kept for the user's gestures; ChangeView moves the view whatever they say.
    ui::ZoomMode ZoomMode() const { return zoomMode_; }
    void SetZoomMode(ui::ZoomMode m) { zoomMode_ = m; }
    ScrollMode HorizontalScrollMode() const { return hMode_; }
    void SetHorizontalScrollMode(ScrollMode m) { hMode_ = m; }
    ScrollMode VerticalScrollMode() const { return vMode_; }
    void SetVerticalScrollMode(ScrollMode m) { vMode_ = m; }
    double ViewportWidth();
    double ViewportHeight();
    double ExtentWidth();
    double ExtentHeight();
    double ScrollableWidth();
    double ScrollableHeight();
    // Moves the view; null arguments keep the current value. Offsets are
    // clamped to the scrollable range and the zoom to its limits. Raises
    // ViewChanged when something changed. Always true.
    bool ChangeView(std::optional<double> horizontalOffset, std::optional<double> verticalOffset,
                    std::optional<float> zoomFactor, bool disableAnimation = true);
    TypedEvent<ScrollViewerViewChangedEventArgs> ViewChanged;

    Matrix ChildTransform(const UIElement& child) const override;
    bool ClipsChildren() const override { return true; }

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size finalSize) override;

private:
    double hOffset_ = 0, vOffset_ = 0, zoom_ = 1, minZoom_ = 0.1, maxZoom_ = 10;
    ScrollBarVisibility hBar_ = ScrollBarVisibility::Disabled, vBar_ = ScrollBarVisibility::Visible;
    ui::ZoomMode zoomMode_ = ui::ZoomMode::Disabled;
    ScrollMode hMode_ = ScrollMode::Enabled, vMode_ = ScrollMode::Enabled;
};

enum class FlyoutPlacementMode { Top, Bottom, Left, Right, Full };
template <> struct EnumNames<FlyoutPlacementMode> { static const std::vector<std::pair<FlyoutPlacementMode, std::string>>& Get(); };

// Shows its child above everything while open, at (HorizontalOffset,
// VerticalOffset) from the popup's own place. Input that hits an open popup's
// content goes no further than the popup. With IsLightDismissEnabled, a press
// outside its content closes it, and that press reaches nothing else.
class Popup : public SingleChildElement {
public:
    ~Popup() override;
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    bool IsOpen() const { return open_; }
    void SetIsOpen(bool v);
    double HorizontalOffset() const { return hOffset_; }
    void SetHorizontalOffset(double v);
    double VerticalOffset() const { return vOffset_; }
    void SetVerticalOffset(double v);
    bool IsLightDismissEnabled() const { return lightDismiss_; }
    void SetIsLightDismissEnabled(bool v) { lightDismiss_ = v; }
    FlyoutPlacementMode Placement() const { return placement_; }
    void SetPlacement(FlyoutPlacementMode p) { placement_ = p; }
    TypedEvent<EventArgs> Opened, Closed;
    std::vector<UIElementPtr> Children() const override;
    std::vector<UIElementPtr> LogicalChildren() const override;

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size finalSize) override;
    void OnOwnerWindowChanged(const std::shared_ptr<ElementHost>& old) override;

private:
    bool open_ = false;
    double hOffset_ = 0, vOffset_ = 0;
    bool lightDismiss_ = false;
    FlyoutPlacementMode placement_ = FlyoutPlacementMode::Top;
};
using PopupPtr = std::shared_ptr<Popup>;

// Root of a markup file of ours: hit-testable over its bounds and a name scope.
class UserControl : public SingleChildElement {
public:
    UserControl() { SetIsNameScope(true); }
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    UIElementPtr Content() const { return child_; }
    void SetContent(const UIElementPtr& c) { SetChild(c); }
    bool HitsSelf(Point) override { return true; }
    // Loads the markup file (a path inside the package folder) into this
    // control; throws MarkupError.
    void InitializeComponent(const std::string& markupPath);
};

class Image : public UIElement {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    ImageSourcePtr Source() const { return source_; }
    void SetSource(const ImageSourcePtr& s);
    ui::Stretch Stretch() const { return stretch_; }
    void SetStretch(ui::Stretch s);
    bool HitsSelf(Point local) override;

protected:
    Size MeasureOverride(Size available) override;

private:
    ImageSourcePtr source_;
    EventSubscription sourceChanged_;  // a new size of the source measures the image again
    ui::Stretch stretch_ = ui::Stretch::Uniform;
};

class TextBlock;

// A run of text inside a TextBlock; the block shows its runs one after another.
class Run : public DependencyObject {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    const std::wstring& Text() const { return text_; }
    void SetText(const std::wstring& t);
    std::string Name;

private:
    std::wstring text_;
};
using RunPtr = std::shared_ptr<Run>;

enum class TextWrapping { NoWrap, Wrap, WrapWholeWords };
template <> struct EnumNames<TextWrapping> { static const std::vector<std::pair<TextWrapping, std::string>>& Get(); };
enum class TextAlignment { Left, Center, Right, Justify };
template <> struct EnumNames<TextAlignment> { static const std::vector<std::pair<TextAlignment, std::string>>& Get(); };
// How a line that does not fit its box ends: cut at the box, or in an ellipsis.
enum class TextTrimming { None, CharacterEllipsis, WordEllipsis };
template <> struct EnumNames<TextTrimming> { static const std::vector<std::pair<TextTrimming, std::string>>& Get(); };
enum class FontWeight { Thin, Light, Normal, SemiBold, Bold, Black };
template <> struct EnumNames<FontWeight> { static const std::vector<std::pair<FontWeight, std::string>>& Get(); };
enum class FontStyle { Normal, Oblique, Italic };
template <> struct EnumNames<FontStyle> { static const std::vector<std::pair<FontStyle, std::string>>& Get(); };
enum class FontStretch { UltraCondensed, ExtraCondensed, Condensed, SemiCondensed, Normal, SemiExpanded, Expanded, ExtraExpanded, UltraExpanded };
template <> struct EnumNames<FontStretch> { static const std::vector<std::pair<FontStretch, std::string>>& Get(); };

// A font and the text to lay out in it.
struct TextFormat {
    std::wstring Text;
    std::wstring FontFamily;
    double FontSize = 15;
    ui::FontWeight FontWeight = ui::FontWeight::Normal;
    ui::FontStyle FontStyle = ui::FontStyle::Normal;
    ui::FontStretch FontStretch = ui::FontStretch::Normal;
    ui::TextWrapping TextWrapping = ui::TextWrapping::NoWrap;
    ui::TextAlignment TextAlignment = ui::TextAlignment::Left;
};

// Measures laid-out text: Pango with the renderer's fonts, or a fixed
// advance per character when no font is found. maxWidth bounds wrapped text.
Size MeasureText(const TextFormat& format, double maxWidth);

class TextBlock : public UIElement {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    // The runs' text one after another when the block has runs.
    std::wstring Text() const;
    // Replaces the runs too.
    void SetText(const std::wstring& t);
    std::vector<RunPtr>& Inlines() { return inlines_; }
    double FontSize() const { return fontSize_; }
    void SetFontSize(double s);
    std::wstring FontFamily() const { return fontFamily_; }
    void SetFontFamily(const std::wstring& f) { SetField(fontFamily_, f, "FontFamily"); }
    BrushPtr Foreground() const { return foreground_; }
    void SetForeground(const BrushPtr& b) { SetField(foreground_, b, "Foreground"); }
    ui::TextWrapping TextWrapping() const { return wrapping_; }
    void SetTextWrapping(ui::TextWrapping w) { SetField(wrapping_, w, "TextWrapping"); }
    ui::TextAlignment TextAlignment() const { return alignment_; }
    void SetTextAlignment(ui::TextAlignment a) { SetField(alignment_, a, "TextAlignment"); }
    ui::TextTrimming TextTrimming() const { return trimming_; }
    void SetTextTrimming(ui::TextTrimming t) { SetField(trimming_, t, "TextTrimming"); }
    ui::FontWeight FontWeight() const { return weight_; }
    void SetFontWeight(ui::FontWeight w) { SetField(weight_, w, "FontWeight"); }
    ui::FontStyle FontStyle() const { return style_; }
    void SetFontStyle(ui::FontStyle s) { SetField(style_, s, "FontStyle"); }
    ui::FontStretch FontStretch() const { return stretch_; }
    void SetFontStretch(ui::FontStretch s) { SetField(stretch_, s, "FontStretch"); }
    // The block's text and font as the text measurer takes them.
    TextFormat Format() const;
    bool HitsSelf(Point local) override;

protected:
    Size MeasureOverride(Size available) override;

private:
    std::wstring text_;
    std::vector<RunPtr> inlines_;
    double fontSize_ = 15;
    std::wstring fontFamily_;
    BrushPtr foreground_;
    ui::TextWrapping wrapping_ = ui::TextWrapping::NoWrap;
    ui::TextAlignment alignment_ = ui::TextAlignment::Left;
    ui::TextTrimming trimming_ = ui::TextTrimming::None;
    ui::FontWeight weight_ = ui::FontWeight::Normal;
    ui::FontStyle style_ = ui::FontStyle::Normal;
    ui::FontStretch stretch_ = ui::FontStretch::Normal;
};

class Shape : public UIElement {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    BrushPtr Fill() const { return fill_; }
    void SetFill(const BrushPtr& b) { SetField(fill_, b, "Fill"); }
    BrushPtr Stroke() const { return stroke_; }
    void SetStroke(const BrushPtr& b) { SetField(stroke_, b, "Stroke"); }
    double StrokeThickness() const { return strokeThickness_; }
    void SetStrokeThickness(double t) { SetField(strokeThickness_, t, "StrokeThickness"); }

private:
    BrushPtr fill_, stroke_;
    double strokeThickness_ = 1;
};

class Rectangle : public Shape {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    double RadiusX = 0, RadiusY = 0;
    bool HitsSelf(Point local) override;
};

// A straight stroke from (X1, Y1) to (X2, Y2) in the element's coordinates.
class Line : public Shape {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    double X1() const { return x1_; }
    void SetX1(double v);
    double Y1() const { return y1_; }
    void SetY1(double v);
    double X2() const { return x2_; }
    void SetX2(double v);
    double Y2() const { return y2_; }
    void SetY2(double v);
    // Within half the stroke thickness of the segment.
    bool HitsSelf(Point local) override;

protected:
    Size MeasureOverride(Size available) override;

private:
    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

class Ellipse : public Shape {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    bool HitsSelf(Point local) override;
};

}  // namespace ui
