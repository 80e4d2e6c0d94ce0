#!/usr/bin/env bash
# Builds and runs the benchmarks; prints each case as a ratio to the memcpy baseline.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target morvex_bench
build/bench/morvex_bench --benchmark_min_time=0.3 "$@"
