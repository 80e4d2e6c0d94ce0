/*
 * Brightens or darkens highlights, midtones and shadows through three 256-entry tables. The
 * constructors build the tables from the slider values, and Run folds them into one table for all
 * colour channels. After changing a slider field, call BuildTables before Run, as Run reads only
 * the tables.
 */
#include "imagecore/LightAlgorithm.h"

#include <algorithm>
#include <cmath>

namespace morvex {

namespace {

constexpr float kInv255 = 0.003921569f;
constexpr float kPi = 3.14159265f;

int32_t Clamp255(int32_t v) { return v >= 255 ? 255 : (v <= 0 ? 0 : v); }

// Slider values beyond the slider's range would overflow the curve maths.
int32_t ClampSlider(int32_t v) { return std::clamp(v, -50, 50); }

void Identity(int32_t* table) {
    for (int32_t i = 0; i < 256; ++i) table[i] = i;
}

}  // namespace

void LightCurve(int32_t amount, int32_t* table, int32_t kind) {
    // Returns before the first write, so the table keeps its entries.
    if (kind < 0 || kind > 5) return;
    amount = std::clamp(amount, 0, 50);
    // Stretches 0..50 to 0..255, cut to whole numbers: 25 gives 127.
    const int32_t b = (amount * 255) / 50;
    for (int32_t i = 0; i < 256; ++i) {
        const float u = static_cast<float>(i) * kInv255;
        int32_t v = i;
        switch (kind) {
            case 0:
                // Grows with brightness and leaves 0 in place. Amount 10 gives b = 51 and lifts
                // 128 by 33 to 161.
                v = i + static_cast<int32_t>((std::exp(u) - 1.0f) * static_cast<float>(b));
                break;
            case 1:
                // The sine is near zero at both ends, so black and white hold while the middle
                // moves most.
                v = i + static_cast<int32_t>(static_cast<float>(b) * 0.25f * std::sin(u * kPi));
                break;
            case 2: {
                const float c = 255.0f - static_cast<float>(b) * 0.5f;
                // A straight line that keeps 255 fixed and raises black: amount 50 sends 0 to 127.
                v = static_cast<int32_t>(255.0f + u * c - c);
                break;
            }
            case 3:
                v = static_cast<int32_t>(u * (255.0f - static_cast<float>(b) * 0.75f));
                break;
            case 4:
                v = i - static_cast<int32_t>(static_cast<float>(b) * 0.25f * std::sin(u * kPi));
                break;
            case 5:
                // Negative below white and strongest at black. Amount 10 takes 128 down to 96, and
                // 0 would reach -87 before the clamp.
                v = i + static_cast<int32_t>((1.0f - std::exp(1.0f - u)) * static_cast<float>(b));
                break;
        }
        table[i] = Clamp255(v);
    }
}

LightAlgorithm::LightAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t hi,
                               int32_t mid, int32_t sh)
    : Algorithm(l, p, w, h), highlights(hi), midtones(mid), shadows(sh) {
    BuildTables();
}

LightAlgorithm::LightAlgorithm(int32_t hi, int32_t mid, int32_t sh)
    : highlights(hi), midtones(mid), shadows(sh) {
    BuildTables();
}

void LightAlgorithm::BuildTables() {
    // Starting from identity makes a zero slider neutral and clears the curve of an earlier build.
    Identity(highlightTable);
    Identity(midtoneTable);
    Identity(shadowTable);
    const int32_t hi = ClampSlider(highlights);
    const int32_t mid = ClampSlider(midtones);
    const int32_t sh = ClampSlider(shadows);
    if (hi != 0) LightCurve(std::abs(hi), highlightTable, hi > 0 ? 0 : 3);
    if (mid != 0) LightCurve(std::abs(mid), midtoneTable, mid > 0 ? 1 : 4);
    if (sh != 0) LightCurve(std::abs(sh), shadowTable, sh > 0 ? 2 : 5);
}

void LightAlgorithm::Run() {
    // The three lookups fold into one table, the same for every channel, so
    // the channel order does not matter.
    int32_t table[256];
    for (int32_t i = 0; i < 256; ++i)
        table[i] = Clamp255(shadowTable[Clamp255(midtoneTable[Clamp255(highlightTable[i])])]);
    // Without pixels the tables are not applied, but the listener is still told.
    if (pixels) ApplyChannelTables(table, table, table);
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
