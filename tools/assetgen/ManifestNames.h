// Names in the pack manifest, as packgen and packtable both read them.
#pragma once

#include <string>

namespace assetgen {

// A key or file name is one plain path part: no separators, no "." or "..".
inline bool PlainName(const std::string& s) {
    if (s.empty() || s == "." || s == "..") return false;
    for (char c : s)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// "%20" in a manifest file name stands for a blank.
inline std::string DecodeBlanks(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 3, "%20") == 0) {
            out += ' ';
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace assetgen
