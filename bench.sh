#!/usr/bin/env bash
# Builds and runs the benchmarks; prints each case as a ratio to the memcpy
# baseline, then the limits (ours against OpenCV on one thread, memcpy, or a
# record's kernel, timed in the same rounds), then the whole-process cases of
# the command line against vips and the empty edit list (bench/cli_vs_vips.sh,
# which installs libvips-tools; BENCH_CLI=0 leaves them out). Arguments go to
# the benchmark binary.
# The vector paths are held at AVX2 (BENCH_VECTOR_CAP=avx512 lifts the cap,
# =portable takes the scalar paths), so the limits hold on AVX2-only hosts.
# OpenCV (libopencv-core-dev, libopencv-imgproc-dev) is installed for the
# comparison cases when missing; BENCH_OPENCV=0 leaves it out and its cases
# are skipped.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
if [ "${BENCH_OPENCV:-1}" != 0 ] && ! dpkg-query -W -f='${Status}' libopencv-imgproc-dev 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends libopencv-core-dev libopencv-imgproc-dev
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target morvex_bench
export MORVEX_VECTOR_CAP="${BENCH_VECTOR_CAP:-avx2}"
build/bench/morvex_bench --benchmark_min_time=0.3 "$@"
if [ "${BENCH_CLI:-1}" != 0 ]; then bench/cli_vs_vips.sh; fi
