// App model: the application object with its activations, suspension and
// resources; pages; the frame that navigates between registered page types;
// the application view and status bar requests.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Storage.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Window.h"

namespace ui {

class Frame;

enum class NavigationMode { New, Back, Forward, Refresh };

struct NavigationEventArgs {
    std::string SourcePageType;
    Inspectable Parameter;
    UIElementPtr Content;
    ui::NavigationMode NavigationMode = ui::NavigationMode::New;
};

enum class NavigationCacheMode { Disabled, Required, Enabled };
template <> struct EnumNames<NavigationCacheMode> { static const std::vector<std::pair<NavigationCacheMode, std::string>>& Get(); };

class Page : public UserControl {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    std::shared_ptr<ui::Frame> Frame() const { return frame_.lock(); }
    ui::NavigationCacheMode NavigationCacheMode() const { return cacheMode_; }
    void SetNavigationCacheMode(ui::NavigationCacheMode m) { cacheMode_ = m; }
    // The parameter of the navigation that showed the page.
    Inspectable NavigationParameter() const { return parameter_; }
    virtual void OnNavigatedTo(NavigationEventArgs&) {}
    virtual void OnNavigatedFrom(NavigationEventArgs&) {}

    using UserControl::FindName;
    // The named element of the page's markup; throws std::logic_error with
    // the name when it is missing or of another type (a page and its markup
    // out of step).
    template <class T>
    std::shared_ptr<T> FindName(const std::string& name) {
        auto o = FindObject(name);
        if (!o) throw std::logic_error(Type().Name() + " has no element named \"" + name + "\"");
        auto t = std::dynamic_pointer_cast<T>(o);
        if (!t) throw std::logic_error("\"" + name + "\" in " + Type().Name() + " is not of the asked type");
        return t;
    }

protected:
    // Subscriptions that end with the page.
    EventSubscriptions& Subscriptions() { return subscriptions_; }

private:
    friend class Frame;
    EventSubscriptions subscriptions_;
    std::weak_ptr<ui::Frame> frame_;
    Inspectable parameter_;
    ui::NavigationCacheMode cacheMode_ = ui::NavigationCacheMode::Disabled;
};
using PagePtr = std::shared_ptr<Page>;

// Page types by runtime name ("Velmora_.StartPage").
class PageRegistry {
public:
    using Factory = std::function<PagePtr()>;
    static void Register(const std::string& typeName, Factory f);
    static bool IsRegistered(const std::string& typeName);
    static PagePtr Create(const std::string& typeName);  // null when unknown
    static void Clear();
};

class Frame : public SingleChildElement {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    // Creates the page of the registered type (or takes the kept one of a
    // page whose NavigationCacheMode is not Disabled), calls the old page's
    // OnNavigatedFrom, shows the new page, raises Navigated and calls the new
    // page's OnNavigatedTo. False, with nothing changed, for an unknown type.
    // Exceptions of the page's constructor propagate.
    bool Navigate(const std::string& typeName, const Inspectable& parameter = nullptr);
    bool CanGoBack() const { return !backStack_.empty(); }
    bool GoBack();
    PagePtr CurrentPage() const { return current_; }
    const std::string& CurrentSourcePageType() const { return currentType_; }
    UIElementPtr Content() const { return child_; }
    int32_t CacheSize() const { return cacheSize_; }
    void SetCacheSize(int32_t n) { cacheSize_ = n; }
    // Transitions are kept as opaque objects; none is drawn.
    std::vector<Inspectable>& ContentTransitions() { return transitions_; }
    bool HasContentTransitions() const { return hasTransitions_; }
    void SetHasContentTransitions(bool v) { hasTransitions_ = v; }
    TypedEvent<NavigationEventArgs> Navigated;
    // The back button goes to the shown page.
    void OnBackPressed(BackRequestedEventArgs& e) override {
        if (current_) current_->OnBackPressed(e);
    }
    // Every navigation so far: page type names, in order.
    const std::vector<std::string>& History() const { return history_; }

private:
    bool IsLoadedInWindow() const;
    bool Show(const std::string& typeName, PagePtr page, const Inspectable& parameter, NavigationMode mode);
    PagePtr current_;
    std::string currentType_;
    std::map<std::string, PagePtr> cache_;  // pages whose cache mode keeps them
    std::vector<std::pair<std::string, Inspectable>> backStack_;
    std::vector<std::string> history_;
    std::vector<Inspectable> transitions_;
    bool hasTransitions_ = true;
    int32_t cacheSize_ = 10;
};
using FramePtr = std::shared_ptr<Frame>;

enum class ActivationKind : int32_t {
    Launch = 0,
    File = 3,
    ShareTarget = 2,
    PickFileContinuation = 1002,
    PickSaveFileContinuation = 1003,
    PickFolderContinuation = 1004,
};
enum class ApplicationExecutionState { NotRunning, Running, Suspended, Terminated, ClosedByUser };

class IActivatedEventArgs : public Object {
public:
    virtual ActivationKind Kind() const = 0;
    ApplicationExecutionState PreviousExecutionState = ApplicationExecutionState::NotRunning;
};

class LaunchActivatedEventArgs : public IActivatedEventArgs {
public:
    ActivationKind Kind() const override { return ActivationKind::Launch; }
    std::wstring Arguments;
};

class FileActivatedEventArgs : public IActivatedEventArgs {
public:
    ActivationKind Kind() const override { return kind; }
    ActivationKind kind = ActivationKind::File;
    std::vector<std::shared_ptr<platform::StorageFile>> Files;
};

class FileOpenPickerContinuationEventArgs : public IActivatedEventArgs {
public:
    ActivationKind Kind() const override { return ActivationKind::PickFileContinuation; }
    std::vector<std::shared_ptr<platform::StorageFile>> Files;  // empty when cancelled
    std::map<std::wstring, std::wstring> ContinuationData;
};

class FolderPickerContinuationEventArgs : public IActivatedEventArgs {
public:
    ActivationKind Kind() const override { return ActivationKind::PickFolderContinuation; }
    std::shared_ptr<platform::StorageFolder> Folder;  // null when cancelled
    std::map<std::wstring, std::wstring> ContinuationData;
};

class ShareOperation;
class ShareTargetActivatedEventArgs : public IActivatedEventArgs {
public:
    ActivationKind Kind() const override { return ActivationKind::ShareTarget; }
    std::shared_ptr<ui::ShareOperation> ShareOperation;
};

// Suspension waits for every deferral taken to complete.
class SuspendingDeferral {
public:
    explicit SuspendingDeferral(std::function<void()> done) : done_(std::move(done)) {}
    void Complete() {
        if (done_) {
            auto d = std::move(done_);
            done_ = nullptr;
            d();
        }
    }

private:
    std::function<void()> done_;
};

// Deferrals may complete on any thread, also after the operation is gone.
class SuspendingOperation {
public:
    std::shared_ptr<SuspendingDeferral> GetDeferral();
    int Outstanding() const { return *outstanding_; }

private:
    std::shared_ptr<std::atomic<int>> outstanding_ = std::make_shared<std::atomic<int>>(0);
};

struct SuspendingEventArgs {
    std::shared_ptr<ui::SuspendingOperation> SuspendingOperation = std::make_shared<ui::SuspendingOperation>();
};

class Application : public Object {
public:
    Application();
    ~Application() override;
    // The running application (null before one is made).
    static std::shared_ptr<Application> Current();
    // Makes the app current (the entry point calls it with the app object).
    static void Start(std::shared_ptr<Application> app);
    static void Reset();

    std::map<std::string, Inspectable>& Resources() { return resources_; }

    virtual void OnLaunched(LaunchActivatedEventArgs&) {}
    virtual void OnFileActivated(FileActivatedEventArgs&) {}
    virtual void OnShareTargetActivated(ShareTargetActivatedEventArgs&) {}
    virtual void OnActivated(IActivatedEventArgs&) {}

    TypedEvent<SuspendingEventArgs> Suspending;
    TypedEvent<EventArgs> Resuming;

    // What the system does: raise Suspending (deferrals are reported through
    // the returned operation) and Resuming; deliver an activation to its handler.
    std::shared_ptr<SuspendingOperation> Suspend();
    void Resume();
    void Activate(IActivatedEventArgs& args);

private:
    std::map<std::string, Inspectable> resources_;
};
using ApplicationPtr = std::shared_ptr<Application>;

// Requests to the system chrome, recorded.
class ApplicationView {
public:
    static ApplicationView& GetForCurrentView();
    bool SuppressSystemOverlays() const { return suppress_; }
    void SetSuppressSystemOverlays(bool v) { suppress_ = v; }
    void Reset() { suppress_ = false; }

private:
    bool suppress_ = false;
};

class StatusBar {
public:
    static StatusBar& GetForCurrentView();
    // Not awaited by callers.
    void HideAsync() {
        ++hideRequests_;
        visible_ = false;
    }
    void ShowAsync() { visible_ = true; }
    bool IsVisible() const { return visible_; }
    int HideRequests() const { return hideRequests_; }
    void Reset() {
        visible_ = true;
        hideRequests_ = 0;
    }

private:
    bool visible_ = true;
    int hideRequests_ = 0;
};

// Moves the current window's frame to a page type; nothing without a window
// whose content is a frame.
bool NavigateTo(const std::string& typeName, const Inspectable& parameter = nullptr);

// The localized string of the package string table, or the fallback.
std::wstring GetLocalizedString(const std::wstring& key, const std::wstring& fallback = L"");

}  // namespace ui
