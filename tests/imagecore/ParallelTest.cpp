/*
 * Checks how work is split over a shared pool of threads: each index is visited once, the thread
 * limit holds, cores can be lent to a running split, and cores are divided between jobs.
 * ForEachPart hands half-open ranges to a callback on several threads and returns when they are
 * done, so the callbacks use atomics or a lock and the results are read after the call. The limit
 * and the pool are shared by the whole process, so a test that changes the limit has to put it
 * back.
 */
#include "imagecore/Parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Swaps the limit in and keeps the old value in one atomic step, then restores it on every way out
// of the scope, including the early return of a failed ASSERT.
struct LimitScope {
    explicit LimitScope(unsigned v) : before(morvex::WorkerThreadLimit().exchange(v)) {}
    ~LimitScope() { morvex::WorkerThreadLimit() = before; }
    unsigned before;
};

// Counts how often each index of [0, n) is visited.
std::vector<int> Visits(int64_t n, int64_t minPerPart, unsigned threads) {
    // A negative n is raised to 0 first, as it would turn into a huge size_t. The counters are
    // atomic because a faulty split could visit one index from two threads.
    std::vector<std::atomic<int>> seen(size_t(std::max<int64_t>(n, 0)));
    morvex::ForEachPart(n, minPerPart, threads, [&](int64_t b, int64_t e) {
        for (int64_t i = b; i < e; ++i) seen[size_t(i)]++;
    });
    std::vector<int> out;
    for (auto& s : seen) out.push_back(s.load());
    return out;
}

TEST(WorkerPool, EveryIndexOnceWhateverTheSplit) {
    const struct {
        // The list covers an empty range, a single index, and a minimum part size larger than the
        // range. A threads value of 0 sets no cap.
        int64_t n, minPerPart;
        unsigned threads;
    } cases[] = {{0, 1, 0}, {1, 1, 0}, {7, 1, 0}, {1000, 1, 3}, {1000, 64, 0}, {100003, 16, 0}, {5, 100, 0}};
    for (const auto& c : cases) {
        const auto v = Visits(c.n, c.minPerPart, c.threads);
        for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], 1) << "n " << c.n << " index " << i;
    }
}

TEST(WorkerPool, SplitsStartNoThreadsOnceThePoolIsUp) {
    Visits(1 << 16, 1, 0);
    // Threads start one another in the background: the pool is up once its
    // count holds.
    unsigned after = morvex::detail::WorkerPool::Instance().Threads();
    // Stops when two counts taken 10 ms apart agree, but not before the sixth, and gives up after
    // 200 rounds, about two seconds.
    for (int tries = 0; tries < 200; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const unsigned now = morvex::detail::WorkerPool::Instance().Threads();
        if (now == after && tries >= 5) break;
        after = now;
    }
    // Strictly fewer than the host's threads, which leaves room for the calling thread.
    EXPECT_LT(after, morvex::HostThreads());
    for (int i = 0; i < 200; ++i) Visits(1 << 12, 1, 0);
    EXPECT_EQ(morvex::detail::WorkerPool::Instance().Threads(), after);
}

TEST(WorkerPool, PartsHonourTheLimit) {
    LimitScope limit(2);
    std::atomic<int> parts{0};
    morvex::ForEachPart(1 << 16, 1, 0, [&](int64_t, int64_t) { parts++; });
    EXPECT_LE(parts.load(), 2);
}

TEST(WorkerPool, NestedAndConcurrentSplitsFinish) {
    // Six callers split at once and every outer index splits again, so pool threads can themselves
    // be waiting for a split. A deadlock would show as a hang, a lost part as a total below
    // 768000.
    std::atomic<int64_t> total{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 6; ++c)
        callers.emplace_back([&] {
            for (int r = 0; r < 20; ++r)
                morvex::ForEachPart(64, 1, 0, [&](int64_t b, int64_t e) {
                    for (int64_t i = b; i < e; ++i)
                        morvex::ForEachPart(100, 1, 0, [&](int64_t b2, int64_t e2) { total += e2 - b2; });
                });
        });
    for (auto& t : callers) t.join();
    EXPECT_EQ(total.load(), int64_t(6) * 20 * 64 * 100);
}

TEST(WorkerPool, AThrowingPartReachesTheCallerAfterTheOthers) {
    std::atomic<int> finished{0};
    EXPECT_THROW(morvex::ForEachPart(1 << 10, 1, 4,
                                     [&](int64_t b, int64_t) {
                                         // Exactly one part starts at 0, however the range is cut,
                                         // so there is one throw. The other parts still use a
                                         // local counter by reference, so they must have ended
                                         // before the exception leaves the call.
                                         if (b == 0) throw std::runtime_error("part");
                                         finished++;
                                     }),
                 std::runtime_error);
    // The pool still serves splits afterwards.
    const auto v = Visits(1000, 1, 0);
    for (int x : v) ASSERT_EQ(x, 1);
}

// Runs a split of one part (the limit at 1) on a thread of its own, each
// index taking a millisecond, while `lend` cores are lent once it has begun;
// returns the threads that ran its indexes, at most `threads` at once.
struct LentRun {
    std::set<std::thread::id> threads;
    // The highest number of callbacks that were running at the same moment.
    int mostAtOnce = 0;
    std::vector<int> visits;
};
LentRun RunWhileLending(unsigned lend, unsigned threads) {
    LimitScope limit(1);
    morvex::CoreLoan loan;
    constexpr int64_t n = 200;
    std::vector<std::atomic<int>> seen(n);
    std::mutex lock;
    LentRun run;
    std::atomic<int> atOnce{0};
    std::atomic<bool> begun{false};
    std::thread caller([&] {
        morvex::ForEachPart(n, 1, threads, [&](int64_t b, int64_t e) {
            begun = true;
            const int now = ++atOnce;
            {
                std::lock_guard<std::mutex> g(lock);
                run.threads.insert(std::this_thread::get_id());
                run.mostAtOnce = std::max(run.mostAtOnce, now);
            }
            for (int64_t i = b; i < e; ++i) {
                seen[size_t(i)]++;
                // At 1 ms per index a single thread needs at least 200 ms, which leaves time for
                // lent cores to join.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            --atOnce;
        });
    });
    while (!begun) std::this_thread::yield();
    // Lending waits until the callback has begun, so any helper joins a split that is already
    // running.
    if (lend > 0) loan.Lend(lend);
    caller.join();
    for (auto& v : seen) run.visits.push_back(v.load());
    return run;
}

TEST(CoreLoan, LentCoresJoinASplitAlreadyRunningWithinItsCap) {
    const struct {
        unsigned lend, threads;
        size_t fewestThreads;
        int mostAtOnce;
    } cases[] = {{0, 0, 1, 1}, {3, 0, 2, 4}, {3, 2, 2, 2}};
    // With the limit at 1, a loan of 3 allows up to four at once, or two under a cap of 2. Without
    // the cap only two threads are required, because the scheduler may not bring in every helper
    // in time.
    for (const auto& c : cases) {
        const LentRun run = RunWhileLending(c.lend, c.threads);
        for (size_t i = 0; i < run.visits.size(); ++i)
            ASSERT_EQ(run.visits[i], 1) << "lent " << c.lend << " index " << i;
        EXPECT_GE(run.threads.size(), c.fewestThreads) << "lent " << c.lend << ", cap " << c.threads;
        EXPECT_LE(run.mostAtOnce, c.mostAtOnce) << "lent " << c.lend << ", cap " << c.threads;
    }
}

TEST(CoreLoan, WhatALoanLentEndsWithIt) {
    {
        morvex::CoreLoan loan;
        loan.Lend(4);
    }
    // A later batch that lends nothing gets no help.
    morvex::CoreLoan later;
    // At a limit of 1 only a loan could bring in a second thread, so one left over from the ended
    // loan would show up in the set.
    LimitScope limit(1);
    std::set<std::thread::id> threads;
    std::mutex lock;
    morvex::ForEachPart(1 << 12, 1, 0, [&](int64_t, int64_t) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::lock_guard<std::mutex> g(lock);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(threads.size(), 1u);
}

TEST(DivideCores, PhotosTimesPartsStaysAtTheCores) {
    // Zero fitting means no bound from that side, and zero jobs count as one. Parts are rounded
    // down: two jobs on 15 cores get 7 each and leave one core idle.
    const struct {
        size_t jobs, fitting;
        unsigned cores;
        size_t atOnce;
        unsigned parts;
    } cases[] = {
        {128, 0, 15, 15, 1}, {1, 0, 15, 1, 15}, {2, 0, 15, 2, 7}, {4, 0, 16, 4, 4},
        {128, 3, 15, 3, 5},  {0, 0, 8, 1, 8},   {5, 0, 1, 1, 1},
    };
    for (const auto& c : cases) {
        const auto s = morvex::DivideCores(c.jobs, c.fitting, c.cores);
        EXPECT_EQ(s.atOnce, c.atOnce) << c.jobs << " jobs, " << c.fitting << " fit, " << c.cores << " cores";
        EXPECT_EQ(s.parts, c.parts) << c.jobs << " jobs, " << c.fitting << " fit, " << c.cores << " cores";
        EXPECT_LE(s.atOnce * s.parts, std::max<size_t>(c.cores, 1));
    }
}

}  // namespace
