// The fill, border and ratio panels of the collage page.
#include "pages/PicFramesPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "Data/AddonsPageDataSource.h"
#include "Data/EffectsPageDataSource.h"
#include "app/BridgeWiring.h"
#include "app/Common/AppSettings.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "app/ShareSupportPage.h"
#include "app/UiAccessors.h"
#include "bridge/DXImageSource.h"
#include "bridge/ImageSaving.h"
#include "bridge/OperationImages.h"
#include "bridge/PixelBuffer.h"
#include "bridge/RuntimeAccessors.h"
#include "bridge/StorageLocations.h"
#include "content/AddonsMgr.h"
#include "content/AssetCatalogs.h"
#include "pages/CollageCellDrawing.h"
#include "pages/CollagePageSupport.h"
#include "pages/PackGroups.h"
#include "platform/Threading.h"

namespace Velmora_ {

void PicFramesPage::PlaceCanvas(int32_t W, int32_t H) {
    PlaceCollageCanvas(*this, marginLeft_, marginTop_, availableWidth_, availableHeight_, W, H);
}

// In a free collage the frame is a coloured element that shows in the strip left by the inset fill
// layers: with W = 800 and a border of 20 they are 760 wide and start at 20. In a template the
// layers cover the whole canvas and the frame is hidden, as the outer border goes into the cell
// layout there.
void PicFramesPage::UpdateFreeOuterFrame() {
    NoteChange();
    auto& c = Collage();
    auto outer = FindName<ui::Border>("externalBorderRect");
    const int32_t W = canvas_.width, H = canvas_.height;
    if (c.isFreeCollage) {
        const int32_t o = c.outerBorder;
        outer->SetVisibility(o == 0 ? ui::Visibility::Collapsed : ui::Visibility::Visible);
        outer->SetBackground(std::make_shared<ui::SolidColorBrush>(c.borderColor));
        for (const char* name : {"colorRect", "backTextureImage"}) {
            auto layer = FindName<ui::Border>(name);
            layer->SetCanvasLeft(o);
            layer->SetCanvasTop(o);
            layer->SetWidth(W - 2 * o);
            layer->SetHeight(H - 2 * o);
        }
    } else {
        outer->SetVisibility(ui::Visibility::Collapsed);
        for (const char* name : {"colorRect", "backTextureImage"}) {
            auto layer = FindName<ui::Border>(name);
            layer->SetCanvasLeft(0);
            layer->SetCanvasTop(0);
            layer->SetWidth(W);
            layer->SetHeight(H);
        }
    }
}


// The panel is sized and placed before it opens. Its counterpart is OnPopupClosed, which brings
// back the separator thumbs hidden here.
void PicFramesPage::OpenPanel(const ui::PopupPtr& popup, const ui::UIElementPtr& anchor) {
    if (!popup) return;
    ClosePopups(popup);
    auto window = ui::Window::Peek();
    const std::string name = popup->Name();
    // Without a current window, a width of 480 is assumed.
    SizeCollagePanel(*this, name, static_cast<int32_t>(window ? window->Bounds().Width : 480));
    PlaceCollagePanel(popup, anchor, name == "addImageToolsFlyout" ? std::optional<double>(90) : std::nullopt);
    popup->SetIsOpen(true);
    BeginStoryboard(*this, PanelStoryboard(name));
    // Done after the other popups were closed, because OnPopupClosed shows the thumbs and would
    // otherwise undo this.
    SetSeparatorThumbsHidden(true);
}

// Redraws the fill that belongs to the closed panel, so the canvas ends up matching the collage
// state. Closing the colour panel does this only when it was set to the fill; otherwise it was
// editing the border colour.
void PicFramesPage::OnPopupClosed(const std::string& name) {
    SetSeparatorThumbsHidden(false);
    auto& c = Collage();
    if (name == "colorsFlyout" && colorTarget_) {
        FindName<ui::Border>("colorRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(c.fillColor));
        UpdateFillLayers();
    } else if (name == "texturesFlyout") {
        RedrawTextureFill();
        UpdateFillLayers();
    } else if (name == "backgroundsFlyout") {
        RedrawBackgroundFill();
        UpdateFillLayers();
    }
    // The app bar toggle of a closed panel springs back.
    ReleasePanelToggle(*this, name);
}

void PicFramesPage::OnRatioChecked(const std::shared_ptr<ui::RadioButton>& button, int32_t index) {
    // While either flag is set, a checked button must not overwrite the stored ratio or start a
    // new layout.
    if (resettingRatio_ || restoring_) return;
    auto& c = Collage();
    c.ratioIndex = index;
    // The button's tag carries the text for the app bar. A button without a tag leaves the old
    // label in place.
    if (auto tag = button->Tag()) FindName<ui::AppBarToggleButton>("Ratio")->SetLabel(ui::ValueTraits<std::wstring>::FromObject(tag));
    isUnchanged_ = false;
    // Template cells depend on the canvas shape and are laid out again, while a free collage has
    // no cells to compute and only its canvas size is applied.
    if (!c.isFreeCollage)
        LayoutFrames(true, false);
    else
        ApplyFreeCanvasSize();
    FollowSelection();
}

// Kept apart from ApplyBorderSetting because that method returns early on several paths, and the
// selection has to be updated after each of them.
void PicFramesPage::OnBorderChanged(int32_t which, double value) {
    if (restoring_) return;
    ApplyBorderSetting(which, value);
    // The outline and the free photo's frame follow the changed cells.
    FollowSelection();
}

// Stores a setting and brings the canvas in line with it: 0 is the inner border, 1 the outer
// border, and other values the corner radius. A template is simply laid out again, whereas the
// elements of a free collage are adjusted in place so that the user's arrangement survives.
void PicFramesPage::ApplyBorderSetting(int32_t which, double value) {
    auto& c = Collage();
    if (which == 0) {
        // The fraction is dropped, so 7.9 gives a border of 7.
        const int32_t v = static_cast<int32_t>(value);
        if (!c.isFreeCollage) {
            c.innerBorder = v;
            LayoutFrames(false, false);
            return;
        }
        c.innerBorder = v;
        for (int32_t i = 0; i < kCollageSlotCount; ++i) {
            if (!c.slots[i].source) continue;
            auto cell = SlotElement(c.slots[i]);
            if (!cell) continue;
            // Growth per side, measured against the thickness the cell still has, so it must be
            // read before the new one is set. Going from 4 to 10 gives d = 6: a cell 200 wide at
            // left 50 becomes 212 wide at 44. Its middle stays at 150 and the photo area stays 192
            // wide.
            const double d = v - cell->BorderThickness().Left;
            auto rt = std::dynamic_pointer_cast<ui::CompositeTransform>(cell->RenderTransform());
            const double rotation = rt ? rt->Rotation : 0;
            // Rotation is taken off while size and position change and put back after the centre
            // is updated. With the old centre, the resized cell would turn about a point that is
            // no longer its middle.
            if (rt) rt->Rotation = 0;
            cell->SetBorderThickness(ui::Thickness(v));
            cell->SetWidth(cell->Width() + 2 * d);
            cell->SetHeight(cell->Height() + 2 * d);
            cell->SetCanvasLeft(cell->CanvasLeft() - d);
            cell->SetCanvasTop(cell->CanvasTop() - d);
            if (rt) {
                rt->CenterX = cell->Width() / 2;
                rt->CenterY = cell->Height() / 2;
                rt->Rotation = rotation;
            }
        }
    } else if (which == 1) {
        c.outerBorder = static_cast<int32_t>(value);
        if (c.isFreeCollage)
            UpdateFreeOuterFrame();
        else
            LayoutFrames(false, false);
    } else {
        c.cornerRadius = static_cast<float>(value);
        if (!c.isFreeCollage) {
            LayoutFrames(false, false);
            return;
        }
        const double r = c.cornerRadius;
        // The fill layers get the same radius as the cells, matching DrawFill, which rounds the
        // free collage's plain colour and picture fills by the corner radius.
        for (const char* name : {"colorRect", "backTextureImage"})
            FindName<ui::Border>(name)->SetCornerRadius(ui::CornerRadius{r, r, r, r});
        for (int32_t i = 0; i < kCollageSlotCount; ++i) {
            auto cell = SlotElement(c.slots[i]);
            if (!cell) continue;
            cell->SetCornerRadius(ui::CornerRadius{r, r, r, r});
            // The transform inside the brush has its own centre, separate from the cell's, and it
            // is set again from the cell's current size.
            if (auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(cell->Background()))
                if (auto t = std::dynamic_pointer_cast<ui::CompositeTransform>(brush->transform)) {
                    t->CenterX = cell->Width() / 2;
                    t->CenterY = cell->Height() / 2;
                }
        }
    }
}

// In a template a colour always goes to the fill. In a free collage colorTarget_ decides: true
// means the fill, false the photo borders and the outer frame.
void PicFramesPage::OnColorItemClick(const ui::Inspectable& item) {
    auto& c = Collage();
    const auto parsed = ParseColourItem(item);
    if (!parsed) return;
    const platform::Color colour = *parsed;
    if (!c.isFreeCollage || colorTarget_) {
        c.fillColor = colour;
        // Kind 0 selects the plain colour. Without this, a texture or picture chosen earlier would
        // still be drawn in the output, since DrawFill looks at the kind first.
        c.fillKind = 0;
        UpdateFillLayers();
        FindName<ui::Border>("colorRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(colour));
    } else {
        c.borderColor = colour;
        for (int32_t i = 0; i < kCollageSlotCount; ++i)
            if (auto cell = SlotElement(c.slots[i])) cell->SetBorderBrush(std::make_shared<ui::SolidColorBrush>(colour));
    }
    if (!colorTarget_)
        FindName<ui::Border>("externalBorderRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(c.borderColor));
}

// Prepares the on-screen texture at canvas size only. The output doesn't reuse this brush;
// DrawFill tiles the texture again at the output scale.
void PicFramesPage::RedrawTextureFill() {
    NoteChange();
    // The previous fill stays when the texture cannot be drawn.
    if (auto brush = TextureFillBrush(Collage(), canvas_.width, canvas_.height))
        FindName<ui::Border>("backTextureImage")->SetBackground(brush);
}

// Renders the picture off screen at canvas size and uses the result as a brush. With no picture,
// no canvas size or a failed drawing, the layer keeps the brush it had.
void PicFramesPage::RedrawBackgroundFill() {
    NoteChange();
    auto& c = Collage();
    if (!c.backgroundImage.pixels || canvas_.width <= 0 || canvas_.height <= 0) return;
    const float inset = c.isFreeCollage ? static_cast<float>(c.innerBorder) : 0.0f;
    const float radius = c.isFreeCollage ? c.cornerRadius : 0.0f;
    try {
        DXImageSource r(canvas_.width, canvas_.height, false, false);
        r.BeginDrawWhole();
        r.DrawImageFitted(&c.backgroundImage, inset, radius);
        r.EndDraw();
        if (!r.pixels.pixels) return;
        FindName<ui::Border>("backTextureImage")->SetBackground(BrushOfPixels(r.pixels, ui::Stretch::UniformToFill));
    } catch (const std::exception&) {
    }
}

void PicFramesPage::OnTextureGroupClick(const ui::Inspectable& group) { ShowPackGroup(*this, group, true); }

void PicFramesPage::OnBackgroundGroupClick(const ui::Inspectable& group) {
    ShowPackGroup(*this, group, false);
}

void PicFramesPage::OnTextureItemClick(const ui::Inspectable& item) {
    // False means the item gave nothing to use, so the current fill stays as it is. Otherwise the
    // brush is redrawn first and the layers are updated afterwards.
    if (!TakeTextureItem(Collage(), item)) return;
    RedrawTextureFill();
    UpdateFillLayers();
}

void PicFramesPage::OnBackgroundItemClick(const ui::Inspectable& item) {
    if (!TakeBackgroundItem(Collage(), item)) return;
    RedrawBackgroundFill();
    UpdateFillLayers();
}

// The picture arrives through a callback that may come after the page has gone, so the page is
// held weakly.
void PicFramesPage::LoadBackgroundFile(const std::shared_ptr<platform::StorageFile>& file) {
    SetBusy(true);
    auto page = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
    LoadBackgroundPictureFile(file, [page](bool) {
        Collage().fillKind = 2;
        auto p = page.lock();
        // The collage state is reached without the page, but redrawing needs it. With the page
        // gone only the busy state set above remains to be cleared, and that goes through the free
        // function.
        if (!p) {
            ClearCollageBusy();
            return;
        }
        p->RedrawBackgroundFill();
        p->UpdateFillLayers();
        p->SetBusy(false);
    });
}

void PicFramesPage::OnTextureSlider(int32_t which, double value) {
    // Slider events raised while saved settings are being put back must not write to the collage
    // again.
    if (restoring_) return;
    // Stored before the redraw, because RedrawTextureFill takes its offsets, scales and angle from
    // the collage rather than from an argument.
    SetTextureSetting(Collage(), which, value);
    RedrawTextureFill();
}

void PicFramesPage::BindBrushLists() { BindCollageBrushLists(*this); }

}  // namespace Velmora_
