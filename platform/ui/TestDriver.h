// Drives the UI layer from tests: a fresh window, app and clock with the
// scriptable services; user actions on elements found by name; input at
// points; window size; suspension; time; the dispatcher and the pool; and
// views of the current page, its parameter, properties, popups and begun
// storyboards. Lookups of missing elements throw std::logic_error.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/App.h"
#include "platform/ui/Items.h"
#include "platform/ui/Services.h"

namespace ui {

class TestDriver {
public:
    // Makes `app` current (may be null), a new 480 x 800 window bound to the
    // calling thread's dispatcher, a clock at 0 and scripted services.
    explicit TestDriver(std::shared_ptr<Application> app = nullptr);
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    WindowPtr Window() const { return window_; }
    std::shared_ptr<Application> App() const { return app_; }
    ScriptedPickerService& Pickers() { return *pickers_; }
    RecordingShareService& Shares() { return *shares_; }
    RecordingLauncher& Launches() { return *launcher_; }
    TestCameraService& Camera() { return *camera_; }
    // Makes the camera service report no device, like this machine.
    void RemoveCamera();

    // Activations, delivered as the system does.
    void Launch(const std::wstring& arguments = L"");
    void Activate(IActivatedEventArgs& args);

    // The window's frame (or null), its page and navigation parameter.
    FramePtr RootFrame() const;
    PagePtr CurrentPage() const;
    std::string CurrentPageType() const;
    Inspectable CurrentParameter() const;

    // Finds a named element or resource in the current page, else in the
    // window's content, else in the open popups.
    Inspectable FindObject(const std::string& name) const;
    UIElementPtr Find(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> Find(const std::string& name) const {
        auto o = std::dynamic_pointer_cast<T>(FindObject(name));
        if (!o) throw std::logic_error("\"" + name + "\" is not of the asked type");
        return o;
    }

    // User actions by name. Each returns false when the element cannot take
    // it, like a user who cannot reach it: collapsed, disabled, inside a
    // closed popup, or covered by an open popup (a busy overlay) that it is
    // not part of.
    bool Click(const std::string& name);
    // Clicks until the toggle shows the state (false: a radio button cannot be unchecked).
    bool Check(const std::string& name, bool checked);
    // Presses the slider where the value lies, as a finger does, and
    // releases it: the press marks the pointer handled and sets the value
    // (snapped to the step); PointerReleased reaches handlers added with
    // handledEventsToo.
    bool SetSlider(const std::string& name, double value);
    // Focuses the box (GotFocus) and types the text (TextChanged).
    bool SetText(const std::string& name, const std::wstring& text);
    // Focuses the box (unless it has the focus) and types at its caret, as
    // keys do: the text replaces the selection.
    bool TypeText(const std::string& name, const std::wstring& text);
    // Focuses the element and presses and releases the key on it.
    bool PressKey(const std::string& name, VirtualKey key, VirtualKeyModifiers modifiers = VirtualKeyModifiers::None);
    // The back button, as Escape presses it; true when the page handled it.
    bool PressBack() { return window_->RequestBack(); }
    // Moves the focus to the element (false when it cannot take focus), or
    // away from every element for an empty name (LostFocus).
    bool Focus(const std::string& name);
    bool Select(const std::string& name, int index);
    bool ClickItem(const std::string& listName, std::size_t index);
    bool DragItem(const std::string& listName, std::size_t from, std::size_t to);
    // Drags an item of the list to a window point (see ListViewBase::DragItemTo).
    bool DragItemTo(const std::string& listName, std::size_t from, Point windowPoint);
    // A tap at the centre of the element.
    bool TapElement(const std::string& name);
    // One manipulation step on the element itself (whatever lies over it);
    // false when it cannot be reached or takes no manipulations.
    bool ManipulateElement(const std::string& name, const ManipulationDelta& delta);

    // Input at window points.
    void Tap(Point p) { window_->Tap(p); }
    void Press(Point p, uint32_t id = 1) { window_->PointerPressed(p, id); }
    void Move(Point p, uint32_t id = 1) { window_->PointerMoved(p, id); }
    void Release(Point p, uint32_t id = 1) { window_->PointerReleased(p, id); }
    void Manipulate(Point at, const ManipulationDelta& delta) { window_->Manipulate(at, delta); }
    void Manipulate(Point at, Point translation);
    // The window point of an element's local point.
    Point PointOf(const std::string& name, Point local = {kNaN, kNaN}) const;

    void Resize(double width, double height);
    std::shared_ptr<SuspendingOperation> Suspend();
    void Resume();

    // Advances the clock one due tick or storyboard end at a time, running the
    // dispatcher work posted by each before the next.
    void Advance(TimeSpan by);
    // Runs the dispatcher and the pool until both are idle; false on timeout.
    bool RunUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    Inspectable Property(const std::string& name, const std::string& property) const;
    std::vector<PopupPtr> OpenPopups() const { return window_->OpenPopups(); }
    bool IsPopupOpen(const std::string& name) const;
    std::vector<StoryboardPtr> BegunStoryboards() const { return Clock::Current().BegunStoryboards(); }
    // Names of the storyboards begun so far, in order.
    std::vector<std::string> BegunStoryboardNames() const;

private:
    bool Reachable(const UIElementPtr& e) const;
    bool CoveredByPopup(const UIElementPtr& e) const;
    std::shared_ptr<Application> app_;
    WindowPtr window_;
    std::shared_ptr<ScriptedPickerService> pickers_;
    std::shared_ptr<RecordingShareService> shares_;
    std::shared_ptr<RecordingLauncher> launcher_;
    std::shared_ptr<TestCameraService> camera_;
};

}  // namespace ui
