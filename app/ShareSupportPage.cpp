#include "app/ShareSupportPage.h"

namespace Velmora_ {

ShareSupportPage::ShareSupportPage() : window_(ui::Window::Current()) {}

ShareSupportPage::~ShareSupportPage() { UnregisterForShare(); }

std::shared_ptr<platform::CoreDispatcher> ShareSupportPage::PageDispatcher() const {
    auto window = window_.lock();
    return window ? window->Dispatcher() : nullptr;
}

void ShareSupportPage::RunOnUIThread(std::function<void()> fn) {
    auto dispatcher = PageDispatcher();
    if (!dispatcher || dispatcher->HasThreadAccess()) {
        fn();
        return;
    }
    dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, std::move(fn));
}

void ShareSupportPage::RegisterForShare() {
    if (dataRequestedToken_) return;
    auto manager = ui::DataTransferManager::GetForCurrentView();
    if (!manager) return;
    manager_ = manager;
    std::weak_ptr<ui::Object> weak = weak_from_this();
    dataRequestedToken_ = manager->DataRequested += [weak](const ui::Inspectable& sender, ui::DataRequestedEventArgs& args) {
        if (auto self = std::dynamic_pointer_cast<ShareSupportPage>(weak.lock())) self->OnDataRequested(sender, args);
    };
}

void ShareSupportPage::UnregisterForShare() {
    if (!dataRequestedToken_) return;
    if (auto manager = manager_.lock()) manager->DataRequested -= dataRequestedToken_;
    dataRequestedToken_ = {};
    manager_.reset();
}

void ShareSupportPage::OnDataRequested(const ui::Inspectable&, ui::DataRequestedEventArgs&) {}

}  // namespace Velmora_
