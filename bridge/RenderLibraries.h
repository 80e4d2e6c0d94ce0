// The drawing and text libraries of the renderer (cairo, Pango, fontconfig,
// FreeType, GObject), opened the first time a drawing or a font needs them,
// so that a process that draws nothing never loads them.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <span>
#include <string>

namespace Velmora_ {

// The libraries, in the order of kRenderLibraryFiles.
enum class RenderLibrary { Cairo, Pango, PangoCairo, PangoFt2, Fontconfig, FreeType, GObject, Count };

// The file each library is opened by.
extern const char* const kRenderLibraryFiles[size_t(RenderLibrary::Count)];

// One pointer per function of RenderFunctions.inc, named as the function.
struct RenderLibraries {
#define VELMORA_RENDER_FUNCTION(library, function) decltype(&::function) function = nullptr;
#include "bridge/RenderFunctions.inc"
#undef VELMORA_RENDER_FUNCTION
};

// The functions, the libraries opened on the first call of the process.
// Throws a platform::PlatformException saying what is missing when a library
// or one of its functions cannot be found.
const RenderLibraries& Render();

// The same, or null when they cannot be opened.
const RenderLibraries* TryRender() noexcept;

// Opens files (one per RenderLibrary, in its order) and fills table; false,
// with the reason in error, at the first file or function that is missing.
// Opened files stay open.
bool OpenRenderLibraries(std::span<const char* const> files, RenderLibraries& table, std::string& error);

}  // namespace Velmora_
