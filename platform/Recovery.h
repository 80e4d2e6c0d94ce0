// How the app tells the host that bringing back the work of a run that did
// not end cleanly has failed: the host then treats this run as a plain one.
#pragma once

#include <functional>

namespace platform {

// Set by the host while it runs a recovery; empty to stop.
void SetRecoveryFailedHandler(std::function<void()> handler);
// Called by the app when the work it was recovering could not be opened.
void ReportRecoveryFailed();

}  // namespace platform
