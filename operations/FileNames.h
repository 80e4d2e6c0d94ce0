// File-name splitting and the openable and savable image file types.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace morvex {

// The text after the last "\" or "/"; the whole path when it has neither.
// "." and ".." give "" (they name directories).
std::wstring GetFileNameFromPath(const std::wstring& path);

// The text after the last "." of the file-name part (without the dot); ""
// when the file name has no dot.
std::wstring GetFileExtension(const std::wstring& name);

// The file-name part without its last "." and what follows; the whole
// file-name part when it has no dot; never "." or "..".
std::wstring GetBaseName(const std::wstring& name);

void SplitFileName(const std::wstring& path, std::wstring& baseName, std::wstring& extension);

// Identifier of an image encoder.
struct EncoderId {
    std::array<uint8_t, 16> bytes{};
    friend bool operator==(const EncoderId&, const EncoderId&) = default;
};

extern const EncoderId kJpegEncoderId;
extern const EncoderId kPngEncoderId;
extern const EncoderId kTiffEncoderId;
extern const EncoderId kBmpEncoderId;

// ".jpg", ".png", ".tiff" or ".bmp" for the four encoders; "" otherwise.
std::wstring GetSaveExtension(const EncoderId& encoder);

// Appends the extensions a photo can be opened from.
void GetOpenFileTypes(std::vector<std::wstring>& fileTypes);

}  // namespace morvex
