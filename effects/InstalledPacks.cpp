/*
 * Keeps one query for the whole process behind a mutex, and answers false while none is set.
 */
#include "effects/InstalledPacks.h"

#include <mutex>

namespace morvex {

namespace {
std::mutex& QueryLock() {
    static std::mutex m;
    return m;
}
PackInstalledQuery& Query() {
    static PackInstalledQuery q;
    return q;
}
}  // namespace

void SetPackInstalledQuery(PackInstalledQuery query) {
    std::lock_guard<std::mutex> lock(QueryLock());
    Query() = std::move(query);
}

bool IsPackInstalled(const std::string& packKey) {
    PackInstalledQuery q;
    {
        std::lock_guard<std::mutex> lock(QueryLock());
        // Copied out so the query runs unlocked and may itself call these functions.
        q = Query();
    }
    return q ? q(packKey) : false;
}

}  // namespace morvex
