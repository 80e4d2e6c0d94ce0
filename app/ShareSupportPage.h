// Base of the pages that offer the current work to the system's share
// command while they are shown, and run small UI steps on their window's
// dispatcher.
#pragma once

#include <functional>
#include <memory>

#include "platform/Threading.h"
#include "platform/ui/App.h"
#include "platform/ui/Services.h"

namespace Velmora_ {

class ShareSupportPage : public ui::Page {
public:
    ShareSupportPage();
    ~ShareSupportPage() override;

    ui::WindowPtr PageWindow() const { return window_.lock(); }
    std::shared_ptr<platform::CoreDispatcher> PageDispatcher() const;

    // Runs fn now on the UI thread, else posts it to the window's dispatcher.
    void RunOnUIThread(std::function<void()> fn);

protected:
    void RegisterForShare();
    void UnregisterForShare();
    bool IsRegisteredForShare() const { return static_cast<bool>(dataRequestedToken_); }

    // The share request of the current view; nothing is offered here yet.
    virtual void OnDataRequested(const ui::Inspectable& sender, ui::DataRequestedEventArgs& args);

private:
    std::weak_ptr<ui::Window> window_;
    std::weak_ptr<ui::DataTransferManager> manager_;
    ui::EventToken dataRequestedToken_;
};

}  // namespace Velmora_
