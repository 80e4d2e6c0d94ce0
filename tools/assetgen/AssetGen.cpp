// assetgen OUTPUT_DIR: writes every row of the asset table below OUTPUT_DIR,
// then a stamp file for the build.
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

#include "AssetTable.h"
#include "FramePaint.h"
#include "ImageWriter.h"
#include "StickerShapes.h"

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& s, const char* suffix) {
    const std::string x(suffix);
    // The size test comes first because the subtraction would wrap around for a name shorter than
    // the suffix.
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen OUTPUT_DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    int failures = 0;
    for (const assetgen::AssetRow& row : assetgen::AssetTable()) {
        const std::string rel = row.path;
        assetgen::Image img(row.width, row.height, row.alpha);
        row.paint(img);
        std::vector<uint8_t> bytes;
        if (EndsWith(rel, ".png")) {
            bytes = assetgen::EncodePng(img);
        } else if (EndsWith(rel, ".jpg")) {
            bytes = assetgen::EncodeJpeg(img, 92);
        } else {
            std::fprintf(stderr, "assetgen: %s: unknown format\n", row.path);
            // A bad row is counted and skipped, so one run reports every row that fails and not
            // just the first.
            ++failures;
            continue;
        }
        std::string error;
        if (bytes.empty()) {
            std::fprintf(stderr, "assetgen: %s: encoding failed\n", row.path);
            ++failures;
        } else if (!assetgen::WriteFileIfChanged(root / rel, bytes, error)) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            ++failures;
        }
    }
    // The built-in sticker shapes, one path-data file each.
    for (int n = 1; n <= 59; ++n) {
        char rel[64];
        std::snprintf(rel, sizeof rel, "stickers/art_%03d.txt", n);
        // The shape index counts from 0 while the file name and the last argument count from 1: n
        // = 1 writes stickers/art_001.txt from index 0, and n = 59 uses index 58.
        const std::string text = assetgen::StickerShapeFile(n - 1, uint32_t(n));
        std::string error;
        if (!assetgen::WriteFileIfChanged(root / rel, {text.begin(), text.end()}, error)) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            ++failures;
        }
    }
    // Picture-in-picture mask shapes, one path-data file per built-in design.
    const int kPipMasks[] = {0, 1, 2, 4, 6, 9, 11, 12, 17, 24, 25};
    for (size_t i = 0; i < std::size(kPipMasks); ++i) {
        char rel[64];
        std::snprintf(rel, sizeof rel, "PIP/pip_mask_%02d.txt", kPipMasks[i]);
        // The remainder keeps the index within 0 to 58. Positions 0 to 9 give 0, 6 and so on up to
        // 54, and position 10 gives 60 % 59 = 1, so the 11 masks use different indices. The last
        // argument follows the design number instead, 9026 for design 25.
        const std::string text = assetgen::StickerShapeFile(int(i * 6 % 59), uint32_t(9001 + kPipMasks[i]));
        std::string error;
        if (!assetgen::WriteFileIfChanged(root / rel, {text.begin(), text.end()}, error)) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            ++failures;
        }
    }
    // Frame pieces, sized and painted by their design.
    for (const assetgen::FrameAssetRow& row : assetgen::FrameAssetTable()) {
        int32_t w = 0, h = 0;
        assetgen::FramePieceSize(row.role, false, row.seed, w, h);
        // A piece gets an alpha channel only when it is a PNG and is either clear or a decoration;
        // JPEG cannot store one.
        assetgen::Image img(w, h, row.png && (row.clear || assetgen::IsDecoration(row.role)));
        assetgen::PaintFramePiece(img, row.role, row.clear, row.seed);
        const std::vector<uint8_t> bytes = row.png ? assetgen::EncodePng(img) : assetgen::EncodeJpeg(img, 92);
        std::string error;
        if (bytes.empty() || !assetgen::WriteFileIfChanged(root / row.path, bytes, error)) {
            // The write is skipped when encoding gave no bytes, which leaves error empty, so the
            // message needs its own text for that case.
            std::fprintf(stderr, "assetgen: %s: %s\n", row.path.c_str(), bytes.empty() ? "encoding failed" : error.c_str());
            ++failures;
        }
    }
    // Leaving before the stamp is written keeps a failed run from refreshing it. Assets already
    // written stay in place.
    if (failures) return 1;
    std::string error;
    const std::string stamp =
        std::to_string(assetgen::AssetTable().size() + assetgen::FrameAssetTable().size()) + " assets\n";
    if (!assetgen::WriteFileIfChanged(root / ".assetgen.stamp", {stamp.begin(), stamp.end()}, error, true)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
