// Failures of the platform layer: an exception carrying an HRESULT-style code.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

constexpr int32_t S_OK_CODE = 0;
// Codes with the top bit set do not fit a positive int32_t, so they are written unsigned and cast:
// 0x80004005 becomes -2147467259, and failures are negative.
constexpr int32_t E_FAIL_CODE = static_cast<int32_t>(0x80004005u);
constexpr int32_t E_INVALIDARG_CODE = static_cast<int32_t>(0x80070057u);
constexpr int32_t E_OUTOFMEMORY_CODE = static_cast<int32_t>(0x8007000Eu);
// In the 0x8007xxxx codes the low 16 bits are a Win32 error number, here 5 for access denied.
constexpr int32_t E_ACCESSDENIED_CODE = static_cast<int32_t>(0x80070005u);
constexpr int32_t E_FILE_NOT_FOUND_CODE = static_cast<int32_t>(0x80070002u);
constexpr int32_t E_PATH_NOT_FOUND_CODE = static_cast<int32_t>(0x80070003u);
constexpr int32_t E_ALREADY_EXISTS_CODE = static_cast<int32_t>(0x800700B7u);
constexpr int32_t E_BAD_FORMAT_CODE = static_cast<int32_t>(0x88982F50u);  // unknown image format
constexpr int32_t E_WRITE_FAULT_CODE = static_cast<int32_t>(0x8007001Du);
constexpr int32_t E_DISK_FULL_CODE = static_cast<int32_t>(0x80070070u);
constexpr int32_t E_FILE_TOO_LARGE_CODE = static_cast<int32_t>(0x800700DFu);

// Can be caught as std::runtime_error for its text alone, or as this type to choose by code.
class PlatformException : public std::runtime_error {
public:
    PlatformException(int32_t hresult, const std::string& message)
        : std::runtime_error(message), hresult_(hresult) {}
    int32_t HResult() const { return hresult_; }

private:
    int32_t hresult_;
};

// Being noreturn, it may end a branch of a non-void function without a return after it.
[[noreturn]] inline void Throw(int32_t hresult, const std::string& message) {
    throw PlatformException(hresult, message);
}

}  // namespace platform
