// A click on a catalogue group: a pack that is not installed starts
// downloading (or, offline, the internet message opens); a group whose
// download already runs starts nothing.
#pragma once

#include <memory>

#include "platform/ui/Elements.h"

namespace Data {
class BrushDataGroup;
class CatalogEntry;
}

namespace Velmora_ {

void OfferPackGroup(const std::shared_ptr<::Data::CatalogEntry>& group, const wchar_t* builtInKey,
                    const std::shared_ptr<ui::Popup>& internetMessage);

// OfferPackGroup on a texture or background group of the brush data source,
// which then becomes the selected one in every case.
void OpenBrushPackGroup(const std::shared_ptr<::Data::BrushDataGroup>& group, const wchar_t* builtInKey,
                        bool textures, const std::shared_ptr<ui::Popup>& internetMessage);

}  // namespace Velmora_
