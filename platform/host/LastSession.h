// How the previous run of the app on this data root ended. A marker file
// lives in the data root while the app runs, held with a lock: a marker
// left behind unlocked means that run was killed or crashed; a locked one
// means another run is still going. A run that recovers after such an end
// and then crashes (a fault signal) marks it, and is not recovered again.
#pragma once

#include <filesystem>

#include "platform/ui/App.h"

namespace ui::host {

class LastSession {
public:
    explicit LastSession(const std::filesystem::path& dataRoot);
    ~LastSession();
    LastSession(const LastSession&) = delete;
    LastSession& operator=(const LastSession&) = delete;

    // Terminated after a run that did not end cleanly (unless that run was
    // itself such a recovery and crashed); Running while another run holds
    // the data root; NotRunning otherwise.
    ApplicationExecutionState Previous() const { return previous_; }
    // The run ends as a close does: the next start is not a recovery.
    void EndCleanly();
    // The recovery gave up on the work it was bringing back: from now on
    // this run is a plain one (a later kill is recovered, a crash is not
    // taken for a crashed recovery).
    void RecoveryFailed();
    // Whether this run is still a recovery.
    bool IsRecovering() const;

    static constexpr const char* kMarkerName = ".running";

private:
    std::filesystem::path marker_;
    int fd_ = -1;
    ApplicationExecutionState previous_ = ApplicationExecutionState::NotRunning;
};

}  // namespace ui::host
