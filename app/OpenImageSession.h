// Makes an opened photo the current work of AppState.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/Common/NavigationArgs.h"

namespace Velmora_ {

// Decodes the photo for the editor; false when it cannot be decoded.
using PhotoDecoder = std::function<bool(const std::shared_ptr<platform::StorageFile>& photo)>;

// Resets the work, then makes package.File a recent work or example (with
// its stored history), the resumed temporary image, or a new photo copied
// as "tempImage.<ext>" into the temporary folder, and records it in
// "tempImage.xml" (not for a resumed one). A new photo is handed to decode
// first, when given: one that does not decode leaves the earlier temporary
// copy and "tempImage.xml" as they were. False when no store folder could
// be opened or the new photo did not decode (the work stays reset), with
// the reason in *problem when one is known. Blocks; storage failures are
// raised.
bool OpenImageSession(const FileOpenPackage& package, const PhotoDecoder& decode = {},
                      std::string* problem = nullptr);

// The work a launch was bringing back cannot be opened: logs it, tells the
// user (a resumed temporary work as dropped) and ends the recovery.
void ReportRecoveryNotOpened(const FileOpenPackage& package, const std::string& problem);

}  // namespace Velmora_
