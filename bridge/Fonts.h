// Font files as one-file collections with an application font set of their
// own, text formats over them, and the list of system font families.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _FcConfig FcConfig;

namespace Velmora_ {

// A font file that FreeType can open.
struct FontFile {
    std::filesystem::path path;
};

// Yields the one file of its path once.
class FileFontFileEnumerator {
public:
    explicit FileFontFileEnumerator(std::filesystem::path path) : path_(std::move(path)) {}
    // hasCurrent is false after the file was given once; a file that is not
    // a readable font fails.
    int32_t MoveNext(bool& hasCurrent);
    // E_FAIL and null when there is no current file.
    int32_t GetCurrentFontFile(std::shared_ptr<FontFile>& file) const;

private:
    std::filesystem::path path_;
    std::shared_ptr<FontFile> current_;
    bool done_ = false;
};

class FileFontCollectionLoader {
public:
    explicit FileFontCollectionLoader(std::filesystem::path path) : path_(std::move(path)) {}
    // The key is not read.
    int32_t CreateEnumeratorFromKey(const void* key, uint32_t keySize,
                                    std::shared_ptr<FileFontFileEnumerator>& enumerator) const;

private:
    std::filesystem::path path_;
};

// Fonts of one file (or, with no config, the system's).
class FontCollection {
public:
    FontCollection() = default;  // the system collection
    explicit FontCollection(FcConfig* config);
    ~FontCollection();
    FontCollection(const FontCollection&) = delete;
    FontCollection& operator=(const FontCollection&) = delete;

    // A new font map over this collection; the caller unrefs it.
    PangoFontMap* NewFontMap() const;
    bool IsSystem() const { return config_ == nullptr; }

private:
    FcConfig* config_ = nullptr;
};

struct TextFormat {
    std::shared_ptr<FontCollection> collection;
    std::wstring family;
    bool bold = false;
    bool italic = false;
    float size = 0.0f;
    std::string locale;

    // A new description of this format; the caller frees it.
    PangoFontDescription* NewDescription() const;
};

int32_t CreateFontCollectionFromFile(const std::filesystem::path& path, std::shared_ptr<FontCollection>& collection);
int32_t CreateTextFormatFromFontFile(const std::filesystem::path& path, const std::wstring& family, bool bold,
                                     float size, bool italic, std::shared_ptr<TextFormat>& format);
int32_t CreateSystemTextFormat(const std::wstring& family, bool bold, float size, bool italic,
                               std::shared_ptr<TextFormat>& format);

// A font file name of the app: "Assets\..." in the package, any other
// relative name in the local folder, an absolute name only inside one of the
// two. Nothing for a name that leaves them or does not exist.
std::optional<std::filesystem::path> ResolveFontFile(const std::wstring& name);

// Makes the families of a package or pack font file known to every lookup
// of the process by family name (the renderer's system fonts and the
// painter's), so that a text names its face the same way everywhere. False
// when the file is not a font.
bool RegisterProcessFont(const std::filesystem::path& path);

// First family name of every system family without "MT Extra", appended and
// the whole vector sorted by UTF-16 code units.
void GetSystemFontNames(std::vector<std::wstring>& names);

}  // namespace Velmora_
