/*
 * Keeps the collage or mirror composition on disk as a text file of escaped key and value lines,
 * with a PNG beside it when the background is the user's own picture. A change is noted on the UI
 * thread, where one low priority task takes a snapshot of the live state and hands it to the
 * thread pool for writing. Snapshot numbers keep an older write from replacing a newer one, and a
 * generation number cancels writes still waiting when the store is dropped. Loading checks each
 * line it knows and gives back either a complete composition or a reason for refusing it.
 */
#include "pages/CompositionStore.h"

#include <atomic>
#include <charconv>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>
#include <system_error>
#include <vector>

#include "app/Common/NavigationArgs.h"
#include "app/Navigation.h"
#include "bridge/Codecs.h"
#include "bridge/OperationImages.h"
#include "bridge/RuntimeAccessors.h"
#include "pages/CollagePageSupport.h"
#include "pages/CollageCellDrawing.h"
#include "platform/Diagnostics.h"
#include "platform/Storage.h"
#include "platform/Threading.h"

namespace Velmora_ {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStoreName = "composition.txt";
constexpr const char* kBackgroundName = "background.png";
// LoadComposition compares the first line with this text as a whole, so changing it makes every
// existing store unreadable.
constexpr const char* kHeader = "velmora-composition 1";

// Bumped when the store is dropped: a store already posted is then not written.
std::atomic<uint64_t> g_generation{0};
// Writes run on the pool one at a time, in the order they were captured.
std::mutex g_writeMutex;
// Each snapshot takes the next number from g_captured; the other two hold the number of the last
// text and the last picture written. They are separate because a snapshot may carry text without a
// picture.
uint64_t g_captured = 0, g_written = 0, g_pictureWritten = 0;
// The dispatcher a store is posted to and not yet run on (one at a time).
std::weak_ptr<platform::CoreDispatcher> g_pendingOn;
// True from posting a store until it starts to run, so that further changes in between post
// nothing.
bool g_storePending = false;
// The background picture last written beside the store.
const int32_t* g_writtenBackground = nullptr;

// Values are one line each: backslash, newline, carriage return and tab escaped.
std::string Escape(const std::string& s) {
    // The backslash itself has to be escaped too: the path C:\new is stored as C:\\new, or its \n
    // would be read back as a newline.
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out;
}

// The reverse of Escape. A lone backslash at the end or an unknown escape gives false, and out may
// then hold the part read so far.
bool Unescape(const std::string& s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size()) return false;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default: return false;
        }
    }
    return true;
}

std::string Number(double v) {
    std::ostringstream os;
    // The user's locale could write a decimal comma, which ParseNumber would not read back.
    os.imbue(std::locale::classic());
    // Seventeen significant digits are enough for a double to come back with exactly the same
    // value.
    os.precision(17);
    os << v;
    return os.str();
}

bool ParseNumber(const std::string& s, double& v) {
    std::istringstream is(s);
    is.imbue(std::locale::classic());
    is >> v;
    // The text must be used up to its end and the value be finite: "1.5" passes, while "1.5x",
    // "1.5 " and an empty text fail.
    return !is.fail() && is.eof() && std::isfinite(v);
}

// Takes plain decimal digits with an optional minus; a leading space or plus, trailing text and
// overflow all fail. v can change even on failure: "12a" leaves 12 in it.
bool ParseInt(const std::string& s, int32_t& v) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

// Alpha comes first, so opaque red is "FFFF0000".
std::string ColourText(const platform::Color& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", c.A, c.R, c.G, c.B);
    return buf;
}

bool ParseColour(const std::string& s, platform::Color& c) {
    if (s.size() != 8) return false;
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        unsigned v = 0;
        const auto [end, ec] = std::from_chars(s.data() + 2 * i, s.data() + 2 * i + 2, v, 16);
        // Both characters of a pair must be hex digits: "1G" stops after one and is refused.
        if (ec != std::errc() || end != s.data() + 2 * i + 2) return false;
        bytes[i] = static_cast<uint8_t>(v);
    }
    // Assigned only once all four bytes are read, so a malformed text leaves c as it was.
    c = platform::Color{bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
}

class Writer {
public:
    // Only the value is escaped. A key must hold no tab or newline, since loading splits each line
    // at its first tab.
    void Put(const std::string& key, const std::string& value) { text_ += key + "\t" + Escape(value) + "\n"; }
    void Put(const std::string& key, const std::wstring& value) { Put(key, WideToNarrow(value)); }
    void Put(const std::string& key, double value) { Put(key, Number(value)); }
    void Put(const std::string& key, int32_t value) { Put(key, std::to_string(value)); }
    const std::string& Text() const { return text_; }

private:
    std::string text_ = std::string(kHeader) + "\n";
};

}  // namespace

// The folder may not exist yet; SaveCompositionIn creates it when it writes.
fs::path CompositionFolder() { return platform::ApplicationData::Current().LocalFolder()->FsPath() / "Compositions"; }

namespace {

// Writes the picture, the text or both into the folder: a null ownBackground leaves the picture
// file alone, and writeText false leaves the text file alone. A failure returns false with the
// reason, if the caller wants one.
bool SaveCompositionIn(const fs::path& folder, const StoredComposition& stored, const PixelBuffer* ownBackground,
                       std::string* reason, bool writeText = true) {
    const CollageState& c = stored.settings;
    Writer w;
    w.Put("kind", std::string(stored.kind == CompositionKind::Mirror ? "mirror" : "collage"));
    w.Put("ratioIndex", c.ratioIndex);
    w.Put("innerBorder", c.innerBorder);
    w.Put("outerBorder", c.outerBorder);
    w.Put("cornerRadius", static_cast<double>(c.cornerRadius));
    w.Put("textureOffsetX", static_cast<double>(c.textureOffsetX));
    w.Put("textureOffsetY", static_cast<double>(c.textureOffsetY));
    w.Put("textureScaleX", static_cast<double>(c.textureScaleX));
    w.Put("textureScaleY", static_cast<double>(c.textureScaleY));
    w.Put("textureAngle", static_cast<double>(c.textureAngle));
    w.Put("fillColor", ColourText(c.fillColor));
    w.Put("borderColor", ColourText(c.borderColor));
    w.Put("texturePath", c.texturePath);
    w.Put("backgroundPath", c.backgroundPath);
    w.Put("templateText", c.templateText);
    w.Put("fillKind", c.fillKind);
    w.Put("selectedCell", c.selectedCell);
    w.Put("isFreeCollage", c.isFreeCollage ? 1 : 0);
    w.Put("ownBackground", stored.ownBackground ? 1 : 0);
    for (std::size_t i = 0; i < stored.slots.size(); ++i) {
        const StoredSlot& s = stored.slots[i];
        // Empty slots are left out. The index is part of the key, so the others keep their places:
        // with only slot 3 filled, the keys start with "slot3.".
        if (s.source.empty()) continue;
        const std::string k = "slot" + std::to_string(i) + ".";
        w.Put(k + "source", s.source);
        w.Put(k + "scale", s.scale);
        w.Put(k + "panX", s.panX);
        w.Put(k + "panY", s.panY);
        w.Put(k + "rotation", s.rotation);
        w.Put(k + "left", s.left);
        w.Put(k + "top", s.top);
        w.Put(k + "width", s.width);
        w.Put(k + "height", s.height);
        w.Put(k + "z", s.z);
    }
    try {
        fs::create_directories(folder);
        // The picture goes first, so that when it cannot be encoded or written, no new text is
        // stored that refers to it.
        if (ownBackground && ownBackground->pixels) {
            std::vector<uint8_t> png;
            if (!codecs::EncodePng(ownBackground->pixels, ownBackground->width, ownBackground->height, {}, png)) {
                if (reason) *reason = "the background picture could not be encoded";
                return false;
            }
            platform::WriteFileAtomic(folder / kBackgroundName, png.data(), png.size());
        }
        if (writeText) platform::WriteFileAtomic(folder / kStoreName, w.Text().data(), w.Text().size());
    } catch (const std::exception& e) {
        if (reason) *reason = e.what();
        return false;
    }
    return true;
}

}  // namespace

bool SaveComposition(const StoredComposition& stored, const PixelBuffer* picture, std::string* reason) {
    // CompositionFolder runs before SaveCompositionIn is entered, so its exceptions need a handler
    // here.
    try {
        return SaveCompositionIn(CompositionFolder(), stored, picture, reason);
    } catch (const std::exception& e) {
        if (reason) *reason = e.what();
        return false;
    }
}

// One malformed value refuses the whole store, so a caller never gets a half-read composition.
// Keys that are absent keep the defaults of StoredComposition, and of a repeated key the last one
// counts.
std::optional<StoredComposition> LoadComposition(std::string* reason) {
    auto fail = [reason](const std::string& why) -> std::optional<StoredComposition> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    fs::path path;
    try {
        path = CompositionFolder() / kStoreName;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    std::error_code ec;
    // The error code form makes a missing folder or file an ordinary "nothing stored" instead of
    // an exception.
    if (!fs::is_regular_file(path, ec)) return fail("no composition is stored");
    const auto size = fs::file_size(path, ec);
    if (ec) return fail("the store cannot be read");
    // Checked before reading, so an oversized file is never brought into memory.
    if (size > kMaxCompositionBytes) return fail("the store is too large");
    std::vector<uint8_t> bytes;
    if (!platform::ReadFileWhole(path, bytes)) return fail("the store cannot be read");
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return fail("the store is not a composition");

    StoredComposition stored;
    CollageState& c = stored.settings;
    bool hasKind = false;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const auto tab = line.find('\t');
        // A key with an empty value still has its tab, so a line without one is damaged.
        if (tab == std::string::npos) return fail("a line of the store has no value");
        const std::string key = line.substr(0, tab);
        std::string value;
        if (!Unescape(line.substr(tab + 1), value)) return fail("a value of the store is malformed");
        double d = 0;
        int32_t n = 0;
        // Converts to the type of the field it is given, so float and double settings share it.
        // The field is untouched when the text is no number.
        auto number = [&](auto& field) {
            if (!ParseNumber(value, d)) return false;
            field = static_cast<std::decay_t<decltype(field)>>(d);
            return true;
        };
        // Both limits are included, and the field changes only when the value lies within them.
        auto integer = [&](int32_t& field, int32_t lo, int32_t hi) {
            if (!ParseInt(value, n) || n < lo || n > hi) return false;
            field = n;
            return true;
        };
        bool ok = true;
        if (key == "kind") {
            hasKind = value == "collage" || value == "mirror";
            ok = hasKind;
            stored.kind = value == "mirror" ? CompositionKind::Mirror : CompositionKind::Collage;
        } else if (key == "ratioIndex") ok = integer(c.ratioIndex, 1, 11);
        else if (key == "innerBorder") ok = integer(c.innerBorder, 0, 1000);
        else if (key == "outerBorder") ok = integer(c.outerBorder, 0, 1000);
        else if (key == "cornerRadius") ok = number(c.cornerRadius);
        else if (key == "textureOffsetX") ok = number(c.textureOffsetX);
        else if (key == "textureOffsetY") ok = number(c.textureOffsetY);
        else if (key == "textureScaleX") ok = number(c.textureScaleX);
        else if (key == "textureScaleY") ok = number(c.textureScaleY);
        else if (key == "textureAngle") ok = number(c.textureAngle);
        else if (key == "fillColor") ok = ParseColour(value, c.fillColor);
        else if (key == "borderColor") ok = ParseColour(value, c.borderColor);
        else if (key == "texturePath") c.texturePath = NarrowToWide(value);
        else if (key == "backgroundPath") c.backgroundPath = NarrowToWide(value);
        else if (key == "templateText") c.templateText = NarrowToWide(value);
        else if (key == "fillKind") ok = integer(c.fillKind, 0, 2);
        else if (key == "selectedCell") ok = integer(c.selectedCell, -1, kCollageSlotCount - 1);
        else if (key == "isFreeCollage") {
            // The flags are stored as 0 or 1 and read through an integer first, so anything else
            // is refused.
            int32_t f = 0;
            ok = integer(f, 0, 1);
            c.isFreeCollage = f == 1;
        } else if (key == "ownBackground") {
            int32_t f = 0;
            ok = integer(f, 0, 1);
            stored.ownBackground = f == 1;
        } else if (key.rfind("slot", 0) == 0) {
            const auto dot = key.find('.');
            int32_t i = -1;
            // The key starts with "slot", so a dot is at position 4 or later and the length cannot
            // go negative. In "slot3.panX" the dot is at 5, giving index 3 and field "panX";
            // "slot.panX" has an empty index and is refused.
            if (dot == std::string::npos || !ParseInt(key.substr(4, dot - 4), i) || i < 0 || i >= kCollageSlotCount)
                return fail("a slot of the store is malformed");
            StoredSlot& s = stored.slots[i];
            const std::string field = key.substr(dot + 1);
            // An unknown field of a valid slot is passed over, whereas a slot index out of range
            // fails the load.
            if (field == "source") s.source = NarrowToWide(value);
            else if (field == "scale") ok = number(s.scale) && s.scale > 0;
            else if (field == "panX") ok = number(s.panX);
            else if (field == "panY") ok = number(s.panY);
            else if (field == "rotation") ok = number(s.rotation);
            else if (field == "left") ok = number(s.left);
            else if (field == "top") ok = number(s.top);
            else if (field == "width") ok = number(s.width) && s.width >= 0;
            else if (field == "height") ok = number(s.height) && s.height >= 0;
            else if (field == "z") ok = integer(s.z, -1000, 1000);
        }
        // Keys of a later version are passed over.
        if (!ok) return fail("the value of \"" + key + "\" is malformed");
    }
    // The kind decides which page opens the composition, so a store without it is of no use.
    if (!hasKind) return fail("the store names no composition");
    PicFramesTemplate parsed;
    // The parsed result is thrown away: this only makes sure that TakeStoredSettings can later
    // build the layout from the same text.
    if (!ParseTemplate(c.templateText, parsed)) return fail("the stored template does not parse");
    return stored;
}

bool LoadStoredBackground(PixelBuffer& out) {
    try {
        const fs::path path = CompositionFolder() / kBackgroundName;
        std::error_code ec;
        // The size is read only for a regular file, and ec is looked at last because file_size
        // sets it.
        if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxBackgroundBytes || ec) return false;
        auto file = std::make_shared<platform::StorageFile>(path, path.parent_path(), true);
        std::pair<int32_t, int32_t> size;
        // A load that reports success but leaves no pixels counts as no picture.
        return LoadOrientedImageLocked(file, 0, out, &size) && out.pixels;
    } catch (const std::exception&) {
        return false;  // no picture kept: the fill falls back to its colour
    }
}

// Takes g_writeMutex, which is not recursive, so it must not be called by code that already holds
// it.
void ForgetComposition() {
    // A write under way finishes first; a later one sees the new generation.
    std::lock_guard<std::mutex> lock(g_writeMutex);
    // Both the posted task and the queued pool write compare this number with the one they started
    // from, and stop when it differs.
    ++g_generation;
    // With the picture file removed, the same picture has to be written again by the next store.
    g_writtenBackground = nullptr;
    // Snapshots numbered so far now count as written; the next one gets a higher number and goes
    // through.
    g_written = g_pictureWritten = g_captured;
    try {
        std::error_code ec;
        const fs::path folder = CompositionFolder();
        fs::remove(folder / kStoreName, ec);
        fs::remove(folder / kBackgroundName, ec);
    } catch (const std::exception&) {
        // no local folder: nothing was stored
    }
}

std::string StoredCompositionPage() {
    std::string reason;
    auto stored = LoadComposition(&reason);
    if (!stored) {
        std::error_code ec;
        // LoadComposition fails both when nothing is stored and when the store is unusable. The
        // file's presence tells the two apart, so a first start stays silent.
        if (fs::exists(CompositionFolder() / kStoreName, ec)) {
            // A store that cannot be used is said once and dropped.
            platform::LogDiagnostic("the stored composition was not opened: " + reason);
            platform::PostNotice(L"The last collage could not be opened again.");
            ForgetComposition();
        }
        return {};
    }
    return stored->kind == CompositionKind::Mirror ? PageNames::MirrorPage : PageNames::PicFramesPage;
}

// Reads the live cells as well as the state, so it belongs on the UI thread, where
// NoteCompositionChanged runs it.
StoredComposition CaptureComposition(CompositionKind kind) {
    const CollageState& c = Collage();
    StoredComposition stored;
    stored.kind = kind;
    TakeStoredSettings(stored.settings, c);
    // A background with a catalogue path can be found again by that path; only one without it
    // needs its pixels kept beside the store.
    stored.ownBackground = c.fillKind == 2 && c.backgroundPath.empty() && c.backgroundImage.pixels;
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        const auto& slot = c.slots[i];
        auto file = std::static_pointer_cast<platform::StorageFile>(slot.source);
        // The stored slot keeps its empty source, which SaveCompositionIn takes as a sign to skip
        // it.
        if (!file) continue;
        StoredSlot& s = stored.slots[i];
        s.source = file->FsPath().wstring();
        s.scale = slot.scale;
        s.panX = slot.panX;
        s.panY = slot.panY;
        s.rotation = slot.rotation;
        // Place, size and stacking order are taken from the element on the page; without one the
        // stored slot keeps its defaults.
        if (auto cell = SlotElement(slot)) {
            s.left = cell->CanvasLeft();
            s.top = cell->CanvasTop();
            s.width = cell->Width();
            s.height = cell->Height();
            s.z = cell->CanvasZIndex();
            // The rotation on the element, where there is one, replaces the slot's own.
            if (auto t = std::dynamic_pointer_cast<ui::CompositeTransform>(cell->RenderTransform()))
                s.rotation = t->Rotation;
        }
    }
    return stored;
}

// Many changes end up in one write. The snapshot is taken when the low priority task runs, not
// when the change is noted, so twenty calls before then store the final state once.
void NoteCompositionChanged(CompositionKind kind) {
    auto dispatcher = platform::CoreDispatcher::Main();
    if (!dispatcher) return;
    // A store posted to a dispatcher that has gone never ran.
    if (g_storePending && g_pendingOn.lock() == dispatcher) return;
    g_storePending = true;
    g_pendingOn = dispatcher;
    // Taken at posting time, so a store dropped before the task runs cancels it.
    const uint64_t generation = g_generation;
    (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Low, [kind, generation] {
        // Cleared before any early return below, or no later change would ever be posted.
        g_storePending = false;
        // Without a template text there is no composition to keep.
        if (generation != g_generation || Collage().templateText.empty()) return;
        auto stored = std::make_shared<StoredComposition>(CaptureComposition(kind));
        const PixelBuffer& background = Collage().backgroundImage;
        // The picture is written again only when it is another one.
        std::shared_ptr<PixelBuffer> picture;
        // Pictures are told apart by the address of their pixels, which is compared here and never
        // read through.
        if (stored->ownBackground && background.pixels != g_writtenBackground) {
            picture = std::make_shared<PixelBuffer>(background);
            g_writtenBackground = background.pixels;
        }
        fs::path folder;
        try {
            folder = CompositionFolder();
        } catch (const std::exception& e) {
            platform::LogDiagnosticOnce("composition store", std::string("the composition could not be stored: ") + e.what());
            return;
        }
        // Numbered on the UI thread in the order of capture, because the pool may run the writes
        // in another order.
        const uint64_t order = ++g_captured;
        // The file is written on the pool: a drag never waits for the disk.
        (void)platform::RunOnThreadPool([stored, picture, folder, order, generation] {
            std::lock_guard<std::mutex> lock(g_writeMutex);
            // Checked again under the lock, as the store can be dropped while this write waits.
            if (generation != g_generation) return;
            // A newer state already written keeps its text; an older picture
            // is still the newest picture unless a newer one was written.
            const bool text = order > g_written;
            // Say snapshot 4 has a picture and 5 has only text. If 5 is written first, 4 then
            // leaves the text alone but still writes its picture.
            const bool withPicture = picture && order > g_pictureWritten;
            if (!text && !withPicture) return;
            std::string reason;
            if (SaveCompositionIn(folder, *stored, withPicture ? picture.get() : nullptr, &reason, text)) {
                // The numbers move only after a successful write, so when a newer one fails, an
                // older one still waiting may be written.
                if (text) g_written = order;
                if (withPicture) g_pictureWritten = order;
            } else {
                platform::LogDiagnosticOnce("composition store", "the composition could not be stored: " + reason);
            }
        });
    });
}

// Copies the settings that go into the text file. The slots and the background pixels are not
// among them and have to be carried over separately.
void TakeStoredSettings(CollageState& c, const CollageState& s) {
    c.ratioIndex = s.ratioIndex;
    c.innerBorder = s.innerBorder;
    c.outerBorder = s.outerBorder;
    c.cornerRadius = s.cornerRadius;
    c.textureOffsetX = s.textureOffsetX;
    c.textureOffsetY = s.textureOffsetY;
    c.textureScaleX = s.textureScaleX;
    c.textureScaleY = s.textureScaleY;
    c.textureAngle = s.textureAngle;
    c.fillColor = s.fillColor;
    c.borderColor = s.borderColor;
    c.texturePath = s.texturePath;
    c.backgroundPath = s.backgroundPath;
    c.templateText = s.templateText;
    c.fillKind = s.fillKind;
    c.selectedCell = s.selectedCell;
    c.isFreeCollage = s.isFreeCollage;
    PicFramesTemplate parsed;
    // The layout is rebuilt from the template text instead of being copied from s; if the text
    // does not parse, c keeps the layout it had.
    if (ParseTemplate(s.templateText, parsed)) CopyTemplate(c.layout, parsed);
}

}  // namespace Velmora_
