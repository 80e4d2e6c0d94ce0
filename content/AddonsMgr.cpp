/*
 * Keeps the in-memory catalogue of content packs. The singleton's constructor turns the static
 * tables and the generated file rows into records, and a registered reader then sets their
 * installed flags. Callers look records up by key or index under a recursive lock and get copies
 * of the fields. The kind tests use key lists built beside the records and need no lock. A query
 * registered during static initialisation lets the catalogs ask for installed flags through a
 * separate seam. The reader runs at most once, so it has to be in place before Init is relied on.
 */
#include "content/AddonsMgr.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/PackFileTable.h"
#include "effects/InstalledPacks.h"

namespace morvex {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// One table row per pack. The constructor makes a record of it, and RecordKeys reads the same rows
// for the kind tests. A new sticker pack also needs its key in StickerKeys, or IsStickerPack will
// not know it.
struct PackText {
    // Decides which kind test accepts the pack; the look of the key does not. "seffects11" is a
    // PIP pack, so IsEffectPack is false for it, and "bigtextures1" is a background pack, not a
    // texture pack.
    int32_t kind;
    // Ties the pack to its generated file rows, its folder under "Addons" and its id in
    // addons.xml, so changing it cuts the pack off from files and flags already on disk.
    const char* key;
    const char* title;
    const char* description;
    // May be empty; GetIcon then returns the same empty string as for an unknown key.
    const char* icon;
};

constexpr const char* kChristmasFrames = "Decorate your Christmas and New Year photos with amazing Christmas Frames Pack.";
constexpr const char* kNewEffects = "Add a new look to your photos with pack of wonderful special effects.";
constexpr const char* kCollageBackgrounds =
    "You can make amazing collages, shapes and blends with high resolution backgrounds including nature pictures, "
    "city pictures and art backgrounds.";
constexpr const char* kPipEffects = "Wonderful picture-in-picture effects package adds more impressions to your photos";

// The records of kinds 0 to 8, in the order they are added.
const PackText kPacks[] = {
    {kAddonFrames, "frames15_2", "Handmade Frames", "Frames that look made by hand for your photos.", ""},
    {kAddonFrames, "frames14", "Marine Frames", "Frames of the sea, ships and beaches.", ""},
    {kAddonFrames, "frames13_4", "Happy Childhood", "Bright frames for photos of children.", ""},
    {kAddonFrames, "frames12", "Merry Christmas", kChristmasFrames, ""},
    {kAddonFrames, "aframes11_2", "Travelling Frames", "Frames for the photos of your journeys.",
     "addon_icon_u_frame_romantic"},
    {kAddonFrames, "aframes10_2", "Romantic Frames", "Frames for romantic photos.", "addon_icon_valentines_frames"},
    {kAddonFrames, "artframes5_1", "Wood, Glass & Steel", "Frames of wood, glass and steel.", ""},
    {kAddonFrames, "artframes4", "Art Romantic Frames", "Artistic frames for romantic photos.",
     "addon_icon_u_frame_romantic"},
    {kAddonFrames, "artframes3", "Art Holidays Frames", "Artistic frames for your holiday photos.",
     "addon_icon_u_frame_holidays"},
    {kAddonFrames, "artframes2", "Art Christmas Frames", kChristmasFrames, "addon_icon_u_frame_christmas"},
    {kAddonFrames, "aframes5", "Art Frames", "Artistic frames for any photo.", "addon_icon_artframes"},
    {kAddonFrames, "aframes4", "Valentine's Day Frames", "Frames for Valentine's Day photos.",
     "addon_icon_valentines_frames"},
    {kAddonFrames, "aframes3", "Christmas Frames", kChristmasFrames, "addon_icon_christmas_frames"},
    {kAddonFrames, "aframes2_1", "Holidays Frames", "Frames for your holiday photos.", "addon_icon_holidays_frames"},
    {kAddonFrames, "aframes1_1", "Summer Frames", "Frames for your summer photos.", "addon_icon_summer_frames"},

    {kAddonEffects, "seffects37", "Christmas Fairy", "Christmas lights and snow for your winter photos.", ""},
    {kAddonEffects, "seffects31", "Wedding Effects", kNewEffects, ""},
    {kAddonEffects, "seffects25", "Effects Bokeh", kNewEffects, ""},
    {kAddonEffects, "seffects24", "Sun and Rain", kNewEffects, ""},
    {kAddonEffects, "seffects22", "Light Effects", kNewEffects, ""},
    {kAddonEffects, "seffects21", "Spring Style", kNewEffects, ""},
    {kAddonEffects, "seffects16", "Recoloring Effects", "Effects that give your photos new colours.", ""},
    {kAddonEffects, "seffects12_1", "Sport Effects", "Effects for your sport photos.", ""},
    {kAddonEffects, "seffects9_3", "Holidays Effects", "Effects for your holiday photos.", ""},
    {kAddonEffects, "seffects8", "Impressions Effects", "Effects that add light and colour to your photos.",
     "addon_icon_special_effects_pack2"},
    {kAddonEffects, "seffects7", "Flowers Effects", "Flowers and petals over your photos.",
     "addon_icon_flowers_effects"},
    {kAddonEffects, "seffects6", "Films Effects", "Effects of old and new films.", "addon_icon_films_effects"},
    {kAddonEffects, "seffects5", "Christmas Effects", "Snow, lights and stars for your Christmas photos.",
     "addon_icon_christmas_effects"},
    {kAddonEffects, "seffects4", "Sounds of nature", "Rain, leaves and light from nature over your photos.",
     "addon_icon_special_effects_pack4"},
    {kAddonEffects, "seffects3", "Abstraction Drawing", "Abstract light and colour drawn over your photos.",
     "addon_icon_special_effects_pack3"},
    {kAddonEffects, "seffects2", "Romantic Effects", "Hearts, roses and soft light for romantic photos.",
     "addon_icon_special_effects_pack2"},
    {kAddonEffects, "seffects1", "Amazing Effects", "Snow, rain, fire, glass and more special effects.",
     "addon_icon_special_effects_pack1"},

    {kAddonBackgrounds, "backgrounds15", "Sky backgrounds", kCollageBackgrounds, ""},
    {kAddonBackgrounds, "backgrounds14", "Summer backgrounds", kCollageBackgrounds, ""},
    {kAddonBackgrounds, "backgrounds13", "Cities", kCollageBackgrounds, ""},
    {kAddonBackgrounds, "backgrounds12", "Baseball", kCollageBackgrounds, ""},
    {kAddonBackgrounds, "backgrounds11", "Basketball", kCollageBackgrounds, ""},
    {kAddonBackgrounds, "backgrounds10", "Winter", kCollageBackgrounds, ""},
    {kAddonBackgrounds, "backgrounds9", "Cities", kCollageBackgrounds, ""},
    {kAddonBackgrounds, "backgrounds8", "Sketch Backgrounds", "Backgrounds drawn in pencil.", ""},
    {kAddonBackgrounds, "backgrounds7_2", "Flags Backgrounds", "Flags of the countries of the world.", ""},
    {kAddonBackgrounds, "backgrounds6", "To Christmas", "Backgrounds for Christmas collages.", ""},
    {kAddonBackgrounds, "backgrounds5", "For men", "Backgrounds for collages for men.", ""},
    {kAddonBackgrounds, "backgrounds4", "For kids", "Bright backgrounds for children's collages.", ""},
    {kAddonBackgrounds, "backgrounds3", "Flags Backgrounds", "Flags of the countries of the world.", ""},
    {kAddonBackgrounds, "backgrounds2", "Streets Backgrounds", "Streets of the cities of the world.", ""},
    {kAddonBackgrounds, "backgrounds1_1", "Backgrounds", kCollageBackgrounds, ""},
    {kAddonBackgrounds, "bigtextures1", "Collage Backgrounds", "Large backgrounds for your collages.",
     "addon_icon_backgrounds"},

    {kAddonTextures, "textures9", "Glamour backgrounds", "Glamorous textures for brushes and collages.", ""},
    {kAddonTextures, "textures8", "Birthday backgrounds", "Textures for birthday pictures.", ""},
    {kAddonTextures, "textures7", "Art Flowers", "Flowers drawn as art textures.", "addon_icon_flowers_textures"},
    {kAddonTextures, "textures6", "Flowers Textures", "Textures of flowers.", "addon_icon_flowers_textures"},
    {kAddonTextures, "textures5", "Romantic Textures", "Textures for romantic pictures.",
     "addon_icon_romantic_textures"},
    {kAddonTextures, "textures4", "Christmas Textures", "Textures for Christmas pictures.",
     "addon_icon_christmas_textures"},
    {kAddonTextures, "textures3", "Textures Pack 3", "51 textures", "addon_icon_textures_pack3"},
    {kAddonTextures, "textures2", "Textures Pack 2", "", ""},

    {kAddonStickers, "stickers12", "Love You", "Stickers of hearts and love.", ""},
    {kAddonStickers, "stickers10", "Have a Rest", "Stickers for your days off.", ""},
    {kAddonStickers, "stickers9", "Stickers 2015", "Stickers for the new year.", ""},
    {kAddonStickers, "stickers8", "Love and be loved", "Stickers of hearts and love.", ""},
    {kAddonStickers, "stickers7_2", "Holidays Pack", "Stickers for your holidays.", ""},
    {kAddonStickers, "stickers6", "Life is good", "Cheerful stickers for every day.", ""},
    {kAddonStickers, "stickers5_2", "Travel", "Stickers for the photos of your journeys.",
     "addon_icon_romantic_stickers"},
    {kAddonStickers, "stickers4", "Romantic Stickers", "Romantic stickers for your photos.",
     "addon_icon_romantic_stickers"},
    {kAddonStickers, "stickers2_1", "Halloween Stickers", "Pumpkins, ghosts and bats for Halloween.",
     "addon_icon_stickers_pack2"},
    {kAddonStickers, "stickers3", "Christmas Stickers", "Trees, stars and gifts for Christmas.",
     "addon_icon_christmas_stickers"},
    {kAddonStickers, "stickers1_1", "Stickers Mix", "A mix of stickers for every photo.", "addon_icon_stickers_pack1"},

    {kAddonFonts, "fonts1_1", "Fonts Pack",
     "Pack of additional free fonts. Let's make astonishing captions, memes and text labels on your photos.", ""},
    {kAddonFonts, "fonts2", "Fonts Pack II",
     "Additional fonts pack includes: Army Stencil, Harbour, Quill, Marker, Lantern and Bramble.", ""},
    {kAddonFonts, "fonts3", "Fonts Pack III",
     "Additional fonts pack includes: Beacon, Copperplate, Driftwood, Ember, Fathom, Gable, Hearth, Ironwood and "
     "Juniper.",
     ""},
    {kAddonFonts, "fonts4_1", "Script Fonts",
     "Amazing collection of script fonts, includes: Swanquill, Ribbon, Loop, Flourish, Inkwell, Calligraph, "
     "Garland, Meadow, Curl, Velvet, Willow, Monogram and Sonnet.",
     ""},
    {kAddonFonts, "fonts5", "Cyrillic Fonts", "Additional pack of Cyrillic fonts for your messages and labels.", ""},
    {kAddonFonts, "fonts6", "Arabic Fonts", "Additional pack of Arabic fonts for your messages and labels.", ""},
    {kAddonFonts, "fonts7", "Holidays Fonts", "Festive fonts for your holiday captions.", ""},

    {kAddonPip, "seffects11", "PIP-Effects-Freshness", kPipEffects, ""},
    {kAddonPip, "seffects13", "PIP-Effects-Devices", kPipEffects, ""},
    {kAddonPip, "seffects14", "PIP-Effects-Mirrors", kPipEffects, ""},
    {kAddonPip, "seffects15", "PIP-Effects Summer Fun", kPipEffects, ""},
    {kAddonPip, "seffects17hr", "PIP-Effects-Bubbles", kPipEffects, ""},
    {kAddonPip, "seffects18hr", "PIP-Effects-2016", kPipEffects, ""},
};

// One row per sticker set. A size of 0 makes AddStickerSet mark the set installed from the start,
// so it needs no entry in addons.xml and no folder.
struct StickerSetText {
    const char* key;
    const char* title;
    int32_t size;  // 0: built in
};

// The order matters: StickerSetFiles derives file names and item counts from a set's position
// here. Inserting or moving a row changes the expected files of the sets after it, so new sets
// belong at the end.
const StickerSetText kStickerSets[] = {
    {"thanksgiving_day", "Thanksgiving Day", 1843200}, {"monster_dolls", "Monster Dolls", 2150400},
    {"helloween", "Helloween", 1945600},               {"helloween_kids", "Helloween Kids", 1740800},
    {"steampunk", "Steampunk", 2252800},               {"simple", "Simple", 1024000},
    {"hairstyle", "Hairstyle", 1638400},               {"glasses", "Glasses", 1228800},
    {"crazy_summer", "Crazy Summer", 1945600},         {"pirates", "Pirates", 2048000},
    {"demons", "Demons", 1843200},                     {"animal2", "Animals", 2355200},
    {"summer", "Summer", 1536000},                     {"hats", "Hats", 1331200},
    {"mood", "Mood", 1126400},                         {"zombie", "Zombie", 2048000},
    {"nature", "Nature", 1740800},                     {"beard", "Beard", 1228800},
    {"mustache", "Mustache", 1024000},                 {"neon", "Neon", 1433600},
    {"monsters", "Monsters", 2150400},                 {"love", "Love", 0},
    {"half_face", "Half face", 0},                     {"hair", "Hair", 1638400},
    {"eyes", "Eyes", 0},                               {"ears", "Ears", 1126400},
    {"robot", "Robot", 0},                             {"aqua_animal", "Aqua animal", 1945600},
    {"military", "Military", 0},                       {"fantasy_animal", "Fantasy animal", 2252800},
    {"animal", "Animal", 0},                           {"art", "Art", 0},
    {"flags", "Flags", 2457600},
};

// The key lists of the kind tests; all but the sticker packs' are the
// records' keys of that kind.
const std::vector<std::string>& RecordKeys(int32_t kind) {
    // Built once from kPacks, one list per kind, each in table order. The outer vector ends at
    // kAddonPip and neither the fill nor the lookup checks its index, so a record or caller with a
    // higher kind would reach past the end.
    static const std::vector<std::vector<std::string>> byKind = [] {
        std::vector<std::vector<std::string>> keys(kAddonPip + 1);
        for (const PackText& p : kPacks) keys[size_t(p.kind)].push_back(p.key);
        return keys;
    }();
    return byKind[size_t(kind)];
}
const std::vector<std::string>& TextureKeys() { return RecordKeys(kAddonTextures); }
const std::vector<std::string>& BackgroundKeys() { return RecordKeys(kAddonBackgrounds); }
const std::vector<std::string>& FrameKeys() { return RecordKeys(kAddonFrames); }
const std::vector<std::string>& EffectKeys() { return RecordKeys(kAddonEffects); }
const std::vector<std::string>& FontKeys() { return RecordKeys(kAddonFonts); }
const std::vector<std::string>& PipKeys() { return RecordKeys(kAddonPip); }
// Written out by hand, not taken from the records. "stickers11", "stickers13_1" and "stickers14"
// have no row in kPacks, so IsStickerPack accepts them while GetStickerPackKeys, which walks the
// records, does not list them.
const std::vector<std::string>& StickerKeys() {
    static const std::vector<std::string> k = {"stickers1_1", "stickers2_1", "stickers3",  "stickers4",
                                               "stickers5_2", "stickers6",   "stickers7_2", "stickers8",
                                               "stickers9",   "stickers10",  "stickers11", "stickers12",
                                               "stickers13_1", "stickers14"};
    return k;
}
const std::vector<std::string>& StickerSetKeys() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> keys;
        for (const StickerSetText& s : kStickerSets) keys.push_back(s.key);
        // This key and the next have no row in kStickerSets: IsStickerSet accepts them, but
        // GetStickerSetKeys does not list them and GetPackFiles adds no files for them.
        keys.push_back("art2");
        keys.push_back("art3");
        return keys;
    }();
    return k;
}

// A sticker set's file names (their sizes are not kept): thumbnails from
// "1.jpg" (or "1-min.jpg") upward, then one layer image per item named by
// set number, item, layer and its corners, a few with a blend word.
std::vector<std::string> StickerSetFiles(const std::string& key) {
    std::vector<std::string> names;
    for (size_t set = 0; set < std::size(kStickerSets); ++set) {
        if (key != kStickerSets[set].key) continue;
        // The set number is the row's position counted from 1, and the item count cycles through
        // 8, 10, 12, 14 and 16. "thanksgiving_day" is row 0, so it is set 1 with 8 items and 16
        // names; "monster_dolls" is set 2 with 10 items and "-min.jpg" thumbnails.
        const int number = static_cast<int>(set) + 1, items = 8 + static_cast<int>(set % 5) * 2;
        for (int i = 1; i <= items; ++i) names.push_back(std::to_string(i) + (set % 2 ? "-min.jpg" : ".jpg"));
        for (int i = 1; i <= items; ++i) {
            // For set 1, item 1 this gives 137, 103, 1048 and 710, hence
            // "a1-1-1_137_103_1048_710.png". Item 4 is the first multiplied one:
            // "a1-4-1_248_172_1159_779_multiply.jpg".
            const int x1 = 100 + 37 * i, y1 = 80 + 23 * i, x2 = x1 + 900 + 11 * number, y2 = y1 + 600 + 7 * number;
            const bool multiply = i % 4 == 0;
            names.push_back("a" + std::to_string(number) + "-" + std::to_string(i) + "-1_" + std::to_string(x1) + "_" +
                            std::to_string(y1) + "_" + std::to_string(x2) + "_" + std::to_string(y2) +
                            (multiply ? "_multiply.jpg" : ".png"));
        }
    }
    return names;
}

bool Contains(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The generated rows of one pack, in order (the table is grouped once).
const std::vector<const PackFileRow*>& RowsOf(const std::string& key) {
    // The map is allocated once and never freed, so references into it stay valid until the
    // process ends.
    static const auto* const byPack = [] {
        auto* rows = new std::unordered_map<std::string_view, std::vector<const PackFileRow*>>;
        // A row with a null key ends the table. The map holds views of the rows' keys and pointers
        // to the rows, not copies, so the table has to outlive it.
        for (const PackFileRow* r = kPackFileRows; r->key; ++r) (*rows)[r->key].push_back(r);
        return rows;
    }();
    // Gives unknown keys a lasting empty list to refer to, since the function returns a reference.
    static const std::vector<const PackFileRow*> kNone;
    const auto it = byPack->find(key);
    return it == byPack->end() ? kNone : it->second;
}

// A function-local static, so it exists as soon as someone asks for it, whatever the order of
// static initialisation. It has its own mutex because a reader can be registered before the
// manager, and so before lock_, exists.
AddonsXmlReader& Reader() {
    static AddonsXmlReader reader;
    return reader;
}
std::mutex& ReaderLock() {
    static std::mutex m;
    return m;
}

// The catalogs ask through the installed-pack seam; answering it here builds
// the catalogue on the first question.
const bool kSeamRegistered = [] {
    AnswerPackQueriesFromAddonsMgr();
    return true;
}();

}  // namespace

void AnswerPackQueriesFromAddonsMgr() {
    // The instance is fetched when a question comes, not when the query is registered.
    // Registration happens during static initialisation, and building the manager then would run
    // Init before main could supply a reader.
    SetPackInstalledQuery([](const std::string& key) { return CAddonsMgr::GetInstance().IsInstalled(key); });
}

// Both addresses end in a slash because GetPackUrl appends the pack name directly. The second must
// not contain the first, or GetPackUrl would take a second address for a first one and offer it
// again.
const char* const CAddonsMgr::kFirstBaseAddress = "https://packs.velmora.example/addons/";
const char* const CAddonsMgr::kSecondBaseAddress = "https://packs-mirror.velmora.example/addons/";

// The manager is built on the first call, once even with several threads. Its constructor may run
// the reader, so a reader must work on the manager it is handed: calling GetInstance from there
// would re-enter an unfinished initialisation.
CAddonsMgr& CAddonsMgr::GetInstance() {
    (void)kSeamRegistered;
    static CAddonsMgr mgr;
    return mgr;
}

// Only stores the reader. If the manager may already exist, Init must be called afterwards to run
// it; once a reader has run, a later one is never called.
void CAddonsMgr::SetAddonsXmlReader(AddonsXmlReader reader) {
    std::lock_guard<std::mutex> guard(ReaderLock());
    Reader() = std::move(reader);
}

// Records come first and Init last, because SetInstalled ignores keys that have no record yet.
// Packs keep their table order and the sticker sets follow, which fixes the indexes that GetKey
// and the other index lookups use.
CAddonsMgr::CAddonsMgr() : lock_(std::make_unique<std::recursive_mutex>()) {
    for (const PackText& p : kPacks) {
        std::vector<const char*> names;
        std::vector<int32_t> sizes;
        int64_t total = 0;
        for (const PackFileRow* r : RowsOf(p.key)) {
            names.push_back(r->name);
            sizes.push_back(r->size);
            total += r->size;
        }
        // The sum is kept in 64 bits and capped at 2147483647, the largest int32_t. A pack without
        // generated rows ends up with size 0, which AddPack treats as installed.
        const int32_t size = total > 0x7fffffff ? 0x7fffffff : static_cast<int32_t>(total);
        AddPack(p.kind, p.key, p.title, p.description, p.icon, "", names.data(), sizes.data(),
                static_cast<int32_t>(names.size()), size);
    }
    for (const StickerSetText& s : kStickerSets) AddStickerSet(s.key, s.title, s.size);
    Init();
}

CAddonsMgr::~CAddonsMgr() {
    lock_.reset();
    packs_.clear();
}

// Runs the registered reader at most once. Without a reader it returns with xmlRead_ still false,
// so a later call can do the work after one is registered. The reader runs with lock_ held; it can
// still call SetInstalled and the getters because the mutex is recursive.
void CAddonsMgr::Init() {
    Guard guard(*lock_);
    if (xmlRead_) return;
    AddonsXmlReader reader;
    {
        // The reader is copied out and this lock released before the call, so a long read does not
        // block SetAddonsXmlReader.
        std::lock_guard<std::mutex> g(ReaderLock());
        reader = Reader();
    }
    if (!reader) return;
    // Set before the call, so a reader that itself leads back to Init does not start a second
    // read. It also stays set if the reader throws.
    xmlRead_ = true;
    reader(*this);
}

// Changes nothing, yet still waits while another thread holds lock_, for instance during a read in
// Init.
bool CAddonsMgr::Reserved1() {
    Guard guard(*lock_);
    return true;
}

bool CAddonsMgr::Reserved2() { return false; }

void CAddonsMgr::Reserved3() { Guard guard(*lock_); }

// Linear search for an exact key; the first match wins and an unknown key gives null. The pointer
// leads into packs_, so callers hold lock_ for as long as they use it and copy fields out before
// releasing it.
const AddonPack* CAddonsMgr::Find(const std::string& key) const {
    for (const AddonPack& p : packs_)
        if (p.key == key) return &p;
    return nullptr;
}

AddonPack* CAddonsMgr::Find(const std::string& key) {
    for (AddonPack& p : packs_)
        if (p.key == key) return &p;
    return nullptr;
}

// Index slots answer nothing for an index outside the records.
const AddonPack* CAddonsMgr::At(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= packs_.size()) return nullptr;
    return &packs_[static_cast<size_t>(index)];
}

// An unknown key reads as not installed, so callers cannot tell it from a known pack that is
// missing.
bool CAddonsMgr::IsInstalled(const std::string& key) {
    Guard guard(*lock_);
    const AddonPack* p = Find(key);
    return p && p->installed;
}

// Unknown keys are dropped silently, so addons.xml may name packs that have no record. Only the
// flag in memory changes: nothing is written to disk and no catalog is rebuilt here.
void CAddonsMgr::SetInstalled(const std::string& key, bool value) {
    Guard guard(*lock_);
    if (AddonPack* p = Find(key)) p->installed = value;
}

// Counts sticker sets as well as packs. Valid indexes for GetKey, GetTitleAt and GetIconAt run
// from 0 to one less than this.
int32_t CAddonsMgr::Count() {
    Guard guard(*lock_);
    return static_cast<int32_t>(packs_.size());
}

// Gives 0 both for an unknown key and for a built-in sticker set such as "love", so 0 alone does
// not show whether the key exists.
int32_t CAddonsMgr::GetSize(const std::string& key) {
    Guard guard(*lock_);
    const AddonPack* p = Find(key);
    return p ? p->size : 0;
}

std::string CAddonsMgr::GetSizeText(const std::string& key) {
    Guard guard(*lock_);
    const AddonPack* p = Find(key);
    return p ? p->sizeText : std::string();
}

std::string CAddonsMgr::GetKey(int32_t index) {
    Guard guard(*lock_);
    const AddonPack* p = At(index);
    return p ? p->key : std::string();
}

// Steps through the download addresses. An empty current gives the first address, a current
// holding the first base gives the second, and anything else, the second address included, gives
// an empty string that ends the sequence. The key is not checked against the records.
std::string CAddonsMgr::GetPackUrl(const std::string& key, const std::string& current) {
    // This one pack's remote name differs from its key; its local folder and file rows still use
    // the key.
    const std::string name = key == "seffects1" ? "aseffects1" : key;
    if (current.empty()) return kFirstBaseAddress + name;
    if (current.find(kFirstBaseAddress) != std::string::npos) return kSecondBaseAddress + name;
    return std::string();
}

std::string CAddonsMgr::GetTitle(const std::string& key) {
    Guard guard(*lock_);
    const AddonPack* p = Find(key);
    return p ? p->title : std::string();
}

std::string CAddonsMgr::GetTitleAt(int32_t index) {
    Guard guard(*lock_);
    const AddonPack* p = At(index);
    return p ? p->title : std::string();
}

// Empty for sticker sets as well as for unknown keys, since AddStickerSet fills in no description.
std::string CAddonsMgr::GetDescription(const std::string& key) {
    Guard guard(*lock_);
    const AddonPack* p = Find(key);
    return p ? p->description : std::string();
}

std::string CAddonsMgr::GetIcon(const std::string& key) {
    Guard guard(*lock_);
    const AddonPack* p = Find(key);
    return p ? p->icon : std::string();
}

std::string CAddonsMgr::GetIconAt(int32_t index) {
    Guard guard(*lock_);
    const AddonPack* p = At(index);
    return p ? p->icon : std::string();
}

// Appends to out without clearing it, and adds nothing for an unknown key. It takes no lock
// because it never touches packs_.
void CAddonsMgr::GetPackFiles(const std::string& key, std::vector<AddonPackFile>& out, bool withPaths) {
    // Built-in tables only: the generated rows and the sticker sets' names.
    if (Contains(StickerSetKeys(), key)) {
        // Size -1 marks a size that is not known. The names stay bare even when withPaths is set.
        for (std::string& name : StickerSetFiles(key)) out.push_back(AddonPackFile{std::move(name), -1});
        return;
    }
    // With withPaths, a row of "frames14" gets "Addons/frames14/" in front of its name; without
    // it, the caller joins the folder itself, as the command line's folder check does.
    for (const PackFileRow* r : RowsOf(key))
        out.push_back(AddonPackFile{withPaths ? "Addons/" + key + "/" + r->name : std::string(r->name), r->size,
                                    r->hash, true});
}

// IsInstalled locks again inside the loop, which works only because the mutex is recursive.
// Holding it throughout keeps the flags from changing between keys. An empty list gives true, and
// a key without a record gives false.
bool CAddonsMgr::AllInstalled(const std::vector<std::string>& keys) {
    Guard guard(*lock_);
    for (const std::string& key : keys)
        if (!IsInstalled(key)) return false;
    return true;
}

bool CAddonsMgr::HasMissingEffectPacks() { return !AllEffectPacksInstalled(); }
bool CAddonsMgr::HasMissingFramePacks() { return !AllFramePacksInstalled(); }

// Looks at these three texture packs only; the others may be absent without making this true. The
// lock is taken anew for each key, not held over the loop.
bool CAddonsMgr::HasMissingTexturePacks() {
    for (const char* key : {"textures3", "textures4", "textures5"})
        if (!IsInstalled(key)) return true;
    return false;
}

bool CAddonsMgr::HasMissingStickerPacks() {
    for (const std::string& key : StickerKeys())
        if (!IsInstalled(key)) return true;
    return false;
}

bool CAddonsMgr::HasMissingPipPacks() { return !AllPipPacksInstalled(); }
bool CAddonsMgr::HasMissingStickerSets() { return !AllStickerSetsInstalled(); }
bool CAddonsMgr::AllEffectPacksInstalled() { return AllInstalled(EffectKeys()); }

bool CAddonsMgr::AllFramePacksInstalled() {
    // A copy, because FrameKeys returns the shared static list that IsFramePack also searches.
    std::vector<std::string> keys = FrameKeys();
    // "artframes5_1" does not count here: with all other frame packs installed the answer is true
    // even if this one is absent. IsFramePack still accepts it.
    keys.erase(std::remove(keys.begin(), keys.end(), "artframes5_1"), keys.end());
    return AllInstalled(keys);
}

bool CAddonsMgr::AllPipPacksInstalled() { return AllInstalled(PipKeys()); }
bool CAddonsMgr::AllStickerSetsInstalled() { return AllInstalled(StickerSetKeys()); }

// This and the kind tests below search the fixed key lists, so they say what a key is, not whether
// the pack is installed, and they need no lock.
bool CAddonsMgr::IsTexturePack(const std::string& key) { return Contains(TextureKeys(), key); }
bool CAddonsMgr::IsBackgroundPack(const std::string& key) { return Contains(BackgroundKeys(), key); }
bool CAddonsMgr::IsFramePack(const std::string& key) { return Contains(FrameKeys(), key); }
bool CAddonsMgr::IsEffectPack(const std::string& key) { return Contains(EffectKeys(), key); }
bool CAddonsMgr::IsFontPack(const std::string& key) { return Contains(FontKeys(), key); }
bool CAddonsMgr::IsStickerPack(const std::string& key) { return Contains(StickerKeys(), key); }
bool CAddonsMgr::IsPipPack(const std::string& key) { return Contains(PipKeys(), key); }
bool CAddonsMgr::IsStickerSet(const std::string& key) { return Contains(StickerSetKeys(), key); }

std::string CAddonsMgr::FormatSize(int32_t bytes) {
    static const char* const units[] = {"bytes", "KB", "MB", "GB", "TB"};
    double x = static_cast<double>(bytes);
    size_t unit = 0;
    // The comparison is strict, so 1024 stays "1024.00 bytes" and 1025 becomes "1.00 KB". The
    // second test keeps the index inside units. Negative values are never scaled.
    while (x > 1024.0 && unit + 1 < std::size(units)) {
        x *= 1.0 / 1024.0;
        ++unit;
    }
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%4.2f %s", x, units[unit]);
    return buffer;
}

// Takes no lock; the constructor calls it before the instance is available to others. Duplicate
// keys are not checked, and Find would only ever reach the first of them.
void CAddonsMgr::AddPack(int32_t kind, const std::string& key, const std::string& title,
                         const std::string& description, const std::string& icon, const std::string& sizeText,
                         const char* const* fileNames, const int32_t* fileSizes, int32_t fileCount, int32_t size) {
    AddonPack pack;
    pack.kind = kind;
    pack.key = key;
    pack.size = size;
    pack.title = title;
    pack.description = description;
    pack.icon = icon;
    // The constructor passes an empty text, so the text shown for a table pack is worked out from
    // its summed size.
    pack.sizeText = sizeText.empty() ? FormatSize(size) : sizeText;
    // Nothing to download means already there. This is the starting value, which the reader may
    // change later through SetInstalled.
    pack.installed = size == 0;
    // The null tests matter if a caller passes a count without its arrays; the record then simply
    // has no files.
    for (int32_t i = 0; i < fileCount && fileNames && fileSizes; ++i)
        pack.files.push_back(AddonPackFile{fileNames[i], fileSizes[i]});
    packs_.push_back(std::move(pack));
}

// Leaves description, icon, size text and files unset. The file names of a set come from
// StickerSetFiles on request, not from its record.
void CAddonsMgr::AddStickerSet(const std::string& key, const std::string& title, int32_t size) {
    AddonPack pack;
    pack.kind = kAddonStickerSet;
    pack.key = key;
    pack.size = size;
    pack.title = title;
    pack.installed = size == 0;
    packs_.push_back(std::move(pack));
}

// Appends in index order, packs first and then sticker sets, whether installed or not. Existing
// entries in out are kept.
void CAddonsMgr::GetAllKeys(KeyList& out) {
    Guard guard(*lock_);
    for (const AddonPack& p : packs_) out.push_back(p.key);
}

// A fixed choice of effect packs in a fixed order, independent of the installed flags.
void CAddonsMgr::GetPackKeySetA(KeyList& out) {
    for (const char* key : {"seffects21", "seffects22", "seffects24", "seffects25", "seffects31", "seffects37"})
        out.push_back(key);
}

// Another fixed list, mixing PIP, background and effect packs, so its keys do not share one kind.
void CAddonsMgr::GetPackKeySetB(KeyList& out) {
    for (const char* key : {"seffects15", "seffects11", "seffects14", "backgrounds1_1", "seffects13", "backgrounds2",
                            "seffects8", "seffects2", "seffects7"})
        out.push_back(key);
}

// Background packs and sticker sets fall to the default and add nothing; GetBackgroundPackKeys and
// GetStickerSetKeys list those. An unknown kind also leaves out untouched.
void CAddonsMgr::GetKeysOfKind(int32_t kind, KeyList& out) {
    switch (kind) {
        case kAddonEffects: GetEffectPackKeys(out); break;
        case kAddonFrames: GetFramePackKeys(out); break;
        case kAddonTextures: GetTexturePackKeys(out); break;
        case kAddonFonts: GetFontPackKeys(out); break;
        case kAddonStickers: GetStickerPackKeys(out); break;
        case kAddonPip: GetPipPackKeys(out); break;
        default: break;
    }
}

// Selects by the kind stored in the record, so the result holds only keys that have one, in table
// order, whatever their installed flag.
void CAddonsMgr::KeysOf(int32_t kind, KeyList& out) {
    Guard guard(*lock_);
    for (const AddonPack& p : packs_)
        if (p.kind == kind) out.push_back(p.key);
}

void CAddonsMgr::GetEffectPackKeys(KeyList& out) { KeysOf(kAddonEffects, out); }
void CAddonsMgr::GetFramePackKeys(KeyList& out) { KeysOf(kAddonFrames, out); }
void CAddonsMgr::GetTexturePackKeys(KeyList& out) { KeysOf(kAddonTextures, out); }
void CAddonsMgr::GetBackgroundPackKeys(KeyList& out) { KeysOf(kAddonBackgrounds, out); }
void CAddonsMgr::GetFontPackKeys(KeyList& out) { KeysOf(kAddonFonts, out); }
void CAddonsMgr::GetStickerPackKeys(KeyList& out) { KeysOf(kAddonStickers, out); }

// Selects by key list instead of stored kind. PipKeys is itself built from the records of kind
// kAddonPip, so the result is the same as KeysOf would give.
void CAddonsMgr::GetPipPackKeys(KeyList& out) {
    Guard guard(*lock_);
    for (const AddonPack& p : packs_)
        if (IsPipPack(p.key)) out.push_back(p.key);
}

// Walks the records, so a key known to IsStickerSet but without a record is left out. Built-in
// sets are included.
void CAddonsMgr::GetStickerSetKeys(KeyList& out) {
    Guard guard(*lock_);
    for (const AddonPack& p : packs_)
        if (IsStickerSet(p.key)) out.push_back(p.key);
}

}  // namespace morvex
