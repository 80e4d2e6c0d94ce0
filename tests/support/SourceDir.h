// The source tree the tests read their fixtures from: the one named by
// VELMORA_SOURCE_DIR (ctest sets it), else the one the test was built from.
#pragma once

#include <filesystem>

namespace testsupport {

std::filesystem::path SourceDir();

}  // namespace testsupport
