/*
 * Turns and mirrors a PixelBuffer. The EXIF fix-up looks up a short list of steps and runs a
 * RotateAlgorithm for each, every step working on the image the one before it left. Both Run
 * methods call the handler and return 1 even when there was nothing to turn.
 */
#include "bridge/Orientation.h"

#include <vector>

#include "bridge/ToolWrappers.h"
#include "imagecore/Geometry.h"

namespace Velmora_ {

int32_t RotateAlgorithm::Run(PixelBuffer* image, int32_t, IOnCompleteHandler* handler) {
    currentImage = image;
    if (image && image->pixels && image->width >= 1 && image->height >= 1) {
        AlgorithmDefaultListenter listener(this);
        morvex::RotateAlgorithm turn(&listener, image->pixels, image->width, image->height, IntParam(*this, keys::kRop));
        turn.Run();
        // Quarter turns report a block of their own; mirrors work in place.
        int32_t* result = listener.GetResultPixels();
        // A block other than the image's own replaces it, together with the new width and height,
        // since a quarter turn swaps the two.
        if (result && result != image->pixels)
            image->Adopt(result, listener.GetResultWidth(), listener.GetResultHeight());
    }
    if (handler) handler->OnComplete();
    return 1;
}

int32_t ExifOrientationAlgorithm::Run(PixelBuffer* image, int32_t, IOnCompleteHandler* handler) {
    currentImage = image;
    static const std::vector<int32_t> kSteps[9] = {{}, {}, {2}, {3, 2}, {3}, {0, 3}, {1}, {1, 3}, {0}};
    const int32_t orientation = IntParam(*this, keys::kOrientation);
    if (image && orientation >= 1 && orientation <= 8) {
        // Order matters: orientation 7 turns clockwise and then mirrors top to bottom. The steps
        // get no handler, so the caller's is called once, at the end.
        for (int32_t rop : kSteps[orientation]) {
            RotateAlgorithm step;
            SetParam(step, keys::kRop, rop);
            step.Run(image, 0, nullptr);
        }
    }
    if (handler) handler->OnComplete();
    return 1;
}

}  // namespace Velmora_
