/*
 * Estimates the memory each photo takes, derives from it and from the host's limits how many
 * photos run together, and holds back those that do not fit yet. FolderRunLimitsFor settles the
 * number of workers first, because the budget sets aside address space for their threads. Each
 * Acquire needs a Release of the same number of bytes.
 */
#include "bridge/PhotoMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#include "bridge/ImageLoading.h"
#include "imagecore/Parallel.h"

namespace Velmora_ {

namespace {

// Address space one thread takes for its stack and its allocator arena.
constexpr uint64_t kThreadAddressSpace = uint64_t(72) << 20;

// The name read includes its colon, so field must too. The result is 0 when the field is not
// found.
uint64_t ReadMemInfoKiB(const char* field) {
    std::ifstream in("/proc/meminfo");
    std::string name;
    uint64_t value = 0;
    std::string unit;
    while (in >> name >> value >> unit)
        if (name == field) return value;
    return 0;
}

// UINT64_MAX stands for no limit: the file cannot be read, says "max" or holds no number.
uint64_t ReadNumberFile(const char* path) {
    std::ifstream in(path);
    std::string text;
    if (!(in >> text) || text == "max") return UINT64_MAX;
    try {
        return std::stoull(text);
    } catch (const std::exception&) {
        return UINT64_MAX;
    }
}

// The first number in statm is the whole virtual size in pages, which is what RLIMIT_AS counts.
uint64_t ProcessBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * uint64_t(sysconf(_SC_PAGESIZE));
}

// Under an address-space limit, no more workers than their threads (each a
// worker and a renderer thread) and the largest photo each fit in.
std::size_t WorkersThatFit(std::size_t wanted, uint64_t largest) {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
    const uint64_t used = ProcessBytes() + kThreadAddressSpace;
    // The values are unsigned, so the comparison keeps a process already over its limit from
    // wrapping to a huge free amount.
    const uint64_t free = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
    // With 3072 MiB free and a largest photo of 368 MiB, each worker takes 2 * 72 + 368 = 512 MiB,
    // so 6 fit. The clamp below still gives one worker when none fits.
    const uint64_t each = 2 * kThreadAddressSpace + largest;
    return std::clamp<std::size_t>(std::size_t(free / std::max<uint64_t>(each, 1)), 1, std::max<std::size_t>(wanted, 1));
}

// Most of what the machine, the address-space limit (less the workers'
// threads) and the control group leave free.
uint64_t PhotoMemoryBudget(std::size_t workers) {
    uint64_t free = UINT64_MAX;
    // A reading of 0 means the figure is not known and sets no limit.
    if (const uint64_t kib = ReadMemInfoKiB("MemAvailable:")) free = kib * 1024;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // Two threads per worker and one more are set aside: 13 * 72 = 936 MiB for 6 workers.
        const uint64_t reserved = ProcessBytes() + uint64_t(2 * workers + 1) * kThreadAddressSpace;
        free = std::min<uint64_t>(free, limit.rlim_cur > reserved ? limit.rlim_cur - reserved : 0);
    }
    const uint64_t groupMax = ReadNumberFile("/sys/fs/cgroup/memory.max");
    if (groupMax != UINT64_MAX) {
        const uint64_t current = ReadNumberFile("/sys/fs/cgroup/memory.current");
        // A limited group whose usage cannot be read leaves a budget of 0, and Acquire then admits
        // one photo at a time.
        free = std::min<uint64_t>(free, current != UINT64_MAX && groupMax > current ? groupMax - current : 0);
    }
    if (free == UINT64_MAX) return free;
    // Dividing first keeps the product from overflowing. The unlimited value has already returned
    // above.
    return free / 10 * 7;
}

}  // namespace

uint64_t PhotoMemoryNeed(const std::shared_ptr<platform::StorageFile>& photo) {
    constexpr uint64_t kCopies = 4;
    int32_t w = 0, h = 0;
    // A 4000 x 3000 photo counts as 12,000,000 * 4 * 4 = 192,000,000 bytes.
    if (photo && PeekPhotoSize(photo, w, h)) return uint64_t(w) * uint64_t(h) * 4 * kCopies;
    std::error_code ec;
    const uint64_t size = photo ? std::filesystem::file_size(photo->FsPath(), ec) : 0;
    // A 10,000,000-byte file counts as 400,000,000 bytes. Small files, null photos and unreadable
    // sizes count as 64 MiB times four; ec is tested because file_size returns a huge value on
    // error.
    return std::max<uint64_t>(ec ? 0 : size * 10, uint64_t(64) << 20) * kCopies;
}

FolderRunLimits FolderRunLimitsFor(const std::vector<uint64_t>& needs) {
    FolderRunLimits limits;
    // An empty run still asks for one worker.
    const std::size_t wanted = std::max<std::size_t>(1, std::min<std::size_t>(needs.size(), morvex::HostThreads()));
    const uint64_t largest = needs.empty() ? 0 : *std::max_element(needs.begin(), needs.end());
    const morvex::CoreShare share = morvex::DivideCores(needs.size(), WorkersThatFit(wanted, largest));
    limits.atOnce = share.atOnce;
    limits.parts = share.parts;
    // The budget uses the final number of photos at once, not the number wanted.
    limits.budget = PhotoMemoryBudget(limits.atOnce);
    return limits;
}

void MemoryAdmission::Acquire(uint64_t bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The test for nothing in flight lets a photo above the whole budget run alone; without it
    // that photo would wait for ever.
    freed_.wait(lock, [&] { return inFlight_ == 0 || inFlight_ + bytes <= budget_; });
    inFlight_ += bytes;
}

void MemoryAdmission::Release(uint64_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        inFlight_ -= bytes;
    }
    // Waiters need different amounts, so waking just one might pick a photo that still does not
    // fit while another would. The lock is already released, so the woken threads can take it.
    freed_.notify_all();
}

}  // namespace Velmora_
