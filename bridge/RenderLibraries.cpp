/*
 * Loads the drawing libraries at run time and fills a table of function pointers looked up by
 * name. Load does this on first use and keeps either the table or the error text for the rest of
 * the process. Render turns a failure into an exception, while TryRender returns null to callers
 * that can do without drawing.
 */
#include "bridge/RenderLibraries.h"

#include <dlfcn.h>

#include "platform/Errors.h"

namespace Velmora_ {

// The order must follow the RenderLibrary values, because each function lookup uses its enum value
// as the index into the handles opened from this list.
const char* const kRenderLibraryFiles[size_t(RenderLibrary::Count)] = {
    "libcairo.so.2",        "libpango-1.0.so.0",  "libpangocairo-1.0.so.0", "libpangoft2-1.0.so.0",
    "libfontconfig.so.1",   "libfreetype.so.6",   "libgobject-2.0.so.0",
};

bool OpenRenderLibraries(std::span<const char* const> files, RenderLibraries& table, std::string& error) {
    if (files.size() != size_t(RenderLibrary::Count)) {
        error = "the list of drawing libraries is incomplete";
        return false;
    }
    void* handles[size_t(RenderLibrary::Count)] = {};
    for (size_t i = 0; i < files.size(); ++i) {
        // RTLD_NOW makes an unresolved symbol fail here and not at a later call. After success the
        // handles stay open, as the table's pointers need the libraries loaded.
        handles[i] = dlopen(files[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            error = std::string("cannot load the drawing library ") + files[i] + (why ? std::string(": ") + why : "");
            return false;
        }
    }
    bool complete = true;
// Expanded once per entry of the included list. After the first missing function the remaining
// blocks do nothing, so error names that one and the table stays partly filled.
#define VELMORA_RENDER_FUNCTION(library, function)                                                             \
    if (complete) {                                                                                            \
        const size_t i = size_t(RenderLibrary::library);                                                       \
        void* address = dlsym(handles[i], #function);                                                          \
        if (address) {                                                                                         \
            table.function = reinterpret_cast<decltype(table.function)>(address);                              \
        } else {                                                                                               \
            error = std::string("the drawing library ") + files[i] + " has no function " #function;            \
            complete = false;                                                                                  \
        }                                                                                                      \
    }
#include "bridge/RenderFunctions.inc"
#undef VELMORA_RENDER_FUNCTION
    return complete;
}

namespace {

struct Loaded {
    RenderLibraries table;
    std::string error;
    bool ok = false;
};

const Loaded& Load() {
    // Initialised once, even when several threads arrive together. A failure is kept as well, so
    // later calls do not try again.
    static const Loaded loaded = [] {
        Loaded l;
        l.ok = OpenRenderLibraries(kRenderLibraryFiles, l.table, l.error);
        return l;
    }();
    return loaded;
}

}  // namespace

const RenderLibraries& Render() {
    const Loaded& l = Load();
    if (!l.ok) platform::Throw(platform::E_FAIL_CODE, l.error);
    return l.table;
}

const RenderLibraries* TryRender() noexcept {
    const Loaded& l = Load();
    return l.ok ? &l.table : nullptr;
}

}  // namespace Velmora_
