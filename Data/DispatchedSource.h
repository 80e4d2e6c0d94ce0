// The common part of the start page's and the recents page's sources: the
// UI dispatcher their work items hand results to, and the one instance each
// keeps among the application's resources.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Data/DataSourceSupport.h"
#include "app/Common/BindableBase.h"
#include "platform/Threading.h"

namespace Velmora_::Data {

class DispatchedSource : public Common::BindableBase {
public:
    std::shared_ptr<platform::CoreDispatcher> Dispatcher() const {
        std::lock_guard<std::mutex> guard(dispatcherLock_);
        return dispatcher_;
    }

protected:
    void SetDispatcher(std::shared_ptr<platform::CoreDispatcher> dispatcher) {
        std::lock_guard<std::mutex> guard(dispatcherLock_);
        dispatcher_ = std::move(dispatcher);
    }
    // Runs body on the dispatcher at normal priority; dropped without one.
    void Post(std::function<void()> body) { ::Data::PostToUI(Dispatcher(), std::move(body)); }

    template <class T>
    std::shared_ptr<T> SelfAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    // The instance stored under key for the current application object.
    template <class T>
    static std::shared_ptr<T> Instance(const std::string& key) {
        return ::Data::KeptResource<T>(key);
    }

private:
    mutable std::mutex dispatcherLock_;
    std::shared_ptr<platform::CoreDispatcher> dispatcher_;
};

}  // namespace Velmora_::Data
