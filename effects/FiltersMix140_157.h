// One-pass colour looks 140-156 from the core's table helpers and package
// masks; 153 and 154 run a curves pass with the effect as its listener.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "imagecore/Algorithm.h"

namespace morvex {

class FiltersMix140_157 : public TwoBaseAlgorithm {
public:
    FiltersMix140_157(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id)
        : TwoBaseAlgorithm(l, p, w, h), effectId(id) {}

    // Ids outside 140..156 leave the image alone and report nothing.
    void Run() override;
    void OnAlgorithmFinished(int32_t* buffer, int32_t w, int32_t h) override;

    int32_t effectId;

private:
    void Tables140();
    void Toned141();
    void Tables142();
    void Shifted143();
    void Matte144();
    void HalfGrey145();
    void SelfMultiply146();
    void Mono147();
    void GreyOverlay148();
    void Golden149();
    void FadedLevels150();
    void Soft151();
    void Inverted152();
    void Curves153();
    void Paper155();
    void Cold156();
    void ScreenTint154();

    // Loads a mask as the second image; null on failure.
    const uint32_t* Mask(const char* path);
    // True when every mask loads (each tried at one pixel), so that a look of
    // several masks can start without a copy of the picture to put back.
    bool MasksLoad(std::initializer_list<const char*> paths);
    void Finish();

    bool reported_ = false;
};

}  // namespace morvex
