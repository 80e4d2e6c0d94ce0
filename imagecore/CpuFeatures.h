// Run-time check for the vector units that the hot loops may use.
#pragma once

#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MORVEX_HAVE_AVX2_PATHS 1
#define MORVEX_AVX2 __attribute__((target("avx2")))
// No "fma" here: the float loops must round each product and sum as the portable code does.
#define MORVEX_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))
#endif

namespace morvex {

// The level MORVEX_VECTOR_CAP names ("portable", "avx2" or "avx512"), else 2.
inline int VectorCapFromEnvironment() {
    const char* cap = std::getenv("MORVEX_VECTOR_CAP");
    if (!cap) return 2;
    if (std::strcmp(cap, "portable") == 0 || std::strcmp(cap, "none") == 0) return 0;
    if (std::strcmp(cap, "avx2") == 0) return 1;
    return 2;
}

// Widest vector paths allowed: 0 none, 1 up to AVX2, 2 up to AVX-512. Starts
// at the cap the environment sets; tests lower it to hold the narrower paths
// against the wider ones.
inline std::atomic<int>& VectorLevel() {
    static std::atomic<int> level{VectorCapFromEnvironment()};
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
