/*
 * Keeps the hub's opens, renders and replays strictly one after another. BeginStep starts a step
 * or queues it, and each started step must reach EndStep once, which starts the next. Work done on
 * the pool comes back through PostToUI, because the step state belongs to the UI thread.
 */
#include "app/HubSteps.h"

#include "app/Common/AppState.h"
#include "bridge/AlgorithmW.h"

namespace Velmora_::hub {

HubSteps& Steps() {
    static HubSteps steps;
    return steps;
}

std::atomic<int32_t> g_boxWidth{0};
std::atomic<int32_t> g_boxHeight{0};
std::atomic<int32_t> g_renderedIndex{kUnknownIndex};

std::shared_ptr<::Data::EffectsPageDataSource> Model() { return ::Data::EffectsPageDataSource::TryGetInstance(); }

// A resize still waiting for its debounce counts as busy even though no step runs yet.
void UpdateBusy() {
    const bool busy = Steps().running || Steps().resizePending;
    if (auto model = Model()) model->SetIsBusy(busy);
}

void BeginStep(std::function<void()> start) {
    auto& steps = Steps();
    if (steps.running) {
        steps.queued.push_back(std::move(start));
        return;
    }
    steps.running = true;
    UpdateBusy();
    start();
}

void EndStep() {
    auto& steps = Steps();
    // Cleared first, or BeginStep would put the next step back in the queue. With B and C waiting,
    // this starts B and leaves C, and the busy state stays on between them.
    steps.running = false;
    if (!steps.queued.empty()) {
        auto next = std::move(steps.queued.front());
        steps.queued.pop_front();
        BeginStep(std::move(next));
        return;
    }
    UpdateBusy();
}

void PostToUI(const std::shared_ptr<platform::CoreDispatcher>& dispatcher, std::function<void()> fn) {
    if (dispatcher) dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, std::move(fn));
}

std::shared_ptr<platform::CoreDispatcher> DispatcherOf(const ui::WindowPtr& window) {
    return window ? window->Dispatcher() : nullptr;
}

// Only a failure ends the step here; work that succeeds has to arrange its own EndStep. The
// failure handler runs before EndStep, so a step it begins joins the back of the queue.
void RunStepWork(const ui::WindowPtr& window, std::function<void()> work, std::function<void()> onFailure) {
    auto dispatcher = DispatcherOf(window);
    ThreadPoolRunAsync([dispatcher, work = std::move(work), onFailure = std::move(onFailure)] {
        try {
            work();
        } catch (...) {
            g_renderedIndex = kUnknownIndex;
            PostToUI(dispatcher, [onFailure] {
                if (onFailure) onFailure();
                EndStep();
            });
        }
    });
}

void ShowPixels(const PixelBuffer& pixels) {
    auto model = Model();
    if (!model) return;
    // Stays null for an empty picture, which then replaces the image shown before.
    ui::WriteableBitmapPtr bitmap;
    if (pixels.pixels && pixels.width > 0 && pixels.height > 0)
        bitmap = ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(pixels));
    model->SetSelectedImage1(bitmap);
}

void SetCurrentPixelsNone() {
    if (auto model = Model()) model->SetCurrentPixels(nullptr, AppState::Instance().isSample ? 1 : 0);
}

::Data::OperationMgrDataSourcePtr OpList() {
    // Checks for the resource first, so callers get null when there is no application or list yet.
    auto app = ui::Application::Current();
    if (!app || !app->Resources().count("OperationMgrDataSource")) return nullptr;
    return ::Data::OperationMgrDataSource::GetInstance();
}

::Data::OperationMgrDataItemPtr ItemOf(const ui::Inspectable& object) {
    return std::dynamic_pointer_cast<::Data::OperationMgrDataItem>(object);
}

std::wstring BareName(const std::wstring& path) {
    // Accepts both separators: "C:\Photos\a.jpg" gives "a.jpg", and a path ending in a separator
    // gives an empty name.
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace Velmora_::hub
