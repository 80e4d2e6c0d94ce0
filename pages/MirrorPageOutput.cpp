// Composing the mirror picture at output size, writing it and sharing it.
#include "pages/MirrorPage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Data/AddonsPageDataSource.h"
#include "Data/EffectsPageDataSource.h"
#include "Data/PicFramesPageDataSource.h"
#include "app/BridgeWiring.h"
#include "app/Common/AppSettings.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "app/ShareSupportPage.h"
#include "app/UiAccessors.h"
#include "bridge/DXImageSource.h"
#include "bridge/OperationImages.h"
#include "bridge/PixelBuffer.h"
#include "bridge/RuntimeAccessors.h"
#include "bridge/StorageLocations.h"
#include "imagecore/Geometry.h"
#include "pages/CollageCellDrawing.h"
#include "pages/CollagePageSupport.h"
#include "pages/PackGroups.h"
#include "platform/Storage.h"
#include "platform/Threading.h"

namespace Velmora_ {

namespace {

// The w x h rectangle at (x, y) of a picture, clamped to it.
PixelBuffer CropPixels(const PixelBuffer& from, int32_t x, int32_t y, int32_t w, int32_t h) {
    PixelBuffer out;
    // An empty rectangle gives a buffer without pixels, which ComposeMirror tests for before
    // drawing.
    if (w <= 0 || h <= 0) return out;
    out.Allocate(w, h);
    // Parts of the rectangle outside the picture keep this zero. With x = -2, w = 5 and a picture
    // 10 wide, columns 0 and 1 stay zero and columns 2 to 4 take source columns 0 to 2.
    std::fill(out.pixels, out.pixels + static_cast<std::size_t>(w) * h, 0);
    for (int32_t row = 0; row < h; ++row) {
        const int32_t sy = y + row;
        if (sy < 0 || sy >= from.height) continue;
        for (int32_t col = 0; col < w; ++col) {
            const int32_t sx = x + col;
            if (sx < 0 || sx >= from.width) continue;
            out.pixels[static_cast<std::size_t>(row) * w + col] = from.pixels[static_cast<std::size_t>(sy) * from.width + sx];
        }
    }
    return out;
}

}  // namespace

// Lays the cells out afresh at output size instead of enlarging the screen layout, then paints the
// fill first and the photos over it. It reads only its arguments, so saving and sharing can both
// use it. On failure out stays empty.
bool ComposeMirror(const CollageState& c, int32_t canvasWidth, int32_t canvasHeight, double s, PixelBuffer& out) {
    out = PixelBuffer();
    const int32_t outW = RoundHalfAway(canvasWidth * s), outH = RoundHalfAway(canvasHeight * s);
    if (outW < 1 || outH < 1) return false;
    const int32_t inner = RoundHalfAway(c.innerBorder * s), outer = RoundHalfAway(c.outerBorder * s);
    // The cells at output size; every outer-margin reduction applies.
    PicFramesTemplate layout;
    CopyTemplate(layout, c.layout);
    const std::vector<PixelRect> cells = ComputeCollageCells(layout, outW, outH, inner, outer, false);
    DXImageSource r(outW, outH, false, false);
    r.BeginDrawWhole();
    if (c.fillKind == 1) {
        std::wstring path = c.texturePath;
        // Texture paths may hold forward slashes; DrawTiled is given backslashes only.
        std::replace(path.begin(), path.end(), L'/', L'\\');
        r.DrawTiled(path, c.textureOffsetX, c.textureOffsetY, c.textureScaleX, c.textureScaleY, c.textureAngle,
                    static_cast<float>(s));
    } else if (c.fillKind == 2) {
        PixelBuffer background = c.backgroundImage;
        // Without a background picture nothing is painted here, and the photos are still drawn.
        if (background.pixels) r.DrawImageFitted(&background, 0, 0);
    } else {
        r.Clear(c.fillColor);
    }
    std::vector<PixelBuffer> kept;
    // SetSource receives the address of an element of kept. Each frame adds at most one element,
    // so reserving for all frames means the vector never reallocates and those addresses hold
    // until EndDraw.
    kept.reserve(layout.frames.size());
    for (std::size_t i = 0; i < layout.frames.size(); ++i) {
        // The two indexes differ: i finds the cell, while the frame's id finds the photo slot. Ids
        // outside the slots are skipped, as are slots without a photo.
        const int32_t id = layout.frames[i].id;
        if (id < 0 || id >= kCollageSlotCount) continue;
        const auto& slot = c.slots[id];
        if (!slot.source || !slot.HasPixels()) continue;
        const PixelRect& cell = cells[i];
        // Size of the whole photo in output pixels. A width of 1000 at slot scale 0.4 and s = 6.25
        // gives 2500.
        const int32_t Wp = RoundHalfAway(slot.width * slot.scale * s), Hp = RoundHalfAway(slot.height * slot.scale * s);
        if (Wp < 1 || Hp < 1) continue;
        PixelBuffer photo;
        photo.Allocate(slot.width, slot.height);
        std::copy(slot.pixels.begin(), slot.pixels.end(), photo.pixels);
        PixelBuffer scaled;
        // At equal size the pixels are moved over unchanged, which saves a resampling pass.
        if (Wp == slot.width && Hp == slot.height) {
            scaled = std::move(photo);
        } else {
            scaled.Allocate(Wp, Hp);
            PixelBuffer::CopyScaledTo(photo, scaled);
        }
        const int32_t w = RoundHalfAway(cell.w), h = RoundHalfAway(cell.h);
        // Left edge of the cell within the scaled photo: centred, then shifted against the pan.
        // With Wp = 2500, w = 1200, panX = 10, scale 0.4 and s = 6.25 it is 1250 - 600 - 25 = 625.
        // A positive pan thus moves the photo to the right.
        const int32_t x = RoundHalfAway(Wp * 0.5 - w * 0.5 - slot.panX * slot.scale * s);
        const int32_t y = RoundHalfAway(Hp * 0.5 - h * 0.5 - slot.panY * slot.scale * s);
        kept.push_back(CropPixels(scaled, x, y, w, h));
        if (!kept.back().pixels) continue;
        r.SetSource(&kept.back());
        r.DrawImageWithLayer({static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(w),
                              static_cast<float>(h)},
                             {0, 0, static_cast<float>(w), static_cast<float>(h)},
                             static_cast<float>(c.cornerRadius * s), 0);
    }
    r.EndDraw();
    if (!r.pixels.pixels) return false;
    out = std::move(r.pixels);
    return true;
}

void MirrorPage::OnOkClick() {
    leavingForFinal_ = true;
    // The longer side becomes 2500 pixels: a 400 x 300 canvas gives s = 6.25 and a picture of 2500
    // x 1875.
    const double s = 2500.0 / std::max(canvas_.width, canvas_.height);
    auto composed = std::make_shared<PixelBuffer>();
    // Composing happens before the worker starts, so the worker handles only the finished buffer
    // and never reads the composition while the page might change it.
    if (!ComposeMirror(Collage(), canvas_.width, canvas_.height, s, *composed)) {
        OnWriteFailed();
        return;
    }
    SetBusy(true);
    auto page = std::weak_ptr<MirrorPage>(std::static_pointer_cast<MirrorPage>(SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    // Copied so that the lambdas need not read the canvas from a page that may be gone.
    const int32_t cw = canvas_.width, ch = canvas_.height;
    (void)platform::ThreadPool::Instance().RunAsync([page, dispatcher, composed, cw, ch] {
        // Only the file is written on the pool thread. The result goes back through the
        // dispatcher, where the page and the app state are touched.
        auto file = WriteCompositionFile(*composed);
        (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, composed, file, cw, ch] {
            auto p = page.lock();
            if (!file) {
                if (p)
                    p->OnWriteFailed();
                else
                    ClearCollageBusy();
                return;
            }
            // Only a written composition becomes the current image.
            MakeCompositionCurrent(composed, file, cw, ch);
            // With the page gone the picture still becomes current, but there is no navigation.
            if (!p) {
                ClearCollageBusy();
                return;
            }
            p->SetBusy(false);
            Velmora_::NavigateTo(PageNames::FinalPage, ui::Box(std::wstring(L"From Mirror")));
        });
    });
}

// Reached when composing fails as well as when writing fails. It takes back leavingForFinal_ and
// the pressed state of the OK button, so the page can go on being used.
void MirrorPage::OnWriteFailed() {
    leavingForFinal_ = false;
    SetBusy(false);
    FindName<ui::ToggleButton>("okButton")->SetIsChecked(false);
    auto popup = PopupNamed("messageSaveFailed");
    if (auto box = FindName<MessageSimple>("messageSaveFailedWindow"))
        box->SetText(L"The picture could not be written.");
    popup->SetIsOpen(true);
}

void MirrorPage::OnDataRequested(ui::DataRequestedEventArgs& args) {
    // The share request may come later than this call, so the page is held weakly and a request
    // after its end is left unanswered here.
    auto page = std::weak_ptr<MirrorPage>(std::static_pointer_cast<MirrorPage>(SharedThis()));
    OfferCompositionShare(args, [page](ui::DataProviderRequest& request) {
        if (auto p = page.lock()) p->ProvideShareFile(request);
    });
}

void MirrorPage::ProvideShareFile(ui::DataProviderRequest& request) {
    SetBusy(true);
    auto file = CreateCompositionShareFile();
    // The deferral keeps the request open after this method returns, so the handler can complete
    // it once the file is written.
    auto handler = std::make_shared<OnSaveImageToFileShare>(&request, request.GetDeferral(), file);
    auto composed = std::make_unique<PixelBuffer>();
    const double s = 2500.0 / std::max(canvas_.width, canvas_.height);
    // A failed composition is passed on as a null buffer. WriteCompositionShare is called in every
    // case, so the handler with its deferral is always handed over.
    if (file && !ComposeMirror(Collage(), canvas_.width, canvas_.height, s, *composed)) composed.reset();
    WriteCompositionShare(std::move(composed), file, handler);
}

}  // namespace Velmora_
