// Splitting a loop over rows (or any index range) across threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace morvex {

// Process-wide cap on the threads one image operation splits over: 0 (the
// default) for the host's workers. Results never depend on it.
inline std::atomic<unsigned>& WorkerThreadLimit() {
    static std::atomic<unsigned> limit{0};
    return limit;
}

inline unsigned WorkerThreads() {
    const unsigned host = std::max(1u, std::thread::hardware_concurrency());
    const unsigned limit = WorkerThreadLimit().load(std::memory_order_relaxed);
    return limit == 0 ? host : std::min(limit, host);
}

// Runs fn(begin, end) over [0, n) in up to `threads` contiguous parts (0:
// WorkerThreads()), each at least minPerPart long; the calling thread takes
// the first part. Every index is visited once, whatever the split.
template <class Fn>
void ForEachPart(int64_t n, int64_t minPerPart, unsigned threads, Fn&& fn) {
    if (n <= 0) return;
    const int64_t limit = threads == 0 ? WorkerThreads() : std::min(threads, WorkerThreads());
    const int64_t parts = std::max<int64_t>(1, std::min<int64_t>(limit, n / std::max<int64_t>(1, minPerPart)));
    std::vector<std::thread> pool;
    pool.reserve(size_t(parts - 1));
    for (int64_t p = 1; p < parts; ++p) pool.emplace_back([=, &fn] { fn(n * p / parts, n * (p + 1) / parts); });
    fn(int64_t(0), n / parts);
    for (auto& t : pool) t.join();
}

}  // namespace morvex
