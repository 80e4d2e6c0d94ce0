// Handler tables of a page's markup: each row names an element and what its
// event does, so that a page's wiring reads as one table per event kind.
#pragma once

#include <functional>
#include <initializer_list>

#include "platform/ui/App.h"
#include "platform/ui/Elements.h"

namespace Velmora_::wiring {

struct OnClick {
    const char* name;
    std::function<void()> run;
};
// Checked, or with both: Checked (true) and Unchecked (false).
struct OnCheck {
    const char* name;
    std::function<void(bool)> run;
    bool both = false;
};
struct OnValue {
    const char* name;
    std::function<void(double)> run;
};
struct OnItem {
    const char* name;
    std::function<void(const ui::Inspectable&)> run;
};
// A one-finger drag (translation); the event is marked handled.
struct OnDrag {
    const char* name;
    std::function<void(const ui::ManipulationDelta&)> run;
};

void Clicks(ui::Page& page, std::initializer_list<OnClick> rows);
void Checks(ui::Page& page, std::initializer_list<OnCheck> rows);
void Values(ui::Page& page, std::initializer_list<OnValue> rows);
void Items(ui::Page& page, std::initializer_list<OnItem> rows);
void Drags(ui::Page& page, std::initializer_list<OnDrag> rows);

}  // namespace Velmora_::wiring
