// The command line's allocator for photo-sized blocks: glibc maps each one
// afresh, and with 4 KiB pages every worker faults in thousands of pages per
// buffer under one lock of the process, and the process's exit frees them
// one by one on one thread. Blocks from 1 MiB on are whole huge pages,
// aligned to them, and ask for them. Left out of sanitizer builds, whose
// runtimes own new.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kLargeBlock = std::size_t(1) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

}  // namespace

void* operator new(std::size_t n) {
    if (n == 0) n = 1;
    const bool large = n >= kLargeBlock;
    const std::size_t bytes = large ? (n + kHugePage - 1) & ~(kHugePage - 1) : n;
    void* p;
    while (!(p = large ? std::aligned_alloc(kHugePage, bytes) : std::malloc(n))) {
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
    if (large) madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}
