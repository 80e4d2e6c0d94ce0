// How many photos a folder run edits at once: the one rule of the command
// line's folder form and the save page's folder processing.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Storage.h"

namespace Velmora_ {

// What one photo takes while it is edited and written: its decoded pixels a
// few times over (the photo, the renderer's surface and read-back, the
// encoder's copy). A photo whose header tells nothing counts by its size.
uint64_t PhotoMemoryNeed(const std::shared_ptr<platform::StorageFile>& photo);

struct FolderRunLimits {
    std::size_t atOnce = 1;         // photos edited at the same time
    unsigned parts = 1;             // parts each photo splits its rows into
    uint64_t budget = UINT64_MAX;  // bytes the photos in flight may take together
};

// The limits for a run over photos needing these bytes each: no more photos
// at once than cores, than photos, and than the process's address space
// holds with their threads; the cores divided between the photos at once
// and their parts; together the photos take at most most of the memory the
// machine, that address space and the control group leave free.
FolderRunLimits FolderRunLimitsFor(const std::vector<uint64_t>& needs);

// Memory for the photos in flight. A photo waits until its share fits
// beside the others; one larger than the whole budget runs alone.
class MemoryAdmission {
public:
    explicit MemoryAdmission(uint64_t budget) : budget_(budget) {}
    void Acquire(uint64_t bytes);
    void Release(uint64_t bytes);

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    uint64_t budget_;
    uint64_t inFlight_ = 0;
};

}  // namespace Velmora_
