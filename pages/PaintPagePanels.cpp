// The paint page's brush panels (filters, sketches, colours, textures,
// backgrounds, the cleaner and the brush size) and its recent brushes.
#include <algorithm>
#include <cmath>
#include <cwchar>

#include "Data/BrushDataSource.h"
#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"
#include "bridge/OperationImages.h"
#include "pages/PaintPage.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

using morvex::BrushStroke;

namespace {

// Popups that ClosePanelsExcept shuts; a new brush panel has to be named here to close with the
// others.
const char* const kPanels[] = {"colorsFlyout", "filtersFlyout", "sketchFlyout",
                               "brushToolsFlyout", "backgroundsFlyout", "texturesFlyout"};

}  // namespace

// Passing null closes every panel in the list. The popup to keep is matched by pointer, so it must
// be the page's own object.
void PaintPage::ClosePanelsExcept(const std::shared_ptr<ui::Popup>& keep) {
    for (const char* name : kPanels) {
        auto popup = Named<ui::Popup>(name);
        if (popup != keep && popup->IsOpen()) popup->SetIsOpen(false);
    }
}

// Places the popup above the anchor without opening it. Its size must be set beforehand, because
// the position is worked out from it.
void PaintPage::ShowLayerPanel(const ui::UIElementPtr& anchor, const std::shared_ptr<ui::Popup>& popup) {
    ClosePanelsExcept(popup);
    auto window = ui::Window::Peek();
    const double W = window ? std::floor(window->Bounds().Width) : 0;
    const ui::Point at = anchor->TransformToVisual(nullptr).TransformPoint({0, 0});
    popup->SetCanvasTop(at.Y - popup->Height());
    const std::string name = popup->Name();
    // The list panels are as wide as the window, so they start at its left edge; other popups are
    // centred on the anchor.
    if (name == "filtersFlyout" || name == "sketchFlyout" || name == "colorsFlyout" || name == "backgroundsFlyout" ||
        name == "texturesFlyout") {
        popup->SetCanvasLeft(0);
        return;
    }
    // With an anchor 56 wide at 300 and a popup 200 wide, left is 300 + 28 - 100 = 228. In a
    // window 400 wide the popup would end at 428, so it moves back to 200.
    double left = at.X + anchor->Width() / 2 - popup->Width() / 2;
    if (left >= 0 && left + popup->Width() > W) left = W - popup->Width();
    else if (left < 0) left = 0;
    popup->SetCanvasLeft(left);
}

// Sizes the panel to the window, fills its lists, then places, opens and animates it. A panel that
// is already open is left as it is, so its animation does not restart.
void PaintPage::OpenPanel(const char* popupName, const char* storyboard, const char* animation) {
    auto popup = Named<ui::Popup>(popupName);
    if (popup->IsOpen()) return;
    auto window = ui::Window::Peek();
    const int32_t W = window ? static_cast<int32_t>(window->Bounds().Width) : 0;
    const int32_t cell = thumbnailCell_;
    const std::string name = popupName;
    auto size = [this](const char* element, double w, double h) {
        auto e = Named(element);
        e->SetWidth(w);
        e->SetHeight(h);
    };
    if (name == "colorsFlyout") {
        size(popupName, W, 120);
        size("colorsGridView", W - 4, 116);
    } else {
        // Names other than the filters and textures panels fall through to the background elements
        // in these three choices.
        const char* stack = name == "filtersFlyout" ? "filtersStackPanelP"
                            : name == "texturesFlyout" ? "textureStackPanel" : "backgroundStackPanel";
        const char* list = name == "filtersFlyout" ? "filtersGridViewP"
                           : name == "texturesFlyout" ? "textureGridView" : "backgroundGridView";
        const char* groups = name == "filtersFlyout" ? "filterGroupsGridViewP"
                             : name == "texturesFlyout" ? "textureGroupsGridView" : "backgroundGroupsGridView";
        // The height is the item row (cell), the group row (135) and 4 more: a cell of 152 gives
        // 291, with 287 for the stack inside.
        size(popupName, W, cell + 139);
        size(stack, W - 4, cell + 135);
        size(list, W - 4, cell);
        size(groups, W - 4, 135);
        // Texture and background lists are taken from the catalogue at each opening. The filter
        // lists are set by OnArrived and ShowFilterGroup instead.
        if (auto brushes = Brushes()) {
            if (name == "texturesFlyout") {
                Named<ui::GridView>(groups)->SetItemsSource(brushes->AllTextures());
                if (auto g = brushes->SelectedTextureGroup()) Named<ui::GridView>(list)->SetItemsSource(g->Items());
            } else if (name == "backgroundsFlyout") {
                Named<ui::GridView>(groups)->SetItemsSource(brushes->AllBackgrounds());
                if (auto g = brushes->SelectedBackgroundGroup()) Named<ui::GridView>(list)->SetItemsSource(g->Items());
            }
        }
    }
    auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject(storyboard));
    if (sb)
        if (auto a = sb->FindAnimation(animation)) a->From = -W;
    ShowLayerPanel(Named("BrushTools"), popup);
    popup->SetIsOpen(true);
    if (sb) sb->Begin();
}

// The cleaner needs no layer of its own, since DrawDabAt takes its pixels from baseImage_.
void PaintPage::OnCleanerClick() {
    ExitPanZoomMode();
    ClosePanelsExcept(nullptr);
    if (currentBrush_.brushType != morvex::kBrushCleaner) DropLayerBitmap();
    currentBrush_.brushType = morvex::kBrushCleaner;
    currentBrush_.effectId = 0;
}

void PaintPage::OnFilterItemClick(const ui::Inspectable& item) {
    auto filter = std::dynamic_pointer_cast<Data::EffectsPageDataItem>(item);
    if (!filter) return;
    // The id is read as a decimal number; text that does not start with one gives 0.
    const int32_t id = static_cast<int32_t>(std::wcstol(filter->EffectId().c_str(), nullptr, 10));
    if (!(currentBrush_.brushType == morvex::kBrushFilter && currentBrush_.effectId == id)) DropLayerBitmap();
    currentBrush_.points.clear();
    currentBrush_.effectId = id;
    currentBrush_.brushType = morvex::kBrushFilter;
    // The brush must be complete by now, because the work item gets a copy of it. It joins the
    // recent brushes once its layer is ready.
    StartFilterLayer();
    ClosePanelsExcept(nullptr);
}

void PaintPage::OnColorItemClick(const ui::Inspectable& item) {
    auto colour = std::dynamic_pointer_cast<Data::BrushDataItem>(item);
    if (!colour) return;
    const int32_t index = colour->ColorIndex();
    if (!(currentBrush_.brushType == morvex::kBrushColor && currentBrush_.color == index)) DropLayerBitmap();
    currentBrush_.points.clear();
    currentBrush_.brushType = morvex::kBrushColor;
    currentBrush_.color = index;
    // The layer comes first: it is built from currentBrush_, and PushRecentBrush draws its
    // thumbnail from the layer.
    RenderColorLayer();
    PushRecentBrush(currentBrush_);
    ClosePanelsExcept(nullptr);
}

void PaintPage::OnPictureItemClick(const ui::Inspectable& item, int32_t brushType) {
    auto picture = std::dynamic_pointer_cast<Data::BrushDataItem>(item);
    if (!picture) return;
    // The item's title serves as the path the picture is loaded from, and as the key that tells
    // two picture brushes apart.
    const std::wstring path = picture->Title();
    if (!(currentBrush_.brushType == brushType && currentBrush_.imagePath == path)) DropLayerBitmap();
    currentBrush_.points.clear();
    currentBrush_.imagePath = path;
    currentBrush_.brushType = brushType;
    ClosePanelsExcept(nullptr);
    // A texture is rendered at once and recorded here. A background is recorded by StartLayerWork
    // when its layer arrives, so it must not be pushed here as well.
    if (brushType == morvex::kBrushPattern) {
        RenderTextureLayer();
        PushRecentBrush(currentBrush_);
        return;
    }
    // The picture is decoded on a work item; the page shows busy meanwhile.
    StartLayerWork(false);
}

void PaintPage::OnBrushSizeChanged(double value) {
    if (!loaded_) return;
    // The slider's own panel stays open while it is dragged.
    ClosePanelsExcept(Named<ui::Popup>("brushToolsFlyout"));
    Named<ui::ToggleButton>("BrushTools")->SetIsChecked(true);
    ExitPanZoomMode();
    // The slider gives twice the radius: a value of 50 makes a radius of 25, while the lens finger
    // takes the full 50.
    currentBrush_.brushRadius = static_cast<float>(value * 0.5);
    SizeLensFinger(value);
}

ui::ImageSourcePtr PaintPage::StackImage(int32_t slot) {
    return Named<ui::Image>("imageStackImage" + std::to_string(slot + 1))->Source();
}

void PaintPage::SetStackImage(int32_t slot, const ui::ImageSourcePtr& image) {
    Named<ui::Image>("imageStackImage" + std::to_string(slot + 1))->SetSource(image);
}

// Puts the brush in slot 0 and moves the others back, dropping the third. The thumbnail comes from
// layerImage_, so the brush's layer must already be in place.
void PaintPage::PushRecentBrush(const BrushStroke& brush) {
    ui::ImageSourcePtr thumbnail;
    if (layerImage_.pixels) {
        int32_t w = 0, h = 0;
        FitSizeCover(layerImage_.width, layerImage_.height, 56, 56, &w, &h);
        PixelBuffer small;
        small.Allocate(std::max(1, w), std::max(1, h));
        if (small.pixels) {
            PixelBuffer::CopyScaledTo(layerImage_, small);
            thumbnail = BitmapOf(small);
        }
    }
    // Finds the stack picture to reveal, and has to do so before the images shift. With no images
    // it is 0, with one 1, with two 2; when the last slot is filled it stays -1, as nothing new
    // appears.
    int32_t visible = -1;
    if (!StackImage(2)) visible = !StackImage(1) ? (!StackImage(0) ? 0 : 1) : 2;
    // Runs from the back, so that slot 1 is copied to slot 2 before slot 0 overwrites it.
    for (int32_t i = 2; i > 0; --i) {
        recentBrushes_[size_t(i)] = recentBrushes_[size_t(i - 1)];
        SetStackImage(i, StackImage(i - 1));
    }
    recentBrushes_[0] = brush;
    recentBrushes_[0].points.clear();
    SetStackImage(0, thumbnail);
    if (visible >= 0) Named("imageStack" + std::to_string(visible + 1))->SetVisibility(ui::Visibility::Visible);
    EnableRecentBrushButtons();
}

// A slot without a brush shows nothing and takes no clicks.
void PaintPage::EnableRecentBrushButtons() {
    for (int32_t i = 1; i <= 3; ++i) {
        const bool held = Named("imageStack" + std::to_string(i))->Visibility() == ui::Visibility::Visible;
        Named("recentBrush" + std::to_string(i))->SetIsEnabled(held);
    }
}

void PaintPage::RebuildRecentBrushes(const std::vector<BrushStroke>& strokes) {
    for (int32_t i = 0; i < 3; ++i) {
        Named("imageStack" + std::to_string(i + 1))->SetVisibility(ui::Visibility::Collapsed);
        SetStackImage(i, nullptr);
        recentBrushes_[size_t(i)] = BrushStroke{};
    }
    EnableRecentBrushButtons();
    std::vector<BrushStroke> collected;
    // Walks from the newest stroke back and stops at three brushes.
    for (auto it = strokes.rbegin(); it != strokes.rend() && collected.size() < 3; ++it) {
        // Filter and colour strokes are matched by type alone, pictures by type and path. Strokes
        // of colour, pattern A, pattern A and filter, oldest first, collect as filter, pattern A,
        // colour.
        const bool same = it->brushType != morvex::kBrushCleaner &&
                          std::any_of(collected.begin(), collected.end(), [&](const BrushStroke& c) {
                              if (c.brushType != it->brushType) return false;
                              const bool picture = c.brushType == morvex::kBrushPattern ||
                                                   c.brushType == morvex::kBrushTexture;
                              return !picture || c.imagePath == it->imagePath;
                          });
        if (!same) collected.push_back(*it);
    }
    // The oldest is pushed first so that the newest ends in slot 0. Each layer is rendered before
    // its push, because the thumbnail is made from it.
    for (auto it = collected.rbegin(); it != collected.rend(); ++it) {
        if (RenderLayerSync(*it)) DropLayerBitmap();
        PushRecentBrush(*it);
    }
}

void PaintPage::OnRecentBrushClick(int32_t slot) {
    Named<ui::Popup>("brushToolsFlyout")->SetIsOpen(false);
    const BrushStroke brush = recentBrushes_[size_t(slot)];
    if (RenderLayerSync(brush)) DropLayerBitmap();
    // The chosen brush moves to the front together with its image, and nothing is pushed, so no
    // brush is listed twice. Slot 0 is in front already.
    if (slot == 1) {
        std::swap(recentBrushes_[0], recentBrushes_[1]);
        auto a = StackImage(0), b = StackImage(1);
        SetStackImage(0, b);
        SetStackImage(1, a);
    } else if (slot == 2) {
        auto images = std::array<ui::ImageSourcePtr, 3>{StackImage(0), StackImage(1), StackImage(2)};
        // Brushes A, B, C become C, A, B; the images below are set in the same order, so each slot
        // keeps its matching picture.
        std::rotate(recentBrushes_.begin(), recentBrushes_.begin() + 2, recentBrushes_.end());
        SetStackImage(0, images[2]);
        SetStackImage(1, images[0]);
        SetStackImage(2, images[1]);
    }
}

}  // namespace Velmora_
