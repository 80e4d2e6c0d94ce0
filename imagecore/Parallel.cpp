#include "imagecore/Parallel.h"

#include <pthread.h>

#include <system_error>

namespace morvex::detail {

WorkerPool& WorkerPool::Instance() {
    // Never destroyed: splits may run from other threads while the process exits.
    static WorkerPool* pool = new WorkerPool;
    return *pool;
}

void WorkerPool::WantIdle(int64_t idle) {
    const int64_t most = int64_t(HostThreads()) - 1;
    wanted_ = std::max(wanted_, std::min(most, int64_t(threads_) + idle - int64_t(idle_)));
}

// Each thread started starts up to two more while the pool wants them, so
// that a pool of many threads is up after a few thread starts, none of them
// on the caller's way.
void WorkerPool::StartThreads(std::unique_lock<std::mutex>& g, int count) {
    for (int i = 0; i < count && int64_t(threads_) < wanted_; ++i) {
        ++threads_;
        ++idle_;  // counted idle until it takes a piece
        g.unlock();
        bool started = true;
        try {
            std::thread(&WorkerPool::Serve, this).detach();
        } catch (const std::system_error&) {
            started = false;  // no room for another thread: the ones there and the callers share the pieces
        }
        g.lock();
        if (!started) {
            --threads_;
            --idle_;
            wanted_ = threads_;
            return;
        }
    }
}

void WorkerPool::Run(PoolJob& job) {
    bool wake;
    {
        std::unique_lock<std::mutex> g(lock_);
        queue_.push_back(&job);
        WantIdle(job.invited + (lent_ - borrowed_));
        StartThreads(g, 1);
        wake = job.invited > 0 || borrowed_ < lent_;
    }
    if (wake) wake_.notify_all();
    job.Finish(0);
    while (job.RunOne()) {
    }
    // Off the queue, then wait for the helpers still on a piece: the job
    // lives on the caller's stack.
    std::unique_lock<std::mutex> g(lock_);
    auto it = std::find(queue_.begin(), queue_.end(), &job);
    if (it != queue_.end()) queue_.erase(it);
    job.waiting = true;
    helpersGone_.wait(g, [&] { return job.helping == 0; });
}

unsigned WorkerPool::Threads() {
    std::lock_guard<std::mutex> g(lock_);
    return threads_;
}

void WorkerPool::Serve() {
    pthread_setname_np(pthread_self(), "pool");
    std::unique_lock<std::mutex> g(lock_);
    StartThreads(g, 2);
    --idle_;
    for (;;) {
        // The first job with a piece left that wants a helper, or that a
        // lent core may join.
        PoolJob* job = nullptr;
        bool onLoan = false;
        for (PoolJob* j : queue_) {
            if (j->next.load(std::memory_order_relaxed) >= j->pieces || j->helping + 1 >= j->most) continue;
            if (j->helping < j->invited || borrowed_ < lent_) {
                job = j;
                onLoan = j->helping >= j->invited;
                break;
            }
        }
        if (job == nullptr) {
            ++idle_;
            wake_.wait(g);
            --idle_;
            continue;
        }
        const int64_t p = job->next.fetch_add(1, std::memory_order_relaxed);
        if (p >= job->pieces) continue;
        ++job->helping;
        if (onLoan) ++borrowed_;
        g.unlock();
        job->Finish(p);
        g.lock();
        if (onLoan) --borrowed_;
        if (--job->helping == 0 && job->waiting) helpersGone_.notify_all();
    }
}

void WorkerPool::BeginLending() { lending_.fetch_add(1, std::memory_order_relaxed); }

void WorkerPool::Lend(unsigned cores) {
    {
        std::unique_lock<std::mutex> g(lock_);
        lent_ += cores;
        WantIdle(lent_ - borrowed_);
        StartThreads(g, 1);
    }
    wake_.notify_all();
}

void WorkerPool::EndLending(unsigned lent) {
    std::lock_guard<std::mutex> g(lock_);
    lent_ -= lent;
    lending_.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace morvex::detail
