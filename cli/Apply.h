// The `velmora` command line: applies an edit list to photos.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace velmora_cli {

// Runs the command line; returns the process exit status. Diagnostics and
// progress go to err, help to out.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace velmora_cli
