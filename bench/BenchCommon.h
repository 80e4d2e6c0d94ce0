// Shared 4000 x 3000 test image, listeners and the factory-made effect run
// for the benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <functional>
#include <vector>

#include "effects/EffectsCatalog.h"
#include "imagecore/Algorithm.h"

namespace bench {

// A fresh folder for one benchmark file, in memory where it can be, with
// VELMORA_HOME inside it; removed at exit.
inline std::filesystem::path MakeScratchDir(const std::string& name) {
    namespace fs = std::filesystem;
    // Never destroyed: the exit handler runs after static destructors.
    static auto* made = new std::vector<fs::path>;
    if (made->empty())
        std::atexit([] {
            std::error_code ec;
            for (const auto& d : *made) fs::remove_all(d, ec);
        });
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path d = base / ("velmora-" + name + "-bench-" + std::to_string(::getpid()));
    fs::create_directories(d / "home");
    setenv("VELMORA_HOME", (d / "home").c_str(), 1);
    made->push_back(d);
    return d;
}

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;

// A deterministic photo-like image: gradients plus a little noise.
inline const std::vector<int32_t>& SourceImage() {
    static const std::vector<int32_t> img = [] {
        std::vector<int32_t> v(size_t(kWidth) * kHeight);
        uint32_t seed = 12345;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const uint32_t n = (seed >> 24) & 0x1F;
                const uint32_t r = (x * 255 / kWidth + n) & 0xFF;
                const uint32_t g = (y * 255 / kHeight + n) & 0xFF;
                const uint32_t b = ((x + y) * 255 / (kWidth + kHeight) + n) & 0xFF;
                v[size_t(y) * kWidth + x] = int32_t(0xFF000000u | (r << 16) | (g << 8) | b);
            }
        return v;
    }();
    return img;
}

// Working copy, refreshed outside the timed region.
struct WorkImage {
    std::vector<int32_t> pixels = SourceImage();
    void Reset() { std::memcpy(pixels.data(), SourceImage().data(), pixels.size() * 4); }
};

// Takes the reports; serves no image.
class QuietListener : public morvex::AlgorithmListenter {
public:
    void OnAlgorithmStarted() override {}
    void OnAlgorithmFinished(int32_t*, int32_t, int32_t) override {}
    void OnAlgorithmNotify1(int32_t, int32_t, int32_t) override {}
    void OnAlgorithmNotify2(int32_t, int32_t, int32_t) override {}
    int32_t* LoadScaledImage(const char*, int32_t, int32_t, bool) override { return nullptr; }
    int32_t* LoadFittedImage(const char*, int32_t*, int32_t*, bool) override { return nullptr; }
};

// Serves one uniform near-white mask of any requested size.
class MaskListener : public QuietListener {
public:
    int32_t* LoadScaledImage(const char*, int32_t w, int32_t h, bool) override {
        if (mask_.size() != size_t(w) * h) mask_.assign(size_t(w) * h, int32_t(0xFFF0E8E0u));
        return mask_.data();
    }
    int32_t* LoadFittedImage(const char* path, int32_t* w, int32_t* h, bool flag) override {
        return LoadScaledImage(path, *w, *h, flag);
    }

private:
    std::vector<int32_t> mask_;
};

// Times the run of effect id made by the factory over a fresh copy of the
// image; making it and refreshing the copy are not timed.
inline void RunCatalogEffect(benchmark::State& state, int32_t id, morvex::AlgorithmListenter& listener,
                             const morvex::EffectParams& params) {
    WorkImage img;
    for (auto _ : state) {
        state.PauseTiming();
        img.Reset();
        std::shared_ptr<morvex::Algorithm> a;
        morvex::EffectsCatalog::GetInstance().CreateEffectAlgorithm(a, id, &listener, img.pixels.data(), kWidth,
                                                                    kHeight, params);
        state.ResumeTiming();
        a->Run();
        benchmark::DoNotOptimize(img.pixels.data());
        benchmark::ClobberMemory();
    }
}

// One limit a run checks: ours against a reference timed in the same rounds.
struct LimitRow {
    std::string name;
    double ours = 0, reference = 0;  // medians, milliseconds
    std::string referenceName;
    double limit = 0;  // most ours / reference may be
};

inline std::vector<LimitRow>& Limits() {
    static std::vector<LimitRow> rows;
    return rows;
}

inline void PrintLimits(FILE* out) {
    if (Limits().empty()) return;
    std::fprintf(out, "\n%-40s %10s %10s %-26s %7s %6s  %s\n", "limit", "ours ms", "ref ms", "reference", "ratio",
                 "most", "");
    size_t met = 0;
    for (const LimitRow& r : Limits()) {
        const double ratio = r.reference > 0 ? r.ours / r.reference : 0;
        const bool ok = r.reference > 0 && ratio <= r.limit;
        met += ok;
        std::fprintf(out, "%-40s %10.2f %10.2f %-26s %7.3f %6.2f  %s\n", r.name.c_str(), r.ours, r.reference,
                     r.referenceName.c_str(), ratio, r.limit, ok ? "met" : "NOT MET");
    }
    std::fprintf(out, "%zu of %zu limits met\n", met, Limits().size());
}

// Milliseconds of one call of fn, with prepare() run untimed before it.
inline double TimeOnce(const std::function<void()>& prepare, const std::function<void()>& fn) {
    if (prepare) prepare();
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

// A timed call and what it needs done untimed before each call.
struct Timed {
    std::function<void()> prepare;
    std::function<void()> run;
};

// Medians of ours and the reference over `rounds` rounds, the two taking
// turns (which goes first alternates), so that load on the host falls on
// both alike.
inline std::pair<double, double> Interleaved(const Timed& ours, const Timed& reference, int rounds = 7) {
    TimeOnce(ours.prepare, ours.run);  // warm both once
    TimeOnce(reference.prepare, reference.run);
    std::vector<double> a, b;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2) {
            b.push_back(TimeOnce(reference.prepare, reference.run));
            a.push_back(TimeOnce(ours.prepare, ours.run));
        } else {
            a.push_back(TimeOnce(ours.prepare, ours.run));
            b.push_back(TimeOnce(reference.prepare, reference.run));
        }
    }
    return {Median(a), Median(b)};
}

// Times ours against the reference in one benchmark case and adds the row:
// the case reports ours' median as its time and the ratio as a counter.
inline void CheckLimit(benchmark::State& state, const std::string& name, const Timed& ours,
                       const std::string& referenceName, const Timed& reference, double limit, int rounds = 7) {
    std::pair<double, double> t{0, 0};
    for (auto _ : state) {
        t = Interleaved(ours, reference, rounds);
        state.SetIterationTime(t.first / 1000.0);
    }
    state.counters["ref_ms"] = t.second;
    state.counters["ratio"] = t.second > 0 ? t.first / t.second : 0;
    state.counters["most"] = limit;
    Limits().push_back({name, t.first, t.second, referenceName, limit});
}

}  // namespace bench
