/*
 * Composes the EXIF turn and the leading crop and rotate records into one Placement by arithmetic
 * alone, touching no pixels. Step adds a quarter turn or mirror after what is already there, and
 * Cut narrows the frame rectangle. Both start from the state the earlier steps left, so the
 * records must come in list order.
 */
#include "bridge/LeadingGeometry.h"

#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/RecordRunner.h"
#include "bridge/ToolWrappers.h"

namespace Velmora_ {

namespace {

// A quarter-turn algorithm step ("rop") after the placement.
void Step(codecs::Placement& p, int32_t rop) {
    // The mirrors act on the result after the transpose, so transposing that result again also
    // swaps the axis each mirror works along.
    const auto transpose = [&p] {
        p.transpose = !p.transpose;
        std::swap(p.mirrorX, p.mirrorY);
    };
    switch (rop) {
    case 0:  // counter-clockwise: (x, y) -> (y, w - 1 - x)
        transpose();
        // The transpose gives (y, x). Its new height is the old width w, so mirroring that axis
        // gives (y, w - 1 - x).
        p.mirrorY = !p.mirrorY;
        break;
    case 1:  // clockwise: (x, y) -> (h - 1 - y, x)
        transpose();
        p.mirrorX = !p.mirrorX;
        break;
    case 2: p.mirrorX = !p.mirrorX; break;
    case 3: p.mirrorY = !p.mirrorY; break;
    default: break;
    }
}

// The rectangle c of the placed result, as a rectangle of the frame.
void Cut(codecs::Placement& p, const morvex::IntRect& c) {
    // Mirrors are undone first, while OutWidth and OutHeight still describe the uncut result. In a
    // mirrored result 100 wide, a cut at left 10 and width 30 starts at 60.
    int32_t u = c.left, v = c.top;
    if (p.mirrorX) u = p.OutWidth() - c.left - c.width;
    if (p.mirrorY) v = p.OutHeight() - c.top - c.height;
    // Under a transpose the result's x runs down the frame, so u moves top, v moves left, and the
    // sides of the cut change places.
    if (p.transpose) {
        p.left += v;
        p.top += u;
        p.width = c.height;
        p.height = c.width;
    } else {
        p.left += u;
        p.top += v;
        p.width = c.width;
        p.height = c.height;
    }
}

}  // namespace

// An empty list passes, and a null record fails the whole list.
bool OnlyCutsAndTurns(const morvex::OperationList& records) {
    for (const morvex::OperationPtr& record : records)
        if (!record || (record->GetType() != morvex::kOpCrop && record->GetType() != morvex::kOpRotate)) return false;
    return true;
}

LeadingGeometry FoldLeadingGeometry(const morvex::OperationList& records, int32_t orientation, int32_t w, int32_t h) {
    LeadingGeometry g;
    g.placement.width = w;
    g.placement.height = h;
    codecs::Placement& p = g.placement;
    // The steps of the EXIF fix-up, in its order.
    static const std::vector<int32_t> kUpright[9] = {{}, {}, {2}, {3, 2}, {3}, {0, 3}, {1}, {1, 3}, {0}};
    // Orientation 6 runs one clockwise turn, so a 4000 x 3000 frame comes out 3000 x 4000.
    // Orientation 5 runs 0 and then 3, whose two vertical mirrors cancel and leave a plain
    // transpose.
    if (orientation >= 1 && orientation <= 8)
        for (int32_t rop : kUpright[orientation]) Step(p, rop);
    for (const morvex::OperationPtr& record : records) {
        if (!record) break;
        bool folded = false;
        morvex::VisitRecord(*record, [&](auto tag, const auto& payload) {
            using Record = typename decltype(tag)::type;
            if constexpr (std::is_same_v<Record, morvex::CCrop>) {
                // The crop is worked out against the result so far, not against the decoded frame.
                morvex::IntRect c = CropRectFor(payload, p.OutWidth());
                if (ClampedCropRect(c, p.OutWidth(), p.OutHeight())) Cut(p, c);
                // A crop that ClampedCropRect turns down changes nothing but still counts as
                // folded.
                folded = true;
            } else if constexpr (std::is_same_v<Record, morvex::CRotate>) {
                const morvex::RotationMatrix& m = payload.matrix;
                std::vector<int32_t> steps;
                // The steps are collected before p is touched, so a turn that cannot be split
                // leaves the placement as it was and ends the folding.
                if (ExactTurnSteps({m._11, m._12, m._21, m._22, m._31, m._32}, payload.isOrientationChanged,
                                   p.OutWidth(), p.OutHeight(), steps)) {
                    for (int32_t rop : steps) Step(p, rop);
                    folded = true;
                }
            }
        });
        // Only an unbroken run from the head is counted, so replay can go on at index g.records.
        if (!folded) break;
        ++g.records;
    }
    return g;
}

}  // namespace Velmora_
