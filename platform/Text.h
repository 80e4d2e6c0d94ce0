// UTF-8 <-> wide text for file names and stored strings.
#pragma once

#include <string>

namespace platform {

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

}  // namespace platform
