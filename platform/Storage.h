// Files and folders of the app over std::filesystem: the data root's local,
// temporary and pictures folders, the read-only package folder, the
// future-access list and the local settings. Names given to a folder are
// resolved inside it: "..", absolute names and links that lead out of the
// folder's root are refused. Every write goes to a temporary file that is
// renamed over the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

enum class CreationCollisionOption { GenerateUniqueName = 0, ReplaceExisting = 1, FailIfExists = 2, OpenIfExists = 3 };

// The data root: $VELMORA_HOME, else $XDG_DATA_HOME/velmora, else
// ~/.local/share/velmora. Read on every call, so tests can move it.
fs::path DataRoot();

// Resolves a relative name ("a/b" or "a\\b") inside root. Empty when the
// name is absolute, has a ".." part, or leads out of root through a link.
std::optional<fs::path> ResolveInside(const fs::path& root, const std::wstring& relative);
// True when path (resolved through links) lies inside root.
bool IsInside(const fs::path& root, const fs::path& path);

// Replaces path's content: writes a temporary file beside it, flushes it and
// renames it over path. Throws PlatformException on failure.
void WriteFileAtomic(const fs::path& path, const void* data, std::size_t size);
// Reads the whole file, looping over short reads. False on any failure,
// and for a file larger than maxBytes (checked before anything is read).
bool ReadFileWhole(const fs::path& path, std::vector<uint8_t>& out, uint64_t maxBytes = UINT64_MAX);

// Size limit of the settings and access-list files; a larger one reads as empty.
inline constexpr uint64_t kMaxSettingsFileBytes = 1u << 20;

// Random-access read stream over a file or a byte block.
class RandomAccessStream {
public:
    virtual ~RandomAccessStream() = default;
    virtual uint64_t Size() const = 0;
    // Reads up to count bytes at offset; may return fewer. 0 at the end or on error.
    virtual std::size_t ReadAt(uint64_t offset, void* buffer, std::size_t count) = 0;

    static std::shared_ptr<RandomAccessStream> OpenFile(const fs::path& path);  // throws
    static std::shared_ptr<RandomAccessStream> FromBytes(std::vector<uint8_t> bytes);
};
// Reads a stream whole, looping over short reads. False when it ends early.
bool ReadStreamWhole(RandomAccessStream& stream, std::vector<uint8_t>& out);

class StorageFile;

struct StorageItemInfo {
    std::wstring name;
    bool isFolder = false;
};

class StorageFolder {
public:
    // root bounds every name resolved below this folder.
    StorageFolder(fs::path path, fs::path root, bool readOnly);

    std::wstring Name() const;
    std::wstring Path() const;
    const fs::path& FsPath() const { return path_; }
    const fs::path& Root() const { return root_; }
    bool IsReadOnly() const { return readOnly_; }
    bool Exists() const;

    std::shared_ptr<StorageFolder> CreateFolder(const std::wstring& name, CreationCollisionOption option);
    // Opens an existing subfolder; throws when there is none.
    std::shared_ptr<StorageFolder> GetFolder(const std::wstring& name) const;
    std::shared_ptr<StorageFile> CreateFile(const std::wstring& name, CreationCollisionOption option);
    // Opens an existing file; throws when there is none.
    std::shared_ptr<StorageFile> GetFile(const std::wstring& name) const;
    // Top-level items, sorted by name.
    std::vector<StorageItemInfo> GetItems() const;
    std::vector<std::shared_ptr<StorageFile>> GetFiles() const;
    std::vector<std::shared_ptr<StorageFolder>> GetFolders() const;
    // Deletes the folder and everything in it.
    void Delete();

private:
    fs::path Resolve(const std::wstring& name) const;  // throws when outside
    void RequireWritable() const;

    fs::path path_;
    fs::path root_;
    bool readOnly_;
};

class StorageFile {
public:
    StorageFile(fs::path path, fs::path root, bool readOnly);

    std::wstring Name() const;
    std::wstring Path() const;
    // The extension with its dot (".jpg"), or empty.
    std::wstring FileType() const;
    const fs::path& FsPath() const { return path_; }
    bool IsReadOnly() const { return readOnly_; }
    bool Exists() const;
    uint64_t Size() const;

    std::shared_ptr<RandomAccessStream> OpenRead() const;  // throws
    // Throws when the file cannot be read whole or is larger than maxBytes
    // (E_FILE_TOO_LARGE_CODE, before anything is read).
    std::vector<uint8_t> ReadAll(uint64_t maxBytes = UINT64_MAX) const;
    // Replaces the content atomically.
    void WriteAll(const void* data, std::size_t size);
    void WriteAll(const std::vector<uint8_t>& bytes) { WriteAll(bytes.data(), bytes.size()); }
    void Delete();
    std::shared_ptr<StorageFile> CopyTo(StorageFolder& folder, const std::wstring& name,
                                        CreationCollisionOption option) const;

private:
    fs::path path_;
    fs::path root_;
    bool readOnly_;
};

// String settings persisted as one file; every change rewrites it.
class ApplicationDataContainer {
public:
    explicit ApplicationDataContainer(fs::path file) : file_(std::move(file)) {}
    std::optional<std::wstring> Lookup(const std::wstring& key);
    bool HasKey(const std::wstring& key);
    // Insert and InsertAll change the values first, then rewrite the file:
    // when the write fails (PlatformException) the new values stay in memory.
    void Insert(const std::wstring& key, const std::wstring& value);
    void InsertAll(const std::map<std::wstring, std::wstring>& values);
    bool Remove(const std::wstring& key);
    std::map<std::wstring, std::wstring> Values();

private:
    void LoadLocked();
    void SaveLocked();
    std::mutex mutex_;
    fs::path file_;
    bool loaded_ = false;
    std::map<std::wstring, std::wstring> values_;
};

// The per-app list of folders and files the user granted: token -> path,
// persisted as one file.
class StorageItemAccessList {
public:
    explicit StorageItemAccessList(fs::path file) : file_(std::move(file)) {}
    void AddOrReplace(const std::wstring& token, const fs::path& item);
    bool ContainsItem(const std::wstring& token);
    // The stored folder (whether or not it still exists); null for an unknown token.
    std::shared_ptr<StorageFolder> GetFolder(const std::wstring& token);
    std::shared_ptr<StorageFile> GetFile(const std::wstring& token);
    void Remove(const std::wstring& token);
    void Clear();

private:
    std::optional<fs::path> Find(const std::wstring& token);
    std::map<std::wstring, std::wstring> Load();
    void Save(const std::map<std::wstring, std::wstring>& entries);
    std::mutex mutex_;
    fs::path file_;
};

class ApplicationData {
public:
    static ApplicationData& Current();
    std::shared_ptr<StorageFolder> LocalFolder();
    std::shared_ptr<StorageFolder> TemporaryFolder();
    // Settings of the current data root.
    std::shared_ptr<ApplicationDataContainer> LocalSettings();

private:
    std::mutex mutex_;
    std::map<fs::path, std::shared_ptr<ApplicationDataContainer>> settings_;
};

// The future-access list of the current data root.
std::shared_ptr<StorageItemAccessList> FutureAccessList();

namespace KnownFolders {
std::shared_ptr<StorageFolder> PicturesLibrary();
std::shared_ptr<StorageFolder> CameraRoll();
}  // namespace KnownFolders

class Package {
public:
    static Package& Current();
    // The read-only folder that holds "Assets": $VELMORA_PACKAGE_DIR, else
    // the nearest folder above the executable that has an "Assets" folder,
    // else the current directory.
    std::shared_ptr<StorageFolder> InstalledLocation();
    std::wstring DisplayName() const { return L"Velmora+"; }
    // Overrides the installed location (empty path: back to the search).
    void SetInstalledLocation(const fs::path& path);

private:
    std::mutex mutex_;
    fs::path override_;
};

}  // namespace platform
