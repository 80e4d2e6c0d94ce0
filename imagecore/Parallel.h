// Splitting a loop over rows (or any index range) across one process-wide
// pool of worker threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace morvex {

// Process-wide cap on the threads one image operation splits over: 0 (the
// default) for the host's workers. Results never depend on it.
inline std::atomic<unsigned>& WorkerThreadLimit() {
    static std::atomic<unsigned> limit{0};
    return limit;
}

inline unsigned HostThreads() {
    static const unsigned host = std::max(1u, std::thread::hardware_concurrency());
    return host;
}

// The calling thread's own cap on the parts of its splits, in place of
// WorkerThreadLimit while it is set (0: not set). A batch job running beside
// others sets it to its share of the cores; see ScopedPartLimit.
inline unsigned& ThreadPartLimit() {
    thread_local unsigned limit = 0;
    return limit;
}

inline unsigned WorkerThreads() {
    const unsigned own = ThreadPartLimit();
    const unsigned limit = own != 0 ? own : WorkerThreadLimit().load(std::memory_order_relaxed);
    return limit == 0 ? HostThreads() : std::min(limit, HostThreads());
}

// Sets the calling thread's part cap for its lifetime and puts back the one before.
class ScopedPartLimit {
public:
    explicit ScopedPartLimit(unsigned parts) : before_(ThreadPartLimit()) { ThreadPartLimit() = parts; }
    ~ScopedPartLimit() { ThreadPartLimit() = before_; }
    ScopedPartLimit(const ScopedPartLimit&) = delete;
    ScopedPartLimit& operator=(const ScopedPartLimit&) = delete;

private:
    unsigned before_;
};

// How a batch of independent jobs (photos of a folder) shares the cores:
// `atOnce` jobs run side by side, each splitting its rows into `parts`, so
// that atOnce times parts stays at the core count.
struct CoreShare {
    size_t atOnce = 1;
    unsigned parts = 1;
};

// `jobs` jobs on `cores` cores (0: the host's), at most `fitting` at once
// (what memory allows; 0 for no bound).
inline CoreShare DivideCores(size_t jobs, size_t fitting = 0, unsigned cores = 0) {
    if (cores == 0) cores = HostThreads();
    size_t atOnce = std::min<size_t>(std::max<size_t>(jobs, 1), cores);
    if (fitting > 0) atOnce = std::min(atOnce, fitting);
    atOnce = std::max<size_t>(atOnce, 1);
    return {atOnce, std::max(1u, unsigned(cores / atOnce))};
}

// Hears the part count of every split before it runs (null: nobody); for
// diagnostics and tests of how work is divided.
using SplitListener = void (*)(int64_t parts);
inline std::atomic<SplitListener>& SplitListenerHook() {
    static std::atomic<SplitListener> listener{nullptr};
    return listener;
}

namespace detail {

// One split loop handed to the pool: parts are claimed by index, by the
// pool's threads and by the caller alike.
struct PoolJob {
    void (*run)(void* fn, int64_t part) = nullptr;
    void* fn = nullptr;
    int64_t parts = 0;
    std::atomic<int64_t> next{1};  // part 0 is the caller's
    std::atomic<int64_t> left{0};  // parts not yet finished
    std::mutex doneLock;
    std::condition_variable done;
    std::exception_ptr error;

    // Runs one claimed part; false when none was left to claim.
    bool RunOne() {
        const int64_t p = next.fetch_add(1, std::memory_order_relaxed);
        if (p >= parts) return false;
        Finish(p);
        return true;
    }
    void Finish(int64_t p) {
        try {
            run(fn, p);
        } catch (...) {
            std::lock_guard<std::mutex> g(doneLock);
            if (!error) error = std::current_exception();
        }
        // Under the lock: the caller may free the job as soon as it sees none left.
        std::lock_guard<std::mutex> g(doneLock);
        if (left.fetch_sub(1, std::memory_order_acq_rel) == 1) done.notify_all();
    }
};

// Threads started once for the process and kept; a split never starts one.
// Helpers are added as splits need them, up to the host's threads less one.
class WorkerPool {
public:
    static WorkerPool& Instance() {
        // Never destroyed: splits may run from other threads while the process exits.
        static WorkerPool* pool = new WorkerPool;
        return *pool;
    }

    void Run(PoolJob& job) {
        const int64_t helpers = job.parts - 1;
        {
            std::lock_guard<std::mutex> g(lock_);
            queue_.push_back(&job);
            const int64_t wanted = std::min<int64_t>(int64_t(HostThreads()) - 1, int64_t(idle_) >= helpers
                                                                                        ? int64_t(threads_)
                                                                                        : threads_ + helpers - idle_);
            while (int64_t(threads_) < wanted) {
                try {
                    std::thread(&WorkerPool::Serve, this).detach();
                } catch (const std::system_error&) {
                    break;  // no room for another thread: the ones there and the caller share the parts
                }
                ++threads_;
            }
        }
        wake_.notify_all();
        job.Finish(0);
        while (job.RunOne()) {
        }
        {
            std::lock_guard<std::mutex> g(lock_);
            auto it = std::find(queue_.begin(), queue_.end(), &job);
            if (it != queue_.end()) queue_.erase(it);
        }
        std::unique_lock<std::mutex> g(job.doneLock);
        job.done.wait(g, [&] { return job.left.load(std::memory_order_acquire) == 0; });
    }

    unsigned Threads() {
        std::lock_guard<std::mutex> g(lock_);
        return threads_;
    }

private:
    void Serve() {
        std::unique_lock<std::mutex> g(lock_);
        for (;;) {
            ++idle_;
            wake_.wait(g, [&] { return !queue_.empty(); });
            --idle_;
            PoolJob* job = queue_.front();
            // The last part claimed takes the job off the queue.
            const int64_t p = job->next.fetch_add(1, std::memory_order_relaxed);
            if (p + 1 >= job->parts) queue_.pop_front();
            if (p >= job->parts) continue;
            g.unlock();
            job->Finish(p);
            g.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<PoolJob*> queue_;
    unsigned threads_ = 0;
    unsigned idle_ = 0;
};

}  // namespace detail

// Runs fn(begin, end) over [0, n) in up to `threads` contiguous parts (0:
// WorkerThreads()), each at least minPerPart long, on the process's worker
// pool; the calling thread takes the first part and helps with the rest.
// Every index is visited once, whatever the split; the first exception a part
// throws reaches the caller once every part is done.
template <class Fn>
void ForEachPart(int64_t n, int64_t minPerPart, unsigned threads, Fn&& fn) {
    if (n <= 0) return;
    const int64_t limit = threads == 0 ? WorkerThreads() : std::min(threads, WorkerThreads());
    const int64_t parts = std::max<int64_t>(1, std::min<int64_t>(limit, n / std::max<int64_t>(1, minPerPart)));
    if (const SplitListener listener = SplitListenerHook().load(std::memory_order_relaxed)) listener(parts);
    if (parts == 1) {
        fn(int64_t(0), n);
        return;
    }
    using Body = std::remove_reference_t<Fn>;
    struct Bound {
        Body* fn;
        int64_t n, parts;
    } bound{&fn, n, parts};
    detail::PoolJob job;
    job.fn = &bound;
    job.parts = parts;
    job.left.store(parts, std::memory_order_relaxed);
    job.run = [](void* b, int64_t p) {
        auto& s = *static_cast<Bound*>(b);
        (*s.fn)(s.n * p / s.parts, s.n * (p + 1) / s.parts);
    };
    detail::WorkerPool::Instance().Run(job);
    if (job.error) std::rethrow_exception(job.error);
}

}  // namespace morvex
