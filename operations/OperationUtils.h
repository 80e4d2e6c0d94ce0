// Geometry tests over operation records.
#pragma once

#include <cstdint>

#include "operations/Operation.h"

namespace morvex {

// Rotation, crop and scale records, and operation lists holding one at any
// depth. False for every other type and for an empty pointer.
bool IsGeometryOperation(const OperationPtr& record);

bool ContainsGeometryOperation(const OperationList& records);

// True when the record at index is the last geometry record of the list or
// no geometry record at all; false for index -1. An index past the end has
// no record after it and gives true; other negative indexes give false.
bool HasGeometryOperationFrom(const OperationList& records, int32_t index);

}  // namespace morvex
