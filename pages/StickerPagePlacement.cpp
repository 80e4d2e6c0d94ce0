// The sticker's box: its default size for the shape, fit and stretch to the
// picture, and the drawing once a corner or edge drag has stopped.
#include <cmath>

#include "Data/StickerPageDataSource.h"
#include "bridge/SVGPathDataParser.h"
#include "pages/StickerPage.h"

namespace Velmora_ {

using namespace placed;

namespace {

constexpr double kReferenceSide = 200;

// Width over height of the path's bounds; 1 for an empty path.
double ShapeAspect(const std::wstring& data) {
    SVGPathDataParserDX parser(data);
    parser.Parse();
    parser.Finish();
    const double a = parser.GetAspectRatio();
    return a > 0 && std::isfinite(a) ? a : 1.0;
}

}  // namespace

void StickerPage::RefreshBox() {
    PlaceHandles();
    RenderFillPreview();
    PlaceShadowFromLamp();
    RenderShadowPreview();
}

void StickerPage::PrepareSticker() {
    const double a = ShapeAspect(Stickers()->ShapeData());
    const double rw = a < 1 ? kReferenceSide * a : kReferenceSide, rh = a < 1 ? kReferenceSide : kReferenceSide / a;
    auto image = Named("selectedImage1");
    const int32_t iw = static_cast<int32_t>(image->Width()), ih = static_cast<int32_t>(image->Height());
    int32_t fw = static_cast<int32_t>(rw), fh = static_cast<int32_t>(rh);
    if (iw > 0 && ih > 0 && fw > 0 && fh > 0) FitSize(fw, fh, iw, ih, &fw, &fh, false);
    const ui::Point at = ImageOrigin();
    SetItemBox({image->Width() * 0.5 - fw * 0.5 + at.X, image->Height() * 0.5 - fh * 0.5 + at.Y, double(fw),
                double(fh), 0});
    RefreshBox();
}

void StickerPage::StretchToImage() {
    auto image = Named("selectedImage1");
    const ui::Point at = ImageOrigin();
    SetItemBox({at.X, at.Y, image->Width(), image->Height(), 0});
    RefreshBox();
    CommitSticker();
}

void StickerPage::SetStickerAspect(double aspect) {
    if (!(aspect > 0)) return;
    PlacedBox b = ItemBox();
    b.width = aspect < 1 ? kReferenceSide * aspect : kReferenceSide;
    b.height = aspect < 1 ? kReferenceSide : kReferenceSide / aspect;
    SetItemBox(b);
    RefreshBox();
    CommitSticker();
}

void StickerPage::ScheduleRefresh() {
    if (!FindName("ShapeFill")) return;
    renderTimer_->Stop();
    renderTimer_->Start();
}

}  // namespace Velmora_
