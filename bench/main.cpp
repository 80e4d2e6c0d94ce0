// Runs every benchmark and prints each one's time as a ratio to the memcpy
// baseline of the same run, then the table of limits (LimitsBench.cpp).
//   --vector_cap=portable|avx2|avx512  widest vector paths the kernels may take
//                                      (also MORVEX_VECTOR_CAP)
// With --benchmark_format=json the library's JSON report goes to stdout and
// the ratio tables to stderr.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "imagecore/CpuFeatures.h"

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

// Every case's time in seconds, whatever unit it reports in.
class TimeCollector {
public:
    void Collect(const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
        for (const auto& r : runs) {
            if (r.error_occurred || r.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate) continue;
            times_.emplace_back(r.benchmark_name(), r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit));
        }
    }
    void Print(FILE* out) const {
        double base = 0;
        for (auto& [n, t] : times_)
            if (n == "BM_Memcpy") base = t;
        if (base > 0) {
            std::fprintf(out, "\n%-56s %10s\n", "case", "x memcpy");
            for (auto& [n, t] : times_) std::fprintf(out, "%-56s %10.3f\n", n.c_str(), t / base);
        }
        bench::PrintLimits(out);
    }

private:
    std::vector<std::pair<std::string, double>> times_;
};

template <class Base>
class RatioReporter : public Base {
public:
    explicit RatioReporter(FILE* tables) : tables_(tables) {}
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
        Base::ReportRuns(runs);
        times_.Collect(runs);
    }
    void Finalize() override {
        Base::Finalize();
        std::fflush(stdout);
        times_.Print(tables_);
    }

private:
    FILE* tables_;
    TimeCollector times_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string format = "console";
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--vector_cap=", 0) == 0) {
            const std::string cap = a.substr(13);
            morvex::VectorLevel() = cap == "portable" ? 0 : cap == "avx2" ? 1 : 2;
            continue;
        }
        if (a.rfind("--benchmark_format=", 0) == 0) format = a.substr(19);
        args.push_back(argv[i]);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    std::fprintf(format == "console" ? stdout : stderr, "vector paths up to %s\n",
                 morvex::CpuHasAvx512() ? "AVX-512" : morvex::CpuHasAvx2() ? "AVX2" : "none (portable)");
    if (format == "json") {
        RatioReporter<benchmark::JSONReporter> reporter(stderr);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        RatioReporter<benchmark::ConsoleReporter> reporter(stdout);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    return 0;
}
