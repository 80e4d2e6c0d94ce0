/*
 * Stores child elements and lays them out on a canvas, in a stack, in a grid or inside a border.
 * Layout runs in two steps: MeasureOverride measures the children and returns the size wanted,
 * then ArrangeOverride places them using the DesiredSize left by that measuring, so measuring must
 * come first. Placement hints such as Canvas.Left or Grid.Row are attached properties kept on the
 * child and read by the panel during these steps. Grid copies its definitions into temporary
 * tracks, resolves their sizes, and writes only the final lengths and offsets back to the
 * definitions.
 */
#include <algorithm>

#include "platform/ui/Elements.h"
#include "platform/ui/LayoutUtil.h"

namespace ui {

using layout::Clamp;

void UIElementCollection::Append(const UIElementPtr& e) { InsertAt(items_.size(), e); }
// An index equal to the current count appends. Both checks and AttachChild come before the
// insertion, so if any of them throws, the list is unchanged.
void UIElementCollection::InsertAt(std::size_t index, const UIElementPtr& e) {
    if (!e) throw ValueError("null child");
    if (index > items_.size()) throw std::out_of_range("UIElementCollection::InsertAt");
    owner_.AttachChild(e);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), e);
}
void UIElementCollection::RemoveAt(std::size_t index) {
    if (index >= items_.size()) throw std::out_of_range("UIElementCollection::RemoveAt");
    // The copied pointer keeps the element alive after the erase, so DetachChild receives a live
    // child that is already out of the list.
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
    // The list is emptied before the first DetachChild call, so code reached from there sees an
    // empty collection and the loop walks a private copy. The explicit clear is needed because a
    // moved-from vector has no guaranteed contents.
    auto old = std::move(items_);
    items_.clear();
    for (auto& e : old) owner_.DetachChild(e);
}
// Compares by identity, not by content. Since InsertAt refuses null, searching for null gives -1.
int UIElementCollection::IndexOf(const UIElementPtr& e) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == e) return static_cast<int>(i);
    return -1;
}

namespace {
// Lower bound for row and column indices: -3 becomes 0. The upper bound depends on the number of
// tracks and is applied in CellOf.
int32_t AtLeast0(int32_t v) { return std::max(0, v); }
// Lower bound for spans: a span of 0 or less becomes 1, so an element covers at least one track.
int32_t AtLeast1(int32_t v) { return std::max(1, v); }
}  // namespace

// The function-local static is built on first use, so callers do not depend on the initialization
// order of globals. Only the parent's arrange is affected, because Canvas measures its children
// without looking at their position.
const AttachedProperty<double>& Canvas::LeftProperty() {
    static const AttachedProperty<double> p("Canvas.Left", 0.0, PropertyFlags::AffectsParentArrange);
    return p;
}
const AttachedProperty<double>& Canvas::TopProperty() {
    static const AttachedProperty<double> p("Canvas.Top", 0.0, PropertyFlags::AffectsParentArrange);
    return p;
}
// Affects rendering alone: neither layout method of Canvas reads the z-index.
const AttachedProperty<int32_t>& Canvas::ZIndexProperty() {
    static const AttachedProperty<int32_t> p("Canvas.ZIndex", 0, PropertyFlags::AffectsRender);
    return p;
}
// Affects the parent's measure, unlike the Canvas offsets, because moving a child to another row
// can change the size of auto tracks and so of the whole grid.
const AttachedProperty<int32_t>& Grid::RowProperty() {
    static const AttachedProperty<int32_t> p("Grid.Row", 0, PropertyFlags::AffectsParentMeasure, AtLeast0);
    return p;
}
const AttachedProperty<int32_t>& Grid::ColumnProperty() {
    static const AttachedProperty<int32_t> p("Grid.Column", 0, PropertyFlags::AffectsParentMeasure, AtLeast0);
    return p;
}
const AttachedProperty<int32_t>& Grid::RowSpanProperty() {
    static const AttachedProperty<int32_t> p("Grid.RowSpan", 1, PropertyFlags::AffectsParentMeasure, AtLeast1);
    return p;
}
const AttachedProperty<int32_t>& Grid::ColumnSpanProperty() {
    static const AttachedProperty<int32_t> p("Grid.ColumnSpan", 1, PropertyFlags::AffectsParentMeasure, AtLeast1);
    return p;
}

// These accessors forward to the attached properties, so the values can be set on an element
// whatever its parent is; they matter once a Canvas or Grid reads them.
double UIElement::CanvasLeft() const { return Canvas::LeftProperty().Get(*this); }
void UIElement::SetCanvasLeft(double v) { Canvas::LeftProperty().Set(*this, v); }
double UIElement::CanvasTop() const { return Canvas::TopProperty().Get(*this); }
void UIElement::SetCanvasTop(double v) { Canvas::TopProperty().Set(*this, v); }
int32_t UIElement::CanvasZIndex() const { return Canvas::ZIndexProperty().Get(*this); }
void UIElement::SetCanvasZIndex(int32_t z) { Canvas::ZIndexProperty().Set(*this, z); }
int32_t UIElement::GridRow() const { return Grid::RowProperty().Get(*this); }
void UIElement::SetGridRow(int32_t v) { Grid::RowProperty().Set(*this, v); }
int32_t UIElement::GridColumn() const { return Grid::ColumnProperty().Get(*this); }
void UIElement::SetGridColumn(int32_t v) { Grid::ColumnProperty().Set(*this, v); }
int32_t UIElement::GridRowSpan() const { return Grid::RowSpanProperty().Get(*this); }
void UIElement::SetGridRowSpan(int32_t v) { Grid::RowSpanProperty().Set(*this, v); }
int32_t UIElement::GridColumnSpan() const { return Grid::ColumnSpanProperty().Get(*this); }
void UIElement::SetGridColumnSpan(int32_t v) { Grid::ColumnSpanProperty().Set(*this, v); }

const TypeInfo& Panel::StaticType() {
    static TypeInfo t("Panel", &UIElement::StaticType());
    return t;
}
// Only the presence of a brush counts, not its colour or opacity: a transparent background still
// takes input, a null one does not.
bool Panel::HitsSelf(Point) { return Background() != nullptr; }

const TypeInfo& Canvas::StaticType() {
    static TypeInfo t("Canvas", &Panel::StaticType(), [] { return std::make_shared<Canvas>(); });
    return t;
}
// Children get unlimited space, so they report their natural size. The canvas itself asks for no
// space, however large or far out its children are.
Size Canvas::MeasureOverride(Size) {
    for (auto& c : Children()) c->Measure({kInfinity, kInfinity});
    return {};
}
// Each child gets its desired size at its own offset. finalSize does not limit it, so a child may
// extend past the canvas.
Size Canvas::ArrangeOverride(Size finalSize) {
    for (auto& c : Children())
        c->Arrange({c->CanvasLeft(), c->CanvasTop(), c->DesiredSize().Width, c->DesiredSize().Height});
    return finalSize;
}

const TypeInfo& StackPanel::StaticType() {
    // The lambda finishes adding properties before the static is initialized, so no caller can see
    // a half-filled type.
    static TypeInfo t = [] {
        TypeInfo t("StackPanel", &Panel::StaticType(), [] { return std::make_shared<StackPanel>(); });
        AddProperty(t, "Orientation", &StackPanel::Orientation, &StackPanel::SetOrientation, PropertyFlags::AffectsMeasure);
        return t;
    }();
    return t;
}
void StackPanel::SetOrientation(ui::Orientation o) { SetField(orientation_, o, "Orientation"); }
// Space is unlimited along the stacking direction and passed through across it. Lengths add up
// along the stack and the largest counts across it: vertical children of 100x20 and 60x30 give
// 100x50.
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
// Children are stretched across the stack but keep their desired length along it. With vertical
// children 20 and 30 high, the second starts at 20. Nothing is shrunk when the total exceeds
// finalSize.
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

// A boxed GridLength is taken as it is and a plain number means pixels; any other value throws.
GridLength ValueTraits<GridLength>::FromObject(const Inspectable& o) {
    if (auto v = Unbox<GridLength>(o)) return *v;
    if (auto d = UnboxNumber(o)) return GridLength::Pixels(*d);
    throw ValueError("not a grid length");
}
// Accepts "Auto" in exactly this spelling, a star length or a pixel number: "*" gives one star,
// "2.5*" gives 2.5 stars and "120" gives 120 pixels.
GridLength ValueTraits<GridLength>::Parse(const std::string& s) {
    if (s == "Auto") return GridLength::Auto();
    if (!s.empty() && s.back() == '*') {
        const std::string n = s.substr(0, s.size() - 1);
        const double v = n.empty() ? 1.0 : ParseDouble(n);
        if (v < 0) throw ValueError("negative star length \"" + s + "\"");
        return GridLength::Star(v);
    }
    const double v = ParseDouble(s);
    // Written as a negated comparison so that NaN is refused along with negative numbers.
    if (!(v >= 0)) throw ValueError("bad grid length \"" + s + "\"");
    return GridLength::Pixels(v);
}

namespace {
// Rows and columns share the same field names, so one template serves both and only the public
// names differ, such as "Height" or "Width".
template <class D>
void AddDefinitionProperties(TypeInfo& t, const std::string& lengthName, const std::string& minName,
                             const std::string& maxName) {
    AddProperty<D, GridLength>(t, lengthName, [](D& d) { return d.Length; }, [](D& d, GridLength l) {
        // The setter has only the definition at hand, not the grid that uses it, so it invalidates
        // layout through the static call.
        d.Length = l;
        UIElement::InvalidateLayout();
    });
    AddProperty<D, double>(t, minName, [](D& d) { return d.Min; }, [](D& d, double v) { d.Min = v; });
    AddProperty<D, double>(t, maxName, [](D& d) { return d.Max; }, [](D& d, double v) { d.Max = v; });
    // Registered with an empty setter: the value is a layout result that Grid::ArrangeOverride
    // writes.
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

// The first row added replaces the single star row that Tracks supplies for a grid without
// definitions.
void Grid::AddRow(GridLength l) {
    auto d = std::make_shared<RowDefinition>();
    d->Length = l;
    rows_.push_back(d);
    InvalidateMeasure();
}
void Grid::AddColumn(GridLength l) {
    auto d = std::make_shared<ColumnDefinition>();
    d->Length = l;
    columns_.push_back(d);
    InvalidateMeasure();
}

namespace {

// Working copy of a row or column for one layout step, so measuring can try out sizes without
// touching the definitions.
struct Track {
    GridLength length;
    double min = 0, max = kInfinity;
    double size = 0;
};

template <class D>
std::vector<Track> Tracks(const std::vector<std::shared_ptr<D>>& defs) {
    std::vector<Track> t;
    for (auto& d : defs) t.push_back({d->Length, d->Min, d->Max, 0});
    // A grid without definitions acts as one star track filling the space. This also guarantees at
    // least one track, which CellOf relies on.
    if (t.empty()) t.push_back({GridLength::Star(1), 0, kInfinity, 0});
    return t;
}

// A run of tracks along one axis. Those made by CellOf lie within the track list and have a span
// of at least 1, so loops over them need no bounds check.
struct Cell {
    int start, span;
};

// Pulls an out-of-range position back into the grid; count must be at least 1. With 3 tracks,
// index 5 and span 2 give the last track with span 1, while index 1 and span 9 give tracks 1 and
// 2.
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

// One infinite track makes the whole sum infinite, which the first measuring pass uses to offer
// unlimited space.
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
            // Star tracks also start from their children's size. That value stands when the space
            // is infinite; otherwise the star sharing below replaces it. Children spanning several
            // tracks do not enlarge any of them.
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
    // Example: 300 of space with tracks of 60 pixels, 1* and 2* leaves 240, shared as 80 and 160.
    // The stars check avoids dividing by zero. Limits apply to each share separately, and what a
    // maximum cuts off is not handed to other tracks.
    if (std::isfinite(space) && stars > 0) {
        const double left = std::max(0.0, space - fixed);
        for (auto& k : t)
            if (k.length.GridUnitType == GridUnitType::Star) k.size = Clamp(left * k.length.Value / stars, k.min, k.max);
    }
}

}  // namespace

// Needs two passes because star shares depend on what the auto tracks take. With a height of 300
// and rows Auto and *, a 40 high child in the first row leaves 260 for children in the second.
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
        // A child touching a star track on a finite axis waits for the second pass, as its share
        // is not known yet. On an infinite axis a star track sizes to its content, so its children
        // can be measured now.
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
        // A cell touching an auto track, or a star track in infinite space, offers unlimited room
        // so that the child can say how much it needs. Other cells offer the resolved total: 100
        // pixels plus a star share of 200 gives 300.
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
    // Resolved again because the lists now include the children skipped before, which may enlarge
    // auto tracks, for example a child in an auto row and a star column.
    Resolve(rows, available.Height, rowDesired);
    Resolve(cols, available.Width, colDesired);
    Size s;
    for (auto& k : rows) s.Height += k.size;
    for (auto& k : cols) s.Width += k.size;
    return s;
}

// Resolves the tracks afresh against finalSize, which may differ from the space offered while
// measuring. The children's desired sizes must therefore be current.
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
    // One entry more than there are tracks: entry i is where track i starts and the last is the
    // total. Sizes 40 and 260 give 0, 40 and 300.
    std::vector<double> rowOff(rows.size() + 1, 0), colOff(cols.size() + 1, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) rowOff[i + 1] = rowOff[i] + rows[i].size;
    for (std::size_t i = 0; i < cols.size(); ++i) colOff[i + 1] = colOff[i] + cols[i].size;
    // Loops over the definitions, not the tracks, because a grid without definitions still has one
    // track and nothing to write it to.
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
    // No factory is passed, unlike for Border and UserControl, which derive from this type.
    static TypeInfo t = [] {
        TypeInfo t("SingleChildElement", &UIElement::StaticType());
        AddProperty(t, "Child", &SingleChildElement::Child, &SingleChildElement::SetChild, PropertyFlags::AffectsMeasure);
        return t;
    }();
    return t;
}

// Setting the same child again does nothing, not even a notification; null removes the child. The
// old child is detached and the field cleared before the new one is attached, so if AttachChild
// throws, the element holds no child instead of a detached one.
void SingleChildElement::SetChild(const UIElementPtr& c) {
    if (child_ == c) return;
    if (child_) DetachChild(child_);
    child_ = nullptr;
    if (c) AttachChild(c);
    child_ = c;
    NotifyValueChanged("Child");
    InvalidateMeasure();
}

// Gives an empty list when there is no child, so callers never meet a null entry.
std::vector<UIElementPtr> SingleChildElement::Children() const {
    if (child_) return {child_};
    return {};
}

const TypeInfo& Border::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Border", &SingleChildElement::StaticType(), [] { return std::make_shared<Border>(); });
        // Thickness and padding take part in MeasureOverride and so affect measuring; brush and
        // corner radius change only the drawing.
        AddProperty(t, "BorderBrush", &Border::BorderBrush, &Border::SetBorderBrush, PropertyFlags::AffectsRender);
        AddProperty(t, "BorderThickness", &Border::BorderThickness, &Border::SetBorderThickness, PropertyFlags::AffectsMeasure);
        AddProperty(t, "Padding", &Border::Padding, &Border::SetPadding, PropertyFlags::AffectsMeasure);
        AddProperty(t, "CornerRadius", &Border::CornerRadius, &Border::SetCornerRadius, PropertyFlags::AffectsRender);
        return t;
    }();
    return t;
}
void Border::SetBorderThickness(Thickness t) { SetField(borderThickness_, t, "BorderThickness"); }
void Border::SetPadding(Thickness t) { SetField(padding_, t, "Padding"); }
// Without a background only the border's own ring takes input.
bool Border::HitsSelf(Point p) {
    if (Background()) return true;
    if (!borderBrush_) return false;
    const Thickness& t = borderThickness_;
    // With a thickness of 2 on a 100 by 50 border, x below 2 or from 98 up hits, while (50, 25)
    // does not. The outer bounds are not tested here, so p is expected to lie within the element.
    return p.X < t.Left || p.Y < t.Top || p.X >= ActualWidth() - t.Right || p.Y >= ActualHeight() - t.Bottom;
}
// Thickness and padding are taken off the space offered to the child and added back to the result:
// 1 and 4 on both sides make 10, so a child 80 wide gives 90. Clamping at 0 keeps a border wider
// than its space from offering a negative size.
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
// Uses the same insets as measuring, split by side because the child's origin needs left and top
// alone. With insets of 5 and a width of 100, the child starts at 5 and is 90 wide.
Size Border::ArrangeOverride(Size finalSize) {
    if (child_) {
        const double l = borderThickness_.Left + padding_.Left, t = borderThickness_.Top + padding_.Top;
        const double r = borderThickness_.Right + padding_.Right, b = borderThickness_.Bottom + padding_.Bottom;
        child_->Arrange({l, t, std::max(0.0, finalSize.Width - l - r), std::max(0.0, finalSize.Height - t - b)});
    }
    return finalSize;
}

const TypeInfo& UserControl::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("UserControl", &SingleChildElement::StaticType(), [] { return std::make_shared<UserControl>(); });
        // Adds Content on this type, while Child is registered on the base type
        // SingleChildElement.
        AddProperty(t, "Content", &UserControl::Content, &UserControl::SetContent);
        return t;
    }();
    return t;
}


}  // namespace ui
