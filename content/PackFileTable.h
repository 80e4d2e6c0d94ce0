// The built-in file lists of the content packs, generated at build time from
// the pack manifest and the generated pack files.
#pragma once

#include <cstdint>

namespace morvex {

struct PackFileRow {
    const char* key;   // pack key; null ends the table
    const char* name;  // file name inside the pack folder
    int32_t size;      // bytes
};

// Rows in manifest order: a pack's files follow each other as inside the pack file.
extern const PackFileRow kPackFileRows[];

}  // namespace morvex
