// The Pango font of a text format, shared by the text measurer and the
// painter so measured and drawn text use the same face.
#pragma once

#include <pango/pango.h>

#include "platform/ui/Elements.h"

namespace ui {

// The face of text that names no family: the system sans through fontconfig.
inline constexpr const char* kDefaultFontFamily = "Sans";

// A new font description of the format's family (the default when empty),
// size, weight, style and stretch; the caller frees it.
PangoFontDescription* NewFontDescription(const TextFormat& format);

}  // namespace ui
