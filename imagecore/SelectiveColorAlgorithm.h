// Cyan, magenta, yellow and black shifts of nine colour ranges.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "imagecore/Algorithm.h"
#include "imagecore/SelectiveColorCurves.h"

namespace morvex {

class SelectiveColorAlgorithm : public Algorithm {
public:
    enum Range : int32_t {
        kReds,
        kYellows,
        kGreens,
        kCyans,
        kBlues,
        kMagentas,
        kWhites,
        kNeutrals,
        kBlacks,
        kRangeCount
    };

    // adjustments: nine rows (one per Range) of four values, cyan, magenta,
    // yellow and black in percent (-100..100; larger values are taken as
    // +-100). Owned by the caller; a null array or row counts as all 0.
    SelectiveColorAlgorithm(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height,
                            int32_t** adjustments);
    explicit SelectiveColorAlgorithm(int32_t** adjustments);

    // One pass per range whose row is not all 0, in range order; then finished.
    void Run() override;

    // The colours a range's pass may move: reds, greens, blues have that
    // channel strictly largest; yellows, magentas, cyans have blue, green,
    // red strictly smallest; whites all channels 128 or more; neutrals a
    // spread (largest - smallest) below 64; blacks all channels below 128.
    static bool InRange(int32_t range, int32_t red, int32_t green, int32_t blue);

    // table[i] = -int(factor * sum c_k i^k) over the row's coefficients.
    static void CurveTable(SelectiveCurve curve, double factor, int32_t* table);

    // Adds the channel tables to one colour, each sum clamped to 0..255.
    static void AddTables(const int32_t* tableRed, const int32_t* tableGreen, const int32_t* tableBlue,
                          int32_t& red, int32_t& green, int32_t& blue);

    int32_t** adjustments = nullptr;
    int32_t pixelCount = 0;

    // One range's pass over words [0, count), its tables made once.
    using PassFn = std::function<void(uint32_t* words, int32_t count)>;

private:
    // The pass of one range over the whole of the pixels, tables included.
    PassFn MakePass(int32_t range, const int32_t* values) const;

    // Results of the passes by colour, for one thread's blocks.
    class ColourMemo {
    public:
        void Run(uint32_t* words, int32_t count, const std::vector<PassFn>& passes);

    private:
        struct Slot {
            uint32_t key = 0;
            uint32_t value = 0;
        };
        static constexpr int kSlotBits = 15;
        static constexpr size_t kSlots = size_t(1) << kSlotBits;
        static size_t Hash(uint32_t key) { return size_t((key * 0x9E3779B1u) >> (32 - kSlotBits)); }
        std::vector<Slot> slots_;
        std::vector<int32_t> missedAt_;
        std::vector<uint32_t> missed_, keys_;
        int64_t seen_ = 0, misses_ = 0;
        bool useful_ = true;
    };
};

}  // namespace morvex
