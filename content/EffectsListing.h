// The effects catalog as text, one line per listed entry, for the command line.
#pragma once

#include <string>

namespace morvex {

class EffectsCatalog;

// "id<TAB>category<TAB>display name<TAB>yes|no" per entry: special effects,
// filters (the sketches last), frames, picture-in-picture designs.
std::string ListEffects(const EffectsCatalog& catalog);

}  // namespace morvex
