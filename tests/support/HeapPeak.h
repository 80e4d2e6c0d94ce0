// Heap bytes in use and their high-water mark, counted over every malloc of
// the process (operator new included). Only binaries that compile
// HeapPeak.cpp count; under a sanitizer nothing is counted.
#pragma once

#include <cstddef>

namespace heappeak {

bool Available();
std::size_t Current();
std::size_t Peak();
// Starts a new high-water mark at the bytes in use now.
void ResetPeak();

}  // namespace heappeak
