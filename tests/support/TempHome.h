// Points VELMORA_HOME (and optionally the package folder) at a fresh
// temporary folder for the life of the object.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace testsupport {

class TempHome {
public:
    TempHome() {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("velmora-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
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
        else unsetenv("VELMORA_HOME");
        if (hadOldPkg_) setenv("VELMORA_PACKAGE_DIR", oldPkg_.c_str(), 1);
        else unsetenv("VELMORA_PACKAGE_DIR");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::filesystem::path Root() const { return root_; }
    std::filesystem::path Home() const { return root_ / "home"; }
    std::filesystem::path PackageDir() const { return root_ / "package"; }

private:
    std::filesystem::path root_;
    std::string old_, oldPkg_;
    bool hadOld_ = false, hadOldPkg_ = false;
};

}  // namespace testsupport
