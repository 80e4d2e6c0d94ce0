// A click on a texture or background group of the brush data source: a pack
// that is not installed starts downloading (or, offline, the internet message
// opens); the group then becomes the selected one in every case.
#pragma once

#include <memory>

#include "platform/ui/Elements.h"

namespace Data {
class BrushDataGroup;
}

namespace Velmora_ {

void OpenBrushPackGroup(const std::shared_ptr<::Data::BrushDataGroup>& group, const wchar_t* builtInKey,
                        bool textures, const std::shared_ptr<ui::Popup>& internetMessage);

}  // namespace Velmora_
