/*
 * Stores typed values in a wrapper's named parameter slots and reads them back, creating the value
 * class that matches the key's type. A getter without a default goes through Required, which
 * reports an absent name to one process-wide hook and lets the getter answer zero, false or empty.
 * A getter with a default answers silently.
 */
#include "bridge/WrapperParams.h"

#include <atomic>

namespace Velmora_ {

using namespace morvex;

namespace {

// Shared by all wrappers and atomic, so it can be swapped while another thread reads parameters.
std::atomic<MissingParamHook> missingParamHook{nullptr};

// The value of a required key, or null after reporting it missing.
VariantPtr Required(AlgorithmW& w, const wchar_t* name) {
    if (w.HasParam(name)) return w.Param(name);
    // Loaded once into a local, so a hook cleared between the test and the call can't lead to a
    // call through null.
    if (MissingParamHook hook = missingParamHook.load()) hook(name);
    return nullptr;
}

}  // namespace

void SetMissingParamHook(MissingParamHook hook) { missingParamHook.store(hook); }

// The key's type alone picks the overload and so the class stored. The name "radius" exists as an
// int key and as a float key, and both write the same slot, so setter and getter must use the same
// key.
void SetParam(AlgorithmW& w, ParamKey<int32_t> key, int32_t value) { w.Param(key.name) = CVariantInt::Create(value); }
void SetParam(AlgorithmW& w, ParamKey<float> key, float value) { w.Param(key.name) = CVariantFloat::Create(value); }
void SetParam(AlgorithmW& w, ParamKey<bool> key, bool value) { w.Param(key.name) = CVariantBool::Create(value); }
void SetParam(AlgorithmW& w, ParamKey<std::wstring> key, const std::wstring& value) {
    w.Param(key.name) = CVariantWString::Create(value);
}
void SetParam(AlgorithmW& w, ParamKey<IntRect> key, const IntRect& value) {
    w.Param(key.name) = CVariantRect::Create(value);
}
void SetParam(AlgorithmW& w, ParamKey<std::vector<float>> key, const std::vector<float>& value) {
    w.Param(key.name) = CVariantFloatVector::Create(value);
}

int32_t IntParam(AlgorithmW& w, ParamKey<int32_t> key) {
    const VariantPtr v = Required(w, key.name);
    return v ? v->GetInt() : 0;
}
float FloatParam(AlgorithmW& w, ParamKey<float> key) {
    const VariantPtr v = Required(w, key.name);
    return v ? v->GetFloat() : 0.0f;
}
bool BoolParam(AlgorithmW& w, ParamKey<bool> key) {
    const VariantPtr v = Required(w, key.name);
    return v && v->GetBool();
}
std::wstring StringParam(AlgorithmW& w, ParamKey<std::wstring> key) {
    const VariantPtr v = Required(w, key.name);
    return v ? v->GetWString() : std::wstring();
}
IntRect RectParam(AlgorithmW& w, ParamKey<IntRect> key) {
    const VariantPtr v = Required(w, key.name);
    return v ? v->GetRect() : IntRect{};
}
std::vector<float> FloatVectorParam(AlgorithmW& w, ParamKey<std::vector<float>> key) {
    const VariantPtr v = Required(w, key.name);
    return v ? v->GetFloatVector() : std::vector<float>();
}

int32_t IntParam(AlgorithmW& w, ParamKey<int32_t> key, int32_t def) {
    return w.HasParam(key.name) ? w.Param(key.name)->GetInt() : def;
}
float FloatParam(AlgorithmW& w, ParamKey<float> key, float def) {
    return w.HasParam(key.name) ? w.Param(key.name)->GetFloat() : def;
}

}  // namespace Velmora_
