// The built-in file lists of the content packs, generated at build time from
// the pack manifest and the generated pack files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvex {

// The content hash of pack files (64-bit FNV-1a), fed in pieces: start from
// kPackHashStart and pass each piece with the hash so far.
inline constexpr uint64_t kPackHashStart = 14695981039346656037ull;
inline uint64_t PackHashUpdate(uint64_t hash, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

struct PackFileRow {
    const char* key;   // pack key; null ends the table
    const char* name;  // file name inside the pack folder
    int32_t size;      // bytes
    uint64_t hash;     // PackHashUpdate of the whole file from kPackHashStart
};

// Rows in manifest order: a pack's files follow each other as inside the pack file.
extern const PackFileRow kPackFileRows[];

}  // namespace morvex
