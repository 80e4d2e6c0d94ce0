// Editing the collage by touch: selection, pan and zoom, separators, free photos.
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

// Editing by touch.

namespace {

// Turns taps, drags and pinches on the canvas into changes of the shared Collage() state and of
// the elements that show it. SubscribeEditing connects the gestures; a tap selects a cell and
// opens its menu or, in move mode, swaps two photos. Template cells take their place from a layout
// in percent, so separators edit that layout and LayoutFrames follows, whereas a free photo's
// position and size are changed on its element. Slot data and the element's brush and transform
// describe the same photo, so code that moves a photo has to move both. Handlers select through
// SelectCell, which also updates stacking and outline.
constexpr int32_t kSelectedZ = 18;
// In layout units, where 100 is the full canvas width or height. On a canvas 400 pixels wide, a
// separator drag stops shrinking a cell at 40 pixels.
constexpr double kMinCellShare = 10.0;
// The order is the handle index 0 to 3 used by the drag handler, and it must match the corner
// offsets in UpdateCurrentFrameBorder.
constexpr const char* kCornerHandles[] = {"currentFrameBorderLeftTop", "currentFrameBorderRightTop",
                                          "currentFrameBorderLeftBottom", "currentFrameBorderRightBottom"};

// Gives null when the element has no transform or one of another type, so callers test the result
// before using it.
std::shared_ptr<ui::CompositeTransform> CompositeOf(const ui::UIElementPtr& e) {
    return e ? std::dynamic_pointer_cast<ui::CompositeTransform>(e->RenderTransform()) : nullptr;
}

// A template photo is panned and zoomed by the transform of its background brush, not by that of
// the element. Null means the cell is not painted with an image brush or the brush has no
// composite transform.
std::shared_ptr<ui::CompositeTransform> BrushTransformOf(const std::shared_ptr<ui::Border>& cell) {
    if (!cell) return nullptr;
    auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(cell->Background());
    return brush ? std::dynamic_pointer_cast<ui::CompositeTransform>(brush->transform) : nullptr;
}

void SetVisible(const ui::UIElementPtr& e, bool visible) {
    if (e) e->SetVisibility(visible ? ui::Visibility::Visible : ui::Visibility::Collapsed);
}

int32_t PixelSlotCount() {
    int32_t n = 0;
    // Counts decoded photos, not sources: a slot that has a file but no pixels yet is left out.
    for (const auto& s : Collage().slots)
        if (s.HasPixels()) ++n;
    return n;
}

// Moves the photo (and its look) of slot `from` into slot `to`.
void TakePhoto(morvex::CollageSlot& to, morvex::CollageSlot& from, bool withPose) {
    to.width = from.width;
    to.height = from.height;
    // The pixels are moved but the source is shared, so `from` still holds its file and size
    // afterwards. The caller must overwrite or empty that slot next, as the shifting loops below
    // do. Rotation is not carried over, even with the pose.
    to.pixels = std::move(from.pixels);
    to.source = from.source;
    if (withPose) {
        to.scale = from.scale;
        to.panX = from.panX;
        to.panY = from.panY;
    }
}

void EmptySlot(morvex::CollageSlot& s) {
    // Rotation and the screen element are left as they are, so callers repaint or hide the element
    // themselves.
    s.width = s.height = 0;
    s.pixels.clear();
    s.source.reset();
    s.scale = 1.0;
    s.panX = s.panY = 0;
}

}  // namespace

void PicFramesPage::SubscribeEditing() {
    auto page = this;
    Subscriptions() += FindName<ui::UIElement>("canvas")->Tapped.Subscribe(
        [page](const ui::Inspectable&, ui::TappedRoutedEventArgs& a) {
            page->OnCanvasTapped(a.GetPosition(page->FindName<ui::UIElement>("canvas")));
        });
    // Slots are wired once whether in use or not, so a new template or another number of photos
    // needs no new subscriptions.
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        auto cell = ImageBorderAt(i);
        cell->SetManipulationMode(ui::ManipulationModes::TranslateX | ui::ManipulationModes::TranslateY |
                                  ui::ManipulationModes::Scale);
        // The handler is stored in the cell's own event, so a strong pointer here would be a cycle
        // that keeps the cell alive.
        std::weak_ptr<ui::UIElement> weak = cell;
        Subscriptions() += cell->ManipulationDeltaEvent.Subscribe(
            [page, weak](const ui::Inspectable&, ui::ManipulationDeltaRoutedEventArgs& a) {
                if (auto e = weak.lock()) page->OnCellManipulationDelta(e, a.Delta);
            });
        auto thumb = SeparatorThumbAt(i);
        thumb->SetManipulationMode(ui::ManipulationModes::TranslateX | ui::ManipulationModes::TranslateY);
        // The captured index is the separator's position in the current layout. Thumbs beyond the
        // layout's separators are turned away by the handler.
        Subscriptions() += thumb->ManipulationDeltaEvent.Subscribe(
            [page, i](const ui::Inspectable&, ui::ManipulationDeltaRoutedEventArgs& a) {
                page->OnSeparatorManipulationDelta(i, a.Delta);
            });
    }
    for (int32_t k = 0; k < 4; ++k) {
        auto handle = FindName<ui::UIElement>(kCornerHandles[k]);
        handle->SetManipulationMode(ui::ManipulationModes::TranslateX | ui::ManipulationModes::TranslateY);
        // The drag handler reads a handle's position from this transform, so each handle needs its
        // own.
        handle->SetRenderTransform(std::make_shared<ui::CompositeTransform>());
        Subscriptions() += handle->ManipulationDeltaEvent.Subscribe(
            [page, k](const ui::Inspectable&, ui::ManipulationDeltaRoutedEventArgs& a) {
                page->OnCornerHandleManipulationDelta(k, a.Delta);
                // Stops the drag from bubbling on to parent elements, which could treat it as a
                // gesture of their own.
                a.Handled = true;
            });
    }
}

void PicFramesPage::OnCanvasTapped(ui::Point p) {
    if (Collage().isFreeCollage)
        SelectFreeCellAt(p);
    else
        SelectTemplateCellAt(p);
}

bool PicFramesPage::IsPointInElementRect(ui::Point p, const ui::UIElementPtr& e) const {
    if (!e) return false;
    // The point is measured in the "canvas" element, a cell from the collage's own corner, hence
    // the added offset. With canvas_.left at 20, a cell at 100 that is 50 wide is hit from 120 up
    // to but not including 170. The open right and bottom edges keep a tap on a shared edge from
    // matching two cells.
    const double l = e->CanvasLeft() + canvas_.left, t = e->CanvasTop() + canvas_.top;
    return p.X >= l && p.X < l + e->Width() && p.Y >= t && p.Y < t + e->Height();
}

bool PicFramesPage::IsPointOverElement(ui::Point p, const ui::UIElementPtr& e) {
    auto host = FindName<ui::UIElement>("canvas");
    if (!e || !host) return false;
    // Free photos are rotated, so a plain rectangle test would be wrong near their corners. The
    // framework's hit test is used instead, and it needs the point in root coordinates.
    const ui::Point window = host->LocalToRoot().Transform(p);
    for (const auto& hit : ui::FindElementsInHostCoordinates(window, host, true))
        if (hit == e) return true;
    return false;
}

void PicFramesPage::SelectTemplateCellAt(ui::Point p) {
    auto menu = PopupNamed("currentImageFlyout");
    ClosePopups(menu);
    auto& c = Collage();
    // The template may name more frames than there are slots, and the loop below indexes slots.
    const int32_t count = std::min<int32_t>(static_cast<int32_t>(c.layout.frames.size()), kCollageSlotCount);
    int32_t target = -1;
    for (int32_t i = 0; i < count && target < 0; ++i)
        if (IsPointInElementRect(p, ImageBorderAt(i))) target = i;
    // A tap beside the cells returns before move mode is ended, so the photo to be moved can still
    // be placed by the next tap.
    if (target < 0) return;
    if (!isMoveMode_) {
        // Read before SelectCell overwrites it; the comparison below needs the old selection.
        const int32_t previous = c.selectedCell;
        SelectCell(target);
        const bool photo = c.slots[target].HasPixels();
        // An empty cell gets the shorter panel because its edit and zoom buttons are hidden just
        // below.
        FindName<ui::UIElement>("currentImagePanel")->SetHeight(photo ? 434 : 254);
        for (const char* name : {"editFrameButton", "zoomInButton", "zoomOutButton"})
            SetVisible(FindName<ui::UIElement>(name), photo);
        // Selecting a photo in free collage hides this button, so it has to be shown again here.
        if (photo) SetVisible(FindName<ui::UIElement>("moveFrameButton"), true);
        // A second tap on the same cell with its menu open neither replays the animation nor moves
        // the menu.
        if (!menu->IsOpen() || target != previous) {
            if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject("animOpenCurrentImage"))) sb->Begin();
            ShowCellMenu(ImageBorderAt(target), menu);
        }
        return;
    }
    // This is the second tap of a move. It ends move mode in either case: another cell receives
    // the swap, while the selected cell itself cancels the move.
    StopBlinking();
    isMoveMode_ = false;
    if (target != c.selectedCell && c.selectedCell >= 0 && c.selectedCell < kCollageSlotCount) {
        auto& a = c.slots[target];
        auto& b = c.slots[c.selectedCell];
        // The fields are swapped one by one because each slot keeps its own screen element, which
        // stays where the template puts it.
        std::swap(a.width, b.width);
        std::swap(a.height, b.height);
        std::swap(a.pixels, b.pixels);
        std::swap(a.scale, b.scale);
        std::swap(a.panX, b.panX);
        std::swap(a.panY, b.panY);
        std::swap(a.source, b.source);
        auto ea = SlotElement(a), eb = SlotElement(b);
        if (ea && eb) {
            // The brush holds the picture and its pan and zoom, so it must follow the pixels.
            // Without this the cells would still show their old photos.
            auto brush = ea->Background();
            ea->SetBackground(eb->Background());
            eb->SetBackground(brush);
        }
        SelectCell(target);
        // Runs after pixels and brushes have changed places, since the two cells may differ in
        // size.
        LayoutFrames(false, false);
        isUnchanged_ = false;
    }
    // OnMoveFrameClick hid the thumbs; they return even when nothing was swapped.
    SetSeparatorThumbsHidden(false);
}

void PicFramesPage::SelectFreeCellAt(ui::Point p) {
    auto menu = PopupNamed("currentImageFlyout");
    ClosePopups(menu);
    auto& c = Collage();
    int32_t target = -1;
    for (int32_t i = 0; i < kCollageSlotCount && target < 0; ++i)
        if (c.slots[i].source && IsPointOverElement(p, SlotElement(c.slots[i]))) target = i;
    if (target < 0) return;
    // Must be worked out before SelectCell stores the new selection.
    const bool changed = target != c.selectedCell;
    SelectCell(target);
    FindName<ui::UIElement>("currentImagePanel")->SetHeight(255);
    SetVisible(FindName<ui::UIElement>("editFrameButton"), true);
    for (const char* name : {"zoomInButton", "zoomOutButton", "moveFrameButton"})
        SetVisible(FindName<ui::UIElement>(name), false);
    if (!menu->IsOpen() || changed) {
        if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject("animOpenCurrentImage"))) sb->Begin();
        ShowCellMenu(SlotElement(c.slots[target]), menu);
    }
}

void PicFramesPage::SelectCell(int32_t id) {
    auto& c = Collage();
    c.selectedCell = id;
    // Any index outside the slots, such as -1, stands for no selection. It is stored as given, and
    // the outline and free frame are hidden.
    if (id < 0 || id >= kCollageSlotCount) {
        SetVisible(FindName<ui::UIElement>("selectionRect"), false);
        UpdateCurrentFrameBorder();
        return;
    }
    ShowSelection(id);
    auto cell = ImageBorderAt(id);
    const int32_t z = cell->CanvasZIndex();
    // The selected cell goes to the top level, and whatever lay above its old level sinks by one,
    // so the order of the others is kept. With levels 5, 10 and 18, selecting the cell at 5 gives
    // 18, 9 and 17. A cell already on top changes nothing.
    if (z != kSelectedZ) {
        for (int32_t i = 0; i < kCollageSlotCount; ++i) {
            if (i == id) continue;
            auto other = ImageBorderAt(i);
            if (other->CanvasZIndex() > z) other->SetCanvasZIndex(other->CanvasZIndex() - 1);
        }
        cell->SetCanvasZIndex(kSelectedZ);
    }
    UpdateCurrentFrameBorder();
}

void PicFramesPage::ShowSelection(int32_t id) {
    auto rect = FindName<ui::UIElement>("selectionRect");
    // Free photos are marked by the rotatable currentFrameBorder instead, so the plain rectangle
    // stays hidden for them.
    if (Collage().isFreeCollage || id < 0 || id >= kCollageSlotCount) {
        SetVisible(rect, false);
        return;
    }
    auto cell = ImageBorderAt(id);
    // The outline copies the cell's current geometry and does not follow it later, so this has to
    // be called again after a layout change.
    rect->SetCanvasLeft(cell->CanvasLeft());
    rect->SetCanvasTop(cell->CanvasTop());
    rect->SetWidth(cell->Width());
    rect->SetHeight(cell->Height());
    SetVisible(rect, true);
}

void PicFramesPage::UpdateCurrentFrameBorder() {
    // Comes before the free-collage test, so a selection in template mode also marks the
    // composition for storing.
    NoteChange();
    auto& c = Collage();
    if (!c.isFreeCollage) return;
    auto frame = FindName<ui::UIElement>("currentFrameBorder");
    if (c.selectedCell < 0 || c.selectedCell >= kCollageSlotCount) {
        SetVisible(frame, false);
        return;
    }
    auto cell = ImageBorderAt(c.selectedCell);
    const double w = cell->Width(), h = cell->Height();
    auto rt = CompositeOf(cell);
    frame->SetCanvasLeft(cell->CanvasLeft());
    frame->SetCanvasTop(cell->CanvasTop());
    frame->SetWidth(w);
    frame->SetHeight(h);
    // One level above the selected photo, so that its handles are not covered.
    frame->SetCanvasZIndex(kSelectedZ + 1);
    auto t = std::make_shared<ui::CompositeTransform>();
    // The frame turns about its own middle, as the photo does, so the two stay aligned at any
    // angle.
    t->CenterX = w * 0.5;
    t->CenterY = h * 0.5;
    t->Rotation = rt ? rt->Rotation : 0;
    frame->SetRenderTransform(t);
    for (const char* name : {"currentFrameBorderBlack", "currentFrameBorderWhite"}) {
        auto e = FindName<ui::UIElement>(name);
        e->SetWidth(w);
        e->SetHeight(h);
        e->SetCanvasLeft(0);
        e->SetCanvasTop(0);
    }
    // Offsets are in the frame's unrotated axes and put each handle 10 units up and left of its
    // corner. For a 400 by 300 photo they are (-10, -10), (390, -10), (-10, 290) and (390, 290).
    const ui::Point at[] = {{-10, -10}, {w - 10, -10}, {-10, h - 10}, {w - 10, h - 10}};
    for (int k = 0; k < 4; ++k) {
        auto ht = std::make_shared<ui::CompositeTransform>();
        ht->TranslateX = at[k].X;
        ht->TranslateY = at[k].Y;
        FindName<ui::UIElement>(kCornerHandles[k])->SetRenderTransform(ht);
    }
    SetVisible(frame, true);
}

void PicFramesPage::ShowCellMenu(const ui::UIElementPtr&, const ui::PopupPtr& popup) {
    if (!popup) return;
    ClosePopups(popup);
    auto window = ui::Window::Peek();
    const double W = window ? window->Bounds().Width : 480, H = window ? window->Bounds().Height : 800;
    auto content = popup->Child();
    const double mw = content ? content->Width() : 0, mh = content ? content->Height() : 0;
    // The menu goes 40 to the right of the canvas, centred vertically. If it would pass the right
    // margin it falls back to 10: a canvas at 20 that is 440 wide gives 500, too far for a 480
    // window. A menu 434 high in an 800 window starts at 183.
    double x = canvas_.left + canvas_.width + 40, y = H * 0.5 - mh * 0.5;
    if (x + mw > W - 10) x = 10;
    if (y + mh > H - 10) y = H - mh - 10;
    popup->SetHorizontalOffset(x);
    popup->SetVerticalOffset(y);
    popup->SetIsOpen(true);
}

void PicFramesPage::ChangeSelectedScale(double step) {
    NoteChange();
    auto& c = Collage();
    if (c.selectedCell < 0 || c.selectedCell >= kCollageSlotCount) return;
    auto& slot = c.slots[c.selectedCell];
    if (!slot.HasPixels()) return;
    // The step is added, not multiplied, so one zoom-in click takes a scale of 0.50 to 0.51.
    slot.scale += step;
    RedrawFrames(slot, false, false);
    isUnchanged_ = false;
}

void PicFramesPage::OnCellManipulationDelta(const ui::UIElementPtr& sender, const ui::ManipulationDelta& delta) {
    ClosePopups(PopupNamed("currentImageFlyout"));
    auto& c = Collage();
    int32_t id = -1;
    for (int32_t i = 0; i < kCollageSlotCount && id < 0; ++i)
        if (c.slots[i].HasPixels() && c.slots[i].element == std::static_pointer_cast<void>(sender)) id = i;
    if (id < 0) return;
    auto& slot = c.slots[id];
    auto cell = SlotElement(slot);
    if (c.isFreeCollage) {
        // A free photo is moved as a whole element. Pinching has no effect here; its size changes
        // through the corner handles.
        cell->SetCanvasLeft(cell->CanvasLeft() + delta.Translation.X);
        cell->SetCanvasTop(cell->CanvasTop() + delta.Translation.Y);
        if (auto rt = CompositeOf(cell)) {
            // Position is kept in the canvas coordinates alone. A translation left in the
            // transform would be added on top, and the rotation must stay about the middle.
            rt->TranslateX = rt->TranslateY = 0;
            rt->CenterX = cell->Width() * 0.5;
            rt->CenterY = cell->Height() * 0.5;
        }
    } else {
        // Delta.Scale is the factor since the last event. A zero or non-finite factor would spoil
        // the stored scale for good, as no later multiplication could bring it back.
        if (delta.Scale != 0 && std::isfinite(delta.Scale)) slot.scale *= delta.Scale;
        RedrawFrames(slot, false, false);
        if (auto t = BrushTransformOf(cell)) {
            t->TranslateX += delta.Translation.X;
            t->TranslateY += delta.Translation.Y;
            // Limits the pan before the centre is derived from it, so the centre matches the
            // translation really used.
            ClampPhotoTransform(slot, *t);
            // Keeps the photo point under the middle of the cell still while the scale changes. In
            // a cell 200 wide with a translation of 30 the centre is 70, and 70 + 30 is 100, the
            // middle, at any scale.
            t->CenterX = cell->Width() * 0.5 - t->TranslateX;
            t->CenterY = cell->Height() * 0.5 - t->TranslateY;
        }
    }
    SelectCell(id);
    isUnchanged_ = false;
}

void PicFramesPage::OnSeparatorManipulationDelta(int32_t k, const ui::ManipulationDelta& delta) {
    ClosePopups(PopupNamed("currentImageFlyout"));
    auto& c = Collage();
    if (c.isFreeCollage || k < 0 || static_cast<std::size_t>(k) >= c.layout.separators.size()) return;
    // An empty canvas would make the division below fail.
    if (canvas_.width <= 0 || canvas_.height <= 0) return;
    auto& s = c.layout.separators[k];
    const bool horizontal = !s.isVertical;
    // Converts pixels to layout percent along the axis the separator moves on: 30 pixels down on a
    // canvas 600 high is 5.
    double d = horizontal ? delta.Translation.Y * (100.0 / canvas_.height) : delta.Translation.X * (100.0 / canvas_.width);
    auto frameOf = [&](int32_t id) -> PicFramesFrame* {
        for (auto& f : c.layout.frames)
            if (f.id == id) return &f;
        return nullptr;
    };
    auto size = [horizontal](PicFramesFrame& f) -> float& { return horizontal ? f.height : f.width; };
    auto pos = [horizontal](PicFramesFrame& f) -> float& { return horizontal ? f.top : f.left; };
    // The cells that shrink, those that would fall under the minimum first;
    // every one moves by the final amount, so none is pushed past another.
    const std::vector<int32_t>& shrinking = d > 0 ? s.secondFrameList : s.firstFrameList;
    const std::vector<int32_t>& growing = d > 0 ? s.firstFrameList : s.secondFrameList;
    for (int32_t id : shrinking) {
        PicFramesFrame* f = frameOf(id);
        if (!f) continue;
        const double left = size(*f) - std::abs(d);
        // Cuts the movement to what this cell can give, keeping its direction. A cell of 14 moved
        // by 6 would drop to 8, so the movement becomes 4. The amount never grows, so cells tested
        // earlier stay within the limit, and max keeps a cell already under 10 from reversing the
        // drag.
        if (left < kMinCellShare) d = d > 0 ? std::max(0.0, size(*f) - kMinCellShare) : -std::max(0.0, size(*f) - kMinCellShare);
    }
    const float df = static_cast<float>(d);
    if (df > 0) {
        // Moving down or right, the second side gives up space at its near edge, so its position
        // shifts and its far edge stays put. From 50 and 50, a movement of 5 gives a first cell of
        // 55 and a second starting at 55 with size 45.
        for (int32_t id : shrinking)
            if (PicFramesFrame* f = frameOf(id)) {
                size(*f) -= df;
                pos(*f) += df;
            }
        for (int32_t id : growing)
            if (PicFramesFrame* f = frameOf(id)) size(*f) += df;
    } else if (df < 0) {
        // Here df is negative, so adding it shrinks the first side. The second side starts earlier
        // and gains the same amount: from 50 and 50, a movement of -5 gives 45 and a second cell
        // from 45 with size 55.
        for (int32_t id : shrinking)
            if (PicFramesFrame* f = frameOf(id)) size(*f) += df;
        for (int32_t id : growing)
            if (PicFramesFrame* f = frameOf(id)) {
                pos(*f) += df;
                size(*f) -= df;
            }
    }
    (horizontal ? s.top : s.left) += df;
    // Resized cells also change how long the crossing separators are, so each is measured again.
    // Its length is the larger sum of cell sizes on its two sides, and it starts at the lowest
    // cell position. If a left column grows from 50 to 55, a separator between its stacked cells
    // grows from 50 to 55 too.
    for (auto& sep : c.layout.separators) {
        const bool h = !sep.isVertical;
        float first = 0, second = 0, lowest = 100;
        for (int32_t id : sep.firstFrameList)
            if (PicFramesFrame* f = frameOf(id)) {
                first += h ? f->width : f->height;
                lowest = std::min(lowest, h ? f->left : f->top);
            }
        for (int32_t id : sep.secondFrameList)
            if (PicFramesFrame* f = frameOf(id)) {
                second += h ? f->width : f->height;
                lowest = std::min(lowest, h ? f->left : f->top);
            }
        (h ? sep.width : sep.height) = std::max(first, second);
        (h ? sep.left : sep.top) = lowest;
    }
    // Has to come before ShowSelection, which copies the cell's new geometry.
    LayoutFrames(false, false);
    if (c.selectedCell >= 0)
        ShowSelection(c.selectedCell);
    else
        SetVisible(FindName<ui::UIElement>("selectionRect"), false);
    isUnchanged_ = false;
}

void PicFramesPage::OnCornerHandleManipulationDelta(int32_t handle, const ui::ManipulationDelta& delta) {
    auto& c = Collage();
    if (!c.isFreeCollage || handle < 0 || handle > 3 || c.selectedCell < 0 || c.selectedCell >= kCollageSlotCount)
        return;
    auto& slot = c.slots[c.selectedCell];
    auto e = SlotElement(slot);
    // The photo width is a divisor further down, so a zero width must not get past this point.
    if (!e || !slot.HasPixels() || slot.width <= 0) return;
    const double L = e->CanvasLeft(), T = e->CanvasTop(), w = e->Width(), h = e->Height();
    auto frameT = CompositeOf(FindName<ui::UIElement>("currentFrameBorder"));
    const double r = frameT ? frameT->Rotation : 0;
    auto handleT = CompositeOf(FindName<ui::UIElement>(kCornerHandles[handle]));
    const double px = handleT ? handleT->TranslateX : 0, py = handleT ? handleT->TranslateY : 0;
    // Turns the drag back by the frame's rotation, because handle positions are in the frame's
    // unrotated axes. At a rotation of 90, a drag of (10, 0) becomes (0, -10).
    const double rad = -r * M_PI / 180.0;
    const double tx = delta.Translation.X * std::cos(rad) - delta.Translation.Y * std::sin(rad);
    const double ty = delta.Translation.Y * std::cos(rad) + delta.Translation.X * std::sin(rad);
    const double cx = w * 0.5, cy = h * 0.5;
    // The vectors from the frame's centre to the handle before and after the drag. The ratio of
    // their lengths gives the resize, the angle between them the turn.
    const double ax = px - cx, ay = py - cy, bx = px + tx - cx, by = py + ty - cy;
    const double before = std::hypot(ax, ay), after = std::hypot(bx, by);
    const double k = after == 0 ? 0 : (before == 0 ? 1 : after / before);
    const int32_t b = c.innerBorder;
    // The border on each side keeps its thickness and the photo inside alone is scaled. With a
    // border of 10, a width of 220 and a factor of 1.5, the result is 20 + 200 * 1.5 = 320.
    double nw = 2.0 * b + (w - 2.0 * b) * k, nh = 2.0 * b + (h - 2.0 * b) * k;
    // A resize that would bring either side under 50 is dropped as a whole, keeping the
    // proportions; the rotation below still applies.
    if (nw < 50 || nh < 50) {
        nw = w;
        nh = h;
    }
    // Grows or shrinks about the centre: a photo at 100 that goes from 200 to 300 wide moves to
    // 50.
    e->SetCanvasLeft(L + w * 0.5 - nw * 0.5);
    e->SetCanvasTop(T + h * 0.5 - nh * 0.5);
    e->SetWidth(nw);
    e->SetHeight(nh);
    auto rt = CompositeOf(e);
    if (!rt) {
        rt = std::make_shared<ui::CompositeTransform>();
        e->SetRenderTransform(rt);
    }
    rt->TranslateX = rt->TranslateY = 0;
    rt->CenterX = nw * 0.5;
    rt->CenterY = nh * 0.5;
    // Cross product over dot product gives the signed angle in degrees, clockwise when positive
    // because y runs downwards. Going from (100, 0) to (0, 100) yields 90. It is added to the old
    // rotation, so successive drag events accumulate.
    double angle = std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 57.29577951308232;
    if (std::isnan(angle)) angle = 90;
    rt->Rotation = r + angle;
    slot.rotation = rt->Rotation;
    // Derives the scale from the width without its borders, so slot and element agree: a photo 400
    // pixels wide in a 220 element with a border of 10 has scale 0.5.
    slot.scale = (nw - 2.0 * b) / slot.width;
    if (auto bt = BrushTransformOf(e)) {
        bt->ScaleX = bt->ScaleY = slot.scale;
        bt->TranslateX = bt->TranslateY = 0;
        bt->CenterX = nw * 0.5;
        bt->CenterY = nh * 0.5;
    }
    // Also puts the handles back on the new corners, where the next drag event reads them.
    UpdateCurrentFrameBorder();
    isUnchanged_ = false;
}

void PicFramesPage::OnBrowseClick() {
    PopupNamed("currentImageFlyout")->SetIsOpen(false);
    // Tells the shared picker continuation that the file is meant for a cell, not for the
    // background or as an added photo.
    pickingCellPhoto_ = true;
    CreateImageOpenPicker()->PickSingleFileAndContinue();
}

void PicFramesPage::OpenCameraToReplace() {
    leavingForCamera_ = true;
    Velmora_::NavigateTo(PageNames::CameraPage, ui::Box(std::wstring(L"Edit From Collage")));
}

void PicFramesPage::OnEditFrameClick() {
    auto& c = Collage();
    if (c.selectedCell < 0 || c.selectedCell >= kCollageSlotCount) return;
    auto& slot = c.slots[c.selectedCell];
    auto file = std::static_pointer_cast<platform::StorageFile>(slot.source);
    if (!file) return;
    PopupNamed("currentImageFlyout")->SetIsOpen(false);
    leavingForEditor_ = true;
    // The slot is emptied before leaving. The local pointer and the package keep the file alive,
    // and the package carries the cell index along with it.
    slot.source.reset();
    slot.pixels.clear();
    slot.width = slot.height = 0;
    auto package = std::make_shared<FileOpenPackage>();
    package->File = file;
    package->FromCollage = true;
    package->EditCell = true;
    package->CellIndex = c.selectedCell;
    Velmora_::NavigateTo(PageNames::MainPage, package);
}

void PicFramesPage::OnMoveFrameClick() {
    PopupNamed("currentImageFlyout")->SetIsOpen(false);
    // The swap itself waits for the next tap on a cell, handled in SelectTemplateCellAt. The
    // separator thumbs are hidden until then.
    isMoveMode_ = true;
    blinkTimer_->Start();
    SetSeparatorThumbsHidden(true);
}

void PicFramesPage::OnDeleteFrameClick() {
    auto& c = Collage();
    const int32_t n = PixelSlotCount();
    if (n == 0) return;
    // Deleting the last photo ends the collage: slot 0 is cleared and the app returns to the start
    // page.
    if (n == 1) {
        if (c.isFreeCollage) DeleteFreeCell();
        ImageBorderAt(0)->SetBackground(placeholder_);
        c.slots[0].pixels.clear();
        c.slots[0].source.reset();
        ReturnToStartPage();
        return;
    }
    if (c.isFreeCollage) {
        DeleteFreeCell();
        isUnchanged_ = false;
        return;
    }
    // Looked up before any photo is touched. When no template has one frame fewer, nothing is
    // deleted.
    auto item = FindTemplateWithFrameCount(c.layout.frames.size() - 1);
    if (!item) return;
    const int32_t selected = c.selectedCell;
    // For a cell without a photo file there is nothing to shift, and just the template shrinks.
    if (selected >= 0 && selected < kCollageSlotCount && c.slots[selected].source) {
        // Closes the gap by moving later photos down one slot: deleting cell 1 of four moves photo
        // 2 to 1 and photo 3 to 2. The last slot has no successor and is emptied after the loop.
        for (int32_t i = selected; i < kCollageSlotCount - 1; ++i) {
            TakePhoto(c.slots[i], c.slots[i + 1], true);
            auto e = ImageBorderAt(i), next = ImageBorderAt(i + 1);
            e->SetBackground(next->Background());
            e->SetRenderTransform(next->RenderTransform());
            // Both elements would otherwise share one transform object, and changing one would
            // move the other.
            next->SetRenderTransform(std::make_shared<ui::CompositeTransform>());
        }
        EmptySlot(c.slots[kCollageSlotCount - 1]);
        ImageBorderAt(kCollageSlotCount - 1)->SetBackground(placeholder_);
        LayoutFrames(false, false);
    }
    ApplyTemplateText(item);
    const int32_t count = static_cast<int32_t>(c.layout.frames.size());
    // The frame count is already the new one here. Deleting cell 3 of four leaves three frames, so
    // the selection steps back to 2; a lower index stays and now shows the photo that moved down.
    SelectCell(selected == count ? selected - 1 : selected);
    AfterTemplateGrew();
}

void PicFramesPage::DeleteFreeCell() {
    auto& c = Collage();
    const int32_t n = PixelSlotCount();
    const int32_t from = c.selectedCell;
    if (from < 0 || from >= kCollageSlotCount) return;
    // Uses the count from before the deletion. With three photos, deleting slot 2 selects 1 and
    // deleting slot 0 keeps 0; deleting a sole photo gives -1, which clears the selection.
    const int32_t selectAfter = from >= n - 1 ? n - 2 : from;
    for (int32_t i = from; i < kCollageSlotCount; ++i) {
        // From the second pass on, this slot has already given its pixels to the one before, so
        // emptying it removes the file and size left behind before the next photo moves in.
        EmptySlot(c.slots[i]);
        auto e = ImageBorderAt(i);
        if (i == kCollageSlotCount - 1) {
            e->SetBackground(placeholder_);
            SetVisible(e, false);
            break;
        }
        auto next = ImageBorderAt(i + 1);
        TakePhoto(c.slots[i], c.slots[i + 1], false);
        c.slots[i].scale = c.slots[i + 1].scale;
        c.slots[i].rotation = c.slots[i + 1].rotation;
        // Free photos have no template to place them, so the element's position and size must move
        // along with the pixels.
        e->SetCanvasLeft(next->CanvasLeft());
        e->SetCanvasTop(next->CanvasTop());
        e->SetWidth(next->Width());
        e->SetHeight(next->Height());
        e->SetBackground(next->Background());
        e->SetRenderTransform(next->RenderTransform());
        next->SetRenderTransform(std::make_shared<ui::CompositeTransform>());
        // Once the photos run out, the remaining elements are hidden.
        SetVisible(e, static_cast<bool>(c.slots[i].source));
    }
    SelectCell(selectAfter);
}

void PicFramesPage::OnCellPhotoLoaded(int32_t cell, bool succeeded) {
    if (cell < 0 || cell >= kCollageSlotCount) return;
    auto& c = Collage();
    auto& slot = c.slots[cell];
    // A failed load leaves an empty cell with the placeholder and does not count as an edit.
    if (!succeeded) {
        EmptySlot(slot);
        ImageBorderAt(cell)->SetBackground(placeholder_);
    } else if (c.isFreeCollage) {
        auto e = ImageBorderAt(cell);
        SetVisible(e, true);
        // Gives the element a fixed starting size, so PlaceFreePhoto does not find the size of a
        // photo shown there earlier.
        e->SetWidth(400);
        e->SetHeight(400);
        PlaceFreePhoto(cell, true);
        SelectCell(cell);
    } else {
        // The layout comes before the selection because the outline is copied from the cell's
        // geometry.
        LayoutFrames(true, true, {cell});
        SelectCell(cell);
    }
    if (succeeded) isUnchanged_ = false;
    // Reached after success and failure alike, so a photo that cannot be decoded does not leave
    // the page busy.
    SetBusy(false);
}

}  // namespace Velmora_
