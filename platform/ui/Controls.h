// Controls: buttons and toggles, radio groups, slider, text box, combo box,
// the item lists ListView and GridView, and the camera preview element.
// Setting Value, IsChecked, Text or SelectedIndex raises its change event
// only when the value really changes.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Binding.h"
#include "platform/ui/Elements.h"

namespace ui {

class Control : public UIElement {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    bool IsFocusable() const override { return IsEffectivelyEnabled() && Visibility() == Visibility::Visible; }
    bool HitsSelf(Point local) override;
    BrushPtr Foreground() const { return foreground_; }
    void SetForeground(const BrushPtr& b) { SetField(foreground_, b, "Foreground"); }
    BrushPtr BorderBrush() const { return borderBrush_; }
    void SetBorderBrush(const BrushPtr& b) { SetField(borderBrush_, b, "BorderBrush"); }
    Thickness BorderThickness() const { return borderThickness_; }
    void SetBorderThickness(Thickness t) { SetField(borderThickness_, t, "BorderThickness"); }
    Thickness Padding() const { return padding_; }
    void SetPadding(Thickness t);
    double FontSize() const { return fontSize_; }
    void SetFontSize(double s) { SetField(fontSize_, s, "FontSize"); }
    std::wstring FontFamily() const { return fontFamily_; }
    void SetFontFamily(const std::wstring& f) { SetField(fontFamily_, f, "FontFamily"); }
    ui::FontWeight FontWeight() const { return fontWeight_; }
    void SetFontWeight(ui::FontWeight w) { SetField(fontWeight_, w, "FontWeight"); }
    ui::HorizontalAlignment HorizontalContentAlignment() const { return hContent_; }
    void SetHorizontalContentAlignment(ui::HorizontalAlignment a) { SetField(hContent_, a, "HorizontalContentAlignment"); }
    ui::VerticalAlignment VerticalContentAlignment() const { return vContent_; }
    void SetVerticalContentAlignment(ui::VerticalAlignment a) { SetField(vContent_, a, "VerticalContentAlignment"); }
    ui::FontStyle FontStyle() const { return fontStyle_; }
    void SetFontStyle(ui::FontStyle s) { SetField(fontStyle_, s, "FontStyle"); }
    ui::FontStretch FontStretch() const { return fontStretch_; }
    void SetFontStretch(ui::FontStretch s) { SetField(fontStretch_, s, "FontStretch"); }

protected:
    // A press made on the element: EndPress is true when the release that ends it lands inside.
    void BeginPress(PointerRoutedEventArgs& e);
    bool EndPress(PointerRoutedEventArgs& e);
    // Stores the pressed state; a control that shows it announces IsPressed.
    void SetPressed(bool v);
    bool pressed_ = false;

private:
    BrushPtr foreground_, borderBrush_;
    Thickness borderThickness_, padding_;
    double fontSize_ = 15;
    std::wstring fontFamily_;
    ui::FontWeight fontWeight_ = ui::FontWeight::Normal;
    ui::FontStyle fontStyle_ = ui::FontStyle::Normal;
    ui::FontStretch fontStretch_ = ui::FontStretch::Normal;
    ui::HorizontalAlignment hContent_ = ui::HorizontalAlignment::Center;
    ui::VerticalAlignment vContent_ = ui::VerticalAlignment::Center;
};

// Content: an element (shown as the child) or any other object (shown as text).
class ContentControl : public Control {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    Inspectable Content() const { return content_; }
    void SetContent(const Inspectable& c);
    std::vector<UIElementPtr> Children() const override;

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size finalSize) override;
    UIElementPtr presenter_;  // the element shown for the content

private:
    Inspectable content_;
};

class ButtonBase : public ContentControl {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    TypedEvent<RoutedEventArgs> Click;
    bool IsPressed() const { return pressed_; }
    // What a completed press does: raises Click (toggles first toggle).
    virtual void OnClick();
    void OnPointerPressed(PointerRoutedEventArgs& e) override;
    void OnPointerReleased(PointerRoutedEventArgs& e) override;
    void OnTapped(TappedRoutedEventArgs& e) override { e.Handled = true; }

protected:
    // The content at its desired size, placed by the content alignments
    // (Stretch fills that direction).
    Size ArrangeOverride(Size finalSize) override;
};

class Button : public ButtonBase {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
};

class ToggleButton : public ButtonBase {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    // nullopt: indeterminate.
    std::optional<bool> IsChecked() const { return checked_; }
    void SetIsChecked(std::optional<bool> v);
    bool IsThreeState() const { return threeState_; }
    void SetIsThreeState(bool v) { threeState_ = v; }
    TypedEvent<RoutedEventArgs> Checked, Unchecked, Indeterminate;
    void OnClick() override;

    // Check boxes and radio buttons draw their glyph in this much room at
    // their left and show their content after it.
    static constexpr double kGlyphRoom = 28;

protected:
    virtual void OnToggle();
    virtual void OnChecked() {}
    Size MeasureBesideGlyph(Size available);
    Size ArrangeBesideGlyph(Size finalSize);

private:
    std::optional<bool> checked_ = false;
    bool threeState_ = false;
};

class CheckBox : public ToggleButton {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }

protected:
    Size MeasureOverride(Size available) override { return MeasureBesideGlyph(available); }
    Size ArrangeOverride(Size finalSize) override { return ArrangeBesideGlyph(finalSize); }
};

// Bar buttons' sizes: the icon over the label, 48 high and at least 56 wide;
// a label wider than kAppBarLabelWidth wraps or ends in an ellipsis.
inline constexpr double kAppBarButtonHeight = 48, kAppBarButtonMinWidth = 56, kAppBarLabelWidth = 76;
inline constexpr double kAppBarIconSize = 24, kAppBarLabelSize = 12;
// The size a bar button with the label asks for.
Size AppBarButtonSize(const std::wstring& label, const Control& button);

// A bar button: an icon of the generated set (by name, see
// tools/assetgen/icons.txt) over a short label.
class AppBarButton : public Button {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    std::wstring Label() const { return label_; }
    void SetLabel(const std::wstring& l) { SetField(label_, l, "Label"); }
    std::wstring Icon() const { return icon_; }
    void SetIcon(const std::wstring& i) { SetField(icon_, i, "Icon"); }

protected:
    Size MeasureOverride(Size available) override;

private:
    std::wstring label_, icon_;
};

class AppBarToggleButton : public ToggleButton {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    std::wstring Label() const { return label_; }
    void SetLabel(const std::wstring& l) { SetField(label_, l, "Label"); }
    std::wstring Icon() const { return icon_; }
    void SetIcon(const std::wstring& i) { SetField(icon_, i, "Icon"); }

protected:
    Size MeasureOverride(Size available) override;

private:
    std::wstring label_, icon_;
};

// Buttons of one group (same GroupName within one tree, or, without a
// name, the same parent) are exclusive: checking one unchecks the others.
// Clicking a checked radio button changes nothing and fires nothing.
class RadioButton : public ToggleButton {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    const std::string& GroupName() const { return group_; }
    void SetGroupName(const std::string& g) { group_ = g; }

protected:
    void OnToggle() override;
    void OnChecked() override;
    Size MeasureOverride(Size available) override { return MeasureBesideGlyph(available); }
    Size ArrangeOverride(Size finalSize) override { return ArrangeBesideGlyph(finalSize); }

private:
    std::string group_;
};

struct RangeBaseValueChangedEventArgs : RoutedEventArgs {
    double OldValue = 0;
    double NewValue = 0;
};

// Value stays within [Minimum, Maximum]; changing a limit coerces it.
class RangeBase : public Control {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    double Minimum() const { return min_; }
    void SetMinimum(double v);
    double Maximum() const { return max_; }
    void SetMaximum(double v);
    double Value() const { return value_; }
    void SetValue(double v);
    using DependencyObject::SetValue;
    double SmallChange() const { return smallChange_; }
    void SetSmallChange(double v) { smallChange_ = v; }
    double LargeChange() const { return largeChange_; }
    void SetLargeChange(double v) { largeChange_ = v; }
    TypedEvent<RangeBaseValueChangedEventArgs> ValueChanged;

private:
    void Coerce();
    double min_ = 0, max_ = 1, value_ = 0;
    double smallChange_ = 1, largeChange_ = 10;
};

// Presses mark the pointer handled and set the value from the position,
// snapped to StepFrequency; dragging while pressed follows the pointer.
class Slider : public RangeBase {
public:
    Slider();
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    double StepFrequency() const { return step_; }
    void SetStepFrequency(double v) { step_ = v; }
    ui::Orientation Orientation() const { return orientation_; }
    void SetOrientation(ui::Orientation o) { SetField(orientation_, o, "Orientation"); }
    bool IsDirectionReversed() const { return reversed_; }
    void SetIsDirectionReversed(bool v) { SetField(reversed_, v, "IsDirectionReversed"); }
    // The caption shown with the slider, in a row of kHeaderHeight above its
    // track (within the slider's height).
    const std::wstring& Header() const { return header_; }
    void SetHeader(const std::wstring& h) { SetField(header_, h, "Header"); }
    static constexpr double kHeaderHeight = 20, kThumbRadius = 9;
    // The part of the slider's box below its header where the track lies;
    // the track runs between the thumb's centres at its two ends.
    Rect TrackArea();
    // A press on the slider is being dragged (the value shows in a tip).
    bool IsDragging() const { return dragging_; }
    // A user's choice of value: snapped to the step, then clamped.
    void SetValueByUser(double v);
    double Snap(double v) const;
    void OnPointerPressed(PointerRoutedEventArgs& e) override;
    void OnPointerMoved(PointerRoutedEventArgs& e) override;
    void OnPointerReleased(PointerRoutedEventArgs& e) override;
    void OnTapped(TappedRoutedEventArgs& e) override { e.Handled = true; }
    // The point, in the slider's coordinates, that a press takes to the value.
    Point PointForValue(double v);

protected:
    Size MeasureOverride(Size available) override;

private:
    void SetFromPoint(const PointerRoutedEventArgs& e);
    double step_ = 1;
    ui::Orientation orientation_ = ui::Orientation::Horizontal;
    bool reversed_ = false;
    bool dragging_ = false;
    std::wstring header_;
};

struct TextChangedEventArgs : RoutedEventArgs {};

class TextBox : public Control {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    const std::wstring& Text() const { return text_; }
    void SetText(const std::wstring& t);
    // What a user types: cut to MaxLength (0: no limit); code is not cut.
    void SetTextByUser(const std::wstring& t);
    int32_t MaxLength() const { return maxLength_; }
    void SetMaxLength(int32_t n) { maxLength_ = n < 0 ? 0 : n; }
    bool IsReadOnly() const { return readOnly_; }
    void SetIsReadOnly(bool v) { SetField(readOnly_, v, "IsReadOnly"); }
    std::wstring PlaceholderText() const { return placeholder_; }
    void SetPlaceholderText(const std::wstring& p) { SetField(placeholder_, p, "PlaceholderText"); }
    std::string InputScope() const { return inputScope_; }
    void SetInputScope(const std::string& s) { inputScope_ = s; }
    // The selection: its start and length; with no length it is the caret.
    int32_t SelectionStart() const { return std::min(anchor_, caret_); }
    void SetSelectionStart(int32_t s) { Select(s, 0); }
    int32_t SelectionLength() const { return std::max(anchor_, caret_) - SelectionStart(); }
    void SetSelectionLength(int32_t n) { Select(SelectionStart(), n); }
    std::wstring SelectedText() const;
    // Selects from start for length characters, clamped to the text.
    void Select(int32_t start, int32_t length);
    void SelectAll();
    // Where the caret is: the end of the selection the user moves.
    int32_t CaretIndex() const { return caret_; }
    // What a user types or pastes: replaces the selection; a box for numbers
    // takes only digits; cut to MaxLength. Nothing in a read-only box.
    void TypeText(const std::wstring& t);
    // A key pressed in the focused box: moving and selecting (arrows, Home,
    // End, with Shift), deleting, Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V. True
    // when the box used the key.
    bool HandleKey(VirtualKey key, VirtualKeyModifiers modifiers);
    // The character boundary nearest to a point of the box, and the distance
    // from the box's left edge of a boundary, as the text is drawn.
    int32_t IndexAt(Point local) const;
    double OffsetOf(int32_t index) const;
    ui::TextAlignment TextAlignment() const { return alignment_; }
    void SetTextAlignment(ui::TextAlignment a) { SetField(alignment_, a, "TextAlignment"); }
    // The box's text (or, when empty, its placeholder) and font as the text measurer takes them.
    TextFormat Format() const;
    TypedEvent<TextChangedEventArgs> TextChanged;
    // A press places the caret (Shift: extends the selection); dragging selects.
    void OnPointerPressed(PointerRoutedEventArgs& e) override;
    void OnPointerMoved(PointerRoutedEventArgs& e) override;
    void OnPointerReleased(PointerRoutedEventArgs& e) override;
    // Taps stay unhandled: pages open editors from a tap on a read-only box.
    void OnKeyDown(KeyRoutedEventArgs& e) override {
        if (HandleKey(e.Key, e.Modifiers)) e.Handled = true;
    }
    // A box the user focuses brings the on-screen keyboard up (the input
    // pane's Showing, over the lower 40 % of the window); leaving it takes the
    // keyboard down. Focus from code does not.
    void OnGotFocus() override;
    void OnLostFocus() override;

protected:
    Size MeasureOverride(Size available) override;

private:
    std::wstring text_, placeholder_;
    std::string inputScope_;
    int32_t maxLength_ = 0;
    bool readOnly_ = false;
    void SetCaret(int32_t anchor, int32_t caret);
    void ReplaceSelection(const std::wstring& with);
    int32_t anchor_ = 0, caret_ = 0;
    bool selecting_ = false;  // a press in the box is held
    ui::TextAlignment alignment_ = ui::TextAlignment::Left;
    bool keyboardShown_ = false;
};

struct SelectionChangedEventArgs : RoutedEventArgs {
    std::vector<Inspectable> AddedItems, RemovedItems;
};

// Items in markup are ComboBoxItem elements; SelectedIndex -1 is none.
class ComboBox : public Control {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    std::vector<Inspectable>& Items() { return items_; }
    int32_t SelectedIndex() const { return selected_; }
    // Out-of-range indexes select nothing.
    void SetSelectedIndex(int32_t i);
    Inspectable SelectedItem() const;
    bool IsDropDownOpen() const { return dropDownOpen_; }
    // Opening shows the items in a list below the box (a light-dismiss
    // popup); choosing one selects it and closes the list.
    void SetIsDropDownOpen(bool v);
    TypedEvent<SelectionChangedEventArgs> SelectionChanged;
    std::vector<UIElementPtr> Children() const override;
    // A press and release on the box opens or closes the list.
    void OnPointerPressed(PointerRoutedEventArgs& e) override;
    void OnPointerReleased(PointerRoutedEventArgs& e) override;
    void OnTapped(TappedRoutedEventArgs& e) override { e.Handled = true; }

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size finalSize) override;

private:
    std::vector<Inspectable> items_;
    int32_t selected_ = -1;
    bool dropDownOpen_ = false;
    std::shared_ptr<Popup> dropDown_;  // made when the list first opens
};

class ComboBoxItem : public ContentControl {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
};

// Plays the part of the camera preview surface.
class CaptureElement : public UIElement {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    Inspectable Source() const { return source_; }
    void SetSource(const Inspectable& s) { source_ = s; }
    ui::Stretch Stretch() const { return stretch_; }
    void SetStretch(ui::Stretch s) { stretch_ = s; }
    bool HitsSelf(Point) override { return true; }

private:
    Inspectable source_;
    ui::Stretch stretch_ = ui::Stretch::Uniform;
};

}  // namespace ui
