#include "platform/host/LastSession.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <system_error>

namespace ui::host {

LastSession::LastSession(const std::filesystem::path& dataRoot) : marker_(dataRoot / kMarkerName) {
    std::error_code ec;
    std::filesystem::create_directories(dataRoot, ec);
    const bool leftBehind = std::filesystem::is_regular_file(marker_, ec);
    fd_ = ::open(marker_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) return;  // no marker: every start is a plain one
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
        previous_ = ApplicationExecutionState::Running;
        return;
    }
    if (leftBehind) previous_ = ApplicationExecutionState::Terminated;
}

LastSession::~LastSession() {
    // Without EndCleanly the marker stays: the process is going down uncleanly.
    if (fd_ >= 0) ::close(fd_);
}

void LastSession::EndCleanly() {
    if (fd_ < 0) return;
    // Removed while still locked, so that no other start takes it for a crash.
    std::error_code ec;
    std::filesystem::remove(marker_, ec);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace ui::host
