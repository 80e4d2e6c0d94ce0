// The app tile's notification queue: each notification's XML is appended as
// one line to "tileNotifications.txt" in the local folder.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class TileNotification {
public:
    explicit TileNotification(std::wstring xml) : xml_(std::move(xml)) {}
    const std::wstring& Xml() const { return xml_; }

private:
    std::wstring xml_;
};

class TileUpdater {
public:
    static TileUpdater& ForApplication();
    void Clear();
    void EnableNotificationQueue(bool enable);
    void Update(const TileNotification& notification);
    // The queued notifications, oldest first.
    std::vector<std::wstring> Queue();

private:
    std::mutex mutex_;
    bool queueEnabled_ = false;
};

}  // namespace platform
