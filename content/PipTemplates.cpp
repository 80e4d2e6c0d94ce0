/*
 * Builds one flat list of picture-in-picture templates from two constant tables and hands out
 * copies of it. Rebuild empties the list and refills it, first with the built-in rows and then
 * with one template per mode of each installed pack, forming the pack file names from printf
 * patterns. Readers take the same lock and return copies, so a later rebuild cannot invalidate
 * what they hold. Before the first Rebuild, lookups find nothing.
 */
#include "content/PipTemplates.h"

#include <cstdio>

#include "effects/InstalledPacks.h"

namespace morvex {

namespace {

// Widens each char on its own without decoding, which is right for ASCII only. The names and keys
// in the tables below are all ASCII.
std::wstring AnsiToWide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

struct BuiltIn {
    int32_t mode;
    const char* front;
    const char* second;
    const char* mask;
};

// Row order decides the ids: Rebuild numbers the rows from 20000, so the eleven rows get 20000 to
// 20010. A row inserted in the middle would shift the id of every row after it.
const BuiltIn kBuiltIn[] = {
    {0, "Assets\\PIP\\pip_front_00.png", "", "Assets\\PIP\\pip_mask_00.txt"},
    {8, "Assets\\PIP\\pip_front_01.png", "", "Assets\\PIP\\pip_mask_01.txt"},
    {5, "Assets\\PIP\\pip_front_02.png", "", "Assets\\PIP\\pip_mask_02.txt"},
    {1, "Assets\\PIP\\pip_front_04.png", "Assets\\PIP\\pip_front_04_1.jpg", "Assets\\PIP\\pip_mask_04.txt"},
    {0, "Assets\\PIP\\pip_front_06.png", "Assets\\PIP\\pip_front_06_1.jpg", "Assets\\PIP\\pip_mask_06.txt"},
    {0, "Assets\\PIP\\pip_front_09.png", "Assets\\PIP\\pip_front_09_1.jpg", "Assets\\PIP\\pip_mask_09.txt"},
    {1, "Assets\\PIP\\pip_front_11.png", "Assets\\PIP\\pip_front_11_1.jpg", "Assets\\PIP\\pip_mask_11.txt"},
    {0, "Assets\\PIP\\pip_front_12.png", "", "Assets\\PIP\\pip_mask_12.txt"},
    {0, "Assets\\PIP\\pip_front_17.png", "", "Assets\\PIP\\pip_mask_17.txt"},
    {0, "Assets\\PIP\\pip_front_24.png", "", "Assets\\PIP\\pip_mask_24.txt"},
    {5, "Assets\\PIP\\pip_front_25.png", "", "Assets\\PIP\\pip_mask_25.txt"},
};

// A pack's templates follow a naming pattern per position (from 1); a few
// positions have a second picture or no front picture.
struct Exception {
    int position;
    bool noFront;
    const char* second;
};

// The length of modes also sets how many templates the pack has. The entry at index i gets the id
// firstId + i and the file position i + 1.
struct Pack {
    const char* key;
    int32_t firstId;
    const char* frontPattern;  // printf pattern taking the position
    const char* maskPattern;
    std::vector<int32_t> modes;
    std::vector<Exception> exceptions;
};

const std::vector<Pack>& Packs() {
    // From seffects13 to seffects18hr the id ranges touch: ten modes from 20133 end at 20142, and
    // seffects14 starts at 20143. One more mode in a pack that has a follower there would repeat
    // the follower's first id.
    static const std::vector<Pack> packs = {
        {"seffects11", 20101, "2-%02d-min.png", "2-%02dmask.svg", {0, 0, 1, 5, 1, 0, 0, 2, 4, 1, 0, 5}, {}},
        {"seffects13", 20133, "%d_1080x1080-min.png", "%d_mask.svg", {5, 5, 1, 9, 1, 5, 9, 1, 1, 1}, {}},
        {"seffects14", 20143, "%d_1080x1080-min.png", "%d_mask.svg", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}},
        {"seffects15", 20153, "%d_1-min.png", "%d_mask.svg", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}},
        {"seffects17hr", 20163, "p-3-%02d-min.png", "p-3-mask_%02d.svg",
         {0, 5, 0, 1, 0, 1, 5, 0, 5, 1, 1, 5, 1, 0},
         {{5, false, "p-3-05-2-min.jpg"},
          {7, false, "p-3-07-2-min.jpg"},
          {10, true, "p-3-10-min.jpg"},
          {13, false, "p-3-13-2-min.jpg"}}},
        {"seffects18hr", 20177, "pip_front_%02d.png", "pip_mask_%02d.svg",
         {1, 0, 5, 1, 1, 1, 1, 5, 1, 4, 1, 0, 1, 1, 3, 0},
         {{1, true, "pip_front_01.jpg"},
          {5, false, "pip_front_05_1.jpg"},
          {9, false, "pip_front_09_1.jpg"},
          {11, false, "pip_front_11_1.jpg"},
          {14, false, "pip_front_14_1.jpg"}}},
    };
    return packs;
}

// The pattern must hold exactly one int conversion: "2-%02d-min.png" with 3 gives "2-03-min.png".
// A result longer than 63 characters would be cut to fit the buffer.
std::string Format(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

std::wstring PackPath(const std::string& key, const std::string& file) {
    // An absent picture stays an empty path instead of becoming the path of the pack folder.
    if (file.empty()) return {};
    return AnsiToWide("Addons\\" + key + "\\" + file);
}

}  // namespace

PipTemplates& PipTemplates::GetInstance() {
    static PipTemplates instance;
    return instance;
}

void PipTemplates::Rebuild() {
    // Held for the whole refill, so readers see either the old list or the complete new one.
    std::lock_guard<std::mutex> guard(lock_);
    list_.clear();
    int32_t id = 20000;
    for (const BuiltIn& b : kBuiltIn) {
        list_.push_back({b.mode, AnsiToWide(b.front), AnsiToWide(b.second), AnsiToWide(b.mask), id++});
    }
    for (const Pack& pack : Packs()) {
        // A skipped pack leaves a gap in the ids. The other packs keep theirs, because each starts
        // from its own firstId.
        if (!IsPackInstalled(pack.key)) continue;
        for (size_t i = 0; i < pack.modes.size(); ++i) {
            const int position = static_cast<int>(i) + 1;
            std::string front = Format(pack.frontPattern, position);
            std::string second;
            for (const Exception& e : pack.exceptions) {
                if (e.position != position) continue;
                // In seffects17hr, position 10 loses its front name "p-3-10-min.png" and gets
                // "p-3-10-min.jpg" as second picture, under id 20163 + 9 = 20172.
                if (e.noFront) front.clear();
                second = e.second;
            }
            list_.push_back({pack.modes[i], PackPath(pack.key, front), PackPath(pack.key, second),
                             PackPath(pack.key, Format(pack.maskPattern, position)),
                             pack.firstId + static_cast<int32_t>(i)});
        }
    }
}

PipTemplate PipTemplates::FindById(int32_t id) const {
    std::lock_guard<std::mutex> guard(lock_);
    for (const PipTemplate& t : list_)
        if (t.id == id) return t;
    // The empty template has id 0, which no table entry uses, so a caller can tell it from a
    // match.
    return {};
}

std::vector<PipTemplate> PipTemplates::Templates() const {
    std::lock_guard<std::mutex> guard(lock_);
    return list_;
}

}  // namespace morvex
