#include "effects/CoreSteps.h"

#include <cmath>

#if __has_include("imagecore/LookupTables.h")
#include "imagecore/LookupTables.h"
#define VELMORA_HAVE_LOOKUP_TABLES 1
#endif

namespace morvex::steps {

namespace {

int32_t Clamp255(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int32_t>(v)); }

bool IsIdentity(const LevelsChannel& c) {
    return c.inBlack == 0 && c.inWhite == 255 && c.outBlack == 0 && c.outWhite == 255 && c.gamma == 1.0;
}

#ifndef VELMORA_HAVE_LOOKUP_TABLES
int32_t LevelsTransfer(int32_t value, const LevelsChannel& c) {
    const double v = static_cast<double>(static_cast<float>(value) / 255.0f) * 255.0;
    double f = c.inWhite == c.inBlack ? (v >= c.inBlack ? 1.0 : 0.0)
                                      : (v - c.inBlack) / (static_cast<double>(c.inWhite) - c.inBlack);
    if (c.gamma != 1.0) {
        const double m = std::pow(std::fabs(f), 1.0 / c.gamma);
        f = f < 0 ? -m : m;
    }
    const double out = c.outBlack + (static_cast<double>(c.outWhite) - c.outBlack) * f;
    if (!(out == out)) return 0;
    if (out >= 255.0) return 255;
    if (out <= 0.0) return 0;
    return static_cast<int32_t>(out);
}
#endif

}  // namespace

void GreyWeights(int32_t* red, int32_t* green, int32_t* blue) {
#ifdef VELMORA_HAVE_LOOKUP_TABLES
    GrayScale grey;
    grey.BuildTables();
    for (int32_t i = 0; i < 256; ++i) {
        red[i] = grey.redTable[i];
        green[i] = grey.greenTable[i];
        blue[i] = grey.blueTable[i];
    }
#else
    for (int32_t i = 0; i < 256; ++i) {
        red[i] = static_cast<int32_t>(i * 0.3f);
        green[i] = static_cast<int32_t>(i * 0.59f);
        blue[i] = static_cast<int32_t>(i * 0.11f);
    }
#endif
}

void BrightnessTable(int32_t value, int32_t* table) {
    const int64_t offset = static_cast<int64_t>(value) * 127 / 50;
    for (int32_t i = 0; i < 256; ++i) table[i] = Clamp255(i + offset);
}

void ContrastTable(int32_t value, int32_t* table) {
    const float k = value * 0.02f + 1.0f;
    for (int32_t i = 0; i < 256; ++i) {
        const float v = i * k;
        table[i] = v <= 0.0f ? 0 : (v >= 255.0f ? 255 : static_cast<int32_t>(v));
    }
}

void ColorBalanceTables(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t* tableRed,
                        int32_t* tableGreen, int32_t* tableBlue) {
    const int64_t divisor = strength == 137 ? 50 : 100;
    const int32_t attributes[3] = {red, green, blue};
    int32_t* tables[3] = {tableRed, tableGreen, tableBlue};
    for (int c = 0; c < 3; ++c) {
        const int64_t offset = static_cast<int64_t>(attributes[c]) * strength / divisor;
        for (int32_t i = 0; i < 256; ++i) tables[c][i] = Clamp255(i + offset);
    }
}

void LevelsTables(const LevelsChannel& red, const LevelsChannel& green, const LevelsChannel& blue,
                  int32_t* tableRed, int32_t* tableGreen, int32_t* tableBlue) {
    const LevelsChannel* channels[3] = {&red, &green, &blue};
    int32_t* tables[3] = {tableRed, tableGreen, tableBlue};
#ifdef VELMORA_HAVE_LOOKUP_TABLES
    Levels levels;
    for (int c = 0; c < 3; ++c) {
        levels.inBlack[c] = channels[c]->inBlack;
        levels.inWhite[c] = channels[c]->inWhite;
        levels.outBlack[c] = channels[c]->outBlack;
        levels.outWhite[c] = channels[c]->outWhite;
        levels.gamma[c] = channels[c]->gamma;
    }
    levels.BuildTables();
    for (int c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i) tables[c][i] = levels.tables[c][i];
#else
    for (int c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i)
            tables[c][i] = IsIdentity(*channels[c]) ? i : LevelsTransfer(i, *channels[c]);
#endif
    (void)IsIdentity;
}

}  // namespace morvex::steps
