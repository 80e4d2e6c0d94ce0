/*
 * Turns a fixed table of colour texts into packed 32-bit values once, then serves them by
 * position. The constructor parses the texts in table order, so a text's place in the table is its
 * index in the vector and GetColor needs only a range check and a read. The vector is never
 * changed after construction and callers get const access, so threads can read it without a lock.
 */
#include "content/ColorPalette.h"

#include <iterator>

namespace {

// Stored format: records keep colours as indexes into this list, so the
// order and the values never change. Six values appear twice on purpose.
const char* const kColorTexts[] = {
    "#ffffffff", "#ff000000", "#ff2c0001", "#ff5f0000", "#ff910000", "#ffc20000", "#fff00001", "#fffe0000", "#ffff2526", "#ffff5354",
    "#fffe8081", "#ffffaaa8", "#ffffd6d4", "#ff2d0600", "#ff611600", "#ff922400", "#ffc33600", "#fff24500", "#ffff5500", "#ffff731e",
    "#ffff8f50", "#fffead80", "#ffffad7b", "#ffffc5a7", "#ff2d0d00", "#ff612701", "#ff923e00", "#ffc25400", "#fff26b00", "#fffe8100",
    "#ffffac4e", "#ffffc17c", "#fffed6a9", "#fffee6c8", "#fffdecdf", "#ff2a1400", "#ff5e3501", "#ff8e5100", "#ffbe6d01", "#ffec8b00",
    "#ffffa600", "#fffeb500", "#ffffc54a", "#ffffd37c", "#ffffe1aa", "#fffeefd2", "#ff2a1c01", "#ff5a4100", "#ff886501", "#ffb88800",
    "#ffe4aa00", "#ffffca00", "#ffffd401", "#ffffdd46", "#fffde779", "#ffffeea8", "#fffff6d2", "#ff262300", "#ff564f00", "#ff837900",
    "#ffb0a100", "#ffdbc800", "#fffff001", "#fffef200", "#fffff443", "#fffff778", "#fffffaa8", "#fffffcd4", "#ff1e2201", "#ff454d00",
    "#ff454d00", "#ff6e9800", "#ffb3c300", "#ffd7eb00", "#ffd7eb00", "#ffe5f140", "#ffecf575", "#fff2f8a7", "#fff6fcd4", "#ff162101",
    "#ff334b01", "#ff507300", "#ff6e9700", "#ff6f9701", "#ff88bf01", "#ffa4e501", "#ffb3ea00", "#ffc4ee45", "#ffd5f178", "#ffe3f6a7",
    "#ff001c00", "#ff004300", "#ff507300", "#ff6e9800", "#ff88bf01", "#ffa4e501", "#ffb4ea00", "#ffc4ed45", "#ffd4f276", "#ffbeefa9",
    "#ffdef6d5", "#ff001800", "#ff013801", "#ff007500", "#ff009400", "#ff01b200", "#ff01be00", "#ff00cc49", "#ff2cd97a", "#ff8ce6a6",
    "#ffc9f3d6", "#ff001705", "#ff003614", "#ff005422", "#ff007332", "#ff019040", "#ff00ae4f", "#ff00bb6d", "#ff00c88c", "#ff34d5a8",
    "#ff8ee4c8", "#ffcaf0e3", "#ff001415", "#ff013437", "#ff005154", "#ff016e73", "#ff008b90", "#ff00a7ad", "#ff00b6ba", "#ff01c4c8",
    "#ff3ad4d6", "#ff8ee2e4", "#ffc7eff0", "#ff00141d", "#ff003346", "#ff00506b", "#ff016d91", "#ff0089b5", "#ff00a6d8", "#ff01b4df",
    "#ff01c3e6", "#ff3dd1ea", "#ff3bd2eb", "#ff8ee1f5", "#ff011425", "#ff003255", "#ff004f82", "#ff006baf", "#ff0086d8", "#ff01a1ff",
    "#ff01b2fe", "#ff00c1fe", "#ff3cd1ff", "#ff8ee1fd", "#ffcaeffd", "#ff00071a", "#ff011b40", "#ff012c61", "#ff003e83", "#ff014fa4",
    "#ff0060c4", "#ff007cce", "#ff4196d7", "#ff77b2e5", "#ffa7cbed", "#ffd3e6f7", "#ff010415", "#ff010d33", "#ff00194f", "#ff00266d",
    "#ff003289", "#ff003ea5", "#ff3260b5", "#ff6081c4", "#ff8aa1d3", "#ffb2c1e1", "#ffd6e0f1", "#ff050414", "#ff110a34", "#ff1e1250",
    "#ff2d1f6e", "#ff39278a", "#ff4632a5", "#ff6657b5", "#ff8779c4", "#ffa59bd1", "#ffc3bde0", "#ffdfdef0", "#ff0c0316", "#ff220734",
    "#ff360d51", "#ff4b176c", "#ff611f89", "#ff7327a5", "#ff8e4db5", "#ffa674c5", "#ffbe96d3", "#ffd5b7e2", "#ffe9dbf0", "#ff150216",
    "#ff320433", "#ff4f0751", "#ff6b0d6d", "#ff85148a", "#ff9f1ba5", "#ffb442b5", "#ffc56bc5", "#ffd690d1", "#ffe4b6e2", "#fff1dbf0",
    "#ff230215", "#ff4e0233", "#ff780151", "#ffa1046f", "#ffc80588", "#ffef05a6", "#fff631b5", "#ffff5bc4", "#fffe85d5", "#fffeb0e1",
    "#fffed6f2", "#ff2b010f", "#ff5f002a", "#ff8f0042", "#ffbd005a", "#ffed0072", "#ffff008a", "#ffff259d", "#fffe54b1", "#fffe80c7",
    "#fffeacda", "#fffed6ed", "#ff2a000a", "#ff5e0120", "#ff8f0133", "#ffbf0046", "#ffed005a", "#ffff006e", "#ffff2589", "#fffd55b1",
    "#ffff7fb8", "#fffdadd2", "#fffed6e6", "#ff2d0005", "#ff60000b", "#ff920015", "#ffc2001d", "#fff00029", "#fffe0034", "#fffe2559",
    "#ffff557a", "#ffff809d", "#fffeacbd", "#fffdd5dd",
};

// Takes both letter cases, so 'c' and 'C' both give 12. A character outside the three ranges
// counts as 0 and reports no error.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Reads exactly two characters, the first as the high half: "2c" gives 2 * 16 + 12 = 44. Nothing
// checks the length, so both characters must exist.
uint32_t ParseByte(const char* s) {
    return static_cast<uint32_t>(HexDigit(s[0]) * 16 + HexDigit(s[1]));
}

}  // namespace

namespace morvex {

const ColorPalette& ColorPalette::GetInstance() {
    // Never destroyed: work items still drawing while the process exits may
    // read it after the other statics are gone.
    static const ColorPalette* const instance = new ColorPalette;
    // The pointer is never null: a failed allocation throws, which leaves the static
    // uninitialised, and the next call tries again.
    return *instance;
}

// Relies on every text being '#' followed by four two-digit pairs in the order alpha, red, green,
// blue. The offsets 1, 3, 5 and 7 step over the '#' and then from pair to pair.
ColorPalette::ColorPalette() {
    colors_.reserve(std::size(kColorTexts));
    for (const char* text : kColorTexts) {
        const uint32_t a = ParseByte(text + 1);
        const uint32_t r = ParseByte(text + 3);
        const uint32_t g = ParseByte(text + 5);
        const uint32_t b = ParseByte(text + 7);
        // For "#ff2c0001" the parts are 255, 44, 0 and 1, which pack to 0xFF2C0001. The parts are
        // unsigned, so shifting an alpha of 255 into the top byte cannot run into a sign bit.
        colors_.push_back((a << 24) | (r << 16) | (g << 8) | b);
    }
}

// An index equal to the size is already out of range. Every text in the table has alpha ff, so the
// 0 returned here cannot be confused with a listed colour.
uint32_t ColorPalette::GetColor(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= colors_.size()) return 0;
    return colors_[static_cast<size_t>(index)];
}

}  // namespace morvex
