// packgen MANIFEST OUTPUT_DIR: writes every file of the pack manifest to
// OUTPUT_DIR/Addons/<key>/<file>, as an installed pack holds them, then a
// stamp file for the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ImageWriter.h"
#include "TexturePaint.h"

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& s, const char* suffix) {
    const std::string x(suffix);
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

// A key or file name is one plain path part: no separators, no "." or "..".
bool PlainName(const std::string& s) {
    if (s.empty() || s == "." || s == "..") return false;
    for (char c : s)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: packgen MANIFEST OUTPUT_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "packgen: cannot read %s\n", argv[1]);
        return 1;
    }
    const fs::path root = fs::path(argv[2]) / "Addons";
    int failures = 0, files = 0;
    std::set<std::string> seen;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key, file, groundWord, orientation, placementWord, extra;
        if (!(fields >> key)) continue;
        assetgen::Ground ground;
        assetgen::Placement placement;
        int32_t w = 0, h = 0;
        const bool ok = (fields >> file >> groundWord >> orientation >> placementWord) && !(fields >> extra) &&
                        PlainName(key) && PlainName(file) && (EndsWith(file, ".png") || EndsWith(file, ".jpg")) &&
                        assetgen::GroundOf(groundWord, ground) && assetgen::PlacementOf(placementWord, placement) &&
                        assetgen::SizeOf(placement, orientation, w, h);
        if (!ok) {
            std::fprintf(stderr, "packgen: %s:%d: bad line\n", argv[1], number);
            ++failures;
            continue;
        }
        if (!seen.insert(key + "/" + file).second) {
            std::fprintf(stderr, "packgen: %s:%d: %s/%s listed twice\n", argv[1], number, key.c_str(), file.c_str());
            ++failures;
            continue;
        }
        const bool png = EndsWith(file, ".png");
        assetgen::Image img(w, h, png && ground == assetgen::Ground::Clear);
        assetgen::PaintTexture(img, ground, placement, assetgen::NameSeed(key + "/" + file));
        const std::vector<uint8_t> bytes = png ? assetgen::EncodePng(img) : assetgen::EncodeJpeg(img, 88);
        std::string error;
        if (bytes.empty()) {
            std::fprintf(stderr, "packgen: %s/%s: encoding failed\n", key.c_str(), file.c_str());
            ++failures;
        } else if (!assetgen::WriteFileIfChanged(root / key / file, bytes, error)) {
            std::fprintf(stderr, "packgen: %s\n", error.c_str());
            ++failures;
        } else {
            ++files;
        }
    }
    if (failures) return 1;
    std::string error;
    const std::string stamp = std::to_string(files) + " pack files\n";
    if (!assetgen::WriteFileIfChanged(root / ".packgen.stamp", {stamp.begin(), stamp.end()}, error, true)) {
        std::fprintf(stderr, "packgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
