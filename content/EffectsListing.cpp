/*
 * Writes the effects catalog as tab-separated text, taking four lists in a fixed order and the
 * entries of each in the order the catalog returns them.
 */
#include "content/EffectsListing.h"

#include <sstream>

#include "content/AddonsMgr.h"
#include "effects/EffectsCatalog.h"
#include "platform/Text.h"

namespace morvex {

std::string ListEffects(const EffectsCatalog& catalog) {
    (void)CAddonsMgr::GetInstance();  // links the pack catalogue that answers the catalog's pack questions
    std::ostringstream out;
    // The braced list keeps the four results alive for the whole loop.
    for (const auto& list : {catalog.GetSpecialEffects(), catalog.GetFilters(), catalog.GetFrames(), catalog.GetPips()})
        for (const EffectsCatalogItem& item : list)
            out << item.id << '\t' << item.categoryKey << '\t' << platform::ToUtf8(item.displayName) << '\t'
                << (item.available ? "yes" : "no") << '\n';
    return out.str();
}

}  // namespace morvex
