// Constructor wiring as tables: each row names an element of the page's
// markup and the page's handler for one of its events.
#pragma once

#include <initializer_list>

#include "platform/ui/Controls.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

// The member pointer is formed where the table is written, so a page can list its private handlers
// from its own constructor.
template <class Page>
struct Wiring {
    // Must match a name in the page's markup and an element of the type the function looks up, as
    // the result is used directly.
    const char* element;
    void (Page::*handler)();
};

// The lambda copies the handler out of the row, since the table is gone once the call returns. It
// keeps the plain page pointer, so the page must outlive the events.
template <class Page>
void WireClicks(Page* page, std::initializer_list<Wiring<Page>> table) {
    for (const auto& row : table)
        page->template FindName<ui::ButtonBase>(row.element)->Click +=
            [page, h = row.handler](const ui::Inspectable&, ui::RoutedEventArgs&) { (page->*h)(); };
}

// Fires on checking only; unchecking needs its own row in WireUnchecked.
template <class Page>
void WireChecked(Page* page, std::initializer_list<Wiring<Page>> table) {
    for (const auto& row : table)
        page->template FindName<ui::ToggleButton>(row.element)->Checked +=
            [page, h = row.handler](const ui::Inspectable&, ui::RoutedEventArgs&) { (page->*h)(); };
}

template <class Page>
void WireUnchecked(Page* page, std::initializer_list<Wiring<Page>> table) {
    for (const auto& row : table)
        page->template FindName<ui::ToggleButton>(row.element)->Unchecked +=
            [page, h = row.handler](const ui::Inspectable&, ui::RoutedEventArgs&) { (page->*h)(); };
}

// Popups pass EventArgs rather than RoutedEventArgs, hence the different lambda.
template <class Page>
void WireOpened(Page* page, std::initializer_list<Wiring<Page>> table) {
    for (const auto& row : table)
        page->template FindName<ui::Popup>(row.element)->Opened +=
            [page, h = row.handler](const ui::Inspectable&, ui::EventArgs&) { (page->*h)(); };
}

template <class Page>
void WireClosed(Page* page, std::initializer_list<Wiring<Page>> table) {
    for (const auto& row : table)
        page->template FindName<ui::Popup>(row.element)->Closed +=
            [page, h = row.handler](const ui::Inspectable&, ui::EventArgs&) { (page->*h)(); };
}

}  // namespace Velmora_
