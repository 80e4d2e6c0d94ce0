#include "content/AssetCatalogs.h"

#include <algorithm>
#include <cstdio>

#include "content/AddonsMgr.h"

namespace morvex {

namespace {

std::vector<std::string> Numbered(const char* folder, const char* prefix, int first, int last, const char* ext) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) names.push_back(std::string(folder) + prefix + std::to_string(i) + ext);
    return names;
}

// Installed packs' files, with paths and backslashes, in the order of keys.
std::vector<std::pair<std::string, std::string>> PackFiles(const std::vector<std::string>& keys) {
    std::vector<std::pair<std::string, std::string>> files;
    CAddonsMgr& mgr = CAddonsMgr::GetInstance();
    for (const std::string& key : keys) {
        if (!mgr.IsInstalled(key)) continue;
        std::vector<AddonPackFile> list;
        mgr.GetPackFiles(key, list, true);
        for (AddonPackFile& f : list) {
            std::replace(f.name.begin(), f.name.end(), '/', '\\');
            files.emplace_back(std::move(f.name), key);
        }
    }
    return files;
}

// The pack paths are plain ASCII; each byte widens to one character.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

std::vector<AssetCatalogItem> AssetCatalog::GetItems() const {
    std::lock_guard<std::mutex> guard(lock_);
    return items_;
}

AssetCatalogItem AssetCatalog::FindByName(const std::string& text) const {
    std::lock_guard<std::mutex> guard(lock_);
    for (const AssetCatalogItem& item : items_)
        if (text.find(item.name) != std::string::npos) return item;
    return AssetCatalogItem{};
}

void AssetCatalog::RebuildFrom(const std::vector<std::string>& builtIn, const std::string& builtInGroup,
                               const std::vector<std::string>& packKeys, const std::vector<std::string>& skip) {
    std::lock_guard<std::mutex> guard(lock_);
    items_.clear();
    for (const std::string& name : builtIn) items_.push_back(AssetCatalogItem{name, builtInGroup, true});
    for (auto& [name, key] : PackFiles(packKeys)) {
        const bool skipped = std::any_of(skip.begin(), skip.end(),
                                         [&n = name](const std::string& word) { return n.find(word) != std::string::npos; });
        if (!skipped) items_.push_back(AssetCatalogItem{name, key, true});
    }
}

TextureCatalog& TextureCatalog::GetInstance() {
    static TextureCatalog catalog;
    return catalog;
}

void TextureCatalog::Rebuild() {
    static const std::vector<std::string> packs = {"textures9", "textures8", "textures7", "textures6",
                                                   "textures5", "textures4", "textures2", "textures3"};
    RebuildFrom(Numbered("Assets\\textures\\", "tex", 0, 29, ".jpg"), "Textures", packs, {});
}

BackgroundCatalog& BackgroundCatalog::GetInstance() {
    static BackgroundCatalog catalog;
    return catalog;
}

void BackgroundCatalog::Rebuild() {
    static const std::vector<std::string> packs = {
        "backgrounds15", "backgrounds14", "backgrounds13",  "backgrounds12", "backgrounds11", "backgrounds10",
        "backgrounds9",  "backgrounds8",  "backgrounds7_2", "backgrounds6",  "backgrounds5",  "backgrounds4",
        "backgrounds3",  "backgrounds2",  "backgrounds1_1", "bigtextures1"};
    RebuildFrom(Numbered("Assets\\backgrounds\\", "tex", 30, 40, ".jpg"), "Backgrounds", packs, {});
}

const std::vector<std::string>& SkippedFontFiles() {
    static const std::vector<std::string> words = {"still time", "fonts7\\font14", "Stencil"};
    return words;
}

FontCatalog& FontCatalog::GetInstance() {
    static FontCatalog catalog;
    return catalog;
}

void FontCatalog::Rebuild() {
    static const std::vector<std::string> packs = {"fonts1_1", "fonts2", "fonts3", "fonts4_1",
                                                   "fonts5",   "fonts6", "fonts7"};
    RebuildFrom({}, "", packs, SkippedFontFiles());
}

StickerShapeCatalog& StickerShapeCatalog::GetInstance() {
    static StickerShapeCatalog catalog;
    return catalog;
}

void StickerShapeCatalog::Rebuild() {
    static const std::vector<std::string> packs = {
        "stickers14", "stickers13_1", "stickers12", "stickers11",  "stickers10", "stickers9",   "stickers8",
        "stickers7_2", "stickers6",   "stickers5_2", "stickers4",  "stickers3",  "stickers2_1", "stickers1_1"};
    std::lock_guard<std::mutex> guard(lock_);
    items_.clear();
    auto builtIn = [this](int number) {
        char name[64];
        std::snprintf(name, sizeof name, "Assets\\stickers\\art_%03d.txt", number);
        items_.push_back(StickerShapeItem{Widen(name), "", true});
    };
    builtIn(35);
    for (int i = 1; i <= 34; ++i) builtIn(i);
    for (int i = 36; i <= 59; ++i) builtIn(i);
    for (auto& [name, key] : PackFiles(packs)) items_.push_back(StickerShapeItem{Widen(name), key, true});
}

std::vector<StickerShapeItem> StickerShapeCatalog::GetItems() const {
    std::lock_guard<std::mutex> guard(lock_);
    return items_;
}

StickerShapeItem StickerShapeCatalog::FindByName(const std::wstring& text) const {
    std::lock_guard<std::mutex> guard(lock_);
    for (const StickerShapeItem& item : items_)
        if (item.path.find(text) != std::wstring::npos) return item;
    return StickerShapeItem{};
}

}  // namespace morvex
