#include "platform/host/LastSession.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>

#include "platform/Recovery.h"
#include <string>
#include <system_error>

namespace ui::host {

namespace {

// The marker's states, all of one length so that a signal handler can
// overwrite them with a single write.
constexpr std::size_t kStateLength = 10;
const char* const kRunning = "running   ";
const char* const kRecovering = "recovering";
const char* const kCrashed = "crashed   ";

volatile sig_atomic_t g_recoveryFd = -1;

// A recovery that crashes says so before the process goes down.
void OnFault(int sig) {
    const int fd = g_recoveryFd;
    if (fd >= 0) {
        ssize_t written = ::pwrite(fd, kCrashed, kStateLength, 0);
        (void)written;
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

const int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

}  // namespace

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
    char was[kStateLength] = {};
    const ssize_t n = leftBehind ? ::pread(fd_, was, kStateLength, 0) : 0;
    // A recovery that crashed is not tried again: the work it brought back
    // may be what brings the app down. Killed runs are always recovered.
    const bool crashed = n == ssize_t(kStateLength) && std::memcmp(was, kCrashed, kStateLength) == 0;
    if (leftBehind && !crashed) previous_ = ApplicationExecutionState::Terminated;
    const bool recovering = previous_ == ApplicationExecutionState::Terminated;
    if (::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, recovering ? kRecovering : kRunning, kStateLength, 0) ==
                                        ssize_t(kStateLength))
        ::fsync(fd_);
    if (recovering) {
        g_recoveryFd = fd_;
        struct sigaction action {};
        action.sa_handler = OnFault;
        sigemptyset(&action.sa_mask);
        for (int sig : kFaults) ::sigaction(sig, &action, nullptr);
        platform::SetRecoveryFailedHandler([this] { RecoveryFailed(); });
    }
}

void LastSession::RecoveryFailed() {
    if (fd_ < 0 || g_recoveryFd != fd_) return;
    g_recoveryFd = -1;
    if (::pwrite(fd_, kRunning, kStateLength, 0) == ssize_t(kStateLength)) ::fsync(fd_);
}

bool LastSession::IsRecovering() const { return fd_ >= 0 && g_recoveryFd == fd_; }

LastSession::~LastSession() {
    platform::SetRecoveryFailedHandler(nullptr);
    // Without EndCleanly the marker stays: the process is going down uncleanly.
    if (fd_ >= 0) {
        if (g_recoveryFd == fd_) g_recoveryFd = -1;
        ::close(fd_);
    }
}

void LastSession::EndCleanly() {
    platform::SetRecoveryFailedHandler(nullptr);
    if (fd_ < 0) return;
    if (g_recoveryFd == fd_) g_recoveryFd = -1;
    // Removed while still locked, so that no other start takes it for a crash.
    std::error_code ec;
    std::filesystem::remove(marker_, ec);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace ui::host
