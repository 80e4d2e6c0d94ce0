// Points VELMORA_HOME (and optionally the package folder) at a fresh
// temporary folder for the life of the object. When it ends, the variables
// go back to what they were; an unset VELMORA_HOME becomes a scratch folder
// of the process instead, so that work still running after a test (a late
// write of a work item) never reaches the real data root. Folders still in
// use when the process exits (the scratch folder, a home inside a death
// test's child) are removed at exit.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>

namespace testsupport {

namespace detail {

struct LiveFolders {
    std::mutex mutex;
    std::set<std::filesystem::path> folders;
};

inline void RemoveLive(LiveFolders& live) {
    std::lock_guard<std::mutex> g(live.mutex);
    std::error_code ec;
    for (const auto& f : live.folders) std::filesystem::remove_all(f, ec);
    live.folders.clear();
}

inline LiveFolders& Live() {
    static LiveFolders* live = [] {
        auto* l = new LiveFolders();
        std::atexit([] { RemoveLive(Live()); });
        return l;
    }();
    return *live;
}

inline std::filesystem::path NewFolder(const std::string& prefix) {
    std::random_device rd;
    auto path = std::filesystem::temp_directory_path() /
                (prefix + std::to_string(::getpid()) + "-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
    auto& live = Live();
    std::lock_guard<std::mutex> g(live.mutex);
    live.folders.insert(path);
    return path;
}

inline void Forget(const std::filesystem::path& path) {
    auto& live = Live();
    std::lock_guard<std::mutex> g(live.mutex);
    live.folders.erase(path);
}

// The data root of the process between temporary homes.
inline const std::filesystem::path& ScratchHome() {
    static const std::filesystem::path home = NewFolder("velmora-test-scratch-");
    return home;
}

}  // namespace detail

// Removes every folder made here that is still in use, as the exit of the
// process would: for a child that leaves by _exit.
inline void RemoveLiveFolders() { detail::RemoveLive(detail::Live()); }

class TempHome {
public:
    TempHome() {
        root_ = detail::NewFolder("velmora-test-");
        std::filesystem::create_directories(root_ / "home");
        std::filesystem::create_directories(root_ / "package" / "Assets");
        const char* old = std::getenv("VELMORA_HOME");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        setenv("VELMORA_HOME", (root_ / "home").c_str(), 1);
        const char* oldPkg = std::getenv("VELMORA_PACKAGE_DIR");
        hadOldPkg_ = oldPkg != nullptr;
        if (oldPkg) oldPkg_ = oldPkg;
        setenv("VELMORA_PACKAGE_DIR", (root_ / "package").c_str(), 1);
    }
    ~TempHome() {
        if (hadOld_) setenv("VELMORA_HOME", old_.c_str(), 1);
        else setenv("VELMORA_HOME", detail::ScratchHome().c_str(), 1);
        if (hadOldPkg_) setenv("VELMORA_PACKAGE_DIR", oldPkg_.c_str(), 1);
        else unsetenv("VELMORA_PACKAGE_DIR");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        detail::Forget(root_);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    std::filesystem::path Root() const { return root_; }
    std::filesystem::path Home() const { return root_ / "home"; }
    std::filesystem::path PackageDir() const { return root_ / "package"; }

private:
    std::filesystem::path root_;
    std::string old_, oldPkg_;
    bool hadOld_ = false, hadOldPkg_ = false;
};

}  // namespace testsupport
