// Runs every benchmark and prints each one's time as a ratio to the memcpy
// baseline of the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchCommon.h"

namespace {

void BM_Memcpy(benchmark::State& state) {
    const auto& src = bench::SourceImage();
    std::vector<int32_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            times_.emplace_back(r.benchmark_name(), r.GetAdjustedRealTime());
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        double base = 0;
        for (auto& [n, t] : times_)
            if (n == "BM_Memcpy") base = t;
        if (base <= 0) return;
        std::printf("\n%-48s %10s\n", "case", "x memcpy");
        for (auto& [n, t] : times_) std::printf("%-48s %10.2f\n", n.c_str(), t / base);
    }

private:
    std::vector<std::pair<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
