/*
 * Sizes a picture element from its source's pixel size and its stretch mode. Both setters store
 * through SetField under the registered property name, and a new source also brings a subscription
 * that asks for a new measure when the source's own properties change. With no source the element
 * measures as empty and takes no hits.
 */
#include <algorithm>

#include "platform/ui/Elements.h"
#include "platform/ui/LayoutUtil.h"

namespace ui {

using layout::Clamp;

const TypeInfo& Image::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Image", &UIElement::StaticType(), [] { return std::make_shared<Image>(); });
        AddProperty(t, "Source", &Image::Source, &Image::SetSource, PropertyFlags::AffectsMeasure);
        AddProperty(t, "Stretch", &Image::Stretch, &Image::SetStretch, PropertyFlags::AffectsMeasure);
        return t;
    }();
    return t;
}
void Image::SetSource(const ImageSourcePtr& s) {
    if (source_ == s) return;
    // The old subscription goes first, so an earlier source can no longer trigger a measure of
    // this image.
    sourceChanged_.Reset();
    if (s) {
        // The image holds its source: the handler holds the image weakly.
        sourceChanged_ = s->DependencyPropertyChanged.Subscribe(
            [weak = weak_from_this()](DependencyObject&, const DependencyPropertyChangedEventArgs&) {
                if (auto self = std::static_pointer_cast<Image>(weak.lock())) self->InvalidateMeasure();
            });
    }
    SetField(source_, s, "Source");
}
void Image::SetStretch(ui::Stretch s) { SetField(stretch_, s, "Stretch"); }
bool Image::HitsSelf(Point) { return source_ != nullptr; }
Size Image::MeasureOverride(Size available) {
    if (!source_) return {};
    const double pw = source_->PixelWidth(), ph = source_->PixelHeight();
    if (pw <= 0 || ph <= 0) return {};
    if (stretch_ == ui::Stretch::None) return {pw, ph};
    const bool fw = std::isfinite(available.Width), fh = std::isfinite(available.Height);
    if (!fw && !fh) return {pw, ph};
    if (stretch_ == ui::Stretch::Fill) return {fw ? available.Width : pw, fh ? available.Height : ph};
    // An unbounded axis gives an infinite scale, and min then leaves the bounded one to decide. A
    // 200x100 source in 100x100 has scales 0.5 and 1: Uniform gives 100x50, the remaining mode
    // 200x100.
    const double sx = fw ? available.Width / pw : kInfinity, sy = fh ? available.Height / ph : kInfinity;
    const double s = stretch_ == ui::Stretch::Uniform ? std::min(sx, sy) : (fw && fh ? std::max(sx, sy) : std::min(sx, sy));
    return {pw * s, ph * s};
}

}  // namespace ui
