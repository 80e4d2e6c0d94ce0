// The split of a downloaded pack file into its files. Input: lines
// "name size" naming the pack's files, an empty line, then the pack's bytes.
// A split that succeeds leaves exactly the listed files at their sizes; one
// that fails leaves no pack folder and no staging folder behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Data/AddonsPageDataSource.h"
#include "bridge/StorageLocations.h"

namespace fs = std::filesystem;

namespace {

char g_home[] = "/tmp/velmora-fuzz-XXXXXX";

const fs::path& Home() {
    static const fs::path home = [] {
        const char* dir = mkdtemp(g_home);
        if (!dir) std::abort();
        setenv("VELMORA_HOME", dir, 1);
        // The run's data root goes when the fuzzer ends (it exits normally
        // at the end of its time; a finding keeps the folder to look at).
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(g_home, ec);
        });
        return fs::path(dir);
    }();
    return home;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Home();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n\n");
    if (split == std::string::npos) return 0;
    std::vector<morvex::AddonPackFile> files;
    std::istringstream list(input.substr(0, split));
    std::string line;
    while (std::getline(list, line) && files.size() < 64) {
        const size_t space = line.rfind(' ');
        if (space == std::string::npos) continue;
        morvex::AddonPackFile f;
        f.name = line.substr(0, space);
        f.size = static_cast<int32_t>(std::strtol(line.c_str() + space + 1, nullptr, 10));
        files.push_back(f);
    }
    const std::string body = input.substr(split + 2);
    const fs::path pack = Home() / "pack.bin";
    std::ofstream(pack, std::ios::binary) << body;

    const fs::path addons = Velmora_::OpenLocalSubfolder(L"Addons")->FsPath();
    const bool ok = Data::AddonsPageDataSource::SplitPackFile("fuzzpack", pack, static_cast<int64_t>(body.size()),
                                                              files, nullptr);
    std::error_code ec;
    if (fs::exists(addons / ".fuzzpack.part", ec)) std::abort();
    if (ok) {
        size_t count = 0;
        for (const auto& e : fs::directory_iterator(addons / "fuzzpack", ec)) {
            (void)e;
            ++count;
        }
        if (count != files.size()) std::abort();
        for (const auto& f : files)
            if (fs::file_size(addons / "fuzzpack" / f.name, ec) != static_cast<uintmax_t>(f.size)) std::abort();
    } else if (fs::exists(addons / "fuzzpack", ec)) {
        std::abort();
    }
    fs::remove_all(addons / "fuzzpack", ec);
    // A listed name never lands beside the add-ons folder.
    for (const auto& f : files)
        if (!f.name.empty() && f.name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
            f.name != ".." && f.name != "." && fs::exists(addons / f.name, ec))
            std::abort();
    return 0;
}
