#include "effects/OldBook.h"

#include "effects/LookPass.h"
#include "imagecore/LookupTables.h"
#include "imagecore/QuillBlur.h"

namespace morvex {

void OldBook::Run() {
    if (PixelCount() == 0) {
        FinishOnce();
        return;
    }
    // BLUR r=5 then =>
    QuillBlur blur(this, pixels, width, height, 0, 2, ScaleBlurRadius(width, height, 5));
    RunInner(blur);
}

void OldBook::Continue(int32_t* blurred, int32_t, int32_t) {
    // Half of the blur over the picture (a soft print) ; GS ; sepia duotone
    // #3A2614..#F0DDB8 ; S-curve -10 (faded ink) ; MASK page Multiply.
    LookPass pass;
    pass.layer = blurred;
    pass.layerOpacity = 0.5f;
    pass.grey = true;
    ThenDuotone(pass.tables, 0x3A2614, 0xF0DDB8);
    ThenSCurve(pass.tables, -10);
    pass.mask = kPage;
    RunLookPass(*this, pass);
}

}  // namespace morvex
