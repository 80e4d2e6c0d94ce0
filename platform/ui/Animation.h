// Time on the UI thread: one clock that production advances in real time and
// tests advance by hand; DispatcherTimer and Storyboard run on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Threading.h"
#include "platform/ui/Elements.h"

namespace ui {

class DispatcherTimer;
class Storyboard;

class Clock {
public:
    static Clock& Current();
    // Now, in 100-ns ticks since the clock started.
    int64_t Now() const { return now_; }
    // Moves time forward, firing timer ticks and animation steps in time
    // order; each fires at its own due time.
    void Advance(TimeSpan by);
    void AdvanceTo(int64_t when);
    // The time of the next timer tick or storyboard end, if any.
    std::optional<int64_t> NextDue() const;
    // Back to 0 with nothing scheduled (tests).
    void Reset();
    // Production: a thread that posts AdvanceTo(real time) to the dispatcher
    // about every 16 ms until StopRealTime.
    void StartRealTime(std::shared_ptr<platform::CoreDispatcher> dispatcher);
    void StopRealTime();

    void Add(const std::shared_ptr<DispatcherTimer>& t);
    void Remove(const DispatcherTimer* t);
    void Add(const std::shared_ptr<Storyboard>& s);
    void Remove(const Storyboard* s);
    std::vector<std::shared_ptr<Storyboard>> RunningStoryboards();
    // Every storyboard begun since the last Reset, in order (still alive ones).
    std::vector<std::shared_ptr<Storyboard>> BegunStoryboards();
    void NoteBegun(const std::shared_ptr<Storyboard>& s) { begun_.push_back(s); }

private:
    Clock() = default;
    int64_t now_ = 0;
    std::vector<std::weak_ptr<DispatcherTimer>> timers_;
    std::vector<std::shared_ptr<Storyboard>> storyboards_;  // held while running
    std::vector<std::weak_ptr<Storyboard>> begun_;
    std::shared_ptr<struct RealTimeDriver> driver_;
};

class DispatcherTimer : public Object {
public:
    ~DispatcherTimer() override;
    static std::shared_ptr<DispatcherTimer> Create() { return std::make_shared<DispatcherTimer>(); }
    TimeSpan Interval() const { return interval_; }
    void SetInterval(TimeSpan t) { interval_ = t; }
    // (Re)starts: the first tick comes one interval from now.
    void Start();
    void Stop();
    bool IsEnabled() const { return running_; }
    TypedEvent<EventArgs> Tick;
    int64_t DueTime() const { return due_; }

private:
    friend class Clock;
    TimeSpan interval_;
    bool running_ = false;
    int64_t due_ = 0;
};
using DispatcherTimerPtr = std::shared_ptr<DispatcherTimer>;

enum class FillBehavior { HoldEnd, Stop };
template <> struct EnumNames<FillBehavior> { static const std::vector<std::pair<FillBehavior, std::string>>& Get(); };

// Animates one double property ("Canvas.Left", "Width", "Opacity",
// "RenderTransform.Rotation", or the qualified form
// "(UIElement.RenderTransform).(CompositeTransform.ScaleX)") linearly.
class DoubleAnimation : public DependencyObject {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    std::optional<double> From, To, By;
    TimeSpan Duration = TimeSpan::FromSeconds(1);
    TimeSpan BeginTime;
    bool AutoReverse = false;
    std::string TargetName;
    std::string TargetProperty;
    std::weak_ptr<DependencyObject> Target;  // set in code, else found by TargetName
    std::string Name;

private:
    friend class Storyboard;
    std::shared_ptr<DependencyObject> resolvedObject_;
    std::string resolvedProperty_;
    double start_ = 0, end_ = 0, before_ = 0;
};
using DoubleAnimationPtr = std::shared_ptr<DoubleAnimation>;

// Runs its animations from Begin; at the end each animation's end value
// (To, else From + By, else its start) is written to its target and kept,
// and Completed is raised. Stop before the end puts the values from before
// Begin back.
class Storyboard : public DependencyObject {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    std::vector<DoubleAnimationPtr>& Children() { return children_; }
    // The animation with that x:Name, or null.
    DoubleAnimationPtr FindAnimation(const std::string& name) const;
    void SetTarget(const DoubleAnimationPtr& a, const std::shared_ptr<DependencyObject>& target);
    // Throws ValueError when a target or its property cannot be found.
    void Begin();
    void Stop();
    bool IsRunning() const { return running_; }
    int BeginCount() const { return begins_; }
    bool RepeatForever = false;
    ui::FillBehavior FillBehavior = ui::FillBehavior::HoldEnd;
    TimeSpan Duration() const;
    TypedEvent<EventArgs> Completed;
    // Where TargetName is looked up (the markup loader sets the page).
    void SetNameScope(UIElement* scope) {
        NameScopeRaw = scope;
        NameScopeAlive = scope ? scope->AliveToken() : std::weak_ptr<void>();
    }
    UIElement* NameScopeRaw = nullptr;
    std::weak_ptr<void> NameScopeAlive;
    std::string Name;

private:
    friend class Clock;
    void Step(int64_t now);
    int64_t NextDue(int64_t now) const;
    void Finish();
    std::vector<DoubleAnimationPtr> children_;
    bool running_ = false;
    int64_t started_ = 0;
    int begins_ = 0;
};
using StoryboardPtr = std::shared_ptr<Storyboard>;

// Resolves a property path on an element to the object and plain property
// name it sets; throws ValueError.
std::pair<std::shared_ptr<DependencyObject>, std::string> ResolvePropertyPath(
    const std::shared_ptr<DependencyObject>& target, const std::string& path);

}  // namespace ui
