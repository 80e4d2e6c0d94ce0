// Pencil drawings from a blurred copy: SketchFilter (ids 46, 87, 88) and the
// sharpened, colour hard-lit ColorSketch2 (id 89).
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

// Reports the inner blur's new buffer holding the drawing (the input stays
// as it was); the listener that receives it owns it.
class SketchFilter : public TwoBaseAlgorithm {
public:
    // levels: {first, second}, each -50..50 (clamped); null gives {0, 0}.
    SketchFilter(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id, const int32_t* levels);
    ~SketchFilter() override;

    void Run() override;
    void OnAlgorithmFinished(int32_t* blurred, int32_t w, int32_t h) override;

    // The level tables.
    static int32_t BlurRadius(int32_t firstLevel);
    static int32_t FirstBlack(int32_t firstLevel);
    static int32_t FirstWhite(int32_t firstLevel);
    static int32_t SecondBlack(int32_t secondLevel);
    static int32_t SecondWhite(int32_t secondLevel);
    static float TintOpacity(int32_t secondLevel);

    int32_t effectId;
    int32_t* levels;
    int32_t done = 0;

private:
    void Tint(int32_t* sketch, const int32_t* input) const;
    bool reported_ = false;
};

// Reports the input buffer, rewritten in place; frees the sketch and the
// sharpened sketch itself.
class ColorSketch2 : public TwoBaseAlgorithm {
public:
    ColorSketch2(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, const int32_t* levels);
    ~ColorSketch2() override;

    void Run() override;
    void OnAlgorithmFinished(int32_t* buffer, int32_t w, int32_t h) override;

    static int32_t SaturationValue(int32_t secondLevel);

    int32_t* levels;
    int32_t stage = 0;

private:
    void Finish();
    bool reported_ = false;
};

}  // namespace morvex
