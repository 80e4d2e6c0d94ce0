/*
 * Shows one child that floats free of its parent's layout and keeps the owning window told whether
 * it is open. The flag open_ drives this: while it is false the child is left out of Children,
 * measure and arrange. A change of the flag reaches the window first and the popup's own Opened or
 * Closed event after that.
 */
#include <algorithm>

#include "platform/ui/Elements.h"
#include "platform/ui/LayoutUtil.h"

namespace ui {

using layout::Clamp;

// The window keeps its popups weakly and forgets those that are gone, so a
// popup that dies open (even with the window) tells nobody.
Popup::~Popup() = default;

const TypeInfo& Popup::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Popup", &SingleChildElement::StaticType(), [] { return std::make_shared<Popup>(); });
        AddProperty(t, "IsOpen", &Popup::IsOpen, &Popup::SetIsOpen, PropertyFlags::AffectsRender);
        AddProperty(t, "HorizontalOffset", &Popup::HorizontalOffset, &Popup::SetHorizontalOffset, PropertyFlags::AffectsArrange);
        AddProperty(t, "VerticalOffset", &Popup::VerticalOffset, &Popup::SetVerticalOffset, PropertyFlags::AffectsArrange);
        AddProperty(t, "IsLightDismissEnabled", &Popup::IsLightDismissEnabled, &Popup::SetIsLightDismissEnabled);
        AddProperty(t, "Placement", &Popup::Placement, &Popup::SetPlacement);
        return t;
    }();
    return t;
}

void Popup::SetIsOpen(bool v) {
    if (open_ == v) return;
    open_ = v;
    NotifyValueChanged("IsOpen");
    // Children and MeasureOverride depend on open_, so a change of it needs a new measure pass.
    InvalidateMeasure();
    EventArgs e;
    auto window = OwnerWindow();
    if (v) {
        if (window) window->OnPopupOpened(std::static_pointer_cast<Popup>(weak_from_this().lock()));
        Opened(weak_from_this().lock(), e);
    } else {
        if (window) window->OnPopupClosed(this);
        Closed(weak_from_this().lock(), e);
    }
}
void Popup::SetHorizontalOffset(double v) { SetField(hOffset_, v, "HorizontalOffset"); }
void Popup::SetVerticalOffset(double v) { SetField(vOffset_, v, "VerticalOffset"); }
void Popup::OnOwnerWindowChanged(const std::shared_ptr<ElementHost>& old) {
    // An open popup follows its element out of one window and into another.
    if (!open_) return;
    if (old) old->OnPopupClosed(this);
    if (auto window = OwnerWindow()) window->OnPopupOpened(std::static_pointer_cast<Popup>(weak_from_this().lock()));
}

std::vector<UIElementPtr> Popup::Children() const {
    if (open_ && child_) return {child_};
    return {};
}
// Calls the base version directly, past the open_ check in Children.
std::vector<UIElementPtr> Popup::LogicalChildren() const { return SingleChildElement::Children(); }
// The popup itself asks for zero size, so opening it claims no room in its parent; the child is
// measured without limits.
Size Popup::MeasureOverride(Size) {
    if (open_ && child_) child_->Measure({kInfinity, kInfinity});
    return {};
}
Size Popup::ArrangeOverride(Size finalSize) {
    // finalSize does not limit the child: with offsets 20 and 5 and a desired size of 100 by 50,
    // it gets the rectangle 20, 5, 100, 50.
    if (open_ && child_)
        child_->Arrange({hOffset_, vOffset_, child_->DesiredSize().Width, child_->DesiredSize().Height});
    return finalSize;
}

}  // namespace ui
