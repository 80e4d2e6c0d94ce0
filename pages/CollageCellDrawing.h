// Drawing of a cell's photo, shared by the collage and mirror pages: the
// photo brush with its zoom and pan, the pan limits, template copies and
// the way back to the start page.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "app/Common/AppState.h"
#include "bridge/PixelBuffer.h"
#include "platform/Storage.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Media.h"

namespace Velmora_ {

// The integer nearest to v, halves away from zero.
inline int32_t RoundHalfAway(double v) {
    return static_cast<int32_t>(v > 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

// The cell element a slot shows its photo in (null when none was given).
inline std::shared_ptr<ui::Border> SlotElement(const morvex::CollageSlot& slot) {
    return std::static_pointer_cast<ui::Border>(slot.element);
}

// A brush without stretching that shows the slot's pixels; null for a slot
// without pixels (a photo that failed to decode is never drawn at size 0).
std::shared_ptr<ui::ImageBrush> MakePhotoBrush(const morvex::CollageSlot& slot);

// Draws the slot's photo into its cell. refit: the zoom becomes the cover
// scale of the cell and a new brush is made. newBrush: a new brush replaces
// the cell's background. A zoom below the cover scale is raised to it.
// A slot without pixels or without an element is left alone.
void RedrawFrames(morvex::CollageSlot& slot, bool refit, bool newBrush);

// Keeps the photo covering its cell: limits the translation and stores it
// as the slot's pan.
void ClampPhotoTransform(morvex::CollageSlot& slot, ui::CompositeTransform& t);

void CopyTemplate(PicFramesTemplate& destination, const PicFramesTemplate& source);

// Drops the composition (a fresh collage state) and shows the start page.
void ReturnToStartPage();

// A picture of the package or of an installed pack ("ms-appx:///" or a
// relative path, with either separator); null for a path that leads outside
// both folders.
std::shared_ptr<platform::StorageFile> PictureFile(const std::wstring& path);
// Fills the page's texture, background and colour lists from the brush
// catalogue, each showing its first group; without a catalogue they stay empty.
void BindCollageBrushLists(ui::UIElement& page);
// The photo the editor left for a cell in the collage folder; null when it
// is not there (or the folder is being cleared at that moment).
std::shared_ptr<platform::StorageFile> EditedCellPhoto(const std::wstring& name);

// A brush showing the pixels.
std::shared_ptr<ui::ImageBrush> BrushOfPixels(const PixelBuffer& pixels, ui::Stretch stretch);

// The composition's texture tiled over a w x h canvas; null when there is
// none or it cannot be drawn.
std::shared_ptr<ui::ImageBrush> TextureFillBrush(const CollageState& c, int32_t w, int32_t h);

}  // namespace Velmora_
