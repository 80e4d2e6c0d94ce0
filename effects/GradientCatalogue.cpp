// The catalogue of gradient presets by type number.
#include <algorithm>
#include <iterator>

#include "effects/GradientMaps.h"

namespace morvex {

namespace {

// clang-format off
const GradientPresetRow kCatalogue[] = {
    {1, 0, 3, {"#ff6f156c", "#ff00601b", "#fffd7c00"}, {0.0f, 0.5f, 1.0f}},
    {2, 0, 2, {"#fff1ae44", "#ff000000"}, {0.0f, 1.0f}},
    {3, 0, 2, {"#ff171714", "#ffff7c00"}, {0.0f, 1.0f}},
    {4, 0, 3, {"#ff6f156c", "#ff00601b", "#fffd7c00"}, {0.0f, 0.5f, 1.0f}},
    {5, 0, 2, {"#ff000000", "#ffffffff"}, {0.0f, 1.0f}},
    {6, 0, 2, {"#ff2b0669", "#ffff9600"}, {0.0f, 1.0f}},
    {7, 0, 2, {"#ff000000", "#ffffffff"}, {0.0f, 1.0f}},
    {8, 0, 3, {"#ff6f156c", "#ff00601b", "#fffd7c00"}, {0.0f, 0.5f, 1.0f}},
    {9, 0, 2, {"#ff080b25", "#ff7d2a0d"}, {0.0f, 1.0f}},
    {10, 0, 2, {"#ff000000", "#ffffffff"}, {0.0f, 1.0f}},
    // 11-21, 23-31 and 33-50 are in the catalogue but no effect uses them.
    {11, 90, 3, {"#ff1d2b64", "#ff6a82fb", "#fff8cdda"}, {0.0f, 0.5f, 1.0f}},
    {12, 90, 3, {"#ff0f2027", "#ff203a43", "#ff2c5364"}, {0.0f, 0.5f, 1.0f}},
    {13, 90, 3, {"#ff355c7d", "#ff6c5b7b", "#ffc06c84"}, {0.0f, 0.5f, 1.0f}},
    {14, 90, 3, {"#ff41295a", "#ff8e4f7a", "#ff2f0743"}, {0.0f, 0.45f, 1.0f}},
    {15, 90, 2, {"#ffff5f6d", "#ffffc371"}, {0.0f, 1.0f}},
    {16, 90, 3, {"#ff134e5e", "#ff4f9a6c", "#ff71b280"}, {0.0f, 0.55f, 1.0f}},
    {17, 90, 2, {"#ff000428", "#ff004e92"}, {0.0f, 1.0f}},
    {18, 90, 2, {"#ffee9ca7", "#ffffdde1"}, {0.0f, 1.0f}},
    {19, 90, 2, {"#ff614385", "#ff516395"}, {0.0f, 1.0f}},
    {20, 45, 2, {"#ff02aab0", "#ff00cdac"}, {0.0f, 1.0f}},
    {21, 110, 3, {"#ffda4453", "#ff89216b", "#ff3a1c71"}, {0.0f, 0.6f, 1.0f}},
    {22, -41, 2, {"#ffaf9ed7", "#ff305d80"}, {0.0f, 1.0f}},
    {23, 102, 2, {"#ffe0eafc", "#ffcfdef3"}, {0.0f, 1.0f}},
    {24, 50, 3, {"#ff4ca1af", "#ff9fc4cb", "#ffc4e0e5"}, {0.0f, 0.5f, 1.0f}},
    {25, 90, 5, {"#ff3e5151", "#ff7b8f7f", "#ffdecba4", "#ffe8b98a", "#ffc97b5b"}, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    {26, 90, 3, {"#ff232526", "#ff414345", "#ff7c7f82"}, {0.0f, 0.5f, 1.0f}},
    {27, 90, 3, {"#ffff9966", "#ffff7e79", "#ffff5e62"}, {0.0f, 0.5f, 1.0f}},
    {28, 74, 3, {"#ff7f00ff", "#ffb043f7", "#ffe100ff"}, {0.0f, 0.5f, 1.0f}},
    {29, 74, 3, {"#ff1a2a6c", "#ffb21f1f", "#fffdbb2d"}, {0.0f, 0.5f, 1.0f}},
    {30, 50, 6, {"#ff22c1c3", "#ff5ac8a0", "#ff96cf7a", "#ffc8d35a", "#ffe9c04a", "#fffdbb2d"},
     {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
    {31, 50, 6, {"#ff3a1c71", "#ff6a2c7a", "#ffa23f7d", "#ffd76d77", "#ffeb9a78", "#ffffaf7b"},
     {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
    {32, 140, 7, {"#ff8d5d85", "#ff604a7b", "#ffcd9d93", "#ff8d5d85", "#ffcd9d93", "#ff8d5d85", "#ff604a7b"},
     {0.0f, 0.09f, 0.25f, 0.39f, 0.6f, 0.85f, 1.0f}},
    {33, 60, 3, {"#ff12c2e9", "#ffc471ed", "#fff64f59"}, {0.0f, 0.5f, 1.0f}},
    {34, 125, 3, {"#ffb92b27", "#ff7a2f6b", "#ff1565c0"}, {0.0f, 0.5f, 1.0f}},
    {35, 51, 5, {"#ff0b486b", "#ff3b8686", "#ff79bd9a", "#ffa8dba8", "#ffcff09e"}, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    {36, 51, 3, {"#ff8e9eab", "#ffbfcbd2", "#ffeef2f3"}, {0.0f, 0.5f, 1.0f}},
    {37, 51, 3, {"#ff5c258d", "#ff4a5f9f", "#ff4389a2"}, {0.0f, 0.5f, 1.0f}},
    {38, 90, 3, {"#ff2c3e50", "#ff4c6a7f", "#ffbdc3c7"}, {0.0f, 0.5f, 1.0f}},
    {39, 51, 5, {"#ff3d0c02", "#ff7a2a0c", "#ffc0561f", "#ffe9a35c", "#fffcefc4"}, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    {40, 51, 3, {"#ffde6262", "#ffeb9a8a", "#ffffb88c"}, {0.0f, 0.5f, 1.0f}},
    {41, 51, 4, {"#ff06beb6", "#ff2f8fa8", "#ff3a6e9d", "#ff48b1bf"}, {0.0f, 0.35f, 0.7f, 1.0f}},
    {42, 51, 3, {"#ffeecda3", "#ffeda8a8", "#ffef629f"}, {0.0f, 0.5f, 1.0f}},
    {43, 90, 2, {"#ff000000", "#ff434343"}, {0.0f, 1.0f}},
    {44, 40, 2, {"#ffffefba", "#ffffffff"}, {0.0f, 1.0f}},
    {45, 90, 2, {"#ff4b6cb7", "#ff182848"}, {0.0f, 1.0f}},
    {46, 90, 2, {"#ffc9d6ff", "#ffe2e2e2"}, {0.0f, 1.0f}},
    {47, 90, 2, {"#ff3c3b3f", "#ff605c3c"}, {0.0f, 1.0f}},
    {48, 52, 2, {"#ffd3cce3", "#ffe9e4f0"}, {0.0f, 1.0f}},
    {49, 52, 3, {"#ff00c6ff", "#ff0083d0", "#ff0072ff"}, {0.0f, 0.5f, 1.0f}},
    {50, 62, 3, {"#fffc4a1a", "#fff7894a", "#fff7b733"}, {0.0f, 0.5f, 1.0f}},
    // Layers of the gradient filters 301-310.
    {51, -35, 4, {"#ff84adc2", "#ffd5b4f6", "#ffffffff", "#fffcdbff"}, {0.0f, 0.43f, 0.78f, 1.0f}},
    {52, -25, 6, {"#ffffffff", "#fffdc77b", "#fff99c6a", "#ffe3c0a9", "#ffd3f5fb", "#ffffffff"},
     {0.0f, 0.34f, 0.52f, 0.67f, 0.83f, 1.0f}},
    {53, 35, 5, {"#ffbceb96", "#fff2f7a3", "#fff3fffa", "#fff3fffa", "#ffb5f7fb"}, {0.0f, 0.17f, 0.5f, 0.87f, 1.0f}},
    {54, -35, 8, {"#ff2b2b2b", "#ff212121", "#ffb33333", "#ff472828", "#ff444343", "#ff3e2f2f", "#ff580000", "#ffbb8484"},
     {0.0f, 0.18f, 0.39f, 0.64f, 0.7f, 0.75f, 0.88f, 1.0f}},
    {55, -35, 7, {"#fffffbf6", "#fff8d9ab", "#ffd8d8d7", "#fffcdaae", "#fffab145", "#ffc2c2c2", "#ffe2e0e0"},
     {0.0f, 0.25f, 0.42f, 0.58f, 0.73f, 0.94f, 1.0f}},
    {56, -38, 6, {"#ffb3adf8", "#ffab85ee", "#ffbd67de", "#ffd35ccb", "#ffac5261", "#ffffffff"},
     {0.0f, 0.1f, 0.24f, 0.35f, 0.77f, 1.0f}},
    {57, -38, 5, {"#ffffffff", "#ffffb58d", "#ffffd772", "#fffefbab", "#fffdfea8"}, {0.0f, 0.37f, 0.69f, 0.91f, 1.0f}},
    {58, -38, 6, {"#ffedaebe", "#ffedaebe", "#ffccd0e3", "#ffbdaed4", "#ffe56d8e", "#ffffb8c7"},
     {0.0f, 0.08f, 0.29f, 0.47f, 0.84f, 1.0f}},
    {59, -38, 4, {"#ffd6f98a", "#fffcf5a1", "#ffead2d6", "#ffae8dc1"}, {0.0f, 0.33f, 0.76f, 1.0f}},
    {60, -45, 5, {"#ffd0ecfc", "#ffd0ecfc", "#ff27247b", "#ff16406c", "#ff80dcb8"}, {0.0f, 0.08f, 0.39f, 0.76f, 1.0f}},
    {100, 0, 3, {"#ff000000", "#ffffffff", "#ffffffff"}, {0.0f, 0.7f, 1.0f}},
    {101, 0, 2, {"#ff290a59", "#ffff7c00"}, {0.0f, 1.0f}},
    {102, 0, 3, {"#ffc61cc0", "#ff157d7c", "#ff754813"}, {0.0f, 0.5f, 1.0f}},
    {103, 0, 2, {"#ff0a79c7", "#fff9b000"}, {0.0f, 1.0f}},
    {104, 0, 2, {"#ff290a59", "#ffff7c00"}, {0.0f, 1.0f}},
    {105, 0, 2, {"#ff997f40", "#ff000000"}, {0.0f, 1.0f}},
    // Maps of the gradient filters 250-274.
    {250, 0, 3, {"#ff292829", "#ff330776", "#fffbdd97"}, {0.0f, 0.13f, 1.0f}},
    {251, 0, 4, {"#ff401ea7", "#ff993982", "#ffff9b9b", "#ffffffff"}, {0.0f, 0.2f, 0.54f, 1.0f}},
    {252, 0, 4, {"#ff351693", "#ff993982", "#ffbfbfbf", "#ffffffff"}, {0.0f, 0.31f, 0.69f, 1.0f}},
    {253, 0, 6, {"#ff000000", "#ff0a2d6f", "#ff0d528d", "#ffe69556", "#ffffe5a8", "#ffffffff"},
     {0.0f, 0.11f, 0.21f, 0.43f, 0.66f, 1.0f}},
    {254, 0, 5, {"#ff000000", "#ff615a0a", "#ff93a47e", "#ffffe5a8", "#ffffffff"}, {0.0f, 0.21f, 0.5f, 0.74f, 1.0f}},
    {255, 0, 6, {"#ff000000", "#ff134913", "#ff940f58", "#ffe69556", "#fff4e9d0", "#ffffffff"},
     {0.0f, 0.05f, 0.2f, 0.41f, 0.7f, 1.0f}},
    {256, 0, 4, {"#ff620f47", "#ffffc607", "#fff0e4b6", "#fffaf6f3"}, {0.0f, 0.65f, 0.83f, 1.0f}},
    {257, 0, 4, {"#ff251458", "#ff014a7f", "#fffbdac0", "#fffaf6f3"}, {0.0f, 0.13f, 0.62f, 1.0f}},
    {258, 0, 6, {"#ff414143", "#ff45322e", "#ffc2cb6e", "#ffebd077", "#fffafcfb", "#fffafcfb"},
     {0.0f, 0.1f, 0.46f, 0.55f, 0.83f, 1.0f}},
    {259, 0, 4, {"#ff6a0d17", "#ffef4136", "#fff7e464", "#fffafcfb"}, {0.0f, 0.13f, 0.76f, 1.0f}},
    {260, 0, 5, {"#ff000000", "#ff826b0b", "#ffce9d97", "#ffdddee3", "#fffafcfb"}, {0.0f, 0.35f, 0.55f, 0.77f, 1.0f}},
    {261, 0, 4, {"#ff000000", "#ffed2c1d", "#fff3c379", "#fffafcfb"}, {0.0f, 0.3f, 0.72f, 1.0f}},
    {262, 0, 6, {"#ff4c483d", "#ff402708", "#ff98511c", "#ffebec77", "#fffafcfb", "#fffafcfb"},
     {0.0f, 0.13f, 0.33f, 0.72f, 0.86f, 1.0f}},
    {263, 0, 5, {"#ff3d3d3d", "#ff804340", "#fff6f0e0", "#fffafcfb", "#fffafcfb"}, {0.0f, 0.33f, 0.72f, 0.86f, 1.0f}},
    {264, 0, 4, {"#ff3d3d3d", "#ff674080", "#fff6f0e0", "#fffafcfb"}, {0.0f, 0.33f, 0.78f, 1.0f}},
    {265, 0, 4, {"#ff073954", "#ff487895", "#fffac0b4", "#fffafcfb"}, {0.0f, 0.23f, 0.61f, 1.0f}},
    {266, 0, 4, {"#ff3e1668", "#ffe9752f", "#ffaff3b3", "#ffffffff"}, {0.0f, 0.49f, 0.97f, 1.0f}},
    {267, 0, 6, {"#ff3e1668", "#ff604c65", "#ff607394", "#ffd6e698", "#ffe6f1cd", "#ffffffff"},
     {0.0f, 0.15f, 0.32f, 0.64f, 0.78f, 1.0f}},
    {268, 0, 5, {"#ff631c78", "#ff631c78", "#ffad1e51", "#ffdeeeca", "#ffffffff"}, {0.0f, 0.14f, 0.32f, 0.67f, 1.0f}},
    {269, 0, 5, {"#ff202123", "#ff2a3245", "#ff8ba2c3", "#ffd9d2f3", "#ffffffff"}, {0.0f, 0.16f, 0.37f, 0.69f, 1.0f}},
    {270, 0, 4, {"#ff7c2939", "#ffe36c82", "#ffffcd82", "#ffffffff"}, {0.0f, 0.18f, 0.68f, 1.0f}},
    {271, 0, 3, {"#ffc556ff", "#ffc4e8ff", "#ffdaebf5"}, {0.0f, 0.88f, 1.0f}},
    {272, 0, 4, {"#ff000000", "#ff000000", "#ffbae4ff", "#ffffffff"}, {0.0f, 0.11f, 0.84f, 1.0f}},
    {273, 0, 6, {"#ff7a0000", "#ff8c1f7e", "#ff6b6bcf", "#ff49b0ce", "#ffb8edb8", "#ffffffaf"},
     {0.0f, 0.22f, 0.4f, 0.58f, 0.8f, 1.0f}},
    {274, 0, 5, {"#ff7c2939", "#ffe36c82", "#ffffcd82", "#ffd0ffd0", "#ffffffff"}, {0.0f, 0.21f, 0.47f, 0.77f, 1.0f}},
    {275, 0, 2, {"#ff281818", "#ff404f5e"}, {0.0f, 1.0f}},
    {276, -140, 7, {"#66bc63c3", "#ffffffff", "#66b67cd6", "#7f8fd0e3", "#ffffffff", "#4C95dde1", "#ffffffff"},
     {0.4f, 0.16f, 0.31f, 0.59f, 0.74f, 0.87f, 1.0f}},
};
// clang-format on

}  // namespace

// Hands out the whole table, in the order FindGradientPreset searches it. An index is not a type
// number: the types have gaps, so type 60 is at index 59, type 100 follows directly at index 60,
// and type 250 is at index 66. A caller that walks the rows must read each row's type, and one
// that wants a single type should go through FindGradientPreset.
const GradientPresetRow* GradientCatalogue(int32_t* size) {
    // The count is optional: a caller that passes null gets only the rows. It is taken from the
    // array itself, so it follows when rows are added or removed, with no separate number to keep
    // in step. With types 1 to 60, 100 to 105 and 250 to 276 it comes to 60 + 6 + 27 = 93. The
    // cast narrows the unsigned std::size result to the signed type the caller receives.
    if (size) *size = static_cast<int32_t>(std::size(kCatalogue));
    // The array decays to a pointer to its first row, so the length is lost here and the count
    // above is the caller's only bound. The table has static storage duration: the pointer stays
    // good until the program ends, it must not be deleted, and the rows are const for every
    // reader.
    return kCatalogue;
}

// Looks a type up by binary search and returns the catalogue's own row, or null for a number that
// has none. GradientPresets relies on both: on null it hands back a gradient to which it has added
// no stops, and otherwise it parses the row's texts into newly allocated stops. Lay may therefore
// swap stop positions for angles of 180 degrees and more without touching the shared table.
const GradientPresetRow* FindGradientPreset(int32_t type) {
    // One past the last row. It bounds the search and is also what lower_bound returns when each
    // row's type is below the one asked for, so it must never be dereferenced.
    const auto* end = std::end(kCatalogue);
    // Finds the first row whose type is not less than the one asked for, in about seven
    // comparisons for 93 rows. This holds only while the rows stand in ascending order of type: a
    // new row must go in at its numeric place, since one put out of order could be missed, or
    // could hide others, with no error raised. Should two rows share a type, the earlier one would
    // be found. The comparison takes a row on the left and a bare number on the right, so no dummy
    // row has to be built for the search.
    const auto* it = std::lower_bound(std::begin(kCatalogue), end, type,
                                      [](const GradientPresetRow& row, int32_t t) { return row.type < t; });
    // The search yields a position, not a match, so both tests are needed, and the end test must
    // come first because it guards the read of the row. Type 55 stops on its own row and is
    // returned. Type 61 stops on the row of type 100, 0 stops on the row of type 1, and 277 runs
    // to the end; all three give null.
    return (it != end && it->type == type) ? it : nullptr;
}

}  // namespace morvex
