// Markup text loaded into an element tree.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/ui/Markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        ui::MarkupLoader::LoadFromString(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xaml");
    } catch (const std::exception&) {
        // Markup that is wrong is refused with an exception.
    }
    return 0;
}
