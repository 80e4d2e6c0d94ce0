/*
 * Plays the part of the user and the system for a UI test, on one thread and with a clock that the
 * test moves. The constructor installs a fresh window, clock and services as the current ones, and
 * the destructor clears them, so two drivers alive at once would disturb each other. Actions look
 * up an element by name, ask Reachable whether a user could get at it, and then call the element
 * or the window. An action returns false when the user could not do it, while a wrong name or type
 * throws. Work posted by an action may stay queued until Advance or RunUntilIdle runs the
 * dispatcher.
 */
#include "platform/ui/TestDriver.h"

#include <stdexcept>

namespace ui {

TestDriver::TestDriver(std::shared_ptr<Application> app) : app_(std::move(app)) {
    // The old clock and services are dropped before the new ones are registered, so nothing left
    // by an earlier driver carries over.
    Clock::Current().Reset();
    Services::Reset();
    pickers_ = std::make_shared<ScriptedPickerService>();
    shares_ = std::make_shared<RecordingShareService>();
    launcher_ = std::make_shared<RecordingLauncher>(false);
    camera_ = std::make_shared<TestCameraService>();
    Services::SetPickers(pickers_);
    Services::SetShare(shares_);
    Services::SetLauncher(launcher_);
    Services::SetCamera(camera_);
    ApplicationView::GetForCurrentView().Reset();
    StatusBar::GetForCurrentView().Reset();
    // The ui:: prefix is needed because the member function Window() hides the class name here.
    window_ = std::make_shared<ui::Window>();
    window_->Dispatcher()->BindToCurrentThread();
    // The window is bound to its thread and made current before the application starts, so startup
    // code can already use it.
    ui::Window::SetCurrent(window_);
    Application::Start(app_);
}

// Empties the window while it is still current, then clears the shared state the constructor set
// up.
TestDriver::~TestDriver() {
    Clock::Current().Reset();
    window_->SetContent(nullptr);
    ui::Window::SetCurrent(nullptr);
    Application::Reset();
    Services::Reset();
}

void TestDriver::RemoveCamera() { camera_->devices.clear(); }

void TestDriver::Launch(const std::wstring& arguments) {
    LaunchActivatedEventArgs args;
    args.Arguments = arguments;
    Activate(args);
}

void TestDriver::Activate(IActivatedEventArgs& args) {
    // A driver without an application can still drive its window, but activation, suspension and
    // resuming throw.
    if (!app_) throw std::logic_error("no application");
    app_->Activate(args);
}

// Null when the window is empty or its content is not a Frame. CurrentPage, CurrentPageType and
// CurrentParameter build on this and give null or an empty string in that case.
FramePtr TestDriver::RootFrame() const { return std::dynamic_pointer_cast<Frame>(window_->Content()); }

PagePtr TestDriver::CurrentPage() const {
    auto f = RootFrame();
    return f ? f->CurrentPage() : nullptr;
}

std::string TestDriver::CurrentPageType() const {
    auto f = RootFrame();
    return f ? f->CurrentSourcePageType() : "";
}

Inspectable TestDriver::CurrentParameter() const {
    auto p = CurrentPage();
    return p ? p->NavigationParameter() : nullptr;
}

// The first match wins, so a name in the current page hides the same name in a popup. Closed
// popups are not searched through the popup list.
Inspectable TestDriver::FindObject(const std::string& name) const {
    if (auto p = CurrentPage())
        if (auto o = p->FindObject(name)) return o;
    if (auto c = window_->Content())
        if (auto o = c->FindObject(name)) return o;
    for (auto& popup : window_->OpenPopups()) {
        if (popup->Name() == name) return popup;
        if (auto c = popup->Child())
            if (auto o = c->FindObject(name)) return o;
    }
    throw std::logic_error("no element named \"" + name + "\"");
}

UIElementPtr TestDriver::Find(const std::string& name) const { return Find<UIElement>(name); }

// Needs a non-null element, which Find ensures by throwing. Visibility is checked on the element
// and its whole parent chain, as one collapsed ancestor hides everything below it.
bool TestDriver::Reachable(const UIElementPtr& e) const {
    for (UIElement* p = e.get(); p; p = p->ParentRaw()) {
        if (p->Visibility() != Visibility::Visible) return false;
        // The element itself is exempt: a closed popup asked for by name is not refused here, only
        // things inside one.
        if (auto popup = dynamic_cast<Popup*>(p); popup && popup != e.get() && !popup->IsOpen()) return false;
    }
    return e->IsEffectivelyEnabled() && !CoveredByPopup(e);
}

// Tests just the centre of the element. A 100 x 40 button placed at (20, 300) is probed at (70,
// 320), so a popup over its edge alone does not count as cover.
bool TestDriver::CoveredByPopup(const UIElementPtr& e) const {
    const Rect r = e->LayoutRect();
    const Point centre = e->TransformToVisual(nullptr).TransformPoint({r.Width / 2, r.Height / 2});
    auto hit = window_->HitTest(centre);
    if (!hit) return false;
    auto within = [](UIElement* inner, const UIElement* outer) {
        for (UIElement* p = inner; p; p = p->ParentRaw())
            if (p == outer) return true;
        return false;
    };
    // A hit on the element or on one of its descendants, such as the text in a button, means
    // nothing covers it.
    if (within(hit.get(), e.get())) return false;
    // The popup the hit lies in, if any; content elements do not count.
    for (UIElement* p = hit.get(); p; p = p->ParentRaw())
        if (auto popup = dynamic_cast<Popup*>(p)) return !within(e.get(), popup);
    return false;
}

bool TestDriver::Click(const std::string& name) {
    auto b = Find<ButtonBase>(name);
    if (!Reachable(b)) return false;
    b->OnClick();
    return true;
}

bool TestDriver::Check(const std::string& name, bool checked) {
    auto t = Find<ToggleButton>(name);
    if (!Reachable(t)) return false;
    // A user cannot uncheck a radio button; clicking only checks it.
    if (!checked && dynamic_cast<RadioButton*>(t.get())) return t->IsChecked() != true;
    // Three clicks are enough to go round the states of a three-state toggle. The limit also ends
    // the loop when a click handler keeps setting the state back.
    for (int i = 0; i < 3 && t->IsChecked() != checked; ++i) t->OnClick();
    return t->IsChecked() == checked;
}

bool TestDriver::SetSlider(const std::string& name, double value) {
    auto s = Find<Slider>(name);
    if (!Reachable(s)) return false;
    const Point at = s->TransformToVisual(nullptr).TransformPoint(s->PointForValue(value));
    window_->PointerPressedOn(s, at);
    // The position can miss the value by rounding; the finger settles on it.
    if (s->Value() != std::max(s->Minimum(), std::min(s->Maximum(), s->Snap(value)))) s->SetValueByUser(value);
    window_->PointerReleased(at);
    return true;
}

bool TestDriver::SetText(const std::string& name, const std::wstring& text) {
    auto t = Find<TextBox>(name);
    if (!Reachable(t) || t->IsReadOnly()) return false;
    t->Focus(FocusState::Keyboard);
    t->SetTextByUser(text);
    return true;
}

bool TestDriver::TypeText(const std::string& name, const std::wstring& text) {
    auto t = Find<TextBox>(name);
    if (!Reachable(t) || t->IsReadOnly()) return false;
    if (window_->FocusedElement() != t) t->Focus(FocusState::Keyboard);
    t->TypeText(text);
    return true;
}

bool TestDriver::PressKey(const std::string& name, VirtualKey key, VirtualKeyModifiers modifiers) {
    auto e = Find(name);
    if (!Reachable(e)) return false;
    if (e->IsFocusable()) e->Focus(FocusState::Keyboard);
    // KeyDown takes no target, so without this check a key meant for an element that refused the
    // focus would go elsewhere.
    if (window_->FocusedElement() != e) return false;
    window_->KeyDown(key, modifiers);
    window_->KeyUp(key, modifiers);
    return true;
}

bool TestDriver::Focus(const std::string& name) {
    if (name.empty()) return window_->SetFocus(nullptr, FocusState::Unfocused);
    auto e = Find(name);
    if (!Reachable(e)) return false;
    return e->Focus(FocusState::Keyboard);
}

bool TestDriver::Select(const std::string& name, int index) {
    auto o = FindObject(name);
    if (auto c = std::dynamic_pointer_cast<ComboBox>(o)) {
        if (!Reachable(c)) return false;
        c->SetSelectedIndex(index);
        return true;
    }
    if (auto l = std::dynamic_pointer_cast<ListViewBase>(o)) {
        if (!Reachable(l)) return false;
        l->SetSelectedIndex(index);
        return true;
    }
    throw std::logic_error("\"" + name + "\" has no selection");
}

bool TestDriver::ClickItem(const std::string& listName, std::size_t index) {
    auto l = Find<ListViewBase>(listName);
    // The index counts the shown items, and one past the end is refused like an unreachable list.
    if (!Reachable(l) || index >= l->ShownItems().size()) return false;
    l->ActivateItem(index);
    return true;
}

bool TestDriver::DragItem(const std::string& listName, std::size_t from, std::size_t to) {
    auto l = Find<ListViewBase>(listName);
    if (!Reachable(l)) return false;
    return l->DragItem(from, to);
}

bool TestDriver::DragItemTo(const std::string& listName, std::size_t from, Point windowPoint) {
    auto l = Find<ListViewBase>(listName);
    if (!Reachable(l)) return false;
    return l->DragItemTo(from, windowPoint);
}

Point TestDriver::PointOf(const std::string& name, Point local) const {
    auto e = Find(name);
    // NaN in X alone asks for the centre: a 200 x 50 element gives the local point (100, 25).
    if (std::isnan(local.X)) local = {e->ActualWidth() / 2, e->ActualHeight() / 2};
    return e->TransformToVisual(nullptr).TransformPoint(local);
}

bool TestDriver::TapElement(const std::string& name) {
    auto e = Find(name);
    if (!Reachable(e)) return false;
    // The tap goes through the window, so content lying over the centre can receive it; Reachable
    // rules out only popups.
    window_->Tap(PointOf(name));
    return true;
}

bool TestDriver::ManipulateElement(const std::string& name, const ManipulationDelta& delta) {
    auto e = Find(name);
    if (!Reachable(e)) return false;
    return window_->ManipulateElement(e, delta);
}

void TestDriver::Manipulate(Point at, Point translation) {
    ManipulationDelta d;
    d.Translation = translation;
    window_->Manipulate(at, d);
}

void TestDriver::Resize(double width, double height) {
    // The display information is updated first, so code reacting to the new bounds finds the
    // matching size there.
    DisplayInformation::GetForCurrentView()->FollowWindowSize(width, height);
    window_->SetBounds({0, 0, width, height});
}

std::shared_ptr<SuspendingOperation> TestDriver::Suspend() {
    if (!app_) throw std::logic_error("no application");
    return app_->Suspend();
}

void TestDriver::Resume() {
    if (!app_) throw std::logic_error("no application");
    app_->Resume();
}

void TestDriver::Advance(TimeSpan by) {
    auto& clock = Clock::Current();
    // The end is fixed before any work runs, and a negative span counts as zero. From 100,
    // advancing by 50 with ticks due at 120 and 140 stops the clock at 120, 140 and 150.
    const int64_t end = clock.Now() + std::max<int64_t>(0, by.Duration);
    // Work already queued runs at the present time, so timers it starts can still fall due within
    // this span.
    window_->Dispatcher()->ProcessEvents();
    // One due event at a time, so work posted by a tick runs before the next.
    for (auto next = clock.NextDue(); next && *next <= end; next = clock.NextDue()) {
        // A tick that is already overdue runs at the present time; the clock must not go back.
        clock.AdvanceTo(std::max(*next, clock.Now()));
        window_->Dispatcher()->ProcessEvents();
    }
    clock.AdvanceTo(end);
    window_->Dispatcher()->ProcessEvents();
    window_->UpdateLayout();
}

// The timeout is measured in real time, and the loop does not move the test clock.
bool TestDriver::RunUntilIdle(std::chrono::milliseconds timeout) {
    // Layout may make containers whose handlers post work, and work may
    // change the layout: run both until neither has anything left.
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        window_->UpdateLayout();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // Once the deadline has passed the remainder is held at zero, never negative.
        if (!window_->Dispatcher()->RunUntilIdle(std::max(left, std::chrono::milliseconds(0)))) return false;
        window_->UpdateLayout();
        // Zero events here means the layout just done posted nothing, so both sides are settled.
        // Otherwise another round is needed.
        if (window_->Dispatcher()->ProcessEvents() == 0) return true;
    }
}

Inspectable TestDriver::Property(const std::string& name, const std::string& property) const {
    auto o = std::dynamic_pointer_cast<DependencyObject>(FindObject(name));
    if (!o) throw std::logic_error("\"" + name + "\" has no properties");
    return o->GetValue(property);
}

// Unlike FindObject, an unknown name is not an error and simply gives false.
bool TestDriver::IsPopupOpen(const std::string& name) const {
    for (auto& p : window_->OpenPopups())
        if (p->Name() == name) return true;
    return false;
}

std::vector<std::string> TestDriver::BegunStoryboardNames() const {
    std::vector<std::string> out;
    for (auto& s : BegunStoryboards()) out.push_back(s->Name);
    return out;
}

}  // namespace ui
