// Thread pool, one-shot events and the UI dispatcher.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// Manual-reset event that is set once and stays set.
class Event {
public:
    void Set();
    bool IsSet() const;
    void Wait() const;
    // True when the event was set within the timeout.
    bool WaitFor(std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool set_ = false;
};

// Handle of a started piece of work: wait for it, ask whether it is done and
// whether it ended with an exception.
class AsyncAction {
public:
    AsyncAction() = default;
    bool Valid() const { return state_ != nullptr; }
    bool IsCompleted() const;
    void Wait() const;
    bool WaitFor(std::chrono::milliseconds timeout) const;
    // The exception that ended the work, or null.
    std::exception_ptr Error() const;
    // Waits, then rethrows the work's exception, if any.
    void Get() const;

    struct State {
        Event done;
        std::mutex mutex;
        std::exception_ptr error;
    };
    explicit AsyncAction(std::shared_ptr<State> s) : state_(std::move(s)) {}
    const std::shared_ptr<State>& StatePtr() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

// Process-wide thread pool. At most MaxActiveWorkers (a small multiple of the
// cores) run at once; further items queue. A work item may block on other
// work items: a worker waiting on an Event or AsyncAction does not count, and
// another worker takes the queue meanwhile, so a blocked item never keeps the
// items it waits for from running.
class ThreadPool {
public:
    static ThreadPool& Instance();

    AsyncAction RunAsync(std::function<void()> work);

    static std::size_t MaxActiveWorkers();
    // Workers of any pool, blocked ones included, never exceed this.
    static constexpr std::size_t kMaxThreads = 512;

    // Called by the waits of Event on a worker of this pool, around the wait.
    void EnterBlocking();
    void LeaveBlocking();

    // No queued and no running work items.
    bool IsIdle() const;
    // Blocks until IsIdle or the timeout passes; true when idle.
    bool WaitIdle(std::chrono::milliseconds timeout);
    std::size_t WorkerCount() const;

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

private:
    ThreadPool() = default;
    struct Item {
        std::function<void()> work;
        std::shared_ptr<AsyncAction::State> state;
    };
    void WorkerLoop();
    // With the lock held: whether queued work wants another worker.
    bool WantsWorkerLocked() const;
    // Starts a worker counted already in workers_; false when none could be had.
    bool StartWorker();

    mutable std::mutex mutex_;
    std::condition_variable workCv_;
    std::condition_variable idleCv_;
    std::deque<Item> queue_;
    std::size_t workers_ = 0;
    std::size_t idleWorkers_ = 0;
    std::size_t running_ = 0;
    std::size_t blocked_ = 0;
};

// Starts work on the process thread pool.
AsyncAction RunOnThreadPool(std::function<void()> work);

enum class CoreDispatcherPriority { Idle = -2, Low = -1, Normal = 0, High = 1 };

// A queue of work served by one designated UI thread. Higher priorities run
// first; items of one priority run in the order they were posted.
class CoreDispatcher {
public:
    CoreDispatcher();  // bound to the constructing thread
    // Work still queued is dropped; its actions complete with an error.
    ~CoreDispatcher();

    // The app's main dispatcher (bound to the thread that first asks for it).
    static std::shared_ptr<CoreDispatcher> Main();

    AsyncAction RunAsync(CoreDispatcherPriority priority, std::function<void()> fn);
    bool HasThreadAccess() const;
    void BindToCurrentThread();

    // Runs every queued item on the calling (UI) thread, including items
    // queued meanwhile; returns the number run. Does nothing off the UI thread.
    std::size_t ProcessEvents();
    // As ProcessEvents, but returns once budget has passed with items still
    // queued, so a worker that keeps posting cannot hold the thread.
    std::size_t ProcessEventsFor(std::chrono::steady_clock::duration budget);
    // Serves the queue until Stop is called.
    void Run();
    void Stop();
    // Stops serving for good: queued and later work is dropped, each action
    // completing with an error, so nobody waits on it without end.
    void Shutdown();
    bool IsShutDown() const;
    // Test hook: serves the queue until it is empty and the thread pool is
    // idle. False when the timeout passed first.
    bool RunUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    std::size_t Pending() const;

private:
    struct Item {
        std::function<void()> fn;
        std::shared_ptr<AsyncAction::State> state;
    };
    bool PopNext(Item& out);
    // Runs queued items until none is left or end has passed.
    std::size_t ProcessUntil(std::chrono::steady_clock::time_point end);
    static void RunItem(Item& item);
    bool AnyQueued() const;  // with mutex_ held

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Item> queues_[4];
    void DropQueued();

    std::thread::id owner_;
    bool stop_ = false;
    bool shutDown_ = false;
};

}  // namespace platform
