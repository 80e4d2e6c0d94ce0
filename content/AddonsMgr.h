// The built-in catalogue of content packs: kinds, keys, sizes, texts, file
// lists and installed flags, and the packs' addresses on the content server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace morvex {

enum AddonPackKind : int32_t {
    kAddonFrames = 0,
    kAddonEffects = 2,
    kAddonTextures = 4,
    kAddonStickers = 5,
    kAddonBackgrounds = 6,
    kAddonFonts = 7,
    kAddonPip = 8,
    kAddonStickerSet = 9,
};

struct AddonPackFile {
    std::string name;
    int32_t size = 0;
    // The content hash of the built-in table (PackHashUpdate), when known.
    uint64_t hash = 0;
    bool hasHash = false;
};

struct AddonPack {
    int32_t kind = 0;
    std::string key;
    int32_t size = 0;
    std::string title;
    std::string description;
    std::string icon;
    std::string sizeText;
    bool installed = false;
    std::vector<AddonPackFile> files;
};

using KeyList = std::vector<std::string>;

class IAddonsMgr {
public:
    virtual ~IAddonsMgr() = default;
    virtual void Init() = 0;
    virtual bool Reserved1() = 0;
    virtual bool Reserved2() = 0;
    virtual void Reserved3() = 0;
    virtual bool IsInstalled(const std::string& key) = 0;
    virtual void SetInstalled(const std::string& key, bool value) = 0;
    virtual int32_t Count() = 0;
    virtual int32_t GetSize(const std::string& key) = 0;
    virtual std::string GetSizeText(const std::string& key) = 0;
    virtual std::string GetKey(int32_t index) = 0;
    virtual std::string GetPackUrl(const std::string& key, const std::string& current) = 0;
    virtual std::string GetTitle(const std::string& key) = 0;
    virtual std::string GetTitleAt(int32_t index) = 0;
    virtual std::string GetDescription(const std::string& key) = 0;
    virtual std::string GetIcon(const std::string& key) = 0;
    virtual std::string GetIconAt(int32_t index) = 0;
    virtual void GetPackFiles(const std::string& key, std::vector<AddonPackFile>& out, bool withPaths) = 0;
    virtual bool HasMissingEffectPacks() = 0;
    virtual bool HasMissingFramePacks() = 0;
    virtual bool HasMissingTexturePacks() = 0;
    virtual bool HasMissingStickerPacks() = 0;
    virtual bool HasMissingPipPacks() = 0;
    virtual bool HasMissingStickerSets() = 0;
    virtual bool AllEffectPacksInstalled() = 0;
    virtual bool AllFramePacksInstalled() = 0;
    virtual bool AllPipPacksInstalled() = 0;
    virtual bool AllStickerSetsInstalled() = 0;
    virtual bool IsTexturePack(const std::string& key) = 0;
    virtual bool IsBackgroundPack(const std::string& key) = 0;
    virtual bool IsFramePack(const std::string& key) = 0;
    virtual bool IsEffectPack(const std::string& key) = 0;
    virtual bool IsFontPack(const std::string& key) = 0;
    virtual bool IsStickerPack(const std::string& key) = 0;
    virtual bool IsPipPack(const std::string& key) = 0;
    virtual bool IsStickerSet(const std::string& key) = 0;
    virtual void AddPack(int32_t kind, const std::string& key, const std::string& title,
                         const std::string& description, const std::string& icon, const std::string& sizeText,
                         const char* const* fileNames, const int32_t* fileSizes, int32_t fileCount,
                         int32_t size) = 0;
    virtual void GetAllKeys(KeyList& out) = 0;
    virtual void GetPackKeySetA(KeyList& out) = 0;
    virtual void GetPackKeySetB(KeyList& out) = 0;
    virtual void GetKeysOfKind(int32_t kind, KeyList& out) = 0;
    virtual void GetEffectPackKeys(KeyList& out) = 0;
    virtual void GetFramePackKeys(KeyList& out) = 0;
    virtual void GetTexturePackKeys(KeyList& out) = 0;
    virtual void GetBackgroundPackKeys(KeyList& out) = 0;
    virtual void GetFontPackKeys(KeyList& out) = 0;
    virtual void GetStickerPackKeys(KeyList& out) = 0;
    virtual void GetPipPackKeys(KeyList& out) = 0;
    virtual void GetStickerSetKeys(KeyList& out) = 0;
};

// Reads the installed flags from "addons.xml" into the catalogue (through
// SetInstalled). The application registers it; until then the flags set at
// construction stand.
using AddonsXmlReader = std::function<void(IAddonsMgr&)>;

class CAddonsMgr final : public IAddonsMgr {
public:
    static CAddonsMgr& GetInstance();

    // Registered before the first GetInstance for the flags to be read then;
    // a later Init reads them when no reader has run yet.
    static void SetAddonsXmlReader(AddonsXmlReader reader);

    // The two content-server base addresses, in the order they are tried.
    static const char* const kFirstBaseAddress;
    static const char* const kSecondBaseAddress;

    // "%4.2f %s" of the size in bytes, KB, MB, GB or TB.
    static std::string FormatSize(int32_t bytes);

    ~CAddonsMgr() override;
    void Init() override;
    bool Reserved1() override;
    bool Reserved2() override;
    void Reserved3() override;
    bool IsInstalled(const std::string& key) override;
    void SetInstalled(const std::string& key, bool value) override;
    int32_t Count() override;
    int32_t GetSize(const std::string& key) override;
    std::string GetSizeText(const std::string& key) override;
    std::string GetKey(int32_t index) override;
    std::string GetPackUrl(const std::string& key, const std::string& current) override;
    std::string GetTitle(const std::string& key) override;
    std::string GetTitleAt(int32_t index) override;
    std::string GetDescription(const std::string& key) override;
    std::string GetIcon(const std::string& key) override;
    std::string GetIconAt(int32_t index) override;
    void GetPackFiles(const std::string& key, std::vector<AddonPackFile>& out, bool withPaths) override;
    bool HasMissingEffectPacks() override;
    bool HasMissingFramePacks() override;
    bool HasMissingTexturePacks() override;
    bool HasMissingStickerPacks() override;
    bool HasMissingPipPacks() override;
    bool HasMissingStickerSets() override;
    bool AllEffectPacksInstalled() override;
    bool AllFramePacksInstalled() override;
    bool AllPipPacksInstalled() override;
    bool AllStickerSetsInstalled() override;
    bool IsTexturePack(const std::string& key) override;
    bool IsBackgroundPack(const std::string& key) override;
    bool IsFramePack(const std::string& key) override;
    bool IsEffectPack(const std::string& key) override;
    bool IsFontPack(const std::string& key) override;
    bool IsStickerPack(const std::string& key) override;
    bool IsPipPack(const std::string& key) override;
    bool IsStickerSet(const std::string& key) override;
    void AddPack(int32_t kind, const std::string& key, const std::string& title, const std::string& description,
                 const std::string& icon, const std::string& sizeText, const char* const* fileNames,
                 const int32_t* fileSizes, int32_t fileCount, int32_t size) override;
    void GetAllKeys(KeyList& out) override;
    void GetPackKeySetA(KeyList& out) override;
    void GetPackKeySetB(KeyList& out) override;
    void GetKeysOfKind(int32_t kind, KeyList& out) override;
    void GetEffectPackKeys(KeyList& out) override;
    void GetFramePackKeys(KeyList& out) override;
    void GetTexturePackKeys(KeyList& out) override;
    void GetBackgroundPackKeys(KeyList& out) override;
    void GetFontPackKeys(KeyList& out) override;
    void GetStickerPackKeys(KeyList& out) override;
    void GetPipPackKeys(KeyList& out) override;
    void GetStickerSetKeys(KeyList& out) override;

    void AddStickerSet(const std::string& key, const std::string& title, int32_t size);

    CAddonsMgr(const CAddonsMgr&) = delete;
    CAddonsMgr& operator=(const CAddonsMgr&) = delete;

private:
    CAddonsMgr();

    const AddonPack* Find(const std::string& key) const;
    AddonPack* Find(const std::string& key);
    const AddonPack* At(int32_t index) const;
    void KeysOf(int32_t kind, KeyList& out);
    bool AllInstalled(const std::vector<std::string>& keys);

    std::unique_ptr<std::recursive_mutex> lock_;
    std::vector<AddonPack> packs_;
    bool xmlRead_ = false;
};

// Makes the pack catalogue answer the catalogs' installed-pack questions
// (done when the catalogue is linked in; again after the seam was reset).
void AnswerPackQueriesFromAddonsMgr();

}  // namespace morvex
