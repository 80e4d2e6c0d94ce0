// Basic tone and colour adjustments: brightness, contrast, colour balance,
// hue/saturation, temperature and invert. All work in place and report the
// same buffer.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

// Shared run of brightness and contrast: one table for red, green and blue,
// alpha kept. Reports started and finished.
class ToneTableAlgorithm : public Algorithm {
public:
    ~ToneTableAlgorithm() override;
    void Run() override;

    int32_t value = 0;
    int32_t* table = nullptr;  // 256 entries; null skips the pixel loop

protected:
    ToneTableAlgorithm() = default;
    ToneTableAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h) : Algorithm(l, p, w, h) {}
};

// table[i] = clamp(i + value * 127 / 50), integer maths.
class BrightnessAlgorithm : public ToneTableAlgorithm {
public:
    BrightnessAlgorithm(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height, int32_t value);
    explicit BrightnessAlgorithm(int32_t value);

    static void BuildTable(int32_t* table, int32_t value);
};

// table[i] = clamp(int(i * (value * 0.02 + 1))), single precision.
class ContrastAlgorithm : public ToneTableAlgorithm {
public:
    ContrastAlgorithm(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height, int32_t value);
    explicit ContrastAlgorithm(int32_t value);

    static void BuildTable(int32_t* table, int32_t value);
};

// Colour balance: each channel shifted by attribute * strength / divisor,
// divisor 50 for strength 137, else 100.
class ChangeColorAlgorithm : public Algorithm {
public:
    // attributes: red, green, blue shifts.
    ChangeColorAlgorithm(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height,
                         const int32_t* attributes, int32_t strength);
    ChangeColorAlgorithm(const int32_t* attributes, int32_t strength);
    ~ChangeColorAlgorithm() override;

    void BuildTables(const int32_t* attributes, int32_t strength);
    void Run() override;

    int32_t** tables = nullptr;  // red, green, blue; 256 entries each
};

class HueSaturationAlgorithm : public Algorithm {
public:
    // params: {hue value, saturation value}; hue wins when both are set.
    HueSaturationAlgorithm(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height,
                           const int32_t* params);
    // mode 0: factor = value * 0.5 / 50; else the saturation factor.
    HueSaturationAlgorithm(int32_t value, int32_t mode);
    ~HueSaturationAlgorithm() override;

    void Run() override;

    // Word with red in bits 16-23; saturation scaled by factor; alpha 0xFF.
    int32_t AdjustPixel(int32_t word);

    // 8-bit channels to the h, s, v fields (each 0..1) and back.
    void RgbToHsv(int32_t r, int32_t g, int32_t b);
    void HsvToRgb(int32_t* r, int32_t* g, int32_t* b) const;

    int32_t* params = nullptr;
    float* valueTable = nullptr;  // i / 255
    float h = 0.0f;
    float s = 0.0f;
    float v = 0.0f;
    float factor = 0.0f;
};

// Colour temperature: value 50 is 1000 K (warm), -50 is 15000 K (cool).
class TemperatureAlgorithm : public Algorithm {
public:
    TemperatureAlgorithm(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height, int32_t value);
    explicit TemperatureAlgorithm(int32_t value);

    void BuildTables();
    void Run() override;

    int32_t value = 0;
    int32_t redTable[256];
    int32_t greenTable[256];
    int32_t blueTable[256];
};

// mode 1: channels inverted; 2: white with inverted alpha; else inverted grey.
class InvertAlgorithm : public Algorithm {
public:
    InvertAlgorithm(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height, int32_t mode);
    explicit InvertAlgorithm(int32_t mode);

    void Run() override;

    int32_t mode = 0;
    int32_t invertTable[256];
};

}  // namespace morvex
