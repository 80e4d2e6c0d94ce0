// Drives a running velmora-app from outside, as a person does: the app runs
// as its own process on the test's private X server (Xvfb.h), with a fresh
// data root; mouse and keys go through xdotool, two fingers through the
// app's automation channel (SDL touch events), and the app's scene file
// says where each named element is.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One element of the scene, in window (and screen) pixels.
struct Element {
    std::string name, type;
    int x = 0, y = 0, w = 0, h = 0;
    bool enabled = true;
    std::string value;
    int CentreX() const { return x + w / 2; }
    int CentreY() const { return y + h / 2; }
};

struct Scene {
    long sync = -1;
    bool idle = true;  // the app was idle when it answered
    long frame = 0;
    int width = 0, height = 0;
    std::string page;
    std::vector<Element> elements;

    static std::optional<Scene> Parse(const std::string& text) {
        Scene s;
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        std::string line;
        bool sized = false;
        while (std::getline(in, line)) {
            std::istringstream l(line);
            l.imbue(std::locale::classic());
            std::string key;
            l >> key;
            if (key == "sync") l >> s.sync;
            else if (key == "idle") {
                int idle = 1;
                l >> idle;
                s.idle = idle != 0;
            }
            else if (key == "frame") l >> s.frame;
            else if (key == "size") sized = static_cast<bool>(l >> s.width >> s.height);
            else if (key == "page") l >> s.page;
            else if (key == "el") {
                Element e;
                int enabled = 1;
                if (!(l >> e.name >> e.type >> e.x >> e.y >> e.w >> e.h >> enabled)) continue;
                e.enabled = enabled != 0;
                std::getline(l >> std::ws, e.value);
                s.elements.push_back(std::move(e));
            }
        }
        if (!sized) return std::nullopt;
        return s;
    }
    // The n-th shown element of that name (tree order), with a size.
    const Element* Find(const std::string& name, int n = 0) const {
        for (const auto& e : elements)
            if (e.name == name && e.w > 0 && e.h > 0 && n-- == 0) return &e;
        return nullptr;
    }
    std::vector<const Element*> All(const std::string& name) const {
        std::vector<const Element*> out;
        for (const auto& e : elements)
            if (e.name == name && e.w > 0 && e.h > 0) out.push_back(&e);
        return out;
    }
    // The first element whose text is exactly the value.
    const Element* WithValue(const std::string& value) const {
        for (const auto& e : elements)
            if (e.value == value && e.w > 0 && e.h > 0) return &e;
        return nullptr;
    }
    bool Has(const std::string& name) const { return Find(name) != nullptr; }
};

// Runs a program without a shell; its exit status (-1 when it did not run).
inline int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A fresh data root; removed at the end.
class DataRoot {
public:
    DataRoot() {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("velmora-e2e-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "automation");
    }
    ~DataRoot() {
        if (std::getenv("VELMORA_E2E_KEEP")) return;
        // A process that was just ended may still be closing files in it.
        for (int i = 0; i < 20; ++i) {
            std::error_code ec;
            fs::remove_all(root_, ec);
            if (!fs::exists(root_, ec)) return;
            std::this_thread::sleep_for(50ms);
        }
    }
    fs::path Home() const { return root_ / "home"; }
    fs::path Automation() const { return root_ / "automation"; }
    fs::path Root() const { return root_; }
    fs::path CameraRoll() const { return Home() / "Pictures" / "Camera Roll"; }

private:
    fs::path root_;
};

class App {
public:
    // launcher: a program (full path) and its arguments that start the app,
    // which is passed after them, followed by args.
    explicit App(const DataRoot& root, std::vector<std::string> args = {}, std::vector<std::string> env = {},
                 std::vector<std::string> launcher = {})
        : root_(root) {
        fs::remove(root.Automation() / "commands");
        fs::remove(root.Automation() / "scene");
        std::ofstream(root.Automation() / "commands").flush();
        std::vector<std::string> argv = std::move(launcher);
        argv.push_back(VELMORA_APP_BINARY);
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> envs;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("VELMORA_HOME=", 0) == 0 || v.rfind("VELMORA_AUTOMATION=", 0) == 0) continue;
            envs.push_back(v);
        }
        envs.push_back("VELMORA_HOME=" + root.Home().string());
        envs.push_back("VELMORA_AUTOMATION=" + root.Automation().string());
        for (const auto& e : env) envs.push_back(e);
        std::vector<char*> a, en;
        for (auto& s : argv) a.push_back(s.data());
        a.push_back(nullptr);
        for (auto& s : envs) en.push_back(s.data());
        en.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (root.Root() / "app.log").string();
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (posix_spawn(&pid_, a[0], &actions, nullptr, a.data(), en.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~App() {
        if (Running()) Kill();
    }
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    pid_t Pid() const { return pid_; }
    // The most memory the app has held at once, in bytes (0 when unknown).
    uint64_t PeakMemory() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        uint64_t kib = 0;
        for (std::string line; std::getline(in, line);)
            if (std::istringstream(line) >> key >> kib && key == "VmHWM:") return kib * 1024;
        return 0;
    }
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return false;
        }
        return true;
    }
    // Ends the app the hard way, as a crash or the system would.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Asks the app to close as the window's close does; its exit status.
    int Close(std::chrono::milliseconds wait = 20s) {
        if (pid_ <= 0) return exitStatus_;
        kill(pid_, SIGTERM);
        const auto end = std::chrono::steady_clock::now() + wait;
        while (Running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
        if (Running()) Kill();
        return exitStatus_;
    }
    std::string Log() const { return ReadText(root_.Root() / "app.log"); }

    // Lets the app take in all input so far and go idle; the scene then
    // (the last one answered when the app stays busy for the whole timeout).
    Scene Sync(std::chrono::milliseconds timeout = 15s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto s = SyncOnce(std::max<std::chrono::milliseconds>(
                2s, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())));
            if (!s || s->idle || std::chrono::steady_clock::now() >= end) return s ? *s : Scene{};
        }
    }
    // One sync: the app's answer as it stands (busy or not); none when it
    // did not answer within the timeout.
    std::optional<Scene> SyncOnce(std::chrono::milliseconds timeout = 5s) {
        const long n = ++sync_;
        Command("sync " + std::to_string(n));
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (auto s = Scene::Parse(ReadText(root_.Automation() / "scene")); s && s->sync >= n) return s;
            if (!Running()) break;
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "the app did not answer sync " << n << (Running() ? "" : " (it is not running)") << "\n"
                      << Log();
        return std::nullopt;
    }
    // Syncs until the condition holds on the scene; the last scene.
    Scene WaitFor(const std::function<bool(const Scene&)>& done, std::chrono::milliseconds timeout = 20s,
                  const std::string& what = "a condition") {
        const auto end = std::chrono::steady_clock::now() + timeout;
        Scene s;
        do {
            s = Sync();
            if (done(s)) return s;
            if (!Running()) break;
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < end);
        ADD_FAILURE() << "waited in vain for " << what << " (page " << s.page << ")";
        return s;
    }
    // As WaitFor, but on the scene as it stands while the app works (each
    // sync answered at once, not waiting for the app to go idle).
    std::optional<Scene> WaitWhileWorking(const std::function<bool(const Scene&)>& done,
                                          std::chrono::milliseconds timeout = 40s,
                                          std::chrono::milliseconds eachSync = 5s) {
        for (const auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;) {
            auto s = SyncOnce(eachSync);
            if (s && done(*s)) return s;
            if (!Running()) break;
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }
    Scene WaitForPage(const std::string& page, std::chrono::milliseconds timeout = 20s) {
        return WaitFor([&](const Scene& s) { return s.page == page; }, timeout, "page " + page);
    }
    Scene WaitForElement(const std::string& name, std::chrono::milliseconds timeout = 20s) {
        return WaitFor([&](const Scene& s) { return s.Has(name); }, timeout, "element " + name);
    }

    // Real input through the X server.
    static bool Xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> a{"xdotool"};
        a.insert(a.end(), args.begin(), args.end());
        return Run(a) == 0;
    }
    void Click(int x, int y) {
        Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
        Xdotool({"click", "1"});
    }
    void Click(const Element& e) { Click(e.CentreX(), e.CentreY()); }
    // Clicks the n-th element of that name; fails the test when it is not shown.
    bool Click(const std::string& name, int n = 0) {
        const Scene s = WaitFor([&](const Scene& sc) { return sc.Find(name, n) != nullptr; }, 10s, "element " + name);
        const Element* e = s.Find(name, n);
        if (!e) return false;
        Click(*e);
        return true;
    }
    // A mouse drag in steps, pressed from (x0, y0) to (x1, y1).
    void Drag(int x0, int y0, int x1, int y1, int steps = 8) {
        Xdotool({"mousemove", "--sync", std::to_string(x0), std::to_string(y0)});
        Xdotool({"mousedown", "1"});
        for (int i = 1; i <= steps; ++i) {
            const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
            Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
        }
        Sync();
        Xdotool({"mouseup", "1"});
    }
    void Type(const std::string& text) { Xdotool({"type", "--delay", "5", text}); }
    void Key(const std::string& key) { Xdotool({"key", key}); }

    // Touch fingers through the app's channel (window pixels).
    void Touch(const std::string& kind, int finger, double x, double y) {
        std::ostringstream c;
        c.imbue(std::locale::classic());
        c << "touch " << kind << ' ' << finger << ' ' << x << ' ' << y;
        Command(c.str());
    }
    // Two fingers about (cx, cy): their distance goes from d0 to d1 and their
    // line turns by degrees, in steps.
    void Pinch(double cx, double cy, double d0, double d1, double degrees = 0, int steps = 10) {
        auto place = [&](double d, double a, const std::string& kind) {
            const double r = d / 2, dx = r * std::cos(a), dy = r * std::sin(a);
            Touch(kind, 1, cx - dx, cy - dy);
            Touch(kind, 2, cx + dx, cy + dy);
        };
        place(d0, 0, "down");
        Sync();
        const double turn = degrees * M_PI / 180.0;
        for (int i = 1; i <= steps; ++i) {
            place(d0 + (d1 - d0) * i / steps, turn * i / steps, "move");
            Sync();
        }
        place(d1, turn, "up");
        Sync();
    }
    // The screen as a PNG.
    bool Screenshot(const fs::path& path) {
        Command("shot " + path.string());
        Sync();
        return fs::exists(path);
    }

    void Command(const std::string& line) {
        std::ofstream out(root_.Automation() / "commands", std::ios::app | std::ios::binary);
        out << line << '\n';
    }

private:
    const DataRoot& root_;
    pid_t pid_ = -1;
    int exitStatus_ = -1;
    long sync_ = 0;
};

}  // namespace e2e
