/*
 * Holds one process-wide handler under a mutex and calls a copy of it after unlocking, so the
 * handler may itself replace or clear the handler.
 */
#include "platform/Recovery.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
std::function<void()> g_handler;

}  // namespace

void SetRecoveryFailedHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_handler = std::move(handler);
}

void ReportRecoveryFailed() {
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;
    }
    if (handler) handler();
}

}  // namespace platform
