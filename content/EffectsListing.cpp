#include "content/EffectsListing.h"

#include <sstream>

#include "content/AddonsMgr.h"
#include "effects/EffectsCatalog.h"

namespace morvex {

namespace {

// Display names are plain text; encode them as UTF-8.
std::string Utf8(const std::wstring& w) {
    std::string out;
    for (wchar_t wc : w) {
        const auto c = static_cast<uint32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

std::string ListEffects(const EffectsCatalog& catalog) {
    (void)CAddonsMgr::GetInstance();  // links the pack catalogue that answers the catalog's pack questions
    std::ostringstream out;
    for (const auto& list : {catalog.GetSpecialEffects(), catalog.GetFilters(), catalog.GetFrames(), catalog.GetPips()})
        for (const EffectsCatalogItem& item : list)
            out << item.id << '\t' << item.categoryKey << '\t' << Utf8(item.displayName) << '\t'
                << (item.available ? "yes" : "no") << '\n';
    return out.str();
}

}  // namespace morvex
