// The grab handles of a placed box (a text or a sticker): a light disc with a
// dark rim, so that the handles show and take the finger.
#pragma once

#include <cstdint>

#include "platform/ui/Media.h"

namespace Velmora_ {

// A handle of side x side pixels; null for a side below 1.
ui::ImageSourcePtr HandleArtwork(int32_t side);

}  // namespace Velmora_
