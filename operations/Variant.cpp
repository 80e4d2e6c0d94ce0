/*
 * Builds each value with make_shared and returns it as a VariantPtr, so callers see only the
 * IVariant interface. Arguments are copied into the new object, and later changes to the caller's
 * string, vector or rectangle do not reach it.
 */
#include "operations/Variant.h"

namespace morvex {

VariantPtr CVariantInt::Create(int32_t value) { return std::make_shared<CVariantInt>(value); }

VariantPtr CVariantFloat::Create(float value) { return std::make_shared<CVariantFloat>(value); }

VariantPtr CVariantRect::Create(const IntRect& value) { return std::make_shared<CVariantRect>(value); }

VariantPtr CVariantRect::Create(int32_t left, int32_t top, int32_t width, int32_t height) {
    return std::make_shared<CVariantRect>(IntRect{left, top, width, height});
}

VariantPtr CVariantWString::Create(const std::wstring& value) {
    return std::make_shared<CVariantWString>(value);
}

VariantPtr CVariantFloatVector::Create(const std::vector<float>& value) {
    return std::make_shared<CVariantFloatVector>(value);
}

VariantPtr CVariantBool::Create(bool value) { return std::make_shared<CVariantBool>(value); }

}  // namespace morvex
