/*
 * Drives timers and property animations from one clock that counts in 100-ns ticks. Starting a
 * DispatcherTimer or beginning a Storyboard registers it with the clock; AdvanceTo then fires due
 * events one at a time in time order and afterwards steps the storyboards still running. Begin
 * turns each animation's target and path into an object and a property name, which later steps
 * write without resolving again. The clock holds timers weakly but running storyboards strongly,
 * so a storyboard plays on without another owner. The clock's lists have no lock, so the real-time
 * thread posts to the dispatcher instead of touching them.
 */
#include "platform/ui/Animation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace ui {

// Shared by the clock, the thread and each posted call, so a call still queued after StopRealTime
// can read the flag.
struct RealTimeDriver {
    std::atomic<bool> stop{false};
    std::thread thread;
};

Clock& Clock::Current() {
    // Not destroyed at exit, so a running timer that dies during static destruction can still call
    // Remove.
    static Clock* clock = new Clock();
    return *clock;
}

void Clock::Reset() {
    // Comes first, so that calls already posted see the stop flag and cannot move the clock on
    // from 0.
    StopRealTime();
    now_ = 0;
    timers_.clear();
    storyboards_.clear();
    begun_.clear();
}

void Clock::StartRealTime(std::shared_ptr<platform::CoreDispatcher> dispatcher) {
    StopRealTime();
    auto driver = std::make_shared<RealTimeDriver>();
    const auto start = std::chrono::steady_clock::now();
    const int64_t base = now_;
    driver->thread = std::thread([driver, dispatcher, start, base] {
        while (!driver->stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
            // Nanoseconds to ticks: 16 ms is 16,000,000 ns, so the time becomes base + 160,000.
            // Measuring from the start each round keeps late wake-ups from adding up.
            const int64_t when = base + elapsed.count() / 100;
            dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [driver, when] {
                // Checked again here because this call may run after StopRealTime.
                if (!driver->stop) Clock::Current().AdvanceTo(when);
            });
        }
    });
    driver_ = driver;
}

void Clock::StopRealTime() {
    if (!driver_) return;
    driver_->stop = true;
    // After the join no further calls are posted; those still queued are dropped by their own
    // check of the flag.
    if (driver_->thread.joinable()) driver_->thread.join();
    driver_.reset();
}

void Clock::Add(const std::shared_ptr<DispatcherTimer>& t) {
    // Restarting a timer must not leave two entries for it.
    Remove(t.get());
    timers_.push_back(t);
}

void Clock::Remove(const DispatcherTimer* t) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [t](const std::weak_ptr<DispatcherTimer>& w) {
                                     auto s = w.lock();
                                     // Entries whose timer is gone are swept out too. In the
                                     // destructor lock() already fails, so this is the test that
                                     // removes the dying timer.
                                     return !s || s.get() == t;
                                 }),
                  timers_.end());
}

void Clock::Add(const std::shared_ptr<Storyboard>& s) {
    Remove(s.get());
    storyboards_.push_back(s);
}

// May release the last reference to the storyboard, so code that goes on using it needs its own.
void Clock::Remove(const Storyboard* s) {
    storyboards_.erase(std::remove_if(storyboards_.begin(), storyboards_.end(),
                                      [s](const std::shared_ptr<Storyboard>& p) { return p.get() == s; }),
                       storyboards_.end());
}

std::vector<std::shared_ptr<Storyboard>> Clock::RunningStoryboards() { return storyboards_; }

std::vector<std::shared_ptr<Storyboard>> Clock::BegunStoryboards() {
    std::vector<std::shared_ptr<Storyboard>> out;
    for (auto& w : begun_)
        if (auto s = w.lock()) out.push_back(s);
    return out;
}

std::optional<int64_t> Clock::NextDue() const {
    std::optional<int64_t> next;
    for (auto& w : timers_)
        if (auto t = w.lock(); t && t->running_ && (!next || t->due_ < *next)) next = t->due_;
    // INT64_MAX is a storyboard's way of saying it has no end to wait for.
    for (auto& s : storyboards_)
        if (const int64_t d = s->NextDue(now_); d != INT64_MAX && (!next || d < *next)) next = d;
    return next;
}

// A negative span counts as 0.
void Clock::Advance(TimeSpan by) { AdvanceTo(now_ + std::max<int64_t>(0, by.Duration)); }

// Scans the lists afresh for each event, because a handler may start or stop timers and
// storyboards. With a timer of interval 100 started at 0, AdvanceTo(250) ticks at 100 and 200,
// leaves the timer due at 300 and ends with the clock at 250.
void Clock::AdvanceTo(int64_t when) {
    for (;;) {
        // The earliest due event at or before `when`.
        int64_t next = when + 1;
        std::shared_ptr<DispatcherTimer> timer;
        for (auto& w : timers_)
            if (auto t = w.lock(); t && t->running_ && t->due_ < next) {
                next = t->due_;
                timer = t;
            }
        std::shared_ptr<Storyboard> board;
        for (auto& s : storyboards_) {
            const int64_t d = s->NextDue(now_);
            // Strictly less, so a timer due at the same time as a storyboard's end fires first.
            if (d < next) {
                next = d;
                board = s;
                timer = nullptr;
            }
        }
        if (!timer && !board) break;
        // An event that is overdue fires at the present time; the clock does not step back to it.
        now_ = std::max(now_, next);
        if (timer) {
            // Set before Tick, so a handler that restarts the timer has the last word. The minimum
            // of 1 tick makes a zero interval move forward instead of holding the loop at one time
            // forever.
            timer->due_ = now_ + std::max<int64_t>(1, timer->interval_.Duration);
            EventArgs e;
            timer->Tick(timer, e);
        } else {
            // A storyboard is picked here at its end time, so this step finishes it and takes it
            // off the list.
            board->Step(now_);
        }
    }
    now_ = std::max(now_, when);
    // Animations show the state at the new time.
    auto running = storyboards_;
    // Values between start and end are written here, after the loop, so a Tick handler reads those
    // of an earlier step. Going over a copy keeps the loop valid if a step changes the clock's
    // list, and running_ skips a storyboard stopped meanwhile.
    for (auto& s : running)
        if (s->running_) s->Step(now_);
}

DispatcherTimer::~DispatcherTimer() {
    if (running_) Clock::Current().Remove(this);
}

// The clock receives a weak reference, so the timer must be owned by a shared_ptr, as Create
// provides, and it ticks just as long as an owner keeps it. A later SetInterval leaves due_ alone
// and takes effect after the next tick or Start.
void DispatcherTimer::Start() {
    running_ = true;
    due_ = Clock::Current().Now() + std::max<int64_t>(1, interval_.Duration);
    Clock::Current().Add(std::static_pointer_cast<DispatcherTimer>(weak_from_this().lock()));
}

void DispatcherTimer::Stop() {
    running_ = false;
    Clock::Current().Remove(this);
}

const std::vector<std::pair<FillBehavior, std::string>>& EnumNames<FillBehavior>::Get() {
    static const std::vector<std::pair<FillBehavior, std::string>> v = {{FillBehavior::HoldEnd, "HoldEnd"},
                                                                        {FillBehavior::Stop, "Stop"}};
    return v;
}

namespace {
// Registers an optional field so that "not set" stays distinct from 0: an unset field reads as an
// empty Inspectable, and writing an empty one clears it. Begin depends on this to choose the start
// and end values.
void OptionalDouble(TypeInfo& t, const std::string& name, std::optional<double> DoubleAnimation::*field) {
    PropertyInfo p;
    p.name = name;
    p.get = [field](DependencyObject& o) {
        auto& v = static_cast<DoubleAnimation&>(o).*field;
        return v ? Box(*v) : Inspectable();
    };
    p.set = [field](DependencyObject& o, const Inspectable& v) {
        static_cast<DoubleAnimation&>(o).*field =
            v ? std::optional<double>(ValueTraits<double>::FromObject(v)) : std::nullopt;
    };
    p.parse = [](const std::string& s) { return Box(ParseDouble(s)); };
    t.Add(p);
}
}  // namespace

const TypeInfo& DoubleAnimation::StaticType() {
    static TypeInfo t = [] {
        using A = DoubleAnimation;
        TypeInfo t("DoubleAnimation", &DependencyObject::StaticType(), [] { return std::make_shared<A>(); });
        OptionalDouble(t, "From", &A::From);
        OptionalDouble(t, "To", &A::To);
        OptionalDouble(t, "By", &A::By);
        AddProperty(t, "Duration", &A::Duration);
        AddProperty(t, "BeginTime", &A::BeginTime);
        AddProperty(t, "AutoReverse", &A::AutoReverse);
        // The attached names from markup are stored on the animation itself, where Begin reads
        // them.
        AddProperty(t, "Storyboard.TargetName", &A::TargetName);
        AddProperty(t, "Storyboard.TargetProperty", &A::TargetProperty);
        PropertyInfo p;
        // Accepted in markup but without effect: the setter drops the value and the getter returns
        // true.
        p.name = "EnableDependentAnimation";
        p.get = [](DependencyObject&) { return Box(true); };
        p.set = [](DependencyObject&, const Inspectable&) {};
        p.parse = [](const std::string& s) { return Box(ValueTraits<bool>::Parse(s)); };
        t.Add(p);
        return t;
    }();
    return t;
}

const TypeInfo& Storyboard::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Storyboard", &DependencyObject::StaticType(), [] { return std::make_shared<Storyboard>(); });
        PropertyInfo p;
        p.name = "RepeatBehavior";
        p.get = [](DependencyObject& o) { return Box(static_cast<Storyboard&>(o).RepeatForever); };
        p.set = [](DependencyObject& o, const Inspectable& v) {
            static_cast<Storyboard&>(o).RepeatForever = ValueTraits<bool>::FromObject(v);
        };
        // Repetition is a plain flag here, so counts such as "2x" and time spans are rejected.
        p.parse = [](const std::string& s) {
            if (s == "Forever") return Box(true);
            if (s == "1x") return Box(false);
            throw ValueError("unsupported repeat behaviour \"" + s + "\"");
        };
        t.Add(p);
        AddProperty(t, "FillBehavior", &Storyboard::FillBehavior);
        return t;
    }();
    return t;
}

// Walks the path one part at a time, reading each property but the last to reach the next object.
// "(UIElement.RenderTransform).(CompositeTransform.ScaleX)" gives two parts; where the object has
// no property of the full name, the owner prefix is dropped, so RenderTransform is read and the
// result is that transform with "ScaleX".
std::pair<std::shared_ptr<DependencyObject>, std::string> ResolvePropertyPath(
    const std::shared_ptr<DependencyObject>& target, const std::string& path) {
    // Split "(A.B).(C.D)" / "A.B" into parts; "(Canvas.Left)" stays whole.
    std::vector<std::string> parts;
    std::string cur;
    int depth = 0;
    for (char c : path) {
        if (c == '(') {
            ++depth;
            continue;
        }
        if (c == ')') {
            --depth;
            continue;
        }
        if (c == '.' && depth == 0) {
            parts.push_back(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    parts.push_back(cur);
    std::shared_ptr<DependencyObject> obj = target;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string name = parts[i];
        if (!obj) throw ValueError("property path \"" + path + "\" leads through a null object");
        // An attached property written without parentheses ("Canvas.Left").
        if (!obj->HasProperty(name) && i + 1 < parts.size() && obj->HasProperty(name + "." + parts[i + 1])) {
            name += "." + parts[i + 1];
            // Joins "Canvas" and "Left" back into one part, so the last-part test below and the
            // error text see the whole name.
            parts[i] = name;
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
        if (!obj->HasProperty(name)) {
            // "Owner.Property" names a property of the owner's class or an attached one.
            const auto dot = name.find('.');
            if (dot != std::string::npos && !obj->HasProperty(name)) name = name.substr(dot + 1);
        }
        if (!obj->HasProperty(name)) throw ValueError("no property \"" + parts[i] + "\" in path \"" + path + "\"");
        if (i + 1 == parts.size()) return {obj, name};
        // A value that is not a DependencyObject becomes null here and is reported in the next
        // round.
        obj = std::dynamic_pointer_cast<DependencyObject>(obj->GetValue(name));
    }
    throw ValueError("empty property path");
}

DoubleAnimationPtr Storyboard::FindAnimation(const std::string& name) const {
    for (auto& a : children_)
        if (a->Name == name) return a;
    return nullptr;
}

// The animation keeps a weak reference, so this does not keep the target alive. Begin prefers it
// to TargetName.
void Storyboard::SetTarget(const DoubleAnimationPtr& a, const std::shared_ptr<DependencyObject>& target) {
    a->Target = target;
}

TimeSpan Storyboard::Duration() const {
    int64_t d = 0;
    // The longest child decides: a BeginTime of 0.5 s and a Duration of 1 s with AutoReverse end
    // at 2.5 s. Without children the length is 0.
    for (auto& a : children_) d = std::max(d, a->BeginTime.Duration + a->Duration.Duration * (a->AutoReverse ? 2 : 1));
    return {d};
}

void Storyboard::Begin() {
    // Puts the earlier values back, so that the current values read below are not half-animated
    // ones.
    if (running_) Stop();
    // Resolve every target first, so a bad one changes nothing.
    for (auto& a : children_) {
        std::shared_ptr<DependencyObject> target = a->Target.lock();
        if (!target && !a->TargetName.empty()) {
            // The scope is a raw pointer, so its token must show that the element still exists
            // before it is used.
            if (NameScopeRaw && !NameScopeAlive.expired())
                target = std::dynamic_pointer_cast<DependencyObject>(NameScopeRaw->FindObject(a->TargetName));
        }
        if (!target) throw ValueError("storyboard target \"" + a->TargetName + "\" not found");
        auto [obj, prop] = ResolvePropertyPath(target, a->TargetProperty);
        a->resolvedObject_ = obj;
        a->resolvedProperty_ = prop;
    }
    // Reads all current values before the first step writes any. With a current value of 10, no
    // From or To and By = 5, the animation runs from 10 to 15; with none of the three it stays at
    // 10.
    for (auto& a : children_) {
        const double current = ValueTraits<double>::FromObject(a->resolvedObject_->GetValue(a->resolvedProperty_));
        a->before_ = current;
        a->start_ = a->From ? *a->From : current;
        a->end_ = a->To ? *a->To : (a->By ? a->start_ + *a->By : a->start_);
    }
    ++begins_;
    running_ = true;
    started_ = Clock::Current().Now();
    auto self = std::static_pointer_cast<Storyboard>(weak_from_this().lock());
    Clock::Current().Add(self);
    Clock::Current().NoteBegun(self);
    // Writes the starting values at once. A storyboard of length 0 that does not repeat finishes
    // inside this call, so Completed is raised before Begin returns; it must therefore be
    // registered by now.
    Step(started_);
}

void Storyboard::Stop() {
    // After a normal end this does nothing, so held end values stay. Completed is not raised by
    // Stop.
    if (!running_) return;
    running_ = false;
    Clock::Current().Remove(this);
    for (auto& a : children_)
        if (a->resolvedObject_) a->resolvedObject_->SetValue(a->resolvedProperty_, Box(a->before_));
}

int64_t Storyboard::NextDue(int64_t) const {
    // A repeating storyboard has no end to fire; it moves through the stepping at the end of
    // AdvanceTo.
    if (!running_ || RepeatForever) return INT64_MAX;
    return started_ + Duration().Duration;
}

void Storyboard::Step(int64_t now) {
    if (!running_) return;
    int64_t t = now - started_;
    const int64_t total = Duration().Duration;
    // Wraps into the current round: with a total of 200, t = 450 becomes 50.
    if (RepeatForever && total > 0) t %= total;
    if (!RepeatForever && t >= total) {
        Finish();
        return;
    }
    for (auto& a : children_) {
        const int64_t local = t - a->BeginTime.Duration;
        // Before its BeginTime an animation leaves the property untouched.
        if (local < 0) continue;
        // At least 1, because the fractions below divide by it.
        const int64_t d = std::max<int64_t>(1, a->Duration.Duration);
        double f;
        if (a->AutoReverse) {
            const int64_t m = std::min(local, 2 * d);
            // Up for the first d ticks, then down: with d = 100, local = 150 gives 2.0 - 1.5 =
            // 0.5. The cap at 2 * d holds the start value while longer animations run on.
            f = m <= d ? static_cast<double>(m) / d : 2.0 - static_cast<double>(m) / d;
        } else {
            f = std::min(1.0, static_cast<double>(local) / d);
        }
        a->resolvedObject_->SetValue(a->resolvedProperty_, Box(a->start_ + (a->end_ - a->start_) * f));
    }
}

void Storyboard::Finish() {
    running_ = false;
    // Keeps the storyboard alive after the clock drops what may be the last reference.
    auto self = std::static_pointer_cast<Storyboard>(weak_from_this().lock());
    Clock::Current().Remove(this);
    for (auto& a : children_) {
        // Written exactly instead of from the last fraction. With HoldEnd a reversing animation
        // ends where it started; with Stop the value from before Begin returns.
        const double v = FillBehavior == ui::FillBehavior::Stop ? a->before_ : (a->AutoReverse ? a->start_ : a->end_);
        a->resolvedObject_->SetValue(a->resolvedProperty_, Box(v));
    }
    EventArgs e;
    // Raised last, when the storyboard is stopped and off the clock, so a handler can call Begin
    // again.
    Completed(self, e);
}

}  // namespace ui
