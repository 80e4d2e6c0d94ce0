// The catalog side of EffectsCatalog: the filter categories and the five
// item lists, rebuilt from the entry table and the installed packs.
#include <algorithm>

#include "effects/EffectsCatalog.h"
#include "effects/InstalledPacks.h"

namespace morvex {

namespace {

// Selects the catalog vector that a block feeds; the switch in Rebuild does the mapping.
enum class ListKind { SpecialEffects, Filters, Frames, Sketches, Pips };

// A run of ids first..last; a single id may carry a display name.
struct Entry {
    // Both ends are included when Rebuild expands the run, so Run(1181, 1188) gives eight items; a
    // run whose first exceeds its last would give none.
    int32_t first;
    int32_t last;
    // Must not be null, because Rebuild makes a std::wstring from it. All ids of a run share it,
    // which is why a named id is written with One.
    const wchar_t* name;
};

constexpr Entry One(int32_t id, const wchar_t* name = L"") { return {id, id, name}; }
constexpr Entry Run(int32_t first, int32_t last) { return {first, last, L""}; }

// Groups entries that share a target list and a key. The order of blocks, and of entries inside
// them, becomes the order of the items in the list, so moving one changes what the getters return.
struct Block {
    ListKind list;
    // Also decides whether the block depends on a pack: a key starting with "category" is listed
    // unconditionally, any other is passed to IsPackInstalled.
    const char* key;
    std::vector<Entry> entries;
};

// Prefix test: rfind from position 0 can match nowhere but at the start, so "categoryGray" gives 0
// and "aframes3" gives npos.
bool IsCategoryKey(const std::string& key) { return key.rfind("category", 0) == 0; }

const std::vector<Block>& EntryTable() {
    using L = ListKind;
    // Built once, on the first call, with the thread-safe initialisation of a local static. It is
    // const, so repeated rebuilds start from the same entries and differ only by the installed
    // packs.
    static const std::vector<Block> table = {
        // Special effects.
        {L::SpecialEffects, "categoryGeneral", {Run(1181, 1188), One(1045, L"Frame")}},
        {L::SpecialEffects,
         "seffects1",
         {One(1013, L"Snow"),        One(1014, L"Gothic"),        One(1015, L"Paints"),     One(1016, L"Aura"),
          One(1017, L"Torn photo"),  One(1018, L"Newspaper"),     One(1019, L"Veil"),       One(1020, L"Aquarium"),
          One(1021, L"Flowers"),     One(1022, L"Embossing"),     One(1023, L"Night city"), One(1024, L"Bubbles"),
          One(1025, L"Golden"),      One(1026, L"Frost"),         One(1027, L"Fantom"),     One(1028, L"Fire"),
          One(1029, L"Pergament"),   One(1030, L"Rain"),          One(1031, L"Rain 2"),     One(1032, L"Sunny"),
          One(1033, L"Broken glass"), One(1034, L"Disco"),        One(1035, L"Glare"),      One(1036, L"Newspapers"),
          One(1037, L"Snow-frame"),  One(1038, L"Fir-tree"),      One(1039, L"Magic"),      One(1040, L"Christmas")}},
        {L::SpecialEffects,
         "seffects2",
         {One(1046, L"Heart"), One(1047, L"Coffee"), One(1049, L"Spring"), One(1050, L"Dream"), One(1051, L"Roses"),
          One(1052, L"Petals"), One(1053, L"Spring"), One(1054, L"Diamonds"), One(1055, L"In love"),
          One(1056, L"Cupids"), One(1058, L"Abstract"), One(1063, L"Holiday mood"), One(1064, L"Frame"),
          One(1065, L"Disco"), One(1066, L"Frame"), One(1068, L"Illusion"), One(1069, L"Glass")}},
        {L::SpecialEffects,
         "seffects3",
         {One(1070, L"Dust"),           One(1071, L"Soot"),           One(1072, L"Firework"),
          One(1073, L"Drops"),          One(1074, L"Puzzles 1"),      One(1075, L"Puzzles 2"),
          One(1076, L"Hotspot"),        One(1077, L"Sunny 1"),        One(1078, L"Sunny 2"),
          One(1079, L"Sunny 3"),        One(1080, L"Sunny 4"),        One(1081, L"Polarization 1"),
          One(1082, L"Polarization 2"), One(1083, L"Polarization 3"), One(1084, L"Freshness"),
          One(1085, L"Shine"),          One(1086, L"Flash"),          One(1087, L"Grass"),
          One(1088, L"Garden"),         One(1089, L"Rich"),           One(1090, L"Golden"),
          One(1091, L"Warm"),           One(1092, L"Cool"),           One(1093, L"Good morning"),
          One(1094, L"Serenity"),       One(1095, L"Star"),           One(1096, L"Dream"),
          One(1097, L"Lightning"),      One(1098, L"Phantom"),        One(1099, L"Snow"),
          One(1100, L"Rainbow"),        One(1101, L"Stream"),         One(1102, L"Bricks"),
          One(1103, L"Smoke"),          One(1104, L"Spectrum")}},
        {L::SpecialEffects, "seffects4", {One(1105), Run(1107, 1125)}},
        {L::SpecialEffects, "seffects5", {Run(1126, 1146)}},
        {L::SpecialEffects, "seffects6", {Run(1147, 1166)}},
        {L::SpecialEffects, "seffects7", {Run(1167, 1180)}},
        {L::SpecialEffects, "seffects8", {Run(1191, 1205)}},
        {L::SpecialEffects, "seffects9_3", {Run(1210, 1224)}},
        {L::SpecialEffects, "seffects12_1", {Run(1341, 1360)}},
        {L::SpecialEffects, "seffects16", {Run(1401, 1420)}},
        {L::SpecialEffects, "seffects21", {Run(1601, 1612)}},
        {L::SpecialEffects, "seffects22", {Run(1613, 1629)}},
        {L::SpecialEffects, "seffects24", {Run(1642, 1658)}},
        {L::SpecialEffects, "seffects25", {Run(1659, 1680)}},
        {L::SpecialEffects, "seffects31", {Run(1704, 1722)}},
        {L::SpecialEffects, "seffects37", {Run(1759, 1781)}},
        {L::SpecialEffects,
         "categoryGeneral",
         {One(1002, L"Flame"), One(1003, L"Heart"), One(1004, L"Hotspot"), One(1005, L"Brush"),
          One(1006, L"Watercolor"), One(1007, L"Vignette"), One(1008, L"Fabric"), One(1009, L"Rust"),
          One(1010, L"Black Frame"), One(1011, L"Scratches"), One(1012, L"Noise")}},

        // Filters.
        {L::Filters,
         "categoryCrema",
         {One(70, L"Romance"), One(38, L"Evening"), One(226, L"Emlin"), One(231, L"Nashville"), One(232, L"Reyes"),
          One(233, L"Crema"), One(234, L"Sierra"), One(235, L"Amaro"), One(236, L"Toreador"), One(238, L"Tonique")}},
        {L::Filters,
         "categoryLighter",
         {One(114, L"Lightness"), One(122, L"Style"), One(111, L"Contrasty"), One(212, L"Audacieux"),
          One(204, L"Glamouroso"), One(215, L"Souvenir"), One(115, L"G-Correction"), One(203, L"Bold"),
          One(223, L"Frescura"), One(225, L"Moderno")}},
        {L::Filters,
         "categorySunny",
         {One(33, L"In Love"), One(153, L"Treason"), One(117, L"Gold"), One(206, L"Caranada"), One(45, L"Romance"),
          One(112, L"D-Red"), One(75, L"Active day"), One(35, L"Warm"), One(211, L"Sereniteit"),
          One(120, L"Accents"), One(20, L"Summer Air"), One(58, L"Green")}},
        {L::Filters,
         "categoryTwilight",
         {One(56, L"Contrast"), One(71, L"Twilight"), One(103, L"Forward"), One(82, L"Ice"),
          One(41, L"Inspiration"), One(104, L"Rainy"), One(60, L"Lomo"), One(36, L"Old Book"),
          One(102, L"Blue lagoon"), One(22, L"Good morning"), One(18, L"Violet"), One(152, L"Sunset"), One(29)}},
        {L::Filters,
         "categoryModern",
         {One(201, L"Ternura"), One(116, L"Bold"), One(108, L"Flirt"), One(222, L"Curata"), One(227, L"Mojado"),
          One(228, L"Amanecer"), One(123, L"Blame"), One(214, L"Naturel"), One(224, L"Momento"),
          One(125, L"Loneliness"), One(220, L"Habanerra")}},
        {L::Filters,
         "categoryColorG",
         {One(105, L"1976"), One(113, L"Object"), One(86, L"Chokolate"), One(3, L"Sepia"), One(40, L"Family Film"),
          One(43, L"Gray Mood"), One(128, L"Slumber"), One(9, L"Rainbow"), One(101, L"Old portrait")}},
        {L::Filters,
         "categoryUltra",
         {One(77, L"Cold tones"), One(121, L"Extra"), One(110, L"Soft"), One(81, L"Aqua"), One(80, L"Contrast"),
          One(109, L"Apple"), One(124, L"Extra-Bright"), One(217, L"Aimer"), One(55, L"Cross-processing"),
          One(146, L"Emo"), One(205, L"Saeve"), One(107, L"Presentation"), One(140, L"Holidays")}},
        {L::Filters,
         "categoryGray",
         {One(129, L"Simple gray"), One(32, L"Old-Style"), One(1, L"Grayscale"), One(4, L"Mystique"),
          One(61, L"Black & White"), One(131, L"1890-2"), One(130, L"1890-1")}},
        {L::Filters,
         "categoryRose",
         {One(118, L"Romance"), One(202, L"Clair"), One(37, L"Old Film"), One(69, L"Pink dream"),
          One(74, L"Delicacy"), One(25, L"Pink Light"), One(79, L"Evening light"), One(216, L"Arigato"),
          One(78, L"Cruise")}},
        {L::Filters,
         "categoryDeeper",
         {One(213, L"Chaud"), One(219, L"Rose"), One(221, L"Inevitabilidad"), One(73, L"In Love"),
          One(132, L"Plume of smoke"), One(14, L"Gold powder"), One(83, L"Blue"), One(39, L"Hot")}},
        {L::Filters,
         "categoryFreak",
         {One(15, L"Invert"), One(50, L"Negative"), One(28, L"Swap channels"), One(47, L"Swap channels 2"),
          One(48, L"Swap channels 3"), One(49, L"Swap channels 4")}},
        {L::Filters,
         "categoryDuotone",
         {One(250, L"Aurora"),  One(251, L"Hot"),     One(252, L"Ice"),      One(253, L"Gold"),    One(254, L"Greengo"),
          One(255, L"Desire"),  One(256, L"Desert"),  One(257, L"Aqua"),     One(258, L"Film"),    One(259, L"Mars"),
          One(260, L"Shark"),   One(261, L"Romance"), One(262, L"Retro"),    One(263, L"1900th"),  One(264, L"Deep"),
          One(265, L"Cold"),    One(266, L"Spark"),   One(267, L"Flacco"),   One(268, L"Burst"),   One(269, L"Blue"),
          One(270, L"Caramel"), One(271, L"Serenity"), One(272, L"Capitan"), One(273, L"Avatar"), One(274, L"Flame")}},
        {L::Filters,
         "categoryOld",
         {One(6, L"Disco 80s"), One(7, L"Old style"), One(8, L"Old newspaper"), One(11, L"Behind the glass"),
          One(12, L"An old photo"), One(17, L"Stucco"), One(62, L"An Old Book"), One(126, L"Cherry Mood"),
          One(155, L"1930s"), One(156, L"1940s")}},
        {L::Filters,
         "categoryCinema",
         {One(461, L"Cinema 1"), One(462, L"Cinema 2"), One(463, L"Cinema 3"), One(464, L"Cinema 4"),
          One(465, L"Cinema 5"), One(466, L"Cinema 6"), One(467, L"Cinema 7"), One(468, L"Can"), One(469, L"Free"),
          One(470, L"Movie"), One(471, L"Mystery"), One(472, L"Bright")}},

        // Frames.
        {L::Frames, "categoryGeneral", {Run(10159, 10171), Run(1041, 1044)}},
        {L::Frames, "aframes3", {Run(10016, 10038)}},
        {L::Frames, "aframes2_1", {Run(10039, 10054), Run(10056, 10063)}},
        {L::Frames, "aframes4", {Run(10064, 10078)}},
        {L::Frames, "aframes1_1", {Run(10079, 10083), Run(10085, 10086), Run(10088, 10093)}},
        {L::Frames, "aframes5", {Run(10094, 10116)}},
        {L::Frames, "artframes2", {Run(10117, 10128)}},
        {L::Frames, "artframes3", {Run(10129, 10141)}},
        {L::Frames, "artframes4", {Run(10142, 10158)}},
        {L::Frames,
         "artframes5_1",
         {Run(10172, 10173), Run(10175, 10181), Run(10184, 10190), One(10193), Run(10195, 10199), One(10201)}},
        {L::Frames, "aframes10_2", {Run(10202, 10216)}},
        {L::Frames, "aframes11_2", {Run(10217, 10232)}},
        {L::Frames, "frames12", {Run(10233, 10243)}},
        {L::Frames, "frames13_4", {Run(10244, 10258)}},
        {L::Frames, "frames14", {Run(10259, 10273)}},
        {L::Frames, "frames15_2", {Run(10274, 10285)}},

        // Sketches, and the same entries closing the filter list.
        {L::Sketches, "categorySketch", {}},
        {L::Filters, "categorySketch", {}},

        // Picture-in-picture designs.
        {L::Pips, "categoryGeneral", {Run(20000, 20002), Run(20007, 20010)}},
        {L::Pips, "seffects11", {Run(20101, 20112)}},
        {L::Pips, "seffects13", {Run(20133, 20142)}},
        {L::Pips, "seffects14", {Run(20143, 20152)}},
        {L::Pips, "seffects15", {Run(20153, 20162)}},
        {L::Pips,
         "seffects17hr",
         {Run(20163, 20166), One(20168), Run(20170, 20171), Run(20173, 20174), One(20176)}},
        {L::Pips,
         "seffects18hr",
         {Run(20178, 20180), Run(20182, 20184), One(20186), Run(20188, 20189), Run(20191, 20192)}},
    };
    return table;
}

// The fourteen sketches, listed twice (see the table).
const std::vector<Entry>& SketchEntries() {
    // Kept in one place so that the sketch list and the tail of the filter list cannot drift
    // apart. The two "categorySketch" blocks in the table are empty, and Rebuild substitutes these
    // entries for them.
    static const std::vector<Entry> entries = {
        One(46, L"Pencil picture"), One(88, L"Color sketch"), One(89, L"Color sketch 2"), One(1804, L"Old brush"),
        One(87, L"Blue lines"),     One(1805, L"Graphite"),   One(1800, L"Pencil"),       One(1801, L"Plumbago"),
        One(1802, L"Color Draft"),  One(1951, L"Gouache"),    One(1950, L"Oil painting"), One(1900, L"Cartoon"),
        One(1803, L"Old-Style"),    One(90, L"Threshold"),
    };
    return entries;
}

// False for two filters, 217 and 219. They are still listed, so FindById and IsPlainFilter find
// them while IsAvailable answers false.
bool AvailableFlag(ListKind list, int32_t id) { return !(list == ListKind::Filters && (id == 217 || id == 219)); }

// Linear scan; the earliest match wins if an id is repeated. The pointer aims into the vector's
// storage, which Rebuild clears and refills, so callers hold lock_ and copy or test the item
// before releasing it.
const EffectsCatalogItem* FindIn(const std::vector<EffectsCatalogItem>& list, int32_t id) {
    for (const EffectsCatalogItem& item : list)
        if (item.id == id) return &item;
    return nullptr;
}

// A miss is reported as a value, not an error: callers can recognise it by the key or by id 0,
// which no table entry uses.
EffectsCatalogItem UnknownItem() { return EffectsCatalogItem{"categoryUnknown", 0, L"", false}; }

}  // namespace

// The fifteen categories are set here and Rebuild leaves them alone. Their order is independent of
// the entry table: "categorySketch" is fourth here, while its items close the filter list.
EffectsCatalog::EffectsCatalog() {
    categories_ = {
        {"categoryCrema", L"Crema"},     {"categoryLighter", L"Lighter"}, {"categorySunny", L"Sunny"},
        {"categorySketch", L"Sketch"},   {"categoryCinema", L"Cinema"},   {"categoryTwilight", L"Twilight"},
        {"categoryModern", L"Modern"},   {"categoryColorG", L"Color G"},  {"categoryUltra", L"Ultra"},
        {"categoryGray", L"Gray"},       {"categoryRose", L"Rose"},       {"categoryDeeper", L"Deeper"},
        {"categoryOld", L"Old"},         {"categoryDuotone", L"Duotone"}, {"categoryFreak", L"Freak"},
    };
    // Called without holding lock_, because Rebuild takes it and a std::mutex must not be locked
    // twice by the same thread.
    Rebuild();
}

// Walks the table in order: skips blocks of absent packs, picks the target vector and the entries,
// then pushes one item per id. It has to run again after a pack is installed or removed, since the
// lookups read these lists and not the pack state.
void EffectsCatalog::Rebuild() {
    // Held for the whole refill, so readers see the old lists or the new ones and nothing half
    // filled. IsPackInstalled runs under it and so must not call back into the catalog's locking
    // methods.
    std::lock_guard<std::mutex> guard(lock_);
    // Emptying the lists first makes repeated calls give the same result; otherwise push_back
    // below would append the items a second time.
    specialEffects_.clear();
    filters_.clear();
    frames_.clear();
    pips_.clear();
    sketches_.clear();
    for (const Block& block : EntryTable()) {
        // As a std::string, the comparison with "categorySketch" below compares text, not
        // pointers.
        const std::string key = block.key;
        // One question per pack block; the pack catalogue takes its own lock.
        if (!IsCategoryKey(key) && !IsPackInstalled(key)) continue;
        // The switch has a case for all five kinds, so the pointer is set before the loop uses it.
        // A new ListKind needs a case too, or push_back would go through null.
        std::vector<EffectsCatalogItem>* list = nullptr;
        switch (block.list) {
            case ListKind::SpecialEffects: list = &specialEffects_; break;
            case ListKind::Filters: list = &filters_; break;
            case ListKind::Frames: list = &frames_; break;
            case ListKind::Sketches: list = &sketches_; break;
            case ListKind::Pips: list = &pips_; break;
        }
        // The key alone decides, so both the Sketches and the Filters block get the fourteen
        // sketches. Both arms are const vectors, so the reference binds without a copy.
        const std::vector<Entry>& entries = key == "categorySketch" ? SketchEntries() : block.entries;
        // For example, Run(1041, 1044) pushes four items with an empty name, and One(1045,
        // L"Frame") pushes a single named one.
        for (const Entry& e : entries)
            for (int32_t id = e.first; id <= e.last; ++id)
                list->push_back(EffectsCatalogItem{key, id, e.name, AvailableFlag(block.list, id)});
    }
}

// Returns a copy made under the lock, so the result survives a later Rebuild. A sketch id such as
// 88 is in two lists; the filter item is met first and carries the same key, name and flag as the
// sketch item. An id whose pack was absent at the last Rebuild counts as unknown.
EffectsCatalogItem EffectsCatalog::FindById(int32_t id) const {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto* list : {&specialEffects_, &filters_, &frames_, &pips_, &sketches_})
        if (const EffectsCatalogItem* item = FindIn(*list, id)) return *item;
    return UnknownItem();
}

// Searches the filter categories alone, so pack keys such as "aframes3", and "categoryGeneral"
// too, give the unknown entry with an empty name.
EffectCategoryEntry EffectsCatalog::GetCategoryByKey(const std::string& key) const {
    std::lock_guard<std::mutex> guard(lock_);
    for (const EffectCategoryEntry& entry : categories_)
        if (entry.key == key) return entry;
    return EffectCategoryEntry{"categoryUnknown", L""};
}

// Answers as of the last Rebuild: 1181 is listed in any case, 1013 only if "seffects1" was
// installed then.
bool EffectsCatalog::IsSpecialEffect(int32_t id) const {
    std::lock_guard<std::mutex> guard(lock_);
    return FindIn(specialEffects_, id) != nullptr;
}

// The sketch block needs no pack, so the answer for an id does not change between rebuilds.
bool EffectsCatalog::IsSketch(int32_t id) const {
    std::lock_guard<std::mutex> guard(lock_);
    return FindIn(sketches_, id) != nullptr;
}

// Ids 1041 to 1044 are frames although their numbers lie among the special effects, so a range
// check could not replace this lookup.
bool EffectsCatalog::IsFrame(int32_t id) const {
    std::lock_guard<std::mutex> guard(lock_);
    return FindIn(frames_, id) != nullptr;
}

// The runs have gaps: 20167 is no design even with "seffects17hr" installed, because its runs go
// from 20166 to 20168.
bool EffectsCatalog::IsPip(int32_t id) const {
    std::lock_guard<std::mutex> guard(lock_);
    return FindIn(pips_, id) != nullptr;
}

// Checks the category as well as the id, because the filter list ends with the sketches: 46 is
// found there under "categorySketch" and gives false, while 217 gives true despite its unavailable
// flag.
bool EffectsCatalog::IsPlainFilter(int32_t id) const {
    std::lock_guard<std::mutex> guard(lock_);
    return std::any_of(filters_.begin(), filters_.end(), [id](const EffectsCatalogItem& item) {
        return item.id == id && item.categoryKey != "categorySketch";
    });
}

// -13 is answered up front because it appears in no list. For 217 the item's flag gives false, the
// same answer as for an unlisted id; FindById tells the two cases apart.
bool EffectsCatalog::IsAvailable(int32_t id) const {
    if (id == -13) return true;
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto* list : {&specialEffects_, &filters_, &frames_, &sketches_, &pips_})
        if (const EffectsCatalogItem* item = FindIn(*list, id)) return item->available;
    return false;
}

// Returned in the constructor's order.
std::vector<EffectCategoryEntry> EffectsCatalog::GetCategories() const {
    std::lock_guard<std::mutex> guard(lock_);
    return categories_;
}

// A copy taken under the lock, so the caller can iterate while another thread rebuilds. The
// "categoryGeneral" items are not contiguous: 1181 to 1188 and 1045 open the list, 1002 to 1012
// close it, and pack items lie between.
std::vector<EffectsCatalogItem> EffectsCatalog::GetSpecialEffects() const {
    std::lock_guard<std::mutex> guard(lock_);
    return specialEffects_;
}

// Includes the sketches at the end, and also 217 and 219, so a caller that wants usable filters
// must check the available flag.
std::vector<EffectsCatalogItem> EffectsCatalog::GetFilters() const {
    std::lock_guard<std::mutex> guard(lock_);
    return filters_;
}

// With no packs installed this holds seventeen frames: 10159 to 10171, then 1041 to 1044.
std::vector<EffectsCatalogItem> EffectsCatalog::GetFrames() const {
    std::lock_guard<std::mutex> guard(lock_);
    return frames_;
}

// With no packs installed this holds seven designs: 20000 to 20002 and 20007 to 20010.
std::vector<EffectsCatalogItem> EffectsCatalog::GetPips() const {
    std::lock_guard<std::mutex> guard(lock_);
    return pips_;
}

}  // namespace morvex
