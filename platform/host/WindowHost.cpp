/*
 * Runs a UI window inside an SDL window: SDL events become pointer, key and text input, and the
 * painter's cairo frames are copied to the window's surface. Open has to succeed before PumpOnce
 * does anything; each pass then handles input, runs queued work, advances the clock and repaints
 * if needed. Two flags steer painting: dirty_ asks the painter for a frame, and exposed_ says the
 * screen lost its pixels and needs a full copy. Run repeats this until quit_ is set, then Close
 * gives the application's suspend work a grace period.
 */
#include "platform/host/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <chrono>
#include <thread>

#include "platform/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Items.h"
#include "platform/ui/Services.h"

namespace ui::host {

// The surface is borrowed from the painter and not destroyed here. Together with the count it
// tells Repaint whether the screen is current, one frame behind or further off.
struct WindowHost::Frame {
    int width = 0, height = 0;
    cairo_surface_t* surface = nullptr;  // the painter's frame last shown
    uint64_t shown = 0;                   // the painter's count of frames drawn when it was shown
};

namespace {

// Keys without a counterpart give None, for which HandleEvent sends nothing.
VirtualKey KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_BACKSPACE: return VirtualKey::Back;
        case SDLK_TAB: return VirtualKey::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VirtualKey::Enter;
        case SDLK_ESCAPE: return VirtualKey::Escape;
        case SDLK_SPACE: return VirtualKey::Space;
        case SDLK_LEFT: return VirtualKey::Left;
        case SDLK_UP: return VirtualKey::Up;
        case SDLK_RIGHT: return VirtualKey::Right;
        case SDLK_DOWN: return VirtualKey::Down;
        case SDLK_DELETE: return VirtualKey::Delete;
        case SDLK_HOME: return VirtualKey::Home;
        case SDLK_END: return VirtualKey::End;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VirtualKey::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VirtualKey::Control;
        default: break;
    }
    // Digits and letters are consecutive on both sides, so the offset carries over: SDLK_c -
    // SDLK_a is 2 and gives A + 2. SDL reports letter keys by their lower-case code even with
    // Shift held.
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<VirtualKey>(static_cast<int>(VirtualKey::Number0) + (k - SDLK_0));
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<VirtualKey>(static_cast<int>(VirtualKey::A) + (k - SDLK_a));
    return VirtualKey::None;
}

// Each KMOD mask covers the left and the right key, so either one sets the flag.
VirtualKeyModifiers ModifiersOf(uint16_t mod) {
    auto m = VirtualKeyModifiers::None;
    if (mod & KMOD_SHIFT) m = m | VirtualKeyModifiers::Shift;
    if (mod & KMOD_CTRL) m = m | VirtualKeyModifiers::Control;
    if (mod & KMOD_ALT) m = m | VirtualKeyModifiers::Menu;
    return m;
}

// The system's clipboard, through SDL.
class SdlClipboard : public IClipboard {
public:
    void SetText(const std::wstring& text) override { SDL_SetClipboardText(platform::ToUtf8(text).c_str()); }
    std::optional<std::wstring> GetText() override {
        if (!SDL_HasClipboardText()) return std::nullopt;
        char* t = SDL_GetClipboardText();
        if (!t) return std::nullopt;
        std::wstring out = platform::FromUtf8(t);
        // SDL allocated the text and it has to be returned through SDL_free, after the copy was
        // made.
        SDL_free(t);
        return out;
    }
};

// SDL gives mouse events made from touch this id. Handling them beside the finger events would
// press everything twice.
bool IsTouchMouse(uint32_t which) { return which == SDL_TOUCH_MOUSEID; }

}  // namespace

WindowHost::WindowHost(std::shared_ptr<ui::Window> window, HostOptions options)
    : window_(std::move(window)), options_(std::move(options)), frame_(std::make_unique<Frame>()) {}

WindowHost::~WindowHost() {
    frame_.reset();
    // The window is set only when Open succeeded, so the video subsystem is released just once for
    // each successful start.
    if (sdlWindow_) {
        // The clipboard backend calls SDL, so it is taken out before SDL shuts down.
        Clipboard::SetBackend(nullptr);
        SDL_StopTextInput();
        SDL_DestroyWindow(sdlWindow_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool WindowHost::Open(std::string* error) {
    // Touch arrives as fingers only, never also as the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The hints are set before the video subsystem starts and the window is created, since SDL
    // reads some of them only then.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keeps SDL from asking an X11 compositor to step aside for this window.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The painter draws in memory: the window's own framebuffer shows it, with
    // no GPU renderer (and its driver, tens of MiB) loaded to upload it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    sdlWindow_ = SDL_CreateWindow(options_.title.c_str(), 0, 0, options_.width, options_.height, flags);
    if (!sdlWindow_) {
        if (error) *error = SDL_GetError();
        // Undone here because the destructor releases the subsystem only when there is a window.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_StartTextInput();
    Clipboard::SetBackend(std::make_shared<SdlClipboard>());
    // The zero point for NowMs and for the clock times computed in PumpOnce.
    start_ = std::chrono::steady_clock::now();
    int w = options_.width, h = options_.height;
    // The window system may grant another size than the one asked for, so the real one is read
    // back.
    SDL_GetWindowSize(sdlWindow_, &w, &h);
    Resize(w, h);
    return true;
}

void WindowHost::Resize(int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    frame_->width = w;
    frame_->height = h;
    const Rect b = window_->Bounds();
    // SDL can report a size that is already known; comparing first avoids a size change with
    // nothing changed.
    if (b.Width != w || b.Height != h) {
        // Pages that answer the size change read the orientation too.
        DisplayInformation::GetForCurrentView()->FollowWindowSize(w, h);
        window_->SetBounds({b.X, b.Y, static_cast<double>(w), static_cast<double>(h)});
    }
    dirty_ = true;
}

// Gives each finger that is down a pointer id of its own. 0 means an unknown finger and the mouse
// uses 1, so nextFinger_ has to start above both. Only a press adds an entry; a motion or release
// without one is ignored by the caller.
uint32_t WindowHost::FingerPointer(int64_t touchId, int64_t fingerId, bool add) {
    const auto key = std::make_pair(touchId, fingerId);
    auto it = fingers_.find(key);
    if (it != fingers_.end()) return it->second;
    if (!add) return 0;
    const uint32_t id = nextFinger_++;
    fingers_[key] = id;
    return id;
}

void WindowHost::HandleEvent(const SDL_Event& e) {
    // Every event type listed below asks for a repaint, even if its case ignores the event, as
    // with a right click.
    bool changed = true;
    // SDL gives finger positions as fractions of the window, so they are multiplied by its size:
    // 0.25 across a width of 800 is 200.
    const double w = window_->Bounds().Width, h = window_->Bounds().Height;
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resize(e.window.data1, e.window.data2);
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            // The window system asks for the window's pixels again.
            if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                exposed_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (IsTouchMouse(e.button.which) || e.button.button != SDL_BUTTON_LEFT) break;
            // Set before the press is delivered, so that its handlers see the modifier keys held
            // now.
            window_->SetKeyModifiers(ModifiersOf(static_cast<uint16_t>(SDL_GetModState())));
            // The position is remembered because Wheel has to know what lies under the mouse.
            mouseX_ = e.button.x;
            mouseY_ = e.button.y;
            window_->PointerPressed({static_cast<double>(e.button.x), static_cast<double>(e.button.y)}, 1);
            break;
        case SDL_MOUSEBUTTONUP:
            if (IsTouchMouse(e.button.which) || e.button.button != SDL_BUTTON_LEFT) break;
            mouseX_ = e.button.x;
            mouseY_ = e.button.y;
            window_->PointerReleased({static_cast<double>(e.button.x), static_cast<double>(e.button.y)}, 1);
            break;
        case SDL_MOUSEMOTION:
            if (IsTouchMouse(e.motion.which)) break;
            mouseX_ = e.motion.x;
            mouseY_ = e.motion.y;
            window_->PointerMoved({static_cast<double>(e.motion.x), static_cast<double>(e.motion.y)}, 1);
            break;
        case SDL_MOUSEWHEEL:
            if (IsTouchMouse(e.wheel.which)) break;
            Wheel(e.wheel.preciseX, e.wheel.preciseY);
            break;
        case SDL_FINGERDOWN: {
            const uint32_t id = FingerPointer(e.tfinger.touchId, e.tfinger.fingerId, true);
            window_->PointerPressed({e.tfinger.x * w, e.tfinger.y * h}, id);
            break;
        }
        case SDL_FINGERMOTION: {
            if (const uint32_t id = FingerPointer(e.tfinger.touchId, e.tfinger.fingerId, false))
                window_->PointerMoved({e.tfinger.x * w, e.tfinger.y * h}, id);
            break;
        }
        case SDL_FINGERUP: {
            if (const uint32_t id = FingerPointer(e.tfinger.touchId, e.tfinger.fingerId, false)) {
                window_->PointerReleased({e.tfinger.x * w, e.tfinger.y * h}, id);
                // Removed only after the release was delivered under the same id. The next touch
                // gets a new id, even if SDL reuses the finger's.
                fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
            }
            break;
        }
        case SDL_KEYDOWN: {
            const VirtualKey k = KeyOf(e.key.keysym.sym);
            if (k != VirtualKey::None) window_->KeyDown(k, ModifiersOf(e.key.keysym.mod));
            break;
        }
        case SDL_KEYUP: {
            const VirtualKey k = KeyOf(e.key.keysym.sym);
            if (k != VirtualKey::None) window_->KeyUp(k, ModifiersOf(e.key.keysym.mod));
            break;
        }
        // Typed characters come this way and not from key events, because here the keyboard layout
        // and Shift have been applied. They are dropped unless a TextBox has the focus.
        case SDL_TEXTINPUT:
            if (auto box = std::dynamic_pointer_cast<TextBox>(window_->FocusedElement()))
                box->TypeText(platform::FromUtf8(e.text.text));
            break;
        default: changed = false; break;
    }
    if (changed) dirty_ = true;
}

// Walks from the element under the mouse towards the root, and the first one that can scroll in
// the wheel's direction takes the event. A positive dy lowers the offset: three notches from
// offset 200 lead to 200 - 3 * 48 = 56.
void WindowHost::Wheel(double dx, double dy) {
    auto hit = window_->HitTest({static_cast<double>(mouseX_), static_cast<double>(mouseY_)});
    const double step = 48;
    for (UIElement* e = hit.get(); e; e = e->ParentRaw()) {
        // A list that shows only some of its items scrolls itself.
        if (auto* list = dynamic_cast<ListViewBase*>(e); list && dy != 0 && list->ScrollableHeight() > 0) {
            list->ScrollToVerticalOffset(list->VerticalOffset() - dy * step);
            dirty_ = true;
            return;
        }
        auto* sv = dynamic_cast<ScrollViewer*>(e);
        if (!sv) continue;
        const bool vertical = sv->ScrollableHeight() > 0 && dy != 0;
        // A plain vertical wheel moves a viewer sideways if it cannot scroll vertically: dy = -1
        // at horizontal offset 0 leads to 48.
        const bool horizontal = sv->ScrollableWidth() > 0 && (dx != 0 || (!vertical && dy != 0));
        // A viewer with nothing to scroll passes the wheel on to the one around it.
        if (!vertical && !horizontal) continue;
        if (vertical) sv->ChangeView(std::nullopt, sv->VerticalOffset() - dy * step, std::nullopt);
        if (horizontal) sv->ChangeView(sv->HorizontalOffset() - (dx != 0 ? dx : dy) * step, std::nullopt, std::nullopt);
        return;
    }
}

bool WindowHost::PumpOnce(int timeoutMs) {
    if (!sdlWindow_) return false;
    // Work left queued by the last slice runs without waiting for an event.
    if (auto d = window_->Dispatcher(); d && d->Pending() > 0) timeoutMs = 0;
    SDL_Event e;
    // With a timeout of 0 the queue is only polled, so the call does not block.
    bool got = timeoutMs > 0 ? SDL_WaitEventTimeout(&e, timeoutMs) : SDL_PollEvent(&e);
    // The whole queue is emptied before painting, so a burst of mouse motion costs one repaint and
    // not one for each event.
    while (got) {
        HandleEvent(e);
        got = SDL_PollEvent(&e);
    }
    // Queued work in slices, so input, painting and the automation channel
    // are served between them however fast workers post.
    constexpr auto kSlice = std::chrono::milliseconds(12);
    if (auto d = window_->Dispatcher())
        if (d->ProcessEventsFor(kSlice) > 0) dirty_ = true;
    // Timers and storyboards follow the real clock.
    auto& clock = Clock::Current();
    // The clock counts in units of 100 nanoseconds, so 16 ms is 160000.
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count() / 100;
    if (now > clock.Now()) {
        const bool animating = !clock.RunningStoryboards().empty();
        // Read before the clock advances: afterwards a timer that was due has moved on and a
        // storyboard may have ended, and their last change would not be painted.
        const auto due = clock.NextDue();
        if (animating || (due && *due <= now)) dirty_ = true;
        clock.AdvanceTo(now);
        // Timer handlers may post work; running it now lets its effect appear in the frame painted
        // below.
        if (auto d = window_->Dispatcher()) d->ProcessEventsFor(kSlice);
    }
    // Scroll bars fade out after the view stops.
    if (NowMs() > painter_.FrameExpiresAtMs()) dirty_ = true;
    if (dirty_) Repaint();
    return !quit_;
}

// Idle means that a pass painted nothing and left no events, queued work or running storyboard
// behind. A timer due later does not count. Returns false when the timeout passes first.
bool WindowHost::PumpUntilIdle(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        const int before = frames_;
        PumpOnce(0);
        // SDL_PeepEvents does not collect new events from the system, so they are fetched first.
        // With a null buffer it merely counts them.
        SDL_PumpEvents();
        const bool events = SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
        auto d = window_->Dispatcher();
        const bool work = d && d->Pending() > 0;
        const bool animating = !Clock::Current().RunningStoryboards().empty();
        if (!events && !work && !animating && frames_ == before) return true;
        // Gives worker threads a moment to post results before the next check.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void WindowHost::Run(std::chrono::milliseconds grace) {
    // The wait ends after 16 ms even without input, so timers and animations advance about 60
    // times a second.
    while (PumpOnce(16)) {
    }
    Close(grace);
}

// Starts the application's suspend and waits until no work is outstanding or the grace is used up;
// false means that work was still left. Without an application there is nothing to wait for.
bool WindowHost::Close(std::chrono::milliseconds grace) {
    quit_ = true;
    auto app = Application::Current();
    if (!app) return true;
    auto op = app->Suspend();
    const auto end = std::chrono::steady_clock::now() + grace;
    while (op && op->Outstanding() > 0 && std::chrono::steady_clock::now() < end) {
        // Suspend work can depend on steps queued for this thread, which would never finish if the
        // loop only slept.
        if (auto d = window_->Dispatcher()) d->ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !op || op->Outstanding() == 0;
}

double WindowHost::NowMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

void WindowHost::Repaint() {
    // Cleared before drawing, so a change requested while the painter runs is kept for the next
    // pass.
    dirty_ = false;
    if (frame_->width <= 0 || frame_->height <= 0) return;
    painter_.SetTime(NowMs());
    cairo_surface_t* surface = painter_.Frame(*window_, frame_->width, frame_->height);
    if (!surface) {
        frame_->surface = nullptr;
        return;
    }
    // The kept frame is on screen already, unless the screen lost it.
    if (!exposed_ && surface == frame_->surface && painter_.FramesDrawn() == frame_->shown) return;
    // Only the areas drawn again when the screen holds the frame before.
    const bool areasOnly = !exposed_ && surface == frame_->surface && painter_.FramesDrawn() == frame_->shown + 1 &&
                           !painter_.LastAreas().empty();
    // Cleared only after both tests above have used it.
    exposed_ = false;
    frame_->surface = surface;
    // The next call compares with this count. If 7 is stored, 7 means nothing new, 8 means the
    // painter's last areas hold the whole difference, and 9 means a frame was missed and
    // everything has to be copied.
    frame_->shown = painter_.FramesDrawn();
    ++frames_;
    SDL_Surface* screen = sdlWindow_ ? SDL_GetWindowSurface(sdlWindow_) : nullptr;
    if (!screen) return;
    // Around a resize the screen and the frame can differ in size; the smaller one keeps the copy
    // inside both.
    const int w = std::min(screen->w, cairo_image_surface_get_width(frame_->surface));
    const int h = std::min(screen->h, cairo_image_surface_get_height(frame_->surface));
    std::vector<SDL_Rect> rects;
    if (areasOnly) {
        for (const Rect& r : painter_.LastAreas()) {
            // Rounded outwards so that partly covered edge pixels are copied too: 10.4 to 20.2
            // becomes 10 to 21. Areas left empty by the clamping are dropped.
            const int x1 = std::clamp(static_cast<int>(std::floor(r.X)), 0, w);
            const int y1 = std::clamp(static_cast<int>(std::floor(r.Y)), 0, h);
            const int x2 = std::clamp(static_cast<int>(std::ceil(r.Right())), 0, w);
            const int y2 = std::clamp(static_cast<int>(std::ceil(r.Bottom())), 0, h);
            if (x2 > x1 && y2 > y1) rects.push_back({x1, y1, x2 - x1, y2 - y1});
        }
    } else {
        rects.push_back({0, 0, w, h});
    }
    if (SDL_MUSTLOCK(screen)) SDL_LockSurface(screen);
    const int stride = cairo_image_surface_get_stride(frame_->surface);
    const int bpp = screen->format->BytesPerPixel;
    // Each area is read and written at the same position, but the two sides have their own stride
    // and pixel size: 4 bytes in the frame, bpp on the screen.
    for (const SDL_Rect& r : rects)
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888,
                          cairo_image_surface_get_data(frame_->surface) + static_cast<std::size_t>(r.y) * stride + r.x * 4,
                          stride, screen->format->format,
                          static_cast<uint8_t*>(screen->pixels) + static_cast<std::size_t>(r.y) * screen->pitch + r.x * bpp,
                          screen->pitch);
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    if (areasOnly)
        SDL_UpdateWindowSurfaceRects(sdlWindow_, rects.data(), static_cast<int>(rects.size()));
    else
        SDL_UpdateWindowSurface(sdlWindow_);
}

// Writes the painter's last frame, not what the screen shows; false before the first frame or when
// the file cannot be written.
bool WindowHost::SaveScreenshot(const std::string& path) const {
    if (!frame_->surface) return false;
    return cairo_surface_write_to_png(frame_->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Returns the pixel as a native 32-bit ARGB value with premultiplied colour, so opaque red is
// 0xFFFF0000. Outside the frame, or before there is one, it gives 0, which cannot be told from a
// fully transparent pixel.
uint32_t WindowHost::PixelAt(int x, int y) const {
    if (!frame_->surface) return 0;
    const int w = cairo_image_surface_get_width(frame_->surface), h = cairo_image_surface_get_height(frame_->surface);
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    const auto* row = cairo_image_surface_get_data(frame_->surface) + static_cast<std::size_t>(y) * cairo_image_surface_get_stride(frame_->surface);
    uint32_t v;
    std::memcpy(&v, row + x * 4, 4);
    return v;
}

}  // namespace ui::host
