// Splitting a loop over rows (or any index range) across threads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace morvex {

// Runs fn(begin, end) over [0, n) in up to `threads` contiguous parts (0:
// the host's workers), each at least minPerPart long; the calling thread
// takes the first part. Every index is visited once, whatever the split.
template <class Fn>
void ForEachPart(int64_t n, int64_t minPerPart, unsigned threads, Fn&& fn) {
    if (n <= 0) return;
    const unsigned host = std::max(1u, std::thread::hardware_concurrency());
    const int64_t limit = threads == 0 ? host : std::min(threads, host);
    const int64_t parts = std::max<int64_t>(1, std::min<int64_t>(limit, n / std::max<int64_t>(1, minPerPart)));
    std::vector<std::thread> pool;
    pool.reserve(size_t(parts - 1));
    for (int64_t p = 1; p < parts; ++p) pool.emplace_back([=, &fn] { fn(n * p / parts, n * (p + 1) / parts); });
    fn(int64_t(0), n / parts);
    for (auto& t : pool) t.join();
}

}  // namespace morvex
