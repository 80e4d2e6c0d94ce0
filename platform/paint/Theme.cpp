/*
 * Builds a theme by starting from the default colours and overwriting those for which the resource
 * map holds a solid colour brush under a known key.
 */
#include "platform/paint/Theme.h"

#include <utility>

namespace ui::paint {

Theme Theme::FromResources(const std::map<std::string, Inspectable>& resources) {
    Theme t;
    // Each key is paired with the address of a field in the local t, so the table must not outlive
    // this call.
    const std::pair<const char*, Color*> keys[] = {
        {"ThemePageBrush", &t.page},
        {"ThemeControlBrush", &t.control},
        {"ThemeControlPressedBrush", &t.controlPressed},
        {"ThemeControlDisabledBrush", &t.controlDisabled},
        {"ThemeAccentBrush", &t.accent},
        {"ThemeForegroundBrush", &t.foreground},
        {"ThemeSecondaryBrush", &t.secondary},
        {"ThemeForegroundDisabledBrush", &t.foregroundDisabled},
        {"ThemeBorderBrush", &t.border},
        {"ThemeTrackBrush", &t.track},
        {"ThemeSelectionBrush", &t.selection},
        {"ThemePlaceholderBrush", &t.placeholder},
        {"ThemeScrollBarBrush", &t.scrollBar},
    };
    for (const auto& [key, color] : keys) {
        auto it = resources.find(key);
        if (it == resources.end()) continue;
        // A null entry or another kind of brush fails the cast and keeps the default; only the
        // colour is taken, not the brush's opacity.
        if (auto b = std::dynamic_pointer_cast<SolidColorBrush>(it->second)) *color = b->GetColor();
    }
    return t;
}

}  // namespace ui::paint
