/*
 * Runs work items on a shared pool of detached threads or on the one thread that owns a
 * dispatcher, and hands back an action to wait on. Both kinds of item end in RunAndComplete, which
 * stores an exception in the action's state and then sets its event. A pool worker that waits on
 * an event reports itself blocked, so the pool can let another worker run in its place and items
 * that wait for other items do not use up the bound. A dispatcher runs its items only while its
 * owner thread is inside one of the processing calls.
 */
#include "platform/Threading.h"

#include "platform/Diagnostics.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace {
// The pool whose worker the current thread is, if any.
thread_local ThreadPool* tPool = nullptr;

// Marks the current pool worker blocked for its lifetime.
class BlockingScope {
public:
    // A null pool is allowed and makes the scope do nothing; that is the case on threads that are
    // not pool workers. The constructor does not count the worker as blocked: EnterBlocking must
    // have run before, and the destructor undoes it.
    explicit BlockingScope(ThreadPool* pool) : pool_(pool) {}
    ~BlockingScope();
    BlockingScope(const BlockingScope&) = delete;
    BlockingScope& operator=(const BlockingScope&) = delete;
    ThreadPool* pool_;
};
}  // namespace

void Event::Set() {
    // Notified under the lock: a waiter that sees the event set may destroy
    // it at once, so Set must be done with it before the lock is free.
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
    cv_.notify_all();
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return set_;
}

void Event::Wait() const {
    // An event already set returns here, without touching the pool's counts or starting a thread
    // for nothing.
    if (IsSet()) return;
    ThreadPool* pool = tPool;
    if (pool) pool->EnterBlocking();
    // Declared before the event's lock and so destroyed after it: LeaveBlocking takes the pool's
    // mutex once the event's mutex is free, and the two are not held together.
    BlockingScope scope(pool);
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return set_; });
}

bool Event::WaitFor(std::chrono::milliseconds timeout) const {
    if (IsSet()) return true;
    ThreadPool* pool = tPool;
    if (pool) pool->EnterBlocking();
    BlockingScope scope(pool);
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, timeout, [this] { return set_; });
}

bool AsyncAction::IsCompleted() const { return state_ && state_->done.IsSet(); }

void AsyncAction::Wait() const {
    if (state_) state_->done.Wait();
}

// An action without state has nothing to wait for and reports true at once.
bool AsyncAction::WaitFor(std::chrono::milliseconds timeout) const {
    return !state_ || state_->done.WaitFor(timeout);
}

std::exception_ptr AsyncAction::Error() const {
    if (!state_) return nullptr;
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->error;
}

// The wait comes first because the error is stored before the event is set; read earlier, it could
// still be null for work that is about to fail.
void AsyncAction::Get() const {
    Wait();
    if (auto e = Error()) std::rethrow_exception(e);
}

namespace {

// Runs one work item. What it throws is kept for whoever waits on its
// action and logged once here, so that a failure nobody waits for is seen.
void RunAndComplete(const std::function<void()>& work, AsyncAction::State& state) {
    try {
        if (work) work();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        try {
            // Rethrown only to reach what() for the log; the stored pointer keeps the original
            // exception for Get.
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            LogDiagnostic(std::string("work item failed: ") + e.what());
        } catch (...) {
            LogDiagnostic("work item failed with an exception of an unknown type");
        }
        std::lock_guard<std::mutex> lock(state.mutex);
        state.error = error;
    }
    // Set on success and failure alike and as the last step, so a woken waiter finds the error in
    // place.
    state.done.Set();
}

// Idle workers above this count leave after a while without work.
constexpr std::size_t kKeptWorkers = 4;
constexpr auto kIdleExit = std::chrono::seconds(20);

}  // namespace

namespace {
BlockingScope::~BlockingScope() {
    if (pool_) pool_->LeaveBlocking();
}
}  // namespace

// Computed once. An unknown core count is reported as 0 and taken as 1, which gives 4 and is
// raised to 8; with 16 threads the bound is 64.
std::size_t ThreadPool::MaxActiveWorkers() {
    static const std::size_t bound = std::max<std::size_t>(8, 4 * std::max(1u, std::thread::hardware_concurrency()));
    return bound;
}

// Needs mutex_ held. With 3 items queued and 2 idle workers a third worker is wanted; with 2
// queued the idle ones suffice. Blocked workers do not count towards the active bound, but they do
// count towards kMaxThreads.
bool ThreadPool::WantsWorkerLocked() const {
    return queue_.size() > idleWorkers_ && workers_ - blocked_ < MaxActiveWorkers() && workers_ < kMaxThreads;
}

// The caller has already added the new worker to workers_ under the lock, so that concurrent
// callers do not overshoot the limits; a failed start takes it back. Call it without mutex_ held,
// since the failure path locks it.
bool ThreadPool::StartWorker() {
    try {
        std::thread(&ThreadPool::WorkerLoop, this).detach();
        return true;
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(mutex_);
        --workers_;
        return false;
    }
}

void ThreadPool::EnterBlocking() {
    bool spawn = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++blocked_;
        if (queue_.empty()) return;
        // Raising blocked_ may have made room under the bound, so a parked worker whose condition
        // was false can now take an item; it has to be woken to look again.
        if (idleWorkers_ > 0) {
            workCv_.notify_one();
        } else if (WantsWorkerLocked()) {
            ++workers_;
            spawn = true;
        }
    }
    if (spawn) StartWorker();
}

void ThreadPool::LeaveBlocking() {
    std::lock_guard<std::mutex> lock(mutex_);
    --blocked_;
}

ThreadPool& ThreadPool::Instance() {
    // Never destroyed: workers may still be parked when the process exits.
    static ThreadPool* pool = new ThreadPool();
    return *pool;
}

AsyncAction ThreadPool::RunAsync(std::function<void()> work) {
    auto state = std::make_shared<AsyncAction::State>();
    bool spawn = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({std::move(work), state});
        // A worker for each queued item up to the bound; beyond it items
        // wait for the next free worker.
        if (WantsWorkerLocked()) {
            ++workers_;
            spawn = true;
        }
    }
    if (!spawn) {
        workCv_.notify_one();
        return AsyncAction(state);
    }
    if (!StartWorker()) {
        // No thread to be had: with no worker at all, run the item here
        // unless one took it meanwhile.
        Item inline_;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (workers_ - blocked_ > 0) {
                workCv_.notify_one();
                return AsyncAction(state);
            }
            // The item is found by its state, which belongs to this call alone; other queued items
            // stay where they are. If it is gone, inline_ keeps a null state and nothing runs
            // here.
            for (auto it = queue_.begin(); it != queue_.end(); ++it) {
                if (it->state == state) {
                    inline_ = std::move(*it);
                    queue_.erase(it);
                    break;
                }
            }
        }
        if (inline_.state) RunAndComplete(inline_.work, *inline_.state);
    }
    return AsyncAction(state);
}

void ThreadPool::WorkerLoop() {
    tPool = this;
    std::unique_lock<std::mutex> lock(mutex_);
    // An item is taken only while fewer than the bound run unblocked.
    const auto mayTake = [this] { return !queue_.empty() && running_ - blocked_ < MaxActiveWorkers(); };
    for (;;) {
        while (!mayTake()) {
            ++idleWorkers_;
            const bool woke = workCv_.wait_for(lock, kIdleExit, mayTake);
            --idleWorkers_;
            // Reached after a full idle period without an item it may take. Of 6 idle workers 2
            // leave and 4 go back to waiting. The count drops under the same lock that decides to
            // leave, so RunAsync does not rely on a worker that is going.
            if (!woke && workers_ > kKeptWorkers) {
                --workers_;
                return;
            }
        }
        Item item = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        RunAndComplete(item.work, *item.state);
        // Destroys the function and its captures while the mutex is free: a captured object's
        // destructor may call back into the pool, which would deadlock under the lock.
        item = Item{};
        lock.lock();
        // Comes after the action's event was set, so a waiter can see its action completed while
        // IsIdle is still false.
        --running_;
        if (running_ == 0 && queue_.empty()) idleCv_.notify_all();
    }
}

bool ThreadPool::IsIdle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ == 0 && queue_.empty();
}

bool ThreadPool::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return idleCv_.wait_for(lock, timeout, [this] { return running_ == 0 && queue_.empty(); });
}

std::size_t ThreadPool::WorkerCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return workers_;
}

AsyncAction RunOnThreadPool(std::function<void()> work) {
    return ThreadPool::Instance().RunAsync(std::move(work));
}

// The constructing thread becomes the owner until BindToCurrentThread moves ownership.
CoreDispatcher::CoreDispatcher() : owner_(std::this_thread::get_id()) {}

CoreDispatcher::~CoreDispatcher() { DropQueued(); }

namespace {

void CompleteDropped(AsyncAction::State& state) {
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.error = std::make_exception_ptr(std::runtime_error("the dispatcher no longer runs work"));
    }
    state.done.Set();
}

}  // namespace

// Items are moved out under the lock and completed after it is released, so that woken waiters and
// the destructors of the dropped functions can use the dispatcher. Their actions end with an error
// instead of leaving waiters stuck.
void CoreDispatcher::DropQueued() {
    std::deque<Item> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& q : queues_) {
            for (auto& item : q) dropped.push_back(std::move(item));
            q.clear();
        }
    }
    for (auto& item : dropped) CompleteDropped(*item.state);
}

void CoreDispatcher::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set before the queues are emptied: an item queued earlier is dropped below, and a later
        // one is refused by RunAsync, so none is left without completion.
        shutDown_ = true;
        stop_ = true;
    }
    cv_.notify_all();
    DropQueued();
}

bool CoreDispatcher::IsShutDown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shutDown_;
}

std::shared_ptr<CoreDispatcher> CoreDispatcher::Main() {
    static std::shared_ptr<CoreDispatcher> main = std::make_shared<CoreDispatcher>();
    return main;
}

AsyncAction CoreDispatcher::RunAsync(CoreDispatcherPriority priority, std::function<void()> fn) {
    auto state = std::make_shared<AsyncAction::State>();
    auto queued = state;
    // Maps priority values -2 to 1 onto queues 0 to 3 and clamps the rest, which keeps the index
    // in range; PopNext serves queue 3 first.
    int index = static_cast<int>(priority) + 2;
    if (index < 0) index = 0;
    if (index > 3) index = 3;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!shutDown_) {
            queues_[index].push_back({std::move(fn), state});
            // A null state marks the item as accepted; the second pointer, queued, is kept for the
            // returned action.
            state.reset();
        }
    }
    if (state) {
        CompleteDropped(*state);
        return AsyncAction(state);
    }
    cv_.notify_all();
    return AsyncAction(queued);
}

bool CoreDispatcher::HasThreadAccess() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return owner_ == std::this_thread::get_id();
}

void CoreDispatcher::BindToCurrentThread() {
    std::lock_guard<std::mutex> lock(mutex_);
    owner_ = std::this_thread::get_id();
}

bool CoreDispatcher::PopNext(Item& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 3; i >= 0; --i) {
        if (!queues_[i].empty()) {
            out = std::move(queues_[i].front());
            queues_[i].pop_front();
            return true;
        }
    }
    return false;
}

// Takes no lock itself, so the caller must hold mutex_, as the wait conditions do.
bool CoreDispatcher::AnyQueued() const {
    for (auto& q : queues_)
        if (!q.empty()) return true;
    return false;
}

void CoreDispatcher::RunItem(Item& item) { RunAndComplete(item.fn, *item.state); }

std::size_t CoreDispatcher::ProcessEvents() { return ProcessUntil(std::chrono::steady_clock::time_point::max()); }

std::size_t CoreDispatcher::ProcessEventsFor(std::chrono::steady_clock::duration budget) {
    return ProcessUntil(std::chrono::steady_clock::now() + budget);
}

// Does nothing off the owner thread. The time is checked after each item, so even a zero budget
// runs one queued item, and a running item is not cut short.
std::size_t CoreDispatcher::ProcessUntil(std::chrono::steady_clock::time_point end) {
    if (!HasThreadAccess()) return 0;
    std::size_t count = 0;
    Item item;
    while (PopNext(item)) {
        RunItem(item);
        item = Item{};
        ++count;
        if (std::chrono::steady_clock::now() >= end) break;
    }
    return count;
}

void CoreDispatcher::Run() {
    if (!HasThreadAccess()) return;
    for (;;) {
        ProcessEvents();
        std::unique_lock<std::mutex> lock(mutex_);
        if (stop_) {
            // A plain stop is used up here, so Run can be called again; after a shutdown it stays
            // set and later calls return too. Items queued before the stop were run by
            // ProcessEvents above.
            if (!shutDown_) stop_ = false;
            return;
        }
        // The condition is tested under the lock before sleeping, so an item posted since
        // ProcessEvents returned is not missed.
        cv_.wait(lock, [this] { return stop_ || AnyQueued(); });
    }
}

void CoreDispatcher::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
}

std::size_t CoreDispatcher::Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (auto& q : queues_) n += q.size();
    return n;
}

bool CoreDispatcher::RunUntilIdle(std::chrono::milliseconds timeout) {
    if (!HasThreadAccess()) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        ProcessEvents();
        // Pool first: an item posted by pool work is queued before that work ends.
        if (ThreadPool::Instance().IsIdle() && Pending() == 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::unique_lock<std::mutex> lock(mutex_);
        // The wait is short because finishing pool work does not notify cv_; the pool's state has
        // to be polled, while a newly posted item ends the wait early.
        cv_.wait_for(lock, std::chrono::milliseconds(2), [this] { return AnyQueued(); });
    }
}

}  // namespace platform
