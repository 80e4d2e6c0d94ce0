// Templates, cells and layout of the collage canvas.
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

// Turns a template of percentage frames and separators into pixel rectangles on the collage canvas
// and places the page's cells, drag thumbs and fill layers by them. The canvas is first fitted to
// the chosen ratio inside the free area, then the frames are scaled to it, trimmed for the inner
// gap and inset for the outer border. Applying a template replaces the shared collage state only
// once its text has parsed, then runs that same path through LayoutFrames. Visibility is handled
// apart from position: LayoutFrames moves the thumbs, while SetSeparatorThumbsHidden decides
// whether they show.
void ComputeCanvasGeometry(int32_t ratioIndex, int32_t A, int32_t B, int32_t marginLeft, int32_t marginTop,
                           CanvasGeometry& canvas) {
    static const double kRatios[] = {0, 1.0, 1.5, 1.5, 1.33333333, 1.33333333, 1.4, 1.4, 1.25, 1.25, 1.77777777,
                                     1.77777777};
    // The present size is the starting value, so a ratioIndex outside 1 to 11 keeps the
    // proportions already in canvas, and the caller must pass it in filled.
    int32_t width = canvas.width, height = canvas.height;
    if (ratioIndex == 1) {
        width = height = std::min(A, B);
    } else if (ratioIndex >= 2 && ratioIndex <= 11) {
        const double r = kRatios[ratioIndex];
        // Even indexes give the wide form of a ratio and odd ones the tall form, which is why each
        // value stands twice in the table.
        const bool landscape = ratioIndex % 2 == 0;
        if (landscape) {
            // The longer side of the area sets the matching side of the canvas, so the proposal
            // may still exceed the other one. With A=800, B=600 and index 8 (1.25) it is 800 x
            // 640, higher than the area, and FitSize has to settle the final size.
            if (A >= B) {
                width = A;
                height = RoundHalfAway(A / r);
            } else {
                height = B;
                width = RoundHalfAway(B * r);
            }
        } else {
            if (A >= B) {
                height = B;
                width = RoundHalfAway(B / r);
            } else {
                width = A;
                height = RoundHalfAway(A * r);
            }
        }
    }
    int32_t fw = width, fh = height;
    FitSize(width, height, A, B, &fw, &fh, true);
    canvas.width = fw;
    canvas.height = fh;
    // Half of the spare space goes before the canvas, with the fraction cut off: a margin of 10,
    // A=800 and fw=533 give 10 + 133.5, so left is 143.
    canvas.left = static_cast<int32_t>(marginLeft + (A - fw) * 0.5);
    canvas.top = static_cast<int32_t>(marginTop + (B - fh) * 0.5);
}

// Returns one rectangle per frame, in the order of layout.frames, so an index into the result is
// also a slot index. With W=600, two 50% frames side by side and both borders 5, the cells start
// as 0..300 and 300..600, the gap trims them to 0..298 and 302..600, and the outer border leaves
// 5..298 and 302..595.
std::vector<PixelRect> ComputeCollageCells(const PicFramesTemplate& layout, double W, double H, int32_t innerBorder,
                                           int32_t outerBorder, bool keepPositive) {
    std::vector<PixelRect> cells;
    auto toPx = [&](const PicFramesFrame& f) {
        return PixelRect{static_cast<double>(RoundHalfAway(f.left * W / 100.0)),
                         static_cast<double>(RoundHalfAway(f.top * H / 100.0)),
                         static_cast<double>(RoundHalfAway(f.width * W / 100.0)),
                         static_cast<double>(RoundHalfAway(f.height * H / 100.0))};
    };
    for (const auto& f : layout.frames) cells.push_back(toPx(f));
    // Separators name frames by id, not by position. An id that no frame carries gives -1 and is
    // skipped below.
    auto cellIndex = [&](int32_t id) -> int {
        for (std::size_t i = 0; i < layout.frames.size(); ++i)
            if (layout.frames[i].id == id) return static_cast<int>(i);
        return -1;
    };
    // Integer division: an inner border of 5 takes 2 pixels from each side, so the visible gap is
    // 4.
    const int32_t half = innerBorder / 2;
    for (const auto& s : layout.separators) {
        for (int32_t id : s.firstFrameList) {
            const int i = cellIndex(id);
            if (i < 0) continue;
            (s.isVertical ? cells[i].w : cells[i].h) -= half;
        }
        // Cells after the separator must move as well as shrink, or their far edge would shift. A
        // cell named by several separators is trimmed once for each.
        for (int32_t id : s.secondFrameList) {
            const int i = cellIndex(id);
            if (i < 0) continue;
            auto& c = cells[i];
            if (s.isVertical) {
                c.x += half;
                c.w -= half;
            } else {
                c.y += half;
                c.h -= half;
            }
        }
    }
    const double o = outerBorder;
    // Applies the outer border along one axis. A cell with separators on both sides touches no
    // canvas edge and is left alone. With keepPositive a cell too small for the border keeps its
    // size, though its position still moves.
    auto margin = [o, keepPositive](double& pos, double& size, bool before, bool after) {
        if (before && after) return;
        if (after) {  // a separator only after the cell: the outer edge is before it
            pos += o;
            if (!keepPositive || size > o) size -= o;
        } else if (before) {
            if (!keepPositive || size > o) size -= o;
        } else {
            pos += o;
            if (!keepPositive || size > 2 * o) size -= 2 * o;
        }
    };
    for (std::size_t i = 0; i < layout.frames.size(); ++i) {
        const int32_t id = layout.frames[i].id;
        bool right = false, left = false, below = false, above = false;
        for (const auto& s : layout.separators) {
            // Being in a first list means the separator lies to the right of or below the cell, in
            // a second list to the left or above. What remains false is an outer edge.
            const bool first = std::find(s.firstFrameList.begin(), s.firstFrameList.end(), id) != s.firstFrameList.end();
            const bool second =
                std::find(s.secondFrameList.begin(), s.secondFrameList.end(), id) != s.secondFrameList.end();
            if (s.isVertical) {
                right = right || first;
                left = left || second;
            } else {
                below = below || first;
                above = above || second;
            }
        }
        margin(cells[i].x, cells[i].w, left, right);
        margin(cells[i].y, cells[i].h, above, below);
    }
    return cells;
}

CollageLayout ComputeCollageLayout(const PicFramesTemplate& layout, int32_t W, int32_t H, int32_t innerBorder,
                                   int32_t outerBorder) {
    CollageLayout out;
    out.cells = ComputeCollageCells(layout, W, H, innerBorder, outerBorder, true);
    // The thumb is at least 40 pixels thick however thin the gap is, so it can still be grabbed.
    // It is centred on the separator: at x=300 with an inner border of 5 it covers 280 to 320.
    const double t = std::max(innerBorder, 40);
    for (const auto& s : layout.separators) {
        const double x = RoundHalfAway(s.left * W / 100.0), y = RoundHalfAway(s.top * H / 100.0);
        const double w = RoundHalfAway(s.width * W / 100.0), h = RoundHalfAway(s.height * H / 100.0);
        out.thumbs.push_back(s.isVertical ? PixelRect{x - t / 2, y, t, h} : PixelRect{x, y - t / 2, w, t});
    }
    return out;
}

void PicFramesPage::ComputeWorkArea() { ComputeCollageWorkArea(*this, availableWidth_, availableHeight_); }

std::shared_ptr<ui::Border> PicFramesPage::ImageBorderAt(int32_t i) {
    return FindName<ui::Border>("imageBorder" + std::to_string(i));
}

std::shared_ptr<ui::Border> PicFramesPage::SeparatorThumbAt(int32_t i) {
    return FindName<ui::Border>("separatorThumb" + std::to_string(i));
}

bool PicFramesPage::ApplyTemplateText(const Data::PicFramesPageDataItemPtr& item) {
    return item && ApplyTemplateText(item->Xml());
}

bool PicFramesPage::ApplyTemplateText(const std::wstring& xml) {
    // Parsing goes into a local, so text that fails to parse leaves the current layout and screen
    // as they were.
    PicFramesTemplate parsed;
    if (!ParseTemplate(xml, parsed)) return false;
    auto& c = Collage();
    c.templateText = xml;
    CopyTemplate(c.layout, parsed);
    // Hides all slots first, since the former template may have used more cells and separators
    // than this one.
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        ImageBorderAt(i)->SetVisibility(ui::Visibility::Collapsed);
        SeparatorThumbAt(i)->SetVisibility(ui::Visibility::Collapsed);
    }
    UpdateFillLayers();
    LayoutFrames(true, false);
    ShowCanvasShadows();
    return true;
}

// Returns the first match in catalogue order, parsing each item on the way, or null when the
// catalogue cannot be had or holds no such template. The free-collage group is passed over.
// Callers also use a count of 1 to test whether the catalogue is ready.
Data::PicFramesPageDataItemPtr PicFramesPage::FindTemplateWithFrameCount(std::size_t n) const {
    std::shared_ptr<Data::PicFramesPageDataSource> source;
    try {
        source = Data::PicFramesPageDataSource::GetInstance();
    } catch (const std::exception&) {
        return nullptr;
    }
    const auto& groups = source->AllFrames();
    for (std::size_t g = 0; g < groups->Size(); ++g) {
        auto group = groups->GetAt(g);
        if (group->UniqueId() == L"Free Collage Group") continue;
        const auto& items = group->Items();
        for (std::size_t i = 0; i < items->Size(); ++i) {
            auto item = items->GetAt(i);
            PicFramesTemplate parsed;
            if (ParseTemplate(item->Xml(), parsed) && parsed.frames.size() == n) return item;
        }
    }
    return nullptr;
}

void PicFramesPage::ComputeCanvasSize() {
    ComputeCanvasGeometry(Collage().ratioIndex, availableWidth_, availableHeight_, marginLeft_, marginTop_, canvas_);
}

// The changed list names the slots whose photo is to be treated as new. redrawPhotos counts only
// for those slots, so passing true with an empty list redraws none of them afresh.
void PicFramesPage::LayoutFrames(bool redrawFill, bool redrawPhotos, const std::vector<int32_t>& changed) {
    auto& c = Collage();
    // Without an element in the first slot the cells are not attached yet, and there is nothing to
    // place.
    if (!c.slots[0].element) return;
    NoteChange();
    // Must come before the cells, because their percentages are taken of the canvas size.
    ComputeCanvasSize();
    const int32_t W = canvas_.width, H = canvas_.height;
    const CollageLayout layout = ComputeCollageLayout(c.layout, W, H, c.innerBorder, c.outerBorder);
    PlaceCollageCells(c, layout, kCollageSlotCount);
    for (std::size_t k = 0; k < layout.thumbs.size() && k < kCollageSlotCount; ++k) {
        auto thumb = SeparatorThumbAt(static_cast<int32_t>(k));
        const PixelRect& p = layout.thumbs[k];
        thumb->SetCanvasLeft(p.x);
        thumb->SetCanvasTop(p.y);
        thumb->SetWidth(p.w);
        thumb->SetHeight(p.h);
    }
    PlaceFillLayers(*this, {"backTextureImage", "colorRect"}, W, H);
    auto outer = FindName<ui::Border>("externalBorderRect");
    outer->SetWidth(W);
    outer->SetHeight(H);
    PlaceCanvas(W, H);
    if (redrawFill) {
        if (c.fillKind == 1)
            RedrawTextureFill();
        else if (c.fillKind == 2)
            RedrawBackgroundFill();
    }
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        if (!c.slots[i].HasPixels()) continue;
        const bool isChanged = std::find(changed.begin(), changed.end(), i) != changed.end();
        RedrawFrames(c.slots[i], redrawPhotos && isChanged, isChanged);
    }
}

void PicFramesPage::UpdateFillLayers() {
    NoteChange();
    // Kind 0 is the plain colour. The texture (1) and the background picture (2) share one layer,
    // so exactly one of the two layers is visible.
    const bool colour = Collage().fillKind == 0;
    FindName<ui::Border>("colorRect")->SetVisibility(colour ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    FindName<ui::Border>("backTextureImage")
        ->SetVisibility(colour ? ui::Visibility::Collapsed : ui::Visibility::Visible);
}

void PicFramesPage::ShowCanvasShadows() {
    for (const char* name : {"selectedImageLeftShadow", "selectedImageRightShadow", "selectedImageBottomShadow"})
        FindName<ui::UIElement>(name)->SetVisibility(ui::Visibility::Visible);
}

// Passing false shows the thumbs only if neither free collage nor move mode is on, so both flags
// must be up to date before the call. Thumbs beyond the template's separators are not touched
// here.
void PicFramesPage::SetSeparatorThumbsHidden(bool hide) {
    const bool collapsed = hide || Collage().isFreeCollage || isMoveMode_;
    const std::size_t n = std::min<std::size_t>(Collage().layout.separators.size(), kCollageSlotCount);
    for (std::size_t k = 0; k < n; ++k)
        SeparatorThumbAt(static_cast<int32_t>(k))
            ->SetVisibility(collapsed ? ui::Visibility::Collapsed : ui::Visibility::Visible);
}

}  // namespace Velmora_
