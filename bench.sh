#!/usr/bin/env bash
# Builds and runs the benchmarks; prints each case as a ratio to the memcpy
# baseline, then the whole-process cases of the command line against vips and
# the empty edit list (bench/cli_vs_vips.sh, which installs libvips-tools;
# BENCH_CLI=0 leaves them out). Arguments go to the benchmark binary.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target morvex_bench
build/bench/morvex_bench --benchmark_min_time=0.3 "$@"
if [ "${BENCH_CLI:-1}" != 0 ]; then bench/cli_vs_vips.sh; fi
