/*
 * Gives the renderer NaN, infinite, huge, negative and empty arguments and checks that the drawing
 * survives them. The odd calls are lambdas in a table, and each one runs on a new 16 x 16 renderer
 * inside its own bracket, so no case inherits another's transform or clip. What the odd call
 * itself draws is not checked. The proof is a green pixel, filled after it and read back once
 * EndDraw has returned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "RendererFixtures.h"
#include "bridge/DXImageSource.h"

using namespace Velmora_;
using namespace testsupport;

// Arguments out of any sensible range leave the drawing usable: every other
// operation of the bracket still lands and the read-back succeeds.
TEST(RendererRobustness, OddArgumentsDoNotSpoilTheDrawing) {
    // big is finite and so passes a test for infinity, yet its square is beyond the range of a
    // float.
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity(), big = 1e30f;
    PixelBuffer photo = Solid(16, 16, 0xFF336699u);
    // A picture without size or pixels, which differs from the null pointers passed in other
    // cases.
    PixelBuffer empty;
    const std::function<void(DXImageSource&)> ops[] = {
        [&](DXImageSource& d) { d.FillRectangle({255, 255, 0, 0}, {nan, 0, 5, 5}); },
        [&](DXImageSource& d) { d.FillRectangle({255, 255, 0, 0}, {0, 0, inf, big}); },
        [&](DXImageSource& d) { d.FillRoundedRectangle({255, 255, 0, 0}, {0, 0, 5, 5}, nan); },
        [&](DXImageSource& d) { d.FillRoundedRectangle({255, 255, 0, 0}, {0, 0, -5, -5}, -3); },
        [&](DXImageSource& d) { d.FillOutsideRoundedRectangle({255, 255, 0, 0}, {0, 0, big, big}, {nan, 1, 2, 3}, inf); },
        [&](DXImageSource& d) { d.FillRoundedRectangleRotated(0xFFFF0000u, {0, 0, 5, 5}, 1, nan); },
        [&](DXImageSource& d) { d.DrawSticker(L"M0,0H10V10Z", 1, 1, nan, 0, 5, 5, 0, 1, 1, false, false, false); },
        [&](DXImageSource& d) { d.DrawSticker(L"M0,0H10V10Z", 1, 1, 0, 0, inf, 0, inf, nan, 1, true, true, true); },
        [&](DXImageSource& d) { d.DrawSticker(L"M1e38,0H-1e38V1e38Z", 1, 1, 0, 0, 5, 5, 0, 1, 1, false, false, false); },
        [&](DXImageSource& d) { d.DrawRotated(nan); },
        [&](DXImageSource& d) { d.DrawRotated(big); },
        [&](DXImageSource& d) { d.DrawWithTransform(0, 0, 0, 0, 0, 0); },
        [&](DXImageSource& d) { d.DrawWithTransform(nan, 0, 0, 1, 0, 0); },
        [&](DXImageSource& d) { d.DrawImageWithLayer({0, 0, big, big}, {0, 0, nan, 16}, inf, nan); },
        [&](DXImageSource& d) { d.DrawImageInRoundedClip({0, 0, 0, 0}, {0, 0, 0, 0}, {nan, 0, 0, 0}, 0, 0); },
        [&](DXImageSource& d) { d.DrawImagePannedRounded({0, 0, 8, 8}, 2, nan, inf); },
        [&](DXImageSource& d) { d.DrawImageFitted(&empty, 0, 0); },
        [&](DXImageSource& d) { d.DrawImageFitted(&photo, nan, nan); },
        [&](DXImageSource& d) { d.DrawPictureInShape(L"M0,0H10V10Z", 0, 0, {0, 0, 16, 16}, {0, 0, 16, 16}, nullptr, nullptr); },
        [&](DXImageSource& d) { d.DrawPictureInShape(L"M0,0H10V10Z", -5, 10, {0, 0, nan, 16}, {0, 0, inf, 16}, nullptr, nullptr); },
        [&](DXImageSource& d) { d.DrawImageInRect(&photo, 0, 0, 0, 0); },
        [&](DXImageSource& d) { d.DrawImageInRect(&photo, 2147483647, -2147483647, -5, 5); },
        [&](DXImageSource& d) { d.BlendPicture(nullptr, &photo); },
        [&](DXImageSource& d) { d.DirectionalBlur(2, inf); },
        [&](DXImageSource& d) { d.HueRotation(nan); },
        [&](DXImageSource& d) { d.Saturation(nan); },
        [&](DXImageSource& d) { d.DrawSoftBrushDab(&photo, nan, 0, 4); },
        [&](DXImageSource& d) { d.DrawSoftBrushDab(&photo, 0, 0, -4); },
        [&](DXImageSource& d) {
            // The NaN and infinite points come before an ordinary one, so the stroke starts badly
            // and still has a point at (4, 4) to reach.
            morvex::BrushStroke s;
            s.points = {{nan, 1}, {inf, inf}, {4, 4}};
            s.brushRadius = big;
            d.DrawPaintStroke(s, &photo);
        },
    };
    int n = 0;
    for (const auto& op : ops) {
        // The number in a failure message is the zero-based position in the table above.
        SCOPED_TRACE(n++);
        DXImageSource r(16, 16, false, false);
        r.SetSource(&photo);
        r.BeginDrawWhole();
        op(r);
        // After the odd call (and with the identity transform again) a fill
        // still lands.
        r.DrawWithTransform(1, 0, 0, 1, 0, 0);
        // The last pixel of the surface, which a transform or clip left over from the odd call
        // would easily miss. The fill is opaque, so the exact colour is known whatever was drawn
        // there before.
        r.FillRectangle({255, 0, 255, 0}, {15, 15, 1, 1});
        // The odd call may be recorded quietly and spoil the drawing only when it is finished, so
        // the end of the bracket is checked too.
        ASSERT_NO_THROW(r.EndDraw());
        EXPECT_EQ(At(r.pixels, 15, 15), 0xFF00FF00u);
    }
}
