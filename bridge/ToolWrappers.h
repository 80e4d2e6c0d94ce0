// One wrapper per adjustment, geometry and effect tool: reads its named
// parameters and runs the library algorithm (or the renderer) over the image.
#pragma once

#include <memory>
#include <string>

#include "bridge/AlgorithmW.h"
#include "bridge/WrapperParams.h"
#include "platform/Threading.h"

namespace Velmora_ {

class DXImageSource;

// The UI dispatcher that serves renderer-drawn records; may be null.
using DispatcherPtr = std::shared_ptr<platform::CoreDispatcher>;

// A renderer of the image's size with the image as source: draw runs inside
// the bracket; the read-back block is reported to listener.
void RenderOverImage(AlgorithmDefaultListenter* listener, PixelBuffer* image,
                     const std::function<void(DXImageSource&)>& draw);
// Takes the renderer's read-back block and reports it.
void ReportRendererResult(AlgorithmDefaultListenter* listener, DXImageSource& renderer);

#define VELMORA_WRAPPER(Name)                                                   \
    class Name : public AlgorithmWrapper {                                      \
    public:                                                                     \
        void Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) override; \
    };

VELMORA_WRAPPER(BrightnessAlgorithmWrapper)
VELMORA_WRAPPER(ContrastAlgorithmWrapper)
VELMORA_WRAPPER(HueSaturationAlgorithmWrapper)
VELMORA_WRAPPER(TemperatureAlgorithmWrapper)
VELMORA_WRAPPER(ChangeColorAlgorithmWrapper)
VELMORA_WRAPPER(LightAlgorithmWrapper)
VELMORA_WRAPPER(SelectiveColorAlgorithmWrapper)
VELMORA_WRAPPER(SharpenAlgorithmWrapper)
VELMORA_WRAPPER(QuillBlurWrapper)
VELMORA_WRAPPER(AutoLevelsAlgorithmWrapper)
VELMORA_WRAPPER(CropAlgorithmWrapper)
VELMORA_WRAPPER(FreeRotateAlgorithmWrapper)
VELMORA_WRAPPER(RotateAlgorithmWrapper)
VELMORA_WRAPPER(ScaleAlgorithmWrapper)
VELMORA_WRAPPER(LensCorrection2AlgorithmWrapper)
VELMORA_WRAPPER(TiltShiftAlgorithmWrapper)
VELMORA_WRAPPER(EffectAlgorithmWrapper)

#undef VELMORA_WRAPPER

// The rectangle the crop wrapper cuts from a w x h image for the rectangle c,
// kept inside it; false when the crop leaves the image as it is.
bool ClampedCropRect(morvex::IntRect& c, int32_t w, int32_t h);

// The turns and mirrors ("rop" steps of the quarter-turn algorithm) that the
// rotation wrapper runs for the matrix m (six values) on a w x h image; false
// when the matrix is not made of whole quarter turns and mirrors that keep
// the result exactly in its frame (the renderer draws it then).
bool ExactTurnSteps(std::vector<float> m, bool exchanged, int32_t w, int32_t h, std::vector<int32_t>& steps);

// The effect wrapper followed by a level pass for the filters that take one.
class FilterAlgorithmWrapper : public EffectAlgorithmWrapper {
public:
    void Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) override;
};

// Applies the records of the action set in "xml" to the image.
class ActionSetAlgorithmWrapper : public AlgorithmWrapper {
public:
    explicit ActionSetAlgorithmWrapper(DispatcherPtr page) : page_(std::move(page)) {}
    void Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) override;

private:
    DispatcherPtr page_;
};

}  // namespace Velmora_
