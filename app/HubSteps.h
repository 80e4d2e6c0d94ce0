// The editor hub's one-step-at-a-time machinery and the small helpers its
// files share: the queue of opens, renders and replays, posting to the UI
// thread, and showing a picture.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "Data/EffectsPageDataSource.h"
#include "Data/OperationMgrDataSource.h"
#include "bridge/PixelBuffer.h"
#include "platform/Threading.h"
#include "platform/ui/Window.h"

namespace Velmora_::hub {

constexpr int32_t kUnknownIndex = INT32_MIN;

// The hub runs one open, render or replay at a time, across its page
// instances; later ones wait in order. Touched on the UI thread only.
struct HubSteps {
    bool running = false;
    bool resizePending = false;  // a resize waits for its debounce
    std::deque<std::function<void()>> queued;
};

HubSteps& Steps();

// The display box of the hub, read by the render work items.
extern std::atomic<int32_t> g_boxWidth;
extern std::atomic<int32_t> g_boxHeight;
// The current index whose state AppState::renderedImage holds, or unknown.
extern std::atomic<int32_t> g_renderedIndex;

std::shared_ptr<::Data::EffectsPageDataSource> Model();
::Data::OperationMgrDataSourcePtr OpList();
::Data::OperationMgrDataItemPtr ItemOf(const ui::Inspectable& object);

void UpdateBusy();
void BeginStep(std::function<void()> start);
void EndStep();
void PostToUI(const std::shared_ptr<platform::CoreDispatcher>& dispatcher, std::function<void()> fn);
std::shared_ptr<platform::CoreDispatcher> DispatcherOf(const ui::WindowPtr& window);
// Runs a step's work on the pool; a failure runs onFailure and ends the step
// on the UI thread and leaves the cached rendering unknown.
void RunStepWork(const ui::WindowPtr& window, std::function<void()> work, std::function<void()> onFailure = {});
void ShowPixels(const PixelBuffer& pixels);
void SetCurrentPixelsNone();
// The name after the last path separator.
std::wstring BareName(const std::wstring& path);

}  // namespace Velmora_::hub
