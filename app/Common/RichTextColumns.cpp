/*
 * Holds one rich text element as a child and gives it the panel's full height. Both properties,
 * set from code or through the type record, go through setters that drop the overflow columns and
 * ask for a new layout when the value changes.
 */
#include "app/Common/RichTextColumns.h"

#include <algorithm>

namespace Common {

const ui::TypeInfo& RichTextColumns::StaticType() {
    // Built once, on first use, and kept for the life of the process, so references to it stay
    // valid.
    static ui::TypeInfo* t = [] {
        auto* type = new ui::TypeInfo("Velmora_.Common.RichTextColumns", &ui::Panel::StaticType(),
                                      [] { return std::make_shared<RichTextColumns>(); });
        ui::AddProperty<RichTextColumns, ui::UIElementPtr>(
            *type, "RichTextContent", [](RichTextColumns& o) { return o.RichTextContent(); },
            [](RichTextColumns& o, ui::UIElementPtr v) { o.SetRichTextContent(v); });
        ui::AddProperty<RichTextColumns, ui::DataTemplatePtr>(
            *type, "ColumnTemplate", [](RichTextColumns& o) { return o.ColumnTemplate(); },
            [](RichTextColumns& o, ui::DataTemplatePtr v) { o.SetColumnTemplate(v); });
        return type;
    }();
    return *t;
}

void RichTextColumns::ResetOverflowColumns() {
    // The children collection holds the columns too, so they leave it before the list that names
    // them is cleared.
    for (auto& c : overflow_) ChildrenCollection().Remove(c);
    overflow_.clear();
    InvalidateLayout();
}

void RichTextColumns::SetRichTextContent(const ui::UIElementPtr& content) {
    // Setting the same element again costs no layout and keeps the columns.
    if (content == content_) return;
    if (content_) ChildrenCollection().Remove(content_);
    content_ = content;
    // Index 0 keeps the content ahead of overflow columns that are still children until the reset
    // below.
    if (content_) ChildrenCollection().InsertAt(0, content_);
    ResetOverflowColumns();
}

void RichTextColumns::SetColumnTemplate(const ui::DataTemplatePtr& columnTemplate) {
    if (columnTemplate == template_) return;
    template_ = columnTemplate;
    ResetOverflowColumns();
}

ui::Size RichTextColumns::MeasureOverride(ui::Size available) {
    if (!content_) return {};
    content_->Measure(available);
    return content_->DesiredSize();
}

ui::Size RichTextColumns::ArrangeOverride(ui::Size finalSize) {
    // Width comes from the measure pass, height from the panel: a desired 300 by 900 in a final
    // 1000 by 600 is arranged as 300 by 600.
    if (content_) content_->Arrange({0, 0, content_->DesiredSize().Width, finalSize.Height});
    return finalSize;
}

}  // namespace Common
