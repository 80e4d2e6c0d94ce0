/*
 * Draws text, stickers, frames, picture-in-picture designs, colour splash and paint strokes over a
 * photo. Each Process reads its input from the wrapper's parameters or stroke list, and most
 * compose the picture on an offscreen DXImageSource: set a source, draw between BeginDrawWhole and
 * EndDraw, then use the read-back block. Finished pictures go to the listener. Intermediate ones
 * are moved into a PixelBuffer and become the source of the next renderer. Splash and paint also
 * depend on the process-wide filter runner, which is registered here before they draw.
 */
#include "bridge/ComposingWrappers.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include "bridge/DXImageSource.h"
#include "bridge/ImageLoading.h"
#include "bridge/Orientation.h"
#include "content/ColorPalette.h"
#include "content/PipTemplates.h"
#include "effects/EffectsCatalog.h"
#include "operations/TextUtils.h"
#include "platform/Storage.h"

namespace Velmora_ {

namespace {

uint32_t PaletteColor(int32_t index) { return morvex::ColorPalette::GetInstance().GetColor(index); }

// Flags are stored as integers and only 1 counts as on; 2 or -1 reads as off.
bool IsSet(AlgorithmW& w, ParamKey<int32_t> key) { return IntParam(w, key) == 1; }

// Takes the renderer's read-back block into out.
void TakeResult(DXImageSource& renderer, PixelBuffer& out) {
    out = std::move(renderer.pixels);
    // Leaves the renderer with a plainly empty buffer, so the block has out as its single owner.
    renderer.pixels = PixelBuffer();
}

// Mirrors in place through the rotation tool (2 mirrors each row, 3 the rows).
void Flip(PixelBuffer& image, bool horizontal, bool vertical) {
    // Each wanted direction is a separate pass over the result of the one before. With both set,
    // the picture ends up turned by 180 degrees.
    for (const auto& [wanted, rop] : {std::pair{horizontal, 2}, std::pair{vertical, 3}}) {
        if (!wanted) continue;
        RotateAlgorithm mirror;
        SetParam(mirror, keys::kRop, rop);
        mirror.Run(&image, 0, nullptr);
    }
}

// Runs without a listener, and callers go on with image itself. Its width and height change with
// the crop, so sizes read earlier no longer hold.
void CropBuffer(PixelBuffer& image, int32_t left, int32_t top, int32_t width, int32_t height) {
    CropAlgorithmWrapper crop;
    SetParam(crop, keys::kCrop, {left, top, width, height});
    crop.Run(&image, 0, nullptr);
}

Rect ToRect(const morvex::IntRect& r) { return {float(r.left), float(r.top), float(r.width), float(r.height)}; }

// Shared shape of the text and sticker runs: an optional blurred shadow
// image, the photo, the shadow placed and rotated, then the item itself.
struct ItemPass {
    float left, top, width, height, angle;
    bool flipH, flipV, invert;
    bool shadow;
    // Position and blur stay 0 when shadow is off. The shadow's size is read either way.
    float shadowLeft, shadowTop, shadowWidth, shadowHeight, shadowBlur;
};

ItemPass ReadItem(AlgorithmW& w) {
    ItemPass p{};
    p.left = FloatParam(w, keys::kLeft);
    p.top = FloatParam(w, keys::kTop);
    p.width = FloatParam(w, keys::kWidth);
    p.height = FloatParam(w, keys::kHeight);
    p.angle = FloatParam(w, keys::kAngle);
    p.flipH = IsSet(w, keys::kFlipH);
    p.flipV = IsSet(w, keys::kFlipV);
    p.invert = IsSet(w, keys::kInvert);
    p.shadow = IsSet(w, keys::kShadowIsEnabled);
    // The default of 0 makes a record without a shadow size fail the area test in MakeShadow, so
    // it draws no shadow.
    p.shadowWidth = FloatParam(w, keys::kShadowWidth, 0.0f);
    p.shadowHeight = FloatParam(w, keys::kShadowHeight, 0.0f);
    if (p.shadow) {
        p.shadowLeft = FloatParam(w, keys::kShadowLeft);
        p.shadowTop = FloatParam(w, keys::kShadowTop);
        p.shadowBlur = FloatParam(w, keys::kShadowBlurRadius);
    }
    return p;
}

// Draws the item into a box of the shadow's size and blurs it; false when
// the box has no area.
bool MakeShadow(const ItemPass& p, const std::function<void(DXImageSource&, Rect)>& draw, PixelBuffer& shadow) {
    // A box beyond the renderer's largest bitmap (a record from a file) draws no shadow.
    if (!(p.shadowWidth >= 1.0f) || !(p.shadowHeight >= 1.0f) || p.shadowWidth > float(kRendererMaxBitmapSize) ||
        p.shadowHeight > float(kRendererMaxBitmapSize))
        return false;
    // The tests above keep both values in range for the conversion and also turn away NaN.
    // Fractions are dropped: 120.7 gives 120.
    const int32_t sw = int32_t(p.shadowWidth), sh = int32_t(p.shadowHeight);
    PixelBuffer sharp;
    {
        DXImageSource r(sw, sh, false, false);
        r.BeginDrawWhole();
        // Centres the item in the shadow box so that the blur has room to spread on each side. A
        // 100 x 40 item in a 140 x 80 box starts at (20, 20).
        draw(r, {(p.shadowWidth - p.width) / 2, (p.shadowHeight - p.height) / 2, p.width, p.height});
        r.EndDraw();
        TakeResult(r, sharp);
    }
    DXImageSource r(sw, sh, false, false);
    // The blur works on the renderer's source, so the item is first drawn by a renderer of its own
    // and read back. sharp must outlive this second renderer's drawing.
    r.SetSource(&sharp);
    r.BeginDrawWhole();
    r.GaussianBlur(p.shadowBlur);
    r.EndDraw();
    TakeResult(r, shadow);
    return shadow.pixels != nullptr;
}

void ComposeItem(AlgorithmDefaultListenter* listener, PixelBuffer* image, const ItemPass& p,
                 const std::function<void(DXImageSource&, Rect)>& drawShadow,
                 const std::function<void(DXImageSource&)>& drawItem) {
    if (!image->pixels || image->width < 1 || image->height < 1) return;
    PixelBuffer shadow;
    // The shadow is finished before the main renderer is opened. If it cannot be made, the item is
    // still drawn, only without a shadow.
    const bool haveShadow = p.shadow && MakeShadow(p, drawShadow, shadow);
    DXImageSource r(image->width, image->height, false, false);
    r.SetSource(image);
    r.BeginDrawWhole();
    r.DrawBitmap();
    if (haveShadow) {
        // Changing the source keeps what is already drawn, so the shadow lands on top of the photo
        // and beneath the item. It was drawn upright and gets the item's angle only here; turning
        // it earlier as well would rotate it twice.
        r.SetSource(&shadow);
        r.DrawImageWithLayer({p.shadowLeft, p.shadowTop, p.shadowWidth, p.shadowHeight},
                             {0, 0, p.shadowWidth, p.shadowHeight}, 0.0f, p.angle);
    }
    // The item's drawing uses no source picture, so the pointer to the shadow or photo is dropped
    // first.
    r.SetSource(nullptr);
    drawItem(r);
    r.EndDraw();
    // Must follow EndDraw, which produces the pixels to report.
    ReportRendererResult(listener, r);
}

}  // namespace

void TextAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    const ItemPass p = ReadItem(*this);
    const std::wstring text = StringParam(*this, keys::kText);
    const std::wstring fontFile = StringParam(*this, keys::kFontFileName);
    const std::wstring fontName = StringParam(*this, keys::kFontName);
    // Saturating: a size from a file may lie beyond the int range.
    const int32_t fontSize = morvex::TruncateToInt(FloatParam(*this, keys::kFontSize));
    const int32_t alignment = IntParam(*this, keys::kAlignment);
    const bool bold = IsSet(*this, keys::kIsBold), italic = IsSet(*this, keys::kIsItalic);
    // Text needs ready colours, so the palette indexes are resolved here; the sticker code below
    // passes its indexes on to the renderer.
    const uint32_t fill = PaletteColor(IntParam(*this, keys::kFillColorIndex));
    const uint32_t stroke = PaletteColor(IntParam(*this, keys::kStrokeColorIndex));
    const float fillOpacity = FloatParam(*this, keys::kFillTransparency);
    uint32_t shadowColor = 0;
    float shadowOpacity = 1.0f;
    // Shadow colour and opacity are read only when there is a shadow. Otherwise the values above
    // are placeholders that no drawing uses.
    if (p.shadow) {
        shadowColor = PaletteColor(IntParam(*this, keys::kShadowColorIndex));
        shadowOpacity = FloatParam(*this, keys::kShadowTransparency);
    }
    // The first callback draws the shadow's text in the shadow colour, with angle 0 and 0 for the
    // stroke. The second draws the real text at its own place and angle. Both share font, flips
    // and inversion, so the outlines match.
    ComposeItem(
        listener, image, p,
        [&](DXImageSource& r, Rect box) {
            r.DrawText(text, fontFile, fontName, box, 0.0f, shadowOpacity, fontSize, shadowColor, 0, alignment, bold,
                       italic, p.flipH, p.flipV, p.invert);
        },
        [&](DXImageSource& r) {
            r.DrawText(text, fontFile, fontName, {p.left, p.top, p.width, p.height}, p.angle, fillOpacity, fontSize,
                       fill, int32_t(stroke), alignment, bold, italic, p.flipH, p.flipV, p.invert);
        });
}

void StickerAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    try {
        const ItemPass p = ReadItem(*this);
        const std::wstring data = StringParam(*this, keys::kData);
        const int32_t fill = IntParam(*this, keys::kFillColorIndex);
        const int32_t stroke = IntParam(*this, keys::kStrokeColorIndex);
        const float fillOpacity = FloatParam(*this, keys::kFillTransparency);
        const float strokeOpacity = FloatParam(*this, keys::kStrokeTransparency);
        // Without a shadow these two get fixed values, because ComposeItem then does not call the
        // shadow callback that uses them.
        const int32_t shadowIndex = p.shadow ? IntParam(*this, keys::kShadowColorIndex) : 0;
        const float shadowOpacity = p.shadow ? FloatParam(*this, keys::kShadowTransparency) : 1.0f;
        ComposeItem(
            listener, image, p,
            [&](DXImageSource& r, Rect box) {
                r.DrawSticker(data, shadowIndex, -1, box.X, box.Y, box.Width, box.Height, 0.0f, shadowOpacity, 1.0f,
                              p.flipH, p.flipV, p.invert);
            },
            [&](DXImageSource& r) {
                r.DrawSticker(data, fill, stroke, p.left, p.top, p.width, p.height, p.angle, fillOpacity,
                              strokeOpacity, p.flipH, p.flipV, p.invert);
            });
    } catch (...) {
        // The image stays as it was.
    }
}

void FrameAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    if (!image->pixels) return;
    const int32_t W = image->width, H = image->height;
    morvex::EffectParams params;
    params.level = IntParam(*this, keys::kLevel, 0);
    params.flip = IntParam(*this, keys::kFlip, 0);
    const int32_t id = IntParam(*this, keys::kEffectId);
    const morvex::IntRect crop =
        HasValue(*this, keys::kCrop) ? RectParam(*this, keys::kCrop) : morvex::IntRect{0, 0, W, H};
    const float angle = FloatParam(*this, keys::kPictureAngle, 0.0f);
    // Placing needs a blur radius and a box that differs from the untouched photo. For an 800 x
    // 600 photo, crop {0, 0, 800, 600} at angle 0 takes the plain path, while {40, 30, 720, 540}
    // or an angle of 5 is placed.
    const bool placed = HasValue(*this, keys::kBlurRadius) && !(crop == morvex::IntRect{0, 0, W, H} && angle == 0.0f);
    std::shared_ptr<morvex::Algorithm> algorithm;
    if (!placed) {
        // On the plain path the effect gets the caller's listener and reports for itself. An id
        // that yields no algorithm leaves the photo as it is.
        morvex::EffectsCatalog::GetInstance().CreateEffectAlgorithm(algorithm, id, listener, image->pixels, W, H,
                                                                    params);
        if (algorithm) algorithm->Run();
        return;
    }
    // The framed photo goes into a box over a blurred copy of itself.
    PixelBuffer unframed(*image);
    {
        // A listener of its own catches the framed picture, since it is only an intermediate
        // result and must not reach the caller as the final one.
        AlgorithmDefaultListenter nested(this);
        morvex::EffectsCatalog::GetInstance().CreateEffectAlgorithm(algorithm, id, &nested, image->pixels, W, H,
                                                                    params);
        if (!algorithm) return;
        algorithm->Run();
        // The algorithm is declared outside this block but was given a pointer to nested, so it
        // has to go before nested does.
        algorithm.reset();
        int32_t* result = nested.GetResultPixels();
        // An effect that worked in place returns the block image already owns. Only a different
        // block is adopted, together with its size, which the frame may have changed.
        if (result && result != image->pixels) image->Adopt(result, nested.GetResultWidth(), nested.GetResultHeight());
    }
    DXImageSource r(image->width, image->height, false, false);
    r.SetSource(&unframed);
    r.BeginDrawWhole();
    r.GaussianBlur(FloatParam(*this, keys::kBlurRadius));
    r.SetSource(image);
    // Here crop is the target box, not a cut: the whole framed picture is scaled into it and
    // turned, with the blurred photo showing around it.
    r.DrawImageWithLayer(ToRect(crop), {0, 0, float(image->width), float(image->height)}, 0.0f, angle);
    r.EndDraw();
    // Both buffers served as sources of r, so they can be released only after EndDraw. The result
    // lives in the renderer's own block.
    unframed.Free();
    image->Free();
    // Reported with the block's own size, so the record and block agree.
    ReportRendererResult(listener, r);
}

PipMask ParsePipMask(const std::string& text) {
    PipMask mask;
    // The leading space keeps an attribute such as id=" from being taken for the path data.
    const size_t d = text.find(" d=\"");
    if (d != std::string::npos) {
        const size_t start = d + 4;
        // The path ends at the first quote followed by />, so d has to be the last attribute of
        // its element. From <path d="M0 0L9 9"/> this takes M0 0L9 9.
        const size_t end = text.find("\"/>", start);
        if (end != std::string::npos) mask.pathData.assign(text.begin() + start, text.begin() + end);
    }
    const size_t v = text.find("viewBox=\"");
    if (v != std::string::npos) {
        const size_t start = v + 9;
        const size_t end = text.find('"', start);
        if (end != std::string::npos) {
            const std::string box = text.substr(start, end - start);
            int a = 0, b = 0, c = 0, e = 0;
            // Needs four whole numbers separated by blanks. "0 0 640 480" gives width 640 and
            // height 480, with the origin ignored. "0 0 640.5 480" stops after three numbers and
            // leaves the size at its default.
            if (std::sscanf(box.c_str(), "%d %d %d %d", &a, &b, &c, &e) == 4) {
                mask.width = c;
                mask.height = e;
            }
        }
    }
    return mask;
}

PipMask PipAlgorithmWrapper::LoadMask(const std::wstring& maskPath) {
    struct Job {
        platform::Event done;
        PipMask mask;
    };
    // Shared by both threads, so the event and the mask stay alive until the waiting side and the
    // work item have both let go.
    auto job = std::make_shared<Job>();
    ThreadPoolRunAsync([job, maskPath] {
        try {
            static const wchar_t* const kPacks[] = {L"seffects11", L"seffects13", L"seffects14",
                                                    L"seffects15", L"seffects17hr", L"seffects18hr"};
            std::shared_ptr<platform::StorageFolder> folder;
            for (const wchar_t* pack : kPacks) {
                // The pack must appear as a whole folder name between backslashes, so a file name
                // that merely contains it does not match.
                if (maskPath.find(std::wstring(L"\\") + pack + L"\\") == std::wstring::npos) continue;
                folder = platform::ApplicationData::Current().LocalFolder()->GetFolder(L"Addons")->GetFolder(pack);
                break;
            }
            // A path that names none of the packs is looked up among the app's own PIP assets.
            if (!folder) folder = platform::Package::Current().InstalledLocation()->GetFolder(L"Assets\\PIP");
            const size_t slash = maskPath.find_last_of(L'\\');
            // Only the last part of the path is used: "Assets\PIP\heart.svg" looks for "heart.svg"
            // in the folder chosen above.
            const std::wstring name = slash == std::wstring::npos ? maskPath : maskPath.substr(slash + 1);
            const std::vector<uint8_t> bytes = folder->GetFile(name)->ReadAll();
            job->mask = ParsePipMask(std::string(bytes.begin(), bytes.end()));
        } catch (...) {
            job->mask = PipMask();
        }
        // Reached after success and after a caught failure alike; without it the caller would wait
        // forever. A failed load shows up as an empty mask.
        job->done.Set();
    });
    job->done.Wait();
    return job->mask;
}

namespace {

struct PipInput {
    morvex::PipTemplate design;
    PipMask mask;
    float blurRadius = 10.0f;
    // When empty, or when the picture cannot be loaded, the photo itself becomes the background.
    std::wstring backgroundPath;
};

// A picture loaded stretched to w x h; empty when the path is empty or fails.
PixelBuffer LoadLayer(AlgorithmW* owner, const std::wstring& path, int32_t w, int32_t h) {
    PixelBuffer out;
    if (path.empty()) return out;
    // The size goes in by pointer, so copies are passed and the caller's w and h stay untouched.
    int32_t lw = w, lh = h;
    if (auto loaded = WaitForTask(owner, path, &lw, &lh, true)) out = std::move(*loaded);
    return out;
}

// The design over photo (which a kind-1 design crops first): the blurred
// background, the picture in the shape and the design's layers. Empty when
// no design can be drawn.
PixelBuffer BuildDesign(AlgorithmW* owner, PixelBuffer& photo, const PixelBuffer* picture, const PipInput& in) {
    PixelBuffer none;
    if (in.design.mode == 1) {
        int32_t fw = 0, fh = 0;
        FitSize(in.mask.width, in.mask.height, photo.width, photo.height, &fw, &fh, false);
        if (fw < 1 || fh < 1) return none;
        // Cuts the fitted size from the middle: a 1000 x 800 photo with a fitted 600 x 800 starts
        // at (200, 0).
        CropBuffer(photo, photo.width / 2 - fw / 2, photo.height / 2 - fh / 2, fw, fh);
    }
    // Read after the crop, because the canvas and the layers loaded below must have the cropped
    // size.
    const int32_t W = photo.width, H = photo.height;
    if (!photo.pixels || W < 1 || H < 1) return none;
    // Without a separate picture the shape shows the photo, including the crop made above.
    if (!picture) picture = &photo;
    PixelBuffer background = LoadLayer(owner, in.backgroundPath, W, H);
    PixelBuffer front = LoadLayer(owner, in.design.frontImage, W, H);
    PixelBuffer second = LoadLayer(owner, in.design.secondImage, W, H);

    DXImageSource r(W, H, false, false);
    r.SetSource(background.pixels ? &background : &photo);
    r.BeginDrawWhole();
    r.GaussianBlur(in.blurRadius);
    r.SetSource(const_cast<PixelBuffer*>(picture));
    int32_t fw2 = 0, fh2 = 0;
    r.DrawPictureInShape(in.mask.pathData, in.mask.width, in.mask.height, {0, 0, float(W), float(H)},
                         {0, 0, float(picture->width), float(picture->height)}, &fw2, &fh2);
    // The renderer reports the size at which it fitted the shape. Without an area there is nowhere
    // to put the front and second images.
    if (fw2 < 1 || fh2 < 1) return none;
    // The design is aligned to the bottom right corner. With W = 800, H = 600 and a fitted size of
    // 450 x 600, it starts at (350, 0). The cut and the final paste below use the same corner and
    // must move together with it.
    if (front.pixels) r.DrawImageInRect(&front, W - fw2, H - fh2, W, H);
    r.EndDraw();
    PixelBuffer composite;
    TakeResult(r, composite);
    if (!second.pixels) return composite;

    // The second image is blended only with the part under the design. That part is cut from a
    // copy, so composite stays whole for the last pass.
    PixelBuffer part(composite);
    CropBuffer(part, W - fw2, H - fh2, fw2, fh2);
    PixelBuffer layer;
    layer.Allocate(fw2, fh2);
    // The image was loaded at canvas size and is brought to the size of the cut part, so that both
    // pictures given to the blend cover the same pixels.
    PixelBuffer::CopyScaledTo(second, layer);
    second.Free();
    PixelBuffer blended;
    {
        DXImageSource b(fw2, fh2, false, false);
        b.BeginDrawWhole();
        b.BlendPicture(&part, &layer);
        b.EndDraw();
        TakeResult(b, blended);
    }
    DXImageSource f(W, H, false, false);
    f.BeginDrawWhole();
    f.SetSource(&composite);
    f.DrawImagePannedRounded({0, 0, float(W), float(H)}, 0.0f, 0.0f, 0.0f);
    f.SetSource(&blended);
    // Covers the design's corner with the blended version; the rest of the canvas keeps the
    // composite drawn just before.
    f.DrawImagePannedRounded({float(W - fw2), float(H - fh2), float(fw2), float(fh2)}, 0.0f, 0.0f, 0.0f);
    f.EndDraw();
    PixelBuffer out;
    TakeResult(f, out);
    return out;
}

// A rectangle with a zero or negative side counts as not placed.
bool HasArea(const morvex::IntRect& r) { return r.width > 0 && r.height > 0; }

}  // namespace

void PipAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    if (!image->pixels || image->width < 1 || image->height < 1) return;
    auto& catalog = morvex::PipTemplates::GetInstance();
    // The catalogue is built on first use; while it is empty no design could be found by id.
    if (catalog.Templates().empty()) catalog.Rebuild();
    PipInput in;
    in.design = catalog.FindById(IntParam(*this, keys::kEffectId));
    in.mask = LoadMask(in.design.mask);
    // A mask that did not load, or a design without size, draws nothing.
    if (in.mask.pathData.empty() || in.mask.width < 1 || in.mask.height < 1) return;
    in.blurRadius = FloatParam(*this, keys::kBackgroundBlurRadius, 10.0f);
    in.backgroundPath = StringParam(*this, keys::kBackgroundFilePath);

    const int32_t W0 = image->width, H0 = image->height;
    // The picture inside the shape: the photo, or the placed part of it.
    std::unique_ptr<PixelBuffer> picture;
    const morvex::IntRect pictureRect = RectParam(*this, keys::kPictureRect);
    const bool pictureFlipH = FloatParam(*this, keys::kPictureInPictureFlipH) != 0.0f;
    const bool pictureFlipV = FloatParam(*this, keys::kPictureInPictureFlipV) != 0.0f;
    const float pictureAngle = FloatParam(*this, keys::kPictureAngle);
    // The copy is made only if something changes the picture. It comes from the uncropped photo,
    // whereas a null picture lets BuildDesign use the photo after its own crop.
    if (HasArea(pictureRect) || pictureFlipH || pictureFlipV || pictureAngle != 0.0f) {
        picture = std::make_unique<PixelBuffer>(*image);
        if (HasArea(pictureRect))
            CropBuffer(*picture, pictureRect.left, pictureRect.top, pictureRect.width, pictureRect.height);
        // The order matters: the rectangle is given in photo coordinates, so the crop comes first,
        // then the flips, then the rotation of what is left.
        Flip(*picture, pictureFlipH, pictureFlipV);
        if (pictureAngle != 0.0f) {
            DXImageSource r(picture->width, picture->height, false, false);
            r.SetSource(picture.get());
            r.BeginDrawWhole();
            r.DrawRotated(pictureAngle);
            r.EndDraw();
            // Overwrites the renderer's own source, which is possible only because drawing ended
            // on the line above.
            TakeResult(r, *picture);
        }
    }

    const morvex::IntRect maskRect = RectParam(*this, keys::kMaskRect);
    const float maskAngle = FloatParam(*this, keys::kMaskAngle);
    const bool maskFlipH = FloatParam(*this, keys::kMaskFlipH) != 0.0f;
    const bool maskFlipV = FloatParam(*this, keys::kMaskFlipV) != 0.0f;
    // A box equal to the full photo, unturned and unflipped, counts as no box, and the design is
    // then reported at its own size. For an 800 x 600 photo, {0, 0, 800, 600} with a flip is still
    // boxed.
    const bool boxed = HasArea(maskRect) &&
                       !(maskRect == morvex::IntRect{0, 0, W0, H0} && maskAngle == 0.0f && !maskFlipH && !maskFlipV);

    // BuildDesign may crop the photo it is given, and image is needed again below as the fallback
    // background.
    PixelBuffer photo(*image);
    PixelBuffer design = BuildDesign(this, photo, picture.get(), in);
    if (!design.pixels) return;
    if (!boxed) {
        const int32_t w = design.width, h = design.height;
        int32_t* block = design.pixels;
        // The listener receives the block, so design must let go of it first; otherwise its
        // destructor would release pixels already handed over.
        design.pixels = nullptr;
        listener->OnAlgorithmFinished(block, w, h);
        return;
    }

    // The design in the user's box over the blurred background picture.
    Flip(design, maskFlipH, maskFlipV);
    // Loaded a second time because this canvas has the full photo's size, while the design may
    // have been built on a cropped one.
    PixelBuffer background = LoadLayer(this, in.backgroundPath, W0, H0);
    if (!background.pixels) background = *image;
    Flip(background, FloatParam(*this, keys::kBackgroundPictureFlipH) != 0.0f,
         FloatParam(*this, keys::kBackgroundPictureFlipV) != 0.0f);
    PixelBuffer blurred;
    {
        DXImageSource b(W0, H0, false, false);
        b.SetSource(&background);
        b.BeginDrawWhole();
        b.GaussianBlur(in.blurRadius);
        b.EndDraw();
        TakeResult(b, blurred);
    }
    const morvex::IntRect backgroundRect = RectParam(*this, keys::kBackgroundPictureRect);
    DXImageSource r(W0, H0, false, false);
    r.BeginDrawWhole();
    r.SetSource(&blurred);
    // A placed background is scaled into its rectangle and turned; without an area it fills the
    // canvas as it is.
    if (HasArea(backgroundRect))
        r.DrawImageWithLayer(ToRect(backgroundRect), {0, 0, float(W0), float(H0)}, 0.0f,
                             FloatParam(*this, keys::kBackgroundPictureAngle));
    else
        r.DrawBitmap();
    r.SetSource(&design);
    // Drawn last, on top of the background. The whole design is scaled to the user's box, whatever
    // size it was built at.
    r.DrawImageWithLayer(ToRect(maskRect), {0, 0, float(design.width), float(design.height)}, 0.0f, maskAngle);
    r.EndDraw();
    ReportRendererResult(listener, r);
}

void EnsureFilterLayerRunner() {
    static std::once_flag once;
    // Registers the default once per process, even if several threads arrive together; the others
    // wait until it is in place. It serves only when the app's services bring no filter runner.
    std::call_once(once, [] {
        SetDefaultFilterLayerRunner([](PixelBuffer& image, int32_t effectId, int32_t level) {
            FilterAlgorithmWrapper w;
            SetParam(w, keys::kEffectId, effectId);
            SetParam(w, keys::kLevel, level);
            // Runs without a listener, so the filtered picture is expected in image itself, where
            // the layer code then reads it.
            w.Run(&image, 0, nullptr);
            return image.pixels != nullptr;
        });
    });
}

void ColorSplashAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    try {
        // Must come before the drawing: DrawSplashStrokes starts from a filtered grey layer and
        // draws nothing if no runner is available.
        EnsureFilterLayerRunner();
        RenderOverImage(listener, image, [this](DXImageSource& r) { r.DrawSplashStrokes(strokes); });
    } catch (...) {
        // The image stays as it was.
    }
}

void PaintAlgorithmWrapper::Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) {
    try {
        // Filter strokes need the runner for their layers; texture, pattern, colour and cleaner
        // strokes draw without it.
        EnsureFilterLayerRunner();
        RenderOverImage(listener, image, [this](DXImageSource& r) { r.DrawPaintStrokes(strokes); });
    } catch (...) {
        // The image stays as it was.
    }
}

}  // namespace Velmora_
