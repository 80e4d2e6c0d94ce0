/*
 * Attaches a page's handler tables to its controls. Each function looks up the row's element by
 * name, copies the row's callback into the event handler and passes on just what the page needs,
 * such as the new value or the clicked item. The calls must come after the markup is loaded,
 * because the names are looked up at once.
 */
#include "pages/PageWiring.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Items.h"

namespace Velmora_::wiring {

void Clicks(ui::Page& page, std::initializer_list<OnClick> rows) {
    // The handler keeps its own copy of the callback, since the rows of the list live only until
    // this call ends.
    for (const auto& row : rows)
        page.FindName<ui::ButtonBase>(row.name)->Click += [f = row.run](const ui::Inspectable&, ui::RoutedEventArgs&) {
            f();
        };
}

void Checks(ui::Page& page, std::initializer_list<OnCheck> rows) {
    for (const auto& row : rows) {
        auto toggle = page.FindName<ui::ToggleButton>(row.name);
        toggle->Checked += [f = row.run](const ui::Inspectable&, ui::RoutedEventArgs&) { f(true); };
        if (row.both)
            toggle->Unchecked += [f = row.run](const ui::Inspectable&, ui::RoutedEventArgs&) { f(false); };
    }
}

void Values(ui::Page& page, std::initializer_list<OnValue> rows) {
    for (const auto& row : rows)
        page.FindName<ui::Slider>(row.name)->ValueChanged +=
            [f = row.run](const ui::Inspectable&, ui::RangeBaseValueChangedEventArgs& e) { f(e.NewValue); };
}

void Items(ui::Page& page, std::initializer_list<OnItem> rows) {
    for (const auto& row : rows)
        page.FindName<ui::ListViewBase>(row.name)->ItemClick +=
            [f = row.run](const ui::Inspectable&, ui::ItemClickEventArgs& e) { f(e.ClickedItem); };
}

void Drags(ui::Page& page, std::initializer_list<OnDrag> rows) {
    for (const auto& row : rows) {
        auto e = page.FindName<ui::UIElement>(row.name);
        // The mode must allow both axes, as manipulation events arrive only for the modes set.
        e->SetManipulationMode(ui::ManipulationModes::TranslateX | ui::ManipulationModes::TranslateY);
        e->ManipulationDeltaEvent += [f = row.run](const ui::Inspectable&, ui::ManipulationDeltaRoutedEventArgs& a) {
            a.Handled = true;
            f(a.Delta);
        };
    }
}

}  // namespace Velmora_::wiring
