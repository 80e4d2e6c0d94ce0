// The items of a content pack's group, added once the pack is installed:
// the catalogue is read again and each of its entries of that group added.
#pragma once

#include <memory>

#include "bridge/PixelBuffer.h"

namespace Velmora_::Data {

template <class Catalog, class Group, class Add>
void AddPackGroupItems(Catalog& catalog, const std::shared_ptr<Group>& group, Add add) {
    if (!group) return;
    catalog.Rebuild();
    for (const auto& entry : catalog.GetItems())
        if (NarrowToWide(entry.group) == group->UniqueId()) add(entry, group);
}

}  // namespace Velmora_::Data
