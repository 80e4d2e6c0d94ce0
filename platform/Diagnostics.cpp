/*
 * Keeps one process-wide record of logged lines, keys already logged and waiting notices, all
 * under one mutex. The logging calls take the lock and then share one helper that writes the line
 * and stores it. A posted notice stays queued until it is taken, and the listener is called from a
 * copy after the lock is released.
 */
#include "platform/Diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

namespace platform {

namespace {

// Lines kept for tests; the oldest go first past this count.
constexpr std::size_t kKeptLines = 256;

struct State {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::set<std::string> onceKeys;
    std::vector<std::wstring> notices;
    std::function<void()> listener;
};

State& TheState() {
    static State* state = new State();  // outlives every static that logs at exit
    return *state;
}

// The caller must hold s.mutex; locking it again here would deadlock, as std::mutex is not
// recursive.
void LogLocked(State& s, const std::string& text) {
    std::fprintf(stderr, "velmora: %s\n", text.c_str());
    if (s.lines.size() >= kKeptLines) s.lines.erase(s.lines.begin());
    s.lines.push_back(text);
}

}  // namespace

void LogDiagnostic(const std::string& text) {
    auto& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    LogLocked(s, text);
}

bool LogDiagnosticOnce(const std::string& key, const std::string& text) {
    auto& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Testing and adding the key is one step under the lock, so of two threads with the same key
    // just one logs.
    if (!s.onceKeys.insert(key).second) return false;
    LogLocked(s, text);
    return true;
}

void PostNotice(const std::wstring& text) {
    auto& s = TheState();
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (std::find(s.notices.begin(), s.notices.end(), text) != s.notices.end()) return;
        s.notices.push_back(text);
        // The copy lets the listener call TakeNotices, which takes this mutex again.
        listener = s.listener;
    }
    if (listener) listener();
}

void SetNoticeListener(std::function<void()> listener) {
    auto& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.listener = std::move(listener);
}

std::vector<std::wstring> TakeNotices() {
    auto& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::wstring> out;
    out.swap(s.notices);
    return out;
}

std::vector<std::string> LoggedDiagnosticsForTesting() {
    auto& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lines;
}

void ResetDiagnosticsForTesting() {
    auto& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.clear();
    s.onceKeys.clear();
    s.notices.clear();
    s.listener = nullptr;
}

}  // namespace platform
