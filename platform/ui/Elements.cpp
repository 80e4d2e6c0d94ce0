#include "platform/ui/Elements.h"

#include <algorithm>
#include <atomic>

#include "platform/ui/App.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Window.h"
#include "platform/Text.h"

namespace ui {

namespace {

std::atomic<uint64_t> g_layoutVersion{1};
bool g_inLayout = false;

struct PendingSizeChange {
    std::weak_ptr<UIElement> element;
    Size before, after;
};
std::vector<PendingSizeChange>& PendingSizeChanges() {
    static std::vector<PendingSizeChange> v;
    return v;
}

double Clamp(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }
double Finite0(double v) { return std::isfinite(v) ? v : 0; }

template <class E>
using Names = std::vector<std::pair<E, std::string>>;

}  // namespace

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

const Names<TextAlignment>& EnumNames<TextAlignment>::Get() {
    static const Names<TextAlignment> v = {{TextAlignment::Left, "Left"},
                                           {TextAlignment::Center, "Center"},
                                           {TextAlignment::Right, "Right"},
                                           {TextAlignment::Justify, "Justify"}};
    return v;
}
const Names<FontWeight>& EnumNames<FontWeight>::Get() {
    static const Names<FontWeight> v = {{FontWeight::Thin, "Thin"},         {FontWeight::Light, "Light"},
                                        {FontWeight::Normal, "Normal"},     {FontWeight::SemiBold, "SemiBold"},
                                        {FontWeight::Bold, "Bold"},         {FontWeight::Black, "Black"}};
    return v;
}

PointerPoint PointerRoutedEventArgs::GetCurrentPoint(const UIElementPtr& relativeTo) const {
    PointerPoint p;
    p.PointerId = Pointer.PointerId;
    p.IsInContact = Pointer.IsInContact;
    p.DeviceType = Pointer.DeviceType;
    p.Position = relativeTo ? relativeTo->LocalToRoot().Inverse().Transform(WindowPosition) : WindowPosition;
    return p;
}

Point DragEventArgs::GetPosition(const UIElementPtr& relativeTo) const {
    return relativeTo ? relativeTo->LocalToRoot().Inverse().Transform(WindowPosition) : WindowPosition;
}

Point TappedRoutedEventArgs::GetPosition(const UIElementPtr& relativeTo) const {
    return relativeTo ? relativeTo->LocalToRoot().Inverse().Transform(WindowPosition) : WindowPosition;
}

// ---- UIElement ----

UIElement::UIElement() = default;
UIElement::~UIElement() {
    for (auto& w : attached_)
        if (auto c = w.lock(); c && c->parent_ == this) c->parent_ = nullptr;
}

UIElementPtr UIElement::Parent() const {
    if (!parent_) return nullptr;
    return std::static_pointer_cast<UIElement>(parent_->weak_from_this().lock());
}

const TypeInfo& UIElement::StaticType() {
    static TypeInfo t = [] {
        using E = UIElement;
        TypeInfo t("UIElement", &DependencyObject::StaticType());
        AddProperty(t, "Name", &E::Name, &E::SetName);
        AddProperty(t, "Visibility", &E::Visibility, &E::SetVisibility);
        AddProperty(t, "IsEnabled", &E::IsEnabled, &E::SetIsEnabled);
        AddProperty(t, "IsHitTestVisible", &E::IsHitTestVisible, &E::SetIsHitTestVisible);
        AddProperty(t, "Width", &E::Width, &E::SetWidth);
        AddProperty(t, "Height", &E::Height, &E::SetHeight);
        AddProperty(t, "MinWidth", &E::MinWidth, &E::SetMinWidth);
        AddProperty(t, "MinHeight", &E::MinHeight, &E::SetMinHeight);
        AddProperty(t, "MaxWidth", &E::MaxWidth, &E::SetMaxWidth);
        AddProperty(t, "MaxHeight", &E::MaxHeight, &E::SetMaxHeight);
        AddProperty(t, "Margin", &E::Margin, &E::SetMargin);
        AddProperty(t, "HorizontalAlignment", &E::HorizontalAlignment, &E::SetHorizontalAlignment);
        AddProperty(t, "VerticalAlignment", &E::VerticalAlignment, &E::SetVerticalAlignment);
        AddProperty(t, "Opacity", &E::Opacity, &E::SetOpacity);
        AddProperty(t, "Background", &E::Background, &E::SetBackground);
        AddProperty(t, "Tag", &E::Tag, &E::SetTag);
        AddProperty(t, "Style", &E::GetStyle, &E::SetStyle);
        AddProperty(t, "DataContext", &E::DataContext, &E::SetDataContext);
        AddProperty(t, "Canvas.Left", &E::CanvasLeft, &E::SetCanvasLeft);
        AddProperty(t, "Canvas.Top", &E::CanvasTop, &E::SetCanvasTop);
        AddProperty(t, "Canvas.ZIndex", &E::CanvasZIndex, &E::SetCanvasZIndex);
        AddProperty(t, "Grid.Row", &E::GridRow, &E::SetGridRow);
        AddProperty(t, "Grid.Column", &E::GridColumn, &E::SetGridColumn);
        AddProperty(t, "Grid.RowSpan", &E::GridRowSpan, &E::SetGridRowSpan);
        AddProperty(t, "Grid.ColumnSpan", &E::GridColumnSpan, &E::SetGridColumnSpan);
        AddProperty(t, "RenderTransform", &E::RenderTransform, &E::SetRenderTransform);
        AddProperty(t, "RenderTransformOrigin", &E::RenderTransformOrigin, &E::SetRenderTransformOrigin);
        AddProperty(t, "Clip", &E::Clip, &E::SetClip);
        AddProperty(t, "AllowDrop", &E::AllowDrop, &E::SetAllowDrop);
        // Rendering and gesture hints with no effect in the stand-in.
        AddIgnoredProperties(t, {"UseLayoutRounding", "CacheMode", "IsDoubleTapEnabled", "IsRightTapEnabled",
                                 "IsHoldingEnabled", "FlowDirection"});
        AddProperty<E, ui::FocusState>(t, "FocusState", [](E& e) { return e.FocusState(); }, {});
        AddProperty<E, double>(t, "ActualWidth", [](E& e) { return e.ActualWidth(); }, {});
        AddProperty<E, double>(t, "ActualHeight", [](E& e) { return e.ActualHeight(); }, {});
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

void UIElement::InvalidateLayout() { ++g_layoutVersion; }

void UIElement::SetVisibility(ui::Visibility v) {
    visibility_ = v;
    InvalidateLayout();
}
void UIElement::SetIsEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    OnIsEnabledChanged();
}
bool UIElement::IsEffectivelyEnabled() const {
    for (const UIElement* e = this; e; e = e->parent_)
        if (!e->enabled_) return false;
    return true;
}
void UIElement::SetWidth(double v) {
    width_ = v;
    InvalidateLayout();
}
void UIElement::SetHeight(double v) {
    height_ = v;
    InvalidateLayout();
}
void UIElement::SetMinWidth(double v) {
    minWidth_ = v;
    InvalidateLayout();
}
void UIElement::SetMinHeight(double v) {
    minHeight_ = v;
    InvalidateLayout();
}
void UIElement::SetMaxWidth(double v) {
    maxWidth_ = v;
    InvalidateLayout();
}
void UIElement::SetMaxHeight(double v) {
    maxHeight_ = v;
    InvalidateLayout();
}
void UIElement::SetMargin(Thickness m) {
    margin_ = m;
    InvalidateLayout();
}
void UIElement::SetHorizontalAlignment(ui::HorizontalAlignment a) {
    hAlign_ = a;
    InvalidateLayout();
}
void UIElement::SetVerticalAlignment(ui::VerticalAlignment a) {
    vAlign_ = a;
    InvalidateLayout();
}
void UIElement::SetCanvasLeft(double v) {
    canvasLeft_ = v;
    InvalidateLayout();
}
void UIElement::SetCanvasTop(double v) {
    canvasTop_ = v;
    InvalidateLayout();
}
void UIElement::SetCanvasZIndex(int32_t z) { zIndex_ = z; }
void UIElement::SetGridRow(int32_t v) {
    gridRow_ = std::max(0, v);
    InvalidateLayout();
}
void UIElement::SetGridColumn(int32_t v) {
    gridColumn_ = std::max(0, v);
    InvalidateLayout();
}
void UIElement::SetGridRowSpan(int32_t v) {
    gridRowSpan_ = std::max(1, v);
    InvalidateLayout();
}
void UIElement::SetGridColumnSpan(int32_t v) {
    gridColumnSpan_ = std::max(1, v);
    InvalidateLayout();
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

const TypeInfo& Style::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Style", &DependencyObject::StaticType(), [] { return std::make_shared<Style>(); });
        AddProperty(t, "TargetType", &Style::TargetType);
        AddProperty(t, "BasedOn", &Style::BasedOn);
        return t;
    }();
    return t;
}

void Style::ApplyTo(DependencyObject& target) const {
    if (BasedOn && BasedOn.get() != this) BasedOn->ApplyTo(target);
    for (auto& s : Setters) {
        if (!s) continue;
        if (!target.HasProperty(s->Property))
            throw ValueError("style sets \"" + s->Property + "\", which " + target.Type().Name() + " does not have");
        if (auto text = Unbox<std::wstring>(s->Value))
            target.SetValueFromString(s->Property, platform::ToUtf8(*text));
        else
            target.SetValue(s->Property, s->Value);
    }
}

void UIElement::SetStyle(const StylePtr& s) {
    style_ = s;
    if (s) s->ApplyTo(*this);
}

Inspectable UIElement::DataContext() const {
    for (const UIElement* e = this; e; e = e->parent_)
        if (e->hasDataContext_) return e->dataContext_;
    return nullptr;
}

void UIElement::SetDataContext(const Inspectable& dc) {
    dataContext_ = dc;
    hasDataContext_ = true;
    RefreshBindings();
}

void UIElement::AttachChild(const UIElementPtr& child) {
    if (!child) return;
    if (child->parent_ && child->parent_ != this)
        throw ValueError("element \"" + child->Name() + "\" already has a parent");
    if (child.get() == this) throw ValueError("an element cannot contain itself");
    child->parent_ = this;
    attached_.push_back(child);
    InvalidateLayout();
    if (!child->bindings_.empty() || !child->Children().empty()) child->RefreshBindings();
    if (loaded_) child->RaiseLoaded();
}

void UIElement::DetachChild(const UIElementPtr& child) {
    if (!child) return;
    if (child->parent_ == this) {
        child->parent_ = nullptr;
        child->RaiseUnloaded();
    }
    attached_.erase(std::remove_if(attached_.begin(), attached_.end(),
                                   [&child](const std::weak_ptr<UIElement>& w) {
                                       auto s = w.lock();
                                       return !s || s == child;
                                   }),
                    attached_.end());
    InvalidateLayout();
}

void UIElement::RaiseLoaded() {
    if (loaded_) return;
    loaded_ = true;
    for (auto& c : LogicalChildren()) c->RaiseLoaded();
    RoutedEventArgs e;
    e.OriginalSource = SharedThis();
    Loaded(weak_from_this().lock(), e);
}

void UIElement::RaiseUnloaded() {
    if (!loaded_) return;
    loaded_ = false;
    for (auto& c : LogicalChildren()) c->RaiseUnloaded();
    RoutedEventArgs e;
    e.OriginalSource = SharedThis();
    Unloaded(weak_from_this().lock(), e);
}

UIElement* UIElement::NameScopeRoot() {
    UIElement* e = this;
    while (!e->nameScope_ && e->parent_) e = e->parent_;
    return e;
}

Inspectable UIElement::FindInScope(const std::string& name, bool isStart) {
    if (name_ == name) return weak_from_this().lock();
    if (nameScope_ && !isStart) return nullptr;
    if (auto it = names_.find(name); it != names_.end())
        if (auto o = it->second.lock()) return o;
    for (auto& c : LogicalChildren())
        if (auto found = c->FindInScope(name, false)) return found;
    return nullptr;
}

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

void UIElement::RegisterName(const std::string& name, const Inspectable& object) { names_[name] = object; }

Inspectable UIElement::FindResource(const std::string& key) {
    for (UIElement* e = this; e; e = e->parent_) {
        auto it = e->resources_.find(key);
        if (it != e->resources_.end()) return it->second;
    }
    if (auto app = Application::Current()) {
        auto& r = app->Resources();
        auto it = r.find(key);
        if (it != r.end()) return it->second;
    }
    return nullptr;
}

bool UIElement::Focus(ui::FocusState how) {
    if (!IsFocusable()) return false;
    return Window::Current()->SetFocus(SharedThis(), how);
}

bool UIElement::CapturePointer(const ui::Pointer& p) {
    return Window::Current()->CapturePointer(SharedThis(), p.PointerId);
}
void UIElement::ReleasePointerCapture(const ui::Pointer& p) { Window::Current()->ReleasePointerCapture(this, p.PointerId); }
void UIElement::ReleasePointerCaptures() {
    for (uint32_t id = 0; id < 16; ++id) Window::Current()->ReleasePointerCapture(this, id);
}

// ---- layout ----

void UIElement::Measure(Size available) {
    if (visibility_ == ui::Visibility::Collapsed) {
        desired_ = {};
        return;
    }
    Size inner{std::max(0.0, available.Width - margin_.Left - margin_.Right),
               std::max(0.0, available.Height - margin_.Top - margin_.Bottom)};
    if (!std::isnan(width_)) inner.Width = width_;
    if (!std::isnan(height_)) inner.Height = height_;
    inner.Width = Clamp(inner.Width, minWidth_, maxWidth_);
    inner.Height = Clamp(inner.Height, minHeight_, maxHeight_);
    Size content = MeasureOverride(inner);
    double w = std::isnan(width_) ? content.Width : width_;
    double h = std::isnan(height_) ? content.Height : height_;
    w = Clamp(w, minWidth_, maxWidth_);
    h = Clamp(h, minHeight_, maxHeight_);
    w = Finite0(w) + margin_.Left + margin_.Right;
    h = Finite0(h) + margin_.Top + margin_.Bottom;
    if (std::isfinite(available.Width)) w = std::min(w, std::max(0.0, available.Width));
    if (std::isfinite(available.Height)) h = std::min(h, std::max(0.0, available.Height));
    desired_ = {std::max(0.0, w), std::max(0.0, h)};
}

void UIElement::Arrange(Rect finalRect) {
    if (visibility_ == ui::Visibility::Collapsed) {
        layout_ = {finalRect.X, finalRect.Y, 0, 0};
        return;
    }
    Rect slot{finalRect.X + margin_.Left, finalRect.Y + margin_.Top,
              std::max(0.0, finalRect.Width - margin_.Left - margin_.Right),
              std::max(0.0, finalRect.Height - margin_.Top - margin_.Bottom)};
    const double contentW = std::max(0.0, desired_.Width - margin_.Left - margin_.Right);
    const double contentH = std::max(0.0, desired_.Height - margin_.Top - margin_.Bottom);
    double w = !std::isnan(width_) ? width_ : (hAlign_ == ui::HorizontalAlignment::Stretch ? slot.Width : contentW);
    double h = !std::isnan(height_) ? height_ : (vAlign_ == ui::VerticalAlignment::Stretch ? slot.Height : contentH);
    w = Finite0(Clamp(w, minWidth_, maxWidth_));
    h = Finite0(Clamp(h, minHeight_, maxHeight_));
    auto offset = [](double space, double size, int align) {  // 0 start, 1 centre, 2 end, 3 stretch
        if (align == 0) return 0.0;
        if (align == 2) return space - size;
        if (align == 3 && size > space) return 0.0;
        return (space - size) / 2;
    };
    const int ha = hAlign_ == ui::HorizontalAlignment::Left     ? 0
                   : hAlign_ == ui::HorizontalAlignment::Center ? 1
                   : hAlign_ == ui::HorizontalAlignment::Right  ? 2
                                                                : 3;
    const int va = vAlign_ == ui::VerticalAlignment::Top      ? 0
                   : vAlign_ == ui::VerticalAlignment::Center ? 1
                   : vAlign_ == ui::VerticalAlignment::Bottom ? 2
                                                              : 3;
    layout_ = {slot.X + offset(slot.Width, w, ha), slot.Y + offset(slot.Height, h, va), w, h};
    ArrangeOverride({w, h});
    const Size now{w, h};
    if (!(lastArrangedSize_ == now)) {
        if (auto self = SharedThis()) PendingSizeChanges().push_back({self, lastArrangedSize_, now});
        lastArrangedSize_ = now;
    }
}

Size UIElement::MeasureOverride(Size available) {
    Size s;
    for (auto& c : Children()) {
        c->Measure(available);
        s.Width = std::max(s.Width, c->DesiredSize().Width);
        s.Height = std::max(s.Height, c->DesiredSize().Height);
    }
    return s;
}

Size UIElement::ArrangeOverride(Size finalSize) {
    for (auto& c : Children()) c->Arrange({0, 0, finalSize.Width, finalSize.Height});
    return finalSize;
}

void UIElement::EnsureLayout() {
    if (g_inLayout) return;
    UIElement* root = this;
    while (root->parent_) root = root->parent_;
    const uint64_t version = g_layoutVersion;
    if (root->layoutVersion_ == version) return;
    g_inLayout = true;
    try {
        Size avail = root->hostSize_ ? *root->hostSize_ : Size{kInfinity, kInfinity};
        root->Measure(avail);
        Size arranged = root->hostSize_ ? *root->hostSize_ : root->DesiredSize();
        root->Arrange({0, 0, arranged.Width, arranged.Height});
    } catch (...) {
        g_inLayout = false;
        throw;
    }
    g_inLayout = false;
    root->layoutVersion_ = version;
    auto pending = std::move(PendingSizeChanges());
    PendingSizeChanges().clear();
    for (auto& p : pending) {
        if (auto e = p.element.lock()) {
            SizeChangedEventArgs args;
            args.OriginalSource = e;
            args.PreviousSize = {Finite0(p.before.Width), Finite0(p.before.Height)};
            args.NewSize = p.after;
            e->SizeChanged(e, args);
        }
    }
}

void UIElement::UpdateLayout() { EnsureLayout(); }

Rect UIElement::LayoutRect() {
    EnsureLayout();
    return layout_;
}
double UIElement::ActualWidth() { return LayoutRect().Width; }
double UIElement::ActualHeight() { return LayoutRect().Height; }

Matrix UIElement::ChildTransform(const UIElement&) const { return {}; }

Matrix UIElement::LocalToParent() {
    EnsureLayout();
    Matrix m;
    if (renderTransform_) {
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

GeneralTransform UIElement::TransformToVisual(const UIElementPtr& target) {
    Matrix m = LocalToRoot();
    if (target) m = m * target->LocalToRoot().Inverse();
    return GeneralTransform(m);
}

Rect UIElement::BoundsInWindow() {
    const Rect r = LayoutRect();
    return GeneralTransform(LocalToRoot()).TransformBounds({0, 0, r.Width, r.Height});
}

bool UIElement::HitsSelf(Point) { return false; }

std::vector<UIElementPtr> ChildrenInDrawOrder(const UIElement& e) {
    auto c = e.Children();
    std::stable_sort(c.begin(), c.end(),
                     [](const UIElementPtr& a, const UIElementPtr& b) { return a->CanvasZIndex() < b->CanvasZIndex(); });
    return c;
}

namespace {

bool HitTestTree(UIElement& e, Point windowPoint, const Matrix& parentToRoot, bool all, bool skipPopups,
                 std::vector<UIElementPtr>& out) {
    if (e.Visibility() != Visibility::Visible) return false;
    if (!all && (!e.IsHitTestVisible() || !e.IsEnabled())) return false;
    if (skipPopups && dynamic_cast<Popup*>(&e)) return false;
    const Matrix toRoot = e.LocalToParent() * parentToRoot;
    if (!toRoot.HasInverse()) return false;
    const Point local = toRoot.Inverse().Transform(windowPoint);
    if (auto clip = e.Clip(); clip && !clip->Contains(local)) return false;
    const Rect r = e.LayoutRect();
    const bool inside = local.X >= 0 && local.Y >= 0 && local.X <= r.Width && local.Y <= r.Height;
    if (e.ClipsChildren() && !inside) return false;
    bool hit = false;
    auto children = ChildrenInDrawOrder(e);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (HitTestTree(**it, windowPoint, toRoot, all, skipPopups, out)) hit = true;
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
    if (auto p = host->ParentRaw()) parentToRoot = p->LocalToRoot();
    HitTestTree(*host, windowPoint, parentToRoot, includeAllElements, false, out);
    return out;
}

// Used by the window: the topmost element of a tree, without popups.
UIElementPtr HitTestTopmost(const UIElementPtr& root, Point windowPoint, bool skipPopups) {
    std::vector<UIElementPtr> out;
    Matrix parentToRoot;
    if (auto p = root->ParentRaw()) parentToRoot = p->LocalToRoot();
    HitTestTree(*root, windowPoint, parentToRoot, false, skipPopups, out);
    return out.empty() ? nullptr : out.front();
}

void UIElement::SetBinding(const std::string& property, const Binding& binding) { SetBinding(*this, property, binding); }

void UIElement::SetBinding(DependencyObject& target, const std::string& property, const Binding& binding) {
    if (!target.Type().Find(property))
        throw ValueError(target.Type().Name() + " has no property \"" + property + "\"");
    auto expr = std::make_shared<BindingExpression>(*this, target, property, binding);
    // Bindings of held objects are keyed by the object too.
    const std::string key = &target == this ? property : std::to_string(reinterpret_cast<uintptr_t>(&target)) + "." + property;
    bindings_[key] = expr;
    expr->Refresh();
}

void UIElement::ClearBinding(const std::string& property) { bindings_.erase(property); }

void UIElement::RefreshBindings() {
    auto copy = bindings_;
    for (auto& [n, b] : copy) b->Refresh();
    for (auto& c : LogicalChildren())
        if (!c->hasDataContext_) c->RefreshBindings();
}

// ---- collections and panels ----

void UIElementCollection::Append(const UIElementPtr& e) { InsertAt(items_.size(), e); }
void UIElementCollection::InsertAt(std::size_t index, const UIElementPtr& e) {
    if (!e) throw ValueError("null child");
    if (index > items_.size()) throw std::out_of_range("UIElementCollection::InsertAt");
    owner_.AttachChild(e);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), e);
}
void UIElementCollection::RemoveAt(std::size_t index) {
    if (index >= items_.size()) throw std::out_of_range("UIElementCollection::RemoveAt");
    auto e = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    owner_.DetachChild(e);
}
bool UIElementCollection::Remove(const UIElementPtr& e) {
    const int i = IndexOf(e);
    if (i < 0) return false;
    RemoveAt(static_cast<std::size_t>(i));
    return true;
}
void UIElementCollection::Clear() {
    auto old = std::move(items_);
    items_.clear();
    for (auto& e : old) owner_.DetachChild(e);
}
int UIElementCollection::IndexOf(const UIElementPtr& e) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == e) return static_cast<int>(i);
    return -1;
}

const TypeInfo& Panel::StaticType() {
    static TypeInfo t("Panel", &UIElement::StaticType());
    return t;
}
bool Panel::HitsSelf(Point) { return Background() != nullptr; }

const TypeInfo& Canvas::StaticType() {
    static TypeInfo t("Canvas", &Panel::StaticType(), [] { return std::make_shared<Canvas>(); });
    return t;
}
Size Canvas::MeasureOverride(Size) {
    for (auto& c : Children()) c->Measure({kInfinity, kInfinity});
    return {};
}
Size Canvas::ArrangeOverride(Size finalSize) {
    for (auto& c : Children())
        c->Arrange({c->CanvasLeft(), c->CanvasTop(), c->DesiredSize().Width, c->DesiredSize().Height});
    return finalSize;
}

const TypeInfo& StackPanel::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("StackPanel", &Panel::StaticType(), [] { return std::make_shared<StackPanel>(); });
        AddProperty(t, "Orientation", &StackPanel::Orientation, &StackPanel::SetOrientation);
        return t;
    }();
    return t;
}
void StackPanel::SetOrientation(ui::Orientation o) {
    orientation_ = o;
    InvalidateLayout();
}
Size StackPanel::MeasureOverride(Size available) {
    const bool vertical = orientation_ == ui::Orientation::Vertical;
    Size s;
    for (auto& c : Children()) {
        c->Measure(vertical ? Size{available.Width, kInfinity} : Size{kInfinity, available.Height});
        const Size d = c->DesiredSize();
        if (vertical) {
            s.Width = std::max(s.Width, d.Width);
            s.Height += d.Height;
        } else {
            s.Width += d.Width;
            s.Height = std::max(s.Height, d.Height);
        }
    }
    return s;
}
Size StackPanel::ArrangeOverride(Size finalSize) {
    const bool vertical = orientation_ == ui::Orientation::Vertical;
    double pos = 0;
    for (auto& c : Children()) {
        const Size d = c->DesiredSize();
        if (vertical) {
            c->Arrange({0, pos, finalSize.Width, d.Height});
            pos += d.Height;
        } else {
            c->Arrange({pos, 0, d.Width, finalSize.Height});
            pos += d.Width;
        }
    }
    return finalSize;
}

GridLength ValueTraits<GridLength>::FromObject(const Inspectable& o) {
    if (auto v = Unbox<GridLength>(o)) return *v;
    if (auto d = UnboxNumber(o)) return GridLength::Pixels(*d);
    throw ValueError("not a grid length");
}
GridLength ValueTraits<GridLength>::Parse(const std::string& s) {
    if (s == "Auto") return GridLength::Auto();
    if (!s.empty() && s.back() == '*') {
        const std::string n = s.substr(0, s.size() - 1);
        const double v = n.empty() ? 1.0 : ParseDouble(n);
        if (v < 0) throw ValueError("negative star length \"" + s + "\"");
        return GridLength::Star(v);
    }
    const double v = ParseDouble(s);
    if (!(v >= 0)) throw ValueError("bad grid length \"" + s + "\"");
    return GridLength::Pixels(v);
}

namespace {
template <class D>
void AddDefinitionProperties(TypeInfo& t, const std::string& lengthName, const std::string& minName,
                             const std::string& maxName) {
    AddProperty<D, GridLength>(t, lengthName, [](D& d) { return d.Length; }, [](D& d, GridLength l) {
        d.Length = l;
        UIElement::InvalidateLayout();
    });
    AddProperty<D, double>(t, minName, [](D& d) { return d.Min; }, [](D& d, double v) { d.Min = v; });
    AddProperty<D, double>(t, maxName, [](D& d) { return d.Max; }, [](D& d, double v) { d.Max = v; });
    AddProperty<D, double>(t, "Actual" + lengthName, [](D& d) { return d.ActualLength; }, {});
}
}  // namespace

const TypeInfo& RowDefinition::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("RowDefinition", &DependencyObject::StaticType(), [] { return std::make_shared<RowDefinition>(); });
        AddDefinitionProperties<RowDefinition>(t, "Height", "MinHeight", "MaxHeight");
        return t;
    }();
    return t;
}
const TypeInfo& ColumnDefinition::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("ColumnDefinition", &DependencyObject::StaticType(),
                   [] { return std::make_shared<ColumnDefinition>(); });
        AddDefinitionProperties<ColumnDefinition>(t, "Width", "MinWidth", "MaxWidth");
        return t;
    }();
    return t;
}

const TypeInfo& Grid::StaticType() {
    static TypeInfo t("Grid", &Panel::StaticType(), [] { return std::make_shared<Grid>(); });
    return t;
}

void Grid::AddRow(GridLength l) {
    auto d = std::make_shared<RowDefinition>();
    d->Length = l;
    rows_.push_back(d);
    InvalidateLayout();
}
void Grid::AddColumn(GridLength l) {
    auto d = std::make_shared<ColumnDefinition>();
    d->Length = l;
    columns_.push_back(d);
    InvalidateLayout();
}

namespace {

struct Track {
    GridLength length;
    double min = 0, max = kInfinity;
    double size = 0;
};

template <class D>
std::vector<Track> Tracks(const std::vector<std::shared_ptr<D>>& defs) {
    std::vector<Track> t;
    for (auto& d : defs) t.push_back({d->Length, d->Min, d->Max, 0});
    if (t.empty()) t.push_back({GridLength::Star(1), 0, kInfinity, 0});
    return t;
}

struct Cell {
    int start, span;
};

Cell CellOf(int index, int span, std::size_t count) {
    const int n = static_cast<int>(count);
    const int s = std::min(std::max(0, index), n - 1);
    return {s, std::max(1, std::min(span, n - s))};
}

bool SpansStar(const std::vector<Track>& t, Cell c) {
    for (int i = c.start; i < c.start + c.span; ++i)
        if (t[static_cast<std::size_t>(i)].length.GridUnitType == GridUnitType::Star) return true;
    return false;
}

double SpanSize(const std::vector<Track>& t, Cell c) {
    double s = 0;
    for (int i = c.start; i < c.start + c.span; ++i) s += t[static_cast<std::size_t>(i)].size;
    return s;
}

// Sizes the tracks: pixel lengths as given, auto ones from the children
// (desired sizes, single-span), star ones share the space that is left, or
// size to their children when the space is infinite.
void Resolve(std::vector<Track>& t, double space, const std::vector<std::pair<Cell, double>>& desired) {
    double fixed = 0, stars = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        auto& k = t[i];
        if (k.length.GridUnitType == GridUnitType::Pixel) {
            k.size = k.length.Value;
        } else {
            k.size = 0;
            for (auto& [c, d] : desired)
                if (c.span == 1 && c.start == static_cast<int>(i)) k.size = std::max(k.size, d);
        }
        k.size = Clamp(k.size, k.min, k.max);
        if (k.length.GridUnitType == GridUnitType::Star)
            stars += k.length.Value;
        else
            fixed += k.size;
    }
    if (std::isfinite(space) && stars > 0) {
        const double left = std::max(0.0, space - fixed);
        for (auto& k : t)
            if (k.length.GridUnitType == GridUnitType::Star) k.size = Clamp(left * k.length.Value / stars, k.min, k.max);
    }
}

}  // namespace

Size Grid::MeasureOverride(Size available) {
    auto rows = Tracks(rows_);
    auto cols = Tracks(columns_);
    const auto kids = Children();
    // First pass: children outside star tracks size the auto tracks.
    for (auto& k : rows) k.size = k.length.GridUnitType == GridUnitType::Pixel ? k.length.Value : kInfinity;
    for (auto& k : cols) k.size = k.length.GridUnitType == GridUnitType::Pixel ? k.length.Value : kInfinity;
    std::vector<std::pair<Cell, double>> rowDesired, colDesired;
    for (auto& c : kids) {
        const Cell rc = CellOf(c->GridRow(), c->GridRowSpan(), rows.size());
        const Cell cc = CellOf(c->GridColumn(), c->GridColumnSpan(), cols.size());
        if (SpansStar(rows, rc) && std::isfinite(available.Height)) continue;
        if (SpansStar(cols, cc) && std::isfinite(available.Width)) continue;
        c->Measure({SpanSize(cols, cc), SpanSize(rows, rc)});
        rowDesired.push_back({rc, c->DesiredSize().Height});
        colDesired.push_back({cc, c->DesiredSize().Width});
    }
    Resolve(rows, available.Height, rowDesired);
    Resolve(cols, available.Width, colDesired);
    // Second pass: every child in its cell; star tracks in infinite space grow to fit.
    rowDesired.clear();
    colDesired.clear();
    for (auto& c : kids) {
        const Cell rc = CellOf(c->GridRow(), c->GridRowSpan(), rows.size());
        const Cell cc = CellOf(c->GridColumn(), c->GridColumnSpan(), cols.size());
        auto avail = [](const std::vector<Track>& t, Cell cell, double space) {
            bool autoOrInf = false;
            for (int i = cell.start; i < cell.start + cell.span; ++i) {
                auto& k = t[static_cast<std::size_t>(i)];
                if (k.length.GridUnitType == GridUnitType::Auto ||
                    (k.length.GridUnitType == GridUnitType::Star && !std::isfinite(space)))
                    autoOrInf = true;
            }
            return autoOrInf ? kInfinity : SpanSize(t, cell);
        };
        c->Measure({avail(cols, cc, available.Width), avail(rows, rc, available.Height)});
        rowDesired.push_back({rc, c->DesiredSize().Height});
        colDesired.push_back({cc, c->DesiredSize().Width});
    }
    Resolve(rows, available.Height, rowDesired);
    Resolve(cols, available.Width, colDesired);
    Size s;
    for (auto& k : rows) s.Height += k.size;
    for (auto& k : cols) s.Width += k.size;
    return s;
}

Size Grid::ArrangeOverride(Size finalSize) {
    auto rows = Tracks(rows_);
    auto cols = Tracks(columns_);
    const auto kids = Children();
    std::vector<std::pair<Cell, double>> rowDesired, colDesired;
    for (auto& c : kids) {
        rowDesired.push_back({CellOf(c->GridRow(), c->GridRowSpan(), rows.size()), c->DesiredSize().Height});
        colDesired.push_back({CellOf(c->GridColumn(), c->GridColumnSpan(), cols.size()), c->DesiredSize().Width});
    }
    Resolve(rows, finalSize.Height, rowDesired);
    Resolve(cols, finalSize.Width, colDesired);
    std::vector<double> rowOff(rows.size() + 1, 0), colOff(cols.size() + 1, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) rowOff[i + 1] = rowOff[i] + rows[i].size;
    for (std::size_t i = 0; i < cols.size(); ++i) colOff[i + 1] = colOff[i] + cols[i].size;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->ActualLength = rows[i].size;
        rows_[i]->Offset = rowOff[i];
    }
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        columns_[i]->ActualLength = cols[i].size;
        columns_[i]->Offset = colOff[i];
    }
    for (auto& c : kids) {
        const Cell rc = CellOf(c->GridRow(), c->GridRowSpan(), rows.size());
        const Cell cc = CellOf(c->GridColumn(), c->GridColumnSpan(), cols.size());
        c->Arrange({colOff[static_cast<std::size_t>(cc.start)], rowOff[static_cast<std::size_t>(rc.start)],
                    SpanSize(cols, cc), SpanSize(rows, rc)});
    }
    return finalSize;
}

// ---- single-child elements ----

const TypeInfo& SingleChildElement::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("SingleChildElement", &UIElement::StaticType());
        AddProperty(t, "Child", &SingleChildElement::Child, &SingleChildElement::SetChild);
        return t;
    }();
    return t;
}

void SingleChildElement::SetChild(const UIElementPtr& c) {
    if (child_ == c) return;
    if (child_) DetachChild(child_);
    child_ = nullptr;
    if (c) AttachChild(c);
    child_ = c;
    InvalidateLayout();
}

std::vector<UIElementPtr> SingleChildElement::Children() const {
    if (child_) return {child_};
    return {};
}

const TypeInfo& Border::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Border", &SingleChildElement::StaticType(), [] { return std::make_shared<Border>(); });
        AddProperty(t, "BorderBrush", &Border::BorderBrush, &Border::SetBorderBrush);
        AddProperty(t, "BorderThickness", &Border::BorderThickness, &Border::SetBorderThickness);
        AddProperty(t, "Padding", &Border::Padding, &Border::SetPadding);
        AddProperty(t, "CornerRadius", &Border::CornerRadius, &Border::SetCornerRadius);
        return t;
    }();
    return t;
}
void Border::SetBorderThickness(Thickness t) {
    borderThickness_ = t;
    InvalidateLayout();
}
void Border::SetPadding(Thickness t) {
    padding_ = t;
    InvalidateLayout();
}
bool Border::HitsSelf(Point) { return Background() != nullptr || borderBrush_ != nullptr; }
Size Border::MeasureOverride(Size available) {
    const double dx = borderThickness_.Left + borderThickness_.Right + padding_.Left + padding_.Right;
    const double dy = borderThickness_.Top + borderThickness_.Bottom + padding_.Top + padding_.Bottom;
    Size s{dx, dy};
    if (child_) {
        child_->Measure({std::max(0.0, available.Width - dx), std::max(0.0, available.Height - dy)});
        s.Width += child_->DesiredSize().Width;
        s.Height += child_->DesiredSize().Height;
    }
    return s;
}
Size Border::ArrangeOverride(Size finalSize) {
    if (child_) {
        const double l = borderThickness_.Left + padding_.Left, t = borderThickness_.Top + padding_.Top;
        const double r = borderThickness_.Right + padding_.Right, b = borderThickness_.Bottom + padding_.Bottom;
        child_->Arrange({l, t, std::max(0.0, finalSize.Width - l - r), std::max(0.0, finalSize.Height - t - b)});
    }
    return finalSize;
}

const TypeInfo& ScrollViewer::StaticType() {
    static TypeInfo t = [] {
        using S = ScrollViewer;
        TypeInfo t("ScrollViewer", &SingleChildElement::StaticType(), [] { return std::make_shared<ScrollViewer>(); });
        AddProperty(t, "Content", &S::Content, &S::SetContent);
        AddProperty<S, double>(t, "HorizontalOffset", [](S& s) { return s.HorizontalOffset(); }, {});
        AddProperty<S, double>(t, "VerticalOffset", [](S& s) { return s.VerticalOffset(); }, {});
        AddProperty<S, double>(t, "ZoomFactor", [](S& s) { return s.ZoomFactor(); }, {});
        AddProperty(t, "MinZoomFactor", &S::MinZoomFactor, &S::SetMinZoomFactor);
        AddProperty(t, "MaxZoomFactor", &S::MaxZoomFactor, &S::SetMaxZoomFactor);
        AddProperty(t, "HorizontalScrollBarVisibility", &S::HorizontalScrollBarVisibility,
                    &S::SetHorizontalScrollBarVisibility);
        AddProperty(t, "VerticalScrollBarVisibility", &S::VerticalScrollBarVisibility,
                    &S::SetVerticalScrollBarVisibility);
        AddProperty(t, "ZoomMode", &S::ZoomMode, &S::SetZoomMode);
        AddProperty(t, "HorizontalScrollMode", &S::HorizontalScrollMode, &S::SetHorizontalScrollMode);
        AddProperty(t, "VerticalScrollMode", &S::VerticalScrollMode, &S::SetVerticalScrollMode);
        AddIgnoredProperties(t, {"IsHorizontalRailEnabled", "IsVerticalRailEnabled", "IsScrollInertiaEnabled",
                                 "IsZoomInertiaEnabled", "HorizontalSnapPointsType", "VerticalSnapPointsType"});
        return t;
    }();
    return t;
}
void ScrollViewer::SetHorizontalScrollBarVisibility(ScrollBarVisibility v) {
    hBar_ = v;
    InvalidateLayout();
}
void ScrollViewer::SetVerticalScrollBarVisibility(ScrollBarVisibility v) {
    vBar_ = v;
    InvalidateLayout();
}
double ScrollViewer::ViewportWidth() { return ActualWidth(); }
double ScrollViewer::ViewportHeight() { return ActualHeight(); }
double ScrollViewer::ExtentWidth() { return child_ ? child_->LayoutRect().Width + child_->Margin().Left + child_->Margin().Right : 0; }
double ScrollViewer::ExtentHeight() { return child_ ? child_->LayoutRect().Height + child_->Margin().Top + child_->Margin().Bottom : 0; }
double ScrollViewer::ScrollableWidth() { return std::max(0.0, ExtentWidth() * zoom_ - ViewportWidth()); }
double ScrollViewer::ScrollableHeight() { return std::max(0.0, ExtentHeight() * zoom_ - ViewportHeight()); }

bool ScrollViewer::ChangeView(std::optional<double> h, std::optional<double> v, std::optional<float> zoom, bool) {
    UpdateLayout();
    const double oldH = hOffset_, oldV = vOffset_, oldZ = zoom_;
    if (zoom) zoom_ = Clamp(*zoom, minZoom_, maxZoom_);
    hOffset_ = Clamp(h ? *h : hOffset_, 0, ScrollableWidth());
    vOffset_ = Clamp(v ? *v : vOffset_, 0, ScrollableHeight());
    if (oldH != hOffset_ || oldV != vOffset_ || oldZ != zoom_) {
        ScrollViewerViewChangedEventArgs e;
        ViewChanged(weak_from_this().lock(), e);
    }
    return true;
}

Matrix ScrollViewer::ChildTransform(const UIElement&) const {
    return Matrix::Scaling(zoom_, zoom_) * Matrix::Translation(-hOffset_, -vOffset_);
}

Size ScrollViewer::MeasureOverride(Size available) {
    if (!child_) return {};
    child_->Measure({hBar_ == ScrollBarVisibility::Disabled ? available.Width : kInfinity,
                     vBar_ == ScrollBarVisibility::Disabled ? available.Height : kInfinity});
    const Size d = child_->DesiredSize();
    return {std::isfinite(available.Width) ? std::min(d.Width, available.Width) : d.Width,
            std::isfinite(available.Height) ? std::min(d.Height, available.Height) : d.Height};
}

Size ScrollViewer::ArrangeOverride(Size finalSize) {
    if (!child_) return finalSize;
    const Size d = child_->DesiredSize();
    const double w = hBar_ == ScrollBarVisibility::Disabled ? finalSize.Width : std::max(d.Width, finalSize.Width);
    const double h = vBar_ == ScrollBarVisibility::Disabled ? finalSize.Height : std::max(d.Height, finalSize.Height);
    child_->Arrange({0, 0, w, h});
    // Keep the offsets inside the new extent.
    const double cw = child_->LayoutRect().Width + child_->Margin().Left + child_->Margin().Right;
    const double ch = child_->LayoutRect().Height + child_->Margin().Top + child_->Margin().Bottom;
    hOffset_ = Clamp(hOffset_, 0, std::max(0.0, cw * zoom_ - finalSize.Width));
    vOffset_ = Clamp(vOffset_, 0, std::max(0.0, ch * zoom_ - finalSize.Height));
    return finalSize;
}

// ---- popup ----

// The window keeps its popups weakly and forgets those that are gone, so a
// popup that dies open (even with the window) tells nobody.
Popup::~Popup() = default;

const TypeInfo& Popup::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Popup", &SingleChildElement::StaticType(), [] { return std::make_shared<Popup>(); });
        AddProperty(t, "IsOpen", &Popup::IsOpen, &Popup::SetIsOpen);
        AddProperty(t, "HorizontalOffset", &Popup::HorizontalOffset, &Popup::SetHorizontalOffset);
        AddProperty(t, "VerticalOffset", &Popup::VerticalOffset, &Popup::SetVerticalOffset);
        AddProperty(t, "IsLightDismissEnabled", &Popup::IsLightDismissEnabled, &Popup::SetIsLightDismissEnabled);
        AddProperty(t, "Placement", &Popup::Placement, &Popup::SetPlacement);
        return t;
    }();
    return t;
}

void Popup::SetIsOpen(bool v) {
    if (open_ == v) return;
    open_ = v;
    InvalidateLayout();
    EventArgs e;
    if (v) {
        Window::Current()->OnPopupOpened(std::static_pointer_cast<Popup>(weak_from_this().lock()));
        Opened(weak_from_this().lock(), e);
    } else {
        Window::Current()->OnPopupClosed(this);
        Closed(weak_from_this().lock(), e);
    }
}
void Popup::SetHorizontalOffset(double v) {
    hOffset_ = v;
    InvalidateLayout();
}
void Popup::SetVerticalOffset(double v) {
    vOffset_ = v;
    InvalidateLayout();
}
std::vector<UIElementPtr> Popup::Children() const {
    if (open_ && child_) return {child_};
    return {};
}
std::vector<UIElementPtr> Popup::LogicalChildren() const { return SingleChildElement::Children(); }
Size Popup::MeasureOverride(Size) {
    if (open_ && child_) child_->Measure({kInfinity, kInfinity});
    return {};
}
Size Popup::ArrangeOverride(Size finalSize) {
    if (open_ && child_)
        child_->Arrange({hOffset_, vOffset_, child_->DesiredSize().Width, child_->DesiredSize().Height});
    return finalSize;
}

const TypeInfo& UserControl::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("UserControl", &SingleChildElement::StaticType(), [] { return std::make_shared<UserControl>(); });
        AddProperty(t, "Content", &UserControl::Content, &UserControl::SetContent);
        return t;
    }();
    return t;
}

void UserControl::InitializeComponent(const std::string& markupPath) {
    MarkupLoader::LoadComponent(*this, markupPath);
}

// ---- simple elements ----

const TypeInfo& Image::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Image", &UIElement::StaticType(), [] { return std::make_shared<Image>(); });
        AddProperty(t, "Source", &Image::Source, &Image::SetSource);
        AddProperty(t, "Stretch", &Image::Stretch, &Image::SetStretch);
        return t;
    }();
    return t;
}
void Image::SetSource(const ImageSourcePtr& s) {
    source_ = s;
    InvalidateLayout();
}
void Image::SetStretch(ui::Stretch s) {
    stretch_ = s;
    InvalidateLayout();
}
bool Image::HitsSelf(Point) { return source_ != nullptr; }
Size Image::MeasureOverride(Size available) {
    if (!source_) return {};
    const double pw = source_->PixelWidth(), ph = source_->PixelHeight();
    if (pw <= 0 || ph <= 0) return {};
    if (stretch_ == ui::Stretch::None) return {pw, ph};
    const bool fw = std::isfinite(available.Width), fh = std::isfinite(available.Height);
    if (!fw && !fh) return {pw, ph};
    if (stretch_ == ui::Stretch::Fill) return {fw ? available.Width : pw, fh ? available.Height : ph};
    const double sx = fw ? available.Width / pw : kInfinity, sy = fh ? available.Height / ph : kInfinity;
    const double s = stretch_ == ui::Stretch::Uniform ? std::min(sx, sy) : (fw && fh ? std::max(sx, sy) : std::min(sx, sy));
    return {pw * s, ph * s};
}

const TypeInfo& TextBlock::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("TextBlock", &UIElement::StaticType(), [] { return std::make_shared<TextBlock>(); });
        AddProperty(t, "Text", &TextBlock::Text, &TextBlock::SetText);
        AddProperty(t, "FontSize", &TextBlock::FontSize, &TextBlock::SetFontSize);
        AddProperty(t, "FontFamily", &TextBlock::FontFamily, &TextBlock::SetFontFamily);
        AddProperty(t, "Foreground", &TextBlock::Foreground, &TextBlock::SetForeground);
        AddProperty(t, "TextWrapping", &TextBlock::TextWrapping, &TextBlock::SetTextWrapping);
        AddProperty(t, "TextAlignment", &TextBlock::TextAlignment, &TextBlock::SetTextAlignment);
        AddProperty(t, "FontWeight", &TextBlock::FontWeight, &TextBlock::SetFontWeight);
        return t;
    }();
    return t;
}
const TypeInfo& Run::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Run", &DependencyObject::StaticType(), [] { return std::make_shared<Run>(); });
        AddProperty(t, "Text", &Run::Text, &Run::SetText);
        return t;
    }();
    return t;
}
void Run::SetText(const std::wstring& t) {
    text_ = t;
    UIElement::InvalidateLayout();
}

std::wstring TextBlock::Text() const {
    if (inlines_.empty()) return text_;
    std::wstring s;
    for (auto& r : inlines_) s += r->Text();
    return s;
}
void TextBlock::SetText(const std::wstring& t) {
    inlines_.clear();
    text_ = t;
    InvalidateLayout();
}
void TextBlock::SetFontSize(double s) {
    fontSize_ = s;
    InvalidateLayout();
}
bool TextBlock::HitsSelf(Point) { return !Text().empty(); }
Size TextBlock::MeasureOverride(Size available) {
    const std::wstring text_ = Text();
    // A fixed advance per character stands in for real text shaping.
    const double advance = fontSize_ * 0.5, line = std::ceil(fontSize_ * 4.0 / 3.0);
    const double w = advance * static_cast<double>(text_.size());
    if (text_.empty()) return {0, line};
    if (wrapping_ != ui::TextWrapping::NoWrap && std::isfinite(available.Width) && available.Width > 0 && w > available.Width) {
        const double lines = std::ceil(w / available.Width);
        return {available.Width, line * lines};
    }
    return {w, line};
}

const TypeInfo& Shape::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Shape", &UIElement::StaticType());
        AddProperty(t, "Fill", &Shape::Fill, &Shape::SetFill);
        AddProperty(t, "Stroke", &Shape::Stroke, &Shape::SetStroke);
        AddProperty(t, "StrokeThickness", &Shape::StrokeThickness, &Shape::SetStrokeThickness);
        return t;
    }();
    return t;
}

const TypeInfo& Rectangle::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Rectangle", &Shape::StaticType(), [] { return std::make_shared<Rectangle>(); });
        AddProperty(t, "RadiusX", &Rectangle::RadiusX);
        AddProperty(t, "RadiusY", &Rectangle::RadiusY);
        return t;
    }();
    return t;
}
bool Rectangle::HitsSelf(Point) { return Fill() || Stroke(); }

const TypeInfo& Line::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Line", &Shape::StaticType(), [] { return std::make_shared<Line>(); });
        AddProperty(t, "X1", &Line::X1, &Line::SetX1);
        AddProperty(t, "Y1", &Line::Y1, &Line::SetY1);
        AddProperty(t, "X2", &Line::X2, &Line::SetX2);
        AddProperty(t, "Y2", &Line::Y2, &Line::SetY2);
        return t;
    }();
    return t;
}
void Line::SetX1(double v) {
    x1_ = v;
    InvalidateLayout();
}
void Line::SetY1(double v) {
    y1_ = v;
    InvalidateLayout();
}
void Line::SetX2(double v) {
    x2_ = v;
    InvalidateLayout();
}
void Line::SetY2(double v) {
    y2_ = v;
    InvalidateLayout();
}
Size Line::MeasureOverride(Size) {
    return {std::max({0.0, x1_, x2_}), std::max({0.0, y1_, y2_})};
}
bool Line::HitsSelf(Point p) {
    if (!Stroke()) return false;
    const double dx = x2_ - x1_, dy = y2_ - y1_;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.X - x1_) * dx + (p.Y - y1_) * dy) / len2 : 0;
    t = Clamp(t, 0, 1);
    const double ex = x1_ + t * dx - p.X, ey = y1_ + t * dy - p.Y;
    const double half = std::max(0.5, StrokeThickness() / 2);
    return ex * ex + ey * ey <= half * half;
}

const TypeInfo& Ellipse::StaticType() {
    static TypeInfo t("Ellipse", &Shape::StaticType(), [] { return std::make_shared<Ellipse>(); });
    return t;
}
bool Ellipse::HitsSelf(Point local) {
    if (!Fill() && !Stroke()) return false;
    const Rect r = LayoutRect();
    if (r.Width <= 0 || r.Height <= 0) return false;
    const double dx = (local.X - r.Width / 2) / (r.Width / 2), dy = (local.Y - r.Height / 2) / (r.Height / 2);
    return dx * dx + dy * dy <= 1.0;
}

}  // namespace ui
