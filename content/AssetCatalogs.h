// The texture, background, font and sticker-shape catalogs: the package's
// built-in files of each kind, then the files of every installed pack of
// that kind, in a fixed pack order.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace morvex {

struct AssetCatalogItem {
    std::string name;   // "Assets\textures\tex0.jpg" or "Addons\<key>\<file>"
    std::string group;  // "Textures", "Backgrounds" or the pack key
    bool available = true;
};

struct StickerShapeItem {
    std::wstring path;
    std::string group;  // empty for a built-in shape
    bool available = true;
};

class AssetCatalog {
public:
    std::vector<AssetCatalogItem> GetItems() const;
    // First item whose name occurs inside text; an empty item when none.
    AssetCatalogItem FindByName(const std::string& text) const;

    AssetCatalog(const AssetCatalog&) = delete;
    AssetCatalog& operator=(const AssetCatalog&) = delete;

protected:
    AssetCatalog() = default;
    // Refills the list: the built-in names, then the files of each installed
    // pack with backslashes for slashes, leaving out names that contain any
    // of the skip words.
    void RebuildFrom(const std::vector<std::string>& builtIn, const std::string& builtInGroup,
                     const std::vector<std::string>& packKeys, const std::vector<std::string>& skip);

    mutable std::mutex lock_;
    std::vector<AssetCatalogItem> items_;
};

class TextureCatalog final : public AssetCatalog {
public:
    static TextureCatalog& GetInstance();
    void Rebuild();

private:
    TextureCatalog() = default;
};

class BackgroundCatalog final : public AssetCatalog {
public:
    static BackgroundCatalog& GetInstance();
    void Rebuild();

private:
    BackgroundCatalog() = default;
};

class FontCatalog final : public AssetCatalog {
public:
    static FontCatalog& GetInstance();
    void Rebuild();

private:
    FontCatalog() = default;
};

class StickerShapeCatalog {
public:
    static StickerShapeCatalog& GetInstance();
    void Rebuild();
    std::vector<StickerShapeItem> GetItems() const;
    // First shape whose path contains text; an empty item when none.
    StickerShapeItem FindByName(const std::wstring& text) const;

    StickerShapeCatalog(const StickerShapeCatalog&) = delete;
    StickerShapeCatalog& operator=(const StickerShapeCatalog&) = delete;

private:
    StickerShapeCatalog() = default;

    mutable std::mutex lock_;
    std::vector<StickerShapeItem> items_;
};

// The three font-pack files the font catalog leaves out are those whose
// paths contain one of these.
const std::vector<std::string>& SkippedFontFiles();

}  // namespace morvex
