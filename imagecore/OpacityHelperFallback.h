// Stand-in for the blend helpers' OpacityHelper until they are in this tree.
// Included only when imagecore/BlendOperation.h is missing.
#pragma once

#include <cstdint>

namespace morvex {

class OpacityHelper {
public:
    explicit OpacityHelper(float opacity) : mixed(new int32_t[256]), unmixed(new int32_t[256]) {
        for (int32_t i = 0; i < 256; ++i) {
            mixed[i] = static_cast<int32_t>(i * opacity);
            unmixed[i] = static_cast<int32_t>((1.0f - opacity) * i);
        }
    }
    virtual ~OpacityHelper() {
        delete[] mixed;
        delete[] unmixed;
    }
    OpacityHelper(const OpacityHelper&) = delete;
    OpacityHelper& operator=(const OpacityHelper&) = delete;

    int32_t* mixed;
    int32_t* unmixed;
};

}  // namespace morvex
