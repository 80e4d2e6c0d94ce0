/*
 * Turns presses on the main page's tool buttons into open panels or a move to a tool page, and
 * steps the operation history back and forth. Group buttons open popups placed against the pressed
 * element; tool buttons pack an id and an optional starting record into ToolPageArgs and go
 * through NavigateToTool. Undo, redo and re-editing render from a copy of the history inside a
 * step, and a new step is refused while Steps().running is set. AppState's rendered image and
 * g_renderedIndex have to change together, because the index tells which record the cached picture
 * reaches.
 */
#include "app/MainPage.h"


#include <array>
#include <atomic>
#include <climits>
#include <deque>
#include <filesystem>
#include <mutex>

#include "Data/EffectsPageDataSource.h"
#include "Data/OperationMgrDataSource.h"
#include "Data/RecentPageDataSource.h"
#include "bridge/ImageSaving.h"
#include "bridge/StorageLocations.h"
#include "operations/OperationXml.h"
#include "app/HubSteps.h"
#include "app/UiAccessors.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "app/OpenImageSession.h"
#include "app/Replay.h"
#include "bridge/ImageLoading.h"
#include "bridge/OperationImages.h"
#include "bridge/RecentsStore.h"
#include "bridge/RecordRunner.h"
#include "operations/OperationUtils.h"
#include "platform/ui/Markup.h"


namespace Velmora_ {

using namespace hub;

namespace {

// Element names as the page's markup spells them. WireToolButtons uses the button and panel
// lookups directly, so both must exist; a storyboard that is not found is skipped.
struct ToolGroup {
    const char* button;
    const char* panel;
    const char* storyboard;
};
const std::array<ToolGroup, 4> kToolGroups = {{{"BeautyTools", "beautyToolsFlyout", "animOpenBeautyTools"},
                                               {"MagicTools", "magicToolsFlyout", "animOpenMagicTools"},
                                               {"TransformTools", "transformToolsFlyout", "animOpenTransformTools"},
                                               {"TuneTools", "tuneToolsFlyout", "animOpenTuneTools"}}};

// Chooses the starting record a tool page is handed. None gives a null record; DirectionalBlur has
// no row in kToolButtons and is used by OpenDirectionalBlurTool.
enum class ToolRecord { None, Blur, DirectionalBlur, AutoLevels, AreaAutoLevels };

struct ToolButton {
    const char* name;
    int32_t toolId;
    ToolRecord record;
};
// The size has to follow the rows: one row too many fails to compile, while too large a size
// leaves a row with a null name, from which WireToolButtons cannot build a std::string. AutoLevels
// and AreaAutoLevels share a tool id and differ only in their record.
const std::array<ToolButton, 26> kToolButtons = {{
    {"Crop", morvex::kOpCrop, ToolRecord::None},
    {"Scale", morvex::kOpScale, ToolRecord::None},
    {"FreeRotate", morvex::kOpFreeRotate, ToolRecord::None},
    {"Rotate", morvex::kOpRotate, ToolRecord::None},
    {"Hue", morvex::kOpHue, ToolRecord::None},
    {"BlurDir", morvex::kOpBlur, ToolRecord::Blur},
    {"Sharpen", morvex::kOpSharpen, ToolRecord::None},
    {"ChangeColors", morvex::kOpColor, ToolRecord::None},
    {"Temperature", morvex::kOpTemperature, ToolRecord::None},
    {"Light", morvex::kOpLight, ToolRecord::None},
    {"Brightness", morvex::kOpBrightness, ToolRecord::None},
    {"Contrast", morvex::kOpContrast, ToolRecord::None},
    {"Saturation", morvex::kOpSaturation, ToolRecord::None},
    {"LensBoost", morvex::kOpLensBoost, ToolRecord::None},
    {"TiltShift", morvex::kOpTiltShift, ToolRecord::None},
    {"AutoLevels", morvex::kOpAutoLevels, ToolRecord::AutoLevels},
    {"AreaAutoLevels", morvex::kOpAutoLevels, ToolRecord::AreaAutoLevels},
    {"ActionSet", morvex::kOpActionSet, ToolRecord::None},
    {"ColorSplashTool", morvex::kOpColorSplash, ToolRecord::None},
    {"PaintTool", morvex::kOpPaint, ToolRecord::None},
    {"Sketch", morvex::kOpSketch, ToolRecord::None},
    {"StickerTool", morvex::kOpSticker, ToolRecord::None},
    {"TextTool", morvex::kOpText, ToolRecord::None},
    {"Filters", morvex::kOpFilter, ToolRecord::None},
    {"Effects", morvex::kOpEffect, ToolRecord::None},
    {"Frames", morvex::kOpFrame, ToolRecord::None},
}};

// Builds a new record on every call, so two visits to a tool page never share one. Blur cases
// start at radius 1 and angle 0.
morvex::OperationPtr MakeToolRecord(ToolRecord kind) {
    switch (kind) {
        case ToolRecord::Blur:
        case ToolRecord::DirectionalBlur: {
            morvex::BlurParams blur;
            blur.imageWidth = 0;
            blur.imageHeight = 0;
            blur.radius = 1.0f;
            blur.isDirectional = kind == ToolRecord::DirectionalBlur;
            blur.angle = 0.0f;
            return std::make_shared<morvex::CBlur>(blur);
        }
        case ToolRecord::AutoLevels:
        case ToolRecord::AreaAutoLevels: {
            morvex::CropParams levels;
            // imageWidth serves as the mark between the two variants here: 1 for AreaAutoLevels, 0
            // for AutoLevels. Nothing else differs between the two records.
            levels.imageWidth = kind == ToolRecord::AreaAutoLevels ? 1 : 0;
            return std::make_shared<morvex::CAutoLevels>(levels);
        }
        case ToolRecord::None:
            break;
    }
    return nullptr;
}

}  // namespace

// Needs the markup loaded, since the elements are found by name. Run it once: += adds handlers, so
// a second call would have each press handled twice. The handlers hold a plain this and count on
// the page outliving its buttons' events.
void MainPage::WireToolButtons() {
    for (const auto& group : kToolGroups) {
        auto button = FindName<ui::ToggleButton>(group.button);
        const std::string name = group.button, panel = group.panel, storyboard = group.storyboard;
        button->Checked += [this, name, panel, storyboard](const ui::Inspectable&, ui::RoutedEventArgs&) {
            OnToolGroupChecked(name, panel, storyboard);
        };
        button->Unchecked += [this, panel](const ui::Inspectable&, ui::RoutedEventArgs&) {
            if (auto p = FindName<ui::Popup>(panel)) p->SetIsOpen(false);
        };
        // A panel that closes releases its button.
        FindName<ui::Popup>(group.panel)->Closed += [this, name](const ui::Inspectable&, ui::EventArgs&) {
            auto toggle = FindName<ui::ToggleButton>(name);
            // The IsChecked test keeps the two events from chasing each other. Unchecking the
            // button closes the panel, whose Closed handler then finds the button already
            // unchecked and stops. An indeterminate state counts as unchecked.
            if (toggle && toggle->IsChecked().value_or(false)) toggle->SetIsChecked(false);
        };
    }
    for (const auto& tool : kToolButtons) {
        const std::string name = tool.name;
        const int32_t id = tool.toolId;
        const ToolRecord record = tool.record;
        FindName<ui::ToggleButton>(name)->Checked += [this, name, id, record](const ui::Inspectable&,
                                                                            ui::RoutedEventArgs&) {
            // The record is made at the press, not while wiring, so each press has its own.
            OnToolButtonChecked(name, id, MakeToolRecord(record));
        };
    }
}

// Shared by the Checked handlers and the Open...Tools methods. The latter open the panel without
// checking its button.
void MainPage::OnToolGroupChecked(const std::string& button, const std::string& panel, const std::string& storyboard) {
    if (auto sb = FindName<ui::Storyboard>(storyboard)) sb->Begin();
    ToggleToolPanel(FindName(button), FindName<ui::Popup>(panel));
}

void MainPage::OpenBeautyTools() { OnToolGroupChecked("BeautyTools", "beautyToolsFlyout", "animOpenBeautyTools"); }

void MainPage::OpenMagicTools() { OnToolGroupChecked("MagicTools", "magicToolsFlyout", "animOpenMagicTools"); }

void MainPage::OpenTransformTools() {
    OnToolGroupChecked("TransformTools", "transformToolsFlyout", "animOpenTransformTools");
}

void MainPage::OpenTuneTools() { OnToolGroupChecked("TuneTools", "tuneToolsFlyout", "animOpenTuneTools"); }

// Only ever opens the panel; closing comes from the Unchecked handler or from ClosePanelsExcept.
// The position is worked out and set before the popup opens, from the window's bounds and the
// sender's rectangle.
void MainPage::ToggleToolPanel(const ui::UIElementPtr& sender, const ui::PopupPtr& panel) {
    if (!panel) return;
    auto currentOp = FindName<ui::Popup>("currentOpFlyout");
    auto opList = FindName<ui::Popup>("opListPopup");
    const bool isCurrentOp = panel == currentOp;
    // The current-operation panel is placed beside the operation list, so opening it must not
    // close that list.
    if (!isCurrentOp) ClosePanelsExcept(panel);
    auto window = PageWindow();
    const ui::Rect bounds = window ? window->Bounds() : ui::Rect{};
    const double W = bounds.Width, H = bounds.Height;
    const ui::Rect s = sender ? sender->BoundsInWindow() : ui::Rect{};
    const double pw = panel->Width(), ph = panel->Height();
    double left = panel->CanvasLeft();
    double top = panel->CanvasTop();
    // Sits the panel right on top of the sender: a button at Y 700 and a panel 300 high give top
    // 400. The branches for no sender and for the list replace this value.
    if (!isCurrentOp) top = s.Y - ph;
    if (!sender) {
        // Without a sender the panel is centred: a window 1000 wide and a panel 400 wide give left
        // 300.
        left = W / 2 - pw / 2;
        top = H / 2 - ph / 2;
    } else if (panel == opList) {
        left = W - pw;
        top = 90;
    } else if (isCurrentOp) {
        // Leaves room for the sender's width at the right edge plus a gap of 10, and centres on
        // the list's height. With W 1366, a sender 300 wide and a panel 400 wide, left is 656; a
        // list at top 90 and 600 high with a panel 200 high gives top 290.
        left = W - s.Width - pw - 10;
        top = opList->CanvasTop() + opList->Height() / 2 - ph / 2;
    } else {
        // Centred over the button, then pushed back inside the window. A button at X 20, 60 wide,
        // under a panel 300 wide gives -100, which becomes 0. The right edge is checked last, so
        // it wins when the panel is wider than the window.
        left = s.X + s.Width / 2 - pw / 2;
        if (left < 0) left = 0;
        if (left + pw > W) left = W - pw;
    }
    panel->SetCanvasLeft(left);
    panel->SetCanvasTop(top);
    panel->SetIsOpen(true);
    if (panel == opList) RebuildOperationList();
}

// Tells whether this page was really left. A null name and an unregistered page type both come
// back as false, so callers need no exception handling for a tool without a page.
bool MainPage::NavigateToTool(const char* pageName, const ToolPageArgsPtr& args) {
    if (!pageName) return false;
    // The frame lets go of this page when it navigates.
    auto self = shared_from_this();
    try {
        Velmora_::NavigateTo(pageName, args);
    } catch (const PageNotRegistered&) {
        return false;
    }
    // NavigateTo returns nothing, so the page's own flag is the answer. Reading it after the move
    // is why self has to be held above.
    return navigatedAway_;
}

// Queues the move and holds the page weakly, so a page that is gone by then is simply skipped.
void MainPage::OnToolButtonChecked(const std::string& button, int32_t toolId, morvex::OperationPtr operation) {
    auto args = std::make_shared<ToolPageArgs>();
    args->ToolId = toolId;
    args->IsReEdit = false;
    args->Operation = std::move(operation);
    // The page goes after the button's event has run its course.
    std::weak_ptr<MainPage> weak = WeakThis();
    RunLater([weak, button, toolId, args] {
        auto page = weak.lock();
        // Also drops a second press that was queued before the first one navigated.
        if (!page || page->navigatedAway_) return;
        if (page->NavigateToTool(ToolPageForId(toolId), args)) return;
        // No page for the tool: the hub stays as it was.
        if (auto toggle = page->FindName<ui::ToggleButton>(button)) toggle->SetIsChecked(false);
    });
}

// Navigates at once instead of through RunLater, as does OpenDirectionalBlurTool; the result says
// whether the page was left.
bool MainPage::OpenPipTool() {
    auto args = std::make_shared<ToolPageArgs>();
    args->ToolId = morvex::kOpPip;
    return NavigateToTool(ToolPageForId(morvex::kOpPip), args);
}

bool MainPage::OpenDirectionalBlurTool() {
    auto args = std::make_shared<ToolPageArgs>();
    args->ToolId = morvex::kOpBlur;
    args->Operation = MakeToolRecord(ToolRecord::DirectionalBlur);
    return NavigateToTool(ToolPageForId(morvex::kOpBlur), args);
}

// Opens a tool page to re-edit an existing record. The page gets a clone, so the object it works
// on is not the one in the history.
bool MainPage::OpenToolPage(const morvex::OperationPtr& record) {
    if (!record) return false;
    auto args = std::make_shared<ToolPageArgs>();
    args->ToolId = record->GetType();
    args->IsReEdit = true;
    args->Operation = record->Clone();
    return NavigateToTool(ToolPageForId(record->GetType()), args);
}

// Rebuilds the picture as it was before the current record, then opens that record's tool page.
// With current at 2, the copy is set to index 1, and record 2 goes to the page. An index below 0
// means no record is applied and nothing happens.
void MainPage::EditCurrentOperation() {
    ClosePanelsExcept(FindName<ui::Popup>("opListPopup"));
    auto& s = AppState::Instance();
    const int32_t current = s.history.GetCurrentIndex();
    if (current < 0) return;
    auto record = s.history.GetAt(static_cast<uint32_t>(current));
    if (!record) return;
    // A rotate record opens its page without rendering first, so the cached picture and its index
    // stay as they are.
    if (record->GetType() == morvex::kOpRotate) {
        std::weak_ptr<MainPage> weak = WeakThis();
        RunLater([weak, record] {
            if (auto page = weak.lock()) page->OpenToolPage(record);
        });
        return;
    }
    if (Steps().running) return;
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    // Only the copy's index is moved back; the live history still points at the record being
    // edited.
    auto copy = std::make_shared<morvex::OperationHistory>(s.history);
    copy->SetCurrentIndex(current - 1);
    // Read now, because the work below holds the page only weakly and may outlive it.
    const int32_t bw = boxWidth, bh = boxHeight;
    BeginStep([weak, window, copy, record, current, bw, bh] {
        auto dispatcher = DispatcherOf(window);
        RunStepWork(window, [weak, dispatcher, copy, record, current, bw, bh] {
            auto& s = AppState::Instance();
            morvex::OperationList records;
            copy->GetOperations(records);
            auto buffer = std::make_shared<PixelBuffer>();
            FitSizeForOperations(*buffer, s.sourceImage, records, bw, bh);
            // With no earlier records the buffer stays as FitSizeForOperations left it.
            if (!records.empty()) RunOperationsSync(dispatcher, buffer.get(), *copy);
            PostToUI(dispatcher, [weak, buffer, record, current] {
                auto& s = AppState::Instance();
                // The tool page starts from every record before the edited one.
                s.renderedImage = std::move(*buffer);
                s.renderedIsBehind = true;
                // Matches the picture stored just above, which lacks the edited record: editing
                // index 2 leaves 1 here.
                g_renderedIndex = current - 1;
                // The step ends even when the page is gone, and before the navigation starts.
                EndStep();
                if (auto page = weak.lock()) page->OpenToolPage(record);
            });
        });
    });
}

void MainPage::Undo() { StepHistory(false); }

void MainPage::Redo() { StepHistory(true); }

// Common path of Undo and Redo. Index -1 means everything is undone already, so there is nothing
// to step back to. The history moves inside the step, after the running check, so a refused press
// changes nothing.
void MainPage::StepHistory(bool forward) {
    ClosePanelsExcept(nullptr);
    auto& s = AppState::Instance();
    if (forward ? !s.history.CanRedo() : s.history.GetCurrentIndex() == -1) return;
    if (Steps().running) return;
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    BeginStep([weak, window, forward] {
        auto& s = AppState::Instance();
        if (forward) {
            s.history.Redo();
        } else {
            s.history.Undo();
            // The cached rendering still contains the undone record, so it no longer stands for a
            // known index. Redo keeps the index, since its rendering builds on that picture.
            g_renderedIndex = kUnknownIndex;
        }
        if (auto page = weak.lock()) page->UpdateUndoRedoButtons();
        // Copied after the move, so the work sees the new current index and is not affected by
        // later changes to the live history.
        auto copy = std::make_shared<morvex::OperationHistory>(s.history);
        // Redo applies the new record to the cached rendering; undo replays in full.
        RunStepWork(
            window, [weak, window, copy, forward] { RenderHistory(weak, window, *copy, !forward); },
            [weak] {
                if (auto page = weak.lock()) page->OnRenderFailed();
            });
    });
}

}  // namespace Velmora_
