/*
 * Keeps the app's current window and turns pointer, key and manipulation input into events on its
 * elements. A pointer event goes to the element that captured the pointer, else to the one a hit
 * test finds, and then along that element's route. A press records per pointer id what was
 * pressed, where, and which element takes manipulations; moves and the release work from that
 * record, so without a press there is neither tap nor manipulation. Focus decides where keys go,
 * and the content stands in when nothing has it. Changes to content, bounds and popups raise the
 * visual serial that painters compare.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ui {

UIElementPtr HitTestTopmost(const UIElementPtr& root, Point windowPoint, bool skipPopups);

namespace {
// Worker threads reach the window too (to post to its dispatcher).
std::mutex& WindowMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<Window>& CurrentWindow() {
    static std::shared_ptr<Window> w;
    return w;
}
// The distance, in window coordinates, that parts a tap from a manipulation: a move of (6, 8) is
// exactly 10 and starts one, while a tap needs less than 10.
constexpr double kTapSlop = 10;
}  // namespace

// The window is made under the lock, so two threads asking first at the same time get the same
// one.
std::shared_ptr<Window> Window::Current() {
    std::lock_guard<std::mutex> lock(WindowMutex());
    auto& w = CurrentWindow();
    if (!w) w = std::make_shared<Window>();
    return w;
}

void Window::SetCurrent(std::shared_ptr<Window> w) {
    // Declared outside the locked block so that the old window is destroyed after the mutex is
    // released. Its destruction could otherwise come back to Current or Peek and wait on a mutex
    // this thread already holds.
    std::shared_ptr<Window> old;
    {
        std::lock_guard<std::mutex> lock(WindowMutex());
        old = std::move(CurrentWindow());
        CurrentWindow() = std::move(w);
    }
}

std::shared_ptr<Window> Window::Peek() {
    std::lock_guard<std::mutex> lock(WindowMutex());
    return CurrentWindow();
}

Window::Window() : dispatcher_(platform::CoreDispatcher::Main()) {}

// Setting the same content again does nothing, so its elements are not unloaded and loaded anew.
void Window::SetContent(const UIElementPtr& c) {
    if (content_ == c) return;
    ++visualSerial_;
    auto old = content_;
    if (old) {
        old->hostSize_.reset();
        old->InvalidateMeasure();
    }
    // Switched before the old content hears that it is unloaded, so a handler asking for Content
    // gets the new one. The old content keeps its owner window until its handlers have run, and
    // the local pointer keeps it alive that long.
    content_ = c;
    if (old) {
        old->RaiseUnloaded();
        old->SetOwnerWindow({});
    }
    if (content_) {
        // The size and the owner are in place before RaiseLoaded, so that loaded handlers can use
        // both.
        content_->hostSize_ = Size{bounds_.Width, bounds_.Height};
        content_->InvalidateMeasure();
        // Empty for a window not held by a shared pointer: its elements then have no window.
        content_->SetOwnerWindow(std::weak_ptr<ElementHost>(std::static_pointer_cast<Window>(weak_from_this().lock())));
        content_->RaiseLoaded();
    }
}

void Window::UpdateLayout() {
    if (content_) content_->UpdateLayout();
    // OpenPopups returns a list of its own, so a popup opening or closing during layout does not
    // disturb the loop.
    for (auto& p : OpenPopups())
        if (p) p->UpdateLayout();
}

void Window::SetBounds(Rect r) {
    // Compared before bounds_ is overwritten. A window that only moves raises the visual serial
    // but not SizeChanged.
    const bool resized = r.Width != bounds_.Width || r.Height != bounds_.Height;
    if (!(r == bounds_)) ++visualSerial_;
    bounds_ = r;
    if (content_) {
        content_->hostSize_ = Size{r.Width, r.Height};
        content_->InvalidateMeasure();
    }
    if (resized) {
        WindowSizeChangedEventArgs e;
        e.NewSize = {r.Width, r.Height};
        // Raised last, when Bounds and the content's host size already hold the new values. The
        // sender is null for a window not held by a shared pointer.
        SizeChanged(weak_from_this().lock(), e);
    }
}

void Window::Activate() {
    ++activations_;
    WindowActivatedEventArgs e;
    Activated(weak_from_this().lock(), e);
}

std::vector<PopupPtr> Window::OpenPopups() {
    std::vector<PopupPtr> out;
    for (auto& w : popups_)
        if (auto p = w.lock(); p && p->IsOpen()) out.push_back(p);
    return out;
}

void Window::OnPopupOpened(const PopupPtr& p) {
    // Taking the popup out first keeps it in the list once and moves it to the end, which is the
    // top: with A and B open, opening A again gives B, A.
    OnPopupClosed(p.get());
    popups_.push_back(p);
    ++visualSerial_;
}

// Also drops the entries of popups that no longer exist.
void Window::OnPopupClosed(Popup* p) {
    ++visualSerial_;
    popups_.erase(std::remove_if(popups_.begin(), popups_.end(),
                                 [p](const std::weak_ptr<Popup>& w) {
                                     auto s = w.lock();
                                     return !s || s.get() == p;
                                 }),
                  popups_.end());
}

namespace {
// A popup counts as shown when it is in this window's tree (not inside a
// collapsed element or a closed popup) or in no tree.
bool ShownIn(const PopupPtr& p, const UIElementPtr& content) {
    UIElementPtr root = p;
    while (auto up = root->Parent()) {
        if (up->Visibility() != Visibility::Visible) return false;
        if (auto outer = std::dynamic_pointer_cast<Popup>(up); outer && !outer->IsOpen()) return false;
        root = up;
    }
    return root == content || root == p;
}
}  // namespace

UIElementPtr Window::HitTest(Point p) {
    auto popups = OpenPopups();
    // From the last opened to the first, so the upper popup wins. A point that misses a popup's
    // child falls through to the popups below it and at last to the content.
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        auto& popup = *it;
        if (!popup->Child() || !ShownIn(popup, content_)) continue;
        if (auto hit = HitTestTopmost(popup->Child(), p, true)) return hit;
    }
    if (!content_) return nullptr;
    return HitTestTopmost(content_, p, true);
}

namespace {

// Walks the route in order, and at each element runs the class handler before the element's event.
// Once Handled is set the remaining class handlers are skipped, while Invoke is still called for
// each element. The route holds shared pointers, so handlers may take elements out of the tree
// during the walk.
template <class Args>
void Raise(const std::vector<UIElementPtr>& route, RoutedEvent<Args> UIElement::*ev, void (UIElement::*cls)(Args&),
           Args& args) {
    for (auto& e : route) {
        if (cls && !args.Handled) (e.get()->*cls)(args);
        (e.get()->*ev).Invoke(e, args);
    }
}

PointerRoutedEventArgs PointerArgs(const UIElementPtr& source, Point p, uint32_t id, bool inContact,
                                   VirtualKeyModifiers modifiers) {
    PointerRoutedEventArgs a;
    a.KeyModifiers = modifiers;
    a.OriginalSource = source;
    a.WindowPosition = p;
    a.Pointer = {id, inContact, PointerDeviceType::Touch};
    return a;
}

// ManipulationMode other than None and System.
bool TakesManipulations(const UIElement& e) {
    const uint32_t mode = e.ManipulationMode();
    return mode != ManipulationModes::None && mode != ManipulationModes::System;
}

// For events no element handles in its class.
template <class Args>
void Raise(const std::vector<UIElementPtr>& route, RoutedEvent<Args> UIElement::*ev, Args& args) {
    // The cast gives the null a member pointer type; from a bare nullptr the handler's type could
    // not be deduced.
    Raise(route, ev, static_cast<void (UIElement::*)(Args&)>(nullptr), args);
}

}  // namespace

UIElementPtr Window::Target(Point p, uint32_t pointerId) {
    // Makes a record for an id seen for the first time. A map keeps references to its entries
    // valid when others are added, so callers can hold their own PointerState across this call and
    // across handlers.
    auto& s = pointers_[pointerId];
    if (auto c = s.captor.lock()) return c;
    return HitTest(p);
}

// Compares the route under the pointer with the one remembered and raises events only for the
// difference. Moving between two buttons of one panel exits the first and enters the second; the
// panel is in both routes and hears nothing. Exits run from the element outwards, entries from the
// root inwards. A null target exits everything.
void Window::UpdateHover(PointerState& s, const UIElementPtr& target, Point p, uint32_t id) {
    std::vector<UIElementPtr> now = target ? EventRoute(target) : std::vector<UIElementPtr>{};
    std::vector<UIElementPtr> before;
    for (auto& w : s.hover)
        if (auto e = w.lock()) before.push_back(e);
    auto contains = [](const std::vector<UIElementPtr>& v, const UIElementPtr& e) {
        return std::find(v.begin(), v.end(), e) != v.end();
    };
    for (auto& e : before) {
        if (contains(now, e)) continue;
        auto a = PointerArgs(e, p, id, s.inContact, modifiers_);
        e->PointerExited.Invoke(e, a);
    }
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        if (contains(before, *it)) continue;
        auto a = PointerArgs(*it, p, id, s.inContact, modifiers_);
        (*it)->PointerEntered.Invoke(*it, a);
    }
    s.hover.clear();
    for (auto& e : now) s.hover.push_back(e);
}

void Window::PointerPressed(Point p, uint32_t id) {
    // A press outside the topmost light-dismiss popup closes it and goes no further.
    auto popups = OpenPopups();
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        auto& popup = *it;
        if (!popup->Child() || !ShownIn(popup, content_)) continue;
        // A press inside a popup ends the search and is routed normally. A popup that is missed
        // but has no light dismiss is passed over, and the one below it is tried.
        if (HitTestTopmost(popup->Child(), p, true)) break;
        if (!popup->IsLightDismissEnabled()) continue;
        auto& s = pointers_[id];
        s.inContact = true;
        // Makes PointerMoved and PointerReleased swallow the rest of this finger's input, so the
        // element beneath the closed popup gets no release or tap without a press.
        s.dismissing = true;
        popup->SetIsOpen(false);
        return;
    }
    PointerPressedOn(Target(p, id), p, id);
}

// Starts a new record for the finger. The element to manipulate is the first on the route that
// takes manipulations, and focus goes to the first focusable one. A press on nothing still clears
// the hover and the previous press, but leaves the focus where it was.
void Window::PointerPressedOn(const UIElementPtr& target, Point p, uint32_t id) {
    auto& s = pointers_[id];
    s.inContact = true;
    s.pressPoint = s.lastPoint = p;
    s.manipulating = false;
    s.cumulative = {};
    UpdateHover(s, target, p, id);
    s.pressed = target;
    s.manipulated.reset();
    if (!target) return;
    auto route = EventRoute(target);
    for (auto& e : route) {
        if (TakesManipulations(*e)) {
            s.manipulated = e;
            break;
        }
    }
    for (auto& e : route) {
        if (e->IsFocusable()) {
            SetFocus(e, FocusState::Pointer);
            break;
        }
    }
    auto a = PointerArgs(target, p, id, true, modifiers_);
    Raise(route, &UIElement::PointerPressed, &UIElement::OnPointerPressed, a);
}

void Window::PointerMoved(Point p, uint32_t id) {
    auto& s = pointers_[id];
    if (s.dismissing) return;
    // Kept before lastPoint is overwritten, since the deltas below are steps from the previous
    // position.
    const Point last = s.lastPoint;
    s.lastPoint = p;
    auto target = Target(p, id);
    UpdateHover(s, target, p, id);
    if (target) {
        auto a = PointerArgs(target, p, id, s.inContact, modifiers_);
        Raise(EventRoute(target), &UIElement::PointerMoved, &UIElement::OnPointerMoved, a);
    }
    if (s.inContact) {
        if (auto m = s.manipulated.lock()) {
            // A second finger on the same element: a pinch and turn about the other finger.
            PointerState* other = nullptr;
            for (auto& [oid, o] : pointers_)
                if (oid != id && o.inContact && !o.dismissing && o.manipulated.lock() == m) other = &o;
            if (other) {
                const Point b = other->lastPoint;
                const double d0 = std::hypot(last.X - b.X, last.Y - b.Y), d1 = std::hypot(p.X - b.X, p.Y - b.Y);
                // Started is raised once for the pair; marking both fingers as manipulating below
                // also keeps either one's release from counting as a tap.
                if (!s.manipulating && !other->manipulating) {
                    ManipulationStartedRoutedEventArgs a;
                    a.OriginalSource = m;
                    a.Position = m->LocalToRoot().Inverse().Transform({(last.X + b.X) / 2, (last.Y + b.Y) / 2});
                    Raise(EventRoute(m), &UIElement::ManipulationStarted, a);
                }
                s.manipulating = other->manipulating = true;
                ManipulationDelta d;
                // One finger moving shifts the midpoint by half its step. With the other finger at
                // (0, 0), a move from (100, 0) to (120, 0) gives a translation of 10, a scale of
                // 1.2, an expansion of 20 and no rotation.
                d.Translation = {(p.X - last.X) / 2, (p.Y - last.Y) / 2};
                d.Scale = d0 > 0 && d1 > 0 ? d1 / d0 : 1;
                double turn = (std::atan2(p.Y - b.Y, p.X - b.X) - std::atan2(last.Y - b.Y, last.X - b.X)) * 180 /
                              3.14159265358979323846;
                // Brings the turn into the range above -180 up to 180: from 170 to -170 degrees
                // the plain difference is -340, which becomes 20.
                if (turn > 180) turn -= 360;
                if (turn <= -180) turn += 360;
                d.Rotation = d0 > 0 && d1 > 0 ? turn : 0;
                d.Expansion = d1 - d0;
                s.cumulative.Translation.X += d.Translation.X;
                s.cumulative.Translation.Y += d.Translation.Y;
                s.cumulative.Scale *= d.Scale;
                s.cumulative.Rotation += d.Rotation;
                s.cumulative.Expansion += d.Expansion;
                RaiseManipulationDelta(m, {(p.X + b.X) / 2, (p.Y + b.Y) / 2}, d, s.cumulative);
                return;
            }
            const double dx = p.X - s.pressPoint.X, dy = p.Y - s.pressPoint.Y;
            // Nothing is raised until the finger has gone far enough. The first delta then covers
            // the whole way from the press point, so no distance is lost: after moves to 6 and 12
            // it is 12. Later deltas are single steps.
            if (!s.manipulating && std::hypot(dx, dy) >= kTapSlop) {
                s.manipulating = true;
                ManipulationStartedRoutedEventArgs a;
                a.OriginalSource = m;
                a.Position = m->LocalToRoot().Inverse().Transform(s.pressPoint);
                Raise(EventRoute(m), &UIElement::ManipulationStarted, a);
                ManipulationDelta d;
                d.Translation = {dx, dy};
                s.cumulative.Translation = {dx, dy};
                RaiseManipulationDelta(m, p, d, s.cumulative);
            } else if (s.manipulating) {
                ManipulationDelta d;
                d.Translation = {p.X - last.X, p.Y - last.Y};
                s.cumulative.Translation.X += d.Translation.X;
                s.cumulative.Translation.Y += d.Translation.Y;
                RaiseManipulationDelta(m, p, d, s.cumulative);
            }
        }
    }
}

void Window::PointerReleased(Point p, uint32_t id) {
    auto& s = pointers_[id];
    if (s.dismissing) {
        s.dismissing = false;
        s.inContact = false;
        return;
    }
    s.lastPoint = p;
    auto target = Target(p, id);
    // Cleared before the handlers run, so that CapturePointer refuses a capture from a release
    // handler. The target was found earlier, while the captor still held the pointer.
    s.inContact = false;
    if (target) {
        auto a = PointerArgs(target, p, id, false, modifiers_);
        Raise(EventRoute(target), &UIElement::PointerReleased, &UIElement::OnPointerReleased, a);
    }
    if (auto c = s.captor.lock()) {
        // Reset before the event, so a handler asking PointerCaptor no longer finds the element.
        s.captor.reset();
        auto a = PointerArgs(c, p, id, false, modifiers_);
        c->PointerCaptureLost.Invoke(c, a);
    }
    if (s.manipulating) {
        auto m = s.manipulated.lock();
        // The manipulation ends with its last finger.
        for (auto& [oid, o] : pointers_)
            if (m && oid != id && o.inContact && o.manipulated.lock() == m) m = nullptr;
        if (m) {
            ManipulationCompletedRoutedEventArgs a;
            a.OriginalSource = m;
            a.Cumulative = s.cumulative;
            a.Position = m->LocalToRoot().Inverse().Transform(p);
            Raise(EventRoute(m), &UIElement::ManipulationCompleted, a);
        }
    } else if (std::hypot(p.X - s.pressPoint.X, p.Y - s.pressPoint.Y) < kTapSlop) {
        // The tap belongs to the element pressed, as long as it is still shown
        // and under the finger (a click that changed the page taps nothing).
        auto pressed = s.pressed.lock();
        // Tested anew, without regard to capture, because the release handlers may have changed
        // the tree.
        auto hit = HitTest(p);
        bool stillThere = false;
        // The pressed element must be the one hit or an ancestor of it; Tapped is then routed from
        // the one hit.
        for (UIElement* e = hit.get(); e && pressed; e = e->ParentRaw())
            if (e == pressed.get()) stillThere = true;
        if (stillThere) {
            TappedRoutedEventArgs a;
            a.OriginalSource = hit;
            a.WindowPosition = p;
            Raise(EventRoute(hit), &UIElement::Tapped, &UIElement::OnTapped, a);
        }
    }
    s.manipulating = false;
    s.manipulated.reset();
    s.pressed.reset();
    // A lifted finger leaves every element it was over.
    UpdateHover(s, nullptr, p, id);
}

// Both points are the same, so the distance is 0 and counts as a tap. If the press closes a
// light-dismiss popup, the release is swallowed and nothing is tapped.
void Window::Tap(Point p) {
    PointerPressed(p, 1);
    PointerReleased(p, 1);
}

void Window::RaiseManipulationDelta(const UIElementPtr& element, Point at, const ManipulationDelta& delta,
                                    const ManipulationDelta& cumulative) {
    ManipulationDeltaRoutedEventArgs a;
    a.OriginalSource = element;
    a.Delta = delta;
    a.Cumulative = cumulative;
    // The point comes in window coordinates and is handed on in the element's own.
    a.Position = element->LocalToRoot().Inverse().Transform(at);
    Raise(EventRoute(element), &UIElement::ManipulationDeltaEvent, a);
}

// Raises the delta alone, without Started or Completed, and passes the one step as the cumulative
// value too.
void Window::Manipulate(Point at, const ManipulationDelta& delta) {
    auto target = HitTest(at);
    if (!target) return;
    for (auto& e : EventRoute(target)) {
        if (TakesManipulations(*e)) {
            RaiseManipulationDelta(e, at, delta, delta);
            return;
        }
    }
}

namespace {

KeyRoutedEventArgs RaiseKey(const UIElementPtr& source, VirtualKey key, VirtualKeyModifiers modifiers,
                            RoutedEvent<KeyRoutedEventArgs> UIElement::*ev, void (UIElement::*cls)(KeyRoutedEventArgs&)) {
    KeyRoutedEventArgs a;
    // With no focus and no content the arguments come back unhandled, so Escape still reaches
    // RequestBack.
    if (!source) return a;
    a.OriginalSource = source;
    a.Key = key;
    a.Modifiers = modifiers;
    Raise(EventRoute(source), ev, cls, a);
    return a;
}

}  // namespace

void Window::KeyDown(VirtualKey key, VirtualKeyModifiers modifiers) {
    modifiers_ = modifiers;
    const auto focused = focused_.lock();
    const auto a = RaiseKey(focused ? focused : content_, key, modifiers, &UIElement::KeyDown, &UIElement::OnKeyDown);
    if (key == VirtualKey::Escape && !a.Handled) RequestBack();
}

bool Window::RequestBack() {
    BackRequestedEventArgs e;
    BackRequested(weak_from_this().lock(), e);
    if (!e.Handled && content_) content_->OnBackPressed(e);
    return e.Handled;
}

void Window::KeyUp(VirtualKey key, VirtualKeyModifiers modifiers) {
    modifiers_ = modifiers;
    const auto focused = focused_.lock();
    RaiseKey(focused ? focused : content_, key, modifiers, &UIElement::KeyUp, nullptr);
}

bool Window::ManipulateElement(const UIElementPtr& element, const ManipulationDelta& delta) {
    if (!element) return false;
    if (!TakesManipulations(*element)) return false;
    const Rect r = element->LayoutRect();
    // The centre is taken to window coordinates because RaiseManipulationDelta expects them and
    // converts back.
    RaiseManipulationDelta(element, element->TransformToVisual(nullptr).TransformPoint({r.Width / 2, r.Height / 2}),
                           delta, delta);
    return true;
}

bool Window::CapturePointer(const UIElementPtr& e, uint32_t pointerId) {
    auto& s = pointers_[pointerId];
    // Only a finger that is down can be captured.
    if (!s.inContact) return false;
    s.captor = e;
    return true;
}

void Window::ReleasePointerCapture(const UIElement* e, uint32_t pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // Only the element holding the capture can give it up; a call from another changes nothing.
    if (it->second.captor.lock().get() == e) it->second.captor.reset();
}

UIElementPtr Window::PointerCaptor(uint32_t pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.captor.lock();
}

bool Window::SetFocus(const UIElementPtr& e, FocusState how) {
    auto old = focused_.lock();
    if (old == e) {
        // Focusing the focused element again updates how it got the focus but raises no events.
        if (e) e->SetFocusState(how);
        return true;
    }
    if (old) {
        old->SetFocusState(FocusState::Unfocused);
        old->OnLostFocus();
        RoutedEventArgs a;
        a.OriginalSource = old;
        for (auto& r : EventRoute(old)) r->LostFocus.Invoke(r, a);
    }
    // Changed between the two halves: LostFocus handlers still find the old element in
    // FocusedElement, GotFocus handlers the new one. A null element just clears the focus.
    focused_ = e;
    if (e) {
        e->SetFocusState(how);
        e->OnGotFocus();
        RoutedEventArgs a;
        a.OriginalSource = e;
        for (auto& r : EventRoute(e)) r->GotFocus.Invoke(r, a);
    }
    return true;
}

}  // namespace ui
