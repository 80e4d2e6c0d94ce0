// Catalogue titles that fit their cell: a title wider than the cell ends in
// an ellipsis on one line.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Binding.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

// The longest start of text that, with an ellipsis, fits width at the font
// size; the text itself when it fits whole.
std::wstring FitTitle(const std::wstring& text, double width, double fontSize);

// Binds a title (or a list entry, whose Title it takes) to a text block of
// the converter's width; the binding's parameter is the font size (15 when
// none). An entry without a title shows what the fallback gives it.
class TitleFitConverter : public ui::IValueConverter {
public:
    double Width() const { return width_; }
    void SetWidth(double w) { width_ = w; }
    void SetFallback(std::function<std::wstring(const ui::Inspectable&)> f) { fallback_ = std::move(f); }
    ui::Inspectable Convert(const ui::Inspectable& value, const std::string& targetType,
                            const ui::Inspectable& parameter, const std::wstring& language) override;
    ui::Inspectable ConvertBack(const ui::Inspectable& value, const std::string& targetType,
                                const ui::Inspectable& parameter, const std::wstring& language) override;

private:
    double width_ = 100;
    std::function<std::wstring(const ui::Inspectable&)> fallback_;
};

// Sizes the thumbnail cells a list makes ("thumbCell", "thumbImage" and
// "thumbTitle" of its item template) to the thumbnail; the token of the
// handler, to be removed with it.
ui::EventToken SizeThumbnailCells(ui::ListViewBase& list, int32_t thumbWidth, int32_t thumbHeight, int32_t padding);

// Numbers a catalogue item without a name in the selected group: "kind n".
std::function<std::wstring(const ui::Inspectable&)> NumberedInSelectedGroup(const std::wstring& kind);

// The title of the built-in catalogue group, which has none of its own.
std::wstring BuiltInGroupTitle(const ui::Inspectable& group);

// Lets page markup name the converter.
void RegisterCatalogTitleTypes();

}  // namespace Velmora_
