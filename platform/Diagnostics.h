// Diagnostic lines and notices for the user. Diagnostics go to standard
// error (the app has no log file); notices are short texts a page shows
// the next time it can (the start page shows them all).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Writes "velmora: TEXT" to standard error and keeps it for tests.
void LogDiagnostic(const std::string& text);
// Logs the text the first time key is seen in this process; later calls with
// the same key do nothing. True when it logged.
bool LogDiagnosticOnce(const std::string& key, const std::string& text);

// Queues a notice; one equal to a queued notice is not queued again.
void PostNotice(const std::wstring& text);
// The queued notices, oldest first; the queue is empty afterwards.
std::vector<std::wstring> TakeNotices();
// Called (on the posting thread, without locks held) after each queued
// notice; empty to stop. The page that shows notices sets it.
void SetNoticeListener(std::function<void()> listener);

// The lines logged since the last clear.
std::vector<std::string> LoggedDiagnosticsForTesting();
// Clears the kept lines, the keys seen once and the notices.
void ResetDiagnosticsForTesting();

}  // namespace platform
