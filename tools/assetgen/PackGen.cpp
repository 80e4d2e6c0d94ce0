// packgen [--font=FILE]... [--font-dir=DIR] MANIFEST OUTPUT_DIR: writes every file of the pack
// manifest to OUTPUT_DIR/Addons/<key>/<file>, as an installed pack holds
// them, then a stamp file for the build.
//
// Rows: key file ground orientation placement [WxH]. Images (".jpg",
// ".png") are painted for their ground and placement, at the optional size;
// frame pieces are "key file frame|frame-clear orientation role design";
// ".svg" rows (ground "path") hold a sticker shape or mask as path data;
// font rows (ground "font") are the fonts made for them in DIR/<key>/<file>
// (tools/fontgen), else copies of the given font files. "%20" in a
// file name stands for a blank. A line "@total key bytes" pads the pack's
// last file (a JPEG) so that the pack's files add up to that many bytes.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FramePaint.h"
#include "ImageWriter.h"
#include "ManifestNames.h"
#include "StickerShapes.h"
#include "TexturePaint.h"

namespace fs = std::filesystem;
using assetgen::DecodeBlanks;
using assetgen::PlainName;

namespace {

bool EndsWith(const std::string& s, const char* suffix) {
    const std::string x(suffix);
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

bool IsFont(const std::string& file) {
    return EndsWith(file, ".ttf") || EndsWith(file, ".TTF") || EndsWith(file, ".otf");
}

bool ReadFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool ParseSize(const std::string& word, int32_t& w, int32_t& h) {
    int a = 0, b = 0;
    char x = 0, extra = 0;
    if (std::sscanf(word.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || x != 'x') return false;
    if (a < 1 || b < 1 || a > 4096 || b > 4096) return false;
    w = a;
    h = b;
    return true;
}

// Comment segments after the JPEG's start marker add pad bytes; a pad too
// small for a segment goes after the end marker, where decoders stop.
bool PadJpeg(std::vector<uint8_t>& bytes, int64_t pad) {
    if (pad < 0 || bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    std::vector<uint8_t> segments;
    while (pad >= 4) {
        int64_t seg = std::min<int64_t>(pad, 65537);
        if (pad - seg > 0 && pad - seg < 4) seg -= 4;  // leave a remainder a segment can hold
        const int64_t len = seg - 2;
        segments.insert(segments.end(), {0xFF, 0xFE, uint8_t(len >> 8), uint8_t(len & 0xFF)});
        segments.insert(segments.end(), size_t(seg - 4), uint8_t(' '));
        pad -= seg;
    }
    bytes.insert(bytes.begin() + 2, segments.begin(), segments.end());
    bytes.insert(bytes.end(), size_t(pad), uint8_t(0));
    return true;
}

enum class Kind { Texture, Frame, Path, Font };

struct Job {
    std::string key, file;
    Kind kind = Kind::Texture;
    assetgen::Ground ground{};
    assetgen::Placement placement{};
    assetgen::FrameRole role{};
    bool clear = false;
    uint32_t seed = 0;
    int32_t w = 0, h = 0;
    std::vector<uint8_t> bytes;
};

void Paint(Job& job, const std::vector<std::vector<uint8_t>>& fonts, const fs::path& fontDir) {
    const bool png = EndsWith(job.file, ".png");
    switch (job.kind) {
    case Kind::Texture: {
        assetgen::Image img(job.w, job.h, png && job.ground == assetgen::Ground::Clear);
        assetgen::PaintTexture(img, job.ground, job.placement, job.seed);
        job.bytes = png ? assetgen::EncodePng(img) : assetgen::EncodeJpeg(img, 88);
        break;
    }
    case Kind::Frame: {
        assetgen::Image img(job.w, job.h, png && (job.clear || assetgen::IsDecoration(job.role)));
        assetgen::PaintFramePiece(img, job.role, job.clear, job.seed);
        job.bytes = png ? assetgen::EncodePng(img) : assetgen::EncodeJpeg(img, 88);
        break;
    }
    case Kind::Path: {
        const std::string text = assetgen::StickerShapeFile(int(job.seed % 9973u), job.seed >> 8);
        job.bytes.assign(text.begin(), text.end());
        break;
    }
    case Kind::Font:
        if (!fontDir.empty()) {
            if (!ReadFile(fontDir / job.key / job.file, job.bytes)) job.bytes.clear();
        } else {
            job.bytes = fonts[job.seed % fonts.size()];
        }
        break;
    }
}

struct Pending {
    fs::path path;
    std::vector<uint8_t> bytes;
    bool jpeg = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::vector<uint8_t>> fonts;
    int first = 1;
    for (; first < argc && std::string(argv[first]).rfind("--font=", 0) == 0; ++first) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(argv[first] + 7, bytes) || bytes.empty()) {
            std::fprintf(stderr, "packgen: cannot read font %s\n", argv[first] + 7);
            return 1;
        }
        fonts.push_back(std::move(bytes));
    }
    fs::path fontDir;
    if (first < argc && std::string(argv[first]).rfind("--font-dir=", 0) == 0) fontDir = argv[first++] + 11;
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: packgen [--font=FILE]... [--font-dir=DIR] MANIFEST OUTPUT_DIR\n");
        return 2;
    }
    argv += first - 1;
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "packgen: cannot read %s\n", argv[1]);
        return 1;
    }
    const fs::path root = fs::path(argv[2]) / "Addons";
    int failures = 0, files = 0;
    std::set<std::string> seen;
    std::map<std::string, int64_t> totals;  // "@total" packs and their byte counts
    std::vector<std::string> rows;
    std::string line;
    // The totals may follow their rows; read them first.
    for (int number = 1; std::getline(in, line); ++number) {
        rows.push_back(line);
        if (line.rfind("@total", 0) != 0) continue;
        std::istringstream fields(line.substr(6));
        std::string key;
        int64_t bytes = 0;
        if (!(fields >> key >> bytes) || bytes < 1 || !PlainName(key)) {
            std::fprintf(stderr, "packgen: %s:%d: bad total\n", argv[1], number);
            ++failures;
            continue;
        }
        totals[key] = bytes;
    }
    std::vector<Job> jobs;
    for (size_t index = 0; index < rows.size(); ++index) {
        const int number = int(index) + 1;
        line = rows[index];
        if (line.empty() || line[0] == '#' || line[0] == '@') continue;
        std::istringstream fields(line);
        std::string key, file, groundWord, orientation, placementWord, sizeWord, extra;
        if (!(fields >> key)) continue;
        const bool parsed = bool(fields >> file >> groundWord >> orientation >> placementWord);
        const bool hasSize = parsed && bool(fields >> sizeWord);
        file = DecodeBlanks(file);
        Job job;
        job.key = key;
        job.file = file;
        const bool image = EndsWith(file, ".png") || EndsWith(file, ".jpg");
        bool ok = parsed && !(fields >> extra) && PlainName(key) && PlainName(file);
        if (ok && (groundWord == "frame" || groundWord == "frame-clear")) {
            // The sixth word names the design, whose pieces share one seed.
            job.kind = Kind::Frame;
            job.clear = groundWord == "frame-clear";
            ok = image && hasSize && (orientation == "landscape" || orientation == "portrait") &&
                 assetgen::FrameRoleOf(placementWord, job.role) && !(job.clear && !EndsWith(file, ".png"));
            if (ok) {
                job.seed = assetgen::NameSeed(key + "/" + sizeWord);
                assetgen::FramePieceSize(job.role, orientation == "portrait", job.seed, job.w, job.h);
            }
        } else if (ok && image) {
            job.kind = Kind::Texture;
            ok = assetgen::GroundOf(groundWord, job.ground) && assetgen::PlacementOf(placementWord, job.placement) &&
                 assetgen::SizeOf(job.placement, orientation, job.w, job.h) &&
                 (!hasSize || ParseSize(sizeWord, job.w, job.h));
        } else if (ok) {
            job.kind = IsFont(file) ? Kind::Font : Kind::Path;
            ok = !hasSize && ((EndsWith(file, ".svg") && groundWord == "path") ||
                              (IsFont(file) && groundWord == "font" && (!fonts.empty() || !fontDir.empty())));
        }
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
        if (job.kind != Kind::Frame) job.seed = assetgen::NameSeed(key + "/" + file);
        jobs.push_back(std::move(job));
    }
    if (failures) return 1;
    // Painting is independent per file: a few threads share the list, the
    // files are written in manifest order afterwards.
    std::atomic<size_t> next{0};
    auto paint = [&]() {
        for (size_t i = next++; i < jobs.size(); i = next++) Paint(jobs[i], fonts, fontDir);
    };
    std::vector<std::thread> workers;
    const unsigned count = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned t = 1; t < count; ++t) workers.emplace_back(paint);
    paint();
    for (std::thread& t : workers) t.join();

    auto write = [&](const fs::path& path, const std::vector<uint8_t>& bytes) {
        std::string error;
        if (!assetgen::WriteFileIfChanged(path, bytes, error)) {
            std::fprintf(stderr, "packgen: %s\n", error.c_str());
            ++failures;
        } else {
            ++files;
        }
    };
    std::map<std::string, int64_t> sums;
    std::map<std::string, Pending> pending;  // last file of a padded pack, held back
    for (Job& job : jobs) {
        if (job.bytes.empty()) {
            std::fprintf(stderr, "packgen: %s/%s: encoding failed\n", job.key.c_str(), job.file.c_str());
            ++failures;
            continue;
        }
        sums[job.key] += int64_t(job.bytes.size());
        const fs::path path = root / job.key / job.file;
        if (totals.count(job.key)) {
            auto held = pending.find(job.key);
            if (held != pending.end()) write(held->second.path, held->second.bytes);
            pending[job.key] = Pending{path, std::move(job.bytes), EndsWith(job.file, ".jpg")};
        } else {
            write(path, job.bytes);
        }
    }
    for (auto& [key, total] : totals) {
        auto held = pending.find(key);
        const int64_t pad = total - sums[key];
        if (held == pending.end() || !held->second.jpeg || !PadJpeg(held->second.bytes, pad)) {
            std::fprintf(stderr, "packgen: %s: cannot make the files add up to %lld bytes (they make %lld)\n",
                         key.c_str(), static_cast<long long>(total), static_cast<long long>(sums[key]));
            ++failures;
            continue;
        }
        write(held->second.path, held->second.bytes);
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
