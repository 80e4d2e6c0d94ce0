// Highlights, midtones and shadows through three tone curves.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

// Fills table[0..255] with one light curve. kind: 0 highlights up,
// 1 midtones up, 2 shadows up, 3 highlights down, 4 midtones down,
// 5 shadows down; any other kind leaves the table as it is. amount is the
// slider's magnitude (0..50, larger values are taken as 50).
void LightCurve(int32_t amount, int32_t* table, int32_t kind);

class LightAlgorithm : public Algorithm {
public:
    // Values are slider positions -50..50; the tables are built at once.
    LightAlgorithm(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height,
                   int32_t highlights, int32_t midtones, int32_t shadows);
    LightAlgorithm(int32_t highlights, int32_t midtones, int32_t shadows);

    // Identity tables, then the curve of every non-zero value.
    void BuildTables();

    // Every colour channel becomes shadowTable[midtoneTable[highlightTable[v]]],
    // alpha 0xFF; then finished.
    void Run() override;

    int32_t highlightTable[256];
    int32_t midtoneTable[256];
    int32_t shadowTable[256];
    int32_t highlights;
    int32_t midtones;
    int32_t shadows;
};

}  // namespace morvex
