/*
 * Lays out an element tree in two steps: Measure settles the size an element wants, then Arrange
 * gives it a final rectangle within its parent. Work is lazy: changes only mark elements and their
 * ancestors, and reading a size goes through EnsureLayout, which runs both steps from the root. An
 * epoch, an arrange counter, an in-layout flag and a queue of size changes are shared by every
 * tree. SizeChanged handlers run from that queue after the passes are over.
 */
#include <algorithm>

#include "platform/ui/Elements.h"
#include "platform/ui/LayoutUtil.h"

namespace ui {

using layout::Clamp;
using layout::Finite0;

namespace {

// Raising this makes each root mark its whole subtree at its next EnsureLayout, because the epoch
// stored there no longer matches.
uint64_t g_layoutEpoch = 1;
// Counts Arrange calls that got past the early return, so two equal readings mean nothing was
// placed between them.
uint64_t g_arrangeSerial = 0;
bool g_inLayout = false;

// The weak pointer lets an element die between its arrange and its event; the entry is then
// skipped.
struct PendingSizeChange {
    std::weak_ptr<UIElement> element;
    Size before, after;
};
std::vector<PendingSizeChange>& PendingSizeChanges() {
    static std::vector<PendingSizeChange> v;
    return v;
}

}  // namespace

// The desired size includes the margin. With 200 available, margins of 10 on both sides and no set
// width, the content is offered 180; if it wants 50, the element reports 70.
void UIElement::Measure(Size available) {
    if (!measureDirty_ && measured_ && available == lastAvailable_) return;
    measureDirty_ = false;
    measured_ = true;
    lastAvailable_ = available;
    const Size before = desired_;
    if (visibility_ == ui::Visibility::Collapsed) {
        desired_ = {};
        // The parent may pass the same rectangle again, and Arrange would then return early with
        // the old desired size still applied.
        if (!(before == desired_)) arrangeDirty_ = true;
        return;
    }
    ++measurePasses_;
    Size inner{std::max(0.0, available.Width - margin_.Left - margin_.Right),
               std::max(0.0, available.Height - margin_.Top - margin_.Bottom)};
    // NaN means not set. A set width of 300 in a space of 200 still offers the content 300; only
    // the reported size is cut to 200 below.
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
    if (!(before == desired_)) arrangeDirty_ = true;
}

void UIElement::Arrange(Rect finalRect) {
    if (!arrangeDirty_ && arranged_ && finalRect == lastFinalRect_) return;
    arrangeDirty_ = false;
    arranged_ = true;
    lastFinalRect_ = finalRect;
    ++g_arrangeSerial;
    // Returns before the size comparison at the end, so collapsing an element queues no size
    // change.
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
    // Stretch centres an element whose limits keep it smaller than its slot: 60 in 100 starts at
    // 20. One too large starts at 0, while a centred one sticks out equally on both sides.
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
    ++arrangePasses_;
    ArrangeOverride({w, h});
    const Size now{w, h};
    // Compares size alone, so a mere move raises no event.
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

void UIElement::InvalidateLayout() { ++g_layoutEpoch; }
uint64_t UIElement::ArrangeSerial() { return g_arrangeSerial; }

void UIElement::InvalidateMeasure() {
    // The whole chain, even past marked elements: a marked element whose
    // parent does not measure it (a closed popup's child) has clean ancestors.
    for (UIElement* e = this; e; e = e->parent_) {
        e->measureDirty_ = true;
        e->arrangeDirty_ = true;
    }
}

void UIElement::InvalidateArrange() {
    for (UIElement* e = this; e; e = e->parent_) e->arrangeDirty_ = true;
}

void UIElement::MarkSubtreeDirty() {
    measureDirty_ = arrangeDirty_ = true;
    for (auto& c : LogicalChildren()) c->MarkSubtreeDirty();
}

void UIElement::OnDependencyPropertyChanged(const PropertyInfo& property) {
    const uint32_t f = property.flags;
    if (f & PropertyFlags::AffectsMeasure) InvalidateMeasure();
    if (f & PropertyFlags::AffectsArrange) InvalidateArrange();
    if (parent_) {
        if (f & PropertyFlags::AffectsParentMeasure) parent_->InvalidateMeasure();
        if (f & PropertyFlags::AffectsParentArrange) parent_->InvalidateArrange();
    }
    // A property with any flag at all is reported to the host, even when it affects no layout.
    if (f != PropertyFlags::None)
        if (auto host = host_.lock()) host->OnVisualChanged(*this, property);
}

// Does nothing when called from inside a pass, so an override that reads a size gets the current
// value instead of starting a nested layout.
void UIElement::EnsureLayout() {
    if (g_inLayout) return;
    UIElement* root = this;
    while (root->parent_) root = root->parent_;
    if (root->layoutEpoch_ != g_layoutEpoch) {
        root->MarkSubtreeDirty();
        root->layoutEpoch_ = g_layoutEpoch;
    }
    if (!root->measureDirty_ && !root->arrangeDirty_) return;
    g_inLayout = true;
    try {
        // Handlers run inside a pass may mark elements again; a few more
        // passes settle them.
        for (int pass = 0; pass < 4 && (root->measureDirty_ || root->arrangeDirty_); ++pass) {
            // Without a host size the tree is measured in unlimited space and then arranged at the
            // size it asked for.
            Size avail = root->hostSize_ ? *root->hostSize_ : Size{kInfinity, kInfinity};
            root->Measure(avail);
            Size arranged = root->hostSize_ ? *root->hostSize_ : root->DesiredSize();
            root->Arrange({0, 0, arranged.Width, arranged.Height});
        }
    } catch (...) {
        // Left set, the flag would turn every later EnsureLayout into a no-op.
        g_inLayout = false;
        throw;
    }
    g_inLayout = false;
    // The queue is emptied first because a handler may run layout again, which would add entries
    // to the vector being walked.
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

// A plain size read can therefore lay out the whole tree and run SizeChanged handlers before it
// returns.
Rect UIElement::LayoutRect() {
    EnsureLayout();
    return layout_;
}
double UIElement::ActualWidth() { return LayoutRect().Width; }
double UIElement::ActualHeight() { return LayoutRect().Height; }


}  // namespace ui
