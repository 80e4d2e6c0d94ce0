// An effect made by the factory over a test picture, as the app asks for one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effects/EffectsCatalog.h"

namespace testsupport {

inline std::shared_ptr<morvex::Algorithm> MakeEffect(int32_t id, morvex::AlgorithmListenter* l,
                                                     std::vector<int32_t>& img, int32_t w, int32_t h,
                                                     int32_t level = 0, int32_t second = 0) {
    std::shared_ptr<morvex::Algorithm> out;
    const morvex::EffectParams params{level, second};
    morvex::EffectsCatalog::GetInstance().CreateAlgorithm(out, id, l, img.data(), w, h, level, &params);
    return out;
}

}  // namespace testsupport
