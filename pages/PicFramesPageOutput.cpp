// Composing the collage at output size, writing it and sharing it.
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

// Output.

namespace {

// Target length in pixels of the longer output side. OutputScale turns it into a factor applied to
// canvas coordinates, so borders, pans, radii and cells grow together.
constexpr double kOutputLongSide = 2500.0;

// Yields null both for a missing element and for one whose transform is of another type, so
// callers need a single check and then assume no rotation.
std::shared_ptr<ui::CompositeTransform> CompositeOf(const ui::UIElementPtr& e) {
    return e ? std::dynamic_pointer_cast<ui::CompositeTransform>(e->RenderTransform()) : nullptr;
}

// Keeps the allocation when the size already matches, and the old pixels stay in it. A zero or
// negative size leaves the buffer without pixels, which the composers take as the signal to stop.
void ResizeBuffer(PixelBuffer& b, int32_t w, int32_t h) {
    if (b.pixels && b.width == w && b.height == h) return;
    b.Free();
    if (w > 0 && h > 0) b.Allocate(w, h);
}

// The part of a slot's photo that a crop of its picture scaled to pw x ph
// shows, resampled to cw x ch. Only the cropped part is ever resampled, so
// memory stays bounded by the cell whatever the zoom.
bool CropScaledPhoto(const morvex::CollageSlot& slot, int32_t pw, int32_t ph, double cropX, double cropY, int32_t cw,
                     int32_t ch, PixelBuffer& out) {
    // Returning false before touching out lets the caller skip this slot. The checks also protect
    // the divisions by pw and ph below.
    if (pw < 1 || ph < 1 || cw < 1 || ch < 1 || slot.width <= 0 || slot.height <= 0) return false;
    // The crop can't be larger than the scaled picture. Shrinking it first also keeps the upper
    // bounds of the two clamps below at zero or more, which std::clamp needs.
    cw = std::min(cw, pw);
    ch = std::min(ch, ph);
    cropX = std::clamp(cropX, 0.0, static_cast<double>(pw - cw));
    cropY = std::clamp(cropY, 0.0, static_cast<double>(ph - ch));
    // Source pixels per scaled pixel: above 1 when the photo is reduced, below 1 when it is
    // enlarged. A 4000 pixel wide photo shown at pw = 1000 gives kx = 4.
    const double kx = static_cast<double>(slot.width) / pw, ky = static_cast<double>(slot.height) / ph;
    out.Allocate(cw, ch);
    // Bilinear sampling of the source at the centres of the output pixels.
    const int32_t* src = slot.pixels.data();
    const int32_t sw = slot.width, sh = slot.height;
    auto channel = [](int32_t v, int shift) { return static_cast<double>((static_cast<uint32_t>(v) >> shift) & 0xFF); };
    for (int32_t y = 0; y < ch; ++y) {
        // The half-pixel shifts convert between pixel centres and indices. With ky = 4 and cropY =
        // 0, row 0 maps to 0.5 * 4 - 0.5 = 1.5, an even mix of source rows 1 and 2. With ky = 0.5
        // it would be -0.25, so the clamp brings it to 0.
        const double sy = std::clamp((cropY + y + 0.5) * ky - 0.5, 0.0, sh - 1.0);
        // On the last source row y0 + 1 would be past the end, so both indices name the same row
        // there.
        const int32_t y0 = static_cast<int32_t>(sy), y1 = std::min(y0 + 1, sh - 1);
        const double fy = sy - y0;
        for (int32_t x = 0; x < cw; ++x) {
            const double sx = std::clamp((cropX + x + 0.5) * kx - 0.5, 0.0, sw - 1.0);
            const int32_t x0 = static_cast<int32_t>(sx), x1 = std::min(x0 + 1, sw - 1);
            const double fx = sx - x0;
            const int32_t a = src[y0 * sw + x0], b = src[y0 * sw + x1], c = src[y1 * sw + x0], d = src[y1 * sw + x1];
            uint32_t v = 0;
            // The four bytes are blended independently and alike, so the channel order doesn't
            // matter here. The weights add up to 1, so a rounded result stays within 0 to 255 and
            // can't spill into the neighbouring byte.
            for (int shift = 0; shift < 32; shift += 8) {
                const double top = channel(a, shift) * (1 - fx) + channel(b, shift) * fx;
                const double bottom = channel(c, shift) * (1 - fx) + channel(d, shift) * fx;
                v |= static_cast<uint32_t>(std::lround(top * (1 - fy) + bottom * fy)) << shift;
            }
            out.pixels[static_cast<std::size_t>(y) * cw + x] = static_cast<int32_t>(v);
        }
    }
    return true;
}

// Paints what lies behind the photos, so it has to run before any of them. In a free collage the
// picture and the plain colour are inset by the outer border and rounded; the texture covers the
// whole output, and the frame drawn last goes over its edge.
void DrawFill(DXImageSource& r, const CollageState& c, double x, bool free) {
    const int32_t W = r.Width(), H = r.Height();
    if (c.fillKind == 1) {
        // The separators are changed in a local copy, so the path held in the collage state keeps
        // its form.
        std::wstring path = c.texturePath;
        std::replace(path.begin(), path.end(), L'/', L'\\');
        r.DrawTiled(path, c.textureOffsetX, c.textureOffsetY, c.textureScaleX, c.textureScaleY, c.textureAngle,
                    static_cast<float>(x));
    } else if (c.fillKind == 2) {
        PixelBuffer background = c.backgroundImage;
        r.DrawImageFitted(&background, free ? static_cast<float>(c.outerBorder * x) : 0.0f,
                          free ? static_cast<float>(c.cornerRadius * x) : 0.0f);
    } else if (!free) {
        r.Clear(c.fillColor);
    } else {
        const float o = static_cast<float>(c.outerBorder * x);
        const Rect box{o, o, W - 2 * o, H - 2 * o};
        if (c.cornerRadius > 0)
            r.FillRoundedRectangle(c.fillColor, box, static_cast<float>(c.cornerRadius * x));
        else
            r.FillRectangle(c.fillColor, box);
    }
}

// Drawing must end before the renderer's pixels are read. The copy count comes from output alone,
// which holds because both composers create the renderer with output's own width and height.
void ReadBack(DXImageSource& r, PixelBuffer& output) {
    r.EndDraw();
    if (!r.pixels.pixels || !output.pixels) return;
    std::copy(r.pixels.pixels, r.pixels.pixels + static_cast<std::size_t>(output.width) * output.height, output.pixels);
}

}  // namespace

// An 800 x 600 canvas gives 2500 / 800 = 3.125, hence an output of 2500 x 1875. A canvas without
// size gives 0, which leads to an empty buffer and, in OnOkClick, to the save failure message.
double PicFramesPage::OutputScale() const {
    const int32_t longer = std::max(canvas_.width, canvas_.height);
    return longer > 0 ? kOutputLongSide / longer : 0.0;
}

// Lays the template out afresh at output size instead of enlarging what is on screen, then
// resamples each photo straight from its slot pixels. It leaves output without pixels when the
// scaled size is empty.
void PicFramesPage::ComposeTemplateCollage(PixelBuffer& output, double x) {
    const auto& c = Collage();
    const double W = canvas_.width * x, H = canvas_.height * x;
    // Borders are rounded to whole output pixels after scaling: a border of 3 at x = 3.125 is
    // 9.375 and becomes 9.
    const int32_t inner = RoundHalfAway(c.innerBorder * x), outer = RoundHalfAway(c.outerBorder * x);
    const std::vector<PixelRect> cells = ComputeCollageCells(c.layout, W, H, inner, outer, false);
    ResizeBuffer(output, RoundHalfAway(W), RoundHalfAway(H));
    if (!output.pixels) return;
    DXImageSource r(output.width, output.height, false, false);
    r.BeginDrawWhole();
    DrawFill(r, c, x, false);
    for (std::size_t i = 0; i < c.layout.frames.size(); ++i) {
        const int32_t id = c.layout.frames[i].id;
        // A frame's id picks the slot, while its position i picks the cell. The id is checked
        // before it is used as an index, and a frame without a usable photo just shows the fill.
        if (id < 0 || id >= kCollageSlotCount) continue;
        const auto& slot = c.slots[id];
        if (!slot.source || !slot.HasPixels()) continue;
        const PixelRect& cell = cells[i];
        const int32_t pw = RoundHalfAway(slot.width * slot.scale * x), ph = RoundHalfAway(slot.height * slot.scale * x);
        const int32_t cw = RoundHalfAway(cell.w), ch = RoundHalfAway(cell.h);
        // Left edge of the crop inside the scaled photo: its middle, less half the cell, less the
        // pan in output pixels. With pw = 1000, cell.w = 400, panX = 20, slot.scale = 0.5 and x =
        // 2 this is 500 - 200 - 20 = 280, so a positive pan moves the photo to the right.
        const double cropX = RoundHalfAway(pw / 2.0 - cell.w / 2 - slot.panX * slot.scale * x);
        const double cropY = RoundHalfAway(ph / 2.0 - cell.h / 2 - slot.panY * slot.scale * x);
        PixelBuffer photo;
        if (!CropScaledPhoto(slot, pw, ph, cropX, cropY, cw, ch, photo)) continue;
        r.SetSource(&photo);
        r.DrawImageWithLayer(Rect{static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.w),
                                  static_cast<float>(cell.h)},
                             Rect{0, 0, static_cast<float>(photo.width), static_cast<float>(photo.height)},
                             static_cast<float>(c.cornerRadius * x), 0.0f);
        // The renderer was given the address of a buffer local to this iteration, so the source is
        // cleared before that buffer goes out of scope.
        r.SetSource(nullptr);
    }
    ReadBack(r, output);
}

// Takes position, size, rotation and stacking from the live slot elements rather than from a
// layout, so what is exported follows what the user arranged on the canvas.
void PicFramesPage::ComposeFreeCollage(PixelBuffer& output, double x) {
    const auto& c = Collage();
    ResizeBuffer(output, RoundHalfAway(canvas_.width * x), RoundHalfAway(canvas_.height * x));
    if (!output.pixels) return;
    DXImageSource r(output.width, output.height, false, false);
    r.BeginDrawWhole();
    DrawFill(r, c, x, true);
    // Only slots with a source, pixels and an element enter the list, which is why the drawing
    // loop uses the element without checking it again.
    std::vector<std::pair<int32_t, int32_t>> order;  // z-index, slot
    for (int32_t i = 0; i < kCollageSlotCount; ++i)
        if (c.slots[i].source && c.slots[i].HasPixels() && SlotElement(c.slots[i]))
            order.emplace_back(SlotElement(c.slots[i])->CanvasZIndex(), i);
    // Lower z-indexes are painted first and end up underneath. The stable sort keeps slot order
    // among equal z-indexes.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const float fx = static_cast<float>(x);
    for (const auto& [z, i] : order) {
        const auto& slot = c.slots[i];
        auto e = SlotElement(slot);
        auto rt = CompositeOf(e);
        const float angle = rt ? static_cast<float>(rt->Rotation) : 0.0f;
        const double L = e->CanvasLeft(), T = e->CanvasTop(), w = e->Width(), h = e->Height();
        const double b = c.innerBorder;
        // The border is a filled plate the size of the whole element; the photo is then drawn over
        // it, leaving a rim of width b. Its alpha is forced to 255 whatever the chosen colour
        // holds.
        if (c.innerBorder != 0) {
            platform::Color border = c.borderColor;
            border.A = 255;
            const uint32_t argb = (uint32_t(border.A) << 24) | (uint32_t(border.R) << 16) | (uint32_t(border.G) << 8) |
                                  uint32_t(border.B);
            r.FillRoundedRectangleRotated(argb, Rect{float(L * x), float(T * x), float(w * x), float(h * x)},
                                          static_cast<float>(c.cornerRadius * x), angle);
        }
        PixelBuffer photo;
        photo.Allocate(slot.width, slot.height);
        std::copy(slot.pixels.begin(), slot.pixels.end(), photo.pixels);
        r.SetSource(&photo);
        // The element's size includes its border, so the photo loses b on both sides: w = 200, b =
        // 5 and x = 3 give a width of 570. The inner radius shrinks by b as well, and is held at 0
        // when the border is wider than the radius.
        r.DrawImageWithLayer(Rect{float((L + b) * x), float((T + b) * x), float((w - 2 * b) * x), float((h - 2 * b) * x)},
                             Rect{0, 0, float(slot.width), float(slot.height)},
                             static_cast<float>(std::max(0.0, c.cornerRadius - b) * x), angle);
        r.SetSource(nullptr);
    }
    // The outer frame shows as it does on the canvas: whenever it has a width.
    if (c.outerBorder > 0) {
        // Painted after the photos so that it covers whatever parts of them reach into the border
        // strip.
        const float o = static_cast<float>(c.outerBorder * x);
        const Rect whole{0, 0, float(output.width), float(output.height)};
        const Rect inside{o, o, output.width - 2 * o, output.height - 2 * o};
        if (c.cornerRadius > 0)
            r.FillOutsideRoundedRectangle(c.borderColor, whole, inside, static_cast<float>(c.cornerRadius * fx));
        else
            r.FillOutsideRectangle(c.borderColor, whole, inside);
    }
    ReadBack(r, output);
}

// Composes at once on the calling thread, because the free composer reads UI elements, and leaves
// only the file writing to the thread pool. The buffer is shared so that it outlives this call.
void PicFramesPage::OnOkClick() {
    leavingForFinal_ = true;
    const double x = OutputScale();
    auto collage = std::make_shared<PixelBuffer>();
    try {
        if (Collage().isFreeCollage)
            ComposeFreeCollage(*collage, x);
        else
            ComposeTemplateCollage(*collage, x);
    } catch (const std::exception&) {
        // An exception may leave a half-drawn buffer. Emptying it sends this case through the same
        // check as an empty canvas.
        collage->Free();
    }
    if (!collage->pixels) {
        OnSaveFailed();
        return;
    }
    SetBusy(true);
    // The weak reference keeps a pending save from holding the page alive.
    auto page = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    try {
        (void)platform::ThreadPool::Instance().RunAsync(
            [page, dispatcher, collage] { SaveCollageFile(page, dispatcher, collage); });
    } catch (const std::exception&) {
        OnSaveFailed();
    }
}

// Runs on a pool thread and so touches no page member itself; the result is handled in a callback
// posted to the dispatcher.
void PicFramesPage::SaveCollageFile(std::weak_ptr<PicFramesPage> page,
                                    std::shared_ptr<platform::CoreDispatcher> dispatcher,
                                    std::shared_ptr<PixelBuffer> collage) {
    auto file = WriteCompositionFile(*collage);
    (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, file, collage] {
        // Locked only inside the posted callback, so the page is used on the dispatcher's thread.
        // It may be gone by then, in which case a failure still has to clear the busy state
        // without it.
        auto p = page.lock();
        if (!file) {
            if (p)
                p->OnSaveFailed();
            else
                ClearCollageBusy();
            return;
        }
        // Only a written collage becomes the current work.
        MakeCompositionCurrent(collage, file, p ? p->canvas_.width : 0, p ? p->canvas_.height : 0);
        if (p) p->GoToFinalPage();
    });
}

void PicFramesPage::GoToFinalPage() {
    SetBusy(false);
    Velmora_::NavigateTo(PageNames::FinalPage, ui::Box(std::wstring(L"From Collage")));
}

// Nothing is composed here. The work waits for the callback, which does nothing once the page is
// gone.
void PicFramesPage::OnDataRequested(ui::DataRequestedEventArgs& args) {
    auto weak = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
    OfferCompositionShare(args, [weak](ui::DataProviderRequest& request) {
        if (auto p = weak.lock()) p->ProvideShareFile(request);
    });
}

void PicFramesPage::ProvideShareFile(ui::DataProviderRequest& request) {
    SetBusy(true);
    auto file = CreateCompositionShareFile();
    // The deferral is taken before the work is queued, since it keeps the share request open after
    // this method returns.
    auto handler = std::make_shared<OnSaveImageToFileShare>(&request, request.GetDeferral(), file);
    auto dispatcher = platform::CoreDispatcher::Main();
    if (!file || !dispatcher) {
        WriteCompositionShare(nullptr, file, handler);
        return;
    }
    // The composers read the page's elements: on the UI thread.
    auto weak = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
    (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [weak, handler, file] {
        auto p = weak.lock();
        // Stays empty if the page has gone or composing throws. It is passed on even then, so the
        // handler holding the deferral is still reached.
        auto composed = std::make_unique<PixelBuffer>();
        try {
            if (p && Collage().isFreeCollage)
                p->ComposeFreeCollage(*composed, p->OutputScale());
            else if (p)
                p->ComposeTemplateCollage(*composed, p->OutputScale());
        } catch (const std::exception&) {
            composed->Free();
        }
        WriteCompositionShare(std::move(composed), file, handler);
    });
}

// Undoes what OnOkClick set up: the leaving flag, the busy state and the pressed button, so the
// user stays on the page and can try again.
void PicFramesPage::OnSaveFailed() {
    leavingForFinal_ = false;
    SetBusy(false);
    FindName<ui::ToggleButton>("okButton")->SetIsChecked(false);
    if (auto box = FindName<MessageSimple>("messageSaveFailedWindow"))
        box->SetText(L"The collage could not be written.");
    PopupNamed("messageSaveFailed")->SetIsOpen(true);
}

}  // namespace Velmora_
