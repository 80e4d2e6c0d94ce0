/*
 * Shortens catalogue titles to the width of a cell, sizes the cells and names entries that have no
 * title. TitleFitConverter takes the text from the bound value, turns to its fallback when that
 * text is empty, and hands the result to FitTitle. NumberedInSelectedGroup and BuiltInGroupTitle
 * have the signature of such a fallback. SizeThumbnailCells works apart from the converter, on the
 * elements inside a list's containers.
 */
#include "pages/CatalogTitles.h"

#include <memory>

#include "Data/CatalogEntry.h"
#include "Data/EffectsPageDataSource.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Markup.h"

namespace Velmora_ {

namespace {

double TextWidth(const std::wstring& text, double fontSize) {
    ui::TextFormat f;
    f.Text = text;
    f.FontSize = fontSize;
    return ui::MeasureText(f, 1e6).Width;
}

}  // namespace

std::wstring FitTitle(const std::wstring& text, double width, double fontSize) {
    if (text.empty() || TextWidth(text, fontSize) <= width) return text;
    static const std::wstring kEllipsis = L"\u2026";
    // The longest start that still fits with the ellipsis.
    std::size_t lo = 0, hi = text.size();
    // Binary search over the number of characters kept. The middle is rounded up because lo moves
    // to mid itself: with lo 3 and hi 4, rounding down would try 3 again and never end.
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (TextWidth(text.substr(0, mid) + kEllipsis, fontSize) <= width) lo = mid;
        else hi = mid - 1;
    }
    // Spaces at the cut are dropped, so "Blue sky" cut after five characters gives "Blue" and the
    // ellipsis. If no character fits, the ellipsis stands alone.
    std::wstring start = text.substr(0, lo);
    while (!start.empty() && start.back() == L' ') start.pop_back();
    return start + kEllipsis;
}

ui::Inspectable TitleFitConverter::Convert(const ui::Inspectable& value, const std::string&,
                                           const ui::Inspectable& parameter, const std::wstring&) {
    double size = 15;
    if (auto n = ui::UnboxNumber(parameter)) size = *n;
    else if (auto s = ui::Unbox<std::wstring>(parameter)) size = std::wcstod(s->c_str(), nullptr);
    // Text that is not a number is read as 0 and ends here too; the negated test also catches NaN.
    if (!(size > 0)) size = 15;
    std::wstring title;
    if (auto entry = std::dynamic_pointer_cast<::Data::TitledEntry>(value)) title = entry->Title();
    else title = ui::ToDisplayString(value);
    // The fallback gets the bound value, not the empty title, so it can look the entry up.
    if (title.empty() && fallback_) title = fallback_(value);
    return ui::Box(FitTitle(title, width_, size));
}

ui::Inspectable TitleFitConverter::ConvertBack(const ui::Inspectable& value, const std::string&, const ui::Inspectable&,
                                               const std::wstring&) {
    return value;
}

ui::EventToken SizeThumbnailCells(ui::ListViewBase& list, int32_t thumbWidth, int32_t thumbHeight, int32_t padding) {
    // The sizes are copied into the handler, so it keeps the ones given here; another thumbnail
    // size needs another handler.
    return list.ContainerContentChanging += [thumbWidth, thumbHeight, padding](
                                                const ui::Inspectable&, ui::ContainerContentChangingEventArgs& e) {
        if (e.IsGroupHeader || !e.ItemContainer) return;
        if (auto cell = e.ItemContainer->FindName("thumbCell")) {
            cell->SetWidth(thumbWidth + padding);
            cell->SetHeight(thumbHeight + padding);
        }
        if (auto image = e.ItemContainer->FindName("thumbImage")) {
            image->SetWidth(thumbWidth);
            image->SetHeight(thumbHeight);
        }
        if (auto title = e.ItemContainer->FindName("thumbTitle")) title->SetWidth(thumbWidth + padding - 8);
    };
}

std::function<std::wstring(const ui::Inspectable&)> NumberedInSelectedGroup(const std::wstring& kind) {
    return [kind](const ui::Inspectable& entry) {
        // Looked up at each call, so the number follows the group selected at that moment. The
        // first item gets 1; an entry outside the group, or no group, gives the bare kind.
        auto source = ::Data::EffectsPageDataSource::TryGetInstance();
        auto group = source ? source->SelectedGroup() : nullptr;
        const int index =
            group ? group->Items()->IndexOf(std::dynamic_pointer_cast<::Data::EffectsPageDataItem>(entry)) : -1;
        return index >= 0 ? kind + L" " + std::to_wstring(index + 1) : kind;
    };
}

std::wstring BuiltInGroupTitle(const ui::Inspectable& entry) {
    auto group = std::dynamic_pointer_cast<::Data::EffectsPageDataGroup>(entry);
    return group && group->UniqueId() == L"categoryGeneral" ? std::wstring(L"Built-in") : std::wstring();
}

void RegisterCatalogTitleTypes() {
    ui::MarkupLoader::RegisterType("TitleFitConverter", [] { return std::make_shared<TitleFitConverter>(); });
}

}  // namespace Velmora_
