// A channel for driving the app from another process (end-to-end tests).
// Off unless the program is started with VELMORA_AUTOMATION naming a
// folder. The driver appends commands to "commands" in that folder, one per
// line; the app answers by rewriting "scene" (through a temporary file and
// a rename) with the current page and every shown element that has a name
// or is an item of a list, in window coordinates:
//
//   sync N          the last sync command answered
//   idle 0|1        whether that sync found the UI and the pool idle
//   frame F         frames painted so far
//   size W H        the window's size
//   page TYPE       the page the root frame shows
//   el NAME TYPE X Y W H ENABLED [VALUE]
//
// Commands:
//   sync N                       drain the display's input, run until the UI
//                                and the worker pool are idle (at most a
//                                second), then write the scene with "sync N"
//   touch down|move|up ID X Y    a touch finger at window coordinates
//   shot PATH                    save the screen as a PNG
// Mouse and keys come from the display itself (xdotool).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace ui::host {

class WindowHost;

class Automation {
public:
    // The channel named by VELMORA_AUTOMATION; null when it is not set or
    // names no folder.
    static std::unique_ptr<Automation> FromEnvironment();
    explicit Automation(std::filesystem::path folder);

    // Runs the commands that arrived and rewrites the scene when the screen
    // changed (at most every 100 ms) or a sync asked for it.
    void Serve(WindowHost& host);
    // Writes the scene now.
    bool WriteScene(WindowHost& host);

private:
    void Run(WindowHost& host, const std::string& line);

    std::filesystem::path folder_;
    std::uintmax_t offset_ = 0;
    std::string partial_;
    static constexpr int kSyncWaitMs = 900;
    int64_t lastSync_ = -1;
    bool lastIdle_ = true;
    int lastFrames_ = -1;
    int64_t lastWriteMs_ = 0;
};

}  // namespace ui::host
