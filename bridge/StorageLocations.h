// The folders the app works with and small synchronous file and XML helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/Storage.h"

namespace Velmora_ {

using FolderPtr = std::shared_ptr<platform::StorageFolder>;
using FilePtr = std::shared_ptr<platform::StorageFile>;

// Future-access tokens.
inline constexpr const wchar_t* kOutputPathToken = L"outputPath";
inline constexpr const wchar_t* kInputPathToken = L"inputPath";
// Default output folder in the pictures library.
inline constexpr const wchar_t* kDefaultOutputFolderName = L"Velmora+";

FolderPtr GetOutputFolderSync();
FolderPtr GetStoredOutputFolder();
// Drops the stored output folder and shows the default one's path through
// setText on the main dispatcher; nothing happens when none is stored.
void ResetOutputFolder(std::function<void(const std::wstring&)> setText);
FolderPtr GetStoredInputFolder();
FolderPtr GetKnownFolder();  // the camera roll
FolderPtr GetRecentsFolder();
// "Assets\samples" of the read-only package: opened, never created.
FolderPtr GetSamplesFolder();
FolderPtr GetCollageFramesFolder();
FolderPtr OpenLocalSubfolder(const std::wstring& name);
FolderPtr OpenPackageSubfolder(const std::wstring& name);
FolderPtr OpenSubfolderSync(const FolderPtr& folder, const std::wstring& name);
FolderPtr RecreateSubfolderSync(const FolderPtr& folder, const std::wstring& name);
FilePtr CreateFileSync(const FolderPtr& folder, const std::wstring& name, platform::CreationCollisionOption option);

struct StorageItem {
    std::wstring name;
    FilePtr file;      // set for a file
    FolderPtr folder;  // set for a folder
};
// First top-level item whose name equals name exactly (case-sensitive); null when none.
std::shared_ptr<StorageItem> FindStorageItemByName(const FolderPtr& folder, const std::wstring& name);
void WriteBytesToFileSync(const FolderPtr& folder, const std::wstring& name, const std::vector<uint8_t>& bytes);

// Size limit of a stored XML file (recent works, histories, the temporary
// image, installed packs, action sets): far above any real one.
inline constexpr uint64_t kMaxStoredXmlBytes = 32u << 20;
// Throws when the file cannot be read, is larger than maxBytes
// (E_FILE_TOO_LARGE_CODE, nothing read) or is not well-formed XML.
std::unique_ptr<pugi::xml_document> LoadXmlFileSync(const FilePtr& file, uint64_t maxBytes = kMaxStoredXmlBytes);
void SaveXmlFileSync(const pugi::xml_document& document, const FilePtr& file);
// Saves on the thread pool; completion gets the outcome.
void SaveXmlFileAsync(std::shared_ptr<pugi::xml_document> document, FilePtr file, std::function<void(bool)> completion);
std::wstring SelectXmlString(const pugi::xml_node& node, const std::wstring& xpath);
int32_t SelectXmlInt(const pugi::xml_node& node, const std::wstring& xpath, int32_t defaultValue);

}  // namespace Velmora_
