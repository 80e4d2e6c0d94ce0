// Puts a window's element tree on screen with SDL2: paints it with the
// painter, turns the mouse, each touch finger, the wheel, keys and typed
// text into the tree's input, serves the window's dispatcher and runs timers
// and storyboards on the real clock. Repaints only after something ran, and
// puts a frame on screen only when the painter drew a new one.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/paint/Painter.h"
#include "platform/ui/Window.h"

struct SDL_Window;
union SDL_Event;

namespace ui::host {

struct HostOptions {
    int width = 480;
    int height = 800;
    std::string title = "Velmora";
    bool resizable = true;
};

class WindowHost {
public:
    WindowHost(std::shared_ptr<ui::Window> window, HostOptions options = {});
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the SDL window; false with the reason when there is no display.
    bool Open(std::string* error = nullptr);
    // Serves events until the window is closed; then suspends the app and
    // waits (serving the dispatcher) for its deferrals, at most `grace`.
    void Run(std::chrono::milliseconds grace = std::chrono::seconds(10));
    // One turn of the loop: waits up to timeoutMs for an event, handles
    // what came, serves the dispatcher and the clock and repaints when
    // something ran. False once the window was asked to close.
    bool PumpOnce(int timeoutMs = 0);
    // Turns until nothing is left to do (no event, no dispatcher work, no
    // storyboard running) or the time is up.
    bool PumpUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Closes as the user does: suspends the app and waits for its deferrals.
    // True when every deferral completed within grace.
    bool Close(std::chrono::milliseconds grace = std::chrono::seconds(10));

    // Marks the screen out of date: the next turn draws the whole frame anew.
    void Invalidate() {
        dirty_ = true;
        painter_.Invalidate();
    }
    // Frames put on screen.
    int Frames() const { return frames_; }
    bool IsOpen() const { return sdlWindow_ != nullptr; }
    SDL_Window* NativeWindow() const { return sdlWindow_; }
    const std::shared_ptr<ui::Window>& TreeWindow() const { return window_; }
    paint::Painter& Painter() { return painter_; }
    // The last painted frame as a PNG.
    bool SaveScreenshot(const std::string& path) const;
    // Pixel of the last painted frame as 0xAARRGGBB (0 outside).
    uint32_t PixelAt(int x, int y) const;

    // Handles one SDL event (tests push synthetic ones through SDL too).
    void HandleEvent(const SDL_Event& e);

private:
    void Repaint();
    double NowMs() const;
    void Resize(int w, int h);
    void Wheel(double dx, double dy);
    uint32_t FingerPointer(int64_t touchId, int64_t fingerId, bool add);

    std::shared_ptr<ui::Window> window_;
    HostOptions options_;
    SDL_Window* sdlWindow_ = nullptr;
    paint::Painter painter_;
    struct Frame;
    std::unique_ptr<Frame> frame_;
    bool dirty_ = true;
    bool exposed_ = true;  // the screen needs the frame put on it again
    bool quit_ = false;
    int frames_ = 0;
    int mouseX_ = 0, mouseY_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::map<std::pair<int64_t, int64_t>, uint32_t> fingers_;
    uint32_t nextFinger_ = 10;
};

}  // namespace ui::host
