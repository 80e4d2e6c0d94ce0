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

// A file of folder under name, not made yet: a save writes it whole and
// renames it into place. Null for a name that is not one plain file name.
std::shared_ptr<platform::StorageFile> FileToWrite(const platform::StorageFolder& folder, const std::wstring& name);
// The same under the first free candidate of name, chosen without making
// an empty file.
std::shared_ptr<platform::StorageFile> UniqueFileToWrite(const platform::StorageFolder& folder,
                                                        const std::wstring& name);

// Removes what the saves of a process that ended before finishing left in
// folder and its subfolders down to depth: the hidden temporary files a
// write makes beside its destination. Files of a running process stay.
// The number removed.
int RemoveStaleSaveFiles(const platform::StorageFolder& folder, int depth);

// The input folder: the one stored under "inputPath", else the camera roll.
// A stored folder that is not there any more gives the camera roll too, and
// a notice that says so (once per process and folder).
std::shared_ptr<platform::StorageFolder> GetInputFolder();

}  // namespace Velmora_
