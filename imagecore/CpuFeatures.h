// Run-time check for the vector units that the hot loops may use.
#pragma once

#include <atomic>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MORVEX_HAVE_AVX2_PATHS 1
#define MORVEX_AVX2 __attribute__((target("avx2")))
#endif

namespace morvex {

// Switch for the vector paths, so tests can hold the portable ones against them.
inline std::atomic<bool>& VectorPathsEnabled() {
    static std::atomic<bool> enabled{true};
    return enabled;
}

inline bool CpuHasAvx2() {
#if defined(MORVEX_HAVE_AVX2_PATHS)
    static const bool has = __builtin_cpu_supports("avx2");
    return has && VectorPathsEnabled().load(std::memory_order_relaxed);
#else
    return false;
#endif
}

}  // namespace morvex
