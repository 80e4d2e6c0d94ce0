/*
 * Draws a slot's photo as the background brush of its cell and keeps zoom and pan within the
 * limits that leave the cell covered. RedrawFrames picks the brush and the scale, PhotoTransform
 * builds the transform from the slot, and ClampPhotoTransform writes the limited pan back to the
 * slot, so the slot holds the state between draws. The other functions find picture files, build
 * fill brushes, fill the brush lists and leave the composition. File and brush helpers report a
 * failure as null.
 */
#include "pages/CollageCellDrawing.h"

#include <algorithm>
#include <filesystem>

#include "Data/BrushDataSource.h"
#include "app/Common/NavigationArgs.h"
#include "app/Navigation.h"
#include "bridge/DXImageSource.h"
#include "bridge/PixelBuffer.h"
#include "bridge/StorageLocations.h"
#include "pages/CompositionStore.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

std::shared_ptr<ui::ImageBrush> MakePhotoBrush(const morvex::CollageSlot& slot) {
    // The bitmap is made from a bare pointer and two sizes, so the pixel count has to match them
    // exactly. The sides are widened before multiplying, which keeps large photos from overflowing
    // 32 bits.
    if (!slot.HasPixels() || slot.width <= 0 || slot.height <= 0 ||
        slot.pixels.size() != static_cast<std::size_t>(slot.width) * static_cast<std::size_t>(slot.height))
        return nullptr;
    auto brush = std::make_shared<ui::ImageBrush>();
    brush->stretch = ui::Stretch::None;
    brush->imageSource = ui::WriteableBitmap::Wrap(CreateWriteableBitmap(slot.pixels.data(), slot.width, slot.height));
    return brush;
}

namespace {

// Zoom at which the photo just covers a w x h cell: a 400 x 300 photo in a 200 x 200 cell is
// fitted to about 267 x 200, a scale of about 0.67. The slot's width must not be 0; RedrawFrames
// makes sure by building the brush first.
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
    // Scaling leaves the center in place and the translation then moves it to the middle of the
    // cell: with w 200 and a pan of 30 the center is 70, and 70 + 30 is 100.
    t->CenterX = w * 0.5 - t->TranslateX;
    t->CenterY = h * 0.5 - t->TranslateY;
    ClampPhotoTransform(slot, *t);
    return t;
}

}  // namespace

void RedrawFrames(morvex::CollageSlot& slot, bool refit, bool newBrush) {
    auto cell = SlotElement(slot);
    // Made in every case, because a null brush is also the test for a slot that has nothing to
    // draw.
    auto fresh = MakePhotoBrush(slot);
    if (!cell || !fresh) return;
    const double w = cell->Width(), h = cell->Height();
    // A refit resets the zoom but keeps the pan, which is limited again for the new scale.
    if (refit) {
        slot.scale = CoverScale(slot, w, h);
        fresh->transform = PhotoTransform(slot, w, h);
        cell->SetBackground(fresh);
        return;
    }
    // Without newBrush the cell keeps its brush and the picture in it; just the transform is
    // replaced.
    auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(cell->Background());
    if (newBrush || !brush) {
        brush = fresh;
        cell->SetBackground(brush);
    }
    // The scaled sides are cut to whole pixels before comparing, so 199.9 counts as 199 and is too
    // small for a cell of 200.
    if (static_cast<int64_t>(slot.width * slot.scale) < w || static_cast<int64_t>(slot.height * slot.scale) < h)
        slot.scale = CoverScale(slot, w, h);
    brush->transform = PhotoTransform(slot, w, h);
}

// The translation is in unscaled photo units, so it is multiplied by the scale before it meets the
// bound. A photo 300 wide after zooming in a cell of 200 has a bound of 50; at scale 2 the
// translation stays within -25 and 25. The scaled photo should be at least as large as the cell,
// which is why RedrawFrames settles the scale first.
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
    // A zero scale has no limit to compute, since the bound is divided by it; the translation is
    // then stored as it is.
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
    // The collage state is replaced before navigating, so the start page already meets the fresh
    // one.
    ForgetComposition();
    AppState::Instance().collage = CollageState();
    Velmora_::NavigateTo(PageNames::StartPage);
}

std::shared_ptr<platform::StorageFile> PictureFile(const std::wstring& path) {
    std::wstring relative = path;
    // Separators are unified before the scheme is looked for, so a scheme written with backslashes
    // is recognised as well.
    std::replace(relative.begin(), relative.end(), L'\\', L'/');
    const std::wstring scheme = L"ms-appx:///";
    if (relative.rfind(scheme, 0) == 0) relative = relative.substr(scheme.size());
    // The package folder comes first, so its picture wins over one with the same relative path in
    // the local folder.
    for (const auto& folder : {platform::Package::Current().InstalledLocation(),
                               platform::ApplicationData::Current().LocalFolder()}) {
        if (!folder) continue;
        auto resolved = platform::ResolveInside(folder->FsPath(), relative);
        std::error_code ec;
        if (resolved && std::filesystem::is_regular_file(*resolved, ec))
            return std::make_shared<platform::StorageFile>(*resolved, folder->FsPath(), true);
    }
    return nullptr;
}

std::shared_ptr<ui::ImageBrush> BrushOfPixels(const PixelBuffer& pixels, ui::Stretch stretch) {
    auto brush = std::make_shared<ui::ImageBrush>();
    brush->stretch = stretch;
    brush->imageSource = ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(pixels));
    return brush;
}

std::shared_ptr<ui::ImageBrush> TextureFillBrush(const CollageState& c, int32_t w, int32_t h) {
    if (c.texturePath.empty() || w <= 0 || h <= 0) return nullptr;
    std::wstring path = c.texturePath;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    try {
        DXImageSource r(w, h, false, false);
        r.BeginDrawWhole();
        // The pixels are read after EndDraw. Any exception on the way ends as null, so the caller
        // has one failure to handle.
        r.DrawTiled(path, c.textureOffsetX, c.textureOffsetY, c.textureScaleX, c.textureScaleY, c.textureAngle, 1.0f);
        r.EndDraw();
        if (!r.pixels.pixels) return nullptr;
        return BrushOfPixels(r.pixels, ui::Stretch::Fill);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void BindCollageBrushLists(ui::UIElement& page) {
    try {
        auto brushes = ::Data::BrushDataSource::GetInstance();
        auto list = [&page](const char* name) { return page.FindName<ui::GridView>(name); };
        list("textureGroupsGridView")->SetItemsSource(brushes->AllTextures());
        list("backgroundGroupsGridView")->SetItemsSource(brushes->AllBackgrounds());
        if (brushes->AllTextures()->Size() > 0) {
            // The group is selected in the data source and shown in the list together, so both
            // agree on the current one.
            brushes->SelectTextureGroup(brushes->AllTextures()->GetAt(0));
            list("textureGridView")->SetItemsSource(brushes->AllTextures()->GetAt(0)->Items());
        }
        if (brushes->AllBackgrounds()->Size() > 0) {
            brushes->SelectBackgroundGroup(brushes->AllBackgrounds()->GetAt(0));
            list("backgroundGridView")->SetItemsSource(brushes->AllBackgrounds()->GetAt(0)->Items());
        }
        if (brushes->AllColors()->Size() > 0)
            list("colorsGridView")->SetItemsSource(brushes->AllColors()->GetAt(0)->Items());
    } catch (const std::exception&) {
        // no brush catalogue: the lists stay empty
    }
}

std::shared_ptr<platform::StorageFile> EditedCellPhoto(const std::wstring& name) {
    try {
        auto found = FindStorageItemByName(GetCollageFramesFolder(), name);
        return found ? found->file : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace Velmora_
