/*
 * Lets another process drive the app through files: commands are read from one file and the
 * visible element tree is written to another as text. Serve picks up newly appended bytes and
 * hands each complete line to Run, which settles the app, injects a touch or saves a screenshot.
 * WriteScene walks the window's content and then its open popups with one SceneWriter. It also
 * records the frame count and time, which Serve compares later to decide whether the scene is due
 * again.
 */
#include "platform/host/Automation.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Text.h"
#include "platform/Threading.h"
#include "platform/host/WindowHost.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Items.h"

namespace ui::host {

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One line of text: newlines and tabs become spaces.
std::string OneLine(const std::wstring& text) {
    std::string s = platform::ToUtf8(text);
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return s;
}

// The text of the first text block inside an element (a button's label).
std::string FirstText(const UIElementPtr& e) {
    // Depth first: an empty text block does not end the search, the next sibling is tried.
    if (auto* t = dynamic_cast<TextBlock*>(e.get())) return OneLine(t->Text());
    for (const auto& child : e->Children())
        if (std::string text = FirstText(child); !text.empty()) return text;
    return {};
}

// The order of the casts matters: toggle buttons and combo boxes are asked before the general
// content control, so an element that is both reports its state or selection, not its label.
std::string ValueOf(UIElement& e) {
    if (auto* t = dynamic_cast<TextBlock*>(&e)) return OneLine(t->Text());
    if (auto* t = dynamic_cast<TextBox*>(&e)) return OneLine(t->Text());
    if (auto* r = dynamic_cast<RangeBase*>(&e)) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << r->Value();
        return out.str();
    }
    if (auto* t = dynamic_cast<ToggleButton*>(&e)) {
        const auto checked = t->IsChecked();
        return checked ? (*checked ? "checked" : "unchecked") : "indeterminate";
    }
    if (auto* c = dynamic_cast<ComboBox*>(&e)) {
        auto item = c->SelectedItem();
        // The selected entry may be a container, in which case its content is what gets shown as
        // text.
        if (auto content = std::dynamic_pointer_cast<ContentControl>(item)) item = content->Content();
        return item ? OneLine(ToDisplayString(item)) : std::string();
    }
    if (auto* c = dynamic_cast<ContentControl*>(&e)) {
        if (auto s = Unbox<std::wstring>(c->Content())) return OneLine(*s);
        if (auto content = std::dynamic_pointer_cast<UIElement>(c->Content())) return FirstText(content);
    }
    return {};
}

struct SceneWriter {
    std::ostringstream& out;
    // Elements already visited. A popup's child can be reached both through the tree and through
    // the window's list of open popups, and must be written once.
    std::set<const UIElement*> seen;
    void Walk(const UIElementPtr& e) {
        if (!e || e->Visibility() != Visibility::Visible || !seen.insert(e.get()).second) return;
        if (auto* popup = dynamic_cast<Popup*>(e.get()); popup && !popup->IsOpen()) return;
        // A combo box's open list shows its entries as items too.
        const bool item = dynamic_cast<ListViewItem*>(e.get()) != nullptr ||
                          (inComboBox > 0 && dynamic_cast<Button*>(e.get()) != nullptr);
        // An unnamed item gets "-" as its name so that the fields keep their positions. The value
        // comes last because it may contain spaces. Coordinates are cut towards zero, so 12.9 is
        // written as 12.
        if (!e->Name().empty() || item) {
            const Rect r = e->BoundsInWindow();
            out << "el " << (e->Name().empty() ? "-" : e->Name()) << ' ' << e->Type().Name() << ' '
                << static_cast<long>(r.X) << ' ' << static_cast<long>(r.Y) << ' ' << static_cast<long>(r.Width) << ' '
                << static_cast<long>(r.Height) << ' ' << (e->IsEffectivelyEnabled() ? 1 : 0);
            const std::string value = ValueOf(*e);
            if (!value.empty()) out << ' ' << value;
            out << '\n';
        }
        const bool combo = dynamic_cast<ComboBox*>(e.get()) != nullptr;
        // A depth count, not a flag, restored after the children so that siblings of the combo box
        // are not taken for its entries.
        inComboBox += combo;
        for (const auto& child : e->Children()) Walk(child);
        inComboBox -= combo;
    }
    int inComboBox = 0;
};

FramePtr FindFrame(const UIElementPtr& e) {
    if (!e) return nullptr;
    if (auto f = std::dynamic_pointer_cast<Frame>(e)) return f;
    for (const auto& child : e->Children())
        if (auto f = FindFrame(child)) return f;
    return nullptr;
}

// Round trip to the X server so that every input event it made before now
// is queued for this client; SDL then reads them.
void DrainDisplay(WindowHost& host);

// SDL finger positions are fractions of the window: x = 200 in a window 800 wide becomes 0.25.
// Without a native window the divisors stay 1. A kind other than "down" or "up" counts as motion.
void PushFinger(WindowHost& host, const std::string& kind, int64_t id, double x, double y) {
    int w = 1, h = 1;
    if (host.NativeWindow()) SDL_GetWindowSize(host.NativeWindow(), &w, &h);
    SDL_Event e{};
    e.type = kind == "down" ? SDL_FINGERDOWN : kind == "up" ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = static_cast<float>(x / w);
    e.tfinger.y = static_cast<float>(y / h);
    e.tfinger.pressure = 1.0f;
    SDL_PushEvent(&e);
}

}  // namespace

std::unique_ptr<Automation> Automation::FromEnvironment() {
    const char* folder = std::getenv("VELMORA_AUTOMATION");
    std::error_code ec;
    if (!folder || !*folder || !std::filesystem::is_directory(folder, ec)) return nullptr;
    return std::make_unique<Automation>(folder);
}

Automation::Automation(std::filesystem::path folder) : folder_(std::move(folder)) {}

void Automation::Serve(WindowHost& host) {
    std::ifstream in(folder_ / "commands", std::ios::binary);
    if (in) {
        in.seekg(static_cast<std::streamoff>(offset_));
        std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Counts bytes read, not bytes run. If "sync 1\nsy" arrives, the offset becomes 9, "sync
        // 1" runs and "sy" stays in partial_ until the rest of its line comes.
        offset_ += chunk.size();
        partial_ += chunk;
        std::size_t start = 0;
        for (std::size_t nl; (nl = partial_.find('\n', start)) != std::string::npos; start = nl + 1)
            Run(host, partial_.substr(start, nl - start));
        partial_.erase(0, start);
    }
    const int64_t now = NowMs();
    // A change that falls inside the 100 ms is not lost: lastFrames_ moves only in WriteScene, so
    // a later call still sees the difference.
    if (host.Frames() != lastFrames_ && now - lastWriteMs_ >= 100) WriteScene(host);
}

void Automation::Run(WindowHost& host, const std::string& line) {
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    std::string command;
    in >> command;
    if (command == "sync") {
        int64_t n = 0;
        in >> n;
        // Settled: the display's input read, the UI idle and no work left on
        // the pool (whose results come back to the UI), twice in a row. The
        // answer never waits longer than a second: while work runs, the
        // scene says "idle 0" and the driver asks again.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSyncWaitMs);
        // One calm round is not enough: a work item may post to the UI and finish between the pump
        // and the IsIdle check. The second pump runs what it posted.
        int calm = 0;
        while (calm < 2 && std::chrono::steady_clock::now() < end) {
            DrainDisplay(host);
            // Draining may have used up the remaining time, making this zero or negative, hence
            // the minimum of 1 ms below.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            // Pumping stops at the deadline too: a busy run keeps posting work.
            if (!host.PumpUntilIdle(std::max(left, std::chrono::milliseconds(1)))) {
                calm = 0;
                continue;
            }
            if (platform::ThreadPool::Instance().IsIdle()) {
                ++calm;
            } else {
                calm = 0;
                // Sleeps instead of spinning, but briefly, since work on the pool may itself need
                // the UI to be pumped.
                platform::ThreadPool::Instance().WaitIdle(std::chrono::milliseconds(20));
            }
        }
        lastIdle_ = calm >= 2;
        // Set before the write, so the scene carrying this number already describes the settled
        // state.
        lastSync_ = n;
        WriteScene(host);
    } else if (command == "touch") {
        std::string kind;
        int64_t id = 0;
        double x = 0, y = 0;
        // A touch with a missing or malformed field is dropped.
        if (in >> kind >> id >> x >> y) PushFinger(host, kind, id, x, y);
    } else if (command == "shot") {
        std::string path;
        // Takes the rest of the line, so a path may contain spaces.
        std::getline(in >> std::ws, path);
        if (!path.empty()) host.SaveScreenshot(path);
    }
}

bool Automation::WriteScene(WindowHost& host) {
    lastFrames_ = host.Frames();
    lastWriteMs_ = NowMs();
    std::ostringstream out;
    out.imbue(std::locale::classic());
    auto window = host.TreeWindow();
    // Brings the layout up to date before any element's bounds are read.
    window->UpdateLayout();
    const Rect bounds = window->Bounds();
    out << "sync " << lastSync_ << '\n' << "idle " << (lastIdle_ ? 1 : 0) << '\n'
        << "frame " << host.Frames() << '\n';
    out << "size " << static_cast<long>(bounds.Width) << ' ' << static_cast<long>(bounds.Height) << '\n';
    if (auto frame = FindFrame(window->Content())) out << "page " << frame->CurrentSourcePageType() << '\n';
    SceneWriter writer{out, {}};
    writer.Walk(window->Content());
    for (const auto& popup : window->OpenPopups()) writer.Walk(popup->Child());
    const auto temp = folder_ / "scene.tmp";
    {
        // The inner scope closes the file before the rename. The temporary file sits in the same
        // folder, so the rename replaces the scene in one step and a reader finds either the old
        // or the new one, not half of it.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file << out.str();
        if (!file.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, folder_ / "scene", ec);
    return !ec;
}

}  // namespace ui::host

// X11's headers define names such as None: kept to the end of the file.
#include <SDL_syswm.h>

namespace ui::host {
namespace {
void DrainDisplay(WindowHost& host) {
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before the query. XSync's False keeps the arrived
    // events queued instead of discarding them; on other display systems only the pump runs.
    SDL_VERSION(&info.version);
    if (host.NativeWindow() && SDL_GetWindowWMInfo(host.NativeWindow(), &info) && info.subsystem == SDL_SYSWM_X11)
        XSync(info.info.x11.display, False);
    SDL_PumpEvents();
}

}  // namespace
}  // namespace ui::host
