/*
 * Keeps the tile's notifications in a text file, one per line and oldest first. The list is not
 * held in memory: Update, Clear and Queue take the updater's lock and then read or rewrite the
 * whole file, so an update is a read, an append, a trim and a write under one lock.
 */
#include "platform/Tiles.h"

#include "platform/Storage.h"
#include "platform/Text.h"

namespace platform {

namespace {

constexpr std::size_t kMaxQueued = 5;  // the system keeps at most five

fs::path QueueFile() { return ApplicationData::Current().LocalFolder()->FsPath() / "tileNotifications.txt"; }

std::vector<std::wstring> ReadQueue() {
    std::vector<std::wstring> lines;
    std::vector<uint8_t> bytes;
    if (!ReadFileWhole(QueueFile(), bytes)) return lines;
    std::string text(bytes.begin(), bytes.end()), line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(FromUtf8(line));
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

void WriteQueue(const std::vector<std::wstring>& lines) {
    std::string text;
    for (const auto& l : lines) {
        std::string u = ToUtf8(l);
        // A newline ends a record, so one left inside the XML would split that notification in two
        // when read back.
        for (char& c : u)
            if (c == '\n' || c == '\r') c = ' ';
        text += u + "\n";
    }
    WriteFileAtomic(QueueFile(), text.data(), text.size());
}

}  // namespace

TileUpdater& TileUpdater::ForApplication() {
    static TileUpdater* updater = new TileUpdater();
    return *updater;
}

void TileUpdater::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    WriteQueue({});
}

void TileUpdater::EnableNotificationQueue(bool enable) {
    std::lock_guard<std::mutex> lock(mutex_);
    queueEnabled_ = enable;
}

void TileUpdater::Update(const TileNotification& notification) {
    std::lock_guard<std::mutex> lock(mutex_);
    // With the queue off, the new notification replaces whatever was stored; with it on, a sixth
    // one pushes out the oldest.
    std::vector<std::wstring> lines = queueEnabled_ ? ReadQueue() : std::vector<std::wstring>{};
    lines.push_back(notification.Xml());
    while (lines.size() > kMaxQueued) lines.erase(lines.begin());
    WriteQueue(lines);
}

std::vector<std::wstring> TileUpdater::Queue() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ReadQueue();
}

}  // namespace platform
