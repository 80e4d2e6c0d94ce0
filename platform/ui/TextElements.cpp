/*
 * Registers the text types and turns a TextBlock's content and font settings into a measured size.
 * A TextBlock takes its text either from its own string or from its runs, and the runs win while
 * there are any. Text() settles which applies, and hit testing and measuring both go through it.
 */
#include <algorithm>

#include "platform/ui/Elements.h"
#include "platform/ui/LayoutUtil.h"

namespace ui {

using layout::Clamp;

const TypeInfo& TextBlock::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("TextBlock", &UIElement::StaticType(), [] { return std::make_shared<TextBlock>(); });
        AddProperty(t, "Text", &TextBlock::Text, &TextBlock::SetText, PropertyFlags::AffectsMeasure);
        AddProperty(t, "FontSize", &TextBlock::FontSize, &TextBlock::SetFontSize, PropertyFlags::AffectsMeasure);
        AddProperty(t, "FontFamily", &TextBlock::FontFamily, &TextBlock::SetFontFamily, PropertyFlags::AffectsMeasure);
        AddProperty(t, "Foreground", &TextBlock::Foreground, &TextBlock::SetForeground, PropertyFlags::AffectsRender);
        AddProperty(t, "TextWrapping", &TextBlock::TextWrapping, &TextBlock::SetTextWrapping, PropertyFlags::AffectsMeasure);
        AddProperty(t, "TextAlignment", &TextBlock::TextAlignment, &TextBlock::SetTextAlignment, PropertyFlags::AffectsRender);
        AddProperty(t, "TextTrimming", &TextBlock::TextTrimming, &TextBlock::SetTextTrimming, PropertyFlags::AffectsRender);
        AddProperty(t, "FontWeight", &TextBlock::FontWeight, &TextBlock::SetFontWeight, PropertyFlags::AffectsMeasure);
        AddProperty(t, "FontStyle", &TextBlock::FontStyle, &TextBlock::SetFontStyle, PropertyFlags::AffectsMeasure);
        AddProperty(t, "FontStretch", &TextBlock::FontStretch, &TextBlock::SetFontStretch, PropertyFlags::AffectsMeasure);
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
// A run has its own text but no size, so a change invalidates layout through UIElement for the
// text around it to be measured again.
void Run::SetText(const std::wstring& t) {
    text_ = t;
    UIElement::InvalidateLayout();
}

// Runs are joined without separators, so "Hello " and "world" read as "Hello world".
std::wstring TextBlock::Text() const {
    if (inlines_.empty()) return text_;
    std::wstring s;
    for (auto& r : inlines_) s += r->Text();
    return s;
}
void TextBlock::SetText(const std::wstring& t) {
    // The shortcut holds only without runs. While runs exist text_ may be out of date, so even an
    // equal string must go on to remove them.
    if (inlines_.empty() && text_ == t) return;
    inlines_.clear();
    text_ = t;
    NotifyValueChanged("Text");
}
void TextBlock::SetFontSize(double s) { SetField(fontSize_, s, "FontSize"); }
bool TextBlock::HitsSelf(Point) { return !Text().empty(); }
// Built anew on each call, so it reflects the current runs and font settings.
TextFormat TextBlock::Format() const {
    TextFormat f;
    f.Text = Text();
    f.FontFamily = fontFamily_;
    f.FontSize = fontSize_;
    f.FontWeight = weight_;
    f.FontStyle = style_;
    f.FontStretch = stretch_;
    f.TextWrapping = wrapping_;
    f.TextAlignment = alignment_;
    return f;
}

Size TextBlock::MeasureOverride(Size available) {
    // Wrapping needs a finite width above zero: 480 available wraps at 480, while NoWrap, an
    // infinite width or 0 measures without a limit. The ui:: prefix is needed because the
    // TextWrapping() member hides the enum.
    const double maxWidth = wrapping_ != ui::TextWrapping::NoWrap && std::isfinite(available.Width) && available.Width > 0
                                ? available.Width
                                : kInfinity;
    return MeasureText(Format(), maxWidth);
}
}  // namespace ui
