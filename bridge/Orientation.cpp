#include "bridge/Orientation.h"

#include <algorithm>
#include <vector>

namespace Velmora_ {

namespace {

int32_t IntParam(AlgorithmW& a, const wchar_t* key) {
    const auto& v = a.Param(key);
    return v ? v->GetInt() : 0;
}

void QuarterTurn(PixelBuffer& img, bool clockwise) {
    const int32_t w = img.width, h = img.height;
    if (!img.pixels || w < 1 || h < 1) return;
    auto* out = new int32_t[size_t(w) * h];
    const int32_t* src = img.pixels;
    // The new image is h wide and w high.
    for (int32_t y = 0; y < h; ++y) {
        const int32_t* row = src + size_t(y) * w;
        for (int32_t x = 0; x < w; ++x) {
            const int32_t nx = clockwise ? h - 1 - y : y;
            const int32_t ny = clockwise ? x : w - 1 - x;
            out[size_t(ny) * h + nx] = row[x];
        }
    }
    img.Adopt(out, h, w);
}

void MirrorRows(PixelBuffer& img) {
    if (!img.pixels) return;
    for (int32_t y = 0; y < img.height; ++y) {
        int32_t* row = img.pixels + size_t(y) * img.width;
        std::reverse(row, row + img.width);
    }
}

void FlipRows(PixelBuffer& img) {
    if (!img.pixels) return;
    const size_t w = size_t(img.width);
    for (int32_t y = 0; y < img.height / 2; ++y)
        std::swap_ranges(img.pixels + size_t(y) * w, img.pixels + size_t(y + 1) * w,
                         img.pixels + size_t(img.height - 1 - y) * w);
}

}  // namespace

int32_t RotateAlgorithm::Run(PixelBuffer* image, int32_t, IOnCompleteHandler* handler) {
    currentImage = image;
    if (image) {
        switch (IntParam(*this, L"rop")) {
        case 0: QuarterTurn(*image, false); break;
        case 1: QuarterTurn(*image, true); break;
        case 2: MirrorRows(*image); break;
        case 3: FlipRows(*image); break;
        default: break;
        }
    }
    if (handler) handler->OnComplete();
    return 1;
}

int32_t ExifOrientationAlgorithm::Run(PixelBuffer* image, int32_t, IOnCompleteHandler* handler) {
    currentImage = image;
    static const std::vector<int32_t> kSteps[9] = {{}, {}, {2}, {3, 2}, {3}, {0, 3}, {1}, {1, 3}, {0}};
    const int32_t orientation = IntParam(*this, L"orientation");
    if (image && orientation >= 1 && orientation <= 8) {
        for (int32_t rop : kSteps[orientation]) {
            RotateAlgorithm step;
            step.Param(L"rop") = morvex::CVariantInt::Create(rop);
            step.Run(image, 0, nullptr);
        }
    }
    if (handler) handler->OnComplete();
    return 1;
}

}  // namespace Velmora_
