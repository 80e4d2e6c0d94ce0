/*
 * Implements the base behaviour of elements: property registration, parent links, styles, name and
 * resource lookup, window ownership, transforms and hit testing. AttachChild and DetachChild keep
 * the tree consistent, setting the parent link first and then passing on window, bindings and
 * Loaded or Unloaded state. Lookups such as DataContext and FindResource walk up the raw parent_
 * pointers, which is why the destructor has to clear them in surviving children. Geometry rests on
 * LocalToParent, which brings layout up to date and yields one step's matrix; LocalToRoot and the
 * hit test multiply these steps, and positions in events come from the inverse.
 */
#include "platform/ui/Elements.h"

#include <algorithm>
#include <atomic>

#include "platform/Text.h"

namespace ui {

namespace {

// A function-local static exists from its first use, whatever the order of static initialisation.
// It is returned by reference because SetApplicationResourceLookup replaces it in place, and it is
// empty until then, so FindResource tests it before calling.
std::function<Inspectable(const std::string&)>& AppResourceLookup() {
    static std::function<Inspectable(const std::string&)> f;
    return f;
}

// Names the same vector type that the header spells out in the EnumNames specialisations, so the
// definitions below match those declarations.
template <class E>
using Names = std::vector<std::pair<E, std::string>>;

}  // namespace

// Each EnumNames table is built on its first call and stays for the rest of the program, so
// callers may keep the reference. An enumerator added to an enum needs a row added by hand; the
// compiler does not notice a missing one.
const Names<Visibility>& EnumNames<Visibility>::Get() {
    static const Names<Visibility> v = {{Visibility::Visible, "Visible"}, {Visibility::Collapsed, "Collapsed"}};
    return v;
}
const Names<HorizontalAlignment>& EnumNames<HorizontalAlignment>::Get() {
    static const Names<HorizontalAlignment> v = {{HorizontalAlignment::Left, "Left"},
                                                 {HorizontalAlignment::Center, "Center"},
                                                 {HorizontalAlignment::Right, "Right"},
                                                 {HorizontalAlignment::Stretch, "Stretch"}};
    return v;
}
const Names<VerticalAlignment>& EnumNames<VerticalAlignment>::Get() {
    static const Names<VerticalAlignment> v = {{VerticalAlignment::Top, "Top"},
                                               {VerticalAlignment::Center, "Center"},
                                               {VerticalAlignment::Bottom, "Bottom"},
                                               {VerticalAlignment::Stretch, "Stretch"}};
    return v;
}
const Names<Orientation>& EnumNames<Orientation>::Get() {
    static const Names<Orientation> v = {{Orientation::Vertical, "Vertical"}, {Orientation::Horizontal, "Horizontal"}};
    return v;
}
const Names<FocusState>& EnumNames<FocusState>::Get() {
    static const Names<FocusState> v = {{FocusState::Unfocused, "Unfocused"},
                                        {FocusState::Pointer, "Pointer"},
                                        {FocusState::Keyboard, "Keyboard"},
                                        {FocusState::Programmatic, "Programmatic"}};
    return v;
}
const Names<ScrollBarVisibility>& EnumNames<ScrollBarVisibility>::Get() {
    static const Names<ScrollBarVisibility> v = {{ScrollBarVisibility::Disabled, "Disabled"},
                                                 {ScrollBarVisibility::Auto, "Auto"},
                                                 {ScrollBarVisibility::Hidden, "Hidden"},
                                                 {ScrollBarVisibility::Visible, "Visible"}};
    return v;
}
const Names<ZoomMode>& EnumNames<ZoomMode>::Get() {
    static const Names<ZoomMode> v = {{ZoomMode::Disabled, "Disabled"}, {ZoomMode::Enabled, "Enabled"}};
    return v;
}
const Names<ScrollMode>& EnumNames<ScrollMode>::Get() {
    static const Names<ScrollMode> v = {
        {ScrollMode::Disabled, "Disabled"}, {ScrollMode::Enabled, "Enabled"}, {ScrollMode::Auto, "Auto"}};
    return v;
}
const Names<FlyoutPlacementMode>& EnumNames<FlyoutPlacementMode>::Get() {
    static const Names<FlyoutPlacementMode> v = {{FlyoutPlacementMode::Top, "Top"},
                                                 {FlyoutPlacementMode::Bottom, "Bottom"},
                                                 {FlyoutPlacementMode::Left, "Left"},
                                                 {FlyoutPlacementMode::Right, "Right"},
                                                 {FlyoutPlacementMode::Full, "Full"}};
    return v;
}
const Names<TextWrapping>& EnumNames<TextWrapping>::Get() {
    static const Names<TextWrapping> v = {
        {TextWrapping::NoWrap, "NoWrap"}, {TextWrapping::Wrap, "Wrap"}, {TextWrapping::WrapWholeWords, "WrapWholeWords"}};
    return v;
}

const Names<TextTrimming>& EnumNames<TextTrimming>::Get() {
    static const Names<TextTrimming> v = {{TextTrimming::None, "None"},
                                          {TextTrimming::CharacterEllipsis, "CharacterEllipsis"},
                                          {TextTrimming::WordEllipsis, "WordEllipsis"}};
    return v;
}

const Names<TextAlignment>& EnumNames<TextAlignment>::Get() {
    static const Names<TextAlignment> v = {{TextAlignment::Left, "Left"},
                                           {TextAlignment::Center, "Center"},
                                           {TextAlignment::Right, "Right"},
                                           {TextAlignment::Justify, "Justify"}};
    return v;
}
const Names<FontStyle>& EnumNames<FontStyle>::Get() {
    static const Names<FontStyle> v = {
        {FontStyle::Normal, "Normal"}, {FontStyle::Oblique, "Oblique"}, {FontStyle::Italic, "Italic"}};
    return v;
}
const Names<FontStretch>& EnumNames<FontStretch>::Get() {
    static const Names<FontStretch> v = {{FontStretch::UltraCondensed, "UltraCondensed"},
                                         {FontStretch::ExtraCondensed, "ExtraCondensed"},
                                         {FontStretch::Condensed, "Condensed"},
                                         {FontStretch::SemiCondensed, "SemiCondensed"},
                                         {FontStretch::Normal, "Normal"},
                                         {FontStretch::SemiExpanded, "SemiExpanded"},
                                         {FontStretch::Expanded, "Expanded"},
                                         {FontStretch::ExtraExpanded, "ExtraExpanded"},
                                         {FontStretch::UltraExpanded, "UltraExpanded"}};
    return v;
}
const Names<FontWeight>& EnumNames<FontWeight>::Get() {
    static const Names<FontWeight> v = {{FontWeight::Thin, "Thin"},         {FontWeight::Light, "Light"},
                                        {FontWeight::Normal, "Normal"},     {FontWeight::SemiBold, "SemiBold"},
                                        {FontWeight::Bold, "Bold"},         {FontWeight::Black, "Black"}};
    return v;
}

// LocalToRoot maps the element's coordinates to the window's, so its inverse maps the window
// position into the element. With relativeTo laid out at (100, 50) and no transforms, a press at
// (130, 70) gives (30, 20). LocalToRoot calls EnsureLayout on the way, so asking for a position
// can run layout.
PointerPoint PointerRoutedEventArgs::GetCurrentPoint(const UIElementPtr& relativeTo) const {
    PointerPoint p;
    p.PointerId = Pointer.PointerId;
    p.IsInContact = Pointer.IsInContact;
    p.DeviceType = Pointer.DeviceType;
    p.Position = relativeTo ? relativeTo->LocalToRoot().Inverse().Transform(WindowPosition) : WindowPosition;
    return p;
}

// Same mapping as GetCurrentPoint; a null relativeTo leaves the window position unchanged.
Point DragEventArgs::GetPosition(const UIElementPtr& relativeTo) const {
    return relativeTo ? relativeTo->LocalToRoot().Inverse().Transform(WindowPosition) : WindowPosition;
}

Point TappedRoutedEventArgs::GetPosition(const UIElementPtr& relativeTo) const {
    return relativeTo ? relativeTo->LocalToRoot().Inverse().Transform(WindowPosition) : WindowPosition;
}

// ---- UIElement ----

UIElement::UIElement() = default;
// Children can outlive their parent when someone else holds them, and their raw parent_ would then
// dangle. A derived class's members are already destroyed when this body runs, so children owned
// only by the panel no longer lock. The comparison leaves alone a child that belongs to another
// parent.
UIElement::~UIElement() {
    for (auto& w : attached_)
        if (auto c = w.lock(); c && c->parent_ == this) c->parent_ = nullptr;
}

// The lock fails while the parent is under construction or being destroyed, which gives null
// although parent_ is set. Walks that must work in those phases use parent_ directly.
UIElementPtr UIElement::Parent() const {
    if (!parent_) return nullptr;
    return std::static_pointer_cast<UIElement>(parent_->weak_from_this().lock());
}

const TypeInfo& UIElement::StaticType() {
    static TypeInfo t = [] {
        using E = UIElement;
        TypeInfo t("UIElement", &DependencyObject::StaticType());
        AddProperty(t, "Name", &E::Name, &E::SetName);
        // The strings registered here match the ones the setters pass to SetField, so rename both
        // together. The flag tells how far a change reaches: sizes and margin need a new measure,
        // alignments only a new arrange, and looks only a redraw.
        AddProperty(t, "Visibility", &E::Visibility, &E::SetVisibility, PropertyFlags::AffectsMeasure);
        AddProperty(t, "IsEnabled", &E::IsEnabled, &E::SetIsEnabled, PropertyFlags::AffectsRender);
        AddProperty(t, "IsHitTestVisible", &E::IsHitTestVisible, &E::SetIsHitTestVisible);
        AddProperty(t, "Width", &E::Width, &E::SetWidth, PropertyFlags::AffectsMeasure);
        AddProperty(t, "Height", &E::Height, &E::SetHeight, PropertyFlags::AffectsMeasure);
        AddProperty(t, "MinWidth", &E::MinWidth, &E::SetMinWidth, PropertyFlags::AffectsMeasure);
        AddProperty(t, "MinHeight", &E::MinHeight, &E::SetMinHeight, PropertyFlags::AffectsMeasure);
        AddProperty(t, "MaxWidth", &E::MaxWidth, &E::SetMaxWidth, PropertyFlags::AffectsMeasure);
        AddProperty(t, "MaxHeight", &E::MaxHeight, &E::SetMaxHeight, PropertyFlags::AffectsMeasure);
        AddProperty(t, "Margin", &E::Margin, &E::SetMargin, PropertyFlags::AffectsMeasure);
        AddProperty(t, "HorizontalAlignment", &E::HorizontalAlignment, &E::SetHorizontalAlignment, PropertyFlags::AffectsArrange);
        AddProperty(t, "VerticalAlignment", &E::VerticalAlignment, &E::SetVerticalAlignment, PropertyFlags::AffectsArrange);
        AddProperty(t, "Opacity", &E::Opacity, &E::SetOpacity, PropertyFlags::AffectsRender);
        AddProperty(t, "Background", &E::Background, &E::SetBackground, PropertyFlags::AffectsRender);
        AddProperty(t, "Tag", &E::Tag, &E::SetTag);
        AddProperty(t, "Style", &E::GetStyle, &E::SetStyle);
        AddProperty(t, "DataContext", &E::DataContext, &E::SetDataContext);
        // Attached properties are registered on the base type because a child of any type may
        // carry them. AddTo captures the property's address in its accessors, and values are
        // stored under that address, so the property objects must stay in place for as long as
        // elements use them.
        Canvas::LeftProperty().AddTo(t);
        Canvas::TopProperty().AddTo(t);
        Canvas::ZIndexProperty().AddTo(t);
        Grid::RowProperty().AddTo(t);
        Grid::ColumnProperty().AddTo(t);
        Grid::RowSpanProperty().AddTo(t);
        Grid::ColumnSpanProperty().AddTo(t);
        AddProperty(t, "RenderTransform", &E::RenderTransform, &E::SetRenderTransform, PropertyFlags::AffectsRender);
        AddProperty(t, "RenderTransformOrigin", &E::RenderTransformOrigin, &E::SetRenderTransformOrigin, PropertyFlags::AffectsRender);
        AddProperty(t, "Clip", &E::Clip, &E::SetClip, PropertyFlags::AffectsRender);
        AddProperty(t, "AllowDrop", &E::AllowDrop, &E::SetAllowDrop);
        // Rendering and gesture hints with no effect here.
        AddIgnoredProperties(t, {"UseLayoutRounding", "CacheMode", "IsDoubleTapEnabled", "IsRightTapEnabled",
                                 "IsHoldingEnabled", "FlowDirection"});
        // The empty setter makes the property read-only here; the value changes through the
        // private SetFocusState, open to the friend classes.
        AddProperty<E, ui::FocusState>(t, "FocusState", [](E& e) { return e.FocusState(); }, {},
                                       PropertyFlags::AffectsRender);
        AddProperty<E, double>(t, "ActualWidth", [](E& e) { return e.ActualWidth(); }, {});
        AddProperty<E, double>(t, "ActualHeight", [](E& e) { return e.ActualHeight(); }, {});
        // Built by hand because the value is a set of flags whose text form is a comma-separated
        // list, which a one-name-per-value EnumNames table cannot express. The value travels boxed
        // as int64_t, and get, set and parse must agree on that type.
        PropertyInfo mm;
        mm.name = "ManipulationMode";
        mm.get = [](DependencyObject& o) { return Box(static_cast<int64_t>(static_cast<E&>(o).ManipulationMode())); };
        mm.set = [](DependencyObject& o, const Inspectable& v) {
            static_cast<E&>(o).SetManipulationMode(static_cast<uint32_t>(ValueTraits<int64_t>::FromObject(v)));
        };
        mm.parse = [](const std::string& s) {
            static const std::map<std::string, uint32_t> flags = {
                {"None", ManipulationModes::None},
                {"TranslateX", ManipulationModes::TranslateX},
                {"TranslateY", ManipulationModes::TranslateY},
                {"TranslateRailsX", ManipulationModes::TranslateRailsX},
                {"TranslateRailsY", ManipulationModes::TranslateRailsY},
                {"Rotate", ManipulationModes::Rotate},
                {"Scale", ManipulationModes::Scale},
                {"TranslateInertia", ManipulationModes::TranslateInertia},
                {"RotateInertia", ManipulationModes::RotateInertia},
                {"ScaleInertia", ManipulationModes::ScaleInertia},
                {"All", ManipulationModes::All},
                {"System", ManipulationModes::System}};
            uint32_t m = 0;
            std::string cur;
            // The added comma flushes the last name without extra code after the loop.
            // "TranslateX, TranslateY" gives 1 | 2 = 3. Spaces are dropped and empty pieces
            // skipped, so an empty string gives 0; an unknown name throws, and case matters.
            for (char c : s + ",") {
                if (c == ',') {
                    if (!cur.empty()) {
                        auto it = flags.find(cur);
                        if (it == flags.end()) throw ValueError("unknown manipulation mode \"" + cur + "\"");
                        m |= it->second;
                    }
                    cur.clear();
                } else if (c != ' ') {
                    cur += c;
                }
            }
            return Box(static_cast<int64_t>(m));
        };
        t.Add(mm);
        return t;
    }();
    return t;
}

void UIElement::SetVisibility(ui::Visibility v) { SetField(visibility_, v, "Visibility"); }
// The hook runs only when SetField returns true, and only on this element. Descendants get no call
// from here although their effective state may change too.
void UIElement::SetIsEnabled(bool v) {
    if (SetField(enabled_, v, "IsEnabled")) OnIsEnabledChanged();
}
// Computed on each call instead of being pushed down, so enabling a parent again brings back the
// children's own settings untouched.
bool UIElement::IsEffectivelyEnabled() const {
    for (const UIElement* e = this; e; e = e->parent_)
        if (!e->enabled_) return false;
    return true;
}
void UIElement::SetWidth(double v) { SetField(width_, v, "Width"); }
void UIElement::SetHeight(double v) { SetField(height_, v, "Height"); }
void UIElement::SetMinWidth(double v) { SetField(minWidth_, v, "MinWidth"); }
void UIElement::SetMinHeight(double v) { SetField(minHeight_, v, "MinHeight"); }
void UIElement::SetMaxWidth(double v) { SetField(maxWidth_, v, "MaxWidth"); }
void UIElement::SetMaxHeight(double v) { SetField(maxHeight_, v, "MaxHeight"); }
void UIElement::SetMargin(Thickness m) { SetField(margin_, m, "Margin"); }
void UIElement::SetHorizontalAlignment(ui::HorizontalAlignment a) { SetField(hAlign_, a, "HorizontalAlignment"); }
void UIElement::SetVerticalAlignment(ui::VerticalAlignment a) { SetField(vAlign_, a, "VerticalAlignment"); }
// The key is the address of the property object, not its name. Null means no value was set, and
// AttachedProperty::Get then falls back to its default.
Inspectable UIElement::AttachedValue(const void* property) const {
    for (auto& [p, v] : attachedValues_)
        if (p == property) return v;
    return nullptr;
}

// Stores before notifying, so a listener that reads the property sees the new value. Equal values
// are not filtered here; AttachedProperty::Set does that before calling.
void UIElement::SetAttachedValue(const void* property, const Inspectable& value, const std::string& name) {
    bool found = false;
    for (auto& [p, v] : attachedValues_)
        if (p == property) {
            v = value;
            found = true;
        }
    if (!found) attachedValues_.push_back({property, value});
    NotifyValueChanged(name);
}

const TypeInfo& Setter::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Setter", &DependencyObject::StaticType(), [] { return std::make_shared<Setter>(); });
        AddProperty(t, "Property", &Setter::Property);
        AddProperty(t, "Value", &Setter::Value);
        return t;
    }();
    return t;
}

// Setters is not registered as a property, so it is reached through the member itself rather than
// by name.
const TypeInfo& Style::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Style", &DependencyObject::StaticType(), [] { return std::make_shared<Style>(); });
        AddProperty(t, "TargetType", &Style::TargetType);
        AddProperty(t, "BasedOn", &Style::BasedOn);
        return t;
    }();
    return t;
}

// The base style goes first so that this style's setters overwrite it: with Width 100 in the base
// and 200 here, the target ends at 200. Among the setters of one style the later one wins. The
// check stops a style based on itself; a longer chain has to end in a style without BasedOn.
void Style::ApplyTo(DependencyObject& target) const {
    if (BasedOn && BasedOn.get() != this) BasedOn->ApplyTo(target);
    for (auto& s : Setters) {
        if (!s) continue;
        // Setters that ran before the throw stay applied.
        if (!target.HasProperty(s->Property))
            throw ValueError("style sets \"" + s->Property + "\", which " + target.Type().Name() + " does not have");
        // Text is parsed anew for each target by the target's own property, so one setter can
        // serve element types that read it differently. Any other value is passed on as it is.
        if (auto text = Unbox<std::wstring>(s->Value))
            target.SetValueFromString(s->Property, platform::ToUtf8(*text));
        else
            target.SetValue(s->Property, s->Value);
    }
}

// The style is applied even when it is the one already set, since SetField's result is not looked
// at. Passing null clears the field but leaves the values an earlier style gave.
void UIElement::SetStyle(const StylePtr& s) {
    SetField(style_, s, "Style");
    if (s) s->ApplyTo(*this);
}

// The flag, not a null test, decides where the search ends: an element whose context was
// explicitly set to null hides its ancestors' context.
Inspectable UIElement::DataContext() const {
    for (const UIElement* e = this; e; e = e->parent_)
        if (e->hasDataContext_) return e->dataContext_;
    return nullptr;
}

// The value and the flag must be in place before the refresh, because bindings read them through
// DataContext(). There is no comparison with the old value, so setting the same object again
// re-reads the bindings of the whole subtree.
void UIElement::SetDataContext(const Inspectable& dc) {
    dataContext_ = dc;
    hasDataContext_ = true;
    NotifyValueChanged("DataContext");
    RefreshBindings();
}

// A child must be detached from another parent first; attaching again to the same parent is
// accepted. The parent link comes first because data context and resources are found through it,
// then the window, then the bindings, and Loaded comes last so that its handlers meet a connected
// element.
void UIElement::AttachChild(const UIElementPtr& child) {
    if (!child) return;
    if (child->parent_ && child->parent_ != this)
        throw ValueError("element \"" + child->Name() + "\" already has a parent");
    if (child.get() == this) throw ValueError("an element cannot contain itself");
    child->parent_ = this;
    attached_.push_back(child);
    // Needed when either side has a window: a child that still carries one must lose it when it
    // joins a tree without a window.
    if (!host_.expired() || !child->host_.expired()) child->SetOwnerWindow(host_);
    InvalidateMeasure();
    // A childless element without bindings has nothing to re-read, so the refresh is skipped for
    // it.
    if (!child->bindings_.empty() || !child->Children().empty()) child->RefreshBindings();
    // In a tree that is not loaded yet, the child gets its Loaded later, when RaiseLoaded walks
    // down from above.
    if (loaded_) child->RaiseLoaded();
}

// Unloaded handlers run when the parent link is already gone but the window is still known; the
// window is cleared only afterwards.
void UIElement::DetachChild(const UIElementPtr& child) {
    if (!child) return;
    if (child->parent_ == this) {
        child->parent_ = nullptr;
        child->RaiseUnloaded();
        if (!child->host_.expired()) child->SetOwnerWindow({});
    }
    // Also drops entries of children that have died, and removes each entry of this child if it
    // was attached more than once.
    attached_.erase(std::remove_if(attached_.begin(), attached_.end(),
                                   [&child](const std::weak_ptr<UIElement>& w) {
                                       auto s = w.lock();
                                       return !s || s == child;
                                   }),
                    attached_.end());
    InvalidateMeasure();
}

// The flag is set before the walk, so a nested call returns at once and a child attached by a
// handler gets its Loaded from AttachChild. Children come first, so a parent's handler finds the
// children it had at the start loaded. LogicalChildren returns a copy, which keeps the loop valid
// when handlers change the tree.
void UIElement::RaiseLoaded() {
    if (loaded_) return;
    loaded_ = true;
    for (auto& c : LogicalChildren()) c->RaiseLoaded();
    RoutedEventArgs e;
    e.OriginalSource = SharedThis();
    Loaded(weak_from_this().lock(), e);
}

// Mirrors RaiseLoaded, children first; the two guards on loaded_ make the events alternate for an
// element.
void UIElement::RaiseUnloaded() {
    if (!loaded_) return;
    loaded_ = false;
    for (auto& c : LogicalChildren()) c->RaiseUnloaded();
    RoutedEventArgs e;
    e.OriginalSource = SharedThis();
    Unloaded(weak_from_this().lock(), e);
}

// Returns this element itself when it is a scope, otherwise the nearest scope above, or the top of
// the tree when there is none.
UIElement* UIElement::NameScopeRoot() {
    UIElement* e = this;
    while (!e->nameScope_ && e->parent_) e = e->parent_;
    return e;
}

// The element's own name is tested before the scope check, so a nested scope can be found from
// outside while its contents cannot. If a page holds a user control "Card" containing "Title", a
// search from the page finds "Card" but not "Title". isStart lets a search enter the scope it
// begins in.
Inspectable UIElement::FindInScope(const std::string& name, bool isStart) {
    if (name_ == name) return weak_from_this().lock();
    if (nameScope_ && !isStart) return nullptr;
    // Registered objects are held weakly; an entry whose object has died falls through to the
    // children.
    if (auto it = names_.find(name); it != names_.end())
        if (auto o = it->second.lock()) return o;
    for (auto& c : LogicalChildren())
        if (auto found = c->FindInScope(name, false)) return found;
    return nullptr;
}

// Unnamed elements have an empty name_, so an empty search would match the first of them; hence
// the early return. The own subtree is tried first, which lets a nearby match win over others in
// the scope.
Inspectable UIElement::FindObject(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto found = FindInScope(name, true)) return found;
    UIElement* root = NameScopeRoot();
    if (root == this) return nullptr;
    return root->FindInScope(name, true);
}

UIElementPtr UIElement::FindName(const std::string& name) {
    return std::dynamic_pointer_cast<UIElement>(FindObject(name));
}

// Does not keep the object alive, so something else must own it. Registering a name again replaces
// the earlier object.
void UIElement::RegisterName(const std::string& name, const Inspectable& object) { names_[name] = object; }

// The nearest definition wins, and unlike FindObject the walk passes through name scopes. A key
// stored with a null value still ends the search.
Inspectable UIElement::FindResource(const std::string& key) {
    for (UIElement* e = this; e; e = e->parent_) {
        auto it = e->resources_.find(key);
        if (it != e->resources_.end()) return it->second;
    }
    if (auto& lookup = AppResourceLookup()) return lookup(key);
    return nullptr;
}

// Replaces any earlier lookup; an empty function turns the application-wide step off.
void SetApplicationResourceLookup(std::function<Inspectable(const std::string& key)> lookup) {
    AppResourceLookup() = std::move(lookup);
}

void UIElement::SetOwnerWindow(const std::weak_ptr<ElementHost>& host) {
    // Weak pointers have no equality operator. When neither orders before the other they share an
    // owner, and this works even after the window has died. Two empty pointers count as equal.
    const bool changed = host_.owner_before(host) || host.owner_before(host_);
    // Taken before host_ is overwritten, for the hook below; it is null if the old window is
    // already gone.
    auto old = host_.lock();
    host_ = host;
    // The subtree is updated even when this element's window did not change, and before this
    // element's own hook runs.
    for (auto& c : LogicalChildren()) c->SetOwnerWindow(host);
    if (changed) OnOwnerWindowChanged(old);
}

// Without a window there is no focus to take, so the result is false. The window has the final
// say, and focusState_ is not written here.
bool UIElement::Focus(ui::FocusState how) {
    if (!IsFocusable()) return false;
    auto host = OwnerWindow();
    return host && host->SetFocus(SharedThis(), how);
}

bool UIElement::CapturePointer(const ui::Pointer& p) {
    auto host = OwnerWindow();
    return host && host->CapturePointer(SharedThis(), p.PointerId);
}
void UIElement::ReleasePointerCapture(const ui::Pointer& p) {
    if (auto host = OwnerWindow()) host->ReleasePointerCapture(this, p.PointerId);
}
void UIElement::ReleasePointerCaptures() {
    auto host = OwnerWindow();
    if (!host) return;
    // The element keeps no list of its captures, so it asks for ids 0 to 15 in turn, including
    // pointers it may not hold.
    for (uint32_t id = 0; id < 16; ++id) host->ReleasePointerCapture(this, id);
}

Matrix UIElement::ChildTransform(const UIElement&) const { return {}; }

// Matrices apply from left to right. layout_ must be current before it is read, hence EnsureLayout
// first.
Matrix UIElement::LocalToParent() {
    EnsureLayout();
    Matrix m;
    if (renderTransform_) {
        // The origin is a fraction of the size: (0.5, 0.5) on a 200 by 100 element gives (100,
        // 50). That point is moved to zero, transformed and moved back, so a scale or rotation
        // leaves it in place.
        const double ox = renderOrigin_.X * layout_.Width, oy = renderOrigin_.Y * layout_.Height;
        m = Matrix::Translation(-ox, -oy) * renderTransform_->Value() * Matrix::Translation(ox, oy);
    }
    m = m * Matrix::Translation(layout_.X, layout_.Y);
    if (parent_) m = m * parent_->ChildTransform(*this);
    return m;
}

Matrix UIElement::LocalToRoot() {
    Matrix m = LocalToParent();
    for (UIElement* p = parent_; p; p = p->parent_) m = m * p->LocalToParent();
    return m;
}

// Goes up to the root and down again through the target's inverse. With this element's corner at
// (120, 80) and the target's at (100, 50), the local point (0, 0) becomes (20, 30). Both have to
// share a root for the result to make sense.
GeneralTransform UIElement::TransformToVisual(const UIElementPtr& target) {
    Matrix m = LocalToRoot();
    if (target) m = m * target->LocalToRoot().Inverse();
    return GeneralTransform(m);
}

// The rectangle starts at (0, 0) because LocalToRoot already contains the layout offset. For a
// rotated element the bounds are larger than the element.
Rect UIElement::BoundsInWindow() {
    const Rect r = LayoutRect();
    return GeneralTransform(LocalToRoot()).TransformBounds({0, 0, r.Width, r.Height});
}

// A plain element has no area of its own, so an ordinary hit test reaches it only through its
// descendants.
bool UIElement::HitsSelf(Point) { return false; }

// The source comes first. Stopping after a popup keeps its input from the elements that contain
// the popup. The shared pointers keep the route alive while handlers run, and a null source gives
// an empty route.
std::vector<UIElementPtr> EventRoute(const UIElementPtr& source) {
    std::vector<UIElementPtr> route;
    for (auto e = source; e; e = e->Parent()) {
        route.push_back(e);
        if (dynamic_cast<Popup*>(e.get())) break;
    }
    return route;
}

std::vector<UIElementPtr> ChildrenInDrawOrder(const UIElement& e) {
    auto c = e.Children();
    if (c.size() < 2) return c;
    // Each child's ZIndex read once; children already in order (the usual
    // case: all the same) stay as they are.
    std::vector<std::pair<int32_t, std::size_t>> z(c.size());
    bool ordered = true;
    for (std::size_t i = 0; i < c.size(); ++i) {
        z[i] = {c[i]->CanvasZIndex(), i};
        if (i > 0 && z[i].first < z[i - 1].first) ordered = false;
    }
    if (ordered) return c;
    // The sort must be stable so that children with equal ZIndex keep their order: values 0, 5, 0
    // give the first, third and second child. The last one is drawn on top.
    std::stable_sort(z.begin(), z.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<UIElementPtr> sorted;
    sorted.reserve(c.size());
    for (const auto& [zi, i] : z) sorted.push_back(std::move(c[i]));
    return sorted;
}

namespace {

// Collects hits after visiting the children, so descendants precede their ancestors in out. Each
// early return drops the whole subtree. With all set, disabled and hit-invisible elements count
// too, but collapsed ones still do not.
bool HitTestTree(UIElement& e, Point windowPoint, const Matrix& parentToRoot, bool all, bool skipPopups,
                 std::vector<UIElementPtr>& out) {
    if (e.Visibility() != Visibility::Visible) return false;
    if (!all && (!e.IsHitTestVisible() || !e.IsEnabled())) return false;
    if (skipPopups && dynamic_cast<Popup*>(&e)) return false;
    // Reuses the parent's product instead of walking to the root again for each element.
    const Matrix toRoot = e.LocalToParent() * parentToRoot;
    // A scale of zero, for example, cannot be undone, so there is no local point to test.
    if (!toRoot.HasInverse()) return false;
    const Point local = toRoot.Inverse().Transform(windowPoint);
    if (auto clip = e.Clip(); clip && !clip->Contains(local)) return false;
    const Rect r = e.LayoutRect();
    // All four edges count as inside: at width 100, both X = 0 and X = 100 hit.
    const bool inside = local.X >= 0 && local.Y >= 0 && local.X <= r.Width && local.Y <= r.Height;
    // Without clipping, children that extend beyond the element can still be hit, so the test goes
    // on.
    if (e.ClipsChildren() && !inside) return false;
    bool hit = false;
    auto children = ChildrenInDrawOrder(e);
    // Backwards through the drawing order, so the topmost child reports first. The loop does not
    // stop at a hit: for overlapping siblings A and B with B on top, out receives B, A and then
    // their parent.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (HitTestTree(**it, windowPoint, toRoot, all, skipPopups, out)) hit = true;
    // The own area matters only when no descendant was hit. With all set the bounds are enough;
    // otherwise HitsSelf decides.
    if (!hit && inside && (all || e.HitsSelf(local))) hit = true;
    if (hit) out.push_back(e.SharedThis());
    return hit;
}

}  // namespace

std::vector<UIElementPtr> FindElementsInHostCoordinates(Point windowPoint, const UIElementPtr& host,
                                                        bool includeAllElements) {
    std::vector<UIElementPtr> out;
    if (!host) return out;
    Matrix parentToRoot;
    // HitTestTree adds the host's own step itself, so it starts from the parent's matrix; a host
    // without a parent starts from the identity.
    if (auto p = host->ParentRaw()) parentToRoot = p->LocalToRoot();
    HitTestTree(*host, windowPoint, parentToRoot, includeAllElements, false, out);
    return out;
}

// Used by the window: the topmost element of a tree, without popups.
UIElementPtr HitTestTopmost(const UIElementPtr& root, Point windowPoint, bool skipPopups) {
    // root must not be null here. Elements that are disabled or not hit-testable let the point
    // through to what lies below, and skipPopups leaves out popups with all their content.
    std::vector<UIElementPtr> out;
    Matrix parentToRoot;
    if (auto p = root->ParentRaw()) parentToRoot = p->LocalToRoot();
    HitTestTree(*root, windowPoint, parentToRoot, false, skipPopups, out);
    // The first entry is the topmost because descendants and upper siblings are added earlier;
    // null means nothing was hit.
    return out.empty() ? nullptr : out.front();
}

// ---- simple elements ----

}  // namespace ui
