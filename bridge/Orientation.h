// Quarter turns and mirrors of a PixelBuffer, and the EXIF orientation
// fix-up built from them.
#pragma once

#include "bridge/AlgorithmW.h"

namespace Velmora_ {

// "rop": 0 quarter turn counter-clockwise, 1 clockwise, 2 mirror left to
// right, 3 mirror top to bottom; other values leave the image as it is.
class RotateAlgorithm : public AlgorithmW {
public:
    int32_t Run(PixelBuffer* image, int32_t reserved, IOnCompleteHandler* handler) override;
};

// "orientation": the EXIF value 1..8; the image is turned upright.
class ExifOrientationAlgorithm : public AlgorithmW {
public:
    int32_t Run(PixelBuffer* image, int32_t reserved, IOnCompleteHandler* handler) override;
};

}  // namespace Velmora_
