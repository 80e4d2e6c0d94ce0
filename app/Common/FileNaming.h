// The app's unique-name rule and the folder photos are picked from.
#pragma once

#include <memory>
#include <string>

#include "platform/Storage.h"

namespace Velmora_ {

// The n-th candidate for name: n <= 1 gives name itself, n >= 2 gives
// "base (n).ext" ("photo.jpg" -> "photo (2).jpg"; "notes" -> "notes (2)").
std::wstring MakeUniqueName(const std::wstring& name, int n);

// The first candidate of name that no item of folder carries yet.
std::wstring GenerateUniqueName(const platform::StorageFolder& folder, const std::wstring& name);

// The input folder: the one stored under "inputPath", else the camera roll.
// A stored folder that is not there any more gives the camera roll too, and
// a notice that says so (once per process and folder).
std::shared_ptr<platform::StorageFolder> GetInputFolder();

}  // namespace Velmora_
