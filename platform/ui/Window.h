// The app window: content, bounds, activation, its dispatcher, the open
// popups, focus and the routing of pointer, tap and manipulation input.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/Threading.h"
#include "platform/ui/Elements.h"

namespace ui {

struct WindowSizeChangedEventArgs {
    Size NewSize;
    bool Handled = false;
};

struct WindowActivatedEventArgs {};

class Window : public Object, public ElementHost {
public:
    // The window of the app (made on first use, 480 x 800).
    static std::shared_ptr<Window> Current();
    // Replaces the current window (tests start from a fresh one).
    static void SetCurrent(std::shared_ptr<Window> w);
    // The current window without making one.
    static std::shared_ptr<Window> Peek();

    Window();
    UIElementPtr Content() const { return content_; }
    void SetContent(const UIElementPtr& c);
    Rect Bounds() const override { return bounds_; }
    // Raises SizeChanged when the size changes.
    void SetBounds(Rect r);
    TypedEvent<WindowSizeChangedEventArgs> SizeChanged;
    void Activate();
    int ActivationCount() const { return activations_; }
    TypedEvent<WindowActivatedEventArgs> Activated;
    // The UI thread's dispatcher.
    std::shared_ptr<platform::CoreDispatcher> Dispatcher() const { return dispatcher_; }
    void SetDispatcher(std::shared_ptr<platform::CoreDispatcher> d) { dispatcher_ = std::move(d); }

    // Popups open in this window, in the order they opened.
    std::vector<PopupPtr> OpenPopups();
    void OnPopupOpened(const PopupPtr& p) override;
    void OnPopupClosed(Popup* p) override;

    // The element that input at the point goes to (window coordinates).
    UIElementPtr HitTest(Point p) override;

    // Raised for each change of an element's property that affects its
    // drawing or layout, so a painter knows what to draw again.
    Event<UIElement&, const PropertyInfo&> VisualChanged;
    void OnVisualChanged(UIElement& e, const PropertyInfo& property) override {
        ++visualSerial_;
        VisualChanged(e, property);
    }
    // Counts the changes to what the window shows: its elements' looks, its
    // content, size and open popups. A painter that saw the same count (and
    // no layout pass since) may show its last frame again.
    uint64_t VisualSerial() const { return visualSerial_; }
    void InvalidateVisual() { ++visualSerial_; }

    // Pointer input at window coordinates.
    void PointerPressed(Point p, uint32_t pointerId = 1);
    void PointerMoved(Point p, uint32_t pointerId = 1);
    void PointerReleased(Point p, uint32_t pointerId = 1);
    // A press at the point that goes to the given element (the driver's
    // actions on elements found by name), as if it were under the point.
    void PointerPressedOn(const UIElementPtr& target, Point p, uint32_t pointerId = 1);
    // A press and release at one point: pointer events, then Tapped.
    void Tap(Point p);
    // One manipulation step on the element under the point that takes
    // manipulations (ManipulationMode other than None and System).
    void Manipulate(Point at, const ManipulationDelta& delta);
    // One manipulation step on the given element (the driver's gestures on
    // elements found by name), at its centre; false when it takes none.
    bool ManipulateElement(const UIElementPtr& element, const ManipulationDelta& delta);

    bool CapturePointer(const UIElementPtr& e, uint32_t pointerId) override;
    void ReleasePointerCapture(const UIElement* e, uint32_t pointerId) override;
    UIElementPtr PointerCaptor(uint32_t pointerId) const;

    // A key press and release, routed from the focused element (else the
    // content) to the root.
    void KeyDown(VirtualKey key, VirtualKeyModifiers modifiers = VirtualKeyModifiers::None);
    void KeyUp(VirtualKey key, VirtualKeyModifiers modifiers = VirtualKeyModifiers::None);
    // The back button: raises BackRequested, then, unless a handler took it,
    // asks the content (the shown page). True when someone handled it;
    // otherwise nothing happens. An Escape no element uses presses it.
    bool RequestBack();
    TypedEvent<BackRequestedEventArgs> BackRequested;
    // The keys held, as the last key event or the host reported them; pointer
    // events carry them.
    VirtualKeyModifiers KeyModifiers() const { return modifiers_; }
    void SetKeyModifiers(VirtualKeyModifiers m) { modifiers_ = m; }

    // Lays out the content and the open popups, as each frame does before it
    // is drawn (the test driver does it whenever it runs the dispatcher).
    void UpdateLayout();

    UIElementPtr FocusedElement() const { return focused_.lock(); }
    bool SetFocus(const UIElementPtr& e, FocusState how) override;

private:
    struct PointerState {
        bool inContact = false;
        bool dismissing = false;  // the press closed a light-dismiss popup
        Point pressPoint;
        Point lastPoint;
        std::weak_ptr<UIElement> pressed;
        std::weak_ptr<UIElement> captor;
        std::weak_ptr<UIElement> manipulated;
        bool manipulating = false;
        ManipulationDelta cumulative;
        std::vector<std::weak_ptr<UIElement>> hover;
    };
    UIElementPtr Target(Point p, uint32_t pointerId);
    void UpdateHover(PointerState& s, const UIElementPtr& target, Point p, uint32_t id);
    void RaiseManipulationDelta(const UIElementPtr& element, Point at, const ManipulationDelta& delta,
                                const ManipulationDelta& cumulative);

    UIElementPtr content_;
    Rect bounds_{0, 0, 480, 800};
    int activations_ = 0;
    std::shared_ptr<platform::CoreDispatcher> dispatcher_;
    std::vector<std::weak_ptr<Popup>> popups_;
    std::weak_ptr<UIElement> focused_;
    std::map<uint32_t, PointerState> pointers_;
    uint64_t visualSerial_ = 1;
    VirtualKeyModifiers modifiers_ = VirtualKeyModifiers::None;
};
using WindowPtr = std::shared_ptr<Window>;

}  // namespace ui
