// Pencil sketches 1800-1805: a grey first pass carrying its inverse in the
// alpha byte, a blur of that alpha, then a colour dodge and a paper mask.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

// Reports the input buffer, rewritten in place. The first pass draws into the
// picture itself (1804 into a buffer of its own) once every mask is known to
// load; the blur's alpha is then folded into the picture's alpha byte, so at
// most one buffer of the picture's size is held beside it and the masks.
class SorrelSketches : public TwoBaseAlgorithm {
public:
    // levels: {first, second}, each -50..50 (clamped); null gives {0, 0}.
    SorrelSketches(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id, const int32_t* levels);
    ~SorrelSketches() override;

    void Run() override;
    void OnAlgorithmFinished(int32_t* buffer, int32_t w, int32_t h) override;

    // trunc(max(width, height) * t / 1280), made odd; t from the id's table by the first level.
    static int32_t BlurRadius(int32_t id, int32_t width, int32_t height, int32_t firstLevel);
    static float DodgeOpacity(int32_t secondLevel);
    // The core's colour dodge: 0 for s = 0, s * 255 / (255 - a) while s + a < 256, else 255.
    static int32_t Dodge(int32_t s, int32_t a);

    int32_t effectId;
    int32_t stage = 0;
    int32_t* levels;

private:
    bool FirstPass();
    void SecondStage();
    void Stage1804();
    void Finish();
    void FreeWork();

    int32_t* work_ = nullptr;     // first pass: drawing in RGB, inverted grey (later its blur) in alpha
    int32_t* blurred_ = nullptr;  // the blurred alpha, until folded into work_
    const uint32_t* lateMask_ = nullptr;
    bool reported_ = false;
};

}  // namespace morvex
