// SVG path data, as sticker shapes and masks carry it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/SVGPathDataParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i) text.push_back(wchar_t(data[i]));
    Velmora_::ParsePathData(text);
    return 0;
}
