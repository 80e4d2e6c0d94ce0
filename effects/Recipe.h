// The step vocabulary the effect families write their recipes in: table
// passes composed per channel, grey weights, mask loads through the
// listener, per-channel blends and inner runs with a continuation.
#pragma once

#include <cstdint>

#include "effects/CoreSteps.h"
#include "imagecore/Adjustments.h"
#include "imagecore/Algorithm.h"
#include "imagecore/BlendOperation.h"

namespace morvex {

// Three 256-entry tables, one per channel, composed in the order the steps
// are added: after Then(step) a value v maps to step[old[v]].
class ChannelTables {
public:
    ChannelTables();  // identity

    ChannelTables& Then(const int32_t* red, const int32_t* green, const int32_t* blue);
    ChannelTables& Then(const int32_t* all) { return Then(all, all, all); }
    // CC r g b s
    ChannelTables& ColorBalance(int32_t red, int32_t green, int32_t blue, int32_t strength);
    // BR v (v = 0 is the identity)
    ChannelTables& Brightness(int32_t value);
    // CT v (v = 0 is the identity)
    ChannelTables& Contrast(int32_t value);
    // LV per channel
    ChannelTables& Levels(const steps::LevelsChannel& red, const steps::LevelsChannel& green,
                          const steps::LevelsChannel& blue);

    const int32_t* Red() const { return t_[0]; }
    const int32_t* Green() const { return t_[1]; }
    const int32_t* Blue() const { return t_[2]; }
    const int32_t* Channel(int c) const { return t_[c]; }
    int32_t* Channel(int c) { return t_[c]; }

private:
    int32_t t_[3][256];
};

// GS: grey = wR[r] + wG[g] + wB[b], 0..254.
class GreyWeights {
public:
    GreyWeights() { steps::GreyWeights(r_, g_, b_); }
    int32_t Grey(int32_t r, int32_t g, int32_t b) const { return r_[r] + g_[g] + b_[b]; }
    // Grey of a packed word whose outer channels are in the order of the flag.
    int32_t GreyOfWord(uint32_t w, uint8_t swap) const {
        const int32_t hi = (w >> 16) & 0xFF, mid = (w >> 8) & 0xFF, lo = w & 0xFF;
        return swap ? r_[hi] + g_[mid] + b_[lo] : r_[lo] + g_[mid] + b_[hi];
    }

    // The weights by byte position for one channel order, for pixel loops.
    struct Lanes {
        const int32_t* hi;
        const int32_t* mid;
        const int32_t* lo;
        int32_t operator()(uint32_t w) const { return hi[(w >> 16) & 0xFF] + mid[(w >> 8) & 0xFF] + lo[w & 0xFF]; }
    };
    Lanes ForOrder(uint8_t swap) const { return swap ? Lanes{r_, g_, b_} : Lanes{b_, g_, r_}; }

private:
    int32_t r_[256];
    int32_t g_[256];
    int32_t b_[256];
};

// HS hue=v (a shift of v * 0.5 / 50 of a turn) or HS sat=v (saturation
// times 1 + v / 50 below 0, 1 + 0.6 v / 50 from 0 up) on one word with red in
// bits 16-23; the result has alpha 255.
class HueSaturationStep {
public:
    enum Kind { kHue = 0, kSaturation = 1 };
    HueSaturationStep(Kind kind, int32_t value) : kind_(kind), step_(value, kind) {}
    int32_t Apply(int32_t word);
    // The hue shift or the saturation factor.
    float Factor() const { return step_.factor; }

private:
    Kind kind_;
    HueSaturationAlgorithm step_;
};

// Splits a word into red, green, blue by a channel-order flag.
inline void SplitWord(uint32_t w, uint8_t swap, int32_t& r, int32_t& g, int32_t& b) {
    const int32_t hi = (w >> 16) & 0xFF, lo = w & 0xFF;
    r = swap ? hi : lo;
    g = (w >> 8) & 0xFF;
    b = swap ? lo : hi;
}

// Per-channel blends, a = the picture's channel, b = the layer's.
inline int32_t MultiplyChannel(int32_t a, int32_t b) { return blendf::Multiply(a, b); }
// AlphaOver for a layer alpha below 255: trunc(a * (1 - k) + b * k), k = alpha / 255.
inline int32_t AlphaOverChannel(int32_t a, int32_t b, float k) {
    return static_cast<int32_t>(a * (1.0f - k) + b * k);
}

// A table pass followed by MASK Multiply, in one loop over the pixels:
// channel = table_c[channel] * mask_c >> 8, alpha 255. With greyFirst the
// pixel is turned grey (GS) before the tables. Channel order flags honoured.
void TableMultiplyPass(Algorithm& algorithm, const int32_t* tableRed, const int32_t* tableGreen,
                       const int32_t* tableBlue, const uint32_t* mask, bool greyFirst);

// MASK: asks the listener for the package image at the algorithm's own size
// (flag 1) and records it as the second image. Null when it was not loaded.
// The listener keeps ownership.
int32_t* LoadMask(Algorithm& algorithm, const char* path);

// An effect that runs an inner algorithm with itself as that one's listener
// and continues when the inner run reports finished. Started, the
// notifications and the image loads of the inner run go to the outer
// listener; the outer listener hears finished exactly once.
class ContinuationEffect : public TwoBaseAlgorithm {
public:
    using TwoBaseAlgorithm::TwoBaseAlgorithm;

    void OnAlgorithmFinished(int32_t* result, int32_t w, int32_t h) final;

protected:
    // Runs inner (built over this effect's pixels with this as its listener).
    // When the inner run reported nothing, the image is reported unchanged.
    void RunInner(Algorithm& inner);

    // The continuation: combines the inner result (of the image's size) with
    // pixels. Must not report; the finished report follows it. A result buffer other than
    // pixels and innerOutput passed to this effect and is freed afterwards.
    virtual void Continue(int32_t* result, int32_t w, int32_t h) = 0;

    // Reports finished to the outer listener unless that was done.
    void FinishOnce();

    // A buffer of this effect's own that the inner run writes into, if any.
    int32_t* innerOutput = nullptr;

private:
    bool inInner_ = false;
    bool continued_ = false;
    bool finished_ = false;
};

}  // namespace morvex
