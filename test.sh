#!/usr/bin/env bash
# Setup, configure, build and run every test.
#   ./test.sh             plain build (Release with assertions)
#   ./test.sh --sanitize  ASan + UBSan build in build-asan/
#   ./test.sh --tsan      ThreadSanitizer build in build-tsan/: the runner,
#                         dispatcher, pools, recents, renderer and
#                         command-line tests
#   ./test.sh --fuzz      libFuzzer build (clang) in build-fuzz/: each fuzz
#                         target for a minute from its seed corpus
set -euo pipefail
cd "$(dirname "$0")"

MODE=plain
for arg in "$@"; do
  case "$arg" in
    --sanitize) MODE=asan ;;
    --tsan) MODE=tsan ;;
    --fuzz) MODE=fuzz ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done

./setup.sh
case "$MODE" in
  plain)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build build -j"$(nproc)"
    cd build && ctest --output-on-failure -j"$(nproc)" ;;
  asan)
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_SANITIZE=ON
    cmake --build build-asan -j"$(nproc)"
    cd build-asan && ctest --output-on-failure -j"$(nproc)" ;;
  tsan)
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TSAN=ON -DVELMORA_BUILD_BENCH=OFF
    cmake --build build-tsan -j"$(nproc)" --target platform_tests bridge_tests imagecore_tests cli_tests
    cd build-tsan
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/../tests/tsan-suppressions.txt" ctest --output-on-failure -j"$(nproc)" \
      -R '^(ThreadPool|Event|Dispatcher|RecordRunner|ActionSetRun|RecentsFixture|RecentMaxSetting|Renderer|WorkerPool|CoreLoan|CommandLine)' ;;
  fuzz)
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DVELMORA_FUZZ_SECONDS=60
    cmake --build build-fuzz -j"$(nproc)"
    cd build-fuzz && ctest --output-on-failure -R '^Fuzz\.' ;;
esac
