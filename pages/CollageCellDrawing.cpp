#include "pages/CollageCellDrawing.h"

#include "app/Common/NavigationArgs.h"
#include "app/Navigation.h"
#include "bridge/PixelBuffer.h"

namespace Velmora_ {

std::shared_ptr<ui::ImageBrush> MakePhotoBrush(const morvex::CollageSlot& slot) {
    if (!slot.HasPixels() || slot.width <= 0 || slot.height <= 0 ||
        slot.pixels.size() != static_cast<std::size_t>(slot.width) * static_cast<std::size_t>(slot.height))
        return nullptr;
    auto brush = std::make_shared<ui::ImageBrush>();
    brush->stretch = ui::Stretch::None;
    brush->imageSource = ui::WriteableBitmap::Wrap(CreateWriteableBitmap(slot.pixels.data(), slot.width, slot.height));
    return brush;
}

namespace {

float CoverScale(const morvex::CollageSlot& slot, double w, double h) {
    int32_t cw = 0, ch = 0;
    FitSizeCover(slot.width, slot.height, static_cast<int32_t>(w), static_cast<int32_t>(h), &cw, &ch);
    return static_cast<float>(cw) / static_cast<float>(slot.width);
}

std::shared_ptr<ui::CompositeTransform> PhotoTransform(morvex::CollageSlot& slot, double w, double h) {
    auto t = std::make_shared<ui::CompositeTransform>();
    t->TranslateX = slot.panX;
    t->TranslateY = slot.panY;
    t->ScaleX = t->ScaleY = slot.scale;
    t->CenterX = w * 0.5 - t->TranslateX;
    t->CenterY = h * 0.5 - t->TranslateY;
    ClampPhotoTransform(slot, *t);
    return t;
}

}  // namespace

void RedrawFrames(morvex::CollageSlot& slot, bool refit, bool newBrush) {
    auto cell = SlotElement(slot);
    auto fresh = MakePhotoBrush(slot);
    if (!cell || !fresh) return;
    const double w = cell->Width(), h = cell->Height();
    if (refit) {
        slot.scale = CoverScale(slot, w, h);
        fresh->transform = PhotoTransform(slot, w, h);
        cell->SetBackground(fresh);
        return;
    }
    auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(cell->Background());
    if (newBrush || !brush) {
        brush = fresh;
        cell->SetBackground(brush);
    }
    if (static_cast<int64_t>(slot.width * slot.scale) < w || static_cast<int64_t>(slot.height * slot.scale) < h)
        slot.scale = CoverScale(slot, w, h);
    brush->transform = PhotoTransform(slot, w, h);
}

void ClampPhotoTransform(morvex::CollageSlot& slot, ui::CompositeTransform& t) {
    auto cell = SlotElement(slot);
    const double w = cell ? cell->Width() : 0.0, h = cell ? cell->Height() : 0.0;
    const float sx = static_cast<float>(t.ScaleX), sy = static_cast<float>(t.ScaleY);
    const float wp = static_cast<float>(slot.width) * sx, hp = static_cast<float>(slot.height) * sy;
    auto clamp = [](double& translate, float s, double photo, double cellSide) {
        const double bound = (photo - cellSide) * 0.5;
        if (translate * s > bound)
            translate = bound / s;
        else if (translate * s < -bound)
            translate = -bound / s;
    };
    if (sx != 0.0f) clamp(t.TranslateX, sx, wp, w);
    if (sy != 0.0f) clamp(t.TranslateY, sy, hp, h);
    slot.panX = t.TranslateX;
    slot.panY = t.TranslateY;
}

void CopyTemplate(PicFramesTemplate& destination, const PicFramesTemplate& source) {
    if (&destination == &source) return;
    destination.id = source.id;
    destination.frames = source.frames;
    destination.separators = source.separators;
    destination.xml = source.xml;
}

void ReturnToStartPage() {
    AppState::Instance().collage = CollageState();
    Velmora_::NavigateTo(PageNames::StartPage);
}

}  // namespace Velmora_
