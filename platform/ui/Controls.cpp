/*
 * Gives the controls their behaviour: it registers their properties, measures and arranges them,
 * and turns pointer and key input into state changes and events. A press runs through BeginPress
 * and EndPress, which hold the pointer capture and decide whether a release counts as a click;
 * buttons, toggles and combo boxes build on that. User input ends in the same setters that code
 * and bindings use, so clamping and notification happen in one place. Range values, text and the
 * selected index are stored before their events are raised, so handlers read the new state.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/InputPane.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Media.h"

namespace ui {

// The lambda fills the table before the static is initialised, so no caller sees it half
// registered. Base types such as this one pass no factory function; the types that can be created
// by name do.
const TypeInfo& Control::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Control", &UIElement::StaticType());
        AddProperty(t, "Foreground", &Control::Foreground, &Control::SetForeground, PropertyFlags::AffectsRender);
        AddProperty(t, "BorderBrush", &Control::BorderBrush, &Control::SetBorderBrush, PropertyFlags::AffectsRender);
        AddProperty(t, "BorderThickness", &Control::BorderThickness, &Control::SetBorderThickness, PropertyFlags::AffectsMeasure);
        AddProperty(t, "Padding", &Control::Padding, &Control::SetPadding, PropertyFlags::AffectsMeasure);
        AddProperty(t, "FontSize", &Control::FontSize, &Control::SetFontSize, PropertyFlags::AffectsMeasure);
        AddProperty(t, "FontFamily", &Control::FontFamily, &Control::SetFontFamily, PropertyFlags::AffectsMeasure);
        AddProperty(t, "FontWeight", &Control::FontWeight, &Control::SetFontWeight, PropertyFlags::AffectsMeasure);
        AddProperty(t, "HorizontalContentAlignment", &Control::HorizontalContentAlignment,
                    &Control::SetHorizontalContentAlignment, PropertyFlags::AffectsArrange);
        AddProperty(t, "VerticalContentAlignment", &Control::VerticalContentAlignment,
                    &Control::SetVerticalContentAlignment, PropertyFlags::AffectsArrange);
        AddProperty(t, "FontStyle", &Control::FontStyle, &Control::SetFontStyle, PropertyFlags::AffectsMeasure);
        AddProperty(t, "FontStretch", &Control::FontStretch, &Control::SetFontStretch, PropertyFlags::AffectsMeasure);
        return t;
    }();
    return t;
}
// Accepts whatever point it is asked about; a background plays no part.
bool Control::HitsSelf(Point) { return true; }
void Control::SetPadding(Thickness t) { SetField(padding_, t, "Padding"); }

const TypeInfo& ContentControl::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("ContentControl", &Control::StaticType(), [] { return std::make_shared<ContentControl>(); });
        AddProperty(t, "Content", &ContentControl::Content, &ContentControl::SetContent, PropertyFlags::AffectsRender);
        return t;
    }();
    return t;
}

// An element is shown as it is, another value through a new TextBlock holding its display string,
// and null leaves the control without a child. The old presenter is detached before the new one is
// attached, so there is at most one content child.
void ContentControl::SetContent(const Inspectable& c) {
    if (presenter_) DetachChild(presenter_);
    presenter_ = nullptr;
    content_ = c;
    if (auto e = std::dynamic_pointer_cast<UIElement>(c)) {
        AttachChild(e);
        presenter_ = e;
    } else if (c) {
        auto text = std::make_shared<TextBlock>();
        text->SetText(ToDisplayString(c));
        text->SetFontSize(FontSize());
        // A text that does not fit the control ends in an ellipsis rather than being cut.
        text->SetTextTrimming(TextTrimming::CharacterEllipsis);
        AttachChild(text);
        presenter_ = text;
    }
    NotifyValueChanged("Content");
    InvalidateMeasure();
}

std::vector<UIElementPtr> ContentControl::Children() const {
    if (presenter_) return {presenter_};
    return {};
}

// The content's desired size plus the padding. With 8 on the left and right and 100 available, the
// content is offered 84; if it wants 50, the result is 66.
Size ContentControl::MeasureOverride(Size available) {
    const Thickness p = Padding();
    Size s{p.Left + p.Right, p.Top + p.Bottom};
    if (presenter_) {
        // Clamped at zero, since the padding may be larger than the room available.
        presenter_->Measure({std::max(0.0, available.Width - s.Width), std::max(0.0, available.Height - s.Height)});
        s.Width += presenter_->DesiredSize().Width;
        s.Height += presenter_->DesiredSize().Height;
    }
    return s;
}

// Gives the content all the room inside the padding. ButtonBase replaces this to align the content
// at its desired size.
Size ContentControl::ArrangeOverride(Size finalSize) {
    const Thickness p = Padding();
    if (presenter_)
        presenter_->Arrange({p.Left, p.Top, std::max(0.0, finalSize.Width - p.Left - p.Right),
                             std::max(0.0, finalSize.Height - p.Top - p.Bottom)});
    return finalSize;
}

// Places the content by the two content alignments, at no more than its desired size unless
// stretched. With 100 inside the padding and a desired width of 40, Left adds nothing to x, Center
// adds 30, Right adds 60, and Stretch keeps the full 100.
Size ButtonBase::ArrangeOverride(Size finalSize) {
    const Thickness p = Padding();
    if (!presenter_) return finalSize;
    const double w = std::max(0.0, finalSize.Width - p.Left - p.Right);
    const double h = std::max(0.0, finalSize.Height - p.Top - p.Bottom);
    const Size d = presenter_->DesiredSize();
    double x = p.Left, y = p.Top, cw = w, ch = h;
    switch (HorizontalContentAlignment()) {
        case ui::HorizontalAlignment::Left: cw = std::min(d.Width, w); break;
        case ui::HorizontalAlignment::Center:
            cw = std::min(d.Width, w);
            x += (w - cw) / 2;
            break;
        case ui::HorizontalAlignment::Right:
            cw = std::min(d.Width, w);
            x += w - cw;
            break;
        case ui::HorizontalAlignment::Stretch: break;
    }
    switch (VerticalContentAlignment()) {
        case ui::VerticalAlignment::Top: ch = std::min(d.Height, h); break;
        case ui::VerticalAlignment::Center:
            ch = std::min(d.Height, h);
            y += (h - ch) / 2;
            break;
        case ui::VerticalAlignment::Bottom:
            ch = std::min(d.Height, h);
            y += h - ch;
            break;
        case ui::VerticalAlignment::Stretch: break;
    }
    presenter_->Arrange({x, y, cw, ch});
    return finalSize;
}

// The early return keeps one press to one notification. The property is looked up because
// ButtonBase registers IsPressed but Control does not; a type without it changes state silently.
void Control::SetPressed(bool v) {
    if (pressed_ == v) return;
    pressed_ = v;
    if (const PropertyInfo* p = Type().Find("IsPressed")) NotifyValueChanged(*p);
}

void Control::BeginPress(PointerRoutedEventArgs& e) {
    e.Handled = true;
    SetPressed(true);
    // The capture brings the release here even when the pointer has left the control by then, and
    // EndPress needs that release to clear the pressed state.
    CapturePointer(e.Pointer);
}

// True when a press that began here ends within the control, edges included. On a control of 100
// by 40 a release at (100, 40) counts and one at (101, 10) does not.
bool Control::EndPress(PointerRoutedEventArgs& e) {
    e.Handled = true;
    // A release whose press began elsewhere is marked handled but is no click.
    if (!pressed_) return false;
    SetPressed(false);
    ReleasePointerCapture(e.Pointer);
    const Point local = e.GetCurrentPoint(SharedThis()).Position;
    // Only the size is used, as the point is already relative to the control.
    const Rect r = LayoutRect();
    return local.X >= 0 && local.Y >= 0 && local.X <= r.Width && local.Y <= r.Height;
}

const TypeInfo& ButtonBase::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("ButtonBase", &ContentControl::StaticType());
        // The empty setter makes IsPressed read-only by name, so WatchTarget refuses a two-way
        // binding of it.
        AddProperty<ButtonBase, bool>(t, "IsPressed", [](ButtonBase& b) { return b.IsPressed(); }, {},
                                      PropertyFlags::AffectsRender);
        return t;
    }();
    return t;
}

// The last step of a click. ToggleButton overrides it to change its state first.
void ButtonBase::OnClick() {
    RoutedEventArgs e;
    e.OriginalSource = SharedThis();
    // The locked pointer serves as the sender and also keeps the button alive until the handlers
    // have run.
    Click(weak_from_this().lock(), e);
}

void ButtonBase::OnPointerPressed(PointerRoutedEventArgs& e) { BeginPress(e); }

void ButtonBase::OnPointerReleased(PointerRoutedEventArgs& e) {
    // EndPress comes first in the condition so that the press ends and the capture is released
    // even if the button was disabled in the meantime.
    if (EndPress(e) && IsEffectivelyEnabled()) OnClick();
}

const TypeInfo& Button::StaticType() {
    static TypeInfo t("Button", &ButtonBase::StaticType(), [] { return std::make_shared<Button>(); });
    return t;
}

const TypeInfo& ToggleButton::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("ToggleButton", &ButtonBase::StaticType(), [] { return std::make_shared<ToggleButton>(); });
        AddProperty(t, "IsChecked", &ToggleButton::IsChecked, &ToggleButton::SetIsChecked, PropertyFlags::AffectsRender);
        AddProperty(t, "IsThreeState", &ToggleButton::IsThreeState, &ToggleButton::SetIsThreeState);
        return t;
    }();
    return t;
}

// A change raises one of Indeterminate, Checked and Unchecked, to match the new state; setting the
// state it already has raises nothing.
void ToggleButton::SetIsChecked(std::optional<bool> v) {
    if (!SetField(checked_, v, "IsChecked")) return;
    RoutedEventArgs e;
    e.OriginalSource = SharedThis();
    if (!v) {
        Indeterminate(weak_from_this().lock(), e);
    } else if (*v) {
        OnChecked();
        Checked(weak_from_this().lock(), e);
    } else {
        Unchecked(weak_from_this().lock(), e);
    }
}

// Goes from unchecked to checked, then to indeterminate if three states are allowed, then back to
// unchecked. The test !checked_ asks for a missing value, not for false, so an indeterminate
// button becomes unchecked whatever IsThreeState says.
void ToggleButton::OnToggle() {
    if (checked_ == true)
        SetIsChecked(threeState_ ? std::nullopt : std::optional<bool>(false));
    else if (!checked_)
        SetIsChecked(false);
    else
        SetIsChecked(true);
}

// Toggles before raising Click, so a Click handler reads the new IsChecked.
void ToggleButton::OnClick() {
    OnToggle();
    ButtonBase::OnClick();
}

// Reserves kGlyphRoom at the left and measures the content in what remains. The height is at least
// 20 plus the padding: without padding, content 14 high gives 20 and content 30 high gives 30.
Size ToggleButton::MeasureBesideGlyph(Size available) {
    const Thickness p = Padding();
    Size s{kGlyphRoom + p.Left + p.Right, 20 + p.Top + p.Bottom};
    if (presenter_) {
        presenter_->Measure({std::max(0.0, available.Width - s.Width), std::max(0.0, available.Height - p.Top - p.Bottom)});
        s.Width += presenter_->DesiredSize().Width;
        s.Height = std::max(s.Height, presenter_->DesiredSize().Height + p.Top + p.Bottom);
    }
    return s;
}

// Puts the content right of the glyph room, centred vertically: 20 high in a height of 40 without
// padding, it starts at y 10.
Size ToggleButton::ArrangeBesideGlyph(Size finalSize) {
    if (!presenter_) return finalSize;
    const Thickness p = Padding();
    const double x = kGlyphRoom + p.Left, w = std::max(0.0, finalSize.Width - x - p.Right);
    const double h = std::max(0.0, finalSize.Height - p.Top - p.Bottom);
    const Size d = presenter_->DesiredSize();
    const double ch = std::min(d.Height, h);
    presenter_->Arrange({x, p.Top + (h - ch) / 2, std::min(d.Width, w), ch});
    return finalSize;
}

const TypeInfo& CheckBox::StaticType() {
    static TypeInfo t("CheckBox", &ToggleButton::StaticType(), [] { return std::make_shared<CheckBox>(); });
    return t;
}

const TypeInfo& AppBarButton::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("AppBarButton", &Button::StaticType(), [] { return std::make_shared<AppBarButton>(); });
        AddProperty(t, "Label", &AppBarButton::Label, &AppBarButton::SetLabel, PropertyFlags::AffectsMeasure);
        AddProperty(t, "Icon", &AppBarButton::Icon, &AppBarButton::SetIcon, PropertyFlags::AffectsRender);
        return t;
    }();
    return t;
}

const TypeInfo& AppBarToggleButton::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("AppBarToggleButton", &ToggleButton::StaticType(), [] { return std::make_shared<AppBarToggleButton>(); });
        AddProperty(t, "Label", &AppBarToggleButton::Label, &AppBarToggleButton::SetLabel, PropertyFlags::AffectsMeasure);
        AddProperty(t, "Icon", &AppBarToggleButton::Icon, &AppBarToggleButton::SetIcon, PropertyFlags::AffectsRender);
        return t;
    }();
    return t;
}

// The width follows the label up to kAppBarLabelWidth, plus 8 and the padding, but does not fall
// below kAppBarButtonMinWidth. The label is measured at kAppBarLabelSize, not at the button's own
// FontSize, and the height does not depend on it.
Size AppBarButtonSize(const std::wstring& label, const Control& button) {
    TextFormat f;
    f.Text = label;
    f.FontFamily = button.FontFamily();
    f.FontSize = kAppBarLabelSize;
    const double text = label.empty() ? 0 : MeasureText(f, kInfinity).Width;
    const Thickness p = button.Padding();
    return {std::max(kAppBarButtonMinWidth, std::min(text, kAppBarLabelWidth) + 8 + p.Left + p.Right),
            kAppBarButtonHeight + p.Top + p.Bottom};
}

Size AppBarButton::MeasureOverride(Size available) {
    // The result is dropped, but the call is needed: it measures the content, whose desired size
    // arranging reads later.
    ContentControl::MeasureOverride(available);
    return AppBarButtonSize(Label(), *this);
}

Size AppBarToggleButton::MeasureOverride(Size available) {
    // Called for the content's desired size only, as in AppBarButton.
    ContentControl::MeasureOverride(available);
    return AppBarButtonSize(Label(), *this);
}

const TypeInfo& RadioButton::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("RadioButton", &ToggleButton::StaticType(), [] { return std::make_shared<RadioButton>(); });
        AddProperty(t, "GroupName", &RadioButton::GroupName, &RadioButton::SetGroupName);
        return t;
    }();
    return t;
}

// A click can check a radio button but not uncheck it; the check goes away when another button of
// the group takes it.
void RadioButton::OnToggle() {
    if (IsChecked() != true) SetIsChecked(true);
}

namespace {
// Walks the logical tree depth first, so nested radio buttons are found too, in tree order.
void CollectRadios(const UIElementPtr& e, std::vector<std::shared_ptr<RadioButton>>& out) {
    if (auto r = std::dynamic_pointer_cast<RadioButton>(e)) out.push_back(r);
    for (auto& c : e->LogicalChildren()) CollectRadios(c, out);
}
}  // namespace

// Without a group name the group is the unnamed radio buttons among the parent's direct children.
// With one it is the buttons of that name in the whole tree, searched from the topmost ancestor.
void RadioButton::OnChecked() {
    // Uncheck the rest of the group before Checked is raised.
    std::vector<std::shared_ptr<RadioButton>> group;
    if (group_.empty()) {
        auto parent = Parent();
        if (!parent) return;
        for (auto& c : parent->LogicalChildren())
            if (auto r = std::dynamic_pointer_cast<RadioButton>(c); r && r->group_.empty()) group.push_back(r);
    } else {
        UIElementPtr root = SharedThis();
        while (auto p = root->Parent()) root = p;
        std::vector<std::shared_ptr<RadioButton>> all;
        CollectRadios(root, all);
        for (auto& r : all)
            if (r->group_ == group_) group.push_back(r);
    }
    // The group is gathered in full before this loop because Unchecked handlers may change the
    // tree. Unchecking does not lead back here, as SetIsChecked calls OnChecked only for true.
    for (auto& r : group)
        if (r.get() != this && r->IsChecked() == true) r->SetIsChecked(false);
}

const TypeInfo& RangeBase::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("RangeBase", &Control::StaticType());
        AddProperty(t, "Minimum", &RangeBase::Minimum, &RangeBase::SetMinimum, PropertyFlags::AffectsRender);
        AddProperty(t, "Maximum", &RangeBase::Maximum, &RangeBase::SetMaximum, PropertyFlags::AffectsRender);
        AddProperty<RangeBase, double>(t, "Value", [](RangeBase& r) { return r.Value(); },
                                       [](RangeBase& r, double v) { r.SetValue(v); }, PropertyFlags::AffectsRender);
        AddProperty(t, "SmallChange", &RangeBase::SmallChange, &RangeBase::SetSmallChange);
        AddProperty(t, "LargeChange", &RangeBase::LargeChange, &RangeBase::SetLargeChange);
        return t;
    }();
    return t;
}

// Keeps the minimum at or below the maximum by raising the maximum. In a range of 0 to 10, a
// minimum of 20 makes it 20 to 20, and Coerce then moves the value to 20.
void RangeBase::SetMinimum(double v) {
    const double oldMax = max_;
    if (!SetField(min_, v, "Minimum")) return;
    if (max_ < min_) max_ = min_;
    if (max_ != oldMax) NotifyValueChanged("Maximum");
    Coerce();
}
// A maximum below the minimum is raised to it: with a minimum of 5, setting 3 stores 5.
void RangeBase::SetMaximum(double v) {
    if (!SetField(max_, std::max(v, min_), "Maximum")) return;
    Coerce();
}
// Setting the current value again runs it through the clamp, which notifies only if the new range
// moves it.
void RangeBase::Coerce() { SetValue(value_); }

void RangeBase::SetValue(double v) {
    // Comparisons with NaN are false, so the clamp below would turn it into the maximum.
    if (std::isnan(v)) return;
    v = std::max(min_, std::min(max_, v));
    if (v == value_) return;
    RangeBaseValueChangedEventArgs e;
    e.OriginalSource = SharedThis();
    e.OldValue = value_;
    e.NewValue = v;
    // Stored before both notifications, so a handler that sets Value again starts from the new
    // one.
    value_ = v;
    NotifyValueChanged("Value");
    ValueChanged(weak_from_this().lock(), e);
}

// No shared pointer owns the slider yet, so the starting value has to lie within the range
// already: if it moved, SetValue would call SharedThis too early.
Slider::Slider() {
    SetMaximum(100);
}

const TypeInfo& Slider::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Slider", &RangeBase::StaticType(), [] { return std::make_shared<Slider>(); });
        AddProperty(t, "StepFrequency", &Slider::StepFrequency, &Slider::SetStepFrequency);
        AddProperty(t, "Orientation", &Slider::Orientation, &Slider::SetOrientation, PropertyFlags::AffectsMeasure);
        AddProperty(t, "IsDirectionReversed", &Slider::IsDirectionReversed, &Slider::SetIsDirectionReversed, PropertyFlags::AffectsRender);
        AddProperty(t, "Header", &Slider::Header, &Slider::SetHeader, PropertyFlags::AffectsMeasure);
        AddProperty<Slider, bool>(t, "IsDragging", [](Slider& s) { return s.IsDragging(); }, {},
                                  PropertyFlags::AffectsRender);
        return t;
    }();
    return t;
}

// Steps count from the minimum, not from zero: with minimum 1 and step 2, 4.2 becomes 5. A step of
// zero or less turns snapping off. The result can pass the maximum, as when 10 in a range of 0 to
// 10 with step 4 becomes 12; SetValue clamps it back to 10.
double Slider::Snap(double v) const {
    if (step_ <= 0) return v;
    return Minimum() + std::round((v - Minimum()) / step_) * step_;
}

// Snapping applies on this path only; a value given to SetValue directly is clamped but not
// rounded to a step.
void Slider::SetValueByUser(double v) { SetValue(Snap(v)); }

// The part below the header, in the slider's own coordinates. A header taller than the slider
// leaves a height of zero.
Rect Slider::TrackArea() {
    const Rect r = LayoutRect();
    const double top = header_.empty() ? 0 : std::min(kHeaderHeight, r.Height);
    return {0, top, r.Width, std::max(0.0, r.Height - top)};
}

namespace {

// The thumb's travel along a side of the given length: inset by the
// thumb's radius where there is room for it.
double ThumbInset(double length) { return std::min(Slider::kThumbRadius, length / 4); }

}  // namespace

// Turns a point into a fraction of the thumb's travel and that into a value. With a width of 220
// and an inset of 10, x 60 is 50 / 200 = 0.25, which is 25 in a range of 0 to 100.
void Slider::SetFromPoint(const PointerRoutedEventArgs& e) {
    const Point local = e.GetCurrentPoint(SharedThis()).Position;
    const Rect r = TrackArea();
    const bool horizontal = orientation_ == ui::Orientation::Horizontal;
    const double side = horizontal ? r.Width : r.Height, inset = ThumbInset(side), length = side - 2 * inset;
    // The inset is at most a quarter of the side, so this happens only when the track has no size.
    if (length <= 0) return;
    // Vertical sliders grow upwards, so the distance is taken from the bottom edge.
    const double along = horizontal ? local.X - inset : r.Bottom() - inset - local.Y;
    // Clamped because a captured pointer can be dragged past either end.
    double f = std::max(0.0, std::min(1.0, along / length));
    if (reversed_) f = 1 - f;
    SetValueByUser(Minimum() + f * (Maximum() - Minimum()));
}

// The reverse of SetFromPoint. Both must keep the same inset, direction and reversal, or the thumb
// would not sit under the pointer.
Point Slider::PointForValue(double v) {
    const Rect r = TrackArea();
    const double range = Maximum() - Minimum();
    // An empty range counts as fraction 0 rather than dividing by zero.
    double f = range > 0 ? (std::max(Minimum(), std::min(Maximum(), v)) - Minimum()) / range : 0;
    if (reversed_) f = 1 - f;
    if (orientation_ == ui::Orientation::Horizontal) {
        const double inset = ThumbInset(r.Width);
        return {inset + f * (r.Width - 2 * inset), r.Y + r.Height / 2};
    }
    const double inset = ThumbInset(r.Height);
    return {r.Width / 2, r.Bottom() - inset - f * (r.Height - 2 * inset)};
}

void Slider::OnPointerPressed(PointerRoutedEventArgs& e) {
    e.Handled = true;
    // Set before the value moves, so handlers of the first ValueChanged already find IsDragging
    // true.
    SetField(dragging_, true, "IsDragging");
    CapturePointer(e.Pointer);
    SetFromPoint(e);
}
void Slider::OnPointerMoved(PointerRoutedEventArgs& e) {
    if (!dragging_) return;
    e.Handled = true;
    SetFromPoint(e);
}
// Does not read the release position: the value stays where the last press or move put it.
void Slider::OnPointerReleased(PointerRoutedEventArgs& e) {
    if (!dragging_) return;
    e.Handled = true;
    SetField(dragging_, false, "IsDragging");
    ReleasePointerCapture(e.Pointer);
}

Size Slider::MeasureOverride(Size) {
    // The caption takes the upper part of the same room.
    return orientation_ == ui::Orientation::Horizontal ? Size{100, 40} : Size{40, 100};
}

const TypeInfo& TextBox::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("TextBox", &Control::StaticType(), [] { return std::make_shared<TextBox>(); });
        AddProperty(t, "Text", &TextBox::Text, &TextBox::SetText, PropertyFlags::AffectsRender);
        AddProperty(t, "MaxLength", &TextBox::MaxLength, &TextBox::SetMaxLength);
        AddProperty(t, "IsReadOnly", &TextBox::IsReadOnly, &TextBox::SetIsReadOnly, PropertyFlags::AffectsRender);
        AddProperty(t, "PlaceholderText", &TextBox::PlaceholderText, &TextBox::SetPlaceholderText, PropertyFlags::AffectsMeasure);
        AddProperty(t, "InputScope", &TextBox::InputScope, &TextBox::SetInputScope);
        AddProperty(t, "SelectionStart", &TextBox::SelectionStart, &TextBox::SetSelectionStart, PropertyFlags::AffectsRender);
        AddProperty(t, "SelectionLength", &TextBox::SelectionLength, &TextBox::SetSelectionLength, PropertyFlags::AffectsRender);
        AddProperty(t, "TextAlignment", &TextBox::TextAlignment, &TextBox::SetTextAlignment, PropertyFlags::AffectsRender);
        return t;
    }();
    return t;
}

// The length limit is applied here and in ReplaceSelection, not in SetText, so code may set a
// longer text. A MaxLength of zero or less means no limit.
void TextBox::SetTextByUser(const std::wstring& t) {
    std::wstring v = t;
    if (maxLength_ > 0 && v.size() > static_cast<std::size_t>(maxLength_)) v.resize(static_cast<std::size_t>(maxLength_));
    SetText(v);
}

// The new text is stored first, as SetCaret clamps against it, and the selection is brought into
// range before Text is announced, so that handlers can read SelectedText.
void TextBox::SetText(const std::wstring& v) {
    if (v == text_) return;
    text_ = v;
    SetCaret(anchor_, caret_);  // clamped to the new text
    NotifyValueChanged("Text");
    InvalidateMeasure();
    TextChangedEventArgs e;
    e.OriginalSource = SharedThis();
    TextChanged(weak_from_this().lock(), e);
}

// The anchor is the end that stays and the caret the end that moves, so either may be the smaller.
// Positions out of range are clamped, which lets callers pass caret_ - 1 or caret_ + 1 unchecked.
void TextBox::SetCaret(int32_t anchor, int32_t caret) {
    const auto n = static_cast<int32_t>(text_.size());
    anchor = std::clamp(anchor, 0, n);
    caret = std::clamp(caret, 0, n);
    if (anchor == anchor_ && caret == caret_) return;
    const int32_t oldStart = SelectionStart(), oldLength = SelectionLength();
    anchor_ = anchor;
    caret_ = caret;
    if (SelectionStart() != oldStart) NotifyValueChanged("SelectionStart");
    // Going from anchor 2, caret 5 to anchor 5, caret 2 leaves start and length as they were. The
    // second condition still notifies then, so a move of the caret does not pass unnoticed.
    if (SelectionLength() != oldLength || SelectionStart() == oldStart) NotifyValueChanged("SelectionLength");
}

// The length is limited to what follows the start: Select(3, 100) in a text of five characters
// selects two.
void TextBox::Select(int32_t start, int32_t length) {
    start = std::clamp(start, 0, static_cast<int32_t>(text_.size()));
    length = std::clamp(length, 0, static_cast<int32_t>(text_.size()) - start);
    SetCaret(start, start + length);
}

void TextBox::SelectAll() { SetCaret(0, static_cast<int32_t>(text_.size())); }

std::wstring TextBox::SelectedText() const {
    return text_.substr(static_cast<std::size_t>(SelectionStart()), static_cast<std::size_t>(SelectionLength()));
}

namespace {

bool TakesOnlyDigits(const std::string& scope) {
    // The rfind at position 0 is a prefix test, so any scope that begins with "Number" matches.
    return scope.rfind("Number", 0) == 0 || scope == "Digits" || scope == "NumericPin";
}

}  // namespace

// Typing, pasting and deleting come through here; an empty string just deletes the selection.
// Afterwards nothing is selected and the caret stands behind the inserted text.
void TextBox::ReplaceSelection(const std::wstring& with) {
    const auto start = static_cast<std::size_t>(SelectionStart());
    std::wstring t = text_;
    t.replace(start, static_cast<std::size_t>(SelectionLength()), with);
    std::size_t added = with.size();
    if (maxLength_ > 0 && t.size() > static_cast<std::size_t>(maxLength_)) {
        // Only what fits of the new text goes in.
        const std::size_t over = t.size() - static_cast<std::size_t>(maxLength_);
        // With a limit of 10, eight characters and nothing selected, pasting five makes 13, three
        // over, so two go in. If the excess is as large as the new text or larger, nothing is
        // inserted, but the selection is still removed.
        added = added > over ? added - over : 0;
        t = text_;
        t.replace(start, static_cast<std::size_t>(SelectionLength()), with.substr(0, added));
    }
    SetText(t);
    // Placed after SetText because SetCaret clamps to the text held at that time; done earlier,
    // the caret could be cut to the old length.
    const auto caret = static_cast<int32_t>(start + added);
    SetCaret(caret, caret);
}

void TextBox::TypeText(const std::wstring& typed) {
    if (readOnly_ || !IsEffectivelyEnabled()) return;
    std::wstring t;
    for (wchar_t c : typed) {
        if (c == L'\r' || c == L'\n' || c == L'\t') continue;  // one line
        if (TakesOnlyDigits(inputScope_) && (c < L'0' || c > L'9')) continue;
        t.push_back(c);
    }
    // Without this return, input made up only of dropped characters would delete the selection.
    if (t.empty()) return;
    ReplaceSelection(t);
}

// Returns whether the key was used. Caret and deletion keys are tried first, with or without Ctrl,
// then the Ctrl shortcuts. A read-only box can still move the caret, select and copy.
bool TextBox::HandleKey(VirtualKey key, VirtualKeyModifiers modifiers) {
    if (!IsEffectivelyEnabled()) return false;
    const bool shift = HasModifier(modifiers, VirtualKeyModifiers::Shift);
    const bool ctrl = HasModifier(modifiers, VirtualKeyModifiers::Control);
    const auto n = static_cast<int32_t>(text_.size());
    const int32_t start = SelectionStart(), end = start + SelectionLength();
    // Moves the caret; with Shift the selection follows it.
    auto moveTo = [&](int32_t to) { SetCaret(shift ? anchor_ : to, to); };
    switch (key) {
        case VirtualKey::Left:
            // Without Shift a selection collapses to its edge instead of the caret moving by one:
            // with 2 to 5 selected, Left goes to 2 and Right to 5.
            if (!shift && start != end) moveTo(start);
            else moveTo(caret_ - 1);
            return true;
        case VirtualKey::Right:
            if (!shift && start != end) moveTo(end);
            else moveTo(caret_ + 1);
            return true;
        case VirtualKey::Home: moveTo(0); return true;
        case VirtualKey::End: moveTo(n); return true;
        case VirtualKey::Back:
        case VirtualKey::Delete:
            // The key counts as used although the text stays as it is.
            if (readOnly_) return true;
            if (start == end) {
                // With nothing selected, the neighbouring character is selected first, so that
                // ReplaceSelection does the removal in both cases. At the edge of the text there
                // is no neighbour and nothing changes.
                if (key == VirtualKey::Back && start > 0) SetCaret(start - 1, start);
                else if (key == VirtualKey::Delete && end < n) SetCaret(start, end + 1);
                else return true;
            }
            ReplaceSelection(L"");
            return true;
        default: break;
    }
    if (!ctrl) return false;
    switch (key) {
        case VirtualKey::A: SelectAll(); return true;
        case VirtualKey::C:
            // An empty selection leaves the clipboard's content alone.
            if (start != end) Clipboard::SetText(SelectedText());
            return true;
        case VirtualKey::X:
            if (start == end) return true;
            Clipboard::SetText(SelectedText());
            // In a read-only box cutting only copies.
            if (!readOnly_) ReplaceSelection(L"");
            return true;
        case VirtualKey::V:
            // Pasting through TypeText applies the read-only check, the digit filter, the removal
            // of line breaks and the length limit to pasted text as well.
            if (auto pasted = Clipboard::GetText()) TypeText(*pasted);
            return true;
        default: return false;
    }
}

// The x position of the boundary before the given character: the width of all the text before it,
// added to a left edge of at least 6. Measuring the prefix as a whole keeps the spacing between
// characters.
double TextBox::OffsetOf(int32_t index) const {
    const double x0 = std::max(6.0, Padding().Left);
    index = std::clamp(index, 0, static_cast<int32_t>(text_.size()));
    if (index == 0) return x0;
    TextFormat f = Format();
    f.Text = text_.substr(0, static_cast<std::size_t>(index));
    f.TextAlignment = ui::TextAlignment::Left;
    return x0 + MeasureText(f, kInfinity).Width;
}

int32_t TextBox::IndexAt(Point local) const {
    // The boundary whose offset lies nearest; offsets grow with the index.
    const auto n = static_cast<int32_t>(text_.size());
    int32_t best = 0;
    double prev = OffsetOf(0);
    for (int32_t i = 1; i <= n; ++i) {
        const double x = OffsetOf(i);
        // The midpoint decides between two boundaries. With offsets 6, 14 and 22, x 9 lies below
        // 10 and gives index 0, while x 11 gives 1. Past the last midpoint the result is the
        // text's length.
        if (local.X < (prev + x) / 2) break;
        best = i;
        prev = x;
    }
    return best;
}

void TextBox::OnPointerPressed(PointerRoutedEventArgs& e) {
    e.Handled = true;
    // A disabled box marks the press as handled but neither moves the caret nor starts a
    // selection.
    if (!IsEffectivelyEnabled()) return;
    const int32_t at = IndexAt(e.GetCurrentPoint(SharedThis()).Position);
    const bool shift = HasModifier(e.KeyModifiers, VirtualKeyModifiers::Shift);
    // Shift keeps the old anchor and so extends the selection. Otherwise both ends land on the
    // pressed boundary, and a drag selects from there.
    SetCaret(shift ? anchor_ : at, at);
    selecting_ = true;
    CapturePointer(e.Pointer);
}

void TextBox::OnPointerMoved(PointerRoutedEventArgs& e) {
    if (!selecting_) return;
    e.Handled = true;
    SetCaret(anchor_, IndexAt(e.GetCurrentPoint(SharedThis()).Position));
}

void TextBox::OnPointerReleased(PointerRoutedEventArgs& e) {
    if (!selecting_) return;
    e.Handled = true;
    selecting_ = false;
    ReleasePointerCapture(e.Pointer);
}

// Shows the input pane over the lower 40 percent of the window: in a window 800 high it is 320
// high and starts at y 480. Focus set by code does not bring it up, nor does focus on a read-only
// box.
void TextBox::OnGotFocus() {
    if (FocusState() == ui::FocusState::Programmatic || readOnly_) return;
    auto window = OwnerWindow();
    if (!window) return;
    const Rect b = window->Bounds();
    const double h = std::round(b.Height * 0.4);
    keyboardShown_ = true;
    InputPane::GetForCurrentView()->Show({0, b.Height - h, b.Width, h});
}

void TextBox::OnLostFocus() {
    // Only a box that showed the pane hides it, so leaving a read-only box does not touch it.
    if (!keyboardShown_) return;
    keyboardShown_ = false;
    InputPane::GetForCurrentView()->Hide();
}

// Measuring and caret positions both start from this format and so agree on the font. An empty box
// takes the placeholder's text and is sized to it.
TextFormat TextBox::Format() const {
    TextFormat f;
    f.Text = text_.empty() ? placeholder_ : text_;
    f.FontFamily = FontFamily();
    f.FontSize = FontSize();
    f.FontWeight = FontWeight();
    f.FontStyle = FontStyle();
    f.FontStretch = FontStretch();
    f.TextAlignment = alignment_;
    return f;
}

Size TextBox::MeasureOverride(Size) {
    const Size text = MeasureText(Format(), kInfinity);
    // Text 100 wide gives 112; text 40 wide would give 52 and gets the minimum of 64.
    return {std::max(64.0, text.Width + 12), text.Height + 12};
}

const TypeInfo& ComboBox::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("ComboBox", &Control::StaticType(), [] { return std::make_shared<ComboBox>(); });
        AddProperty(t, "SelectedIndex", &ComboBox::SelectedIndex, &ComboBox::SetSelectedIndex, PropertyFlags::AffectsRender);
        AddProperty<ComboBox, Inspectable>(t, "SelectedItem", [](ComboBox& c) { return c.SelectedItem(); }, {});
        AddProperty(t, "IsDropDownOpen", &ComboBox::IsDropDownOpen, &ComboBox::SetIsDropDownOpen, PropertyFlags::AffectsRender);
        return t;
    }();
    return t;
}

// An index outside the list means no selection and is stored as -1, so 7 in a list of three clears
// it.
void ComboBox::SetSelectedIndex(int32_t i) {
    if (i < 0 || i >= static_cast<int32_t>(items_.size())) i = -1;
    if (i == selected_) return;
    SelectionChangedEventArgs e;
    e.OriginalSource = SharedThis();
    // Both lists are filled before selected_ changes, as the removed item is found through the old
    // index.
    if (selected_ >= 0) e.RemovedItems.push_back(items_[static_cast<std::size_t>(selected_)]);
    if (i >= 0) e.AddedItems.push_back(items_[static_cast<std::size_t>(i)]);
    selected_ = i;
    NotifyValueChanged("SelectedIndex");
    SelectionChanged(weak_from_this().lock(), e);
}

Inspectable ComboBox::SelectedItem() const {
    // The upper bound is tested as well, so an index beyond the present list gives null.
    return selected_ >= 0 && selected_ < static_cast<int32_t>(items_.size()) ? items_[static_cast<std::size_t>(selected_)]
                                                                             : nullptr;
}

// The drop-down is measured without a limit and adds nothing to the box's own size. The height
// depends on the font alone: size 15 gives 20 + 12 = 32.
Size ComboBox::MeasureOverride(Size) {
    if (dropDown_) dropDown_->Measure({kInfinity, kInfinity});
    return {120, std::ceil(FontSize() * 4.0 / 3.0) + 12};
}

Size ComboBox::ArrangeOverride(Size finalSize) {
    if (dropDown_) dropDown_->Arrange({0, 0, finalSize.Width, finalSize.Height});
    return finalSize;
}

std::vector<UIElementPtr> ComboBox::Children() const {
    if (dropDown_) return {dropDown_};
    return {};
}

// Opens or closes the list. The entries are built anew from items_ at each opening, so a change of
// the items shows the next time. A request to open a disabled box is treated as a request to close
// it.
void ComboBox::SetIsDropDownOpen(bool v) {
    if (v && !IsEffectivelyEnabled()) v = false;
    if (v == dropDownOpen_) return;
    // Stored before the popup is closed, so the Closed handler finds the flag already false and
    // does not notify a second time.
    dropDownOpen_ = v;
    NotifyValueChanged("IsDropDownOpen");
    if (!v) {
        if (dropDown_) dropDown_->SetIsOpen(false);
        return;
    }
    if (!dropDown_) {
        dropDown_ = std::make_shared<Popup>();
        dropDown_->SetIsLightDismissEnabled(true);
        // Light dismiss closes the list without a choice.
        std::weak_ptr<ComboBox> weak = std::static_pointer_cast<ComboBox>(SharedThis());
        // Holds the combo box weakly: the box owns the popup and the popup owns this handler, so a
        // shared pointer would keep all of them alive for good.
        dropDown_->Closed += [weak](const Inspectable&, EventArgs&) {
            if (auto self = weak.lock(); self && self->dropDownOpen_) {
                self->dropDownOpen_ = false;
                self->NotifyValueChanged("IsDropDownOpen");
            }
        };
        AttachChild(dropDown_);
    }
    auto list = std::make_shared<StackPanel>();
    list->SetBackground(std::make_shared<SolidColorBrush>(platform::Color{255, 40, 40, 40}));
    // The minimum sizes keep the entries usable when the box is very small or has not been
    // arranged yet.
    const double width = std::max(120.0, ActualWidth()), height = std::max(32.0, ActualHeight());
    std::weak_ptr<ComboBox> weak = std::static_pointer_cast<ComboBox>(SharedThis());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto entry = std::make_shared<Button>();
        Inspectable label = items_[i];
        // For an item that is a content control the label is its content. The entries show text
        // made from the items, so the item elements themselves are not moved into the list.
        if (auto item = std::dynamic_pointer_cast<ContentControl>(items_[i])) label = item->Content();
        entry->SetContent(Box(ToDisplayString(label)));
        entry->SetWidth(width);
        entry->SetHeight(height);
        entry->SetFontSize(FontSize());
        entry->SetHorizontalContentAlignment(HorizontalAlignment::Left);
        entry->SetPadding({8, 0, 8, 0});
        // The index belongs to the list as it was at opening. If the items have become fewer
        // since, SetSelectedIndex treats an index past the end as no selection.
        entry->Click += [weak, i](const Inspectable&, RoutedEventArgs&) {
            if (auto self = weak.lock()) {
                // Selecting before closing means that handlers of the closing already find the new
                // selection.
                self->SetSelectedIndex(static_cast<int32_t>(i));
                self->SetIsDropDownOpen(false);
            }
        };
        list->ChildrenCollection().Append(entry);
    }
    dropDown_->SetChild(list);
    dropDown_->SetHorizontalOffset(0);
    // Shifted down by the height used for the entries, to lie below the box.
    dropDown_->SetVerticalOffset(height);
    dropDown_->SetIsOpen(true);
}

void ComboBox::OnPointerPressed(PointerRoutedEventArgs& e) { BeginPress(e); }

void ComboBox::OnPointerReleased(PointerRoutedEventArgs& e) {
    // A click toggles the list under the same rule as a button: pressed here, released inside, and
    // still enabled.
    if (EndPress(e) && IsEffectivelyEnabled()) SetIsDropDownOpen(!dropDownOpen_);
}

const TypeInfo& ComboBoxItem::StaticType() {
    static TypeInfo t("ComboBoxItem", &ContentControl::StaticType(), [] { return std::make_shared<ComboBoxItem>(); });
    return t;
}

const TypeInfo& CaptureElement::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("CaptureElement", &UIElement::StaticType(), [] { return std::make_shared<CaptureElement>(); });
        AddProperty(t, "Stretch", &CaptureElement::Stretch, &CaptureElement::SetStretch);
        return t;
    }();
    return t;
}

}  // namespace ui
