// A panel that holds a block of rich text as its first column. Overflow
// columns made from the column template are dropped whenever either
// property changes; the stand-in lays out the first column only.
#pragma once

#include "platform/ui/Elements.h"
#include "platform/ui/Items.h"

namespace Common {

class RichTextColumns : public ui::Panel {
public:
    static const ui::TypeInfo& StaticType();
    const ui::TypeInfo& Type() const override { return StaticType(); }

    ui::UIElementPtr RichTextContent() const { return content_; }
    void SetRichTextContent(const ui::UIElementPtr& content);
    ui::DataTemplatePtr ColumnTemplate() const { return template_; }
    void SetColumnTemplate(const ui::DataTemplatePtr& columnTemplate);
    // Overflow columns made so far.
    std::size_t OverflowColumnCount() const { return overflow_.size(); }

protected:
    ui::Size MeasureOverride(ui::Size available) override;
    ui::Size ArrangeOverride(ui::Size finalSize) override;

private:
    void ResetOverflowColumns();
    ui::UIElementPtr content_;
    ui::DataTemplatePtr template_;
    std::vector<ui::UIElementPtr> overflow_;
};

}  // namespace Common
