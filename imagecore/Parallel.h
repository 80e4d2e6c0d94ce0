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

// One split loop handed to the pool: its pieces are claimed by index, by the
// pool's threads and by the caller alike.
struct PoolJob {
    void (*run)(void* fn, int64_t piece) = nullptr;
    void* fn = nullptr;
    int64_t pieces = 0;
    int64_t invited = 0;  // pool threads asked to help (the parts less the caller)
    int64_t most = 0;     // threads on it at once, the caller included
    int64_t helping = 0;  // pool threads on it now; under the pool's lock
    bool waiting = false; // the caller waits for its helpers; under the pool's lock
    std::atomic<int64_t> next{1};  // piece 0 is the caller's
    std::mutex errorLock;
    std::exception_ptr error;

    // Runs one claimed piece; false when none was left to claim.
    bool RunOne() {
        const int64_t p = next.fetch_add(1, std::memory_order_relaxed);
        if (p >= pieces) return false;
        Finish(p);
        return true;
    }
    void Finish(int64_t p) {
        try {
            run(fn, p);
        } catch (...) {
            std::lock_guard<std::mutex> g(errorLock);
            if (!error) error = std::current_exception();
        }
    }
};

// Threads started once for the process and kept; a split never starts one.
// Helpers are added as splits need them, up to the host's threads less one.
class WorkerPool {
public:
    static WorkerPool& Instance();

    // Runs job's pieces with up to job.invited of the pool's threads (and
    // any cores lent) beside the caller; returns once every piece is done.
    void Run(PoolJob& job);
    unsigned Threads();

    // Cores lent to the splits running (see CoreLoan).
    void BeginLending();
    void Lend(unsigned cores);
    void EndLending(unsigned lent);
    bool Lending() const { return lending_.load(std::memory_order_relaxed) > 0; }

private:
    WorkerPool() = default;
    void Serve();
    // Under lock_: the pool wants `idle` threads free.
    void WantIdle(int64_t idle);
    // Under g (lock_): starts up to count of the threads wanted.
    void StartThreads(std::unique_lock<std::mutex>& g, int count);

    std::mutex lock_;
    std::condition_variable wake_, helpersGone_;
    std::deque<PoolJob*> queue_;
    unsigned threads_ = 0;
    unsigned idle_ = 0;
    int64_t wanted_ = 0;    // threads the pool is to have
    int64_t lent_ = 0;      // cores lent to the splits running
    int64_t borrowed_ = 0;  // pool threads working on lent cores
    std::atomic<int> lending_{0};
};

}  // namespace detail

// While one lives, splits are cut into pieces fine enough that cores lent
// later can join them: a batch of jobs side by side (photos of a folder) lends
// the share of each job that finds no more work to the jobs still running.
// Its loans end with it.
class CoreLoan {
public:
    CoreLoan() { detail::WorkerPool::Instance().BeginLending(); }
    ~CoreLoan() { detail::WorkerPool::Instance().EndLending(lent_.load()); }
    CoreLoan(const CoreLoan&) = delete;
    CoreLoan& operator=(const CoreLoan&) = delete;

    void Lend(unsigned cores) {
        lent_ += cores;
        detail::WorkerPool::Instance().Lend(cores);
    }

private:
    std::atomic<unsigned> lent_{0};
};

// Pieces a split of `parts` parts over n indexes (at least minPerPart each),
// with at most `threads` on it at once, is cut into: one a part, or finer
// while cores may be lent.
inline int64_t SplitPieces(int64_t n, int64_t minPerPart, int64_t parts, int64_t threads) {
    const int64_t most = std::max<int64_t>(1, n / std::max<int64_t>(1, minPerPart));
    if (threads == 1 || !detail::WorkerPool::Instance().Lending()) return std::min(parts, most);
    return std::min<int64_t>(most, std::max<int64_t>(parts, 2 * int64_t(HostThreads())));
}

// Runs fn(begin, end) over [0, n) in up to `threads` contiguous parts (0:
// WorkerThreads()) at once, each at least minPerPart long, on the process's
// worker pool; the calling thread takes the first part and helps with the
// rest. Every index is visited once, whatever the split; the first exception a
// part throws reaches the caller once every part is done.
template <class Fn>
void ForEachPart(int64_t n, int64_t minPerPart, unsigned threads, Fn&& fn) {
    if (n <= 0) return;
    const int64_t limit = threads == 0 ? WorkerThreads() : std::min(threads, WorkerThreads());
    const int64_t parts = std::max<int64_t>(1, std::min<int64_t>(limit, n / std::max<int64_t>(1, minPerPart)));
    if (const SplitListener listener = SplitListenerHook().load(std::memory_order_relaxed)) listener(parts);
    // A cap the caller gives (scratch each part holds) binds lent cores too.
    const int64_t most = threads == 0 ? int64_t(HostThreads()) : std::min<int64_t>(threads, HostThreads());
    const int64_t pieces = SplitPieces(n, minPerPart, parts, most);
    if (pieces == 1) {
        fn(int64_t(0), n);
        return;
    }
    using Body = std::remove_reference_t<Fn>;
    struct Bound {
        Body* fn;
        int64_t n, pieces;
    } bound{&fn, n, pieces};
    detail::PoolJob job;
    job.fn = &bound;
    job.pieces = pieces;
    job.invited = parts - 1;
    job.most = most;
    job.run = [](void* b, int64_t p) {
        auto& s = *static_cast<Bound*>(b);
        (*s.fn)(s.n * p / s.pieces, s.n * (p + 1) / s.pieces);
    };
    detail::WorkerPool::Instance().Run(job);
    if (job.error) std::rethrow_exception(job.error);
}

}  // namespace morvex
