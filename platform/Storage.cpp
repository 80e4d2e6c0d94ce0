/*
 * Opens, creates, lists and writes files and folders through handles that each carry a root
 * directory, which name lookups, reads and writes may not leave. A folder turns a name into a
 * checked path, then passes its root and read-only flag on to the handle it returns. Whole files
 * are written to a temporary sibling and renamed into place, and errno values become exception
 * codes. Settings and the access list are tab-separated tables built on the same helpers, with one
 * shared object per table file so that callers in the process use the same mutex.
 */
#include "platform/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/Diagnostics.h"
#include "platform/Errors.h"
#include "platform/Text.h"

namespace platform {

namespace {

std::string Utf8Path(const fs::path& p) { return p.string(); }

std::wstring WideName(const fs::path& p) { return FromUtf8(p.filename().string()); }

// Gives p back even when the folder could not be made; the failure then shows when something is
// created in it.
fs::path EnsureDir(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    return p;
}

// The error number is a parameter, not read from errno here, because callers may close or unlink
// something first, which can change errno.
[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& p, int err) {
    int32_t code = E_FAIL_CODE;
    // ENOTDIR means that a parent in the path is not a directory, so the file cannot exist either.
    // Numbers not listed here keep E_FAIL_CODE.
    if (err == ENOENT || err == ENOTDIR) code = E_FILE_NOT_FOUND_CODE;
    else if (err == EACCES || err == EPERM || err == EROFS) code = E_ACCESSDENIED_CODE;
    else if (err == EEXIST) code = E_ALREADY_EXISTS_CODE;
    else if (err == ENOSPC || err == EDQUOT) code = E_DISK_FULL_CODE;
    else if (err == EIO) code = E_WRITE_FAULT_CODE;
    Throw(code, what + " " + Utf8Path(p) + ": " + std::strerror(err));
}

// The process id and a random seed keep two processes apart, and the counter keeps the threads and
// calls of one process apart. GetItems knows unfinished files by the ".tmp-" part, so the two must
// change together.
std::string TempSuffix() {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    return ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(seed) + "-" +
           std::to_string(counter.fetch_add(1));
}

// Creates path exclusively; false when it already exists.
bool CreateExclusive(const fs::path& path) {
    // O_EXCL makes the test and the creation one step, so of two callers racing for a name just
    // one gets true. A symbolic link with that name counts as existing, even when it leads
    // nowhere.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        ThrowErrno("cannot create", path, errno);
    }
    ::close(fd);
    return true;
}

// "name (n).ext" for the n-th try of a unique name.
fs::path NumberedName(const fs::path& path, int n) {
    // Only the last extension is split off: "photo.jpg" with n = 2 gives "photo (2).jpg", and
    // "a.tar.gz" gives "a.tar (2).gz".
    const std::string stem = path.stem().string();
    const std::string ext = path.extension().string();
    return path.parent_path() / (stem + " (" + std::to_string(n) + ")" + ext);
}

constexpr int kMaxUniqueTries = 10000;

// A table line is key, tab, value, newline. After escaping, no raw tab or line break is left in a
// key or value, so the reader can split on them. The backslash is doubled so that a path such as
// C:\temp is not read back with a tab in it.
std::string Escape(const std::wstring& text) {
    std::string out;
    for (char c : ToUtf8(text)) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::wstring Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // An escaped character other than t, n or r stands for itself, which also turns a doubled
        // backslash into one. A single backslash at the very end is kept.
        if (c == '\\' && i + 1 < text.size()) {
            const char n = text[++i];
            c = n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        }
        out += c;
    }
    return FromUtf8(out);
}

// A file that is missing or cannot be read gives an empty table.
std::map<std::wstring, std::wstring> ReadTable(const fs::path& file) {
    std::map<std::wstring, std::wstring> table;
    std::vector<uint8_t> bytes;
    if (!ReadFileWhole(file, bytes, kMaxSettingsFileBytes)) {
        // ReadFileWhole does not say why it failed, so the size is looked up again. Only an
        // oversized file is logged, once per path; a missing one is normal on a first run.
        std::error_code ec;
        if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) > kMaxSettingsFileBytes)
            LogDiagnosticOnce("table-too-large:" + file.string(), "ignored oversized file " + file.string());
        return table;
    }
    std::string text(bytes.begin(), bytes.end());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        const size_t tab = line.find('\t');
        // Lines without a tab are skipped. If a key comes twice, the later line wins.
        if (tab == std::string::npos) continue;
        table[Unescape(line.substr(0, tab))] = Unescape(line.substr(tab + 1));
    }
    return table;
}

// Rewrites the whole file in key order. The replacement is atomic, so a reader finds the old table
// or the new one, not a part of either.
void WriteTable(const fs::path& file, const std::map<std::wstring, std::wstring>& table) {
    std::string text;
    for (const auto& [k, v] : table) text += Escape(k) + "\t" + Escape(v) + "\n";
    EnsureDir(file.parent_path());
    WriteFileAtomic(file, text.data(), text.size());
}

// Owns the descriptor and closes it when destroyed. The size is the one given at opening and does
// not follow later changes to the file.
class FileStream : public RandomAccessStream {
public:
    FileStream(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~FileStream() override { ::close(fd_); }
    uint64_t Size() const override { return size_; }
    std::size_t ReadAt(uint64_t offset, void* buffer, std::size_t count) override {
        for (;;) {
            // pread takes its own offset and leaves the file position alone, so reads at different
            // places do not disturb each other.
            const ssize_t n = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) continue;
            // An error looks like the end of the data; ReadStreamWhole notices it because fewer
            // bytes than Size() have arrived.
            return n < 0 ? 0 : static_cast<std::size_t>(n);
        }
    }

private:
    int fd_;
    uint64_t size_;
};

class ByteStream : public RandomAccessStream {
public:
    explicit ByteStream(std::vector<uint8_t> b) : bytes_(std::move(b)) {}
    uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(uint64_t offset, void* buffer, std::size_t count) override {
        // Has to come first, as the subtraction below would wrap round for an offset past the end.
        if (offset >= bytes_.size()) return 0;
        const std::size_t n = std::min<std::size_t>(count, bytes_.size() - offset);
        std::memcpy(buffer, bytes_.data() + offset, n);
        return n;
    }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace

// The environment is read on each call, in the order VELMORA_HOME, XDG_DATA_HOME, HOME, then the
// current folder. A variable set to an empty text counts as not set.
fs::path DataRoot() {
    if (const char* home = std::getenv("VELMORA_HOME"); home && *home) return fs::path(home);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "velmora";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "velmora";
    return fs::current_path() / ".velmora";
}

// weakly_canonical fails when a part of the path is removed while it runs
// (another thread clearing a folder); the path as it then is answers.
fs::path SettledCanonical(const fs::path& path, std::error_code& ec) {
    fs::path result;
    // Only a vanished part is worth another try, three in all; other errors end the loop at once.
    // The caller must look at ec before using the result.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ec.clear();
        result = fs::weakly_canonical(path, ec);
        if (!ec || ec != std::errc::no_such_file_or_directory) break;
    }
    return result;
}

// True for root itself and for what lies below it, with symbolic links resolved on both sides. An
// error in resolving counts as outside.
bool IsInside(const fs::path& root, const fs::path& path) {
    std::error_code ec;
    const fs::path r = SettledCanonical(root, ec);
    if (ec) return false;
    const fs::path p = SettledCanonical(path, ec);
    if (ec) return false;
    auto ri = r.begin();
    auto pi = p.begin();
    // Compares part by part, not as text: "/data/pics2" begins with the text "/data/pics" but is
    // not inside it.
    for (; ri != r.end(); ++ri, ++pi) {
        if (ri->empty()) continue;  // trailing separator
        if (pi == p.end() || *ri != *pi) return false;
    }
    return true;
}

// Works in two steps: the text of the name is checked part by part, then the finished path is
// checked on disk. "a\b/./c" gives root/a/b/c, while "a/../b" is refused even though it would end
// up inside.
std::optional<fs::path> ResolveInside(const fs::path& root, const std::wstring& relative) {
    std::string name = ToUtf8(relative);
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.empty() || name.front() == '/') return std::nullopt;
    // System calls stop at a null character, so the path opened would differ from the path
    // checked.
    if (name.find('\0') != std::string::npos) return std::nullopt;
    fs::path result = root;
    size_t pos = 0;
    bool any = false;
    while (pos <= name.size()) {
        size_t end = name.find('/', pos);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        result /= part;
        any = true;
    }
    // A name such as "." or "./" has no real part and would mean the root itself.
    if (!any) return std::nullopt;
    // The text check cannot see symbolic links; this one follows them.
    if (!IsInside(root, result)) return std::nullopt;
    return result;
}

// Replaces path in one step or throws and leaves it as it was. With size 0 the write loop does not
// run and data may be null, which CreateFile uses to make an empty file.
void WriteFileAtomic(const fs::path& path, const void* data, std::size_t size) {
    // The temporary file lies in the same folder because rename works only within one file system.
    const fs::path tmp = path.parent_path() / ("." + path.filename().string() + TempSuffix());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) ThrowErrno("cannot create", tmp, errno);
    const auto* p = static_cast<const uint8_t*>(data);
    std::size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The error number is kept before close and unlink can change it. A write that takes
            // nothing is treated as an I/O error, as trying again could loop for ever.
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(tmp.c_str());
            ThrowErrno("cannot write", tmp, err);
        }
        // write may take only a part of the data; the loop goes on from where it stopped.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so that after a crash the name does not lead to a
    // file whose contents never reached the disk. EINVAL means the file does not support flushing
    // and is let through.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        ThrowErrno("cannot flush", tmp, err);
    }
    // Some file systems report a failed write only on close, so this too is checked before the old
    // file is replaced.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        ThrowErrno("cannot close", tmp, err);
    }
    // Takes the place of an existing file. If path is a symbolic link, the link itself is
    // replaced, not the file it leads to.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        ThrowErrno("cannot replace", path, err);
    }
}

// False for a missing, unreadable, irregular or oversized file, with out left empty in each case.
bool ReadFileWhole(const fs::path& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the one read even if the name
    // is given to another file meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    uint8_t chunk[65536];
    // Reads until the end of the file; the size found above only reserves memory.
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
        if (out.size() > maxBytes) {  // grew while being read
            ::close(fd);
            out.clear();
            return false;
        }
    }
    ::close(fd);
    return true;
}

std::shared_ptr<RandomAccessStream> RandomAccessStream::OpenFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowErrno("cannot open", path, errno);
    struct stat st {};
    // Opening a directory for reading succeeds on Linux, so the type has to be checked afterwards.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Throw(E_FILE_NOT_FOUND_CODE, "not a file: " + path.string());
    }
    // From here on the stream closes the descriptor.
    return std::make_shared<FileStream>(fd, static_cast<uint64_t>(st.st_size));
}

std::shared_ptr<RandomAccessStream> RandomAccessStream::FromBytes(std::vector<uint8_t> bytes) {
    return std::make_shared<ByteStream>(std::move(bytes));
}

bool ReadStreamWhole(RandomAccessStream& stream, std::vector<uint8_t>& out) {
    const uint64_t size = stream.Size();
    // Half the address range is the limit, so the size is known to fit size_t before the cast
    // below.
    if (size > static_cast<uint64_t>(SIZE_MAX / 2)) return false;
    out.resize(static_cast<std::size_t>(size));
    uint64_t done = 0;
    while (done < size) {
        const std::size_t n = stream.ReadAt(done, out.data() + done, static_cast<std::size_t>(size - done));
        // The stream ended before its stated size, for instance because the file was cut short
        // after opening. A partial result is dropped.
        if (n == 0) {
            out.clear();
            return false;
        }
        done += n;
    }
    return true;
}

// ---- StorageFolder ----

StorageFolder::StorageFolder(fs::path path, fs::path root, bool readOnly)
    : path_(std::move(path)), root_(std::move(root)), readOnly_(readOnly) {}

std::wstring StorageFolder::Name() const { return WideName(path_); }
std::wstring StorageFolder::Path() const { return FromUtf8(path_.string()); }

// Asks the disk on each call, since a handle can outlive its folder.
bool StorageFolder::Exists() const {
    std::error_code ec;
    return fs::is_directory(path_, ec);
}

fs::path StorageFolder::Resolve(const std::wstring& name) const {
    auto p = ResolveInside(path_, name);
    // The first check keeps the name below this folder, the second below the root. They differ
    // when this folder has become a symbolic link to a place outside the root.
    if (!p || !IsInside(root_, *p)) Throw(E_ACCESSDENIED_CODE, "name leaves its folder: " + ToUtf8(name));
    return *p;
}

void StorageFolder::RequireWritable() const {
    if (readOnly_) Throw(E_ACCESSDENIED_CODE, "folder is read-only: " + path_.string());
}

std::shared_ptr<StorageFolder> StorageFolder::CreateFolder(const std::wstring& name, CreationCollisionOption option) {
    const fs::path target = Resolve(name);
    std::error_code ec;
    if (option == CreationCollisionOption::OpenIfExists) {
        // Another thread may make or remove the folder meanwhile: look again
        // until one answer holds.
        for (int attempt = 0; attempt < 4; ++attempt) {
            // Comes before RequireWritable, so a folder that exists can also be opened in a
            // read-only tree.
            if (fs::is_directory(target, ec)) return std::make_shared<StorageFolder>(target, root_, readOnly_);
            // symlink_status does not follow links, so a link leading nowhere is seen as taking
            // the name.
            if (fs::exists(fs::symlink_status(target, ec))) {
                // The folder may have appeared since the first look, so a clash is reported only
                // when it is still not a directory.
                if (fs::is_directory(target, ec)) continue;
                if (fs::exists(fs::symlink_status(target, ec)))
                    Throw(E_ALREADY_EXISTS_CODE, "a file has that name: " + target.string());
                continue;
            }
            RequireWritable();
            // Returns false without an error when another thread has just made the folder; the
            // next round then opens it.
            if (fs::create_directory(target, ec)) return std::make_shared<StorageFolder>(target, root_, readOnly_);
            if (ec && ec != std::errc::file_exists) ThrowErrno("cannot create folder", target, ec.value());
        }
        Throw(E_ALREADY_EXISTS_CODE, "the folder keeps changing: " + target.string());
    }
    const bool exists = fs::exists(fs::symlink_status(target, ec));
    if (exists && !fs::is_directory(target, ec) && option != CreationCollisionOption::GenerateUniqueName)
        Throw(E_ALREADY_EXISTS_CODE, "a file has that name: " + target.string());
    RequireWritable();
    fs::path made = target;
    switch (option) {
    case CreationCollisionOption::OpenIfExists:
    case CreationCollisionOption::FailIfExists:
        if (exists) Throw(E_ALREADY_EXISTS_CODE, "folder exists: " + target.string());
        if (!fs::create_directory(target, ec) && ec) ThrowErrno("cannot create folder", target, ec.value());
        break;
    case CreationCollisionOption::ReplaceExisting:
        // The old folder goes with all its contents, so the new one starts empty.
        if (exists) fs::remove_all(target, ec);
        if (!fs::create_directory(target, ec) && ec) ThrowErrno("cannot create folder", target, ec.value());
        break;
    case CreationCollisionOption::GenerateUniqueName: {
        bool done = false;
        for (int n = 1; n <= kMaxUniqueTries && !done; ++n) {
            // The first try is the plain name, then "trip (2)", "trip (3)" and so on. The number
            // goes at the very end, as a folder name has no extension to keep: "trip.old" gives
            // "trip.old (2)".
            made = n == 1 ? target : target.parent_path() / (target.filename().string() + " (" + std::to_string(n) + ")");
            if (fs::create_directory(made, ec)) done = true;
            else if (ec) ThrowErrno("cannot create folder", made, ec.value());
        }
        if (!done) Throw(E_ALREADY_EXISTS_CODE, "no unique name for " + target.string());
        break;
    }
    }
    return std::make_shared<StorageFolder>(made, root_, readOnly_);
}

std::shared_ptr<StorageFolder> StorageFolder::GetFolder(const std::wstring& name) const {
    const fs::path target = Resolve(name);
    std::error_code ec;
    if (!fs::is_directory(target, ec)) Throw(E_FILE_NOT_FOUND_CODE, "no folder " + target.string());
    return std::make_shared<StorageFolder>(target, root_, readOnly_);
}

// The name may contain subfolders, but these must exist already; only the file itself is made.
std::shared_ptr<StorageFile> StorageFolder::CreateFile(const std::wstring& name, CreationCollisionOption option) {
    const fs::path target = Resolve(name);
    std::error_code ec;
    if (fs::is_directory(target, ec)) Throw(E_ALREADY_EXISTS_CODE, "a folder has that name: " + target.string());
    const bool exists = fs::exists(fs::symlink_status(target, ec));
    // An existing file is opened before the read-only check, as opening it changes nothing on
    // disk.
    if (option == CreationCollisionOption::OpenIfExists && exists)
        return std::make_shared<StorageFile>(target, root_, readOnly_);
    RequireWritable();
    if (!fs::is_directory(target.parent_path(), ec)) Throw(E_PATH_NOT_FOUND_CODE, "no folder for " + target.string());
    fs::path made = target;
    switch (option) {
    case CreationCollisionOption::OpenIfExists:
        CreateExclusive(target);  // false when made meanwhile: then it is opened
        break;
    case CreationCollisionOption::FailIfExists:
        if (!CreateExclusive(target)) Throw(E_ALREADY_EXISTS_CODE, "file exists: " + target.string());
        break;
    case CreationCollisionOption::ReplaceExisting:
        // Leaves an empty file under the name; the old contents are gone even if nothing is
        // written afterwards.
        WriteFileAtomic(target, nullptr, 0);
        break;
    case CreationCollisionOption::GenerateUniqueName: {
        bool done = false;
        for (int n = 1; n <= kMaxUniqueTries && !done; ++n) {
            made = n == 1 ? target : NumberedName(target, n);
            // Trying a name already creates the file, so no other caller can take it between the
            // choice and the use.
            done = CreateExclusive(made);
        }
        if (!done) Throw(E_ALREADY_EXISTS_CODE, "no unique name for " + target.string());
        break;
    }
    }
    return std::make_shared<StorageFile>(made, root_, readOnly_);
}

std::shared_ptr<StorageFile> StorageFolder::GetFile(const std::wstring& name) const {
    const fs::path target = Resolve(name);
    std::error_code ec;
    if (!fs::is_regular_file(target, ec)) Throw(E_FILE_NOT_FOUND_CODE, "no file " + target.string());
    return std::make_shared<StorageFile>(target, root_, readOnly_);
}

std::vector<StorageItemInfo> StorageFolder::GetItems() const {
    std::vector<StorageItemInfo> items;
    std::error_code ec;
    fs::directory_iterator it(path_, ec);
    if (ec) ThrowErrno("cannot list", path_, ec.value());
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // Both tests are needed: ".a.jpg.tmp-7-9-0" is left out, while "a.tmp-1.jpg", which has no
        // leading dot, is listed.
        if (name.rfind(".", 0) == 0 && name.find(".tmp-") != std::string::npos) continue;  // unfinished writes
        std::error_code e2;
        items.push_back({FromUtf8(name), entry.is_directory(e2)});
    }
    // The directory gives its entries in no fixed order. The comparison is by character code, so
    // "B" comes before "a".
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return items;
}

std::vector<std::shared_ptr<StorageFile>> StorageFolder::GetFiles() const {
    std::vector<std::shared_ptr<StorageFile>> files;
    for (const auto& item : GetItems())
        if (!item.isFolder) files.push_back(std::make_shared<StorageFile>(path_ / ToUtf8(item.name), root_, readOnly_));
    return files;
}

std::vector<std::shared_ptr<StorageFolder>> StorageFolder::GetFolders() const {
    std::vector<std::shared_ptr<StorageFolder>> folders;
    for (const auto& item : GetItems())
        if (item.isFolder) folders.push_back(std::make_shared<StorageFolder>(path_ / ToUtf8(item.name), root_, readOnly_));
    return folders;
}

// Removes the folder with everything in it. A folder that is already gone is not an error.
void StorageFolder::Delete() {
    RequireWritable();
    std::error_code ec;
    fs::remove_all(path_, ec);
    if (ec) ThrowErrno("cannot delete", path_, ec.value());
}

// ---- StorageFile ----

StorageFile::StorageFile(fs::path path, fs::path root, bool readOnly)
    : path_(std::move(path)), root_(std::move(root)), readOnly_(readOnly) {}

std::wstring StorageFile::Name() const { return WideName(path_); }
std::wstring StorageFile::Path() const { return FromUtf8(path_.string()); }
// The type includes the dot, as in ".jpg", and is empty for a name without an extension.
std::wstring StorageFile::FileType() const { return FromUtf8(path_.extension().string()); }

bool StorageFile::Exists() const {
    std::error_code ec;
    return fs::is_regular_file(path_, ec);
}

uint64_t StorageFile::Size() const {
    std::error_code ec;
    const auto n = fs::file_size(path_, ec);
    // A file that is missing or cannot be examined also gives 0, so 0 does not prove that an empty
    // file exists.
    return ec ? 0 : n;
}

std::shared_ptr<RandomAccessStream> StorageFile::OpenRead() const {
    // Checked at each use and not just when the handle was made, because a folder on the way may
    // have been replaced by a link since.
    if (!IsInside(root_, path_)) Throw(E_ACCESSDENIED_CODE, "file leaves its folder: " + path_.string());
    return RandomAccessStream::OpenFile(path_);
}

std::vector<uint8_t> StorageFile::ReadAll(uint64_t maxBytes) const {
    if (!IsInside(root_, path_)) Throw(E_ACCESSDENIED_CODE, "file leaves its folder: " + path_.string());
    std::vector<uint8_t> bytes;
    if (!ReadFileWhole(path_, bytes, maxBytes)) {
        // The read only says that it failed. The file is looked at again to tell one that is too
        // large from one that is missing or unreadable.
        std::error_code ec;
        const bool file = fs::is_regular_file(path_, ec);
        if (file && fs::file_size(path_, ec) > maxBytes)
            Throw(E_FILE_TOO_LARGE_CODE, "file larger than " + std::to_string(maxBytes) + " bytes: " + path_.string());
        Throw(E_FILE_NOT_FOUND_CODE, "cannot read " + path_.string());
    }
    return bytes;
}

void StorageFile::WriteAll(const void* data, std::size_t size) {
    if (readOnly_) Throw(E_ACCESSDENIED_CODE, "file is read-only: " + path_.string());
    if (!IsInside(root_, path_)) Throw(E_ACCESSDENIED_CODE, "file leaves its folder: " + path_.string());
    WriteFileAtomic(path_, data, size);
}

void StorageFile::Delete() {
    if (readOnly_) Throw(E_ACCESSDENIED_CODE, "file is read-only: " + path_.string());
    // unlink removes a symbolic link itself, not the file it leads to, and does not remove
    // directories.
    if (::unlink(path_.c_str()) != 0) ThrowErrno("cannot delete", path_, errno);
}

std::shared_ptr<StorageFile> StorageFile::CopyTo(StorageFolder& folder, const std::wstring& name,
                                                 CreationCollisionOption option) const {
    // The source is read in full before the target is touched, so a failed read leaves the target
    // folder as it was, and a file can be copied over itself.
    const std::vector<uint8_t> bytes = ReadAll();
    auto file = folder.CreateFile(name, option);
    // OpenIfExists may fill a new or empty file but does not overwrite one that has contents.
    if (option == CreationCollisionOption::OpenIfExists && file->Size() > 0)
        Throw(E_ALREADY_EXISTS_CODE, "file exists: " + file->FsPath().string());
    file->WriteAll(bytes);
    return file;
}

// ---- settings and access list ----

void ApplicationDataContainer::LoadLocked() {
    // The file is read once, on the first use; from then on the values in memory answer, and
    // changes made to the file by others are not seen. The caller holds mutex_.
    if (loaded_) return;
    values_ = ReadTable(file_);
    loaded_ = true;
}

void ApplicationDataContainer::SaveLocked() { WriteTable(file_, values_); }

std::optional<std::wstring> ApplicationDataContainer::Lookup(const std::wstring& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadLocked();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool ApplicationDataContainer::HasKey(const std::wstring& key) { return Lookup(key).has_value(); }

void ApplicationDataContainer::Insert(const std::wstring& key, const std::wstring& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadLocked();
    values_[key] = value;
    SaveLocked();
}

// Writes the file once for all the values, so they reach the disk together; separate Insert calls
// would rewrite it for each key.
void ApplicationDataContainer::InsertAll(const std::map<std::wstring, std::wstring>& values) {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadLocked();
    for (const auto& [key, value] : values) values_[key] = value;
    SaveLocked();
}

bool ApplicationDataContainer::Remove(const std::wstring& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadLocked();
    // A key that is not there costs no write.
    if (values_.erase(key) == 0) return false;
    SaveLocked();
    return true;
}

std::map<std::wstring, std::wstring> ApplicationDataContainer::Values() {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadLocked();
    // A copy is returned, so the caller can walk through it without the lock.
    return values_;
}

// Unlike the settings, the list keeps nothing in memory: each operation reads the file again. Load
// and Save must run under one hold of mutex_, or a change made in between would be lost.
std::map<std::wstring, std::wstring> StorageItemAccessList::Load() { return ReadTable(file_); }

void StorageItemAccessList::Save(const std::map<std::wstring, std::wstring>& entries) { WriteTable(file_, entries); }

void StorageItemAccessList::AddOrReplace(const std::wstring& token, const fs::path& item) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto entries = Load();
    std::error_code ec;
    // Stored as an absolute path, so that the entry still leads to the item when the current
    // folder is another one later.
    entries[token] = FromUtf8(fs::absolute(item, ec).string());
    Save(entries);
}

std::optional<fs::path> StorageItemAccessList::Find(const std::wstring& token) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto entries = Load();
    auto it = entries.find(token);
    // An entry with an empty path is treated as if the token were unknown.
    if (it == entries.end() || it->second.empty()) return std::nullopt;
    return fs::path(ToUtf8(it->second));
}

bool StorageItemAccessList::ContainsItem(const std::wstring& token) { return Find(token).has_value(); }

std::shared_ptr<StorageFolder> StorageItemAccessList::GetFolder(const std::wstring& token) {
    auto p = Find(token);
    if (!p) return nullptr;
    // The item is its own root, so names looked up through this handle cannot lead out of it.
    // Whether the folder still exists is not checked here.
    return std::make_shared<StorageFolder>(*p, *p, false);
}

std::shared_ptr<StorageFile> StorageItemAccessList::GetFile(const std::wstring& token) {
    auto p = Find(token);
    if (!p) return nullptr;
    // A file needs a directory as its root, so its parent folder is used.
    return std::make_shared<StorageFile>(*p, p->parent_path(), false);
}

void StorageItemAccessList::Remove(const std::wstring& token) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto entries = Load();
    if (entries.erase(token) != 0) Save(entries);
}

void StorageItemAccessList::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    Save({});
}

ApplicationData& ApplicationData::Current() {
    static ApplicationData* data = new ApplicationData();
    return *data;
}

std::shared_ptr<StorageFolder> ApplicationData::LocalFolder() {
    const fs::path p = EnsureDir(DataRoot() / "LocalState");
    return std::make_shared<StorageFolder>(p, p, false);
}

std::shared_ptr<StorageFolder> ApplicationData::TemporaryFolder() {
    const fs::path p = EnsureDir(DataRoot() / "TempState");
    return std::make_shared<StorageFolder>(p, p, false);
}

// The path is worked out on each call and picks the container, so a changed data root gets its own
// settings, while callers with the same root share one container, its values and its mutex.
std::shared_ptr<ApplicationDataContainer> ApplicationData::LocalSettings() {
    const fs::path file = DataRoot() / "Settings" / "localSettings.txt";
    std::lock_guard<std::mutex> lock(mutex_);
    auto& slot = settings_[file];
    if (!slot) slot = std::make_shared<ApplicationDataContainer>(file);
    return slot;
}

std::shared_ptr<StorageItemAccessList> FutureAccessList() {
    static std::mutex mutex;
    static std::map<fs::path, std::shared_ptr<StorageItemAccessList>> lists;
    const fs::path file = DataRoot() / "Settings" / "futureAccessList.txt";
    std::lock_guard<std::mutex> lock(mutex);
    // Sharing one list per file matters because each change reads, edits and rewrites the file;
    // two objects with separate mutexes could drop each other's entries.
    auto& slot = lists[file];
    if (!slot) slot = std::make_shared<StorageItemAccessList>(file);
    return slot;
}

namespace KnownFolders {

std::shared_ptr<StorageFolder> PicturesLibrary() {
    const fs::path p = EnsureDir(DataRoot() / "Pictures");
    return std::make_shared<StorageFolder>(p, p, false);
}

std::shared_ptr<StorageFolder> CameraRoll() {
    const fs::path p = EnsureDir(DataRoot() / "Pictures" / "Camera Roll");
    // The root is the inner folder, so this handle cannot reach the rest of the pictures.
    return std::make_shared<StorageFolder>(p, p, false);
}

}  // namespace KnownFolders

Package& Package::Current() {
    static Package* package = new Package();
    return *package;
}

namespace {

// Climbs from the folder of the executable to the nearest one that contains "Assets", trying at
// most eight. For /opt/app/build/bin/app it looks in /opt/app/build/bin, /opt/app/build, /opt/app
// and so on.
fs::path SearchPackageDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path dir = exe.parent_path();
        for (int i = 0; i < 8 && !dir.empty(); ++i) {
            if (fs::is_directory(dir / "Assets", ec)) return dir;
            // The parent of "/" is "/" itself, so the climb ends there.
            if (dir == dir.parent_path()) break;
            dir = dir.parent_path();
        }
    }
    return fs::current_path(ec);
}

}  // namespace

// An explicitly set folder comes first, then the environment variable, then the search. Neither of
// the first two has to exist for it to be used.
std::shared_ptr<StorageFolder> Package::InstalledLocation() {
    fs::path dir;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dir = override_;
    }
    if (dir.empty()) {
        if (const char* env = std::getenv("VELMORA_PACKAGE_DIR"); env && *env) {
            dir = env;
        } else {
            // The search runs once per process and its result is kept, whereas the override and
            // the variable are looked at on each call.
            static const fs::path found = SearchPackageDir();
            dir = found;
        }
    }
    // The last argument makes the handle read-only, and folders and files reached through it take
    // that over.
    return std::make_shared<StorageFolder>(dir, dir, true);
}

void Package::SetInstalledLocation(const fs::path& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty path removes the override, since InstalledLocation takes empty to mean not set.
    override_ = path;
}

}  // namespace platform
