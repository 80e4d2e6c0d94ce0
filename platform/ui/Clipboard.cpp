/*
 * Forwards clipboard text to a replaceable backend kept in one slot behind a mutex.
 */
#include "platform/ui/Clipboard.h"

#include <mutex>

namespace ui::Clipboard {

namespace {

struct Held {
    std::mutex mutex;
    std::shared_ptr<IClipboard> backend = std::make_shared<MemoryClipboard>();
};

Held& TheHeld() {
    // Not deleted, so it can still be used while other statics are destroyed.
    static Held* h = new Held();
    return *h;
}

// Returns a shared copy: the caller uses it outside the lock, and SetBackend cannot destroy it
// meanwhile.
std::shared_ptr<IClipboard> Backend() {
    std::lock_guard<std::mutex> lock(TheHeld().mutex);
    return TheHeld().backend;
}

}  // namespace

void SetText(const std::wstring& text) { Backend()->SetText(text); }

std::optional<std::wstring> GetText() { return Backend()->GetText(); }

void SetBackend(std::shared_ptr<IClipboard> backend) {
    std::lock_guard<std::mutex> lock(TheHeld().mutex);
    TheHeld().backend = backend ? std::move(backend) : std::make_shared<MemoryClipboard>();
}

}  // namespace ui::Clipboard
