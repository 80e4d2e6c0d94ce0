#include "cli/Apply.h"

#include "cli/Packs.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cctype>
#include <deque>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <system_error>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bridge/Codecs.h"
#include "bridge/ImageEffects.h"
#include "bridge/ImageLoading.h"
#include "bridge/LeadingGeometry.h"
#include "content/EffectsListing.h"
#include "content/PipTemplates.h"
#include "effects/EffectsCatalog.h"
#include "imagecore/Parallel.h"
#include "bridge/ImageSaving.h"
#include "bridge/PhotoMemory.h"
#include "bridge/RecentsStore.h"
#include "bridge/RecordRunner.h"
#include "operations/OperationXml.h"
#include "operations/TextUtils.h"
#include "platform/Imaging.h"
#include "platform/Storage.h"
#include "platform/Text.h"
#include "platform/Threading.h"

namespace velmora_cli {

namespace fs = std::filesystem;
using Velmora_::PixelBuffer;

namespace {

constexpr const char* kHelp =
    "Usage:\n"
    "  velmora apply EDITS INPUT OUTPUT [--quality Q] [--dpi D]\n"
    "      Applies the edit list EDITS to the photo INPUT and writes OUTPUT.\n"
    "      OUTPUT's extension picks the format: .jpg/.jpeg, .png, .tif/.tiff or .bmp.\n"
    "  velmora apply EDITS INDIR OUTDIR [--format F] [--quality Q] [--dpi D]\n"
    "      Applies EDITS to every photo of the folder INDIR (.jpg, .jpeg, .png, .tif,\n"
    "      .tiff, .bmp) and writes each result under its own name into OUTDIR,\n"
    "      several photos at once; a photo that fails is reported and the others go on.\n"
    "  velmora effects\n"
    "      Lists the effects catalog as it stands, one entry a line: id, category,\n"
    "      display name and whether it is available, separated by tabs.\n"
    "  velmora help, velmora --help\n"
    "      Shows this text.\n"
    "\n"
    "EDITS is an action set (root \"actionSet\") or the history file of a recent work\n"
    "(root \"history\"); its records are replayed in order. Photos are opened upright\n"
    "by their EXIF orientation and capped at the largest bitmap size.\n"
    "\n"
    "Options:\n"
    "  --quality 0.85|0.9|1.0   JPEG quality (default 1.0)\n"
    "  --dpi 72|300|source      resolution written into the file (default source)\n"
    "  --format jpeg|png|tiff|bmp  format of the folder form's results (default jpeg)\n"
    "\n"
    "Exit status: 0 on success, 1 when an edit list, photo or write failed, 2 on a usage error.\n";

struct Format {
    platform::Guid encoder;
    const char* extension;
};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::optional<Format> FormatForName(const std::string& name) {
    using namespace platform::BitmapEncoder;
    const std::string n = Lower(name);
    if (n == "jpeg" || n == "jpg") return Format{JpegEncoderId, ".jpg"};
    if (n == "png") return Format{PngEncoderId, ".png"};
    if (n == "tiff" || n == "tif") return Format{TiffEncoderId, ".tiff"};
    if (n == "bmp") return Format{BmpEncoderId, ".bmp"};
    return std::nullopt;
}

// The format an extension (".jpg", ".TIFF", ...) names.
std::optional<Format> FormatForExtension(const std::string& extension) {
    if (extension.size() < 2 || extension[0] != '.') return std::nullopt;
    return FormatForName(extension.substr(1));
}

// The file types folder processing takes, by extension.
bool IsFolderPhoto(const fs::path& path) {
    return FormatForExtension(path.extension().string()).has_value();
}

struct Options {
    std::vector<std::string> positional;
    float quality = 1.0f;
    int32_t dpi = -1;  // the photo's own
    std::optional<std::string> format;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--quality") {
            const std::string v = value();
            if (v == "0.85") o.quality = 0.85f;
            else if (v == "0.9" || v == "0.90") o.quality = 0.9f;
            else if (v == "1.0" || v == "1") o.quality = 1.0f;
            else throw UsageError("--quality takes 0.85, 0.9 or 1.0, not '" + v + "'");
        } else if (a == "--dpi") {
            const std::string v = value();
            if (v == "72") o.dpi = 72;
            else if (v == "300") o.dpi = 300;
            else if (v == "source") o.dpi = -1;
            else throw UsageError("--dpi takes 72, 300 or source, not '" + v + "'");
        } else if (a == "--format") {
            const std::string v = value();
            if (!FormatForName(v)) throw UsageError("--format takes jpeg, png, tiff or bmp, not '" + v + "'");
            o.format = v;
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            throw UsageError("unknown option " + a);
        } else {
            o.positional.push_back(a);
        }
    }
    if (o.positional.size() != 3) throw UsageError("apply takes EDITS, INPUT and OUTPUT");
    return o;
}

constexpr uint64_t kMaxEditsBytes = uint64_t(64) << 20;

// The whole text of the edit list: a regular file under kMaxEditsBytes. A
// FIFO or device is refused before anything is read from it.
bool ReadEditsText(const fs::path& path, std::string& text, std::string& error) {
    const std::string name = "the edit list " + path.string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot read " + name + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        error = name + " is not a regular file";
        ok = false;
    } else if (ok && uint64_t(st.st_size) > kMaxEditsBytes) {
        error = name + " is larger than 64 MiB";
        ok = false;
    }
    if (ok) {
        text.clear();
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = "cannot read " + name + ": " + std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            text.append(buffer, size_t(n));
            if (text.size() > kMaxEditsBytes) {
                error = name + " is larger than 64 MiB";
                ok = false;
                break;
            }
        }
    } else if (error.empty()) {
        error = "cannot read " + name + ": " + std::strerror(errno);
    }
    ::close(fd);
    return ok;
}

size_t CountRootElements(const morvex::XmlDocument& doc) {
    size_t roots = 0;
    for (const pugi::xml_node& n : doc.children())
        if (n.type() == pugi::node_element) ++roots;
    return roots;
}

constexpr int kMaxNestedLists = 64;

// Says on err, for every record of nodes that will do nothing, which and why.
void WarnIdleRecords(const morvex::XmlNodeList& nodes, const std::string& where, int depth, std::ostream& err) {
    const morvex::EffectsCatalog& catalog = morvex::EffectsCatalog::GetInstance();
    size_t index = 0;
    for (const morvex::XmlNode& node : nodes) {
        const std::string label = where + std::to_string(++index);
        const int32_t type = morvex::OperationTypeFromXml(node);
        if (type == 0) {
            const std::string name = morvex::WideToUtf8(morvex::GetChildText(node, "type"));
            err << "velmora: warning: record " << label << " has "
                << (name.empty() ? std::string("no type") : "the unknown type '" + name + "'")
                << " and does nothing\n";
            continue;
        }
        if (type == morvex::kOpArray) {
            if (depth >= kMaxNestedLists)
                err << "velmora: warning: record " << label << " is a list nested deeper than " << kMaxNestedLists
                    << " and does nothing\n";
            else
                WarnIdleRecords(morvex::SelectNodes(node, "operationList/operation"), label + ".", depth + 1, err);
            continue;
        }
        if (type == morvex::kOpPip) {
            const int32_t id = morvex::GetChildInt(node, "id");
            if (morvex::PipTemplates::GetInstance().FindById(id).id == 0)
                err << "velmora: warning: record " << label << " names the picture-in-picture design " << id
                    << ", which no installed template has; it does nothing\n";
        } else if (type == morvex::kOpEffect || type == morvex::kOpFilter || type == morvex::kOpSketch ||
                   type == morvex::kOpFrame) {
            const int32_t id = morvex::GetChildInt(node, "id");
            if (catalog.FindById(id).id == 0 && !catalog.IsAvailable(id))
                err << "velmora: warning: record " << label << " names the id " << id
                    << ", which the effects catalog does not list; it does nothing\n";
        }
    }
}

// The records of an action set or a history file, in replay order.
bool LoadEdits(const fs::path& path, morvex::OperationList& records, std::string& error, std::ostream& err) {
    std::string text;
    if (!ReadEditsText(path, text, error)) return false;
    morvex::XmlDocument doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        error = "the edit list " + path.string() + " is not well-formed XML (" + parsed.description() + ")";
        return false;
    }
    if (CountRootElements(doc) > 1) {
        error = "the edit list " + path.string() + " has more than one root element";
        return false;
    }
    const std::string root = doc.document_element().name();
    morvex::OperationHistory history;
    if (root == "actionSet") {
        const auto nodes = morvex::SelectNodes(doc, "actionSet/operationList/operation");
        WarnIdleRecords(nodes, "", 0, err);
        morvex::ParseOperationXml(nodes, history);
        history.GetOperations(records);
    } else if (root == "history") {
        WarnIdleRecords(morvex::SelectNodes(doc, "history/operationList/operation"), "", 0, err);
        Velmora_::RecentsStore::ReadHistory(doc, history);
        history.GetOperationsFromFirst(records);
    } else {
        error = "the edit list " + path.string() +
                " is neither an action set (root \"actionSet\") nor a history file (root \"history\")";
        return false;
    }
    return true;
}

// Paths typed on the command line are the user's own: taken as given, links
// and all, under a root that bounds nothing.
const fs::path kUserRoot = "/";

fs::path UserPath(const fs::path& p) { return fs::absolute(p); }

// Why a path the user named is no photo file, or empty.
std::string CheckUserPhoto(const fs::path& input) {
    std::error_code ec;
    const fs::file_status st = fs::status(UserPath(input), ec);
    if (!fs::exists(st)) return ec && ec != std::errc::no_such_file_or_directory ? ec.message() : "no such file";
    if (!fs::is_regular_file(st)) return fs::is_directory(st) ? "a folder" : "not a regular file";
    return {};
}

// Opens a photo the user named, with the leading records of `records` that
// only cut, turn or mirror it applied while decoding (`applied` of them);
// the reason it cannot be read, or empty.
std::string OpenUserPhoto(const fs::path& input, const morvex::OperationList& records, size_t& applied,
                          PixelBuffer& image, Velmora_::ImageResolution& resolution) {
    applied = 0;
    const std::string unfit = CheckUserPhoto(input);
    if (!unfit.empty()) return unfit;
    auto file = std::make_shared<platform::StorageFile>(UserPath(input), kUserRoot, true);
    Velmora_::ImageOutcome outcome;
    int32_t hr = 0;
    if (Velmora_::LoadImageFileApplying(file, records, applied, image, &resolution, &hr, &outcome) && image.pixels)
        return {};
    const std::string why = outcome.Describe();
    return why.empty() ? "not a photo" : why;
}

struct Job {
    const morvex::OperationList* records;
    Velmora_::DispatcherPtr ui;
    float quality;
    int32_t dpi;
};

std::string CannotWrite(const fs::path& output, const Velmora_::ImageOutcome& outcome) {
    const std::string why =
        outcome.failure == Velmora_::ImageFailure::NotFound ? "no such folder" : outcome.Describe();
    return "cannot write " + output.string() + (why.empty() ? "" : ": " + why);
}

// Opens, edits and encodes one photo into bytes; the error text, empty on success.
Velmora_::SaveFormat SaveFormatFor(const Job& job, const Format& format, const Velmora_::ImageResolution& resolution) {
    Velmora_::SaveFormat save;
    save.encoder = format.encoder;
    save.quality = job.quality;
    save.dpi = job.dpi < 0 ? -1 : job.dpi;
    save.photoDpiX = resolution.dpiX;
    save.photoDpiY = resolution.dpiY;
    return save;
}

// Encodes the rows of the photo into a JPEG as they are decoded.
class EncodeWhileDecoding final : public Velmora_::codecs::RowConsumer {
public:
    EncodeWhileDecoding(const Job& job, const Format& format) : job_(job), format_(format) {}
    bool Begin(int32_t width, int32_t height, const Velmora_::codecs::FrameInfo& info) override {
        Velmora_::ImageResolution resolution;
        resolution.dpiX = static_cast<int32_t>(info.dpiX);
        resolution.dpiY = static_cast<int32_t>(info.dpiY);
        const Velmora_::SaveFormat save = SaveFormatFor(job_, format_, resolution);
        Velmora_::codecs::EncodeOptions options;
        options.quality = save.quality;
        options.dpiX = save.DpiX();
        options.dpiY = save.DpiY();
        failed_ = !writer_.Begin(width, height, options);
        return !failed_;
    }
    bool Row(const uint32_t* row) override {
        failed_ = failed_ || !writer_.Row(row);
        return !failed_;
    }
    bool Failed() const { return failed_; }
    bool Finish(std::vector<uint8_t>& bytes) { return !failed_ && writer_.Finish(bytes); }

private:
    const Job& job_;
    const Format& format_;
    Velmora_::codecs::JpegRowWriter writer_;
    bool failed_ = false;
};

// A JPEG result of an edit list that only cuts, turns or mirrors the photo,
// encoded while the photo is decoded (never held whole where the rows keep
// their order). False, with nothing done, for any other edit list or format.
bool EditWhileDecoding(const Job& job, const fs::path& input, const fs::path& output, const Format& format,
                       std::vector<uint8_t>& bytes, std::string& error) {
    if (format.encoder != platform::BitmapEncoder::JpegEncoderId || !Velmora_::OnlyCutsAndTurns(*job.records) ||
        !CheckUserPhoto(input).empty())
        return false;
    auto file = std::make_shared<platform::StorageFile>(UserPath(input), kUserRoot, true);
    EncodeWhileDecoding encoder(job, format);
    bool all = false;
    Velmora_::ImageOutcome outcome;
    int32_t hr = 0;
    const bool decoded = Velmora_::StreamImageFileApplying(file, *job.records, encoder, all, nullptr, &hr, &outcome);
    if (!all) return false;
    if (encoder.Failed() || (decoded && !encoder.Finish(bytes))) {
        Velmora_::ImageOutcome failure;
        failure.failure = Velmora_::ImageFailure::WriteFailed;
        error = CannotWrite(output, failure);
    } else if (!decoded) {
        const std::string why = outcome.Describe();
        error = "cannot read the photo " + input.string() + ": " + (why.empty() ? "not a photo" : why);
    }
    return true;
}

std::string EditPhotoUnguarded(const Job& job, const fs::path& input, const fs::path& output, const Format& format,
                               std::vector<uint8_t>& bytes) {
    std::string streamed;
    if (EditWhileDecoding(job, input, output, format, bytes, streamed)) return streamed;
    PixelBuffer image;
    Velmora_::ImageResolution resolution;
    size_t applied = 0;
    const std::string unreadable = OpenUserPhoto(input, *job.records, applied, image, resolution);
    if (!unreadable.empty()) return "cannot read the photo " + input.string() + ": " + unreadable;
    try {
        for (size_t i = applied; i < job.records->size(); ++i)
            Velmora_::RunOperationSync(job.ui, &image, (*job.records)[i]->Clone(), nullptr);
    } catch (const std::exception& e) {
        return "applying the edits to " + input.string() + " failed: " + e.what();
    } catch (...) {
        return "applying the edits to " + input.string() + " failed";
    }
    if (!image.pixels || image.width < 1 || image.height < 1) return "the edits left no image of " + input.string();
    const Velmora_::SaveFormat save = SaveFormatFor(job, format, resolution);
    Velmora_::ImageOutcome outcome;
    try {
        if (Velmora_::EncodePicture(image, save, nullptr, bytes, &outcome)) return {};
    } catch (...) {
        outcome.failure = Velmora_::ImageFailure::WriteFailed;
    }
    return CannotWrite(output, outcome);
}

// Writes the encoded photo: a temporary file beside the output, flushed and
// renamed over it. The error text, empty on success.
std::string WritePhotoUnguarded(const fs::path& output, const std::vector<uint8_t>& bytes) {
    Velmora_::ImageOutcome outcome;
    try {
        platform::StorageFile target(UserPath(output), kUserRoot, false);
        if (Velmora_::WriteEncoded(target, bytes, &outcome)) return {};
    } catch (...) {
        outcome.failure = Velmora_::ImageFailure::WriteFailed;
    }
    return CannotWrite(output, outcome);
}

// Runs step; a failure of the file system (a path that cannot be examined)
// is this photo's error, not the end of the process.
std::string Guarded(const fs::path& input, const std::function<std::string()>& step) {
    try {
        return step();
    } catch (const std::exception& e) {
        return "cannot process the photo " + input.string() + ": " + e.what();
    } catch (...) {
        return "cannot process the photo " + input.string();
    }
}

std::string EditPhoto(const Job& job, const fs::path& input, const fs::path& output, const Format& format,
                      std::vector<uint8_t>& bytes) {
    return Guarded(input, [&] { return EditPhotoUnguarded(job, input, output, format, bytes); });
}

std::string WritePhoto(const fs::path& input, const fs::path& output, const std::vector<uint8_t>& bytes) {
    return Guarded(input, [&] { return WritePhotoUnguarded(output, bytes); });
}

// Opens, edits and writes one photo; the error text, empty on success.
std::string ProcessPhoto(const Job& job, const fs::path& input, const fs::path& output, const Format& format) {
    std::vector<uint8_t> bytes;
    const std::string error = EditPhoto(job, input, output, format, bytes);
    return error.empty() ? WritePhoto(input, output, bytes) : error;
}

// Writes finished photos on threads of their own, so that the workers go on
// to the next photo while a result is flushed to the disk. A thread is
// started when a result finds none free, up to `threads`; at most `most`
// results wait at once, and a worker with more waits for room.
class WriteBehind {
public:
    using Done = std::function<void(const std::string& error)>;
    WriteBehind(size_t threads, size_t most)
        : mostThreads_(std::max<size_t>(threads, 1)), most_(std::max<size_t>(most, 1)) {}
    ~WriteBehind() { Finish(); }

    void Add(fs::path input, fs::path output, std::vector<uint8_t> bytes, Done done) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (free_ == 0 && threads_.size() < mostThreads_) {
            try {
                threads_.emplace_back([this] {
                    pthread_setname_np(pthread_self(), "write");
                    Serve();
                });
                ++free_;
            } catch (const std::system_error&) {
                // No room for another thread: the ones made write every result.
            }
        }
        if (threads_.empty()) {
            lock.unlock();
            done(WritePhoto(input, output, bytes));
            return;
        }
        room_.wait(lock, [&] { return queue_.size() < most_; });
        queue_.push_back({std::move(input), std::move(output), std::move(bytes), std::move(done)});
        if (free_ > 0) --free_;
        work_.notify_one();
    }
    // Returns once every result is written.
    void Finish() {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
            threads.swap(threads_);
        }
        work_.notify_all();
        for (auto& t : threads) t.join();
    }

private:
    struct Item {
        fs::path input, output;
        std::vector<uint8_t> bytes;
        Done done;
    };
    void Serve() {
        for (;;) {
            Item item;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                work_.wait(lock, [&] { return closing_ || !queue_.empty(); });
                if (queue_.empty()) return;
                item = std::move(queue_.front());
                queue_.pop_front();
            }
            room_.notify_one();
            item.done(WritePhoto(item.input, item.output, item.bytes));
            std::lock_guard<std::mutex> lock(mutex_);
            ++free_;
        }
    }
    const size_t mostThreads_, most_;
    std::mutex mutex_;
    std::condition_variable work_, room_;
    std::deque<Item> queue_;
    size_t free_ = 0;  // threads waiting for a result, less the results queued for them
    bool closing_ = false;
    std::vector<std::thread> threads_;
};

// What one photo of the folder form takes while it is edited and written.
uint64_t PhotoMemoryNeed(const fs::path& photo) {
    return Velmora_::PhotoMemoryNeed(std::make_shared<platform::StorageFile>(UserPath(photo), kUserRoot, true));
}

// Runs work on a thread of its own while the calling thread serves the
// renderer-drawn records.
int ServeWhile(const Velmora_::DispatcherPtr& ui, const std::function<int()>& work) {
    int status = 1;
    std::thread worker([&] {
        pthread_setname_np(pthread_self(), "photo");
        try {
            status = work();
        } catch (...) {
            status = 1;
        }
        ui->Stop();
    });
    ui->Run();
    worker.join();
    ui->Shutdown();
    return status;
}

// True when output names input's file, by another path or through a link.
bool SameFile(const fs::path& input, const fs::path& output) {
    std::error_code ec;
    return fs::exists(output, ec) && fs::equivalent(input, output, ec);
}

// Runs work on `workers` threads at once, each the thread of a renderer of
// its own: the worker's renderer-drawn records run in place, and the workers
// never queue behind one another.
void RunWithOwnRenderers(size_t workers, const std::function<void(const Velmora_::DispatcherPtr&)>& work) {
    auto run = [&work] {
        pthread_setname_np(pthread_self(), "photo");
        auto renderer = std::make_shared<platform::CoreDispatcher>();
        try {
            work(renderer);
        } catch (...) {
            // Each photo reports its own failure; nothing further to tell.
        }
        renderer->Shutdown();
    };
    std::vector<std::thread> pool;
    pool.reserve(workers);
    try {
        for (size_t w = 0; w < workers; ++w) pool.emplace_back(run);
    } catch (const std::system_error&) {
        // No room for another thread: the ones made share the photos.
    }
    if (pool.empty()) run();
    for (auto& t : pool) t.join();
}

int ApplyOne(const Options& o, const morvex::OperationList& records, std::ostream& out, std::ostream& err) {
    const fs::path input = o.positional[1], output = o.positional[2];
    {
        std::error_code ec;
        if (!fs::exists(input, ec)) {
            err << "velmora: cannot read the photo " << input.string() << ": no such file\n";
            return 1;
        }
    }
    if (SameFile(input, output)) {
        err << "velmora: OUTPUT " << output.string() << " is the photo INPUT itself; the original is kept\n";
        return 2;
    }
    const auto format = FormatForExtension(output.extension().string());
    if (!format) {
        err << "velmora: unknown output extension '" << output.extension().string() << "' of " << output.string()
            << " (use .jpg, .jpeg, .png, .tif, .tiff or .bmp)\n";
        return 1;
    }
    if (o.format) {
        err << "velmora: --format applies to folders; the output extension picks the format\n";
        return 2;
    }
    auto ui = std::make_shared<platform::CoreDispatcher>();
    const Job job{&records, ui, o.quality, o.dpi};
    std::string error;
    const int status = ServeWhile(ui, [&] {
        error = ProcessPhoto(job, input, output, *format);
        return error.empty() ? 0 : 1;
    });
    if (status != 0) {
        err << "velmora: " << error << "\n";
        return 1;
    }
    out << output.string() << "\n";
    return 0;
}

int ApplyFolder(const Options& o, const morvex::OperationList& records, std::ostream& out, std::ostream& err) {
    const fs::path inDir = o.positional[1], outDir = o.positional[2];
    const Format format = *FormatForName(o.format.value_or("jpeg"));
    std::error_code ec;
    if (fs::exists(outDir, ec) && !fs::is_directory(outDir, ec)) {
        err << "velmora: " << outDir.string() << " is not a folder\n";
        return 1;
    }
    fs::create_directories(outDir, ec);
    if (!fs::is_directory(outDir, ec)) {
        err << "velmora: cannot create the folder " << outDir.string() << "\n";
        return 1;
    }
    if (fs::equivalent(inDir, outDir, ec)) {
        err << "velmora: OUTDIR must differ from INDIR, or results would replace the photos\n";
        return 2;
    }
    std::vector<fs::path> photos;
    // Error-code forms throughout: an entry that cannot be examined is skipped.
    for (fs::directory_iterator it(inDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (it->is_regular_file(entryError) && IsFolderPhoto(it->path())) photos.push_back(it->path());
    }
    if (ec) {
        err << "velmora: cannot list the folder " << inDir.string() << "\n";
        return 1;
    }
    std::sort(photos.begin(), photos.end());
    if (photos.empty()) {
        err << "velmora: no photos in " << inDir.string() << "\n";
        return 0;
    }
    // Each result under its photo's name; a second photo of the same name
    // (a.jpg, a.png) gets a number.
    std::vector<fs::path> targets;
    std::set<std::string> used;
    for (const fs::path& p : photos) {
        const std::string base = p.stem().string();
        std::string name = base + format.extension;
        for (int n = 2; used.count(Lower(name)); ++n) name = base + " (" + std::to_string(n) + ")" + format.extension;
        used.insert(Lower(name));
        targets.push_back(outDir / name);
    }

    std::mutex report;
    std::atomic<size_t> next{0}, done{0}, failed{0};
    // The headers are read on the worker pool: a folder of many photos does
    // not wait for them one after another.
    std::vector<uint64_t> needs(photos.size());
    morvex::ForEachPart(int64_t(photos.size()), 4, 0, [&](int64_t begin, int64_t end) {
        for (int64_t i = begin; i < end; ++i) needs[size_t(i)] = PhotoMemoryNeed(photos[size_t(i)]);
    });
    // Photos side by side times the parts each splits its rows into stays at
    // the core count.
    const Velmora_::FolderRunLimits limits = Velmora_::FolderRunLimitsFor(needs);
    // Photo-sized blocks come from the workers' heaps and stay there for the
    // next photo: mapping and unmapping each one takes the process's memory
    // map lock, for which the workers would wait on one another.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    Velmora_::effects::BlurScratchFromHeap() = true;
    const unsigned limitBefore = morvex::WorkerThreadLimit().exchange(limits.parts);
    struct RestoreLimit {
        unsigned value;
        ~RestoreLimit() { morvex::WorkerThreadLimit() = value; }
    } restoreLimit{limitBefore};
    Velmora_::MemoryAdmission admission(limits.budget);
    const auto tell = [&](size_t i, const std::string& error) {
        std::lock_guard<std::mutex> lock(report);
        const size_t k = ++done;
        if (error.empty()) {
            err << "velmora: [" << k << "/" << photos.size() << "] " << photos[i].filename().string() << " -> "
                << targets[i].string() << "\n";
        } else {
            ++failed;
            err << "velmora: [" << k << "/" << photos.size() << "] " << error << "\n";
        }
    };
    {
        WriteBehind writer(limits.atOnce, 2 * limits.atOnce);
        // Photos at once times the parts each splits its rows into stays at
        // the core count: a worker out of photos lends its share to the
        // splits of the photos still running, those begun included.
        morvex::CoreLoan loan;
        RunWithOwnRenderers(limits.atOnce, [&](const Velmora_::DispatcherPtr& renderer) {
            struct Leave {
                morvex::CoreLoan& loan;
                unsigned parts;
                ~Leave() { loan.Lend(parts); }
            } leave{loan, limits.parts};
            const Job job{&records, renderer, o.quality, o.dpi};
            for (size_t i = next++; i < photos.size(); i = next++) {
                const uint64_t need = needs[i];
                admission.Acquire(need);
                std::vector<uint8_t> bytes;
                const std::string error = EditPhoto(job, photos[i], targets[i], format, bytes);
                admission.Release(need);
                if (!error.empty()) {
                    tell(i, error);
                    continue;
                }
                writer.Add(photos[i], targets[i], std::move(bytes), [&tell, i](const std::string& e) { tell(i, e); });
            }
        });
        writer.Finish();
    }
    const int status = failed == 0 ? 0 : 1;
    out << outDir.string() << "\n";
    if (failed) err << "velmora: " << failed << " of " << photos.size() << " photos failed\n";
    return status;
}

}  // namespace

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kHelp;
        return 2;
    }
    // "help" is a command; as an argument it may be a file's name.
    bool help = args[0] == "help";
    for (const std::string& a : args) help = help || a == "--help" || a == "-h";
    if (help) {
        out << kHelp;
        return 0;
    }
    LearnInstalledPacks();
    if (args[0] == "effects") {
        if (args.size() != 1) {
            err << "velmora: effects takes no arguments (see velmora --help)\n";
            return 2;
        }
        out << morvex::ListEffects(morvex::EffectsCatalog::GetInstance());
        return 0;
    }
    if (args[0] != "apply") {
        err << "velmora: unknown command '" << args[0] << "' (see velmora --help)\n";
        return 2;
    }
    Options o;
    try {
        o = ParseOptions(args);
    } catch (const UsageError& e) {
        err << "velmora: " << e.what() << " (see velmora --help)\n";
        return 2;
    }
    morvex::OperationList records;
    std::string error;
    if (!LoadEdits(o.positional[0], records, error, err)) {
        err << "velmora: " << error << "\n";
        return 1;
    }
    const fs::path input = o.positional[1];
    std::error_code ec;
    if (fs::is_directory(input, ec)) return ApplyFolder(o, records, out, err);
    return ApplyOne(o, records, out, err);
}

}  // namespace velmora_cli
