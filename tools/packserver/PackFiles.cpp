// packfiles CONTENT_DIR SERVER_DIR: writes every downloadable pack as the
// content server holds it: one file per pack, named as the downloader asks
// for it, holding the pack's files (CONTENT_DIR/Addons/<key>/<file>) one
// after another in the order of the catalogue's file list. Checks that each
// pack file has the catalogue's size.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "content/AddonsMgr.h"
#include "content/downloader/Downloader.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

// Adds the bytes copied to written without resetting it, so the caller can total a whole pack over
// several calls. An empty file succeeds and adds nothing.
bool Append(std::ofstream& out, const fs::path& file, int64_t& written) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    char buffer[1 << 16];
    while (in) {
        // The last read normally falls short and sets both eof and fail, yet gcount still gives
        // the tail: a 70000-byte file arrives as 65536 and then 4464 bytes.
        in.read(buffer, sizeof buffer);
        const std::streamsize n = in.gcount();
        if (n <= 0) break;
        out.write(buffer, n);
        written += n;
    }
    // A read error ends the loop too, but without eof, so a partly read file isn't taken for a
    // complete one.
    return in.eof() && bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: packfiles CONTENT_DIR SERVER_DIR\n");
        return 2;
    }
    const fs::path content = fs::path(argv[1]) / "Addons";
    const fs::path server = argv[2];
    std::error_code ec;
    fs::create_directories(server, ec);
    morvex::CAddonsMgr& mgr = morvex::CAddonsMgr::GetInstance();
    morvex::KeyList keys;
    mgr.GetAllKeys(keys);
    int failures = 0, packs = 0;
    for (const std::string& key : keys) {
        // Skipped keys count neither as packs nor as failures.
        if (mgr.IsStickerSet(key) || mgr.GetSize(key) <= 0) continue;
        std::vector<morvex::AddonPackFile> files;
        mgr.GetPackFiles(key, files, false);
        const std::string name = platform::ToUtf8(Velmora_::CDownloader::ServerFileName(platform::FromUtf8(key)));
        const fs::path target = server / name;
        // Built beside the target so that the rename stays within one directory and a half-written
        // pack never bears the final name.
        const fs::path tmp = server / ("." + name + ".tmp");
        int64_t written = 0;
        bool ok = true;
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            ok = bool(out);
            for (const morvex::AddonPackFile& f : files) {
                if (!ok) break;
                ok = Append(out, content / key / f.name, written);
                if (!ok) std::fprintf(stderr, "packfiles: cannot read %s/%s\n", key.c_str(), f.name.c_str());
            }
            // Closing flushes the last buffered bytes, so a full disk may only show up here; the
            // stream is tested again afterwards.
            out.close();
            ok = ok && bool(out);
        }
        if (ok && written != mgr.GetSize(key)) {
            std::fprintf(stderr, "packfiles: %s holds %lld bytes, the catalogue says %d\n", key.c_str(),
                         static_cast<long long>(written), mgr.GetSize(key));
            ok = false;
        }
        // Replaces any earlier pack of that name, and clears ec on success.
        if (ok) fs::rename(tmp, target, ec);
        if (!ok || ec) {
            fs::remove(tmp, ec);
            ++failures;
            continue;
        }
        ++packs;
    }
    // One failed pack withholds the stamp, though packs already renamed stay in place.
    if (failures) return 1;
    std::ofstream stamp(server / ".packfiles.stamp", std::ios::trunc);
    stamp << packs << " packs\n";
    return stamp ? 0 : 1;
}
