// Run-time check for the vector units that the hot loops may use.
#pragma once

#include <atomic>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MORVEX_HAVE_AVX2_PATHS 1
#define MORVEX_AVX2 __attribute__((target("avx2")))
// No "fma" here: the float loops must round each product and sum as the portable code does.
#define MORVEX_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))
#endif

namespace morvex {

// Widest vector paths allowed: 0 none, 1 up to AVX2, 2 up to AVX-512. Tests
// lower it to hold the narrower paths against the wider ones.
inline std::atomic<int>& VectorLevel() {
    static std::atomic<int> level{2};
    return level;
}

inline bool CpuHasAvx2() {
#if defined(MORVEX_HAVE_AVX2_PATHS)
    static const bool has = __builtin_cpu_supports("avx2");
    return has && VectorLevel().load(std::memory_order_relaxed) >= 1;
#else
    return false;
#endif
}

inline bool CpuHasAvx512() {
#if defined(MORVEX_HAVE_AVX2_PATHS)
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has && CpuHasAvx2() && VectorLevel().load(std::memory_order_relaxed) >= 2;
#else
    return false;
#endif
}

}  // namespace morvex
