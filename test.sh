#!/usr/bin/env bash
# Setup, configure, build and run every test.
#   ./test.sh             plain build (Release with assertions)
#   ./test.sh --sanitize  ASan + UBSan build in build-asan/
set -euo pipefail
cd "$(dirname "$0")"

SANITIZE=OFF
BUILD_DIR=build
for arg in "$@"; do
  case "$arg" in
    --sanitize) SANITIZE=ON; BUILD_DIR=build-asan ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done

./setup.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_SANITIZE="$SANITIZE"
cmake --build "$BUILD_DIR" -j"$(nproc)"
cd "$BUILD_DIR"
ctest --output-on-failure -j"$(nproc)"
