#include "imagecore/SelectiveColorAlgorithm.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

#include "imagecore/Parallel.h"

namespace morvex {

namespace {

enum Channel { kRed, kGreen, kBlue };

int32_t Clamp255(int32_t v) { return std::min(std::max(v, 0), 255); }

// Range families, on the colour as the pass finds it (lambdas, so that each
// pass inlines its own test).
constexpr auto InReds = [](int32_t r, int32_t g, int32_t b) { return (r > g) & (r > b); };
constexpr auto InYellows = [](int32_t r, int32_t g, int32_t b) { return (b < r) & (b < g); };
constexpr auto InGreens = [](int32_t r, int32_t g, int32_t b) { return (g > r) & (g > b); };
constexpr auto InCyans = [](int32_t r, int32_t g, int32_t b) { return (r < g) & (r < b); };
constexpr auto InBlues = [](int32_t r, int32_t g, int32_t b) { return (b > r) & (b > g); };
constexpr auto InMagentas = [](int32_t r, int32_t g, int32_t b) { return (g < r) & (g < b); };
constexpr auto InWhites = [](int32_t r, int32_t g, int32_t b) { return (r >= 128) & (g >= 128) & (b >= 128); };
// Spread below 64: every pairwise difference within -63..63.
constexpr auto InNeutrals = [](int32_t r, int32_t g, int32_t b) {
    return (uint32_t(r - g + 63) < 127u) & (uint32_t(g - b + 63) < 127u) & (uint32_t(r - b + 63) < 127u);
};
constexpr auto InBlacks = [](int32_t r, int32_t g, int32_t b) { return (r < 128) & (g < 128) & (b < 128); };

int32_t Trunc(double v) { return static_cast<int32_t>(v); }

// Slider value as a fraction; values beyond the slider's range would
// overflow the step sizes.
double Fraction(int32_t value) { return std::clamp(value, -100, 100) * 0.01; }

// The three channel tables of a pass. A curve step replaces the whole table
// of its channel, so a later step on the same channel wins.
struct PassTables {
    int32_t table[3][256] = {};

    void Curve(Channel ch, SelectiveCurve curve, double factor) {
        SelectiveColorAlgorithm::CurveTable(curve, factor, table[ch]);
    }
    // Up curve for a negative slider, down curve for a positive one, each
    // scaled by factor * |x|.
    void Signed(Channel ch, double x, SelectiveCurve up, SelectiveCurve down, double factor = 1.0) {
        if (x < 0) Curve(ch, up, -x * factor);
        else Curve(ch, down, x * factor);
    }
};

// Per-pixel step sizes that depend on one integer, looked up instead of
// recomputed: entry k holds the signed change for key k - offset.
template <int32_t Lo, int32_t Hi>
struct StepTable {
    int32_t delta[Hi - Lo + 1];
    template <class F>
    explicit StepTable(F f) {
        for (int32_t k = Lo; k <= Hi; ++k) delta[k - Lo] = f(k);
    }
    int32_t operator[](int32_t k) const { return delta[k - Lo]; }
};
using DiffSteps = StepTable<-255, 255>;   // keyed by a channel difference
using ValueSteps = StepTable<0, 255>;     // keyed by a channel value

// A step keyed by the channel it moves, folded with the clamping: entry c is
// the channel's new value.
struct ChannelMap {
    uint8_t value[256];
    explicit ChannelMap(const ValueSteps& steps) {
        for (int32_t c = 0; c < 256; ++c) value[c] = static_cast<uint8_t>(Clamp255(c + steps[c]));
    }
};

// Sign of a slider's step: a negative slider adds, a positive one subtracts.
int32_t Dir(int32_t value) { return value < 0 ? 1 : -1; }

struct NoSteps {
    void operator()(int32_t&, int32_t&, int32_t&) const {}
};

// The pixel loop of a pass, for one channel order. A pass with only its
// channel tables runs them on every pixel and the family picks the result,
// which keeps the loop free of branches on the pixel data. A pass with
// per-pixel steps first lists its family's pixels (without branches either),
// then works on those alone; every other word only takes alpha 0xFF.
template <bool Swap, class Family, class Steps>
void PassLoop(uint32_t* p, int32_t n, const uint8_t (&map)[3][256], Family inFamily, Steps steps) {
    constexpr uint32_t redShift = Swap ? 16 : 0, blueShift = Swap ? 0 : 16;
    auto moved = [&](uint32_t w) {
        int32_t r = (w >> redShift) & 0xFF, g = (w >> 8) & 0xFF, b = (w >> blueShift) & 0xFF;
        steps(r, g, b);
        r = map[kRed][r];
        g = map[kGreen][g];
        b = map[kBlue][b];
        return (uint32_t(r) << redShift) | (uint32_t(g) << 8) | (uint32_t(b) << blueShift);
    };
    auto family = [&](uint32_t w) {
        return inFamily(int32_t((w >> redShift) & 0xFF), int32_t((w >> 8) & 0xFF), int32_t((w >> blueShift) & 0xFF));
    };
    if constexpr (std::is_same_v<Steps, NoSteps>) {
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t w = p[i];
            // Select by mask: the family test is data-dependent and mispredicts.
            const uint32_t mask = 0u - static_cast<uint32_t>(family(w));
            p[i] = 0xFF000000u | (w & ~mask) | (moved(w) & mask);
        }
    } else {
        constexpr int32_t kChunk = 4096;
        uint16_t listed[kChunk];
        for (int32_t c = 0; c < n; c += kChunk) {
            uint32_t* q = p + c;
            const int32_t m = std::min(kChunk, n - c);
            int32_t k = 0;
            for (int32_t i = 0; i < m; ++i) {
                const uint32_t w = q[i];
                listed[k] = uint16_t(i);
                k += static_cast<int32_t>(family(w));
                q[i] = w | 0xFF000000u;
            }
            for (int32_t j = 0; j < k; ++j) {
                uint32_t& w = q[listed[j]];
                w = 0xFF000000u | moved(w);
            }
        }
    }
}

// One range pass: every pixel of the family gets the per-pixel steps, then
// the channel tables; every word is written back with alpha 0xFF. The
// tables are made now; the pass runs on any part of the pixels.
template <class Family, class Steps>
SelectiveColorAlgorithm::PassFn Pass(bool swap, const PassTables& t, Family inFamily, Steps steps) {
    struct Maps {
        uint8_t map[3][256];
    } m;
    for (int32_t v = 0; v < 256; ++v) {
        int32_t r = v, g = v, b = v;
        SelectiveColorAlgorithm::AddTables(t.table[kRed], t.table[kGreen], t.table[kBlue], r, g, b);
        m.map[kRed][v] = static_cast<uint8_t>(r);
        m.map[kGreen][v] = static_cast<uint8_t>(g);
        m.map[kBlue][v] = static_cast<uint8_t>(b);
    }
    auto shared = std::make_shared<std::pair<Maps, Steps>>(m, steps);
    if (swap)
        return [shared, inFamily](uint32_t* p, int32_t n) {
            PassLoop<true>(p, n, shared->first.map, inFamily, shared->second);
        };
    return [shared, inFamily](uint32_t* p, int32_t n) {
        PassLoop<false>(p, n, shared->first.map, inFamily, shared->second);
    };
}

// Clamping to 0..255 by lookup, for channel plus step; no step is larger
// than 334, well inside the table.
struct ClampTable {
    static constexpr int32_t kOffset = 1024;
    uint8_t value[2 * kOffset + 256];
    constexpr ClampTable() : value() {
        for (int32_t v = -kOffset; v < kOffset + 256; ++v) {
            value[v + kOffset] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
};
constexpr ClampTable kClamp;

// Adds delta to a channel when cond holds, clamped to 0..255. Masks and a
// table instead of branches: the conditions follow the pixel data. A zero
// delta stands for a step that is off.
inline void Step(int32_t& c, bool cond, int32_t delta) {
    c = kClamp.value[c + (delta & -static_cast<int32_t>(cond)) + ClampTable::kOffset];
}

}  // namespace

SelectiveColorAlgorithm::SelectiveColorAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h,
                                                 int32_t** adj)
    : Algorithm(l, p, w, h), adjustments(adj), pixelCount(PixelCount()) {}

SelectiveColorAlgorithm::SelectiveColorAlgorithm(int32_t** adj) : adjustments(adj) {}

bool SelectiveColorAlgorithm::InRange(int32_t range, int32_t r, int32_t g, int32_t b) {
    switch (range) {
        case kReds: return InReds(r, g, b);
        case kYellows: return InYellows(r, g, b);
        case kGreens: return InGreens(r, g, b);
        case kCyans: return InCyans(r, g, b);
        case kBlues: return InBlues(r, g, b);
        case kMagentas: return InMagentas(r, g, b);
        case kWhites: return InWhites(r, g, b);
        case kNeutrals: return InNeutrals(r, g, b);
        case kBlacks: return InBlacks(r, g, b);
        default: return false;
    }
}

void SelectiveColorAlgorithm::CurveTable(SelectiveCurve curve, double factor, int32_t* table) {
    const double* c = kSelectiveCurves[curve];
    for (int32_t i = 0; i < 256; ++i) {
        double power = 1.0, sum = 0.0;
        for (int32_t k = 0; k <= 8; ++k) {
            sum += c[k] * power;
            power *= i;
        }
        table[i] = -Trunc(factor * sum);
    }
}

void SelectiveColorAlgorithm::AddTables(const int32_t* tr, const int32_t* tg, const int32_t* tb, int32_t& r,
                                        int32_t& g, int32_t& b) {
    r = Clamp255(r + tr[r]);
    g = Clamp255(g + tg[g]);
    b = Clamp255(b + tb[b]);
}

void SelectiveColorAlgorithm::Run() {
    std::vector<PassFn> passes;
    for (int32_t range = 0; range < kRangeCount; ++range) {
        const int32_t* row = adjustments ? adjustments[range] : nullptr;
        if (!row) continue;
        int32_t values[4];
        for (int32_t k = 0; k < 4; ++k) values[k] = std::clamp(row[k], -100, 100);
        if (values[0] == 0 && values[1] == 0 && values[2] == 0 && values[3] == 0) continue;
        if (PassFn pass = MakePass(range, values)) passes.push_back(std::move(pass));
    }
    // Every pass over one block while it is in the cache, then the next
    // block: the same words as pass after pass over the whole buffer.
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    const int32_t n = pixels ? pixelCount : 0;
    constexpr int32_t kBlock = 8192;
    if (!passes.empty() && n > 0)
        ForEachPart((n + kBlock - 1) / kBlock, 4, 0, [&](int64_t b0, int64_t b1) {
            ColourMemo memo;
            for (int64_t b = b0; b < b1; ++b) {
                const int32_t first = int32_t(b * kBlock), count = std::min(kBlock, n - first);
                memo.Run(p + first, count, passes);
            }
        });
    ReportFinished(pixels, width, height);
}

// The passes together take a word to alpha 0xFF and colours that depend on
// its colour alone: a block's colours met before take the remembered result,
// the others run the passes (together, as a block of their own) and are
// remembered. Where few colours repeat, the blocks run the passes directly.
void SelectiveColorAlgorithm::ColourMemo::Run(uint32_t* p, int32_t n, const std::vector<PassFn>& passes) {
    if (!useful_) {
        for (const PassFn& pass : passes) pass(p, n);
        return;
    }
    if (slots_.empty()) slots_.assign(kSlots, Slot{});
    if (int32_t(missedAt_.size()) < n) missedAt_.resize(size_t(n)), missed_.resize(size_t(n)), keys_.resize(size_t(n));
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t w = p[i];
        const uint32_t key = (w & 0xFFFFFFu) | 0x80000000u;  // never the empty slot's 0
        const Slot& slot = slots_[Hash(key)];
        const bool hit = slot.key == key;
        p[i] = hit ? slot.value : w;
        missedAt_[size_t(m)] = i;
        missed_[size_t(m)] = w;
        keys_[size_t(m)] = key;
        m += hit ? 0 : 1;
    }
    for (const PassFn& pass : passes) pass(missed_.data(), m);
    for (int32_t j = 0; j < m; ++j) {
        p[missedAt_[size_t(j)]] = missed_[size_t(j)];
        slots_[Hash(keys_[size_t(j)])] = {keys_[size_t(j)], missed_[size_t(j)]};
    }
    seen_ += n;
    misses_ += m;
    // After a few blocks, a memo that saves less than half the work is dropped.
    if (seen_ >= 4 * 8192 && misses_ * 2 > seen_) useful_ = false;
}

SelectiveColorAlgorithm::PassFn SelectiveColorAlgorithm::MakePass(int32_t range, const int32_t* v) const {
    const int32_t cyan = v[0], magenta = v[1], yellow = v[2], black = v[3];
    const double xc = Fraction(cyan), xm = Fraction(magenta), xy = Fraction(yellow), xk = Fraction(black);
    const double ac = std::abs(xc), am = std::abs(xm), ay = std::abs(xy), ak = std::abs(xk);
    const bool swap = swapRedBlue != 0;
    PassTables t;

    switch (range) {
        case kReds: {
            // Red curves: cyan at 1.5 |x|, black at 0.75 |x|; green curve for
            // positive magenta (|x|) and positive black (1.5 |x|).
            if (cyan != 0) t.Signed(kRed, xc, kRedsRedUp, kRedsRedDown, 1.5);
            if (magenta > 0) t.Curve(kGreen, kRedsGreenDown, xm);
            if (black != 0) t.Signed(kRed, xk, kRedsRedUp, kRedsRedDown, 0.75);
            if (black > 0) t.Curve(kGreen, kRedsGreenDown, 1.5 * xk);
            // Steps sized by red - green; the green steps skip pixels with blue >= red.
            const DiffSteps greenM([&](int32_t d) { return magenta < 0 ? -Trunc(d * -0.85 * -xm) : 0; });
            const DiffSteps blueY([&](int32_t d) {
                return yellow < 0 ? Trunc(-xy * 0.75 * d) : -Trunc(xy * 0.75 * d);
            });
            const DiffSteps greenK([&](int32_t d) { return black < 0 ? -Trunc(d * -0.85 * (-0.8 * xk)) : 0; });
            const DiffSteps blueK([&](int32_t d) {
                return black < 0 ? Trunc(-1.75 * xk * 0.75 * d) : -Trunc(0.55 * xk * 0.75 * d);
            });
            return Pass(swap, t, InReds, [=](int32_t& r, int32_t& g, int32_t& b) {
                if (magenta < 0) Step(g, b < r, greenM[r - g]);
                if (yellow != 0) Step(b, true, blueY[r - g]);
                if (black < 0) Step(g, b < r, greenK[r - g]);
                if (black != 0) Step(b, true, blueK[r - g]);
            });
        }
        case kYellows: {
            if (cyan != 0) t.Signed(kRed, xc, kYellowsRedUp, kYellowsRedDown);
            if (magenta != 0) t.Signed(kGreen, xm, kYellowsGreenUp, kYellowsGreenDown);
            // Blue curves at 2 |x| (negative) or 5 x (positive).
            const auto blue = [&](double x) {
                if (x < 0) t.Curve(kBlue, kYellowsBlueUp, 2.0 * -x);
                else t.Curve(kBlue, kYellowsBlueDown, 5.0 * x);
            };
            if (yellow != 0) blue(xy);
            if (black != 0) {
                t.Signed(kRed, xk, kYellowsRedUp, kYellowsRedDown);
                t.Signed(kGreen, xk, kYellowsGreenUp, kYellowsGreenDown);
                blue(xk);
            }
            return Pass(swap, t, InYellows, NoSteps{});
        }
        case kGreens: {
            if (cyan != 0) t.Signed(kRed, xc, kGreensRedUp, kGreensRedDown);
            if (magenta != 0) t.Signed(kGreen, xm, kGreensGreenUp, kGreensGreenDown);
            if (black != 0) {
                t.Signed(kRed, xk, kGreensRedUp, kGreensRedDown);
                t.Signed(kGreen, xk, kGreensGreenUp, kGreensGreenDown);
                if (black > 0) {
                    // A flat darkening on top, growing with the slider (20 at 100).
                    const int32_t flat = Trunc(20.0 * xk);
                    for (int32_t i = 0; i < 256; ++i) {
                        t.table[kRed][i] -= flat;
                        t.table[kGreen][i] -= flat;
                    }
                }
            }
            // Blue steps sized by green - red.
            const DiffSteps blueY([&](int32_t d) {
                return yellow < 0 ? Trunc(ay * 0.775 * d) : -Trunc(1.5 * xy * 0.25 * d);
            });
            const DiffSteps blueK([&](int32_t d) {
                return black < 0 ? Trunc(ak * 0.775 * d) : -Trunc(1.7 * xk * 0.25 * d);
            });
            return Pass(swap, t, InGreens, [=](int32_t& r, int32_t& g, int32_t& b) {
                if (yellow != 0) Step(b, true, blueY[g - r]);
                if (black != 0) Step(b, true, blueK[g - r]);
            });
        }
        case kCyans: {
            if (cyan != 0) t.Signed(kRed, xc, kCyansRedUp, kCyansRedDown);
            if (yellow != 0) t.Signed(kBlue, xy, kCyansBlueUp, kCyansBlueDown);
            if (black != 0) {
                t.Signed(kRed, xk, kCyansRedUp, kCyansRedDown);
                t.Signed(kBlue, xk, kCyansBlueUp, kCyansBlueDown);
            }
            // Fixed green steps for pixels with red below blue, larger when red is 15 or less.
            const auto greenSteps = [](int32_t value, double a) {
                return ValueSteps([&](int32_t r) { return Dir(value) * Trunc((r <= 15 ? 60 : 25) * a); });
            };
            const ValueSteps greenM = greenSteps(magenta, am), greenK = greenSteps(black, ak);
            return Pass(swap, t, InCyans, [=](int32_t& r, int32_t& g, int32_t& b) {
                if (magenta != 0) Step(g, r < b, greenM[r]);
                if (black != 0) Step(g, r < b, greenK[r]);
            });
        }
        case kBlues: {
            if (cyan != 0) t.Signed(kRed, xc, kBluesRedUp, kBluesRedDown);
            if (yellow != 0) t.Signed(kBlue, xy, kBluesBlueUp, kBluesBlueDown);
            if (black != 0) {
                t.Signed(kRed, xk, kBluesRedUp, kBluesRedDown);
                t.Signed(kBlue, xk, kBluesBlueUp, kBluesBlueDown);
            }
            // Green step for pixels with red below blue; never against the slider.
            // 0.3 |x| (blue - red / 2) depends on 2 blue - red only.
            const auto halfSteps = [](int32_t value, double a) {
                return StepTable<-255, 510>(
                    [&](int32_t k) { return Dir(value) * std::max(Trunc(0.3 * a * (k * 0.5)), 0); });
            };
            const StepTable<-255, 510> halfM = halfSteps(magenta, am), halfK = halfSteps(black, ak);
            const auto greenStep = [](const StepTable<-255, 510>& half, int32_t value, double a, int32_t r,
                                      int32_t& g, int32_t b) {
                // Red 31 or less is rare enough to be worked out in place.
                int32_t delta = half[2 * b - r];
                if (r <= 31) delta = g < b ? Dir(value) * std::max(Trunc((0.8 * b - g) * a), 0) : 0;
                Step(g, r < b, delta);
            };
            return Pass(swap, t, InBlues, [=](int32_t& r, int32_t& g, int32_t& b) {
                if (magenta != 0) greenStep(halfM, magenta, am, r, g, b);
                if (black != 0) greenStep(halfK, black, ak, r, g, b);
            });
        }
        case kMagentas: {
            // Bumps over a channel value, 0 at 0 and 255: 35 (red) and 50 at most.
            const auto redBump = [](int32_t c) { return c * 0.54902804 - 0.002153051 * (c * c); };
            const auto bump = [](int32_t c) { return 0.7843258 * c - 0.0030757873 * (c * c); };
            const auto redSteps = [&](int32_t value, double a) {
                return ValueSteps([&](int32_t c) { return Dir(value) * std::max(Trunc(redBump(c) * a), 0); });
            };
            const auto greenSteps = [&](int32_t value, double a) {
                const double scale = value < 0 ? 0.75 : 0.65;
                return ValueSteps([&](int32_t c) { return Dir(value) * std::max(Trunc(a * scale * bump(c)), 0); });
            };
            const auto blueSteps = [&](int32_t value, double a) {
                return ValueSteps([&](int32_t c) { return Dir(value) * std::max(Trunc(bump(c) * a), 0); });
            };
            const ChannelMap redC(redSteps(cyan, ac)), redK(redSteps(black, ak));
            const ChannelMap greenM(greenSteps(magenta, am)), greenK(greenSteps(black, ak));
            const ChannelMap blueY(blueSteps(yellow, ay)), blueK(blueSteps(black, ak));
            // c becomes map[c] where cond holds, selected by mask.
            const auto move = [](int32_t& c, bool cond, const ChannelMap& map) {
                c ^= (map.value[c] ^ c) & -static_cast<int32_t>(cond);
            };
            const auto apply = [move](int32_t& r, int32_t& g, int32_t& b, const ChannelMap& rs, const ChannelMap& gs,
                                      const ChannelMap& bs) {
                move(r, (g < r) & (g < b) & (g < 64), rs);
                move(g, (g < r) & (g < b) & (g < 180), gs);
                move(b, (g < 180) & (r < b), bs);
            };
            return Pass(swap, t, InMagentas, [=](int32_t& r, int32_t& g, int32_t& b) {
                if ((cyan | magenta | yellow) != 0) apply(r, g, b, redC, greenM, blueY);
                if (black != 0) apply(r, g, b, redK, greenK, blueK);
            });
        }
        case kWhites:
        case kNeutrals: {
            const bool whites = range == kWhites;
            const SelectiveCurve up[3] = {whites ? kWhitesRedUp : kNeutralsRedUp,
                                          whites ? kWhitesGreenUp : kNeutralsGreenUp,
                                          whites ? kWhitesBlueUp : kNeutralsBlueUp};
            const SelectiveCurve down[3] = {whites ? kWhitesRedDown : kNeutralsRedDown,
                                            whites ? kWhitesGreenDown : kNeutralsGreenDown,
                                            whites ? kWhitesBlueDown : kNeutralsBlueDown};
            const double xs[3] = {xc, xm, xy};
            for (int32_t ch = 0; ch < 3; ++ch) {
                if (xs[ch] != 0) t.Signed(Channel(ch), xs[ch], up[ch], down[ch]);
            }
            if (black != 0) {
                // Neutrals: black at 0.65 |x| (negative) or 0.75 x (positive).
                const double factor = whites ? 1.0 : (black < 0 ? 0.65 : 0.75);
                for (int32_t ch = 0; ch < 3; ++ch) t.Signed(Channel(ch), xk, up[ch], down[ch], factor);
            }
            if (whites) return Pass(swap, t, InWhites, NoSteps{});
            return Pass(swap, t, InNeutrals, NoSteps{});
        }
        case kBlacks: {
            // Step size from the darkness f = 255 - max: int(|2 (140 - f)| |x|).
            const auto sizes = [](int32_t value, double a) {
                return ValueSteps([&](int32_t mx) { return Dir(value) * Trunc(std::abs(2 * (140 - (255 - mx))) * a); });
            };
            const ValueSteps sc = sizes(cyan, ac), sm = sizes(magenta, am), sy = sizes(yellow, ay),
                             sk = sizes(black, ak);
            return Pass(swap, t, InBlacks, [=](int32_t& r, int32_t& g, int32_t& b) {
                // Pixels outside the family may index past 127: the table covers 0..255.
                const int32_t mx = std::max(std::max(r, g), b);
                if (cyan != 0) Step(r, true, sc[mx]);
                if (magenta != 0) Step(g, true, sm[mx]);
                if (yellow != 0) Step(b, true, sy[mx]);
                if (black != 0) {
                    Step(r, true, sk[mx]);
                    Step(g, true, sk[mx]);
                    Step(b, true, sk[mx]);
                }
            });
        }
        default:
            break;
    }
    return {};
}

}  // namespace morvex
