// Catalogue titles that fit their cell: a title wider than the cell ends in
// an ellipsis on one line.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Binding.h"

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

// Lets page markup name the converter.
void RegisterCatalogTitleTypes();

}  // namespace Velmora_
