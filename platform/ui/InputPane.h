// The on-screen keyboard: the part of the window it covers while shown.
// The text box shows and hides it; pages listen to keep their content clear.
#pragma once

#include <memory>

#include "platform/ui/Core.h"

namespace ui {

struct InputPaneVisibilityEventArgs {
    ui::Rect OccludedRect;
    bool EnsuredFocusedElementInView = false;
};

class InputPane : public Object {
public:
    static std::shared_ptr<InputPane> GetForCurrentView();
    TypedEvent<InputPaneVisibilityEventArgs> Showing, Hiding;
    ui::Rect OccludedRect() const { return occluded_; }
    // What the system does when the keyboard comes and goes.
    void Show(ui::Rect occluded);
    void Hide();

private:
    ui::Rect occluded_;
};

}  // namespace ui
