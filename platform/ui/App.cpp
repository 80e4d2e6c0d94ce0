/*
 * Implements page navigation and the application's lifecycle. PageRegistry maps type names to
 * factories, and a Frame takes pages from its own cache or from those factories, with Navigate and
 * GoBack both ending in Show, which swaps the page and notifies both sides. The current
 * application is one shared pointer behind a mutex, and resource lookups go through it.
 * Activations are passed to the handler for their kind, while suspension hands back a count of
 * open deferrals. The registry and the current application are locked, but a Frame's own state is
 * not.
 */
#include "platform/ui/App.h"

#include <mutex>

#include "platform/Runtime.h"

namespace ui {

const std::vector<std::pair<NavigationCacheMode, std::string>>& EnumNames<NavigationCacheMode>::Get() {
    static const std::vector<std::pair<NavigationCacheMode, std::string>> v = {
        {NavigationCacheMode::Disabled, "Disabled"},
        {NavigationCacheMode::Required, "Required"},
        {NavigationCacheMode::Enabled, "Enabled"}};
    return v;
}

const TypeInfo& Page::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Page", &UserControl::StaticType(), [] { return std::make_shared<Page>(); });
        AddProperty(t, "NavigationCacheMode", &Page::NavigationCacheMode, &Page::SetNavigationCacheMode);
        return t;
    }();
    return t;
}

namespace {
// This and the map below are created on first use, so Register also works from a static
// initialiser in another source file.
std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, PageRegistry::Factory>& Pages() {
    static std::map<std::string, PageRegistry::Factory> m;
    return m;
}
std::shared_ptr<Application>& CurrentApp() {
    static std::shared_ptr<Application> app;
    return app;
}
}  // namespace

void PageRegistry::Register(const std::string& typeName, Factory f) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Registering a name again replaces its factory.
    Pages()[typeName] = std::move(f);
}

bool PageRegistry::IsRegistered(const std::string& typeName) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    return Pages().count(typeName) != 0;
}

PagePtr PageRegistry::Create(const std::string& typeName) {
    Factory f;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        auto it = Pages().find(typeName);
        if (it == Pages().end()) return nullptr;
        // Copied so that the factory runs without the lock; a page constructor that uses the
        // registry would otherwise block on a mutex its own thread holds.
        f = it->second;
    }
    return f ? f() : nullptr;
}

void PageRegistry::Clear() {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Pages().clear();
}

const TypeInfo& Frame::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Frame", &SingleChildElement::StaticType(), [] { return std::make_shared<Frame>(); });
        AddProperty(t, "CacheSize", &Frame::CacheSize, &Frame::SetCacheSize);
        return t;
    }();
    return t;
}

bool Frame::Navigate(const std::string& typeName, const Inspectable& parameter) {
    PagePtr page;
    if (auto it = cache_.find(typeName); it != cache_.end()) page = it->second;
    if (!page) page = PageRegistry::Create(typeName);
    if (!page) return false;
    // Recorded after the new page exists, so an unknown type or a throwing constructor leaves the
    // stack as it was, and before Show replaces the current page. Going from A with parameter "x"
    // to B pushes {A, "x"}.
    if (current_) backStack_.push_back({currentType_, current_->parameter_});
    return Show(typeName, page, parameter, NavigationMode::New);
}

bool Frame::GoBack() {
    if (backStack_.empty()) return false;
    // A copy, so it outlives the pop_back below.
    auto [type, parameter] = backStack_.back();
    PagePtr page;
    if (auto it = cache_.find(type); it != cache_.end()) page = it->second;
    if (!page) page = PageRegistry::Create(type);
    if (!page) return false;
    // Popped once a page is at hand, so a failed GoBack can be repeated. The page being left is
    // not recorded for going forward.
    backStack_.pop_back();
    return Show(type, page, parameter, NavigationMode::Back);
}

// The order matters: the old page is told first, then the frame's state is updated, and the new
// page hears of it last, when Frame() and CurrentPage() already give the new state. Holding page
// by value keeps it alive even if its OnNavigatedTo navigates on.
bool Frame::Show(const std::string& typeName, PagePtr page, const Inspectable& parameter, NavigationMode mode) {
    NavigationEventArgs args;
    args.SourcePageType = typeName;
    args.Parameter = parameter;
    args.Content = page;
    args.NavigationMode = mode;
    if (auto old = current_) {
        // The old page gets a copy describing the destination, so its changes do not reach the new
        // page.
        NavigationEventArgs from = args;
        old->OnNavigatedFrom(from);
        old->frame_.reset();
    }
    // Must follow the reset above: when a kept page is navigated to its own type, old and new are
    // the same object, and the other order would leave it without a frame.
    page->frame_ = std::static_pointer_cast<Frame>(weak_from_this().lock());
    page->parameter_ = parameter;
    current_ = page;
    currentType_ = typeName;
    history_.push_back(typeName);
    // The mode is read at each showing, so a page switched to Disabled is dropped from the cache
    // and the next navigation to its type makes a new one.
    if (page->NavigationCacheMode() != NavigationCacheMode::Disabled)
        cache_[typeName] = page;
    else
        cache_.erase(typeName);
    SetChild(page);
    // A frame not yet in a window does not raise Loaded here.
    if (IsLoadedInWindow()) page->RaiseLoaded();
    Navigated(weak_from_this().lock(), args);
    page->OnNavigatedTo(args);
    return true;
}

bool Frame::IsLoadedInWindow() const {
    return OwnerWindow() != nullptr;
}

std::shared_ptr<SuspendingDeferral> SuspendingOperation::GetDeferral() {
    ++*outstanding_;
    // The callback shares the counter, not the operation, so it stays valid after the operation is
    // gone. Two deferrals make the count 2, and each Complete takes off one, once.
    return std::make_shared<SuspendingDeferral>([count = outstanding_] { --*count; });
}

Application::Application() = default;
Application::~Application() = default;

namespace {
std::mutex& AppMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

std::shared_ptr<Application> Application::Current() {
    std::lock_guard<std::mutex> lock(AppMutex());
    return CurrentApp();
}
void Application::Start(std::shared_ptr<Application> app) {
    // Declared before the lock, so it is destroyed after the unlock; the old application's
    // destructor may then call Current() without blocking on this mutex.
    std::shared_ptr<Application> old;
    std::lock_guard<std::mutex> lock(AppMutex());
    old = std::move(CurrentApp());
    CurrentApp() = std::move(app);
    // Looks up the current application at each call instead of capturing app, so it does not keep
    // an application alive and finds nothing after Reset.
    SetApplicationResourceLookup([](const std::string& key) -> Inspectable {
        auto current = Application::Current();
        if (!current) return nullptr;
        auto& r = current->Resources();
        auto it = r.find(key);
        return it != r.end() ? it->second : nullptr;
    });
}
void Application::Reset() { Start(nullptr); }

// Does not wait for the deferrals; the caller watches Outstanding() on the result until it reaches
// 0.
std::shared_ptr<SuspendingOperation> Application::Suspend() {
    SuspendingEventArgs e;
    Suspending(weak_from_this().lock(), e);
    return e.SuspendingOperation;
}

void Application::Resume() {
    EventArgs e;
    Resuming(weak_from_this().lock(), e);
}

// The casts rely on Kind() alone, so a class that reports Launch, File or ShareTarget must derive
// from the matching args class. Picker continuations arrive at OnActivated.
void Application::Activate(IActivatedEventArgs& args) {
    switch (args.Kind()) {
        case ActivationKind::Launch:
            OnLaunched(static_cast<LaunchActivatedEventArgs&>(args));
            break;
        case ActivationKind::File:
            OnFileActivated(static_cast<FileActivatedEventArgs&>(args));
            break;
        case ActivationKind::ShareTarget:
            OnShareTargetActivated(static_cast<ShareTargetActivatedEventArgs&>(args));
            break;
        default:
            OnActivated(args);
            break;
    }
}

ApplicationView& ApplicationView::GetForCurrentView() {
    static ApplicationView* v = new ApplicationView();
    return *v;
}

StatusBar& StatusBar::GetForCurrentView() {
    static StatusBar* v = new StatusBar();
    return *v;
}

// Returns false without a current window, when its content is not a Frame, or when the page type
// is unknown.
bool NavigateTo(const std::string& typeName, const Inspectable& parameter) {
    auto w = Window::Current();
    if (!w) return false;
    auto frame = std::dynamic_pointer_cast<Frame>(w->Content());
    if (!frame) return false;
    return frame->Navigate(typeName, parameter);
}

std::wstring GetLocalizedString(const std::wstring& key, const std::wstring& fallback) {
    auto v = platform::ResourceManager::Current().Lookup(key);
    // The fallback stands in when the lookup gives no value.
    return v ? *v : fallback;
}

}  // namespace ui
