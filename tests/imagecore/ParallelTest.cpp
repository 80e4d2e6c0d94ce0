#include "imagecore/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct LimitScope {
    explicit LimitScope(unsigned v) : before(morvex::WorkerThreadLimit().exchange(v)) {}
    ~LimitScope() { morvex::WorkerThreadLimit() = before; }
    unsigned before;
};

// Counts how often each index of [0, n) is visited.
std::vector<int> Visits(int64_t n, int64_t minPerPart, unsigned threads) {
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
    const unsigned after = morvex::detail::WorkerPool::Instance().Threads();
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
                                         if (b == 0) throw std::runtime_error("part");
                                         finished++;
                                     }),
                 std::runtime_error);
    // The pool still serves splits afterwards.
    const auto v = Visits(1000, 1, 0);
    for (int x : v) ASSERT_EQ(x, 1);
}

TEST(DivideCores, PhotosTimesPartsStaysAtTheCores) {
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
