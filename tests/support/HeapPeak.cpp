// Replaces the malloc family of the binary with glibc's own allocator plus a
// count of the usable bytes of each live block.
#include "HeapPeak.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_MEMORY__)
// Sanitizers put their own malloc in place, which these replacements would clash with.
#define HEAPPEAK_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define HEAPPEAK_OFF 1
#endif
#endif

#ifndef HEAPPEAK_OFF

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

// Both counters are constant-initialized, so allocations made by static constructors are counted
// correctly. Relaxed order is enough because no other data is published through them.
std::atomic<std::size_t> g_current{0};
std::atomic<std::size_t> g_peak{0};

void Added(void* p) {
    if (!p) return;
    // Usable size may exceed the size asked for, but it can be read again from the block at free
    // time, so additions and subtractions match without a header.
    const std::size_t n = malloc_usable_size(p);
    const std::size_t now = g_current.fetch_add(n, std::memory_order_relaxed) + n;
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak. With now 500 and peak 300, another thread storing 600 makes
    // the exchange fail, and the loop ends because 500 is no longer higher.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void Removed(void* p) {
    if (p) g_current.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
}

}  // namespace

extern "C" {

void* malloc(size_t n) noexcept {
    void* p = __libc_malloc(n);
    Added(p);
    return p;
}

void* calloc(size_t count, size_t n) noexcept {
    void* p = __libc_calloc(count, n);
    Added(p);
    return p;
}

void* realloc(void* old, size_t n) noexcept {
    // The old size has to be read first, as the block may be gone after the call.
    const std::size_t oldSize = old ? malloc_usable_size(old) : 0;
    void* p = __libc_realloc(old, n);
    if (!p) return p;  // a failed realloc keeps the old block; realloc(p, 0) freed it
    // Subtracting before adding keeps old and new block from counting together: at 1000 bytes in
    // use, growing 100 to 200 peaks at 1100, not 1200.
    g_current.fetch_sub(oldSize, std::memory_order_relaxed);
    Added(p);
    return p;
}

void free(void* p) noexcept {
    // Must come before the release, since the size is read from the live block.
    Removed(p);
    __libc_free(p);
}

void* memalign(size_t alignment, size_t n) noexcept {
    void* p = __libc_memalign(alignment, n);
    Added(p);
    return p;
}

void* aligned_alloc(size_t alignment, size_t n) noexcept { return memalign(alignment, n); }

int posix_memalign(void** out, size_t alignment, size_t n) noexcept {
    // Rejects alignments that are not powers of two: 24 & 23 is 16, so 24 fails. Errors are
    // returned, and out stays untouched.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = memalign(alignment, n);
    if (!p && n) return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(size_t n) noexcept { return memalign(4096, n); }

// Rounds up to whole 4096-byte pages, so 5000 becomes 8192.
void* pvalloc(size_t n) noexcept { return memalign(4096, (n + 4095) & ~size_t(4095)); }

}  // extern "C"

namespace heappeak {
bool Available() { return true; }
std::size_t Current() { return g_current.load(std::memory_order_relaxed); }
std::size_t Peak() { return g_peak.load(std::memory_order_relaxed); }
void ResetPeak() { g_peak.store(g_current.load(std::memory_order_relaxed), std::memory_order_relaxed); }
}  // namespace heappeak

#else

namespace heappeak {
// Lets callers tell the constant zeros below from real measurements.
bool Available() { return false; }
std::size_t Current() { return 0; }
std::size_t Peak() { return 0; }
void ResetPeak() {}
}  // namespace heappeak

#endif
