// Writes the icon of every content pack of the pack catalogue,
// "addonsIcons/<key>.png": a coloured badge whose tint follows the key and
// whose mark follows the pack's kind.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Image.h"
#include "ImageWriter.h"
#include "Paint.h"
#include "content/AddonsMgr.h"

namespace fs = std::filesystem;

namespace {

// Accepts a non-empty key made only of ASCII letters, digits and underscores. main turns the key
// into a file name, so a slash or a dot let through here would change the path or the extension of
// the icon.
bool IsPlainKey(const std::string& key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// FNV-1a over the bytes of the key, with the product wrapping at 32 bits. The cast to uint8_t
// keeps a signed char from being sign-extended into the upper bits.
uint32_t KeyHash(const std::string& key) {
    uint32_t h = 2166136261u;
    for (char c : key) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

void PaintBadge(assetgen::Image& img, uint32_t hash, int kindMarks) {
    // Each channel takes seven bits from its own byte of the hash, which gives 80 to 207. Hash
    // 0x00FF10 gives 96, 207 and 80.
    const assetgen::Rgb tint = {float(80 + (hash & 0x7F)), float(80 + ((hash >> 8) & 0x7F)),
                                float(80 + ((hash >> 16) & 0x7F))};
    // One centre, taken from the width, serves both axes, so the image has to be square. For 64
    // pixels it is 31.5.
    const float c = (img.width - 1) / 2.0f;
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            const float dx = x - c, dy = y - c;
            const float d = std::hypot(dx, dy) / c;
            const float disc = assetgen::Clamp01((0.92f - d) / 0.06f);
            // One short spoke per kind step around the centre.
            const float angle = std::atan2(dy, dx);
            // The cosine peaks kindMarks + 2 times per turn: kind 0 shows two spokes, kind 6
            // eight. A whole multiplier keeps the pattern closed where atan2 jumps from pi to -pi.
            const float spokes = std::cos(angle * float(kindMarks + 2));
            const bool mark = d < 0.55f && d > 0.2f && spokes > 0.6f;
            img.Set(x, y, mark ? assetgen::Rgb{250, 250, 250} : tint, 255.0f * disc);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: packicons OUTPUT_DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    morvex::CAddonsMgr& packs = morvex::CAddonsMgr::GetInstance();
    int failures = 0;
    morvex::KeyList keys;
    packs.GetAllKeys(keys);
    for (const std::string& key : keys) {
        if (!IsPlainKey(key)) {
            std::fprintf(stderr, "packicons: skipping key \"%s\"\n", key.c_str());
            // A skipped key counts as a failure too: the other icons are still written, but the
            // exit code becomes 1.
            ++failures;
            continue;
        }
        int kind = 0;
        // The first matching test wins, so the order matters for a key that answers to several
        // kinds. A key that matches none keeps 0.
        if (packs.IsEffectPack(key)) kind = 1;
        else if (packs.IsTexturePack(key)) kind = 2;
        else if (packs.IsBackgroundPack(key)) kind = 3;
        else if (packs.IsFontPack(key)) kind = 4;
        else if (packs.IsStickerPack(key) || packs.IsStickerSet(key)) kind = 5;
        else if (packs.IsPipPack(key)) kind = 6;
        assetgen::Image img(64, 64, true);
        PaintBadge(img, KeyHash(key), kind);
        std::string error;
        const auto bytes = assetgen::EncodePng(img);
        if (bytes.empty() || !assetgen::WriteFileIfChanged(root / "addonsIcons" / (key + ".png"), bytes, error)) {
            std::fprintf(stderr, "packicons: %s: %s\n", key.c_str(), error.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
