/*
 * Turns a font file or a family name into a text format for Pango, registers font files for the
 * process and lists the system's font families. A file name is first resolved to a path in the
 * package or the local folder; the file is then probed with FreeType and added to a fontconfig
 * configuration of its own. A FontCollection owns that configuration, text formats share the
 * collection, and font maps are made from it. Collections read from files stay in a small cache
 * guarded by a mutex. Functions that return a status report failure as a negative code, and the
 * format and collection creators clear their output first.
 */
#include "bridge/Fonts.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <set>
#include <string>

#include "bridge/RenderLibraries.h"
#include "platform/Errors.h"
#include "platform/Storage.h"
#include "platform/Text.h"

namespace Velmora_ {

namespace fs = std::filesystem;

// Yields the single path once. After a success the next call returns OK with hasCurrent false,
// which ends the caller's loop; after a failure done_ stays false, so another call probes the file
// again.
int32_t FileFontFileEnumerator::MoveNext(bool& hasCurrent) {
    hasCurrent = false;
    current_.reset();
    if (done_) return platform::S_OK_CODE;
    std::error_code ec;
    if (!fs::is_regular_file(path_, ec)) return platform::E_FILE_NOT_FOUND_CODE;
    const RenderLibraries* render = TryRender();
    if (!render) return platform::E_FAIL_CODE;
    FT_Library lib = nullptr;
    if (render->FT_Init_FreeType(&lib) != 0) return platform::E_FAIL_CODE;
    FT_Face face = nullptr;
    // Opening face 0 is the test for a usable font: a regular file that FreeType cannot open ends
    // as a bad-format error. The face is released before the library it belongs to.
    const bool ok = render->FT_New_Face(lib, path_.c_str(), 0, &face) == 0;
    if (face) render->FT_Done_Face(face);
    render->FT_Done_FreeType(lib);
    if (!ok) return platform::E_BAD_FORMAT_CODE;
    current_ = std::make_shared<FontFile>(FontFile{path_});
    hasCurrent = true;
    done_ = true;
    return platform::S_OK_CODE;
}

// Fails before the first MoveNext and after the last one, because MoveNext clears the current file
// on entry.
int32_t FileFontFileEnumerator::GetCurrentFontFile(std::shared_ptr<FontFile>& file) const {
    file = current_;
    return current_ ? platform::S_OK_CODE : platform::E_FAIL_CODE;
}

// The key is ignored; the path was given to the loader itself.
int32_t FileFontCollectionLoader::CreateEnumeratorFromKey(const void*, uint32_t,
                                                          std::shared_ptr<FileFontFileEnumerator>& enumerator) const {
    enumerator = std::make_shared<FileFontFileEnumerator>(path_);
    return platform::S_OK_CODE;
}

// Takes ownership of config. Null stands for the system's fonts: NewFontMap then leaves the map on
// its default configuration.
FontCollection::FontCollection(FcConfig* config) : config_(config) {}

FontCollection::~FontCollection() {
    // A config was made through the loaded libraries.
    if (config_) Render().FcConfigDestroy(config_);
}

// The caller owns the returned map and must unref it. Null means the libraries are not available
// or Pango has no FreeType font map.
PangoFontMap* FontCollection::NewFontMap() const {
    const RenderLibraries* render = TryRender();
    if (!render) return nullptr;
    PangoFontMap* map = render->pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!map) return nullptr;
    // A FreeType font map of Pango is a fontconfig one.
    if (config_) render->pango_fc_font_map_set_config(reinterpret_cast<PangoFcFontMap*>(map), config_);
    return map;
}

// The caller frees the description. An empty family is left unset, so the font is matched by its
// other properties.
PangoFontDescription* TextFormat::NewDescription() const {
    const RenderLibraries& render = Render();
    PangoFontDescription* d = render.pango_font_description_new();
    const std::string fam = platform::ToUtf8(family);
    if (!fam.empty()) render.pango_font_description_set_family(d, fam.c_str());
    render.pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    render.pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    render.pango_font_description_set_stretch(d, PANGO_STRETCH_NORMAL);
    // FreeType cannot scale a face beyond 65535 pixels per em, and a failed
    // size stays cached in cairo; no renderer is that large anyway.
    const double pixels = std::isfinite(size) ? std::clamp(double(size), 0.0, 10000.0) : 1.0;
    // An absolute size is in device units rather than points: 24 pixels become 24576 Pango units.
    render.pango_font_description_set_absolute_size(d, pixels * PANGO_SCALE);
    return d;
}

namespace {

// Collections of font files already read, by path, size and write time.
// Pango keeps parts of a font file's scanned patterns for good, so reading
// the same file again for every text would grow the process without bound.
struct CollectionCache {
    std::mutex lock;
    std::list<std::pair<std::string, std::shared_ptr<FontCollection>>> entries;  // newest first
    static constexpr size_t kMaxEntries = 32;
};

CollectionCache& Cache() {
    // Never deleted, so no cached collection's destructor calls into the render libraries while
    // the process shuts down.
    static CollectionCache* cache = new CollectionCache;  // lives for the process
    return *cache;
}

// The canonical path lets different spellings of one file share an entry, and a change of size or
// write time gives a new key. Any file error gives an empty key, which makes the caller bypass the
// cache.
std::string CacheKey(const fs::path& path) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return {};
    const auto size = fs::file_size(p, ec);
    if (ec) return {};
    const auto time = fs::last_write_time(p, ec);
    if (ec) return {};
    return p.string() + '\n' + std::to_string(size) + '\n' + std::to_string(time.time_since_epoch().count());
}

// Builds a fresh configuration holding just this file. Until a FontCollection takes it over, the
// configuration belongs to this function, so the failure path destroys it by hand.
int32_t ReadFontCollection(const fs::path& path, std::shared_ptr<FontCollection>& collection) {
    FileFontCollectionLoader loader(path);
    std::shared_ptr<FileFontFileEnumerator> files;
    const uint32_t key = 0;
    int32_t hr = loader.CreateEnumeratorFromKey(&key, sizeof key, files);
    if (hr < 0) return hr;
    const RenderLibraries* render = TryRender();
    if (!render) return platform::E_FAIL_CODE;
    FcConfig* config = render->FcConfigCreate();
    if (!config) return platform::E_OUTOFMEMORY_CODE;
    int added = 0;
    for (;;) {
        bool has = false;
        // A good file takes two rounds: the first adds it, the second finds no current file and
        // leaves the loop with hr still OK.
        hr = files->MoveNext(has);
        if (hr < 0 || !has) break;
        std::shared_ptr<FontFile> file;
        if (files->GetCurrentFontFile(file) >= 0 &&
            render->FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file->path.c_str())))
            ++added;
    }
    // Covers both a failed probe, whose code is passed on, and a file that fontconfig did not
    // accept, which leaves added at 0 and gives the general failure.
    if (hr < 0 || added == 0) {
        render->FcConfigDestroy(config);
        return hr < 0 ? hr : platform::E_FAIL_CODE;
    }
    collection = std::make_shared<FontCollection>(config);
    return platform::S_OK_CODE;
}

}  // namespace

int32_t CreateFontCollectionFromFile(const fs::path& path, std::shared_ptr<FontCollection>& collection) {
    collection.reset();
    const std::string key = CacheKey(path);
    CollectionCache& cache = Cache();
    if (!key.empty()) {
        std::lock_guard<std::mutex> guard(cache.lock);
        for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it)
            if (it->first == key) {
                // Moving a hit to the front keeps the list in order of last use, so eviction at
                // the back takes the entry unused the longest. splice relinks the node and leaves
                // the iterator valid.
                cache.entries.splice(cache.entries.begin(), cache.entries, it);
                collection = it->second;
                return platform::S_OK_CODE;
            }
    }
    // Read without holding the lock, so lookups of other fonts need not wait for the file.
    // Failures are not cached, and a later call tries again.
    const int32_t hr = ReadFontCollection(path, collection);
    if (hr < 0 || key.empty()) return hr;
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.entries.emplace_front(key, collection);
    // The 33rd entry pushes out the last one. This drops just the cache's reference; text formats
    // that share the collection keep it alive.
    if (cache.entries.size() > CollectionCache::kMaxEntries) cache.entries.pop_back();
    return hr;
}

int32_t CreateTextFormatFromFontFile(const fs::path& path, const std::wstring& family, bool bold, float size,
                                     bool italic, std::shared_ptr<TextFormat>& format) {
    format.reset();
    // Checked before the file is touched. The negated comparison rejects NaN along with zero and
    // negative sizes, and isfinite rejects infinity.
    if (!(size > 0) || !std::isfinite(size)) return platform::E_INVALIDARG_CODE;
    std::shared_ptr<FontCollection> collection;
    const int32_t hr = CreateFontCollectionFromFile(path, collection);
    if (hr < 0) return hr;
    format = std::make_shared<TextFormat>(TextFormat{collection, family, bold, italic, size, "en-us"});
    return platform::S_OK_CODE;
}

int32_t CreateSystemTextFormat(const std::wstring& family, bool bold, float size, bool italic,
                               std::shared_ptr<TextFormat>& format) {
    format.reset();
    // A text format needs a size above 0.
    if (!(size > 0) || !std::isfinite(size)) return platform::E_INVALIDARG_CODE;
    // The collection has no configuration, which selects the system's fonts. The family is not
    // looked up here, so an unknown name still gives a format.
    format = std::make_shared<TextFormat>(
        TextFormat{std::make_shared<FontCollection>(), family, bold, italic, size, "en-EN"});
    return platform::S_OK_CODE;
}

// Accepts an existing file inside the package or the local folder and gives nullopt for everything
// else, including errors thrown by the platform calls.
std::optional<fs::path> ResolveFontFile(const std::wstring& name) {
    if (name.empty()) return std::nullopt;
    try {
        auto package = platform::Package::Current().InstalledLocation();
        auto local = platform::ApplicationData::Current().LocalFolder();
        std::wstring n = name;
        const fs::path asPath(platform::ToUtf8(n));
        if (asPath.is_absolute()) {
            std::error_code ec;
            if (!fs::is_regular_file(asPath, ec)) return std::nullopt;
            // An absolute path does not go through GetFile, so its containment in one of the two
            // folders is checked here.
            if (platform::IsInside(package->FsPath(), asPath) || platform::IsInside(local->FsPath(), asPath))
                return fs::weakly_canonical(asPath, ec);
            return std::nullopt;
        }
        // Seven characters are "Assets" and its separator, in either slash style and matched by
        // case. "Assets/a.ttf" is looked up in the package, "a.ttf" in the local folder.
        const bool inPackage = n.compare(0, 7, L"Assets\\") == 0 || n.compare(0, 7, L"Assets/") == 0;
        // GetFile refuses names that leave the folder.
        auto file = (inPackage ? package : local)->GetFile(n);
        if (!file || !file->Exists()) return std::nullopt;
        return file->FsPath();
    } catch (...) {
        return std::nullopt;
    }
}

// Adds the file to fontconfig's current configuration, so its families can be found by name
// without a collection. Registering the same file again succeeds without adding it twice.
bool RegisterProcessFont(const fs::path& path) {
    static std::mutex lock;
    static std::set<std::string> registered;
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(path, ec);
    if (ec || !fs::is_regular_file(file, ec)) return false;
    // Held from the check to the insert, so two threads cannot both add the same file.
    std::lock_guard<std::mutex> guard(lock);
    if (registered.count(file.string())) return true;
    const RenderLibraries* render = TryRender();
    if (!render || !render->FcInit()) return false;
    FcConfig* config = render->FcConfigGetCurrent();
    if (!config || !render->FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())))
        return false;
    // Recorded after fontconfig accepted the file, so a failed attempt can be repeated.
    registered.insert(file.string());
    // This thread's font map looks its families up again.
    if (PangoFontMap* map = render->pango_cairo_font_map_get_default();
        map && render->g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(map),
                                                  render->pango_fc_font_map_get_type()))
        render->pango_fc_font_map_config_changed(reinterpret_cast<PangoFcFontMap*>(map));
    return true;
}

// Appends to names and then sorts the whole vector, including entries the caller already had.
// Without the libraries nothing is appended.
void GetSystemFontNames(std::vector<std::wstring>& names) {
    // The system's own fonts, without the files the process registered.
    const RenderLibraries* render = TryRender();
    if (render) render->FcInit();
    FcFontSet* set = render ? render->FcConfigGetFonts(nullptr, FcSetSystem) : nullptr;
    std::set<std::wstring> seen;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* fam = nullptr;
            // Index 0 takes the first family name of each font. The string belongs to the pattern,
            // so it is copied before it is shortened.
            if (render->FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) != FcResultMatch || !fam) continue;
            std::string s(reinterpret_cast<const char*>(fam));
            if (s.size() > 2048) s.resize(2048);
            std::wstring w = platform::FromUtf8(s);
            if (w.find(L"MT Extra") != std::wstring::npos) continue;
            // One entry per family of the system.
            if (!seen.insert(w).second) continue;
            names.push_back(std::move(w));
        }
    }
    // Gives ordering by UTF-16 units, which differs from code point order above U+FFFF. U+1F600
    // becomes D83D DE00 and so sorts before U+FB01, although its code point is larger.
    auto utf16 = [](const std::wstring& s) {
        std::u16string o;
        for (wchar_t c : s) {
            const uint32_t u = uint32_t(c);
            if (u >= 0x10000) {
                o.push_back(char16_t(0xD800 + ((u - 0x10000) >> 10)));
                o.push_back(char16_t(0xDC00 + ((u - 0x10000) & 0x3FF)));
            } else {
                o.push_back(char16_t(u));
            }
        }
        return o;
    };
    // The comparison is by unit value and not by language, so capitals come before small letters:
    // "Zapf" precedes "arial".
    std::stable_sort(names.begin(), names.end(),
                     [&](const std::wstring& a, const std::wstring& b) { return utf16(a) < utf16(b); });
}

}  // namespace Velmora_
