// The colours and sizes of the controls' look. The defaults are a dark look;
// brushes of the same keys in the application's resources override them.
#pragma once

#include <map>
#include <string>

#include "platform/ui/Media.h"

namespace ui::paint {

struct Theme {
    Color page{0xFF, 0x10, 0x10, 0x12};
    Color control{0xFF, 0x33, 0x33, 0x38};
    Color controlPressed{0xFF, 0x55, 0x55, 0x5C};
    Color controlDisabled{0xFF, 0x26, 0x26, 0x29};
    Color accent{0xFF, 0x2E, 0x9C, 0xF0};
    Color foreground{0xFF, 0xF2, 0xF2, 0xF2};
    Color secondary{0xFF, 0xB0, 0xB0, 0xB0};  // captions
    Color foregroundDisabled{0xFF, 0x80, 0x80, 0x80};
    Color border{0xFF, 0x6A, 0x6A, 0x70};
    Color track{0xFF, 0x4A, 0x4A, 0x50};
    Color selection{0xFF, 0x1F, 0x5F, 0x94};
    Color placeholder{0xFF, 0x99, 0x99, 0x99};
    Color scrollBar{0xB0, 0xC0, 0xC0, 0xC0};
    double cornerRadius = 4;

    // Reads "Theme<Name>Brush" solid brushes (for example "ThemeAccentBrush")
    // from the resources; the others keep their defaults.
    static Theme FromResources(const std::map<std::string, Inspectable>& resources);
};

}  // namespace ui::paint
