/*
 * Splits paths by plain text search, without touching the disk, and maps image encoders to save
 * extensions. Extension and base name both start from the file-name part, so a dot in a directory
 * name is not taken for the start of an extension.
 */
#include "operations/FileNames.h"

namespace morvex {

namespace {

constexpr EncoderId MakeId(uint8_t tag) {
    EncoderId id;
    // "vlm-enc-" followed by the format tag.
    const char prefix[] = "vlm-enc-";
    // Copies the eight characters without the terminating null; bytes 8 to 14 stay zero, so the
    // ids differ in byte 15 alone.
    for (size_t i = 0; i < 8; ++i) id.bytes[i] = static_cast<uint8_t>(prefix[i]);
    id.bytes[15] = tag;
    return id;
}

// "." and ".." name directories, never a file.
std::wstring NoDotDirs(std::wstring name) {
    return name == L"." || name == L".." ? std::wstring() : name;
}

}  // namespace

const EncoderId kJpegEncoderId = MakeId(1);
const EncoderId kPngEncoderId = MakeId(2);
const EncoderId kTiffEncoderId = MakeId(3);
const EncoderId kBmpEncoderId = MakeId(4);

std::wstring GetFileNameFromPath(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return NoDotDirs(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

std::wstring GetFileExtension(const std::wstring& name) {
    const std::wstring file = GetFileNameFromPath(name);
    const size_t dot = file.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : file.substr(dot + 1);
}

std::wstring GetBaseName(const std::wstring& name) {
    const std::wstring file = GetFileNameFromPath(name);
    const size_t dot = file.rfind(L'.');
    // Cutting can itself leave a directory name: "..." is cut to "..", which becomes "".
    return NoDotDirs(dot == std::wstring::npos ? file : file.substr(0, dot));
}

void SplitFileName(const std::wstring& path, std::wstring& baseName, std::wstring& extension) {
    // Written before path is read again, so path must not refer to the same string as baseName.
    baseName = GetBaseName(path);
    extension = GetFileExtension(path);
}

std::wstring GetSaveExtension(const EncoderId& encoder) {
    if (encoder == kJpegEncoderId) return L".jpg";
    if (encoder == kPngEncoderId) return L".png";
    if (encoder == kTiffEncoderId) return L".tiff";
    if (encoder == kBmpEncoderId) return L".bmp";
    return std::wstring();
}

void GetOpenFileTypes(std::vector<std::wstring>& fileTypes) {
    // These entries carry the leading dot, while GetFileExtension returns its text without one.
    for (const wchar_t* ext : {L".bmp", L".jpg", L".jpeg", L".png", L".tif", L".tiff", L".nef", L".nrw",
                               L".cr2", L".crw", L".rw2", L".orf"}) {
        fileTypes.emplace_back(ext);
    }
}

}  // namespace morvex
