#include "effects/CoreSteps.h"

#include "imagecore/Adjustments.h"
#include "imagecore/LookupTables.h"

namespace morvex::steps {

void GreyWeights(int32_t* red, int32_t* green, int32_t* blue) {
    GrayScale grey;
    grey.BuildTables();
    for (int32_t i = 0; i < 256; ++i) {
        red[i] = grey.redTable[i];
        green[i] = grey.greenTable[i];
        blue[i] = grey.blueTable[i];
    }
}

void BrightnessTable(int32_t value, int32_t* table) { BrightnessAlgorithm::BuildTable(table, value); }

void ContrastTable(int32_t value, int32_t* table) { ContrastAlgorithm::BuildTable(table, value); }

void ColorBalanceTables(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t* tableRed,
                        int32_t* tableGreen, int32_t* tableBlue) {
    const int32_t attributes[3] = {red, green, blue};
    const ChangeColorAlgorithm balance(attributes, strength);
    int32_t* out[3] = {tableRed, tableGreen, tableBlue};
    for (int c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i) out[c][i] = balance.tables[c][i];
}

void LevelsTables(const LevelsChannel& red, const LevelsChannel& green, const LevelsChannel& blue,
                  int32_t* tableRed, int32_t* tableGreen, int32_t* tableBlue) {
    const LevelsChannel* channels[3] = {&red, &green, &blue};
    int32_t* out[3] = {tableRed, tableGreen, tableBlue};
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
        for (int32_t i = 0; i < 256; ++i) out[c][i] = levels.tables[c][i];
}

std::vector<int32_t> JoinCurvePoints(const std::vector<int32_t>& red, const std::vector<int32_t>& green,
                                     const std::vector<int32_t>& blue, int32_t* counts) {
    std::vector<int32_t> points;
    points.reserve(red.size() + green.size() + blue.size());
    const std::vector<int32_t>* channels[3] = {&red, &green, &blue};
    for (int c = 0; c < 3; ++c) {
        points.insert(points.end(), channels[c]->begin(), channels[c]->end());
        counts[c] = static_cast<int32_t>(channels[c]->size());
    }
    return points;
}

}  // namespace morvex::steps
