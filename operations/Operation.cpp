/*
 * Holds the record logic that is too long for the class definitions: availability checks against
 * installed content, the effect of geometry records on a result size, and the deep copy of record
 * lists. The size functions change the pair in place, so a sequence of records can be applied to
 * one pair in order.
 */
#include "operations/Operation.h"

#include "operations/TextUtils.h"

namespace morvex {

namespace {

constexpr int32_t kAlwaysAvailableId = 27;
constexpr int32_t kAutoLevelsId = -10;

// Nearest integer, halves away from zero, kept inside the int32 range.
int32_t RoundToInt(double x) { return TruncateToInt(RoundHalfAway(x)); }

}  // namespace

bool IsEffectAvailable(int32_t id, const IInstalledContent& content) {
    return id == kAlwaysAvailableId || content.IsKnownEffectId(id);
}

void CScale::UpdateResultSize(const OneValue<float>& p, std::pair<int32_t, int32_t>& size) {
    const double m = p.value;
    // A side of 5 with multiplier 0.5 gives 2.5, which rounds to 3.
    size.first = RoundToInt(size.first * m);
    size.second = RoundToInt(size.second * m);
}

void CRotate::UpdateResultSize(const RotateParams& p, std::pair<int32_t, int32_t>& size) {
    if (p.isOrientationChanged) std::swap(size.first, size.second);
}

void CCrop::UpdateResultSize(const CropParams& crop, std::pair<int32_t, int32_t>& size) {
    if (crop.imageWidth == 0) return;  // no reference size: nothing to scale by
    // Taken before size.first is overwritten; the height uses this same width ratio.
    const double f = static_cast<double>(size.first) / static_cast<double>(crop.imageWidth);
    size.first = RoundToInt(crop.width * f);
    size.second = RoundToInt(crop.height * f);
}

bool CAutoLevels::IsApplicable(const CropParams&, const IInstalledContent& content) {
    return content.IsKnownEffectId(kAutoLevelsId);
}

bool CStickerInfo::IsApplicable(const StickerParams& p, const IInstalledContent& content) {
    // A record without items is applicable.
    for (const StickerItem& item : p.items) {
        if (!content.HasStickerShape(item.filePath)) return false;
    }
    return true;
}

bool CPaintInfo::IsApplicable(const BrushParams& p, const IInstalledContent& content) {
    for (const BrushStroke& stroke : p.items) {
        if (stroke.brushType == kBrushFilter && !IsEffectAvailable(stroke.effectId, content)) return false;
    }
    return true;
}

OperationPtr COpArray::Clone() const {
    OperationList copies;
    copies.reserve(payload().operations.size());
    // Null entries stay null, so the copy keeps the length and positions of the list.
    for (const auto& op : payload().operations) copies.push_back(op ? op->Clone() : nullptr);
    return Make({std::move(copies)});
}

OperationList ListedOperations(const IOperation& record) {
    const OperationListParams* list = PayloadIf<COpArray>(record);
    // An action-set record gives an empty list too, because it holds text.
    return list ? list->operations : OperationList{};
}

}  // namespace morvex
