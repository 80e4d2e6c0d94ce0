// The command line's allocator for photo-sized blocks: glibc maps each one
// afresh, and with 4 KiB pages every worker faults in thousands of pages per
// buffer under one lock of the process. Blocks from 1 MiB on ask for huge
// pages instead. Left out of sanitizer builds, whose runtimes own new.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kLargeBlock = std::size_t(1) << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

}  // namespace

void* operator new(std::size_t n) {
    if (n == 0) n = 1;
    void* p;
    while (!(p = std::malloc(n))) {
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
    if (n >= kLargeBlock) {
        const std::uintptr_t first = (std::uintptr_t(p) + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t last = (std::uintptr_t(p) + n) & ~(kHugePage - 1);
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    return p;
}
